// The SDL host's shared state and its internal operations: set-up and the callback table,
// presentation, and the window layout with its coordinate mapping.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/host/picture.h"
#include "launcher/sdl3_adapter.h"

namespace app {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

struct Region {
    Rect src;  // game pixels
    Rect dest; // window points
};

// A frame handed to `present`, copied into memory the host owns.
struct DeferredFrame {
    FrameBytes pixels;
    int width = 0, height = 0, pitch = 0;
};

struct HostState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 texture_format = SDL_PIXELFORMAT_RGB565; // picture_format()
    int tex_w = 0, tex_h = 0;
    int pic_w = 800, pic_h = 600;
    int picture_scale_mode = SDL_SCALEMODE_PIXELART;
    bool picture_vsync = false;
    bool menu_fill_on = false, menu_scale_fit = false;
    bool layout_dirty = false;
    bool touch_ui = false;
    bool pause_on_focus_loss = false;
    bool ignore_system_focus = false;
    bool checkpoints = false;
    uint64_t checkpoint_period_ms = 0;
    bool app_mode = false;
    bool widescreen = false;
    bool want_fullscreen = false;
    void (*before_exit)() = nullptr;
    bool presents_frozen = false;
    SDL_AudioDeviceID audio_device = 0;
    void (*audio_mix)(int16_t*, int) = nullptr;
    uint64_t window_resized_ms = 0;
    std::mutex deferred_lock;
    bool deferred_lock_made = false;
    DeferredFrame deferred;
    std::atomic<bool> deferred_pending{false};
    uint64_t last_present_ms = 0;
    bool host_installed = false;

    // presentation
    SDL_Texture* menu_blur[4] = {};
    SDL_Texture* pixel_art_target = nullptr;
    int pixel_art_w = 0, pixel_art_h = 0;
    bool drawable_waiting = false;
    std::string window_dump_to;
    bool window_dump_now = false;
    int menu_state = -1;
    int window_dump_count = 0;
    uint64_t window_dump_ms = 0;
    FrameBytes upload; // the frame handed over last, drawn from the main thread
    // Where the picture goes straight into a software window's surface, the last frame is kept
    // here as it came, and the texture is filled from it only when a drawing through the renderer
    // needs it; one of the two always holds the last frame.
    FrameBytes frame;
    int frame_pitch = 0;
    bool frame_kept = false, texture_fresh = false;
    bool window_draw = true; // off: every picture goes through the renderer (tests compare the two)
    // The window's surface as the last straight drawing left it with black bands around the
    // picture; a change of the window's size (`surface_generation`) may have made it anew.
    struct Bands {
        bool black = false;
        const SDL_Surface* surface = nullptr;
        const void* pixels = nullptr;
        int w = 0, h = 0, pitch = 0;
        SDL_Rect dest{};
        uint64_t generation = 0;
    } bands;
    uint64_t surface_generation = 0;

    // layout
    Rect usable{0, 0, 800, 600};
    Rect picture{0, 0, 800, 600};
    std::vector<Region> regions;
    int render_scale = 1;
    double split_ratio = 1.0;
    bool split_on = false, split_fitted = false;
    bool zoom_on = false;
    Rect zoom_show;
    int zoom_full[4] = {};
    int zoom_generation = -1;
    double map_zoom = 1.0;
    bool folded = false;
    bool window_sized = false;
    int widescreen_lines = 0;
    bool widescreen_own_change = false;
    int last_modes[16][2] = {};
    int last_mode_count = -1;
    char last_layout_line[256] = {};
    // The window has a layer of the system's own views to lay the toolbar over (UIKit on iOS, the
    // toolbar model here); without one the host draws the fallback buttons.
    bool system_views = true;
    bool system_toolbar = false;
    int controls = 0; // fallback buttons: 1 play, 2 menu, 3 movie
    bool toggles_on[8] = {};
};

HostState& host_state();
// The host's files reach the state through this one handle.
inline HostState& S = host_state();
// Width of the game's sidebar in picture pixels.
constexpr int sidebar_w = 168;

// host.cpp
void deferred_draw();

// present.cpp
void present_now(const void* pixels, int width, int height, int pitch);
void release_presentation();

// layout.cpp
void update_layout();
void fit_window(int width, int height);
void widescreen_mode(int lines, double aspect, int& width, int& height);
void update_widescreen_modes();
void window_to_game(double x, double y, double* gx, double* gy);
void game_to_window(double gx, double gy, double* x, double* y);
bool zoom_at(double factor, double x, double y);
struct KeysRect {
    double x, y, w;
};
KeysRect keys_rect();
bool in_play_dialog_box(int* bw, int* bh);
void log_layout(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace app

extern "C" {
// Installs the SDL host's table; the set-up calls come first.
void tv2_install_sdl_host();
void tv2_sdl_host_use_window(SDL_Window* window);
void tv2_sdl_host_options(bool app, bool fullscreen, void (*before_exit)());
void tv2_sdl_host_touch_options(int seconds);
SDL_Window* tv2_sdl_host_window();
void tv2_sdl_host_release();
// Closes the audio device, whose callback thread would otherwise mix on while the program exits.
void tv2_sdl_host_close_audio();
void tv2_sdl_host_freeze(bool frozen);
void tv2_host_set_picture_scaling(int setting);
void tv2_host_set_vsync(bool on);
void tv2_host_set_menu_fill(int mode);
void tv2_host_set_fullscreen(bool on);
bool tv2_sdl_host_fullscreen();
bool tv2_host_touch();
bool tv2_host_touch_click();
// The SDL audio device's callback, exposed so its sizing can be checked without a device.
void tv2_sdl_host_audio_callback(void* userdata, uint8_t* stream, int bytes);
bool tv2port_screenshot(const char* path);
bool tv2_host_widescreen_target(int width, int lines, int* out_width, int* out_lines);

// Hooks of later layers, with neutral weak answers until they land (hooks.cpp).
int tv2port_presents_held();
int tv2port_menu_shown();
void* tv2port_top_dialog();
bool tv2_enh_game_in_play();
bool tv2_enh_loading_shown();
bool tv2_enh_dialog_box(int* width, int* height);
int tv2_enh_render_scale();
bool tv2_enh_sidebar_split(int height, double* ratio);
int tv2_enh_sidebar_rows_for(int lines);
bool tv2_enh_map_shown(int width, int height, double* show, int* full);
int tv2_enh_map_generation();
bool tv2_enh_tactical_rect(int* rect);
bool tv2_enh_dialog_screen();
bool tv2_enh_zoom_gestures();
void tv2_native_zoom_by(double factor, double x, double y);
void tv2_enhancements_start();
bool tv2_native_network_game();
bool tv2_native_leave_network_game();
bool tv2_native_scroll_map(int x, int y, int dx, int dy);
int tv2_native_team_button_at(int x, int y);
void tv2_native_save_settings();
bool tv2_native_hide_game_cursor();
// The game's mouse reads the pointer at once (a touch press is posted next).
void tv2_native_mouse_now();
bool tv2_native_new_edit_focused();
bool tv2_native_message_edit_open();
// The focus the host announces to the game: its state when the window is made, then every
// WM_ACTIVATEAPP it posts. The engine sets `GameInFocus` from it until its own window procedure
// takes the message.
void tv2_native_game_focus(bool active);
// The usable area of the window, where the platform reports one (a test double sets it).
bool tv2_host_usable_rect(double* x, double* y, double* w, double* h);
}
