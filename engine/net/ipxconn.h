// A reliable connection to one other player over the packet transport, and the connectionless
// channel beside it: every packet names its destination or goes to everybody, every received one
// keeps its sender, duplicates are found by (sender, number), old packets can be dropped by age.
#pragma once

#include <windows.h>

#include "net/connect.h"
#include "net/ipxaddr.h"

struct IPXHeaderType;

class IPXConnClass : public ConnectionClass {
public:
    enum { NAME_LENGTH = 40 };

    IPXConnClass(int send_slots, int receive_slots, int max_data, unsigned short magic,
                 IPXAddressClass* address, int id, WCHAR const* name, int extra_size = 0);

    void Init() override;

    // The process-wide socket state; the headers and buffers are kept and not read.
    static void Configure(unsigned short socket, int connection_number, IPXHeaderType* listen_header,
                          IPXHeaderType* send_header, char* listen_buf, char* send_buf, int packet_len);
    static bool Start_Listening();
    static bool Open_Socket(unsigned short socket);
    static void Close_Socket(unsigned short socket);
    static bool Stop_Listening();
    static bool Broadcast(char* buf, int len);

    void Send(char* buf, int len, void* extra, int extra_len, bool router_connection,
              unsigned short port) override;
    // Fails only in a routed game when the router knows no destination for this player.
    virtual bool Send_To(char* buf, int len, IPXAddressClass* address, unsigned char* immediate,
                         bool router_connection, unsigned short port);

    IPXAddressClass Address;
    int ID;
    WCHAR Name[NAME_LENGTH];

    static unsigned short Socket;
    static int ConnectionNum;
    static IPXHeaderType* ListenHeader;
    static IPXHeaderType* SendHeader;
    static char* ListenBuf;
    static char* SendBuf;
    static int PacketLen;
    static int Configured;
    static int SocketOpen;
    static int Listening;

protected:
    // A routed packet goes to the router: its address, the datagram port and the forward port
    // (0 when the router runs on this machine).
    static void Route_To_Router(IPXAddressClass& destination, unsigned short& datagram_port,
                                unsigned short& forward_port);
    // Clears the forward address of the header at buf and writes the forward port.
    static void Put_Forward_Port(char* buf, unsigned short forward_port);
};
