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

bool reported_gone = false;

struct Reported {
    std::mutex lock;
    std::map<std::string, unsigned> calls;
    ~Reported() { reported_gone = true; }
};

// Made on first use and freed with the edition's exit-time destructors, so each run starts empty;
// null once freed, for a call from a later destructor or a thread that outlives them.
Reported* reported() {
    if (reported_gone) return nullptr;
    static Reported r;
    return &r;
}

// Writes a decimal number into `out` without the C library, for the signal handler.
char* put_number(char* out, long value) {
    char digits[24];
    int n = 0;
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *out++ = '-';
    while (n) *out++ = digits[--n];
    return out;
}

char* put_text(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

int initterm_last = -1;
int initterm_units = 0;

// Runs in a signal handler: only async-signal-safe calls (backtrace was loaded when installed).
void crash_trace(int signal_number) {
    char line[128];
    char* end = put_text(line, "tv2-native: signal ");
    end = put_number(end, signal_number);
    end = put_text(end, " after initterm #");
    end = put_number(end, initterm_last);
    end = put_text(end, " (");
    end = put_number(end, initterm_units);
    end = put_text(end, " units)\n");
    ssize_t ignored = write(STDERR_FILENO, line, static_cast<std::size_t>(end - line));
    (void)ignored;
    void* frames[48];
    int depth = backtrace(frames, 48);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

} // namespace

void unimplemented(const char* name) {
    if (!name) name = "(unnamed)";
    Reported* r = reported();
    if (!r) {
        if (!std::getenv("TV2_PORT_QUIET"))
            std::fprintf(stderr, "tv2_port: %s not implemented (returns failure)\n", name);
        return;
    }
    std::lock_guard<std::mutex> guard(r->lock);
    unsigned& calls = r->calls[name];
    if (calls++ == 0 && !std::getenv("TV2_PORT_QUIET"))
        std::fprintf(stderr, "tv2_port: %s not implemented (returns failure)\n", name);
    if (progress_count) progress_count("unported imports", name);
}

unsigned unimplemented_calls(const char* name) {
    Reported* r = name ? reported() : nullptr;
    if (!r) return 0;
    std::lock_guard<std::mutex> guard(r->lock);
    auto it = r->calls.find(name);
    return it == r->calls.end() ? 0 : it->second;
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
        void* warm[1];
        backtrace(warm, 1); // loads the unwinder now rather than inside the handler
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
