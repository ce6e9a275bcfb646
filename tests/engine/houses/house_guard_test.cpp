// The computer player's defence planning: the coverage of one building, the weakest quarter and
// the needed kind, the weighted draw of the type, the candidate cells, the wall tower's follow-up,
// and the calls that plan nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/houses/open_ground.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace house_guard_test {

// The ground's side, handed to OpenGround. Test coordinates are small numbers that At shifts by
// ORIGIN, so At(20, 20) is map cell (45, 45); a bare Cell(20, 20), as in the coverage tests, is
// not shifted.
constexpr int SIDE = 40;
constexpr int ORIGIN = 25;

// Shared fixture. Tests make types with Type or Defence, put up buildings with Stand or Place, lay
// out nodes with Plan and then ask the house to plan node 1. Buildings from Stand belong to the
// fixture through Loose; those from Place are found again in the global list.
struct Guard : tv2test::OpenGround {
    Guard() : OpenGround(SIDE, "GUARDLAND") {}
    void SetUp() override {
        OpenGround::SetUp();
        Rule->AIBaseSpacing = 1;
        // Types get tech level 1 from Type, so they pass at 10; a test that wants one refused
        // raises it to 11.
        Own->Static.TechLevel = 10;
    }
    void TearDown() override {
        // Goes by Loose, not by the house's list, because some tests take buildings out of that
        // list while the objects still have to be freed. Each one leaves the house before its
        // memory goes.
        for (BuildingClass* loose : Loose) {
            Own->Buildings.Delete(loose);
            delete loose;
        }
        int const was = ScenarioInit;
        // Held at 0 while the placed buildings are taken off the map, then put back before the
        // base fixture tears down.
        ScenarioInit = 0;
        // Takes the last building each time. The loop ends because deleting a building also
        // removes it from this global list.
        while (Buildings.Count() > 0) {
            BuildingClass* building = Buildings[Buildings.Count() - 1];
            building->Limbo();
            delete building;
        }
        ScenarioInit = was;
        OpenGround::TearDown();
    }

    static Cell At(int x, int y) { return Cell(short(x + ORIGIN), short(y + ORIGIN)); }
    // Nodes store a type as this heap index, so node checks compare against it.
    static int Index(BuildingTypeClass const* type) { return type->Fetch_Heap_ID(); }

    // A type no one may build: it only gives its buildings strengths.
    BuildingTypeClass* Type(char const* id, int air, int armor, int ground, char const* foundation = "1x1") {
        // Asking again for a known id gives back the same type, so every field a test relies on is
        // set anew below.
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        // The foundation goes into the art settings before Read_INI runs on the type.
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        // Set after Read_INI, so these values replace whatever the reading left in the type.
        type->AntiAirValue = air;
        type->AntiArmorValue = armor;
        type->AntiInfantryValue = ground;
        // An empty owner mask keeps the type out of the house's choices; Defence sets all bits
        // instead.
        type->Owner = 0;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->SuperWeapon = -1;
        type->TechLevel = 1;
        type->Prerequisite.Clear();
        type->AIBasePlanningSide = -1;
        return type;
    }
    // A defence the house may build; offered in the order of the calls.
    BuildingTypeClass* Defence(char const* id, int air, int armor, int ground) {
        // Starts as a type no one may build, then opens the owner mask and marks it as a defence.
        // The whole side list is rebuilt after each call, so it matches Offered at every point.
        BuildingTypeClass* type = Type(id, air, armor, ground);
        type->Owner = -1;
        type->IsBaseDefense = true;
        Offered.push_back(type);
        Offer();
        return type;
    }
    // The expansion walks its side's list from the end: the list is laid out backwards.
    void Offer() {
        Rule->AlliedBaseDefenses.Clear();
        // The test i-- > 0 compares before it decrements, so the unsigned index stops cleanly at 0
        // and an empty Offered adds nothing. GSAM, GGUN, GPILL end up as GPILL, GGUN, GSAM.
        for (size_t i = Offered.size(); i-- > 0;) Rule->AlliedBaseDefenses.Add(Offered[i]);
    }
    // A building standing at the cell in the house's list, off the map.
    BuildingClass* Stand(BuildingTypeClass* type, Cell const& at) {
        BuildingClass* building = new BuildingClass(type, Own);
        // A cell is 256 units wide and 128 is its middle: cell 20 gives 20 * 256 + 128 = 5248.
        // Unlimbo is not called, so the building has a position for the strength sums but occupies
        // no ground.
        building->Location = Coord(at.X * 256 + 128, at.Y * 256 + 128, 0);
        Own->Buildings.Add(building);
        // Loose owns the building from here on; the entry in the house's list is a second pointer
        // to the same object.
        Loose.push_back(building);
        return building;
    }
    BuildingClass* Place(BuildingTypeClass* type, Cell const& at) {
        BuildingClass* building = new BuildingClass(type, Own);
        // Unlike Stand, this puts the building on the map, which the site search needs. It is not
        // added to Loose, so the second loop of TearDown frees it.
        EXPECT_TRUE(building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0}));
        return building;
    }
    static bool Same_State(Random2Class const& a, Random2Class const& b) {
        // Compares both positions and the whole table, so equal states mean that the same numbers
        // have been taken from both generators. Tests use it to show that a plan drew once, or not
        // at all.
        return a.Position == b.Position && a.TapPosition == b.TapPosition &&
               std::memcmp(a.Table, b.Table, sizeof a.Table) == 0;
    }
    // The plan: a yard node, then the node the planner is asked about.
    void Plan(int type, Cell const& cell = CELL_NONE) {
        // The list is rebuilt from nothing, so the node under test sits at index 1. With type -1
        // and no cell it is a placeholder for the planner to fill in, and it has to be renewed
        // before each further call.
        Own->Base.Nodes.Clear();
        Own->Base.Nodes.Add(BaseNodeClass(0, At(0, 0)));
        Own->Base.Nodes.Add(BaseNodeClass(type, cell));
    }
    static void Set_Cells(DynamicVectorClass<Cell>& list, std::vector<Cell> const& cells) {
        // Emptied first because a successful plan removes the chosen cell from the list; tests
        // refill it between calls.
        list.Clear();
        for (Cell const& c : cells) list.Add(c);
    }

    // Buildings made by Stand, freed in TearDown.
    std::vector<BuildingClass*> Loose;
    // Defences in the order in which the house should see them; Offer turns this into the rules'
    // list.
    std::vector<BuildingTypeClass*> Offered;
};

// ---- Coverage of one building. ----

struct CoverageCase {
    int Dx, Dy, Value;
};

TEST_F(Guard, CoverageFallsWithDistanceAndTruncatesEachStep) {
    BuildingTypeClass* gun = Type("GCOVER", 0, 10, 0);
    BuildingClass* building = Stand(gun, Cell(20, 20));
    // Columns and rows 10 to 30, with the building in the middle at (20, 20).
    TRect<int> const rect(10, 10, 21, 21);
    std::vector<int> grid(size_t(21 * 21), 0);
    Own->Calculate_Defense_Values(building, 10, grid.data(), rect);
    // Entries run by row from the rectangle's corner: offset (0, 0) is 10 * 21 + 10 = 220.
    auto at = [&](int dx, int dy) { return grid[size_t((20 + dy - 10) * 21 + (20 + dx - 10))]; };
    // 10 ÷ (1 + (d − 1) ÷ 10), truncated.
    CoverageCase const cases[] = {{0, 0, 10}, {1, 0, 10}, {0, -1, 10}, {1, 1, 9},  {2, 0, 9}, {1, 2, 8},
                                  {3, 0, 8},  {0, 4, 7},  {-5, 0, 7},  {4, 4, 6},  {5, 3, 6}, {6, 0, 0},
                                  {0, -6, 0}, {4, 5, 0},  {5, 5, 0},   {-10, 0, 0}};
    for (CoverageCase const& c : cases) EXPECT_EQ(at(c.Dx, c.Dy), c.Value) << c.Dx << "," << c.Dy;

    // Two buildings √2 from a cell: 9.6 truncated, then 9 + 9.6 truncated.
    std::vector<int> pair(size_t(21 * 21), 0);
    Own->Calculate_Defense_Values(Stand(gun, Cell(19, 19)), 10, pair.data(), rect);
    Own->Calculate_Defense_Values(Stand(gun, Cell(21, 21)), 10, pair.data(), rect);
    // Shows where truncation happens. Keeping fractions until the end would give 9.6 + 9.6 = 19.2,
    // hence 19; the grid holds whole numbers between calls, so the second call starts from 9 and
    // ends at 18.
    EXPECT_EQ(pair[size_t((20 - 10) * 21 + (20 - 10))], 18);
}

// Whatever the entry and the strength, each entry becomes the truncated sum of itself and the
// falloff's amount, held to the 32-bit range: negative entries, entries near the top, strengths
// whose amount is a hair below a whole number.
TEST_F(Guard, CoverageOfAnyEntryIsTheTruncatedSum) {
    // The type's own values are all 0, so whatever lands in the grid comes from the strength
    // passed to the call.
    BuildingClass* building = Stand(Type("GANY", 0, 0, 0), Cell(6, 6));
    // With the building at (6, 6) the corners are about 8.5 cells away, so the grid has cells on
    // both sides of the limit at 6.
    TRect<int> const rect(0, 0, 13, 13);
    // Negative starts show that the sum is truncated toward zero: -7 with strength 2 on a diagonal
    // neighbour is -7 + 1.92 = -5.08, which gives -5. Truncating the amount first would give -6.
    int const starts[] = {0, 3, -7, -1, 1 << 30, INT_MAX - 3, INT_MAX, INT_MIN + 2, 2147483000};
    int const strengths[] = {10, 11, 33, 1000000007, INT_MAX, 2};
    for (int start : starts) {
        for (int strength : strengths) {
            std::vector<int> grid(169, start);
            Own->Calculate_Defense_Values(building, strength, grid.data(), rect);
            for (int y = 0; y < 13; y++) {
                for (int x = 0; x < 13; x++) {
                    double const d = std::sqrt(double((x - 6) * (x - 6) + (y - 6) * (y - 6)));
                    double sum = double(start);
                    // The maximum with 1 gives the building's own cell the same amount as a direct
                    // neighbour. At distance 6 or more the entry keeps its start value.
                    if (d < 6.0) sum += double(strength) / (1.0 + 0.1 * (std::max(d, 1.0) - 1.0));
                    // Clamped while still a double, since converting a value outside the int range
                    // is undefined. INT_MAX - 3 plus 10 therefore ends at INT_MAX instead of
                    // wrapping. A double holds every 32-bit integer exactly.
                    sum = std::min(std::max(sum, double(INT_MIN)), double(INT_MAX));
                    ASSERT_EQ(grid[size_t(y * 13 + x)], int(sum))
                        << start << " + " << strength << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(Guard, NoStrengthStillMarksTheCellAndItsFourNeighbours) {
    BuildingClass* building = Stand(Type("GARMOR", 0, 12, 0), Cell(5, 5));
    TRect<int> const rect(0, 0, 11, 11);
    // Strengths of 0 and below give the same marks as strength 1. That strength puts 1 on the cell
    // and its four neighbours, and already on a diagonal 1 ÷ 1.0414 = 0.96 truncates to 0.
    for (int strength : {0, 1, -7}) {
        std::vector<int> grid(121, 0);
        Own->Calculate_Defense_Values(building, strength, grid.data(), rect);
        int sum = 0;
        for (int v : grid) sum += v;
        // The sum of 5 covers the whole grid, while the checks after it pin three of the five
        // cells. The type's own value of 12 plays no part, since the strength is an argument.
        EXPECT_EQ(sum, 5) << strength;
        EXPECT_EQ(grid[5 * 11 + 5], 1);
        EXPECT_EQ(grid[4 * 11 + 5], 1);
        EXPECT_EQ(grid[5 * 11 + 6], 1);
    }
}

TEST_F(Guard, CoverageStaysInsideTheRectangle) {
    BuildingClass* building = Stand(Type("GEDGE", 10, 0, 0), Cell(8, 20));
    // The building stands two cells west of the rectangle; entries are by row from its corner.
    TRect<int> const rect(10, 18, 4, 5);
    // Twenty entries for the 4 x 5 rectangle plus one guard at each end. The guards keep -1, so a
    // write just before or just after the grid shows up.
    std::vector<int> grid(20 + 2, -1);
    std::fill(grid.begin() + 1, grid.begin() + 21, 0);
    Own->Calculate_Defense_Values(building, 10, grid.data() + 1, rect);
    EXPECT_EQ(grid[0], -1);
    EXPECT_EQ(grid[21], -1);
    // The added 1 skips the front guard; row 2, column 0 of a grid four wide is entry 1 + 8 + 0 =
    // 9.
    EXPECT_EQ(grid[1 + 2 * 4 + 0], 9) << "(10, 20): distance 2";
    EXPECT_EQ(grid[1 + 0 * 4 + 0], 8) << "(10, 18): distance √8, 10 ÷ 1.1828";
    EXPECT_EQ(grid[1 + 2 * 4 + 3], 7) << "(13, 20): distance 5";
}

#if !TV2_EDITION_QM
TEST_F(Guard, BaseEditionStrengthFallsBackToTheUpgrades) {
    BuildingTypeClass* host = Type("GHOST", 0, 4, 0);
    BuildingTypeClass* lift = Type("GLIFT", 6, 9, 0);
    BuildingTypeClass* other = Type("GOTHER", 0, 0, 3);
    BuildingClass* building = Stand(host, Cell(3, 3));
    EXPECT_EQ(building->Anti_Air_Defense_Value(), 0);
    // The anti-air value of the upgrade in slot 1 is 0, so the search has to go on to slot 2 to
    // find 6.
    building->Upgrades[1] = other;
    building->Upgrades[2] = lift;
    EXPECT_EQ(building->Anti_Air_Defense_Value(), 6);
    // The upgrade in slot 2 has 9, but the host's own 4 is not 0 and wins; the two are not added
    // together.
    EXPECT_EQ(building->Anti_Armor_Defense_Value(), 4) << "the type's own value first";
    EXPECT_EQ(building->Anti_Infantry_Defense_Value(), 3);
    // The upgrade slots were filled by hand, so they are emptied by hand before TearDown deletes
    // the building.
    building->Upgrades[1] = building->Upgrades[2] = nullptr;
}
#endif

// ---- Quarter, kind and type. ----

// One defence of each kind, a plan centred at (20, 20) and one candidate per quarter.
struct Quarters : Guard {
    void SetUp() override {
        Guard::SetUp();
        // One type for each kind, so the type written into the node tells which kind the planner
        // wanted.
        AntiAir = Defence("GSAM", 5, 0, 0);
        AntiArmor = Defence("GGUN", 0, 5, 0);
        AntiGround = Defence("GPILL", 0, 0, 5);
        Own->Base.Center = At(20, 20);
        // Spans At(10, 10) to At(30, 30). The four standard candidates, six cells from the centre,
        // lie inside it; At(20, 9) lies one row outside.
        Own->Base.Area = TRect<int>(At(10, 10).X, At(10, 10).Y, 21, 21);
        Plan(-1);
    }
    // North, east, south and west of the centre.
    std::vector<Cell> All_Quarters() const { return {At(20, 14), At(26, 20), At(20, 26), At(14, 20)}; }
    // No one may build the fixture's three any more.
    void Withdraw_All() {
        // Withdrawn in two ways: the owner masks are emptied and the rules' list is rebuilt
        // without them.
        for (BuildingTypeClass* type : Offered) type->Owner = 0;
        Offered.clear();
        Offer();
    }
    BuildingTypeClass* AntiAir = nullptr;
    BuildingTypeClass* AntiArmor = nullptr;
    BuildingTypeClass* AntiGround = nullptr;
};

struct QuarterCase {
    char const* Name;
    // Strengths north, east, south and west: air, armour, ground each.
    int Strength[4][3];
    std::vector<int> Candidates; // quarters that get a candidate cell
    int Quarter;
    char Kind; // 'a', 'v' or 'g'
};

TEST_F(Quarters, WeakestQuarterAndTheKindItLacks) {
    // Each need is 0.33 minus that kind's share of the quarter's strength. Ties between needs go
    // to ground before armour and to armour before air: "equal" ties air with armour, and "air
    // only" ties armour with ground. Equal totals go to the earlier quarter.
    QuarterCase const cases[] = {
        // Equal totals: north; its mix is all ground, so air and armour are equally needed: armour.
        {"equal", {{0, 0, 6}, {0, 0, 6}, {0, 0, 6}, {0, 0, 6}}, {0, 1, 2, 3}, 0, 'v'},
        // All anti-air in the chosen quarter: needs 0.33 − 1, 0.33, 0.33: ground.
        {"air only", {{6, 0, 0}, {9, 0, 0}, {9, 0, 0}, {9, 0, 0}}, {0, 1, 2, 3}, 0, 'g'},
        // The south has least; its mix lacks air most.
        {"south", {{0, 0, 9}, {0, 9, 0}, {0, 2, 2}, {3, 3, 3}}, {0, 1, 2, 3}, 2, 'a'},
        // Only the west has a candidate: west, however strong.
        {"west only", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {40, 40, 0}}, {3}, 3, 'g'},
        // An empty quarter: shares 0, every need 0.33: ground.
        {"empty east", {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2, 3}, 1, 'g'},
    };
    // Buildings two cells out from the centre in each quarter.
    Cell const spots[4] = {At(20, 18), At(22, 20), At(20, 22), At(18, 20)};
    for (QuarterCase const& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the previous case's buildings from the house so their strengths no longer count.
        // The objects stay in Loose until TearDown.
        Own->Buildings.Clear();
        for (int q = 0; q < 4; q++) {
            int const* s = c.Strength[q];
            // A quarter without strength gets no building at all, so its total really is 0.
            if (s[0] + s[1] + s[2] == 0) continue;
            // The id spells out quarter and strengths, such as GQC0_2_2 for the south with 0, 2,
            // 2. Find_Or_Make returns the existing type for a known id, so an id without the
            // strengths would change the type of buildings still standing.
            std::string const id = std::string("GQ") + char('A' + q) + std::to_string(s[0]) + "_" +
                                   std::to_string(s[1]) + "_" + std::to_string(s[2]);
            Stand(Type(id.c_str(), s[0], s[1], s[2]), spots[q]);
        }
        Plan(-1);
        std::vector<Cell> const quarters = All_Quarters();
        DynamicVectorClass<Cell> cells;
        for (int q : c.Candidates) cells.Add(quarters[size_t(q)]);
        ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
        EXPECT_EQ(Own->Base.Nodes[1].Cell, quarters[size_t(c.Quarter)]);
        BuildingTypeClass const* kind = c.Kind == 'a' ? AntiAir : c.Kind == 'v' ? AntiArmor : AntiGround;
        EXPECT_EQ(Own->Base.Nodes[1].Type, Index(kind));
        // The chosen cell is removed by the planner itself, so a caller can use the same list for
        // its next node. No cell occurs twice here, so after the removal ID finds nothing.
        EXPECT_EQ(cells.Count(), int(c.Candidates.size()) - 1) << "the chosen cell leaves the list";
        EXPECT_EQ(cells.ID(quarters[size_t(c.Quarter)]), -1);
        // The working grid must be gone once the call returns.
        EXPECT_EQ(Own->DefenseData, nullptr);
    }
}

TEST_F(Quarters, AirNeedFallsBackToArmourThenGround) {
    std::vector<Cell> const quarters = All_Quarters();
    // The north lacks air most; without an anti-air type the anti-armour list serves.
    Stand(Type("GQARMOR", 0, 8, 6), At(20, 18));
    // The other three quarters total 30 against the north's 14, so the north stays the weakest.
    // Its shares are 0, 0.57 and 0.43, which leaves air with the greatest need.
    Stand(Type("GQGROUND2", 0, 0, 30), At(22, 20));
    Stand(Type("GQGROUND3", 0, 0, 30), At(20, 22));
    Stand(Type("GQGROUND4", 0, 0, 30), At(18, 20));
    // The type stays in the rules' list; the empty owner mask alone makes it unavailable.
    AntiAir->Owner = 0;
    DynamicVectorClass<Cell> cells;
    Set_Cells(cells, quarters);
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(AntiArmor)) << "air wanted, armour given";
    // Without armour either: ground.
    AntiArmor->Owner = 0;
    Plan(-1);
    Set_Cells(cells, quarters);
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(AntiGround));
}

TEST_F(Quarters, NoDefenceTypeChangesNothing) {
    // All three types are still listed but none can be built, so the search comes up empty after a
    // quarter has been found.
    for (BuildingTypeClass* type : Offered) type->Owner = 0;
    Stand(Type("GQLONE", 0, 3, 0), At(20, 18));
    DynamicVectorClass<Cell> cells;
    Set_Cells(cells, All_Quarters());
    EXPECT_FALSE(Own->AI_Build_Defense(1, &cells));
    // Failure must leave node and candidate list as they were, so the caller can try again with
    // the same data.
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(-1, CELL_NONE));
    EXPECT_EQ(cells.Count(), 4);
    EXPECT_EQ(Own->DefenseData, nullptr);
}

// Types the house cannot take: another country's, a later tech level, no value for the kind, a
// prerequisite it lacks.
TEST_F(Quarters, CandidateTypesPassFourTests) {
    // GFOREIGN, GLATER and GNEEDY have a value for each kind, so each of them can be refused for
    // one reason only.
    BuildingTypeClass* foreign = Defence("GFOREIGN", 5, 5, 5);
    foreign->Owner = 0;
    BuildingTypeClass* later = Defence("GLATER", 5, 5, 5);
    later->TechLevel = 11;
    BuildingTypeClass* radar = Type("GRADAR", 0, 0, 0);
    BuildingTypeClass* needy = Defence("GNEEDY", 5, 5, 5);
    needy->Prerequisite.Add(Index(radar));
    DynamicVectorClass<BuildingTypeClass const*> owned;
    // Turns a list into names, so a failed comparison prints readable ids and the order is checked
    // too.
    auto names = [](DynamicVectorClass<BuildingTypeClass const*> const& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); i++) out.push_back(list[i]->IDName);
        return out;
    };
    // GGUN and GPILL drop out here because their anti-air value is 0; the other three fail on
    // owner, tech level and prerequisite.
    EXPECT_EQ(names(Own->Get_Anti_Air_Defense_Buildings(owned)), std::vector<std::string>{"GSAM"});
    EXPECT_EQ(names(Own->Get_Anti_Armor_Defense_Buildings(owned)), std::vector<std::string>{"GGUN"});
    EXPECT_EQ(names(Own->Get_Anti_Ground_Defense_Buildings(owned)), std::vector<std::string>{"GPILL"});
    // Prerequisites are looked up in the list passed in, not among standing buildings: adding the
    // radar's type is enough to admit GNEEDY, while GFOREIGN and GLATER stay out.
    owned.Add(radar);
    EXPECT_EQ(names(Own->Get_Anti_Ground_Defense_Buildings(owned)),
              (std::vector<std::string>{"GPILL", "GNEEDY"}));
}

// Weights 5, 3 and 2 in list order: a draw of 1 to 5 takes the first, 6 to 8 the second, 9 and 10
// the third; the draw is Random(1, 10) from the scenario's generator.
TEST_F(Quarters, WeightedDrawWalksTheList) {
    Withdraw_All();
    BuildingTypeClass* const picks[3] = {Defence("GW5", 0, 5, 0), Defence("GW3", 0, 3, 0),
                                         Defence("GW2", 0, 2, 0)};
    // The north is all ground: armour is needed.
    Stand(Type("GQGRND", 0, 0, 9), At(20, 18));
    std::vector<Cell> const quarters = All_Quarters();
    bool seen[11] = {};
    for (unsigned seed = 1; seed < 400; seed++) {
        // The copy starts from the same state as the scenario's generator, so it foretells the
        // planner's draw. Afterwards both must be in the same state, which rules out a missing
        // draw or a second one.
        Scen->RandomNumber = Random2Class(seed);
        Random2Class copy = Scen->RandomNumber;
        int const r = copy(1, 10);
        Plan(-1);
        DynamicVectorClass<Cell> cells;
        // With the north as the sole candidate, the north is taken although the other quarters
        // have no strength at all.
        Set_Cells(cells, {quarters[0]});
        ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
        BuildingTypeClass const* expected = r <= 5 ? picks[0] : r <= 8 ? picks[1] : picks[2];
        ASSERT_EQ(Own->Base.Nodes[1].Type, Index(expected)) << "draw " << r;
        EXPECT_TRUE(Same_State(Scen->RandomNumber, copy)) << "one draw";
        seen[r] = true;
    }
    // Makes sure the seeds reached both sides of the first boundary, 5 and 6, and the top of the
    // range.
    EXPECT_TRUE(seen[5] && seen[6] && seen[10]);
}

#if !TV2_EDITION_QM
// The base edition favours cheap defences: value + 10000 ÷ cost.
TEST_F(Quarters, BaseEditionWeightAddsCheapness) {
    Withdraw_All();
    BuildingTypeClass* cheap = Defence("GCHEAP", 0, 1, 0);
    BuildingTypeClass* dear = Defence("GDEAR", 0, 10, 0);
    HXINIClass ini;
    Load_Rules_Text(ini, "[GCHEAP]\r\nCost=1000\r\n[GDEAR]\r\nCost=5000\r\n");
    EXPECT_TRUE(cheap->Read_INI(ini));
    EXPECT_TRUE(dear->Read_INI(ini));
    // Uses the cost the house would pay, as 10000 ÷ 1000 = 10 and 10000 ÷ 5000 = 2. The two
    // assertions below stop the test if that cost is not the one written in the settings.
    int const w_cheap = 1 + 10000 / cheap->Cost_Of(Own);
    int const w_dear = 10 + 10000 / dear->Cost_Of(Own);
    ASSERT_EQ(w_cheap, 11);
    ASSERT_EQ(w_dear, 12);
    Stand(Type("GQGRND", 0, 0, 9), At(20, 18));
    for (unsigned seed = 1; seed < 60; seed++) {
        Scen->RandomNumber = Random2Class(seed);
        Random2Class copy = Scen->RandomNumber;
        // One draw from 1 to 23: up to 11 takes the cheap type, 12 and above the dear one. By
        // value alone the cheap type would have just one chance in eleven.
        int const r = copy(1, w_cheap + w_dear);
        Plan(-1);
        DynamicVectorClass<Cell> cells;
        Set_Cells(cells, {At(20, 14)});
        ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
        EXPECT_EQ(Own->Base.Nodes[1].Type, Index(r <= w_cheap ? cheap : dear)) << r;
    }
}
#endif

// Each kind has a single type in this fixture, so whichever quarter and kind win, there is nothing
// to choose between and the generator must stay untouched.
TEST_F(Quarters, OneTypeTakesNoDraw) {
    Stand(Type("GQAIR", 9, 0, 0), At(20, 18));
    Random2Class const before = Scen->RandomNumber;
    DynamicVectorClass<Cell> cells;
    Set_Cells(cells, All_Quarters());
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_TRUE(Same_State(Scen->RandomNumber, before));
}

// A candidate list is ranked by the coverage of the needed kind: least first, ties in list order;
// a cell outside the grid after every cell inside.
TEST_F(Quarters, LeastCoveredCandidateOfTheQuarter) {
    // A ground post in the north at (20, 17): the needed kind is armour, whose grid it marks 1
    // on its own cell and the four beside it.
    Stand(Type("GQPOST", 0, 0, 8), At(20, 17));
    DynamicVectorClass<Cell> cells;
    // At(20, 16) is next to the post and carries 1, the two cells in row 14 carry 0, and At(20, 9)
    // lies above the area. All four are in the north, so ranking alone decides.
    Set_Cells(cells, {At(20, 16), At(19, 14), At(21, 14), At(20, 9)});
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, At(19, 14)) << "uncovered, first of the ties";
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(AntiArmor));
    Plan(-1);
    Set_Cells(cells, {At(20, 9), At(20, 16), At(21, 14)});
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, At(21, 14));
    Plan(-1);
    Set_Cells(cells, {At(20, 9), At(20, 16)});
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, At(20, 16)) << "covered, but inside the grid";
    Plan(-1);
    // The same outside cell twice: it is still taken when there is nothing better, and a single
    // entry leaves the list.
    Set_Cells(cells, {At(20, 9), At(20, 9)});
    ASSERT_TRUE(Own->AI_Build_Defense(1, &cells));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, At(20, 9));
    EXPECT_EQ(cells.Count(), 1) << "the first occurrence goes";
}

// No quarter qualifies: nothing is planned, nothing drawn.
TEST_F(Quarters, NoQuarterBelowTheLimit) {
    // The totals are 999999 north, 1000000 east and south, and 999998 + 1 = 999999 west. So 999999
    // is already too much, and it is the sum of the three kinds that counts.
    Stand(Type("GQHUGE", 999999, 0, 0), At(20, 18));
    Stand(Type("GQHUGE2", 500000, 500000, 0), At(22, 20));
    Stand(Type("GQHUGE3", 0, 0, 1000000), At(20, 22));
    Stand(Type("GQHUGE4", 999998, 0, 1), At(18, 20));
    Random2Class const before = Scen->RandomNumber;
    DynamicVectorClass<Cell> cells;
    Set_Cells(cells, All_Quarters());
    EXPECT_FALSE(Own->AI_Build_Defense(1, &cells));
    // Without a candidate list the quarters fail in the same way, before any site is searched for.
    EXPECT_FALSE(Own->AI_Build_Defense(1, nullptr));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(-1, CELL_NONE));
    EXPECT_EQ(cells.Count(), 4);
    EXPECT_TRUE(Same_State(Scen->RandomNumber, before));
    EXPECT_EQ(Own->DefenseData, nullptr);
    // Candidates only where the total is too high: the same.
    Own->Buildings.Delete(Own->Buildings[0]);
    // The east is still over the limit. The empty north does not help, because it has no candidate
    // cell in this list.
    Set_Cells(cells, {At(26, 20)});
    EXPECT_FALSE(Own->AI_Build_Defense(1, &cells));
    Set_Cells(cells, {At(20, 14)});
    EXPECT_TRUE(Own->AI_Build_Defense(1, &cells));
}

// A wall tower without a cell takes the chosen cell; the placeholder behind it becomes the drawn
// defence on the same cell and the last wall node on that cell gives way.
TEST_F(Quarters, WallTowerTakesTheCellAndItsDefenceFollows) {
    BuildingTypeClass* tower = Type("GTOWER", 0, 0, 0);
    Rule->WallTower = tower;
    BuildingTypeClass* wall = Type("GWALL", 0, 0, 0);
    wall->Owner = -1;
    wall->Wall = true;
    Rule->ConcreteWalls.Clear();
    Rule->ConcreteWalls.Add(wall);
    // Just one defence is left on offer. No buildings stand, so all needs are equal and ground is
    // wanted, which this type serves.
    Offered = {AntiGround};
    Offer();
    Cell const spot = At(20, 14);
    Own->Base.Nodes.Clear();
    Own->Base.Nodes.Add(BaseNodeClass(0, At(0, 0)));
    // Two wall nodes share the spot, one before the tower and one at the end, with a third on
    // another cell. This shows which of them is removed.
    Own->Base.Nodes.Add(BaseNodeClass(Index(wall), spot));
    Own->Base.Nodes.Add(BaseNodeClass(Index(tower), CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(Index(wall), At(21, 14)));
    Own->Base.Nodes.Add(BaseNodeClass(Index(wall), spot));
    DynamicVectorClass<Cell> cells;
    Set_Cells(cells, {spot});
    // Asks about node 2, the tower. Node 3 is filled in the same call, and the last node goes
    // while the earlier wall node on the spot stays.
    ASSERT_TRUE(Own->AI_Build_Defense(2, &cells));
    std::vector<BaseNodeClass> const expected = {
        BaseNodeClass(0, At(0, 0)), BaseNodeClass(Index(wall), spot), BaseNodeClass(Index(tower), spot),
        BaseNodeClass(Index(AntiGround), spot), BaseNodeClass(Index(wall), At(21, 14))};
    ASSERT_EQ(Own->Base.Nodes.Count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(Own->Base.Nodes[int(i)], expected[i]) << i;

    // Without a wall type the house can build, no wall node goes.
    wall->Owner = 0;
    // Puts tower and placeholder back to their open state. One wall node on the spot is left from
    // the first plan, at index 1, and it must survive this time.
    Own->Base.Nodes[2].Cell = CELL_NONE;
    Own->Base.Nodes[3] = BaseNodeClass(-1, CELL_NONE);
    Set_Cells(cells, {spot});
    ASSERT_TRUE(Own->AI_Build_Defense(2, &cells));
    EXPECT_EQ(Own->Base.Nodes.Count(), 5);
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(Index(wall), spot));
}

// ---- The site search of a plan without candidate cells. ----

// A base on the map: a yard at the centre and buildings to the north and east.
struct Sited : Guard {
    void SetUp() override {
        Guard::SetUp();
        Offered.clear();
        // No anti-air type is offered here, so armour and ground are the two possible outcomes.
        AntiArmor = Defence("GSGUN", 0, 5, 0);
        AntiGround = Defence("GSPILL", 0, 0, 5);
        BuildingTypeClass* yard = Type("GSYARD", 0, 0, 0, "2x2");
        // Placed on the map, unlike the buildings of Stand, because the site search works on real
        // ground. The 2x2 yard covers rows 12 and 13.
        Place(yard, At(12, 12));
        // Set after placing the yard, so the quarters are measured from a known cell.
        Own->Base.Center = At(12, 12);
        Plan(-1);
    }
    BuildingTypeClass* AntiArmor = nullptr;
    BuildingTypeClass* AntiGround = nullptr;
};

TEST_F(Sited, NoCandidatesTheEmptyQuarterByTheSiteSearch) {
    // Ground strength north and east: if either were taken, its mix would call for armour.
    Place(Type("GSNORTH", 0, 0, 4), At(12, 8));
    Place(Type("GSEAST", 0, 0, 4), At(16, 12));
    // The search starts from these cells; without them the plan would fail for another reason than
    // the one under test.
    ASSERT_GT(Own->Base.PlacementCells.Count(), 0);
    EXPECT_TRUE(Own->AI_Build_Defense(1, nullptr));
    EXPECT_EQ(Own->Base.Nodes[1].Type, Index(AntiGround)) << "south: total 0, needs all equal";
    Cell const site = Own->Base.Nodes[1].Cell;
    // Row 13 is the yard's lower row, so the site must lie fully below the yard. South and west
    // are both empty, and the south comes first.
    EXPECT_GT(site.Y, At(12, 12).Y + 1) << "toward the south";
    EXPECT_EQ(Own->DefenseData, nullptr);
}

TEST_F(Sited, NoSiteKeepsTheNode) {
    // Removes the cells the search starts from. Quarter and type can still be found, but no site
    // can, so the node must stay a placeholder.
    Own->Base.PlacementCells.Clear();
    EXPECT_FALSE(Own->AI_Build_Defense(1, nullptr));
    EXPECT_EQ(Own->Base.Nodes[1], BaseNodeClass(-1, CELL_NONE));
    EXPECT_EQ(Own->DefenseData, nullptr);
}

// ---- Seeded plans against defense_model.py. ----

// Random bases on a 30 x 30 window: reserved blocks, heights, blocked ground, buildings of random
// strengths, candidate cells or none, a placeholder or a wall tower, and five defence types of
// random values: the same type, cell and generator state as the model in every case. No cell lies
// on a diagonal of the centre, where the quarters meet.
TEST_F(Guard, SeededPlansMatchTheModel) {
    constexpr int CASES = 300;
    constexpr int WINDOW = 30;
    // A fixed seed repeats the same cases on each run. Another standard library may spread or
    // shuffle the numbers differently, which does no harm, because the model receives the cases
    // themselves rather than stored answers.
    std::mt19937 draw(0xDEF3);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    // The house's bit in the mask that each cell keeps of the houses reserving it.
    unsigned const bit = 1u << Own->ID;
    char const* const sizes[5] = {"1x1", "2x2", "1x1", "2x1", "1x2"};
    std::vector<BuildingTypeClass*> defences;
    for (int i = 0; i < 5; i++) {
        BuildingTypeClass* type = Type(("GDEF" + std::to_string(i)).c_str(), 0, 0, 0, sizes[i]);
        type->IsBaseDefense = true;
        defences.push_back(type);
    }
    Rule->AlliedBaseDefenses.Clear();
    // Laid out backwards by hand, as Offer does, since these types bypass Defence and Offered.
    for (int i = 4; i >= 0; i--) Rule->AlliedBaseDefenses.Add(defences[size_t(i)]);
    BuildingTypeClass* tower = Type("GDTOWER", 0, 0, 0, "1x1");
    Rule->WallTower = tower;
    std::vector<BuildingTypeClass*> pool;
    for (int i = 0; i < 6; i++) pool.push_back(Type(("GSTR" + std::to_string(i)).c_str(), 0, 0, 0));

    // All cases go into one text and all engine results into one list, so the model is started
    // once for the whole run.
    std::ostringstream cases;
    std::vector<std::string> engine;
    int found = 0;
    int listed = 0;
    for (int n = 0; n < CASES; n++) {
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                CellClass& cell = Map[At(x, y)];
                // Wipes what the previous case left, since the same window is used again for each
                // case.
                cell.BaseAreaHouses = 0;
                cell.Level = (signed char)(pick(0, 9) < 7 ? 1 : pick(0, 4));
                cell.Passability = pick(0, 19) == 0 ? 7 : 0;
            }
        }
        int const blocks = pick(1, 4);
        for (int b = 0; b < blocks; b++) {
            // Blocks stay within columns and rows 12 to 18, which leaves free ground all around
            // them for sites.
            int const x0 = pick(12, 17);
            int const y0 = pick(12, 17);
            int const x1 = std::min(18, x0 + pick(0, 3));
            int const y1 = std::min(18, y0 + pick(0, 3));
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++) Map[At(x, y)].BaseAreaHouses |= bit;
        }
        Rule->AIBaseSpacing = pick(0, 2);
        Session.Type = pick(0, 1) ? GAME_SKIRMISH : GAME_NORMAL;
        // Collects the unreserved cells that touch a reserved one, diagonals included. The
        // reserved bits were written directly, so this list has to be built by hand as well.
        std::vector<Cell> edge;
        // Stops one cell short of the window's border, so the look at the eight neighbours stays
        // inside it.
        for (int y = 1; y < WINDOW - 1; y++) {
            for (int x = 1; x < WINDOW - 1; x++) {
                if (Map[At(x, y)].BaseAreaHouses & bit) continue;
                bool touches = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        touches |= (Map[At(x + dx, y + dy)].BaseAreaHouses & bit) != 0;
                if (touches) edge.push_back(At(x, y));
            }
        }
        // The shuffled order goes both to the house and into the case text, so a result that
        // depends on the order is compared too.
        std::shuffle(edge.begin(), edge.end(), draw);
        Set_Cells(Own->Base.PlacementCells, edge);
        Cell const centre = At(pick(12, 18), pick(12, 18));
        Own->Base.Center = centre;
        Cell const corner = At(pick(4, 12), pick(4, 12));
        // One case in twenty has an empty area, so the planner also meets a base without extent.
        Own->Base.Area = pick(0, 19) == 0 ? TRect<int>(0, 0, 0, 0)
                                          : TRect<int>(corner.X, corner.Y, pick(4, 14), pick(4, 14));
        auto off_diagonal = [&]() {
            // Draws again until the cell is off both diagonals. The centre itself is refused as
            // well, because both differences are 0 there.
            for (;;) {
                Cell const c = At(pick(0, WINDOW - 1), pick(0, WINDOW - 1));
                if (std::abs(c.X - centre.X) != std::abs(c.Y - centre.Y)) return c;
            }
        };

        for (BuildingTypeClass* type : pool) {
            // Two of three values are 0, so one-sided mixes and quarters without any strength turn
            // up often.
            type->AntiAirValue = pick(0, 2) ? 0 : pick(0, 6);
            type->AntiArmorValue = pick(0, 2) ? 0 : pick(0, 6);
            type->AntiInfantryValue = pick(0, 2) ? 0 : pick(0, 6);
        }
        for (BuildingClass* loose : Loose) {
            Own->Buildings.Delete(loose);
            delete loose;
        }
        // Must be emptied once the buildings are deleted, or TearDown would free them a second
        // time.
        Loose.clear();
        int const standing = pick(0, 8);
        // One building in ten stands on the centre itself, a cell that off_diagonal cannot return.
        for (int b = 0; b < standing; b++)
            Stand(pool[size_t(pick(0, 5))], pick(0, 9) == 0 ? centre : off_diagonal());

        DynamicVectorClass<Cell> cells;
        bool const candidates = pick(0, 1) == 1;
        if (candidates) {
            int const count = pick(1, 6);
            for (int c = 0; c < count; c++) cells.Add(off_diagonal());
        }
        for (BuildingTypeClass* type : defences) {
            // One type in five cannot be built and about half the values are 0, so the fallback
            // between kinds and plans without any type both come up.
            type->Owner = pick(0, 4) == 0 ? 0 : -1;
            type->AntiAirValue = pick(0, 1) ? 0 : pick(1, 9);
            type->AntiArmorValue = pick(0, 1) ? 0 : pick(1, 9);
            type->AntiInfantryValue = pick(0, 1) ? 0 : pick(1, 9);
            type->ProtectWithWall = pick(0, 3) == 0;
            HXINIClass ini;
            Load_Rules_Text(ini, "[" + std::string(type->IDName) + "]\r\nCost=" +
                                     std::to_string(pick(0, 3) == 0 ? 0 : pick(100, 3000)) + "\r\n");
            EXPECT_TRUE(type->Read_INI(ini));
        }
        tower->ProtectWithWall = pick(0, 1) == 1;
        bool const towered = pick(0, 3) == 0;
        Own->Base.Nodes.Clear();
        Own->Base.Nodes.Add(BaseNodeClass(0, At(0, 0)));
        Own->Base.Nodes.Add(BaseNodeClass(towered ? Index(tower) : -1, CELL_NONE));
        // Behind a tower the next node is a placeholder in three cases out of four, and otherwise
        // an ordinary type. Without a tower it is the ordinary type, and no number is drawn for
        // it.
        Own->Base.Nodes.Add(BaseNodeClass(towered && pick(0, 3) ? -1 : Index(pool[0]), CELL_NONE));
        unsigned const seed = unsigned(n + 1);
        Scen->RandomNumber = Random2Class(seed);

        // The model works with names, since heap indices mean nothing outside the engine; a
        // placeholder is written as -1.
        auto name = [&](int type) {
            return type < 0 ? std::string("-1") : std::string(BuildingTypes[type]->IDName);
        };
        // The whole case is written out before the plan is made, because the call changes the
        // nodes, the candidate list and the generator.
        TRect<int> const area = Own->Base.Area;
        cases << "case " << At(0, 0).X << " " << At(0, 0).Y << " " << WINDOW << " " << WINDOW << "\n";
        cases << "rules " << Rule->AIBaseSpacing << " " << int(Session.Type != GAME_NORMAL) << "\n";
        cases << "centre " << centre.X << " " << centre.Y << "\n";
        cases << "area " << area.X << " " << area.Y << " " << area.Width << " " << area.Height << "\n";
        std::ostringstream bits, levels, free;
        for (int y = 0; y < WINDOW; y++) {
            for (int x = 0; x < WINDOW; x++) {
                CellClass const& cell = Map[At(x, y)];
                bits << " " << int((cell.BaseAreaHouses & bit) != 0);
                levels << " " << int(cell.Level);
                // The model is given the map's answer for each single cell, so it need not repeat
                // the rules that make ground free.
                free << " " << int(Map.Is_Area_Available(TRect<int>(At(x, y).X, At(x, y).Y, 1, 1), -1));
            }
        }
        cases << "bits" << bits.str() << "\nlevels" << levels.str() << "\nfree" << free.str() << "\ncells";
        for (Cell const& c : edge) cases << " " << c.X << " " << c.Y;
        cases << "\n";
        for (BuildingClass* b : Loose) {
            cases << "b " << b->Get_Cell().X << " " << b->Get_Cell().Y << " " << b->Class->AntiAirValue << " "
                  << b->Class->AntiArmorValue << " " << b->Class->AntiInfantryValue << "\n";
        }
        if (candidates) {
            cases << "cands";
            for (int c = 0; c < cells.Count(); c++) cases << " " << cells[c].X << " " << cells[c].Y;
            cases << "\n";
        }
        cases << "node " << name(Own->Base.Nodes[1].Type) << " 0 0 " << name(Own->Base.Nodes[2].Type)
              << " 0 0 " << tower->Width() << " " << tower->Height(false) << " "
              << int(tower->ProtectWithWall) << "\n";
        for (BuildingTypeClass* type : defences) {
            int cheap = 0;
#if !TV2_EDITION_QM
            int const cost = type->Cost_Of(Own);
            // A cost of 0 adds no cheapness, which also avoids dividing by 0; a quarter of the
            // types are given that cost on purpose. In the other edition the value stays 0.
            cheap = cost > 0 ? 10000 / cost : 0;
#endif
            // Written from the type's fields after Read_INI, so the model sees the values the
            // planner will see.
            cases << "type " << type->IDName << " " << type->AntiAirValue << " " << type->AntiArmorValue
                  << " " << type->AntiInfantryValue << " " << cheap << " " << int(type->Owner == -1) << " "
                  << type->Width() << " " << type->Height(false) << " " << int(type->ProtectWithWall) << "\n";
        }
        cases << "seed " << seed << "\nend\n";

        bool const ok = Own->AI_Build_Defense(1, candidates ? &cells : nullptr);
        found += ok;
        listed += ok && candidates;
        EXPECT_EQ(Own->DefenseData, nullptr);
        BaseNodeClass const& node = Own->Base.Nodes[1];
        BaseNodeClass const& next = Own->Base.Nodes[2];
        // The last item is one more number drawn after the plan. If the planner had drawn more or
        // fewer numbers than the model, the two would almost surely differ here.
        engine.push_back("def " + name(node.Type) + " " + std::to_string(node.Cell.X) + " " +
                         std::to_string(node.Cell.Y) + " " + name(next.Type) + " " +
                         std::to_string(next.Cell.X) + " " + std::to_string(next.Cell.Y) + " " +
                         std::to_string(int(ok)) + " " + std::to_string(unsigned(Scen->RandomNumber())));
    }
    // Guards against a run that compares nothing of interest: at least 150 of 300 plans succeed,
    // at least one fails, and at least 60 use a candidate cell.
    EXPECT_GE(found, CASES / 2) << "most plans find a defence and a cell";
    EXPECT_LT(found, CASES) << "some find none";
    EXPECT_GE(listed, CASES / 5) << "many take a candidate cell";

    tv2test::TempDir dir;
    // Edition and process id in the names keep test runs at the same time apart.
    std::string const stem = std::string(TV2_EDITION_QM ? "qm" : "tv2") + "_" + std::to_string(getpid());
    std::string const file = dir.write("defense_" + stem + ".txt", cases.str());
    // Hands over the engine's own arctangent table byte for byte, 4098 floats, so that angles in
    // the model need not rest on Python's own arctangent.
    std::vector<unsigned char> table(sizeof(float) * 4098);
    std::memcpy(table.data(), atan_tab, table.size());
    std::string const atan = dir.write("atan_" + stem + ".bin", table);
    tv2test::ChildResult const result =
        tv2test::run_child({"/usr/bin/python3", TV2_SOURCE_DIR "/tests/engine/houses/defense_model.py",
                            TV2_EDITION_QM ? "qm" : "tv2", atan, file});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream in(result.output);
    std::vector<std::string> model;
    for (std::string line; std::getline(in, line);) model.push_back(line);
    // The model answers with one line per case, so unequal counts would pair the wrong lines
    // below.
    ASSERT_EQ(model.size(), engine.size());
    int differ = 0;
    // Stops after five differing cases to keep the output short. Case i ran with seed i + 1.
    for (size_t i = 0; i < engine.size() && differ < 5; i++) {
        if (engine[i] != model[i]) differ++;
        EXPECT_EQ(engine[i], model[i]) << "case " << i;
    }
}

} // namespace house_guard_test
