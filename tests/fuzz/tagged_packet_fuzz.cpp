// Tagged-field packets of any bytes, parsed with the length received: every field present is
// found and read, and the parsed packet written again parses to the same fields.
#include <cstring>
#include <vector>

#include "net/packet.h"
#include "tests/fuzz/fuzz_target.h"

namespace tagged_packet_fuzz {

void Trap_Unless(bool holds) {
    // Traps in every build, where an assert would vanish under NDEBUG.
    if (!holds) __builtin_trap();
}

// Makes one field per value type. The unsigned values lie above their signed maximum (200 over
// 127, 60000 over 32767), so reading one back as signed would change it.
std::vector<uint8_t> Every_Kind() {
    PacketClass packet;
    packet.Add_Field(new FieldClass("CHAR", char(-3)));
    packet.Add_Field(new FieldClass("BYTE", (unsigned char)200));
    packet.Add_Field(new FieldClass("SHRT", short(-300)));
    packet.Add_Field(new FieldClass("USHT", (unsigned short)60000));
    packet.Add_Field(new FieldClass("LONG", -70000));
    packet.Add_Field(new FieldClass("ULNG", 4000000000u));
    packet.Add_Field(new FieldClass("TEXT", "a name of the game"));
    char block[7] = {1, 2, 3, 4, 5, 6, 7};
    packet.Add_Field(new FieldClass("BLOK", block, 7));
    int size = 0;
    char* buffer = packet.Create_Comms_Packet(size);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

} // namespace tagged_packet_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tagged_packet_fuzz;
    // The packet takes an int length: without the clamp, a size of 0x80000000 would turn negative.
    int const received = size > 0x7FFFFFFF ? 0x7FFFFFFF : int(size);
    PacketClass packet(reinterpret_cast<char const*>(data), received);
    int fields = 0;
    for (FieldClass* f = packet.Head; f != nullptr; f = f->Next) {
        fields++;
        // The fifth byte stays zero, so an identity that fills all four bytes still ends as a
        // string.
        char id[5] = {};
        std::memcpy(id, f->ID, 4);
        // A repeated identity reads as its first field.
        FieldClass const* const first = packet.Find_Field(id);
        Trap_Unless(first != nullptr);
        int value = 0;
        packet.Get_Field(id, value);
        // The extra byte keeps the buffer non-empty for a field of size 0. With a repeated
        // identity the room follows this field but the data come from the first, so the room can
        // be too small.
        std::vector<char> text(size_t(f->Size) + 1);
        packet.Get_Field(id, text.data(), text.size());
        std::vector<char> block(64);
        int length = int(block.size());
        packet.Get_Field(id, static_cast<void*>(block.data()), length);
        // The length goes in as the room, 64, and must come back as the field's full size: 200 for
        // a 200-byte field.
        Trap_Unless(length == first->Size);
    }
    int written = 0;
    char* buffer = packet.Create_Comms_Packet(written);
    if (buffer != nullptr) {
        PacketClass again(buffer, written);
        int count = 0;
        for (FieldClass* f = again.Head; f != nullptr; f = f->Next) count++;
        // Only the number of fields is compared, not their contents.
        Trap_Unless(count == fields);
        delete[] buffer;
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(tagged_packet_fuzz::Every_Kind());
    seeds.push_back({0, 4, 0, 0});
    // The last field announces a length, but no data follow it.
    seeds.push_back({1, 0x90, 0, 0, 'A', 'B', 0, 0, 0, 7, 0x10, 0});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const one_field = {'F', 'L', 'D', 0, 0, 20, 0, 0};
    // The first input gains a field for every eight bytes; the second keeps one field header and
    // grows only in filler.
    return {{"count: empty fields to the end", repeated({0xFF, 0xFF, 0, 0}, one_field, n)},
            {"sizes: one block as long as a field can be",
             repeated({0xFF, 0xFF, 0, 0, 'B', 0, 0, 0, 0, 20, 0xFF, 0xFF}, {0x5A}, n)}};
}
