// A house's twelve planning paths: made with the house, waypoints placed at cell centres, one
// path per cell, a path closed into a loop, waypoints found by cell and by object, the next free
// path and the rules' length limit; the threat-node flag.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_test_support.h"

namespace {

// A cell is 256 units wide, so its centre lies 128 in: cell (3, 5) gives (896, 1408).
Coord Centre(int x, int y, int z = 0) {
    return Coord(x * 256 + 128, y * 256 + 128, z);
}

// Counts instead of just searching, so that a path listed twice is noticed as well as one that is
// missing.
int Listed(WaypointPathClass const* path) {
    int times = 0;
    for (int i = 0; i < WaypointPaths.Count(); i++) times += WaypointPaths[i] == path ? 1 : 0;
    return times;
}

struct HousePaths : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        // The scenario comes before any house, because houses and their paths take their numbers
        // from its counter.
        Scen = new ScenarioClass;
        Country = new HouseTypeClass("PathLand");
        House = new HouseClass(Country);
    }
    void TearDown() override {
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The loop above also frees houses that a test made and left behind, and it does so while
        // the scenario is still there.
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }
    // Waypoints added straight to a path, past the house's rules.
    void Fill(int path, int count, int row = 0) {
        // Each path gets its own pair of rows, path x 2 and the one after, so fills with `row` 0
        // or 1 never put two paths on one cell. `Fill(3, 1)` lands on cell (0, 6).
        for (int i = 0; i < count; i++) House->WaypointPaths[path]->Add_Waypoint(Centre(i, row + path * 2));
    }

    HouseTypeClass* Country = nullptr;
    HouseClass* House = nullptr;
};

TEST_F(HousePaths, AHouseIsMadeWithTwelveEmptyPathsEachListedOnce) {
    // The fixture's house has already listed its own paths, so only the difference is checked.
    int const before = WaypointPaths.Count();
    HouseClass* other = new HouseClass(nullptr);
    EXPECT_EQ(WaypointPaths.Count(), before + 12);
    for (HouseClass* house : {House, other}) {
        for (int p = 0; p < 12; p++) {
            WaypointPathClass const* const path = house->WaypointPaths[p];
            ASSERT_NE(path, nullptr) << p;
            EXPECT_EQ(path->Count(), 0);
            EXPECT_EQ(path->LoopIndex, -1);
            EXPECT_EQ(Listed(path), 1) << p;
            // Numbered in slot order after the house itself, from the scenario's counter.
            EXPECT_GT(path->ID, p == 0 ? house->ID : house->WaypointPaths[p - 1]->ID);
            EXPECT_EQ(Find_House_Path(house, p), path);
            EXPECT_EQ(house->Ensure_Path(p), path) << "an existing path is not made again";
        }
    }
    // Valid numbers are 0 to 11. Anything outside gives null both when looking a path up and when
    // asking for one to be made.
    EXPECT_EQ(Find_House_Path(House, 12), nullptr);
    EXPECT_EQ(Find_House_Path(House, -1), nullptr);
    EXPECT_EQ(Find_House_Path(nullptr, 0), nullptr);
    EXPECT_EQ(House->Ensure_Path(12), nullptr);
    EXPECT_EQ(House->Ensure_Path(-1), nullptr);
    delete other;
    EXPECT_EQ(WaypointPaths.Count(), before) << "a house takes its paths with it";
}

// The mouse asks for the waypoint under the pointer every frame; nothing it asks may number an
// object, or this machine's later objects would be numbered differently from every other's.
TEST_F(HousePaths, SearchesMakeNoObject) {
    House->WaypointPaths[4]->Add_Waypoint(Centre(10, 12));
    // A slot a loaded house may lack stays empty through every search.
    delete House->WaypointPaths[9];
    // The slot is nulled by hand so that it cannot keep pointing at the deleted path.
    House->WaypointPaths[9] = nullptr;
    int const next = Scen->UniqueIDCounter;
    int const listed = WaypointPaths.Count();
    // Made after the counter was read, and the counter is still expected to be unchanged: a
    // waypoint takes no number of its own.
    WaypointClass elsewhere(Centre(1, 1));
    PathType path = 0;
    char index = 0;
    // Makes the missing path the current one, so that the searches meet the empty slot on their
    // most direct route.
    House->CurrentWaypointPath = 9;
    int found = 0;
    for (short x = 0; x < 64; x++) {
        for (short y = 0; y < 64; y++) {
            WaypointClass* const at = House->Waypoint_At(Cell(x, y));
            found += at != nullptr ? 1 : 0;
            // The only waypoint is on path 4, which is not the current path, so its cell is the
            // one place that is refused.
            EXPECT_EQ(House->Can_Place_Waypoint(Cell(x, y)), at == nullptr);
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(House->New_Waypoint_Path(), 0);
    EXPECT_FALSE(House->Fetch_Waypoint_Data(&elsewhere, path, index));
    EXPECT_TRUE(House->Fetch_Waypoint_Data(House->Waypoint_At(Cell(10, 12)), path, index));
    EXPECT_TRUE(House->Can_Add_Waypoint_To_Path());
    EXPECT_EQ(Scen->UniqueIDCounter, next);
    EXPECT_EQ(WaypointPaths.Count(), listed);
    EXPECT_EQ(House->WaypointPaths[9], nullptr);
}

TEST_F(HousePaths, TheCurrentPathDecidesWhatAPlacementDoes) {
    // `can_add` and `placed` are separate answers. Placing on a closed path reports true but
    // leaves the count at 2, and a path at the length limit still takes a sixteenth waypoint.
    // Placement fails when there is no valid current path or when another path holds the cell,
    // whatever the height or the position within the cell.
    struct Case {
        char const* name;
        int current;
        std::function<void(HouseClass&)> setup;
        Coord place;
        bool can_add;
        bool placed;
        int count; // waypoints of the current path afterwards, or of path 3 without one
    };
    auto path3_at_4_4 = [](HouseClass& h) { h.WaypointPaths[3]->Add_Waypoint(Centre(4, 4)); };
    Case const cases[] = {
        {"no path started", -1, path3_at_4_4, Centre(7, 7), false, false, 1},
        {"a number past the last", 12, path3_at_4_4, Centre(7, 7), false, false, 1},
        {"another path's cell", 5, path3_at_4_4, Centre(4, 4, 8), true, false, 0},
        {"another path's cell, off its centre", 5, path3_at_4_4, Coord(4 * 256 + 3, 4 * 256 + 250, 0), true,
         false, 0},
        {"the current path crosses itself", 3, path3_at_4_4, Centre(4, 4), true, true, 2},
        {"a free cell", 5, path3_at_4_4, Centre(4, 5), true, true, 1},
        {"a closed path", 3,
         [](HouseClass& h) {
             h.WaypointPaths[3]->Add_Waypoint(Centre(4, 4));
             h.WaypointPaths[3]->Add_Waypoint(Centre(5, 4));
             h.WaypointPaths[3]->LoopIndex = 0;
         },
         Centre(9, 9), false, true, 2},
        {"fourteen waypoints", 3,
         [](HouseClass& h) {
             for (int i = 0; i < 14; i++) h.WaypointPaths[3]->Add_Waypoint(Centre(i, 20));
         },
         Centre(30, 30), true, true, 15},
        {"fifteen waypoints: placed all the same", 3,
         [](HouseClass& h) {
             for (int i = 0; i < 15; i++) h.WaypointPaths[3]->Add_Waypoint(Centre(i, 20));
         },
         Centre(30, 30), false, true, 16},
    };
    ASSERT_EQ(Rule->MaxWaypointPathLength, 15) << "the rules' default";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh house for each row, so no waypoint or closed loop carries over to the next.
        HouseClass* const house = new HouseClass(Country);
        house->CurrentWaypointPath = c.current;
        c.setup(*house);
        // Asked before placing, since the placement changes the answer: with 14 waypoints it is
        // true, but with the fifteenth in place it would be false.
        EXPECT_EQ(house->Can_Add_Waypoint_To_Path(), c.can_add);
        EXPECT_EQ(house->Can_Add_Waypoint_To_Path(c.current), c.can_add);
        EXPECT_EQ(house->Place_Waypoint(c.place), c.placed);
        // Rows without a valid current path look at path 3, where the setup put its waypoint, to
        // show that nothing was added to it.
        int const shown = c.current >= 0 && c.current < 12 ? c.current : 3;
        EXPECT_EQ(house->WaypointPaths[shown]->Count(), c.count);
        for (int p = 0; p < 12; p++) {
            if (p == 3 || p == shown) continue;
            EXPECT_EQ(house->WaypointPaths[p]->Count(), 0) << p;
        }
        delete house;
    }
}

TEST_F(HousePaths, AWaypointSitsAtItsCellsCentreAndKeepsItsHeight) {
    // 1000 / 256 = 3 and 3 x 256 + 128 = 896. For -100 the division gives 0 and so 128; rounding
    // down would give cell -1 and -128 instead.
    struct Case {
        Coord given, stored;
    };
    // (1000, 1300) lies in cell (3, 5); a position left of the map truncates towards cell 0.
    Case const cases[] = {
        {Coord(1000, 1300, 40), Coord(896, 1408, 40)},
        {Coord(768, 1280, 0), Coord(896, 1408, 0)},
        {Coord(1023, 1535, -5), Coord(896, 1408, -5)},
        {Coord(-100, 300, 7), Coord(128, 384, 7)},
    };
    House->CurrentWaypointPath = 6;
    for (Case const& c : cases) {
        // Emptied for each row, so that the waypoint just placed is the only one and sits at index
        // 0.
        House->WaypointPaths[6]->Clear();
        ASSERT_TRUE(House->Place_Waypoint(c.given));
        ASSERT_EQ(House->WaypointPaths[6]->Count(), 1);
        EXPECT_EQ(House->WaypointPaths[6]->Waypoints[0].Coord, c.stored);
    }
}

TEST_F(HousePaths, TheLengthLimitIsTheRulesValueHeldToWhatAPositionCanHold) {
    House->CurrentWaypointPath = 2;
    Rule->MaxWaypointPathLength = 3;
    Fill(2, 2);
    EXPECT_TRUE(House->Can_Add_Waypoint_To_Path());
    // Goes on the next row of cells, so the third waypoint does not repeat the cell of the first.
    // The path now holds 3, which is the limit.
    Fill(2, 1, 1);
    EXPECT_FALSE(House->Can_Add_Waypoint_To_Path());
    EXPECT_TRUE(House->Can_Add_Waypoint_To_Path(7)) << "another, empty path";

    // A limit of 0 or less closes even a path without waypoints.
    Rule->MaxWaypointPathLength = 0;
    EXPECT_FALSE(House->Can_Add_Waypoint_To_Path(7));
    Rule->MaxWaypointPathLength = -4;
    EXPECT_FALSE(House->Can_Add_Waypoint_To_Path(7));

    // A waypoint's position on its path is a char: a larger limit is read as 127, said once.
    Rule->MaxWaypointPathLength = 400;
    House->WaypointPaths[2]->Clear();
    // Spread over two rows of cells so that no cell repeats: waypoint 125 is at (25, 51). 126
    // waypoints leave room for exactly one more below 127.
    for (int i = 0; i < 126; i++) House->WaypointPaths[2]->Add_Waypoint(Centre(i % 100, 50 + i / 100));
    // The capture covers both questions that follow, so the exact match with a single line shows
    // that the second one stays silent.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(House->Can_Add_Waypoint_To_Path());
    House->WaypointPaths[2]->Add_Waypoint(Centre(99, 99));
    EXPECT_FALSE(House->Can_Add_Waypoint_To_Path());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "house: MaxWaypointPathLength 400 is read as 127\n");
    PathType path = -1;
    char index = 0;
    // Index 126 belongs to the last waypoint the limit allows, and it still fits into a char that
    // ends at 127.
    ASSERT_TRUE(House->Fetch_Waypoint_Data(&House->WaypointPaths[2]->Waypoints[126], path, index));
    EXPECT_EQ(path, 2);
    EXPECT_EQ(int(index), 126);

    // A path slot a loaded house lacks counts as an open, empty path.
    Rule->MaxWaypointPathLength = 15;
    House->WaypointPaths[2]->Clear();
    delete House->WaypointPaths[9];
    House->WaypointPaths[9] = nullptr;
    EXPECT_TRUE(House->Can_Add_Waypoint_To_Path(9));
}

TEST_F(HousePaths, TheNextFreePathIsTheLowestWithoutWaypoints) {
    EXPECT_EQ(House->New_Waypoint_Path(), 0);
    Fill(0, 1);
    EXPECT_EQ(House->New_Waypoint_Path(), 1);
    Fill(1, 2);
    // Path 2 is left as a gap, which has to be found before the free paths above 3.
    Fill(3, 1);
    EXPECT_EQ(House->New_Waypoint_Path(), 2);
    for (int p = 0; p < 12; p++) {
        if (House->WaypointPaths[p]->Count() == 0) Fill(p, 1);
    }
    EXPECT_EQ(House->New_Waypoint_Path(), -1);
    House->WaypointPaths[5]->Clear();
    EXPECT_EQ(House->New_Waypoint_Path(), 5) << "a path emptied again is free";
    // Filled again, as path 5 would otherwise be returned ahead of path 8.
    Fill(5, 1);
    House->WaypointPaths[8]->Delete_Waypoint(0);
    EXPECT_EQ(House->New_Waypoint_Path(), 8);
    Fill(8, 1);
    // A slot without a path is free, and asking makes none.
    delete House->WaypointPaths[10];
    House->WaypointPaths[10] = nullptr;
    EXPECT_EQ(House->New_Waypoint_Path(), 10);
    EXPECT_EQ(House->WaypointPaths[10], nullptr);
}

TEST_F(HousePaths, SelectingAWaypointClosesTheCurrentPathThere) {
    House->CurrentWaypointPath = 4;
    // The waypoints get the indices 0, 1 and 2, so cell (3, 2) is index 1.
    for (int x : {2, 3, 4}) ASSERT_TRUE(House->Place_Waypoint(Centre(x, 2)));
    House->WaypointPaths[7]->Add_Waypoint(Centre(9, 9));
    WaypointPathClass* const path = House->WaypointPaths[4];

    EXPECT_FALSE(House->Select_Waypoint(Centre(9, 9))) << "another path's waypoint";
    EXPECT_FALSE(House->Select_Waypoint(Centre(5, 2)));
    EXPECT_EQ(path->LoopIndex, -1);
    House->CurrentWaypointPath = -1;
    EXPECT_FALSE(House->Select_Waypoint(Centre(3, 2))) << "no current path";
    EXPECT_EQ(path->LoopIndex, -1);
    EXPECT_EQ(House->WaypointPaths[7]->LoopIndex, -1);

    House->CurrentWaypointPath = 4;
    // A corner of cell (3, 2) at another height: the waypoint is matched by its cell, not by exact
    // position.
    EXPECT_TRUE(House->Select_Waypoint(Coord(3 * 256 + 1, 2 * 256 + 255, 90)));
    EXPECT_EQ(path->LoopIndex, 1);
    // After the last waypoint the path goes on at the loop index rather than at the start, so
    // index 0 is left out of the loop.
    EXPECT_EQ(path->Get_Next_Waypoint(path->Get_Waypoint(2)), path->Get_Waypoint(1));
    EXPECT_FALSE(House->Can_Add_Waypoint_To_Path());
    EXPECT_TRUE(House->Place_Waypoint(Centre(8, 2)));
    EXPECT_EQ(path->Count(), 3) << "a closed path takes no more";
}

TEST_F(HousePaths, TheWaypointAtACellIsTheFirstInPathOrder) {
    // Path 6 gets its waypoint first, yet path 1 is found, so the order of adding plays no part.
    // Within path 1, index 1 comes before index 2 in the same cell. The waypoints are added
    // directly because `Place_Waypoint` would refuse a cell held by another path.
    House->WaypointPaths[6]->Add_Waypoint(Centre(5, 5));
    House->WaypointPaths[1]->Add_Waypoint(Centre(6, 6));
    House->WaypointPaths[1]->Add_Waypoint(Centre(5, 5, 16));
    House->WaypointPaths[1]->Add_Waypoint(Centre(5, 5, 32));
    int path = -1, index = -1;
    WaypointClass* const found = House->Waypoint_At(Cell(5, 5), &path, &index);
    EXPECT_EQ(found, House->WaypointPaths[1]->Get_Waypoint(1));
    EXPECT_EQ(path, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(House->Waypoint_At(Cell(6, 6)), House->WaypointPaths[1]->Get_Waypoint(0));
    EXPECT_EQ(House->Waypoint_At(Cell(6, 5)), nullptr);
    EXPECT_FALSE(House->Can_Place_Waypoint(Cell(6, 6)));
    // The current path's own waypoints do not block a cell, so (6, 6) becomes free to place on,
    // while (5, 5) is still held by path 6.
    House->CurrentWaypointPath = 1;
    EXPECT_FALSE(House->Can_Place_Waypoint(Cell(5, 5))) << "path 6 is there too";
    EXPECT_TRUE(House->Can_Place_Waypoint(Cell(6, 6)));
}

TEST_F(HousePaths, AWaypointIsFoundAsTheObjectNotByItsCell) {
    Fill(3, 3);
    Fill(8, 2);
    WaypointClass* const second = House->WaypointPaths[3]->Get_Waypoint(1);
    PathType path = 0;
    char index = 9;
    ASSERT_TRUE(House->Fetch_Waypoint_Data(second, path, index));
    EXPECT_EQ(path, 3);
    EXPECT_EQ(int(index), 1);
    ASSERT_TRUE(House->Fetch_Waypoint_Data(House->WaypointPaths[8]->Get_Waypoint(1), path, index));
    EXPECT_EQ(path, 8);
    EXPECT_EQ(int(index), 1);

    // The copy has the same position but lies on no path, so it must not be found: the search goes
    // by address.
    WaypointClass copy = *second;
    // Set to values that differ from the failure results, so that -1 and 0 can only have been
    // written by the call.
    path = 5;
    index = 4;
    EXPECT_FALSE(House->Fetch_Waypoint_Data(&copy, path, index));
    EXPECT_EQ(path, -1);
    EXPECT_EQ(int(index), 0);
    path = 5;
    index = 4;
    EXPECT_FALSE(House->Fetch_Waypoint_Data(nullptr, path, index));
    EXPECT_EQ(path, -1);
    EXPECT_EQ(int(index), 0);
    HouseClass* const other = new HouseClass(Country);
    EXPECT_FALSE(other->Fetch_Waypoint_Data(second, path, index)) << "another house's waypoint";
}

// The freed paths go with their house: a house made again in the same memory has its own.
TEST_F(HousePaths, AHouseMadeAgainWhereAnotherWasStartsWithNoWaypoints) {
    // A fixed, aligned block puts both houses at the same address, which two calls of plain `new`
    // would not guarantee.
    alignas(HouseClass) static unsigned char room[sizeof(HouseClass)];
    int const listed = WaypointPaths.Count();
    HouseClass* first = ::new (room) HouseClass(Country);
    first->CurrentWaypointPath = 0;
    for (int x : {1, 2, 3}) first->Place_Waypoint(Centre(x, 1));
    // Leaves a closed loop on the first path and a waypoint on the last, so anything kept from the
    // first house would show in the second.
    first->WaypointPaths[0]->LoopIndex = 0;
    first->WaypointPaths[11]->Add_Waypoint(Centre(5, 5));
    first->~HouseClass();
    EXPECT_EQ(WaypointPaths.Count(), listed);

    HouseClass* second = ::new (room) HouseClass(Country);
    EXPECT_EQ(second->CurrentWaypointPath, -1);
    EXPECT_EQ(second->New_Waypoint_Path(), 0);
    EXPECT_EQ(second->Waypoint_At(Cell(1, 1)), nullptr);
    for (int p = 0; p < 12; p++) {
        ASSERT_NE(second->WaypointPaths[p], nullptr);
        EXPECT_EQ(second->WaypointPaths[p]->Count(), 0) << p;
        EXPECT_EQ(second->WaypointPaths[p]->LoopIndex, -1) << p;
        EXPECT_EQ(Listed(second->WaypointPaths[p]), 1) << p;
    }
    EXPECT_EQ(WaypointPaths.Count(), listed + 12);
    // Ended by hand, because the memory did not come from `new`: a house still listed would be
    // passed to `delete` in `TearDown`.
    second->~HouseClass();
}

TEST_F(HousePaths, ActivatingTheThreatNodeSetsItsFlag) {
    HouseClass* const plain = new HouseClass(nullptr);
    ASSERT_FALSE(plain->IsThreatNodeActive);
    plain->Activate_Threat_Node();
    EXPECT_TRUE(plain->IsThreatNodeActive);
    // The second call shows that the flag is set and not toggled.
    plain->Activate_Threat_Node();
    EXPECT_TRUE(plain->IsThreatNodeActive);
}

} // namespace
