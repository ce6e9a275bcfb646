// The network manager's connections and messages over a transport that keeps what it is given:
// creating and deleting connections, private sends to one or all, the rotation of reading, and
// global messages to a player.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"

namespace ipxmgr_test {
namespace {

class KeptTransport : public WinsockInterfaceClass {
public:
    bool WriteTo(void* data, int length, void* address, int, bool, bool, unsigned short port) override {
        IPXAddressClass to;
        std::memcpy(&to, address, sizeof to);
        Sent.push_back({std::vector<char>((char*)data, (char*)data + length), to, port});
        return true;
    }
    bool Broadcast(void* data, int length, bool) override {
        Sent.push_back({std::vector<char>((char*)data, (char*)data + length), IPXAddressClass(), 0});
        return true;
    }
    // Hands out the datagrams given to Arrive, oldest first.
    int Read(void* data, int& length, void* address, int& address_length, unsigned short& port) override {
        if (Arrived.empty()) return 0;
        Datagram const d = Arrived.front();
        Arrived.erase(Arrived.begin());
        std::memcpy(data, d.Bytes.data(), d.Bytes.size());
        length = int(d.Bytes.size());
        std::memcpy(address, &d.To, sizeof d.To);
        address_length = int(sizeof d.To);
        port = d.Port;
        return length;
    }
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

IPXAddressClass Node(unsigned char last, unsigned short port = 0) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, port);
}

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
        protocol = IPXProtocol;
        Set_Address_Protocol(2);
        saved_transport = PacketTransport;
        PacketTransport = &transport;
        saved_type = Session.Type;
        saved_via = Session.ViaPacketRouter;
        std::memcpy(saved_ports, Session.PlayerPorts, sizeof saved_ports);
        saved_players = Session.Players.Count();
        Session.Type = GAME_INTERNET;
        Session.ViaPacketRouter = 0;
        for (int house = 0; house < 4; house++) {
            auto* player = new NodeNameType;
            player->Address = Node((unsigned char)(house + 1), (unsigned short)(5000 + house));
            player->HouseIndex = house;
            Session.Players.Add(player);
            players.push_back(player);
            Session.PlayerPorts[Session.Players.Count() - 1] = (unsigned short)(5000 + house);
        }
        ASSERT_TRUE(ipx.Init());
    }
    void TearDown() override {
        for (NodeNameType* player : players) {
            Session.Players.Delete(player);
            delete player;
        }
        PacketTransport = saved_transport;
        Session.Type = saved_type;
        Session.ViaPacketRouter = saved_via;
        std::memcpy(Session.PlayerPorts, saved_ports, sizeof saved_ports);
        Set_Address_Protocol(protocol);
    }
    bool Connect(int house) {
        IPXAddressClass address = Node((unsigned char)(house + 1), (unsigned short)(5000 + house));
        return ipx.Create_Connection(house, u"Player", &address);
    }

    tv2test::FakeClock clock;
    KeptTransport transport;
    IPXManagerClass ipx{455, 558, 160, 32, 0x8813, 0xAA04};
    std::vector<NodeNameType*> players;
    WinsockInterfaceClass* saved_transport = nullptr;
    int protocol = 1;
    GameType saved_type = GAME_NORMAL;
    unsigned char saved_via = 0;
    unsigned short saved_ports[8] = {};
    int saved_players = 0;
};

TEST_F(Manager, InitMakesTheTwoChannelsOfItsSizes) {
    EXPECT_EQ(ipx.TransportReady, 1);
    EXPECT_EQ(ipx.IsListening, 1);
    ASSERT_NE(ipx.GlobalChannel, nullptr);
    ASSERT_NE(ipx.LobbyChannel, nullptr);
    EXPECT_EQ(ipx.GlobalChannel->Queue->Max_Send(), 160);
    EXPECT_EQ(ipx.GlobalChannel->Queue->Max_Receive(), 320);
    EXPECT_EQ(ipx.GlobalChannel->MaxPacketLen, 471);
    EXPECT_EQ(ipx.GlobalChannel->MagicNum, 0x1236);
    EXPECT_EQ(ipx.LobbyChannel->Queue->Max_Send(), 32);
    EXPECT_EQ(ipx.LobbyChannel->Queue->Max_Receive(), 64);
    EXPECT_EQ(ipx.LobbyChannel->MagicNum, 0xCDEF);
    ASSERT_TRUE(Connect(1));
    EXPECT_EQ(ipx.Connections[0]->MaxPacketLen, 572);
    EXPECT_EQ(ipx.Connections[0]->Queue->Max_Receive(), 32);
    // Outside internet games a manager whose transport did not start refuses.
    IPXManagerClass lan(455, 558, 160, 32, 0x8813, 0xAA04);
    Session.Type = GAME_IPX;
    EXPECT_FALSE(lan.Init());
    EXPECT_EQ(lan.GlobalChannel, nullptr);
    char data[1] = {'x'};
    EXPECT_FALSE(lan.Send_Private_Message(data, 1, 1, -1));
}

TEST_F(Manager, SevenConnectionsAtMost) {
    for (int id = 1; id <= 7; id++) EXPECT_TRUE(Connect(id)) << id;
    EXPECT_FALSE(Connect(8));
    EXPECT_EQ(ipx.ConnectionCount, 7);
    EXPECT_TRUE(ipx.Delete_Connection(4));
    EXPECT_FALSE(ipx.Delete_Connection(4));
    EXPECT_EQ(ipx.ConnectionCount, 6);
    EXPECT_EQ(ipx.Connections[3]->ID, 5);
    EXPECT_EQ(ipx.Connections[6], nullptr);
    EXPECT_TRUE(Connect(8));
}

TEST_F(Manager, APrivateSendToAllWithOneFullQueueSendsNone) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    ASSERT_TRUE(Connect(3));
    char data[4] = {'f', 'i', 'l', 'l'};
    for (int i = 0; i < 32; i++) ASSERT_TRUE(ipx.Send_Private_Message(data, 4, 1, 2)) << i;
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, 2));
    EXPECT_EQ(ipx.SendOverflow, 1u);
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, -1));
    EXPECT_EQ(ipx.SendOverflow, 2u);
    EXPECT_EQ(ipx.Private_Num_Send(1), 0);
    EXPECT_EQ(ipx.Private_Num_Send(3), 0);
    EXPECT_EQ(ipx.Private_Num_Send(-1), 32);
    EXPECT_FALSE(ipx.Send_Private_Message(data, 4, 1, 6));
    EXPECT_EQ(ipx.SendOverflow, 3u);
    ASSERT_TRUE(ipx.Delete_Connection(2));
    EXPECT_TRUE(ipx.Send_Private_Message(data, 4, 1, -1));
    EXPECT_EQ(ipx.Private_Num_Send(1), 1);
    EXPECT_EQ(ipx.Private_Num_Send(3), 1);
    // Each goes to its player.
    for (int i = 0; i < ipx.ConnectionCount; i++) ASSERT_TRUE(ipx.Connections[i]->Service());
    ASSERT_EQ(transport.Sent.size(), 2u);
    EXPECT_EQ(transport.Sent[0].To, players[1]->Address);
    EXPECT_EQ(transport.Sent[1].To, players[3]->Address);
}

TEST_F(Manager, RoutedSendsToAllGoOnceThroughTheMulticastConnection) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    Session.ViaPacketRouter = 1;
    char data[2] = {'m', 'c'};
    EXPECT_FALSE(ipx.Send_Private_Message(data, 2, 1, -1));
    ASSERT_TRUE(ipx.Create_Multicast_Connection());
    EXPECT_EQ(ipx.MulticastConnection->ID, -1);
    EXPECT_EQ(std::u16string((char16_t const*)ipx.MulticastConnection->Name), u"Multicast");
    EXPECT_EQ(ipx.MulticastConnection->Address, players[0]->Address);
    EXPECT_TRUE(ipx.Send_Private_Message(data, 2, 1, -1));
    EXPECT_EQ(ipx.MulticastConnection->Queue->Num_Send(), 1);
    EXPECT_EQ(ipx.Private_Num_Send(-1), 0);
    CommHeaderType header;
    std::memcpy(&header, ipx.MulticastConnection->Queue->Get_Send(0)->Buffer, sizeof header);
    EXPECT_EQ(header.ForwardMask, 0xFF);
}

TEST_F(Manager, ReadingTakesOnePacketOfEachConnectionInTurn) {
    for (int id = 1; id <= 3; id++) ASSERT_TRUE(Connect(id));
    for (int id = 1; id <= 3; id++) {
        for (unsigned n = 0; n < 2; n++) {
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

TEST_F(Manager, DeletingTheLastOfTheRoundStartsItAgain) {
    for (int id = 1; id <= 3; id++) ASSERT_TRUE(Connect(id));
    ipx.NextConnection = 2;
    ASSERT_TRUE(ipx.Delete_Connection(3));
    EXPECT_EQ(ipx.NextConnection, 0);
    ipx.NextConnection = 1;
    ASSERT_TRUE(ipx.Delete_Connection(1));
    EXPECT_EQ(ipx.NextConnection, 0);
}

TEST_F(Manager, AGlobalMessageToAPlayerGoesToItsAddressAndPort) {
    char data[3] = {'h', 'e', 'y'};
    EXPECT_FALSE(ipx.Send_Global_Message_To_Player(data, 3, 1, 0));
    EXPECT_FALSE(ipx.Send_Global_Message_To_Player(data, 3, 1, 9));
    EXPECT_EQ(ipx.Global_Num_Send(), 0);
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(data, 3, 1, 2));
    ASSERT_EQ(ipx.Global_Num_Send(), 1);
    SendQueueType const* entry = ipx.GlobalChannel->Queue->Get_Send(0);
    EXPECT_EQ(entry->Port, 5002);
    IPXAddressClass to;
    std::memcpy(&to, entry->ExtraBuffer, sizeof to);
    EXPECT_EQ(to, players[2]->Address);
    CommHeaderType header;
    std::memcpy(&header, entry->Buffer, sizeof header);
    EXPECT_EQ(header.Code, ConnectionClass::PACKET_DATA_ACK);
    // A player known only by the broadcast address is sent to unacknowledged.
    players[3]->Address = IPXAddressClass();
    ASSERT_TRUE(ipx.Send_Global_Message_To_Player(data, 3, 1, 3));
    std::memcpy(&header, ipx.GlobalChannel->Queue->Get_Send(1)->Buffer, sizeof header);
    EXPECT_EQ(header.Code, ConnectionClass::PACKET_DATA_NOACK);
}

TEST_F(Manager, TimingReachesTheConnectionsAndTheGlobalChannelWhenAsked) {
    ASSERT_TRUE(Connect(1));
    ipx.Set_Timing(15, 9, 600, false);
    EXPECT_EQ(ipx.Connections[0]->RetryDelta, 15u);
    EXPECT_EQ(ipx.Connections[0]->MaxRetries, 9u);
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 2u);
    ipx.Set_Timing(20, 9, 600, true);
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 20u);
    ipx.Save_Timing();
    ipx.Set_External_Timing(1, 1, 1);
    EXPECT_EQ(ipx.GlobalChannel->Timeout, 1u);
    ipx.Restore_Timing();
    EXPECT_EQ(ipx.GlobalChannel->RetryDelta, 20u);
    EXPECT_EQ(ipx.GlobalChannel->Timeout, 600u);
    ipx.Set_Lobby_Timing(7, 8, 9);
    EXPECT_EQ(ipx.LobbyChannel->Timeout, 9u);
    EXPECT_EQ(ipx.Connections[0]->Timeout, 600u);
}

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
    transport.Arrive(Global_Packet(0x1236, 1, 0, "lobby talk"), Node(9), 7000);
    transport.Arrive(Global_Packet(0xCDEF, 1, 0, "router"), Node(9), 7000);
    transport.Arrive(Private_Packet(0, "stranger"), Node(77, 5001), 5001);
    transport.Arrive(Private_Packet(1, "friend"), Node(2, 5001), 5001);
    transport.Arrive({'\x77', '\x77', 0, 0}, Node(9), 7000);
    EXPECT_TRUE(ipx.Service());
    EXPECT_TRUE(transport.Arrived.empty());
    EXPECT_EQ(ipx.Global_Num_Receive(), 1);
    EXPECT_EQ(ipx.Lobby_Num_Receive(), 0);
    char buf[600];
    int len = 0;
    int from = -1;
    ASSERT_TRUE(ipx.Get_Private_Message(buf, &len, &from));
    EXPECT_EQ(std::string(buf, size_t(len)), "friend");
    EXPECT_EQ(from, 1);
    EXPECT_FALSE(ipx.Get_Private_Message(buf, &len, &from));
    IPXAddressClass sender;
    unsigned short product = 0;
    ASSERT_TRUE(ipx.GlobalChannel->Get_Packet(buf, &len, &sender, &product));
    EXPECT_EQ(std::string(buf, size_t(len)), "lobby talk");
    EXPECT_EQ(sender, Node(9, 7000));
    // The router's channel is read only while the game goes through the router.
    Session.ViaPacketRouter = 1;
    transport.Arrive(Global_Packet(0xCDEF, 1, 0, "router"), Node(9), 7000);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(ipx.Lobby_Num_Receive(), 1);
}

TEST_F(Manager, DatagramsOfNoPacketsLengthAreRefusedAndTheRestStillArrive) {
    transport.Arrive(Global_Packet(0x1236, 1, 0, std::string(456, 'x')), Node(9), 7000);
    std::vector<char> cut = Global_Packet(0x1236, 1, 1, "cut");
    cut.resize(12);
    transport.Arrive(cut, Node(9), 7000);
    transport.Arrive(Global_Packet(0x1236, 1, 2, "whole"), Node(9), 7000);
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(ipx.RefusedDatagrams, 2u);
    EXPECT_EQ(ipx.ReceiveOverflow, 0u);
    ASSERT_EQ(ipx.Global_Num_Receive(), 1);
}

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
    EXPECT_EQ(ipx.GlobalChannel->Queue->Get_Send(0)->SendCount, 0u);
}

TEST_F(Manager, AFailedConnectionIsNamedUntilAllIsWellAgain) {
    ASSERT_TRUE(Connect(1));
    ASSERT_TRUE(Connect(2));
    ipx.Set_Timing(2, 0xFFFFFFFFu, 10, false);
    char data[2] = {'g', 'o'};
    ASSERT_TRUE(ipx.Send_Private_Message(data, 2, 1, 2));
    EXPECT_TRUE(ipx.Service());
    EXPECT_EQ(ipx.Get_Bad_Connection(), -1);
    clock.advance_ms(16 * 12);
    EXPECT_FALSE(ipx.Service());
    EXPECT_EQ(ipx.Get_Bad_Connection(), 2);
    // Its acknowledgement comes: the connection is well again.
    CommHeaderType ack = {};
    ack.MagicNumber = 0xAA04;
    ack.Code = ConnectionClass::PACKET_ACK;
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
    EXPECT_EQ(ipx.Avg_Response_Time(1), 5);
    EXPECT_EQ(ipx.Response_Time(), 5);
    ipx.Reset_Response_Time(true);
    EXPECT_EQ(ipx.Response_Time(), 0);
}

} // namespace
} // namespace ipxmgr_test
