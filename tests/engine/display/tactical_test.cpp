// The tactical view's object stage on a fogged map: with fog of war a foot object is drawn only
// where its cell has been seen (the cells a viewer's sight lifts, which python3's sight model works
// out on its own), and a cloaked one is handed to its own drawing like any other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/test_feet.h"

namespace display_tactical_test {

// A foot object that only counts the object stage's calls on it.
class CountedFoot : public tv2test::TestFoot {
public:
    using TestFoot::TestFoot;
    bool Render(TRect<int>&, bool, bool) override {
        ++Renders;
        return true;
    }
    int Renders = 0;
};

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

// The cells python's model maps around a viewer of radius 3 at the centre of (30, 30) of a 40 x 40
// map: "x y counter mapped" a line.
std::set<std::pair<int, int>> Modelled_Sight() {
    tv2test::ChildResult const model =
        tv2test::run_child({"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/sight_model.py",
                            "40", "40", "0", "0,0,0,0,0", "30,30,3"});
    EXPECT_EQ(model.status, 0) << model.output;
    std::set<std::pair<int, int>> mapped;
    std::istringstream lines(model.output);
    int x = 0, y = 0, counter = 0, is_mapped = 0;
    while (lines >> x >> y >> counter >> is_mapped)
        if (is_mapped == 1) mapped.emplace(x, y);
    return mapped;
}

TEST(ObjectStage, AFootObjectInAFoggedCellIsLeftOutAndACloakedOneHandedOn) {
    std::set<std::pair<int, int>> const seen = Modelled_Sight();
    ASSERT_TRUE(seen.count({31, 30}) == 1 && seen.count({30, 31}) == 1) << "beside the viewer";
    ASSERT_EQ(seen.count({35, 30}), 0u) << "past the radius";

    tv2test::Make_Map(40, 40);
    ScenarioClass* const saved_scenario = Scen;
    Scen = new ScenarioClass;
    Scen->Special.IsFogOfWar = true;
    HouseClass* const own = new HouseClass(nullptr);
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = own;
    TRect<int> const saved_rect = TacticalRect, saved_dimensions = TacticalDimensions;
    TacticalRect = TacticalDimensions = TRect<int>(0, 0, 800, 600);

    // The engine's sight over the fog lifts the cells the model maps, and only those.
    Coord const viewer = Centre(30, 30);
    Map.RevealArea2(&viewer, 3, own, 0, false, false, false, false);
    for (int y = 24; y <= 36; ++y)
        for (int x = 24; x <= 36; ++x)
            EXPECT_EQ(Map.Is_Fogged(Centre(x, y)), seen.count({x, y}) == 0) << x << "," << y;

    // (30, 30)'s centre lies at map pixel (0, 907): view pixel (400, 307).
    Tactical* const view = new Tactical;
    view->TacticalPos = Point2D{-400, 600};
    struct Case {
        char const* name;
        int x, y;
        bool cloaked;
        int renders, renders_without_fog;
    } const cases[] = {
        {"in a seen cell", 31, 30, false, 1, 1},
        {"in a fogged cell", 35, 30, false, 0, 1},
        {"cloaked in a seen cell", 30, 31, true, 1, 1},
    };
    std::vector<CountedFoot*> feet;
    for (Case const& c : cases) {
        CountedFoot* foot = new CountedFoot(own);
        foot->Location = Centre(c.x, c.y);
        foot->IsInLimbo = false;
        foot->CloakState = c.cloaked ? 2 : 0;
        DisplayClass::Layer[LAYER_GROUND].Add(foot);
        feet.push_back(foot);
    }
    view->Draw_Objects(true);
    Scen->Special.IsFogOfWar = false;
    for (size_t i = 0; i < feet.size(); ++i) EXPECT_EQ(feet[i]->Renders, cases[i].renders) << cases[i].name;
    view->Draw_Objects(true);
    for (size_t i = 0; i < feet.size(); ++i)
        EXPECT_EQ(feet[i]->Renders, cases[i].renders + cases[i].renders_without_fog)
            << cases[i].name << ", fog of war off";

    for (CountedFoot* foot : feet) {
        DisplayClass::Layer[LAYER_GROUND].Delete(foot);
        delete foot;
    }
    delete view;
    TacticalRect = saved_rect;
    TacticalDimensions = saved_dimensions;
    PlayerPtr = saved_player;
    delete own;
    delete Scen;
    Scen = saved_scenario;
    Map.Free_Cells();
}

// The cell drawn under a pixel, worked row by row as the definition reads: from 180 rows below the
// pixel upward, the first row whose cell, raised by its level (and by a deck where its bridge's
// ends allow), reaches the pixel.
Cell Row_By_Row_Cell(Tactical const& view, Point2D const& point) {
    Point2D const at_view{point.X - TacticalRect.X, point.Y - TacticalRect.Y};
    auto ground = [&](int y) {
        float const fx = float(at_view.X + view.TacticalPos.X), fy = float(y + view.TacticalPos.Y);
        int const lx = fastmath::Trunc32(4.2667f * fx + 8.5334f * fy);
        int const ly = fastmath::Trunc32(-4.2667f * fx + 8.5334f * fy);
        return Cell(short(lx / 256), short(ly / 256));
    };
    auto deck_at = [](Cell const& c) { return (Map[c].Flags & CellClass::FLAG_BRIDGE_OWNER) != 0; };
    for (int row = at_view.Y + 180; row > at_view.Y; --row) {
        Cell const at = ground(row);
        int const level = Map[at].Level;
        bool const east_west = (Map[at].Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0;
        int top = row - 15 * level;
        if (deck_at(at)) {
            auto near_level = [level](Cell const& other) { return std::abs(Map[other].Level - level) <= 1; };
            Cell const n = Adjacent_Cell(at, FACING_N), e = Adjacent_Cell(at, FACING_E);
            Cell const s = Adjacent_Cell(at, FACING_S), w = Adjacent_Cell(at, FACING_W);
            bool const end_n = east_west && !deck_at(n), end_w = !east_west && !deck_at(w);
            bool const end_s = east_west ? !deck_at(s) : !deck_at(s) && near_level(s);
            bool const end_e = east_west ? !deck_at(e) && near_level(e) : !deck_at(e);
            int const d = at_view.Y - (15 * (at.X + at.Y) - 15 * level - view.TacticalPos.Y);
            if (d >= 0 && end_s) return Cell(at.X, short(at.Y + 1));
            if (d >= 0 && end_e) return Cell(short(at.X + 1), at.Y);
            int const dx = at_view.X + view.TacticalPos.X - 30 * (at.X - at.Y);
            if ((!end_n && !end_w) || (end_n && d - dx / 2 > 15) || (end_w && d + dx / 2 > 15)) top -= 60;
        }
        if (top <= at_view.Y) return at;
    }
    return ground(at_view.Y);
}

// Hills of every level, cliffs and two bridges, one each way: every pixel of a view over them
// names the cell the row-by-row reading names, and on flat ground the pixel's own ground cell.
TEST(PixelToCell, EveryPixelOverHillsAndBridgesNamesTheCellTheRowsReach) {
    tv2test::Make_Map(40, 40);
    TRect<int> const saved_rect = TacticalRect, saved_dimensions = TacticalDimensions;
    TacticalRect = TacticalDimensions = TRect<int>(0, 0, 200, 150);
    Tactical* const view = new Tactical;
    // The map pixel of cell (20, 20)'s corner at the view's centre.
    view->TacticalPos = Point2D{30 * (20 - 20) - 100, 15 * (20 + 20) - 75};
    Point2D const probes[] = {{0, 0}, {100, 75}, {199, 149}, {37, 91}};
    for (Point2D const& p : probes) {
        Cell const flat = Row_By_Row_Cell(*view, p);
        TPoint2D<int> const leptons = Tactical::Pixel_To_Lepton(TPoint2D<int>{p.X, p.Y} + view->TacticalPos);
        EXPECT_EQ(flat, Cell(short(leptons.X / 256), short(leptons.Y / 256))) << p.X << "," << p.Y;
        EXPECT_EQ(view->Pixel_To_Cell(p), flat) << p.X << "," << p.Y;
    }
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            Map[Cell(short(x), short(y))].Level = (x * 7 + y * 3) % 15 < 5 ? (x + y) % 5 : 0;
    for (int x = 14; x < 19; ++x) {
        CellClass& deck = Map[Cell(short(x), 22)];
        deck.Flags |= CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_EAST_WEST_BRIDGE;
        deck.Level = 1;
    }
    for (int y = 14; y < 19; ++y) {
        CellClass& deck = Map[Cell(24, short(y))];
        deck.Flags |= CellClass::FLAG_BRIDGE_OWNER;
        deck.Level = 2;
    }
    int raised = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            Point2D const p{x, y};
            Cell const expected = Row_By_Row_Cell(*view, p);
            TPoint2D<int> const leptons = Tactical::Pixel_To_Lepton(TPoint2D<int>{x, y} + view->TacticalPos);
            if (expected != Cell(short(leptons.X / 256), short(leptons.Y / 256))) ++raised;
            ASSERT_EQ(view->Pixel_To_Cell(p), expected) << x << "," << y;
        }
    }
    // The hills hide a share of the ground behind them: the case reads raised cells.
    EXPECT_GT(raised, 1000);
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) {
            CellClass& cell = Map[Cell(short(x), short(y))];
            cell.Level = 0;
            cell.Flags &= ~(CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_EAST_WEST_BRIDGE);
        }
    }
    delete view;
    TacticalRect = saved_rect;
    TacticalDimensions = saved_dimensions;
}

} // namespace display_tactical_test
