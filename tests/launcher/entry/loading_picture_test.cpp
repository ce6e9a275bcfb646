// The start-up picture as the player sees it: the real program on the demo data under Xvfb, stopped
// while the picture is held, and a shot of its window.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/temp_dir.h"

namespace {

#if TV2_EDITION_QM
char const TITLE[] = "^Morvane$";
constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int PICTURE_X = 200, PICTURE_Y = 150, PICTURE_WIDTH = 400, PICTURE_HEIGHT = 300;
constexpr int RED = 252, GREEN = 128, BLUE = 0;
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
char const TITLE[] = "^Tarvos 2$";
constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int PICTURE_X = 160, PICTURE_Y = 140, PICTURE_WIDTH = 320, PICTURE_HEIGHT = 200;
constexpr int RED = 0, GREEN = 160, BLUE = 252;
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif

// Waits until the file holds `text`, or the time is up.
bool Wait_For_Text(std::string const& path, std::string const& text, double seconds) {
    for (int i = 0; i < int(seconds * 50); ++i) {
        if (tv2test::read_file(path).find(text) != std::string::npos) return true;
        usleep(20000);
    }
    return false;
}

// A picture's size and its pixels as packed 8-bit RGB, through python3-pil.
std::vector<uint8_t> Read_RGB(std::string const& picture, std::string const& raw, int& width, int& height) {
    static char const* script = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
open(sys.argv[2], 'wb').write(img.tobytes())
print(img.size[0], img.size[1])
)";
    tv2test::ChildResult const r = tv2test::run_child({"/usr/bin/python3", "-c", script, picture, raw});
    EXPECT_EQ(r.status, 0) << "python3-pil is installed by scripts/common.sh: " << r.output;
    width = height = 0;
    std::sscanf(r.output.c_str(), "%d %d", &width, &height);
    std::ifstream in(raw, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(LoadingPicture, TheWindowShowsThePictureCentredOnBlackDuringTheHold) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    std::string error;
    std::string const demo = tmp.file("demo");
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, tv2demo::DemoOptions{}, error)) << error;
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);

    tv2test::VirtualDisplay xvfb("1024x768x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    std::string const output = tmp.file("run.out");
    int const pid = tv2test::spawn_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--data-dir", demo,
                                          "--write-dir=" + tmp.file("write"), "--run-seconds=600",
                                          "--run-to=menu-return"},
                                         {{"DISPLAY", xvfb.display},
                                          {"SDL_VIDEODRIVER", "x11"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"HOME", tmp.path()},
                                          {"TMPDIR", tmp.path()},
                                          {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                                          {"ASAN_OPTIONS", "detect_leaks=0"}},
                                         output);
    ASSERT_GT(pid, 0);
    // The hold announces itself once the picture is up; the shot is taken halfway through what is
    // left of it, giving the display server time to draw, with the program held still.
    static char const HOLD_LINE[] = "game: the start-up picture stays ";
    bool const held = Wait_For_Text(output, HOLD_LINE, 120);
    if (held) {
        std::string const text = tv2test::read_file(output);
        int const left = std::atoi(text.c_str() + text.find(HOLD_LINE) + sizeof HOLD_LINE - 1);
        usleep(useconds_t(std::min(std::max(left / 2, 20), 2000)) * 1000);
        kill(pid, SIGSTOP);
    }
    std::string const picture = tmp.file("shot.png");
    tv2test::ChildResult found, shot;
    if (held) {
        found =
            tv2test::run_child({"/usr/bin/xdotool", "search", "--name", TITLE}, {{"DISPLAY", xvfb.display}});
        std::string const window = found.output.substr(0, found.output.find('\n'));
        shot =
            tv2test::run_child({"/usr/bin/import", "-window", window, picture}, {{"DISPLAY", xvfb.display}});
        kill(pid, SIGCONT);
    }
    bool const ended = tv2test::wait_child(pid, 120);
    if (!ended) tv2test::stop_child(pid);
    ASSERT_TRUE(held) << tv2test::read_file(output);
    ASSERT_EQ(found.status, 0) << found.output;
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_TRUE(ended) << tv2test::read_file(output);

    int width = 0, height = 0;
    std::vector<uint8_t> const rgb = Read_RGB(picture, tmp.file("shot.rgb"), width, height);
    ASSERT_EQ(width, WIDTH);
    ASSERT_EQ(height, HEIGHT);
    ASSERT_EQ(rgb.size(), size_t(WIDTH) * HEIGHT * 3);
    int wrong_inside = 0, wrong_outside = 0;
    std::string first_wrong;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t const* p = &rgb[(size_t(y) * WIDTH + size_t(x)) * 3];
            bool const inside = x >= PICTURE_X && x < PICTURE_X + PICTURE_WIDTH && y >= PICTURE_Y &&
                                y < PICTURE_Y + PICTURE_HEIGHT;
            bool const right = inside ? std::abs(p[0] - RED) <= 8 && std::abs(p[1] - GREEN) <= 8 &&
                                            std::abs(p[2] - BLUE) <= 8
                                      : p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (right) continue;
            ++(inside ? wrong_inside : wrong_outside);
            if (first_wrong.empty())
                first_wrong = std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(p[0]) +
                              " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
        }
    }
    EXPECT_EQ(wrong_inside, 0) << first_wrong;
    EXPECT_EQ(wrong_outside, 0) << first_wrong;
}

} // namespace
