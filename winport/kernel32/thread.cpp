// Game threads on POSIX threads, and the functions of the own process.
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

#include "processthreadsapi.h"
#include "synchapi.h"
#include "winport/core/live_threads.h"
#include "winport/core/os.h"
#include "winport/core/unimplemented.h"
#include "winport/kernel32/kernel_objects.h"

namespace tv2port {

namespace {

constexpr SIZE_T minimum_stack = 1 << 20;

const HANDLE own_process = reinterpret_cast<HANDLE>(~uintptr_t{0});

// What the running thread and its handle share: the engine may close the handle while the
// thread still runs, so neither owns it alone.
struct ThreadState {
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    bool started = false;
    DWORD id = 0;
};

class Thread : public HandleObject {
public:
    Thread() { type = thread_type; }
    pthread_t host{};
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
};

struct ThreadStart {
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    std::shared_ptr<ThreadState> state;
};

void* routine_address(LPTHREAD_START_ROUTINE routine) {
    return reinterpret_cast<void*>(routine);
}

void* thread_main(void* record) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(record));
    LPTHREAD_START_ROUTINE routine = start->routine;
    LPVOID parameter = start->parameter;
    std::shared_ptr<ThreadState> state = std::move(start->state);
    start.reset();
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->id = static_cast<DWORD>(os::thread_id());
        state->started = true;
    }
    state->changed.notify_all();
    routine(parameter);
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->finished = true;
    }
    state->changed.notify_all();
    // Let go of the shared state first: once the registry is empty the thread holds nothing.
    state.reset();
    live_thread_remove(routine_address(routine));
    return nullptr;
}

SIZE_T stack_size_for(SIZE_T asked) {
    SIZE_T size = asked > minimum_stack ? asked : minimum_stack;
    long page = sysconf(_SC_PAGESIZE);
    SIZE_T unit = page > 0 ? static_cast<SIZE_T>(page) : 4096;
    return (size + unit - 1) / unit * unit;
}

} // namespace

DWORD thread_wait(HandleObject* object, const wait_deadline& deadline) {
    std::shared_ptr<ThreadState> state = static_cast<Thread*>(object)->state;
    std::unique_lock<std::mutex> guard(state->lock);
    auto finished = [&] { return state->finished; };
    if (!deadline)
        state->changed.wait(guard, finished);
    else if (!state->changed.wait_until(guard, *deadline, finished))
        return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD, LPDWORD thread_id) {
    if (!start) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = new Thread;
    std::shared_ptr<ThreadState> state = thread->state;
    HANDLE handle = handle_new(thread);
    live_thread_add(routine_address(start));

    auto record = std::make_unique<ThreadStart>(ThreadStart{start, parameter, state});
    pthread_attr_t attr;
    bool created = false;
    pthread_t host{};
    if (pthread_attr_init(&attr) == 0) {
        if (pthread_attr_setstacksize(&attr, stack_size_for(stack_size)) == 0 &&
            pthread_create(&host, &attr, thread_main, record.get()) == 0)
            created = true;
        pthread_attr_destroy(&attr);
    }
    if (!created) {
        handle_close(handle);
        live_thread_remove(routine_address(start));
        return nullptr;
    }
    record.release();
    thread->host = host;
    pthread_detach(host);
    if (thread_id) {
        std::unique_lock<std::mutex> guard(state->lock);
        state->changed.wait(guard, [&] { return state->started; });
        *thread_id = state->id;
    }
    return handle;
}

BOOL WINAPI SetThreadPriority(HANDLE, int) {
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void) {
    return static_cast<DWORD>(os::thread_id());
}

HANDLE WINAPI GetCurrentProcess(void) {
    return own_process;
}

BOOL WINAPI TerminateProcess(HANDLE process, UINT exit_code) {
    if (process != own_process) return FALSE;
    _exit(static_cast<int>(exit_code));
}

BOOL WINAPI GetExitCodeProcess(HANDLE, LPDWORD exit_code) {
    if (exit_code) *exit_code = 0;
    return TRUE;
}

void WINAPI ExitProcess(UINT exit_code) {
    std::exit(static_cast<int>(exit_code));
}

BOOL WINAPI CreateProcessA(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                           LPCSTR, LPSTARTUPINFOA, LPPROCESS_INFORMATION) {
    unimplemented("CreateProcessA");
    set_last_error(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// Windows fills the whole record whatever its cb says; trusting cb would write past it.
void WINAPI GetStartupInfoA(LPSTARTUPINFOA startup_info) {
    if (!startup_info) return;
    std::memset(startup_info, 0, sizeof *startup_info);
    startup_info->cb = sizeof *startup_info;
}

BOOL WINAPI FlushInstructionCache(HANDLE, LPCVOID, SIZE_T) {
    return TRUE;
}

} // extern "C"
