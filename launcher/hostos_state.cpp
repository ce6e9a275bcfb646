// Linux stand-in for the iOS host's process services and app state: backup marks and background
// tasks are kept in memory, relaunch starts the program directly, the device report reads
// /proc/self/status.
#include "launcher/hostos.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

// The C library's environment block; relaunch passes it to posix_spawn so that the new process
// inherits this one's variables.
extern char** environ;

namespace hostos {

namespace {

std::mutex backup_lock;
// The set is built at first use. Both callers take backup_lock before they ask for it.
std::set<std::string>& backup_marks() {
    static std::set<std::string> marks;
    return marks;
}

bool active = true;
bool task_running = false;
// The release stores in background_task_begin and report_background_expired pair with the acquire
// load in background_task_expired.
std::atomic<bool> background_expired{false};
void (*audio_callback)(bool) = nullptr;

} // namespace

// A mark is the exact text of the path, so the same file spelled another way does not count as
// excluded. A path that cannot be found gets a message and no mark.
void exclude_from_backup(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "host: cannot exclude %s from backups: %s\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    std::lock_guard<std::mutex> hold(backup_lock);
    backup_marks().insert(path);
}

bool excluded_from_backup(const std::string& path) {
    std::lock_guard<std::mutex> hold(backup_lock);
    return backup_marks().count(path) != 0;
}

bool imports_game_files() {
    return true;
}
bool relaunch_supported() {
    return true;
}

// argv[0] is the executable and the arguments follow: {"-a", "5"} becomes {executable, "-a", "5",
// null}. True means that the process was started; nothing here waits for it.
bool relaunch(const std::string& executable, const std::vector<std::string>& arguments) {
    if (executable.empty()) return false;
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(executable);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of texts, so texts must not grow or change before the
    // spawn is done.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from that and not from
    // errno.
    int error = posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        std::fprintf(stderr, "host: cannot start %s: %s\n", executable.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

void wait_for_process(long pid) {
    // Zero and negative numbers would address process groups in waitpid and kill, and a wait for
    // our own process would not end.
    if (pid <= 0 || pid == static_cast<long>(getpid())) return;
    for (;;) {
        int status = 0;
        // A child of ours is reaped; any other process is watched until it is gone.
        pid_t reaped = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (reaped == static_cast<pid_t>(pid)) return;
        // For a process that is not our child waitpid fails, and signal 0 then probes whether it
        // exists. Another error, such as EPERM, means that it is still there, so the loop goes on.
        if (reaped < 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return;
        usleep(20000);
    }
}

bool crash_report_at_next_start() {
    return true;
}
bool post_system_click(void*, int, int) {
    return false;
}
bool post_system_keys(void*, const char*) {
    return false;
}

// Reads the program counter from the context that a signal handler receives. *pc is written just
// when the result is true.
bool fault_pc(void* context, uintptr_t* pc) {
    if (!context) return false;
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    *pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    *pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    *pc = static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return false;
#endif
    return true;
}

bool app_active() {
    return active;
}
void report_app_active(bool now_active) {
    active = now_active;
}

// A begin while a task runs changes nothing. A new task clears the expiry of the one before,
// whereas background_task_end leaves that flag as it is.
bool background_task_begin(const char*) {
    if (task_running) return true;
    background_expired.store(false, std::memory_order_release);
    task_running = true;
    return true;
}

void background_task_end() {
    task_running = false;
}

bool background_task_expired() {
    return background_expired.load(std::memory_order_acquire);
}
bool background_task_running() {
    return task_running;
}

// Expiry also ends the task, so the next begin starts afresh.
void report_background_expired() {
    background_expired.store(true, std::memory_order_release);
    task_running = false;
}

// Turns a very large report into -1, for no limit: 180.0 stays 180.0, 1.0e9 becomes -1.0.
double background_limit(double reported) {
    return reported >= 1000000.0 ? -1.0 : reported;
}

// Nothing on this host limits the time in the background.
double background_time_remaining() {
    return background_limit(1.0e9);
}

// A null callback is ignored and the earlier one stays in place.
void watch_audio_interruptions(void (*callback)(bool began)) {
    if (callback) audio_callback = callback;
}

void report_audio_interruption(unsigned type) {
    if (audio_callback) audio_callback(type == 1);
}

// The shift rounds down to whole MB: 157286400 bytes with state 2 give "memory 150 MB, thermal
// serious". A state outside 0 to 3 reads "unknown".
std::string format_device_report(unsigned long long footprint_bytes, int thermal) {
    static const char* const words[] = {"nominal", "fair", "serious", "critical"};
    const char* word = thermal >= 0 && thermal < 4 ? words[thermal] : "unknown";
    char text[96];
    std::snprintf(text, sizeof text, "memory %llu MB, thermal %s", footprint_bytes >> 20, word);
    return text;
}

std::string device_report() {
    // The resident set stands in for the physical footprint; 0 when it cannot be read.
    unsigned long long footprint = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kb = 0;
            // The space in the format matches any run of blanks: "VmRSS:   153600 kB" gives
            // 153600, which is 157286400 bytes.
            if (std::sscanf(line, "VmRSS: %llu kB", &kb) == 1) {
                footprint = kb * 1024;
                break;
            }
        }
        std::fclose(f);
    }
    return format_device_report(footprint, -1); // the thermal state is not known here
}

} // namespace hostos
