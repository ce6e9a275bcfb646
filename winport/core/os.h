// Thin wrappers over the host operating system shared by the whole emulation layer, and the
// length of a 16-bit wide string. Each host call sits in one function so a port changes one place.
#pragma once

#include <cstdint>
#include <pthread.h>
#include <string>

struct stat;
struct statx;

namespace tv2port {

// Number of 16-bit units before the first zero; 0 for a null pointer.
std::size_t wlen(const char16_t* text);

namespace os {

// A host time: seconds and nanoseconds.
struct HostTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

struct FileTimes {
    HostTime accessed;
    HostTime modified;
    HostTime created; // birth time; 0 where the file system keeps none
};

struct Volume {
    std::string mount_point;
    uint32_t serial = 0;
    std::string type_name;
    uint64_t free_bytes = 0; // available to the program
    uint64_t total_bytes = 0;
    uint64_t all_free_bytes = 0; // the reserve included
};

// The source behind monotonic_ns and sleep_ns. Tests install a fake so clocks, holds and waits
// are exercised without sleeping; null restores the host's clock.
struct Clock {
    uint64_t (*now_ns)();
    void (*sleep_ns)(uint64_t ns);
    void (*yield)();
};
void set_clock(const Clock* clock);

uint64_t monotonic_ns();
void sleep_ns(uint64_t ns);
void yield();

// The host's own monotonic clock, whatever clock is installed.
uint64_t host_monotonic_ns();

// The host's real-time clock (UTC) and its current offset from UTC in seconds east.
HostTime realtime_now();
long utc_offset_seconds();

// System-wide id of the calling thread, or of a live POSIX thread (0 when it cannot be told).
uint64_t thread_id();
uint64_t thread_id(pthread_t thread);

FileTimes file_times(const struct statx& status);
FileTimes file_times(const struct stat& status);
// statx of a path (relative to the working folder) or of an open descriptor.
bool file_times_of(const char* path, FileTimes* out);
bool file_times_of(int fd, FileTimes* out);

// Fills `out` only when the file system that holds `path` could be queried.
bool volume(const char* path, Volume* out);

// Bytes of physical memory; 0 when the host does not tell.
uint64_t physical_memory();

// Program counter, link register and frame pointer of a signal context. x86-64 has no link
// register: its place holds the stack pointer. Async-signal-safe; false for a null context.
bool fault_registers(void* context, unsigned long* pc, unsigned long* lr, unsigned long* fp);

// Every general register a signal context holds, at the host's width; what the processor does
// not have stays 0. Async-signal-safe; false for a null context.
struct FaultContext {
    uint64_t ip, sp, fp;
    uint64_t a, b, c, d, si, di; // accumulator, base, count, data, source and destination index
    uint32_t flags;
    uint16_t cs, ss, ds, es, fs, gs;
};
bool fault_context(void* context, FaultContext* out);

// Copies `size` bytes from this process's memory without faulting: false (and nothing copied
// that can be relied on) when any of them cannot be read. Async-signal-safe.
bool read_memory(const void* address, void* out, std::size_t size);

} // namespace os
} // namespace tv2port
