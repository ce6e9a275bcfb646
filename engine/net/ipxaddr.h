// A network address of the transports: one 10-byte record read as an IPX station (a network
// number and a node) or as an IPv4 address and port, as the process-wide form setting says.
#pragma once

// The address form: 1 IPX, 2 UDP. Read by every address operation, never cached.
extern int IPXProtocol;
void Set_Address_Protocol(int protocol);

class IPXAddressClass {
public:
    // All bytes 0xFF: the broadcast address in both forms.
    IPXAddressClass();
    IPXAddressClass(unsigned char const* net, unsigned char const* node, unsigned short port = 0);

    void Set_Address(unsigned char const* net, unsigned char const* node, unsigned short port = 0);
    // The IPX form fills `net` and leaves `port`; the UDP form fills `port` and leaves `net`.
    void Get_Address(unsigned char* net, unsigned char* node, unsigned short* port) const;
    // Both network and node bytes, whatever the form.
    void Get_Address(unsigned char* net, unsigned char* node) const;
    void Get_Node(unsigned char* node) const;
    void Set_Node(unsigned char const* node);
    void Set_Port(unsigned short port);

    bool Is_Broadcast() const;
    bool Is_Same_Node(IPXAddressClass const& other) const;
    bool operator==(IPXAddressClass const& other) const;
    bool operator!=(IPXAddressClass const& other) const { return !(*this == other); }
    // Bytewise over the ten bytes, whatever the form.
    bool operator<(IPXAddressClass const& other) const;
    bool operator>(IPXAddressClass const& other) const;
    bool operator<=(IPXAddressClass const& other) const;
    bool operator>=(IPXAddressClass const& other) const;

    // The text of `address`, or of this address when null, in one buffer the next call reuses.
    char const* As_String(IPXAddressClass const* address = nullptr) const;

    // IPX: the network number as received; UDP: the port (host order) in bytes 0-1, then zero.
    unsigned char Net[4];
    // IPX: the station's node; UDP: the IPv4 address in bytes 0-3, bytes 4-5 not read.
    unsigned char Node[6];

private:
    int Compare(IPXAddressClass const& other) const;
};
