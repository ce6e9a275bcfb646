// The wait for the other players of a network game on a clock the cases move: the start-up wait,
// the wait in the game with its timeout and kick votes, the frame's exchange that calls them, the
// reconnect dialog's bars and the serial link's packet kinds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "buildings/beacon.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "frontend/progscrn.h"
#include "houses/house.h"
#include "lobby/lobby.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/event.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/queue_net.h"
#include "session/queue_wait.h"
#include "session/session.h"
#include "session/sync.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/game_tree.h"

namespace {

// The clock the waits read, in milliseconds, moved 16 (one tick) at every call-back.
bool WaitClockOn = false;
DWORD WaitClockMs = 0;
struct WaitPacket {
    int Id;
    std::vector<unsigned char> Bytes;
};
std::deque<WaitPacket> WaitInbox;
// Run at each call-back after the clock moved: what the other players do meanwhile.
std::function<void()> WaitPeersAct;
int WaitCallBacks = 0;

void Wait_Pump() {
    WaitClockMs += 16;
    WaitCallBacks++;
    if (WaitPeersAct) WaitPeersAct();
}

} // namespace

extern "C" {
DWORD __real_GetTickCount();
DWORD __wrap_GetTickCount() {
    return WaitClockOn ? WaitClockMs : __real_GetTickCount();
}
}

namespace {
struct WaitGlobal {
    IPXAddressClass From;
    unsigned short Product;
    std::vector<unsigned char> Bytes;
};
std::deque<WaitGlobal> WaitGlobalInbox;
} // namespace

extern "C" bool __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(
    IPXManagerClass*, void* buffer, int& length, IPXAddressClass& address, unsigned short& product);
// The cases' own packets while the clock is theirs; the manager's otherwise.
extern "C" bool __wrap__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(
    IPXManagerClass* manager, void* buffer, int& length, IPXAddressClass& address, unsigned short& product) {
    if (!WaitClockOn)
        return __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(
            manager, buffer, length, address, product);
    if (WaitGlobalInbox.empty()) return false;
    WaitGlobal const packet = WaitGlobalInbox.front();
    WaitGlobalInbox.pop_front();
    std::memcpy(buffer, packet.Bytes.data(), packet.Bytes.size());
    length = int(packet.Bytes.size());
    address = packet.From;
    product = packet.Product;
    return true;
}

extern "C" bool __real__Z20Receive_From_PlayersP12ConnManClassPcPiS2_(ConnManClass*, char*, int*, int*);
extern "C" bool __wrap__Z20Receive_From_PlayersP12ConnManClassPcPiS2_(ConnManClass* net, char* buffer,
                                                                      int* length, int* id) {
    if (!WaitClockOn) return __real__Z20Receive_From_PlayersP12ConnManClassPcPiS2_(net, buffer, length, id);
    if (WaitInbox.empty()) return false;
    WaitPacket const packet = WaitInbox.front();
    WaitInbox.pop_front();
    std::memcpy(buffer, packet.Bytes.data(), packet.Bytes.size());
    *length = int(packet.Bytes.size());
    *id = packet.Id;
    return true;
}

namespace {

class Waiting : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Seen.Reset();
        Seen.RealCallBack = false;
        Seen.RealGlobalSends = false;
        Seen.CallBackPump = &Wait_Pump;
        Load_Labels(Tree);
        WaitClockOn = true;
        WaitClockMs = 1000000;
        WaitInbox.clear();
        WaitGlobalInbox.clear();
        WaitPeersAct = nullptr;
        WaitCallBacks = 0;
        for (char16_t const* name : {u"Ann", u"Bob", u"Cid"}) {
            HouseClass* house = new HouseClass(nullptr);
            house->IsHuman = true;
            for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
        }
        PlayerPtr = Houses[0];
        Ipx.TransportReady = 1;
        for (int house = 0; house < 3; house++) {
            NodeNameType* player = new NodeNameType;
            player->HouseIndex = house;
            for (int i = 0; i < 3; i++) player->Name[i] = Houses[house]->UINameText[i];
            player->Address.Node[0] = static_cast<unsigned char>(0x10 + house);
            Session.Players.Add(player);
            if (house > 0) Ipx.Create_Connection(house, player->Name, &player->Address);
        }
        Session.Type = GAME_IPX;
        Session.NumPlayers = 3;
        Session.MaxAhead = 15;
        Session.FrameSendRate = 5;
        Session.CommProtocol = 2;
        Session.LoadGame = 0;
        Reset_Their_Frame_Syncs(TheirFrameSync);
        ScenarioCRC = 0x55;
        SentFrameSyncCount = 0;
        Clear_Kick_Votes();
        // No map is drawn here: the game view does not run inside the waits.
        SpecialDialog = 1;
    }
    void TearDown() override {
        for (int id : {1, 2}) Ipx.Delete_Connection(id);
        Ipx.TransportReady = 0;
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Type = GAME_NORMAL;
        Session.NumPlayers = 0;
        Clear_Kick_Votes();
        SpecialDialog = 0;
        WaitClockOn = false;
        WaitInbox.clear();
        WaitPeersAct = nullptr;
        Seen.Reset();
        Unload_Labels();
        FrameWorld::TearDown();
    }

    // A frame-sync packet of a house that has reached `frame` and announced `count` events.
    static WaitPacket Sync(int house, int frame, unsigned short count = 0, unsigned crc = 0x55) {
        WaitPacket packet{house, std::vector<unsigned char>(FRAME_HEADER_LENGTH)};
        Write_Frame_Header(packet.Bytes.data(), EVENT_FRAMESYNC, house, frame, crc, count, 0);
        return packet;
    }
    // A kick proposal of `voter` against `target` as it comes off the network.
    static std::vector<unsigned char> Kick(int voter, int target) {
        std::vector<unsigned char> packet(KICK_PACKET_LENGTH);
        int const command = NET_KICK_PROPOSAL;
        std::memcpy(packet.data(), &command, 4);
        std::memcpy(packet.data() + 47, &target, 4);
        std::memcpy(packet.data() + 51, &voter, 4);
        return packet;
    }
    static bool Has_Player(int house) {
        for (int i = 0; i < Session.Players.Count(); i++)
            if (Session.Players[i]->HouseIndex == house) return true;
        return false;
    }
    static int Removals_Of(int house) {
        int found = 0;
        for (int i = 0; i < OutList.Count; i++)
            if (OutList[i].Type == EVENT_REMOVEPLAYER && int(OutList[i].EventData.Value) == house) found++;
        return found;
    }
    // A game of two: Ann and Bob.
    static void Without_Cid() {
        Ipx.Delete_Connection(2);
        delete Session.Players[2];
        Session.Players.Delete_Index(2);
        Session.NumPlayers = 2;
    }
    int Wait_In_Game(int dialog_ticks = 420, int timeout = 2400) {
        return Wait_For_Players(0, &Ipx, 180, dialog_ticks, timeout, nullptr, 0, TheirFrameSync);
    }

    tv2test::GameTree Tree;
};

TEST_F(Waiting, AtTheStartTheWaitEndsOnceEveryPlayerAnsweredAndASilentOneEndsItWith7) {
    Frame = 0;
    WaitInbox.push_back(Sync(1, 15));
    WaitInbox.push_back(Sync(2, 15));
    EXPECT_EQ(Wait_For_Players(1, &Ipx, 60, 900, 2400, nullptr, 0, TheirFrameSync), 0);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 15);
    EXPECT_EQ(TheirFrameSync[1].TheirFrame, 15);

    // Cid never answers: after 2400 ticks (38.4 s) the wait gives up, resending every 60 ticks.
    Reset_Their_Frame_Syncs(TheirFrameSync);
    WaitInbox.push_back(Sync(1, 15));
    DWORD const start = WaitClockMs;
    SentFrameSyncCount = 0;
    EXPECT_EQ(Wait_For_Players(1, &Ipx, 60, 900, 2400, nullptr, 0, TheirFrameSync), 7);
    EXPECT_EQ((WaitClockMs - start) / 16, 2400u);
    EXPECT_EQ(SentFrameSyncCount, 2400 / 60);
}

TEST_F(Waiting, AFrameSyncOfAnotherScenarioEndsTheWaitWith2) {
    Frame = 0;
    WaitInbox.push_back(Sync(1, 15, 0, 0x99));
    EXPECT_EQ(Wait_For_Players(1, &Ipx, 60, 900, 2400, nullptr, 0, TheirFrameSync), 2);
}

TEST_F(Waiting, InTheGameTheWaitEndsWhenTheSlowestIsWithinTheLookAheadAndHasSentItsEvents) {
    Frame = 100;
    // Both are at 86 (100 - 15 + 1): no wait at all.
    TheirFrameSync[0].TheirFrame = 86;
    TheirFrameSync[1].TheirFrame = 90;
    EXPECT_EQ(Wait_In_Game(), 0);
    EXPECT_EQ(WaitCallBacks, 0);

    // Cid is at 85 and catches up three ticks later; Bob announced an event not yet received,
    // which comes with Cid's packet.
    TheirFrameSync[1].TheirFrame = 85;
    TheirFrameSync[0].TheirSentCount = 1;
    WaitPeersAct = [] {
        if (WaitCallBacks == 3) {
            WaitInbox.push_back(Sync(2, 95));
            TheirFrameSync[0].TheirRecCount = 1;
        }
    };
    EXPECT_EQ(Wait_In_Game(), 0);
    EXPECT_EQ(WaitCallBacks, 3);
    EXPECT_EQ(TheirFrameSync[1].TheirFrame, 95);
    EXPECT_EQ(Session.NetStats[1].FrameSyncStalls, 1);
    EXPECT_EQ(Session.NetStats[0].CommandCountStalls, 1);
}

TEST_F(Waiting, APlayerSilentPastTheTimeoutIsDroppedAsLostAndTheGamePlaysOn) {
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 495;
    TheirFrameSync[1].TheirFrame = 480;
    // Bob keeps up; Cid is silent. After 2400 ticks Cid, the most lagging, is dropped.
    EXPECT_EQ(Wait_In_Game(420, 2400), 0);
    EXPECT_FALSE(Has_Player(2));
    EXPECT_TRUE(Has_Player(1));
    EXPECT_EQ(Ipx.Num_Connections(), 1);
    EXPECT_EQ(Session.NumPlayers, 2);
    EXPECT_EQ(Removals_Of(2), 1);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 495);
    // The statistics count a disconnect for the dropped player's house only.
    EXPECT_TRUE(Houses[2]->IsDropped);
    EXPECT_FALSE(Houses[1]->IsDropped);
    EXPECT_FALSE(Houses[0]->IsDropped);
}

// An internet game whose dropped player leaves too few teams reports itself when it has not yet
// done so, whatever the link's lost flag says, and never twice.
TEST_F(Waiting, AnInternetPlayerDroppedSendsTheStatisticsOnlyWhenNotYetSent) {
    Session.Type = GAME_INTERNET;
    struct Case {
        bool reported, lost;
        int sent;
    };
    for (Case const c : {Case{false, false, 1}, Case{false, true, 1}, Case{true, false, 0}, Case{true, true, 0}}) {
        SCOPED_TRACE(std::string(c.reported ? "reported" : "not reported") + (c.lost ? ", lost" : ""));
        if (!Has_Player(2)) {
            NodeNameType* cid = new NodeNameType;
            cid->HouseIndex = 2;
            for (int i = 0; i < 3; i++) cid->Name[i] = Houses[2]->UINameText[i];
            cid->Address.Node[0] = 0x12;
            Session.Players.Add(cid);
            Session.NumPlayers = 3;
            Ipx.Create_Connection(2, cid->Name, &cid->Address);
        }
        Reset_Their_Frame_Syncs(TheirFrameSync);
        OutList.Clear();
        WaitCallBacks = 0;
        Seen.StatisticsPackets = 0;
        GameStatisticsPacketSent = c.reported;
        ConnectionLost = c.lost;
        Frame = 500;
        TheirFrameSync[0].TheirFrame = 495;
        TheirFrameSync[1].TheirFrame = 480;
        EXPECT_EQ(Wait_In_Game(420, 2400), 0);
        EXPECT_FALSE(Has_Player(2));
        EXPECT_EQ(Seen.StatisticsPackets, c.sent);
        EXPECT_TRUE(GameStatisticsPacketSent);
        // The game ends with the link only where it reports itself here.
        EXPECT_EQ(ConnectionLost, c.lost || !c.reported);
    }
    GameStatisticsPacketSent = false;
    ConnectionLost = false;
}

TEST_F(Waiting, ThePlayerVotedOutByAllTheOthersIsDroppedAndARepeatedVoteCountsOnce) {
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 495;
    TheirFrameSync[1].TheirFrame = 480;
    // Once the dialog is open, Bob votes against Cid twice, then Ann (local) presses Cid's button.
    WaitPeersAct = [] {
        if (WaitCallBacks == 1) {
            std::vector<unsigned char> const kick = Kick(1, 2);
            Kick_Packet_Received(kick.data(), int(kick.size()), 1);
            Kick_Packet_Received(kick.data(), int(kick.size()), 1);
        }
        if (WaitCallBacks == 3) {
            EXPECT_EQ(Kick_Votes(2), 1);
            EXPECT_TRUE(Has_Player(2));
            Propose_Kick_Player(nullptr, 2);
        }
    };
    EXPECT_EQ(Wait_In_Game(0, 2400), 0);
    EXPECT_FALSE(Has_Player(2));
    EXPECT_LT(WaitCallBacks, 10);
    EXPECT_EQ(Removals_Of(2), 1);
    // Ann's proposal went to both others, acknowledged: command, target and voter in place.
    ASSERT_EQ(Seen.GlobalSends.size(), 2u);
    for (auto const& send : Seen.GlobalSends) {
        ASSERT_EQ(send.Bytes.size(), size_t(KICK_PACKET_LENGTH));
        EXPECT_TRUE(send.Ack);
        int command, target, voter;
        std::memcpy(&command, send.Bytes.data(), 4);
        std::memcpy(&target, send.Bytes.data() + 47, 4);
        std::memcpy(&voter, send.Bytes.data() + 51, 4);
        EXPECT_EQ(command, 28);
        EXPECT_EQ(target, 2);
        EXPECT_EQ(voter, 0);
    }
}

TEST_F(Waiting, AKickWhoseVoterIsNotItsSenderOrWhoseTargetIsNoPlayerCountsNothing) {
    struct Case {
        char const* what;
        int voter, target, sender;
    };
    for (Case const c : {Case{"forged voter", 0, 2, 1}, Case{"target not in the game", 1, 6, 1},
                         Case{"target out of range", 1, 40, 1}, Case{"voter out of range", -3, 2, -3}}) {
        SCOPED_TRACE(c.what);
        Clear_Kick_Votes();
        WaitCallBacks = 0;
        Frame = 500;
        TheirFrameSync[0].TheirFrame = 495;
        TheirFrameSync[1].TheirFrame = 480;
        WaitPeersAct = [c] {
            if (WaitCallBacks == 1) {
                std::vector<unsigned char> const kick = Kick(c.voter, c.target);
                Kick_Packet_Received(kick.data(), int(kick.size()), c.sender);
            }
            if (WaitCallBacks == 4) WaitInbox.push_back(Sync(2, 495));
        };
        EXPECT_EQ(Wait_In_Game(0, 2400), 0);
        for (int house = 0; house < 8; house++) EXPECT_EQ(Kick_Votes(house), 0) << house;
        EXPECT_TRUE(Has_Player(2));
    }
}

TEST_F(Waiting, WithTwoPlayersOneVoteDropsTheOtherAndTheOutvotedPlayerDropsEveryone) {
    Without_Cid();
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 480;
    WaitPeersAct = [] {
        if (WaitCallBacks == 1) Propose_Kick_Player(nullptr, 1);
    };
    EXPECT_EQ(Wait_In_Game(0, 2400), 0);
    EXPECT_FALSE(Has_Player(1));
    EXPECT_EQ(Session.NumPlayers, 1);

    // Bob votes Ann out: Ann drops Bob herself, who has left the game rather than being lost.
    NodeNameType* bob = new NodeNameType;
    bob->HouseIndex = 1;
    for (int i = 0; i < 3; i++) bob->Name[i] = Houses[1]->UINameText[i];
    Session.Players.Add(bob);
    Session.NumPlayers = 2;
    Ipx.Create_Connection(1, bob->Name, &bob->Address);
    Reset_Their_Frame_Syncs(TheirFrameSync);
    TheirFrameSync[0].TheirFrame = 480;
    OutList.Clear();
    WaitCallBacks = 0;
    WaitPeersAct = [] {
        if (WaitCallBacks == 1) {
            std::vector<unsigned char> const kick = Kick(1, 0);
            Kick_Packet_Received(kick.data(), int(kick.size()), 1);
        }
    };
    EXPECT_EQ(Wait_In_Game(0, 2400), 0);
    EXPECT_FALSE(Has_Player(1));
    EXPECT_EQ(Ipx.Num_Connections(), 0);
    EXPECT_EQ(Removals_Of(1), 0);
}

TEST_F(Waiting, TheTacticalViewComesBackAfterAWaitWhoseDialogCouldNotBeMade) {
    // No template 234 here: the wait goes on without its dialog and gives the view back.
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 495;
    TheirFrameSync[1].TheirFrame = 480;
    TacticalActive = true;
    WaitPeersAct = [] {
        EXPECT_FALSE(TacticalActive);
        if (WaitCallBacks == 2) WaitInbox.push_back(Sync(2, 495));
    };
    EXPECT_EQ(Wait_In_Game(0, 2400), 0);
    EXPECT_TRUE(TacticalActive);
    TacticalActive = false;
}

TEST_F(Waiting, ThePlayersOwnNameButtonSendsNothing) {
    Propose_Kick_Player(nullptr, 0);
    Propose_Kick_Player(nullptr, 3);
    EXPECT_TRUE(Seen.GlobalSends.empty());
    EXPECT_EQ(Kick_Votes(0), 0);
}

TEST_F(Waiting, TheFramesExchangeEndsTheGameWithSystemNotRespondingWhenASeatIsSilentAtTheStart) {
    Frame = 0;
    GameActive = true;
    WaitInbox.push_back(Sync(1, 15));
    Queue_AI_Multiplayer();
    EXPECT_FALSE(GameActive);
    ASSERT_FALSE(Seen.Messages.empty());
    EXPECT_EQ(Seen.Messages.back(), "TXT_SYSTEM_NOT_RESPONDING");
    // 2400 ticks: the local network's start-up timeout.
    EXPECT_GE(WaitCallBacks, 2400);
}

// An internet game's give-up reports the game, once: when it already reported itself (its last
// other player left, say) the give-up sends nothing more, and the server counts the game once.
TEST_F(Waiting, AnInternetGameGivenUpSendsItsStatisticsOnlyWhenNotYetReported) {
    Session.Type = GAME_INTERNET;
    for (bool const reported : {false, true}) {
        SCOPED_TRACE(reported ? "already reported" : "not yet reported");
        Seen.Messages.clear();
        Seen.StatisticsPackets = 0;
        GameStatisticsPacketSent = reported;
        ConnectionLost = false;
        Frame = 0;
        GameActive = true;
        WaitInbox.clear();
        WaitInbox.push_back(Sync(1, 15));
        Queue_AI_Multiplayer();
        EXPECT_FALSE(GameActive);
        ASSERT_FALSE(Seen.Messages.empty());
        EXPECT_EQ(Seen.Messages.back(), "TXT_SYSTEM_NOT_RESPONDING");
        EXPECT_TRUE(ConnectionLost);
        EXPECT_TRUE(GameStatisticsPacketSent);
        EXPECT_EQ(Seen.StatisticsPackets, reported ? 0 : 1);
    }
    GameStatisticsPacketSent = false;
    ConnectionLost = false;
}

TEST_F(Waiting, TheFramesExchangeSendsOnSendFramesAndExecutesOnceTheOthersCaughtUp) {
    Frame = 0;
    GameActive = true;
    WaitInbox.push_back(Sync(1, 15));
    WaitInbox.push_back(Sync(2, 15));
    Queue_AI_Multiplayer();
    EXPECT_TRUE(GameActive);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 0);
    EXPECT_EQ(TheirFrameSync[1].TheirFrame, 0);
    // Frame 3 is no send frame: nothing is waited for even though nobody has reached it.
    Frame = 3;
    int const calls = WaitCallBacks;
    Queue_AI_Multiplayer();
    EXPECT_EQ(WaitCallBacks, calls);
    EXPECT_TRUE(GameActive);
    // On frame 20 both others must have reached 6: they have reached 0, so the exchange waits
    // until their packets for frame 10 come.
    Frame = 20;
    WaitPeersAct = [] {
        if (WaitCallBacks % 50 == 0) {
            WaitInbox.push_back(Sync(1, 10));
            WaitInbox.push_back(Sync(2, 10));
        }
    };
    Queue_AI_Multiplayer();
    EXPECT_TRUE(GameActive);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 10);
    EXPECT_EQ(TheirFrameSync[1].TheirFrame, 10);
    EXPECT_EQ(WaitCallBacks - calls, 50);
}

TEST_F(Waiting, MoreThan64WaitingPacketsAreTakenSixtyFourAPass) {
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 495;
    TheirFrameSync[1].TheirFrame = 480;
    // Bob's 99 frame syncs, then Cid's that ends the wait: it comes only in the second pass.
    for (int i = 0; i < 99; i++) WaitInbox.push_back(Sync(1, 495));
    WaitInbox.push_back(Sync(2, 495));
    EXPECT_EQ(Wait_In_Game(), 0);
    EXPECT_EQ(WaitCallBacks, 1);
    EXPECT_TRUE(WaitInbox.empty());
}

TEST_F(Waiting, ALostPlayerLeavesByEventOrAtOnceBeforeTheFirstFrameAndOneWhoLeftByNeither) {
    struct Case {
        char const* what;
        int frame, house, reason;
        int removals;
        bool dies;
    };
    for (Case const c : {Case{"left", 300, 1, 0, 0, false}, Case{"lost in the game", 300, 2, 1, 1, false},
                         Case{"lost before the first frame", 0, 2, 1, 0, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Frame = c.frame;
        Destroy_Connection(c.house, c.reason);
        EXPECT_FALSE(Has_Player(c.house));
        EXPECT_EQ(Session.NumPlayers, 2);
        EXPECT_EQ(Ipx.Num_Connections(), 1);
        EXPECT_EQ(Removals_Of(c.house), c.removals);
        EXPECT_EQ(Houses[c.house]->IsToDie, c.dies);
    }
    // A computer house that no player holds has no connection to drop.
    HouseClass* const computer = new HouseClass(nullptr);
    computer->IsHuman = false;
    Destroy_Connection(computer->ID, 1);
    EXPECT_TRUE(Has_Player(1));
    EXPECT_EQ(Session.NumPlayers, 2);
    // A seated player's house that the computer plays (-DEMOAI) is still the player's: it leaves.
    Houses[1]->IsHuman = false;
    Destroy_Connection(1, 1);
    EXPECT_FALSE(Has_Player(1));
    EXPECT_EQ(Session.NumPlayers, 1);
}

TEST_F(Waiting, TheEndOfGameDrainReturnsOnceTheOtherSeatCaughtUp) {
    // Ann won on frame 500; Bob has reached 400, and his packet sent during the tenth call-back is
    // read in the pass after it.
    Without_Cid();
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 400;
    WaitPeersAct = [] {
        if (WaitCallBacks == 10) WaitInbox.push_back(Sync(1, 497));
    };
    Wait_For_End_Of_Queue();
    EXPECT_EQ(WaitCallBacks, 11);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 497);
    // The packet of what was left (empty) and the four closing syncs; 11 ticks are too few for a
    // resend (every 15).
    EXPECT_EQ(SentFrameSyncCount, 5);
}

// Each edition's global channel carries its own product number.
constexpr unsigned short WAIT_OWN_PRODUCT = TV2_EDITION_QM ? 0xAA04 : 0xAA03;
constexpr unsigned short WAIT_OTHER_PRODUCT = TV2_EDITION_QM ? 0xAA03 : 0xAA04;

// A global packet of `command` in the name of `sender`, from the node of house `node`.
WaitGlobal Global_From(int command, char const* sender, int node, size_t length = 455) {
    WaitGlobal packet{Session.Players[node]->Address, WAIT_OWN_PRODUCT, std::vector<unsigned char>(length)};
    std::memcpy(packet.Bytes.data(), &command, 4);
    std::memcpy(packet.Bytes.data() + 4, sender, std::strlen(sender));
    return packet;
}

TEST_F(Waiting, AChatLineSentToEverybodyReachesEachOtherPlayerAndIsTakenOnlyFromItsNamedPlayer) {
    Session.ChatRecipients[1] = true;
    Session.ChatRecipients[2] = false;
    unsigned char packet[455] = {};
    int const command = 12;
    std::memcpy(packet, &command, 4);
    std::memcpy(packet + 4, "Bob", 3);
    std::memcpy(packet + 48, u"hello", 10);
    int const color = 4;
    std::memcpy(packet + 272, &color, 4);
    unsigned const crc = Compute_Name_CRC_W(u"Bob");
    std::memcpy(packet + 276, &crc, 4);
    // To everybody: Bob and Cid; by Enter: Bob only (Cid's switch is off); to allies: nobody.
    struct Case {
        int target;
        size_t sends;
    };
    for (Case const c : {Case{3, 2}, Case{1, 1}, Case{2, 0}}) {
        Seen.GlobalSends.clear();
        EXPECT_TRUE(Send_Chat_Packet(packet, c.target)) << c.target;
        EXPECT_EQ(Seen.GlobalSends.size(), c.sends) << c.target;
        for (auto const& send : Seen.GlobalSends) {
            EXPECT_TRUE(send.Ack);
            EXPECT_EQ(send.Bytes.size(), 455u);
        }
    }
    // An observer may not leave anybody out.
    Session.IsObserver = true;
    EXPECT_FALSE(Send_Chat_Packet(packet, 1));
    Session.IsObserver = false;

    // The line as Bob's machine sent it, taken in from Bob's node; then the same line from Cid's
    // node, which is not shown.
    WaitGlobal line = Global_From(12, "Bob", 1);
    std::memcpy(line.Bytes.data(), packet, 455);
    WaitGlobalInbox.push_back(line);
    Session.LastMessage[0] = 0;
    IPX_Call_Back();
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(Session.LastMessage)), u"hello");
    Session.LastMessage[0] = 0;
    line.From = Session.Players[2]->Address;
    WaitGlobalInbox.push_back(line);
    // Another product's packet is not read at all, the other edition's included.
    WaitGlobal foreign = line;
    foreign.From = Session.Players[1]->Address;
    for (unsigned short const product : {(unsigned short)0x1234, WAIT_OTHER_PRODUCT}) {
        foreign.Product = product;
        WaitGlobalInbox.push_back(foreign);
    }
    IPX_Call_Back();
    EXPECT_EQ(Session.LastMessage[0], 0);
    EXPECT_TRUE(WaitGlobalInbox.empty());
    Session.ChatRecipients[1] = false;
}

TEST_F(Waiting, LoadingProgressIsHeldTo100AndAKickVoteIsCountedForItsSendersHouseOnly) {
    // A row for each of the three players, as the loading screen makes them: the progress read
    // back is then the row's own fraction, not the answer for a row past the end.
    Progress.Initialize(100.0, 3, nullptr);
    WaitGlobal progress = Global_From(15, "Bob", 1);
    for (auto const& [percent, fraction] : {std::pair{40, 0.4}, std::pair{250, 1.0}}) {
        std::memcpy(progress.Bytes.data() + 47, &percent, 4);
        WaitGlobalInbox.push_back(progress);
        IPX_Call_Back();
        EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(1), fraction) << percent;
    }
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(2), 0.0);
    Progress.End();
    Progress.Initialize(100.0, 0, nullptr);
    Progress.End();

    // In a wait with its dialog open: Bob's vote against Cid from Bob's node counts; the same
    // packet from Cid's node in Bob's name counts nothing.
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 495;
    TheirFrameSync[1].TheirFrame = 480;
    // Bob's vote against Cid as it comes in from the node of house `node`.
    auto vote_from = [](int node) {
        WaitGlobal kick = Global_From(28, "Bob", node);
        std::vector<unsigned char> const vote = Kick(1, 2);
        std::memcpy(kick.Bytes.data() + 47, vote.data() + 47, 8);
        WaitGlobalInbox.push_back(kick);
        IPX_Call_Back();
    };
    WaitPeersAct = [vote_from] {
        if (WaitCallBacks == 1) vote_from(2);
        if (WaitCallBacks == 3) {
            EXPECT_EQ(Kick_Votes(2), 0);
            vote_from(1);
        }
        if (WaitCallBacks == 5) {
            EXPECT_EQ(Kick_Votes(2), 1);
            WaitInbox.push_back(Sync(2, 495));
        }
    };
    EXPECT_EQ(Wait_In_Game(0, 2400), 0);
    EXPECT_EQ(WaitCallBacks, 5);
}

TEST_F(Waiting, ABeaconOfNoSlotOrOffTheMapIsIgnored) {
    BeaconManager.Reset();
    struct Case {
        char const* what;
        int slot, house, x;
    };
    // No map is loaded here: every place is off it.
    for (Case const c : {Case{"slot past the table", 7, 1, 256}, Case{"house past the table", 1, 9, 256},
                         Case{"off the map", 1, 1, -100000}}) {
        WaitGlobal place = Global_From(32, "Bob", 1, 61);
        std::memcpy(place.Bytes.data() + 47, &c.x, 4);
        std::memcpy(place.Bytes.data() + 51, &c.x, 4);
        place.Bytes[59] = static_cast<unsigned char>(c.slot);
        place.Bytes[60] = static_cast<unsigned char>(c.house);
        WaitGlobalInbox.push_back(place);
        IPX_Call_Back();
        EXPECT_EQ(BeaconManager.BeaconCount, 0) << c.what;
    }
    BeaconManager.Reset();
}

TEST(SyncBars, ABarEmptiesOver1200TicksYellowFrom241RedFrom481AndBlueInTheWaitsFirstSevenSeconds) {
    struct Case {
        int ticks;
        unsigned wait_ms;
        bool local;
        int percent;
        int r, g, b;
    };
    for (Case const c : {
             Case{0, 60000, false, 100, 0, 200, 0},
             Case{240, 60000, false, 80, 0, 200, 0},
             Case{241, 60000, false, 80, 200, 200, 0},
             Case{480, 60000, false, 60, 200, 200, 0},
             Case{481, 60000, false, 60, 200, 0, 0},
             Case{600, 60000, false, 50, 200, 0, 0},
             Case{1199, 60000, false, 1, 200, 0, 0},
             Case{1200, 60000, false, 0, 200, 0, 0},
             Case{5000, 60000, false, 0, 200, 0, 0},
             // 5 s into the wait: 5000 × 60 / 1000 = 300 ticks shown, blue.
             Case{600, 5000, false, 75, 0, 0, 200},
             // 7 s: 420000 is past 419999, so red again.
             Case{600, 7000, false, 50, 200, 0, 0},
             Case{3000, 0, true, 100, 0, 200, 0},
         }) {
        SyncBarLook const look = Sync_Bar_Look(c.ticks, c.wait_ms, c.local);
        EXPECT_EQ(look.Percent, c.percent) << c.ticks << " " << c.wait_ms;
        EXPECT_EQ(look.Red, c.r) << c.ticks << " " << c.wait_ms;
        EXPECT_EQ(look.Green, c.g) << c.ticks << " " << c.wait_ms;
        EXPECT_EQ(look.Blue, c.b) << c.ticks << " " << c.wait_ms;
    }
}

TEST_F(Waiting, EachSerialCommandIsClassifiedAndAnEventPacketOfOurOwnIsAnEcho) {
    struct Case {
        char const* what;
        int command;
        int flag;
        int result;
    };
    Session.NumPlayers = 2;
    for (Case const c :
         {Case{"sign-off", 102, 0, 5}, Case{"sign-off at the start", 102, 1, 5}, Case{"game over", 105, 0, 5},
          Case{"game over at the start", 105, 1, 4}, Case{"quit", 106, 0, 5},
          Case{"quit at the start", 106, 1, 4}, Case{"control 100", 100, 0, 4},
          Case{"control 116", 116, 0, 4}, Case{"109: no event type", 109, 0, 4}, Case{"taunt", 120, 0, 4}}) {
        unsigned char packet[64] = {};
        std::memcpy(packet, &c.command, 4);
        // No player 9: the sign-off names nobody and drops nothing.
        packet[29] = 9;
        EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(packet), c.flag, 64), c.result) << c.what;
    }
    EXPECT_EQ(Session.NumPlayers, 2);
    // Event packets: the other player's, our own (byte 2 the local house, 0), a type past the
    // edition's range, and any packet once we play alone.
    unsigned char event[14] = {};
    Write_Frame_Header(event, EVENT_FRAMEINFO, 1, 40, 0, 0, 15);
    EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(event), 0, 14), 0);
    Write_Frame_Header(event, EVENT_FRAMEINFO, 0, 40, 0, 0, 15);
    EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(event), 0, 14), 6);
    event[0] = 0xFF;
    EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(event), 0, 14), 4);
    // A packet of no bytes is read no further than its length: not the other player's.
    Write_Frame_Header(event, EVENT_FRAMEINFO, 1, 40, 0, 0, 15);
    EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(event), 0, 0), 4);
    Session.NumPlayers = 1;
    EXPECT_EQ(Process_Serial_Packet(reinterpret_cast<char*>(event), 0, 14), 4);
}

// A serial game of Ann (local, house 0) and Bob (house 1): the program's link manager on one end
// of a pseudo-terminal pair, a partner's manager on the other.
struct SerialWaitCable {
    SerialWaitCable() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
        char const* name = ptsname(Master);
        int const slave = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
        if (slave < 0) return;
        auto* near = new SerialLineClass;
        near->Adopt(slave, 19200);
        auto* far = new SerialLineClass;
        far->Adopt(Master, 19200);
        Ready = NullModem.Init_On_Line(near) != 0 && Partner.Init_On_Line(far) != 0;
    }
    ~SerialWaitCable() {
        NullModem.Shutdown();
        Partner.Shutdown();
    }
    // The partner's messages until `count` came or the rounds ran out; both ends serviced.
    std::vector<std::vector<unsigned char>> Partner_Takes(size_t count) {
        std::vector<std::vector<unsigned char>> got;
        unsigned char buffer[600];
        int length = 0;
        for (int round = 0; round < 3000 && got.size() < count; round++) {
            pollfd wait{Master, POLLIN, 0};
            poll(&wait, 1, 5);
            Partner.Service();
            NullModem.Service();
            while (Partner.Get_Message(buffer, &length)) got.emplace_back(buffer, buffer + length);
        }
        return got;
    }
    int Master = -1;
    bool Ready = false;
    NullModemClass Partner{16, 16, 250, 0x1234};
};

// A serial control packet of Bob's (the lobby's 250 bytes): its command, the player byte, and a chat
// text when given.
WaitPacket Serial_Control(int command, int player = 1, char16_t const* text = nullptr) {
    WaitPacket packet{1, std::vector<unsigned char>(250)};
    std::memcpy(packet.Bytes.data(), &command, 4);
    std::memcpy(packet.Bytes.data() + 4, "Bob", 3);
    packet.Bytes[29] = static_cast<unsigned char>(player);
    if (text != nullptr)
        for (int i = 0; text[i] != 0; i++) std::memcpy(packet.Bytes.data() + 25 + 2 * i, &text[i], 2);
    return packet;
}

class SerialWaiting : public Waiting {
protected:
    void SetUp() override {
        Waiting::SetUp();
        Without_Cid();
        Session.Type = GAME_NULL_MODEM;
    }
};

TEST_F(SerialWaiting, AtTheStartEachControlPacketRestartsTheTimeoutAndOnlyTheFrameSyncAnswers) {
    SerialWaitCable cable;
    ASSERT_TRUE(cable.Ready);
    Session.LastMessage[0] = 0;
    // Bob chats at ticks 1000, 2000 and 3000 and reports his loading at 2500: none of them is an
    // answer, each restarts the 3600-tick limit, which runs out 3600 ticks after the last.
    WaitPeersAct = [] {
        if (WaitCallBacks == 1000 || WaitCallBacks == 2000 || WaitCallBacks == 3000)
            WaitInbox.push_back(Serial_Control(104, 0, u"hi"));
        if (WaitCallBacks == 2500) WaitInbox.push_back(Serial_Control(108));
    };
    EXPECT_EQ(Wait_For_Players(1, &NullModem, 120, 900, 3600, nullptr, 0, TheirFrameSync), 7);
    EXPECT_GE(WaitCallBacks, 6600);
    EXPECT_LE(WaitCallBacks, 6602);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(Session.LastMessage)), u"hi");
    EXPECT_EQ(Session.NumPlayers, 2);

    // His frame sync is the answer: its frame goes to the link's one entry.
    WaitCallBacks = 0;
    WaitPeersAct = nullptr;
    WaitInbox.push_back(Serial_Control(104, 0, u"ok"));
    WaitInbox.push_back(Sync(1, 15));
    EXPECT_EQ(Wait_For_Players(1, &NullModem, 120, 900, 3600, nullptr, 0, TheirFrameSync), 0);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 15);
    EXPECT_EQ(WaitCallBacks, 0);
}

TEST_F(SerialWaiting, InTheGameThePartnersGameOverDropsHimAndOurOwnEchoGivesTheLinkUp) {
    SerialWaitCable cable;
    ASSERT_TRUE(cable.Ready);
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 400;
    // Bob's game over names player 1: he is dropped and, alone, the game goes on at once.
    WaitInbox.push_back(Serial_Control(105, 1));
    EXPECT_EQ(Wait_In_Game(), 0);
    EXPECT_FALSE(Has_Player(1));
    EXPECT_EQ(Session.NumPlayers, 1);
    EXPECT_EQ(WaitCallBacks, 0);

    // Our own frame packet come back is a looped cable: the link is given up at once.
    TearDown();
    SetUp();
    SerialWaitCable again;
    ASSERT_TRUE(again.Ready);
    Frame = 500;
    TheirFrameSync[0].TheirFrame = 400;
    WaitInbox.push_back(Sync(0, 495));
    EXPECT_EQ(Wait_In_Game(), 7);
    EXPECT_EQ(WaitCallBacks, 0);
    EXPECT_EQ(TheirFrameSync[0].TheirFrame, 400);
}

TEST_F(SerialWaiting, TheFramesPacketsKeepToTheLinksLargestMessageLessItsHeader) {
    SerialWaitCable cable;
    ASSERT_TRUE(cable.Ready);
    Seen.RealPlayerSends = true;
    // Frame 5 sends; Bob is far ahead and has sent nothing, so the wait ends at once.
    Frame = 5;
    GameActive = true;
    TheirFrameSync[0].TheirFrame = 100;
    int const events = 60;
    for (int i = 0; i < events; i++) OutList.Add(EventClass(0, EVENT_SELL));
    Queue_AI_Multiplayer();
    EXPECT_TRUE(GameActive);
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(int(SentCommandCount), events);
    EXPECT_EQ(NullModem.SendFailures, 0);
    // A manager built for 250-byte messages carries the frame header and the events in 236:
    // each event a type byte and its data, as many as fit after the 14-byte header.
    int const usable = NullModem.MaxMessageLength - 14;
    int const per_packet = (usable - FRAME_HEADER_LENGTH) / (EventClass::EventLength[EVENT_SELL] + 1);
    int const packets = (events + per_packet - 1) / per_packet;
    ASSERT_GE(packets, 2);
    std::vector<std::vector<unsigned char>> const got = cable.Partner_Takes(size_t(packets));
    ASSERT_EQ(int(got.size()), packets);
    for (int k = 0; k < packets; k++) {
        SCOPED_TRACE(k);
        int const count = k + 1 < packets ? per_packet : events - k * per_packet;
        EXPECT_EQ(int(got[size_t(k)].size()),
                  FRAME_HEADER_LENGTH + count * (EventClass::EventLength[EVENT_SELL] + 1));
        EXPECT_LE(int(got[size_t(k)].size()), usable);
        EXPECT_EQ(got[size_t(k)][0], EVENT_FRAMEINFO);
        EXPECT_EQ(got[size_t(k)][2], 0);
        unsigned short sent = 0;
        std::memcpy(&sent, got[size_t(k)].data() + 11, 2);
        EXPECT_EQ(int(sent), k * per_packet);
    }
}

} // namespace
