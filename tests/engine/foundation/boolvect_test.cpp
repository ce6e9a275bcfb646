// Bit functions and the bit vector with its one-bit cache.
#include "foundation/boolvect.h"

#include <gtest/gtest.h>

namespace {

TEST(BitFunctions, SetGetAndFirstBits) {
    unsigned char block[4] = {};
    Set_Bit(block, 10, 1);
    EXPECT_EQ(block[1], 0x04);
    EXPECT_EQ(Get_Bit(block, 10), 1);
    EXPECT_EQ(Get_Bit(block, 9), 0);
    Set_Bit(block, 10, 0);
    EXPECT_EQ(block[1], 0);
    Set_Bit(block, -1, 1); // before the block: refused
    EXPECT_EQ(Get_Bit(block, -1), 0);

    struct Case {
        unsigned char bytes[3];
        bool true_bit;
        int expected;
    };
    const Case cases[] = {
        {{0, 0, 8}, true, 19},    {{1, 0, 0}, true, 0},  {{0, 0x80, 0}, true, 15},
        {{255, 7, 0}, false, 11}, {{0, 0, 0}, false, 0}, {{255, 255, 0x7F}, false, 23},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.true_bit ? First_True_Bit(c.bytes) : First_False_Bit(c.bytes), c.expected);
    }
}

TEST(BooleanVectorClass, ResizeClearsTheNewBitsAndKeepsTheOld) {
    BooleanVectorClass bits(10);
    bits.Reset();
    for (int i : {0, 3, 9}) bits[i] = true;
    ASSERT_TRUE(bits.Resize(20));
    EXPECT_EQ(bits.Length(), 20);
    for (int i = 0; i < 20; i++) EXPECT_EQ(bits.Is_True(i), i == 0 || i == 3 || i == 9) << i;
    EXPECT_EQ(bits.BitArray.Length(), 3);
    ASSERT_TRUE(bits.Resize(0));
    EXPECT_EQ(bits.Length(), 0);
    EXPECT_EQ(bits.BitArray.Length(), 0);
}

TEST(BooleanVectorClass, CacheWritesBackOnMoveClearAndCopy) {
    unsigned char block[2] = {0, 0};
    BooleanVectorClass bits(16, block);
    EXPECT_FALSE(bits.BitArray.IsAllocated);
    bits[5] = true;
    EXPECT_EQ(block[0], 0); // still only in the cache
    bits.Fixup(6);
    EXPECT_EQ(block[0], 0x20);
    bits[6] = true;
    BooleanVectorClass copy(bits);
    EXPECT_EQ(block[0], 0x20); // the source keeps its cached bit; the copy carries it too
    EXPECT_TRUE(copy.BitArray.IsAllocated);
    EXPECT_TRUE(copy == bits);
    EXPECT_TRUE(copy[6]);
    copy[15] = true;
    copy.Fixup();
    EXPECT_FALSE(copy == bits);

    bits[1] = true;
    bits.Fixup(99); // outside: writes back and drops
    EXPECT_EQ(bits.LastIndex, -1);
    EXPECT_EQ(block[0], 0x62);
    bits[200] = true; // a detached value, never written anywhere
    bits.Fixup();
    EXPECT_EQ(block[0], 0x62);
    EXPECT_EQ(block[1], 0);
}

TEST(BooleanVectorClass, ResetAndSetDropTheCache) {
    BooleanVectorClass bits(12);
    bits.Set();
    EXPECT_EQ(bits.BitArray[1], 0xFF);
    bits[2] = false;
    bits.Set(); // the cached false is dropped, not written back
    bits.Fixup();
    EXPECT_TRUE(bits[2]);
    bits.Reset();
    for (int i = 0; i < 12; i++) EXPECT_FALSE(bits[i]);
}

TEST(BooleanVectorClass, ResizeLeavesTheCallersBlock) {
    unsigned char block[1] = {0x81};
    BooleanVectorClass bits(8, block);
    ASSERT_TRUE(bits.Resize(9));
    EXPECT_TRUE(bits.BitArray.IsAllocated);
    EXPECT_TRUE(bits[0]);
    EXPECT_TRUE(bits[7]);
    EXPECT_FALSE(bits[8]);
    bits[1] = true;
    bits.Fixup();
    EXPECT_EQ(block[0], 0x81);
    EXPECT_FALSE(bits.Resize(0xFFFFFFFFu)); // too many bits for the byte count
    EXPECT_EQ(bits.Length(), 9);
}

} // namespace
