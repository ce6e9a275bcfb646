// The demo playing itself, in process on the generated demo data: both houses' plans, the enemy the
// scenario's trigger names, the computer's takeover of the player's house from frame 0 on, and the
// first refinery each house places.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/selgame.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "session/queue.h"
#include "tests/engine/game/demo_screen.h"
#include "winport/core/paths.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

namespace demo_ai {

constexpr bool QM = TV2_EDITION_QM != 0;

// This edition's demo data set in the tree's game folder, seen at once.
void Write_Demo_Tree(tv2test::GameTree const& tree) {
    std::string error;
    tv2demo::Edition const edition = QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    ASSERT_TRUE(tv2demo::Write_Demo_Data(tree.data(), edition, tv2demo::DemoOptions{}, error)) << error;
    tv2port::paths_testing::forget_listings();
}

// The demo data's game after the whole start-up with DEMO20 started; `takeover` is "-DEMOAI".
class DemoAI : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        GameActive = true;
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
        DemoAITakeover = GetParam();
        Demo_AI_Takeover();
        // Once: a second call finds the computer's house and leaves it.
        Demo_AI_Takeover();
        log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << log;
        ASSERT_NE(PlayerPtr, nullptr);
        ASSERT_STREQ(PlayerPtr->Class->IDName, "DemoHouse");
        Options.GameSpeed = 0;
        OutList.Clear();
    }
    void TearDown() override {
        DemoAITakeover = false;
        OutList.Clear();
        ScenarioActive = TacticalActive = false;
        screen.reset();
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
    }

    static HouseClass* House(char const* country) {
        for (int i = 0; i < Houses.Count(); i++)
            if (Houses[i]->Class != nullptr && std::strcmp(Houses[i]->Class->IDName, country) == 0)
                return Houses[i];
        return nullptr;
    }
    static std::vector<std::string> Plan(HouseClass const* house) {
        std::vector<std::string> names;
        for (int i = 0; i < house->Base.Nodes.Count(); i++) {
            int const type = house->Base.Nodes[i].Type;
            names.push_back(type >= 0 && type < BuildingTypes.Count() ? BuildingTypes[type]->IDName
                                                                      : std::to_string(type));
        }
        return names;
    }
    static BuildingClass* First_Of(HouseClass const* house, char const* type) {
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass* const building = Buildings[i];
            if (building->House == house && !building->IsInLimbo && building->Class != nullptr &&
                std::strcmp(building->Class->IDName, type) == 0)
                return building;
        }
        return nullptr;
    }
    static int Enemy_Of(HouseClass const* house) { return house->Enemy; }
    // Frames of the game until `done` holds or `frames` ran; each frame's `each` first.
    template <class E, class D> bool Play(int frames, E each, D done) {
        testing::internal::CaptureStderr();
        bool held = false;
        for (int i = 0; i < frames && GameActive && !(held = done()); i++) {
            Main_Loop();
            each();
        }
        log = testing::internal::GetCapturedStderr();
        return held || done();
    }

    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
    std::string log;
};

// "-DEMOAI" hands the player's house to the computer before the first frame, once; without it the
// house stays the player's.
TEST_P(DemoAI, TheTakeoverMakesThePlayersHouseTheComputersBeforeTheFirstFrame) {
    bool const takeover = GetParam();
    HouseClass* const own = House("DemoHouse");
    ASSERT_EQ(own, PlayerPtr);
    EXPECT_EQ(Frame, 0);
    EXPECT_EQ(own->Is_Human_Player(), !takeover);
    EXPECT_EQ(own->AITriggersActive, takeover);
    std::string const line = "game: -DEMOAI: DemoHouse plays as the computer\n";
    size_t const at = log.find(line);
    EXPECT_EQ(at != std::string::npos, takeover) << log;
    if (at != std::string::npos) {
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    }
    bool human = true, computer = true;
    Play(
        30, [&] { (own->Is_Human_Player() ? computer : human) = false; }, [] { return false; });
    EXPECT_EQ(computer, takeover);
    EXPECT_EQ(human, !takeover);
}

// Each house's plan starts with its yard and holds a refinery; the rival's trigger makes the two
// houses enemies both ways from the first frame's triggers on.
TEST_P(DemoAI, PlansHoldARefineryAndTheHousesAreEnemiesFromFrameOne) {
    HouseClass* const own = House("DemoHouse");
    HouseClass* const rival = House("DemoRival");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(rival, nullptr);
    bool enemies = true;
    Play(
        40,
        [&] {
            if (Frame >= 2 && (Enemy_Of(own) != rival->ID || Enemy_Of(rival) != own->ID)) enemies = false;
        },
        [] { return false; });
    EXPECT_TRUE(enemies) << "DemoHouse's enemy " << Enemy_Of(own) << ", DemoRival's " << Enemy_Of(rival);
    // The triggers' base building for both houses, the computer's triggers for the rival.
    EXPECT_TRUE(own->IsBaseBuilding);
    EXPECT_TRUE(rival->IsBaseBuilding);
    EXPECT_TRUE(rival->AITriggersActive);
    std::vector<HouseClass*> planners{rival};
    if (GetParam()) planners.push_back(own);
    for (HouseClass const* house : planners) {
        std::vector<std::string> const plan = Plan(house);
        ASSERT_FALSE(plan.empty()) << house->Class->IDName;
        EXPECT_EQ(plan.front(), "DEMOYARD") << house->Class->IDName;
        bool refinery = false;
        for (std::string const& name : plan) refinery = refinery || name == "DEMOREFN";
        std::string listed;
        for (std::string const& name : plan) listed += name + " ";
        EXPECT_TRUE(refinery) << house->Class->IDName << ": " << listed;
    }
}

// Both yards build and place a refinery by frame 1,800, each at its plan's node.
TEST_P(DemoAI, EachComputerHousePlacesARefineryAtItsPlansNode) {
    if (!GetParam()) GTEST_SKIP() << "the player's house builds only with -DEMOAI";
    HouseClass* const own = House("DemoHouse");
    HouseClass* const rival = House("DemoRival");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(rival, nullptr);
    ASSERT_TRUE(Play(
        1800, [] {},
        [&] { return First_Of(own, "DEMOREFN") != nullptr && First_Of(rival, "DEMOREFN") != nullptr; }))
        << log.substr(0, 4000);
    for (HouseClass const* house : {own, rival}) {
        BuildingClass const* const refinery = First_Of(house, "DEMOREFN");
        bool at_node = false;
        for (int i = 0; i < house->Base.Nodes.Count(); i++) {
            int const type = house->Base.Nodes[i].Type;
            if (type >= 0 && type < BuildingTypes.Count() && BuildingTypes[type] == refinery->Class &&
                house->Base.Nodes[i].Cell == refinery->Get_Cell())
                at_node = true;
        }
        EXPECT_TRUE(at_node) << house->Class->IDName;
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, DemoAI, testing::Bool(), [](testing::TestParamInfo<bool> const& info) {
    return info.param ? "WithDemoAI" : "WithoutDemoAI";
});

} // namespace demo_ai
