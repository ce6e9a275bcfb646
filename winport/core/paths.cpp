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

struct DirListing {
    bool valid = false;
    std::int64_t mtime = 0;
    std::int32_t generation = 0;
    std::int64_t confirmed_at = 0;
    std::map<std::string, std::string> names; // lower-cased -> as stored
};

bool state_gone = false;

struct PathState {
    std::string data_folder;
    std::string mod_folder;
    std::string write_folder;
    std::map<std::string, DirListing> dir_cache;
    std::map<std::string, std::int64_t> dir_written;
    std::int32_t dir_generation = 1;
    std::mutex dir_cache_lock;
    ~PathState() { state_gone = true; }
};

// Made at first use and freed with the edition's exit-time destructors; a thread or destructor
// that maps a path after that finds no folders (every lookup missing), not freed memory.
PathState* state() {
    if (state_gone) return nullptr;
    static PathState s;
    return &s;
}

// For the inner steps, reached only after an entry point found the state.
PathState& st() {
    return *state();
}

thread_local int last_lookup = 0;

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

std::int64_t (*clock_fn)() = steady_now;
void (*sleep_fn)(std::int64_t) = real_sleep;

void store_folder(std::string& to, const char* folder) {
    to = folder ? folder : "";
    // A trailing "/" would make every "root followed by /" test fail.
    while (to.size() > 1 && to.back() == '/') to.pop_back();
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void put(const std::string& s, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%s", s.c_str());
}

bool in_folder(const std::string& path, const std::string& root) {
    return !root.empty() &&
           (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                             (path[root.size()] == '/' || root == "/")));
}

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

std::string absolute_folded(const std::string& path) {
    if (!path.empty() && path[0] == '/') return join_absolute(fold(path));
    char cwd[PATH_MAX];
    std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
    return join_absolute(fold(base + "/" + path));
}

// 0 found, 1 no such entry in an existing folder, 2 no such folder.
int lookup(const std::string& folder, const std::string& name, std::string& out) {
    out = name;
    std::string key = folder.empty() ? "/" : folder;
    std::int64_t now = clock_fn();
    std::lock_guard<std::mutex> guard(st().dir_cache_lock);
    DirListing& d = st().dir_cache[key];
    auto w = st().dir_written.find(key);
    bool recent = w != st().dir_written.end() && now - w->second < two_seconds_ns;
    if (!d.valid || d.generation != st().dir_generation || recent ||
        now - d.confirmed_at > two_seconds_ns - 1) {
        fs_op(FsOp::Stat);
        struct stat info;
        if (stat(key.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            d.valid = false;
            return 2;
        }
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
    auto it = d.names.find(lower(name));
    if (it == d.names.end()) return 1;
    out = it->second;
    return 0;
}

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
        if (path == *root) return "/";
        if (in_folder(path, *root)) return path.substr(root->size());
    }
    return {};
}

bool is_regular(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Copies a file through a temporary name beside the target, so a failed copy leaves nothing.
bool copy_up(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temp = to + ".tv2tmp";
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        int e = errno;
        close(in);
        errno = e;
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(65536);
    char* block = buffer.data();
    for (;;) {
        ssize_t n = read(in, block, buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t m = write(out, block + done, static_cast<std::size_t>(n - done));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) {
                if (m == 0) errno = ENOSPC;
                ok = false;
            } else {
                done += m;
            }
        }
        if (!ok) break;
    }
    int e = errno;
    close(in);
    if (close(out) != 0 && ok) {
        e = errno;
        ok = false;
    }
    if (ok && rename(temp.c_str(), to.c_str()) != 0) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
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

char* host_path(const char* game_path, char* buffer, std::size_t size) {
    if (!state()) {
        last_lookup = 3;
        put("", buffer, size);
        return buffer;
    }
    last_lookup = 0;
    std::string s = game_path ? game_path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    bool drive = false;
    if (s.size() >= 2 && s[1] == ':') {
        s.erase(0, 2);
        drive = true;
    }
    std::string base = data_dir();
    if (!s.empty() && s[0] == '/') {
        if (!drive) {
            fs_op(FsOp::Stat);
            struct stat info;
            if (stat(s.c_str(), &info) == 0) {
                // Folded so that the write mapping's folder tests see where the path really lies.
                put(join_absolute(fold(s)), buffer, size);
                return buffer;
            }
        }
        s.erase(0, 1);
    }

    std::vector<std::string> pieces = fold(s);
    std::string o = base;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string name = pieces[i];
        if (last_lookup != 3) {
            int r = lookup(o, pieces[i], name);
            if (r != 0) last_lookup = (r == 1 && i + 1 == pieces.size()) ? 2 : 3;
        }
        o += "/" + name;
    }

    if (!st().mod_folder.empty()) {
        std::string rel = layer_relative(o);
        if (!rel.empty() && rel != "/") {
            bool found = false;
            std::string m = resolve_below(st().mod_folder, rel, &found);
            if (found && is_regular(m)) {
                last_lookup = 0;
                put(m, buffer, size);
                return buffer;
            }
        }
    }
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
    put(o, buffer, size);
    return buffer;
}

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

char* host_path_write(const char* game_path, char* buffer, std::size_t size) {
    char read[1024];
    host_path(game_path, read, sizeof read);
    if (!state()) {
        put(read, buffer, size);
        return buffer;
    }
    {
        std::lock_guard<std::mutex> guard(st().dir_cache_lock);
        ++st().dir_generation;
    }
    if (st().write_folder.empty()) {
        put(read, buffer, size);
        return buffer;
    }
    std::string p = overlay_path(read);
    if (p.size() > st().write_folder.size())
        p = resolve_below(st().write_folder, p.substr(st().write_folder.size()), nullptr);
    std::size_t last = p.rfind('/');
    std::string parent = (last == std::string::npos || last == 0) ? "/" : p.substr(0, last);
    {
        std::lock_guard<std::mutex> guard(st().dir_cache_lock);
        st().dir_written[parent] = clock_fn();
    }
    for (std::size_t i = st().write_folder.size() + 1; i < p.size(); ++i)
        if (p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
    put(p, buffer, size);
    return buffer;
}

bool inside_roots(const char* host) {
    if (!host || !state()) return false;
    std::string p = absolute_folded(host);
    for (const std::string* root : {&st().mod_folder, &st().write_folder}) {
        if (!root->empty() && in_folder(p, absolute_folded(*root))) return true;
    }
    return in_folder(p, absolute_folded(data_dir()));
}

bool host_path_update(const char* game_path, char* buffer, std::size_t size) {
    char read[1024];
    host_path(game_path, read, sizeof read);
    bool found = last_lookup == 0;
    host_path_write(game_path, buffer, size);
    if (!inside_roots(buffer)) {
        errno = EACCES;
        return false;
    }
    if (!found || std::strcmp(read, buffer) == 0 || !is_regular(read)) return true;
    struct stat info;
    if (lstat(buffer, &info) == 0) return true;
    return copy_up(read, buffer);
}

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
        for (auto& o : out) seen = seen || o == candidate;
        if (!seen) out.push_back(candidate);
    }
    if (out.empty()) out.push_back(folder);
    return out;
}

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
    if (!latency_read.exchange(true)) latency_us = parse_fs_latency(std::getenv("TV2_NATIVE_FS_LATENCY_US"));
    std::int64_t us = latency_us;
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
    latency_read = false;
}
} // namespace paths_testing

} // namespace tv2port
