// The players' map beacons: an empty manager, a fresh beacon, the manager's ownership of what its
// slots hold, the slot table, selection, visibility, the radar pulse and the messages between
// players.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "buildings/beacon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "session/session.h"

namespace {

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
    EXPECT_EQ(BeaconManager.Beacons[7][2], nullptr);
}

TEST(Beacons, ANewBeaconIsInactiveUnselectedNowhereAndSilent) {
    BeaconClass beacon;
    EXPECT_EQ(beacon.Location, COORD_NONE);
    EXPECT_EQ(beacon.Flags, 0);
    for (WCHAR c : beacon.Text) EXPECT_EQ(c, 0);
}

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

TEST(Beacons, AnEmptyManagerFindsSelectsAndEditsNothing) {
    BeaconManagerClass manager;
    EXPECT_EQ(manager.FindSelected(-1), nullptr);
    EXPECT_EQ(manager.FindSelected(0), nullptr);
    manager.ClearSelection();
    manager.EditBeaconMessage(u"text", -1, -1, true);
    manager.DeleteBeacon(-1, -1);
    EXPECT_EQ(manager.FindBeaconAt(Coord(128, 128, 0)), nullptr);
    EXPECT_FALSE(manager.SelectBeacon(Coord(128, 128, 0)));
    EXPECT_TRUE(manager.CanPlaceBeacon(0));
    EXPECT_FALSE(manager.CanPlaceBeacon(8));
    EXPECT_FALSE(manager.CanPlaceBeacon(-1));
    EXPECT_FALSE(manager.RadarBeaconPulsing());
    EXPECT_EQ(manager.BeaconCount, 0);
}

} // namespace

namespace beacon_slots {

// Five allied houses: four players of a network game and one more whose machine receives.
class BeaconTable : public testing::Test {
protected:
    void SetUp() override {
        Session.Type = GAME_IPX;
        Frame = 0;
        for (int i = 0; i < 5; ++i) {
            house[i] = new HouseClass(nullptr);
            house[i]->ID = Houses.ID(house[i]);
        }
        for (HouseClass* h : house) h->Static.Allies = 0x1F;
        char const* names[4] = {"Ardo", "Belk", "Cyra", "Dunn"};
        for (int i = 0; i < 4; ++i) {
            for (int c = 0; names[i][c] != 0; ++c) nodes[i].Name[c] = static_cast<WCHAR>(names[i][c]);
            Session.Players.Add(&nodes[i]);
        }
        PlayerPtr = house[0];
        BeaconSentMessages.clear();
        BeaconAnnouncements.clear();
        RadarEventCalls.Clear();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        Session.Players.Clear();
        for (HouseClass* h : house) delete h;
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        BeaconSentMessages.clear();
        BeaconAnnouncements.clear();
        RadarEventCalls.Clear();
    }
    int Slot_Of(BeaconManagerClass const& manager, BeaconClass const* beacon, int player) const {
        for (int s = 0; s < 3; ++s) {
            if (manager.Beacons[player][s] == beacon) return s;
        }
        return -1;
    }

    HouseClass* house[5] = {};
    NodeNameType nodes[4];
    BeaconManagerClass manager;
};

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
    hex.resize(size * 2, '0');
    return hex;
}

std::vector<unsigned char> Bytes(std::string const& hex, std::size_t size) {
    std::string const full = Padded(hex, size);
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < full.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(full.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

char const PLACE_HEX[] =
    "200000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000d2040000d2e9ffffa00100000100";
char const DELETE_HEX[] =
    "210000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000001";
char const TEXT_HEX[] =
    "220000004172646f00000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000010047006f0020006e006f007200740068";

TEST_F(BeaconTable, LocalPlacementsFillTheSlotsInOrderAndAFourthIsRefused) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(manager.CanPlaceBeacon(0));
        manager.PlaceBeacon(0, Coord(1000 * (i + 1), 500, 0), -1);
        ASSERT_NE(manager.Beacons[0][i], nullptr);
        EXPECT_EQ(manager.Beacons[0][i]->Location, Coord(1000 * (i + 1), 500, 0));
        EXPECT_EQ(manager.Beacons[0][i]->House, 0);
        EXPECT_EQ(manager.Beacons[0][i]->Flags, BeaconClass::FLAG_ACTIVE);
    }
    EXPECT_FALSE(manager.CanPlaceBeacon(0));
    BeaconSentMessages.clear();
    manager.PlaceBeacon(0, Coord(9000, 9000, 0), -1);
    EXPECT_EQ(manager.BeaconCount, 3);
    EXPECT_TRUE(BeaconSentMessages.empty());
    EXPECT_TRUE(manager.CanPlaceBeacon(1));

    // A freed slot is taken before the later ones.
    manager.DeleteBeacon(0, 1);
    EXPECT_EQ(manager.BeaconCount, 2);
    manager.PlaceBeacon(0, Coord(7000, 7000, 0), -1);
    ASSERT_NE(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(7000, 7000, 0));

    // Out-of-table houses and slots are left alone.
    manager.PlaceBeacon(8, Coord(100, 100, 0), -1);
    manager.PlaceBeacon(-1, Coord(100, 100, 0), 0);
    manager.PlaceBeacon(1, Coord(100, 100, 0), 3);
    manager.DeleteBeacon(8, 0);
    manager.DeleteBeacon(0, 3);
    EXPECT_EQ(manager.BeaconCount, 3);
}

TEST_F(BeaconTable, AReceivedPlacementIntoAnOccupiedSlotReplacesTheBeacon) {
    manager.PlaceBeacon(2, Coord(100, 100, 0), 1);
    manager.PlaceBeacon(2, Coord(3000, 4000, 208), 1);
    EXPECT_EQ(manager.BeaconCount, 1);
    ASSERT_NE(manager.Beacons[2][1], nullptr);
    EXPECT_EQ(manager.Beacons[2][1]->Location, Coord(3000, 4000, 208));
    // Another player's placement points the radar at its cell, without help text; the radar
    // there is now takes no event, so none is announced.
    ASSERT_EQ(RadarEventCalls.Count(), 2);
    EXPECT_EQ(RadarEventCalls[1], (RadarEventCall{RADAREVENT_BEACON, Cell(11, 15)}));
    EXPECT_TRUE(BeaconAnnouncements.empty());
    EXPECT_TRUE(BeaconSentMessages.empty());
}

TEST_F(BeaconTable, DeletingAnotherPlayersBeaconHidesItHereOnly) {
    manager.PlaceBeacon(1, Coord(2048, 2048, 0), 0);
    BeaconSentMessages.clear();
    ASSERT_TRUE(manager.SelectBeacon(Coord(2048, 2048, 0)));
    EXPECT_EQ(manager.FindSelected(1), manager.Beacons[1][0]);
    EXPECT_EQ(manager.FindSelected(0), nullptr);
    manager.DeleteBeacon(-1, -1);
    ASSERT_NE(manager.Beacons[1][0], nullptr);
    EXPECT_EQ(manager.Beacons[1][0]->Flags, 0);
    EXPECT_EQ(manager.BeaconCount, 1);
    EXPECT_TRUE(BeaconSentMessages.empty());
    EXPECT_FALSE(manager.Beacons[1][0]->VisibleToPlayer());

    // The owner's next placement into the slot replaces the hidden one.
    manager.PlaceBeacon(1, Coord(4096, 4096, 0), 0);
    EXPECT_EQ(manager.BeaconCount, 1);
    EXPECT_EQ(manager.Beacons[1][0]->Location, Coord(4096, 4096, 0));
    EXPECT_TRUE(manager.Beacons[1][0]->VisibleToPlayer());

    // The local player's own selected beacon goes, and the others hear of it.
    manager.PlaceBeacon(0, Coord(8000, 8000, 0), -1);
    BeaconSentMessages.clear();
    ASSERT_TRUE(manager.SelectBeacon(Coord(8000, 8000, 0)));
    EXPECT_EQ(manager.Beacons[1][0]->Flags & BeaconClass::FLAG_SELECTED, 0);
    manager.DeleteBeacon(-1, -1);
    EXPECT_EQ(manager.Beacons[0][0], nullptr);
    EXPECT_EQ(manager.BeaconCount, 1);
    EXPECT_EQ(BeaconSentMessages.size(), 3u);
}

TEST_F(BeaconTable, ABeaconWithinLessThan128LeptonsIsFound) {
    manager.PlaceBeacon(3, Coord(1000, 1000, 0), 2);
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
    EXPECT_EQ(manager.FindBeaconAt(Coord(1100, 1000, 0)), manager.Beacons[1][2]);
}

TEST_F(BeaconTable, DefeatedOrNoLongerMutualAlliesAreNeitherShownNorAnnounced) {
    Frame = 0;
    manager.RadarArtFrames = 5;
    manager.RadarPulsePeriod = 20;
    house[2]->IsDefeated = true;
    manager.PlaceBeacon(2, Coord(500, 500, 0), 0);
    house[3]->Static.Allies = 0x08; // allied with nobody but itself
    manager.PlaceBeacon(3, Coord(900, 900, 0), 0);
    // House 1 holds the local player for an ally, but not the other way round.
    house[0]->Static.Allies = 0x01 | 0x04 | 0x08 | 0x10;
    house[1]->Static.Allies = 0x03;
    manager.PlaceBeacon(1, Coord(1300, 1300, 0), 0);
    EXPECT_EQ(manager.BeaconCount, 3);
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(manager.Beacons[p][0]->VisibleToPlayer()) << p;
    EXPECT_EQ(RadarEventCalls.Count(), 0);
    EXPECT_TRUE(BeaconAnnouncements.empty());
    EXPECT_FALSE(manager.RadarBeaconPulsing());
    manager.EditBeaconMessage(u"hello", 3, 0, false);
    EXPECT_EQ(RadarEventCalls.Count(), 0);

    // A mutual ally's edit points the radar at it, silently.
    house[4]->Static.Allies = 0x1F;
    manager.PlaceBeacon(4, Coord(1800, 2600, 0), 0);
    RadarEventCalls.Clear();
    BeaconAnnouncements.clear();
    manager.EditBeaconMessage(u"hello", 4, 0, true);
    EXPECT_EQ(RadarEventCalls.Count(), 1);
    EXPECT_TRUE(BeaconAnnouncements.empty());
    EXPECT_TRUE(BeaconSentMessages.empty());
    EXPECT_TRUE(manager.RadarBeaconPulsing());
}

TEST_F(BeaconTable, TheRadarPulsesForTheFirstFramesOfEachPeriod) {
    manager.PlaceBeacon(0, Coord(500, 500, 0), -1);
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
    for (int i = 0; i < 200; ++i) long_text += static_cast<char16_t>(u'a' + i % 26);
    manager.EditBeaconMessage(long_text.c_str(), 0, 0, false);
    BeaconClass const* beacon = manager.Beacons[0][0];
    EXPECT_EQ(std::u16string(beacon->Text), long_text.substr(0, 127));
    EXPECT_EQ(beacon->Text[127], 0);
    manager.EditBeaconMessage(nullptr, 0, 0, false);
    EXPECT_EQ(beacon->Text[0], 0);
    // The selected beacon is addressed with -1 and -1; an empty slot is left alone.
    ASSERT_TRUE(manager.SelectBeacon(Coord(500, 500, 0)));
    manager.EditBeaconMessage(u"here", -1, -1, false);
    EXPECT_EQ(std::u16string(beacon->Text), u"here");
    manager.EditBeaconMessage(u"there", 0, 1, false);
    EXPECT_EQ(manager.Beacons[0][1], nullptr);
    // Only the placement went out: edits that are not sent stay here.
    EXPECT_EQ(BeaconSentMessages.size(), 3u);
}

TEST_F(BeaconTable, TheMessagesSentMatchTheirByteLayouts) {
    manager.PlaceBeacon(0, Coord(100, 100, 0), -1);
    BeaconSentMessages.clear();
    BeaconAnnouncements.clear();
    manager.PlaceBeacon(0, Coord(1234, -5678, 416), -1);
    EXPECT_EQ(BeaconAnnouncements, (std::vector<std::string>{"TXT_BEACON_HELP1", "TXT_BEACON_HELP2",
                                                             "EVA_BeaconPlaced", "PlaceBeaconSound"}));
    ASSERT_EQ(BeaconSentMessages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BeaconSentMessages[i].Node, i + 1);
        EXPECT_EQ(Hex(BeaconSentMessages[i].Bytes), Padded(PLACE_HEX, 61));
    }

    BeaconSentMessages.clear();
    ASSERT_TRUE(manager.SelectBeacon(Coord(1234, -5678, 416)));
    // Typing edits without sending; committing sends.
    manager.EditBeaconMessage(u"Go no", -1, -1, false);
    EXPECT_TRUE(BeaconSentMessages.empty());
    manager.EditBeaconMessage(u"Go north", -1, -1, true);
    ASSERT_EQ(BeaconSentMessages.size(), 3u);
    EXPECT_EQ(Hex(BeaconSentMessages[0].Bytes), Padded(TEXT_HEX, 455));
    // Addressing the slot directly never sends.
    BeaconSentMessages.clear();
    manager.EditBeaconMessage(u"Go north", 0, 1, true);
    EXPECT_TRUE(BeaconSentMessages.empty());

    manager.DeleteBeacon(-1, -1);
    ASSERT_EQ(BeaconSentMessages.size(), 3u);
    EXPECT_EQ(Hex(BeaconSentMessages[2].Bytes), Padded(DELETE_HEX, 61));

    // Single-player and skirmish games send and announce nothing.
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH}) {
        Session.Type = type;
        BeaconSentMessages.clear();
        BeaconAnnouncements.clear();
        manager.PlaceBeacon(0, Coord(5000, 5000, 0), -1);
        ASSERT_TRUE(manager.SelectBeacon(Coord(5000, 5000, 0)));
        manager.EditBeaconMessage(u"x", -1, -1, true);
        manager.DeleteBeacon(-1, -1);
        EXPECT_TRUE(BeaconSentMessages.empty());
        EXPECT_TRUE(BeaconAnnouncements.empty());
    }
}

TEST_F(BeaconTable, ReceivedMessagesAreCheckedBeforeTheyAct) {
    PlayerPtr = house[4];
    EXPECT_TRUE(manager.Receive_Message(Bytes(PLACE_HEX, 61).data(), 61, 0));
    ASSERT_NE(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(1234, -5678, 416));
    EXPECT_TRUE(manager.Receive_Message(Bytes(TEXT_HEX, 455).data(), 455, 0));
    EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), u"Go north");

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
    cases[0].Message[60] = 8;
    cases[1].Message[60] = 0xFF;
    cases[2].Message[59] = 3;
    cases[3].Message[47] = 0xFF;
    for (int i = 4; i < 47; ++i) cases[5].Message[i] = 'n';
    cases[8].Message[0] = 35;
    for (auto& c : cases) {
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(manager.Receive_Message(c.Message.data(), int(c.Message.size()), c.Sender)) << c.What;
        std::string const log = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        int lines = 0;
        for (std::size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1) << c.What << ": " << log;
        EXPECT_EQ(manager.BeaconCount, 1) << c.What;
        EXPECT_EQ(manager.Beacons[0][1]->Location, Coord(1234, -5678, 416)) << c.What;
        EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), u"Go north") << c.What;
    }
    // A text filling its whole area unterminated is cut to what a beacon holds.
    std::vector<unsigned char> full = Bytes(TEXT_HEX, 455);
    for (int i = 49; i < 455; i += 2) full[i] = 'z';
    EXPECT_TRUE(manager.Receive_Message(full.data(), 455, 0));
    EXPECT_EQ(std::u16string(manager.Beacons[0][1]->Text), std::u16string(127, u'z'));
    EXPECT_TRUE(manager.Receive_Message(Bytes(DELETE_HEX, 61).data(), 61, 0));
    EXPECT_EQ(manager.Beacons[0][1], nullptr);
    EXPECT_EQ(manager.BeaconCount, 0);
    EXPECT_TRUE(BeaconSentMessages.empty());
}

TEST_F(BeaconTable, FourPlayersChangesCarriedByMessagesLeaveBothMachinesAlike) {
    BeaconManagerClass& sender = manager;
    BeaconManagerClass receiver;
    std::mt19937 random(135);
    auto pick = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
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
    auto select = [&](BeaconClass* beacon) {
        sender.ClearSelection();
        beacon->SetFlashing(true);
    };
    int hidden = 0;
    for (int op = 0; op < 500; ++op) {
        int const player = pick(4);
        PlayerPtr = house[player];
        BeaconSentMessages.clear();
        Coord const where(pick(64 * 256), pick(64 * 256), pick(8) * 104);
        switch (pick(4)) {
        case 0:
            sender.PlaceBeacon(player, where, -1);
            break;
        case 1:
            if (BeaconClass* b = pick_beacon(player)) {
                select(b);
                sender.DeleteBeacon(-1, -1);
                sender.PlaceBeacon(player, where, -1);
            }
            break;
        case 2:
            if (BeaconClass* b = pick_beacon(player)) {
                std::u16string text;
                for (int i = pick(150); i > 0; --i) text += static_cast<char16_t>(u'A' + pick(58));
                select(b);
                sender.EditBeaconMessage(text.c_str(), -1, -1, true);
            }
            break;
        default:
            if (BeaconClass* b = pick_beacon(-1)) {
                if (b->House != player && (b->Flags & BeaconClass::FLAG_ACTIVE) != 0) ++hidden;
                select(b);
                sender.DeleteBeacon(-1, -1);
            }
            break;
        }
        PlayerPtr = house[4];
        for (BeaconSentMessage const& sent : BeaconSentMessages) {
            if (sent.Node != 1) continue;
            EXPECT_TRUE(receiver.Receive_Message(sent.Bytes.data(), int(sent.Bytes.size()), player));
        }
    }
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
            if ((a->Flags & BeaconClass::FLAG_ACTIVE) == 0) continue;
            ASSERT_NE(b, nullptr) << p << "/" << s;
            EXPECT_EQ(a->Location, b->Location) << p << "/" << s;
            EXPECT_EQ(std::u16string(a->Text), std::u16string(b->Text)) << p << "/" << s;
            EXPECT_EQ(a->House, b->House);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(receiver.BeaconCount, [&] {
        int n = 0;
        for (auto const& player : receiver.Beacons) {
            for (BeaconClass const* b : player) n += b != nullptr;
        }
        return n;
    }());
}

TEST_F(BeaconTable, TheRadarRedrawsTheArtBoxWhileThePulseIsShown) {
    BeaconManager.RadarArtFrames = 3;
    BeaconManager.RadarPulsePeriod = 12;
    BeaconManager.RadarArtWidth = 4;
    BeaconManager.RadarArtHeight = 4;
    BeaconManager.PlaceBeacon(0, Coord(500, 500, 0), -1);
    // The radar there is puts every point at its corner pixel, so the box centred on it is clipped
    // to its lower right quarter.
    std::vector<Point2D> const quarter{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    struct {
        int Frame;
        bool Redrawn;
    } const cases[] = {{0, true},   {2, true},  {3, true},  {4, false},
                       {11, false}, {12, true}, {15, true}, {16, false}};
    for (auto const& c : cases) {
        Frame = c.Frame;
        RadarPlotCalls.Clear();
        BeaconManager.DrawRadar(nullptr, TRect<int>(0, 0, 10, 10));
        std::vector<Point2D> redrawn;
        for (int i = 0; i < RadarPlotCalls.Count(); ++i) {
            if (RadarPlotCalls[i].Call == RadarPlotCall::PIXEL) redrawn.push_back(RadarPlotCalls[i].Pixel);
        }
        EXPECT_EQ(redrawn, c.Redrawn ? quarter : std::vector<Point2D>{}) << c.Frame;
    }
    RadarPlotCalls.Clear();
    BeaconManager.Reset();
    BeaconManager.RadarArtFrames = BeaconManager.RadarPulsePeriod = 0;
    BeaconManager.RadarArtWidth = BeaconManager.RadarArtHeight = 0;
}

} // namespace beacon_slots
