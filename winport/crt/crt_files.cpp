// C-runtime files, time and random numbers as the Windows runtime behaves, every game path going
// through the path mapping.
#include "winport/crt/crt_files.h"

#include <cerrno>
#include <cfenv>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winport/core/paths.h"

namespace {

constexpr std::size_t path_size = 1024;

unsigned int control_word = 0x9001F;
std::uint32_t vc6_seed = 1;

std::int64_t host_seconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
std::int64_t (*time_source)() = host_seconds;

// Copies at most `capacity` - 1 bytes and a terminator.
void put_part(char* out, std::size_t capacity, const char* from, std::size_t length) {
    if (!out) return;
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(out, from, length);
    out[length] = 0;
}

void append(char* out, std::size_t& at, const char* text, std::size_t length) {
    std::size_t room = _MAX_PATH - 1 - at;
    if (length > room) length = room;
    std::memcpy(out + at, text, length);
    at += length;
    out[at] = 0;
}

// The write mapping for a writing open: contents kept (update, append) copy a data file up first.
// A host path too long for its buffer fails with ENAMETOOLONG, one outside the roots with EACCES.
bool map_writing(const char* path, bool keeps_contents, char* host) {
    if (keeps_contents) return tv2port::host_path_update(path, host, path_size);
    tv2port::host_path_write(path, host, path_size);
    if (tv2port::host_path_missing() == tv2port::path_too_long) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (tv2port::inside_roots(host)) return true;
    errno = EACCES;
    return false;
}

bool map_reading(const char* path, char* host) {
    tv2port::host_path(path, host, path_size);
    if (tv2port::host_path_missing() != tv2port::path_too_long) return true;
    errno = ENAMETOOLONG;
    return false;
}

// The host open flags of an fopen mode ("r", "w" or "a", then "+", "b", "t" or "x" in any order).
int open_flags(const char* mode) {
    bool plus = std::strchr(mode, '+') != nullptr;
    int flags = plus ? O_RDWR : O_WRONLY;
    switch (mode[0]) {
    case 'w':
        flags |= O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= O_CREAT | O_APPEND;
        break;
    default:
        flags = plus ? O_RDWR : O_RDONLY;
        break;
    }
    if (std::strchr(mode, 'x')) flags |= O_EXCL;
    return flags;
}

} // namespace

extern "C" {

// Each part is cut to Windows' documented buffer size, so a long path from data cannot overrun
// the caller's buffers.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    if (drive) drive[0] = 0;
    if (!path) path = "";
    if (path[0] != 0 && path[1] == ':') {
        put_part(drive, _MAX_DRIVE, path, 2);
        path += 2;
    }
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    put_part(dir, _MAX_DIR, path, static_cast<std::size_t>(name - path));
    const char* dot = std::strrchr(name, '.');
    std::size_t name_length = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    put_part(fname, _MAX_FNAME, name, name_length);
    if (dot)
        put_part(ext, _MAX_EXT, dot, std::strlen(dot));
    else
        put_part(ext, _MAX_EXT, "", 0);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
    if (!path) return;
    std::size_t at = 0;
    path[0] = 0;
    if (drive && *drive) {
        append(path, at, drive, 1);
        append(path, at, ":", 1);
    }
    if (dir && *dir) {
        std::size_t n = std::strlen(dir);
        append(path, at, dir, n);
        if (dir[n - 1] != '/' && dir[n - 1] != '\\') append(path, at, "\\", 1);
    }
    if (fname) append(path, at, fname, std::strlen(fname));
    if (ext && *ext) {
        if (*ext != '.') append(path, at, ".", 1);
        append(path, at, ext, std::strlen(ext));
    }
}

int _open(const char* path, int flags, ...) {
    int access = flags & 3;
    bool writing = access == _O_WRONLY || access == _O_RDWR || (flags & (_O_CREAT | _O_TRUNC));
    char host[path_size];
    if (writing) {
        if (!map_writing(path, !(flags & _O_TRUNC), host)) return -1;
    } else if (!map_reading(path, host)) {
        return -1;
    }
    int mode = access == _O_WRONLY ? O_WRONLY : access == _O_RDWR ? O_RDWR : O_RDONLY;
    if (flags & _O_APPEND) mode |= O_APPEND;
    if (flags & _O_CREAT) mode |= O_CREAT;
    if (flags & _O_TRUNC) mode |= O_TRUNC;
    if (flags & _O_EXCL) mode |= O_EXCL;
    // A write never follows a link out of its root.
    return writing ? tv2port::open_confined(host, mode, 0644) : open(host, mode | O_CLOEXEC, 0644);
}

int _read(int fd, void* buffer, unsigned int count) {
    return static_cast<int>(read(fd, buffer, count));
}

int _close(int fd) {
    return close(fd);
}

std::int32_t _lseek(int fd, std::int32_t offset, int origin) {
    return static_cast<std::int32_t>(lseek(fd, static_cast<off_t>(offset), origin));
}

std::int32_t _filelength(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
}

std::int32_t filelength(int fd) {
    return _filelength(fd);
}

int _unlink(const char* path) {
    char host[path_size];
    if (!map_writing(path, false, host)) return -1;
    return tv2port::unlink_confined(host);
}

std::FILE* tv2_fopen(const char* path, const char* mode) {
    // The host's fopen has no answer for a missing mode; Windows' fails the call.
    if (!mode) {
        errno = EINVAL;
        return nullptr;
    }
    char host[path_size];
    if (!std::strpbrk(mode, "wa+")) return map_reading(path, host) ? std::fopen(host, mode) : nullptr;
    if (!map_writing(path, !std::strchr(mode, 'w'), host)) return nullptr;
    // Opened under the confinement, then handed to the host's stream with the same mode.
    int fd = tv2port::open_confined(host, open_flags(mode), 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, mode);
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

unsigned int _controlfp(unsigned int new_bits, unsigned int mask) {
    control_word = (control_word & ~mask) | (new_bits & mask);
    if (mask & _MCW_RC) {
        switch (new_bits & _MCW_RC) {
        case _RC_NEAR:
            std::fesetround(FE_TONEAREST);
            break;
        case _RC_DOWN:
            std::fesetround(FE_DOWNWARD);
            break;
        case _RC_UP:
            std::fesetround(FE_UPWARD);
            break;
        default:
            std::fesetround(FE_TOWARDZERO);
            break;
        }
    }
    return control_word;
}

void __amsg_exit(int error) {
    std::fprintf(stderr, "runtime error R60%02d\n", error);
    std::fflush(stderr);
    _exit(255);
}

std::int64_t tv2_time(tv2_time_t* out) {
    std::int64_t now = time_source();
    if (out) *out = static_cast<tv2_time_t>(static_cast<std::uint32_t>(now));
    return now;
}

struct tm* tv2_localtime(const tv2_time_t* t) {
    if (!t) return nullptr;
    std::time_t v = *t;
    return std::localtime(&v);
}

struct tm* tv2_gmtime(const tv2_time_t* t) {
    if (!t) return nullptr;
    std::time_t v = *t;
    return std::gmtime(&v);
}

char* tv2_ctime(const tv2_time_t* t) {
    if (!t) return nullptr;
    std::time_t v = *t;
    return std::ctime(&v);
}

std::int64_t tv2_mktime(struct tm* broken_down) {
    return broken_down ? static_cast<std::int64_t>(std::mktime(broken_down)) : -1;
}

void tv2_srand(unsigned int seed) {
    vc6_seed = seed;
}

int tv2_rand() {
    vc6_seed = vc6_seed * 214013u + 2531011u;
    return static_cast<int>((vc6_seed >> 16) & 0x7FFF);
}

void* tv2_memcpy(void* dest, const void* src, std::size_t count) {
    auto d = reinterpret_cast<std::uintptr_t>(dest);
    auto s = reinterpret_cast<std::uintptr_t>(src);
    if (d <= s || d >= s + count) return std::memmove(dest, src, count);
    // The Windows runtime copies an overlap with the destination above the source forward in
    // 4-byte units; units may read what earlier ones wrote, and the result must be exactly that.
    auto* out = static_cast<unsigned char*>(dest);
    const auto* in = static_cast<const unsigned char*>(src);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        unsigned char unit[4];
        std::memcpy(unit, in + i, 4);
        std::memcpy(out + i, unit, 4);
    }
    for (; i < count; ++i) out[i] = in[i];
    return dest;
}

} // extern "C"

namespace tv2port::crt_testing {
void set_time_source(std::int64_t (*seconds)()) {
    time_source = seconds ? seconds : host_seconds;
}
} // namespace tv2port::crt_testing
