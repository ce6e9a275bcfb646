// A computer house's choice of building sites: the facing away from the reserved area, the six
// tries of a candidate, the weights, the contact test of multiplayer sessions, and the search on a
// small map with its height and area tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/house_sites.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/houses/open_ground.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/demo40_ground.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace house_sites_test {

using house_sites::Facing_Away;
using house_sites::Facing_Distance;
using house_sites::Site_Tries;
using house_sites::SiteTry;

// SumX and SumY are the summed offsets of the reserved neighbours as seen from a candidate cell.
// Facing runs clockwise from 0 (north, towards smaller Y) through 7, with -1 when no direction is
// left.
struct FacingCase {
    char const* Name;
    int SumX, SumY, Facing;
};

// The answer is the facing opposite the sum, so reserved ground to the north (0, -1) gives 4,
// south. Only the sum's direction counts: (0, -3) gives the same 4 as (0, -1). A sum of (0, 0) has
// no direction and gives -1, which the site search takes as a reason to skip the candidate.
TEST(SiteFacing, PointsAwayFromTheReservedNeighbours) {
    FacingCase const cases[] = {
        {"north", 0, -1, 4},
        {"east", 1, 0, 6},
        {"south", 0, 1, 0},
        {"west", -1, 0, 2},
        {"north and east", 1, -1, 5},
        {"south and east", 1, 1, 7},
        {"three north", 0, -3, 4},
        {"far east", 5, 0, 6},
        {"north and south", 0, 0, -1},
    };
    for (FacingCase const& c : cases) EXPECT_EQ(Facing_Away(c.SumX, c.SumY), c.Facing) << c.Name;
}

// Left and right are those of someone looking along the facing, with Y growing southwards. Looking
// south (4), the left hand points east, (1, 0). The tries are listed left, straight, right, so a
// swapped table would change which site is found first.
TEST(SiteFacing, TurnTablesAreAQuarterEitherWay) {
    EXPECT_EQ(house_sites::Left_Of(4), Cell(1, 0));
    EXPECT_EQ(house_sites::Right_Of(4), Cell(-1, 0));
    EXPECT_EQ(house_sites::Left_Of(0), Cell(-1, 0));
    EXPECT_EQ(house_sites::Right_Of(0), Cell(1, 0));
    EXPECT_EQ(house_sites::Left_Of(6), Cell(0, 1));
    EXPECT_EQ(house_sites::Right_Of(6), Cell(0, -1));
}

// P is the full gap to keep, Spacing the part of it that the second pass gives up. Offsets are
// relative to the candidate, in the order tried.
struct TriesCase {
    char const* Name;
    int Facing, P, Spacing, Width, Height;
    std::vector<Cell> Offsets;
    std::vector<int> Clearances;
};

// Each pass tries left, straight and right of the facing, and the second pass lies one step nearer
// than the first. South starts P + 1 rows below: P 2 gives row 3, then row 2. West has to clear
// the footprint too, since a building extends right and down from its cell: 1 - P - Width = 1 - 1
// - 2 = -2, then -1. Clearance is P in the first pass and P - Spacing in the second, so 3 and 2
// give 3, then 1.
TEST(SiteTries, SixPositionsOutsideTheCandidate) {
    TriesCase const cases[] = {
        {"south, spacing 2",
         4,
         2,
         2,
         2,
         2,
         {{1, 3}, {0, 3}, {-1, 3}, {1, 2}, {0, 2}, {-1, 2}},
         {2, 2, 2, 0, 0, 0}},
        {"west, spacing 1",
         6,
         1,
         1,
         2,
         2,
         {{-2, 1}, {-2, 0}, {-2, -1}, {-1, 1}, {-1, 0}, {-1, -1}},
         {1, 1, 1, 0, 0, 0}},
        // A walled type's spacing is one more; the second pass keeps that one cell.
        {"south, walled",
         4,
         3,
         2,
         2,
         2,
         {{1, 4}, {0, 4}, {-1, 4}, {1, 3}, {0, 3}, {-1, 3}},
         {3, 3, 3, 1, 1, 1}},
        // South-east keeps a row more than the spacing, east exactly the spacing.
        {"south-east", 3, 2, 2, 3, 2, {{3, 2}, {2, 3}, {1, 4}, {2, 1}, {1, 2}, {0, 3}}, {2, 2, 2, 0, 0, 0}},
        {"east", 2, 2, 2, 3, 2, {{2, -1}, {2, 0}, {2, 1}, {1, -1}, {1, 0}, {1, 1}}, {2, 2, 2, 0, 0, 0}},
        // North: the footprint's height and the spacing above the candidate.
        {"north",
         0,
         1,
         1,
         2,
         3,
         {{-1, -3}, {0, -3}, {1, -3}, {-1, -2}, {0, -2}, {1, -2}},
         {1, 1, 1, 0, 0, 0}},
    };
    // The tries are absolute cells, so the expected offsets are added to this one.
    Cell const c(20, 20);
    for (TriesCase const& k : cases) {
        SiteTry tries[6];
        Site_Tries(c, k.Facing, k.P, k.Spacing, k.Width, k.Height, tries);
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(tries[i].At, Cell(short(c.X + k.Offsets[i].X), short(c.Y + k.Offsets[i].Y)))
                << k.Name << " try " << i;
            EXPECT_EQ(tries[i].Clearance, k.Clearances[i]) << k.Name << " try " << i;
        }
    }
}

// A full turn is 256 steps, so a quarter clockwise is 64. The other half is folded back from 255
// instead of 256: due west of a north facing is 192 steps round and gives 255 - 192 = 63, and
// straight behind gives 255 - 128 = 127. The result therefore stays within 0 to 127.
TEST(SiteWeights, AngularDistanceFromTheWantedFacing) {
    Cell const centre(50, 50);
    EXPECT_EQ(Facing_Distance(centre, Cell(50, 40), 0), 0);
    EXPECT_EQ(Facing_Distance(centre, Cell(60, 50), 0), 64);
    EXPECT_EQ(Facing_Distance(centre, Cell(50, 60), 0), 127);
    EXPECT_EQ(Facing_Distance(centre, Cell(40, 50), 0), 63);
    // Facing east: the cell to the east is on the facing.
    EXPECT_EQ(Facing_Distance(centre, Cell(60, 50), 2), 0);
}

#if !TV2_EDITION_QM
// The far edges are exclusive: a rectangle at (10, 20) sized 5 by 3 ends at cell (14, 22). Each
// axis is clamped on its own, so (15, 19) moves one column left and one row down to (14, 20).
TEST(SiteClamp, HoldsTheCellInsideTheRectangle) {
    TRect<int> const rect(10, 20, 5, 3);
    EXPECT_EQ(Clamp_Cell(rect, Cell(12, 21)), Cell(12, 21));
    EXPECT_EQ(Clamp_Cell(rect, Cell(2, 40)), Cell(10, 22));
    EXPECT_EQ(Clamp_Cell(rect, Cell(15, 19)), Cell(14, 20));
}
#endif

constexpr int SIDE = 40;
// Tests count cells from a small local origin, which At shifts by this much on both axes: At(12,
// 12) is map cell (37, 37). Code that receives map cells, such as a weight function, has to add
// ORIGIN itself before comparing.
constexpr int ORIGIN = 25;

// Common ground for the search tests: an open map, one house and its bit in the cells' reserved
// marks. Tests set the marks, the centre and the candidate list by hand, and these have to agree,
// because the search reads the facing from the marks around each candidate.
struct Sites : tv2test::OpenGround {
    Sites() : OpenGround(SIDE, "SITELAND") {}
    void SetUp() override {
        OpenGround::SetUp();
        // This follows the base SetUp so that it has the last word. Expected sites below are
        // worked out for a spacing of 2 unless a test sets another.
        Rule->AIBaseSpacing = 2;
        // The ID becomes a shift count for a 32-bit mask, and shifting by a negative count or by
        // 32 and more is undefined.
        ASSERT_GE(Own->ID, 0);
        ASSERT_LT(Own->ID, 32);
        Bit = 1u << Own->ID;
    }
    // Walking backwards keeps the remaining indices valid while Gone takes entries out of the
    // list. The buildings leave before the base fixture takes down the ground they stand on.
    void TearDown() override {
        for (int i = Buildings.Count() - 1; i >= 0; i--) Gone(Buildings[i]);
        OpenGround::TearDown();
    }
    // Makes a usable type from two short texts. The foundation goes into ArtINI before Read_INI
    // runs, because the text handed to Read_INI holds only the strength. An id used earlier may
    // give back the same object with whatever a test changed on it, which is why some tests undo
    // their flags.
    BuildingTypeClass* Type(char const* id, char const* foundation = "2x2") {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // The cells used lie on the map's diamond from here on.
    static Cell At(int x, int y) { return Cell(short(x + ORIGIN), short(y + ORIGIN)); }
    // Both corners are included, so (10, 10) to (14, 14) marks 25 cells. The bit is OR-ed in,
    // leaving earlier blocks and other houses' marks alone. Only the marks change: the candidate
    // list and the centre are set separately.
    void Reserve(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++) {
                ASSERT_TRUE(Map.Is_Valid(At(x, y)));
                Map[At(x, y)].BaseAreaHouses |= Bit;
            }
        }
    }
    // A cell is 256 leptons wide, and adding 128 gives its middle. The building is returned even
    // when the map refuses it, with the failure recorded.
    BuildingClass* Place(BuildingTypeClass* type, Cell const& at) {
        BuildingClass* building = new BuildingClass(type, Own);
        EXPECT_TRUE(building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    // Takes the building off the map before destroying it. ScenarioInit is held at zero for both
    // steps and then put back, so the caller's value survives.
    static void Gone(BuildingClass* building) {
        int const was = ScenarioInit;
        ScenarioInit = 0;
        building->Limbo();
        delete building;
        ScenarioInit = was;
    }
    // Hides the editions' different signatures. The tests below see three answers: 2 when the
    // product was placed, 1 when units stand in the way and the yard may try again, and 0 when
    // nothing was placed.
    static int Exit(BuildingClass* yard, BuildingClass* product) {
#if TV2_EDITION_QM
        return yard->Exit_Object(product, CELL_NONE);
#else
        return yard->Exit_Object(product);
#endif
    }
    // Base nodes name their type by its index in BuildingTypes, not by pointer. The cast is there
    // only because the lookup takes a non-const pointer.
    static int Index(BuildingTypeClass const* type) {
        return BuildingTypes.ID(const_cast<BuildingTypeClass*>(type));
    }
    // The order of the cells matters, since a candidate's index is part of its weight.
    static void Set_Cells(DynamicVectorClass<Cell>& list, std::vector<Cell> cells) {
        list.Clear();
        for (Cell const& c : cells) list.Add(c);
    }

    // This house's bit in CellClass::BaseAreaHouses, set in SetUp once the house's ID is known.
    unsigned Bit = 0;
};

// The weight is 1000 times the larger of the two axis distances, plus the index. From (30, 30) to
// (33, 28) the axes are 3 and 2, so index 7 gives 3007. The last argument, a facing, has no effect
// here: 99 changes nothing.
TEST_F(Sites, DistanceWeightIsTheLargerAxisThenTheIndex) {
    Own->Base.Center = Cell(30, 30);
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Distance(*Own, Cell(33, 28), 7, 99), 3007);
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Distance(*Own, Cell(30, 30), 0, 0), 0);
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Distance(*Own, Cell(26, 35), 12, 0), 5012);
}

// The weight is coverage × 128000 + angular distance × 1000 + index. The angular distance is at
// most 127, so its share stops at 127000 and can't outweigh one step of coverage while the index
// stays below 1000. A facing of -1 leaves the angular part out.
TEST_F(Sites, CoverageWeightOrdersByCoverageThenFacingThenIndex) {
    // Rows of three, matching the area's width: cell (12, 11) is column 2 of row 1, so entry 1 × 3
    // + 2 = 5, which holds 7.
    int grid[6] = {5, 0, 2, 1, 1, 7};
    Own->Base.Area = TRect<int>(10, 10, 3, 2);
    Own->Base.Center = Cell(11, 10);
    Own->DefenseData = grid;
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(11, 10), 4, -1), 4);
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(12, 11), 1, -1), 7 * 128000 + 1);
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(10, 10), 2, -1), 5 * 128000 + 2);
    // Outside the grid: after every cell inside, never read past it.
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(9, 9), 3, -1), 8 * 128000 + 3);
    // Index 0 shows the bare outside weight: 8, one more than the grid's largest value, times
    // 128000.
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(30, 12), 0, -1), 8 * 128000);
    // Facing south from (11, 10): the cell below is on it, the one to the east a quarter off.
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(11, 11), 5, 4), 1 * 128000 + 5);
    // Entry 2 of the grid holds 2, and east is 64 steps away from south, which adds 64 × 1000.
    EXPECT_EQ(HouseClass::Base_Cell_Weight_By_Defense_Coverage(*Own, Cell(12, 10), 0, 4), 2 * 128000 + 64000);
    // The grid is a local array, so the house has to let go of it before the test returns.
    Own->DefenseData = nullptr;
}

// Outside a campaign, a site needs a reserved cell within a window around its footprint. With
// spacing 1 the window starts 2 cells before the site's cell: for a 2 x 2 type at (20, 20), marks
// at (18, 18) and (24, 24) count, while columns 17 and 25 are too far.
TEST_F(Sites, ContactWithTheBaseInMultiplayerSessionsOnly) {
    Rule->AIBaseSpacing = 1;
    BuildingTypeClass* type = Type("SITEPOWR");
    ASSERT_EQ(type->Width(), 2);
    ASSERT_EQ(type->Height(false), 2);
    Cell const t = At(20, 20);
    EXPECT_TRUE(Own->Can_Build_Here(type, t));
    Session.Type = GAME_SKIRMISH;
    EXPECT_FALSE(Own->Can_Build_Here(type, t));
    Reserve(25, 20, 25, 20);
    EXPECT_FALSE(Own->Can_Build_Here(type, t));
    Reserve(24, 24, 24, 24);
    EXPECT_TRUE(Own->Can_Build_Here(type, t));
    // The mark at (25, 20) stays for the remaining checks. It is out of reach, so it can't be what
    // makes them pass.
    Map[At(24, 24)].BaseAreaHouses = 0;
    Reserve(18, 18, 18, 18);
    EXPECT_TRUE(Own->Can_Build_Here(type, t));
    Map[At(18, 18)].BaseAreaHouses = 0;
    Reserve(17, 20, 17, 20);
    EXPECT_FALSE(Own->Can_Build_Here(type, t));
}

// The early ways out, in order: no type gives no cell; no base centre gives the house's BaseCenter
// as the answer, without looking at candidates; a centre with an empty candidate list gives no
// cell.
TEST_F(Sites, NoCentreAndNoCandidates) {
    BuildingTypeClass* type = Type("SITEPOWR");
    EXPECT_EQ(Own->Where_To_Place_Building(nullptr, HouseClass::Base_Cell_Weight_By_Distance, -1), CELL_NONE);
#if TV2_EDITION_QM
    Own->BaseCenter = At(7, 9);
#else
    // This edition keeps BaseCenter in leptons, so the middle of the cell is stored and the search
    // has to answer with the cell around it.
    Own->BaseCenter = Coord((7 + ORIGIN) * 256 + 128, (9 + ORIGIN) * 256 + 128, 0);
#endif
    Own->Base.Center = CELL_NONE;
    EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1), At(7, 9));
    Own->Base.Center = At(12, 12);
    Own->Base.PlacementCells.Clear();
    EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1), CELL_NONE);
}

// The marks and the candidate would give a land type a site. A naval type must not fall back on
// them when the rules list no shipyard.
TEST_F(Sites, NavalTypeWithoutAYardTypeHasNoSite) {
    BuildingTypeClass* dock = Type("SITEDOCK");
    dock->Naval = true;
    Rule->Shipyard.Clear();
    Reserve(10, 10, 14, 14);
    Own->Base.Center = At(12, 12);
    Set_Cells(Own->Base.PlacementCells, {At(12, 15)});
    EXPECT_EQ(Own->Where_To_Place_Building(dock, HouseClass::Base_Cell_Weight_By_Distance, -1), CELL_NONE);
    dock->Naval = false;
}

// A 4 x 4 pool of water a given number of cells east of the yard, the only clear water area for a
// 2 x 2 dock: 18 cells (4,608 leptons) and exactly 20 (5,120) are within reach, 21 (5,376) is not.
TEST_F(Sites, NavalYardOnWaterWithinReachOfTheYard) {
    BuildingTypeClass* dock = Type("SITEDOCK");
    dock->Naval = true;
    dock->Owner = -1;
    Rule->Shipyard.Clear();
    Rule->Shipyard.Add(dock);
    Rule->AINavalYardAdjacency = 20;
    // Ground is a global table, so both costs are remembered here and restored at the end. With
    // clear land at 0 and water at 1, only the pool can take a floating type.
    float const dry = Ground[LAND_CLEAR].Cost[SPEED_FLOAT];
    float const wet = Ground[LAND_WATER].Cost[SPEED_FLOAT];
    Ground[LAND_CLEAR].Cost[SPEED_FLOAT] = 0.0f;
    Ground[LAND_WATER].Cost[SPEED_FLOAT] = 1.0f;
    Cell const home = At(2, 8);
    BuildingClass* yard = Place(Type("SITEYARD", "1x1"), home);
    // The reach is measured from a listed construction yard. The check avoids a second entry,
    // which the single Delete at the end would leave behind.
    if (Own->ConYards.ID(yard) < 0) Own->ConYards.Add(yard);
#if TV2_EDITION_QM
    Own->BaseCenter = home;
#else
    Own->BaseCenter = Coord(home.X * 256 + 128, home.Y * 256 + 128, 0);
#endif
    // Cells is how many columns the pool's left edge lies east of the yard; Taken says whether the
    // dock may go there.
    struct Reach {
        int Cells;
        bool Taken;
    };
    for (Reach const reach : {Reach{18, true}, Reach{20, true}, Reach{21, false}}) {
        // The previous pool has to be dried first. Otherwise the one at 18 cells would still be
        // there, within reach, when the pool at 21 is tested.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Land = LAND_CLEAR;
        Cell const pool = At(2 + reach.Cells, 8);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) Map[Cell(short(pool.X + x), short(pool.Y + y))].Land = LAND_WATER;
        EXPECT_EQ(Own->Where_To_Place_Building(dock, HouseClass::Base_Cell_Weight_By_Distance, -1),
                  reach.Taken ? pool : CELL_NONE)
            << reach.Cells << " cells";
    }
    // The 21-cell pool was found; only the reach refused it.
    Rule->AINavalYardAdjacency = 21;
    // The last pool of the loop is still on the map, with its left edge in column 2 + 21 = 23. The
    // limit is now 21 × 256 = 5376 leptons, exactly its distance, and a distance equal to the
    // limit is accepted.
    EXPECT_EQ(Own->Where_To_Place_Building(dock, HouseClass::Base_Cell_Weight_By_Distance, -1), At(23, 8));
    Ground[LAND_CLEAR].Cost[SPEED_FLOAT] = dry;
    Ground[LAND_WATER].Cost[SPEED_FLOAT] = wet;
    // The list holds a plain pointer, so the yard is taken out before TearDown destroys it.
    Own->ConYards.Delete(yard);
    dock->Naval = false;
}

// A reserved block from (10, 10) to (14, 14) and one candidate below it: the site lies south of it.
struct SouthCase {
    // CentreLevel is the height of the base centre and also of the second try, FirstLevel that of
    // the first try at (13, 18). Expected is in local cells and goes through At.
    char const* Name;
    int CentreLevel, FirstLevel;
    Cell Expected;
};

// The candidate (12, 15) has the block to its north, so it faces south and first tries c + (1, 3)
// = (13, 18). A height difference of up to 2 from the centre is accepted. At 3, as from 2 to 5 or
// from 3 to 0, the search moves on to (12, 18), which always has the centre's height here.
TEST_F(Sites, SouthOfTheBlockWithinTwoLevels) {
    BuildingTypeClass* type = Type("SITEPOWR");
    SouthCase const cases[] = {
        {"flat", 0, 0, {13, 18}},        {"one above", 2, 3, {13, 18}},   {"two below", 2, 0, {13, 18}},
        {"three above", 2, 5, {12, 18}}, {"three below", 3, 0, {12, 18}},
    };
    for (SouthCase const& k : cases) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->BaseAreaHouses = 0;
        Reserve(10, 10, 14, 14);
        Own->Base.Center = At(12, 12);
        Set_Cells(Own->Base.PlacementCells, {At(12, 15)});
        Map[At(12, 12)].Level = (signed char)k.CentreLevel;
        Map[At(12, 18)].Level = (signed char)k.CentreLevel;
        Map[At(13, 18)].Level = (signed char)k.FirstLevel;
        EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1),
                  At(k.Expected.X, k.Expected.Y))
            << k.Name;
        // Heights go back to zero so that the next case, and the map after the test, start flat.
        Map[At(12, 12)].Level = 0;
        Map[At(12, 18)].Level = 0;
        Map[At(13, 18)].Level = 0;
    }
}

// Marks at (20, 19) and (20, 21) add up to (0, 0), which leaves (20, 20) without a facing.
// Weighing by index puts that candidate first, so reaching (17, 11) shows that the search passed
// over it and went on.
TEST_F(Sites, BalancedCandidateSkippedAndBestWeightFirst) {
    BuildingTypeClass* type = Type("SITEPOWR");
    Reserve(10, 10, 14, 14);
    // A lone reserved cell pair north and south of (20, 20) balances out.
    Reserve(20, 19, 20, 19);
    Reserve(20, 21, 20, 21);
    Own->Base.Center = At(12, 12);
    Set_Cells(Own->Base.PlacementCells, {At(20, 20), At(15, 12)});
    // A weight function gets the house, the cell, the index and the wanted facing; the lowest
    // weight is tried first.
    auto const by_index = [](HouseClass const&, Cell const&, int index, int) { return index; };
    // (15, 12) has the block to its west: facing east, first try c + (2, -1).
    EXPECT_EQ(Own->Where_To_Place_Building(type, by_index, -1), At(17, 11));
    // The weight decides the order: the west side first when it weighs less.
    Set_Cells(Own->Base.PlacementCells, {At(15, 12), At(9, 12)});
    // Both candidates are 3 cells from the centre, so only the index separates them: 3000 for the
    // east side, 3001 for the west.
    EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1), At(17, 11));
    auto const west_first = [](HouseClass const&, Cell const& c, int, int) {
        return c.X < 12 + ORIGIN ? 0 : 1;
    };
    // West of the block: facing 6, ox 1 - 2 - 2 = -3, Left (0, 1): c + (-3, 1).
    EXPECT_EQ(Own->Where_To_Place_Building(type, west_first, -1), At(6, 13));
}

// The distance weight is index + 1000 × distance: past a thousand cells the index carries into
// the distance term, and the order must follow the weight, not the distance alone.
TEST_F(Sites, LongListsOrderByTheWeightNotTheDistance) {
    BuildingTypeClass* type = Type("SITEPOWR");
    Reserve(10, 10, 14, 14);
    // This extra row gives the candidate at (12, 16) reserved neighbours to its north; the block
    // alone ends at row 14, two rows away.
    Reserve(11, 15, 13, 15);
    Own->Base.Center = At(12, 12);
    // Four from the centre with the row to its north: facing south, first try c + (1, 3).
    Cell const four = At(12, 16);
    // Three from the centre with the block to its west: facing east, first try c + (2, -1).
    Cell const three = At(15, 12);
    // No reserved neighbour: skipped wherever it ranks.
    Cell const filler = At(30, 30);
    // These lengths lie either side of the tie: index 1000 would weigh 1000 + 3000, the same as
    // the other candidate's 4000.
    for (int last : {999, 1001}) {
        // One entry more than the highest index, so the nearer candidate can sit at the very end.
        // Everything between is filler that yields no site.
        std::vector<Cell> cells(size_t(last + 1), filler);
        cells[0] = four;
        cells[size_t(last)] = three;
        Set_Cells(Own->Base.PlacementCells, cells);
        // 999 + 3000 ranks before 0 + 4000; 1001 + 3000 after it.
        Cell const want = last == 999 ? At(17, 11) : At(13, 19);
        EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1), want)
            << last;
    }
}

// On flat ground the same block and candidate give (13, 18) in a campaign. Here the three tries of
// the first pass fail the contact test, and the second pass's left try, c + (1, 2), is the first
// to succeed.
TEST_F(Sites, MultiplayerSiteMustTouchTheBase) {
    BuildingTypeClass* type = Type("SITEPOWR");
    Reserve(10, 10, 14, 14);
    Own->Base.Center = At(12, 12);
    Set_Cells(Own->Base.PlacementCells, {At(12, 15)});
    Session.Type = GAME_SKIRMISH;
    // The first pass's windows start at row 15, below the block's last row; the second pass's, one
    // row nearer, reach row 14.
    EXPECT_EQ(Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1), At(13, 17));
}

// An upgrade with level -1 fits any host that still has room and goes to the one with the fewest
// upgrades. A numbered upgrade asks for a host holding exactly the level before it.
TEST_F(Sites, UpgradeGoesToTheHostWithRoom) {
    BuildingTypeClass* host = Type("SITEHOST");
    host->Upgrades = 2;
    BuildingTypeClass* any = Type("SITEUPGR");
    std::strcpy(any->PowersUpBuilding, "SITEHOST");
    any->PowersUpToLevel = -1;
    BuildingTypeClass* first = Type("SITEUPG1");
    std::strcpy(first->PowersUpBuilding, "SITEHOST");
    first->PowersUpToLevel = 1;
    BuildingTypeClass* lost = Type("SITEUPGX");
    std::strcpy(lost->PowersUpBuilding, "SITENONE");
    lost->PowersUpToLevel = -1;

    EXPECT_EQ(Own->Where_To_Place_Upgrade(any), CELL_NONE);
    BuildingClass* a = Place(host, At(10, 10));
    BuildingClass* b = Place(host, At(15, 10));
    BuildingClass* c = Place(host, At(20, 10));
    // The counts are written directly, without real upgrades; only the number matters to the
    // choice. With 1, 1 and 0 the third host wins.
    a->UpgradeCount = 1;
    b->UpgradeCount = 1;
    c->UpgradeCount = 0;
    EXPECT_EQ(Own->Where_To_Place_Upgrade(any), At(20, 10));
    c->UpgradeCount = 1;
    // Equals: the first.
    EXPECT_EQ(Own->Where_To_Place_Upgrade(any), At(10, 10));
    // The first host is now full at 2 of 2, so the next one with room is taken.
    a->UpgradeCount = 2;
    EXPECT_EQ(Own->Where_To_Place_Upgrade(any), At(15, 10));
    // A level-1 upgrade wants a bare host: the last of them.
    EXPECT_EQ(Own->Where_To_Place_Upgrade(first), CELL_NONE);
    // The third host keeps its 1, leaving two bare hosts, of which the later one at (15, 10) is
    // chosen. This tie goes the opposite way from the level -1 upgrade's.
    a->UpgradeCount = 0;
    b->UpgradeCount = 0;
    EXPECT_EQ(Own->Where_To_Place_Upgrade(first), At(15, 10));
    EXPECT_EQ(Own->Where_To_Place_Upgrade(lost), CELL_NONE);
}

// Seeded blocks, heights and blocked ground against sites_model.py: the same site for every case.
TEST_F(Sites, SeededSearchesMatchTheModel) {
    constexpr int CASES = 300;
    constexpr int WINDOW = 30;
    BuildingTypeClass* const types[] = {Type("SITE1X1", "1x1"), Type("SITE2X2", "2x2"),
                                        Type("SITE3X2", "3x2")};
    // A constant seed lets a failing case come back under the same number. The standard pins down
    // the generator's sequence but not that of the distribution or the shuffle, so another
    // standard library may draw other cases.
    std::mt19937 draw(0x517E5);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    std::ostringstream cases;
    std::vector<std::string> engine;
    int found = 0;
    for (int n = 0; n < CASES; n++) {
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                ASSERT_TRUE(Map.Is_Valid(At(x, y)));
                CellClass& cell = Map[At(x, y)];
                cell.BaseAreaHouses = 0;
                // Seven cells in ten are at level 1 and the rest anywhere from 0 to 4, so
                // differences beyond the allowed 2 do turn up.
                cell.Level = (signed char)(pick(0, 9) < 7 ? 1 : pick(0, 4));
                // About one cell in twenty is blocked.
                cell.Passability = pick(0, 19) == 0 ? 7 : 0;
            }
        }
        int const blocks = pick(1, 4);
        for (int b = 0; b < blocks; b++) {
            int const x0 = pick(12, 17);
            int const y0 = pick(12, 17);
            // The cap keeps the marks within 12 to 18 on both axes, leaving room around them
            // inside the 30 x 30 window that the model is given.
            Reserve(x0, y0, std::min(18, x0 + pick(0, 3)), std::min(18, y0 + pick(0, 3)));
        }
        Rule->AIBaseSpacing = pick(0, 2);
        Session.Type = pick(0, 1) ? GAME_SKIRMISH : GAME_NORMAL;
        BuildingTypeClass* const type = types[pick(0, 2)];
        // The type objects are shared between cases, so the flag is set anew each time, also when
        // it is false.
        type->ProtectWithWall = pick(0, 2) == 0;
        // Candidates are unreserved cells with at least one reserved cell among their eight
        // neighbours. The outermost ring is left out so that every neighbour looked at lies in the
        // window.
        std::vector<Cell> edge;
        for (int y = 1; y < WINDOW - 1; y++) {
            for (int x = 1; x < WINDOW - 1; x++) {
                if (Map[At(x, y)].BaseAreaHouses & Bit) continue;
                bool touches = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        touches |= (Map[At(x + dx, y + dy)].BaseAreaHouses & Bit) != 0;
                if (touches) edge.push_back(At(x, y));
            }
        }
        // Shuffling separates the index from the position, so ties in distance are settled by list
        // order and not by map order. The cases text lists the cells in this same order.
        std::shuffle(edge.begin(), edge.end(), draw);
        Set_Cells(Own->Base.PlacementCells, edge);
        Own->Base.Center = At(pick(12, 18), pick(12, 18));

        // The text gives map cells, not local ones, so that the model's answers compare directly
        // with the engine's. The grids follow row by row from this corner.
        Cell const origin = At(0, 0);
        cases << "case " << origin.X << " " << origin.Y << " " << WINDOW << " " << WINDOW << "\n";
        cases << "type " << Rule->AIBaseSpacing << " " << int(Session.Type != GAME_NORMAL) << " "
              << type->Width() << " " << type->Height(false) << " " << int(type->ProtectWithWall) << "\n";
        cases << "centre " << Own->Base.Center.X << " " << Own->Base.Center.Y << "\n";
        std::ostringstream bits, levels, free;
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                CellClass const& cell = Map[At(x, y)];
                bits << " " << int((cell.BaseAreaHouses & Bit) != 0);
                levels << " " << int(cell.Level);
                // Availability is asked for single cells, so the model gets one flag per cell and
                // not one per footprint.
                free << " " << int(Map.Is_Area_Available(TRect<int>(At(x, y).X, At(x, y).Y, 1, 1), -1));
            }
        }
        cases << "bits" << bits.str() << "\nlevels" << levels.str() << "\nfree" << free.str() << "\ncells";
        for (Cell const& c : edge) cases << " " << c.X << " " << c.Y;
        cases << "\nend\n";
        Cell const site = Own->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1);
        found += site != CELL_NONE;
        // A search without a site is written as the coordinates of CELL_NONE, and the model has to
        // print the same line for it.
        engine.push_back("site " + std::to_string(site.X) + " " + std::to_string(site.Y));
    }
    // Agreement means little if nearly all searches end alike, so at least 150 of the 300 must
    // find a site and at least one must not.
    EXPECT_GE(found, CASES / 2) << "most searches find a site";
    EXPECT_LT(found, CASES) << "some find none";

    tv2test::TempDir dir;
    // The edition and process id keep the files of runs side by side apart.
    std::string const file = dir.write(std::string("sites_") + (TV2_EDITION_QM ? "qm" : "tv2") + "_" +
                                           std::to_string(getpid()) + ".txt",
                                       cases.str());
    tv2test::ChildResult const result =
        tv2test::run_child({"/usr/bin/python3", TV2_SOURCE_DIR "/tests/engine/houses/sites_model.py", file});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> model;
    for (std::string line; std::getline(in, line);) model.push_back(line);
    // Lines are paired by position, so a differing count would make the loop below compare the
    // wrong cases or read past the end.
    ASSERT_EQ(model.size(), engine.size());
    // The comparison stops after five differences to keep the report short.
    int differ = 0;
    for (size_t i = 0; i < engine.size() && differ < 5; i++) {
        if (engine[i] != model[i]) differ++;
        EXPECT_EQ(engine[i], model[i]) << "case " << i;
    }
}

// Two computer houses grow their bases on the larger demo map, each new building put where the
// search chose; every search is checked against sites_model.py in a window around that base.
TEST_F(Sites, TwoHousesGrowingTheirBasesOnTheLargerDemoMapChooseTheModelsSites) {
    constexpr int CASES = 300;
    constexpr int MARGIN = 12;
    // The demo map takes the place of the open ground that SetUp laid out.
    Map.Free_Cells();
    TRect<int> size;
    ASSERT_TRUE(tv2test::Load_Demo40_Map(size));
    ASSERT_EQ(Map[Cell(32, 42)].Level, 4) << "the plateau was read";
    // Each cell's passability from its ground, as a scenario's start works it out.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Passability();
    HouseClass* const rival = new HouseClass(Land);
    ASSERT_GE(rival->ID, 0);
    ASSERT_LT(rival->ID, 32);
    HouseClass* const houses[] = {Own, rival};
    BuildingTypeClass* const yard = Type("SITEYARD", "3x3");
    BuildingTypeClass* const types[] = {Type("SITE1X1", "1x1"), Type("SITE2X2", "2x2"),
                                        Type("SITE3X2", "3x2")};
    std::mt19937 draw(0xDE40);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    // Unlike Place, this reports a refusal instead of failing at once, and deletes the building
    // the map would not take, so the caller can count it.
    auto put = [&](BuildingTypeClass* type, HouseClass* house, Cell const& at) {
        BuildingClass* building = new BuildingClass(type, house);
        if (building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0})) return true;
        delete building;
        return false;
    };
    std::ostringstream cases;
    std::vector<std::string> engine;
    int searches = 0, found = 0, bases = 0, unplaced = 0, largest = 0;
    // Each pass starts a fresh pair of bases and goes on until the 300 searches are used up.
    while (searches < CASES) {
        for (int i = Buildings.Count() - 1; i >= 0; i--) Gone(Buildings[i]);
        Process_Deferred_Deletion();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->BaseAreaHouses = 0;
        // Marks, candidates and areas of the last pair are wiped, or the new bases would inherit
        // them. From here on the test writes none of these itself; they come from placing the
        // buildings.
        for (HouseClass* house : houses) {
            house->Base.PlacementCells.Clear();
            house->Base.Area = TRect<int>(0, 0, 0, 0);
        }
        Rule->AIBaseSpacing = pick(0, 2);
        Session.Type = pick(0, 1) ? GAME_SKIRMISH : GAME_NORMAL;
        // One yard beside the plateau, one near the resource field; each base is centred on its
        // yard, as a deployed yard centres it.
        Own->Base.Center = Cell(short(pick(22, 26)), short(pick(39, 44)));
        rival->Base.Center = Cell(short(pick(38, 44)), short(pick(27, 31)));
        for (HouseClass* house : houses)
            ASSERT_TRUE(put(yard, house, house->Base.Center)) << "base " << bases;
        bases++;
        // The number of buildings wanted per house, counting the yard, so the rounds below start
        // at 1.
        int const goal = pick(5, 25);
        for (int n = 1; n < goal && searches < CASES; n++) {
            for (HouseClass* house : houses) {
                // The second house may reach the limit in the middle of a round, which the loop
                // condition alone would notice one search late.
                if (searches >= CASES) break;
                BuildingTypeClass* const type = types[pick(0, 2)];
                type->ProtectWithWall = pick(0, 2) == 0;
                // The two houses share the map, so the marks are read with the searching house's
                // own bit and not the fixture's.
                unsigned const bit = 1u << house->ID;
                // A reference to the live list, which changes when a building goes down. The case
                // is therefore written out in full before the search and the placing.
                DynamicVectorClass<Cell> const& edge = house->Base.PlacementCells;
                Cell const centre = house->Base.Center;
                // The window is the box around the centre and all candidates, widened by MARGIN on
                // each side.
                int x0 = centre.X, y0 = centre.Y, x1 = centre.X, y1 = centre.Y;
                for (int i = 0; i < edge.Count(); i++) {
                    x0 = std::min<int>(x0, edge[i].X), y0 = std::min<int>(y0, edge[i].Y);
                    x1 = std::max<int>(x1, edge[i].X), y1 = std::max<int>(y1, edge[i].Y);
                }
                // The near edges stop at 0, and the size is taken from the clamped corner. Columns
                // 8 to 20 would start at max(0, 8 - 12) = 0 and be 20 + 12 - 0 + 1 = 33 wide.
                x0 = std::max(0, x0 - MARGIN), y0 = std::max(0, y0 - MARGIN);
                int const w = x1 + MARGIN - x0 + 1, h = y1 + MARGIN - y0 + 1;
                cases << "case " << x0 << " " << y0 << " " << w << " " << h << "\n";
                cases << "type " << Rule->AIBaseSpacing << " " << int(Session.Type != GAME_NORMAL) << " "
                      << type->Width() << " " << type->Height(false) << " " << int(type->ProtectWithWall)
                      << "\n";
                cases << "centre " << centre.X << " " << centre.Y << "\n";
                std::ostringstream bits, levels, free;
                for (int y = y0; y < y0 + h; y++) {
                    for (int x = x0; x < x0 + w; x++) {
                        Cell const at{short(x), short(y)};
                        CellClass const& cell = Map[at];
                        // The window can run off the map, and cells there are written as
                        // unreserved.
                        bits << " " << int(Map.Is_Valid(at) && (cell.BaseAreaHouses & bit) != 0);
                        levels << " " << int(cell.Level);
                        free << " " << int(Map.Is_Area_Available(TRect<int>(x, y, 1, 1), -1));
                    }
                }
                cases << "bits" << bits.str() << "\nlevels" << levels.str() << "\nfree" << free.str()
                      << "\ncells";
                for (int i = 0; i < edge.Count(); i++) cases << " " << edge[i].X << " " << edge[i].Y;
                cases << "\nend\n";
                Cell const site =
                    house->Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1);
                searches++;
                engine.push_back("site " + std::to_string(site.X) + " " + std::to_string(site.Y));
                // A house without a site passes its turn; its search still counts and is compared.
                if (site == CELL_NONE) continue;
                found++;
                if (!put(type, house, site)) unplaced++;
            }
        }
        // Counts the buildings of both houses together.
        largest = std::max(largest, Buildings.Count());
    }
    EXPECT_GE(found, CASES / 2) << "most searches find a site";
    EXPECT_EQ(unplaced, 0) << "every chosen site takes its building";
    // A pass makes at most 2 × 24 = 48 searches, so this also guards against a few big bases using
    // up all 300.
    EXPECT_GE(bases, 10);
    EXPECT_GE(largest, 20) << "some bases grew large";

    tv2test::TempDir dir;
    std::string const file = dir.write(std::string("sites40_") + (TV2_EDITION_QM ? "qm" : "tv2") + "_" +
                                           std::to_string(getpid()) + ".txt",
                                       cases.str());
    tv2test::ChildResult const result =
        tv2test::run_child({"/usr/bin/python3", TV2_SOURCE_DIR "/tests/engine/houses/sites_model.py", file});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> model;
    for (std::string line; std::getline(in, line);) model.push_back(line);
    ASSERT_EQ(model.size(), engine.size());
    int differ = 0;
    for (size_t i = 0; i < engine.size() && differ < 5; i++) {
        if (engine[i] != model[i]) differ++;
        EXPECT_EQ(engine[i], model[i]) << "case " << i;
    }
    // The buildings go before the rival house that owns some of them.
    for (int i = Buildings.Count() - 1; i >= 0; i--) Gone(Buildings[i]);
    Process_Deferred_Deletion();
    delete rival;
}

// The yard's exit of a finished building for a computer house in a skirmish.
struct YardExit : Sites {
    // With spacing 1 instead of 2 the contact window is narrower too, so the expected site is (13,
    // 16). The node list is emptied last, so that each test starts with only the nodes it adds.
    void SetUp() override {
        Sites::SetUp();
        Session.Type = GAME_SKIRMISH;
        Rule->AIBaseSpacing = 1;
        Yard = Type("SITEYARD", "3x3");
        Power = Type("SITEPOWR");
        Reserve(10, 10, 14, 14);
        Own->Base.Center = At(12, 12);
        Set_Cells(Own->Base.PlacementCells, {At(12, 15)});
        Builder = Place(Yard, At(20, 20));
        Own->Base.Nodes.Clear();
    }
    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Power = nullptr;
    // Not owned here: the yard goes with the other buildings in Sites::TearDown.
    BuildingClass* Builder = nullptr;
};

// The yard asks the same search as the line below, so the two must agree. On success the cell is
// written into the node, which is marked as placed.
TEST_F(YardExit, NodeWithoutACellTakesTheChosenSite) {
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), CELL_NONE));
    Cell const site = Own->Where_To_Place_Building(Power, HouseClass::Base_Cell_Weight_By_Distance, -1);
    // South of the block, spacing 1: first pass c + (1, 2) is out of reach, second pass c + (1, 1).
    ASSERT_EQ(site, At(13, 16));
    BuildingClass* product = new BuildingClass(Power, Own);
    EXPECT_EQ(Exit(Builder, product), 2);
    EXPECT_EQ(product->Get_Cell(), site);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, site);
    EXPECT_TRUE(Own->Base.Nodes[0].Placed);
}

// In a skirmish a planned cell has to pass the contact test as well. Around (25, 2) the window
// covers columns 23 to 29 and rows 0 to 6, far from the block, so the search's own choice
// overwrites the planned cell.
TEST_F(YardExit, NodeCellAwayFromTheBaseIsReplaced) {
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), At(25, 2)));
    BuildingClass* product = new BuildingClass(Power, Own);
    EXPECT_EQ(Exit(Builder, product), 2);
    EXPECT_EQ(product->Get_Cell(), At(13, 16));
    EXPECT_EQ(Own->Base.Nodes[0].Cell, At(13, 16));
}

// A building without a site keeps its node for a later try, while an upgrade without a host loses
// its node so that the plan can move on to the next one.
TEST_F(YardExit, NoSiteAnswersNothingAndAHostlessUpgradeLeaves) {
    Own->Base.PlacementCells.Clear();
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), CELL_NONE));
    BuildingClass* product = new BuildingClass(Power, Own);
    EXPECT_EQ(Exit(Builder, product), 0);
    EXPECT_EQ(Own->Base.Nodes.Count(), 1);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, CELL_NONE);
    // The product never reached the map, so the test still owns it.
    delete product;

    BuildingTypeClass* upgrade = Type("SITEUPGR");
    std::strcpy(upgrade->PowersUpBuilding, "SITEHOST");
    upgrade->PowersUpToLevel = -1;
    Own->Base.Nodes.Clear();
    Own->Base.Nodes.Add(BaseNodeClass(Index(upgrade), CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), CELL_NONE));
    BuildingClass* part = new BuildingClass(upgrade, Own);
    EXPECT_EQ(Exit(Builder, part), 0);
    // The upgrade's node was first; with it gone, the power node has moved up to index 0.
    ASSERT_EQ(Own->Base.Nodes.Count(), 1);
    EXPECT_EQ(Own->Base.Nodes[0].Type, Index(Power));
    delete part;
}

// Units may drive away, so the yard answers 1 and counts the failure on the node. With a limit of
// 5 the node survives failures 1 to 5 and goes on the sixth, when the count exceeds the limit; the
// answer is still 1.
TEST_F(YardExit, UnitsOnTheSiteCountFailuresUntilTheNodeGoes) {
    Rule->MaximumBuildingPlacementFailures = 5;
    UnitTypeClass* tank = new UnitTypeClass("SITETANK");
    tank->SpeedType = SPEED_TRACK;
    UnitClass* unit = new UnitClass(tank, Own);
    ASSERT_TRUE(unit->Unlimbo(Coord(At(13, 16).X * 256 + 128, At(13, 16).Y * 256 + 128, 0), DirType{0, 0}));
    // Were the unit not on the cell, the failures below would have another cause.
    ASSERT_EQ(Map[At(13, 16)].OccupierPtr, unit);
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), At(13, 16)));
    BuildingClass* product = new BuildingClass(Power, Own);
    for (int i = 1; i <= 5; i++) {
        EXPECT_EQ(Exit(Builder, product), 1) << i;
        ASSERT_EQ(Own->Base.Nodes.Count(), 1);
        EXPECT_EQ(Own->Base.Nodes[0].PlacementFailures, i);
    }
    EXPECT_EQ(Exit(Builder, product), 1);
    EXPECT_EQ(Own->Base.Nodes.Count(), 0) << "the sixth failure";
    // A campaign keeps the node.
    Session.Type = GAME_NORMAL;
    // The first node is gone, so a new one is added, with its count starting at 0. Seven failures
    // pass the limit of 5 and leave it in place.
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), At(13, 16)));
    for (int i = 1; i <= 7; i++) EXPECT_EQ(Exit(Builder, product), 1) << i;
    ASSERT_EQ(Own->Base.Nodes.Count(), 1);
    EXPECT_EQ(Own->Base.Nodes[0].PlacementFailures, 7);
    delete product;
    // TearDown clears buildings only, so the unit is taken off the map and destroyed here.
    unit->Limbo();
    delete unit;
}

// An overlay does not move away as a unit may, so the answer is 0 and not 1. What becomes of the
// node depends on the edition and on whether the type is a wall.
TEST_F(YardExit, ABlockedSite) {
    BuildingTypeClass* wall = Type("SITEWALL", "1x1");
    wall->Wall = true;
    Map[At(13, 16)].OverlayTypeIndex = 3;
    Own->Base.Nodes.Add(BaseNodeClass(Index(wall), At(13, 16)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), At(13, 16)));
    BuildingClass* piece = new BuildingClass(wall, Own);
    EXPECT_EQ(Exit(Builder, piece), 0);
#if TV2_EDITION_QM
    // Only a failed placement gives the node up here.
    EXPECT_EQ(Own->Base.Nodes.Count(), 2);
#else
    ASSERT_EQ(Own->Base.Nodes.Count(), 1) << "a wall node leaves the plan";
    EXPECT_EQ(Own->Base.Nodes[0].Type, Index(Power));
    // The same overlay stops an ordinary building, but its node stays and only loses its cell, so
    // the next attempt searches for a site again.
    BuildingClass* product = new BuildingClass(Power, Own);
    EXPECT_EQ(Exit(Builder, product), 0);
    EXPECT_EQ(Own->Base.Nodes.Count(), 1);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, CELL_NONE) << "planned again";
    delete product;
#endif
    delete piece;
    // -1 stands for no overlay, and the cell is left as it was found.
    Map[At(13, 16)].OverlayTypeIndex = -1;
}

// A human player chooses the site, so the yard must neither place the product nor write a cell
// into the plan, even though a site exists for this node.
TEST_F(YardExit, AHumanYardPlacesNothing) {
    Own->IsHuman = true;
    Own->Base.Nodes.Add(BaseNodeClass(Index(Power), CELL_NONE));
    BuildingClass* product = new BuildingClass(Power, Own);
    EXPECT_EQ(Exit(Builder, product), 0);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, CELL_NONE);
    // The flag is put back so that teardown sees the house as SetUp made it.
    Own->IsHuman = false;
    delete product;
}

} // namespace house_sites_test
