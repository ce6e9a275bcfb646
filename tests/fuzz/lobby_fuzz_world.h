// The lobby's fuzz targets' world: the network manager over a transport that sends nothing, and
// a lobby as its host or as a guest of the host at node 1, with players, slots and a game list.
#pragma once

#include <cstring>
#include <string>

#include "foundation/globals.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "net/ipx.h"
#include "net/ipxgconn.h"
#include "session/session.h"
#include "tests/fuzz/fuzz_datagrams.h"

namespace lobby_fuzz {

// Lobby rebuilds the global lobby state (Session, Slots, the join state, the global channel) for a
// host or a guest at the start of an input. The target then cuts datagrams into the transport that
// Wire holds, lets the network manager and the lobby take them, and calls Check after each pass.
// Leave empties the lists and the wire again, so the next input inherits no entries. A broken
// condition traps and ends the process on the spot, which makes the fuzzer keep the input.
inline void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

inline fuzz_datagrams::Transport& Wire() {
    static fuzz_datagrams::Transport transport;
    // The initialiser of this static runs on the first call only, after the transport exists, so
    // the manager is set up once however often Wire is called.
    static bool ready = [] {
        PacketTransport = &transport;
        Set_Address_Protocol(2);
        Session.Type = GAME_INTERNET;
        Ipx.Init();
        Session.Type = GAME_IPX;
        return true;
    }();
    (void)ready;
    return transport;
}

// The list and the slot hold the same pointer, which Check relies on. A negative slot lists the
// player without a seat. The node doubles as country and colour, so Bob at node 2 gets 2 for both.
inline NodeNameType* Member(char16_t const* name, int node, int slot) {
    NodeNameType* e = new NodeNameType;
    std::memcpy(e->Name, name, (std::char_traits<char16_t>::length(name) + 1) * 2);
    e->Address = fuzz_datagrams::Player_Address((unsigned char)node, 5000);
    e->Country = node;
    e->Set_Color(node);
    Session.LobbyPlayers.Add(e);
    if (slot >= 0) Slots[slot] = e;
    return e;
}

// Host: Ann at node 1 hosts, Bob (node 2) has joined. Guest: Bob, in Ann's game.
inline void Lobby(bool host) {
    // Comes first, because the first call is what initialises the manager whose channel the next
    // line uses.
    Wire();
    Ipx.GlobalChannel->Init();
    Wire().Waiting.clear();
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    Reset_Gameopt_Memory();
    Reset_Join_Queries();
    LobbyObserverSlot = 2;
    _netresponse = 0;
    Net2GameStarted = false;
    Session.ScenarioMaxPlayers = 4;
    Session.Options = GameOptionsType{};
    std::memcpy(Session.LobbyGameName, u"Ann", 8);
    // A blank entry takes index 0, so Ann's game lands at index 1, the one CurGame names.
    Session.GameList.Add(new GameEntryType);
    GameEntryType* game = new GameEntryType;
    std::memcpy(game->Name, u"Ann", 8);
    game->Address = fuzz_datagrams::Player_Address(1, 5000);
    game->Open = 1;
    Session.GameList.Add(game);
    CurGame = 1;
    if (host) {
        std::strcpy(Session.Handle, "Ann");
        Session.LobbyIsHost = 1;
        JoinState = 0;
        Member(u"Ann", 1, 0);
        Member(u"Bob", 2, 1);
    } else {
        std::strcpy(Session.Handle, "Bob");
        Session.LobbyIsHost = 0;
        Session.HostAddress = fuzz_datagrams::Player_Address(1, 5000);
        JoinState = 2;
        // The guest lists itself first, while the slots keep the host at 0 and Bob at 1: list
        // order and slot order differ here.
        Member(u"Bob", 2, 1);
        Member(u"Ann", 1, 0);
    }
}

// Leaves nothing behind an input.
inline void Leave() {
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    Ipx.GlobalChannel->Init();
    Wire().Waiting.clear();
}

inline bool Terminated(WCHAR const* text, int size) {
    for (int i = 0; i < size; i++)
        if (text[i] == 0) return true;
    return false;
}

// What holds whatever arrived: bounded lists of terminated names, slots that hold listed players,
// values in their ranges.
inline void Check() {
    Trap_Unless(Session.GameList.Count() <= LOBBY_LIST_LIMIT);
    Trap_Unless(Session.ChatUsers.Count() <= LOBBY_LIST_LIMIT);
    Trap_Unless(Session.LobbyPlayers.Count() <= LOBBY_LIST_LIMIT);
    for (int i = 0; i < Session.GameList.Count(); i++)
        Trap_Unless(Terminated(Session.GameList[i]->Name, NodeNameType::NAME_LENGTH));
    for (int i = 0; i < Session.ChatUsers.Count(); i++)
        Trap_Unless(Terminated(Session.ChatUsers[i]->Name, NodeNameType::NAME_LENGTH));
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType const* p = Session.LobbyPlayers[i];
        // Players are allowed one character more than games and chat users before the terminator
        // must appear.
        Trap_Unless(Terminated(p->Name, NodeNameType::NAME_LENGTH + 1));
        Trap_Unless(Lobby_Valid_Country(p->Country) || p->Country == -3);
        Trap_Unless(Lobby_Valid_Color(p->Get_Color()));
    }
    for (NodeNameType* slot : Slots) {
        if (!Is_Real_Player_Entry(slot)) continue;
        // ID gives the entry's place in the list, so a slot that still points at a removed player
        // fails here.
        Trap_Unless(Session.LobbyPlayers.ID(slot) >= 0);
    }
    Trap_Unless(LobbyObserverSlot >= -1 && LobbyObserverSlot < 8);
    Trap_Unless(Session.ScenarioMaxPlayers >= 0 && Session.ScenarioMaxPlayers <= 8);
    GameOptionsType const& o = Session.Options;
    Trap_Unless(Terminated(o.ScenarioDescription, GameOptionsType::DESCRIPTION_LENGTH));
    Trap_Unless(o.AIPlayers >= 0 && o.AIPlayers <= 8);
    Trap_Unless(std::memchr(Session.ScenarioFileName, 0, sizeof Session.ScenarioFileName) != nullptr);
    Trap_Unless(std::memchr(Session.ScenarioDigest, 0, sizeof Session.ScenarioDigest) != nullptr);
}

} // namespace lobby_fuzz
