// What the player sees on a 40 x 40 map: the shroud counter and the cell's cloak and sensor
// counts, sight areas (against the python3 model sight_model.py beside this file), the point
// queries, the whole-map operations, the exploring search and the location searches.
#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "units/infantry.h"
#include "units/infatype.h"

// The game mode's answer: false for the battle mode.
bool ModeSightEverywhere = true;

// A mode whose co-operative answer the test sets.
struct SightMode : MultiplayerGameMode {
    SightMode() : MultiplayerGameMode("", "", "", "", false, 0) {}
    bool IsCooperative() const override { return ModeSightEverywhere; }
};

namespace {

using CellSet = std::set<std::pair<int, int>>;

struct Sight : ::testing::Test {
    void SetUp() override {
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        // Clear ground, and the cells classed within the view as a scenario's pass classes them.
        tv2test::Clear_Land();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
        GameActive = true;
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        Own = new HouseClass(nullptr);
        Friend = new HouseClass(nullptr);
        Enemy = new HouseClass(nullptr);
        PlayerPtr = Own;
        Rule->RevealByHeight = false;
        Rule->AllyReveal = false;
    }
    void TearDown() override {
        delete Own;
        delete Friend;
        delete Enemy;
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
        Map.Free_Cells();
    }

    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static Coord Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }
    // The cells whose counter the sight lowered.
    static CellSet Lowered() {
        CellSet cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (cell->ShroudCounter < 0) cells.insert({cell->CellID.X, cell->CellID.Y});
        }
        return cells;
    }
    // The offsets of rings `from` to `to` by the ring rule, within the reach a sight of `reach`
    // keeps (truncated distance and column).
    static CellSet Rings(int cx, int cy, int from, int to, int reach) {
        CellSet cells;
        for (int dy = -12; dy <= 12; dy++) {
            for (int dx = -12; dx <= 12; dx++) {
                int const a = std::abs(dx), b = std::abs(dy);
                int const ring = std::max(a, b) + std::min(a, b) / 2;
                if (ring < from || ring > to) continue;
                if (a > reach || int(std::sqrt(double(dx * dx + dy * dy))) > reach) continue;
                cells.insert({cx + dx, cy + dy});
            }
        }
        return cells;
    }

    HouseClass* Own = nullptr;
    HouseClass* Friend = nullptr;
    HouseClass* Enemy = nullptr;
};

// ---- The cell's counters ----

TEST_F(Sight, ShroudCounterSkipsZeroAndKeepsToTheGaps) {
    CellClass& cell = At(40, 40);
    // No gap: raising cannot pass 0.
    cell.IncreaseShroudCounter();
    EXPECT_EQ(cell.ShroudCounter, 0);
    EXPECT_FALSE(cell.Flags & CellClass::FLAG_SHROUD_PENDING);
    // From 1 down: -1; and up again: 1 when a gap allows it.
    cell.ShroudCounter = 1;
    cell.ReduceShroudCounter();
    EXPECT_EQ(cell.ShroudCounter, -1);
    // Reduced to 0 or below, a cell neither visible nor revealed becomes both.
    EXPECT_EQ(cell.VisFlags & 0x18u, 0x18u);
    cell.GapCount = 1;
    cell.IncreaseShroudCounter();
    EXPECT_EQ(cell.ShroudCounter, 1);
    EXPECT_TRUE(cell.Flags & CellClass::FLAG_SHROUD_PENDING);
    // A revealed cell lowered to 0 or below is no longer to be shrouded again.
    cell.ReduceShroudCounter();
    EXPECT_EQ(cell.ShroudCounter, -1);
    EXPECT_FALSE(cell.Flags & CellClass::FLAG_SHROUD_PENDING);
    // Unshrouding a cell whose counter is up marks it for shrouding again.
    cell.VisFlags = 0;
    cell.ShroudCounter = 2;
    cell.Unshroud();
    EXPECT_EQ(cell.VisFlags & 0x18u, 0x18u);
    EXPECT_TRUE(cell.Flags & CellClass::FLAG_SHROUD_PENDING);
}

TEST_F(Sight, SensorsCountAndHouseNumbersOutOfRangeDoNothing) {
    CellClass& cell = At(40, 40);
    cell.Sensed_By(HousesType(3));
    cell.Sensed_By(HousesType(3));
    cell.Unsensed_By(HousesType(3));
    EXPECT_TRUE(cell.Is_Sensed(HousesType(3)));
    cell.Disguise_Sensed_By(HousesType(2));
    EXPECT_TRUE(cell.Is_Disguise_Sensed(HousesType(2)));
    cell.Disguise_Unsensed_By(HousesType(2));
    EXPECT_FALSE(cell.Is_Disguise_Sensed(HousesType(2)));
    for (int house : {-1, int(CellClass::HOUSE_SLOTS), 1000}) {
        cell.Sensed_By(HousesType(house));
        cell.Cloaked_By(HousesType(house));
        EXPECT_FALSE(cell.Is_Sensed(HousesType(house)));
        EXPECT_FALSE(cell.Is_Cloaked(HousesType(house)));
    }
    EXPECT_EQ(cell.CloakedByHouses, 0u);
    // Cloaked for the player: the player's own objects always, others while no sensor sees them.
    EXPECT_FALSE(cell.Should_Draw_As_Cloaked(HousesType(Enemy->ID)));
    cell.Cloaked_By(HousesType(Enemy->ID));
    EXPECT_TRUE(cell.Should_Draw_As_Cloaked(HousesType(Enemy->ID)));
    cell.Sensed_By(HousesType(Own->ID));
    EXPECT_FALSE(cell.Should_Draw_As_Cloaked(HousesType(Enemy->ID)));
    cell.Cloaked_By(HousesType(Own->ID));
    EXPECT_TRUE(cell.Should_Draw_As_Cloaked(HousesType(Own->ID)));
    PlayerPtr = nullptr;
    EXPECT_FALSE(cell.Should_Draw_As_Cloaked(HousesType(Own->ID)));
}

// ---- Sight areas ----

TEST_F(Sight, AMovingUnitRevealsTheOuterRingsOnly) {
    Coord const viewer = Centre(40, 40);
    Map.RevealArea2(&viewer, 5, Own, 1, false, false, false, false);
    CellSet const lowered = Lowered();
    EXPECT_EQ(lowered, Rings(40, 40, 3, 5, 5));
    // Entries 21 to 88 of the ring table, rings 3 to 5.
    EXPECT_EQ(lowered.size(), size_t(88 - 21 + 1));
}

TEST_F(Sight, SightBeyondTenIsTen) {
    Coord const viewer = Centre(40, 40);
    Map.RevealArea2(&viewer, 12, Own, 0, false, false, false, false);
    EXPECT_EQ(Lowered(), Rings(40, 40, 0, 10, 10));
    EXPECT_EQ(Lowered().size(), 309u);
    // The first routine refreshes the edges of rings 0 to 11: 369 cells.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->ShroudFrame = 77;
    Map.RevealArea1(&viewer, 12, Own, 0, false, false, false, false);
    int refreshed = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) refreshed += cell->ShroudFrame != 77;
    EXPECT_EQ(refreshed, 369);
}

// A radius below nothing, as far down as the integers go, reveals nothing, and at the top of
// them as much as ten.
TEST_F(Sight, SightAtTheEndsOfTheIntegers) {
    Coord const viewer = Centre(40, 40);
    for (int radius : {-1, -3, INT_MIN}) {
        Map.RevealArea1(&viewer, radius, Own, 1, false, false, false, false);
        Map.RevealArea2(&viewer, radius, Own, 1, false, false, false, false);
        EXPECT_TRUE(Lowered().empty()) << radius;
    }
    Map.RevealArea2(&viewer, INT_MAX, Own, 0, false, false, false, false);
    EXPECT_EQ(Lowered().size(), 309u);
    Map.RevealArea3(&viewer, INT_MIN, INT_MAX, false);
}

TEST_F(Sight, HighGroundBlocksSight) {
    Rule->RevealByHeight = true;
    // The cell (45, 40), five east of a viewer at level 0, has its occluder at (46, 42): one step
    // back toward the viewer, shifted two cells down-right.
    for (int level : {3, 4}) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->ShroudCounter = 0;
        At(46, 42).Level = static_cast<signed char>(level);
        Coord const viewer = Centre(40, 40);
        Map.RevealArea2(&viewer, 6, Own, 0, false, false, true, false);
        EXPECT_EQ(At(45, 40).ShroudCounter, level == 4 ? 0 : -1) << level;
        // Without the flag the height is not asked.
        Map.RevealArea2(&viewer, 6, Own, 0, false, false, false, false);
        EXPECT_LT(At(45, 40).ShroudCounter, 0);
        At(46, 42).Level = 0;
    }
}

TEST_F(Sight, OnlyThePlayersAndSharedSightReachTheCells) {
    Coord const viewer = Centre(40, 40);
    Map.RevealArea2(&viewer, 4, Enemy, 0, false, false, false, false);
    Map.RevealArea2(&viewer, 4, nullptr, 0, false, false, false, false);
    EXPECT_TRUE(Lowered().empty());
    Friend->Allies = 1 << Houses.ID(Own);
    Map.RevealArea2(&viewer, 4, Friend, 0, false, false, false, false);
    EXPECT_TRUE(Lowered().empty());
    Rule->AllyReveal = true;
    Map.RevealArea2(&viewer, 4, Friend, 0, false, false, false, false);
    EXPECT_EQ(Lowered(), Rings(40, 40, 0, 4, 4));
    // A house whose radar the player spied on shares its sight too.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->ShroudCounter = 0;
    Enemy->RadarSpiedBy = 1u << Own->ID;
    Map.RevealArea2(&viewer, 2, Enemy, 0, false, false, false, false);
    EXPECT_EQ(Lowered(), Rings(40, 40, 0, 2, 2));
}

#if TV2_EDITION_QM
TEST_F(Sight, TheBattleModeKeepsThreeCellsShrouded) {
    SightMode battle;
    Session.Type = GAME_IPX;
    Session.GameMode = &battle;
    ModeSightEverywhere = false;
    // On a 40 x 40 map the three cells are (13, 51), (7, 45) and (53, 65).
    struct Viewer {
        int X, Y;
    };
    for (Viewer v : {Viewer{15, 51}, Viewer{9, 45}, Viewer{55, 65}}) {
        Coord const viewer = Centre(v.X, v.Y);
        Map.RevealArea2(&viewer, 4, Own, 0, false, false, false, false);
        Map.RevealArea1(&viewer, 4, Own, 0, false, false, false, false);
    }
    EXPECT_EQ(At(13, 51).ShroudCounter, 1);
    EXPECT_EQ(At(7, 45).ShroudCounter, 1);
    EXPECT_EQ(At(53, 65).ShroudCounter, 1);
    EXPECT_FALSE(At(13, 51).VisFlags & CellClass::VIS_MAPPED);
    EXPECT_LT(At(14, 51).ShroudCounter, 0);
    Map.Reveal(Own);
    EXPECT_FALSE(At(53, 65).VisFlags & CellClass::VIS_MAPPED);
    EXPECT_TRUE(At(52, 65).VisFlags & CellClass::VIS_MAPPED);
    // Another mode, or a game that is not a network game, shrouds none of them.
    ModeSightEverywhere = true;
    Coord const viewer = Centre(15, 51);
    Map.RevealArea2(&viewer, 4, Own, 0, false, false, false, false);
    EXPECT_LT(At(13, 51).ShroudCounter, 0);
    Session.GameMode = nullptr;
    Session.Type = GAME_NORMAL;
}
#endif

TEST_F(Sight, GapsShroudOnlyCellsWithoutACount) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->ShroudCounter = 0;
        cell->VisFlags = 0x18;
    }
    At(40, 40).ShroudCounter = 2;
    Map.Shroud_Gap_Area(Centre(40, 40), 2);
    EXPECT_EQ(At(40, 40).ShroudCounter, 2);
    EXPECT_EQ(At(40, 40).VisFlags, 0x18u);
    EXPECT_EQ(At(41, 40).ShroudCounter, 1);
    EXPECT_EQ(At(41, 40).VisFlags, 0u);
    // i² + j² < 9: (42, 42) and (38, 40) are inside, (42, 43) and (37, 40) outside.
    EXPECT_EQ(At(42, 42).ShroudCounter, 1);
    EXPECT_EQ(At(38, 40).ShroudCounter, 1);
    EXPECT_EQ(At(42, 43).ShroudCounter, 0);
    EXPECT_EQ(At(37, 40).ShroudCounter, 0);
    EXPECT_EQ(At(42, 43).VisFlags, 0x18u);
}

TEST_F(Sight, PointQueriesFollowTheHeight) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->VisFlags = 0;
    // Level 0 asks the point's cell.
    EXPECT_TRUE(Map.Is_Shrouded(Centre(40, 40)));
    At(40, 40).VisFlags = CellClass::VIS_MAPPED;
    EXPECT_FALSE(Map.Is_Shrouded(Centre(40, 40)));
    // Level 1 asks the cell one step up-left (40, 40) and its neighbour in direction 3: the
    // point is shrouded only when both are.
    Coord const raised = Centre(41, 41, LEVEL_LEPTON_H);
    EXPECT_FALSE(Map.Is_Shrouded(raised));
    At(40, 40).VisFlags = 0;
    EXPECT_TRUE(Map.Is_Shrouded(raised));
    Cell const b = Adjacent_Cell(Cell(40, 40), FacingType(3));
    At(b.X, b.Y).VisFlags = CellClass::VIS_MAPPED;
    EXPECT_FALSE(Map.Is_Shrouded(raised));
    // Level 2 asks the cell one step up-left alone.
    EXPECT_TRUE(Map.Is_Shrouded(Centre(41, 41, 2 * LEVEL_LEPTON_H)));
    At(40, 40).FriendlyGapCount = 1;
    EXPECT_TRUE(Map.Is_Under_Fog(Centre(41, 41, 2 * LEVEL_LEPTON_H)));
    EXPECT_FALSE(Map.Is_Under_Fog(Centre(41, 41)));
}

// Fog is the cell's seen flag; only a defeated player of a multiplayer game who stays on to
// watch (the flag the defeat sets) sees through it.
TEST_F(Sight, ADefeatedPlayerWhoWatchesSeesThroughTheFog) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Flags &= ~unsigned(CellClass::FLAG_SEEN);
    Coord const point = Centre(20, 20);
    struct Case {
        GameType type;
        bool defeated;
        int watching;
        bool fogged;
    } const cases[] = {
        {GAME_NORMAL, false, 0, true},  {GAME_NORMAL, true, 1, true},    {GAME_SKIRMISH, false, 1, true},
        {GAME_SKIRMISH, true, 0, true}, {GAME_SKIRMISH, true, 1, false}, {GAME_IPX, true, 1, false},
    };
    for (Case const& c : cases) {
        Session.Type = c.type;
        Own->IsDefeated = c.defeated;
        MuteSWLaunches = c.watching;
        EXPECT_EQ(Map.Is_Fogged(point), c.fogged)
            << "type " << c.type << " defeated " << c.defeated << " watching " << c.watching;
    }
    // A seen cell is clear whatever the game.
    At(20, 20).Flags |= CellClass::FLAG_SEEN;
    Session.Type = GAME_SKIRMISH;
    MuteSWLaunches = 0;
    EXPECT_FALSE(Map.Is_Fogged(point));
    MuteSWLaunches = 0;
    Own->IsDefeated = false;
    Session.Type = GAME_NORMAL;
}

// Every viewer of the list reveals on a map with a plateau four levels up, with and without the
// height rule; the engine and the model agree on every cell.
TEST_F(Sight, RevealedCellsAgreeWithTheModel) {
    int const x0 = 42, y0 = 36, x1 = 50, y1 = 44, plateau = 4;
    std::string const viewers = "40,40,6;46,40,5;52,40,7;44,30,4;38,46,9;";
    for (bool by_height : {false, true}) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->ShroudCounter = 0;
            cell->VisFlags = 0;
            int const x = cell->CellID.X, y = cell->CellID.Y;
            cell->Level = static_cast<signed char>(x >= x0 && x <= x1 && y >= y0 && y <= y1 ? plateau : 0);
        }
        Rule->RevealByHeight = by_height;
        std::istringstream list(viewers);
        std::string item;
        while (std::getline(list, item, ';')) {
            int x = 0, y = 0, radius = 0;
            ASSERT_EQ(std::sscanf(item.c_str(), "%d,%d,%d", &x, &y, &radius), 3);
            Coord const viewer = Centre(x, y, At(x, y).Level * LEVEL_LEPTON_H);
            Map.RevealArea2(&viewer, radius, Own, 0, false, false, true, false);
        }
        std::string ours;
        for (int x = 0; x <= 80; x++) {
            for (int y = 0; y < 160; y++) {
                if (!Map.In_Radar(Cell(short(x), short(y)))) continue;
                CellClass const& cell = At(x, y);
                bool const mapped = (cell.VisFlags & CellClass::VIS_MAPPED) != 0;
                if (cell.ShroudCounter != 0 || mapped) {
                    ours += std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(cell.ShroudCounter) + " " + (mapped ? "1" : "0") + "\n";
                }
            }
        }
        std::string const model_path = std::string(TV2_SOURCE_DIR) + "/tests/engine/map/sight_model.py";
        auto model = tv2test::run_child(
            {"/usr/bin/python3", model_path, "40", "40", by_height ? "1" : "0", "42,36,50,44,4", viewers});
        ASSERT_EQ(model.status, 0) << model.output;
        EXPECT_EQ(ours, model.output) << "by height " << by_height;
        EXPECT_FALSE(ours.empty());
    }
}

// ---- The whole map ----

TEST_F(Sight, WholeMapRevealsAndShrouds) {
#if TV2_EDITION_QM
    // A computer player's reveal is its own: only its flag changes.
    Map.Reveal(Enemy);
    EXPECT_TRUE(Enemy->IsMapRevealed);
    EXPECT_FALSE(Map.In_Radar(Cell(40, 40)) && (At(40, 40).VisFlags & CellClass::VIS_MAPPED));
    EXPECT_FALSE(Own->MapRevealed);
#endif
    Map.Reveal(Own);
    EXPECT_TRUE(Own->MapRevealed);
    EXPECT_EQ(At(40, 40).VisFlags, 0x18u);
    EXPECT_TRUE(At(40, 40).Flags & CellClass::FLAG_SEEN);
    // A second reveal changes nothing.
    At(40, 40).VisFlags = 0;
    Map.Reveal(Own);
    EXPECT_EQ(At(40, 40).VisFlags, 0u);
    Map.Reshroud(Own);
    EXPECT_FALSE(Own->MapRevealed);
    bool all_one = true;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        all_one = all_one && cell->ShroudCounter == 1 && (cell->VisFlags & 0x18u) == 0;
    }
    EXPECT_TRUE(all_one);
    // The reveal works again.
    Map.Reveal(Own);
    EXPECT_EQ(At(41, 41).VisFlags, 0x18u);
    EXPECT_EQ(At(41, 41).ShroudCounter, 0);
    // Resetting the shroud leaves revealed the cells still watched by more than one unit.
    At(41, 41).ShroudCounter = -3;
    Map.Reset_Shroud_All(Own);
    EXPECT_EQ(At(41, 41).ShroudCounter, -2);
    EXPECT_EQ(At(41, 41).VisFlags, 0x18u);
    EXPECT_EQ(At(40, 40).VisFlags, 0u);
}

TEST_F(Sight, RefreshShroudsThePendingCells) {
    At(40, 40).VisFlags = 0x18;
    At(40, 40).Flags |= CellClass::FLAG_SHROUD_PENDING | CellClass::FLAG_SEEN;
    // (41, 41) and its other neighbours stay mapped: only its upper-left neighbour goes dark.
    for (int y = 40; y <= 42; ++y)
        for (int x = 40; x <= 42; ++x)
            if (x != 40 || y != 40) At(x, y).VisFlags = 0x18;
    Map.Refresh_Shroud();
    EXPECT_EQ(At(40, 40).VisFlags, 0u);
    EXPECT_FALSE(At(40, 40).Flags & (CellClass::FLAG_SHROUD_PENDING | CellClass::FLAG_SEEN));
    EXPECT_EQ(At(40, 40).ShroudFrame, -2);
    EXPECT_EQ(At(41, 41).VisFlags, 0x18u);
    // The edge piece of a cell whose one dark neighbour is up and to the left on the screen.
    EXPECT_EQ(At(41, 41).ShroudFrame, 32);
}

TEST_F(Sight, TheExploringSearchTakesTheFirstShroudedCells) {
    InfantryTypeClass* type = InfantryTypeClass::Find_Or_Make("SCOUTO");
    InfantryClass scout(type, Own);
    scout.Location = Centre(40, 40);
    // Everything shrouded: the first 24 cells of the rings are the candidates, the centre first.
    CellSet first;
    first.insert({40, 40});
    for (int x = 39; x <= 41; x++) {
        first.insert({x, 39});
        first.insert({x, 41});
    }
    first.insert({39, 40});
    first.insert({41, 40});
    for (int x = 38; x <= 42; x++) first.insert({x, 38});
    for (int x = 38; x <= 42; x++) first.insert({x, 42});
    // 9 + 10 so far; ring 2's sides give (38, 39), (42, 39), (38, 40), (42, 40), (38, 41).
    for (auto cell : {std::make_pair(38, 39), std::make_pair(42, 39), std::make_pair(38, 40),
                      std::make_pair(42, 40), std::make_pair(38, 41)})
        first.insert(cell);
    ASSERT_EQ(first.size(), 24u);
    for (int i = 0; i < 40; i++) {
        CellClass* found = Map.Find_Nearby_Shroud(&scout);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(first.count({found->CellID.X, found->CellID.Y}))
            << found->CellID.X << "," << found->CellID.Y;
    }
    // A fully revealed view gives the unit's own cell.
    Map.Reveal(Own);
    EXPECT_EQ(Map.Find_Nearby_Shroud(&scout), &At(40, 40));
}

// ---- Location searches ----

TEST_F(Sight, NearbyLocation) {
    Cell const start(40, 40);
    Point2D const one{1, 1};
    // A start cell that qualifies is the answer, whatever the near cell says.
    EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, -1, MZONE_NORMAL, false, one, false, false, false, true,
                                  Cell(45, 45), false, false),
              start);
    // Zone 0xFFFF is any zone.
    EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, 0xFFFF, MZONE_NORMAL, false, one, false, false, false,
                                  true, CELL_NONE, false, false),
              start);
    // The half ring never offers the start: ring 1 gives (x, y+1), (x+1, y+1), (x+1, y); with the
    // first two blocked, the third.
    At(40, 41).OccupationFlags = 0x20;
    At(41, 41).OccupationFlags = 0x20;
    EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, -1, MZONE_NORMAL, false, one, false, false, false, true,
                                  Cell(0, 0), true, false),
              Cell(41, 40));
    At(40, 41).OccupationFlags = 0;
    At(41, 41).OccupationFlags = 0;
    // Near a cell: the nearest of the first ring's cells.
    At(40, 40).OccupationFlags = 0x20;
    EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, -1, MZONE_NORMAL, false, one, false, false, false, true,
                                  Cell(45, 36), false, false),
              Cell(41, 39));
    At(40, 40).OccupationFlags = 0;
    // Rings 0 to 3 blocked: ring 4's 32 cells qualify, but only the first 24 met (its top and
    // bottom rows, then its sides from y - 3 down to y - 1) are candidates. The nearest cell of
    // the whole ring to (46, 43) would be (44, 43); of the candidates it is (44, 44). Near (46, 40)
    // the candidates give (44, 39) where the ring would give (44, 40).
    for (int dx = -3; dx <= 3; dx++)
        for (int dy = -3; dy <= 3; dy++) At(40 + dx, 40 + dy).OccupationFlags = 0x20;
    for (auto [near, answer] :
         {std::pair{Cell(46, 43), Cell(44, 44)}, std::pair{Cell(46, 40), Cell(44, 39)},
          std::pair{Cell(34, 40), Cell(36, 39)}, std::pair{Cell(40, 47), Cell(40, 44)}}) {
        EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, -1, MZONE_NORMAL, false, one, false, false, false,
                                      true, near, false, false),
                  answer)
            << near.X << "," << near.Y;
    }
    for (int dx = -3; dx <= 3; dx++)
        for (int dy = -3; dy <= 3; dy++) At(40 + dx, 40 + dy).OccupationFlags = 0;
    // Nothing qualifies anywhere: no cell.
    for (GroundType& ground : Ground) ground.Cost[SPEED_TRACK] = 0.0f;
    EXPECT_EQ(Map.Nearby_Location(start, SPEED_TRACK, -1, MZONE_NORMAL, false, one, false, false, false, true,
                                  CELL_NONE, false, false),
              CELL_NONE);
}

TEST_F(Sight, AreasObjectsAndEdges) {
    EXPECT_TRUE(Map.Is_Area_Available(TRect<int>(40, 40, 2, 2), -1));
    At(41, 41).SlopeIndex = 1;
    EXPECT_FALSE(Map.Is_Area_Available(TRect<int>(40, 40, 2, 2), -1));
    At(41, 41).SlopeIndex = 0;
    At(40, 41).BaseAreaHouses = 1u << 2;
    EXPECT_TRUE(Map.Is_Area_Available(TRect<int>(40, 40, 2, 2), -1));
    EXPECT_FALSE(Map.Is_Area_Available(TRect<int>(40, 40, 2, 2), 2));
    // Partly outside the visible rectangle.
    EXPECT_FALSE(Map.Is_Area_Available(TRect<int>(20, 21, 2, 2), -1));

    // An infantry just across a cell border within 181 leptons is found; farther is not.
    InfantryTypeClass* type = InfantryTypeClass::Find_Or_Make("SCOUTO");
    InfantryClass soldier(type, Own);
    soldier.Location = Coord(41 * 256 + 40, 40 * 256 + 128, 0);
    At(41, 40).Occupy_Down(&soldier);
    EXPECT_EQ(Map.Close_Object(Coord(41 * 256 - 100, 40 * 256 + 128, 0)), &soldier);
    EXPECT_EQ(Map.Close_Object(Coord(41 * 256 - 142, 40 * 256 + 128, 0)), nullptr);
    // A building counts from the centre of the cell it is found in, not from its own centre, and
    // only within 181 leptons of it; it is nearer here than the infantry.
    BuildingTypeClass* hall = BuildingTypeClass::Find_Or_Make("HALLO");
    BuildingClass building(hall, Own);
    building.Location = Coord(50 * 256, 50 * 256, 0);
    At(41, 40).Occupy_Down(&building);
    EXPECT_EQ(Map.Close_Object(Coord(41 * 256 + 128 - 20, 40 * 256 + 128, 0)), &building);
    EXPECT_EQ(Map.Close_Object(Coord(41 * 256 - 100, 40 * 256 + 128, 0)), &soldier);
    At(41, 40).Occupy_Up(&building);
    At(41, 40).Occupy_Up(&soldier);
    At(40, 40).Occupy_Down(&building);
    EXPECT_EQ(Map.Close_Object(Coord(40 * 256 + 128 + 180, 40 * 256 + 128, 0)), &building) << "180 away";
    EXPECT_EQ(Map.Close_Object(Coord(40 * 256 + 128 + 190, 40 * 256 + 128, 0)), nullptr) << "190 away";
    At(40, 40).Occupy_Up(&building);
    At(41, 40).Occupy_Down(&soldier);
    EXPECT_TRUE(Map.Is_Something_Nearby(Cell(40, 40), 1));
    EXPECT_FALSE(Map.Is_Something_Nearby(Cell(40, 40), 0));
    EXPECT_FALSE(Map.Is_Something_Nearby(Cell(40, 40), -1));
    At(41, 40).Occupy_Up(&soldier);

    // The middle cell of the view goes to its lower edge row; a cell already inside stays.
    Cell const clipped = Map.Clip_To_Map(Cell(40, 40));
    EXPECT_EQ(clipped, Cell(40, 40));
    // Above the top edge: walked down-right into the view.
    Cell const top = Map.Clip_To_Map(Cell(21, 21));
    EXPECT_TRUE(Map.In_Local_Radar(top, true));
    EXPECT_EQ(top.X - 21, top.Y - 21);
}

} // namespace
