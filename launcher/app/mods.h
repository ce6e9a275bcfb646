// Mod zip files unpacked once into mod folders, and the title and description of a mod's mod.ini.
#pragma once

#include <cstdint>
#include <string>

namespace mods {

// What one archive may unpack to, from the app settings "mod_zip_entry_limit_mb" and
// "mod_zip_total_limit_mb" (whole MiB) and "mod_zip_folder_limit" (folders made); absent, zero or
// unreadable gives the default.
struct ZipLimits {
    std::uint64_t entry_bytes;
    std::uint64_t total_bytes;
    std::uint64_t folders;
};
ZipLimits zip_limits();

// Unpacks every archive of the folder that has no mod folder yet; returns how many were unpacked.
// A refused archive is noted in a dot-named mark beside it and not tried again until it changes;
// one that failed for want of room, rights or memory here is tried again at the next start.
int import_zips(const std::string& mods_folder);

// Reads the [Mod] section of the folder's mod.ini; true when it gave a non-empty title or
// description. Strings that receive nothing keep their value.
bool manifest(const std::string& mod_folder, std::string* title, std::string* description);

} // namespace mods
