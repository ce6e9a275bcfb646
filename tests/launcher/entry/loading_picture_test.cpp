// The start-up picture as the player sees it: the real program on the demo data under Xvfb, stopped
// while the picture is held, and a shot of its window; the demo start also after the picture.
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
constexpr int PICTURE_WIDTH = 400, PICTURE_HEIGHT = 300;
constexpr int RED = 252, GREEN = 128, BLUE = 0;
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
char const TITLE[] = "^Tarvos 2$";
constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int PICTURE_WIDTH = 320, PICTURE_HEIGHT = 200;
constexpr int RED = 0, GREEN = 160, BLUE = 252;
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif
// The demo data's picture (one colour, palette entry 1 of its 6-bit palette) sits in the middle.
constexpr int PICTURE_X = (WIDTH - PICTURE_WIDTH) / 2, PICTURE_Y = (HEIGHT - PICTURE_HEIGHT) / 2;
static_assert(PICTURE_X > 0 && PICTURE_Y > 0, "the picture leaves a black border");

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

// A run of the real program on a fresh copy of the demo data in a window of its own display.
struct DemoRun {
    tv2test::TempDir tmp;
    tv2test::VirtualDisplay xvfb{"1024x768x24"};
    std::string output = tmp.file("run.out");
    int pid = -1;

    // A played recording of `frames` frames.
    void Start(std::vector<std::string> const& more, int frames = tv2demo::DemoOptions{}.frames) {
        std::string error;
        std::string const demo = tmp.file("demo");
        tv2demo::DemoOptions recording;
        recording.frames = frames;
        ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, recording, error)) << error;
        ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
        ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
        std::vector<std::string> argv = {TV2_NATIVE_PROGRAM,
                                         "--game=" TV2_EDITION_WORD,
                                         "--data-dir",
                                         demo,
                                         "--write-dir=" + tmp.file("write"),
                                         "--run-seconds=600",
                                         "--run-to=menu-return"};
        argv.insert(argv.end(), more.begin(), more.end());
        pid = tv2test::spawn_child(argv,
                                   {{"DISPLAY", xvfb.display},
                                    {"SDL_VIDEODRIVER", "x11"},
                                    {"SDL_AUDIODRIVER", "dummy"},
                                    {"HOME", tmp.path()},
                                    {"TMPDIR", tmp.path()},
                                    {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                                    {"ASAN_OPTIONS", "detect_leaks=0"}},
                                   output);
        ASSERT_GT(pid, 0);
    }

    // The window of the program's title, or "" (with the tool's answer in `why`).
    std::string Window(std::string& why) {
        tv2test::ChildResult const found =
            tv2test::run_child({"/usr/bin/xdotool", "search", "--name", TITLE}, {{"DISPLAY", xvfb.display}});
        why = found.output;
        return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
    }

    // With the program held still, a shot of its window into `picture`; "" or what went wrong.
    std::string Shoot(std::string const& picture) {
        kill(pid, SIGSTOP);
        std::string why;
        std::string const window = Window(why);
        tv2test::ChildResult shot;
        if (!window.empty())
            shot = tv2test::run_child({"/usr/bin/import", "-window", window, picture},
                                      {{"DISPLAY", xvfb.display}});
        kill(pid, SIGCONT);
        if (window.empty()) return "no window: " + why;
        return shot.status == 0 ? std::string() : "import: " + shot.output;
    }

    // True when the program ended within `seconds`; its exit status then in `status`.
    bool Wait(double seconds, int* status = nullptr) {
        if (!tv2test::wait_child(pid, seconds, status)) return false;
        pid = -1;
        return true;
    }

    ~DemoRun() {
        if (pid > 0) tv2test::stop_child(pid);
    }
};

// The milliseconds the hold line announces, once it is there (-1 when it never came).
int Wait_For_Hold(std::string const& output) {
    static char const HOLD_LINE[] = "game: the start-up picture stays ";
    if (!Wait_For_Text(output, HOLD_LINE, 120)) return -1;
    std::string const text = tv2test::read_file(output);
    return std::atoi(text.c_str() + text.find(HOLD_LINE) + sizeof HOLD_LINE - 1);
}

// Halfway through what is left of the hold, giving the display server time to draw.
void Sleep_Through_Half(int left) {
    usleep(useconds_t(std::min(std::max(left / 2, 20), 2000)) * 1000);
}

// The battlefield's view: the window less the sidebar on the right and the tab bar's height.
constexpr int VIEW_WIDTH = WIDTH - 168, VIEW_HEIGHT = HEIGHT - 32;

// Checks a shot of the window: the picture's colour where the picture lies (when `with_picture`),
// black everywhere else but in the battlefield's view, the command bar under it and the sidebar
// beside it (when `view_drawn`), whose picture is the map's and its veils', and the start-up
// picture's texts in white (the loading line at the top, the brand and the notices at the foot),
// which print with the picture.
void Check_Shot(std::string const& picture, bool with_picture, bool view_drawn = false) {
    int width = 0, height = 0;
    std::vector<uint8_t> const rgb = Read_RGB(picture, picture + ".rgb", width, height);
    ASSERT_EQ(width, WIDTH);
    ASSERT_EQ(height, HEIGHT);
    ASSERT_EQ(rgb.size(), size_t(WIDTH) * HEIGHT * 3);
    int wrong_inside = 0, wrong_outside = 0, text = 0;
    std::string first_wrong;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t const* p = &rgb[(size_t(y) * WIDTH + size_t(x)) * 3];
            if (view_drawn && x < VIEW_WIDTH && y < VIEW_HEIGHT) continue;
            // The sidebar beside the view (the credits tab, the radar panel and its frame, and the
            // build sidebar's frame below them) and the command bar under the view.
            if (view_drawn && x >= VIEW_WIDTH) continue;
            if (view_drawn && x < VIEW_WIDTH && y >= VIEW_HEIGHT) continue;
            bool const inside = with_picture && x >= PICTURE_X && x < PICTURE_X + PICTURE_WIDTH &&
                                y >= PICTURE_Y && y < PICTURE_Y + PICTURE_HEIGHT;
            bool const right = inside ? std::abs(p[0] - RED) <= 8 && std::abs(p[1] - GREEN) <= 8 &&
                                            std::abs(p[2] - BLUE) <= 8
                                      : p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (right) continue;
            bool const text_rows = y < 40 || y >= HEIGHT - 60;
            if (with_picture && !inside && text_rows && p[0] >= 240 && p[1] >= 240 && p[2] >= 240) {
                ++text;
                continue;
            }
            ++(inside ? wrong_inside : wrong_outside);
            if (first_wrong.empty())
                first_wrong = std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(p[0]) +
                              " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
        }
    }
    EXPECT_EQ(wrong_inside, 0) << picture << ": " << first_wrong;
    EXPECT_EQ(wrong_outside, 0) << picture << ": " << first_wrong;
    if (with_picture) {
        EXPECT_GT(text, 200) << picture << ": the start-up texts are missing";
    }
}

void Need_Tools() {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
}

TEST(LoadingPicture, TheWindowShowsThePictureCentredOnBlackDuringTheHold) {
    ASSERT_NO_FATAL_FAILURE(Need_Tools());
    DemoRun run;
    // Without a recording the main menu follows the picture; Exit Game and OK end the run.
    std::string const script = run.tmp.file("exit.script");
    std::ofstream(script) << "d1+300 click @ctl=1006\nd2+300 click @ctl=1454\n";
    ASSERT_NO_FATAL_FAILURE(run.Start({"--input-script=" + script}));
    int const left = Wait_For_Hold(run.output);
    std::string const picture = run.tmp.file("shot.png");
    std::string shot_error;
    if (left >= 0) {
        Sleep_Through_Half(left);
        shot_error = run.Shoot(picture);
    }
    bool const ended = run.Wait(120);
    ASSERT_GE(left, 0) << tv2test::read_file(run.output);
    ASSERT_EQ(shot_error, "");
    EXPECT_TRUE(ended) << tv2test::read_file(run.output);
    Check_Shot(picture, true);
}

// The demo start as scripts/run.sh --demo plays it: the picture, then the recorded game in the
// battlefield's view with black around it, then the main menu, where the window goes and the
// program ends well.
TEST(LoadingPicture, TheDemoStartShowsThePictureThenTheViewThenClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Need_Tools());
    DemoRun run;
    ASSERT_NO_FATAL_FAILURE(run.Start({"--game-args=-ATTRACT -SPEEDCONTROL"}, 300));
    int const left = Wait_For_Hold(run.output);
    std::string const picture = run.tmp.file("held.png"), after = run.tmp.file("playing.png");
    std::string held_error = "not taken", playing_error = "not taken";
    if (left >= 0) {
        Sleep_Through_Half(left);
        held_error = run.Shoot(picture);
    }
    // The recorded game plays 300 frames at the recording's speed: seconds, with its first frame
    // drawn once the milestone is announced.
    bool const playing = left >= 0 && Wait_For_Text(run.output, "run-to: reached frames ", 120);
    if (playing) {
        usleep(500000);
        playing_error = run.Shoot(after);
    }
    int status = -1;
    bool const ended = run.Wait(120, &status);
    std::string const text = tv2test::read_file(run.output);
    ASSERT_GE(left, 0) << text;
    ASSERT_TRUE(playing) << text;
    EXPECT_EQ(held_error, "");
    EXPECT_EQ(playing_error, "");
    ASSERT_TRUE(ended) << text;
    EXPECT_EQ(status, 0) << text;
    // After the recording the main menu opens, where the run stops.
    EXPECT_NE(text.find("run-to: reached menu-return "), std::string::npos) << text;
    EXPECT_NE(text.find("run-to: target menu-return; stopped: target reached"), std::string::npos) << text;
    std::string why;
    EXPECT_EQ(run.Window(why), "") << "the window outlived the program";
    if (held_error.empty()) Check_Shot(picture, true);
    if (playing_error.empty()) Check_Shot(after, false, true);
}

} // namespace
