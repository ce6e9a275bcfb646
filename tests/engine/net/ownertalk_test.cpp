// The packet router's controller: the owner masks and look-ups of its table, the control messages
// it sends only to a router that said hello, the master's choice, the router's address changes
// turned into events, and the waits for the router's end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/fixtures/fake_clock.h"

namespace ownertalk_test {
namespace {

// What the background service does in the waits: the clock moves one tick.
tv2test::FakeClock* WaitClock = nullptr;
// Counted by the Call_Back replacement below and zeroed by SetUp, so a case can tell a call that
// returned at once (0) from one that waited (hundreds).
int CallBacks = 0;

} // namespace
} // namespace ownertalk_test

// The linker's wrap option sends calls of Call_Back here. The name is "__wrap_" followed by the
// mangled name of Call_Back without parameters, so extern "C" must keep it unmangled, and a change
// of that function's name or parameters changes the name needed here.
extern "C" void __wrap__Z9Call_Backv() {
    ownertalk_test::CallBacks++;
    // A wait measured on the fake clock runs out because time moves here. The pointer is null
    // outside the Controller cases, so other cases of the suite leave the clock alone.
    if (ownertalk_test::WaitClock != nullptr) ownertalk_test::WaitClock->advance_ms(16);
    if (nettest::CallBackPump != nullptr) nettest::CallBackPump();
}

namespace ownertalk_test {
namespace {

// The IPv4 address 10.0.0.last in the UDP address form: the four address bytes open the node, and
// the net and the last two node bytes stay zero.
IPXAddressClass Node(unsigned char last, unsigned short port = 0) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, port);
}

// Adds a player straight to the controller's table, active and not master. The table holds the
// pointer itself, so a case changes the entry through the returned pointer, does not free it and
// does not use it after a Reset. The zeroed struct keeps the shortened name terminated.
OwnerTalkClass::ConnectionListStruct* Entry(int id, char const* name, unsigned char last,
                                            unsigned short port) {
    auto* entry = new OwnerTalkClass::ConnectionListStruct{};
    entry->ID = (signed char)id;
    std::strncpy(entry->Name, name, sizeof entry->Name - 1);
    unsigned char const ip[4] = {10, 0, 0, last};
    std::memcpy(entry->IP, ip, 4);
    entry->Port = port;
    // One bit for each id from 0 to 7, so id 3 gives 8. An id of 8 or more has no bit in the byte
    // and gets 0, which the mask case uses with id 9.
    entry->Mask = (unsigned char)(id < 8 ? 1u << id : 0u);
    entry->IsActive = 1;
    OwnerTalk.Connections.Add(entry);
    return entry;
}

// The global manager started as an internet game over a transport that sends nothing, the
// controller empty; everything put back after.
struct Controller : ::testing::Test {
    void SetUp() override {
        // The transport and the game type must be in place before Ipx.Init below starts the
        // manager.
        kept = std::make_unique<nettest::KeptNetState>(&transport);
        saved_master = Session.RouterMasterID;
        saved_frame = Frame;
        ASSERT_TRUE(Ipx.Init());
        OwnerTalk.Reset();
        OutList.Clear();
        WaitClock = &clock;
        CallBacks = 0;
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the global pointer to it has to go before the
        // fixture does.
        WaitClock = nullptr;
        nettest::Stop_Controller_And_Manager();
        Session.RouterMasterID = saved_master;
        Frame = saved_frame;
        // Last, so that the controller and the manager are stopped while the fixture's transport
        // is still the current one.
        kept.reset();
    }
    // The control messages queued on the lobby channel, oldest first.
    static std::vector<std::vector<unsigned char>> Messages() {
        std::vector<std::vector<unsigned char>> sent;
        CommBufferClass* const queue = Ipx.LobbyChannel->Queue;
        for (int i = 0; i < queue->Num_Send(); i++) {
            SendQueueType const* const entry = queue->Get_Send(i);
            // The global header is cut off, so index 0 of a message is its code. Entries are
            // copied and stay queued: a later call returns the earlier messages again, before the
            // new ones.
            sent.emplace_back(entry->Buffer + IPXGlobalConnClass::GLOBAL_HEADER_SIZE,
                              entry->Buffer + entry->BufLen);
        }
        return sent;
    }
    // What the manager's service does each frame, a few times: the lobby channel drops what was
    // read, then the controller reads on.
    static void Read_Router() {
        // No case queues more than two messages before this call, so four rounds are enough.
        for (int i = 0; i < 4; i++) {
            Ipx.LobbyChannel->Service_Receive_Queue();
            OwnerTalk.Handle_Router_Messages();
        }
        // Drops what the last round read, so that a count of 0 waiting messages means all were
        // read.
        Ipx.LobbyChannel->Service_Receive_Queue();
    }
    // A lobby packet as the router sends it, taken in by the lobby channel.
    static void From_Router(std::vector<unsigned char> const& message, unsigned number) {
        GlobalHeaderType header = {};
        header.Header.MagicNumber = 0xCDEF;
        header.Header.Code = ConnectionClass::PACKET_DATA_NOACK;
        header.Header.PacketID = number;
        header.ProductID = Ipx.ProductID;
        std::vector<char> bytes(sizeof header + message.size());
        std::memcpy(bytes.data(), &header, sizeof header);
        std::memcpy(bytes.data() + sizeof header, message.data(), message.size());
        IPXAddressClass from = Node(99, 1237);
        // A failed ASSERT leaves only this helper, and the case goes on.
        ASSERT_TRUE(Ipx.LobbyChannel->Receive_Packet(bytes.data(), int(bytes.size()), &from, 0));
    }

    tv2test::FakeClock clock;
    WinsockInterfaceClass transport;
    std::unique_ptr<nettest::KeptNetState> kept;
    int saved_master = -1;
    int saved_frame = 0;
};

// The two look-ups differ for a stranger: an unknown id, or one whose entry has no bit, means
// everybody (255), while an unknown address means nobody (0). The address match ignores the port,
// as Dave is found with port 1 instead of 5003.
TEST_F(Controller, MasksAreEachPlayersBitAndEverybodyForNoPlayer) {
    Entry(0, "Ann", 1, 5000);
    Entry(3, "Dave", 4, 5003);
    Entry(9, "Nine", 10, 5009);
    struct Case {
        int id;
        int mask;
    } const cases[] = {{3, 8}, {0, 1}, {-1, 255}, {5, 255}, {9, 255}};
    for (Case const& c : cases) EXPECT_EQ(OwnerTalk.Mask_From_ID(c.id), c.mask) << c.id;
    IPXAddressClass const dave = Node(4, 1), nobody = Node(50), everybody;
    EXPECT_EQ(OwnerTalk.Mask_From_Address(&dave), 8);
    EXPECT_EQ(OwnerTalk.Mask_From_Address(&nobody), 0);
    EXPECT_EQ(OwnerTalk.Mask_From_Address(&everybody), 255);
    EXPECT_EQ(OwnerTalk.Mask_From_Address(nullptr), 255);
}

TEST_F(Controller, LookUpsByNameAndIndex) {
    Entry(1, "Bob", 2, 5001);
    Entry(3, "Dave", 4, 5003);
    IPXAddressClass const* address = OwnerTalk.Address_From_Name("dAVE");
    EXPECT_EQ(*address, Node(4, 5003));
    EXPECT_EQ(OwnerTalk.Port_From_Name("DAVE"), 5003);
    // An unknown name still gives an address that can be read, with a zero node, and not a null
    // pointer.
    address = OwnerTalk.Address_From_Name("Zed");
    unsigned char const zero[6] = {};
    EXPECT_EQ(std::memcmp(address->Node, zero, 6), 0);
    EXPECT_EQ(std::memcmp(address->Net, zero, 2), 0);
    EXPECT_EQ(OwnerTalk.Port_From_Name("Zed"), 0);
    // The index is the place in the table and not the player's id: Dave has id 3 and index 1.
    EXPECT_STREQ(OwnerTalk.Name_From_Index(1), "Dave");
    EXPECT_EQ(OwnerTalk.Name_From_Index(2), nullptr);
    EXPECT_EQ(OwnerTalk.Name_From_Index(-1), nullptr);
    OwnerTalk.Set_Address(3, Node(40));
    OwnerTalk.Set_Port(3, 6003);
    EXPECT_EQ(*OwnerTalk.Address_From_Name("Dave"), Node(40, 6003));
}

TEST_F(Controller, WithoutTheRoutersHelloNothingIsSentAndARemovedPlayerStillGoesInactive) {
    OwnerTalkClass::ConnectionListStruct* const bob = Entry(1, "Bob", 2, 5001);
    bob->IsMaster = 1;
    OwnerTalk.hRouterProcess = reinterpret_cast<HANDLE>(1);
    OwnerTalk.Send_Player_List();
    OwnerTalk.Send_Remove_Player(1);
    OwnerTalk.Send_Port_Blitz(3);
    OwnerTalk.Send_Shutdown();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(bob->IsActive, 0);
    EXPECT_EQ(bob->IsMaster, 0);
    EXPECT_EQ(CallBacks, 0);
    // Cleared so that the teardown's Reset does not meet a handle that belongs to no process.
    OwnerTalk.hRouterProcess = nullptr;
}

TEST_F(Controller, ARouterThatSaidHelloGetsTheListWithPlayersWithoutAConnectionInactive) {
    OwnerTalk.RouterReady = true;
    OwnerTalkClass::ConnectionListStruct* const bob = Entry(1, "Bob", 2, 5001);
    Entry(3, "Dave", 4, 5003)->IsMaster = 1;
    IPXAddressClass address = Node(4, 5003);
    ASSERT_TRUE(Ipx.Create_Connection(3, u"Dave", &address));
    OwnerTalk.Send_Player_List();
    std::vector<std::vector<unsigned char>> sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    // Two bytes for the code and the count, then eight slots of 42 bytes: 2 + 8 * 42 = 338. The
    // size is the same however many players there are, and unused slots are zero.
    ASSERT_EQ(sent[0].size(), 338u);
    EXPECT_EQ(sent[0][0], 1);
    EXPECT_EQ(sent[0][1], 2);
    // Bob has no connection: inactive in the copy sent, active in the table.
    unsigned char const bob_wire[42] = {1, 'B', 'o', 'b', 0, 0,  0, 0, 0, 0,    0,    0, 0, 0,
                                        0, 0,   0,   0,   0, 0,  0, 0, 0, 0,    0,    0, 0, 0,
                                        0, 0,   0,   0,   0, 10, 0, 0, 2, 0x89, 0x13, 0, 2, 0};
    // Within a slot the IP is at bytes 33 to 36, the port at 37 with its low byte first (5001 is
    // 0x1389), the active flag at 39, the mask at 40 and the master flag at 41.
    EXPECT_EQ(std::memcmp(sent[0].data() + 2, bob_wire, 42), 0);
    EXPECT_EQ(bob->IsActive, 1);
    unsigned char const* const dave = sent[0].data() + 2 + 42;
    EXPECT_EQ(dave[0], 3);
    EXPECT_EQ(dave[39], 1);
    EXPECT_EQ(dave[40], 8);
    EXPECT_EQ(dave[41], 1);
    for (size_t i = 2 + 2 * 42; i < sent[0].size(); i++) ASSERT_EQ(sent[0][i], 0) << i;
    // The wait for the router's acknowledgement ends after 900 ticks.
    EXPECT_GE(CallBacks, 900 * 16 / 16 - 1);

    OwnerTalk.Send_Remove_Player(3);
    // A negative argument travels as one byte, so -2 arrives as 0xFE.
    OwnerTalk.Send_Port_Blitz(-2);
    sent = Messages();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::vector<unsigned char>(sent[1].begin(), sent[1].begin() + 3),
              (std::vector<unsigned char>{2, 3, 0}));
    EXPECT_EQ(std::vector<unsigned char>(sent[2].begin(), sent[2].begin() + 3),
              (std::vector<unsigned char>{6, 0xFE, 0}));
    // The shared teardown empties the channels but deletes no connection, so the case removes its
    // own.
    Ipx.Delete_Connection(3);
}

TEST_F(Controller, WithoutAMasterEveryActivePlayerBecomesOneAndTheLastIsAnswered) {
    Session.RouterMasterID = -1;
    OwnerTalkClass::ConnectionListStruct* const bob = Entry(1, "Bob", 2, 5001);
    OwnerTalkClass::ConnectionListStruct* const dave = Entry(3, "Dave", 4, 5003);
    // With several masters the answer names just the last one, so it does not show that the others
    // are unset.
    EXPECT_EQ(OwnerTalk.Update_Master(), 3);
    EXPECT_EQ(bob->IsMaster, 1);
    EXPECT_EQ(dave->IsMaster, 1);
    // With a master set, only that one is.
    Session.RouterMasterID = 1;
    EXPECT_EQ(OwnerTalk.Update_Master(), 1);
    EXPECT_EQ(bob->IsMaster, 1);
    EXPECT_EQ(dave->IsMaster, 0);
    OwnerTalk.Reset();
    Session.RouterMasterID = -1;
    EXPECT_EQ(OwnerTalk.Update_Master(), -1);
}

TEST_F(Controller, TheRoutersAddressChangesBecomeEventsFromTheFirstFrameWhileTheListHasRoom) {
    HouseTypeClass type("Talkland");
    HouseClass* const local = new HouseClass(&type);
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = local;
    std::vector<unsigned char> change(338, 0);
    change[0] = 5;
    change[1] = 2;
    change[2] = 192;
    change[3] = 168;
    change[4] = 1;
    change[5] = 9;
    Frame = 0;
    From_Router(change, 1);
    // At frame 0 the message must stay unread. Read_Router below services the queue before it
    // reads, so a message already marked as read would be dropped there without an event.
    OwnerTalk.Handle_Router_Messages();
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(Ipx.Lobby_Num_Receive(), 1);

    Frame = 1;
    Read_Router();
    nettest::Expect_One_Address_Change(local->ID, 2, {192, 168, 1, 9});

    // Other codes and a message too short for an address are read and make nothing.
    From_Router({4}, 2);
    // One address byte of four: the code and the player are there, but no event may be made from
    // them.
    From_Router({5, 2, 192}, 3);
    Read_Router();
    EXPECT_EQ(OutList.Count, 1);
    EXPECT_EQ(Ipx.Lobby_Num_Receive(), 0);

    while (OutList.Count < 128) OutList.Add(EventClass());
    // With 128 events the list is full. The change is still read and is lost, not kept for a later
    // frame.
    From_Router(change, 4);
    Read_Router();
    EXPECT_EQ(OutList.Count, 128);
    EXPECT_EQ(Ipx.Lobby_Num_Receive(), 0);
    // Put back before the delete, so that the global never points to a freed house.
    PlayerPtr = saved_player;
    delete local;
}

TEST_F(Controller, TheRouterStartsOnlyWhenItsProgramIsSet) {
    IPXAddressClass const before = Session.PacketRouterAddressTranslate;
    unsigned char const ip[4] = {10, 0, 0, 4};
    EXPECT_FALSE(OwnerTalk.Start_Router(ip));
    EXPECT_EQ(Session.PacketRouterAddressTranslate, before);
    EXPECT_EQ(OwnerTalk.hRouterProcess, nullptr);
    // Without a process there is nothing to wait for, and that counts as a finished shutdown.
    EXPECT_TRUE(OwnerTalk.Wait_For_Router_Shutdown(100, false));
    EXPECT_FALSE(OwnerTalk.RouterReady);
}

} // namespace
} // namespace ownertalk_test
