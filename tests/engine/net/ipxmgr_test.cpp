// The network manager's connections and messages over a transport that keeps what it is given:
// creating and deleting connections, private sends to one or all, the rotation of reading,
// global messages to a player, and the figures of the debug overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/combuf.h"
#include "net/ownertalk.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/event_packets.h"
#include "session/session.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/fixtures/fake_clock.h"

namespace ipxmgr_test {
namespace {

// Both write paths report success, so the manager under test never meets a failed send. What it
// sends piles up in Sent until a test clears it, and what it reads comes from Arrived.
class KeptTransport : public WinsockInterfaceClass {
public:
    // The address comes as an untyped pointer and is copied as a whole IPXAddressClass, so the
    // caller must pass one of that size. The data is copied too, which lets a test inspect it
    // after the caller has reused its buffer.
    bool WriteTo(void* data, int length, void* address, int, bool, bool, unsigned short port) override {
        IPXAddressClass to;
        std::memcpy(&to, address, sizeof to);
        Sent.push_back({std::vector<char>((char*)data, (char*)data + length), to, port});
        return true;
    }
    // A broadcast has no destination, so it is kept with a default address and port 0.
    bool Broadcast(void* data, int length, bool) override {
        Sent.push_back({std::vector<char>((char*)data, (char*)data + length), IPXAddressClass(), 0});
        return true;
    }
    // Hands out the datagrams given to Arrive, oldest first.
    int Read(void* data, int& length, void* address, int& address_length, unsigned short& port) override {
        return nettest::Hand_Out(Arrived, data, length, address, address_length, port);
    }
    // One record serves both lists, and To changes its meaning with them: in Sent it is the
    // destination, in Arrived it is the sender, because Arrive stores its from argument there.
    struct Datagram {
        std::vector<char> Bytes;
        IPXAddressClass To;
        unsigned short Port;
    };
    void Arrive(std::vector<char> bytes, IPXAddressClass from, unsigned short port) {
        Arrived.push_back({std::move(bytes), from, port});
    }
    std::vector<Datagram> Sent;
    std::vector<Datagram> Arrived;
};

// Builds 10.0.0.last in the first four node bytes and leaves the other two at zero. Node(3, 5002)
// is therefore house 2's address. Without a port argument the address carries port 0, and the port
// a datagram comes from is then given to Arrive separately.
IPXAddressClass Node(unsigned char last, unsigned short port = 0) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, port);
}

// Lays out a private packet as the header followed directly by the data. The magic number is the
// last argument the fixture gives its manager. The header is zeroed first, so the forwarding
// fields stay 0 unless a test writes them afterwards.
std::vector<char> Private_Packet(unsigned number, std::string const& data) {
    CommHeaderType header = {};
    header.MagicNumber = 0xAA04;
    header.Code = ConnectionClass::PACKET_DATA_NOACK;
    header.PacketID = number;
    std::vector<char> bytes(sizeof header + data.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, data.data(), data.size());
    return bytes;
}

// A manager of the game's sizes, started as an internet game over the kept transport, with the
// local player (house 0) and players of houses 1 to 3; the session put back after.
struct Manager : ::testing::Test {
    void SetUp() override {
        // The net state is taken before anything in the session is changed, and TearDown releases
        // it last, so the changes made here are undone inside its lifetime.
        kept = std::make_unique<nettest::KeptNetState>(&transport);
        saved_via = Session.ViaPacketRouter;
        std::memcpy(saved_ports, Session.PlayerPorts, sizeof saved_ports);
        Session.ViaPacketRouter = 0;
        for (int house = 0; house < 4; house++) {
            auto* player = new NodeNameType;
            player->Address = Node((unsigned char)(house + 1), (unsigned short)(5000 + house));
            player->HouseIndex = house;
            Session.Players.Add(player);
            players.push_back(player);
            // The port goes to the slot of the player just added. List position and port slot must
            // agree, since a send to a player takes its port from this table: house 2 gets 5002.
            Session.PlayerPorts[Session.Players.Count() - 1] = (unsigned short)(5000 + house);
        }
        ASSERT_TRUE(ipx.Init());
    }
    void TearDown() override {
        // The session outlives the test, so each player leaves its list before being deleted;
        // otherwise the list would keep a dangling pointer.
        for (NodeNameType* player : players) {
            Session.Players.Delete(player);
            delete player;
        }
        Session.ViaPacketRouter = saved_via;
        std::memcpy(Session.PlayerPorts, saved_ports, sizeof saved_ports);
        kept.reset();
    }
    bool Connect(int house) {
        IPXAddressClass address = Node((unsigned char)(house + 1), (unsigned short)(5000 + house));
        return ipx.Create_Connection(house, u"Player", &address);
    }

    // The declaration order matters: clock and transport are built before ipx and destroyed after
    // it, so the manager never outlives what it works with.
    tv2test::FakeClock clock;
    KeptTransport transport;
    IPXManagerClass ipx{455, 558, 160, 32, 0x8813, 0xAA04};
    std::vector<NodeNameType*> players;
    std::unique_ptr<nettest::KeptNetState> kept;
    unsigned char saved_via = 0;
    unsigned short saved_ports[8] = {};
};

// Ties the constructor's sizes to what Init builds. Each channel receives into twice as many
// entries as it sends from (160 and 320, 32 and 64), while a private connection has 32 for
// receiving.
TEST_F(Manager, InitMakesTheTwoChannelsOfItsSizes) {
    EXPECT_EQ(ipx.TransportReady, 1);
    EXPECT_EQ(ipx.IsListening, 1);
    ASSERT_NE(ipx.GlobalChannel, nullptr);
    ASSERT_NE(ipx.LobbyChannel, nullptr);
    EXPECT_EQ(ipx.GlobalChannel->Queue->Max_Send(), 160);
    EXPECT_EQ(ipx.GlobalChannel->Queue->Max_Receive(), 320);
    // 455 bytes of data plus 16 in front of them: the 14-byte header and the two-byte product
    // number that Global_Packet writes at byte 14.
    EXPECT_EQ(ipx.GlobalChannel->MaxPacketLen, 471);
    EXPECT_EQ(ipx.GlobalChannel->MagicNum, 0x1236);
    EXPECT_EQ(ipx.LobbyChannel->Queue->Max_Send(), 32);
    EXPECT_EQ(ipx.LobbyChannel->Queue->Max_Receive(), 64);
    EXPECT_EQ(ipx.LobbyChannel->MagicNum, 0xCDEF);
    ASSERT_TRUE(Connect(1));
    // 558 bytes of data plus the 14-byte header alone; private packets carry no product number.
    EXPECT_EQ(ipx.Connections[0]->MaxPacketLen, 572);
    EXPECT_EQ(ipx.Connections[0]->Queue->Max_Receive(), 32);
    // Outside internet games a manager whose transport did not start refuses.
    IPXManagerClass lan(455, 558, 160, 32, 0x8813, 0xAA04);
    Session.Type = GAME_IPX;
    EXPECT_FALSE(lan.Init());
    // After the refusal no channel exists, and a send on such a manager has to return false
    // instead of reaching for one.
    EXPECT_EQ(lan.GlobalChannel, nullptr);
    char data[1] = {'x'};
    EXPECT_FALSE(lan.Send_Private_Message(data, 1, 1, -1));
}

// Connections stay packed at the front of the array, and the limit counts the live ones, so
// deleting one makes room for another.
TEST_F(Manager, SevenConnectionsAtMost) {
    for (int id = 1; id <= 7; id++) EXPECT_TRUE(Connect(id)) << id;
    EXPECT_FALSE(Connect(8));
    EXPECT_EQ(ipx.ConnectionCount, 7);
    EXPECT_TRUE(ipx.Delete_Connection(4));
    EXPECT_FALSE(ipx.Delete_Connection(4));
    EXPECT_EQ(ipx.ConnectionCount, 6);
    // Deleting ID 4 at index 3 moves the later ones down: ID 5 now sits at index 3 and the vacated
    // last slot is null. An index is therefore not a lasting handle to a connection; the ID is.
    EXPECT_EQ(ipx.Connections[3]->ID, 5);
    EXPECT_EQ(ipx.Connections[6], nullptr);
    EXPECT_TRUE(Connect(8));
}

// A send to all must be all or nothing. If some connections took the message before a full one
// refused it, the players would no longer hold the same sequence of messages.
TEST_F(Manager, APrivateSendToAllWithOneFullQueueSendsNone) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    ASSERT_TRUE(Connect(3));
    char data[4] = {'f', 'i', 'l', 'l'};
    // 32 is the private send queue's size. Nothing is serviced in between, so no entry leaves and
    // the 33rd send must fail.
    for (int i = 0; i < 32; i++) ASSERT_TRUE(ipx.Send_Private_Message(data, 4, 1, 2)) << i;
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, 2));
    EXPECT_EQ(ipx.SendOverflow, 1u);
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, -1));
    EXPECT_EQ(ipx.SendOverflow, 2u);
    // Connections 1 and 3 had room and still hold nothing, which shows that the space was checked
    // everywhere before anything was queued.
    EXPECT_EQ(ipx.Private_Num_Send(1), 0);
    EXPECT_EQ(ipx.Private_Num_Send(3), 0);
    EXPECT_EQ(ipx.Private_Num_Send(-1), 32);
    // No connection has ID 6. Such a send fails and is counted in SendOverflow just like a full
    // queue.
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, 6));
    EXPECT_EQ(ipx.SendOverflow, 3u);
    // With the full connection gone the same send to all goes through, so the earlier refusal left
    // no lasting state behind.
    ASSERT_TRUE(ipx.Delete_Connection(2));
    EXPECT_TRUE(ipx.Send_Private_Message(data, 4, 1, -1));
    EXPECT_EQ(ipx.Private_Num_Send(1), 1);
    EXPECT_EQ(ipx.Private_Num_Send(3), 1);
    // Each goes to its player.
    for (int i = 0; i < ipx.ConnectionCount; i++) ASSERT_TRUE(ipx.Connections[i]->Service());
    // Sending only queues; the transport sees a datagram when the connection is serviced. Two
    // connections are left, in array order, for houses 1 and 3.
    ASSERT_EQ(transport.Sent.size(), 2u);
    EXPECT_EQ(transport.Sent[0].To, players[1]->Address);
    EXPECT_EQ(transport.Sent[1].To, players[3]->Address);
}

TEST_F(Manager, RoutedSendsToAllGoOnceThroughTheMulticastConnection) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    Session.ViaPacketRouter = 1;
    char data[2] = {'m', 'c'};
    // Routed, a send to all needs the multicast connection. Until that exists the send fails and
    // does not fall back to the single connections.
    EXPECT_FALSE(ipx.Send_Private_Message(data, 2, 1, -1));
    ASSERT_TRUE(ipx.Create_Multicast_Connection());
    EXPECT_EQ(ipx.MulticastConnection->ID, -1);
    EXPECT_EQ(std::u16string((char16_t const*)ipx.MulticastConnection->Name), u"Multicast");
    EXPECT_EQ(ipx.MulticastConnection->Address, players[0]->Address);
    EXPECT_TRUE(ipx.Send_Private_Message(data, 2, 1, -1));
    // One entry in the multicast queue replaces one per player, so the private queues stay at 0
    // although two connections are open.
    EXPECT_EQ(ipx.MulticastConnection->Queue->Num_Send(), 1);
    EXPECT_EQ(ipx.Private_Num_Send(-1), 0);
    CommHeaderType header;
    std::memcpy(&header, ipx.MulticastConnection->Queue->Get_Send(0)->Buffer, sizeof header);
    EXPECT_EQ(header.ForwardMask, 0xFF);
}

// Reading moves on to the next connection after every packet, so one busy player cannot hold back
// the others. Draining connection after connection would give 1a, 1b, 2a and so on.
TEST_F(Manager, ReadingTakesOnePacketOfEachConnectionInTurn) {
    for (int id = 1; id <= 3; id++) ASSERT_TRUE(Connect(id));
    for (int id = 1; id <= 3; id++) {
        for (unsigned n = 0; n < 2; n++) {
            // The text starts with the connection's own number, as in "1a" and "1b" for connection
            // 1, so the loop below can check the reported sender against the data itself.
            std::vector<char> packet = Private_Packet(n, std::to_string(id) + char('a' + n));
            ASSERT_TRUE(ipx.Connections[id - 1]->Receive_Packet(packet.data(), int(packet.size())));
        }
    }
    std::vector<std::string> order;
    char buf[600];
    int len = 0;
    int from = -1;
    while (ipx.Get_Private_Message(buf, &len, &from)) {
        order.push_back(std::string(buf, size_t(len)));
        EXPECT_EQ(buf[0] - '0', from);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1a", "2a", "3a", "1b", "2b", "3b"}));
}

// NextConnection is an index into the packed array, so a deletion can leave it pointing past the
// end. It must then go back to 0.
TEST_F(Manager, DeletingTheLastOfTheRoundStartsItAgain) {
    for (int id = 1; id <= 3; id++) ASSERT_TRUE(Connect(id));
    // With three connections index 2 is the last. Deleting ID 3 leaves two, 2 is out of range, and
    // the round starts again at 0.
    ipx.NextConnection = 2;
    ASSERT_TRUE(ipx.Delete_Connection(3));
    EXPECT_EQ(ipx.NextConnection, 0);
    // IDs 1 and 2 remain. Deleting the first leaves one connection, so index 1 is now past the end
    // although the deleted one was not the next to be read.
    ipx.NextConnection = 1;
    ASSERT_TRUE(ipx.Delete_Connection(1));
    EXPECT_EQ(ipx.NextConnection, 0);
}

TEST_F(Manager, AGlobalMessageToAPlayerGoesToItsAddressAndPort) {
    char data[3] = {'h', 'e', 'y'};
    // House 0 is the local player and no player has house 9. Both are refused before anything is
    // queued.
    EXPECT_FALSE(ipx.Send_Global_Message_To_Player(data, 3, 1, 0));
    EXPECT_FALSE(ipx.Send_Global_Message_To_Player(data, 3, 1, 9));
    EXPECT_EQ(ipx.Global_Num_Send(), 0);
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(data, 3, 1, 2));
    ASSERT_EQ(ipx.Global_Num_Send(), 1);
    SendQueueType const* entry = ipx.GlobalChannel->Queue->Get_Send(0);
    EXPECT_EQ(entry->Port, 5002);
    IPXAddressClass to;
    // The queue keeps the destination as raw bytes beside the packet, so it is copied out into an
    // address object before being compared.
    std::memcpy(&to, entry->ExtraBuffer, sizeof to);
    EXPECT_EQ(to, players[2]->Address);
    CommHeaderType header;
    std::memcpy(&header, entry->Buffer, sizeof header);
    EXPECT_EQ(header.Code, ConnectionClass::PACKET_DATA_ACK);
    // A player known only by the broadcast address is sent to unacknowledged.
    players[3]->Address = IPXAddressClass();
    // The acknowledgement argument is 1 here as well, but the broadcast address overrides it: many
    // machines could answer, so the packet is sent as one that expects none.
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(data, 3, 1, 3));
    std::memcpy(&header, ipx.GlobalChannel->Queue->Get_Send(1)->Buffer, sizeof header);
    EXPECT_EQ(header.Code, ConnectionClass::PACKET_DATA_NOACK);
}

// By name: the game's players; in the lobby, before the game's list is made, the lobby's players
// too (never the local one, entry 0), the name compared without regard to case.
TEST_F(Manager, AGlobalMessageToANameGoesToTheGamesPlayerOrInTheLobbyToTheLobbysPlayer) {
    // Copies the letters without a terminator, so the node's name must still be zero-filled beyond
    // them.
    auto put_name = [](NodeNameType* node, char16_t const* name) {
        for (int i = 0; name[i] != 0; i++) node->Name[i] = name[i];
    };
    put_name(players[2], u"Cid");
    std::vector<NodeNameType*> lobby;
    for (char16_t const* name : {u"Ann", u"Bob"}) {
        auto* node = new NodeNameType;
        put_name(node, name);
        node->Address = Node((unsigned char)(7 + lobby.size()), 6000);
        lobby.push_back(node);
        Session.LobbyPlayers.Add(node);
    }
    char data[3] = {'h', 'e', 'y'};
    // Checks one queued entry for its port, address and acknowledged kind. The ASSERT leaves only
    // this lambda, so the test itself goes on after a missing entry.
    auto sent_to = [&](int index, unsigned short port, IPXAddressClass const& address) {
        SendQueueType const* entry = ipx.GlobalChannel->Queue->Get_Send(index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Port, port);
        IPXAddressClass to;
        std::memcpy(&to, entry->ExtraBuffer, sizeof to);
        EXPECT_EQ(to, address);
        CommHeaderType header;
        std::memcpy(&header, entry->Buffer, sizeof header);
        EXPECT_EQ(header.Code, ConnectionClass::PACKET_DATA_ACK);
    };
    Session.InLobby = 0;
    EXPECT_FALSE(ipx.Send_Global_Message_To_Name(data, 3, true, "Bob"))
        << "a lobby's player, out of the lobby";
    ASSERT_TRUE(ipx.Send_Global_Message_To_Name(data, 3, true, "cid"));
    ASSERT_EQ(ipx.Global_Num_Send(), 1);
    sent_to(0, 5002, players[2]->Address);
    Session.InLobby = 1;
    ASSERT_TRUE(ipx.Send_Global_Message_To_Name(data, 3, true, "BOB"));
    ASSERT_EQ(ipx.Global_Num_Send(), 2);
    // A lobby player has no slot in the session's port table, so the queued port is 0, and the
    // port 6000 stays inside the address.
    sent_to(1, 0, lobby[1]->Address);
    // Ann is entry 0, the local one, so even an exact match of her name must not queue a message
    // to this machine.
    EXPECT_FALSE(ipx.Send_Global_Message_To_Name(data, 3, true, "Ann")) << "the local player";
    EXPECT_FALSE(ipx.Send_Global_Message_To_Name(data, 3, true, "Zed"));
    EXPECT_EQ(ipx.Global_Num_Send(), 2);
    Session.InLobby = 0;
    // The lobby list is global as well, so the nodes are taken out of it before they are freed.
    for (NodeNameType* node : lobby) {
        Session.LobbyPlayers.Delete(node);
        delete node;
    }
}

// The arguments are retry delta, retry limit and timeout in ticks; the last flag decides whether
// the global channel follows the private connections.
TEST_F(Manager, TimingReachesTheConnectionsAndTheGlobalChannelWhenAsked) {
    ASSERT_TRUE(Connect(1));
    ipx.Set_Timing(15, 9, 600, false);
    EXPECT_EQ(ipx.Connections[0]->RetryDelta, 15u);
    EXPECT_EQ(ipx.Connections[0]->MaxRetries, 9u);
    // With the flag false the global channel keeps the delta of 2 it had before the call.
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 2u);
    ipx.Set_Timing(20, 9, 600, true);
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 20u);
    // Saves 20, 9 and 600. The external timing then overwrites them with ones, and the restore
    // must bring back the delta and the timeout alike.
    ipx.Save_Timing();
    ipx.Set_External_Timing(1, 1, 1);
    EXPECT_EQ(ipx.GlobalChannel->Timeout, 1u);
    ipx.Restore_Timing();
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 20u);
    EXPECT_EQ(ipx.GlobalChannel->Timeout, 600u);
    ipx.Set_Lobby_Timing(7, 8, 9);
    EXPECT_EQ(ipx.LobbyChannel->Timeout, 9u);
    // The lobby's timing concerns its own channel alone, so the private connection still has the
    // restored 600.
    EXPECT_EQ(ipx.Connections[0]->Timeout, 600u);
}

// Lays out a packet of the global or lobby channel: the header, the product number at bytes 14 and
// 15, and the data from byte 16. The product number is not part of CommHeaderType and has to be
// written separately.
std::vector<char> Global_Packet(unsigned short magic, int code, unsigned number, std::string const& data) {
    std::vector<char> bytes(16 + data.size());
    CommHeaderType header = {};
    header.MagicNumber = magic;
    header.Code = (unsigned char)code;
    header.PacketID = number;
    std::memcpy(bytes.data(), &header, sizeof header);
    unsigned short const product = 0xAA04;
    std::memcpy(bytes.data() + 14, &product, 2);
    std::memcpy(bytes.data() + 16, data.data(), data.size());
    return bytes;
}

TEST_F(Manager, ServiceRoutesEachDatagramByItsMagicNumber) {
    Session.Type = GAME_IPX;
    ASSERT_TRUE(Connect(1));
    // Five datagrams cover the routes: one for the global channel, one for the lobby channel while
    // nothing is routed, a private one from an unknown address, a private one from player 1, and
    // one whose magic belongs to no channel.
    transport.Arrive(Global_Packet(0x1236, 1, 0, "lobby talk"), Node(9), 7000);
    transport.Arrive(Global_Packet(0xCDEF, 1, 0, "router"), Node(9), 7000);
    transport.Arrive(Private_Packet(0, "stranger"), Node(77, 5001), 5001);
    transport.Arrive(Private_Packet(1, "friend"), Node(2, 5001), 5001);
    transport.Arrive({'\x77', '\x77', 0, 0}, Node(9), 7000);
    EXPECT_TRUE(ipx.Service());
    // A single Service call drains the transport, including the datagrams that nobody takes.
    EXPECT_TRUE(transport.Arrived.empty());
    EXPECT_EQ(ipx.Global_Num_Receive(), 1);
    EXPECT_EQ(ipx.Lobby_Num_Receive(), 0);
    char buf[600];
    int len = 0;
    int from = -1;
    ASSERT_TRUE(ipx.Get_Private_Message(buf, &len, &from));
    EXPECT_EQ(std::string(buf, size_t(len)), "friend");
    EXPECT_EQ(from, 1);
    // Only the friend's packet can be read; the stranger's had the right magic but came from no
    // connection's address.
    EXPECT_FALSE(ipx.Get_Private_Message(buf, &len, &from));
    IPXAddressClass sender;
    unsigned short product = 0;
    ASSERT_TRUE(ipx.GlobalChannel->Get_Packet(buf, &len, &sender, &product));
    EXPECT_EQ(std::string(buf, size_t(len)), "lobby talk");
    // The sender is expected with the arrival port 7000, although Node(9) itself was given without
    // a port.
    EXPECT_EQ(sender, Node(9, 7000));
    // The router's channel is read only while the game goes through the router.
    Session.ViaPacketRouter = 1;
    transport.Arrive(Global_Packet(0xCDEF, 1, 0, "router"), Node(9), 7000);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(ipx.Lobby_Num_Receive(), 1);
}

TEST_F(Manager, DatagramsOfNoPacketsLengthAreRefusedAndTheRestStillArrive) {
    // 456 bytes of data make 472 in all, one more than the 471 a global packet may have.
    transport.Arrive(Global_Packet(0x1236, 1, 0, std::string(456, 'x')), Node(9), 7000);
    std::vector<char> cut = Global_Packet(0x1236, 1, 1, "cut");
    // 12 bytes are enough to hold the magic number but not the 14-byte header.
    cut.resize(12);
    transport.Arrive(cut, Node(9), 7000);
    // The other edition's private magic is as foreign as any.
    std::vector<char> foreign = Private_Packet(0, "other edition");
    // Only the first byte changes, the low half of the magic number; the length stays valid at 14
    // + 13 = 27 bytes, so the magic alone must cause the refusal.
    foreign[0] = '\x03';
    transport.Arrive(foreign, Node(2, 5001), 5001);
    transport.Arrive({'\x36'}, Node(9), 7000);
    // The good packet comes last on purpose: reading has to carry on past four refusals within the
    // same call.
    transport.Arrive(Global_Packet(0x1236, 1, 2, "whole"), Node(9), 7000);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ipx.Service());
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ipx.RefusedDatagrams, 4u);
    // Refused datagrams have a counter of their own and must not look like a full receive queue.
    EXPECT_EQ(ipx.ReceiveOverflow, 0u);
    ASSERT_EQ(ipx.Global_Num_Receive(), 1);
    char foreign_line[96];
    // The magic is put together from its two bytes, low byte first, as the log line shows it.
    std::snprintf(foreign_line, sizeof foreign_line,
                  "net: a datagram of 27 bytes refused: its magic %04x is no channel's (3 refused)\n",
                  unsigned((unsigned char)foreign[0] | (unsigned char)foreign[1] << 8));
    EXPECT_EQ(
        said,
        std::string("net: a datagram of 472 bytes refused: no packet of its kind is that long (1 refused)\n"
                    "net: a datagram of 12 bytes refused: no packet of its kind is that long (2 refused)\n") +
            foreign_line + "net: a datagram of 1 bytes refused: shorter than its magic number (4 refused)\n");
    // A flood: a line for each of the first sixteen, then one in a thousand.
    for (int i = 0; i < 1996; i++) transport.Arrive({'\x77', '\x77', 0, 0}, Node(9), 7000);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ipx.Service());
    std::string const flood = testing::internal::GetCapturedStderr();
    // Four lines were already used up, so 12 remain of the first sixteen. The count runs from 5 to
    // 2000 and passes 1000 and 2000, which adds two more.
    EXPECT_EQ(std::count(flood.begin(), flood.end(), '\n'), 12 + 2);
    EXPECT_NE(flood.find("(2000 refused)"), std::string::npos);
}

// Something is waiting in each direction, so any read or write attempted without a transport would
// show. Service still returns true, because a missing transport is not a failed connection.
TEST_F(Manager, WithoutATransportNothingIsReadOrSent) {
    ASSERT_TRUE(Connect(1));
    char data[2] = {'g', 'o'};
    IPXAddressClass to = Node(2, 5001);
    ASSERT_TRUE(ipx.GlobalChannel->Send_Packet(data, 2, &to, 1, 5001));
    ASSERT_TRUE(ipx.Send_Private_Message(data, 2, 1, 1));
    transport.Arrive(Global_Packet(0x1236, 1, 0, "waits"), Node(9), 7000);
    PacketTransport = nullptr;
    EXPECT_TRUE(ipx.Service());
    PacketTransport = &transport;
    EXPECT_EQ(transport.Arrived.size(), 1u);
    EXPECT_TRUE(transport.Sent.empty());
    // The send was not even counted as tried, so the missing transport costs the packet none of
    // its retries.
    EXPECT_EQ(ipx.GlobalChannel->Queue->Get_Send(0)->SendCount, 0u);
}

TEST_F(Manager, AFailedConnectionIsNamedUntilAllIsWellAgain) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    // The retry limit is the largest unsigned value, so only the timeout of 10 ticks can make the
    // connection fail.
    ipx.Set_Timing(2, 0xFFFFFFFFu, 10, false);
    char data[2] = {'g', 'o'};
    ASSERT_TRUE(ipx.Send_Private_Message(data, 2, 1, 2));
    EXPECT_TRUE(ipx.Service());
    // -1 means that no connection is bad.
    EXPECT_EQ(ipx.Get_Bad_Connection(), -1);
    // The clock is moved in steps of 16 ms to a tick, so this is 12 ticks, past the timeout of 10.
    // Connection 1 has nothing waiting for an answer and cannot time out.
    clock.advance_ms(16 * 12);
    EXPECT_FALSE(ipx.Service());
    EXPECT_EQ(ipx.Get_Bad_Connection(), 2);
    // Its acknowledgement comes: the connection is well again.
    CommHeaderType ack = {};
    ack.MagicNumber = 0xAA04;
    ack.Code = ConnectionClass::PACKET_ACK;
    // The connection's first packet has number 0, and the acknowledgement must name that number to
    // release the entry. Once nothing is overdue, Service reports success again.
    ack.PacketID = 0;
    std::vector<char> bytes(sizeof ack);
    std::memcpy(bytes.data(), &ack, sizeof ack);
    transport.Arrive(bytes, Node(3, 5002), 5002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(ipx.Get_Bad_Connection(), -1);
}

TEST_F(Manager, TheResponseTimeIsTheSlowestConnectionsAverage) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    EXPECT_EQ(ipx.Response_Time(), 0);
    EXPECT_EQ(ipx.Global_Response_Time(), 0ul);
    char data[2] = {'g', 'o'};
    // Both connections get the message, but only the second is acknowledged, so their averages
    // differ and the result shows which one is taken.
    ASSERT_TRUE(ipx.Send_Private_Message(data, 2, 1, -1));
    EXPECT_TRUE(ipx.Service());
    clock.advance_ms(16 * 5);
    CommHeaderType ack = {};
    ack.MagicNumber = 0xAA04;
    ack.Code = ConnectionClass::PACKET_ACK;
    std::vector<char> bytes(sizeof ack);
    std::memcpy(bytes.data(), &ack, sizeof ack);
    transport.Arrive(bytes, Node(3, 5002), 5002);
    EXPECT_TRUE(ipx.Service());
    // Only player 2 answered, 5 ticks after the send.
    EXPECT_EQ(ipx.Avg_Response_Time(0), 0);
    // The argument is the position in the array, not the ID: player 2 sits at index 1. The
    // unanswered connection has no average yet and gives 0, so the slowest is 5.
    EXPECT_EQ(ipx.Avg_Response_Time(1), 5);
    EXPECT_EQ(ipx.Response_Time(), 5);
    ipx.Reset_Response_Time(true);
    EXPECT_EQ(ipx.Response_Time(), 0);
}

// Each remote player's record takes its name and address once, the largest round trips seen in
// milliseconds and the connection's resend and loss counts; the local house and a connection
// without a house keep theirs empty.
TEST_F(Manager, TheStatisticsOfEachRemotePlayersConnection) {
    // The connections' IDs are matched to houses by their number, so the houses made below must be
    // the first ones, 0 to 2.
    ASSERT_EQ(Houses.Count(), 0);
    HouseTypeClass type("Statland");
    std::vector<HouseClass*> houses;
    for (int i = 0; i < 3; i++) houses.push_back(new HouseClass(&type));
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = houses[0];
    ConnectionStats const saved[8] = {Session.NetStats[0], Session.NetStats[1], Session.NetStats[2],
                                      Session.NetStats[3]};
    for (ConnectionStats& stats : Session.NetStats) stats = ConnectionStats();
    // The order 1, 0, 2, 7 keeps ID and array position apart. The records follow the position, so
    // the local house 0 leaves record 1 empty and the ID without a house leaves record 3 empty.
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(0));
    ASSERT_TRUE(Connect(2));
    IPXAddressClass nowhere = Node(9, 5009);
    ASSERT_TRUE(ipx.Create_Connection(7, u"Nobody", &nowhere));
    for (int i = 0; i < 4; i++) {
        ipx.Connections[i]->Queue->PeakDelay = 30;    // 500 ms
        ipx.Connections[i]->Queue->AverageDelay = 12; // 200 ms
        ipx.Connections[i]->NumResends = 4;
        ipx.Connections[i]->NumLost = 2;
        ipx.Connections[i]->PercentLost = 10;
    }
    // 7 × 1000 / 60 is 116.67 and the division drops the fraction.
    ipx.Connections[2]->Queue->PeakDelay = 7; // 116 ms, the signed division
    ipx.Store_Stats();
    ConnectionStats const& first = Session.NetStats[0];
    EXPECT_STREQ(first.Name, "Player");
    EXPECT_EQ(first.Address, Node(2, 5001));
    EXPECT_EQ(first.MaxRoundTrip, 500);
    EXPECT_EQ(first.MaxAvgRoundTrip, 200);
    EXPECT_EQ(first.Resends, 4);
    EXPECT_EQ(first.Lost, 2);
    EXPECT_EQ(first.PercentLost, 10);
    EXPECT_EQ(Session.NetStats[1].Name[0], '\0');
    EXPECT_EQ(Session.NetStats[1].MaxRoundTrip, 0);
    EXPECT_EQ(Session.NetStats[2].MaxRoundTrip, 116);
    EXPECT_EQ(Session.NetStats[3].Name[0], '\0');

    // Later: the largest round trips stay, the counts follow, the name stays the first one.
    ipx.Connections[0]->Queue->PeakDelay = 6;
    // The average rises to 24 ticks, 400 ms, and replaces 200, while the lower peak of 6 ticks,
    // 100 ms, must not replace 500. Resends are simply overwritten with the current count.
    ipx.Connections[0]->Queue->AverageDelay = 24;
    ipx.Connections[0]->NumResends = 9;
    std::memcpy(ipx.Connections[0]->Name, u"Renamed", sizeof u"Renamed");
    ipx.Store_Stats();
    EXPECT_EQ(first.MaxRoundTrip, 500);
    EXPECT_EQ(first.MaxAvgRoundTrip, 400);
    EXPECT_EQ(first.Resends, 9);
    EXPECT_STREQ(first.Name, "Player");

    for (int id : {1, 0, 2, 7}) ipx.Delete_Connection(id);
    for (int i = 0; i < 4; i++) Session.NetStats[i] = saved[i];
    // The player pointer is put back before the houses are deleted, since until then it points at
    // one of them.
    PlayerPtr = saved_player;
    for (HouseClass* house : houses) delete house;
}

// The overlay's figures, worked by hand: ticks are shown as milliseconds (ticks × 1000 / 60),
// a lost count below 0 as 0, the lag estimate negated; the local house and a connection without
// a house get no column; the frame-sync rate needs a second on the timer and restarts on the
// 128th frame.
TEST_F(Manager, TheDebugOverlaysFiguresOfTheTimingAndEachOpponent) {
    ASSERT_EQ(Houses.Count(), 0);
    HouseTypeClass type("Overlayland");
    std::vector<HouseClass*> houses;
    for (int i = 0; i < 3; i++) houses.push_back(new HouseClass(&type));
    houses[1]->ColorScheme = 4;
    houses[2]->ColorScheme = 6;
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = houses[0];
    int const saved_frame = Frame, saved_fudge = Session.LatencyFudge, saved_lag = Session.LagEstimates[1];
    int const saved_count = SentFrameSyncCount;
    unsigned const saved_router = RouterResponseTimes[1];
    ASSERT_TRUE(Connect(0));
    ASSERT_TRUE(Connect(2));
    IPXAddressClass nowhere = Node(9, 5009);
    ASSERT_TRUE(ipx.Create_Connection(7, u"Nobody", &nowhere));
    ipx.Set_Timing(15, 9, 600, false);
    // ID 2 is the second connection, so position 1 selects its entries in LagEstimates and
    // RouterResponseTimes, while ProcessTime is read from the player of house 2.
    IPXConnClass* const two = ipx.Connections[1];
    std::memcpy(two->Name, u"Second", sizeof u"Second");
    two->Queue->AverageDelay = 12;
    two->Queue->PeakDelay = 7;
    two->NumResends = 4;
    two->NumLost = -3;
    two->PercentLost = 10;
    two->NumOverflow = 5;
    two->NumBadMagic = 6;
    players[2]->ProcessTime = 33;
    Session.LagEstimates[1] = 4;
    Session.LatencyFudge = 2;
    RouterResponseTimes[1] = 6;
    char data[2] = {'g', 'o'};
    // One unsent message gives the queue line its 1/0.
    ASSERT_TRUE(ipx.Send_Private_Message(data, 2, 1, 2));

    // The list is refilled with blank texts before each call, so nothing from an earlier call can
    // pass for new output, and then cut to the number returned.
    auto texts_of = [&](std::vector<NetDebugText>& texts) {
        texts.assign(IPXManagerClass::MAX_DEBUG_TEXTS, NetDebugText());
        texts.resize(size_t(ipx.Debug_Texts(texts.data(), int(texts.size()))));
    };
    // Turns a text into "x,y,scheme text" for comparison. Each character is narrowed with a cast,
    // which is enough for the plain ASCII shown here.
    auto line = [](NetDebugText const& text) {
        std::string narrow;
        for (int i = 0; text.Text[i] != 0; i++) narrow += char(text.Text[i]);
        return std::to_string(text.X) + "," + std::to_string(text.Y) + "," + std::to_string(text.Scheme) +
               " " + narrow;
    };
    std::vector<NetDebugText> texts;
    // 59 ticks on the timer: no rate yet.
    SentFrameSyncTimer = 0;
    SentFrameSyncCount = 30;
    clock.advance_ms(16 * 59);
    // Frame 127 would restart the count, but with less than a second on the timer no rate is
    // shown, and the count of 30 has to survive.
    Frame = 127;
    texts_of(texts);
    std::vector<std::string> lines;
    for (NetDebugText const& text : texts) lines.push_back(line(text));
    // Three lines of timing at the left edge with scheme -1, then one column in house 2's colour
    // 6. 15 ticks show as 250 ms and 600 as 10000.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0,402,-1 Rtry delta: 250", "0,412,-1 Rtry timeout: 10000", "0,422,-1 Lat Fudge : 2",
                         "200,302,6 Second", "200,311,6 Average  : 200", "200,319,6 Max      : 116",
                         "200,327,6 Resends  : 4", "200,335,6 Num lost : 0", "200,343,6 Pcnt lost: 10",
                         "200,351,6 Process : 33", "200,359,6 Frame   : -4", "200,367,6 Queue s/r: 1/0",
                         "200,375,6 Missed o/m: 5/6"}));
    EXPECT_EQ(SentFrameSyncCount, 30);

    // 181 ticks: 30 packets in 3 whole seconds; frame 126 keeps the count.
    clock.advance_ms(16 * 122);
    Frame = 126;
    texts_of(texts);
    ASSERT_GE(texts.size(), 4u);
    // 59 + 122 = 181 ticks hold three whole seconds, and 30 / 3 gives 10. The new line comes after
    // the timing and pushes the column back by one.
    EXPECT_EQ(line(texts[3]), "0,432,-1 FSPS : 10");
    EXPECT_EQ(SentFrameSyncCount, 30);
    // Frame 255 (255 % 128 == 127) restarts the count after showing it.
    Frame = 255;
    texts_of(texts);
    EXPECT_EQ(line(texts[3]), "0,432,-1 FSPS : 10");
    EXPECT_EQ(SentFrameSyncCount, 0);
    // The timer restarts together with the count; otherwise the next rate would divide new packets
    // by old seconds.
    EXPECT_EQ(SentFrameSyncTimer.Value(), 0);

    // A routed internet game adds the multicast connection's and the router's response times.
    Session.ViaPacketRouter = 1;
    ASSERT_TRUE(ipx.Create_Multicast_Connection());
    // 3 ticks show as 50 ms, and the router's 6 ticks set above show as 100 ms, on a row below the
    // rest of the opponent's column.
    ipx.MulticastConnection->Queue->AverageDelay = 3;
    texts_of(texts);
    lines.clear();
    for (NetDebugText const& text : texts) lines.push_back(line(text));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0,442,-1 MC resp: 50"), lines.end());
    EXPECT_EQ(lines.back(), "200,383,6 Rout resp: 100");
    // No room: no more texts than asked for.
    EXPECT_EQ(ipx.Debug_Texts(texts.data(), 2), 2);
    Session.ViaPacketRouter = 0;

    for (int id : {0, 2, 7}) ipx.Delete_Connection(id);
    Frame = saved_frame;
    Session.LatencyFudge = saved_fudge;
    Session.LagEstimates[1] = saved_lag;
    SentFrameSyncCount = saved_count;
    RouterResponseTimes[1] = saved_router;
    PlayerPtr = saved_player;
    for (HouseClass* house : houses) delete house;
}

// A lobby packet of a kind that names its sender, as the lobby sends it: the kind at byte 16, the
// sender's name at byte 20, 63 bytes at least.
std::vector<char> Named_Packet(int kind, std::string const& name) {
    // 47 bytes of data after the 16 bytes in front of them make the 63 the packet needs. Offsets 0
    // and 4 here are bytes 16 and 20 of the packet.
    std::string data(47, '\0');
    std::memcpy(&data[0], &kind, 4);
    // At most 20 letters are copied, and a name of that length gets no terminator of its own.
    std::memcpy(&data[4], name.data(), name.size() < 20 ? name.size() : 20);
    return Global_Packet(0x1236, ConnectionClass::PACKET_DATA_NOACK, 40, data);
}

// House 2's player is "Carol" with a connection of that name and a seat of her own; the
// session's seats, addresses and frame put back after.
struct Moves : Manager {
    void SetUp() override {
        Manager::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so the result is checked here
        // before going on with a half-made fixture.
        if (HasFatalFailure()) return;
        saved_frame = Frame;
        saved_host = Session.GameHostAddress;
        saved_router = Session.PacketRouterAddress;
        saved_router_port = Session.PacketRouterPort;
        std::memcpy(saved_seats, Session.Seats, sizeof saved_seats);
        std::memcpy(players[2]->Name, u"Carol", sizeof u"Carol");
        std::memcpy(players[3]->Name, u"Dave", sizeof u"Dave");
        std::memcpy(seat.Name, u"Carol", sizeof u"Carol");
        seat.Address = players[2]->Address;
        std::memset(Session.Seats, 0, sizeof Session.Seats);
        // The seat's slot is deliberately not the house's number, so an update that used the house
        // as an index into the seats would miss it.
        Session.Seats[1] = &seat;
        IPXAddressClass address = Node(3, 5002);
        ASSERT_TRUE(ipx.Create_Connection(2, u"Carol", &address));
        address = Node(4, 5003);
        ASSERT_TRUE(ipx.Create_Connection(3, u"Dave", &address));
    }
    void TearDown() override {
        Frame = saved_frame;
        Session.GameHostAddress = saved_host;
        Session.PacketRouterAddress = saved_router;
        Session.PacketRouterPort = saved_router_port;
        // Session.Seats points at a member of this fixture, so the old pointers must be back
        // before the fixture is destroyed.
        std::memcpy(Session.Seats, saved_seats, sizeof saved_seats);
        OwnerTalk.Reset();
        Manager::TearDown();
    }
    int saved_frame = 0;
    IPXAddressClass saved_host, saved_router;
    unsigned short saved_router_port = 0;
    NodeNameType* saved_seats[8] = {};
    NodeNameType seat;
};

// A move has to reach every place that keeps the player's address: the port table, the player, the
// seat, the private connection and the owner talk entry. One left behind would go on sending to
// the old port.
TEST_F(Moves, ANamedPacketFromAPlayersNodeAtANewPortMovesThePlayerThere) {
    auto* entry = new OwnerTalkClass::ConnectionListStruct{};
    entry->ID = 2;
    entry->Port = 5002;
    OwnerTalk.Connections.Add(entry);
    char text[] = "queued";
    // One message for each of the two players is queued before the move, to show that only the
    // entries for the moved player's old port are dropped.
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(text, 6, 1, 2));
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(text, 6, 1, 3));
    ASSERT_EQ(ipx.Global_Num_Send(), 2);
    // Names are matched without regard to case.
    transport.Arrive(Named_Packet(13, "CAROL"), Node(3, 6002), 6002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(Session.PlayerPorts[2], 6002);
    EXPECT_EQ(players[2]->Address, Node(3, 6002));
    EXPECT_EQ(seat.Address, Node(3, 6002));
    EXPECT_EQ(*ipx.Connection_Address(2), Node(3, 6002));
    EXPECT_EQ(*ipx.Connection_Address(3), Node(4, 5003));
    EXPECT_EQ(entry->Port, 6002);
    // The send to the old port is dropped, the other player's stays.
    EXPECT_EQ(ipx.Global_Num_Send(), 1);
    // The packet that caused the move is still delivered to the global channel.
    EXPECT_EQ(ipx.Global_Num_Receive(), 1);
    EXPECT_EQ(ipx.RefusedMoves, 0u);
}

// Only a right kind and name from the wrong node counts as a refused move. The other cases never
// become an attempt to move, so their counter stays 0.
TEST_F(Moves, OnlyTheKindsThatNameTheirSenderAndOnlyFromTheKnownNodeMoveAPlayer) {
    struct Case {
        char const* what;
        std::vector<char> packet;
        IPXAddressClass from;
        unsigned refused;
    };
    std::vector<char> short_one = Named_Packet(13, "Carol");
    // One byte short of the 63 a naming packet needs.
    short_one.resize(62);
    std::vector<Case> const cases = {
        {"another node", Named_Packet(13, "Carol"), Node(9, 6002), 1},
        {"another kind", Named_Packet(14, "Carol"), Node(3, 6002), 0},
        {"shorter than 63 bytes", short_one, Node(3, 6002), 0},
        {"a name of nobody", Named_Packet(39, "Zed"), Node(3, 6002), 0},
        {"a name of twenty letters and more", Named_Packet(41, "Carolxxxxxxxxxxxxxxxxxxxx"), Node(3, 6002),
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Set back for each case, so the expected count belongs to that case alone.
        ipx.RefusedMoves = 0;
        transport.Arrive(c.packet, c.from, 6002);
        EXPECT_TRUE(ipx.Service());
        EXPECT_EQ(Session.PlayerPorts[2], 5002);
        EXPECT_EQ(players[2]->Address, Node(3, 5002));
        EXPECT_EQ(seat.Address, Node(3, 5002));
        EXPECT_EQ(*ipx.Connection_Address(2), Node(3, 5002));
        EXPECT_EQ(ipx.RefusedMoves, c.refused);
    }
    // Kinds 39 and 41 move as 13 does.
    transport.Arrive(Named_Packet(41, "carol"), Node(3, 6002), 6002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(Session.PlayerPorts[2], 6002);
}

TEST_F(Moves, AFrameSyncNoConnectionTookMovesItsPlayerOnlyFromItsNode) {
    Frame = 9;
    ScenarioInit = 0;
    // The length is given because the text contains zero bytes, at which the string would
    // otherwise end.
    std::vector<char> sync = Private_Packet(5, std::string("\x19\0\x02\0", 4));
    // Neither the address nor the port belongs to a connection, so the packet goes to nobody and
    // is examined as a possible move. Its node is not house 2's, and the move is refused and
    // counted.
    transport.Arrive(sync, Node(9, 7002), 7002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(players[2]->Address, Node(3, 5002));
    EXPECT_EQ(ipx.RefusedMoves, 1u);
    // Before frame 9 nothing moves.
    Frame = 8;
    // Now the node is the right one and only the port is new; the frame number alone keeps the
    // player in place.
    transport.Arrive(sync, Node(3, 7002), 7002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(players[2]->Address, Node(3, 5002));
    Frame = 9;
    transport.Arrive(sync, Node(3, 7002), 7002);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(players[2]->Address, Node(3, 7002));
    EXPECT_EQ(*ipx.Connection_Address(2), Node(3, 7002));
    // The packet moves the player but is not itself put into the connection's queue.
    EXPECT_EQ(ipx.Private_Num_Receive(2), 0);
}

// House 3 (Dave) is the router master: a translated port of his moves the router's address with
// him, whether his named packet or a routed private packet shows it; another node moves nothing.
TEST_F(Moves, TheRouterMastersNewPortMovesTheRouterAndAnotherNodeDoesNot) {
    ASSERT_EQ(Houses.Count(), 0);
    HouseTypeClass type("Routeland");
    std::vector<HouseClass*> houses;
    for (int i = 0; i < 4; i++) houses.push_back(new HouseClass(&type));
    int const saved_host_id = Session.HostID;
    Session.HostID = 3;
    ASSERT_TRUE(ipx.Create_Multicast_Connection());
    // The multicast connection was made with the local player's address, so it is pointed at Dave
    // first, as the master whose move it should follow.
    ipx.MulticastConnection->Address = players[3]->Address;

    transport.Arrive(Named_Packet(13, "Dave"), Node(4, 6003), 6003);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(players[3]->Address, Node(4, 6003));
    EXPECT_EQ(ipx.MulticastConnection->Address, Node(4, 6003));
    // Five places follow the master: his player entry, the multicast connection, the game host's
    // address, and the router's address with its separate port.
    EXPECT_EQ(Session.GameHostAddress, Node(4, 6003));
    EXPECT_EQ(Session.PacketRouterAddress, Node(4, 6003));
    EXPECT_EQ(Session.PacketRouterPort, 6003);

    // Routed: Carol's packet comes through the router, now at another port.
    Session.ViaPacketRouter = 1;
    auto* carol = new OwnerTalkClass::ConnectionListStruct{};
    carol->ID = 2;
    // Mask 4 is 1 << 2, the bit of Carol's house. The routed packets carry the same 4 in header
    // byte 3, which is how one is matched to her when its address is the router's.
    carol->Mask = 4;
    OwnerTalk.Connections.Add(carol);
    std::vector<char> routed = Private_Packet(1, "via");
    routed[3] = 4;
    transport.Arrive(routed, Node(9, 7003), 7003);
    EXPECT_TRUE(ipx.Service());
    // The move is refused, but the packet itself still counts for Carol, as the two packets
    // received at the end show.
    EXPECT_EQ(ipx.RefusedMoves, 1u);
    EXPECT_EQ(Session.PacketRouterAddress, Node(4, 6003));
    routed = Private_Packet(2, "via");
    routed[3] = 4;
    // Node 4 is Dave's, so the new port is accepted and all the router's addresses follow,
    // although the packet is Carol's.
    transport.Arrive(routed, Node(4, 7003), 7003);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(players[3]->Address, Node(4, 7003));
    EXPECT_EQ(ipx.MulticastConnection->Address, Node(4, 7003));
    EXPECT_EQ(Session.GameHostAddress, Node(4, 7003));
    EXPECT_EQ(Session.PacketRouterAddress, Node(4, 7003));
    EXPECT_EQ(ipx.Private_Num_Receive(2), 2);

    Session.HostID = saved_host_id;
    for (HouseClass* house : houses) delete house;
}

// A routed game with the router running here: the relay between the players and the router.
TEST_F(Moves, TheRouterHereGetsThePlayersPacketsAndOnlyItNamesWhereOneGoesOn) {
    Session.ViaPacketRouter = 1;
    // A non-null handle is what marks the router as running here. It is cleared at the end of the
    // test so that the reset in TearDown does not meet it.
    OwnerTalk.hRouterProcess = reinterpret_cast<HANDLE>(1);
    unsigned short const loopback = UDPInterfaceClass::LoopbackPort;
    // Makes a private packet and rewrites its header with the address and port it should go on to.
    // Both travel inside the header, so it is copied out, changed and copied back.
    auto forwarded = [](unsigned number, uint32_t ip, unsigned short port) {
        std::vector<char> packet = Private_Packet(number, "relay");
        CommHeaderType header;
        std::memcpy(&header, packet.data(), sizeof header);
        header.ForwardIP = ip;
        header.ForwardPort = port;
        std::memcpy(packet.data(), &header, sizeof header);
        return packet;
    };
    auto header_of = [](std::vector<char> const& bytes) {
        CommHeaderType header;
        std::memcpy(&header, bytes.data(), sizeof header);
        return header;
    };
    unsigned char const loop_node[6] = {127, 0, 0, 1, 0, 0};
    unsigned char const no_net[4] = {};
    // As the socket transport gives a datagram of the loopback: the router's translated address,
    // here this machine's, and no port.
    IPXAddressClass const saved_translate = Session.PacketRouterAddressTranslate;
    Session.PacketRouterAddressTranslate = players[0]->Address;
    IPXAddressClass const router = players[0]->Address;
    // The address is kept as its four bytes in order and later compared as bytes, so the test does
    // not depend on the machine's byte order. No player of the fixture has 10.0.0.7.
    uint32_t seven;
    unsigned char const seven_ip[4] = {10, 0, 0, 7};
    std::memcpy(&seven, seven_ip, 4);
    uint32_t local;
    std::memcpy(&local, players[0]->Address.Node, 4);

    // For the router: it goes on the loopback with its sender in the header.
    transport.Arrive(forwarded(1, 0, loopback), Node(5, 4444), 4444);
    EXPECT_TRUE(ipx.Service());
    ASSERT_EQ(transport.Sent.size(), 1u);
    EXPECT_EQ(transport.Sent[0].To, IPXAddressClass(no_net, loop_node));
    EXPECT_EQ(transport.Sent[0].Port, loopback);
    // The header came in with the loopback port as its target and leaves with the sender's port
    // 4444, so the router can tell where the packet came from.
    EXPECT_EQ(header_of(transport.Sent[0].Bytes).ForwardPort, 4444);
    unsigned char const five_ip[4] = {10, 0, 0, 5};
    uint32_t const sender_ip = header_of(transport.Sent[0].Bytes).ForwardIP;
    EXPECT_EQ(std::memcmp(&sender_ip, five_ip, 4), 0);
    // Cleared between the steps so that each one finds its own datagram at index 0.
    transport.Sent.clear();

    // From the router for a player: it goes there with the forward fields cleared.
    transport.Arrive(forwarded(2, seven, 6007), router, 0);
    EXPECT_TRUE(ipx.Service());
    ASSERT_EQ(transport.Sent.size(), 1u);
    EXPECT_EQ(transport.Sent[0].Port, 6007);
    EXPECT_EQ(std::memcmp(transport.Sent[0].To.Node, seven_ip, 4), 0);
    // The receiving player gets an ordinary private packet, with nothing left in it that asks for
    // another relay.
    EXPECT_EQ(header_of(transport.Sent[0].Bytes).ForwardIP, 0u);
    EXPECT_EQ(header_of(transport.Sent[0].Bytes).ForwardPort, 0);
    transport.Sent.clear();

    // The same from anybody else is not passed on; nor is a packet for this machine.
    // A peer at this machine's address has a port: it is not the router either.
    transport.Arrive(forwarded(3, seven, 6007), Node(5, 4444), 4444);
    // The router's address alone is not enough: its datagrams are known by that address together
    // with port 0.
    transport.Arrive(forwarded(6, seven, 6007), router, 4444);
    // Addressed to this machine and the local player's own port, so it has arrived already and
    // goes no further.
    transport.Arrive(forwarded(4, local, Session.PlayerPorts[0]), router, 0);
    // A forward address of 0 names no target, even with a port given and the router as sender.
    transport.Arrive(forwarded(5, 0, 6007), router, 0);
    EXPECT_TRUE(ipx.Service());
    EXPECT_TRUE(transport.Sent.empty());
    OwnerTalk.hRouterProcess = nullptr;
    Session.PacketRouterAddressTranslate = saved_translate;
}

} // namespace
} // namespace ipxmgr_test
