// What the network cases share: the process-wide state a case changes, put back after, and a
// test transport's reading of the datagrams it was given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/ipx.h"
#include "net/ipxaddr.h"
#include "net/ipxgconn.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"

namespace nettest {

// What the game's background service does in a case with real sockets; the suite's Call_Back
// runs it when set.
inline void (*CallBackPump)() = nullptr;

// An internet game over `transport` in the UDP address form while it lives; the address form,
// the transport and the game type put back by the destructor.
class KeptNetState {
public:
    explicit KeptNetState(WinsockInterfaceClass* transport)
        : protocol(IPXProtocol), saved_transport(PacketTransport), saved_type(Session.Type) {
        Set_Address_Protocol(2);
        PacketTransport = transport;
        Session.Type = GAME_INTERNET;
    }
    ~KeptNetState() {
        PacketTransport = saved_transport;
        Session.Type = saved_type;
        Set_Address_Protocol(protocol);
    }
    KeptNetState(KeptNetState const&) = delete;
    KeptNetState& operator=(KeptNetState const&) = delete;

private:
    int protocol;
    WinsockInterfaceClass* saved_transport;
    GameType saved_type;
};

// The router controller emptied, without a program, and the global manager's channels emptied and
// stopped, as a case that started them leaves them.
inline void Stop_Controller_And_Manager() {
    OwnerTalk.Reset();
    OwnerTalk.RouterProgram[0] = '\0';
    OutList.Clear();
    Ipx.GlobalChannel->Init();
    Ipx.LobbyChannel->Init();
    Ipx.IsListening = 0;
    Ipx.TransportReady = 0;
}

// The outgoing queue holds one event: the router's change of `player`'s address to the IPv4
// address `ip`, sent for the local house `house`.
inline void Expect_One_Address_Change(int house, int player, std::vector<unsigned char> const& ip) {
    ASSERT_EQ(OutList.Count, 1);
    EventClass const& event = OutList.First();
    EXPECT_EQ(event.Type, EVENT_ADDRESSCHANGE);
    EXPECT_EQ(event.ID, house);
    EXPECT_EQ(event.EventData.AddressChange.PlayerIndex, player);
    unsigned char const node[6] = {ip[0], ip[1], ip[2], ip[3], 0, 0};
    EXPECT_EQ(std::memcmp(event.EventData.AddressChange.Address, node, sizeof node), 0);
}

// The oldest of `waiting` (records with Bytes, To and Port) as a transport's Read hands it out.
template <class Datagram>
int Hand_Out(std::vector<Datagram>& waiting, void* data, int& length, void* address, int& address_length,
             unsigned short& port) {
    if (waiting.empty()) return 0;
    Datagram const d = waiting.front();
    waiting.erase(waiting.begin());
    std::memcpy(data, d.Bytes.data(), d.Bytes.size());
    length = int(d.Bytes.size());
    std::memcpy(address, &d.To, sizeof d.To);
    address_length = int(sizeof d.To);
    port = d.Port;
    return length;
}

} // namespace nettest
