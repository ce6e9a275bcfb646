// Low bridges of both families: the slices' neighbour masks, one slice's damage with the slices
// beside it re-evaluated, the ends, and the dispatch of a hit, on hand-laid bridges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/engine/rules/rules_world.h"
#include "triggers/tag.h"

namespace {

// The parameter is the family's first overlay: 74 wood, 205 concrete.
class LowBridge : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        base = GetParam();
        // Animations are placed only while a game is on.
        was_active = GameActive;
        GameActive = true;
    }
    void TearDown() override {
        Map.Free_Cells();
        GameActive = was_active;
    }
    bool was_active = false;

    static CellClass& At(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        EXPECT_NE(&cell, &MapClass::Invalid_Cell()) << x << "," << y;
        return cell;
    }
    // An east-west slice at x on row 30 (cells y 29-31), or a north-south one at y on column 30.
    void Slice_EW(int x, int offset) {
        for (int y = 29; y <= 31; ++y) At(x, y).OverlayTypeIndex = offset < 0 ? -1 : base + offset;
    }
    void Slice_NS(int y, int offset) {
        for (int x = 29; x <= 31; ++x) At(x, y).OverlayTypeIndex = offset < 0 ? -1 : base + offset;
    }
    // The offsets of the slices from x 20 to 24, after checking each slice's three cells agree.
    std::vector<int> Row() {
        std::vector<int> out;
        for (int x = 20; x <= 24; ++x) {
            int const k = At(x, 30).OverlayTypeIndex - base;
            EXPECT_EQ(At(x, 29).OverlayTypeIndex - base, k) << x;
            EXPECT_EQ(At(x, 31).OverlayTypeIndex - base, k) << x;
            out.push_back(k);
        }
        return out;
    }
    std::vector<int> Column() {
        std::vector<int> out;
        for (int y = 20; y <= 24; ++y) out.push_back(At(30, y).OverlayTypeIndex - base);
        return out;
    }
    bool Wood() const { return base == 74; }

    int base = 74;
};

// A backward end (20), three intact middles (1) and a forward end (18), x 20 to 24.
TEST_P(LowBridge, AMiddleSliceIsDamagedThenDestroyedThenLeftAlone) {
    Slice_EW(20, 20);
    for (int x = 21; x <= 23; ++x) Slice_EW(x, 1);
    Slice_EW(24, 18);
    tv2test::TestTag tag;
    At(21, 28).Tag = &tag; // two rows north of the bridge's centre line, between its ends
    int const springs = TagSpringCalls;

    // Through a cell of the top row: the slice's middle is one row down.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(22, 29)));
    EXPECT_EQ(Row(), (std::vector<int>{20, 5, 6, 4, 18}));
    EXPECT_EQ(TagSpringCalls, springs);

    EXPECT_TRUE(Map.Damage_Bridge(Cell(22, 31)));
    EXPECT_EQ(Row(), (std::vector<int>{20, 8, 26, 7, 18}));
    EXPECT_EQ(TagSpringCalls - springs, 1) << "once, from end to end";

    EXPECT_FALSE(Map.Damage_Bridge(Cell(22, 30)));
    EXPECT_EQ(Row(), (std::vector<int>{20, 8, 26, 7, 18}));
    At(21, 28).Tag = nullptr;
}

TEST_P(LowBridge, EndsTakeOneStepAndMarkTheirNeighbour) {
    Slice_EW(20, 20);
    for (int x = 21; x <= 23; ++x) Slice_EW(x, 2);
    Slice_EW(24, 18);
    EXPECT_FALSE(Wood() ? Map.Damage_Low_Bridge_EW(Cell(20, 30)) : Map.Damage_Low_Bridge2_EW(Cell(20, 30)));
    EXPECT_EQ(Row(), (std::vector<int>{21, 4, 2, 2, 18}));
    EXPECT_FALSE(Wood() ? Map.Damage_Low_Bridge_EW(Cell(20, 30)) : Map.Damage_Low_Bridge2_EW(Cell(20, 30)));
    EXPECT_EQ(Row(), (std::vector<int>{21, 4, 2, 2, 18}));
    // The forward end marks the slice behind it.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(24, 30)));
    EXPECT_EQ(Row(), (std::vector<int>{21, 4, 2, 5, 19}));
}

TEST_P(LowBridge, NeighbourMasksAndTheCollapseBetweenTwoDestroyedSlices) {
    struct Case {
        int backward, forward, mask;
    };
    // Edges facing the middle slice at x 22: 1 forward joined, 2 forward broken, 4 backward
    // joined, 8 backward broken; an overlay of the other axis or none counts as nothing.
    Case const cases[] = {{-1, -1, 0}, {1, 4, 1}, {1, 6, 1},  {1, 19, 1}, {1, 7, 2},
                          {1, 26, 2},  {5, 1, 4}, {21, 1, 4}, {8, 1, 8},  {26, 26, 10},
                          {6, 8, 5},   {7, 7, 6}, {26, 6, 9}, {1, 13, 0}, {14, 1, 0}};
    for (Case const& c : cases) {
        Slice_EW(21, c.backward);
        Slice_EW(22, 1);
        Slice_EW(23, c.forward);
        int const mask = Wood() ? Map.Get_Low_Bridge_EW_Neighbor_Mask(Cell(22, 30))
                                : Map.Get_Low_Bridge2_EW_Neighbor_Mask(Cell(22, 30));
        EXPECT_EQ(mask, c.mask) << c.backward << "," << c.forward;
    }
    // Between two destroyed slices a middle falls too.
    Slice_EW(21, 26);
    Slice_EW(23, 26);
    Wood() ? Map.Damage_Low_Bridge_Piece_EW(Cell(22, 30)) : Map.Damage_Low_Bridge2_Piece_EW(Cell(22, 30));
    EXPECT_EQ(At(22, 29).OverlayTypeIndex, base + 26);
    EXPECT_EQ(At(22, 31).OverlayTypeIndex, base + 26);
    // A mask of 0 changes nothing.
    Slice_EW(21, -1);
    Slice_EW(22, 2);
    Slice_EW(23, -1);
    Wood() ? Map.Damage_Low_Bridge_Piece_EW(Cell(22, 30)) : Map.Damage_Low_Bridge2_Piece_EW(Cell(22, 30));
    EXPECT_EQ(At(22, 30).OverlayTypeIndex, base + 2);
}

// A north-south bridge on column 30, y 20 (its forward end, north) to 24 (its backward end).
TEST_P(LowBridge, ANorthSouthBridgeTheSameWayAlongY) {
    Slice_NS(20, 22);
    for (int y = 21; y <= 23; ++y) Slice_NS(y, 10);
    Slice_NS(24, 24);
    // Through a cell of the west column.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(29, 22)));
    EXPECT_EQ(Column(), (std::vector<int>{22, 13, 15, 14, 24}));
    EXPECT_TRUE(Map.Damage_Bridge(Cell(31, 22)));
    EXPECT_EQ(Column(), (std::vector<int>{22, 16, 27, 17, 24}));
    for (int x = 29; x <= 31; ++x) EXPECT_EQ(At(x, 22).OverlayTypeIndex, base + 27) << x;
}

TEST_P(LowBridge, OnlyTheFamilysRangeIsDamaged) {
    // A destroyed slice is no target of the dispatch, nor is the other family's overlay.
    Slice_EW(22, 26);
    EXPECT_FALSE(Map.Damage_Bridge(Cell(22, 30)));
    EXPECT_EQ(At(22, 30).OverlayTypeIndex, base + 26);
    Slice_EW(22, 1);
    EXPECT_FALSE(Wood() ? Map.Damage_Low_Bridge2(Cell(22, 30)) : Map.Damage_Low_Bridge(Cell(22, 30)));
    EXPECT_EQ(At(22, 30).OverlayTypeIndex, base + 1);
    EXPECT_FALSE(Map.Damage_Bridge(Cell(-3, 600)));
    EXPECT_EQ(MapClass::Invalid_Cell().OverlayTypeIndex, -1);
}

// Nine slices from x 20 (the backward end) to 28 (the forward end), blown up through the third.
TEST_P(LowBridge, ABridgeBlownUpLosesFourSlicesFromItsMiddle) {
    Slice_EW(20, 20);
    for (int x = 21; x <= 27; ++x) Slice_EW(x, 1);
    Slice_EW(28, 18);
    int const springs = TagSpringCalls;
    tv2test::TestTag tag;
    At(25, 30).Tag = &tag;
    Wood() ? Map.Destroy_Low_Bridge_Span(Cell(22, 31)) : Map.Destroy_Low_Bridge2_Span(Cell(22, 31));
    std::vector<int> row;
    for (int x = 20; x <= 28; ++x) row.push_back(At(x, 30).OverlayTypeIndex - base);
    // Two behind, six ahead: the run starts at the fifth slice and goes forward.
    EXPECT_EQ(row, (std::vector<int>{20, 1, 1, 8, 26, 26, 26, 26, 19}));
    EXPECT_EQ(TagSpringCalls - springs, 4) << "once per destroyed slice";
    At(25, 30).Tag = nullptr;

    // Through a middle nearer its forward end the run goes backward.
    for (int x = 21; x <= 27; ++x) Slice_EW(x, 1);
    Slice_EW(28, 18);
    Wood() ? Map.Destroy_Low_Bridge_EW(Cell(26, 30)) : Map.Destroy_Low_Bridge2_EW(Cell(26, 30));
    row.clear();
    for (int x = 20; x <= 28; ++x) row.push_back(At(x, 30).OverlayTypeIndex - base);
    // cb 6, cf 2: from x 24 backward to x 21, which leaves the backward end damaged.
    EXPECT_EQ(row, (std::vector<int>{21, 26, 26, 26, 26, 7, 1, 1, 18}));
}

TEST_P(LowBridge, AHutTakesDownTheFirstLowBridgeOfItsFamilyInItsSquare) {
    // Two bridges within two cells of (22, 32): the slice at (20, 30) of the one on row 30 is met
    // before the north-south one on column 24 (x outermost).
    for (int x = 19; x <= 23; ++x) Slice_EW(x, x == 19 ? 20 : x == 23 ? 18 : 1);
    for (int y = 33; y <= 35; ++y) {
        for (int x = 23; x <= 25; ++x) At(x, y).OverlayTypeIndex = base + 10;
    }
    auto blow = [this](Cell const& c) {
        Wood() ? Map.DestroyWoodBridgeAt(c) : Map.DestroyConcreteBridgeAt(c);
    };
    blow(Cell(22, 32));
    EXPECT_EQ(At(21, 30).OverlayTypeIndex, base + 26);
    EXPECT_EQ(At(24, 34).OverlayTypeIndex, base + 10);
    // Nothing near: nothing changes.
    int const before = At(21, 30).OverlayTypeIndex;
    blow(Cell(10, 36));
    EXPECT_EQ(At(21, 30).OverlayTypeIndex, before);
}

// The generator's stream as it stands when the program starts, from the stream's model.
TEST(LowBridgeVariants, TheStreamSeededWithZeroPicksTheseVariants) {
    RMGRandom = Random2Class(0);
    std::vector<unsigned> four, six;
    for (int i = 0; i < 10; ++i) four.push_back(Pick_Random_UInt(0, 3));
    RMGRandom = Random2Class(0);
    for (int i = 0; i < 10; ++i) six.push_back(Pick_Random_UInt(0, 5));
    EXPECT_EQ(four, (std::vector<unsigned>{1, 1, 2, 2, 0, 1, 3, 0, 3, 2}));
    EXPECT_EQ(six, (std::vector<unsigned>{1, 2, 3, 3, 0, 2, 5, 1, 4, 4}));
    RMGRandom = Random2Class(0);
}

// A damaged backward end, slices broken towards a destroyed one, and an intact forward end.
TEST_P(LowBridge, ARepairRestoresEverySliceWithFreshVariants) {
    Slice_EW(20, 21);
    Slice_EW(21, 8);
    Slice_EW(22, 26);
    Slice_EW(23, 7);
    Slice_EW(24, 18);
    RMGRandom = Random2Class(0);
    // Through a cell of the destroyed slice's bottom row.
    Wood() ? Map.Repair_Low_Bridge_Span(Cell(22, 31)) : Map.Repair_Low_Bridge2_Span(Cell(22, 31));
    EXPECT_EQ(Row(), (std::vector<int>{20, 1, 1, 2, 18}));
    // An intact bridge draws nothing.
    Random2Class const before = RMGRandom;
    Wood() ? Map.Repair_Low_Bridge_EW(Cell(22, 30)) : Map.Repair_Low_Bridge2_EW(Cell(22, 30));
    EXPECT_EQ(Row(), (std::vector<int>{20, 1, 1, 2, 18}));
    EXPECT_EQ(RMGRandom.Position, before.Position);
    RMGRandom = Random2Class(0);
}

// A bridge blown up from its middle: each slice not yet destroyed gets an explosion on each of its
// three cells; the scenario's generator gives, per explosion, X and Y moved by at most 25 leptons,
// the type and the start delay. An empty list of explosion types draws nothing.
TEST_P(LowBridge, ExplosionsDrawFromTheScenariosGeneratorInTheirOrder) {
    Rule = new RulesClass;
    AnimTypeClass* const types[2] = {AnimTypeClass::Find_Or_Make("BOOMA"),
                                     AnimTypeClass::Find_Or_Make("BOOMB")};
    for (int listed : {0, 2}) {
        SCOPED_TRACE(listed);
        Scen = new ScenarioClass;
        ScenarioClass oracle;
        Rule->BridgeExplosions.Clear();
        for (int i = 0; i < listed; ++i) Rule->BridgeExplosions.Add(types[i]);
        for (int x = 20; x <= 24; ++x) Slice_EW(x, x == 20 ? 20 : x == 24 ? 18 : 0);
        Wood() ? Map.Destroy_Low_Bridge_EW(Cell(22, 30)) : Map.Destroy_Low_Bridge2_EW(Cell(22, 30));
        // From the middle slice x 22 toward larger x (neither side is shorter): 22, 23 and the end.
        struct Blast {
            int x, y, type, delay;
        };
        std::vector<Blast> expected;
        if (listed > 0) {
            for (int x = 22; x <= 24; ++x) {
                for (int y = 29; y <= 31; ++y) {
                    auto jitter = [&oracle](int value) {
                        double const r = double(oracle.RandomNumber(0, 2147483646)) / 2147483646.0;
                        return int(value + 50.0 * (r - 0.5));
                    };
                    int const bx = jitter(x * 256 + 128);
                    int const by = jitter(y * 256 + 128);
                    int const type = oracle.RandomNumber(0, listed - 1);
                    expected.push_back({bx, by, type, oracle.RandomNumber(1, 5)});
                }
            }
        }
        ASSERT_EQ(Anims.Count(), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            AnimClass const* a = Anims[int(i)];
            EXPECT_EQ(a->Location.X, expected[i].x) << i;
            EXPECT_EQ(a->Location.Y, expected[i].y) << i;
            EXPECT_EQ(a->Location.Z, 0) << i;
            EXPECT_LE(std::abs(a->Location.X - (22 + int(i) / 3) * 256 - 128), 25) << i;
            EXPECT_EQ(a->Type, types[expected[i].type]) << i;
            EXPECT_EQ(a->Delay, expected[i].delay) << i;
        }
        // The generator stands where the oracle's does: nothing else was drawn.
        EXPECT_EQ(Scen->RandomNumber(0, 2147483646), oracle.RandomNumber(0, 2147483646));
        while (Anims.Count() > 0) delete Anims[0];
        delete Scen;
        Scen = nullptr;
    }
    Rule->BridgeExplosions.Clear();
    Clear_Rules_World();
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, LowBridge, testing::Values(74, 205),
                         [](testing::TestParamInfo<int> const& info) {
                             return info.param == 74 ? "Wood" : "Concrete";
                         });

} // namespace
