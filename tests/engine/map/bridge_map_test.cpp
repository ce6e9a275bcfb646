// Every bridge of the generated bridge map destroyed and repaired: the loaded cells come back
// (picture variants aside) and the zones and subzones part the map as a fresh build does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "rmg/rmgrand.h"
#include "tests/engine/map/bridge_steps.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/bridge_maps.h"

namespace {

using Tiles = IsometricTileTypeClass;
using fixtures::BridgeMapBridge;

struct Snapshot {
    int tile, level, family;
    unsigned flags;
    bool operator==(Snapshot const& o) const {
        return tile == o.tile && level == o.level && family == o.family && flags == o.flags;
    }
};

// A low bridge's intact middles come in four pictures (0-3 along x, 9-12 along y); they count as
// one family here.
int Family(int overlay) {
    for (int first : {74, 205}) {
        int const k = overlay - first;
        if (k >= 0 && k <= 3) return first;
        if (k >= 9 && k <= 12) return first + 9;
    }
    return overlay;
}

class BridgeMapWorld : public testing::Test {
protected:
    void SetUp() override {
        // Clear land takes wheels, as the rules' land sections would have it; water does not.
        clear_ground = ::Ground[LAND_CLEAR];
        ::Ground[LAND_CLEAR].Cost[SPEED_WHEEL] = 1.0f;
        world.Read();
        layout = fixtures::bridge_map();
        tv2test::Make_Map(layout.width, layout.height);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, layout.width, layout.height));
        ASSERT_GE(Tiles::BridgeSet, 0);
        ASSERT_GE(Tiles::TrainBridgeSet, 0);
        ASSERT_GE(Tiles::WaterSet, 0);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
            cell->Recalc_Attributes(0);
        }
        // The ground first, then the overlays, as a map is read.
        for (BridgeMapBridge const& b : layout.bridges) {
            for (auto const& [x, y] : b.water) {
                CellClass& cell = At(x, y);
                cell.IsoTileTypeIndex = Tiles::WaterSet;
                cell.Recalc_Attributes(0);
            }
        }
        for (BridgeMapBridge const& b : layout.bridges) {
            int const set = b.kind == fixtures::BRIDGE_MAP_TRAIN ? Tiles::TrainBridgeSet : Tiles::BridgeSet;
            for (fixtures::BridgeMapCell const& c : b.cells) {
                if (c.set_number == 0) continue;
                CellClass& cell = At(c.x, c.y);
                cell.IsoTileTypeIndex = set + c.set_number - 1;
                cell.SubTileIndex = static_cast<unsigned char>(c.sub);
                cell.Recalc_Attributes(c.level);
            }
        }
        for (BridgeMapBridge const& b : layout.bridges) {
            for (fixtures::BridgeMapCell const& c : b.cells) {
                if (c.overlay < 0) continue;
                CellClass& cell = At(c.x, c.y);
                if (c.overlay == 24 || c.overlay == 237) cell.Set_Under_Rail_Bridge(FACING_N, true);
                if (c.overlay == 25 || c.overlay == 238) cell.Set_Under_Rail_Bridge(FACING_W, true);
                cell.OverlayTypeIndex = c.overlay;
                cell.OverlayData = 0;
            }
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    void TearDown() override {
        while (::Overlays.Count() > 0) delete ::Overlays[0];
        Map.Free_Cells();
        tv2test::Free_Theater();
        RMGRandom = Random2Class(0);
        ::Ground[LAND_CLEAR] = clear_ground;
    }

    CellClass& At(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        EXPECT_NE(&cell, &MapClass::Invalid_Cell()) << x << "," << y;
        return cell;
    }
    using Cells = std::map<std::pair<int, int>, Snapshot>;
    static Cells Snap() {
        unsigned const kept = CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE |
                              CellClass::FLAG_BRIDGE_REMAINS | CellClass::FLAG_EAST_WEST_BRIDGE |
                              CellClass::FLAG_BRIDGE_END_DAMAGED;
        Cells out;
        Map.Reset_Iterator();
        while (CellClass const* c = Map.Iterate()) {
            out[{c->CellID.X, c->CellID.Y}] = {c->IsoTileTypeIndex, c->Level, Family(c->OverlayTypeIndex),
                                               c->Flags & kept};
        }
        return out;
    }
    // Zone and subzone numbers as a partition: the n-th number met is n in every layer.
    static std::vector<int> Parts() {
        std::vector<int> out;
        for (int k = 0; k < 4; ++k) {
            std::map<int, int> order;
            for (int c = 0; c < Map.CellZoneCount; ++c) {
                int const v = k == 0 ? Map.CellZones[c].Zone : Map.CellSubzones[c].Subzone[k - 1];
                out.push_back(order.emplace(v, int(order.size())).first->second);
            }
        }
        return out;
    }

    // A ground unit's movement zone of a cell.
    static int Normal(int x, int y) {
        Cell const c{short(x), short(y)};
        return Map.Get_Cell_Zone(&c, MZONE_NORMAL, false);
    }
    // The near bank three cells before the near end, and the island one cell past the far end's
    // tile.
    static int Near_Bank(BridgeMapBridge const& b) {
        return b.near_y == b.far_y ? Normal(b.near_x - 3, b.near_y) : Normal(b.near_x, b.near_y - 3);
    }
    static int Island(BridgeMapBridge const& b) {
        return b.near_y == b.far_y ? Normal(b.far_x + 2, b.far_y) : Normal(b.far_x, b.far_y + 2);
    }
    // A cell whose 5 x 5 square holds, of the bridge, only the outer row (column) of the end's tile.
    static Cell Beside_Near(BridgeMapBridge const& b) {
        return b.near_y == b.far_y ? Cell(short(b.near_x - 4), short(b.near_y))
                                   : Cell(short(b.near_x), short(b.near_y - 4));
    }
    static Cell Beside_Far(BridgeMapBridge const& b) {
        return b.near_y == b.far_y ? Cell(short(b.far_x + 3), short(b.far_y))
                                   : Cell(short(b.far_x), short(b.far_y + 3));
    }
    using Links = std::vector<std::tuple<Cell, Cell, bool>>;
    static Links Connections() {
        Links out;
        for (int i = 0; i < Map.ZoneConnections.Count(); ++i) {
            ZoneConnectionClass const& c = Map.ZoneConnections[i];
            out.emplace_back(c.From, c.To, c.Active);
        }
        return out;
    }

    tv2test::TheaterWorld world{fixtures::bridge_theater(tv2test::EXPANSION)};
    fixtures::BridgeMap layout;
    GroundType clear_ground{};
};

class BridgeMap : public BridgeMapWorld, public testing::WithParamInterface<int> {};

TEST_P(BridgeMap, DestroyedAndRepairedGivesBackTheLoadedBridge) {
    BridgeMapBridge const& b = layout.bridges[size_t(GetParam())];
    SCOPED_TRACE(b.name);
    Cells const loaded = Snap();
    Cell const middle(short(b.middle_x), short(b.middle_y));
    Cell const hut(short(b.hut_x), short(b.hut_y));
    bool const high = b.kind == fixtures::BRIDGE_MAP_HIGH || b.kind == fixtures::BRIDGE_MAP_TRAIN;

    Links const loaded_links = Connections();
    // The repair cursor beside either end of a whole tile bridge finds its chain of spans whole.
    if (high) {
        EXPECT_EQ(Near_Bank(b), Island(b)) << "the bridge joins the banks";
        EXPECT_FALSE(Map.Can_Repair_Bridge(Beside_Near(b)));
        EXPECT_FALSE(Map.Can_Repair_Bridge(Beside_Far(b)));
    }

    if (high) {
        EXPECT_FALSE(Map.Damage_Bridge(middle));
        EXPECT_TRUE(Map.Damage_Bridge(middle));
        EXPECT_EQ(At(b.middle_x, b.middle_y).Level, 0);
        EXPECT_NE(Near_Bank(b), Island(b)) << "the fall parts the banks";
        Map.Zone_Reset();
        EXPECT_NE(Near_Bank(b), Island(b)) << "rebuilt afresh";
        EXPECT_TRUE(Map.Can_Repair_Bridge(Beside_Near(b)));
        EXPECT_TRUE(Map.Can_Repair_Bridge(Beside_Far(b)));
    } else if (b.kind == fixtures::BRIDGE_MAP_WOOD) {
        Map.DestroyWoodBridgeAt(hut);
    } else {
        Map.DestroyConcreteBridgeAt(hut);
    }
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 0);
    EXPECT_FALSE(Snap() == loaded);
    // The repair cursor asks for a low bridge's gap near the hut; at a tile bridge's hut the
    // search meets the far end's tile last (its row or column nearest the hut comes after the
    // middle's), and the chain from there finds the broken span.
    EXPECT_TRUE(Map.Can_Repair_Bridge(hut));

    switch (b.kind) {
    case fixtures::BRIDGE_MAP_HIGH:
        Map.Repair_Bridge(hut);
        break;
    case fixtures::BRIDGE_MAP_TRAIN:
        Map.Repair_Train_Bridge(hut);
        break;
    case fixtures::BRIDGE_MAP_WOOD:
        Map.Repair_Low_Bridge_Span(middle);
        break;
    case fixtures::BRIDGE_MAP_CONCRETE:
        Map.Repair_Low_Bridge2_Span(middle);
        break;
    }
    EXPECT_FALSE(Map.Can_Repair_Bridge(hut));
    if (high) {
        EXPECT_EQ(Near_Bank(b), Island(b)) << "the repair joins the banks again";
        EXPECT_FALSE(Map.Can_Repair_Bridge(Beside_Near(b)));
        EXPECT_FALSE(Map.Can_Repair_Bridge(Beside_Far(b)));
    }
    EXPECT_TRUE(Connections() == loaded_links);

    // A fallen middle rises by its centre cell and the two across it; its other cells keep the
    // level of the fall.
    Cells expected = loaded;
    if (high) {
        bool const east_west = b.near_y == b.far_y;
        for (fixtures::BridgeMapCell const& c : b.cells) {
            if (c.level == 0) continue;
            int const along = east_west ? c.x - b.middle_x : c.y - b.middle_y;
            int const across = east_west ? c.y - b.middle_y : c.x - b.middle_x;
            if (along != 0 || across < -1 || across > 1) expected[{c.x, c.y}].level -= 4;
        }
    }
    Cells const repaired = Snap();
    for (auto const& [at, cell] : expected) {
        EXPECT_TRUE(repaired.at(at) == cell) << "cell (" << at.first << ", " << at.second << ")";
    }
    std::vector<int> const after = Parts();
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    EXPECT_TRUE(Connections() == loaded_links);
    EXPECT_TRUE(after == Parts());
}

// Each tile bridge is listed as two spans: from the middle of its top end's centre line to the
// middle's centre, and from there to the bottom end's cell next to the span.
TEST_F(BridgeMapWorld, EveryTileBridgeIsListedAsTwoWholeSpans) {
    using Link = std::tuple<Cell, Cell, bool>;
    std::vector<Link> const expected = {
        {Cell(45, 50), Cell(50, 50), true}, {Cell(50, 50), Cell(55, 50), true}, // high east-west
        {Cell(84, 45), Cell(84, 50), true}, {Cell(84, 50), Cell(84, 55), true}, // high north-south
        {Cell(45, 70), Cell(50, 70), true}, {Cell(50, 70), Cell(55, 70), true}, // train
    };
    Links listed = Connections();
    auto const order = [](Link const& a, Link const& b) {
        auto const key = [](Link const& l) {
            return std::make_tuple(std::get<0>(l).X, std::get<0>(l).Y, std::get<1>(l).X, std::get<1>(l).Y);
        };
        return key(a) < key(b);
    };
    std::sort(listed.begin(), listed.end(), order);
    std::vector<Link> sorted = expected;
    std::sort(sorted.begin(), sorted.end(), order);
    EXPECT_TRUE(listed == sorted);
    for (int i = 0; i < Map.ZoneConnections.Count(); ++i) EXPECT_EQ(Map.ZoneConnections[i].IsTunnel, 0) << i;
}

// A blown-up hut with no low bridge of its family near takes down the tile bridge that goes with
// the family: the train bridge for wood, the high bridge for concrete; the other is left alone.
TEST_F(BridgeMapWorld, AHutWithoutALowBridgeNearTakesDownTheTileBridgeOfItsFamily) {
    struct Case {
        int bridge;
        bool wood;
        bool falls;
    };
    Case const cases[] = {
        {0, false, true}, {0, true, false}, {2, true, true}, {2, false, false}, {1, false, true}};
    for (Case const& k : cases) {
        if (&k != cases) {
            TearDown();
            SetUp();
        }
        BridgeMapBridge const& b = layout.bridges[size_t(k.bridge)];
        SCOPED_TRACE(b.name + (k.wood ? " / wood" : " / concrete"));
        Cells const loaded = Snap();
        Cell const hut(short(b.hut_x), short(b.hut_y));
        k.wood ? Map.DestroyWoodBridgeAt(hut) : Map.DestroyConcreteBridgeAt(hut);
        EXPECT_EQ(Map.BridgeCollapseList.Count(), 0);
        CellClass const& middle = At(b.middle_x, b.middle_y);
        int const set = b.kind == fixtures::BRIDGE_MAP_TRAIN ? Tiles::TrainBridgeSet : Tiles::BridgeSet;
        int const first = b.near_y == b.far_y ? Tiles::BridgeMiddle1 : Tiles::BridgeMiddle2;
        if (k.falls) {
            EXPECT_EQ(middle.IsoTileTypeIndex, set + first + 5 - 2) << "the fallen middle";
            EXPECT_EQ(middle.Level, 0);
        } else {
            EXPECT_TRUE(Snap() == loaded);
        }
        Cells const after = Snap();
        for (auto const& [at, cell] : loaded) {
            bool const near = std::abs(at.first - b.middle_x) <= 10 && std::abs(at.second - b.middle_y) <= 10;
            if (!near) {
                EXPECT_TRUE(after.at(at) == cell) << at.first << ", " << at.second;
            }
        }
    }
}

// Seeded hits, blasts and repairs on random cells round every bridge of the map: the walks keep
// to their bounds (the sanitizers watch), the collapse list is empty after every step, the dummy
// cell never changes, and repairs from every hut afterwards leave zones and subzones as a fresh
// build makes them.
TEST_F(BridgeMapWorld, RandomHitsAndRepairsOnEveryBridgeKeepToTheMap) {
    struct Case {
        unsigned seed;
        int steps;
    };
    Case const cases[] = {{1, 150}, {70, 150}, {2027, 150}};
    for (Case const& k : cases) {
        if (&k != cases) {
            TearDown();
            SetUp();
        }
        SCOPED_TRACE(k.seed);
        auto const before = tv2test::Dummy_Cell_State();
        tv2test::BridgeDraws next(k.seed);
        // Hits three times as often as each other step.
        tv2test::BridgeStep const steps[] = {tv2test::STEP_REPAIR,
                                             tv2test::STEP_REPAIR_TRAIN,
                                             tv2test::STEP_BLOW_UP_WOOD_HUT,
                                             tv2test::STEP_BLOW_UP_CONCRETE_HUT,
                                             tv2test::STEP_REPAIR_WOOD_SPAN,
                                             tv2test::STEP_REPAIR_CONCRETE_SPAN,
                                             tv2test::STEP_HIT,
                                             tv2test::STEP_HIT,
                                             tv2test::STEP_HIT};
        for (int step = 0; step < k.steps; ++step) {
            // A cell up to six cells round a bridge's middle.
            BridgeMapBridge const& b = layout.bridges[size_t(next(int(layout.bridges.size())))];
            Cell const c(short(b.middle_x - 6 + next(13)), short(b.middle_y - 6 + next(13)));
            tv2test::Bridge_Step(steps[next(9)], c);
            ASSERT_EQ(Map.BridgeCollapseList.Count(), 0) << step;
            Map.Can_Repair_Bridge(c);
            ASSERT_TRUE(before == tv2test::Dummy_Cell_State()) << step;
        }
        for (BridgeMapBridge const& b : layout.bridges) {
            Cell const hut(short(b.hut_x), short(b.hut_y));
            b.kind == fixtures::BRIDGE_MAP_TRAIN || b.kind == fixtures::BRIDGE_MAP_WOOD
                ? Map.Repair_Train_Bridge(hut)
                : Map.Repair_Bridge(hut);
        }
        EXPECT_TRUE(before == tv2test::Dummy_Cell_State());
        std::vector<int> const after = Parts();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        EXPECT_TRUE(after == Parts());
    }
}

std::string Bridge_Name(testing::TestParamInfo<int> const& info) {
    char const* const names[] = {"HighEastWest", "HighNorthSouth", "Train", "Wood", "Concrete"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryBridge, BridgeMap, testing::Range(0, 5), Bridge_Name);

} // namespace
