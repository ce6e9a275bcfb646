// The launcher: chooses an edition, restores its globals, runs its initialisers and its engine,
// and swaps editions in one process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/engine_link.h"

namespace one_game {

struct EngineSpan {
    unsigned char* begin = nullptr;
    unsigned char* end = nullptr; // just past the end marker
    std::vector<unsigned char> image;
};

using InitFunction = void (*)();

struct LinkedEngine {
    int (*entry)(int, char**, EngineLink*) = nullptr;
    const char* init_section = nullptr;
    InitFunction* init_begin = nullptr;
    InitFunction* init_end = nullptr;
    EngineSpan data, bss, common;
    const void* text_begin = nullptr;
    const void* text_end = nullptr;
    bool started = false;
    int (*stop)() = nullptr;  // the stop routine of the edition's last run
    int threads_left = 0;     // game threads its last stop reported still running
};

extern LinkedEngine linked[2];

// Copies a span's bytes without the sanitizers' view of them (globals carry redzones).
void copy_span(unsigned char* to, const unsigned char* from, size_t size);

} // namespace one_game

extern "C" int SDL_main(int argc, char** argv);
