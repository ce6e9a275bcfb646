// The computer player's walls: the ring laid one cell outside the base area with its runs and
// gates, the walls around a building that asks for them, and the selling of a wall piece.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/houses/open_ground.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"

namespace house_walls_test {

// At() adds ORIGIN to both coordinates, so the small numbers in the ring tests are offsets: At(10,
// 10) is cell (35, 35). The building and selling tests name map cells directly, without this
// shift.
constexpr int SIDE = 40;
constexpr int ORIGIN = 25;

// The fixture lays down flat clear land, then makes one wall type and two gate types and puts each
// alone in its rules list, so the type a plan picks is known beforehand. Tests set Own->Base, call
// the house, and compare the node list exactly, order included. What a test places is undone in
// TearDown.
struct Walls : tv2test::OpenGround {
    Walls() : OpenGround(SIDE, "WALLLAND") {}
    void SetUp() override {
        OpenGround::SetUp();
        // The iterator is shared map state, so it is rewound before the walk; the walk ends when
        // Iterate returns null.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Land = LAND_CLEAR;
        Wall = Type("WWALL");
        Wall->Wall = true;
        // The gate across covers three cells in a row and the gate down three in a column. A gate
        // node names the first of them, the west or north end.
        Across = Type("WGATEEW", "3x1");
        Across->Gate = true;
        Down = Type("WGATENS", "1x3");
        Down->Gate = true;
        Set_One(Rule->ConcreteWalls, Wall);
        Set_One(Rule->EWGates, Across);
        Set_One(Rule->NSGates, Down);
    }
    // Objects go before the houses that own them. ScenarioInit is held at zero while they are
    // taken off the map and put back afterwards; PlayerPtr is cleared before the base teardown so
    // that it does not outlive its house.
    void TearDown() override {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        // The loop ends because deleting a building also takes it out of Buildings. Taking the
        // last entry each time avoids walking a list that shrinks underneath.
        while (Buildings.Count() > 0) {
            BuildingClass* building = Buildings[Buildings.Count() - 1];
            building->Limbo();
            delete building;
        }
        for (TerrainClass* tree : Trees) {
            tree->Limbo();
            delete tree;
        }
        ScenarioInit = was;
        Process_Deferred_Deletion();
        // Extra houses are deleted after the deferred deletions have run, so nothing still waiting
        // there belongs to a house that is gone.
        for (HouseClass* house : Others) delete house;
        PlayerPtr = nullptr;
        OpenGround::TearDown();
    }

    static Cell At(int x, int y) { return Cell(short(x + ORIGIN), short(y + ORIGIN)); }
    static int Index(BuildingTypeClass const* type) { return type->Fetch_Heap_ID(); }
    // The foundation is read from the art file and the rest from the rules, so the foundation has
    // to be in ArtINI before Read_INI is called. The fields set afterwards replace whatever the
    // reading left: an Owner of -1 has every bit set, and tests write 0 there to make the type
    // unbuildable.
    BuildingTypeClass* Type(char const* id, char const* foundation = "1x1") {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        type->Owner = -1;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->SuperWeapon = -1;
        type->AIBasePlanningSide = -1;
        type->TechLevel = 1;
        return type;
    }
    // Clearing first leaves exactly one entry, however often a test switches a gate type off and
    // on again.
    static void Set_One(TypeList<BuildingTypeClass const*>& list, BuildingTypeClass const* type) {
        list.Clear();
        list.Add(type);
    }
    // Puts a building at the centre of its cell. A cell is 256 units wide, so cell 30 gives 30 *
    // 256 + 128 = 7808. The caller need not free it: TearDown deletes what is left in Buildings.
    BuildingClass* Place(BuildingTypeClass* type, Cell const& at, HouseClass* house = nullptr) {
        BuildingClass* building = new BuildingClass(type, house != nullptr ? house : Own);
        EXPECT_TRUE(building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    // The tree is recorded before the check on the cell, so it is freed even when that check
    // fails. A failed ASSERT leaves this helper but not the test that called it.
    void Tree(Cell const& at) {
        TerrainTypeClass* tree = TerrainTypeClass::Find_Or_Make("WTREE");
        HXINIClass ini;
        Load_Rules_Text(ini, "[WTREE]\r\nStrength=10\r\n");
        ASSERT_TRUE(tree->Read_INI(ini));
        Trees.push_back(new TerrainClass(tree, at));
        ASSERT_NE(Map[at].Cell_Terrain(), nullptr);
    }
    // The area, its centre in the middle, every cell of the grown ring on the visible map.
    void Area(int x, int y, int w, int h) {
        // Width and height are in cells, and the centre is rounded down: Area(10, 10, 4, 3) has
        // its centre at At(12, 11). Every call resets the area, which AI_Build_Wall would
        // otherwise leave grown.
        Own->Base.Area = TRect<int>(At(x, y).X, At(x, y).Y, w, h);
        Own->Base.Center = At(x + w / 2, y + h / 2);
        // The check reaches two cells out on each side, enough for a second ring around the first.
        // For Area(10, 10, 4, 3) it covers x 8 to 15 and y 8 to 14, just the cells that second
        // ring encloses.
        for (int cy = y - 2; cy <= y + h + 1; cy++)
            for (int cx = x - 2; cx <= x + w + 1; cx++) ASSERT_TRUE(Map.In_Local_Radar(At(cx, cy), true));
    }
    // Returns a copy, so the result stays as it was when the plan is cleared or built on later.
    std::vector<BaseNodeClass> Nodes() const {
        std::vector<BaseNodeClass> out;
        for (int i = 0; i < Own->Base.Nodes.Count(); i++) out.push_back(Own->Base.Nodes[i]);
        return out;
    }
    // The nodes on one row, in plan order.
    std::vector<BaseNodeClass> Row(int y) const {
        std::vector<BaseNodeClass> out;
        for (BaseNodeClass const& node : Nodes())
            if (node.Cell.Y == At(0, y).Y) out.push_back(node);
        return out;
    }
    // Shorthand for the expected nodes. G takes the west end of the gate, so G(11, 9) stands for
    // the cells 11, 12 and 13 of row 9.
    BaseNodeClass W(int x, int y) const { return BaseNodeClass(Index(Wall), At(x, y)); }
    BaseNodeClass G(int x, int y) const { return BaseNodeClass(Index(Across), At(x, y)); }

    // Houses made by a test besides Own; the fixture owns them and deletes them in TearDown.
    std::vector<HouseClass*> Others;
    // Trees made by Tree(). A test that deletes them itself must also empty this list, or TearDown
    // deletes them again.
    std::vector<TerrainClass*> Trees;
    BuildingTypeClass* Wall = nullptr;
    BuildingTypeClass* Across = nullptr;
    BuildingTypeClass* Down = nullptr;
};

// ---- The ring. ----

TEST_F(Walls, RingOnOpenGround) {
    Area(10, 10, 4, 3);
    // A node already in the plan must keep its place at the front; the ring is added behind it.
    Own->Base.Nodes.Add(BaseNodeClass(Index(Wall), At(0, 0)));
    Own->AI_Build_Wall();
    // Rows of 6 at y 9 and 13: wall, wall, a gate over 11 to 13, wall; the columns of 3 are
    // runs too short to end a side with.
    std::vector<BaseNodeClass> const expected = {BaseNodeClass(Index(Wall), At(0, 0)),
                                                 W(9, 9),
                                                 W(10, 9),
                                                 W(14, 9),
                                                 W(9, 13),
                                                 W(10, 13),
                                                 W(14, 13),
                                                 G(11, 9),
                                                 G(11, 13)};
    EXPECT_EQ(Nodes(), expected);
    // The base area takes in the ring, one cell more on each side: 4 by 3 at (10, 10) becomes 6 by
    // 5 at (9, 9).
    EXPECT_EQ(Own->Base.Area, TRect<int>(At(9, 9).X, At(9, 9).Y, 6, 5));
    EXPECT_EQ(Own->Base.WallArea, Own->Base.Area);

    // A second ring lies one cell further out: its columns of 5 end their sides with a gate.
    Own->Base.Nodes.Clear();
    // Nothing resets the area here, so this call starts from the grown one and lays its ring at x
    // 8 to 15 and y 8 to 14. The left column between the corner rows is y 9 to 13: five cells, a
    // gate over 10 to 12 with a wall at each end.
    Own->AI_Build_Wall();
    std::vector<BaseNodeClass> const column = {BaseNodeClass(Index(Wall), At(8, 9)),
                                               BaseNodeClass(Index(Down), At(8, 10)),
                                               BaseNodeClass(Index(Wall), At(8, 13))};
    // Picks the left column without its corners, which belong to the rows at y 8 and 14.
    std::vector<BaseNodeClass> left;
    for (BaseNodeClass const& node : Nodes())
        if (node.Cell.X == At(8, 0).X && node.Cell.Y > At(0, 8).Y && node.Cell.Y < At(0, 14).Y)
            left.push_back(node);
    // The list above is in map order, but the plan holds all walls ahead of the gates, so the gate
    // moves to the end.
    std::vector<BaseNodeClass> const walls_first = {column[0], column[2], column[1]};
    EXPECT_EQ(left, walls_first) << "walls first, then gates";
    EXPECT_EQ(Own->Base.Area, TRect<int>(At(8, 8).X, At(8, 8).Y, 8, 7));
}

// One terrain layout for the top row and the x positions expected on it. Gates lists the west cell
// of each gate; the other two cells it covers appear in neither list.
struct RunCase {
    char const* Name;
    // What stands on the top row at x: 'w' water, 'o' an overlay, 's' a slope, 'b' a building,
    // 't' a tree, 'n' water just outside, 'h' three levels up.
    std::vector<std::pair<int, char>> Marks;
    std::vector<int> Walls;
    std::vector<int> Gates;
};

// The top row runs from x 9 to 22 (14 cells) above an area 12 wide at (10, 10).
TEST_F(Walls, RunsEndCleanlyOrSoftly) {
    OverlayTypeClass* rocks = OverlayTypeClass::Find_Or_Make("WROCKS");
    BuildingTypeClass* hut = Type("WHUT");
    // The expected lists follow one pattern. A gated run of n cells has n / 2 - 1 walls before its
    // gate, rounded down: 14 cells from x 9 give six walls and a gate at 15, 7 cells give two
    // walls and a gate at 11. Between hard stops 4 cells are dropped, while 5 are enough for a
    // gate, as at x 18 to 22 in "soft twice". A run that touches a soft cell is laid at any length
    // but gets no gate.
    RunCase const cases[] = {
        {"open", {}, {9, 10, 11, 12, 13, 14, 18, 19, 20, 21, 22}, {15}},
        // 4 then water: dropped; 9 to the side's end: gated.
        {"4 before water", {{13, 'w'}}, {14, 15, 16, 20, 21, 22}, {17}},
        {"water beyond", {{13, 'n'}}, {14, 15, 16, 20, 21, 22}, {17}},
        {"4 before a cliff", {{13, 'h'}}, {14, 15, 16, 20, 21, 22}, {17}},
        // 4 then an existing wall: laid as 4 walls.
        {"4 before a wall", {{13, 'o'}}, {9, 10, 11, 12, 14, 15, 16, 20, 21, 22}, {17}},
        {"4 before a ramp", {{13, 's'}}, {9, 10, 11, 12, 14, 15, 16, 20, 21, 22}, {17}},
        // 7 then a building: walls 0 and 1, a gate over 2 to 4, walls 5 and 6.
        {"7 before a building", {{16, 'b'}}, {9, 10, 14, 15, 17, 18, 22}, {11, 19}},
        {"7 before a tree", {{16, 't'}}, {9, 10, 14, 15, 17, 18, 22}, {11, 19}},
        // A soft cell, 6 usable, then water: no gate; the water is a hard stop again.
        {"soft, 6, water", {{9, 's'}, {16, 'w'}}, {10, 11, 12, 13, 14, 15, 17, 18, 22}, {19}},
        // Two soft cells in a row: the run between the hard stops after them is gateless.
        {"soft twice", {{9, 'o'}, {10, 's'}, {17, 'w'}}, {11, 12, 13, 14, 15, 16, 18, 22}, {19}},
        // A short run behind a soft cell is laid even when water ends it.
        {"soft, 2, water", {{12, 'o'}, {15, 'w'}}, {9, 10, 11, 13, 14, 16, 17, 21, 22}, {18}},
    };
    for (RunCase const& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<BuildingClass*> huts;
        for (auto const& [x, mark] : c.Marks) {
            CellClass& cell = Map[At(x, 9)];
            // Each mark changes one property of the cell, so a case shows what that property alone
            // does to the run. The mark 'n' leaves the row itself clear and wets the cell north of
            // it.
            switch (mark) {
            case 'w':
                cell.Land = LAND_WATER;
                break;
            case 'n':
                Map[At(x, 8)].Land = LAND_WATER;
                break;
            case 'h':
                // The centre stays at level 0, so 3 is the first height out of reach;
                // LevelsWithinTwoOfTheCentre tests the limit itself.
                cell.Level = 3;
                break;
            case 'o':
                cell.OverlayTypeIndex = OverlayTypes.ID(rocks);
                break;
            case 's':
                cell.SlopeIndex = 2;
                break;
            case 'b':
                huts.push_back(Place(hut, At(x, 9)));
                break;
            case 't':
                Tree(At(x, 9));
                break;
            }
        }
        Own->Base.Nodes.Clear();
        // The call under test grows the area, so it is set afresh for each case; otherwise the
        // second case would lay its top row at y 8 instead of 9.
        Area(10, 10, 12, 2);
        Own->AI_Build_Wall();
        // Walls are listed first and gates after them, as in the plan; the comparison depends on
        // the order.
        std::vector<BaseNodeClass> expected;
        for (int x : c.Walls) expected.push_back(W(x, 9));
        for (int x : c.Gates) expected.push_back(G(x, 9));
        EXPECT_EQ(Row(9), expected);
        // Buildings and trees are taken away here and not left to TearDown, since they would block
        // the same row in the next case.
        for (BuildingClass* building : huts) {
            building->Limbo();
            delete building;
        }
        for (TerrainClass* tree : Trees) {
            tree->Limbo();
            delete tree;
        }
        // The pointers are dead now, and TearDown walks this list as well.
        Trees.clear();
        // Rows 8 and 9 are where the marks go, so putting these two back to clear, flat and empty
        // restores the ground.
        for (int x = 0; x < 30; x++) {
            for (int y : {8, 9}) {
                CellClass& cell = Map[At(x, y)];
                cell.Land = LAND_CLEAR;
                cell.Level = 0;
                cell.OverlayTypeIndex = -1;
                cell.SlopeIndex = 0;
            }
        }
    }
}

TEST_F(Walls, RingWithoutTypes) {
    // No gate across: the gated runs of the rows are all wall; the columns still get theirs.
    Rule->EWGates.Clear();
    // Height 5 makes the columns run from y 10 to 14, five cells each and just long enough for a
    // gate, so two gates in all are expected.
    Area(10, 10, 4, 5);
    Own->AI_Build_Wall();
    std::vector<BaseNodeClass> const top = {W(9, 9), W(10, 9), W(11, 9), W(12, 9), W(13, 9), W(14, 9)};
    EXPECT_EQ(Row(9), top);
    int gates = 0;
    for (BaseNodeClass const& node : Nodes()) gates += node.Type == Index(Down) ? 1 : 0;
    EXPECT_EQ(gates, 2);

    // No wall type: nothing laid, the areas as they were.
    Wall->Owner = 0;
    Own->Base.Nodes.Clear();
    // Taken after the first ring has grown both areas, so the check shows that the second call
    // leaves them alone, not that they hold their starting values.
    TRect<int> const area = Own->Base.Area;
    TRect<int> const wall_area = Own->Base.WallArea;
    Own->AI_Build_Wall();
    EXPECT_EQ(Own->Base.Nodes.Count(), 0);
    EXPECT_EQ(Own->Base.Area, area);
    EXPECT_EQ(Own->Base.WallArea, wall_area);
}

// The level compared is the centre cell's: a base on a hill walls its hilltop.
TEST_F(Walls, LevelsWithinTwoOfTheCentre) {
    Area(10, 10, 4, 3);
    // With the centre at 2, the top row at 4 is two levels off and is walled, gate included; the
    // bottom row at 5 is three off and gets nothing. Measured from level 0, the top row would have
    // been out of reach too.
    Map[Own->Base.Center].Level = 2;
    for (int x = 9; x <= 14; x++) Map[At(x, 9)].Level = 4;
    for (int x = 9; x <= 14; x++) Map[At(x, 13)].Level = 5;
    Own->AI_Build_Wall();
    std::vector<BaseNodeClass> const top = {W(9, 9), W(10, 9), W(14, 9), G(11, 9)};
    EXPECT_EQ(Row(9), top);
    EXPECT_TRUE(Row(13).empty());
}

// Seeded terrain against walls_model.py: water, rock and ice, heights, huts, overlays, slopes and
// missing gate types around random areas; the same nodes in the same order, and the same area.
TEST_F(Walls, SeededRingsMatchTheModel) {
    constexpr int CASES = 300;
    // The window holds every ring with a margin. Corners start at 3 to 10 and sides are at most
    // 10, so a ring lies between 2 and 20 and the cells just outside it between 1 and 21, all
    // within 0 to 23.
    constexpr int WINDOW = 24;
    // The fixed seed repeats the same cases from run to run. The distribution's results may differ
    // between standard libraries, which does no harm: the model reads the drawn terrain from a
    // file and draws nothing itself.
    std::mt19937 draw(0x3A11);
    // Both ends are included, so pick(0, 19) < 17 holds for 17 draws in 20. Adding, removing or
    // moving a call changes every case drawn after it.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    OverlayTypeClass* rocks = OverlayTypeClass::Find_Or_Make("WROCKS");
    BuildingTypeClass* hut = Type("WHUT");
    int const lands[] = {LAND_WATER, LAND_ROCK, LAND_ICE, LAND_ROAD, LAND_ROUGH, LAND_BEACH};
    std::ostringstream cases;
    std::vector<std::string> engine;
    int nodes = 0;
    int gates = 0;
    for (int n = 0; n < CASES; n++) {
        std::vector<BuildingClass*> huts;
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                CellClass& cell = Map[At(x, y)];
                cell.Land = pick(0, 19) < 17 ? LAND_CLEAR : lands[pick(0, 5)];
                cell.Level = (signed char)(pick(0, 9) < 8 ? pick(1, 2) : pick(0, 5));
                cell.SlopeIndex = (unsigned char)(pick(0, 29) == 0 ? pick(1, 4) : 0);
                cell.OverlayTypeIndex = pick(0, 29) == 0 ? OverlayTypes.ID(rocks) : -1;
            }
        }
        int const count = pick(0, 4);
        for (int h = 0; h < count; h++) {
            // Place() is not used here because random ground can refuse a building, and that must
            // not fail the test. A refused hut is deleted at once, and the case goes on with
            // fewer.
            BuildingClass* building = new BuildingClass(hut, Own);
            Cell const at = At(pick(0, WINDOW - 1), pick(0, WINDOW - 1));
            if (building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0}))
                huts.push_back(building);
            else
                delete building;
        }
        if (pick(0, 3) == 0)
            Rule->EWGates.Clear();
        else
            Set_One(Rule->EWGates, Across);
        if (pick(0, 3) == 0)
            Rule->NSGates.Clear();
        else
            Set_One(Rule->NSGates, Down);
        // One case in twenty has no buildable wall. The case file then gives -1 as the wall type,
        // and the same is done for a gate list that is empty.
        Wall->Owner = pick(0, 19) == 0 ? 0 : -1;
        Cell const corner = At(pick(3, 10), pick(3, 10));
        Own->Base.Area = TRect<int>(corner.X, corner.Y, pick(1, 10), pick(1, 10));
        Own->Base.Center = Cell(short(corner.X + pick(0, Own->Base.Area.Width - 1)),
                                short(corner.Y + pick(0, Own->Base.Area.Height - 1)));
        Own->Base.Nodes.Clear();

        // The case is written out before AI_Build_Wall runs, because the call changes the area and
        // the model needs the one it started from.
        TRect<int> const area = Own->Base.Area;
        cases << "case " << At(0, 0).X << " " << At(0, 0).Y << " " << WINDOW << " " << WINDOW << "\n";
        cases << "area " << area.X << " " << area.Y << " " << area.Width << " " << area.Height << "\n";
        cases << "centre " << Own->Base.Center.X << " " << Own->Base.Center.Y << "\n";
        cases << "types " << (Wall->Owner == -1 ? Index(Wall) : -1) << " "
              << (Rule->EWGates.Count() > 0 ? Index(Across) : -1) << " "
              << (Rule->NSGates.Count() > 0 ? Index(Down) : -1) << "\n";
        // Six grids, each on one line of 24 * 24 = 576 values, row after row from the top left.
        // They are read from the map and not from the draws, so they show what the engine sees,
        // huts that were refused included.
        std::ostringstream hard, level, occupied, visible, overlay, slope;
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                CellClass const& cell = Map[At(x, y)];
                hard << " "
                     << int(cell.Land == LAND_WATER || cell.Land == LAND_ROCK || cell.Land == LAND_ICE);
                level << " " << int(cell.Level);
                occupied << " " << int(cell.Cell_Building() != nullptr || cell.Cell_Terrain() != nullptr);
                visible << " " << int(Map.In_Local_Radar(At(x, y), true));
                overlay << " " << int(cell.OverlayTypeIndex != -1);
                slope << " " << int(cell.SlopeIndex != 0);
            }
        }
        cases << "hard" << hard.str() << "\nlevel" << level.str() << "\noccupied" << occupied.str()
              << "\nvisible" << visible.str() << "\noverlay" << overlay.str() << "\nslope" << slope.str()
              << "\nend\n";

        Own->AI_Build_Wall();
        for (BaseNodeClass const& node : Nodes()) {
            // The lines must match the model's output character for character: one "n" line per
            // node in plan order, then the area, then "end". The end lines keep the cases apart
            // when a node is missing.
            engine.push_back("n " + std::to_string(node.Type) + " " + std::to_string(node.Cell.X) + " " +
                             std::to_string(node.Cell.Y));
            nodes++;
            gates += node.Type != Index(Wall);
        }
        TRect<int> const after = Own->Base.Area;
        engine.push_back("area " + std::to_string(after.X) + " " + std::to_string(after.Y) + " " +
                         std::to_string(after.Width) + " " + std::to_string(after.Height));
        engine.push_back("end");
        int const was = ScenarioInit;
        ScenarioInit = 0;
        for (BuildingClass* building : huts) {
            building->Limbo();
            delete building;
        }
        ScenarioInit = was;
    }
    // Two empty outputs would match as well. These floors, 1200 nodes and 150 gates over the 300
    // cases, make sure that there was something to compare.
    EXPECT_GE(nodes, CASES * 4) << "most rings lay walls";
    EXPECT_GE(gates, CASES / 2) << "and gates";

    tv2test::TempDir dir;
    // The edition and the process id are part of the name, so runs side by side do not write the
    // same file.
    std::string const file = dir.write(std::string("walls_") + (TV2_EDITION_QM ? "qm" : "tv2") + "_" +
                                           std::to_string(getpid()) + ".txt",
                                       cases.str());
    tv2test::ChildResult const result =
        tv2test::run_child({"/usr/bin/python3", TV2_SOURCE_DIR "/tests/engine/houses/walls_model.py", file});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> model;
    for (std::string line; std::getline(in, line);) model.push_back(line);
    // This stops the test on a difference in length, since the loop below uses one index for both
    // lists.
    ASSERT_EQ(model.size(), engine.size());
    // Stops after five differing lines: one node too many shifts all that follow and would flood
    // the log.
    int differ = 0;
    for (size_t i = 0; i < engine.size() && differ < 5; i++) {
        if (engine[i] != model[i]) differ++;
        EXPECT_EQ(engine[i], model[i]) << "line " << i;
    }
}

// ---- Walls around a building. ----

// A 2 x 2 building at (30, 30): twelve nodes right behind its node, the last corner first.
TEST_F(Walls, ProtectedBuildingIsWalledIn) {
    BuildingTypeClass* lab = Type("WLAB", "2x2");
    lab->ProtectWithWall = true;
    BuildingTypeClass* hut = Type("WHUT");
    Place(lab, Cell(30, 30));
    Place(hut, Cell(35, 30));
    Own->Base.Nodes.Add(BaseNodeClass(Index(lab), Cell(30, 30)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(hut), Cell(35, 30)));
    Own->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    // The index is where the search starts, and it looks at earlier nodes, so from 0 there is
    // nothing to find.
    EXPECT_FALSE(Own->Add_Wall_Nodes(0));
    // From index 2 the search goes back past the hut, which asks for no wall, to the lab at 0. The
    // walls go in behind the lab and push the hut from 1 to 13. They circle x and y 29 to 32: the
    // four corners, then the right and left sides from the bottom up, then the bottom and top from
    // right to left.
    ASSERT_TRUE(Own->Add_Wall_Nodes(2));
    std::vector<Cell> const order = {{32, 32}, {29, 32}, {32, 29}, {29, 29}, {32, 31}, {29, 31},
                                     {32, 30}, {29, 30}, {31, 32}, {31, 29}, {30, 32}, {30, 29}};
    std::vector<BaseNodeClass> expected = {BaseNodeClass(Index(lab), Cell(30, 30))};
    for (Cell const& c : order) expected.push_back(BaseNodeClass(Index(Wall), c));
    expected.push_back(BaseNodeClass(Index(hut), Cell(35, 30)));
    expected.push_back(BaseNodeClass(-1, CELL_NONE));
    EXPECT_EQ(Nodes(), expected);

    // Walled already: the next call finds nothing earlier.
    EXPECT_FALSE(Own->Add_Wall_Nodes(15));
    EXPECT_EQ(Own->Base.Nodes.Count(), 15);
}

TEST_F(Walls, AWalledBuildingIsSkippedForAnEarlierOne) {
    BuildingTypeClass* lab = Type("WLAB", "2x2");
    lab->ProtectWithWall = true;
    BuildingTypeClass* post = Type("WPOST");
    post->ProtectWithWall = true;
    Place(post, Cell(30, 30));
    Place(lab, Cell(36, 30));
    Own->Base.Nodes.Add(BaseNodeClass(Index(post), Cell(30, 30)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(lab), Cell(36, 30)));
    // A single wall node touching the lab is enough for it to count as walled, so the search goes
    // on to the post.
    Own->Base.Nodes.Add(BaseNodeClass(Index(Wall), Cell(36, 29)));
    Own->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    ASSERT_TRUE(Own->Add_Wall_Nodes(3));
    // A 1 by 1 building has eight cells around it: 4 + 8 = 12 nodes, with the walls at 1 to 8 and
    // the lab moved from 1 to 9.
    ASSERT_EQ(Own->Base.Nodes.Count(), 12);
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(Wall), Cell(31, 31)));
    EXPECT_EQ(Own->Base.Nodes[8], BaseNodeClass(Index(Wall), Cell(30, 29)));
    EXPECT_EQ(Own->Base.Nodes[9], BaseNodeClass(Index(lab), Cell(36, 30)));
}

TEST_F(Walls, WallNodesTakeTheSidesWallOrNone) {
    BuildingTypeClass* post = Type("WPOST");
    post->ProtectWithWall = true;
    BuildingTypeClass* hut = Type("WHUT");
    BuildingTypeClass* other_side = Type("WWALL1");
    other_side->AIBasePlanningSide = 1;
    Place(hut, Cell(24, 30));
    Place(post, Cell(30, 30));
    // The other side's wall is passed over; buildability is not asked.
    Rule->ConcreteWalls.Clear();
    Rule->ConcreteWalls.Add(other_side);
    Rule->ConcreteWalls.Add(Wall);
    Wall->Owner = 0;
    Own->Base.Nodes.Add(BaseNodeClass(Index(post), Cell(30, 30)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(hut), Cell(24, 30)));
    // The type comes from the first list entry that fits the house's planning side. Owner is 0
    // here, which stops AI_Build_Wall from laying a ring but does not matter to this call.
    ASSERT_TRUE(Own->Add_Wall_Nodes(2));
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(Wall));
    // No wall for the side: nodes without a type; a building that asks for none is not walled.
    Own->Base.Nodes.Clear();
    Rule->ConcreteWalls.Clear();
    Rule->ConcreteWalls.Add(other_side);
    Own->Base.Nodes.Add(BaseNodeClass(Index(hut), Cell(24, 30)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(post), Cell(30, 30)));
    ASSERT_TRUE(Own->Add_Wall_Nodes(2));
    // The two buildings and eight wall nodes. The walls are still planned, with -1 where the type
    // would be.
    EXPECT_EQ(Own->Base.Nodes.Count(), 10);
    EXPECT_EQ(Own->Base.Nodes[2], BaseNodeClass(-1, Cell(31, 31)));
    // From index 1 just the hut at 0 is looked at.
    EXPECT_FALSE(Own->Add_Wall_Nodes(1));
}

// ---- Selling a wall piece. ----

struct Selling : Walls {
    void SetUp() override {
        Walls::SetUp();
        Stone = OverlayTypeClass::Find_Or_Make("WSTONE");
        Stone->IsWall = true;
        Wall->ToOverlay = Stone;
        HXINIClass ini;
        // The wall is given a price so that a refund would show in the balance.
        Load_Rules_Text(ini, "[WWALL]\r\nCost=100\r\n");
        EXPECT_TRUE(Wall->Read_INI(ini));
        Own->IsHuman = true;
        PlayerPtr = Own;
        Rule->SellSound = 7;
        // The records of sounds and radar cells are shared, so they are emptied last and a test
        // sees just what it caused itself.
        tv2test::HeardSounds.Clear();
        Map.RadarQueue.Clear();
    }
    // The owner is stored as a house ID, with -1 for nobody. The low four bits of OverlayData hold
    // the joins to the neighbours, so 0 is a piece standing alone.
    void Put(Cell const& at, HouseClass const* owner) {
        Map[at].OverlayTypeIndex = OverlayTypes.ID(Stone);
        Map[at].OverlayData = 0;
        Map[at].WallOwner = owner->ID;
    }
    // A house with no tie to PlayerPtr: even when human, it is not the local player. It goes into
    // Others, so the caller must not delete it.
    HouseClass* Other(bool human) {
        HouseClass* house = new HouseClass(Land);
        house->IsHuman = human;
        Others.push_back(house);
        return house;
    }
    OverlayTypeClass* Stone = nullptr;
};

TEST_F(Selling, AHumansWallGoesForNothing) {
    Cell const at(30, 30);
    Cell const east(31, 30);
    Put(at, Own);
    Put(east, Own);
    Map[east].OverlayData = 0x08; // joined to the west
    int const balance = Own->Balance;
    // When the cell's targeters are told, the wall is gone, its neighbours rejoined and the radar
    // told.
    static std::vector<std::string> told;
    // The lambda captures nothing and reaches the list because it is static. It therefore outlives
    // the test and has to be emptied before use.
    told.clear();
    // The hook notes the state of the cell at the moment of the call, which checks after Sell_Wall
    // cannot show: they would pass in whatever order the steps were taken.
    Untargetable_Hook = [](AbstractClass const* thing) {
        CellClass const* const cell = static_cast<CellClass const*>(thing);
        Cell const id = cell->CellID;
        told.push_back(std::to_string(id.X) + "," + std::to_string(id.Y) + " overlay " +
                       std::to_string(cell->OverlayTypeIndex) + " owner " + std::to_string(cell->WallOwner) +
                       " join " + std::to_string(Map[Cell(short(id.X + 1), id.Y)].OverlayData & 0x0F) +
                       " radar " + std::to_string(int(Map.RadarQueue.ID(id) != -1)));
    };
    EXPECT_TRUE(Own->Sell_Wall(at, false));
    // The hook is global and is taken out at once, so the sales further down add nothing to the
    // list.
    Untargetable_Hook = nullptr;
    // One entry means that the sold cell alone was announced, not the neighbour whose join
    // changed.
    EXPECT_EQ(told, std::vector<std::string>{"30,30 overlay -1 owner -1 join 0 radar 1"});
    EXPECT_EQ(Map[at].OverlayTypeIndex, -1);
    EXPECT_EQ(Map[at].OverlayData, 0);
    EXPECT_EQ(Map[at].WallOwner, -1);
    EXPECT_EQ(Map[east].OverlayData & 0x0F, 0) << "the neighbour lost its join";
    EXPECT_EQ(Map[east].OverlayTypeIndex, OverlayTypes.ID(Stone));
    EXPECT_EQ(Own->Balance, balance);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(7, 1.0f, 8192)));
    EXPECT_NE(Map.RadarQueue.ID(at), -1);

    // Quiet, or not the local player's: no sound.
    Put(at, Own);
    EXPECT_TRUE(Own->Sell_Wall(at, true));
    // Human but not PlayerPtr, so the wall goes and the count of sounds stays at 1.
    HouseClass* remote = Other(true);
    Put(at, remote);
    EXPECT_TRUE(remote->Sell_Wall(at, false));
    EXPECT_EQ(Map[at].OverlayTypeIndex, -1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
}

// One row for each condition of a sale. The flags are, in order, IsHuman, PlayerControl, a
// skirmish session, an unsellable wall type, no type that lays the overlay, and an overlay that is
// no wall. Sold is the expected result.
struct RefusedCase {
    char const* Name;
    int Owner; // 0 own, 1 another human, 2 none
    bool Human, Control, Skirmish, Unsellable, NoType, NotWall;
    bool Sold;
};

TEST_F(Selling, OnlyAHumansOwnSellableWall) {
    // PlayerControl stands in for a human outside a skirmish but not in one, while a house with
    // IsHuman may sell in both.
    RefusedCase const cases[] = {
        {"own", 0, true, false, false, false, false, false, true},
        {"computer", 0, false, false, false, false, false, false, false},
        {"another human's", 1, true, false, false, false, false, false, false},
        {"no owner", 2, true, false, false, false, false, false, false},
        {"player control alone", 0, false, true, false, false, false, false, true},
        {"player control in a skirmish", 0, false, true, true, false, false, false, false},
        {"human in a skirmish", 0, true, false, true, false, false, false, true},
        {"unsellable", 0, true, false, false, true, false, false, false},
        {"no building type lays it", 0, true, false, false, false, true, false, false},
        {"not a wall", 0, true, false, false, false, false, true, false},
    };
    HouseClass* other = Other(true);
    Cell const at(28, 33);
    for (RefusedCase const& c : cases) {
        SCOPED_TRACE(c.Name);
        Own->IsHuman = c.Human;
        Own->PlayerControl = c.Control;
        Session.Type = c.Skirmish ? GAME_SKIRMISH : GAME_NORMAL;
        Wall->Unsellable = c.Unsellable;
        Wall->ToOverlay = c.NoType ? nullptr : Stone;
        Stone->IsWall = !c.NotWall;
        // The piece is laid anew for each case, since a sale in an earlier one has emptied the
        // cell.
        Put(at, c.Owner == 1 ? other : Own);
        if (c.Owner == 2) Map[at].WallOwner = -1;
        EXPECT_EQ(Own->Sell_Wall(at, true), c.Sold);
        EXPECT_EQ(Map[at].OverlayTypeIndex, c.Sold ? -1 : OverlayTypes.ID(Stone));
    }
    // Everything is made sellable again, and Own is still human from the last row, so the two
    // refusals below come from the cell alone: first no cell, then a cell without an overlay.
    Stone->IsWall = true;
    Wall->Unsellable = false;
    Wall->ToOverlay = Stone;
    Session.Type = GAME_NORMAL;
    EXPECT_FALSE(Own->Sell_Wall(CELL_NONE, false));
    Map[at].OverlayTypeIndex = -1;
    EXPECT_FALSE(Own->Sell_Wall(at, false));
}

// Placing a gate over the house's own wall: a human's wall is sold under it, a computer's stays.
TEST_F(Selling, AGateOverTheHousesOwnWall) {
    int const stone = OverlayTypes.ID(Stone);
    ASSERT_TRUE(stone == 0 || stone == 2) << "a plain wall's overlay";
    for (bool human : {true, false}) {
        SCOPED_TRACE(human ? "human" : "computer");
        Own->IsHuman = human;
        // The two passes use different rows, so the gate left standing by the first is not in the
        // way of the second.
        Cell const at(30, human ? 26 : 34);
        // The walls fill x 30 to 32, just the three cells the gate covers.
        for (int x = 0; x < 3; x++) Put(Cell(short(at.X + x), at.Y), Own);
        BuildingClass* gate = new BuildingClass(Across, Own);
        // No sale is asked for here; placing the gate brings it about. For the human all three
        // overlays go, and for the computer they stay beneath the gate.
        gate->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0});
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Map[Cell(short(at.X + x), at.Y)].OverlayTypeIndex, human ? -1 : OverlayTypes.ID(Stone))
                << x;
    }
}

} // namespace house_walls_test
