// Stand-ins for the port core's handle table, last error and reports until that core lands.
#include "winport/kernel32/pending_core.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace tv2port {

namespace {
// Keeps kernel objects in one process-wide table, a last error for each thread, and the diagnostic
// reports on stderr. handle_new puts an object in the first free slot, handle_get turns a handle
// back into a borrowed pointer, and handle_close empties the slot and deletes the object, so the
// table owns an object between those two calls. Slots are reused after a close, so an old handle
// value can later name a different object.
std::mutex table_lock;
std::vector<HandleObject*> slots;
thread_local DWORD last_error;
std::mutex reported_lock;
std::set<std::string> reported;
} // namespace

HANDLE handle_new(HandleObject* object) {
    std::lock_guard<std::mutex> guard(table_lock);
    size_t i = 0;
    while (i < slots.size() && slots[i]) ++i;
    if (i == slots.size()) slots.push_back(nullptr);
    slots[i] = object;
    // Slot 0 gives 256 and slot 3 gives 268, so null is never a handle. handle_get and
    // handle_close reverse this sum and must change with it.
    return reinterpret_cast<HANDLE>(256 + 4 * i);
}

HandleObject* handle_get(HANDLE handle, int type) {
    auto v = reinterpret_cast<uintptr_t>(handle);
    if (v < 256 || v % 4) return nullptr;
    std::lock_guard<std::mutex> guard(table_lock);
    size_t i = (v - 256) / 4;
    if (i >= slots.size() || !slots[i]) return nullptr;
    // Type 0 accepts an object of any type; the wait functions look handles up that way.
    if (type && slots[i]->type != type) return nullptr;
    return slots[i];
}

bool handle_close(HANDLE handle) {
    auto v = reinterpret_cast<uintptr_t>(handle);
    if (v < 256 || v % 4) return false;
    HandleObject* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(table_lock);
        size_t i = (v - 256) / 4;
        if (i >= slots.size() || !slots[i]) return false;
        object = slots[i];
        slots[i] = nullptr;
    }
    // Deleted only after the table lock is released: a named object's destructor takes the
    // named-objects lock, which must be taken before this one.
    delete object;
    return true;
}

void set_last_error(unsigned int error) {
    last_error = error;
}

void unimplemented(const char* name) {
    std::lock_guard<std::mutex> guard(reported_lock);
    // The insert succeeds only the first time a name comes in, so repeated calls print one line.
    if (reported.insert(name).second && !std::getenv("TV2_PORT_QUIET"))
        std::fprintf(stderr, "tv2_port: %s not implemented (returns failure)\n", name);
}

void trace(const char* format, ...) {
    if (!std::getenv("TV2_PORT_TRACE")) return;
    std::fputs("tv2_port: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

size_t wlen(const WCHAR* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

namespace os {
uint64_t thread_id() {
    return static_cast<uint64_t>(syscall(SYS_gettid));
}
uint64_t physical_memory() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
}
} // namespace os

} // namespace tv2port

extern "C" DWORD WINAPI GetLastError(void) {
    return tv2port::last_error;
}
extern "C" void WINAPI SetLastError(DWORD error) {
    tv2port::set_last_error(error);
}
extern "C" BOOL WINAPI CloseHandle(HANDLE handle) {
    if (tv2port::handle_close(handle)) return TRUE;
    SetLastError(6);
    return FALSE;
}
