// Game path mapping over the data, mod and write folders, with the folder-listing cache and the
// file-system counters of the performance report.
#include "winport/core/paths.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "winport/core/hold.h"

namespace tv2port {

namespace {

// One folder's listing as lookup() caches it. It is used without a system call for two seconds
// after confirmed_at; after that a stat decides, and an unchanged mtime renews it without reading
// the folder again. mtime holds whole seconds, so a second change within the same second cannot
// show in it. generation and dir_written cover that gap.
struct DirListing {
    bool valid = false;
    std::int64_t mtime = 0;
    std::int32_t generation = 0;
    std::int64_t confirmed_at = 0;
    std::map<std::string, std::string> names; // lower-cased -> as stored
};

// A plain bool with no destructor, so it can still be read after PathState is destroyed at exit.
bool state_gone = false;

struct PathState {
    std::string data_folder;
    std::string mod_folder;
    std::string write_folder;
    // Keyed by the folder's path as lookup() receives it. dir_cache, dir_written and
    // dir_generation are accessed under dir_cache_lock; the three folder strings are not covered
    // by it.
    std::map<std::string, DirListing> dir_cache;
    std::map<std::string, std::int64_t> dir_written;
    // Raised by each write mapping. A listing read under an older number is read again at its next
    // lookup, whatever its age or mtime.
    std::int32_t dir_generation = 1;
    std::mutex dir_cache_lock;
    ~PathState() { state_gone = true; }
};

// Made at first use and freed with the edition's exit-time destructors; a thread or destructor
// that maps a path after that finds no folders (every lookup missing), not freed memory.
PathState* state() {
    // Tested before the static below is touched, because a destroyed static is not built again and
    // a reference to it would reach dead strings and maps.
    if (state_gone) return nullptr;
    static PathState s;
    return &s;
}

// For the inner steps, reached only after an entry point found the state.
PathState& st() {
    return *state();
}

// Indexed by the value of FsOp; fs_op() and fs_op_count() both refuse anything outside 0 to 4.
std::atomic<std::uint64_t> fs_counts[5];
std::atomic<bool> latency_read{false};
std::atomic<std::int64_t> latency_us{0};

constexpr std::int64_t two_seconds_ns = 2'000'000'000;

std::int64_t steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void real_sleep(std::int64_t ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

// Both are replaced through paths_testing, so cache ages and the added latency can be tested
// without waiting. Cache times are plain nanosecond numbers, comparable only while the same clock
// stays installed.
std::int64_t (*clock_fn)() = steady_now;
void (*sleep_fn)(std::int64_t) = real_sleep;

// Null is stored as an empty text, which the rest of the code reads as "not set". "/data//"
// becomes "/data", while a lone "/" is kept because the loop stops at one character.
void store_folder(std::string& to, const char* folder) {
    to = folder ? folder : "";
    // A trailing "/" would make every "root followed by /" test fail.
    while (to.size() > 1 && to.back() == '/') to.pop_back();
}

// Folds A to Z alone. Other bytes, UTF-8 sequences among them, stay as they are, so accented
// letters match only in the same case.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Outcome of the calling thread's latest mapping: 0 found, 2 when just the last name is missing, 3
// when a folder on the way is missing or the state is gone, path_too_long when put() could not fit
// the text. Being per thread, it is not disturbed by mappings elsewhere.
thread_local int last_lookup = 0;

// A path that does not fit is never cut (the cut text could name another file): the buffer gets
// an empty text and the lookup result says why.
bool put(const std::string& s, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return false;
    // Equality fails too, since the closing zero needs a byte: a buffer of 8 takes at most 7
    // characters.
    if (s.size() >= size) {
        buffer[0] = 0;
        last_lookup = path_too_long;
        return false;
    }
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return true;
}

// Compares text alone and resolves no links. With root "/data", "/data/a" passes but "/data2" does
// not, because the character after the root must be "/". The root "/" already ends in its slash
// and needs the separate test. An empty root contains nothing.
bool in_folder(const std::string& path, const std::string& root) {
    return !root.empty() &&
           (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                             (path[root.size()] == '/' || root == "/")));
}

// Empty pieces are dropped, so leading, doubled and trailing slashes vanish: "/a//b/" gives "a"
// and "b".
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> pieces;
    std::size_t i = 0;
    while (i <= s.size()) {
        std::size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) pieces.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return pieces;
}

// Folds "." and ".." by text, as Windows does before it looks a path up; ".." stops at the start,
// so a game path can never climb out of the folder it is resolved below.
std::vector<std::string> fold(const std::string& s) {
    std::vector<std::string> out;
    for (auto& p : split(s)) {
        if (p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::string join_absolute(const std::vector<std::string>& pieces) {
    if (pieces.empty()) return "/";
    std::string r;
    for (auto& p : pieces) r += "/" + p;
    return r;
}

// A relative path is placed behind the working folder, or behind "/" when that cannot be read.
// Links are not resolved, so the result says where the text points; real_path() answers where the
// file really lies.
std::string absolute_folded(const std::string& path) {
    if (!path.empty() && path[0] == '/') return join_absolute(fold(path));
    char cwd[PATH_MAX];
    std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
    return join_absolute(fold(base + "/" + path));
}

// 0 found, 1 no such entry in an existing folder, 2 no such folder.
int lookup(const std::string& folder, const std::string& name, std::string& out) {
    // Set first so that a caller that gets 1 or 2 still has the requested spelling to build a path
    // for a new file.
    out = name;
    std::string key = folder.empty() ? "/" : folder;
    std::int64_t now = clock_fn();
    // Held through the stat and the folder read. Any latency fs_op() adds there delays lookups on
    // other threads as well. The mutex is not recursive, so callers must not hold it.
    std::lock_guard<std::mutex> guard(st().dir_cache_lock);
    DirListing& d = st().dir_cache[key];
    auto w = st().dir_written.find(key);
    // A write mapping records its folder before the caller creates the file. For two seconds each
    // lookup there reads the folder again, so a file that appears after the mapping is found even
    // if mtime stays the same. A write mapped at 10.0 s forces this up to, but not at, 12.0 s.
    bool recent = w != st().dir_written.end() && now - w->second < two_seconds_ns;
    if (!d.valid || d.generation != st().dir_generation || recent ||
        now - d.confirmed_at > two_seconds_ns - 1) {
        fs_op(FsOp::Stat);
        struct stat info;
        if (stat(key.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // The entry stays in the map but is marked unusable, so a folder created later is
            // noticed at the next lookup.
            d.valid = false;
            return 2;
        }
        // Reached with an unchanged, merely aged listing too; then the names are kept and just
        // confirmed_at moves on.
        if (!d.valid || d.generation != st().dir_generation || recent || info.st_mtime != d.mtime) {
            d.names.clear();
            fs_op(FsOp::DirRead);
            if (DIR* dir = opendir(key.c_str())) {
                while (dirent* e = readdir(dir)) d.names.emplace(lower(e->d_name), e->d_name);
                closedir(dir);
            }
            d.mtime = info.st_mtime;
            d.generation = st().dir_generation;
        }
        d.valid = true;
        d.confirmed_at = now;
    }
    // emplace keeps the first entry, so where two stored names differ only in case, the one
    // readdir returned first answers for both.
    auto it = d.names.find(lower(name));
    if (it == d.names.end()) return 1;
    out = it->second;
    return 0;
}

// Matches each name against the stored spelling until one is missing; the rest is appended as
// given, with no more lookups. For base "/w" and "/SAVE/A.DAT", where just "/w/save" exists, the
// result is "/w/save/A.DAT" and *exists is false. Folding comes first, so ".." cannot leave base.
// `exists` may be null.
std::string resolve_below(const std::string& base, const std::string& relative, bool* exists) {
    std::string result = base;
    bool all = true;
    for (auto& piece : fold(relative)) {
        std::string name = piece;
        if (all) all = lookup(result, piece, name) == 0;
        result += "/" + name;
    }
    if (exists) *exists = all;
    return result;
}

std::string layer_relative(const std::string& path) {
    for (const std::string* root : {&st().mod_folder, &st().write_folder, &st().data_folder}) {
        if (root->empty()) continue;
        // The root itself needs its own answer: the substr below would give an empty text, which
        // callers read as "in no layer".
        if (path == *root) return "/";
        if (in_folder(path, *root)) return path.substr(root->size());
    }
    return {};
}

// stat follows links, so a link to a regular file counts as one.
bool is_regular(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Empty on failure, with errno left from realpath for callers that report it.
std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Avoids "//name" when the folder is the file system's root.
std::string below(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The root a write may reach: the write folder when one is set, else the layer whose folder
// holds the path's text. Both as absolute folded paths.
bool write_root(const std::string& absolute, std::string& root) {
    // With a write folder set, a path in the mod or data folder is refused, even though it lies in
    // a layer. `root` is filled in that case as well, so callers must go by the returned bool.
    if (!st().write_folder.empty()) {
        root = absolute_folded(st().write_folder);
        return in_folder(absolute, root);
    }
    // data_dir() gives "." when no data folder is set, which absolute_folded() turns into the
    // working folder.
    for (const std::string& r : {st().mod_folder, std::string(data_dir())}) {
        if (r.empty()) continue;
        root = absolute_folded(r);
        if (in_folder(absolute, root)) return true;
    }
    return false;
}

// Opens the folder named by the first `count` pieces below `real_root`, one name at a time and
// without following a link that leads out of the root; `create` makes missing folders on the way.
// The descriptor, or -1 with errno; `real` receives the folder's path with every link resolved.
int walk(const std::string& real_root, const std::vector<std::string>& pieces, std::size_t count, bool create,
         std::string& real) {
    // fd is the folder reached so far and each name is opened relative to it, so renaming a parent
    // meanwhile does not redirect the next step. The loop closes the old descriptor as it moves
    // on; the last one belongs to the caller.
    int fd = open(real_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    real = real_root;
    for (std::size_t i = 0; i < count; ++i) {
        const char* piece = pieces[i].c_str();
        int next = openat(fd, piece, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // The result is not checked: if another thread made the folder first, the openat that
            // follows succeeds all the same, and otherwise it reports the error.
            mkdirat(fd, piece, 0755);
            next = openat(fd, piece, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        std::string next_real = below(real, pieces[i]);
        // O_NOFOLLOW makes a link fail with one of these codes, but a plain file gives ENOTDIR
        // too. The fstatat tells them apart, and a plain file keeps its original error.
        if (next < 0 && (errno == ENOTDIR || errno == ELOOP)) {
            int e = errno;
            struct stat info;
            if (fstatat(fd, piece, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
                // A link is followed only while it stays in the same root.
                next_real = real_path(next_real);
                if (next_real.empty()) {
                    e = errno;
                } else if (!in_folder(next_real, real_root)) {
                    e = EACCES;
                } else {
                    next = open(next_real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    e = errno;
                }
            }
            errno = e;
        }
        // Saved because close may overwrite errno before the failure is reported.
        int e = errno;
        close(fd);
        if (next < 0) {
            errno = e;
            return -1;
        }
        fd = next;
        real = next_real;
    }
    return fd;
}

// Creates the folders above a write-mapped path (the write folder itself excepted), never through
// a link out of the write folder; failures are left to the open that follows.
void make_write_folders(const std::string& path) {
    std::string root = absolute_folded(st().write_folder);
    std::string absolute = absolute_folded(path);
    if (!in_folder(absolute, root)) return;
    std::vector<std::string> pieces = split(absolute.substr(root.size()));
    // With a single piece the file lies directly in the write folder and nothing above it needs
    // making.
    if (pieces.size() < 2) return;
    std::string real_root = real_path(root);
    if (real_root.empty()) return;
    std::string real;
    // The last piece is left out, as it is the file the caller is about to open.
    int fd = walk(real_root, pieces, pieces.size() - 1, true, real);
    if (fd >= 0) close(fd);
}

// Copies a file into a temporary file made exclusively beside the target, then renames it over
// the target, so a failed copy leaves nothing and a planted name is never written through.
bool copy_up(const std::string& from, const WriteTarget& to) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name turns out to be a pipe.
    int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    std::string temp;
    int out = to.create_temp(temp);
    if (out < 0) {
        int e = errno;
        close(in);
        errno = e;
        return false;
    }
    // The data is flushed before the rename, so the target's name does not pass to a file whose
    // contents have yet to reach the disk.
    bool ok = copy_contents(in, out) && fsync(out) == 0;
    int e = errno;
    close(in);
    // Some file systems report a failed write only at close, so that counts as a failed copy. An
    // earlier error keeps its own code.
    if (close(out) != 0 && ok) {
        e = errno;
        ok = false;
    }
    // Both names are relative to the same folder descriptor, so the rename stays on one file
    // system and replaces the target in one step.
    if (ok && renameat(to.folder(), temp.c_str(), to.folder(), to.name().c_str()) != 0) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        unlinkat(to.folder(), temp.c_str(), 0);
        std::fprintf(stderr, "port: could not copy %s into the write folder (%s)\n", from.c_str(),
                     std::strerror(e));
        errno = e;
    }
    return ok;
}

} // namespace

void set_data_dir(const char* folder) {
    if (!state()) return;
    store_folder(st().data_folder, folder);
}
const char* data_dir() {
    // The pointer refers to the stored string and ends its life at the next set_data_dir() or at
    // exit. An unset folder reads as ".", whereas mod_dir() and write_dir() give null.
    return !state() || st().data_folder.empty() ? "." : st().data_folder.c_str();
}
void set_mod_dir(const char* folder) {
    if (!state()) return;
    store_folder(st().mod_folder, folder);
}
const char* mod_dir() {
    return !state() || st().mod_folder.empty() ? nullptr : st().mod_folder.c_str();
}
void set_write_dir(const char* folder) {
    if (!state()) return;
    store_folder(st().write_folder, folder);
}
const char* write_dir() {
    return !state() || st().write_folder.empty() ? nullptr : st().write_folder.c_str();
}

int host_path_missing() {
    return last_lookup;
}

namespace {

// The read mapping, whole; the public entry points decide whether it fits their buffer.
std::string map_read(const char* game_path) {
    if (!state()) {
        // Reported like a missing folder, with an empty path.
        last_lookup = 3;
        return {};
    }
    last_lookup = 0;
    std::string s = game_path ? game_path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    bool drive = false;
    // The drive letter is dropped and not looked at: "C:\gfx\a.png" becomes "/gfx/a.png" and is
    // then resolved below the data folder.
    if (s.size() >= 2 && s[1] == ':') {
        s.erase(0, 2);
        drive = true;
    }
    std::string base = data_dir();
    if (!s.empty() && s[0] == '/') {
        // Without a drive, a path that exists on the host is taken as a host path and skips the
        // mod and write layers. If it does not exist, the slash is dropped and it is treated as a
        // game path.
        if (!drive) {
            fs_op(FsOp::Stat);
            struct stat info;
            if (stat(s.c_str(), &info) == 0) {
                // Folded so that the write mapping's folder tests see where the path really lies.
                return join_absolute(fold(s));
            }
        }
        s.erase(0, 1);
    }

    std::vector<std::string> pieces = fold(s);
    std::string o = base;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string name = pieces[i];
        // After a missing folder, the remaining names are appended as written. With data folder
        // "/d" and "gfx/A.png", a missing file gives 2 and a missing "gfx" gives 3; both return
        // "/d/gfx/A.png".
        if (last_lookup != 3) {
            int r = lookup(o, pieces[i], name);
            if (r != 0) last_lookup = (r == 1 && i + 1 == pieces.size()) ? 2 : 3;
        }
        o += "/" + name;
    }

    // The mod layer is asked before the write folder, so a modded file wins over a written copy.
    // Only regular files count: a folder of the same name in the mod layer does not hide the data
    // folder.
    if (!st().mod_folder.empty()) {
        std::string rel = layer_relative(o);
        if (!rel.empty() && rel != "/") {
            bool found = false;
            std::string m = resolve_below(st().mod_folder, rel, &found);
            if (found && is_regular(m)) {
                last_lookup = 0;
                return m;
            }
        }
    }
    // overlay_path() tells where a write to this file would land. If something exists there it
    // replaces the data path, so a program reads back what it wrote.
    if (!st().write_folder.empty()) {
        std::string w = overlay_path(o);
        if (w.size() > st().write_folder.size()) {
            bool found = false;
            std::string r = resolve_below(st().write_folder, w.substr(st().write_folder.size()), &found);
            if (found) {
                o = r;
                last_lookup = 0;
            }
        }
    }
    return o;
}

} // namespace

// The buffer is returned even when the path did not fit; host_path_missing() then gives
// path_too_long.
char* host_path(const char* game_path, char* buffer, std::size_t size) {
    put(map_read(game_path), buffer, size);
    return buffer;
}

// Maps a layer path to its place in the write folder. With data "/d" and write "/w", "/d/sav/a"
// gives "/w/sav/a", and "/x/y/b.cfg", which lies in no layer, keeps just its name: "/w/b.cfg".
// Empty when no write folder is set. Nothing is looked up on disk.
std::string overlay_path(const std::string& path) {
    if (!state() || st().write_folder.empty()) return {};
    if (!st().data_folder.empty() && in_folder(path, st().data_folder))
        return st().write_folder + path.substr(st().data_folder.size());
    // The write folder must be followed by "/": a plain prefix would let "/w-other" pass for "/w".
    if (in_folder(path, st().write_folder)) return path;
    if (in_folder(path, st().mod_folder)) return st().write_folder + path.substr(st().mod_folder.size());
    std::size_t slash = path.rfind('/');
    return st().write_folder + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

namespace {

std::string map_write(const char* game_path) {
    // Run first for the stored spelling of the names, and because it leaves the lookup result that
    // host_path_missing() reports.
    std::string read = map_read(game_path);
    if (!state()) return read;
    {
        // The block ends before resolve_below(), which takes the same lock in lookup(). The count
        // is raised even without a write folder, as the file may then be created in the layer
        // itself.
        std::lock_guard<std::mutex> guard(st().dir_cache_lock);
        ++st().dir_generation;
    }
    if (st().write_folder.empty()) return read;
    std::string p = overlay_path(read);
    // Resolved again in the write folder, so a file already there under another case is reused
    // instead of gaining a twin.
    if (p.size() > st().write_folder.size())
        p = resolve_below(st().write_folder, p.substr(st().write_folder.size()), nullptr);
    std::size_t last = p.rfind('/');
    std::string parent = (last == std::string::npos || last == 0) ? "/" : p.substr(0, last);
    {
        std::lock_guard<std::mutex> guard(st().dir_cache_lock);
        // The key must be spelled as lookup() spells its folder, without a trailing slash, or the
        // record would not be found.
        st().dir_written[parent] = clock_fn();
    }
    make_write_folders(p);
    return p;
}

} // namespace

char* host_path_write(const char* game_path, char* buffer, std::size_t size) {
    put(map_write(game_path), buffer, size);
    return buffer;
}

// Tests the folded text against the three folders. Links are not considered here;
// WriteTarget::resolve() does that before a file is touched.
bool inside_roots(const char* host) {
    if (!host || !state()) return false;
    std::string p = absolute_folded(host);
    for (const std::string* root : {&st().mod_folder, &st().write_folder}) {
        if (!root->empty() && in_folder(p, absolute_folded(*root))) return true;
    }
    return in_folder(p, absolute_folded(data_dir()));
}

// Maps a path for changing a file in place: if the file exists only in a layer below, it is first
// copied to the write path, so the caller finds its old contents there. On false, errno holds the
// reason.
bool host_path_update(const char* game_path, char* buffer, std::size_t size) {
    std::string read = map_read(game_path);
    // Kept now, because map_write() runs the read mapping again and put() may also change
    // last_lookup.
    bool found = last_lookup == 0;
    std::string written = map_write(game_path);
    if (!put(written, buffer, size)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!inside_roots(buffer)) {
        errno = EACCES;
        return false;
    }
    // Nothing to copy: the file is new, the read path is already the write path, or the source is
    // no regular file.
    if (!found || read == written || !is_regular(read)) return true;
    WriteTarget target;
    if (!target.resolve(buffer, true)) return false;
    struct stat info;
    // An existing target is left alone, since copying over it would lose what was written there.
    // Links have been followed by resolve(), so the name itself is tested.
    if (fstatat(target.folder(), target.name().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return true;
    return copy_up(read, target);
}

WriteTarget::~WriteTarget() {
    if (folder_ >= 0) close(folder_);
}

// Turns a host path into an open folder descriptor plus one name, which the calls that follow use
// instead of the full path. The object owns the descriptor and may be resolved again. After a
// false return folder_ is -1.
bool WriteTarget::resolve(const char* host, bool follow_link) {
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
    name_.clear();
    folder_path_.clear();
    std::string root;
    if (!host || !state() || !write_root(absolute_folded(host), root)) {
        errno = EACCES;
        return false;
    }
    std::string real_root = real_path(root);
    if (real_root.empty()) return false;
    std::vector<std::string> pieces = split(absolute_folded(host).substr(root.size()));
    for (int hops = 0;; ++hops) {
        if (pieces.empty()) {
            errno = EEXIST; // the root itself is no file to write
            return false;
        }
        std::string real;
        // Folders are not created here; a missing one fails with walk()'s errno.
        int fd = walk(real_root, pieces, pieces.size() - 1, false, real);
        if (fd < 0) return false;
        folder_ = fd;
        folder_path_ = real;
        name_ = pieces.back();
        struct stat info;
        // A name that does not exist is a valid result, as the caller may be about to create it.
        if (!follow_link || fstatat(fd, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode))
            return true;
        char text[PATH_MAX];
        ssize_t n = readlinkat(fd, name_.c_str(), text, sizeof text - 1);
        int e = errno;
        close(folder_);
        folder_ = -1;
        // hops counts from 0, so eight links are followed and a ninth gives ELOOP, which also ends
        // a circle of links.
        if (n < 0 || hops == 8) {
            errno = n < 0 ? e : ELOOP;
            return false;
        }
        text[n] = 0;
        // A relative link counts from the folder that holds it, and `real` is that folder with its
        // own links resolved.
        std::string target = text[0] == '/' ? std::string(text) : below(real, text);
        while (target.size() > 1 && target.back() == '/') target.pop_back();
        std::size_t slash = target.rfind('/');
        std::string last = target.substr(slash + 1);
        // These cannot stand as a file name in a folder, so the whole target is resolved and split
        // again.
        if (last == "." || last == ".." || last.empty()) {
            target = real_path(target);
            if (target.empty()) return false;
            slash = target.rfind('/');
            last = target.substr(slash + 1);
        }
        // The link's folders are resolved the way the kernel would before the root test.
        std::string folder = real_path(slash == 0 ? "/" : target.substr(0, slash));
        if (folder.empty()) return false;
        if (!in_folder(folder, real_root)) {
            errno = EACCES;
            return false;
        }
        // The walk restarts from the root with the new pieces. With root "/w", a link "/w/sav/a"
        // to "../b/c" has the folder "/w/b" and gives "b", "c". The next round tests "c", which
        // may be a link itself.
        pieces = split(folder.substr(real_root.size()));
        pieces.push_back(last);
    }
}

int WriteTarget::open(int flags, int mode) const {
    if (folder_ < 0) {
        errno = EBADF;
        return -1;
    }
    // O_NOFOLLOW makes the open fail if the name is a link, be it one left unfollowed or one that
    // appeared after resolve().
    return openat(folder_, name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Needs a successful resolve() first. The caller owns the descriptor and must rename or remove the
// file; temp_name is set only on success.
int WriteTarget::create_temp(std::string& temp_name) const {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(steady_now()) ^
                       (counter.fetch_add(1) * 40503u);
        char name[32];
        std::snprintf(name, sizeof name, ".tv2tmp-%08x", mix);
        // O_EXCL refuses an existing name, so a clash leads to another attempt with a new counter
        // value. Other errors end the loop at once.
        int fd = openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            temp_name = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Copies from the current position to the end and leaves both descriptors open. On false, part of
// the data may already have been written.
bool copy_contents(int from, int to) {
    std::vector<char> buffer(65536);
    char* block = buffer.data();
    for (;;) {
        ssize_t n = read(from, block, buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take less than asked: if 40000 of 65536 bytes are accepted, the next turn
        // sends the other 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t m = write(to, block + done, static_cast<std::size_t>(n - done));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) {
                // A write that returns 0 sets no errno, so callers get one to report.
                if (m == 0) errno = ENOSPC;
                return false;
            }
            done += m;
        }
    }
}

int open_confined(const char* host, int flags, int mode) {
    WriteTarget target;
    // An exclusive create acts on the name itself, as O_EXCL does: an existing link is an existing file.
    if (!target.resolve(host, !(flags & O_EXCL))) return -1;
    return target.open(flags, mode);
}

// The last link is not followed, so unlinking a link removes the link and leaves its target.
int unlink_confined(const char* host) {
    WriteTarget target;
    if (!target.resolve(host, false)) return -1;
    return unlinkat(target.folder(), target.name().c_str(), 0);
}

// The parent folder must exist, as resolve() makes none.
int mkdir_confined(const char* host, int mode) {
    WriteTarget target;
    if (!target.resolve(host, false)) return -1;
    return mkdirat(target.folder(), target.name().c_str(), static_cast<mode_t>(mode));
}

// Lists the real folders that together make up one game folder, in the order mod, write, data. The
// result has at least one element: a folder outside the layers, or found in none of them, is
// returned as given.
std::vector<std::string> layer_dirs(const std::string& folder) {
    if (!state()) return {folder};
    std::vector<std::string> out;
    std::string rel = layer_relative(folder);
    if (rel.empty()) return {folder};
    for (const std::string* root : {&st().mod_folder, &st().write_folder, &st().data_folder}) {
        if (root->empty()) continue;
        std::string candidate = *root;
        if (rel != "/") {
            bool found = false;
            candidate = resolve_below(*root, rel, &found);
            if (!found) continue;
        }
        if (!is_folder(candidate)) continue;
        bool seen = false;
        // Two roots can be set to the same folder, which would otherwise be listed twice.
        for (auto& o : out) seen = seen || o == candidate;
        if (!seen) out.push_back(candidate);
    }
    if (out.empty()) out.push_back(folder);
    return out;
}

// Reads leading digits and ignores the rest: "250us" gives 250, "abc" gives 0. Values too large
// for the type stop at its limits.
std::int64_t parse_fs_latency(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    if (errno == ERANGE) return v < 0 ? LLONG_MIN : LLONG_MAX;
    return v;
}

void fs_op(FsOp kind) {
    // The same 50 ms keep-alive turn as the clocks give, on the same time mark.
    keep_alive();
    int k = static_cast<int>(kind);
    if (k < 0 || k > 4) return;
    fs_counts[k].fetch_add(1);
    // exchange lets one caller read the environment, and later calls reuse the stored value until
    // set_sleeper() clears the flag.
    if (!latency_read.exchange(true)) latency_us = parse_fs_latency(std::getenv("TV2_NATIVE_FS_LATENCY_US"));
    std::int64_t us = latency_us;
    // Only kinds 0 to 2 are slowed. 250 microseconds become 250000 ns; a value that would overflow
    // when multiplied is capped instead.
    if (k <= 2 && us > 0) sleep_fn(us > LLONG_MAX / 1000 ? LLONG_MAX : us * 1000);
}

std::uint64_t fs_op_count(FsOp kind) {
    int k = static_cast<int>(kind);
    return k < 0 || k > 4 ? 0 : fs_counts[k].load();
}

namespace paths_testing {
void set_clock(std::int64_t (*clock)()) {
    clock_fn = clock ? clock : steady_now;
}
void set_sleeper(void (*sleeper)(std::int64_t)) {
    sleep_fn = sleeper ? sleeper : real_sleep;
    // Makes the next fs_op() read the environment variable again, so a test can change it.
    latency_read = false;
}
// The generation number stays, which does no harm: a new cache entry starts invalid and is read at
// its first lookup.
void forget_listings() {
    if (!state()) return;
    std::lock_guard<std::mutex> guard(st().dir_cache_lock);
    st().dir_cache.clear();
    st().dir_written.clear();
}
} // namespace paths_testing

} // namespace tv2port
