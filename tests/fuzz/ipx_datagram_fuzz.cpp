// Datagrams of any bytes from another machine, cut as the host cuts them: read by the socket
// layer's receive on an IPX socket (with its duplicate filter, peer list and log) and by both
// transports' read handlers, whose queues are then read out.
#define TV2_WINSOCK_NO_CONSTANTS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/globals.h"
#include "net/ipxaddr.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_target.h"

namespace ipx_datagram_fuzz {

// The largest datagram the host carries.
constexpr size_t MAX_DATAGRAM = 65507;

struct Rig {
    int sender = -1;
    SOCKET raw = -1;
    uint16_t raw_port = 0;
    IPXInterfaceClass* ipx = nullptr;
    uint16_t ipx_port = 0;
    UDPInterfaceClass* udp = nullptr;
};

uint16_t Port_Of(int s) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

uint16_t Free_Port() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const uint16_t port = Port_Of(s);
    close(s);
    return port;
}

Rig& The_Rig() {
    static Rig rig = [] {
        // Read at the first datagram, which comes after this.
        setenv("TV2_NATIVE_NET_LOG", "1", 1);
        Rig r;
        r.sender = socket(AF_INET, SOCK_DGRAM, 0);
        int size = 1 << 20;
        setsockopt(r.sender, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        r.raw = tv2_socket(TV2WS_AF_IPX, TV2WS_SOCK_DGRAM, TV2WS_NSPROTO_IPX);
        SOCKADDR_IPX any{};
        any.sa_family = TV2WS_AF_IPX;
        tv2_bind(r.raw, reinterpret_cast<SOCKADDR*>(&any), sizeof any);
        tv2_setsockopt(r.raw, TV2WS_SOL_SOCKET, TV2WS_SO_RCVBUF, reinterpret_cast<char const*>(&size), 4);
        r.raw_port = Port_Of(r.raw);
        Set_Address_Protocol(1);
        r.ipx = new IPXInterfaceClass();
        r.ipx->Open_Socket(0x5000);
        r.ipx_port = Port_Of(r.ipx->Socket);
        UDPInterfaceClass::UDPListenPort = Free_Port();
        UDPInterfaceClass::AlternateListenPort = Free_Port();
        r.udp = new UDPInterfaceClass();
        r.udp->Open_Socket(0);
        // Non-blocking, as the readiness requests make the engine's sockets: a dropped duplicate
        // is followed by a read that finds nothing.
        for (const int s : {int(r.raw), int(r.ipx->Socket), int(r.udp->Socket)})
            fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK);
        // Datagrams from this machine reach the queues.
        Session.ViaPacketRouter = 1;
        return r;
    }();
    return rig;
}

void Send(Rig const& r, uint8_t const* data, size_t size, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    sendto(r.sender, data, size, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

bool Waiting(int s) {
    pollfd p{s, POLLIN, 0};
    return poll(&p, 1, 100) > 0;
}

void Drain(WinsockInterfaceClass& t) {
    unsigned char data[640];
    unsigned char address[16];
    int length = 0;
    unsigned short port = 0;
    for (int n = t.InBuffers.Count(); n > 0; --n) {
        int address_length = 16;
        t.Read(data, length, address, address_length, port);
        if (length < 0 || length > 636 || address_length != 16) __builtin_trap();
    }
}

} // namespace ipx_datagram_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ipx_datagram_fuzz;
    Rig& r = The_Rig();
    const size_t cut = size < MAX_DATAGRAM ? size : MAX_DATAGRAM;
    static std::vector<uint8_t> empty(1);
    uint8_t const* bytes = size > 0 ? data : empty.data();

    Send(r, bytes, cut, r.raw_port);
    if (Waiting(r.raw)) {
        // A buffer of the engine's size, or of the whole datagram, as the first byte says.
        std::vector<char> buffer(size > 0 && (data[0] & 1) ? MAX_DATAGRAM : 640);
        SOCKADDR_IPX from{};
        int from_length = sizeof from;
        const int got = tv2_recvfrom(r.raw, buffer.data(), int(buffer.size()), 0,
                                     reinterpret_cast<SOCKADDR*>(&from), &from_length);
        if (got > int(buffer.size())) __builtin_trap();
        if (got >= 0 && from_length != 14) __builtin_trap();
    }

    Send(r, bytes, cut, r.ipx_port);
    if (Waiting(r.ipx->Socket)) r.ipx->Message_Handler(nullptr, 1139, 0, TV2WS_FD_READ);
    Drain(*r.ipx);

    Send(r, bytes, cut, UDPInterfaceClass::UDPListenPort);
    if (Waiting(r.udp->Socket)) r.udp->Message_Handler(nullptr, 1140, WPARAM(r.udp->Socket), TV2WS_FD_READ);
    Drain(*r.udp);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // A packet whose check word matches: rotl(0) + 0x04030201, then the fifth byte.
    seeds.push_back({0x07, 0x04, 0x06, 0x08, 1, 2, 3, 4, 5});
    seeds.push_back({0, 0, 0, 0});
    seeds.push_back({1, 2, 3});
    seeds.push_back(std::vector<uint8_t>(640, 0));
    seeds.push_back(std::vector<uint8_t>(641, 0));
    seeds.push_back(std::vector<uint8_t>(4 + 12, 0xAB));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    return {{"size: one datagram as long as the input", std::vector<uint8_t>(n, 0x11)}};
}
