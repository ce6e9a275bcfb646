// The packet transports: the check word, the rings and their heap spill-over, what a received
// datagram becomes, the loss simulation and its warning, the UDP transport's queues, peers and
// port sockets, and the IPX transport's own address and card.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "graphics/videomode.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/fixtures/child_process.h"
#include "winport/wsock32/wsock32.h"

namespace {
// Counts each call that reaches the WSAStartup wrapper and is not reset between cases, so a case
// compares it with the value it read beforehand.
int Startups = 0;
std::vector<std::string> Boxes;
} // namespace

// The wrap and real names follow the linker's --wrap option: calls to WSAStartup land in the
// wrapper, and the real name reaches the library. Without that option at link time the counter
// would stay at 0.
extern "C" int __real_WSAStartup(WORD version, LPWSADATA data);
extern "C" int __wrap_WSAStartup(WORD version, LPWSADATA data) {
    ++Startups;
    return __real_WSAStartup(version, data);
}
// Shows nothing and answers IDOK at once, so a warning cannot hold the run waiting for a button.
// The text is kept as caption, colon, text, which is the form the warning case compares.
extern "C" int __wrap_MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    Boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

namespace {

using Buffer = WinsockInterfaceClass::WinsockBufferType;

// The protected parts the cases look at.
struct IPXProbe : IPXInterfaceClass {
    using WinsockInterfaceClass::Loss_Drops;
};

using nettest::Plain;

// One step of the check word, worked apart from the transport's own code: rotate left by one bit,
// then add the next word modulo 2^32. From 0x04030201 the rotation gives 0x08060402, and adding 5
// gives 0x08060407.
unsigned Rotate_Add(unsigned crc, unsigned word) {
    return ((crc << 1) | (crc >> 31)) + word;
}

// A datagram as the transports send it: the check word, then the payload.
std::vector<unsigned char> Datagram(std::vector<unsigned char> payload) {
    // The length has to be set before the check word is built, as the sum runs over that many
    // bytes. For the payload 4, 2 the word is 0x0204, so on a little-endian machine the datagram
    // is 04 02 00 00 04 02.
    Buffer b{};
    b.Length = int(payload.size());
    std::memcpy(b.Data, payload.data(), payload.size());
    IPXProbe().Build_Packet_CRC(&b);
    std::vector<unsigned char> bytes(4 + payload.size());
    std::memcpy(bytes.data(), &b.CRC, 4);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 4);
    return bytes;
}

// Keeps the process-wide settings from leaking between cases. A derived fixture runs this SetUp
// before it changes the protocol, so that the old value is the one saved, and this TearDown after
// its transport is gone.
struct Transports : testing::Test {
    void SetUp() override {
        protocol = IPXProtocol;
        Set_Packet_Loss_Percent(0);
    }
    void TearDown() override {
        Set_Address_Protocol(protocol);
        Set_Packet_Loss_Percent(0);
        MainWindow = nullptr;
    }
    int protocol = 0;
};

TEST_F(Transports, TheCheckWordFoldsWordsAndTheZeroExtendedRest) {
    IPXProbe t;
    Buffer b{};
    b.Length = 0;
    t.Build_Packet_CRC(&b);
    EXPECT_EQ(b.CRC, 0u);
    const unsigned char five[] = {1, 2, 3, 4, 5};
    std::memcpy(b.Data, five, 5);
    b.Length = 5;
    t.Build_Packet_CRC(&b);
    EXPECT_EQ(b.CRC, 0x08060407u); // rotl(0x04030201) + 0x05
    // Ties the helper to the number worked by hand, so the helper can stand in for hand work in
    // the seven-byte case.
    EXPECT_EQ(b.CRC, Rotate_Add(Rotate_Add(0, 0x04030201u), 5));
    EXPECT_TRUE(t.Passes_CRC_Check(&b));
    b.CRC ^= 1;
    EXPECT_FALSE(t.Passes_CRC_Check(&b));
    // Seven bytes: the rest is three bytes under the mask 0xFFFFFF.
    const unsigned char seven[] = {1, 2, 3, 4, 0xAA, 0xBB, 0xCC};
    std::memcpy(b.Data, seven, 7);
    // A byte just past the length, there to be ignored. If the rest were taken as a whole word it
    // would be 0xEECCBBAA instead of 0xCCBBAA, and the check word would differ.
    b.Data[7] = 0xEE;
    b.Length = 7;
    t.Build_Packet_CRC(&b);
    EXPECT_EQ(b.CRC, Rotate_Add(0x04030201u, 0xCCBBAAu));
    // 640 bytes can never have arrived whole: no check word passes.
    for (int length : {640, 641}) {
        // Zero data under a zero check word adds up correctly at any length, so the refusal can
        // come from the length alone.
        std::memset(b.Data, 0, sizeof b.Data);
        b.Length = length;
        b.CRC = 0;
        EXPECT_FALSE(t.Passes_CRC_Check(&b)) << length;
    }
    // The buffer still holds zeros and a zero check word from the loop, so one byte less is the
    // whole difference between refusal and a pass.
    b.Length = 639;
    EXPECT_TRUE(t.Passes_CRC_Check(&b));
}

TEST_F(Transports, InitStartsTheLibraryOnce) {
    // Other cases start the library too, so only the difference from here on counts.
    const int before = Startups;
    IPXInterfaceClass t;
    EXPECT_EQ(t.MaxFrameSize, 576);
    EXPECT_TRUE(t.Init());
    // A second Init succeeds without another library start. The first one also lowers MaxFrameSize
    // from 576 to 546.
    EXPECT_TRUE(t.Init());
    EXPECT_EQ(Startups - before, 1);
    EXPECT_EQ(t.MaxFrameSize, 546);
    t.Close();
    EXPECT_FALSE(t.WinsockInitialised);
}

TEST_F(Transports, TheLossWarningShowsOncePerRunWhenAboveZero) {
    // The warning is shown once per process, so the case runs in a forked child and leaves the
    // parent's state as it was. The child's return value tells the failing step: 1 for a box at
    // zero loss, 2 for anything but the single expected box.
    const tv2test::ForkResult r = tv2test::run_forked([] {
        Boxes.clear();
        Set_Packet_Loss_Percent(0);
        IPXInterfaceClass{}.Init();
        if (!Boxes.empty()) return 1;
        Set_Packet_Loss_Percent(5);
        // The earlier Init at zero loss must not have used up the warning. The UDP transport after
        // this one adds no second box, so the two classes share the once-per-run rule.
        IPXInterfaceClass{}.Init();
        UDPInterfaceClass{}.Init();
        if (Boxes != std::vector<std::string>{"Note: Warning - Packet Loss Simulation mode enabled"})
            return 2;
        return 0;
    });
    EXPECT_EQ(r.status, 0);
}

TEST_F(Transports, TheLossTableOverSeededDraws) {
    // The bounds follow from a draw of 0 to 99 that drops when it is at most the percentage. So 1
    // drops on 0 and on 1, about 200 of 10000, while 99 already drops all of them, just as 100
    // does.
    struct Case {
        int percent;
        int low, high;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 150, 250}, Case{99, 10000, 10000}, Case{100, 10000, 10000}}) {
        SCOPED_TRACE(c.percent);
        Set_Packet_Loss_Percent(c.percent);
        // Both generators start from the same seed, so the drops can be compared exactly and not
        // only by their rate. That holds as long as Loss_Drops takes one draw of 0 to 99 per call
        // when the loss is above zero.
        NonCriticalRandomNumber = Random2Class(12345);
        Random2Class oracle(12345);
        int dropped = 0, expected = 0;
        for (int i = 0; i < 10000; ++i) {
            dropped += IPXProbe::Loss_Drops() ? 1 : 0;
            if (c.percent >= 1 && oracle(0, 99) <= c.percent) ++expected;
        }
        EXPECT_EQ(dropped, expected);
        EXPECT_GE(dropped, c.low);
        EXPECT_LE(dropped, c.high);
    }
    // The generator is shared by the process, so later cases are not left somewhere inside this
    // sequence.
    NonCriticalRandomNumber = Random2Class(0);
}

// An IPX transport on this process's claimed port, read by calling its handler as the main
// window's procedure would.
struct IPXTransport : Transports {
    // The base saves the protocol before it is changed here. The port is read after the socket is
    // open, and it is the UDP port the cases send their datagrams to.
    void SetUp() override {
        Transports::SetUp();
        Set_Address_Protocol(1);
        t = std::make_unique<IPXProbe>();
        ASSERT_TRUE(t->Open_Socket(0x5000));
        port = tv2port::ipx_claimed_port();
    }
    void TearDown() override {
        // The transport goes first, while its own protocol is still set; the base then puts the
        // old one back.
        t.reset();
        Transports::TearDown();
    }
    // Handles the read-ready message of each datagram that arrives.
    void Take(int datagrams) {
        // A failed assertion returns from this helper only. The case is marked as failed but runs
        // on, so its later counts may fail as well.
        for (int i = 0; i < datagrams; ++i) {
            ASSERT_TRUE(nettest::readable(t->Socket));
            // The event sits in the low word of the last argument and an error code in the high
            // word, so a bare FD_READ reports a read without error.
            t->Message_Handler(nullptr, 1139, 0, FD_READ);
        }
    }
    std::unique_ptr<IPXProbe> t;
    uint16_t port = 0;
};

TEST_F(IPXTransport, DatagramsOfEverySizeTheirRoad) {
    Plain from;
    // A good packet queued first stays whatever comes after it.
    from.send(Datagram({9, 8, 7}), port);
    Take(1);
    ASSERT_EQ(t->InBuffers.Count(), 1);
    // The first three sizes are shorter than the four-byte check word and the last two exceed 640
    // bytes. All the bytes are zero, so the sum of the 641-byte datagram would match; its size is
    // what rules it out.
    for (int size : {1, 2, 3, 641, 1000}) {
        from.send(std::vector<unsigned char>(size_t(size), 0), port);
        Take(1);
        EXPECT_EQ(t->InBuffers.Count(), 1) << size;
    }
    // Just a check word of zero, which is right for an empty payload, so a packet of length 0 is
    // queued.
    from.send({0, 0, 0, 0}, port);
    Take(1);
    ASSERT_EQ(t->InBuffers.Count(), 2);
    EXPECT_EQ(t->InBuffers[1]->Length, 0);
    // A damaged check word is thrown away.
    std::vector<unsigned char> bad = Datagram({1, 2, 3, 4, 5});
    bad[0] ^= 0x40;
    from.send(bad, port);
    Take(1);
    EXPECT_EQ(t->InBuffers.Count(), 2);
    EXPECT_EQ(t->InBuffersUsed, 2);

    unsigned char data[640];
    unsigned char address[20];
    // The filler shows which bytes Read writes: 16 of the 20 offered, with the length cut down to
    // match.
    std::memset(address, 0xEE, sizeof address);
    int length = -1, address_length = 20;
    unsigned short source_port = 77;
    EXPECT_EQ(t->Read(data, length, address, address_length, source_port), 3);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(address_length, 16);
    EXPECT_EQ(address[16], 0xEE);
    // The sender: network 0, node = its address and port.
    const unsigned char node[6] = {127, 0, 0, 1, uint8_t(from.port >> 8), uint8_t(from.port)};
    EXPECT_EQ(std::memcmp(address, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(address + 4, node, 6), 0);
    // The sender's port already travels in the last two node bytes, so the separate port is set to
    // 0.
    EXPECT_EQ(source_port, 0);
    std::memset(address, 0xEE, sizeof address);
    // Four bytes cannot hold the address, so Read leaves both the address and its length alone but
    // still hands over the packet.
    address_length = 4;
    EXPECT_EQ(t->Read(data, length, address, address_length, source_port), 0);
    EXPECT_EQ(address_length, 4);
    EXPECT_EQ(address[4], 0xEE);
    // The empty packet has left the queue although Read returned 0, the same value as for an empty
    // queue. The return value alone does not tell the two apart.
    EXPECT_EQ(t->InBuffers.Count(), 0);
    EXPECT_EQ(t->InBuffersUsed, 0);
    EXPECT_EQ(t->Read(data, length, address, address_length, source_port), 0);
}

TEST_F(IPXTransport, The129thPacketComesFromTheHeapAndIsFreed) {
    Plain to;
    unsigned char address[16] = {0, 0, 0, 0, 127, 0, 0, 1, uint8_t(to.port >> 8), uint8_t(to.port)};
    unsigned char payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // No window is set here, so the packets stay queued until the handler is called by hand.
    for (int i = 0; i < 129; ++i) ASSERT_TRUE(t->WriteTo(payload, 8, address, 12));
    ASSERT_EQ(t->OutBuffers.Count(), 129);
    // The ring has 128 entries: index 127 is its last and index 128 comes from the heap. The used
    // count covers ring entries only, so it stops at 128 while the queue holds 129.
    EXPECT_FALSE(t->OutBuffers[127]->IsAllocated);
    EXPECT_TRUE(t->OutBuffers[128]->IsAllocated);
    EXPECT_EQ(t->OutBuffersUsed, 128);
    // One write-ready event empties the whole IPX queue. The UDP transport's handler takes one
    // packet per event.
    t->Message_Handler(nullptr, 1139, 0, FD_WRITE);
    EXPECT_EQ(t->OutBuffers.Count(), 0);
    EXPECT_EQ(t->OutBuffersUsed, 0);
    int arrived = 0;
    while (to.receive() == Datagram({1, 2, 3, 4, 5, 6, 7, 8})) ++arrived;
    EXPECT_EQ(arrived, 129);

    Plain from;
    for (int i = 0; i < 129; ++i) {
        from.send(Datagram({uint8_t(i)}), port);
        Take(1);
    }
    ASSERT_EQ(t->InBuffers.Count(), 129);
    EXPECT_TRUE(t->InBuffers[128]->IsAllocated);
    unsigned char data[640];
    int length = 0, address_length = 16;
    unsigned short source_port = 0;
    for (int i = 0; i < 129; ++i) {
        ASSERT_EQ(t->Read(data, length, address, address_length, source_port), 1);
        // Packets come out in the order they arrived, across the step from ring to heap.
        EXPECT_EQ(data[0], uint8_t(i));
    }
    EXPECT_EQ(t->InBuffersUsed, 0);
}

TEST_F(IPXTransport, APayloadNoReceiverTakesWholeIsRefused) {
    unsigned char address[12] = {0, 0, 0, 0, 127, 0, 0, 1, 0, 9};
    std::vector<unsigned char> payload(700, 1);
    // With its four-byte check word a payload of 637 makes a 641-byte datagram, a size the
    // receiving side drops. 636 makes exactly 640 and is taken.
    EXPECT_FALSE(t->WriteTo(payload.data(), 637, address, 12));
    EXPECT_FALSE(t->Broadcast(payload.data(), 637));
    EXPECT_EQ(t->OutBuffers.Count(), 0);
    EXPECT_TRUE(t->WriteTo(payload.data(), 636, address, 12));
    EXPECT_EQ(t->OutBuffers.Count(), 1);
}

// Stands in for the main window's procedure. It reaches the transport through the global pointer,
// so that pointer must be set before a packet is sent and cleared before the transport is
// destroyed.
LRESULT CALLBACK Forward_To_Transport(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (PacketTransport != nullptr && message == PacketTransport->Protocol_Event_Message(-1))
        return PacketTransport->Message_Handler(window, message, wparam, lparam);
    return 0;
}

TEST_F(IPXTransport, ItsOwnDatagramComesBackAndIsDropped) {
    WNDCLASSA c{};
    c.lpszClassName = "TransportWindow";
    c.lpfnWndProc = Forward_To_Transport;
    RegisterClassA(&c);
    MainWindow =
        CreateWindowExA(0, "TransportWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(MainWindow, nullptr);
    PacketTransport = t.get();
    unsigned char address[12] = {};
    // The destination is the transport's own network and node, so the datagram arrives at the
    // socket that sent it.
    std::memcpy(address, t->NetworkNumber, 4);
    std::memcpy(address + 4, t->LocalNode, 6);
    unsigned char payload[4] = {1, 2, 3, 4};
    // The write-ready message goes out within the call.
    ASSERT_TRUE(t->WriteTo(payload, 4, address, 12));
    EXPECT_EQ(t->OutBuffers.Count(), 0);
    Take(1);
    EXPECT_EQ(t->InBuffers.Count(), 0);
    Plain from;
    // The same bytes from another socket are kept, so the drop depends on the sender and not on
    // the content.
    from.send(Datagram({1, 2, 3, 4}), port);
    Take(1);
    EXPECT_EQ(t->InBuffers.Count(), 1);
    PacketTransport = nullptr;
    DestroyWindow(MainWindow);
}

TEST_F(IPXTransport, TheCardAndItsText) {
    // There is no second card; asking for it must fail without leaving a descriptor open.
    const int open = nettest::open_descriptors();
    SOCKADDR_IPX address{};
    EXPECT_FALSE(t->Get_Network_Card_Address(1, &address));
    EXPECT_EQ(nettest::open_descriptors(), open);
    char text[64];
    ASSERT_TRUE(t->Get_Network_Card_Address_As_String(0, text, sizeof text));
    const std::vector<unsigned char> a = nettest::expected_local_address();
    char expected[64];
    std::snprintf(expected, sizeof expected, "00 00 00 00 : %02x %02x %02x %02x %02x %02x", a[0], a[1], a[2],
                  a[3], port >> 8, port & 0xFF);
    EXPECT_STREQ(text, expected);
    if (port == 26300) {
        // 26300 is 0x66BC. The network and the separator take 14 characters and the four address
        // bytes 12 more, so the port's bytes start at 26.
        EXPECT_EQ(std::string(text).substr(26), "66 bc");
    }
    EXPECT_EQ(std::strlen(text), 31u);
    EXPECT_FALSE(t->Get_Network_Card_Address_As_String(0, text, 31)); // 31 characters need 32
    EXPECT_TRUE(t->Get_Network_Card_Address_As_String(0, text, 32));
    IPXInterfaceClass closed;
    EXPECT_FALSE(closed.Get_Network_Card_Address_As_String(0, text, sizeof text));
}

// A UDP transport on free ports of the loopback; the session's router fields put back after.
struct UDPTransport : Transports {
    void SetUp() override {
        Transports::SetUp();
        Set_Address_Protocol(2);
        saved_ports[0] = UDPInterfaceClass::UDPListenPort;
        saved_ports[1] = UDPInterfaceClass::AlternateListenPort;
        saved_ports[2] = UDPInterfaceClass::AlternateSendPort;
        saved_router = Session.PacketRouterAddressTranslate;
        saved_via = Session.ViaPacketRouter;
        // The ports are static members, so they are set before the transport opens. The cases then
        // send to UDPListenPort.
        UDPInterfaceClass::UDPListenPort = nettest::free_port();
        UDPInterfaceClass::AlternateListenPort = nettest::free_port();
        t = std::make_unique<UDPInterfaceClass>();
        ASSERT_TRUE(t->Open_Socket(0));
    }
    void TearDown() override {
        // The transport is destroyed before the static ports and the router fields get their old
        // values back.
        t.reset();
        UDPInterfaceClass::UDPListenPort = saved_ports[0];
        UDPInterfaceClass::AlternateListenPort = saved_ports[1];
        UDPInterfaceClass::AlternateSendPort = saved_ports[2];
        Session.PacketRouterAddressTranslate = saved_router;
        Session.ViaPacketRouter = saved_via;
        Transports::TearDown();
    }
    std::unique_ptr<UDPInterfaceClass> t;
    unsigned short saved_ports[3] = {};
    IPXAddressClass saved_router;
    unsigned char saved_via = 0;
};

TEST_F(UDPTransport, TheUnreachableListHoldsSixteenOnce) {
    for (int i = 0; i < 16; ++i) {
        unsigned char const ip[4] = {10, 0, 0, uint8_t(i)};
        // Add_Peer enters the peer in the list of unreachable ones, whatever its name suggests.
        t->Add_Peer(ip, 500);
    }
    unsigned char const first[4] = {10, 0, 0, 0};
    t->Add_Peer(first, 500);
    EXPECT_EQ(t->NumUnreachable, 16);
    unsigned char const seventeenth[4] = {10, 0, 0, 16};
    t->Add_Peer(seventeenth, 500);
    EXPECT_EQ(t->NumUnreachable, 16);
    EXPECT_TRUE(t->Is_Reachable(seventeenth, 500));
    EXPECT_FALSE(t->Is_Reachable(first, 500));
    EXPECT_TRUE(t->Is_Reachable(first, 501));
}

TEST_F(UDPTransport, APacketForAnUnreachablePeerIsDroppedAndTheNextGoes) {
    Plain to;
    const uint16_t unreachable = nettest::free_port();
    unsigned char const loopback[4] = {127, 0, 0, 1};
    t->Add_Peer(loopback, unreachable);
    unsigned char address[16] = {0, 0, 0, 0, 127, 0, 0, 1};
    unsigned char first[3] = {1, 1, 1}, second[3] = {2, 2, 2};
    ASSERT_TRUE(t->WriteTo(first, 3, address, 12, false, false, unreachable));
    ASSERT_TRUE(t->WriteTo(second, 3, address, 12, false, false, to.port));
    // Dropping the blocked packet uses up this event, so the second packet needs an event of its
    // own.
    EXPECT_EQ(t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE), 0);
    EXPECT_EQ(t->OutBuffers.Count(), 1);
    t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE);
    EXPECT_EQ(t->OutBuffers.Count(), 0);
    EXPECT_EQ(to.receive(), Datagram({2, 2, 2}));
    EXPECT_EQ(t->OutBuffersUsed, 0);
}

TEST_F(UDPTransport, PortSocketsAndTheirSelection) {
    const uint16_t spare = nettest::free_port();
    EXPECT_FALSE(t->Open_Port_Socket(0));
    ASSERT_TRUE(t->Open_Port_Socket(spare));
    EXPECT_FALSE(t->Open_Port_Socket(spare));
    EXPECT_EQ(t->NumPortSockets, 1);
    t->Select_Port_Socket(spare);
    EXPECT_EQ(t->SelectedPortSocket, t->PortSockets[0]);
    t->Select_Port_Socket(0);
    EXPECT_EQ(t->SelectedPortSocket, INVALID_SOCKET);
    // The spare socket is selected again first, so that the listening port can be seen to clear
    // the selection.
    t->Select_Port_Socket(spare);
    t->Select_Port_Socket(UDPInterfaceClass::UDPListenPort);
    EXPECT_EQ(t->SelectedPortSocket, INVALID_SOCKET);
    t->Select_Port_Socket(uint16_t(spare + 1));
    EXPECT_EQ(t->SelectedPortSocket, INVALID_SOCKET);

    // A selected spare socket carries the next packet: its port is the source.
    Plain to;
    t->Select_Port_Socket(spare);
    unsigned char address[16] = {0, 0, 0, 0, 127, 0, 0, 1};
    unsigned char payload[2] = {5, 6};
    ASSERT_TRUE(t->WriteTo(payload, 2, address, 12, false, false, to.port));
    // The event names the main socket, yet the packet leaves through the selected one.
    t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE);
    uint16_t source = 0;
    EXPECT_EQ(to.receive(&source), Datagram({5, 6}));
    EXPECT_EQ(source, spare);
    // Closing the selected socket also clears the selection, so no later packet is sent through a
    // closed handle.
    t->Close_Port_Socket(spare);
    EXPECT_EQ(t->NumPortSockets, 0);
    EXPECT_EQ(t->SelectedPortSocket, INVALID_SOCKET);
}

TEST_F(UDPTransport, TheAlternateQueueTalksToTheLoopbackOnly) {
    Plain router, direct;
    UDPInterfaceClass::AlternateSendPort = router.port;
    unsigned char elsewhere[16] = {0, 0, 0, 0, 10, 1, 2, 3};
    unsigned char loopback[16] = {0, 0, 0, 0, 127, 0, 0, 1};
    unsigned char payload[1] = {7};
    // The fifth argument puts the packet in the alternate queue. A foreign address is replaced by
    // the loopback at AlternateSendPort, so port 999 is not used; a loopback address keeps the
    // port it was given.
    ASSERT_TRUE(t->WriteTo(payload, 1, elsewhere, 12, true, false, 999));
    ASSERT_TRUE(t->WriteTo(payload, 1, loopback, 12, true, false, direct.port));
    EXPECT_EQ(t->AltOutBuffers.Count(), 2);
    EXPECT_TRUE(t->AltOutBuffers[0]->IsAlternate);
    t->Message_Handler(nullptr, 1141, 0, FD_WRITE);
    t->Message_Handler(nullptr, 1141, 0, FD_WRITE);
    EXPECT_EQ(router.receive(), Datagram({7}));
    EXPECT_EQ(direct.receive(), Datagram({7}));
    EXPECT_EQ(t->AltOutBuffersUsed, 0);
}

TEST_F(UDPTransport, ADatagramFromTheLoopbackComesFromTheRouter) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, 9, 0, 0};
    Session.PacketRouterAddressTranslate = IPXAddressClass(net, node, 4321);
    Session.ViaPacketRouter = 1;
    Plain from;
    from.send(Datagram({3, 1, 4}), UDPInterfaceClass::UDPListenPort);
    ASSERT_TRUE(nettest::readable(t->Socket));
    t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_READ);
    ASSERT_EQ(t->InBuffers.Count(), 1);
    unsigned char data[640];
    unsigned char address[16];
    int length = 0, address_length = 16;
    unsigned short port = 99;
    EXPECT_EQ(t->Read(data, length, address, address_length, port), 3);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(std::memcmp(address, &Session.PacketRouterAddressTranslate, sizeof(IPXAddressClass)), 0);
    EXPECT_FALSE(t->InBufferArray[0].IsAlternate);
}

TEST_F(UDPTransport, PacketsForTheRoutersAddressGoToTheLocalRouter) {
    Plain router;
    // The fixture does not save this port, so the case does so itself.
    const unsigned short saved_loopback = UDPInterfaceClass::LoopbackPort;
    UDPInterfaceClass::LoopbackPort = router.port;
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 9, 8, 7, 0, 0};
    Session.PacketRouterAddressTranslate = IPXAddressClass(net, node, 999);
    unsigned char address[16] = {0, 0, 0, 0, 10, 9, 8, 7};
    unsigned char payload[1] = {8};
    // No players yet, then this machine as the first player.
    NodeNameType self;
    self.Address = Session.PacketRouterAddressTranslate;
    for (bool with_player : {false, true}) {
        if (with_player) Session.Players.Add(&self);
        ASSERT_TRUE(t->WriteTo(payload, 1, address, 12, false, false, 999));
        t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE);
        EXPECT_EQ(router.receive(), Datagram({8})) << with_player;
    }
    // The player list was given the address of a local object, which has to be taken out before
    // that object goes out of scope.
    Session.Players.Delete(&self);
    UDPInterfaceClass::LoopbackPort = saved_loopback;
}

TEST_F(UDPTransport, TheBroadcastListSendsOneCopyEach) {
    Plain a, b;
    t->Set_Broadcast_Address("127.0.0.1", a.port);
    t->Set_Broadcast_Address("127.0.0.1", b.port);
    // Text that is no address adds nothing, so the count stays at 2.
    t->Set_Broadcast_Address("not an address", 0);
    ASSERT_EQ(t->BroadcastAddresses.Count(), 2);
    unsigned char payload[2] = {4, 2};
    ASSERT_TRUE(t->Broadcast(payload, 2));
    ASSERT_EQ(t->OutBuffers.Count(), 2);
    EXPECT_TRUE(t->OutBuffers[0]->IsBroadcast);
    t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE);
    t->Message_Handler(nullptr, 1140, WPARAM(t->Socket), FD_WRITE);
    EXPECT_EQ(a.receive(), Datagram({4, 2}));
    EXPECT_EQ(b.receive(), Datagram({4, 2}));
    t->Clear_Broadcast_Addresses();
    // With no addresses left the broadcast still reports success, though nothing is queued.
    EXPECT_TRUE(t->Broadcast(payload, 2));
    EXPECT_EQ(t->OutBuffers.Count(), 0);
}

} // namespace
