// Packets as another player's connection delivers them, every form the exchange reads (whole
// records, compressed items, frame syncs, the router's tables), one after the other into the
// receiver and then executed on a small game. Whatever a packet says, the reader stops at its
// length, no list overflows and no block is lost or freed twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/connmgr.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fuzz/event_world.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The other house's player is the one connection.
class OnePeer : public ConnManClass {
public:
    bool Service() override { return true; }
    int Num_Connections() override { return 1; }
    int Connection_ID(int) override { return 1; }
    int Connection_Index(int id) override { return id == 1 ? 0 : -1; }
};

void Release_Blocks() {
    for (int i = 0; i < DoList.Count; i++) {
        EventClass const& event = DoList[i];
        if (event.Type != EVENT_ADDPLAYER || (event.IsExecuted & 1) != 0) continue;
        unsigned long long pointer;
        std::memcpy(&pointer, event.EventData.Raw, sizeof pointer);
        Release_Add_Player_Block(pointer);
    }
    DoList.Clear();
}

// One packet of each form as the other player's exchange makes it.
std::vector<std::vector<uint8_t>> Packets() {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> sync(FRAME_HEADER_LENGTH);
    Write_Frame_Header(sync.data(), EVENT_FRAMESYNC, 1, 115, 0, 0, 15);
    packets.push_back(sync);
    std::vector<uint8_t> packet(FRAME_HEADER_LENGTH);
    Write_Frame_Header(packet.data(), EVENT_FRAMEINFO, 1, 115, 0x1234, 3, 15);
    uint8_t const mega[] = {EVENT_MEGAMISSION,
                            3,
                            1,
                            0,
                            0,
                            0,
                            RTTI_UNIT,
                            MISSION_MOVE,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0x20,
                            0x00,
                            0x20,
                            0x00,
                            RTTI_CELL,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            2,
                            0,
                            0,
                            0,
                            RTTI_UNIT,
                            3,
                            0,
                            0,
                            0,
                            RTTI_UNIT};
    packet.insert(packet.end(), mega, mega + sizeof mega);
    uint8_t const reference[] = {
        EVENT_MEGAMISSION, 0, 1, 0, 0, 0, RTTI_UNIT, MISSION_MOVE, 0, 0, 0, 0, 0, 0, 0x21, 0x00, 0x20, 0x00,
        RTTI_CELL,         0, 0, 0, 0, 0, 0};
    packet.insert(packet.end(), reference, reference + sizeof reference);
    uint8_t const speed[] = {
        EVENT_GAMESPEED, 2, 0, 0, 0, EVENT_RESPONSE_TIME, 20, EVENT_ADDPLAYER, 3, 0, 0, 0, 'a', 'b', 'c',
        EVENT_EXIT};
    packet.insert(packet.end(), speed, speed + sizeof speed);
    packets.push_back(packet);
    std::vector<uint8_t> whole(3 * sizeof(EventClass), 0);
    EventClass header(1, EVENT_FRAMEINFO);
    header.Frame = 115;
    EventClass idle(1, EVENT_IDLE, TargetClass());
    idle.Frame = 115;
    EventClass added(1, EVENT_ADDPLAYER);
    added.Frame = 115;
    unsigned const length = 4;
    std::memcpy(added.EventData.Raw + 8, &length, sizeof length);
    std::memcpy(whole.data(), &header, sizeof header);
    std::memcpy(whole.data() + sizeof header, &idle, sizeof idle);
    std::memcpy(whole.data() + 2 * sizeof header, &added, sizeof added);
    whole.insert(whole.end(), {1, 2, 3, 4});
    packets.push_back(whole);
    std::vector<uint8_t> router(7 + 13 * 2, 0);
    router[0] = EVENT_MEGAFRAMEINFO;
    router[2] = 2;
    router[7 + 12] = 1;
    packets.push_back(router);
    std::vector<uint8_t> timing(7 + 8 * 2, 0);
    timing[0] = EVENT_PACKETTIMING;
    timing[2] = 2;
    timing[7] = 1;
    timing[8] = 1;
    packets.push_back(timing);
    return packets;
}

// The input: a byte of switches (bit 0 whole records, bit 1 through the router, bit 2 packets
// behind two-byte lengths rather than one packet), then the packet bytes.
void Feed(const uint8_t* data, size_t size) {
    if (size == 0) return;
    Session.CommProtocol = (data[0] & 1) != 0 ? 0 : 2;
    Session.ViaPacketRouter = (data[0] & 2) != 0 ? 1 : 0;
    bool const framed = (data[0] & 4) != 0;
    OnePeer peer;
    FrameSyncStruct their[7];
    Reset_Their_Frame_Syncs(their);
    Clear_Megamission_Caches();
    std::vector<char> packet;
    size_t at = 1;
    while (at < size) {
        size_t length = size - at;
        if (framed) {
            if (size - at < 2) break;
            length = size_t(data[at]) | size_t(data[at + 1]) << 8;
            at += 2;
            if (length > size - at) length = size - at;
        }
        // A buffer of the packet's own size, so that a read past it is seen.
        packet.assign(data + at, data + at + length);
        at += length;
        int const result =
            Process_Receive_Packet(&peer, packet.data(), 1, int(packet.size()), their, nullptr);
        if (result < 0 || result > 3) __builtin_trap();
        if (DoList.Count > DoList.SIZE) __builtin_trap();
    }
    // Everything received executes now, without the CRC check, on the one frame of this game.
    for (int i = 0; i < DoList.Count; i++) DoList[i].Frame = Frame;
    CDTimerClass<FrameTimerClass> skip(1 << 30);
    Execute_DoList(0, 0, &peer, &skip, their);
    Release_Blocks();
    Session.ViaPacketRouter = 0;
    Session.CommProtocol = 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    Session.Type = GAME_IPX;
    Feed(data, size);
    Session.Type = GAME_NORMAL;
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> const packets = Packets();
    FuzzSeeds seeds;
    for (uint8_t mode = 0; mode < 8; mode++) {
        for (std::vector<uint8_t> const& packet : packets) {
            std::vector<uint8_t> seed = {mode};
            if ((mode & 4) != 0)
                seed.insert(seed.end(), {uint8_t(packet.size()), uint8_t(packet.size() >> 8)});
            seed.insert(seed.end(), packet.begin(), packet.end());
            seeds.push_back(seed);
        }
        std::vector<uint8_t> all = {uint8_t(mode | 4)};
        for (std::vector<uint8_t> const& packet : packets) {
            all.insert(all.end(), {uint8_t(packet.size()), uint8_t(packet.size() >> 8)});
            all.insert(all.end(), packet.begin(), packet.end());
        }
        seeds.push_back(all);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<std::vector<uint8_t>> const packets = Packets();
    std::vector<uint8_t> framed;
    framed.insert(framed.end(), {uint8_t(packets[1].size()), uint8_t(packets[1].size() >> 8)});
    framed.insert(framed.end(), packets[1].begin(), packets[1].end());
    // One packet whose items are all references to the cached list of three units.
    std::vector<uint8_t> head(packets[1].begin(), packets[1].begin() + FRAME_HEADER_LENGTH + 35);
    std::vector<uint8_t> reference(packets[1].begin() + FRAME_HEADER_LENGTH + 35,
                                   packets[1].begin() + FRAME_HEADER_LENGTH + 60);
    std::vector<uint8_t> prefix = {0};
    prefix.insert(prefix.end(), head.begin(), head.end());
    return {{"counts: compressed packets as often as the bytes hold", repeated({4}, framed, n)},
            {"counts: cache references in one packet", repeated(prefix, reference, n)}};
}
