// The executor's lock-step rows against the packet router and the saved game, which the suite
// records: new timing and its window, the host's hand-over, a player removed, a new address and
// the saved game with its notice.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/game_tree.h"

// Runs single events through the real Execute and compares what they leave in Session, the houses
// and OutList, and what the recorder Seen noted of calls to the router, the connection and the
// saved game. The fixture supplies three houses and a player list in another order, and each case
// sets the session fields its event depends on. Seen also holds the answers the router gives, so
// they must be set before the event runs. Session, Seen, OutList and Frame are shared, so a case
// that loops over rows puts back what the previous row changed.
extern "C" void __real__ZN10EventClass7ExecuteEv(EventClass* event);

namespace {

// The suite records every other call of Execute; these cases run the real one.
void Execute_Real(EventClass event) {
    // The event is taken by value so that callers can pass a temporary although Execute wants a
    // pointer. Changes Execute makes to the event are lost with this copy, so a case that checks
    // them must call the real symbol on its own variable.
    __real__ZN10EventClass7ExecuteEv(&event);
}

// Houses 0, 1 and 2 are Ann, Bob and Cid, and Ann is the local player. SetUp runs the base class
// first and TearDown runs it last, so the world exists for as long as the fixture's own state
// does.
class Rows : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Seen.Reset();
        Load_Labels(Tree);
        for (char16_t const* name : {u"Ann", u"Bob", u"Cid"}) {
            HouseClass* house = new HouseClass(nullptr);
            house->IsHuman = true;
            // The loop stops before the ending zero and does not copy it, so the name relies on
            // the house's text field being zero-filled after construction.
            for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
        }
        PlayerPtr = Houses[0];
        // The players as the lobby listed them: Cid first, so that list place and house differ.
        for (int house : {2, 0, 1}) {
            NodeNameType* player = new NodeNameType;
            player->HouseIndex = house;
            // The first node byte marks the house (0x10, 0x11, 0x12), while the ports below mark
            // the list place (4000 onwards). A check of both shows which of the two numbers was
            // used as an index: place 0 holds house 2, so its byte is 0x12.
            player->Address.Node[0] = static_cast<unsigned char>(0x10 + house);
            Session.Players.Add(player);
        }
        for (int i = 0; i < 8; i++) Session.PlayerPorts[i] = static_cast<unsigned short>(4000 + i);
        Session.MaxMaxAhead = 15;
        Session.HostID = -1;
        Session.RouterMasterID = -1;
        Session.HostChanging = 0;
        Session.PacketRouterPort = 0;
        Session.PacketRouterAddress = IPXAddressClass();
        Session.ViaPacketRouter = 0;
        Game::Network::Tournament = 0;
    }
    void TearDown() override {
        // The list holds plain pointers made in SetUp, so the entries are deleted before Clear
        // forgets them.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Type = GAME_NORMAL;
        Session.ViaPacketRouter = 0;
        Session.HostID = -1;
        Session.RouterMasterID = -1;
        Session.MaxMaxAhead = 15;
        Game::Network::Tournament = 0;
        SpecialDialog = 0;
        Unload_Labels();
        FrameWorld::TearDown();
    }

    // Makes a timing event of house 0. The frame is set after construction because the window
    // starts at the event's own frame, not at the current one. The casts narrow to the payload's
    // field widths, so a rate must stay below 256.
    static EventClass Timing(int frame, int desired, int ahead, int rate) {
        EventClass event(0, EVENT_TIMING);
        event.Frame = frame;
        event.EventData.Timing = {static_cast<unsigned short>(desired), static_cast<unsigned short>(ahead),
                                  static_cast<unsigned char>(rate)};
        return event;
    }

    tv2test::GameTree Tree;
};

TEST_F(Rows, TimingTakesEffectInAWindowOnTheNewSendRate) {
    // The fields from used_ahead on are the expected results. The window opens at the event's
    // frame and ends at frame plus look-ahead, rounded up to a multiple of the new send rate: 101
    // + 20 = 121 gives 125 at rate 5, and 203 + 30 = 233 gives 240 at rate 10. It is set when the
    // look-ahead or the rate grows; otherwise both ends become 0.
    struct Case {
        char const* what;
        bool fog;
        int session_ahead, session_rate, max_max;
        int frame, ahead, rate;
        int used_ahead, first, second, max_after;
    };
    for (Case const c : {
             // Fog of war takes off the ten frames the sender added.
             Case{"fog, larger", true, 15, 5, 15, 101, 30, 5, 20, 101, 125, 20},
             Case{"larger rate only", false, 30, 5, 30, 203, 30, 10, 30, 203, 240, 30},
             Case{"not larger", false, 40, 10, 40, 300, 30, 5, 30, 0, 0, 40},
             // A look-ahead under the ten frames stops at 0 rather than wrapping round.
             Case{"fog, below ten", true, 15, 5, 15, 50, 4, 5, 0, 0, 0, 15},
         }) {
        SCOPED_TRACE(c.what);
        Scen->Special.IsFogOfWar = c.fog ? 1 : 0;
        Session.MaxAhead = c.session_ahead;
        Session.FrameSendRate = c.session_rate;
        Session.MaxMaxAhead = c.max_max;
        // 77 is no row's result, so a row that expects 0 proves that the fields were cleared and
        // not just left alone.
        NewMaxAheadFrame1 = NewMaxAheadFrame2 = 77;
        EventClass event = Timing(c.frame, 45, c.ahead, c.rate);
        // Called directly and not through Execute_Real, because the reduced look-ahead is written
        // back into the event and is checked there: 30 becomes 20 under fog of war.
        __real__ZN10EventClass7ExecuteEv(&event);
        EXPECT_EQ(event.EventData.Timing.MaxAhead, c.used_ahead);
        EXPECT_EQ(Session.MaxAhead, c.used_ahead);
        EXPECT_EQ(Session.FrameSendRate, c.rate);
        EXPECT_EQ(Session.DesiredFrameRate, 45);
        EXPECT_EQ(NewMaxAheadFrame1, c.first);
        EXPECT_EQ(NewMaxAheadFrame2, c.second);
        EXPECT_EQ(Session.MaxMaxAhead, c.max_after);
    }
    Scen->Special.IsFogOfWar = 0;
}

TEST_F(Rows, TheHostHandsOverToThePlayerTheRouterNames) {
    struct Case {
        char const* what;
        bool master;
        int new_host;
    };
    for (Case const c : {Case{"the host stays host", true, 0}, Case{"a guest sees another host", false, 1}}) {
        SCOPED_TRACE(c.what);
        Seen.Reset();
        OutList.Clear();
        Frame = 1234;
        Session.MaxAhead = 15;
        // Any value but -1 will do here: a finished hand-over must set it back to -1, which the
        // last check of the row looks for.
        Session.RouterMasterID = 3;
        Seen.Master = c.master;
        Seen.NewHost = c.new_host;
        Execute_Real(EventClass(1, EVENT_ABOUTTOEXIT));
        // The flag is down again once Execute returns, so only the recorder, called in the middle
        // of the hand-over, can tell that it was up.
        EXPECT_TRUE(Seen.HostChangingSeen);
        EXPECT_EQ(Session.HostChanging, 0);
        // The leaving host's own exit, stamped now.
        ASSERT_EQ(OutList.Count, c.master ? 1 : 0);
        if (c.master) {
            EXPECT_EQ(OutList[0].Type, EVENT_EXIT);
            EXPECT_EQ(OutList[0].ID, 0);
            EXPECT_EQ(OutList[0].Frame, 1234);
        }
        // The new host's list entry (the third house is the first entry) gives port and address.
        int const entry = c.new_host == 0 ? 1 : 2;
        // House 0 is entry 1, giving port 4001 and node byte 0x10; house 1 is entry 2, giving 4002
        // and 0x11. Using the house number as the list place would give ports 4000 and 4001
        // instead.
        EXPECT_EQ(Session.PacketRouterPort, 4000 + entry);
        EXPECT_EQ(Session.PacketRouterAddress.Node[0], 0x10 + c.new_host);
        EXPECT_EQ(Session.HostID, c.new_host);
        EXPECT_EQ(Session.HostName[0], c.new_host == 0 ? u'A' : u'B');
        EXPECT_EQ(Seen.PlayerLists, c.master ? 1 : 0);
        // rfind with start position 0 tests for a prefix only, and the check for an empty list
        // comes first so that the first element exists.
        bool const lobby = !Seen.Addresses.empty() && Seen.Addresses[0].rfind("lobby", 0) == 0;
        EXPECT_EQ(lobby, !c.master);
        EXPECT_EQ(Session.ExitFirstFrame, 1234);
        EXPECT_EQ(Session.ExitLastFrame, 1250);
        EXPECT_EQ(Session.ExitHouse, c.new_host);
        EXPECT_EQ(Session.RouterMasterID, -1);
    }
}

TEST_F(Rows, ARouterNamingNoHostEndsTheHandOverAtOnce) {
    Frame = 900;
    // These values differ from what a completed hand-over writes, so finding them unchanged below
    // shows that the exit window was never set. RouterMasterID likewise keeps its 2 and is not set
    // back to -1.
    Session.ExitFirstFrame = Session.ExitLastFrame = 0;
    Session.ExitHouse = -1;
    Session.RouterMasterID = 2;
    Seen.NewHost = -1;
    Execute_Real(EventClass(1, EVENT_ABOUTTOEXIT));
    EXPECT_TRUE(Seen.HostChangingSeen);
    EXPECT_EQ(Session.HostChanging, 0);
    EXPECT_EQ(Session.HostID, -1);
    EXPECT_EQ(Session.ExitHouse, -1);
    EXPECT_EQ(Session.ExitLastFrame, 0);
    EXPECT_EQ(Session.RouterMasterID, 2);
}

TEST_F(Rows, ARemovedPlayerIsToldToTheRouterAndFlaggedToDie) {
    // Telling the router takes an internet game and a human player: the local network row is
    // routed too, yet nothing is sent. Dying takes a human player or a tournament, so a computer
    // player is spared outside one.
    struct Case {
        char const* what;
        GameType type;
        bool routed, human, tournament;
        bool told, dies;
    };
    for (Case const c : {Case{"routed internet human", GAME_INTERNET, true, true, false, true, true},
                         Case{"local network human", GAME_IPX, true, true, false, false, true},
                         Case{"computer player", GAME_INTERNET, true, false, false, false, false},
                         Case{"tournament computer", GAME_INTERNET, true, false, true, false, true}}) {
        SCOPED_TRACE(c.what);
        Seen.Reset();
        Session.Type = c.type;
        Session.ViaPacketRouter = c.routed ? 1 : 0;
        Game::Network::Tournament = c.tournament ? 1 : 0;
        Houses[2]->IsHuman = c.human;
        // Every row uses the same house, so the flag must be cleared; otherwise the true left by
        // the second row would fail the third, which expects false.
        Houses[2]->IsToDie = false;
        Execute_Real(EventClass(0, EVENT_REMOVEPLAYER, 2));
        EXPECT_EQ(Seen.RemovedPlayers, c.told ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(Houses[2]->IsToDie, c.dies);
    }
}

TEST_F(Rows, ANewAddressGoesToTheConnectionTheRouterAndThePlayer) {
    unsigned char const network[4] = {9, 9, 9, 9};
    unsigned char const node[6] = {192, 168, 1, 20, 7, 7};
    IPXAddressClass address(network, node);
    Execute_Real(EventClass(0, address, static_cast<signed char>(1)));
    EXPECT_EQ(Seen.Addresses,
              (std::vector<std::string>{"connection 1 192.168.1.20.0.0", "router 1 192.168.1.20.0.0"}));
    // The event names house 1, which is list place 2. Place 0, checked last, must keep its 0x12.
    IPXAddressClass const& kept = Session.Players[2]->Address;
    unsigned char const expected_node[6] = {192, 168, 1, 20, 0, 0};
    EXPECT_EQ(std::memcmp(kept.Node, expected_node, 6), 0);
    unsigned char const zero[4] = {};
    EXPECT_EQ(std::memcmp(kept.Net, zero, 4), 0);
    EXPECT_EQ(Session.Players[0]->Address.Node[0], 0x12);
}

TEST_F(Rows, TheSavedGameShowsItsNoticeForASecondUnlessADialogIsPending) {
    SpecialDialog = 1;
    DWORD start = GetTickCount();
    Execute_Real(EventClass(0, EVENT_SAVEGAME));
    // The difference is unsigned, so it stays right even if the tick counter wraps between the two
    // readings.
    EXPECT_LT(GetTickCount() - start, 900u);
    EXPECT_TRUE(Seen.Messages.empty());
    ASSERT_EQ(Seen.Saves.size(), 1u);
    EXPECT_EQ(Seen.Saves[0].first, "SAVEGAME.NET");
    EXPECT_EQ(Seen.Saves[0].second, "TXT_MULTIPLAYER_GAME");

    SpecialDialog = 0;
    start = GetTickCount();
    Execute_Real(EventClass(0, EVENT_SAVEGAME));
    // 59 times 16 is 944 ms, above the 900 ms limit of the first save, so one duration cannot
    // satisfy both checks.
    EXPECT_GE(GetTickCount() - start, 59u * 16u);
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_SAVING_GAME"});
    // Seen is not reset between the two saves, so the count covers both: the notice is optional,
    // the save is not.
    EXPECT_EQ(Seen.Saves.size(), 2u);
}

} // namespace
