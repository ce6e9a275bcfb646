// The open packet transport (null while no network game runs): the UDP transport of internet
// games and the IPX one of local-network games, as the front end opens them and the main window's
// procedure hands them the socket notifications. Every datagram is a 32-bit check word and the
// payload; the packets wait in rings of 128 records, with the heap behind a full ring.
#pragma once

#include <windows.h>

#include <winsock.h>

#include "foundation/vector.h"
#include "net/ipxaddr.h"

class WinsockInterfaceClass {
public:
    enum {
        RING_SIZE = 128,
        // The largest datagram a receiver takes, and so the largest payload that arrives whole.
        DATAGRAM_SIZE = 640,
        MAX_PAYLOAD = DATAGRAM_SIZE - 4,
        SOCKET_BUFFER_SIZE = 131072,
    };

    struct WinsockBufferType {
        unsigned char Address[16];
        int Length;
        bool IsBroadcast;
        bool InUse;
        bool IsAllocated;
        bool IsAlternate;
        bool CallerFlag;
        unsigned short Port;
        unsigned CRC;
        unsigned char Data[DATAGRAM_SIZE];
    };

    WinsockInterfaceClass();
    virtual ~WinsockInterfaceClass();

    // Starts the sockets library once; false when it cannot.
    bool Init();
    void Close();
    virtual int Close_Socket();
    // The payload length of the oldest received packet (0: none waits); `address_length` gives the
    // room for the address and returns the bytes copied. `data` holds 640 bytes.
    virtual int Read(void* data, int& length, void* address, int& address_length, unsigned short& port);
    virtual bool WriteTo(void* data, int length, void* address, int address_length, bool alternate = false,
                         bool caller_flag = false, unsigned short port = 0);
    virtual bool Broadcast(void* data, int length, bool alternate = false);
    virtual void Discard_In_Buffers();
    virtual void Discard_Out_Buffers();
    virtual bool Start_Listening();
    virtual void Stop_Listening();
    virtual int Clear_Socket_Error(SOCKET socket);
    virtual bool Set_Socket_Options(SOCKET socket);
    virtual void Set_Broadcast_Address(char const* dotted, unsigned short port) {
        (void)dotted;
        (void)port;
    }
    virtual void Clear_Broadcast_Addresses() {}
    virtual int Get_Protocol() { return 0; }
    // The window message that announces socket events of that socket (-1: the primary one).
    virtual UINT Protocol_Event_Message(int socket);
    // Opens the transport's sockets; the argument is the IPX socket number.
    virtual bool Open_Socket(unsigned long long number);
    // Non-zero: the message goes on to the default procedure.
    virtual LRESULT Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool Get_Host_Name(char* buffer, int size);
    virtual int Get_Num_Local_Addresses() { return 0; }
    virtual unsigned char* Get_Local_Address(int index) {
        (void)index;
        return nullptr;
    }
    virtual void Set_NetCard(int card) { NetCard = card; }
    virtual bool Build_Packet_CRC(WinsockBufferType* buffer);
    virtual bool Passes_CRC_Check(WinsockBufferType* buffer);

    WinsockBufferType* Get_New_Out_Buffer(bool alternate);
    WinsockBufferType* Get_New_In_Buffer();
    void Release_Buffer(WinsockBufferType* buffer);

    int MaxFrameSize;
    DynamicVectorClass<WinsockBufferType*> InBuffers;
    DynamicVectorClass<WinsockBufferType*> OutBuffers;
    DynamicVectorClass<WinsockBufferType*> AltOutBuffers;
    WinsockBufferType InBufferArray[RING_SIZE];
    WinsockBufferType OutBufferArray[RING_SIZE];
    WinsockBufferType AltOutBufferArray[RING_SIZE];
    int InBufferArrayIndex;
    int OutBufferArrayIndex;
    int AltOutBufferArrayIndex;
    int InBuffersUsed;
    int OutBuffersUsed;
    int AltOutBuffersUsed;
    bool WinsockInitialised;
    SOCKET Socket;
    SOCKET AltSocket;
    unsigned char ReceiveBuffer[DATAGRAM_SIZE];
    int NetCard;

protected:
    // Takes one received datagram of `size` bytes from ReceiveBuffer into a buffer with its check
    // word; null when it is refused (too short or long, or a bad check word).
    WinsockBufferType* Take_Datagram(int size, bool alternate);
    // True when the loss simulation drops the datagram just read.
    static bool Loss_Drops();
    // Queues a packet and asks the handler to send it at once.
    bool Queue_Packet(void* data, int length, bool alternate, bool broadcast, void const* address,
                      int address_length, bool caller_flag, unsigned short port, bool pump);
    // One refused-datagram line per second at most.
    static void Refused_Line(char const* text, int size);
    // Sets a 4-byte option, with the debug line of its success or of its failure and error code.
    static bool Set_Option(SOCKET socket, int level, int option, int value, char const* done,
                           char const* failed);
    // Sends the packet's check word and payload as one datagram; the socket call's result.
    static int Send_Packet(SOCKET socket, WinsockBufferType const* buffer, void const* to, int to_length);

private:
    WinsockBufferType* Take_From(WinsockBufferType* ring, int& index, int& used, bool alternate);
};

class UDPInterfaceClass : public WinsockInterfaceClass {
public:
    enum { MAX_PORT_SOCKETS = 8, MAX_BROADCASTS = 256, MAX_UNREACHABLE = 16 };

    UDPInterfaceClass();
    ~UDPInterfaceClass() override;

    bool WriteTo(void* data, int length, void* address, int address_length, bool alternate = false,
                 bool caller_flag = false, unsigned short port = 0) override;
    bool Broadcast(void* data, int length, bool alternate = false) override;
    bool Start_Listening() override;
    void Stop_Listening() override;
    void Set_Broadcast_Address(char const* dotted, unsigned short port) override;
    void Clear_Broadcast_Addresses() override;
    int Get_Protocol() override { return 2; }
    UINT Protocol_Event_Message(int socket) override;
    bool Open_Socket(unsigned long long number) override;
    LRESULT Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    int Get_Num_Local_Addresses() override { return LocalAddresses.Count(); }
    unsigned char* Get_Local_Address(int index) override;

    virtual bool OpenSocket(unsigned short port);
    virtual unsigned short Get_Port() { return Port; }
    virtual bool Init_Ports();
    virtual bool Open_Port_Socket(unsigned short port);
    virtual void Close_Port_Socket(unsigned short port);
    virtual void Close_All_Port_Sockets();
    virtual void Select_Port_Socket(unsigned short port);
    virtual void Add_Peer(unsigned char const* ip4, unsigned short port);
    bool Is_Reachable(unsigned char const* ip4, unsigned short port) const;

    // The ports the player's executable fixes; the project's own until it gives them.
    static unsigned short UDPListenPort;
    static unsigned short AlternateListenPort;
    static unsigned short AlternateSendPort;
    static unsigned short LoopbackPort;

    unsigned short Port;
    SOCKET PortSockets[MAX_PORT_SOCKETS];
    unsigned short PortSocketPorts[MAX_PORT_SOCKETS];
    int NumPortSockets;
    SOCKET SelectedPortSocket;
    DynamicVectorClass<unsigned char*> BroadcastAddresses;
    unsigned short BroadcastPorts[MAX_BROADCASTS];
    DynamicVectorClass<unsigned char*> LocalAddresses;
    unsigned char UnreachableAddresses[MAX_UNREACHABLE][4];
    unsigned short UnreachablePorts[MAX_UNREACHABLE];
    int NumUnreachable;

private:
    bool Bind_Any(SOCKET socket, unsigned short port);
    LRESULT Write_Ready(bool alternate);
    LRESULT Read_Ready(SOCKET socket, bool alternate);
};

class IPXInterfaceClass : public WinsockInterfaceClass {
public:
    IPXInterfaceClass();
    ~IPXInterfaceClass() override;

    int Get_Protocol() override { return 1; }
    UINT Protocol_Event_Message(int socket) override;
    bool Open_Socket(unsigned long long number) override;
    LRESULT Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    bool Get_Network_Card_Address(int card, SOCKADDR_IPX* address);
    bool Get_Network_Card_Address_As_String(int card, char* buffer, int size);

    unsigned char NetworkNumber[4];
    unsigned char BroadcastNode[6];
    unsigned char LocalNode[6];
    unsigned SocketNumber;
};

extern WinsockInterfaceClass* PacketTransport;

// The address-translation prober: how the player's translating router maps UDP source ports,
// learnt from probe servers that answer with the port they saw, kept in the settings file, and
// the public port predicted for a new source port.
class FirewallHelperClass {
public:
    enum {
        NOTHING_LEARNT = 1,
        SAME_PORT_PER_DESTINATION = 2,
        NEW_PORT_PER_DESTINATION = 4,
        ROUTER_WORKAROUND = 8,
        ABSOLUTE_DELTA = 0x10,
        RELATIVE_DELTA = 0x20,
        PER_DESTINATION_PORT = 0x40,
        MAX_SERVERS = 4,
        DEFAULT_SERVER_PORT = 4321,
        PROBE_LENGTH = 56,
        PROBE_COMMAND = 43,
        ANSWER_COMMAND = 44,
    };
    // The product a probe server's answer carries: each edition's own.
    static constexpr unsigned short ANSWER_PRODUCT = TV2_EDITION_QM ? 0xAA04 : 0xAA03;
    struct Server {
        unsigned char IP[4];
        unsigned short Port;
    };

    int Get_Port_Pool() const { return PortPool; }
    // [MultiPlayer] FirewallSettings, FirewallDelta and the probe servers (ProbeServers: host or
    // host:port, separated by commas; none by default).
    void Read_Settings();
    void Write_Settings();
    void Clear() { Detected = 0; }
    // Detects once and keeps a result worth keeping in the settings file.
    void Save_Detected();
    int Detect(bool* save);
    // A local port that a spare socket can take, after the last one chosen.
    unsigned short Next_Port(int step);
    // Sends one probe from the spare socket of `source_port` and waits until it has gone.
    bool Send_Probe(Server const& server, unsigned short source_port, unsigned id, unsigned char flag);
    // The public port a server saw for the probe `id`; 0 when no answer comes within `timeout`
    // ticks (60 for 0).
    unsigned short Find_Mangled_Port(unsigned id, int timeout);
    // The allocation delta of four probes' original and public ports (sorted by the public ones).
    int Analyse_Ports(int count, unsigned short* original, unsigned short* mangled, bool& relative,
                      bool& reliable);
    unsigned short Get_Next_Mangled_Source_Port(unsigned short source_port);

    int Detected = 0;
    int SavedSettings = 0;
    int Delta = 0;
    int SavedDelta = 0;
    int PortPool = 0;
    // The probe servers' names as the settings give them.
    char ServerNames[MAX_SERVERS][128] = {};
    unsigned short ServerPorts[MAX_SERVERS] = {};
    unsigned PacketID = 0x7F100000;

private:
    // Up to four distinct addresses of the servers that resolve, within `ticks`.
    int Resolve_Servers(Server* servers, int ticks);
    // Probes `server` from `port` with `id` until an answer comes or `ticks` pass; 0 for none.
    unsigned short Probe_Until_Answer(Server const& server, unsigned short port, unsigned id, int ticks,
                                      int wait);
};
extern FirewallHelperClass FirewallHelper;
