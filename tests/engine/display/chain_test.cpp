// The root of the display chain: the redraw flags, the shake's decay, where a presented surface
// lands on the screen, the zoom's view rectangle and the title-screen area.
#include <gtest/gtest.h>

#include "display/mouse.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/shell.h"

namespace display_chain_test {

// Checks the base of the display code through one fixture and the global state it works on: Map,
// VisibleRect, MapZoom, Options and Frame. SetUp saves the redraw level, the visible rectangle,
// the zoom state and the sidebar's side, and TearDown puts them back, so a test may change them
// freely. The shake is zeroed before and after rather than saved, and Frame goes back to 0.
// Layouts depend on these globals as well as on their arguments, so the layout and title-area
// tests set the sidebar's side before they call.
struct Chain : ::testing::Test {
    void SetUp() override {
        saved_redraw = Map.IsToRedraw;
        saved_visible = VisibleRect;
        saved_zoom = MapZoom;
        saved_side = Options.SidebarOnRight;
        Map.ShakeX = Map.ShakeY = 0;
    }
    void TearDown() override {
        Map.IsToRedraw = saved_redraw;
        VisibleRect = saved_visible;
        MapZoom = saved_zoom;
        Options.SidebarOnRight = saved_side;
        Map.ShakeX = Map.ShakeY = 0;
        Frame = 0;
    }
    int saved_redraw = 0;
    TRect<int> saved_visible;
    MapZoomState saved_zoom;
    bool saved_side = true;
};

TEST_F(Chain, ACompleteRedrawIsNeverLoweredAndZeroFlagsNothing) {
    Map.IsToRedraw = 0;
    // Held in the counter's own width: the cast below makes a count of 255 step to 0 instead of
    // comparing with 256.
    unsigned char const counter = Map.RedrawCounter;
    Map.Flag_To_Redraw(0);
    EXPECT_EQ(Map.IsToRedraw, 0);
    EXPECT_EQ(Map.RedrawCounter, counter);
    Map.Flag_To_Redraw(1);
    EXPECT_EQ(Map.IsToRedraw, 1);
    EXPECT_EQ(Map.RedrawCounter, static_cast<unsigned char>(counter + 1));
    Map.Flag_To_Redraw(2);
    Map.Flag_To_Redraw(1);
    EXPECT_EQ(Map.IsToRedraw, 2);
    Map.Init_Clear();
    EXPECT_EQ(Map.IsToRedraw, 2);
}

// Any redraw request, even one of no level, asks the view to redraw its kept picture.
TEST_F(Chain, EveryRequestFlagsTheView) {
    // Nothing here assigns TacticalMap to the local view, so the test relies on constructing the
    // view to make it the one the requests reach.
    Tactical* const saved_view = TacticalMap;
    {
        Tactical view;
        for (int level : {0, 1, 2}) {
            // Cleared for each level, or the flag left by level 0 would satisfy the later ones.
            view.IsToRedraw = false;
            Map.Flag_To_Redraw(level);
            EXPECT_TRUE(view.IsToRedraw) << level;
        }
    }
    // Without a view the request must simply return; no expectation follows, so getting past the
    // call is the check.
    TacticalMap = nullptr;
    Map.Flag_To_Redraw(1);
    TacticalMap = saved_view;
}

// Each even frame takes one off the shake's size and flips its sign, so 5 gives -4, then 3, and 0
// stays 0. ShakeY starts opposite to ShakeX and must mirror it throughout.
TEST_F(Chain, TheShakeDiesAwayOnEvenFramesOnly) {
    struct Case {
        int start;
        std::vector<int> even_frames;
    } const cases[] = {
        {5, {-4, 3, -2, 1, 0, 0}},
        {-3, {2, -1, 0, 0}},
        {0, {0, 0}},
    };
    for (Case const& c : cases) {
        Map.ShakeX = c.start;
        Map.ShakeY = -c.start;
        int key = 0;
        for (size_t step = 0; step < c.even_frames.size(); step++) {
            Frame = int(2 * step + 1);
            // The qualified name bypasses virtual dispatch, so just the base class's step runs.
            // This odd frame must change nothing: if it moved the shake, a start of 5 would
            // already be 3 after the even frame.
            Map.GScreenClass::AI(key, 0, 0);
            Frame = int(2 * step + 2);
            Map.GScreenClass::AI(key, 0, 0);
            EXPECT_EQ(Map.ShakeX, c.even_frames[step]) << "start " << c.start << " step " << step;
            EXPECT_EQ(Map.ShakeY, -c.even_frames[step]) << "start " << c.start << " step " << step;
        }
    }
}

// A positive shake moves the destination and cuts the source's far edge; a negative one cuts its
// near edge and leaves the destination's corner. With sx = 3 the strip is at 10; with sx = -3 it
// starts at 10 + 797 = 807.
TEST_F(Chain, APresentedSurfaceMovesWithTheShakeAndLeavesAStrip) {
    Options.SidebarOnRight = true;
    TRect<int> const whole(0, 0, 800, 600);
    struct Case {
        int sx, sy;
        TRect<int> source, dest, strip_x, strip_y;
    } const cases[] = {
        {0, 0, {0, 0, 800, 600}, {10, 20, 800, 600}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {3, 0, {0, 0, 797, 600}, {13, 20, 797, 600}, {10, 20, 3, 600}, {0, 0, 0, 0}},
        {-3, 0, {3, 0, 797, 600}, {10, 20, 797, 600}, {807, 20, 3, 600}, {0, 0, 0, 0}},
        {0, 4, {0, 0, 800, 596}, {10, 24, 800, 596}, {0, 0, 0, 0}, {10, 20, 800, 4}},
        {0, -4, {0, 4, 800, 596}, {10, 20, 800, 596}, {0, 0, 0, 0}, {10, 616, 800, 4}},
    };
    for (Case const& c : cases) {
        Present_Layout const layout =
            Present_Layout_For(whole, 800, 600, Point2D{10, 20}, c.sx, c.sy, 168, 0, 1.0);
        EXPECT_EQ(layout.Source, c.source) << c.sx << "," << c.sy;
        EXPECT_EQ(layout.Dest, c.dest) << c.sx << "," << c.sy;
        EXPECT_EQ(layout.StripX, c.strip_x) << c.sx << "," << c.sy;
        EXPECT_EQ(layout.StripY, c.strip_y) << c.sx << "," << c.sy;
    }
}

// The expansion's view at twice its render scale: 1264 x 1168 shown from its centre half,
// (1264 - 632) / 2 and (1168 - 584) / 2; unzoomed from the corner.
TEST_F(Chain, TheShownPartOfAZoomedPictureBeginsWhereItsCentreIsCut) {
    EXPECT_EQ(Present_Shown_Origin(1264, 1168, 2.0), (Point2D{316, 292}));
    // 900 / 1.5 = 600 and 600 / 1.5 = 400 are shown, leaving margins of 300 / 2 and 200 / 2.
    EXPECT_EQ(Present_Shown_Origin(900, 600, 1.5), (Point2D{150, 100}));
    EXPECT_EQ(Present_Shown_Origin(800, 600, 1.0), (Point2D{0, 0}));
}

TEST_F(Chain, AZoomedViewPresentsItsCentreAndASidebarOnTheLeftShiftsTheImage) {
    Options.SidebarOnRight = true;
    Present_Layout const zoomed =
        Present_Layout_For(TRect<int>(0, 0, 800, 600), 800, 600, Point2D{0, 0}, 0, 0, 168, 0, 2.0);
    // Half of each side is shown, 400 x 300, from (800 - 400) / 2 and (600 - 300) / 2, and it
    // still fills the whole destination.
    EXPECT_EQ(zoomed.Source, TRect<int>(200, 150, 400, 300));
    EXPECT_EQ(zoomed.Dest, TRect<int>(0, 0, 800, 600));

    // On a 1024-wide screen an 800-wide picture moves right by the sidebar, at most the room left.
    Options.SidebarOnRight = false;
    // The room is 1024 - 800 = 224, so the full 168 fits; at 900 wide just 100 is left, and at 800
    // none.
    VisibleRect = TRect<int>(0, 0, 1024, 768);
    Present_Layout const left =
        Present_Layout_For(TRect<int>(0, 0, 800, 600), 800, 600, Point2D{0, 0}, 0, 0, 168, 0, 1.0);
    EXPECT_EQ(left.Dest.X, 168);
    VisibleRect = TRect<int>(0, 0, 900, 768);
    EXPECT_EQ(
        Present_Layout_For(TRect<int>(0, 0, 800, 600), 800, 600, Point2D{0, 0}, 0, 0, 168, 0, 1.0).Dest.X,
        100);
    VisibleRect = TRect<int>(0, 0, 800, 600);
    EXPECT_EQ(
        Present_Layout_For(TRect<int>(0, 0, 800, 600), 800, 600, Point2D{0, 0}, 0, 0, 168, 0, 1.0).Dest.X, 0);
}

// A part of the picture (a dialog's paints) lands where it lies in the whole, shaken, shifted
// and scaled as the whole is, and only what the whole shows of it.
TEST_F(Chain, APartOfThePictureLandsWhereItLiesInTheWhole) {
    Options.SidebarOnRight = true;
    struct Case {
        char const* name;
        TRect<int> part;
        int sx;
        double zoom;
        TRect<int> source, dest;
    } const cases[] = {
        {"still", {100, 50, 40, 30}, 0, 1.0, {100, 50, 40, 30}, {110, 70, 40, 30}},
        {"shaken right", {100, 50, 40, 30}, 3, 1.0, {100, 50, 40, 30}, {113, 70, 40, 30}},
        {"shaken left", {100, 50, 40, 30}, -3, 1.0, {100, 50, 40, 30}, {107, 70, 40, 30}},
        {"over the corner", {780, 590, 40, 30}, 0, 1.0, {780, 590, 20, 10}, {790, 610, 20, 10}},
        {"zoomed twice", {300, 200, 40, 30}, 0, 2.0, {300, 200, 40, 30}, {210, 120, 80, 60}},
        {"outside the zoomed view", {0, 0, 100, 100}, 0, 2.0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        Present_Layout const layout =
            Present_Layout_For(c.part, 800, 600, Point2D{10, 20}, c.sx, 0, 168, 0, c.zoom);
        EXPECT_EQ(layout.Source, c.source) << c.name;
        EXPECT_EQ(layout.Dest, c.dest) << c.name;
    }
    // Beside a sidebar on the left of a wider screen, the part moves right with the picture.
    Options.SidebarOnRight = false;
    VisibleRect = TRect<int>(0, 0, 1024, 768);
    EXPECT_EQ(
        Present_Layout_For(TRect<int>(100, 50, 40, 30), 800, 600, Point2D{0, 0}, 0, 0, 168, 0, 1.0).Dest,
        TRect<int>(268, 50, 40, 30));
}

// The rendered size fits rounding the shown size up to multiples of 60 and 30: 512 x 384 becomes
// 540 x 390. At 1.01 that would exceed the 100 x 50 requested, so the request comes back unzoomed
// although ShowW and ShowH are still divided.
TEST_F(Chain, TheZoomRendersWholeCellsOfTheShownPart) {
    struct Case {
        double zoom;
        TRect<int> requested, result;
        double show_w, show_h;
        int zoomed;
    } const cases[] = {
        {2.0, {0, 0, 1024, 768}, {0, 0, 540, 390}, 512, 384, 1},
        {3.0, {0, 0, 800, 600}, {0, 0, 300, 210}, 800.0 / 3, 200, 1},
        {1.0, {5, 6, 800, 600}, {5, 6, 800, 600}, 800, 600, 0},
        {0.5, {0, 0, 800, 600}, {0, 0, 800, 600}, 800, 600, 0},
        {2.0, {0, 0, 0, 600}, {0, 0, 0, 600}, 0, 600, 0},
        {1.01, {0, 0, 100, 50}, {0, 0, 100, 50}, 100 / 1.01, 50 / 1.01, 0},
    };
    for (Case const& c : cases) {
        // A fresh state keeps one case's pan and Zoomed flag out of the next.
        MapZoom = MapZoomState{};
        MapZoom.GameZoom = c.zoom;
        EXPECT_EQ(RB_Map_View(c.requested), c.result) << c.zoom;
        EXPECT_DOUBLE_EQ(MapZoom.ShowW, c.show_w) << c.zoom;
        EXPECT_DOUBLE_EQ(MapZoom.ShowH, c.show_h) << c.zoom;
        EXPECT_EQ(MapZoom.Zoomed, c.zoomed) << c.zoom;
        // The right edge comes from the request, not the smaller rendered result: 1024 in the
        // first case, not 540.
        EXPECT_EQ(MapZoom.FullRight, c.requested.X + c.requested.Width);
        EXPECT_DOUBLE_EQ(Map_View_Zoom(), c.zoom);
    }
    // A pan that would show past the rendered part is pulled back inside it.
    MapZoom = MapZoomState{};
    MapZoom.GameZoom = 2.0;
    MapZoom.ShowOX = 100;
    MapZoom.ShowOY = -5;
    RB_Map_View(TRect<int>(0, 0, 1024, 768));
    // At most 540 - 512 = 28 rendered pixels lie beyond the shown width, so 100 becomes 28; the
    // negative pan stops at 0.
    EXPECT_DOUBLE_EQ(MapZoom.ShowOX, 28);
    EXPECT_DOUBLE_EQ(MapZoom.ShowOY, 0);
}

// The area loses 168 in width and 32 in height: 800 x 600 gives 632 x 568. With the sidebar on the
// left the size is the same and X starts at 168.
TEST_F(Chain, TheTitleScreenAreaLeavesTheSidebarAndTheCommandBar) {
    Options.SidebarOnRight = true;
    VisibleRect = TRect<int>(0, 0, 800, 600);
    EXPECT_EQ(Get_Title_Screen_Area(), TRect<int>(0, 0, 632, 568));
    VisibleRect = TRect<int>(0, 0, 640, 480);
    EXPECT_EQ(Get_Title_Screen_Area(), TRect<int>(0, 0, 472, 448));
    Options.SidebarOnRight = false;
    EXPECT_EQ(Get_Title_Screen_Area(), TRect<int>(168, 0, 472, 448));
}

} // namespace display_chain_test
