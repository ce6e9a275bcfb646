// What an aircraft answers on the radio: passengers asking to board and boarding, docks sending it
// on or away, the rearming pad's questions about its rounds, and silence on a one-way errand.
#include "buildings/building.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/target.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/atracker.h"

namespace aircraft_radio_steps {

// Some of these travel both ways: the aircraft answers CAN_ENTER, GO_TO and NEED_TO_MOVE, and also
// sends them itself while it docks a passenger or enters a building.
enum : int {
    MESSAGE_FINISHED = 8,
    MESSAGE_DOCK = 14,
    MESSAGE_CAN_ENTER = 15,
    MESSAGE_GO_TO = 18,
    MESSAGE_NEED_TO_MOVE = 19,
    MESSAGE_PASSENGER_IN = 21,
    MESSAGE_LEAVE = 23,
    MESSAGE_SERVICE = 29,
    MESSAGE_RELOAD_ONE = 31,
    MESSAGE_FULL_AMMO = 33,
};
constexpr int ANSWER_ABOARD = 5;

// Null covers both no sender and a sender that is not a techno, so the cases below need to test
// just one pointer.
TechnoClass* Techno_Of(ObjectClass* object) {
    return object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass*>(object) : nullptr;
}

// A parameter names a thing by its unique number and a cell by a negative number, as every other
// sender on the radio names them; a number that names nothing is null.
AbstractClass* Named_By(long parameter) {
    TargetClass target;
    if (parameter < 0) {
        // Cells are stored as -(value + 1), because plain 0 already means nothing: -1 is cell
        // value 0 and -6 is cell value 5.
        target.Value = int(-(parameter + 1));
        target.Kind = RTTI_CELL;
        return target.As_Abstract();
    }
    target.Value = int(parameter);
    target.Kind = parameter != 0 ? RTTI_ABSTRACT : RTTI_NONE;
    return target.As_Abstract();
}

} // namespace aircraft_radio_steps

// A case either returns its own answer or breaks to the FootClass handling at the end. Cases that
// have already called FootClass must return, or the base would handle the same message twice.
int AircraftClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    using namespace aircraft_radio_steps;
#if TV2_EDITION_QM
    if (Aircraft_One_Way_Errand(Mission) && Airstrike == nullptr) return RADIO_NONE;
#else
    if (Aircraft_One_Way_Errand(Mission)) return RADIO_NONE;
#endif
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr) return FootClass::Receive_Message(from, message, parameter);
    TechnoClass* const sender = Techno_Of(from);

    switch (message) {
    case MESSAGE_FINISHED:
        // A tethered carryall on the move refuses the finish when it comes from the object it
        // carries or the one it is heading for. Any other sender gets the base answer.
        if (type->Carryall && Mission == MISSION_MOVE && IsTethered && from != nullptr &&
            (static_cast<ObjectClass*>(Cargo.Attached_Object()) == from ||
             Destination == static_cast<AbstractClass*>(from)))
            return RADIO_REFUSED;
        break;

    case MESSAGE_DOCK:
        if (type->Passengers > 0 && type->Passengers > Cargo.How_Many()) {
            FootClass::Receive_Message(from, message, parameter);
            // Only an aircraft standing still calls the passenger over: it asks the sender to
            // move, then sends its own ID as the place to go. If that second request is not
            // accepted, the contact is signed off. The sender of the dock message gets a roger in
            // any case.
            if (!(Locomotor && Locomotor->Is_Moving()) && sender != nullptr) {
                UnloadTimer.Count_Up(type->DeployTime);
                if (Transmit_Message(RadioMessageType(MESSAGE_NEED_TO_MOVE), sender) == RADIO_ROGER) {
                    long self = long(Fetch_ID());
                    if (Transmit_Message(RadioMessageType(MESSAGE_GO_TO), self, sender) == RADIO_ROGER) {
                        if (TechnoClass* const first = Radio_Link(0)) first->Unselect();
                    } else {
                        Transmit_Message(RADIO_SIGN_OFF, sender);
                    }
                }
            }
            return RADIO_ROGER;
        }
        break;

    // No seats or no alliance gives no answer at all, while a refusal means that the seats are
    // full. With 5 seats, 4 aboard is a roger and 5 a refusal.
    case MESSAGE_CAN_ENTER:
        if (from == nullptr || type->Passengers <= 0) return RADIO_NONE;
        if (House != nullptr && House->Is_Ally(from))
            return Cargo.How_Many() < type->Passengers ? RADIO_ROGER : RADIO_REFUSED;
        return RADIO_NONE;

    case MESSAGE_GO_TO: {
        FootClass::Receive_Message(from, message, parameter);
        AbstractClass* const place = Named_By(parameter);
        MissionType mission = MISSION_MOVE;
        if (place != nullptr && place->Fetch_RTTI() == RTTI_BUILDING) {
            // The building is asked before anything is queued, so a refusal leaves the aircraft's
            // mission and destination untouched by this case.
            if (Transmit_Message(RadioMessageType(MESSAGE_CAN_ENTER), static_cast<BuildingClass*>(place)) !=
                RADIO_ROGER)
                return RADIO_REFUSED;
            mission = MISSION_ENTER;
        }
        QueueMission(mission, false);
        Assign_Destination(place, true);
        Commence();
        return RADIO_ROGER;
    }

    case MESSAGE_NEED_TO_MOVE:
        FootClass::Receive_Message(from, message, parameter);
        // A moving aircraft refuses, unless it is airport bound and its destination is the very
        // cell it is over. One that is standing still or has no destination agrees.
        if (Locomotor && Locomotor->Is_Moving() && Destination != nullptr) {
            bool const own_cell = type->AirportBound && Destination->Fetch_RTTI() == RTTI_CELL &&
                                  static_cast<CellClass const*>(Destination)->CellID == Get_Cell();
            return own_cell ? RADIO_ROGER : RADIO_REFUSED;
        }
        return RADIO_ROGER;

    case MESSAGE_PASSENGER_IN:
        // The countdown starts only when this passenger has filled the last seat.
        if (Cargo.How_Many() == type->Passengers) UnloadTimer.Count_Down(type->DeployTime);
        // An evacuated civilian sends the aircraft off at once, however many seats are still
        // empty.
        if (Counts_As_Civ_Evac(from)) {
            Assign_Target(nullptr);
            Assign_Destination(nullptr, true);
            QueueMission(MISSION_RETREAT, false);
        }
        return ANSWER_ABOARD;

    case MESSAGE_LEAVE:
        QueueMission(MISSION_MOVE, false);
        Assign_Destination(Good_LZ(), true);
        // The sign-off goes out after the new destination is set, and the break then lets
        // FootClass handle the message as well.
        if (sender != nullptr) Transmit_Message(RADIO_SIGN_OFF, sender);
        break;

    case MESSAGE_SERVICE:
        // A current target refuses service even with rounds missing. Without one, roger means that
        // the rounds are already full.
        if (Target != nullptr) return RADIO_REFUSED;
        return Ammo == type->Ammo ? RADIO_ROGER : RADIO_REFUSED;

    case MESSAGE_RELOAD_ONE:
        // Half is rounded down: with a full load of 5, an aircraft that has a target and 2 rounds
        // answers roger here, and the base does not see the message. With 1 round, or no target,
        // the base handles it.
        if (Ammo >= type->Ammo / 2 && Target != nullptr) return RADIO_ROGER;
        break;

    case MESSAGE_FULL_AMMO:
        return Ammo == type->Ammo ? RADIO_ROGER : RADIO_REFUSED;

    default:
        break;
    }
    return FootClass::Receive_Message(from, message, parameter);
}
