// The packet router's controller: its list of players, their owner-mask bits, the router's
// process and the control messages on the lobby channel.
#include "net/ownertalk.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"

// Keeps a table of the human players still in play and steers a separate router process with
// fixed-length messages on the lobby channel. Build_Connection_List fills the table, which the
// mask, address, port and name lookups read. Start_Router launches the process and sets
// RouterReady once its hello arrives; until then the public sending methods send nothing.
// Handle_Router_Messages turns the router's address changes into outgoing events. To end the
// router, call Send_Shutdown and then Wait_For_Router_Shutdown, both before Reset, which drops the
// process handle they need.
OwnerTalkClass OwnerTalk;
unsigned char RouterMessage[512];

namespace {

// Copies at most 20 characters, or room - 1 if that is smaller; the zero fill supplies the
// terminator. A null source gives an empty name, and a character such as 0xE9 becomes '?'.
void Narrow_Name(WCHAR const* wide, char* name, int room) {
    std::memset(name, 0, size_t(room));
    for (int i = 0; wide != nullptr && i < OwnerTalkClass::NAME_CHARS && i < room - 1 && wide[i] != 0; i++)
        name[i] = wide[i] < 0x80 ? char(wide[i]) : '?';
}

// Returns the first match. The index is the position in Session.Players, not the house number, and
// stays untouched when nobody matches.
NodeNameType* Player_Of_House(int house, int* index = nullptr) {
    for (int i = 0; i < Session.Players.Count(); i++) {
        NodeNameType* const player = Session.Players[i];
        if (player != nullptr && player->HouseIndex == house) {
            if (index != nullptr) *index = i;
            return player;
        }
    }
    return nullptr;
}

} // namespace

OwnerTalkClass::~OwnerTalkClass() {
    for (int i = 0; i < Connections.Count(); i++) delete Connections[i];
    Connections.Clear();
}

void OwnerTalkClass::Reset() {
    for (int i = 0; i < Connections.Count(); i++) delete Connections[i];
    Connections.Clear();
    RouterReady = false;
    hRouterProcess = nullptr;
}

void OwnerTalkClass::Build_Connection_List() {
    for (int i = 0; i < Connections.Count(); i++) delete Connections[i];
    Connections.Clear();
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        // Skipped houses leave no gap, so a position in Connections is not a house index: with
        // houses 0, 1 and 2 human and house 1 defeated, position 1 holds ID 2.
        if (house == nullptr || !house->Is_Human_Player() || house->IsDefeated) continue;
        auto* entry = new ConnectionListStruct{};
        entry->ID = (signed char)i;
        Narrow_Name(house->UINameText, entry->Name, int(sizeof entry->Name));
        int index = 0;
        if (NodeNameType const* const player = Player_Of_House(i, &index)) {
            std::memcpy(entry->IP, player->Address.Node, sizeof entry->IP);
            entry->Port = index < 8 ? Session.PlayerPorts[index] : 0;
        }
        entry->IsActive = 1;
        entry->IsMaster = i == Session.HostID ? 1 : 0;
        // House 3 gets 1 << 3 = 8. House 8 and above get 0, since the byte has only eight bits.
        entry->Mask = (unsigned char)(i < 8 ? 1u << i : 0u);
        Connections.Add(entry);
    }
}

bool OwnerTalkClass::Send(unsigned char const* message) {
    unsigned char copy[MESSAGE_LENGTH];
    std::memcpy(copy, message, sizeof copy);
    return Ipx.Send_Lobby_Message(copy, MESSAGE_LENGTH, true);
}

void OwnerTalkClass::Wait_For_Lobby_Sends(int ticks) {
    CDTimerClass<SystemTimerClass> timer(ticks);
    while (Ipx.Lobby_Num_Send() > 0 && int(timer) > 0) Call_Back();
}

void OwnerTalkClass::Send_Player_List() {
    if (!RouterReady) return;
    Debug_Line("About to send master player list to router\n");
    unsigned char message[MESSAGE_LENGTH] = {};
    message[0] = TALK_PLAYER_LIST;
    // Eight entries fill the message exactly: 2 + 8 * 42 = 338 bytes. Further players are left
    // out.
    int const count = Connections.Count() < MAX_ENTRIES ? Connections.Count() : int(MAX_ENTRIES);
    message[1] = (unsigned char)count;
    int const local = PlayerPtr != nullptr ? PlayerPtr->ID : -1;
    for (int i = 0; i < count; i++) {
        // Works on a copy, so marking a player inactive changes the message but not the table.
        ConnectionListStruct entry = *Connections[i];
        if (Ipx.Connection_Index(entry.ID) == -1 && entry.ID != local) {
            Debug_Line("Marking player %s as inactive\n", entry.Name);
            entry.IsActive = 0;
            entry.IsMaster = 0;
        }
        std::memcpy(message + 2 + i * sizeof entry, &entry, sizeof entry);
    }
    Send(message);
    Debug_Line("Player list sent to router\n");
    Wait_For_Lobby_Sends(900);
}

// The address comes from ip4, else from the first player, else from the first local address. The
// process gets it on its command line, and the call then blocks, servicing the game, until the
// hello or the timeout.
bool OwnerTalkClass::Start_Router(unsigned char const* ip4) {
    Debug_Line("Starting packet router process\n");
    // Nothing but the configured program is ever started; without one, routing stays off.
    if (RouterProgram[0] == '\0') return false;
    if (PacketTransport == nullptr || PacketTransport->Get_Num_Local_Addresses() == 0) return false;
    unsigned char address[4] = {};
    NodeNameType* const first = Session.Players.Count() > 0 ? Session.Players[0] : nullptr;
    if (ip4 != nullptr) {
        std::memcpy(address, ip4, sizeof address);
        if (first != nullptr) {
            // The first player's address is the template: only its four IPv4 bytes are replaced.
            // The port sits in the first two bytes of Net and is copied raw, without swapping.
            Session.PacketRouterAddressTranslate = first->Address;
            std::memcpy(Session.PacketRouterAddressTranslate.Node, ip4, 4);
            unsigned short port = 0;
            std::memcpy(&port, first->Address.Net, sizeof port);
            Session.PacketRouterAddressTranslate.Set_Port(port);
            Session.PacketRouterPort = port;
            Session.PacketRouterAddress = first->Address;
            Debug_Line("Session.PacketRouterAddressTranslate = %s\n",
                       Session.PacketRouterAddressTranslate.As_String());
        }
    } else if (first != nullptr) {
        std::memcpy(address, first->Address.Node, sizeof address);
        Session.PacketRouterAddressTranslate = first->Address;
        Session.PacketRouterPort = 0;
        Debug_Line("Session.PacketRouterAddressTranslate = %s\n",
                   Session.PacketRouterAddressTranslate.As_String());
    } else {
        unsigned char const* const local = PacketTransport->Get_Local_Address(0);
        if (local != nullptr) std::memcpy(address, local, sizeof address);
    }

    // A program name of up to 259 characters, a space, an address of up to 15 and the terminator
    // come to 276 bytes, which fits in 280.
    char command[ROUTER_PROGRAM_LENGTH + 20];
    std::snprintf(command, sizeof command, "%s %d.%d.%d.%d", RouterProgram, address[0], address[1],
                  address[2], address[3]);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A process group of its own, so that ending it ends nothing of ours.
    if (!CreateProcessA(RouterProgram, command, nullptr, nullptr, FALSE, 0x200, nullptr, nullptr, &startup,
                        &process)) {
        Debug_Line("CreateProcess failed with error %d, %s\n", int(GetLastError()), "");
        return false;
    }
    // Stored before the wait, so that after a timeout Wait_For_Router_Shutdown can still end the
    // process.
    hRouterProcess = process.hProcess;
    Debug_Line("hRouterProcess = %d\n", int(reinterpret_cast<intptr_t>(hRouterProcess)));
    CDTimerClass<SystemTimerClass> timer(1800);
    while (int(timer) > 0) {
        Call_Back();
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        // Messages ahead of the hello are dropped; those behind it are left for
        // Handle_Router_Messages.
        while (Ipx.Get_Lobby_Message(RouterMessage, &length, &from, &product)) {
            if (length >= 1 && RouterMessage[0] == TALK_HELLO) {
                Debug_Line("Received TALK_HELLO from router\n");
                RouterReady = true;
                return true;
            }
        }
    }
    return false;
}

int OwnerTalkClass::Update_Master() {
    int master = Session.RouterMasterID;
    if (master == -1) {
        for (int i = 0; i < Connections.Count(); i++) {
            ConnectionListStruct* const entry = Connections[i];
            if (entry->IsActive && !entry->IsMaster) {
                entry->IsMaster = 1;
                master = entry->ID;
            }
        }
    } else {
        // Leaves the known master as the only entry marked, or no entry at all if its ID is not in
        // the table.
        for (int i = 0; i < Connections.Count(); i++)
            Connections[i]->IsMaster = Connections[i]->ID == master ? 1 : 0;
    }
    int const local = PlayerPtr != nullptr ? PlayerPtr->ID : -1;
    if (Session.Am_I_Master() || master == -1 || master != local) return master;
    if (Session.Players.Count() < 3) return master;
    // The result of the start is dropped, so the returned ID does not show whether a router runs.
    if (NodeNameType const* const player = Player_Of_House(master)) Start_Router(player->Address.Node);
    return master;
}

void OwnerTalkClass::Handle_Router_Messages() {
    if (::Frame <= 0) return;
    int length = 0;
    IPXAddressClass from;
    unsigned short product = 0;
    std::memset(RouterMessage, 0, sizeof RouterMessage);
    while (Ipx.Get_Lobby_Message(RouterMessage, &length, &from, &product)) {
        // The player number and the address end at byte 5; a shorter message names neither.
        if (length >= 6 && RouterMessage[0] == TALK_ADDRESS_CHANGE) {
            // Byte 1 is the player and bytes 2 to 5 the IPv4 address: 5, 3, 10, 0, 0, 7 reports
            // player 3 at 10.0.0.7. No port is carried.
            Debug_Line("Received change of address notification.\n");
            unsigned char const net[4] = {};
            unsigned char const node[6] = {
                RouterMessage[2], RouterMessage[3], RouterMessage[4], RouterMessage[5], 0, 0};
            IPXAddressClass address(net, node);
            // Without a local house there is nobody to send the event for. Add refuses a full list.
            if (PlayerPtr != nullptr)
                OutList.Add(EventClass(PlayerPtr->ID, address, (signed char)RouterMessage[1]));
        } else {
            Debug_Line("Got spurious message %d from the router\n", length >= 1 ? int(RouterMessage[0]) : -1);
        }
        std::memset(RouterMessage, 0, sizeof RouterMessage);
    }
}

void OwnerTalkClass::Send_Shutdown() {
    // A router that was started but never said hello gets no request here; ending it is left to
    // Wait_For_Router_Shutdown.
    if (!RouterReady || hRouterProcess == nullptr) return;
    unsigned char message[MESSAGE_LENGTH] = {};
    message[0] = TALK_SHUTDOWN;
    Send(message);
    Wait_For_Lobby_Sends(900);
}

// The wait blocks without running Call_Back, so a long one stalls the game; a wait of 0 merely
// tests. On false the handle is kept for another try. RouterReady is not changed here.
bool OwnerTalkClass::Wait_For_Router_Shutdown(unsigned wait, bool force) {
    Debug_Line("Wait_For_Router_Shutdown - hRouterProcess = %d\n",
               int(reinterpret_cast<intptr_t>(hRouterProcess)));
    if (hRouterProcess == nullptr) return true;
    if (WaitForSingleObject(hRouterProcess, wait) == WAIT_OBJECT_0) {
        Debug_Line("Router not running\n");
    } else {
        if (!force) return false;
        Debug_Line("***Router process still running - shutting it down***\n");
        if (!TerminateProcess(hRouterProcess, 0)) {
            Debug_Line("Failed to shut down router - error code %d - %s\n", int(GetLastError()), "");
            return false;
        }
    }
    CloseHandle(hRouterProcess);
    hRouterProcess = nullptr;
    return true;
}

// Takes a house index, not a position. The table is updated even without a router, and the entry
// stays in it, so its mask and name can still be looked up.
void OwnerTalkClass::Send_Remove_Player(int index) {
    for (int i = 0; i < Connections.Count(); i++) {
        if (Connections[i]->ID == index) {
            Connections[i]->IsActive = 0;
            Connections[i]->IsMaster = 0;
        }
    }
    if (!RouterReady) return;
    Debug_Line("Sending TALK_REMOVE_PLAYER to router\n");
    unsigned char message[MESSAGE_LENGTH] = {};
    message[0] = TALK_REMOVE_PLAYER;
    message[1] = (unsigned char)(signed char)index;
    Send(message);
}

void OwnerTalkClass::Send_Port_Blitz(char value) {
    if (!RouterReady) return;
    Debug_Line("Sending TALK_PORT_BLITZ to router\n");
    unsigned char message[MESSAGE_LENGTH] = {};
    message[0] = TALK_PORT_BLITZ;
    message[1] = (unsigned char)value;
    Send(message);
}

OwnerTalkClass::ConnectionListStruct* OwnerTalkClass::Entry_Of(int id) {
    for (int i = 0; i < Connections.Count(); i++)
        if (Connections[i]->ID == id) return Connections[i];
    return nullptr;
}

// Case is ignored and the first match wins. Stored names hold at most 20 characters, so a
// 25-character name finds nothing even if its start agrees.
OwnerTalkClass::ConnectionListStruct* OwnerTalkClass::Entry_Named(char const* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < Connections.Count(); i++)
        if (strncasecmp(Connections[i]->Name, name, sizeof Connections[i]->Name) == 0) return Connections[i];
    return nullptr;
}

int OwnerTalkClass::Mask_From_ID(int id) {
    if (id == -1) return 255;
    ConnectionListStruct const* const entry = Entry_Of(id);
    // A player numbered 8 or more has no bit of its own, so it reaches everybody.
    if (entry == nullptr || entry->Mask == 0) return 255;
    return entry->Mask;
}

// Compares the IPv4 part only, so two players sharing one address both yield the first one's bit.
// An unknown address gives 0, whereas Mask_From_ID gives 255 for an unknown id.
int OwnerTalkClass::Mask_From_Address(IPXAddressClass const* address) {
    if (address == nullptr || address->Is_Broadcast()) return 255;
    for (int i = 0; i < Connections.Count(); i++)
        if (std::memcmp(Connections[i]->IP, address->Node, 4) == 0) return Connections[i]->Mask;
    return 0;
}

IPXAddressClass* OwnerTalkClass::Address_From_Name(char const* name) {
    static IPXAddressClass address;
    unsigned char const net[4] = {};
    unsigned char node[6] = {};
    unsigned short port = 0;
    if (ConnectionListStruct const* const entry = Entry_Named(name)) {
        std::memcpy(node, entry->IP, sizeof entry->IP);
        port = entry->Port;
    }
    address.Set_Address(net, node);
    // Written after Set_Address, which is given a zero net and would otherwise wipe the port.
    std::memcpy(address.Net, &port, sizeof port);
    return &address;
}

unsigned short OwnerTalkClass::Port_From_Name(char const* name) {
    ConnectionListStruct const* const entry = Entry_Named(name);
    return entry != nullptr ? entry->Port : 0;
}

// Takes a position in Connections, not a house index. The pointer leads into the entry itself, so
// it dies with the next rebuild or Reset.
char const* OwnerTalkClass::Name_From_Index(int index) {
    if (index < 0 || index >= Connections.Count()) return nullptr;
    return Connections[index]->Name;
}

// Changes only the local table; the router learns of it with the next Send_Player_List. The port
// stays as it was, and an unknown id is ignored.
void OwnerTalkClass::Set_Address(int index, IPXAddressClass const& address) {
    if (ConnectionListStruct* const entry = Entry_Of(index))
        std::memcpy(entry->IP, address.Node, sizeof entry->IP);
}

void OwnerTalkClass::Set_Port(int index, unsigned short port) {
    if (ConnectionListStruct* const entry = Entry_Of(index)) entry->Port = port;
}
