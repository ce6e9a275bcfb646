/*
 * Holds the text dialogue with a modem. Bytes go from the line into a ring, from there into a
 * reply buffer, and Get_Modem_Result cuts the reply out; Send_Command_To_Modem repeats a command
 * until such a reply settles it or the time runs out. Each refill of the ring also polls the
 * line's errors and adds them to the counters. The line belongs to the caller and must outlive
 * this object, which frees only its ring.
 */
#include "net/wmodem.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/debugline.h"
#include "foundation/timer.h"
#include "net/serial_line.h"

namespace {

// A reply that never ends its line is given up after this many ticks beyond its time-out (10 s).
constexpr int REPLY_GRACE = 625;

bool Line_End(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

// The line should be open by now, since its present speed is what Leave_Failsafe_Mode restores; a
// null or closed line leaves OpenBaud at 0.
WinModemClass::WinModemClass(SerialLineClass* line) : Line(line), Ring(new unsigned char[RING_SIZE]) {
    OpenBaud = Line != nullptr ? Line->Baud() : 0;
}

WinModemClass::~WinModemClass() {
    delete[] Ring;
}

void WinModemClass::Fill_Ring() {
    if (Line == nullptr) return;
    // The ring never holds more than its size; what does not fit stays in the device.
    while (RingCount < RING_SIZE) {
        int const tail = (RingHead + RingCount) % RING_SIZE;
        // One read can fill only an unbroken stretch. With the head at 8000 and 100 bytes held,
        // the tail is 8100 and this read takes at most 92; the next pass goes on at index 0 with
        // room for 8000.
        int const room = tail >= RingHead ? RING_SIZE - tail : RingHead - tail;
        int const space = room < RING_SIZE - RingCount ? room : RING_SIZE - RingCount;
        int const got = Line->Read(Ring + tail, space);
        if (got <= 0) break;
        RingCount += got;
    }
    Poll_Errors();
}

void WinModemClass::Poll_Errors() {
    if (Line == nullptr || Line->Port == nullptr) return;
    DWORD errors = 0;
    COMSTAT status{};
    // The call also clears the device's error state, so an error counted now is not counted again
    // at the next poll.
    if (!ClearCommError(static_cast<HANDLE>(Line->Port), &errors, &status)) return;
    InQueue = status.cbInQue;
    OutQueue = status.cbOutQue;
    // The status flags are logged only together with an error, so a line merely waiting for CTS
    // stays silent here.
    if (errors != 0) Debug_Status(errors, status.fFlags);
}

void WinModemClass::Debug_Status(unsigned errors, unsigned status_flags) {
    struct ErrorBit {
        unsigned bit;
        int WinModemClass::*count; // null: logged, not counted
        char const* log;
    };
    static ErrorBit const error_bits[] = {
        {0x8, &WinModemClass::FramingErrors, "Communications 'Framing' error detected.\n"},
        {0x10, nullptr, "Communications 'Break' detected.\n"},
        {0x400, &WinModemClass::IOErrors, "Communications 'IO' error detected.\n"},
        {0x2, &WinModemClass::OverrunErrors, "Communications 'Receive Overrun' error detected.\n"},
        {0x1, &WinModemClass::RXOverflows, "Communications 'Receive Queue Overflow' error detected.\n"},
        {0x4, &WinModemClass::ParityErrors, "Communications 'Parity' error detected.\n"},
        {0x100, &WinModemClass::TXFullErrors, "Communications 'Transmit Queue Full' error detected.\n"},
    };
    for (ErrorBit const& error : error_bits) {
        // One poll can report several errors: 0xA raises both FramingErrors and OverrunErrors and
        // logs two lines.
        if ((errors & error.bit) == 0) continue;
        if (error.count != nullptr) (this->*error.count)++;
        Debug_Line(error.log);
    }
    static char const* const status_logs[] = {
        "Comm status - Tx waiting for CTS signal\n",  "Comm status - Tx waiting for DSR signal\n",
        "Comm status - Tx waiting for RLSD signal\n", "Comm status - Tx waiting, XOFF char received\n",
        "Comm status - Tx waiting, XOFF char sent\n", "Comm status - EOF character sent\n",
        "Comm status - Character waiting for Tx\n"};
    // The strings stand in the order of the flag bits, so 0x9 logs the CTS wait (bit 0) and the
    // received XOFF (bit 3).
    for (int i = 0; i < 7; i++)
        if ((status_flags & (1u << i)) != 0) Debug_Line(status_logs[i]);
}

int WinModemClass::Read_From_Serial_Port(unsigned char* buffer, int max) {
    Fill_Ring();
    int taken = 0;
    // Bytes beyond `max` stay in the ring for the next call.
    while (taken < max && RingCount > 0) {
        unsigned char const c = Ring[RingHead];
        RingHead = (RingHead + 1) % RING_SIZE;
        RingCount--;
        // Carriage returns are kept only from the echo; the buffer still gets them, as
        // Get_Modem_Result finds the end of a line by them.
        if (Echo != nullptr && c != '\r') Echo(char(c));
        buffer[taken++] = c;
    }
    return taken;
}

void WinModemClass::Write_To_Serial_Port(void const* bytes, int count) {
    if (Line != nullptr) Line->Write(bytes, count);
}

// The inner loop collects bytes until a line is complete or time runs out. The outer loop then
// cuts off a leading echo or blank lines and collects again, until the buffer begins with the
// reply itself.
int WinModemClass::Get_Modem_Result(int timeout, char* buffer, int length, int line_wait) {
    if (buffer == nullptr || length <= 0) return 0;
    // With the rest zeroed, the buffer is a terminated string even when the abort function ends
    // the call early.
    std::memset(buffer, 0, size_t(length));
    CDTimerClass<SystemTimerClass> time_left(timeout);
    CDTimerClass<SystemTimerClass> quiet(line_wait);
    // Never restarted, unlike `time_left`, so a modem that keeps sending lines to be dropped
    // cannot hold the call for good. A time-out of 60 ticks gives 685 here.
    CDTimerClass<SystemTimerClass> hard_stop(timeout + REPLY_GRACE);
    int held = 0;
    for (;;) {
        for (;;) {
            if (Abort != nullptr) {
                int const verdict = Abort(nullptr);
                if (verdict != 0) return verdict;
            }
            if (held < length - 1) {
                int const got =
                    Read_From_Serial_Port(reinterpret_cast<unsigned char*>(buffer) + held, length - 1 - held);
                if (got > 0) {
                    held += got;
                    quiet = line_wait;
                }
            }
            if (time_left.Value() <= 0 || held >= length - 1 || hard_stop.Value() <= 0) break;
            // With a `line_wait` of -1 the first carriage return ends the reply. Otherwise the
            // line must also have been quiet for that many ticks, which lets a reply of several
            // lines arrive whole.
            if (std::memchr(buffer, '\r', size_t(held)) != nullptr && (line_wait == -1 || quiet.Value() <= 0))
                break;
        }
        buffer[held] = '\0';
        // Drop the modem's echo of the command and blank lines before the reply.
        int drop = 0;
        if (held >= 2 && buffer[0] == 'A' && buffer[1] == 'T') {
            char const* end = static_cast<char const*>(std::memchr(buffer, '\r', size_t(held)));
            if (end != nullptr) {
                // For "ATZ\r\r\nOK\r\n" the drop starts at 3, moves past the line ends to 6 and
                // leaves "OK\r\n".
                drop = int(end - buffer);
                while (drop < held && Line_End(buffer[drop])) drop++;
            }
        } else if (char const* at = held >= 3 ? std::strstr(buffer + 1, "AT") : nullptr; at != nullptr) {
            // Only what precedes the echo goes now; the next round finds "AT" at the start and
            // cuts it as above.
            drop = int(at - buffer);
        } else if (held > 0 && Line_End(buffer[0])) {
            while (drop < held && Line_End(buffer[drop])) drop++;
        }
        if (drop == 0 || hard_stop.Value() <= 0) break;
        std::memmove(buffer, buffer + drop, size_t(held - drop));
        held -= drop;
        std::memset(buffer + held, 0, size_t(length - held));
        // The dropped text was not the reply, so the wait for the reply starts afresh.
        time_left = timeout;
    }
    // Cuts at the last carriage return, so "OK\r\n" becomes "OK" and a reply of several lines
    // keeps its inner line ends.
    if (char* last = std::strrchr(buffer, '\r'); last != nullptr) *last = '\0';
    return time_left.Value();
}

ModemCommandResultType WinModemClass::Send_Command_To_Modem(char const* command, char terminator, char* reply,
                                                            int reply_length, int timeout, int tries,
                                                            int line_wait) {
    std::string line = command != nullptr ? command : "";
    line += terminator;
    unsigned char stale[REPLY_SIZE];
    // Two reads 100 ms apart discard late bytes of an earlier exchange, which could be taken for
    // the answer to this command.
    Read_From_Serial_Port(stale, REPLY_SIZE);
    Sleep(100);
    Read_From_Serial_Port(stale, REPLY_SIZE);
    // Carried from one try to the next, so the tries draw on what time is left and do not each get
    // the full time-out.
    int left = timeout;
    int const copy_max = reply_length < REPLY_SIZE ? reply_length : REPLY_SIZE;
    for (int attempt = 0; attempt < tries; attempt++) {
        Write_To_Serial_Port(line.data(), int(line.size()));
        if (left <= 0) return MODEM_CMD_TIMEOUT;
        char answer[REPLY_SIZE + 1];
        left = Get_Modem_Result(left, answer, REPLY_SIZE, line_wait);
        // The whole answer must be "0", as a search would also match "300". This and the next two
        // verdicts return before `reply` is written, so the caller gets text only for other
        // answers.
        if (std::strcmp(answer, "0") == 0) return MODEM_CMD_0;
        if (std::strstr(answer, "OK") != nullptr) return MODEM_CMD_OK;
        if (std::strstr(answer, "ERROR") != nullptr) return MODEM_CMD_ERROR;
        if (reply != nullptr && copy_max > 0) {
            // A `reply_length` of 20 keeps at most 19 characters and the terminator.
            size_t const keep = std::min(std::strlen(answer), size_t(copy_max - 1));
            std::memcpy(reply, answer, keep);
            reply[keep] = '\0';
        }
        bool const three_digits = std::strlen(answer) == 3 && answer[0] >= '0' && answer[0] <= '9' &&
                                  answer[1] >= '0' && answer[1] <= '9' && answer[2] >= '0' &&
                                  answer[2] <= '9';
        // An answer such as "123" counts as success, and its digits are already in `reply`.
        if (three_digits) return MODEM_CMD_OK;
        Sleep(100);
        Write_To_Serial_Port("\r", 1);
        Sleep(100);
    }
    return MODEM_CMD_TIMEOUT;
}

// Only sends the command: tone dialling for type 0, pulse for any other. The caller collects the
// outcome with Get_Modem_Result.
void WinModemClass::Dial_Modem(char const* number) {
    std::string line = DialType == 0 ? "ATDT" : "ATDP";
    if (number != nullptr) line += number;
    line += '\r';
    Write_To_Serial_Port(line.data(), int(line.size()));
}

namespace {

bool Apply_Line(SerialLineClass* line, DWORD baud) {
    if (line == nullptr || line->Port == nullptr) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // A failed query is only logged, because the settings that matter are filled in below; the
    // verdict comes from SetCommState.
    if (!GetCommState(line->Port, &dcb)) Debug_Line("GetCommState returned error %s.\n", "");
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fFlags =
        1u | (DTR_CONTROL_ENABLE << DCB_DTR_CONTROL_SHIFT) | (RTS_CONTROL_ENABLE << DCB_RTS_CONTROL_SHIFT);
    if (!SetCommState(line->Port, &dcb)) {
        Debug_Line("SetCommState returned error %s.\n", "");
        return false;
    }
    return true;
}

// Needs an open line, which both callers check beforehand.
void Raise_RTS(SerialLineClass* line, char const* who) {
    if (!EscapeCommFunction(line->Port, SETRTS))
        Debug_Line("%s - EscapeCommFunction failed to set state of RTS line. Error code %d, %s\n", who,
                   int(GetLastError()), "");
}

} // namespace

bool WinModemClass::Enter_Failsafe_Mode() {
    Debug_Line("WinModemClass - Entering failsafe mode\n");
    if (Line == nullptr || !Line->Is_Open()) return false;
    Line->Purge();
    // The ring is emptied along with the device queues, so bytes received at the old speed cannot
    // mix with the next replies.
    RingHead = RingCount = 0;
    if (!Apply_Line(Line, 9600)) return false;
    Set_Serial_DTR(true);
    Raise_RTS(Line, "Enter_Failsafe_Mode");
    return true;
}

void WinModemClass::Leave_Failsafe_Mode() {
    Debug_Line("WinModemClass - Leaving failsafe mode\n");
    if (Line == nullptr || !Line->Is_Open()) return;
    Line->Purge();
    RingHead = RingCount = 0;
    // A speed that was unknown at construction (0) becomes 9600.
    Apply_Line(Line, DWORD(OpenBaud > 0 ? OpenBaud : 9600));
    Raise_RTS(Line, "Leave_Failsafe_Mode");
    Set_Serial_DTR(true);
}

void WinModemClass::Set_Serial_DTR(bool on) {
    if (Line == nullptr || !Line->Set_DTR(on))
        Debug_Line("Set_Serial_DTR - EscapeCommFunction failed with error code %d, %s\n", int(GetLastError()),
                   "");
}

unsigned WinModemClass::Get_Modem_Status() {
    // 0 can mean a closed line as well as one with no signal raised.
    return Line != nullptr ? Line->Modem_Status() : 0;
}
