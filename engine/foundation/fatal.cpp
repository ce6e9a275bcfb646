// Reporting an error the engine cannot continue from.
#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void (*Fatal_Shutdown_Hook)() = nullptr;
void (*Fatal_Print_Hook)(char const*) = nullptr;

namespace {

void Report(char const* format, va_list args) {
    char message[1024];
    std::vsnprintf(message, sizeof(message), format, args);
    // The shutdown takes the debug pages down, so they get the message first.
    void (*print)(char const*) = Fatal_Print_Hook;
    Fatal_Print_Hook = nullptr;
    if (print != nullptr) print(message);

    // A shutdown that fails fatally itself must not come back here.
    void (*shutdown)() = Fatal_Shutdown_Hook;
    Fatal_Shutdown_Hook = nullptr;
    if (shutdown != nullptr) shutdown();

    std::fputs(message, stderr);
    std::fflush(stderr);
}

} // namespace

void Fatal(char const* format, ...) {
    va_list args;
    va_start(args, format);
    Report(format, args);
    va_end(args);
    std::exit(1);
}

void Fatal_Status(int status, char const* format, ...) {
    va_list args;
    va_start(args, format);
    Report(format, args);
    va_end(args);
    Exit_Process(status);
}

__attribute__((weak)) void Exit_Process(int status) {
    std::exit(status);
}
