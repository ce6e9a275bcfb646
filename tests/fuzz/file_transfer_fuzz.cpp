// Arbitrary request, announcement and chunk packets, of the global channel's form or the serial
// link's, to a guest fetching the host's map: whatever arrives, the fetch ends within its time-outs
// (on a clock the link moves) and writes nothing but a whole, transferable file in the write folder.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "net/ipxaddr.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

using namespace FileTransfer;

tv2test::GameTree& Tree() {
    static tv2test::GameTree tree;
    return tree;
}

IPXAddressClass Node(unsigned char last) {
    unsigned char const net[4] = {};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, 1234);
}

// The input as packets: a length byte pair, a sender byte (odd: a third machine), the bytes.
struct Feed {
    uint8_t const* At = nullptr;
    size_t Left = 0;
    tv2test::FakeClock* Clock = nullptr;
};
Feed TheFeed;

bool Next(int, unsigned char* buffer, int& length, IPXAddressClass& from) {
    // Every look moves the clock a little, so each wait of the fetch runs out in a few thousand.
    TheFeed.Clock->advance_ms(20);
    if (TheFeed.Left < 3) return false;
    size_t const size = size_t(TheFeed.At[0] | TheFeed.At[1] << 8);
    bool const stranger = (TheFeed.At[2] & 1) != 0;
    TheFeed.At += 3;
    TheFeed.Left -= 3;
    size_t const taken = std::min({size, TheFeed.Left, size_t(length)});
    std::memcpy(buffer, TheFeed.At, taken);
    TheFeed.At += std::min(size, TheFeed.Left);
    TheFeed.Left -= std::min(size, TheFeed.Left);
    length = int(taken);
    from = Node(stranger ? 9 : 1);
    return true;
}

bool Send_Host(unsigned char const*, int, int) {
    return true;
}
bool Send_Name(unsigned char const*, int, char const*) {
    return true;
}
int Queue(int) {
    return 0;
}
Link const FUZZ_LINK = {Send_Host, Send_Name, Next, Queue};

std::vector<uint8_t> Packet(std::vector<uint8_t> const& bytes, bool stranger = false) {
    std::vector<uint8_t> out(3 + bytes.size());
    out[0] = uint8_t(bytes.size());
    out[1] = uint8_t(bytes.size() >> 8);
    out[2] = uint8_t(stranger ? 1 : 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + 3);
    return out;
}

// Appends `more` to `out`.
void Append(std::vector<uint8_t>& out, std::vector<uint8_t> const& more) {
    size_t const at = out.size();
    out.resize(at + more.size());
    std::copy(more.begin(), more.end(), out.begin() + std::ptrdiff_t(at));
}

void Put32(std::vector<uint8_t>& p, size_t at, unsigned value) {
    for (int i = 0; i < 4; i++) p[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A host's whole answer, in the form of the link type: the announcement, then every chunk.
std::vector<uint8_t> Answer(bool serial, std::string const& name, std::string const& file) {
    std::vector<uint8_t> out = {uint8_t(serial ? 0 : 1)};
    std::vector<uint8_t> info(serial ? SERIAL_PACKET : PACKET, 0);
    Put32(info, 0, serial ? SERIAL_FILE_INFO : FILE_INFO);
    Put32(info, serial ? SERIAL_SIZE_AT : SIZE_AT, unsigned(file.size()));
    std::memcpy(info.data() + (serial ? SERIAL_FILE_NAME_AT : FILE_NAME_AT), name.data(), name.size());
    if (!serial) std::memcpy(info.data() + NAME_AT, "Host", 4);
    Append(out, Packet(info));
    for (size_t at = 0, index = 0; at < file.size(); at += CHUNK, index++) {
        std::vector<uint8_t> chunk(CHUNK_PACKET, 0);
        Put32(chunk, 0, serial ? SERIAL_FILE_CHUNK : FILE_CHUNK);
        if (!serial) std::memcpy(chunk.data() + NAME_AT, "Host", 4);
        size_t const bytes = std::min(size_t(CHUNK), file.size() - at);
        chunk[INDEX_AT] = uint8_t(index);
        chunk[INDEX_AT + 1] = uint8_t(index >> 8);
        chunk[LENGTH_AT] = uint8_t(bytes);
        std::memcpy(chunk.data() + DATA_AT, file.data() + at, bytes);
        if (index == 2) {
            // A third machine's chunk of other bytes first, and the host's again after its own.
            std::vector<uint8_t> other = chunk;
            other[DATA_AT] ^= 0xFF;
            Append(out, Packet(other, true));
        }
        std::vector<uint8_t> const p = Packet(chunk);
        Append(out, p);
        if (index == 2) Append(out, p);
    }
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Tree();
    tv2test::FakeClock clock;
    // The first byte picks the link: the serial cable's, the local network's or the internet's.
    int const type = data[0] % 3 == 0 ? 2 : data[0] % 3 == 1 ? 3 : 4;
    Session.Type = type == 2 ? GAME_NULL_MODEM : type == 3 ? GAME_IPX : GAME_INTERNET;
    Session.GameHostAddress = Node(1);
    TheFeed = Feed{data + 1, size - 1, &clock};
    Link_Override = &FUZZ_LINK;
    char name[514] = {};
    bool const got = Get_File_From_Host(name, type, false);
    Link_Override = nullptr;
    std::string const written = Tree().write_dir();
    for (auto const& entry : std::filesystem::directory_iterator(written)) {
        std::string const file = entry.path().filename().string();
        // Only a whole file of a name the transfer takes, and only after a fetch that said so.
        if (!got || !Is_Transferable_Name(file.c_str())) std::abort();
        std::filesystem::remove(entry.path());
    }
    tv2port::paths_testing::forget_listings();
    Session.Type = GAME_NORMAL;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::string file(500, 'm');
    for (size_t i = 0; i < file.size(); i++) file[i] = char('a' + i % 26);
    return {Answer(true, "SEED.MAP", file), Answer(false, "SEED.MAP", file), Answer(false, "../x.map", file),
            Answer(true, "RandMap.Sed", std::string(192, 's'))};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // A map of as many chunks as the input holds, over the local network.
    std::string file(n / 230 * CHUNK, 'g');
    return {{"size: a map of many chunks", Answer(false, "GROW.MAP", file)}};
}

// A fetch holds the file it announces, bounded at 4 MiB, beside its input.
extern const FuzzBound tv2_fuzz_bound = {4.0, size_t{16} << 20};
