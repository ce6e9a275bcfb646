// Team script steps: the handler of every step number, and the picks of a building by threat or
// distance that the building steps aim at.
#include "triggers/team.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionstorm.h"
#include "foundation/debugline.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "movies/movie.h"
#include "rules/rules.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/script.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "units/unittype.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// The argument kinds of steps 0 to 59 (the base edition's table ends at 58).
constexpr signed char Mission_Needs[60] = {15, 9,  0,  9,  19, 10, 10, 0,  37, 0,  0,  18, 22, 10, 0,
                                           9,  9,  20, 12, 0,  13, 0,  0,  0,  4,  3,  2,  1,  0,  0,
                                           0,  0,  10, 0,  32, 0,  0,  0,  22, 29, 29, 0,  10, 0,  0,
                                           0,  36, 36, 0,  0,  10, 41, 42, 0,  0,  0,  36, 15, 36, 9};

#if TV2_EDITION_QM
// With 60 rows the lookup reaches the last entry, so step 59 reports kind 9, the same as steps 1,
// 3, 15 and 16. Steps 60 to 64 have handlers in this edition but no entry in the table, so they
// report 0.
constexpr int NEEDS_ROWS = 60;
#else
// One row less than the array holds: the entry for step 59 is there but out of reach, and the
// lookup gives 0 for it.
constexpr int NEEDS_ROWS = 59;
#endif

// The waypoint's cell; false for a number the waypoint table does not hold.
bool Waypoint_Cell(int waypoint, Cell& cell) {
    // On this early return the caller's cell is left as it was. A waypoint that is in the table
    // but was never placed fails at the end instead, with CELL_NONE already written, so the cell
    // may be read only after a true result.
    if (Scen == nullptr || waypoint < 0 || waypoint >= ScenarioClass::WAYPOINT_COUNT) return false;
    cell = Scen->Get_Waypoint_Cell(waypoint);
    return cell != CELL_NONE;
}

// The straight-line distance in leptons, the squares taken in 64 bits.
int Distance_3D(Coord const& a, Coord const& b) {
    // Each difference is widened before the subtraction, so two far coordinates cannot overflow
    // it. A difference of 50,000 leptons squares to 2,500,000,000, already more than an int holds.
    // Offsets of 300, 400 and 0 give 500.
    int64_t const dx = int64_t(a.X) - b.X;
    int64_t const dy = int64_t(a.Y) - b.Y;
    int64_t const dz = int64_t(a.Z) - b.Z;
    return fastmath::Trunc32(fastmath::sqrt(double(dx * dx + dy * dy + dz * dz)));
}

// What a building scores for the property; -1, which never wins, for an unknown one.
int Property_Value(BuildingClass const* building, FootClass const* object, HouseClass const* house,
                   TargetPropertyType property) {
    switch (property) {
    case PROPERTY_LEAST_THREAT:
    case PROPERTY_MOST_THREAT: {
        if (house == nullptr) return -1;
        int const threat = Map.Cell_Threat(Cell_Of(building->Center_Coord()), *house);
        // The callers keep the highest score, so the least threat has to score highest. Flipping
        // the low 31 bits turns a value of 0 or more into INT_MAX minus that value: threat 0
        // scores 2147483647 and threat 100 scores 2147483547. The nearest building is scored from
        // its distance in the same way.
        return property == PROPERTY_LEAST_THREAT ? threat ^ 0x7FFFFFFF : threat;
    }
    case PROPERTY_NEAREST:
    case PROPERTY_FARTHEST: {
        int const distance = Distance_3D(building->Location, object->Location);
        return property == PROPERTY_NEAREST ? distance ^ 0x7FFFFFFF : distance;
    }
    default:
        return -1;
    }
}

// The building type and the property a packed argument names; null for an index beyond the types.
BuildingTypeClass const* Unpack_Building(int argument, TargetPropertyType& property) {
    // The property sits in the high 16 bits and the type index in the low 16: 131077 is
    // 0x00020005, property 2 and type 5. The shift is done unsigned, so a negative argument brings
    // no sign bits down. The property is written even when null comes back, and both building
    // picks turn a null type into no building.
    unsigned const packed = unsigned(argument);
    property = TargetPropertyType(int(packed >> 16));
    int const index = int(packed & 0xFFFF);
    return index < BuildingTypes.Count() ? BuildingTypes[index] : nullptr;
}

// The current enemy of the object's owner; null without one.
HouseClass* Enemy_Of(FootClass const* object) {
    // The house keeps its enemy as an index into Houses, and a negative index or one past the end
    // reads as no enemy. Callers pass the null on to the building pick, which then has no
    // preferred house to match.
    if (object == nullptr || object->House == nullptr) return nullptr;
    int const enemy = object->House->Enemy;
    return enemy >= 0 && enemy < Houses.Count() ? Houses[enemy] : nullptr;
}

// Whether the foot object is still one of the live technos.
bool Is_Live(FootClass const* foot) {
    // The pointer is compared and never followed, so this may be asked about a member that has
    // been deleted since it was copied into a list. It has to be called before anything is read
    // through such a pointer.
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i] == foot) return true;
    return false;
}

// Whether the object's centre is farther than `limit` leptons from the other's, exactly: the
// rounded square root would put 1,025 leptons at 1,024.
bool Farther_Than(ObjectClass const* object, AbstractClass const* other, int64_t limit) {
    Coord const a = object->Center_Coord();
    Coord const b = other->Center_Coord();
    int64_t const dx = int64_t(a.X) - b.X, dy = int64_t(a.Y) - b.Y, dz = int64_t(a.Z) - b.Z;
    // Comparing squares avoids the root altogether, and the test is strict: with a limit of 1,024,
    // a distance of 1,024 is still within it and 1,025 is beyond, since 1,050,625 is more than
    // 1,048,576.
    return dx * dx + dy * dy + dz * dz > limit * limit;
}

// The members as they are now: a walk over them survives members leaving the team.
DynamicVectorClass<FootClass*> Member_Copy(FootClass* first) {
    // The copy holds plain pointers in the order of the team's list and keeps nothing alive. Walks
    // that may destroy members ask Is_Live before touching an entry; walks that only lose members
    // from the team compare the entry's Team instead.
    DynamicVectorClass<FootClass*> members;
    for (FootClass* at = first; at != nullptr; at = at->TeamNext) members.Add(at);
    return members;
}

} // namespace

// A number outside the rows gives 0, which is also the entry of steps such as 7 and 9. The caller
// cannot tell an unknown step from one whose entry is 0.
int TeamMission_Needs(int mission) {
    return mission >= 0 && mission < NEEDS_ROWS ? Mission_Needs[mission] : 0;
}

// One pass over all buildings keeps two winners, the best candidate of any holder and the best one
// held by the given house, and the flag chooses between them at the end. With the flag set and no
// house given, the second winner is never filled and the result is null.
BuildingClass* Pick_Building_With_Property(BuildingTypeClass const* type, HouseClass* house,
                                           FootClass* object, TargetPropertyType property, bool only_house) {
    if (type == nullptr || object == nullptr) return nullptr;
    HouseClass const* const owner = object->House;
    BuildingClass* best = nullptr;
    BuildingClass* best_own = nullptr;
    int best_value = -1;
    int best_own_value = -1;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->Class_Of() != type) continue;
        HouseClass const* const holder = building->House;
        bool const passive = holder != nullptr && holder->Class != nullptr && holder->Class->MultiplayPassive;
        // Four ways to qualify: the building belongs to the given house, even an allied one; its
        // holder is a passive multiplayer house; the object has no owner to be allied with; or the
        // owner does not count the holder as an ally.
        bool const candidate =
            (house != nullptr && holder == house) || passive || owner == nullptr || !owner->Is_Ally(holder);
        if (!candidate) continue;
        int const value = Property_Value(building, object, owner, property);
        // The comparison is strict, so of two equal scores the building earlier in the list stays.
        // Starting from -1 lets a score of 0 win, while the -1 of an unknown property or a missing
        // owner can never be picked.
        if (value > best_value) {
            best = building;
            best_value = value;
        }
        if (house != nullptr && holder == house && value > best_own_value) {
            best_own = building;
            best_own_value = value;
        }
    }
    return only_house ? best_own : best;
}

// The unnamed house and flag are ignored; they only keep the parameters in line with the other
// pick. The walk covers the owner's own building list, so no test of alliance is needed and a
// building of an ally is never returned.
BuildingClass* Pick_Own_Building_With_Property(BuildingTypeClass const* type, HouseClass*, FootClass* object,
                                               TargetPropertyType property, bool) {
    if (type == nullptr || object == nullptr || object->House == nullptr) return nullptr;
    HouseClass* const owner = object->House;
    BuildingClass* best = nullptr;
    int best_value = -1;
    for (int i = 0; i < owner->Buildings.Count(); i++) {
        BuildingClass* const building = owner->Buildings[i];
        if (building == nullptr || building->Class_Of() != type) continue;
        int const value = Property_Value(building, object, owner, property);
        if (value > best_value) {
            best = building;
            best_value = value;
        }
    }
    return best;
}

// Runs the handler for the step the script stands on. A handler reports that its step is over by
// setting IsNextMission and otherwise leaves it open to be run again. The first flag goes to the
// handlers that do some work just once on entry, such as resolving a waypoint; the others look at
// the team's state each time.
void TeamClass::Execute_Step(TeamMissionClass* mission, bool first) {
    switch (mission->Mission) {
    case 0:
        TMission_ATTACK(mission);
        break;
    case 1:
        TMission_ATT_WAYPT(mission, first);
        break;
    // Step 2 has no work and does not set IsNextMission here, unlike the steps that act and then
    // pass on.
    case 2:
        break;
    case 3:
        TMission_MOVE(mission, first);
        break;
    case 4:
        TMission_MOVECELL(mission, first);
        break;
    case 5:
        TMission_GUARD(mission, first);
        break;
    case 6:
        TMission_LOOP(mission);
        break;
    case 7:
        TMission_WIN(mission);
        break;
    case 8:
        TMission_UNLOAD(mission);
        break;
    case 9:
        TMission_DEPLOY(mission);
        break;
    case 10:
        TMission_HOUND_DOG(mission);
        break;
    case 11:
        TMission_DO(mission);
        break;
    case 12:
        TMission_SET_GLOBAL(mission);
        break;
    case 13:
        TMission_IDLE_ANIM(mission);
        break;
    case 14:
        TMission_LOAD(mission);
        break;
    case 15:
        TMission_SPY(mission, first);
        break;
    case 16:
        TMission_PATROL(mission, first);
        break;
    case 17:
        TMission_SCRIPT(mission);
        break;
    case 18:
        TMission_TEAMCHANGE(mission);
        break;
    case 19:
        TMission_PANIC(mission);
        break;
    case 20:
        TMission_CHANGE_HOUSE(mission);
        break;
    case 21:
        TMission_SCATTER(mission);
        break;
    case 22:
        TMission_GOTO_SHROUD(mission, first);
        break;
    case 23:
        TMission_LOSE(mission);
        break;
    case 24:
        TMission_PLAY_SPEECH(mission);
        break;
    case 25:
        TMission_PLAY_SOUND(mission);
        break;
    case 26:
        TMission_PLAY_MOVIE(mission);
        break;
    case 27:
        TMission_PLAY_MUSIC(mission);
        break;
    case 28:
        TMission_REDUCE_VERDITE(mission);
        break;
    case 29:
        TMission_BEGIN_PRODUCTION(mission);
        break;
    case 30:
        TMission_FIRE_SALE(mission);
        break;
    case 31:
        TMission_SELF_DESTRUCT(mission);
        break;
    case 32:
        TMission_ION_STORM_START(mission);
        break;
    case 33:
        TMission_ION_STORM_END(mission);
        break;
    case 34:
        TMission_CENTER_VIEWPOINT(mission);
        break;
    case 35:
        TMission_RESHROUD(mission);
        break;
    case 36:
        TMission_REVEAL(mission);
        break;
    case 37:
        TMission_DESTROY_MEMBERS(mission);
        break;
    case 38:
        TMission_CLEAR_GLOBAL(mission);
        break;
    case 39:
        TMission_SET_LOCAL(mission);
        break;
    case 40:
        TMission_CLEAR_LOCAL(mission);
        break;
    case 41:
        TMission_UNPANIC(mission);
        break;
    case 42:
        TMission_FORCE_FACING(mission);
        break;
    case 43:
        TMission_FULLY_LOADED(mission);
        break;
    case 44:
        TMission_UNLOAD_TRUCK(mission);
        break;
    case 45:
        TMission_LOAD_TRUCK(mission);
        break;
    case 46:
        TMission_ATTACK_BUILDING_WITH_PROPERTY(mission, first);
        break;
    case 47:
        TMission_MOVETO_BUILDING_WITH_PROPERTY(mission);
        break;
    case 48:
        TMission_SCOUT(mission);
        break;
    case 49:
        TMission_SUCCESS(mission);
        break;
    case 50:
        TMission_FLASH(mission);
        break;
    case 51:
        TMission_PLAY_ANIM(mission, first);
        break;
    case 52:
        TMission_TALK_BUBBLE(mission);
        break;
    case 53:
        TMission_MOVE_TO_ENEMY_APPROACH(mission, first);
        break;
    case 54:
        TMission_MOVE_TO_BASE_FRONT(mission, first);
        break;
    case 55:
        TMission_IRON_CURTAIN(mission);
        break;
    case 56:
        TMission_CHRONO_BUILDING(mission);
        break;
    case 57:
        TMission_CHRONO_ATTACK(mission);
        break;
    case 58:
        TMission_MOVETO_FRIENDLY_BUILDING_WITH_PROPERTY(mission, first);
        break;
#if TV2_EDITION_QM
    // Without the expansion, steps 59 to 64 fall to the default case, which neither acts nor marks
    // the step as over.
    case 59:
        TMission_ATT_WAYPT_BUILDING(mission, first);
        break;
    case 60:
        TMission_ENTER_GRINDER(mission);
        break;
    case 61:
        TMission_ENTER_TANK_BUNKER(mission);
        break;
    case 62:
        TMission_ENTER_BIO_REACTOR(mission);
        break;
    case 63:
        TMission_ENTER_BATTLE_BUNKER(mission);
        break;
    case 64:
        TMission_GARRISON_STRUCTURE(mission);
        break;
#endif
    default:
        break;
    }
}

// ---- Attacks ----

void TeamClass::TMission_ATTACK(TeamMissionClass* mission) {
    // A target already held is kept, and a new one is looked for only when there is none. The
    // search starts from the leader's position with the argument turned into a kind of threat;
    // with no leader or nothing found, the step is over.
    if (Target == nullptr) {
        FootClass* const leader = Fetch_A_Leader();
        AbstractClass* const found =
            leader != nullptr
                ? leader->Greatest_Threat(Quarry_To_Threat(mission->Argument), leader->Center_Coord(),
                                          Class != nullptr && Class->OnlyTargetHouseEnemy)
                : nullptr;
        if (found != nullptr)
            Assign_Mission_Target(found);
        else
            IsNextMission = true;
    }
    // The advance clears the target, so it is not released here.
    if (!Has_Ammo()) IsNextMission = true;
    // The attack is still coordinated on the call that ends the step, so members get their orders
    // even when the ammunition test has just set IsNextMission.
    if (Member != nullptr) Coordinate_Attack();
}

// The target is taken once, on entry: the object at the waypoint, looked for on the bridge if the
// cell has one, or else the bare cell, so that an empty waypoint is still fired at. With a bad
// waypoint the target stays as it was, and if that is none the step ends on the same call.
void TeamClass::TMission_ATT_WAYPT(TeamMissionClass* mission, bool first) {
    if (first) {
        Cell cell;
        if (Waypoint_Cell(mission->Argument, cell)) {
            CellClass& spot = Map[cell];
            ObjectClass* const object = spot.Cell_Object(Point2D{0, 0}, spot.Is_Bridge_Here());
            Assign_Mission_Target(object != nullptr ? static_cast<AbstractClass*>(object) : &spot);
        }
    }
    if (Target != nullptr && Has_Ammo()) {
        if (Member != nullptr) Coordinate_Attack();
        return;
    }
    Release_Target();
    IsNextMission = true;
}

#if TV2_EDITION_QM
// Unlike step 1 this accepts nothing but a building. A waypoint without one does not fall back to
// the cell, so a team that holds no other target passes straight on to the next step.
void TeamClass::TMission_ATT_WAYPT_BUILDING(TeamMissionClass* mission, bool first) {
    if (first) {
        Cell cell;
        if (Waypoint_Cell(mission->Argument, cell)) {
            if (BuildingClass* const building = Map[cell].Cell_Building()) Assign_Mission_Target(building);
        }
    }
    if (Target != nullptr && Has_Ammo()) {
        if (Member != nullptr) Coordinate_Attack();
        return;
    }
    Release_Target();
    IsNextMission = true;
}
#endif

// The step begins with the waypoint's cell as its target and trades it for the first object found
// there. It does not test ammunition, and is over when the team has no target left.
void TeamClass::TMission_SPY(TeamMissionClass* mission, bool first) {
    if (first) {
        Cell cell;
        if (Waypoint_Cell(mission->Argument, cell)) Assign_Mission_Target(&Map[cell]);
    }
    if (Target == nullptr) {
        Assign_Mission_Target(nullptr);
        IsNextMission = true;
        return;
    }
    if (Target->What_Am_I() == RTTI_CELL) {
        ObjectClass* const object = static_cast<CellClass*>(Target)->Cell_Object(Point2D{0, 0}, false);
        // With nothing on the cell yet, the cell stays the target and the step stays open, so the
        // team waits and the lookup is repeated on the next call.
        if (object == nullptr) return;
        Assign_Mission_Target(object);
    }
    if (Member != nullptr) Coordinate_Attack();
}

void TeamClass::TMission_ATTACK_BUILDING_WITH_PROPERTY(TeamMissionClass* mission, bool first) {
    // The building is chosen once, on entry, and only if the team holds no target already. When
    // that target is gone the first flag is no longer set, so no second building is picked and the
    // step ends. The enemy and the distances are those of the first member, not of the fetched
    // leader.
    if (first && Target == nullptr && Member != nullptr) {
        TargetPropertyType property;
        BuildingTypeClass const* const type = Unpack_Building(mission->Argument, property);
        BuildingClass* const found = Pick_Building_With_Property(
            type, Enemy_Of(Member), Member, property, Class != nullptr && Class->OnlyTargetHouseEnemy);
        if (found != nullptr) Assign_Mission_Target(found);
    }
    if (Target != nullptr && Has_Ammo()) {
        Coordinate_Attack();
        return;
    }
    Release_Target();
    IsNextMission = true;
}

// ---- Moves ----

void TeamClass::TMission_MOVE(TeamMissionClass* mission, bool first) {
    if (first) {
        Cell cell;
        if (!Waypoint_Cell(mission->Argument, cell)) {
            Release_Target();
        } else {
            Assign_Mission_Target(&Map[cell]);
            // Waypoints outside the visible map are where teams leave or enter it: used as they are.
            FootClass* const leader = Fetch_A_Leader();
            // The waypoint is kept exactly as placed if there is no leader, if the leader can
            // enter it, or if a team in action is sent to a point outside the visible map. In the
            // remaining case the search below looks for a nearby cell that suits the leader's
            // speed type and movement zone; a leader without a type counts as tracked.
            if (leader != nullptr && !(IsInAction && !Map.In_Local_Radar(cell, true)) &&
                leader->Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) != MOVE_OK) {
                TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(leader->Class_Of());
                cell = Map.Nearby_Location(cell, type != nullptr ? type->SpeedType : SPEED_TRACK, -1,
                                           type != nullptr ? type->MovementZone : MZONE_NORMAL, false,
                                           Point2D{1, 1}, false, false, false, true, CELL_NONE, false, false);
            }
            if (cell == CELL_NONE)
                Release_Target();
            else
                Assign_Mission_Target(&Map[cell]);
        }
    }
    // This runs on each call, while the waypoint is looked up on the first one alone. The handler
    // never sets IsNextMission itself, so the end of the step is left to the coordination of the
    // move.
    Coordinate_Move();
}

void TeamClass::TMission_MOVECELL(TeamMissionClass* mission, bool first) {
    if (first) {
        // The argument packs a cell as y x 128 + x: 6450 gives x 50 and y 50. C++ keeps the sign
        // in both results, so -1 gives x -1 and y 0 and is turned down by the range test. That
        // test also holds y to SHRT_MAX before the cast to short, which would otherwise wrap onto
        // a different cell; x cannot exceed 127.
        int const x = mission->Argument % 128;
        int const y = mission->Argument / 128;
        // A cell outside the map gives no target; nothing outside it is read.
        if (x >= 0 && y >= 0 && y <= SHRT_MAX && Map.Is_Valid(Cell(short(x), short(y))))
            Assign_Mission_Target(&Map[Cell(short(x), short(y))]);
        else
            Release_Target();
    }
    Coordinate_Move();
}

// The team walks to the waypoint and now and then looks round for something to fight. What
// ArchiveTarget holds decides between the two: a techno is attacked, anything else is moved to.
void TeamClass::TMission_PATROL(TeamMissionClass* mission, bool first) {
    Cell cell;
    bool const valid = Waypoint_Cell(mission->Argument, cell);
    CellClass* const waypoint = valid ? &Map[cell] : nullptr;
    // The waypoint is looked up on each call rather than on the first alone, because it is needed
    // again: whenever ArchiveTarget is empty, for instance after a fight, the team is sent back to
    // it.
    if (valid && (first || ArchiveTarget == nullptr)) Assign_Mission_Target(waypoint);
    // A real number of minutes, as whole frames; 0 turns the scan off.
    int const period =
        Rule != nullptr && Rule->PatrolScan > 0.0 ? fastmath::Trunc32(Rule->PatrolScan * 900.0) : 0;
    // At 900 frames to the minute, a scan setting of 0.5 means a look every 450 frames. A setting
    // under 1/900 is cut to 0, and the test for more than 0 keeps that from becoming a division by
    // zero. The shared frame counter is used, so patrolling teams all scan on the same frames.
    if (period > 0 && Frame % period == 0) {
        FootClass* const leader = Fetch_A_Leader();
        AbstractClass* const found =
            leader != nullptr ? leader->Greatest_Threat(ThreatType(1), leader->Center_Coord(), false)
                              : nullptr;
        if (found != nullptr)
            Assign_Mission_Target(found);
        else if (ArchiveTarget != waypoint || waypoint == nullptr)
            Release_Target();
    }
    if (ArchiveTarget != nullptr && ArchiveTarget->Is_Techno_Kind()) {
        if (Member != nullptr) Coordinate_Attack();
    } else {
        Coordinate_Move();
    }
}

// The search starts from what the team is centred on if that is a foot object, and otherwise from
// the first member. It is made once, on entry; if no shrouded cell is found the target is
// released, and the move is coordinated without one.
void TeamClass::TMission_GOTO_SHROUD(TeamMissionClass*, bool first) {
    if (first) {
        FootClass* near = Member;
        if (Zone != nullptr && Zone->Is_Foot_Kind()) near = static_cast<FootClass*>(Zone);
        CellClass* const cell = Map.Find_Nearby_Shroud(near);
        if (cell != nullptr)
            Assign_Mission_Target(cell);
        else
            Release_Target();
    }
    Coordinate_Move();
}

// Points the team at a cell beside a building, since the building's own cell is occupied. The
// location in leptons is divided by 256 to get the cell: 5,000 leptons is cell 19. If no cell
// fits, the target is released, so callers must test Target afterwards.
void TeamClass::Target_Cell_Near(BuildingClass const* building, FootClass const* mover) {
    Coord const at = building->Location;
    Cell const cell(short(at.X / 256), short(at.Y / 256));
    TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(mover->Class_Of());
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
    MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    Cell const own = Cell_Of(mover->Center_Coord());
    // The search is limited to the zone the mover stands in now, worked out for its own kind of
    // movement. Without that, the cell nearest to the building could lie across water or a cliff,
    // where the mover cannot get to.
    int const zone = Map.Get_Cell_Zone(&own, mzone, false);
    Cell const spot = Map.Nearby_Location(cell, speed, zone, mzone, false, Point2D{1, 1}, false, false, false,
                                          true, CELL_NONE, false, false);
    if (spot == CELL_NONE)
        Release_Target();
    else
        Assign_Mission_Target(&Map[spot]);
}

void TeamClass::TMission_MOVETO_BUILDING_WITH_PROPERTY(TeamMissionClass* mission) {
    // The first flag is not used here: a building is looked for on any call that finds the team
    // without a target. If there is still none the step is marked as over, and the move is
    // coordinated once more all the same.
    if (Target == nullptr && Member != nullptr) {
        TargetPropertyType property;
        BuildingTypeClass const* const type = Unpack_Building(mission->Argument, property);
        BuildingClass* const found = Pick_Building_With_Property(
            type, Enemy_Of(Member), Member, property, Class != nullptr && Class->OnlyTargetHouseEnemy);
        if (found != nullptr) Target_Cell_Near(found, Member);
    }
    if (Target == nullptr) IsNextMission = true;
    Coordinate_Move();
}

void TeamClass::TMission_MOVETO_FRIENDLY_BUILDING_WITH_PROPERTY(TeamMissionClass* mission, bool first) {
    // This picks among the buildings of the leader's own house and does so on entry alone. A
    // missing leader is no problem for the pick, which returns null for it. Without a target the
    // step ends with no move at all, unlike step 47.
    if (first && Target == nullptr && Member != nullptr) {
        FootClass* const leader = Fetch_A_Leader();
        TargetPropertyType property;
        BuildingTypeClass const* const type = Unpack_Building(mission->Argument, property);
        BuildingClass* const found = Pick_Own_Building_With_Property(type, nullptr, leader, property, false);
        if (found != nullptr && leader != nullptr) Target_Cell_Near(found, leader);
    }
    if (Target != nullptr)
        Coordinate_Move();
    else
        IsNextMission = true;
}

// ---- Holding together, following, missions ----

void TeamClass::TMission_GUARD(TeamMissionClass* mission, bool first) {
    if (first) {
        // The argument counts units of 15 frames, so 10 sets the timer to 150. The product is
        // taken in 64 bits and cut to INT_MAX, since any argument above 143,165,576 would overflow
        // an int. A negative argument counts as 0 and ends the step on the same call.
        int64_t const length = int64_t(mission->Argument) * 15;
        GuardTimer = int(length < 0 ? 0 : (length > INT_MAX ? INT_MAX : length));
    }
    Coordinate_Regroup();
    if (GuardTimer.Value() <= 0) IsNextMission = true;
}

// The team follows whatever its zone is and copies that leader's target. The centre is worked out
// anew on each call so that the move goes to where the leader is now. Nothing here ends the step.
void TeamClass::TMission_HOUND_DOG(TeamMissionClass*) {
    Calc_Center(Zone, ClosestMember);
    ArchiveTarget = Zone;
    Coordinate_Move();
    if (Zone == nullptr || !Zone->Is_Techno_Kind()) return;
    TechnoClass* const leader = static_cast<TechnoClass*>(Zone);
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (at == nullptr || !at->IsAlive || at->Strength <= 0) continue;
        if (at->IsInLimbo && !ScenarioInit) continue;
        if (!at->TeamJoined && at->What_Am_I() != RTTI_AIRCRAFT) continue;
        // A target that is not the leader's is dropped first, even when the leader has none, so a
        // member does not go on with a fight of its own. A new target is handed out further down,
        // and only to a member that stands still, has a weapon in its first slot and is on guard.
        if (at->Target != leader->Target) at->Assign_Target(nullptr);
        if (leader->Target == nullptr) continue;
        bool const moving = at->Locomotor && at->Locomotor->Is_Moving();
        WeaponDataStruct const* const weapon = at->Get_Class_Weapon_Data(0);
        bool const armed = weapon != nullptr && weapon->WeaponType != nullptr;
        if (!moving && armed && at->Mission == MISSION_GUARD) {
            at->QueueMission(MISSION_ATTACK, false);
            at->Assign_Target(leader->Target);
        }
    }
}

// The step is never ended here. Each call gives the mission to the members that do not have it
// yet, so one who joins late or finishes something else is picked up on a later call.
void TeamClass::TMission_DO(TeamMissionClass* mission) {
    // A mission number from the script that names no mission is given to nobody.
    int const wanted = mission->Argument;
    bool const known = wanted >= 0 && wanted < MISSION_COUNT;
    int const stray = Stray_Distance();
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        Coordinate_Conscript(at);
        if (!at->IsAlive || at->Strength <= 0 || (at->IsInLimbo && !ScenarioInit)) continue;
        if (!at->TeamJoined && at->What_Am_I() != RTTI_AIRCRAFT) continue;
        // A member with a target or a destination is busy and is left alone. This also keeps the
        // order to move back, given below, from being repeated while the member is still on its
        // way.
        if (at->Target != nullptr) continue;
        if (at->Destination != nullptr) continue;
        // Stragglers are brought back before they are given the mission. The limit is twice the
        // stray distance: with 512 leptons, a member 1,024 away is left alone and one 1,025 away
        // is sent to the cell of the team's centre. Area guard is exempt, and the recall still
        // works when the argument names no mission.
        if (wanted != MISSION_GUARD_AREA && Zone != nullptr && Farther_Than(at, Zone, int64_t(stray) * 2)) {
            at->QueueMission(MISSION_MOVE, false);
            at->Assign_Destination(&Map[Cell_Of(Zone->Center_Coord())], true);
            continue;
        }
        if (!known || at->Mission == wanted) continue;
        // A member that is unloading is not put on guard, which would cut the unloading short.
        if (wanted == MISSION_GUARD && at->Mission == MISSION_UNLOAD) continue;
        at->Assign_Archive_Target(nullptr);
        at->QueueMission(MissionType(wanted), false);
        at->Assign_Target(nullptr);
        at->Assign_Destination(nullptr, true);
    }
}

// ---- The script itself ----

void TeamClass::TMission_LOOP(TeamMissionClass* mission) {
    // Kept within -2 and the step count: an argument from outside never wraps.
    int64_t line = int64_t(mission->Argument) - 2;
    int const count = Script != nullptr && Script->Type != nullptr ? Script->Type->MissionCount : 0;
    if (line < -2) line = -2;
    if (line > count) line = count;
    if (Script != nullptr) Script->Set_Line(int(line));
    IsNextMission = true;
}

void TeamClass::TMission_SCRIPT(TeamMissionClass* mission) {
    int const index = mission->Argument;
    if (index < 0 || index >= ScriptTypes.Count() || ScriptTypes[index] == nullptr) {
        IsNextMission = true;
        return;
    }
    // No step until the team is next brought into action, which begins the new script.
    delete Script;
    // The team owns its script object, so the old one is deleted before the new one takes its
    // place. Unlike the case of a bad index above, IsNextMission is not set here: an advance would
    // move on in the new script.
    Script = new ScriptClass(ScriptTypes[index]);
    Script->Stop_Script();
}

void TeamClass::TMission_TEAMCHANGE(TeamMissionClass* mission) {
    int const index = mission->Argument;
    if (index < 0 || index >= TeamTypes.Count() || TeamTypes[index] == nullptr) {
        IsNextMission = true;
        return;
    }
    TeamClass* const team = new TeamClass(TeamTypes[index], House, nullptr);
    // The members are copied because Remove takes each one off the list that would be walked. Each
    // member leaves this team before it is given to the new one, as its TeamNext link can serve
    // only one list at a time.
    DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const member = members[i];
        Remove(member, -1, false);
#if TV2_EDITION_QM
        team->AddMember(member, false);
#else
        team->Add(member);
#endif
    }
    // The team no longer exists after this line. Nothing may read or write its fields on the way
    // back, which is why this path does not set IsNextMission and why Execute_Step does nothing
    // after the call.
    delete this;
}

void TeamClass::TMission_SUCCESS(TeamMissionClass*) {
    IsSuccess = true;
    IsNextMission = true;
}

// ---- The members, each in turn ----

void TeamClass::TMission_IDLE_ANIM(TeamMissionClass* mission) {
    // This walk and the ones for fear and scattering follow the live list without a copy. That
    // holds only as long as the call on a member does not take it out of the team; a call that may
    // do so needs the copy used further down.
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->Do_Idle(mission->Argument);
    IsNextMission = true;
}

void TeamClass::TMission_PANIC(TeamMissionClass*) {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->Start_Fear();
    IsNextMission = true;
}

void TeamClass::TMission_UNPANIC(TeamMissionClass*) {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->Stop_Fear();
    IsNextMission = true;
}

void TeamClass::TMission_SCATTER(TeamMissionClass*) {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->Scatter(COORD_NONE, true, false);
    IsNextMission = true;
}

void TeamClass::TMission_CHANGE_HOUSE(TeamMissionClass* mission) {
    HouseClass* const house = House_From_HousesType(HousesType(mission->Argument));
    if (house != nullptr) {
        // A captured member may leave the team: the walk goes over the members as they were.
        DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
        // Capturing one member can have effects on others, so each entry of the copy is checked
        // against the live technos just before it is used. A house number that finds no house
        // changes nobody, and the step still passes.
        for (int i = 0; i < members.Count(); i++)
            if (Is_Live(members[i])) members[i]->Captured(house, true);
    }
    IsNextMission = true;
}

void TeamClass::TMission_REDUCE_VERDITE(TeamMissionClass*) {
    // The reduction is made once for each member, around the cell under its centre. Two members on
    // the same cell therefore have it done twice.
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext)
        Map.Area_Reduce_Verdite(Cell_Of(at->Center_Coord()));
    IsNextMission = true;
}

void TeamClass::TMission_SELF_DESTRUCT(TeamMissionClass*) {
    // Members dying leave the team during the walk; each is hit once.
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const at = members[i];
        if (!Is_Live(at)) continue;
        if (at->Strength <= 0 || !at->IsAlive || !at->IsOnMap || at->IsInLimbo) continue;
        // Each member is hit for exactly the strength it has left, with no attacker named. Members
        // that are in limbo or not on the map are passed over, so passengers inside a transport
        // are not hit directly.
        int damage = at->Strength;
        at->Take_Damage(damage, 0, warhead, nullptr, true);
    }
    IsNextMission = true;
}

void TeamClass::TMission_DESTROY_MEMBERS(TeamMissionClass*) {
    DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const at = members[i];
        if (!Is_Live(at)) continue;
        // No damage is dealt here: the member is taken off the map first and then deleted.
        // Strength and limbo are not tested, so this also removes members that the self-destruct
        // step passes over.
        at->Limbo();
        at->Delete_Me();
    }
    IsNextMission = true;
}

void TeamClass::TMission_FORCE_FACING(TeamMissionClass* mission) {
    // The comparison takes argument x 8192 as a 16-bit direction; the turn takes the compass point.
    unsigned short const compared = (unsigned(mission->Argument) * 8192u) & 0xFFFFu;
    unsigned short const turn = (unsigned(mission->Argument % 8) * 8192u) & 0xFFFFu;
    bool moving = false;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!at->Locomotor) continue;
        // A moving member is not turned, and it holds the step open so that it gets its turn once
        // it has stopped. The step ends on the first call that finds nobody moving; it does not
        // wait for the turns themselves to finish.
        if (at->Locomotor->Is_Moving()) {
            moving = true;
            continue;
        }
        if (at->PrimaryFacing.Current().Raw != compared) at->Locomotor->Do_Turn(DirType{turn, 0});
    }
    if (!moving) IsNextMission = true;
}

void TeamClass::TMission_FLASH(TeamMissionClass* mission) {
    Flash(mission->Argument);
    IsNextMission = true;
}

void TeamClass::TMission_PLAY_ANIM(TeamMissionClass* mission, bool first) {
    if (first) {
        // The low 16 bits are the animation's index and the high 16 the number of loops: 196615 is
        // 0x00030007, type 7 played with 3 loops. Each member gets an animation of its own,
        // attached so that it goes along with the member.
        unsigned const packed = unsigned(mission->Argument);
        int const index = int(packed & 0xFFFF);
        int const loops = int(packed >> 16);
        if (index < AnimTypes.Count() && AnimTypes[index] != nullptr) {
            for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
                AnimClass* const anim =
                    new AnimClass(AnimTypes[index], at->Center_Coord(), 0, loops, ShapeFlags_Type(0x600));
                anim->Attach_To(at);
            }
        }
    }
    IsNextMission = true;
}

void TeamClass::TMission_TALK_BUBBLE(TeamMissionClass* mission) {
    // A single call is made with the first member, who speaks for the whole team.
    TechnoClass::Set_Talker(Member, mission->Argument);
    IsNextMission = true;
}

// ---- The game, the house and the world ----

void TeamClass::TMission_WIN(TeamMissionClass*) {
    // The result goes to the player's house, whoever owns the team: a computer team that reaches
    // this step makes the player win, not its own house. The losing step works the same way.
    if (PlayerPtr != nullptr) PlayerPtr->Flag_To_Win(false);
    IsNextMission = true;
}

void TeamClass::TMission_LOSE(TeamMissionClass*) {
    if (PlayerPtr != nullptr) PlayerPtr->Flag_To_Lose(false);
    IsNextMission = true;
}

void TeamClass::TMission_SET_GLOBAL(TeamMissionClass* mission) {
    if (Scen != nullptr) Scen->Set_Global_To(mission->Argument, true);
    IsNextMission = true;
}

void TeamClass::TMission_CLEAR_GLOBAL(TeamMissionClass* mission) {
    if (Scen != nullptr) Scen->Set_Global_To(mission->Argument, false);
    IsNextMission = true;
}

void TeamClass::TMission_SET_LOCAL(TeamMissionClass* mission) {
    if (Scen != nullptr) Scen->Set_Local_To(mission->Argument, true);
    IsNextMission = true;
}

void TeamClass::TMission_CLEAR_LOCAL(TeamMissionClass* mission) {
    if (Scen != nullptr) Scen->Set_Local_To(mission->Argument, false);
    IsNextMission = true;
}

void TeamClass::TMission_PLAY_SPEECH(TeamMissionClass*) {
    IsNextMission = true;
}

void TeamClass::TMission_PLAY_SOUND(TeamMissionClass* mission) {
    VocClass::PlayGlobal(mission->Argument, 1.0f, 8192, nullptr);
    IsNextMission = true;
}

void TeamClass::TMission_PLAY_MOVIE(TeamMissionClass* mission) {
    Play_Movie(VQType(mission->Argument), THEME_NONE, true, true, true);
    IsNextMission = true;
}

void TeamClass::TMission_PLAY_MUSIC(TeamMissionClass* mission) {
    Theme.Queue_Song(mission->Argument);
    IsNextMission = true;
}

// The base edition acts on the house the team's type names.
static HouseClass* Step_House(TeamClass const* team) {
#if TV2_EDITION_QM
    // The house that owns the team can differ from the one its type names: the team change step
    // builds the new team for the old team's house, whatever the new type says.
    return team->House;
#else
    // A team without a type gives null here, and the callers then leave the houses alone and just
    // pass the step.
    return team->Class != nullptr ? team->Class->House : nullptr;
#endif
}

void TeamClass::TMission_BEGIN_PRODUCTION(TeamMissionClass*) {
    if (HouseClass* const house = Step_House(this)) house->ProductionStarted = true;
    IsNextMission = true;
}

void TeamClass::TMission_FIRE_SALE(TeamMissionClass*) {
    if (HouseClass* const house = Step_House(this)) house->MoneyState = 4;
    IsNextMission = true;
}

void TeamClass::TMission_ION_STORM_START(TeamMissionClass* mission) {
    // A storm that is already running is left as it is: the argument is not used, and the step
    // passes all the same.
    if (!IonStormClass::Is_Ion_Storm_Active())
        IonStormClass::Ion_Storm_Begin(mission->Argument, Rule != nullptr ? Rule->LightningDeferment : 0,
                                       CELL_NONE, nullptr);
    IsNextMission = true;
}

void TeamClass::TMission_ION_STORM_END(TeamMissionClass*) {
    if (IonStormClass::Is_Ion_Storm_Active()) IonStormClass::Ion_Storm_End();
    IsNextMission = true;
}

void TeamClass::TMission_CENTER_VIEWPOINT(TeamMissionClass* mission) {
    if (Zone != nullptr && TacticalMap != nullptr) {
        Coord at = Zone->Center_Coord();
        // The height of the centre is replaced by that of the ground under it, so a centre in the
        // air does not shift the view. Where the cell has a bridge, the bridge's height is added
        // so that the view is set on the deck.
        at.Z = Map.Get_Height_GL(at);
        if (Map[at].Is_Bridge_Here()) at.Z += BRIDGE_LEPTON_HEIGHT;
        TacticalMap->Setup_Trigger_Scroll(at, mission->Argument);
    }
    IsNextMission = true;
}

void TeamClass::TMission_RESHROUD(TeamMissionClass*) {
#if TV2_EDITION_QM
    Map.Shroud_The_Map(nullptr);
#else
    Map.Shroud_The_Map(PlayerPtr);
#endif
    IsNextMission = true;
}

void TeamClass::TMission_REVEAL(TeamMissionClass*) {
#if TV2_EDITION_QM
    Map.Reveal_The_Map(nullptr);
#else
    Map.Reveal_The_Map(PlayerPtr);
#endif
    IsNextMission = true;
}

// ---- Transports, deploying and entering buildings ----

namespace {

// Alive with strength left, and on the map unless the scenario is being set up.
bool Is_Active_Member(FootClass const* at) {
    // A null pointer is simply not active. Passengers are in limbo and so fail this test, which is
    // how the loading step leaves out those already aboard.
    return at != nullptr && at->IsAlive && at->Strength > 0 && (!at->IsInLimbo || ScenarioInit);
}

// Joined up with the team, or flying: only those take the team's orders.
bool Takes_Orders(FootClass const* at) {
    return at->TeamJoined || at->What_Am_I() == RTTI_AIRCRAFT;
}

int Passengers_Of(FootClass const* at) {
    // This is the room the type offers, not the number now aboard; callers compare it with
    // Cargo.How_Many. A missing type counts as no room.
    TechnoTypeClass const* const type = at->Techno_Type_Class();
    return type != nullptr ? type->Passengers : 0;
}

// A member that leaves the team goes its own way with nothing to chase and nowhere to go.
void Let_Go(TeamClass* team, FootClass* at) {
    team->Remove(at, -1, false);
    at->Assign_Target(nullptr);
    at->Assign_Destination(nullptr, true);
}

} // namespace

void TeamClass::TMission_LOAD(TeamMissionClass*) {
    // If the team has an air transport, only aircraft are considered as the carrier, so a ground
    // vehicle with seats is loaded as a passenger rather than loaded itself.
    RTTIType const carrier = Has_Air_Transport() ? RTTI_AIRCRAFT : RTTI_UNIT;
    FootClass* transport = nullptr;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (at->What_Am_I() != carrier) continue;
        int const room = Passengers_Of(at);
        // The first member of the right kind with a free place is used. With 5 places and 5 aboard
        // it is full and the next is tried; when no carrier has room left, the loading is over.
        if (room > 0 && at->Cargo.How_Many() < room) {
            transport = at;
            break;
        }
    }
    if (transport == nullptr) {
        IsNextMission = true;
        return;
    }
    // While the transport is in contact with somebody nobody else is sent to it. The step stays
    // open and is tried again on the next call.
    if (transport->HasAnyLink()) return;
    bool boarding = false;
    if (Member != nullptr && Member->TeamNext != nullptr) {
        for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
            Coordinate_Conscript(at);
            if (at == transport || !Is_Active_Member(at) || !Takes_Orders(at)) continue;
            if (at->Mission == MISSION_ENTER) {
                boarding = true;
                continue;
            }
            // One passenger ordered aboard per tick.
            at->QueueMission(MISSION_ENTER, false);
            at->Assign_Target(nullptr);
            at->Assign_Destination(transport, true);
            return;
        }
    }
    // This is reached when nobody was left to be ordered aboard. Members still on their way keep
    // the step open; once they are in limbo they are no longer counted, and the step can end.
    if (boarding) return;
    // Where the transport loaded is where it goes back to once it has unloaded.
    if (Class != nullptr && Class->TransportsReturnOnUnload)
        transport->Assign_Archive_Target(&Map[Cell_Of(transport->Center_Coord())]);
    IsNextMission = true;
}

void TeamClass::TMission_UNLOAD(TeamMissionClass* mission) {
    int const stray = Stray_Distance();
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        // The step works in three stages: members that have not joined are gathered, loaded
        // transports are emptied, and only then is it decided who stays in the team. A member
        // within the stray distance of the centre counts as joined at once, while one farther off
        // is sent there unless it already has a destination.
        if (!Is_Active_Member(at) || at->TeamJoined) continue;
        if (Zone == nullptr || at->Distance(Zone) <= stray) {
            at->TeamJoined = true;
        } else if (at->Destination == nullptr) {
            at->QueueMission(MISSION_MOVE, false);
            at->Assign_Target(nullptr);
            at->Assign_Destination(Zone, true);
        }
    }
    bool unloading = false;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!Is_Active_Member(at) || !Takes_Orders(at) || at->Cargo.How_Many() <= 0) continue;
        unloading = true;
        // Over a building nobody can get out: the transport waits until it has moved on.
        if (Map[Cell_Of(at->Center_Coord())].Cell_Building() == nullptr && at->Mission != MISSION_UNLOAD) {
            at->Assign_Destination(nullptr, true);
            at->Assign_Target(nullptr);
            at->QueueMission(MISSION_UNLOAD, false);
        }
    }
    // As long as one transport still has cargo, nobody is let go. A transport over a building
    // counts here too, although it has not been given its order yet.
    if (unloading) return;

    int const mode = mission->Argument;
    bool const air = Has_Air_Transport();
    bool const returns = Class != nullptr && Class->TransportsReturnOnUnload;
    DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const at = members[i];
        // Members may have left the team since the copy was made, and one that now belongs
        // elsewhere must not be removed or given new orders here.
        if (at->Team != this) continue;
        int const room = Passengers_Of(at);
        // In a team with an air transport only aircraft count as transports. An armoured carrier
        // that was flown in is then treated as a passenger, though it has seats of its own.
        bool const transport = room != 0 && !(air && at->What_Am_I() != RTTI_AIRCRAFT);
        if (transport) {
            if (room < 1) continue;
            if (returns) {
                Remove(at, -1, false);
                at->Assign_Target(nullptr);
                // The archive target is the cell that the loading step noted. It has to be read as
                // the destination before it is cleared below. The queued move is started at once
                // if the member is ready, so that it does not linger at the drop point.
                at->Assign_Destination(at->ArchiveTarget, true);
                at->QueueMission(MISSION_MOVE, false);
                if (at->Ready_To_Next_Mission()) at->Commence();
                at->Assign_Archive_Target(nullptr);
            } else if (mode == 2 || mode == 3) {
                Let_Go(this, at);
            }
        } else if (mode == 1 || mode == 3) {
            Let_Go(this, at);
        }
    }
    IsNextMission = true;
}

void TeamClass::TMission_FULLY_LOADED(TeamMissionClass*) {
    // One member with a free seat keeps the step open. A member without seats passes, as 0 is not
    // less than 0, so a team with no carrier at all goes straight on.
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext)
        if (at->Cargo.How_Many() < Passengers_Of(at)) return;
    IsNextMission = true;
}

void TeamClass::TMission_DEPLOY(TeamMissionClass*) {
    bool deploying = false;
    DynamicVectorClass<FootClass*> const members = Member_Copy(Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const at = members[i];
        if (at->Team != this) continue;
        Coordinate_Conscript(at);
        if (!Is_Active_Member(at) || !Takes_Orders(at)) continue;
        if (at->What_Am_I() == RTTI_UNIT) {
            UnitClass* const unit = static_cast<UnitClass*>(at);
            UnitTypeClass const* const type = unit->Class;
            if (type == nullptr) continue;
            if (BuildingTypeClass* const building = type->DeploysInto) {
                // A vehicle that deploys into a building holds the step until it has become one.
                deploying = true;
                // The order has been given already, so the cell is not tested again, but the step
                // is still held by the flag set above.
                if (unit->Mission == MISSION_UNLOAD) continue;
                // Only what was lifted is put back: a vehicle off the cells' lists stays off them.
                bool const lifted = unit->Mark(MARK_UP);
                Cell const cell = unit->Get_Cell();
                // The vehicle was lifted off the map so that it does not stand in the way of its
                // own building. It has to be put back on both branches: without that it would be
                // missing from its cell. If the place is not free, the units there are asked to
                // clear it and the next call tries again.
                if (building->Legal_Placement(cell, unit->House)) {
                    if (lifted) unit->Mark(MARK_DOWN);
                    unit->Assign_Destination(nullptr, true);
                    unit->Assign_Target(nullptr);
                    unit->QueueMission(MISSION_UNLOAD, false);
                } else {
                    building->Flush_For_Placement(cell, unit->House);
                    if (lifted) unit->Mark(MARK_DOWN);
                }
                continue;
            }
            // Vehicles that only unfold in place, and the infantry below, get their order but do
            // not hold the step. The test for the unload mission keeps the order from being queued
            // again while it is carried out.
            if (type->IsSimpleDeployer && unit->Mission != MISSION_UNLOAD)
                unit->QueueMission(MISSION_UNLOAD, false);
        } else if (at->What_Am_I() == RTTI_INFANTRY) {
            InfantryClass* const soldier = static_cast<InfantryClass*>(at);
            if (soldier->Is_Deployer() && soldier->Mission != MISSION_UNLOAD)
                soldier->QueueMission(MISSION_UNLOAD, false);
        }
    }
    // The step ends when no active member is left that would turn into a building, since a vehicle
    // that has become one is no longer met in the team's list.
    if (!deploying) IsNextMission = true;
}

namespace {

// Every vehicle of the one truck type becomes the other; nothing changes while either is unknown.
void Swap_Trucks(FootClass* first, char const* from, char const* to) {
    int const from_index = UnitTypeClass::From_Name(from);
    int const to_index = UnitTypeClass::From_Name(to);
    // Both types are looked up before any vehicle is touched, so the change is made for the whole
    // team or not at all. The index of the old type serves only for this test; the vehicles are
    // matched by name, without regard to case.
    if (from_index < 0 || to_index < 0) return;
    UnitTypeClass* const into = UnitTypes[to_index];
    if (into == nullptr) return;
    for (FootClass* at = first; at != nullptr; at = at->TeamNext) {
        if (at->What_Am_I() != RTTI_UNIT) continue;
        UnitClass* const unit = static_cast<UnitClass*>(at);
        // Only the type pointer is exchanged. It stays the same vehicle, in the same place in the
        // team, so the loading step can later turn it back.
        if (unit->Class != nullptr && strcasecmp(unit->Class->ID_Name(), from) == 0) unit->Class = into;
    }
}

} // namespace

void TeamClass::TMission_UNLOAD_TRUCK(TeamMissionClass*) {
    Swap_Trucks(Member, "TRUCKB", "TRUCKA");
    IsNextMission = true;
}

void TeamClass::TMission_LOAD_TRUCK(TeamMissionClass*) {
    Swap_Trucks(Member, "TRUCKA", "TRUCKB");
    IsNextMission = true;
}

#if TV2_EDITION_QM
namespace {

// Each member that goes in leaves the team on the mission that takes it there.
void Send_In(TeamClass* team, bool (FootClass::*enter)()) {
    // The way in is passed as a pointer to a member function, so five steps share this walk. A
    // member whose call returns false found nowhere to go and stays in the team. The step passes
    // after one try, whether anyone went in or not.
    DynamicVectorClass<FootClass*> const members = Member_Copy(team->Member);
    for (int i = 0; i < members.Count(); i++) {
        FootClass* const at = members[i];
        if (at->Team != team) continue;
        if ((at->*enter)()) team->Remove(at, -1, true);
    }
    team->IsNextMission = true;
}

} // namespace

void TeamClass::TMission_ENTER_GRINDER(TeamMissionClass*) {
    Send_In(this, &FootClass::EnterGrinder);
}

void TeamClass::TMission_ENTER_TANK_BUNKER(TeamMissionClass*) {
    Send_In(this, &FootClass::EnterTankBunker);
}

void TeamClass::TMission_ENTER_BIO_REACTOR(TeamMissionClass*) {
    Send_In(this, &FootClass::EnterBioReactor);
}

void TeamClass::TMission_ENTER_BATTLE_BUNKER(TeamMissionClass*) {
    Send_In(this, &FootClass::EnterBattleBunker);
}

void TeamClass::TMission_GARRISON_STRUCTURE(TeamMissionClass*) {
    Send_In(this, &FootClass::GarrisonStructure);
}
#endif

// ---- The house's super weapons ----

namespace {

// The house's weapon of the kind, the first or the last in its list, with its place there.
SuperClass* Super_Of(HouseClass const* house, SuperWeaponType kind, bool last, int& index) {
    // The index is the place in the house's list, which Place_Special_Blast needs, and is -1 when
    // nothing is found. If places 0 and 2 hold the wanted kind, the search gives 0 without the
    // last flag and 2 with it. A null house simply has no weapon.
    SuperClass* found = nullptr;
    index = -1;
    if (house == nullptr) return nullptr;
    for (int i = 0; i < house->Supers.Count(); i++) {
        SuperClass* const weapon = house->Supers[i];
        if (weapon == nullptr || weapon->Type == nullptr || weapon->Type->Type != kind) continue;
        found = weapon;
        index = i;
        if (!last) break;
    }
    return found;
}

// The expansion fires only at full power.
bool Can_Fire_Now(SuperClass const* weapon, HouseClass const* house) {
#if TV2_EDITION_QM
    return weapon->IsReady && house->Power_Fraction() >= 1.0;
#else
    (void)house;
    return weapon->IsReady;
#endif
}

// A granted weapon close enough to its charge is waited for. Without a recharge time the charge
// counts as complete, so a granted weapon held back only by the house's power is waited for too.
bool Worth_Waiting_For(SuperClass const* weapon) {
    if (!weapon->IsGranted) return false;
#if TV2_EDITION_QM
    int const recharge = weapon->GetRechargeTime();
#else
    int const recharge = weapon->Type != nullptr ? weapon->Type->RechargeTime : 0;
#endif
    // This is the share of the recharge still to come. With a recharge of 9,000 frames, 1,800 left
    // and a ready percent of 0.7, the share is 0.2 against a limit of 0.3, and the team waits.
    // With 3,600 left it is 0.4 and the team goes on.
    double const left = recharge != 0 ? double(weapon->ChargeTimer.Value()) / double(recharge) : 0.0;
    double const percent = Rule != nullptr ? double(Rule->AIMinorSuperReadyPercent) : 0.0;
    return left <= 1.0 - percent;
}

// The cell the team stands on: its centre's, else its leader's.
Cell Team_Cell(AbstractClass const* zone, FootClass const* leader) {
    // With no zone the leader is read without a test, so a caller must already know that there is
    // one. Both callers do, since the house whose weapon they found came from the leader.
    return Cell_Of(zone != nullptr ? zone->Center_Coord() : leader->Center_Coord());
}

} // namespace

void TeamClass::TMission_IRON_CURTAIN(TeamMissionClass*) {
    FootClass* const leader = Fetch_A_Leader();
    HouseClass* const house = leader != nullptr ? leader->House : nullptr;
    int index = -1;
    SuperClass* const curtain = Super_Of(house, SPECIAL_IRON_CURTAIN, false, index);
    // A team without a leader has no house and so no weapon, and leaves here as well. Below this
    // point both the leader and the house can be used without a test.
    if (curtain == nullptr) {
        IsNextMission = true;
        return;
    }
    if (Can_Fire_Now(curtain, house)) {
        house->Place_Special_Blast(index, Team_Cell(Zone, leader));
        IsNextMission = true;
        return;
    }
    // A weapon that is not worth waiting for ends the step. Otherwise the step stays open and the
    // weapon is tried again on the next call.
    if (!Worth_Waiting_For(curtain)) IsNextMission = true;
}

void TeamClass::Chronoshift_To(TeamMissionClass* mission, bool to_building) {
    FootClass* const leader = Fetch_A_Leader();
    HouseClass* const house = leader != nullptr ? leader->House : nullptr;
    int shift_index = -1;
    int warp_index = -1;
    SuperClass* const shift = Super_Of(house, SPECIAL_RAZEZO_ZAZEVO, true, shift_index);
    SuperClass* const warp = Super_Of(house, SPECIAL_CHRONO_WARP, true, warp_index);
    // The move needs both weapons in the house's list, one for each end of it. If either is
    // missing the step is passed over.
    if (shift == nullptr || warp == nullptr) {
        IsNextMission = true;
        return;
    }
    // Only the first weapon's charge is tested and waited for; the second is placed directly after
    // it.
    if (!Can_Fire_Now(shift, house)) {
        if (!Worth_Waiting_For(shift)) IsNextMission = true;
        return;
    }
    bool const only_enemy = Class != nullptr && Class->OnlyTargetHouseEnemy;
    AbstractClass* destination = nullptr;
    if (to_building) {
        TargetPropertyType property;
        BuildingTypeClass const* const type = Unpack_Building(mission->Argument, property);
        destination = Pick_Building_With_Property(type, Enemy_Of(leader), leader, property, only_enemy);
    } else {
        destination =
            leader->Greatest_Threat(Quarry_To_Threat(mission->Argument), leader->Center_Coord(), only_enemy);
    }
    // The destination is settled before anything is placed, so the weapon is not spent when there
    // is nowhere to go. The order counts: the first blast marks the team's own cell and the second
    // the cell of the destination. The step ends in either case.
    if (destination != nullptr) {
        house->Place_Special_Blast(shift_index, Team_Cell(Zone, leader));
        house->Place_Special_Blast(warp_index, Cell_Of(destination->Center_Coord()));
        Assign_Mission_Target(destination);
    }
    IsNextMission = true;
}

void TeamClass::TMission_CHRONO_BUILDING(TeamMissionClass* mission) {
    Chronoshift_To(mission, true);
}

void TeamClass::TMission_CHRONO_ATTACK(TeamMissionClass* mission) {
    Chronoshift_To(mission, false);
}

// ---- Gathering before a base, and scouting ----

unsigned short Team_Gather_Direction(Coord const& from, Coord const& towards) {
    // The angle runs counter-clockwise from east, with the Y difference reversed because Y grows
    // downwards on the map. The next line turns it into a clockwise direction from the top: up
    // gives 0, right gives 16383 and down 32767. Left comes out as -16383, which the mask turns
    // into 49153.
    double const theta = fastmath::atan2(double(from.Y) - towards.Y, double(towards.X) - from.X);
    double const raw = (theta - 3.141592653589793 / 2.0) * (-65534.0 / (2.0 * 3.141592653589793));
    return static_cast<unsigned short>(unsigned(fastmath::Trunc32(raw)) & 0xFFFFu);
}

Cell Team_Gather_Cell(Coord const& base, unsigned short direction, int safe_distance) {
    // The reverse of the conversion above. The cast to short brings 49153 back to -16383, and
    // taking off 16383 makes right the zero angle. With the base at 25600, 25600, direction 16383
    // and a distance of 10, the point is 2,560 leptons to the right, in cell 110, 100.
    double const phi = (short(direction) - 16383) * (-2.0 * 3.141592653589793 / 65534.0);
    double const reach = double(safe_distance) * 256.0;
    int const x = fastmath::Trunc32(double(base.X) + fastmath::cos(phi) * reach);
    int const y = fastmath::Trunc32(double(base.Y) - fastmath::sin(phi) * reach);
    // The clamp comes before the cast, since a cell number that does not fit a short would wrap
    // round to the far side of the map.
    return Cell(short(std::clamp(x / 256, int(SHRT_MIN), int(SHRT_MAX))),
                short(std::clamp(y / 256, int(SHRT_MIN), int(SHRT_MAX))));
}

Cell Team_Nearest_Map_Cell(Cell const& cell) {
    // The table's slots alias cells beyond its width, so a cell is in it only by its coordinates.
    bool const inside =
        cell.X >= 0 && cell.Y >= 0 && cell.X < MapClass::MAP_CELL_W && cell.Y < MapClass::MAP_CELL_H;
    if (inside && Map.Is_Valid(cell)) return cell;
    // The rings start from the point of the table closest to the wanted cell. Width plus height is
    // enough rings to cover the whole table from any start, so the search ends with nothing only
    // when the table holds no valid cell.
    int const x = std::clamp(int(cell.X), 0, int(MapClass::MAP_CELL_W) - 1);
    int const y = std::clamp(int(cell.Y), 0, int(MapClass::MAP_CELL_H) - 1);
    int const reach = int(MapClass::MAP_CELL_W) + int(MapClass::MAP_CELL_H);
    Cell best = CELL_NONE;
    int64_t best_distance = 0;
    auto consider = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= MapClass::MAP_CELL_W || cy >= MapClass::MAP_CELL_H) return;
        Cell const at{short(cx), short(cy)};
        if (!Map.Is_Valid(at)) return;
        // The distance is measured to the cell that was asked for, not to the clamped start, so
        // cells of one ring are ranked by where the caller wanted to be. On a tie the cell met
        // first is kept.
        int64_t const ex = int64_t(cx) - cell.X;
        int64_t const ey = int64_t(cy) - cell.Y;
        int64_t const distance = ex * ex + ey * ey;
        if (best == CELL_NONE || distance < best_distance) {
            best = at;
            best_distance = distance;
        }
    };
    // Ring by ring around the cell, walking each ring's edge only: the closest valid cell of the
    // first ring that holds one.
    for (int r = 0; r <= reach && best == CELL_NONE; r++) {
        for (int d = -r; d <= r; d++) {
            consider(x + d, y - r);
            // In ring 0 the upper and lower edges are the same single cell, which is looked at
            // only once.
            if (r > 0) consider(x + d, y + r);
        }
        // The corners belong to the two rows above, so the side columns leave them out. Ring 1 has
        // 6 cells in its rows and 2 in its columns, which makes the 8 neighbours.
        for (int d = -r + 1; d <= r - 1; d++) {
            consider(x - r, y + d);
            consider(x + r, y + d);
        }
    }
    return best;
}

namespace {

SpeedType Speed_Of(FootClass const* foot) {
    TechnoTypeClass const* const type = foot != nullptr ? foot->Techno_Type_Class() : nullptr;
    return type != nullptr ? type->SpeedType : SPEED_TRACK;
}

// A free cell around `cell` for the leader, in any zone, with room of the block around it.
Cell Free_Cell_Near(Cell const& cell, FootClass const* leader, int block) {
    return Map.Nearby_Location(cell, Speed_Of(leader), -1, MZoneType(0), false, Point2D{block, block}, false,
                               false, false, true, CELL_NONE, false, false);
}

int Safe_Distance() {
    return Rule != nullptr ? Rule->AISafeDistance : 0;
}

} // namespace

void TeamClass::Gather_At(Coord const& base, unsigned short direction, FootClass const* leader) {
    // A point off the map is brought onto it first: the search reads the cells around its start.
    Cell const start = Team_Nearest_Map_Cell(Team_Gather_Cell(base, direction, Safe_Distance()));
    // A block of 3 by 3 cells is asked for, so that the gathering team has room around its target.
    // When there is no start on the map or no such block, the target is released.
    Cell const spot = start != CELL_NONE ? Free_Cell_Near(start, leader, 3) : CELL_NONE;
    if (spot == CELL_NONE)
        Release_Target();
    else
        Assign_Mission_Target(&Map[spot]);
}

void TeamClass::TMission_MOVE_TO_ENEMY_APPROACH(TeamMissionClass*, bool first) {
    if (first) {
        FootClass* const leader = Fetch_A_Leader();
        HouseClass* const owner = leader != nullptr ? leader->House : nullptr;
        HouseClass* const enemy = Enemy_Of(leader);
        Coord const enemy_base = enemy != nullptr ? enemy->Get_Base_Coord() : COORD_NONE;
        // Without a leader, an enemy or a base of that enemy there is no place to approach. The
        // step ends before any move is ordered.
        if (owner == nullptr || enemy == nullptr || enemy_base == COORD_NONE) {
            IsNextMission = true;
            return;
        }
        Coord own = owner->Get_Base_Coord();
        // A house without a base of its own is placed where its leader stands. The direction then
        // points from the enemy's base to the leader, so the team gathers on the side it comes
        // from.
        if (own == COORD_NONE) own = leader->Center_Coord();
        Gather_At(enemy_base, Team_Gather_Direction(enemy_base, own), leader);
        Cell const chosen = Target != nullptr ? Cell_Of(Target->Center_Coord()) : CELL_NONE;
        Debug_Line("A %s Team has chosen ( %d, %d) for its GatherAtEnemy cell.\n",
                   Class != nullptr ? Class->ID_Name() : "", int(chosen.X), int(chosen.Y));
    }
    Coordinate_Move();
}

void TeamClass::TMission_MOVE_TO_BASE_FRONT(TeamMissionClass*, bool first) {
    if (first) {
        FootClass* const leader = Fetch_A_Leader();
        HouseClass* const owner = leader != nullptr ? leader->House : nullptr;
        if (owner == nullptr) {
            IsNextMission = true;
            return;
        }
        Coord const own = owner->Get_Base_Coord();
        HouseClass* const enemy = Enemy_Of(leader);
        unsigned short direction = 0;
        if (enemy != nullptr) {
            // The direction is taken from the own base towards the enemy's, so the team stands
            // between the two. In the approach step above it runs the other way, starting from the
            // enemy's base.
            direction = Team_Gather_Direction(own, enemy->Get_Base_Coord());
        } else {
            // With no enemy to face, any side will do: 256 directions in steps of 256 cover the
            // circle. A draw of 64 gives 16384, about a quarter turn, and the highest, 65280,
            // still fits 16 bits.
            direction = static_cast<unsigned short>(Scen != nullptr ? Scen->RandomNumber(0, 255) * 256 : 0);
        }
        Gather_At(own, direction, leader);
    }
    Coordinate_Move();
}

void TeamClass::TMission_SCOUT(TeamMissionClass*) {
    FootClass* const leader = Fetch_A_Leader();
    bool none_left = false;
    // ScoutedHouse carries the state from one call to the next: while it is set the team is on its
    // way to that house, and while it is null a new one is chosen. Marking a house as seen and
    // choosing the next therefore happen on separate calls.
    if (ScoutedHouse != nullptr) {
        // The team has stopped: what it could see of the house is seen.
        if (leader == nullptr || (leader->Mission != MISSION_MOVE && leader->MissionQueue != MISSION_MOVE)) {
            if (House != nullptr) House->Mark_Scouted(static_cast<HouseClass const*>(ScoutedHouse));
            ScoutedHouse = nullptr;
        }
    } else {
        int unscouted = 0;
        if (House != nullptr)
            for (int i = 0; i < House->ScoutNodes.Count(); i++)
                if (!House->ScoutNodes[i].IsScouted) unscouted++;
        if (unscouted == 0 || Scen == nullptr) {
            none_left = true;
        } else {
            // The number drawn counts only the houses not yet seen. With three nodes of which the
            // first is scouted, two are left; a draw of 1 passes over the second node and takes
            // the third. The countdown comes after the scouted test in the condition, so scouted
            // nodes do not use it up.
            int pick = Scen->RandomNumber(0, unscouted - 1);
            HouseClass* scouted = nullptr;
            for (int i = 0; i < House->ScoutNodes.Count() && scouted == nullptr; i++)
                if (!House->ScoutNodes[i].IsScouted && pick-- == 0) scouted = House->ScoutNodes[i].House;
            ScoutedHouse = scouted;
            DynamicVectorClass<BuildingClass*> bases;
            for (int i = 0; i < Buildings.Count(); i++)
                if (Buildings[i] != nullptr && scouted != nullptr && Buildings[i]->House == scouted)
                    bases.Add(Buildings[i]);
            // A house without buildings gives nothing to travel to. It is marked as seen at once
            // and the state is cleared, so the next call can choose another.
            if (bases.Count() == 0) {
                House->Mark_Scouted(scouted);
                ScoutedHouse = nullptr;
            } else {
                Coord const at = bases[Scen->RandomNumber(0, bases.Count() - 1)]->Location;
                Cell const spot = Free_Cell_Near(Cell(short(at.X / 256), short(at.Y / 256)), leader, 1);
                if (spot == CELL_NONE)
                    Release_Target();
                else
                    Assign_Mission_Target(&Map[spot]);
            }
        }
    }
    Coordinate_Move();
    // This assigns the flag instead of just setting it, and does so after the move. Arriving at
    // one house must not end the step, so whatever the move left in the flag is overwritten; the
    // step is over only when no house is left to scout.
    IsNextMission = none_left;
}
