// The SDL host with SDL's dummy video driver, reading the drawn window back: the hand-over of
// frames between threads, the audio callback's sizing, the environment switches, the reuse of the
// window, the layout and its mapping, the menu backdrop, the folded notice and the fallback
// buttons, and screenshots confined to the write folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dsound.h"
#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"
#include "winport/user32/movie_state.h"
#include "winport/user32/window.h"

namespace {

using app::hook_answers;
using app::host_state;

struct Rgb {
    int r, g, b;
};

// A visible dialog as the dialog builder makes one, so that the window emulation answers that a
// menu is shown; none while `shown` is false.
class MenuDialog {
public:
    // Registers the class on every visible construction and ignores the result, so a second dialog
    // in the same process may repeat the name. With `shown` false, nothing is registered and
    // dialog_ stays null.
    explicit MenuDialog(bool shown) {
        if (!shown) return;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "HostTestDialog";
        RegisterClassA(&wc);
        dialog_ = CreateWindowExA(0, "HostTestDialog", "Menu", WS_VISIBLE, 0, 0, 640, 400, nullptr, nullptr,
                                  nullptr, nullptr);
        // CreateWindowExA makes a plain window of a test class here. The dialog flag and the entry
        // in dialog_windows() are therefore set by hand, and both are in place before the
        // constructor returns.
        tv2port::window_of(dialog_)->is_dialog = true;
        tv2port::dialog_windows().push_back(dialog_);
    }
    ~MenuDialog() {
        if (dialog_) DestroyWindow(dialog_);
    }
    // The destructor destroys dialog_, so two copies would destroy the same window twice.
    MenuDialog(const MenuDialog&) = delete;
    MenuDialog& operator=(const MenuDialog&) = delete;

private:
    HWND dialog_ = nullptr;
};

// Each test gets a freshly installed host and a window of 800x600, but host_state() and
// hook_answers() are process-wide. SetUp resets just the fields it names; a test that changes
// another field of host_state() has to put it back itself, or the next test inherits it.
class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both drivers are chosen before SDL_Init, because SDL picks its video driver from the
        // environment when the subsystem starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void SetUp() override {
        // The answers and switches are cleared before the host is installed and the window made,
        // so whatever those two calls record or read starts from known values.
        hook_answers() = app::HookAnswers{};
        auto& s = host_state();
        s.touch_ui = false;
        s.system_views = true;
        s.system_toolbar = false;
        hostos::toolbar_forget();
        s.controls = 0;
        s.menu_fill_on = s.menu_scale_fit = false;
        tv2_install_sdl_host();
        window = static_cast<SDL_Window*>(tv2port::host()->create_window("host test", 800, 600));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(s.renderer, nullptr);
        // Brings the window to 800x600 whatever size it had, so that an 800x600 frame maps one
        // game pixel to one window pixel and tests can use the same coordinates for both.
        SDL_SetWindowSize(window, 800, 600);
        s.layout_dirty = false;
    }
    void TearDown() override {
        tv2_sdl_host_release();
        tv2port::set_host(nullptr);
    }

    // A frame of one colour, with an optional rectangle of another.
    static std::vector<uint16_t> frame(int w, int h, uint16_t colour) {
        // Colours are 16-bit with 5, 6 and 5 bits for red, green and blue: 0xF800 is full red,
        // 0x07E0 full green, 0x001F full blue and 0xFFFF white. The casts widen the sides before
        // they are multiplied.
        return std::vector<uint16_t>(size_t(w) * size_t(h), colour);
    }
    static void present(const std::vector<uint16_t>& pixels, int w, int h, int bits = 16) {
        // The pitch is given in bytes, two per pixel, whatever `bits` says, so a test can claim
        // another depth for the same buffer.
        tv2port::host()->present(pixels.data(), w, h, w * 2, bits);
    }
    // Reads one pixel back from the renderer, in window coordinates rather than the game's. A
    // failed read is reported as a test failure and then yields black, as v stays 0.
    static Rgb pixel(int x, int y) {
        uint32_t v = 0;
        const SDL_Rect r{x, y, 1, 1};
        // ARGB8888 is a packed format, so red sits at bits 16 to 23 of the integer on any byte
        // order and the shifts below hold. The last argument is the pitch of a single 4-byte
        // pixel.
        EXPECT_EQ(SDL_RenderReadPixels(host_state().renderer, &r, SDL_PIXELFORMAT_ARGB8888, &v, 4), 0);
        return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
    }
    // The slack covers rounding when 5-bit and 6-bit channels are widened to 8 bits and when
    // colours are blended.
    static void expect_near(Rgb got, Rgb want, const char* what, int slack = 3) {
        EXPECT_NEAR(got.r, want.r, slack) << what;
        EXPECT_NEAR(got.g, want.g, slack) << what;
        EXPECT_NEAR(got.b, want.b, slack) << what;
    }
    // Gets a frame onto the window by either route: a last present time of 0 lifts the pacing so
    // that present may draw at once, and the wait afterwards flushes the frame if it was held
    // back.
    static void draw_now(const std::vector<uint16_t>& pixels, int w, int h) {
        host_state().last_present_ms = 0;
        present(pixels, w, h);
        // Within SDL's first 100 ms the frame waits for the main thread's next wait.
        tv2port::host()->wait_begins();
    }

    SDL_Window* window = nullptr;
};

TEST_F(HostTest, FramesOfAnotherDepthAreIgnored) {
    draw_now(frame(800, 600, 0x001F), 800, 600);
    host_state().last_present_ms = 0;
    present(frame(800, 600, 0xF800), 800, 600, 8);
    // The two checks cover both ways the 8-bit frame could have got through: held for the next
    // wait, or already drawn in red over the blue.
    EXPECT_FALSE(host_state().deferred_pending.load());
    expect_near(pixel(400, 300), {0, 0, 255}, "still the 16-bit frame");
}

TEST_F(HostTest, AWorkerThreadsFrameIsDrawnAtTheNextWait) {
    draw_now(frame(800, 600, 0x001F), 800, 600);
    const std::vector<uint16_t> red = frame(800, 600, 0xF800);
    // With the last present long past, pacing is no reason to hold the frame back, so what defers
    // it is that present runs on another thread.
    host_state().last_present_ms = 0;
    std::thread worker([&] { present(red, 800, 600); });
    // Joining first means present has returned before the flag and the window are looked at, so
    // the checks do not race with the worker.
    worker.join();
    EXPECT_TRUE(host_state().deferred_pending.load());
    expect_near(pixel(400, 300), {0, 0, 255}, "not drawn on the worker");
    tv2port::host()->wait_begins();
    expect_near(pixel(400, 300), {255, 0, 0}, "drawn at the main thread's wait");
    EXPECT_FALSE(host_state().deferred_pending.load());
}

TEST_F(HostTest, OfThreeQuickFramesOnlyTheLastWaitingOneIsDrawn) {
    draw_now(frame(800, 600, 0x001F), 800, 600);
    expect_near(pixel(10, 10), {0, 0, 255}, "the first is drawn at once");
    host_state().last_present_ms = SDL_GetTicks64() + 60000; // drawn "just now", however slow the run
    std::vector<uint16_t> second = frame(800, 600, 0x07E0);
    present(second, 800, 600);
    expect_near(pixel(10, 10), {0, 0, 255}, "the second waits");
    // The host copied the second frame: changing the surface afterwards does not reach it...
    std::fill(second.begin(), second.end(), 0xFFFF);
    // The third frame takes the place of the waiting second one, whose green is not seen
    // afterwards. The pump then draws what waits even though the last present time lies a minute
    // ahead, so pacing applies to present and not to this flush.
    present(frame(800, 600, 0xF800), 800, 600);
    tv2port::host()->pump_events();
    expect_near(pixel(10, 10), {255, 0, 0}, "only the third is drawn");
}

TEST_F(HostTest, TheFrameIsCopiedBeforePresentReturns) {
    std::vector<uint16_t> pixels = frame(800, 600, 0x07E0);
    host_state().last_present_ms = SDL_GetTicks64() + 60000; // drawn "just now", however slow the run
    present(pixels, 800, 600);
    // Assigning the same number of pixels overwrites the buffer in place with red, and the next
    // two lines give its memory up. A host that had kept the pointer would show red or read freed
    // memory instead of the green it was handed.
    pixels.assign(pixels.size(), 0xF800);
    pixels.clear();
    pixels.shrink_to_fit();
    tv2port::host()->wait_begins();
    expect_near(pixel(400, 300), {0, 255, 0}, "the frame as it was handed over");
}

int mix_calls = 0;
// The frame count of each call to recording_mix, in order, since the list was last cleared.
std::vector<int> mix_counts;
// Stands in for the mixer. `frames` counts stereo pairs, so it fills 2 * frames samples: 0x1111 on
// the left and 0x2222 on the right. Both bytes of each value are equal, so checks on single bytes
// do not depend on byte order.
void recording_mix(int16_t* out, int frames) {
    ++mix_calls;
    mix_counts.push_back(frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = int16_t(0x1111 * (i % 2 + 1));
}

TEST_F(HostTest, TheAudioCallbackMixesWholeFramesInBlocks) {
    host_state().audio_mix = recording_mix;
    // A frame is 4 bytes, two 16-bit channels, and one call mixes at most 2048 frames. So 10 bytes
    // give 2 frames and 2 bytes over, 3 bytes give no call, 8198 bytes give 2048 + 1 frames with 2
    // bytes over, and 20000 bytes are 5000 frames, split as 2048 + 2048 + 904.
    struct Case {
        int bytes;
        std::vector<int> calls;
    } cases[] = {{10, {2}}, {3, {}}, {8192, {2048}}, {8196 + 2, {2048, 1}}, {20000, {2048, 2048, 904}}};
    for (const Case& c : cases) {
        mix_counts.clear();
        // The buffer starts as 0xEE, which is neither silence nor a value the mixer writes, so a
        // byte the callback leaves untouched shows up.
        std::vector<uint8_t> stream(size_t(c.bytes), 0xEE);
        tv2_sdl_host_audio_callback(nullptr, stream.data(), c.bytes);
        EXPECT_EQ(mix_counts, c.calls) << c.bytes;
        // Integer division drops the part of a frame at the end: 10 / 4 * 4 is 8, so bytes 8 and 9
        // must have been set to zero by the callback itself.
        const int filled = c.bytes / 4 * 4;
        for (int i = filled; i < c.bytes; ++i) EXPECT_EQ(stream[size_t(i)], 0) << "the remainder is silence";
        if (filled >= 4) {
            EXPECT_EQ(stream[0], 0x11);
            EXPECT_EQ(stream[2], 0x22);
        }
    }
    // SetUp does not reset audio_mix, so it is cleared here lest a later test's audio callback go
    // on calling recording_mix.
    host_state().audio_mix = nullptr;
}

TEST_F(HostTest, EnvironmentSwitchesWinOverTheEntrysOptions) {
    auto& s = host_state();
    setenv("TV2_NATIVE_FOCUS_PAUSE", "0", 1);
    setenv("TV2_NATIVE_CHECKPOINT_SECONDS", "0", 1);
    setenv("TV2_NATIVE_TOUCH_UI", "1", 1);
    setenv("TV2_NATIVE_IGNORE_FOCUS", "1", 1);
    // The entry passes true and false, while the switches lead to pause_on_focus_loss false and
    // checkpoints true. Each result checked after the install is thus the opposite of what the
    // entry asked for.
    tv2_sdl_host_options(true, false, nullptr);
    tv2_sdl_host_touch_options(180);
    EXPECT_EQ(s.checkpoint_period_ms, 0u) << "the switch is set: the entry's period is not taken";
    tv2_install_sdl_host();
    EXPECT_FALSE(s.pause_on_focus_loss);
    EXPECT_TRUE(s.checkpoints);
    EXPECT_EQ(s.checkpoint_period_ms, 0u);
    EXPECT_TRUE(s.touch_ui);
    EXPECT_TRUE(s.ignore_system_focus);
    EXPECT_TRUE(tv2_host_touch());
    for (const char* name : {"TV2_NATIVE_FOCUS_PAUSE", "TV2_NATIVE_CHECKPOINT_SECONDS", "TV2_NATIVE_TOUCH_UI",
                             "TV2_NATIVE_IGNORE_FOCUS"})
        unsetenv(name);
    // The same call as before, now with the switch unset: the period is taken and turned from
    // seconds to milliseconds, 180 * 1000.
    tv2_sdl_host_touch_options(180);
    EXPECT_EQ(s.checkpoint_period_ms, 180000u);
    // The switches left these two on in the shared state. SetUp does not clear
    // ignore_system_focus, so this test has to.
    s.touch_ui = false;
    s.ignore_system_focus = false;

    setenv("TV2_NATIVE_MENU_FILL", "fit", 1);
    testing::internal::CaptureStderr();
    // With the switch at "fit" the arguments 0 and 1 lead to the same mode. The first call changes
    // the mode and logs it; the second finds nothing to change, so the captured text is exactly
    // one line.
    tv2_host_set_menu_fill(0);
    tv2_host_set_menu_fill(1);
    const std::string log = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_MENU_FILL");
    EXPECT_TRUE(s.menu_scale_fit);
    EXPECT_FALSE(s.menu_fill_on);
    EXPECT_EQ(log, "host: menu fill scale to fit\n") << "the same mode again logs nothing";
    tv2_host_set_menu_fill(0);
}

TEST_F(HostTest, ASecondEngineRunReusesTheWindow) {
    draw_now(frame(800, 600, 0xF800), 800, 600);
    SDL_Window* kept = tv2_sdl_host_window();
    // Release drops the renderer and the texture but leaves the SDL window alive, which is why
    // `kept` can still be used below.
    tv2_sdl_host_release();
    EXPECT_EQ(host_state().renderer, nullptr);
    EXPECT_EQ(host_state().texture, nullptr);
    // The window is handed over before create_window runs, so that create_window adopts it, gives
    // it the new title and makes a renderer for it.
    tv2_sdl_host_use_window(kept);
    tv2_install_sdl_host();
    void* again = tv2port::host()->create_window("second run", 800, 600);
    EXPECT_EQ(again, kept) << "no second window opens";
    EXPECT_STREQ(SDL_GetWindowTitle(kept), "second run");
    EXPECT_NE(host_state().renderer, nullptr);
    // Within one run a further create_window returns the window already made and leaves its title
    // alone, unlike the first call of a run.
    EXPECT_EQ(tv2port::host()->create_window("third", 640, 480), kept) << "a second call in one run";
    EXPECT_STREQ(SDL_GetWindowTitle(kept), "second run");
    draw_now(frame(800, 600, 0x07E0), 800, 600);
    expect_near(pixel(5, 5), {0, 255, 0}, "the new renderer draws");
}

// The window's making announces the focus the host holds, which the game's first activation is.
TEST_F(HostTest, TheWindowAnnouncesTheFocus) {
    // SetUp clears the answers just before it makes the window, so the one call counted here comes
    // from that and not from an earlier test.
    EXPECT_EQ(hook_answers().focus_calls, 1);
    EXPECT_TRUE(hook_answers().focus);
}

TEST_F(HostTest, TheLayoutTable) {
    // The picture is scaled by the smaller of the two side ratios and centred. For 800x600 in
    // 1366x1024 these are 1.7075 and 1.7067; the second gives a width of 1365.3333 and leaves
    // 0.6667, half of it on each side. For 1024x768 in 1600x1600 the scale is 1.5625, the height
    // 1200 and the top margin 200.
    struct Case {
        int ww, wh, pw, ph;
        double x, y, w, h;
    } cases[] = {
        {1366, 1024, 800, 600, 0.3333, 0, 1365.3333, 1024},
        {800, 600, 800, 600, 0, 0, 800, 600},
        {1000, 600, 800, 600, 100, 0, 800, 600},
        {1600, 1600, 1024, 768, 0, 200, 1600, 1200},
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, c.ww, c.wh);
        draw_now(frame(c.pw, c.ph, 0xFFFF), c.pw, c.ph);
        // The size is set once more so that update_layout works on the table's window, whatever
        // drawing a frame of a new size did to it.
        SDL_SetWindowSize(window, c.ww, c.wh);
        app::update_layout();
        const auto& p = host_state().picture;
        EXPECT_NEAR(p.x, c.x, 0.001) << c.ww << "x" << c.wh;
        EXPECT_NEAR(p.y, c.y, 0.001);
        EXPECT_NEAR(p.w, c.w, 0.001);
        EXPECT_NEAR(p.h, c.h, 0.001);
        EXPECT_TRUE(host_state().regions.empty());
    }
    // The results keep to at least 800x600 and to widths that are multiples of 8. 600 lines at
    // 16:9 would be 1066.67 wide and become 1064; 480 lines are raised to 600; at an aspect of 1.0
    // the width of 600 is raised to 800, and the height follows it to 800.
    struct Mode {
        int lines;
        double aspect;
        int w, h;
    } modes[] = {{600, 16.0 / 9.0, 1064, 600},
                 {480, 4.0 / 3.0, 800, 600},
                 {768, 4.0 / 3.0, 1024, 768},
                 {1080, 16.0 / 9.0, 1920, 1080},
                 {600, 1.0, 800, 800}};
    for (const Mode& m : modes) {
        int w = 0, h = 0;
        app::widescreen_mode(m.lines, m.aspect, w, h);
        EXPECT_EQ(w, m.w) << m.lines << " lines at " << m.aspect;
        EXPECT_EQ(h, m.h) << m.lines << " lines at " << m.aspect;
    }
}

TEST_F(HostTest, PointsMapThroughTheNearestRegion) {
    auto& s = host_state();
    s.pic_w = 800;
    s.pic_h = 600;
    // An empty picture is the state before a layout exists. Mapping must then pass points through
    // and not divide by a width of zero.
    s.picture = {0, 0, 0, 0};
    s.regions.clear();
    double gx = 0, gy = 0;
    app::window_to_game(37.5, 12.25, &gx, &gy);
    EXPECT_DOUBLE_EQ(gx, 37.5) << "no picture: unchanged";
    EXPECT_DOUBLE_EQ(gy, 12.25);
    // Without regions the whole picture is one mapping. At 400x300 for an 800x600 game the scale
    // is 2, so (300 - 100) * 2 = 400 and (200 - 50) * 2 = 300.
    s.picture = {100, 50, 400, 300};
    app::window_to_game(300, 200, &gx, &gy);
    EXPECT_DOUBLE_EQ(gx, 400);
    EXPECT_DOUBLE_EQ(gy, 300);

    // Each region pairs a rectangle in the game with its place in the window. The map is moved by
    // 100 and not scaled; the sidebar's 168x300 game pixels cover 252x600 in the window, a stretch
    // of 1.5 across and 2 down.
    s.regions = {{{0, 0, 632, 600}, {100, 0, 632, 600}}, {{632, 0, 168, 300}, {732, 0, 252, 600}}};
    struct Case {
        double x, y, gx, gy;
    } cases[] = {
        {100, 0, 0.0001, 0.0001}, // the map's corner
        // The letterbox left of the map goes through the map's region, which maps it beyond its
        // edge; the host clamps such points to the screen when it posts them.
        {50, 300, -49.9999, 300.0001},
        {732, 300, 632.0001, 150.0001},                           // the sidebar's own stretch
        {2000, 700, 632 + 1268.0 * 168 / 252 + 0.0001, 350.0001}, // nearest: the sidebar
    };
    // The expected points carry the 0.0001 that the mapping adds when regions are in use. The
    // point (2000, 700) lies past the sidebar: 2000 - 732 = 1268, times 168 / 252, is added to
    // 632, and 700 / 2 gives 350. It is left unclamped.
    for (const Case& c : cases) {
        app::window_to_game(c.x, c.y, &gx, &gy);
        EXPECT_NEAR(gx, c.gx, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(gy, c.gy, 1e-9) << c.x << "," << c.y;
    }
    double wx = 0, wy = 0;
    // The way back multiplies by the stretch: 700 is 68 into the sidebar, 68 * 1.5 = 102, so x is
    // 834; y is 150 * 2 = 300.
    app::game_to_window(700, 150, &wx, &wy);
    EXPECT_DOUBLE_EQ(wx, 732 + 68 * 1.5) << "through the sidebar's region";
    EXPECT_DOUBLE_EQ(wy, 300);
    // Regions outlive the test in the shared state, and other tests here expect none, such as the
    // one on the layout table.
    s.regions.clear();
}

TEST_F(HostTest, ZoomIsRefusedOutsideAMapInPlay) {
    auto& h = hook_answers();
    auto& s = host_state();
    s.regions.clear();
    s.zoom_on = false;
    s.picture = {0, 0, 800, 600};
    s.pic_w = 800;
    s.pic_h = 600;
    h.zoom_gestures = true;
    h.game_in_play = true;
    h.has_tactical = true;
    // Left, top, width and height in game pixels: the map covers x from 0 to 632 and y from 16 to
    // 584. The picture is 800x600 at the origin, so window points equal game points in this test.
    const int tactical[4] = {0, 16, 632, 568};
    std::copy(tactical, tactical + 4, h.tactical);
    // The rows on the factor, the gestures, the game, the dialog and the movie use points inside
    // the map, so the named condition alone can be what refuses the zoom. The member `movie` comes
    // last with a default, which lets the other rows leave it out.
    struct Case {
        const char* what;
        double factor, x, y;
        bool gestures, in_play, dialog, expected, movie = false;
    } cases[] = {
        {"factor 0", 0, 100, 100, true, true, false, false},
        {"negative factor", -1.1, 100, 100, true, true, false, false},
        {"gestures off", 1.1, 100, 100, false, true, false, false},
        {"no game in play", 1.1, 100, 100, true, false, false, false},
        {"a dialog shown", 1.1, 100, 100, true, true, true, false},
        {"above the map", 1.1, 100, 10, true, true, false, false},
        {"over the sidebar", 1.1, 700, 100, true, true, false, false},
        {"inside the map", 1.1, 100, 116, true, true, false, true},
        {"a movie plays", 1.1, 100, 116, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        h.zoom_gestures = c.gestures;
        h.game_in_play = c.in_play;
        // Scoped to one pass of the loop: the dialog is destroyed before the next row, which must
        // not find a menu still shown.
        MenuDialog menu(c.dialog);
        tv2port::set_fullscreen_movies(c.movie);
        if (c.movie) tv2port::note_movie_frame();
        h.zoom_calls = 0;
        EXPECT_EQ(app::zoom_at(c.factor, c.x, c.y), c.expected) << c.what;
        EXPECT_EQ(h.zoom_calls, c.expected ? 1 : 0) << c.what;
    }
    tv2port::set_fullscreen_movies(false);
    // The arguments are still those of the "inside the map" row, as the movie row after it makes
    // no call. The window point (100, 116) less the map's corner (0, 16) is (100, 100).
    EXPECT_DOUBLE_EQ(h.zoom_args[1], 100) << "relative to the tactical rectangle";
    EXPECT_DOUBLE_EQ(h.zoom_args[2], 100);
}

TEST_F(HostTest, WidescreenLinesAtRenderScaleOne) {
    auto& s = host_state();
    // The lines come out as (height - 32) / scale + 32. At scale 2, 1000 becomes 968 / 2 + 32 =
    // 516; at scale 3, 632 becomes 600 / 3 + 32 = 232; a height of 32 stays 32.
    struct Case {
        int scale, height, lines;
    } cases[] = {{2, 1000, 516}, {1, 1000, 1000}, {2, 32, 32}, {3, 632, 232}};
    for (const Case& c : cases) {
        hook_answers().render_scale = c.scale;
        s.widescreen_own_change = false;
        draw_now(frame(800, c.height, 0), 800, c.height);
        EXPECT_EQ(s.widescreen_lines, c.lines) << c.scale << " " << c.height;
        // Goes back to 800x600 so that the next row is a change of picture size again. The first
        // two rows share 800x1000 and differ in scale alone.
        draw_now(frame(800, 600, 0), 800, 600);
    }
    hook_answers().render_scale = 1;
    s.widescreen_lines = 77;
    // Marks the coming size change as the host's own. The 640x480 frame uses the mark up: the
    // lines stay at 77 and the flag is false afterwards, so a later change by the game counts
    // again.
    s.widescreen_own_change = true;
    draw_now(frame(640, 480, 0), 640, 480);
    EXPECT_EQ(s.widescreen_lines, 77) << "the host's own change keeps the lines";
    EXPECT_FALSE(s.widescreen_own_change);
}

TEST_F(HostTest, TheMenuBackdropDarkensABlurOfTheCentre) {
    // A 1024x768 menu: white centre 800x600, black band around it.
    std::vector<uint16_t> menu = frame(1024, 768, 0x0000);
    for (int y = 84; y < 684; ++y)
        for (int x = 112; x < 912; ++x) menu[size_t(y) * 1024 + size_t(x)] = 0xFFFF;
    // With the fill on, the corner shows the white centre blurred and darkened to a grey of 105.
    // With it off, the same corner shows the black band of the menu's own picture.
    struct Case {
        int fill;
        Rgb corner;
    } cases[] = {{1, {105, 105, 105}}, {0, {0, 0, 0}}};
    // Stays alive for the whole test, so the window emulation reports a menu in each case and the
    // fill setting is what differs.
    MenuDialog shown(true);
    for (const Case& c : cases) {
        tv2_host_set_menu_fill(c.fill);
        // The frame is drawn twice. The first draw takes on the new picture size; the window size
        // is then set again and the layout marked settled, so the second draw, the one checked,
        // has one menu pixel per window pixel.
        SDL_SetWindowSize(window, 1024, 768);
        draw_now(menu, 1024, 768);
        SDL_SetWindowSize(window, 1024, 768);
        host_state().layout_dirty = false;
        draw_now(menu, 1024, 768);
        expect_near(pixel(20, 20), c.corner, c.fill ? "blurred and darkened" : "the plain picture", 6);
        expect_near(pixel(512, 384), {255, 255, 255}, "the sharp centre");
    }
    // Below 600 lines no backdrop is drawn.
    tv2_host_set_menu_fill(1);
    std::vector<uint16_t> low = frame(800, 576, 0x0000);
    SDL_SetWindowSize(window, 800, 576);
    draw_now(low, 800, 576);
    expect_near(pixel(20, 20), {0, 0, 0}, "800x576: plain");
    tv2_host_set_menu_fill(0);
}

TEST_F(HostTest, AFoldedDeviceShowsOnlyTheNotice) {
    auto& h = hook_answers();
    h.usable_reported = true;
    // The usable area as x, y, width and height in points. It is matched by the window's size
    // below, so reading pixels across 420x700 covers the whole window.
    const double usable[4] = {0, 0, 420, 700};
    std::copy(usable, usable + 4, h.usable);
    SDL_SetWindowSize(window, 420, 700);
    testing::internal::CaptureStderr();
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    host_state().layout_dirty = false;
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(host_state().folded);
    EXPECT_NE(log.find("host: usable area 420x700 points: too small (folded?): pause\n"), std::string::npos)
        << log;
    // The frame handed over is all white, so a single pure white pixel would mean that the game's
    // picture shows through. Every row is read but just every other column, which halves the
    // number of reads.
    int yellow = 0, white = 0;
    for (int y = 0; y < 700; y += 1)
        for (int x = 0; x < 420; x += 2) {
            const Rgb p = pixel(x, y);
            if (p.r == 255 && p.g == 255 && p.b == 0) ++yellow;
            if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
        }
    EXPECT_GT(yellow, 50) << "the yellow notice";
    EXPECT_EQ(white, 0) << "nothing of the game's picture";
    // The notice's first glyph starts 16 points in, at mid height.
    EXPECT_EQ(pixel(10, 175 * 2 / 2).b, 0);
    // Unfolding: the same host must leave the folded state by itself at the next frame once the
    // area is large enough, and log that it fits.
    h.usable[2] = 1024;
    h.usable[3] = 768;
    SDL_SetWindowSize(window, 1024, 768);
    testing::internal::CaptureStderr();
    host_state().layout_dirty = false;
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("host: usable area 1024x768 points: fits\n"),
              std::string::npos);
    EXPECT_FALSE(host_state().folded);
    h.usable_reported = false;
}

TEST_F(HostTest, FallbackTouchButtons) {
    auto& s = host_state();
    s.touch_ui = true;
    // Without system views the host has to draw its own buttons even though the touch interface is
    // on.
    s.system_views = false; // no layer of system views to lay a toolbar over
    s.system_toolbar = false;
    // Points lie 3 pixels inside a button's left edge. The toggles start at (6, 6) and follow each
    // other 50 apart, so the second is probed at y = 59 and the eighth at 6 + 350 + 3 = 359. The
    // skip button starts 94 from the right edge and the keys button at x = 8.
    struct Case {
        int controls;
        bool first_on, keys_on, text_input;
        int x, y;
        Rgb fill;
    } cases[] = {
        {1, true, false, false, 9, 9, {210, 70, 61}},    // a toggle that is on: red over white
        {1, true, false, false, 9, 59, {105, 105, 105}}, // the second toggle, off: dark over white
        {1, false, false, false, 9, 9, {105, 105, 105}},
        {1, true, false, false, 9, 6 + 50 * 7 + 3, {105, 105, 105}}, // the eighth toggle
        {3, false, false, false, 800 - 94 + 3, 9, {105, 105, 105}},  // the skip button, top right
        {2, false, false, false, 11, 11, {105, 105, 105}},           // the keys button
        {2, false, true, false, 11, 11, {210, 70, 61}},              // lit by its toggle
        {2, false, false, true, 11, 11, {210, 70, 61}},              // or by a text field's request
    };
    for (const Case& c : cases) {
        s.controls = c.controls;
        s.toggles_on[0] = c.first_on;
        // Toggle 6 is the one that lights the keys button; a text field's request lights it as
        // well, through text_input_on.
        s.toggles_on[6] = c.keys_on;
        app::input_state().text_input_on = c.text_input;
        draw_now(frame(800, 600, 0xFFFF), 800, 600);
        expect_near(pixel(c.x, c.y), c.fill, "button fill", 4);
        // Going back the 3 pixels and one more lands just left of the button, at x = 5 for the
        // toggles, where the white frame must be untouched.
        expect_near(pixel(c.x - 3 - 1, c.y), {255, 255, 255}, "outside the button");
    }
    s.toggles_on[6] = false;
    app::input_state().text_input_on = false;
    s.controls = 1;
    s.toggles_on[0] = false;
    // The check after this draw reads (6, 30), on the left edge of the first toggle. The colour
    // 230, 200, 60 at an opacity of 230 / 255 over the fill of 105 comes to 207 + 10, 180 + 10 and
    // 54 + 10, that is 217, 190 and 64 in integer arithmetic.
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    // The outline over the first toggle's fill (off: dark over white).
    expect_near(
        pixel(6, 30),
        {230 * 230 / 255 + 105 * 25 / 255, 200 * 230 / 255 + 105 * 25 / 255, 60 * 230 / 255 + 105 * 25 / 255},
        "the outline", 4);
    EXPECT_FALSE(s.system_toolbar);
    s.touch_ui = false;
    s.system_views = true;
    s.controls = 0;
    s.toggles_on[0] = false;
}

TEST_F(HostTest, TheTouchInterfaceLaysTheSystemToolbarOverTheWindow) {
    auto& s = host_state();
    s.touch_ui = true;
    s.controls = 1;
    testing::internal::CaptureStderr();
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    // Fatal on purpose: the checks that follow read the view of a toolbar that has to exist.
    ASSERT_TRUE(s.system_toolbar) << "made by the layout";
    hostos::ToolbarView v = hostos::toolbar_view();
    ASSERT_EQ(v.titles.size(), 8u);
    EXPECT_EQ(v.titles[0], "Fire");
    EXPECT_EQ(v.titles[7], "Esc");
    EXPECT_EQ(v.holder.x, 8) << "the usable area's corner and 8 in";
    EXPECT_EQ(v.holder.y, 8);
    EXPECT_FALSE(v.holder_hidden) << "shown in play";
    // In play the skip and keys buttons are made along with the toolbar but kept hidden, so
    // existence and visibility are checked apart.
    EXPECT_TRUE(v.skip_exists && v.keys_exists);
    EXPECT_TRUE(v.skip_hidden && v.keys_hidden);
    const app::KeysRect k = app::keys_rect();
    EXPECT_EQ(v.keys.x, k.x);
    EXPECT_EQ(v.keys.width, k.w);
    EXPECT_EQ(v.keys.height, 48);
    // The host draws the model's views, not the fallback column: the ellipsis at the holder's
    // corner, and nothing where the second fallback toggle would be.
    expect_near(pixel(8 + 24, 8 + 24), {105, 105, 105}, "the ellipsis button", 4);
    // This is the point at which the test of the fallback buttons finds the second toggle. White
    // here shows that the two kinds of controls are not drawn on top of each other.
    expect_near(pixel(9, 59), {255, 255, 255}, "no fallback toggle");
    // A finger lifted on the ellipsis opens the capsule; one on its third item latches Add.
    EXPECT_TRUE(hostos::toolbar_press(8 + 24, 8 + 24));
    // `v` is a snapshot, so it has to be fetched again after the press to see the opened capsule
    // and the places of its items.
    v = hostos::toolbar_view();
    ASSERT_TRUE(v.open);
    // Positions are nested: the item lies within the pill, the pill within the holder and the
    // holder within the window. The three offsets are summed, and 10 more puts the finger inside
    // the item.
    const double x = v.holder.x + v.pill.x + v.buttons[2].x + 10,
                 y = v.holder.y + v.pill.y + v.buttons[2].y + 10;
    EXPECT_TRUE(hostos::toolbar_press(x, y));
    EXPECT_TRUE(s.toggles_on[2]);
    EXPECT_TRUE(hostos::toolbar_view().on[2]) << "the host reflects the toggle back";
    draw_now(frame(800, 600, 0xFFFF), 800, 600);
    expect_near(pixel(int(x), int(y)), {210, 70, 61}, "the item drawn on", 4);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: toolbar opened\n"), std::string::npos) << log;
    EXPECT_NE(log.find("host: toggle ADD on\n"), std::string::npos) << log;
    // A press returns false when it hits none of the toolbar's views, which leaves the touch to
    // the game.
    EXPECT_FALSE(hostos::toolbar_press(400, 300)) << "the game's";
    // Pressing again switches the toggle off. toggles_on is shared state that SetUp does not
    // clear, so the item would otherwise stay latched for later tests.
    app::press_toggle(2);
    s.touch_ui = false;
    s.controls = 0;
}

// Prints the image's size and then the colours one pixel in from the top left and bottom right
// corners, on one line that tests compare as text.
constexpr const char* read_bmp_corner = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
print(img.size[0], img.size[1], *img.getpixel((1, 1)), *img.getpixel((img.size[0] - 2, img.size[1] - 2)))
)";

TEST_F(HostTest, ScreenshotsStayInsideTheWriteFolder) {
    tv2test::TempDir dir;
    tv2test::TempDir elsewhere;
    dir.mkdir("shots");
    tv2port::set_write_dir(dir.path().c_str());
    std::vector<uint16_t> pixels = frame(800, 600, 0x001F);
    // A red square of 2x2 at the top left: indices 800 and 801 are the start of the second row.
    // The script reads (1, 1) inside it, so a shot written upside down or with red and blue
    // swapped would not match.
    pixels[0] = pixels[1] = pixels[800] = pixels[801] = 0xF800;
    draw_now(pixels, 800, 600);
    // What counts is where the path leads, not how it is spelt: "shots/../shot2.bmp" ends inside
    // the folder and is allowed, "../escape.bmp" ends outside. A folder that does not exist is not
    // created for the shot.
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {dir.file("shot.bmp"), true},
        {dir.file("shots/inner.bmp"), true},
        {dir.file("shots/../shot2.bmp"), true},
        {elsewhere.file("out.bmp"), false},
        {dir.file("../escape.bmp"), false},
        {dir.file("missing/shot.bmp"), false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv2port_screenshot(c.path.c_str()), c.allowed) << c.path;
        // The returned answer alone is not enough: a refused path must leave no file behind, and
        // an allowed one must have written it.
        EXPECT_EQ(std::ifstream(c.path).good(), c.allowed) << c.path;
    }
    // The link lies inside the folder but points to a file outside that does not exist yet.
    // Following it would create that file, which the second check would find.
    symlink(elsewhere.file("target.bmp").c_str(), dir.file("link.bmp").c_str());
    EXPECT_FALSE(tv2port_screenshot(dir.file("link.bmp").c_str())) << "a link out is not followed";
    EXPECT_FALSE(std::ifstream(elsewhere.file("target.bmp")).good());

    const tv2test::ChildResult read =
        tv2test::run_child({"/usr/bin/python3", "-c", read_bmp_corner, dir.file("shot.bmp")});
    ASSERT_EQ(read.status, 0) << "python3-pil is installed by scripts/common.sh: " << read.output;
    EXPECT_EQ(read.output, "800 600 255 0 0 0 0 255\n");
    // The write folder is process-wide and this one is deleted with `dir`, so it is unset before
    // the test ends.
    tv2port::set_write_dir(nullptr);
}

// A frame handed over within the pause after the last present waits for the next wait; a shot
// taken before then is of that frame, not of the one on the screen.
TEST_F(HostTest, AScreenshotShowsTheFrameStillWaiting) {
    tv2test::TempDir dir;
    tv2port::set_write_dir(dir.path().c_str());
    draw_now(frame(800, 600, 0x001F), 800, 600);
    host_state().last_present_ms = SDL_GetTicks64() + 60000; // drawn "just now", however slow the run
    present(frame(800, 600, 0xF800), 800, 600);
    ASSERT_TRUE(host_state().deferred_pending.load());
    // Taking the shot draws the waiting frame first, which is why the flag is cleared without a
    // wait. If it had not, the file would hold the blue frame, and both corners read below would
    // be blue instead of red.
    EXPECT_TRUE(tv2port_screenshot(dir.file("shot.bmp").c_str()));
    EXPECT_FALSE(host_state().deferred_pending.load());
    const tv2test::ChildResult read =
        tv2test::run_child({"/usr/bin/python3", "-c", read_bmp_corner, dir.file("shot.bmp")});
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "800 600 255 0 0 255 0 0\n");
    tv2port::set_write_dir(nullptr);
}

TEST_F(HostTest, NothingIsDrawnInTheBackground) {
    tv2test::TempDir dir;
    tv2port::set_write_dir(dir.path().c_str());
    draw_now(frame(800, 600, 0x001F), 800, 600);
    app::input_state().in_background = true;
    draw_now(frame(800, 600, 0xF800), 800, 600);
    expect_near(pixel(400, 300), {0, 0, 255}, "the frame before the background");
    const std::string shot = dir.file("shot.bmp");
    // False here means not written now. The host keeps the path in window_dump_to and writes the
    // shot with the first frame drawn in the foreground, then empties the field so that it is
    // written once.
    EXPECT_FALSE(tv2port_screenshot(shot.c_str()));
    EXPECT_FALSE(std::ifstream(shot).good()) << "no screenshot in the background";
    // Must be cleared before the next frame, and in any case before the test ends, as the input
    // state is shared and SetUp does not reset it.
    app::input_state().in_background = false;
    draw_now(frame(800, 600, 0x07E0), 800, 600);
    expect_near(pixel(400, 300), {0, 255, 0}, "drawn again in the foreground");
    EXPECT_TRUE(std::ifstream(shot).good()) << "the pending screenshot is written by the first frame back";
    EXPECT_TRUE(host_state().window_dump_to.empty());
    tv2port::set_write_dir(nullptr);
}

// Window dumps read their switches once, so the test runs itself again as a child with them set.
TEST_F(HostTest, WindowDumpsFollowTheirInterval) {
    // One body plays both parts. Without the variable it is the parent, which starts itself with
    // the switches set, checks the files and returns early; with it, it is the child, which draws
    // the frames at the end.
    if (!std::getenv("TV2_TEST_WINDOW_DUMP_CHILD")) {
        tv2test::TempDir dir;
        const std::string prefix = dir.file("dump");
        const tv2test::ChildResult r =
            tv2test::run_child({"/proc/self/exe", "--gtest_filter=HostTest.WindowDumpsFollowTheirInterval"},
                               {{"TV2_TEST_WINDOW_DUMP_CHILD", "1"},
                                {"TV2_NATIVE_WINDOW_DUMP", prefix},
                                {"TV2_NATIVE_WINDOW_DUMP_MS", tv2test::unset_env},
                                {"TV2_NATIVE_WINDOW_DUMP_LOG", tv2test::unset_env}});
        EXPECT_EQ(r.status, 0) << r.output;
        // An exit status of 0 is not proof enough, as googletest also succeeds when the filter
        // matches no test.
        EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
        struct File {
            const char* name;
            // The child draws five frames but two dumps are due: number 0 for the first frame and
            // number 1 for the green one that was asked for. The red frame after it falls within
            // the interval, so there is no number 2.
            bool there;
        } files[] = {{"dump.0.bmp", true}, {"dump.1.bmp", true}, {"dump.2.bmp", false}};
        for (const File& f : files) EXPECT_EQ(std::ifstream(dir.file(f.name)).good(), f.there) << f.name;
        EXPECT_NE(r.output.find("host: window dump 1\n"), std::string::npos)
            << "a dump asked for now is logged";
        EXPECT_EQ(r.output.find("host: window dump 0\n"), std::string::npos) << "the first is not";
        const tv2test::ChildResult read =
            tv2test::run_child({"/usr/bin/python3", "-c", read_bmp_corner, dir.file("dump.0.bmp")});
        EXPECT_EQ(read.output, "800 600 0 0 255 0 0 255\n") << "the first frame: " << read.output;
        return;
    }
    // The first drawn frame is dumped; the next ones within 2000 ms are not, unless one is asked for.
    for (int i = 0; i < 3; ++i) draw_now(frame(800, 600, 0x001F), 800, 600);
    // Asks for one dump regardless of the interval. The request is used up by the next frame, so
    // the red frame after it is not dumped.
    host_state().window_dump_now = true;
    draw_now(frame(800, 600, 0x07E0), 800, 600);
    draw_now(frame(800, 600, 0xF800), 800, 600);
}

// With TV2_NATIVE_HD_COMPARE each dump of a frame that shows HD blocks gets a twin without them;
// a dump without HD blocks gets none. Run as a child, as the switches are read once.
TEST_F(HostTest, HdCompareDumpsTheSameFrameWithoutTheHdLayer) {
    // The variable is shared with the test above. The filter lets each child run a single test, so
    // neither is taken for the child of the other.
    if (!std::getenv("TV2_TEST_WINDOW_DUMP_CHILD")) {
        tv2test::TempDir dir;
        const std::string prefix = dir.file("dump");
        const tv2test::ChildResult r = tv2test::run_child(
            {"/proc/self/exe", "--gtest_filter=HostTest.HdCompareDumpsTheSameFrameWithoutTheHdLayer"},
            {{"TV2_TEST_WINDOW_DUMP_CHILD", "1"},
             {"TV2_NATIVE_WINDOW_DUMP", prefix},
             {"TV2_NATIVE_HD_COMPARE", "1"},
             {"TV2_NATIVE_WINDOW_DUMP_MS", tv2test::unset_env},
             {"TV2_NATIVE_WINDOW_DUMP_LOG", tv2test::unset_env}});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
        // The twin takes the dump's name with ".1x" before the extension. The second dump is of a
        // frame with no HD block, so it stands alone.
        EXPECT_FALSE(std::ifstream(dir.file("dump.1.1x.bmp")).good()) << "no HD blocks, no twin";
        EXPECT_TRUE(std::ifstream(dir.file("dump.1.bmp")).good());
        // The block's middle and a point outside it: green (the HD block) over blue, then blue alone.
        static const char* read = R"(
import sys
from PIL import Image
for path in sys.argv[1:]:
    img = Image.open(path).convert('RGB')
    print(*img.getpixel((125, 125)), *img.getpixel((300, 300)))
)";
        const tv2test::ChildResult got = tv2test::run_child(
            {"/usr/bin/python3", "-c", read, dir.file("dump.0.bmp"), dir.file("dump.0.1x.bmp")});
        // The first line is the dump, green in the block's middle and blue outside it; the second
        // is the twin, blue at both points.
        EXPECT_EQ(got.output, "0 255 0 0 0 255\n0 0 255 0 0 255\n") << got.output;
        return;
    }
    // A block of 50x50 at (100, 100), so (125, 125) is its middle and (300, 300) is well outside.
    hook_answers().hd_rect[0] = hook_answers().hd_rect[1] = 100;
    hook_answers().hd_rect[2] = hook_answers().hd_rect[3] = 50;
    hook_answers().hd_colour = 0x00FF00;
    draw_now(frame(800, 600, 0x001F), 800, 600);
    // The twin needs the frame without its HD layer, so this makes sure that the layer is back in
    // the renderer once the dump is done.
    expect_near(pixel(125, 125), {0, 255, 0}, "the window shows the HD layer after the twin");
    // A width of 0 means that there is no HD block to draw.
    hook_answers().hd_rect[2] = 0;
    host_state().window_dump_now = true;
    draw_now(frame(800, 600, 0x001F), 800, 600);
    expect_near(pixel(125, 125), {0, 0, 255}, "no HD block any more");
}

// Colours of the window shot at the centres of the four corner squares (100 game pixels each),
// and at the picture's centre; each channel full (f, within 8 of 255: the renderer may widen 6-bit
// green its own way), empty (0) or neither (?).
constexpr const char* read_corners = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
x, y, w, h = (float(v) for v in sys.argv[2:6])
k = w / 800.0
def level(c):
    return 'f' if c >= 247 else '0' if c <= 8 else '?'
def at(gx, gy):
    return ''.join(level(c) for c in img.getpixel((int(x + gx * k), int(y + gy * k))))
out = [str(img.size[0]), str(img.size[1]), at(50, 50), at(750, 50), at(50, 550), at(750, 550), at(400, 300)]
print(' '.join(out))
)";

// Does not use HostTest, whose setup forces the dummy video driver. A separate program opens real
// windows on a virtual X display, and what it saves is compared with the layout it reports.
TEST(RealWindow, CornerSquaresLandAtThePictureRectangleUnderXvfb) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/python3"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh (xvfb, imagemagick)";
    const std::string artifacts = REAL_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    // The display has to outlive the program started below, so it is held until the end of the
    // test.
    tv2test::VirtualDisplay xvfb("1280x1024x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    const tv2test::ChildResult run =
        tv2test::run_child({"/usr/bin/timeout", "90", REAL_WINDOW_PROGRAM, artifacts},
                           // The X client libraries keep allocations for the life of the process.
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << "the X server or the program failed (124: timed out):\n" << run.output;
    // Window size, then the picture's rectangle within it. For 640x720 the width decides: the
    // scale is 0.8, the picture 640x480, and (720 - 480) / 2 = 120 is left above it.
    struct Expected {
        int w, h;
        double x, y, pw, ph;
    } shots[] = {{800, 600, 0, 0, 800, 600}, {1000, 600, 100, 0, 800, 600}, {640, 720, 0, 120, 640, 480}};
    size_t at = 0;
    for (const Expected& e : shots) {
        // The search goes on from where the last match ended, so the program has to report its
        // shots in the order of the table.
        at = run.output.find("shot ", at);
        ASSERT_NE(at, std::string::npos) << run.output;
        char path[1024];
        int w = 0, h = 0;
        double x, y, pw, ph;
        // The width 1023 leaves room for the terminating zero in path[1024]. %s stops at a space,
        // so the artifact folder's path must not contain one.
        ASSERT_EQ(std::sscanf(run.output.c_str() + at, "shot %1023s %d %d %lf %lf %lf %lf", path, &w, &h, &x,
                              &y, &pw, &ph),
                  7);
        // Steps over the word just matched; without it the next search would find the same line
        // again.
        at += 5;
        EXPECT_EQ(w, e.w);
        EXPECT_EQ(h, e.h);
        EXPECT_DOUBLE_EQ(x, e.x) << path;
        EXPECT_DOUBLE_EQ(y, e.y) << path;
        EXPECT_DOUBLE_EQ(pw, e.pw) << path;
        EXPECT_DOUBLE_EQ(ph, e.ph) << path;
        const tv2test::ChildResult read =
            tv2test::run_child({"/usr/bin/python3", "-c", read_corners, path, std::to_string(x),
                                std::to_string(y), std::to_string(pw), std::to_string(ph)});
        ASSERT_EQ(read.status, 0) << read.output;
        // The corners are read as red at the top left, green at the top right, blue at the bottom
        // left and white at the bottom right, with black at the centre. A mirrored, shifted or
        // wrongly scaled picture changes the text.
        const std::string want = std::to_string(e.w) + " " + std::to_string(e.h) + " f00 0f0 00f fff 000\n";
        EXPECT_EQ(read.output, want) << "the shot is kept for a look: " << path;
    }
}

// The mixer through the host's audio device, with SDL's disk driver writing what it plays: sox
// measures the tone a 22,050 Hz buffer feeds.
TEST(DiskAudio, SoxHearsTheToneAtItsFrequencyAndLevel) {
    ASSERT_EQ(access("/usr/bin/sox", X_OK), 0) << "sox is installed by scripts/common.sh";
    tv2test::TempDir dir;
    const std::string raw = dir.file("out.raw");
    // The driver and its output file must be in the environment before the audio device is opened,
    // as SDL reads both at that time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    tv2_install_sdl_host();
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_NE(host_state().audio_device, 0u) << "the disk driver opened: " << SDL_GetError();
    WAVEFORMATEX f{};
    // Mono at 16 bits: a block is 2 bytes, so a second takes 22050 * 2 = 44100 bytes. The host has
    // to resample this to 44,100 Hz and spread it over two channels.
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 22050;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 44100;
    f.wBitsPerSample = 16;
    // One second of a 1,050 Hz tone at half scale: exactly 21 samples a period, so it loops cleanly.
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(std::lround(16384 * std::sin(2 * M_PI * double(i) / 21)));
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, DWORD(tone.size() * 2), 0, &f};
    IDirectSoundBuffer* b = nullptr;
    ds->CreateSoundBuffer(&desc, &b, nullptr);
    void* p = nullptr;
    DWORD n = 0;
    // The lock starts at 0 and covers the whole buffer, so the range cannot wrap round the end and
    // no second pointer is needed.
    b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
    std::memcpy(p, tone.data(), n);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Long enough for the half second from 0.5 s to 1.0 s that is measured below, with time to
    // spare for the device's start.
    SDL_Delay(1500);
    // The host is released before the buffer and the DirectSound object are, and before sox opens
    // the file.
    tv2_sdl_host_release();
    tv2port::set_host(nullptr);
    b->Release();
    ds->Release();
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // sox writes its measurements to standard error; a window from 0.5 s avoids the device's start.
    auto measure = [&](const char* channel, bool spectrum) {
        // A raw file has no header, so sox is told its rate, sample type, width and channel count.
        // "remix" then picks one channel to measure.
        std::vector<std::string> argv = {"/usr/bin/sox", "-t",  "raw",   "-r",    "44100", "-e", "signed",
                                         "-b",           "16",  "-c",    "2",     raw,     "-n", "trim",
                                         "0.5",          "0.5", "remix", channel, "stat"};
        if (spectrum) argv.push_back("-freq");
        const tv2test::ChildResult r = tv2test::run_child(argv);
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    };
    // Finds the named line in sox's report and parses the number after its colon. When the name is
    // not there the test has already failed, and -1 is returned instead of searching from an
    // invalid position.
    auto value = [](const std::string& text, const char* name) {
        const size_t at = text.find(name);
        EXPECT_NE(at, std::string::npos) << name << " in " << text;
        if (at == std::string::npos) return -1.0;
        return std::atof(text.c_str() + text.find(':', at) + 1);
    };
    for (const char* channel : {"1", "2"}) {
        const std::string stat = measure(channel, false);
        // 16384 of 32768 is 0.5, and a sine's RMS is its peak over the square root of 2, about
        // 0.354. Checking both channels shows that the mono tone reaches each at full level.
        EXPECT_NEAR(value(stat, "Maximum amplitude"), 0.5, 0.01) << "channel " << channel << "\n" << stat;
        EXPECT_NEAR(value(stat, "RMS     amplitude"), 0.5 / std::sqrt(2.0), 0.01) << "channel " << channel;
    }
    // The strongest line of sox's spectrum (bins of 44,100 / 4,096 Hz).
    const std::string spectrum = measure("1", true);
    // The peak starts below zero so that the first spectrum line is taken even if its strength is
    // 0.
    double peak_freq = 0, peak = -1;
    size_t line = 0;
    while (line < spectrum.size()) {
        const size_t end = spectrum.find('\n', line);
        double f = 0, m = 0;
        // The report mixes the spectrum with the statistics; lines that do not begin with two
        // numbers are passed over.
        if (std::sscanf(spectrum.c_str() + line, "%lf %lf", &f, &m) == 2 && m > peak) {
            peak = m;
            peak_freq = f;
        }
        if (end == std::string::npos) break;
        line = end + 1;
    }
    // The tolerance is about one bin, 44100 / 4096 = 10.77 Hz. The tone falls between bins 97 and
    // 98, at 1044.4 and 1055.1 Hz, and either is accepted.
    EXPECT_NEAR(peak_freq, 1050, 11) << "the tone's frequency";
}

} // namespace
