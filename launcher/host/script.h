// The input-script player: a file of timed lines turned into SDL events when it is read, each pushed
// into SDL's queue at its loop frame or so many milliseconds after a time base, where the event pump
// takes it like real input. The step server adds live lines through `tv2port_script_add`. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/sdl3_adapter.h"

namespace app {

// The harness's own kinds, in SDL's user-event range past the few events the adapter registers;
// they are played by the host and never pushed.
constexpr uint32_t script_toolbar = 0x805C;
constexpr uint32_t script_zoom = 0x805D;
constexpr uint32_t script_mapcheck = 0x805E;
constexpr uint32_t script_dump = 0x805F;
constexpr uint32_t script_window = 0x8060;

// The frame of a timed event, never reached by the frame step.
constexpr int32_t script_timed_frame = 2147483647;

// One recorded event. SDL2's mouse events hold whole pixels; the point as read is kept in x, y.
struct Scripted {
    int32_t frame = 0;
    SDL_Event event{};
    std::string name;
    int32_t ms = -1;
    int32_t dialog = 0;
    // A "d@T" or "a@T" line's event: due once the first dialog of template T has shown for ms,
    // whatever dialogs came before it; 0 for the other lines.
    uint32_t dialog_template = 0;
    // An "a" line's event: due at its dialog's time whatever the lines before it wait for, and
    // never holding back the lines after it.
    bool loose = false;
    float x = 0, y = 0;
};

// Forgets the script and the live lines; the next step reads the file anew.
void script_reset();
// The frame callback's part: plays the events due at loop frame n.
void script_frame_step(int n);
// The event pump's part, before it reads SDL's queue: plays the due timed events.
void script_timed_step();
// The point a name stands for, in game-picture pixels: "team=N" here, every other name through
// the port's resolver.
bool script_resolve_point(const char* name, int* x, int* y);

// For the tests: the recorded lists (the file's loaded on first use).
const std::vector<Scripted>& script_events();
const std::vector<Scripted>& live_script_events();
void script_load_now();

} // namespace app

extern "C" int tv2port_script_add(int frame, const char* text);
// The last loop frame whose lines the script played and took in at once; -1 before any.
extern "C" int tv2port_script_pumped_frame(void);
