// A vehicle on the radio and as a transport: its answers to linked objects, who may board, the
// side it loads and unloads on, and its door.
#include <cstdlib>

#include "buildings/building.h"
#include "combat/capturemanager.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_radio_steps {

// The radio messages a vehicle answers, by their numbers.
int const MSG_NONE = 0;
// Serves both as this vehicle's consent and as the reply Receive_Message looks for from the sender
// when it transmits in turn.
int const MSG_ROGER = 1;
int const MSG_HELLO = 2;
int const MSG_RELEASE = 3;
int const MSG_COME_ABOARD = 5;
int const MSG_STAND_BY = 7;
int const MSG_NO = 10;
int const MSG_DOCK_REQUEST = 14;
int const MSG_MAY_I_ENTER = 15;
int const MSG_GO_TO = 18;
int const MSG_NEED_TO_MOVE = 19;
int const MSG_IN_PLACE = 21;
int const MSG_BACK_IN = 22;
int const MSG_SCRAM = 23;
int const MSG_LOCK = 24;
int const MSG_WANT_RIDE = 36;

// The score of a side a passenger may use, and the dearer one it may not.
int const SIDE_OPEN = 128;
// A shut side starts at -128 and only loses points from there, so it can never reach the 1 that
// Desired_Load_Dir demands.
int const SIDE_SHUT = -128;
// The side straight behind the door is the last choice.
int const BEHIND_PENALTY = 100;

// The hold has no room for the sender, or the sender is too big for the vehicle.
bool Refuses_Size(UnitClass const& unit, ObjectClass const* sender) {
    // A missing type or sender counts as a refusal, so callers need no null check of their own.
    if (unit.Class == nullptr || sender == nullptr) return true;
    TechnoTypeClass const* type =
        sender->Is_Techno_Kind() ? static_cast<TechnoClass const*>(sender)->Techno_Type_Class() : nullptr;
    // A sender that is no techno, or has no type, weighs 0 and is refused only when the hold is
    // already over its limit.
    double const size = type != nullptr ? type->Size : 0.0;
    // An exact fit is accepted: with Passengers 5 and 4 already loaded, size 1 gives 5 and boards,
    // size 2 gives 6 and does not. SizeLimit caps the single passenger, whatever room is left.
    return unit.Cargo.GetTotalSize() + size > unit.Class->Passengers || size > unit.Class->SizeLimit;
}

} // namespace unit_radio_steps

// The return value is the reply to the sender. Some cases hand the message to FootClass first and
// then give their own reply, others return what FootClass answers, and a few never pass it on.
int UnitClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    using namespace unit_radio_steps;
    // Messages can be sent back only to a techno, so sender is null for other objects, while
    // FootClass still receives the original from.
    RadioClass* const sender =
        from != nullptr && from->Is_Techno_Kind() ? static_cast<TechnoClass*>(from) : nullptr;
    switch (message) {
    case MSG_RELEASE:
        // A returning vehicle would otherwise keep its return mission after the link that it was
        // released from; other missions are left alone.
        if (Mission == MISSION_RETURN) QueueMission(MISSION_GUARD, false);
        FootClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_STAND_BY:
        // FootClass handles the message before the orders are wiped: destination, target and
        // queued waypoints all go, so nothing pulls the vehicle away while it sleeps.
        FootClass::Receive_Message(from, message, parameter);
        Assign_Destination(nullptr, true);
        Assign_Target(nullptr);
        QueueMission(MISSION_SLEEP, false);
        NavigationQueue.Clear();
        // An untethered vehicle opens contact first and asks for the lock second; a tethered one
        // sends neither.
        if (!IsTethered && sender != nullptr) {
            Transmit_Message(RadioMessageType(MSG_HELLO), sender);
            Transmit_Message(RadioMessageType(MSG_LOCK), sender);
        }
        return MSG_ROGER;

    case MSG_DOCK_REQUEST: {
        // A vehicle under a move order turns the request down while it is rolling or still has
        // somewhere to go.
        if (Mission == MISSION_MOVE && ((Locomotor && Locomotor->Is_Moving()) || Destination != nullptr))
            return MSG_NO;
        // The object on link 0 has already been accepted, so it skips the size test. A newcomer is
        // greeted only if the vehicle has no link at all.
        if (from != Radio_Link(0)) {
            if (Refuses_Size(*this, from)) return MSG_NO;
            if (!HasAnyLink() && sender != nullptr) Transmit_Message(RadioMessageType(MSG_HELLO), sender);
        }
        CellClass const* cell = Get_Cell_Ptr();
        bool apart = false;
        if (from != nullptr && from->Is_Techno_Kind()) {
            TechnoTypeClass const* stype = static_cast<TechnoClass const*>(from)->Techno_Type_Class();
            if (stype != nullptr) {
                Cell const mine = Get_Cell();
                Cell const theirs = from->Get_Cell();
                // Both cells are looked up with the sender's movement zone, not the vehicle's,
                // because it is the sender who must be able to walk across.
                apart = Map.Get_Cell_Zone(&mine, stype->MovementZone, false) !=
                        Map.Get_Cell_Zone(&theirs, stype->MovementZone, false);
            }
        }
        if (Destination == nullptr && from != nullptr &&
            (apart || (cell != nullptr && cell->Land == LAND_WATER))) {
            // The passenger cannot reach the vehicle here, so an idle vehicle drives to the
            // passenger and answers with the request itself instead of ROGER.
            Assign_Destination(from, true);
            return MSG_DOCK_REQUEST;
        }
        // Without a hold, or with a full one, the vehicle has nothing to add and FootClass decides
        // the reply.
        if (Class == nullptr || Class->Passengers < 1 || Cargo.GetTotalSize() >= Class->Passengers)
            return FootClass::Receive_Message(from, message, parameter);
        FootClass::Receive_Message(from, message, parameter);
        // While the vehicle moves, turns or is tethered it only acknowledges; the sender is not
        // called over yet.
        if ((Locomotor && Locomotor->Is_Moving()) || PrimaryFacing.Is_Rotating() || IsTethered)
            return MSG_ROGER;
        // A ROGER to MSG_NEED_TO_MOVE leads to MSG_GO_TO with this vehicle's ID as the goal. If
        // the sender does not accept that, the link is released.
        if (sender != nullptr && Transmit_Message(RadioMessageType(MSG_NEED_TO_MOVE), sender) == MSG_ROGER) {
            long self = long(Fetch_ID());
            if (Transmit_Message(RadioMessageType(MSG_GO_TO), self, sender) != MSG_ROGER)
                Transmit_Message(RadioMessageType(MSG_RELEASE), sender);
        }
        return MSG_ROGER;
    }

    case MSG_MAY_I_ENTER: {
        // MSG_NONE means that this vehicle is no transport for the sender at all; MSG_NO, further
        // down, means only that the size does not fit.
        if (from == nullptr || Class == nullptr || Class->Passengers <= 0 || House == nullptr ||
            !House->Is_Ally(from) || IsBeingWarpedOut())
            return MSG_NONE;
#if TV2_EDITION_QM
        CellClass const* cell = Get_Cell_Ptr();
        if (cell != nullptr && cell->Cell_Building() != nullptr) return MSG_NONE;
#endif
        // Three kinds of techno are turned away whatever their size: one under mind control, a
        // foot unit that is infested, and one that controls at least one other unit.
        if (from->Is_Techno_Kind()) {
            TechnoClass const* techno = static_cast<TechnoClass const*>(from);
            if (techno->MindControlledBy != nullptr) return MSG_NONE;
            if (techno->Is_Foot_Kind() && static_cast<FootClass const*>(techno)->InfestedBy != nullptr)
                return MSG_NONE;
            if (techno->CaptureManager != nullptr && techno->CaptureManager->GetControlledCount() >= 1)
                return MSG_NONE;
        }
        return Refuses_Size(*this, from) ? MSG_NO : MSG_ROGER;
    }

    case MSG_IN_PLACE:
        // The door shuts only when the load equals Passengers exactly, so a hold of 5 carrying 4
        // stays open for more. The reply is the same either way.
        if (Class != nullptr && Cargo.GetTotalSize() == Class->Passengers) APC_Close_Door();
        return MSG_COME_ABOARD;

    case MSG_BACK_IN: {
        FootClass::Receive_Message(from, message, parameter);
        // 0x4000 is a quarter of the 16-bit circle, which is east.
        DirType const east{0x4000, 0};
        if (!PrimaryFacing.Is_Rotating() && PrimaryFacing.Current() != east) {
            PrimaryFacing.Set_Desired(east);
        } else if (!(Locomotor && Locomotor->Is_Moving())) {
            TechnoClass* contact = Radio_Link(0);
            // Only a building on link 0 is told that the vehicle is in place, and only while it is
            // tethered and on its enter mission.
            if (IsTethered && contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING &&
                Mission == MISSION_ENTER)
                Transmit_Message(RadioMessageType(MSG_IN_PLACE), contact);
        }
        return MSG_ROGER;
    }

    case MSG_SCRAM:
        // A harvester caught dumping stops, moves off and goes back to harvesting. The queued
        // mission starts at once if the vehicle is ready, and FootClass gets the message in every
        // case.
        if (Class != nullptr && (Class->Harvester || Class->Weeder) && IsDumping) {
            IsDumping = false;
            Scatter(COORD_NONE, true, false);
            QueueMission(MISSION_HARVEST, false);
            if (Ready_To_Next_Mission()) Commence();
        }
        return FootClass::Receive_Message(from, message, parameter);

    case MSG_WANT_RIDE: {
        if (IsBeingWarpedOut()) return MSG_NONE;
        Coord const heading = Destination_Coord(nullptr);
        // A cell is 256 leptons wide, so the shift turns a coordinate into a cell number: X 2700
        // gives 10.
        Cell const at(short(heading.X >> 8), short(heading.Y >> 8));
        // Judged by the cell the vehicle is heading for: a bridge there refuses the ride unless
        // the vehicle is really moving onto it.
        if (Map.Is_Valid(at) && Map[at].Is_Bridge_Here() && !Is_Moving_Onto_Bridge(nullptr)) return MSG_NO;
        if (Mission == MISSION_UNLOAD || IsTethered) return MSG_NO;
        return TubeIndex == -1 ? MSG_ROGER : MSG_NO;
    }

    default:
        return FootClass::Receive_Message(from, message, parameter);
    }
}

// The answer carries the compass facing 0..7 of the chosen side, not a 16-bit direction.
DirType UnitClass::Desired_Load_Dir(ObjectClass* object, Cell& cell_out) const {
    using namespace unit_radio_steps;
    if (Class != nullptr && Class->IsTrain) {
        cell_out = CELL_NONE;
        // Rounds the 16-bit direction to the nearest of eight: 0x4000 gives 4, then 5 >> 1 = 2,
        // east. The mask brings 0xF000, which rounds up to 8, back to 0. A train names no cell, so
        // CELL_NONE alone does not mean failure.
        int const facing = (((PrimaryFacing.Current().Raw >> 12) + 1) >> 1) & 7;
        return DirType{static_cast<unsigned short>(facing), 0};
    }
    DirType preferred;
    if (object != nullptr) {
        preferred = GetTargetDirection(object);
    } else {
        // With nobody given, as in unloading, the side opposite the vehicle's heading is
        // preferred.
        preferred = DirType{static_cast<unsigned short>(PrimaryFacing.Current().Raw + 0x7FFF), 0};
    }
    Cell const here = Get_Cell();
    // The preferred direction's top eight bits as a signed angle; the sides' are i x 32.
    int const aim = static_cast<signed char>(preferred.Raw >> 8);
    int best = -1;
    int best_facing = 4;
    Cell best_cell = CELL_NONE;
    for (int i = 0; i < FACING_COUNT; i++) {
        Cell const side = Adjacent_Cell(here, FacingType(i));
        int score = SIDE_SHUT;
        if (Map.Is_Valid(side)) {
            CellClass const& at = Map[side];
            if (object != nullptr) {
                // An object already standing on the side may use it without an entry test; one
                // that is not a foot unit has no other way to qualify.
                bool open = object->Get_Cell() == side;
                if (!open && object->Is_Foot_Kind())
                    open = static_cast<FootClass const*>(object)->Can_Enter_Cell(&at) == MOVE_OK;
                score = open ? SIDE_OPEN : SIDE_SHUT;
            } else {
                bool blocked = Ground[at.Land].Cost[0] == 0.0;
                // Any of the top three bits blocks the cell, but the low five block it only when
                // all are set: 0x0F still leaves a place, 0x1F does not.
                blocked |= (at.OccupationFlags & 0xE0) != 0 || (at.OccupationFlags & 0x1F) == 0x1F;
                TechnoClass const* techno = at.Cell_Techno(Point2D{0, 0});
                // An ally on the cell does not block it; without a House every techno does.
                if (techno != nullptr && (House == nullptr || !House->Is_Ally(techno))) blocked = true;
                score = blocked ? SIDE_SHUT : SIDE_OPEN;
            }
        }
        int const side_angle = static_cast<signed char>(i * 32);
        // Each step off the aim costs points: with aim 0, an open east side (i = 2, angle 64)
        // scores 128 - 64 = 64.
        score -= std::abs(side_angle - aim);
        if (i == 4) score -= BEHIND_PENALTY;
        // The first side is taken whatever its score, and a later one must be strictly better, so
        // ties keep the lower facing.
        if (score > best || best == -1) {
            best = score;
            best_facing = i;
            best_cell = side;
        }
    }
    if (best < 1) {
        // No side scored at least 1. The facing 4 is only a filler, so the caller must look at the
        // cell.
        cell_out = CELL_NONE;
        return DirType{4, 0};
    }
    cell_out = best_cell;
    return DirType{static_cast<unsigned short>(best_facing), 0};
}

void UnitClass::APC_Open_Door() {
    // The door does not open while the vehicle moves or turns; closing has no such condition.
    if ((Locomotor && Locomotor->Is_Moving()) || PrimaryFacing.Is_Rotating()) return;
    UnloadTimer.Count_Up(Class != nullptr ? Class->DeployTime : 0.0);
}

void UnitClass::APC_Close_Door() {
    // Runs the same timer the other way over the same DeployTime, which is 0 without a type.
    UnloadTimer.Count_Down(Class != nullptr ? Class->DeployTime : 0.0);
}

bool UnitClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
#if TV2_EDITION_QM
    // A berserk crew hears no orders.
    if (IsBerserk) return false;
#endif
    if (object != nullptr) {
        // The action is worked out again for this vehicle, since the one passed in may not suit
        // it. Only when the two differ is entering turned into a move, and sabotage or capture
        // into an attack.
        ActionType const own = What_Action(object, ignore_keys);
        if (own != action) {
            action = own;
            if (action == ACTION_ENTER) action = ACTION_MOVE;
            if (action == ACTION_SABOTAGE || action == ACTION_CAPTURE) action = ACTION_ATTACK;
        }
    }
    if (action == ACTION_GREPAIR || action == ACTION_HEAL) action = ACTION_ATTACK;
    // Comes after the mapping to attack, so a repair or heal clicked on the vehicle itself is
    // dropped too.
    if ((action == ACTION_NOMOVE || action == ACTION_ATTACK) && object == this) return false;
    return FootClass::Active_Click_With(action, object, ignore_keys);
}

bool UnitClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                  bool ignore_keys) {
#if TV2_EDITION_QM
    if (IsBerserk) return false;
    // A deployed vehicle ignores a click on a cell it could not move to.
    if (IsDeployed && What_Action(cell, false, ignore_keys) == ACTION_NOMOVE) return false;
#endif
    return FootClass::Active_Click_With(action, cell, clicked, ignore_keys);
}
