// App folders and the session log.
#include "launcher/app/app_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "launcher/hostos.h"

namespace app {

// Finds the app's folders through hostos, offers small file-system helpers, and moves the
// process's output into a log file. The log path sits in a fixed global buffer that open_log or
// adopt_log fills and the crash handler reads later. remove_tree opens the root folder and hands
// its descriptor to remove_contents, which calls scan on each folder it enters to delete the files
// and collect sub-folder names, then removes the emptied folders on the way up.
char log_path[1024];
char self_path[1024];

namespace {

void set_log_path(const std::string& folder) {
    std::snprintf(log_path, sizeof log_path, "%s/tv2-native.log", folder.c_str());
}

} // namespace

std::string support_dir() {
    return hostos::settings_dir();
}
std::string game_write_dir() {
    return hostos::game_write_dir();
}
std::string log_dir() {
    return hostos::log_dir();
}
std::string exe_path() {
    return hostos::executable_path();
}
bool in_bundle() {
    return hostos::launched_as_app();
}

bool make_dirs(const std::string& path) {
    // The path is cut before each slash and once at its full length: "/a/b" tries "/a", then
    // "/a/b". Starting at 1 skips the empty prefix of an absolute path. mkdir also fails for a
    // folder that exists, so its result is ignored and is_dir decides.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    return is_dir(path);
}

namespace {

// One folder on the way down: its name in its parent, its identity, and its sub-folders still to
// empty.
struct Level {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<std::string> folders;
};

// Deletes the folder's files and links and lists its sub-folders; the descriptor stays open.
bool scan(int fd, Level& level) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    level.device = st.st_dev;
    level.inode = st.st_ino;
    // closedir closes the descriptor it was given, so the listing runs on a duplicate and `fd`
    // stays open for the caller's openat.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return true;
    }
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // The entry itself is examined, so a link to a folder does not count as a folder: the link
        // is unlinked and its target stays.
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode))
            level.folders.emplace_back(name);
        else
            unlinkat(fd, name, 0);
    }
    closedir(dir);
    return true;
}

// Empties the folder open at `fd` (closed here) without following links. It walks down and back
// up through ".." with one descriptor, so a tree of any depth costs only its names; the way up
// checks each folder's identity, and a tree moved away meanwhile is left as it is.
void remove_contents(int fd) {
    std::vector<Level> levels(1);
    if (!scan(fd, levels.back())) {
        ::close(fd);
        return;
    }
    // At the top of each round `fd` is the folder that levels.back() describes.
    while (fd >= 0) {
        Level& top = levels.back();
        if (!top.folders.empty()) {
            const std::string name = std::move(top.folders.back());
            top.folders.pop_back();
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                // A folder that cannot be opened may still be empty and go unread. Its name is
                // already off the list, so a failure here cannot repeat.
                unlinkat(fd, name.c_str(), AT_REMOVEDIR);
                continue;
            }
            ::close(fd);
            fd = child;
            Level below;
            below.name = name;
            if (!scan(fd, below)) break;
            levels.push_back(std::move(below));
            continue;
        }
        if (levels.size() == 1) break;
        const std::string name = std::move(top.name);
        levels.pop_back();
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_dev != levels.back().device ||
            st.st_ino != levels.back().inode)
            break;
        unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    if (fd >= 0) ::close(fd);
}

} // namespace

bool remove_tree(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) remove_contents(fd);
    ::rmdir(path.c_str());
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string find_file(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        // The first match in directory order wins when several names differ only by case; no match
        // gives "".
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = folder + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

void open_log() {
    const std::string folder = log_dir();
    make_dirs(folder);
    set_log_path(folder);
    const std::string previous = folder + "/tv2-native.previous.log";
    // The rename replaces an older previous log, so one earlier session is kept.
    std::rename(log_path, previous.c_str());
    int fd = ::open(log_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // Text still buffered belongs to the old streams; without the flush it would come out in the
    // log.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    ::close(fd);
    // Line buffering gets each finished line into the file even when the process ends through
    // _exit, which flushes nothing.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    char when[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "tv2-native: session started %s (%s)\n", when, self_path);
}

void adopt_log() {
    set_log_path(log_dir());
}

} // namespace app
