// The one rules object: every game-wide value the rules files give, read in a fixed order from
// the main rules file, the language rules, the game mode's INI and the scenario's own file. One
// table of members (RulesClass::Members) drives its construction, its readers, the dropping of
// dying types, the order of its saved lists and the dump of its values.
#pragma once

#include <span>

#include "foundation/noinit.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class AbstractClass;
class AbstractTypeClass;
class HXINIClass;
class RulesClass;
class AircraftTypeClass;
class AnimTypeClass;
class BuildingTypeClass;
class BulletTypeClass;
class InfantryTypeClass;
class OverlayTypeClass;
class ParticleSystemTypeClass;
class SmudgeTypeClass;
class TerrainTypeClass;
class UnitTypeClass;
class VoxelAnimTypeClass;
class WarheadTypeClass;
class WeaponTypeClass;

// The handicap of one difficulty level.
class DifficultyClass {
public:
    double FirePower;
    double Groundspeed;
    double Airspeed;
    double Armor;
    double ROF;
    double Cost;
    double BuildTime;
    double RepairDelay;
    double BuildDelay;
    bool BuildSlowdown;
    bool DestroyWalls;
    bool ContentScan;
};

// The keys of a difficulty section in reading order, each with its fixed default.
struct DifficultyField {
    char const* Key;
    double DifficultyClass::*Real; // null for a flag
    bool DifficultyClass::*Flag;
    double Default;
};
extern DifficultyField const DifficultyFields[12];

enum DiffType : int { DIFF_EASY, DIFF_NORMAL, DIFF_HARD, DIFF_COUNT };

// How a member is read, kept and shown.
enum RulesKind : unsigned char {
    RULES_INT,           // integer
    RULES_LEPTON,        // cells in the file, leptons kept
    RULES_REAL,          // 64-bit real ("%" divides by 100)
    RULES_REAL32,        // 32-bit real
    RULES_BOOL,          // yes or no
    RULES_SOUND,         // a sound name, its index kept; an unknown name keeps the member
    RULES_RGB,           // red, green, blue
    RULES_INT_LIST,      // comma list of integers
    RULES_SOUND_LIST,    // comma list of sound names
    RULES_BUILDING_LIST, // comma list of building types and prerequisite groups
    RULES_TYPE,          // one type, found or made by name
    RULES_TYPE_LIST,     // comma list of types
    RULES_DIFFICULTY,    // a whole difficulty section (DifficultyFields)
    RULES_COLOR_TABLE,   // a section of colours in file order: [ColorAdd]
};

enum : unsigned char { RULES_TV2 = 1, RULES_QM = 2, RULES_BOTH = 3 };

struct RulesMember;

// What a kind of member does; Detach and Type_At only for type references.
struct RulesMemberOps {
    RulesKind Kind;
    void (*Read)(RulesMember const& row, void* place, HXINIClass const& ini);
    void (*Reset)(RulesMember const& row, void* place);
    void (*Detach)(void* place, AbstractClass const* object);
    // Entries of a list or table, 1 for a single value.
    int (*Count)(void const* place);
    AbstractTypeClass const* (*Type_At)(void const* place, int index);
};

// One row of the member table.
struct RulesMember {
    char const* Section; // null while no reader sets the member
    char const* Key;     // null for a row that reads its whole section
    char const* Name;    // the member's own name
    void* (*Place)(RulesClass& rules);
    RulesMemberOps const* Ops;
    double Default;         // numbers and flags; a colour as 0xRRGGBB; references start none, lists empty
    unsigned char Editions; // RULES_TV2, RULES_QM or both
    short SaveList;         // twice the place among the saved lists (odd for a place between), 0 for none

    bool In_Edition() const;
    RulesKind Kind() const { return Ops->Kind; }
    void* At(RulesClass& rules) const { return Place(rules); }
    void const* At(RulesClass const& rules) const { return Place(const_cast<RulesClass&>(rules)); }
};

class RulesClass {
public:
    RulesClass();
    // Builds the lists empty and the colours black, and leaves every other member as it lies.
    RulesClass(NoInitClass const& noinit);
    ~RulesClass();
    RulesClass(RulesClass const&) = delete;
    RulesClass& operator=(RulesClass const&) = delete;

    // The member table in reading order, both editions' rows.
    static std::span<RulesMember const> Members();
    // The saved lists of this edition, in the order the saved record holds them.
    static DynamicVectorClass<RulesMember const*> Saved_Lists();

    // Deletes every type, house and colour scheme and reads the rules sources again; values
    // are never reset to the constructor's.
    void Initialize(HXINIClass& ini);
    // Reads one INI over the current state, in the fixed order; the command bar's result.
    bool Addition(HXINIClass& ini);
    bool Heap_Maximums(HXINIClass const& ini);
    // Every type reads its own section; animation types read the art file.
    bool Objects(HXINIClass& ini);

    bool Do_HouseTypes(HXINIClass const& ini);
    bool Do_OverlayTypes(HXINIClass const& ini);
    bool Do_SuperWeaponTypes(HXINIClass const& ini);
    bool Do_WarheadTypes(HXINIClass const& ini);
    bool Do_SmudgeTypes(HXINIClass const& ini);
    bool Do_TerrainTypes(HXINIClass const& ini);
    bool Do_BuildingTypes(HXINIClass const& ini);
    bool Do_VehicleTypes(HXINIClass const& ini);
    bool Do_AircraftTypes(HXINIClass const& ini);
    bool Do_InfantryTypes(HXINIClass const& ini);
    bool Do_AnimTypes(HXINIClass const& ini);
    bool Do_VoxelAnimTypes(HXINIClass const& ini);
    bool Do_ParticleTypes(HXINIClass const& ini);
    bool Do_ParticleSystemTypes(HXINIClass const& ini);
    bool Do_TeamTypes(HXINIClass& ini);
    bool Do_Sides(HXINIClass const& ini);

    bool Difficulty(HXINIClass const& ini);
    // Reads the section into `out` with fixed defaults; without the section `out` stays.
    void Difficulty_Get(HXINIClass const& ini, DifficultyClass& out, char const* section);
    bool Do_Movies(HXINIClass const& ini);
    bool Color_Schemes(HXINIClass const& ini);
    bool Read_ColorAdd(HXINIClass const& ini);

    // The readers of the other sections; each answers false, changing nothing, when its
    // section is absent.
    bool Jumpjet_Controls(HXINIClass const& ini);
    bool MPlayer(HXINIClass const& ini);
    bool AI(HXINIClass const& ini);
    bool Powerups(HXINIClass const& ini);
    bool Land_Types(HXINIClass const& ini);
    bool IQ(HXINIClass const& ini);
    bool General(HXINIClass const& ini);
    bool Crate_Rules(HXINIClass const& ini);
    bool Combat_Damage(HXINIClass const& ini);
    bool Radiation(HXINIClass const& ini);
    bool Elevation_Model(HXINIClass const& ini);
    bool Wall_Model(HXINIClass const& ini);
    bool Audio_Visual_Rules(HXINIClass const& ini);
    bool Special_Weapons(HXINIClass& ini);
    bool Read_AdvancedCommandBar(HXINIClass& ini, bool multiplayer);

    // Drops every reference the rules hold to a dying type.
    void Detach(AbstractClass const* object, bool all);

    // The digests peers compare: the rules (with the game modes' and the co-operative
    // campaigns'), the art and the computer players'.
    static int Get_Rule_Unique_ID();
    static int Get_Art_Unique_ID();
    static int Get_AI_Unique_ID();
    // Reads the art file into ArtINI again.
    static void Load_Art_INI();

    // [Maximums]
    int Players;
    // [Easy], [Normal], [Difficult]
    DifficultyClass Diff[DIFF_COUNT];
    // [ColorAdd], expansion only: the colours drawn over objects under an effect.
    RGBClass ColorAdd[16];
    // Expansion only: how far an aircraft looks for a new landing place, in leptons.
    int LZSearchDistance;
    RGBClass LocalRadarColor;
    // [Radiation] "RadLevelMax": the highest radiation level a cell reports.
    int RadLevelMax;

    // WeaponType references.
    WeaponTypeClass *DropPodWeapon, *DeathWeapon;
    // WarheadType references.
    WarheadTypeClass *NukeWarhead, *MutateWarhead, *MutateExplosionWarhead, *FlameDamage, *FlameDamage2,
        *EMPulseWarhead, *C4Warhead, *CrushWarhead, *V3Warhead, *DMislWarhead, *V3EliteWarhead,
        *DMislEliteWarhead, *CMislWarhead, *CMislEliteWarhead, *IvanWarhead, *IonCannonWarhead,
        *LightningWarhead, *DominatorWarhead, *RadSiteWarhead, *FirestormWarhead, *VeinholeWarhead;
    // BulletType references.
    BulletTypeClass *NukeProjectile, *NukeDown, *EMPulseProjectile;
    // AnimType references.
    AnimTypeClass *WeatherConBoltExplosion, *DominatorFirstAnim, *DominatorSecondAnim, *DrainAnimationType,
        *ControlledAnimationType, *PermaControlledAnimationType, *Smoke, *Smoke2, *MoveFlash, *BombParachute,
        *Parachute, *SmallFire, *LargeFire, *DropZoneAnim, *AtmosphereEntry, *InfantryExplode, *IonBlast,
        *ChronoBeam, *ChronoBlast, *ChronoBlastDest, *ChronoPlacement, *IonBeam, *WarpIn, *WarpOut, *WarpAway,
        *ChronoSparkle1, *IronCurtainInvokeAnim, *ForceShieldInvokeAnim, *WeaponNullifyAnim, *Dig,
        *EMPulseSparkles, *Wake, *OreTwinkle, *FlamingInfantry, *NukeTakeOff, *InfantryHeadPop,
        *InfantryNuked, *InfantryVirus, *InfantryBrute, *InfantryMutate, *Behind, *VeinAttack, *BarrelExplode,
        *DropPodPuff, *FirestormIdleAnim, *FirestormAirAnim, *FirestormGroundAnim, *FirestormActiveAnim;
    // VoxelAnimType references.
    VoxelAnimTypeClass *TireVoxelDebris, *ScrapVoxelDebris;
    // ParticleSystemType references.
    ParticleSystemTypeClass *DefaultLargeGreySmokeSystem, *DefaultSmallGreySmokeSystem, *DefaultSparkSystem,
        *DefaultLargeRedSmokeSystem, *DefaultSmallRedSmokeSystem, *DefaultDebrisSmokeSystem,
        *DefaultFireStreamSystem, *DefaultTestParticleSystem, *DefaultRepairParticleSystem, *BarrelParticle,
        *DefaultFirestormExplosionSystem;
    // OverlayType references.
    OverlayTypeClass *WoodCrateImg, *CrateImg, *WaterCrateImg;
    // TerrainType references.
    TerrainTypeClass* VeinholeTypeClass;
    // UnitType references.
    UnitTypeClass *LargeVisceroid, *SmallVisceroid, *UnitCrateType, *PrerequisiteProcAlternate,
        *UnloadingHarvester, *AegisHunterSeeker, *VeilHunterSeeker;
    // InfantryType references.
    InfantryTypeClass *Paratrooper, *AlliedDisguise, *SovietDisguise, *ThirdDisguise, *Technician, *Engineer,
        *Pilot, *AlliedCrew, *SovietCrew, *ThirdCrew;
    // AircraftType references.
    AircraftTypeClass *V3RocketType, *DMislType, *CMislType;
    // BuildingType references.
    BuildingTypeClass *PrismType, *AegisGateOne, *AegisGateTwo, *VeilGateOne, *VeilGateTwo, *WallTower,
        *AegisPowerPlant, *VeilRegularPower, *VeilAdvancedPower, *ThirdPowerPlant, *AegisPowerTurbine,
        *AegisFirestormGenerator;

    TypeList<int> AIIonCannonConYardValue;
    TypeList<int> AIIonCannonWarFactoryValue;
    TypeList<int> AIIonCannonPowerValue;
    TypeList<int> AIIonCannonTechCenterValue;
    TypeList<int> AIIonCannonEngineerValue;
    TypeList<int> AIIonCannonThiefValue;
    TypeList<int> AIIonCannonHarvesterValue;
    TypeList<int> AIIonCannonMCVValue;
    TypeList<int> AIIonCannonAPCValue;
    TypeList<int> AIIonCannonBaseDefenseValue;
    TypeList<int> AIIonCannonPlugValue;
    TypeList<int> AIIonCannonHelipadValue;
    TypeList<int> AIIonCannonTempleValue;
    TypeList<int> FillEarliestTeamProbability;
    TypeList<int> TeamDelays;
    TypeList<int> AIForcePredictionFudge;
    TypeList<int> AlliedBaseDefenseCounts;
    TypeList<int> SovietBaseDefenseCounts;
    TypeList<int> ThirdBaseDefenseCounts;
    TypeList<int> OverloadCount;
    TypeList<int> OverloadDamage;
    TypeList<int> OverloadFrames;
    TypeList<int> DisabledDisguiseDetectionPercent;
    TypeList<int> AISuperDefenseProbability;
    TypeList<int> AIAutoDeployFrameDelay;
    TypeList<int> AIPickWallDefensePercent;
    TypeList<int> MinimumAIDefensiveTeams;
    TypeList<int> MaximumAIDefensiveTeams;
    TypeList<int> AICaptureNormal;
    TypeList<int> AICaptureWounded;
    TypeList<int> AICaptureLowPower;
    TypeList<int> AICaptureLowMoney;
    TypeList<int> MultiplayerAICM;
    TypeList<int> AIVirtualPurifiers;
    TypeList<int> AISlaveMinerNumber;
    TypeList<int> HarvestersPerRefinery;
    TypeList<int> AIExtraRefineries;
    TypeList<int> TotalAITeamCap;
    TypeList<int> AIHateDelays;
    TypeList<int> RadarEventSuppressionDistances;
    TypeList<int> RadarEventVisibilityDurations;
    TypeList<int> RadarEventDurations;
    TypeList<VoxelAnimTypeClass const*> BarrelDebris;
    TypeList<VoxelAnimTypeClass const*> ExplosiveVoxelDebris;
    TypeList<int> PrerequisitePower;
    TypeList<int> PrerequisiteFactory;
    TypeList<int> PrerequisiteBarracks;
    TypeList<int> PrerequisiteRadar;
    TypeList<int> PrerequisiteTech;
    TypeList<int> PrerequisiteProc;
    TypeList<int> CreditTicks;
    TypeList<int> LightningSounds;
    TypeList<SmudgeTypeClass const*> Scorches;
    TypeList<SmudgeTypeClass const*> Scorches1;
    TypeList<SmudgeTypeClass const*> Scorches2;
    TypeList<SmudgeTypeClass const*> Scorches3;
    TypeList<SmudgeTypeClass const*> Scorches4;
    TypeList<BuildingTypeClass const*> Shipyard;
    TypeList<BuildingTypeClass const*> BuildConst;
    TypeList<BuildingTypeClass const*> BuildPower;
    TypeList<BuildingTypeClass const*> BuildRefinery;
    TypeList<BuildingTypeClass const*> BuildBarracks;
    TypeList<BuildingTypeClass const*> BuildTech;
    TypeList<BuildingTypeClass const*> BuildWeapons;
    TypeList<BuildingTypeClass const*> AlliedBaseDefenses;
    TypeList<BuildingTypeClass const*> SovietBaseDefenses;
    TypeList<BuildingTypeClass const*> ThirdBaseDefenses;
    TypeList<BuildingTypeClass const*> BuildDefense;
    TypeList<BuildingTypeClass const*> BuildPDefense;
    TypeList<BuildingTypeClass const*> BuildAA;
    TypeList<BuildingTypeClass const*> BuildHelipad;
    TypeList<BuildingTypeClass const*> BuildRadar;
    TypeList<BuildingTypeClass const*> ConcreteWalls;
    TypeList<BuildingTypeClass const*> NSGates;
    TypeList<BuildingTypeClass const*> EWGates;
    TypeList<BuildingTypeClass const*> BuildNavalYard;
    TypeList<BuildingTypeClass const*> BuildDummy;
    TypeList<BuildingTypeClass const*> NeutralTechBuildings;
    TypeList<AircraftTypeClass const*> PadAircraft;
    TypeList<AnimTypeClass const*> OnFire;
    TypeList<AnimTypeClass const*> TreeFire;
    TypeList<AnimTypeClass const*> SplashList;
    TypeList<UnitTypeClass const*> BaseUnit;
    TypeList<TerrainTypeClass const*> DefaultMirageDisguises;
    TypeList<UnitTypeClass const*> HarvesterUnit;
    TypeList<InfantryTypeClass const*> SecretInfantry;
    TypeList<UnitTypeClass const*> SecretUnits;
    TypeList<BuildingTypeClass const*> SecretBuildings;
    TypeList<AnimTypeClass const*> DeadBodies;
    TypeList<AnimTypeClass const*> DropPod;
    TypeList<AnimTypeClass const*> MetallicDebris;
    TypeList<AnimTypeClass const*> BridgeExplosions;
    TypeList<int> IceCrackSounds;
    TypeList<BuildingTypeClass const*> HSBuilding;
    TypeList<InfantryTypeClass const*> AmerParaDropInf;
    TypeList<int> AmerParaDropNum;
    TypeList<InfantryTypeClass const*> AllyParaDropInf;
    TypeList<int> AllyParaDropNum;
    TypeList<InfantryTypeClass const*> SovParaDropInf;
    TypeList<int> SovParaDropNum;
    TypeList<InfantryTypeClass const*> KaldorParaDropInf;
    TypeList<int> KaldorParaDropNum;
    TypeList<InfantryTypeClass const*> AnimToInfantry;
    TypeList<AnimTypeClass const*> DamageFireTypes;
    TypeList<AnimTypeClass const*> WeatherConClouds;
    TypeList<AnimTypeClass const*> WeatherConBolts;
#if TV2_EDITION_QM
    TypeList<BuildingTypeClass const*> RepairBay;
#else
    BuildingTypeClass* RepairBay;
#endif

private:
    // Reads the rows of one section of this edition; false when the INI lacks the section.
    bool Read_Section(HXINIClass const& ini, char const* section);
};

// The rules object, made by the game's start-up; null before.
extern RulesClass* Rule;
// The main rules file start-up loaded; the art and computer-player files.
extern HXINIClass* RuleINI;
extern HXINIClass ArtINI;
extern HXINIClass AIINI;

// The digest of the co-operative campaign file, read once per engine start, and its cache.
unsigned Coop_Camp_Unique_ID();
extern bool CoopCampDigestDone;
extern unsigned CoopCampDigest;
