// Recording and playback of a game's events: which frames carry a block, what a block holds, the
// played-back frame CRC against the python model, the stop on input and the dump-and-exit frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "objects/target.h"
#include "session/queue.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"

namespace {

std::string const Source = TV2_SOURCE_DIR "/tests/engine/session/";

std::string Bytes_Of(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class Recording : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Seen.Reset();
        // Named before the first look into the folder, which the port then remembers.
        Tree.data_file("RECORD.BIN", "");
        Load_Labels(Tree);
        PlayerPtr = new HouseClass(nullptr);
        PlayerPtr->IsHuman = true;
    }
    void TearDown() override {
        ExtraSyncInfo = false;
        Unload_Labels();
        delete Keyboard;
        Keyboard = nullptr;
        delete MouseCursor;
        MouseCursor = nullptr;
        FrameWorld::TearDown();
    }

    // The recording the game would write: a count and that many records per block.
    struct Block {
        std::vector<EventClass> events;
    };
    static std::string Blocks(std::vector<Block> const& blocks) {
        std::vector<uint8_t> out;
        for (Block const& block : blocks) {
            tv2test::put32(out, uint32_t(block.events.size()));
            for (EventClass const& event : block.events) {
                uint8_t const* bytes = reinterpret_cast<uint8_t const*>(&event);
                out.insert(out.end(), bytes, bytes + sizeof event);
            }
        }
        return Bytes_Of(out);
    }
    EventClass Speed(int frame, int word) const {
        EventClass event(PlayerPtr->ID, EVENT_GAMESPEED, word);
        event.Frame = frame;
        return event;
    }
    void Play(std::string const& bytes) {
        Session.RecordFile.Close();
        Tree.data_file("RECORD.BIN", bytes);
        ASSERT_TRUE(Session.RecordFile.Open(READ));
        Session.RecordingFlag = Session.RecordingFlag == 0 ? 2 : Session.RecordingFlag;
    }
    // Runs the exchange frame by frame from the current one until the game ends or `last` is done.
    std::vector<int> Run_To(int last) {
        std::vector<int> done;
        for (; GameActive && Frame <= last; Frame++) {
            Queue_AI();
            if (GameActive) done.push_back(Frame);
        }
        return done;
    }

    tv2test::GameTree Tree;
};

TEST_F(Recording, ASkirmishRecordingHasNoBlockForFrameZeroAndASinglePlayerOneStartsWithIt) {
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH}) {
        Session.Type = type;
        Session.RecordingFlag = 1;
        ASSERT_TRUE(Session.RecordFile.Open(WRITE));
        Frame = 0;
        DoList.Clear();
        for (; Frame < 3; Frame++) {
            if (Frame == 1) {
                EventClass event(PlayerPtr->ID, EVENT_GAMESPEED, 7);
                Add_Outgoing_Event(event);
                // Past and executed events are not the frame's.
                DoList.Add(Speed(0, 8));
            }
            Queue_AI();
        }
        Session.RecordFile.Close();
        EventClass recorded(PlayerPtr->ID, EVENT_GAMESPEED, 7);
        recorded.Frame = 1;
        std::string const expected =
            type == GAME_NORMAL ? Blocks({{}, {{recorded}}, {}}) : Blocks({{{recorded}}, {}});
        EXPECT_EQ(tv2test::read_file(Tree.write_dir() + "/RECORD.BIN"), expected) << type;
    }
}

TEST_F(Recording, TheFramesWithABlockFollowTheGameTypeAndTheSendRate) {
    struct Case {
        GameType type;
        int protocol;
        int rate;
        std::vector<int> frames; // of 0 to 11
    };
    std::vector<int> const all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::vector<int> const from_one{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (Case const& c :
         {Case{GAME_NORMAL, 2, 5, all}, Case{GAME_SKIRMISH, 2, 5, from_one}, Case{GAME_IPX, 2, 5, {5, 10}},
          Case{GAME_INTERNET, 2, 3, {3, 6, 9}}, Case{GAME_MODEM, 1, 5, from_one},
          Case{GAME_NULL_MODEM, 0, 5, from_one}, Case{GAME_IPX, 2, 0, from_one}}) {
        Session.Type = c.type;
        Session.CommProtocol = c.protocol;
        Session.FrameSendRate = c.rate;
        std::vector<int> frames;
        for (Frame = 0; Frame < 12; Frame++)
            if (Recorded_Frame_Has_Block()) frames.push_back(Frame);
        EXPECT_EQ(frames, c.frames) << c.type << " " << c.protocol << "/" << c.rate;
    }
}

TEST_F(Recording, ANetworkPlaybackReadsOnSendFramesAndEndsAtTheShortRead) {
    Session.Type = GAME_IPX;
    Session.FrameSendRate = 5;
    Play(Blocks({{{Speed(5, 1), Speed(5, 2)}}, {}}) + std::string(3, '\0'));
    Scen->RandomNumber = Random2Class(0);
    EXPECT_EQ(Run_To(20), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Seen.Executed, (std::vector<std::pair<int, int>>{{EVENT_GAMESPEED, 1}, {EVENT_GAMESPEED, 2}}));
    // Every frame's CRC went into the ring, the last one's too.
    for (int frame = 0; frame <= 15; frame++) EXPECT_NE(CRC[frame], 0u) << frame;
    EXPECT_EQ(CRC[15], GameCRC);
    EXPECT_EQ(DoList.Count, 0);
}

TEST_F(Recording, APlaybackThatDriftsFromTheRecordedCrcsEndsOutOfSync) {
    HouseClass* other = new HouseClass(nullptr);
    other->IsHuman = true;
    EventClass info(other->ID, EVENT_FRAMEINFO);
    info.Frame = 1;
    info.EventData.FrameInfo.CRC = 0x5EED;
    Play(Blocks({{}, {{info}}, {}}));
    EXPECT_EQ(Run_To(5), (std::vector<int>{0}));
    EXPECT_EQ(Seen.CrcReports, 1);
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_OUT_OF_SYNC"});
}

// A frame claiming more events than the queue holds, a recording cut inside an event or its
// count, and a frame whose checksum differs: each stops the playback on that frame with a line.
TEST_F(Recording, ABrokenRecordingStopsThePlaybackWithALine) {
    HouseClass* other = new HouseClass(nullptr);
    other->IsHuman = true;
    EventClass info(other->ID, EVENT_FRAMEINFO);
    info.Frame = 1;
    info.EventData.FrameInfo.CRC = 0x5EED;
    std::vector<uint8_t> claim;
    tv2test::put32(claim, 0);
    tv2test::put32(claim, 0x7FFFFFFF);
    std::string const whole = Blocks({{}, {{Speed(1, 1)}}});
    struct Case {
        char const* name;
        std::string bytes;
        std::vector<int> frames;
        char const* line;
    } const cases[] = {
        {"a claim",
         Bytes_Of(claim),
         {0},
         "session: frame 1 of the recording claims 2147483647 events, more than the 16384 the queue holds; "
         "the playback stops"},
        {"cut in an event",
         whole.substr(0, whole.size() - 5),
         {0},
         "session: frame 1 of the recording is cut inside an event; the playback stops"},
        {"cut in a count",
         Blocks({{}}) + std::string(2, '\0'),
         {0},
         "session: frame 1 of the recording is cut inside its count of events; the playback stops"},
        {"a checksum",
         Blocks({{}, {{info}}, {}}),
         {0},
         "session: frame 1 of the recording does not match its recorded checksum; the playback stops"},
    };
    for (Case const& c : cases) {
        Frame = 0;
        GameActive = true;
        DoList.Clear();
        Play(c.bytes);
        testing::internal::CaptureStderr();
        std::vector<int> const done = Run_To(5);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(done, c.frames) << c.name;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(log.find("the playback stops"), log.rfind("the playback stops")) << c.name << ": " << log;
    }
    // A recording that simply ends at a block's start stops without a word.
    Frame = 0;
    GameActive = true;
    DoList.Clear();
    Play(Blocks({{}, {}}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run_To(5), (std::vector<int>{0, 1}));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("the playback stops"), std::string::npos);
}

TEST_F(Recording, EscapeOrAnyKeyInTheStopMode) {
    struct Case {
        unsigned short key;
        int flag;
        std::vector<int> done;
    };
    for (Case const& c : {Case{27, 2, {0}}, Case{'A', 2, {0, 1, 2}}, Case{'A', 6, {0}}}) {
        Session.RecordingFlag = c.flag;
        Play(Blocks({{}, {}, {}}));
        delete Keyboard;
        Keyboard = new BKKeyboardClass;
        Frame = 0;
        GameActive = true;
        Queue_AI();
        Keyboard->Put_Element(c.key);
        std::vector<int> done{0};
        for (Frame = 1; GameActive && Frame <= 2; Frame++) {
            Queue_AI();
            if (GameActive) done.push_back(Frame);
        }
        EXPECT_EQ(done, c.done) << c.key << " flag " << c.flag;
        Session.RecordFile.Close();
    }
}

TEST_F(Recording, InTheStopModeAMouseMoveOnFrameZeroGoesOnAndOnFrameOneEnds) {
    MouseCursor = new BKMouseClass(nullptr, nullptr);
    struct Case {
        bool move_on_one;
        std::vector<int> done;
    };
    for (Case const& c : {Case{false, {0, 1, 2}}, Case{true, {0}}}) {
        Session.RecordingFlag = 6;
        Play(Blocks({{}, {}, {}, {}}));
        GameActive = true;
        // Frame 0 sees a position other than the last playback's.
        MouseCursor->MouseX += 40;
        MouseCursor->MouseY += 50;
        Frame = 0;
        Queue_AI();
        std::vector<int> done;
        if (GameActive) done.push_back(0);
        for (Frame = 1; GameActive && Frame <= 2; Frame++) {
            if (Frame == 1 && c.move_on_one) MouseCursor->MouseY++;
            Queue_AI();
            if (GameActive) done.push_back(Frame);
        }
        EXPECT_EQ(done, c.done) << c.move_on_one;
    }
}

// The program ends from inside the playback, so each case runs in a child of its own; the
// child's files are still open at the end, as the game's are.
TEST(PrintFrame, ThePrintFrameWritesTheDumpAndEndsWithCodeZero) {
    for (char const* extra : {"0", "1"}) {
        tv2test::ChildResult const run =
            tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                "--gtest_filter=Recording.DISABLED_PrintFrame"},
                               {{"TV2_TEST_EXTRA_SYNC", extra}, {"ASAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(run.status, 0) << run.output;
        std::string const dump = extra[0] == '1' ? "sync file 44\n" : "crc report\n";
        EXPECT_NE(run.output.find("frame 299 played\n" + dump), std::string::npos) << run.output;
        // Nothing after the dump: the test's own end is never reached.
        EXPECT_EQ(run.output.find("PASSED"), std::string::npos) << run.output;
    }
}

TEST_F(Recording, DISABLED_PrintFrame) {
    Play(Blocks(std::vector<Block>(400)));
    Session.SyncBugPrintCRC = 300;
    ExtraSyncInfo = std::string(std::getenv("TV2_TEST_EXTRA_SYNC")) == "1";
    Frame = 299;
    Queue_AI();
    ASSERT_TRUE(GameActive);
    std::fprintf(stderr, "frame 299 played\n");
    Frame = 300;
    Queue_AI();
}

TEST_F(Recording, ARecordedGameParsesAsHeaderThenFrameRecordAndBlockPerFrame) {
    Session.RecordingFlag = 1;
    ASSERT_TRUE(Session.RecordFile.Open(WRITE));
    std::string const header = "header of twenty.....";
    Session.RecordFile.Write(header.data(), int(header.size()));
    Tactical* const saved_view = TacticalMap;
    Tactical view;
    // No map is sized here: the view keeps its position unclamped, as in the map editor.
    bool const saved_debug = Debug_Map;
    Debug_Map = true;
    KeyedObject chosen;
    chosen.ID = 4321;
    TargetIndex.Add_Index(chosen.ID, &chosen);

    Main_Loop(); // frame 0: nothing chosen
    view.Set_Tactical_Position(Point2D{30, 60});
    chosen.Select();
    TeamEvent = 2;
    TeamNumber = 3;
    Main_Loop();
    EventClass event(PlayerPtr->ID, EVENT_GAMESPEED, 4);
    Add_Outgoing_Event(event);
    Main_Loop();
    Session.RecordFile.Close();
    Debug_Map = saved_debug;
    TacticalMap = saved_view;
    chosen.Unselect();
    TargetIndex.Remove_Index(chosen.ID);
    ASSERT_EQ(Frame, 3);

    tv2test::ChildResult const parsed =
        tv2test::run_child({"/usr/bin/python3", Source + "record_layout.py", Tree.write_dir() + "/RECORD.BIN",
                            std::to_string(header.size())});
    EXPECT_EQ(parsed.status, 0) << parsed.output;
    char word[9];
    std::snprintf(word, sizeof word, "%08x", (unsigned(RTTI_ABSTRACT) << 24) | 4321u);
    std::string const w = word;
    EXPECT_EQ(parsed.output, "frame 0 view 0 0 selected 0 checksum 00000000 targets team 0 0 events 0\n"
                             "frame 1 view 30 60 selected 1 checksum " +
                                 w + " targets " + w +
                                 " team 2 3 events 0\n"
                                 "frame 2 view 30 60 selected 1 checksum " +
                                 w + " targets " + w +
                                 " team 0 0 events 1\n"
                                 "  event 13 house 0 frame 2\n");
}

// The demo recording played on an empty map of one computer house whose map is revealed: the child
// logs each frame's CRC on standard error and the parent compares the lines with the model's,
// which draws the house's team roll on each of its turns from frame 1, its strategic step's delay
// on its first turn and its three unit choices' fill rolls every 8 frames from frame 0.
TEST(PlaybackCrc, TheDemoRecordingsFrameCrcsMatchTheModel) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=PlaybackCrcChild.DISABLED_Play"},
                           {{"TV2_NATIVE_CRC_LOG", "1"}, {"TV2_NATIVE_DEBUG_LOG", "1"}});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string lines;
    std::regex const line("^crc [0-9]+ [0-9a-f]{8}$");
    std::istringstream in(run.output);
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, line)) lines += text + "\n";

    std::string const known = TV2_EDITION_QM
                                  ? "crc 0 66b61bf5\ncrc 1 ee5e03bf\ncrc 2 118d8e46\ncrc 3 528c41b3\n"
                                  : "crc 0 66b61bf3\ncrc 1 ee5e03bd\ncrc 2 118d8e44\ncrc 3 528c41b1\n";
    EXPECT_EQ(lines, known);
    tv2test::ChildResult const model = tv2test::run_child(
        {"/usr/bin/python3", Source + "frame_crc_oracle.py", TV2_EDITION_WORD, "0x1234", "3", "1", "", "1"});
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(lines, model.output);

    std::filesystem::path const dir = std::filesystem::path(TV2_TEST_ARTIFACTS_DIR) / "session";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("playback-crc-" TV2_EDITION_WORD ".txt"), std::ios::binary) << lines;
}

class PlaybackCrcChild : public FrameWorld {};

TEST_F(PlaybackCrcChild, DISABLED_Play) {
    tv2test::GameTree tree;
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    tv2demo::DemoOptions options;
    options.seed = 0x1234;
    options.frames = 3;
    ASSERT_TRUE(tv2demo::Build_Demo_Data(edition, options, tv2demo::Demo_Contributors(), files, error))
        << error;
    std::vector<uint8_t> const& record = files.at("RECORD.BIN");
    // Each frame of the demo recording: an empty frame record (24 bytes) and an empty block (4).
    int const header = int(record.size()) - options.frames * 28;
    tree.data_file("RECORD.BIN", Bytes_Of(record));
    ASSERT_TRUE(Session.RecordFile.Open(READ));
    ASSERT_EQ(Session.RecordFile.Seek(header, SEEK_START), header);

    Session.RecordingFlag = 2;
    Scen->RandomNumber = Random2Class(options.seed);
    HouseClass* house = new HouseClass(nullptr);
#if TV2_EDITION_QM
    house->IsMapRevealed = true;
#else
    (void)house;
#endif
    for (int pass = 0; GameActive && pass < 10; pass++) Main_Loop();
    EXPECT_FALSE(GameActive);
    // The short read of frame 3's block ends the game after its pass.
    EXPECT_EQ(Frame, 4);
}

} // namespace
