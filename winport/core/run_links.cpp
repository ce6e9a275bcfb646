// What the run-progress module uses of other areas, in one place: the OS wrappers, the host table,
// the sleep counter, the path mapping's counters and the window emulation's query; and stand-ins,
// each the place its owner replaces, for the port's millisecond clock and the socket thread.
#include "winport/core/run_links.h"

#include <chrono>

#include "winport/core/host.h"
#include "winport/core/os.h"
#include "winport/core/paths.h"
#include "winport/kernel32/clocks.h"

// The window emulation's answer, absent from programs built without it.
extern "C" int tv2port_top_dialog_control_center(int id, int* x, int* y) __attribute__((weak));

namespace tv2port::run_links {

namespace {
constexpr unsigned long frame_span = 64UL << 20; // no stack frame of ours is further apart
} // namespace

bool fault_registers(void* context, uintptr_t* pc, uintptr_t* lr, uintptr_t* fp) {
    unsigned long r_pc = 0, r_lr = 0, r_fp = 0;
    if (!os::fault_registers(context, &r_pc, &r_lr, &r_fp)) return false;
#if defined(__x86_64__)
    // No link register: the return address and the caller's frame sit in the frame record.
    // Read the record only when the frame pointer lies in the stack above the faulting sp.
    const unsigned long sp = r_lr;
    if (r_fp && r_fp % 8 == 0 && r_fp >= sp && r_fp - sp < frame_span) {
        const auto* record = reinterpret_cast<const unsigned long*>(r_fp);
        r_lr = record[1];
        r_fp = record[0];
    } else {
        r_lr = 0;
    }
#endif
    *pc = r_pc;
    *lr = r_lr;
    *fp = r_fp;
    return true;
}

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long slept_ns() {
    return static_cast<long long>(tv2port_slept_ns);
}

FsCounts fs_counts() {
    FsCounts counts;
    counts.stat = static_cast<unsigned long>(fs_op_count(FsOp::Stat));
    counts.dir_read = static_cast<unsigned long>(fs_op_count(FsOp::DirRead));
    counts.open = static_cast<unsigned long>(fs_op_count(FsOp::Open));
    counts.read = static_cast<unsigned long>(fs_op_count(FsOp::Read));
    counts.seek = static_cast<unsigned long>(fs_op_count(FsOp::Seek));
    return counts;
}

FrameCallback host_frame() {
    const Host* table = host();
    return table != nullptr ? table->frame : nullptr;
}

bool top_dialog_control_center(int id, int* x, int* y) {
    return tv2port_top_dialog_control_center && tv2port_top_dialog_control_center(id, x, y) != 0;
}

} // namespace tv2port::run_links

// Weak, so that the socket area's own version takes its place at link time.
extern "C" __attribute__((weak)) bool tv2port_stop_async_select() {
    return false;
}
