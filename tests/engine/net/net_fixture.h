// What the network cases share: the process-wide state a case changes, put back after, and a
// test transport's reading of the datagrams it was given.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "net/ipxaddr.h"
#include "net/transport.h"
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
