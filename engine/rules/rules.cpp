// The rules object: its member table, its construction, the reading order of the rules files,
// the type-list sections, countries, sides, colour schemes, difficulties and movies, the dropping
// of dying types and the digests peers compare.
#include "rules/rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "graphics/vanimtype.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "lobby/multiplayer.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/verdite.h"
#include "movies/movies.h"
#include "objects/mission.h"
#include "session/session.h"
#include "sound/voc.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

RulesClass* Rule = nullptr;

static char const LANGUAGE_RULES[] = "LANGRULE.INI";
#if TV2_EDITION_QM
static char const ART_FILE[] = "ARTMD.INI";
static char const COOP_CAMPAIGN_FILE[] = "CoopCampMD.ini";
#else
static char const ART_FILE[] = "ART.INI";
static char const COOP_CAMPAIGN_FILE[] = "CoopCamp.ini";
#endif

bool CoopCampDigestDone = false;
unsigned CoopCampDigest = 0;

DifficultyField const DifficultyFields[12] = {
    {"FirePower", &DifficultyClass::FirePower, nullptr, 1.0},
    {"Groundspeed", &DifficultyClass::Groundspeed, nullptr, 1.0},
    {"Airspeed", &DifficultyClass::Airspeed, nullptr, 1.0},
    {"Armor", &DifficultyClass::Armor, nullptr, 1.0},
    {"ROF", &DifficultyClass::ROF, nullptr, 1.0},
    {"Cost", &DifficultyClass::Cost, nullptr, 1.0},
    {"RepairDelay", &DifficultyClass::RepairDelay, nullptr, 0.02},
    {"BuildDelay", &DifficultyClass::BuildDelay, nullptr, 0.03},
    {"BuildSlowdown", nullptr, &DifficultyClass::BuildSlowdown, 0.0},
    {"BuildTime", &DifficultyClass::BuildTime, nullptr, 1.0},
    {"DestroyWalls", nullptr, &DifficultyClass::DestroyWalls, 1.0},
    {"ContentScan", nullptr, &DifficultyClass::ContentScan, 0.0},
};

namespace {

template <class T> T& As(void* place) {
    return *static_cast<T*>(place);
}
template <class T> T const& As(void const* place) {
    return *static_cast<T const*>(place);
}

int Count_One(void const*) {
    return 1;
}

RGBClass Colour_Of(double packed) {
    unsigned const value = unsigned(packed);
    return RGBClass((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// ---- scalars ----

template <class T> void Reset_Number(RulesMember const& row, void* place) {
    As<T>(place) = T(row.Default);
}

void Read_Int(RulesMember const& row, void* place, HXINIClass const& ini) {
    int& value = As<int>(place);
    value = ini.Get_Int(row.Section, row.Key, value);
}

void Read_Lepton(RulesMember const& row, void* place, HXINIClass const& ini) {
    int& value = As<int>(place);
    value = ini.Get_Lepton(row.Section, row.Key, value);
}

void Read_Real(RulesMember const& row, void* place, HXINIClass const& ini) {
    double& value = As<double>(place);
    value = ini.Get_Float(row.Section, row.Key, value);
}

void Read_Real32(RulesMember const& row, void* place, HXINIClass const& ini) {
    float& value = As<float>(place);
    value = float(ini.Get_Float(row.Section, row.Key, value));
}

void Read_Bool(RulesMember const& row, void* place, HXINIClass const& ini) {
    bool& value = As<bool>(place);
    value = ini.Get_Bool(row.Section, row.Key, value);
}

// A sound the list lacks leaves the member as it was.
void Read_Sound(RulesMember const& row, void* place, HXINIClass const& ini) {
    char buffer[128];
    if (ini.Get_String(row.Section, row.Key, "", buffer, sizeof buffer) == 0) return;
    int const sound = VocClass::FindIndex(buffer);
    if (sound != -1) As<int>(place) = sound;
}

void Read_RGB(RulesMember const& row, void* place, HXINIClass const& ini) {
    RGBClass& value = As<RGBClass>(place);
    value = ini.Get_RGBClass(row.Section, row.Key, value);
}

void Reset_RGB(RulesMember const& row, void* place) {
    As<RGBClass>(place) = Colour_Of(row.Default);
}

constexpr RulesMemberOps Int_Ops{RULES_INT, Read_Int, Reset_Number<int>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps Lepton_Ops{RULES_LEPTON, Read_Lepton, Reset_Number<int>,
                                    nullptr,      Count_One,   nullptr};
constexpr RulesMemberOps Real_Ops{RULES_REAL, Read_Real, Reset_Number<double>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps Real32_Ops{RULES_REAL32, Read_Real32, Reset_Number<float>,
                                    nullptr,      Count_One,   nullptr};
constexpr RulesMemberOps Bool_Ops{RULES_BOOL, Read_Bool, Reset_Number<bool>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps Sound_Ops{RULES_SOUND, Read_Sound, Reset_Number<int>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps RGB_Ops{RULES_RGB, Read_RGB, Reset_RGB, nullptr, Count_One, nullptr};

// ---- lists of numbers ----

void Reset_List(RulesMember const&, void* place) {
    As<TypeList<int>>(place).Clear();
}

int Count_Int_List(void const* place) {
    return As<TypeList<int>>(place).Count();
}

void Read_Int_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    list = ini.Get_IntList(row.Section, row.Key, list);
}

void Read_Sound_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    list = HXINIClass::Get_VocType_List(ini, row.Section, row.Key, list);
}

void Read_Building_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    list = HXINIClass::Get_BuildingType_List(ini, row.Section, row.Key, list);
}

constexpr RulesMemberOps Int_List_Ops{RULES_INT_LIST, Read_Int_List,  Reset_List,
                                      nullptr,        Count_Int_List, nullptr};
constexpr RulesMemberOps Sound_List_Ops{RULES_SOUND_LIST, Read_Sound_List, Reset_List,
                                        nullptr,          Count_Int_List,  nullptr};
constexpr RulesMemberOps Building_List_Ops{
    RULES_BUILDING_LIST, Read_Building_List, Reset_List, nullptr, Count_Int_List, nullptr};

// ---- type references ----

template <class T> struct Reference {
    static T*& Of(void* place) { return As<T*>(place); }
    static void Read(RulesMember const& row, void* place, HXINIClass const& ini) {
        Of(place) = TGet_Class(ini, row.Section, row.Key, Of(place));
    }
    static void Reset(RulesMember const&, void* place) { Of(place) = nullptr; }
    static void Detach(void* place, AbstractClass const* object) {
        if (static_cast<AbstractClass const*>(Of(place)) == object) Of(place) = nullptr;
    }
    static AbstractTypeClass const* Type_At(void const* place, int) { return As<T*>(place); }
    static constexpr RulesMemberOps Table{RULES_TYPE, Read, Reset, Detach, Count_One, Type_At};
};

template <class L> struct Reference_List;
template <class T> struct Reference_List<TypeList<T const*>> {
    using ListType = TypeList<T const*>;
    static void Read(RulesMember const& row, void* place, HXINIClass const& ini) {
        ListType& list = As<ListType>(place);
        list = TGet_TypeList<T const>(ini, row.Section, row.Key, list);
    }
    static void Reset(RulesMember const&, void* place) { As<ListType>(place).Clear(); }
    // A list may name a type more than once: every entry goes, the others keep their order.
    static void Detach(void* place, AbstractClass const* object) {
        ListType& list = As<ListType>(place);
        for (int i = 0; i < list.Count();) {
            if (static_cast<AbstractClass const*>(list[i]) == object) {
                list.Delete_Index(i);
            } else {
                ++i;
            }
        }
    }
    static int Count(void const* place) { return As<ListType>(place).Count(); }
    static AbstractTypeClass const* Type_At(void const* place, int index) {
        return As<ListType>(place)[index];
    }
    static constexpr RulesMemberOps Table{RULES_TYPE_LIST, Read, Reset, Detach, Count, Type_At};
};

// ---- whole sections ----

void Read_Difficulty_Section(HXINIClass const& ini, DifficultyClass& out, char const* section) {
    if (ini.Find_Section(section) == nullptr) return;
    for (DifficultyField const& field : DifficultyFields) {
        if (field.Real != nullptr) {
            out.*field.Real = ini.Get_Float(section, field.Key, field.Default);
        } else {
            out.*field.Flag = ini.Get_Bool(section, field.Key, field.Default != 0.0);
        }
    }
}

void Read_Difficulty(RulesMember const& row, void* place, HXINIClass const& ini) {
    Read_Difficulty_Section(ini, As<DifficultyClass>(place), row.Section);
}

void Reset_Difficulty(RulesMember const&, void* place) {
    DifficultyClass& out = As<DifficultyClass>(place);
    for (DifficultyField const& field : DifficultyFields) {
        if (field.Real != nullptr) {
            out.*field.Real = field.Default;
        } else {
            out.*field.Flag = field.Default != 0.0;
        }
    }
}

constexpr int COLOR_TABLE_SIZE = 16;

// The table fills again from its first entry, in file order; entries past the table are left out.
void Read_Color_Table(RulesMember const& row, void* place, HXINIClass const& ini) {
    INIClass::INISection const* section = ini.Find_Section(row.Section);
    if (section == nullptr) return;
    RGBClass* table = static_cast<RGBClass*>(place);
    int index = 0;
    for (INIClass::INIEntry const* entry = section->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        if (index == COLOR_TABLE_SIZE) {
            std::fprintf(stderr, "rules: [%s] holds more than %d colours; the others are ignored\n",
                         row.Section, COLOR_TABLE_SIZE);
            break;
        }
        table[index++] = ini.Get_RGBClass(row.Section, entry->Name, RGBClass(0, 0, 0));
    }
}

void Reset_Color_Table(RulesMember const&, void* place) {
    RGBClass* table = static_cast<RGBClass*>(place);
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) table[i] = RGBClass(0, 0, 0);
}

int Count_Color_Table(void const*) {
    return COLOR_TABLE_SIZE;
}

constexpr RulesMemberOps Difficulty_Ops{RULES_DIFFICULTY, Read_Difficulty, Reset_Difficulty,
                                        nullptr,          Count_One,       nullptr};
constexpr RulesMemberOps Color_Table_Ops{RULES_COLOR_TABLE, Read_Color_Table,  Reset_Color_Table,
                                         nullptr,           Count_Color_Table, nullptr};

#define RULE_ROW(section, key, member, ops, value, editions, save)                                           \
    RulesMember {                                                                                            \
        section, key, #member, [](RulesClass& rules) -> void* { return &rules.member; }, &ops,               \
            double(value), editions, short(save)                                                             \
    }
#define RULE(ops, section, key, member, value, editions)                                                     \
    RULE_ROW(section, key, member, ops, value, editions, 0)
// A reference or list that no reader of this build sets yet.
#define RULE_TYPE(member, editions)                                                                          \
    RULE_ROW(nullptr, nullptr, member,                                                                       \
             Reference<std::remove_pointer_t<decltype(RulesClass::member)>>::Table, 0, editions, 0)
#define RULE_TYPE_LIST(member, editions, save)                                                               \
    RULE_ROW(nullptr, nullptr, member, Reference_List<decltype(RulesClass::member)>::Table, 0, editions, save)
#define RULE_LIST(ops, member, editions, save) RULE_ROW(nullptr, nullptr, member, ops, 0, editions, save)

// In each section's reading order. The rows without a section are the members whose readers
// come later; they start none or empty, and dying types leave them.
RulesMember const MEMBERS[] = {
    RULE(Int_Ops, "Maximums", "Players", Players, 8, RULES_BOTH),
    RULE(Difficulty_Ops, "Easy", nullptr, Diff[DIFF_EASY], 0, RULES_BOTH),
    RULE(Difficulty_Ops, "Normal", nullptr, Diff[DIFF_NORMAL], 0, RULES_BOTH),
    RULE(Difficulty_Ops, "Difficult", nullptr, Diff[DIFF_HARD], 0, RULES_BOTH),
    RULE(Color_Table_Ops, "ColorAdd", nullptr, ColorAdd, 0, RULES_QM),
    RULE(Lepton_Ops, nullptr, nullptr, LZSearchDistance, 8192, RULES_QM),
    RULE(RGB_Ops, nullptr, nullptr, LocalRadarColor, 0xFFFFFF, RULES_BOTH),
    RULE(Int_Ops, nullptr, nullptr, RadLevelMax, 0, RULES_BOTH),
    RULE_TYPE(DropPodWeapon, RULES_BOTH),
    RULE_TYPE(DeathWeapon, RULES_BOTH),
    RULE_TYPE(NukeWarhead, RULES_BOTH),
    RULE_TYPE(MutateWarhead, RULES_QM),
    RULE_TYPE(MutateExplosionWarhead, RULES_QM),
    RULE_TYPE(FlameDamage, RULES_BOTH),
    RULE_TYPE(FlameDamage2, RULES_BOTH),
    RULE_TYPE(EMPulseWarhead, RULES_BOTH),
    RULE_TYPE(C4Warhead, RULES_BOTH),
    RULE_TYPE(CrushWarhead, RULES_QM),
    RULE_TYPE(V3Warhead, RULES_BOTH),
    RULE_TYPE(DMislWarhead, RULES_BOTH),
    RULE_TYPE(V3EliteWarhead, RULES_BOTH),
    RULE_TYPE(DMislEliteWarhead, RULES_BOTH),
    RULE_TYPE(CMislWarhead, RULES_QM),
    RULE_TYPE(CMislEliteWarhead, RULES_QM),
    RULE_TYPE(IvanWarhead, RULES_BOTH),
    RULE_TYPE(IonCannonWarhead, RULES_BOTH),
    RULE_TYPE(LightningWarhead, RULES_BOTH),
    RULE_TYPE(DominatorWarhead, RULES_QM),
    RULE_TYPE(RadSiteWarhead, RULES_BOTH),
    RULE_TYPE(FirestormWarhead, RULES_TV2),
    RULE_TYPE(VeinholeWarhead, RULES_TV2),
    RULE_TYPE(NukeProjectile, RULES_BOTH),
    RULE_TYPE(NukeDown, RULES_BOTH),
    RULE_TYPE(EMPulseProjectile, RULES_BOTH),
    RULE_TYPE(WeatherConBoltExplosion, RULES_BOTH),
    RULE_TYPE(DominatorFirstAnim, RULES_QM),
    RULE_TYPE(DominatorSecondAnim, RULES_QM),
    RULE_TYPE(DrainAnimationType, RULES_QM),
    RULE_TYPE(ControlledAnimationType, RULES_QM),
    RULE_TYPE(PermaControlledAnimationType, RULES_QM),
    RULE_TYPE(Smoke, RULES_BOTH),
    RULE_TYPE(Smoke2, RULES_BOTH),
    RULE_TYPE(MoveFlash, RULES_BOTH),
    RULE_TYPE(BombParachute, RULES_BOTH),
    RULE_TYPE(Parachute, RULES_BOTH),
    RULE_TYPE(SmallFire, RULES_BOTH),
    RULE_TYPE(LargeFire, RULES_BOTH),
    RULE_TYPE(DropZoneAnim, RULES_BOTH),
    RULE_TYPE(AtmosphereEntry, RULES_BOTH),
    RULE_TYPE(InfantryExplode, RULES_BOTH),
    RULE_TYPE(IonBlast, RULES_BOTH),
    RULE_TYPE(ChronoBeam, RULES_BOTH),
    RULE_TYPE(ChronoBlast, RULES_BOTH),
    RULE_TYPE(ChronoBlastDest, RULES_BOTH),
    RULE_TYPE(ChronoPlacement, RULES_BOTH),
    RULE_TYPE(IonBeam, RULES_BOTH),
    RULE_TYPE(WarpIn, RULES_BOTH),
    RULE_TYPE(WarpOut, RULES_BOTH),
    RULE_TYPE(WarpAway, RULES_BOTH),
    RULE_TYPE(ChronoSparkle1, RULES_BOTH),
    RULE_TYPE(IronCurtainInvokeAnim, RULES_BOTH),
    RULE_TYPE(ForceShieldInvokeAnim, RULES_QM),
    RULE_TYPE(WeaponNullifyAnim, RULES_BOTH),
    RULE_TYPE(Dig, RULES_BOTH),
    RULE_TYPE(EMPulseSparkles, RULES_BOTH),
    RULE_TYPE(Wake, RULES_BOTH),
    RULE_TYPE(OreTwinkle, RULES_BOTH),
    RULE_TYPE(FlamingInfantry, RULES_BOTH),
    RULE_TYPE(NukeTakeOff, RULES_BOTH),
    RULE_TYPE(InfantryHeadPop, RULES_BOTH),
    RULE_TYPE(InfantryNuked, RULES_BOTH),
    RULE_TYPE(InfantryVirus, RULES_QM),
    RULE_TYPE(InfantryBrute, RULES_QM),
    RULE_TYPE(InfantryMutate, RULES_QM),
    RULE_TYPE(Behind, RULES_BOTH),
    RULE_TYPE(VeinAttack, RULES_BOTH),
    RULE_TYPE(BarrelExplode, RULES_BOTH),
    RULE_TYPE(DropPodPuff, RULES_BOTH),
    RULE_TYPE(FirestormIdleAnim, RULES_TV2),
    RULE_TYPE(FirestormAirAnim, RULES_TV2),
    RULE_TYPE(FirestormGroundAnim, RULES_TV2),
    RULE_TYPE(FirestormActiveAnim, RULES_TV2),
    RULE_TYPE(TireVoxelDebris, RULES_BOTH),
    RULE_TYPE(ScrapVoxelDebris, RULES_BOTH),
    RULE_TYPE(DefaultLargeGreySmokeSystem, RULES_BOTH),
    RULE_TYPE(DefaultSmallGreySmokeSystem, RULES_BOTH),
    RULE_TYPE(DefaultSparkSystem, RULES_BOTH),
    RULE_TYPE(DefaultLargeRedSmokeSystem, RULES_BOTH),
    RULE_TYPE(DefaultSmallRedSmokeSystem, RULES_BOTH),
    RULE_TYPE(DefaultDebrisSmokeSystem, RULES_BOTH),
    RULE_TYPE(DefaultFireStreamSystem, RULES_BOTH),
    RULE_TYPE(DefaultTestParticleSystem, RULES_BOTH),
    RULE_TYPE(DefaultRepairParticleSystem, RULES_BOTH),
    RULE_TYPE(BarrelParticle, RULES_BOTH),
    RULE_TYPE(DefaultFirestormExplosionSystem, RULES_TV2),
    RULE_TYPE(WoodCrateImg, RULES_BOTH),
    RULE_TYPE(CrateImg, RULES_BOTH),
    RULE_TYPE(WaterCrateImg, RULES_BOTH),
    RULE_TYPE(VeinholeTypeClass, RULES_BOTH),
    RULE_TYPE(LargeVisceroid, RULES_BOTH),
    RULE_TYPE(SmallVisceroid, RULES_BOTH),
    RULE_TYPE(UnitCrateType, RULES_BOTH),
    RULE_TYPE(PrerequisiteProcAlternate, RULES_QM),
    RULE_TYPE(UnloadingHarvester, RULES_TV2),
    RULE_TYPE(AegisHunterSeeker, RULES_TV2),
    RULE_TYPE(VeilHunterSeeker, RULES_TV2),
    RULE_TYPE(Paratrooper, RULES_BOTH),
    RULE_TYPE(AlliedDisguise, RULES_BOTH),
    RULE_TYPE(SovietDisguise, RULES_BOTH),
    RULE_TYPE(ThirdDisguise, RULES_QM),
    RULE_TYPE(Technician, RULES_BOTH),
    RULE_TYPE(Engineer, RULES_BOTH),
    RULE_TYPE(Pilot, RULES_BOTH),
    RULE_TYPE(AlliedCrew, RULES_BOTH),
    RULE_TYPE(SovietCrew, RULES_BOTH),
    RULE_TYPE(ThirdCrew, RULES_QM),
    RULE_TYPE(V3RocketType, RULES_BOTH),
    RULE_TYPE(DMislType, RULES_BOTH),
    RULE_TYPE(CMislType, RULES_QM),
    RULE_TYPE(PrismType, RULES_BOTH),
    RULE_TYPE(AegisGateOne, RULES_BOTH),
    RULE_TYPE(AegisGateTwo, RULES_BOTH),
    RULE_TYPE(VeilGateOne, RULES_BOTH),
    RULE_TYPE(VeilGateTwo, RULES_BOTH),
    RULE_TYPE(WallTower, RULES_BOTH),
    RULE_TYPE(AegisPowerPlant, RULES_BOTH),
    RULE_TYPE(VeilRegularPower, RULES_BOTH),
    RULE_TYPE(VeilAdvancedPower, RULES_BOTH),
    RULE_TYPE(ThirdPowerPlant, RULES_QM),
#if !TV2_EDITION_QM
    RULE_TYPE(RepairBay, RULES_TV2),
#endif
    RULE_TYPE(AegisPowerTurbine, RULES_TV2),
    RULE_TYPE(AegisFirestormGenerator, RULES_TV2),
    RULE_LIST(Int_List_Ops, AIIonCannonConYardValue, RULES_BOTH, 2),
    RULE_LIST(Int_List_Ops, AIIonCannonWarFactoryValue, RULES_BOTH, 4),
    RULE_LIST(Int_List_Ops, AIIonCannonPowerValue, RULES_BOTH, 6),
    RULE_LIST(Int_List_Ops, AIIonCannonTechCenterValue, RULES_QM, 8),
    RULE_LIST(Int_List_Ops, AIIonCannonEngineerValue, RULES_BOTH, 10),
    RULE_LIST(Int_List_Ops, AIIonCannonThiefValue, RULES_BOTH, 12),
    RULE_LIST(Int_List_Ops, AIIonCannonHarvesterValue, RULES_BOTH, 14),
    RULE_LIST(Int_List_Ops, AIIonCannonMCVValue, RULES_BOTH, 16),
    RULE_LIST(Int_List_Ops, AIIonCannonAPCValue, RULES_BOTH, 18),
    RULE_LIST(Int_List_Ops, AIIonCannonBaseDefenseValue, RULES_BOTH, 20),
    RULE_LIST(Int_List_Ops, AIIonCannonPlugValue, RULES_BOTH, 22),
    RULE_LIST(Int_List_Ops, AIIonCannonHelipadValue, RULES_BOTH, 24),
    RULE_LIST(Int_List_Ops, AIIonCannonTempleValue, RULES_BOTH, 26),
    RULE_LIST(Int_List_Ops, FillEarliestTeamProbability, RULES_BOTH, 28),
    RULE_LIST(Int_List_Ops, TeamDelays, RULES_BOTH, 30),
    RULE_LIST(Int_List_Ops, AIForcePredictionFudge, RULES_QM, 32),
    RULE_LIST(Int_List_Ops, AlliedBaseDefenseCounts, RULES_BOTH, 34),
    RULE_LIST(Int_List_Ops, SovietBaseDefenseCounts, RULES_BOTH, 36),
    RULE_LIST(Int_List_Ops, ThirdBaseDefenseCounts, RULES_QM, 38),
    RULE_LIST(Int_List_Ops, OverloadCount, RULES_QM, 40),
    RULE_LIST(Int_List_Ops, OverloadDamage, RULES_QM, 42),
    RULE_LIST(Int_List_Ops, OverloadFrames, RULES_QM, 44),
    RULE_LIST(Int_List_Ops, DisabledDisguiseDetectionPercent, RULES_BOTH, 46),
    RULE_LIST(Int_List_Ops, AISuperDefenseProbability, RULES_QM, 48),
    RULE_LIST(Int_List_Ops, AIAutoDeployFrameDelay, RULES_BOTH, 50),
    RULE_LIST(Int_List_Ops, AIPickWallDefensePercent, RULES_BOTH, 52),
    RULE_LIST(Int_List_Ops, MinimumAIDefensiveTeams, RULES_BOTH, 54),
    RULE_LIST(Int_List_Ops, MaximumAIDefensiveTeams, RULES_BOTH, 56),
    RULE_LIST(Int_List_Ops, AICaptureNormal, RULES_QM, 58),
    RULE_LIST(Int_List_Ops, AICaptureWounded, RULES_QM, 60),
    RULE_LIST(Int_List_Ops, AICaptureLowPower, RULES_QM, 62),
    RULE_LIST(Int_List_Ops, AICaptureLowMoney, RULES_QM, 64),
    RULE_LIST(Int_List_Ops, MultiplayerAICM, RULES_BOTH, 66),
    RULE_LIST(Int_List_Ops, AIVirtualPurifiers, RULES_BOTH, 68),
    RULE_LIST(Int_List_Ops, AISlaveMinerNumber, RULES_QM, 70),
    RULE_LIST(Int_List_Ops, HarvestersPerRefinery, RULES_QM, 72),
    RULE_LIST(Int_List_Ops, AIExtraRefineries, RULES_QM, 74),
    RULE_LIST(Int_List_Ops, TotalAITeamCap, RULES_BOTH, 76),
    RULE_LIST(Int_List_Ops, AIHateDelays, RULES_BOTH, 78),
    RULE_LIST(Int_List_Ops, RadarEventSuppressionDistances, RULES_BOTH, 80),
    RULE_LIST(Int_List_Ops, RadarEventVisibilityDurations, RULES_BOTH, 82),
    RULE_LIST(Int_List_Ops, RadarEventDurations, RULES_BOTH, 84),
    RULE_TYPE_LIST(BarrelDebris, RULES_BOTH, 86),
    RULE_TYPE_LIST(ExplosiveVoxelDebris, RULES_BOTH, 88),
    RULE_LIST(Building_List_Ops, PrerequisitePower, RULES_BOTH, 90),
    RULE_LIST(Building_List_Ops, PrerequisiteFactory, RULES_BOTH, 92),
    RULE_LIST(Building_List_Ops, PrerequisiteBarracks, RULES_BOTH, 94),
    RULE_LIST(Building_List_Ops, PrerequisiteRadar, RULES_BOTH, 96),
    RULE_LIST(Building_List_Ops, PrerequisiteTech, RULES_BOTH, 98),
    RULE_LIST(Building_List_Ops, PrerequisiteProc, RULES_BOTH, 100),
    RULE_LIST(Sound_List_Ops, CreditTicks, RULES_BOTH, 102),
    RULE_LIST(Sound_List_Ops, LightningSounds, RULES_BOTH, 104),
    RULE_TYPE_LIST(Scorches, RULES_BOTH, 106),
    RULE_TYPE_LIST(Scorches1, RULES_BOTH, 108),
    RULE_TYPE_LIST(Scorches2, RULES_BOTH, 110),
    RULE_TYPE_LIST(Scorches3, RULES_BOTH, 112),
    RULE_TYPE_LIST(Scorches4, RULES_BOTH, 114),
#if TV2_EDITION_QM
    RULE_TYPE_LIST(RepairBay, RULES_QM, 116),
#endif
    RULE_TYPE_LIST(Shipyard, RULES_BOTH, 118),
    RULE_TYPE_LIST(BuildConst, RULES_BOTH, 120),
    RULE_TYPE_LIST(BuildPower, RULES_BOTH, 122),
    RULE_TYPE_LIST(BuildRefinery, RULES_BOTH, 124),
    RULE_TYPE_LIST(BuildBarracks, RULES_BOTH, 126),
    RULE_TYPE_LIST(BuildTech, RULES_BOTH, 128),
    RULE_TYPE_LIST(BuildWeapons, RULES_BOTH, 130),
    RULE_TYPE_LIST(AlliedBaseDefenses, RULES_QM, 132),
    RULE_TYPE_LIST(SovietBaseDefenses, RULES_QM, 134),
    RULE_TYPE_LIST(ThirdBaseDefenses, RULES_QM, 136),
    RULE_TYPE_LIST(BuildDefense, RULES_BOTH, 138),
    RULE_TYPE_LIST(BuildPDefense, RULES_BOTH, 140),
    RULE_TYPE_LIST(BuildAA, RULES_BOTH, 142),
    RULE_TYPE_LIST(BuildHelipad, RULES_BOTH, 144),
    RULE_TYPE_LIST(BuildRadar, RULES_BOTH, 146),
    RULE_TYPE_LIST(ConcreteWalls, RULES_BOTH, 148),
    RULE_TYPE_LIST(NSGates, RULES_BOTH, 150),
    RULE_TYPE_LIST(EWGates, RULES_BOTH, 152),
    RULE_TYPE_LIST(BuildNavalYard, RULES_BOTH, 154),
    RULE_TYPE_LIST(BuildDummy, RULES_BOTH, 156),
    RULE_TYPE_LIST(NeutralTechBuildings, RULES_BOTH, 158),
    RULE_TYPE_LIST(PadAircraft, RULES_BOTH, 160),
    RULE_TYPE_LIST(OnFire, RULES_BOTH, 162),
    RULE_TYPE_LIST(TreeFire, RULES_BOTH, 164),
    RULE_TYPE_LIST(SplashList, RULES_BOTH, 166),
    RULE_TYPE_LIST(BaseUnit, RULES_BOTH, 168),
    RULE_TYPE_LIST(DefaultMirageDisguises, RULES_BOTH, 170),
    RULE_TYPE_LIST(HarvesterUnit, RULES_BOTH, 172),
    RULE_TYPE_LIST(SecretInfantry, RULES_QM, 174),
    RULE_TYPE_LIST(SecretUnits, RULES_QM, 176),
    RULE_TYPE_LIST(SecretBuildings, RULES_QM, 178),
    RULE_TYPE_LIST(DeadBodies, RULES_BOTH, 180),
    RULE_TYPE_LIST(DropPod, RULES_BOTH, 182),
    RULE_TYPE_LIST(MetallicDebris, RULES_BOTH, 184),
    RULE_TYPE_LIST(BridgeExplosions, RULES_BOTH, 186),
    RULE_LIST(Sound_List_Ops, IceCrackSounds, RULES_BOTH, 188),
    RULE_TYPE_LIST(HSBuilding, RULES_TV2, 189),
    RULE_TYPE_LIST(AmerParaDropInf, RULES_BOTH, 190),
    RULE_LIST(Int_List_Ops, AmerParaDropNum, RULES_BOTH, 192),
    RULE_TYPE_LIST(AllyParaDropInf, RULES_BOTH, 194),
    RULE_LIST(Int_List_Ops, AllyParaDropNum, RULES_BOTH, 196),
    RULE_TYPE_LIST(SovParaDropInf, RULES_BOTH, 198),
    RULE_LIST(Int_List_Ops, SovParaDropNum, RULES_BOTH, 200),
    RULE_TYPE_LIST(KaldorParaDropInf, RULES_QM, 202),
    RULE_LIST(Int_List_Ops, KaldorParaDropNum, RULES_QM, 204),
    RULE_TYPE_LIST(AnimToInfantry, RULES_QM, 206),
    RULE_TYPE_LIST(DamageFireTypes, RULES_BOTH, 208),
    RULE_TYPE_LIST(WeatherConClouds, RULES_BOTH, 210),
    RULE_TYPE_LIST(WeatherConBolts, RULES_BOTH, 212),
};

#if TV2_EDITION_QM
constexpr unsigned char THIS_EDITION = RULES_QM;
#else
constexpr unsigned char THIS_EDITION = RULES_TV2;
#endif

#if TV2_EDITION_QM
RulesMember const* Find_Row(char const* section) {
    for (RulesMember const& row : MEMBERS) {
        if (row.Section != nullptr && row.In_Edition() && std::strcmp(row.Section, section) == 0) return &row;
    }
    return nullptr;
}
#endif

// The values of the entries of a type-list section, each up to `size` - 1 characters; the keys
// say nothing. True when the section has an entry.
// Room for `more` records at once: grown by its step alone, a list of thousands would be copied
// again every ten records.
template <class T> void Make_Room_For(DynamicVectorClass<T*>& list, int more) {
    if (list.Length() - list.Count() < more) list.Resize(list.Count() + more);
}

template <class T>
bool Register_Types(HXINIClass const& ini, char const* section, DynamicVectorClass<T*>& list, int size = 32) {
    INIClass::INISection const* found = ini.Find_Section(section);
    if (found == nullptr) return false;
    int const entries = ini.Entry_Count(section);
    Make_Room_For(list, entries);
    Make_Room_For(AbstractTypes, entries);
    bool any = false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        any = true;
        char buffer[128];
        if (ini.Get_String(section, entry->Name, "", buffer, std::min(size, int(sizeof buffer))) > 0) {
            T::Find_Or_Make(buffer);
        }
    }
    return any;
}

// Every record reads its section, from the first; records made meanwhile read theirs too.
template <class T> void Read_Each(DynamicVectorClass<T*>& list, HXINIClass& ini) {
    for (int i = 0; i < list.Count(); ++i) list[i]->Read_INI(ini);
}

// Deletes every record, first to last. They leave the list together before they die: deleting the
// first of thousands one by one would move all the others each time.
template <class T> void Delete_All(DynamicVectorClass<T*>& list) {
    std::vector<T*> dying;
    dying.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) dying.push_back(list[i]);
    list.Reset_Active();
    for (T* record : dying) delete record;
}

template <class T>
void Collect_Types(std::unordered_set<AbstractTypeClass const*>& dying, DynamicVectorClass<T*> const& list) {
    for (int i = 0; i < list.Count(); ++i) dying.insert(list[i]);
}

// The types of the lists, about to die together.
template <class... L> std::unordered_set<AbstractTypeClass const*> Types_Of(L const&... lists) {
    std::unordered_set<AbstractTypeClass const*> dying;
    (Collect_Types(dying, lists), ...);
    return dying;
}

} // namespace

bool RulesMember::In_Edition() const {
    return (Editions & THIS_EDITION) != 0;
}

std::span<RulesMember const> RulesClass::Members() {
    return std::span<RulesMember const>(MEMBERS);
}

DynamicVectorClass<RulesMember const*> RulesClass::Saved_Lists() {
    DynamicVectorClass<RulesMember const*> lists;
    for (RulesMember const& row : MEMBERS) {
        if (row.SaveList != 0 && row.In_Edition()) lists.Add(&row);
    }
    std::stable_sort(&lists[0], &lists[0] + lists.Count(),
                     [](RulesMember const* a, RulesMember const* b) { return a->SaveList < b->SaveList; });
    return lists;
}

// Rows of the other edition first, so that a member both editions carry takes this edition's default.
RulesClass::RulesClass() {
    for (int pass = 0; pass < 2; ++pass) {
        for (RulesMember const& row : MEMBERS) {
            if (row.In_Edition() == (pass == 1)) row.Ops->Reset(row, row.At(*this));
        }
    }
}

RulesClass::RulesClass(NoInitClass const&) {}

RulesClass::~RulesClass() {}

bool RulesClass::Read_Section(HXINIClass const& ini, char const* section) {
    if (ini.Find_Section(section) == nullptr) return false;
    for (RulesMember const& row : MEMBERS) {
        if (row.Section != nullptr && row.In_Edition() && std::strcmp(row.Section, section) == 0) {
            row.Ops->Read(row, row.At(*this), ini);
        }
    }
    return true;
}

void RulesClass::Initialize(HXINIClass& ini) {
    // 1. Colour schemes and the palette scheme library.
    while (ColorSchemes.Count() > 0) {
        int const count = ColorSchemes.Count();
        delete ColorSchemes[0];
        if (ColorSchemes.Count() == count) ColorSchemes.Delete_Index(0);
    }
    ColorSchemes.Clear();
    SchemeLibrary_Free();

    // 2. Every type and house; the sides stay and are found again by name.
    {
        AbstractTypesLeaving const leaving(Types_Of(
            TeamTypes, TaskForces, ScriptTypes, OverlayTypes, SmudgeTypes, TerrainTypes, InfantryTypes,
            UnitTypes, AircraftTypes, BulletTypes, BuildingTypes, SuperWeaponTypes, AnimTypes, Weapons,
            Warheads, VoxelAnimTypes, ParticleTypes, ParticleSystemTypes, HouseTypes));
        Delete_All(TeamTypes);
        Delete_All(TaskForces);
        Delete_All(ScriptTypes);
        Delete_All(OverlayTypes);
        Delete_All(SmudgeTypes);
        Delete_All(TerrainTypes);
        Delete_All(InfantryTypes);
        Delete_All(UnitTypes);
        Delete_All(AircraftTypes);
        Delete_All(BulletTypes);
        Delete_All(BuildingTypes);
        Delete_All(SuperWeaponTypes);
        Delete_All(AnimTypes);
        Delete_All(Weapons);
        Delete_All(Warheads);
        Delete_All(VoxelAnimTypes);
        Delete_All(ParticleTypes);
        Delete_All(ParticleSystemTypes);
        Delete_All(Houses);
        Delete_All(HouseTypes);
    }

    // 3. to 5.
    Heap_Maximums(ini);
    Addition(ini);
#if TV2_EDITION_QM
    RulesMember const* color_add = Find_Row("ColorAdd");
    color_add->Ops->Reset(*color_add, color_add->At(*this));
#endif

    // 6. The language rules, when their digest holds; otherwise nothing more is read.
    HXFileClass language(LANGUAGE_RULES);
    if (language.Is_Available()) {
        HXINIClass language_ini;
        if (language_ini.Load(language, true) >= 2) {
            std::fprintf(stderr, "rules: %s: digest missing or wrong; the rest of the rules is not read\n",
                         LANGUAGE_RULES);
            return;
        }
        Addition(language_ini);
    }

    // 7. and 8.
#if TV2_EDITION_QM
    Read_ColorAdd(ini);
#endif
    if (Session.Type != GAME_NORMAL && Session.GameMode != nullptr) {
        if (HXINIClass* mode_ini = Session.GameMode->GetINI()) Addition(*mode_ini);
    }
}

bool RulesClass::Addition(HXINIClass& ini) {
    Color_Schemes(ini);
#if TV2_EDITION_QM
    Read_ColorAdd(ini);
#endif
    Do_HouseTypes(ini);
    Do_Sides(ini);
    Do_OverlayTypes(ini);
    Do_SuperWeaponTypes(ini);
    Do_WarheadTypes(ini);
    Do_SmudgeTypes(ini);
    Do_TerrainTypes(ini);
    Do_BuildingTypes(ini);
    Do_VehicleTypes(ini);
    Do_AircraftTypes(ini);
    Do_InfantryTypes(ini);
    Do_AnimTypes(ini);
    Do_VoxelAnimTypes(ini);
    Do_ParticleTypes(ini);
    Do_ParticleSystemTypes(ini);

    Jumpjet_Controls(ini);
    MPlayer(ini);
    AI(ini);
    Powerups(ini);
    Land_Types(ini);
    IQ(ini);
    General(ini);
    Objects(ini);
    Difficulty(ini);
    Crate_Rules(ini);
    Combat_Damage(ini);
    Radiation(ini);
    Elevation_Model(ini);
    Wall_Model(ini);
    Audio_Visual_Rules(ini);
    Special_Weapons(ini);

    VerditeClass::Process(ini);
    bool const multiplayer = Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
    return Read_AdvancedCommandBar(ini, multiplayer);
}

bool RulesClass::Heap_Maximums(HXINIClass const& ini) {
    Read_Section(ini, "Maximums");
    return true;
}

bool RulesClass::Objects(HXINIClass& ini) {
    Read_Each(HouseTypes, ini);
    Read_Each(SuperWeaponTypes, ini);
    Read_Each(AnimTypes, ArtINI);
    Read_Each(BuildingTypes, ini);
    Read_Each(AircraftTypes, ini);
    Read_Each(UnitTypes, ini);
    Read_Each(InfantryTypes, ini);
    Read_Each(Weapons, ini);
    Read_Each(BulletTypes, ini);
    Read_Each(Warheads, ini);
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Init_Max_Speed();
#if !TV2_EDITION_QM
    for (int i = 0; i < BuildingTypes.Count(); ++i) BuildingTypes[i]->Calculate_Base_Defense_Values();
#endif
    Read_Each(TerrainTypes, ini);
    Read_Each(SmudgeTypes, ini);
    Read_Each(OverlayTypes, ini);
    Read_Each(ParticleTypes, ini);
    Read_Each(ParticleSystemTypes, ini);
    Read_Each(VoxelAnimTypes, ini);
    for (int i = 0; i < MISSION_COUNT; ++i) {
        MissionControl[i].Mission = MissionType(i);
        MissionControl[i].Read_INI(ini);
    }
    return true;
}

bool RulesClass::Do_HouseTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Countries", HouseTypes);
}
bool RulesClass::Do_OverlayTypes(HXINIClass const& ini) {
    return Register_Types(ini, "OverlayTypes", OverlayTypes);
}
bool RulesClass::Do_SuperWeaponTypes(HXINIClass const& ini) {
    return Register_Types(ini, "SuperWeaponTypes", SuperWeaponTypes);
}
bool RulesClass::Do_WarheadTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Warheads", Warheads);
}
bool RulesClass::Do_SmudgeTypes(HXINIClass const& ini) {
    return Register_Types(ini, "SmudgeTypes", SmudgeTypes);
}
bool RulesClass::Do_TerrainTypes(HXINIClass const& ini) {
    return Register_Types(ini, "TerrainTypes", TerrainTypes);
}
bool RulesClass::Do_BuildingTypes(HXINIClass const& ini) {
    return Register_Types(ini, "BuildingTypes", BuildingTypes);
}
bool RulesClass::Do_VehicleTypes(HXINIClass const& ini) {
    return Register_Types(ini, "VehicleTypes", UnitTypes);
}
bool RulesClass::Do_AircraftTypes(HXINIClass const& ini) {
    return Register_Types(ini, "AircraftTypes", AircraftTypes);
}
bool RulesClass::Do_InfantryTypes(HXINIClass const& ini) {
    return Register_Types(ini, "InfantryTypes", InfantryTypes);
}
bool RulesClass::Do_AnimTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Animations", AnimTypes);
}
bool RulesClass::Do_VoxelAnimTypes(HXINIClass const& ini) {
    return Register_Types(ini, "VoxelAnims", VoxelAnimTypes);
}
bool RulesClass::Do_ParticleTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Particles", ParticleTypes);
}
bool RulesClass::Do_ParticleSystemTypes(HXINIClass const& ini) {
    return Register_Types(ini, "ParticleSystems", ParticleSystemTypes);
}

bool RulesClass::Do_TeamTypes(HXINIClass& ini) {
    static char const TEAMS[] = "Teams";
    INIClass::INISection const* found = ini.Find_Section(TEAMS);
    if (found == nullptr) return false;
    bool any = false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        any = true;
        char buffer[128];
        if (ini.Get_String(TEAMS, entry->Name, "", buffer, sizeof buffer) == 0) continue;
        if (TeamTypeClass* team = TeamTypeClass::Find_Or_Make(buffer)) team->Read_INI(ini);
    }
    return any;
}

bool RulesClass::Do_Sides(HXINIClass const& ini) {
    static char const SIDES[] = "Sides";
    INIClass::INISection const* found = ini.Find_Section(SIDES);
    if (found == nullptr) return false;
    bool any = false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        any = true;
        int index = SideClass::From_Name(entry->Name);
        SideClass* side = index >= 0 ? Sides[index] : new SideClass(entry->Name);
        side->Houses = ini.Get_House_List(SIDES, entry->Name, side->Houses);
        // A new side is the last of the list; searching for it would make thousands quadratic.
        if (index < 0) index = Sides.Count() > 0 && Sides[Sides.Count() - 1] == side ? Sides.Count() - 1 : -1;
        for (int i = 0; i < side->Houses.Count(); ++i) {
            int const house = side->Houses[i];
            if (house >= 0 && house < HouseTypes.Count()) HouseTypes[house]->Side = index;
        }
    }
    return any;
}

bool RulesClass::Difficulty(HXINIClass const& ini) {
    Read_Section(ini, "Easy");
    Read_Section(ini, "Normal");
    Read_Section(ini, "Difficult");
    return true;
}

void RulesClass::Difficulty_Get(HXINIClass const& ini, DifficultyClass& out, char const* section) {
    Read_Difficulty_Section(ini, out, section);
}

bool RulesClass::Do_Movies(HXINIClass const& ini) {
    static char const MOVIES[] = "Movies";
    INIClass::INISection const* found = ini.Find_Section(MOVIES);
    if (found == nullptr) return false;
    // The names listed so far, folded to one case: VQ_From_Name's answer for thousands of movies
    // without a search of the list for each.
    auto folded = [](char const* name) {
        std::string text(name);
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::unordered_set<std::string> listed;
    for (int i = 0; i < Movies.Count(); ++i) {
        if (Movies[i] != nullptr) listed.insert(folded(Movies[i]));
    }
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        char buffer[32];
        if (ini.Get_String(MOVIES, entry->Name, "<none>", buffer, sizeof buffer) == 0) continue;
        // "<none>" is never found, so each is listed.
        if (strcasecmp(buffer, "<none>") != 0 && !listed.insert(folded(buffer)).second) continue;
        char* copy = strdup(buffer);
        if (copy != nullptr && !Movies.Add_Read(copy)) std::free(copy);
    }
    return true;
}

bool RulesClass::Color_Schemes(HXINIClass const& ini) {
    static char const COLORS[] = "Colors";
    // Each colour costs two schemes with their drawers, tens of kilobytes: a file naming tens of
    // thousands would take gigabytes. Real files name a few dozen.
    constexpr int MAX_COLOURS = 512;
    INIClass::INISection const* found = ini.Find_Section(COLORS);
    if (found == nullptr) return false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        if (SchemeLibrary_Count() >= MAX_COLOURS) {
            std::fprintf(stderr, "rules: [%s] names more than %d colours: the rest are not read\n", COLORS,
                         MAX_COLOURS);
            break;
        }
        HSVClass colour = ini.Get_HSVClass(COLORS, entry->Name, HSVClass(0, 0, 0));
        SchemeLibrary_Add(entry->Name, colour);
        ColorScheme::Find_Or_Make(entry->Name, colour, SchemePalette, GamePalette, 1);
        ColorScheme::Find_Or_Make(entry->Name, colour, SchemePalette, GamePalette, 53);
    }
    return true;
}

bool RulesClass::Read_ColorAdd(HXINIClass const& ini) {
    return Read_Section(ini, "ColorAdd");
}

void RulesClass::Detach(AbstractClass const* object, bool) {
    if (object == nullptr) return;
    for (RulesMember const& row : MEMBERS) {
        if (row.Ops->Detach != nullptr) row.Ops->Detach(row.At(*this), object);
    }
}

int RulesClass::Get_Rule_Unique_ID() {
    unsigned sum = RuleINI != nullptr ? unsigned(RuleINI->Get_Unique_ID()) : 0u;
    int const modes = MultiplayerGameMode::GetModeCount();
    for (int number = 1; number <= modes; ++number) {
        MultiplayerGameMode* mode = MultiplayerGameMode::Get(number);
        if (mode == nullptr) continue;
        if (HXINIClass* mode_ini = mode->GetINI()) sum += unsigned(mode_ini->Get_Unique_ID());
    }
    sum += Coop_Camp_Unique_ID();
    return int(sum);
}

int RulesClass::Get_Art_Unique_ID() {
    return ArtINI.Get_Unique_ID();
}

int RulesClass::Get_AI_Unique_ID() {
    return AIINI.Get_Unique_ID();
}

void RulesClass::Load_Art_INI() {
    ArtINI.Clear();
    HXFileClass file(ART_FILE);
    ArtINI.Load(file, false, false);
}

unsigned Coop_Camp_Unique_ID() {
    if (CoopCampDigestDone) return CoopCampDigest;
    HXINIClass ini;
    HXFileClass file(COOP_CAMPAIGN_FILE);
    if (ini.Load(file, false, false) != 0) CoopCampDigest = unsigned(ini.Get_Unique_ID());
    CoopCampDigestDone = true;
    return CoopCampDigest;
}
