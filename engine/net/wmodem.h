// The modem's text dialogue over a serial line: replies are collected into a bounded ring and
// cut into lines, commands are sent with retries and judged by their reply.
#pragma once

class SerialLineClass;

enum ModemCommandResultType {
    MODEM_CMD_TIMEOUT = 0,
    MODEM_CMD_ERROR = 1,
    MODEM_CMD_OK = 2,
    MODEM_CMD_0 = 3,
};

class WinModemClass {
public:
    enum { RING_SIZE = 8192, REPLY_SIZE = 80, ABORTED = -1000 };
    using AbortFunction = int (*)(void*);
    using EchoFunction = void (*)(char);

    explicit WinModemClass(SerialLineClass* line);
    ~WinModemClass();
    WinModemClass(WinModemClass const&) = delete;
    WinModemClass& operator=(WinModemClass const&) = delete;

    void Set_Modem_Dial_Type(int type) { DialType = type; }
    void Set_Abort_Function(AbortFunction function) { Abort = function; }
    void Set_Echo_Function(EchoFunction function) { Echo = function; }
    // Takes at most `max` bytes that have arrived, echoing each but carriage returns.
    int Read_From_Serial_Port(unsigned char* buffer, int max);
    void Write_To_Serial_Port(void const* bytes, int count);
    // One reply line within `timeout` ticks into `buffer` (`length` bytes, kept terminated), the
    // modem's echo of the command dropped; the ticks left, or the abort function's value.
    int Get_Modem_Result(int timeout, char* buffer, int length, int line_wait);
    ModemCommandResultType Send_Command_To_Modem(char const* command, char terminator, char* reply,
                                                 int reply_length, int timeout, int tries, int line_wait);
    void Dial_Modem(char const* number);
    // Talks to a modem at 9600 baud, 8 data bits, no parity, one stop bit, no handshake, with
    // DTR and RTS raised; false when the line refuses the setting.
    bool Enter_Failsafe_Mode();
    // Back to the speed the line was opened at.
    void Leave_Failsafe_Mode();
    // Raises or drops DTR (a modem hangs up when it drops).
    void Set_Serial_DTR(bool on);
    // The line status: 0x10 clear to send, 0x20 data set ready, 0x40 ring, 0x80 carrier.
    unsigned Get_Modem_Status();
    // Counts and logs the line errors of an error poll (`ClearCommError` bits) and logs its
    // status flags.
    void Debug_Status(unsigned errors, unsigned status_flags);

    SerialLineClass* Line;
    unsigned char* Ring;
    int RingHead = 0;
    int RingCount = 0;
    int DialType = 0;
    AbortFunction Abort = nullptr;
    EchoFunction Echo = nullptr;
    int OpenBaud = 0; // the line's speed when the driver took it over
    int FramingErrors = 0;
    int IOErrors = 0;
    int OverrunErrors = 0;
    int RXOverflows = 0;
    int ParityErrors = 0;
    int TXFullErrors = 0;
    // Bytes waiting in the device's queues at the last error poll.
    unsigned InQueue = 0;
    unsigned OutQueue = 0;

private:
    void Fill_Ring();
    void Poll_Errors();
};
