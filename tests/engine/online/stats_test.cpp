// The statistics packet's helpers: the unit-count length, the game's duration, and the
// expansion's resend queue sending to the test server over real datagrams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/timer.h"
#include "online/client.h"
#include "online/online.h"
#include "online/stats.h"
#include "online/ventralis.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"

TEST(StatisticsCounts, LengthIsTheLastNonZeroCountsPosition) {
    struct Case {
        std::vector<unsigned> counts;
        int expected;
    };
    Case const cases[] = {
        {{}, 0}, {{0, 0, 0}, 0}, {{1}, 1}, {{0, 0, 5}, 3}, {{4, 0, 0, 0}, 1}, {{0, 7, 0, 2, 0, 0}, 4},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Get_Unit_Count(c.counts.data(), int(c.counts.size())), c.expected) << c.counts.size();
    std::vector<unsigned> full(512, 0);
    full[511] = 1;
    EXPECT_EQ(Get_Unit_Count(full.data(), 512), 512);
    EXPECT_EQ(Get_Unit_Count(nullptr, 4), 0);
}

TEST(StatisticsTime, StartAndEndMarkTheTimer) {
    Register_Game_Start_Time();
    EXPECT_TRUE(GameTimerInUse);
    // A start placed 1,000 ticks back: the duration is at least that, and not ten minutes more.
    GameTimer = SystemTimerClass()() - 1000;
    Register_Game_End_Time();
    EXPECT_FALSE(GameTimerInUse);
    EXPECT_GE(GameEndTime, 1000);
    EXPECT_LT(GameEndTime, 1000 + 10 * 60 * 1000 / 16);
}

#if TV2_EDITION_QM
class ResendQueue : public ::testing::Test {
protected:
    void SetUp() override {
        while (Queue.count > 0) Queue_Pop();
        online_testing::use_server(server.address().c_str());
        // The statistics go to the port the login names: the test server's own.
        server.answer(ONLINE_LOGIN,
                      tv2test::vns_record({tv2test::vns_u16("SPRT", std::uint16_t(server.port()))}));
        server.answer(ONLINE_LADDER, tv2test::vns_ladder(1, 2, 3, 4, 5));
        g_NickName = "Ann";
    }
    void TearDown() override {
        Logout_ZOnline();
        while (Queue.count > 0) Queue_Pop();
        online_testing::forget_server();
        g_NickName = "";
    }
    // A datagram the test server records: a packet header naming command 0 and a "NICK" field.
    std::vector<unsigned char> Packet(size_t size, unsigned char mark) const {
        std::vector<unsigned char> b(size, mark);
        b[0] = std::uint8_t(size >> 8);
        b[1] = std::uint8_t(size);
        b[2] = 0;
        b[3] = 0;
        std::memcpy(b.data() + 4, "NICK", 4);
        b[8] = 0;
        b[9] = 7;
        b[10] = 0;
        b[11] = 2;
        b[12] = mark;
        b[13] = 0;
        return b;
    }
    size_t Seen(size_t at_least) const {
        for (int i = 0; i < 2000 && server.requests().size() < at_least; i++) usleep(10000);
        return server.requests().size();
    }
    tv2test::GameTree tree;
    tv2test::OnlineTestServer server;
};

TEST_F(ResendQueue, OnlyLengthsFromOneTo32768AreQueued) {
    std::vector<unsigned char> const big(32769, 1);
    Queue_Packet(big.data(), 0);
    Queue_Packet(big.data(), 32769);
    Queue_Packet(nullptr, 10);
    EXPECT_EQ(Queue.count, 0);
    Queue_Packet(big.data(), 32768);
    ASSERT_EQ(Queue.count, 1);
    EXPECT_EQ(Queue.items[0].Length, 32768);
    EXPECT_EQ(Queue.items[0].SendCount, 0);
    Queue_Packet(big.data(), 1);
    EXPECT_EQ(Queue.count, 2);
    EXPECT_GE(Queue.capacity, 10);
}

TEST_F(ResendQueue, AnEntrySentElevenTimesIsDroppedOnTheNextSend) {
    ASSERT_EQ(Login_Zonline(), 1);
    server.forget();
    std::vector<unsigned char> const packet = Packet(40, 'a');
    Queue_Packet(packet.data(), int(packet.size()));
    for (int i = 0; i < 11; i++) Queue_Send();
    ASSERT_EQ(Queue.count, 1);
    EXPECT_EQ(Queue.items[0].SendCount, 11);
    EXPECT_EQ(Seen(11), 11u);
    for (auto const& r : server.requests()) EXPECT_EQ(r.nick, "a");
    Queue_Send();
    EXPECT_EQ(Queue.count, 0);
    // Nothing more went out.
    usleep(200000);
    EXPECT_EQ(server.requests().size(), 11u);
}

TEST_F(ResendQueue, NothingIsSentWhileNotLoggedInAndTheOldestGoesWhenFull) {
    std::vector<unsigned char> packet = Packet(20, 'b');
    Queue_Packet(packet.data(), int(packet.size()));
    Queue_Send();
    ASSERT_EQ(Queue.count, 1);
    EXPECT_EQ(Queue.items[0].SendCount, 0);
    for (int i = 0; i < QUEUE_LIMIT; i++) {
        packet[12] = std::uint8_t('0' + i % 64);
        Queue_Packet(packet.data(), int(packet.size()));
    }
    EXPECT_EQ(Queue.count, QUEUE_LIMIT);
    // The oldest entry ('b') went to make room: the loop's first ('0') leads.
    EXPECT_EQ(Queue.items[0].Data[12], '0');
    // Draining it shrinks the block again.
    while (Queue.count > 3) Queue_Pop();
    EXPECT_LE(Queue.capacity, 20);
    EXPECT_GE(Queue.capacity, 10);
    EXPECT_TRUE(server.requests().empty());
}
#endif
