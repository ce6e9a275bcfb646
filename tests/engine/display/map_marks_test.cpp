// The markers over the map: the runs a fence post closes toward the player's other posts, which
// any other building or a tree stops, the buildings' entries in the record of what was drawn, and
// the waypoint paths' markers and lines on a picture in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "frontend/options.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "objects/waypoint.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/shape_files.h"

namespace display_map_marks_test {

struct FenceRuns : ::testing::Test {
    void SetUp() override {
        tv2test::Make_Map(40, 40);
        // A cell reports its objects only in a game.
        GameActive = true;
        own = new HouseClass(nullptr);
        own->ID = 0;
        other = new HouseClass(nullptr);
        other->ID = 1;
        PlayerPtr = own;
        own->PlayerControl = true;
        post = new BuildingTypeClass("MARKPOST");
        post->LaserFencePost = true;
        post->GuardRange = 8 * 256;
        hut = new BuildingTypeClass("MARKHUT");
        tree_type = TerrainTypeClass::Find_Or_Make("MARKTREE");
        for (int x = 10; x < 30; ++x)
            for (int y = 30; y < 50; ++y) Map[Cell(short(x), short(y))].Passability = 0;
    }
    void TearDown() override {
        for (Cell const& cell : occupied) Map[cell].OccupierPtr = nullptr;
        for (BuildingClass* building : buildings) delete building;
        delete tree;
        delete post;
        delete hut;
        delete tree_type;
        PlayerPtr = nullptr;
        delete own;
        delete other;
        Map.Free_Cells();
        GameActive = false;
    }
    void Put(Cell const& cell, BuildingTypeClass* type, HouseClass* house) {
        buildings.push_back(new BuildingClass(type, house));
        Map[cell].OccupierPtr = buildings.back();
        occupied.push_back(cell);
    }
    std::vector<Cell> Run(Cell const& from, int direction) {
        Cell out[64];
        int const count = view.Placement_Run(Tactical::RUN_FENCE, post, from, direction, out, 64);
        return std::vector<Cell>(out, out + count);
    }
    Tactical view;
    HouseClass* own = nullptr;
    HouseClass* other = nullptr;
    BuildingTypeClass* post = nullptr;
    BuildingTypeClass* hut = nullptr;
    TerrainTypeClass* tree_type = nullptr;
    TerrainClass* tree = nullptr;
    std::vector<BuildingClass*> buildings;
    std::vector<Cell> occupied;
};

// A post five cells east of the new one: the four between are filled.
TEST_F(FenceRuns, APostFiveCellsAwayFillsTheFourBetween) {
    Put(Cell(20, 40), post, own);
    std::vector<Cell> const expected{Cell(16, 40), Cell(17, 40), Cell(18, 40), Cell(19, 40)};
    EXPECT_EQ(Run(Cell(15, 40), FACING_E), expected);
    // Nothing the other ways, where no post stands.
    EXPECT_TRUE(Run(Cell(15, 40), FACING_W).empty());
    EXPECT_TRUE(Run(Cell(15, 40), FACING_N).empty());
}

TEST_F(FenceRuns, ATreeOrAnotherBuildingBetweenStopsTheRun) {
    Put(Cell(20, 40), post, own);
    tree = new TerrainClass(tree_type, CELL_NONE);
    Map[Cell(17, 40)].OccupierPtr = tree;
    occupied.push_back(Cell(17, 40));
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty());
    Map[Cell(17, 40)].OccupierPtr = nullptr;
    Put(Cell(18, 40), hut, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty());
}

TEST_F(FenceRuns, OnlyThePlayersOwnPostWithinReachEndsARun) {
    Put(Cell(20, 40), post, other);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty()) << "another player's post";
    // A post right beside fills nothing; one past the reach of 8 cells is not met.
    Put(Cell(15, 39), post, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_N).empty());
    Put(Cell(15, 49), post, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_S).empty());
    Put(Cell(15, 48), post, own);
    EXPECT_EQ(Run(Cell(15, 40), FACING_S).size(), 7u);
    // A reach below one cell walks nowhere.
    post->GuardRange = 255;
    EXPECT_TRUE(Run(Cell(15, 40), FACING_S).empty());
}

// ---- The waypoint paths ----

struct Line {
    Point2D From, To;
    unsigned Colour;
    bool Dashed;
    int Phase;
    bool Mask;
    bool operator==(Line const& o) const {
        return From == o.From && To == o.To && Colour == o.Colour && Dashed == o.Dashed && Phase == o.Phase &&
               Mask == o.Mask;
    }
};

std::ostream& operator<<(std::ostream& out, Line const& l) {
    return out << "(" << l.From.X << "," << l.From.Y << ")-(" << l.To.X << "," << l.To.Y << ") colour "
               << l.Colour << (l.Dashed ? " dashed " : " solid ") << l.Phase << " mask " << l.Mask;
}

// A picture in memory that keeps the lines asked of it; a dashed line hands back its phase + 100,
// so the next segment shows whether it was given the running phase.
struct LinePicture : BSurface {
    // A memory surface starts with whatever its buffer held: the picture starts black.
    LinePicture() : BSurface(500, 400, 2) { Fill(0); }
    int Draw_Masked_Dashed_Line(Point2D const& a, Point2D const& b, unsigned colour, bool const[16],
                                int phase, bool mask) override {
        Lines.push_back(Line{a, b, colour, true, phase, mask});
        return phase + 100;
    }
    bool Draw_Masked_Line(Point2D const& a, Point2D const& b, unsigned colour, bool mask) override {
        Lines.push_back(Line{a, b, colour, false, 0, mask});
        return true;
    }
    struct Ellipse {
        Point2D Centre;
        int A, B, Colour;
        bool operator==(Ellipse const& o) const {
            return Centre == o.Centre && A == o.A && B == o.B && Colour == o.Colour;
        }
    };
    bool Draw_Ellipse(Point2D centre, int a, int b, TRect<int>, int colour) override {
        Ellipses.push_back(Ellipse{centre, a, b, colour});
        return true;
    }
    std::vector<Ellipse> Ellipses;
    uint16_t At(int x, int y) {
        return static_cast<uint16_t*>(Get_Buffer().Get_Buffer())[y * Get_Width() + x];
    }
    std::vector<Line> Lines;
};

uint16_t Pack565(RGBClass const& c) {
    return uint16_t(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
}

// The view's top-left at map pixel (-500, 800) and its window at (10, 20) of the picture; the
// marker shapes are 8 x 6 with frame k a 2 x 2 block in colour 10 + k at the shape's corner.
struct WaypointMarks : ::testing::Test {
    void SetUp() override {
        tv2test::Make_Map(40, 40);
        for (int i = 0; i < Map.Cells.Length(); ++i)
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        for (int i = 0; i < 256; ++i) {
            palette[i] = RGBClass(uint8_t(i * 5 + 1), uint8_t(255 - i), uint8_t(i * 3));
            saved_waypoint_palette[i] = WaypointPalette[i];
            WaypointPalette[i] = RGBClass(uint8_t(i * 2), uint8_t(i * 7 + 9), uint8_t(200 - i / 2));
        }
        drawer = new ConvertClass(palette, palette, picture, 1, false);
        saved_drawer = MouseDrawer;
        MouseDrawer = drawer;
        std::vector<fixtures::ShapeFrame> frames;
        for (int k = 0; k < 4; ++k) {
            fixtures::ShapeFrame frame;
            frame.width = frame.height = 2;
            frame.pixels.assign(4, uint8_t(10 + k));
            frames.push_back(frame);
        }
        shapes = fixtures::make_shape_file(8, 6, frames);
        Tactical::WaypointMouseShapes = reinterpret_cast<ShapeSet const*>(shapes.data());
        saved_row = MouseClass::MouseControl[60];
        MouseClass::MouseControl[60].StartFrame = 1;
        MouseClass::MouseControl[60].FrameCount = 3;
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        TacticalRect = TRect<int>(10, 20, 400, 300);
        TacticalDimensions = TRect<int>(0, 0, 400, 300);
        view.TacticalPos = Point2D{-500, 800};
        view.WaypointFrame = 5;
        saved_logical = LogicalSurface;
        LogicalSurface = &picture;
        saved_frame = Frame;
        Frame = 0;
        own = new HouseClass(nullptr);
        own->ID = 0;
        own->LaserColor = RGBClass(200, 100, 50);
        PlayerPtr = own;
        saved_view = TacticalMap;
        TacticalMap = &view;
    }
    void TearDown() override {
        TacticalMap = saved_view;
        Map.PendingObject = nullptr;
        Map.ZoneCell = Cell(0, 0);
        for (int p = 0; p < 12; ++p) own->Ensure_Path(p)->Clear();
        own->Set_Current_Waypoint_Path(-1);
        PlayerPtr = nullptr;
        delete own;
        Frame = saved_frame;
        LogicalSurface = saved_logical;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
        MouseClass::MouseControl[60] = saved_row;
        Tactical::WaypointMouseShapes = nullptr;
        MouseDrawer = saved_drawer;
        delete drawer;
        for (int i = 0; i < 256; ++i) WaypointPalette[i] = saved_waypoint_palette[i];
        Debug_Map = false;
        Map.Free_Cells();
    }
    // The centre of a cell on the ground.
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    WaypointPathClass* Path(int p, std::vector<Coord> const& coords) {
        WaypointPathClass* path = own->Ensure_Path(p);
        for (Coord const& coord : coords) path->Waypoints.Add(WaypointClass(coord));
        return path;
    }
    unsigned Path_Colour(int p) const { return Pack565(WaypointPalette[p * 8 + 2]); }
    Tactical view;
    LinePicture picture;
    PaletteClass palette;
    PaletteClass saved_waypoint_palette;
    ConvertClass* drawer = nullptr;
    ConvertClass* saved_drawer = nullptr;
    std::vector<uint8_t> shapes;
    MouseTypeControl saved_row{};
    TRect<int> saved_rect, saved_dimensions;
    Surface* saved_logical = nullptr;
    int saved_frame = 0;
    HouseClass* own = nullptr;
    Tactical* saved_view = nullptr;
};

// Cell (20, 35)'s centre is map pixel (-450, 840), view pixel (50, 40), picture pixel (60, 60); cell
// (22, 35)'s is (-390, 870), (110, 70), (120, 90); cell (22, 38)'s is (-480, 915), (20, 115), (30, 135).
// A marker is centred one row up: the 8 x 6 shape's corner sits 4 left and 4 up of the pixel.
TEST_F(WaypointMarks, MarkersAndLinesOfTheCurrentAndAnotherPath) {
    Path(0, {Centre(20, 35), Centre(22, 35), Centre(22, 38)});
    WaypointPathClass* looped = Path(1, {Centre(22, 38), Centre(20, 35)});
    looped->LoopIndex = 0;
    own->Set_Current_Waypoint_Path(0);
    unsigned short kept[9];
    for (int i = 1; i <= 8; ++i) kept[i] = static_cast<unsigned short*>(drawer->MidShadeTable)[i];

    view.Draw_Waypoints(false);

    // Frame 1 + 5 mod 3 = 3, colour 13, at (56, 56) for the first waypoint.
    uint16_t const marker = Pack565(palette[13]);
    for (Point2D const corner : {Point2D{56, 56}, Point2D{116, 86}, Point2D{26, 131}})
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(picture.At(corner.X + dx, corner.Y + dy), marker) << corner.X << "," << corner.Y;
    EXPECT_EQ(picture.At(58, 56), 0) << "the frame is two pixels wide";
    // (Frame XOR 0x7FFFFFFF) mod 15 at frame 0 is 7; the current path's second segment runs on.
    std::vector<Line> const expected{
        {{60, 60}, {120, 90}, Path_Colour(0), true, 7, false},
        {{120, 90}, {30, 135}, Path_Colour(0), true, 107, false},
        {{30, 135}, {60, 60}, Path_Colour(1), false, 0, false},
        {{60, 60}, {30, 135}, Path_Colour(1), false, 0, false},
    };
    EXPECT_EQ(picture.Lines, expected);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(static_cast<unsigned short*>(drawer->MidShadeTable)[i], kept[i]) << "entry " << i;
}

// A marker shows in the pass its shroud state picks; the lines show in both, with the pass's mask.
TEST_F(WaypointMarks, TheShroudPicksTheMarkersPass) {
    Path(2, {Centre(20, 35), Centre(22, 35)});
    Map[Cell(22, 35)].VisFlags &= ~CellClass::VIS_MAPPED;
    uint16_t const marker = Pack565(palette[13]);

    view.Draw_Waypoints(false);
    EXPECT_EQ(picture.At(56, 56), marker);
    EXPECT_EQ(picture.At(116, 86), 0) << "the shrouded one waits for the pass over the objects";
    ASSERT_EQ(picture.Lines.size(), 1u);
    EXPECT_FALSE(picture.Lines[0].Dashed) << "not the current path";
    EXPECT_EQ(picture.Lines[0].Colour, Path_Colour(2));

    picture.Lines.clear();
    picture.Fill(0);
    view.Draw_Waypoints(true);
    EXPECT_EQ(picture.At(56, 56), 0);
    EXPECT_EQ(picture.At(116, 86), marker);
    std::vector<Line> const expected{{{60, 60}, {120, 90}, Path_Colour(2), false, 0, true}};
    EXPECT_EQ(picture.Lines, expected);
}

// The marker frame: the start plus the view's waypoint frame modulo the count, the frame itself for
// a count of 0, the start for a count of -1.
TEST_F(WaypointMarks, TheMarkerFrameFollowsTheCursorsCount) {
    Path(0, {Centre(20, 35)});
    struct Case {
        int count, waypoint_frame, colour;
    } const cases[] = {{3, 5, 13}, {3, 6, 11}, {0, 2, 13}, {-1, 5, 11}, {2, 1, 12}};
    for (Case const& c : cases) {
        picture.Fill(0);
        MouseClass::MouseControl[60].FrameCount = c.count;
        view.WaypointFrame = c.waypoint_frame;
        view.Draw_Waypoints(false);
        EXPECT_EQ(picture.At(56, 56), Pack565(palette[c.colour])) << "count " << c.count;
    }
}

// Beyond the margins no marker is drawn, a line into the view is cut at its edge, and the map editor
// shows no paths.
TEST_F(WaypointMarks, MarginsClippingAndTheEditor) {
    // Cell (48, 35)'s centre is map pixel (390, 1260), view pixel (890, 460): beyond the 360 margin.
    Path(0, {Centre(20, 35), Centre(48, 35)});
    view.Draw_Waypoints(false);
    ASSERT_EQ(picture.Lines.size(), 1u);
    // From (60, 60) toward (900, 480), half a row down a column: the edge x = 409 is met at
    // y = 60 + 349 / 2 = 234.
    EXPECT_EQ(picture.Lines[0].From, (Point2D{60, 60}));
    EXPECT_EQ(picture.Lines[0].To, (Point2D{409, 234}));

    picture.Lines.clear();
    Debug_Map = true;
    view.Draw_Waypoints(false);
    EXPECT_TRUE(picture.Lines.empty());
}

// ---- The range rings ----

// A pending building with a 4-cell range at cell (20, 35): its ring centred on picture pixel (60, 60),
// a = trunc(4.5 / sqrt(2) x 60) = 190 and b = 95, drawn twice one pixel in. The pulse steps from 0
// to 10 first: (200, 100, 50) moved 10 of 256 toward black is (193, 97, 49), and the ring's own
// darkening by 50 of 256 makes it (156, 79, 40).
TEST_F(WaypointMarks, ThePlacementRingPulsesInTheOwnersColour) {
    BuildingTypeClass* type = new BuildingTypeClass("RINGHUT");
    type->PsychicDetectionRadius = 4;
    BuildingClass* pending = new BuildingClass(type, own);
    Map.PendingObject = pending;
    Map.ZoneCell = Cell(20, 35);
    Tactical::Set_Pulses(0, false, 0, false);
    Options.UnitActionLines = true;

    view.Draw_Radial_Indicators();
    int const colour = int(DSurface::Pack(156, 79, 40));
    std::vector<LinePicture::Ellipse> const expected{{{60, 60}, 190, 95, colour},
                                                     {{60, 60}, 189, 94, colour}};
    EXPECT_EQ(picture.Ellipses, expected);
    EXPECT_EQ(Tactical::Radial_Pulse(), 10);
    EXPECT_EQ(Tactical::Weapon_Pulse(), 0) << "the weapon's pulse is its own";

    picture.Ellipses.clear();
    Options.UnitActionLines = false;
    view.Draw_Radial_Indicators();
    EXPECT_TRUE(picture.Ellipses.empty()) << "the option is off";
    EXPECT_EQ(Tactical::Radial_Pulse(), 10);
    Options.UnitActionLines = true;
    Map.PendingObject = nullptr;
    delete pending;
    delete type;
}

// From 0 the pulse climbs ten a call, turns on reaching 100 and falls back to 0.
TEST_F(WaypointMarks, ThePulseBouncesBetweenNoughtAndAHundred) {
    int pulse = 0;
    bool falling = false;
    std::vector<int> seen;
    for (int i = 0; i < 22; ++i) {
        Tactical::Step_Pulse(pulse, falling);
        seen.push_back(pulse);
    }
    std::vector<int> const expected{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 90,
                                    80, 70, 60, 50, 40, 30, 20, 10, 0,  10,  20};
    EXPECT_EQ(seen, expected);
}

// The rings of a range of 2 cells at 2 a cell: radii 0 to 2 by halves. From a rising pulse of 80
// the shades run 90, 100, then turn: 90, 80, 70; from a falling 10: 0, then up: 10, 20, 30, 40.
TEST_F(WaypointMarks, TheSuperWeaponRingsStepTheirShades) {
    Tactical::RingStruct rings[Tactical::RING_LIMIT];
    ASSERT_EQ(Tactical::Super_Weapon_Rings(2.0f, 2, 80, false, rings, Tactical::RING_LIMIT), 5);
    int const rising[] = {90, 100, 90, 80, 70};
    for (int j = 0; j < 5; ++j) {
        EXPECT_FLOAT_EQ(rings[j].Radius, 0.5f * float(j));
        EXPECT_EQ(rings[j].Shade, rising[j]) << "ring " << j;
        EXPECT_FALSE(rings[j].Whole);
    }
    ASSERT_EQ(Tactical::Super_Weapon_Rings(2.0f, 2, 10, true, rings, Tactical::RING_LIMIT), 5);
    int const falling[] = {0, 10, 20, 30, 40};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(rings[j].Shade, falling[j]) << "ring " << j;
    // No multiplier: one ring of the whole range in the pulse's own shade.
    ASSERT_EQ(Tactical::Super_Weapon_Rings(3.5f, 0, 40, false, rings, Tactical::RING_LIMIT), 1);
    EXPECT_FLOAT_EQ(rings[0].Radius, 3.5f);
    EXPECT_EQ(rings[0].Shade, 40);
    EXPECT_TRUE(rings[0].Whole);
    EXPECT_EQ(Tactical::Super_Weapon_Rings(0.0f, 2, 40, false, rings, Tactical::RING_LIMIT), 0);
    // A multiplier past the ring store keeps to the store.
    EXPECT_EQ(Tactical::Super_Weapon_Rings(10.0f, 1000, 40, false, rings, 16), 16);
}

#if TV2_EDITION_QM
// Aiming a super weapon of range 3 with no building pending: one ring around cell (20, 35)'s
// centre less 126 leptons each way, (5122, 8962), map pixel (-450, 825), picture pixel (60, 45); a = 148,
// b = 74, in the player's colour shaded as the placement ring's.
TEST_F(WaypointMarks, TheAimedSuperWeaponShowsItsRange) {
    SuperWeaponTypeClass* weapon = new SuperWeaponTypeClass("RINGBLAST");
    weapon->Range = 3.0f;
    weapon->LineMultiplier = 0;
    int const saved_aim = CurrentSWType;
    CurrentSWType = SuperWeaponTypes.Count() - 1;
    ASSERT_EQ(SuperWeaponTypes[CurrentSWType], weapon);
    Map.ZoneCell = Cell(20, 35);
    Tactical::Set_Pulses(0, false, 0, false);
    Options.UnitActionLines = true;

    view.Draw_Radial_Indicators();
    int const colour = int(DSurface::Pack(156, 79, 40));
    std::vector<LinePicture::Ellipse> const expected{{{60, 45}, 148, 74, colour},
                                                     {{60, 45}, 147, 73, colour}};
    EXPECT_EQ(picture.Ellipses, expected);
    EXPECT_EQ(Tactical::Weapon_Pulse(), 10);
    EXPECT_EQ(Tactical::Radial_Pulse(), 0);

    // Two a cell over 1 cell: radii 0, 0.5 and 1, a = trunc((r + 0.5) / sqrt(2) x 60): 21, 42, 63.
    picture.Ellipses.clear();
    weapon->Range = 1.0f;
    weapon->LineMultiplier = 2;
    view.Draw_Radial_Indicators();
    ASSERT_EQ(picture.Ellipses.size(), 6u);
    EXPECT_EQ(picture.Ellipses[0].A, 21);
    EXPECT_EQ(picture.Ellipses[2].A, 42);
    EXPECT_EQ(picture.Ellipses[4].A, 63);

    picture.Ellipses.clear();
    CurrentSWType = -1;
    view.Draw_Radial_Indicators();
    EXPECT_TRUE(picture.Ellipses.empty()) << "nothing aimed";
    CurrentSWType = saved_aim;
    delete weapon;
}
#endif

} // namespace display_map_marks_test
