// The random byte straw: seeding counts, the one scramble, and repeatable output.
#include <gtest/gtest.h>

#include "files/rndstraw.h"

namespace {
std::vector<unsigned char> Bytes(RandomStraw& straw, int n) {
    std::vector<unsigned char> out(static_cast<size_t>(n));
    EXPECT_EQ(straw.Get(out.data(), n), n);
    return out;
}
} // namespace

TEST(RandomStrawTest, SeedingCountsBitsAndScramblesOnce) {
    RandomStraw straw;
    EXPECT_EQ(straw.Seed_Bits_Needed(), 2048);
    for (int i = 0; i < 2047; ++i) straw.Seed_Bit(0);
    EXPECT_EQ(straw.Seed_Bits_Needed(), 1);
    // Still unscrambled: all-zero generators give what a fresh straw gives.
    RandomStraw fresh;
    RandomStraw copy;
    EXPECT_EQ(Bytes(straw, 40), Bytes(fresh, 40));
    straw.Reset();
    for (int i = 0; i < 2048; ++i) straw.Seed_Bit(0);
    EXPECT_EQ(straw.Seed_Bits_Needed(), 0);
    EXPECT_NE(Bytes(straw, 40), Bytes(copy, 40));
    // Bits past the 2048th scramble nothing more.
    RandomStraw a, b;
    for (int i = 0; i < 2048; ++i) {
        a.Seed_Bit(0);
        b.Seed_Bit(0);
    }
    b.Seed_Bit(2); // counts, flips nothing
    EXPECT_EQ(Bytes(a, 64), Bytes(b, 64));
}

TEST(RandomStrawTest, SameSeedsSameBytesAndGeneratorsRotate) {
    RandomStraw a, b, c;
    for (RandomStraw* s : {&a, &b}) {
        s->Seed_Long(0x12345678);
        s->Seed_Short(0x7ABC);
        s->Seed_Byte(1);
        for (int i = 0; i < 2048; ++i) s->Seed_Bit(i * 7 % 3 == 0);
    }
    EXPECT_EQ(Bytes(a, 300), Bytes(b, 300));
    c.Seed_Long(0x12345679);
    for (int i = 0; i < 2048; ++i) c.Seed_Bit(i * 7 % 3 == 0);
    RandomStraw d;
    d.Seed_Long(0x12345678);
    for (int i = 0; i < 2048; ++i) d.Seed_Bit(i * 7 % 3 == 0);
    EXPECT_NE(Bytes(c, 32), Bytes(d, 32));

    // 33 bytes of a fresh straw: generator 0 gives the first and the last.
    RandomStraw fresh;
    auto bytes = Bytes(fresh, 33);
    Random3Class zero(0, 0);
    EXPECT_EQ(bytes[0], static_cast<unsigned char>(zero() & 0xFF));
    EXPECT_EQ(bytes[32], static_cast<unsigned char>(zero() & 0xFF));
    char dummy;
    EXPECT_EQ(fresh.Get(&dummy, 0), 0);
}
