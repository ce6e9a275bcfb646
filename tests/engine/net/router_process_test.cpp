// The packet router as a program of its own: the game starts the set program, which says hello on
// the lobby channel, gets the player list with players without a connection inactive, reports an
// address change that becomes an event, and ends on the shutdown message, or hangs and is ended.
// Three game processes, the router's master and two players, exchange private packets through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/connect.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace router_process_test {
namespace {

UDPInterfaceClass* Transport = nullptr;

// The game's background service: the sockets' datagrams in, the manager's service, the queued
// datagrams out on both sockets.
void Pump() {
    if (Transport == nullptr) return;
    SOCKET const primary = Transport->Socket, alternate = Transport->AltSocket;
    for (int i = 0; i < 64 && nettest::readable_now(int(primary)); i++)
        Transport->Message_Handler(nullptr, 1140, WPARAM(primary), FD_READ);
    for (int i = 0; i < 64 && nettest::readable_now(int(alternate)); i++)
        Transport->Message_Handler(nullptr, 1141, WPARAM(alternate), FD_READ);
    Ipx.Service();
    for (int i = 0; i < 64 && Transport->OutBuffers.Count() > 0; i++)
        Transport->Message_Handler(nullptr, 1140, WPARAM(primary), FD_WRITE);
    for (int i = 0; i < 64 && Transport->AltOutBuffers.Count() > 0; i++)
        Transport->Message_Handler(nullptr, 1141, WPARAM(alternate), FD_WRITE);
}

std::string Read_All(std::string const& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This machine as the router master of a routed internet game of three: the transport on free
// ports, the set router program our fake, the local house, the controller's list.
struct RouterMaster : ::testing::Test {
    void SetUp() override {
        saved_ports[0] = UDPInterfaceClass::UDPListenPort;
        saved_ports[1] = UDPInterfaceClass::AlternateListenPort;
        saved_ports[2] = UDPInterfaceClass::AlternateSendPort;
        saved_ports[3] = UDPInterfaceClass::LoopbackPort;
        saved_type = Session.Type;
        saved_routed = Session.ViaPacketRouter;
        saved_protocol = IPXProtocol;
        saved_player = PlayerPtr;
        saved_frame = Frame;
        UDPInterfaceClass::UDPListenPort = nettest::free_port();
        UDPInterfaceClass::AlternateListenPort = nettest::free_port();
        UDPInterfaceClass::AlternateSendPort = nettest::free_port();
        UDPInterfaceClass::LoopbackPort = nettest::free_port();
        Set_Address_Protocol(2);
        transport = std::make_unique<UDPInterfaceClass>();
        ASSERT_TRUE(transport->Open_Socket(0));
        // The controller needs a local address to start a router.
        if (transport->LocalAddresses.Count() == 0) {
            auto* here = new unsigned char[4];
            std::memcpy(here, nettest::expected_local_address().data(), 4);
            transport->LocalAddresses.Add(here);
        }
        Transport = transport.get();
        PacketTransport = Transport;
        Session.Type = GAME_INTERNET;
        Session.ViaPacketRouter = 1;
        unsigned char const net[4] = {};
        unsigned char node[6] = {};
        std::memcpy(node, nettest::expected_local_address().data(), 4);
        self.Address = IPXAddressClass(net, node);
        self.HouseIndex = 0;
        Session.Players.Add(&self);
        Session.PlayerPorts[0] = UDPInterfaceClass::UDPListenPort;
        ASSERT_TRUE(Ipx.Init());
        // As a session sets them: resent every two ticks, given up after ten seconds.
        Ipx.Set_Lobby_Timing(2, 0xFFFFFFFFul, 600);
        // The session's set-up: the router master, here, is whom the lobby channel talks to.
        saved_router = Session.PacketRouterAddress;
        saved_translate = Session.PacketRouterAddressTranslate;
        Session.PacketRouterAddress = self.Address;
        Ipx.Set_Lobby_Address(self.Address);
        OwnerTalk.Reset();
        OutList.Clear();
        local = new HouseClass(&type);
        PlayerPtr = local;
        Add_Entry(local->ID, "Alma", UDPInterfaceClass::UDPListenPort, true);
        Add_Entry(1, "Bert", 5001, false);
        Add_Entry(3, "Dana", 5003, false);
        Frame = 0;
        setenv("TV2_FAKE_ROUTER_CONTROL", std::to_string(UDPInterfaceClass::AlternateSendPort).c_str(), 1);
        setenv("TV2_FAKE_ROUTER_REPLY", std::to_string(UDPInterfaceClass::AlternateListenPort).c_str(), 1);
        setenv("TV2_FAKE_ROUTER_GAME", "0", 1);
        setenv("TV2_FAKE_ROUTER_LOG", log.c_str(), 1);
        std::snprintf(OwnerTalk.RouterProgram, sizeof OwnerTalk.RouterProgram, "%s", FAKE_ROUTER_PROGRAM);
        nettest::CallBackPump = Pump;
    }
    void TearDown() override {
        nettest::CallBackPump = nullptr;
        // A router left by a failed case is ended.
        OwnerTalk.Wait_For_Router_Shutdown(0, true);
        nettest::Stop_Controller_And_Manager();
        Session.Players.Clear();
        PacketTransport = nullptr;
        Transport = nullptr;
        transport.reset();
        PlayerPtr = saved_player;
        delete local;
        Frame = saved_frame;
        Session.Type = saved_type;
        Session.ViaPacketRouter = saved_routed;
        Session.PacketRouterAddress = saved_router;
        // The started router sets it: a later case's packets to this machine would go to a router.
        Session.PacketRouterAddressTranslate = saved_translate;
        Set_Address_Protocol(saved_protocol);
        UDPInterfaceClass::UDPListenPort = saved_ports[0];
        UDPInterfaceClass::AlternateListenPort = saved_ports[1];
        UDPInterfaceClass::AlternateSendPort = saved_ports[2];
        UDPInterfaceClass::LoopbackPort = saved_ports[3];
        for (char const* name : {"TV2_FAKE_ROUTER_CONTROL", "TV2_FAKE_ROUTER_REPLY", "TV2_FAKE_ROUTER_GAME",
                                 "TV2_FAKE_ROUTER_LOG", "TV2_FAKE_ROUTER_MODE"})
            unsetenv(name);
    }
    static OwnerTalkClass::ConnectionListStruct* Add_Entry(int id, char const* name, unsigned short port,
                                                           bool master) {
        auto* entry = new OwnerTalkClass::ConnectionListStruct{};
        entry->ID = (signed char)id;
        std::strncpy(entry->Name, name, sizeof entry->Name - 1);
        std::memcpy(entry->IP, nettest::expected_local_address().data(), 4);
        entry->Port = port;
        entry->Mask = (unsigned char)(1u << id);
        entry->IsActive = 1;
        entry->IsMaster = master ? 1 : 0;
        OwnerTalk.Connections.Add(entry);
        return entry;
    }
    // Started, and the ticks it took.
    bool Start(int& ticks) {
        int const started = SystemTimerClass()();
        bool const ok = OwnerTalk.Start_Router(nullptr);
        ticks = SystemTimerClass()() - started;
        return ok;
    }
    // Services the game until the router's log holds `text`, or a minute passes: the router is a
    // process of its own, which a loaded machine may not run for seconds.
    bool Wait_For_Log(std::string const& text) {
        CDTimerClass<SystemTimerClass> limit(60 * 60);
        while (int(limit) > 0) {
            Pump();
            if (Read_All(log).find(text) != std::string::npos) return true;
        }
        return false;
    }

    tv2test::TempDir folder;
    std::string const log = folder.file("router.log");
    std::unique_ptr<UDPInterfaceClass> transport;
    NodeNameType self;
    HouseTypeClass type{"Routeland"};
    HouseClass* local = nullptr;
    unsigned short saved_ports[4] = {};
    GameType saved_type{};
    IPXAddressClass saved_router, saved_translate;
    decltype(Session.ViaPacketRouter) saved_routed{};
    int saved_protocol = 0;
    HouseClass* saved_player = nullptr;
    decltype(Frame) saved_frame{};
};

TEST_F(RouterMaster, TheSetRouterSaysHelloGetsTheListReportsAChangeAndEndsOnShutdown) {
    setenv("TV2_FAKE_ROUTER_MODE", "change", 1);
    int ticks = 0;
    ASSERT_TRUE(Start(ticks));
    EXPECT_LT(ticks, 1800);
    EXPECT_TRUE(OwnerTalk.RouterReady);
    ASSERT_NE(OwnerTalk.hRouterProcess, nullptr);
    // The router is told this machine's address, and only that, on its command line.
    std::vector<unsigned char> const ip = nettest::expected_local_address();
    char started[64];
    std::snprintf(started, sizeof started, "start %d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    EXPECT_TRUE(Wait_For_Log(started)) << Read_All(log);

    // Bert has a connection, Dana none: she is sent inactive. The wait ends with the router's
    // acknowledgement, long before its 900 ticks.
    IPXAddressClass bert = self.Address;
    ASSERT_TRUE(Ipx.Create_Connection(1, u"Bert", &bert));
    Frame = 1;
    int const before = SystemTimerClass()();
    OwnerTalk.Send_Player_List();
    EXPECT_LT(SystemTimerClass()() - before, 600);
    EXPECT_EQ(Ipx.Lobby_Num_Send(), 0);
    char list[160];
    std::snprintf(list, sizeof list, "list %d:Alma:%u:m1:a1:%u 1:Bert:2:m0:a1:5001 3:Dana:8:m0:a0:5003",
                  int(local->ID), 1u << local->ID, unsigned(UDPInterfaceClass::UDPListenPort));
    EXPECT_TRUE(Wait_For_Log(list)) << Read_All(log);

    // The router's address change for player 1 becomes one event of the local house.
    // Each wait on the router ends at what it waits for; a minute at most, as Wait_For_Log.
    CDTimerClass<SystemTimerClass> limit(60 * 60);
    while (OutList.Count == 0 && int(limit) > 0) Pump();
    nettest::Expect_One_Address_Change(local->ID, 1, {10, 1, 2, 3});

    OwnerTalk.Send_Remove_Player(1);
    EXPECT_TRUE(Wait_For_Log("remove 1"));
    OwnerTalk.Send_Shutdown();
    EXPECT_TRUE(OwnerTalk.Wait_For_Router_Shutdown(5000, false));
    EXPECT_EQ(OwnerTalk.hRouterProcess, nullptr);
    EXPECT_NE(Read_All(log).find("shutdown"), std::string::npos);
    Ipx.Delete_Connection(1);
}

TEST_F(RouterMaster, AHangingRouterKeepsItsHandleUntilItIsEnded) {
    setenv("TV2_FAKE_ROUTER_MODE", "hang", 1);
    int ticks = 0;
    ASSERT_TRUE(Start(ticks));
    EXPECT_LT(ticks, 1800);
    HANDLE const process = OwnerTalk.hRouterProcess;
    ASSERT_NE(process, nullptr);
    OwnerTalk.Send_Shutdown();
    ASSERT_TRUE(Wait_For_Log("shutdown"));
    EXPECT_FALSE(OwnerTalk.Wait_For_Router_Shutdown(200, false));
    EXPECT_EQ(OwnerTalk.hRouterProcess, process);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 259u);
    // Forced, it is ended and the handle let go.
    EXPECT_TRUE(OwnerTalk.Wait_For_Router_Shutdown(200, true));
    EXPECT_EQ(OwnerTalk.hRouterProcess, nullptr);
    EXPECT_FALSE(GetExitCodeProcess(process, &code));
}

// A private packet as a player's game sends it through the router: the mask of whom it is for,
// and the router's port when the router runs elsewhere.
std::vector<unsigned char> Routed_Packet(unsigned char mask, unsigned short forward_port, int value) {
    CommHeaderType header = {};
    header.MagicNumber = Ipx.ProductID;
    header.Code = ConnectionClass::PACKET_DATA_NOACK;
    header.ForwardMask = mask;
    header.ForwardPort = forward_port;
    std::vector<unsigned char> packet(sizeof header + sizeof value);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, &value, sizeof value);
    return packet;
}

// The datagram's frame: the packet's 32-bit check, then the packet.
std::vector<unsigned char> Framed(std::vector<unsigned char> const& packet) {
    unsigned check = 0;
    for (size_t i = 0; i < packet.size(); i += 4) {
        unsigned word = 0;
        for (size_t k = 0; k < 4 && i + k < packet.size(); k++) word |= unsigned(packet[i + k]) << (8 * k);
        check = ((check << 1) | (check >> 31)) + word;
    }
    std::vector<unsigned char> datagram(4);
    std::memcpy(datagram.data(), &check, 4);
    datagram.insert(datagram.end(), packet.begin(), packet.end());
    return datagram;
}

// Bert plays on another machine, here a socket on a loopback address of its own. This machine's
// packet for him goes to the router with his mask, and on to him through this machine with the
// sender's mask; his packet for this machine comes in with the router's port, goes to the router
// and back, and reaches his connection by his mask.
TEST_F(RouterMaster, PrivatePacketsGoThroughTheRouterToThePlayersTheirMaskNames) {
    unsigned char const bert_ip[4] = {127, 0, 0, 2};
    nettest::Plain bert(bert_ip);
    ASSERT_NE(bert.port, 0);
    for (int i = 0; i < OwnerTalk.Connections.Count(); i++)
        if (OwnerTalk.Connections[i]->ID == 1) {
            std::memcpy(OwnerTalk.Connections[i]->IP, bert_ip, 4);
            OwnerTalk.Connections[i]->Port = bert.port;
        }
    setenv("TV2_FAKE_ROUTER_GAME", std::to_string(UDPInterfaceClass::LoopbackPort).c_str(), 1);
    int ticks = 0;
    ASSERT_TRUE(Start(ticks));
    unsigned char const net[4] = {};
    unsigned char node[6] = {};
    std::memcpy(node, bert_ip, 4);
    IPXAddressClass bert_address(net, node);
    ASSERT_TRUE(Ipx.Create_Connection(1, u"Bert", &bert_address));
    OwnerTalk.Send_Player_List();
    ASSERT_TRUE(Wait_For_Log("list"));
    unsigned char const alma_mask = (unsigned char)(1u << local->ID);

    int const to_bert = 0x5157;
    ASSERT_TRUE(Ipx.Send_Private_Message(const_cast<int*>(&to_bert), 4, 0, 1));
    std::vector<unsigned char> got;
    CDTimerClass<SystemTimerClass> limit(60 * 60);
    while (got.empty() && int(limit) > 0) {
        Pump();
        got = bert.receive_now();
    }
    ASSERT_EQ(got.size(), 4 + sizeof(CommHeaderType) + 4);
    EXPECT_EQ(got, Framed(Routed_Packet(alma_mask, 0, to_bert)));

    int const from_bert = 0xBE27;
    std::vector<unsigned char> const here = nettest::expected_local_address();
    bert.send_to(Framed(Routed_Packet(alma_mask, UDPInterfaceClass::LoopbackPort, from_bert)), here.data(),
                 UDPInterfaceClass::UDPListenPort);
    int value = 0, length = 0, id = -1;
    bool arrived = false;
    CDTimerClass<SystemTimerClass> back(60 * 60);
    while (!arrived && int(back) > 0) {
        Pump();
        arrived = Ipx.Get_Private_Message(&value, &length, &id);
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(value, from_bert);
    EXPECT_EQ(Read_All(log).find("unknown sender"), std::string::npos) << Read_All(log);

    OwnerTalk.Send_Shutdown();
    EXPECT_TRUE(OwnerTalk.Wait_For_Router_Shutdown(5000, false));
    Ipx.Delete_Connection(1);
}

// The three players of the routed game: the router's master (this process) and two players in
// processes of their own, player 3 among them.
struct RoutedSeat {
    int id;
    char16_t const* name;
    // Where it speaks from: the master at this machine's address, the others each at a loopback
    // address of its own (the master's transport sends whatever goes to its own address to the
    // router). `opened` is the port its transport opens first, before it moves to `port`.
    unsigned char ip[4];
    unsigned short port, alternate, opened;
};

// What seat `from` sends seat `to`, and what it sends everybody, in the seats' order.
int Directed_Value(int from, int to) {
    return 0x100 * (from + 1) + to + 1;
}
int Everybody_Value(int from) {
    return 0x100 * (from + 1) + 0xAA;
}

// The private packets waiting, added to `got` as (sender id, value).
void Take_Private(std::vector<std::pair<int, int>>& got) {
    int value = 0, length = 0, id = -1;
    while (Ipx.Get_Private_Message(&value, &length, &id)) got.emplace_back(id, length == 4 ? value : -1);
}

// Exactly what the other seats send seat `to`: each one packet to it and one to everybody.
std::vector<std::pair<int, int>> Expected_At(std::vector<RoutedSeat> const& seats, int to) {
    std::vector<std::pair<int, int>> want;
    for (int from = 0; from < int(seats.size()); from++) {
        if (from == to) continue;
        want.emplace_back(seats[from].id, Directed_Value(from, to));
        want.emplace_back(seats[from].id, Everybody_Value(from));
    }
    std::sort(want.begin(), want.end());
    return want;
}

// Sends seat `me`'s packets: one to each other seat by its id, acknowledged, one to everybody
// (-1) without. The router hands a packet on with its sender's mask, so a receiver takes both on
// the sender's connection, where an acknowledged packet of the multicast connection's numbering
// would meet the directed one's of the same number.
bool Send_Routed(std::vector<RoutedSeat> const& seats, int me) {
    for (int to = 0; to < int(seats.size()); to++) {
        if (to == me) continue;
        int value = Directed_Value(me, to);
        if (!Ipx.Send_Private_Message(&value, 4, 1, seats[to].id)) return false;
    }
    int value = Everybody_Value(me);
    return Ipx.Send_Private_Message(&value, 4, 0, -1);
}

// A player of the routed game who is not the router's master, in its own process: its transport
// on its own ports (the router's game port is the master's), the session as such a player has it
// (the router reached through the master), a connection to each other player. Once the master's
// packet to everybody has come it sends its own; it ends 0 when it took exactly what the others
// sent it and its packets were acknowledged, else a code of what went wrong. It says when it
// listens at its port: the master's packet to everybody is sent once, unacknowledged, and one that
// came before would be lost.
int Routed_Player(std::vector<RoutedSeat> const& seats, int me, nettest::Signal const& ready) {
    UDPInterfaceClass::UDPListenPort = seats[me].opened;
    UDPInterfaceClass::AlternateListenPort = seats[me].alternate;
    auto own = std::make_unique<UDPInterfaceClass>();
    if (!own->Open_Socket(0) || !nettest::rebind_to(int(own->Socket), seats[me].ip, seats[me].port))
        return 10;
    Transport = own.get();
    PacketTransport = Transport;
    Session.Players.Clear();
    std::vector<std::unique_ptr<NodeNameType>> players;
    for (int k = 0; k < int(seats.size()); k++) {
        int const seat = k == 0 ? me : (k <= me ? k - 1 : k);
        players.push_back(std::make_unique<NodeNameType>());
        unsigned char const net[4] = {};
        unsigned char node[6] = {};
        std::memcpy(node, seats[seat].ip, 4);
        players.back()->Address = IPXAddressClass(net, node);
        players.back()->HouseIndex = seats[seat].id;
        Session.Players.Add(players.back().get());
        Session.PlayerPorts[k] = seats[seat].port;
    }
    // The master is the list's second, after this player.
    Session.PacketRouterAddress = players[1]->Address;
    Session.PacketRouterPort = seats[0].port;
    // Not this machine's router: its packets go to the master, which hands them to the router.
    Session.PacketRouterAddressTranslate = IPXAddressClass();
    if (!Ipx.Init()) return 11;
    Ipx.Set_Timing(2, 0xFFFFFFFFul, 600, false);
    for (int k = 0; k < int(seats.size()); k++) {
        if (k == me) continue;
        IPXAddressClass address = Session.Players[k < me ? k + 1 : k]->Address;
        if (!Ipx.Create_Connection(seats[k].id, reinterpret_cast<WCHAR const*>(seats[k].name), &address))
            return 12;
    }
    if (!Ipx.Create_Multicast_Connection()) return 13;
    ready.give();
    std::vector<std::pair<int, int>> got;
    bool sent = false;
    CDTimerClass<SystemTimerClass> limit(60 * 60);
    std::vector<std::pair<int, int>> const want = Expected_At(seats, me);
    for (;;) {
        if (int(limit) <= 0) return got.empty() ? 14 : 15;
        Pump();
        Take_Private(got);
        if (!sent) {
            for (auto const& [id, value] : got)
                if (id == seats[0].id && value == Everybody_Value(0)) sent = true;
            if (sent && !Send_Routed(seats, me)) return 16;
        }
        if (sent && got.size() >= want.size() && Ipx.Private_Num_Send(-1) == 0) break;
    }
    // Long enough for a duplicate, or a packet meant for another seat, to show.
    CDTimerClass<SystemTimerClass> linger(60);
    while (int(linger) > 0) {
        Pump();
        Take_Private(got);
    }
    std::sort(got.begin(), got.end());
    return got == want ? 0 : 17;
}

TEST_F(RouterMaster, ThreeProcessesExchangePrivatePacketsThroughTheRouterByTheirMasks) {
    if (nettest::expected_local_address()[0] == 127) GTEST_SKIP() << "no interface but the loopback";
    // Bert (1) and Dana (3) on ports of their own; the master is this process.
    std::vector<unsigned char> const here = nettest::expected_local_address();
    std::vector<RoutedSeat> const seats = {
        {local->ID,
         u"Alma",
         {here[0], here[1], here[2], here[3]},
         UDPInterfaceClass::UDPListenPort,
         UDPInterfaceClass::AlternateListenPort,
         0},
        {1, u"Bert", {127, 0, 0, 2}, nettest::free_port(), nettest::free_port(), nettest::free_port()},
        {3, u"Dana", {127, 0, 0, 3}, nettest::free_port(), nettest::free_port(), nettest::free_port()}};
    for (int i = 0; i < OwnerTalk.Connections.Count(); i++)
        for (RoutedSeat const& seat : seats)
            if (OwnerTalk.Connections[i]->ID == seat.id) {
                std::memcpy(OwnerTalk.Connections[i]->IP, seat.ip, 4);
                OwnerTalk.Connections[i]->Port = seat.port;
            }
    // The masks the packets carry: player 3's own bit, and everybody.
    EXPECT_EQ(OwnerTalk.Mask_From_ID(3), 8);
    EXPECT_EQ(OwnerTalk.Mask_From_ID(-1), 255);
    setenv("TV2_FAKE_ROUTER_GAME", std::to_string(UDPInterfaceClass::LoopbackPort).c_str(), 1);
    Session.PlayerPorts[1] = seats[1].port;
    Session.PlayerPorts[2] = seats[2].port;
    nettest::Signal bert_ready, dana_ready;
    int const bert = nettest::fork_peer([&] { return Routed_Player(seats, 1, bert_ready); });
    int const dana = nettest::fork_peer([&] { return Routed_Player(seats, 2, dana_ready); });
    int ticks = 0;
    ASSERT_TRUE(Start(ticks));
    for (int k = 1; k < int(seats.size()); k++) {
        unsigned char const net[4] = {};
        unsigned char node[6] = {};
        std::memcpy(node, seats[k].ip, 4);
        IPXAddressClass address(net, node);
        ASSERT_TRUE(
            Ipx.Create_Connection(seats[k].id, reinterpret_cast<WCHAR const*>(seats[k].name), &address));
    }
    ASSERT_TRUE(Ipx.Create_Multicast_Connection());
    OwnerTalk.Send_Player_List();
    ASSERT_TRUE(Wait_For_Log("list"));
    // Both listen before the master's first packet; a wait of minutes, only a bound.
    bool const listening = bert_ready.wait(120000) && dana_ready.wait(120000);
    if (!listening) {
        nettest::kill_peer(bert);
        nettest::kill_peer(dana);
    }
    ASSERT_TRUE(listening);
    ASSERT_TRUE(Send_Routed(seats, 0));

    std::vector<std::pair<int, int>> got;
    std::vector<std::pair<int, int>> const want = Expected_At(seats, 0);
    int status[2] = {-1, -1};
    CDTimerClass<SystemTimerClass> limit(60 * 90);
    while (int(limit) > 0 && (status[0] < 0 || status[1] < 0)) {
        Pump();
        Take_Private(got);
        if (status[0] < 0) status[0] = nettest::peer_status_now(bert);
        if (status[1] < 0) status[1] = nettest::peer_status_now(dana);
    }
    for (int i = 0; i < 2; i++)
        if (status[i] < 0) nettest::kill_peer(i == 0 ? bert : dana);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << Read_All(log);
    // 0: each took exactly its packets, every one once; see Routed_Player for the other codes.
    EXPECT_EQ(status[0], 0) << "Bert";
    EXPECT_EQ(status[1], 0) << "Dana";
    EXPECT_EQ(Read_All(log).find("unknown sender"), std::string::npos) << Read_All(log);

    OwnerTalk.Send_Shutdown();
    EXPECT_TRUE(OwnerTalk.Wait_For_Router_Shutdown(5000, false));
    for (RoutedSeat const& seat : seats)
        if (seat.id != local->ID) Ipx.Delete_Connection(seat.id);
}

} // namespace
} // namespace router_process_test
