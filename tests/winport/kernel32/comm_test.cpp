// Serial ports over a pseudo-terminal pair: the test holds the master end as the far side of the
// cable and opens the slave through CreateFileA. Needs /dev/pts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "windows.h"
#include "winport/kernel32/comm.h"

namespace {

struct CommCable {
    int Master = -1;
    std::string Slave;
    CommCable() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
        char const* name = ptsname(Master);
        if (name != nullptr) Slave = name;
        // The far end is raw too, so bytes pass both ways untouched.
        termios mode{};
        if (tcgetattr(Master, &mode) == 0) {
            cfmakeraw(&mode);
            tcsetattr(Master, TCSANOW, &mode);
        }
    }
    ~CommCable() {
        if (Master >= 0) close(Master);
        for (int port = 1; port <= 9; port++) tv2port::serial_device_set(port, nullptr);
    }
    // What the far end has received within a generous bound.
    std::string Take(size_t want) {
        std::string got;
        for (int waits = 0; got.size() < want && waits < 200; waits++) {
            pollfd ready{Master, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char bytes[256];
            ssize_t const n = read(Master, bytes, sizeof bytes);
            if (n > 0) got.append(bytes, size_t(n));
        }
        return got;
    }
    void Put(char const* text) {
        ASSERT_EQ(write(Master, text, std::strlen(text)), ssize_t(std::strlen(text)));
    }
};

HANDLE Open_Port(char const* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
}

void Return_At_Once(HANDLE port) {
    COMMTIMEOUTS at_once{0xFFFFFFFFu, 0, 0, 0, 2000};
    ASSERT_TRUE(SetCommTimeouts(port, &at_once));
}

TEST(CommPorts, OpenOnlyTheTerminalTheSettingsName) {
    CommCable cable;
    ASSERT_FALSE(cable.Slave.empty());
    unsetenv("TV2_NATIVE_COM5");
    unsetenv("TV2_NATIVE_COM6");

    SetLastError(0);
    EXPECT_EQ(Open_Port("COM5"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // A character device that is no terminal, a missing path and a plain file are refused.
    char plain[] = "/tmp/comm_test_XXXXXX";
    int const fd = mkstemp(plain);
    ASSERT_GE(fd, 0);
    close(fd);
    for (char const* path : {"/dev/null", "/nonexistent/tty", static_cast<char const*>(plain)}) {
        tv2port::serial_device_set(5, path);
        EXPECT_EQ(Open_Port("COM5"), INVALID_HANDLE_VALUE) << path;
    }
    unlink(plain);

    tv2port::serial_device_set(5, cable.Slave.c_str());
    for (char const* name : {"COM5", "com5", "\\\\.\\COM5"}) {
        HANDLE port = Open_Port(name);
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << name;
        EXPECT_TRUE(CloseHandle(port));
    }
    EXPECT_EQ(tv2port::serial_port_number("COM0"), 0);
    EXPECT_EQ(tv2port::serial_port_number("COM10"), 0);
    EXPECT_EQ(tv2port::serial_port_number("LPT1"), 0);

    // The environment names a device the settings leave open, and the settings win over it.
    setenv("TV2_NATIVE_COM6", cable.Slave.c_str(), 1);
    EXPECT_EQ(tv2port::serial_device_path("COM6"), cable.Slave);
    tv2port::serial_device_set(6, "/dev/null");
    EXPECT_EQ(tv2port::serial_device_path("COM6"), "/dev/null");
    EXPECT_EQ(Open_Port("COM6"), INVALID_HANDLE_VALUE);
    unsetenv("TV2_NATIVE_COM6");
}

TEST(CommPorts, LineSettingsReachTheTerminal) {
    CommCable cable;
    tv2port::serial_device_set(2, cable.Slave.c_str());
    HANDLE port = Open_Port("COM2");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    dcb.BaudRate = 57600;
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fFlags = 1u | (DTR_CONTROL_ENABLE << DCB_DTR_CONTROL_SHIFT) | DCB_OUTX_CTS_FLOW |
                 (RTS_CONTROL_HANDSHAKE << DCB_RTS_CONTROL_SHIFT);
    ASSERT_TRUE(SetCommState(port, &dcb));

    // A second look at the terminal sees what was set.
    int const probe = open(cable.Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(probe, &mode), 0);
    close(probe);
    // A pseudo-terminal keeps eight bits without parity whatever is asked, so the state read
    // back is the terminal's, not the request's.
    EXPECT_EQ(cfgetospeed(&mode), speed_t(B57600));
    EXPECT_EQ(mode.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(mode.c_cflag & PARENB, 0u);
    EXPECT_NE(mode.c_cflag & CSTOPB, 0u);
    EXPECT_NE(mode.c_cflag & CRTSCTS, 0u);

    DCB back{};
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 57600u);
    EXPECT_EQ(back.ByteSize, 8);
    EXPECT_EQ(back.Parity, NOPARITY);
    EXPECT_EQ(back.StopBits, TWOSTOPBITS);
    EXPECT_NE(back.fFlags & DCB_OUTX_CTS_FLOW, 0u);

    // One stop bit and no flow control at 9600.
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fFlags = 1u;
    ASSERT_TRUE(SetCommState(port, &dcb));
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 9600u);
    EXPECT_EQ(back.ByteSize, 8);
    EXPECT_EQ(back.Parity, NOPARITY);
    EXPECT_EQ(back.StopBits, ONESTOPBIT);
    EXPECT_EQ(back.fFlags & DCB_OUTX_CTS_FLOW, 0u);

    // A speed the host has no setting for and a byte size out of range change nothing.
    for (auto bad : {DCB{sizeof(DCB), 12345, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
                     DCB{sizeof(DCB), 19200, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0}}) {
        SetLastError(0);
        EXPECT_FALSE(SetCommState(port, &bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, 9600u);
    EXPECT_TRUE(SetupComm(port, 4096, 4096));
    EXPECT_TRUE(CloseHandle(port));
}

TEST(CommPorts, TransfersPassBothWaysAndPurgeDropsWhatWaits) {
    CommCable cable;
    tv2port::serial_device_set(1, cable.Slave.c_str());
    HANDLE port = Open_Port("COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    Return_At_Once(port);

    char buffer[64];
    DWORD done = 99;
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED written{};
    written.hEvent = event;
    ASSERT_TRUE(WriteFile(port, "ATZ\r", 4, nullptr, &written));
    DWORD result = 0;
    ASSERT_TRUE(GetOverlappedResult(port, &written, &result, TRUE));
    EXPECT_EQ(result, 4u);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(cable.Take(4), "ATZ\r");

    // The first bytes end a read that waits for them (MAXDWORD, MAXDWORD, n).
    cable.Put("OK\r\n");
    COMMTIMEOUTS first{0xFFFFFFFFu, 0xFFFFFFFFu, 20000, 0, 2000};
    ASSERT_TRUE(SetCommTimeouts(port, &first));
    ResetEvent(event);
    OVERLAPPED read{};
    read.hEvent = event;
    std::string heard;
    for (int tries = 0; heard.size() < 4 && tries < 4; tries++) {
        ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, nullptr, &read));
        ASSERT_TRUE(GetOverlappedResult(port, &read, &result, TRUE));
        heard.append(buffer, result);
    }
    EXPECT_EQ(heard, "OK\r\n");

    // What waits in the queue is counted, and purging drops it.
    Return_At_Once(port);
    cable.Put("RING\r");
    COMSTAT status{};
    DWORD errors = 7;
    for (int waits = 0; status.cbInQue < 5 && waits < 200; waits++) {
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
        if (status.cbInQue < 5) poll(nullptr, 0, 50);
    }
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(status.cbInQue, 5u);
    ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR));
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(status.cbInQue, 0u);
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    CloseHandle(event);
    EXPECT_TRUE(CloseHandle(port));
    SetLastError(0);
    EXPECT_FALSE(ReadFile(port, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(PurgeComm(port, PURGE_RXCLEAR));
}

TEST(CommPorts, ALineWithoutModemSignalsIsReadyWhileOpen) {
    CommCable cable;
    tv2port::serial_device_set(3, cable.Slave.c_str());
    HANDLE port = Open_Port("COM3");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(port, &status));
    EXPECT_EQ(status, DWORD(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON));

    // Dropping and raising data-terminal-ready is remembered in the line state.
    ASSERT_TRUE(EscapeCommFunction(port, CLRDTR));
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ((dcb.fFlags >> DCB_DTR_CONTROL_SHIFT) & 3u, DWORD(DTR_CONTROL_DISABLE));
    ASSERT_TRUE(EscapeCommFunction(port, SETDTR));
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ((dcb.fFlags >> DCB_DTR_CONTROL_SHIFT) & 3u, DWORD(DTR_CONTROL_ENABLE));
    EXPECT_TRUE(EscapeCommFunction(port, CLRRTS));
    EXPECT_TRUE(EscapeCommFunction(port, SETRTS));
    SetLastError(0);
    EXPECT_FALSE(EscapeCommFunction(port, 77));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseHandle(port));
    EXPECT_FALSE(GetCommModemStatus(port, &status));
}

} // namespace
