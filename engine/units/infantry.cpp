// Soldiers on the map: their making and ending, their spots in a cell, the [Infantry] lines, the
// saved record and the checksum.
#include "units/infantry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "combat/slavemanager.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/map_lines.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "units/infatype.h"

// Keeps soldiers consistent between the Infantry list, their house, their cell and the files. A
// soldier built from a type and a house enters the list and the target index at once, and the
// destructor takes it out of both; Post_Load_Game and Write_INI walk that list. Unlimbo finds a
// spot and marks it through Set_Occupy_Bit, and Clear_Occupy_Bit must be given the same coordinate
// to free the same bit. A load runs in two steps: Load reads the record and hands over its
// pointers, then Post_Load_Game checks each type once they are resolved. Read_INI and Write_INI
// share one field order, so a change to either needs the other.
GUID CLSID_InfantryClass = {0x0E272DC4, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

namespace {

constexpr char INFANTRY_SECTION[] = "Infantry";
// The map line buffer holds 127 characters of text.
constexpr int INFANTRY_LINE_BUFFER = 128;
// House, type, health, X, Y, spot, mission, facing, tag, veterancy, group, bridge and two recruit
// flags make 14, the number Write_INI prints.
constexpr int INFANTRY_LINE_FIELDS = 14;
// The spots a soldier can be handed in a cell; spot 0 and 1 do not keep the level's house.
constexpr unsigned HANDED_SPOTS = (1u << 2) | (1u << 3) | (1u << 4);

// Health as 256ths of the type's full strength, rounded down: 50 of 125 gives 102.4, so 102, and
// full strength gives 256. A type without strength yields 0 instead of a division by zero.
int Infantry_Health_256(InfantryClass const* soldier, InfantryTypeClass const* type) {
    if (type->Strength <= 0) return 0;
    return int(double(soldier->Strength) / double(type->Strength) * 256.0);
}

} // namespace

// Class is set in the initializer list because Init reads strength, ammo and training from it. A
// null type is accepted: the soldier is still listed, but gets no locomotor and no values from a
// type.
InfantryClass::InfantryClass(InfantryTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    RestTimer = 0;
    Infantry.Add(this);
    Init();
    if (type != nullptr) Make_Type_Locomotor(this, type);
    PrimaryFacing.Set_ROT(127);
    Enter_Target_Index(this);
}

InfantryClass::InfantryClass(NoInitClass const& noinit) : FootClass(noinit) {}

InfantryClass::~InfantryClass() {
    // Without a running game or a type, the house, team and Limbo steps are skipped; the links,
    // the list and the target index are undone in either case.
    if (GameActive && Class != nullptr) {
        if (House != nullptr && House->Can_Build(Class, false, false) == -1) House->IsRecalcNeeded = true;
        if (Team != nullptr) Team->Remove(this, -1, false);
#if TV2_EDITION_QM
        if (SlaveOwner != nullptr && SlaveOwner->SlaveManager != nullptr)
            SlaveOwner->SlaveManager->LostSlave(this);
#endif
        if (House != nullptr) House->Tracking_Remove(this);
        Limbo();
    }
    Detach_This_From_All(this, true);
    Leave_List(Infantry, static_cast<InfantryClass const*>(this));
    Leave_Target_Index(this);
    IsAlive = false;
}

HRESULT InfantryClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_InfantryClass);
}

HRESULT InfantryClass::Load(IStream* stream) {
    // The entry leaves the index before the record overwrites the fields, and is put back below on
    // failed loads as well.
    Leave_Target_Index(this);
    HRESULT result = FootClass::Load(stream);
    // The sequence indexes the sequence tables and the water state picks the sounds: a record
    // with either out of range is not a soldier's. A record cut short leaves them as they were
    // read, so they are made safe then too.
    if ((Doing < DO_NONE || Doing >= DO_COUNT) || unsigned(WetState) > 2u) {
        // The unsigned cast turns a negative WetState into a huge number, so one comparison
        // rejects both ends of the range 0 to 2.
        Doing = DO_NONE;
        WetState = 2;
        // Only a success is turned into E_FAIL; an error from the base load reaches the caller
        // unchanged.
        if (SUCCEEDED(result)) result = E_FAIL;
    }
    if (SUCCEEDED(result)) {
        // These still hold addresses from the game that saved them, so they go to the fix-up only
        // when the whole record was accepted.
        Swizzle_Saved(this, Class);
        Swizzle_Saved(this, Disguise);
        Swizzle_Saved(this, DisguisedAsHouse);
    }
    Reenter_Target_Index(this);
    return result;
}

void InfantryClass::Post_Load_Game() {
    for (int i = 0; i < Infantry.Count(); ++i) {
        InfantryClass* const soldier = Infantry[i];
        if (soldier == nullptr) continue;
        // Must run after the pointer fix-ups, since before them Class is no usable address. The
        // checked result is stored, so later code can rely on a plain null test.
        soldier->Class = Loaded_Of_Kind(soldier->Class, RTTI_INFANTRYTYPE);
    }
}

HRESULT InfantryClass::Save(IStream* stream, BOOL clear_dirty) {
    return FootClass::Save(stream, clear_dirty);
}

RTTIType InfantryClass::Fetch_RTTI() const {
    return RTTI_INFANTRY;
}

int InfantryClass::Fetch_Object_Size() const {
    return sizeof(InfantryClass);
}

// Callers must be ready for null, since Detach clears Class when the type goes away.
ObjectTypeClass const* InfantryClass::Class_Of() const {
    return Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
}

TechnoTypeClass const* InfantryClass::Techno_Type_Class() const {
    return Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
}

// The country's veteran list holds vehicles only so far; a stolen barracks makes veterans.
void InfantryClass::Init() {
    TechnoClass::Init();
    if (House != nullptr) House->Tracking_Add(this);
    if (Class != nullptr && House != nullptr) {
        if (House->BarracksInfiltrated && Class->Trainable) Veterancy.Set_Veteran(true);
    }
    if (Class != nullptr) {
        Strength = Class->Strength;
        PredictedStrength = Class->Strength;
        // An InitialAmmo of -1 means the type gives none and the full Ammo is taken; 0 is a real
        // value and starts the soldier empty.
        Ammo = Class->InitialAmmo != -1 ? Class->InitialAmmo : Class->Ammo;
        IsCloakable = Class->Cloakable;
    }
}

// The jumpjet locomotor's notices: its ascent, and the crash of a falling soldier.
LONG STDMETHODCALLTYPE InfantryClass::INoticeSink_Unknown(DWORD code, DWORD) {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr) return FALSE;
    if (code == 4475 && (type->BalloonHover || type->JumpJet)) {
        // The ascent is acted on only while somebody is in radio contact; otherwise FALSE goes
        // back and nothing has changed.
        if (Radio_Link(0) == nullptr) return FALSE;
        Transmit_Message(RadioMessageType(8), Radio_Link(0));
        // An archive target that is already the destination gives nowhere new to go, so the
        // soldier stops and scatters like one without a target.
        if (ArchiveTarget != nullptr && ArchiveTarget != Destination) {
            Assign_Destination(ArchiveTarget, true);
        } else {
            AbortMotion();
            Scatter(COORD_NONE, true, false);
        }
        return TRUE;
    }
    if (code == 4476 && type->Crashable) {
#if TV2_EDITION_QM
        // The body is brought down to the bridge deck or the ground before the final death action
        // starts.
        Set_Height_AGL(Map[Location].Is_Bridge_Here() ? BRIDGE_LEPTON_HEIGHT : 0);
#else
        Set_Height_AGL(0);
#endif
        Do_Action(DO_AIR_DEATH_FINISH, true, false);
        return TRUE;
    }
    return FALSE;
}

void InfantryClass::Detach(AbstractClass const* thing, bool all) {
    FootClass::Detach(thing, all);
    if (thing != nullptr && static_cast<AbstractClass const*>(Class) == thing) Class = nullptr;
}

// Answers, without changing anything, whether Detach would clear a link. A pointer newly cleared
// in Detach needs its test here too.
bool InfantryClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (FootClass::Detach_Changes(thing, all)) return true;
    return thing != nullptr && static_cast<AbstractClass const*>(Class) == thing;
}

void InfantryClass::Compute_CRC(CRCEngine& crc) const {
    FootClass::Compute_CRC(crc);
    // A checksum depends on the order of its input, so moving, adding or dropping a field changes
    // the result for every soldier.
    crc(Doing);
    crc(RestTimer.Value());
    crc(Fear);
    crc(IsTechnician);
    crc(IsResting);
    crc(IsProne);
    crc(IsBlockedOnStop);
    crc(IsSpareFlag);
}

ShapeSet const* InfantryClass::Get_Image_Data() const {
    return FootClass::Get_Image_Data();
}

char const* InfantryClass::Full_Name() const {
    if (IsTechnician) return "TXT_TECHNICIAN";
    // Only a player whose house the soldier's owner is not allied to reads the disguise's name.
    // When GetDisguise finds none, the real name is used.
    if (Disguised && House != nullptr && !House->Is_Ally(PlayerPtr)) {
        if (ObjectTypeClass const* disguise = GetDisguise(true)) return disguise->Full_Name();
    }
    if (Class == nullptr) return FootClass::Full_Name();
    return Class->Full_Name();
}

#if TV2_EDITION_QM
Coord InfantryClass::Fire_Coord(int weapon, TPoint3D<int> const& offset) const {
    return FootClass::Fire_Coord(weapon, offset);
}
#else
Coord InfantryClass::Fire_Coord(int weapon) const {
    return FootClass::Fire_Coord(weapon);
}
#endif

Coord InfantryClass::Turret_Coord(int which) const {
#if TV2_EDITION_QM
    return Fire_Coord(which, TPoint3D<int>{0, 0, 0});
#else
    return Fire_Coord(which);
#endif
}

bool InfantryClass::IsDisguisedAs(HouseClass const* house) const {
    if (!Disguised || house == nullptr) return false;
    // Seen from the given house: allies of the owner are not fooled, and neither is a house that
    // senses disguises in this cell.
    if (House != nullptr && house->Is_Ally(House)) return false;
    if (Map[Location].Is_Disguise_Sensed(HousesType(house->ID))) return false;
    // A disguise with no recorded house passes for any house; otherwise it must be the asking
    // house or one it counts as an ally.
    return DisguisedAsHouse == nullptr || DisguisedAsHouse == house || house->Is_Ally(DisguisedAsHouse);
}

ObjectTypeClass const* InfantryClass::GetDisguise(bool as_player_sees) const {
    // The owner's allies get the real type unless the caller asks for the outward look. Disguised
    // is not tested here, so callers check it first, as Full_Name does.
    if (!as_player_sees && House != nullptr && House->Is_Ally(PlayerPtr)) return Class;
    if (Disguise != nullptr) return Disguise;
    if (Rule == nullptr) return nullptr;
    // With no disguise chosen, the side of the viewing player decides, not the owner's. No player
    // gives -1, which ends at ThirdDisguise like any side other than 0 and 1.
    int const side = PlayerPtr != nullptr && PlayerPtr->Class != nullptr ? PlayerPtr->Class->Side : -1;
    if (side == 0) return Rule->AlliedDisguise;
    if (side == 1) return Rule->SovietDisguise;
    return Rule->ThirdDisguise;
}

HouseClass* InfantryClass::GetDisguiseHouse(bool as_player_sees) const {
    if (!as_player_sees && House != nullptr && House->Is_Ally(PlayerPtr)) return House;
    // With no recorded house, the disguised soldier appears to belong to the player looking at it.
    return DisguisedAsHouse != nullptr ? DisguisedAsHouse : PlayerPtr;
}

bool InfantryClass::Limbo() {
    if (Locomotor) Locomotor->Stop_Movement_Animation();
    WetState = 2;
    IsProne = false;
    Doing = DO_READY;
    return FootClass::Limbo();
}

bool InfantryClass::Unlimbo(Coord const& coord, DirType facing) {
    Coord place = coord;
    int const ground = Map.Get_Height_GL(coord);
    // Only a coordinate exactly at ground level is moved to a free spot; one on a deck or in the
    // air is used as given.
    if (coord.Z == ground) {
        // While the scenario is being set up, or outside the local radar area, the spot search is
        // run with its `any` flag on.
        bool const any = ScenarioInit != 0 || !Map.In_Local_Radar(coord);
        CellClass const& cell = Map[coord];
        place = cell.Closest_Free_Spot(coord, any, false, false);
        if (place == COORD_NONE) return false;
        place.Z = ground;
        // The object layer asks without a height, which a bridge cell takes for its deck: under
        // the bridge the ground's occupants decide.
        if (!ScenarioInit && cell.Is_Bridge_Here() &&
            Can_Enter_Cell(&cell, FACING_NONE, int(cell.Level), nullptr, false) != MOVE_OK)
            return false;
    }
    if (!FootClass::Unlimbo(place, facing)) return false;
    if (Class != nullptr && Class->Sight == 0) IsDiscoveredByPlayer = false;
    // At deck height or below the soldier takes up a spot; higher up it is airborne and must not
    // block the cell.
    if (Location.Z <= Map.Get_Height_GL(Location) + BRIDGE_LEPTON_HEIGHT) Set_Occupy_Bit(Location);
    WetState = 2;
    return true;
}

void InfantryClass::Set_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    // One bit per spot: spot 3 sets bit value 8. Deck and ground have separate flags and owners,
    // so soldiers above and below a bridge do not block each other.
    unsigned const bit = 1u << CellClass::Spot_Index(coord);
    int const owner = int(Owner());
    if (coord.Z >= Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT && cell.Is_Bridge_Here()) {
        cell.AltOccupationFlags = cell.AltOccupationFlags | bit;
        cell.AltInfantryOwner = owner;
    } else {
        cell.OccupationFlags = cell.OccupationFlags | bit;
        cell.InfantryOwner = owner;
    }
}

// The deck's byte goes at deck height whether or not the bridge still stands.
void InfantryClass::Clear_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    unsigned const bit = 1u << CellClass::Spot_Index(coord);
    if (coord.Z < Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT) {
        cell.OccupationFlags = cell.OccupationFlags & ~bit;
        // The owner goes only with the last handed spot. With flags 12 (spots 2 and 3), clearing
        // spot 2 leaves 8 and keeps the owner; clearing spot 3 leaves 0 and resets it to -1. Bits
        // outside the mask do not hold the owner.
        if ((cell.OccupationFlags & HANDED_SPOTS) == 0) cell.InfantryOwner = -1;
    } else {
        cell.AltOccupationFlags = cell.AltOccupationFlags & ~bit;
        if ((cell.AltOccupationFlags & HANDED_SPOTS) == 0) cell.AltInfantryOwner = -1;
    }
}

bool InfantryClass::Is_Renovator() const {
    return Class != nullptr && Class->Engineer;
}

bool InfantryClass::CanUseWaypoint() const {
    return TechnoClass::CanUseWaypoint();
}

bool InfantryClass::CanAttackOnTheMove() const {
    return TechnoClass::CanAttackOnTheMove();
}

bool InfantryClass::Is_Deployer() const {
    return Class != nullptr && Class->Deployer;
}

bool InfantryClass::Has_Undeploy_Delay() const {
    // A delay of 0 counts as having one; only a negative value means none.
    return Class != nullptr && Class->UndeployDelay >= 0;
}

bool InfantryClass::Is_Deploying() const {
    // True for DO_DEPLOY and the three values after it; anything lower wraps to a large unsigned
    // number and fails. The four must stay adjacent in the enumeration.
    return unsigned(Doing - DO_DEPLOY) < 4u;
}

bool InfantryClass::IsDeployed() const {
    return Is_Deployer() && Is_Deploying();
}

bool InfantryClass::Is_Death_Doing(int doing) {
    // The tests are ranges, so an action inserted between these enumerators would count as a
    // death.
    return (doing >= DO_DIE1 && doing <= DO_DIE5) || doing == DO_WET_DIE1 || doing == DO_WET_DIE2 ||
           (doing >= DO_AIR_DEATH_START && doing <= DO_AIR_DEATH_FINISH);
}

bool InfantryClass::Is_Idle_Doing(int doing) {
    return doing == DO_IDLE1 || doing == DO_IDLE2 || doing == DO_WET_IDLE1 || doing == DO_WET_IDLE2 ||
           doing == DO_HOVER || doing == DO_CHEER;
}

bool InfantryClass::Is_Dying() const {
    return Is_Death_Doing(Doing);
}

void InfantryClass::Read_INI(HXINIClass& ini) {
    int const count = ini.Entry_Count(INFANTRY_SECTION);
    map_lines::Off_Map_Lines off_map(INFANTRY_SECTION);
    for (int index = 0; index < count; ++index) {
        char const* entry = nullptr;
        char buffer[INFANTRY_LINE_BUFFER];
        char* fields[INFANTRY_LINE_FIELDS + 1] = {};
        int const found = map_lines::Read_Entry(ini, INFANTRY_SECTION, index, entry, buffer, sizeof buffer,
                                                fields, INFANTRY_LINE_FIELDS + 1);
        if (found == 0) continue;
        // From format 4 on the cell takes two fields, X and Y, before that one; hence the minimum
        // of 7 or 6.
        bool const two_cells = NewINIFormat >= 4;
        // House, type, health, the cell, the spot and the mission.
        int const minimum = two_cells ? 7 : 6;
        if (found < minimum) continue;
        HouseClass* const owner = map_lines::House_Of(fields[0]);
        if (owner == nullptr) continue;
        int const type_index = InfantryTypeClass::From_Name(fields[1]);
        if (type_index < 0 || type_index >= InfantryTypes.Count()) continue;
        InfantryTypeClass* type = InfantryTypes[type_index];

        InfantryClass* soldier = new InfantryClass(type, owner);
        int const health = std::atoi(fields[2]);
        int at = 3;
        Cell const cell = map_lines::Read_Cell(fields, two_cells, at);
        int spot = std::atoi(fields[at++]);
        // The spot indexes StoppingCoordAbs below, so it must be brought into range first.
        if (spot < 0 || spot > 4) {
            std::fprintf(stderr, "units: [Infantry] %s: spot %d is none of 0 to 4; spot 0 is taken\n", entry,
                         spot);
            spot = 0;
        }
        MissionType const mission = MissionClass::Mission_From_Name(fields[at++]);
        DirType facing = DirType::From_Dir256(Dir256(0));
        // The mask wraps the facing into 0 to 255: 256 becomes 0 and -64 becomes 192.
        if (at < found) facing = DirType::From_Dir256(Dir256(std::atoi(fields[at]) & 0xFF));
        // The position advances even past the end of the line, so each later field is read only if
        // the line reaches it, and a short line leaves the constructor's values in place.
        ++at;
        TagTypeClass* const tag_type = at < found ? TagTypeClass::From_Name(fields[at]) : nullptr;
        ++at;
        if (at < found) soldier->Veterancy.From_Integer(std::atoi(fields[at]));
        ++at;
        if (at < found) soldier->GroupNumber = std::atoi(fields[at]);
        ++at;
        bool const has_bridge = at < found;
        bool on_bridge = false;
        if (has_bridge) on_bridge = std::atoi(fields[at]) != 0;
        ++at;
        if (at < found) soldier->RecruitableA = std::atoi(fields[at]) != 0;
        ++at;
        if (at < found) soldier->RecruitableB = std::atoi(fields[at]) != 0;

        // A cell is 256 units wide: column 10 starts at 2560, and the spot's offset is added to
        // that.
        Coord coord(cell.X * 256 + StoppingCoordAbs[spot].X, cell.Y * 256 + StoppingCoordAbs[spot].Y,
                    StoppingCoordAbs[spot].Z);
#if TV2_EDITION_QM
        // A line without the bridge field keeps the spot's own height.
        if (has_bridge) coord.Z = Map.Get_Height_GL(coord) + (on_bridge ? BRIDGE_LEPTON_HEIGHT : 0);
#else
        coord.Z = Map.Get_Height_GL(coord) + (on_bridge ? BRIDGE_LEPTON_HEIGHT : 0);
#endif
        soldier->OnBridge = on_bridge;
        if (!map_lines::Place(soldier, cell, coord, facing, off_map, entry)) continue;
        // Health is in 256ths: 128 of a strength of 125 gives 62. The product is formed in 64 bits
        // so that a large strength cannot overflow.
        int strength = int((long long)type->Strength * std::clamp(health, 0, 256) / 256);
        // The round trip through 256ths loses points, so a result within two of full counts as
        // full: 255 of 125 gives 124, which becomes 125.
        if (strength > type->Strength - 3) strength = type->Strength;
        // A placed soldier has at least 1 point, even when its line says 0.
        if (strength <= 1) strength = 1;
        soldier->Strength = strength;
        soldier->PredictedStrength = strength;
        if (tag_type != nullptr) soldier->Attach_Tag(TagClass::Find_Or_Make(tag_type));
#if !TV2_EDITION_QM
        // Outside the normal game type, computer-owned soldiers ignore the mission in their line
        // and go idle.
        if (Session.Type != GAME_NORMAL && !soldier->House->IsHuman) {
            soldier->Enter_Idle_Mode(false, true);
            continue;
        }
#endif
        soldier->QueueMission(mission, false);
        // Takes up the queued mission at once, so the soldier starts the game already on it.
        soldier->Commence();
    }
    off_map.Say();
}

void InfantryClass::Write_INI(HXINIClass& ini) {
    // Old lines go first; otherwise soldiers no longer on the map would stay in the file.
    ini.Clear(INFANTRY_SECTION);
    for (int index = 0; index < Infantry.Count(); ++index) {
        InfantryClass const* soldier = Infantry[index];
        if (soldier == nullptr || soldier->IsInLimbo) continue;
        InfantryTypeClass const* type = Loaded_Of_Kind(soldier->Class, RTTI_INFANTRYTYPE);
        if (type == nullptr || soldier->House == nullptr) continue;
        Cell const cell = soldier->Get_Cell();
        // Rounds the 16-bit facing to the nearest of 256 steps: 0x4080 gives 129, then 130, then
        // 65. The mask brings 0xFF80, which rounds up to 256, back to 0.
        int const facing = (((soldier->PrimaryFacing.Current().Raw >> 7) + 1) >> 1) & 0xFF;
        char const* const owner =
            soldier->House->Class != nullptr ? soldier->House->Class->IDName : soldier->House->IniName;
        char line[512];
        // The cell is always written as two fields, which Read_INI takes apart correctly only from
        // format 4 on.
        std::snprintf(line, sizeof line, "%s,%s,%d,%d,%d,%d,%s,%d,%s,%d,%d,%d,%d,%d", owner, type->ID_Name(),
                      Infantry_Health_256(soldier, type), int(cell.X), int(cell.Y),
                      CellClass::Spot_Index(soldier->Location),
                      MissionClass::Mission_Name(MissionType(soldier->Get_Mission())), facing,
                      Tag_Type_Name(soldier->AttachedTag), soldier->Veterancy.To_Integer(),
                      soldier->GroupNumber, soldier->OnBridge ? 1 : 0, soldier->RecruitableA ? 1 : 0,
                      soldier->RecruitableB ? 1 : 0);
        char key[16];
        // The key is the soldier's place in the list, so skipped soldiers leave gaps in the
        // numbering but no key occurs twice.
        std::snprintf(key, sizeof key, "%d", index);
        ini.Put_String(INFANTRY_SECTION, key, line);
    }
}
