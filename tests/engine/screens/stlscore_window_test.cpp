// The score dialog of a won campaign mission in a real window under Xvfb, in each edition: the
// demo's template laid out at its golden rectangles, the par time, the time taken, the count and
// the ranking printed in them, and a click on its button through the harness's input script ends
// it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// For each rectangle "X,Y,W,H" of the picture: its ink pixels (the plain dialogs' light text) and
// a hash of its pixels.
std::vector<std::pair<long, long>> Ink(std::string const& picture, std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    px = list(img.crop((x, y, x + w, y + h)).getdata())
    print(sum(1 for p in px if p[0] > 170 and p[1] > 160 and p[2] < 200), hash(tuple(px)) & 0x7fffffff)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<long, long>> out;
    std::istringstream lines(r.output);
    for (long n = 0, m = 0; lines >> n >> m;) out.emplace_back(n, m);
    return out;
}

TEST(ScoreDialogWindow, TheDialogShowsTheMissionsTimesRankingAndCountAndItsButtonGoesOn) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    std::string const script = dir.path() + "/score.script";
    // The dialog's opening slides the button strip in, and then the ranking title is typed in:
    // the picture is taken once both have run.
    std::ofstream(script) << "d1+3000 dump\nd1+3400 click @ctl=1059\n";
    char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
    std::string const prefix =
        std::string(keep != nullptr ? keep : dir.path().c_str()) + "/score-" + TV2_EDITION_WORD;
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/timeout", "120", STLSCORE_WINDOW_PROGRAM},
                                                        {{"DISPLAY", xvfb.display},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"},
                                                         {"TV2_NATIVE_INPUT_SCRIPT", script},
                                                         {"TV2_NATIVE_WINDOW_DUMP", prefix},
                                                         {"TV2_NATIVE_WINDOW_DUMP_MS", "600000"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("closed"), std::string::npos) << "the click on 1059 ends the dialog:\n"
                                                            << run.output;
    // The golden rectangles, worked out by hand. The score dialog is laid out over the whole
    // 640 x 480 screen, which leaves its controls where the template's units put them: x = units
    // x 6 / 4, each of top and bottom = units x 13 / 8, rounded down; the game's resizing then
    // scales the demo's 300 x 162 reference to 300 x 163 (y x 163 / 162, rounded down) and makes
    // each control one pixel wider and higher. Par time (54,37,42,9 units): 81..144 x 60..74
    // gives 81,60,64,15; time taken (148,37,46,9) 222..291 gives 222,60,70,15. Count
    // (54,47,42,9): 76..91 gives 81,76,64,16. Ranking title and message (6,57 and 6,67, 188 x 9):
    // 9..291 x 92..107 and 108..123, above the animated picture's rectangle.
    // The button (72,82,56,14 units: 84 x 23, so 85 x 24) stands on the button strip's bottom
    // piece, inset by half of the 168-pixel sidebar less its width: x 640 - 85 - 41. The demo's
    // shell art puts that piece under its 100-pixel top and as many 40-pixel slots as fit in the
    // 380 pixels left, nine: y 100 + 9 x 40 - 24. The animated picture has its own rectangle at
    // this size.
    std::map<int, std::string> const golden = {
        {1777, "81,60,64,15"},  {1778, "222,60,70,15"},  {1782, "81,76,64,16"},    {1779, "9,92,283,16"},
        {1780, "9,108,283,16"}, {1059, "514,436,85,24"}, {1835, "24,142,424,220"},
    };
    for (auto const& [id, rect] : golden)
        EXPECT_NE(run.output.find("control " + std::to_string(id) + " " + rect), std::string::npos)
            << id << "\n"
            << run.output;
    std::string const dump = prefix + ".1.bmp";
    ASSERT_EQ(access(dump.c_str(), R_OK), 0) << run.output;
    std::vector<std::pair<long, long>> const ink =
        Ink(dump, {golden.at(1777), golden.at(1778), golden.at(1782), golden.at(1779), golden.at(1780)});
    ASSERT_EQ(ink.size(), 5u);
    char const* const what[] = {"the par time", "the time taken", "the count", "the ranking title",
                                "the ranking message"};
    for (int i = 0; i < 5; ++i) EXPECT_GT(ink[size_t(i)].first, 10) << what[i];
    EXPECT_NE(ink[0].second, ink[1].second) << "00:20:00 and 00:12:30 differ";
    // The title is typed in, and the plain painter that still paints dialogs draws each typing
    // step over the last without the dialog's background (README): its pixels are not compared.
    EXPECT_GT(ink[4].first, ink[2].first) << "the message is longer than the count";
}

} // namespace
