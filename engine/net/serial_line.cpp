/*
 * Turns a named COM port, or a terminal descriptor that is already open, into one raw serial line
 * and moves bytes over it. Open and Adopt both drop the line held before, store the new handle in
 * Port and finish in Configure. The transfer and control calls test Port for null first, so on a
 * closed line they answer 0 or false, or do nothing.
 */
#include "net/serial_line.h"

#include <windows.h>

#include <string>

#include "winport/kernel32/comm.h"

SerialLineClass::~SerialLineClass() {
    Close();
}

char const* SerialLineClass::Device_Path(char const* port_name) {
    // Kept per thread so that the returned pointer outlives the call; the next call on the same
    // thread overwrites the text.
    thread_local std::string path;
    path = tv2port::serial_device_path(port_name);
    return path.empty() ? nullptr : path.c_str();
}

bool SerialLineClass::Open(char const* port_name, int baud) {
    Close();
    // Checked before CreateFileA, which would otherwise open an ordinary file of that name.
    if (tv2port::serial_port_number(port_name) == 0) return false;
    HANDLE const port = CreateFileA(port_name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
    // The failure value is not null, so it must not reach Port, where the other methods would take
    // it for an open line.
    if (port == INVALID_HANDLE_VALUE) return false;
    Port = port;
    return Configure(baud);
}

bool SerialLineClass::Adopt(int fd, int baud) {
    Close();
    HANDLE const port = tv2port::comm_adopt(fd);
    if (port == INVALID_HANDLE_VALUE) return false;
    Port = port;
    return Configure(baud);
}

bool SerialLineClass::Configure(int baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(Port, &dcb);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // Assigning the whole word clears the other flags, so neither hardware nor XON/XOFF
    // handshaking can hold up the line; bit 0 is binary mode.
    dcb.fFlags =
        1u | (DTR_CONTROL_ENABLE << DCB_DTR_CONTROL_SHIFT) | (RTS_CONTROL_ENABLE << DCB_RTS_CONTROL_SHIFT);
    dcb.BaudRate = DWORD(baud);
    // A speed the host lacks runs at 9600, as the modem's own fallback does.
    if (!SetCommState(Port, &dcb)) {
        dcb.BaudRate = 9600;
        SetCommState(Port, &dcb);
    }
    SetupComm(Port, 8192, 8192);
    // Reads answer at once; a line that stays full for a fifth of a second has no partner
    // reading, and the connection resends once the partner resynchronises.
    COMMTIMEOUTS timeouts{0xFFFFFFFFu, 0, 0, 0, 200};
    // The write limit is 0 ms per byte plus 200 ms, so 10 bytes and 4000 bytes get the same wait.
    SetCommTimeouts(Port, &timeouts);
    PurgeComm(Port, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return true;
}

void SerialLineClass::Close() {
    if (Port != nullptr) CloseHandle(Port);
    Port = nullptr;
}

int SerialLineClass::Read(void* buf, int max) {
    if (Port == nullptr || max <= 0) return 0;
    OVERLAPPED pending{};
    DWORD got = 0;
    if (!ReadFile(Port, buf, DWORD(max), nullptr, &pending)) return 0;
    if (!GetOverlappedResult(Port, &pending, &got, FALSE)) return 0;
    return int(got);
}

int SerialLineClass::Write(void const* buf, int len) {
    if (Port == nullptr || len <= 0) return 0;
    OVERLAPPED pending{};
    DWORD put = 0;
    if (!WriteFile(Port, buf, DWORD(len), nullptr, &pending)) return 0;
    // Waits for the end of the write, because `pending` lives on this stack frame; a write cut
    // short by the time-out gives fewer than `len`.
    if (!GetOverlappedResult(Port, &pending, &put, TRUE)) return 0;
    return int(put);
}

unsigned SerialLineClass::Modem_Status() const {
    DWORD status = 0;
    if (Port == nullptr || !GetCommModemStatus(Port, &status)) return 0;
    return unsigned(status);
}

bool SerialLineClass::Set_DTR(bool on) {
    return Port != nullptr && EscapeCommFunction(Port, on ? SETDTR : CLRDTR);
}

void SerialLineClass::Purge() {
    if (Port != nullptr) PurgeComm(Port, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

int SerialLineClass::Baud() const {
    DCB dcb{};
    // Asked of the device, so after the fallback in Configure this gives 9600 and not the speed
    // requested.
    if (Port == nullptr || !GetCommState(Port, &dcb)) return 0;
    return int(dcb.BaudRate);
}
