// A serial port of the host through the emulation's COM calls: "COM1" to "COM9" (also written
// "\\.\COMn") open the terminal that [SerialDevices] or TV2_NATIVE_COMn names (a pseudo-terminal
// serves as a cable). Reads never block.
#pragma once

class SerialLineClass {
public:
    SerialLineClass() = default;
    ~SerialLineClass();
    SerialLineClass(SerialLineClass const&) = delete;
    SerialLineClass& operator=(SerialLineClass const&) = delete;

    // The host device of a port name, or null when the name is no port or none is configured.
    static char const* Device_Path(char const* port_name);
    // Opens the named port raw at `baud`, 8 data bits, no parity, one stop bit; false when the
    // name has no device or the device does not open.
    bool Open(char const* port_name, int baud);
    // Opens an already open terminal descriptor as the line (the line owns it from then on).
    bool Adopt(int fd, int baud);
    void Close();
    bool Is_Open() const { return Port != nullptr; }
    // At most `max` bytes that have arrived; 0 when none.
    int Read(void* buf, int max);
    // Writes all `len` bytes unless the line stays full (a bounded wait); the bytes written.
    int Write(void const* buf, int len);
    // Line status bits: 0x10 clear to send, 0x20 data set ready, 0x40 ring, 0x80 carrier.
    unsigned Modem_Status() const;
    // Raises or drops data-terminal-ready (a modem hangs up when it drops).
    bool Set_DTR(bool on);
    // Drops what waits to be read or sent.
    void Purge();
    // The speed the line runs at, 0 when closed.
    int Baud() const;

    void* Port = nullptr; // the emulation's port handle
private:
    bool Configure(int baud);
};
