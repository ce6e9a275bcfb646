// Vehicles on the map: their making and ending, placement, map lines, trains, saved record and
// checksum.
#include "units/unit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/ebolt.h"
#include "combat/parasite.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "session/session.h"
#include "objects/map_lines.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "save/savemap.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"

GUID CLSID_UnitClass = {0x0E272DCA, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// From this file's own diagonal, and the inverse computed from it, not as 60 / diagonal.
double LEPTONS_PER_PIXEL = CELL_LEPTON_DIAG / 60;
double PIXELS_PER_LEPTON = 1.0 / LEPTONS_PER_PIXEL;
TRect<int> UnitCompositeDirtyRect(0, 0, 0, 0);

namespace {

constexpr char UNITS_SECTION[] = "Units";
// The map line buffer holds 127 characters of text.
constexpr int LINE_BUFFER = 128;
constexpr int LINE_FIELDS = 14;
// The vehicle's bit in a cell's occupation bytes, above the five soldier spots.
constexpr unsigned OCCUPY_VEHICLE = 0x20;
constexpr unsigned OCCUPY_SPOTS = 0x1F;

// The map line's health: the share of full strength in 256ths, truncated.
int Health_256(UnitClass const* unit, UnitTypeClass const* type) {
    if (type->Strength <= 0) return 0;
    return int(double(unit->Strength) / double(type->Strength) * 256.0);
}

} // namespace

namespace {

// A bolt bound to the vehicle stays frozen at its last start and expires on its own. Every bolt
// is asked, not only the bound one: a bolt the vehicle kept without binding may already be gone.
void Release_Bolts(UnitClass* unit) {
    for (int i = 0; i < EBoltArray.Count(); i++) {
        if (EBoltArray[i]->Owner == unit) EBoltArray[i]->Owner = nullptr;
    }
    unit->Bolt = nullptr;
}

} // namespace

UnitClass::UnitClass(UnitTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    Units.Add(this);
    Enter_Target_Index(this);
    SecondaryFacing.Set(PrimaryFacing.Current());
    if (type != nullptr) {
        Make_Type_Locomotor(this, type);
        PrimaryFacing.Set_ROT(type->ROT);
        SecondaryFacing.Set_ROT(type->ROT);
        Ammo = type->InitialAmmo != -1 ? type->InitialAmmo : type->Ammo;
        IsCloakable = type->Cloakable;
        Strength = type->Strength;
        PredictedStrength = type->Strength;
    }
    ReloadTimer = 0;
    if (House != nullptr) House->Tracking_Add(this);
    Init();
}

UnitClass::UnitClass(NoInitClass const& noinit) : FootClass(noinit) {}

UnitClass::~UnitClass() {
    Release_Bolts(this);
    if (GameActive && Class != nullptr) {
        if (House != nullptr && House->Can_Build(Class, false, false) == -1) House->IsRecalcNeeded = true;
        if (Team != nullptr) Team->Remove(this, -1, false);
        if (House != nullptr) House->Tracking_Remove(this);
        if (!ScenarioInit) {
            while (Cargo.Attached_Object() != nullptr) delete Cargo.Detach_Object();
        }
        if (Limbo() && FlagHouse != -1) Put_Down_Flag();
    }
    Leave_Target_Index(this);
    Leave_List(Units, static_cast<UnitClass const*>(this));
    Detach_This_From_All(this, true);
}

void UnitClass::Put_Down_Flag() {
    if (FlagHouse >= 0 && FlagHouse < Houses.Count() && Houses[FlagHouse] != nullptr)
        Houses[FlagHouse]->Flag_Attach(Get_Cell(), false);
    FlagHouse = -1;
}

bool UnitClass::Flag_Attach(HousesType house) {
    if (house == HOUSE_NONE || FlagHouse != -1) return false;
    FlagHouse = house;
    Mark(MARK_CHANGE);
    return true;
}

bool UnitClass::Flag_Remove() {
    if (FlagHouse == -1) return false;
    FlagHouse = -1;
    Mark(MARK_CHANGE);
    return true;
}

HRESULT UnitClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_UnitClass);
}

void UnitClass::Post_Load_Game() {
    for (int i = 0; i < Units.Count(); ++i) {
        UnitClass* const unit = Units[i];
        if (unit != nullptr) unit->Class = Loaded_Of_Kind(unit->Class, RTTI_UNITTYPE);
    }
}

HRESULT UnitClass::Load(IStream* stream) {
    Leave_Target_Index(this);
    HRESULT const result = FootClass::Load(stream);
    if (SUCCEEDED(result)) {
        Swizzle_Saved(this, Class);
        Swizzle_Saved(this, Follower);
        Swizzle_Saved(this, EnterTarget);
    }
    Bolt = nullptr;
    Reenter_Target_Index(this);
    return result;
}

HRESULT UnitClass::Save(IStream* stream, BOOL clear_dirty) {
    Release_Bolts(this);
    return FootClass::Save(stream, clear_dirty);
}

RTTIType UnitClass::Fetch_RTTI() const {
    return RTTI_UNIT;
}

int UnitClass::Fetch_Object_Size() const {
    return sizeof(UnitClass);
}

ObjectTypeClass const* UnitClass::Class_Of() const {
    return Loaded_Of_Kind(Class, RTTI_UNITTYPE);
}

TechnoTypeClass const* UnitClass::Techno_Type_Class() const {
    return Loaded_Of_Kind(Class, RTTI_UNITTYPE);
}

void UnitClass::Init() {
    TechnoClass::Init();
    if (Class != nullptr && House != nullptr) {
        HouseTypeClass const* const country = House->Class;
        if (country != nullptr) {
            TypeList<UnitTypeClass const*> const& veterans = country->VeteranUnits;
            for (int i = 0; i < veterans.Count(); ++i) {
                if (veterans[i] == Class) Veterancy.Set_Veteran(true);
            }
        }
        if (House->WarFactoryInfiltrated && Class->Trainable && !Class->Naval) Veterancy.Set_Veteran(true);
    }
    if (Class != nullptr && Class->Gunner) CurrentWeaponNumber = 0;
}

void UnitClass::Detach(AbstractClass const* thing, bool all) {
    FootClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (static_cast<AbstractClass const*>(Follower) == thing) Follower = nullptr;
    if (EnterTarget == thing) EnterTarget = nullptr;
    if (static_cast<AbstractClass const*>(Class) == thing) Class = nullptr;
}

bool UnitClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (FootClass::Detach_Changes(thing, all)) return true;
    return thing != nullptr && (static_cast<AbstractClass const*>(Follower) == thing ||
                                EnterTarget == thing || static_cast<AbstractClass const*>(Class) == thing);
}

void UnitClass::Compute_CRC(CRCEngine& crc) const {
    FootClass::Compute_CRC(crc);
    UnitTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_UNITTYPE);
    if (type != nullptr) {
        crc(int(type->Fetch_RTTI()));
        crc(type->Fetch_ID());
    }
    // A loaded Follower is only trusted as a vehicle.
    if (UnitClass const* follower = Loaded_Of_Kind(Follower, RTTI_UNIT)) crc(follower->Fetch_ID());
    crc(FlagHouse);
    crc(IsFollower);
    crc(IsDumping);
    crc(IsHarvesting);
#if TV2_EDITION_QM
    // The base edition has no magnetic lift to be caught in.
    crc(LocomotorImbued);
#endif
}

// The expansion asks the vehicle question in the slot that follows; its own slot means "not underground".
#if TV2_EDITION_QM
bool UnitClass::IsStrange() const {
#else
bool UnitClass::Considered_Vehicle() const {
#endif
    return Class == nullptr || !Class->NonVehicle;
}

namespace unit_name_steps {

char const* Tip(char const* label) {
    char const* text = Wide_To_Narrow(StringTable::LoadString(label));
    return text != nullptr ? text : "";
}

// The word a gunner vehicle's tooltip puts before its name: what the gunner has it fire.
char const* Gunner_Prefix(UnitClass const* unit) {
    FootClass const* const gunner = unit->Cargo.Attached_Object();
    if (gunner == nullptr || gunner->Fetch_RTTI() != RTTI_INFANTRY) return Tip("Tip:Rocket");
    auto const* soldier = static_cast<InfantryClass const*>(gunner);
    InfantryTypeClass const* const type = soldier->Class;
    char const* own = type != nullptr ? type->Full_Name() : nullptr;
    if (own != nullptr && own[0] == '\0') own = nullptr;
#if TV2_EDITION_QM
    bool const own_name = type != nullptr && type->UseOwnName;
    switch (unit->Get_Current_Weapon_Number()) {
    case 0:
        return Tip("Tip:Rocket");
    case 1:
        if (!own_name) return Tip("Tip:MachineGun");
        return own != nullptr ? own : Tip("Tip:Rocket");
    case 2:
        return Tip("Tip:Repair");
    case 3:
        return own != nullptr ? own : Tip("Tip:Rocket");
    default:
        return Tip("Tip:Rocket");
    }
#else
    if (soldier->Is_Renovator()) return Tip("Tip:Repair");
    if (type != nullptr && type->Civilian) return Tip("Tip:Rocket");
    WeaponDataStruct const* const weapon = soldier->GetTurretWeapon();
    if (weapon != nullptr && weapon->WeaponType != nullptr && weapon->WeaponType->Warhead != nullptr &&
        weapon->WeaponType->Warhead->Bullets)
        return Tip("Tip:MachineGun");
    return own != nullptr ? own : Tip("Tip:Rocket");
#endif
}

} // namespace unit_name_steps

// A mirage that fools the player shows its disguise's name only when the disguise names a house,
// and none otherwise.
char const* UnitClass::Full_Name() const {
    if (Disguise != nullptr && IsDisguisedAs(PlayerPtr))
        return DisguisedAsHouse != nullptr ? Disguise->Full_Name() : "";
    if (Class == nullptr) return FootClass::Full_Name();
    if (Has_Turret_Weapons() && Class->HasTurretTooltips) {
        std::snprintf(NameBuffer, sizeof NameBuffer, "%s %s", unit_name_steps::Gunner_Prefix(this),
                      Class->Full_Name());
        return NameBuffer;
    }
    return Class->Full_Name();
}

bool UnitClass::Limbo() {
    bool const result = FootClass::Limbo();
    if (result && FlagHouse != -1) Put_Down_Flag();
    return result;
}

bool UnitClass::Unlimbo(Coord const& coord, DirType facing) {
    if (!FootClass::Unlimbo(coord, facing)) return false;
    SecondaryFacing.Set(facing);
    if (IsCloakable && !IsInsideMap) CloakState = 2;
    if (Class != nullptr && (Class->SmallVisceroid || Class->LargeVisceroid)) {
        Stage.Set_Stage(Scen != nullptr ? Scen->RandomNumber(0, 29) : 0);
        Stage.Set_Rate(1);
    } else {
        Stage.Set_Stage(0);
        Stage.Set_Rate(0);
    }
    return true;
}

void UnitClass::Set_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    if (coord.Z >= Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT && cell.Is_Bridge_Here()) {
        cell.AltOccupationFlags = cell.AltOccupationFlags | OCCUPY_VEHICLE;
    } else {
        cell.OccupationFlags = cell.OccupationFlags | OCCUPY_VEHICLE;
    }
}

// At deck height the deck's bit goes even without a bridge (the deck may have fallen since); the
// ground's goes too where no bridge is, as that is where a vehicle high above plain ground set it.
void UnitClass::Clear_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    if (coord.Z >= Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT) {
        cell.AltOccupationFlags = cell.AltOccupationFlags & ~OCCUPY_VEHICLE;
        if (cell.Is_Bridge_Here()) return;
    }
    cell.OccupationFlags = cell.OccupationFlags & ~OCCUPY_VEHICLE;
}

bool UnitClass::Captured(HouseClass* new_owner, bool) {
    if (new_owner == House) return false;
    // Followers come from map lines: a train that runs back into itself is captured once round.
    static DynamicVectorClass<UnitClass const*> capturing;
    if (capturing.ID(this) != -1) return false;
    capturing.Add(this);
    IsFollower = false;
    if (UnitClass* follower = Loaded_Of_Kind(Follower, RTTI_UNIT)) {
        follower->Captured(new_owner, true);
        follower->IsFollower = true;
    }
    capturing.Delete(this);
    return FootClass::Captured(new_owner, true);
}

bool UnitClass::IsUnderEMP() const {
    if (DeathCounter != -1) return true;
    return FootClass::IsUnderEMP();
}

DirType UnitClass::Turret_Facing() const {
    if (Class != nullptr && Class->Turret) return SecondaryFacing.Current();
    return PrimaryFacing.Current();
}

bool UnitClass::CanUseWaypoint() const {
    return FootClass::CanUseWaypoint();
}

bool UnitClass::CanAttackOnTheMove() const {
    return FootClass::CanAttackOnTheMove();
}

#if !TV2_EDITION_QM
int UnitClass::Get_Max_Speed() const {
    return FootClass::Get_Max_Speed();
}
#endif

bool UnitClass::Is_Simple_Deployer_Grounded() const {
    if (Class == nullptr || !Class->IsSimpleDeployer) return false;
    if (Get_Height_AGL() < 1) return true;
#if TV2_EDITION_QM
    return Class->DeployToLand;
#else
    return false;
#endif
}

void UnitClass::Read_INI(HXINIClass& ini) {
    DynamicVectorClass<int> followers;
    int const count = ini.Entry_Count(UNITS_SECTION);
    map_lines::Off_Map_Lines off_map(UNITS_SECTION);
    for (int index = 0; index < count; ++index) {
        char const* entry = nullptr;
        char buffer[LINE_BUFFER];
        char* fields[LINE_FIELDS + 1] = {};
        int const found = map_lines::Read_Entry(ini, UNITS_SECTION, index, entry, buffer, sizeof buffer,
                                                fields, LINE_FIELDS + 1);
        if (found == 0) continue;
        // From format 4 on the cell takes two fields, before it one.
        bool const two_cells = NewINIFormat >= 4;
        int const minimum = two_cells ? 8 : 7;
        if (found < minimum) continue;
        HouseClass* const owner = map_lines::House_Of(fields[0]);
        if (owner == nullptr) continue;
        int const type_index = UnitTypeClass::From_Name(fields[1]);
        if (type_index < 0 || type_index >= UnitTypes.Count()) continue;
        UnitTypeClass* type = UnitTypes[type_index];

        UnitClass* unit = new UnitClass(type, owner);
        int const health = std::atoi(fields[2]);
        int at = 3;
        Cell const cell = map_lines::Read_Cell(fields, two_cells, at);
        map_lines::Moving_Fields const read = map_lines::Read_Moving_Fields(fields, found, at, *unit);
        DirType const facing = read.Facing;
        MissionType const mission = read.Mission;
        TagTypeClass* const tag_type = read.Tag;
        bool on_bridge = false;
        if (at < found) on_bridge = std::atoi(fields[at]) != 0;
        ++at;
        // Kept even when the placement below fails, so the positions still line up.
        if (at < found) followers.Add(std::atoi(fields[at]));
        ++at;
        if (at < found) unit->RecruitableA = std::atoi(fields[at]) != 0;
        ++at;
        if (at < found) unit->RecruitableB = std::atoi(fields[at]) != 0;

        Coord coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        if (on_bridge) {
            unit->OnBridge = true;
            coord.Z = Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT;
        }
        if (!map_lines::Place(unit, cell, coord, facing, off_map, entry)) continue;
        // Wide, from a health held to 0..256: any value outside gives what its bound gives.
        int strength = int((long long)type->Strength * std::clamp(health, 0, 256) / 256);
        if ((long long)strength > (long long)type->Strength - 3) strength = type->Strength;
        if (strength <= 1) strength = 1;
        unit->Strength = strength;
        unit->PredictedStrength = strength;
        if (tag_type != nullptr) unit->Attach_Tag(TagClass::Find_Or_Make(tag_type));
#if !TV2_EDITION_QM
        if (Session.Type != GAME_NORMAL && !unit->House->IsHuman) {
            unit->Enter_Idle_Mode(false, true);
            continue;
        }
#endif
        unit->QueueMission(mission, false);
        if (unit->Ready_To_Next_Mission()) unit->Commence();
    }
    off_map.Say();

    for (int i = 0; i < Units.Count(); ++i) {
        if (i >= followers.Count()) break;
        int const position = followers[i];
        if (position < 0 || position >= Units.Count()) continue;
        UnitClass* const head = Units[i];
        UnitClass* const next = Units[position];
        // A link that closes a loop through other vehicles is cut: the walks along a train would
        // never end. A vehicle that follows itself is kept, the walks stop there; the walk from
        // the new follower is bounded for such a one further down.
        bool loops = false;
        int steps = 0;
        for (UnitClass const* at = next != head ? next : nullptr; at != nullptr && steps <= Units.Count();
             at = at->Follower, ++steps) {
            if (at == head) {
                loops = true;
                break;
            }
        }
        if (loops) {
            std::fprintf(stderr,
                         "map: %s: [%s] the follower %d of position %d leads back to it; not linked\n",
                         Bound_File_Name(ini), UNITS_SECTION, position, i);
            continue;
        }
        head->Follower = next;
        next->IsFollower = true;
    }
}

namespace {

bool Written_To_Map(UnitClass const* unit) {
    return unit != nullptr && !unit->IsInLimbo && unit->IsAlive &&
           Loaded_Of_Kind(unit->Class, RTTI_UNITTYPE) != nullptr && unit->House != nullptr;
}

} // namespace

void UnitClass::Write_INI(HXINIClass& ini) {
    ini.Clear(UNITS_SECTION);
    // The reader joins a follower by its line's position among the lines read, so the follower
    // field counts only the vehicles written, not those in limbo or out of play.
    DynamicVectorClass<int> written;
    written.Set_Growth_Step(Units.Count() > 0 ? Units.Count() : 1);
    int lines = 0;
    for (int index = 0; index < Units.Count(); ++index)
        written.Add(Written_To_Map(Units[index]) ? lines++ : -1);
    for (int index = 0; index < Units.Count(); ++index) {
        UnitClass const* unit = Units[index];
        if (!Written_To_Map(unit)) continue;
        UnitTypeClass const* type = Loaded_Of_Kind(unit->Class, RTTI_UNITTYPE);
        int follower = -1;
        if (unit->Follower != nullptr) {
            int const at = Units.ID(Loaded_Of_Kind(unit->Follower, RTTI_UNIT));
            if (at >= 0 && at < written.Count()) follower = written[at];
        }
        Cell const cell = unit->Get_Cell();
        int const facing = (((unit->PrimaryFacing.Current().Raw >> 7) + 1) >> 1) & 0xFF;
        // The name the reader looks the house up by.
        char const* const owner =
            unit->House->Class != nullptr ? unit->House->Class->IDName : unit->House->IniName;
        char line[512];
        std::snprintf(line, sizeof line, "%s,%s,%d,%d,%d,%d,%s,%s,%d,%d,%d,%d,%d,%d", owner, type->ID_Name(),
                      Health_256(unit, type), int(cell.X), int(cell.Y), facing,
                      MissionClass::Mission_Name(unit->Mission), Tag_Type_Name(unit->AttachedTag),
                      unit->Veterancy.To_Integer(), unit->GroupNumber, unit->OnBridge ? 1 : 0, follower,
                      unit->RecruitableA ? 1 : 0, unit->RecruitableB ? 1 : 0);
        char key[16];
        std::snprintf(key, sizeof key, "%d", index);
        ini.Put_String(UNITS_SECTION, key, line);
    }
}

namespace {

// Raising a result keeps the worse of the two.
void Raise(MoveType& result, MoveType value) {
    if (value > result) result = value;
}

// The body's facing as one of the eight compass facings.
int Facing8(FacingClass const& facing) {
    return (((facing.Current().Raw >> 12) + 1) >> 1) & 7;
}

// A tunnel whose entry faces back against the arrival: 3, 4 or 5 steps apart.
bool Tunnel_Faces_Away(TubeClass const* tube, FacingType facing) {
    if (tube == nullptr) return false;
    int const apart = (int(tube->EntryFacing) - int(facing)) & 7;
    return apart >= 3 && apart <= 5;
}

bool Can_Crush(UnitClass const* unit, UnitTypeClass const* type) {
    return type->Crusher || unit->Has_Ability(ABILITY_CRUSHER);
}

bool Is_Crushable(ObjectClass const* object) {
    ObjectTypeClass const* type = object->Class_Of();
    if (type == nullptr || !type->Crushable) return false;
#if TV2_EDITION_QM
    if (object->Is_Techno_Kind() && static_cast<TechnoClass const*>(object)->IsUncrushable) return false;
#endif
    return true;
}

WarheadTypeClass const* Warhead_Of(TechnoTypeClass const* type, int weapon) {
    WeaponTypeClass const* w = type->GetWeapon(weapon).WeaponType;
    return w != nullptr ? w->Warhead : nullptr;
}

} // namespace

MoveType UnitClass::Can_Enter_Cell(CellClass const* cell, FacingType facing, int level, CellClass const* from,
                                   bool check) const {
    if (cell == nullptr) return MOVE_NO;
    UnitTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_UNITTYPE);
    if (type == nullptr) return FootClass::Can_Enter_Cell(cell, facing, level, from, check);

    bool on_deck = cell->Is_Bridge_Here() && (level == -1 || std::abs(level - int(cell->Level)) > 1);

    if (type->MovementRestrictedTo != LAND_NONE) {
        if (cell->Land == LAND_TUNNEL) {
            int const kind = cell->IsoTileTypeIndex;
            int const sub = cell->SubTileIndex;
            if (kind == 3 && (sub == 4 || sub == 5) && cell->SlopeIndex != 6) return MOVE_NO;
            if ((kind == 4 || kind == 5) && sub == 3 && cell->SlopeIndex != 2) return MOVE_NO;
        } else if (cell->Land != type->MovementRestrictedTo) {
            bool const rail_overlay = cell->OverlayTypeIndex == 237 || cell->OverlayTypeIndex == 238;
            if (!(rail_overlay && level != int(cell->Level))) return MOVE_NO;
        }
    }

    // FACING_COUNT asks with no direction at all; FACING_NONE with one not known.
    if (facing == FACING_COUNT) {
        TubeClass const* tube = cell->Get_Tunnel();
        if (tube != nullptr && (tube->ExitCell.X != 0 || tube->ExitCell.Y != 0)) return MOVE_OK;
        return MOVE_NO;
    }
    if (facing > FACING_NONE && facing < FACING_COUNT) {
        if (Tunnel_Faces_Away(cell->Get_Tunnel(), facing)) return MOVE_NO;
        FacingType const back = FacingType(int(facing) ^ 4);
        if (Tunnel_Faces_Away(cell->Adjacent_Cell(back).Get_Tunnel(), back)) return MOVE_NO;
    }

    if (Can_Reach(cell, facing, level, on_deck, from) == MOVE_NO) return MOVE_NO;
    if (cell->Is_Bridge_Here() && level == int(cell->Level) + 4) on_deck = true;
    unsigned bits = on_deck ? cell->AltOccupationFlags : cell->OccupationFlags;
    int const infantry_house = on_deck ? cell->AltInfantryOwner : cell->InfantryOwner;

    if (!ScenarioInit && !Map.In_Local_Radar(cell) && !Is_Allowed_To_Leave_Map() && IsInsideMap)
        return MOVE_NO;

    MoveType result = FootClass::Can_Enter_Cell(cell, facing, level, from, check);
    if (result == MOVE_NO) return MOVE_NO;

    bool const crusher = Can_Crush(this, type);
    WarheadTypeClass const* const warhead = Warhead_Of(type, 0);
    bool const armed = type->GetWeapon(0).WeaponType != nullptr;
    if (cell->OverlayTypeIndex >= 0 && cell->OverlayTypeIndex < OverlayTypes.Count()) {
        OverlayTypeClass const* overlay = OverlayTypes[cell->OverlayTypeIndex];
        if (overlay->IsCrate && Session.Type == GAME_NORMAL &&
            (House == nullptr || !House->Is_Human_Player()))
            return MOVE_NO;
        if (overlay->IsWall) {
            bool const ally = House != nullptr && cell->WallOwner >= 0 && cell->WallOwner < Houses.Count() &&
                              House->Is_Ally(Houses[cell->WallOwner]);
#if TV2_EDITION_QM
            bool const wall_crusher = type->MovementZone == MZONE_TWELVE;
#else
            bool const wall_crusher = false;
#endif
            if ((overlay->Crushable && (crusher || wall_crusher)) || (!overlay->Crushable && wall_crusher)) {
                if (ally && result < MOVE_CRUSH) result = MOVE_DESTROYABLE;
            } else {
                if (!armed) return MOVE_NO;
                bool const breaks = warhead != nullptr &&
                                    (warhead->Wall || (warhead->Wood && overlay->Armor == ArmorType(6)));
                if (!breaks) return MOVE_NO;
                Raise(result, ally ? MOVE_DESTROYABLE : MOVE_CRUSH);
            }
        }
    }

    bool other_vehicle = (bits & OCCUPY_VEHICLE) != 0;
    bool enemy_crushable = false;
    for (ObjectClass* object = on_deck ? cell->AltOccupierPtr : cell->OccupierPtr; object != nullptr;
         object = object->NextObject) {
        if (object == this) {
            other_vehicle = false;
            bits &= ~OCCUPY_VEHICLE;
            continue;
        }
        RTTIType const kind = object->Fetch_RTTI();
        TechnoClass const* const techno =
            object->Is_Techno_Kind() ? static_cast<TechnoClass const*>(object) : nullptr;
        // Where the vehicle's own parasite clings, the victim's cell is the vehicle's to share.
        if (Parasite != nullptr && Parasite->Victim != nullptr &&
            object->Get_Cell() == Parasite->Victim->Get_Cell())
            return MOVE_OK;
        if (kind == RTTI_BUILDING && ContainsLink(techno) &&
            !static_cast<BuildingClass const*>(object)->Is_Impassable_Cell(cell->CellID))
            continue;
        if (kind == RTTI_UNIT && type->SmallVisceroid) {
            UnitTypeClass const* other = static_cast<UnitClass const*>(object)->Class;
            if (other != nullptr && other->SmallVisceroid) return MOVE_OK;
        }
        if (kind == RTTI_BUILDING) {
            BuildingClass const* building = static_cast<BuildingClass const*>(object);
            BuildingTypeClass const* btype = Loaded_Of_Kind(building->Class, RTTI_BUILDINGTYPE);
            if (btype != nullptr) {
#if TV2_EDITION_QM
                bool const absorbed = (btype->UnitAbsorb && Mission == MISSION_ENTER) ||
                                      (btype->Grinding && Mission == MISSION_EATEN);
                if (absorbed && object == Destination && !building->IsBeingWarpedOut()) return MOVE_OK;
                if (btype->Grinding && Map[Get_Cell()].Cell_Building() == building) return MOVE_OK;
#endif
                if (btype->Gate) {
                    if (building->Is_Gate_Open()) continue;
                    if (House != nullptr && House->Is_Ally(object)) {
                        Raise(result, MOVE_CLOSED_GATE);
                    } else if (armed) {
                        Raise(result, MOVE_CRUSH);
                    } else {
                        return MOVE_NO;
                    }
                    continue;
                }
#if TV2_EDITION_QM
                bool const bay = btype->UnitRepair || btype->Bunker;
#else
                bool const bay = btype->UnitRepair && facing != FACING_NONE;
#endif
                if (bay && cell->Cell_Building() == building && !building->Is_Impassable_Cell(cell->CellID))
                    continue;
                // A dark fence section shows frame 8 or 12.
                if (btype->InvisibleInGame || (btype->LaserFence && (building->LaserFenceFrame == 8 ||
                                                                     building->LaserFenceFrame == 12)))
                    continue;
                if (btype->FirestormWall) {
                    if (building->House != nullptr && building->House->IsFirestormActive) return MOVE_NO;
                    continue;
                }
                if (btype->Bib && cell->Adjacent_Cell(FACING_E).Cell_Building() != building) continue;
            }
        }
        if (Mission == MISSION_ENTER && object == Destination && kind == RTTI_UNIT) return MOVE_OK;
        if (Mission == MISSION_GUARD_AREA && object == ArchiveTarget) return MOVE_NO;

        bool const ally = House != nullptr && House->Is_Ally(object);
        if (ally && object->Is_Foot_Kind()) {
            FootClass const* foot = static_cast<FootClass const*>(object);
            bool const moving = foot->Destination != nullptr || foot->PrimaryFacing.Is_Rotating() ||
                                (foot->Locomotor && foot->Locomotor->Is_Moving_Now());
            if (!moving) {
                Raise(result, MOVE_TEMP);
                continue;
            }
            int const mine = Facing8(PrimaryFacing);
            int const toward = (((GetTargetDirection(foot).Raw >> 12) + 1) >> 1) & 7;
            if (Facing8(foot->PrimaryFacing) == (mine ^ 4) && Distance(foot) <= 511 && toward == mine)
                return MOVE_NO;
            if ((foot->Occupies_Cells() && kind != RTTI_INFANTRY) ||
                (foot->Locomotor && foot->Locomotor->Will_Jump_Tracks()))
                Raise(result, MOVE_MOVING_BLOCK);
            continue;
        }
        if (ally) {
            if (kind == RTTI_BUILDING) return MOVE_NO;
            Raise(result, MOVE_TEMP);
            continue;
        }
        if (techno != nullptr && techno->CloakState == 2) {
            Raise(result, MOVE_CLOAK);
            continue;
        }
        if (crusher && Is_Crushable(object)) {
            enemy_crushable = true;
            continue;
        }
        if (!armed && !type->IsTrain) return MOVE_NO;
        if (kind == RTTI_BUILDING) {
            BuildingTypeClass const* btype =
                Loaded_Of_Kind(static_cast<BuildingClass const*>(object)->Class, RTTI_BUILDINGTYPE);
            if (btype != nullptr && btype->BridgeRepairHut) return MOVE_NO;
        }
        if (kind == RTTI_TERRAIN) {
            int const weapon = What_Weapon_Should_I_Use(object);
            WarheadTypeClass const* against = Warhead_Of(type, weapon == 1 ? 1 : 0);
            if (against == nullptr || !against->Wood) return MOVE_NO;
        }
        Raise(result, MOVE_CRUSH);
    }

    if (!on_deck && cell->Land >= 0 && cell->Land < LAND_COUNT && type->SpeedType >= 0 &&
        type->SpeedType < SPEED_COUNT && Ground[cell->Land].Cost[type->SpeedType] == 0.0f)
        return MOVE_NO;

    if (result == MOVE_OK && !enemy_crushable) {
        if ((bits & (OCCUPY_VEHICLE | OCCUPY_SPOTS)) == 0) return MOVE_OK;
        if (other_vehicle) return MOVE_MOVING_BLOCK;
        if (infantry_house >= 0 && infantry_house < Houses.Count() && House != nullptr &&
            House->Is_Ally(Houses[infantry_house]))
            return MOVE_MOVING_BLOCK;
        if (crusher) return MOVE_OK;
        if (type->IsTrain) return MOVE_CRUSH;
        if (armed) {
            BulletTypeClass const* projectile = type->GetWeapon(0).WeaponType->Projectile;
            return projectile != nullptr && projectile->AG ? MOVE_CRUSH : MOVE_NO;
        }
        return MOVE_NO;
    }
    if (result == MOVE_OK && enemy_crushable && other_vehicle) {
        UnitClass const* unit = cell->Cell_Unit(on_deck);
        return unit != nullptr && crusher && Is_Crushable(unit) ? MOVE_OK : MOVE_MOVING_BLOCK;
    }
    return result;
}
