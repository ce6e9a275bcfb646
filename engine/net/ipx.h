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

    IPXManagerClass(int global_size, int private_size, int global_count, int private_count,
                    unsigned short socket, unsigned short product_id)
        : GlobalPacketSize(global_size), PrivatePacketSize(private_size), GlobalPacketCount(global_count),
          PrivatePacketCount(private_count), Socket(socket), ProductID(product_id) {}

    void Set_Socket(unsigned short socket) { Socket = socket; }
    unsigned short Get_Socket() const { return Socket; }
    void Set_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout,
                    bool global) {
        RetryDelta = retry_delta;
        MaxRetries = max_retries;
        Timeout = timeout;
        TimingForGlobal = global;
    }
    // The retry timing of the connections outside the game (the lobby's), kept beside the game's.
    void Set_External_Timing(unsigned long retry_delta, unsigned long max_retries, unsigned long timeout) {
        ExternalRetryDelta = retry_delta;
        ExternalMaxRetries = max_retries;
        ExternalTimeout = timeout;
    }
    // The round trip of the global channel, in ticks.
    unsigned long Global_Response_Time();
    // Reads the transport and routes its packets; nothing to do while no transport is open.
    void Service() override;
    int Num_Connections() override;
    int Connection_ID(int index) override;
    int Connection_Index(int id) override;
    // The player name and the address of the connection with that id; null for none.
    WCHAR const* Connection_Name(int id);
    IPXAddressClass* Connection_Address(int id);
    // 0 to 6 for a private connection, one of the negative indices above otherwise.
    int Index_Of_Connection(IPXConnClass const* connection) const;
    // Sends a packet on the global channel to an address; false when it cannot go.
    bool Send_Global_Message(void const* buffer, int length, bool ack, IPXAddressClass* address);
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
    // Where the lobby's (the packet router's) traffic goes from now on.
    void Set_Lobby_Address(IPXAddressClass const& address);
    // The next packet of the global channel with its sender; false when none waits.
    bool Get_Global_Message(void* buffer, int& length, IPXAddressClass& address, unsigned short& product);

    int GlobalPacketSize;
    int PrivatePacketSize;
    int GlobalPacketCount;
    int PrivatePacketCount;
    unsigned short Socket;
    unsigned short ProductID;
    unsigned long RetryDelta = 0;
    unsigned long MaxRetries = 0;
    unsigned long Timeout = 0;
    bool TimingForGlobal = false;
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
};

extern IPXManagerClass Ipx;

// The stand-in transport's connections, which a test sets up, and the global packets it was given
// to send, in order.
struct IPXStandInConnection {
    int ID;
    WCHAR const* Name;
    IPXAddressClass Address;
    // The connection's destination bit at the packet router.
    int RouterMask;
};
extern std::vector<IPXStandInConnection> IPXStandInConnections;
struct IPXSentMessage {
    IPXAddressClass Address;
    bool Ack;
    std::vector<unsigned char> Bytes;
};
extern std::vector<IPXSentMessage> IPXSentMessages;

// The share of packets the transport drops, for network tests ("-DROP=").
void Set_Packet_Loss_Percent(int percent);
int Get_Packet_Loss_Percent();
