// Linux stand-in for the host's file reveal and separate crash-report process: both start a
// program directly with an argument vector, never through a shell.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>

#include "launcher/hostos.h"

extern char** environ;

namespace hostos {

// The desktop's file manager shows the folder that holds the file.
void reveal_file(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char program[] = "xdg-open";
    char* argv[] = {program, folder.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0)
        std::fprintf(stderr, "host: cannot show %s: %s: %s\n", folder.c_str(), program, std::strerror(error));
}

// Runs inside the signal handler: nothing here allocates or takes a lock of its own.
bool start_crash_report(const char* executable, const char* log) {
    if (!executable || !*executable || !log) return false;
    char mode[] = "--crash-report";
    char* argv[] = {const_cast<char*>(executable), mode, const_cast<char*>(log), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, executable, nullptr, nullptr, argv, environ) == 0;
}

} // namespace hostos
