// What an executed event does: mission orders go to the unit named, the production, placement and
// super weapon orders to the issuing house; the rows still to come are named once each.
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "session/event.h"

namespace {

// The issuing house by its place in Houses; the index comes off the wire unchecked.
HouseClass* Issuing_House(signed char id) {
    if (id < 0 || id >= Houses.Count()) return nullptr;
    return Houses[id];
}

void Still_To_Come(unsigned char type) {
    STAND_IN("EventClass::Execute");
    static bool said[256];
    if (said[type]) return;
    said[type] = true;
    std::fprintf(stderr, "standin: EventClass::Execute %s\n",
                 type < EVENT_COUNT ? EventClass::EventNames[type] : "UNKNOWN");
}

} // namespace

void Execute_Mega_Mission(EventClass const& event);
void Execute_Idle(EventClass const& event);

void EventClass::Execute() {
    switch (Type) {
    case EVENT_EMPTY:
        return;
    case EVENT_MEGAMISSION:
    case EVENT_MEGAMISSION_F:
        Execute_Mega_Mission(*this);
        return;
    case EVENT_IDLE:
        Execute_Idle(*this);
        return;
    case EVENT_PLACE:
    case EVENT_PRODUCE:
    case EVENT_ABANDON: {
        HouseClass* const house = Issuing_House(ID);
        if (house == nullptr) {
            std::fprintf(stderr, "event: %s names no house (%d); refused\n", EventNames[Type], int(ID));
            return;
        }
        // The record is packed: its payload is copied out rather than referred to.
        if (Type == EVENT_PLACE) {
            PlaceData place;
            std::memcpy(&place, &EventData.Place, sizeof place);
            house->Place_Object(RTTIType(place.RTTI), place.ID, place.Flag != 0,
                                Cell(place.Cell.X, place.Cell.Y));
        } else {
            SpecificData order;
            std::memcpy(&order, &EventData.Specific, sizeof order);
            if (Type == EVENT_PRODUCE) {
                house->Begin_Production(RTTIType(order.RTTI), order.ID, order.Flag != 0, false);
            } else {
                house->Abandon_Production(RTTIType(order.RTTI), order.ID, order.Flag != 0, false);
            }
        }
        return;
    }
    case EVENT_SPECIAL_PLACE: {
        HouseClass* const house = Issuing_House(ID);
        if (house == nullptr) {
            std::fprintf(stderr, "event: %s names no house (%d); refused\n", EventNames[Type], int(ID));
            return;
        }
        SpecialPlaceData special;
        std::memcpy(&special, &EventData.SpecialPlace, sizeof special);
        // An index past the weapon list is refused by the house; none wraps round to a valid one.
        int const index = special.ID > 0x7FFFFFFFu ? -1 : int(special.ID);
        house->Place_Special_Blast(index, Cell(special.Cell.X, special.Cell.Y));
        return;
    }
    default:
        Still_To_Come(Type);
        return;
    }
}
