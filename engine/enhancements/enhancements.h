// The player's enhancement choices (read from the app's settings, overridable for one run, edited
// through the options session) and the layout facts the engine and the host exchange.
#pragma once

#include <string>
#include <vector>

// The app's settings as the enhancement settings read and write them; the mod list, switch and
// reader of a mod's title and description.
using EnhancementGet = std::string (*)(const char* key);
using EnhancementSet = void (*)(const char* key, const char* value);
using ModListFunction = std::vector<std::string> (*)();
using ModSwitchFunction = void (*)(const char* name);
using ModInfoFunction = bool (*)(const char* name, std::string* title, std::string* description);

// Installed by the engine entry of the interactive app; without them the rows keep their defaults.
void tv2_enhancements_store(EnhancementGet get, EnhancementSet set);
void tv2_enhancements_mods(ModListFunction list, const char* running, ModSwitchFunction switch_to,
                           bool restarts);
void tv2_enhancements_mod_info(ModInfoFunction info);

namespace enhancements {
// Forgets every choice, callback and layout value, as a fresh engine run finds them; for programs
// that run the module more than once without restoring the edition's start-up image.
void reset_run();
} // namespace enhancements

extern "C" {

// Reads the rows (once per run) and hands the presentation choices to the host.
void tv2_enhancements_start();
// The choices in force; each reads the rows first.
bool tv2_enh_queue_five();
bool tv2_enh_modern_controls();
bool tv2_enh_zoom_gestures();
int tv2_enh_hd_vehicles();
double tv2_enh_map_zoom();
// Puts the five-item queue in force for this run only (nothing is stored).
void tv2_enh_set_queue_five(bool on);

// The options session: a working copy of the choices with the mod row (index 10) while a mod list
// is installed; nothing is in force before the accept.
void tv2_enh_begin();
int tv2_enh_rows();
const char* tv2_enh_label(int row);
const char* tv2_enh_help(int row);
bool tv2_enh_automatic(int row);
int tv2_enh_value_count(int row);
const char* tv2_enh_value_name(int row, int value);
int tv2_enh_value_index(int row);
void tv2_enh_set_value(int row, int value);
void tv2_enh_set_preset(int enhanced);
const char* tv2_enh_preset();
void tv2_enh_accept();

// Layout state: set by the engine's hooks, read by the host.
void tv2_enh_set_render_scale(int scale);
int tv2_enh_render_scale();
void tv2_enh_set_dialog_screen(int on);
bool tv2_enh_dialog_screen();
void tv2_enh_set_dialog_box(int width, int height);
bool tv2_enh_dialog_box(int* width, int* height);
int tv2_enh_sidebar_rows_for(int screen_rows);
int tv2_enh_sidebar_height(int screen_rows);
bool tv2_enh_sidebar_split(int screen_rows, double* factor);
#if !TV2_EDITION_QM
bool tv2_enh_sidebar_buttons_inside(int height);
#endif
void tv2_enh_map_view(int view_x, int view_y, int view_width, int view_height, int full_x, int full_y,
                      int full_width, int full_height);
void tv2_enh_map_show(double x, double y, double width, double height);
int tv2_enh_map_generation();
bool tv2_enh_map_shown(int width, int height, double* shown, int* full);
bool tv2_enh_map_zoomed(int width, int height, int* view, int* full);
bool tv2_enh_tactical_rect(int* full);
void tv2_enh_in_play(bool on);
bool tv2_enh_game_in_play();
void tv2_enh_loading();
bool tv2_enh_loading_shown();

} // extern "C"
