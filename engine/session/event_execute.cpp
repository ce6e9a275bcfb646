// What an executed event does: one dispatch over the record's type, run on every machine in the
// same order. The orders to one object and the session's rows have files of their own; the
// production, placement and alliance rows go to the issuing house here.
#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/map.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "session/session.h"

namespace {

// A few lines a frame for each type say what a stream of bad records is; the rest are dropped.
constexpr int REFUSALS_PER_FRAME = 8;

// A production order: the kind must name a kind that has a production queue, the index a type of
// its list (-1, "whatever is in production", only where the house takes it).
bool Production_Order_Fits(EventClass const& event, EventClass::SpecificData const& order, bool any) {
    int const kind = order.RTTI;
    int count;
    switch (kind) {
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        count = AircraftTypes.Count();
        break;
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        count = InfantryTypes.Count();
        break;
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        count = UnitTypes.Count();
        break;
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        count = BuildingTypes.Count();
        break;
    default:
        Event_Refused(event, "names a kind without production");
        return false;
    }
    if ((order.ID < 0 || order.ID >= count) && !(any && order.ID == -1)) {
        Event_Refused(event, "names a type outside its list");
        return false;
    }
    return true;
}

void Execute_Production(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    // The record is packed: its payload is copied out rather than referred to.
    EventClass::SpecificData order;
    std::memcpy(&order, &event.EventData.Specific, sizeof order);
    bool const produce = event.Type == EVENT_PRODUCE;
    if (!Production_Order_Fits(event, order, !produce)) return;
    RTTIType const kind = RTTIType(order.RTTI);
    bool const naval = order.Flag != 0;
    switch (event.Type) {
    case EVENT_PRODUCE:
        house->Begin_Production(kind, order.ID, naval, false);
        break;
    case EVENT_SUSPEND:
        house->Suspend_Production(kind, order.ID, naval);
        break;
#if TV2_EDITION_QM
    case EVENT_ABANDON_ALL:
        house->Abandon_Production(kind, order.ID, naval, true);
        break;
#endif
    default:
        house->Abandon_Production(kind, order.ID, naval, false);
        break;
    }
}

void Execute_Place(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    EventClass::PlaceData place;
    std::memcpy(&place, &event.EventData.Place, sizeof place);
    Cell const cell(place.Cell.X, place.Cell.Y);
    // The none cell lets a finished unit out of its factory; any other cell must be the map's.
    bool const none = cell == CELL_NONE || (cell.X == -1 && cell.Y == -1);
    if (!none && !Map.Is_Valid(cell)) {
        Event_Refused(event, "names a cell off the map");
        return;
    }
    EventClass::SpecificData const order{place.RTTI, place.ID, place.Flag};
    if (!Production_Order_Fits(event, order, true)) return;
    house->Place_Object(RTTIType(place.RTTI), place.ID, place.Flag != 0, cell);
}

void Execute_Special_Place(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    EventClass::SpecialPlaceData special;
    std::memcpy(&special, &event.EventData.SpecialPlace, sizeof special);
    // An index past the weapon list is refused by the house; none wraps round to a valid one.
    int const index = special.ID > 0x7FFFFFFFu ? -1 : int(special.ID);
    Cell const cell(special.Cell.X, special.Cell.Y);
    if (!Map.Is_Valid(cell)) {
        Event_Refused(event, "names a cell off the map");
        return;
    }
    house->Place_Special_Blast(index, cell);
}

// The house at the index the record carries at its first payload word, or null with the refusal.
HouseClass* Named_House(EventClass const& event) {
    int index;
    std::memcpy(&index, event.EventData.Raw, sizeof index);
    if (index < 0 || index >= Houses.Count() || Houses[index] == nullptr) {
        Event_Refused(event, "names another house that is not in the game");
        return nullptr;
    }
    return Houses[index];
}

void Execute_Ally(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    HouseClass* const other = Named_House(event);
    if (other == nullptr) return;
    if (house->Is_Ally(other)) {
        house->Make_Enemy(other, true);
    } else {
        house->Make_Ally(other, true);
    }
}

void Execute_Sell_Cell(EventClass const& event) {
    HouseClass* const house = Event_House(event);
    if (house == nullptr) return;
    CellStruct packed;
    std::memcpy(&packed, &event.EventData.Cell, sizeof packed);
    Cell const cell(packed.X, packed.Y);
    if (!Map.Is_Valid(cell)) {
        Event_Refused(event, "names a cell off the map");
        return;
    }
    house->Sell_Wall(cell, false);
}

} // namespace

void Event_Refused(EventClass const& event, char const* why) {
    // Counted by type and frame, so that one kind of bad record cannot hide another's line.
    static int frame_of[256];
    static unsigned char said[256];
    unsigned const type = event.Type;
    if (frame_of[type] != ::Frame) {
        frame_of[type] = ::Frame;
        said[type] = 0;
    }
    if (said[type] >= REFUSALS_PER_FRAME) return;
    said[type]++;
    char const* const name = type < EVENT_COUNT ? EventClass::EventNames[type] : "UNKNOWN";
    std::fprintf(stderr, "event: %s of house %d %s; refused%s\n", name, int(event.ID), why,
                 said[type] == REFUSALS_PER_FRAME ? " (no more of these this frame)" : "");
}

HouseClass* Event_House(EventClass const& event) {
    if (event.ID < 0 || event.ID >= Houses.Count() || Houses[event.ID] == nullptr) {
        Event_Refused(event, "names no house");
        return nullptr;
    }
    return Houses[event.ID];
}

void EventClass::Execute() {
    // Codes past the edition's last, and those the exchange layer consumes, do nothing.
    if (Type >= EVENT_COUNT) return;
    switch (Type) {
    case EVENT_POWERON:
    case EVENT_POWEROFF:
        Execute_Power(*this);
        return;
    case EVENT_ALLY:
        Execute_Ally(*this);
        return;
    case EVENT_MEGAMISSION:
    case EVENT_MEGAMISSION_F:
        Execute_Mega_Mission(*this);
        return;
    case EVENT_IDLE:
        Execute_Idle(*this);
        return;
    case EVENT_SCATTER:
        Execute_Scatter(*this);
        return;
    case EVENT_DESTRUCT:
        if (HouseClass* const house = Event_House(*this)) house->Flag_To_Die();
        return;
    case EVENT_DEPLOY:
        Execute_Deploy(*this);
        return;
    case EVENT_DETONATE:
        Execute_Detonate(*this);
        return;
    case EVENT_PLACE:
        Execute_Place(*this);
        return;
    case EVENT_OPTIONS:
        if ((Session.RecordingFlag & 2) == 0) SpecialDialog = 1;
        return;
    case EVENT_GAMESPEED: {
        int value;
        std::memcpy(&value, EventData.Raw, sizeof value);
        Options.GameSpeed = value;
        Execute_Setting_Notice(*this, "TXT_PLAYER_CHANGED_SPEED");
        return;
    }
    case EVENT_PRODUCE:
    case EVENT_SUSPEND:
    case EVENT_ABANDON:
#if TV2_EDITION_QM
    case EVENT_ABANDON_ALL:
#endif
        Execute_Production(*this);
        return;
    case EVENT_PRIMARY:
        Execute_Primary(*this);
        return;
    case EVENT_SPECIAL_PLACE:
        Execute_Special_Place(*this);
        return;
    case EVENT_EXIT:
        Debug_Line("Processing EXIT event on frame %d\n", ::Frame);
        PlayerAborts = true;
        return;
    case EVENT_ANIMATION:
        Execute_Animation(*this);
        return;
    case EVENT_REPAIR:
        Execute_Repair(*this);
        return;
    case EVENT_SELL:
        Execute_Sell(*this);
        return;
    case EVENT_SELLCELL:
        Execute_Sell_Cell(*this);
        return;
    case EVENT_SPECIAL:
        Execute_Special(*this);
        return;
    case EVENT_RESPONSE_TIME:
        Session.MaxAhead = EventData.Raw[6];
        return;
    case EVENT_SAVEGAME:
        Execute_Save_Game(*this);
        return;
    case EVENT_ARCHIVE:
        Execute_Archive(*this);
        return;
    case EVENT_ADDPLAYER:
        Execute_Add_Player(*this);
        return;
    case EVENT_TIMING:
        Execute_Timing(*this);
        return;
    case EVENT_PROCESS_TIME:
        Execute_Process_Time(*this);
        return;
    case EVENT_PAGEUSER:
        if ((Session.RecordingFlag & 2) == 0) SpecialDialog = 7;
        return;
    case EVENT_REMOVEPLAYER:
        Execute_Remove_Player(*this);
        return;
    case EVENT_LATENCYFUDGE: {
        int value;
        std::memcpy(&value, EventData.Raw, sizeof value);
        Debug_Line("Executing LATENCYFUDGE event. Frame is %d\n", ::Frame);
        Session.LatencyFudge = value;
        Debug_Line("LatencyFudge is %d\n", value);
        Execute_Setting_Notice(*this, "TXT_PLAYER_CHANGED_LATENCY");
        return;
    }
    case EVENT_ABOUTTOEXIT:
        Execute_About_To_Exit(*this);
        return;
    case EVENT_FALLBACKHOST: {
        int value;
        std::memcpy(&value, EventData.Raw, sizeof value);
        Debug_Line("Received FALLBACKHOST event\n");
        Session.RouterMasterID = value;
        return;
    }
    case EVENT_ADDRESSCHANGE:
        Execute_Address_Change(*this);
        return;
    case EVENT_PLANCONNECT:
    case EVENT_PLANCOMMIT:
    case EVENT_PLANNODEDELETE:
        Planning_Execute(*this);
        return;
    case EVENT_ALLCHEER:
        if (HouseClass* const house = Event_House(*this)) house->Cheer();
        return;
    default:
        // EMPTY, and FRAMESYNC, MESSAGE, FRAMEINFO, MEGAFRAMEINFO and PACKETTIMING, which the
        // exchange layer consumed.
        return;
    }
}
