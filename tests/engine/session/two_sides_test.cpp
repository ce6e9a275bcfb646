// A network game's start between two real processes on this machine, each with its own socket
// transport, manager and houses: each side makes its one connection to the other and knows the
// host, packets go both ways over it, and the loading progress of one side reaches the other; then
// a full send queue holds the progress for its time bound and no longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/shell.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/fake_clock.h"

namespace two_sides_test {
namespace {

constexpr int ANN = 0, BOB = 1;
char const* const NAMES[2] = {"Ann", "Bob"};
// Long enough for a loaded machine's sanitized build; a side that waits this long has failed.
constexpr int LIMIT_TICKS = 60 * 60;

// The address a peer reaches this machine at: a datagram from the loopback address is taken as
// the packet router's. No port: the transport's sender addresses carry none.
IPXAddressClass Here() {
    std::vector<unsigned char> const ip = nettest::expected_local_address();
    unsigned char const net[4] = {};
    unsigned char node[6] = {};
    std::memcpy(node, ip.data(), 4);
    return IPXAddressClass(net, node);
}

std::string Dotted() {
    std::vector<unsigned char> const ip = nettest::expected_local_address();
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

// One side of an internet game of two without the packet router: both houses, named for their
// players; the local player first in the session's list, as every lobby leaves it.
struct Side {
    Side(int own_id, unsigned short own, unsigned short alternate, unsigned short other) {
        Set_Address_Protocol(2);
        Clear_Rules_World();
        for (char const* type : {"Gold", "Jade"}) new HouseTypeClass(type);
        for (int i = 0; i < 2; ++i) {
            houses[i] = new HouseClass(HouseTypes[i]);
            houses[i]->ID = i;
            houses[i]->IsHuman = true;
            Char_To_Wide(houses[i]->UINameText, NAMES[i], 20);
        }
        PlayerPtr = houses[own_id];
        UDPInterfaceClass::UDPListenPort = own;
        UDPInterfaceClass::AlternateListenPort = alternate;
        Transport = std::make_unique<UDPInterfaceClass>();
        if (!Transport->Open_Socket(0)) return;
        for (int i = 0; i < Transport->LocalAddresses.Count(); i++) delete[] Transport->LocalAddresses[i];
        Transport->LocalAddresses.Clear();
        // The progress goes to everybody: here everybody is the other side.
        Transport->Set_Broadcast_Address(Dotted().c_str(), other);
        PacketTransport = Transport.get();
        Session.Type = GAME_INTERNET;
        Session.RouterAllowed = 0;
        Session.ViaPacketRouter = 0;
        Char_To_Wide(Session.HostName, NAMES[ANN], 20);
        std::memset(Session.Handle, 0, sizeof Session.Handle);
        std::strcpy(Session.Handle, NAMES[own_id]);
        for (int id : {own_id, 1 - own_id}) {
            auto* player = new NodeNameType;
            Char_To_Wide(player->Name, NAMES[id], NodeNameType::NAME_LENGTH);
            player->HouseIndex = id;
            player->Address = Here();
            Session.Players.Add(player);
        }
        Session.PlayerPorts[0] = own;
        Session.PlayerPorts[1] = other;
        Ready = Ipx.Init();
        Ipx.Set_Timing(2, 0xFFFFFFFFul, 625, false);
        Ipx.Set_Timing(2, 0xFFFFFFFFul, 625, true);
    }
    ~Side() {
        for (int id = 0; id < 2; ++id) Ipx.Delete_Connection(id);
        // What is still queued goes nowhere after this side, and the later cases find no transport.
        IPXAddressClass here = Here();
        Ipx.Discard_Global_Packets_To(&here, Session.PlayerPorts[1]);
        Ipx.TransportReady = 0;
        for (int i = 0; i < Session.Players.Count(); ++i) delete Session.Players[i];
        Session.Players.Clear();
        PacketTransport = nullptr;
        Clear_Rules_World();
    }
    // The socket's waiting datagrams in, the manager's service, the queued datagrams out.
    static void Pump() {
        auto* transport = static_cast<UDPInterfaceClass*>(PacketTransport);
        SOCKET const s = transport->Socket;
        for (int i = 0; i < 256 && nettest::readable_now(int(s)); i++)
            transport->Message_Handler(nullptr, 1140, WPARAM(s), FD_READ);
        Ipx.Service();
        for (int i = 0; i < 256 && transport->OutBuffers.Count() > 0; i++)
            transport->Message_Handler(nullptr, 1140, WPARAM(s), FD_WRITE);
    }
    // The next private packet's first byte and its sender, pumping until one comes or time is up.
    static bool Private(char& kind, int& from) {
        CDTimerClass<SystemTimerClass> limit(LIMIT_TICKS);
        while (int(limit) > 0) {
            Pump();
            char buffer[600];
            int length = 0;
            if (Ipx.Get_Private_Message(buffer, &length, &from) && length >= 1) {
                kind = buffer[0];
                return true;
            }
        }
        return false;
    }
    // Until the other side has acknowledged every packet sent, or time is up.
    static void Drain() {
        CDTimerClass<SystemTimerClass> limit(LIMIT_TICKS);
        while ((Ipx.Global_Num_Send() > 0 || Ipx.Private_Num_Send(1 - PlayerPtr->ID) > 0) && int(limit) > 0)
            Pump();
    }
    std::unique_ptr<UDPInterfaceClass> Transport;
    HouseClass* houses[2] = {};
    bool Ready = false;
};

// Bob's side: its connection, Ann's "go", the loading steps, then each acknowledged.
int Bob_Side(unsigned short own, unsigned short alternate, unsigned short ann_port) {
    Seen.Reset();
    Side bob(BOB, own, alternate, ann_port);
    if (!bob.Ready) return 10;
    // The other side's house under another name than its player's: no game starts.
    Char_To_Wide(bob.houses[ANN]->UINameText, "Amy", 20);
    if (Session.Create_Connections()) return 11;
    Char_To_Wide(bob.houses[ANN]->UINameText, NAMES[ANN], 20);
    Ipx.Delete_Connection(ANN);
    if (!Session.Create_Connections()) return 12;
    if (Ipx.Num_Connections() != 1 || Ipx.Connection_ID(0) != ANN) return 13;
    if (Session.HostID != ANN) return 14;
    char kind = 0;
    int from = -1;
    if (!Side::Private(kind, from) || kind != 'G' || from != ANN) return 15;
    char const ready = 'R';
    if (!Ipx.Send_Private_Message(const_cast<char*>(&ready), 1, 1, ANN)) return 16;

    Seen.CallBackPump = &Side::Pump;
    Seen.RealNamedSends = true;
    for (int percent : {20, 60, 100}) {
        int const started = SystemTimerClass()();
        Session.Update_Progress(percent);
        if (SystemTimerClass()() - started > 240 + 2) return 17;
    }
    Seen.CallBackPump = nullptr;
    // Only the last step went by name, acknowledged.
    if (Seen.NamedSends.size() != 1 || !Seen.NamedSends[0].Ack || Seen.NamedSends[0].Name != NAMES[ANN])
        return 18;
    Side::Drain();
    if (Ipx.Global_Num_Send() != 0) return 19;
    // Ann says she has seen the last step before Bob's side goes away.
    if (!Side::Private(kind, from) || kind != 'E' || from != ANN) return 20;
    return 0;
}

class TwoSides : public testing::Test {
protected:
    void SetUp() override {
        saved_ports[0] = UDPInterfaceClass::UDPListenPort;
        saved_ports[1] = UDPInterfaceClass::AlternateListenPort;
        saved_type = Session.Type;
        saved_player = PlayerPtr;
        saved_router = Session.RouterAllowed;
        setenv("TV2_NATIVE_TEST_NO_BROADCAST", "1", 1);
        // Bob's steps are sent by how far his own bar is: a bar an earlier case left full would
        // send every step as the last.
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        Progress.End();
    }
    void TearDown() override {
        UDPInterfaceClass::UDPListenPort = saved_ports[0];
        UDPInterfaceClass::AlternateListenPort = saved_ports[1];
        Session.Type = saved_type;
        Session.RouterAllowed = saved_router;
        Session.HostID = -1;
        Session.HostName[0] = 0;
        std::memset(Session.PlayerPorts, 0, sizeof Session.PlayerPorts);
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        Progress.End();
        PlayerPtr = saved_player;
        Set_Address_Protocol(1);
        unsetenv("TV2_NATIVE_TEST_NO_BROADCAST");
        Seen.Reset();
    }
    unsigned short saved_ports[2] = {};
    GameType saved_type = GAME_NORMAL;
    HouseClass* saved_player = nullptr;
    unsigned char saved_router = 1;
};

TEST_F(TwoSides, EachMakesItsConnectionKnowsTheHostAndSeesTheOthersLoading) {
    if (nettest::expected_local_address()[0] == 127) GTEST_SKIP() << "no interface but the loopback";
    unsigned short const ann_port = nettest::free_port(), bob_port = nettest::free_port();
    unsigned short const ann_alt = nettest::free_port(), bob_alt = nettest::free_port();
    ASSERT_NE(ann_port, bob_port);
    int const bob = nettest::fork_peer([&] { return Bob_Side(bob_port, bob_alt, ann_port); });
    {
        Seen.Reset();
        Side ann(ANN, ann_port, ann_alt, bob_port);
        ASSERT_TRUE(ann.Ready);
        ASSERT_TRUE(Session.Create_Connections());
        ASSERT_EQ(Ipx.Num_Connections(), 1);
        EXPECT_EQ(Ipx.Connection_ID(0), BOB);
        EXPECT_EQ(Session.HostID, ANN);
        char const go = 'G';
        ASSERT_TRUE(Ipx.Send_Private_Message(const_cast<char*>(&go), 1, 1, BOB));
        char kind = 0;
        int from = -1;
        ASSERT_TRUE(Side::Private(kind, from));
        EXPECT_EQ(kind, 'R');
        EXPECT_EQ(from, BOB);

        // Bob's loading steps as they come in, read as the loading screen's bar of his slot.
        std::vector<int> seen;
        Progress.Initialize(100.0, 2, nullptr);
        CDTimerClass<SystemTimerClass> limit(LIMIT_TICKS);
        while ((seen.empty() || seen.back() != 100) && int(limit) > 0) {
            Side::Pump();
            unsigned char packet[600];
            int length = 0;
            IPXAddressClass sender;
            unsigned short product = 0;
            while (Ipx.Get_Global_Message(packet, length, sender, product)) {
                int command = 0;
                std::memcpy(&command, packet, sizeof command);
                if (length != 51 || command != 15) continue;
                EXPECT_STREQ(reinterpret_cast<char const*>(packet + 4), NAMES[BOB]);
                int percent = 0;
                std::memcpy(&percent, packet + 47, sizeof percent);
                Progress.Set_Progress_Percent(1, percent, Point2D{-1, -1});
                seen.push_back(int(Progress.Get_Current_Progress(1) * 100.0 + 0.5));
            }
        }
        EXPECT_EQ(seen, (std::vector<int>{20, 60, 100}));
        char const end = 'E';
        ASSERT_TRUE(Ipx.Send_Private_Message(const_cast<char*>(&end), 1, 1, BOB));
        Side::Drain();
        EXPECT_EQ(nettest::wait_peer(bob, 60000), 0);
    }
}

// Ann's side with Bob silent: six acknowledged packets wait for him, so the last loading step
// waits for the queue, and gives up once 240 ticks have passed on the clock.
TEST_F(TwoSides, AFullSendQueueHoldsTheLastStepForItsBoundOnly) {
    // The clock moves only as the code under test sleeps; the packets are queued on it too.
    tv2test::FakeClock clock;
    unsigned short const ann_port = nettest::free_port(), bob_port = nettest::free_port();
    Seen.Reset();
    Side ann(ANN, ann_port, nettest::free_port(), bob_port);
    ASSERT_TRUE(ann.Ready);
    ASSERT_TRUE(Session.Create_Connections());
    Seen.RealCallBack = false;
    Seen.RealNamedSends = true;
    unsigned char packet[51] = {1};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Ipx.Send_Global_Message_To_Player(packet, 51, 1, BOB));
    int const started = SystemTimerClass()();
    Session.Update_Progress(100);
    int const waited = SystemTimerClass()() - started;
    EXPECT_EQ(Ipx.Global_Num_Send(), 6);
    EXPECT_GE(waited, 240);
    // One sleep of 20 ms past the bound at most.
    EXPECT_LE(waited, 242);
    EXPECT_GT(Seen.CallBacks, 2);
}

} // namespace
} // namespace two_sides_test
