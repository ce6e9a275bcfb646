// Global messages of every type as the network call-back takes them during a game, one after the
// other, from the node of one of three players or from a stranger. Whatever a message says, the
// reader stops at its length (455 bytes at most), texts end inside it and a vote or progress
// names a player of the game or changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/progscrn.h"
#include "game/vanquel.h"
#include "net/ipx.h"
#include "session/queue_wait.h"
#include "session/session.h"
#include "tests/fuzz/event_world.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The input: records of a byte naming the sender's node (0 to 2 a player's, above a stranger's),
// a two-byte length and the message bytes.
void Feed(const uint8_t* data, size_t size) {
    std::vector<unsigned char> packet;
    size_t at = 0;
    while (size - at >= 3) {
        uint8_t const sender = data[at];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        // A buffer of the message's own size, so that a read past it is seen.
        packet.assign(data + at, data + at + length);
        at += length;
        IPXAddressClass from = Session.Players[sender % 3]->Address;
        if (sender >= 3) from.Node[5] = sender;
        Take_Global_Message(packet.data(), int(packet.size()), from, TV2_EDITION_QM ? 0xAA04 : 0xAA03);
    }
    for (int house = 0; house < 8; house++)
        if (Kick_Votes(house) < 0 || Kick_Votes(house) > 8) __builtin_trap();
    for (int i = 0; i < 3; i++) {
        double const percent = Progress.Get_Current_Progress(i);
        if (percent < 0.0 || percent > 100.0) __builtin_trap();
    }
    Clear_Kick_Votes();
}

std::vector<uint8_t> Record(uint8_t sender, int command, char const* name, size_t length,
                            std::vector<std::pair<size_t, uint8_t>> const& bytes = {}) {
    std::vector<uint8_t> message(length, 0);
    std::memcpy(message.data(), &command, 4);
    std::memcpy(message.data() + 4, name, std::strlen(name));
    for (auto const& [offset, value] : bytes) message[offset] = value;
    std::vector<uint8_t> record = {sender, uint8_t(length), uint8_t(length >> 8)};
    record.insert(record.end(), message.begin(), message.end());
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    Session.Type = GAME_IPX;
    Name_Players({u"Ann", u"Bob", u"Cid"});
    Feed(data, size);
    Session.NumPlayers = 0;
    Session.Type = GAME_NORMAL;
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<std::pair<size_t, uint8_t>> chat;
    for (size_t i = 0; i < 5; i++) chat.push_back({48 + 2 * i, uint8_t('a' + i)});
    chat.push_back({272, 3});
    for (auto const& record :
         {Record(1, 12, "Bob", 455, chat), Record(2, 12, "Bob", 455, chat),
          Record(1, 15, "Bob", 455, {{47, 250}}), Record(1, 28, "Bob", 455, {{47, 2}, {51, 1}}),
          Record(1, 39, "Bob", 91, {{47, 1}}), Record(1, 10, "Bob", 47), Record(4, 47, "Cid", 47),
          Record(1, 16, "Bob", 47), Record(1, 33, "Bob", 455), Record(1, 29, "Bob", 455, {{48, 0x12}}),
          Record(1, 32, "Bob", 61, {{48, 1}, {52, 1}, {59, 1}, {60, 1}}),
          Record(1, 34, "Bob", 455, {{49, 'h'}})})
        seeds.push_back(record);
    std::vector<uint8_t> all;
    for (auto const& seed : seeds) all.insert(all.end(), seed.begin(), seed.end());
    seeds.push_back(all);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<std::pair<size_t, uint8_t>> chat;
    for (size_t i = 0; i < 100; i++) chat.push_back({48 + 2 * i, uint8_t('a' + i % 26)});
    return {
        {"counts: chat lines as often as the bytes hold", repeated({}, Record(1, 12, "Bob", 455, chat), n)},
        {"counts: kick votes as often as the bytes hold",
         repeated({}, Record(1, 28, "Bob", 455, {{47, 2}, {51, 1}}), n)}};
}
