// The lookup rules of the table-driven maths, per edition where the editions differ.
#include "foundation/fastmath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Bound to the table's last element, so overwriting the whole array replaces the step along with
// the entries it belongs to.
float& atan_step = atan_tab[4097];
bool FastMath_Tables_Copied = false;

namespace {

constexpr float HALF_PI_F = 1.5707964f;

// Runs among the engine's initialisers, so once per engine start, after the copy from the
// executable has had its chance.
struct FastMathReport {
    FastMathReport() { FastMath_Report_Tables(); }
} FastMathReportAtStart;

inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float From_Bits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Truncation to 64 bits; NaN and values beyond the signed 64-bit range give 0.
inline int64_t Trunc64_Or_Zero(double x) {
    // Written as a negated range test so that NaN, which fails both comparisons, also ends up
    // here.
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
    return static_cast<int64_t>(x);
}

float Table_Sqrt(float f) {
    if (f == 0.0f) return 0.0f;
    uint32_t a = Bits(f) & 0x7FFFFFFFu;
    int32_t e = static_cast<int32_t>(a >> 23) - 127;
    uint32_t index = (a & 0x7FFC00u) >> 10;
    if (e & 1) index += 8192;
    uint32_t half = static_cast<uint32_t>(e >> 1); // arithmetic shift: halved toward minus infinity
    // A negative half wraps in unsigned arithmetic and so lowers the exponent: for 0.25 it is -1,
    // and 0x3F800000 becomes 0x3F000000, the bits of 0.5.
    return From_Bits(sqrt_tab[index] + half * 0x800000u + 0x3F800000u);
}

// Both sine and cosine pick the odd half step up, negative steps included.
float Sine_Of_Step(int32_t b) {
    int32_t h = b / 2;
    int32_t index = h & 0x1FFF;
    if (index != 8191 && (b & 1)) ++index;
    return sin_tab[index];
}

// Cosine is sine a quarter turn, 2048 steps, further on. The table's extra quarter makes a second
// wrap unnecessary: the largest index is 8191 + 2048 = 10239. Negative steps add a whole turn as
// well, so -1 also becomes 10239.
float Cosine_Of_Step(int32_t b) {
    int32_t h = b / 2;
    int32_t index = (h > 0) ? (h & 0x1FFF) : -((-h) & 0x1FFF);
    index += (index < 0) ? 10240 : 2048;
    if (index < 10239 && (b & 1)) ++index;
    return sin_tab[index];
}

// The factor is 16384 / (2 * pi), so the result counts half steps of the sine table. The editions
// multiply in different precision, and an angle close to a boundary may truncate to a different
// step.
int32_t Sine_Step(double x) {
#if TV2_EDITION_QM
    return fastmath::Trunc32(static_cast<float>(x) * 2607.594482421875f);
#else
    return fastmath::Trunc32(x * 2607.594482421875);
#endif
}

// The index is held inside the table: an argument outside [-1, 1] reads the nearer end.
float Arcsine_Entry(int64_t index) {
    if (index < 0) index = 0;
    if (index > 4096) index = 4096;
    return asin_tab[index];
}

// Maps -1 to 0, 0 to 2048 and 1 to 4096. NaN ends at entry 0 in both editions once Arcsine_Entry
// has clamped it.
int64_t Arcsine_Index(double x) {
#if TV2_EDITION_QM
    return Trunc64_Or_Zero((static_cast<float>(x) + 1.0f) * 2048.0f);
#else
    return fastmath::Trunc32((x + 1.0) * 2048.0);
#endif
}

float Arcsine(double x) {
    return Arcsine_Entry(Arcsine_Index(x));
}

float Arccosine(double x) {
#if TV2_EDITION_QM
    const double half_pi = 90.0 * 3.141592653589793 / 180.0;
#else
    const double half_pi = 1.5707963267948966;
#endif
    return static_cast<float>(half_pi - Arcsine_Entry(Arcsine_Index(x)));
}

// Takes the tangent already divided by atan_step and returns an angle without its sign, which the
// callers restore. Holding the 32-bit value in 64 bits keeps the negation from overflowing at the
// lowest integer.
float Arctangent_Of_Quotient(double q) {
    int64_t low = static_cast<int32_t>(static_cast<uint32_t>(Trunc64_Or_Zero(q)));
    int64_t n = low < 0 ? -low : low;
    return (n > 4096) ? HALF_PI_F : atan_tab[n];
}

float Arctangent2(float y, float x) {
    if (x == 0.0f) {
        if (y == 0.0f) return 0.0f;
        return (y > 0.0f) ? HALF_PI_F : -HALF_PI_F;
    }
#if TV2_EDITION_QM
    float r = Arctangent_Of_Quotient(y / x / atan_step);
#else
    float r = Arctangent_Of_Quotient(static_cast<double>(y) / static_cast<double>(x) /
                                     static_cast<double>(atan_step));
#endif
    // The looked-up angle lies between 0 and a quarter turn; these two steps move it to the right
    // quadrant, in this order. For y = -1, x = -1 it goes from pi/4 to 3pi/4 and then to -3pi/4.
    if (x < 0.0f) r = static_cast<float>(3.141592653589793 - r);
    if (y < 0.0f) r = -r;
    return r;
}

float Arctangent(double x) {
#if TV2_EDITION_QM
    return Arctangent2(static_cast<float>(x), 1.0f);
#else
    float r = Arctangent_Of_Quotient(x / static_cast<double>(atan_step));
    return (static_cast<float>(x) < 0.0f) ? -r : r;
#endif
}

float Tangent(double x) {
    // Here a turn has 4096 steps, and the mask wraps negative ones too: -1 reads entry 4095.
    int32_t index = fastmath::Trunc32(static_cast<double>(static_cast<float>(x)) * 651.8986469044033) & 0xFFF;
    return tan_tab[index];
}

} // namespace

void FastMath_Report_Tables() {
    if (!FastMath_Tables_Copied) std::fputs("fastmath: computed tables in use\n", stderr);
}

namespace fastmath {

double sqrt(double x) {
    return Table_Sqrt(static_cast<float>(x));
}
float sqrtf(float x) {
    return Table_Sqrt(x);
}
double sin(double x) {
    return Sine_Of_Step(Sine_Step(x));
}
float sinf(float x) {
    return Sine_Of_Step(Sine_Step(x));
}
double cos(double x) {
    return Cosine_Of_Step(Sine_Step(x));
}
float cosf(float x) {
    return Cosine_Of_Step(Sine_Step(x));
}
double tan(double x) {
    return Tangent(x);
}
float tanf(float x) {
    return Tangent(x);
}
double asin(double x) {
    return Arcsine(x);
}
float asinf(float x) {
    return Arcsine(x);
}
#if TV2_EDITION_QM
double acos(double x) {
    return Arccosine(x);
}
#else
// The argument is narrowed before the index is worked out, unlike in asin of this edition, so the
// two can read different entries for the same double.
double acos(double x) {
    return Arccosine(static_cast<float>(x));
}
#endif
float acosf(float x) {
    return Arccosine(x);
}
double atan(double x) {
    return Arctangent(x);
}
float atanf(float x) {
    return Arctangent(x);
}
// Narrowing comes first, so an x too small for a float counts as zero and gives a quarter turn or
// 0.
double atan2(double y, double x) {
    return Arctangent2(static_cast<float>(y), static_cast<float>(x));
}
float atan2f(float y, float x) {
    return Arctangent2(y, x);
}

} // namespace fastmath
