// Reporting an error the engine cannot continue from.
#pragma once

// Writes the formatted message to standard error and ends the process with status 1.
[[noreturn]] void Fatal(char const* format, ...) __attribute__((format(printf, 1, 2)));

// Game flow installs its emergency shutdown here, run before the message is written.
extern void (*Fatal_Shutdown_Hook)();
