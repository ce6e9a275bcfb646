#include "net/serial_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t Speed_Of(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

} // namespace

SerialLineClass::~SerialLineClass() {
    Close();
}

char const* SerialLineClass::Device_Path(char const* port_name) {
    if (port_name == nullptr) return nullptr;
    if (std::strncmp(port_name, "\\\\.\\", 4) == 0) port_name += 4;
    if (!(port_name[0] == 'C' || port_name[0] == 'c') || !(port_name[1] == 'O' || port_name[1] == 'o') ||
        !(port_name[2] == 'M' || port_name[2] == 'm') || port_name[3] < '1' || port_name[3] > '9' ||
        port_name[4] != '\0')
        return nullptr;
    char variable[] = "TV2_NATIVE_COM0";
    variable[sizeof variable - 2] = port_name[3];
    char const* path = std::getenv(variable);
    return path != nullptr && path[0] != '\0' ? path : nullptr;
}

bool SerialLineClass::Open(char const* port_name, int baud) {
    Close();
    char const* path = Device_Path(port_name);
    if (path == nullptr) return false;
    int const fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (!isatty(fd)) {
        ::close(fd);
        return false;
    }
    return Adopt(fd, baud);
}

bool SerialLineClass::Adopt(int fd, int baud) {
    Close();
    if (fd < 0) return false;
    termios mode{};
    if (tcgetattr(fd, &mode) == 0) {
        cfmakeraw(&mode);
        mode.c_cflag |= CLOCAL | CREAD;
        mode.c_cc[VMIN] = 0;
        mode.c_cc[VTIME] = 0;
        cfsetispeed(&mode, Speed_Of(baud));
        cfsetospeed(&mode, Speed_Of(baud));
        tcsetattr(fd, TCSANOW, &mode);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Fd = fd;
    return true;
}

void SerialLineClass::Close() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

int SerialLineClass::Read(void* buf, int max) {
    if (Fd < 0 || max <= 0) return 0;
    ssize_t const got = ::read(Fd, buf, size_t(max));
    return got > 0 ? int(got) : 0;
}

int SerialLineClass::Write(void const* buf, int len) {
    if (Fd < 0 || len <= 0) return 0;
    auto const* bytes = static_cast<unsigned char const*>(buf);
    int done = 0;
    // A line that stays full has no partner reading: give up within a fifth of a second rather
    // than hold the game; the partner resynchronises on the next start mark and the connection
    // resends.
    for (int stalls = 0; done < len && stalls < 10;) {
        ssize_t const put = ::write(Fd, bytes + done, size_t(len - done));
        if (put > 0) {
            done += int(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        pollfd wait{Fd, POLLOUT, 0};
        poll(&wait, 1, 20);
        stalls++;
    }
    return done;
}

unsigned SerialLineClass::Modem_Status() const {
    if (Fd < 0) return 0;
    int lines = 0;
    // A line without modem signals (a pseudo-terminal) counts as ready with carrier while open.
    if (ioctl(Fd, TIOCMGET, &lines) != 0) return 0x10 | 0x20 | 0x80;
    unsigned status = 0;
    if (lines & TIOCM_CTS) status |= 0x10;
    if (lines & TIOCM_DSR) status |= 0x20;
    if (lines & TIOCM_RI) status |= 0x40;
    if (lines & TIOCM_CAR) status |= 0x80;
    return status;
}
