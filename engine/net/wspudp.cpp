// The UDP transport of internet games: the primary socket on the listen port, the alternate one that
// talks to a local packet router, up to eight spare port sockets, the broadcast addresses and the
// peers known to be unreachable.
#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "graphics/videomode.h"
#include "net/transport.h"
#include "originalglobals.h"
#include "session/session.h"

// Project defaults until the player's executable gives its own.
unsigned short UDPInterfaceClass::UDPListenPort = 1234;
TV2_ORIGINAL_GLOBAL(UDPInterfaceClass::UDPListenPort, 2, 0)
unsigned short UDPInterfaceClass::AlternateListenPort = 1235;
TV2_ORIGINAL_GLOBAL(UDPInterfaceClass::AlternateListenPort, 2, 0)
unsigned short UDPInterfaceClass::AlternateSendPort = 1236;
TV2_ORIGINAL_GLOBAL(UDPInterfaceClass::AlternateSendPort, 2, 0)
unsigned short UDPInterfaceClass::LoopbackPort = 1237;
TV2_ORIGINAL_GLOBAL(UDPInterfaceClass::LoopbackPort, 2, 0)

namespace {
// The two numbers must differ, because Message_Handler tells the alternate socket from the others
// by the message alone.
constexpr UINT UDP_MESSAGE = 1140;
constexpr UINT ALTERNATE_MESSAGE = 1141;
// In network byte order, so it can be compared directly with the address bytes of packets and
// socket addresses.
constexpr unsigned char LOOPBACK[4] = {127, 0, 0, 1};

// Takes the port in host order and the four address bytes in network order, so only the port is
// converted. The 16-bit swap is its own inverse, which is why the same function serves here and in
// Read_Ready: 1234 is 0x04D2 and goes out as the bytes 04 D2.
SOCKADDR_IN Address_Of(unsigned char const* ip4, unsigned short port) {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    a.sin_port = tv2_ntohs(port);
    std::memcpy(&a.sin_addr, ip4, 4);
    return a;
}

void Linger_Off(SOCKET socket) {
    // Winsock's linger structure is two 16-bit fields, so one zero int of four bytes fills both
    // and turns lingering off.
    const int off = 0;
    tv2_setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<char const*>(&off), sizeof off);
}
} // namespace

UDPInterfaceClass::UDPInterfaceClass()
    : Port(0), NumPortSockets(0), SelectedPortSocket(INVALID_SOCKET), NumUnreachable(0) {
    // Unused slots hold INVALID_SOCKET and port 0, and the closing methods put them back to that.
    for (SOCKET& s : PortSockets) s = INVALID_SOCKET;
    std::memset(PortSocketPorts, 0, sizeof PortSocketPorts);
    std::memset(BroadcastPorts, 0, sizeof BroadcastPorts);
    std::memset(UnreachableAddresses, 0, sizeof UnreachableAddresses);
    std::memset(UnreachablePorts, 0, sizeof UnreachablePorts);
}

// Frees what the base class does not know about: the address arrays, which the vectors hold only
// as pointers, and the spare sockets. The base destructor then closes the primary and alternate
// sockets.
UDPInterfaceClass::~UDPInterfaceClass() {
    Clear_Broadcast_Addresses();
    for (int i = 0; i < LocalAddresses.Count(); ++i) delete[] LocalAddresses[i];
    LocalAddresses.Clear();
    Close_All_Port_Sockets();
}

// Maps a socket to its window message. Start_Listening passes -1 for the primary and the spare
// sockets alike, so they share one message and are told apart later by handle.
UINT UDPInterfaceClass::Protocol_Event_Message(int socket) {
    if (socket == -1 || socket == int(Socket)) return UDP_MESSAGE;
    if (socket == int(AltSocket)) return ALTERNATE_MESSAGE;
    return 0;
}

// The returned four bytes still belong to the list and are freed by the next Open_Socket, so a
// caller must not delete or keep them.
unsigned char* UDPInterfaceClass::Get_Local_Address(int index) {
    if (index < 0 || index >= LocalAddresses.Count()) return nullptr;
    return LocalAddresses[index];
}

bool UDPInterfaceClass::Init_Ports() {
    if (!Init()) return false;
    NumPortSockets = 0;
    return true;
}

bool UDPInterfaceClass::Bind_Any(SOCKET socket, unsigned short port) {
    static unsigned char const any[4] = {0, 0, 0, 0};
    // The all-zero address binds the port on every local network interface.
    SOCKADDR_IN const a = Address_Of(any, port);
    return tv2_bind(socket, reinterpret_cast<SOCKADDR const*>(&a), sizeof a) != SOCKET_ERROR;
}

// Opens or reopens the primary socket. Port 0 asks for UDPListenPort, but Port keeps the 0 as
// requested.
bool UDPInterfaceClass::OpenSocket(unsigned short port) {
    if (Socket != INVALID_SOCKET) {
        // The old handle is closed first; otherwise it would leak and could still hold the port
        // that is about to be bound.
        closesocket(Socket);
        Socket = INVALID_SOCKET;
    }
    Debug_Line("About to open primary UDP socket\n");
    Socket = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    if (Socket == INVALID_SOCKET) return false;
    Port = port;
    Debug_Line("About to bind the UDP socket to port %d\n", port);
    if (!Bind_Any(Socket, port != 0 ? port : UDPListenPort)) {
        Debug_Line("Bind failed with error code %d\n", WSAGetLastError());
        // Close_Socket closes the alternate socket as well, so a failed bind leaves neither of the
        // two open.
        Close_Socket();
        return false;
    }
    Linger_Off(Socket);
    Set_Socket_Options(INVALID_SOCKET);
    Debug_Line("Primary UDP Socket init complete\n");
    return true;
}

// Opens the primary socket, rebuilds the list of this machine's own addresses and opens the
// alternate socket. The argument is ignored, and Init_Ports is run first if the library is not yet
// started.
bool UDPInterfaceClass::Open_Socket(unsigned long long) {
    if (!WinsockInitialised && !Init_Ports()) return false;
    OpenSocket(UDPListenPort);
    Debug_Line("About to query the host name\n");
    char name[128] = {};
    if (Get_Host_Name(name, int(sizeof name))) Debug_Line("Host name is '%s'\n", name);
    Debug_Line("About to call gethostbyname\n");
    HOSTENT const* const host = tv2_gethostbyname(name);
    // The arrays of an earlier opening are freed before the list is cleared, as the list does not
    // own them.
    for (int i = 0; i < LocalAddresses.Count(); ++i) delete[] LocalAddresses[i];
    LocalAddresses.Clear();
    if (host == nullptr) {
        Debug_Line("gethostbyname failed! Error code %d\n", WSAGetLastError());
    } else {
        // The address list ends with a null pointer. Each address is copied because the host entry
        // belongs to the library and may be overwritten by its next lookup.
        for (int i = 0; host->h_addr_list[i] != nullptr; ++i) {
            auto* const a = new unsigned char[4];
            std::memcpy(a, host->h_addr_list[i], 4);
            LocalAddresses.Add(a);
            Debug_Line("Found local address: %d.%d.%d.%d\n", a[0], a[1], a[2], a[3]);
        }
    }
    Debug_Line("About to open alternate UDP socket\n");
    AltSocket = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    Debug_Line("About to bind the UDP socket\n");
    // If the alternate socket cannot be created or bound, the primary one is closed too, so the
    // caller never has to clean up half a pair.
    if (AltSocket == INVALID_SOCKET || !Bind_Any(AltSocket, AlternateListenPort)) {
        Close_Socket();
        return false;
    }
    Linger_Off(AltSocket);
    Set_Socket_Options(AltSocket);
    Debug_Line("Alternate UDP Socket init complete\n");
    return true;
}

bool UDPInterfaceClass::Start_Listening() {
    if (WinsockInterfaceClass::Start_Listening()) {
        for (int i = 0; i < NumPortSockets; ++i) {
            // Spare sockets use the primary socket's message; the system puts the handle of the
            // socket concerned in wparam, where Message_Handler looks for it.
            if (WSAAsyncSelect(PortSockets[i], MainWindow, Protocol_Event_Message(-1), FD_READ | FD_WRITE) ==
                SOCKET_ERROR) {
                Debug_Line("Async select failed on spare socket.\n");
                return false;
            }
        }
    }
    Windows_Message_Handler();
    return true;
}

void UDPInterfaceClass::Stop_Listening() {
    WinsockInterfaceClass::Stop_Listening();
    // The spare sockets are closed, not just silenced, so they must be opened again before the
    // next Start_Listening.
    Close_All_Port_Sockets();
}

// Refuses port 0, a full table and a port already in the table. The new socket gets no read or
// write events until Start_Listening runs.
bool UDPInterfaceClass::Open_Port_Socket(unsigned short port) {
    if (port == 0 || NumPortSockets >= MAX_PORT_SOCKETS) return false;
    for (int i = 0; i < NumPortSockets; ++i)
        if (PortSocketPorts[i] == port) return false;
    Debug_Line("About to open spare UDP socket\n");
    const SOCKET s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return false;
    Debug_Line("Got spare socket %d\n", int(s));
    Debug_Line("About to bind the UDP socket to port %d\n", port);
    if (!Bind_Any(s, port)) {
        closesocket(s);
        Debug_Line("Failed to bind spare socket to port %d\n", port);
        return false;
    }
    // Stored only after a successful bind, so the entries below NumPortSockets are all open
    // sockets, with the port at the same index.
    PortSockets[NumPortSockets] = s;
    PortSocketPorts[NumPortSockets] = port;
    ++NumPortSockets;
    Set_Socket_Options(s);
    Debug_Line("Spare UDP Socket init complete\n");
    return true;
}

void UDPInterfaceClass::Close_Port_Socket(unsigned short port) {
    if (port == 0) return;
    for (int i = 0; i < NumPortSockets; ++i) {
        if (PortSocketPorts[i] != port) continue;
        Debug_Line("Closing spare socket %d\n", int(PortSockets[i]));
        closesocket(PortSockets[i]);
        // Must come before the shift below, which overwrites PortSockets[i]. A stale selection
        // could otherwise match a later socket that is given the same handle value.
        if (SelectedPortSocket == PortSockets[i]) SelectedPortSocket = INVALID_SOCKET;
        // Closes the gap so the table stays dense: with ports 2000, 2001 and 2002, closing 2001
        // leaves 2000 and 2002, and the third slot is emptied.
        for (int j = i; j + 1 < NumPortSockets; ++j) {
            PortSockets[j] = PortSockets[j + 1];
            PortSocketPorts[j] = PortSocketPorts[j + 1];
        }
        --NumPortSockets;
        PortSockets[NumPortSockets] = INVALID_SOCKET;
        PortSocketPorts[NumPortSockets] = 0;
        return;
    }
}

void UDPInterfaceClass::Close_All_Port_Sockets() {
    for (int i = 0; i < NumPortSockets; ++i) {
        Debug_Line("Closing spare socket %d\n", int(PortSockets[i]));
        // Notifications are cancelled while the handle is still valid, then the socket is closed.
        WSAAsyncSelect(PortSockets[i], MainWindow, 0, 0);
        closesocket(PortSockets[i]);
        PortSockets[i] = INVALID_SOCKET;
        PortSocketPorts[i] = 0;
    }
    NumPortSockets = 0;
    SelectedPortSocket = INVALID_SOCKET;
}

// Chooses the spare socket through which Write_Ready sends. Port 0, the listen port or a port with
// no open spare socket removes the selection, and sending goes back to the usual sockets.
void UDPInterfaceClass::Select_Port_Socket(unsigned short port) {
    SelectedPortSocket = INVALID_SOCKET;
    if (port == 0 || port == UDPListenPort) return;
    for (int i = 0; i < NumPortSockets; ++i)
        if (PortSocketPorts[i] == port) SelectedPortSocket = PortSockets[i];
}

// Despite the name, this puts the address on the list of unreachable peers. The Is_Reachable test
// keeps duplicates out, and once the table is full further peers are ignored.
void UDPInterfaceClass::Add_Peer(unsigned char const* ip4, unsigned short port) {
    if (NumUnreachable >= MAX_UNREACHABLE || !Is_Reachable(ip4, port)) return;
    Debug_Line("Marking address %d.%d.%d.%d ; %d as unreachable\n", ip4[0], ip4[1], ip4[2], ip4[3], port);
    std::memcpy(UnreachableAddresses[NumUnreachable], ip4, 4);
    UnreachablePorts[NumUnreachable] = port;
    ++NumUnreachable;
}

bool UDPInterfaceClass::Is_Reachable(unsigned char const* ip4, unsigned short port) const {
    // Address and port must both match, so marking a peer on one port leaves the same machine
    // reachable on another.
    for (int i = 0; i < NumUnreachable; ++i)
        if (UnreachablePorts[i] == port && std::memcmp(UnreachableAddresses[i], ip4, 4) == 0) return false;
    return true;
}

void UDPInterfaceClass::Set_Broadcast_Address(char const* dotted, unsigned short port) {
    int v[4];
    if (dotted == nullptr || std::sscanf(dotted, "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]) != 4) return;
    if (BroadcastAddresses.Count() >= MAX_BROADCASTS) return;
    auto* const a = new unsigned char[4];
    for (int i = 0; i < 4; ++i) a[i] = static_cast<unsigned char>(v[i]);
    // Count() is read before Add, which gives the new address and its port the same index. Port 0
    // stands for UDPListenPort.
    BroadcastPorts[BroadcastAddresses.Count()] = port != 0 ? port : UDPListenPort;
    BroadcastAddresses.Add(a);
}

void UDPInterfaceClass::Clear_Broadcast_Addresses() {
    for (int i = 0; i < BroadcastAddresses.Count(); ++i) delete[] BroadcastAddresses[i];
    // BroadcastPorts needs no clearing, because an entry is written again before its index is next
    // in use.
    BroadcastAddresses.Clear();
}

bool UDPInterfaceClass::WriteTo(void* data, int length, void* address, int address_length, bool alternate,
                                bool caller_flag, unsigned short port) {
    // The length is tested before the cast, since Is_Broadcast needs a whole IPXAddressClass. A
    // null or short address goes to the base method instead. A broadcast uses the stored broadcast
    // ports, so the port and flag given here are dropped.
    if (address != nullptr && address_length >= int(sizeof(IPXAddressClass)) &&
        static_cast<IPXAddressClass const*>(address)->Is_Broadcast())
        return Broadcast(data, length, alternate);
    return WinsockInterfaceClass::WriteTo(data, length, address, address_length, alternate, caller_flag,
                                          port);
}

// Queues a separate packet for each broadcast address, pumping window messages after each one.
// With no addresses set, nothing is sent and the result is still true. A refused payload fails on
// the first address, before anything is queued.
bool UDPInterfaceClass::Broadcast(void* data, int length, bool alternate) {
    for (int i = 0; i < BroadcastAddresses.Count(); ++i) {
        unsigned char address[16] = {};
        // Bytes 4 to 7 of the 16-byte address hold the IP address. Write_Ready reads it from there
        // and Read_Ready stores it there.
        std::memcpy(address + 4, BroadcastAddresses[i], 4);
        if (!Queue_Packet(data, length, alternate, true, address, 16, false, BroadcastPorts[i], true))
            return false;
    }
    return true;
}

LRESULT UDPInterfaceClass::Message_Handler(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    SOCKET socket = Socket;
    bool alternate = false;
    if (message == ALTERNATE_MESSAGE) {
        socket = AltSocket;
        alternate = true;
    } else if (message == UDP_MESSAGE) {
        // Finds which spare socket raised the event. The message sent by Queue_Packet carries 0 in
        // wparam, so it normally stays with the primary socket.
        for (int i = 0; i < NumPortSockets; ++i)
            if (SOCKET(wparam) == PortSockets[i]) socket = PortSockets[i];
    } else {
        // Tells the caller that the message was not for this transport; handled messages return 0.
        return 1;
    }
    // The low word is the event and the high word the error: 0x27330002 splits into event 2,
    // FD_WRITE, and error 0x2733, which is 10035. The mask after the shift removes sign bits when
    // the top bit is set.
    const int event = int(lparam & 0xFFFF);
    const int error = int((lparam >> 16) & 0xFFFF);
    if (error != 0) {
        Debug_Line(event == FD_WRITE ? "FD_WRITE - Got error code %d\n" : "FD_READ - Got error code %d\n",
                   error);
        Clear_Socket_Error(socket);
        return 0;
    }
    if (event == FD_WRITE) return Write_Ready(alternate);
    if (event == FD_READ) return Read_Ready(socket, alternate);
    return 0;
}

// Handles one packet, the oldest of the queue chosen, for each write event. The destination is
// worked out here and not when the packet is queued, so it follows the router and port settings of
// the moment of sending.
LRESULT UDPInterfaceClass::Write_Ready(bool alternate) {
    SOCKET socket = alternate ? AltSocket : Socket;
    if (SelectedPortSocket != INVALID_SOCKET) {
        for (int i = 0; i < NumPortSockets; ++i) {
            // The selection counts only while its socket is still in the table. It then replaces
            // the primary or the alternate socket, but does not change which queue is served.
            if (PortSockets[i] != SelectedPortSocket) continue;
            socket = SelectedPortSocket;
            Debug_Line("FD_WRITE - Using socket %d\n", int(socket));
        }
    }
    DynamicVectorClass<WinsockBufferType*>& queue = alternate ? AltOutBuffers : OutBuffers;
    if (queue.Count() == 0) {
        Debug_Line(alternate ? "FD_WRITE - No AltOutBuffers left - nothing to do\n"
                             : "FD_WRITE - No OutBuffers left - nothing to do\n");
        return 0;
    }
    WinsockBufferType* const b = queue[0];
    unsigned char ip[4];
    std::memcpy(ip, b->Address + 4, 4);
    unsigned short port = b->Port;
    if (alternate) {
        // Alternate packets go to the local machine only. Another destination is replaced along
        // with its port, while a packet already meant for loopback keeps the port it was given.
        if (std::memcmp(ip, LOOPBACK, 4) != 0) {
            std::memcpy(ip, LOOPBACK, 4);
            port = AlternateSendPort;
        }
    } else {
        if (port == 0) port = UDPListenPort;
        IPXAddressClass const& router = Session.PacketRouterAddressTranslate;
        // A packet for the router's address is redirected to the local router process, provided
        // there are no players yet or the first player has that address. Otherwise the router's
        // address is sent to like any other.
        if (std::memcmp(ip, router.Node, 4) == 0 &&
            (Session.Players.Count() == 0 || Session.Players[0]->Address == router)) {
            std::memcpy(ip, LOOPBACK, 4);
            port = LoopbackPort;
        }
    }
    // Tested after the rewriting above, so it judges the real destination. The packet is removed
    // as well, because it would otherwise stay at the head and block those behind it.
    if (!Is_Reachable(ip, port)) {
        Debug_Line("FD_WRITE - %d.%d.%d.%d ; %d is unreachable\n", ip[0], ip[1], ip[2], ip[3], port);
        queue.Delete_Index(0);
        Release_Buffer(b);
        return 0;
    }
    Debug_Line("sendto %d.%d.%d.%d ; %d\n", ip[0], ip[1], ip[2], ip[3], port);
    SOCKADDR_IN const to = Address_Of(ip, port);
    if (Send_Packet(socket, b, &to, sizeof to) == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
        Debug_Line("sendto returned error %d\n", WSAGetLastError());
        Clear_Socket_Error(socket);
        return 0;
    }
    // The record is released only now, since Send_Packet reads its check word and data.
    queue.Delete_Index(0);
    Release_Buffer(b);
    return 0;
}

// Receives one datagram, filters it, and queues it for Read with the sender's address in the form
// WriteTo accepts.
LRESULT UDPInterfaceClass::Read_Ready(SOCKET socket, bool alternate) {
    SOCKADDR_IN from{};
    int from_length = sizeof from;
    const int size = tv2_recvfrom(socket, reinterpret_cast<char*>(ReceiveBuffer), DATAGRAM_SIZE, 0,
                                  reinterpret_cast<SOCKADDR*>(&from), &from_length);
    if (size == 0) return 0;
    if (size == SOCKET_ERROR) {
        // The error code is read before Clear_Socket_Error, whose calls may change it. The true
        // size of an oversized datagram is unknown, so the smallest size that is too long is
        // reported.
        if (WSAGetLastError() == WSAEMSGSIZE)
            Refused_Line("datagram refused: longer than a packet", DATAGRAM_SIZE + 1);
        Clear_Socket_Error(socket);
        return 0;
    }
    unsigned char ip[4];
    std::memcpy(ip, &from.sin_addr, 4);
    const unsigned short port = tv2_ntohs(from.sin_port);
    Debug_Line("recvfrom %d.%d.%d.%d ; %d\n", ip[0], ip[1], ip[2], ip[3], port);
    // Drops packets from this machine's own addresses, such as its own broadcasts coming back. The
    // alternate socket, and the primary when bit 0 of ViaPacketRouter is set, must skip this, as
    // local traffic is expected there.
    if (!alternate && (Session.ViaPacketRouter & 1) == 0) {
        for (int i = 0; i < LocalAddresses.Count(); ++i)
            if (std::memcmp(LocalAddresses[i], ip, 4) == 0) return 0;
    }
    // Stands before Take_Datagram, so a packet dropped by the simulation never takes a record.
    if (Loss_Drops()) return 0;
    WinsockBufferType* const b = Take_Datagram(size, alternate);
    if (b == nullptr) {
        // Static, so this line is logged once per run, however many malformed packets arrive.
        static bool said = false;
        if (!said)
            Debug_Line("Throwing away malformed packet from %d . %d . %d . %d ; %d\n", ip[0], ip[1], ip[2],
                       ip[3], port);
        said = true;
        return 0;
    }
    // The record may be reused, and only part of the address is written below, so old bytes have
    // to go first.
    std::memset(b->Address, 0, sizeof b->Address);
    // Packets from loopback come from the local router and are given the router's address with
    // port 0. A reply to that address is turned back into loopback by Write_Ready under its router
    // test. Other packets keep the sender's own address and port.
    if (std::memcmp(ip, LOOPBACK, 4) == 0) {
        b->Port = 0;
        std::memcpy(b->Address, &Session.PacketRouterAddressTranslate, sizeof(IPXAddressClass));
    } else {
        b->Port = port;
        std::memcpy(b->Address + 4, ip, 4);
    }
    // From here the queue holds the record, until Read or Discard_In_Buffers releases it.
    InBuffers.Add(b);
    return 0;
}
