// The fatal-signal handler writes one crash line and the named stack with plain descriptor
// writes, starts the crash report and ends the process; the report reads the line back.
#include "launcher/app/crash.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/app/app_files.h"
#include "launcher/app/dialogs.h"
#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"
#include "winport/core/symbol_names.h"

namespace app {

// Turns a fatal signal into log lines, and later turns those lines into a message for the player.
// install_crash_handler prepares what the handler needs ahead of time: paths, code ranges, a
// loaded unwinder and a separate stack. on_crash picks the routine to blame, writes the crash line
// and the frames to standard error, and starts the report if it is enabled. In report mode
// crash_report reads the log's tail and crash_explanation parses the crash line, so the wording of
// that line is a format the two sides share.
bool crash_dialog = true;
const void* main_image = nullptr;

namespace {

constexpr std::size_t alt_stack_size = 262144;
constexpr int max_frames = 64;
// The report reads at most this many bytes from the log's end, however long the session ran.
constexpr std::size_t report_window = 1048576;
constexpr const char* crash_prefix = "tv2-native: crash: ";
constexpr const char* unrecovered_prefix = "tv2-native: unrecovered ";

// Static memory for the handler to run on, so that it has room even when the normal stack is
// exhausted.
alignas(16) unsigned char alt_stack[alt_stack_size];
std::atomic<int> entered{0};

// The executable segments of the image that holds this code, found at install so that the
// handler's test is plain arithmetic.
struct Range {
    std::uintptr_t begin, end;
};
Range image_ranges[16];
int image_range_count = 0;

// Keyed by the names, not by another system's numbers.
struct SignalName {
    int signal;
    const char* name;
};
const SignalName signal_names[] = {
    {SIGILL, "SIGILL, an illegal instruction"}, {SIGTRAP, "SIGTRAP, a trap"},
    {SIGABRT, "SIGABRT, an abort"},             {SIGFPE, "SIGFPE, an arithmetic fault"},
    {SIGBUS, "SIGBUS, a bad memory access"},    {SIGSEGV, "SIGSEGV, a bad memory access"},
};
const int handled_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Routines that are never blamed: the handler itself and the path of every routine not rebuilt.
const char* const not_blamed[] = {"on_crash", "tv2_unrecovered", "tv2_trap_", "tv2port_trap_reached",
                                  "stub_reached"};

// Called by dl_iterate_phdr for each loaded image. Returning 0 moves on to the next image;
// returning 1 ends the walk once the image holding `data`, an address in this code, has been
// recorded.
int note_image(dl_phdr_info* info, size_t, void* data) {
    const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && self >= begin && self < begin + ph.p_memsz) holds = true;
    }
    if (!holds) return 0;
    for (int i = 0; i < info->dlpi_phnum && image_range_count < 16; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Data segments are left out, so an address counts as inside the image only where code can
        // run.
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        image_ranges[image_range_count++] = {begin, begin + ph.p_memsz};
    }
    return 1;
}

bool in_image(std::uintptr_t address) {
    for (int i = 0; i < image_range_count; ++i)
        if (address >= image_ranges[i].begin && address < image_ranges[i].end) return true;
    return false;
}

// Text built on the stack, for the signal handler: no allocation, no stdio.
class Text {
public:
    Text(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = 0; }
    // Appends as much as fits and keeps the last byte for the terminator, so long text is cut,
    // never overrun. A null pointer adds nothing.
    Text& s(const char* text) {
        while (text && *text && length_ + 1 < capacity_) buffer_[length_++] = *text++;
        buffer_[length_] = 0;
        return *this;
    }
    Text& d(long value) {
        char digits[24];
        int n = 0;
        // Negating in unsigned arithmetic also works for the lowest long, whose positive value a
        // long cannot hold.
        unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        // Digits come out lowest first and are reversed below: -42 collects '2', '4', '-' and
        // becomes "-42". The loop runs at least once, so zero prints as "0".
        do digits[n++] = static_cast<char>('0' + magnitude % 10);
        while ((magnitude /= 10) != 0);
        if (value < 0) digits[n++] = '-';
        char out[24];
        for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
        out[n] = 0;
        return s(out);
    }
    // As %#lx: "0" for zero, else 0x and lower-case digits.
    Text& x(unsigned long value) {
        if (value == 0) return s("0");
        char digits[20];
        int n = 0;
        while (value) {
            // Four bits per digit, lowest first: 26 gives 'a', then '1', and reads "0x1a" after
            // the reversal.
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        }
        char out[24] = {'0', 'x'};
        for (int i = 0; i < n; ++i) out[2 + i] = digits[n - 1 - i];
        out[2 + n] = 0;
        return s(out);
    }
    const char* text() const { return buffer_; }
    std::size_t size() const { return length_; }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

void write_text(const Text& text) {
    const char* at = text.text();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, at, left);
        // An error gives up on the rest, so a broken output cannot keep the handler in this loop.
        if (n <= 0) return;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Our own routine at `address`, or null: a name of the image that may be blamed.
const char* blame_name(std::uintptr_t address, long* offset) {
    // Frames in system libraries are passed over, which moves the blame on to the program routine
    // that called them.
    if (!in_image(address)) return nullptr;
    const char* name = tv2port::symbol_name(reinterpret_cast<const void*>(address), offset);
    if (!name) return nullptr;
    for (const char* word : not_blamed)
        if (std::strstr(name, word)) return nullptr;
    return name;
}

// Unset, empty and "0" mean off; any other value means on.
bool env_on(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

std::string read_log_tail(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting if the path is a pipe; the check below then reads
    // regular files only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t size = st.st_size;
        // A 3 MiB log is read from offset 2 MiB; one of up to 1 MiB is read whole.
        const off_t start = size > off_t(report_window) ? size - off_t(report_window) : 0;
        text.resize(static_cast<std::size_t>(size - start));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = pread(fd, text.data() + got, text.size() - got, start + off_t(got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank meanwhile ends the loop early, and the unread part of the buffer is
        // dropped.
        text.resize(got);
    }
    ::close(fd);
    return text;
}

} // namespace

const char* signal_name(int signal) {
    for (const SignalName& entry : signal_names)
        if (entry.signal == signal) return entry.name;
    return "a signal";
}

void install_crash_handler() {
    std::snprintf(self_path, sizeof self_path, "%s", hostos::executable_path().c_str());
    crash_dialog = !env_on("TV2_NATIVE_NO_CRASH_DIALOG");
    const char* script = std::getenv("TV2_NATIVE_INPUT_SCRIPT");
    // A scripted run has nobody to close a box, so a set script turns the dialog off whatever the
    // other variable says.
    if (script && *script) crash_dialog = false;
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&install_crash_handler), &info)) main_image = info.dli_fbase;
    // Starting from zero keeps a second install from adding the same ranges again.
    image_range_count = 0;
    dl_iterate_phdr(note_image, reinterpret_cast<void*>(&install_crash_handler));
    // The first backtrace loads its unwinder, which the handler must never have to do.
    void* warm[2];
    backtrace(warm, 2);

    stack_t stack{};
    stack.ss_sp = alt_stack;
    stack.ss_size = alt_stack_size;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = on_crash;
    // SA_ONSTACK selects the stack registered above; without it a stack overflow would leave the
    // handler no room to start.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // No other signal is blocked, so a different fault inside the handler enters it again and
    // meets the `entered` test.
    sigemptyset(&action.sa_mask);
    for (int signal : handled_signals) sigaction(signal, &action, nullptr);
}

void on_crash(int signal, siginfo_t*, void* context) {
    // A second entry, from a fault in the handler itself or from another thread, ends the process
    // without more output. The exit code follows the shell's convention: SIGSEGV, 11, gives 139.
    if (entered.fetch_add(1) != 0) _exit(128 + signal);
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    // One slot more than the frames, for the faulting address that may go in front of them.
    std::uintptr_t search[max_frames + 1];
    int n = 0;
    std::uintptr_t pc = 0;
    // An abort's stack already starts in the aborting code.
    if (signal != SIGABRT && hostos::fault_pc(context, &pc)) search[n++] = pc;
    for (int i = 0; i < count; ++i) search[n++] = reinterpret_cast<std::uintptr_t>(frames[i]);
    const char* blamed = nullptr;
    long offset = 0;
    // The search runs from the innermost address outwards and stops at the first name blame_name
    // accepts.
    for (int i = 0; i < n && !blamed; ++i) blamed = blame_name(search[i], &offset);
    // A rejected candidate may have left its offset behind; clearing it makes an unknown function
    // read "+0".
    if (!blamed) offset = 0;

    char buffer[1024];
    Text line(buffer, sizeof buffer);
    line.s(crash_prefix).s("signal ").d(signal).s(" (").s(signal_name(signal)).s(") in ");
    line.s(blamed ? blamed : "an unknown function").s("+").x(static_cast<unsigned long>(offset)).s("\n");
    write_text(line);
    // The listing shows every frame, including the routines that are never blamed.
    for (int i = 0; i < count; ++i) {
        char frame_buffer[1024];
        Text frame(frame_buffer, sizeof frame_buffer);
        frame.s("tv2-native:   #").d(i).s(" ");
        long frame_offset = 0;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(frames[i]);
        const char* name =
            in_image(address) ? tv2port::symbol_name(frames[i], &frame_offset) : nullptr;
        if (name) {
            frame.x(address).s(" ").s(name).s("+").x(static_cast<unsigned long>(frame_offset)).s("\n");
            write_text(frame);
        } else {
            // The frame number goes out first because backtrace_symbols_fd writes its own text and
            // line end straight to the descriptor, without allocating.
            write_text(frame);
            backtrace_symbols_fd(&frames[i], 1, STDERR_FILENO);
        }
    }
    if (crash_dialog) {
        // "-" stands for the terminal, when no log path has been set; crash_report and
        // crash_explanation treat it the same way.
        hostos::start_crash_report(self_path, log_path[0] ? log_path : "-");
    } else {
        char note[96];
        Text text(note, sizeof note);
        write_text(text.s("tv2-native: crash dialog not started (scripted run)\n"));
    }
    // _exit skips exit handlers and stream flushing, which would run on the state that just
    // crashed.
    _exit(128 + signal);
}

std::string demangle(const std::string& name) {
    // The name is tried as given, then without one leading underscore, so that "__Z3foov" can be
    // read as "_Z3foov", which is foo(). A name that fits neither way is returned unchanged.
    for (const char* candidate : {name.c_str(), name.empty() || name[0] != '_' ? nullptr : name.c_str() + 1}) {
        if (!candidate) continue;
        int status = 0;
        char* out = abi::__cxa_demangle(candidate, nullptr, nullptr, &status);
        if (status == 0 && out) {
            std::string text(out);
            // __cxa_demangle allocates its result with malloc and leaves it to the caller to free.
            std::free(out);
            return text;
        }
        std::free(out);
    }
    return name;
}

std::string last_line_after(const std::string& text, const std::string& prefix) {
    // Searching from the end picks the latest occurrence, since a log may hold several.
    const size_t at = text.rfind(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string crash_explanation(const std::string& text, const std::string& log) {
    const size_t c = text.rfind(crash_prefix), u = text.rfind(unrecovered_prefix);
    const std::string crash = last_line_after(text, crash_prefix);
    std::string unrecovered = last_line_after(text, unrecovered_prefix);
    // The trailing space ends the number, so that signal 6 does not also match 60 to 69.
    const std::string abort_start = "signal " + std::to_string(SIGABRT) + " ";
    std::string explanation;
    // The "unrecovered" line explains the crash only if it comes before it, by less than 4096
    // bytes, and the crash was an abort. Otherwise an earlier message could be shown as the cause
    // of an unrelated fault.
    if (c != std::string::npos && u != std::string::npos && u < c && c - u < 4096 &&
        crash.rfind(abort_start, 0) == 0) {
        const size_t reached = unrecovered.rfind(" reached");
        if (reached != std::string::npos) unrecovered.erase(reached);
        explanation = "The game reached a part of Tarvos 2 that has not been rebuilt yet, and had to stop:\n\n" +
                      unrecovered + "\n\n";
    } else if (crash.empty()) {
        explanation = "The game stopped unexpectedly.\n\n";
    } else {
        // For "signal 11 (SIGSEGV, a bad memory access) in foo+0x1a" the kind is the text in
        // parentheses, the place "foo+0x1a", the name "foo" and the rest "+0x1a".
        const size_t open = crash.find('('), close = crash.find(')');
        const std::string kind = open == std::string::npos || close == std::string::npos || close < open
                                     ? "a fault"
                                     : crash.substr(open + 1, close - open - 1);
        const size_t in = crash.find(") in ");
        const std::string place = in == std::string::npos ? "an unknown function" : crash.substr(in + 5);
        // on_crash appends the offset last, so the last plus separates it even if the name
        // contains one.
        const size_t plus = place.rfind('+');
        const std::string name = plus == std::string::npos ? place : place.substr(0, plus);
        const std::string where = plus == std::string::npos ? "" : place.substr(plus);
        explanation = "The game stopped after an error (" + kind + ") in:\n\n" + demangle(name) + " " + where + "\n\n";
    }
    if (log == "-")
        explanation += "The details were printed to the terminal.";
    else
        explanation += "The log has the details:\n" + log;
    return explanation;
}

int crash_report(const std::string& log) {
    // The text is ready before SDL starts, so it can still go to standard error when no video is
    // available.
    const std::string explanation = crash_explanation(log == "-" ? "" : read_log_tail(log), log);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s\n", explanation.c_str());
        return 1;
    }
    const int answer = ask("TV2 stopped", explanation, {"OK", "Show Log"}, true);
    // Index 1 is "Show Log"; with "-" there is no file to reveal.
    if (answer == 1 && log != "-") hostos::reveal_file(log);
    SDL_Quit();
    return 0;
}

} // namespace app
