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
#include <vector>

namespace app {

namespace {

#if TV2_EDITION_QM
constexpr const char* ini_name = "TV2MD.INI";
constexpr const char* template_name = "tv2md.ini";
#else
constexpr const char* ini_name = "TV2.INI";
constexpr const char* template_name = "tv2.ini";
#endif

bool starts_with_nocase(const std::string& line, const char* prefix) {
    return strncasecmp(line.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    // Only a regular file is read: a pipe or device in its place would block the start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::FILE* file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r") : nullptr;
    if (!file) {
        ::close(fd);
        return false;
    }
    // Whole lines of any length, a NUL among their bytes like any other.
    char* piece = nullptr;
    size_t room = 0;
    for (ssize_t n; (n = getline(&piece, &room, file)) > 0;) {
        std::string line(piece, static_cast<size_t>(n));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(std::move(line));
    }
    std::free(piece);
    std::fclose(file);
    return true;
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
    std::vector<std::string> lines;
    if (!read_lines(target, lines)) read_lines(data_dir + "/" + template_name, lines);

    const std::string width_line = "ScreenWidth=" + std::to_string(width);
    const std::string height_line = "ScreenHeight=" + std::to_string(height);
    const std::string hires_line = "AllowHiResModes=yes";
    bool width_done = false, height_done = false, hires_done = !hires_needed;
    std::vector<std::string> out;
    out.reserve(lines.size() + 4);
    auto add_missing = [&] {
        if (!width_done) out.push_back(width_line);
        if (!height_done) out.push_back(height_line);
        if (!hires_done) out.push_back(hires_line);
        width_done = height_done = hires_done = true;
    };
    bool inside = false, seen = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            if (inside) add_missing();
            inside = line.size() == 7 && strncasecmp(line.c_str(), "[Video]", 7) == 0;
            seen = seen || inside;
            out.push_back(line);
        } else if (inside && starts_with_nocase(line, "ScreenWidth=")) {
            out.push_back(width_line);
            width_done = true;
        } else if (inside && starts_with_nocase(line, "ScreenHeight=")) {
            out.push_back(height_line);
            height_done = true;
        } else if (inside && hires_needed && starts_with_nocase(line, "AllowHiResModes=")) {
            out.push_back(hires_line);
            hires_done = true;
        } else {
            out.push_back(line);
        }
    }
    if (inside) add_missing();
    if (!seen) {
        out.push_back("[Video]");
        add_missing();
    }

    std::string text;
    for (const std::string& line : out) text += line + "\r\n";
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
