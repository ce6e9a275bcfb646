// The network manager of local-network and internet games, as far as the start-up, the command
// line, the shutdown and the frame reach it: its packet sizes and counts, its socket and its
// timing, its connections and their statistics.
#pragma once

#include <windows.h>

#include <vector>

#include "net/connmgr.h"
#include "net/ipxaddr.h"
#include "net/ipxgconn.h"

class IPXManagerClass : public ConnManClass {
public:
    enum {
        MAX_CONNECTIONS = 7,
        // What Index_Of_Connection answers for the channels and for a connection it does not own.
        NO_INDEX = -1,
        GLOBAL_INDEX = -2,
        LOBBY_INDEX = -3,
        MULTICAST_INDEX = -4,
    };

    IPXManagerClass(int global_max_data, int private_max_data, int global_slots, int private_slots,
                    unsigned short socket, unsigned short product_id)
        : GlobalMaxData(global_max_data), GlobalSlots(global_slots), PrivateMaxData(private_max_data),
          PrivateSlots(private_slots), LobbyMaxData(global_max_data), LobbySlots(private_slots),
          Socket(socket), ProductID(product_id) {}
    ~IPXManagerClass() override;
    IPXManagerClass(IPXManagerClass const&) = delete;
    IPXManagerClass& operator=(IPXManagerClass const&) = delete;

    // Makes the global and lobby channels afresh and listens; false without a usable transport.
    bool Init();
    bool Is_IPX() const { return TransportReady != 0; }
    bool Create_Connection(int id, WCHAR const* name, IPXAddressClass* address);
    bool Create_Multicast_Connection();
    bool Delete_Connection(int id);
    // One player's connection (its id), or every connection for -1; false when one cannot take it.
    bool Send_Private_Message(void* buf, int len, int ack_required, int connection_id);
    // One packet of the next connection holding one, in rotation.
    bool Get_Private_Message(void* buf, int* len, int* connection_id);
    bool Send_Global_Message_To_Player(void* buf, int len, int ack_required, int player_id);
    bool Send_Lobby_Message(void* buf, int len, bool ack_required);
    bool Get_Lobby_Message(void* buf, int* len, IPXAddressClass* address, unsigned short* product_id);
    bool Peek_Global_Message(int position, void* buf, int* len, IPXAddressClass* address,
                             unsigned short* product_id, unsigned int* packet_number);
    void Mark_Global_Message_Read(int position);
    void Discard_Global_Packets_To(IPXAddressClass* address, unsigned short port);
    void Discard_Old_Global_Packets(int age);
    void Set_Global_Routed();
    void Clear_Global_Routed();
    void Set_Lobby_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout);
    void Save_Timing();
    void Restore_Timing();
    int Global_Num_Send();
    int Global_Num_Receive();
    int Lobby_Num_Send();
    int Lobby_Num_Receive();
    // For id -1 the largest over the private connections.
    int Private_Num_Send(int id);
    int Private_Num_Receive(int id);
    int Avg_Response_Time(int index);
    int Get_Bad_Connection() const { return BadConnection; }
    // The packet of the oldest unacknowledged private send; null for none.
    char* Oldest_Send();

    void Set_Socket(unsigned short socket) { Socket = socket; }
    unsigned short Get_Socket() const { return Socket; }
    // The private connections' timing, and the global channel's too when `global` is set.
    void Set_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout, bool global);
    // The global channel's timing.
    void Set_External_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout);
    // The round trip of the global channel, in ticks; 0 without it (and so for the others).
    unsigned long Global_Response_Time();
    unsigned long Lobby_Response_Time();
    unsigned long Multicast_Response_Time();
    // Every private connection's averages with `clear`, the channels' cleared.
    void Reset_Response_Time(bool clear);
    // Reads every datagram the transport holds, routes it by its magic number and services every
    // queue; false when a packet failed (Get_Bad_Connection names a failed private connection).
    bool Service() override;
    int Num_Connections() override;
    int Connection_ID(int index) override;
    int Connection_Index(int id) override;
    // The relay of a machine on which the packet router runs: a packet for the router goes to it on
    // the loopback, a packet the router sends on to a player goes there. True when it was passed
    // on and is not handled here.
    bool Forward_Router_Packet(CommHeaderType* header, void* buf, int len, IPXAddressClass const& sender,
                               unsigned short port);
    // The player name and the address of the connection with that id; null for none.
    WCHAR const* Connection_Name(int id);
    IPXAddressClass* Connection_Address(int id);
    // 0 to 6 for a private connection, one of the negative indices above otherwise.
    int Index_Of_Connection(IPXConnClass const* connection) const;
    // Sends a packet on the global channel to an address; false when it cannot go.
    // Asks for an acknowledgement only of a directed send; a non-zero number overrides the sequence.
    bool Send_Global_Message(void const* buffer, int length, bool ack, IPXAddressClass* address,
                             unsigned short port = 0, int packet_number = 0);
    // Keeps each opponent's connection figures for the statistics.
    void Store_Stats();
    // The transport's own lines of the multiplayer debug overlay.
    void Multiplayer_Debug_Print();
    // The round trip of the connections, in ticks.
    int Response_Time();
    // Sends a packet on the global channel to the player of that name; false when it cannot go.
    bool Send_Global_Message_To_Name(void const* buffer, int length, bool ack, char const* name);
    // The player of that house index is now reached at the address.
    void Set_Connection_Address(int index, IPXAddressClass const& address);
    // The connection at that index (below the count) takes the id and the name.
    void Set_Connection_Parms(int index, int id, WCHAR const* name);
    // Where the lobby's (the packet router's) traffic goes from now on.
    void Set_Lobby_Address(IPXAddressClass const& address);
    // The next packet of the global channel with its sender; false when none waits.
    bool Get_Global_Message(void* buffer, int& length, IPXAddressClass& address, unsigned short& product);

    unsigned char TransportReady = 0;
    unsigned char IsListening = 0;
    int GlobalMaxData;
    int GlobalSlots;
    int PrivateMaxData;
    int PrivateSlots;
    int LobbyMaxData;
    int LobbySlots;
    // Host order, as the options and the command line give it.
    unsigned short Socket;
    unsigned short ProductID;
    int ConnectionNumber = 0;
    unsigned long RetryDelta = 2;
    unsigned long MaxRetries = 0xFFFFFFFFul;
    unsigned long Timeout = 60;
    unsigned long ExternalRetryDelta = 0;
    unsigned long ExternalMaxRetries = 0;
    unsigned long ExternalTimeout = 0;
    // The private connections made, densely packed.
    IPXConnClass* Connections[MAX_CONNECTIONS] = {};
    int ConnectionCount = 0;
    IPXGlobalConnClass* GlobalChannel = nullptr;
    // The packet router's channel.
    IPXGlobalConnClass* LobbyChannel = nullptr;
    IPXConnClass* MulticastConnection = nullptr;
    int NextConnection = 0;
    unsigned long SavedRetryDelta = 0;
    unsigned long SavedMaxRetries = 0;
    unsigned long SavedTimeout = 0;
    unsigned int SendOverflow = 0;
    unsigned int ReceiveOverflow = 0;
    int BadConnection = -1;
    // Datagrams whose length fits no packet of their magic number.
    unsigned int RefusedDatagrams = 0;
    // Address moves asked by a packet from another node than the one known.
    unsigned int RefusedMoves = 0;
    // Datagrams of no channel's magic number.
    unsigned int RefusedMagics = 0;

private:
    void Refused(int length);
    void Refused_Magic(int length, unsigned magic);
    // A global packet from a known player's node at a port not its own moves that player to it.
    void Check_Port_Change(char const* packet, int length, IPXAddressClass const& sender,
                           unsigned short port);
    // A routed private packet from the router's node at a new port moves the router.
    void Check_Router_Address(IPXAddressClass const& sender);
    // A frame-sync packet no connection took, from its player's node at a new port, moves it.
    void Check_Frame_Sync(char const* packet, int length, IPXAddressClass const& sender);
    // One line for the first address move refused, then one in a hundred.
    void Move_Refused(char const* what, IPXAddressClass const& sender);
    // The used entries of a channel's queue; 0 when it is missing or the manager not ready.
    int Channel_Used(ConnectionClass const* channel, int (CommBufferClass::*used)() const) const;
    // The used entries of one connection's queue, or the most of any for id -1.
    int Private_Used(int id, int (CommBufferClass::*used)() const) const;
    void Delete_All();
    void Give_Timing(ConnectionClass* connection) const;
    IPXConnClass* Connection_Of(int id) const;
};

extern IPXManagerClass Ipx;

// The share of packets the transport drops, for network tests ("-DROP=").
void Set_Packet_Loss_Percent(int percent);
int Get_Packet_Loss_Percent();
