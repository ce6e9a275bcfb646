// The connection queues: their limits, the order after a removal, the counts, and the running
// response-time average.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/mono.h"
#include "net/combuf.h"

namespace {

std::vector<char> Packet(int length, char fill) {
    return std::vector<char>(size_t(length), fill);
}

// The constructor takes send slots, receive slots, the largest packet and the largest extra data.
// The two directions are counted apart: three sends filling their side leave both receive slots
// free.
TEST(CommBuffer, NSlotsTakeExactlyNPackets) {
    CommBufferClass queue(3, 2, 64, 8);
    auto p = Packet(10, 'a');
    for (int i = 0; i < 3; i++) EXPECT_TRUE(queue.Queue_Send(p.data(), 10, nullptr, 0, 0)) << i;
    EXPECT_FALSE(queue.Queue_Send(p.data(), 10, nullptr, 0, 0)) << "full, though it carries no extra data";
    EXPECT_EQ(queue.SendUsed, 3);
    EXPECT_TRUE(queue.Queue_Receive(p.data(), 10, nullptr, 0));
    EXPECT_TRUE(queue.Queue_Receive(p.data(), 10, nullptr, 0));
    EXPECT_FALSE(queue.Queue_Receive(p.data(), 10, nullptr, 0));
}

TEST(CommBuffer, ThePacketSizeIsTheLimitAndLongExtraDataIsDropped) {
    CommBufferClass queue(4, 4, 64, 8);
    auto p = Packet(65, 'b');
    EXPECT_TRUE(queue.Queue_Send(p.data(), 64, nullptr, 0, 0));
    EXPECT_FALSE(queue.Queue_Send(p.data(), 65, nullptr, 0, 0));
    EXPECT_FALSE(queue.Queue_Receive(p.data(), 65, nullptr, 0));
    // Eight characters and the terminator make 9 bytes, one more than the 8 this queue allows for
    // extra data. Passing 8 further down leaves the terminator out and lands exactly on the limit.
    char extra[9] = "12345678";
    EXPECT_TRUE(queue.Queue_Send(p.data(), 5, extra, 9, 7));
    // Position 1, not 2: the refused 65-byte packet took no entry, so this is the second packet
    // accepted.
    SendQueueType* entry = queue.Get_Send(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ExtraLen, 0) << "too long: dropped, the packet still queued";
    EXPECT_EQ(entry->Port, 7);
    EXPECT_TRUE(queue.Queue_Send(p.data(), 5, extra, 8, 0));
    EXPECT_EQ(queue.Get_Send(2)->ExtraLen, 8);
}

TEST(CommBuffer, RemovingTheFirstKeepsTheOrderAndTheFreedEntryGoesLast) {
    CommBufferClass queue(4, 4, 16, 0);
    for (char c : {'x', 'y', 'z'}) {
        char byte = c;
        ASSERT_TRUE(queue.Queue_Send(&byte, 1, nullptr, 0, 0));
    }
    char out = 0;
    int len = 0;
    ASSERT_TRUE(queue.UnQueue_Send(&out, &len, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(out, 'x');
    EXPECT_EQ(len, 1);
    EXPECT_EQ(queue.Get_Send(0)->Buffer[0], 'y');
    EXPECT_EQ(queue.Get_Send(1)->Buffer[0], 'z');
    // SendOrder maps a position to an entry index. After entry 0 is removed, y and z keep entries
    // 1 and 2 and move up one position, so the order reads 1, 2, 0.
    EXPECT_EQ(queue.SendOrder[2], 0) << "the vacated position holds 0";
    char w = 'w';
    ASSERT_TRUE(queue.Queue_Send(&w, 1, nullptr, 0, 0));
    EXPECT_EQ(queue.Get_Send(2)->Buffer[0], 'w') << "the last position";
    // The same value as before the insertion, but now it is a live index: w was written into entry
    // 0, which x had freed, and stands last in the order.
    EXPECT_EQ(queue.SendOrder[2], 0) << "the lowest free entry";
    // With three packets queued the valid positions are 0 to 2. The outputs may be null when a
    // packet is removed unread, as the next test does.
    EXPECT_FALSE(queue.UnQueue_Send(nullptr, nullptr, 3, nullptr, nullptr, nullptr));
    EXPECT_EQ(queue.Get_Send(3), nullptr);
}

TEST(CommBuffer, SendQueuedSurvivesTheSendQueuesResetOnly) {
    CommBufferClass queue(4, 4, 16, 0);
    char b = 1;
    queue.Queue_Send(&b, 1, nullptr, 0, 0);
    queue.Queue_Send(&b, 1, nullptr, 0, 0);
    queue.UnQueue_Send(nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    // SendQueued counts packets ever accepted, so removing one leaves it at 2 while SendUsed falls
    // to 1. Init clears the total; resetting the send queue alone does not.
    EXPECT_EQ(queue.SendQueued, 2);
    queue.Init_Send_Queue();
    EXPECT_EQ(queue.SendUsed, 0);
    EXPECT_EQ(queue.SendQueued, 2);
    queue.Init();
    EXPECT_EQ(queue.SendQueued, 0);
}

TEST(CommBuffer, TheAverageOfTheLast256AndItsReset) {
    CommBufferClass queue(1, 1, 16, 0);
    for (int i = 0; i < 256; i++) queue.Add_Delay(10);
    EXPECT_EQ(queue.Avg_Response_Time(), 10u);
    queue.Add_Delay(138);
    // (255 * 10 + 138) / 256 = 10.5: rounded to the nearest.
    EXPECT_EQ(queue.Avg_Response_Time(), 11u);
    EXPECT_EQ(queue.Max_Response_Time(), 138u);
    queue.Add_Delay(10);
    // Once 256 values are in, a new one replaces the current average in the sum, not the oldest
    // value. The sum was 2560 - 10 + 138 = 2688; now it is 2688 - 11 + 10 = 2687, and (2687 + 128)
    // / 256 gives 10.
    EXPECT_EQ(queue.Avg_Response_Time(), (2688u - 11u + 10u + 128u) / 256u);
    // The partial reset keeps the average as a single first value, hence a count of 1 and a
    // maximum equal to the average. Passing true clears everything to zero.
    queue.Reset_Response_Time(false);
    EXPECT_EQ(queue.Max_Response_Time(), queue.Avg_Response_Time());
    EXPECT_EQ(queue.DelayCount, 1u);
    queue.Reset_Response_Time(true);
    EXPECT_EQ(queue.Avg_Response_Time(), 0u);
    EXPECT_EQ(queue.Max_Response_Time(), 0u);
    CommBufferClass fresh(1, 1, 16, 0);
    fresh.Add_Delay(4);
    fresh.Add_Delay(7);
    // (4 + 7) / 2 is 5.5, which gives 5 here; the rounding half is added at the full 256.
    EXPECT_EQ(fresh.Avg_Response_Time(), 5u) << "below 256 values the quotient is truncated";
}

TEST(CommBuffer, SizesOutsideTheLimitsMakeAQueueThatTakesNothing) {
    struct Case {
        // One bad argument closes both directions: 1025 receive slots also make Queue_Send refuse,
        // although the 4 send slots would be fine.
        int send, receive, size;
    } const cases[] = {{0, 4, 16}, {4, 1025, 16}, {4, 4, 0}, {4, 4, 65537}, {-1, 4, 16}};
    char b = 1;
    for (Case const& c : cases) {
        CommBufferClass queue(c.send, c.receive, c.size, 4);
        EXPECT_FALSE(queue.Queue_Send(&b, 1, nullptr, 0, 0)) << c.send << " " << c.receive << " " << c.size;
        EXPECT_FALSE(queue.Queue_Receive(&b, 1, nullptr, 0));
        EXPECT_EQ(queue.Get_Send(0), nullptr);
    }
}

} // namespace

namespace {

std::string Mono_Row(int row, int column, int count) {
    // Copies exactly count characters and checks neither the row nor the width, so a caller must
    // stay inside the page.
    return std::string(Mono_Viewed_Page()->Text[row] + column, size_t(count));
}

TEST(CommBuffer, TheDebugPrintDrawsBothQueuesOnTheShownPage) {
    Mono_Window_Init(nullptr, nullptr, false);
    // Enabled is static and outlives this test, so it is switched off again at the end.
    MonoClass::Enabled = true;
    ASSERT_NE(Mono_Viewed_Page(), nullptr);
    CommBufferClass queue(4, 4, 32, 0);
    // A connection packet: magic, code 1 (unacknowledged), mask, number 7.
    char packet[16] = {0x34, 0x12, 1, 0, 7, 0, 0, 0};
    queue.Queue_Send(packet, 16, nullptr, 0, 0);
    queue.Queue_Receive(packet, 16, nullptr, 0);
    queue.Mono_Debug_Print(1);
    EXPECT_EQ(Mono_Row(5, 2, 10), "Send Queue");
    EXPECT_EQ(Mono_Row(5, 41, 13), "Receive Queue");
    EXPECT_EQ(Mono_Row(7, 1, 12), "ID  Ct Type ");
    EXPECT_EQ(Mono_Row(8, 1, 14), "   7  0 NDATA ");
    EXPECT_EQ(Mono_Row(9, 1, 7), "____ __");
    EXPECT_EQ(Mono_Row(8, 40, 14), "   7  0 NDATA ");
    // More than sixteen send slots: the compact layout.
    CommBufferClass wide(20, 20, 32, 0);
    wide.Queue_Send(packet, 16, nullptr, 0, 0);
    wide.Mono_Debug_Print(1);
    // In this layout the acknowledgement flag takes the place of the packet's type name. That
    // narrows an entry enough for a second one to start at column 14 of the same row, here an
    // empty one.
    EXPECT_EQ(Mono_Row(7, 1, 9), "ID  Ct AC");
    EXPECT_EQ(Mono_Row(8, 1, 11), "   7  0  0 ");
    EXPECT_EQ(Mono_Row(8, 14, 11), "____ __  _ ");
    MonoClass::Enabled = false;
}

} // namespace
