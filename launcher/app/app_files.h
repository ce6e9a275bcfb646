// Small file-system helpers of the app layer and the session log.
#pragma once

#include <string>

namespace app {

extern char log_path[1024];  // the log file, empty until open_log or adopt_log
extern char self_path[1024]; // the executable, set by the crash handler's installer

std::string support_dir();
std::string game_write_dir();
std::string log_dir();
std::string exe_path();
bool in_bundle();

// Creates the folder and its missing parents; true when it is a folder afterwards.
bool make_dirs(const std::string& path);
// Removes the folder and everything under it, never following a symbolic link; true when the
// path is gone afterwards. Also removes a plain file or link at `path`.
bool remove_tree(const std::string& path);
bool is_dir(const std::string& path);
bool is_file(const std::string& path);
// The folder's entry named `name` without regard to ASCII case, as folder + "/" + its own name.
std::string find_file(const std::string& folder, const std::string& name);

// Starts this start's log file (the previous one kept beside it) and sends both streams into it.
void open_log();
// Takes the log file's path without touching the file or the streams (after an edition swap).
void adopt_log();

} // namespace app
