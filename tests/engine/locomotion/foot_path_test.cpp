// A foot object's paths: what Basic_Path keeps and what a failure restarts, the zone, entry and
// height tests, the navigation queue, the regrouping cell and where the object is heading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "tests/engine/locomotion/grid_foot.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/unittype.h"
#include "combat/weapon.h"
#include "save/register.h"

namespace foot_path_test {

using tv2test::Grid;
using tv2test::GridFoot;

// A grid foot of a unit type, so that the zone rules apply.
class TypedFoot : public GridFoot {
public:
    // The type must not be null, because the weapon lookup below goes straight through it. The
    // pointer is only stored here and nothing in this class frees it, so a test can go on changing
    // the type's fields and the foot sees the change.
    TypedFoot(Grid const& grid, UnitTypeClass* type) : GridFoot(grid), Type(type) {}
    ObjectTypeClass const* Class_Of() const override { return Type; }
    WeaponDataStruct const* Get_Class_Weapon_Data(int weapon) const override {
        return &Type->GetWeapon(weapon);
    }
    UnitTypeClass* Type;
};

// Fixture for the path tests: a rules world with a fresh grid map on top. The map is set up after
// the rules and its cells are freed before the rules are torn down, so the two nest.
struct FootPaths : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Fresh_Grid_Map();
    }
    void TearDown() override {
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Puts the foot at the centre of a grid cell, at height 0. A cell is 256 leptons wide, so the
    // centre lies 128 past its edge. Only Location is written; no cell is told that the foot
    // stands there.
    static void Place(FootClass& foot, int x, int y) {
        Cell const cell = GridFoot::At(x, y);
        foot.Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    }
};

TEST_F(FootPaths, AnIndexKeepsTheFirstFacingsAndAddsTheRest) {
    GridFoot foot(Grid(40, 6));
    Place(foot, 1, 1);
    // Both loops prepare the state of a foot that already has a path: five steps east, then the
    // end mark in the remaining places. Basic_Path is then asked to continue from index 5.
    for (int i = 0; i < FootClass::PATH_LENGTH; ++i) foot.Path[i] = FACING_NONE;
    for (int i = 0; i < 5; ++i) foot.Path[i] = FACING_E;
    // The new part starts at (6, 1), where the five kept facings end.
    ASSERT_TRUE(foot.Basic_Path(GridFoot::At(35, 1), 5, 0));
    // From (6, 1) to (35, 1) is 29 steps, more than the buffer has left after the five kept ones.
    // The buffer is therefore filled to its last place with no end mark, and the path still counts
    // from (1, 1), not from where the new part began.
    for (int i = 0; i < FootClass::PATH_LENGTH; ++i) EXPECT_EQ(foot.Path[i], FACING_E) << i;
    EXPECT_EQ(foot.PathStartCell, GridFoot::At(1, 1));
    EXPECT_EQ(int(foot.PathDelay), 0);

    // A short path brings its end with it.
    ASSERT_TRUE(foot.Basic_Path(GridFoot::At(4, 1), 0, 0));
    // Index 0 keeps nothing. From (1, 1) to (4, 1) is three steps, in places 0 to 2, and place 3
    // must hold the end mark, or the old eastward facings behind it would still be read as part of
    // the path.
    EXPECT_EQ(foot.Path[0], FACING_E);
    EXPECT_EQ(foot.Path[2], FACING_E);
    EXPECT_EQ(foot.Path[3], FACING_NONE);
}

TEST_F(FootPaths, TheLongestPathStaysInsideTheBuffer) {
    // A serpentine whose path is longer than the 2,000 facings Basic_Path asks for.
    Grid grid(72, 72);
    // Walls stand on the odd columns, with one opening each, by turns in row 71 and row 0: x = 1
    // opens at 71, x = 3 at 0, x = 5 at 71. Each open column must be walked nearly end to end, so
    // reaching (70, 0) takes some 36 columns of about 70 steps, around 2,500 in all.
    for (int x = 1; x < 72; x += 2) {
        int const gap = ((x - 1) / 2) % 2 == 0 ? 71 : 0;
        for (int y = 0; y < 72; ++y) {
            if (y != gap) grid.Block(x, y);
        }
    }
    GridFoot foot(grid);
    Place(foot, 0, 0);
    ASSERT_TRUE(foot.Basic_Path(GridFoot::At(70, 0), 0, 0));
    // The first opening is at the bottom of the map, so the stored part of the path runs straight
    // south down column 0. A full buffer of 24 facings ends at (0, 24), and a write past it would
    // not be needed to get there.
    EXPECT_EQ(Follow_Path(GridFoot::At(0, 0), FootClass::PATH_LENGTH, foot.Path), GridFoot::At(0, 24));
}

TEST_F(FootPaths, NoPathWaitsThePathDelayAndGivesUpTheMove) {
    Rule->PathDelay = 0.1;
    Grid grid(12, 12);
    // The wall fills column 6 in all 12 rows, so there is no way round it to (10, 1).
    for (int y = 0; y < 12; ++y) grid.Block(6, y);
    GridFoot foot(grid);
    Place(foot, 1, 1);
    AbstractClass* const target = &Map[GridFoot::At(10, 1)];
    foot.Destination = target;
    // A stale step is left in the path on purpose, so that the check below shows the failure
    // clearing it and not merely finding it empty.
    foot.Path[0] = FACING_E;
    EXPECT_FALSE(foot.Basic_Path(GridFoot::At(10, 1), 0, 0));
    EXPECT_EQ(foot.Path[0], FACING_NONE);
    EXPECT_EQ(foot.Destination, nullptr);
    EXPECT_EQ(foot.MissionQueue, MISSION_GUARD_AREA) << "a computer player's object guards its area";

    // Next to the unreachable cell the object only stops.
    foot.Destination = target;
    // From (5, 1) the blocked cell is the very next one. Here the failure keeps the destination,
    // where the far one above dropped it, so the two cases need separate expectations.
    Place(foot, 5, 1);
    foot.Cells.Block(6, 1, MOVE_NO);
    EXPECT_FALSE(foot.Basic_Path(GridFoot::At(6, 1), 0, 0));
    EXPECT_EQ(foot.Destination, target);
    // The rule's 0.1 becomes a wait of 90 frames, which is 0.1 times 900.
    EXPECT_EQ(int(foot.PathDelay), 90);
}

TEST_F(FootPaths, TheNavigationQueueLoopsWhenTheObjectQueuesItself) {
    GridFoot foot(Grid(8, 8));
    AbstractClass* const a = &Map[GridFoot::At(1, 1)];
    AbstractClass* const b = &Map[GridFoot::At(2, 2)];
    AbstractClass* const c = &Map[GridFoot::At(3, 3)];
    // The object's own address has two meanings. In an empty queue it is stored like another
    // destination; behind other entries it switches looping on and is not stored, which is why the
    // count stays at 3 further down.
    foot.Queue_Navigation_List(&foot);
    EXPECT_EQ(foot.NavigationQueue.Count(), 1) << "into an empty queue the object itself is a destination";
    foot.Clear_Navigation_List();
    // A null destination is ignored and takes no place in the queue.
    foot.Queue_Navigation_List(nullptr);
    EXPECT_EQ(foot.NavigationQueue.Count(), 0);
    foot.Queue_Navigation_List(a);
    foot.Queue_Navigation_List(b);
    foot.Queue_Navigation_List(c);
    foot.Queue_Navigation_List(&foot);
    EXPECT_TRUE(foot.NavigationQueueLoops);
    EXPECT_EQ(foot.NavigationQueue.Count(), 3);
    // The front entry becomes the destination and, because the queue loops, also goes to the back:
    // a, b, c turns into b, c, a. The count stays at 3 where a queue that does not loop would be
    // used up.
    foot.Handle_Navigation_List();
    EXPECT_EQ(foot.Destination, a);
    ASSERT_EQ(foot.NavigationQueue.Count(), 3);
    EXPECT_EQ(foot.NavigationQueue[0], b);
    EXPECT_EQ(foot.NavigationQueue[1], c);
    EXPECT_EQ(foot.NavigationQueue[2], a);
    // With a destination the queue waits.
    foot.Handle_Navigation_List();
    EXPECT_EQ(foot.NavigationQueue[0], b);
    foot.Clear_Navigation_List();
    // After clearing, a first entry that is not the object itself must leave the flag off, or a
    // new list would inherit the looping of the old one.
    foot.Queue_Navigation_List(b);
    EXPECT_FALSE(foot.NavigationQueueLoops) << "an empty queue stops looping";
}

// A guard that records each call to go idle.
class IdleFoot : public GridFoot {
public:
    using GridFoot::GridFoot;
    // Stands in for the real idle handling: it notes the two arguments and changes nothing else.
    // The queue and the destination therefore stay as the test left them, and the number of
    // entries equals the number of calls.
    bool Enter_Idle_Mode(bool initial, bool resume_path) override {
        Idles.push_back({initial, resume_path});
        return true;
    }
    std::vector<std::pair<bool, bool>> Idles;
};

TEST_F(FootPaths, AGuardWithNowhereToGoPicksUpTheQueueUnlessItIsLeavingAWarFactory) {
    AbstractClass* const a = &Map[GridFoot::At(1, 1)];
    // Only a guarding object without a destination goes idle, and then only if it is not linked to
    // a building whose type is a weapons factory. The last two rows differ in that type flag
    // alone, so a link by itself does not hold the object back.
    struct Case {
        MissionType Mission;
        bool HasDestination, InFactory, FactoryMakesVehicles;
        bool Idles;
    } const cases[] = {
        {MISSION_GUARD, false, false, false, true}, {MISSION_GUARD, true, false, false, false},
        {MISSION_MOVE, false, false, false, false}, {MISSION_GUARD, false, true, true, false},
        {MISSION_GUARD, false, true, false, true},
    };
    BuildingTypeClass* factory = new BuildingTypeClass("TWARF");
    BuildingClass* building = new BuildingClass(factory, nullptr);
    for (Case const& c : cases) {
        IdleFoot foot{Grid(8, 8)};
        foot.Mission = c.Mission;
        if (c.HasDestination) foot.Destination = &Map[GridFoot::At(3, 3)];
        factory->WeaponsFactory = c.FactoryMakesVehicles;
        // The link to the building is what places the object in the factory for this test; its
        // position plays no part.
        if (c.InFactory) foot.Links[0] = building;
        foot.Queue_Navigation_List(a);
        ASSERT_EQ(foot.Idles.size(), c.Idles ? 1u : 0u) << c.Mission << c.HasDestination << c.InFactory;
        if (c.Idles) {
            // The call must not be marked as an initial one and must ask for the path to be
            // resumed.
            EXPECT_EQ(foot.Idles[0], std::make_pair(false, true));
        }
        // Queueing itself (the loop) asks the same.
        foot.Queue_Navigation_List(&foot);
        EXPECT_EQ(foot.Idles.size(), c.Idles ? 2u : 0u);
        // The building is shared by all the cases and outlives each foot, so the link is taken off
        // by hand before the foot goes out of scope.
        foot.Links[0] = nullptr;
        foot.Destination = nullptr;
    }
    delete building;
}

#if TV2_EDITION_QM
TEST_F(FootPaths, StoppingAnObjectHeldByAnotherLocomotorReleasesTheHolder) {
    GridFoot held{Grid(8, 8)};
    GridFoot holder{Grid(8, 8)};
    // The hold is recorded on both sides: the held object knows its source and the holder knows
    // its target. Releasing has to clear both, or one object would keep pointing at the other.
    held.LocomotorImbued = true;
    held.LocomotorSource = &holder;
    holder.LocomotorTarget = &held;
    // A new destination is refused while held, and the hold stays.
    held.Assign_Destination(&Map[GridFoot::At(2, 2)], true);
    EXPECT_EQ(held.Destination, nullptr);
    EXPECT_EQ(holder.LocomotorTarget, &held);
    // A null destination is the order to stop, and it is what ends the hold. It also leaves the
    // release marked as pending on the held object.
    held.Assign_Destination(nullptr, true);
    EXPECT_EQ(holder.LocomotorTarget, nullptr);
    EXPECT_EQ(held.LocomotorSource, nullptr);
    EXPECT_TRUE(held.LocomotorReleasePending);
    // Without the imbued flag the source is someone else's business.
    GridFoot other{Grid(8, 8)};
    other.LocomotorSource = &holder;
    holder.LocomotorTarget = &other;
    other.Assign_Destination(nullptr, true);
    EXPECT_EQ(holder.LocomotorTarget, &other);
    EXPECT_FALSE(other.LocomotorReleasePending);
    // This pair was left linked by the check above, so both pointers are cleared here before the
    // objects are destroyed.
    holder.LocomotorTarget = nullptr;
    other.LocomotorSource = nullptr;
}
#endif

// A straight replacement may cross at most three threatened cells when it tolerates threat and
// none when it does not. The map's threat regions are 4 x 4 cells: the region of the cells
// x = 4..7 of the rows 0..3 is the threatened one.
TEST_F(FootPaths, AStraightLineCrossesAtMostThreeThreatenedCellsAndNoneWhenNotTolerant) {
    // Goes after the object that names it.
    std::unique_ptr<HouseClass> const owner(new HouseClass(nullptr));
    HouseClass* const house = owner.get();
    GridFoot foot(Grid(16, 8), house);
    foot.ThreatAvoidance = 1.0;
    // The two assertions below fix the region's eastern edge: x = 7 is still inside and x = 8 is
    // outside. The counts in the table rest on that.
    int const region = Map.Cell_Region(GridFoot::At(4, 1));
    ASSERT_EQ(Map.Cell_Region(GridFoot::At(7, 1)), region);
    ASSERT_NE(Map.Cell_Region(GridFoot::At(8, 1)), region);
    struct Case {
        // The line runs six steps east and the start cell is not counted. From x = 3 it enters 4
        // to 9, four of them threatened. From x = 4, itself threatened, it enters 5 to 10, and
        // only 5, 6 and 7 count.
        int FromX;
        bool Threat, Tolerant, Plotted;
    } const cases[] = {
        {3, true, true, false},  // four threatened cells, 4 to 7
        {4, true, true, true},   // three, 5 to 7
        {4, true, false, false}, // any one is too many
        {4, false, false, true},
    };
    for (Case const& c : cases) {
        // The threat table has two dimensions while a region is a single number, so it is split
        // into row and column by the number of regions across.
        house->RegionThreat[region / HouseClass::THREAT_REGIONS_ACROSS]
                           [region % HouseClass::THREAT_REGIONS_ACROSS] = c.Threat ? 100 : 0;
        FacingType facings[8];
        EXPECT_EQ(
            Search.Plot_Straight_Line(facings, 6, GridFoot::At(c.FromX, 1), Cell(6, 0), &foot, 0, c.Tolerant),
            c.Plotted)
            << c.FromX << " " << c.Threat << " " << c.Tolerant;
    }
}

// A corner's shortcut is refused where the threat on a cell times the object's avoidance
// reaches 1. NE, NE, SE, SE from (2, 5) would become E, E, E, E through (3..6, 5); the
// threatened region holds x = 4..7, y = 4..7, so the smaller shortcut through (4, 4) is refused too.
TEST_F(FootPaths, AThreatenedShortcutIsRefused) {
    std::unique_ptr<HouseClass> const owner(new HouseClass(nullptr));
    GridFoot foot(Grid(12, 12), owner.get());
    int const region = Map.Cell_Region(GridFoot::At(4, 5));
    ASSERT_EQ(Map.Cell_Region(GridFoot::At(4, 4)), region);
    ASSERT_NE(Map.Cell_Region(GridFoot::At(3, 5)), region);
    // Runs one path through Cut_Corners and returns its facings. The path is edited in place, so
    // each call builds fresh arrays; otherwise a later case would start from an already shortened
    // path.
    auto cut = [&] {
        std::vector<FacingType> facings = {FACING_NE, FACING_NE, FACING_SE, FACING_SE, FACING_NONE};
        std::vector<int> heights(facings.size(), 0);
        PathStruct path{};
        path.Start = GridFoot::At(2, 5);
        // The length counts the end mark as well: four facings and FACING_NONE make 5. That is why
        // the loop below stops one short of it, and it reads the length again after the call.
        path.Length = 5;
        path.Facings = facings.data();
        path.Heights = heights.data();
        Search.Cut_Corners(&path, &foot);
        std::vector<int> out;
        for (int i = 0; i < path.Length - 1; ++i) out.push_back(path.Facings[i]);
        return out;
    };
    struct Case {
        int Threat;
        double Avoidance;
        // The products are 0, 1, 0.5 and 1, so the first and third rows cut the corner and the
        // others keep it. The uncut path crosses threatened cells too, at (5, 4) and (6, 5), yet
        // it is left as it is: the threat only stops the replacement.
        std::vector<int> Facings;
    } const cases[] = {
        {0, 1.0, {FACING_E, FACING_E, FACING_E, FACING_E}},
        {1, 1.0, {FACING_NE, FACING_NE, FACING_SE, FACING_SE}},
        {1, 0.5, {FACING_E, FACING_E, FACING_E, FACING_E}},
        {2, 0.5, {FACING_NE, FACING_NE, FACING_SE, FACING_SE}},
    };
    for (Case const& c : cases) {
        owner->RegionThreat[region / HouseClass::THREAT_REGIONS_ACROSS]
                           [region % HouseClass::THREAT_REGIONS_ACROSS] = c.Threat;
        foot.ThreatAvoidance = c.Avoidance;
        EXPECT_EQ(cut(), c.Facings) << c.Threat << " x " << c.Avoidance;
    }
}

// Up or down, the step is possible only where the lower cell slopes.
TEST_F(FootPaths, HeightsOneApartNeedASlope) {
    GridFoot foot(Grid(8, 8));
    CellClass& low = Map[GridFoot::At(2, 2)];
    CellClass& high = Map[GridFoot::At(3, 2)];
    // The results follow LowSloped alone, in both directions. A slope on the upper cell changes
    // nothing, as rows two and three show when compared.
    struct Case {
        bool LowSloped, HighSloped;
        MoveType Up, Down;
    } const cases[] = {
        {false, false, MOVE_NO, MOVE_NO},
        {true, false, MOVE_OK, MOVE_OK},
        {false, true, MOVE_NO, MOVE_NO},
        {true, true, MOVE_OK, MOVE_OK},
    };
    for (Case const& c : cases) {
        low.Level = 2;
        high.Level = 3;
        low.SlopeIndex = c.LowSloped ? 1 : 0;
        high.SlopeIndex = c.HighSloped ? 1 : 0;
        int level = 2;
        bool onto = false;
        EXPECT_EQ(foot.Can_Reach(&high, FACING_E, level, onto, &low), c.Up) << c.LowSloped << c.HighSloped;
        // The level is passed by reference and must match the cell being left, so it is set to 3
        // again before the step down.
        level = 3;
        EXPECT_EQ(foot.Can_Reach(&low, FACING_W, level, onto, &high), c.Down) << c.LowSloped << c.HighSloped;
        EXPECT_FALSE(onto);
    }
    // The same height answers by the level asked for; no facing only fills in a deck's level.
    low.Level = high.Level = 2;
    low.SlopeIndex = high.SlopeIndex = 0;
    int level = 2;
    bool onto = false;
    EXPECT_EQ(foot.Can_Reach(&high, FACING_E, level, onto, nullptr), MOVE_OK);
    // Both cells lie at level 2 and there is no bridge, so nothing can be entered at level 6.
    level = 6;
    EXPECT_EQ(foot.Can_Reach(&high, FACING_E, level, onto, &low), MOVE_NO);
    level = -1;
    EXPECT_EQ(foot.Can_Reach(&high, FACING_E, level, onto, &low), MOVE_OK) << "no level: from the cell left";
    low.Level = 3;
    EXPECT_EQ(foot.Can_Reach(&high, FACING_E, level, onto, &low), MOVE_NO) << "down one without a slope";
    low.Level = 2;
    // With a bridge flag on the cell and no facing, the call writes the deck's level back: 2 for
    // the ground plus 4 for the bridge gives 6.
    high.Flags = high.Flags | CellClass::FLAG_BRIDGE_HERE;
    EXPECT_EQ(foot.Can_Reach(&high, FACING_NONE, level, onto, nullptr), MOVE_OK);
    EXPECT_EQ(level, 6);
    high.Flags = high.Flags & ~CellClass::FLAG_BRIDGE_HERE;
}

TEST_F(FootPaths, ZoneTestsWithoutRulesAndForNoCell) {
    // A plain grid foot has no unit type behind it, so there is no movement zone to compare and
    // the answer is yes.
    GridFoot untyped(Grid(8, 8));
    EXPECT_TRUE(untyped.Is_In_Same_Zone(Coord(0, 0, 0)));
    UnitTypeClass* type = new UnitTypeClass("PATHTESTER");
    TypedFoot foot(Grid(8, 8), type);
    type->MovementZone = MZONE_NONE;
    EXPECT_TRUE(foot.Is_In_Same_Zone(Coord(0, 0, 0))) << "no movement zone, no zone rules";
    type->MovementZone = MZONE_NORMAL;
    // 100 leptons is less than one cell width of 256, so the coordinate falls in cell (0, 0). With
    // a real movement zone the same lookup that passed above now fails.
    EXPECT_FALSE(foot.Is_In_Same_Zone(Coord(100, 100, 0))) << "the none cell";
}

TEST_F(FootPaths, SafetyPointLooksOnTheFarSideInRings) {
    Grid grid(12, 12);
    GridFoot foot(grid);
    // From (0, 0) toward (5, 5) faces south-east: the rings start west of (5, 5) and go north,
    // then east.
    EXPECT_EQ(foot.Safety_Point(GridFoot::At(0, 0), GridFoot::At(5, 5), 1, 3), GridFoot::At(4, 4));
    // Each block removes the cell just returned, which brings out the next one in the search
    // order. After (4, 4) and (5, 4) the first ring has nothing more to offer and the answer comes
    // from two cells away, at (3, 4).
    foot.Cells.Block(4, 4);
    EXPECT_EQ(foot.Safety_Point(GridFoot::At(0, 0), GridFoot::At(5, 5), 1, 3), GridFoot::At(5, 4));
    foot.Cells.Block(5, 4);
    EXPECT_EQ(foot.Safety_Point(GridFoot::At(0, 0), GridFoot::At(5, 5), 1, 3), GridFoot::At(3, 4));
    // The last argument is an exclusive limit: with 1 and 2 only the first ring is searched, and
    // nothing there is left. The same call with 3 also looked at the second ring.
    EXPECT_EQ(foot.Safety_Point(GridFoot::At(0, 0), GridFoot::At(5, 5), 1, 2), CELL_NONE);
}

TEST_F(FootPaths, SpeedDestinationAndTheTube) {
    GridFoot foot(Grid(8, 8));
    // Speed is a fraction of full speed and is clamped to the range 0 to 1: 1.5 becomes 1.0, -0.1
    // becomes 0.0, and 0.25 passes unchanged.
    foot.Set_Speed(1.5);
    EXPECT_EQ(foot.Speed, 1.0);
    foot.Set_Speed(-0.1);
    EXPECT_EQ(foot.Speed, 0.0);
    foot.Set_Speed(0.25);
    EXPECT_EQ(foot.Speed, 0.25);

    Place(foot, 2, 2);
    EXPECT_EQ(foot.Destination_Coord(nullptr), foot.Location) << "no locomotor: the object's own centre";
    TubeClass* tube = new TubeClass(GridFoot::At(1, 1), FACING_E);
    tube->ExitCell = GridFoot::At(6, 3);
    // The foot refers to its tube by index into Tubes, not by pointer. While the index is set, the
    // object is heading for the centre of the tube's exit cell, wherever it stands itself.
    foot.TubeIndex = static_cast<signed char>(Tubes.ID(tube));
    Cell const exit = GridFoot::At(6, 3);
    EXPECT_EQ(foot.Destination_Coord(nullptr), Coord(exit.X * 256 + 128, exit.Y * 256 + 128, 0));
    EXPECT_FALSE(foot.Is_Moving_Onto_Bridge(nullptr));
    // -1 means no tube. It is set before the tube is deleted, so the foot does not keep an index
    // to an entry that is gone.
    foot.TubeIndex = -1;
    delete tube;
}

TEST_F(FootPaths, TheLocomotorAnswersEntryAndTakesTheDestination) {
    tv2test::TestFoot foot;
    tv2test::TestLocomotor* locomotor = tv2test::TestLocomotor::Give(&foot);
    (void)locomotor;
    CellClass& cell = Map[GridFoot::At(3, 3)];
    // The test foot answers from its table; the foot object's own answer is the locomotor's.
    EXPECT_EQ(foot.FootClass::Can_Enter_Cell(&cell, FACING_NONE, -1, nullptr, false), MOVE_OK);
    EXPECT_EQ(foot.FootClass::Can_Enter_Cell(nullptr, FACING_NONE, -1, nullptr, true), MOVE_NO);
    foot.Assign_Destination(&cell, true);
    EXPECT_EQ(foot.Destination, &cell);
    foot.FollowTarget = &cell;
    // Aborting has to drop both the destination and the object being followed; a follow target
    // left behind would still name somewhere to go.
    foot.AbortMotion();
    EXPECT_EQ(foot.Destination, nullptr);
    EXPECT_EQ(foot.FollowTarget, nullptr);
}

TEST_F(FootPaths, SlowIsNoWeaponADeployOrASpeedBelowFourteen) {
    UnitTypeClass* type = new UnitTypeClass("SLOWTESTER");
    TypedFoot foot(Grid(4, 4), type);
    type->Speed = 20;
    // The type is fast enough at 20, so the missing weapon alone makes it slow. Each later step
    // changes one thing, to keep the causes apart.
    EXPECT_TRUE(foot.Is_Considered_Slow()) << "no weapon";
    type->GetWeapon(0).WeaponType = new WeaponTypeClass("SLOWGUN");
    EXPECT_FALSE(foot.Is_Considered_Slow());
    // 14 is the first speed that is not slow and 13 the last that is. The speed then returns to
    // 20, so that the tech level of -1 is the only cause left for the final answer.
    type->Speed = 14;
    EXPECT_FALSE(foot.Is_Considered_Slow());
    type->Speed = 13;
    EXPECT_TRUE(foot.Is_Considered_Slow());
    type->Speed = 20;
    type->TechLevel = -1;
    EXPECT_TRUE(foot.Is_Considered_Slow());
}

TEST_F(FootPaths, ABlockedHunterDropsItsTargetAndDestination) {
    GridFoot foot(Grid(4, 4));
    AbstractClass* const place = &Map[GridFoot::At(2, 2)];
    foot.Destination = place;
    // On guard the blocked move is kept; the same call under the hunt mission gives the
    // destination up.
    foot.Mission = MISSION_GUARD;
    foot.On_Movement_Blocked();
    EXPECT_EQ(foot.Destination, place);
    foot.Mission = MISSION_HUNT;
    foot.On_Movement_Blocked();
    EXPECT_EQ(foot.Destination, nullptr);
}

TEST_F(FootPaths, AStunnedObjectStopsAndForgetsItsPath) {
    tv2test::TestFoot foot;
    tv2test::TestLocomotor::Give(&foot);
    foot.Destination = &Map[GridFoot::At(2, 2)];
    foot.Path[0] = FACING_E;
    foot.Stun();
    EXPECT_EQ(foot.Destination, nullptr);
    EXPECT_EQ(foot.Path[0], FACING_NONE);
}

// A locomotor that carries another, for the drop pod and the warp.
class CarryingLocomotor : public tv2test::TestLocomotor, public IPiggyback {
public:
    // A locomotor still carried at the end is released here, which balances the AddRef in
    // Begin_Piggyback. After End_Piggyback the pointer is null and there is nothing to release.
    ~CarryingLocomotor() override {
        if (Carried != nullptr) Carried->Release();
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IPiggyback) {
            *out = static_cast<IPiggyback*>(this);
            AddRef();
            return S_OK;
        }
        return TestLocomotor::QueryInterface(iid, out);
    }
    // Both bases declare AddRef and Release. These overrides send the two to one count, so a
    // reference taken through either interface can be given back through the other.
    ULONG STDMETHODCALLTYPE AddRef() override { return TestLocomotor::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TestLocomotor::Release(); }
    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override {
        if (carried == nullptr) return E_POINTER;
        // Only one locomotor can be carried at a time. A second is refused, since overwriting the
        // pointer would lose the reference held on the first.
        if (Carried != nullptr) return E_FAIL;
        Carried = carried;
        Carried->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override {
        if (out == nullptr) return E_POINTER;
        *out = Carried;
        // The reference passes to the caller along with the pointer, so there is no Release here.
        // With nothing carried the caller gets null and S_FALSE.
        Carried = nullptr;
        return *out != nullptr ? S_OK : S_FALSE;
    }
    bool STDMETHODCALLTYPE Is_Ok_To_End() override { return false; }
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override { return GetClassID(out); }
    bool STDMETHODCALLTYPE Is_Piggybacking() override { return Carried != nullptr; }
    int Fetch_Object_Size() const override { return sizeof(CarryingLocomotor); }
    ILocomotion* Carried = nullptr;
};

struct Carriers : FootPaths {
    void TearDown() override {
        // A registered class is visible to the whole process, so it is revoked after each test. A
        // leftover would break the drop pod test, which first expects no such class to exist.
        for (DWORD cookie : Cookies) CoRevokeClassObject(cookie);
        FootPaths::TearDown();
    }
    // Registers the carrying locomotor under the given class id, so that engine code creating that
    // class gets one. The cookie is kept only on success, as the assertion leaves the function
    // otherwise.
    void Register(CLSID const& clsid) {
        DWORD cookie = 0;
        ASSERT_EQ(Register_Class_Factory<CarryingLocomotor>(clsid, &cookie), S_OK);
        Cookies.push_back(cookie);
    }
    std::vector<DWORD> Cookies;
};

TEST_F(Carriers, ADropPodCarriesTheObjectsOwnLocomotor) {
    tv2test::TestFoot foot;
    tv2test::TestLocomotor* own = tv2test::TestLocomotor::Give(&foot);
    foot.Link_DropPod();
    EXPECT_EQ(foot.Locomotor.Get(), static_cast<ILocomotion*>(own)) << "no drop-pod class: unchanged";
    Register(LocomotionClass::CLSIDs::Droppod);
    foot.Link_DropPod();
    ASSERT_NE(foot.Locomotor.Get(), static_cast<ILocomotion*>(own));
    // The downcast holds because Register made CarryingLocomotor the class behind this id.
    auto* pod = static_cast<CarryingLocomotor*>(foot.Locomotor.Get());
    EXPECT_EQ(pod->Carried, static_cast<ILocomotion*>(own));
    EXPECT_EQ(pod->LinkObject, &foot);
    // The carrier adds a reference and the foot gives up its own, so the count is back at 1.
    EXPECT_EQ(own->RefCount, 1) << "only the pod holds the old one";
}

#if TV2_EDITION_QM
TEST_F(Carriers, AWarpIsRefusedInTheseStatesAndRaisedOverABridge) {
    Register(LocomotionClass::CLSIDs::Teleport);
    tv2test::TestFoot foot;
    tv2test::TestLocomotor* own = tv2test::TestLocomotor::Give(&foot);
    Cell const cell = GridFoot::At(3, 3);
    Coord const target(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    foot.BeingChronoWarped = true;
    EXPECT_FALSE(foot.ChronoWarpTo(target));
    foot.BeingChronoWarped = false;
    foot.IronCurtainTimer = 100;
    foot.IronCurtainTimer.Start();
    if (foot.IsIronCurtained()) {
        EXPECT_FALSE(foot.ChronoWarpTo(target));
    }
    foot.IronCurtainTimer = 0;
    // The refused warps must not have swapped the locomotor.
    EXPECT_EQ(foot.Locomotor.Get(), static_cast<ILocomotion*>(own));

    CellClass& deck = Map[cell];
    deck.Flags = deck.Flags | CellClass::FLAG_BRIDGE_HERE;
    ASSERT_TRUE(foot.ChronoWarpTo(target));
    EXPECT_TRUE(foot.BeingChronoWarped);
    // The target was given at height 0, but its cell carries a bridge, so the stored destination
    // is raised to the deck. The move destination is the cell itself.
    EXPECT_EQ(foot.ChronoDestination, Coord(target.X, target.Y, BRIDGE_LEPTON_HEIGHT));
    EXPECT_EQ(foot.Destination, &deck);
    auto* teleport = static_cast<CarryingLocomotor*>(foot.Locomotor.Get());
    EXPECT_EQ(teleport->Carried, static_cast<ILocomotion*>(own));
    EXPECT_FALSE(foot.ChronoWarpTo(target)) << "already warping";
    deck.Flags = deck.Flags & ~CellClass::FLAG_BRIDGE_HERE;
}

TEST_F(FootPaths, TheJumpjetCellRecordMoves) {
    GridFoot foot(Grid(4, 4));
    CellClass& a = Map[GridFoot::At(1, 1)];
    CellClass& b = Map[GridFoot::At(2, 2)];
    a.Jumpjet = &foot;
    foot.JumpjetCell = a.CellID;
    // Moving the record clears the slot of the cell being left, but only if the new cell is a
    // different, real one, as the two calls further down show.
    foot.Jumpjet_OccupyCell(b.CellID);
    EXPECT_EQ(a.Jumpjet, nullptr);
    EXPECT_EQ(foot.JumpjetCell, b.CellID);
    b.Jumpjet = &foot;
    foot.Jumpjet_OccupyCell(b.CellID);
    EXPECT_EQ(b.Jumpjet, &foot) << "the same cell keeps its slot";
    foot.Jumpjet_OccupyCell(CELL_NONE);
    EXPECT_EQ(b.Jumpjet, &foot) << "leaving for no cell empties nothing";
    EXPECT_EQ(foot.JumpjetCell, CELL_NONE);
    // The last call left this slot filled, so it is emptied by hand before the foot is destroyed.
    b.Jumpjet = nullptr;
}
#endif

} // namespace foot_path_test

namespace foot_path_test {

// Zones and subzones of the whole map as clear ground, so that the walk estimate can answer.
void Build_Clear_Zones() {
    // The order matters: each cell's record is written first, then connections, zones and subzones
    // are rebuilt in turn. The iterator belongs to the map, so it is reset before the walk, which
    // ends when it returns null.
    tv2test::Clear_Land();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = 0;
        record.Passability = (unsigned char)PASSABILITY_CLEAR;
    }
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
}

TEST_F(FootPaths, AnOccupiedGoalIsKeptNearAndReplacedFarExceptForATrain) {
    Build_Clear_Zones();
    UnitTypeClass* type = new UnitTypeClass("PATHSTRAYER");
    // A movement zone other than none brings the zone rules into play, so the zones must have been
    // built beforehand.
    type->MovementZone = MZONE_NORMAL;
    type->SpeedType = SPEED_TRACK;
    Grid grid(16, 16);
    grid.Block(10, 10, MOVE_TEMP);
    Cell const goal = GridFoot::At(10, 10);
    Map[goal].OccupationFlags = 0x20;

    // 9 cells along the diagonal are 3,258 leptons, within a stray of 4,000.
    Rule->CloseEnough = 4000;
    TypedFoot near(grid, type);
    Place(near, 1, 1);
    near.Basic_Path(goal, 0, 0);
    // No destination was ever set on this foot, so null means that Basic_Path assigned no
    // substitute. The later checks read the field the same way.
    EXPECT_EQ(near.Destination, nullptr) << "kept";

    Rule->CloseEnough = 512;
    TypedFoot far(grid, type);
    Place(far, 1, 1);
    ASSERT_TRUE(far.Basic_Path(goal, 0, 0));
    ASSERT_NE(far.Destination, nullptr);
    // The foot is still 3,258 leptons away, well beyond 512, so a neighbouring cell is taken and
    // becomes the new destination.
    Cell const taken = static_cast<CellClass*>(far.Destination)->CellID;
    EXPECT_NE(taken, goal);
    EXPECT_LE(std::abs(taken.X - goal.X), 1);
    EXPECT_LE(std::abs(taken.Y - goal.Y), 1);
    int steps = 0;
    while (steps < FootClass::PATH_LENGTH && far.Path[steps] != FACING_NONE) ++steps;
    EXPECT_EQ(Follow_Path(far.Get_Cell(), steps, far.Path), taken) << "the path leads to the substitute";

    // A team member strays as far as its team allows, whatever the rules' close distance.
    Rule->CloseEnough = 4000;
    Rule->Stray = 512;
    TeamClass team;
    TypedFoot member(grid, type);
    Place(member, 1, 1);
    // With a close distance of 4,000 this foot would keep the goal, as the first one did. It is
    // replaced because for a team member the stray of 512 decides.
    member.Team = &team;
    ASSERT_TRUE(member.Basic_Path(goal, 0, 0));
    EXPECT_NE(member.Destination, nullptr) << "replaced";
    member.Team = nullptr;

    // The flag is set on the type that all these feet share, so the train case comes last. Its
    // distance and limit equal those of the second foot, which did take a substitute.
    type->IsTrain = true;
    Rule->CloseEnough = 512;
    TypedFoot train(grid, type);
    Place(train, 1, 1);
    train.Basic_Path(goal, 0, 0);
    EXPECT_EQ(train.Destination, nullptr) << "a train never substitutes";
    Map[goal].OccupationFlags = 0;
}

} // namespace foot_path_test
