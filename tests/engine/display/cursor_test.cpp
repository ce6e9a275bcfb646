// The map's cursor kinds (their frames, animation, small variants and hot spots) and the software
// cursor (hide count, coordinates, saved pixels, drawing into presented pictures and the thread).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "game/init.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "map/map.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/shape_files.h"

namespace display_cursor_test {

// Records what the map hands the software cursor.
struct RecordingCursor : BKMouseClass {
    RecordingCursor() : BKMouseClass(nullptr, nullptr) {}
    void Set_Cursor(Point2D const& hot_spot, ShapeSet const* shapes, int frame) override {
        ++calls;
        last_hot_spot = hot_spot;
        last_frame = frame;
        BKMouseClass::Set_Cursor(hot_spot, shapes, frame);
    }
    int calls = 0;
    int last_frame = -1;
    Point2D last_hot_spot{-1, -1};
};

struct CursorKinds : ::testing::Test {
    void SetUp() override {
        saved_cursor = MouseCursor;
        saved_shapes = MouseShapes;
        std::memcpy(saved_rows, MouseClass::MouseControl, sizeof saved_rows);
        // 31 × 25: odd sizes show the halving's rounding.
        file = fixtures::make_shape_file(31, 25, {fixtures::ShapeFrame{}});
        MouseShapes = file.data();
        MouseCursor = &cursor;
        MouseClass::Startup = false;
        Map.CurrentShape = Map.DefaultShape = Map.ShapeFrame = 0;
        Map.IsSmall = false;
    }
    void TearDown() override {
        MouseCursor = saved_cursor;
        MouseShapes = saved_shapes;
        std::memcpy(MouseClass::MouseControl, saved_rows, sizeof saved_rows);
        MouseClass::Startup = false;
        Map.CurrentShape = Map.DefaultShape = Map.ShapeFrame = 0;
        Map.IsSmall = false;
    }
    // Advances the clock by whole system-timer ticks (16 ms) and runs one frame of the map's AI.
    void Ticks(int ticks) {
        clock.advance_ms(16 * uint64_t(ticks));
        int key = 0;
        Map.AI(key, 0, 0);
    }
    tv2test::FakeClock clock;
    RecordingCursor cursor;
    std::vector<uint8_t> file;
    BKMouseClass* saved_cursor = nullptr;
    void* saved_shapes = nullptr;
    MouseTypeControl saved_rows[MOUSE_COUNT];
};

TEST_F(CursorKinds, SelectAnimatesThirteenFramesFromEighteenEveryFourTicks) {
#if TV2_EDITION_QM
    MouseClass::MouseControl[17] =
        MouseTypeControl{18, 13, 4, -1, 13, MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_MIDDLE};
#endif
    ASSERT_TRUE(Map.Override_Mouse_Shape(17, false));
    EXPECT_EQ(cursor.last_frame, 18);
    EXPECT_EQ(cursor.last_hot_spot, (Point2D{15, 12}));
    std::vector<int> shown;
    for (int tick = 1; tick <= 4 * 14; ++tick) {
        int const before = cursor.calls;
        Ticks(1);
        if (cursor.calls != before) shown.push_back(cursor.last_frame);
        // Only every fourth tick moves the picture on.
        EXPECT_EQ(cursor.calls != before, tick % 4 == 0) << tick;
    }
    std::vector<int> const expected{19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 18, 19};
    EXPECT_EQ(shown, expected);
}

TEST_F(CursorKinds, TheKindShownAgainIsRefusedAndKeepsItsPhase) {
    ASSERT_TRUE(Map.Override_Mouse_Shape(18, false));
    Ticks(4);
    Ticks(4);
    ASSERT_EQ(Map.ShapeFrame, 2);
    int const calls = cursor.calls;
    EXPECT_FALSE(Map.Override_Mouse_Shape(18, false));
    EXPECT_EQ(Map.ShapeFrame, 2);
    EXPECT_EQ(cursor.calls, calls);
    // The other size is a change.
    EXPECT_TRUE(Map.Override_Mouse_Shape(18, true));
    EXPECT_EQ(cursor.last_frame, 42);
    EXPECT_EQ(Map.ShapeFrame, 0);
}

TEST_F(CursorKinds, SmallVariants) {
    struct Case {
        char const* name;
        int shown;
        bool override_small;
        int set_small; // -1: no Mouse_Small call
        int frame;
        bool is_small;
    } const cases[] = {
        {"the small arrow", 0, true, -1, 1, true},
        {"a kind without one shows its normal frames", 1, true, -1, 2, false},
        {"switching such a kind keeps its frames but records the size", 1, false, 1, 2, true},
        {"switching a kind with one", 18, false, 1, 42, true},
        {"switching back", 18, true, 0, 31, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MouseClass::Startup = false;
        Map.Override_Mouse_Shape(c.shown, c.override_small);
        if (c.set_small >= 0) Map.Mouse_Small(c.set_small != 0);
        EXPECT_EQ(cursor.last_frame, c.frame);
        EXPECT_EQ(Map.IsSmall, c.is_small);
    }
    // A switch to the size already shown sends nothing.
    int const calls = cursor.calls;
    Map.Mouse_Small(false);
    EXPECT_EQ(cursor.calls, calls);
}

TEST_F(CursorKinds, RevertShowsTheDefaultsNormalSize) {
    Map.Set_Default_Mouse(18, true);
    EXPECT_EQ(Map.Get_Mouse_Shape(), 18);
    EXPECT_EQ(cursor.last_frame, 42);
    Map.Override_Mouse_Shape(20, false);
    EXPECT_EQ(cursor.last_frame, 53);
    Map.Revert_Mouse_Shape();
    EXPECT_EQ(Map.CurrentShape, 18);
    EXPECT_EQ(cursor.last_frame, 31);
    EXPECT_FALSE(Map.IsSmall);
}

TEST_F(CursorKinds, HotSpotCodes) {
    MouseClass::MouseControl[40].X = 777;
    MouseClass::MouseControl[40].Y = MOUSE_HOTSPOT_END;
    struct Case {
        int kind;
        Point2D spot;
    } const cases[] = {{0, {0, 0}},  {1, {15, 0}},   {3, {31, 12}}, {4, {31, 25}},
                       {6, {0, 25}}, {17, {15, 12}}, {40, {0, 25}}};
    for (Case const& c : cases) EXPECT_EQ(MouseClass::Get_Mouse_Hotspot(c.kind), c.spot) << c.kind;
    MouseShapes = nullptr;
    EXPECT_EQ(MouseClass::Get_Mouse_Hotspot(4), (Point2D{0, 0}));
}

// A count of -1 holds the first frame; 0 lets the frame grow without wrapping.
TEST_F(CursorKinds, FrameCountsThatDoNotWrap) {
    MouseTypeControl& row = MouseClass::MouseControl[23];
    row.StartFrame = 100;
    row.FrameRate = 1;
    for (int count : {-1, 0}) {
        row.FrameCount = count;
#if TV2_EDITION_QM
        row.SmallFrameCount = count;
#endif
        MouseClass::Startup = false;
        Map.Override_Mouse_Shape(23, false);
        for (int i = 0; i < 5; ++i) Ticks(1);
        EXPECT_EQ(cursor.last_frame, count == -1 ? 100 : 105) << count;
    }
}

TEST_F(CursorKinds, WithoutShapesOnlyTheFirstOverrideApplies) {
    MouseShapes = nullptr;
    EXPECT_TRUE(Map.Override_Mouse_Shape(20, false));
    EXPECT_FALSE(Map.Override_Mouse_Shape(21, false));
    EXPECT_EQ(Map.CurrentShape, 20);
}

#if !TV2_EDITION_QM
TEST(CursorTable, BaseRowsAsPublished) {
    MouseTypeControl const& scroll_east = MouseClass::MouseControl[3];
    EXPECT_EQ(scroll_east.StartFrame, 4);
    EXPECT_EQ(scroll_east.X, MOUSE_HOTSPOT_END);
    EXPECT_EQ(scroll_east.Y, MOUSE_HOTSPOT_MIDDLE);
    EXPECT_EQ(MouseClass::MouseControl[49].StartFrame, 356);
    EXPECT_EQ(MouseClass::MouseControl[60].StartFrame, 384);
    EXPECT_EQ(MouseClass::MouseControl[78].FrameCount, 15);
}
#else
TEST(CursorTable, ExpansionStandInRows) {
    for (int kind = 0; kind < 79; ++kind)
        EXPECT_EQ(MouseClass::MouseControl[kind].SmallFrameCount, MouseClass::MouseControl[kind].FrameCount);
    for (int kind = 79; kind < MOUSE_COUNT; ++kind) {
        EXPECT_EQ(MouseClass::MouseControl[kind].StartFrame, 0);
        EXPECT_EQ(MouseClass::MouseControl[kind].SmallFrame, 1);
    }
    EXPECT_EQ(MouseClass::MouseControl[49].StartFrame, 356);
}
#endif

// ---- The software cursor ----

uint16_t Pack565(RGBClass const& c) {
    return uint16_t(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
}

PaletteClass Test_Palette() {
    PaletteClass p;
    for (int i = 0; i < 256; ++i)
        p[i] = RGBClass(static_cast<uint8_t>(i * 7 + 3), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>((i * 37) & 0xFF));
    return p;
}

uint16_t& Pixel(BSurface& surface, int x, int y) {
    return static_cast<uint16_t*>(surface.Get_Buffer().Get_Buffer())[y * surface.Get_Width() + x];
}

void Fill_Pattern(BSurface& surface, unsigned seed) {
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x)
            Pixel(surface, x, y) = uint16_t(x * 31 + y * 977 + seed);
}

std::vector<uint16_t> Pixels(BSurface& surface) {
    auto const* p = static_cast<uint16_t const*>(surface.Get_Buffer().Get_Buffer());
    return std::vector<uint16_t>(p, p + size_t(surface.Get_Width()) * size_t(surface.Get_Height()));
}

// A screen, a cursor shape set of two frames (6 × 5 at (1, 2) and 10 × 8 at (0, 0)), and a drawer.
struct SoftCursor : ::testing::Test {
    void SetUp() override {
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        Fill_Pattern(screen, 5);
        saved_drawer = MouseDrawer;
        drawer = new ConvertClass(palette, palette, screen, 1, false);
        MouseDrawer = drawer;
        small_frame = fixtures::pattern_frame(1, 2, 6, 5, 11, false);
        large_frame = fixtures::pattern_frame(0, 0, 10, 8, 12, false);
        small_file = fixtures::make_shape_file(8, 8, {small_frame});
        large_file = fixtures::make_shape_file(16, 12, {small_frame, large_frame});
        GameInFocus = true;
        AllowNegativeY = false;
    }
    void TearDown() override {
        MouseDrawer = saved_drawer;
        delete drawer;
        AllowNegativeY = false;
    }
    ShapeSet const* Small() const { return reinterpret_cast<ShapeSet const*>(small_file.data()); }
    ShapeSet const* Large() const { return reinterpret_cast<ShapeSet const*>(large_file.data()); }
    // A cursor over the screen's (20, 10) corner, 100 × 80 pixels.
    void Place(BKMouseClass& cursor) { cursor.ConfiningRect = TRect<int>{20, 10, 100, 80}; }
    // What `picture` shows with frame `frame` drawn at `corner` over `under`.
    std::vector<uint16_t> Expected(BSurface& under, fixtures::ShapeFrame const& frame, Point2D corner) {
        std::vector<uint16_t> out = Pixels(under);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                uint8_t const index = frame.pixels[size_t(y * frame.width + x)];
                int const px = corner.X + x, py = corner.Y + y;
                if (index == 0 || px < 0 || py < 0 || px >= under.Get_Width() || py >= under.Get_Height())
                    continue;
                out[size_t(py * under.Get_Width() + px)] = Pack565(palette[index]);
            }
        return out;
    }
    BSurface screen{160, 120, 2};
    PaletteClass palette = Test_Palette();
    ConvertClass* drawer = nullptr;
    ConvertClass* saved_drawer = nullptr;
    fixtures::ShapeFrame small_frame, large_frame;
    std::vector<uint8_t> small_file, large_file;
};

TEST_F(SoftCursor, StartsHiddenAndCountsHidesAndShows) {
    BKMouseClass cursor(&screen, nullptr);
    EXPECT_EQ(cursor.Get_Mouse_State(), -1);
    EXPECT_TRUE(cursor.Is_Hidden());
    EXPECT_EQ(_MousePtr, &cursor);
    cursor.Show_Mouse();
    EXPECT_EQ(cursor.Get_Mouse_State(), 0);
    cursor.Show_Mouse();
    EXPECT_EQ(cursor.Get_Mouse_State(), 0);
    cursor.Hide_Mouse();
    cursor.Hide_Mouse();
    cursor.Show_Mouse();
    EXPECT_EQ(cursor.Get_Mouse_State(), -1);
    cursor.Show_Mouse();
    EXPECT_FALSE(cursor.Is_Hidden());
}

TEST_F(SoftCursor, TheServedCursorGoesWithItsObject) {
    {
        BKMouseClass cursor(&screen, nullptr);
        ASSERT_EQ(_MousePtr, &cursor);
    }
    EXPECT_EQ(_MousePtr, nullptr);
}

TEST_F(SoftCursor, ConvertCoordinateClamps) {
    BKMouseClass cursor(&screen, nullptr);
    Place(cursor);
    struct Case {
        int x, y;
        bool negative_y;
        int cx, cy;
    } const cases[] = {
        {50, 40, false, 30, 30},   {10, 20, false, 0, 10},   {30, 0, false, 10, 0},    {30, 0, true, 10, -10},
        {200, 200, false, 99, 79}, {200, 200, true, 99, 79}, {119, 89, false, 99, 79}, {20, 10, false, 0, 0},
    };
    for (Case const& c : cases) {
        AllowNegativeY = c.negative_y;
        int x = c.x, y = c.y;
        cursor.Convert_Coordinate(x, y);
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.cy) << c.x << "," << c.y;
    }
}

TEST_F(SoftCursor, ANullShapeSetChangesNothing) {
    BKMouseClass cursor(&screen, nullptr);
    cursor.Set_Cursor(Point2D{3, 4}, Small(), 0);
    cursor.Set_Cursor(Point2D{7, 7}, nullptr, 5);
    EXPECT_EQ(cursor.CursorShapes, Small());
    EXPECT_EQ(cursor.CursorFrame, 0);
    EXPECT_EQ(cursor.HotSpot, (Point2D{3, 4}));
}

TEST_F(SoftCursor, ALargerCursorReplacesTheCopyBuffers) {
    BKMouseClass cursor(&screen, nullptr);
    EXPECT_FALSE(cursor.Validate_Copy_Buffer());
    cursor.Set_Cursor(Point2D{0, 0}, Small(), 0);
    ASSERT_TRUE(cursor.Validate_Copy_Buffer());
    for (BSurface* buffer : {cursor.SavedBackground, cursor.TacticalSave, cursor.SidebarSave}) {
        EXPECT_EQ(buffer->Get_Width(), 8);
        EXPECT_EQ(buffer->Get_Height(), 8);
        EXPECT_EQ(buffer->Bytes_Per_Pixel(), 2);
    }
    cursor.Set_Cursor(Point2D{0, 0}, Large(), 1);
    ASSERT_TRUE(cursor.Validate_Copy_Buffer());
    for (BSurface* buffer : {cursor.SavedBackground, cursor.TacticalSave, cursor.SidebarSave}) {
        EXPECT_EQ(buffer->Get_Width(), 16);
        EXPECT_EQ(buffer->Get_Height(), 12);
    }
    // A smaller one keeps them.
    BSurface* const kept = cursor.SavedBackground;
    cursor.Set_Cursor(Point2D{0, 0}, Small(), 0);
    ASSERT_TRUE(cursor.Validate_Copy_Buffer());
    EXPECT_EQ(cursor.SavedBackground, kept);
}

// The captured cursor is drawn on the screen at its position less the hot spot plus the frame's
// offset, moves with the pointer, changes in place, and leaves the screen as it was when hidden.
TEST_F(SoftCursor, OnTheScreenItDrawsMovesAndRestores) {
    std::vector<uint16_t> const background = Pixels(screen);
    BKMouseClass cursor(&screen, nullptr);
    Place(cursor);
    cursor.Set_Cursor(Point2D{2, 1}, Small(), 0);
    cursor.Update_Mouse_Position(30, 40, false);
    cursor.Show_Mouse();
    EXPECT_EQ(Pixels(screen), background) << "not captured: the system cursor stands in";
    cursor.Capture_Mouse();
    // (20 + 30 - 2 + 1, 10 + 40 - 1 + 2)
    EXPECT_EQ(Pixels(screen), Expected(screen, small_frame, Point2D{49, 51}));
    BSurface copy(160, 120, 2);
    Fill_Pattern(copy, 5);
    cursor.Update_Mouse_Position(50, 5, false);
    EXPECT_EQ(Pixels(screen), Expected(copy, small_frame, Point2D{69, 16}));
    cursor.Set_Cursor(Point2D{0, 0}, Large(), 1);
    EXPECT_EQ(Pixels(screen), Expected(copy, large_frame, Point2D{70, 15}));
    // Out of focus the position is kept but nothing is drawn.
    GameInFocus = false;
    std::vector<uint16_t> const drawn = Pixels(screen);
    cursor.Update_Mouse_Position(10, 10, false);
    EXPECT_EQ(Pixels(screen), drawn);
    EXPECT_EQ(cursor.DrawX, 10);
    GameInFocus = true;
    cursor.Update_Mouse_Position(10, 10, true);
    EXPECT_EQ(Pixels(screen), Expected(copy, large_frame, Point2D{30, 20}));
    cursor.Hide_Mouse();
    EXPECT_EQ(Pixels(screen), background);
}

// Along the client area's edges and past the screen's: where the frame fits it is drawn whole,
// where it does not only its part inside the client area shows, and each move and the last hide
// give the pixels back.
TEST_F(SoftCursor, AtTheEdgesOnlyThePartInsideShows) {
    std::vector<uint16_t> const background = Pixels(screen);
    struct Case {
        TRect<int> area;
        Point2D hot, at;
    } const cases[] = {
        {{20, 10, 100, 80}, {0, 0}, {90, 72}},  // touching the right and bottom edges
        {{20, 10, 100, 80}, {0, 0}, {95, 76}},  // past them
        {{20, 10, 100, 80}, {3, 3}, {0, 0}},    // before the left and top edges
        {{20, 10, 100, 80}, {3, 3}, {3, 3}},    // touching them
        {{0, 0, 160, 120}, {0, 0}, {155, 117}}, // past the screen's own corner
        {{0, 0, 160, 120}, {5, 5}, {2, 1}},     // before the screen's first row and column
    };
    for (Case const& c : cases) {
        BKMouseClass cursor(&screen, nullptr);
        cursor.ConfiningRect = c.area;
        cursor.Set_Cursor(c.hot, Large(), 1);
        cursor.Update_Mouse_Position(c.at.X, c.at.Y, false);
        cursor.Show_Mouse();
        cursor.Capture_Mouse();
        std::vector<uint16_t> expected = background;
        for (int y = 0; y < large_frame.height; ++y)
            for (int x = 0; x < large_frame.width; ++x) {
                uint8_t const index = large_frame.pixels[size_t(y * large_frame.width + x)];
                int const px = c.area.X + c.at.X - c.hot.X + x, py = c.area.Y + c.at.Y - c.hot.Y + y;
                if (index == 0 || px < c.area.X || py < c.area.Y || px >= c.area.X + c.area.Width ||
                    py >= c.area.Y + c.area.Height)
                    continue;
                expected[size_t(py * screen.Get_Width() + px)] = Pack565(palette[index]);
            }
        EXPECT_EQ(Pixels(screen), expected) << c.at.X << "," << c.at.Y;
        cursor.Update_Mouse_Position(40, 30, false);
        cursor.Update_Mouse_Position(c.at.X, c.at.Y, false);
        EXPECT_EQ(Pixels(screen), expected) << c.at.X << "," << c.at.Y << " after a move";
        cursor.Hide_Mouse();
        EXPECT_EQ(Pixels(screen), background) << c.at.X << "," << c.at.Y;
        cursor.Release_Mouse();
    }
}

TEST_F(SoftCursor, DrawThenEraseRestoresThePictureByteForByte) {
    BKMouseClass cursor(&screen, nullptr);
    Place(cursor);
    cursor.Set_Cursor(Point2D{3, 3}, Large(), 1);
    cursor.Update_Mouse_Position(5, 6, false);
    cursor.Show_Mouse();
    cursor.Capture_Mouse();
    BSurface picture(100, 80, 2);
    Fill_Pattern(picture, 99);
    std::vector<uint16_t> const composed = Pixels(picture);
    cursor.Draw_Mouse(&picture, false);
    BSurface again(100, 80, 2);
    Fill_Pattern(again, 99);
    EXPECT_EQ(Pixels(picture), Expected(again, large_frame, Point2D{2, 3}));
    cursor.Erase_Mouse(&picture, false);
    EXPECT_EQ(Pixels(picture), composed);
    // The screen's saved pixels now hold the composed picture, so moving puts it back there.
    cursor.Update_Mouse_Position(60, 60, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Pixel(screen, 20 + 2 + x, 10 + 3 + y), Pixel(again, 2 + x, 3 + y));
    // Not on the screen itself, and not while hidden.
    std::vector<uint16_t> const screen_now = Pixels(screen);
    cursor.Draw_Mouse(&screen, false);
    EXPECT_EQ(Pixels(screen), screen_now);
    cursor.Hide_Mouse();
    cursor.Draw_Mouse(&picture, false);
    EXPECT_EQ(Pixels(picture), composed);
}

TEST_F(SoftCursor, KillingWithoutAThreadOnlyClosesTheMutex) {
    ASSERT_FALSE(MouseThreadActive);
    MouseMutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(RB_Mouse_Mutex(), nullptr);
    Kill_Mouse_Thread();
    EXPECT_EQ(RB_Mouse_Mutex(), nullptr);
    EXPECT_FALSE(MouseThreadActive);
}

// The thread moves the cursor on the screen while the main loop draws it into a composed picture
// and erases it, for 10 s of the thread's clock: every composed picture shows one whole cursor,
// every erase gives the picture back, and the screen is the background again at the end.
TEST_F(SoftCursor, TheThreadAndTheMainLoopShareTheCursor) {
    tv2test::FakeClock clock;
    std::vector<uint16_t> const background = Pixels(screen);
    BKMouseClass cursor(&screen, nullptr);
    Place(cursor);
    cursor.Set_Cursor(Point2D{0, 0}, Large(), 1);
    cursor.Show_Mouse();
    cursor.Capture_Mouse();
    // The composed picture is what the screen shows, so the saved pixels agree between the two.
    BSurface picture(100, 80, 2), reference(100, 80, 2);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            Pixel(picture, x, y) = Pixel(reference, x, y) = background[size_t((y + 10) * 160 + x + 20)];
    std::vector<uint16_t> const composed = Pixels(picture);
    Start_Mouse_Thread();
    ASSERT_TRUE(MouseThreadActive);
    int rounds = 0;
    bool clean = true;
    while (MouseThreadInfo.Iterations < 625 && clean) {
        int const x = 20 + rounds % 90, y = 10 + (rounds * 7) % 70;
        SetCursorPos(x, y);
        cursor.Block_Mouse();
        cursor.Draw_Mouse(&picture, false);
        Point2D const at{cursor.SavedRect.X, cursor.SavedRect.Y};
        clean = Pixels(picture) == Expected(reference, large_frame, at);
        cursor.Erase_Mouse(&picture, false);
        clean = clean && Pixels(picture) == composed;
        cursor.Unblock_Mouse();
        ++rounds;
    }
    Kill_Mouse_Thread();
    EXPECT_TRUE(clean) << "round " << rounds;
    EXPECT_FALSE(MouseThreadActive);
    EXPECT_GE(MouseThreadInfo.Iterations, 625);
    cursor.Hide_Mouse();
    EXPECT_EQ(Pixels(screen), background);
}

// A window of the picture's size at the screen's corner, and the program's surfaces around it.
struct PresentedCursor : SoftCursor {
    void SetUp() override {
        SoftCursor::SetUp();
        WNDCLASSA kind{};
        kind.lpfnWndProc = DefWindowProcA;
        kind.lpszClassName = "PresentedCursor";
        RegisterClassA(&kind);
        window = CreateWindowExA(0, "PresentedCursor", "cursor", 0, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                 nullptr);
        saved = {MainWindow, VisibleSurface, CompositeSurface, MouseCursor, TacticalMap, DirectDrawObject};
        DirectDrawObject = &direct_draw;
        composite = std::make_unique<DSurface>(100, 80, true);
        MainWindow = window;
        VisibleSurface = &visible;
        CompositeSurface = composite.get();
        TacticalMap = nullptr;
        visible.Fill(0);
        Fill_Pattern(plain, 7);
        Compose();
        MouseCursor = new BKMouseClass(&visible, window);
    }
    void TearDown() override {
        delete MouseCursor;
        MainWindow = saved.window;
        VisibleSurface = saved.visible;
        CompositeSurface = saved.composite;
        MouseCursor = saved.cursor;
        TacticalMap = saved.tactical;
        composite.reset();
        DirectDrawObject = saved.direct_draw;
        DestroyWindow(window);
        SoftCursor::TearDown();
    }
    // The cursor the game draws, frame 1 of the large set with its hot spot at (3, 3), at (x, y).
    void Show_At(int x, int y) {
        MouseCursor->Set_Cursor(Point2D{3, 3}, Large(), 1);
        MouseCursor->Update_Mouse_Position(x, y, false);
        MouseCursor->Show_Mouse();
        MouseCursor->Capture_Mouse();
    }
    // The layers' picture of a frame: `plain` in the composed surface.
    void Compose() {
        TRect<int> const whole{0, 0, 100, 80};
        composite->Blit_From(whole, plain, whole, false, false);
    }
    HWND window = nullptr;
    BSurface visible{100, 80, 2};
    BSurface plain{100, 80, 2};
    gfxtest::FakeDirectDraw direct_draw;
    std::unique_ptr<DSurface> composite;
    struct {
        HWND window;
        Surface* visible;
        DSurface* composite;
        BKMouseClass* cursor;
        Tactical* tactical;
        IDirectDraw* direct_draw;
    } saved{};
};

// A frame's render presents the composed picture with the cursor at the pointer less its hot spot;
// the next frame takes it out before drawing, so after a move only the new place shows it.
TEST_F(PresentedCursor, ARenderedFrameShowsTheCursorAndTheNextOneMovesIt) {
    ASSERT_EQ(MouseCursor->ConfiningRect, (TRect<int>{0, 0, 100, 80}));
    Show_At(40, 30);
    unsigned const before = Pictures_Presented();
    Map.IsToRedraw = 0;
    Map.Render();
    EXPECT_EQ(Pictures_Presented(), before + 1);
    // (40 - 3 + 0, 30 - 3 + 0): the large frame lies at the set's corner.
    EXPECT_EQ(Pixels(visible), Expected(plain, large_frame, Point2D{37, 27}));
    Map.Render();
    EXPECT_EQ(Pixels(visible), Expected(plain, large_frame, Point2D{37, 27}));
    MouseCursor->Update_Mouse_Position(10, 60, false);
    Map.Render();
    EXPECT_EQ(Pixels(visible), Expected(plain, large_frame, Point2D{7, 57}));
    // Hidden, the next frame gives the composed picture back and presents it bare.
    MouseCursor->Hide_Mouse();
    Compose();
    Map.Render();
    EXPECT_EQ(Pixels(visible), Pixels(plain));
}

// A surface presented with the cursor shows it, and gets its own pixels back afterwards; without
// the game drawing the cursor it is presented as it is.
TEST_F(PresentedCursor, APresentWithTheCursorGivesTheSourceBack) {
    tv2test::FakeClock clock;
    BSurface hidden(100, 80, 2);
    Fill_Pattern(hidden, 3);
    std::vector<uint16_t> const source = Pixels(hidden);
    ASSERT_TRUE(Update_Visible_Surface(true, &hidden, nullptr));
    EXPECT_EQ(Pixels(visible), source) << "a hidden cursor is not drawn";
    Show_At(5, 2);
    ASSERT_TRUE(Update_Visible_Surface(true, &hidden, nullptr));
    EXPECT_EQ(Pixels(visible), Expected(hidden, large_frame, Point2D{2, -1}));
    EXPECT_EQ(Pixels(hidden), source);
    ASSERT_TRUE(Update_Visible_Surface(false, &hidden, nullptr));
    EXPECT_EQ(Pixels(visible), source);
}

} // namespace display_cursor_test
