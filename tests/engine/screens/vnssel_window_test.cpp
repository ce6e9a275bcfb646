// The territory campaign's map screen in a real window under Xvfb, in each edition: the replay
// reaches the caption of day 21 with each territory's owner overlay in its rectangle; the loop
// then waits with today's markers; hovering territory 7 lights its outline and describes its
// battle; a click chooses it, the session holds its settings and the review is recorded at day 20;
// a second run leaves through the back button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/screens/vnssel_fixture.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Each rectangle's most common colour, as "r,g,b", from PIL; with `levels` each channel as f
// (full, 247 and up: the renderer widens 6-bit green its own way), 0 (8 and below) or ?.
std::vector<std::string> VnsWindow_Colours(std::string const& picture, std::vector<std::string> const& rects,
                                           bool levels = false) {
    static char const* script = R"(
import sys
from collections import Counter
from PIL import Image
img = Image.open(sys.argv[2]).convert('RGB')
def level(c):
    return 'f' if c >= 247 else '0' if c <= 8 else '?'
for r in sys.argv[3:]:
    x, y, w, h = (int(v) for v in r.split(','))
    c = Counter(img.crop((x, y, x + w, y + h)).getdata()).most_common(1)[0][0]
    print(''.join(level(v) for v in c) if sys.argv[1] == 'levels' else '%d,%d,%d' % c)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, levels ? "levels" : "rgb", picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> out;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

// The window shows the 320 by 240 screen whole, the map at (0, 30): territory k's cell is column
// k % 4, row k / 4. Its inside, clear of the texts along the map's top and bottom edges, and its
// left ring, which only the highlight fills.
std::string VnsWindow_Inside(int k) {
    int const x = (k % 4) * VNS_CELL_W, y = 30 + (k / 4) * VNS_CELL_H;
    return std::to_string(x + 8) + "," + std::to_string(y + 14) + ",44,24";
}
std::string VnsWindow_Ring(int k) {
    int const x = (k % 4) * VNS_CELL_W, y = 30 + (k / 4) * VNS_CELL_H;
    return std::to_string(x) + "," + std::to_string(y + 14) + "," + std::to_string(VNS_RING) + ",24";
}

// The owners of the last day, by the fixture's table: 2, 5 and 7 disputed (frame 3, green), the
// other even ones Soviet (frame 1, red), the odd ones Allied (frame 2, blue).
std::string VnsWindow_Owner_Colour(int k) {
    if (k == 2 || k == 5 || k == 7) return "0f0";
    return k % 2 == 0 ? "f00" : "00f";
}

tv2test::ChildResult VnsWindow_Run(std::string const& dir, char const* mode) {
    tv2test::VirtualDisplay xvfb("640x480x24");
    EXPECT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    return tv2test::run_child({"/usr/bin/timeout", "240", VNSSEL_WINDOW_PROGRAM, dir, mode},
                              {{"DISPLAY", xvfb.display},
                               {"SDL_VIDEODRIVER", "x11"},
                               {"SDL_AUDIODRIVER", "dummy"},
                               {"ASAN_OPTIONS", "detect_leaks=0"}});
}

TEST(VnsSelWindow, ReplayMarkersHoverAndChoice) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::ChildResult const run = VnsWindow_Run(dir.path(), "choose");
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("caption VNS:ReviewingHistory\nVNS:ReviewingHistoryDay 21"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("markers 2 5 7\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lit 7\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("lit 5\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("tooltip VNS:TerritorySelDispToolTip"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("text VNS:TerritoryPrefixVNS:WorldMap07VNS:TerritorySuffix"), std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("chosen 1 territory 7 units 7 tech 4 credits 5000 allies 1 bases 0 mcv 1 crates 0 "
                        "super 1 short 0 truce 0 fog 0 bridges 1 ally 0 ai 0 difficulty 1"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("history LastDayNA=20"), std::string::npos) << run.output;
    // Each shot shows the map drawn over the black screen.
    std::string const base = dir.path() + "/vnssel-" + TV2_EDITION_WORD + "-";
    for (char const* shot : {"replay", "markers", "hover"}) {
        std::vector<std::string> const c = VnsWindow_Colours(base + shot + ".png", {"20,60,200,100"});
        ASSERT_EQ(c.size(), 1u) << shot;
        EXPECT_NE(c[0], "0,0,0") << shot << ": the overlays, not the black screen";
    }
    // Every shot: each territory's owner overlay in its rectangle, and the rings dark but territory
    // 7's while it is hovered (the highlight, white); the markers (yellow, centred on the target
    // points) once today's battles are marked.
    for (char const* shot : {"replay", "markers", "hover"}) {
        std::vector<std::string> rects;
        for (int k = 0; k < 12; k++) rects.push_back(VnsWindow_Inside(k));
        for (int k = 0; k < 12; k++) rects.push_back(VnsWindow_Ring(k));
        for (int k : {2, 5, 7})
            rects.push_back(std::to_string((k % 4) * VNS_CELL_W + 22) + "," +
                            std::to_string(30 + (k / 4) * VNS_CELL_H + 17) + ",6,6");
        std::vector<std::string> const c = VnsWindow_Colours(base + shot + ".png", rects, true);
        ASSERT_EQ(c.size(), rects.size()) << shot;
        bool const hover = std::string(shot) == "hover";
        for (int k = 0; k < 12; k++) {
            EXPECT_EQ(c[size_t(k)], VnsWindow_Owner_Colour(k)) << shot << ": territory " << k << "'s owner";
            EXPECT_EQ(c[size_t(12 + k)], hover && k == 7 ? "fff" : "000")
                << shot << ": territory " << k << "'s ring";
        }
        // The hovered territory's marker shows its frames from the dividing frame on (cyan).
        bool const marked = std::string(shot) != "replay";
        int const disputed[] = {2, 5, 7};
        for (size_t i = 0; i < 3; i++) {
            int const k = disputed[i];
            std::string const want = !marked ? VnsWindow_Owner_Colour(k) : hover && k == 7 ? "0ff" : "ff0";
            EXPECT_EQ(c[24 + i], want) << shot << ": territory " << k << "'s marker";
        }
    }
}

TEST(VnsSelWindow, TheBackButtonLeavesWithoutAChoice) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::ChildResult const run = VnsWindow_Run(dir.path(), "back");
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("tooltip NXL:VNSTerritoryBack"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("chosen 0 territory -1 "), std::string::npos) << run.output;
}

} // namespace
