// The campaign server's client against the test server, over real datagrams on the loopback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "online/ventralis.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "winport/core/paths.h"

using tv2test::Bytes;

namespace {

// One server for the whole program: the client reads its address once.
tv2test::OnlineTestServer& Campaign_Server() {
    // The lambda runs on the first call only. The object is never deleted, so no static destructor
    // takes the server down while the program exits.
    static tv2test::OnlineTestServer* server = [] {
        auto* s = new tv2test::OnlineTestServer;
        // This has to happen before the first request of the program. The final 1 replaces a value
        // the environment already holds, so a developer's own setting can't send the tests
        // elsewhere.
        setenv("TV2_NATIVE_ONLINE_SERVER", s->address().c_str(), 1);
        return s;
    }();
    return *server;
}

} // namespace

class VnsClient : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::paths_testing::forget_listings();
        Campaign_Server();
        g_NickName = "Ann";
        // Null pointers here let a test tell a campaign that its own request filled from one left
        // by the test before.
        g_VNSNewState = rc_ptr<VNSState>();
        g_VNSResumedState = rc_ptr<VNSState>();
        g_VNSNewCampaign = rc_ptr<Ventralis::Campaign>();
        g_VNSResumedCampaign = rc_ptr<Ventralis::Campaign>();
    }
    void TearDown() override {
        // SetUp does the clearing, but it also names the player, so the name has to be emptied
        // after it.
        SetUp();
        g_NickName = "";
    }
    tv2test::GameTree tree;
};

TEST_F(VnsClient, FetchesBothCycles) {
    tv2test::VnsCampaign fixture;
    // Command 1 is answered with the running cycle and command 2 with the one before it. One call
    // to Request_VNS_Cycle fetches both.
    Campaign_Server().answer(1, fixture.current());
    Campaign_Server().answer(2, fixture.previous());
    ASSERT_TRUE(Request_VNS_Cycle());
    ASSERT_TRUE(g_VNSNewState);
    EXPECT_EQ(g_VNSNewState->NumTerritories, 12u);
    // The number of ticks is one more than the current tick, which counts from 0: tick 5 checked
    // below makes 6 ticks.
    EXPECT_EQ(g_VNSNewState->NumTicks, 6u);
    EXPECT_EQ(g_VNSNewState->CycleLength, 24u);
    EXPECT_EQ(g_VNSNewState->CycleID, 7u);
    ASSERT_TRUE(g_VNSNewCampaign);
    ASSERT_EQ(g_VNSNewCampaign->Conflicts.Count(), 3);
    EXPECT_EQ(g_VNSNewCampaign->Conflicts[0]->Get_Territory_Index(), 9);
    EXPECT_EQ(g_VNSNewCampaign->Conflicts[1]->Get_Territory_Index(), 5);
    EXPECT_EQ(g_VNSNewCampaign->Conflicts[2]->Get_Territory_Index(), 2);
    EXPECT_EQ(g_VNSNewCampaign->Properties->Get_Current_Tick(), 5);
    ASSERT_TRUE(g_VNSResumedState);
    EXPECT_TRUE(g_VNSResumedState->Is_Previous_Cycle());
    EXPECT_EQ(g_VNSResumedState->CycleID, 6u);
    EXPECT_EQ(g_VNSResumedState->NumTicks, 24u);
    ASSERT_TRUE(g_VNSResumedCampaign);
    EXPECT_EQ(g_VNSResumedCampaign->Conflicts.Count(), 0);
    // The requests named the player.
    std::vector<std::string> const nicknames = Campaign_Server().nicknames();
    ASSERT_FALSE(nicknames.empty());
    // The server is shared by the tests, so only the newest name is compared.
    EXPECT_EQ(nicknames.back(), "Ann");
}

TEST_F(VnsClient, RefusedRequestGivesAnEmptyCampaign) {
    Bytes nack = tv2test::vns_record({tv2test::vns_byte("NACK", 1)});
    Campaign_Server().answer(1, nack);
    Campaign_Server().answer(2, nack);
    // A refusal is a well-formed reply, so the request still succeeds. It leaves a state and a
    // campaign that exist but hold no territories, conflicts or ticks.
    ASSERT_TRUE(Request_VNS_Cycle());
    ASSERT_TRUE(g_VNSNewState);
    EXPECT_EQ(g_VNSNewState->NumTerritories, 0u);
    ASSERT_TRUE(g_VNSNewCampaign);
    EXPECT_EQ(g_VNSNewCampaign->Conflicts.Count(), 0);
    EXPECT_EQ(g_VNSNewCampaign->Properties->Get_Current_Tick(), 0);
}

TEST_F(VnsClient, BadRepliesChangeNothing) {
    tv2test::VnsCampaign fixture;
    // The record states its full length up front, so half of it promises more bytes than arrive.
    Bytes half = fixture.current();
    half.resize(half.size() / 2);
    // 65507 bytes is the largest payload of a UDP datagram over IPv4: 65535 less 20 for the IP
    // header and 8 for the UDP header.
    Bytes noise(65507);
    for (size_t i = 0; i < noise.size(); i++) noise[i] = std::uint8_t(i * 131 + 7);
    // The first two bytes are the stated length, high byte first. With noise[1] = 131 + 7 = 0x8A
    // it reads 0x128A, or 4746, which lies inside the buffer, so the noise has to be refused for
    // its fields and not for its length.
    noise[0] = 0x12;
    for (Bytes const& reply : {half, noise}) {
        Campaign_Server().answer(1, reply);
        Campaign_Server().answer(2, fixture.previous());
        testing::internal::CaptureStderr();
        // A good previous cycle is on offer too, yet one bad reply fails the whole request and
        // neither campaign is set.
        EXPECT_FALSE(Request_VNS_Cycle());
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("online: campaign server " + Campaign_Server().address() + ": "),
                  std::string::npos)
            << log;
        EXPECT_FALSE(g_VNSNewState);
        EXPECT_FALSE(g_VNSNewCampaign);
        EXPECT_FALSE(g_VNSResumedCampaign);
    }
}

TEST_F(VnsClient, NoServerNamed) {
    testing::internal::CaptureStderr();
    // The address is passed in directly, so the one the client has already read plays no part. A
    // null address and one without a port give different messages, and the second repeats the text
    // it was given.
    EXPECT_FALSE(VNS_Request_Cycle_From(nullptr));
    EXPECT_FALSE(VNS_Request_Cycle_From("no-port-here"));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("online: no campaign server set\n"), std::string::npos) << log;
    EXPECT_NE(log.find("online: campaign server no-port-here: "), std::string::npos) << log;
    EXPECT_FALSE(g_VNSNewCampaign);
}

// Last: the program's one server stops for good. Three tries of 5 s each.
TEST_F(VnsClient, ZSilentServer) {
    tv2test::VnsCampaign fixture;
    // A good answer stands ready, so only the stopped server can explain the missing reply.
    Campaign_Server().answer(1, fixture.current());
    Campaign_Server().stop();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Request_VNS_Cycle());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("online: campaign server " + Campaign_Server().address() + ": no reply\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(g_VNSNewState);
    EXPECT_FALSE(g_VNSNewCampaign);
}
