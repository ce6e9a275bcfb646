// The host's input and app-life state shared by the event pump, the touch controls, the touch
// adapters and the frame duties, and their operations. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/host/touch.h"
#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"

namespace app {

// Markers of the events that scripts push, telling them from the user's.
constexpr uint32_t scripted_mouse = 0x5C5C;
constexpr int64_t scripted_touch = 0x5C5D;
constexpr uint32_t scripted_key = 0x5C5E; // in the key event's window id: SDL2 keys carry no device
constexpr int32_t scripted_window = 0x54563246;

// A mouse release held back until the game has seen its press.
struct HeldRelease {
    int frame = 0;
    uint64_t ms = 0;
    bool pending = false;
    float x = 0, y = 0;
};

// An entry of the touch adapters' queue: a pointer move or a button.
struct TouchOut {
    bool button_entry = false;
    int button = 0;
    bool down = false;
    float x = 0, y = 0;
};

struct InputState {
    // event pump
    float pointer_x = 0, pointer_y = 0;
    bool pointer_placed = false;
    float pan_dx = 0, pan_dy = 0, pan_wheel = 0;
    uint64_t pan_last_ms = 0;
    HeldRelease held[2];
    bool button_down[2] = {};
    int scripted_count = 0;
    uint64_t scripted_down[10] = {};
    uint64_t toggle_finger = 0;
    bool toggle_finger_set = false;
    bool unreported_finger = false;
    bool window_focused = true;
    uint64_t window_focus_ms = 0;
    bool game_active = true;
    bool focus_paused = false;
    bool text_input_on = false, keys_dismissed = false;
    void* top_dialog = nullptr;
    uint64_t missing_id = 0, missing_since = 0;
    bool script_only = false, touch_cursor = false;

    // touch adapters
    std::vector<TouchOut> touch_queue;
    bool touch_move_waiting = false;
    float touch_move_x = 0, touch_move_y = 0;
    float pointer_posted_x = -1, pointer_posted_y = -1;
    uint64_t pointer_moved_ms = 0;
    bool left_press_touch = false;
    uint64_t touch_pan_ms = 0; // the last touch pan, for its log line and the menu wheel
    float menu_wheel = 0;

    // frame duties and the app's life
    bool in_background = false, background_runs = false, background_leaving = false;
    bool background_asked = false;
    uint64_t background_since_ms = 0, background_leave_ms = 0;
    bool net_inactive = false, audio_interrupted = false;
    uint64_t checkpoint_before_background = 0;
    uint64_t last_checkpoint_ms = 0;
    uint64_t stats_since = 0;
    int stats_frames = 0;
    bool stats_started = false;
    double test_background_seconds = -1;
    uint64_t active_since = 0;
};

InputState& input_state();
// Fresh input state for an engine run; reads the run's switches.
void start_input_run();

// The host's clock in ms (SDL's); tests move it with an offset or replace it (null: SDL's again).
uint64_t host_now_ms();
void set_host_clock_offset(int64_t ms);
void set_host_clock(uint64_t (*now_ms)());
// The quit path's process end (`_exit` unless a test follows it).
void set_quit_exit(void (*end)(int status));

// event pump
void pump_events();
// `clicks` is SDL's count of presses in a row: every second one is a double click.
void mouse_button(int which, bool down, float x, float y, int clicks = 1);
void post_to_main(uint32_t message, uintptr_t wparam, intptr_t lparam);
uint32_t point_lparam(float x, float y);
// The virtual key of an SDL keycode, or 0 when the key is not the game's.
int virtual_key_of(int32_t keycode);

// touch adapters and their immediate forms
extern const touch::Output touch_output;
void touch_move_now(float x, float y);
void touch_button_now(int button, bool down, float x, float y);

// touch controls
void toolbar_tapped(int item);
void press_escape();
void keys_button_tapped();
void press_toggle(int index);
void set_attack_move(bool on);
void sync_toolbar();
void show_controls();
void release_held_buttons();
const char* toggle_label(int index);
// The system toolbar's eight items (symbol, title), in toggle order.
const hostos::ToolbarItem* toolbar_items();

// frame duties, pause, background and resume
void frame(int n);
void game_held(bool held);
void update_pause();
int lifecycle_watch(void* userdata, SDL_Event* event);
void audio_interruption(bool began);
void resume_unreported_foreground();
void check_background_time();
// The resume marker's path in the settings folder.
std::string resume_marker_path();

} // namespace app
