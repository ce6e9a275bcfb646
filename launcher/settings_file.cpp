// The shared settings-file path, reader and writer.
#include "launcher/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/hostos.h"

namespace app {

namespace {

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Never waits: a FIFO or a device opens at once and is then refused by its type.
int open_settings(const std::string& path, SettingsState& state, std::string* reason) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            state = SettingsState::missing;
        } else {
            state = SettingsState::refused;
            if (reason) *reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        }
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        state = SettingsState::refused;
        if (reason) *reason = "is not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > settings_max_bytes) {
        state = SettingsState::refused;
        if (reason) *reason = "is larger than 1 MiB";
    } else {
        state = SettingsState::readable;
        return fd;
    }
    close(fd);
    return -1;
}

} // namespace

std::string settings_path() {
    const char* env = std::getenv("TV2_NATIVE_SETTINGS");
    if (env && *env) return env;
    return hostos::settings_dir() + "/settings";
}

SettingsState settings_file_state(const std::string& path, std::string* reason) {
    SettingsState state = SettingsState::missing;
    int fd = open_settings(path, state, reason);
    if (fd >= 0) close(fd);
    return state;
}

SettingsState read_settings_lines(const std::string& path, std::vector<std::string>& lines,
                                  std::string* reason) {
    SettingsState state = SettingsState::missing;
    int fd = open_settings(path, state, reason);
    if (fd < 0) return state;
    // The size can change after fstat (or lie, as on some special file systems): the read itself
    // is bounded too.
    std::string text;
    char block[65536];
    for (;;) {
        ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (reason) *reason = std::string("cannot be read (") + std::strerror(errno) + ")";
            close(fd);
            return SettingsState::refused;
        }
        if (n == 0) break;
        text.append(block, static_cast<std::size_t>(n));
        if (text.size() > settings_max_bytes) {
            if (reason) *reason = "is larger than 1 MiB";
            close(fd);
            return SettingsState::refused;
        }
    }
    close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, next - start);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
        start = next;
    }
    return SettingsState::readable;
}

bool write_settings_lines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // A file past the limit would be refused at the next start, and everything in it with it.
    if (text.size() > settings_max_bytes) {
        std::fprintf(stderr, "settings: %s would grow past %zu bytes: left as it is\n", path.c_str(),
                     settings_max_bytes);
        return false;
    }
    // Created exclusively, so a planted link or file under the temporary name is never written
    // through; one already there (a folder, a left-over) gives way to a fresh unique name.
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        std::string pattern = path + ".tmp-XXXXXX";
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            temp = pattern;
            fchmod(fd, 0644);
        }
    }
    if (fd < 0) return false;
    bool ok = write_all(fd, text.data(), text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    // A short write must not replace a good file with a cut one.
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

} // namespace app
