// The network part of every waiting loop in local-network and internet games: the transport is
// pumped and the global channel's in-game messages are acted on (chat, loading progress, kick
// votes, still-here stamps, leaving players); and the chat line sent to its addressees.
#include <strings.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgloop.h"
#include "frontend/progscrn.h"
#include "game/mainloop.h"
#include "game/vanquel.h"
#include "buildings/beacon.h"
#include "houses/house.h"
#include "input/uicmnds.h"
#include "lobby/netdlg2.h"
#include "lobby/lobby.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "display/mouse.h"
#include "rules/rules.h"
#include "session/event_packets.h"
#include "session/queue_wait.h"
#include "session/session.h"
#include "session/sync.h"
#include "sound/voc.h"
#include "sound/vox.h"

namespace {

// Handles the global channel while a network game waits or runs, and sends chat lines out.
// IPX_Call_Back pumps the window messages and the transport, then hands waiting packets to
// Take_Global_Message, which drops other products and clips the length before Take_Global switches
// on the command in the first four bytes. Chat, taunts and kick votes are acted on only after
// Named_Sender has matched the written name with the sending node. Send_Chat_Packet goes the other
// way, picking connections by house name. Session, Ipx and OwnerTalk hold the state both
// directions share.
constexpr int GLOBAL_LENGTH = 455;
// Each edition's channel carries its own product, so the two editions never read each other's.
#if TV2_EDITION_QM
constexpr unsigned short PRODUCT_ID = 0xAA04;
#else
constexpr unsigned short PRODUCT_ID = 0xAA03;
#endif
enum : int {
    NET_SIGN_OFF = 10,
    NET_MESSAGE = 12,
    NET_LOADING_PROGRESS = 15,
    NET_PING = 16,
    NET_PING_REPLY = 19,
    // The chat packet's fields.
    CHAT_MASK = 47,
    // The text fills bytes 48 to 271, which is 224 bytes or 112 two-byte characters. The colour
    // begins exactly where the text ends, so these offsets can only be changed together.
    CHAT_TEXT = 48,
    CHAT_TEXT_END = 272,
    CHAT_COLOR = 272,
    CHAT_NAME_CRC = 276,
    CHAT_END = 280,
};

// The packet's sender name (at most 20 characters), ended within the packet.
void Sender_Name(unsigned char const* packet, int length, char* name) {
    // The name follows the four command bytes and stops at a zero, at 20 characters or at the
    // packet's end, whichever comes first. The caller's buffer therefore needs 21 bytes, and a
    // packet of just 4 bytes gives an empty name.
    int i = 0;
    for (; i < 20 && 4 + i < length && packet[4 + i] != 0; i++) name[i] = char(packet[4 + i]);
    name[i] = 0;
}

// The wide name is narrowed first and then compared without regard to case. The buffer is zeroed
// and one byte longer than the limit passed on.
bool Same_Name(WCHAR const* wide, char const* narrow) {
    char own[NodeNameType::NAME_LENGTH + 2] = {};
    WideToCharString(own, wide, NodeNameType::NAME_LENGTH + 1);
    return strcasecmp(own, narrow) == 0;
}

// The player of that name whose node sent the packet: only a player speaks in its own name.
int Named_Sender(char const* name, IPXAddressClass const& from) {
    // The search starts at entry 1, so a packet written in the name of entry 0 yields -1. Name and
    // node must match in the same entry.
    for (int i = 1; i < Session.Players.Count(); i++) {
        NodeNameType const* const player = Session.Players[i];
        if (player != nullptr && Same_Name(player->Name, name) && player->Address.Is_Same_Node(from))
            return i;
    }
    return -1;
}

void Refused(char const* name, char const* why) {
    // One counter serves all senders for the life of the process: after 16 lines packets are still
    // refused, but no longer reported.
    static int lines = 0;
    if (lines++ < 16) std::fprintf(stderr, "net: global packet from %s refused: %s\n", name, why);
}

// Fields may sit at odd offsets such as 47, so the value is copied out rather than read through an
// int pointer. The caller checks first that four bytes are there, for instance a length of 51 for
// offset 47.
int Int_At(unsigned char const* packet, int offset) {
    int value = 0;
    std::memcpy(&value, packet + offset, 4);
    return value;
}

// A chat line is taken only from its named player, for this player's name and router mask.
void Take_Chat(unsigned char const* packet, int length, char const* name, IPXAddressClass const& from) {
    int const index = Named_Sender(name, from);
    if (index < 0) {
        Refused(name, "its chat is not from that player's address");
        return;
    }
    // The last fixed field ends at byte 280, so this one check covers the reads of the mask, text,
    // colour and CRC below.
    if (length < CHAT_END) {
        Refused(name, "its chat line is cut short");
        return;
    }
    // The sender writes the CRC of its own name: the line must carry its named player's.
    if (Session.MessagesProtected != 0) {
        unsigned crc = 0;
        std::memcpy(&crc, packet + CHAT_NAME_CRC, 4);
        if (crc != Compute_Name_CRC_W(Session.Players[index]->Name)) {
            Refused(name, "its chat's name check is not that player's");
            return;
        }
    }
    // In a routed game one packet stands for all its addressees, so each receiver looks for its
    // own bit and drops the line quietly when it is not set. Without the router the sender writes
    // to each machine separately and the mask is not consulted.
    if ((Session.ViaPacketRouter & 1) != 0 && PlayerPtr != nullptr &&
        (packet[CHAT_MASK] & OwnerTalk.Mask_From_ID(PlayerPtr->ID)) == 0)
        return;
    WCHAR text[(CHAT_TEXT_END - CHAT_TEXT) / 2 + 1] = {};
    std::memcpy(text, packet + CHAT_TEXT, CHAT_TEXT_END - CHAT_TEXT);
    // A sender may fill all 112 characters without a closing zero; the array has a 113th element
    // to end the text.
    text[(CHAT_TEXT_END - CHAT_TEXT) / 2] = 0;
    int const color = Int_At(packet, CHAT_COLOR);
    int const scheme = Session.Color_Index_To_Scheme(color);
    // A MessageDelay of 0.5 gives a life of 450; without rules the life is 0.
    int const life = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
    Session.Messages.Add_Message(Session.Players[index]->Name, color, text, scheme, 0x4046, life, false);
    // The line as the list shows it, for whoever reads the log of a game without its screen.
    char shown[(CHAT_TEXT_END - CHAT_TEXT) / 2 + 1] = {};
    // Control and non-ASCII characters become question marks, so a line break in the text cannot
    // split the log entry.
    for (int c = 0; c < int(sizeof shown) - 1 && text[c] != 0; c++)
        shown[c] = text[c] >= 0x20 && text[c] < 0x7F ? char(text[c]) : '?';
    std::fprintf(stderr, "game: a chat line from %s in colour %d: %s\n", name, color, shown);
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->IncomingMessage, 1.0f, 0x2000, nullptr);
    Map.Flag_To_Redraw(2);
    // The copy is cut to the room in LastMessage, less one element kept for the closing zero.
    int const room = int(sizeof Session.LastMessage / sizeof Session.LastMessage[0]) - 1;
    int n = 0;
    for (; n < room && text[n] != 0; n++) Session.LastMessage[n] = text[n];
    Session.LastMessage[n] = 0;
}

// A taunt, filtered as a chat line is; its check is the game name's, as the sender writes it.
void Take_Taunt(unsigned char const* packet, int length, char const* name, IPXAddressClass const& from) {
    if (Named_Sender(name, from) < 0) {
        Refused(name, "its taunt is not from that player's address");
        return;
    }
    // The check field must be wholly present before it is read; a shorter taunt is dropped without
    // a log line.
    if (length < TAUNT_CRC_OFFSET + 4) return;
    if (Session.MessagesProtected != 0) {
        unsigned crc = 0;
        std::memcpy(&crc, packet + TAUNT_CRC_OFFSET, 4);
        if (crc != Compute_Name_CRC_W(Session.GameName)) return;
    }
    if ((Session.ViaPacketRouter & 1) != 0 && PlayerPtr != nullptr &&
        (packet[TAUNT_MASK_OFFSET] & OwnerTalk.Mask_From_ID(PlayerPtr->ID)) == 0)
        return;
    // Each of the two network types has its own switch for taunts; in any other session type the
    // packet has no effect.
    bool const allowed = (Session.Type == GAME_IPX && Session.LANTaunts) ||
                         (Session.Type == GAME_INTERNET && Session.NXLTaunts);
    if (allowed) Play_Taunt(packet[TAUNT_CODE_OFFSET]);
}

// Another player's beacon: the house and slot must name one of the beacon table's, the place the
// map.
void Take_Beacon(int command, unsigned char const* packet, int length) {
    // Text packets keep the slot and house at other offsets than the place and delete packets do,
    // so the command has to be known before either is read.
    int const at = command == BEACON_MSG_TEXT ? BEACON_MSG_TEXT_SLOT : BEACON_MSG_SLOT;
    int const house_at = command == BEACON_MSG_TEXT ? BEACON_MSG_TEXT_HOUSE : BEACON_MSG_HOUSE;
    if (length <= house_at) return;
    int const slot = packet[at];
    int const house = packet[house_at];
    // Both values come from single unsigned bytes and cannot be negative, so the upper bounds are
    // enough.
    if (slot >= BeaconManagerClass::SLOTS || house >= BeaconManagerClass::PLAYERS) {
        Refused("a player", "its beacon is not one of the table's");
        return;
    }
    switch (command) {
    case BEACON_MSG_PLACE: {
        Coord const coord{Int_At(packet, BEACON_MSG_X), Int_At(packet, BEACON_MSG_Y),
                          Int_At(packet, BEACON_MSG_Z)};
        if (!Map.In_Radar(coord)) {
            Refused("a player", "its beacon is off the map");
            return;
        }
        BeaconManager.PlaceBeacon(house, coord, slot);
        break;
    }
    case BEACON_MSG_DELETE:
        BeaconManager.DeleteBeacon(house, slot);
        break;
    default: {
        constexpr int CHARS = (BEACON_MSG_TEXT_SIZE - BEACON_MSG_TEXT_AT) / 2;
        WCHAR text[CHARS + 1] = {};
        int const bytes = length - BEACON_MSG_TEXT_AT;
        // The byte count is limited to the array and rounded down to whole characters: 7 bytes of
        // text give 3 characters. The zeroed extra element ends the text, and a packet without
        // text bytes sets an empty message.
        if (bytes > 0)
            std::memcpy(text, packet + BEACON_MSG_TEXT_AT,
                        size_t(bytes < CHARS * 2 ? bytes : CHARS * 2) & ~size_t(1));
        BeaconManager.EditBeaconMessage(text, house, slot, false);
        break;
    }
    }
}

void Take_Global(unsigned char const* packet, int length, IPXAddressClass const& from) {
    if (length < 4) return;
    int const command = Int_At(packet, 0);
    char name[21] = {};
    Sender_Name(packet, length, name);
    switch (command) {
    case NET_SIGN_OFF:
        // Walked from the back, so that destroying a connection does not shift the ones still to
        // be visited.
        for (int i = Ipx.Num_Connections() - 1; i >= 0; i--) {
            int const id = Ipx.Connection_ID(i);
            IPXAddressClass const* const address = Ipx.Connection_Address(id);
            if (address != nullptr && *address == from) Destroy_Connection(id, 0);
        }
        break;
    case NET_MESSAGE:
        Take_Chat(packet, length, name, from);
        break;
    case NET_LOADING_PROGRESS: {
        if (length < 51) return;
        bool known = false;
        // Unlike Named_Sender this search includes entry 0. The index found also selects whose
        // progress is set.
        for (int i = 0; i < Session.Players.Count() && !known; i++) {
            NodeNameType const* const player = Session.Players[i];
            if (player == nullptr || !player->Address.Is_Same_Node(from) || !Same_Name(player->Name, name))
                continue;
            int percent = Int_At(packet, 47);
            // A random map's loader reports 200 when done; beyond 100 is done all the same.
            if (percent < 0) percent = 0;
            if (percent > 100) percent = 100;
            Progress.Set_Progress_Percent(i, double(percent), Point2D{-1, -1});
            known = true;
        }
        if (!known) std::fprintf(stderr, "game: a loading report from %s is no player's\n", name);
        break;
    }
    case NET_PING:
    case NET_PING_REPLY:
        break;
    case TAUNT_COMMAND:
        Take_Taunt(packet, length, name, from);
        break;
    case BEACON_MSG_PLACE:
    case BEACON_MSG_DELETE:
    case BEACON_MSG_TEXT:
        Take_Beacon(command, packet, length);
        break;
    case NET_KICK_PROPOSAL: {
        int const index = Named_Sender(name, from);
        if (index < 0) {
            Refused(name, "its kick vote is not from that player's address");
            return;
        }
        // The vote is credited to the house of the matched player entry.
        Kick_Packet_Received(packet, length, Session.Players[index]->HouseIndex);
        break;
    }
    case NET_IM_STILL_HERE:
        if (length >= 51 && Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0) {
            int const index = Ipx.Connection_Index(Int_At(packet, 47));
            // Only connection indices 0 to 6 are stamped; an unknown ID is ignored.
            if (index >= 0 && index < 7) Stamp_Their_Timing(index);
        }
        break;
    case NET_PORT_UNREACHABLE:
        // Only the router tells which of its players cannot be reached directly.
        if (Session.Type == GAME_INTERNET && from.Is_Same_Node(Session.PacketRouterAddress)) {
            auto* const udp = dynamic_cast<UDPInterfaceClass*>(PacketTransport);
            if (udp == nullptr) break;
            IPXAddressClass const* const address = OwnerTalk.Address_From_Name(name);
            unsigned char net[4];
            unsigned char node[6];
            address->Get_Address(net, node);
            udp->Add_Peer(node, OwnerTalk.Port_From_Name(name));
        }
        break;
    default: {
        // Game and player queries of other machines are answered in the game too.
        Process_Global_Bytes(packet, length, from);
        break;
    }
    }
}

} // namespace

void Take_Global_Message(unsigned char const* packet, int length, IPXAddressClass const& from,
                         unsigned short product) {
    // Clipping to 455 bytes means that no later length check can pass for bytes beyond the
    // channel's packet size.
    if (packet == nullptr || product != PRODUCT_ID) return;
    Take_Global(packet, length < GLOBAL_LENGTH ? length : GLOBAL_LENGTH, from);
}

void IPX_Call_Back() {
    Windows_Message_Handler();
    Ipx.Service();
    // The lobby and the end-of-game screens read the global channel themselves.
    if (Session.Session_Busy != 0 || Session.InLobby != 0 || BlockingDialogDepth > 0) return;
    unsigned char packet[GLOBAL_LENGTH];
    // At most 256 packets are taken per call, so a steady stream cannot hold up the waiting loop
    // that called. Windows and the transport are served again after each packet, since handling
    // one may take time.
    for (int taken = 0; taken < 256; taken++) {
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        if (!Ipx.Get_Global_Message(packet, length, from, product)) break;
        Take_Global_Message(packet, length, from, product);
        Windows_Message_Handler();
        Ipx.Service();
    }
}

// The buffer must hold a full 455-byte packet, because that length is sent whatever the text.
// Target 3 means every other player, 1 the houses ticked in ChatRecipients and 2 the allies. True
// does not promise that anyone was reached: it is also returned when no connection matched.
bool Send_Chat_Packet(void* buffer, int target) {
    unsigned char* const packet = static_cast<unsigned char*>(buffer);
    auto addressee = [target](HouseClass const* house) {
        if (target == 3) return true;
        if (target == 1) return house->ID >= 0 && house->ID < 8 && Session.ChatRecipients[house->ID];
        return target == 2 && PlayerPtr != nullptr && house->Is_Ally(PlayerPtr);
    };
    auto player_house = [](HouseClass const* house) {
        return house != nullptr && house != PlayerPtr && Session.Is_Player_House(house);
    };
    // An observer may use the narrower targets only when they happen to cover every other player
    // house; one house left out refuses the whole line before anything is sent.
    if (Session.IsObserver && (target == 1 || target == 2)) {
        for (int h = 0; h < Houses.Count(); h++)
            if (player_house(Houses[h]) && !addressee(Houses[h])) return false;
    }
    bool const routed = (Session.ViaPacketRouter & 1) != 0;
    unsigned char mask = 0;
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* const house = Houses[h];
        if (!player_house(house) || !addressee(house)) continue;
        for (int i = 0; i < Ipx.Num_Connections(); i++) {
            int const id = Ipx.Connection_ID(i);
            WCHAR const* const name = Ipx.Connection_Name(id);
            IPXAddressClass* const address = Ipx.Connection_Address(id);
            if (name == nullptr || address == nullptr) continue;
            // A house is tied to its connection by name, compared exactly and with case. Both
            // strings must end at the same place, so a name that merely begins like the other does
            // not match.
            int c = 0;
            while (name[c] != 0 && name[c] == house->UINameText[c]) c++;
            if (name[c] != 0 || house->UINameText[c] != 0) continue;
            if (routed) {
                // Routed lines are not sent here: each addressee adds its bit, and the single
                // packet goes out after the loop.
                mask = static_cast<unsigned char>(mask | OwnerTalk.Mask_From_ID(id));
            } else {
                Ipx.Send_Global_Message(packet, GLOBAL_LENGTH, true, address);
                Ipx.Service();
            }
        }
    }
    // With no addressee the mask stays 0 and nothing is sent. The mask must be written before the
    // send, as the receivers filter on it.
    if (routed && mask != 0 && Session.Players.Count() > 0 && Session.Players[0] != nullptr) {
        packet[CHAT_MASK] = mask;
        Ipx.Send_Global_Message(packet, GLOBAL_LENGTH, true, &Session.Players[0]->Address);
    }
    return true;
}
