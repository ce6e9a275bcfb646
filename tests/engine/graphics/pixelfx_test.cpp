// Glinting pixels: the random draws and what they set, the colour over a cycle, the wait.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/pixelfx.h"
#include "winport/crt/crt_files.h"

namespace {

std::vector<int> Draws(unsigned seed, int count) {
    tv2_srand(seed);
    std::vector<int> r;
    for (int i = 0; i < count; ++i) r.push_back(tv2_rand());
    return r;
}

TEST(PixelFX, InitTakesItsValuesFromTheDrawsInOrder) {
    int const jitter_draw = 1; // water always has a jitter
    std::vector<int> const r = Draws(1234, 5);
    tv2_srand(1234);
    PixelFXClass fx(0);
    EXPECT_EQ(fx.XOffset, (r[0] & 63) - 31);
    EXPECT_EQ(fx.YOffset, ((r[0] >> 5) & 31) - 15);
    EXPECT_EQ(fx.TargetRed, 158 - (r[1] & 31));
    EXPECT_EQ(fx.TargetGreen, 158 - ((r[1] >> 5) & 31));
    EXPECT_EQ(fx.TargetBlue, 224 - ((r[1] >> 10) & 31));
    EXPECT_EQ(fx.Speed, 3 + r[1 + jitter_draw] % 10);
    EXPECT_EQ(fx.Life, r[2 + jitter_draw] & 4095);
    EXPECT_EQ(fx.Red, 40);
    EXPECT_EQ(fx.Blue, 80);
    EXPECT_EQ(fx.Phase, 0);
}

TEST(PixelFX, TheResourceGlintHasNoJitterAndEachEditionDrawsItsCount) {
    // The base game draws three numbers for it, the expansion four.
    int const draws = TV2_EDITION_QM ? 4 : 3;
    std::vector<int> const r = Draws(99, draws + 1);
    tv2_srand(99);
    PixelFXClass fx(1);
    EXPECT_EQ(fx.TargetRed, 255);
    EXPECT_EQ(fx.TargetGreen, 255);
    EXPECT_EQ(fx.TargetBlue, 240);
    EXPECT_EQ(fx.Speed, 15 + r[size_t(draws - 2)] % 16);
    EXPECT_EQ(fx.Life, r[size_t(draws - 1)] & 4095);
    EXPECT_EQ(tv2_rand(), r[size_t(draws)]) << "the next number is the game's next";
}

TEST(PixelFX, UpdateRisesToTheTargetAndFallsBack) {
    PixelFXClass fx(1);
    fx.Speed = 10;
    struct Step {
        int time, phase, red, green, blue;
    } const steps[] = {
        {0, 0, 176, 144, 0},
        {205, 2050, (2050 * 255 + 2046 * 176) >> 12, (2050 * 255 + 2046 * 144) >> 12, (2050 * 240) >> 12},
        {205, 4100, (4092 * 255 + 4 * 176) >> 12, (4092 * 255 + 4 * 144) >> 12, (4092 * 240) >> 12},
        {500, 8192, 176, 144, 0},
    };
    for (auto const& s : steps) {
        fx.Update(s.time);
        EXPECT_EQ(fx.Phase, s.phase);
        EXPECT_EQ(fx.Red, s.red) << s.phase;
        EXPECT_EQ(fx.Green, s.green) << s.phase;
        EXPECT_EQ(fx.Blue, s.blue) << s.phase;
    }
}

TEST(PixelFX, ExpireCountsTheWaitDown) {
    PixelFXClass fx(0);
    fx.Life = 3;
    EXPECT_TRUE(fx.Expire(5));
    EXPECT_EQ(fx.Life, 0);
    EXPECT_TRUE(fx.Expire(1));
    fx.Life = 10;
    EXPECT_FALSE(fx.Expire(4));
    EXPECT_EQ(fx.Life, 6);
}

} // namespace
