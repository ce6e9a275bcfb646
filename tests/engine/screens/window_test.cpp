// The engine in a real window under Xvfb, in each edition: the shots after frames 1, 10 and 40
// equal what the hidden surface held, their animations' areas match the golden hashes, and
// between frames 9 and 10 only the areas frame 10 reported change on the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "tests/engine/screens/screens_window.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using namespace screenwindow;

// Each agreed with the frame the engine composed on its hidden surface when taken, and the two
// editions' with each other; the shots were looked at.
const fixtures::GoldenEntry Window_Hashes[] = {
    {"window-tv2-1-picture", 0x6f45a88e66b340b2ULL},  {"window-tv2-1-spin", 0xe5abc60cfae9df06ULL},
    {"window-tv2-1-grow", 0x72bb5062370ecf93ULL},     {"window-tv2-1-text", 0xc061035ea15af564ULL},
    {"window-tv2-10-picture", 0xa1cd9fc7f9e57781ULL}, {"window-tv2-10-spin", 0x061f8049b165feffULL},
    {"window-tv2-10-grow", 0xea229455cce0d4edULL},    {"window-tv2-10-text", 0xfc488be07e9993e0ULL},
    {"window-tv2-40-picture", 0xadb3ef753b1aafabULL}, {"window-tv2-40-spin", 0x1340e00d0d567cc0ULL},
    {"window-tv2-40-grow", 0x307cc85f9e659737ULL},    {"window-tv2-40-text", 0xdeeab34b7af01397ULL},
    {"window-qm-1-picture", 0x6f45a88e66b340b2ULL},   {"window-qm-1-spin", 0xe5abc60cfae9df06ULL},
    {"window-qm-1-grow", 0x72bb5062370ecf93ULL},      {"window-qm-1-text", 0xc061035ea15af564ULL},
    {"window-qm-10-picture", 0xa1cd9fc7f9e57781ULL},  {"window-qm-10-spin", 0x061f8049b165feffULL},
    {"window-qm-10-grow", 0xea229455cce0d4edULL},     {"window-qm-10-text", 0xfc488be07e9993e0ULL},
    {"window-qm-40-picture", 0xadb3ef753b1aafabULL},  {"window-qm-40-spin", 0x1340e00d0d567cc0ULL},
    {"window-qm-40-grow", 0x307cc85f9e659737ULL},     {"window-qm-40-text", 0xdeeab34b7af01397ULL},
};

// The table is built on first use and then shared by all checks, with its length taken from the
// array, so a new hash needs no count changed.
fixtures::GoldenTable& Window_Golden() {
    static fixtures::GoldenTable table("engine-screens", Window_Hashes,
                                       sizeof Window_Hashes / sizeof Window_Hashes[0]);
    return table;
}

// A shot's rectangle as 5-6-5 pixels: python3-pil reads it, each 8-bit channel is narrowed back.
std::vector<uint16_t> Window_Shot_565(std::string const& picture, std::string const& raw, int x, int y) {
    // The crop is written as bare red, green and blue bytes, row after row without padding, which
    // is the layout the loop below indexes.
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
x, y, w, h = (int(v) for v in sys.argv[3:7])
open(sys.argv[2], 'wb').write(img.crop((x, y, x + w, y + h)).tobytes())
)";
    // With -c the script's argv[0] is "-c" itself, so the picture is argv[1], the raw file argv[2]
    // and the rectangle argv[3] to argv[6].
    tv2test::ChildResult const r =
        tv2test::run_child({"/usr/bin/python3", "-c", script, picture, raw, std::to_string(x),
                            std::to_string(y), std::to_string(WIDTH), std::to_string(HEIGHT)});
    EXPECT_EQ(r.status, 0) << "python3-pil is installed by scripts/common.sh: " << r.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> const rgb{std::istreambuf_iterator<char>(in), {}};
    // Sized for the full picture and zeroed, so callers can index any pixel even if the raw file
    // is short; the loop stops at its last whole triple.
    std::vector<uint16_t> px(size_t(WIDTH) * HEIGHT, 0);
    for (size_t i = 0; i < px.size() && i * 3 + 2 < rgb.size(); ++i) {
        // Adding 127 rounds to the nearest step, which undoes the widening however it was rounded:
        // a 5-bit 16 shown as 131 or 132 comes back as 16 in both cases.
        unsigned const red = (rgb[i * 3] * 31u + 127) / 255, green = (rgb[i * 3 + 1] * 63u + 127) / 255,
                       blue = (rgb[i * 3 + 2] * 31u + 127) / 255;
        // Red takes the top five bits, green six and blue the low five, so pure red becomes
        // 0xF800.
        px[i] = uint16_t(red << 11 | green << 5 | blue);
    }
    return px;
}

// Pixels are stored low byte first: the bytes 00 F8 read as 0xF800. A file that cannot be opened
// gives an empty vector, which the test's size comparison catches.
std::vector<uint16_t> Window_Dump(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> const bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint16_t> px(bytes.size() / 2);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint16_t(bytes[i * 2] | bytes[i * 2 + 1] << 8);
    return px;
}

// px must hold whole rows of WIDTH pixels. The start is y rows and x pixels in, each pixel has 2
// bytes, and the stride stays that of the full picture.
fixtures::Frame Window_Region(std::vector<uint16_t> const& px, Area const& a) {
    return fixtures::Frame::from_rows(px.data() + size_t(a.y) * WIDTH + size_t(a.x), a.w, a.h, 2, WIDTH * 2);
}

TEST(ScreensWindow, ShotsShowTheComposedFramesAndOnlyTheReportedAreasChange) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh (xvfb, imagemagick)";
    // A kept directory rather than the temporary one, so that the pictures can be looked at after
    // a failure.
    std::string const artifacts = SCREENS_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    // Must outlive the child process, which draws on this display.
    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/timeout", "120", SCREENS_WINDOW_PROGRAM, artifacts}, {{"DISPLAY", xvfb.display},
                                                                         {"SDL_VIDEODRIVER", "x11"},
                                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                                         {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;

    std::map<int, std::string> shots;
    std::map<int, std::vector<TRect<int>>> reported;
    std::istringstream lines(run.output);
    // Two kinds of line matter: "shot 10 path x y w h" and "rects 10 x,y,w,h x,y,w,h". Other lines
    // are passed over.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word;
        int frame = 0;
        in >> word >> frame;
        if (word == "shot") {
            std::string path;
            double x = 0, y = 0, w = 0, h = 0;
            in >> path >> x >> y >> w >> h;
            // The pixel comparison below does no scaling, so the picture must be shown at its own
            // size.
            EXPECT_EQ(w, double(WIDTH)) << "shown at 1:1";
            EXPECT_EQ(h, double(HEIGHT));
            // Packed as "path x y" and split again at blanks below, so the path must not contain
            // any.
            shots[frame] = path + " " + std::to_string(int(x)) + " " + std::to_string(int(y));
        } else if (word == "rects") {
            for (std::string r; in >> r;) {
                TRect<int> rect{};
                ASSERT_EQ(std::sscanf(r.c_str(), "%d,%d,%d,%d", &rect.X, &rect.Y, &rect.Width, &rect.Height),
                          4);
                reported[frame].push_back(rect);
            }
        }
    }
    // Guards the later lookups too: operator[] on a map would quietly create an empty entry for a
    // missing frame.
    ASSERT_EQ(shots.size(), sizeof SHOT_FRAMES / sizeof SHOT_FRAMES[0]) << run.output;
    tv2test::TempDir dir;
    std::map<int, std::vector<uint16_t>> shown;
    for (auto const& [frame, where] : shots) {
        std::istringstream in(where);
        std::string path;
        int x = 0, y = 0;
        in >> path >> x >> y;
        shown[frame] = Window_Shot_565(path, dir.file("shot.rgb"), x, y);
        std::string const dump =
            artifacts + "/hidden-" + TV2_EDITION_WORD + "-" + std::to_string(frame) + ".raw";
        std::vector<uint16_t> const hidden = Window_Dump(dump);
        // An assertion, because the loop below indexes both vectors by the size of one.
        ASSERT_EQ(hidden.size(), shown[frame].size());
        size_t differ = 0;
        for (size_t i = 0; i < hidden.size(); ++i) differ += hidden[i] != shown[frame][i];
        EXPECT_EQ(differ, 0u) << "frame " << frame << ": the window shows the composed frame; shot " << path;
        // Frame 9 has no golden hashes; it is kept only for the comparison with frame 10.
        if (frame == 9) continue;
        for (Area const& a : AREAS) {
            // The golden check gets the hidden surface's area beside the shot's, under a name such
            // as "window-qm-10-spin".
            fixtures::Frame const oracle = Window_Region(hidden, a);
            std::string const name =
                std::string("window-") + TV2_EDITION_WORD + "-" + std::to_string(frame) + "-" + a.name;
            auto result = Window_Golden().check(name, Window_Region(shown[frame], a), &oracle);
            EXPECT_TRUE(result.ok) << result.message << "; the shot is kept: " << path;
        }
    }
    EXPECT_EQ(reported[1].size(), 1u) << "the full redraw's one rectangle: the animations lie inside it";
    // With no rectangle reported, every changed pixel would count as outside and the message would
    // mislead.
    ASSERT_FALSE(reported[10].empty());
    size_t outside = 0, inside_changed = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // Set if any rectangle holds the pixel, so overlapping rectangles still count it once.
            bool in = false;
            for (TRect<int> const& r : reported[10]) in = in || r.Is_Within({x, y});
            bool const changed =
                shown[9][size_t(y) * WIDTH + size_t(x)] != shown[10][size_t(y) * WIDTH + size_t(x)];
            if (changed && !in) ++outside;
            if (changed && in) ++inside_changed;
        }
    EXPECT_EQ(outside, 0u) << "only the reported areas change between frames 9 and 10";
    // Without this a frozen window would pass, since two equal shots have no change outside the
    // areas either.
    EXPECT_GT(inside_changed, 0u) << "the animations moved";
}

} // namespace
