// Beacon messages from other players, of any length and content: the first byte names the
// sending house, the rest is the message. Whatever arrives, the slots hold only beacons of their
// own house and the count matches what they hold.
#include <cstring>
#include <vector>

#include "buildings/beacon.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ipxgconn.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_datagrams.h"
#include "tests/fuzz/fuzz_target.h"

namespace beacon_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Check(BeaconManagerClass const& manager) {
    int count = 0;
    for (int p = 0; p < BeaconManagerClass::PLAYERS; ++p) {
        for (BeaconClass const* beacon : manager.Beacons[p]) {
            if (beacon == nullptr) continue;
            ++count;
            Trap_Unless(beacon->House == p);
            Trap_Unless(beacon->Text[BeaconClass::TEXT_SIZE - 1] == 0);
        }
    }
    Trap_Unless(count == manager.BeaconCount);
}

// One message of each kind as the sending side builds it.
FuzzSeeds Sent_Messages() {
    NodeNameType local, other;
    local.Name[0] = u'Q';
    local.Name[1] = u'x';
    other.Name[0] = u'R';
    other.Address.Node[3] = 2;
    Session.Players.Add(&local);
    Session.Players.Add(&other);
    // The messages stay in the manager's global channel over a transport that sends nothing.
    fuzz_datagrams::Transport transport;
    PacketTransport = &transport;
    Set_Address_Protocol(2);
    Session.Type = GAME_INTERNET;
    Ipx.Init();
    Session.Type = GAME_IPX;
    HouseClass* house = new HouseClass(nullptr);
    house->ID = Houses.ID(house);
    PlayerPtr = house;
    {
        BeaconManagerClass manager;
        manager.PlaceBeacon(house->ID, Coord(3000, 4000, 208), -1);
        manager.PlaceBeacon(house->ID, Coord(9000, 1000, 0), -1);
        manager.SelectBeacon(Coord(9000, 1000, 0));
        manager.EditBeaconMessage(u"over the ridge", -1, -1, true);
        manager.DeleteBeacon(-1, -1);
    }
    FuzzSeeds seeds;
    CommBufferClass* const queue = Ipx.GlobalChannel->Queue;
    for (int i = 0; i < queue->Num_Send(); i++) {
        SendQueueType const* const entry = queue->Get_Send(i);
        std::vector<uint8_t> seed{uint8_t(house->ID)};
        seed.insert(seed.end(), entry->Buffer + IPXGlobalConnClass::GLOBAL_HEADER_SIZE,
                    entry->Buffer + entry->BufLen);
        seeds.push_back(seed);
    }
    Ipx.GlobalChannel->Init();
    Ipx.IsListening = 0;
    Ipx.TransportReady = 0;
    PacketTransport = nullptr;
    PlayerPtr = nullptr;
    delete house;
    Session.Type = GAME_NORMAL;
    Session.Players.Clear();
    return seeds;
}

} // namespace beacon_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int const sender = int(data[0] % 10) - 1;
    BeaconManagerClass manager;
    std::vector<uint8_t> const message(data + 1, data + size);
    int const length = message.size() > 0x7FFFFFFF ? 0x7FFFFFFF : int(message.size());
    // The same message twice: a second placement replaces the first.
    manager.Receive_Message(message.data(), length, sender);
    manager.Receive_Message(message.data(), length, sender);
    beacon_fuzz::Check(manager);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds = beacon_fuzz::Sent_Messages();
    seeds.push_back({0});
    seeds.push_back({9, 32, 0, 0, 0});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    FuzzSeeds const sent = beacon_fuzz::Sent_Messages();
    return {{"sizes: a placement followed by bytes to the limit", repeated(sent.front(), {0x5A}, n)},
            {"sizes: a text followed by bytes to the limit",
             repeated(sent.size() > 2 ? sent[2] : sent.front(), {0x41, 0}, n)}};
}
