// The packet-router client, as far as the end of an internet game reaches it.
#pragma once

class IPXAddressClass;
class IPXGlobalConnClass;

class OwnerTalkClass {
public:
    // Tells the packet router to shut down.
    void Send_Shutdown();
    // Waits up to `wait` milliseconds for the router to exit; true when it has.
    bool Wait_For_Router_Shutdown(unsigned wait, bool flag);
    // Forgets the talk with the router.
    void Reset();
    // Asks the router which player hosts the game now: that player's house index, -1 for none.
    int Update_Master();
    // Tells the router to drop the player of that house index.
    void Send_Remove_Player(int index);
    // Tells the router the game's players (the new host does).
    void Send_Player_List();
    // The player of that house index is now reached at the address.
    void Set_Address(int index, IPXAddressClass const& address);
    // The packet router's destination bit of the connection with that id.
    int Mask_From_ID(int id);
    // The router's connection table from the session's players.
    void Build_Connection_List();
    // Starts the local packet router (null: at no address of its own); false when it did not start.
    bool Start_Router(IPXAddressClass const* address);
};

extern OwnerTalkClass OwnerTalk;
// Where the manager keeps its channel to the packet router (the base edition's only; null in the
// expansion).
extern IPXGlobalConnClass** PacketRouterConnection;
