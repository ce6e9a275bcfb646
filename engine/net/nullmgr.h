// The serial-link manager: one partner over one serial port. Packets of its one reliable
// connection travel as checked frames; the bytes that arrive are cut back into frames.
#pragma once

class NullModemConnClass;
class SerialLineClass;
struct SerialSettingsType;

class NullModemClass {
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

    // Sends a message to the other player, with an acknowledgement when `ack` is non-zero.
    int Send_Message(void* buffer, int size, int ack);
    // Takes the next received message (at most the link's largest packet) and its length; 0 when
    // none waits.
    int Get_Message(void* buffer, int* length);
    int Num_Connections();
    int Init_Send_Queue();
    // Reads the port, delivers at most one frame, then moves the connection's packets.
    int Service();
    int Num_Send();
    int Num_Receive();
    // The link's measured round trip, in ticks.
    int Response_Time();
    void Reset_Response_Time();
    void Set_Timing(unsigned retry_delta, unsigned max_retries, unsigned timeout);
    // The serial port's line status; bit 0x80 is carrier detect.
    unsigned Get_Modem_Status();
    // -1 unless every character is a decimal digit, else the number (an empty text gives 0).
    static int Verify_And_Convert_To_Int(char const* text);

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
