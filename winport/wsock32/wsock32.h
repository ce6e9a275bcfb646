// What the socket layer shows beyond the Windows functions of winsock.h: its port range and claim,
// and a clock offset through which tests make peers fall silent without waiting a minute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv2port {

// The first port of the IPX range for the text of the port setting (null: not set).
uint16_t ipx_base_port_for(const char* text);
// The range this run uses, and the port it claimed (0 until a claim).
uint16_t ipx_base_port();
uint16_t ipx_claimed_port();
// The Winsock code of a host error number.
int winsock_error_for(int host_error);
// Whether the test switch's value refuses every broadcast send (exactly "1").
bool broadcast_refusal_for(const char* value);
// Peers heard within the last minute's broadcasts and since.
int ipx_peer_count();
// Puts an endpoint (address in network order, port in host order) in the peer list for the rest
// of the run, whatever its port; false when the list is full of such endpoints.
bool ipx_add_fixed_peer(uint32_t address, uint16_t port);
// Moves the layer's steady clock forward.
void wsock_advance_clock(int64_t nanoseconds);
// The layer's open IPX sockets, learned peers, duplicate-ring entries in use and ring position.
struct IpxState {
    int sockets, peers, ring_used, ring_next;
};
IpxState ipx_state();
// Bytes of the layer's tables: they are fixed, so this holds whatever the peers and sockets.
std::size_t wsock_table_bytes();

} // namespace tv2port
