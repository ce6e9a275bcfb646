// The play resolution for the usable screen, written into the game INI's [Video] section before
// the game reads it.
#include "launcher/app/resolution.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

namespace app {

namespace {

#if TV2_EDITION_QM
constexpr const char* ini_name = "TV2MD.INI";
constexpr const char* template_name = "tv2md.ini";
#else
constexpr const char* ini_name = "TV2.INI";
constexpr const char* template_name = "tv2.ini";
#endif

// One line of the file without its line end.
struct Line {
    const char* text;
    size_t length;
    bool starts_with_nocase(const char* prefix) const {
        const size_t n = std::strlen(prefix);
        return length >= n && strncasecmp(text, prefix, n) == 0;
    }
};

// The whole file; false when it is missing or is not a regular file.
bool read_file(const std::string& path, std::string& bytes) {
    // Only a regular file is read: a pipe or device in its place would block the start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.clear();
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Calls `each` with every line: whole lines of any length, a NUL among their bytes like any
// other, without the line feed and the carriage returns before it.
template <class Each> void for_each_line(const std::string& bytes, Each each) {
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        while (end > start && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) --end;
        each(Line{bytes.data() + start, end - start});
        start = next;
    }
}

bool write_all(int fd, const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool large_screen(double width, double height) {
    const double shorter = std::min(width, height), longer = std::max(width, height);
    return shorter >= 600 && longer <= 1.75 * shorter;
}

void game_resolution(double width, double height, int& play_width, int& play_height) {
    const double aspect = height > 0 ? width / height : 4.0 / 3.0;
    play_height = large_screen(width, height) ? 720 : 600;
    const int k = static_cast<int>(aspect * play_height / 8 + 0.5);
    play_width = 8 * k;
    if (k < 100) {
        play_width = 800;
        play_height = static_cast<int>(800 / aspect + 0.5) & ~1;
    }
}

void set_ini_resolution(const std::string& write_dir, const std::string& data_dir, int width, int height) {
    const bool hires_needed = !((width == 640 || width == 800 || width == 1024) && height <= 768);
    const std::string target = write_dir + "/" + ini_name;
    std::string source;
    if (!read_file(target, source)) read_file(data_dir + "/" + template_name, source);

    const std::string width_line = "ScreenWidth=" + std::to_string(width);
    const std::string height_line = "ScreenHeight=" + std::to_string(height);
    const std::string hires_line = "AllowHiResModes=yes";
    bool width_done = false, height_done = false, hires_done = !hires_needed;
    std::string text;
    text.reserve(source.size() + source.size() / 8 + 128);
    auto put = [&](const char* line, size_t length) { text.append(line, length).append("\r\n"); };
    auto put_line = [&](const std::string& line) { put(line.data(), line.size()); };
    auto add_missing = [&] {
        if (!width_done) put_line(width_line);
        if (!height_done) put_line(height_line);
        if (!hires_done) put_line(hires_line);
        width_done = height_done = hires_done = true;
    };
    bool inside = false, seen = false;
    for_each_line(source, [&](const Line& line) {
        if (line.length > 0 && line.text[0] == '[') {
            if (inside) add_missing();
            inside = line.length == 7 && strncasecmp(line.text, "[Video]", 7) == 0;
            seen = seen || inside;
            put(line.text, line.length);
        } else if (inside && line.starts_with_nocase("ScreenWidth=")) {
            put_line(width_line);
            width_done = true;
        } else if (inside && line.starts_with_nocase("ScreenHeight=")) {
            put_line(height_line);
            height_done = true;
        } else if (inside && hires_needed && line.starts_with_nocase("AllowHiResModes=")) {
            put_line(hires_line);
            hires_done = true;
        } else {
            put(line.text, line.length);
        }
    });
    if (inside) add_missing();
    if (!seen) {
        put_line("[Video]");
        add_missing();
    }

    // A leftover from an earlier failed replace is removed first; the new one is made exclusively
    // so that a link planted in its place is never written through.
    const std::string temp = target + ".tmp";
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = write_all(fd, text) && fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!written) {
        // A short file must never replace the game's settings.
        unlink(temp.c_str());
        std::fprintf(stderr, "app: could not write %s: %s\n", temp.c_str(), std::strerror(saved));
        return;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "app: could not replace %s: %s\n", target.c_str(), std::strerror(errno));
        return;
    }
    std::fprintf(stderr, "app: in-game resolution %dx%d (%s [Video])\n", width, height, ini_name);
}

} // namespace app
