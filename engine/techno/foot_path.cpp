// A foot object's paths and where it is going: the short path from the path finder, the zone
// tests, the entry and height tests the finder asks, the navigation queue, the regrouping cell,
// and the handover of a destination to the locomotor.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "display/mouse.h"
#include "com/com.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "techno/foot.h"
#include "units/unit.h"

namespace foot_path {

// The movement zone a substitute destination is looked for in, by the type's movement zone.
MZoneType const SimpleMZone[MapClass::MZONE_COUNT] = {
    MZONE_NORMAL,       MZONE_NORMAL,   MZONE_NORMAL,   MZONE_AMPHIBIOUS, MZONE_AMPHIBIOUS, MZONE_AMPHIBIOUS,
    MZONE_SUBTERRANEAN, MZONE_INFANTRY, MZONE_INFANTRY, MZONE_FLY,        MZONE_WATER,      MZONE_WATER_BEACH,
#if TV2_EDITION_QM
    MZONE_NORMAL,
#endif
};

// The map's cell, null where the map has none.
CellClass* Cell_Ptr(Cell const& cell) {
    return Map.Is_Valid(cell) ? &Map[cell] : nullptr;
}

} // namespace foot_path

using namespace foot_path;

// Without check the answer is MOVE_OK for any cell that exists; only with check is the locomotor
// asked, and an object with no locomotor passes too. Facing, level and the second cell play no
// part here.
MoveType FootClass::Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*,
                                   bool check) const {
    if (cell == nullptr) return MOVE_NO;
    if (check && Locomotor) return Locomotor->Can_Enter_Cell(cell->CellID);
    return MOVE_OK;
}

// Tests one step by height alone. A level of -1 means none was asked for, and the deck cases then
// write one back to the caller. onto_bridge is only ever set to true here, so it must be false on
// entry for the result to mean anything.
MoveType FootClass::Can_Reach(CellClass const* to, FacingType facing, int& level, bool& onto_bridge,
                              CellClass const* from) const {
    if (from == nullptr && to != nullptr && facing != FACING_NONE) {
        // The cell left lies opposite the step: facing 6 gives (6 + 4) & 7 = 2, so the neighbour
        // on side 2 of the target is taken.
        FacingType const back = FacingType(((int(facing) & 7) + 4) & 7);
        from = Cell_Ptr(Adjacent_Cell(to->CellID, back));
    }
    // No facing means there is no step to measure. The call just fills in the deck level, four
    // above the ground, so a bridge cell on ground 2 gives level 6.
    if (facing == FACING_NONE) {
        if (level == -1 && to != nullptr && to->Is_Bridge_Here()) level = to->Level + 4;
        return MOVE_OK;
    }
    if (to == nullptr || from == nullptr) return MOVE_OK;
    bool const from_deck = (from->Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
    bool const to_deck = (to->Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
    bool const to_joins = to_deck && (to->Flags & CellClass::FLAG_BRIDGE_FOOTPRINT_1) != 0;
    // With no level asked for, an object leaving a bridge cell is taken to be on the deck, and
    // from there it may only go on to a cell that carries the footprint flag.
    if (level == -1 && from_deck) {
        level = from->Level + 4;
        if ((to->Flags & CellClass::FLAG_BRIDGE_FOOTPRINT_1) == 0) return MOVE_NO;
    }
    // Without a level asked for, the step is measured from the cell left.
    int const height = (from_deck || level == -1) ? from->Level : level;
    // Positive means a step down, negative a step up. Leaving a bridge cell, the ground under the
    // deck is measured and not the deck, so the deck itself shows up as a difference of 4 in the
    // cases below.
    int const d = height - to->Level;
    switch (std::abs(d)) {
    case 0:
        // Deck to deck over equal ground. When the next cell does not join the bridge, the level
        // must match the ground instead: ground 2 with level 2 passes under the deck, level 6 is
        // refused.
        if (from_deck && to_joins) return MOVE_OK;
        return (level == -1 || level == to->Level) ? MOVE_OK : MOVE_NO;
    case 1:
        // A single level is only climbed out of a sloped cell, and only descended into one; so
        // from 2 up to 3 the cell left must slope, and from 3 down to 2 the cell entered.
        if (d < 0) return from->SlopeIndex != 0 ? MOVE_OK : MOVE_NO;
        return to->SlopeIndex != 0 ? MOVE_OK : MOVE_NO;
    case 4:
        // Stepping off the end of a deck: ground 2 under the bridge, level 6, next cell at 6 gives
        // d = -4 and passes because the level equals the new ground.
        if (d < 0) return (from_deck && level == to->Level) ? MOVE_OK : MOVE_NO;
        // The reverse step, from a bank at 6 onto a bridge whose ground is 2, gives d = 4. The
        // caller learns through onto_bridge that the object is now on the deck.
        if (to_joins) {
            onto_bridge = true;
            return MOVE_OK;
        }
        return MOVE_NO;
    default:
        return MOVE_NO;
    }
}

// The sources are tried in order: the exit of the tube the object is in, then the cell the
// locomotor is heading for, then where it stands. A tube index past the end of the list falls
// through to the next source.
Coord FootClass::Destination_Coord(TechnoClass const*) const {
    if (TubeIndex >= 0) {
        TubeClass const* tube = TubeIndex < Tubes.Count() ? Tubes[TubeIndex] : nullptr;
        if (tube != nullptr) return Cell_Centre(tube->ExitCell);
    }
    if (Locomotor) {
        Coord const head = Locomotor->Head_To_Coord();
        if (head != COORD_NONE) return head;
    }
    return Center_Coord();
}

double FootClass::Threat_Avoidance_Value() const {
    return ThreatAvoidance;
}

bool FootClass::Is_Moving_Onto_Bridge(TechnoClass const* techno) const {
    if (TubeIndex >= 0) return false;
    return TechnoClass::Is_Moving_Onto_Bridge(techno);
}

Coord FootClass::Likely_Coord() const {
    return Target_Coord();
}

// Zones are compared from the cell the object is about to reach, not from where it stands. A type
// without a movement zone passes everywhere, while a coordinate that gives no cell fails.
bool FootClass::Is_In_Same_Zone(Coord const& coord) const {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr || type->MovementZone == MZONE_NONE) return true;
    Cell const cell = Cell_Of(coord);
    if (cell == CELL_NONE) return false;
    Cell const from = Cell_Of(Destination_Coord(nullptr));
    return Map.Is_Same_Cell_Zone(from, cell, type->MovementZone, Is_Moving_Onto_Bridge(nullptr),
                                 Map[cell].Is_Bridge_Here(), Is_Allowed_To_Leave_Map());
}

// Uses the other object's destination, so a moving one is judged by the cell it is heading for.
bool FootClass::Is_In_Same_Zone_As(ObjectClass const* object) const {
    if (object == nullptr) return false;
    Cell const cell = Cell_Of(object->Destination_Coord(this));
    return Is_In_Same_Zone(Cell_Centre(cell));
}

// The search starts where the first index steps of the stored Path end, so a path can be extended
// while its beginning is being walked. With index 0 it starts at the cell the object is heading
// for. The facings go into the caller's buffer.
PathStruct* FootClass::Find_Path(Cell const& destination, FacingType* buffer, int length, MoveType, int index,
                                 int avoidance) {
    if (buffer == nullptr) return nullptr;
    Cell const start = Follow_Path(Cell_Of(Destination_Coord(nullptr)), index, Path);
    return Search.Find_Path(start, destination, this, buffer, length, -1, MZONE_NONE,
                            ObstacleAvoidanceType(avoidance));
}

// Keeps the first index steps of Path and plans the rest to the destination. True means the finder
// returned a path, even an empty one. False after a failed search may also have taken the object
// out of its team and given it another mission, so callers must not count on its earlier orders.
bool FootClass::Basic_Path(Cell destination, int index, int avoidance) {
    if (index < 0 || index >= PATH_LENGTH) index = 0;
    if (index == 0) Path[0] = FACING_NONE;
    Coord const target = Cell_Centre(destination);
    // This early failure leaves the destination, mission and team as they were; only the stored
    // path is dropped.
    if (!Is_In_Same_Zone(target)) {
        Path[0] = FACING_NONE;
        return false;
    }
    TechnoTypeClass const* type = Techno_Type_Class();
    bool const train = type != nullptr && type->IsTrain;
    int const distance = Lepton_Distance(Center_Coord(), target);
    int const stray = Team != nullptr ? Team->Stray_Distance() : (Rule != nullptr ? Rule->CloseEnough : 0);
    MoveType const answer = Can_Enter_Cell(&Map[destination], FACING_NONE, -1, nullptr, true);
    if (type != nullptr && !train && (answer == MOVE_TEMP || answer == MOVE_NO)) {
        MZoneType const mzone = type->MovementZone;
        // A movement zone outside the table reads row 0, which keeps the lookup within
        // SimpleMZone.
        int const row = int(mzone) >= 0 && int(mzone) < MapClass::MZONE_COUNT ? int(mzone) : 0;
        bool const burrow = mzone == MZONE_SUBTERRANEAN && Map[destination].Can_Burrow_Here();
        Cell const own = Get_Cell();
        // The zone is taken from the object's own cell under the simplified movement zone, so a
        // substitute is looked for in the zone it already stands in.
        auto nearby = [&]() {
            int const zone = Map.Get_Cell_Zone(&own, SimpleMZone[row], OnBridge);
            return Map.Nearby_Location(destination, type->SpeedType, zone, SimpleMZone[row], OnBridge,
                                       Point2D{1, 1}, false, false, burrow, true, own, false, false);
        };
        // A goal blocked for the moment is only replaced while it is farther off than the stray
        // distance; closer in, the original goal is kept.
        if (answer == MOVE_TEMP && distance > stray) {
            Cell const substitute = nearby();
            if (substitute != CELL_NONE) {
                int const dx = substitute.X - destination.X, dy = substitute.Y - destination.Y;
                // Cells to leptons, 256 to a cell, to compare with distance: 3 across and 4 down
                // give 5 * 256 = 1280.
                int const apart = fastmath::Trunc32(fastmath::sqrt(double(dx * dx + dy * dy)) * 256.0);
                int const walk =
                    Search.Test_Cell_Walk(substitute, destination, this, Map[substitute].Is_Bridge_Here(),
                                          Map[destination].Is_Bridge_Here(), MZoneType(int(burrow) - 1));
                // The substitute must lie nearer to the goal than the object does, and the walk
                // from it to the goal may exceed the straight count of steps by at most 6. For 3
                // across and 4 down that allows 10. INT_MAX is rejected as no walk at all.
                if (apart < distance && walk != INT_MAX && walk <= std::max(std::abs(dx), std::abs(dy)) + 6) {
                    // The member and the local destination change together; otherwise the
                    // locomotor and the search below would aim at different cells.
                    Assign_Destination(&Map[substitute], true);
                    destination = substitute;
                }
            }
        } else if (answer == MOVE_NO && Map[destination].Cell_Building() != nullptr) {
            // For a goal refused because of a building no walk test is made; any substitute found
            // is taken. Refused cells without a building keep the original goal.
            Cell const substitute = nearby();
            if (substitute != CELL_NONE) {
                Assign_Destination(&Map[substitute], true);
                destination = substitute;
            }
        }
    }

    // The search runs between MARK_UP and the MARK_DOWN below. No return may be added between
    // them, or the object would stay unmarked.
    Mark(MARK_UP);
    if (index == 0) Path[0] = FACING_NONE;
    enum { BUFFER = 2000 };
    FacingType buffer[BUFFER];
    PathStruct* path = Find_Path(destination, buffer, BUFFER, MOVE_OK, index, avoidance);
    if (path != nullptr && path->Length > 0) {
        // Fixup_Path gets its own copy of the record, so a length changed there does not disturb
        // the counts read from path below.
        PathStruct copy = *path;
        Fixup_Path(&copy);
        // The buffer lives only for this call, and what does not fit in Path is lost. With index 4
        // the first four steps stay and at most PATH_LENGTH - 4 new ones follow.
        int const take = std::min(path->Length, PATH_LENGTH - index);
        for (int i = 0; i < take; ++i) Path[index + i] = buffer[i];
    }
    Mark(MARK_DOWN);
    PathDelay = 0;

    // The cars behind an engine line up behind its goal, against the way it arrives.
    // Without a new record the buffer holds no way of arrival, so the cars are left as they are.
    if (path != nullptr && Fetch_RTTI() == RTTI_UNIT && Path[0] != FACING_NONE) {
        UnitClass* const engine = dynamic_cast<UnitClass*>(this);
        // Only the head of a train lines up cars. The IsFollower test stops the Basic_Path call on
        // a flagged car from starting the same work again.
        if (engine != nullptr && engine->Follower != nullptr && !engine->IsFollower) {
            // Reads the last entry but one: a length of 12 reads entry 10, and lengths up to 2 are
            // held at entry 0.
            int const at = std::clamp(path->Length - 2, 0, BUFFER - 1);
            int const arrival = int(buffer[at]) & 7;
            FacingType const back = FacingType((arrival + 4) & 7);
            Cell cell = destination;
            // The chain may end in null or lead back to the engine; both end the loop.
            for (UnitClass* car = engine->Follower; car != nullptr && car != engine; car = car->Follower) {
                // The cell moves on before the test, so a car that is already on its way still
                // uses up its place in the line.
                cell = Adjacent_Cell(cell, back);
                bool const heading =
                    car->Destination != nullptr && Cell_Of(car->Destination->Center_Coord()) == cell;
                if (heading) continue;
                car->QueueMission(MISSION_MOVE, false);
                car->Assign_Destination(&Map[cell], true);
                car->Basic_Path(cell, 0, 0);
            }
        }
    }

    if (path != nullptr) {
        PathStartCell = Get_Cell();
        return true;
    }
    // The delay is set only after a failed search: a rule value of 0.5 gives 450.
    PathDelay = Rule != nullptr ? fastmath::Trunc32(Rule->PathDelay * 900.0) : 0;
    Stop_Driver();
    Cell const own = Get_Cell();
    // Failing next to the goal is close enough to keep team, mission and destination. The
    // exception is a bridge cell wanted by an object that is not on a bridge, which goes on to
    // give up.
    bool const near = std::abs(own.X - destination.X) <= 1 && std::abs(own.Y - destination.Y) <= 1;
    if (near && (OnBridge || !Map[destination].Is_Bridge_Here())) return false;
    if (Team != nullptr) {
        // The team lets go of a member whose locomotor must not react meanwhile.
        if (Locomotor) Locomotor->Lock();
        Team->Remove(this, -1, false);
        if (Locomotor) Locomotor->Unlock();
    }
    // From here the order is given up. A human player's object just guards; others guard an area
    // and, outside the normal game type, may be sent to a cell their house picks.
    Assign_Destination(nullptr, true);
    Assign_Target(nullptr);
    HouseClass* house = Owner_HouseClass();
    if (house != nullptr && house->Is_Human_Player()) {
        QueueMission(MISSION_GUARD, false);
    } else {
        QueueMission(MISSION_GUARD_AREA, false);
        if (house != nullptr && Session.Type != GAME_NORMAL) {
            Cell const cell = house->Where_To_Go(this);
            if (cell != CELL_NONE && Map.Is_Valid(cell)) Assign_Destination(&Map[cell], true);
        }
    }
    return false;
}

// Queuing the object itself is the sign to repeat the list and adds no entry. On an empty queue
// there is nothing to repeat, so it is stored like any other destination.
void FootClass::Queue_Navigation_List(AbstractClass* destination) {
    if (destination == nullptr) return;
    if (destination == this && NavigationQueue.Count() > 0) {
        NavigationQueueLoops = true;
    } else {
        if (NavigationQueue.Count() == 0) NavigationQueueLoops = false;
        NavigationQueue.Add(destination);
        Note_Listed(this, destination);
    }
    // A guard with nowhere to go picks the queue up at once; one still leaving its factory waits.
    if (Destination == nullptr && Mission == MISSION_GUARD) {
        TechnoClass const* const contact = Radio_Link();
        bool leaving = false;
        if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass const* const building = static_cast<BuildingClass const*>(contact);
            leaving = building->Class != nullptr && building->Class->WeaponsFactory;
        }
        if (!leaving) Enter_Idle_Mode(false, true);
    }
}

// Takes the next entry only once the current destination is gone. With A, B, C queued, A becomes
// the destination and B, C remain; when looping, A goes to the back and the queue reads B, C, A.
void FootClass::Handle_Navigation_List() {
    if (Destination != nullptr || NavigationQueue.Count() == 0 || NavigationQueue[0] == nullptr) return;
    AbstractClass* const next = NavigationQueue[0];
    Assign_Destination(next, true);
    NavigationQueue.Delete_Index(0);
    if (NavigationQueueLoops) {
        NavigationQueue.Add(next);
        Note_Listed(this, next);
    }
}

// The loop flag stays set here, but the next entry queued into the empty list resets it.
void FootClass::Clear_Navigation_List() {
    NavigationQueue.Clear();
}

// Looks for an enterable cell around to, on the side facing from, in rings of radius start up to
// but not including stop. The nearest ring with such a cell wins; CELL_NONE means that none had
// one.
Cell FootClass::Safety_Point(Cell const& from, Cell const& to, int start, int stop) const {
    double const angle = fastmath::atan2(double(from.Y - to.Y), double(to.X - from.X));
    // Turns the angle into a 16-bit direction with north at 0, running clockwise; the negated Y
    // difference above is there because Y grows southwards. With to due east of from, the angle 0
    // gives 16383.
    int const direction = fastmath::Trunc32((angle - 1.5707963267948966) * -10430.06) & 0xFFFF;
    // Rounds to the nearest of eight facings: 16383 >> 12 is 3, and (3 + 1) >> 1 is 2, east. Back
    // is then 6, west.
    int const facing = (((direction >> 12) + 1) >> 1) & 7;
    int const back = (facing + 4) & 7;
    for (int r = start; r < stop; ++r) {
        int const first = (back + 7) & 7;
        Cell at = to;
        for (int i = 0; i < r; ++i) at = Adjacent_Cell(at, FacingType(first));
        struct Leg {
            int Facing;
            int Steps;
        } legs[2];
        int leg_count;
        // An even first facing starts the walk in the middle of a side, so it turns a corner after
        // r steps. An odd one starts at a corner and follows a single side of 2 * r steps. With
        // back 6, first is 5 and the walk runs north along the western side.
        if ((first & 1) == 0) {
            legs[0] = {(back + 1) & 7, r};
            legs[1] = {(back + 3) & 7, r};
            leg_count = 2;
        } else {
            legs[0] = {(back + 2) & 7, 2 * r};
            leg_count = 1;
        }
        for (int l = 0; l < leg_count; ++l) {
            for (int s = 0; s < legs[l].Steps; ++s) {
                at = Adjacent_Cell(at, FacingType(legs[l].Facing));
                CellClass const* cell = Cell_Ptr(at);
                if (cell != nullptr &&
                    Can_Enter_Cell(cell, FacingType(legs[l].Facing), -1, nullptr, true) == MOVE_OK)
                    return at;
            }
        }
    }
    return CELL_NONE;
}

// True only if the locomotor reports motion after the order, so an order it does not act on counts
// as a failure.
bool FootClass::Start_Driver(Coord& coord) {
    if (!Locomotor) return false;
    Locomotor->Move_To(coord);
    return Locomotor->Is_Moving();
}

void FootClass::Stop_Driver() {
    if (Locomotor) Locomotor->Stop_Moving();
}

// Held to 0 through 1, as Current_Speed multiplies by it: 1.5 is stored as 1 and -0.2 as 0.
void FootClass::Set_Speed(double fraction) {
    Speed = fraction >= 1.0 ? 1.0 : fraction <= 0.0 ? 0.0 : fraction;
}

// Only forgets the goals. Unlike Assign_Destination with null, it does not tell the locomotor to
// stop.
void FootClass::AbortMotion() {
    FollowTarget = nullptr;
    Destination = nullptr;
}

// Sets the goal and passes it to the locomotor, or with null stops it. The flag is not read.
// Whatever the object was following is dropped first, even when the new destination is then
// refused.
void FootClass::Assign_Destination(AbstractClass* destination, bool) {
    FollowTarget = nullptr;
#if TV2_EDITION_QM
    // An object held in one of these ways refuses a new goal, but null still gets through so that
    // it can be stopped.
    if (destination != nullptr && (LocomotorImbued || IsInOpenTopped || BunkerLink != nullptr)) return;
    if (destination != nullptr && LocomotorTarget != nullptr) ReleaseLocomotor(true);
#endif
    Destination = destination;
    if (destination != nullptr) {
        if (FireParticleSystem != nullptr) {
            delete FireParticleSystem;
            FireParticleSystem = nullptr;
        }
        // For a hovering locomotor PathDelay is 1 only while the Move_To below runs, since the end
        // of this method sets it to 0.
        if (Locomotor && PathDelay == 0) {
            CLSID clsid{};
            IPersistStream* persist = nullptr;
            if (SUCCEEDED(
                    Locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
                persist != nullptr) {
                if (SUCCEEDED(persist->GetClassID(&clsid)) && clsid == LocomotionClass::CLSIDs::Hover)
                    PathDelay = 1;
                // QueryInterface handed over a reference, which has to be given back whether or
                // not GetClassID succeeded.
                persist->Release();
            }
        }
        // The flag works once: it holds back a single Move_To while the destination is still
        // recorded.
        if (SkipLocomotorMove) {
            SkipLocomotorMove = false;
        } else if (Locomotor) {
            Locomotor->Move_To(destination->Destination_Coord(this));
        }
    } else {
#if TV2_EDITION_QM
        // Stopped while held by another's locomotor: the holder lets go once this frame ends.
        if (LocomotorImbued && LocomotorSource != nullptr) {
            LocomotorSource->LocomotorTarget = nullptr;
            LocomotorSource = nullptr;
            LocomotorReleasePending = true;
        }
#endif
        // An aircraft with a target that is attacking, or has an attack queued, is not stopped
        // when it loses its destination.
        bool const keeps_attacking = Fetch_RTTI() == RTTI_AIRCRAFT && Target != nullptr &&
                                     (Mission == MISSION_ATTACK || MissionQueue == MISSION_ATTACK);
        if (!keeps_attacking) {
            if (Locomotor) Locomotor->Stop_Moving();
            Destination = nullptr;
        }
    }
    BlockageWait = false;
    BlockageTimer = Rule != nullptr ? Rule->BlockagePathDelay : 0;
    PathDelay = 0;
}

// Stop_Driver is needed besides the null destination, because an attacking aircraft keeps its
// locomotor running through Assign_Destination.
void FootClass::Stun() {
    Assign_Destination(nullptr, true);
    Path[0] = FACING_NONE;
    Stop_Driver();
    TechnoClass::Stun();
}

// Only a hunting object gives up. The target goes first, as an aircraft that still has one and an
// attack queued would not be stopped by the null destination.
void FootClass::On_Movement_Blocked() {
    if (Mission != MISSION_HUNT) return;
    Assign_Target(nullptr);
    Assign_Destination(nullptr, true);
}

// Not a pure query: it calls Enter_Idle_Mode through a const_cast and returns that answer.
// Resuming is turned off only while the object is entering a building that repairs units.
bool FootClass::Is_Docked_For_Repair() const {
    if (Destination != nullptr || Target != nullptr) return false;
    TechnoClass const* contact = Radio_Link(0);
    bool resume = true;
    if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING && Mission == MISSION_ENTER) {
        auto const* type = static_cast<BuildingTypeClass const*>(contact->Techno_Type_Class());
        if (type != nullptr && type->UnitRepair) resume = false;
    }
    return const_cast<FootClass*>(this)->Enter_Idle_Mode(false, resume);
}

// Unarmed, TechLevel -1 and deploying types count as slow whatever their speed; for the rest 13 is
// slow and 14 is not.
bool FootClass::Is_Considered_Slow() const {
    TechnoTypeClass const* type = Techno_Type_Class();
    WeaponDataStruct const* weapon = Get_Class_Weapon_Data(0);
    if (weapon == nullptr || weapon->WeaponType == nullptr) return true;
    if (type == nullptr || type->TechLevel == -1 || type->DeploysInto != nullptr) return true;
    return type->Speed < 14;
}

namespace foot_path {

// A locomotor of the class that can carry another, or null (said once per failing code).
bool Make_Carrier(CLSID const& clsid, _com_ptr_t<ILocomotion>& made, IPiggyback*& piggy) {
    // On success the caller owns two references, the one in made and the raw one in piggy, which
    // it must release itself. On failure made is left empty.
    HRESULT const result = made.CreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ILocomotion);
    if (FAILED(result) || !made) {
        if (result != E_NOINTERFACE)
            std::fprintf(stderr, "engine: a carrying locomotor failed (%08x)\n", unsigned(result));
        made.Release();
        return false;
    }
    piggy = nullptr;
    if (FAILED(made->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr) {
        made.Release();
        return false;
    }
    return true;
}

// The object's reference passes from its old locomotor (which the carrier holds on its own) to
// the carrier.
void Take_Carrier(_com_ptr_t<ILocomotion>& locomotor, _com_ptr_t<ILocomotion>& carrier) {
    // Attach takes over a reference without adding one, so AddRef supplies it before carrier gives
    // up its own. The old locomotor must already be held by the carrier, as Attach lets go of the
    // object's reference to it.
    ILocomotion* made = carrier.Get();
    made->AddRef();
    locomotor.Attach(made);
    carrier.Release();
}

} // namespace foot_path

void FootClass::Link_DropPod() {
    _com_ptr_t<ILocomotion> pod;
    IPiggyback* piggy = nullptr;
    if (!Make_Carrier(LocomotionClass::CLSIDs::Droppod, pod, piggy)) return;
    // The carrier takes its own reference to the old locomotor; the object's passes to the pod.
    ILocomotion* old = Locomotor.Get();
    pod->Link_To_Object(this);
    if (old != nullptr) piggy->Begin_Piggyback(old);
    piggy->Release();
    Take_Carrier(Locomotor, pod);
}

#if TV2_EDITION_QM
// The old cell's slot is emptied only on a move to a different cell, and only if it still names
// this object, so another jumpjet that took the slot keeps it. Passing CELL_NONE leaves the slot
// alone.
void FootClass::Jumpjet_OccupyCell(Cell const& cell) {
    // The cell that fills its slot first and then tells the object may be the one it already holds.
    if (JumpjetCell != CELL_NONE && cell != CELL_NONE && cell != JumpjetCell) {
        CellClass* old = Cell_Ptr(JumpjetCell);
        if (old != nullptr && old->Jumpjet == this) old->Jumpjet = nullptr;
    }
    JumpjetCell = cell;
}

// Refusals come before any change, so false leaves the object as it was. On success the old
// locomotor rides inside the teleport one until that is done with it.
bool FootClass::ChronoWarpTo(Coord coord) {
    if (In_Air() || IsIronCurtained() || BeingChronoWarped || IsBeingWarpedOut() || IsWarpingIn())
        return false;
    _com_ptr_t<ILocomotion> teleport;
    IPiggyback* piggy = nullptr;
    if (!Make_Carrier(LocomotionClass::CLSIDs::Teleport, teleport, piggy)) return false;
    Cell const cell = Cell_Of(coord);
    if (Map[cell].Is_Bridge_Here()) coord.Z += BRIDGE_LEPTON_HEIGHT;
    // A unit's occupation is cleared through the old locomotor, so this has to happen before the
    // carrier replaces it.
    if (Fetch_RTTI() == RTTI_UNIT && Locomotor) {
        Locomotor->Mark_All_Occupation_Bits(0);
        Locomotor->Force_Track(-1, coord);
        Clear_Occupy_Bit(coord);
        OccupiesCells = true;
    }
    // Set and dropped at once, this pair reaches the old locomotor, which is thus stopped before
    // it is put away. The same call at the end comes after the exchange and so gives the teleport
    // locomotor its goal.
    Assign_Destination(&Map[cell], true);
    Assign_Destination(nullptr, true);
    teleport->Link_To_Object(this);
    ILocomotion* old = Locomotor.Get();
    if (old != nullptr) piggy->Begin_Piggyback(old);
    piggy->Release();
    Take_Carrier(Locomotor, teleport);
    BeingChronoWarped = true;
    ChronoDestination = coord;
    Assign_Destination(&Map[cell], true);
    return true;
}
#endif

// The result is cut to a whole number after each stage, so the order matters. A maximum of 7 with
// a veteran factor of 1.5 gives 10, at half speed 5, and 2 for a unit carrying a flag.
int FootClass::Current_Speed() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    HouseClass const* const house = Owner_HouseClass();
    double const factor = house != nullptr ? double(house->Speed_Multiplier(type)) : 1.0;
    int speed = fastmath::Trunc32(double(Get_Max_Speed()) * factor * SpeedMultiplier);
    if (Has_Ability(ABILITY_FASTER) && Rule != nullptr) speed = fastmath::Trunc32(speed * Rule->VeteranSpeed);
    speed = fastmath::Trunc32(speed * Speed);
    if (Fetch_RTTI() == RTTI_UNIT) {
        UnitClass const* const unit = dynamic_cast<UnitClass const*>(this);
        if (unit != nullptr && unit->FlagHouse != -1) speed /= 2;
    }
    return speed;
}

#if TV2_EDITION_QM
namespace foot_path {

// Puts the objects taken out of a cell back where they stood; one that no longer fits is deleted.
void Put_Back(DynamicVectorClass<TechnoClass*>& taken) {
    // Relies on Location still holding the place each object had before Limbo. The facing is not
    // kept; they return with direction 0.
    for (int i = 0; i < taken.Count(); ++i) {
        TechnoClass* const techno = taken[i];
        if (!techno->Unlimbo(techno->Location, DirType{0, 0})) techno->Delete_Me();
    }
}

} // namespace foot_path

// Clears the cell, places this object there and finds new places nearby for those it displaced.
// After false the caller must not go on using the object unless it knows the cell could not be
// cleared, since a failed Unlimbo ends in Delete_Me.
bool FootClass::ForceCreate(Coord& coord, unsigned facing) {
    Cell const cell = Cell_Of(coord);
    CellClass* const where = Cell_Ptr(cell);
    if (where == nullptr) return false;
    DynamicVectorClass<TechnoClass*> taken;
    // The first occupier is read afresh each time because Limbo changes the list. A building or an
    // object that is no techno ends the clearing.
    for (ObjectClass* first = where->OccupierPtr; first != nullptr; first = where->OccupierPtr) {
        if (!first->Is_Techno_Kind() || first->Fetch_RTTI() == RTTI_BUILDING) break;
        TechnoClass* const techno = static_cast<TechnoClass*>(first);
        techno->Limbo();
        if (techno->IsInLimbo) taken.Add(techno);
        // One that will not leave the cell stays its first occupier and ends the clearing.
        if (where->OccupierPtr == first) break;
    }
    if (where->OccupierPtr != nullptr) {
        Put_Back(taken);
        return false;
    }
    // The low 16 bits become the first direction value and the high 16 the second: 0x00024000
    // gives 0x4000 and 2.
    DirType const dir{static_cast<unsigned short>(facing & 0xFFFF),
                      static_cast<unsigned short>(facing >> 16)};
    if (!Unlimbo(coord, dir)) {
        // This object gives up the cell before the others are put back into it.
        Delete_Me();
        Put_Back(taken);
        return false;
    }
    // The displaced objects are placed last taken first, each near its own old position; one that
    // finds no cell or does not fit is deleted.
    for (int i = taken.Count() - 1; i >= 0; --i) {
        TechnoClass* const techno = taken[i];
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        Cell const own = Cell_Of(techno->Location);
        Cell const near =
            Map.Nearby_Location(own, type != nullptr ? type->SpeedType : SPEED_FOOT, -1, MZONE_NORMAL, false,
                                Point2D{1, 1}, false, false, false, false, CELL_NONE, false, false);
        if (near == CELL_NONE || !techno->Unlimbo(Cell_Centre(near), DirType{0, 0})) techno->Delete_Me();
    }
    return true;
}
#endif
