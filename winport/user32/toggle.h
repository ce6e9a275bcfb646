// ShowWindow and what the window emulation does when a dialog is shown: the dialog accounting and
// milestones, the main window's first activation, the edition toggle in the main menu and the
// port's exit drive; and the plain queries through which the host reads the dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "winuser.h"

namespace tv2port {

using ToggleCallback = void (*)();

struct ToggleState {
    std::string label;
    ToggleCallback clicked = nullptr;
    HWND menu = nullptr;
    bool game_exit_pending = false;
    bool menu_seen_active = false;
    bool activated = false;
    int32_t dialogs_shown = 0;
    bool watch_on = false;
    int64_t watch_presents = 0;
    int64_t watch_changes = 0;
    uint32_t watch_last = 0;
    // A hash can be 0, so the first counted present needs a flag of its own.
    bool watch_has_hash = false;
};
ToggleState& toggle_state();

constexpr int32_t exit_game_id = 1006;
constexpr int32_t game_toggle_id = 32606;
constexpr int32_t menu_return_id = 1667;

// The main menu that holds the toggle, while it is still a dialog that has the toggle; else null.
// Handles are reused, so a stored handle alone does not prove it is still that menu.
HWND live_toggle_menu();

void set_game_toggle(const char* label, ToggleCallback callback);
int request_game_exit();
void toggle_watch(const void* pixels, int width, int height, int pitch);
void toggle_watch_report();

// Clears the toggle, exit and accounting state and reads the toggle watch's switch, as at the
// start of an edition.
void restart_toggle();

} // namespace tv2port

extern "C" {
struct tv2port_rect {
    int32_t x, y, width, height;
};
int tv2port_menu_shown();
HWND tv2port_top_dialog();
int tv2port_top_dialog_rect(tv2port_rect* rect);
int tv2port_top_dialog_controls(tv2port_rect* rects, int max);
int tv2port_top_dialog_control_center(int id, int* x, int* y);
int tv2port_text_input_wanted();
int tv2port_focus_at(int x, int y);
int tv2port_presents_held();
int64_t tv2port_dialog_shown_ms(int n);
int64_t tv2port_dialog_settled_ms(int n);
// When a dialog of that template first showed, on the message clock; -1 before one has.
int64_t tv2port_template_shown_ms(uint32_t template_id);
// When the n-th dialog shown (from 1) finished its first paint; its show time when it was hidden
// before painting; -1 before either.
int64_t tv2port_dialog_drawn_ms(int n);
uint32_t tv2port_now_ms();
}
