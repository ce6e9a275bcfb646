// Where mod folders live, how a named mod is found, the list the settings screen offers, and the
// switch to another mod with its relaunch.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

extern bool restart_wanted;    // a mod switch asked for the app to be started again
extern SDL_Window* app_window; // parent of the switch's message box; may be null
// The relaunch of restart_if_wanted: hostos::relaunch, replaced by tests.
extern bool (*mod_relaunch)(const std::string& executable, const std::vector<std::string>& arguments);

std::vector<std::string> mod_roots(const char* game_folder);
std::string child_any_case(const std::string& folder, const std::string& name);
std::string find_mod(const char* name, const char* game_folder);
// The name of the folder a mod lives in, after links, "." and ".." are resolved; empty for the
// root folder or a folder that is not there.
std::string mod_folder_name(const std::string& folder);
std::vector<std::string> app_mods();
void switch_mod(const char* name);
bool app_mod_info(const char* name, std::string* title, std::string* description);
void restart_if_wanted();
void save_and_restart();
// Stores the full-screen state in the settings and saves them at once.
void save_app_settings();
