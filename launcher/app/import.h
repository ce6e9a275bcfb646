// The app's own copy of the player's game files (one flat folder, GameData, in the settings
// folder): the import that replaces it in one step, its repair, and the checks of a copy.
#pragma once

#include <string>

#include "winport/original/build_check.h"

namespace app {

std::string game_data_dir();
// True when the lower-cased file name is one the games read.
bool import_wanted(const std::string& name);
// Empty on success, else the message for the player.
std::string import_game_files(std::string source);
// Puts back the old copy of an import cut off between its two renames.
void recover_import();
bool copy_file(const std::string& from, const std::string& to);
bool same_file(const std::string& a, const std::string& b);
// The game's required archives missing from the folder, joined by ", ".
std::string missing_mix(const std::string& folder, tv2build::Game game);
// Empty when the folder holds a complete game the engine reads, else what is wrong.
std::string imported_problem(const std::string& folder, tv2build::Game game);
bool other_game_ready();

// The advice that follows a refusal of the game's executable.
std::string exe_advice(tv2build::Game game, const std::string& digest);

} // namespace app
