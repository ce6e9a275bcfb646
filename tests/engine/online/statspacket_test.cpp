// The end-of-game statistics packet as the test server receives it over a real datagram, decoded
// there by the fixture's own reader: the fields' order and types, the player list, the completion
// codes and the unit counts.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/builtype.h"
#include "foundation/timer.h"
#include "game/multiscn.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "online/client.h"
#include "online/online.h"
#include "online/stats.h"
#include "online/ventralis.h"
#include "foundation/strtable.h"
#include "session/queue.h"
#include "session/session.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/online/box_answers.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/online_test_server.h"

using tv2test::Bytes;
using tv2test::VnsField;

// The fields stand in the order the datagram carries them, which the order test depends on when it
// turns the list round. An empty list is what Send returns when no datagram came.
struct StatsPacket {
    std::vector<VnsField> fields;
    // The first field with the tag wins. The pointer points into this packet's own vector, so it
    // is good only while the packet lives and its list is unchanged; null means the tag was not
    // sent.
    VnsField const* find(std::string const& tag) const {
        for (VnsField const& f : fields)
            if (f.tag == tag) return &f;
        return nullptr;
    }
    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (VnsField const& f : fields) out.push_back(f.tag);
        return out;
    }
};

// Each test starts logged in to a local server, with a network game set up in the globals, and
// builds its own houses. Send then triggers the packet and reads it back from the server. The game
// state is global, so whatever a test changes beyond the lists in SetUp and TearDown it must put
// back itself.
class StatisticsPacket : public RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        // Two infantry types: a count of the second makes a two-entry field.
        new InfantryTypeClass("SPE1");
        new InfantryTypeClass("SPE2");
        new UnitTypeClass("SPTK");
        new AircraftTypeClass("SPAC");
        new BuildingTypeClass("SPPW");
        Country = new HouseTypeClass("SPCountry");
        // The server's address and its canned answers have to stand before Login_Zonline runs at
        // the end of SetUp; the assertion there ends the test if the login fails.
        online_testing::use_server(server.address().c_str());
        server.answer(ONLINE_LOGIN,
                      tv2test::vns_record({tv2test::vns_u16("SPRT", std::uint16_t(server.port()))}));
        server.answer(ONLINE_LADDER, tv2test::vns_ladder(1, 2, 3, 4, 5));
        g_NickName = "Ann";
        Session.Type = GAME_INTERNET;
        Session.OnlineGameKind = 1;
        Session.TerritoryID = 0;
        Session.Tournament = 0;
        // With this flag set the plain case reports FINI 1 and completion code 256;
        // CompletionCodesAndTheLostConnectionMark overrides it row by row.
        Session.SawCompletion = true;
        Session.Options = GameOptionsType{};
        Session.HostName[0] = 0;
        ObserverHouse = nullptr;
        // Cleared so that a later check for true proves that this test's own game was reported,
        // not an earlier one.
        GameStatisticsPacketSent = false;
        // One tick short of a second at 60 ticks, so the whole-second duration is 59 / 60 = 0 and
        // no frame rate can be worked out from it.
        GameEndTime = 59;
#if TV2_EDITION_QM
        while (Queue.count > 0) Queue_Pop();
#endif
        ASSERT_EQ(Login_Zonline(), 1);
        // Drops the traffic of the login, so the tests count only what they cause themselves.
        server.forget();
    }
    void TearDown() override {
        // The logout comes first, while the test server's address is still in use.
        Logout_ZOnline();
        online_testing::forget_server();
        g_NickName = "";
        // Cleared before the houses are deleted, since it points to one of them.
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        Session.OnlineGameKind = 0;
        Session.HostName[0] = 0;
#if TV2_EDITION_QM
        while (Queue.count > 0) Queue_Pop();
#endif
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The loop above ends only because deleting a house takes it out of Houses. The houses,
        // which were built on Country, are gone before the base fixture is torn down.
        RulesWorld::TearDown();
    }
    // The caller does not own the house: it is found in Houses, and TearDown deletes it from
    // there. Only IsHuman and the name set it apart from the computer player that the order test
    // makes.
    HouseClass* Human(char const* name) {
        HouseClass* const house = new HouseClass(Country);
        house->IsHuman = true;
        Set_Name(house->UINameText, name);
        return house;
    }
    // Widens character by character, so it suits plain ASCII names. The caller's buffer must have
    // room for the name and the closing 0.
    static void Set_Name(WCHAR* out, char const* name) {
        int i = 0;
        for (; name[i] != '\0'; i++) out[i] = WCHAR(name[i]);
        out[i] = 0;
    }
    // Sends one packet and takes the next one the server gets.
    StatsPacket Send() {
        // The count before sending is also the index of the new datagram, so Send can be called
        // repeatedly in one test: the third call finds two datagrams and reads got[2].
        size_t const before = server.datagrams(0).size();
        Send_Statistics_Packet(false);
        // The datagram arrives on its own time, so this polls every 10 ms, for at most 3000 rounds
        // or about 30 seconds, and stops as soon as the count grows.
        for (int i = 0; i < 3000 && server.datagrams(0).size() <= before; i++) usleep(10000);
        std::vector<Bytes> const got = server.datagrams(0);
        StatsPacket packet;
        // Returning here keeps got[before] from being read past the end. The empty packet then
        // makes the caller's own checks fail too.
        if (got.size() <= before) {
            ADD_FAILURE() << "no statistics datagram arrived";
            return packet;
        }
        EXPECT_EQ(tv2test::vns_command(got[before]), 0);
        packet.fields = tv2test::vns_fields(got[before]);
        EXPECT_FALSE(packet.fields.empty()) << "the datagram is not a whole tagged packet";
        return packet;
    }
    static long long Number(StatsPacket const& p, std::string const& tag) {
        VnsField const* const f = p.find(tag);
        if (f == nullptr) {
            ADD_FAILURE() << "no field " << tag;
            return -99999;
        }
        return tv2test::vns_number(*f);
    }
    // Records no failure itself: a missing field gives -1, which matches none of the types the
    // tests expect.
    static int Type(StatsPacket const& p, std::string const& tag) {
        VnsField const* const f = p.find(tag);
        return f == nullptr ? -1 : f->type;
    }

    HouseTypeClass* Country = nullptr;
    // A new fixture object is made for each test, so each has its own server.
    tv2test::OnlineTestServer server;
};

namespace {

// Big-endian 32-bit counts as the unit-count fields carry them.
Bytes Counts(std::vector<unsigned> const& counts) {
    Bytes out;
    for (unsigned c : counts) {
        // Each cast keeps the low eight bits of the shifted value, most significant byte first:
        // {0, 2} becomes seven zero bytes and then a 2.
        out.push_back(std::uint8_t(c >> 24));
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c));
    }
    return out;
}

} // namespace

TEST_F(StatisticsPacket, FieldsComeInReverseAddingOrderWithTheirTypes) {
    HouseClass* const ann = Human("Ann");
    HouseClass* const bob = Human("bob");
    new HouseClass(Country); // a computer player: not in the list
    PlayerPtr = ann;
    // Written in other letters than the house's "bob", so bob can lead the list only if the host's
    // name is compared without regard to case.
    Set_Name(Session.HostName, "BOB");
    // Row 1 of Statistics comes out as the INB field and row 2 as UNB. Ann's two purchases of type
    // 1 therefore become {0, 2}, and bob's single one of type 0 becomes {1}.
    ann->Statistics[1].Increment_Unit_Total(1);
    ann->Statistics[1].Increment_Unit_Total(1);
    bob->Statistics[2].Increment_Unit_Total(0);
    Session.Options.Credits = 7500;
    Session.Options.UnitCount = 9;
    Session.Options.AIPlayers = 1;
    Session.Options.BuildOffAlly = true;
    Session.Options.MCVRedeploys = false;
    Session.Options.GameModeID = 3;

    StatsPacket const p = Send();
    // Stops here on an empty packet, because the checks below use the result of find without
    // testing it for null.
    ASSERT_FALSE(p.fields.empty());
    // The wire runs from the last field added back to the first.
    std::vector<std::string> expected = {"IDNO", "GSKU", "TRNY", "OOSY", "FINI", "DURA",
                                         "CRED", "SHRT", "SUPR", "MODE", "BAMR"};
#if TV2_EDITION_QM
    expected.push_back("BASE");
#endif
    for (char const* t : {"CRAT", "AIPL", "UNIT", "SCEN", "PNGS", "PNGR", "PLRS", "SPID", "TIME", "AFPS"})
        expected.push_back(t);
#if !TV2_EDITION_QM
    expected.push_back("PROC");
    expected.push_back("MEMO");
    // Expected only if the packet has it, so the test passes with or without the field but still
    // pins down its place in the order. DATE is treated the same way below.
    if (p.find("VIDM") != nullptr) expected.push_back("VIDM");
#endif
    expected.push_back("SPED");
    expected.push_back("VERS");
    if (p.find("DATE") != nullptr) expected.push_back("DATE");
#if TV2_EDITION_QM
    expected.push_back("BROK"); // kind 1
#endif
    // The question mark holds the place of the player's position, filled in below: "NAM?" becomes
    // "NAM0" and then "NAM1". The whole block of player 0 comes before that of player 1.
    std::vector<std::string> per_player = {"NAM?", "IPA?", "CID?", "SID?", "TID?", "CMP?", "LCN?",
                                           "COL?", "CTY?", "CRD?", "INB?", "UNB?", "PLB?", "BLB?",
                                           "INL?", "UNL?", "PLL?", "BLL?", "INK?", "UNK?", "PLK?",
                                           "BLK?", "BLC?", "CRA?", "HRV?"};
#if TV2_EDITION_QM
    for (char const* t : {"CPT?", "CPS?", "MEM?", "VID?"}) per_player.push_back(t);
#endif
    for (char position : {'0', '1'}) {
        // Taken by value on purpose: the loop writes the digit into the copy, and the pattern must
        // stay whole for the next player.
        for (std::string t : per_player) {
            t[3] = position;
            // The local player's video field is left out when the display gives no capabilities.
            if (t == "VID1" && p.find("VID1") == nullptr) continue;
            expected.push_back(t);
        }
    }
    std::vector<std::string> wire = p.tags();
    std::vector<std::string> const added(wire.rbegin(), wire.rend());
    EXPECT_EQ(added, expected);

    // Not every tag is listed. A type can depend on the value: AFPS is 5 here, where the rate is
    // 0, and 6 in TerritoryGamesAndLongGames, where it is 15. In the QM edition CPT is 6 for the
    // local player and 5 for the other.
    std::map<std::string, int> const types = {
        {"IDNO", 6},
        {"GSKU", 6},
        {"TRNY", 6},
        {"OOSY", 2},
        {"FINI", 2},
        {"DURA", 6},
        {"CRED", 6},
        {"MODE", 6},
        {"BAMR", 6},
        {"AIPL", 6},
        {"UNIT", 6},
        {"SCEN", 7},
        {"PNGS", 6},
        {"PNGR", 6},
        {"PLRS", 6},
        {"SPID", 6},
        {"TIME", 5},
        {"AFPS", 5},
        {"VERS", 7},
        {"NAM0", 7},
        {"IPA0", 6},
        {"CID0", 6},
        {"SID0", 6},
        {"TID0", 6},
        {"CMP0", 6},
        {"LCN0", 2},
        {"COL0", 6},
        {"CTY0", 6},
        {"CRD0", 5},
        {"INB0", 20},
        {"BLL1", 20},
        {"CRA1", 20},
        {"HRV1", 6},
#if TV2_EDITION_QM
        {"SHRT", 6},
        {"SUPR", 6},
        {"CRAT", 6},
        {"BASE", 2},
        {"SPED", 6},
        {"BROK", 6},
        {"CPT1", 6},
        {"CPS1", 5},
        {"MEM1", 5},
        {"CPT0", 5},
        {"CPS0", 5},
        {"MEM0", 5},
        {"VID0", 5},
#else
        {"SHRT", 2},
        {"SUPR", 2},
        {"CRAT", 2},
        {"SPED", 1},
        {"PROC", 1},
        {"MEMO", 5},
#endif
    };
    for (auto const& [tag, type] : types) EXPECT_EQ(Type(p, tag), type) << tag;
    if (p.find("DATE") != nullptr) {
        EXPECT_EQ(p.find("DATE")->data.size(), 8u);
    }

    // Three houses exist, but the computer player is not counted.
    EXPECT_EQ(Number(p, "PLRS"), 2);
    // The host (named in other letters) leads; the local player is second.
    EXPECT_EQ(p.find("NAM0")->data, Bytes({'b', 'o', 'b', 0}));
    EXPECT_EQ(p.find("NAM1")->data, Bytes({'A', 'n', 'n', 0}));
    // The local player's place in the sorted list, counted from 0. Without a clan, a player's TID
    // is simply that same place.
    EXPECT_EQ(Number(p, "SPID"), 1);
    EXPECT_EQ(Number(p, "TID0"), 0);
    EXPECT_EQ(Number(p, "TID1"), 1);
    EXPECT_EQ(Number(p, "CRED"), 7500);
    EXPECT_EQ(Number(p, "UNIT"), 9);
    EXPECT_EQ(Number(p, "AIPL"), 1);
    EXPECT_EQ(Number(p, "MODE"), 3);
    EXPECT_EQ(Number(p, "BAMR"), 2);
    EXPECT_EQ(Number(p, "FINI"), 1);
    EXPECT_EQ(Number(p, "DURA"), 0);
    EXPECT_EQ(p.find("SCEN")->data, Bytes({0}));
    // A 59-tick game.
    EXPECT_EQ(Number(p, "AFPS"), 0);
    // bob bought no infantry: an empty field; Ann two of the second type.
    EXPECT_TRUE(p.find("INB0")->data.empty());
    // The list is cut after the last count that is not zero, so one purchase of type 0 gives a
    // single entry, however many unit types exist.
    EXPECT_EQ(p.find("UNB0")->data, Counts({1}));
    EXPECT_EQ(p.find("INB1")->data, Counts({0, 2}));
    EXPECT_TRUE(p.find("UNB1")->data.empty());
    // Nothing of theirs is on the map.
    EXPECT_TRUE(p.find("INL1")->data.empty());
    EXPECT_TRUE(p.find("UNL0")->data.empty());
    EXPECT_EQ(Number(p, "CMP0"), 256);
    EXPECT_EQ(Number(p, "LCN0"), 0);
#if TV2_EDITION_QM
    EXPECT_EQ(Number(p, "BROK"), 2);
    EXPECT_EQ(Number(p, "CPS1"), 1000);
    EXPECT_EQ(Number(p, "CPT0"), -1);
    EXPECT_EQ(Number(p, "MEM0"), -1);
    // In this edition sending also leaves one entry in Queue, which is why the fixture drains it
    // before and after each test.
    EXPECT_EQ(Queue.count, 1);
#endif
    // The houses keep their bought counts, in their own byte order.
    EXPECT_EQ(ann->Statistics[1].UnitTotals[1], 2);
    // The packet carries the counts in big-endian order, so they must be turned back or never
    // touched in place. Left swapped on a little-endian machine, bob's 1 would read as 0x01000000.
    EXPECT_EQ(ann->Statistics[1].InNetworkFormat, 0);
    EXPECT_EQ(bob->Statistics[2].UnitTotals[0], 1);
    EXPECT_TRUE(GameStatisticsPacketSent);
}

TEST_F(StatisticsPacket, CompletionCodesAndTheLostConnectionMark) {
    struct Case {
        bool completed, dropped, exited, removed, defeated;
        int code;
        int lost;
    };
    // A drop gives 8 before completion and 2 after it, and it outranks removal, which only clears
    // the lost mark. Without a drop, quitting or removal gives 528, which is 512 + 16, defeat
    // alone 512, and none of these 256.
    Case const cases[] = {
        {false, true, false, false, false, 8, 1},   {true, true, false, false, false, 2, 1},
        {true, true, false, true, false, 2, 0},     {true, false, true, false, true, 528, 0},
        {true, false, false, true, false, 528, 0},  {true, false, false, false, true, 512, 0},
        {true, false, false, false, false, 256, 0},
    };
    HouseClass* const ann = Human("Ann");
    PlayerPtr = ann;
    // One player stays first whatever the host is called.
    Set_Name(Session.HostName, "Zed");
    for (Case const& c : cases) {
        // All five flags are written in each round, so nothing carries over from the row before.
        Session.SawCompletion = c.completed;
        ann->IsDropped = c.dropped;
        ann->IsQuit = c.exited;
        ann->IsRemoved = c.removed;
        ann->IsDefeated = c.defeated;
        StatsPacket const p = Send();
        EXPECT_EQ(Number(p, "CMP0"), c.code) << c.code;
        EXPECT_EQ(Number(p, "LCN0"), c.lost) << c.code;
        // FINI follows completion alone: it is 1 even in the rows where the player dropped.
        EXPECT_EQ(Number(p, "FINI"), c.completed ? 1 : 0);
        EXPECT_EQ(Number(p, "SPID"), 0);
        EXPECT_EQ(Number(p, "PLRS"), 1);
    }
}

TEST_F(StatisticsPacket, EightPlayersAreNumberedInNameOrder) {
    // Mixed case and out of order, so a plain byte sort would fail: it would put Eve, Fay and Gus
    // ahead of bea.
    char const* const names[] = {"hal", "Eve", "dan", "Gus", "cat", "Fay", "bea", "Al"};
    for (char const* name : names) Human(name);
    PlayerPtr = Houses[0];
    // The nickname and PlayerPtr name different players here: Houses[0] is hal, the first house
    // made. SPID is expected to be 6, the place of Gus, and not 7, so it follows the nickname,
    // again without regard to case.
    g_NickName = "GUS";
    StatsPacket const p = Send();
    char const* const sorted[] = {"Al", "bea", "cat", "dan", "Eve", "Fay", "Gus", "hal"};
    for (int i = 0; i < 8; i++) {
        std::string tag = "NAM0";
        tag[3] = char('0' + i);
        ASSERT_NE(p.find(tag), nullptr) << tag;
        // The text field ends with a 0 byte, which is left off before comparing.
        std::string const name(p.find(tag)->data.begin(), p.find(tag)->data.end() - 1);
        EXPECT_EQ(name, sorted[i]);
        tag = "TID0";
        tag[3] = char('0' + i);
        EXPECT_EQ(Number(p, tag), i);
    }
    EXPECT_EQ(p.find("NAM8"), nullptr);
    EXPECT_EQ(Number(p, "PLRS"), 8);
    EXPECT_EQ(Number(p, "SPID"), 6);
}

TEST_F(StatisticsPacket, TerritoryGamesAndLongGames) {
    HouseClass* const ann = Human("Ann");
    PlayerPtr = ann;
    ann->ClanID = 44;
    ann->IPAddress = 0x7F000001u;
    // Ten seconds of 60 ticks, 150 frames: 15 a second.
    GameEndTime = 600;
    Frame = 150;
#if TV2_EDITION_QM
    Session.OnlineGameKind = 3;
#else
    Session.OnlineGameKind = 2;
#endif
    Session.TerritoryID = 17;
    Session.Tournament = 2;
    StatsPacket const p = Send();
    EXPECT_EQ(Type(p, "VNST"), 5);
    EXPECT_EQ(Number(p, "VNST"), 17);
    // A territory game reports the campaign's product number.
    EXPECT_EQ(Number(p, "GSKU"), OnlineProducts.Campaign);
    EXPECT_EQ(Type(p, "AFPS"), 6);
    EXPECT_EQ(Number(p, "AFPS"), 15);
    EXPECT_EQ(Number(p, "DURA"), 10);
    EXPECT_EQ(Number(p, "CID0"), 44);
    // In a clan tournament the team is the clan.
    EXPECT_EQ(Number(p, "TID0"), 44);
    EXPECT_EQ(Number(p, "IPA0"), 0x7F000001);
    EXPECT_EQ(Number(p, "TRNY"), 2);
#if TV2_EDITION_QM
    EXPECT_EQ(p.find("BROK"), nullptr); // kind 3
#endif
    // Frame is a global that this fixture's own SetUp and TearDown do not touch, so it is put back
    // here.
    Frame = 0;
}

TEST_F(StatisticsPacket, WithoutALoginNothingGoesOutButTheGameCountsAsReported) {
    HouseClass* const ann = Human("Ann");
    PlayerPtr = ann;
    Logout_ZOnline();
    server.forget();
    // Called directly and not through Send, which would wait its full time for a datagram that
    // never comes and then record a failure.
    Send_Statistics_Packet(false);
    EXPECT_TRUE(GameStatisticsPacketSent);
    // The next packet, once logged in again, is the first the server gets.
    ASSERT_EQ(Login_Zonline(), 1);
    server.forget();
    StatsPacket const p = Send();
    // A count of 1 shows that the unsent packet was not kept back and sent along with this one.
    EXPECT_EQ(server.datagrams(0).size(), 1u);
    EXPECT_EQ(Number(p, "PLRS"), 1);
}

// With the linker's wrap option, a symbol prefixed with __real_ resolves to the original function,
// here Start_Quick_Match() by its mangled name. The extern "C" keeps the name from being mangled a
// second time.
extern "C" int __real__Z17Start_Quick_Matchv();

// The game ends once when the other player leaves and leaves one team standing; the lock-step
// then gives up on a full event list, which ends the game a second time: that end sends nothing.
// The match request that follows is a fence: the server sees the datagrams in the order they
// were sent.
TEST_F(StatisticsPacket, ASecondEndOfTheGameSendsNothing) {
    HouseClass* const ann = Human("Ann");
    HouseClass* const bob = Human("Bob");
    PlayerPtr = ann;
    // Cleared because the test later expects exactly one box text.
    online_boxes::BoxTexts.clear();
    Session.NumPlayers = 2;
    GameActive = true;
    DoList.Clear();
    EventClass leave(bob->ID, EVENT_EXIT, 0);
    // Dated with the current frame so that Execute_DoList carries it out at once.
    leave.Frame = Frame;
    DoList.Add(leave);
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bob->IsQuit);
    EXPECT_TRUE(GameStatisticsPacketSent);
    // The first packet must have arrived before the test goes on, or a late one could be taken for
    // a second.
    for (int i = 0; i < 3000 && server.datagrams(0).empty(); i++) usleep(10000);
    ASSERT_EQ(server.datagrams(0).size(), 1u) << "the first end sent no statistics";

    std::deque<int> answers = {0};
    // Points to a local variable, so it is set back to null below, before the deque goes out of
    // scope.
    online_boxes::BoxAnswers = &answers;
    DoList.Clear();
    for (int i = 0; i < DoList.SIZE; i++) {
        EventClass filler(ann->ID, EVENT_GAMESPEED, i);
        // Dated one frame ahead, so the fillers are still waiting when the next event arrives and
        // the list stays full.
        filler.Frame = Frame + 1;
        DoList.Add(filler);
    }
    // One event more than the list can hold: this is what ends the game, shows the one box and
    // sets ConnectionLost.
    EventClass late(ann->ID, EVENT_GAMESPEED, 1);
    Enqueue_Event(late);
    online_boxes::BoxAnswers = nullptr;
    EXPECT_FALSE(GameActive) << "the full list ended the game";
    EXPECT_TRUE(ConnectionLost);
    ASSERT_EQ(online_boxes::BoxTexts.size(), 1u);
    EXPECT_EQ(online_boxes::BoxTexts.back(), std::u16string(StringTable::LoadString("TXT_QUEUE_FULL")));

    __real__Z17Start_Quick_Matchv();
    // Reads the server's requests anew at each call, since they keep arriving while the loop below
    // waits.
    auto commands = [this] {
        std::vector<int> seen;
        for (auto const& r : server.requests()) seen.push_back(r.command);
        return seen;
    };
    for (int i = 0; i < 3000 && commands().size() < 2; i++) usleep(10000);
    EXPECT_EQ(commands(), (std::vector<int>{0, 3})) << "statistics, then the fence, and nothing between";
    EXPECT_EQ(server.datagrams(0).size(), 1u);
    // These globals are not reset by the fixture's TearDown.
    DoList.Clear();
    Session.NumPlayers = 0;
    GameActive = false;
    ConnectionLost = false;
}
