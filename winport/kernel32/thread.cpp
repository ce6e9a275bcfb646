// Game threads on POSIX threads, the functions of the own process, and a started program as a
// process object that can be waited for and ended.
#include <condition_variable>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs game threads as detached POSIX threads and started programs as child processes, each
// represented by an object in the handle table. CreateThread hands a ThreadStart record to
// thread_main, and from then on both sides meet through a shared ThreadState, whose flags change
// under its lock and are announced on its condition variable. CreateProcessA splits the command
// line, spawns the program and keeps its pid in a Process. Waiting, ending and exit-code queries
// all go through that object's reap, under its lock, which collects the child once and remembers
// how it ended.
extern char** environ;

#include "processthreadsapi.h"
#include "synchapi.h"
#include "winport/core/live_threads.h"
#include "winport/core/os.h"
#include "winport/kernel32/kernel_objects.h"

namespace tv2port {

namespace {

constexpr SIZE_T minimum_stack = 1 << 20;

// All bits set, which is no slot of the handle table, so functions must compare against it before
// they look a handle up.
const HANDLE own_process = reinterpret_cast<HANDLE>(~uintptr_t{0});

// What the running thread and its handle share: the engine may close the handle while the
// thread still runs, so neither owns it alone.
struct ThreadState {
    std::mutex lock;
    std::condition_variable changed;
    // Set once, after the routine has returned; thread_wait waits for this flag and not for the
    // POSIX thread itself.
    bool finished = false;
    // Set together with id, so a reader that sees it true under the lock can rely on the id.
    bool started = false;
    DWORD id = 0;
};

class Thread : public HandleObject {
public:
    Thread() { type = thread_type; }
    pthread_t host{};
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
};

// Carries the arguments across pthread_create. It lives on the heap because CreateThread may
// return before the new thread has read it; ownership passes to thread_main once the thread is
// created.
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
    // Freed before the routine runs, so the record does not stay allocated for as long as the
    // thread lives.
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

// A started program. Closing the handle leaves the program running, as on Windows; one that has
// ended by then is reaped.
class Process : public HandleObject {
public:
    Process() { type = process_type; }
    ~Process() override {
        std::lock_guard<std::mutex> guard(lock);
        reap(false);
    }
    // Takes the program's end when it has come (or waits for it); under `lock`.
    bool reap(bool block) {
        // Once the child is collected the host may give its pid to another program, so the pid
        // must not be used again after this flag is set.
        if (ended) return true;
        int status = 0;
        pid_t const got = waitpid(pid, &status, block ? 0 : WNOHANG);
        if (got == pid) {
            ended = true;
            // A program that exits with 3 gives 3; one ended by signal 9 gives 128 + 9 = 137.
            code = WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(128 + WTERMSIG(status));
        } else if (got < 0 && errno == ECHILD) {
            // There is no such child left to collect, so it counts as ended and code keeps the
            // value it had.
            ended = true;
        }
        return ended;
    }
    pid_t pid = -1;
    // Guards ended and code, and keeps a reap and a following kill together as one step.
    std::mutex lock;
    bool ended = false;
    DWORD code = 0;
};

// What GetExitCodeProcess reports for a running program; a program that itself exits with 259
// looks the same.
constexpr DWORD still_active = 259;
constexpr DWORD new_process_group = 0x200;

// The words of a command line as Windows programs split it: blanks apart, double quotes around a
// word with blanks, a backslash before a quote for the quote itself. No shell ever reads it.
std::vector<std::string> split_command_line(const char* line) {
    std::vector<std::string> words;
    if (!line) return words;
    const char* c = line;
    for (;;) {
        while (*c == ' ' || *c == '\t') ++c;
        if (*c == '\0') break;
        std::string word;
        bool quoted = false;
        // The line "a b" c\"d gives the words a b and c"d. Quotes are dropped and may open in
        // mid-word, an empty pair gives an empty word, and a quote left open runs to the end of
        // the line.
        for (; *c != '\0' && (quoted || (*c != ' ' && *c != '\t')); ++c) {
            if (c[0] == '\\' && c[1] == '"') {
                word += '"';
                ++c;
            } else if (*c == '"') {
                quoted = !quoted;
            } else {
                // A backslash before anything but a quote is an ordinary character, so paths such
                // as C:\dir come through unchanged.
                word += *c;
            }
        }
        words.push_back(word);
    }
    return words;
}

// A Windows environment block ("A=B\0C=D\0\0") as its strings.
std::vector<std::string> split_environment(const char* block) {
    std::vector<std::string> strings;
    // Steps over each string and its terminator until it meets an empty string. In the example
    // above, c visits offsets 0 and 4 and stops at 8.
    for (const char* c = block; *c != '\0'; c += std::strlen(c) + 1) strings.emplace_back(c);
    return strings;
}

unsigned error_of_spawn(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

SIZE_T stack_size_for(SIZE_T asked) {
    SIZE_T size = asked > minimum_stack ? asked : minimum_stack;
    long page = sysconf(_SC_PAGESIZE);
    SIZE_T unit = page > 0 ? static_cast<SIZE_T>(page) : 4096;
    // Rounds up to whole pages, as some hosts refuse other stack sizes. With 4096-byte pages,
    // 1500000 becomes 367 pages or 1503232 bytes, and 0 becomes the 1 MiB minimum.
    return (size + unit - 1) / unit * unit;
}

} // namespace

DWORD process_wait(HandleObject* object, const wait_deadline& deadline) {
    auto* process = static_cast<Process*>(object);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(process->lock);
            // Tested before the deadline, so a wait whose time is already up still notices a
            // program that has ended. The lock is dropped before each sleep to let other threads
            // query or end the program meanwhile.
            if (process->reap(false)) return WAIT_OBJECT_0;
        }
        if (deadline && wait_clock::now() >= *deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

DWORD thread_wait(HandleObject* object, const wait_deadline& deadline) {
    // This copy keeps the lock and condition variable alive if another thread closes the handle
    // during the wait.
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
    // Registered before the thread exists: a short routine could otherwise finish and remove its
    // entry before it was added.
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
    // Undoes both registrations; the record is still owned here and is freed on return.
    if (!created) {
        handle_close(handle);
        live_thread_remove(routine_address(start));
        return nullptr;
    }
    // The running thread frees the record now. Releasing it any earlier would leak it when
    // creation fails.
    record.release();
    thread->host = host;
    // Nobody joins the thread, since waits use the shared state, so the host must free its
    // resources by itself when it ends.
    pthread_detach(host);
    if (thread_id) {
        std::unique_lock<std::mutex> guard(state->lock);
        // Only the new thread can find out its own id, so the caller waits until thread_main has
        // published it. Callers that pass no thread_id skip this wait.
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
    // Ends at once without exit handlers or static destructors, unlike ExitProcess, which runs
    // them through std::exit.
    if (process == own_process) _exit(static_cast<int>(exit_code));
    auto* started = handle_get_as<Process>(process, process_type);
    if (!started) {
        set_last_error(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(started->lock);
    // An ended program cannot be ended again; Windows refuses that too.
    if (started->reap(false) || kill(started->pid, SIGKILL) != 0) {
        set_last_error(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Waits for the killed child to go, so that it does not stay behind as a zombie.
    started->reap(true);
    // Must follow the reap, which has just stored 137 for the kill; later queries then see the
    // code the caller asked for.
    started->code = exit_code;
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
    DWORD code = 0;
    if (process != own_process) {
        auto* started = handle_get_as<Process>(process, process_type);
        if (!started) {
            set_last_error(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        std::lock_guard<std::mutex> guard(started->lock);
        code = started->reap(false) ? started->code : still_active;
    }
    if (exit_code) *exit_code = code;
    return TRUE;
}

void WINAPI ExitProcess(UINT exit_code) {
    std::exit(static_cast<int>(exit_code));
}

// The program itself is started, never a shell: the command line only gives its arguments.
BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL inherit_handles, DWORD flags, LPVOID environment,
                           LPCSTR directory, LPSTARTUPINFOA, LPPROCESS_INFORMATION information) {
    std::vector<std::string> words = split_command_line(command_line);
    // The application name wins over the first word of the command line, but that word still
    // becomes argv[0].
    std::string const program = application ? std::string(application) : words.empty() ? "" : words[0];
    if (program.empty() || !information) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (words.empty()) words.push_back(program);
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change from here until the
    // spawn. The same holds for given and envp below.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> given;
    std::vector<char*> envp;
    if (environment) {
        given = split_environment(static_cast<const char*>(environment));
        for (std::string& entry : given) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // A blocked or ignored signal would otherwise carry over into the new program, so it starts
    // with nothing blocked and default handling.
    short spawn_flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    if (flags & new_process_group) {
        spawn_flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child the leader of a new group numbered by its own pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    // The setters above only store values; posix_spawn applies those whose flag is set here.
    posix_spawnattr_setflags(&attributes, spawn_flags);
    bool supported = true;
#if defined(__GLIBC__)
    // Without inherited handles the program gets none of our files and sockets.
    if (!inherit_handles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
#else
    // The start is refused here because the program would otherwise run in the wrong directory.
    if (directory) supported = false;
#endif
    pid_t pid = -1;
    // posix_spawn returns its error number directly and does not search PATH, so a bare name is
    // looked for in a directory and not among the installed commands.
    int const error = supported ? posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                                              environment ? envp.data() : environ)
                                : ENOSYS;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        set_last_error(error == ENOSYS ? ERROR_CALL_NOT_IMPLEMENTED : error_of_spawn(error));
        return FALSE;
    }
    auto* process = new Process;
    process->pid = pid;
    // The caller owns this handle and must close it; there is no handle or id for the program's
    // main thread.
    information->hProcess = handle_new(process);
    information->hThread = nullptr;
    information->dwProcessId = static_cast<DWORD>(pid);
    information->dwThreadId = 0;
    return TRUE;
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
