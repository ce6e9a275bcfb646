// The generator's stream: fractions and ranged picks from draws set by hand, worked out exactly.
#include "rmg/rmgrand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// With the tap words zero, the stream's next draws are the given words, in order.
void Load_Draws(std::initializer_list<unsigned> draws) {
    std::memset(RMGRandom.Table, 0, sizeof(RMGRandom.Table));
    RMGRandom.Halted = false;
    RMGRandom.Position = 0;
    RMGRandom.TapPosition = Random2Class::TAP_DISTANCE;
    int i = 0;
    for (unsigned draw : draws) RMGRandom.Table[i++] = draw;
}

int Draws_Taken() {
    return RMGRandom.Position;
}

struct PickCase {
    unsigned Draw;
    unsigned Low;
    unsigned High;
    unsigned Expected;
};

} // namespace

TEST(RMGRandom, FractionEnds) {
    Load_Draws({0u, 0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(Random_Fraction(), 0.0);
    EXPECT_EQ(Random_Fraction(), 1.0);
    EXPECT_EQ(Random_Fraction(), 0.5000000001164153);
    EXPECT_EQ(Draws_Taken(), 3);
}

// Expected values are floor(u / 4294967295 * n) + low, with the product and sum rounded once.
TEST(RMGRandom, PickFromOneDraw) {
    const PickCase cases[] = {
        {0x00000000u, 0, 5, 0},
        {0x2AAAAAAAu, 0, 5, 0}, // just below one sixth
        {0x2AAAAAABu, 0, 5, 1}, // just above
        {0x80000000u, 0, 5, 3},
        {0xFFFFFFFEu, 0, 5, 5},
        {0x00000000u, 3, 3, 3},
        {0x12345678u, 100, 199, 107},
        {0x9ABCDEF0u, 7, 0xFFFFFFFEu, 2596069106u},
        {0xFFFFFFFEu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {0x80000000u, 5, 0, 3}, // reversed: as (0, 5)
    };
    for (const PickCase& c : cases) {
        Load_Draws({c.Draw});
        EXPECT_EQ(Pick_Random_UInt(c.Low, c.High), c.Expected)
            << std::hex << c.Draw << " " << c.Low << " " << c.High;
        EXPECT_EQ(Draws_Taken(), 1);
    }
}

TEST(RMGRandom, TopDrawIsDrawnAgain) {
    Load_Draws({0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(Pick_Random_UInt(0, 5), 3u);
    EXPECT_EQ(Draws_Taken(), 2);
    Load_Draws({0xFFFFFFFFu, 0xFFFFFFFFu, 0u});
    EXPECT_EQ(Pick_Random_UInt(3, 3), 3u);
    EXPECT_EQ(Draws_Taken(), 3);
}

// Against a python model of the seeded stream (tests/engine/session/frame_crc_oracle.py's generator).
TEST(RMGRandom, SeededPicks) {
    const unsigned small[] = {5, 5, 3, 4, 1, 3, 4, 2, 0, 3, 3, 5, 1, 3, 0, 0};
    const unsigned wide[] = {999, 28, 139, 329, 614, 286};
    for (int pass = 0; pass < 2; pass++) {
        RMGRandom = Random2Class(0x1234);
        for (unsigned expected : small) EXPECT_EQ(Pick_Random_UInt(0, 5), expected);
        for (unsigned expected : wide) EXPECT_EQ(Pick_Random_UInt(10, 1000), expected);
    }
}
