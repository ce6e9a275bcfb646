// The transports' address and its two readings.
#include "net/ipxaddr.h"

#include <cstdio>
#include <cstring>

// Both editions start in the IPX form until a game type chooses the other.
int IPXProtocol = 1;

// Switching the form converts nothing: addresses already stored keep their ten bytes and are
// simply read the other way from the next call on, so the form has to be chosen before addresses
// are filled.
void Set_Address_Protocol(int protocol) {
    IPXProtocol = protocol;
}

namespace {

// Reads the two bytes back in the machine's own order, the way Set_Address and Set_Port copied
// them in. The copy avoids an unaligned access, since a byte array promises no alignment.
unsigned short Port_Of(unsigned char const net[4]) {
    unsigned short port;
    std::memcpy(&port, net, sizeof port);
    return port;
}

bool Network_Is_Zero(unsigned char const net[4]) {
    return net[0] == 0 && net[1] == 0 && net[2] == 0 && net[3] == 0;
}

} // namespace

IPXAddressClass::IPXAddressClass() {
    std::memset(Net, 0xFF, sizeof Net);
    std::memset(Node, 0xFF, sizeof Node);
}

IPXAddressClass::IPXAddressClass(unsigned char const* net, unsigned char const* node, unsigned short port) {
    Set_Address(net, node, port);
}

void IPXAddressClass::Set_Address(unsigned char const* net, unsigned char const* node, unsigned short port) {
    std::memcpy(Node, node, sizeof Node);
    if (IPXProtocol == 1) {
        std::memcpy(Net, net, sizeof Net);
    } else {
        // Bytes 2 and 3 must be cleared because Compare looks at all four network bytes; leftovers
        // would make equal ports order as different. Port 1234 (0x04D2) is stored as D2 04 00 00
        // on a little-endian machine.
        std::memset(Net, 0, sizeof Net);
        std::memcpy(Net, &port, sizeof port);
    }
}

void IPXAddressClass::Get_Address(unsigned char* net, unsigned char* node, unsigned short* port) const {
    std::memcpy(node, Node, sizeof Node);
    if (IPXProtocol == 1) {
        std::memcpy(net, Net, sizeof Net);
    } else {
        *port = Port_Of(Net);
    }
}

void IPXAddressClass::Get_Address(unsigned char* net, unsigned char* node) const {
    std::memcpy(node, Node, sizeof Node);
    std::memcpy(net, Net, sizeof Net);
}

void IPXAddressClass::Get_Node(unsigned char* node) const {
    std::memcpy(node, Node, sizeof Node);
}

void IPXAddressClass::Set_Node(unsigned char const* node) {
    std::memcpy(Node, node, sizeof Node);
}

void IPXAddressClass::Set_Port(unsigned short port) {
    // Under the IPX form these bytes belong to the network number, so the call leaves the address
    // as it is.
    if (IPXProtocol == 2) std::memcpy(Net, &port, sizeof port);
}

bool IPXAddressClass::Is_Broadcast() const {
    for (unsigned char b : Node)
        if (b != 0xFF) return false;
    // With the UDP form the node alone decides, so a broadcast address stays one after Set_Port
    // has replaced its port bytes.
    if (IPXProtocol != 1) return true;
    for (unsigned char b : Net)
        if (b != 0xFF) return false;
    return true;
}

bool IPXAddressClass::Is_Same_Node(IPXAddressClass const& other) const {
    return std::memcmp(Node, other.Node, IPXProtocol == 2 ? 4 : 6) == 0;
}

// The zero wildcard makes IPX equality non-transitive: with the same node, network 0 equals both 1
// and 2, yet 1 does not equal 2. Sorted or hashed lookups cannot rely on it.
bool IPXAddressClass::operator==(IPXAddressClass const& other) const {
    if (IPXProtocol == 2) return std::memcmp(Node, other.Node, 4) == 0 && std::memcmp(Net, other.Net, 2) == 0;
    if (std::memcmp(Node, other.Node, sizeof Node) != 0) return false;
    // A zero network number is this network: it matches any.
    if (Network_Is_Zero(Net) || Network_Is_Zero(other.Net)) return true;
    return std::memcmp(Net, other.Net, sizeof Net) == 0;
}

// The network bytes weigh more than the node, and no wildcard applies, so two addresses that are
// equal by == may still order one before the other. UDP ports order by stored bytes, not by value:
// on a little-endian machine 256 (00 01) comes before 1 (01 00).
int IPXAddressClass::Compare(IPXAddressClass const& other) const {
    int const net = std::memcmp(Net, other.Net, sizeof Net);
    return net != 0 ? net : std::memcmp(Node, other.Node, sizeof Node);
}

bool IPXAddressClass::operator<(IPXAddressClass const& other) const {
    return Compare(other) < 0;
}

bool IPXAddressClass::operator>(IPXAddressClass const& other) const {
    return Compare(other) > 0;
}

bool IPXAddressClass::operator<=(IPXAddressClass const& other) const {
    return Compare(other) <= 0;
}

bool IPXAddressClass::operator>=(IPXAddressClass const& other) const {
    return Compare(other) >= 0;
}

char const* IPXAddressClass::As_String(IPXAddressClass const* address) const {
    static char text[128];
    IPXAddressClass const& a = address != nullptr ? *address : *this;
    if (IPXProtocol == 1) {
        std::snprintf(text, sizeof text, "%02X %02X %02X %02X : %02X %02X %02X %02X %02X %02X", a.Net[0],
                      a.Net[1], a.Net[2], a.Net[3], a.Node[0], a.Node[1], a.Node[2], a.Node[3], a.Node[4],
                      a.Node[5]);
    } else {
        std::snprintf(text, sizeof text, "%d.%d.%d.%d ; %d", a.Node[0], a.Node[1], a.Node[2], a.Node[3],
                      int(Port_Of(a.Net)));
    }
    return text;
}
