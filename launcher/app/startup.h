// The interactive app's start-up before the game runs: log, SDL, settings, installation id, setup,
// mods, write folder, host options, screen and play size, and the offer to resume.
#pragma once

#include <string>

#include "launcher/app/run_options.h"

namespace app {

// True to go on with the game run (`game_folder` filled); false to end the entry with `result`.
bool interactive_startup(RunOptions& options, std::string& game_folder, int& result);

// The installation id of the settings' "install_id" (hexadecimal); 0 when empty or unreadable.
unsigned long read_install_id(const std::string& text);

// The mod of an automated run, looked up beside the data folder and handed to the port.
void use_mod_of_automated_run(const char* name, const char* data_dir);

// The screen step's sidebar correction of the play width for a sidebar of height h.
int sidebar_play_width(int play_width, int play_height, int h);

// "resume" or "main menu" for a marker in the settings folder and a checkpoint in the write folder;
// null when there was nothing to offer. Removes the marker.
const char* offer_resume();

} // namespace app

// The app settings as the enhancement settings read and write them.
std::string enhancement_get(const char* key);
void enhancement_set(const char* key, const char* value); // saves the settings file at once
