// The network address in its two readings: broadcast, equality, same node, ordering, the port
// and the text, under each value of the form setting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/ipxaddr.h"

namespace {

unsigned char const NET7[4] = {0, 0, 0, 7};
unsigned char const NET8[4] = {0, 0, 0, 8};
unsigned char const NET0[4] = {0, 0, 0, 0};
unsigned char const NODE[6] = {1, 2, 3, 4, 5, 6};

// Switches the process-wide form for one scope. The initializer saves the old setting before the
// body changes it, and nested Forms unwind in reverse: a 3 inside a 1 goes back to 1, then to
// whatever preceded it.
struct Form {
    int setting;
    Form(int value) : setting(IPXProtocol) { Set_Address_Protocol(value); }
    ~Form() { Set_Address_Protocol(setting); }
};

// Fills the fields directly, because the constructor stores a port in Net under the UDP form and
// would lose the network bytes a test wants to control.
IPXAddressClass Raw(unsigned char const* net, unsigned char const* node) {
    IPXAddressClass a;
    std::memcpy(a.Net, net, 4);
    std::memcpy(a.Node, node, 6);
    return a;
}

// Holds whatever the test order, as long as other tests restore the setting they change, which
// Form does here.
TEST(IPXAddress, TheFormStartsAsIpx) {
    EXPECT_EQ(IPXProtocol, 1);
}

TEST(IPXAddress, TheDefaultIsBroadcastInEveryForm) {
    for (int setting : {1, 2, 3}) {
        Form form(setting);
        IPXAddressClass a;
        for (unsigned char b : a.Net) EXPECT_EQ(b, 0xFF);
        for (unsigned char b : a.Node) EXPECT_EQ(b, 0xFF);
        EXPECT_TRUE(a.Is_Broadcast()) << setting;
    }
}

TEST(IPXAddress, UdpBroadcastIgnoresThePort) {
    unsigned char const all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // 3 asks "is it 1" here: read as UDP.
    for (int setting : {2, 3}) {
        Form form(setting);
        // The port lands in Net, so those bytes are no longer all 0xFF; the node alone decides.
        // The IPX case below has the same node and fails because its network is 7.
        IPXAddressClass a(NET7, all, 26300);
        EXPECT_TRUE(a.Is_Broadcast()) << setting;
    }
    Form ipx(1);
    EXPECT_FALSE(Raw(NET7, all).Is_Broadcast());
}

TEST(IPXAddress, IpxEqualityTakesAZeroNetworkAsAny) {
    Form form(1);
    EXPECT_TRUE(Raw(NET0, NODE) == Raw(NET7, NODE));
    EXPECT_TRUE(Raw(NET7, NODE) == Raw(NET0, NODE));
    EXPECT_FALSE(Raw(NET7, NODE) == Raw(NET8, NODE));
    EXPECT_TRUE(Raw(NET7, NODE) != Raw(NET8, NODE));
    unsigned char other[6] = {1, 2, 3, 4, 5, 7};
    EXPECT_FALSE(Raw(NET0, NODE) == Raw(NET0, other));
    // 3 asks "is it 2" for equality: read as IPX.
    Form three(3);
    EXPECT_FALSE(Raw(NET7, NODE) == Raw(NET8, NODE));
}

TEST(IPXAddress, UdpEqualityReadsTheAddressAndPortOnly) {
    Form form(2);
    unsigned char node_b[6] = {1, 2, 3, 4, 9, 9};
    // Net bytes 0-1 hold the port in host order: on a little-endian machine 2C 01 is 0x012C, or
    // 300, and net_c's 2D 01 is 301.
    unsigned char net_a[4] = {0x2C, 0x01, 0, 0};
    unsigned char net_b[4] = {0x2C, 0x01, 7, 7};
    unsigned char net_c[4] = {0x2D, 0x01, 0, 0};
    EXPECT_TRUE(Raw(net_a, NODE) == Raw(net_a, node_b)) << "node bytes 4-5 do not count";
    EXPECT_TRUE(Raw(net_a, NODE) == Raw(net_b, NODE)) << "Net bytes 2-3 do not count";
    EXPECT_FALSE(Raw(net_a, NODE) == Raw(net_c, NODE)) << "the port does";
    EXPECT_TRUE(Raw(net_a, NODE).Is_Same_Node(Raw(net_c, NODE)));
    EXPECT_TRUE(Raw(net_a, NODE).Is_Same_Node(Raw(net_a, node_b)));
    Form ipx(1);
    EXPECT_FALSE(Raw(net_a, NODE).Is_Same_Node(Raw(net_a, node_b))) << "IPX compares all six";
}

TEST(IPXAddress, SetPortAndSetAddressFollowTheForm) {
    {
        Form form(1);
        IPXAddressClass a(NET7, NODE, 26300);
        EXPECT_EQ(std::memcmp(a.Net, NET7, 4), 0) << "IPX keeps the network, drops the port";
        a.Set_Port(99);
        EXPECT_EQ(std::memcmp(a.Net, NET7, 4), 0) << "no port in the IPX form";
        unsigned char net[4] = {}, node[6] = {};
        // A starting value of 5 shows whether Get_Address wrote to the port; the nines in net do
        // the same job for the UDP half.
        unsigned short port = 5;
        a.Get_Address(net, node, &port);
        EXPECT_EQ(port, 5) << "left untouched";
        EXPECT_EQ(std::memcmp(net, NET7, 4), 0);
    }
    Form form(2);
    IPXAddressClass a(NET7, NODE, 26300);
    unsigned short stored;
    // Copied out with memcpy since Net is a byte array; the value compares equal without any byte
    // swap, so the port is kept in host order.
    std::memcpy(&stored, a.Net, 2);
    EXPECT_EQ(stored, 26300);
    EXPECT_EQ(a.Net[2], 0);
    EXPECT_EQ(a.Net[3], 0) << "the network bytes given are lost";
    a.Set_Port(1234);
    unsigned char net[4] = {9, 9, 9, 9}, node[6] = {};
    unsigned short port = 0;
    a.Get_Address(net, node, &port);
    EXPECT_EQ(port, 1234);
    EXPECT_EQ(net[0], 9) << "net untouched in the UDP form";
    EXPECT_EQ(std::memcmp(node, NODE, 6), 0);
}

TEST(IPXAddress, OrderingIsBytewiseInEveryForm) {
    // The two differ in Net byte 3 alone. UDP equality ignores that byte, so under setting 2
    // ordering still separates addresses that == would call the same.
    IPXAddressClass const low = Raw(NET7, NODE), high = Raw(NET8, NODE);
    for (int setting : {1, 2}) {
        Form form(setting);
        EXPECT_TRUE(low < high);
        EXPECT_TRUE(high > low);
        EXPECT_TRUE(low <= low);
        EXPECT_TRUE(high >= low);
        EXPECT_FALSE(high < low);
    }
}

TEST(IPXAddress, TextFormsFormatTheWholeOfOneAddress) {
    unsigned char const net[4] = {0x0A, 0x0B, 0x0C, 0x0D};
    {
        Form form(1);
        IPXAddressClass a(net, NODE);
        EXPECT_EQ(std::string(a.As_String()), "0A 0B 0C 0D : 01 02 03 04 05 06");
    }
    Form form(2);
    // The UDP text takes the first four node bytes as decimal numbers and the port from Net; the
    // last two node bytes do not appear.
    unsigned char const ip[6] = {192, 168, 1, 7, 0, 0};
    IPXAddressClass a(NET0, ip, 26300);
    EXPECT_EQ(std::string(a.As_String()), "192.168.1.7 ; 26300");
    IPXAddressClass b(NET0, NODE, 5);
    EXPECT_EQ(std::string(b.As_String(&a)), "192.168.1.7 ; 26300") << "the argument wholly";
}

} // namespace
