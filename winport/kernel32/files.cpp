// Kernel32 files, folders, directory searches and volumes on the host's POSIX file system, every
// name going through the game path mapping.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "processenv.h"
#include "winerror.h"
#include "winport/core/handles.h"
#include "winport/core/os.h"
#include "winport/core/paths.h"
#include "winport/core/unimplemented.h"
#include "winport/kernel32/comm.h"
#include "winport/kernel32/compound_check.h"

#ifndef ERROR_GEN_FAILURE
// The catch-all of error_from_errno, defined here only when the headers do not supply it.
#define ERROR_GEN_FAILURE 31
#endif

namespace tv2port {
// The run report's event counts; absent from builds without the run-progress code.
__attribute__((weak)) void progress_count(const char* kind, const char* detail);
} // namespace tv2port

namespace {

// map_for_write and map_for_read pass this constant on as the buffer size, so a buffer handed to
// them must be at least this long.
constexpr std::size_t path_size = 1024;
constexpr std::uint64_t filetime_epoch = 116444736000000000ull; // 1601 to 1970 in 100 ns ticks

// An open host file behind a handle. It owns the descriptor, which is closed when the object is
// destroyed.
struct File : tv2port::HandleObject {
    int descriptor = -1;
    std::string host_path;
    File(int fd, std::string path) : descriptor(fd), host_path(std::move(path)) {
        type = tv2port::handle_type::file;
    }
    ~File() override {
        if (descriptor >= 0) close(descriptor);
    }
};

// A search in progress, kept between FindFirstFileA and FindNextFileA. The stream reads `folder`;
// `pending` holds the layers still to be read, in order, and `seen` the lower-case names already
// met, so that a file in an earlier layer hides its namesakes in later ones.
struct Find : tv2port::HandleObject {
    std::string folder;
    std::string pattern;
    DIR* stream = nullptr;
    std::vector<std::string> pending;
    std::set<std::string> seen;
    Find() { type = tv2port::handle_type::find; }
    ~Find() override {
        if (stream) closedir(stream);
    }
};

// Translates the few host errors that have a close Windows counterpart; the rest become
// ERROR_GEN_FAILURE, so callers cannot tell those apart.
DWORD error_from_errno(int e) {
    switch (e) {
    case EPERM:
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Call it directly after the failing call: a close or another library call in between may
// overwrite errno.
void set_errno_error() {
    SetLastError(error_from_errno(errno));
}

File* file_of(HANDLE h) {
    return tv2port::handle_get_as<File>(h, tv2port::handle_type::file);
}

// The weak symbol has a null address in builds that do not link the run report, hence the test
// before the call.
void count(const char* kind, const char* detail) {
    if (tv2port::progress_count) tv2port::progress_count(kind, detail);
}

// Converts to 100 ns ticks since 1601. One second and 500 ns after the 1970 epoch gives 10000000 +
// 5 + filetime_epoch, split into two 32-bit halves.
FILETIME to_filetime(const tv2port::os::HostTime& t) {
    std::uint64_t v = static_cast<std::uint64_t>(t.seconds) * 10000000ull +
                      static_cast<std::uint64_t>(t.nanoseconds) / 100 + filetime_epoch;
    return {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// Read-only follows the owner's write bit alone; group and other permissions play no part.
DWORD attributes_of(const struct stat& st) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

// Cuts the text to fit and terminates it whenever there is room for a byte: "HELLO" into a size of
// 4 leaves "HEL". A null buffer or zero size writes nothing.
void copy_text(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return;
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

bool is_folder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The write mapping, refused when the host path does not fit (error 206) or would leave the data,
// mod and write folders (error 5).
bool map_for_write(LPCSTR name, char* host) {
    tv2port::host_path_write(name, host, path_size);
    // host_path_missing takes no argument and tells about the mapping just made, so no other
    // mapping may come between the two calls.
    if (tv2port::host_path_missing() == tv2port::path_too_long) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (tv2port::inside_roots(host)) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// The read mapping; false (error 206) when the host path does not fit.
bool map_for_read(LPCSTR name, char* host) {
    // Only an overlong path fails here. A name that does not exist still returns true, and the
    // caller's own open, stat or opendir finds that out.
    tv2port::host_path(name, host, path_size);
    if (tv2port::host_path_missing() != tv2port::path_too_long) return true;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
}

// On Windows "*.*" also matches names without a dot, which fnmatch would reject, so it is answered
// first. Other patterns ignore case.
bool wildcard_match(const std::string& wildcard, const char* name) {
    if (wildcard == "*.*") return true;
    return fnmatch(wildcard.c_str(), name, FNM_CASEFOLD) == 0;
}

// Folds ASCII letters only, so the keys in Find::seen do not depend on the locale.
std::string lower(const char* s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Advances the search to the next entry that matches, has not been seen and can be examined,
// moving through the layers as each stream runs out. Returns false once the last layer is
// exhausted; `data` may be null when only the advance is wanted.
bool next_match(Find& f, LPWIN32_FIND_DATAA data) {
    for (;;) {
        dirent* e = f.stream ? readdir(f.stream) : nullptr;
        if (!e) {
            if (f.pending.empty()) return false;
            if (f.stream) closedir(f.stream);
            f.folder = f.pending.front();
            f.pending.erase(f.pending.begin());
            // A layer that cannot be opened leaves the stream null, and the next round simply
            // takes the following one.
            f.stream = opendir(f.folder.c_str());
            continue;
        }
        if (!wildcard_match(f.pattern, e->d_name)) continue;
        // With "Save.dat" in the first layer and "SAVE.DAT" in the second, both give the key
        // "save.dat" and only the first is reported.
        if (!f.seen.insert(lower(e->d_name)).second) continue;
        std::string full = f.folder + "/" + e->d_name;
        struct stat st;
        // The entry may have vanished since readdir, or be a link to nothing; it is passed over
        // without ending the search.
        if (stat(full.c_str(), &st) != 0) continue;
        tv2port::os::FileTimes times;
        if (!tv2port::os::file_times_of(full.c_str(), &times)) times = tv2port::os::file_times(st);
        if (data) {
            std::memset(data, 0, sizeof *data);
            data->dwFileAttributes = attributes_of(st);
            data->ftCreationTime = to_filetime(times.created);
            data->ftLastAccessTime = to_filetime(times.accessed);
            data->ftLastWriteTime = to_filetime(times.modified);
            // The size is split into halves: 5 GiB (5368709120) gives high 1 and low 1073741824.
            std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
            data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
            data->nFileSizeLow = static_cast<DWORD>(size);
            copy_text(e->d_name, data->cFileName, MAX_PATH);
        }
        return true;
    }
}

} // namespace

extern "C" {

// Opens a port or a file in stages: port names go to the serial code, other names are mapped to a
// host path by the kind of access, the disposition becomes open flags, and the descriptor is
// wrapped in a handle. The unnamed parameters (sharing, security, template) have no effect.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD flags, HANDLE) {
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Must come before the mapping, which would otherwise treat "COM1" as an ordinary file name.
    if (tv2port::serial_port_number(name) != 0) return tv2port::comm_open(name);
    // The disposition counts as well as the access: a call asking only for GENERIC_READ but with
    // CREATE_ALWAYS still changes the disk and so needs the write mapping.
    bool writing = (access & GENERIC_WRITE) || disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                   disposition == OPEN_ALWAYS || disposition == TRUNCATE_EXISTING;
    char host[path_size];
    if (writing) {
        // True for OPEN_EXISTING and OPEN_ALWAYS, whose callers expect to find the old bytes; the
        // other three start from an empty file, so nothing needs copying up.
        bool keeps_contents =
            disposition != CREATE_NEW && disposition != CREATE_ALWAYS && disposition != TRUNCATE_EXISTING;
        if (keeps_contents) {
            // A data file opened for update is copied up first, not shadowed by an empty one.
            if (!tv2port::host_path_update(name, host, sizeof host)) {
                set_errno_error();
                tv2port::trace("CreateFileA %s -> %s failed", name, host);
                return INVALID_HANDLE_VALUE;
            }
        } else if (!map_for_write(name, host)) {
            tv2port::trace("CreateFileA %s -> %s failed", name, host);
            return INVALID_HANDLE_VALUE;
        }
    } else {
        tv2port::host_path(name, host, sizeof host);
        // A non-zero result is itself a Windows error code and is handed to the caller unchanged.
        if (int missing = tv2port::host_path_missing()) {
            SetLastError(static_cast<DWORD>(missing));
            tv2port::trace("CreateFileA %s -> %s missing", name, host);
            return INVALID_HANDLE_VALUE;
        }
    }
    tv2port::fs_op(tv2port::FsOp::Open);
    int mode = O_RDONLY;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        mode = O_RDWR;
    else if (access & GENERIC_WRITE)
        mode = O_WRONLY;
    switch (disposition) {
    case CREATE_NEW:
        // O_EXCL makes the test for an existing file and its creation one step, so two creators
        // cannot both succeed.
        mode |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        mode |= O_CREAT | O_TRUNC;
        break;
    case OPEN_ALWAYS:
        mode |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        mode |= O_TRUNC;
        break;
    // OPEN_EXISTING adds no flag, so a missing file fails in the open itself.
    default:
        break;
    }
    // A write never follows a link out of its root.
    int fd = writing ? tv2port::open_confined(host, mode, 0644) : open(host, mode | O_CLOEXEC, 0644);
    if (fd < 0) {
        set_errno_error();
        tv2port::trace("CreateFileA %s -> %s failed", name, host);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // POSIX lets a folder be opened for reading, while Windows demands FILE_FLAG_BACKUP_SEMANTICS
    // for it. Asking the descriptor instead of the path judges exactly what was opened.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_unique<File>(fd, host);
    // release() gives up the ownership here; from now on the descriptor lives as long as the
    // object behind the handle.
    HANDLE h = tv2port::handle_new(file.release());
    SetLastError(ERROR_SUCCESS);
    count(writing ? "files written" : "files opened", name);
    return h;
}

// Ports branch off first because file_of looks for file handles only. For a file, reaching the end
// is a success with `done` set to 0, which is how callers notice it.
BOOL WINAPI ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    if (tv2port::is_comm(h)) return tv2port::comm_read(h, buffer, size, done, overlapped);
    File* f = file_of(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    tv2port::fs_op(tv2port::FsOp::Read);
    ssize_t n;
    // A signal arriving before any byte was transferred gives EINTR; the read is then repeated,
    // not reported as a failure.
    do n = read(f->descriptor, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        set_errno_error();
        if (done) *done = 0;
        return FALSE;
    }
    if (done) *done = static_cast<DWORD>(n);
    return TRUE;
}

// Follows the same path as ReadFile: ports first, then the handle check, then a write repeated on
// EINTR, with `done` zeroed on failure.
BOOL WINAPI WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    if (tv2port::is_comm(h)) return tv2port::comm_write(h, buffer, size, done, overlapped);
    File* f = file_of(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t n;
    do n = write(f->descriptor, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        set_errno_error();
        if (done) *done = 0;
        return FALSE;
    }
    if (done) *done = static_cast<DWORD>(n);
    return TRUE;
}

// Moves the file position and returns its low half, with the upper half in `high` if given. The
// incoming `high` is read before it is overwritten, so it serves as both input and output.
DWORD WINAPI SetFilePointer(HANDLE h, LONG low, PLONG high, DWORD method) {
    File* f = file_of(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without `high`, `low` is a signed distance, so -10 steps back ten bytes. With it, `low` is
    // taken as unsigned bits, or its sign would spill into the upper half: high 1 and low 0 is
    // 4294967296, and high -1 with low -10 is again -10.
    std::int64_t distance = high ? static_cast<std::int64_t>(static_cast<std::uint64_t>(*high) << 32 |
                                                             static_cast<std::uint32_t>(low))
                                 : static_cast<std::int64_t>(low);
    tv2port::fs_op(tv2port::FsOp::Seek);
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t at = lseek(f->descriptor, static_cast<off_t>(distance), whence);
    if (at < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    std::uint64_t position = static_cast<std::uint64_t>(at);
    if (high) *high = static_cast<LONG>(position >> 32);
    return static_cast<DWORD>(position);
}

// A failed fstat is reported like a bad handle. Callers that pass no `high` receive the low 32
// bits alone.
DWORD WINAPI GetFileSize(HANDLE h, LPDWORD high) {
    File* f = file_of(h);
    struct stat st;
    if (!f || fstat(f->descriptor, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

// Each output is optional; a null pointer skips that time.
BOOL WINAPI GetFileTime(HANDLE h, LPFILETIME created, LPFILETIME accessed, LPFILETIME written) {
    File* f = file_of(h);
    tv2port::os::FileTimes t;
    if (!f || !tv2port::os::file_times_of(f->descriptor, &t)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (created) *created = to_filetime(t.created);
    if (accessed) *accessed = to_filetime(t.accessed);
    if (written) *written = to_filetime(t.modified);
    return TRUE;
}

// The creation time is accepted but ignored, as the parameter is unnamed; futimes carries access
// and modification times only.
BOOL WINAPI SetFileTime(HANDLE h, const FILETIME*, const FILETIME* accessed, const FILETIME* written) {
    File* f = file_of(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct stat st;
    if (fstat(f->descriptor, &st) != 0) return FALSE;
    // futimes sets both times together, so the one the caller leaves out is filled with the file's
    // present value, in whole seconds.
    struct timeval tv[2] = {{st.st_atime, 0}, {st.st_mtime, 0}};
    auto set = [](struct timeval& out, const FILETIME* ft) {
        // The inverse of to_filetime, down to microseconds: 15000005 ticks past 1970 become 1
        // second and 500000 µs. The subtraction is unsigned, so the time must not lie before 1970.
        std::uint64_t v = static_cast<std::uint64_t>(ft->dwHighDateTime) << 32 | ft->dwLowDateTime;
        std::uint64_t since = v - filetime_epoch;
        out.tv_sec = static_cast<time_t>(since / 10000000ull);
        out.tv_usec = static_cast<suseconds_t>(since % 10000000ull / 10);
    };
    if (accessed) set(tv[0], accessed);
    if (written) set(tv[1], written);
    return futimes(f->descriptor, tv) == 0 ? TRUE : FALSE;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info) {
    File* f = file_of(h);
    struct stat st;
    if (!f || !info || fstat(f->descriptor, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    tv2port::os::FileTimes t;
    // Falls back on the times in the stat result when the fuller query fails, so the call still
    // succeeds.
    if (!tv2port::os::file_times_of(f->descriptor, &t)) t = tv2port::os::file_times(st);
    std::memset(info, 0, sizeof *info);
    info->dwFileAttributes = attributes_of(st);
    info->ftCreationTime = to_filetime(t.created);
    info->ftLastAccessTime = to_filetime(t.accessed);
    info->ftLastWriteTime = to_filetime(t.modified);
    info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info->nFileSizeLow = static_cast<DWORD>(size);
    info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    // Inode and device number stand in for the Windows file index and volume serial, by which
    // programs recognise two handles to the same file.
    std::uint64_t inode = static_cast<std::uint64_t>(st.st_ino);
    info->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
    info->nFileIndexLow = static_cast<DWORD>(inode);
    return TRUE;
}

// Deletes a file unless it is a compound file without the port's mark. The first bytes are probed
// here, and only a matching signature leads to the closer look at the root entry.
BOOL WINAPI DeleteFileA(LPCSTR name) {
    char host[path_size];
    if (!map_for_write(name, host)) return FALSE;
    tv2port::WriteTarget target;
    if (!target.resolve(host, false)) {
        set_errno_error();
        return FALSE;
    }
    // The probe neither follows a link nor waits on a pipe.
    int fd = target.open(O_RDONLY | O_NONBLOCK, 0);
    // A probe that cannot open the name does not end the call; for a missing file, unlinkat below
    // reports the error.
    if (fd >= 0) {
        unsigned char head[8];
        struct stat st;
        // A file shorter than eight bytes fails the read comparison and counts as an ordinary one.
        bool compound = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                        std::memcmp(head, tv2port::compound_signature, sizeof head) == 0;
        close(fd);
        if (compound && !tv2port_port_written_compound(target.path().c_str())) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (unlinkat(target.folder(), target.name().c_str(), 0) != 0) {
        set_errno_error();
        return FALSE;
    }
    return TRUE;
}

namespace {

// Puts the finished copy in place: over the target, or beside none when it must not exist yet.
bool place_copy(const tv2port::WriteTarget& target, const std::string& temp, BOOL fail_if_exists) {
    // rename replaces an existing target in one step, so other programs see either the old file or
    // the complete new one.
    if (!fail_if_exists)
        return renameat(target.folder(), temp.c_str(), target.folder(), target.name().c_str()) == 0;
    // A hard link never replaces an existing name; file systems without links get a checked rename.
    if (linkat(target.folder(), temp.c_str(), target.folder(), target.name().c_str(), 0) == 0) {
        // The link gave the data a second name; only the temporary one is removed.
        unlinkat(target.folder(), temp.c_str(), 0);
        return true;
    }
    // Just these errors suggest that links are not possible here. Anything else, such as EEXIST
    // for a target that appeared meanwhile, is final.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) return false;
    struct stat st;
    if (fstatat(target.folder(), target.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // The caller builds its Windows error from errno, and the successful fstatat has not set
        // one.
        errno = EEXIST;
        return false;
    }
    return renameat(target.folder(), temp.c_str(), target.folder(), target.name().c_str()) == 0;
}

} // namespace

// The copy goes into a temporary file beside the target and is renamed over it only when
// complete, so a failed copy (a full disk, a failed read) leaves the target as it was.
BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists) {
    char source[path_size];
    char target_path[path_size];
    if (!map_for_read(from, source)) return FALSE;
    // O_NONBLOCK keeps the open from waiting when the name is a pipe. The source is opened before
    // the target is touched, so a missing source changes nothing.
    int in = open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        set_errno_error();
        return FALSE;
    }
    if (!map_for_write(to, target_path)) {
        close(in);
        return FALSE;
    }
    tv2port::WriteTarget target;
    if (!target.resolve(target_path, true)) {
        set_errno_error();
        close(in);
        return FALSE;
    }
    struct stat a, b;
    bool target_exists = fstatat(target.folder(), target.name().c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0;
    if (fail_if_exists && target_exists) {
        close(in);
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // Copying a file onto itself is refused, as Windows refuses it.
    if (target_exists && fstat(in, &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        close(in);
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    std::string temp;
    int out = target.create_temp(temp);
    if (out < 0) {
        set_errno_error();
        close(in);
        return FALSE;
    }
    // The data is forced to disk before the rename, so that a crash cannot leave the final name on
    // a file whose contents were never written.
    bool ok = tv2port::copy_contents(in, out) && fsync(out) == 0;
    // Saved at once, since the close calls below may change errno.
    int e = errno;
    close(in);
    // Closing can bring up a delayed write error, which fails the copy too. The close comes first
    // in the condition so that it runs in either case, and an earlier error keeps precedence.
    if (close(out) != 0 && ok) {
        e = errno;
        ok = false;
    }
    if (ok && !place_copy(target, temp, fail_if_exists)) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        // Each failure after create_temp ends here, so the half-made file does not stay behind.
        unlinkat(target.folder(), temp.c_str(), 0);
        SetLastError(error_from_errno(e));
        return FALSE;
    }
    return TRUE;
}

// Moves by rename alone, so a target on another file system fails with EXDEV, reported as
// ERROR_GEN_FAILURE. Of the flags, only MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH are
// looked at.
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    char source_path[path_size];
    char target_path[path_size];
    if (!from || !to || !*from || !*to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!map_for_write(from, source_path) || !map_for_write(to, target_path)) return FALSE;
    tv2port::WriteTarget source;
    tv2port::WriteTarget target;
    // A link is moved as itself and never replaced through.
    if (!source.resolve(source_path, false) || !target.resolve(target_path, false)) {
        set_errno_error();
        return FALSE;
    }
    struct stat st;
    // Checked before the target, so that a missing source is reported as such even when the target
    // exists.
    if (fstatat(source.folder(), source.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        set_errno_error();
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING) &&
        fstatat(target.folder(), target.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (renameat(source.folder(), source.name().c_str(), target.folder(), target.name().c_str()) != 0) {
        set_errno_error();
        return FALSE;
    }
    // Flushing the target folder makes the new name itself durable; the outcome does not alter the
    // result.
    if (flags & MOVEFILE_WRITE_THROUGH) fsync(target.folder());
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE h) {
    File* f = file_of(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (fsync(f->descriptor) != 0) {
        set_errno_error();
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    char host[path_size];
    if (!map_for_write(name, host)) return FALSE;
    if (tv2port::mkdir_confined(host, 0755) == 0) return TRUE;
    // Singled out because error_from_errno turns EEXIST into ERROR_FILE_EXISTS, the code for
    // files, whereas Windows reports ERROR_ALREADY_EXISTS for a folder.
    if (errno == EEXIST)
        SetLastError(ERROR_ALREADY_EXISTS);
    else
        set_errno_error();
    return FALSE;
}

// Starts a search over each layer of the folder and returns the first match, so a handle exists
// only if something was found.
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    char host[path_size];
    if (!map_for_read(pattern, host)) return INVALID_HANDLE_VALUE;
    std::string mapped = host;
    std::size_t slash = mapped.rfind('/');
    std::string folder = slash == std::string::npos ? "." : mapped.substr(0, slash);
    std::string text = pattern ? pattern : "";
    std::size_t cut = text.find_last_of("/\\:");
    auto find = std::make_unique<Find>();
    // The wildcard comes from the caller's text, not the mapped path, so the mapping cannot have
    // altered it: "saves\*.sav" leaves "*.sav", and "C:*.dat" leaves "*.dat".
    find->pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    std::vector<std::string> folders = tv2port::layer_dirs(folder);
    // Relies on layer_dirs returning at least one folder.
    find->folder = folders.front();
    find->pending.assign(folders.begin() + 1, folders.end());
    find->stream = opendir(find->folder.c_str());
    while (!find->stream && !find->pending.empty()) {
        find->folder = find->pending.front();
        find->pending.erase(find->pending.begin());
        find->stream = opendir(find->folder.c_str());
    }
    // On failure the unique_ptr destroys the Find, which closes its stream.
    if (!find->stream || !next_match(*find, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return tv2port::handle_new(find.release());
}

// Continues where the last call stopped. ERROR_NO_MORE_FILES marks the normal end, unlike the
// ERROR_FILE_NOT_FOUND of a search that never matched.
BOOL WINAPI FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
    Find* f = tv2port::handle_get_as<Find>(h, tv2port::handle_type::find);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!next_match(*f, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE h) {
    return tv2port::handle_close(h) ? TRUE : FALSE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string text = tv2port::data_dir();
    DWORD length = static_cast<DWORD>(text.size());
    // Too small a buffer gets the size needed with the terminator, a fitting one the length
    // without it: for "/data", size 5 returns 6, and size 6 copies and returns 5.
    if (length >= size) return length + 1;
    if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

// Changes the data folder itself, so GetCurrentDirectoryA and the free-space calls follow it from
// then on.
BOOL WINAPI SetCurrentDirectoryA(LPCSTR name) {
    char host[path_size];
    if (!map_for_read(name, host)) return FALSE;
    // The current folder is the data folder, so it must stay inside the game's folders.
    if (!is_folder(host) || !tv2port::inside_roots(host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    tv2port::set_data_dir(host);
    return TRUE;
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                              LPDWORD free_clusters, LPDWORD total_clusters) {
    tv2port::os::Volume v;
    if (!tv2port::os::volume(tv2port::data_dir(), &v)) return FALSE;
    constexpr std::uint64_t cluster = 64 * 512;
    auto clusters = [](std::uint64_t bytes) {
        // The limit is 65535 clusters of 32768 bytes, or 0x7FFF8000, so that the product of the
        // results still fits a signed 32-bit number. 1 GiB free gives 32768 clusters; 100 GiB
        // gives 65535.
        return bytes >= 0x7FFF8000ull ? DWORD{65535} : static_cast<DWORD>(bytes / cluster);
    };
    if (sectors_per_cluster) *sectors_per_cluster = 64;
    if (bytes_per_sector) *bytes_per_sector = 512;
    if (free_clusters) *free_clusters = clusters(v.free_bytes);
    if (total_clusters) *total_clusters = clusters(v.total_bytes);
    return TRUE;
}

// The folder's volume: the current folder's when none is named.
BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                PULARGE_INTEGER total_free) {
    char host[path_size];
    const char* path = tv2port::data_dir();
    if (folder != nullptr && *folder != '\0') {
        if (!map_for_read(folder, host)) return FALSE;
        path = host;
    }
    tv2port::os::Volume v;
    if (!tv2port::os::volume(path, &v)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // These are plain 64-bit byte counts, without the limit that GetDiskFreeSpaceA applies.
    if (available) available->QuadPart = v.free_bytes;
    if (total) total->QuadPart = v.total_bytes;
    if (total_free) total_free->QuadPart = v.all_free_bytes;
    return TRUE;
}

UINT WINAPI GetDriveTypeA(LPCSTR) {
    return DRIVE_FIXED;
}

DWORD WINAPI GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
    // The list is "C:\" with its terminator plus an empty string to end it, five bytes together,
    // hence the test for more than 4. The returned length leaves out the final zero.
    if (size > 4 && buffer) std::memcpy(buffer, "C:\\\0", 5);
    return 4;
}

BOOL WINAPI GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD label_size, LPDWORD serial,
                                  LPDWORD max_component, LPDWORD flags, LPSTR fs_name, DWORD fs_name_size) {
    char host[path_size];
    tv2port::host_path(root && *root ? root : "C:\\", host, sizeof host);
    tv2port::os::Volume v;
    // When the named root leads to no volume, the data folder's volume answers instead; only if
    // both fail is the drive not ready.
    if (!tv2port::os::volume(host, &v) && !tv2port::os::volume(tv2port::data_dir(), &v)) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // The label is the last part of the mount point: "/media/disk" gives "disk", while "/" gives
    // an empty label.
    std::size_t slash = v.mount_point.rfind('/');
    copy_text(slash == std::string::npos ? std::string() : v.mount_point.substr(slash + 1), label,
              label_size);
    if (serial) *serial = v.serial;
    if (max_component) *max_component = 255;
    if (flags) *flags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES;
    copy_text(v.type_name, fs_name, fs_name_size);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Reports a fixed path on the same C: drive that GetLogicalDriveStringsA lists, whatever the
// module. A short buffer gets a terminated beginning: size 5 yields "C:\g" and returns 4.
DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    if (size == 0 || !buffer) return 0;
    static const char name[] = "C:\\game.exe";
    DWORD n = std::min<DWORD>(size - 1, sizeof name - 1);
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return n;
}

} // extern "C"
