// The scenario's holds and input locks, the load wait of a network game on a fake clock, and the
// four endings with the flow each leads to.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "frontend/shell.h"
#include "game/campaign.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "lobby/multiplayer.h"
#include "movies/movies.h"
#include "mxaudio/audio.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/game/scenlife_calls.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace scenlife {

// Runs the hold, input-lock, pause, load-wait and ending functions against the engine's real
// globals, then checks the state they leave in Scen, Session and GameActive together with the
// calls recorded in Life. The fixtures build on one another: LifeWorld clears the records,
// LoadWait adds three network players, Endings adds a small campaign, and ModeEndings adds a
// packet transport and a faked lobby. Since those globals outlive a test, each fixture undoes its
// own additions before it calls the teardown of its base. The constant here selects the expected
// stall limit where the editions differ.
constexpr bool QM = TV2_EDITION_QM != 0;

class LifeWorld : public FrameWorld {
protected:
    // The records are cleared after the base has built its world, so calls made during that setup
    // do not count towards a test's numbers.
    void SetUp() override {
        FrameWorld::SetUp();
        Life.Reset();
        // This global survives from one test to the next, and a hold begun under a locked input
        // leaves it true.
        InputLockedBeforeHold = false;
    }
    void TearDown() override {
        Life.Reset();
        // Tests switch the session to network or skirmish play; the type goes back before the base
        // tears its world down.
        Session.Type = GAME_NORMAL;
        FrameWorld::TearDown();
    }
    tv2test::FakeClock clock;
};

// ---- Holds and the input lock ----

using Holds = LifeWorld;

// At 60 ticks a second, 3 seconds give 180 and 5 give 300. The second timed hold replaces the
// timer without raising the count, so the single release below ends both.
TEST_F(Holds, ATimedHoldInsideAnotherCountsOnceAndKeepsTheLaterTimer) {
    Hold_Scenario(3);
    EXPECT_EQ(Scen->HoldTimer.Value(), 180);
    Hold_Scenario(5);
    EXPECT_EQ(Scen->HoldCount, 1);
    EXPECT_TRUE(Scen->IsTimedHold);
    EXPECT_EQ(Scen->HoldTimer.Value(), 300);
    EXPECT_TRUE(Scen->InputLocked);
    EXPECT_TRUE(IgnoreInput);
    Release_Scenario();
    EXPECT_EQ(Scen->HoldCount, 0);
    EXPECT_FALSE(Scen->InputLocked);
    EXPECT_FALSE(IgnoreInput);
}

// Seconds from any caller become ticks of 60 without passing an int: the longest holds stop at
// the most ticks whole seconds give.
TEST_F(Holds, ATimedHoldOfAnyLengthKeepsItsSign) {
    // INT_MAX / 60 is 35791394 seconds, or 2147483640 ticks. One second more would be 2147483700,
    // past the int range, so that case and INT_MAX both expect 2147483640. The expected ticks are
    // long long so the table itself cannot overflow.
    struct Case {
        int seconds;
        long long ticks;
    } const cases[] = {{1, 60},
                       {INT_MAX / 60, (INT_MAX / 60) * 60LL},
                       {INT_MAX / 60 + 1, (INT_MAX / 60) * 60LL},
                       {INT_MAX, (INT_MAX / 60) * 60LL}};
    for (Case const& c : cases) {
        Hold_Scenario(c.seconds);
        EXPECT_EQ(Scen->HoldTimer.Value(), c.ticks) << c.seconds;
        EXPECT_GT(Scen->HoldTimer.Value(), 0) << c.seconds;
        Release_Scenario();
        // Cleared by hand so that the next length begins as a first timed hold, not as one nested
        // in the case before.
        Scen->IsTimedHold = false;
    }
}

// Zero seconds asks for an untimed hold. Unlike timed ones these add up: two holds give a count of
// 2, and the input and the clock come back only with the release that brings it to 0.
TEST_F(Holds, UntimedHoldsNestAndEachNeedsItsRelease) {
    // The clock has to be running first, or the check that the hold stops it would pass without
    // the hold doing anything.
    Scen->ElapsedTimer.Start();
    Hold_Scenario(0);
    Hold_Scenario(0);
    EXPECT_EQ(Scen->HoldCount, 2);
    EXPECT_FALSE(Scen->IsTimedHold);
    EXPECT_FALSE(Scen->ElapsedTimer.Is_Active()) << "a single-player hold stops the clock";
    Release_Scenario();
    EXPECT_EQ(Scen->HoldCount, 1);
    EXPECT_TRUE(Scen->InputLocked) << "still held";
    Release_Scenario();
    EXPECT_EQ(Scen->HoldCount, 0);
    EXPECT_FALSE(Scen->InputLocked);
    EXPECT_TRUE(Scen->ElapsedTimer.Is_Active());
    // The count must stop at 0. If it fell to -1, the next untimed hold would only bring it back
    // to 0 and would not register as held.
    Release_Scenario();
    EXPECT_EQ(Scen->HoldCount, 0) << "a release without a hold changes nothing";
}

// A band being dragged must not select when the game stops taking input or opens its menu.
TEST_F(Holds, LockingInputAndPausingAbortTheDragSelection) {
    // The abort counts below are running totals, 1, 1, 2, 2, because the record is not reset
    // between the steps.
    Lock_Scenario_Input();
    EXPECT_EQ(Life.DragAborts, 1);
    Unlock_Scenario_Input();
    EXPECT_EQ(Life.DragAborts, 1) << "unlocking leaves the selection alone";
    Pause_Scenario();
    EXPECT_EQ(Life.DragAborts, 2);
    Resume_Scenario();
    EXPECT_EQ(Life.DragAborts, 2);
}

TEST_F(Holds, AHoldBegunWithInputLockedLeavesItLocked) {
    Lock_Scenario_Input();
    // Any nonzero frame would do; it makes visible whether a step has reset the value. The release
    // must leave 40 in place, and only the explicit unlock brings it to 0.
    UnlockInputFrame = 40;
    Hold_Scenario(2);
    // The hold remembers that the input was locked before it began, which is how the release knows
    // to leave the lock to whoever took it.
    EXPECT_TRUE(InputLockedBeforeHold);
    Release_Scenario();
    EXPECT_TRUE(Scen->InputLocked);
    EXPECT_TRUE(IgnoreInput);
    EXPECT_EQ(UnlockInputFrame, 40) << "nothing unlocked, nothing reset";
    Unlock_Scenario_Input();
    EXPECT_FALSE(Scen->InputLocked);
    EXPECT_FALSE(IgnoreInput);
    EXPECT_EQ(UnlockInputFrame, 0);
}

TEST_F(Holds, ANetworkHoldLeavesTheClockRunning) {
    // The session type is what separates this from the single-player case, where the same untimed
    // hold stops the elapsed timer.
    Session.Type = GAME_IPX;
    Scen->ElapsedTimer.Start();
    Hold_Scenario(0);
    EXPECT_TRUE(Scen->ElapsedTimer.Is_Active());
    Release_Scenario();
}

TEST_F(Holds, APauseStopsTheClockAndSavesTheSpeechLevelUntilResumed) {
    Scen->ElapsedTimer.Start();
    Pause_Scenario();
    EXPECT_FALSE(Scen->ElapsedTimer.Is_Active());
    Resume_Scenario();
    EXPECT_TRUE(Scen->ElapsedTimer.Is_Active());
    // Once resumed, the saved level is back at full, so no level from an earlier pause is left in
    // it.
    EXPECT_EQ(SavedSpeechVolume, AUDIO_LEVEL_FULL);
}

// The pause keeps the level of audio group 1 and plays at full level until the game resumes.
TEST_F(Holds, APauseSavesTheLevelOfGroupOne) {
    // A level other than full keeps the two values apart: 0x1234 must move into the saved level
    // while the group itself plays at 0x4000.
    AudioLevelSet(&AudioGroupAttribs1->volume, 0x1234);
    Pause_Scenario();
    EXPECT_EQ(SavedSpeechVolume, 0x1234);
    EXPECT_EQ(AudioLevelGetVal(&AudioGroupAttribs1->volume), 0x4000u);
    Resume_Scenario();
    EXPECT_EQ(AudioLevelGetVal(&AudioGroupAttribs1->volume), 0x1234u);
    EXPECT_EQ(SavedSpeechVolume, AUDIO_LEVEL_FULL);
}

// ---- The load wait ----

class LoadWait : public LifeWorld {
protected:
    // Builds a game in which only the third player is still loading: the first two stand at 100 of
    // 100, the third at 25.
    void SetUp() override {
        LifeWorld::SetUp();
        Session.Type = GAME_IPX;
        for (int i = 0; i < 3; i++) {
            // The house indexes 10, 11 and 12 are the ids that appear in Life.Dropped, so a
            // dropped 12 means the third player.
            players[i].HouseIndex = 10 + i;
            // The session's list holds pointers into this fixture, which is why the teardown
            // empties it before the players go away.
            Session.Players.Add(&players[i]);
        }
        Progress.Initialize(100.0, 3, nullptr);
        Progress.Set_Progress_Percent(0, 100.0, Point2D{-1, -1});
        Progress.Set_Progress_Percent(1, 100.0, Point2D{-1, -1});
        Progress.Set_Progress_Percent(2, 25.0, Point2D{-1, -1});
    }
    void TearDown() override {
        Session.Players.Clear();
        // A test may have made one of the fixture's players the host, and that pointer must not
        // outlive them.
        Session.Host = nullptr;
        // The progress screen is set up again for its full number of players, so a later test does
        // not inherit the three used here.
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        Progress.End();
        LifeWorld::TearDown();
    }
    // Ticks of the system clock since the wait began.
    int Ticks_Since(uint64_t start) const {
        // Each time is rounded down to a whole tick before subtracting, as a clock counting whole
        // ticks would show it. From 15000000 to 17000000 this gives 1 - 0 = 1, while dividing the
        // difference would give 0.
        return int((clock.now() / 1000000) / 16 - (start / 1000000) / 16);
    }
    NodeNameType players[3];
};

// The third player still stands at 25 here, so a true result shows that these game types skip the
// wait instead of finding everybody loaded.
TEST_F(LoadWait, SingleAndSkirmishGamesDoNotWait) {
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH}) {
        Session.Type = type;
        EXPECT_TRUE(Wait_For_Players_To_Load());
        EXPECT_TRUE(Life.Dropped.empty());
    }
}

TEST_F(LoadWait, AStallBeforeAnyProgressDropsTheLaggardAfter3600Ticks) {
    // The laggard is made the host so that the same timeout also shows what becomes of the host
    // pointer.
    Session.Host = &players[2];
    uint64_t const start = clock.now();
    EXPECT_FALSE(Wait_For_Players_To_Load());
    EXPECT_EQ(Ticks_Since(start), 3600);
    EXPECT_EQ(Life.Dropped, std::vector<int>{12}) << "the second player had loaded";
    EXPECT_EQ(Session.Host, nullptr) << "the dropped host's record is cleared";
}

TEST_F(LoadWait, AStallAfterProgressWaitsTheLongerLimit) {
    uint64_t const start = clock.now();
    // Zero stands for not moved yet. It makes the hook raise the progress just once and later
    // serves as the start of the measured stall.
    uint64_t moved_at = 0;
    clock.on_each_sleep([&] {
        if (moved_at == 0 && Ticks_Since(start) >= 1000) {
            Progress.Set_Progress_Percent(2, 50.0, Point2D{-1, -1});
            moved_at = clock.now();
        }
    });
    EXPECT_FALSE(Wait_For_Players_To_Load());
    ASSERT_NE(moved_at, 0u);
    // The limit counts from the last movement, not from the start of the wait. With progress at
    // about tick 1000, the drop comes near tick 8200 with QM and near 4600 without it.
    EXPECT_EQ(Ticks_Since(moved_at), QM ? 7200 : 3600);
    EXPECT_EQ(Life.Dropped, std::vector<int>{12});
}

// The wait lasts at least 30000 ticks, far beyond either stall limit, and still succeeds because
// each step restarts the stall count.
TEST_F(LoadWait, ProgressThatKeepsMovingNeverTimesOut) {
    uint64_t const start = clock.now();
    int steps = 0;
    clock.on_each_sleep([&] {
        // A little progress every 3000 ticks, each under the first stall limit.
        if (Ticks_Since(start) >= 3000 * (steps + 1) && Progress.Get_Current_Progress(2) < 1.0) {
            steps++;
            // Step 1 gives 30, step 2 gives 35, up to 70 at step 9; step 10 jumps to 100, which
            // ends the wait and stops the hook from stepping further.
            Progress.Set_Progress_Percent(2, steps >= 10 ? 100.0 : 25.0 + 5.0 * steps, Point2D{-1, -1});
        }
    });
    EXPECT_TRUE(Wait_For_Players_To_Load());
    EXPECT_EQ(steps, 10);
    EXPECT_GE(Ticks_Since(start), 30000);
    EXPECT_TRUE(Life.Dropped.empty());
}

// ---- The endings ----

class Endings : public LifeWorld {
protected:
    void SetUp() override {
        LifeWorld::SetUp();
        // The order matters: the movie numbers used in the tests are positions in this list, from
        // 0 for WINMOV to 4 for FINALMOV.
        for (char const* name : {"WINMOV", "LOSEMOV", "POSTMOV", "PREMAP", "FINALMOV"}) Movies.Add(name);
        Scen->WinMovie = VQType(0);
        Scen->LoseMovie = VQType(1);
        Scen->Set_Scenario_Name("MISSION1.MAP");
        std::strcpy(Scen->NextScenario, "NEXT.MAP");
        std::strcpy(Scen->AltNextScenario, "OTHER.MAP");
        Scen->ScenarioNumber = 4;
        // With both fakes on, an ending that starts a mission or asks a question is recorded
        // without loading a map or waiting for a button.
        Life.FakeStart = true;
        Life.FakeBox = true;
        // Both flags start out true so that a test can see an ending clear them.
        ScenarioActive = TacticalActive = true;
        // The side's campaign: the first mission leads on to the next and to the alternative.
        new SideClass("EndSide");
        (new HouseTypeClass("EndHouse"))->Side = 0;
        // House type 0 belongs to side 0, EndSide, and the side's name is the section of the map
        // selection that lists its stages.
        Scen->PlayerHouseType = 0;
        // Stage ids run one below the numbers listed under the side: First is 0, Next 1, Other 2
        // and Coop 3.
        Scen->MapStageID = 0;
        // A mode's next mission (COOP2.MAP, as the modes' cases prepare it) leads on to NEXT.MAP too.
        Put_Map_Selection(
            "[EndSide]\n1=First\n2=Next\n3=Other\n4=Coop\n[First]\nScenario=MISSION1.MAP\n1=Next\n2=Other\n"
            "[Next]\nScenario=NEXT.MAP\n[Other]\nScenario=OTHER.MAP\n[Coop]\nScenario=COOP2.MAP\n1=Next\n");
    }
    void TearDown() override {
        Movies.Clear();
        // A campaign made by a test has to go before the base fixture tears down the world it was
        // registered in.
        LifeLeftCampaign.reset();
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        while (Sides.Count() > 0) delete Sides[Sides.Count() - 1];
        LifeWorld::TearDown();
    }
    // Writes the selection under the file name of the edition in use. The remembered directory
    // listings are dropped afterwards so the lookup sees the new file; a test may call this again
    // to replace the setup's text.
    void Put_Map_Selection(std::string const& text) {
        tree.data_file(TV2_EDITION_QM ? "MAPSELMD.INI" : "MAPSEL.INI", text);
        tv2port::paths_testing::forget_listings();
    }
    tv2test::GameTree tree{false, true};
    // The game in play ends, won or lost.
    static void End_Game(bool won) {
        // Set before each ending, so that a false value afterwards is the ending's own doing and
        // not left over from the case before.
        GameActive = true;
        if (won) {
            Do_Win();
        } else {
            Do_Lose();
        }
    }
    // Held by the fixture rather than by the test body, so the campaign stays alive for as long as
    // Scen->CampaignID may refer to it.
    std::unique_ptr<CampaignClass> LifeLeftCampaign;
};

// The alternative is taken only when the map selection is skipped and global 1 is set. With the
// skip off, global 1 changes nothing and the next mission is chosen.
TEST_F(Endings, AWonMissionGoesOnToTheNextOrTheAlternative) {
    struct Case {
        bool skip_map_select;
        bool global_1;
        char const* next;
        int stage;
    } const cases[] = {
        {true, true, "OTHER.MAP", 2}, {true, false, "NEXT.MAP", 1}, {false, true, "NEXT.MAP", 1}};
    for (Case const& c : cases) {
        Life.Starts.clear();
        Life.Movies.clear();
        // A win moves the stage on and raises the mission number, so each case puts both back
        // along with the map's name.
        Scen->Set_Scenario_Name("MISSION1.MAP");
        Scen->MapStageID = 0;
        Scen->ScenarioNumber = 4;
        Scen->SkipMapSelect = c.skip_map_select;
        Scen->GlobalFlags[1].Value = c.global_1;
        GameActive = true;
        Do_Win();
        ASSERT_EQ(Life.Starts.size(), 1u) << c.next;
        EXPECT_EQ(Life.Starts[0].Name, c.next);
        EXPECT_EQ(Scen->MapStageID, c.stage) << c.next;
        EXPECT_TRUE(Life.Boxes.empty());
        EXPECT_TRUE(Life.Starts[0].ActionMovie);
        EXPECT_EQ(Scen->ScenarioNumber, 5);
        EXPECT_TRUE(GameActive);
        EXPECT_EQ(Life.Movies, std::vector<std::string>{"WINMOV"});
        EXPECT_FALSE(ScenarioActive) << "the fake start leaves the wind-down's flags";
        EXPECT_EQ(AudioLevelGetVal(&AudioGroupAttribs1->volume), 0x4000u)
            << "the sound wind-down's fade is undone";
    }
}

// Skipping the score drops only the score screen; the three movies play in the same order either
// way. The mission number stays 4 because no next mission follows.
TEST_F(Endings, AOneTimeMissionShowsTheScoreAndMoviesThenLeaves) {
    for (bool skip_score : {false, true}) {
        Life.Movies.clear();
        Life.ScoreScreens = 0;
        Scen->OneTimeOnly = true;
        Scen->SkipScore = skip_score;
        Scen->PostScoreMovie = VQType(2);
        Scen->PreMapSelectMovie = VQType(3);
        GameActive = true;
        Do_Win();
        EXPECT_FALSE(GameActive);
        EXPECT_TRUE(Life.Starts.empty());
        EXPECT_EQ(Scen->ScenarioNumber, 4);
        EXPECT_EQ(Life.ScoreScreens, skip_score ? 0 : 1);
        EXPECT_EQ(Life.Movies, (std::vector<std::string>{"WINMOV", "POSTMOV", "PREMAP"}));
    }
}

TEST_F(Endings, TheLastMissionPlaysTheCampaignsFinalMovieAndTheCredits) {
    LifeLeftCampaign = std::make_unique<CampaignClass>("ENDCAMP");
    LifeLeftCampaign->FinalMovie = VQType(4);
    // The campaign's constructor enters it in the global list, and its place there is the id by
    // which the ending finds the final movie.
    Scen->CampaignID = CampaignType(Campaigns.ID(LifeLeftCampaign.get()));
    Scen->EndOfGame = true;
    Do_Win();
    EXPECT_FALSE(GameActive);
    EXPECT_TRUE(Life.Starts.empty());
    EXPECT_EQ(Life.Movies, (std::vector<std::string>{"WINMOV", "FINALMOV"}));
    EXPECT_EQ(Life.Credits, 1);
}

// The successor the mission names is not among its stage's selections: the box, and back to
// the menu without starting anything, not even the campaign's first mission.
TEST_F(Endings, ASuccessorTheMapSelectionDoesNotReachEndsTheGame) {
    LifeLeftCampaign = std::make_unique<CampaignClass>("ENDCAMP");
    // The campaign's first mission is a valid map here, so falling back to it would show up as a
    // recorded start.
    std::strcpy(LifeLeftCampaign->Scenario, "MISSION1.MAP");
    Scen->CampaignID = CampaignType(Campaigns.ID(LifeLeftCampaign.get()));
    // Replaces the setup's selection. NEXT.MAP is still one of the side's stages, but First no
    // longer lists it as a successor, and that link is what the ending needs.
    Put_Map_Selection(
        "[EndSide]\n1=First\n2=Next\n[First]\nScenario=MISSION1.MAP\n[Next]\nScenario=NEXT.MAP\n");
    Scen->SkipMapSelect = true;
    Do_Win();
    EXPECT_EQ(Life.Boxes.size(), 1u);
    EXPECT_TRUE(Life.Starts.empty());
    EXPECT_FALSE(GameActive);
    EXPECT_STREQ(Scen->FileName, "");
}

// The start is refused after it has been recorded, so a count of exactly one shows that there was
// neither a retry nor a fallback.
TEST_F(Endings, ANextMissionThatCannotBeReadEndsTheGameAfterOneTry) {
    Life.StartAnswer = false;
    Scen->SkipMapSelect = true;
    Do_Win();
    EXPECT_EQ(Life.Starts.size(), 1u);
    EXPECT_FALSE(GameActive);
}

TEST_F(Endings, TheReplayQuestionDecidesAfterALoss) {
    // Only answer 0 replays the mission; 1 and -1 both end the game.
    struct Case {
        int answer;
        bool replays;
    } const cases[] = {{0, true}, {1, false}, {-1, false}};
    for (Case const& c : cases) {
        Life.Starts.clear();
        Life.Boxes.clear();
        Life.BoxAnswer = c.answer;
        GameActive = true;
        Do_Lose();
        ASSERT_EQ(Life.Boxes.size(), 1u);
        EXPECT_EQ(GameActive, c.replays) << "answer " << c.answer;
        // An ASSERT, because the lines below index the first start and must not run on an empty
        // list.
        ASSERT_EQ(Life.Starts.size(), c.replays ? 1u : 0u);
        if (c.replays) {
            EXPECT_EQ(Life.Starts[0].Name, "MISSION1.MAP");
            EXPECT_FALSE(Life.Starts[0].ActionMovie) << "a replay skips the action movie";
        }
    }
}

TEST_F(Endings, APlayedBackLossEndsWithoutAsking) {
    // The value 2 marks a recording being played back; the loss then ends the game with no replay
    // question.
    Session.RecordingFlag = 2;
    Do_Lose();
    EXPECT_FALSE(GameActive);
    EXPECT_TRUE(Life.Boxes.empty());
    EXPECT_TRUE(Life.Starts.empty());
}

TEST_F(Endings, AbortResetsTheMissionNumberRestartKeepsIt) {
    Do_Restart();
    ASSERT_EQ(Life.Starts.size(), 1u);
    EXPECT_EQ(Life.Starts[0].Name, "MISSION1.MAP");
    EXPECT_FALSE(Life.Starts[0].ActionMovie);
    EXPECT_EQ(Scen->ScenarioNumber, 4);
    EXPECT_TRUE(GameActive);

    // Follows the restart in the same test, so the single start still counted at the end is the
    // restart's and the abort added none.
    Do_Abort();
    EXPECT_EQ(Scen->ScenarioNumber, 1);
    EXPECT_FALSE(GameActive);
    EXPECT_FALSE(ScenarioActive);
    EXPECT_FALSE(TacticalActive);
    EXPECT_EQ(Life.Starts.size(), 1u);
}

TEST_F(Endings, AMultiplayerWinCountsTheGameAndLeaves) {
    Session.Type = GAME_SKIRMISH;
    // The number of games played survives the test, so it is compared with its earlier value and
    // put back at the end.
    int const played = Session.GamesPlayed;
    Do_Win();
    EXPECT_FALSE(GameActive);
    EXPECT_EQ(Session.GamesPlayed, played + 1);
    EXPECT_TRUE(Life.Starts.empty());
    Session.GamesPlayed = played;
}

// Without a game mode to continue the run, every multiplayer ending shows the score table once,
// won or lost; a played-back recording ends without it.
TEST_F(Endings, MultiplayerEndingsShowTheScoreTableUnlessPlayedBack) {
    struct Case {
        bool won;
        unsigned recording;
        int tables;
    };
    for (Case const c : {Case{true, 0, 1}, Case{false, 0, 1}, Case{true, 2, 0}, Case{false, 2, 0}}) {
        // This also turns off the fakes set up by the fixture, and it restarts the score table
        // count for each case.
        Life.Reset();
        Session.Type = GAME_SKIRMISH;
        Session.RecordingFlag = c.recording;
        int const played = Session.GamesPlayed;
        End_Game(c.won);
        EXPECT_EQ(Life.MultiplayerScoreScreens, c.tables) << c.won << c.recording;
        EXPECT_EQ(Life.ScoreScreens, 0) << "the campaign's score screen is single-player";
        // A played-back game adds nothing to the games played, just as it shows no table.
        EXPECT_EQ(Session.GamesPlayed, played + (c.recording != 0 ? 0 : 1));
        EXPECT_FALSE(GameActive);
        EXPECT_TRUE(Life.Starts.empty());
        Session.GamesPlayed = played;
    }
    Session.RecordingFlag = 0;
}

// ---- A game mode that plays on ----

// A mode that answers as a test sets it and keeps what it was told; its next mission is COOP2.MAP.
class RunMode : public MultiplayerGameMode {
public:
    RunMode(bool same_network, bool more)
        : MultiplayerGameMode("", "", "", "", false, 99), SameNetwork(same_network), More(more) {}
    // A single flag decides both what the mode reports as a campaign and whether the case expects
    // the run to stay on its network.
    bool IsCampaign() const override { return SameNetwork; }
    void FinishSession(bool won) override { Told.push_back(won); }
    bool OfferRematch() override {
        Asked++;
        return More;
    }
    // Renaming the scenario is how the mode names its next mission; what the ending starts
    // afterwards depends on this name.
    void SetupRematch() override {
        Prepared++;
        Scen->Set_Scenario_Name("COOP2.MAP");
    }
    bool SameNetwork;
    bool More;
    std::vector<bool> Told;
    int Asked = 0;
    int Prepared = 0;
};

class ModeEndings : public Endings {
protected:
    void SetUp() override {
        Endings::SetUp();
        Life.FakeLobby = true;
        // Holds the three timing values and then the three external ones, in the order in which
        // the teardown hands them back.
        saved_ipx = {Ipx.RetryDelta,         Ipx.MaxRetries,         Ipx.Timeout,
                     Ipx.ExternalRetryDelta, Ipx.ExternalMaxRetries, Ipx.ExternalTimeout};
    }
    void TearDown() override {
        Session.GameMode = nullptr;
        // An ending may have replaced or removed the transport, so the teardown deletes whatever
        // the global points to now.
        delete PacketTransport;
        PacketTransport = nullptr;
        Ipx.Set_Timing(saved_ipx[0], saved_ipx[1], saved_ipx[2], true);
        Ipx.Set_External_Timing(saved_ipx[3], saved_ipx[4], saved_ipx[5]);
        Endings::TearDown();
    }
    std::vector<unsigned long> saved_ipx;
};

// What PacketTransport should be after an ending: null, a newly made LAN interface, or the very
// object the case installed.
enum TransportAfter { NO_TRANSPORT, FRESH_LAN, SAME_TRANSPORT };

// Each ending of a mode's game, won and lost: the mode asked once whether its run goes on; a run
// that ends is told how, a run that goes on is prepared and starts its next mission (a win's
// with the action movie and the next number), on the same network after the lobby has run again.
TEST_F(ModeEndings, AModesRunEndsOrGoesOnWithItsNextMission) {
    // The skirmish rows show how the outcome picks the map: after a loss the prepared COOP2.MAP
    // itself starts, while a win moves on from it through the map selection to NEXT.MAP. On a
    // network, a win starts COOP2.MAP too.
    struct Case {
        char const* what;
        GameType type;
        bool same_network, more, lobby, won;
        int tables, lobbies;
        char const* start; // null: no start, the game ends
        TransportAfter transport;
    } const cases[] = {
        {"LAN, run ends", GAME_IPX, true, false, true, true, 0, 0, nullptr, SAME_TRANSPORT},
        {"LAN, run ends, lost", GAME_IPX, true, false, true, false, 0, 0, nullptr, SAME_TRANSPORT},
        {"LAN, another network", GAME_IPX, false, false, true, true, 1, 0, nullptr, SAME_TRANSPORT},
        {"LAN, plays on", GAME_IPX, true, true, true, true, 0, 1, "COOP2.MAP", FRESH_LAN},
        {"LAN, plays on, lost", GAME_IPX, true, true, true, false, 0, 1, "COOP2.MAP", FRESH_LAN},
        {"LAN, lobby fails", GAME_IPX, true, true, false, true, 0, 1, nullptr, NO_TRANSPORT},
        {"LAN, lobby fails, lost", GAME_IPX, true, true, false, false, 0, 1, nullptr, NO_TRANSPORT},
        {"internet, plays on", GAME_INTERNET, true, true, true, true, 0, 1, "COOP2.MAP", SAME_TRANSPORT},
        {"internet, lobby fails", GAME_INTERNET, true, true, false, false, 0, 1, nullptr, NO_TRANSPORT},
        {"skirmish, plays on", GAME_SKIRMISH, true, true, true, true, 1, 0, "NEXT.MAP", SAME_TRANSPORT},
        {"skirmish, plays on, lost", GAME_SKIRMISH, true, true, true, false, 1, 0, "COOP2.MAP",
         SAME_TRANSPORT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Life.Reset();
        // The reset above clears the fakes as well, so they are turned on again for each case.
        Life.FakeStart = Life.FakeBox = Life.FakeLobby = true;
        Life.LobbyAnswer = c.lobby;
        Scen->Set_Scenario_Name("MISSION1.MAP");
        Scen->ScenarioNumber = 4;
        Session.Type = c.type;
        RunMode mode(c.same_network, c.more);
        Session.GameMode = &mode;
        delete PacketTransport;
        // Remembered so that the case can tell afterwards whether the same object is still
        // installed.
        WinsockInterfaceClass* const before = new UDPInterfaceClass();
        PacketTransport = before;
        // All timings start at 1, a value that a network start replaces, so any 1 left later means
        // the ending did not touch it.
        Ipx.Set_Timing(1, 1, 1, false);
        Ipx.Set_External_Timing(1, 1, 1);
        int const played = Session.GamesPlayed;
        End_Game(c.won);
        // The mode is local to this pass of the loop, so the session must let go of it before it
        // is destroyed.
        Session.GameMode = nullptr;

        EXPECT_EQ(mode.Asked, 1);
        EXPECT_EQ(Session.GamesPlayed, played + 1);
        EXPECT_EQ(Life.MultiplayerScoreScreens, c.tables);
        EXPECT_TRUE(Life.Boxes.empty()) << "a mode's loss asks no replay question";
        EXPECT_EQ(Life.Lobbies, c.lobbies);
        EXPECT_EQ(mode.Prepared, c.more ? 1 : 0);
        // The mode hears the result only when its run ends; a run that goes on is prepared
        // instead, and the list stays empty.
        EXPECT_EQ(mode.Told, c.more ? std::vector<bool>{} : std::vector<bool>{c.won});
        if (c.start != nullptr) {
            ASSERT_EQ(Life.Starts.size(), 1u);
            EXPECT_EQ(Life.Starts[0].Name, c.start);
            EXPECT_EQ(Life.Starts[0].ActionMovie, c.won);
            EXPECT_TRUE(GameActive);
            EXPECT_EQ(Scen->ScenarioNumber, c.won ? 5 : 4);
        } else {
            EXPECT_TRUE(Life.Starts.empty());
            EXPECT_FALSE(GameActive);
        }
        switch (c.transport) {
        case NO_TRANSPORT:
            EXPECT_EQ(PacketTransport, nullptr);
            break;
        case FRESH_LAN:
            // Checked by type, because a new object may be given the address of the deleted one
            // and a pointer comparison would then mislead.
            EXPECT_NE(dynamic_cast<IPXInterfaceClass*>(PacketTransport), nullptr);
            break;
        case SAME_TRANSPORT:
            EXPECT_EQ(PacketTransport, before);
            break;
        }
        // The next mission on the same network gets its connections and the game's timing: the
        // response time (0 here) plus 2, at least 15 and 60 on a local network, 60 on the internet.
        bool const network_start = c.start != nullptr && c.lobbies == 1;
        EXPECT_EQ(Life.Connections, network_start ? 1 : 0);
        unsigned long const lan = c.type == GAME_IPX;
        // With a response time of 0 the sum is 0 + 2 = 2, so the minimum decides: 15 on a local
        // network and 60 on the internet.
        unsigned long const retry = !network_start ? 1 : lan ? 15 : 60;
        EXPECT_EQ(Ipx.RetryDelta, retry);
        // Minus one converted to unsigned long is the largest value of that type.
        EXPECT_EQ(Ipx.MaxRetries, network_start ? static_cast<unsigned long>(-1) : 1ul);
        EXPECT_EQ(Ipx.Timeout, network_start ? 600ul : 1ul);
        // The global channel's: 60 on a local network, the game's own (60 here) on the internet.
        EXPECT_EQ(Ipx.ExternalRetryDelta, network_start ? 60ul : 1ul);
        Session.GamesPlayed = played;
    }
}

} // namespace scenlife
