// The tactical view's object stage on a fogged map: with fog of war a foot object is drawn only
// where its cell has been seen (the cells a viewer's sight lifts, which python3's sight model works
// out on its own), and a cloaked one is handed to its own drawing like any other.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "display/mouse.h"
#include "display/tactical.h"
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

} // namespace display_tactical_test
