// Lobby packets from anyone, as the host and as a guest: any record, cut short or longer than the
// channel takes, of every command, through the join protocol. Whatever arrives, the lists stay
// bounded, the slots hold listed players, and every value read is in its range.
#include <vector>

#include "net/combuf.h"

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/lobby_fuzz_world.h"

namespace lobby_packet_fuzz {

// The records the lobby itself sends, as the channel puts them on the wire after the magic.
std::vector<uint8_t> Harvest(uint8_t from) {
    std::vector<uint8_t> out;
    CommBufferClass* const queue = Ipx.GlobalChannel->Queue;
    for (int i = 0; i < queue->Num_Send(); i++) {
        SendQueueType const* const entry = queue->Get_Send(i);
        int const length = entry->BufLen - 2;
        out.insert(out.end(), {0, from, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16)});
        out.insert(out.end(), entry->Buffer + 2, entry->Buffer + entry->BufLen);
    }
    Ipx.GlobalChannel->Init();
    return out;
}

GlobalPacketType Record(int command, char const* name) {
    GlobalPacketType p;
    p.Put(GlobalPacketType::COMMAND, command);
    p.Set_Name(name);
    return p;
}

FuzzSeeds Seeds() {
    FuzzSeeds seeds;
    // As the host: queries, a join request from a new guest, a choice, a sign-off.
    lobby_fuzz::Lobby(true);
    std::vector<uint8_t> host{1};
    Send_Join_Queries(1, 1, 1, 1);
    std::vector<uint8_t> part = Harvest(2);
    host.insert(host.end(), part.begin(), part.end());
    GlobalPacketType join = Record(NET_JOIN_REQUEST, "Cid");
    join.Put(GlobalPacketType::COUNTRY, 2);
    join.Put(GlobalPacketType::MIN_VERSION, 0x20000);
    join.Put(GlobalPacketType::MAX_VERSION, 0x20000);
    Send_Lobby_Packet(join, false, nullptr);
    GlobalPacketType choice = Record(NET_PLAYER_CHOICE, "Bob");
    choice.Set_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, "R3,1,2,0");
    Send_Lobby_Packet(choice, false, nullptr);
    Send_Lobby_Packet(Record(NET_SIGN_OFF, "Bob"), false, nullptr);
    part = Harvest(3);
    host.insert(host.end(), part.begin(), part.end());
    seeds.push_back(host);
    // As a guest: the host's options, slot names, a reminder and the start.
    lobby_fuzz::Lobby(false);
    std::vector<uint8_t> guest{0};
    PumpGameopts(true, true);
    Send_Start_Reminder();
    GlobalPacketType start = Record(NET_START_GAME, "Ann");
    start.Put(GlobalPacketType::PAYLOAD, 15);
    GlobalPacketType announce = Record(NET_GAME_ANNOUNCE, "Dee");
    announce.Bytes[GlobalPacketType::PAYLOAD] = 1;
    Send_Lobby_Packet(announce, false, nullptr);
    Send_Lobby_Packet(start, false, nullptr);
    part = Harvest(0);
    guest.insert(guest.end(), part.begin(), part.end());
    seeds.push_back(guest);
    lobby_fuzz::Leave();
    return seeds;
}

} // namespace lobby_packet_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    lobby_fuzz::Lobby((data[0] & 1) != 0);
    size_t at = 1;
    unsigned short const product = Lobby_Product_ID();
    for (int round = 0; round < 64 && lobby_fuzz::Wire().Cut(data, size, at, product); round++) {
        Ipx.Service();
        _netresponse = 0;
        Get_Join_Responses();
        lobby_fuzz::Check();
        // Acknowledged answers are never acknowledged here: the queue starts afresh.
        Ipx.GlobalChannel->Init();
    }
    lobby_fuzz::Leave();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return lobby_packet_fuzz::Seeds();
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    FuzzSeeds const seeds = lobby_packet_fuzz::Seeds();
    // One datagram as long as the input, and a run of game announcements.
    std::vector<uint8_t> one{1, 0, 3, 0xFF, 0xFF, 0x0F};
    one = repeated(one, {0x41}, n);
    return {{"sizes: one datagram longer than any the channel takes", one},
            {"counts: the seeds' records repeated to the limit", repeated(seeds.back(), seeds.back(), n)}};
}
