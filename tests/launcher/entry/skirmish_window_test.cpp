// The skirmish set-up as a player meets it: the real program started on the demo data as
// scripts/run.sh starts it, in a window under Xvfb. Single player, then Skirmish, open dialog 258
// with the player's row and the rows the map has room for, at their rectangles; Start then plays
// the skirmish against the remembered normal computer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace skirmish_window_test {

#if TV2_EDITION_QM
tv2demo::Edition const SKW_EDITION = tv2demo::Edition::Expansion;
char const SKW_SETTINGS[] = "TV2MD.INI";
#else
tv2demo::Edition const SKW_EDITION = tv2demo::Edition::Base;
char const SKW_SETTINGS[] = "TV2.INI";
#endif

struct SkwRect {
    int id, x, y, w, h;
};

// The plain painter's frames of slot 0's and slot 1's controls (the base edition has no start or
// team column), measured once in the picture and looked at. The layout places the template's
// controls alike in both editions' screens, so the base's are the expansion's first three columns.
#if TV2_EDITION_QM
SkwRect const SKW_RECTS[] = {
    {1696, 26, 41, 120, 22}, {1697, 186, 40, 112, 14}, {1698, 303, 40, 56, 14},  {1699, 364, 40, 49, 14},
    {1901, 418, 40, 49, 14}, {1291, 24, 68, 121, 14},  {1296, 186, 68, 112, 14}, {1314, 303, 68, 56, 14},
    {1700, 364, 68, 49, 14}, {1902, 418, 68, 49, 14},
};
#else
SkwRect const SKW_RECTS[] = {
    {1696, 26, 41, 120, 22}, {1697, 186, 40, 112, 14}, {1698, 303, 40, 56, 14},
    {1291, 24, 68, 121, 14}, {1296, 186, 68, 112, 14}, {1314, 303, 68, 56, 14},
};
#endif

// Per rectangle: how many pixels of its top edge and of its left edge are the frame's colour.
std::vector<std::string> Skw_Frames(std::string const& picture, std::string& size) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
px = img.load()
print(img.size[0], img.size[1])
for q in sys.argv[2:]:
    x, y, w, h = [int(n) for n in q.split(',')]
    top = sum(1 for i in range(x, x + w) if px[i, y] == (123, 129, 148))
    left = sum(1 for j in range(y, y + h) if px[x, j] == (123, 129, 148))
    print(top, left)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    for (SkwRect const& r : SKW_RECTS)
        args.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
                       std::to_string(r.h));
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size = lines.empty() ? "" : lines.front();
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

TEST(SkirmishWindow, SinglePlayerThenSkirmishShowsTheRowsAndStartPlaysTheSkirmish) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, SKW_EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    // The player's remembered set-up: slot 1 a normal computer of the demo's rival country (a
    // random side is drawn from countries the demo's rules do not all have).
    std::ofstream(tmp.file(std::string("write/") + SKW_SETTINGS)) << "[Skirmish]\nSlot01=5,2,-2\n";
    std::string const script = tmp.file("skirmish.script");
    std::ofstream(script) << "d1+800 click @ctl=1667\nd2+900 click @ctl=1401\nd3+1500 dump\n"
                             "d3+2000 click @ctl=1559\n";
    char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
    std::string const prefix =
        std::string(keep != nullptr ? keep : tmp.path().c_str()) + "/skirmish-" TV2_EDITION_WORD;
    tv2test::VirtualDisplay xvfb("1280x1024x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "600", TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD,
                            "--data-dir", demo, "--write-dir=" + tmp.file("write"), "--run-to=frames",
                            "--frames=300", "--run-seconds=500", "--input-script=" + script},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"HOME", tmp.path()},
                            {"TMPDIR", tmp.path()},
                            {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                            {"TV2_NATIVE_WINDOW_DUMP", prefix},
                            {"TV2_NATIVE_WINDOW_DUMP_MS", "600000"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    std::string const& out = run.output;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_NE(out.find("dialog #258 shown"), std::string::npos) << out;
    // The loading screen passed and the skirmish played its frames.
    EXPECT_NE(out.find("run-to: reached frames "), std::string::npos) << out;
    EXPECT_NE(out.find("run-to:   frames run 300"), std::string::npos) << out;
    // The player and one computer player, on the chosen map; every other computer slot unplayed.
    EXPECT_NE(out.find("Player 0, "), std::string::npos) << out;
    EXPECT_EQ(out.find("Player 1, "), std::string::npos) << out;
    EXPECT_NE(out.find("AI 1: Side = 2, Color = "), std::string::npos) << out;
    for (int slot : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_NE(out.find("AI " + std::to_string(slot) + ": Side = -1, Color = -1"), std::string::npos)
            << slot;
    // The settings the dialog saved keep the choice.
    std::ifstream saved(tmp.file(std::string("write/") + SKW_SETTINGS));
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("Slot01=5,2,"), std::string::npos) << text.str();

    std::string picture = prefix + "-e0.1.bmp";
    if (access(picture.c_str(), R_OK) != 0) picture = prefix + ".1.bmp";
    std::string size;
    std::vector<std::string> const frames = Skw_Frames(picture, size);
    ASSERT_EQ(size, TV2_EDITION_QM ? "800 600" : "640 480") << picture;
    ASSERT_EQ(frames.size(), sizeof SKW_RECTS / sizeof SKW_RECTS[0]) << picture;
    for (size_t i = 0; i < frames.size(); ++i) {
        SkwRect const& r = SKW_RECTS[i];
        EXPECT_EQ(frames[i], std::to_string(r.w) + " " + std::to_string(r.h))
            << "control " << r.id << " in " << picture;
    }
}

} // namespace skirmish_window_test
