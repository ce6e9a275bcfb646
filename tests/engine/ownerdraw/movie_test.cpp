// Movies in owner-drawn statics and the front end's mode switch: a movie that does not open
// leaves nothing behind, the record of playing statics and its bounds, and the switch driven by
// the host's widescreen answer, the render scale and the zoom setting, with the display mode's
// change answered by the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "enhancements/enhancements.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odmovie.h"
#include "ownerdraw/odstatic.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/fixtures/fake_clock.h"

namespace {

// What the host, the zoom setting and the display answer in these cases.
bool HostAnswers = false;
int HostWidth = 0, HostHeight = 0;
// Requests are recorded before the answer is decided, so a refused question shows up here as well.
std::vector<std::pair<int, int>> HostAsked;
bool ZoomGestures = false;
// What the replaced mode change returns; false plays a display that refuses the new mode.
bool ModeChanges = true;
struct ModeCall {
    int width, height;
    // Whether the statics' movies were stopped when the mode changed.
    bool movies_stopped;
};
std::vector<ModeCall> ModeCalls;
// The static whose record tells whether movies were stopped at the moment of a mode change. While
// it is null, movies_stopped is recorded as false.
HWND Watched = nullptr;

} // namespace

// Stands in for the host's answer. When HostAnswers is false it returns before writing, so the
// caller's two output values stay as they were.
extern "C" bool tv2_host_widescreen_target(int width, int lines, int* out_width, int* out_lines) {
    HostAsked.emplace_back(width, lines);
    if (!HostAnswers) return false;
    *out_width = HostWidth;
    *out_lines = HostHeight;
    return true;
}

// The __wrap_ prefix follows the GNU linker's --wrap option, which sends calls for the plain
// symbol here. The zoom setting is then whatever the test last stored.
extern "C" bool __wrap_tv2_enh_zoom_gestures() {
    return ZoomGestures;
}

// Wraps a C++ function, so the name carries its mangled form, Change_Display_Mode(int, int), and
// extern "C" keeps it from being mangled a second time. No display is touched and VideoModeWidth
// and VideoModeHeight are not written, so a test sets those itself when it needs another starting
// mode.
extern "C" bool __wrap__Z19Change_Display_Modeii(int width, int height) {
    // The record has to be read here, during the call: the movies are started again afterwards,
    // and a look after the switch would find the name back in place.
    ModeCalls.push_back({width, height, Watched != nullptr && RB_Static_Movie_Recorded(Watched) == nullptr});
    return ModeChanges;
}

namespace ownerdraw_test {
namespace {

// A movie that counts its steps and tells when it goes.
int Steps = 0, Deleted = 0;
// Attached by hand to a static's WinData to observe the timer and the ownership without a movie
// file. Steps rises for each frame asked for, Deleted for each object destroyed.
class Counted_Movie : public MovieHandle {
public:
    // The base destructor is virtual, so a delete through a MovieHandle pointer is counted too.
    ~Counted_Movie() override { ++Deleted; }
    bool AdvanceFrame() override {
        ++Steps;
        return false;
    }
    bool Waiting() override { return false; }
    void Pause(bool) override {}
    void Stop() override {}
    bool FramesLeft() override { return false; }
    void SetPosition(int, int) override {}
    void SeekToFrame(int) override {}
    void InitSubtitles(void (*)(void*)) override {}
    int Timing() override { return 66; }
    void Blit() override {}
};

// Opens a dialog with the two statics 410 and 411 and puts every answer and counter back to a
// known start. The globals a switch can alter are saved in SetUp and restored in TearDown, since
// they outlive the test.
class StaticMovies : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        dialog = Open_Statics(971, {410, 411});
        ASSERT_NE(dialog, nullptr);
        Pump();
        Steps = Deleted = 0;
        HostAnswers = false;
        HostAsked.clear();
        ZoomGestures = false;
        ModeChanges = true;
        ModeCalls.clear();
        // Looked up through the dialog, so this has to come after Open_Statics.
        Watched = At(410);
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        saved_options = Options;
        saved_logical = LogicalSurface;
        saved_top = CurrentDialogResource;
        // No dialog resource counts as being on top; with 217 here the check would do nothing.
        CurrentDialogResource = 0;
        tv2_enh_set_render_scale(1);
        tv2_enh_in_play(false);
    }
    void TearDown() override {
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
        Options = saved_options;
        LogicalSurface = saved_logical;
        CurrentDialogResource = saved_top;
        tv2_enh_set_render_scale(1);
        // Cleared before the base fixture tears down, so the wrapped mode change cannot look up a
        // static that is going away.
        Watched = nullptr;
        Painted::TearDown();
    }
    // Moves the fake clock one millisecond at a time and pumps messages after each, so a timer is
    // handled at the millisecond it falls due instead of after one large jump.
    void Run(int ms) {
        for (int i = 0; i < ms; ++i) {
            clock.advance_ms(1);
            Pump();
        }
    }
    HWND At(int id) const { return GetDlgItem(dialog, id); }
    // Dereferences the lookup's result unchecked, so the id must belong to a static that has
    // owner-draw data.
    OwnerDraw::WinData& Data(int id) const { return *OwnerDraw::Find_Data(At(id)); }
    void Play(int id, char const* name) { SendMessageA(At(id), ODM_PLAYMOVIE, 0, LPARAM(name)); }

    tv2test::FakeClock clock;
    HWND dialog = nullptr;
    int saved_width = 0, saved_height = 0;
    OptionsClass saved_options;
    Surface* saved_logical = nullptr;
    int saved_top = 0;
};

TEST_F(StaticMovies, AMovieThatDoesNotOpenLeavesNeitherMovieNorTimer) {
    // A movie already playing on its timer is replaced by the one asked for, which is missing.
    OwnerDraw::WinData& data = Data(410);
    // The static takes ownership: the test never deletes this object, and Deleted shows that
    // replacing or stopping the movie does.
    data.MovieHandle = new Counted_Movie;
    // The movie was attached directly, without ODM_PLAYMOVIE, so its timer must be started by
    // hand. At 34 ms it falls due once within Run(40).
    SetTimer(At(410), 101, 34, nullptr);
    Run(40);
    // Shows that the timer really drives the movie; without this the zero steps expected further
    // down would prove nothing.
    ASSERT_GT(Steps, 0);
    Play(410, "nosuch.vqa");
    EXPECT_EQ(Deleted, 1);
    EXPECT_EQ(data.MovieHandle, nullptr);
    EXPECT_EQ(data.MovieTimer, nullptr);
    // Timer 101 is gone: a movie attached now is never stepped.
    data.MovieHandle = new Counted_Movie;
    Steps = 0;
    // 100 ms hold two full periods of 34 ms, so a timer left running would have stepped the new
    // movie.
    Run(100);
    EXPECT_EQ(Steps, 0);
    SendMessageA(At(410), ODM_STOPMOVIE, 0, 0);
    EXPECT_EQ(Deleted, 2);
    EXPECT_EQ(data.MovieHandle, nullptr);
}

TEST_F(StaticMovies, OnlyTheBaseEditionRecordsThePlayingStatics) {
    Play(410, "title.vqa");
    // One line covers both editions: a name is expected in the base edition and null when QM is
    // set.
    EXPECT_EQ(RB_Static_Movie_Recorded(At(410)) != nullptr, !QM);
    if (!QM) {
        EXPECT_STREQ(RB_Static_Movie_Recorded(At(410)), "title.vqa");
        // Playing over a running movie replaces the name in the record with no stop in between.
        Play(410, "other.vqa");
        EXPECT_STREQ(RB_Static_Movie_Recorded(At(410)), "other.vqa");
        SendMessageA(At(410), ODM_STOPMOVIE, 0, 0);
        EXPECT_EQ(RB_Static_Movie_Recorded(At(410)), nullptr);
        Play(411, "title.vqa");
        DestroyWindow(At(411));
        EXPECT_EQ(RB_Static_Movie_Recorded(HWND(nullptr)), nullptr);
    }
}

TEST_F(StaticMovies, TheRecordHolds16StaticsAndNamesOf63Characters) {
    std::vector<HWND> windows;
    // These handles are invented numbers with no window behind them. They are passed to the
    // record's functions alone, which use them as keys.
    for (int i = 0; i < 17; ++i) windows.push_back(reinterpret_cast<HWND>(uintptr_t(0x7000 + i)));
    // Seventeen names for sixteen places: the last one is dropped, and no earlier entry is pushed
    // out to make room.
    for (HWND w : windows) RB_Static_Movie_Name(w, "a.vqa");
    for (int i = 0; i < 16; ++i) EXPECT_STREQ(RB_Static_Movie_Recorded(windows[size_t(i)]), "a.vqa") << i;
    EXPECT_EQ(RB_Static_Movie_Recorded(windows[16]), nullptr);
    // Forgetting one that was never recorded changes nothing.
    RB_Static_Movie_Name(reinterpret_cast<HWND>(uintptr_t(0x6FFF)), nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_NE(RB_Static_Movie_Recorded(windows[size_t(i)]), nullptr) << i;
    // A freed place takes the next one.
    RB_Static_Movie_Name(windows[3], nullptr);
    EXPECT_EQ(RB_Static_Movie_Recorded(windows[3]), nullptr);
    std::string const long_name(80, 'm');
    // The window refused before now gets the place freed by windows[3], and its name of 80
    // characters is cut to 63.
    RB_Static_Movie_Name(windows[16], long_name.c_str());
    EXPECT_EQ(std::string(RB_Static_Movie_Recorded(windows[16])), std::string(63, 'm'));
    // The record outlives this test, so all the invented handles are taken out again. A null name
    // means forget.
    for (HWND w : windows) RB_Static_Movie_Name(w, nullptr);
    for (HWND w : windows) EXPECT_EQ(RB_Static_Movie_Recorded(w), nullptr);
}

TEST_F(StaticMovies, TheModeFollowsTheWindowAndTheZoomSettingInTheBaseEditionOnly) {
    struct Case {
        char const* what;
        int scale, width, height;
        bool zoom, host, in_play;
        // top goes into CurrentDialogResource; the host sizes matter only in rows where host is
        // true.
        int host_width, host_height, top;
        // Expected: the size asked of the host (0 when not asked) and the mode set (0 none).
        int asked_width, asked_height, set_width, set_height;
    };
    // The rows at scale 2 fit (width + 168) / 2 by (height + 32) / 2: 1280 x 800 gives 724 x 416,
    // and 1768 x 1232 gives 968 x 632. A row can ask the host and still set no mode. At 800 x 600
    // with zoom the mode is set although its size stays the same, because the scale is what should
    // change.
    Case const cases[] = {
        {"scale 2 asks for the unscaled size", 2, 1280, 800, false, false, false, 0, 0, 0, 724, 416, 724,
         416},
        {"zoom wants scale 2 at 800 x 600", 1, 800, 600, true, false, false, 0, 0, 0, 800, 600, 800, 600},
        {"zoom keeps 640 x 480 at scale 1", 1, 640, 480, true, false, false, 0, 0, 0, 640, 480, 0, 0},
        {"zoom already at scale 2", 2, 1768, 1232, true, false, false, 0, 0, 0, 968, 632, 0, 0},
        {"the host's widescreen size", 1, 1024, 768, false, true, false, 1366, 768, 0, 1024, 768, 1366, 768},
        {"the host answers even in play", 1, 1024, 768, false, true, true, 1280, 768, 0, 1024, 768, 1280,
         768},
        {"no answer in play: nothing", 1, 800, 600, true, false, true, 0, 0, 0, 800, 600, 0, 0},
        {"dialog 217 on top: nothing", 1, 800, 600, true, true, false, 1366, 768, 217, 0, 0, 0, 0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        tv2_enh_set_render_scale(k.scale);
        VideoModeWidth = k.width;
        VideoModeHeight = k.height;
        ZoomGestures = k.zoom;
        HostAnswers = k.host;
        HostWidth = k.host_width;
        HostHeight = k.host_height;
        tv2_enh_in_play(k.in_play);
        CurrentDialogResource = k.top;
        HostAsked.clear();
        ModeCalls.clear();
        RB_Widescreen_Check();
        // Switched off before the checks, because a failing ASSERT leaves the test at once and
        // TearDown does not reset it.
        tv2_enh_in_play(false);
        if (QM || k.asked_width == 0) {
            EXPECT_TRUE(HostAsked.empty());
        } else {
            ASSERT_EQ(HostAsked.size(), 1u);
            EXPECT_EQ(HostAsked[0], std::make_pair(k.asked_width, k.asked_height));
        }
        if (QM || k.set_width == 0) {
            EXPECT_TRUE(ModeCalls.empty());
        } else {
            ASSERT_EQ(ModeCalls.size(), 1u);
            EXPECT_EQ(ModeCalls[0].width, k.set_width);
            EXPECT_EQ(ModeCalls[0].height, k.set_height);
        }
    }
}

TEST_F(StaticMovies, ASwitchStopsAndRestartsTheMoviesAndKeepsTheNewSize) {
    struct Case {
        int width, height;
        bool changes, hi_res;
    };
    // The high-resolution flag is expected once either side exceeds 1024 x 768: 1366 is wider, 800
    // lines are taller, and 1024 x 768 itself leaves it off. The last case repeats the first size
    // with a refused change, so flag, size and surface must all stay as they were.
    for (Case const& k : {Case{1366, 768, true, true}, Case{1024, 768, true, false},
                          Case{1024, 800, true, true}, Case{1366, 768, false, false}}) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) +
                     (k.changes ? "" : " failing"));
        // A successful switch writes to Options, so each case starts again from the saved copy.
        Options = saved_options;
        Options.AllowHiResModes = false;
        Options.ScreenWidth = 800;
        Options.ScreenHeight = 600;
        // Null makes the switch's assignment visible: it becomes HiddenSurface on success and
        // stays null on failure.
        LogicalSurface = nullptr;
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        HostAnswers = true;
        HostWidth = k.width;
        HostHeight = k.height;
        ModeChanges = k.changes;
        ModeCalls.clear();
        // A movie must be playing before the check, or there would be nothing to stop and restart.
        Play(410, "title.vqa");
        RB_Widescreen_Check();
        if (QM) {
            EXPECT_TRUE(ModeCalls.empty());
            EXPECT_EQ(Options.ScreenWidth, 800);
            continue;
        }
        ASSERT_EQ(ModeCalls.size(), 1u);
        EXPECT_TRUE(ModeCalls[0].movies_stopped);
        // Started again whether or not the mode changed, so recorded again.
        EXPECT_STREQ(RB_Static_Movie_Recorded(At(410)), "title.vqa");
        EXPECT_EQ(Options.AllowHiResModes, k.hi_res);
        EXPECT_EQ(Options.ScreenWidth, k.changes ? k.width : 800);
        EXPECT_EQ(Options.ScreenHeight, k.changes ? k.height : 600);
        EXPECT_EQ(LogicalSurface, k.changes ? static_cast<Surface*>(HiddenSurface) : nullptr);
    }
}

// A switch that failed is not tried again, nor its movies restarted, on every pass of the loop:
// only once what it starts from or where it goes changes.
TEST_F(StaticMovies, AFailedSwitchWaitsForItsInputsToChange) {
    // With the scale at 1 from SetUp and no answer from the host, zoom at 800 x 600 is what calls
    // for a switch.
    ZoomGestures = true;
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    RB_Widescreen_Check(); // a success first: nothing is remembered from before
    Play(410, "title.vqa");
    ModeChanges = false;
    // Drops the call made by the successful check above, so the count starts with the failures.
    ModeCalls.clear();
    for (int pass = 0; pass < 3; ++pass) RB_Widescreen_Check();
    // The expansion never switches.
    EXPECT_EQ(ModeCalls.size(), QM ? 0u : 1u) << "the same failed switch once";
    if (!QM) {
        EXPECT_STREQ(RB_Static_Movie_Recorded(At(410)), "title.vqa");
    }
    // A different starting mode lifts the block for one attempt: the first check fails and is
    // remembered, the second is skipped, so the total goes from 1 to 2.
    VideoModeWidth = 1024;
    VideoModeHeight = 768;
    RB_Widescreen_Check();
    RB_Widescreen_Check();
    EXPECT_EQ(ModeCalls.size(), QM ? 0u : 2u) << "another mode: tried once more";
    ModeChanges = true;
    // The remembered failure started from 1024 x 768, so this is tried again. The wrapped change
    // leaves the mode and its wish for a switch in place, so both checks call it: 2 + 2 = 4.
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    RB_Widescreen_Check();
    RB_Widescreen_Check();
    EXPECT_EQ(ModeCalls.size(), QM ? 0u : 4u) << "a switch that succeeds is not remembered";
}

} // namespace
} // namespace ownerdraw_test
