// A test program for the credits in a real window of 800 x 600: the demo data's credits file and
// font. A second thread takes a shot of the window while the credits scroll and then presses Esc
// through the X server; prints the shot's path and, at the end, that the credits returned.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "screens/egos.h"
#include "tests/engine/screens/screen_window_stage.h"
#include "windows.h"
// After the engine's headers: SDL's bring X words the engine uses.
#include <SDL.h>

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    std::string const out = argv[1];
    screenwindow::Stage stage({"credits", "texts", "game flow"}, "Credits", 800, 600, false);
    if (stage.failure != 0) return stage.failure;
    // The shot once the first phrases are well up the screen, then Esc.
    std::atomic<int> result{0};
    std::thread script([&] {
        SDL_Delay(5000);
        std::string const path = out + "/credits-" + TV2_EDITION_WORD + ".png";
        if (!screenwindow::Shot(stage, path)) result = 6;
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
        if (!screenwindow::Key(stage, "Escape")) result = 7;
    });
    Show_Credits();
    script.join();
    std::printf("credits returned, %d phrases left\n", EgoList.Count());
    std::fflush(stdout);
    return result;
}
