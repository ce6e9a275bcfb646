// The generator's stream: fractions and ranged picks from draws set by hand, worked out exactly.
#include "rmg/rmgrand.h"
#include "tests/engine/rmg/stream_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Counts from the last Load_Draws, which leaves the position at 0, so a test has to load its draws
// before the number means anything.
int Draws_Taken() {
    return RMGRandom.Position;
}

// The bounds are inclusive, so a case spans High - Low + 1 values; Low may be the larger of the
// two.
struct PickCase {
    unsigned Draw;
    unsigned Low;
    unsigned High;
    unsigned Expected;
};

} // namespace

TEST(RMGRandom, FractionEnds) {
    tv2test::Load_Draws({0u, 0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(Random_Fraction(), 0.0);
    EXPECT_EQ(Random_Fraction(), 1.0);
    // A draw is divided by 4294967295, not by 2^32, so 0x80000000 lands just above one half:
    // 2147483648 / 4294967295.
    EXPECT_EQ(Random_Fraction(), 0.5000000001164153);
    EXPECT_EQ(Draws_Taken(), 3);
}

// Expected values are floor(u / 4294967295 * n) + low, with the product and sum rounded once.
TEST(RMGRandom, PickFromOneDraw) {
    // For 0x12345678 in 100..199 the fraction is about 0.0711, times 100 values is 7.11, floored
    // to 7, plus 100 is 107. Over the full range the product for 0xFFFFFFFE is so close to
    // 4294967295 that rounding to a double lifts it there, hence the top value and not the draw
    // itself.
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
        tv2test::Load_Draws({c.Draw});
        EXPECT_EQ(Pick_Random_UInt(c.Low, c.High), c.Expected)
            << std::hex << c.Draw << " " << c.Low << " " << c.High;
        // Holds for the highest draw over the full range too: it is accepted at once as the top
        // value, while narrower ranges refuse it.
        EXPECT_EQ(Draws_Taken(), 1);
    }
}

// The highest draw gives the fraction 1.0, and 1.0 * 6 would be 6, one past the end of 0..5. The
// next draw decides instead: 0.5 * 6 gives 3.
TEST(RMGRandom, TopDrawIsDrawnAgain) {
    tv2test::Load_Draws({0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(Pick_Random_UInt(0, 5), 3u);
    EXPECT_EQ(Draws_Taken(), 2);
    tv2test::Load_Draws({0xFFFFFFFFu, 0xFFFFFFFFu, 0u});
    // A range of one value still takes draws and still refuses the highest one, so the stream
    // moves by three here although the result could only be 3.
    EXPECT_EQ(Pick_Random_UInt(3, 3), 3u);
    EXPECT_EQ(Draws_Taken(), 3);
}

// Against a python model of the seeded stream (tests/engine/session/frame_crc_oracle.py's generator).
TEST(RMGRandom, SeededPicks) {
    const unsigned small[] = {5, 5, 3, 4, 1, 3, 4, 2, 0, 3, 3, 5, 1, 3, 0, 0};
    const unsigned wide[] = {999, 28, 139, 329, 614, 286};
    // The second pass shows that seeding again restarts the stream. Both lists read one stream, so
    // the wide picks hold only after the sixteen small ones.
    for (int pass = 0; pass < 2; pass++) {
        RMGRandom = Random2Class(0x1234);
        for (unsigned expected : small) EXPECT_EQ(Pick_Random_UInt(0, 5), expected);
        for (unsigned expected : wide) EXPECT_EQ(Pick_Random_UInt(10, 1000), expected);
    }
}

// ---- normal samples ----

namespace {

// Drops any spare left by an earlier test, which would otherwise be returned before a draw is
// taken. The draw stream itself is left alone.
void Reset_Gaussian() {
    RMGGaussian = NormalDistribution(Random_Fraction);
}

// Two raw draws and the two samples they make for mean 0 and deviation 1. X comes from First and
// is returned first; Y comes from Second and waits as the spare. For 0xC0000000 twice, both
// coordinates are 2 * 0.75 - 1 = 0.5, q is 0.5, and 0.5 * sqrt(-2 * ln(0.5) / 0.5) is about
// 0.8325.
struct NormalPair {
    unsigned First;
    unsigned Second;
    double X;
    double Y;
};

// tests/engine/rmg/rmg_model.py normal: the polar method over the table square root.
NormalPair const PAIRS[] = {
    {0xC0000000u, 0xC0000000u, 0.8325354462716743, 0.8325354462716743},
    {0x40000000u, 0xC0000000u, -0.8325354454963153, 0.8325354462716743},
    {0x12345678u, 0x9ABCDEF0u, -0.6859355094034636, 0.16704128364979273},
    {0x80000000u, 0x80000001u, 2.900195360183716, 8.700586080551147},
    {0x7FFFFFFFu, 0x30000000u, -5.107701483986204e-10, -1.3710881767741747},
    {0xDEADBEEFu, 0x600DF00Du, 0.943013504903837, -0.31818236058221017},
    {0x55555555u, 0xAAAAAAAAu, -1.2263828118642173, 1.2263828118642168},
    {0x01000000u, 0x7F000000u, -0.17676059645568212, -0.0013918156789707494},
    {0xA0000000u, 0x20000000u, 0.306584626793145, -0.9197538792373182},
    {0x89ABCDEFu, 0x456789ABu, 0.28540159237615603, -1.7291978898422689},
};

} // namespace

TEST(RMGGaussian, StartsWithoutSpare) {
    NormalDistribution fresh;
    EXPECT_FALSE(fresh.HasSpare);
    EXPECT_EQ(fresh.Spare, 0.0);
    EXPECT_EQ(fresh.Uniform, &Random_Fraction);
}

TEST(RMGGaussian, PairsAgainstTheModel) {
    for (NormalPair const& p : PAIRS) {
        Reset_Gaussian();
        tv2test::Load_Draws({p.First, p.Second});
        EXPECT_EQ(Sample_Normal(0.0, 1.0), p.X) << std::hex << p.First;
        EXPECT_EQ(Draws_Taken(), 2);
        // The second of the pair is the spare: no draw.
        EXPECT_EQ(Sample_Normal(0.0, 1.0), p.Y) << std::hex << p.First;
        EXPECT_EQ(Draws_Taken(), 2);
        EXPECT_FALSE(RMGGaussian.HasSpare);
    }
}

TEST(RMGGaussian, ScaledWithOneRounding) {
    Reset_Gaussian();
    tv2test::Load_Draws({0xC0000000u, 0xC0000000u});
    double const z = PAIRS[0].X;
    // fma rounds once, after the addition; a plain 3.0 * z + 10.0 may round twice and differ in
    // the last bit. The next call takes the spare, and z serves it as well because both samples of
    // this pair are equal.
    EXPECT_EQ(Sample_Normal(10.0, 3.0), std::fma(3.0, z, 10.0));
    EXPECT_EQ(Sample_Normal(-1.0, 0.5), std::fma(0.5, z, -1.0));
}

TEST(RMGGaussian, RejectedPairsAreDrawnAgain) {
    // Two corner pairs give q = 2 and are refused, keeping the draws they took.
    Reset_Gaussian();
    tv2test::Load_Draws({0xFFFFFFFFu, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 0xC0000000u, 0xC0000000u});
    EXPECT_EQ(Sample_Normal(0.0, 1.0), PAIRS[0].X);
    EXPECT_EQ(Draws_Taken(), 6);
}

TEST(RMGGaussian, TruncatedRecentres) {
    // A mean more than one deviation below the range: mean 15, deviation 5.
    Reset_Gaussian();
    tv2test::Load_Draws({0xC0000000u, 0xC0000000u});
    // The recentred mean is (10 + 20) / 2 and the deviation half the width, so the sample is about
    // 19.16 and lies inside the range.
    EXPECT_EQ(Sample_Truncated_Normal(0.0, 1.0, 10.0, 20.0), std::fma(5.0, PAIRS[0].X, 15.0));
    // The spare carries over into the next sample of any kind.
    EXPECT_EQ(Sample_Normal(0.0, 2.0), 2.0 * PAIRS[0].Y);
    // The spare is stored unscaled: the second sample shows only its own deviation of 2, nothing
    // of the 15 and 5 used before it.
    EXPECT_EQ(Draws_Taken(), 2);
}

TEST(RMGGaussian, TruncatedDrawsAgainOutsideTheRange) {
    // Pair 4 gives 2.90 and 8.70: with mean 0, deviation 1 and the range [-1, 1] both are
    // refused, then pair 1 gives 0.83.
    Reset_Gaussian();
    tv2test::Load_Draws({0x80000000u, 0x80000001u, 0xC0000000u, 0xC0000000u});
    EXPECT_EQ(Sample_Truncated_Normal(0.0, 1.0, -1.0, 1.0), PAIRS[0].X);
    EXPECT_EQ(Draws_Taken(), 4);
    EXPECT_TRUE(RMGGaussian.HasSpare);
}

TEST(RMGGaussian, TruncatedReversedRangeTakesTheMiddle) {
    Reset_Gaussian();
    tv2test::Load_Draws({0xC0000000u, 0xC0000000u});
    // With the low bound above the high one no sample could be accepted, so the result is (8 + 2)
    // / 2 and the stream stays where it was.
    EXPECT_EQ(Sample_Truncated_Normal(0.0, 1.0, 8.0, 2.0), 5.0);
    EXPECT_EQ(Draws_Taken(), 0);
}

TEST(RMGGaussian, SameSeedSameSamples) {
    double first[40];
    for (int pass = 0; pass < 2; pass++) {
        RMGRandom = Random2Class(321);
        Reset_Gaussian();
        for (int i = 0; i < 40; i++) {
            double const v =
                i % 3 == 0 ? Sample_Truncated_Normal(0.0, 0.025, -0.05, 0.05) : Sample_Normal(1.0, 2.0);
            if (pass == 0) {
                first[i] = v;
            } else {
                // Compares the bytes, which is stricter than ==: 0.0 and -0.0 would count as
                // different.
                EXPECT_EQ(std::memcmp(&v, &first[i], sizeof v), 0) << i;
            }
        }
    }
}

// The C library's logarithm on the values the sampler meets (rmg_model.py logs): a platform
// whose logarithm differs builds other maps and fails here first.
TEST(RMGGaussian, LogarithmIsPinned) {
    struct Case {
        double In;
        double Out;
    };
    // The first ten inputs are the q values of the PAIRS rows, in order; row 9 has coordinates
    // 0.25 and -0.75, so q is 0.0625 + 0.5625 = 0.625.
    Case const cases[] = {
        {0.5000000006984919, -0.6931471791629614},
        {0.5000000002328306, -0.693147180094284},
        {0.7794172811602369, -0.24920871393401084},
        {5.421010862427522e-19, -42.058834462842455},
        {0.39062499989086064, -0.9400072587708679},
        {0.6094100202338503, -0.49526396977960796},
        {0.22222222222222218, -1.5040773967762742},
        {0.9844970703052809, -0.01562435672731258},
        {0.6250000000582077, -0.4700036291526033},
        {0.21526913599232103, -1.5358662383838686},
        {0.5, -0.6931471805599453},
        {0.25, -1.3862943611198906},
        {0.75, -0.2876820724517809},
        {0.1, -2.3025850929940455},
        {0.9, -0.10536051565782628},
        {0.999, -0.0010005003335835344},
        {1e-06, -13.815510557964274},
        {0.3, -1.2039728043259361},
        {0.6, -0.5108256237659907},
        {0.05, -2.995732273553991},
    };
    for (Case const& c : cases) {
        // volatile keeps the compiler from working out the logarithm itself, so the library's
        // function is what runs.
        volatile double in = c.In;
        EXPECT_EQ(std::log(in), c.Out) << c.In;
    }
}

TEST(RMGRandom, MapTypeClasses) {
    // Indexed by type + 1 because the loop starts at -1: only types 3 and 4 are true, and the
    // values just outside 0..4 are false.
    bool const inland[] = {false, false, false, false, true, true, false};
    for (int type = -1; type <= 5; type++) {
        EXPECT_EQ(Is_Mountain_Or_Inland_Map(type), inland[type + 1]) << type;
        EXPECT_EQ(Is_Not_Inland_Or_Mountain_Map(type), !inland[type + 1]) << type;
    }
}

TEST(RMGRandom, ScaleStartsAsTheDrawScale) {
    EXPECT_EQ(RMGRandomScale, 1.0 / 4294967295.0);
    EXPECT_EQ(RMGRandomScale, RMG_DRAW_SCALE);
}
