// Bytes from a serial line, in reads of every size, through the frame scan into the link's
// connection: the held bytes stay within the receive buffer, every frame taken fits the
// connection's packets and carries its checksum, and the queues stay within their slots.
// The first four bytes choose the read sizes; the rest is the line.
#include <algorithm>
#include <cstring>
#include <vector>

#include "net/combuf.h"
#include "net/nullconn.h"
#include "tests/fuzz/fuzz_target.h"

namespace serial_frame_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

std::vector<uint8_t> Frame(std::vector<uint8_t> const& payload) {
    std::vector<uint8_t> out(payload.size() + NullModemConnClass::FRAME_OVERHEAD);
    NullModemConnClass::Build_Frame(payload.data(), int(payload.size()), out.data());
    return out;
}

// What a link's connection sends: packets of both kinds framed, with noise between them.
std::vector<uint8_t> Line_Talk() {
    std::vector<uint8_t> out = {0, 0, 0, 0, 0x55, 0xBD};
    NullModemConnClass sender(16, 16, 250, 0x1234);
    sender.Init();
    char text[250];
    for (int i = 0; i < 250; i++) text[i] = char(i);
    for (int n = 0; n < 4; n++) {
        std::vector<uint8_t> packet(14 + 250 - size_t(n) * 60, uint8_t(n));
        packet[0] = 0x34;
        packet[1] = 0x12;
        packet[2] = uint8_t(n % 2);
        std::memcpy(packet.data() + 14, text, packet.size() - 14);
        std::vector<uint8_t> frame = Frame(packet);
        out.insert(out.end(), frame.begin(), frame.end());
        out.push_back(0x0A);
    }
    return out;
}

} // namespace serial_frame_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace serial_frame_fuzz;
    if (size < 4) return 0;
    uint32_t draw =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    data += 4;
    size -= 4;
    NullModemConnClass connection(16, 16, 250, 0x1234);
    connection.Init();
    int const max_payload = connection.MaxPacketLen;
    int const receive_size = (max_payload + NullModemConnClass::FRAME_OVERHEAD) * 16;
    std::vector<unsigned char> held(static_cast<size_t>(receive_size));
    std::vector<unsigned char> payload(static_cast<size_t>(max_payload));
    std::vector<char> out(static_cast<size_t>(max_payload));
    int count = 0;
    size_t at = 0;
    while (at < size || count > 0) {
        draw = draw * 1103515245u + 12345u;
        size_t const want = 1 + (draw >> 16) % 700;
        size_t const room = size_t(receive_size - count);
        size_t const take = std::min({want, room, size - at});
        if (take > 0) std::memcpy(held.data() + count, data + at, take);
        at += take;
        count += int(take);
        int length = -1;
        SerialScanResult const result =
            Scan_Serial_Frame(held.data(), &count, max_payload, payload.data(), &length);
        Trap_Unless(count >= 0 && count <= receive_size);
        if (result == SCAN_FRAME) {
            Trap_Unless(length >= 0 && length <= max_payload);
            connection.Receive_Packet(payload.data(), length);
        } else {
            Trap_Unless(length == 0);
        }
        int got = -1;
        while (connection.Get_Packet(out.data(), &got)) Trap_Unless(got >= 0 && got <= max_payload - 14);
        connection.Service();
        Trap_Unless(connection.Queue->Num_Receive() <= connection.Queue->Max_Receive());
        // Nothing more to read and nothing the scan can take: the rest waits for bytes that never come.
        if (take == 0 && result == SCAN_WAIT) break;
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(serial_frame_fuzz::Line_Talk());
    seeds.push_back({1, 0, 0, 0, 0xBD, 0xDA, 0x09, 0x01, 0xAF, 0xDE, 0, 0, 0, 0, 0});
    seeds.push_back({});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const talk = serial_frame_fuzz::Line_Talk();
    return {{"count: the same talk again and again", repeated(talk, talk, n)},
            {"sizes: start marks without frames", repeated({7, 0, 0, 0}, {0xBD, 0xDA}, n)}};
}
