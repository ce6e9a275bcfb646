// Linux stand-in for the iOS host's folders and process facts.
#include "launcher/hostos.h"

#include <cstdlib>
#include <unistd.h>

namespace hostos {

namespace {

// What the system's folder lookup gives: the sandbox layout under HOME; empty when HOME is not set.
std::string system_dir(Directory directory) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string base(home);
    switch (directory) {
    case Directory::application_support: return base + "/Library/Application Support";
    case Directory::documents: return base + "/Documents";
    case Directory::library: return base + "/Library";
    }
    return "";
}

} // namespace

std::string user_dir(Directory directory, const char* sub) {
    std::string dir = system_dir(directory);
    if (dir.empty()) {
        // An empty HOME counts as unset: its folders would otherwise land at the file system's root.
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : "/tmp") + "/Library";
    }
    if (sub && *sub) dir += std::string("/") + sub;
    return dir;
}

std::string settings_dir() { return user_dir(Directory::application_support, "TV2Native"); }
std::string game_write_dir() { return user_dir(Directory::documents, "Game"); }
std::string log_dir() { return user_dir(Directory::library, "Logs/TV2Native"); }

std::string executable_path() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = 0;
    return buffer;
}

bool launched_as_app() { return true; }

} // namespace hostos
