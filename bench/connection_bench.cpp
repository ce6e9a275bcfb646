// Acknowledged packets through two reliable connections on a lossless wire in memory, beside the
// same bytes copied through two plain rings (the data one way, an acknowledgement back).
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <vector>

#include "bench/side_by_side.h"
#include "net/connect.h"

namespace {

constexpr int PACKETS = 200000;
constexpr int PACKET_BYTES = 512;

class MemoryConnection : public ConnectionClass {
public:
    MemoryConnection()
        : ConnectionClass(16, 16, PACKET_BYTES, 0x1234, 0, ConnectionClass::UNLIMITED,
                          ConnectionClass::UNLIMITED) {
        Init();
    }
    void Send(char* buf, int len, void*, int, bool, unsigned short) override {
        Peer->Receive_Packet(buf, len);
    }
    MemoryConnection* Peer = nullptr;
};

void Through_Connections(std::vector<char> const& data) {
    MemoryConnection a, b;
    a.Peer = &b;
    b.Peer = &a;
    char buffer[PACKET_BYTES];
    int delivered = 0, sent = 0;
    while (delivered < PACKETS) {
        while (sent < PACKETS && a.Send_Packet(const_cast<char*>(data.data()), PACKET_BYTES, 1)) sent++;
        a.Service();
        int len = 0;
        while (b.Get_Packet(buffer, &len)) delivered++;
        b.Service();
    }
    benchmark::DoNotOptimize(buffer);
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
    bench::Side_By_Side(
        state, double(PACKETS), [&] { Through_Connections(data); }, [&] { Through_Rings(data); },
        "Mpackets/s");
}
BENCHMARK(BM_AcknowledgedPackets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
