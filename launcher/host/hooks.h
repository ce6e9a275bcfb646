// Answers of the hooks that later layers provide (enhancements, the platform's usable
// area), held here until they land; tests set them to drive the host's other paths.
#pragma once

namespace app {

struct HookAnswers {
    bool game_in_play = false;
    bool loading_shown = false;
    int dialog_box_w = 0, dialog_box_h = 0; // 0: no in-play dialog box
    int render_scale = 1;
    bool zoom_gestures = false;
    bool has_tactical = false;
    int tactical[4] = {};
    // A usable area reported by the platform; off on Linux, where the whole window is usable.
    bool usable_reported = false;
    double usable[4] = {};
    int zoom_calls = 0;
    double zoom_args[3] = {};
    // The network game and the map scroll (the expansion edition plays no network game here).
    bool network_game = false;
    bool leave_network_game = false;
    int leave_calls = 0;
    bool map_scrolls = false;
    int scrolls = 0;
    int scroll_args[4] = {};
    int team_button = 0;
    int save_settings_calls = 0;
    int hide_cursor_calls = 0;
    // The calls asking the game's mouse to read the pointer, and the pointer then (window pixels).
    int mouse_now_calls = 0;
    int mouse_now_at[2] = {};
    bool edit_focused = false;
    bool message_edit_open = false;
    int focus_calls = 0;
    bool focus = false;
    // One opaque HD block over the picture (x, y, width, height in picture pixels; none while the
    // width is 0), drawn by the answer of programs without the engine's HD vehicles.
    int hd_rect[4] = {};
    uint32_t hd_colour = 0;
};

HookAnswers& hook_answers();

} // namespace app
