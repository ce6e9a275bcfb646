// Reporting an error the engine cannot continue from.
#pragma once

// Writes the formatted message to standard error and ends the process with status 1.
[[noreturn]] void Fatal(char const* format, ...) __attribute__((format(printf, 1, 2)));

// The same, ending the process with `status` through Exit_Process.
[[noreturn]] void Fatal_Status(int status, char const* format, ...) __attribute__((format(printf, 2, 3)));

// Ends the process with `status`. The game's start-up brings the one that shuts the game down
// first; until it is linked in, the process just exits.
[[noreturn]] void Exit_Process(int status);

// Game flow installs its emergency shutdown here, run before the message is written.
extern void (*Fatal_Shutdown_Hook)();
// The debug pages install their printer here; it sees the message before the shutdown runs.
extern void (*Fatal_Print_Hook)(char const* message);
