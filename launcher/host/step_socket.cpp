// The step server's transport: one driver at a time on a local stream socket, whole lines out of
// a pending buffer that never grows past one line and one read, replies that never raise
// SIGPIPE, and whole files on host paths for the replay, record and map outputs.
#include "launcher/host/step_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One byte below 104, so the path and its ending zero fit in sun_path, which is 108 bytes on
// Linux.
constexpr size_t PATH_LIMIT = 103;
constexpr size_t READ_CHUNK = 512;

int step_listener = -1;
int step_client = -1;
// Bytes read but not yet handed out. One read can bring several lines, so a later call may return
// a line from here without touching the socket.
std::string step_pending;
// The client's current line outgrew the caller's buffer: its bytes are dropped up to its newline.
bool step_dropping = false;
const char* step_detail = "";

void close_client() {
    if (step_client >= 0) close(step_client);
    step_client = -1;
}

} // namespace

namespace app {

void step_socket_reset() {
    close_client();
    if (step_listener >= 0) close(step_listener);
    step_listener = -1;
    step_pending.clear();
    step_dropping = false;
    step_detail = "";
}

// Takes ownership of both descriptors. The reset comes first and closes the ones held before, so
// neither argument may be one of those.
void step_socket_adopt(int listener, int client) {
    step_socket_reset();
    step_listener = listener;
    step_client = client;
}

int step_socket_client() {
    return step_client;
}

} // namespace app

extern "C" {

int tv2port_step_listen(const char* path) {
    step_detail = "";
    if (!path || !*path) return 0;
    const size_t length = std::strlen(path);
    if (length > PATH_LIMIT) return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero comes from the zeroed address, and the size given to bind counts it.
    std::memcpy(address.sun_path, path, length);
    // Only a stale socket is replaced: a mistyped path must not cost the file that is there.
    struct stat st {};
    if (lstat(path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            step_detail = ": not a socket";
            return 0;
        }
        // bind fails on a path that already exists, so the old socket's name has to go first.
        unlink(path);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + 1);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return 0;
    }
    // The earlier listener is given up only once the new one is listening; a failed bind or listen
    // leaves it in place. A connected client is kept either way.
    if (step_listener >= 0) close(step_listener);
    step_listener = fd;
    return 1;
}

const char* tv2port_step_listen_detail() {
    return step_detail;
}

// Returns the line's length, 0 for a blank line, or a negative code: -1 for bad arguments, no
// listener or a failed accept, -2 for no client under no_wait, -3 for a line too long, -4 for a
// zero byte inside the line. no_wait governs only the accept, not the read from a connected
// client.
int tv2port_step_getline_ex(char* buffer, int size, int no_wait) {
    if (step_listener < 0 || !buffer || size < 1) return -1;
    const size_t longest = static_cast<size_t>(size) - 1;
    for (;;) {
        const size_t newline = step_pending.find('\n');
        if (newline != std::string::npos) {
            // The overlong line is reported once, when its newline arrives; what follows the
            // newline stays pending as the next line.
            if (step_dropping) {
                step_dropping = false;
                step_pending.erase(0, newline + 1);
                return -3;
            }
            std::string line = step_pending.substr(0, newline);
            step_pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > longest) return -3;
            if (line.find('\0') != std::string::npos) return -4;
            std::memcpy(buffer, line.data(), line.size());
            buffer[line.size()] = '\0';
            return static_cast<int>(line.size());
        }
        // One carriage return may still go, so a line of `longest` characters fits in size bytes.
        if (step_pending.size() > longest + 1) {
            // With size 8, longest is 7: eight pending bytes may still be seven characters and a
            // carriage return, but a ninth without a newline starts the dropping.
            step_dropping = true;
            step_pending.clear();
        }
        if (step_client < 0) {
            if (no_wait) return -2;
            const int fd = accept4(step_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            step_client = fd;
            // A half line left by the previous client must not become the start of this one's
            // first line.
            step_pending.clear();
            step_dropping = false;
        }
        char chunk[READ_CHUNK];
        const ssize_t got = read(step_client, chunk, sizeof chunk);
        if (got > 0) {
            step_pending.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // End of stream or a real error drops the client, and the loop goes round to accept
            // the next or return -2. An unfinished last line is never returned.
            close_client();
        }
    }
}

int tv2port_step_getline(char* buffer, int size) {
    return tv2port_step_getline_ex(buffer, size, 0);
}

// Ends the reply with a newline if it lacks one; null or empty text sends a bare newline.
void tv2port_step_reply(const char* text) {
    if (step_client < 0) return;
    std::string out = text ? text : "";
    if (out.empty() || out.back() != '\n') out.push_back('\n');
    size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = send(step_client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The client stays open here; closing it is left to the read in getline.
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void tv2port_exit_now(int status) {
    // _exit skips the stdio flush, so buffered output would be lost without these calls.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

int tv2port_host_write_file(const char* path, const void* data, int length, int append) {
    if (!path || !*path || length < 0 || (length > 0 && !data)) return 0;
    FILE* f = std::fopen(path, append ? "ab" : "wb");
    if (!f) return 0;
    const size_t wrote = length > 0 ? std::fwrite(data, 1, static_cast<size_t>(length), f) : 0;
    // Buffered bytes may reach the disk only at fclose, so its result counts towards success.
    const bool closed = std::fclose(f) == 0;
    return wrote == static_cast<size_t>(length) && closed ? 1 : 0;
}

// The caller frees the returned buffer, whose added zero is not counted in the length. On failure
// the length is -1, or -2 when the file exceeds the limit.
char* tv2port_host_read_file_ex(const char* path, int* out_length, long cap) {
    if (out_length) *out_length = -1;
    if (!path || !*path) return nullptr;
    // Non-blocking, so a FIFO at the path is refused instead of waited on.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // A cap of zero, below zero or from INT_MAX up gives INT_MAX - 1, so the length always fits an
    // int.
    const size_t limit = cap > 0 && static_cast<unsigned long>(cap) < INT_MAX
                             ? static_cast<size_t>(cap)
                             : static_cast<size_t>(INT_MAX) - 1;
    std::string data;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return nullptr;
        }
        if (got == 0) break;
        // Tested before the append, so a file of exactly the limit passes: with cap 5000, 4096
        // then 904 bytes are accepted, 905 refused.
        if (data.size() + static_cast<size_t>(got) > limit) {
            close(fd);
            if (out_length) *out_length = -2;
            return nullptr;
        }
        data.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    char* copy = static_cast<char*>(std::malloc(data.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, data.data(), data.size());
    copy[data.size()] = '\0';
    if (out_length) *out_length = static_cast<int>(data.size());
    return copy;
}

char* tv2port_host_read_file(const char* path, int* out_length) {
    return tv2port_host_read_file_ex(path, out_length, 0);
}

} // extern "C"
