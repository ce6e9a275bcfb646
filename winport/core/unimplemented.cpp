// The unimplemented-function report, the trace lines and the initialiser marks.
#include "winport/core/unimplemented.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace tv2port {

// Counted for the run report when run progress is linked in.
void progress_count(const char* kind, const char* detail) __attribute__((weak));

namespace {

struct Reported {
    std::mutex lock;
    std::map<std::string, unsigned> calls;
};

// Made on first use and freed with the edition's exit-time destructors, so each run starts empty.
Reported& reported() {
    static Reported r;
    return r;
}

int initterm_last = -1;
int initterm_units = 0;

void crash_trace(int signal_number) {
    char line[128];
    int n = std::snprintf(line, sizeof line, "tv2-native: signal %d after initterm #%d (%d units)\n",
                          signal_number, initterm_last, initterm_units);
    if (n > 0) {
        ssize_t ignored =
            write(STDERR_FILENO, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
        (void)ignored;
    }
    void* frames[48];
    int depth = backtrace(frames, 48);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

} // namespace

void unimplemented(const char* name) {
    if (!name) name = "(unnamed)";
    Reported& r = reported();
    std::lock_guard<std::mutex> guard(r.lock);
    unsigned& calls = r.calls[name];
    if (calls++ == 0 && !std::getenv("TV2_PORT_QUIET"))
        std::fprintf(stderr, "tv2_port: %s not implemented (returns failure)\n", name);
    if (progress_count) progress_count("unported imports", name);
}

unsigned unimplemented_calls(const char* name) {
    if (!name) return 0;
    Reported& r = reported();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.calls.find(name);
    return it == r.calls.end() ? 0 : it->second;
}

void trace(const char* format, ...) {
    if (!std::getenv("TV2_PORT_TRACE")) return;
    std::string line = "tv2_port: ";
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string text(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(n));
        line += text;
    }
    va_end(args);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

} // namespace tv2port

extern "C" void tv2port_initterm_mark(int index) {
    using namespace tv2port;
    if (initterm_units == 0 && std::getenv("TV2_NATIVE_CRASH_TRACE")) {
        for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL}) signal(s, crash_trace);
    }
    initterm_last = index;
    ++initterm_units;
    if (std::getenv("TV2_NATIVE_INIT_TRACE")) std::fprintf(stderr, "tv2-native: initterm #%d\n", index);
}

extern "C" int tv2port_initterm_last(int* units) {
    if (units) *units = tv2port::initterm_units;
    return tv2port::initterm_last;
}
