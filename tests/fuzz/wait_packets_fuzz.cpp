// Packets the waits for players read from other machines: the serial link's packets (sign-off,
// chat, taunt, control, events) and the global channel's kick proposals with their votes. Whatever
// a packet says, the readers stop at its length, a vote names a player of the game or counts
// nothing, and the classification is one of the four results.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "session/event_packets.h"
#include "session/queue_wait.h"
#include "session/session.h"
#include "tests/fuzz/event_world.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The input: records of a kind byte (bit 0 a kick proposal, else a serial packet; bit 1 the
// serial wait at the game's start; bits 2-4 the kick's sender), a two-byte length and the bytes.
void Feed(const uint8_t* data, size_t size) {
    std::vector<char> packet;
    size_t at = 0;
    while (size - at >= 3) {
        uint8_t const kind = data[at];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        // A buffer of the packet's own size, so that a read past it is seen.
        packet.assign(data + at, data + at + length);
        at += length;
        if ((kind & 1) != 0) {
            Kick_Packet_Received(packet.data(), int(packet.size()), (kind >> 2) & 7);
            if (packet.size() >= 55) {
                int target, voter;
                std::memcpy(&target, packet.data() + 47, 4);
                std::memcpy(&voter, packet.data() + 51, 4);
                Cast_Kick_Vote(voter, target);
            }
        } else {
            int const result = Process_Serial_Packet(packet.data(), (kind >> 1) & 1, int(packet.size()));
            if (result != 0 && result != 4 && result != 5 && result != 6) __builtin_trap();
        }
    }
    for (int house = 0; house < 8; house++)
        if (Kick_Votes(house) < 0 || Kick_Votes(house) > 8) __builtin_trap();
    Clear_Kick_Votes();
}

std::vector<uint8_t> Record(uint8_t kind, std::vector<uint8_t> const& bytes) {
    std::vector<uint8_t> record = {kind, uint8_t(bytes.size()), uint8_t(bytes.size() >> 8)};
    record.insert(record.end(), bytes.begin(), bytes.end());
    return record;
}

std::vector<uint8_t> Command(int command, size_t length) {
    std::vector<uint8_t> bytes(length, 0);
    std::memcpy(bytes.data(), &command, 4);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    Session.Type = GAME_NULL_MODEM;
    Name_Players({u"Ann", u"Bob", u"Cid"});
    Feed(data, size);
    Session.NumPlayers = 0;
    Session.Type = GAME_NORMAL;
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<uint8_t> chat = Command(104, 25 + 2 * 6);
    std::memcpy(chat.data() + 4, "Bob", 3);
    chat[24] = 3;
    for (int i = 0; i < 5; i++) chat[25 + 2 * i] = uint8_t('h' + i);
    std::vector<uint8_t> sign_off = Command(102, 30);
    sign_off[29] = 1;
    std::vector<uint8_t> kick(KICK_PACKET_LENGTH, 0);
    int const command = NET_KICK_PROPOSAL, target = 2, voter = 1;
    std::memcpy(kick.data(), &command, 4);
    std::memcpy(kick.data() + 47, &target, 4);
    std::memcpy(kick.data() + 51, &voter, 4);
    std::vector<uint8_t> event(FRAME_HEADER_LENGTH, 0);
    Write_Frame_Header(event.data(), EVENT_FRAMEINFO, 1, 40, 0, 0, 15);
    for (auto const& record :
         {Record(0, chat), Record(0, sign_off), Record(2, Command(105, 30)), Record(0, Command(120, 30)),
          Record(0, Command(110, 30)), Record(0, event), Record(1 | (1 << 2), kick)})
        seeds.push_back(record);
    std::vector<uint8_t> all;
    for (auto const& seed : seeds) all.insert(all.end(), seed.begin(), seed.end());
    seeds.push_back(all);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> kick(KICK_PACKET_LENGTH, 0);
    int const command = NET_KICK_PROPOSAL, target = 2, voter = 1;
    std::memcpy(kick.data(), &command, 4);
    std::memcpy(kick.data() + 47, &target, 4);
    std::memcpy(kick.data() + 51, &voter, 4);
    std::vector<uint8_t> chat = Command(104, 25 + 2 * 64);
    return {
        {"counts: kick proposals as often as the bytes hold", repeated({}, Record(1 | (1 << 2), kick), n)},
        {"counts: chat lines as often as the bytes hold", repeated({}, Record(0, chat), n)}};
}
