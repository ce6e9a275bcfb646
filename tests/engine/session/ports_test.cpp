// The players' ports and connections, the loading progress sent to the other players, the clans'
// fixed alliances and the machine's id.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/shell.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/ipx.h"
#include "net/ipxconn.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/fake_clock.h"

#if !TV2_EDITION_QM
// Declared under the same condition as its one use, in the unique id test at the end, where its
// value is the last word folded in.
extern "C" uint32_t tv2port_install_id();
#endif

namespace ports_test {

// A player of the UDP form: its IP number's last byte and its port.
NodeNameType* Player(char const* name, int house, int color, unsigned char ip, unsigned short port = 0) {
    // The caller owns the entry. The tests hand it to Session.Players through Add, and TearDown
    // deletes it from there.
    auto* entry = new NodeNameType;
    Char_To_Wide(entry->Name, name, NodeNameType::NAME_LENGTH);
    entry->HouseIndex = house;
    entry->Color = color;
    // The IP number sits in the first four bytes, so ip 2 gives 10.0.0.2. Two players made with
    // the same ip are the tests' way to put them behind one address.
    unsigned char const node[6] = {10, 0, 0, ip, 0, 0};
    unsigned char net[4] = {};
    // The port goes into the first two bytes of net in the machine's own byte order, and the other
    // two stay zero.
    std::memcpy(net, &port, sizeof port);
    entry->Address = IPXAddressClass(net, node, port);
    entry->Address.Set_Port(port);
    return entry;
}

// Reads the port back out of an address. Get_Address also hands over the net and node parts, which
// are dropped here.
unsigned short Port(IPXAddressClass const& address) {
    unsigned char net[4];
    unsigned char node[6];
    unsigned short port = 0;
    address.Get_Address(net, node, &port);
    return port;
}

// Houses of a four-player game, each named for its player, and the session's lists cleared after.
class Network : public testing::Test {
protected:
    void SetUp() override {
        Seen.Reset();
        Set_Address_Protocol(2);
        Clear_Rules_World();
        // The pointers are not kept: the houses below take their types from HouseTypes by index,
        // so this needs the list empty beforehand and filled in this order.
        for (char const* name : {"Gold", "Jade", "Onyx", "Ruby"}) new HouseTypeClass(name);
        char const* const names[] = {"Ann", "Bob", "Cat", "Dan"};
        for (int i = 0; i < 4; ++i) {
            houses[i] = new HouseClass(HouseTypes[i]);
            // The id equals the index, and the same number is what Player takes as its house. The
            // connection tests expect these numbers as connection ids.
            houses[i]->ID = i;
            houses[i]->IsHuman = true;
            // Create_Connections compares this name with the player's, so a test's player must
            // carry the name of the house it is given, or the start fails.
            Char_To_Wide(houses[i]->UINameText, names[i], 20);
        }
        saved_player = PlayerPtr;
        // Ann's house is the local one, so in these tests the first player added is the machine
        // itself and the others are remote.
        PlayerPtr = houses[0];
        saved_type = Session.Type;
    }
    void TearDown() override {
        // The list does not delete its entries when cleared, so each is deleted first.
        for (int i = 0; i < Session.Players.Count(); ++i) delete Session.Players[i];
        Session.Players.Clear();
        // The seats point at the same entries as the player list, already deleted above, so they
        // are only emptied. Deleting them too would free each entry twice.
        for (NodeNameType*& seat : Session.Seats) seat = nullptr;
        // Connection ids are house ids, so 0 to 3 covers all four houses, whether or not the test
        // connected them.
        for (int id = 0; id < 4; ++id) Ipx.Delete_Connection(id);
        Ipx.TransportReady = 0;
        Session.Type = saved_type;
        Session.HostID = -1;
        Session.HostName[0] = 0;
        Session.ViaPacketRouter = 0;
        Session.PortNumberOverride = 0;
        std::memset(Session.SeatPorts, 0, sizeof Session.SeatPorts);
        std::memset(Session.PlayerPorts, 0, sizeof Session.PlayerPorts);
        // Put back before the rules world is cleared, so that PlayerPtr does not stay on one of
        // this test's houses.
        PlayerPtr = saved_player;
        Clear_Rules_World();
        Set_Address_Protocol(1);
        Seen.Reset();
    }
    // Hands the entry over to the session's list. The order of the calls sets the player's index,
    // which the tests use for PlayerPorts and Players.
    void Add(NodeNameType* player) { Session.Players.Add(player); }

    HouseClass* houses[4] = {};
    HouseClass* saved_player = nullptr;
    GameType saved_type = GAME_NORMAL;
};

// Each later port moves down one slot and the last slot keeps its old value, so removing the first
// of a..h leaves b..h with h twice.
TEST_F(Network, ARemovedPortMovesTheLaterOnesDown) {
    unsigned short const ports[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    std::memcpy(Session.PlayerPorts, ports, sizeof ports);
    Session.Remove_Player_Port(0);
    unsigned short const after[8] = {'b', 'c', 'd', 'e', 'f', 'g', 'h', 'h'};
    EXPECT_EQ(0, std::memcmp(Session.PlayerPorts, after, sizeof after));
    // The last slot has nothing behind it to move down, and -1 is no slot, so both calls leave the
    // list as it was.
    Session.Remove_Player_Port(7);
    Session.Remove_Player_Port(-1);
    EXPECT_EQ(0, std::memcmp(Session.PlayerPorts, after, sizeof after));
    // Slot 5 holds g by now. The two h behind it move down and the last slot stays, which leaves
    // three h.
    Session.Remove_Player_Port(5);
    unsigned short const again[8] = {'b', 'c', 'd', 'e', 'f', 'h', 'h', 'h'};
    EXPECT_EQ(0, std::memcmp(Session.PlayerPorts, again, sizeof again));
}

// Ann plays alone on her address; Bob, Cat and Dan share one with equal seat ports, so in colour
// order (Bob 1, Dan 2, Cat 5) the second and third get the seat port plus one and two.
TEST_F(Network, PlayersBehindOneAddressGetTheirOwnPorts) {
    Add(Player("Ann", 0, 3, 1));
    Add(Player("Bob", 1, 1, 2));
    Add(Player("Cat", 2, 5, 2));
    Add(Player("Dan", 3, 2, 2));
    // The seats in another order than the players.
    Session.Seats[0] = Session.Players[0];
    Session.Seats[1] = Session.Players[3];
    Session.Seats[2] = Session.Players[1];
    Session.Seats[3] = Session.Players[2];
    // These go by seat, not by player: seat 0 is Ann, 1 Dan, 2 Bob and 3 Cat. The results below
    // are in player order, so Cat's 5002 comes before Dan's 5001.
    int const seat_ports[8] = {6000, 5000, 5000, 5000};
    std::memcpy(Session.SeatPorts, seat_ports, sizeof seat_ports);
    // The log line is part of what is checked. Only one capture of stderr can run at a time, so
    // each must be fetched before the next begins.
    testing::internal::CaptureStderr();
    SessionPortAllocator::Allocate_Player_Ports();
    std::string const said = testing::internal::GetCapturedStderr();
    unsigned short const want[4] = {6000, 5000, 5002, 5001};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Session.PlayerPorts[i], want[i]) << i;
        EXPECT_EQ(Port(Session.Players[i]->Address), want[i]) << i;
    }
    EXPECT_NE(said.find("Adjusted port number to 5001 for player Dan"), std::string::npos) << said;
    // The three who share an address are all remote. A partner is recorded only for someone behind
    // the local player's address, as in the test with Bob below.
    EXPECT_EQ(Session.NATPartners[0][0], '\0');
}

TEST_F(Network, AZeroPortIsRecordedAsUnknownAndTheOverrideIsTheLocalOne) {
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 2));
    Session.Seats[0] = Session.Players[0];
    Session.Seats[1] = Session.Players[1];
    // Bob's seat port is left at 0, which is the case under test: his recorded port becomes 1234.
    Session.SeatPorts[0] = 5000;
    testing::internal::CaptureStderr();
    SessionPortAllocator::Allocate_Player_Ports();
    EXPECT_EQ(Session.PlayerPorts[0], 5000);
    EXPECT_EQ(Session.PlayerPorts[1], 1234);
    // The override wins over the seat port 5000 on a second run over the same players, and it
    // reaches both the recorded port and Ann's own address.
    Session.PortNumberOverride = 7000;
    SessionPortAllocator::Allocate_Player_Ports();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Session.PlayerPorts[0], 7000);
    EXPECT_EQ(Port(Session.Players[0]->Address), 7000);
}

// Bob shares Ann's address: he is her partner behind it and is reached at his seat's local address.
TEST_F(Network, APlayerBehindTheLocalAddressIsReachedInsideItsNetwork) {
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 1));
    Session.Seats[0] = Session.Players[0];
    Session.Seats[1] = Session.Players[1];
    Session.SeatPorts[0] = 5000;
    Session.SeatPorts[1] = 5010;
    unsigned char const inside[6] = {192, 168, 0, 7, 0, 0};
    unsigned char const net[4] = {};
    // Built with port 0 on purpose: the 5010 expected below can then only come from the seat's
    // port, while the node comes from this address.
    Session.SeatLocalAddresses[1] = IPXAddressClass(net, inside, 0);
    testing::internal::CaptureStderr();
    SessionPortAllocator::Allocate_Player_Ports();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(Session.NATPartners[0], "Bob");
    EXPECT_EQ(Session.Players[1]->Address.Node[0], 192);
    EXPECT_EQ(Session.Players[1]->Address.Node[3], 7);
    EXPECT_EQ(Port(Session.Players[1]->Address), 5010);
    EXPECT_NE(said.find("Two player behand the same NAT"), std::string::npos) << said;
    EXPECT_NE(said.find("Bob has the same IP address as me"), std::string::npos) << said;
    // TearDown does not clear the partners, and another test expects the first one to be empty.
    std::memset(Session.NATPartners, 0, sizeof Session.NATPartners);
}

TEST_F(Network, OnePlayerMakesNoConnectionButIsHeardNow) {
    Session.Type = GAME_IPX;
    Ipx.TransportReady = 1;
    Add(Player("Ann", 0, 0, 1));
    // A value below any tick count read here, so that an entry the call did not write fails the
    // lower bound.
    for (int& heard : Session.LastHeard) heard = -5;
    // The count may move on during the call, so the time written is held between a reading before
    // it and one after it.
    int const before = TickCount.Value();
    EXPECT_TRUE(Session.Create_Connections());
    int const after = TickCount.Value();
    EXPECT_EQ(Ipx.ConnectionCount, 0);
    for (int heard : Session.LastHeard) {
        EXPECT_GE(heard, before);
        EXPECT_LE(heard, after);
    }
    // With the same single player a skirmish is refused, so the result depends on the game type
    // and not only on the number of players.
    Session.Type = GAME_SKIRMISH;
    EXPECT_FALSE(Session.Create_Connections());
}

TEST_F(Network, EachRemotePlayerGetsAConnectionAndTheHostIsKnown) {
    Session.Type = GAME_IPX;
    Ipx.TransportReady = 1;
    Add(Player("Ann", 0, 0, 1, 1300));
    Add(Player("bob", 1, 1, 2, 1301));
    Add(Player("Cat", 2, 2, 3, 1302));
    // The host is BOB, the player bob and the house Bob: both the host and the house are matched
    // without regard to case.
    Char_To_Wide(Session.HostName, "BOB", NodeNameType::NAME_LENGTH);
    // An old value, to show that making the connection sets it back to -1.
    Session.Players[1]->ProcessTime = 40;
    EXPECT_TRUE(Session.Create_Connections());
    ASSERT_EQ(Ipx.ConnectionCount, 2);
    // Ann gets no connection, so the position in this list is one less than the id: connection 0
    // belongs to player 1.
    EXPECT_EQ(Ipx.Connections[0]->ID, 1);
    EXPECT_EQ(Ipx.Connections[1]->ID, 2);
    EXPECT_EQ(Session.Players[1]->ProcessTime, -1);
    EXPECT_EQ(Session.HostID, 1);
    // The router's address takes the host's node but not his port 1301.
    EXPECT_EQ(Port(Session.PacketRouterAddress), 0);
    EXPECT_TRUE(Session.PacketRouterAddress.Is_Same_Node(Session.Players[1]->Address));
    ASSERT_EQ(Seen.Addresses.size(), 1u);
    EXPECT_EQ(Seen.Addresses[0], "lobby -1 10.0.0.2.0.0");
    EXPECT_EQ(Session.ViaPacketRouter, 0);
}

TEST_F(Network, EachPlayersHouseTakesItsClanAndAddress) {
    Session.Type = GAME_INTERNET;
    // Keeps the router out of this internet game, so that only the houses' data is tested.
    Session.RouterAllowed = 0;
    Ipx.TransportReady = 1;
    Add(Player("Ann", 0, 0, 1, 1300));
    Add(Player("Bob", 1, 1, 2, 1301));
    Session.Players[0]->Clan = 7;
    // No clan is copied like any other value: Bob's 0 must replace the 5 set on his house below.
    Session.Players[1]->Clan = 0;
    houses[1]->ClanID = 5;
    // Left over as if from an earlier game; making the connections must clear it.
    houses[1]->IsDropped = true;
    EXPECT_TRUE(Session.Create_Connections());
    // 10.0.0.1 and 10.0.0.2 in host byte order.
    EXPECT_EQ(houses[0]->ClanID, 7);
    EXPECT_EQ(houses[0]->IPAddress, 0x0A000001u);
    EXPECT_EQ(houses[1]->ClanID, 0);
    EXPECT_EQ(houses[1]->IPAddress, 0x0A000002u);
    EXPECT_FALSE(houses[1]->IsDropped);
    // TearDown leaves this flag alone, and the routed game's test does not set it for itself.
    Session.RouterAllowed = 1;
}

TEST_F(Network, APlayerWhoseNameIsNotItsHousesStopsTheStart) {
    Session.Type = GAME_INTERNET;
    Ipx.TransportReady = 1;
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 2));
    // House 2 is named Cat, so Eve does not match it. She is added last so that Bob's connection
    // is already made when the start fails.
    Add(Player("Eve", 2, 2, 3));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Session.Create_Connections());
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Eve"), std::string::npos) << said;
    // Bob's connection, made before, stays.
    EXPECT_EQ(Ipx.ConnectionCount, 1);
}

// A routed internet game: the master starts the router, which cannot start yet, so the game goes
// on without it; a guest keeps the routed flag.
TEST_F(Network, ARoutedGameFallsBackWithoutItsRouter) {
    Session.Type = GAME_INTERNET;
    Ipx.TransportReady = 1;
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 2));
    for (bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "guest");
        // The second round must not find the connections made by the first.
        for (int id = 0; id < 4; ++id) Ipx.Delete_Connection(id);
        Seen.Master = master;
        // This and the master id start at values other than the 20 and -1 expected, so each round
        // shows that the call sets them.
        Session.RouterTimeOut = 0;
        Session.RouterMasterID = 3;
        EXPECT_TRUE(Session.Create_Connections());
        EXPECT_EQ(Session.ViaPacketRouter, master ? 0 : 1);
        EXPECT_EQ(Session.RouterTimeOut, 20);
        EXPECT_EQ(Session.RouterMasterID, -1);
        EXPECT_EQ(Seen.PlayerLists, 0);
    }
    Session.RouterMasterID = -1;
}

// A network game with the progress screen running, whose messages to the other players are
// recorded and not sent.
class Loading : public Network {
protected:
    void SetUp() override {
        Network::SetUp();
        Seen.RealCallBack = false;
        Seen.RealGlobalSends = false;
        Seen.GlobalSends.clear();
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        // The bar runs to 100.0, which is why an update to 20 reads back as 0.2.
        Progress.Initialize(100.0, 1, nullptr);
        std::memset(Session.Handle, 0, sizeof Session.Handle);
        // The local player's name, which each progress message carries from its fifth byte on.
        std::strcpy(Session.Handle, "Ann");
        Session.Type = GAME_IPX;
    }
    void TearDown() override {
        ProgressHalved = false;
        // Put back along with the halving flag and the progress screen before the base class
        // clears up, the reverse of the order in SetUp.
        Seen.RealGlobalSends = true;
        Seen.GlobalSends.clear();
        Progress.Initialize(100.0, ProgressScreenClass::MAX_PLAYERS, nullptr);
        Progress.End();
        Network::TearDown();
    }
    // Takes the percentage from bytes 47 to 50, the last four of a 51-byte message, so a shorter
    // one must not be passed. It is copied out because an int at offset 47 is not aligned.
    static int Percent(std::vector<unsigned char> const& bytes) {
        int value = 0;
        std::memcpy(&value, bytes.data() + 47, sizeof value);
        return value;
    }
    // Swallows what the update logs. As it captures stderr itself, it must not be called while a
    // test has a capture open.
    void Update(int percent) {
        testing::internal::CaptureStderr();
        Session.Update_Progress(percent);
        testing::internal::GetCapturedStderr();
    }
};

TEST_F(Loading, OnePlayerMovesOnlyTheLocalBar) {
    Add(Player("Ann", 0, 0, 1));
    Update(20);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(0), 0.2);
    EXPECT_TRUE(Seen.GlobalSends.empty());
    EXPECT_TRUE(Seen.NamedSends.empty());
    EXPECT_EQ(Seen.CallBacks, 0);
}

// The other players are told 20 and 60 once each, and 100 acknowledged by name; the bar never
// goes back.
TEST_F(Loading, TheOtherPlayersAreToldEveryStep) {
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 2));
    Add(Player("Cat", 2, 2, 3));
    // The step back to 40 still sends a message, but one that carries the 60 already reached, so
    // the values sent are 20, 60 and 60.
    for (int percent : {20, 60, 40}) Update(percent);
    ASSERT_EQ(Seen.GlobalSends.size(), 3u);
    int const told[3] = {20, 60, 60};
    for (size_t i = 0; i < 3; ++i) {
        std::vector<unsigned char> const& bytes = Seen.GlobalSends[i].Bytes;
        ASSERT_EQ(bytes.size(), 51u);
        int command = 0;
        std::memcpy(&command, bytes.data(), sizeof command);
        EXPECT_EQ(command, 15);
        EXPECT_STREQ(reinterpret_cast<char const*>(bytes.data() + 4), "Ann");
        EXPECT_EQ(Percent(bytes), told[i]);
        EXPECT_FALSE(Seen.GlobalSends[i].Ack);
    }
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(0), 0.6);
    Update(100);
    // The final 100 is not sent to everyone at once, so this count stays. It goes to Bob and Cat
    // by name, and not to Ann herself.
    EXPECT_EQ(Seen.GlobalSends.size(), 3u);
    ASSERT_EQ(Seen.NamedSends.size(), 2u);
    EXPECT_EQ(Seen.NamedSends[0].Name, "Bob");
    EXPECT_EQ(Seen.NamedSends[1].Name, "Cat");
    for (auto const& send : Seen.NamedSends) {
        EXPECT_TRUE(send.Ack);
        EXPECT_EQ(Percent(send.Bytes), 100);
    }
    // After each send and once more at the end.
    EXPECT_EQ(Seen.CallBacks, 8);
}

TEST_F(Loading, TheHalfProgressFlagHalvesTheValue) {
    Add(Player("Ann", 0, 0, 1));
    Add(Player("Bob", 1, 1, 2));
    ProgressHalved = true;
    // An odd value, to show the rounding: 61 halves to 30, and both the bar and the message get
    // 30.
    Update(61);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(0), 0.3);
    ASSERT_EQ(Seen.GlobalSends.size(), 1u);
    EXPECT_EQ(Percent(Seen.GlobalSends[0].Bytes), 30);
    // While this flag is set nothing is sent, though 90 would halve to 45 and be a step forward
    // from 30. It is global, so it is cleared right after the call.
    Debug_Map = true;
    Update(90);
    Debug_Map = false;
    EXPECT_EQ(Seen.GlobalSends.size(), 1u);
}

// Ann and Bob form one clan, Cat and Dan the other; the second list's empty name is passed over.
TEST_F(Network, TheClansAreAlliedForTheWholeGame) {
    ScenarioClass* const saved_scen = Scen;
    // The call writes the alliance flag into the scenario, so the test gives it one of its own and
    // puts the former one back at the end.
    Scen = new ScenarioClass;
    Session.Type = GAME_INTERNET;
    // The case differs from the houses' names, Ann and Bob, and must not matter.
    std::strcpy(Squad1Names, "ann,BOB");
    std::strcpy(Squad2Names, "Cat,,Dan");
    Session.Init_Fixed_Alliances();
    EXPECT_EQ(Session.FixedAlliances, 1);
    EXPECT_EQ(Scen->Special.IsFixedAlliance, 1u);
    // Asked both ways, as each house keeps its own allies.
    EXPECT_TRUE(houses[0]->Is_Ally(houses[1]));
    EXPECT_TRUE(houses[1]->Is_Ally(houses[0]));
    EXPECT_TRUE(houses[2]->Is_Ally(houses[3]));
    EXPECT_FALSE(houses[0]->Is_Ally(houses[2]));
    EXPECT_FALSE(houses[3]->Is_Ally(houses[1]));

    // Not an internet game, or one clan list empty: nothing is fixed.
    Session.Type = GAME_IPX;
    // The run before left the flag at 1, so the 0 shows that the call clears it and does not just
    // return early.
    Session.Init_Fixed_Alliances();
    EXPECT_EQ(Session.FixedAlliances, 0);
    Session.Type = GAME_INTERNET;
    Squad2Names[0] = '\0';
    Session.Init_Fixed_Alliances();
    EXPECT_EQ(Session.FixedAlliances, 0);
    EXPECT_EQ(Scen->Special.IsFixedAlliance, 0u);
    // The clan lists are global and TearDown does not empty them.
    Squad1Names[0] = '\0';
    delete Scen;
    Scen = saved_scen;
}

// The system's ticks, the free disk space (held still: other programs change it) and every
// character of PATH, each folded in by rotating left once and adding.
TEST(UniqueID, FoldsTheTicksTheDiskAndThePath) {
    // The ticks are read once here and again inside the call. With a running clock the two could
    // differ and so would the ids.
    tv2test::FakeClock clock;
    Seen.Reset();
    Seen.DiskSpace = 0x12345678u;
    char const* const saved = std::getenv("PATH");
    // Copied before PATH is changed, since setenv may invalidate the text getenv pointed to. A
    // PATH that was not set is put back as an empty one.
    std::string const kept = saved != nullptr ? saved : "";
    setenv("PATH", "/bin:/x", 1);
    // The top bit comes round to the bottom: 0x80000001 turns into 3 before the word is added. The
    // sum wraps at 32 bits.
    auto fold = [](unsigned crc, unsigned word) { return ((crc << 1) | (crc >> 31)) + word; };
    // The ticks are the starting value and are not folded; each later word depends on the order,
    // so it must match the order in the call.
    unsigned want = unsigned(GetTickCount());
    want = fold(want, 0x12345678u);
    // Goes through unsigned char so that a character above 127 would not be extended with its
    // sign.
    for (char c : std::string("/bin:/x")) want = fold(want, unsigned((unsigned char)c));
#if !TV2_EDITION_QM
    want = fold(want, tv2port_install_id());
#endif
    unsigned const got = SessionClass::Compute_Unique_ID();
    // Only the last character differs, which must be enough to change the id.
    setenv("PATH", "/bin:/y", 1);
    unsigned const other = SessionClass::Compute_Unique_ID();
    // Restored before the checks, so that the rest of the run has its own PATH again whatever they
    // find.
    setenv("PATH", kept.c_str(), 1);
    Seen.Reset();
    EXPECT_EQ(got, want);
    EXPECT_NE(other, got);
}

} // namespace ports_test
