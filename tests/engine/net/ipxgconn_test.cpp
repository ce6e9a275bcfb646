// The player connection and the global channel over a transport that keeps what it is given:
// broadcasts, duplicates by sender, aging, reading without taking, dropping by destination and
// the routing rules of routed and direct internet games.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ipxgconn.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"

namespace {

// The router's table gets the player of that house with its mask bit.
void Router_Knows(int id, unsigned char mask) {
    // The table takes the pointer, and the fixture's TearDown calls OwnerTalk.Reset() after each
    // test. The ID is narrowed to a signed char, so house numbers must stay below 128.
    auto* entry = new OwnerTalkClass::ConnectionListStruct{};
    entry->ID = (signed char)id;
    entry->Mask = mask;
    entry->IsActive = 1;
    OwnerTalk.Connections.Add(entry);
}

// Keeps every datagram it is asked to send, with where it goes.
class KeptTransport : public WinsockInterfaceClass {
public:
    // Bytes is a copy, so a test can inspect a datagram after the sender has reused or freed its
    // buffer. For a broadcast, To stays at the default address and Port at 0.
    struct Datagram {
        std::vector<char> Bytes;
        IPXAddressClass To;
        bool Broadcast;
        bool Alternate;
        bool CallerFlag;
        unsigned short Port;
    };
    bool WriteTo(void* data, int length, void* address, int address_length, bool alternate, bool caller_flag,
                 unsigned short port) override {
        Datagram d{std::vector<char>((char*)data, (char*)data + length),
                   IPXAddressClass(),
                   false,
                   alternate,
                   caller_flag,
                   port};
        // The destination arrives as raw bytes and is copied only when a whole address was passed;
        // otherwise To keeps its default, which is the broadcast address.
        if (address_length >= int(sizeof(IPXAddressClass))) std::memcpy(&d.To, address, sizeof d.To);
        Sent.push_back(d);
        // Sending never fails here, so a queue that stays full or empties in a test does so by the
        // connection's own rules.
        return true;
    }
    bool Broadcast(void* data, int length, bool alternate) override {
        Sent.push_back({std::vector<char>((char*)data, (char*)data + length), IPXAddressClass(), true,
                        alternate, false, 0});
        return true;
    }
    std::vector<Datagram> Sent;
};

// Needs at least a whole header in bytes, 16 here, since the size is not checked. Copying avoids
// reading a struct through a char buffer that may not be aligned for it.
GlobalHeaderType Global_Header(std::vector<char> const& bytes) {
    GlobalHeaderType header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// Builds a packet as a peer would send it: 16 header bytes, then the data. Code 0 asks for an
// acknowledgement, 1 does not and 2 is an acknowledgement. The default magic and product numbers
// are those the fixture's channel is built with, so a test overrides one to get a foreign packet.
// The fields not set here, the forwarding ones among them, are zero.
std::vector<char> Global_Packet(int code, unsigned number, std::string const& data,
                                unsigned short magic = 0x1236, unsigned short product = 0xAA04) {
    GlobalHeaderType header = {};
    header.Header.MagicNumber = magic;
    header.Header.Code = (unsigned char)code;
    header.Header.PacketID = number;
    header.ProductID = product;
    std::vector<char> bytes(sizeof header + data.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, data.data(), data.size());
    return bytes;
}

// Makes 10.0.0.last. The port ends up in the address only under the UDP form, so this must be
// called after SetUp has chosen setting 2; then Node(1, 5000) and Node(1) are unequal yet the same
// node.
IPXAddressClass Node(unsigned char last, unsigned short port = 0) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, port);
}

// A global channel of the manager's sizes over the kept transport, in the UDP address form; the
// session's network fields and the process-wide settings put back after.
struct GlobalChannel : ::testing::Test {
    void SetUp() override {
        // Saved before the switch on the next line, and the switch comes before any address is
        // built, because the constructor lays out its bytes by the setting in force.
        protocol = IPXProtocol;
        Set_Address_Protocol(2);
        saved_transport = PacketTransport;
        transport = std::make_unique<KeptTransport>();
        PacketTransport = transport.get();
        saved_type = Session.Type;
        saved_via = Session.ViaPacketRouter;
        saved_router = Session.PacketRouterAddress;
        saved_translate = Session.PacketRouterAddressTranslate;
        saved_router_port = Session.PacketRouterPort;
        std::memcpy(saved_ports, Session.PlayerPorts, sizeof saved_ports);
        saved_loopback = UDPInterfaceClass::LoopbackPort;
        // A fixed value that the routed tests expect to find again, as the forwarding port and as
        // the port of a router on this machine.
        UDPInterfaceClass::LoopbackPort = 1237;
        // 455 is the most data one packet may carry: a test below sends and receives exactly that
        // much and sees 456 refused. The last two arguments are the product number put into
        // outgoing headers and the magic number that incoming packets must match.
        channel = std::make_unique<IPXGlobalConnClass>(160, 320, 455, 0xAA04, 0x1236);
        channel->Init();
    }
    // Undoes SetUp in an order that matters. The channel goes first, while the transport and
    // settings it worked with are still in place. Players leave the session's list before they are
    // deleted, so the list never holds a dead pointer. PacketTransport is pointed back before the
    // kept transport is destroyed along with the fixture.
    void TearDown() override {
        channel.reset();
        for (NodeNameType* player : players) {
            Session.Players.Delete(player);
            delete player;
        }
        OwnerTalk.Reset();
        PacketTransport = saved_transport;
        Session.Type = saved_type;
        Session.ViaPacketRouter = saved_via;
        Session.PacketRouterAddress = saved_router;
        Session.PacketRouterAddressTranslate = saved_translate;
        Session.PacketRouterPort = saved_router_port;
        std::memcpy(Session.PlayerPorts, saved_ports, sizeof saved_ports);
        UDPInterfaceClass::LoopbackPort = saved_loopback;
        Set_Address_Protocol(protocol);
    }
    // The session's list and the fixture's own both hold the pointer; the fixture owns it and
    // deletes it in TearDown, so tests must not. The order of calls is the order in
    // Session.Players.
    NodeNameType* Add_Player(IPXAddressClass const& address, int house) {
        auto* player = new NodeNameType;
        player->Address = address;
        player->HouseIndex = house;
        Session.Players.Add(player);
        players.push_back(player);
        return player;
    }
    // A routed internet game whose router runs on another machine.
    void Routed_Game() {
        Session.Type = GAME_INTERNET;
        Session.ViaPacketRouter = 1;
        Session.PacketRouterAddress = Node(200, 4000);
        Session.PacketRouterPort = 4000;
        // The cleared translation keeps the router from being taken for this machine; the test of
        // a local router fills it in with the first player's node.
        Session.PacketRouterAddressTranslate = Cleared_Address();
    }
    // Takes the bytes and the sender by value because Receive_Packet wants pointers it may write
    // through; a caller's packet can then be reused unchanged.
    bool Receive(std::vector<char> bytes, IPXAddressClass from, unsigned short port = 0) {
        return channel->Receive_Packet(bytes.data(), int(bytes.size()), &from, port);
    }

    // Declared first, so it is there before SetUp makes a channel and is destroyed after the
    // members below it.
    tv2test::FakeClock clock;
    std::unique_ptr<KeptTransport> transport;
    std::unique_ptr<IPXGlobalConnClass> channel;
    std::vector<NodeNameType*> players;
    WinsockInterfaceClass* saved_transport = nullptr;
    int protocol = 1;
    GameType saved_type = GAME_NORMAL;
    unsigned char saved_via = 0;
    IPXAddressClass saved_router;
    IPXAddressClass saved_translate;
    unsigned short saved_router_port = 0;
    unsigned short saved_ports[8] = {};
    unsigned short saved_loopback = 0;
};

// Counts a tick as 16 ms, so 10 ticks move the clock 160 ms. Time in these tests moves only when
// they ask for it.
void Wait_Ticks(tv2test::FakeClock& clock, int ticks) {
    clock.advance_ms(16u * unsigned(ticks));
}

TEST_F(GlobalChannel, ABroadcastAskedToBeAcknowledgedGoesOnceUnacknowledged) {
    char data[4] = {'p', 'i', 'n', 'g'};
    // The null address makes it a broadcast and the 1 asks for an acknowledgement, which the
    // channel overrides: the header leaves with the unacknowledged code. Four data bytes and the
    // 16 of the header make the 20 expected below.
    ASSERT_TRUE(channel->Send_Packet(data, 4, nullptr, 1, 0));
    ASSERT_TRUE(channel->Service());
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_TRUE(transport->Sent[0].Broadcast);
    EXPECT_EQ(transport->Sent[0].Bytes.size(), 20u);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.Code, ConnectionClass::PACKET_DATA_NOACK);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).ProductID, 0xAA04);
    // An entry still waiting for an answer could be sent again by a later service; this one was
    // dropped after its single send, so the count stays at one.
    Wait_Ticks(clock, 10);
    ASSERT_TRUE(channel->Service());
    EXPECT_EQ(channel->Queue->Num_Send(), 0);
    EXPECT_EQ(transport->Sent.size(), 1u);
}

TEST_F(GlobalChannel, TheSameSenderAndNumberIsQueuedOnceAndAcknowledgedTwice) {
    IPXAddressClass const alpha = Node(1, 5000);
    IPXAddressClass const bravo = Node(2, 5000);
    EXPECT_TRUE(Receive(Global_Packet(0, 7, "one"), alpha));
    // The copy is answered again although it is not queued: the sender repeats itself when the
    // first acknowledgement was lost, and would go on doing so without a second one.
    EXPECT_TRUE(Receive(Global_Packet(0, 7, "one"), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 1);
    ASSERT_EQ(transport->Sent.size(), 2u);
    for (KeptTransport::Datagram const& ack : transport->Sent) {
        EXPECT_EQ(Global_Header(ack.Bytes).Header.Code, ConnectionClass::PACKET_ACK);
        EXPECT_EQ(Global_Header(ack.Bytes).Header.PacketID, 7u);
        EXPECT_EQ(ack.To, alpha);
        // An acknowledgement is the bare header, with no data behind it.
        EXPECT_EQ(ack.Bytes.size(), 16u);
    }
    // The same number from another node is a new packet, as numbers are judged per sender. That
    // makes two queued and three acknowledgements; the two unacknowledged packets that follow
    // raise the queue to four and leave the acknowledgements at three.
    EXPECT_TRUE(Receive(Global_Packet(0, 7, "one"), bravo));
    EXPECT_EQ(channel->Queue->Num_Receive(), 2);
    EXPECT_EQ(transport->Sent.size(), 3u);
    // Unacknowledged packets carry no history: each is queued.
    EXPECT_TRUE(Receive(Global_Packet(1, 7, "two"), alpha));
    EXPECT_TRUE(Receive(Global_Packet(1, 7, "two"), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 4);
    EXPECT_EQ(transport->Sent.size(), 3u);
}

TEST_F(GlobalChannel, APacketDroppedForItsAgeIsTakenAgainWhenSentAgain) {
    IPXAddressClass const alpha = Node(1);
    EXPECT_TRUE(Receive(Global_Packet(0, 3, "old"), alpha));
    Wait_Ticks(clock, 100);
    EXPECT_TRUE(Receive(Global_Packet(0, 4, "young"), alpha));
    Wait_Ticks(clock, 20);
    // By now packet 3 has waited 120 ticks and packet 4 only 20, so the limit of 60 falls between
    // them.
    channel->Discard_Old_Packets(60);
    ASSERT_EQ(channel->Queue->Num_Receive(), 1);
    unsigned number = 0;
    char buf[600];
    int len = 0;
    ASSERT_TRUE(channel->Peek_Packet(0, buf, &len, nullptr, nullptr, &number));
    EXPECT_EQ(number, 4u);
    // Discarding an unread packet also forgets its number. If the number stayed known, the
    // sender's repeat would be acknowledged as a duplicate and the data would never reach the
    // reader.
    EXPECT_TRUE(Receive(Global_Packet(0, 3, "old"), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 2);
    // The young one is still known: its copy is not queued.
    EXPECT_TRUE(Receive(Global_Packet(0, 4, "young"), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 2);
}

TEST_F(GlobalChannel, OnlyTheOldestIsTakenAndAReadOneBlocksUntilTheService) {
    IPXAddressClass const alpha = Node(1, 6000);
    // The sender's address carries no port here; 6000 is passed beside it, and the address handed
    // out by Get_Packet has it filled in, equal to alpha.
    EXPECT_TRUE(Receive(Global_Packet(1, 0, "first"), Node(1), 6000));
    // A different product number does not bar a packet from the queue. It is reported to the
    // caller, who decides what to do with it, whereas a wrong magic number is refused on arrival.
    EXPECT_TRUE(Receive(Global_Packet(1, 1, "second", 0x1236, 0x1111), Node(1), 6000));
    char buf[600];
    int len = 0;
    IPXAddressClass from;
    unsigned short product = 0;
    ASSERT_TRUE(channel->Get_Packet(buf, &len, &from, &product));
    EXPECT_EQ(std::string(buf, size_t(len)), "first");
    EXPECT_EQ(from, alpha);
    EXPECT_EQ(product, 0xAA04);
    // The first packet has been read but still stands at the head, and Get_Packet does not look
    // past it. The service removes it, which brings the second within reach.
    EXPECT_FALSE(channel->Get_Packet(buf, &len, &from, &product));
    ASSERT_TRUE(channel->Service());
    ASSERT_TRUE(channel->Get_Packet(buf, &len, &from, &product));
    EXPECT_EQ(std::string(buf, size_t(len)), "second");
    EXPECT_EQ(product, 0x1111);
}

TEST_F(GlobalChannel, PeekingLeavesThePacketAndStopsAtTheQueuesEnd) {
    EXPECT_TRUE(Receive(Global_Packet(1, 5, "a"), Node(1)));
    EXPECT_TRUE(Receive(Global_Packet(1, 6, "bc"), Node(2)));
    char buf[600];
    int len = 0;
    IPXAddressClass from;
    unsigned number = 0;
    ASSERT_TRUE(channel->Peek_Packet(1, buf, &len, &from, nullptr, &number));
    EXPECT_EQ(std::string(buf, size_t(len)), "bc");
    EXPECT_EQ(from, Node(2));
    EXPECT_EQ(number, 6u);
    // Two packets are queued, so 2 is the first index past the end; it and -1 both fail instead of
    // reading outside the queue.
    EXPECT_FALSE(channel->Peek_Packet(2, buf, &len, &from, nullptr, &number));
    EXPECT_FALSE(channel->Peek_Packet(-1, buf, &len, &from, nullptr, &number));
    channel->Mark_Packet_Read(1);
    // An index past the end changes nothing: packet 0 can still be read below, while packet 1,
    // marked on the line before, no longer can.
    channel->Mark_Packet_Read(2);
    EXPECT_FALSE(channel->Peek_Packet(1, buf, &len, &from, nullptr, &number));
    ASSERT_TRUE(channel->Peek_Packet(0, buf, &len, &from, nullptr, &number));
    EXPECT_EQ(std::string(buf, size_t(len)), "a");
}

TEST_F(GlobalChannel, NumbersComeFromOneSequenceUnlessTheCallerGivesOne) {
    IPXAddressClass to = Node(3);
    char data[1] = {'x'};
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 1, 0));
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 0, 0));
    // The caller's 77 is used as given, yet the sequence still moves on: it would have been number
    // 2, and the next packet gets 3.
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 1, 0, 77));
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 1, 0));
    ASSERT_TRUE(channel->Service());
    ASSERT_EQ(transport->Sent.size(), 4u);
    unsigned const expected[4] = {0, 1, 77, 3};
    int const codes[4] = {0, 1, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Global_Header(transport->Sent[size_t(i)].Bytes).Header.PacketID, expected[i]) << i;
        EXPECT_EQ(Global_Header(transport->Sent[size_t(i)].Bytes).Header.Code, codes[i]) << i;
        EXPECT_FALSE(transport->Sent[size_t(i)].Broadcast);
        EXPECT_EQ(transport->Sent[size_t(i)].To, to);
    }
    // The acknowledgement of 77 takes that entry, whoever sends it.
    EXPECT_TRUE(Receive(Global_Packet(2, 77, ""), Node(9)));
    Wait_Ticks(clock, 1);
    ASSERT_TRUE(channel->Service());
    // Four were queued. Number 1 asked for no answer and left after its send, 77 was acknowledged,
    // so 0 and 3 remain.
    EXPECT_EQ(channel->Queue->Num_Send(), 2);
}

TEST_F(GlobalChannel, DroppingByDestinationNeedsTheNodeAndThePort) {
    IPXAddressClass to = Node(4);
    char data[1] = {'x'};
    // The address holds port 0; the port that counts for dropping is the one passed beside it,
    // kept with the queue entry.
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 1, 5000));
    ASSERT_TRUE(channel->Send_Packet(data, 1, &to, 1, 5001));
    IPXAddressClass other = Node(5);
    ASSERT_TRUE(channel->Send_Packet(data, 1, &other, 1, 5000));
    EXPECT_EQ(channel->Discard_Packets_To(&to, 5002), 0);
    EXPECT_EQ(channel->Queue->Num_Send(), 3);
    // Returns how many entries it removed. Of the three, only the first matches both node and
    // port: the second differs in port and the third in node, and those two keep their order.
    EXPECT_EQ(channel->Discard_Packets_To(&to, 5000), 1);
    ASSERT_EQ(channel->Queue->Num_Send(), 2);
    EXPECT_EQ(channel->Queue->Get_Send(0)->Port, 5001);
    EXPECT_EQ(channel->Queue->Get_Send(1)->Port, 5000);
}

TEST_F(GlobalChannel, DatagramsThatCannotBeItsPacketsAreRefused) {
    IPXAddressClass const alpha = Node(1);
    std::vector<char> packet = Global_Packet(1, 0, "x");
    // Calls the channel directly because the length must be a lie: the packet has 17 bytes, but 15
    // are announced, one short of a header.
    EXPECT_FALSE(channel->Receive_Packet(packet.data(), 15, const_cast<IPXAddressClass*>(&alpha), 0));
    std::vector<char> big = Global_Packet(1, 0, std::string(456, 'y'));
    EXPECT_FALSE(Receive(big, alpha));
    EXPECT_FALSE(Receive(Global_Packet(1, 0, "x", 0xCDEF), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 0);
    // Exactly at the limit, to pin the edge from both sides: 455 bytes of data pass and 456 do
    // not, for receiving here and for sending below.
    EXPECT_TRUE(Receive(Global_Packet(1, 0, std::string(455, 'y')), alpha));
    EXPECT_EQ(channel->Queue->Num_Receive(), 1);
    char data[456] = {};
    EXPECT_FALSE(channel->Send_Packet(data, 456, nullptr, 0, 0));
    EXPECT_TRUE(channel->Send_Packet(data, 455, nullptr, 0, 0));
}

TEST_F(GlobalChannel, ARoutedPacketCarriesItsPlayersMaskAndGoesToTheRouter) {
    Routed_Game();
    Add_Player(Node(1, 5100), 0);
    Add_Player(Node(3, 5300), 3);
    Router_Knows(3, 0x08);
    // Has no port, unlike the session's copy at 5300, and is still recognised: the player is
    // looked up by node. Its house, 3, then leads to the router's entry and mask 0x08. The
    // stranger is not among the players, so its packet gets 255, everybody's mask.
    IPXAddressClass player = Node(3);
    IPXAddressClass stranger = Node(77);
    char data[1] = {'x'};
    ASSERT_TRUE(channel->Send_Packet(data, 1, &player, 0, 5300));
    ASSERT_TRUE(channel->Send_Packet(data, 1, &stranger, 0, 5300));
    ASSERT_TRUE(channel->Service());
    ASSERT_EQ(transport->Sent.size(), 2u);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardMask, 8);
    EXPECT_EQ(Global_Header(transport->Sent[1].Bytes).Header.ForwardMask, 255);
    for (KeptTransport::Datagram const& d : transport->Sent) {
        // The destination given to Send_Packet survives only as the mask; address and port are the
        // router's. ForwardPort carries the loopback port set in SetUp.
        EXPECT_EQ(d.To, Session.PacketRouterAddress);
        EXPECT_EQ(d.Port, 4000);
        EXPECT_EQ(Global_Header(d.Bytes).Header.ForwardPort, 1237);
        EXPECT_EQ(Global_Header(d.Bytes).Header.ForwardIP, 0u);
        EXPECT_FALSE(d.CallerFlag);
    }
    // The router on this machine: straight to its loopback port, nothing to forward.
    transport->Sent.clear();
    Session.PacketRouterAddress = Node(1, 4000);
    Session.PacketRouterAddressTranslate = Node(1, 5100);
    ASSERT_TRUE(channel->Send_Packet(data, 1, &player, 0, 5300));
    ASSERT_TRUE(channel->Service());
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(transport->Sent[0].Port, 1237);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardPort, 0);
    // Not routed: to the destination at the caller's port, marked as the channel's own.
    transport->Sent.clear();
    // Turns routing off for this channel alone, while the session still describes a routed game.
    // The packet therefore goes to the player itself with a mask of 0.
    channel->Routed = 0;
    ASSERT_TRUE(channel->Send_Packet(data, 1, &player, 0, 5300));
    ASSERT_TRUE(channel->Service());
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(transport->Sent[0].To, player);
    EXPECT_EQ(transport->Sent[0].Port, 5300);
    EXPECT_TRUE(transport->Sent[0].CallerFlag);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardMask, 0);
}

// A private connection of the manager over the kept transport.
struct PlayerConnection : GlobalChannel {
    // The base part must come first: the peer's address needs the UDP form, and the connection
    // sends through the kept transport. The manager's fields are saved because a test registers
    // this connection there.
    void SetUp() override {
        GlobalChannel::SetUp();
        IPXAddressClass peer = Node(3, 5300);
        connection = std::make_unique<IPXConnClass>(32, 32, 558, 0xAA04, &peer, 3, u"Delta");
        connection->Init();
        saved_count = Ipx.ConnectionCount;
        saved_first = Ipx.Connections[0];
        saved_multicast = Ipx.MulticastConnection;
    }
    // The manager's pointers are put back before the connection is deleted, so the global manager
    // is never left pointing at it. The base part comes last, since it takes down the transport
    // and address form the connection was made under.
    void TearDown() override {
        Ipx.ConnectionCount = saved_count;
        Ipx.Connections[0] = saved_first;
        Ipx.MulticastConnection = saved_multicast;
        connection.reset();
        GlobalChannel::TearDown();
    }
    std::unique_ptr<IPXConnClass> connection;
    int saved_count = 0;
    IPXConnClass* saved_first = nullptr;
    IPXConnClass* saved_multicast = nullptr;
};

TEST_F(PlayerConnection, ItsNameIdAndDefaults) {
    EXPECT_EQ(connection->ID, 3);
    EXPECT_EQ(std::u16string((char16_t const*)connection->Name), u"Delta");
    // The wait between sends of an unanswered packet, in ticks; the tests below wait 3 to be past
    // it.
    EXPECT_EQ(connection->RetryDelta, 2u);
    EXPECT_EQ(connection->MaxRetries, 0xFFFFFFFFu);
    EXPECT_EQ(connection->Timeout, 60u);
    // Both pointers may be null: without an address the connection aims at the broadcast address,
    // and without a name it holds an empty string.
    IPXConnClass nameless(4, 4, 10, 1, nullptr, -1, nullptr);
    EXPECT_TRUE(nameless.Address.Is_Broadcast());
    EXPECT_EQ(nameless.Name[0], 0);
}

TEST_F(PlayerConnection, ADirectInternetPacketGoesToThePlayersPort) {
    Session.Type = GAME_INTERNET;
    Session.ViaPacketRouter = 0;
    Add_Player(Node(1, 5100), 0);
    Add_Player(Node(3, 5300), 3);
    Session.PlayerPorts[0] = 5100;
    // Differs on purpose from the 5300 in the player's address, so the port seen on the datagram
    // shows which of the two was used. It stands at index 1, not at the connection's ID of 3.
    Session.PlayerPorts[1] = 5333;
    Session.PacketRouterPort = 4444;
    char data[2] = {'h', 'i'};
    // Not the manager's: no port of its own.
    ASSERT_TRUE(connection->Send_Packet(data, 2, 1));
    ASSERT_TRUE(connection->Service());
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(transport->Sent[0].Port, 0);
    EXPECT_EQ(transport->Sent[0].To, Node(3, 5300));
    Ipx.Connections[0] = connection.get();
    Ipx.ConnectionCount = 1;
    // No new packet is queued in this test: the first is never acknowledged, so each service after
    // the retry delay of 2 ticks sends it again. The port is worked out afresh for each send,
    // which is how the same packet shows three different ones.
    Wait_Ticks(clock, 3);
    ASSERT_TRUE(connection->Service());
    ASSERT_EQ(transport->Sent.size(), 2u);
    EXPECT_EQ(transport->Sent[1].Port, 5333);
    Ipx.ConnectionCount = 0;
    // As the manager's multicast connection it uses the router's port, even though this game is
    // not routed.
    Ipx.MulticastConnection = connection.get();
    Wait_Ticks(clock, 3);
    ASSERT_TRUE(connection->Service());
    ASSERT_EQ(transport->Sent.size(), 3u);
    EXPECT_EQ(transport->Sent[2].Port, 4444);
}

TEST_F(PlayerConnection, ARoutedPacketCarriesThePlayersMaskOrGoesToEverybody) {
    Routed_Game();
    char data[2] = {'h', 'i'};
    // The data starts at offset 14, and the 16 bytes in total are just as many as Global_Header
    // copies, so it can read these packets too.
    char packet[16] = {};
    std::memcpy(packet + 14, data, 2);
    // A player the router's table does not know yet is reached through everybody's mask.
    EXPECT_TRUE(connection->Send_To(packet, 16, &connection->Address, nullptr, false, 0));
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardMask, 255);
    transport->Sent.clear();
    // The mask is written into the packet, so the next send starts from a fresh one.
    packet[3] = 0;
    Router_Knows(3, 0x08);
    EXPECT_TRUE(connection->Send_To(packet, 16, &connection->Address, nullptr, false, 0));
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardMask, 8);
    EXPECT_EQ(transport->Sent[0].To, Session.PacketRouterAddress);
    EXPECT_EQ(transport->Sent[0].Port, 4000);
    // The router's own connection goes where it is told, unmasked.
    transport->Sent.clear();
    // The routed send has left its mask and forwarding fields in the buffer; without clearing, the
    // mask of 0 expected below could not be told from a leftover 8.
    std::memset(packet, 0, sizeof packet);
    // The true is the alternate flag, which reaches the transport unchanged. It bypasses the
    // routing although the session is still set up for it: the address stays the player's own.
    EXPECT_TRUE(connection->Send_To(packet, 16, &connection->Address, nullptr, true, 0));
    ASSERT_EQ(transport->Sent.size(), 1u);
    EXPECT_EQ(transport->Sent[0].To, Node(3, 5300));
    EXPECT_TRUE(transport->Sent[0].Alternate);
    EXPECT_EQ(Global_Header(transport->Sent[0].Bytes).Header.ForwardMask, 0);
}

TEST(ManagerIndex, TheManagerNamesItsConnectionsPlaces) {
    // Declared first and so destroyed last, after the connections below are gone. That is why its
    // pointers must be cleared before the test ends.
    IPXManagerClass manager(455, 558, 160, 32, 0x8813, 0xAA04);
    IPXConnClass a(2, 2, 8, 1, nullptr, 1, nullptr), b(2, 2, 8, 1, nullptr, 2, nullptr);
    IPXConnClass multicast(2, 2, 8, 1, nullptr, -1, nullptr), stranger(2, 2, 8, 1, nullptr, 5, nullptr);
    IPXGlobalConnClass global(2, 4, 8, 1, 0x1236), lobby(2, 4, 8, 1, 0xCDEF);
    manager.Connections[0] = &a;
    manager.Connections[1] = &b;
    // Slots count as used up to this number, so it must agree with the two filled above.
    manager.ConnectionCount = 2;
    manager.GlobalChannel = &global;
    manager.LobbyChannel = &lobby;
    manager.MulticastConnection = &multicast;
    // The result is the slot, not the connection's ID, which is 1 for this one. The special
    // channels have fixed negative values from -2 to -4, and -1 means not found, for a stranger as
    // for a null pointer. Callers must therefore not treat every negative result as a miss.
    EXPECT_EQ(manager.Index_Of_Connection(&a), 0);
    EXPECT_EQ(manager.Index_Of_Connection(&b), 1);
    EXPECT_EQ(manager.Index_Of_Connection(&global), -2);
    EXPECT_EQ(manager.Index_Of_Connection(&lobby), -3);
    EXPECT_EQ(manager.Index_Of_Connection(&multicast), -4);
    EXPECT_EQ(manager.Index_Of_Connection(&stranger), -1);
    EXPECT_EQ(manager.Index_Of_Connection(nullptr), -1);
    // Not the manager's to delete.
    manager.Connections[0] = manager.Connections[1] = nullptr;
    manager.ConnectionCount = 0;
    manager.GlobalChannel = manager.LobbyChannel = nullptr;
    manager.MulticastConnection = nullptr;
}

} // namespace
