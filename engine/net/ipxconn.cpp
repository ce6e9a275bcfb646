// The connection to one other player over the packet transport.
#include "net/ipxconn.h"

#include <cstring>

#include "frontend/options.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "foundation/globals.h"
#include "session/session.h"

// These statics are one set for all connections: there is a single socket and a single transport
// behind them, so a change made through one connection holds for the others too.
unsigned short IPXConnClass::Socket = 0;
int IPXConnClass::ConnectionNum = 0;
IPXHeaderType* IPXConnClass::ListenHeader = nullptr;
IPXHeaderType* IPXConnClass::SendHeader = nullptr;
char* IPXConnClass::ListenBuf = nullptr;
char* IPXConnClass::SendBuf = nullptr;
int IPXConnClass::PacketLen = 0;
int IPXConnClass::Configured = 0;
int IPXConnClass::SocketOpen = 0;
int IPXConnClass::Listening = 0;

// The base class receives 2, 0xFFFFFFFF and 60, the same values the manager starts its own retry
// and timeout settings with. A null address leaves the broadcast address in place.
IPXConnClass::IPXConnClass(int send_slots, int receive_slots, int max_data, unsigned short magic,
                           IPXAddressClass* address, int id, WCHAR const* name, int extra_size)
    : ConnectionClass(send_slots, receive_slots, max_data, magic, 2, 0xFFFFFFFFu, 60, extra_size),
      Address(address != nullptr ? *address : IPXAddressClass()), ID(id), Name{} {
    if (name == nullptr) return;
    // Copying stops one short of NAME_LENGTH and Name starts zeroed, so a longer name is cut and
    // still ends in a terminator.
    for (int i = 0; i < NAME_LENGTH - 1 && name[i] != 0; i++) Name[i] = name[i];
}

void IPXConnClass::Init() {
    ConnectionClass::Init();
}

// Only records the values; nothing is opened here. It has to run before Start_Listening, which
// opens whatever number Socket holds at that moment. The buffers and headers are kept as bare
// pointers, so their owner must keep them alive.
void IPXConnClass::Configure(unsigned short socket, int connection_number, IPXHeaderType* listen_header,
                             IPXHeaderType* send_header, char* listen_buf, char* send_buf, int packet_len) {
    Socket = socket;
    ConnectionNum = connection_number;
    ListenHeader = listen_header;
    SendHeader = send_header;
    ListenBuf = listen_buf;
    SendBuf = send_buf;
    PacketLen = packet_len;
    Configured = 1;
}

bool IPXConnClass::Open_Socket(unsigned short socket) {
    if (PacketTransport == nullptr) {
        SocketOpen = 0;
        return false;
    }
    // The card is chosen ahead of the open so that the choice is in place when the socket is made.
    PacketTransport->Set_NetCard(Options.NetCard);
    SocketOpen = PacketTransport->Open_Socket(socket) ? 1 : 0;
    return SocketOpen != 0;
}

bool IPXConnClass::Start_Listening() {
    // A true result also proves that PacketTransport is not null, which is why the next call goes
    // through it without a test.
    if (!Open_Socket(Socket)) return false;
    if (PacketTransport->Start_Listening()) {
        Listening = 1;
        return true;
    }
    // A failed listen gives the socket back, so the caller finds either both steps done or
    // neither.
    Close_Socket(Socket);
    return false;
}

// The socket number is ignored, as the transport holds just one. Listening keeps its value here;
// Stop_Listening is what clears it.
void IPXConnClass::Close_Socket(unsigned short) {
    if (PacketTransport != nullptr) PacketTransport->Close_Socket();
    SocketOpen = 0;
}

bool IPXConnClass::Stop_Listening() {
    if (PacketTransport != nullptr) PacketTransport->Stop_Listening();
    Listening = 0;
    return true;
}

bool IPXConnClass::Broadcast(char* buf, int len) {
    if (PacketTransport != nullptr) PacketTransport->Broadcast(buf, len, false);
    return true;
}

void IPXConnClass::Send(char* buf, int len, void*, int, bool router_connection, unsigned short) {
    Send_To(buf, len, &Address, nullptr, router_connection, 0);
}

// Picks the two hops of a routed packet: datagram_port is where the datagram itself goes,
// forward_port is what the header carries for the relay.
void IPXConnClass::Route_To_Router(IPXAddressClass& destination, unsigned short& datagram_port,
                                   unsigned short& forward_port) {
    destination = Session.PacketRouterAddress;
    datagram_port = UDPInterfaceClass::LoopbackPort;
    // The router counts as local when its translated address equals the first player's address and
    // its untranslated one has the same node. The datagram then goes straight to the loopback port
    // with forward port 0; otherwise it goes to PacketRouterPort and carries the loopback port in
    // its header. The count and null tests must come first, since the list may be empty.
    bool const router_here = Session.Players.Count() > 0 && Session.Players[0] != nullptr &&
                             Session.PacketRouterAddressTranslate == Session.Players[0]->Address &&
                             Session.PacketRouterAddress.Is_Same_Node(Session.Players[0]->Address);
    if (router_here) {
        forward_port = 0;
    } else {
        forward_port = UDPInterfaceClass::LoopbackPort;
        datagram_port = Session.PacketRouterPort;
    }
}

// Written for direct packets too, with port 0, so no stale forwarding data from an earlier use of
// the buffer goes out. The buffer must start with a CommHeaderType.
void IPXConnClass::Put_Forward_Port(char* buf, unsigned short forward_port) {
    std::memset(buf + offsetof(CommHeaderType, ForwardIP), 0, sizeof(uint32_t));
    std::memcpy(buf + offsetof(CommHeaderType, ForwardPort), &forward_port, sizeof forward_port);
}

bool IPXConnClass::Send_To(char* buf, int len, IPXAddressClass* address, unsigned char*,
                           bool router_connection, unsigned short) {
    // Works on a copy, because routing overwrites the destination and the caller's address, often
    // this connection's own Address, must survive.
    IPXAddressClass destination = *address;
    unsigned short datagram_port = 0;
    unsigned short forward_port = 0;
    bool const routed = (Session.ViaPacketRouter & 1) != 0;
    if (!router_connection && routed) {
        auto* header = reinterpret_cast<CommHeaderType*>(buf);
        // A mask set beforehand is kept; otherwise it is derived from this connection's ID. With
        // no mask the router would have no recipient, so the packet is not sent, and this is the
        // only case that returns false.
        if (header->ForwardMask == 0) {
            header->ForwardMask = (unsigned char)OwnerTalk.Mask_From_ID(ID);
            if (header->ForwardMask == 0) return false;
        }
        Route_To_Router(destination, datagram_port, forward_port);
    }
    Put_Forward_Port(buf, forward_port);
    if (Session.Type == GAME_INTERNET && !routed) {
        int const index = Ipx.Index_Of_Connection(this);
        // Private connections have indices from 0 and use their player's own port. The global and
        // lobby channels give negative indices and keep port 0, as does multicast while the router
        // port is 0.
        if (index >= 0) {
            datagram_port = Session.Player_Port(ID);
        } else if (index == IPXManagerClass::MULTICAST_INDEX && Session.PacketRouterPort != 0) {
            datagram_port = Session.PacketRouterPort;
        }
    }
    if (PacketTransport != nullptr)
        PacketTransport->WriteTo(buf, len, &destination, int(sizeof destination), router_connection, false,
                                 datagram_port);
    return true;
}
