// The tactical view: heights and projections, the view's margins, its clamping to the map, the
// scripted scroll, the dirty-area merges, the cell queue, the edge frames, the timer lines, the
// object stage's choice and the saved image; answers worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "com/com.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/register_classes.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/object.h"
#include "save/register.h"
#include "tests/engine/map/edge_grid.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pixelfx.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"

namespace tactical_test {

// Puts back the view globals a case changes.
struct ViewCase : ::testing::Test {
    void SetUp() override {
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_debug = Debug_Map;
        saved_frame = Frame;
        saved_active = ScenarioActive;
        saved_recording = Game::RecordingFlag;
        Game::RecordingFlag = 0;
        Tactical::Reset_Dirty_Rectangles();
        view = new Tactical;
    }
    void TearDown() override {
        delete view;
        Tactical::Reset_Dirty_Rectangles();
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
        Debug_Map = saved_debug;
        Frame = saved_frame;
        ScenarioActive = saved_active;
        Game::RecordingFlag = saved_recording;
    }
    void Size(int width, int height) {
        TacticalRect = TRect<int>(0, 0, width, height);
        TacticalDimensions = TacticalRect;
    }
    Tactical* view = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{};
    bool saved_debug = false, saved_active = false;
    int saved_frame = 0;
    unsigned saved_recording = 0;
};

TEST(TacticalTransforms, HeightsInPixels) {
    struct {
        int leptons, pixels;
    } const cases[] = {{727, 104}, {728, 105}, {416, 60}, {0, 0}};
    for (auto const& c : cases) EXPECT_EQ(Tactical::Z_Lepton_To_Pixel(c.leptons), c.pixels) << c.leptons;
    for (int level = 0; level <= 16; ++level) EXPECT_EQ(Tactical::Z_Lepton_To_Pixel(104 * level), 15 * level);
}

TEST(TacticalTransforms, ProjectionTruncatesTowardZero) {
    struct {
        Coord coord;
        Point2D pixel;
    } const cases[] = {
        {Coord(-1, 0, 0), {0, 0}},      {Coord(256, 0, 0), {30, 15}},    {Coord(0, 256, 0), {-30, 15}},
        {Coord(-100, 0, 0), {-11, -5}}, {Coord(256, 256, 104), {0, 15}},
    };
    for (auto const& c : cases) {
        Point2D const got = Tactical::Coord_To_Pixel_Absolute(c.coord);
        EXPECT_EQ(got, c.pixel) << c.coord.X << "," << c.coord.Y << "," << c.coord.Z;
    }
    int px = 0, py = 0;
    Tactical::Lepton_To_Map_Pixel(-100, 0, px, py);
    EXPECT_EQ(px, 15360 - 11);
    EXPECT_EQ(py, -5);
}

TEST_F(ViewCase, MarginsOfTheView) {
    Size(800, 600);
    // Each coordinate was picked so that its view pixel lands on the named column or row.
    struct {
        Coord coord;
        Point2D pixel;
        bool in_view;
    } const cases[] = {
        {Coord(6000, 6000 - 9900, 0), {1160, 123}, true},  // W + 360
        {Coord(6000, 6000 - 9910, 0), {1161, 122}, false}, // W + 361
        {Coord(2000, 2000 + 3075, 0), {-360, 414}, true},  // -360
        {Coord(2000, 2000 + 3085, 0), {-361, 415}, false}, // -361
        {Coord(-1540, -1540, 0), {0, -180}, true},         // -180
        {Coord(-1547, -1548, 0), {0, -181}, false},        // -181
    };
    for (auto const& c : cases) {
        Point2D pixel;
        bool const in_view = view->Coord_To_Pixel(c.coord, pixel);
        EXPECT_EQ(pixel, c.pixel) << c.coord.X << "," << c.coord.Y;
        EXPECT_EQ(in_view, c.in_view) << c.coord.X << "," << c.coord.Y;
    }
    // The view's origin moves the answer.
    view->TacticalPos = Point2D{-10, 20};
    Point2D pixel;
    EXPECT_TRUE(view->Coord_To_Pixel(Coord(256, 0, 0), pixel));
    EXPECT_EQ(pixel, (Point2D{40, -5}));
    // Beyond the right or lower edge no ground is found.
    EXPECT_EQ(view->Pixel_To_Coord(Point2D{800, 10}), COORD_NONE);
    EXPECT_EQ(view->Pixel_To_Coord(Point2D{10, 600}), COORD_NONE);
    // (0, 15) pixels from (-10, 20): 4.2667 * -10 + 8.5334 * 35 = 256.0, and -4.2667 * -10 + 8.5334 * 35.
    EXPECT_EQ(view->Pixel_To_Coord(Point2D{0, 15}), Coord(256, 341, 0));
}

TEST_F(ViewCase, VisibleCellsOfAView) {
    tv2test::Make_Map(50, 40);
    Debug_Map = true;
    Size(800, 600);
    view->Set_View_Dimensions(TacticalRect);
    EXPECT_EQ(view->VisibleCells.Width, 15);
    EXPECT_EQ(view->VisibleCells.Height, 44);
    view->Set_Tactical_Position(Point2D{1000, 700});
    // Origin (600, 400); the corner pixel (540, 370) is leptons (5461, 853): cell (21, 3).
    EXPECT_EQ(view->TacticalPos, (Point2D{600, 400}));
    EXPECT_EQ(view->VisibleCells.X, 21);
    EXPECT_EQ(view->VisibleCells.Y, 3);
    EXPECT_TRUE(view->Is_Cell_Visible(Cell(21, 3)));
    EXPECT_TRUE(view->Is_Cell_Visible(Cell(35, 46)));
    EXPECT_FALSE(view->Is_Cell_Visible(Cell(36, 3)));
    EXPECT_FALSE(view->Is_Cell_Visible(Cell(21, 2)));
    EXPECT_EQ(view->Get_Relative_Tactical_Position(), (Point2D{400, 300}));
}

// A map 50 cells wide whose playable part is (2, 3, 40, 30), seen through 800 x 600: top 1065,
// bottom 1500, left -980, right 620.
struct Clamping : ViewCase {
    void SetUp() override {
        ViewCase::SetUp();
        tv2test::Make_Map(50, 40);
        Map.LocalSize = TRect<int>(2, 3, 40, 30);
        Size(800, 600);
        Debug_Map = false;
    }
};

TEST_F(Clamping, ThePositionStaysOnTheMap) {
    struct {
        Point2D asked, got;
    } const cases[] = {
        {{-5000, -5000}, {-980, 1065}},
        {{5000, 5000}, {620, 1500}},
        {{0, 1200}, {0, 1200}},
        {{-980, 1065}, {-980, 1065}},
    };
    for (auto const& c : cases) {
        view->IsToRedraw = false;
        view->Set_Tactical_Position(c.asked);
        EXPECT_EQ(view->Position, c.got);
        EXPECT_EQ(view->PendingCenterPos, c.got);
        EXPECT_TRUE(view->IsToRedraw);
    }
    Debug_Map = true;
    view->Set_Tactical_Position(Point2D{-5000, -5000});
    EXPECT_EQ(view->Position, (Point2D{-5000, -5000}));
    EXPECT_EQ(view->Clamp_Pixel_To_Tactical(Point2D{-5000, -5000}), (Point2D{-5000, -5000}));
    Point2D point{-5000, 1200};
    EXPECT_TRUE(view->Clamp_To_Tactical_Rect(point));
    EXPECT_EQ(point, (Point2D{-980, 1200}));
    EXPECT_FALSE(view->Clamp_To_Tactical_Rect(point));
}

TEST_F(Clamping, ScrollDirectionsAlongTheEdges) {
    view->Set_Tactical_Position(Point2D{0, 1065});
    EXPECT_EQ(view->Scroll_Dir(FACING_N), -1);
    EXPECT_EQ(view->Scroll_Dir(FACING_NE), int(FACING_E));
    EXPECT_EQ(view->Scroll_Dir(FACING_S), int(FACING_S));
    view->Set_Tactical_Position(Point2D{-980, 1200});
    EXPECT_EQ(view->Scroll_Dir(FACING_W), -1);
    EXPECT_EQ(view->Scroll_Dir(FACING_NW), int(FACING_N));
    view->Set_Tactical_Position(Point2D{620, 1500});
    EXPECT_EQ(view->Scroll_Dir(FACING_SE), -1);
    // The display asks the view; a distance of 0 never scrolls.
    Tactical* const saved = TacticalMap;
    TacticalMap = view;
    int distance = 1, none = 0;
    EXPECT_FALSE(Map.Scroll_Map(FACING_SE, distance, false));
    EXPECT_TRUE(Map.Scroll_Map(FACING_W, distance, false));
    EXPECT_FALSE(Map.Scroll_Map(FACING_W, none, false));
    EXPECT_EQ(view->PendingCenterPos, (Point2D{620, 1500}));
    distance = 7;
    EXPECT_TRUE(Map.Scroll_Map(FACING_N, distance, true));
    EXPECT_EQ(view->PendingCenterPos, (Point2D{620, 1493}));
    view->PendingCenterPos = view->Position;
    TacticalMap = saved;
    // Scrolling only asks; the view follows in its turn of the frame.
    view->Scroll_Map(FACING_W, 20);
    EXPECT_EQ(view->Position, (Point2D{620, 1500}));
    Frame = 5;
    view->AI();
    EXPECT_EQ(view->Position, (Point2D{600, 1500}));
}

TEST_F(ViewCase, ScriptedScrollArrivesInSeventeenFrames) {
    tv2test::Make_Map(50, 40);
    Debug_Map = true;
    ScenarioActive = true;
    Size(800, 600);
    view->Set_Tactical_Position(Point2D{0, 0});
    view->Setup_Trigger_Scroll(Coord(2560, 0, 0), 4); // map pixel (300, 150)
    EXPECT_EQ(view->ScrollTarget, (Point2D{300, 150}));
    int frames = 0;
    while (view->ScrollSpeed != 0 && frames < 100) {
        Frame = 100 + frames;
        view->AI();
        ++frames;
        // A second turn in the same frame moves nothing.
        Point2D const after = view->Position;
        view->AI();
        EXPECT_EQ(view->Position, after);
    }
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(view->Position, (Point2D{300, 150}));
    EXPECT_EQ(view->ScrollProgress, 0.0f);
    EXPECT_EQ(view->ScrollTarget, (Point2D{0, 0}));

    // Keyboard scrolling queued during a scripted scroll waits for a frame it does not move in.
    view->Setup_Trigger_Scroll(Coord(512, 0, 0), 4); // map pixel (60, 30)
    view->Scroll_Map(FACING_E, 50);
    Frame = 200;
    view->AI();
    // 0.06 of the way back: 300 * 0.94 + 60 * 0.06 = 285.6, 150 * 0.94 + 30 * 0.06 = 142.8.
    EXPECT_EQ(view->Position, (Point2D{285, 142}));
    EXPECT_EQ(view->PendingCenterPos, (Point2D{285, 142}));
    // A scroll to the map pixel (0, 0) reads as none and never starts.
    view->Setup_Trigger_Scroll(Coord(0, 0, 0), 4);
    Frame = 201;
    view->AI();
    EXPECT_EQ(view->Position, (Point2D{285, 142}));
    // An index outside the table takes the nearest end.
    view->Setup_Trigger_Scroll(Coord(0, 0, 0), 9);
    EXPECT_EQ(view->ScrollSpeed, 0.06f);
    view->Setup_Trigger_Scroll(Coord(0, 0, 0), -3);
    EXPECT_EQ(view->ScrollSpeed, 0.0015f);
}

TEST_F(ViewCase, PlaybackLeavesTheViewAlone) {
    Debug_Map = true;
    Size(800, 600);
    view->Scroll_Map(FACING_S, 10);
    Game::RecordingFlag = 2;
    Frame = 7;
    view->AI();
    EXPECT_EQ(view->Position, (Point2D{0, 0}));
    EXPECT_EQ(view->LastAIFrame, -1);
}

TEST_F(ViewCase, CaptionIsCutAtItsField) {
    view->Set_Caption_Text(L"Won", 0);
    EXPECT_STREQ(view->CaptionText, L"Won");
    EXPECT_EQ(view->CaptionFrame, 0);
    std::wstring const longer(100, L'x');
    view->Set_Caption_Text(longer.c_str(), 2);
    EXPECT_EQ(std::wstring(view->CaptionText), std::wstring(64, L'x'));
    view->Set_Caption_Text(nullptr, 3);
    EXPECT_STREQ(view->CaptionText, L"");
    view->Clear_Caption_Text();
    EXPECT_EQ(view->CaptionFrame, -1);
}

TEST(TacticalTimers, HoursFromAnHourOn) {
    struct {
        int seconds;
        wchar_t const* text;
    } const cases[] = {
        {3600, L"Timer  1:00:00"}, {3599, L"Timer  59:59"},     {0, L"Timer  00:00"},
        {65, L"Timer  01:05"},     {-3600, L"Timer  -1:00:00"}, {-5, L"Timer  -00:05"},
        {7384, L"Timer  2:03:04"},
    };
    for (auto const& c : cases) {
        wchar_t line[64];
        Tactical::Timer_Text(line, 64, L"Timer", c.seconds);
        EXPECT_STREQ(line, c.text) << c.seconds;
    }
}

// ---- Dirty areas ----

std::vector<DirtyAreaStruct> Areas() {
    std::vector<DirtyAreaStruct> areas;
    for (int i = 0; i < Tactical::DirtyAreas.Count(); ++i) areas.push_back(Tactical::DirtyAreas[i]);
    return areas;
}

TEST_F(ViewCase, DirtyAreaMerges) {
    using R = TRect<int>;
    struct Step {
        R rect;
        bool alpha;
    };
    struct {
        char const* name;
        std::vector<Step> steps;
        std::vector<DirtyAreaStruct> left;
    } const cases[] = {
        {"inside, no alpha",
         {{{0, 0, 100, 100}, false}, {{10, 10, 5, 5}, false}},
         {{{0, 0, 100, 100}, false}}},
        {"inside an alpha area",
         {{{0, 0, 100, 100}, true}, {{10, 10, 5, 5}, true}},
         {{{0, 0, 100, 100}, true}}},
        {"alpha inside a plain area",
         {{{0, 0, 100, 100}, false}, {{10, 10, 5, 5}, true}},
         {{{0, 0, 100, 100}, false}, {{10, 10, 5, 5}, true}}},
        {"swallows two",
         {{{0, 0, 10, 10}, false}, {{20, 0, 10, 10}, true}, {{0, 0, 40, 20}, true}},
         {{{0, 0, 40, 20}, true}}},
        {"plain does not swallow alpha",
         {{{2, 2, 3, 3}, true}, {{0, 0, 10, 10}, false}},
         {{{2, 2, 3, 3}, true}, {{0, 0, 10, 10}, false}}},
        {"merge gains a pixel", {{{5, 0, 10, 10}, false}, {{0, 0, 10, 10}, true}}, {{{0, 0, 16, 10}, true}}},
        {"merge as the new area reaches right",
         {{{0, 0, 10, 10}, false}, {{5, 0, 10, 10}, false}},
         {{{0, 0, 15, 10}, false}}},
        {"the extra pixels keep them apart",
         {{{0, 0, 10, 10}, false}, {{5, 2, 10, 10}, false}},
         {{{0, 0, 10, 10}, false}, {{5, 2, 10, 10}, false}}},
        {"union larger than the sum",
         {{{0, 0, 10, 10}, false}, {{9, 9, 10, 10}, false}},
         {{{0, 0, 10, 10}, false}, {{9, 9, 10, 10}, false}}},
        {"disjoint",
         {{{0, 0, 10, 10}, false}, {{50, 50, 10, 10}, false}},
         {{{0, 0, 10, 10}, false}, {{50, 50, 10, 10}, false}}},
        {"smallest union wins",
         {{{0, 0, 10, 10}, false}, {{14, 0, 10, 10}, false}, {{8, 0, 8, 10}, false}},
         {{{0, 0, 10, 10}, false}, {{8, 0, 17, 10}, false}}},
        {"empty is kept apart",
         {{{0, 0, 10, 10}, false}, {{3, 3, 0, 5}, false}},
         {{{0, 0, 10, 10}, false}, {{3, 3, 0, 5}, false}}},
    };
    for (auto const& c : cases) {
        Tactical::Reset_Dirty_Rectangles();
        for (Step const& step : c.steps) view->Register_Dirty_Area(step.rect, step.alpha);
        EXPECT_EQ(Areas(), c.left) << c.name;
    }
}

TEST_F(ViewCase, DirtyListGrowsPastItsStep) {
    for (int i = 0; i < 25; ++i) view->Register_Dirty_Area(TRect<int>(i * 20, 0, 10, 10), false);
    EXPECT_EQ(Tactical::DirtyAreas.Count(), 25);
    EXPECT_EQ(Tactical::DirtyAreas[24].Rect, TRect<int>(480, 0, 10, 10));
    Tactical::Reset_Dirty_Rectangles();
    EXPECT_EQ(Tactical::DirtyAreas.Count(), 0);
}

// ---- The cell queue ----

struct CellQueue : ViewCase {
    void SetUp() override {
        ViewCase::SetUp();
        tv2test::Make_Map(50, 40);
        Map.IsToRedraw = 0;
        Frame = 40;
        Size(800, 600);
    }
    CellClass& Mapped(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        cell.VisFlags |= CellClass::VIS_MAPPED;
        cell.NeedsRedraw = 1;
        cell.RedrawFrame = -1;
        return cell;
    }
};

TEST_F(CellQueue, OncePerFrameAndOnlyNearTheView) {
    // Cell (10, 10) has its centre at map pixel (0, 315).
    CellClass& cell = Mapped(10, 10);
    view->TacticalPos = Point2D{30, 215};
    view->Flag_Cell(Cell(10, 10));
    view->Flag_Cell(Cell(10, 10));
    EXPECT_EQ(view->DirtyCellCount, 1);
    EXPECT_EQ(view->DirtyCells[0], &cell);
    EXPECT_EQ(cell.NeedsRedraw, 0);
    EXPECT_TRUE(view->IsToRedraw);

    // 31 pixels left of the view it is not queued.
    CellClass& other = Mapped(10, 10);
    view->DirtyCellCount = 0;
    view->TacticalPos = Point2D{31, 215};
    view->Flag_Cell(Cell(10, 10));
    EXPECT_EQ(view->DirtyCellCount, 0);
    EXPECT_EQ(other.RedrawFrame, 40);
    EXPECT_EQ(other.NeedsRedraw, 1);

    // Neither mapped nor waiting for a redraw: nothing.
    CellClass& dark = Map[Cell(12, 10)];
    dark.VisFlags = 0;
    dark.NeedsRedraw = 0;
    view->TacticalPos = Point2D{0, 215};
    view->Flag_Cell(Cell(12, 10));
    EXPECT_EQ(view->DirtyCellCount, 0);

    // A whole redraw pending: nothing.
    Mapped(11, 10);
    Map.IsToRedraw = 1;
    view->Flag_Cell(Cell(11, 10));
    EXPECT_EQ(view->DirtyCellCount, 0);
    Map.IsToRedraw = 0;
}

TEST_F(CellQueue, TheEightHundredthCellIsNotQueued) {
    Size(100000, 100000);
    view->TacticalPos = Point2D{-50000, -50000};
    std::vector<CellClass*> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cells.size() < 801) cells.push_back(&Mapped(cell->CellID.X, cell->CellID.Y));
    }
    ASSERT_EQ(cells.size(), 801u);
    for (CellClass* cell : cells) view->Flag_Cell(cell->CellID);
    EXPECT_EQ(view->DirtyCellCount, 799);
    EXPECT_EQ(view->DirtyCells[798], cells[798]);
    EXPECT_EQ(view->DirtyCells[799], nullptr);
    // The cells past the queue are still handled for the frame.
    EXPECT_EQ(cells[799]->NeedsRedraw, 0);
    EXPECT_EQ(cells[800]->RedrawFrame, 40);
}

// ---- Edge frames ----

using tv2test::EDGE_GRID;

// The neighbour of each mask bit, clockwise from the one to the right on the screen.
int const BIT_DX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
int const BIT_DY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

void Set_Seen(int x, int y, bool fog, bool seen) {
    CellClass& cell = Map[Cell(short(x), short(y))];
    if (fog) {
        cell.Flags =
            seen ? (cell.Flags | CellClass::FLAG_SEEN) : (cell.Flags & ~unsigned(CellClass::FLAG_SEEN));
    } else {
        cell.VisFlags = static_cast<decltype(cell.VisFlags)>(seen ? (cell.VisFlags | CellClass::VIS_MAPPED)
                                                                  : (cell.VisFlags & ~CellClass::VIS_MAPPED));
    }
}

// The map's own cell at (x, y), not the stand-in for a cell off the map.
void Expect_On_Map(int x, int y) {
    ASSERT_EQ(Map[Cell(short(x), short(y))].CellID, Cell(short(x), short(y))) << x << "," << y;
}

TEST(TacticalEdges, EveryMaskOfShroudAndFog) {
    tv2test::Make_Map(50, 40);
    for (int bit = 0; bit < 8; ++bit) Expect_On_Map(30 + BIT_DX[bit], 30 + BIT_DY[bit]);
    for (bool fog : {false, true}) {
        for (int mask = 0; mask < 256; ++mask) {
            Set_Seen(30, 30, fog, true);
            for (int bit = 0; bit < 8; ++bit)
                Set_Seen(30 + BIT_DX[bit], 30 + BIT_DY[bit], fog, (mask & (1 << bit)) == 0);
            EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), fog), EDGE_GRID[mask / 16][mask % 16])
                << "mask " << mask << (fog ? " fog" : " shroud");
        }
    }
}

TEST(TacticalEdges, VeiledCellsAndTheTwoPairs) {
    tv2test::Make_Map(50, 40);
    for (int bit = 0; bit < 8; ++bit) Expect_On_Map(30 + BIT_DX[bit], 30 + BIT_DY[bit]);
    for (int y = 29; y <= 31; ++y) {
        for (int x = 29; x <= 31; ++x) {
            Set_Seen(x, y, false, true);
            Set_Seen(x, y, true, false);
        }
    }
    // Mapped all round, but under fog: no shroud edge, and the fog veils it whole.
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), false), -1);
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), true), -2);
    CellClass& cell = Map[Cell(30, 30)];
    cell.Flags |= CellClass::FLAG_FULLY_SEEN;
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), true), -1);
    Set_Seen(30, 30, false, false);
    cell.VisFlags &= ~CellClass::VIS_FULLY_MAPPED;
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), false), -2);
    // Single open sides: right 33, up-left 32, up 1.
    Set_Seen(30, 30, false, true);
    Set_Seen(31, 29, false, false);
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), false), 33);
    Set_Seen(31, 29, false, true);
    Set_Seen(29, 29, false, false);
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), false), 32);
    Set_Seen(29, 29, false, true);
    Set_Seen(30, 29, false, false);
    EXPECT_EQ(Tactical::Cell_Shadow(Cell(30, 30), false), 1);
}

// ---- The object stage ----

// Something the object stage draws: it records each drawing call.
class Drawn : public ObjectClass {
public:
    Drawn(Coord const& at, unsigned char kinds) {
        Location = at;
        IsInLimbo = false;
        KindFlags = kinds;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_NONE; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    bool Render(TRect<int>&, bool, bool hooks) override {
        ++Renders;
        Hooks = hooks;
        return true;
    }
    void Draw_Post_Render(Point2D const&, TRect<int> const&) const override { ++Posts; }
    int Renders = 0;
    bool Hooks = false;
    mutable int Posts = 0;
};

TEST_F(ViewCase, ObjectStageChoosesByBoxAndMargins) {
    Size(800, 600);
    ScenarioClass* const saved_scenario = Scen;
    Scen = new ScenarioClass;
    unsigned char const ordinary = AbstractClass::KIND_OBJECT;
    unsigned char const foot =
        AbstractClass::KIND_OBJECT | AbstractClass::KIND_TECHNO | AbstractClass::KIND_FOOT;
    unsigned char const building = AbstractClass::KIND_OBJECT | AbstractClass::KIND_TECHNO;
    struct {
        char const* name;
        Coord at;
        unsigned char kinds;
        int renders;
    } const cases[] = {
        {"foot at W + 360", Coord(6000, 6000 - 9900, 0), foot, 1},
        {"foot at W + 361", Coord(6000, 6000 - 9910, 0), foot, 0},
        {"ordinary at -360", Coord(2000, 2000 + 3075, 0), ordinary, 1},
        {"ordinary at -361", Coord(2000, 2000 + 3085, 0), ordinary, 0},
        {"ordinary at -180", Coord(-1540, -1540, 0), ordinary, 1},
        {"foot at -181", Coord(-1547, -1548, 0), foot, 0},
        {"building at -361", Coord(2000, 2000 + 3085, 0), building, 1},
        {"building outside the box", Coord(30000, 0, 0), building, 0},
        {"ordinary outside the box", Coord(-3500, 0, 0), ordinary, 0},
    };
    std::vector<Drawn*> objects;
    for (auto const& c : cases) {
        objects.push_back(new Drawn(c.at, c.kinds));
        DisplayClass::Layer[LAYER_GROUND].Add(objects.back());
    }
    // One that is in limbo is still handed to its own drawing, which decides.
    Drawn* limbo = new Drawn(Coord(2000, 2000, 0), ordinary);
    limbo->IsInLimbo = true;
    DisplayClass::Layer[LAYER_AIR].Add(limbo);

    view->Draw_Objects(true);
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->Renders, cases[i].renders) << cases[i].name;
    }
    EXPECT_EQ(limbo->Renders, 1);
    EXPECT_TRUE(objects[6]->Hooks);
    EXPECT_FALSE(objects[0]->Hooks);
    // Technos drawn get their post pass; a building's hooks are skipped outside the margins.
    EXPECT_EQ(objects[0]->Posts, 1);
    EXPECT_EQ(objects[6]->Posts, 0);
    EXPECT_EQ(objects[2]->Posts, 0);

    for (Drawn* object : objects) {
        DisplayClass::Layer[LAYER_GROUND].Delete(object);
        delete object;
    }
    DisplayClass::Layer[LAYER_AIR].Delete(limbo);
    delete limbo;
    delete Scen;
    Scen = saved_scenario;
}

TEST_F(ViewCase, DetachForgetsPlacementAndSelectables) {
    alignas(16) static char first[16];
    alignas(16) static char second[16];
    auto* pending = reinterpret_cast<ObjectClass*>(first);
    auto* placed = reinterpret_cast<ObjectClass*>(second);
    auto* thing_pending = reinterpret_cast<AbstractClass const*>(first);
    auto* thing_placed = reinterpret_cast<AbstractClass const*>(second);
    tv2test::Make_Map(50, 40);
    static Cell const two_by_one[] = {Cell(0, 0), Cell(1, 0), Cell(32767, 32767)};
    Map.ZoneCell = Cell(40, 42);
    Map.Set_Cursor_Shape(two_by_one);
    Map.CopyCell = Cell(45, 47);
    Map.Set_Copy_Cursor_Shape(two_by_one);
    ASSERT_TRUE(Map.In_Radar(Cell(40, 42)) && Map.In_Radar(Cell(46, 47)));
    ASSERT_NE(Map[Cell(40, 42)].VisFlags & 2u, 0u);
    ASSERT_NE(Map[Cell(46, 47)].VisFlags & 4u, 0u);
    Map.PendingObject = pending;
    Map.PendingObjectType = reinterpret_cast<ObjectTypeClass*>(second);
    Map.PendingHouse = HousesType(2);
    Map.LastPlacedObject = placed;
    Map.LastPlacedType = reinterpret_cast<ObjectTypeClass*>(first);
    Map.LastPlacedHouse = HousesType(3);
    view->SelectableCount = 0;
    ASSERT_TRUE(view->Add_To_Selectables(placed, Point2D{1, 2}));
    ASSERT_TRUE(view->Add_To_Selectables(pending, Point2D{3, 4}));
    ASSERT_TRUE(view->Add_To_Selectables(placed, Point2D{5, 6}));

    view->Detach(thing_pending, true);
    EXPECT_EQ(Map.PendingObject, nullptr);
    EXPECT_EQ(Map.PendingObjectType, nullptr);
    EXPECT_EQ(Map.PendingHouse, HousesType(-1));
    EXPECT_EQ(Map.CursorSize, nullptr);
    EXPECT_EQ(Map[Cell(40, 42)].VisFlags & 2u, 0u);
    EXPECT_EQ(Map.LastPlacedObject, placed);
    EXPECT_NE(Map.CopySize, nullptr);
    EXPECT_EQ(view->SelectableObjects[1].Object, nullptr);
    EXPECT_EQ(view->SelectableObjects[0].Object, placed);

    view->Detach(thing_placed, true);
    EXPECT_EQ(Map.LastPlacedObject, nullptr);
    EXPECT_EQ(Map.LastPlacedType, nullptr);
    EXPECT_EQ(Map.LastPlacedHouse, HousesType(-1));
    EXPECT_EQ(Map.CopySize, nullptr);
    EXPECT_EQ(Map[Cell(45, 47)].VisFlags & 4u, 0u);
    EXPECT_EQ(Map[Cell(46, 47)].VisFlags & 4u, 0u);
    EXPECT_EQ(view->SelectableObjects[0].Object, nullptr);
    EXPECT_EQ(view->SelectableObjects[2].Object, nullptr);
    view->SelectableCount = 0;
}

// ---- The saved image ----

std::vector<unsigned char> Saved(Tactical& view) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(view.Save(&stream, FALSE), S_OK);
    return stream.bytes();
}

TEST_F(ViewCase, SavedImageComesBack) {
    tv2test::Make_Map(50, 40);
    Debug_Map = true;
    Size(800, 600);
    view->Set_Tactical_Position(Point2D{1000, 700});
    view->Set_Caption_Text(L"Lost", 2);
    view->Setup_Trigger_Scroll(Coord(2560, 0, 0), 3);
    view->ScrollProgress = 0.25f;
    view->WaypointFrame = 9;
    view->LastAIFrame = 33;
    std::vector<unsigned char> const bytes = Saved(*view);
    EXPECT_EQ(bytes.size(), size_t(8 + Tactical::Fetch_Object_Size()));
#if TV2_EDITION_QM
    EXPECT_EQ(Tactical::Fetch_Object_Size(), 6832);
#else
    EXPECT_EQ(Tactical::Fetch_Object_Size(), 6824);
#endif
    Size(640, 480);
    Tactical loaded;
    tv2test::MemoryStream stream(bytes);
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    EXPECT_STREQ(loaded.CaptionText, L"Lost");
    EXPECT_EQ(loaded.CaptionFrame, 2);
    EXPECT_EQ(loaded.Position, (Point2D{1000, 700}));
    EXPECT_EQ(loaded.ScrollTarget, (Point2D{300, 150}));
    EXPECT_EQ(loaded.ScrollSpeed, 0.03f);
    EXPECT_EQ(loaded.ScrollProgress, 0.25f);
    EXPECT_EQ(loaded.WaypointFrame, 9);
    EXPECT_EQ(loaded.LastAIFrame, 33);
    // The origin follows the screen of the loading game.
    EXPECT_EQ(loaded.TacticalPos, (Point2D{680, 460}));
    EXPECT_EQ(loaded.VisibleCells.Width, 640 / 60 + 2);
    TacticalMap = view;
}

// A load discards the view in use and has the COM layer make the saved one through its factory.
TEST_F(ViewCase, ALoadMakesTheViewThroughItsFactoryAndItBecomesTheViewInUse) {
    tv2test::Make_Map(50, 40);
    Debug_Map = true;
    Size(800, 600);
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<Tactical>(CLSID_TacticalMapClass, &cookie), S_OK);
    view->Set_Tactical_Position(Point2D{1000, 700});
    view->Set_Caption_Text(L"Held", 4);
    CLSID id = {};
    EXPECT_EQ(view->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_TacticalMapClass);
    EXPECT_EQ(view->IsDirty(), S_OK);
    tv2test::MemoryStream out;
    ASSERT_EQ(OleSaveToStream(view, &out), S_OK);
    EXPECT_EQ(out.bytes().size(), 16u + 8u + size_t(Tactical::Fetch_Object_Size()));

    delete view;
    view = nullptr;
    EXPECT_EQ(TacticalMap, nullptr);
    tv2test::MemoryStream in(out.bytes());
    IUnknown* loaded = nullptr;
    ASSERT_EQ(OleLoadFromStream(&in, IID_IUnknown, reinterpret_cast<void**>(&loaded)), S_OK);
    ASSERT_NE(TacticalMap, nullptr);
    view = TacticalMap;
    EXPECT_EQ(loaded, static_cast<IUnknown*>(view));
    EXPECT_STREQ(view->CaptionText, L"Held");
    EXPECT_EQ(view->CaptionFrame, 4);
    EXPECT_EQ(view->Position, (Point2D{1000, 700}));
    // References are not counted: the view lives while it is the one in use.
    EXPECT_EQ(loaded->AddRef(), 1u);
    EXPECT_EQ(loaded->Release(), 1u);
    EXPECT_EQ(loaded->Release(), 1u);
    EXPECT_EQ(TacticalMap, view);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(view->QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(view->QueryInterface(IID_IPersist, nullptr), E_POINTER);
    EXPECT_EQ(view->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(view->GetSizeMax(nullptr), E_POINTER);
    CoRevokeClassObject(cookie);
}

TEST_F(ViewCase, CutOrBentImagesChangeNothing) {
    tv2test::Make_Map(50, 40);
    Debug_Map = true;
    Size(800, 600);
    view->Set_Tactical_Position(Point2D{1000, 700});
    view->Set_Caption_Text(L"Lost", 2);
    std::vector<unsigned char> const bytes = Saved(*view);
    Tactical target;
    target.Set_Caption_Text(L"Kept", 5);
    target.Set_Tactical_Position(Point2D{10, 20});
    std::vector<unsigned char> const before = Saved(target);
    auto unchanged = [&] {
        std::vector<unsigned char> now = Saved(target);
        // The address leads the record and differs by nothing else.
        return std::equal(now.begin() + 8, now.end(), before.begin() + 8);
    };
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        tv2test::MemoryStream stream(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        EXPECT_NE(target.Load(&stream), S_OK) << cut;
        if (!unchanged()) {
            ADD_FAILURE() << "changed at cut " << cut;
            break;
        }
    }
    struct {
        char const* name;
        int offset;
        std::vector<unsigned char> bytes;
    } const bends[] = {
        {"caption without its end", 8 + 50, std::vector<unsigned char>(130, 'a')},
        {"cell count past the queue", 8 + 240, {0x20, 0x03, 0, 0}},
        {"negative cell count", 8 + 240, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"progress past the end", 8 + 236, {0, 0, 0x00, 0x40}},
        {"speed not a number", 8 + 232, {0, 0, 0xC0, 0x7F}},
        {"position far off", 8 + 6648, {0, 0, 0, 0x40}},
        {"caption frame below none", 8 + 180, {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (auto const& bend : bends) {
        std::vector<unsigned char> bent = bytes;
        std::copy(bend.bytes.begin(), bend.bytes.end(), bent.begin() + bend.offset);
        tv2test::MemoryStream stream(bent);
        EXPECT_NE(target.Load(&stream), S_OK) << bend.name;
        EXPECT_TRUE(unchanged()) << bend.name;
    }
    TacticalMap = view;
}

} // namespace tactical_test

// ---- The frame stages ----

namespace tactical_test {

// An 8 x 6 view over surfaces the fake display card makes; the kept picture holds x + 10 y + 1.
struct Stages : ViewCase {
    void SetUp() override {
        ViewCase::SetUp();
        tv2test::Make_Map(50, 40);
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_tile = TileSurface;
        saved_composite = CompositeSurface;
        saved_logical = LogicalSurface;
        TileSurface = new DSurface(8, 6, true);
        CompositeSurface = new DSurface(8, 6, true);
        Size(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) TileSurface->Put_Pixel(Point2D{x, y}, x + 10 * y + 1);
        CompositeSurface->Fill(0x7777);
        Map.IsToRedraw = 0;
        view->TacticalPos = view->LastTacticalPos = Point2D{500, 300};
        view->Position = view->LastCenterPos = Point2D{504, 303};
        view->IsToRedraw = false;
        view->IsTilesChanged = false;
    }
    void TearDown() override {
        delete TileSurface;
        delete CompositeSurface;
        TileSurface = saved_tile;
        CompositeSurface = saved_composite;
        LogicalSurface = saved_logical;
        DirectDrawObject = saved_dd;
        GameInFocus = saved_focus;
        ViewCase::TearDown();
    }
    void Frame_Stages() {
        view->Render(CompositeSurface, false, 0);
        view->Render(CompositeSurface, false, 1);
        view->Render(CompositeSurface, false, 2);
    }
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    DSurface* saved_tile = nullptr;
    DSurface* saved_composite = nullptr;
    Surface* saved_logical = nullptr;
    bool saved_focus = false;
};

TEST_F(Stages, AnUnchangedFrameOnlyCopiesTheKeptPicture) {
    DSurface* const kept = TileSurface;
    Frame_Stages();
    EXPECT_EQ(TileSurface, kept);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(CompositeSurface->Get_Pixel(Point2D{x, y}), x + 10 * y + 1) << x << "," << y;
            EXPECT_EQ(TileSurface->Get_Pixel(Point2D{x, y}), x + 10 * y + 1) << x << "," << y;
        }
    }
    EXPECT_FALSE(view->IsToRedraw);
}

TEST_F(Stages, AScrollPansTheKeptPictureAndTheDirtyAreasWithIt) {
    // The view moved 2 pixels left and 1 up since the last frame: the picture moves right and down.
    view->TacticalPos = Point2D{498, 299};
    view->Position = Point2D{502, 302};
    view->Register_Dirty_Area(TRect<int>(1, 1, 3, 2), false);
    DSurface* const kept = TileSurface;
    view->Render(CompositeSurface, false, 0);
    // The shifted picture became the kept one.
    EXPECT_NE(TileSurface, kept);
    EXPECT_EQ(CompositeSurface, kept);
    for (int y = 1; y < 6; ++y) {
        for (int x = 2; x < 8; ++x)
            EXPECT_EQ(TileSurface->Get_Pixel(Point2D{x, y}), (x - 2) + 10 * (y - 1) + 1) << x << "," << y;
    }
    view->Render(CompositeSurface, false, 1);
    EXPECT_EQ(Tactical::DirtyAreas.Count(), 0);
    EXPECT_EQ(view->LastTacticalPos, (Point2D{498, 299}));
    // Whatever the strips drew, the copy out is the kept picture.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(CompositeSurface->Get_Pixel(Point2D{x, y}), TileSurface->Get_Pixel(Point2D{x, y}))
                << x << "," << y;
    }
}

// A line on the ground from view pixel (1, 2) to (6, 2), in front of an empty depth buffer and
// under a clear alpha layer.
TEST_F(Stages, AGroundLineIsDrawnAtItsViewPixels) {
    ZBuffer depth(TRect<int>(0, 0, 8, 6));
    depth.Fill(0xFFFF);
    ABuffer alpha(TRect<int>(0, 0, 8, 6));
    alpha.Fill(127);
    ZBuffer* const saved_depth = DepthBuffer;
    ABuffer* const saved_alpha = AlphaBuffer;
    DepthBuffer = &depth;
    AlphaBuffer = &alpha;
    LogicalSurface = CompositeSurface;
    CompositeSurface->Fill(0);
    EXPECT_TRUE(view->Draw_3D_Line(Coord(4716, 440, 0), Coord(4737, 419, 0), 0xFFFF, false));
    DepthBuffer = saved_depth;
    AlphaBuffer = saved_alpha;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 6; ++y) {
            // The line drawer stops before its last pixel.
            bool const on_line = y == 2 && x >= 1 && x <= 5;
            if (on_line) {
                EXPECT_NE(CompositeSurface->Get_Pixel(Point2D{x, y}), 0) << x << "," << y;
            } else {
                EXPECT_EQ(CompositeSurface->Get_Pixel(Point2D{x, y}), 0) << x << "," << y;
            }
        }
    }
}

TEST_F(Stages, ADirtyAreaMovesWithTheScrollAndIsDroppedOffTheView) {
    view->Register_Dirty_Area(TRect<int>(1, 1, 3, 2), false);
    view->Register_Dirty_Area(TRect<int>(6, 0, 2, 2), true);
    view->Register_Dirty_Area(TRect<int>(0, 0, 2, 2), false);
    view->Wipe_Depth(false, -3, 1, TacticalRect);
    // By (-3, 1): (1, 1, 3, 2) is clipped to (0, 2, 1, 2), (6, 0, 2, 2) stays whole at (3, 1) and
    // (0, 0, 2, 2) leaves the view.
    ASSERT_EQ(Tactical::DirtyAreas.Count(), 2);
    EXPECT_EQ(Tactical::DirtyAreas[0].Rect, TRect<int>(0, 2, 1, 2));
    EXPECT_EQ(Tactical::DirtyAreas[1].Rect, TRect<int>(3, 1, 2, 2));
    EXPECT_TRUE(Tactical::DirtyAreas[1].Alpha);
}

} // namespace tactical_test

// ---- A queued cell and the ground in front of it ----

namespace tactical_test {

// Which cells a queued cell at (40, 42) draws again, counted through the cells' drawing: each case
// raises one cell in front, A (x + k, y + k + 1), B (x + k + 1, y + k + 1) or C (x + k + 1, y + k),
// to level L with E extra levels of tile; the queued cell stays flat (drawn itself) unless given.
TEST_F(ViewCase, AQueuedCellRedrawsTheRisingGroundInFront) {
    tv2test::Make_Map(50, 40);
    Size(800, 600);
    alignas(16) static char no_drawer[64];
    // The stand-in drawer has no counts to keep: outside a game the cells do not count references.
    bool const saved_active = GameActive;
    GameActive = false;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 30000; // no tile type: nothing is painted, the drawing still counts
        cell->Drawer = reinterpret_cast<LightConvertClass*>(no_drawer);
    }
    BSurface surface(8, 8, 2);
    Surface* const saved_logical = LogicalSurface;
    LogicalSurface = &surface;
    Cell const at(40, 42);
    struct Case {
        char which; // 'A', 'B', 'C', or 'S' for the queued cell itself
        int k, level, extra;
        int drawn; // cells drawn
    } const cases[] = {
        {'S', 0, 0, 0, 1},   {'S', 0, 1, 0, 1},   {'S', 0, 2, 0, 0}, // itself only at levels 0 and 1
        {'B', 0, 2, 0, 2},   {'B', 0, 3, 0, 2},   {'B', 0, 4, 0, 1}, // B: t < L < t + 4
        {'A', 0, 1, 0, 2},   {'C', 0, 1, 0, 2},   {'C', 0, 2, 0, 1}, // A and C: L = t + 1
        {'A', 1, 3, 0, 2},   {'C', 1, 1, 2, 2},   {'C', 1, 1, 1, 2}, // or a tile reaching t
        {'B', 2, 5, 0, 2},   {'B', 2, 3, 1, 2},   {'B', 2, 3, 0, 1}, // t = 4
        {'C', 1, 1, 0, 1},   {'A', 1, 0, 1, 1},   {'A', 1, 1, 1, 2}, // one level short of t, or not
        {'A', 11, 23, 0, 2}, {'A', 12, 25, 0, 1}, {'B', 1, 2, 0, 1}, // twelve steps; L = t, no extra image
    };
    for (Case const& c : cases) {
        Cell const raised = c.which == 'S'   ? at
                            : c.which == 'A' ? Cell(short(at.X + c.k), short(at.Y + c.k + 1))
                            : c.which == 'B' ? Cell(short(at.X + c.k + 1), short(at.Y + c.k + 1))
                                             : Cell(short(at.X + c.k + 1), short(at.Y + c.k));
        ASSERT_TRUE(Map.In_Radar(raised));
        CellClass& cell = Map[raised];
        cell.Level = static_cast<signed char>(c.level);
        cell.TileHeightSteps = static_cast<signed char>(c.extra);
        int const before = CellCount;
        view->Draw_Tiles(at, view->Cell_Box(Map[at]));
        EXPECT_EQ(CellCount - before, c.drawn)
            << c.which << " k " << c.k << " L " << c.level << " E " << c.extra;
        cell.Level = 0;
        cell.TileHeightSteps = 0;
    }
    LogicalSurface = saved_logical;
    Map.Free_Cells();
    GameActive = saved_active;
}

} // namespace tactical_test

// ---- Glints on water ----

namespace tactical_test {

// A glint shows once its delay has run out, advanced by the wall-clock time since the last frame,
// at the centre of its cell plus its offset; only fully mapped, unshrouded, unoccupied water or
// resource off a bridge glints, and nothing at all on a slow, plain or 8-bit screen.
TEST_F(ViewCase, WaterGlintsWhereItIsSeenAndFree) {
    tv2test::FakeClock clock;
    tv2test::Make_Map(50, 40);
    Size(800, 600);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 30000; // no tile image: the cell's box is its diamond's
        cell->VisFlags |= CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED;
    }
    // The view looks at the cells around (40, 40), whose corner lands at (400, 300).
    view->TacticalPos = Point2D{-430, 900};
    BSurface surface(800, 600, 2);
    surface.Fill(0);
    Surface* const saved_logical = LogicalSurface;
    LogicalSurface = &surface;
    int const saved_rate = FPSCounter::CurrentFrameRate;
    int const saved_detail = Options.DetailLevel;
    FPSCounter::CurrentFrameRate = 1000;
    // A first frame with no water sets the clock the next one measures from.
    view->Draw_Sparkles(TacticalRect, TacticalRect);
    clock.advance_ms(40);

    auto glint = [](Cell const& at, int delay, int phase) {
        CellClass& cell = Map[at];
        cell.Land = LAND_WATER;
        delete cell.PixelFX;
        cell.PixelFX = new PixelFXClass(0);
        PixelFXClass& fx = *cell.PixelFX;
        fx.Delay = delay, fx.Phase = phase, fx.Rate = 5;
        fx.BaseRed = fx.BaseGreen = 40, fx.BaseBlue = 80;
        fx.PeakRed = fx.PeakGreen = 158, fx.PeakBlue = 224;
        fx.XOffset = 3, fx.YOffset = -2;
        return &fx;
    };
    Cell const lit(40, 40), waiting(42, 40), occupied(40, 42), bridged(41, 43), veiled(43, 41);
    for (Cell const& at : {lit, waiting, occupied, bridged, veiled}) ASSERT_TRUE(Map.In_Radar(at));
    PixelFXClass* const shown = glint(lit, 30, 0);
    PixelFXClass* const later = glint(waiting, 100, 0);
    for (Cell const& at : {occupied, bridged, veiled}) Map[at].Land = LAND_WATER;
    ObjectClass* const someone = reinterpret_cast<ObjectClass*>(&surface);
    Map[occupied].OccupierPtr = someone;
    Map[bridged].Flags |= CellClass::FLAG_BRIDGE_HERE;
    Map[veiled].VisFlags &= ~unsigned(CellClass::VIS_FULLY_MAPPED);

    // Nothing while the frame rate is low, the detail is off or the screen has 8-bit pixels.
    FPSCounter::CurrentFrameRate = -1;
    view->Draw_Sparkles(TacticalRect, TacticalRect);
    FPSCounter::CurrentFrameRate = 1000;
    Options.DetailLevel = 0;
    view->Draw_Sparkles(TacticalRect, TacticalRect);
    Options.DetailLevel = 2;
    {
        BSurface plain(800, 600, 1);
        LogicalSurface = &plain;
        view->Draw_Sparkles(TacticalRect, TacticalRect);
        LogicalSurface = &surface;
    }
    EXPECT_EQ(shown->Delay, 30);
    EXPECT_EQ(later->Delay, 100);

    view->Draw_Sparkles(TacticalRect, TacticalRect);
    // 40 ms at rate 5: phase 200, so each channel is (200 peak + 3896 base) / 4096.
    EXPECT_EQ(shown->Phase, 200);
    EXPECT_EQ(shown->Delay, 0);
    EXPECT_EQ(shown->Red, 45);
    EXPECT_EQ(shown->Blue, 87);
    TRect<int> const box = Map[lit].Cell_Render_Rect();
    Point2D const at{box.X + 30 + 3, box.Y + 15 - 2};
    auto pixel = [&](Point2D const& p) {
        unsigned short value = 0;
        std::memcpy(
            &value,
            static_cast<unsigned char*>(surface.Lock(Point2D{0, 0})) + p.Y * surface.Stride() + p.X * 2, 2);
        surface.Unlock();
        return value;
    };
    EXPECT_EQ(pixel(at), static_cast<unsigned short>(DSurface::Pack(45, 45, 87)));
    // The waiting glint lost 40 ms of its delay and drew nothing.
    EXPECT_EQ(later->Delay, 60);
    EXPECT_EQ(later->Phase, 0);
    int written = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) written += pixel(Point2D{x, y}) != 0;
    EXPECT_EQ(written, 1);
    for (Cell const& c : {occupied, bridged, veiled}) EXPECT_EQ(Map[c].PixelFX, nullptr) << c.X << "," << c.Y;

    // A glint at the end of its cycle starts again.
    shown->Phase = PIXELFX_PHASE_END;
    view->Draw_Sparkles(TacticalRect, TacticalRect);
    EXPECT_LT(shown->Phase, PIXELFX_PHASE_END);

    Map[occupied].OccupierPtr = nullptr;
    FPSCounter::CurrentFrameRate = saved_rate;
    Options.DetailLevel = saved_detail;
    LogicalSurface = saved_logical;
    Map.Free_Cells();
}

} // namespace tactical_test
