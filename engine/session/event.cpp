// The event record's tables and constructors.
#include "session/event.h"

#include <cstring>

#include "foundation/timer.h"
#include "game/scenflags.h"
#include "net/ipxaddr.h"
#include "objects/target.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Builds the records that carry game events, and holds the length and name tables sized by
// EVENT_COUNT. Each constructor hands the house and event type to Begin, which clears the record
// and stamps it, and then fills the one part of EventData that suits its arguments. The payload is
// written only when Begin returns true, so an event for a negative house stays empty. EventTarget
// and Pack turn targets and cells into the plain forms stored in the record.
unsigned char const EventClass::EventLength[EVENT_COUNT] = {
    0,  5, 5, 4, 23, 24, 5, 5,  0, 5, 5, 16, 0, 4, 12,  12, 12, 5, 8, 0,  16, 5, 5,
    4,  4, 0, 0, 1,  7,  0, 10, 4, 5, 2, 0,  4, 4, 104, 64, 0,  4, 5, 10, 0,  5, 4,
#if TV2_EDITION_QM
    12,
#endif
};

// Note_Added indexes this by event type, so the order must follow EventType. A list that is too
// short still compiles and leaves null names at its end.
char const* const EventClass::EventNames[EVENT_COUNT] = {
    "EMPTY",         "POWERON",       "POWEROFF",       "ALLY",          "MEGAMISSION",  "MEGAMISSION_F",
    "IDLE",          "SCATTER",       "DESTRUCT",       "DEPLOY",        "DETONATE",     "PLACE",
    "OPTIONS",       "GAMESPEED",     "PRODUCE",        "SUSPEND",       "ABANDON",      "PRIMARY",
    "SPECIAL_PLACE", "EXIT",          "ANIMATION",      "REPAIR",        "SELL",         "SELLCELL",
    "SPECIAL",       "FRAMESYNC",     "MESSAGE",        "RESPONSE_TIME", "FRAMEINFO",    "SAVEGAME",
    "ARCHIVE",       "ADDPLAYER",     "TIMING",         "PROCESS_TIME",  "PAGEUSER",     "REMOVEPLAYER",
    "LATENCYFUDGE",  "MEGAFRAMEINFO", "PACKETTIMING",   "ABOUTTOEXIT",   "FALLBACKHOST", "ADDRESSCHANGE",
    "PLANCONNECT",   "PLANCOMMIT",    "PLANNODEDELETE", "ALLCHEER",
#if TV2_EDITION_QM
    "ABANDON_ALL",
#endif
};

namespace {

// The base edition names each event it builds, but for the three kinds built in bulk.
void Note_Added(char const* name) {
#if TV2_EDITION_QM
    (void)name;
#else
    DebugString("Adding event %s\n", name);
#endif
}

void Note_Added(EventType type) {
    // The type is not range-checked, so it must be below EVENT_COUNT.
    Note_Added(EventClass::EventNames[type]);
}

CellStruct Pack(Cell const& cell) {
    return {cell.X, cell.Y};
}

} // namespace

EventTarget EventTarget::From(xTargetClass const& target) {
    return {target.Value, target.Kind};
}

// The reverse of From: Value and Kind come back unchanged, with ID holding the Value.
TargetClass EventTarget::As_Target() const {
    TargetClass target;
    target.Value = ID;
    target.Kind = Kind;
    return target;
}

// The record starts zero-filled, so that what the payload leaves undefined is the same on
// every machine and in every recording.
bool EventClass::Begin(int house, EventType type) {
    // This has to come first, as it also wipes Frame, Type and ID. It clears the object's raw
    // bytes, so the class must stay free of virtual functions and of members that own anything.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // The global frame counter, not the member of the same name: the record is stamped with the
    // frame it was built in.
    Frame = ::Frame;
    // House -1, for example, gives an EVENT_EMPTY record with ID -1, whatever type was asked for,
    // and false tells the constructor to leave the payload zero.
    if (house < 0) {
        Type = EVENT_EMPTY;
        ID = -1;
        return false;
    }
    Type = type;
    // The house number is kept in a signed byte, so only 0 to 127 fit.
    ID = static_cast<signed char>(house);
    return true;
}

EventClass::EventClass(int house, SpecialClass data) {
    if (Begin(house, EVENT_SPECIAL)) EventData.Value = data.Word();
}

EventClass::EventClass(int house, EventType type, TargetClass const& target) {
    // The name is noted before Begin checks the house, so an event that ends up empty is noted
    // under the requested type too.
    Note_Added(type);
    if (Begin(house, type)) EventData.Target = EventTarget::From(target);
}

EventClass::EventClass(int house, EventType type, Cell const& cell) {
    Note_Added(type);
    if (Begin(house, type)) EventData.Cell = Pack(cell);
}

EventClass::EventClass(int house, EventType type) {
    Note_Added(type);
    // The result can be ignored because there is no payload to fill.
    Begin(house, type);
}

EventClass::EventClass(int house, EventType type, int value) {
    Note_Added(type);
    // A negative value keeps its bit pattern: -1 is stored as 0xFFFFFFFF and reads back as -1 once
    // cast to int.
    if (Begin(house, type)) EventData.Value = static_cast<unsigned>(value);
}

EventClass::EventClass(int house, EventType type, TargetClass const& first, TargetClass const& second) {
    Note_Added(type);
    if (Begin(house, type)) {
        EventData.Pair.First = EventTarget::From(first);
        EventData.Pair.Second = EventTarget::From(second);
    }
}

EventClass::EventClass(int house, AnimType anim, HousesType owner, Coord const& coord) {
    Note_Added("ANIMATION");
    if (Begin(house, EVENT_ANIMATION)) EventData.Anim = {anim, owner, coord.X, coord.Y};
}

EventClass::EventClass(int house, TargetClass const& whom, MissionType mission, TargetClass const& target,
                       TargetClass const& dest, TargetClass const& follow) {
    if (Begin(house, EVENT_MEGAMISSION)) {
        MegaMissionData& data = EventData.MegaMission;
        data.Whom = EventTarget::From(whom);
        // The mission is narrowed to one byte, so its value must not exceed 255.
        data.Mission = static_cast<unsigned char>(mission);
        data.Target = EventTarget::From(target);
        data.Dest = EventTarget::From(dest);
        data.Follow = EventTarget::From(follow);
        data.IsPlanningEvent = 0;
    }
}

EventClass::EventClass(int house, EventType type, RTTIType rtti, int id, int flag) {
    Note_Added(type);
    if (Begin(house, type)) EventData.Specific = {rtti, id, flag};
}

EventClass::EventClass(int house, EventType type, RTTIType rtti, Cell const& cell) {
    Note_Added(type);
    // With no id given, -1 is stored in its place and the flag is 0; the two overloads below take
    // the id, and then the flag as well, from the caller.
    if (Begin(house, type)) EventData.Place = {rtti, -1, 0, Pack(cell)};
}

EventClass::EventClass(int house, EventType type, RTTIType rtti, int id, Cell const& cell) {
    Note_Added(type);
    if (Begin(house, type)) EventData.Place = {rtti, id, 0, Pack(cell)};
}

EventClass::EventClass(int house, EventType type, RTTIType rtti, int id, int flag, Cell const& cell) {
    Note_Added(type);
    if (Begin(house, type)) EventData.Place = {rtti, id, flag, Pack(cell)};
}

EventClass::EventClass(int house, EventType type, int value, Cell const& cell) {
    Note_Added(type);
    if (Begin(house, type)) EventData.SpecialPlace = {static_cast<unsigned>(value), Pack(cell)};
}

EventClass::EventClass(int house, EventType type, RTTIType rtti, int value) {
    Note_Added(type);
    if (Begin(house, type)) {
        // Only two fields are set; the third, which the overload with a flag fills, keeps the zero
        // from Begin.
        EventData.Specific.RTTI = rtti;
        EventData.Specific.ID = value;
    }
}

EventClass::EventClass(int house, IPXAddressClass& address, signed char index) {
    if (Begin(house, EVENT_ADDRESSCHANGE)) {
        EventData.AddressChange.PlayerIndex = index;
        // The size comes from the destination field, so address.Node must hold at least that many
        // bytes.
        std::memcpy(EventData.AddressChange.Address, address.Node,
                    sizeof EventData.AddressChange.Address);
    }
}
