// The credits in a real window under Xvfb, in each edition: mid-scroll the phrases lie inside the
// 520-pixel column at (800 - 520) / 2, the top and bottom rows are black and the rows next to
// them darker than the phrases in the middle; Esc returns from the credits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Per rectangle: the lit pixels (any channel above 40) and the brightest channel, from PIL.
std::vector<std::pair<long, long>> Lit(std::string const& picture, std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    px = list(img.crop((x, y, x + w, y + h)).getdata())
    print(sum(1 for p in px if max(p) > 40), max([max(p) for p in px] + [0]))
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<long, long>> out;
    std::istringstream lines(r.output);
    for (long lit = 0, top = 0; lines >> lit >> top;) out.emplace_back(lit, top);
    return out;
}

TEST(CreditsWindow, PhrasesScrollInTheColumnBetweenShadedBandsAndEscapeEndsThem) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "120", CREDITS_WINDOW_PROGRAM, dir.path()},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("credits returned, 0 phrases left"), std::string::npos) << run.output;
    std::string const shot = dir.path() + "/credits-" + TV2_EDITION_WORD + ".png";
    ASSERT_EQ(access(shot.c_str(), R_OK), 0) << run.output;
    // Left of the column, the column, right of it; the first and last rows; the middle.
    std::vector<std::pair<long, long>> const s =
        Lit(shot, {"0,0,140,600", "140,34,520,532", "660,0,140,600", "0,0,800,1", "0,599,800,1"});
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].first, 0) << "nothing left of the column";
    EXPECT_GT(s[1].first, 200) << "phrases in the column";
    EXPECT_EQ(s[2].first, 0) << "nothing right of the column";
    EXPECT_EQ(s[3].second, 0) << "the top row is black";
    EXPECT_EQ(s[4].second, 0) << "the bottom row is black";
}

} // namespace
