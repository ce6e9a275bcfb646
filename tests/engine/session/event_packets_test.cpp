// The event packets: the compressed form's items and run coding with its caches, the whole-record
// form, and what the readers do with packets that break the format.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenlife.h"
#include "net/connmgr.h"
#include "objects/target.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/queue_net.h"
#include "session/session.h"
#include "tests/engine/session/session_calls.h"

namespace {

// The sender's house in these tests. TwoPeers below gives the same number to its connection 0, so
// a packet taken with this id updates entry 0 of the frame sync table.
constexpr int HOUSE = 2;
// A compressed packet has 558 - 14 = 544 bytes behind its header. In the whole-record form the
// buffer holds five records of 111 bytes, 555 in all, with the header being one of the five.
constexpr int BUFFER = 558;

// Sender and receiver run in one process and share DoList: packing puts the sender's own events
// there, and unpacking puts the received ones there. Their caches are apart, the sender's in the
// Megamission arrays and the receiver's in the Saved arrays. A test therefore packs, takes the
// sender's events out with Take_Done, and then calls Receive.
class Packets : public ::testing::Test {
protected:
    void SetUp() override {
        OutList.Clear();
        DoList.Clear();
        Clear_Megamission_Caches();
        // The frame must not be 0 here, because a list stored on frame 0 counts as an empty cache
        // slot. With the values below, events packed now execute on 100 + 15 = 115, which is
        // already a multiple of the send rate 5 and so is not rounded up.
        Frame = 100;
        Session.CommProtocol = 2;
        Session.FrameSendRate = 5;
        Session.MaxAhead = 15;
    }
    // The lists, the caches and Frame are globals that outlive the fixture. Left as they are, a
    // stored order list could turn a later test's run into a cache reference and change its packet
    // size.
    void TearDown() override {
        OutList.Clear();
        DoList.Clear();
        Clear_Megamission_Caches();
        Frame = 0;
    }

    // A unit is stood in for by the cell (n, 1), so no game object has to exist. Destinations lie
    // in row 7, which keeps a unit's target distinct from a destination with the same number.
    static TargetClass Unit(int n) { return TargetClass(Cell(short(n), 1)); }

    // A unit order as Queue_Mission makes it, with the planning fields a planned order carries.
    static EventClass Order(int whom, int dest, int follow = 0, int planning = 0) {
        // A follow of 0 means no follow target, so unit 0 can be ordered but cannot be followed in
        // these tests.
        EventClass event(HOUSE, Unit(whom), MISSION_MOVE, TargetClass(), TargetClass(Cell(short(dest), 7)),
                         follow ? Unit(follow) : TargetClass());
        event.EventData.MegaMission.IsPlanningEvent = static_cast<unsigned char>(planning);
        return event;
    }

    // Packs the outgoing list as the frame's send would, with the header of the current frame.
    std::vector<unsigned char> Pack(int limit = 1 << 30) {
        std::vector<unsigned char> packet(BUFFER);
        // Compressed items carry no frame of their own, so the receiver's events get theirs from
        // this header. It has to be worked out with the same look-ahead that is handed to
        // Add_Compressed_Events, or the frames compared in Expect_Same would differ.
        Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, HOUSE, Execution_Frame(Session.MaxAhead), 0x1234u,
                           0, 15);
        int count = 0;
        // Writing starts behind the 14 header bytes, and the returned length includes them. An
        // empty outgoing list thus gives a packet of 14 bytes. Events that do not fit stay in
        // OutList for another call.
        int const length = Add_Compressed_Events(packet.data(), BUFFER, Session.MaxAhead, FRAME_HEADER_LENGTH,
                                                 limit, &count);
        packet.resize(size_t(length));
        return packet;
    }

    // What the sender put in its own list of events to execute, taken out of it.
    static std::vector<EventClass> Take_Done() {
        std::vector<EventClass> done;
        for (int i = 0; i < DoList.Count; i++) done.push_back(DoList[i]);
        DoList.Clear();
        return done;
    }

    // The receiver's events of a packet, without the header's frame information.
    static std::vector<EventClass> Receive(std::vector<unsigned char> const& packet,
                                           char const** why = nullptr) {
        // This discards whatever the sender left in DoList, so a test that wants to compare the
        // two sides has to call Take_Done before it.
        DoList.Clear();
        int const added = Extract_Compressed_Events(packet.data(), int(packet.size()), HOUSE, why);
        EXPECT_EQ(added, DoList.Count);
        std::vector<EventClass> got;
        for (int i = 0; i < DoList.Count; i++) got.push_back(DoList[i]);
        DoList.Clear();
        // The header unpacks into an event of its own at the front of the list. It is checked and
        // dropped here, so that entry i of the result corresponds to entry i of Take_Done. A
        // refused header leaves the list empty and there is nothing to drop.
        if (!got.empty()) {
            EXPECT_EQ(got[0].Type, EVENT_FRAMEINFO);
            got.erase(got.begin());
        }
        return got;
    }

    // Type, house, frame and the payload bytes the type carries; the run item's cache byte is the
    // packet's own.
    static void Expect_Same(EventClass const& sent, EventClass const& got, int at) {
        // A fatal assertion in a helper leaves just the helper, not the test that called it. Long
        // loops have to ask HasFailure themselves.
        ASSERT_EQ(sent.Type, got.Type) << at;
        EXPECT_EQ(sent.ID, got.ID) << at;
        EXPECT_EQ(sent.Frame, got.Frame) << at;
        EXPECT_EQ(got.IsExecuted, 0) << at;
        unsigned char const* a = reinterpret_cast<unsigned char const*>(&sent);
        unsigned char const* b = reinterpret_cast<unsigned char const*>(&got);
        // For this type a single payload byte is compared, the one at record offset 13, in place
        // of the run of bytes from offset 7.
        if (sent.Type == EVENT_RESPONSE_TIME) {
            EXPECT_EQ(a[13], b[13]) << at;
            return;
        }
        // The payload begins at offset 7, behind the type, the executed flag, the house and the
        // four-byte frame. Byte 13 of a unit order is payload byte 6, which holds the cache slot:
        // the packet writes its own value there, so the two sides may differ in it.
        for (int i = 7; i < 7 + EventClass::EventLength[sent.Type]; i++) {
            if (sent.Type == EVENT_MEGAMISSION && i == 13) continue;
            EXPECT_EQ(a[i], b[i]) << at << " byte " << i;
        }
    }
};

// A run item is a type byte, a count byte and 23 bytes of order, 25 in all, and 5 more for each
// unit after the first: 25 + 9 × 5 = 70. Once the list is cached, the same ten orders need just
// the 25 bytes with count 0 and the slot number.
TEST_F(Packets, AGroupOfTenIsOne70ByteItemThenA25ByteReferenceThatTheReceiverExpands) {
    for (int i = 0; i < 10; i++) ASSERT_TRUE(OutList.Add(Order(10 + i, 40)));
    std::vector<unsigned char> const first = Pack();
    ASSERT_EQ(first.size(), 14u + 70u);
    EXPECT_EQ(first[14], EVENT_MEGAMISSION);
    EXPECT_EQ(first[15], 10);
    EXPECT_EQ(first[16 + 6], 0) << "stored in slot 0";
    EXPECT_EQ(MegamissionCounts[0], 10);
    EXPECT_EQ(MegamissionFrames[0], 100);
    std::vector<EventClass> sent = Take_Done();
    std::vector<EventClass> got = Receive(first);
    ASSERT_EQ(got.size(), 10u);
    for (int i = 0; i < 10; i++) {
        Expect_Same(sent[size_t(i)], got[size_t(i)], i);
        EXPECT_EQ(got[size_t(i)].Frame, 115);
    }

    // The later frame shows that a cached list is reused across frames. The receiver rebuilds the
    // ten units from its own copy, stored when it unpacked the first packet, and gives them the
    // new packet's frame, 110 + 15 = 125.
    Frame = 110;
    for (int i = 0; i < 10; i++) ASSERT_TRUE(OutList.Add(Order(10 + i, 40)));
    std::vector<unsigned char> const again = Pack();
    ASSERT_EQ(again.size(), 14u + 25u);
    EXPECT_EQ(again[15], 0) << "a cache reference";
    EXPECT_EQ(again[16 + 6], 0) << "to slot 0";
    sent = Take_Done();
    got = Receive(again);
    ASSERT_EQ(got.size(), 10u);
    for (int i = 0; i < 10; i++) Expect_Same(sent[size_t(i)], got[size_t(i)], i);
}

// The second event breaks the run after one unit. The sizes are the 14-byte header, 25 bytes for
// the order and 5 for the speed event, its type and four payload bytes. Neither the sender's slots
// nor the receiver's may be filled by a run of one.
TEST_F(Packets, ARunOfOneGoesWithCountOneAndLeavesTheCacheAlone) {
    ASSERT_TRUE(OutList.Add(Order(3, 40)));
    ASSERT_TRUE(OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, 2)));
    std::vector<unsigned char> const packet = Pack();
    ASSERT_EQ(packet.size(), 14u + 25u + 5u);
    EXPECT_EQ(packet[15], 1);
    for (int slot = 0; slot < MEGA_CACHE_SLOTS; slot++) EXPECT_EQ(MegamissionFrames[slot], 0) << slot;
    std::vector<EventClass> const sent = Take_Done();
    std::vector<EventClass> const got = Receive(packet);
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < 2; i++) Expect_Same(sent[i], got[i], int(i));
    for (int slot = 0; slot < MEGA_SENDERS * MEGA_CACHE_SLOTS; slot++) EXPECT_EQ(SavedUnitCounts[slot], 0);
}

// The header is laid out as the type at byte 0, the house at 2, the frame at 3, the CRC at 7, the
// command count at 11 and the delay at 13. Those 14 bytes are the least a reader accepts; with 13
// it queues nothing and returns 0.
TEST_F(Packets, AHeaderAloneUnpacksIntoItsFrameInformation) {
    std::vector<unsigned char> packet(14);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, HOUSE, 120, 0xCAFEF00Du, 33, 15);
    ASSERT_EQ(Extract_Compressed_Events(packet.data(), 14, HOUSE), 1);
    EventClass const& info = DoList[0];
    EXPECT_EQ(info.Type, EVENT_FRAMEINFO);
    EXPECT_EQ(info.ID, HOUSE);
    EXPECT_EQ(info.Frame, 120);
    EXPECT_EQ(info.EventData.FrameInfo.CRC, 0xCAFEF00Du);
    EXPECT_EQ(info.EventData.FrameInfo.CommandCount, 33);
    EXPECT_EQ(info.EventData.FrameInfo.Delay, 15);
    EXPECT_EQ(Extract_Compressed_Events(packet.data(), 13, HOUSE), 0) << "shorter than a header";
}

// Groups 0 to 7 are stored on frames 1 to 8 in slots 0 to 7. Group 8 comes on frame 9, finds no
// empty slot and replaces the smallest stored frame, which is 1 in slot 0. The unit numbers differ
// from group to group, so no group can go as a reference to an earlier one.
TEST_F(Packets, NineGroupsFillTheEightSlotsInOrderAndTheNinthTakesTheOldest) {
    for (int group = 0; group < 9; group++) {
        Frame = 1 + group;
        OutList.Add(Order(100 + 2 * group, 40));
        OutList.Add(Order(101 + 2 * group, 40));
        std::vector<unsigned char> const packet = Pack();
        ASSERT_EQ(packet.size(), 14u + 30u) << group;
        EXPECT_EQ(packet[16 + 6], group % 8) << group;
        DoList.Clear();
    }
    EXPECT_EQ(MegamissionFrames[0], 9);
    EXPECT_EQ(MegamissionCounts[0], 2);
    for (int slot = 1; slot < 8; slot++) EXPECT_EQ(MegamissionFrames[slot], 1 + slot) << slot;

    // A list stored on frame 0 is taken as an empty slot: the next list goes there.
    MegamissionFrames[5] = 0;
    // Slot 1 now has the oldest real list, from frame 2, yet the emptied slot 5 is preferred. The
    // units and the destination are new, so the pair cannot match a list that is still cached.
    Frame = 20;
    OutList.Add(Order(300, 41));
    OutList.Add(Order(301, 41));
    std::vector<unsigned char> const packet = Pack();
    EXPECT_EQ(packet[16 + 6], 5);
}

TEST_F(Packets, OrdersThatDifferInPlanningOrFollowGoAsItemsOfTheirOwn) {
    struct Case {
        char const* name;
        EventClass first;
        EventClass second;
    } const cases[] = {
        {"planned then ordinary", Order(5, 40, 0, 1), Order(6, 40, 0, 0)},
        {"another follow target", Order(5, 40, 9, 0), Order(6, 40, 0, 0)},
    };
    for (Case const& c : cases) {
        // Each case starts again from empty lists and caches, so the first case cannot influence
        // how the second is packed.
        SetUp();
        OutList.Add(c.first);
        OutList.Add(c.second);
        std::vector<unsigned char> const packet = Pack();
        ASSERT_EQ(packet.size(), 14u + 25u + 25u) << c.name;
        EXPECT_EQ(packet[15], 1) << c.name;
        // Byte 40 is the count byte of the second item: 14 for the header, 25 for the first item
        // and 1 for the type byte.
        EXPECT_EQ(packet[40], 1) << c.name;
        std::vector<EventClass> const sent = Take_Done();
        std::vector<EventClass> const got = Receive(packet);
        ASSERT_EQ(got.size(), 2u) << c.name;
        // The receiver executes the second as the sender does: an ordinary order, no follow.
        EXPECT_EQ(got[1].EventData.MegaMission.IsPlanningEvent, 0) << c.name;
        EXPECT_EQ(got[1].EventData.MegaMission.Follow.Kind, 0) << c.name;
        for (size_t i = 0; i < 2; i++) Expect_Same(sent[i], got[i], int(i));
    }
}

TEST_F(Packets, ARunThatIsAlreadyCachedSplitsOffAsAReference) {
    OutList.Add(Order(1, 40));
    OutList.Add(Order(2, 40));
    Take_Done();
    // This fills the caches on both sides: packing stores the pair in the sender's slot, and
    // unpacking stores it in the receiver's. Without the unpacking, the reference in the next
    // packet would name a slot that is empty for the receiver.
    Receive(Pack());
    Frame = 105;
    // The cached pair, then a third unit of the same order: the pair goes as a reference and the
    // third opens a run of its own.
    OutList.Add(Order(1, 40));
    OutList.Add(Order(2, 40));
    OutList.Add(Order(3, 40));
    std::vector<unsigned char> const packet = Pack();
    ASSERT_EQ(packet.size(), 14u + 25u + 25u);
    EXPECT_EQ(packet[15], 0);
    EXPECT_EQ(packet[40], 1);
    std::vector<EventClass> const sent = Take_Done();
    std::vector<EventClass> const got = Receive(packet);
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; i++) Expect_Same(sent[i], got[i], int(i));
}

// The run takes 14 + 25 + 103 × 5 = 554 of the 558 bytes, and a further unit would need 559. The
// 16 orders left over stay in the outgoing list, and the cached list holds the 104 units that were
// really sent.
TEST_F(Packets, APacketFullOfOrdersLeavesTheRestQueuedAndTheRunEnds) {
    // (558 - 14 - 25) / 5 + 1 = 104 units fit in one run.
    for (int i = 0; i < 120; i++) ASSERT_TRUE(OutList.Add(Order(i, 40)));
    std::vector<unsigned char> const packet = Pack();
    EXPECT_EQ(packet[15], 104);
    EXPECT_EQ(packet.size(), 14u + 25u + 5u * 103u);
    EXPECT_EQ(OutList.Count, 16);
    EXPECT_EQ(MegamissionCounts[0], 104);
}

// Seeded lists of every kind of event a player sends, packed frame after frame into network-sized
// packets: the receiver gets exactly the records the sender executes itself.
TEST_F(Packets, SeededListsPackedAndUnpackedGiveTheSameRecords) {
    // The seed is fixed and the raw output of mt19937 is defined by the standard, so a failing
    // list number comes up again on another run. Drawing with % avoids the library distributions,
    // whose results differ between implementations.
    std::mt19937 random(20270);
    std::vector<EventType> kinds;
    // A frame sync serves as a packet header, and an add-player event brings a block of data with
    // it, which random payload bytes could not describe properly.
    for (int type = 1; type < EVENT_COUNT; type++)
        if (type != EVENT_FRAMESYNC && type != EVENT_ADDPLAYER) kinds.push_back(EventType(type));
    int lists = 0;
    int events = 0;
    for (; lists < 20000; lists++) {
        // Counting from 1 keeps the stored frames away from 0, which would make a filled cache
        // slot look empty.
        Frame = 1 + lists;
        int const length = int(random() % 24);
        // A few groups that come back, so that the caches fill, hit and turn over.
        int const group = int(random() % 12);
        for (int i = 0; i < length; i++) {
            EventClass event;
            if (random() % 2 == 0) {
                // A group has 2 + group units and the index wraps around them. Group 3, for
                // example, cycles through units 48 to 52. The same lists therefore return in later
                // frames and can be sent as references.
                int const unit = group * 16 + i % (2 + group);
                event = Order(unit, int(random() % 3), int(random() % 4 == 0), int(random() % 6 == 0));
            } else {
                // Clearing the whole object first gives the bytes that are not set below, such as
                // the executed flag, a known value before both sides are compared.
                std::memset(static_cast<void*>(&event), 0, sizeof event);
                event.Type = kinds[random() % kinds.size()];
                event.ID = HOUSE;
                event.Frame = Frame;
                for (unsigned char& byte : event.EventData.Raw) byte = static_cast<unsigned char>(random());
            }
            if (!OutList.Add(event)) break;
        }
        // A list may need several packets. Each one is unpacked before the next is packed, because
        // a later packet can refer to a list that an earlier one stored, and the receiver must
        // have stored it by then.
        while (OutList.Count > 0) {
            std::vector<unsigned char> const packet = Pack();
            std::vector<EventClass> const sent = Take_Done();
            std::vector<EventClass> const got = Receive(packet);
            ASSERT_EQ(sent.size(), got.size()) << "list " << lists;
            for (size_t i = 0; i < sent.size(); i++) Expect_Same(sent[i], got[i], int(i));
            // Expect_Same returns to this loop even after a fatal assertion, so without this check
            // one mismatch would be followed by thousands more.
            if (HasFailure()) return;
            events += int(sent.size());
        }
    }
    EXPECT_EQ(lists, 20000);
    // This guards against a pass on nearly empty lists. Lengths run from 0 to 23, about 11 on
    // average, so 20000 lists give well over twice this number.
    EXPECT_GT(events, 100000);
}

// Packets that break the format, each behind a valid event: the reader keeps what came before,
// names the fault, and takes the next valid packet whole.
TEST_F(Packets, BadPacketsAreRefusedFromTheFaultOnAndTheNextOneIsTaken) {
    // The valid packet is 14 + 5 = 19 bytes. A broken item appended to it starts at byte 19,
    // behind one complete event that the reader is expected to keep.
    std::vector<unsigned char> valid(14);
    Write_Frame_Header(valid.data(), EVENT_FRAMEINFO, HOUSE, 120, 0, 0, 15);
    unsigned char const speed[] = {EVENT_GAMESPEED, 3, 0, 0, 0};
    valid.insert(valid.end(), speed, speed + sizeof speed);

    auto with = [&](std::vector<unsigned char> tail) {
        std::vector<unsigned char> packet = valid;
        packet.insert(packet.end(), tail.begin(), tail.end());
        return packet;
    };
    std::vector<unsigned char> mega(25, 0);
    mega[0] = EVENT_MEGAMISSION;
    struct Case {
        char const* name;
        std::vector<unsigned char> packet;
        char const* why;
        size_t kept; // events of the packet's body queued before the fault
    };
    std::vector<unsigned char> cut = with({EVENT_PLACE, 1, 2, 3});
    std::vector<unsigned char> past = mega;
    past[1] = 9; // eight more targets announced, none there
    std::vector<unsigned char> empty = mega;
    // Count 0 makes the item a reference, here to slot 3. The caches were cleared in SetUp and
    // nothing in this test fills them, so the receiver has no list to expand.
    empty[1] = 0;
    empty[2 + 6] = 3;
    std::vector<unsigned char> slot = mega;
    slot[1] = 2;
    // The slots are numbered 0 to 7, so 8 is the first number out of range. The item is also 5
    // bytes too short for its two units, and the expected reason is still the slot, so the slot
    // has to be checked before the length.
    slot[2 + 6] = 8;
    // The item is now 40 bytes, with room for three of the further units. A count of nine needs 25
    // + 8 × 5 = 65, so the reader has to refuse the run although part of its list is present.
    past.resize(25 + 5 * 3);
    std::vector<unsigned char> other = valid;
    // Byte 2 is the house in the header itself. The fault comes before the body, so not even the
    // speed event is kept.
    other[2] = HOUSE + 1;
    Case const cases[] = {
        {"cut inside an item", cut, "cut inside an item", 1},
        {"count past the end", with(past), "its count is past the end", 1},
        {"type 255", with({255, 0, 0}), "its event type is out of range", 1},
        {"another house", other, "its house is not the sender's", 0},
        {"empty cache slot", with(empty), "it names an empty cache slot", 1},
        {"slot out of range", with(slot), "its cache slot is out of range", 1},
        {"block past the end", with({EVENT_ADDPLAYER, 200, 0, 0, 0, 1, 2}), "its block is past the end", 1},
    };
    for (Case const& c : cases) {
        char const* why = nullptr;
        std::vector<EventClass> const got = Receive(c.packet, &why);
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_EQ(std::string(why), c.why) << c.name;
        ASSERT_EQ(got.size(), c.kept) << c.name;
        if (c.kept > 0) {
            EXPECT_EQ(got[0].Type, EVENT_GAMESPEED) << c.name;
        }
        // The variable is reset so that the next check shows the valid packet reported no fault,
        // and not that an old message was left standing.
        why = nullptr;
        EXPECT_EQ(Receive(valid, &why).size(), 1u) << c.name;
        EXPECT_EQ(why, nullptr) << c.name;
    }
}

// In this form the header is a full 111-byte record too. Writing starts behind it, and the
// returned length covers it: 3 × 111. The writer's count leaves it out and gives 2, while the
// reader's result includes it and gives 3, which is why the received events are compared from
// index 1.
TEST_F(Packets, WholeRecordsTravelAsTheyAreAndAForeignRecordStopsTheReader) {
    OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, 4));
    OutList.Add(Order(7, 40, 3, 2));
    std::vector<unsigned char> packet(BUFFER);
    EventClass header(HOUSE, EVENT_FRAMEINFO);
    std::memcpy(packet.data(), &header, sizeof header);
    int count = 0;
    int const length = Add_Uncompressed_Events(packet.data(), BUFFER, 15, 100, &count);
    ASSERT_EQ(length, 3 * 111);
    EXPECT_EQ(count, 2);
    std::vector<EventClass> const sent = Take_Done();
    ASSERT_EQ(Extract_Uncompressed_Events(packet.data(), length, HOUSE), 3);
    for (size_t i = 0; i < 2; i++) Expect_Same(sent[i], DoList[int(i) + 1], int(i));
    DoList.Clear();

    // This is the house byte of the second record. The reader keeps the header and stops there, so
    // the last record is not taken although it is intact.
    packet[111 + 2] = HOUSE + 1;
    char const* why = nullptr;
    EXPECT_EQ(Extract_Uncompressed_Events(packet.data(), length, HOUSE, &why), 1);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(std::string(why), "an event names another house");
}

// With no room in DoList the sender can't queue its own copy of an event, so it must not send it
// either, or the two sides would execute different events. The writer returns the bare header
// length and resets the count from 5 to 0. The reader answers -1, which differs from the count it
// returns for a malformed packet.
TEST_F(Packets, AFullListOfEventsToExecuteStopsBothSides) {
    for (int i = 0; i < DoList.SIZE; i++) DoList.Add(EventClass(HOUSE, EVENT_GAMESPEED, 1));
    OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, 2));
    std::vector<unsigned char> packet(BUFFER);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, HOUSE, 120, 0, 0, 15);
    int count = 5;
    EXPECT_EQ(Add_Compressed_Events(packet.data(), BUFFER, 15, 14, 100, &count), 14);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(OutList.Count, 1) << "the event waits for the next send";
    EXPECT_EQ(Extract_Compressed_Events(packet.data(), 14, HOUSE), -1);
}

// Protocol 2 rounds the sum up to a multiple of the send rate 5: 21 + 15 = 36 becomes 40, while 25
// + 15 = 40 stays as it is. Protocol 1 uses the plain sum.
TEST_F(Packets, TheExecutionFrameFallsOnASendFrameUnderProtocolTwo) {
    Frame = 21;
    EXPECT_EQ(Execution_Frame(15), 40);
    Frame = 25;
    EXPECT_EQ(Execution_Frame(15), 40);
    Session.CommProtocol = 1;
    Frame = 21;
    EXPECT_EQ(Execution_Frame(15), 36);
}

// Connections to the players of houses 2 and 5, in that order.
class TwoPeers : public ConnManClass {
public:
    bool Service() override { return true; }
    int Num_Connections() override { return 2; }
    int Connection_ID(int index) override { return index == 0 ? 2 : 5; }
    // The index returned here selects the entry in the frame sync table. An id other than 2 or 5
    // gives -1, which stands for a sender without a connection.
    int Connection_Index(int id) override { return id == 2 ? 0 : id == 5 ? 1 : -1; }
};

class Receiving : public Packets {
protected:
    void SetUp() override {
        Packets::SetUp();
        // The reset puts -1 into TheirFrame, meaning nothing has been heard yet. The first packet
        // is recognised by this, so entries left from an earlier test would change the result of
        // Take.
        Reset_Their_Frame_Syncs(Their);
        ScenarioCRC = 0;
        Session.ViaPacketRouter = 0;
        Session.Type = GAME_IPX;
    }
    void TearDown() override {
        Session.ViaPacketRouter = 0;
        Session.Type = GAME_NORMAL;
        Packets::TearDown();
    }
    // The packet is passed by value because the receiving function wants a pointer to writable
    // characters. The caller's bytes stay as they were and can be sent again.
    int Take(std::vector<unsigned char> packet, int id = HOUSE) {
        return Process_Receive_Packet(&Peers, reinterpret_cast<char*>(packet.data()), id, int(packet.size()),
                                      Their, nullptr);
    }
    TwoPeers Peers;
    FrameSyncStruct Their[7];
};

// The result is 1 for the first packet of a connection, 0 for a later one and 2 when a frame
// sync's CRC differs from ScenarioCRC, which SetUp made 0. A peer's frame is the header's frame
// less its delay: 15 - 15 = 0, then 40 - 15 = 25.
TEST_F(Receiving, TheFirstPacketIsReportedAndAnotherScenarioGivesTwo) {
    std::vector<unsigned char> sync(14);
    Write_Frame_Header(sync.data(), EVENT_FRAMESYNC, HOUSE, 15, 0, 0, 15);
    EXPECT_EQ(Take(sync), 1);
    EXPECT_EQ(Their[0].TheirFrame, 0);
    EXPECT_EQ(Take(sync), 0) << "only the first";
    Write_Frame_Header(sync.data(), EVENT_FRAMESYNC, HOUSE, 16, 0xBAD, 0, 15);
    EXPECT_EQ(Take(sync), 2);

    std::vector<unsigned char> packet(14);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, HOUSE, 40, 0, 7, 15);
    unsigned char const speed[] = {EVENT_GAMESPEED, 3, 0, 0, 0};
    packet.insert(packet.end(), speed, speed + sizeof speed);
    EXPECT_EQ(Take(packet), 0);
    EXPECT_EQ(Their[0].TheirFrame, 25);
    EXPECT_EQ(Their[0].TheirSentCount, 7u);
    EXPECT_EQ(Their[0].TheirRecCount, 1u) << "the header is not counted";
    // The two entries are the frame information and the speed event. The three frame syncs before
    // them added nothing to the list.
    EXPECT_EQ(DoList.Count, 2);
}

// House 3 has no connection. House 2 has one, but the header names house 5, so the sender's id and
// the header have to agree before anything is stored. The same bytes are accepted from house 5 and
// update entry 1.
TEST_F(Receiving, APacketFromNoConnectionOrInAnotherHousesNameChangesNothing) {
    std::vector<unsigned char> packet(14);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, 5, 40, 0, 7, 15);
    EXPECT_EQ(Take(packet, 3), 0);
    EXPECT_EQ(Take(packet, HOUSE), 0);
    EXPECT_EQ(Their[0].TheirFrame, -1);
    EXPECT_EQ(Their[1].TheirFrame, -1);
    EXPECT_EQ(DoList.Count, 0);
    EXPECT_EQ(Take(packet, 5), 1);
    EXPECT_EQ(Their[1].TheirFrame, 25);
}

TEST_F(Receiving, AFrameNearTheLowestValueWrapsAsThirtyTwoBitsDoWhenItsDelayIsTakenOff) {
    // -2147483533 - 209 is below the lowest 32-bit value: it wraps to 2^32 - 2147483533 - 209.
    std::vector<unsigned char> sync(14);
    // The delay is above 127, so it also has to be read as an unsigned byte. Read as signed it
    // would be -47 and the result would be -2147483486.
    Write_Frame_Header(sync.data(), EVENT_FRAMESYNC, HOUSE, -2147483533, 0, 0, 209);
    EXPECT_EQ(Take(sync), 1);
    EXPECT_EQ(Their[0].TheirFrame, 2147483554);
}

TEST_F(Receiving, TheRoutersFrameTableReadsNoMoreThanEightEntriesNorPastTheEnd) {
    Session.ViaPacketRouter = 1;
    // The table has 7 leading bytes and then entries of 13 bytes. Byte 2 announces 200 entries,
    // far more than the eight there is room for, so the reader can't go by that number alone.
    std::vector<unsigned char> packet(7 + 13 * 8);
    packet[0] = EVENT_MEGAFRAMEINFO;
    packet[2] = 200;
    for (int i = 0; i < 8; i++) {
        EventClass::MegaFrameEntry entry = {
            unsigned(100 + i), 0, 9, 10, static_cast<unsigned char>(i == 0 ? 2 : 9), 0};
        std::memcpy(packet.data() + 7 + 13 * i, &entry, sizeof entry);
    }
    // This replaces the eighth entry written by the loop. It names house 5, so entry 1 of the sync
    // table shows whether the eighth entry was read. Entries 1 to 6 name house 9, which has no
    // connection.
    EventClass::MegaFrameEntry last = {300, 0, 12, 0, 5, 0};
    std::memcpy(packet.data() + 7 + 13 * 7, &last, sizeof last);
    // The eighth entry takes bytes 98 to 110, and dropping the last byte leaves it incomplete. The
    // first entry is still used: 100 - 10 = 90.
    std::vector<unsigned char> cut(packet.begin(), packet.end() - 1);
    EXPECT_EQ(Take(cut), 0);
    EXPECT_EQ(Their[0].TheirFrame, 90);
    EXPECT_EQ(Their[0].TheirSentCount, 9u);
    EXPECT_EQ(Their[1].TheirFrame, -1) << "the cut entry is not read";
    EXPECT_EQ(Take(packet), 0);
    EXPECT_EQ(Their[1].TheirFrame, 300);
    EXPECT_EQ(Their[1].TheirSentCount, 12u);
}

// What the exchange handed to the players: each packet's bytes and whether it was acknowledged.
struct Sent {
    std::vector<unsigned char> Bytes;
    bool Ack;
};
// The list is filled by the send wrapper below and outlives a test, so Sending::SetUp empties it.
std::vector<Sent> Handed;

} // namespace

// The linker's wrap option sends calls of Send_To_Players to the __wrap_ name and keeps the real
// function under the __real_ name. The names contain the mangled signature, so a change to the
// function's parameters has to be repeated here. Both are declared outside the unnamed namespace,
// where they would have internal linkage and the linker could not match them.
extern "C" void __real__Z15Send_To_PlayersP12ConnManClassPvib(ConnManClass*, void*, int, bool);
extern "C" void __wrap__Z15Send_To_PlayersP12ConnManClassPvib(ConnManClass* net, void* buffer, int length,
                                                              bool ack) {
    unsigned char const* bytes = static_cast<unsigned char const*>(buffer);
    // The bytes are copied because the sender builds its next packet in the same buffer.
    Handed.push_back({std::vector<unsigned char>(bytes, bytes + length), ack});
    // The call goes on to the real function just when the test has asked for it; otherwise the
    // packet is recorded and goes no further.
    if (Seen.RealPlayerSends) __real__Z15Send_To_PlayersP12ConnManClassPvib(net, buffer, length, ack);
}

namespace {

class Sending : public Receiving {
protected:
    void SetUp() override {
        Receiving::SetUp();
        Handed.clear();
        Session.NumPlayers = 2;
        SentFrameSyncCount = 0;
    }
    char Buffer[BUFFER];
};

TEST_F(Sending, AnEventQueuedOnFrame21GoesOnFrame25For40UnderProtocolTwoAndOn21For36UnderOne) {
    // Frames 21 to 24 are no send frames under protocol 2: the event waits in the outgoing list.
    Frame = 21;
    EventClass speed(HOUSE, EVENT_GAMESPEED, 2);
    ASSERT_TRUE(Add_Outgoing_Event(speed));
    Frame = 25;
    EXPECT_EQ(Send_Packets(&Peers, Buffer, BUFFER, 15, 0), 1);
    ASSERT_EQ(Handed.size(), 1u);
    EXPECT_TRUE(Handed[0].Ack);
    int frame;
    // The frame starts at byte 3 of the header and is not aligned for an int, so it is copied out
    // rather than read through a cast pointer.
    std::memcpy(&frame, Handed[0].Bytes.data() + 3, 4);
    EXPECT_EQ(frame, 40);
    ASSERT_EQ(DoList.Count, 1);
    EXPECT_EQ(DoList[0].Frame, 40);
    EXPECT_EQ(SentFrameSyncCount, 1);

    DoList.Clear();
    Handed.clear();
    Session.CommProtocol = 1;
    Frame = 21;
    Add_Outgoing_Event(speed);
    EXPECT_EQ(Send_Packets(&Peers, Buffer, BUFFER, 15, 1), 1);
    std::memcpy(&frame, Handed[0].Bytes.data() + 3, 4);
    EXPECT_EQ(frame, 36);
    EXPECT_EQ(DoList[0].Frame, 36);
    unsigned short count;
    std::memcpy(&count, Handed[0].Bytes.data() + 11, 2);
    // The header carries the count that was handed in, 1, and does not yet include the event in
    // this same packet.
    EXPECT_EQ(count, 1);
}

TEST_F(Sending, AnEmptyListGoesAsABareHeaderWithoutAcknowledgement) {
    Frame = 30;
    EXPECT_EQ(Send_Packets(&Peers, Buffer, BUFFER, 15, 4), 0);
    ASSERT_EQ(Handed.size(), 1u);
    EXPECT_EQ(Handed[0].Bytes.size(), 14u);
    EXPECT_FALSE(Handed[0].Ack);
}

// Forty speed events need 14 + 40 × 5 = 214 bytes and fit one packet. Under protocol 0 the ten
// events go as whole records in packets of four, four and two, each behind its own header record.
// The function returns 0 there although all ten were sent.
TEST_F(Sending, MoreThanAPacketHoldsGoesInSeveralPacketsAndUnderProtocolZeroCountsNothing) {
    Frame = 30;
    for (int i = 0; i < 40; i++) OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, i));
    EXPECT_EQ(Send_Packets(&Peers, Buffer, BUFFER, 15, 0), 40);
    // (558 - 14) / 5 = 108 fit one compressed packet.
    EXPECT_EQ(Handed.size(), 1u);
    DoList.Clear();
    Handed.clear();
    Session.CommProtocol = 0;
    for (int i = 0; i < 10; i++) OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, i));
    EXPECT_EQ(Send_Packets(&Peers, Buffer, BUFFER, 15, 0), 0);
    // Four whole records behind the header fill 555 of the 558 bytes.
    ASSERT_EQ(Handed.size(), 3u);
    EXPECT_EQ(Handed[0].Bytes.size(), 5u * 111u);
    EXPECT_EQ(Handed[2].Bytes.size(), 3u * 111u);
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(DoList.Count, 10);
}

// Without a response time the look-ahead is three send rates, 3 × 5 = 15 or 3 × 10 = 30, and may
// jump from 15 to 30 at once. With one, it may rise by a single send rate, so 15 becomes at most
// 15 + 5 = 20. It is held between three send rates and 250, in multiples of the send rate.
TEST_F(Sending, TheMeasuredLookAheadGrowsByOneSendRateAtMostAndStaysWithinItsBounds) {
    struct Case {
        char const* name;
        int type, delay, fudge, rate, current_ahead, current_send;
        int ahead, send;
    } const cases[] = {
        {"no response time, local network", GAME_IPX, 0, 1, 60, 15, 5, 15, 5},
        {"no response time, internet at 45 frames", GAME_INTERNET, 0, 1, 45, 15, 5, 30, 10},
        {"no response time, internet at 30 frames", GAME_INTERNET, 0, 3, 30, 15, 10, 15, 5},
        {"would be 40, may be 20", GAME_IPX, 60, 1, 45, 15, 5, 20, 5},
        {"far too slow, send rate 5", GAME_IPX, 5000, 3, 60, 250, 5, 250, 5},
        {"far too slow, send rate 10", GAME_INTERNET, 5000, 3, 60, 250, 10, 250, 10},
        {"at least three send rates", GAME_IPX, 16, 0, 60, 15, 5, 15, 5},
        {"rounded up to a send frame", GAME_IPX, 44, 0, 60, 30, 5, 25, 5},
    };
    for (Case const& c : cases) {
        Session.Type = GameType(c.type);
        Session.MaxAhead = c.current_ahead;
        Session.FrameSendRate = c.current_send;
        int ahead = 0;
        int send = 0;
        Measured_Timing(c.delay, c.fudge, c.rate, &ahead, &send);
        EXPECT_EQ(ahead, c.ahead) << c.name;
        EXPECT_EQ(send, c.send) << c.name;
        EXPECT_LE(ahead, 250) << c.name;
        EXPECT_EQ(ahead % send, 0) << c.name;
    }
    // The second argument puts a floor of 10 under the value: 6 is raised to 10, while 20 is
    // already above it and stays.
    EXPECT_EQ(Precalculated_Max_Ahead(6, true), 10);
    EXPECT_EQ(Precalculated_Max_Ahead(6, false), 6);
    EXPECT_EQ(Precalculated_Max_Ahead(20, true), 20);
}

// The timer counts game frames, so moving Frame is enough to run it down. Started on frame 1000,
// it has 1 left on frame 1255 and 0 on frame 1256.
TEST_F(Sending, TheSkipTimerRunsOut256FramesAfterTheResetFrame) {
    struct Case {
        int reset, ends;
    } const cases[] = {{0, 256}, {1000, 1256}};
    for (Case const& c : cases) {
        Frame = c.reset;
        CDTimerClass<FrameTimerClass> timer;
        Start_Skip_Timer(timer);
        Frame = c.ends - 1;
        EXPECT_EQ(timer.Value(), 1) << c.reset;
        Frame = c.ends;
        EXPECT_EQ(timer.Value(), 0) << c.reset;
    }
}

TEST_F(Sending, TheEndOfGameDrainSendsWhatIsLeftThenFourFrameSyncsWhenNoOneIsBehind) {
    // No connection is left (the other seat departed): nobody is waited for.
    Seen.Reset();
    Seen.RealCallBack = false;
    Frame = 500;
    ScenarioCRC = 0x77;
    SentCommandCount = 3;
    OutList.Add(EventClass(HOUSE, EVENT_GAMESPEED, 1));
    // The remaining event goes first, in an acknowledged packet, and raises SentCommandCount from
    // 3 to 4. The frame syncs follow with that new count, so a peer can tell how many commands it
    // should have received. The packet and the four syncs together make the 5 in
    // SentFrameSyncCount.
    Wait_For_End_Of_Queue();
    ASSERT_EQ(Handed.size(), 5u);
    EXPECT_EQ(Handed[0].Bytes[0], EVENT_FRAMEINFO);
    EXPECT_TRUE(Handed[0].Ack);
    EXPECT_EQ(SentCommandCount, 4);
    for (size_t i = 1; i < 5; i++) {
        ASSERT_EQ(Handed[i].Bytes.size(), 14u) << i;
        EXPECT_EQ(Handed[i].Bytes[0], EVENT_FRAMESYNC) << i;
        EXPECT_FALSE(Handed[i].Ack) << i;
        unsigned crc;
        std::memcpy(&crc, Handed[i].Bytes.data() + 7, 4);
        EXPECT_EQ(crc, 0x77u) << i;
        unsigned short count;
        std::memcpy(&count, Handed[i].Bytes.data() + 11, 2);
        EXPECT_EQ(count, 4) << i;
    }
    EXPECT_EQ(SentFrameSyncCount, 5);
    EXPECT_EQ(Seen.CallBacks, 1);
    // The fixture's TearDown does not reset these two, so the test does it for the tests that come
    // after.
    Seen.Reset();
    SentCommandCount = 0;
}

TEST_F(Sending, TheHostsTimingEventTakesTheSlowestPlayerAndTheGameSpeed) {
    NodeNameType first;
    NodeNameType second;
    Session.Players.Add(&first);
    Session.Players.Add(&second);
    int const speed = Options.GameSpeed;
    int const fudge = Session.LatencyFudge;
    Session.LatencyFudge = 1;
    EventClass event;
    first.ProcessTime = 20;
    EXPECT_FALSE(Measured_Timing_Event(0, &event)) << "the second player has not reported";
    // The slower player now sets the limit at 1000 / 25 = 40 frames. The faster one alone would
    // allow 1000 / 20 = 50, and the first case would then give the speed's 45. The event takes the
    // lower of the players' limit and the game speed's rate.
    second.ProcessTime = 25;
    struct Case {
        int speed, delay;
        int rate, ahead;
    } const cases[] = {
        {1, 0, 40, 15},  // 1000 / 25 = 40 below the speed's 45
        {3, 0, 20, 15},  // 60 / 3 = 20
        {0, 60, 40, 20}, // 90 × 40 / 120 + 10 = 40, held to 15 + 5
    };
    for (Case const& c : cases) {
        Options.GameSpeed = c.speed;
        ASSERT_TRUE(Measured_Timing_Event(c.delay, &event));
        EXPECT_EQ(event.EventData.Timing.DesiredFrameRate, c.rate) << c.speed;
        EXPECT_EQ(event.EventData.Timing.MaxAhead, c.ahead) << c.speed;
        EXPECT_EQ(event.EventData.Timing.FrameSendRate, 5) << c.speed;
    }
    Options.GameSpeed = speed;
    Session.LatencyFudge = fudge;
    // The list holds pointers to the two local players, so it has to be emptied before they go out
    // of scope.
    Session.Players.Clear();
}

// Games without other machines get zeros, so there is nothing to wait for. The two modem types
// share one row, and the internet row is at least as long as the others in all four values.
TEST_F(Sending, TheWaitsTimingsFollowTheGameType) {
    struct Case {
        int type, first, second, third, fourth;
    } const cases[] = {
        {GAME_NORMAL, 0, 0, 0, 0},         {GAME_SKIRMISH, 0, 0, 0, 0},
        {GAME_MODEM, 120, 900, 420, 3600}, {GAME_NULL_MODEM, 120, 900, 420, 3600},
        {GAME_IPX, 60, 900, 420, 2400},    {GAME_INTERNET, 120, 1800, 720, 7200},
    };
    for (Case const& c : cases) {
        MultiplayerTimings const t = Multiplayer_Timings(c.type);
        EXPECT_EQ(t.First, c.first) << c.type;
        EXPECT_EQ(t.Second, c.second) << c.type;
        EXPECT_EQ(t.Third, c.third) << c.type;
        EXPECT_EQ(t.Fourth, c.fourth) << c.type;
    }
}

} // namespace
