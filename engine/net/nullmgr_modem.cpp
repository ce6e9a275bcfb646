// The manager's modem dialogue: preparing the modem, dialling, answering a ring and hanging up,
// each through the driver's commands and the prompts the front end gives it.
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "net/wmodem.h"
#include "session/session.h"

namespace {

// CANCELLED is what Abort_Modem hands the driver, and the wait loops compare Get_Modem_Result's
// value with it. It is far below zero so that it stands apart from a wait that merely ran out.
enum { REPLY_BYTES = 81, CANCELLED = -1000 };

// For the log alone; anything but the three named results is reported as a time-out.
char const* Result_Name(ModemCommandResultType result) {
    switch (result) {
    case MODEM_CMD_OK:
        return "MODEM_CMD_OK";
    case MODEM_CMD_0:
        return "MODEM_CMD_0";
    case MODEM_CMD_ERROR:
        return "MODEM_CMD_ERROR";
    default:
        return "MODEM_CMD_TIMEOUT";
    }
}

// Accepts either positive result. Some steps below compare with MODEM_CMD_OK directly and are
// stricter.
bool Succeeded(ModemCommandResultType result) {
    return result == MODEM_CMD_OK || result == MODEM_CMD_0;
}

// The manager whose dialling or answering is under way, for the driver's abort hook.
NullModemClass* Waiting = nullptr;

// The hook finds its manager through Waiting, not through its argument. It pumps the window
// messages first, so that a cancel pressed during this call is noticed at once; 0 lets the wait go
// on.
int Abort_Modem(void*) {
    NullModemClass* manager = Waiting;
    if (manager == nullptr) return 0;
    bool const ended = manager->Prompts.Pump != nullptr && manager->Prompts.Pump();
    return ended || manager->ModemDialogIsOpen ? CANCELLED : 0;
}

void Upper(char* text) {
    // The cast matters: toupper is undefined for negative values, and line noise can hold bytes
    // above 127.
    for (; *text != '\0'; ++text) *text = char(std::toupper((unsigned char)*text));
}

// Compares just the prefix, so "NO C" recognises "NO CARRIER" without needing the rest of the
// line.
bool Starts(char const* text, char const* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The target must hold 80 bytes. At most 79 are copied over the zero fill, so the result is always
// terminated.
void Keep_Reply(char* target, char const* reply) {
    std::memset(target, 0, 80);
    std::memcpy(target, reply, strnlen(reply, 79));
}

// Shows the box and keeps the hook and cancel flag until the dialogue ends, whatever its end.
class ModemWaitScope {
public:
    // Box has three meanings: a real box, null when Show_Box failed, and the manager's own address
    // when there is no Show_Box. The last counts as shown but is never passed to a prompt.
    ModemWaitScope(NullModemClass& manager, char const* label) : Manager(manager) {
        Manager.ModemDialogIsOpen = false;
        Box = Manager.Prompts.Show_Box != nullptr
                  ? Manager.Prompts.Show_Box(label, &Manager.ModemDialogIsOpen)
                  : &Manager;
    }
    // Runs on every return from dialling or answering, so the driver is not left with a hook for a
    // dialogue that is over.
    ~ModemWaitScope() {
        if (Manager.SerialPort != nullptr) Manager.SerialPort->Set_Abort_Function(nullptr);
        if (Waiting == &Manager) Waiting = nullptr;
        Manager.ModemDialogIsOpen = false;
        if (Box != nullptr && Box != &Manager && Manager.Prompts.End_Box != nullptr)
            Manager.Prompts.End_Box(Box);
    }
    ModemWaitScope(ModemWaitScope const&) = delete;
    ModemWaitScope& operator=(ModemWaitScope const&) = delete;
    bool Shown() const { return Box != nullptr; }
    void Set_Text(char const* label) {
        if (Box != &Manager && Manager.Prompts.Set_Box_Text != nullptr)
            Manager.Prompts.Set_Box_Text(Box, label);
    }
    // Needs a non-null SerialPort, which both callers check before making the scope. Waiting is
    // set before the hook is installed because the hook reads it.
    void Hook() {
        Waiting = &Manager;
        Manager.SerialPort->Set_Abort_Function(Abort_Modem);
        Manager.ModemDialogIsOpen = false;
    }
    // Pumps before looking at the flag, since the pump is what lets a button press set it.
    bool Cancelled() const {
        bool const ended = Manager.Prompts.Pump != nullptr && Manager.Prompts.Pump();
        return ended || Manager.ModemDialogIsOpen;
    }

private:
    // ModemDialogIsOpen in this manager doubles as the cancel flag: Show_Box receives its address,
    // and true means the player cancelled.
    NullModemClass& Manager;
    void* Box = nullptr;
};

} // namespace

// Once failsafe mode is entered, every way out must leave it again. Failures go through give_up,
// which also closes the box; success does both by hand and then tests the modem once more.
bool NullModemClass::Detect_Modem(SerialSettingsType const* settings, bool) {
    if (SerialPort == nullptr || settings == nullptr) return false;
    WinModemClass& port = *SerialPort;
    Debug_Line("Detecting modem\n");
    if (!port.Enter_Failsafe_Mode()) return false;
    // As in ModemWaitScope, the manager's own address marks that no box prompt is set. The null
    // argument means this box has no cancel button.
    void* box = Prompts.Show_Box != nullptr ? Prompts.Show_Box("TXT_INITIALIZING_MODEM", nullptr) : this;
    auto end_box = [&] {
        if (box != this && Prompts.End_Box != nullptr) Prompts.End_Box(box);
    };
    auto give_up = [&] {
        end_box();
        port.Leave_Failsafe_Mode();
        return false;
    };
    // A failure asks "ignore or cancel"; true when the player cancelled.
    auto cancelled = [&](char const* label) {
        return Prompts.Ask_Cancel != nullptr && Prompts.Ask_Cancel(label);
    };
    if (box == nullptr) {
        port.Leave_Failsafe_Mode();
        return false;
    }
    char reply[REPLY_BYTES] = {};
    // Empties reply first so that an earlier answer is not left in it. The result code is what the
    // steps below judge.
    auto send = [&](char const* command, int delay, int tries) {
        reply[0] = '\0';
        return port.Send_Command_To_Modem(command, '\r', reply, REPLY_BYTES, delay, tries, -1);
    };
    // Q0 lets result codes through and V1 makes them words, which dialling and answering rely on
    // when they look for texts such as "BUSY" or "RING".
    static char const* const setup[][2] = {{"ATE1", "Sending echo on command\n"},
                                           {"ATQ0", "Sending result codes on command\n"},
                                           {"ATV1", "Sending verbose result codes command\n"}};
    for (auto const& step : setup) {
        Debug_Line(step[1]);
        // These results are logged and nothing more; the plain "AT" below decides whether the
        // modem is there.
        Debug_Line("Command response was %s\n", Result_Name(send(step[0], 90, 2)));
    }
    ModemVerboseOn = 1;
    ModemEchoOn = 1;
    if (!Succeeded(send("AT", 180, 2))) {
        Debug_Line("Modem failed to respond to 'AT' command\n");
        return give_up();
    }

    int const index = settings->InitStringIndex;
    // With no usable init string an empty command is sent instead, and its result is ignored.
    if (index == -1 || index < 0 || index >= Session.InitStrings.Count() ||
        Session.InitStrings[index] == nullptr) {
        send("", 300, 1);
    } else {
        Debug_Line("Sending init strings\n");
        std::string const strings = Session.InitStrings[index];
        size_t from = 0;
        // Sends the pieces between bars one by one. For "ATZ|ATE1", from goes 0, 4, then 9, one
        // past the size of 8, which ends the loop. A trailing bar leaves from equal to the size,
        // where substr still validly gives an empty piece, and empty pieces are skipped.
        while (from <= strings.size()) {
            size_t const bar = strings.find('|', from);
            std::string const chunk =
                strings.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            from = bar == std::string::npos ? strings.size() + 1 : bar + 1;
            if (chunk.empty()) continue;
            Debug_Line("Sending %s\n", chunk.c_str());
            if (!Succeeded(send(chunk.c_str(), 90, 1))) {
                if (cancelled("TXT_ERROR_NO_INIT")) return give_up();
                // A failure the player ignores drops the remaining init strings, but detection
                // continues.
                break;
            }
        }
    }

    // Applies to a port chosen by modem name, and then only if Init found that modem installed.
    if (settings->Port == 1 && ModemRegistry != nullptr) {
        ModemRegistryStringsType const& entry = *ModemRegistry;
        // Each installed-modem string is judged by its own reply.
        auto installed = [&](char const* text, char const* log, char const* failure) {
            // A string the modem does not have counts as success, so the player is not asked about
            // it.
            if (text[0] == '\0') return true;
            Debug_Line(log);
            std::string const command = std::string("AT") + text;
            if (Succeeded(send(command.c_str(), 60, 1))) return true;
            return !cancelled(failure);
        };
        if (!installed(entry.HardwareFlowControl, "Sending flow control init\n",
                       "TXT_NO_FLOW_CONTROL_RESPONSE"))
            return give_up();
        // Sends either the enable or the disable string, so the modem is told the setting in both
        // cases.
        bool const compression =
            settings->Compression != 0
                ? installed(entry.CompressionEnable, "Sending data compression enable init\n",
                            "TXT_NO_COMP_ENABLE_RESPONSE")
                : installed(entry.CompressionDisable, "Sending data compression disable init\n",
                            "TXT_NO_COMP_DISABLE_RESPONSE");
        if (!compression) return give_up();
        bool const correction =
            settings->ErrorCorrection != 0
                ? installed(entry.ErrorControlEnable, "Sending error correction enable init\n",
                            "TXT_NO_EC_ENABLE_RESPONSE")
                : installed(entry.ErrorControlDisable, "Sending error correction disable init\n",
                            "TXT_NO_EC_DISABLE_RESPONSE");
        if (!correction) return give_up();
    }

    Debug_Line("Sending disable auto-answer\n");
    // Setting S0 to 0 keeps the modem from picking up by itself; Answer_Modem sends the ATA when
    // it sees a ring. Here any result but MODEM_CMD_OK puts the question to the player.
    if (send("ATS0=0", 90, 2) != MODEM_CMD_OK && cancelled("TXT_ERROR_NO_DISABLE")) return give_up();

    end_box();
    Debug_Line("Modem detected OK\n");
    port.Leave_Failsafe_Mode();
    // A failure here returns false without asking, as the box is closed and failsafe mode already
    // left.
    if (Succeeded(send("AT", 90, 2))) return true;
    Debug_Line("Modem failed to respond to 'AT' command\n");
    return false;
}

// One budget of ModemWaitCarrier ticks covers the whole wait: each read returns what is left and
// the next read gets that. Unrecognised lines therefore use up time but do not end the wait.
DialStatusType NullModemClass::Dial_Modem(char const* number, DialMethodType method, bool reconnect) {
    Debug_Line("Dial_Modem\n");
    if (SerialPort == nullptr) return DIAL_ERROR;
    WinModemClass& port = *SerialPort;
    ModemWaitScope wait(*this, reconnect ? "TXT_MODEM_CONNERR_REDIALING" : "TXT_DIALING");
    if (!wait.Shown()) return DIAL_ERROR;
    char reply[REPLY_BYTES] = {};
    port.Set_Modem_Dial_Type(method);
    // Reads what the modem may still be sending and ignores it, so that an old reply is not taken
    // for the result of this call.
    port.Get_Modem_Result(60, reply, REPLY_BYTES, -1);
    port.Dial_Modem(number);
    wait.Hook();
    int time = ModemWaitCarrier;
    DialStatusType result = DIAL_TIMEOUT;
    bool recognised = false;
    bool cancelled = false;
    while (!recognised) {
        if (wait.Cancelled()) {
            cancelled = true;
            break;
        }
        std::memset(reply, 0, sizeof reply);
        int const left = port.Get_Modem_Result(time, reply, REPLY_BYTES, 15);
        // Must be tested before the value is stored as time, or a cancel would look like a
        // time-out.
        if (left == CANCELLED) {
            cancelled = true;
            break;
        }
        time = left;
        Upper(reply);
        if (reply[0] != '\0') Debug_Line("From Modem: %s\n", reply);
        recognised = true;
        // Looked for anywhere in the line, while the failures must stand at its start. "CONNECT
        // 9600" is kept whole in ModemRXString, so the speed the modem reported is not lost.
        if (std::strstr(reply, "CON") != nullptr) {
            result = DIAL_CONNECTED;
            Keep_Reply(ModemRXString, reply);
        } else if (Starts(reply, "BUSY")) {
            result = DIAL_BUSY;
        } else if (Starts(reply, "NO C")) {
            result = DIAL_NO_CARRIER;
        } else if (Starts(reply, "NO D")) {
            result = DIAL_NO_DIAL_TONE;
        } else if (Starts(reply, "ERRO")) {
            result = DIAL_ERROR;
        } else {
            recognised = false;
        }
        if (recognised) Debug_Line("Dial result is %s\n", reply);
        // The pass that used up the time counts as the time-out, even with a result.
        if (time <= 0) {
            recognised = true;
            result = DIAL_TIMEOUT;
        }
    }
    if (cancelled) {
        // A modem that is still dialling gives up when it receives a character, so this ends the
        // attempt.
        port.Write_To_Serial_Port("\r", 2);
        Debug_Line("Dialling cancelled\n");
        return DIAL_CANCELLED;
    }
    if (result == DIAL_TIMEOUT) {
        Debug_Line("NullModemClass::Dial_Modem has timed out\n");
        port.Write_To_Serial_Port("\r", 2);
    }
    return result;
}

// Works in two phases, waiting for a ring and then, once ATA is sent, for the connect. The same
// loop serves both, and answering tells them apart.
DialStatusType NullModemClass::Answer_Modem(bool reconnect) {
    if (SerialPort == nullptr) return DIAL_ERROR;
    WinModemClass& port = *SerialPort;
    ModemWaitScope wait(*this, reconnect ? "TXT_MODEM_CONNERR_WAITING" : "TXT_WAITING_FOR_CALL");
    Debug_Line("Waiting for ring\n");
    if (!wait.Shown()) return DIAL_ERROR;
    wait.Hook();
    bool answering = false;
    int time = 3600;
    char reply[REPLY_BYTES] = {};
    for (;;) {
        if (wait.Cancelled()) break;
        std::memset(reply, 0, sizeof reply);
        int const left = port.Get_Modem_Result(time, reply, REPLY_BYTES, answering ? 15 : -1);
        Debug_Line("Get_Modem_Result returned %d\n", left);
        if (left == CANCELLED) break;
        time = left;
        Upper(reply);
        if (reply[0] != '\0') Debug_Line("From Modem: %s\n", reply);
        if (Starts(reply, "RING")) {
            wait.Set_Text("TXT_ANSWERING");
            Debug_Line("Answering with ATA\n");
            port.Write_To_Serial_Port("ATA\r", 4);
            // The connect gets a fresh budget, however much of the ring wait was used. The
            // continue then skips the reply tests, which concern other texts.
            time = ModemWaitCarrier;
            answering = true;
            continue;
        }
        if (std::strstr(reply, "CONNECT") != nullptr) {
            Keep_Reply(ModemRXString, reply);
            return DIAL_CONNECTED;
        }
        if (Starts(reply, "BUSY")) return DIAL_BUSY;
        if (Starts(reply, "NO C")) return DIAL_NO_CARRIER;
        if (Starts(reply, "ERRO")) {
            if (Prompts.Tell != nullptr) Prompts.Tell("TXT_ERROR_ERROR");
            return DIAL_ERROR;
        }
        if (time > 0) continue;
        if (!answering) {
            // Before a ring, running out just starts another 3600 ticks, so this phase has no
            // time-out.
            time = 3600;
            continue;
        }
        // The call may be up although no CONNECT text was read, so carrier detect decides. The
        // driver is asked directly because the manager's Get_Modem_Status would also send "AT"
        // into the call. "Connected" is then kept in place of the missing reply.
        if (port.Get_Modem_Status() & 0x80u) {
            Keep_Reply(ModemRXString, "Connected");
            return DIAL_CONNECTED;
        }
        Debug_Line("NullModemClass::Answer_Modem has timed out\n");
        if (Prompts.Tell != nullptr) Prompts.Tell("TXT_ERROR_TIMEOUT");
        return DIAL_TIMEOUT;
    }
    Debug_Line("Answering cancelled\n");
    port.Write_To_Serial_Port("\r", 2);
    return DIAL_CANCELLED;
}

// Tries the gentlest way first and returns true as soon as the modem answers "AT", because it is
// then in command mode. ATH and ATZ are reached only when neither a plain "AT" nor dropping DTR
// brought an answer.
bool NullModemClass::Hangup_Modem() {
    if (SerialPort == nullptr || Line == nullptr || !Line->Is_Open()) return false;
    WinModemClass& port = *SerialPort;
    // The background call-back leaves the link alone while the modem talks commands.
    Session.ModemFlags &= ~1u;
    // The destructor sets the flag again on every return below, and does so even if it was clear
    // on entry.
    struct Restore {
        ~Restore() { Session.ModemFlags |= 1u; }
    } restore;
    char reply[REPLY_BYTES] = {};
    auto send = [&](char const* command, int delay) {
        return port.Send_Command_To_Modem(command, '\r', reply, REPLY_BYTES, delay, 1, -1);
    };
    if (send("AT", 90) == MODEM_CMD_OK) return true;
    port.Set_Serial_DTR(false);
    // Holds DTR low for 53 ticks, sleeping between checks, so that a modem set to obey DTR has
    // time to notice and drop the call.
    for (CDTimerClass<SystemTimerClass> drop(53); drop.Value() > 0;) Sleep(16);
    port.Set_Serial_DTR(true);
    if (send("AT", 90) == MODEM_CMD_OK) return true;
    // The escape sequence is recognised only after a silence on the line; without this pause the
    // modem would pass the characters on as data. Whatever arrives meanwhile is ignored.
    for (int left = ModemGuardTime; left > 0;) left = port.Get_Modem_Result(left, reply, REPLY_BYTES, -1);
    char const escape[3] = {ModemESCCode, ModemESCCode, ModemESCCode};
    // The array has no terminator, so the length is given. No carriage return follows, as it would
    // break the silence needed after the sequence.
    port.Write_To_Serial_Port(escape, 3);
    for (int left = ModemGuardTime; left > 0;) {
        left = port.Get_Modem_Result(left, reply, REPLY_BYTES, -1);
        // An OK shows that command mode is reached, so the rest of the guard time need not be
        // waited out.
        if (Starts(reply, "OK")) break;
    }
    // Hanging up can take long, hence the much larger delay. The reset is sent only after the
    // modem has confirmed the hang-up, and both must return MODEM_CMD_OK for a true result.
    if (send("ATH", ModemHangupDelay) != MODEM_CMD_OK) return false;
    return send("ATZ", 60) == MODEM_CMD_OK;
}
