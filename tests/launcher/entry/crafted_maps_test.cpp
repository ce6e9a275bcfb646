// Crafted scenarios through the real program: the demo's map given thousands of extra object lines
// (a crowd of both houses round a building that falls, and lines off the map) or thousands of
// linked tags and trigger types. Each run plays the recording to its end and leaves at the menu
// with status 0, says in one line what it refused, stays within its memory and leaves the data
// folder as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace crafted_maps_test {

#if TV2_EDITION_QM
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif

// The recording is cut to these many frames: the crowd's building falls near frame 970 (the
// sanitizer build takes about 45 s to get there), the tags are read before the first.
constexpr int CROWD_FRAMES = 1200;
constexpr int TAG_FRAMES = 150;

// Lines added to sections of the demo's map, by section.
using Extra = std::map<std::string, std::string>;

// Forty vehicles of both houses on each cell of the player's construction yard (its top-left cell
// at 10,21) and round it, and `OFF_MAP` lines whose cells lie off the map.
constexpr int OFF_MAP = 3000;
constexpr int CROWD_PER_CELL = 40;
constexpr int CROWD_LINES = 9 * CROWD_PER_CELL;

Extra Crowd() {
    std::string units;
    int key = 1000;
    for (int x = 10; x < 13; ++x)
        for (int y = 21; y < 24; ++y)
            for (int i = 0; i < CROWD_PER_CELL; ++i)
                units += std::to_string(key++) + "=" + (i % 2 == 0 ? "DemoHouse" : "DemoRival") +
                         ",DTANK,256," + std::to_string(x) + "," + std::to_string(y) +
                         ",64,Guard,None,0,-1,0,-1,1,1\r\n";
    for (int i = 0; i < OFF_MAP; ++i)
        units += std::to_string(key++) + "=DemoRival,DTANK,256," + std::to_string(600 + i % 50) +
                 ",600,64,Guard,None,0,-1,0,-1,1,1\r\n";
    return {{"Units", units}};
}

// Fifty thousand vehicle lines of both houses, a third of them off the map, the rest spread over
// the map's cells: more than the game's tables hold.
constexpr int MANY_LINES = 50000;
constexpr int MANY_LINES_FRAMES = 120;

Extra Many_Lines() {
    std::string units;
    for (int i = 0; i < MANY_LINES; ++i) {
        bool const off = i % 3 == 2;
        int const x = off ? 600 + i % 50 : 5 + i % 30;
        int const y = off ? 600 : 5 + i / 30 % 30;
        units += std::to_string(1000 + i) + "=" + (i % 2 == 0 ? "DemoHouse" : "DemoRival") + ",DTANK,256," +
                 std::to_string(x) + "," + std::to_string(y) + ",64,Guard,None,0,-1,0,-1,1,1\r\n";
    }
    return {{"Units", units}};
}

// Thousands of vehicles, soldiers and gunships of both houses, alternating, all in one cell.
constexpr int ONE_CELL_TANKS = 5000;
constexpr int ONE_CELL_SOLDIERS = 5000;
constexpr int ONE_CELL_GUNSHIPS = 1000;
constexpr int ONE_CELL_FRAMES = 150;

Extra One_Cell_Crowd(int tanks = ONE_CELL_TANKS, int soldiers = ONE_CELL_SOLDIERS,
                     int gunships = ONE_CELL_GUNSHIPS, std::string const& cell = ",256,17,16,") {
    auto house = [](int i) { return std::string(i % 2 == 0 ? "DemoHouse" : "DemoRival"); };
    std::string units, infantry, aircraft;
    for (int i = 0; i < tanks; ++i)
        units +=
            std::to_string(1000 + i) + "=" + house(i) + ",DTANK" + cell + "64,Guard,None,0,-1,0,-1,1,1\r\n";
    for (int i = 0; i < soldiers; ++i)
        infantry += std::to_string(1000 + i) + "=" + house(i) + ",DGI" + cell + std::to_string(i % 5) +
                    ",Guard,64,None,0,-1,0,1,1\r\n";
    for (int i = 0; i < gunships; ++i)
        aircraft +=
            std::to_string(1000 + i) + "=" + house(i) + ",DHELI" + cell + "64,Guard,None,0,-1,1,1\r\n";
    return {{"Units", units}, {"Infantry", infantry}, {"Aircraft", aircraft}};
}

// Trigger types each linked to the one before, the first linked to the last (a loop, cut), each
// with a tag of its own.
constexpr int TRIGGERS = 16000;

std::string Id(char const* stem, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%05d", stem, i);
    return text;
}

Extra Linked_Tags() {
    std::string triggers, tags;
    for (int i = 0; i < TRIGGERS; ++i) {
        std::string const link = Id("CRAFTTR", i == 0 ? TRIGGERS - 1 : i - 1);
        triggers +=
            Id("CRAFTTR", i) + "=DemoHouse," + link + ",Crafted " + std::to_string(i) + ",0,1,1,1,0\r\n";
        tags += Id("CRAFTTG", i) + "=0,Crafted Tag " + std::to_string(i) + "," + Id("CRAFTTR", i) + "\r\n";
    }
    return {{"Triggers", triggers}, {"Tags", tags}};
}

// The demo's map as its contributors write it, the extra lines at the end of their sections (a
// second section of a name would not be read). Loose in the folder, it stands for the archive's.
std::string Crafted_Map(tv2demo::DemoData& data, Extra const& extra) {
    std::string text =
        data.ini(data.expansion() ? "MAPSMD01.MIX" : "MAPS01.MIX", "DEMO20.MAP", true).text(true);
    for (auto const& [section, lines] : extra) {
        std::string const head = "[" + section + "]\r\n";
        size_t at = text.find(head);
        if (at == std::string::npos) {
            text += "\r\n" + head + lines;
            continue;
        }
        size_t const end = text.find("\r\n\r\n", at);
        at = end == std::string::npos ? text.size() : end + 2;
        text.insert(at, lines);
    }
    return text;
}

struct Outcome {
    int status = -1;
    bool ended = false;
    std::string output;
    long peak_kb = 0;
    size_t input = 0;
    bool folder_kept = false;
};

std::map<std::string, std::string> Folder(std::string const& root, std::vector<std::string> const& names) {
    std::map<std::string, std::string> files;
    for (std::string const& name : names) files[name] = tv2test::read_file(root + "/" + name);
    return files;
}

std::map<std::string, std::string> With(std::map<std::string, std::string> switches,
                                        std::map<std::string, std::string> const& base) {
    switches.insert(base.begin(), base.end());
    return switches;
}

Outcome Play(Extra const& extra, int frames, std::map<std::string, std::string> const& switches = {}) {
    Outcome run;
    tv2test::TempDir tmp;
    tv2demo::DemoOptions options;
    options.frames = frames;
    tv2demo::DemoData data(EDITION, options);
    for (tv2demo::DemoContributor const& c : tv2demo::Demo_Contributors()) {
        data.begin_contributor(c.name, c.placeholder);
        c.contribute(data);
    }
    std::string const map = Crafted_Map(data, extra);
    tv2demo::DemoFiles files;
    std::string error;
    if (!data.finish(files, error) || files.count("DEMO20.MAP") != 0) {
        run.output = error;
        return run;
    }
    files["DEMO20.MAP"] = tv2demo::Bytes(map.begin(), map.end());
    if (!tv2demo::Write_Demo_Files(tmp.file("demo"), files, error)) {
        run.output = error;
        return run;
    }
    run.input = map.size();
    std::vector<std::string> names;
    for (auto const& [name, bytes] : files) names.push_back(name);
    auto const before = Folder(tmp.file("demo"), names);
    tmp.mkdir("write");
    std::string const output = tmp.file("run.out");
    int const pid =
        tv2test::spawn_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--data-dir", tmp.file("demo"),
                              "--write-dir=" + tmp.file("write"), "--run-seconds=900", "--run-to=menu-return",
                              "--game-args=-ATTRACT -SPEEDCONTROL"},
                             With(switches, {{"SDL_VIDEODRIVER", "dummy"},
                                             {"SDL_AUDIODRIVER", "dummy"},
                                             {"HOME", tmp.path()},
                                             {"TMPDIR", tmp.path()},
                                             {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                                             {"TV2_NATIVE_UNCAPPED", "1"},
                                             {"ASAN_OPTIONS", "detect_leaks=0"}}),
                             output);
    if (pid <= 0) return run;
    run.ended = tv2test::wait_child(pid, 900, &run.status);
    if (!run.ended) tv2test::stop_child(pid);
    run.output = tv2test::read_file(output);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peak_kb = usage.ru_maxrss;
    run.folder_kept = Folder(tmp.file("demo"), names) == before;
    return run;
}

// Past the Windows release's memory, the shipped build stays within 370 MB and ten times its map.
void Expect_Within_Memory(Outcome const& run) {
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.peak_kb, 370 * 1024 + long(run.input) * 10 / 1024) << run.peak_kb << " KB";
#else
    (void)run;
#endif
}

// The run ended by itself with status 0 after the whole recording, left the data folder as it was
// and stayed within its memory.
void Expect_Played_To_The_End(Outcome const& run, int frames) {
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("frames run " + std::to_string(frames + 1)), std::string::npos) << run.output;
    EXPECT_TRUE(run.folder_kept);
    Expect_Within_Memory(run);
}

// The crowd's building falls while dozens of vehicles share its cells: the cells' index of their
// buildings dropped it with them (it kept answering the fallen building, and its destruction after,
// until the game called through a stale pointer); the lines off the map are said in one line.
TEST(CraftedMaps, ACrowdRoundAFallingBuildingAndThousandsOfLinesOffTheMapPlayToTheEnd) {
    Outcome const run = Play(Crowd(), CROWD_FRAMES);
    Expect_Played_To_The_End(run, CROWD_FRAMES);
    EXPECT_NE(run.output.find("map: [Units] " + std::to_string(OFF_MAP) +
                              " lines name no cell of the map (the first " +
                              std::to_string(1000 + CROWD_LINES) + "); skipped"),
              std::string::npos)
        << run.output;
}

// Eleven thousand objects in one cell fight there: a shot's end asks only the listeners that are
// no technos, and the end of frame's deletions look the listeners over once rather than once for
// each of the crowd's thousands of deaths. The shipped program's case: under the sanitizers the
// crowd plays at a few frames a second, and the same paths are run by the smaller crowd below.
TEST(CraftedMaps, ElevenThousandObjectsInOneCellPlayToTheEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "eleven thousand objects are played by the shipped build";
#endif
    Outcome const run = Play(One_Cell_Crowd(), ONE_CELL_FRAMES);
    Expect_Played_To_The_End(run, ONE_CELL_FRAMES);
}

// About 25,000 of the lines stand on the map and fight at once, most of the listeners explosions
// by the time they die: each death where it happens (the kill, the stun after it, the deletion
// and the limbo it calls each tell the end again) is told to the few listeners holding the dying
// one, and the object lists grow by more than a few entries at a time. The shipped program's case:
// under the sanitizers the battle plays at a frame in seconds, and the same paths are run by the
// crowds above and below.
TEST(CraftedMaps, FiftyThousandObjectLinesPlayToTheEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "fifty thousand lines are played by the shipped build";
#endif
    Outcome const run = Play(Many_Lines(), MANY_LINES_FRAMES);
    Expect_Played_To_The_End(run, MANY_LINES_FRAMES);
    // One line says how many were refused: at least the third whose cells lie off the map, the
    // first of them the first line (its cell is outside the map's own rectangle too).
    std::string const said = " lines name no cell of the map (the first 1000); skipped";
    size_t const end = run.output.find(said);
    ASSERT_NE(end, std::string::npos) << run.output;
    size_t const start = run.output.rfind("map: [Units] ", end);
    ASSERT_NE(start, std::string::npos);
    int const refused = std::atoi(run.output.c_str() + start + std::strlen("map: [Units] "));
    EXPECT_GE(refused, MANY_LINES / 3);
    EXPECT_LT(refused, MANY_LINES);
}

// The frames' checksum lines ("crc FRAME CRC"), in order.
std::vector<std::string> Checksums(std::string const& output) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        if (output.compare(at, 4, "crc ") == 0) lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A crowd of both houses' vehicles, soldiers and gunships fights in one cell until most of it is
// dead: told only to the objects that hold it, each end leaves the same game, frame by frame, as
// told to every object; and with every answer of the holders' index weighed against the walk
// over the whole list, none differs (a difference ends the run).
constexpr int SAME_GAME_FRAMES = 150;

TEST(CraftedMaps, ACrowdInOneCellPlaysTheSameGameWhetherEachEndIsToldToItsHoldersOrToAll) {
    Extra const crowd = One_Cell_Crowd(300, 300, 60);
    std::map<std::string, std::string> const logged = {{"TV2_NATIVE_CRC_LOG", "1"},
                                                       {"TV2_NATIVE_DEBUG_LOG", "1"}};
    Outcome const holders = Play(crowd, SAME_GAME_FRAMES, logged);
    Outcome const all = Play(crowd, SAME_GAME_FRAMES, With({{"TV2_NATIVE_TELL_EVERY_OBJECT", "1"}}, logged));
    Outcome const checked = Play(crowd, SAME_GAME_FRAMES, With({{"TV2_NATIVE_CHECK_HOLDERS", "1"}}, logged));
    Expect_Played_To_The_End(holders, SAME_GAME_FRAMES);
    Expect_Played_To_The_End(all, SAME_GAME_FRAMES);
    Expect_Played_To_The_End(checked, SAME_GAME_FRAMES);
    EXPECT_EQ(checked.output.find("holders check:"), std::string::npos) << checked.output;
    std::vector<std::string> const frames = Checksums(holders.output);
    EXPECT_GE(frames.size(), size_t(SAME_GAME_FRAMES));
    EXPECT_EQ(frames, Checksums(all.output));
    EXPECT_EQ(frames, Checksums(checked.output));
}

// Thousands of tags and linked trigger types read in time near their number: the loop their links
// close is cut with one line.
TEST(CraftedMaps, SixteenThousandLinkedTagsAndTriggersPlayToTheEnd) {
    Outcome const run = Play(Linked_Tags(), TAG_FRAMES);
    Expect_Played_To_The_End(run, TAG_FRAMES);
    // The first line's link makes the last type; the last line, read last, closes the loop.
    EXPECT_NE(run.output.find("triggers: [Triggers] " + Id("CRAFTTR", TRIGGERS - 1) + ": link to " +
                              Id("CRAFTTR", TRIGGERS - 2) + " would close a loop; the link is cut"),
              std::string::npos)
        << run.output;
}

} // namespace crafted_maps_test
