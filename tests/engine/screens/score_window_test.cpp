// The score screen in a real window under Xvfb, in each edition: once the name entry begins the
// panels stand at their places in the 640 x 400 area centred in 800 x 600, the surround stays
// black, and the name typed through the X server is in the hall of fame's file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Per rectangle: the share (percent) of the panels' steel (72, 88, 112) and of black, from PIL.
std::vector<std::pair<long, long>> Shares(std::string const& picture, std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    px = list(img.crop((x, y, x + w, y + h)).getdata())
    steel = sum(1 for (a, b, c) in px if abs(a - 72) < 12 and abs(b - 88) < 12 and abs(c - 112) < 12)
    black = sum(1 for p in px if max(p) < 8)
    print(100 * steel // len(px), 100 * black // len(px))
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<long, long>> out;
    std::istringstream lines(r.output);
    for (long steel = 0, black = 0; lines >> steel >> black;) out.emplace_back(steel, black);
    return out;
}

TEST(ScoreWindow, ThePanelsStandAtTheirPlacesAndTheTypedNameIsKept) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/timeout", "240", SCORE_WINDOW_PROGRAM, dir.path()}, {{"DISPLAY", xvfb.display},
                                                                        {"SDL_VIDEODRIVER", "x11"},
                                                                        {"SDL_AUDIODRIVER", "dummy"},
                                                                        {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    // Remaining 12 and lost 5, and 2,500 held of 2,000 + 500 taken in: (12 / 17 + 1) / 2 = 85.3.
    EXPECT_NE(run.output.find("row 0: 'Ann' 85 3 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("row 1: '' 0 0 0"), std::string::npos) << run.output;
    std::string const shot = dir.path() + "/score-" + TV2_EDITION_WORD + ".png";
    ASSERT_EQ(access(shot.c_str(), R_OK), 0) << run.output;
    // The area's corner is (80, 100). Inside the efficiency, credits, time, losses and best-scores
    // panels (clear of their texts), then the surround left of and below the area.
    std::vector<std::pair<long, long>> const s =
        Shares(shot, {"566,128,20,20", "567,253,20,20", "530,380,20,20", "272,160,20,20", "86,450,20,20",
                      "0,0,80,600", "0,500,800,100"});
    ASSERT_EQ(s.size(), 7u);
    for (size_t i = 0; i < 5; ++i) EXPECT_GT(s[i].first, 90) << "panel " << i;
    EXPECT_EQ(s[5].second, 100) << "left of the area";
    EXPECT_EQ(s[6].second, 100) << "below the area";
}

} // namespace
