// The game's play resolution chosen from the usable screen, and its [Video] keys in the game's INI.
#pragma once

#include <string>

namespace app {

// A tablet-sized area: the shorter side at least 600 points, the longer at most 1.75 times it.
bool large_screen(double width, double height);
void game_resolution(double width, double height, int& play_width, int& play_height);
// Writes the resolution into the edition's game INI in `write_dir`, starting from the copy there
// or else from the game folder's; every other line stays as it was.
void set_ini_resolution(const std::string& write_dir, const std::string& data_dir, int width, int height);

} // namespace app
