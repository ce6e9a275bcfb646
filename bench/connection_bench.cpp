// Acknowledged packets through two reliable connections on a lossless wire in memory, beside the
// same bytes copied through two plain rings (the data one way, an acknowledgement back).
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "foundation/timer.h"
#include "net/connect.h"

namespace {

constexpr int PACKETS = 200000;
constexpr int PACKET_BYTES = 512;
// A private connection's timing between two players: a resend after two ticks, no limit on the
// tries, a packet failed after 60 ticks.
constexpr unsigned RETRY_DELTA = 2;
constexpr unsigned TIMEOUT = 60;
constexpr int SLOTS = 16;
// The receiver keeps the last packet in order after it is read, and its last free entry for the
// next one in order: a sender with more packets in flight than that overruns it on any wire, and
// each packet it drops then waits for the tick clock's resend.
constexpr int IN_FLIGHT = SLOTS - 1;

class MemoryConnection : public ConnectionClass {
public:
    MemoryConnection()
        : ConnectionClass(SLOTS, SLOTS, PACKET_BYTES, 0x1234, RETRY_DELTA, ConnectionClass::UNLIMITED,
                          TIMEOUT) {
        Init();
    }
    void Send(char* buf, int len, void*, int, bool, unsigned short) override {
        Peer->Receive_Packet(buf, len);
    }
    MemoryConnection* Peer = nullptr;
};

// Empty when every packet went through once; otherwise what went wrong. A lossless wire needs no
// resend, so a pass that delivers nothing is a fault, not a wait for the clock.
std::string Through_Connections(std::vector<char> const& data) {
    MemoryConnection a, b;
    a.Peer = &b;
    b.Peer = &a;
    char buffer[PACKET_BYTES];
    int delivered = 0, sent = 0;
    while (delivered < PACKETS) {
        while (sent < PACKETS && sent - delivered < IN_FLIGHT &&
               a.Send_Packet(const_cast<char*>(data.data()), PACKET_BYTES, 1))
            sent++;
        if (!a.Service()) return "a packet failed";
        int len = 0;
        int const before = delivered;
        while (b.Get_Packet(buffer, &len)) delivered++;
        b.Service();
        if (delivered == before) return "a pass delivered nothing";
    }
    benchmark::DoNotOptimize(buffer);
    if (a.NumResends != 0 || b.NumOverflow != 0) return "a packet was sent again";
    return {};
}

void Through_Rings(std::vector<char> const& data) {
    std::deque<std::vector<char>> forward, back;
    char buffer[PACKET_BYTES];
    char ack[14] = {};
    for (int i = 0; i < PACKETS; i++) {
        forward.emplace_back(data.begin(), data.end());
        std::memcpy(buffer, forward.front().data(), PACKET_BYTES);
        forward.pop_front();
        back.emplace_back(ack, ack + sizeof ack);
        back.pop_front();
    }
    benchmark::DoNotOptimize(buffer);
}

void BM_AcknowledgedPackets(benchmark::State& state) {
    std::vector<char> data(PACKET_BYTES);
    for (int i = 0; i < PACKET_BYTES; i++) data[size_t(i)] = char(i * 13);
    // The tick counter as a running program has it: a new packet goes out once its count passes
    // the retry interval.
    TickCount = int(RETRY_DELTA) + 1000;
    std::string fault;
    bench::Side_By_Side(
        state, double(PACKETS),
        [&] {
            std::string const one = Through_Connections(data);
            if (fault.empty()) fault = one;
        },
        [&] { Through_Rings(data); }, "Mpackets/s");
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}
BENCHMARK(BM_AcknowledgedPackets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
