// Stand-ins for what the run-progress module uses of areas that have not landed yet. Each is the
// place its owner replaces: the OS wrappers (fault registers, clocks), the path mapping's
// counters, the host table, the window emulation, multimedia timers and the socket thread.
#include "winport/core/run_links.h"

#include <chrono>
#include <ucontext.h>

namespace tv2port::run_links {

bool fault_registers(void* context, uintptr_t* pc, uintptr_t* lr, uintptr_t* fp) {
    if (!context) return false;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    *pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    // No link register: the return address sits on the stack above the frame pointer.
    *lr = 0;
    *fp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    if (*fp && *fp % 8 == 0) *lr = reinterpret_cast<const uintptr_t*>(*fp)[1];
    return true;
#elif defined(__aarch64__)
    *pc = static_cast<uintptr_t>(uc->uc_mcontext.pc);
    *lr = static_cast<uintptr_t>(uc->uc_mcontext.regs[30]);
    *fp = static_cast<uintptr_t>(uc->uc_mcontext.regs[29]);
    return true;
#else
    (void)uc;
    (void)pc;
    (void)lr;
    (void)fp;
    return false;
#endif
}

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long slept_ns() {
    return 0;
}

FsCounts fs_counts() {
    return {};
}

FrameCallback host_frame() {
    return nullptr;
}

bool top_dialog_control_center(int, int*, int*) {
    return false;
}

} // namespace tv2port::run_links

extern "C" int tv2port_stop_timers() {
    return 0;
}

extern "C" bool tv2port_stop_async_select() {
    return false;
}
