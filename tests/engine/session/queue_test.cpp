// The event lists: queueing, the single-player exchange, executing the due events house by house,
// the CRC check of frame information, the spreading of one order and the frame CRC.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "houses/house.h"
#include "objects/target.h"
#include "session/queue.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/game_tree.h"

namespace {

using Executed = std::vector<std::pair<int, int>>;

// An animation the frame CRC leaves out.
class SkippedAnim : public KeyedObject {
public:
    RTTIType Fetch_RTTI() const override { return RTTI_ANIM; }
    // Both answers matter to the CRC test, which adds this object to the top layer and expects no
    // word for it in the sum.
    int STDMETHODCALLTYPE Fetch_ID() const override { return -2; }
};

// The fixture has two human houses, the player's created first, so a pass over the houses reaches
// PlayerPtr before Other. Seen collects what the code under test calls (executed events, messages,
// reports, spreads), and it is emptied at the start so that one test's calls don't count in the
// next.
class Lists : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Seen.Reset();
        Load_Labels(Tree);
        PlayerPtr = new HouseClass(nullptr);
        PlayerPtr->IsHuman = true;
        Other = new HouseClass(nullptr);
        Other->IsHuman = true;
    }
    void TearDown() override {
        // The mismatch test and one build of the synchronisation test leave this switch on, so it
        // is cleared here for the tests that follow.
        ExtraSyncInfo = false;
        Unload_Labels();
        FrameWorld::TearDown();
    }

    // An event of `house` due on `frame` whose payload word is `word`.
    static EventClass Due(HouseClass const* house, int frame, EventType type, int word) {
        EventClass event(house->ID, type, word);
        event.Frame = frame;
        return event;
    }
    // The delay says how far back the checksum was taken: the receiver compares it with slot
    // (frame - delay) & 255 of its own CRC ring, not with the slot of the due frame.
    static EventClass Frame_Info(HouseClass const* house, int frame, unsigned crc, int delay) {
        EventClass event(house->ID, EVENT_FRAMEINFO);
        event.Frame = frame;
        event.EventData.FrameInfo.CRC = crc;
        event.EventData.FrameInfo.Delay = static_cast<unsigned char>(delay);
        return event;
    }
    // The ordered unit is written as the cell (whom, 0), whose value is `whom` itself. That small
    // number comes back as the first payload word in Seen.Executed and tells the orders apart. The
    // event is stamped with the current Frame, so set Frame before calling this.
    static EventClass Order(HouseClass const* house, int whom, MissionType mission, Cell dest) {
        EventClass event(house->ID, TargetClass(Cell(short(whom), 0)), mission, TargetClass(),
                         TargetClass(dest), TargetClass());
        event.Frame = Frame;
        return event;
    }

    tv2test::GameTree Tree;
    HouseClass* Other = nullptr;
};

TEST_F(Lists, TheRingsRefuseWhenFullAndTheHeadTakesThePlaceInFront) {
    for (int i = 0; i < 128; i++) ASSERT_TRUE(OutList.Add(Due(PlayerPtr, 0, EVENT_GAMESPEED, i))) << i;
    EXPECT_FALSE(Queue_Options());
    EXPECT_EQ(OutList.Count, 128);
    // After 128 additions the tail has wrapped round to 0, where it began. Head and tail alone
    // can't tell a full ring from an empty one, so Count has to.
    EXPECT_EQ(OutList.Tail, 0);

    MirrorList.Add(Due(PlayerPtr, 0, EVENT_GAMESPEED, 1));
    MirrorList.Add_Head(Due(PlayerPtr, 0, EVENT_GAMESPEED, 2));
    // The head steps back from 0 and wraps to 255. Indexing counts from the head, so [0] is the
    // event put in front and [1] the one added before it.
    EXPECT_EQ(MirrorList.Head, 255);
    EXPECT_EQ(MirrorList[0].EventData.Value, 2u);
    EXPECT_EQ(MirrorList[1].EventData.Value, 1u);
    EXPECT_TRUE(MirrorList.Next());
    EXPECT_TRUE(MirrorList.Next());
    EXPECT_FALSE(MirrorList.Next());
    EXPECT_EQ(MirrorList.Count, 0);
}

TEST_F(Lists, APlayerOnTheWayOutQueuesNoOptionsAndTheRoutedHostAnnouncesItsExit) {
    EXPECT_TRUE(Queue_Options());
    PlayerPtr->IsToLose = true;
    EXPECT_FALSE(Queue_Options());
    EXPECT_FALSE(Queue_PageUser());
    EXPECT_EQ(OutList.Count, 1);

    Session.Type = GAME_INTERNET;
    Session.ViaPacketRouter = 1;
    Seen.Master = true;
    struct Case {
        int players;
        bool master;
        EventType queued;
    };
    // The early announcement needs both a game of more than two players and this machine being the
    // master. Two players, or three without being the master, give the plain exit event.
    for (Case const& c :
         {Case{3, true, EVENT_ABOUTTOEXIT}, Case{2, true, EVENT_EXIT}, Case{3, false, EVENT_EXIT}}) {
        OutList.Clear();
        Session.NumPlayers = c.players;
        Seen.Master = c.master;
        EXPECT_TRUE(Queue_Exit());
        EXPECT_EQ(OutList.First().Type, c.queued) << c.players << " players";
        EXPECT_EQ(OutList.First().ID, PlayerPtr->ID);
    }
    Session.ViaPacketRouter = 0;
    Session.NumPlayers = 0;
}

TEST_F(Lists, ASinglePlayerFrameExecutesItsOwnAndPastEventsAndCleansOnlyTheFront) {
    Frame = 7;
    EventClass own(PlayerPtr->ID, EVENT_GAMESPEED, 1);
    ASSERT_TRUE(Add_Outgoing_Event(own));
    EXPECT_EQ(OutList.First().Frame, 7);
    DoList.Add(Due(PlayerPtr, 3, EVENT_GAMESPEED, 2)); // long past: still executed
    DoList.Add(Due(PlayerPtr, 9, EVENT_GAMESPEED, 3)); // not yet
    DoList.Add(Due(Other, 5, EVENT_GAMESPEED, 4));
    Other->IsHuman = false; // neither human nor under player control: never executed

    Queue_AI();
    EXPECT_EQ(OutList.Count, 0);
    // Seen holds the player's events in list order: the one from frame 3, then the outgoing one,
    // which the exchange appended behind the three already queued.
    EXPECT_EQ(Seen.Executed, (Executed{{EVENT_GAMESPEED, 2}, {EVENT_GAMESPEED, 1}}));
    EXPECT_TRUE(GameActive);
    // The front was executed; the not-yet event stops the clean-up before the other house's.
    ASSERT_EQ(DoList.Count, 3);
    EXPECT_EQ(DoList[0].EventData.Value, 3u);
    EXPECT_EQ(DoList[1].EventData.Value, 4u);
    EXPECT_EQ(DoList[2].EventData.Value, 1u);
    EXPECT_EQ(DoList[2].IsExecuted, 1);
    EXPECT_GE(DebugTime, 0);

    Frame = 9;
    Queue_AI();
    EXPECT_EQ(Seen.Executed.back(), std::make_pair(int(EVENT_GAMESPEED), 3));
    // Other's event for frame 5 was not executed, yet it goes too: once the event in front of it
    // has run, the clean-up reaches it and drops it because its frame has passed.
    EXPECT_EQ(DoList.Count, 0);
}

TEST_F(Lists, AnEqualFrameInformationIsOnlyMarkedAndADifferentOneWaitsForTheSkipTimer) {
    Frame = 0;
    // The timer is started at frame 0 and counts game frames, so at frame 100 it still has 156 to
    // go and a mismatch is let through. By frame 300 it has run out and the comparison counts.
    CDTimerClass<FrameTimerClass> skip(256);
    // These are the slots a delay of 3 leads to: 97 for frame 100, and 297 & 255 = 41 for frame
    // 300.
    CRC[(100 - 3) & 255] = 0xAAAA5555;
    CRC[(300 - 3) & 255] = 0x12345678;

    Frame = 100;
    DoList.Add(Frame_Info(Other, 100, 0xAAAA5555, 3));
    DoList.Add(Frame_Info(Other, 100, 0xDEADBEEF, 3));
    EXPECT_EQ(Execute_DoList(0, 0, nullptr, &skip, nullptr), 1);
    EXPECT_TRUE(Seen.Executed.empty());
    EXPECT_EQ(DoList[0].IsExecuted, 1);
    EXPECT_EQ(DoList[1].IsExecuted, 1);
    EXPECT_EQ(Seen.CrcReports, 0);
    EXPECT_TRUE(Seen.Messages.empty());

    // Without a skip timer frame 100 compares too.
    DoList.Clear();
    DoList.Add(Frame_Info(Other, 100, 0xAAAA5555, 3));
    EXPECT_EQ(Execute_DoList(0, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Seen.CrcReports, 0);

    Frame = 300;
    DoList.Clear();
    DoList.Add(Frame_Info(Other, 300, 0xDEADBEEF, 3));
    DoList.Add(Due(Other, 300, EVENT_GAMESPEED, 9));
    // A result of 0 means the game is out of sync. The function returns at the mismatch, so the
    // event queued behind it for the same frame is neither executed nor marked.
    EXPECT_EQ(Execute_DoList(0, 0, nullptr, &skip, nullptr), 0);
    EXPECT_EQ(Seen.CrcReports, 1);
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_OUT_OF_SYNC"});
    EXPECT_EQ(Session.DialogState, 0);
    // The rest stays as it was.
    EXPECT_TRUE(Seen.Executed.empty());
    EXPECT_EQ(DoList[1].IsExecuted, 0);

    // In a single-player game the mismatch ends the game; the full dump writes every slot.
    ExtraSyncInfo = true;
    DoList.Clear();
    DoList.Add(Frame_Info(Other, 300, 0xDEADBEEF, 3));
    Queue_AI();
    EXPECT_FALSE(GameActive);
    ASSERT_EQ(Seen.SyncFiles.size(), 256u);
    EXPECT_EQ(Seen.SyncFiles.front(), 0);
    EXPECT_EQ(Seen.SyncFiles.back(), 255);
    // The count is still the 1 from the mismatch before: with ExtraSyncInfo set, the 256 slot
    // files take the place of the single report.
    EXPECT_EQ(Seen.CrcReports, 1);
}

TEST_F(Lists, ALateEventRunsInASkirmishButNotInANetworkGame) {
    for (GameType type : {GAME_SKIRMISH, GAME_IPX, GAME_INTERNET, GAME_MODEM}) {
        Seen.Reset();
        DoList.Clear();
        Session.Type = type;
        Frame = 41;
        DoList.Add(Due(Other, 40, EVENT_GAMESPEED, 5));
        // The result is 1 even where the late event is passed over, so lateness by itself does not
        // stop the game.
        EXPECT_EQ(Execute_DoList(0, 0, nullptr, nullptr, nullptr), 1);
        bool const late = type != GAME_SKIRMISH;
        EXPECT_EQ(Seen.Executed.size(), late ? 0u : 1u) << type;
        EXPECT_EQ(DoList[0].IsExecuted, late ? 0 : 1) << type;
        // The head clean-up drops it either way.
        Clean_DoList_Head();
        EXPECT_EQ(DoList.Count, 0);
    }
}

TEST_F(Lists, OneOrderToSeveralUnitsIsSpreadAsARunThenRunsInQueueOrder) {
    Frame = 12;
    struct Case {
        std::vector<Cell> dests;
        std::vector<std::pair<int, int>> spreads;
    };
    Cell const a(5, 5), b(9, 9);
    // A spread is noted as the run's first position and its length. In a, a, b, a the run is (0,
    // 2): the last a stands behind b and does not join it. A run of one order gives no spread, so
    // a, b, a gives none.
    for (Case const& c : {Case{{a, a, a}, {{0, 3}}}, Case{{a, a, b, a}, {{0, 2}}}, Case{{a, b, a}, {}},
                          Case{{a, a, b, b}, {{0, 2}, {2, 2}}}}) {
        Seen.Reset();
        DoList.Clear();
        for (size_t i = 0; i < c.dests.size(); i++)
            DoList.Add(Order(Other, int(i) + 1, MISSION_MOVE, c.dests[i]));
        EXPECT_EQ(Execute_DoList(0, 0, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(Seen.Spreads, c.spreads);
        ASSERT_EQ(Seen.Executed.size(), c.dests.size());
        // The payload's first word is the ordered unit's cell value: 1, 2, 3 ... in queue order.
        for (size_t i = 0; i < c.dests.size(); i++) EXPECT_EQ(Seen.Executed[i].second, int(i) + 1);
        EXPECT_EQ(MirrorList.Count, 0);
    }

    // Another mission to the same place starts a run of its own; each house's orders are apart.
    Seen.Reset();
    DoList.Clear();
    DoList.Add(Order(Other, 1, MISSION_MOVE, a));
    DoList.Add(Order(PlayerPtr, 2, MISSION_MOVE, a));
    DoList.Add(Order(Other, 3, MISSION_ATTACK, a));
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Seen.Spreads.empty());
    // The player's order runs first although it was queued second, because the list is walked once
    // per house. Other's two orders keep their own order.
    EXPECT_EQ(Seen.Executed,
              (Executed{{EVENT_MEGAMISSION, 2}, {EVENT_MEGAMISSION, 1}, {EVENT_MEGAMISSION, 3}}));
}

TEST_F(Lists, TheTimingAndExitWindowsMoveTheEventsStrictlyInside) {
    Frame = 100;
    NewMaxAheadFrame1 = 101;
    NewMaxAheadFrame2 = 125;
    for (int frame : {101, 102, 124, 125}) DoList.Add(Due(Other, frame, EVENT_GAMESPEED, frame));
    DoList.Add(Frame_Info(Other, 110, 0, 0));
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    std::vector<int> frames;
    for (int i = 0; i < DoList.Count; i++) frames.push_back(DoList[i].Frame);
    // With a window from 101 to 125, frames 102 and 124 move to its end, while 101 and 125 lie on
    // the edges and stay. Frame information at 110 is inside but keeps its frame. Everything is
    // due after frame 100, so nothing runs here and the list keeps all five.
    EXPECT_EQ(frames, (std::vector<int>{101, 125, 125, 125, 110}));

    DoList.Clear();
    // Frame 120 also lies between 101 and 125, so this window is closed first and the exit window
    // alone can account for a move.
    NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
    Session.ExitFirstFrame = 100;
    Session.ExitLastFrame = 130;
    Session.ExitHouse = Other->ID;
    DoList.Add(Due(Other, 120, EVENT_EXIT, 0));
    DoList.Add(Due(PlayerPtr, 120, EVENT_EXIT, 0));
    DoList.Add(Due(Other, 130, EVENT_EXIT, 0));
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    // Other's exit at 120 lies inside 100 to 130 and moves to 130. The player's exit at the same
    // frame stays, since the window belongs to ExitHouse.
    EXPECT_EQ(DoList[0].Frame, 130);
    EXPECT_EQ(DoList[1].Frame, 120);
    EXPECT_EQ(DoList[2].Frame, 130);
    EXPECT_EQ(Session.ExitHouse, Other->ID);
    // One frame past the window's end the window is taken down, and ExitHouse goes back to -1,
    // meaning no house.
    Frame = 131;
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Session.ExitFirstFrame, 0);
    EXPECT_EQ(Session.ExitLastFrame, 0);
    EXPECT_EQ(Session.ExitHouse, -1);
}

TEST_F(Lists, OptionsRunOnlyForTheirOwnHouseAndAnotherPlayersExitLeavesAComputerInPlayback) {
    Frame = 4;
    DoList.Add(Due(Other, 4, EVENT_OPTIONS, 0));
    DoList.Add(Due(PlayerPtr, 4, EVENT_PAGEUSER, 0));
    DoList.Add(Due(PlayerPtr, 4, EVENT_EXIT, 0));
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Seen.Executed, (Executed{{EVENT_PAGEUSER, 0}, {EVENT_EXIT, 0}}));
    EXPECT_TRUE(PlayerPtr->IsQuit);
    // Other's options event was not executed here, but it is marked as done like the rest.
    for (int i = 0; i < DoList.Count; i++) EXPECT_EQ(DoList[i].IsExecuted, 1) << i;

    Seen.Reset();
    DoList.Clear();
    Session.RecordingFlag = 2;
    Session.NumPlayers = 2;
    DoList.Add(Due(Other, 4, EVENT_EXIT, 0));
    Execute_DoList(0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Seen.Executed.empty());
    EXPECT_TRUE(Other->IsQuit);
    EXPECT_FALSE(Other->IsHuman);
    EXPECT_EQ(Session.NumPlayers, 1);
    Session.NumPlayers = 0;
}

TEST_F(Lists, AnEnqueuedEventIsDueOnTheNextSendFrameAndAFullListEndsOnlyANetworkGame) {
    Frame = 21;
    struct Case {
        int protocol;
        int rate;
        int due;
    };
    // Protocol 2 rounds up to the next multiple of the send rate after the current frame: from 21,
    // a rate of 5 gives 25 and a rate of 7 gives 28, not 21 itself. A rate of 0 or protocol 1
    // gives simply the next frame, 22.
    for (Case const& c : {Case{2, 5, 25}, Case{2, 0, 22}, Case{1, 5, 22}, Case{2, 7, 28}}) {
        DoList.Clear();
        Session.CommProtocol = c.protocol;
        Session.FrameSendRate = c.rate;
        EventClass event(PlayerPtr->ID, EVENT_GAMESPEED, 1);
        Enqueue_Event(event);
        EXPECT_EQ(DoList.First().Frame, c.due) << c.protocol << "/" << c.rate;
    }

    DoList.Clear();
    for (int i = 0; i < DoList.SIZE; i++) DoList.Add(Due(Other, 0, EVENT_GAMESPEED, i));
    EventClass event(PlayerPtr->ID, EVENT_GAMESPEED, 1);
    // In a single-player game the event is dropped without a message when the list is full. The
    // same call in a network game reports the full queue and ends the game.
    Enqueue_Event(event);
    EXPECT_TRUE(GameActive);
    EXPECT_TRUE(Seen.Messages.empty());
    Session.Type = GAME_IPX;
    Enqueue_Event(event);
    EXPECT_FALSE(GameActive);
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_QUEUE_FULL"});
}

TEST(FrameCrc, TheFoldRotatesLeftThenAdds) {
    struct Case {
        unsigned crc;
        unsigned word;
        unsigned out;
    };
    // 0x80000001 rotates to 3, and adding 5 gives 8. 0xFFFFFFFF rotates to itself, so adding 1
    // wraps to 0, as does 0x40000000, which becomes 0x80000000 before the same value is added.
    for (Case const& c : {Case{0, 5, 5}, Case{0x80000001, 5, 0x00000008}, Case{0xFFFFFFFF, 1, 0xFFFFFFFF + 1},
                          Case{0x40000000, 0x80000000, 0}}) {
        unsigned crc = c.crc;
        Add_CRC(&crc, c.word);
        EXPECT_EQ(crc, c.out) << std::hex << c.crc;
    }
}

TEST_F(Lists, TheFrameCrcFoldsTheLayersWithoutSkippedAnimationsAndDrawsTwice) {
    // A halted generator draws 0, so the layers' words alone make the CRC.
    Scen->RandomNumber.Halted = true;
    KeyedObject ground, flying;
    SkippedAnim skipped;
    // A position away from the origin makes sure that a wrongly included animation would change
    // the sum.
    skipped.Location = Coord(5000, 5000, 0);
    ground.Location = Coord(1234, 5678, 0);
    flying.Location = Coord(-15, 20, 99);
    DisplayClass::Layer[LAYER_GROUND].Add(&ground);
    DisplayClass::Layer[LAYER_TOP].Add(&flying);
    DisplayClass::Layer[LAYER_TOP].Add(&skipped);
#if TV2_EDITION_QM
    Other->IsMapRevealed = true;
#endif

    Compute_Game_CRC();
    unsigned crc = 0;
#if TV2_EDITION_QM
    crc = ((crc << 1) | (crc >> 31)) | 0; // the player's house
    crc = ((crc << 1) | (crc >> 31)) | 1; // the other's, whose map is revealed
#endif
    // A word is x / 10, plus y / 10 shifted up by 16, plus the type: 1234 and 5678 give 123 and
    // 567. Division cuts toward zero, so -15 gives -1 and not -2. The height of 99 does not enter.
    unsigned const ground_word = 123u + (567u << 16) + unsigned(RTTI_UNIT);
    unsigned const flying_word = unsigned(-1) + (2u << 16) + unsigned(RTTI_UNIT);
    for (unsigned word : {ground_word, flying_word, 0u}) crc = ((crc << 1) | (crc >> 31)) + word;
    EXPECT_EQ(GameCRC, crc);
    // The two sums differ by 8: the revealed map's bit 1 is rotated left by the three folds after
    // it.
    EXPECT_EQ(GameCRC, TV2_EDITION_QM ? 0x08e001f8u : 0x08e001f0u);

    // A live generator advances by the CRC's draw and the synchronisation state's.
    Scen->RandomNumber = Random2Class(0);
    Compute_Game_CRC();
    EXPECT_EQ(Scen->RandomNumber.Position, 2);
    EXPECT_EQ(Scen->RandomNumber.TapPosition, 105);
    // The layers outlive this test but the objects are locals, so they must be taken out before
    // the function returns.
    DisplayClass::Layer[LAYER_GROUND].Clear();
    DisplayClass::Layer[LAYER_TOP].Clear();
}

TEST_F(Lists, TheSynchronisationStateDrawsOnEveryCallAndIsCapturedOnlyWhenAsked) {
    Scen->RandomNumber = Random2Class(0);
    Fill_Sync_State(7);
    EXPECT_TRUE(Seen.Captures.empty());
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = true;
#else
    ExtraSyncInfo = true;
#endif
    // The captured value is the generator's second draw, which shows that the uncaptured call with
    // 7 had drawn as well. Switching capture on therefore does not shift the random sequence.
    Fill_Sync_State(8);
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = false;
#endif
    // Random2Class(0)'s second draw.
    EXPECT_EQ(Seen.Captures, (std::vector<std::pair<int, unsigned>>{{8, 0x6A2B5556u}}));
    EXPECT_EQ(Scen->RandomNumber.Position, 2);
}

} // namespace
