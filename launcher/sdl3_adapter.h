// The SDL3 names the host and launcher are written against, mapped onto Debian's SDL2.
// Only this header knows which SDL is underneath.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#if !SDL_VERSION_ATLEAST(3, 0, 0)
using SDL_main_func = int (*)(int argc, char** argv);

// SDL3's application runner; on Linux there is nothing to set up around the main function.
inline int SDL_RunApp(int argc, char** argv, SDL_main_func main_function, void* /*reserved*/) {
    SDL_SetMainReady();
    return main_function(argc, argv);
}

#define SDL_EVENT_QUIT SDL_QUIT
#define SDL_EVENT_KEY_DOWN SDL_KEYDOWN
#define SDL_EVENT_KEY_UP SDL_KEYUP
#define SDL_EVENT_MOUSE_MOTION SDL_MOUSEMOTION
#define SDL_EVENT_MOUSE_BUTTON_DOWN SDL_MOUSEBUTTONDOWN
#define SDL_EVENT_MOUSE_BUTTON_UP SDL_MOUSEBUTTONUP
#define SDL_EVENT_FINGER_DOWN SDL_FINGERDOWN
#define SDL_EVENT_FINGER_UP SDL_FINGERUP
#define SDL_EVENT_FINGER_MOTION SDL_FINGERMOTION
#define SDL_EVENT_WILL_ENTER_BACKGROUND SDL_APP_WILLENTERBACKGROUND
#define SDL_EVENT_DID_ENTER_BACKGROUND SDL_APP_DIDENTERBACKGROUND
#define SDL_EVENT_WILL_ENTER_FOREGROUND SDL_APP_WILLENTERFOREGROUND
#define SDL_EVENT_DID_ENTER_FOREGROUND SDL_APP_DIDENTERFOREGROUND
#define SDL_HINT_AUDIO_DRIVER "SDL_AUDIODRIVER"
#define SDL_HINT_VIDEO_DRIVER "SDL_VIDEODRIVER"

#include <cstdint>
#include <thread>

// The event kinds the host handles, under SDL3's names. SDL2 nests window events under one type;
// tv2_event_kind unfolds them. The kinds of our own sit below SDL's user events, which start at
// 0x8000, so that a registered event never reads as one of them.
enum Tv2EventKind : uint32_t {
    SDL_EVENT_NONE = 0,
    SDL_EVENT_TEXT_INPUT = SDL_TEXTINPUT,
    SDL_EVENT_MOUSE_WHEEL = SDL_MOUSEWHEEL,
    SDL_EVENT_FINGER_CANCELED = 0x7E00,
    SDL_EVENT_WINDOW_RESIZED,
    SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED,
    SDL_EVENT_WINDOW_MINIMIZED,
    SDL_EVENT_WINDOW_MOUSE_LEAVE,
    SDL_EVENT_WINDOW_FOCUS_GAINED,
    SDL_EVENT_WINDOW_FOCUS_LOST,
    SDL_EVENT_WINDOW_ENTER_FULLSCREEN,
    SDL_EVENT_WINDOW_LEAVE_FULLSCREEN,
    SDL_EVENT_WINDOW_SAFE_AREA_CHANGED,
    SDL_EVENT_DISPLAY_ORIENTATION,
    SDL_EVENT_PINCH_UPDATE,
};

// SDL2 has no finger-cancel or pinch events: two registered events stand in for them, which
// scripts and tests push. A cancel carries the finger fields (`tfinger`); a pinch carries its scale
// in `tfinger.x`. SDL2's renderer also limits the position of every finger event pushed to 0..1,
// so scripted fingers, which carry game pixels, travel as registered events of their own.
struct Tv2UserEvents {
    uint32_t finger_canceled = 0, pinch_update = 0;
    uint32_t scripted_down = 0, scripted_up = 0, scripted_motion = 0;
};
inline const Tv2UserEvents& tv2_user_events() {
    static const Tv2UserEvents types = [] {
        Tv2UserEvents t;
        const uint32_t first = SDL_RegisterEvents(5);
        if (first != static_cast<uint32_t>(-1)) {
            t.finger_canceled = first;
            t.pinch_update = first + 1;
            t.scripted_down = first + 2;
            t.scripted_up = first + 3;
            t.scripted_motion = first + 4;
        }
        return t;
    }();
    return types;
}
// The event type to push for a scripted finger event of the given kind (down, up or motion).
inline uint32_t tv2_scripted_finger_type(uint32_t kind) {
    const Tv2UserEvents& user = tv2_user_events();
    switch (kind) {
    case SDL_EVENT_FINGER_DOWN:
        return user.scripted_down;
    case SDL_EVENT_FINGER_UP:
        return user.scripted_up;
    case SDL_EVENT_FINGER_MOTION:
        return user.scripted_motion;
    default:
        return kind;
    }
}
inline float tv2_pinch_scale(const SDL_Event& event) {
    return event.tfinger.x;
}

inline uint32_t tv2_event_kind(const SDL_Event& event) {
    if (event.type >= SDL_USEREVENT) {
        const Tv2UserEvents& user = tv2_user_events();
        if (user.finger_canceled && event.type == user.finger_canceled) return SDL_EVENT_FINGER_CANCELED;
        if (user.pinch_update && event.type == user.pinch_update) return SDL_EVENT_PINCH_UPDATE;
        if (user.scripted_down && event.type == user.scripted_down) return SDL_EVENT_FINGER_DOWN;
        if (user.scripted_up && event.type == user.scripted_up) return SDL_EVENT_FINGER_UP;
        if (user.scripted_motion && event.type == user.scripted_motion) return SDL_EVENT_FINGER_MOTION;
        return SDL_EVENT_NONE;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
            return SDL_EVENT_WINDOW_RESIZED;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
        case SDL_WINDOWEVENT_MINIMIZED:
            return SDL_EVENT_WINDOW_MINIMIZED;
        case SDL_WINDOWEVENT_LEAVE:
            return SDL_EVENT_WINDOW_MOUSE_LEAVE;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return SDL_EVENT_WINDOW_FOCUS_GAINED;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return SDL_EVENT_WINDOW_FOCUS_LOST;
        default:
            return SDL_EVENT_NONE;
        }
    case SDL_DISPLAYEVENT:
        return event.display.event == SDL_DISPLAYEVENT_ORIENTATION ? SDL_EVENT_DISPLAY_ORIENTATION
                                                                   : SDL_EVENT_NONE;
    default:
        return event.type;
    }
}

// SDL2 event times are 32-bit milliseconds; SDL3's are nanoseconds.
inline uint64_t tv2_event_time_ns(const SDL_Event& event) {
    return uint64_t(event.common.timestamp) * 1000000u;
}

// SDL2 has no notion of the main thread: the host records its own at set-up.
inline std::thread::id& tv2_sdl_main_thread() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
inline void tv2_sdl_set_main_thread() {
    tv2_sdl_main_thread() = std::this_thread::get_id();
}
inline bool SDL_IsMainThread() {
    return std::this_thread::get_id() == tv2_sdl_main_thread();
}

// SDL3 waits for a window change to settle; here a bounded pump until the fullscreen flag shows
// the wanted state (at most about 500 ms).
inline bool tv2_sync_window(SDL_Window* window, bool fullscreen) {
    for (int i = 0; i < 100; ++i) {
        const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (now == fullscreen) return true;
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    return false;
}

enum Tv2ScaleMode { SDL_SCALEMODE_NEAREST = 0, SDL_SCALEMODE_LINEAR = 1, SDL_SCALEMODE_PIXELART = 2 };

// Draws text with the host's own 8x8 font in the renderer's current colour and scale.
bool SDL_RenderDebugText(SDL_Renderer* renderer, float x, float y, const char* text);
#endif
