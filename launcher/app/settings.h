// The app's own settings file: key=value lines shared by the launcher and both editions.
#pragma once

#include <map>
#include <string>

#include "launcher/settings_file.h" // settings_path()

namespace app {

class Settings {
public:
    // Reads the file into the map; keys already present keep their value unless the file sets them.
    // A file that exists but cannot be read, is no regular file or is too large reads as empty,
    // with one log line, and is never replaced by `save`.
    void load();
    // Writes the whole map through a temporary file renamed over the settings file.
    void save() const;
    std::string get(const std::string& key) const;
    std::string& operator[](const std::string& key) { return values[key]; }

    std::map<std::string, std::string> values;
};

} // namespace app
