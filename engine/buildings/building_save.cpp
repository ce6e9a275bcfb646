// Buildings in a map's [Structures] lines, in saved games and in the synchronisation CRC.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/blight.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/map_lines.h"
#include "originalsave.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "units/infantry.h"

namespace {

constexpr char STRUCTURES_SECTION[] = "Structures";
// The map line buffer holds 127 characters of text.
constexpr int LINE_BUFFER = 128;
// Seventeen fields, one fewer while the cell is one number.
constexpr int LINE_FIELDS = 17;

// The map line's health: the share of full strength in 256ths, rounded.
int Health_256(BuildingClass const& building, BuildingTypeClass const& type) {
    if (type.Strength <= 0) return 0;
    return int(double(building.Strength) / double(type.Strength) * 256.0 + 0.5);
}

int Field_Int(char* const* fields, int found, int at, int fallback) {
    return at < found ? std::atoi(fields[at]) : fallback;
}

// The name the reader looks the house up by.
char const* Owner_Name(HouseClass const& house) {
    return house.Class != nullptr ? house.Class->IDName : house.IniName;
}

using InfantryList = DynamicVectorClass<InfantryClass*>;

// The count, then each soldier as a pointer of its own kind.
HRESULT Save_Infantry(IStream* stream, InfantryList const& list) {
    TypeList<InfantryClass*> copy;
    for (int i = 0; i < list.Count(); i++) {
        if (!copy.Add(list[i])) return E_OUTOFMEMORY;
    }
    return copy.Save(stream);
}

// The image put the saving run's list fields over the list: the old storage is freed and the
// list starts empty.
void Restart_Infantry(InfantryList& list, InfantryClass** storage_before) {
    delete[] storage_before;
    new (&list) InfantryList();
}

HRESULT Load_Infantry(IStream* stream, InfantryList& list) {
    TypeList<InfantryClass*> saved;
    if (!saved.Load(stream)) return STG_E_READFAULT;
    for (int i = 0; i < saved.Count(); i++) list.Add(saved[i]);
    return S_OK;
}

} // namespace

HRESULT BuildingClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = TechnoClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = Save_Infantry(stream, Overpowerers);
    if (FAILED(result)) return result;
    result = Save_Infantry(stream, Occupants);
    return FAILED(result) ? result : S_OK;
}

HRESULT BuildingClass::Load(IStream* stream) {
    Leave_Target_Index(this);
    InfantryClass** const overpowerers_before = Overpowerers.IsAllocated ? Overpowerers.Vector : nullptr;
    InfantryClass** const occupants_before = Occupants.IsAllocated ? Occupants.Vector : nullptr;
    HRESULT result = TechnoClass::Load(stream);
    Restart_Infantry(Overpowerers, overpowerers_before);
    Restart_Infantry(Occupants, occupants_before);
    Reenter_Target_Index(this);
    // No sound survives a load; a cut image leaves the controllers unread, so they start clear
    // before anything can fail.
    BuildupSound.Init();
    WorkingSoundLoop.Init();
    if (FAILED(result)) return result;
    StageClass const repair_read = RepairProgress;
    RepairProgress = StageClass();
    // The repair's steps start again; the file's are written until the building takes one.
    tv2port_original_keep_read_value(&RepairProgress, &repair_read, sizeof repair_read);
    Swizzle_Saved(this, Class);
    Swizzle_Saved(this, ActiveFactory);
    Swizzle_Saved(this, C4Planter);
    Swizzle_Saved(this, MissileLaunch);
    Swizzle_Saved(this, Spotlight);
#if !TV2_EDITION_QM
    Swizzle_Saved(this, LinkedObject);
#endif

    HRESULT lists = Load_Infantry(stream, Overpowerers);
    if (SUCCEEDED(lists)) lists = Load_Infantry(stream, Occupants);
    if (FAILED(lists)) {
        // What was read are the saving run's addresses, which nothing will fix up now.
        Overpowerers.Clear();
        Occupants.Clear();
        return lists;
    }
    for (int i = 0; i < Overpowerers.Count(); i++) Swizzle_Field(Overpowerers[i]);
    for (int i = 0; i < Occupants.Count(); i++) Swizzle_Field(Occupants[i]);
    for (AnimClass*& anim : Anims) Swizzle_Saved(this, anim);
    for (BuildingTypeClass*& upgrade : Upgrades) Swizzle_Saved(this, upgrade);
    for (AnimClass*& fire : DamageFires) Swizzle_Saved(this, fire);
    // The light is made again when the building is powered or opens.
    LightSource = nullptr;
    // A disc is lowered only by a building that raised it: the flags read as no more than set.
    for (bool* raised : {&SensorDiscRaised, &DisguiseDiscRaised}) {
        unsigned char byte = 0;
        std::memcpy(&byte, raised, 1);
        *raised = byte != 0;
    }
    return result;
}

void BuildingClass::Compute_CRC(CRCEngine& crc) const {
    TechnoClass::Compute_CRC(crc);
    crc(CountdownTimer.Value());
    crc(CashTimer.Value());
    crc(int(BState));
    crc(int(QueuedBState));
    crc(LastDamagingHouse);
    if (C4Planter != nullptr) crc(C4Planter->Fetch_ID());
    crc(LastStrength);
#if !TV2_EDITION_QM
    if (LinkedObject != nullptr) crc(LinkedObject->Fetch_ID());
#endif
    crc(FactoryRetryTimer.Value());
    crc(TurretIndex);
    crc(LaserFenceFrame);
#if TV2_EDITION_QM
    crc(IsOn);
    crc(PoweredEffectsOn);
    crc(AIRebuild);
    crc(AIRepairable);
    crc(AISellable);
    crc(IsReadyToCommence);
    crc(IsRepairing);
    crc(RepairBlink);
    crc(HasC4);
    crc(NoSurvivors);
    crc(WasCaptured);
    crc(HasOpened);
    crc(HasEngineer);
    crc(IsDamagedLook);
    crc(int(AnimTranslucency));
#else
    crc(FirestormWallFrame);
    crc(IsOn);
    crc(PoweredEffectsOn);
    crc(AIRebuild);
    crc(AIRepairable);
    crc(AISellable);
    crc(IsReadyToCommence);
    crc(IsRepairing);
    crc(RepairBlink);
    crc(HasC4);
    crc(NoSurvivors);
    crc(IsCharging);
    crc(IsCharged);
    crc(WasCaptured);
    crc(HasOpened);
    crc(HasEngineer);
    crc(ReservedFlag);
    crc(IsDamagedLook);
    crc(int(AnimBrightness));
#endif
    crc(int(UpgradeCount));
}

void BuildingClass::Write_INI(HXINIClass& ini) const {
    BuildingTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_BUILDINGTYPE);
    if (type == nullptr || House == nullptr) return;
    Cell const cell = Get_Cell();
    int const facing = (((SecondaryFacing.Current().Raw >> 7) + 1) >> 1) & 0xFF;
    int const behavior = Spotlight != nullptr ? int(Spotlight->Behavior) : 0;
    char line[512];
    int length =
        std::snprintf(line, sizeof line, "%s,%s,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d", Owner_Name(*House),
                      type->ID_Name(), Health_256(*this, *type), int(cell.X), int(cell.Y), facing, Tag_Type_Name(AttachedTag),
                      AISellable ? 1 : 0, AIRebuild ? 1 : 0, IsOn ? 1 : 0, int(UpgradeCount), behavior);
    for (BuildingTypeClass const* upgrade : Upgrades) {
        char const* const name = upgrade != nullptr ? upgrade->ID_Name() : "None";
        length += std::snprintf(line + length, sizeof line - size_t(length), ",%s", name);
    }
    std::snprintf(line + length, sizeof line - size_t(length), ",%d,%d", AIRepairable ? 1 : 0,
                  SpareScenarioFlag ? 1 : 0);
    char key[16];
    std::snprintf(key, sizeof key, "%d", Fetch_ID());
    ini.Put_String(STRUCTURES_SECTION, key, line);
}

void BuildingClass::Write_All(HXINIClass& ini) {
    ini.Clear(STRUCTURES_SECTION);
    for (int index = 0; index < Buildings.Count(); ++index) {
        BuildingClass const* const building = Buildings[index];
        if (building == nullptr || building->IsInLimbo) continue;
        BuildingTypeClass const* const type = Loaded_Of_Kind(building->Class, RTTI_BUILDINGTYPE);
        if (type == nullptr || type->LaserFence) continue;
        building->Write_INI(ini);
    }
}

void BuildingClass::Read_INI(HXINIClass& ini) {
    int const count = ini.Entry_Count(STRUCTURES_SECTION);
    for (int index = 0; index < count; ++index) {
        char const* entry = nullptr;
        char buffer[LINE_BUFFER];
        char* fields[LINE_FIELDS] = {};
        int const found = map_lines::Read_Entry(ini, STRUCTURES_SECTION, index, entry, buffer, sizeof buffer,
                                                fields, LINE_FIELDS);
        if (found == 0) continue;
        // From format 4 on the cell takes two fields, before it one.
        bool const two_cells = NewINIFormat >= 4;
        if (found < (two_cells ? 7 : 6)) continue;

        HouseClass* const house = map_lines::House_Of(fields[0]);
        if (house == nullptr) {
            std::fprintf(stderr, "map: [%s] %s names no house \"%s\"; skipped\n", STRUCTURES_SECTION, entry,
                         fields[0]);
            continue;
        }
        // Every machine of a session plays a human house of its own, so none of them is placed
        // from the map: their bases come from the session's start.
        if (Session.Type != GAME_NORMAL && house->IsHuman) continue;
        int const type_index = BuildingTypeClass::From_Name(fields[1]);
        if (type_index < 0 || type_index >= BuildingTypes.Count()) {
            std::fprintf(stderr, "map: [%s] %s names no building type \"%s\"; skipped\n", STRUCTURES_SECTION,
                         entry, fields[1]);
            continue;
        }
        BuildingTypeClass* const type = BuildingTypes[type_index];

        int const health = std::atoi(fields[2]);
        int at = 3;
        Cell const cell = map_lines::Read_Cell(fields, two_cells, at);
        DirType const facing = DirType::From_Dir256(Dir256(std::atoi(fields[at++]) & 0xFF));
        TagTypeClass* const tag_type = at < found ? TagTypeClass::From_Name(fields[at]) : nullptr;
        ++at;
        bool const sellable = Field_Int(fields, found, at++, 0) != 0;
        bool const rebuild = Field_Int(fields, found, at++, 0) != 0;
        bool const powered = Field_Int(fields, found, at++, 1) != 0;
        int const upgrades = std::clamp(Field_Int(fields, found, at++, 0), 0, 3);
        int const behavior = Field_Int(fields, found, at++, 1);
        BuildingTypeClass* upgrade_types[3] = {};
        for (BuildingTypeClass*& upgrade : upgrade_types) {
            if (at < found) {
                int const upgrade_index = BuildingTypeClass::From_Name(fields[at]);
                // Only an upgrade joins its host; another type would stand as a whole building
                // on the host's cell.
                if (upgrade_index >= 0 && upgrade_index < BuildingTypes.Count() &&
                    BuildingTypes[upgrade_index]->PowersUpBuilding[0] != '\0') {
                    upgrade = BuildingTypes[upgrade_index];
                } else if (strcasecmp(fields[at], "None") != 0) {
                    std::fprintf(stderr, "map: [%s] %s: \"%s\" is no upgrade; it is not placed\n",
                                 STRUCTURES_SECTION, entry, fields[at]);
                }
            }
            ++at;
        }
        bool const repairable = Field_Int(fields, found, at++, 0) != 0;
        bool const spare = Field_Int(fields, found, at++, 0) != 0;

        // Refused before the building is made: a made one is told of every other object as it goes.
        if (&Map[cell] == &MapClass::Invalid_Cell()) {
            std::fprintf(stderr, "map: [%s] %s names no cell of the map; skipped\n", STRUCTURES_SECTION,
                         entry);
            continue;
        }
        BuildingClass* const building = new BuildingClass(type, house);
        building->AISellable = sellable;
        building->AIRebuild = rebuild;
        building->AIRepairable = repairable;
        building->SpareScenarioFlag = spare;
        // Wide, from a health held to 0..256: a negative field would leave a building of no health
        // standing on the map.
        int strength = int((long long)type->Strength * std::clamp(health, 0, 256) / 256);
        if ((long long)strength > (long long)type->Strength - 3) strength = type->Strength;
        if (strength < 1) strength = 1;
        building->Strength = strength;
        building->PredictedStrength = strength;

        Coord const coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        // A cell off the map is a failed placement, not the map's spare cell.
        if (&Map[cell] == &MapClass::Invalid_Cell() || !building->Unlimbo(coord, facing)) {
            delete building;
            continue;
        }
        if (tag_type != nullptr) building->Attach_Tag(TagClass::Find_Or_Make(tag_type));
        if (building->Spotlight != nullptr && behavior >= 0 && behavior < LIGHT_BEHAVIOR_COUNT)
            building->Spotlight->Set_Behavior_Type(LightBehaviorType(behavior));
        if (powered) {
            building->Turn_On();
        } else {
            building->Turn_Off();
        }
        if (type->NeedsEngineer && !building->HasEngineer) building->Power_Off();
        for (int position = 0; position < upgrades; ++position) {
            if (upgrade_types[position] == nullptr) continue;
            BuildingClass* const upgrade = new BuildingClass(upgrade_types[position], house);
            // A placed upgrade has joined its host and is gone.
            if (!upgrade->Unlimbo(coord, facing)) delete upgrade;
        }
    }
}

void BuildingClass::Post_Load_Game() {
    auto const of_kind = [](auto& field, RTTIType kind) {
        auto*& pointer = Raw_Of(field);
        pointer = Loaded_Of_Kind(pointer, kind);
    };
    std::set<InfantryClass const*> seated;
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* building = Buildings[i];
        if (building == nullptr) continue;
        of_kind(building->Class, RTTI_BUILDINGTYPE);
        of_kind(building->ActiveFactory, RTTI_FACTORY);
        of_kind(building->MissileLaunch, RTTI_ANIM);
        of_kind(building->Spotlight, RTTI_LIGHT);
        if (building->C4Planter != nullptr &&
            !static_cast<AbstractClass const*>(static_cast<void const*>(building->C4Planter))
                 ->Is_Techno_Kind())
            building->C4Planter = nullptr;
        for (AnimClass*& anim : building->Anims) of_kind(anim, RTTI_ANIM);
        for (AnimClass*& fire : building->DamageFires) of_kind(fire, RTTI_ANIM);
        for (BuildingTypeClass*& upgrade : building->Upgrades) of_kind(upgrade, RTTI_BUILDINGTYPE);
        for (DynamicVectorClass<InfantryClass*>* list : {&building->Overpowerers, &building->Occupants}) {
            for (int k = list->Count() - 1; k >= 0; --k) {
                if (Loaded_Of_Kind((*list)[k], RTTI_INFANTRY) == nullptr) list->Delete_Index(k);
            }
        }
        // A soldier sits in one garrison, once, and a garrison holds no more than its type seats.
        DynamicVectorClass<InfantryClass*>& inside = building->Occupants;
        for (int k = 0; k < inside.Count();) {
            bool const again = seated.count(inside[k]) != 0;
            if (again) {
                inside.Delete_Index(k);
                continue;
            }
            seated.insert(inside[k]);
            ++k;
        }
        int const seats = building->Class != nullptr ? std::max(0, building->Class->MaxNumberOccupants) : 0;
        while (inside.Count() > seats) {
            seated.erase(inside[inside.Count() - 1]);
            inside.Delete_Index(inside.Count() - 1);
        }
#if TV2_EDITION_QM
        // A bunker holds a vehicle, in one of its seven states.
        if (building->BunkerLink != nullptr &&
            static_cast<AbstractClass const*>(static_cast<void const*>(building->BunkerLink))->Fetch_RTTI() !=
                RTTI_UNIT)
            building->BunkerLink = nullptr;
        if (building->BunkerState < 0 || building->BunkerState > 6) building->BunkerState = 0;
#endif
    }
#if TV2_EDITION_QM
    // Init fills the list of secret labs, and a loaded building is never initialised.
    SecretLabs.Clear();
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* const building = Buildings[i];
        if (building != nullptr && building->Class != nullptr && building->Class->SecretLab)
            SecretLabs.Add(building);
    }
#endif
}
