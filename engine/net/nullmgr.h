// The serial-link manager: one partner over one serial port. Packets of its one reliable
// connection travel as checked frames; the bytes that arrive are cut back into frames.
#pragma once

#include <string>

#include "net/connmgr.h"

class NullModemConnClass;
class SerialLineClass;
class WinModemClass;
struct SerialSettingsType;

// The outcome of dialling or answering.
enum DialStatusType {
    DIAL_CONNECTED = 0,
    DIAL_NO_CARRIER = 1,
    DIAL_BUSY = 2,
    DIAL_ERROR = 3,
    DIAL_NO_DIAL_TONE = 4,
    DIAL_TIMEOUT = 5,
    DIAL_CANCELLED = 6,
};

enum DialMethodType { DIAL_TOUCH_TONE = 0, DIAL_PULSE = 1 };

// An installed modem's command strings (each sent after "AT"); an empty string is not sent.
struct ModemRegistryStringsType {
    char HardwareFlowControl[64] = {};
    char CompressionEnable[64] = {};
    char CompressionDisable[64] = {};
    char ErrorControlEnable[64] = {};
    char ErrorControlDisable[64] = {};
};

// How the modem dialogue shows itself to the player; an unset member shows nothing, and a
// failure question left unset is answered "ignore".
struct ModemPromptsType {
    // A status box with the text of `label`; with a cancel button when `cancelled` is given,
    // which sets it. Null when no box could be made.
    void* (*Show_Box)(char const* label, bool* cancelled) = nullptr;
    void (*Set_Box_Text)(void* box, char const* label) = nullptr;
    void (*End_Box)(void* box) = nullptr;
    // The two-button question "ignore"/"cancel" about a failure; true for cancel.
    bool (*Ask_Cancel)(char const* label) = nullptr;
    // A box with one "OK" button.
    void (*Tell)(char const* label) = nullptr;
    // Runs the window messages and the game's call-back once; true when the game ended.
    bool (*Pump)() = nullptr;
};

class NullModemClass : public ConnManClass {
public:
    // Built with its queue sizes, its longest message and the magic number its packets carry;
    // nothing is opened or allocated until `Init`.
    NullModemClass(int send_count, int receive_count, int max_length, unsigned short magic)
        : SendQueueSize(send_count), ReceiveQueueSize(receive_count), MaxMessageLength(max_length),
          PacketMagic(magic) {}
    // The program's one manager lives to the end; a manager made for a while is shut down first.
    NullModemClass(NullModemClass const&) = delete;
    NullModemClass& operator=(NullModemClass const&) = delete;

    // Opens the port that `port` selects (0x3F8 "COM1", 0x2F8 "COM2", 0x3E8 "COM3", 0x2E8 "COM4";
    // 1 the port named `devname`) and starts the connection; false when it does not open.
    int Init(int port, int irq, char const* devname, int baud, char parity, int wordlength, int stopbits);
    // Starts the connection on a line that is already open (the manager takes it over).
    int Init_On_Line(SerialLineClass* line);
    // Closes the port and drops the connection and buffers.
    void Shutdown();
    // Drops the connection and buffers; the port stays open.
    int Delete_Connection();
    // 0 when the port the settings name opens (it is closed again at once), 1 when not; an
    // unknown port value opens nothing.
    static int Detect_Port(SerialSettingsType const* settings);
    // The device name that a settings port value selects; null for an unknown value.
    static char const* Port_Name(int port, char const* devname);
    // The installed modem of that name (entries 0 to 9): the port it is attached to and, when
    // asked, its command strings; false when none is installed under the name.
    static bool Installed_Modem(char const* name, std::string& port, ModemRegistryStringsType* strings);

    // Sends a message to the other player, with an acknowledgement when `ack` is non-zero.
    int Send_Message(void* buffer, int size, int ack);
    // Takes the next received message (at most the link's largest packet) and its length; 0 when
    // none waits.
    int Get_Message(void* buffer, int* length);
    int Num_Connections() override;
    // The one partner is connection 0 whatever its player id.
    int Connection_ID(int) override { return 0; }
    int Connection_Index(int) override { return 0; }
    int Init_Send_Queue();
    // Reads the port, delivers at most one frame, then moves the connection's packets; false
    // when a packet of the connection failed.
    bool Service() override;
    int Num_Send();
    int Num_Receive();
    // The link's measured round trip, in ticks.
    int Response_Time();
    void Reset_Response_Time();
    void Set_Timing(unsigned retry_delta, unsigned max_retries, unsigned timeout);
    // The serial port's line status; bit 0x80 is carrier detect, cleared while a modem answers
    // "AT" (it is in command mode, so no call is up).
    unsigned Get_Modem_Status();
    // Puts the modem into a known state at the failsafe speed: echo, result codes, "AT", the
    // init strings, the installed modem's strings, auto-answer off; true when it answers "AT"
    // at the line's own speed afterwards.
    bool Detect_Modem(SerialSettingsType const* settings, bool reconnect);
    // Dials `number` and waits up to `ModemWaitCarrier` ticks for the connect.
    DialStatusType Dial_Modem(char const* number, DialMethodType method, bool reconnect);
    // Waits for a ring (without end but the player's cancel), answers it and waits for the connect.
    DialStatusType Answer_Modem(bool reconnect);
    // Ends the call: command mode by "AT", by dropping DTR, or by the escape sequence; "ATH", "ATZ".
    bool Hangup_Modem();
    // -1 unless every character is a decimal digit, else the number (an empty text gives 0).
    static int Verify_And_Convert_To_Int(char const* text);
    // What the modem sends during its dialogue goes to `echo` (the driver keeps it installed).
    void Setup_Modem_Echo(void (*echo)(char));
    void Remove_Modem_Echo() {}
    // Makes the collected echo one loggable line (carriage return 1, line feed 2) and logs it.
    void Print_EchoBuf();
    void Reset_EchoBuf();

    int SendQueueSize;
    int ReceiveQueueSize;
    int MaxMessageLength;
    unsigned short PacketMagic;
    NullModemConnClass* Connection = nullptr;
    SerialLineClass* Line = nullptr;
    unsigned char* ReceiveBuffer = nullptr;
    int ReceiveSize = 0;
    int ReceiveCount = 0;
    unsigned char* FrameData = nullptr;
    int Connected = 0;
    unsigned RetryDelta = 60;
    unsigned MaxRetries = unsigned(-1);
    unsigned Timeout = 1200;
    WinModemClass* SerialPort = nullptr;
    ModemPromptsType Prompts;
    // The installed modem's strings (`Init` of a port named by its modem sets them from the
    // registry); none for a plain port.
    ModemRegistryStringsType const* ModemRegistry = nullptr;
    ModemRegistryStringsType InstalledStrings;
    int ModemVerboseOn = 0;
    int ModemEchoOn = 0;
    int ModemWaitCarrier = 3000;
    int ModemHangupDelay = 1200;
    int ModemGuardTime = 60;
    char ModemESCCode = '+';
    bool ModemDialogIsOpen = false;
    char ModemRXString[80] = {};
    enum { ECHO_SIZE = 500 };
    char EchoBuffer[ECHO_SIZE] = {};
    int EchoSize = ECHO_SIZE;
    int EchoCount = 0;
    int SendFailures = 0;
    int ReceiveRejects = 0;
    int ChecksumErrors = 0;
    int FrameRejects = 0;

private:
    void Drop_Buffers();
};

extern NullModemClass NullModem;

// Sends a chat packet (455 bytes) to the players that `target` addresses (1 those whose message
// flag is set, 2 allies, 3 everybody), through the packet router when the session routes; false
// when an observer may not address them.
bool Send_Chat_Packet(void* packet, int target);
