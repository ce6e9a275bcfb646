// The settings file as the launcher and both editions read and write it: one path, a bounded
// read of a regular file only, and a rewrite through an exclusive temporary file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

// TV2_NATIVE_SETTINGS when set and not empty, else the host's settings folder and "/settings".
std::string settings_path();

// Larger files are not the program's own: they are left untouched and never rewritten.
constexpr std::size_t settings_max_bytes = 1 << 20;
// Longer lines stay in the file whole but never count as a setting.
constexpr std::size_t settings_max_line = 4095;

enum class SettingsState { readable, missing, refused };

// What is at the path, without reading it and without waiting on a pipe or device: missing,
// refused (exists but cannot be read, is no regular file, or is too large), or readable.
// `reason` (may be null) receives why a file is refused.
SettingsState settings_file_state(const std::string& path, std::string* reason);

// Reads the file's lines, every trailing carriage return and line feed removed, bytes kept as
// they are (NUL included). Only a readable file gives lines.
SettingsState read_settings_lines(const std::string& path, std::vector<std::string>& lines,
                                  std::string* reason);

// Writes the lines, each ended by a line feed, into a temporary file created exclusively beside
// the settings file, flushes it and renames it over the file. False (the old file as it was)
// when any step fails or the text would be larger than the readers take.
bool write_settings_lines(const std::string& path, const std::vector<std::string>& lines);

} // namespace app
