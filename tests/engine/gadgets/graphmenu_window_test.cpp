// The graphic menu in a real window under Xvfb, in each edition, from the demo data's menu laid
// in as the theatre choice's file: after the intro the background and the three items' normal
// plates show; the X server's pointer over item 2 lights its plate and starts its highlight
// sound once; a click returns 2; Escape returns 9; with item 3 disabled its grey plate shows and
// a click on it returns nothing until Enter over item 1 returns 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Per rectangle "x,y,w,h": the mean red, green and blue, and the largest spread of a channel.
std::vector<std::array<long, 4>> GMW_Cells(std::string const& picture,
                                           std::vector<std::string> const& rects) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
for r in sys.argv[2:]:
    x, y, w, h = (int(v) for v in r.split(','))
    px = list(img.crop((x, y, x + w, y + h)).getdata())
    mean = [sum(p[c] for p in px) // len(px) for c in range(3)]
    spread = max(max(p[c] for p in px) - min(p[c] for p in px) for c in range(3))
    print(mean[0], mean[1], mean[2], spread)
)";
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script, picture};
    args.insert(args.end(), rects.begin(), rects.end());
    tv2test::ChildResult const r = tv2test::run_child(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::array<long, 4>> out;
    std::istringstream lines(r.output);
    for (std::array<long, 4> v{}; lines >> v[0] >> v[1] >> v[2] >> v[3];) out.push_back(v);
    return out;
}

// The plates' and the background's colours as the 16-bit screen shows them (six-bit palette
// values times four, cut to five and six bits and widened again).
struct GMW_Colour {
    char const* what;
    long r, g, b;
};
constexpr GMW_Colour GMW_BLACK{"black", 0, 0, 0}, GMW_NIGHT{"night", 24, 32, 80},
    GMW_STEEL{"steel", 120, 144, 176}, GMW_AMBER{"amber", 240, 176, 40}, GMW_ASH{"ash", 104, 104, 104};

void GMW_Expect(std::string const& shot, std::vector<std::pair<std::string, GMW_Colour>> const& cells) {
    std::vector<std::string> rects;
    for (auto const& c : cells) rects.push_back(c.first);
    std::vector<std::array<long, 4>> const got = GMW_Cells(shot, rects);
    ASSERT_EQ(got.size(), cells.size()) << shot;
    for (size_t i = 0; i < cells.size(); ++i) {
        GMW_Colour const& want = cells[i].second;
        SCOPED_TRACE(shot + " " + cells[i].first + " " + want.what);
        EXPECT_NEAR(got[i][0], want.r, 10);
        EXPECT_NEAR(got[i][1], want.g, 10);
        EXPECT_NEAR(got[i][2], want.b, 10);
        EXPECT_EQ(got[i][3], 0) << "one colour throughout";
    }
}

TEST(GraphicMenuWindow, HighlightClickEscapeAndADisabledItemThroughTheXServer) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir dir;
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/timeout", "120", GRAPHMENU_WINDOW_PROGRAM, dir.path()},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    EXPECT_NE(run.output.find("presentation 1 returned 2; item 2 highlighted 1 times"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("presentation 2 returned 9;"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("presentation 3 returned 1;"), std::string::npos) << run.output;

    // The background's corner is at (120, 90) of the 640 x 480 window; the plates are 160 x 48
    // at x 240 and y 130, 210 and 290; their marks lie in their left 50 pixels.
    std::string const outside = "0,0,100,80", back = "130,100,90,20";
    std::string const plate[3] = {"300,135,90,38", "300,215,90,38", "300,295,90,38"};
    std::string const base = dir.path() + "/graphmenu-";
    std::string const edition = std::string("-") + TV2_EDITION_WORD + ".png";
    GMW_Expect(base + "intro" + edition, {{outside, GMW_BLACK},
                                          {back, GMW_NIGHT},
                                          {plate[0], GMW_STEEL},
                                          {plate[1], GMW_STEEL},
                                          {plate[2], GMW_STEEL}});
    GMW_Expect(base + "lit" + edition, {{plate[0], GMW_STEEL}, {plate[1], GMW_AMBER}, {plate[2], GMW_STEEL}});
    GMW_Expect(base + "disabled" + edition,
               {{plate[0], GMW_STEEL}, {plate[1], GMW_STEEL}, {plate[2], GMW_ASH}, {back, GMW_NIGHT}});
}

} // namespace
