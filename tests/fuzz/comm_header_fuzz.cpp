// Datagrams of any length and content handed to a reliable connection, then read out and
// serviced: every packet read fits the connection's packets, and its queues stay within their
// slots. The input is a run of datagrams, each behind a 16-bit little-endian length.
#include <cstring>
#include <vector>

#include "net/combuf.h"
#include "net/connect.h"
#include "tests/fuzz/fuzz_target.h"

namespace comm_header_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

class Connection : public ConnectionClass {
public:
    Connection() : ConnectionClass(8, 8, 512, 0x4444, 1, 5, 600) { Init(); }
    void Send(char* buf, int len, void*, int, bool, unsigned short) override {
        if (Keep) Sent.emplace_back(buf, buf + len);
    }
    bool Keep = false;
    std::vector<std::vector<uint8_t>> Sent;
};

void Framed(std::vector<uint8_t>& out, std::vector<uint8_t> const& datagram) {
    out.push_back(uint8_t(datagram.size()));
    out.push_back(uint8_t(datagram.size() >> 8));
    out.insert(out.end(), datagram.begin(), datagram.end());
}

// What a connection of the same magic sends: data of both kinds and acknowledgements.
std::vector<uint8_t> Conversation() {
    Connection sender;
    sender.Keep = true;
    char text[] = "a packet of the conversation";
    for (int i = 0; i < 6; i++) sender.Send_Packet(text, int(sizeof text) - i, i % 2);
    sender.Service();
    Connection receiver;
    receiver.Keep = true;
    std::vector<uint8_t> out;
    for (auto const& d : sender.Sent) {
        Framed(out, d);
        std::vector<uint8_t> copy = d;
        receiver.Receive_Packet(copy.data(), int(copy.size()));
    }
    for (auto const& d : receiver.Sent) Framed(out, d);
    return out;
}

} // namespace comm_header_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace comm_header_fuzz;
    Connection connection;
    size_t at = 0;
    char out[600];
    while (at + 2 <= size) {
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (length > size - at) length = size - at;
        std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;
        connection.Receive_Packet(datagram.data(), int(datagram.size()));
        int got = -1;
        while (connection.Get_Packet(out, &got)) Trap_Unless(got >= 0 && got <= connection.MaxPacketLen - 14);
        connection.Service();
        Trap_Unless(connection.Queue->Num_Receive() <= connection.Queue->Max_Receive());
        Trap_Unless(connection.Queue->Num_Send() <= connection.Queue->Max_Send());
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(comm_header_fuzz::Conversation());
    seeds.push_back({13, 0, 0x44, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seeds.push_back({});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const talk = comm_header_fuzz::Conversation();
    return {{"count: the same conversation again and again", repeated(talk, talk, n)},
            {"sizes: one datagram as long as its length allows",
             repeated({0xFF, 0xFF, 0x44, 0x44, 0}, {0x5A}, n)}};
}
