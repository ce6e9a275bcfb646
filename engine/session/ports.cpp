// The players' ports and connections: a game on the network starts with one connection per
// remote player, each house tied to its player, and the host known.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/session.h"

namespace {

// Matches the session's players with their houses, connects to the remote ones and works out the
// port each is reached on. Create_Connections checks a player against the house its HouseIndex
// names and returns false at the first mismatch. Allocate_Player_Ports starts from the seats'
// ports, separates players who share a node, and reopens the socket last. Both treat Players[0] as
// the local player. Players are tied to houses and seats by name, so the small comparison helpers
// decide who is who.
enum { PLAYERS = 8, UNKNOWN_PORT = 1234 };

// Copies at most size - 1 characters and then terminates, so size must be at least 1. A character
// of 0x100 or above becomes '?'.
void Narrow_Name(WCHAR const* wide, char* narrow, size_t size) {
    size_t i = 0;
    for (; i + 1 < size && wide[i] != 0; ++i) narrow[i] = wide[i] < 0x100 ? char(wide[i]) : '?';
    narrow[i] = '\0';
}

// Folds only a to z, so an accented letter must match exactly. "Abc" against "ab" fails at the
// third pair, 'C' against 0, before the end test is reached.
bool Same_Wide(WCHAR const* a, WCHAR const* b) {
    for (;; ++a, ++b) {
        WCHAR const ca = *a >= 'a' && *a <= 'z' ? WCHAR(*a - 32) : *a;
        WCHAR const cb = *b >= 'a' && *b <= 'z' ? WCHAR(*b - 32) : *b;
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Compares the narrowed names, so two names that differ only in characters of 0x100 and above
// count as equal. A null node matches nothing, which lets Seat_Of pass over empty seats.
bool Same_Name(NodeNameType const* a, NodeNameType const* b) {
    if (a == nullptr || b == nullptr) return false;
    char one[NodeNameType::NAME_LENGTH + 2];
    char two[NodeNameType::NAME_LENGTH + 2];
    Narrow_Name(a->Name, one, sizeof one);
    Narrow_Name(b->Name, two, sizeof two);
    return strcasecmp(one, two) == 0;
}

// The first seat whose occupant carries the player's name; seat 0 when none does.
int Seat_Of(NodeNameType const* player) {
    for (int seat = 0; seat < PLAYERS; ++seat)
        if (Same_Name(Session.Seats[seat], player)) return seat;
    // The result can always index the seat arrays, but a caller cannot tell a player who was not
    // found from the one in seat 0.
    return 0;
}

unsigned short Port_Of(IPXAddressClass const& address) {
    unsigned char net[4];
    unsigned char node[6];
    unsigned short port = 0;
    address.Get_Address(net, node, &port);
    return port;
}

void Add_Partner(NodeNameType const* player) {
    for (char* partner : Session.NATPartners) {
        // The first empty slot takes the name. When the list is full the name is dropped and
        // nobody is told.
        if (partner[0] != '\0') continue;
        Narrow_Name(player->Name, partner, SessionClass::NAT_NAME_LENGTH);
        return;
    }
}

} // namespace

bool SessionClass::Create_Connections() {
    if (Type != GAME_IPX && Type != GAME_INTERNET) return false;
    for (int i = 0; i < Players.Count(); ++i) {
        NodeNameType* const player = Players[i];
        if (player == nullptr) continue;
        int const id = player->HouseIndex;
        HouseClass* const house = id >= 0 && id < Houses.Count() ? Houses[id] : nullptr;
        char name[NodeNameType::NAME_LENGTH + 2];
        Narrow_Name(player->Name, name, sizeof name);
        // An index outside Houses has already become a null house, so a bad index and a wrong name
        // end the same way.
        if (house == nullptr || !Same_Wide(house->UINameText, player->Name)) {
            std::fprintf(stderr, "session: player %d (%s) is not the player of house %d; no game starts\n", i,
                         name, id);
            return false;
        }
        if (Same_Wide(player->Name, HostName)) {
            HostID = id;
            PacketRouterAddress = player->Address;
            PacketRouterAddress.Set_Port(0);
            Ipx.Set_Lobby_Address(PacketRouterAddress);
        }
        house->ClanID = player->Clan;
        unsigned char const* const ip = player->Address.Node;
        // The first four node bytes go in highest first: 1, 2, 3, 4 become 0x01020304.
        house->IPAddress = unsigned(ip[0]) << 24 | unsigned(ip[1]) << 16 | unsigned(ip[2]) << 8 | ip[3];
        house->IsDropped = false;
        // Player 0 is this machine and needs no connection to itself.
        if (i > 0) {
            Ipx.Create_Connection(id, player->Name, &player->Address);
            player->ProcessTime = -1;
        }
    }
    int const now = TickCount.Value();
    for (int& heard : LastHeard) heard = now;
    // A network game, or an internet game without the router, is complete here; the rest only sets
    // up routing.
    if (Type != GAME_INTERNET || RouterAllowed == 0) return true;

    PacketRouterAddressTranslate = Cleared_Address();
    ViaPacketRouter = 1;
    RouterState = 0;
    RouterTimeOut = 20;
    RouterMasterID = -1;
    Ipx.Create_Multicast_Connection();
    OwnerTalk.Build_Connection_List();
    if (Am_I_Master()) {
        // The player list's send reports no failure of its own.
        if (OwnerTalk.Start_Router(nullptr)) {
            OwnerTalk.Send_Player_List();
        } else {
            // A router that fails to start does not fail the game: the master turns routing off
            // and the function still returns true.
            ViaPacketRouter = 0;
        }
    }
    return true;
}

void SessionClass::Remove_Player_Port(int index) {
    // The last slot has nothing after it to move down, so the highest index accepted is 6. Index 5
    // moves two entries, 6 and 7, into 5 and 6; slot 7 keeps its value.
    if (index < 0 || index > PLAYERS - 2) return;
    std::memmove(&PlayerPorts[index], &PlayerPorts[index + 1],
                 sizeof PlayerPorts[0] * size_t(PLAYERS - 1 - index));
}

void SessionPortAllocator::Allocate_Player_Ports() {
    SessionClass& session = Session;
    int const count = std::min(session.Players.Count(), int(PLAYERS));
    if (count < 2) return;
    std::fprintf(stderr, "session: Allocating port numbers and local addresses\n");
    std::memset(session.NATPartners, 0, sizeof session.NATPartners);
    session.PortsAllocated = 1;

    int seat[PLAYERS] = {};
    unsigned short port[PLAYERS] = {};
    for (int k = 0; k < count; ++k) {
        NodeNameType* const player = session.Players[k];
        seat[k] = Seat_Of(player);
        port[k] = (unsigned short)session.SeatPorts[seat[k]];
        player->Address.Set_Port(port[k]);
        char name[NodeNameType::NAME_LENGTH + 2];
        Narrow_Name(player->Name, name, sizeof name);
        std::fprintf(stderr, "session: Allocated port for player %s - %s\n", name,
                     player->Address.As_String());
    }

    // Players behind one address translation take the seat port plus one, two, ... in colour order.
    int order[PLAYERS];
    for (int k = 0; k < count; ++k) order[k] = k;
    // Players[0] is the local player, so the list can start differently on each machine, while
    // colours give an order that does not depend on it. Equal colours keep their list order.
    std::stable_sort(order, order + count,
                     [&](int a, int b) { return session.Players[a]->Color < session.Players[b]->Color; });
    bool adjusted[PLAYERS] = {};
    // The step runs on across all nodes. Three players on one node with base 5000 get 5000, 5001
    // and 5002, and the next player moved on another node gets its base plus 3.
    int step = 1;
    NodeNameType const* const local = session.Players[0];
    for (int a = 0; a < count; ++a) {
        int const k = order[a];
        if (adjusted[k]) continue;
        NodeNameType* const first = session.Players[k];
        for (int b = 0; b < count; ++b) {
            int const l = order[b];
            if (l == k || adjusted[l]) continue;
            NodeNameType* const other = session.Players[l];
            if (!other->Address.Is_Same_Node(first->Address)) continue;
            char name[NodeNameType::NAME_LENGTH + 2];
            Narrow_Name(other->Name, name, sizeof name);
            if (session.SeatPorts[seat[l]] == session.SeatPorts[seat[k]]) {
                port[l] = (unsigned short)(session.SeatPorts[seat[k]] + step++);
                other->Address.Set_Port(port[l]);
                adjusted[l] = true;
                std::fprintf(stderr, "session: Adjusted port number to %d for player %s\n", port[l], name);
            } else {
                std::fprintf(stderr,
                             "session: Two player behand the same NAT but they are using different port "
                             "bases anyway\n");
            }
            // Partners are noted whether or not a port had to change; what counts is that one of
            // the pair is the local player.
            if (k == 0 || Same_Name(first, local)) Add_Partner(other);
            if (l == 0 || Same_Name(other, local)) Add_Partner(first);
        }
    }

    // The override comes after the sharing step and so wins over it. It also goes into the local
    // player's seat, which holds an address of its own.
    if (session.PortNumberOverride != 0) {
        std::fprintf(stderr, "session: Using %d for local port\n", session.PortNumberOverride);
        port[0] = (unsigned short)session.PortNumberOverride;
        session.Players[0]->Address.Set_Port(port[0]);
        NodeNameType* const own = session.Seats[Seat_Of(local)];
        if (own != nullptr) own->Address.Set_Port(port[0]);
    }
    // A port of 0 is replaced in PlayerPorts only; the player's address keeps the 0.
    for (int k = 0; k < count; ++k)
        session.PlayerPorts[k] = port[k] != 0 ? port[k] : (unsigned short)UNKNOWN_PORT;

    // Starting at 1 leaves the local address alone, so every comparison is made against the same
    // node. A match is then reached by its seat's local address, with its port carried over.
    for (int k = 1; k < count; ++k) {
        NodeNameType* const player = session.Players[k];
        if (!player->Address.Is_Same_Node(local->Address)) continue;
        char name[NodeNameType::NAME_LENGTH + 2];
        Narrow_Name(player->Name, name, sizeof name);
        std::fprintf(stderr, "session: %s has the same IP address as me\n", name);
        int const s = Seat_Of(player);
        unsigned char node[6];
        session.SeatLocalAddresses[s].Get_Node(node);
        unsigned short const kept = Port_Of(player->Address);
        player->Address.Set_Node(node);
        player->Address.Set_Port(kept);
        std::fprintf(stderr, "session: Talking to NAT player %s on IP address %s\n", name,
                     player->Address.As_String());
    }

    // The socket is opened on PlayerPorts[0], so this must follow the override and the replacement
    // of zero ports.
    if (PacketTransport != nullptr) {
        PacketTransport->Close_Socket();
        PacketTransport->Open_Socket(session.PlayerPorts[0]);
        PacketTransport->Start_Listening();
    }
}
