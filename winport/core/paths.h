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

// The lookup result of a mapped path that does not fit its buffer (ERROR_FILENAME_EXCED_RANGE):
// the buffer then holds an empty text, never a cut path that could name another file.
constexpr int path_too_long = 206;

// The read mapping. Always terminates the buffer when size is not 0; sets the thread's lookup result.
char* host_path(const char* game_path, char* buffer, std::size_t size);
// The calling thread's last mapping: 0 found, 2 last name missing, 3 a folder on the way missing,
// `path_too_long` the host path did not fit the buffer.
int host_path_missing();
// The write mapping: the place in the write folder, with the folders above it created (never
// through a link that leaves the write folder).
char* host_path_write(const char* game_path, char* buffer, std::size_t size);

// A host path lies inside the data, mod or write folder (compared after folding "." and "..").
// Writes, deletions and folder changes refuse anything else.
bool inside_roots(const char* host);
// The write mapping for an open that keeps the contents (update, append, open-always): a file
// that exists only in the data or mod layer is first copied into the write folder, so that the
// write folder's copy does not hide it as an empty file. False (with errno set) when the path is
// outside the roots or the copy failed; the buffer then still holds the write-mapped path.
bool host_path_update(const char* game_path, char* buffer, std::size_t size);

// Confinement on the host file system for writes, deletions and new folders. The root of a
// write-mapped path is the write folder (or, without one, the layer whose text holds the path);
// the folder holding the last name is reached from the root's real path one name at a time, and a
// link on the way, or as the last name when followed, must resolve inside the same root. Every
// failure sets errno: EACCES for a path or link that leaves its root.
class WriteTarget {
public:
    WriteTarget() = default;
    ~WriteTarget();
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;

    // `follow_link`: a link as the last name is followed while it stays in the root (opens and
    // copies); deletions and new folders act on the link itself.
    bool resolve(const char* host, bool follow_link);
    int folder() const { return folder_; }            // descriptor of the folder holding the name
    const std::string& name() const { return name_; } // the last name, never a link when followed
    const std::string& folder_path() const { return folder_path_; } // that folder, links resolved
    std::string path() const { return folder_path_ + "/" + name_; }
    // Opens the last name (O_NOFOLLOW added); -1 with errno.
    int open(int flags, int mode) const;
    // Creates a temporary file beside the last name, exclusively; -1 with errno.
    int create_temp(std::string& temp_name) const;

private:
    int folder_ = -1;
    std::string name_;
    std::string folder_path_;
};

// Copies everything from one descriptor to the other in 64 KiB blocks; false with errno (a full
// disk is ENOSPC) when a read or a write fails.
bool copy_contents(int from, int to);

// open(2), unlink(2) and mkdir(2) of a write-mapped host path under the confinement above.
int open_confined(const char* host, int flags, int mode);
int unlink_confined(const char* host);
int mkdir_confined(const char* host, int mode);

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
// Forgets every folder listing and write mark, so that a run starts from the cache's first state.
void forget_listings();
} // namespace paths_testing

} // namespace tv2port
