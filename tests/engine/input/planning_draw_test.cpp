// Planning mode's picture: the shades of the house colours, the lines' thickness, dashes and
// markers, the pixels of node boxes and frames, which units draw which lines, what is left out of
// view, the commit's change of shade, the view's calls and a golden picture of a small scene. The
// plans are built by executing planned orders on a small flat map and drawn on a 640 x 400 surface
// in the 5-6-5 format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "combat/capturemanager.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shape_files.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace planning_draw_test {

// The view's calls of the three drawing steps, in order (the folder's CMakeLists wraps them).
std::vector<std::string> Calls;

} // namespace planning_draw_test

// These are the mangled names of the three drawing functions. With the linker's wrap option a call
// to the plain name goes to __wrap_ and __real_ reaches the function itself. A changed parameter
// list changes the mangled name, and these declarations must then change with it.
extern "C" void __real__Z15Planning_Redrawv();
extern "C" void __real__Z17Planning_Draw_Allv();
extern "C" void __real__Z24Planning_Draw_Rememberedv();
// Notes the call and then runs the real step, so the picture is still drawn. Draw_Frame comes
// through here as well as the view, so a test that reads Calls empties it first.
extern "C" void __wrap__Z15Planning_Redrawv() {
    planning_draw_test::Calls.push_back("redraw");
    __real__Z15Planning_Redrawv();
}
extern "C" void __wrap__Z17Planning_Draw_Allv() {
    planning_draw_test::Calls.push_back("all");
    __real__Z17Planning_Draw_Allv();
}
extern "C" void __wrap__Z24Planning_Draw_Rememberedv() {
    planning_draw_test::Calls.push_back("remembered");
    __real__Z24Planning_Draw_Rememberedv();
}

namespace planning_draw_test {

constexpr int W = 640, H = 400;
// A dark grey that differs from black, white and the house shades below, so that black outlines
// count as drawn pixels too.
constexpr int BACK = 0x18E3;

// Moves the tests' small coordinates 20 cells into the map: At(12, 8) is cell (32, 28). Centre
// applies the same shift, so both name the same cell.
Cell At(int x, int y) {
    return Cell(x + 20, y + 20);
}

// A cell is 256 units wide and 128 reaches its middle: Centre(0, 0) is 20 * 256 + 128 = 5248 on
// both axes, at height 0.
Coord Centre(int x, int y) {
    return Coord((x + 20) * 256 + 128, (y + 20) * 256 + 128, 0);
}

// Drops the low bits of each channel as the surface format does. (176, 0, 0) becomes 22 << 11, or
// 0xB000, and (255, 99, 99) becomes 0xFB0C. Colours that differ only in the dropped bits pack
// alike.
int Pack(int r, int g, int b) {
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

constexpr int BLACK = 0;
constexpr int WHITE = 0xFFFF;

// The dim and bright shades of (255, 0, 0) and (0, 0, 255).
int const DIM_RED = Pack(176, 0, 0);
int const BRIGHT_RED = Pack(255, 99, 99);
int const DIM_BLUE = Pack(0, 0, 176);
int const BRIGHT_BLUE = Pack(99, 99, 255);

// Sets up a world with three houses and swaps the drawing globals for its own surface, view and
// mouse shapes. Each saved_ member holds what a global had before, and TearDown puts it back, so a
// new override needs both halves.
class PlanningDraw : public testing::Test {
public:
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        tv2test::Clear_Land();
        scenario.Start();
        // The tank type names its locomotor by class id, so a failed registration ends the test
        // here. TearDown revokes both class objects through these cookies.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("MTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 400;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        char const* names[3] = {"Plainland", "Fairland", "Rivalland"};
        RGBClass const colours[3] = {RGBClass(255, 0, 0), RGBClass(0, 0, 255), RGBClass(0, 255, 0)};
        for (int h = 0; h < 3; h++) {
            Houses_[h] = new HouseClass(new HouseTypeClass(names[h]));
            // Just house 0 is human and under the player's control, and it becomes PlayerPtr
            // below. Tests that need another controlled house change the flag themselves.
            Houses_[h]->IsHuman = h == 0;
            Houses_[h]->PlayerControl = h == 0;
            Houses_[h]->LaserColor = colours[h];
        }
        // The first two are allies; the third is everyone's enemy.
        Houses_[0]->Allies |= 1u << Houses_[1]->ID;
        // Allies is a bit mask indexed by house ID and each house has its own, so the alliance is
        // entered on both sides.
        Houses_[1]->Allies |= 1u << Houses_[0]->ID;
        PlayerPtr = Houses_[0];

        saved_format = DSurface::PixelFormat;
        // The masks are those Pack builds by hand. The format is set before the surface and the
        // colour converter are made, as both are meant to use it.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        // The fake stands in while the surface is created, and TearDown keeps it in place until
        // the surface has been deleted.
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_composite = CompositeSurface;
        composite = new DSurface(W, H, 1);
        CompositeSurface = composite;
        composite->Fill(BACK);

        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_visible = VisibleRect;
        saved_right = Options.SidebarOnRight;
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        // The view area of this layout is the whole surface.
        VisibleRect = TRect<int>(0, 0, W + 168, H + 32);
        Options.SidebarOnRight = true;
        saved_view = TacticalMap;
        // The unique pointer owns the view and TacticalMap just refers to it, so TearDown restores
        // the global before it releases the view.
        view = std::make_unique<Tactical>();
        TacticalMap = view.get();

        // Mouse frames 0 (area guard) and 1 (attack move): 6 x 4 blocks of palette colour 1 and 2.
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBClass(uint8_t(i * 90), uint8_t(i * 40), uint8_t(255 - i * 60));
        drawer = new ConvertClass(palette, palette, *composite, 1, false);
        saved_drawer = MouseDrawer;
        MouseDrawer = drawer;
        std::vector<fixtures::ShapeFrame> frames;
        for (int k = 0; k < 2; ++k) {
            fixtures::ShapeFrame frame;
            frame.width = 6;
            frame.height = 4;
            // 24 pixels fill the 6 x 4 frame. Frame 0 holds colour 1 and frame 1 colour 2, so a
            // pixel's shade tells which frame was drawn.
            frame.pixels.assign(24, uint8_t(1 + k));
            frames.push_back(frame);
        }
        shapes = fixtures::make_shape_file(6, 4, frames);
        saved_shapes = MouseShapes;
        // Points into the vector's own storage, so shapes must not be resized or destroyed while
        // the global refers to it.
        MouseShapes = shapes.data();
        saved_rows[0] = MouseClass::MouseControl[76];
        saved_rows[1] = MouseClass::MouseControl[77];
        // The shape file has just two frames, so the two cursor rows whose frames the markers use
        // are pointed at 0 and 1. The rest of each row stays as it was.
        MouseClass::MouseControl[76].StartFrame = 0;
        MouseClass::MouseControl[77].StartFrame = 1;
        // The address difference is the index: for the entry at saved_dashes + 4 it gives 4. The
        // table is kept because one test writes its own pattern into it.
        for (bool& entry : saved_dashes) entry = PlanningDashes[&entry - saved_dashes];
        Reset_World();
    }
    // Undoes SetUp roughly backwards. The units go first, while their houses, the view and the
    // surface still exist. Reset_World switches planning mode on, so the mode has to be switched
    // off after it.
    void TearDown() override {
        Reset_World();
        PlanningNodeClass::PlanningModeActive = false;
        for (int i = 0; i < 16; i++) PlanningDashes[i] = saved_dashes[i];
        MouseClass::MouseControl[76] = saved_rows[0];
        MouseClass::MouseControl[77] = saved_rows[1];
        MouseShapes = saved_shapes;
        MouseDrawer = saved_drawer;
        delete drawer;
        TacticalMap = saved_view;
        view.reset();
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
        VisibleRect = saved_visible;
        Options.SidebarOnRight = saved_right;
        CompositeSurface = saved_composite;
        delete composite;
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
        // Cleared before the houses are deleted, so that the global does not point at a dead
        // house.
        PlayerPtr = nullptr;
        for (HouseClass*& house : Houses_) {
            delete house;
            house = nullptr;
        }
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
    }
    // Gives a test, or one round of a table, an empty world at frame 100 with planning mode on.
    // Plans and selection are dropped before the units they refer to. The loop over Units ends
    // because a deleted unit takes itself off that list.
    void Reset_World() {
        Planning_Reset_State();
        CurrentObject.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        OutList.Clear();
        DoList.Clear();
        Calls.clear();
        PlanningNodeClass::PlanningModeActive = true;
        Frame = 100;
    }
    // Reset_World deletes the unit later, so callers keep a plain pointer and do not free it. A
    // refused placement is reported with its cell but does not stop the test.
    UnitClass* Tank_At(int x, int y, int house = 0, MissionType mission = MISSION_GUARD) {
        auto* unit = new UnitClass(Tank, Houses_[house]);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0})) << x << "," << y;
        unit->Set_Mission(mission);
        return unit;
    }
    // Builds an order to a cell, with the other two targets left empty. The planning flag makes
    // Execute add a step to the plan instead of ordering the unit at once. The frame stamp is the
    // current one, so build the event in the frame that executes it.
    static EventClass Order(TechnoClass* techno, MissionType mission, int x, int y) {
        EventClass event(techno->House->ID, TargetClass(techno), mission, TargetClass(),
                         TargetClass(At(x, y)), TargetClass());
        event.EventData.MegaMission.IsPlanningEvent = 1;
        event.Frame = Frame;
        return event;
    }
    // Asks for the plan to be joined to the node at that cell. The constructor is given house 0,
    // and the techno's own house is written in afterwards.
    static EventClass Connect(TechnoClass* techno, int x, int y) {
        EventClass event(0, EVENT_PLANCONNECT, TargetClass(techno), TargetClass(At(x, y)));
        event.ID = static_cast<signed char>(techno->House->ID);
        event.Frame = Frame;
        return event;
    }
    // Closes a frame the way the tests need it: flush the gathered events, update the plans, check
    // the invariants, and only then advance the frame. Any step that breaks a plan is thus
    // reported where it happened.
    static void End_Frame() {
        Planning_Flush_Events();
        Planning_Update();
        EXPECT_EQ(tv2test::Planning_Broken(), "");
        Frame++;
    }
    // One planned step for the techno, a frame of its own.
    static void Step(TechnoClass* techno, int x, int y, MissionType mission = MISSION_MOVE) {
        EventClass event = Order(techno, mission, x, y);
        event.Execute();
        End_Frame();
    }
    // Null when the unit has no plan, which callers should rule out before they use a node from a
    // step that may have failed.
    static PlanningNodeClass* Node(TechnoClass const* techno, int index) {
        return techno->PlanningToken != nullptr ? techno->PlanningToken->Node_At(index) : nullptr;
    }
    // The view moves so that the node's pixel is p.
    void Place(PlanningNodeClass const* node, Point2D const& p) {
        Point2D const now = node->Lead_Pixel();
        view->TacticalPos = view->TacticalPos + Point2D{now.X - p.X, now.Y - p.Y};
        ASSERT_EQ(node->Lead_Pixel(), p);
    }
    void Place(TechnoClass const* techno, Point2D const& p) {
        Point2D const now = Pixel_Of(techno);
        view->TacticalPos = view->TacticalPos + Point2D{now.X - p.X, now.Y - p.Y};
        ASSERT_EQ(Pixel_Of(techno), p);
    }
    static Point2D Pixel_Of(Coord const& coord) { return Planning_Coord_Pixel(coord); }
    static Point2D Pixel_Of(TechnoClass const* techno) { return Planning_Coord_Pixel(techno->As_Coord()); }
    static Point2D Cell_Pixel(int x, int y) { return Planning_Coord_Pixel(Centre(x, y)); }
    int Pixel(int x, int y) const { return composite->Get_Pixel(Point2D{x, y}); }
    int Pixel(Point2D const& p) const { return Pixel(p.X, p.Y); }
    void Clear() const { composite->Fill(BACK); }
    // The three steps in the order the view calls them. The surface is not cleared first, so a
    // second frame lands on top of the first unless the test calls Clear in between.
    static void Draw_Frame() {
        Planning_Redraw();
        Planning_Draw_All();
        Planning_Draw_Remembered();
    }
    // Every pixel that is not the background.
    std::vector<Point2D> Changed() const {
        std::vector<Point2D> changed;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (Pixel(x, y) != BACK) changed.push_back(Point2D{x, y});
        return changed;
    }
    fixtures::Frame Picture() const {
        auto const* at = composite->Lock(Point2D{0, 0});
        // Takes two bytes per pixel and the surface's own stride, since a row in memory may be
        // longer than W pixels. The surface must stay locked while its memory is read.
        fixtures::Frame frame = fixtures::Frame::from_rows(at, W, H, 2, composite->Stride());
        composite->Unlock();
        return frame;
    }

    tv2test::ScenarioInPlay scenario;
    // Starts at 1,000 ms and moves only when a test advances it, so the dash phase, which comes
    // from the tick count, is the same on each run.
    tv2test::FakeClock clock{1'000'000'000ull};
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Houses_[3] = {};
    std::unique_ptr<Tactical> view;
    Tactical* saved_view = nullptr;
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    DSurfacePixelFormat saved_format{};
    bool saved_focus = false;
    DSurface* saved_composite = nullptr;
    DSurface* composite = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{}, saved_visible{};
    bool saved_right = true;
    PaletteClass palette;
    ConvertClass* drawer = nullptr;
    ConvertClass* saved_drawer = nullptr;
    std::vector<uint8_t> shapes;
    void* saved_shapes = nullptr;
    MouseTypeControl saved_rows[2]{};
    bool saved_dashes[16] = {};
};

// ---- Colours ----

TEST_F(PlanningDraw, TheShadesOfAHouseColourTruncateTowardZero) {
    // The dim shade moves each channel 80/256 of the way to black: for 255 the step is -79.7, cut
    // to -79, which leaves 176. Rounding down would give 175, which packs one step lower in red.
    // The bright values fit 100/256 of the way to white: 0 becomes 99 and 200 becomes 221.
    struct Case {
        RGBClass Colour;
        int Dim[3];
        int Bright[3];
    } const cases[] = {
        {RGBClass(255, 0, 0), {176, 0, 0}, {255, 99, 99}},
        {RGBClass(0, 0, 255), {0, 0, 176}, {99, 99, 255}},
        {RGBClass(200, 100, 50), {138, 69, 35}, {221, 160, 130}},
    };
    UnitClass* const own = Tank_At(1, 1, 0);
    UnitClass* const ally = Tank_At(2, 1, 1);
    for (Case const& c : cases) {
        // Both units take the same shade although their houses differ: the first shows the
        // player's colour, the ally its own, and both houses have just been given the same one.
        for (UnitClass* unit : {own, ally}) {
            unit->House->LaserColor = c.Colour;
            EXPECT_EQ(Planning_Dim_Color(unit), Pack(c.Dim[0], c.Dim[1], c.Dim[2])) << int(c.Colour.Red);
            EXPECT_EQ(Planning_Bright_Color(unit), Pack(c.Bright[0], c.Bright[1], c.Bright[2]))
                << int(c.Colour.Red);
        }
        EXPECT_EQ(Planning_Adjusted_Pixel(c.Colour, BlackColor, 80), Pack(c.Dim[0], c.Dim[1], c.Dim[2]));
    }
    EXPECT_EQ(Planning_Pixel(WhiteColor), WHITE);
    EXPECT_EQ(Planning_Pixel(BlackColor), BLACK);
    EXPECT_EQ(Planning_Pixel(RGBClass(200, 100, 50)), Pack(200, 100, 50));
}

TEST_F(PlanningDraw, AUnitThePlayerControlsTakesThePlayersColour) {
    // PlayerPtr is still house 0, so control alone turns the ally's unit from its own blue to the
    // player's red, and giving it up turns it back.
    Houses_[1]->PlayerControl = true;
    UnitClass* const unit = Tank_At(2, 1, 1);
    EXPECT_EQ(Planning_Dim_Color(unit), DIM_RED);
    Houses_[1]->PlayerControl = false;
    EXPECT_EQ(Planning_Dim_Color(unit), DIM_BLUE);
}

// ---- Lines and markers ----

TEST_F(PlanningDraw, AMarkerNeedsALineOf37Pixels) {
    // The length is the straight distance, whichever way the line runs. A run of 26 by 26 is 36.8
    // pixels and gets no marker, while 27 by 26 is 37.5 and gets one.
    struct Case {
        Point2D From, To;
        bool Marked;
    } const cases[] = {
        {{100, 100}, {136, 100}, false}, {{100, 100}, {137, 100}, true},  {{100, 100}, {126, 126}, false},
        {{100, 100}, {127, 126}, true},  {{136, 100}, {100, 100}, false}, {{137, 100}, {100, 100}, true},
    };
    for (Case const& c : cases) {
        Clear();
        Planning_Draw_Midpoint(c.From, c.To, WHITE);
        Point2D const m{(c.From.X + c.To.X) / 2, (c.From.Y + c.To.Y) / 2};
        EXPECT_EQ(Pixel(m.X - 10, m.Y - 10) == WHITE, c.Marked) << c.To.X << "," << c.To.Y;
        // A hollow square with 21 pixels to a side has 4 * 20 = 80 pixels, so the count also shows
        // that nothing else was drawn.
        EXPECT_EQ(Changed().size(), c.Marked ? size_t(80) : size_t(0)) << c.To.X << "," << c.To.Y;
    }
}

TEST_F(PlanningDraw, TheMarkersCentreIsTheHalfSumTruncatedTowardZero) {
    // The sum is -3: a centre of -1, whose 21-pixel frame ends at column 9.
    Planning_Draw_Midpoint(Point2D{-20, 100}, Point2D{17, 100}, WHITE);
    // Half of -3 rounded down would be -2 and would put the right edge at column 8, which is
    // checked to be background. The frame spans columns -11 to 9, and the part left of the view is
    // cut off.
    EXPECT_EQ(Pixel(9, 100), WHITE);
    EXPECT_EQ(Pixel(9, 90), WHITE);
    EXPECT_EQ(Pixel(8, 100), BACK);
    EXPECT_EQ(Pixel(0, 90), WHITE);
    EXPECT_EQ(Pixel(0, 100), BACK);
}

TEST_F(PlanningDraw, TheColourMarkerIsARimAFillAndTheCursorFrame) {
    Planning_Draw_Midpoint_Shape(Point2D{100, 100}, Point2D{140, 100}, DIM_RED, WHITE, 1);
    // M = (120, 100): the 19-pixel rim, the 17-pixel fill, the 6 x 4 frame from (116, 98).
    EXPECT_EQ(Pixel(111, 91), DIM_RED);
    EXPECT_EQ(Pixel(129, 109), DIM_RED);
    EXPECT_EQ(Pixel(110, 90), BACK);
    EXPECT_EQ(Pixel(112, 92), WHITE);
    EXPECT_EQ(Pixel(128, 108), WHITE);
    // Frame 1 is filled with palette entry 2, so this shade shows that the frame number was used.
    // The frame covers columns 116 to 121 and rows 98 to 101, with the white fill next to it on
    // the sides checked.
    int const shade = Pack(palette[2].Red, palette[2].Green, palette[2].Blue);
    EXPECT_EQ(Pixel(116, 98), shade);
    EXPECT_EQ(Pixel(121, 101), shade);
    EXPECT_EQ(Pixel(115, 98), WHITE);
    EXPECT_EQ(Pixel(122, 101), WHITE);
    EXPECT_EQ(Pixel(116, 102), WHITE);
    Clear();
    // 36 pixels is one short, and then rim, fill and cursor frame are all left out.
    Planning_Draw_Midpoint_Shape(Point2D{100, 100}, Point2D{136, 100}, DIM_RED, WHITE, 1);
    EXPECT_TRUE(Changed().empty());
}

TEST_F(PlanningDraw, ThickLinesAreCopiesMovedAcrossTheirLongerExtent) {
    // The dashes begin on at this time: only the copies' first pixels are read.
    clock.advance_ms(24);
    // 1,024 ms shifted right by 5 is 32, and -32 & 15 is 0. At this phase the table starts with
    // lit entries, so a dashed copy shows its first pixel.
    ASSERT_EQ(-int(GetTickCount() >> 5) & 15, 0);
    struct Case {
        char const* Name;
        Point2D To;
        bool Dashed;
        int Width;
        std::vector<int> Offsets;
    } const cases[] = {
        {"flat width 3", {140, 100}, false, 3, {-1, 0, 1}},
        {"flat width 4", {140, 100}, false, 4, {-1, 0, 1, 2}},
        {"flat dashed 3", {140, 100}, true, 3, {0}},
        {"flat dashed 4", {140, 100}, true, 4, {0, 1}},
        {"flat dashed 2", {140, 100}, true, 2, {0}},
        {"diagonal width 3", {126, 126}, false, 3, {-1, 0, 1}},
        {"diagonal dashed 4", {126, 126}, true, 4, {0, 1}},
        {"steep width 4", {110, 140}, false, 4, {-1, 0, 1, 2}},
        {"one more across", {127, 126}, false, 3, {-1, 0, 1}},
    };
    for (Case const& c : cases) {
        Clear();
        Point2D const from{100, 100};
        if (c.Dashed)
            Planning_Draw_Dashed_Thick_Line(from, c.To, c.Width, WHITE);
        else
            Planning_Draw_Thick_Line(from, c.To, c.Width, WHITE);
        int const dx = std::abs(c.To.X - from.X), dy = std::abs(c.To.Y - from.Y);
        // A line that runs further across than down is thickened up and down, and the others
        // sideways. At 26 by 26 neither side is longer, so the copies go sideways; 27 by 26
        // already turns them.
        bool const along_y = dx > dy;
        // Reads from -3 to 3, past the widest case, so that a copy too many is found as well as
        // one missing.
        for (int offset = -3; offset <= 3; offset++) {
            bool const drawn = std::find(c.Offsets.begin(), c.Offsets.end(), offset) != c.Offsets.end();
            Point2D const at = along_y ? Point2D{100, 100 + offset} : Point2D{100 + offset, 100};
            EXPECT_EQ(Pixel(at) == WHITE, drawn) << c.Name << " offset " << offset;
        }
    }
}

TEST_F(PlanningDraw, TheDashesCrawlOnePixelEvery32Milliseconds) {
    // At 1,000 ms the phase is 1: the first three pixels are on, the next four off.
    ASSERT_EQ(GetTickCount(), 1000u);
    // 1,000 >> 5 is 31 and -31 & 15 is 1, so pixel i takes table entry i + 1. Entries 0 to 3 are
    // lit and 4 to 7 dark, which leaves 100 to 102 lit and 103 to 106 dark.
    Planning_Draw_Line(Point2D{100, 50}, Point2D{140, 50}, 0, WHITE, true);
    for (int x = 100; x <= 110; x++)
        EXPECT_EQ(Pixel(x, 50) == WHITE, (x <= 102 || x >= 107)) << "phase 1 at " << x;
    Clear();
    // Brings the clock to 1,024 ms and the phase from 1 to 0. The first dash now ends at 103
    // instead of 102, so the dashes move from the line's start towards its end.
    clock.advance_ms(24);
    Planning_Draw_Line(Point2D{100, 50}, Point2D{140, 50}, 0, WHITE, true);
    for (int x = 100; x <= 111; x++)
        EXPECT_EQ(Pixel(x, 50) == WHITE, (x <= 103 || x >= 108)) << "phase 0 at " << x;
    // Another table takes its place wholly.
    Clear();
    // Phase 0 still holds, so pixel i takes entry i and the even columns light up. TearDown
    // restores the table.
    for (int i = 0; i < 16; i++) PlanningDashes[i] = i % 2 == 0;
    Planning_Draw_Line(Point2D{100, 50}, Point2D{140, 50}, 0, WHITE, true);
    for (int x = 100; x <= 111; x++) EXPECT_EQ(Pixel(x, 50) == WHITE, x % 2 == 0) << "alternate at " << x;
}

TEST_F(PlanningDraw, ALineOutsideTheViewDrawsNothingAndOneAcrossItsEdgeIsCut) {
    Planning_Draw_Line(Point2D{700, 450}, Point2D{800, 500}, 0, WHITE, true);
    Planning_Draw_Line(Point2D{700, 450}, Point2D{800, 500}, 0, WHITE, false);
    // Even the copies of a line four wide stay above and left of the view here.
    Planning_Draw_Thick_Line(Point2D{-100, -50}, Point2D{-10, -5}, 4, WHITE);
    EXPECT_TRUE(Changed().empty());
    clock.advance_ms(24);
    // Column 0 lies 50 pixels into this line, which is entry 50 & 15 = 2 and lit at phase 0.
    // Counted from the cut edge it would be entry 0, lit too, so the check does not depend on
    // where the count starts.
    Planning_Draw_Line(Point2D{-50, 100}, Point2D{30, 100}, 0, WHITE, true);
    Planning_Draw_Line(Point2D{600, 300}, Point2D{700, 300}, 0, WHITE, false);
    EXPECT_EQ(Pixel(0, 100), WHITE);
    EXPECT_EQ(Pixel(639, 300), WHITE);
    EXPECT_EQ(Pixel(600, 300), WHITE);
    EXPECT_EQ(Pixel(599, 300), BACK);
}

// ---- Nodes ----

struct OneNode : PlanningDraw {
    void SetUp() override {
        PlanningDraw::SetUp();
        // Two cells to the right on the same screen row: the unit's line reaches the box flat.
        tank = Tank_At(12, 8, 0, MISSION_SLEEP);
        // Cells (12, 8) and (10, 10) have the same sum of x and y, which puts them on one screen
        // row. The unit's line therefore stays clear of the box corners that the tests read.
        Step(tank, 10, 10);
        node = Node(tank, 0);
        ASSERT_NE(node, nullptr);
        // After the commit nothing in the plan counts as new, so the box is dim. The node is still
        // there because no frame is run in which the unit could take the step.
        Commit_Plans(Houses_[0]->ID);
        ASSERT_EQ(tank->PlanningToken->Get_First_New(), -1);
        ASSERT_EQ(tank->PlanningToken->Node_Count(), 1);
        Place(node, Point2D{100, 100});
        ASSERT_EQ(Pixel_Of(tank), (Point2D{220, 100}));
    }
    UnitClass* tank = nullptr;
    PlanningNodeClass* node = nullptr;
};

TEST_F(OneNode, ACommittedNodeIsADimBoxInABlackOutline) {
    Draw_Frame();
    // The outline runs from 4 pixels before the node's pixel to 3 after it, 96 to 103, and the
    // fill from 97 to 102. The box is 8 pixels wide, so it cannot sit evenly around its pixel.
    EXPECT_EQ(Pixel(96, 96), BLACK);
    EXPECT_EQ(Pixel(103, 103), BLACK);
    EXPECT_EQ(Pixel(96, 103), BLACK);
    for (int i = 97; i <= 102; i++) EXPECT_EQ(Pixel(i, i), DIM_RED) << i;
    EXPECT_EQ(Pixel(95, 95), BACK);
    EXPECT_EQ(Pixel(104, 104), BACK);
    ASSERT_EQ(PlanningNodeClass::DrawnNodes.Count(), 1);
    EXPECT_EQ(PlanningNodeClass::DrawnNodes[0], node);
}

TEST_F(OneNode, TheHoverAndSelectedFramesAreThreeWhiteSquares) {
    PlanningHoverNode = node;
    Draw_Frame();
    // The hover frame's three nested squares start at 92, 93 and 94 and end at 107, 106 and 105.
    // Column 95 stays background between frame and box.
    for (int i : {92, 93, 94}) EXPECT_EQ(Pixel(i, i), WHITE) << i;
    for (int i : {105, 106, 107}) EXPECT_EQ(Pixel(i, i), WHITE) << i;
    EXPECT_EQ(Pixel(95, 95), BACK);
    EXPECT_EQ(Pixel(91, 91), BACK);
    EXPECT_EQ(Pixel(90, 90), BACK);
    Clear();
    PlanningHoverNode = nullptr;
    // The selected frame lies further out, from 88 to 90 and from 109 to 111, so it would fit
    // around a hover frame with a gap at 91.
    PlanningSelectedNode = node;
    Draw_Frame();
    for (int i : {88, 89, 90, 109, 110, 111}) EXPECT_EQ(Pixel(i, i), WHITE) << i;
    EXPECT_EQ(Pixel(87, 87), BACK);
    EXPECT_EQ(Pixel(91, 91), BACK);
    // The selected node's units and the boxes they lead are outlined in white.
    EXPECT_EQ(Pixel(96, 96), WHITE);
}

// The box covers p - 4 to p + 3. At x = -4 it ends at column -1 and is left out; at -3 it reaches
// column 0 and counts. On the right, 644 starts at column 640, just past the surface, while 643
// still has column 639.
TEST_F(OneNode, ABoxOutsideTheViewIsNotDrawnAndOneTouchingItIs) {
    struct Case {
        Point2D P;
        bool Drawn;
    } const cases[] = {
        {{-4, 100}, false},  {{-3, 100}, true},  {{100, -4}, false},  {{100, -3}, true},
        {{644, 100}, false}, {{643, 100}, true}, {{100, 404}, false}, {{100, 403}, true},
    };
    for (Case const& c : cases) {
        Place(node, c.P);
        // This step alone decides which nodes are drawn and fills the list anew. If entries stayed
        // from the round before, the count would not go back to 0.
        Planning_Redraw();
        EXPECT_EQ(PlanningNodeClass::DrawnNodes.Count(), c.Drawn ? 1 : 0) << c.P.X << "," << c.P.Y;
    }
}

// ---- Shades over a commit ----

TEST_F(PlanningDraw, ACommitTurnsThePlansDimAndANewStepIsBrightUntilTheNext) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_SLEEP);
    Step(tank, 10, 10);
    Step(tank, 10, 14);
    PlanningNodeClass* const first = Node(tank, 0);
    PlanningNodeClass* const second = Node(tank, 1);
    Place(first, Point2D{200, 100});
    // Read after the view has moved. It does not move again below, so both pixels stay good for
    // all three drawings.
    Point2D const p1 = first->Lead_Pixel(), p2 = second->Lead_Pixel();
    // A corner of each box that no line crosses.
    auto const shade = [&](Point2D const& p) { return Pixel(p.X - 3, p.Y - 3); };
    Draw_Frame();
    EXPECT_EQ(shade(p1), BRIGHT_RED);
    EXPECT_EQ(shade(p2), BRIGHT_RED);
    EXPECT_EQ(second->Branch_Color(0), BRIGHT_RED);

    Commit_Plans(Houses_[0]->ID);
    Clear();
    Draw_Frame();
    EXPECT_EQ(shade(p1), DIM_RED);
    EXPECT_EQ(shade(p2), DIM_RED);
    EXPECT_EQ(second->Branch_Color(0), DIM_RED);

    // A step added after the commit is the only new one in the plan. Its box and the edge leading
    // to it are bright while the two older boxes keep their dim shade.
    Step(tank, 14, 14);
    PlanningNodeClass* const third = Node(tank, 2);
    Point2D const p3 = third->Lead_Pixel();
    Clear();
    Draw_Frame();
    EXPECT_EQ(shade(p1), DIM_RED);
    EXPECT_EQ(shade(p2), DIM_RED);
    EXPECT_EQ(shade(p3), BRIGHT_RED);
    EXPECT_EQ(third->Branch_Color(0), BRIGHT_RED);

    Commit_Plans(Houses_[0]->ID);
    Clear();
    Draw_Frame();
    EXPECT_EQ(shade(p3), DIM_RED);
}

TEST_F(PlanningDraw, TheCachedColoursChangeOnlyWithTheModel) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_SLEEP);
    Step(tank, 10, 10);
    Step(tank, 10, 14);
    Commit_Plans(Houses_[0]->ID);
    PlanningNodeClass* const first = Node(tank, 0);
    PlanningNodeClass* const second = Node(tank, 1);
    Place(first, Point2D{200, 100});
    Draw_Frame();
    // A new house colour reaches only what is packed on the spot, the unit's own line.
    Houses_[0]->LaserColor = RGBClass(0, 0, 255);
    Clear();
    Draw_Frame();
    Point2D const p1 = first->Lead_Pixel(), p2 = second->Lead_Pixel();
    EXPECT_EQ(Pixel(p1.X - 3, p1.Y - 3), DIM_RED);
    EXPECT_EQ(Pixel(p2.X - 3, p2.Y - 3), DIM_RED);
    EXPECT_EQ(first->Color, DIM_RED);
    EXPECT_EQ(second->Branches[0]->Color, DIM_RED);
    Point2D const u = Pixel_Of(tank);
    EXPECT_EQ(Pixel(u.X - 1, u.Y - 1), DIM_BLUE);
    // The model's own reset makes them anew.
    second->Reset_Colors(true);
    Clear();
    Draw_Frame();
    EXPECT_EQ(Pixel(p1.X - 3, p1.Y - 3), DIM_RED);
    EXPECT_EQ(Pixel(p2.X - 3, p2.Y - 3), DIM_BLUE);
    // A shallow reset keeps the edges' colours; the node takes the edge's again.
    first->Reset_Colors(false);
    EXPECT_EQ(first->Node_Color(), DIM_BLUE);
    // Back to red with a shallow reset: the edge keeps its blue, which is no longer the dim shade
    // of the unit's colour. The node does not take it over and comes out bright red.
    Houses_[0]->LaserColor = RGBClass(255, 0, 0);
    second->Reset_Colors(false);
    EXPECT_EQ(second->Branch_Color(0), DIM_BLUE);
    EXPECT_EQ(second->Node_Color(), BRIGHT_RED);
}

TEST_F(PlanningDraw, ANodesColourFollowsItsEdgesAndItsPlace) {
    UnitClass* const a = Tank_At(12, 8, 0, MISSION_SLEEP);
    Step(a, 10, 10);
    Step(a, 10, 14);
    Commit_Plans(Houses_[0]->ID);
    PlanningNodeClass* const second = Node(a, 1);
    // No member uses a branch that is not there.
    EXPECT_EQ(second->Branch_Color(5), -1);
    EXPECT_EQ(second->Branch_Color(0), DIM_RED);
    second->Reset_Colors(false);
    EXPECT_EQ(second->Node_Color(), DIM_RED);
    // An edge of the ally's only: its bright shade, and the node bright too.
    second->Branches[0]->Color = BRIGHT_BLUE;
    // -1 marks a colour that has not been worked out yet, so the next Node_Color call computes it
    // from the edge changed above.
    second->Color = -1;
    EXPECT_EQ(second->Node_Color(), BRIGHT_RED);
    EXPECT_EQ(second->Loop_Color(), -1);
    // A node without members has no leading unit to take a contrast colour from and falls back to
    // black.
    PlanningNodeClass empty(99);
    EXPECT_EQ(empty.Lead_Color(), BLACK);
}

// ---- Contrast ----

TEST_F(PlanningDraw, TheSelectedNodesUnitsAreWhiteWhateverIsSelected) {
    UnitClass* const a = Tank_At(12, 8);
    UnitClass* const b = Tank_At(12, 2);
    Step(a, 10, 10);
    Step(b, 10, 4);
    PlanningNodeClass* const na = Node(a, 0);
    PlanningNodeClass* const nb = Node(b, 0);
    Place(na, Point2D{200, 200});
    // b is selected as a unit and a as the owner of the selected node. While a node is selected,
    // that alone decides: a is white, and b is black in spite of its selection.
    b->IsSelected = true;
    PlanningSelectedNode = na;
    EXPECT_EQ(Planning_Techno_Color(a), WHITE);
    EXPECT_EQ(Planning_Techno_Color(b), BLACK);
    EXPECT_EQ(na->Lead_Color(), WHITE);
    EXPECT_EQ(nb->Lead_Color(), BLACK);
    Draw_Frame();
    Point2D const pa = na->Lead_Pixel(), pb = nb->Lead_Pixel();
    // The lower left corner of the outline, a spot that the line arriving from the unit does not
    // cross in this layout.
    EXPECT_EQ(Pixel(pa.X - 4, pa.Y + 3), WHITE);
    EXPECT_EQ(Pixel(pb.X - 4, pb.Y + 3), BLACK);
    // Without a selected node the units' own selection counts again, and the two colours swap. A
    // null unit is answered with black.
    PlanningSelectedNode = nullptr;
    EXPECT_EQ(Planning_Techno_Color(a), BLACK);
    EXPECT_EQ(Planning_Techno_Color(b), WHITE);
    EXPECT_EQ(Planning_Techno_Color(nullptr), BLACK);
    Clear();
    Draw_Frame();
    EXPECT_EQ(Pixel(pa.X - 4, pa.Y + 3), BLACK);
    EXPECT_EQ(Pixel(pb.X - 4, pb.Y + 3), WHITE);
}

// ---- Units ----

TEST_F(PlanningDraw, AUnitInLimboShowsOnlyTheDotAtItsOrder) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_MOVE);
    Place(tank, Point2D{400, 200});
    ASSERT_TRUE(tank->Limbo());
    // The unit has no plan, so its selection is what makes it show its order at all.
    tank->Destination = &Map[At(4, 8)];
    tank->IsSelected = true;
    ASSERT_TRUE(tank->IsInLimbo);
    Point2D const e = Cell_Pixel(4, 8);
    Draw_Frame();
    std::vector<Point2D> const changed = Changed();
    // 6 x 6 pixels, the dot alone: a line from a unit in limbo would add to the count. The dot
    // spans e - 3 to e + 2, with a white rim for the selected unit and a dim red centre.
    EXPECT_EQ(changed.size(), 36u);
    for (Point2D const& p : changed) {
        EXPECT_TRUE(p.X >= e.X - 3 && p.X < e.X + 3 && p.Y >= e.Y - 3 && p.Y < e.Y + 3) << p.X << "," << p.Y;
    }
    EXPECT_EQ(Pixel(e.X - 3, e.Y - 3), WHITE);
    EXPECT_EQ(Pixel(e.X - 2, e.Y - 2), DIM_RED);
}

TEST_F(PlanningDraw, AUnitWithNoPlanNotWaitingAndNotSelectedDrawsNothing) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_MOVE);
    Place(tank, Point2D{400, 200});
    tank->Destination = &Map[At(4, 8)];
    Draw_Frame();
    EXPECT_TRUE(Changed().empty());
    // The surface is still blank at this point, so any pixel found after the second drawing comes
    // from the selection.
    tank->IsSelected = true;
    Draw_Frame();
    EXPECT_FALSE(Changed().empty());
}

TEST_F(PlanningDraw, AnAttackMoveTargetEndsTheUnitsLines) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_MOVE);
    Step(tank, 12, 14);
    // The order leads left, the attack-move target up the screen, the plan down it.
    tank->Destination = &Map[At(6, 14)];
    // Both the mega mission and its destination are set by hand, with the engaged flag, so the
    // unit shows an attack move under way without running one.
    tank->MegaMission = MISSION_ATTACK_MOVE;
    tank->MegaDestination = &Map[At(4, 0)];
    tank->AttackMoveEngaged = true;
    Place(tank, Point2D{500, 300});
    Point2D const u = Pixel_Of(tank), e = Cell_Pixel(6, 14), q = Cell_Pixel(4, 0);
    Point2D const p = Node(tank, 0)->Lead_Pixel();
    Draw_Frame();
    // Half-way points of the three possible segments: attack-move target, unit to order, and order
    // to plan. The first two must be drawn. The last must stay empty, as the attack move closes
    // the chain before the plan.
    Point2D const eq{(e.X + q.X) / 2, (e.Y + q.Y) / 2};
    Point2D const ue{(u.X + e.X) / 2, (u.Y + e.Y) / 2};
    Point2D const ep{(e.X + p.X) / 2, (e.Y + p.Y) / 2};
    EXPECT_NE(Pixel(ue), BACK);
    // The attack-move segment carries the attack-move marker.
    EXPECT_EQ(Pixel(eq.X - 10, eq.Y - 10), BLACK);
    EXPECT_EQ(Pixel(eq.X - 8, eq.Y - 8), BLACK);
    EXPECT_EQ(Pixel(eq.X - 9, eq.Y - 9), DIM_RED);
    EXPECT_EQ(Pixel(ep), BACK);
    EXPECT_EQ(Pixel(q.X - 2, q.Y - 2), DIM_RED);
}

TEST_F(PlanningDraw, GuardingUnitsShowNoOrderLine) {
    struct Case {
        char const* Name;
        MissionType Mission;
        bool Destination;
        bool Line;
    } const cases[] = {
        {"guard", MISSION_GUARD, true, false},
        {"area guard without a destination", MISSION_GUARD_AREA, false, false},
        {"area guard with one", MISSION_GUARD_AREA, true, true},
        {"move", MISSION_MOVE, true, true},
    };
    for (Case const& c : cases) {
        Reset_World();
        Clear();
        UnitClass* const tank = Tank_At(12, 8, 0, c.Mission);
        Step(tank, 12, 14);
        // Set once more because a frame has run since the unit was placed, and the row's mission
        // must be the one in force when drawing.
        tank->Set_Mission(c.Mission);
        tank->Destination = c.Destination ? &Map[At(6, 14)] : nullptr;
        tank->Target = nullptr;
        Place(tank, Point2D{500, 200});
        Point2D const u = Pixel_Of(tank), e = Cell_Pixel(6, 14), p = Node(tank, 0)->Lead_Pixel();
        Draw_Frame();
        // Unit and order share a screen row, (12, 8) and (6, 14) both adding up to 20, so the
        // middle of the line lies at u.Y.
        EXPECT_EQ(Pixel((u.X + e.X) / 2, u.Y) != BACK, c.Line) << c.Name;
        // The plan's first step starts at the unit, or at its order when it shows one.
        Point2D const s = c.Line ? e : u;
        EXPECT_NE(Pixel((s.X + p.X) / 2, (s.Y + p.Y) / 2), BACK) << c.Name;
    }
    // An area guard counts as idle until it has a destination; under plain guard the answer is no.
    // A frame of -1 means that there is no marker to draw.
    UnitClass* const idle = Tank_At(1, 1, 0, MISSION_GUARD_AREA);
    EXPECT_TRUE(Planning_Idle_Mover(idle));
    idle->Destination = &Map[At(2, 2)];
    EXPECT_FALSE(Planning_Idle_Mover(idle));
    idle->Destination = nullptr;
    // The markers' frames: the area guard's and the attack move's first cursor frames.
    EXPECT_EQ(Planning_Guard_Frame(idle), 0);
    EXPECT_EQ(Planning_Mega_Frame(idle), -1);
    idle->MegaMission = MISSION_ATTACK_MOVE;
    EXPECT_EQ(Planning_Mega_Frame(idle), 1);
    idle->Set_Mission(MISSION_GUARD);
    EXPECT_FALSE(Planning_Idle_Mover(idle));
    EXPECT_EQ(Planning_Guard_Frame(idle), -1);
    EXPECT_EQ(Planning_Guard_Frame(nullptr), -1);
}

TEST_F(PlanningDraw, AWaitingUnitDrawsOnlyItsLineToTheStepItTook) {
    UnitClass* const tank = Tank_At(12, 8, 0, MISSION_GUARD);
    Step(tank, 4, 8);
    Step(tank, 12, 14);
    Commit_Plans(Houses_[0]->ID);
    // In this frame the guarding unit takes its first step, (4, 8), out of the plan. One node is
    // left, so Node(tank, 0) below is the step to (12, 14).
    End_Frame();
    PlanningTokenClass const* const token = tank->PlanningToken;
    ASSERT_NE(token, nullptr);
    ASSERT_TRUE(token->Owner_Is_Mission());
    ASSERT_EQ(token->Node_Count(), 1);
    Place(tank, Point2D{400, 200});
    Point2D const u = Pixel_Of(tank), e = Cell_Pixel(4, 8), p = Node(tank, 0)->Lead_Pixel();
    Draw_Frame();
    EXPECT_NE(Pixel((u.X + e.X) / 2, (u.Y + e.Y) / 2), BACK);
    EXPECT_EQ(Pixel(e.X - 2, e.Y - 2), DIM_RED);
    // Nothing leads from the unit to the step still ahead; the node's box is drawn.
    EXPECT_EQ(Pixel((u.X + p.X) / 2, (u.Y + p.Y) / 2), BACK);
    EXPECT_EQ(Pixel(p.X - 3, p.Y - 3), DIM_RED);
}

// ---- Whose plans ----

TEST_F(PlanningDraw, AlliedPlansAreDrawnAndAnEnemysAreNot) {
    UnitClass* const own = Tank_At(12, 8, 0);
    UnitClass* const ally = Tank_At(12, 2, 1);
    UnitClass* const enemy = Tank_At(2, 12, 2);
    Step(own, 10, 10);
    Step(ally, 10, 4);
    Step(enemy, 4, 14);
    Place(Node(own, 0), Point2D{350, 200});
    Draw_Frame();
    // Copied into a vector to compare contents and order together: the player's node, then the
    // ally's. The enemy's node is live as well but must be missing.
    std::vector<PlanningNodeClass*> const drawn(PlanningNodeClass::DrawnNodes.Vector,
                                                PlanningNodeClass::DrawnNodes.Vector +
                                                    PlanningNodeClass::DrawnNodes.Count());
    EXPECT_EQ(drawn, (std::vector<PlanningNodeClass*>{Node(own, 0), Node(ally, 0)}));
    Point2D const pa = Node(ally, 0)->Lead_Pixel(), pe = Node(enemy, 0)->Lead_Pixel();
    // Bright because the ally's step has not been committed. The enemy's box is read at its fill
    // and at its outline, so neither may have been drawn.
    EXPECT_EQ(Pixel(pa.X - 3, pa.Y - 3), BRIGHT_BLUE);
    EXPECT_EQ(Pixel(pe.X - 3, pe.Y - 3), BACK);
    EXPECT_EQ(Pixel(pe.X - 4, pe.Y - 4), BACK);
    Point2D const ue = Pixel_Of(enemy);
    EXPECT_EQ(Pixel(ue.X - 3, ue.Y - 3), BACK);
}

// ---- The view ----

TEST_F(PlanningDraw, TheViewCallsTheStepsOnlyInPlanningMode) {
    UnitClass* const tank = Tank_At(12, 8);
    Step(tank, 10, 10);
    Place(Node(tank, 0), Point2D{300, 200});
    // Emptied just before rendering, so the list holds the view's own calls and nothing from the
    // preparation.
    Calls.clear();
    view->Render(CompositeSurface, false, 2);
    EXPECT_EQ(Calls, (std::vector<std::string>{"redraw", "all", "remembered"}));
    EXPECT_EQ(PlanningNodeClass::DrawnNodes.Count(), 1);
    EXPECT_NE(Pixel(296, 196), BACK);

    // The plan still exists while the mode is off. The picture with it must equal the one taken
    // after all nodes are gone, which shows that no other part of the view draws plans.
    PlanningNodeClass::PlanningModeActive = false;
    Calls.clear();
    Clear();
    view->Render(CompositeSurface, false, 2);
    EXPECT_TRUE(Calls.empty());
    fixtures::Frame const with_plans = Picture();
    Planning_Reset_State();
    ASSERT_EQ(PlanningNodeClass::Array.Count(), 0);
    Clear();
    view->Render(CompositeSurface, false, 2);
    EXPECT_TRUE(Picture() == with_plans);
}

// A controller's link to the unit it holds shows while planning mode is off, and not while it is on.
TEST_F(PlanningDraw, NoCaptureLinkIsDrawnInPlanningMode) {
    UnitClass* const master = Tank_At(12, 8);
    UnitClass* const held = Tank_At(14, 10, 2);
    Place(master, Point2D{300, 200});
    PlanningNodeClass::PlanningModeActive = false;
    // The reference picture: both units, no link and planning mode off. The later pictures are
    // compared with it whole.
    view->Render(CompositeSurface, false, 2);
    fixtures::Frame const bare = Picture();
#if TV2_EDITION_QM
    // The two editions differ in how a link comes to be shown: here through a rule that gives it a
    // number of frames, in the other branch through the controller being selected.
    Rule->MindControlAttackLineFrames = 15;
    master->CaptureManager = new CaptureManagerClass(master, 3, false);
    ASSERT_TRUE(master->CaptureManager->CaptureUnit(held));
#else
    master->CaptureManager = new CaptureManagerClass(master);
    ASSERT_TRUE(master->CaptureManager->Capture(held));
    master->IsSelected = true;
#endif
    Clear();
    view->Render(CompositeSurface, false, 2);
    EXPECT_FALSE(Picture() == bare) << "the link shows";
    // The link still exists, and just the mode has changed. No unit has a plan, so the three steps
    // run without adding a pixel and the picture must equal the bare one.
    PlanningNodeClass::PlanningModeActive = true;
    Calls.clear();
    Clear();
    view->Render(CompositeSurface, false, 2);
    EXPECT_EQ(Calls, (std::vector<std::string>{"redraw", "all", "remembered"}));
    EXPECT_TRUE(Picture() == bare) << "neither the link nor a plan";
}

// ---- A picture ----

fixtures::GoldenEntry const Hashes[] = {
#if TV2_EDITION_QM
    {"loop-and-two-units", 0x4205f79e4a18baa7ULL},
#else
    {"loop-and-two-units", 0x4205f79e4a18baa7ULL},
#endif
};

fixtures::GoldenTable& Golden() {
    // Built on first use and shared from then on. The names in Hashes must match those passed to
    // check.
    static fixtures::GoldenTable table("planning-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Three nodes in a loop, the last an attack move, an ally's one-step plan, the middle node hovered.
TEST_F(PlanningDraw, ALoopAndTwoUnitsMatchTheirGoldenPicture) {
    UnitClass* const a = Tank_At(14, 8, 0, MISSION_SLEEP);
    UnitClass* const b = Tank_At(4, 4, 1);
    Step(a, 10, 10);
    Step(a, 10, 16);
    Step(a, 16, 14, MISSION_ATTACK_MOVE);
    Commit_Plans(Houses_[0]->ID);
    // Joins the last step to the first. Three nodes are the fewest that make a loop: the
    // invariants ask for a count above 2, with 0 + 3 reaching the end of the plan.
    Connect(a, 10, 10).Execute();
    End_Frame();
    ASSERT_TRUE(Node(a, 0)->Is_Loop_Alone());
    Step(b, 6, 12);
    Place(Node(a, 0), Point2D{300, 200});
    // Set after the last frame has run and just before drawing, so the hover frame around the
    // middle node is part of the picture.
    PlanningHoverNode = Node(a, 1);
    Draw_Frame();
    // The clock has not moved from 1,000 ms, so the dashes stand at phase 1. Advancing it earlier
    // in this test would change the picture and its hash.
    auto const result = Golden().check("loop-and-two-units", Picture());
    EXPECT_TRUE(result.ok) << result.message;
}

} // namespace planning_draw_test
