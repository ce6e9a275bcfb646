// The loadout screen in a real window under Xvfb, in each edition: the X server's pointer clicks
// the first offered cell twice and the second once, Space ends the screen; the shots before Space
// show the cameos in the first three slots of the first dropship, the empty slots after them, the
// second dropship empty and the readout counted down, and the house's loadouts hold the three.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Rectangles of a shot, each as the count of its distinct colours and its yellow pixels, from PIL.
std::vector<std::string> Rect_Summaries(std::string const& picture, std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    px = list(img.crop((x, y, x + w, y + h)).getdata())
    yellow = sum(1 for (a, b, c) in px if a > 150 and b > 150 and c < 100)
    print(len(set(px)), yellow, hash(tuple(px)) & 0xffffffff)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> out;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

TEST(LoadoutWindow, ClickedCameosFillTheSlotsAndSpaceHandsThemOver) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "120", LOADOUT_WINDOW_PROGRAM, dir.path()},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("loadout 0: WSOLDIER WSOLDIER WTANK cost 1300"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("loadout 1: cost 0"), std::string::npos);
    std::string const shot = dir.path() + "/loadout-" + TV2_EDITION_WORD + "-2.png";
    ASSERT_EQ(access(shot.c_str(), R_OK), 0) << run.output;
    // Slots 11 to 15 of the first dropship, slot 16 of the second, and the readout's strip.
    std::vector<std::string> const s =
        Rect_Summaries(shot, {"53,69,64,48", "119,69,64,48", "53,119,64,48", "119,119,64,48", "185,119,64,48",
                              "53,209,64,48", "500,385,110,15"});
    ASSERT_EQ(s.size(), 7u);
    auto field = [](std::string const& line, int n) {
        std::istringstream in(line);
        long v = 0;
        for (int i = 0; i <= n; i++) in >> v;
        return v;
    };
    EXPECT_EQ(field(s[0], 2), field(s[1], 2)) << "the same cameo twice";
    EXPECT_NE(field(s[0], 2), field(s[2], 2)) << "the tank's cameo in the third slot";
    EXPECT_GT(field(s[2], 0), 2) << "a picture, not an empty slot";
    EXPECT_EQ(field(s[3], 0), 1) << "the fourth slot is empty";
    EXPECT_EQ(field(s[4], 0), 1) << "the fifth slot is empty";
    EXPECT_EQ(field(s[5], 0), 1) << "the second dropship is empty";
    EXPECT_GT(field(s[6], 1), 20) << "the readout's yellow text";
}

} // namespace
