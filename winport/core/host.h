// The host callback table through which the emulation layer reaches the SDL host. Every slot may
// be null; callers go through call_host so a missing table or slot is a no-op.
#pragma once

#include <cstdint>
#include <type_traits>

namespace tv2port {

struct Host {
    void* (*create_window)(const char* title, int width, int height);
    void (*pump_events)();
    void (*present)(const void* pixels, int width, int height, int pitch, int bits_per_pixel);
    void (*set_relative_cursor)(bool flag);
    bool (*open_audio)(int sample_rate, void (*fill)(int16_t* samples, int count));
    void (*frame)(int frame_number);
    void (*wait_begins)();
    void (*keep_alive)();
    void (*game_held)(bool held);
    void (*set_window_icon)(void* window, const uint32_t* pixels, int width, int height);
    // Whether the system's pointer shows over the window.
    bool (*system_cursor_shown)();
    // Opens a web address in the system's browser; true when it was handed over.
    bool (*open_url)(const char* address);
};

// Installed once, before the engine starts; null removes it.
void set_host(const Host* table);
const Host* host();

// Calls a slot of the installed table; gives `R{}` when there is no table or no such callback.
template <class R = void, class Slot, class... Args> R call_host(Slot Host::*slot, Args... args) {
    const Host* h = host();
    if (!h || !(h->*slot)) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    if constexpr (std::is_void_v<R>)
        (h->*slot)(args...);
    else
        return (h->*slot)(args...);
}

} // namespace tv2port

// The host's answer on the system's pointer: 1 shown, 0 hidden, -1 when the host cannot tell.
extern "C" int tv2port_system_cursor_shown();
