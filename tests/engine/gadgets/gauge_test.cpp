// Gauges, three-colour gauges, sliders and the direction dial: the value and pixel mapping, the
// thumb, presses beside and on it, drags through the input walk, the bands, and the dial's
// directions.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "gadgets/dial8.h"
#include "gadgets/gauge.h"
#include "gadgets/toggle.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "tests/engine/gadgets/gadget_fixture.h"

namespace gadget_gauge_test {

using gadget_stage::Stage;
using Gauges = Stage;

// Drives gauges, sliders and dials directly, with setters for the arithmetic and Input() for the
// mouse behaviour. In the input cases the stage's Press or Release places the cursor, queues the
// event and sets the button's held state, and the Input() call after it acts on that; a bare Move
// followed by Input() stands for a drag. Reported keys are the gadget's id with 0x8000 added, so
// id 4 reads 0x8004. The drawing cases point the global LogicalSurface at a surface of their own
// and must put the old one back.
TEST_F(Gauges, ValuesAndPixelsMapAlongTheAxis) {
    GaugeClass gauge(5, 10, 20, 102, 8);
    ASSERT_TRUE(gauge.IsWide);
    gauge.Set_Maximum(100);
    // The mapping uses the length less a 2-pixel border: 102 leaves 100, so value 50 lies 50
    // pixels from X 10. The way back also takes off the first border pixel: 61 - 10 - 1 = 50,
    // which is why it is asked for 51 and not 50.
    EXPECT_EQ(gauge.Value_To_Pixel(50), 10 + 50);
    EXPECT_EQ(gauge.Pixel_To_Value(10 + 51), 50);
    EXPECT_EQ(gauge.Pixel_To_Value(0), 0) << "clamped at the start";
    EXPECT_EQ(gauge.Pixel_To_Value(500), 100) << "clamped at the end";
    EXPECT_FALSE(gauge.Set_Value(0)) << "unchanged";
    // The result tells whether the stored value changed, after the cut to 0..maximum: 150 is
    // stored as 100 and differs from the 0 before it.
    EXPECT_TRUE(gauge.Set_Value(150));
    EXPECT_EQ(gauge.Get_Value(), 100);
    EXPECT_TRUE(gauge.Set_Value(-4));
    EXPECT_EQ(gauge.Get_Value(), 0);
    EXPECT_EQ(gauge.Thumb_Pixels(), 4);
    GaugeClass tall(5, 0, 0, 8, 102);
    // 8 x 102 is taller than wide, so positions run along y with the same 2-pixel border: 25 of
    // 100 gives pixel 25.
    EXPECT_FALSE(tall.IsWide);
    tall.Set_Maximum(100);
    EXPECT_EQ(tall.Value_To_Pixel(25), 25);
}

TEST_F(Gauges, AMaximumOfZeroOrATinyAxisDividesByNothing) {
    GaugeClass empty(1, 0, 0, 50, 6);
    empty.Set_Maximum(0);
    // With a maximum of 0 both mappings fall back to the start, here X 0 and value 0.
    EXPECT_EQ(empty.Value_To_Pixel(7), 0);
    EXPECT_EQ(empty.Pixel_To_Value(30), 0);
    // A width of 2 less the 2-pixel border leaves no pixels to divide by, so a value maps to X
    // itself, 4.
    GaugeClass tiny(1, 4, 0, 2, 1);
    EXPECT_EQ(tiny.Value_To_Pixel(200), 4);
    EXPECT_EQ(tiny.Pixel_To_Value(5), 0);
    SliderClass slider(2, 0, 0, 100, 10, true);
    slider.Set_Maximum(0);
    EXPECT_EQ(slider.ThumbLength, 100) << "the thumb fills the track";
    EXPECT_EQ(slider.ThumbStart, 0);
    // Drawing goes to the global LogicalSurface. This surface is local to the case, so the global
    // must be restored before it goes out of scope; the EXPECT checks between let the case run on
    // to that line even when they fail.
    BSurface surface(120, 20, 2);
    Surface* saved = LogicalSurface;
    LogicalSurface = &surface;
    EXPECT_TRUE(empty.Draw_Me(true));
    EXPECT_TRUE(slider.Draw_Me(true));
    LogicalSurface = saved;
}

TEST_F(Gauges, TheSliderThumbIsAPageOfTheTrack) {
    // The thumb's length is track x thumb / maximum and its start is track x value / maximum, on
    // the full track without the gauge's 2-pixel border: 200 x 10 / 100 = 20 and 200 x 90 / 100 =
    // 180. In the fourth row 100 x 999 / 1000 = 99 would push a 4-pixel thumb off the track, hence
    // the cut to 96.
    struct Case {
        int width, height, maximum, thumb, value;
        int want_value, want_length, want_start;
    } const cases[] = {
        {200, 10, 100, 10, 95, 90, 20, 180}, // wide: Set_Value(95) stores 90, the thumb at 180
        {10, 100, 50, 10, 40, 40, 20, 80},   // vertical: a 20-pixel thumb from 80
        {10, 100, 50, 10, 45, 40, 20, 80},   // 45 is cut to 40
        {100, 10, 1000, 1, 999, 999, 4, 96}, // a 0-pixel thumb raised to 4, its start cut to 96
        {100, 10, 100, 4, 0, 0, 4, 0},       // a computed 4 stays 4
    };
    for (auto const& c : cases) {
        SliderClass slider(7, 0, 0, c.width, c.height, true);
        // The order matters: the value is cut to maximum less thumb size, so 95 becomes 100 - 10 =
        // 90 only with both already set.
        slider.Set_Maximum(c.maximum);
        slider.Set_Thumb_Size(c.thumb);
        slider.Set_Value(c.value);
        EXPECT_EQ(slider.Get_Value(), c.want_value) << c.maximum << " " << c.value;
        EXPECT_EQ(slider.Thumb_Pixels(), c.want_length) << c.maximum << " " << c.value;
        EXPECT_EQ(slider.ThumbStart, c.want_start) << c.maximum << " " << c.value;
    }
    SliderClass sizes(7, 0, 0, 100, 10, true);
    sizes.Set_Maximum(50);
    // A thumb size is kept within 1..maximum, so 0 becomes 1 and 500 becomes 50.
    sizes.Set_Thumb_Size(0);
    EXPECT_EQ(sizes.ThumbSize, 1);
    sizes.Set_Thumb_Size(500);
    EXPECT_EQ(sizes.ThumbSize, 50);
}

TEST_F(Gauges, APressBesideTheThumbPagesAndOnItDrags) {
    // Vertical, 100 high at y 20, maximum 50, a page of 10 at value 20: the thumb from 20 + 40.
    auto make = [] {
        auto slider = std::make_unique<SliderClass>(9, 30, 20, 10, 100, true);
        slider->Set_Maximum(50);
        slider->Set_Thumb_Size(10);
        slider->Set_Value(20);
        return slider;
    };
    // A page moves the value by 10 however far away the press is: 25 gives 10, not the 2 its pixel
    // would map to. Rows 81 and 82 both end at 30 by different ways, the first through the pixel
    // mapping and the second through 20 + 10.
    struct Case {
        int press_y;
        int value_after;
    } const cases[] = {
        {60, 10}, // p, the thumb's first pixel: a page back
        {61, 20}, // p + 1: on the thumb, grabbed where the value is
        // p + 1 + its 20 pixels: still on it, a grab outside the gauge's own 4-pixel thumb, so the
        // value jumps to the pixel's (50 x 60 / 98).
        {81, 30},
        {82, 30}, // below: a page forward
        {25, 10},
    };
    for (auto const& c : cases) {
        auto slider = make();
        // ThumbStart counts from the slider's own top, so 40 here is screen y 60.
        ASSERT_EQ(slider->ThumbStart, 40);
        Press(KN_LMOUSE, 35, c.press_y);
        EXPECT_EQ(unsigned(slider->Input()), 0u) << "a press never reports, at " << c.press_y;
        EXPECT_EQ(slider->Get_Value(), c.value_after) << c.press_y;
        Release(KN_LMOUSE, 35, c.press_y);
        slider->Input();
        // The gadget class pointers are static and outlive this round's slider, so they are
        // cleared before the next round builds another.
        Reset_Gadget_State();
    }
}

TEST_F(Gauges, DraggingReportsEachChangeAndTheReleaseReportsTheId) {
    GaugeClass gauge(4, 0, 0, 102, 10);
    gauge.Set_Maximum(100);
    gauge.Set_Value(50);
    // Pixel 51 less the one border pixel is value 50, the value already set, so the grab changes
    // nothing.
    Press(KN_LMOUSE, 51, 5);
    EXPECT_EQ(unsigned(gauge.Input()), 0u) << "grabbed where the thumb is: no change";
    Move(51, 5);
    EXPECT_EQ(unsigned(gauge.Input()), 0u) << "held without a change: key 0";
    EXPECT_EQ(gauge.Get_Value(), 50);
    // No event is queued here: the drag is seen from the cursor and the button still held. 71 - 1
    // = 70, a new value.
    Move(71, 5);
    EXPECT_EQ(unsigned(gauge.Input()), 0x8004u) << "a change reports the id";
    EXPECT_EQ(gauge.Get_Value(), 70);
    Release(KN_LMOUSE, 71, 5);
    // The release reports the id although the value has not changed since the last report.
    EXPECT_EQ(unsigned(gauge.Input()), 0x8004u);
    gauge.Use_Thumb(false);
    KeyNumType key = KN_NONE;
    EXPECT_FALSE(gauge.Action(INPUT_LEFT_PRESS, key)) << "no thumb, no input";
}

TEST_F(Gauges, PlusAndMinusStepOnTheirRelease) {
    SliderClass slider(12, 40, 10, 100, 8, false);
    ASSERT_NE(slider.PlusButton, nullptr);
    ASSERT_NE(slider.MinusButton, nullptr);
    // The plus button sits 2 pixels beyond the right end, at 142, and the minus button 6 pixels
    // before the left end, at 34.
    EXPECT_EQ(slider.PlusButton->X, 40 + 100 + 2);
    EXPECT_EQ(slider.MinusButton->X, 40 - 6);
    EXPECT_EQ(slider.Get_Next(), slider.MinusButton) << "both linked right after the slider";
    EXPECT_EQ(slider.MinusButton->Get_Next(), slider.PlusButton);
    EXPECT_EQ(slider.PlusButton->Width, 0) << "no shape set: a button of size 0";
    EXPECT_FALSE(slider.IsFilled);
    slider.Set_Maximum(20);
    slider.Set_Value(5);
    KeyNumType key = KN_NONE;
    slider.Peer_To_Peer(INPUT_LEFT_PRESS, key, *slider.PlusButton);
    EXPECT_EQ(slider.Get_Value(), 5) << "a press alone does nothing";
    // Peer_To_Peer is called by hand in place of a click on the button; each release moves the
    // value by 1, so one plus and two minus take 5 to 6 and then to 4.
    slider.Peer_To_Peer(INPUT_LEFT_RELEASE, key, *slider.PlusButton);
    EXPECT_EQ(slider.Get_Value(), 6);
    slider.Peer_To_Peer(INPUT_LEFT_RELEASE, key, *slider.MinusButton);
    slider.Peer_To_Peer(INPUT_LEFT_RELEASE, key, *slider.MinusButton);
    EXPECT_EQ(slider.Get_Value(), 4);
}

// Adds a 16-bit surface and a drawer to the stage and makes both the global targets of drawing.
// The drawer is built from the surface, so the surface comes first; as members they are destroyed
// in reverse order, the drawer before the surface.
struct Bands : Stage {
    void SetUp() override {
        Stage::SetUp();
        // The products are cut to a byte, so entry 100 becomes 100, 44, 188.
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass((unsigned char)i, (unsigned char)(i * 3), (unsigned char)(i * 7));
        surface = std::make_unique<BSurface>(140, 20, 2);
        drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
        saved_surface = LogicalSurface;
        saved_drawer = NormalDrawer;
        LogicalSurface = surface.get();
        NormalDrawer = drawer.get();
        surface->Fill(0);
    }
    void TearDown() override {
        // The globals go back before the fixture's members, which they point to, are destroyed.
        LogicalSurface = saved_surface;
        NormalDrawer = saved_drawer;
        Stage::TearDown();
    }
    // The 16-bit value the drawer holds for a palette index, to compare with pixels read back from
    // the surface.
    int Pixel(int index) const { return static_cast<unsigned short const*>(drawer->MidShadeTable)[index]; }
    // Gathers the distinct pixel values of row y from x0 up to but not including x1. Comparing the
    // result with a set of one colour proves that a band is solid, and an empty range cannot pass
    // such a check.
    std::set<int> Colours(int x0, int x1, int y) {
        std::set<int> seen;
        for (int x = x0; x < x1; x++)
            seen.insert(int(*static_cast<unsigned short*>(surface->Lock(Point2D{x, y}))));
        return seen;
    }
    PaletteClass palette;
    std::unique_ptr<BSurface> surface;
    std::unique_ptr<ConvertClass> drawer;
    Surface* saved_surface = nullptr;
    ConvertClass* saved_drawer = nullptr;
};

TEST_F(Bands, AValueBetweenTheLimitsShowsRedAndYellow) {
    TriColorGaugeClass gauge(3, 10, 2, 102, 12);
    gauge.Set_Maximum(100);
    EXPECT_TRUE(gauge.Set_Red_Limit(30));
    EXPECT_TRUE(gauge.Set_Yellow_Limit(60));
    // Limits run from 0 to maximum - 1. A refused limit leaves the earlier one in force, as the
    // bands drawn below still change at 30.
    EXPECT_FALSE(gauge.Set_Red_Limit(100)) << "a limit must be below the maximum";
    EXPECT_FALSE(gauge.Set_Yellow_Limit(-1));
    gauge.Set_Value(45);
    // Without its thumb the gauge shows only the bands, so nothing covers the pixels around the
    // value.
    gauge.Use_Thumb(false);
    ASSERT_TRUE(gauge.Draw_Me(true));
    // Red from the inner start to the red limit's pixel, yellow on to the value's.
    std::set<int> const red = Colours(11, gauge.Value_To_Pixel(30), 7);
    // Row 7 lies inside the gauge. The limit 30 is at pixel 40 and the value 45 at pixel 55, so
    // red fills 11..39 and yellow 40..54; the yellow limit of 60 is not reached.
    std::set<int> const yellow = Colours(gauge.Value_To_Pixel(30), gauge.Value_To_Pixel(45), 7);
    EXPECT_EQ(red, std::set<int>{Pixel(6)});
    EXPECT_EQ(yellow, std::set<int>{Pixel(5)});
    std::set<int> const all = Colours(0, 140, 7);
    EXPECT_EQ(all.count(Pixel(3)), 0u) << "no green";
    EXPECT_EQ(Colours(gauge.Value_To_Pixel(45), 112, 7).count(Pixel(5)), 0u) << "nothing beyond the value";
}

using Dials = Stage;

TEST_F(Dials, TheFaceAndTheDirectionsOfTheCursor) {
    Dial8Class dial(6, 0, 0, 100, 100, 0);
    // The face has a radius of 40 and the pointer one of 30 around the centre, with points
    // numbered clockwise from the top. Point 1 is on the diagonal: 40 x 0.707 = 28, so 50 + 28 and
    // 50 - 28.
    EXPECT_EQ(dial.FaceCenter, (Point2D{50, 50}));
    EXPECT_EQ(dial.FacePoints[0], (Point2D{50, 10}));
    EXPECT_EQ(dial.PointerEnds[0], (Point2D{50, 20}));
    EXPECT_EQ(dial.FacePoints[1], (Point2D{78, 22}));
    EXPECT_EQ(dial.PointerEnds[6], (Point2D{20, 50}));
    // A full turn is 256 directions, 32 to an eighth, clockwise from 0 at the top. Straight up
    // comes last because the dial starts at 0 and would match there without having moved.
    struct Case {
        int x, y, direction, eighth;
    } const cases[] = {{90, 50, 64, 2}, {10, 50, 192, 6}, {50, 90, 128, 4}, {50, 10, 0, 0}};
    for (auto const& c : cases) {
        Press(KN_LMOUSE, c.x, c.y);
        dial.Input();
        EXPECT_EQ(dial.Get_Direction(), c.direction) << c.x << "," << c.y;
        EXPECT_EQ(dial.FaceDir, c.eighth) << c.x << "," << c.y;
        Release(KN_LMOUSE, c.x, c.y);
        dial.Input();
        Reset_Gadget_State();
    }
    // An eighth is centred on its direction, so the change comes halfway, at 16 of 32.
    EXPECT_EQ(Dial8Class::Eighth(15), 0);
    EXPECT_EQ(Dial8Class::Eighth(16), 1);
    dial.Set_Direction(15);
    EXPECT_EQ(dial.FaceDir, 0);
    dial.Set_Direction(16);
    EXPECT_EQ(dial.FaceDir, 1);
}

TEST_F(Dials, DraggingWithinAnEighthIsSilentAndCrossingReportsOnce) {
    Dial8Class dial(6, 0, 0, 100, 100, 64);
    Press(KN_LMOUSE, 90, 50);
    EXPECT_EQ(unsigned(dial.Input()), 0u) << "already pointing there";
    // The point is about 7 degrees above straight right, near direction 59, and the eighth around
    // 64 spans 48 to 79.
    Move(90, 45);
    EXPECT_EQ(unsigned(dial.Input()), 0u) << "within the eighth";
    // 35 pixels right and 35 down from the centre is the diagonal, direction 96, which belongs to
    // eighth 3. The next point, 86,86, is on the same diagonal and so stays silent.
    Move(85, 85);
    EXPECT_EQ(unsigned(dial.Input()), 0x8006u) << "into the next eighth";
    Move(86, 86);
    EXPECT_EQ(unsigned(dial.Input()), 0u);
    Release(KN_LMOUSE, 86, 86);
    EXPECT_EQ(unsigned(dial.Input()), 0u) << "the release reports nothing";
}

} // namespace gadget_gauge_test
