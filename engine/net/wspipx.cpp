// The IPX transport of local-network games: one datagram socket of the IPX family, which the
// port's socket layer carries in UDP on its claimed port.
#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "graphics/videomode.h"
#include "net/transport.h"

namespace {
// Shared by Protocol_Event_Message, which announces it, and Message_Handler, which ignores other
// messages; the two must agree.
constexpr UINT IPX_MESSAGE = 1139;
}

// A node of all ones is the IPX broadcast address. The network number and the local node hold the
// same filler until Open_Socket has asked the card for the real ones.
IPXInterfaceClass::IPXInterfaceClass() : SocketNumber(0) {
    std::memset(NetworkNumber, 0xFF, sizeof NetworkNumber);
    std::memset(BroadcastNode, 0xFF, sizeof BroadcastNode);
    std::memset(LocalNode, 0xFF, sizeof LocalNode);
}

IPXInterfaceClass::~IPXInterfaceClass() = default;

UINT IPXInterfaceClass::Protocol_Event_Message(int) {
    return IPX_MESSAGE;
}

// Asks through a socket of its own, bound for the query and closed on each way out. Besides
// filling `address` it stores the network number in NetworkNumber, which broadcasts and the test
// for this machine's own packets use later.
bool IPXInterfaceClass::Get_Network_Card_Address(int card, SOCKADDR_IPX* address) {
    const SOCKET probe = tv2_socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    if (probe == INVALID_SOCKET) return false;
    SOCKADDR_IPX any{};
    any.sa_family = AF_IPX;
    if (tv2_bind(probe, reinterpret_cast<SOCKADDR const*>(&any), sizeof any) == SOCKET_ERROR) {
        closesocket(probe);
        return false;
    }
    int adapters = 0;
    int length = sizeof adapters;
    // Cards count from 0: with 2 adapters, cards 0 and 1 pass and 2 is refused. If the count
    // itself cannot be read, the address query below decides.
    if (tv2_getsockopt(probe, NSPROTO_IPX, IPX_MAX_ADAPTER_NUM, reinterpret_cast<char*>(&adapters),
                       &length) == SOCKET_ERROR) {
        Debug_Line("getsockopt with IPX_MAX_ADAPTER_NUM failed with error code %d\n", WSAGetLastError());
    } else if (card >= adapters) {
        closesocket(probe);
        return false;
    }
    IPX_ADDRESS_DATA data{};
    // The card number goes in through the same structure that brings the address back.
    data.adapternum = card;
    length = sizeof data;
    if (tv2_getsockopt(probe, NSPROTO_IPX, IPX_ADDRESS, reinterpret_cast<char*>(&data), &length) ==
        SOCKET_ERROR) {
        Debug_Line("Failed to get address of net card %d - error code %d.\n", card, WSAGetLastError());
        closesocket(probe);
        return false;
    }
    std::memcpy(address->sa_netnum, data.netnum, 4);
    std::memcpy(NetworkNumber, data.netnum, 4);
    std::memcpy(address->sa_nodenum, data.nodenum, 6);
    closesocket(probe);
    return true;
}

bool IPXInterfaceClass::Get_Network_Card_Address_As_String(int card, char* buffer, int size) {
    // The sockets library must have been started first; this call does not start it.
    if (!WinsockInitialised || buffer == nullptr || size <= 0) return false;
    SOCKADDR_IPX address{};
    if (!Get_Network_Card_Address(card, &address)) return false;
    unsigned char const* n = address.sa_netnum;
    unsigned char const* d = address.sa_nodenum;
    const int needed =
        std::snprintf(buffer, size_t(size), "%02x %02x %02x %02x : %02x %02x %02x %02x %02x %02x", n[0], n[1],
                      n[2], n[3], d[0], d[1], d[2], d[3], d[4], d[5]);
    // The text takes 31 characters, so the buffer needs 32 bytes; a smaller one gets shortened
    // text and the result is false.
    return needed >= 0 && needed < size;
}

bool IPXInterfaceClass::Open_Socket(unsigned long long number) {
    if (!WinsockInitialised) {
        if (!Init()) return false;
    } else if (Socket != INVALID_SOCKET) {
        // Opening again would lose the handle of the socket already held.
        return false;
    }
    // Kept in host byte order and swapped at each use. An address has room for the low 16 bits
    // only.
    SocketNumber = unsigned(number);
    Debug_Line("IPX Socket number is %04x\n", SocketNumber);
    Debug_Line("About to create an IPX socket\n");
    Socket = tv2_socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
    if (Socket == INVALID_SOCKET) return false;
    Debug_Line("IPX Socket created OK\n");
    SOCKADDR_IPX address{};
    address.sa_family = AF_IPX;
    // Must come before the bind, which needs the card's network and node in `address`.
    if (!Get_Network_Card_Address(NetCard, &address)) {
        Debug_Line("IPX Error - failed to get the net card address\n");
        closesocket(Socket);
        // Reset on failure so that a later call is not refused as a second opening.
        Socket = INVALID_SOCKET;
        return false;
    }
    unsigned char const* n = address.sa_netnum;
    unsigned char const* d = address.sa_nodenum;
    Debug_Line("IPX net card address is %02x %02x %02x %02x : %02x %02x %02x %02x %02x %02x\n", n[0], n[1],
               n[2], n[3], d[0], d[1], d[2], d[3], d[4], d[5]);
    // Message_Handler compares senders with this node to recognise this machine's own broadcasts.
    std::memcpy(LocalNode, address.sa_nodenum, sizeof LocalNode);
    address.sa_socket = tv2_ntohs(static_cast<unsigned short>(SocketNumber));
    Debug_Line("About to bind IPX Socket\n");
    if (tv2_bind(Socket, reinterpret_cast<SOCKADDR const*>(&address), sizeof address) == SOCKET_ERROR) {
        Debug_Line("IPX socket bind failed with error code %d.\n", WSAGetLastError());
        closesocket(Socket);
        Socket = INVALID_SOCKET;
        return false;
    }
    Debug_Line("IPX Socket bound OK\n");
    // Failures are only logged.
    Debug_Line("About to set IPX socket option SO_BROADCAST\n");
    Set_Option(Socket, SOL_SOCKET, SO_BROADCAST, 1, "IPX socket option SO_BROADCAST set OK\n",
               "Failed to set IPX socket option SO_BROADCAST - error code %d.\n");
    Debug_Line("About to set IPX socket option IPX_PTYPE\n");
    Set_Option(Socket, NSPROTO_IPX, IPX_PTYPE, 4, "IPX socket option IPX_PTYPE set OK\n",
               "Failed to set IPX protocol option IPX_PTYPE - error code %d.\n");
    Debug_Line("About to set IPX socket option IPX_FILTERTYPE\n");
    // The same type is set for sending above and as the receive filter here, so sockets opened
    // this way hear each other and packets of other types are filtered out.
    Set_Option(Socket, NSPROTO_IPX, IPX_FILTERPTYPE, 4, "IPX socket option IPX_FILTERTYPE set OK\n",
               "Failed to set IPX protocol option IPX_FILTERTYPE - error code %d.\n");
    Set_Socket_Options(INVALID_SOCKET);
    Debug_Line("IPX Socket init complete\n");
    return true;
}

// Returns 1 for a foreign message, which then goes on to the default procedure, and 0 for an IPX
// event, whether or not it succeeded.
LRESULT IPXInterfaceClass::Message_Handler(HWND, UINT message, WPARAM, LPARAM lparam) {
    if (message != IPX_MESSAGE) return 1;
    const int event = int(lparam & 0xFFFF);
    // The low word of `lparam` is the event and the high word its error code, so a plain 1 is
    // FD_READ without an error.
    if (((lparam >> 16) & 0xFFFF) != 0) {
        Clear_Socket_Error(Socket);
        return 0;
    }
    if (event == FD_READ) {
        SOCKADDR_IPX from{};
        int from_length = sizeof from;
        const int size = tv2_recvfrom(Socket, reinterpret_cast<char*>(ReceiveBuffer), DATAGRAM_SIZE, 0,
                                      reinterpret_cast<SOCKADDR*>(&from), &from_length);
        if (size == 0) return 0;
        if (size == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            // Nothing is waiting after all, which is no error of the socket.
            if (error == WSAEWOULDBLOCK) return 0;
            if (error == WSAEMSGSIZE) {
                // The true length is unknown once the datagram overruns the buffer, so the line
                // reports 641, the least it can have been.
                Refused_Line("datagram refused: longer than a packet", DATAGRAM_SIZE + 1);
                return 0;
            }
            Clear_Socket_Error(Socket);
            return 0;
        }
        // This machine's own broadcast, come back.
        if (std::memcmp(from.sa_netnum, NetworkNumber, 4) == 0 &&
            std::memcmp(from.sa_nodenum, LocalNode, 6) == 0)
            return 0;
        // Comes after the test for own broadcasts, so the loss simulation applies only to packets
        // from other machines.
        if (Loss_Drops()) return 0;
        WinsockBufferType* const b = Take_Datagram(size, false);
        if (b == nullptr) {
            // The line is logged once per run, however many packets are malformed.
            static bool said = false;
            if (!said) Debug_Line("Throwing away malformed packet\n");
            said = true;
            return 0;
        }
        IPXAddressClass source;
        source.Set_Address(from.sa_netnum, from.sa_nodenum, 0);
        // Address has 16 bytes, which `source` must not exceed; the bytes it leaves over are zero.
        std::memset(b->Address, 0, sizeof b->Address);
        std::memcpy(b->Address, &source, sizeof source);
        b->Port = 0;
        InBuffers.Add(b);
        return 0;
    }
    if (event == FD_WRITE) {
        // One event sends the waiting packets in turn, oldest first.
        while (OutBuffers.Count() > 0) {
            WinsockBufferType* const b = OutBuffers[0];
            SOCKADDR_IPX to{};
            to.sa_family = AF_IPX;
            to.sa_socket = tv2_ntohs(static_cast<unsigned short>(SocketNumber));
            if (b->IsBroadcast) {
                std::memcpy(to.sa_netnum, NetworkNumber, 4);
                std::memcpy(to.sa_nodenum, BroadcastNode, 6);
            } else {
                // Bytes 0 to 3 of the stored address are the network and bytes 4 to 9 the node, so
                // whoever queues a packet must keep that layout.
                std::memcpy(to.sa_netnum, b->Address, 4);
                std::memcpy(to.sa_nodenum, b->Address + 4, 6);
            }
            if (Send_Packet(Socket, b, &to, sizeof to) == SOCKET_ERROR &&
                WSAGetLastError() != WSAEWOULDBLOCK) {
                // The packet stays at the head of the queue after such an error, and the next
                // write event tries it again.
                Clear_Socket_Error(Socket);
                return 0;
            }
            // Taken off the list before its release, so OutBuffers never holds a released buffer.
            OutBuffers.Delete_Index(0);
            Release_Buffer(b);
        }
    }
    return 0;
}
