// The host services the app layer and the SDL host reach beyond SDL: folders and process facts.
// Shared by both editions. On Linux the folders follow the iOS app-sandbox layout under HOME;
// the app state and the backup marks are kept in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostos {

enum class Directory { application_support, documents, library };

// The folder's path, with "/" + sub appended when sub is non-empty. Creates nothing.
std::string user_dir(Directory directory, const char* sub);
std::string settings_dir();   // .../Library/Application Support/TV2Native
std::string game_write_dir(); // .../Documents/Game
std::string log_dir();        // .../Library/Logs/TV2Native
std::string executable_path();
bool launched_as_app();

// Marks a file or folder as left out of device backups. Never fails towards the caller.
void exclude_from_backup(const std::string& path);
bool excluded_from_backup(const std::string& path); // what has been marked in this process

// Process facts and services.
bool imports_game_files(); // the game files are copied into the app's own storage
bool relaunch_supported();
// Starts `executable` with `arguments` (argv[1..]) directly, never through a shell.
bool relaunch(const std::string& executable, const std::vector<std::string>& arguments);
void wait_for_process(long pid); // returns once the process has ended
void reveal_file(const std::string& path);
bool start_crash_report(const char* executable, const char* log);
bool crash_report_at_next_start();
bool post_system_click(void* window, int x, int y);
bool post_system_keys(void* window, const char* text);
// Inside a signal handler: the interrupted program counter from the third handler argument.
bool fault_pc(void* context, uintptr_t* pc);

// App state. The system's side (foreground changes, expiry, interruptions) is reported through
// the report_* calls, which the SDL host and the tests make.
bool app_active();
void report_app_active(bool active);
bool background_task_begin(const char* name);
void background_task_end();
bool background_task_expired();
bool background_task_running();
void report_background_expired(); // the system's expiration handler
double background_time_remaining();
// The remaining time as the caller sees it: -1 (no limit) for 1,000,000 seconds and more.
double background_limit(double reported);
void watch_audio_interruptions(void (*callback)(bool began));
void report_audio_interruption(unsigned type); // 1 began, anything else ended
std::string device_report();
// "memory %llu MB, thermal %s" for a footprint in bytes and a thermal state (0 to 3).
std::string format_device_report(unsigned long long footprint_bytes, int thermal);

// The game-folder picker: shows a picker for one folder and returns true, or false when none can
// be shown. `done` later runs once on the main thread with the folder, or "" when cancelled.
bool pick_import_folder(void* window, void (*done)(void* user, const char* path), void* user);

// The glass toolbar, its corner buttons and the usable area. On Linux the views are a model that
// keeps their geometry, visibility and states; the SDL host draws the controls itself.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};
struct ToolbarItem {
    const char* symbol;
    const char* label;
};
bool toolbar_create(void* window, const ToolbarItem* items, int count, void (*tapped)(int item));
void toolbar_set(int index, bool on, const char* label);
void toolbar_place(const Rect& usable);
void toolbar_show(bool show);
bool toolbar_hit(double x, double y);
void skip_button_create(void* window, void (*tapped)());
void skip_button_show(bool show);
void keys_button_create(void* window, void (*tapped)());
void keys_button_show(bool show);
void keys_button_place(const Rect& rect);
void keys_button_set(bool on);
bool usable_rect(void* window, Rect* out);

// What the toolbar model shows, for the host's drawing and the tests.
struct ToolbarView {
    bool exists = false;
    Rect holder, more, pill;
    std::vector<Rect> buttons; // inside the pill
    std::vector<std::string> titles;
    std::vector<bool> on;
    bool holder_hidden = false, pill_hidden = true, open = false;
    double holder_alpha = 1, pill_alpha = 0;
    bool skip_exists = false, keys_exists = false;
    Rect skip, keys;
    bool skip_hidden = true, keys_hidden = true;
    double skip_alpha = 0, keys_alpha = 0;
    std::string keys_title;
    bool keys_on = false;
};
ToolbarView toolbar_view();
// A finger lifted at a window point: runs the action of the control under it (the ellipsis, an
// item of the open capsule, a shown corner button), as the system's views do by themselves; false
// when no control is there.
bool toolbar_press(double x, double y);
// Runs the animations' ends and the test taps that are due; the SDL host calls it at each pump,
// in place of the system's main queue.
void run_main_queue();
// The clock of the toolbar's main queue; tests give a fake one.
void set_main_queue_clock(uint64_t (*now_ms)());
// Forgets the toolbar and its buttons (a test's fresh start; the app never destroys them).
void toolbar_forget();

} // namespace hostos
