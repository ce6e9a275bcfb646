// Random number generators: golden values that every machine and both editions must draw.
#include "foundation/random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Random3Class, HashGoldenValues) {
    struct Case {
        unsigned seed, index, hash;
    };
    const Case cases[] = {{0, 0, 0xAD2EAA18u}, {0, 1, 0x667051BBu}, {12345, 0, 0xB5C0F4F8u}};
    for (const Case& c : cases) {
        EXPECT_EQ(Random3Class::Hash(c.seed, c.index), c.hash) << c.seed << "," << c.index;
        Random3Class generator(c.seed, c.index);
        EXPECT_EQ(unsigned(generator()), c.hash);
        EXPECT_EQ(generator.Index, c.index + 1);
    }
}

TEST(Random2Class, FirstDrawsFromSeedZero) {
    Random2Class random(0);
    EXPECT_EQ(unsigned(random()), 0x49466CF3u);
    EXPECT_EQ(unsigned(random()), 0x6A2B5556u);
    EXPECT_EQ(unsigned(random()), 0x9089E025u);
}

TEST(Random2Class, RangeDrawsGolden) {
    Random2Class random(0);
    const int expected[] = {86, 37, 59, 14, 20};
    for (int value : expected) EXPECT_EQ(random(0, 99), value);
}

TEST(Random2Class, PositionsWrapAfterAFullTable) {
    Random2Class random(77);
    for (int i = 0; i < 250; i++) random();
    EXPECT_EQ(random.Position, 0);
    EXPECT_EQ(random.TapPosition, 103);
}

TEST(Random2Class, RangeEdges) {
    Random2Class random(5);
    Random2Class untouched(5);
    EXPECT_EQ(random(5, 5), 5);
    EXPECT_EQ(random.Position, 0); // nothing drawn
    for (int i = 0; i < 200; i++) {
        int value = random(10, 3);
        EXPECT_GE(value, 3);
        EXPECT_LE(value, 10);
    }
    for (int i = 0; i < 50; i++) {
        int value = random(-1000, INT_MAX);
        EXPECT_GE(value, -1000);
    }
    EXPECT_NE(random.Position, untouched.Position);
}

// Spans of 2^31 and more: the first draws of seed 0 (0x49466CF3, 0x6A2B5556, 0x9089E025) and
// the hashes of (0, 0) = 0xAD2EAA18 and (0, 1) = 0x667051BB decide every answer by hand. A draw
// is kept when it is at most the span taken unsigned.
TEST(RangeDraws, SpansPastTheSignedRangeTakeFewDrawsAndReachNegatives) {
    struct Case {
        const char* name;
        bool feedback; // Random2Class(0) or Random3Class(0, 0)
        int min, max;
        int expected;
        unsigned draws;
    };
    const Case cases[] = {
        // low -2, span 0x80000001: 0x49466CF3 is kept.
        {"feedback, max then min", true, 2147483647, -2, int(0x49466CF1u), 1},
        // low INT_MIN, span 0xFFFFFFFF keeps every draw: INT_MIN + 0x49466CF3.
        {"feedback, full range", true, INT_MIN, INT_MAX, int(0xC9466CF3u), 1},
        {"feedback, full range reversed", true, INT_MAX, INT_MIN, int(0xC9466CF3u), 1},
        // span 0x80000000 and mask 0xFFFFFFFF: 0x49466CF3 is kept.
        {"feedback, span of 2^31", true, -1, INT_MAX, int(0x49466CF2u), 1},
        // 0xAD2EAA18 exceeds 0x80000001 and is drawn again; 0x667051BB is kept.
        {"hash, max then min", false, 2147483647, -2, int(0x667051B9u), 2},
        {"hash, full range", false, INT_MIN, INT_MAX, int(0x2D2EAA18u), 1},
    };
    for (Case const& c : cases) {
        if (c.feedback) {
            Random2Class random(0);
            EXPECT_EQ(random(c.min, c.max), c.expected) << c.name;
            EXPECT_EQ(unsigned(random.Position), c.draws) << c.name;
        } else {
            Random3Class random(0, 0);
            EXPECT_EQ(random(c.min, c.max), c.expected) << c.name;
            EXPECT_EQ(random.Index, c.draws) << c.name;
        }
    }
}

// Half of the full range lies below zero, so a run of draws must reach it.
TEST(RangeDraws, FullRangeGivesNegativeAndPositiveValues) {
    Random2Class random(7);
    int negatives = 0;
    for (int i = 0; i < 64; i++) negatives += random(INT_MIN, INT_MAX) < 0;
    EXPECT_GT(negatives, 0);
    EXPECT_LT(negatives, 64);
    EXPECT_EQ(random.Position, 64); // every value kept at its first draw
}

TEST(Random2Class, HaltedDrawsNothing) {
    Random2Class random(3);
    random.Halted = true;
    EXPECT_EQ(random(), 0);
    EXPECT_EQ(random(4, 9), 4);
    EXPECT_EQ(random(9, 4), 4);
    EXPECT_EQ(random(INT_MIN, INT_MAX), INT_MIN); // must not spin on a span past the signed range
    EXPECT_EQ(random.Position, 0);
}

TEST(Random2Class, CopiedGeneratorDrawsTheSameSequence) {
    Random2Class a(1234);
    for (int i = 0; i < 17; i++) a();
    Random2Class b = a;
    for (int i = 0; i < 300; i++) ASSERT_EQ(a(0, 1000), b(0, 1000));
}

TEST(Random3Class, RangeDrawsStayInRange) {
    Random3Class random(9, 0);
    for (int i = 0; i < 200; i++) {
        int value = random(-5, 5);
        EXPECT_GE(value, -5);
        EXPECT_LE(value, 5);
    }
    EXPECT_GE(random.Index, 200u);
}

TEST(RandomClass, CongruenceAndRanges) {
    RandomClass random(1);
    unsigned seed = 1u * 1103515245u + 12345u;
    EXPECT_EQ(random(), int((seed >> 10) & 0x7FFF));
    for (int i = 0; i < 200; i++) {
        int value = random(100000, 0);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767); // the mask never exceeds 15 bits
    }
    int value = random(INT_MIN, INT_MAX); // must end
    EXPECT_GE(value, INT_MIN);
}

TEST(NonCriticalRandomNumber, StartsAsSeedZero) {
    Random2Class reference(0);
    EXPECT_EQ(NonCriticalRandomNumber.Position, 0);
    EXPECT_EQ(NonCriticalRandomNumber.TapPosition, 103);
    EXPECT_EQ(NonCriticalRandomNumber.Table[249], reference.Table[249]);
}

} // namespace
