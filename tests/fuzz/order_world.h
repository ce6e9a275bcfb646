// What the fuzz targets over order lines share: the demo data's game started once for the run,
// its log quiet, and the demo map started again for an input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/options.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "harness/harness_state.h"
#include "session/queue.h"
#include "tests/fixtures/demo_engine.h"

namespace order_world {

// The engine's lines go nowhere while it runs.
struct Quiet {
    Quiet() : saved(dup(2)) {
        int const null = open("/dev/null", 1);
        dup2(null, 2);
        close(null);
    }
    ~Quiet() {
        dup2(saved, 2);
        close(saved);
    }
    int saved;
};

inline void Stop_Engine() {
    Quiet quiet;
    Clear_Scenario();
    ScenarioActive = TacticalActive = false;
    Prog_End();
    GameActive = false;
}

inline bool Engine() {
    static bool const started = [] {
        Quiet quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        GameActive = true;
        Options.GameSpeed = 0;
        std::atexit(Stop_Engine);
        return true;
    }();
    return started;
}

inline bool Fresh_World() {
    Quiet quiet;
    OutList.Clear();
    harness::Reset_State();
    GameActive = true;
    return Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
}

} // namespace order_world
