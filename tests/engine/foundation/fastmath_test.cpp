// Which table entry each table-driven function reads, and the results of the engine's own tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/coord.h"
#include "foundation/fastmath.h"
#include "tests/fixtures/index_tables.h"

namespace {

constexpr double SINE_FACTOR = 2607.594482421875;

// An angle whose step b = trunc(x * 8192 / pi) is the given one, half a step clear of its edges.
double Angle_Of_Step(int b) {
    return (b + (b < 0 ? -0.5 : 0.5)) / SINE_FACTOR;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct StepCase {
    int b;
    int sine_entry;
    int cosine_entry;
};

// The odd half step reads the next entry, negative steps included, up to the tables' ends.
const StepCase StepCases[] = {
    {0, 0, 2048},      {1, 1, 2049},      {2, 1, 2049},      {3, 2, 2050},      {-1, 1, 2049},
    {-2, 8191, 10239}, {-3, 8191, 10239}, {-5, 8191, 10239}, {-6, 8189, 10237}, {16383, 8191, 10239},
    {16384, 0, 2048},  {16385, 1, 2049},  {-16385, 1, 2049}, {-16384, 0, 2048},
};

TEST(FastMath, SineAndCosineReadTheEntryOfTheirStep) {
    IndexTables tables;
    for (const StepCase& c : StepCases) {
        double x = Angle_Of_Step(c.b);
        EXPECT_EQ(fastmath::sin(x), c.sine_entry) << "b = " << c.b;
        EXPECT_EQ(fastmath::sinf(float(x)), c.sine_entry) << "b = " << c.b;
        EXPECT_EQ(fastmath::cos(x), c.cosine_entry) << "b = " << c.b;
        EXPECT_EQ(fastmath::cosf(float(x)), c.cosine_entry) << "b = " << c.b;
    }
}

// The base edition forms the products in double from the unchanged argument, the expansion
// narrows the argument and works in float: just below a step edge they read different entries.
TEST(FastMath, EditionsFormTheirProductsInTheirOwnPrecision) {
    IndexTables tables;
    const double below_step_1001 = 0x1.89177ffc087aep-2;
    const double below_half = 0.5 - 0x1p-40;
#if TV2_EDITION_QM
    EXPECT_EQ(fastmath::sin(below_step_1001), 501);
    EXPECT_EQ(fastmath::asin(below_half), 3072);
#else
    EXPECT_EQ(fastmath::sin(below_step_1001), 500);
    EXPECT_EQ(fastmath::asin(below_half), 3071);
#endif
}

TEST(FastMath, NonFiniteAnglesStayInsideTheTables) {
    IndexTables tables;
    for (double x : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300}) {
        double s = fastmath::sin(x);
        double c = fastmath::cos(x);
        EXPECT_TRUE(s >= 0 && s <= 8191) << x;
        EXPECT_TRUE(c >= 0 && c <= 10239) << x;
    }
}

struct SqrtCase {
    float x;
    unsigned entry;
    int exponent; // of the result
};

const SqrtCase SqrtCases[] = {
    {4.0f, 0, 1},
    {-4.0f, 0, 1},
    {131072.0f, 8192, 8},
    {2.0f, 8192, 0},
    {0.5f, 8192, -1},
    {0.25f, 0, -1},
    {1.5f, 4096, 0},
    {1.0f + 0x1p-23f, 0, 0},
    {1.0f + 0x3FFp-23f, 0, 0},
    {1.0f + 0x400p-23f, 1, 0},
    {0x1.fffffep0f, 8191, 0},
    {0x1.fffffep1f, 16383, 0},
};

// The top 13 mantissa bits pick the entry, plus 8192 for an odd exponent; lower bits are dropped.
TEST(FastMath, SquareRootReadsTheTopMantissaBitsAndTheExponentsParity) {
    IndexTables tables;
    for (const SqrtCase& c : SqrtCases) {
        float r = fastmath::sqrtf(c.x);
        EXPECT_EQ(Bits(r) & 0x7FFFFF, c.entry) << c.x;
        EXPECT_EQ(int(Bits(r) >> 23) - 127, c.exponent) << c.x;
        EXPECT_EQ(fastmath::sqrt(c.x), double(r)) << c.x;
    }
    EXPECT_EQ(fastmath::sqrt(0.0), 0.0);
    EXPECT_EQ(fastmath::sqrtf(-0.0f), 0.0f);
}

TEST(FastMath, TangentTruncatesItsStepAndWrapsAtAFullTurn) {
    IndexTables tables;
    const double step = 3.141592653589793 / 2048;
    EXPECT_EQ(fastmath::tan(5.9 * step), 5);
    EXPECT_EQ(fastmath::tan(0.5235987755982989), 341);
    EXPECT_EQ(fastmath::tan(-1.0), (-651) & 0xFFF);
    EXPECT_EQ(fastmath::tanf(4096.5f * float(step)), 0);
}

TEST(FastMath, ArcsineAndArccosineReadTheirEntryAndStayInsideTheTable) {
    IndexTables tables;
    const struct {
        double x;
        int entry;
    } cases[] = {{-1.0, 0},   {0.0, 2048}, {1.0, 4096},  {0.9999, 4095}, {-0.99999, 0},
                 {2.0, 4096}, {-3.0, 0},   {1e30, 4096}, {NAN, 0}};
    for (const auto& c : cases) {
        if (std::isnan(c.x) || c.x > 1e20) {
            // Beyond what an index can hold the entry is the first; either way inside the table.
            double r = fastmath::asin(c.x);
            EXPECT_TRUE(r >= 0 && r <= 4096) << c.x;
            continue;
        }
        EXPECT_EQ(fastmath::asin(c.x), c.entry) << c.x;
        EXPECT_EQ(fastmath::asinf(float(c.x)), c.entry) << c.x;
        EXPECT_EQ(fastmath::acos(c.x), double(float(1.5707963267948966 - c.entry))) << c.x;
        EXPECT_EQ(fastmath::acosf(float(c.x)), float(1.5707963267948966 - c.entry)) << c.x;
    }
}

// With a step of 1 the quotient is the argument itself.
TEST(FastMath, ArctangentReadsItsQuotientAndSaturatesPastTheTable) {
    IndexTables tables;
    const struct {
        double x;
        double result;
    } cases[] = {
        {0.0, 0},
        {5.5, 5},
        {-5.5, -5},
        {4096.5, 4096},
        {4097.5, 1.5707964f},
        {-4097.5, -1.5707964f},
        {2147483648.0, 1.5707964f},  // the low 32 bits are negative: their magnitude saturates
        {4294967296.0 + 512.0, 512}, // past 2^32 only the low 32 bits count
        {1e30, 0},                   // beyond 2^63 the quotient counts as 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fastmath::atan(c.x), c.result) << c.x;
        EXPECT_EQ(fastmath::atanf(float(c.x)), float(c.result)) << c.x;
    }
}

TEST(FastMath, ArctangentOfTwoArgumentsPicksItsQuadrant) {
    IndexTables tables;
    const double pi = 3.141592653589793;
    const struct {
        double y, x, result;
    } cases[] = {
        {0, 0, 0},     {1, 0, 1.5707964f},       {-1, 0, -1.5707964f},       {5.5, 1, 5},
        {-5.5, 1, -5}, {5.5, -1, float(pi - 5)}, {-5.5, -1, -float(pi - 5)}, {11, 2, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fastmath::atan2(c.y, c.x), c.result) << c.y << ", " << c.x;
        EXPECT_EQ(fastmath::atan2f(float(c.y), float(c.x)), float(c.result)) << c.y << ", " << c.x;
    }
}

TEST(FastMath, OwnTablesGiveTheFunctionsTheyStandFor) {
    EXPECT_EQ(fastmath::sqrt(4.0), 2.0);
    EXPECT_NEAR(fastmath::sqrt(2.0), 1.41421356, 1e-3);
    EXPECT_EQ(fastmath::sin(1.5707963267948966), 1.0);
    EXPECT_NEAR(fastmath::cos(3.141592653589793), -1.0, 1e-6);
    EXPECT_NEAR(fastmath::tan(0.7853981633974483), 1.0, 2e-3);
    EXPECT_NEAR(fastmath::asin(0.5), 0.5235987755982989, 1e-3);
    EXPECT_NEAR(fastmath::acos(0.5), 1.0471975511965976, 1e-3);
    EXPECT_NEAR(fastmath::atan(1.0), 0.7853981633974483, 2e-2);
    EXPECT_NEAR(fastmath::atan2(-1.0, -1.0), -2.356194490192345, 2e-2);
    EXPECT_FLOAT_EQ(atan_step, tan_tab[1017] / 4096.0f);
    // The cosine's quarter turn ahead repeats the first entries exactly.
    for (int i = 8192; i <= 10240; ++i) ASSERT_EQ(Bits(sin_tab[i]), Bits(sin_tab[i - 8192])) << i;
}

TEST(FastMath, SaysWhenTheComputedTablesAreInUse) {
    testing::internal::CaptureStderr();
    FastMath_Report_Tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "fastmath: computed tables in use\n");
    FastMath_Tables_Copied = true;
    testing::internal::CaptureStderr();
    FastMath_Report_Tables();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    FastMath_Tables_Copied = false;
}

TEST(FastMath, CoordinateConstantsComeFromTheTables) {
    EXPECT_NEAR(CELL_LEPTON_DIAG, 362.0387, 1e-3);
    EXPECT_EQ(LEVEL_LEPTON_H, 104);
    EXPECT_EQ(BRIDGE_LEPTON_HEIGHT, 416);
    EXPECT_NEAR(CELL_SLOPE_ANGLE, 0.3859, 2e-2);
    EXPECT_NEAR(CELL_DIAG_SLOPE_ANGLE, 0.5215, 2e-2);
    EXPECT_EQ(RAD_90, 1.5707963267948966);
    EXPECT_EQ(RAD_60, 1.0471975511965976);
}

TEST(FastMath, TruncationOfOutOfRangeValuesIsTheIntegerIndefinite) {
    EXPECT_EQ(fastmath::Trunc32(-2.9), -2);
    EXPECT_EQ(fastmath::Trunc32(2147483647.9), 2147483647);
    EXPECT_EQ(fastmath::Trunc32(2147483648.0), INT32_MIN);
    EXPECT_EQ(fastmath::Trunc32(NAN), INT32_MIN);
}

} // namespace
