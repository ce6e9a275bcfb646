// The players' map beacons: an empty manager, a fresh beacon, the manager's ownership of what its
// slots hold, the slot table, selection, visibility, the radar pulse and the messages between
// players.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "buildings/beacon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ipxgconn.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"
#include "tests/fixtures/string_file.h"
#include "tests/engine/input/message_lines.h"

namespace {

// Walks the whole table instead of sampling it, so the count of 24 also pins its shape: 8 players
// with 3 slots each.
TEST(Beacons, TheManagerStartsWithEveryPlayersSlotsEmpty) {
    BeaconManagerClass manager;
    int slots = 0;
    for (auto const& player : manager.Beacons) {
        for (BeaconClass const* beacon : player) {
            EXPECT_EQ(beacon, nullptr);
            ++slots;
        }
    }
    EXPECT_EQ(slots, 24);
    EXPECT_EQ(manager.BeaconCount, 0);
    EXPECT_EQ(manager.RadarPulsePeriod, 0);
    EXPECT_EQ(manager.BeaconArtFrames, 0);
    // The global one too.
    EXPECT_EQ(BeaconManager.BeaconCount, 0);
    // The last slot of the table; player 8 or slot 3 would already lie outside it.
    EXPECT_EQ(BeaconManager.Beacons[7][2], nullptr);
}

// A beacon made by hand has no flag set, so it is neither active nor selected until PlaceBeacon or
// SetFlashing changes that.
TEST(Beacons, ANewBeaconIsInactiveUnselectedNowhereAndSilent) {
    BeaconClass beacon;
    EXPECT_EQ(beacon.Location, COORD_NONE);
    EXPECT_EQ(beacon.Flags, 0);
    // The whole buffer must be zero, not just its first character, so no stale text can follow a
    // shorter one.
    for (WCHAR c : beacon.Text) EXPECT_EQ(c, 0);
}

// The slots are filled directly, without PlaceBeacon, so BeaconCount has to be set by hand to
// match. The first and the last slot are used so that a Reset that stops early or starts late
// leaves a pointer behind.
TEST(Beacons, ResetDeletesWhatTheSlotsHold) {
    BeaconManagerClass manager;
    manager.Beacons[0][0] = new BeaconClass;
    manager.Beacons[7][2] = new BeaconClass;
    manager.BeaconCount = 2;
    manager.Reset();
    EXPECT_EQ(manager.Beacons[0][0], nullptr);
    EXPECT_EQ(manager.Beacons[7][2], nullptr);
    EXPECT_EQ(manager.BeaconCount, 0);
    // The destructor deletes what is left (the leak check sees it otherwise).
    manager.Beacons[3][1] = new BeaconClass;
    manager.BeaconCount = 1;
}

// For FindSelected, -1 means any player. For EditBeaconMessage and DeleteBeacon the pair -1 and -1
// means the selected beacon, so with nothing selected both calls must return without touching a
// slot.
TEST(Beacons, AnEmptyManagerFindsSelectsAndEditsNothing) {
    BeaconManagerClass manager;
    EXPECT_EQ(manager.FindSelected(-1), nullptr);
    EXPECT_EQ(manager.FindSelected(0), nullptr);
    manager.ClearSelection();
    manager.EditBeaconMessage(u"text", -1, -1, true);
    manager.DeleteBeacon(-1, -1);
    EXPECT_EQ(manager.FindBeaconAt(Coord(128, 128, 0)), nullptr);
    EXPECT_FALSE(manager.SelectBeacon(Coord(128, 128, 0)));
    // House 0 has three free slots. Houses 8 and -1 lie just outside the table on either side and
    // are refused before it is indexed.
    EXPECT_TRUE(manager.CanPlaceBeacon(0));
    EXPECT_FALSE(manager.CanPlaceBeacon(8));
    EXPECT_FALSE(manager.CanPlaceBeacon(-1));
    EXPECT_FALSE(manager.RadarBeaconPulsing());
    EXPECT_EQ(manager.BeaconCount, 0);
}

} // namespace

namespace beacon_slots {

// A message the beacons queued on the manager's global channel: the player entry it goes to (-1
// none), whether it asks for an acknowledgement, its bytes.
struct SentBeacon {
    // An index into Session.Players, not a house number.
    int Node;
    bool Ack;
    std::vector<unsigned char> Bytes;
};

// Reads the send queue without taking anything out of it, so repeated calls return the same
// messages and they pile up across operations. Call Forget_Beacons first when only the next
// operation's messages matter.
std::vector<SentBeacon> Beacon_Sent() {
    std::vector<SentBeacon> sent;
    CommBufferClass* const queue = Ipx.GlobalChannel->Queue;
    for (int i = 0; i < queue->Num_Send(); i++) {
        SendQueueType const* const entry = queue->Get_Send(i);
        IPXAddressClass to;
        // The recipient's address travels in the entry's extra buffer, apart from the packet. It
        // is copied out bytewise rather than read through a cast pointer.
        std::memcpy(&to, entry->ExtraBuffer, sizeof to);
        // The search stops at the first player whose address matches, so the players need distinct
        // addresses. An address that belongs to none of them leaves -1.
        int node = -1;
        for (int n = 0; n < Session.Players.Count() && node < 0; n++)
            if (Session.Players[n]->Address == to) node = n;
        // The packet kind is read from the header's third byte. The payload starts after the
        // global header and runs to BufLen, so Bytes holds only what the beacon code wrote.
        sent.push_back({node, entry->Buffer[2] == ConnectionClass::PACKET_DATA_ACK,
                        std::vector<unsigned char>(entry->Buffer + IPXGlobalConnClass::GLOBAL_HEADER_SIZE,
                                                   entry->Buffer + entry->BufLen)});
    }
    return sent;
}

// Initialising the channel again empties its send queue. Tests call this between steps so that a
// later count covers only what followed.
void Forget_Beacons() {
    Ipx.GlobalChannel->Init();
}

// Five allied houses: four players of a network game and one more whose machine receives.
class BeaconTable : public testing::Test {
protected:
    // Sets up the global game state that the beacon code reads: session type, houses, player list,
    // local player, network channel and rules. TearDown has to undo each of these, because later
    // suites share the same globals.
    void SetUp() override {
        Session.Type = GAME_IPX;
        Frame = 0;
        for (int i = 0; i < 5; ++i) {
            house[i] = new HouseClass(nullptr);
            // The tests use house[i] as player i, which holds only when the global house list is
            // empty as this fixture starts.
            house[i]->ID = Houses.ID(house[i]);
        }
        // 0x1F sets bits 0 to 4, so each of the five houses counts all five, itself included, as
        // allies. Beacons are shown only between mutual allies, so tests that need a hidden one
        // clear bits from here.
        for (HouseClass* h : house) h->Allies = 0x1F;
        char const* names[4] = {"Ardo", "Belk", "Cyra", "Dunn"};
        for (int i = 0; i < 4; ++i) {
            // Names are widened one character at a time because the field holds WCHAR. The first,
            // the local player's, is the name that the expected messages carry.
            for (int c = 0; names[i][c] != 0; ++c) nodes[i].Name[c] = static_cast<WCHAR>(names[i][c]);
            // The session list stores pointers to the fixture's own nodes. Only four players enter
            // it; house[4] has no entry, so a local change is queued for three recipients.
            Session.Players.Add(&nodes[i]);
        }
        PlayerPtr = house[0];
        // The manager's global channel over a transport that sends nothing.
        kept = std::make_unique<nettest::KeptNetState>(&transport);
        ASSERT_TRUE(Ipx.Init());
        // Set again after Ipx.Init so that the tests run as a network game whatever Init leaves in
        // this global.
        Session.Type = GAME_IPX;
        // Gives the players addresses that differ in one byte, 1 to 4. Beacon_Sent relies on this
        // to turn an address back into a player index; with equal addresses each message would
        // seem to go to player 0.
        for (int i = 0; i < 4; ++i) nodes[i].Address.Node[3] = static_cast<unsigned char>(i + 1);
        tv2test::Announcer().Clear();
        tv2test::LiveRadarEvents.Clear();
        // The global rules pointer is swapped for a private object, and the old one is kept so
        // that TearDown can put it back.
        kept_rule = Rule;
        rules = std::make_unique<RulesClass>();
        Rule = rules.get();
        Rule->PlaceBeaconSound = PLACE_SOUND;
        tv2test::HeardSounds.Clear();
        // Opens a stderr capture that TearDown closes. Google Test allows one stderr capture at a
        // time, so a test that wants its own must end this one first and start another before it
        // returns.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        // The list points into this fixture's nodes, so it must be empty before they are
        // destroyed.
        Session.Players.Clear();
        for (HouseClass* h : house) delete h;
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        // The queue is emptied while the test's channel is still in place, before the kept network
        // state is released.
        Forget_Beacons();
        Ipx.IsListening = 0;
        Ipx.TransportReady = 0;
        kept.reset();
        tv2test::Announcer().Clear();
        tv2test::LiveRadarEvents.Clear();
        // The global goes back to the old rules before the private object is freed, so Rule does
        // not point at freed memory in between.
        Rule = kept_rule;
        rules.reset();
    }
    // The lines the announcer was asked to speak, in order.
    static std::vector<std::string> Spoken() {
        // Reading does not clear the announcer's record, so a later call returns the earlier lines
        // as well. Tests that want only new speech clear it first.
        std::vector<std::string> lines;
        for (int i = 0; i < tv2test::Announcer().Count(); ++i) lines.push_back(tv2test::Announcer()[i]);
        return lines;
    }
    // The sound index written to Rule->PlaceBeaconSound; the tests look for this same number among
    // the sounds heard.
    static constexpr int PLACE_SOUND = 41;
    int Slot_Of(BeaconManagerClass const& manager, BeaconClass const* beacon, int player) const {
        for (int s = 0; s < 3; ++s) {
            if (manager.Beacons[player][s] == beacon) return s;
        }
        return -1;
    }

    // Allocated in SetUp and deleted in TearDown; the index doubles as the player number in the
    // beacon table.
    HouseClass* house[5] = {};
    NodeNameType nodes[4];
    // Declared before kept, which is given its address, so it is destroyed after kept.
    WinsockInterfaceClass transport;
    std::unique_ptr<nettest::KeptNetState> kept;
    // A manager of the fixture's own, separate from the global BeaconManager. Beacons a test
    // leaves behind are deleted by its destructor, which runs after TearDown.
    BeaconManagerClass manager;
    RulesClass* kept_rule = nullptr;
    std::unique_ptr<RulesClass> rules;
};

// Turns each byte into two lower-case digits, high half first, so 0x2A becomes "2a". Comparing
// text rather than raw bytes makes a failed layout check readable.
std::string Hex(std::vector<unsigned char> const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The layouts below are python3 struct.pack('<i43siiibb', ...) and ('<i43sbb406s', ...) results
// with their trailing zeros left out.
std::string Padded(std::string hex, std::size_t size) {
    // The size is in bytes, at two digits each. A shorter string is filled up with zeros and a
    // longer one is cut, which is how the tests make truncated messages: asking for 60 bytes of a
    // 61-byte placement drops its last byte.
    hex.resize(size * 2, '0');
    return hex;
}

// Fills or cuts the text to the wanted size, then reads it two digits at a time in base 16. "20"
// with a size of 3 gives the bytes 0x20, 0, 0.
std::vector<unsigned char> Bytes(std::string const& hex, std::size_t size) {
    std::string const full = Padded(hex, size);
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < full.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(full.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// By the format above, a placement takes 4 + 43 + 3 * 4 + 2 = 61 bytes, and a deletion has the
// same size.
char const PLACE_HEX[] =
    "200000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000d2040000d2e9ffffa00100000100";
char const DELETE_HEX[] =
    "210000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000001";
// A text message takes 4 + 43 + 2 + 406 = 455 bytes. Its text area holds 203 two-byte characters,
// more than the 127 a beacon keeps, so the receiver has to cut.
char const TEXT_HEX[] =
    "220000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000010047006f0020006e006f007200740068";

TEST_F(BeaconTable, LocalPlacementsFillTheSlotsInOrderAndAFourthIsRefused) {
    // A slot of -1 asks the manager to choose the lowest free slot, so the three placements land
    // in slots 0, 1 and 2 in turn.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(manager.CanPlaceBeacon(0));
        manager.PlaceBeacon(0, Coord(1000 * (i + 1), 500, 0), -1);
        ASSERT_NE(manager.Beacons[0][i], nullptr);
        EXPECT_EQ(manager.Beacons[0][i]->Location, Coord(1000 * (i + 1), 500, 0));
        EXPECT_EQ(manager.Beacons[0][i]->House, 0);
        EXPECT_EQ(manager.Beacons[0][i]->Flags, BeaconClass::FLAG_ACTIVE);
    }
    EXPECT_FALSE(manager.CanPlaceBeacon(0));
    // The first three placements queued messages. Dropping them here makes the empty queue below
    // prove that the refused fourth one told nobody.
    Forget_Beacons();
    manager.PlaceBeacon(0, Coord(9000, 9000, 0), -1);
    EXPECT_EQ(manager.BeaconCount, 3);
    EXPECT_TRUE(Beacon_Sent().empty());
    // The limit is per player: a full row for house 0 leaves house 1 free to place.
    EXPECT_TRUE(manager.CanPlaceBeacon(1));

    // A freed slot is taken before the later ones.
    manager.DeleteBeacon(0, 1);
    EXPECT_EQ(manager.BeaconCount, 2);
    manager.PlaceBeacon(0, Coord(7000, 7000, 0), -1);
    ASSERT_NE(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(7000, 7000, 0));

    // Out-of-table houses and slots are left alone.
    manager.PlaceBeacon(8, Coord(100, 100, 0), -1);
    // These calls each step one past an edge of the table: house 8, house -1 and slot 3. The count
    // must still be 3 afterwards.
    manager.PlaceBeacon(-1, Coord(100, 100, 0), 0);
    manager.PlaceBeacon(1, Coord(100, 100, 0), 3);
    manager.DeleteBeacon(8, 0);
    manager.DeleteBeacon(0, 3);
    EXPECT_EQ(manager.BeaconCount, 3);
}

// An explicit slot is how a placement from another machine is applied. The sender has already
// chosen the slot, so whatever is there gives way and the count stays at 1.
TEST_F(BeaconTable, AReceivedPlacementIntoAnOccupiedSlotReplacesTheBeacon) {
    manager.PlaceBeacon(2, Coord(100, 100, 0), 1);
    // Heard before the next request: the queue holds a line only once.
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"EVA_BeaconDetected"}));
    manager.PlaceBeacon(2, Coord(3000, 4000, 208), 1);
    EXPECT_EQ(manager.BeaconCount, 1);
    ASSERT_NE(manager.Beacons[2][1], nullptr);
    EXPECT_EQ(manager.Beacons[2][1]->Location, Coord(3000, 4000, 208));
    // Another player's placement points the radar at its cell, without help text, and each the
    // radar takes is announced.
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 2);
    // The event carries a cell, not leptons. At 256 leptons to a cell, 3000 / 256 gives 11 and
    // 4000 / 256 gives 15.
    EXPECT_EQ(tv2test::LiveRadarEvents[1], (tv2test::RadarEventAt{RADAREVENT_BEACON_PLACED, Cell(11, 15)}));
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"EVA_BeaconDetected", "EVA_BeaconDetected"}));
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << "only the placer hears the placing sound";
    EXPECT_TRUE(Beacon_Sent().empty());
    // A third beacon within 8 cells of the second while it lives: suppressed and silent.
    manager.PlaceBeacon(2, Coord(3000 + 5 * 256, 4000, 0), 0);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 2);
    EXPECT_EQ(Spoken().size(), 2u);
}

TEST_F(BeaconTable, DeletingAnotherPlayersBeaconHidesItHereOnly) {
    manager.PlaceBeacon(1, Coord(2048, 2048, 0), 0);
    // Drops anything queued so far, so the empty queue checked below speaks for the deletion
    // alone.
    Forget_Beacons();
    ASSERT_TRUE(manager.SelectBeacon(Coord(2048, 2048, 0)));
    EXPECT_EQ(manager.FindSelected(1), manager.Beacons[1][0]);
    EXPECT_EQ(manager.FindSelected(0), nullptr);
    // Deleting the selected beacon of another player only clears its flags. The object stays in
    // its slot and is still counted, because on the other machines the beacon still exists.
    manager.DeleteBeacon(-1, -1);
    ASSERT_NE(manager.Beacons[1][0], nullptr);
    EXPECT_EQ(manager.Beacons[1][0]->Flags, 0);
    EXPECT_EQ(manager.BeaconCount, 1);
    EXPECT_TRUE(Beacon_Sent().empty());
    EXPECT_FALSE(manager.Beacons[1][0]->VisibleToPlayer());

    // The owner's next placement into the slot replaces the hidden one.
    manager.PlaceBeacon(1, Coord(4096, 4096, 0), 0);
    // The hidden beacon was still counted, so replacing it must not raise the count.
    EXPECT_EQ(manager.BeaconCount, 1);
    EXPECT_EQ(manager.Beacons[1][0]->Location, Coord(4096, 4096, 0));
    EXPECT_TRUE(manager.Beacons[1][0]->VisibleToPlayer());

    // The local player's own selected beacon goes, and the others hear of it.
    manager.PlaceBeacon(0, Coord(8000, 8000, 0), -1);
    Forget_Beacons();
    ASSERT_TRUE(manager.SelectBeacon(Coord(8000, 8000, 0)));
    EXPECT_EQ(manager.Beacons[1][0]->Flags & BeaconClass::FLAG_SELECTED, 0);
    manager.DeleteBeacon(-1, -1);
    EXPECT_EQ(manager.Beacons[0][0], nullptr);
    EXPECT_EQ(manager.BeaconCount, 1);
    // One message for each of the other three players in the session; the local player gets none.
    EXPECT_EQ(Beacon_Sent().size(), 3u);
}

// The distance covers all three axes and is truncated to a whole number before it is compared with
// 128.
TEST_F(BeaconTable, ABeaconWithinLessThan128LeptonsIsFound) {
    manager.PlaceBeacon(3, Coord(1000, 1000, 0), 2);
    // The first four cases move along one axis: 1127 - 1000 = 127 is found and 1128 - 1000 = 128
    // is not, and 873 and 872 do the same on the other side. The diagonal cases show the
    // truncation: 73 on three axes gives 126.4 and 74 gives 128.2, while 90 on two axes gives
    // 127.3, which still counts as 127.
    struct {
        Coord Click;
        bool Found;
    } const cases[] = {
        {Coord(1127, 1000, 0), true},   {Coord(1128, 1000, 0), false}, {Coord(1000, 873, 0), true},
        {Coord(1000, 872, 0), false},   {Coord(1073, 1073, 73), true}, // 126.4, truncated below 128
        {Coord(1074, 1074, 74), false},                                // 128.2
        {Coord(1090, 1090, 0), true},                                  // 127.3 truncates to 127
    };
    for (auto const& c : cases) {
        EXPECT_EQ(manager.FindBeaconAt(c.Click) != nullptr, c.Found)
            << c.Click.X << "," << c.Click.Y << "," << c.Click.Z;
    }
    // Player order comes first when two are close.
    manager.PlaceBeacon(1, Coord(1050, 1000, 0), 2);
    // The click at 1100 is within reach of both beacons, 50 leptons from player 1's at 1050 and
    // 100 from player 3's at 1000.
    EXPECT_EQ(manager.FindBeaconAt(Coord(1100, 1000, 0)), manager.Beacons[1][2]);
}

TEST_F(BeaconTable, DefeatedOrNoLongerMutualAlliesAreNeitherShownNorAnnounced) {
    Frame = 0;
    // With these values frame 0 lies inside the pulse, so when RadarBeaconPulsing returns false
    // below, it is because no beacon is visible and not because of the timing.
    manager.RadarArtFrames = 5;
    manager.RadarPulsePeriod = 20;
    house[2]->IsDefeated = true;
    manager.PlaceBeacon(2, Coord(500, 500, 0), 0);
    house[3]->Allies = 0x08; // allied with nobody but itself
    manager.PlaceBeacon(3, Coord(900, 900, 0), 0);
    // House 1 holds the local player for an ally, but not the other way round.
    house[0]->Allies = 0x01 | 0x04 | 0x08 | 0x10;
    // 0x03 names houses 0 and 1, while house 0's mask above leaves out bit 1. Alliance in one
    // direction is not enough for a beacon to be shown.
    house[1]->Allies = 0x03;
    manager.PlaceBeacon(1, Coord(1300, 1300, 0), 0);
    // Visibility affects only display and announcements. Hidden beacons are still stored and
    // counted.
    EXPECT_EQ(manager.BeaconCount, 3);
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(manager.Beacons[p][0]->VisibleToPlayer()) << p;
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_FALSE(manager.RadarBeaconPulsing());
    // An edit of a beacon the local player may not see must raise no radar event either, since
    // that would give its position away.
    manager.EditBeaconMessage(u"hello", 3, 0, false);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);

    // A mutual ally's edit points the radar at it, silently.
    house[4]->Allies = 0x1F;
    manager.PlaceBeacon(4, Coord(1800, 2600, 0), 0);
    // Placing the ally's beacon raised an event and a spoken line of its own. Both are cleared so
    // that the checks below see only the edit.
    tv2test::LiveRadarEvents.Clear();
    tv2test::Announcer().Clear();
    // The flag asks for the edit to be sent, but the beacon is addressed by house and slot, as a
    // received edit would be, so nothing is queued.
    manager.EditBeaconMessage(u"hello", 4, 0, true);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(Beacon_Sent().empty());
    EXPECT_TRUE(manager.RadarBeaconPulsing());
}

// One visible beacon is enough to let the pulse show; after that the result depends only on the
// frame counter and the two art values.
TEST_F(BeaconTable, TheRadarPulsesForTheFirstFramesOfEachPeriod) {
    manager.PlaceBeacon(0, Coord(500, 500, 0), -1);
    // The pulse shows while Frame % Period is at most Frames. With 5 frames and a period of 20,
    // frame 45 leaves 5 and pulses, while frame 46 leaves 6 and does not. The bound is inclusive,
    // so the pulse lasts one frame longer than the art. A period of 0 must skip the division, and
    // then Frame itself is compared with Frames.
    struct {
        int Frames, Period, Frame;
        bool Pulsing;
    } const cases[] = {
        {5, 20, 0, true},
        {5, 20, 5, true},
        {5, 20, 6, false},
        {5, 20, 19, false},
        {5, 20, 20, true},
        {5, 20, 45, true},
        {5, 20, 46, false},
        {1, 4, 1, true},
        {1, 4, 2, false},
        {1, 4, 4, true},
        // Without radar art the frame counter itself is compared.
        {0, 0, 0, true},
        {0, 0, 1, false},
        {3, 0, 3, true},
        {3, 0, 4, false},
    };
    for (auto const& c : cases) {
        manager.RadarArtFrames = c.Frames;
        manager.RadarPulsePeriod = c.Period;
        Frame = c.Frame;
        EXPECT_EQ(manager.RadarBeaconPulsing(), c.Pulsing) << c.Frames << " " << c.Period << " " << c.Frame;
    }
}

TEST_F(BeaconTable, TextsKeepAtMost127Characters) {
    manager.PlaceBeacon(0, Coord(500, 500, 0), -1);
    std::u16string long_text;
    // The letters run in a cycle of 26, so text copied from a wrong offset would not match the
    // expected start.
    for (int i = 0; i < 200; ++i) long_text += static_cast<char16_t>(u'a' + i % 26);
    manager.EditBeaconMessage(long_text.c_str(), 0, 0, false);
    BeaconClass const* beacon = manager.Beacons[0][0];
    EXPECT_EQ(std::u16string(beacon->Text), long_text.substr(0, 127));
    // The buffer has 128 places, so 127 characters leave the last one for the terminator.
    EXPECT_EQ(beacon->Text[127], 0);
    // A null text is accepted and clears the message.
    manager.EditBeaconMessage(nullptr, 0, 0, false);
    EXPECT_EQ(beacon->Text[0], 0);
    // The selected beacon is addressed with -1 and -1; an empty slot is left alone.
    ASSERT_TRUE(manager.SelectBeacon(Coord(500, 500, 0)));
    manager.EditBeaconMessage(u"here", -1, -1, false);
    EXPECT_EQ(std::u16string(beacon->Text), u"here");
    // Editing an empty slot must not create a beacon there.
    manager.EditBeaconMessage(u"there", 0, 1, false);
    EXPECT_EQ(manager.Beacons[0][1], nullptr);
    // Only the placement went out: edits that are not sent stay here.
    EXPECT_EQ(Beacon_Sent().size(), 3u);
}

TEST_F(BeaconTable, TheMessagesSentMatchTheirByteLayouts) {
    // This beacon takes slot 0, so the one whose message is compared goes into slot 1. A message
    // that left its slot at zero would then be noticed.
    manager.PlaceBeacon(0, Coord(100, 100, 0), -1);
    Forget_Beacons();
    tv2test::Announcer().Clear();
    tv2test::HeardSounds.Clear();
    manager.PlaceBeacon(0, Coord(1234, -5678, 416), -1);
    // The placer hears the speech and the rules' placing sound, globally at full volume.
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"EVA_BeaconPlaced"}));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Global_Play(PLACE_SOUND, 1.0f, 0x2000));
    ASSERT_EQ(Beacon_Sent().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The recipients are players 1 to 3 in list order; player 0 is the local one and is
        // skipped.
        EXPECT_EQ(Beacon_Sent()[i].Node, i + 1);
        EXPECT_TRUE(Beacon_Sent()[i].Ack);
        EXPECT_EQ(Hex(Beacon_Sent()[i].Bytes), Padded(PLACE_HEX, 61));
    }

    Forget_Beacons();
    // Only an edit addressed to the selected beacon can be sent, so the beacon has to be selected
    // first. The selection also serves the deletion further down.
    ASSERT_TRUE(manager.SelectBeacon(Coord(1234, -5678, 416)));
    // Typing edits without sending; committing sends.
    manager.EditBeaconMessage(u"Go no", -1, -1, false);
    EXPECT_TRUE(Beacon_Sent().empty());
    manager.EditBeaconMessage(u"Go north", -1, -1, true);
    ASSERT_EQ(Beacon_Sent().size(), 3u);
    // The full 455 bytes go out however short the text is, with the rest of the text area zero.
    EXPECT_EQ(Hex(Beacon_Sent()[0].Bytes), Padded(TEXT_HEX, 455));
    // Addressing the slot directly never sends.
    Forget_Beacons();
    manager.EditBeaconMessage(u"Go north", 0, 1, true);
    EXPECT_TRUE(Beacon_Sent().empty());

    // The beacon selected earlier is still selected, because editing does not end a selection. It
    // belongs to the local player, so it is removed and the removal is sent.
    manager.DeleteBeacon(-1, -1);
    ASSERT_EQ(Beacon_Sent().size(), 3u);
    EXPECT_EQ(Hex(Beacon_Sent()[2].Bytes), Padded(DELETE_HEX, 61));

    // Single-player and skirmish games send and announce nothing.
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH}) {
        // The beacon table still works in these modes: place, select, edit and delete all take
        // effect locally. The deletion at the end of each round also frees the slot for the next
        // one.
        Session.Type = type;
        Forget_Beacons();
        tv2test::Announcer().Clear();
        tv2test::HeardSounds.Clear();
        manager.PlaceBeacon(0, Coord(5000, 5000, 0), -1);
        ASSERT_TRUE(manager.SelectBeacon(Coord(5000, 5000, 0)));
        manager.EditBeaconMessage(u"x", -1, -1, true);
        manager.DeleteBeacon(-1, -1);
        EXPECT_TRUE(Beacon_Sent().empty());
        EXPECT_TRUE(Spoken().empty());
        EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    }
}

// The string table's two help lines and the game's message list, for the texts a placement shows.
struct BeaconHelpLines : BeaconTable {
    // The base fixture comes first. The strings must then be loaded before a placement can look up
    // its help lines by label.
    void SetUp() override {
        BeaconTable::SetUp();
        // The table is built from labels alone, and each label serves as its own text, which one
        // of the checks below confirms.
        ASSERT_TRUE(
            tv2test::load_game_strings(tree, tv2test::simple_csf({"TXT_BEACON_HELP1", "TXT_BEACON_HELP2"})));
        lines = std::make_unique<message_lines::Stage>();
        ASSERT_TRUE(lines->loaded);
    }
    // Takes down what SetUp added in reverse order and leaves the base fixture for last. The
    // string table and FoundationFiles are globals, so they are cleared before the fixture's game
    // tree is destroyed.
    void TearDown() override {
        lines.reset();
        StringTable::Unload();
        FoundationFiles = nullptr;
        BeaconTable::TearDown();
    }
    // Builds the line that a placement is expected to add. The text comes from the string table
    // under the same label, so the comparison covers the text as well as the scheme, style and
    // duration.
    static message_lines::Line Help(char const* label, int scheme) {
        return {reinterpret_cast<char16_t const*>(StringTable::LoadString(label)), scheme, 0x4046u, 225};
    }
    tv2test::GameTree tree;
    std::unique_ptr<message_lines::Stage> lines;
};

// The local player's placement shows both help lines in the player's colours for 225 frames; a
// beacon another player placed shows none, and neither does a single-player game.
TEST_F(BeaconHelpLines, TheLocalPlayersPlacementShowsTheHelpLinesInItsColours) {
    // A scheme other than 0 shows that the colour is taken from the house and is not just a
    // default.
    house[0]->ColorScheme = 6;
    message_lines::Stage::Clear();
    manager.PlaceBeacon(0, Coord(1234, 5678, 0), -1);
    std::vector<message_lines::Line> const shown = message_lines::Stage::Lines();
    ASSERT_EQ(shown.size(), 2u);
    // Each new line goes to the end of the list.
    EXPECT_EQ(shown[0], Help("TXT_BEACON_HELP1", 6));
    EXPECT_EQ(shown[1], Help("TXT_BEACON_HELP2", 6));
    EXPECT_EQ(shown[0].Text, u"TXT_BEACON_HELP1") << "the table's own text";

    message_lines::Stage::Clear();
    // House 2 is not the local player, so the placement is treated as received and adds no line.
    manager.PlaceBeacon(2, Coord(3000, 4000, 0), 1);
    EXPECT_TRUE(message_lines::Stage::Lines().empty());
    Session.Type = GAME_NORMAL;
    manager.PlaceBeacon(0, Coord(6000, 6000, 0), -1);
    EXPECT_TRUE(message_lines::Stage::Lines().empty());
}

TEST_F(BeaconTable, ReceivedMessagesAreCheckedBeforeTheyAct) {
    // The local player becomes house 4, which has no session entry, so messages from house 0 are
    // handled as another player's.
    PlayerPtr = house[4];
    EXPECT_TRUE(manager.Receive_Message(Bytes(PLACE_HEX, 61).data(), 61, 0));
    // The message names slot 1 and must get it although slot 0 is empty. Taking the first free
    // slot here would let the two machines' tables drift apart.
    ASSERT_NE(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(1234, -5678, 416));
    EXPECT_TRUE(manager.Receive_Message(Bytes(TEXT_HEX, 455).data(), 455, 0));
    EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), u"Go north");

    // Each case spoils one thing in an otherwise valid message. For houses 8 and -1 the sender is
    // given the same number as the message, so it is the range check that has to refuse them and
    // not the comparison with the sender.
    struct {
        char const* What;
        std::vector<unsigned char> Message;
        int Sender;
    } cases[] = {
        {"house 8", Bytes(PLACE_HEX, 61), 8},          {"house -1", Bytes(PLACE_HEX, 61), -1},
        {"slot 3", Bytes(PLACE_HEX, 61), 0},           {"text slot -1", Bytes(TEXT_HEX, 455), 0},
        {"not the sender's", Bytes(PLACE_HEX, 61), 1}, {"name unterminated", Bytes(DELETE_HEX, 61), 0},
        {"short placement", Bytes(PLACE_HEX, 60), 0},  {"short text", Bytes(TEXT_HEX, 454), 0},
        {"command 35", Bytes(DELETE_HEX, 61), 0},      {"three bytes", Bytes("20", 3), 0},
    };
    // Offsets follow from the layouts: the name fills bytes 4 to 46, a placement's slot and house
    // are bytes 59 and 60, and a text's slot is byte 47. 0xFF reads as -1 because these bytes are
    // signed.
    cases[0].Message[60] = 8;
    cases[1].Message[60] = 0xFF;
    cases[2].Message[59] = 3;
    cases[3].Message[47] = 0xFF;
    // Fills all 43 name bytes, so no terminator is left. A receiver that read the name as a string
    // would run on into the next fields.
    for (int i = 4; i < 47; ++i) cases[5].Message[i] = 'n';
    cases[8].Message[0] = 35;
    for (auto& c : cases) {
        // Ends the running capture and opens a new one, so the log holds only what this message
        // caused. The capture opened again after the call is the one TearDown closes.
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(manager.Receive_Message(c.Message.data(), int(c.Message.size()), c.Sender)) << c.What;
        std::string const log = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        int lines = 0;
        // Counts how often the word occurs. A refusal must be logged exactly once, so a silent one
        // and a doubled one both fail.
        for (std::size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1) << c.What << ": " << log;
        // A refused message must leave the existing beacon as it was: the same count, place and
        // text.
        EXPECT_EQ(manager.BeaconCount, 1) << c.What;
        EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(1234, -5678, 416)) << c.What;
        EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), u"Go north") << c.What;
    }
    // A text filling its whole area unterminated is cut to what a beacon holds.
    std::vector<unsigned char> full = Bytes(TEXT_HEX, 455);
    // The text starts at byte 49, and each character's low byte comes first, so a step of 2 sets
    // the low bytes only. That makes (455 - 49) / 2 = 203 characters without a terminator.
    for (int i = 49; i < 455; i += 2) full[i] = 'z';
    EXPECT_TRUE(manager.Receive_Message(full.data(), 455, 0));
    EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), std::u16string(127, u'z'));
    EXPECT_TRUE(manager.Receive_Message(Bytes(DELETE_HEX, 61).data(), 61, 0));
    EXPECT_EQ(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.BeaconCount, 0);
    // Applying a received message queues nothing. If it did, two machines would keep sending the
    // same change back and forth.
    EXPECT_TRUE(Beacon_Sent().empty());
}

// One manager plays all four players in turn by switching PlayerPtr, and the other applies only
// what was queued. After 500 random changes, the beacons still active on the sending side must be
// the same on both.
TEST_F(BeaconTable, FourPlayersChangesCarriedByMessagesLeaveBothMachinesAlike) {
    BeaconManagerClass& sender = manager;
    BeaconManagerClass receiver;
    // The fixed seed makes a failure repeat from run to run.
    std::mt19937 random(135);
    auto pick = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
    // Picks among one player's beacons, or among all four players' when given -1, and returns null
    // when there are none. The check for an empty list also keeps pick from dividing by zero.
    // Hidden beacons can be chosen too.
    auto pick_beacon = [&](int player) -> BeaconClass* {
        std::vector<BeaconClass*> found;
        for (int p = 0; p < 4; ++p) {
            if (player != -1 && p != player) continue;
            for (BeaconClass* b : sender.Beacons[p]) {
                if (b != nullptr) found.push_back(b);
            }
        }
        return found.empty() ? nullptr : found[pick(int(found.size()))];
    };
    // Sets the flag on the chosen beacon directly. SelectBeacon goes by position, and with random
    // places it could pick a neighbour within 128 leptons instead.
    auto select = [&](BeaconClass* beacon) {
        sender.ClearSelection();
        beacon->SetFlashing(true);
    };
    int hidden = 0;
    for (int op = 0; op < 500; ++op) {
        int const player = pick(4);
        // Makes this player the local one, so that the manager treats the change as the player's
        // own and sends it.
        PlayerPtr = house[player];
        Forget_Beacons();
        // Positions cover 64 by 64 cells of 256 leptons, with heights from 0 to 7 * 104 = 728.
        Coord const where(pick(64 * 256), pick(64 * 256), pick(8) * 104);
        switch (pick(4)) {
        case 0:
            sender.PlaceBeacon(player, where, -1);
            break;
        case 1:
            // Sends a deletion and then a placement in one step. The receiver must apply them in
            // the order they were queued, or its slots would no longer match.
            if (BeaconClass* b = pick_beacon(player)) {
                select(b);
                sender.DeleteBeacon(-1, -1);
                sender.PlaceBeacon(player, where, -1);
            }
            break;
        case 2:
            if (BeaconClass* b = pick_beacon(player)) {
                std::u16string text;
                // Lengths run from 0 to 149, so some texts pass the 127-character limit and both
                // sides must cut them alike. The characters range from 'A' to 'z'.
                for (int i = pick(150); i > 0; --i) text += static_cast<char16_t>(u'A' + pick(58));
                select(b);
                sender.EditBeaconMessage(text.c_str(), -1, -1, true);
            }
            break;
        default:
            if (BeaconClass* b = pick_beacon(-1)) {
                // Counted before the deletion, because DeleteBeacon clears the flags of another
                // player's beacon and frees the player's own.
                if (b->House != player && (b->Flags & BeaconClass::FLAG_ACTIVE) != 0) ++hidden;
                select(b);
                sender.DeleteBeacon(-1, -1);
            }
            break;
        }
        // The receiving side must not take any of the four players for its local one, or it would
        // handle their changes differently.
        PlayerPtr = house[4];
        for (SentBeacon const& sent : Beacon_Sent()) {
            // A change is queued once for each recipient. Delivering one recipient's copies is
            // enough; delivering all of them would apply each change several times.
            if (sent.Node != 1) continue;
            EXPECT_TRUE(receiver.Receive_Message(sent.Bytes.data(), int(sent.Bytes.size()), player));
        }
    }
    // Makes sure the run did hide some of another player's beacons; without that, the case the
    // comparison skips would never have come up.
    EXPECT_GT(hidden, 0);
    int compared = 0;
    for (int p = 0; p < 4; ++p) {
        for (int s = 0; s < 3; ++s) {
            BeaconClass const* a = sender.Beacons[p][s];
            BeaconClass const* b = receiver.Beacons[p][s];
            if (a == nullptr) {
                EXPECT_EQ(b, nullptr) << p << "/" << s;
                continue;
            }
            // Hiding is local and never sent, so a beacon hidden on the sending side may still be
            // active on the receiving side. Such slots are not compared.
            if ((a->Flags & BeaconClass::FLAG_ACTIVE) == 0) continue;
            ASSERT_NE(b, nullptr) << p << "/" << s;
            EXPECT_EQ(a->Location, b->Location) << p << "/" << s;
            EXPECT_EQ(std::u16string(a->Text), std::u16string(b->Text)) << p << "/" << s;
            EXPECT_EQ(a->House, b->House);
            ++compared;
        }
    }
    // Guards against a run that ends with nothing to compare, which would pass without proving
    // anything.
    EXPECT_GT(compared, 0);
    // The count is kept separately from the table, so it is checked against the slots that are
    // really filled.
    EXPECT_EQ(receiver.BeaconCount, [&] {
        int n = 0;
        for (auto const& player : receiver.Beacons) {
            for (BeaconClass const* b : player) n += b != nullptr;
        }
        return n;
    }());
}

// Works on the global BeaconManager, so the beacon and the art values must be cleared again at the
// end.
TEST_F(BeaconTable, TheRadarRedrawsTheArtBoxWhileThePulseIsShown) {
    BeaconManager.RadarArtFrames = 3;
    BeaconManager.RadarPulsePeriod = 12;
    // A box of 4 by 4 centred on pixel 0, 0 runs from -2 to 1 on each axis. Clipping leaves 0 and
    // 1, which gives the four pixels expected below.
    BeaconManager.RadarArtWidth = 4;
    BeaconManager.RadarArtHeight = 4;
    BeaconManager.PlaceBeacon(0, Coord(500, 500, 0), -1);
    // A blank radar image puts every point at its corner pixel, so the box centred on it is clipped
    // to its lower right quarter.
    std::vector<Point2D> const quarter{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // With 3 frames and a period of 12, the phases 0 to 3 redraw the box: frame 15 has phase 3 and
    // does, frame 16 has phase 4 and does not. Phase 3 has no art of its own, so the box gets one
    // more redraw after the last art frame.
    struct {
        int Frame;
        bool Redrawn;
    } const cases[] = {{0, true},   {2, true},  {3, true},  {4, false},
                       {11, false}, {12, true}, {15, true}, {16, false}};
    tv2test::RadarImage radar(10, 10);
    for (auto const& c : cases) {
        Frame = c.Frame;
        // Pixels waiting from the previous case would otherwise be taken for this one's.
        tv2test::Clear_Pending();
        BeaconManager.DrawRadar(nullptr, TRect<int>(0, 0, 10, 10));
        EXPECT_EQ(tv2test::Pending_Pixels(), c.Redrawn ? quarter : std::vector<Point2D>{}) << c.Frame;
    }
    BeaconManager.Reset();
    BeaconManager.RadarArtFrames = BeaconManager.RadarPulsePeriod = 0;
    BeaconManager.RadarArtWidth = BeaconManager.RadarArtHeight = 0;
}

} // namespace beacon_slots

#include "display/tactical.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/textprint.h"
#include "files/ramfile.h"
#include "input/msglist.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/shape_files.h"

namespace beacon_drawing {

using Bytes = std::vector<uint8_t>;

// Digits are solid blocks 1 + d % 7 wide and 3 high, a blank and the cursor's bar 2 wide; lines are 4
// high.
Bytes Digit_Font() {
    // The glyphs must be added in the order that the ranges below count on: 0 to 9 for the digits,
    // 10 for the blank and 11 for the cursor.
    std::vector<fixtures::FontGlyph> glyphs;
    for (int d = 0; d < 10; ++d) {
        // The digits differ in width, so a wrong character shifts what follows it: 0 is 1 wide, 6
        // is 7 wide, and 7 starts again at 1.
        std::string const row(size_t(1 + d % 7), '#');
        glyphs.push_back({1 + d % 7, {row, row, row}});
    }
    glyphs.push_back({2, {"  ", "  ", "  "}});
    // As wide as the blank, so a text measures the same whether its cursor is showing or not.
    glyphs.push_back({2, {"  ", "  ", "##"}});
    return fixtures::font_file_ranged(fixtures::FontShape{}, {{0, '0', '9'}, {10, ' ', ' '}, {11, '_', '_'}},
                                      glyphs);
}

// Builds square shapes whose frames each get their own seed, 3, 10, 17 and so on, so drawing the
// wrong frame changes the pixels.
Bytes Art(int frames, int size) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f)
        list.push_back(fixtures::pattern_frame(0, 0, size, size, unsigned(f * 7 + 3), false));
    return fixtures::make_shape_file(size, size, list);
}

// A view of 320 x 200 over a 16-bit memory surface, one house with a scheme, the digit font, and
// the beacon's art of eight frames.
class BeaconDrawing : public testing::Test {
protected:
    // The background is neither 0 nor the house colour, so black fill and house-coloured ink can
    // both be told from untouched pixels.
    static constexpr int W = 320, H = 200, BACKGROUND = 0x7BEF;
    void SetUp() override {
        // The pixel format is left as it is: the suites after this one draw in it.
        saved_view = TacticalMap;
        saved_dimensions = TacticalDimensions;
        view = new Tactical;
        TacticalMap = view;
        TacticalDimensions = TRect<int>(0, 0, W, H);
        house = new HouseClass(nullptr);
        house->ID = Houses.ID(house);
        // The house is allied with itself alone, which is enough for its own beacons to be
        // visible.
        house->Allies = 1 << house->ID;
        PlayerPtr = house;
        PaletteClass palette;
        // The 256 entries all differ, with red rising while green falls, so a change in the art's
        // indices shows up as a change in colour.
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
        scheme = new ColorScheme;
        scheme->Drawer = new LightConvertClass(palette, palette, ours, 1000, 1000, 1000, false, nullptr, 1);
        scheme->BaseColor = HSVClass(0, 255, 255);
        house->ColorScheme = ColorSchemes.ID(scheme);
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        // The printer first: making one looks for the game's font.
        BitFont::Instance = nullptr;
        printer = new BitText;
        // Releases whatever font making the printer brought in, so that the test's digit font can
        // take its place.
        Release_Font(BitFont::Instance);
        BitFont::Instance = new BitFont(nullptr);
        Bytes font = Digit_Font();
        RAMFileClass file(font.data(), int(font.size()));
        ASSERT_TRUE(BitFont::Instance->Load(file));
        BitText::Instance = printer;
        art = Art(8, 12);
        radar_art = Art(3, 5);
        saved_art = BeaconArt;
        saved_radar_art = RadarBeaconArt;
        // The global points straight into the vector's bytes and copies nothing. The vector is a
        // member for that reason, and it must not be resized while the pointer is in use.
        BeaconArt = reinterpret_cast<ShapeSet const*>(art.data());
        RadarBeaconArt = reinterpret_cast<ShapeSet const*>(radar_art.data());
        // LoadArt is not called here, so the values it would read from the shapes are set by hand.
        // The period is four times the radar frame count, 4 * 3 = 12, the same relation that
        // LoadArt produces.
        BeaconManager.BeaconArtFrames = 8;
        BeaconManager.RadarArtFrames = 3;
        BeaconManager.RadarArtWidth = BeaconManager.RadarArtHeight = 5;
        BeaconManager.RadarPulsePeriod = 12;
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        Frame = 0;
    }
    void TearDown() override {
        // The beacons go first, while the house and the art they refer to still exist.
        BeaconManager.Reset();
        BeaconManager.BeaconArtFrames = BeaconManager.RadarArtFrames = 0;
        BeaconManager.RadarArtWidth = BeaconManager.RadarArtHeight = BeaconManager.RadarPulsePeriod = 0;
        // Puts the old pointers back before the art vectors are destroyed along with the fixture.
        BeaconArt = saved_art;
        RadarBeaconArt = saved_radar_art;
        delete printer;
        Release_Font(BitFont::Instance);
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
        // The house stops naming the scheme before the scheme is deleted.
        house->ColorScheme = 0;
        delete scheme;
        PlayerPtr = nullptr;
        delete house;
        delete view;
        TacticalMap = saved_view;
        TacticalDimensions = saved_dimensions;
        Session.Messages.IsBeaconEdit = false;
        Frame = 0;
    }
    // Treats the buffer as rows of exactly W 16-bit pixels and checks no bounds, so callers must
    // keep x below 320 and y below 200.
    unsigned short Pixel(BSurface& s, int x, int y) {
        return reinterpret_cast<unsigned short*>(s.Get_Buffer().Get_Buffer())[y * W + x];
    }
    // Compares both surfaces in full, 320 * 200 * 2 = 128000 bytes, so a stray pixel anywhere
    // fails.
    bool Same() {
        return std::memcmp(ours.Get_Buffer().Get_Buffer(), theirs.Get_Buffer().Get_Buffer(),
                           size_t(W) * H * 2) == 0;
    }
    // Returns slot 0, which is the new beacon only when the house has none yet. Each test here
    // calls it once.
    BeaconClass* Place(Coord const& at) {
        BeaconManager.PlaceBeacon(house->ID, at, -1);
        return BeaconManager.Beacons[house->ID][0];
    }

    // The code under test draws on ours and the expected picture is drawn on theirs, both cleared
    // to the same background first.
    BSurface ours{W, H, 2}, theirs{W, H, 2};
    Tactical* view = nullptr;
    HouseClass* house = nullptr;
    ColorScheme* scheme = nullptr;
    BitText* printer = nullptr;
    Bytes art, radar_art;
    ShapeSet const* saved_art = nullptr;
    ShapeSet const* saved_radar_art = nullptr;
    BitFont* saved_font = nullptr;
    BitText* saved_printer = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_dimensions{};
};

TEST_F(BeaconDrawing, TheArtFrameRunsThroughTheFirstHalfOrTheSecondWhileSelected) {
    TRect<int> const whole(0, 0, W, H);
    BeaconClass* beacon = Place(Coord(1000, 600, 0));
    ASSERT_NE(beacon, nullptr);
    Point2D pixel;
    ASSERT_TRUE(view->Coord_To_Pixel(beacon->Location, pixel));
    // The art is split into halves, the second for a selected beacon. With 8 frames the half is 4:
    // frame 6 gives 6 % 4 = 2, or 4 + 2 = 6 when selected, and frame 9 selected gives 4 + 1 = 5. A
    // half of 0 must not be divided by.
    struct Case {
        int Frame;
        bool Selected;
        int ArtFrames;
        int Drawn;
    } const cases[] = {
        {0, false, 8, 0}, {3, false, 8, 3}, {6, false, 8, 2}, {6, true, 8, 6},
        {9, true, 8, 5},  {0, true, 1, 0},  {5, false, 1, 5}, // half of 1 is 0: the counter itself
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.Frame) + (c.Selected ? " selected" : ""));
        Frame = c.Frame;
        BeaconManager.BeaconArtFrames = c.ArtFrames;
        beacon->SetFlashing(c.Selected);
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        beacon->Draw(&ours, whole);
        // The expected picture uses the same drawer, art and position, so the only thing that can
        // differ is which frame the beacon chose.
        Draw_Shape(theirs, *scheme->Drawer, BeaconArt, c.Drawn, pixel, whole, ShapeFlags_Type(0x600), nullptr,
                   0, ZGRADIENT_0, 1000);
        EXPECT_TRUE(Same());
    }
    // Two untouched surfaces would also compare equal, so the test makes sure that something was
    // drawn.
    int drawn = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) drawn += Pixel(ours, x, y) != BACKGROUND;
    EXPECT_GT(drawn, 0) << "the last case put its art on the surface";
}

TEST_F(BeaconDrawing, TextGoesInABlackBoxOutlinedInTheHouseColourBelowTheBeacon) {
    // A view that does not start at 0, 0 shows whether its corner is added to the beacon's
    // position.
    TRect<int> const view_rect(20, 10, 280, 180);
    BeaconClass* beacon = Place(Coord(1000, 600, 0));
    ASSERT_NE(beacon, nullptr);
    Point2D pixel;
    ASSERT_TRUE(view->Coord_To_Pixel(beacon->Location, pixel));
    unsigned const house_colour = Scheme_Text_Colour(scheme);
    // One trailing cursor or blank is dropped before the text is measured, and only one: "12_" and
    // "12 " both show as "12", but two blanks leave "12 " with one still counted in the width.
    struct Case {
        char16_t const* Text;
        bool Selected, Editing;
        char16_t const* Shown; // null: no box
    } const cases[] = {
        {u"", false, false, nullptr},  {u"12", false, false, u"12"}, {u"12_", false, false, u"12"},
        {u"12 ", false, false, u"12"}, {u"12_", true, false, u"12"}, {u"12  ", false, false, u"12 "},
        {u"3_", true, true, nullptr}, // the blinking cursor: checked below
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.Selected ? "selected " : "") + (c.Editing ? "editing" : ""));
        beacon->SetText(reinterpret_cast<WCHAR const*>(c.Text));
        beacon->SetFlashing(c.Selected);
        // Tells the beacon that its message is being typed; together with the selection this keeps
        // the cursor in the text instead of dropping it.
        Session.Messages.IsBeaconEdit = c.Editing;
        BeaconArt = nullptr; // the text alone
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        beacon->Draw(&ours, view_rect);
        if (c.Editing) {
            // Whether the cursor or its blank is on screen depends on the clock, so the test
            // cannot know which. It measures both, shows that they are equally wide, and then
            // checks only the box's corners.
            unsigned short const a[] = {u'3', u' ', 0}, b[] = {u'3', u'_', 0};
            int wa = 0, ha = 0, wb = 0, hb = 0;
            BitFont::Instance->GetTextDimension(a, &wa, &ha, 200);
            BitFont::Instance->GetTextDimension(b, &wb, &hb, 200);
            EXPECT_EQ(wa, wb) << "the cursor and its blank are alike wide in this font";
            // Blinking or not, the cursor stays in the box.
            int const left = view_rect.X + pixel.X - wa / 2 - 4, top = view_rect.Y + pixel.Y + 32;
            EXPECT_EQ(Pixel(ours, left, top), house_colour);
            EXPECT_EQ(Pixel(ours, left + wa + 7, top + ha + 7), house_colour);
            continue;
        }
        if (c.Shown == nullptr) {
            EXPECT_TRUE(Same()) << "an empty text draws no box";
            continue;
        }
        std::vector<unsigned short> shown;
        for (char16_t const* p = c.Shown; *p != 0; ++p) shown.push_back(*p);
        shown.push_back(0);
        int w = 0, h = 0;
        BitFont::Instance->GetTextDimension(shown.data(), &w, &h, 200);
        ASSERT_GT(w, 0);
        ASSERT_EQ(h, 4);
        // The box: X - w / 2 - 4 and Y + 32 from the view's corner, (w + 8) x (h + 8).
        int const left = view_rect.X + pixel.X - w / 2 - 4, top = view_rect.Y + pixel.Y + 32;
        EXPECT_EQ(Pixel(ours, left, top), house_colour);
        // The box is w + 8 wide and h + 8 high, so its last column is left + w + 7 and its last
        // row is top + h + 7.
        EXPECT_EQ(Pixel(ours, left + w + 7, top + h + 7), house_colour);
        EXPECT_EQ(Pixel(ours, left - 1, top), BACKGROUND);
        EXPECT_EQ(Pixel(ours, left + w + 8, top + h + 7), BACKGROUND);
        EXPECT_EQ(Pixel(ours, left + 1, top + 1), 0) << "filled black";
        EXPECT_EQ(Pixel(ours, left + w + 6, top + h + 6), 0);
        // The text: the digits' solid blocks from X - w / 2, Y + 36, in the house colour.
        int x = left + 4;
        for (char16_t const* p = c.Shown; *p != 0; ++p) {
            // Repeats the width rule of the digit font: '1' is 2 wide and '2' is 3 wide. A blank
            // has no ink, so nothing is checked for it.
            int const glyph = *p == u' ' ? 0 : 1 + (*p - u'0') % 7;
            for (int gx = 0; gx < glyph; ++gx) {
                for (int gy = 0; gy < 3; ++gy)
                    EXPECT_EQ(Pixel(ours, x + gx, top + 4 + gy), house_colour) << int(*p) << " " << gx;
            }
            // The next character starts one pixel after the glyph's full width; a blank still
            // takes up its 2 pixels.
            x += (*p == u' ' ? 2 : glyph) + 1;
        }
        int lit = 0;
        for (int y = 0; y < H; ++y)
            for (int xx = 0; xx < W; ++xx) lit += Pixel(ours, xx, y) == house_colour;
        int ink = 0;
        // The ink is 3 rows of each digit's width, so "12" gives 3 * 2 + 3 * 3 = 15 pixels.
        for (char16_t const* p = c.Shown; *p != 0; ++p) ink += *p == u' ' ? 0 : 3 * (1 + (*p - u'0') % 7);
        // The outline is two full rows of w + 8 and two columns of h + 6, which leaves out the
        // corners already counted in the rows. Counting the whole surface also catches ink outside
        // the box.
        EXPECT_EQ(lit, 2 * (w + 8) + 2 * (h + 6) + ink) << "the outline and the ink, nothing else";
    }
}

TEST_F(BeaconDrawing, TheRadarArtShowsItsFrameForEachPhaseAndNothingAfter) {
    TRect<int> const radar(0, 0, 60, 60);
    Place(Coord(500, 500, 0));
    // The radar stand-in puts every point at its corner pixel.
    struct Case {
        int Frame;
        int Drawn; // -1: nothing
    } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {4, -1}, {12, 0}, {14, 2}, {15, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Frame);
        Frame = c.Frame;
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        BeaconManager.Beacons[house->ID][0]->DrawRadar(&ours, radar, false);
        if (c.Drawn >= 0)
            Draw_Shape(theirs, *scheme->Drawer, RadarBeaconArt, c.Drawn, Point2D{0, 0}, radar,
                       ShapeFlags_Type(0x600), nullptr, 0, ZGRADIENT_0, 1000);
        EXPECT_TRUE(Same());
        // Each phase's art differs from the next one's, so the frame drawn is the phase's.
        if (c.Drawn >= 0) {
            // The art is 5 by 5 and centred on pixel 0, 0, so after clipping its columns and rows
            // 2 to 4 remain, in a corner of 3 by 3 pixels.
            int lit = 0;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) lit += Pixel(ours, x, y) != BACKGROUND;
            EXPECT_GT(lit, 0) << "the art's lower right quarter is on the radar";
        }
    }
}

} // namespace beacon_drawing

#include "files/mixfile.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "winport/core/paths.h"

namespace beacon_art {

// The beacon art of a game folder: loose files, an archive's entries, or none.
TEST(BeaconArtFiles, LoadArtReadsBothShapesLooseOrFromAnArchiveAndSaysWhichFailed) {
    // The two shapes differ in both frame count and size, so values read from the wrong file would
    // be noticed.
    std::vector<uint8_t> const beacon = beacon_drawing::Art(16, 24);
    std::vector<uint8_t> const radar = beacon_drawing::Art(6, 9);
    // Builds the string from a range instead of a C string, because shape data contains zero bytes
    // that would end it early.
    auto text = [](std::vector<uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // The two files load independently: losing one leaves the other usable. The period follows the
    // radar art, 4 * 6 = 24, and is 0 without it. Said is the exact text on stderr, with null for
    // a silent load.
    struct Case {
        char const* Name;
        bool LooseBeacon, LooseRadar, Archived;
        int Frames, RadarFrames, Period;
        char const* Said;
    } const cases[] = {
        {"both loose", true, true, false, 16, 6, 24, nullptr},
        {"both archived", false, false, true, 16, 6, 24, nullptr},
        {"radar only", false, true, false, 0, 6, 24, "Failed to load BeaconArt\n"},
        {"beacon only", true, false, false, 16, 0, 0, "Failed to load RadarBeaconArt\n"},
        {"none", false, false, false, 0, 0, 0, "Failed to load BeaconArt\nFailed to load RadarBeaconArt\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        tv2test::GameTree tree;
        if (c.LooseBeacon) tree.data_file("PBEACON.SHP", text(beacon));
        if (c.LooseRadar) tree.data_file("RDRBEACN.SHP", text(radar));
        std::unique_ptr<MixFileClass> archive;
        if (c.Archived) {
            tv2test::MixBuilder builder;
            builder.add("PBEACON.SHP", tv2test::MixBytes(beacon.begin(), beacon.end()));
            builder.add("RDRBEACN.SHP", tv2test::MixBytes(radar.begin(), radar.end()));
            tv2test::MixBytes const bytes = builder.build();
            tree.data_file("BEACONS.MIX", std::string(bytes.begin(), bytes.end()));
        }
        // The folder's contents have just changed, so listings remembered from an earlier case
        // must go before files are looked up.
        tv2port::paths_testing::forget_listings();
        if (c.Archived) {
            archive = std::make_unique<MixFileClass>("BEACONS.MIX", nullptr);
            ASSERT_TRUE(archive->Cache());
        }
        // The sizes and counts go into this local manager, but the shapes go into the globals
        // BeaconArt and RadarBeaconArt, which outlive it.
        BeaconManagerClass manager;
        testing::internal::CaptureStderr();
        manager.LoadArt();
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.Said != nullptr ? c.Said : "");
        EXPECT_EQ(manager.BeaconArtFrames, c.Frames);
        EXPECT_EQ(manager.BeaconArtWidth, c.Frames != 0 ? 24 : 0);
        EXPECT_EQ(manager.BeaconArtHeight, c.Frames != 0 ? 24 : 0);
        EXPECT_EQ(manager.RadarArtFrames, c.RadarFrames);
        EXPECT_EQ(manager.RadarArtWidth, c.RadarFrames != 0 ? 9 : 0);
        EXPECT_EQ(manager.RadarPulsePeriod, c.Period);
        // A failed load must leave null here and not the pointer from the previous case.
        EXPECT_EQ(BeaconArt != nullptr, c.Frames != 0);
        EXPECT_EQ(RadarBeaconArt != nullptr, c.RadarFrames != 0);
        if (BeaconArt != nullptr) {
            EXPECT_EQ(BeaconArt->Frames, 16);
        }
        // The archive is kept until the checks that read the art are done, since art taken from an
        // archive may live in its memory.
        archive.reset();
#if TV2_EDITION_QM
        MixFileClass::DestroyCache();
#endif
    }
    // A load in an empty folder drops the art the last one read.
    tv2test::GameTree empty;
    tv2port::paths_testing::forget_listings();
    testing::internal::CaptureStderr();
    BeaconManager.LoadArt();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BeaconArt, nullptr);
    EXPECT_EQ(RadarBeaconArt, nullptr);
    // The global manager's counts go back to zero, which is what the first test of this document
    // expects of it.
    BeaconManager.BeaconArtFrames = BeaconManager.RadarArtFrames = BeaconManager.RadarPulsePeriod = 0;
}

} // namespace beacon_art
