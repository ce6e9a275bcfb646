// The socket layer against plain host UDP sockets on the same loopback traffic: 100,000 datagrams of
// 512 bytes between two sockets, sent and read in batches of 64. And the layer's memory with 64 peers
// heard and eight sockets open, which its fixed tables keep off the heap.
#define TV2_WINSOCK_NO_CONSTANTS
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "winsock.h"
#include "winport/wsock32/wsock32.h"

namespace {

constexpr int DATAGRAMS = 100000;
constexpr int BATCH = 64;
constexpr int SIZE = 512;

// Gives the port in host order, so callers apply htons before storing it in an address. It also
// finds the port the system chose when a socket was bound to port 0.
uint16_t port_of(int s) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

// Returns when a datagram is waiting or after 1000 ms, and reads nothing itself.
void wait_readable(int s) {
    pollfd p{s, POLLIN, 0};
    poll(&p, 1, 1000);
}

void plain_udp(benchmark::State& state) {
    const int a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one. Only after the bind can the next
    // line ask for it and turn the same structure into the destination for sendto.
    bind(b, reinterpret_cast<sockaddr*>(&to), sizeof to);
    to.sin_port = htons(port_of(b));
    int size = 1 << 20;
    // A whole batch is sent before any of it is read, so 64 * 512 = 32,768 bytes of payload must
    // fit in the receive queue.
    setsockopt(b, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    std::vector<char> data(SIZE, 0x5A), in(640);
    for (auto _ : state) {
        for (int sent = 0; sent < DATAGRAMS; sent += BATCH) {
            for (int i = 0; i < BATCH; ++i) {
                std::memcpy(data.data(), &i, sizeof i);
                sendto(a, data.data(), SIZE, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            for (int i = 0; i < BATCH; ++i) {
                // One poll before each read, as in ipx_layer, so both sides of the comparison pay
                // for the same waiting.
                wait_readable(b);
                sockaddr_in from{};
                socklen_t length = sizeof from;
                benchmark::DoNotOptimize(
                    recvfrom(b, in.data(), in.size(), 0, reinterpret_cast<sockaddr*>(&from), &length));
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * DATAGRAMS);
    close(a);
    close(b);
}
// Rated by wall clock, so time spent asleep in poll counts as well.
BENCHMARK(plain_udp)->Unit(benchmark::kMillisecond)->UseRealTime();

SOCKET ipx_socket(uint16_t number) {
    const SOCKET s = tv2_socket(TV2WS_AF_IPX, TV2WS_SOCK_DGRAM, TV2WS_NSPROTO_IPX);
    SOCKADDR_IPX a{};
    a.sa_family = TV2WS_AF_IPX;
    // The number comes in host order and is stored in network order; the 16-bit swap is the same
    // in both directions.
    a.sa_socket = tv2_ntohs(number);
    tv2_bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
    return s;
}

void ipx_layer(benchmark::State& state) {
    const SOCKET a = ipx_socket(0), b = ipx_socket(0);
    int size = 1 << 20;
    tv2_setsockopt(b, TV2WS_SOL_SOCKET, TV2WS_SO_RCVBUF, reinterpret_cast<const char*>(&size), 4);
    SOCKADDR_IPX to{};
    to.sa_family = TV2WS_AF_IPX;
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    // The layer's socket is handed straight to getsockname here, and to poll below, so this
    // benchmark relies on a SOCKET being a host descriptor.
    const uint16_t port = htons(port_of(b));
    std::memcpy(to.sa_nodenum, &loopback, 4);
    std::memcpy(to.sa_nodenum + 4, &port, 2);
    std::vector<char> data(SIZE, 0x5A), in(640);
    // Kept outside the timed loop so that the numbers go on rising; restarting in each iteration
    // would send earlier payloads again.
    int serial = 0;
    for (auto _ : state) {
        for (int sent = 0; sent < DATAGRAMS; sent += BATCH) {
            // Each datagram differs, as the engine's packets do, so the duplicate filter passes it.
            for (int i = 0; i < BATCH; ++i) {
                ++serial;
                std::memcpy(data.data(), &serial, sizeof serial);
                tv2_sendto(a, data.data(), SIZE, 0, reinterpret_cast<SOCKADDR*>(&to), sizeof to);
            }
            for (int i = 0; i < BATCH; ++i) {
                wait_readable(b);
                SOCKADDR_IPX from{};
                int length = sizeof from;
                benchmark::DoNotOptimize(tv2_recvfrom(b, in.data(), int(in.size()), 0,
                                                      reinterpret_cast<SOCKADDR*>(&from), &length));
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * DATAGRAMS);
    closesocket(a);
    closesocket(b);
}
BENCHMARK(ipx_layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight sockets open and as many peers heard as the list keeps: the heap the layer took for them,
// and its tables, which hold the same whatever the traffic.
void memory_with_64_peers(benchmark::State& state) {
    // Taken before the first socket opens, so the difference covers all the setup, including the
    // small storage of the two vectors below.
    const size_t heap_before = mallinfo2().uordblks;
    std::vector<SOCKET> sockets = {ipx_socket(0x5000)};
    for (int i = 1; i < 8; ++i) sockets.push_back(ipx_socket(0));
    const uint16_t base = tv2port::ipx_base_port(), claimed = tv2port::ipx_claimed_port();
    // Peers: other loopback addresses on the range's other ports.
    std::vector<int> senders;
    // Ten addresses with seven usable ports each, when the claimed port is one of the eight, give
    // 70 candidates, so a few failed binds still leave 64. The count is tested only between
    // addresses, so an address once begun runs through all its ports.
    for (int host = 2; host < 12 && tv2port::ipx_peer_count() < 64; ++host) {
        for (uint16_t p = base; p < base + 8; ++p) {
            if (p == claimed) continue;
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            // Host 2 gives 127.0.0.2. Linux treats the whole 127 block as loopback, so these
            // addresses need no setting up.
            a.sin_addr.s_addr = htonl(0x7F000000u | unsigned(host));
            a.sin_port = htons(p);
            // A port already in use on that address is passed over, and its socket is closed at
            // once.
            if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(s);
                continue;
            }
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(claimed);
            sendto(s, "peer", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            senders.push_back(s);
            // Each datagram is read before the next peer sends, so the layer has handled it by
            // then. The sender's address is not needed, hence the null pointers.
            wait_readable(sockets[0]);
            char in[16];
            tv2_recvfrom(sockets[0], in, sizeof in, 0, nullptr, nullptr);
        }
    }
    const size_t heap_after = mallinfo2().uordblks;
    for (auto _ : state) benchmark::DoNotOptimize(tv2port::ipx_peer_count());
    state.counters["peers"] = tv2port::ipx_peer_count();
    state.counters["sockets"] = double(sockets.size());
    state.counters["table_bytes"] = double(tv2port::wsock_table_bytes());
    // The sizes are unsigned, so if the heap shrank a plain subtraction would wrap to a huge
    // number; 0 is reported instead.
    state.counters["heap_bytes"] = double(heap_after > heap_before ? heap_after - heap_before : 0);
    for (int s : senders) close(s);
    for (SOCKET s : sockets) closesocket(s);
}
// One iteration is enough, since the work is done before the loop and the counters are the result.
BENCHMARK(memory_with_64_peers)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
