// Serial ports over host terminals: the line settings go to termios, the modem lines to the
// TIOCM calls, and an overlapped transfer completes before the call returns (its result is
// kept in the OVERLAPPED for GetOverlappedResult).
#include "winport/kernel32/comm.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "synchapi.h"
#include "winbase.h"
#include "winerror.h"
#include "winport/core/handles.h"
#include "winport/core/unimplemented.h"

#ifndef ERROR_GEN_FAILURE
// Each open port is a handle object that owns its descriptor and remembers the settings termios
// cannot hold. A name is turned into a device path, opened, and adopted in raw non-blocking mode;
// reads and writes then loop over read or write and poll, with the waiting governed by the stored
// time-outs. The API functions first look the port up through port_of and fail with
// ERROR_INVALID_HANDLE when there is none. The table of device paths is shared between threads and
// has its own lock.
#define ERROR_GEN_FAILURE 31
#endif

namespace {

constexpr DWORD no_limit = 0xFFFFFFFFu;

// Takes ownership of the descriptor and closes it when the object is destroyed.
struct Port : tv2port::HandleObject {
    int descriptor = -1;
    // Without modem lines (a pseudo-terminal) the signals asked for are only remembered.
    bool has_lines = false;
    // The signals last asked for. GetCommState reports from these, so they must be kept up to date
    // even where no real line exists.
    bool dtr = true;
    bool rts = true;
    DCB state{};
    // All zero until SetCommTimeouts is called, which means no time limit: a read then waits until
    // the whole buffer is filled.
    COMMTIMEOUTS timeouts{};
    explicit Port(int fd) : descriptor(fd) {
        type = tv2port::handle_type::comm_port;
        int lines = 0;
        // The query doubles as a probe: a device that cannot report its modem lines is treated as
        // having none.
        has_lines = ioctl(fd, TIOCMGET, &lines) == 0;
    }
    ~Port() override {
        if (descriptor >= 0) close(descriptor);
    }
};

std::mutex devices_lock;
// Indexed directly by port number 1 to 9; entry 0 stays empty. Access needs devices_lock.
std::string devices[10];

Port* port_of(HANDLE h) {
    return tv2port::handle_get_as<Port>(h, tv2port::handle_type::comm_port);
}

speed_t speed_of(DWORD baud) {
    switch (baud) {
    case 300:
        return B300;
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
        // B0 stands for a rate that is not in the list. Set on a terminal it would mean hanging
        // up, so SetCommState rejects it before it gets that far.
        return B0;
    }
}

DWORD baud_of(speed_t speed) {
    switch (speed) {
    case B300:
        return 300;
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

bool set_line(Port* port, int request, int bit) {
    // Succeeds without doing anything, so callers behave the same on a pseudo-terminal as on a
    // real port.
    if (!port->has_lines) return true;
    return ioctl(port->descriptor, request, &bit) == 0;
}

// Milliseconds left before `deadline`, or -1 for no deadline.
int left_ms(bool limited, std::chrono::steady_clock::time_point deadline) {
    // poll takes -1 as waiting without end. A deadline already passed yields 0, never a negative
    // number that poll would mistake for that.
    if (!limited) return -1;
    auto const left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return left > 0 ? int(left) : 0;
}

// Records the byte count where GetOverlappedResult picks it up. The event is signalled last, so a
// thread woken by it finds the result already in place.
void complete(LPOVERLAPPED overlapped, DWORD done) {
    if (overlapped == nullptr) return;
    overlapped->Internal = 0;
    overlapped->InternalHigh = done;
    if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
}

} // namespace

namespace tv2port {

void serial_device_set(int number, const char* path) {
    if (number < 1 || number > 9) return;
    std::lock_guard<std::mutex> hold(devices_lock);
    // A null or empty path clears the entry, after which serial_device_path falls back to the
    // environment.
    devices[number] = path != nullptr ? path : "";
}

int serial_port_number(const char* name) {
    if (name == nullptr) return 0;
    if (std::strncmp(name, "\\\\.\\", 4) == 0) name += 4;
    // Setting bit 0x20 folds ASCII capitals to small letters. A name that is too short fails at
    // its terminating zero, and the tests after it are not evaluated, so nothing past the end is
    // read.
    if ((name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm') return 0;
    // Exactly one digit may follow: "COM3" gives 3, while "COM10" and "COM3:" give 0.
    if (name[3] < '1' || name[3] > '9' || name[4] != '\0') return 0;
    return name[3] - '0';
}

std::string serial_device_path(const char* name) {
    int const number = serial_port_number(name);
    if (number == 0) return {};
    {
        std::lock_guard<std::mutex> hold(devices_lock);
        // A path set by the program wins over the environment. It is returned as a copy made while
        // the lock is held, so a later serial_device_set cannot change it under the caller.
        if (!devices[number].empty()) return devices[number];
    }
    char variable[] = "TV2_NATIVE_COM0";
    // The array size counts the terminating zero, so size - 2 is the index of the final digit:
    // port 3 looks up TV2_NATIVE_COM3.
    variable[sizeof variable - 2] = char('0' + number);
    const char* path = std::getenv(variable);
    return path != nullptr ? path : "";
}

HANDLE comm_open(const char* name) {
    std::string const path = serial_device_path(name);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The path comes from a settings file: it is only ever opened, and only a terminal is kept.
    int const fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The flags keep the open from waiting for carrier, from making the device the controlling
    // terminal and from leaking the descriptor into child programs.
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    trace("CreateFileA %s -> %s", name, path.c_str());
    return comm_adopt(fd);
}

// Takes over the descriptor, which from here on is closed by the Port. A descriptor without
// terminal settings is adopted too; it just skips the raw mode set-up.
HANDLE comm_adopt(int descriptor) {
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    auto* port = new Port(descriptor);
    termios mode{};
    if (tcgetattr(descriptor, &mode) == 0) {
        cfmakeraw(&mode);
        // CLOCAL makes the driver ignore the carrier line, so a missing carrier does not block or
        // hang up the port; CREAD turns the receiver on.
        mode.c_cflag |= CLOCAL | CREAD;
        // With both at 0 a read returns at once with whatever is there. The waiting is left to
        // poll in comm_read, where the Windows time-outs can be applied.
        mode.c_cc[VMIN] = 0;
        mode.c_cc[VTIME] = 0;
        tcsetattr(descriptor, TCSANOW, &mode);
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    HANDLE h = handle_new(port);
    SetLastError(ERROR_SUCCESS);
    return h;
}

bool is_comm(HANDLE handle) {
    return port_of(handle) != nullptr;
}

// Running into a time-out is not an error: the call returns TRUE with the shorter count, possibly
// 0. FALSE is kept for a bad handle or a failing device.
BOOL comm_read(HANDLE h, void* buffer, DWORD size, DWORD* done, LPOVERLAPPED overlapped) {
    if (done != nullptr) *done = 0;
    Port* port = port_of(h);
    if (port == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    COMMTIMEOUTS const& t = port->timeouts;
    // MAXDWORD, 0, 0 answers at once with what has arrived; otherwise the total time-out bounds
    // the wait and the interval time-out ends it after the first bytes.
    bool const immediate = t.ReadIntervalTimeout == no_limit && t.ReadTotalTimeoutMultiplier == 0 &&
                           t.ReadTotalTimeoutConstant == 0;
    // MAXDWORD, MAXDWORD, n waits at most n ms for the first bytes and returns with them.
    std::uint64_t const total =
        t.ReadTotalTimeoutMultiplier == no_limit
            ? t.ReadTotalTimeoutConstant
            : std::uint64_t(t.ReadTotalTimeoutMultiplier) * size + t.ReadTotalTimeoutConstant;
    // A total of 0 means no limit at all, so the immediate case has to be named separately. With
    // multiplier 10, constant 500 and 100 bytes asked for, the limit is 10 * 100 + 500 = 1500 ms.
    bool const limited = immediate || total != 0;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(immediate ? 0 : total);
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD got = 0;
    // Reads before looking at the clock, so bytes already waiting are delivered even when the time
    // allowed is 0.
    while (got < size) {
        ssize_t const n = read(port->descriptor, bytes + got, size - got);
        if (n > 0) {
            got += DWORD(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EIO counts as nothing received, since a pseudo-terminal reports it while its other end
        // is closed. A result of 0 is likewise no end of file here, but an empty queue.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EIO) {
            SetLastError(ERROR_GEN_FAILURE);
            complete(overlapped, got);
            if (done != nullptr) *done = got;
            return FALSE;
        }
        if (immediate) break;
        int wait = left_ms(limited, deadline);
        // Once something has arrived, the shorter of interval and remaining total counts: an
        // interval of 50 with 300 ms left waits 50, with 20 ms left waits 20. An interval of
        // MAXDWORD gives 0 and ends the read with the first bytes.
        if (got > 0 && t.ReadIntervalTimeout != 0) {
            int const gap = t.ReadIntervalTimeout == no_limit ? 0 : int(t.ReadIntervalTimeout);
            wait = wait < 0 ? gap : (gap < wait ? gap : wait);
        }
        if (wait == 0) break;
        pollfd ready{port->descriptor, POLLIN, 0};
        if (poll(&ready, 1, wait) == 0) break;
        // A pseudo-terminal whose other end closed reports a hang-up at once: wait it out.
        if (ready.revents & (POLLHUP | POLLERR)) {
            if (!limited) break;
            // The hang-up makes poll return immediately, so looping straight back would spin.
            // Sleeping in steps of at most 20 ms leaves the partner time to reconnect before the
            // deadline.
            poll(nullptr, 0, wait < 20 ? wait : 20);
        }
    }
    if (done != nullptr) *done = got;
    complete(overlapped, got);
    return TRUE;
}

// Follows the same pattern as comm_read with only a total limit, where 0 again means none. If the
// time runs out, the result is TRUE with the number of bytes the terminal accepted.
BOOL comm_write(HANDLE h, const void* buffer, DWORD size, DWORD* done, LPOVERLAPPED overlapped) {
    if (done != nullptr) *done = 0;
    Port* port = port_of(h);
    if (port == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    COMMTIMEOUTS const& t = port->timeouts;
    std::uint64_t const total =
        std::uint64_t(t.WriteTotalTimeoutMultiplier) * size + t.WriteTotalTimeoutConstant;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(total);
    auto const* bytes = static_cast<const unsigned char*>(buffer);
    DWORD put = 0;
    while (put < size) {
        ssize_t const n = write(port->descriptor, bytes + put, size - put);
        if (n > 0) {
            put += DWORD(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EIO is not tolerated here as it is when reading: writing to a closed partner fails.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            SetLastError(ERROR_GEN_FAILURE);
            if (done != nullptr) *done = put;
            complete(overlapped, put);
            return FALSE;
        }
        int const wait = left_ms(total != 0, deadline);
        if (wait == 0) break;
        pollfd ready{port->descriptor, POLLOUT, 0};
        // The result is not needed. Whether the terminal became writable, the time ran out or a
        // signal came, the loop tries the write again and then checks the deadline.
        poll(&ready, 1, wait);
    }
    if (done != nullptr) *done = put;
    complete(overlapped, put);
    return TRUE;
}

} // namespace tv2port

extern "C" {

// The wait argument has no effect, since a transfer on a port is finished by the time the caller
// holds its OVERLAPPED. Handles of other kinds are not served.
BOOL WINAPI GetOverlappedResult(HANDLE h, LPOVERLAPPED overlapped, LPDWORD done, BOOL) {
    if (overlapped == nullptr || !tv2port::is_comm(h)) {
        tv2port::unimplemented("GetOverlappedResult");
        return FALSE;
    }
    if (done != nullptr) *done = DWORD(overlapped->InternalHigh);
    return TRUE;
}

BOOL WINAPI GetCommState(HANDLE h, LPDCB dcb) {
    Port* port = port_of(h);
    if (port == nullptr || dcb == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    termios mode{};
    if (tcgetattr(port->descriptor, &mode) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // Starts from the DCB last set, so that members with no termios counterpart come back
    // unchanged; what the terminal does know is then overwritten with its actual state.
    DCB out = port->state;
    out.DCBlength = sizeof(DCB);
    out.BaudRate = baud_of(cfgetospeed(&mode));
    // CSIZE masks a field of several bits, so the size must be compared as a whole rather than
    // tested bit by bit.
    switch (mode.c_cflag & CSIZE) {
    case CS5:
        out.ByteSize = 5;
        break;
    case CS6:
        out.ByteSize = 6;
        break;
    case CS7:
        out.ByteSize = 7;
        break;
    default:
        out.ByteSize = 8;
        break;
    }
    out.Parity = !(mode.c_cflag & PARENB) ? NOPARITY : (mode.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    out.StopBits = (mode.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    out.fFlags = 1u; // fBinary
    // termios has one flag for hardware flow control in both directions, so it is reported as CTS
    // flow and RTS handshake together.
    if (mode.c_cflag & CRTSCTS)
        out.fFlags |= DCB_OUTX_CTS_FLOW | (RTS_CONTROL_HANDSHAKE << DCB_RTS_CONTROL_SHIFT);
    else if (port->rts)
        out.fFlags |= RTS_CONTROL_ENABLE << DCB_RTS_CONTROL_SHIFT;
    if (port->dtr) out.fFlags |= DTR_CONTROL_ENABLE << DCB_DTR_CONTROL_SHIFT;
    *dcb = out;
    return TRUE;
}

BOOL WINAPI SetCommState(HANDLE h, LPDCB dcb) {
    Port* port = port_of(h);
    if (port == nullptr || dcb == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    speed_t const speed = speed_of(dcb->BaudRate);
    // Checked before the terminal is touched, so a rejected DCB leaves the port exactly as it was.
    if (speed == B0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
        dcb->StopBits > TWOSTOPBITS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    termios mode{};
    if (tcgetattr(port->descriptor, &mode) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    cfsetispeed(&mode, speed);
    cfsetospeed(&mode, speed);
    // The old bits must go first: OR-ing CS7 over a leftover CS8 would still read as CS8.
    // Everything outside these bits, including the raw mode from comm_adopt, is kept.
    mode.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    mode.c_cflag |= dcb->ByteSize == 5 ? CS5 : dcb->ByteSize == 6 ? CS6 : dcb->ByteSize == 7 ? CS7 : CS8;
    if (dcb->Parity == ODDPARITY) mode.c_cflag |= PARENB | PARODD;
    if (dcb->Parity == EVENPARITY) mode.c_cflag |= PARENB;
    // termios knows only one flag for more than one stop bit, so one and a half selects it as
    // well, and GetCommState reports that as two.
    if (dcb->StopBits != ONESTOPBIT) mode.c_cflag |= CSTOPB;
    DWORD const rts = (dcb->fFlags >> DCB_RTS_CONTROL_SHIFT) & 3u;
    DWORD const dtr = (dcb->fFlags >> DCB_DTR_CONTROL_SHIFT) & 3u;
    if ((dcb->fFlags & DCB_OUTX_CTS_FLOW) || rts == RTS_CONTROL_HANDSHAKE) mode.c_cflag |= CRTSCTS;
    if (tcsetattr(port->descriptor, TCSANOW, &mode) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    // Remembered only once the terminal has accepted the settings, so a failure above leaves the
    // earlier signals and DCB in place.
    port->dtr = dtr != DTR_CONTROL_DISABLE;
    port->rts = rts != RTS_CONTROL_DISABLE;
    set_line(port, port->dtr ? TIOCMBIS : TIOCMBIC, TIOCM_DTR);
    // Under handshake the driver moves RTS itself, and setting it by hand would interfere with the
    // flow control.
    if (rts != RTS_CONTROL_HANDSHAKE) set_line(port, port->rts ? TIOCMBIS : TIOCMBIC, TIOCM_RTS);
    port->state = *dcb;
    return TRUE;
}

// Accepts the requested queue sizes without using them; only the handle is checked.
BOOL WINAPI SetupComm(HANDLE h, DWORD, DWORD) {
    // The host's terminal queues are its own size.
    if (port_of(h) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
    Port* port = port_of(h);
    if (port == nullptr || timeouts == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    port->timeouts = *timeouts;
    return TRUE;
}

BOOL WINAPI PurgeComm(HANDLE h, DWORD flags) {
    Port* port = port_of(h);
    if (port == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    bool const in = flags & (PURGE_RXCLEAR | PURGE_RXABORT);
    bool const out = flags & (PURGE_TXCLEAR | PURGE_TXABORT);
    // Clearing and aborting come to the same thing, as no transfer outlives its call.
    // PURGE_RXCLEAR with PURGE_TXABORT flushes both queues; flags naming neither direction do
    // nothing and still succeed.
    if (in || out) tcflush(port->descriptor, in && out ? TCIOFLUSH : in ? TCIFLUSH : TCOFLUSH);
    return TRUE;
}

BOOL WINAPI ClearCommError(HANDLE h, LPDWORD errors, LPCOMSTAT status) {
    Port* port = port_of(h);
    if (port == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The host reports no line errors apart; a damaged byte is the frame checksum's to find.
    if (errors != nullptr) *errors = 0;
    if (status != nullptr) {
        int in = 0, out = 0;
        // A device that cannot tell its queue length is reported as having an empty queue, not as
        // an error.
        if (ioctl(port->descriptor, FIONREAD, &in) != 0) in = 0;
        if (ioctl(port->descriptor, TIOCOUTQ, &out) != 0) out = 0;
        status->fFlags = 0;
        status->cbInQue = DWORD(in > 0 ? in : 0);
        status->cbOutQue = DWORD(out > 0 ? out : 0);
    }
    return TRUE;
}

BOOL WINAPI EscapeCommFunction(HANDLE h, DWORD function) {
    Port* port = port_of(h);
    if (port == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (function) {
    case SETDTR:
        // The wish is recorded before the line is driven, so GetCommState reflects it even if the
        // ioctl fails.
        port->dtr = true;
        return set_line(port, TIOCMBIS, TIOCM_DTR) ? TRUE : FALSE;
    case CLRDTR:
        port->dtr = false;
        return set_line(port, TIOCMBIC, TIOCM_DTR) ? TRUE : FALSE;
    case SETRTS:
        port->rts = true;
        return set_line(port, TIOCMBIS, TIOCM_RTS) ? TRUE : FALSE;
    case CLRRTS:
        port->rts = false;
        return set_line(port, TIOCMBIC, TIOCM_RTS) ? TRUE : FALSE;
    case SETBREAK:
        // The break is attempted on every port, but a refusal counts as failure only where real
        // modem lines exist.
        return ioctl(port->descriptor, TIOCSBRK) == 0 || !port->has_lines ? TRUE : FALSE;
    case CLRBREAK:
        return ioctl(port->descriptor, TIOCCBRK) == 0 || !port->has_lines ? TRUE : FALSE;
    case SETXOFF:
        // Suspends the port's own output, as if the partner had sent XOFF; nothing is transmitted
        // to the partner.
        return tcflow(port->descriptor, TCOOFF) == 0 ? TRUE : FALSE;
    case SETXON:
        return tcflow(port->descriptor, TCOON) == 0 ? TRUE : FALSE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL WINAPI GetCommModemStatus(HANDLE h, LPDWORD status) {
    Port* port = port_of(h);
    if (port == nullptr || status == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int lines = 0;
    // A failing query is answered the same way as a port without lines, so this call does not
    // report a dropped link by returning FALSE.
    if (!port->has_lines || ioctl(port->descriptor, TIOCMGET, &lines) != 0) {
        // A line without modem signals is ready with carrier while open; only the partner's
        // silence tells of a lost link.
        *status = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
        return TRUE;
    }
    DWORD out = 0;
    if (lines & TIOCM_CTS) out |= MS_CTS_ON;
    if (lines & TIOCM_DSR) out |= MS_DSR_ON;
    if (lines & TIOCM_RI) out |= MS_RING_ON;
    if (lines & TIOCM_CAR) out |= MS_RLSD_ON;
    *status = out;
    return TRUE;
}

// This and SetCommBreak go through EscapeCommFunction and so share its handle check and its
// leniency towards ports without modem lines.
BOOL WINAPI ClearCommBreak(HANDLE h) {
    return EscapeCommFunction(h, CLRBREAK);
}

BOOL WINAPI SetCommBreak(HANDLE h) {
    return EscapeCommFunction(h, SETBREAK);
}

// Reports an empty event mask for any valid port.
BOOL WINAPI GetCommMask(HANDLE h, LPDWORD mask) {
    if (port_of(h) == nullptr || mask == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *mask = 0;
    return TRUE;
}

} // extern "C"
