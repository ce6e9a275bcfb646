// The edition's message queue and window timers, and the activation and dialog-timing state that
// the host queries share with it.
#pragma once

#include <cstdint>
#include <vector>

#include "winuser.h"

namespace tv2port {

// Appends a message to the queue; callable from any thread. Always 1.
BOOL post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The steady clock in milliseconds, cut to 32 bits as message times are.
uint32_t message_clock_ms();

// The emulated cursor: one value, read and written without the queue lock.
POINT cursor_position();
void set_cursor_position(int x, int y);

// Forgets the window's timers and the messages queued for it, so that a handle the table hands
// out again never receives them.
void drop_window_messages(HWND window);

// Empties the queue and the timers and resets every flag, as at the start of an edition.
void restart_messages();

// Activation and dialog timing, shared with the host queries.
struct Activation {
    bool app_active = true;
    bool exposure_pending = false;
    bool exposure_restart = false;
    bool hold_presents = false;
    uint64_t hold_since = 0;
};
Activation& activation();
std::vector<uint32_t>& dialog_show_times();
std::vector<uint32_t>& dialog_settle_times();
// Each showing's template and time, so that a script can wait for a dialog by what it is rather
// than by how many came before it (a dialog the machine's load brings, say).
struct TemplateShown {
    uint32_t template_id;
    uint32_t at_ms;
};
std::vector<TemplateShown>& dialog_template_shows();
// Each shown dialog's window and the time its first paint returned (-1 until then), in the order
// of dialog_show_times.
struct DialogDrawn {
    HWND window = nullptr;
    int64_t ms = -1;
};
std::vector<DialogDrawn>& dialogs_drawn();
// True while a WM_PAINT of that dialog runs (a sliding dialog slides in within it).
bool dialog_painting(HWND window);

} // namespace tv2port

extern "C" {
// True while the game's surfaces were restored and not yet redrawn; the engine's hook replaces
// this answer of false.
bool tv2port_game_redraw_pending();
}
