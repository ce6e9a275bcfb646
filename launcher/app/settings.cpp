// The settings file's reader and writer.
#include "launcher/app/settings.h"

#include <cstdio>
#include <cstdlib>

#include "launcher/app/app_files.h"

namespace app {

namespace {

constexpr const char* header = "# Tarvos 2 (native) settings: written by the app";

// A line break inside a key or value would start a line of its own in the file and so set keys
// nobody asked for; such characters are dropped when writing.
std::string one_line(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

} // namespace

std::string settings_path() {
    const char* env = std::getenv("TV2_NATIVE_SETTINGS");
    if (env && *env) return env;
    return support_dir() + "/settings";
}

void Settings::load() {
    FILE* f = std::fopen(settings_path().c_str(), "r");
    if (!f) return;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    std::fclose(f);
}

void Settings::save() const {
    const std::string path = settings_path();
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) make_dirs(path.substr(0, slash));
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    bool ok = std::fprintf(f, "%s\n", header) >= 0;
    for (const auto& [key, value] : values)
        ok = ok && std::fprintf(f, "%s=%s\n", one_line(key).c_str(), one_line(value).c_str()) >= 0;
    ok = (std::fclose(f) == 0) && ok;
    // A cut file (full disk) must not replace the good one.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

std::string Settings::get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

} // namespace app
