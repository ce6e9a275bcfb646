// The SDL host's set-up and callback table: the window and renderer, the hand-over of frames to
// the main thread, the audio device, waits and keep-alive, and the settings' setters.
#include "launcher/host/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/host/hooks.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "winport/core/host.h"

namespace app {

// Sets up the SDL window, renderer and audio device and carries frames from the thread that draws
// them to the main thread, with the state held in the one object returned here. Installing the
// host registers the callback table; create_window then makes the renderer, and present draws a
// frame at once or leaves a copy that deferred_draw picks up on the main thread. The setters
// change that state and redraw the existing picture. Release tears down audio and renderer but
// keeps the window, so create_window can run again on it.
HostState& host_state() {
    static HostState state;
    return state;
}

namespace {

// Returns false and leaves the value alone when the variable is unset, so the caller's default
// stands. Otherwise only the first character counts: "1" and "10" give true, "0", "yes" and an
// empty string give false.
bool env_first_is_one(const char* name, bool* value) {
    const char* v = std::getenv(name);
    if (!v) return false;
    *value = v[0] == '1';
    return true;
}

void* create_window(const char* title, int width, int height) {
    // A live renderer means the set-up is already done, so a repeated call changes nothing, not
    // even the title or size.
    if (S.renderer) return S.window;
    SDL_SetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES", "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "host: SDL video init failed: %s\n", SDL_GetError());
        return nullptr;
    }
    // A window may already be here, handed over by tv2_sdl_host_use_window or kept by
    // tv2_sdl_host_release; it is retitled and reused.
    if (S.window) {
        SDL_SetWindowTitle(S.window, title ? title : "");
    } else {
        S.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!S.window) std::fprintf(stderr, "host: no window: %s\n", SDL_GetError());
    }
    if (S.window) {
        S.renderer = SDL_CreateRenderer(S.window, -1, 0);
        if (S.renderer)
            tv2_enhancements_start();
        else
            std::fprintf(stderr, "host: no renderer: %s\n", SDL_GetError());
        SDL_SetWindowMinimumSize(S.window, 320, 240);
        fit_window(width, height);
        int w = 0, h = 0;
        const char* size = std::getenv("TV2_NATIVE_WINDOW_SIZE");
        // Both numbers must parse and be at least 1: "800x600" is used, while "800" yields one
        // number and is ignored. It comes after fit_window so that the variable has the last word
        // on the size.
        if (size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 1 && h >= 1) {
            SDL_SetWindowSize(S.window, w, h);
            S.window_resized_ms = SDL_GetTicks64();
        }
        if (S.want_fullscreen) {
            SDL_SetWindowFullscreen(S.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            tv2_sync_window(S.window, true);
            // The grab follows the flag the window really has after the sync, so a refused switch
            // to fullscreen does not leave the pointer confined.
            SDL_SetWindowGrab(S.window,
                              (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) ? SDL_TRUE : SDL_FALSE);
            std::fprintf(stderr, "host: %s\n", "fullscreen");
        }
        SDL_RaiseWindow(S.window);
    }
    // From here on present accepts frames; until this is set it drops them.
    S.deferred_lock_made = true;
    S.pic_w = width;
    S.pic_h = height;
    S.layout_dirty = false;
    // On systems with a screen keyboard, starting text input could bring that keyboard up over the
    // game, so it is left off there.
    if (!SDL_HasScreenKeyboardSupport()) SDL_StartTextInput();
    // The window's first showing activates the game (WM_ACTIVATEAPP from the window layer).
    tv2_native_game_focus(input_state().game_active);
    return S.window;
}

// Takes 16-bit pixels and may be called from any thread, but only the main thread draws. Frames
// are limited to one per 100 ms on this path: with the last one at 1000, a frame at 1050 is stored
// and one at 1100 is drawn directly. A stored frame is replaced by the next, so the newest wins.
void present(const void* pixels, int width, int height, int pitch, int bits_per_pixel) {
    // A row needs two bytes per pixel, so a 640 pixel picture must have a pitch of at least 1280.
    // A negative pitch is refused by the same test.
    if (bits_per_pixel != 16 || !pixels || width <= 0 || height <= 0 || pitch < width * 2) return;
    if (!S.renderer || !S.deferred_lock_made) return;
    if (SDL_IsMainThread() && SDL_GetTicks64() >= S.last_present_ms + 100 && !tv2port_presents_held()) {
        // Drawn at once, straight from the caller's pixels; a frame still waiting is older.
        S.deferred_pending.store(false, std::memory_order_release);
        present_now(pixels, width, height, pitch);
        return;
    }
    {
        // The surface may be released or drawn again on its own thread: keep a copy of our own.
        std::lock_guard<std::mutex> guard(S.deferred_lock);
        // Rows are stored without padding: a 640 pixel row with a pitch of 1536 is kept as 1280
        // bytes, and the stored pitch says so.
        const size_t row = static_cast<size_t>(width) * 2;
        S.deferred.pixels.resize(row * static_cast<size_t>(height));
        const auto* src = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < height; ++y)
            std::memcpy(S.deferred.pixels.data() + row * static_cast<size_t>(y),
                        src + static_cast<size_t>(pitch) * static_cast<size_t>(y), row);
        S.deferred.width = width;
        S.deferred.height = height;
        S.deferred.pitch = static_cast<int>(row);
    }
    // Set after the copy is complete; the release store pairs with the exchange in deferred_draw,
    // so a reader that sees the flag also sees the frame.
    S.deferred_pending.store(true, std::memory_order_release);
    if (!SDL_IsMainThread()) return;
    // A frame that comes too soon stays pending until a later deferred_draw, for instance from
    // wait_begins.
    if (SDL_GetTicks64() < S.last_present_ms + 100) return;
    deferred_draw();
}

void set_relative_cursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool open_audio(int rate, void (*mix)(int16_t*, int)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: SDL audio init failed: %s\n", SDL_GetError());
        return false;
    }
    // The mixer is stored before the device opens, because the callback reads it from SDL's audio
    // thread as soon as playback starts.
    S.audio_mix = mix;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = tv2_sdl_host_audio_callback;
    SDL_AudioSpec have{};
    // No format changes are allowed, so SDL converts where the hardware differs and the callback
    // can count on 16-bit stereo at the requested rate.
    S.audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!S.audio_device) {
        std::fprintf(stderr, "audio: no playback device (driver %s): %s\n", driver ? driver : "none",
                     SDL_GetError());
        return false;
    }
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(S.audio_device, 0);
    std::fprintf(stderr, "audio: playing on \"%s\" (driver %s, %d Hz stereo)\n", "default",
                 driver ? driver : "none", rate);
    return true;
}

void wait_begins() {
    // Shows a pending frame before the main thread goes to wait, since otherwise the last picture
    // drawn before a pause could stay unseen.
    if (SDL_IsMainThread()) deferred_draw();
}

void keep_alive() {
    if (SDL_IsMainThread() && S.window) SDL_PumpEvents();
}

void set_window_icon(void*, const uint32_t*, int, int) {}

bool system_cursor_shown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

// SDL starts the desktop's opener with the address as its argument, not through a shell.
bool open_url(const char* address) {
    if (SDL_OpenURL(address) == 0) return true;
    std::fprintf(stderr, "host: cannot open %s: %s\n", address, SDL_GetError());
    return false;
}

// The entries are matched to the members of tv2port::Host by position, so their order must follow
// that struct.
const tv2port::Host table = {
    create_window, pump_events, present,   set_relative_cursor, open_audio,          frame,
    wait_begins,   keep_alive,  game_held, set_window_icon,     system_cursor_shown, open_url};

void redraw_if_main() {
    // Passes no new pixels, only the size of the existing texture. Off the main thread, or with no
    // texture, the call does nothing.
    if (SDL_IsMainThread() && S.texture) present_now(nullptr, S.tex_w, S.tex_h, 0);
}

void switch_fullscreen(bool on) {
    SDL_SetWindowFullscreen(S.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The sync comes before the flags are read, so the grab below reflects the finished switch.
    tv2_sync_window(S.window, on);
    SDL_SetWindowGrab(S.window,
                      (SDL_GetWindowFlags(S.window) & SDL_WINDOW_FULLSCREEN) ? SDL_TRUE : SDL_FALSE);
    std::fprintf(stderr, "host: %s\n", on ? "fullscreen" : "windowed");
}

} // namespace

// Draws the frame left by present, if there is one. Calls from other threads return at once.
void deferred_draw() {
    if (!SDL_IsMainThread()) return;
    // Checked before the flag is taken, so a frame that arrives while presents are held stays
    // pending.
    if (tv2port_presents_held()) return;
    if (!S.deferred_pending.exchange(false, std::memory_order_acq_rel)) return;
    int width, height, pitch;
    {
        std::lock_guard<std::mutex> guard(S.deferred_lock);
        // Swapping the buffers keeps the lock short and avoids a copy. The drawing then reads
        // upload, which present never writes, so another thread can store its next frame
        // meanwhile.
        S.upload.swap(S.deferred.pixels);
        width = S.deferred.width;
        height = S.deferred.height;
        pitch = S.deferred.pitch;
    }
    present_now(S.upload.data(), width, height, pitch);
}

} // namespace app

using app::host_state;

extern "C" {

// Call it before create_window, which makes a window of its own when none is set.
void tv2_sdl_host_use_window(SDL_Window* window) {
    host_state().window = window;
}

void tv2_sdl_host_options(bool app_mode, bool fullscreen, void (*before_exit)()) {
    auto& s = host_state();
    s.app_mode = app_mode;
    s.widescreen = app_mode && !SDL_HasScreenKeyboardSupport();
    s.want_fullscreen = fullscreen;
    s.before_exit = before_exit;
    // This is only the default: tv2_install_sdl_host lets TV2_NATIVE_FOCUS_PAUSE override it, so
    // the options must be set before installing.
    s.pause_on_focus_loss = app_mode;
}

void tv2_sdl_host_touch_options(int seconds) {
    auto& s = host_state();
    s.checkpoints = true;
    // The environment variable takes precedence over the caller's period. Without it 30 seconds
    // become 30000 ms, and a negative value becomes 0.
    if (!std::getenv("TV2_NATIVE_CHECKPOINT_SECONDS"))
        s.checkpoint_period_ms = static_cast<uint64_t>(seconds > 0 ? seconds : 0) * 1000;
}

void tv2_install_sdl_host() {
    auto& s = host_state();
    tv2_sdl_set_main_thread();
    tv2port::set_host(&app::table);
    // On a repeated install the old watch is removed first, or each lifecycle event would reach
    // the handler twice.
    if (s.host_installed) SDL_DelEventWatch(app::lifecycle_watch, nullptr);
    s.host_installed = true;
    app::start_input_run();
    app::env_first_is_one("TV2_NATIVE_FOCUS_PAUSE", &s.pause_on_focus_loss);
    app::env_first_is_one("TV2_NATIVE_IGNORE_FOCUS", &s.ignore_system_focus);
    // Stops SDL from also reporting each touch as a mouse event, which would deliver one tap
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    s.touch_ui = SDL_HasScreenKeyboardSupport();
    // Overrides the detected value in either direction, so the touch interface can be tried on a
    // desktop.
    app::env_first_is_one("TV2_NATIVE_TOUCH_UI", &s.touch_ui);
    if (const char* seconds = std::getenv("TV2_NATIVE_CHECKPOINT_SECONDS")) {
        // Text that is not a number gives 0, yet checkpoints are still switched on.
        const int n = std::atoi(seconds);
        s.checkpoint_period_ms = static_cast<uint64_t>(n > 0 ? n : 0) * 1000;
        s.checkpoints = true;
    }
    SDL_AddEventWatch(app::lifecycle_watch, nullptr);
    hostos::watch_audio_interruptions(app::audio_interruption);
}

SDL_Window* tv2_sdl_host_window() {
    return host_state().window;
}

void tv2_sdl_host_close_audio() {
    auto& s = host_state();
    if (s.audio_device) SDL_CloseAudioDevice(s.audio_device);
    // Zero marks the device as closed, so a second call or a later release does not close it
    // again.
    s.audio_device = 0;
}

// Undoes the set-up in order: event watch, audio, then the presentation's resources before the
// renderer they belong to. With the renderer null, present drops frames until create_window makes
// a new one.
void tv2_sdl_host_release() {
    auto& s = host_state();
    if (s.host_installed) SDL_DelEventWatch(app::lifecycle_watch, nullptr);
    s.host_installed = false;
    if (s.audio_device) SDL_CloseAudioDevice(s.audio_device);
    s.audio_device = 0;
    if (s.window) SDL_StopTextInput();
    app::release_presentation();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    // Destroying a renderer also frees its textures, so the pointer and sizes must be cleared with
    // it; redraw_if_main tests this pointer.
    s.texture = nullptr;
    s.tex_w = s.tex_h = 0;
    s.frame_kept = s.texture_fresh = s.bands.black = false;
    std::fprintf(stderr, "host: released for the next engine (window kept)\n");
}

void tv2_sdl_host_freeze(bool frozen) {
    host_state().presents_frozen = frozen;
}

void tv2_host_set_picture_scaling(int setting) {
    auto& s = host_state();
    // 1 selects nearest, 2 linear, and any other value pixel art. The texture itself knows only
    // two filters, so pixel art uses nearest there.
    s.picture_scale_mode = setting == 1   ? SDL_SCALEMODE_NEAREST
                           : setting == 2 ? SDL_SCALEMODE_LINEAR
                                          : SDL_SCALEMODE_PIXELART;
    if (s.texture)
        SDL_SetTextureScaleMode(s.texture, s.picture_scale_mode == SDL_SCALEMODE_LINEAR
                                               ? SDL_ScaleModeLinear
                                               : SDL_ScaleModeNearest);
    app::redraw_if_main();
}

void tv2_host_set_vsync(bool on) {
    auto& s = host_state();
    // An unchanged setting returns early and leaves the renderer alone.
    if (on == s.picture_vsync) return;
    s.picture_vsync = on;
    if (s.renderer) SDL_RenderSetVSync(s.renderer, on ? 1 : 0);
}

void tv2_host_set_menu_fill(int mode) {
    auto& s = host_state();
    // A recognised word in the variable replaces the caller's mode; any other text leaves it as
    // passed.
    if (const char* v = std::getenv("TV2_NATIVE_MENU_FILL")) {
        if (std::strcmp(v, "backdrop") == 0)
            mode = 1;
        else if (std::strcmp(v, "fit") == 0)
            mode = 2;
        else if (std::strcmp(v, "off") == 0)
            mode = 0;
    }
    // The mode is rebuilt from the two flags so that the log line appears only on a change. Mode
    // 2, for example, is stored as menu_fill_on false and menu_scale_fit true.
    const int current = s.menu_fill_on ? 1 : s.menu_scale_fit ? 2 : 0;
    if (mode != current)
        std::fprintf(stderr, "host: menu fill %s\n",
                     mode == 1   ? "blurred backdrop"
                     : mode == 2 ? "scale to fit"
                                 : "off");
    s.menu_fill_on = mode == 1;
    s.menu_scale_fit = mode == 2;
    s.layout_dirty = false;
    app::redraw_if_main();
}

void tv2_host_set_fullscreen(bool on) {
    if (!host_state().window) return;
    app::switch_fullscreen(on);
}

bool tv2_sdl_host_fullscreen() {
    auto& s = host_state();
    // Asks SDL for the window's present state instead of the wish in want_fullscreen. The desktop
    // fullscreen flag contains this bit, so both kinds count.
    return s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN);
}

bool tv2_host_touch() {
    return host_state().touch_ui || SDL_HasScreenKeyboardSupport();
}

bool tv2_host_touch_click() {
    return app::input_state().left_press_touch;
}

// Runs on SDL's audio thread and fills the stream in blocks of up to 2048 frames of 4 bytes. A
// request for 10002 bytes takes 2048 frames, then 452, and leaves 2 bytes to be zeroed at the end.
void tv2_sdl_host_audio_callback(void*, uint8_t* stream, int bytes) {
    auto mix = host_state().audio_mix;
    int16_t block[4096]; // 8192 bytes: 2048 stereo frames
    while (bytes > 3) {
        const int n = std::min(bytes / 4, 2048);
        // Without a mixer the block is silence, so the stream is still filled completely.
        if (mix)
            mix(block, n);
        else
            std::memset(block, 0, static_cast<size_t>(n) * 4);
        std::memcpy(stream, block, static_cast<size_t>(n) * 4);
        stream += n * 4;
        bytes -= n * 4;
    }
    // SDL2 plays whatever the callback leaves: the remainder under one frame is silence.
    if (bytes > 0) std::memset(stream, 0, static_cast<size_t>(bytes));
}
}
