// The demo map DEMO20 started in process for the order-line suites: the player's DemoHouse and
// the DemoRival, each with a base, two DTANK, a DHARV, soldiers and a gunship.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "display/display.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "harness/harness_state.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "session/queue.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

// Every test runs in its own started game: SetUp brings the engine up and loads the map, and
// TearDown takes it down again, also when SetUp stopped half way on a failed ASSERT.
class OrderWorld : public testing::Test {
protected:
    static constexpr bool QM = TV2_EDITION_QM != 0;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        // The start-up text is held back and shown only as part of a failure message.
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        // The capture ends before the first check on the results, because a failed ASSERT returns
        // at once and would leave stderr captured.
        std::string output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        GameActive = true;
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
        output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << output;
        ASSERT_NE(PlayerPtr, nullptr);
        Options.GameSpeed = 0;
        // With the queue emptied here, the events a test counts in OutList come from its own
        // orders.
        OutList.Clear();
        harness::Reset_State();
    }
    void TearDown() override {
        harness::Reset_State();
        OutList.Clear();
        ScenarioActive = TacticalActive = false;
        // The pointer may still be empty if SetUp failed early, and resetting an empty one does
        // nothing.
        screen.reset();
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
    }

    tv2test::FakeClock clock;
    // A member outlives TearDown, so the tree object is still there while Prog_End runs.
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
};
