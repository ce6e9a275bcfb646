// A test program for the score screen in a real window of 800 x 600: the demo data's score art,
// a player's house with 2,500 credits (2,000 at the start, 500 harvested) and losses on both
// sides. A second thread waits for the name entry, takes a shot of the window and types "Ann" and
// Return through the X server; prints the shot's path and, at the end, the hall of fame's first
// rows as the file holds them.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "screens/score.h"
#include "tests/engine/screens/screen_window_stage.h"
#include "windows.h"
// After the engine's headers: SDL's bring X words the engine uses.
#include <SDL.h>

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    screenwindow::Stage stage({"score", "texts", "game flow"}, "Score", 800, 600, true);
    if (stage.failure != 0) return stage.failure;
    Rule = new RulesClass;
    Scen = new ScenarioClass;
    Scen->ScenarioNumber = 3;
    // 5,000 ticks of 16 ms: 80 seconds.
    Scen->ElapsedTimer = 5000;
    auto* country = new HouseTypeClass("SCORECOUNTRY");
    PlayerPtr = new HouseClass(country);
    // 2,000 to start with and a harvest of 5 units at 100 paying 500.
    PlayerPtr->Init_Data(0, HousesType(0), 2000);
    auto* ore = new VerditeClass("SCOREWINDOWORE");
    ore->Value = 100;
    PlayerPtr->Give_Verdite(5.0f, ore->Fetch_Heap_ID());
    PlayerPtr->UnitsLost = 4;
    PlayerPtr->BuildingsLost = 1;
    for (int i = 0; i < 12; ++i) PlayerPtr->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(0);
    HouseClass* enemy = new HouseClass(country);
    enemy->UnitsLost = 15;
    enemy->BuildingsLost = 6;

    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread script([&] {
        // The name entry has begun once the cursor has moved.
        for (int waited = 0; CursorLastX == 0 && waited < 90000 && !done; waited += 50) SDL_Delay(50);
        SDL_Delay(800);
        std::string const path = out + "/score-" + TV2_EDITION_WORD + ".png";
        if (!screenwindow::Shot(stage, path)) result = 6;
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
        for (char const* key : {"shift+a", "n", "n", "Return"}) {
            if (!screenwindow::Key(stage, key)) result = 7;
            SDL_Delay(150);
        }
    });
    ScoreClass screen;
    screen.Presentation();
    done = true;
    script.join();
    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Read(table);
    for (int i = 0; i < 2; ++i)
        std::printf("row %d: '%s' %d %d %d\n", i, table[i].Name, int(table[i].Score), int(table[i].Scenario),
                    int(table[i].Side));
    std::fflush(stdout);
    return result;
}
