// Game paths to host paths: the data folder with the mod folder laid over it and the write folder
// over both, matched without regard to letter case through a per-folder listing cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv2port {

enum class FsOp : int { Stat = 0, DirRead = 1, Open = 2, Read = 3, Seek = 4 };

void set_data_dir(const char* folder);
const char* data_dir(); // "." when none is set
void set_mod_dir(const char* folder);
const char* mod_dir(); // null when none is set
void set_write_dir(const char* folder);
const char* write_dir(); // null when none is set

// The read mapping. Always terminates the buffer when size is not 0; sets the thread's lookup result.
char* host_path(const char* game_path, char* buffer, std::size_t size);
// The calling thread's last read mapping: 0 found, 2 last name missing, 3 a folder on the way missing.
int host_path_missing();
// The write mapping: the place in the write folder, with the folders above it created.
char* host_path_write(const char* game_path, char* buffer, std::size_t size);

// A host path lies inside the data, mod or write folder (compared after folding "." and "..").
// Writes, deletions and folder changes refuse anything else.
bool inside_roots(const char* host);
// The write mapping for an open that keeps the contents (update, append, open-always): a file
// that exists only in the data or mod layer is first copied into the write folder, so that the
// write folder's copy does not hide it as an empty file. False (with errno set) when the path is
// outside the roots or the copy failed; the buffer then still holds the write-mapped path.
bool host_path_update(const char* game_path, char* buffer, std::size_t size);

std::vector<std::string> layer_dirs(const std::string& folder);
std::string overlay_path(const std::string& path);

void fs_op(FsOp kind);
std::uint64_t fs_op_count(FsOp kind);

// A leading decimal number of microseconds; anything else is 0.
std::int64_t parse_fs_latency(const char* text);

namespace paths_testing {
// Replaces the steady clock (nanoseconds) of the listing cache; null restores it.
void set_clock(std::int64_t (*clock)());
// Replaces the latency sleep and forgets the latency read so far; null restores both.
void set_sleeper(void (*sleeper)(std::int64_t nanoseconds));
} // namespace paths_testing

} // namespace tv2port
