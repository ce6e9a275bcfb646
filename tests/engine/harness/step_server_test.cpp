// The step server on the demo map started in process: the number reader, the replay file's
// lines, the news buffer's bound, the watch's order, the reports and refusals read back from a
// real client of the socket, the replay frame with a late line and a scenario that is never held,
// and the engine's map pan.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "game/vanquel.h"
#include "harness/harness.h"
#include "harness/step_server.h"
#include "game/helpers.h"
#include "techno/select.h"
#include "launcher/host/script.h"
#include "launcher/host/step_socket.h"
#include "tests/engine/harness/order_world.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// These tests exercise the step server in widening layers. StepFiles needs no map and checks the
// replay list, the news buffer and the watch through the server's rb_step_ globals. StepWorld adds
// the demo map and a connected client: Ask runs one command directly and reads back what the
// client received, keeping the log and the result beside it. StepReplayFrame and StepLiveFrame set
// environment variables and then run the server's frame function over a span of loop frames. The
// server's state is global, so each fixture resets it before and after a test.
std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The match is for a whole line, so a message with anything before or after the expected text does
// not count as found.
bool Has_Line(std::string const& log, std::string const& line) {
    for (auto const& l : Lines(log))
        if (l == line) return true;
    return false;
}

// Reading stops at the first thing that is not a number or once `count` numbers are in: "5 x 6"
// gives 1, and a lone minus gives 0. Numbers beyond int are held at its limits. The smallest int
// is written as a subtraction because 2147483648 is not an int literal.
TEST(StepNumbers, ReadsSignedNumbersBetweenCommasAndSpaces) {
    struct Case {
        char const* text;
        int count;
        int read;
        std::vector<int> values;
    } const cases[] = {
        {"1 2", 2, 2, {1, 2}},
        {"-3,4", 2, 2, {-3, 4}},
        {"  7,, 8 ,9", 3, 3, {7, 8, 9}},
        {"5 x 6", 2, 1, {5, -100}},
        {"", 4, 0, {-100, -100, -100, -100}},
        {"1 2 3 4 5", 4, 4, {1, 2, 3, 4}},
        {"- 1", 2, 0, {-100, -100}},
        {"99999999999 -99999999999", 2, 2, {2147483647, -2147483647 - 1}},
    };
    for (auto const& c : cases) {
        // The fill value shows which slots were left alone, so a failed item must keep -100 rather
        // than become 0. Four slots match the largest count among the cases.
        int out[4] = {-100, -100, -100, -100};
        EXPECT_EQ(RB_Step_Numbers(c.text, out, c.count), c.read) << c.text;
        for (size_t i = 0; i < c.values.size(); i++)
            EXPECT_EQ(out[i], c.values[i]) << c.text << " item " << i;
    }
}

// The replay list and the news are globals that loading and reporting add to, so without the
// resets one test's entries would be counted in the next.
class StepFiles : public testing::Test {
protected:
    void SetUp() override { RB_Step_Reset(); }
    void TearDown() override { RB_Step_Reset(); }
    tv2test::TempDir dir;
};

// Of the eight lines five become entries. The comment and the line starting with "x" are passed
// over, and the tick beyond int is reported under its line number in the file, 7, which counts the
// comment line too. A tick alone, as in "15", is an entry with an empty command.
TEST_F(StepFiles, ReplayLinesKeepTheirTickAndCommandWithoutComments) {
    std::string const path = dir.write("replay.txt", "# a comment line\n"
                                                     "12 look 1 2\n"
                                                     "\t 13   order spawn DTANK 1 0   # trailing note\n"
                                                     "x 14 not an entry\n"
                                                     "14 input key a\r\n"
                                                     "15\n"
                                                     "99999999999 advance\n"
                                                     "16\tadvance\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RB_Step_Load_Replay(path.c_str()));
    std::string const log = testing::internal::GetCapturedStderr();
    // This must hold before the entries are indexed below, so it stops the test instead of going
    // on.
    ASSERT_EQ(rb_step_replay_count, 5) << log;
    EXPECT_EQ(rb_step_replay[0].Tick, 12);
    EXPECT_STREQ(rb_step_replay[0].Text, "look 1 2");
    EXPECT_EQ(rb_step_replay[1].Tick, 13);
    EXPECT_STREQ(rb_step_replay[1].Text, "order spawn DTANK 1 0");
    EXPECT_STREQ(rb_step_replay[2].Text, "input key a") << "the carriage return ends the command";
    EXPECT_EQ(rb_step_replay[3].Tick, 15);
    EXPECT_STREQ(rb_step_replay[3].Text, "");
    EXPECT_EQ(rb_step_replay[4].Tick, 16);
    EXPECT_STREQ(rb_step_replay[4].Text, "\tadvance") << "only spaces are skipped after the tick";
    EXPECT_TRUE(Has_Line(log, "step-replay: " + path + " line 7: tick out of range")) << log;
    EXPECT_TRUE(Has_Line(log, "step-replay: 5 commands from " + path)) << log;
}

// The same file is loaded twice, and the second load adds to the first. The count in the log is
// therefore the total held, 2, and not the one command this file brought.
TEST_F(StepFiles, ALongCommandIsCutTo199CharactersAndFilesAppend) {
    std::string const path = dir.write("long.txt", "1 " + std::string(300, 'a') + "\n");
    testing::internal::CaptureStderr();
    RB_Step_Load_Replay(path.c_str());
    RB_Step_Load_Replay(path.c_str());
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(rb_step_replay_count, 2);
    EXPECT_EQ(std::string(rb_step_replay[1].Text), std::string(199, 'a'));
    EXPECT_TRUE(Has_Line(log, "step-replay: 2 commands from " + path)) << log;
}

TEST_F(StepFiles, MissingAndOversizedFilesLoadNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RB_Step_Load_Replay(dir.file("none.txt").c_str()));
    // The file is one byte over the limit and made of "#" alone. Even if it were read it would
    // give no entry, so the false result and the log line are what prove it was turned away.
    std::string const big = dir.write("big.txt", std::string(STEP_REPLAY_FILE_MAX + 1, '#'));
    EXPECT_FALSE(RB_Step_Load_Replay(big.c_str()));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rb_step_replay_count, 0);
    EXPECT_TRUE(Has_Line(log, "step-replay: cannot open " + dir.file("none.txt"))) << log;
    EXPECT_TRUE(Has_Line(log, "step-replay: " + big + " larger than 16 MiB: not loaded")) << log;
}

TEST_F(StepFiles, NewsStopsBeforeTheBufferEnds) {
    std::string const long_word(250, 'n');
    int added = 0;
    for (int i = 0; i < 200; i++) {
        // A line that finds too little room is dropped whole and leaves the length unchanged,
        // which is how the loop tells the lines that went in from the rest.
        int const before = rb_step_news_length;
        RB_Step_News("news %d %s", i, long_word.c_str());
        if (rb_step_news_length != before) added++;
        // The length stays below the buffer's size so that the terminating zero has a place; the
        // text can be read as a C string at any moment.
        ASSERT_LT(rb_step_news_length, STEP_NEWS_SIZE);
        ASSERT_EQ(rb_step_news[rb_step_news_length], '\0');
    }
    // Lines of 258 bytes (ten of them, one-digit numbers) and 259 go in while at most 16,084 bytes
    // are held: after 62 lines 16,048 bytes are, so a 63rd goes in and no more.
    EXPECT_EQ(added, 63);
    EXPECT_EQ(rb_step_news_length, 10 * 258 + 53 * 259);
    EXPECT_EQ(rb_step_news[rb_step_news_length - 1], '\n');
    // A line longer than the room left is cut, and still ends in a newline.
    rb_step_news_length = STEP_NEWS_FILL;
    RB_Step_News("%s", std::string(1000, 'z').c_str());
    // The longest possible text fills all but one byte: its newline sits at SIZE - 2 and the zero
    // at SIZE - 1.
    EXPECT_EQ(rb_step_news_length, STEP_NEWS_SIZE - 1);
    EXPECT_EQ(rb_step_news[STEP_NEWS_SIZE - 2], '\n');
}

// The identity is a made-up address with no object behind it, so the watch may compare it but must
// not follow it. The names must fit the record's fixed arrays, since strcpy does not check.
StepTechnoRecord Record(uintptr_t id, char const* type, short x) {
    StepTechnoRecord r{};
    r.Identity = reinterpret_cast<AbstractClass const*>(id);
    std::strcpy(r.Type, type);
    std::strcpy(r.House, "DemoHouse");
    r.X = x;
    r.Y = 7;
    return r;
}

TEST_F(StepFiles, TheWatchTellsLossesThenArrivalsInListOrder) {
    // The identities are out of numeric order, so news told in address order rather than list
    // order would fail the comparison below.
    std::vector<StepTechnoRecord> const first = {Record(0x9000, "DTANK", 1), Record(0x1000, "DHARV", 2),
                                                 Record(0x5000, "DGI", 3), Record(0x3000, "DHELI", 4)};
    RB_Step_Compare_Technos(0, first.data(), int(first.size()));
    EXPECT_EQ(rb_step_news_length, 0) << "the first pass only records";
    // The same identities in another order are no news; moves are not news either.
    std::vector<StepTechnoRecord> second = {Record(0x3000, "DHELI", 9), Record(0x5000, "DGI", 3),
                                            Record(0x1000, "DHARV", 2), Record(0x9000, "DTANK", 1)};
    RB_Step_Compare_Technos(1, second.data(), int(second.size()));
    EXPECT_EQ(rb_step_news_length, 0);
    std::vector<StepTechnoRecord> const third = {Record(0x8000, "DTANK", 5), Record(0x5000, "DGI", 3),
                                                 Record(0x2000, "DGI", 6)};
    // 0x5000 is the one identity that stays. The tank at 0x8000 has the type of the lost 0x9000
    // but is another object, so it is told both as a loss and as an arrival. Losses follow the
    // previous pass's list with its last known places: DHELI is lost at 9, where it had moved, and
    // not at 4.
    RB_Step_Compare_Technos(2, third.data(), int(third.size()));
    EXPECT_STREQ(rb_step_news, "news 2 lost DemoHouse DHELI @9,7\n"
                               "news 2 lost DemoHouse DHARV @2,7\n"
                               "news 2 lost DemoHouse DTANK @1,7\n"
                               "news 2 appeared DemoHouse DTANK @5,7\n"
                               "news 2 appeared DemoHouse DGI @6,7\n");
    EXPECT_EQ(rb_step_techno_count, 3);
}

TEST_F(StepFiles, AChangeBetweenAgreeingEndsIsFoundAmongTheRest) {
    std::vector<StepTechnoRecord> const first = {Record(1, "DTANK", 1), Record(2, "DHARV", 2),
                                                 Record(3, "DGI", 3), Record(4, "DHELI", 4),
                                                 Record(5, "DTANK", 5)};
    RB_Step_Compare_Technos(0, first.data(), int(first.size()));
    // The first and last records agree in both lists while the middle differs: 2 and 4 are gone, 9
    // is new, and 3 stays between them without being told.
    std::vector<StepTechnoRecord> const second = {Record(1, "DTANK", 1), Record(9, "DGI", 8),
                                                  Record(3, "DGI", 3), Record(5, "DTANK", 5)};
    RB_Step_Compare_Technos(4, second.data(), int(second.size()));
    EXPECT_STREQ(rb_step_news, "news 4 lost DemoHouse DHARV @2,7\n"
                               "news 4 lost DemoHouse DHELI @4,7\n"
                               "news 4 appeared DemoHouse DGI @8,7\n");
    // The test empties the buffer by hand, length and first byte both, so that the next lines can
    // be counted alone.
    rb_step_news_length = 0;
    rb_step_news[0] = '\0';
    // Everything gone at once, then everything new.
    RB_Step_Compare_Technos(5, nullptr, 0);
    EXPECT_EQ(Lines(rb_step_news).size(), 4u);
    rb_step_news_length = 0;
    // The previous list is empty here, but it was recorded by a pass, so all five count as
    // arrivals; the silence of a first pass does not apply.
    RB_Step_Compare_Technos(6, first.data(), int(first.size()));
    EXPECT_EQ(Lines(rb_step_news).size(), 5u);
}

// The demo map with a real client on the step socket: replies are read back from it.
class StepWorld : public OrderWorld {
protected:
    void SetUp() override {
        OrderWorld::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function only, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        RB_Step_Reset();
        app::step_socket_reset();
        // The socket's path has to fit the short fixed array sun_path, so the file's name is a
        // single letter.
        socket_path = dir.file("s");
        ASSERT_EQ(tv2port_step_listen(socket_path.c_str()), 1);
        client = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, socket_path.c_str());
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(write(client, "hello\n", 6), 6);
        char line[16];
        // A connect on a local socket can succeed before the other side has accepted it. Reading
        // the greeting, 5 characters without its newline, proves that the server holds this
        // client, so later replies have somewhere to go.
        ASSERT_EQ(tv2port_step_getline_ex(line, sizeof line, 0), 5);
    }
    void TearDown() override {
        // SetUp may have stopped before the client was opened, in which case it is still -1. The
        // map goes last because the server and the script queue were set up on top of it.
        if (client >= 0) close(client);
        app::step_socket_reset();
        app::script_reset();
        RB_Step_Reset();
        OrderWorld::TearDown();
    }

    // The command's replies as lines, and its result.
    std::vector<std::string> Ask(char const* line, int tick = 5, bool live = true) {
        // The capture surrounds just the command, so `log` holds that command's own output. With
        // `live` false the line is treated as one from a replay.
        testing::internal::CaptureStderr();
        result = RB_Step_Command(tick, line, live);
        log = testing::internal::GetCapturedStderr();
        return Replies();
    }

    // What the server has sent the client so far, as lines.
    std::vector<std::string> Replies() {
        std::string got;
        pollfd p{client, POLLIN, 0};
        // Reading goes on until nothing has come for 50 ms, so a command without a reply costs
        // that wait. Whatever is taken here is gone from the socket, and the next call sees newer
        // lines only.
        while (poll(&p, 1, 50) > 0) {
            char chunk[4096];
            ssize_t const n = read(client, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, size_t(n));
        }
        return Lines(got);
    }

    // A live order's reply: each line it wrote, "order said" before it, in the log too, then
    // "order done" with its result; one of the lines begins with `start`.
    void Expect_Said(std::vector<std::string> const& replies, std::string const& start) {
        // An ASSERT in a helper leaves the helper and not the test. This one keeps back() and the
        // loop below from running on an empty list.
        ASSERT_GE(replies.size(), 2u);
        EXPECT_EQ(replies.back().rfind("order done: ", 0), 0u) << replies.back();
        bool found = false;
        for (size_t i = 0; i + 1 < replies.size(); ++i) {
            std::string const& line = replies[i];
            ASSERT_EQ(line.rfind("order said ", 0), 0u) << line;
            // "order said " is 11 characters long; the rest must stand in the log as a line of its
            // own.
            EXPECT_TRUE(Has_Line(log, line.substr(11))) << "the log keeps " << line << "\n" << log;
            found = found || line.rfind("order said " + start, 0) == 0;
        }
        EXPECT_TRUE(found) << start;
    }

    tv2test::TempDir dir;
    std::string socket_path;
    int client = -1;
    int result = 0;
    std::string log;
};

// The radius 20 is held to 12, so the rows run from 10 - 12 = -2 to 10 + 12 = 22, 25 in all. Rows
// and cells off the map are still printed, which keeps the grid square.
TEST_F(StepWorld, CellDumpsClampTheRadiusAndDescribeEachCell) {
    auto const rows = Ask("cell 10 10 20");
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows.front().rfind("row -2:", 0), 0u);
    EXPECT_EQ(rows.back().rfind("row 22:", 0), 0u);
    for (auto const& row : rows) {
        // One space after "row", then one before each of the 25 cells.
        EXPECT_EQ(std::count(row.begin(), row.end(), ' '), 1 + 25) << row;
    }
    EXPECT_TRUE(Ask("cell 10 10 -1").empty()) << "a negative radius dumps nothing";
    // The player's construction yard stands at 11,22 on the demo map.
    auto const yard = Ask("cell 11 22 0");
    ASSERT_EQ(yard.size(), 1u);
    EXPECT_EQ(yard[0].substr(0, 8), "row 22: ");
    EXPECT_NE(yard[0].find('P'), std::string::npos) << yard[0];
}

TEST_F(StepWorld, TerrainRowsKeepTheirPrefixAndMarkObjects) {
    // The columns run from 5 to 3, so the row has no cells, but its prefix is still written. Row
    // numbers are padded to two places: "t  0", "t 22".
    EXPECT_EQ(Ask("terrain 5 0 3 0"), std::vector<std::string>{"t  0 "});
    EXPECT_TRUE(Ask("terrain 0 5 0 4").empty()) << "y2 below y1 gives no rows";
    auto const rows = Ask("terrain 11 22 11 22");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "t 22 P");
    // Far outside the map the rectangle is clamped to a margin of spaces.
    auto const clamped = Ask("terrain -5 -5 -1 -3");
    // All corners are drawn in to -1, the second row limit -3 included, which leaves one row with
    // one cell: the prefix "t -1 " and a single space.
    EXPECT_EQ(clamped, std::vector<std::string>{"t -1  "});
}

// With a place given, the reply lists cells and closes with a "place" line holding the verdict.
// The word "clear 0" means the footprint is not free, and the cell lines name what stands in the
// way.
TEST_F(StepWorld, PlacementChecksNameTheirErrors) {
    EXPECT_EQ(Ask("buildable NOSUCH"), std::vector<std::string>{"error no building type NOSUCH"});
    // On the player's own yard every footprint cell is blocked and explained.
    auto const lines = Ask("buildable DEMOPOWR 11 22");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("place 11 22 proximity ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" clear 0"), std::string::npos) << lines.back();
    bool const yard = std::any_of(lines.begin(), lines.end(), [](std::string const& l) {
        return l.rfind("cell ", 0) == 0 &&
               l.find(" blocked: object DEMOYARD overlay -1 land ") != std::string::npos;
    });
    EXPECT_TRUE(yard) << lines.front();
}

TEST_F(StepWorld, ReportsWithoutAPlayerMarkEveryHouseAnEnemy) {
    HouseClass* const player = PlayerPtr;
    PlayerPtr = nullptr;
    auto const lines = Ask("state", 7);
    // The player is put back before the first check, because a failing ASSERT returns at once and
    // the map would then be torn down without one.
    PlayerPtr = player;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("scenario DEMO20.MAP loop 7 game ", 0), 0u) << lines[0];
    int houses = 0;
    for (auto const& line : lines) {
        // Without a player there must be no line about one, while the houses are still listed,
        // each as an enemy.
        EXPECT_NE(line.rfind("player ", 0), 0u) << line;
        if (line.rfind("house h", 0) == 0) {
            houses++;
            EXPECT_NE(line.find(" enemy "), std::string::npos) << line;
        }
    }
    EXPECT_GE(houses, 2);
}

// The object list, then one line for each of the demo map's triggers.
TEST_F(StepWorld, TheStateEndsWithTheObjectListAndTheTriggers) {
    auto const state = Ask("state");
    auto const objects = Ask("objects");
    ASSERT_FALSE(objects.empty());
    auto const triggers = Ask("triggers");
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0].rfind("trig DEMOTR01 \"Demo House Base\" ", 0), 0u) << triggers[0];
    EXPECT_EQ(triggers[1].rfind("trig DEMOTR02 \"Demo Rival Base\" ", 0), 0u) << triggers[1];
    std::vector<std::string> tail = objects;
    tail.insert(tail.end(), triggers.begin(), triggers.end());
    // Guards the step back from the end below, which would leave the list if the state were the
    // shorter one.
    ASSERT_GE(state.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), state.end() - long(tail.size())));
    auto const mine = Ask("objects mine");
    auto const enemy = Ask("objects enemy");
    // Mine and enemy together must make up the whole list, with no object left out and none
    // counted twice. Nothing runs the game between the requests, so the lists describe the same
    // moment.
    EXPECT_EQ(mine.size() + enemy.size(), objects.size());
    for (auto const& line : mine) EXPECT_NE(line.find(" DemoHouse "), std::string::npos) << line;
    for (auto const& line : enemy) EXPECT_NE(line.find(" DemoRival "), std::string::npos) << line;
}

// The tab lines name each cameo's type in its list's order: super weapons by their type.
TEST_F(StepWorld, TheSidebarLinesNameEachTabsCameos) {
    // Works for any list with Count and ID_Name, and gives -1 when the name is missing. The checks
    // below stop the test before -1 could be stored as a cameo's type.
    auto find = [](auto const& list, char const* name) {
        for (int i = 0; i < list.Count(); ++i)
            if (list[i] != nullptr && std::strcmp(list[i]->ID_Name(), name) == 0) return i;
        return -1;
    };
    int const power = find(BuildingTypes, "DEMOPOWR");
    int const tank = find(UnitTypes, "DTANK");
    ASSERT_GE(power, 0);
    ASSERT_GE(tank, 0);
    SidebarClass::StripClass saved[SidebarClass::COLUMNS];
    for (int c = 0; c < SidebarClass::COLUMNS; ++c) {
        // Only the entries in use are saved, and of them the two fields this test overwrites. The
        // columns are then emptied so that the demo's own cameos do not show in the lines.
        saved[c].CameoCount = Map.Column[c].CameoCount;
        for (int i = 0; i < Map.Column[c].CameoCount; ++i) {
            saved[c].Cameos[i].Kind = Map.Column[c].Cameos[i].Kind;
            saved[c].Cameos[i].TypeIndex = Map.Column[c].Cameos[i].TypeIndex;
        }
        Map.Column[c].CameoCount = 0;
    }
    Map.Column[0].CameoCount = 2;
    Map.Column[0].Cameos[0].Kind = RTTI_BUILDINGTYPE;
    Map.Column[0].Cameos[0].TypeIndex = power;
    Map.Column[0].Cameos[1].Kind = RTTI_BUILDINGTYPE;
    // An index past the end of the building list has no type to name and must come out as "?"
    // instead of being looked up.
    Map.Column[0].Cameos[1].TypeIndex = 99999;
    Map.Column[2].CameoCount = SidebarClass::MAX_ENTRIES;
    for (int i = 0; i < SidebarClass::MAX_ENTRIES; ++i) {
        Map.Column[2].Cameos[i].Kind = RTTI_UNITTYPE;
        Map.Column[2].Cameos[i].TypeIndex = tank;
    }
    std::vector<std::string> tabs;
    for (auto const& line : Ask("state"))
        if (line.rfind("sidebar tab ", 0) == 0) tabs.push_back(line);
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[0], "sidebar tab 0: DEMOPOWR ?");
    EXPECT_EQ(tabs[1], "sidebar tab 1:");
    // A full list: all 75 entries.
    std::string full = "sidebar tab 2:";
    // A full tab is long: 14 characters of heading and 75 names of 6 characters with their space
    // make 464, and none of it may be cut.
    for (int i = 0; i < SidebarClass::MAX_ENTRIES; ++i) full += " DTANK";
    EXPECT_EQ(tabs[2], full);
    EXPECT_EQ(tabs[3], "sidebar tab 3:");
    for (int c = 0; c < SidebarClass::COLUMNS; ++c) {
        // The count and the entries go back together, since the count decides how many of the
        // entries are read.
        Map.Column[c].CameoCount = saved[c].CameoCount;
        for (int i = 0; i < saved[c].CameoCount; ++i) {
            Map.Column[c].Cameos[i].Kind = saved[c].Cameos[i].Kind;
            Map.Column[c].Cameos[i].TypeIndex = saved[c].Cameos[i].TypeIndex;
        }
    }
}

// A played-back game never carries out the queued missions and unselects every frame: the orders
// that would act through them are refused, and say so, instead of reporting a success.
TEST_F(StepWorld, OrdersThatCannotActInAPlaybackAreRefused) {
    unsigned const saved = Game::RecordingFlag;
    // The bit is added to the flags already set, and the saved value is put back before the live
    // orders are tried.
    Game::RecordingFlag |= 2;
#if TV2_EDITION_QM
    char const* const refused[] = {"move DTANK 2 -1", "select DTANK all", "click DTANK DHARV"};
#else
    char const* const refused[] = {"goto DTANK 5 5"};
#endif
    for (char const* order : refused) {
        std::string const line = std::string("order ") + order;
        EXPECT_EQ(Ask(line.c_str()), std::vector<std::string>{"order refused: the game is a playback"})
            << order;
        // The log names the order by its first word, so "move DTANK 2 -1" is looked for as
        // "harness-move refused".
        std::string const key = std::string(order).substr(0, std::string(order).find(' '));
        EXPECT_TRUE(Has_Line(log, "harness-" + key + " refused: the game is a playback")) << log;
        EXPECT_EQ(result, 1) << "a refused order is still recorded, so a replay refuses it too";
    }
    EXPECT_EQ(CurrentObject.Count(), 0) << "nothing was selected";
    // A report still runs, and its reply is what it wrote.
    auto const where = Ask("order where DHARV");
    Expect_Said(where, "harness-where DHARV ");
    Game::RecordingFlag = saved;
    // A live game takes the order, and the reply says what it did.
#if TV2_EDITION_QM
    auto const selected = Ask("order select DTANK all");
    EXPECT_GT(CurrentObject.Count(), 0);
    Expect_Said(selected, "harness-select DTANK all: " + std::to_string(CurrentObject.Count()));
    // The result is the order's own count of what it selected, so it must agree with the selection
    // itself.
    EXPECT_EQ(selected.back(), "order done: " + std::to_string(CurrentObject.Count()) + " (2 lines)");
    // The selection is a global list, so it is cleared before the map goes.
    Unselect_All();
#else
    auto const counted = Ask("order count DTANK");
    Expect_Said(counted, "harness-count DTANK ");
    EXPECT_EQ(counted.size(), 2u) << "one line said, then the result";
    EXPECT_EQ(counted.back().rfind("order done: ", 0), 0u) << counted.back();
#endif
}

TEST_F(StepWorld, InputIsQueuedFromTheNextTickAndEscapeIsRefused) {
    // No server frame has run in this test, so the distance between ticks and host frames is set
    // by hand.
    rb_step_host_offset = 100;
    EXPECT_EQ(Ask("input +10 click 40 50", 14), std::vector<std::string>{"input 4 events from tick 25"});
    EXPECT_EQ(result, 1);
    auto const& live = app::live_script_events();
    ASSERT_EQ(live.size(), 4u);
    // The base is the tick after the command's, 14 + 1, and "+10" makes it 25; with the offset of
    // 100 the first event falls on host frame 125. The other three follow 2, 6 and 20 frames
    // later.
    EXPECT_EQ(live[0].frame, 125);
    EXPECT_EQ(live[1].frame, 127);
    EXPECT_EQ(live[2].frame, 131);
    EXPECT_EQ(live[3].frame, 145);
    EXPECT_EQ(Ask("input key escape"),
              std::vector<std::string>{
                  "error key Escape refused: it opens a modal dialog the step server cannot serve through"});
    EXPECT_EQ(result, 0);
    // The key's name is matched without regard to case, and a replayed line is refused just the
    // same, with result 0 but no text to the client.
    EXPECT_TRUE(Ask("input key ESCAPE", 5, false).empty()) << "a replayed refusal says nothing";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Ask("input drag 1 2 @DTANK", 0), std::vector<std::string>{"input 5 events from tick 1"});
}

TEST_F(StepWorld, UnknownAndUnreplayableWords) {
    EXPECT_EQ(Ask("frob 1 2"), std::vector<std::string>{"error unknown command: frob 1 2"});
    // A report such as "state" changes nothing and is not part of a record, so in a replay it is
    // logged and not run, and the client hears nothing.
    EXPECT_TRUE(Ask("state", 9, false).empty());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Has_Line(log, "step-replay 9: not a recorded command: state")) << log;
    EXPECT_EQ(Ask("look 1"), std::vector<std::string>{"error look <x> <y>"});
    // An advance has no reply of its own yet. It sets the number of frames to run and notes that
    // an answer is due once they have run.
    EXPECT_EQ(Ask("advance 7"), std::vector<std::string>{});
    EXPECT_EQ(rb_step_budget, 7);
    EXPECT_TRUE(rb_step_reply_due);
    // A budget below 1 is raised to 1. The replayed advance also leaves no answer due, unlike the
    // live one before it.
    Ask("advance -3", 5, false);
    EXPECT_EQ(rb_step_budget, 1);
    EXPECT_FALSE(rb_step_reply_due);
}

TEST_F(StepWorld, MapFilesNeedAScenarioAndAName) {
    std::string const out = dir.file("map.out");
    // Without a name the running scenario's own map is written. The reply's byte count is checked
    // against the file that reached the disk.
    auto const lines = Ask(("mapfile " + out).c_str());
    int const size = int(tv2test::read_file(out).size());
    EXPECT_GT(size, 0);
    EXPECT_EQ(lines,
              std::vector<std::string>{"mapfile DEMO20.MAP " + std::to_string(size) + " bytes -> " + out});
    EXPECT_EQ(Ask(("mapfile " + out + " NOSUCH.MAP").c_str()),
              std::vector<std::string>{"error NOSUCH.MAP not found"});
    EXPECT_EQ(Ask("mapfile"), std::vector<std::string>{"error mapfile <out> [<name>]"});
    char const first = Scen->FileName[0];
    // An empty file name is what marks that no scenario is running. One character is enough to
    // make it so, and putting it back restores the name.
    Scen->FileName[0] = '\0';
    EXPECT_EQ(Ask(("mapfile " + out).c_str()), std::vector<std::string>{"error no scenario"});
    Scen->FileName[0] = first;
}

TEST_F(StepWorld, ReleaseStopsServing) {
    // Mode 1 is set by hand because no server frame has run; releasing must bring it to 0.
    rb_step_mode = 1;
    EXPECT_EQ(Ask("release", 12), std::vector<std::string>{"released at frame 12"});
    EXPECT_EQ(rb_step_mode, 0);
}

// The frame in replay mode: entries at their ticks, a late one with its line, and a stepped
// scenario that never comes.
class StepReplayFrame : public StepWorld {
protected:
    // These variables are set with setenv and not Env, so they are cleared here even when a test
    // stops early. Left behind, they would start a server in a later test.
    void TearDown() override {
        unsetenv("TV2_NATIVE_STEP_REPLAY");
        unsetenv("TV2_NATIVE_STEP_MISSION");
        StepWorld::TearDown();
    }
    std::string Frames(int from, int to) {
        testing::internal::CaptureStderr();
        for (int frame = from; frame <= to; frame++) {
#if TV2_EDITION_QM
            qm_step_server_frame(frame);
#else
            RB_Step_Server_Frame(frame);
#endif
        }
        return testing::internal::GetCapturedStderr();
    }
};

// Ticks count from the first loop frame seen, so frame 10 is tick 0 and frame 17 is tick 7. The
// file's order is kept: the line for tick 3 waits behind the one for tick 5 and runs right after
// it, late. The refused "state" is used up as well, so the next entry is 3.
TEST_F(StepReplayFrame, ALineForAnEarlierTickRunsLate) {
    std::string const path = dir.write("replay.txt", "5 look 3 4\n3 look 5 6\n6 state\n");
    setenv("TV2_NATIVE_STEP_REPLAY", path.c_str(), 1);
    std::string const log = Frames(10, 17);
    EXPECT_EQ(rb_step_mode, 2);
    EXPECT_TRUE(Has_Line(log, "step: DEMO20.MAP from loop frame 10 (scenario 1 of the run)")) << log;
    EXPECT_TRUE(Has_Line(log, "step-replay: line for tick 3 run late at 5")) << log;
    EXPECT_TRUE(Has_Line(log, "step-replay 6: not a recorded command: state")) << log;
    EXPECT_EQ(rb_step_replay_next, 3);
    EXPECT_EQ(rb_step_host_offset, 10);
    EXPECT_EQ(rb_step_news_length, 0) << "replay keeps no news";
}

TEST_F(StepReplayFrame, TheSecondScenarioOfAOneScenarioRunIsNeverHeld) {
    std::string const path = dir.write("replay.txt", "0 look 3 4\n");
    setenv("TV2_NATIVE_STEP_REPLAY", path.c_str(), 1);
    // The server is told to hold the second scenario, and this run has just one. The entry for
    // tick 0 stays unused and the offset keeps its -1.
    setenv("TV2_NATIVE_STEP_MISSION", "2", 1);
    std::string const log = Frames(1, 6);
    EXPECT_EQ(log.find("step: DEMO20.MAP from loop frame"), std::string::npos) << log;
    EXPECT_EQ(rb_step_replay_next, 0);
    EXPECT_EQ(rb_step_host_offset, -1);
}

// A variable that is set but empty counts as unset, and no line with "step" in it may be logged.
TEST_F(StepReplayFrame, AnEmptyReplayVariableMeansNoServer) {
    setenv("TV2_NATIVE_STEP_REPLAY", "", 1);
    std::string const log = Frames(1, 2);
    EXPECT_EQ(rb_step_mode, 0);
    EXPECT_EQ(log.find("step"), std::string::npos) << log;
}

// Live: the preload's entries run at their ticks before the driver is read, both reach the
// record, and the driver's "advance" is answered when its frames have run.
class StepLiveFrame : public StepReplayFrame {
protected:
    void TearDown() override {
        unsetenv("TV2_NATIVE_STEP");
        unsetenv("TV2_NATIVE_STEP_PRELOAD");
        unsetenv("TV2_NATIVE_STEP_RECORD");
        StepReplayFrame::TearDown();
    }
};

TEST_F(StepLiveFrame, PreloadRunsFirstThenTheDriverIsServed) {
    std::string const preload = dir.write("preload.txt", "2 look 1 1\n4 order list\n");
    std::string const record = dir.file("record.txt");
    setenv("TV2_NATIVE_STEP", dir.file("live.sock").c_str(), 1);
    setenv("TV2_NATIVE_STEP_PRELOAD", preload.c_str(), 1);
    setenv("TV2_NATIVE_STEP_RECORD", record.c_str(), 1);
    // The connected client stays the one served; its lines are waiting.
    ASSERT_EQ(write(client, "advance 3\nstate\nrelease\n", 24), 24);
    int const game = Frame;
    std::string const log = Frames(1, 9);
    EXPECT_EQ(rb_step_mode, 0) << log;
    EXPECT_TRUE(Has_Line(log, "step: serving on " + dir.file("live.sock"))) << log;
    EXPECT_TRUE(Has_Line(log, "step: preload done at tick 4")) << log;
    // Both preload lines are recorded under their ticks, below a heading. The driver's advance,
    // state and release are not, so a replay of this file has nothing to refuse.
    EXPECT_EQ(tv2test::read_file(record), "# DEMO20.MAP: ticks are loop frames from the scenario's first\n"
                                          "2 look 1 1\n"
                                          "4 order list\n");
    auto const replies = Replies();
    ASSERT_GE(replies.size(), 4u);
    // No frame runs the game here, so its frame counter stays.
    EXPECT_EQ(replies[0], "tick 7 loop 8 game " + std::to_string(game));
    EXPECT_EQ(replies[1], "news 0 planning off");
    // A line with a single dot closes an answer, so the client knows where to stop reading.
    EXPECT_EQ(replies[2], ".");
    EXPECT_EQ(replies[3].rfind("scenario DEMO20.MAP loop 7 ", 0), 0u) << replies[3];
    EXPECT_EQ(replies[replies.size() - 2], "released at frame 7");
    // The release is served at the same tick as the state report, since neither of them lets a
    // frame run.
    EXPECT_EQ(replies.back(), ".");
}

TEST_F(StepWorld, ThePanMovesTheViewUnlessInputIsLocked) {
    ASSERT_NE(TacticalMap, nullptr);
    // The pan sets the view's position moved by it, as the view itself keeps it on the map (the
    // demo's small map may leave the view no room to move at all).
    // The input lock as a played game's start leaves it: off.
    IgnoreInput = false;
    Point2D const before = TacticalMap->Get_Tactical_Position();
    TacticalMap->Set_Tactical_Position(Point2D{before.X + 12, before.Y - 30});
    // The wanted place is read back from the view after setting it, because the view may have
    // moved it to stay on the map. The view then returns to where it was, so the pan has to make
    // the same move itself.
    Point2D const want = TacticalMap->Get_Tactical_Position();
    TacticalMap->Set_Tactical_Position(before);
    EXPECT_TRUE(tv2_native_scroll_map(0, 0, 12, -30));
    EXPECT_EQ(TacticalMap->Get_Tactical_Position(), want);
    IgnoreInput = true;
    Frame = 100;
    // A locked pan still returns true. Its message is held back for a while: it comes at frame
    // 100, not 30 frames later, and again at 161.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tv2_native_scroll_map(0, 0, 0, 30));
    Frame = 130;
    EXPECT_TRUE(tv2_native_scroll_map(0, 0, 0, 30));
    Frame = 161;
    EXPECT_TRUE(tv2_native_scroll_map(0, 0, 0, 30));
    std::string const locked = testing::internal::GetCapturedStderr();
    IgnoreInput = false;
    EXPECT_EQ(locked, "scroll: input locked (frame 100): the pan is ignored\n"
                      "scroll: input locked (frame 161): the pan is ignored\n");
    EXPECT_EQ(TacticalMap->Get_Tactical_Position(), want) << "a locked pan does not move";
    Tactical* const view = TacticalMap;
    // Without a view there is nothing to pan, and the call says so with false. The pointer is put
    // back at once, since tearing down the map follows.
    TacticalMap = nullptr;
    EXPECT_FALSE(tv2_native_scroll_map(0, 0, 5, 5));
    TacticalMap = view;
}

} // namespace
