// The settings file's reader and writer.
#include "launcher/app/settings.h"

#include <cstdio>

#include "launcher/app/app_files.h"
#include "launcher/settings_file.h"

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

void Settings::load() {
    std::vector<std::string> lines;
    std::string reason;
    const std::string path = settings_path();
    if (read_settings_lines(path, lines, &reason) == SettingsState::refused) {
        std::fprintf(stderr, "app: settings file %s %s; left as it is\n", path.c_str(), reason.c_str());
        return;
    }
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#' || line.size() > settings_max_line) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

void Settings::save() const {
    const std::string path = settings_path();
    // A file the load refused (or one that turned into something else since) keeps every byte.
    if (settings_file_state(path, nullptr) == SettingsState::refused) return;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) make_dirs(path.substr(0, slash));
    std::vector<std::string> lines{header};
    for (const auto& [key, value] : values) lines.push_back(one_line(key) + "=" + one_line(value));
    write_settings_lines(path, lines);
}

std::string Settings::get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

} // namespace app
