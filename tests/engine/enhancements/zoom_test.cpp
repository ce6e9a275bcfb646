// The map zoom: the view and shown area for a zoom, the frame step that keeps the pinched map
// pixel still (against python3's model), the input lock, the render scale, the sidebar and command
// bar geometry, the in-play dialog screen, tooltips, the timer and the chrono swirl.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "enhancements/enhance.h"
#include "enhancements/enhancements.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/artsets.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/sidebar_art.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"

namespace map_zoom_test {

// A view over a map of 100 cells' width whose playable part is 98 by 96 cells from (1, 2).
struct MapZoomCase : ::testing::Test {
    // Saves each global the cases change, so that TearDown can put it back. The override is set
    // first, so a case starts with gestures off unless it calls Rows again with another row.
    void SetUp() override {
        Rows("zoomgestures=off");
        saved_zoom = MapZoom;
        saved_rect = TacticalRect;
        saved_visible = VisibleRect;
        saved_map = Map.MapSize;
        saved_local = Map.LocalSize;
        saved_side = Options.SidebarOnRight;
        saved_w = Options.ScreenWidth;
        saved_h = Options.ScreenHeight;
        saved_mode_w = VideoModeWidth;
        saved_mode_h = VideoModeHeight;
        // Borrowed, not owned: the pointer goes back into TacticalMap at the end, and the view
        // that is deleted there is the fixture's own.
        saved_view = TacticalMap;
        Options.SidebarOnRight = true;
        Map.MapSize = TRect<int>(0, 0, 100, 100);
        Map.LocalSize = TRect<int>(1, 2, 98, 96);
        MapZoom = MapZoomState{};
        Frame = 0;
        IgnoreInput = false;
    }
    // The case's view is deleted before TacticalMap takes its saved pointer back, so nothing the
    // deletion does to that global outlasts the case. The override leaves the environment before
    // the run is reset; the other way round, the next reading of the rows could still find it.
    void TearDown() override {
        delete view;
        view = nullptr;
        TacticalMap = saved_view;
        MapZoom = saved_zoom;
        TacticalRect = saved_rect;
        VisibleRect = saved_visible;
        Map.MapSize = saved_map;
        Map.LocalSize = saved_local;
        Options.SidebarOnRight = saved_side;
        Options.ScreenWidth = saved_w;
        Options.ScreenHeight = saved_h;
        VideoModeWidth = saved_mode_w;
        VideoModeHeight = saved_mode_h;
        Frame = 0;
        IgnoreInput = false;
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
        enhancements::reset_run();
    }
    // A fresh view on a screen of that size at the render scale, its zoom the scale (a map zoom of
    // 1), centred on the position.
    void Play_On(int rs, int w, int h, Point2D centre) {
        // A case may call this many times, once for each row of its table. The previous view goes
        // first, and on the first call the pointer is null, which delete accepts.
        delete view;
        view = new Tactical();
        VisibleRect = TRect<int>(0, 0, w, h);
        MapZoom = MapZoomState{};
        MapZoom.RenderScale = rs;
        MapZoom.GameZoom = rs;
        // The view is laid out after the scale and zoom are set and before the position is given,
        // because the view's size follows from the zoom. A case that changes GameZoom afterwards
        // has to make this call again, or the view keeps the size of the old zoom.
        Map.Set_View_Dimensions(Get_Title_Screen_Area());
        view->Set_Tactical_Position(centre);
    }
    // The enhancement rows of a run with that override, read now so that their start-up line is
    // not in a case's log.
    static void Rows(char const* override) {
        // The 1 replaces a value set earlier in the same case, so SetUp's row gives way to the
        // case's own. The reset then makes the run read its rows afresh.
        setenv("TV2_NATIVE_ENHANCEMENTS", override, 1);
        enhancements::reset_run();
        ::testing::internal::CaptureStderr();
        tv2_enh_zoom_gestures();
        ::testing::internal::GetCapturedStderr();
    }
    // Only the zoom's lines of a log.
    static std::string Zoom_Lines(std::string const& log) {
        std::istringstream in(log);
        std::string line, out;
        // The search is held to position 0, so it is a prefix test: a line that has the word
        // further in is dropped. Kept lines get back the newline that getline removed, which lets
        // a case compare the whole text.
        while (std::getline(in, line))
            if (line.rfind("zoom: ", 0) == 0) out += line + "\n";
        return out;
    }
    // The map pixel at the view's top left corner. Adding ShowOX and ShowOY gives the corner of
    // the shown area, which can lie inside the view by a fraction of a pixel.
    static Point2D Origin() {
        return TacticalMap->Get_Tactical_Position() - TacticalMap->Get_Relative_Tactical_Position();
    }
    // Queues one factor at an anchor in screen pixels, runs the frame step that applies it, and
    // returns what the two logged. The request alone changes no zoom; that happens in the frame
    // step.
    static std::string Pinch(double factor, double ax, double ay) {
        ::testing::internal::CaptureStderr();
        tv2_native_zoom_by(factor, ax, ay);
        RB_Map_Zoom_Frame();
        return ::testing::internal::GetCapturedStderr();
    }

    // Owned by the fixture: Play_On replaces it and TearDown deletes it.
    Tactical* view = nullptr;
    MapZoomState saved_zoom;
    TRect<int> saved_rect, saved_visible, saved_map, saved_local;
    bool saved_side = true;
    int saved_w = 0, saved_h = 0, saved_mode_w = 0, saved_mode_h = 0;
    Tactical* saved_view = nullptr;
};

// The view is the shown size plus one pixel, rounded up to cells of 60 by 30 and cut to the full
// area. At zoom 2 an area of 856x736 shows 428x368; 429 goes up to 480 and 369 up to 390.
TEST_F(MapZoomCase, TheViewIsWholeCellsAroundTheShownAreaAndTheHostIsTold) {
    struct Row {
        double zoom;
        TRect<int> area;
        int view_w, view_h;
        double shown_w, shown_h;
        bool zoomed;
    };
    // The last row is the edge case: 632 / 1.01 is about 625.7, and one more pixel rounds up to
    // 660, past the area, so the view stays 632 wide. The view then equals the area and Zoomed is
    // false, although slightly less than the area is shown.
    Row const rows[] = {
        {1, {0, 0, 856, 736}, 856, 736, 856, 736, false},
        {2, {0, 0, 856, 736}, 480, 390, 428, 368, true},
        // 421.3 + 1 up to 480, 378.7 + 1 up to 390.
        {3, {0, 0, 1264, 1136}, 480, 390, 1264 / 3.0, 1136 / 3.0, true},
        {1.5, {168, 0, 472, 448}, 360, 300, 472 / 1.5, 448 / 1.5, true},
        {4, {0, 0, 100, 50}, 60, 30, 25, 12.5, true},
        {1.01, {0, 0, 632, 568}, 632, 568, 632 / 1.01, 568 / 1.01, false},
    };
    tv2_enh_in_play(true);
    for (Row const& r : rows) {
        // A fresh state for each row, so that no offset or flag of the row before reaches this
        // one.
        MapZoom = MapZoomState{};
        MapZoom.GameZoom = r.zoom;
        TRect<int> const got = RB_Map_View(r.area);
        EXPECT_EQ(got, TRect<int>(r.area.X, r.area.Y, r.view_w, r.view_h)) << r.zoom;
        EXPECT_DOUBLE_EQ(MapZoom.ShowW, r.shown_w) << r.zoom;
        EXPECT_DOUBLE_EQ(MapZoom.ShowH, r.shown_h) << r.zoom;
        EXPECT_EQ(bool(MapZoom.Zoomed), r.zoomed) << r.zoom;
        EXPECT_EQ(MapZoom.ShowOX, 0);
        EXPECT_EQ(MapZoom.ShowOY, 0);
        EXPECT_TRUE(got.Width % 60 == 0 || got.Width == r.area.Width) << r.zoom;
        EXPECT_TRUE(got.Height % 30 == 0 || got.Height == r.area.Height) << r.zoom;
        // Both arrays hold x, y, width and height. The size passed in is that of the whole screen:
        // 856 + 168 by 736 + 32 is 1024x768.
        int seen_view[4] = {}, seen_full[4] = {};
        if (r.zoomed) {
            ASSERT_TRUE(
                tv2_enh_map_zoomed(r.area.X + r.area.Width + 168, r.area.Height + 32, seen_view, seen_full))
                << r.zoom;
            EXPECT_EQ(seen_view[2], r.view_w);
            EXPECT_EQ(seen_view[3], r.view_h);
            EXPECT_EQ(seen_full[0], r.area.X);
            EXPECT_EQ(seen_full[2], r.area.Width);
            EXPECT_EQ(seen_full[3], r.area.Height);
        }
    }
}

// The limits follow the render scale: GameZoom runs from 1 to 3 at scale 1 and from 1 to 6 at
// scale 2. The zoom read back is on that same scale, so a start of 2 times 4 gives 8 and is
// lowered to 6.
TEST_F(MapZoomCase, AZoomStepKeepsItsLimitsAndDropsWhatChangesNothing) {
    struct Row {
        int rs;
        double zoom;
        std::vector<double> factors;
        double result;
    };
    Row const rows[] = {
        {1, 1, {0.5}, 1},        // raised to 1: no change
        {1, 2, {2}, 3},          // lowered to 3
        {2, 2, {0.1}, 1},        // 0.5x of the mode
        {2, 2, {4}, 6},          // 3x of the mode
        {1, 2, {1.25, 0.8}, 2},  // in and out before a frame
        {1, 1, {1.5, 1.5}, 2.25} // queued factors multiply
    };
    for (Row const& r : rows) {
        // At scale 2 the screen is the doubled form of 800x600: the map's 632x568 becomes
        // 1264x1136, and the 168 and 32 beside it are added undoubled, which gives 1432x1168.
        int const w = r.rs == 2 ? 1432 : 1024, h = r.rs == 2 ? 1168 : 768;
        Play_On(r.rs, w, h, Point2D{0, 2000});
        // Play_On set the zoom to the scale, so the row's own start is put in and the view laid
        // out again before the origin is noted.
        MapZoom.GameZoom = r.zoom;
        Map.Set_View_Dimensions(Get_Title_Screen_Area());
        Point2D const before = Origin();
        ::testing::internal::CaptureStderr();
        // All the factors are queued before the one frame step. They multiply into a single
        // request, so 1.25 and 0.8 make 1 and the frame has nothing to do.
        for (double f : r.factors) tv2_native_zoom_by(f, 100, 100);
        RB_Map_Zoom_Frame();
        std::string const log = ::testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(tv2_native_zoom(), r.result) << r.rs << " " << r.zoom;
        EXPECT_FALSE(MapZoom.Pending);
        // The exact comparison holds because both sides are literals of the table. A step that
        // ends where it began must leave no log line and must not move the view, even if its
        // factor was not 1.
        if (r.result == r.zoom) {
            EXPECT_EQ(log, "") << r.rs << " " << r.zoom;
            EXPECT_EQ(Origin(), before);
        } else {
            char want[64];
            std::snprintf(want, sizeof want, "zoom: %.3f -> %.3f at 100,100: ", r.zoom, r.result);
            EXPECT_NE(log.find(want), std::string::npos) << log;
        }
    }
}

// For each pair of zooms the case works out the map pixel under the anchor before and after the
// step. From 1 to 2 at the centre, the anchor lies 428 map pixels into the shown area before and
// 214 after, so that area's left edge has to move right by 214.
TEST_F(MapZoomCase, TheMapPixelUnderTheAnchorStaysPut) {
    struct Step {
        double from, to;
    };
    for (Step const s : {Step{1, 2}, Step{2, 1.5}, Step{3, 1}, Step{1.5, 2.5}}) {
        Play_On(1, 1024, 768, Point2D{0, 3000});
        MapZoom.GameZoom = s.from;
        Map.Set_View_Dimensions(Get_Title_Screen_Area());
        // The full map area on a 1024x768 screen. The anchors are its four corners and its middle;
        // the corners demand the largest shifts of the shown area.
        double const aw = 856, ah = 736;
        double const anchors[][2] = {{0, 0}, {aw, 0}, {0, ah}, {aw, ah}, {aw / 2, ah / 2}};
        for (auto const& a : anchors) {
            // The zoom goes back to the start for each anchor but the position does not, so the
            // later anchors begin where the earlier pinches left the view. That is why the origin
            // is read again here.
            MapZoom.GameZoom = s.from;
            Map.Set_View_Dimensions(Get_Title_Screen_Area());
            Point2D const o0 = Origin();
            // Screen pixels become map pixels on division by the zoom: an anchor of 856 at zoom 2
            // is 428 map pixels from the shown area's left edge.
            double const x0 = o0.X + MapZoom.ShowOX + a[0] / s.from;
            double const y0 = o0.Y + MapZoom.ShowOY + a[1] / s.from;
            Pinch(s.to / s.from, a[0], a[1]);
            ASSERT_DOUBLE_EQ(tv2_native_zoom(), s.to);
            Point2D const o1 = Origin();
            double const x1 = o1.X + MapZoom.ShowOX + a[0] / s.to;
            double const y1 = o1.Y + MapZoom.ShowOY + a[1] / s.to;
            // Less than one map pixel of drift is allowed.
            EXPECT_LT(std::fabs(x1 - x0), 1.0) << s.from << "->" << s.to << " at " << a[0] << "," << a[1];
            EXPECT_LT(std::fabs(y1 - y0), 1.0) << s.from << "->" << s.to << " at " << a[0] << "," << a[1];
            // At zoom 1 the whole area is shown, so no offset may be left over from the earlier
            // zoom.
            if (s.to == 1) {
                EXPECT_EQ(MapZoom.ShowOX, 0);
                EXPECT_EQ(MapZoom.ShowOY, 0);
                EXPECT_FALSE(MapZoom.Zoomed);
            }
        }
    }
}

// Replays the steps the model prints and compares the engine's state after each. A step starts
// from the state the one before left, so an error shows at the first step where the two part.
TEST_F(MapZoomCase, SeededStepsEqualTheModel) {
    // ZOOM_MODEL is joined to the command as the code is compiled, so it has to be a string
    // literal.
    std::FILE* pipe = popen("/usr/bin/python3 " ZOOM_MODEL, "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    int steps = 0, runs = 0;
    std::string context;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        // A run line gives the render scale, the screen size and the start position, and begins a
        // fresh view. The lines after it are steps on that view until the next run line.
        if (kind == "run") {
            int rs, w, h, x, y;
            in >> rs >> w >> h >> x >> y;
            Play_On(rs, w, h, Point2D{x, y});
            // Kept for the messages: a failing step prints its run as well. The text still ends in
            // its own newline, so the two appear on separate lines.
            context = std::string(line);
            ++runs;
            continue;
        }
        // A step line gives the factor and anchor to apply, then the state expected afterwards:
        // zoom, view size, shown offset and position.
        double f, ax, ay, zoom, show_ox, show_oy;
        int vw, vh, px, py;
        in >> f >> ax >> ay >> zoom >> vw >> vh >> show_ox >> show_oy >> px >> py;
        // A line with too few numbers, or with other text in it, stops the case here, before its
        // values are compared with anything.
        ASSERT_FALSE(in.fail()) << line;
        ::testing::internal::CaptureStderr();
        tv2_native_zoom_by(f, ax, ay);
        RB_Map_Zoom_Frame();
        ::testing::internal::GetCapturedStderr();
        ++steps;
        // The zoom is compared exactly, so the model has to do the same double arithmetic and
        // print it in full. The offsets below have a tolerance of 1e-9.
        ASSERT_EQ(tv2_native_zoom(), zoom) << context << line;
        ASSERT_EQ(TacticalRect.Width, vw) << context << line;
        ASSERT_EQ(TacticalRect.Height, vh) << context << line;
        ASSERT_NEAR(MapZoom.ShowOX, show_ox, 1e-9) << context << line;
        ASSERT_NEAR(MapZoom.ShowOY, show_oy, 1e-9) << context << line;
        ASSERT_EQ(TacticalMap->Get_Tactical_Position(), (Point2D{px, py})) << context << line;
        // The shown area lies in the view, and the view keeps to the map.
        ASSERT_GE(MapZoom.ShowOX, 0);
        ASSERT_GE(MapZoom.ShowOY, 0);
        ASSERT_LE(MapZoom.ShowOX + MapZoom.ShowW, TacticalRect.Width + 1e-9) << line;
        ASSERT_LE(MapZoom.ShowOY + MapZoom.ShowH, TacticalRect.Height + 1e-9) << line;
        // Clamping the position once more changes nothing, which shows that the step left it
        // within the limits.
        ASSERT_EQ(TacticalMap->Clamp_Pixel_To_Tactical(TacticalMap->Get_Tactical_Position()),
                  TacticalMap->Get_Tactical_Position());
    }
    // A script that failed or printed nothing would leave the loop with no mismatch. The exit
    // status and the counts of runs and steps turn that into a failure.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(runs, 6);
    EXPECT_GE(steps, 20000);
}

TEST_F(MapZoomCase, AFactorThatCannotScaleIsDroppedAndABadAnchorTakesTheCentre) {
    Play_On(1, 1024, 768, Point2D{0, 3000});
    // These are refused as they are requested: the line is logged without a frame step, and
    // nothing is left pending for a later one.
    for (double bad : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        ::testing::internal::CaptureStderr();
        tv2_native_zoom_by(bad, 10, 10);
        std::string const log = ::testing::internal::GetCapturedStderr();
        char want[64];
        std::snprintf(want, sizeof want, "zoom: factor %g ignored\n", bad);
        EXPECT_EQ(log, want);
        EXPECT_FALSE(MapZoom.Pending);
    }
    // The anchor here is not a number in x and infinite in y. The log names 428,368, half of the
    // 856x736 area, and the offsets stay finite.
    std::string const log = Pinch(2, NAN, INFINITY);
    EXPECT_NE(log.find("zoom: 1.000 -> 2.000 at 428,368: view 480x390, shown 428.00x368.00"),
              std::string::npos)
        << log;
    EXPECT_TRUE(std::isfinite(MapZoom.ShowOX));
    EXPECT_TRUE(std::isfinite(MapZoom.ShowOY));
}

TEST_F(MapZoomCase, PinchesUnderTheInputLockAreIgnoredAndSaidOncePerQuietSpell) {
    Play_On(1, 1024, 768, Point2D{0, 3000});
    IgnoreInput = true;
    std::string log;
    // The gaps between these pinches are 30, 31, 1 and 38 frames. A line follows the gaps of 31
    // and 38, so a quiet spell has to last more than 30 frames.
    for (int frame : {10, 40, 71, 72, 110}) {
        Frame = frame;
        log += Pinch(2, 100, 100);
    }
    EXPECT_EQ(log, "zoom: input locked (frame 71): the pinch is ignored\n"
                   "zoom: input locked (frame 110): the pinch is ignored\n");
    EXPECT_DOUBLE_EQ(tv2_native_zoom(), 1);
    EXPECT_FALSE(MapZoom.Zoomed);
    // A new mission's frames count from 0 again: an earlier frame is a new spell.
    Frame = 5;
    // Frame 5 comes before the last pinch at 110, so the difference is negative; a test for a long
    // gap alone would stay silent.
    EXPECT_EQ(Pinch(2, 100, 100), "zoom: input locked (frame 5): the pinch is ignored\n");
}

TEST_F(MapZoomCase, AScenarioStartTakesTheMapZoomSettingAndCentresOnTheAskedPosition) {
    Rows("mapzoom=2");
    Play_On(1, 1024, 768, Point2D{0, 3000});
    ::testing::internal::CaptureStderr();
    // The leave comes before the new position: it clears ViewAsked, so the position set next is
    // the new scenario's and not one kept from the play before.
    RB_Map_Zoom_Leave();
    EXPECT_FALSE(MapZoom.ViewAsked);
    EXPECT_TRUE(tv2_enh_loading_shown());
    view->Set_Tactical_Position(Point2D{300, 2500});
    // The start applies both the setting and the position, so the zoom, the view's size and the
    // origin are checked after it and not before.
    RB_Map_Zoom_Start();
    ::testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(tv2_native_zoom(), 2);
    EXPECT_EQ(TacticalRect.Width, 480);
    EXPECT_EQ(TacticalRect.Height, 390);
    // The shown area's centre is the asked position: origin 300 - 214, 2500 - 184.
    EXPECT_EQ(Origin(), (Point2D{86, 2316}));
    EXPECT_EQ(MapZoom.ShowOX, 0);
    // The end of play clears the zoom's in-play state.
    tv2_enh_in_play(true);
    RB_Map_Zoom_End();
    EXPECT_FALSE(tv2_enh_game_in_play());
}

#if TV2_EDITION_QM
// GameZoom is rescaled with the render scale, so the map keeps its zoom relative to the chosen
// mode: 1.5 at scale 1 becomes 3 at scale 2, and 1.5 again on the way back.
TEST_F(MapZoomCase, TheExpansionsRenderScaleFollowsTheLaidOutSize) {
    Rows("zoomgestures=on");
    Options.ScreenWidth = 800;
    Options.ScreenHeight = 600;
    MapZoom.GameZoom = 1.5;
    ::testing::internal::CaptureStderr();
    Qm_Render_Size(1432, 1168);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zoom: render scale 2: the game's screen 1432x1168 for 800x600\n");
    EXPECT_EQ(MapZoom.RenderScale, 2);
    EXPECT_EQ(tv2_enh_render_scale(), 2);
    EXPECT_DOUBLE_EQ(MapZoom.GameZoom, 3);
    ::testing::internal::CaptureStderr();
    Qm_Render_Size(800, 600);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zoom: render scale 1: the game's screen 800x600 for 800x600\n");
    EXPECT_EQ(MapZoom.RenderScale, 1);
    EXPECT_DOUBLE_EQ(MapZoom.GameZoom, 1.5);
    // Gestures off: the laid-out size is the options' own, and it is not enlarged.
    Rows("zoomgestures=off");
    ::testing::internal::CaptureStderr();
    Qm_Render_Size(800, 600);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(MapZoom.RenderScale, 1);
}
#else
// Both limits are inclusive and both must be met, so 799x600 and 800x599 keep their size. The map
// area is doubled and the 168 and 32 beside it are not: 1024x768 has a map of 856x736 and becomes
// 2 * 856 + 168 by 2 * 736 + 32, which is 1880x1504.
TEST_F(MapZoomCase, TheBaseRenderScaleDoublesAModeOfAtLeast800By600) {
    Rows("zoomgestures=on");
    struct Row {
        int w, h, to_w, to_h, scale;
    };
    for (Row const r : {Row{800, 600, 1432, 1168, 2}, Row{799, 600, 799, 600, 1}, Row{800, 599, 800, 599, 1},
                        Row{1024, 768, 1880, 1504, 2}}) {
        // The size goes in as the mode asked for and comes back as the screen to make;
        // NominalWidth keeps the width asked for.
        int w = r.w, h = r.h;
        ::testing::internal::CaptureStderr();
        RB_Render_Size(&w, &h);
        std::string const log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(w, r.to_w);
        EXPECT_EQ(h, r.to_h);
        EXPECT_EQ(MapZoom.RenderScale, r.scale);
        EXPECT_EQ(tv2_enh_render_scale(), r.scale);
        EXPECT_EQ(MapZoom.NominalWidth, r.w);
        EXPECT_EQ(log, r.scale == 2 ? "zoom: render scale 2: the game's screen " + std::to_string(r.to_w) +
                                          "x" + std::to_string(r.to_h) + " for " + std::to_string(r.w) + "x" +
                                          std::to_string(r.h) + "\n"
                                    : "");
    }
    Rows("zoomgestures=off");
    int w = 1024, h = 768;
    RB_Render_Size(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(MapZoom.RenderScale, 1);
}
#endif

TEST_F(MapZoomCase, TheSidebarAndCommandBarStayAtTheFullArea) {
    MapZoom = MapZoomState{};
    RB_Map_View(TRect<int>(0, 0, 856, 736));
    // Unzoomed, the x passed in comes back as it is. Zoomed, the view's right edge of 480 is
    // replaced by the full area's 856.
    EXPECT_EQ(RB_Sidebar_X(700), 700);
    MapZoom.GameZoom = 2;
    RB_Map_View(TRect<int>(0, 0, 856, 736));
    EXPECT_EQ(RB_Sidebar_X(480), 856);
    VideoModeHeight = 768;
    // The view ends at 390, but the answer comes from the screen: 768 - 32 is 736.
    EXPECT_EQ(RB_Sidebar_Bottom(390), 736);
#if TV2_EDITION_QM
    Options.ScreenWidth = 800;
    Options.ScreenHeight = 600;
    EXPECT_EQ(RB_Command_Bar_Right(1432, 1264), 1264);
    Rows("zoomgestures=on");
    // On the enlarged screen the bar's right edge moves in by 632, the map's width in the 800
    // mode. A screen 1024 wide is not the enlarged form of that mode, so its edge stays.
    EXPECT_EQ(RB_Command_Bar_Right(1432, 1264), 1264 - 632);
    EXPECT_EQ(RB_Command_Bar_Right(1024, 856), 856);
    // A size change asks for the mode even when the sidebar keeps its height.
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    int w = 0, h = 0;
    // The answer says whether the mode has to change, and the size wanted is written to w and h.
    // 800x600 with gestures on wants 1432x1168; once that is the mode, the answer is false.
    EXPECT_TRUE(Qm_Game_Mode_Change(w, h));
    EXPECT_EQ(w, 1432);
    EXPECT_EQ(h, 1168);
    VideoModeWidth = 1432;
    VideoModeHeight = 1168;
    EXPECT_FALSE(Qm_Game_Mode_Change(w, h));
    // Options with no size read yet ask for no mode: the screen keeps its own.
    Options.ScreenWidth = Options.ScreenHeight = -1;
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    EXPECT_FALSE(Qm_Game_Mode_Change(w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
#else
    MapZoom.RenderScale = 2;
    MapZoom.NominalWidth = 800;
    // The base edition reaches the same numbers from RenderScale and NominalWidth, so both are set
    // here by hand. At scale 1 the same arguments come back unchanged.
    EXPECT_EQ(RB_Command_Bar_Right(1432, 1264), 1264 - 632);
    EXPECT_EQ(RB_Command_Bar_Right(1024, 856), 856);
    MapZoom.RenderScale = 1;
    EXPECT_EQ(RB_Command_Bar_Right(1432, 1264), 1264);
#endif
}

#if TV2_EDITION_QM
// The sidebar art follows the enlarged game screen in play, and the menus' own screen after it.
TEST_F(MapZoomCase, TheSidebarArtIsLaidOutForTheScreenItIsShownOn) {
    Rows("zoomgestures=on");
    Options.ScreenWidth = 800;
    Options.ScreenHeight = 600;
    bool const saved_loaded = SidebarArtLoaded;
    SidebarArtLoaded = true;
    struct Row {
        int mode_w, mode_h;
        bool in_play;
        int art_w, art_h;
    };
    // The menus at the mode's size; the game screen just switched to, before the first frame; play.
    for (Row const r : {Row{800, 600, false, 800, 600}, Row{1432, 1168, false, 1432, 1168},
                        Row{1432, 1168, true, 1432, 1168}, Row{800, 600, false, 800, 600}}) {
        VideoModeWidth = r.mode_w;
        VideoModeHeight = r.mode_h;
        tv2_enh_in_play(r.in_play);
        int w = 0, h = 0;
        // The art takes the size of the mode now on screen, in play or not, while the game mode's
        // size read at the end still follows the options.
        Qm_Art_Size(w, h);
        EXPECT_EQ(w, r.art_w) << r.mode_w << " " << r.in_play;
        EXPECT_EQ(h, r.art_h) << r.mode_w << " " << r.in_play;
        Qm_Art_Relayout();
        // The tab back piece ends at the laid-out width's right edge; the command bar at its foot.
        EXPECT_EQ(TabBackRect.X + TabBackRect.Width, r.art_w) << r.mode_w << " " << r.in_play;
        EXPECT_EQ(TabBarRect.Y, r.art_h - 32) << r.mode_w << " " << r.in_play;
    }
    // The laid-out size itself stays the game screen's, as the mode switch asks for it.
    int w = 0, h = 0;
    Qm_Game_Mode_Size(w, h);
    EXPECT_EQ(w, 1432);
    EXPECT_EQ(h, 1168);
    tv2_enh_in_play(false);
    // The rectangles laid out here are freed before the flag gets its old value back, so the next
    // case does not inherit them.
    Free_Sidebar_Rects();
    SidebarArtLoaded = saved_loaded;
}
#endif

TEST_F(MapZoomCase, TheInPlayDialogScreenTakesAStandardSize) {
    struct Row {
        int w, h, rs;
        bool entered;
        int dw, dh;
        bool boxed;
    };
    // An entered screen is shown in one of two ways: at render scale 2 the dialogs get 800x600
    // with no box, and at scale 1 a screen of 1366x1024 gets a box of 1024x768. A screen of
    // 600x400 is not entered and keeps its size.
    Row const rows[] = {
#if TV2_EDITION_QM
        {1024, 768, 1, false, 1024, 768, false},
#endif
        {1432, 1168, 2, true, 800, 600, false},
        {1366, 1024, 1, true, 1024, 768, true},
        {600, 400, 1, false, 600, 400, false},
    };
    bool const saved_sidebar_art = SidebarArtLoaded, saved_art = InterfaceArtLoaded;
    SidebarArtLoaded = InterfaceArtLoaded = false;
    for (Row const& r : rows) {
        VideoModeWidth = r.w;
        VideoModeHeight = r.h;
        MapZoom.RenderScale = r.rs;
        // The surfaces' screen, over which the dialogs spread, and the map's zoom in the present.
        Drawing::RenderWidth = r.w;
        Drawing::RenderHeight = r.h;
        MapZoom.ViewZoom = 2.5;
        ::testing::internal::CaptureStderr();
        // Opened twice and closed twice: the second call of each kind must change nothing. If the
        // second opening saved the sizes again, it would save the dialog's own, and the close
        // could not bring back the screen's.
        RB_Dialog_Screen(true);
        RB_Dialog_Screen(true);
        // Both answers are taken while the dialogs are open, since closing turns them false.
        int bw = 0, bh = 0;
        bool const box = tv2_enh_dialog_box(&bw, &bh);
        bool const screen = tv2_enh_dialog_screen();
        EXPECT_EQ(VideoModeWidth, r.dw) << r.w;
        EXPECT_EQ(VideoModeHeight, r.dh) << r.w;
        EXPECT_EQ(Drawing::RenderWidth, r.dw) << r.w;
        EXPECT_EQ(Drawing::RenderHeight, r.dh) << r.w;
        // The map's zoom in the present is 1 while the dialogs have the screen, and the close
        // brings back 2.5. A screen that was not entered keeps 2.5 throughout.
        EXPECT_EQ(MapZoom.ViewZoom, r.entered ? 1.0 : 2.5) << r.w;
        RB_Dialog_Screen(false);
        RB_Dialog_Screen(false);
        EXPECT_EQ(Drawing::RenderWidth, r.w) << r.w;
        EXPECT_EQ(Drawing::RenderHeight, r.h) << r.w;
        EXPECT_EQ(MapZoom.ViewZoom, 2.5) << r.w;
        MapZoom.ViewZoom = 1.0;
        // Other lines may be logged as the screen changes, so the comparison is made on the zoom's
        // own lines. One opening line also proves that the doubled call was silent.
        std::string const log = Zoom_Lines(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(box, r.boxed) << r.w;
        if (r.boxed) {
            EXPECT_EQ(bw, r.dw);
            EXPECT_EQ(bh, r.dh);
        }
        EXPECT_EQ(screen, r.entered && r.rs == 2) << r.w;
        EXPECT_EQ(VideoModeWidth, r.w);
        EXPECT_EQ(VideoModeHeight, r.h);
        EXPECT_FALSE(tv2_enh_dialog_screen());
        EXPECT_FALSE(tv2_enh_dialog_box(&bw, &bh));
        std::string want;
        if (r.entered) {
            want = "zoom: in-play dialogs at " + std::to_string(r.dw) + "x" + std::to_string(r.dh) +
                   (r.boxed ? " in a box" : "") + " (the screen " + std::to_string(r.w) + "x" +
                   std::to_string(r.h) + ")\n";
#if TV2_EDITION_QM
            want += "zoom: in-play dialogs end\n";
#endif
        }
        EXPECT_EQ(log, want) << r.w;
    }
#if !TV2_EDITION_QM
    // A shorter sidebar: the dialogs' screen is the full one while they are open.
    Rows("uisize=1.5,zoomgestures=off");
    // The dialogs' size equals the screen's here, yet the log line shows that the screen was
    // entered. The host is still told of no dialog screen, as the scale is 1.
    VideoModeWidth = 1024;
    VideoModeHeight = 768;
    MapZoom.RenderScale = 1;
    ::testing::internal::CaptureStderr();
    RB_Dialog_Screen(true);
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("zoom: in-play dialogs at 1024x768 (the screen 1024x768)\n"), std::string::npos)
        << log;
    EXPECT_FALSE(tv2_enh_dialog_screen());
    RB_Dialog_Screen(false);
    EXPECT_EQ(VideoModeHeight, 768);
#endif
    SidebarArtLoaded = saved_sidebar_art;
    InterfaceArtLoaded = saved_art;
}

TEST_F(MapZoomCase, TooltipsAndTheTimerKeepInsideTheShownArea) {
    MapZoom = MapZoomState{};
    MapZoom.GameZoom = 2;
    TacticalRect = RB_Map_View(TRect<int>(0, 0, 856, 736));
    MapZoom.ShowOX = 20;
    MapZoom.ShowOY = 10;
    TRect<int> const t = TacticalRect;
    int x = t.X + 100, y = t.Y + 100;
    // This tip fits the 480x390 view as it stands, so it is left where it is.
    RB_Tooltip_Zoom(true, x, y, 100, 20);
    EXPECT_EQ(x, t.X + 100);
    EXPECT_EQ(y, t.Y + 100);
    // 500 + 100 passes the view's width of 480, so the position is taken as one in the full area
    // and both coordinates are divided by the zoom, y too, though it fitted.
    x = t.X + 500;
    y = t.Y + 100;
    RB_Tooltip_Zoom(true, x, y, 100, 20);
    EXPECT_EQ(x, t.X + 250);
    EXPECT_EQ(y, t.Y + 50);
    // Far out: kept inside the view.
    x = t.X + 1500;
    // Halved, these are still 750 and 500, outside the view, so the tip is held to the last place
    // where it fits: 480 - 100 and 390 - 20.
    y = t.Y + 1000;
    RB_Tooltip_Zoom(true, x, y, 100, 20);
    EXPECT_EQ(x, t.X + t.Width - 100);
    EXPECT_EQ(y, t.Y + t.Height - 20);
    // The sidebar's tips are not the map's.
    x = t.X + 500;
    RB_Tooltip_Zoom(false, x, y, 100, 20);
    EXPECT_EQ(x, t.X + 500);

    // The timer's corner goes from the view's end to the shown area's: 20 + 428 is 448 and 10 +
    // 368 is 378. At zoom 1 the two ends are the same.
    int cx = TacticalRect.Width, cy = TacticalRect.Height;
    Qm_Timer_Corner(cx, cy);
    EXPECT_EQ(cx, 448);
    EXPECT_EQ(cy, 378);
    MapZoom.GameZoom = 1;
    RB_Map_View(TRect<int>(0, 0, 856, 736));
    cx = 856, cy = 736;
    Qm_Timer_Corner(cx, cy);
    EXPECT_EQ(cx, 856);
    EXPECT_EQ(cy, 736);
}

#if TV2_EDITION_QM
TEST_F(MapZoomCase, TheChronoSwirlTurnsAboutTheShownArea) {
    VisibleRect = TRect<int>(0, 0, 1024, 768);
    MapZoom = MapZoomState{};
    MapZoom.GameZoom = 2;
    TacticalRect = RB_Map_View(TRect<int>(0, 0, 856, 736));
    MapZoom.ShowOX = 20;
    MapZoom.ShowOY = 10;
    std::vector<unsigned short> to(1024 * 768), from(1024 * 768);
    unsigned short* dst = to.data();
    unsigned short const* src = from.data();
    // The effect comes in with the full width and is narrowed to the view. The skip to the next
    // row has to grow to match, 1024 - 480, or the rows would run askew.
    int width = 1024, height = 736, skip = 0;
    ::testing::internal::CaptureStderr();
    Qm_Chrono_Swirl_Area(dst, src, width, height, skip, 1024);
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dst, to.data());
    EXPECT_EQ(src, from.data());
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 390);
    EXPECT_EQ(skip, 1024 - 480);
    // The centre is the shown area's, not the view's: 20 + 428 / 2 is 234 and 10 + 368 / 2 is 194.
    // The first argument picks the axis, 0 for x and 1 for y.
    EXPECT_FLOAT_EQ(Qm_Chrono_Swirl_Centre(0, width), 234);
    EXPECT_FLOAT_EQ(Qm_Chrono_Swirl_Centre(1, height), 194);
    // The squared radius reaches the shown area's corners: 214 * 214 + 184 * 184 is 79652, whose
    // root is the 282 in the log. The value passed in is replaced while zoomed and returned as it
    // is otherwise.
    EXPECT_FLOAT_EQ(Qm_Chrono_Swirl_Radius2(1), 79652);
    EXPECT_EQ(log, "zoom: chrono swirl about 234,194 radius 282 over the view 0,0 480x390 (shown 20.0,10.0 "
                   "428.0x368.0)\n");
    // Unzoomed at render scale 1: the effect's own centre and radius.
    MapZoom.GameZoom = 1;
    RB_Map_View(TRect<int>(0, 0, 856, 736));
    width = 1024;
    height = 736;
    Qm_Chrono_Swirl_Area(dst, src, width, height, skip, 1024);
    EXPECT_EQ(width, 1024);
    EXPECT_FLOAT_EQ(Qm_Chrono_Swirl_Centre(0, 1024), 512);
    EXPECT_FLOAT_EQ(Qm_Chrono_Swirl_Radius2(7), 7);
}
#endif

} // namespace map_zoom_test
