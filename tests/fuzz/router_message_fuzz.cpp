// The packet router's messages, of any content and length, as they reach the router controller:
// datagrams for the lobby channel of a routed game read by the manager's service, which hands
// them to Handle_Router_Messages. Whatever arrives, the outgoing list keeps to its 128 events,
// and each event added is an address change of the local house.
#include <cstring>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_datagrams.h"
#include "tests/fuzz/fuzz_target.h"

namespace router_message_fuzz {

using fuzz_datagrams::Trap_Unless;

void Check_Events(int local) {
    Trap_Unless(OutList.Count >= 0 && OutList.Count <= 128);
    for (int i = 0; i < OutList.Count; i++) {
        Trap_Unless(OutList[i].Type == EVENT_ADDRESSCHANGE);
        Trap_Unless(OutList[i].ID == local);
    }
}

std::vector<uint8_t> Lobby(std::vector<uint8_t> const& message, unsigned number) {
    // After the magic: code (no acknowledgement), mask, number, forward address and port, product.
    std::vector<uint8_t> bytes = {1, 0, uint8_t(number), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xAA};
    bytes.insert(bytes.end(), message.begin(), message.end());
    std::vector<uint8_t> out = {1, 4, uint8_t(bytes.size()), uint8_t(bytes.size() >> 8), 0};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A hello, two address changes, a spurious code and a message cut after its code.
std::vector<uint8_t> Router_Talk() {
    std::vector<uint8_t> out;
    std::vector<uint8_t> change(338, 0);
    change[0] = 5;
    change[1] = 2;
    change[2] = 192;
    change[3] = 168;
    change[5] = 9;
    for (std::vector<uint8_t> const& m :
         {std::vector<uint8_t>{4}, change, std::vector<uint8_t>{9, 9}, change, std::vector<uint8_t>{5}}) {
        std::vector<uint8_t> const one = Lobby(m, unsigned(out.size() & 0xFF));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

} // namespace router_message_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace router_message_fuzz;
    static HouseTypeClass* const type = new HouseTypeClass("Fuzzland");
    static HouseClass* const local = new HouseClass(type);
    PlayerPtr = local;
    ScenarioInit = 0;
    fuzz_datagrams::Players players;
    fuzz_datagrams::Transport transport;
    PacketTransport = &transport;
    Set_Address_Protocol(2);
    Session.Type = GAME_INTERNET;
    Trap_Unless(Ipx.Init());
    Session.ViaPacketRouter = 1;
    Session.HostChanging = 0;
    OwnerTalk.Reset();
    OutList.Clear();
    size_t at = 0;
    int datagrams = 0;
    while (transport.Cut(data, size, at, Ipx.ProductID)) {
        // The first frames: nothing is read before the game runs.
        Frame = datagrams++ < 2 ? 0 : 1 + datagrams;
        Ipx.Service();
        Check_Events(local->ID);
        // The list fills in a long game; the events are taken each frame.
        if (OutList.Count == 128) OutList.Clear();
    }
    for (int frame = 0; frame < 4; frame++) {
        Frame = 100 + frame;
        Ipx.Service();
        Check_Events(local->ID);
    }
    OwnerTalk.Reset();
    OutList.Clear();
    PacketTransport = nullptr;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(router_message_fuzz::Router_Talk());
    seeds.push_back({});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const talk = router_message_fuzz::Router_Talk();
    return {{"count: the router's talk again and again", repeated(talk, talk, n)},
            {"sizes: one lobby datagram as long as its length allows",
             repeated({1, 4, 0xFF, 0xFF, 0x0F}, {5}, n)}};
}
