// Harvesters looking for work: the ring scans for resource and weeds, the weighted choice, the
// drive there; and the same cells as the python3 model beside the test on seeded fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "session/session.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "units/unit.h"
#include "units/unittype.h"

#ifndef TV2_SOURCE_DIR
#define TV2_SOURCE_DIR "."
#endif

namespace techno_verdite_test {

// The value of one stage of the suite's resource: a cell of stage s is worth 10 x (s + 1).
int const STAGE_VALUE = 10;

struct Harvesting : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Image = new OverlayTypeClass("TRESIMG");
        Image->IsVerdite = true;
        Image->Land = LAND_VERDITE;
        Kind = new VerditeClass("TRES");
        Kind->Image = Image;
        Kind->NumImages = 1;
        Kind->NumSlopes = 0;
        Kind->Value = STAGE_VALUE;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->VisFlags |= CellClass::VIS_MAPPED;
    }
    void TearDown() override { Battlefield::TearDown(); }
    // The cases count cells from the middle of the map's diamond of valid cells.
    static constexpr int O = 40;
    static Cell C(int x, int y) {
        return Cell(short(x + O), short(y + O));
    }
    CellClass& At(int x, int y) {
        return Map[C(x, y)];
    }
    static void Bare(CellClass& cell) {
        cell.Land = LAND_CLEAR;
        cell.OverlayTypeIndex = OVERLAY_NONE;
        cell.OverlayData = 0;
    }
    void Resource(int x, int y, int stage) {
        CellClass& cell = At(x, y);
        cell.Land = LAND_VERDITE;
        cell.OverlayTypeIndex = OverlayType(Image->HeapID);
        cell.OverlayData = static_cast<unsigned char>(stage);
    }
    void Weeds(int x, int y, int growth) {
        CellClass& cell = At(x, y);
        cell.Land = LAND_WEEDS;
        cell.OverlayData = static_cast<unsigned char>(growth);
    }
    UnitClass* Harvester(int x, int y, HouseClass* house = nullptr) {
        UnitClass* unit = new UnitClass(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Battlefield::Centre(x + O, y + O), DirType{0, 0}));
        return unit;
    }
    Cell Ring_Scan(UnitClass* unit, int radius) {
#if TV2_EDITION_QM
        return unit->FootClass::ScanForVerdite(radius, 0);
#else
        return unit->Search_For_Verdite(radius, false);
#endif
    }

    OverlayTypeClass* Image = nullptr;
    VerditeClass* Kind = nullptr;
};

TEST_F(Harvesting, TheRingScanAnswersTheRichestCellOfTheNearestRingWithAny) {
    struct Case {
        char const* what;
        std::vector<std::vector<int>> cells; // x, y, stage
        int radius;
        Cell answer;
    } const cases[] = {
        {"standing on it, any radius", {{0, 0, 0}, {1, 0, 9}}, 0, C(0, 0)},
        {"radius 0 finds nothing else", {{1, 0, 5}}, 0, CELL_NONE},
        {"radius 1 finds nothing else", {{1, 0, 5}}, 1, CELL_NONE},
        {"radius 2 reaches ring 1", {{1, 0, 5}}, 2, C(1, 0)},
        {"radius 2 stops short of ring 2", {{2, 0, 5}}, 2, CELL_NONE},
        {"the nearer ring wins over a richer far one", {{2, 2, 11}, {-1, 0, 1}}, 5, C(-1, 0)},
        {"the richest of the ring", {{1, 1, 2}, {-1, 1, 7}, {0, -1, 3}}, 5, C(-1, 1)},
        {"equals: the first met, a corner on its right edge", {{1, 1, 4}, {1, -1, 4}}, 5, C(1, -1)},
        {"equals: the top edge by increasing offset", {{1, -1, 4}, {-1, -1, 4}}, 5, C(-1, -1)},
        {"equals: bottom before left", {{-1, 0, 4}, {0, 1, 4}}, 5, C(0, 1)},
        {"equals: left before right", {{2, 1, 4}, {-2, 1, 4}}, 5, C(-2, 1)},
        {"nothing at all", {}, 8, CELL_NONE},
    };
    for (Case const& c : cases) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) Bare(*cell);
        // The land is laid after the unit is placed, which works out its cell's land afresh.
        UnitClass* unit = Harvester(0, 0);
        for (std::vector<int> const& r : c.cells) Resource(r[0], r[1], r[2]);
        EXPECT_EQ(Ring_Scan(unit, c.radius), c.answer) << c.what;
#if TV2_EDITION_QM
        // The techno's own search counts only the land, here the same cells.
        EXPECT_EQ(unit->TechnoClass::ScanForVerdite(c.radius, 0), c.answer) << c.what;
#endif
        delete unit;
    }
}

// A scan radius far beyond the map still reaches the farthest cell the harvester could take, and
// a scan that finds nothing answers so: the rings end past the visible map, not at the radius.
TEST_F(Harvesting, AScanFarBeyondTheMapReachesItsFarthestCell) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) Bare(*cell);
    UnitClass* unit = Harvester(0, 0);
    Cell const centre = C(0, 0);
    // The oracle: every cell of the map laid in turn, the farthest ring among those that pass.
    Cell farthest = CELL_NONE;
    int distance = -1;
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cells.push_back(cell->CellID);
    for (Cell const& where : cells) {
        int const ring = std::max(std::abs(where.X - centre.X), std::abs(where.Y - centre.Y));
        if (ring <= distance) continue;
        Resource(where.X - O, where.Y - O, 3);
        Cell probe = where;
        if (unit->Verdite_Check(probe)) {
            farthest = where;
            distance = ring;
        }
        Bare(Map[where]);
    }
    ASSERT_GT(distance, 8);
    EXPECT_EQ(Ring_Scan(unit, 4096), CELL_NONE) << "nothing on the map";
    Resource(farthest.X - O, farthest.Y - O, 3);
    EXPECT_EQ(Ring_Scan(unit, 4096), farthest);
    EXPECT_EQ(Ring_Scan(unit, distance + 1), farthest) << "the radius that just reaches it";
    EXPECT_EQ(Ring_Scan(unit, distance), CELL_NONE) << "one short";
    Bare(Map[farthest]);
    Weeds(farthest.X - O, farthest.Y - O, 60);
    EXPECT_EQ(unit->Search_For_Weed(4096), farthest);
    delete unit;
}

TEST_F(Harvesting, APlayersHarvesterInASinglePlayerGameIgnoresShroudedResource) {
    UnitClass* mine = Harvester(0, 0);
    UnitClass* theirs = Harvester(1, 0, Enemy);
    Resource(0, 0, 0);
    Resource(2, 0, 9);
    Resource(0, 3, 1);
    At(2, 0).VisFlags &= ~CellClass::VIS_MAPPED;
    // Standing on the resource answers it, shrouded or not.
    At(0, 0).VisFlags &= ~CellClass::VIS_MAPPED;
    EXPECT_EQ(Ring_Scan(mine, 5), C(0, 0));
    Bare(At(0, 0));
    ASSERT_TRUE(mine->IsOwnedByPlayer);
    EXPECT_EQ(Ring_Scan(mine, 5), C(0, 3));
    EXPECT_EQ(Ring_Scan(theirs, 5), C(2, 0));
    // Outside a single-player game the shroud keeps nothing from anyone.
    Session.Type = GAME_SKIRMISH;
    EXPECT_EQ(Ring_Scan(mine, 5), C(2, 0));
    Session.Type = GAME_NORMAL;
}

TEST_F(Harvesting, WeedsCountFromGrowth48AndTheLastPassingCellOfTheRingWins) {
    struct Case {
        char const* what;
        std::vector<std::vector<int>> cells; // x, y, growth
        Cell answer;
    } const cases[] = {
        {"47 is too young", {{1, 0, 47}}, CELL_NONE},
        {"48 is ripe", {{1, 0, 48}}, C(1, 0)},
        {"on its own cell", {{0, 0, 200}, {1, 0, 200}}, C(0, 0)},
        {"the last met of the ring", {{1, -1, 60}, {1, 1, 60}, {1, 0, 60}}, C(1, 1)},
        {"the nearer ring", {{1, 0, 60}, {2, 0, 90}}, C(1, 0)},
    };
    for (Case const& c : cases) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) Bare(*cell);
        UnitClass* unit = Harvester(0, 0);
        for (std::vector<int> const& r : c.cells) Weeds(r[0], r[1], r[2]);
        EXPECT_EQ(unit->Search_For_Weed(5), c.answer) << c.what;
        delete unit;
    }
}

TEST_F(Harvesting, WeedCheckWritesTheOffsetCellOnlyOnTheVisibleMap) {
    UnitClass* unit = Harvester(0, 0);
    Weeds(1, 2, 100);
    Cell cell = C(0, 0);
    EXPECT_TRUE(unit->Weed_Check(cell, 1, 2));
    EXPECT_EQ(cell, C(1, 2));
    cell = C(0, 0);
    EXPECT_FALSE(unit->Weed_Check(cell, 3, 3));
    EXPECT_EQ(cell, C(3, 3)) << "on the map the candidate is kept even when it fails";
    cell = Cell(1, 1);
    EXPECT_FALSE(unit->Weed_Check(cell, -5, -5));
    EXPECT_EQ(cell, Cell(1, 1)) << "off the visible map the cell stays";
}

TEST_F(Harvesting, GoingToTheResourceHeadsThereOrHarvestsWhereItStands) {
    Resource(3, 0, 4);
    UnitClass* unit = Harvester(0, 0);
    EXPECT_FALSE(unit->Goto_Verdite(6, false));
    ASSERT_NE(unit->Destination, nullptr);
    EXPECT_EQ(unit->Destination, &Map[C(3, 0)]);
    // With a destination it does nothing at all.
    Resource(1, 0, 9);
    EXPECT_FALSE(unit->Goto_Verdite(6, false));
    EXPECT_EQ(unit->Destination, &Map[C(3, 0)]);
    unit->Assign_Destination(nullptr, true);
    Resource(0, 0, 0);
    EXPECT_TRUE(unit->Goto_Verdite(6, false));
    EXPECT_EQ(unit->Destination, nullptr);
    Weeds(0, 0, 10);
    Weeds(0, 2, 50);
    EXPECT_FALSE(unit->Goto_Weed(6));
    EXPECT_EQ(unit->Destination, &Map[C(0, 2)]);
}

#if TV2_EDITION_QM
TEST_F(Harvesting, TheWeightedChoiceDividesNearRingsByTheirShareOfTheGatherers) {
    // One cell in ring 1 (stage 8: 90) and one in ring 2 (stage 11: 120); the weights decide
    // which draw lands on which.
    struct Case {
        int gatherers;
        int ring1, ring2;
    } const cases[] = {
        {0, 90 / 3, 120 / 6},
        {1, 90 / 3, 120 / 6},
        {3, 90, 120 / 2},
        {6, 90, 120},
    };
    Resource(1, 0, 8);
    Resource(0, -2, 11);
    // The share counts the owner's gatherers on the map, placed far from the searched rings.
    UnitTypeClass* gatherer = new UnitTypeClass("TGATHERER");
    gatherer->Strength = 300;
    gatherer->ResourceGatherer = true;
    std::vector<UnitClass*> fleet;
    for (Case const& c : cases) {
        while (int(fleet.size()) < c.gatherers) {
            fleet.push_back(new UnitClass(gatherer, Own));
            ASSERT_TRUE(
                fleet.back()->Unlimbo(Battlefield::Centre(O + 8 + int(fleet.size()), O + 8), DirType{0, 0}));
        }
        ASSERT_EQ(Own->Active_Gatherers(), c.gatherers);
        UnitClass* unit = Harvester(0, 0);
        int const total = c.ring1 + c.ring2;
        for (int n = 0; n < 20; n++) {
            Random2Class copy = Scen->RandomNumber;
            int const pick = copy(1, total);
            // Walked ring by ring: the ring-2 cell lies on the top edge of ring 2.
            Cell const expect = pick <= c.ring1 ? C(1, 0) : C(0, -2);
            EXPECT_EQ(unit->Search_For_Verdite_Weighted(3), expect) << c.gatherers << " draw " << pick;
            EXPECT_EQ(Scen->RandomNumber.Position, copy.Position) << "one draw";
        }
        delete unit;
    }
    // Another house's gatherers are not the owner's share; one taken off the map leaves it.
    UnitClass* theirs = new UnitClass(gatherer, Enemy);
    ASSERT_TRUE(theirs->Unlimbo(Battlefield::Centre(O + 8, O + 10), DirType{0, 0}));
    EXPECT_EQ(Own->Active_Gatherers(), 6);
    EXPECT_EQ(Enemy->Active_Gatherers(), 1);
    fleet.back()->Limbo();
    EXPECT_EQ(Own->Active_Gatherers(), 5);
}

TEST_F(Harvesting, ARunAlongOneEdgeIsOneWeightedEntry) {
    Own->ResourceGatherers = 6;
    // Five cells along the top edge of ring 2, and a lone one on its bottom edge worth 1.
    for (int x = -2; x <= 2; x++) Resource(x, -2, 11);
    Resource(0, 2, 0);
    UnitClass* unit = Harvester(0, 0);
    // Entries in the order met: (-2,-2) from the top edge's run, the same corner again as the
    // left edge's first cell, (2,-2) as the right edge's, then (0,2) worth 10.
    int const total = 120 + 120 + 120 + 10;
    for (int n = 0; n < 30; n++) {
        Random2Class copy = Scen->RandomNumber;
        int const pick = copy(1, total);
        Cell const expect = pick <= 240 ? C(-2, -2) : pick <= 360 ? C(2, -2) : C(0, 2);
        EXPECT_EQ(unit->Search_For_Verdite_Weighted(3), expect) << pick;
    }
    delete unit;
}
#endif

} // namespace techno_verdite_test

namespace techno_verdite_test {

// A cell of the model's answer: "dx dy" or "N" for none.
Cell Read_Cell(std::istringstream& in) {
    std::string first;
    in >> first;
    if (first == "N") return CELL_NONE;
    int dy = 0;
    in >> dy;
    return Harvesting::C(std::stoi(first), dy);
}

TEST_F(Harvesting, TheSearchesPickTheModelsCellsOnSeededFields) {
    char const* const edition = TV2_EDITION_QM ? "qm" : "base";
    auto model = tv2test::run_child({"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/harvest_model.py",
                                     edition, "20261220", "500"});
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream lines(model.output);
    std::string line;
    int fields = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line.substr(0, 120));
        std::istringstream in(line);
        int radius = 0, player = 0, gatherers = 0, count = 0;
        in >> radius >> player >> gatherers >> count;
        struct Laid {
            int x, y, kind, amount, shrouded, blocked;
        };
        std::vector<Laid> laid(count);
        for (Laid& l : laid) in >> l.x >> l.y >> l.kind >> l.amount >> l.shrouded >> l.blocked;
        std::string equals;
        in >> equals;
        ASSERT_EQ(equals, "=");
        Cell const scan = Read_Cell(in);
        Cell const weed = Read_Cell(in);
        Cell const land = Read_Cell(in);
        int entries = 0;
        in >> entries;
        std::vector<std::pair<Cell, int>> list(entries);
        for (auto& e : list) {
            int x = 0, y = 0;
            in >> x >> y >> e.second;
            e.first = C(x, y);
        }
        unsigned choice_seed = 0;
        in >> choice_seed;
        Cell const picked = Read_Cell(in);
        ASSERT_FALSE(in.fail());

        for (int y = -10; y <= 10; y++) {
            for (int x = -10; x <= 10; x++) {
                Bare(At(x, y));
                At(x, y).VisFlags |= CellClass::VIS_MAPPED;
            }
        }
        HouseClass* const house = player ? Own : Enemy;
#if TV2_EDITION_QM
        house->ResourceGatherers = gatherers;
#endif
        UnitClass* unit = Harvester(0, 0, house);
        std::vector<UnitClass*> blockers;
        for (Laid const& l : laid) {
            if (l.blocked) blockers.push_back(Harvester(l.x, l.y, house));
        }
        bool own_resource = false;
        for (Laid const& l : laid) {
            if (l.kind == LAND_VERDITE) Resource(l.x, l.y, l.amount);
            if (l.kind == LAND_WEEDS) Weeds(l.x, l.y, l.amount);
            if (l.shrouded) At(l.x, l.y).VisFlags &= ~CellClass::VIS_MAPPED;
            if (l.x == 0 && l.y == 0 && l.kind == LAND_VERDITE) own_resource = true;
        }
        EXPECT_EQ(Ring_Scan(unit, radius), scan);
        EXPECT_EQ(unit->Search_For_Weed(radius), weed);
#if TV2_EDITION_QM
        EXPECT_EQ(unit->TechnoClass::ScanForVerdite(radius, 0), land);
#else
        (void)land;
#endif
        // The generator starts where the model's does; the engine draws as often as one pick
        // over the list takes, and none without a list.
        Scen->RandomNumber = Random2Class(choice_seed);
        Random2Class copy = Scen->RandomNumber;
        int total = 0;
        for (auto const& e : list) total += e.second;
        if (total > 0) copy(1, total);
        Cell const expect = own_resource ? C(0, 0) : picked;
        EXPECT_EQ(unit->Search_For_Verdite_Weighted(radius), expect);
        EXPECT_EQ(Scen->RandomNumber.Position, copy.Position) << "one draw when there is a list, else none";
        for (UnitClass* blocker : blockers) delete blocker;
        delete unit;
        fields++;
    }
    EXPECT_EQ(fields, 500);
}

} // namespace techno_verdite_test
