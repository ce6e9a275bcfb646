// The crash handler of the interactive app (one crash line and the stack into the log) and the
// crash-report mode that explains that line to the player at the next start.
#pragma once

#include <signal.h>
#include <string>

namespace app {

extern bool crash_dialog;      // whether the handler starts the crash report
extern const void* main_image; // load address of the program image; frames outside it are not blamed

void install_crash_handler();
[[noreturn]] void on_crash(int signal, siginfo_t* info, void* context);
const char* signal_name(int signal);
std::string demangle(const std::string& name);
// The text after the last occurrence of `prefix` up to the line end; empty when it does not occur.
std::string last_line_after(const std::string& text, const std::string& prefix);
// The player's explanation for a log's text; `log` is its path, or "-" for the terminal.
std::string crash_explanation(const std::string& text, const std::string& log);
// Crash-report mode: 0 when the box was shown, 1 when the explanation went to standard error.
int crash_report(const std::string& log);

} // namespace app
