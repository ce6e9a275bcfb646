// The loading screen in a real window under Xvfb, in each edition, with the demo data at half the
// load: the campaign shows DEMO20's picture between its strips with the title inside the top
// strip, the skirmish the country's picture, its name and the loading caption; one bar, half full.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace loadscreen_window_test {

constexpr bool QM = TV2_EDITION_QM != 0;

// The "NAME X,Y,W,H" and "rows X,Y" lines of the program.
std::map<std::string, std::vector<int>> Lines(std::string const& output) {
    std::map<std::string, std::vector<int>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        char name[16] = {};
        int v[4] = {};
        int const n = std::sscanf(line.c_str(), "%15s %d,%d,%d,%d", name, &v[0], &v[1], &v[2], &v[3]);
        if (n >= 3) lines[name] = std::vector<int>(v, v + (n - 1));
    }
    return lines;
}

// For each rectangle: its bar-coloured pixels (warm: red well above blue), its text pixels (light in
// every channel), its accent pixels (the pictures' stripes), the pixels that differ in `before` and
// the pure green ones (the generated map's test picture).
std::vector<std::vector<long>> Counts(std::string const& picture, std::string const& before,
                                      std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
px = Image.open(sys.argv[1]).convert('RGB').load()
old = Image.open(sys.argv[2]).convert('RGB').load()
for r in sys.argv[3:]:
    x, y, w, h = (int(v) for v in r.split(','))
    warm = light = accent = moved = green = 0
    for j in range(y, y + h):
        for i in range(x, x + w):
            p = px[i, j]
            warm += p[0] > 100 and p[0] - p[2] > 60
            light += min(p) > 150
            accent += p[0] > 200 and p[1] > 150 and p[2] < 100
            moved += p != old[i, j]
            green += p[1] > 200 and p[0] < 60 and p[2] < 60
    print(warm, light, accent, moved, green)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture, before};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::vector<long>> out;
    std::istringstream lines(r.output);
    for (long a = 0, b = 0, c = 0, d = 0, e = 0; lines >> a >> b >> c >> d >> e;)
        out.push_back({a, b, c, d, e});
    return out;
}

std::string Box(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

class LoadScreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/python3", "/usr/bin/import"})
            ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    }
    // Runs the program in `mode`; its output, and the shots' prefix in `shot`.
    std::string Run(char const* mode, std::string& shot) {
        char const* keep = std::getenv("TV2_SCREENSHOT_DIR");
        shot = std::string(keep != nullptr ? keep : dir.path().c_str()) + "/loading-" + mode + "-" +
               TV2_EDITION_WORD;
        tv2test::VirtualDisplay xvfb("1280x1024x24");
        EXPECT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
        if (xvfb.display.empty()) return {};
        tv2test::ChildResult const run =
            tv2test::run_child({"/usr/bin/timeout", "120", LOADSCREEN_WINDOW_PROGRAM, mode, shot},
                               {{"DISPLAY", xvfb.display},
                                {"SDL_VIDEODRIVER", "x11"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"ASAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
        return run.output;
    }
    tv2test::TempDir dir;
};

TEST_F(LoadScreenWindow, TheDemoMissionShowsItsPictureBetweenTheStripsWithItsTitleAndAHalfBar) {
    std::string shot;
    auto lines = Lines(Run("campaign", shot));
    ASSERT_EQ(lines["top"], (std::vector<int>{112, 84, 800, 40}));
    ASSERT_EQ(lines["picture"], (std::vector<int>{112, 124, 800, 520}));
    ASSERT_EQ(lines["bottom"], (std::vector<int>{112, 644, 800, 40}));
    ASSERT_EQ(lines["rows"], (std::vector<int>{276, 651}));
    // The bar's window starts 8 right of the rows' origin and is 240 wide: from 25 % to 50 % only its
    // second quarter changes.
    auto const counts = Counts(shot + "-50.png", shot + "-25.png",
                               {Box(112, 124, 800, 520), Box(122, 94, 200, 16), Box(284, 651, 58, 30),
                                Box(346, 651, 56, 30), Box(406, 640, 506, 44), Box(0, 0, 112, 768)});
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_GT(counts[0][2], 10000) << "DEMO20's picture with its stripes";
    EXPECT_EQ(counts[0][3], 0) << "the picture stays as it was";
    EXPECT_GT(counts[1][1], 20) << "the title at the top strip's corner plus 10";
    EXPECT_GT(counts[2][0], 58 * 8) << "the bar's first quarter";
    EXPECT_EQ(counts[2][3], 0);
    EXPECT_GT(counts[3][3], 56 * 8) << "the second quarter fills between the reports";
    EXPECT_EQ(counts[4][3], 0) << "and nothing beyond the half";
    EXPECT_EQ(counts[5][0] + counts[5][1] + counts[5][2], 0) << "black beside the centred screen";
}

TEST_F(LoadScreenWindow, ASkirmishShowsTheCountryItsNameTheCaptionAndAHalfBar) {
    std::string shot;
    auto lines = Lines(Run("skirmish", shot));
    ASSERT_EQ(lines["picture"], (std::vector<int>{112, 84, 800, 600}));
    ASSERT_EQ(lines["rows"], (std::vector<int>{128, 405}));
    ASSERT_EQ(lines["caption"], (std::vector<int>{132, 384, 200, 20}));
    int const name_x = QM ? 652 : 645, name_y = QM ? 394 : 629;
    // The bar's window starts at 136 and is 200 wide: from 25 % to 50 % only its second quarter
    // changes.
    auto const counts = Counts(shot + "-50.png", shot + "-25.png",
                               {Box(112, 84, 800, 600), Box(name_x, name_y, 200, 20), Box(132, 384, 200, 20),
                                Box(137, 405, 47, 28), Box(188, 405, 46, 28), Box(238, 400, 674, 40)});
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_GT(counts[0][2], 10000) << "the country's picture";
    EXPECT_GT(counts[1][1], 20) << "the country's name";
    EXPECT_GT(counts[2][1], 20) << "the loading caption";
    EXPECT_GT(counts[3][0], 47 * 6) << "the bar's first quarter";
    EXPECT_EQ(counts[3][3], 0);
    EXPECT_GT(counts[4][3], 46 * 6) << "the second quarter fills between the reports";
    EXPECT_EQ(counts[5][3], 0) << "and nothing beyond the half";
}

// A generated map's picture in the map box of the expansion's network loading screen, fitted and
// centred; the base edition has no box, its country picture stays there.
TEST_F(LoadScreenWindow, AGeneratedMapsPictureShowsInTheMapBoxInTheExpansion) {
    std::string shot;
    auto lines = Lines(Run("generated", shot));
    std::vector<int> const box = lines["mapbox"];
    ASSERT_EQ(box.size(), 4u);
    // 60 x 40 fitted: k = min(W * 1000 / 60, H * 1000 / 40), the rows or columns left over black.
    int const k = std::min(box[2] * 1000 / 60, box[3] * 1000 / 40);
    int const sw = 60 * k / 1000, sh = 40 * k / 1000;
    int const mx = (box[2] - sw) / 2, my = (box[3] - sh) / 2;
    auto const counts = Counts(shot + "-50.png", shot + "-25.png",
                               {Box(box[0] + mx, box[1] + my, sw, sh), Box(112, 84, 800, 600)});
    ASSERT_EQ(counts.size(), 2u);
    if (QM) {
        EXPECT_EQ(counts[0][4], long(sw) * sh) << "every pixel of the fitted picture is the map's green";
        EXPECT_EQ(counts[1][4], long(sw) * sh) << "and no green elsewhere";
    } else {
        EXPECT_EQ(counts[1][4], 0) << "no map drawn in the base edition";
        EXPECT_GT(counts[0][2], 0) << "the country's picture where the box would be";
    }
}

} // namespace loadscreen_window_test
