// The engine's side of the packet router: the table of the players it is told about, each
// player's bit in the router's owner mask, the router's start and stop, and the control messages
// exchanged with it on the manager's lobby channel.
#pragma once

#include <windows.h>

#include "foundation/vector.h"
#include "net/ipxaddr.h"

class IPXGlobalConnClass;

class OwnerTalkClass {
public:
    enum {
        TALK_PLAYER_LIST = 1,
        TALK_REMOVE_PLAYER = 2,
        TALK_SHUTDOWN = 3,
        TALK_HELLO = 4,
        TALK_ADDRESS_CHANGE = 5,
        TALK_PORT_BLITZ = 6,
        // Every control message has this length: a code, a count and eight entries.
        MESSAGE_LENGTH = 338,
        MAX_ENTRIES = 8,
        NAME_CHARS = 20,
        ROUTER_PROGRAM_LENGTH = 260,
    };

#pragma pack(push, 1)
    // Also the wire form of one entry of the player list.
    struct ConnectionListStruct {
        signed char ID;
        char Name[32];
        unsigned char IP[4];
        // Little-endian on the wire.
        unsigned short Port;
        unsigned char IsMaster;
        unsigned char Mask;
        unsigned char IsActive;
    };
#pragma pack(pop)
    static_assert(sizeof(ConnectionListStruct) == 42, "the player list's entries are 42 bytes");

    OwnerTalkClass() {
        Connections.Set_Growth_Step(10);
    }
    ~OwnerTalkClass();
    OwnerTalkClass(OwnerTalkClass const&) = delete;
    OwnerTalkClass& operator=(OwnerTalkClass const&) = delete;

    // Forgets the list, the router's hello and its process (the handle is not closed).
    void Reset();
    // The list afresh from the game's human houses still in the game.
    void Build_Connection_List();
    // Tells a router that said hello the players; an entry without a connection goes inactive.
    void Send_Player_List();
    // Starts the configured router with the address given (four bytes) or one derived; true once
    // it says hello within 1800 ticks. False at once without a router program set.
    bool Start_Router(unsigned char const* ip4);
    // The router master's house index (-1 none); starts the router when this machine became it.
    int Update_Master();
    // Turns the router's address changes into events of the outgoing list (from frame 1 on).
    void Handle_Router_Messages();
    // Asks a running router to exit, and waits until the message has gone.
    void Send_Shutdown();
    // True when no router runs or it exits within `wait` milliseconds; `force` ends it otherwise.
    bool Wait_For_Router_Shutdown(unsigned wait, bool force);
    // Marks the player of that house index inactive and tells the router.
    void Send_Remove_Player(int index);
    void Send_Port_Blitz(char value);

    // The player's bit in the router's owner mask; 255 (everybody) for -1, an unknown id and an
    // id whose bit does not fit the byte.
    int Mask_From_ID(int id);
    int Mask_From_Address(IPXAddressClass const* address);
    // One static record, overwritten by the next call; node 0 and port 0 for an unknown name.
    IPXAddressClass* Address_From_Name(char const* name);
    unsigned short Port_From_Name(char const* name);
    char const* Name_From_Index(int index);
    // The player of that house index is now reached at the address (its IPv4 part).
    void Set_Address(int index, IPXAddressClass const& address);
    void Set_Port(int index, unsigned short port);

    DynamicVectorClass<ConnectionListStruct*> Connections;
    bool RouterReady = false;
    HANDLE hRouterProcess = nullptr;
    // The router program's file name ([Network] RouterProgram); empty: routing stays off.
    char RouterProgram[ROUTER_PROGRAM_LENGTH] = {};

private:
    ConnectionListStruct* Entry_Of(int id);
    ConnectionListStruct* Entry_Named(char const* name);
    bool Send(unsigned char const* message);
    // Services the game until the lobby channel has nothing left to send or `ticks` have passed.
    static void Wait_For_Lobby_Sends(int ticks);
};

extern OwnerTalkClass OwnerTalk;
// The router's last control message.
extern unsigned char RouterMessage[512];
// Where the manager keeps its channel to the packet router (the base edition's only; null in the
// expansion).
extern IPXGlobalConnClass** PacketRouterConnection;
