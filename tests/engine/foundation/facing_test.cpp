// Facings turning at a rate counted in game frames.
#include <gtest/gtest.h>

#include "foundation/facing.h"
#include "tests/fixtures/game_clock.h"

namespace {

class Facing : public ::testing::Test {
protected:
    ManualGameClock clock;
};

TEST_F(Facing, TurnMovesEvenlyAndArrives) {
    FacingClass f(5);
    EXPECT_EQ(f.TurnRate, 1280);
    EXPECT_TRUE(f.Set_Desired(DirType{16384, 0}));
    EXPECT_EQ(f.TurnTimer.Value(), 12);
    EXPECT_EQ(f.Current().Raw, 16384 - 1365 * 12);
    EXPECT_TRUE(f.Is_Rotating_CW());
    Frame += 6;
    EXPECT_EQ(f.Current().Raw, 8194);
    EXPECT_EQ(f.Difference(), 1365 * 6);
    Frame += 6;
    EXPECT_EQ(f.Current().Raw, 16384);
    EXPECT_FALSE(f.Is_Rotating());
    EXPECT_EQ(f.Difference(), 0);
}

// A loaded turn timer may hold any count: the facing is the same 16 bits the turn's arithmetic
// gives, without overflowing on the way (worked out as (16384 - 1365 x 1678318923) mod 65536).
TEST_F(Facing, AHugeTurnCountKeepsSixteenBits) {
    FacingClass f(5);
    ASSERT_TRUE(f.Set_Desired(DirType{16384, 0}));
    f.TurnTimer = 1678318923;
    EXPECT_EQ(f.Current().Raw, 3865);
}

TEST_F(Facing, TheShorterWayRoundAndTheHalfTurn) {
    FacingClass half(5);
    half.Set_Desired(DirType{32768, 0});
    EXPECT_TRUE(half.Is_Rotating_CCW());
    EXPECT_FALSE(half.Is_Rotating_CW());
    Frame += 1;
    // 25 frames of -32768 / 25 = -1310 steps: the facing reads desired minus step times frames left.
    EXPECT_EQ(half.TurnTimer.Value(), 24);
    EXPECT_EQ(half.Current().Raw, (32768 + 1310 * 24) & 0xFFFF);
    FacingClass less(5);
    less.Set_Desired(DirType{32767, 0});
    EXPECT_TRUE(less.Is_Rotating_CW());
    FacingClass back(5);
    back.Set_Desired(DirType{60000, 0});
    EXPECT_TRUE(back.Is_Rotating_CCW());
}

TEST_F(Facing, NewDesiredDirectionChainsFromWhereTheFacingIs) {
    FacingClass f(5);
    f.Set_Desired(DirType{16384, 0});
    Frame += 6;
    EXPECT_FALSE(f.Set_Desired(DirType{16384, 0})); // already desired: the turn runs on
    EXPECT_EQ(f.TurnTimer.Value(), 6);
    EXPECT_TRUE(f.Set_Desired(DirType{0, 0}));
    EXPECT_EQ(f.StartDir.Raw, 8194);
    // 6 frames of -8194 / 6 = -1365 steps: the truncated step starts the turn 4 short of 8194.
    EXPECT_EQ(f.Current().Raw, 6 * 1365);
    EXPECT_TRUE(f.Is_Rotating_CCW());
    EXPECT_EQ(f.TurnTimer.Value(), 8194 / 1280);
}

TEST_F(Facing, RatesAtTheirLimits) {
    FacingClass none;
    EXPECT_TRUE(none.Set_Desired(DirType{16384, 0}));
    EXPECT_EQ(none.Current().Raw, 16384);
    EXPECT_FALSE(none.Is_Rotating());
    EXPECT_EQ(none.StartDir.Raw, 0);

    FacingClass fast(200);
    EXPECT_EQ(fast.TurnRate, 32512);
    fast.Set_Desired(DirType{32768, 0});
    EXPECT_EQ(fast.TurnTimer.Value(), 1);
    Frame += 1;
    EXPECT_EQ(fast.Current().Raw, 32768);

    FacingClass negative;
    negative.Set_ROT(-3);
    EXPECT_EQ(negative.TurnRate, -768);
    negative.Set_Desired(DirType{100, 0});
    EXPECT_EQ(negative.Current().Raw, 100);
}

TEST_F(Facing, SetFacesAtOnceAndDifferenceWraps) {
    FacingClass f(5);
    f.Set_Desired(DirType{16384, 0});
    EXPECT_TRUE(f.Set(DirType{40000, 0}));
    EXPECT_FALSE(f.Is_Rotating());
    EXPECT_EQ(f.Current().Raw, 40000);
    EXPECT_FALSE(f.Set(DirType{40000, 0}));

    FacingClass g;
    g.Set(DirType{65000, 0});
    EXPECT_EQ(g.Difference(DirType{100, 0}), 636);
}

} // namespace
