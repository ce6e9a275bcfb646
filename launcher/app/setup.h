// First-run setup: makes sure a game folder and a readable game executable are at hand, asking
// the player only when something is missing.
#pragma once

#include <string>

#include "launcher/app/settings.h"

namespace app {

struct ImportPick {
    bool done = false;
    std::string folder; // empty when the player cancelled
    std::string error;  // the import's message; empty on success
};

// The form for hosts that play from the installed folder: the folder and the executable are kept
// in the settings.
bool setup(Settings& settings, bool force, std::string& data_dir, std::string& exe);
// The form for hosts that keep their own copy of the game files (GameData).
bool setup_imported(void* window, bool force, std::string& data_dir, std::string& exe);
// The folder pick's callback: runs the import of the picked folder.
void import_picked(void* pick, const char* path);

// "1,234,567 bytes".
std::string size_text(long long bytes);
// The paragraph both folder questions end with.
const char* setup_notice();

} // namespace app
