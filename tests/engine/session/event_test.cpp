// The event record: its packed image, what each constructor writes and the payload table.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "objects/target.h"
#include "session/event.h"

namespace {

// Builds events with the different constructors and checks them both through their fields and as
// raw bytes, so that a shift in the packed layout shows up even where the fields still read back
// correctly. Bytes behind a payload are expected to be zero. The table cases at the end need no
// fixture, since they read only static tables.
class EventRecord : public ::testing::Test {
protected:
    // The constructors stamp the current frame into the event, so a known non-zero value is set
    // before any event is built.
    void SetUp() override { Frame = 1234; }
    void TearDown() override { Frame = 0; }

    // Copies the whole object with memcpy, which also reaches bytes that belong to no field of the
    // payload in use. The offset must be below the size of the event.
    static unsigned char Byte(EventClass const& event, size_t offset) {
        unsigned char bytes[sizeof(EventClass)];
        std::memcpy(bytes, &event, sizeof bytes);
        return bytes[offset];
    }
};

TEST_F(EventRecord, AHouseBelowZeroMakesAnEmptyEventOfHouse255WhateverWasAsked) {
    EventClass const events[] = {EventClass(-1, EVENT_IDLE, TargetClass(Cell(3, 4))),
                                 EventClass(-1, EVENT_EXIT), EventClass(-5, EVENT_GAMESPEED, 3)};
    for (EventClass const& event : events) {
        EXPECT_EQ(event.Type, EVENT_EMPTY);
        // The house is stored in one byte. Plain narrowing would turn -5 into 251, so 255 for all
        // three events shows that a fixed value is written.
        EXPECT_EQ(Byte(event, 2), 255);
        EXPECT_EQ(event.Frame, 1234);
        // Nothing of the asked payload is written.
        for (size_t i = 7; i < sizeof event; i++) EXPECT_EQ(Byte(event, i), 0) << i;
    }
}

TEST_F(EventRecord, TheImageHoldsTypeFlagHouseFrameThenThePayload) {
    EventClass const event(6, EVENT_GAMESPEED, 0x11223344);
    // Numbers are stored low byte first: 1234 is 0x04D2, hence D2 04 00 00.
    unsigned char const head[] = {EVENT_GAMESPEED, 0, 6, 0xD2, 0x04, 0, 0, 0x44, 0x33, 0x22, 0x11};
    for (size_t i = 0; i < sizeof head; i++) EXPECT_EQ(Byte(event, i), head[i]) << i;
    for (size_t i = sizeof head; i < sizeof event; i++) EXPECT_EQ(Byte(event, i), 0) << i;
}

TEST_F(EventRecord, AMissionOrderSpansBytes7To29WithPlanningOff) {
    TargetClass const whom(Cell(1, 0));   // value 1
    TargetClass const target(Cell(2, 0)); // 2
    TargetClass const dest(Cell(3, 0));   // 3
    TargetClass const follow(Cell(4, 0)); // 4
    EventClass const event(2, whom, MISSION_MOVE, target, dest, follow);
    EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
    unsigned char const cell = RTTI_CELL;
    // Each target takes five bytes, a four-byte value and its kind. The 23 bytes are 5 for whom, 1
    // for the mission, 1 zero byte, 15 for the three other targets and 1 for the planning flag.
    unsigned char const payload[23] = {
        1, 0, 0, 0,    cell, (unsigned char)MISSION_MOVE, 0, 2, 0, 0, 0, cell, 3, 0, 0, 0, cell, 4,
        0, 0, 0, cell, 0};
    for (size_t i = 0; i < sizeof payload; i++) EXPECT_EQ(Byte(event, 7 + i), payload[i]) << 7 + i;
    EXPECT_EQ(event.EventData.MegaMission.IsPlanningEvent, 0);
    for (size_t i = 30; i < sizeof event; i++) EXPECT_EQ(Byte(event, i), 0) << i;
}

TEST_F(EventRecord, AnAnimationKeepsOnlyXAndYOfItsCoordinate) {
    EventClass const event(1, AnimType(7), HousesType(-1), Coord(300, 500, 900));
    EXPECT_EQ(event.Type, EVENT_ANIMATION);
    EXPECT_EQ(event.EventData.Anim.What, 7);
    EXPECT_EQ(event.EventData.Anim.Owner, -1);
    EXPECT_EQ(event.EventData.Anim.X, 300);
    EXPECT_EQ(event.EventData.Anim.Y, 500);
    // Four values of four bytes end at byte 22. A stored height of 900 would leave non-zero bytes
    // from 23 on.
    for (size_t i = 7 + 16; i < sizeof event; i++) EXPECT_EQ(Byte(event, i), 0) << i;
}

TEST_F(EventRecord, PlacementsCarryKindNumberFlagAndCell) {
    EventClass const place(0, EVENT_PLACE, RTTI_BUILDINGTYPE, Cell(10, 20));
    EXPECT_EQ(place.EventData.Place.RTTI, RTTI_BUILDINGTYPE);
    // This constructor is given no number, so the field must hold -1 and not 0.
    EXPECT_EQ(place.EventData.Place.ID, -1);
    EXPECT_EQ(place.EventData.Place.Flag, 0);
    EXPECT_EQ(place.EventData.Place.Cell.X, 10);
    EXPECT_EQ(place.EventData.Place.Cell.Y, 20);
    EventClass const special(0, EVENT_SPECIAL_PLACE, 5, Cell(7, 8));
    EXPECT_EQ(special.EventData.SpecialPlace.ID, 5u);
    EXPECT_EQ(special.EventData.SpecialPlace.Cell.X, 7);
    EXPECT_EQ(special.EventData.SpecialPlace.Cell.Y, 8);
}

TEST(EventTable, PayloadLengthsAndTheLastValidType) {
    struct Length {
        EventType type;
        int bytes;
    };
    for (Length const& l :
         {Length{EVENT_MEGAFRAMEINFO, 104}, Length{EVENT_PACKETTIMING, 64}, Length{EVENT_FRAMESYNC, 0},
          Length{EVENT_OPTIONS, 0}, Length{EVENT_EXIT, 0}, Length{EVENT_PAGEUSER, 0},
          Length{EVENT_MEGAMISSION, 23}, Length{EVENT_FRAMEINFO, 7}}) {
        EXPECT_EQ(EventClass::EventLength[l.type], l.bytes) << EventClass::EventNames[l.type];
    }
    // The type codes from 46 (expansion 47) on name no event.
    EXPECT_EQ(int(EVENT_COUNT), TV2_EDITION_QM ? 47 : 46);
    EXPECT_STREQ(EventClass::EventNames[EVENT_ALLCHEER], "ALLCHEER");
    // 104 is the length of the longest payload, so no entry of the table may exceed it.
    for (int type = 0; type < EVENT_COUNT; type++) EXPECT_LE(EventClass::EventLength[type], 104) << type;
}

} // namespace
