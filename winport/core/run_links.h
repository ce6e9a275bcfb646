// What the run-progress module uses of neighbouring areas, behind one small set of names so that
// each can be switched to its owner's version when that area lands (see run_links.cpp).
#pragma once

#include <cstdint>

namespace tv2port::run_links {

// The faulting thread's program counter, link register and frame pointer from a signal context;
// false when there is no context. Async-signal-safe.
bool fault_registers(void* context, uintptr_t* pc, uintptr_t* lr, uintptr_t* fp);

// The port's millisecond clock.
long long now_ms();
// The calling thread's total time asleep, in nanoseconds.
long long slept_ns();
// File-system operations so far: stat, directory reads, opens, reads, seeks.
struct FsCounts {
    unsigned long stat = 0, dir_read = 0, open = 0, read = 0, seek = 0;
};
FsCounts fs_counts();
// The host's per-frame callback, or null when no host table (or no frame slot) is installed.
using FrameCallback = void (*)(int frame);
FrameCallback host_frame();
// The centre of the control with this identifier in the topmost dialog, in screen coordinates.
bool top_dialog_control_center(int id, int* x, int* y);

} // namespace tv2port::run_links

extern "C" {
// The multimedia timers' stop routine (winport/winmm) and the socket-notification thread's, which
// its area replaces.
int tv2port_stop_timers();
bool tv2port_stop_async_select();
}
