// The host services the app layer and the SDL host reach beyond SDL: folders and process facts.
// Shared by both editions. On Linux the folders follow the iOS app-sandbox layout under HOME.
#pragma once

#include <string>

namespace hostos {

enum class Directory { application_support, documents, library };

// The folder's path, with "/" + sub appended when sub is non-empty. Creates nothing.
std::string user_dir(Directory directory, const char* sub);
std::string settings_dir();   // .../Library/Application Support/TV2Native
std::string game_write_dir(); // .../Documents/Game
std::string log_dir();        // .../Library/Logs/TV2Native
std::string executable_path();
bool launched_as_app();

} // namespace hostos
