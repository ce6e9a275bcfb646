// Reporting an error the engine cannot continue from.
#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void (*Fatal_Shutdown_Hook)() = nullptr;

void Fatal(char const* format, ...) {
    // A shutdown that fails fatally itself must not come back here.
    void (*shutdown)() = Fatal_Shutdown_Hook;
    Fatal_Shutdown_Hook = nullptr;
    if (shutdown != nullptr) shutdown();

    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::exit(1);
}
