// The demo data's game after its start-up, as the generator's suites use it: one start and one
// end, so that every suite begins the same way and leaves the generator as the next one expects
// (the suites of an edition run in one process, one after the other).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

namespace rmgtest {

// The seed record's and the configuration's defaults for what the cases do not set: a suite that
// changes them leaves its values behind for the next.
inline void Reset_Generator_Settings() {
    MapSeedClass& s = RandomMapGen.Settings;
    s.Resources = 1;
    s.Verdite = 0;
    s.VerditeLayout = 0;
    s.Vegetation = 0;
    s.UrbanPresence = 0;
    s.Ruggedness = 0;
    RandomMapGen.RMGMinimumVerdite = 2500;
    RandomMapGen.RMGMaximumVerdite = 5500;
    RandomMapGen.MaxTrees = 500;
    RandomMapGen.RMGVegetationMinimums.Clear();
    RandomMapGen.RMGVegetationMaximums.Clear();
}

// A map from the settings as they stand, as a seed file's load makes it, its log swallowed.
inline void Generate_Quietly() {
    Scen->IsReading = true;
    testing::internal::CaptureStderr();
    RandomMapGen.Generate_Random_Map(false, nullptr);
    Scen->IsReading = false;
    testing::internal::GetCapturedStderr();
}

class DemoGame : public testing::Test {
protected:
    // Writes the demo tree, lets the suite add its own data, and starts the game with the
    // generator's configuration file holding `rmg_ini` (null: the demo data's own). Call through
    // ASSERT_NO_FATAL_FAILURE.
    void Start_Game(char const* rmg_ini = "[General]\n") {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        ASSERT_NO_FATAL_FAILURE(Add_Data());
        if (rmg_ini != nullptr) tree.data_file(RMG_INI_FILE, rmg_ini);
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        ASSERT_NE(Scen, nullptr);
        RMGCallback = nullptr;
    }
    // The data a suite adds to the tree before the start-up.
    virtual void Add_Data() {}
    void End_Game() {
        RMGCallback = MapGen_Call_Back;
        CountedGenerator = nullptr;
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        if (Scen != nullptr) Scen->IsReading = false;
        ScenarioActive = TacticalActive = false;
        // The end of the program runs outside a game, as the launcher's does.
        GameActive = false;
        screen.reset();
        Prog_End();
        GameInFocus = false;
        AudioAllowed = 1;
    }
    void TearDown() override { End_Game(); }

    static constexpr bool QM = TV2_EDITION_QM != 0;
    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
};

} // namespace rmgtest
