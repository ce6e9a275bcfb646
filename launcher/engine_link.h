// The launch record that the launcher hands to an edition's engine entry, and the entries.
#pragma once

#include <cstdint>

struct SDL_Window;

struct EngineLink {
    uint32_t version;         // always ENGINE_LINK_VERSION
    uint32_t edition;         // 0 base, 1 expansion
    SDL_Window* window;       // carried from the previous engine; the engine writes its own back
    uint32_t after_swap;      // 1 when this run follows a swap
    const char* toggle_label; // label of the main-menu button that switches edition
    uint32_t swap_requested;  // set by the engine to ask for the other edition
    int (*stop)();            // set by the engine: stops its threads, returns how many game threads remain
};

constexpr uint32_t ENGINE_LINK_VERSION = 2;

extern "C" int tv2_engine_main_tv2(int argc, char** argv, EngineLink* link);
extern "C" int tv2_engine_main_qm(int argc, char** argv, EngineLink* link);
