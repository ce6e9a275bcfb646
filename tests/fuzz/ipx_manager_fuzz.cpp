// Datagrams of any content and length for the network manager's service, as a local-network
// game, a direct internet game and a routed one with the router running here; each game has two
// private connections, and every queue is drained after each datagram. Whatever arrives, what is
// read fits its packets, the queues keep to their slots and no player's node moves.
#include <cstring>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_datagrams.h"
#include "tests/fuzz/fuzz_target.h"

namespace ipx_manager_fuzz {

using fuzz_datagrams::Trap_Unless;

enum Kind { LAN, DIRECT, ROUTED, KINDS };

void Start(Kind game, fuzz_datagrams::Transport& transport) {
    PacketTransport = &transport;
    Set_Address_Protocol(game == LAN ? 1 : 2);
    // An internet start needs no listening socket of its own; the game type is set after.
    Session.Type = GAME_INTERNET;
    Trap_Unless(Ipx.Init());
    Session.Type = game == LAN ? GAME_IPX : GAME_INTERNET;
    Session.ViaPacketRouter = game == ROUTED ? 1 : 0;
    Session.RouterAllowed = 1;
    OwnerTalk.Reset();
    for (int id = 0; id < 4; id++) {
        auto* entry = new OwnerTalkClass::ConnectionListStruct{};
        entry->ID = (signed char)id;
        entry->Mask = (unsigned char)(1u << id);
        entry->IsActive = 1;
        OwnerTalk.Connections.Add(entry);
    }
    OwnerTalk.hRouterProcess = game == ROUTED ? reinterpret_cast<HANDLE>(1) : nullptr;
    IPXAddressClass bob = fuzz_datagrams::Player_Address(2, 5001);
    IPXAddressClass cid = fuzz_datagrams::Player_Address(3, 5002);
    Trap_Unless(Ipx.Create_Connection(1, u"Bob", &bob));
    Trap_Unless(Ipx.Create_Connection(2, u"Cid", &cid));
    if (game == ROUTED) Trap_Unless(Ipx.Create_Multicast_Connection());
}

void Check_Queues(ConnectionClass const* c) {
    if (c == nullptr) return;
    Trap_Unless(c->Queue->Num_Send() >= 0 && c->Queue->Num_Send() <= c->Queue->Max_Send());
    Trap_Unless(c->Queue->Num_Receive() >= 0 && c->Queue->Num_Receive() <= c->Queue->Max_Receive());
}

void Drain() {
    static char buffer[1024];
    int length = -1;
    int id = -2;
    while (Ipx.Get_Private_Message(buffer, &length, &id)) {
        Trap_Unless(length >= 0 && length <= Ipx.PrivateMaxData);
        Trap_Unless(id == 1 || id == 2);
    }
    IPXAddressClass from;
    unsigned short product = 0;
    for (int round = 0; round < 2; round++) {
        while (Ipx.Get_Global_Message(buffer, length, from, product))
            Trap_Unless(length >= 0 && length <= Ipx.GlobalMaxData);
        while (Ipx.Get_Lobby_Message(buffer, &length, &from, &product))
            Trap_Unless(length >= 0 && length <= Ipx.LobbyMaxData);
        Ipx.Service();
    }
    Check_Queues(Ipx.GlobalChannel);
    Check_Queues(Ipx.LobbyChannel);
    Check_Queues(Ipx.MulticastConnection);
    for (int i = 0; i < Ipx.ConnectionCount; i++) Check_Queues(Ipx.Connections[i]);
    Trap_Unless(OutList.Count >= 0 && OutList.Count <= 128);
}

// One record of the input format of fuzz_datagrams.h.
void Record(std::vector<uint8_t>& out, int kind, int from, std::vector<uint8_t> const& bytes) {
    out.push_back(uint8_t(kind));
    out.push_back(uint8_t(from));
    out.push_back(uint8_t(bytes.size()));
    out.push_back(uint8_t(bytes.size() >> 8));
    out.push_back(uint8_t(bytes.size() >> 16));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// What the peers of a game send: global packets, a named lobby packet of a player at a new port,
// private packets with and without acknowledgement, a frame sync and a router's message.
std::vector<uint8_t> Conversation() {
    std::vector<uint8_t> out;
    // After the magic: code, mask, number (4), forward address (4) and port (2), product (2).
    std::vector<uint8_t> global = {1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xAA};
    global.resize(14 + 47, 0);
    global[14] = 13;
    std::memcpy(&global[18], "Cid", 3);
    Record(out, 0, 2 | (9 << 3), global);
    Record(out, 0, 1, {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xAA, 'h', 'i'});
    Record(out, 1, 4, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xAA, 5, 2, 10, 0, 0, 9});
    Record(out, 2, 1 | (1 << 3), {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'});
    Record(out, 2, 1 | (1 << 3), {0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'});
    Record(out, 2, 2 | (3 << 3), {1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 2, 0});
    Record(out, 2, 4, {1, 0, 4, 0, 0, 0, 10, 0, 0, 7, 0xB0, 0x04, 'r'});
    Record(out, 3, 0, {0x77, 0x77, 1, 2, 3});
    return out;
}

} // namespace ipx_manager_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ipx_manager_fuzz;
    static HouseTypeClass* const type = new HouseTypeClass("Fuzzland");
    static HouseClass* const local = new HouseClass(type);
    PlayerPtr = local;
    Frame = 10;
    ScenarioInit = 0;
    for (int game = 0; game < KINDS; game++) {
        fuzz_datagrams::Players players;
        fuzz_datagrams::Transport transport;
        OutList.Clear();
        Start(Kind(game), transport);
        size_t at = 0;
        while (transport.Cut(data, size, at, Ipx.ProductID)) {
            Ipx.Service();
            players.Check();
            Drain();
            players.Check();
        }
        for (int id : {1, 2}) Ipx.Delete_Connection(id);
        OwnerTalk.Reset();
        PacketTransport = nullptr;
    }
    OutList.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(ipx_manager_fuzz::Conversation());
    seeds.push_back({});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const talk = ipx_manager_fuzz::Conversation();
    return {
        {"count: the same conversation again and again", repeated(talk, talk, n)},
        {"sizes: one datagram as long as its length allows", repeated({0, 1, 0xFF, 0xFF, 0x0F}, {0x5A}, n)}};
}
