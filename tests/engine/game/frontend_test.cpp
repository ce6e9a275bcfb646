// The front end: the menus' way through the selections, the exit and its wait, the start of a
// loaded or played-back game, the recording header, the hidden words, the difficulty tables,
// the network timing and the port base.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/hxfile.h"
#include "files/ramfile.h"
#include "foundation/vqopt.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/winstub.h"
#include "game/campaign.h"
#include "game/init.h"
#include "game/menus.h"
#include "game/scenflags.h"
#include "game/selgame.h"
#include "game/startup.h"
#include "lobby/lobby.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "online/online.h"
#include "net/transport.h"
#include "session/session.h"
#include "graphics/videomode.h"
#include "winport/core/hold.h"
#include "winport/user32/window.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/game/front_calls.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"

namespace {

using Steps = std::vector<std::string>;

// Runs the selection loop on a fresh frame world with the wrapped menus answering. A test queues
// answers in Front, calls Select_Game and compares Front.Steps with the way it expects. Tests that
// want the real menu or dialog routines switch Front.Active off themselves.
class FrontEnd : public FrameWorld {
protected:
    void SetUp() override {
        // Comes first because it makes the scenario object and resets the session; the lines below
        // then adjust that state for the front end.
        FrameWorld::SetUp();
        Front.Reset();
        Front.Active = true;
        Options = OptionsClass();
        // Clears every option bit, the first-run bit among them, so a test that watches that bit
        // sets it itself.
        Special.Set_Word(0);
        Session.Restoring = false;
        Session.PortBase = 1250;
        Session.ForcePortBase = 0;
        Session.PortRotation = false;
        AttractOffered = false;
    }
    void TearDown() override {
        // Also clears Active, so the rest of the teardown and later tests reach the real routines
        // again.
        Front.Reset();
        delete PacketTransport;
        // Cleared after the delete so that the next teardown does not free the same object again.
        PacketTransport = nullptr;
        Session.Type = GAME_NORMAL;
        Session.RecordingFlag = 0;
        Session.Restoring = false;
        FrameWorld::TearDown();
    }
};

// Each row: the game type the last game left, the menus' and dialogs' answers, and the way the
// front end takes until it leaves (no template, so the menu answers 7 once the list is used up).
struct Road {
    char const* name;
    GameType type;
    std::deque<int> menus;
    std::deque<int> dialogs;
    std::deque<int> boxes;
    Steps steps;
};

// Each row is one complete run of the loop. Nearly all end when the queued menu answers are used
// up and the menu gives 7; the exit question ends its row itself when box answer 0 leaves.
TEST_F(FrontEnd, EachSelectionLeadsToItsMenuAndBack) {
    // A dialog step names the dialog and then its answer. In these rows 256 is the single-player
    // menu, 257 the extras and 297 the movie list, so "dialog 256 11" is the single-player menu
    // answering 11, which opens the skirmish dialog.
    std::vector<Road> const roads = {
        {"after an internet game the online entry comes first",
         GAME_INTERNET,
         {},
         {},
         {},
         {"settings file", "online after a game", "menu 7"}},
        {"after a skirmish its dialog reopens; cancelled, the single-player menu",
         GAME_SKIRMISH,
         {},
         {18},
         {},
         {"skirmish", "dialog 256 18", "menu 7"}},
        {"the skirmish entry of the single-player menu",
         GAME_NORMAL,
         {1},
         {11, 18},
         {},
         {"menu 1", "dialog 256 11", "skirmish", "dialog 256 18", "menu 7"}},
        {"a selection without a step is the main menu",
         GAME_NORMAL,
         {1},
         {0},
         {},
         {"menu 1", "dialog 256 0", "menu 7"}},
        {"the movie list's 0 and -1 go back to the extras",
         GAME_NORMAL,
         {4},
         {14, 0, 14, -1, 18},
         {},
         {"menu 4", "dialog 257 14", "dialog 297 0", "dialog 257 14", "dialog 297 -1", "dialog 257 18",
          "menu 7"}},
        {"a played movie returns to the list",
         GAME_NORMAL,
         {4},
         {14, 1, -1, 18},
         {},
         {"menu 4", "dialog 257 14", "dialog 297 1", "dialog 297 -1", "dialog 257 18", "menu 7"}},
        {"the trailer and the credits return to the extras",
         GAME_NORMAL,
         {4},
         {13, 15, 18},
         {},
         {"menu 4", "dialog 257 13", "dialog 257 15", "dialog 257 18", "menu 7"}},
        {"only the first button of the exit question leaves, after saving the settings",
         GAME_NORMAL,
         {6, 6},
         {},
         {1, 0},
         {"menu 6", "box 1", "menu 6", "box 0", "settings saved"}},
        {"a failed load goes back to the single-player menu",
         GAME_NORMAL,
         {1},
         {9, 18},
         {},
         {"menu 1", "dialog 256 9", "load", "dialog 256 18", "menu 7"}},
        {"10 is the single-player menu again",
         GAME_NORMAL,
         {1},
         {10, 18},
         {},
         {"menu 1", "dialog 256 10", "dialog 256 18", "menu 7"}},
    };
    for (Road const& road : roads) {
        Front.Reset();
        Front.Active = true;
        Front.Menus = road.menus;
        Front.Dialogs = road.dialogs;
        Front.Boxes = road.boxes;
        Session.Type = road.type;
        EXPECT_FALSE(Select_Game(true)) << road.name;
        EXPECT_EQ(Front.Steps, road.steps) << road.name;
        // Whatever type the last game left, the loop must hand back the normal one when it leaves
        // without a game.
        EXPECT_EQ(Session.Type, GAME_NORMAL) << road.name;
    }
}

TEST_F(FrontEnd, TheOnlineEntryDecidesTheWayOn) {
    struct Case {
        int answer;
        bool leaves;
        Steps steps;
    };
    // Answers 0 and -2 fall back to the main menu, and 2 goes on to the skirmish dialog. That one
    // is cancelled, the single-player menu has no answer queued and gives 0, and the main menu
    // follows. With -1 the front end leaves at once, so no menu step appears.
    Case const cases[] = {
        {0, false, {"settings file", "online after a game", "menu 7"}},
        {-2, false, {"settings file", "online after a game", "menu 7"}},
        {2, false, {"settings file", "online after a game", "skirmish", "dialog 256 0", "menu 7"}},
        {-1, true, {"settings file", "online after a game"}},
    };
    for (Case const& c : cases) {
        Front.Reset();
        Front.Active = true;
        Front.Online = c.answer;
        Session.Type = GAME_INTERNET;
        NxlGameResult = 0;
        EXPECT_FALSE(Select_Game(true)) << c.answer;
        EXPECT_EQ(Front.Steps, c.steps) << c.answer;
        EXPECT_EQ(PacketTransport, nullptr) << c.answer;
        if (c.answer == 1) {
            EXPECT_EQ(NxlGameResult, -1);
        }
    }
    // A game to start: the network code starts here (its sockets on the loopback), so the prepared
    // game is started with the players the session holds.
    Front.Reset();
    Front.Active = true;
    Front.Online = 1;
    Session.Type = GAME_INTERNET;
    // Cleared first, so the 2 checked below must have been written during this call.
    NxlGameResult = 0;
    EXPECT_TRUE(Select_Game(true));
    // The two spaces enclose an empty scenario name; -1 is the campaign number of a game without a
    // campaign.
    EXPECT_EQ(Front.Steps, (Steps{"settings file", "online after a game", "start  -1", "sidebar 1"}));
    EXPECT_EQ(NxlGameResult, 2);
    EXPECT_NE(PacketTransport, nullptr);
    Shutdown_Network();
    // The shutdown has to leave the pointer null, since the fixture's teardown deletes whatever it
    // still holds.
    EXPECT_EQ(PacketTransport, nullptr);
    Session.Type = GAME_NORMAL;
}

// After a serial game the menus go straight back to a lobby on the same link: the side that made
// the link (the cable test's first program, the dialling modem) hosts, the other joins.
TEST_F(FrontEnd, AfterASerialGameEachSideReopensItsOwnLobby) {
    struct Case {
        char const* name;
        GameType type;
        int role;
        // Whether the link is still up.
        bool link;
        Steps steps;
    };
    // Hosting takes the role that belongs to the game type: 0 on a cable, 2 on a modem call. Role
    // 0 on a modem call therefore joins, although the same number hosts on a cable.
    Case const cases[] = {
        {"the cable's first program", GAME_NULL_MODEM, 0, true, {"serial host lobby", "menu 7"}},
        {"the cable's second program", GAME_NULL_MODEM, 1, true, {"serial guest lobby", "menu 7"}},
        {"the dialling modem", GAME_MODEM, 2, true, {"serial host lobby", "menu 7"}},
        {"the answering modem", GAME_MODEM, 3, true, {"serial guest lobby", "menu 7"}},
        {"a cable's role on a modem call", GAME_MODEM, 0, true, {"serial guest lobby", "menu 7"}},
        {"a link that is gone", GAME_NULL_MODEM, 0, false, {"menu 7"}},
    };
    for (Case const& c : cases) {
        // The link: the manager on one end of a pseudo-terminal pair, nobody at the other.
        int const master = c.link ? posix_openpt(O_RDWR | O_NOCTTY) : -1;
        if (master >= 0) {
            ASSERT_EQ(grantpt(master), 0);
            ASSERT_EQ(unlockpt(master), 0);
            int const slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
            ASSERT_GE(slave, 0);
            auto* line = new SerialLineClass;
            line->Adopt(slave, 19200);
            // The manager works on the line from here on; the test only keeps the other end of the
            // pair, which must stay open while the lobby is chosen.
            ASSERT_NE(NullModem.Init_On_Line(line), 0);
        }
        Front.Reset();
        Front.Active = true;
        Session.Type = c.type;
        Session.SerialPlayerID = c.role;
        EXPECT_FALSE(Select_Game(true)) << c.name;
        EXPECT_EQ(Front.Steps, c.steps) << c.name;
        EXPECT_EQ(Session.Type, GAME_NORMAL) << c.name;
        // The manager is shared by the cases, so its link is taken down after each one. Otherwise
        // the last case, which has no link, would still find the one before.
        NullModem.Shutdown();
        if (master >= 0) ::close(master);
    }
    // The fixture does not reset the role, so the test puts it back itself.
    Session.SerialPlayerID = 0;
}

TEST_F(FrontEnd, LeavingWaitsForSpeechAtMost3000Ticks) {
    // Only music and speech together cause a wait. With either one missing, the expected wait is 0
    // ticks.
    struct Case {
        bool music;
        bool speech;
        int least;
        int most;
    };
    // Every call-back of the wait moves the clock on by 100 ticks.
    Case const cases[] = {{true, true, 3000, 3100}, {false, true, 0, 0}, {true, false, 0, 0}};
    for (Case const& c : cases) {
        Front.Reset();
        Front.Active = true;
        Front.MusicPlays = c.music;
        Front.Speaking = c.speech;
        Front.TicksPerCallBack = 100;
        Front.Menus = {7};
        int const before = TickCount;
        EXPECT_FALSE(Select_Game(true));
        // One call-back as the exit begins, then the wait's.
        int const waited = int(TickCount) - before - 100;
        EXPECT_GE(waited, c.least) << c.music << c.speech;
        // The 50 ticks on top leave room for the clock moving by itself during the run.
        EXPECT_LE(waited, c.most + 50) << c.music << c.speech;
    }
}

TEST_F(FrontEnd, ALoadedOrRestoredGameSkipsTheScenarioStart) {
    Special.IsFirstRun = 1;
    Front.Menus = {1};
    Front.Dialogs = {9};
    Front.Loaded = true;
    EXPECT_TRUE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"menu 1", "dialog 256 9", "load", "sidebar 1"}));
    // The first-run bit goes only when a scenario is started, so a loaded game leaves it set.
    EXPECT_EQ(Special.IsFirstRun, 1u);

    Front.Reset();
    Front.Active = true;
    // With Restoring set, the accepted skirmish goes straight to the sidebar step with no start
    // step between. The reset above has also cleared Loaded, so no load can be the reason.
    Session.Restoring = true;
    Session.Type = GAME_SKIRMISH;
    Front.Skirmish = true;
    EXPECT_TRUE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"skirmish", "sidebar 1"}));
    EXPECT_EQ(Special.IsFirstRun, 1u);
}

// A save to resume skips the main menu for the load; refused, the single-player menu follows and
// the main menu opens again, the save no longer pending.
TEST_F(FrontEnd, APendingResumeTakesTheLoadInsteadOfTheMainMenu) {
    tv2port::request_resume("SAVE0001.SAV");
    Front.Loaded = true;
    EXPECT_TRUE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"load SAVE0001.SAV", "sidebar 1"}));
    // The request is used up by the first load, whether or not that load succeeds; the refused
    // case below depends on this to reach the menu.
    EXPECT_FALSE(tv2port::resume_pending());

    // The reset puts Loaded back to false, which is what makes the second resume a refused one.
    Front.Reset();
    Front.Active = true;
    tv2port::request_resume("SAVE0001.SAV");
    Front.Dialogs = {18};
    EXPECT_FALSE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"load SAVE0001.SAV", "dialog 256 18", "menu 7"}));

    // Without one the menu opens first, as before.
    Front.Reset();
    Front.Active = true;
    Front.Menus = {1};
    Front.Dialogs = {9};
    Front.Loaded = true;
    EXPECT_TRUE(Select_Game(true));
    // The load step carries no name here, which shows that neither earlier request was still
    // pending.
    EXPECT_EQ(Front.Steps, (Steps{"menu 1", "dialog 256 9", "load", "sidebar 1"}));
}

TEST_F(FrontEnd, AStartedScenarioClearsTheFirstRunBit) {
    Special.IsFirstRun = 1;
    Session.Type = GAME_SKIRMISH;
    Front.Skirmish = true;
    // The name reaches the scenario start, so it shows up in the start step below; Restoring is
    // off, unlike in the restored game above.
    std::strcpy(Scen->FileName, "SKIRM.MAP");
    EXPECT_TRUE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"skirmish", "start SKIRM.MAP -1", "sidebar 1"}));
    EXPECT_EQ(Special.IsFirstRun, 0u);
}

// The demo's recording, with the header's bytes a test changes.
std::vector<uint8_t> Demo_Recording() {
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::DemoOptions options;
    // Two frames are enough, because the tests use the header and do not play the frames.
    options.frames = 2;
    bool const built =
        tv2demo::Build_Demo_Data(TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                 options, tv2demo::Demo_Contributors(), files, error);
    // The function returns a value, and the ASSERT macros work only in functions returning void,
    // so a failure is noted here and the run goes on.
    EXPECT_TRUE(built) << error;
    return files["RECORD.BIN"];
}

// Takes an unsigned value, so a -1 passed by a case is stored as 0xFFFFFFFF.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    tv2test::put32(bytes, at, value);
}

TEST_F(FrontEnd, TheAttractSwitchPlaysTheRecordingOnceOnTheFirstPass) {
    tv2test::GameTree tree;
    std::vector<uint8_t> const record = Demo_Recording();
    tree.data_file("RECORD.BIN", std::string(record.begin(), record.end()));
    // Bit 4 asks for the attract recording; the front end adds bit 2, playback, when it starts
    // one, so both are set below.
    Session.RecordingFlag = 4;
    // Zero beforehand, so the 0x1234 checked below can only come from the recording's header.
    Seed = 0;
    EXPECT_TRUE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"start DEMO20.MAP -1", "sidebar 1"}));
    EXPECT_EQ(Session.RecordingFlag, 4u | 2u);
    EXPECT_EQ(Seed, 0x1234u);
    EXPECT_EQ(Options.GameSpeed, 0);
    // The file stays open just behind the header, so the playback can go on reading from there.
    EXPECT_EQ(Session.RecordFile.Seek(0, SEEK_CURRENT), int(Recording_Values_Size()));
    // Closed here because the session outlives the tree, which ends with this test.
    Session.RecordFile.Close();

    // The game over, the game type and the playback bit go back (Main_Game's part); the next pass
    // opens the menu.
    Session.RecordingFlag &= ~2u;
    Front.Steps.clear();
    EXPECT_FALSE(Select_Game(true));
    // Bit 4 is still set at this point, yet no second start appears: the recording is offered once
    // and not on each pass.
    EXPECT_EQ(Front.Steps, (Steps{"menu 7"}));
}

TEST_F(FrontEnd, AScenarioThatCannotStartEndsThePlayback) {
    tv2test::GameTree tree;
    std::vector<uint8_t> const record = Demo_Recording();
    tree.data_file("RECORD.BIN", std::string(record.begin(), record.end()));
    // Playback is asked for directly here, without the attract bit. After the refused start the
    // bit must be gone, or the next game would be taken for a playback.
    Session.RecordingFlag = 2;
    Front.ScenarioStarts = false;
    EXPECT_FALSE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"start DEMO20.MAP -1", "menu 7"}));
    EXPECT_EQ(Session.RecordingFlag & 2u, 0u);
}

TEST_F(FrontEnd, TheRecordingHeaderLiesAtItsOffsets) {
    BuildLevel = 7;
    Seed = 0xCAFE0001u;
    Scen->ScenarioNumber = 12;
    // Fills the whole field before the name is copied in, so the bytes behind the terminator are
    // known. The field takes 260 bytes from offset 12, so its last byte is at 271 and the next
    // value starts at 272.
    std::memset(Scen->FileName, 'x', sizeof Scen->FileName);
    std::strcpy(Scen->FileName, "HERE.MAP");
    Whom = 3;
    Special.Set_Word(0x8088u);
    Options.GameSpeed = 5;
    Options.ScreenWidth = 1024;
    Options.ScreenHeight = 768;

    // More room than the header needs, filled with a marker, so a write past its end would show.
    std::vector<uint8_t> bytes(1000, 0xEE);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(file.Open(WRITE));
    EXPECT_TRUE(Save_Recording_Values(file));
    file.Close();
    // The expansion's header is 12 bytes longer. Four of these lie before the screen width, which
    // is why its offset is 316 there and 312 otherwise.
    size_t const size = TV2_EDITION_QM ? 464 : 452;
    EXPECT_EQ(Recording_Values_Size(), size);
    // Puts four bytes together with the lowest first, whatever the offset's alignment. The seed
    // 0xCAFE0001 lies in the file as 01 00 FE CA.
    auto word = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(word(0), 7u);
    EXPECT_EQ(word(4), 0xCAFE0001u);
    EXPECT_EQ(word(8), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(bytes.data() + 12)), "HERE.MAP");
    // The whole field is kept, past the terminator too.
    EXPECT_EQ(bytes[12 + 259], 'x');
    EXPECT_EQ(word(272), 3u);
    EXPECT_EQ(word(276), 0x8088u);
    EXPECT_EQ(word(280), 5u);                           // GameSpeed
    EXPECT_EQ(word(TV2_EDITION_QM ? 316 : 312), 1024u); // ScreenWidth
    EXPECT_EQ(bytes[size], 0xEE);                       // nothing past the header

    // Read back into changed globals.
    BuildLevel = Seed = Whom = 0;
    // Back to the defaults, so the settings checked below must have come from the file.
    Options = OptionsClass();
    ASSERT_TRUE(file.Open(READ));
    EXPECT_TRUE(Load_Recording_Values(file));
    file.Close();
    EXPECT_EQ(BuildLevel, 7);
    EXPECT_EQ(Seed, 0xCAFE0001u);
    EXPECT_EQ(Whom, 3);
    EXPECT_EQ(Options.GameSpeed, 5);
    EXPECT_EQ(Options.ScreenWidth, 1024);
    EXPECT_STREQ(Scen->FileName, "HERE.MAP");
}

// Each case changes one thing in a good header and loads it. A refused header must leave the
// globals as they were, so the loader may store nothing before the whole header has passed.
TEST_F(FrontEnd, ARecordingHeaderIsTakenOnlyWhenWholeAndSound) {
    std::vector<uint8_t> const demo = Demo_Recording();
    size_t const header = Recording_Values_Size();
    size_t const screen = TV2_EDITION_QM ? 316 : 312;
    struct Case {
        char const* name;
        // A plain function pointer, so the lambdas cannot capture; the header size and the offset
        // of the screen width are passed in instead.
        void (*change)(std::vector<uint8_t>&, size_t, size_t);
        bool taken;
        // What a taken recording leaves; a refused one names none.
        char const* file_name = nullptr;
        unsigned special = 0;
        int difficulty = 0, speed = 0, width = 0, height = 0;
    };
    Case const cases[] = {
        {"the demo's", [](std::vector<uint8_t>&, size_t, size_t) {}, true, "DEMO20.MAP", 0x8088u, 2, 0,
         TV2_EDITION_QM ? 800 : 640, TV2_EDITION_QM ? 600 : 480},
        {"shorter than the header", [](std::vector<uint8_t>& b, size_t h, size_t) { b.resize(h - 1); },
         false},
        {"a name with a folder",
         [](std::vector<uint8_t>& b, size_t, size_t) { std::memcpy(&b[12], "..\\X.MAP", 9); }, false},
        {"a name that is a parent",
         [](std::vector<uint8_t>& b, size_t, size_t) { std::memcpy(&b[12], "..", 3); }, false},
        {"an empty name", [](std::vector<uint8_t>& b, size_t, size_t) { b[12] = 0; }, false},
        {"a name of 260 characters ends at 259",
         [](std::vector<uint8_t>& b, size_t, size_t) { std::memset(&b[12], 'A', 260); }, true, nullptr,
         0x8088u, 2, 0, TV2_EDITION_QM ? 800 : 640, TV2_EDITION_QM ? 600 : 480},
        {"option bits above 18 are dropped",
         [](std::vector<uint8_t>& b, size_t, size_t) { Put32(b, 276, 0xFFFFFFFFu); }, true, "DEMO20.MAP",
         0x7FFFFu, 2, 0, TV2_EDITION_QM ? 800 : 640, TV2_EDITION_QM ? 600 : 480},
        // Every recorded setting lies in its range, or the recording is not played.
        {"a game speed of 8", [](std::vector<uint8_t>& b, size_t, size_t) { Put32(b, 280, 8); }, false},
        {"a difficulty of 5", [](std::vector<uint8_t>& b, size_t, size_t) { Put32(b, 284, 5); }, false},
        {"a difficulty below 0", [](std::vector<uint8_t>& b, size_t, size_t) { Put32(b, 284, -1); }, false},
        {"a screen of 123 x 45",
         [](std::vector<uint8_t>& b, size_t, size_t s) {
             // The width lies at the given offset and the height four bytes behind it.
             Put32(b, s, 123);
             Put32(b, s + 4, 45);
         },
         false},
        {"a screen mode not chosen yet",
         [](std::vector<uint8_t>& b, size_t, size_t s) {
             // Both values at -1 mean that no mode was chosen, and this pair is accepted although
             // it is no real size.
             Put32(b, s, 0xFFFFFFFFu);
             Put32(b, s + 4, 0xFFFFFFFFu);
         },
         true, "DEMO20.MAP", 0x8088u, 2, 0, -1, -1},
        {"a flag of 2",
         [](std::vector<uint8_t>& b, size_t, size_t) { b[280 + offsetof(OptionsClass, ToolTips)] = 2; },
         false},
        {"the last flag at 255",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             b[280 + offsetof(OptionsClass, IsScoreShuffle)] = 0xFF;
         },
         false},
        {"a detail level of 3",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             Put32(b, 280 + offsetof(OptionsClass, DetailLevel), 3);
         },
         false},
        {"a volume that is no number",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // These bits are a quiet NaN. Every ordered comparison with it is false, so a test
             // only for "below 0 or above 1" would let it pass.
             Put32(b, 280 + offsetof(OptionsClass, VoiceVolume), 0x7FC00000u);
         },
         false},
        {"a volume above full",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // The next single-precision number above 1.0, whose bits are 0x3F800000, so the upper
             // limit is tested as closely as the type allows.
             Put32(b, 280 + offsetof(OptionsClass, SoundVolume), 0x3F800001u);
         },
         false},
        {"a scroll method of 3",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             Put32(b, 280 + offsetof(OptionsClass, ScrollMethod), 3);
         },
         false},
        {"a scroll rate of -1",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             Put32(b, 280 + offsetof(OptionsClass, ScrollRate), 0xFFFFFFFFu);
         },
         false},
        {"a movie level past its table",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // The first level past the end, which differs between the editions.
             Put32(b, 280 + offsetof(OptionsClass, AlliedMovieLevel), TV2_EDITION_QM ? 8 : 12);
         },
         false},
        {"a movie level below none",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // This is -2, one below the -1 that stands for no movie.
             Put32(b, 280 + offsetof(OptionsClass, SovietMovieLevel), 0xFFFFFFFEu);
         },
         false},
        {"a key number past 16 bits",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // 65536, the first number that needs a 17th bit.
             Put32(b, 280 + offsetof(OptionsClass, SelectKey2), 0x10000u);
         },
         false},
        {"a network name without its end",
         [](std::vector<uint8_t>& b, size_t, size_t) {
             // Fills the field to its last byte, so no terminator is left and reading it as a
             // string would run into the next field.
             std::memset(&b[280 + offsetof(OptionsClass, DestNet)], 'N', sizeof(OptionsClass::DestNet));
         },
         false},
    };
    for (Case const& c : cases) {
        // Only the header is kept, without the frames behind it, so the case that removes one byte
        // really is too short.
        std::vector<uint8_t> bytes(demo.begin(), demo.begin() + long(header));
        c.change(bytes, header, screen);
        // These values differ from the recording's. After a refusal they must still be there, and
        // after an accepted header they must be gone.
        Seed = 99;
        Special.Set_Word(0);
        Options = OptionsClass();
        Options.GameSpeed = 6;
        std::strcpy(Scen->FileName, "BEFORE.MAP");
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(file.Open(READ));
        EXPECT_EQ(Load_Recording_Values(file), c.taken) << c.name;
        file.Close();
        if (!c.taken) {
            EXPECT_EQ(Seed, 99u) << c.name;
            EXPECT_EQ(Options.GameSpeed, 6) << c.name;
            EXPECT_STREQ(Scen->FileName, "BEFORE.MAP") << c.name;
            continue;
        }
        EXPECT_EQ(Seed, 0x1234u) << c.name;
        if (c.file_name != nullptr)
            EXPECT_STREQ(Scen->FileName, c.file_name) << c.name;
        else
            EXPECT_EQ(std::string(Scen->FileName), std::string(259, 'A')) << c.name;
        // The mask keeps bits 0 to 18. A recording with all 32 bits set therefore has to give
        // 0x7FFFF.
        EXPECT_EQ(Special.Word() & 0x7FFFFu, c.special) << c.name;
        EXPECT_EQ(Options.Difficulty, c.difficulty) << c.name;
        EXPECT_EQ(Options.GameSpeed, c.speed) << c.name;
        EXPECT_EQ(Options.ScreenWidth, c.width) << c.name;
        EXPECT_EQ(Options.ScreenHeight, c.height) << c.name;
    }
}

TEST(FrontEndTables, DifficultiesFollowTheSettingsIndex) {
    struct Case {
        int index, difficulty, computer;
    };
    // The two levels run against each other: index 0 gives the player 0 and the computer 2, index
    // 4 gives 2 and 0. An index outside 0 to 4 gives the middle level 1 for both.
    Case const cases[] = {{0, 0, 2}, {1, 1, 2}, {2, 1, 1}, {3, 1, 0}, {4, 2, 0}, {5, 1, 1}, {-1, 1, 1}};
    for (Case const& c : cases) {
        int difficulty = 1, computer = 1;
        Difficulty_From_Index(c.index, difficulty, computer);
        EXPECT_EQ(difficulty, c.difficulty) << c.index;
        EXPECT_EQ(computer, c.computer) << c.index;
    }
}

TEST(FrontEndTables, RetryDeltasStayAtLeast15And60) {
    struct Case {
        unsigned long response, least, delta;
    };
    // The result is the response plus 2, but not less than the least value: 13 gives 15, 14 gives
    // 16 and 100 gives 102. The last two rows wrap round in unsigned arithmetic, to 1 and to 0,
    // and so end at the least value too.
    Case const cases[] = {{0, 15, 15},  {13, 15, 15},   {14, 15, 16},   {0, 60, 60},
                          {58, 60, 60}, {100, 60, 102}, {~0ul, 15, 15}, {~0ul - 1, 60, 60}};
    for (Case const& c : cases) EXPECT_EQ(Retry_Delta(c.response, c.least), c.delta) << c.response;
}

TEST(FrontEndTables, ThePortBaseRotates) {
#if TV2_EDITION_QM
    // The step is 7 here. 1942 goes to 1949, while 1943 would reach 1950 and starts again at 1250.
    EXPECT_EQ(Next_Port_Base(1942), 1949);
    EXPECT_EQ(Next_Port_Base(1943), 1250);
    EXPECT_EQ(Next_Port_Base(1250), 1257);
#else
    // The step is 5 here. 1744 goes to 1749, while 1745 would reach 1750 and starts again at 1250.
    EXPECT_EQ(Next_Port_Base(1744), 1749);
    EXPECT_EQ(Next_Port_Base(1745), 1250);
    EXPECT_EQ(Next_Port_Base(1250), 1255);
#endif
}

TEST(FrontEndTables, TheTitlePictureFollowsTheDisplayWidth) {
    EXPECT_STREQ(Title_Picture_Name(640), "Tv2ts_s");
    // The large picture serves 800 and the wider 1024 alike; of the widths tested only 640 takes
    // the small one.
    EXPECT_STREQ(Title_Picture_Name(800), "Tv2ts_l");
    EXPECT_STREQ(Title_Picture_Name(1024), "Tv2ts_l");
}

TEST_F(FrontEnd, TheNetworkSessionStoresTheNextPortBase) {
    struct Case {
        int base, forced;
        bool rotation;
        int expected;
        bool rotation_after;
    };
    Case const cases[] = {
#if TV2_EDITION_QM
        {1942, 0, true, 1949, false},
        {1943, 0, true, 1250, false},
#else
        {1744, 0, true, 1749, false},
        {1745, 0, true, 1250, false},
#endif
        {1300, 0, false, 1300, false},
        {1300, 2222, true, 2222, true},
    };
    for (Case const& c : cases) {
        Front.Steps.clear();
        Session.PortBase = c.base;
        Session.ForcePortBase = c.forced;
        Session.PortRotation = c.rotation;
        // Any value but -1 will do; it lets the check below show that the session start resets the
        // handle.
        Session.OnlineGame.Handle = 5;
        Start_Network_Session();
        // Rotation moves the base once and then switches itself off. A forced base comes before
        // it: 1300 with 2222 forced gives 2222, and the rotation flag stays set for a later
        // session.
        EXPECT_EQ(Session.PortBase, c.expected) << c.base;
        EXPECT_EQ(Session.PortRotation, c.rotation_after) << c.base;
        // The new base is also put into the settings, and the one step recorded is the saving of
        // the settings file.
        EXPECT_EQ(ConfigINI.Get_Int("MultiPlayer", "PortBase", 0), c.expected) << c.base;
        EXPECT_EQ(Front.Steps, (Steps{"settings file"})) << c.base;
        // The pointer may be of another transport type, so the cast checks that the session start
        // made a UDP one.
        EXPECT_NE(dynamic_cast<UDPInterfaceClass*>(PacketTransport), nullptr);
        EXPECT_EQ(Session.OnlineGame.Handle, -1);
        EXPECT_EQ(Session.OnlineGame.Rates[0], 20);
        EXPECT_EQ(Session.OnlineGame.Second[511], 0xFF);
        EXPECT_EQ(Ipx.RetryDelta, 30ul);
        EXPECT_EQ(Session.InLobby, 1);
    }
}

// The entry table and the key buffer are global. The fixture therefore saves each entry, puts in
// its own words and restores the table afterwards, so that the tests do not depend on the real
// words.
class HiddenWords : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(CheatKeyBuffer, 0, sizeof CheatKeyBuffer);
        for (CheatEntryType& entry : CheatEntries) {
            // Copied before the words below are replaced, since the teardown restores the entries
            // by index from this list.
            Saved.push_back(entry);
            *entry.Flag = false;
        }
        // Words of our own, so that both editions are tested alike.
        CheatEntries[0].Word = "PLIM";
        CheatEntries[1].Word = "QUORVA";
        CheatEntries[2].Word = "ZED";
        CheatEntries[3].Word = "MOOP";
    }
    void TearDown() override {
        for (int i = 0; i < CHEAT_ENTRIES; i++) {
            *CheatEntries[i].Flag = false;
            CheatEntries[i] = Saved[i];
        }
    }
    // The entry found by the last key of the text, -1 none.
    static int Type(std::string const& text) {
        int found = -1;
        // Converted to unsigned char first, so a character above 127 does not arrive as a negative
        // key. Only the last key's answer is kept: PLIM gives -1 three times and then 0.
        for (char c : text) found = Cheat_Key_Process(static_cast<unsigned char>(c));
        return found;
    }
    std::vector<CheatEntryType> Saved;
};

TEST_F(HiddenWords, AWordTypedWithoutInterruptionTogglesItsFlag) {
    struct Case {
        char const* typed;
        int found;
    };
    // Case does not matter, and a word counts when it is the last thing typed, so characters
    // before it do no harm. Any character inside it, a space included, breaks it.
    Case const cases[] = {
        {"PLIM", 0},   {"plim", 0},   {"XYPLIM", 0}, {"PL~IM", -1}, {"PL IM", -1},
        {"PL-IM", -1}, {"QUORVA", 1}, {"9ZED", 2},   {"MOOP", 3},   {"MOO", -1},
    };
    for (Case const& c : cases) {
        // Emptied for each case, or the rest of an unfinished word such as PL-IM would stand
        // before the next one.
        std::memset(CheatKeyBuffer, 0, sizeof CheatKeyBuffer);
        EXPECT_EQ(Type(c.typed), c.found) << c.typed;
        if (c.found >= 0) {
            EXPECT_TRUE(*CheatEntries[c.found].Flag) << c.typed;
            // A hit empties the buffer, so the next word is matched afresh.
            EXPECT_EQ(CheatKeyBuffer[0], '\0') << c.typed;
            *CheatEntries[c.found].Flag = false;
        }
    }
}

TEST_F(HiddenWords, TypedTwiceTheFlagGoesBack) {
    EXPECT_EQ(Type("ZED"), 2);
    EXPECT_TRUE(*CheatEntries[2].Flag);
    EXPECT_EQ(Type("ZED"), 2);
    EXPECT_FALSE(*CheatEntries[2].Flag);
}

TEST_F(HiddenWords, TheBufferStartsAgainAfter31Characters) {
    // 31 characters fill the buffer; the next empties it before it is kept.
    EXPECT_EQ(Type(std::string(31, 'A') + "PLIM"), 0);
    // A word cut by the restart is lost.
    EXPECT_EQ(Type(std::string(29, 'A') + "PLIM"), -1);
    EXPECT_STREQ(CheatKeyBuffer, "IM");
}

TEST_F(HiddenWords, KeyReleasesAreIgnoredAndNetworkGamesClearTheirFlags) {
    EXPECT_EQ(Cheat_Key_Process('P'), -1);
    EXPECT_EQ(Cheat_Key_Process(0x800 | ' '), -1);
    // The release of the space bar is neither stored nor does it empty the buffer, so the P stays
    // alone.
    EXPECT_STREQ(CheatKeyBuffer, "P");
    for (CheatEntryType& entry : CheatEntries) *entry.Flag = true;
    Clear_Network_Cheats();
    // All flags were set just before, so what is still set must be exactly the entries marked to
    // be kept in network games.
    for (CheatEntryType const& entry : CheatEntries) EXPECT_EQ(*entry.Flag, entry.KeptInNetwork) << entry.Tag;
}

} // namespace

// The menus over templates the tests make: the main window presses a control of the open dialog
// when it is told to, from inside the menu's loop.
constexpr UINT PRESS = WM_USER + 7;
// Filled by the window procedure below at each press with the state of three controls, in the
// order 1667, 1668, 1400.
std::vector<std::string> Enabled;

// A test posts PRESS before it opens a menu. The message waits in the queue until the menu's own
// loop fetches it, and by then the dialog is open. Without an open dialog the message goes to the
// default procedure and nothing is pressed.
LRESULT CALLBACK Presser_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != PRESS || tv2port::dialog_windows().empty())
        return DefWindowProcA(window, message, wparam, lparam);
    // The dialog opened last stands at the end of the list.
    HWND const dialog = tv2port::dialog_windows().back();
    for (int id : {1667, 1668, 1400})
        Enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) ? "on" : "off");
    // Posted and not sent, so the dialog handles the command from its loop after this procedure
    // has returned. The control need not exist, because the message carries only its number.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(unsigned(wparam), 0), 0);
    return 0;
}

// Builds a dialog template in memory with one button for each number, so the menus can run without
// the game's own resources.
std::vector<uint8_t> Buttons(std::initializer_list<int> ids) {
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_CAPTION;
    int y = 0;
    for (int id : ids) {
        tv2test::TemplateItem button;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // Each button lies 12 units below the one before, the first at 12.
        button.y = int16_t(y += 12);
        button.cx = 40;
        button.id = uint32_t(id);
        // In a dialog template 0x80 is the number of the predefined button class.
        button.class_field.ordinal = 0x80;
        button.title.text = "B";
        layout.items.push_back(button);
    }
    return tv2test::write_template(layout);
}

namespace {

// Adds a main window that can press buttons and a set of dialog templates to the front-end
// fixture. The real menu and dialog loops can then run to their end with nobody at the keyboard.
class Menus : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        WNDCLASSA type{};
        type.lpfnWndProc = Presser_Proc;
        type.lpszClassName = "MenuPresser";
        // From the second test on the class already exists and this call fails; the result is not
        // needed, because the window is then made from the class registered before.
        RegisterClassA(&type);
        MainWindow = CreateWindowExA(0, "MenuPresser", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                     nullptr, nullptr);
        Enabled.clear();
    }
    void TearDown() override {
        DestroyWindow(MainWindow);
        MainWindow = nullptr;
        // The flag ends the menu loops, so left set it would close the menus of later tests at
        // once.
        ReadyToQuit = 0;
        FrontEnd::TearDown();
    }
    tv2test::DialogResources Resources;
};

TEST_F(Menus, TheMainMenuTurnsItsButtonsIntoSelections) {
    Resources.dialogs[226] = Buttons({1667, 1668, 1400, 1670, 1372, 1006, 1818, 1821});
    // Lets Main_Menu reach the real routine, which is the one under test here.
    Front.Active = false;
    struct Case {
        int control, selection;
    };
    for (Case const& c : {Case{1667, 1}, Case{1400, 3}, Case{1670, 4}, Case{1372, 5}, Case{1006, 6}}) {
        Enabled.clear();
        // Must come before Main_Menu, which does not return until a button is pressed or the
        // application closes.
        PostMessageA(MainWindow, PRESS, WPARAM(c.control), 0);
        EXPECT_EQ(Main_Menu(), c.selection) << c.control;
        // The internet button stays disabled.
        EXPECT_EQ(Enabled, (std::vector<std::string>{"on", "off", "on"})) << c.control;
    }
    // The application closing ends the menu with 7.
    ReadyToQuit = 1;
    EXPECT_EQ(Main_Menu(), 7);
}

TEST_F(Menus, ACampaignDialogClosedByShutdownReturnsToTheSinglePlayerMenu) {
    Resources.dialogs[148] = Buttons({1770, 1771, 1772, 1109, 1038, 1295, 1648, 1670});
    CampaignClass* campaign = new CampaignClass("ALL1");
    Front.Menus = {1};
    Front.Dialogs = {8};
    Scen->CampaignID = CampaignType(0);
    // Closes the campaign dialog, which really runs here. The wrapped menus do not look at the
    // flag, so the way goes on: the single-player menu has no answer left and gives 0, then the
    // main menu gives 7.
    ReadyToQuit = 1;
    EXPECT_FALSE(Select_Game(true));
    EXPECT_EQ(Front.Steps, (Steps{"menu 1", "dialog 256 8", "dialog 256 0", "menu 7"}));
    // The campaign was set to 0 above, so leaving the dialog without a choice has to clear it.
    EXPECT_EQ(Scen->CampaignID, CAMPAIGN_NONE);
    delete campaign;
}

TEST_F(Menus, TheMovieListAnswersItsRowCountedFromOne) {
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_CAPTION;
    tv2test::TemplateItem list;
    list.style = WS_CHILD | WS_VISIBLE;
    list.cx = 80;
    list.cy = 60;
    list.id = 1860;
    // 0x83 is the number of the predefined list box class, so control 1860 is a real list for the
    // dialog procedure to find.
    list.class_field.ordinal = 0x83;
    layout.items = {list};
    Resources.dialogs[297] = tv2test::write_template(layout);
    Resources.dialogs[296] = Buttons({1670});
    Front.Active = false;
    // The list holds no movie until the settings fill it, so there is no row to choose; back is -1.
    PostMessageA(MainWindow, PRESS, WPARAM(1670), 0);
    // The empty list leaves no row to answer with, so the posted back command is what ends the
    // dialog.
    EXPECT_EQ(Dialog_Box(297, Movie_List_Dialog_Proc, true), -1);
    // No list at all: the answer is -1 at once.
    EXPECT_EQ(Dialog_Box(296, Movie_List_Dialog_Proc, true), -1);
}

} // namespace

// The movie player's options after the front end's set-up: flags 0 and 6 on, whatever was on before
// is off.
TEST(FrontEndMovies, AnimInitLeavesOnlyOptionsZeroAndSix) {
    // Options 3 and 17 are switched on and 6 off, the opposite of the expected result, so an
    // Anim_Init that only set its own flags would fail.
    Set_Option(3);
    Set_Option(17);
    Clear_Option(6);
    Anim_Init();
    for (int option = 0; option < 18; ++option)
        EXPECT_EQ(Get_Option(option), option == 0 || option == 6 ? 1 : 0) << option;
    // The options are global, so they are set up again for the tests that follow.
    Initialize_Options();
}

TEST(AwayMessage, TheFlagAndTheTextAreKeptAndANullTextClearsIt) {
    Set_Away_Message(true, u"Loading a game");
    EXPECT_TRUE(away_flag);
    EXPECT_TRUE(AwayMessageText == u"Loading a game");
    Set_Away_Message(false, nullptr);
    EXPECT_FALSE(away_flag);
    EXPECT_EQ(AwayMessageText.length(), 0u);
    // After a null text the string is empty but still counts as set, so code that asks only Is_Set
    // cannot tell a cleared message from a real one; the flag and the length can.
    EXPECT_TRUE(AwayMessageText.Is_Set());
}
