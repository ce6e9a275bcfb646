// Host operating-system wrappers for Linux: the monotonic clock, thread ids, file times, volume
// facts, physical memory and the registers of a faulting thread.
#include "winport/core/os.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace tv2port {

// Counts UTF-16 units, so a character stored as a surrogate pair counts as 2. Null counts as 0.
std::size_t wlen(const char16_t* text) {
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

namespace os {

namespace {

// Only the pointer is kept, so the table must outlive its use here. With null, or with a null slot
// in the table, the system's own function does that job.
std::atomic<const Clock*> installed_clock{nullptr};

void host_sleep_ns(uint64_t ns) {
    timespec want{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
    // An interrupted nanosleep writes the time still left into want, so the loop sleeps the
    // remainder and not the whole span again. Any other error ends it.
    while (nanosleep(&want, &want) != 0 && errno == EINTR) {
    }
}

HostTime host_time(const struct statx_timestamp& t) {
    return {t.tv_sec, t.tv_nsec};
}
HostTime host_time(const timespec& t) {
    return {t.tv_sec, t.tv_nsec};
}

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes as \ooo.
std::string unescape_mount(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For example \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A first digit of at most 3
        // keeps the result within one byte; a backslash without three such digits after it is
        // copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            out +=
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool path_is_under(const std::string& path, const std::string& mount) {
    // The root needs its own case because it ends in the slash that the test below expects after
    // the mount point.
    if (mount == "/") return true;
    if (path.compare(0, mount.size(), mount) != 0) return false;
    // The match must end at a path component: /mnt/data holds /mnt/data/x but not /mnt/database,
    // where the next character is b.
    return path.size() == mount.size() || path[mount.size()] == '/';
}

// The longest mount point of /proc/self/mountinfo that holds `resolved`, with its type name.
bool find_mount(const std::string& resolved, std::string* mount, std::string* type) {
    std::ifstream info("/proc/self/mountinfo");
    if (!info) return false;
    std::string line;
    bool found = false;
    while (std::getline(info, line)) {
        // Fields: id parent major:minor root mount-point options [optional...] - type source ...
        std::size_t pos = 0;
        // Splitting at blanks is sound because blanks inside the paths are escaped; the mount
        // point, the fifth field, is unescaped only after the split.
        std::string fields[5];
        for (int f = 0; f < 5 && pos != std::string::npos; ++f) {
            std::size_t end = line.find(' ', pos);
            fields[f] = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? end : end + 1;
        }
        // The number of optional fields varies, so the type is found from the lone dash and not by
        // counting. Lines that lack either part are skipped.
        std::size_t dash = line.find(" - ");
        if (pos == std::string::npos || dash == std::string::npos) continue;
        std::size_t type_begin = dash + 3;
        std::size_t type_end = line.find(' ', type_begin);
        std::string point = unescape_mount(fields[4]);
        if (point.empty() || !path_is_under(resolved, point)) continue;
        // The longest mount point wins, so /home beats / for /home/x. At equal length the later
        // line replaces the earlier one, as a later mount on the same point covers the one below
        // it.
        if (found && point.size() < mount->size()) continue;
        *mount = point;
        *type = line.substr(type_begin,
                            type_end == std::string::npos ? std::string::npos : type_end - type_begin);
        found = true;
    }
    return found;
}

} // namespace

void set_clock(const Clock* clock) {
    installed_clock.store(clock);
}

uint64_t host_monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t monotonic_ns() {
    const Clock* clock = installed_clock.load();
    // The installed clock is asked at each call, so replacing it takes effect at once, also for
    // the deadlines and holds measured with it.
    return clock && clock->now_ns ? clock->now_ns() : host_monotonic_ns();
}

void sleep_ns(uint64_t ns) {
    const Clock* clock = installed_clock.load();
    if (clock && clock->sleep_ns)
        clock->sleep_ns(ns);
    else
        host_sleep_ns(ns);
}

void yield() {
    const Clock* clock = installed_clock.load();
    if (clock && clock->yield)
        clock->yield();
    else
        sched_yield();
}

// The system's date clock; an installed Clock does not change it.
HostTime realtime_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return host_time(now);
}

long utc_offset_seconds() {
    time_t now = time(nullptr);
    struct tm local {};
    if (!localtime_r(&now, &local)) return 0;
    // Seconds east of UTC, with any daylight saving in force now: 3600 for one hour ahead.
    return local.tm_gmtoff;
}

uint64_t thread_id() {
    return static_cast<uint64_t>(gettid());
}

uint64_t thread_id(pthread_t thread) {
    if (pthread_equal(thread, pthread_self())) return thread_id();
    // The kernel encodes a thread's CPU-time clock as (~tid << 3) | 6, which glibc hands out for
    // any live thread of the process.
    clockid_t clock{};
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
    // Undoes that encoding: thread 1000 is handed out as (-1001 * 8) | 6 = -8002; shifting right
    // by 3 gives -1001 again, and inverting gives 1000.
    auto tid = static_cast<pid_t>(~(static_cast<int>(clock) >> 3));
    return tid > 0 ? static_cast<uint64_t>(tid) : 0;
}

FileTimes file_times(const struct statx& status) {
    FileTimes times;
    times.accessed = host_time(status.stx_atime);
    times.modified = host_time(status.stx_mtime);
    // Not every file system records a creation time; without the mask bit the field stays as
    // FileTimes made it.
    if (status.stx_mask & STATX_BTIME) times.created = host_time(status.stx_btime);
    return times;
}

// This structure carries no creation time on Linux, so created is left as constructed.
FileTimes file_times(const struct stat& status) {
    FileTimes times;
    times.accessed = host_time(status.st_atim);
    times.modified = host_time(status.st_mtim);
    return times;
}

bool file_times_of(const char* path, FileTimes* out) {
    struct statx status {};
    // Follows symbolic links, so the times are those of the target. On failure the caller's record
    // is untouched.
    if (!path || !out || statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return false;
    *out = file_times(status);
    return true;
}

bool file_times_of(int fd, FileTimes* out) {
    struct statx status {};
    // AT_EMPTY_PATH makes the call describe the open descriptor itself and not a name looked up
    // below it.
    if (!out || statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
    *out = file_times(status);
    return true;
}

bool volume(const char* path, Volume* out) {
    if (!path || !out) return false;
    struct statfs fs {};
    if (statfs(path, &fs) != 0) return false;
    char resolved[PATH_MAX];
    // The mount table lists absolute paths, so links and relative parts must be resolved before
    // the prefix comparison.
    if (!realpath(path, resolved)) return false;
    // Filled locally and moved out at the end, so a failure on the way leaves the caller's record
    // as it was.
    Volume v;
    if (!find_mount(resolved, &v.mount_point, &v.type_name)) return false;
    int halves[2];
    static_assert(sizeof(halves) == sizeof(fs.f_fsid));
    __builtin_memcpy(halves, &fs.f_fsid, sizeof(halves));
    // Folds both halves of the file system's id into 32 bits: 0x12 and 0x30 give 0x22.
    v.serial = static_cast<uint32_t>(halves[0]) ^ static_cast<uint32_t>(halves[1]);
    // The block counts are in fragments; only old kernels leave the fragment size 0.
    const uint64_t unit = static_cast<uint64_t>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
    // f_bavail counts blocks open to ordinary users, while f_bfree below also includes those
    // reserved for the superuser. Widening before the multiplication keeps large volumes from
    // overflowing.
    v.free_bytes = unit * static_cast<uint64_t>(fs.f_bavail);
    v.total_bytes = unit * static_cast<uint64_t>(fs.f_blocks);
    v.all_free_bytes = unit * static_cast<uint64_t>(fs.f_bfree);
    *out = std::move(v);
    return true;
}

uint64_t physical_memory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which must be caught before the casts would turn it into a
    // huge number; 0 means the size is unknown.
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

// The context is the ucontext_t that a signal handler receives as its third argument. Each output
// pointer may be null.
bool fault_registers(void* context, unsigned long* pc, unsigned long* lr, unsigned long* fp) {
    if (!context) return false;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    unsigned long r_pc = static_cast<unsigned long>(uc->uc_mcontext.gregs[REG_RIP]);
    // x86-64 has no link register, so lr carries the stack pointer here.
    unsigned long r_lr = static_cast<unsigned long>(uc->uc_mcontext.gregs[REG_RSP]);
    unsigned long r_fp = static_cast<unsigned long>(uc->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    unsigned long r_pc = uc->uc_mcontext.pc;
    unsigned long r_lr = uc->uc_mcontext.regs[30];
    unsigned long r_fp = uc->uc_mcontext.regs[29];
#else
    unsigned long r_pc = 0, r_lr = 0, r_fp = 0;
#endif
    if (pc) *pc = r_pc;
    if (lr) *lr = r_lr;
    if (fp) *fp = r_fp;
    return true;
}

// The record is reset first, so fields that a processor's branch does not fill keep their
// defaults; on aarch64 those are the general registers and the segments.
bool fault_context(void* context, FaultContext* out) {
    if (!context || !out) return false;
    *out = FaultContext{};
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    const greg_t* g = uc->uc_mcontext.gregs;
    out->ip = static_cast<uint64_t>(g[REG_RIP]);
    out->sp = static_cast<uint64_t>(g[REG_RSP]);
    out->fp = static_cast<uint64_t>(g[REG_RBP]);
    out->a = static_cast<uint64_t>(g[REG_RAX]);
    out->b = static_cast<uint64_t>(g[REG_RBX]);
    out->c = static_cast<uint64_t>(g[REG_RCX]);
    out->d = static_cast<uint64_t>(g[REG_RDX]);
    out->si = static_cast<uint64_t>(g[REG_RSI]);
    out->di = static_cast<uint64_t>(g[REG_RDI]);
    out->flags = static_cast<uint32_t>(g[REG_EFL]);
    // One word holds CS, GS and FS, 16 bits each from the bottom.
    const auto segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    // The casts keep the low 16 bits of each shift: 0x0000000300020033 gives cs 0x33, gs 2 and fs
    // 3.
    out->cs = static_cast<uint16_t>(segments);
    out->gs = static_cast<uint16_t>(segments >> 16);
    out->fs = static_cast<uint16_t>(segments >> 32);
#elif defined(__aarch64__)
    out->ip = uc->uc_mcontext.pc;
    out->sp = uc->uc_mcontext.sp;
    out->fp = uc->uc_mcontext.regs[29];
    out->flags = static_cast<uint32_t>(uc->uc_mcontext.pstate);
#endif
    return true;
}

bool read_memory(const void* address, void* out, std::size_t size) {
    // Nothing to read succeeds even with null pointers.
    if (size == 0) return true;
    if (!address || !out) return false;
    // The kernel copies on our behalf and reports an unreadable page instead of faulting.
    iovec local{out, size};
    iovec remote{const_cast<void*>(address), size};
    const ssize_t n = syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL);
    // A copy that stops at an unreadable page returns fewer bytes and counts as a failure, though
    // the start of out may already have been written.
    return n == static_cast<ssize_t>(size);
}

} // namespace os
} // namespace tv2port
