// The stage of the screens' window programs: a game folder of demo data parts, a real window
// over the SDL host with its surfaces, keyboard, strings and font, and the X window's id for the
// X server's tools. Left: the program's own screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/game_tree.h"

class DSurface;
struct SDL_Window;

namespace screenwindow {

struct Stage {
    // The demo parts into the game folder (a write folder too when asked); the window of that
    // size titled `title`. `failure` is the program's exit status when something is missing.
    Stage(std::vector<std::string> const& parts, char const* title, int width, int height, bool with_write);
    ~Stage();
    Stage(Stage const&) = delete;
    Stage& operator=(Stage const&) = delete;

    int failure = 0;
    SDL_Window* window = nullptr;
    // The X window's id, for import and xdotool.
    std::string x_window;
    tv2test::GameTree tree;
    std::unique_ptr<DSurface> primary;
};

// The X server's tools on the stage's window; false when the tool failed.
bool Shot(Stage const& stage, std::string const& path);
bool Key(Stage const& stage, char const* key);

} // namespace screenwindow
