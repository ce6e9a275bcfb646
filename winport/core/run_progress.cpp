// Run progress: milestones and counted events of an engine run, the run-to verdict with its run
// report and watchdog, the frame report and automated-run settings, and the edition's thread stop.
// Every end of an automated run writes its report with write(2) from text prepared beforehand,
// so the same code serves the signal handlers, and a fault inside a report still ends the
// process with the status that report was for.
#include "winport/core/run_progress.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "winport/core/live_threads.h"
#include "winport/core/run_links.h"
#include "winport/core/symbol_names.h"

namespace tv2port {

namespace {

using Clock = std::chrono::steady_clock;

// The order here is the rank by which the report names the furthest milestone, not the order in
// which milestones must arrive. A name missing from the list is still recorded and can be a
// target, but has no rank.
constexpr const char* milestone_order[] = {
    "main",   "winmain", "ini",  "mix",  "strings",  "window", "ddraw",  "primary",     "surfaces",
    "dialog", "present", "init", "menu", "scenario", "frame",  "frames", "menu-return",
};
constexpr int milestone_count = static_cast<int>(sizeof milestone_order / sizeof milestone_order[0]);
// A game start with a mission screen opens some sixty files, and the checks read the list.
constexpr int max_listed_details = 128;
constexpr int stack_frames = 48;
constexpr int fault_walk_frames = 24;
constexpr int stop_wait_ms = 3000;
constexpr int named_stuck_threads = 16;
constexpr uintptr_t walk_span = 64u << 20;
// A report that cannot finish (a blocked descriptor, a lock held by a faulted thread) must not
// keep an automated run alive: the process ends with the report's status after this long.
constexpr unsigned backstop_seconds = 10;

// The mutex guards the plain fields; `summary_done` is atomic because the fatal-signal handler
// tests it without the lock. `stopping` together with `wake` calls the watchdog off, and
// `watchdog` stays filled from arming until tv2port_stop_threads takes the thread out.
struct RunState {
    std::mutex mutex;
    bool active = false;
    std::string target;
    int seconds = 5;
    Clock::time_point start{};
    std::vector<std::pair<std::string, std::string>> reached;
    std::map<std::string, std::vector<std::string>> counts;
    std::atomic<bool> summary_done{false};
    bool stopping = false;
    std::condition_variable wake;
    std::optional<std::thread> watchdog;
};

// The record is built in static storage and has no destructor call, so the watchdog and the signal
// handlers can still use it while the process is exiting. `record` is null until the first
// run_state() call, which write_report checks.
alignas(RunState) unsigned char record_storage[sizeof(RunState)];
RunState* record;
std::once_flag record_once;

RunState& run_state() {
    std::call_once(record_once, [] { record = new (record_storage) RunState; });
    return *record;
}

// What the signal handlers may read without the lock.
std::atomic<bool> armed{false};
// A copy of RunState::start as plain nanoseconds, so that the elapsed time can be worked out
// without the lock.
std::atomic<long long> start_ns{0};
std::atomic<int> ending{-1}; // the status of the end under way, -1 while none
// The thread that called tv2port_run_to; the watchdog sends it SIGUSR2 to make it print its own
// stack.
pthread_t main_thread;
// -1 means the environment has not been looked at yet; the first use turns it into 0 or 1.
// `perf_log` and `fps_log` work the same way.
int progress_log = -1;
bool dumped = false;
void (*coverage_fn)() = nullptr;
const void* image_base = nullptr;
void (*report_hook)() = nullptr;

// The report's body (milestones and counts), prepared under the lock at every change. Two
// buffers so that a handler reading one never sees the other half-written.
constexpr size_t snapshot_capacity = 64 * 1024;
// Writers hold the record's lock and fill the buffer that is not current; a reader takes the index
// first, then that buffer's length and text.
char snapshot_text[2][snapshot_capacity];
std::atomic<size_t> snapshot_length[2];
std::atomic<int> snapshot_current{0};
std::atomic<const char*> furthest_name{nullptr};

// One handled signal with the action it had before arming; `saved` tells whether there is anything
// to put back.
struct SavedAction {
    int signal;
    struct sigaction action;
    bool saved;
};
SavedAction saved_actions[] = {{SIGSEGV, {}, false}, {SIGBUS, {}, false},  {SIGILL, {}, false},
                               {SIGFPE, {}, false},  {SIGABRT, {}, false}, {SIGUSR2, {}, false}};

// Text built without the allocator or stdio, for the report and the signal handlers.
class Line {
public:
    Line(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    Line& s(const char* text) {
        for (const char* p = text ? text : "(null)"; *p; ++p) put(*p);
        return *this;
    }
    // Digits are produced from the lowest up and then written in reverse. Negating in unsigned
    // arithmetic keeps the smallest long long correct, and the do loop gives "0" for zero.
    Line& d(long long value) {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do digits[n++] = static_cast<char>('0' + v % 10);
        while ((v /= 10) != 0);
        if (value < 0) put('-');
        while (n > 0) put(digits[--n]);
        return *this;
    }
    Line& p(const void* address) {
        if (!address) return s("(nil)");
        char digits[20];
        int n = 0;
        uintptr_t v = reinterpret_cast<uintptr_t>(address);
        do digits[n++] = "0123456789abcdef"[v % 16];
        while ((v /= 16) != 0);
        s("0x");
        while (n > 0) put(digits[--n]);
        return *this;
    }
    // Terminates the text at its end or, when it was cut, in the last byte. With a capacity of 48
    // and 60 characters added, the result is the first 47. The capacity must be at least 1.
    const char* text() {
        buffer_[std::min(length_, capacity_ - 1)] = '\0';
        return buffer_;
    }
    size_t length() const { return std::min(length_, capacity_ - 1); }

private:
    // The length goes on counting past the capacity while the extra characters are dropped, so an
    // overlong line is cut rather than written beyond the buffer.
    void put(char c) {
        if (length_ + 1 < capacity_) buffer_[length_] = c;
        ++length_;
    }
    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
};

// Continues after partial writes and interruptions. Any other failure drops the rest silently,
// since an ending process has nowhere else to report it.
void write_all(const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDERR_FILENO, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void write_line(Line& line) {
    write_all(line.text(), line.length());
}

void write_stack() {
    void* frames[stack_frames];
    int n = backtrace(frames, stack_frames);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

long long since_start_ms() {
    long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return (now - start_ns.load()) / 1000000;
}

bool env_present(const char* name) {
    return std::getenv(name) != nullptr;
}

int milestone_position(const std::string& name) {
    for (int i = 0; i < milestone_count; ++i)
        if (name == milestone_order[i]) return i;
    return -1;
}

// Milestones come out in order of arrival, counts in the map's alphabetical order of kind. The
// name is padded to nine characters, so "ini" gets six blanks before the separating one.
// `furthest` points into milestone_order, not into the record, so it stays valid after the lock is
// released.
std::string build_body(const RunState& s, const char** furthest) {
    std::string out;
    int best = -1;
    for (const auto& [name, text] : s.reached) {
        best = std::max(best, milestone_position(name));
        out += "run-to:   milestone " + name;
        if (name.size() < 9) out.append(9 - name.size(), ' ');
        out += ' ';
        out += text;
        out += '\n';
    }
    *furthest = best >= 0 ? milestone_order[best] : nullptr;
    for (const auto& [kind, details] : s.counts) {
        // The number is the full count even when the list is cut: 130 details print as 130,
        // followed by the first 128 and " ...".
        out += "run-to:   " + kind + ": " + std::to_string(details.size());
        if (!details.empty()) {
            out += " (";
            for (size_t i = 0; i < details.size(); ++i) {
                if (i == max_listed_details) {
                    out += " ...";
                    break;
                }
                if (i > 0) out += ", ";
                out += details[i];
            }
            out += ')';
        }
        out += '\n';
    }
    return out;
}

// Called with the lock held after every change of the record.
void publish_locked(const RunState& s) {
    // Once an end is claimed the body is frozen, so that later changes from other threads do not
    // overwrite the buffer being printed.
    if (ending.load() >= 0) return;
    const char* furthest = nullptr;
    std::string body = build_body(s, &furthest);
    static constexpr char cut[] = "run-to:   (report cut short)\n";
    int next = 1 - snapshot_current.load();
    size_t n = body.size();
    if (n > snapshot_capacity) {
        // Cuts at a line end and leaves room for the notice. `cut` has 29 characters plus its
        // terminator, so the newline is sought at index 65506 or below; at most 65507 bytes are
        // kept, and with the notice that is exactly 65536. If no newline is found, rfind's npos
        // plus 1 is 0 and the notice stands alone.
        n = body.rfind('\n', snapshot_capacity - sizeof cut) + 1;
        std::memcpy(snapshot_text[next], body.data(), n);
        std::memcpy(snapshot_text[next] + n, cut, sizeof cut - 1);
        n += sizeof cut - 1;
    } else {
        std::memcpy(snapshot_text[next], body.data(), n);
    }
    // The index is switched last: a handler that interrupts before that still finds the previous
    // text with its matching length.
    snapshot_length[next].store(n);
    furthest_name.store(furthest);
    snapshot_current.store(next);
}

// Holds a thread whose end came second. It does not return to its caller; the thread that claimed
// the end stops the process.
[[noreturn]] void park() {
    for (;;) pause();
}

// Runs when the alarm expires in the middle of a report; _exit skips exit handlers and stdio,
// which could block on the same lock.
void on_backstop(int) {
    _exit(ending.load() >= 0 ? ending.load() : 4);
}

// Claims the end of the run for `status`; a second end waits for the first to finish.
void claim_end(int status) {
    // Only the change from -1 succeeds, so the first status wins and is not replaced. The alarm is
    // set after the claim, which means `ending` already holds the status on_backstop will use.
    int expected = -1;
    if (!ending.compare_exchange_strong(expected, status)) park();
    struct sigaction action {};
    action.sa_handler = on_backstop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(backstop_seconds);
}

// The run report. The caller holds the lock, except in the fatal-signal handler.
void write_report(const char* reason, bool from_signal = false) {
    RunState* s = record;
    // The exchange lets a single report through. An end that comes after tv2port_run_end has
    // already reported therefore prints no second one, but still exits with its own status.
    if (!s || s->summary_done.exchange(true)) return;
    if (report_hook) report_hook();
    char buffer[1024];
    if (coverage_fn) {
        // The flag is set before the call and shared with tv2port_coverage_dump, so the dump is
        // started at most once by either route.
        if (!dumped) {
            dumped = true;
            coverage_fn();
        }
        Line line(buffer, sizeof buffer);
        line.s("run-to: coverage image base ").p(image_base).s("\n");
        write_line(line);
    }
    const char* furthest = furthest_name.load();
    Line head(buffer, sizeof buffer);
    head.s("run-to: target ")
        .s(s->target.c_str())
        .s("; stopped: ")
        .s(reason)
        .s(" after ")
        .d(since_start_ms());
    head.s(" ms; furthest milestone: ").s(furthest ? furthest : "(none)").s("\n");
    head.s("run-to:   frames run ").d(tv2port_last_frame()).s("\n");
    // Brings pending stdio text out ahead of the direct writes. A signal handler or the watchdog
    // skips it, because the stuck or faulted thread may hold the stream's lock.
    if (!from_signal) std::fflush(stderr);
    write_line(head);
    int current = snapshot_current.load();
    write_all(snapshot_text[current], snapshot_length[current].load());
}

// Turns an unknown symbol into "?", the mark on_signal tests to decide whether to walk the frames
// itself.
const char* symbol_of(const void* address, long* offset) {
    const char* name = tv2port::symbol_name(address, offset);
    return name != nullptr ? name : "?";
}

// Reports a fatal signal without taking the lock, relying on the prepared body, then ends with
// status 4. The extra frame walk is made when the faulting address has no symbol, for instance
// after a jump through a bad pointer.
void on_signal(int signal, siginfo_t* info, void* context) {
    int status = ending.load();
    if (status >= 0) _exit(status); // a fault inside a report: that report's end stands
    if (!armed.load()) {
        // Not an automated run any more: give the signal its ordinary end.
        ::signal(signal, SIG_DFL);
        // The handler is installed with SA_NODEFER, so the signal is not blocked here and raise
        // acts at once with the default action.
        raise(signal);
        return;
    }
    claim_end(4);
    uintptr_t pc = 0, lr = 0, fp = 0;
    bool registers = run_links::fault_registers(context, &pc, &lr, &fp);
    long offset = 0;
    const char* symbol = symbol_of(reinterpret_cast<void*>(pc), &offset);
    char reason[128];
    Line line(reason, sizeof reason);
    line.s("signal ").d(signal).s(" at ").s(symbol).s("+").d(offset).s(" (fault address ");
    line.p(info ? info->si_addr : nullptr).s(")");
    write_report(line.text(), true);
    write_stack();
    if (registers && std::strcmp(symbol, "?") == 0) {
        // Starts from the handler's own frame. Each accepted frame pointer becomes the new floor
        // and the next must lie above it, so the walk climbs the stack and cannot loop.
        uintptr_t floor = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        for (int i = 0; i < fault_walk_frames; ++i) {
            char buffer[256];
            long frame_offset = 0;
            const char* name = symbol_of(reinterpret_cast<void*>(lr), &frame_offset);
            Line frame(buffer, sizeof buffer);
            frame.s("fault frame ").d(i).s(": ").s(name).s("+").d(frame_offset).s("\n");
            write_line(frame);
            if (fp == 0 || fp % 8 != 0) break;
            // The faulting frames lie further up this stack than the handler; anything else is
            // not a frame record and is not read.
            if (fp <= floor || fp - floor > walk_span) break;
            // A frame record holds the caller's frame pointer in word 0 and the return address in
            // word 1. `lr` is printed at the top of the next round, so the first frame shown is
            // the one from the signal context.
            const uintptr_t* words = reinterpret_cast<const uintptr_t*>(fp);
            lr = words[1];
            floor = fp;
            fp = words[0];
        }
    }
    _exit(4);
}

// Runs on the main thread, to which the watchdog directs the signal, so backtrace shows where that
// thread is stuck. It returns, and the watchdog ends the process afterwards.
void on_stall(int) {
    static constexpr char text[] = "run-to: main thread at the time limit:\n";
    write_all(text, sizeof text - 1);
    write_stack();
}

void install_handlers() {
    for (SavedAction& saved : saved_actions) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (saved.signal == SIGUSR2) {
            action.sa_handler = on_stall;
        } else {
            action.sa_sigaction = on_signal;
            // Deferring nothing lets a fault inside the handler reach it again and end the run.
            action.sa_flags = SA_SIGINFO | SA_NODEFER;
        }
        // An action counts as saved only when sigaction succeeded, so restore_handlers does not
        // install an empty one.
        saved.saved = sigaction(saved.signal, &action, &saved.action) == 0;
    }
}

void restore_handlers() {
    for (SavedAction& saved : saved_actions) {
        if (saved.saved) sigaction(saved.signal, &saved.action, nullptr);
        saved.saved = false;
    }
}

// Sleeps until the time limit or until the run is called off. On the limit it asks the main thread
// for its stack, then writes the report and exits with status 2.
void watchdog_main(RunState* s) {
    std::unique_lock<std::mutex> lock(s->mutex);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(s->seconds);
    // A wake-up without `stopping` set goes back to waiting for the same deadline, so spurious
    // wake-ups do not lengthen the limit.
    while (!s->stopping && s->wake.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
    if (s->stopping) return;
    const int seconds = s->seconds;
    // The lock is released so that the main thread can go on, and even reach its target or retire
    // the run, during the grace time below.
    lock.unlock();
    pthread_kill(main_thread, SIGUSR2);
    // Gives the main thread time to write its stack before the report, so that the two texts do
    // not mix.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A thread stuck with the lock must not keep the run alive: the prepared body serves then.
    std::unique_lock<std::mutex> report_lock(s->mutex, std::defer_lock);
    // Tries for about a second (100 times 10 ms). With the lock in hand, a run retired meanwhile
    // ends quietly; without it, `stopping` is not read and the report goes ahead.
    for (int i = 0; i < 100 && !report_lock.try_lock(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (report_lock.owns_lock() && s->stopping) return;
    claim_end(2);
    char reason[48];
    Line line(reason, sizeof reason);
    line.s("time limit (").d(seconds).s(" s)");
    write_report(line.text(), true);
    _exit(2);
}

// Frame report and automated-run settings.
// Atomic: the watchdog's report reads it while the main loop writes it.
std::atomic<int> last_frame{0};
// The skirmish and network texts are kept as pointers, not copied, so the caller's strings must
// outlive their use.
const char* skirmish_map = nullptr;
int skirmish_frames = 0;
const char* skirmish_order = nullptr;
int net_seat = -1;
const char* net_peers = nullptr;
std::atomic<int> exit_status{0};
tv2port_point_resolver_fn point_resolver = nullptr;
int perf_log = -1;
int perf_last = -1;
int fps_log = -1;
Clock::time_point fps_since{};
int fps_first = 0;
// Taken during static initialisation, so "after start" in the frame report includes what happens
// before the first frame.
Clock::time_point process_start = Clock::now();
Clock::time_point (*frame_clock_fn)() = nullptr;

// The replaceable clock drives the frame-rate figure only; the milestone times and the perf lines
// keep the real steady clock.
Clock::time_point frame_now() {
    return frame_clock_fn ? frame_clock_fn() : Clock::now();
}

} // namespace

void set_report_hook(void (*hook)()) {
    report_hook = hook;
}

void set_frame_clock(std::chrono::steady_clock::time_point (*now)()) {
    frame_clock_fn = now;
}

// Records the first arrival of a milestone and, if it is the target, ends the process with status
// 0. Without an active run it at most prints a line and records nothing.
void progress(const char* name, const char* detail) {
    if (!name) return;
    RunState& s = run_state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.active) {
        lock.unlock();
        if (progress_log < 0) progress_log = env_present("TV2_NATIVE_PROGRESS_LOG") ? 1 : 0;
        if (progress_log)
            std::fprintf(stderr, "progress: %s%s%s\n", name, detail ? "  " : "", detail ? detail : "");
        return;
    }
    auto seen = [&](const char* n) {
        return std::any_of(s.reached.begin(), s.reached.end(), [&](const auto& r) { return r.first == n; });
    };
    if (seen(name)) return;
    // "surfaces" before "primary" is dropped, not postponed: it has to be announced again after
    // "primary" to count.
    if (std::strcmp(name, "surfaces") == 0 && !seen("primary")) return;
    char text[512];
    long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - s.start).count() / 1000000);
    std::snprintf(text, sizeof text, "+%ld ms%s%s", ms, detail ? "  " : "", detail ? detail : "");
    s.reached.emplace_back(name, text);
    std::fprintf(stderr, "run-to: reached %s %s\n", name, text);
    // Published before the target test, so that the final report includes the milestone that ended
    // the run.
    publish_locked(s);
    if (!s.target.empty() && s.target == name) {
        // The lock stays held through the report, as write_report expects, and is not released,
        // because _exit does not return.
        claim_end(0);
        write_report("target reached");
        _exit(0);
    }
}

void progress_count(const char* kind, const char* detail) {
    if (!kind) return;
    RunState& s = run_state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.active) return;
        std::vector<std::string>& details = s.counts[kind];
        const std::string text = detail ? detail : "";
        // Each distinct detail counts once per kind, and a null detail counts as one empty text. A
        // repeat changes nothing and needs no new body.
        if (std::find(details.begin(), details.end(), text) == details.end()) {
            details.push_back(text);
            publish_locked(s);
        }
    }
    // From here on an opened file may also be a milestone. The lock is released first because
    // progress() takes the same mutex, which is not recursive.
    if (!detail || std::strcmp(kind, "files opened") != 0) return;
    const char* file = detail;
    for (const char* p = detail; *p; ++p)
        if (*p == '/' || *p == '\\') file = p + 1;
    const size_t n = std::strlen(file);
    // Compares the last four characters without regard to case, so it suits four-character
    // suffixes. The extra length test for ".mix" below rejects a file whose whole name is the
    // suffix.
    auto ends_with = [&](const char* suffix) { return n >= 4 && strcasecmp(file + n - 4, suffix) == 0; };
    if (strcasecmp(file, "tv2.ini") == 0)
        progress("ini", detail);
    else if (n >= 5 && ends_with(".mix"))
        progress("mix", detail);
    else if (ends_with(".csf"))
        progress("strings", detail);
}

} // namespace tv2port

using namespace tv2port;

extern "C" void tv2port_progress(const char* name, const char* detail) {
    progress(name, detail);
}

// Must be called on the thread that is to be watched, since the caller is remembered as the main
// thread. A null target gives a run that no milestone ends; a time of zero or less becomes 5
// seconds.
extern "C" void tv2port_run_to(const char* target, int seconds) {
    RunState& s = run_state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A second watchdog would be destroyed still running; one armed run per engine run.
        if (s.watchdog) {
            std::fprintf(stderr, "run-to: already armed for %s; a second target is ignored\n",
                         s.target.c_str());
            return;
        }
        s.active = true;
        s.stopping = false;
        s.target = target ? target : "";
        s.seconds = seconds > 0 ? seconds : 5;
        s.start = Clock::now();
        start_ns.store(
            std::chrono::duration_cast<std::chrono::nanoseconds>(s.start.time_since_epoch()).count());
        // Replaces the prepared body before the handlers are armed, so that even an immediate
        // fault has a valid one to print.
        publish_locked(s);
    }
    // The lookup gives null in a program without coverage instrumentation, and the report then
    // leaves out its coverage part.
    if (!coverage_fn) coverage_fn = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "__sanitizer_cov_dump"));
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&tv2port_run_to), &info)) image_base = info.dli_fbase;
    // The first backtrace loads its unwinder; do it now, not inside a signal handler.
    void* warm[1];
    backtrace(warm, 1);
    // Set before arming and before the watchdog starts, because that thread uses it as the target
    // of its signal.
    main_thread = pthread_self();
    armed.store(true);
    install_handlers();
    // Started without the lock held, since the new thread's first step is to take it.
    std::thread watchdog(watchdog_main, &s);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.watchdog = std::move(watchdog);
}

extern "C" bool tv2port_run_active() {
    RunState& s = run_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.active;
}

// Writes the report but neither ends the process nor retires the run: the watchdog keeps counting
// until tv2port_run_retire or tv2port_stop_threads.
extern "C" void tv2port_run_end(const char* stopped) {
    RunState& s = run_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.active) return;
    write_report(stopped ? stopped : "");
}

extern "C" void tv2port_coverage_dump() {
    if (dumped) return;
    if (!coverage_fn) coverage_fn = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "__sanitizer_cov_dump"));
    if (!coverage_fn) return;
    dumped = true;
    coverage_fn();
}

extern "C" void tv2port_trap_reached(const char* name) {
    RunState& s = run_state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.active) return;
        // Added without the duplicate test of progress_count, so the count is the number of hits,
        // not of different names.
        s.counts["trap"].push_back(name ? name : "");
        publish_locked(s);
    }
    // With the variable set, the trap is just counted and the caller goes on; otherwise the
    // process ends with status 3 and the caller's stack.
    if (env_present("TV2_NATIVE_TRAP_CONTINUE")) return;
    std::lock_guard<std::mutex> lock(s.mutex);
    claim_end(3);
    std::string reason = std::string("unrecovered ") + (name ? name : "");
    write_report(reason.c_str());
    write_stack();
    _exit(3);
}

// Calls the run off without waiting. The handlers stay installed but pass signals on to their
// default action, and the watchdog is left for tv2port_stop_threads to join.
extern "C" void tv2port_run_retire() {
    RunState& s = run_state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.active = false;
        armed.store(false);
    }
    s.wake.notify_all();
}

extern "C" int tv2port_stop_threads() {
    const int timers = tv2port_stop_timers();
    const bool socket = tv2port_stop_async_select();
    RunState& s = run_state();
    std::optional<std::thread> watchdog;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.active = false;
        armed.store(false);
        // Taken out under the lock but joined after its release: the watchdog needs the lock to
        // see `stopping` and return.
        watchdog.swap(s.watchdog);
        // The edition's globals are restored after this; nothing of the record may stay on the heap.
        std::vector<std::pair<std::string, std::string>>().swap(s.reached);
        std::map<std::string, std::vector<std::string>>().swap(s.counts);
        std::string().swap(s.target);
    }
    s.wake.notify_all();
    // The join comes before the handlers are restored because a watchdog past its deadline may
    // still send SIGUSR2, whose default action would kill the process.
    if (watchdog && watchdog->joinable()) watchdog->join();
    restore_handlers();

    void* stuck[named_stuck_threads] = {};
    const int n = tv2port_wait_game_threads(stop_wait_ms, stuck, named_stuck_threads);
    std::fprintf(stderr, "engine: threads stopped: %d timer(s)%s%s, %d game thread(s) still running\n",
                 timers, socket ? ", the socket thread" : "", watchdog ? ", the watchdog" : "", n);
    // The result may exceed the 16 slots of `stuck`, so only the filled ones are named while the
    // full number is printed and returned.
    for (int i = 0; i < std::min(n, named_stuck_threads); ++i) {
        long offset = 0;
        const char* name = tv2port::symbol_name(stuck[i], &offset);
        if (name == nullptr) name = "";
        std::fprintf(stderr, "engine: game thread still running: %p %s\n", stuck[i], name);
    }
    return n;
}

// Called with the main loop's frame number. The environment switches are read on the first call,
// so later changes to them have no effect.
extern "C" void tv2port_frame(int n) {
    last_frame.store(n, std::memory_order_relaxed);
    if (perf_log < 0) perf_log = env_present("TV2_NATIVE_PERF_LOG") ? 1 : 0;
    // True for the first frame and whenever the number falls, as when a new game restarts it:
    // after 0 to 500, another 0 prints the lines again.
    if (perf_log && (perf_last < 0 || n < perf_last)) {
        const double after_start =
            std::chrono::duration<double, std::milli>(Clock::now() - process_start).count();
        std::fprintf(
            stderr,
            "perf: Main_Loop frame %d at steady %lld ms (%.0f ms after start), main thread slept %.0f ms\n",
            n, run_links::now_ms(), after_start, static_cast<double>(run_links::slept_ns()) / 1e6);
        const run_links::FsCounts fs = run_links::fs_counts();
        std::fprintf(
            stderr,
            "perf: file system so far: %lu stat, %lu directory reads, %lu opens, %lu reads, %lu seeks\n",
            fs.stat, fs.dir_read, fs.open, fs.read, fs.seek);
    }
    if (perf_log) perf_last = n;
    if (fps_log < 0) {
        fps_log = env_present("TV2_NATIVE_FPS_LOG") ? 1 : 0;
        if (fps_log) {
            fps_since = frame_now();
            fps_first = n;
        }
    }
    if (fps_log) {
        const Clock::time_point now = frame_now();
        const double seconds = std::chrono::duration<double>(now - fps_since).count();
        // Averages over windows of at least five seconds: 300 frames in 5.0 s print 60.0. The
        // window then restarts at the current frame.
        if (seconds >= 5.0) {
            std::fprintf(stderr, "fps: %.1f (frames %d..%d in %.2f s)\n", (n - fps_first) / seconds,
                         fps_first, n, seconds);
            fps_since = now;
            fps_first = n;
        }
    }
    if (run_links::FrameCallback frame = run_links::host_frame()) frame(n);
}

extern "C" int tv2port_last_frame() {
    return last_frame.load(std::memory_order_relaxed);
}

extern "C" void tv2port_set_skirmish(const char* map, int frames) {
    skirmish_map = map;
    // A positive number is kept, 0 means no limit and a negative number means one frame; the
    // stored value is therefore not 0, which stands for "not set".
    skirmish_frames = frames > 0 ? frames : frames == 0 ? INT_MAX : 1;
}

extern "C" const char* tv2port_skirmish_map() {
    return skirmish_map;
}

extern "C" void tv2port_set_skirmish_order(const char* text) {
    skirmish_order = text;
}

extern "C" void tv2port_set_net_seat(int seat, const char* peers) {
    net_seat = seat;
    net_peers = peers;
}

extern "C" int tv2port_net_seat() {
    return net_seat;
}

extern "C" const char* tv2port_net_peers() {
    return net_peers;
}

extern "C" void tv2port_set_exit_status(int status) {
    exit_status.store(status);
}

extern "C" int tv2port_exit_status() {
    return exit_status.load();
}

extern "C" const char* tv2port_skirmish_order() {
    return skirmish_order;
}

// When no number was set, an armed run gets one frame and an ordinary run no limit.
extern "C" int tv2port_skirmish_frames() {
    if (skirmish_frames != 0) return skirmish_frames;
    return armed.load() ? 1 : INT_MAX;
}

// A skirmish map brings its own frame number, which this general setting must not replace. Zero or
// less means no limit.
extern "C" void tv2port_set_frames(int n) {
    if (skirmish_map) return;
    skirmish_frames = n > 0 ? n : INT_MAX;
}

extern "C" void tv2port_set_point_resolver(tv2port_point_resolver_fn fn) {
    point_resolver = fn;
}

// Resolves "ctl=" names through the topmost dialog and passes other names to the installed
// resolver, failing when there is none.
extern "C" bool tv2port_resolve_point(const char* name, int* x, int* y) {
    if (!name) return false;
    if (std::strncmp(name, "ctl=", 4) == 0) {
        long id = 0;
        const char* p = name + 4;
        // Stops before the number can grow far beyond an int, and the call below clamps it to
        // INT_MAX. Without digits the identifier is 0.
        for (; *p >= '0' && *p <= '9' && id <= INT_MAX / 10; ++p)
            id = id * 10 + (*p - '0');
        if (!run_links::top_dialog_control_center(static_cast<int>(std::min<long>(id, INT_MAX)), x, y))
            return false;
        // "ctl=N,dx,dy": a point that far from the control's centre (a list's row, say).
        long offset[2] = {0, 0};
        // With the centre at (200,150), "ctl=7,5,-20" gives (205,130). Both offsets are optional,
        // and an empty one counts as 0, so "ctl=7,,9" moves y alone. The limit on v keeps an
        // offset to six digits.
        for (int k = 0; k < 2 && *p == ','; ++k) {
            ++p;
            const bool negative = *p == '-';
            if (negative || *p == '+') ++p;
            long v = 0;
            for (; *p >= '0' && *p <= '9' && v < 100000; ++p)
                v = v * 10 + (*p - '0');
            offset[k] = negative ? -v : v;
        }
        *x += static_cast<int>(offset[0]);
        *y += static_cast<int>(offset[1]);
        return true;
    }
    return point_resolver ? point_resolver(name, x, y) : false;
}

namespace {
// A plain flag without a lock or atomic access, so it should be set and read on the same thread.
bool harness_input = false;
}

extern "C" void tv2port_set_harness_input(bool on) {
    harness_input = on;
}

extern "C" bool tv2port_harness_input() {
    return harness_input;
}
