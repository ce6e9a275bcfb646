// The territory campaign's map screen in a real window under Xvfb, in each edition: the replay
// reaches the caption of day 21 with the map drawn; the loop then waits with today's markers;
// hovering territory 7 describes its battle; a click chooses it, the session holds its settings
// and the review is recorded at day 20; a second run leaves through the back button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Each rectangle's most common colour, as "r,g,b", from PIL.
std::vector<std::string> VnsWindow_Colours(std::string const& picture,
                                           std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from collections import Counter
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    c = Counter(img.crop((x, y, x + w, y + h)).getdata()).most_common(1)[0][0]
    print('%d,%d,%d' % c)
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
    // Each shot shows the map drawn over the black screen (the window may add rows above it).
    std::string const base = dir.path() + "/vnssel-" + TV2_EDITION_WORD + "-";
    for (char const* shot : {"replay", "markers", "hover"}) {
        std::vector<std::string> const c = VnsWindow_Colours(base + shot + ".png", {"20,60,200,100"});
        ASSERT_EQ(c.size(), 1u) << shot;
        EXPECT_NE(c[0], "0,0,0") << shot << ": the overlays, not the black screen";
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
