// The multi-precision library at the key code's precision against GMP, and its worked examples.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/int.h"
#include "files/mp.h"
#include "tests/fixtures/stream_helpers.h"

namespace {

// Lengths here are counted in 32-bit units, and a Number holds its lowest unit first. The DER test
// below relies on P units making 256 bytes.
constexpr int P = XMP_MAX_PRECISION;
using Number = std::vector<unsigned>;

// Owns one GMP integer for the length of a scope. Copying is deleted because a member-wise copy
// would share the same storage and both destructors would clear it.
struct Mpz {
    mpz_t z;
    Mpz() { mpz_init(z); }
    explicit Mpz(const Number& n) {
        mpz_init(z);
        // The -1 tells GMP that the lowest unit comes first, with 4 bytes in each unit in the
        // machine's own byte order. The import is unsigned: a Number of all ones becomes 2^(32 P)
        // - 1, not -1.
        mpz_import(z, n.size(), -1, 4, 0, 0, n.data());
    }
    ~Mpz() { mpz_clear(z); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    // The low P units of the two's-complement form.
    Number units() const {
        Mpz low;
        // The remainder of a floor division is not negative, so a negative value wraps as in two's
        // complement: -1 gives P units of all ones.
        mpz_fdiv_r_2exp(low.z, z, 32 * P);
        // mpz_export writes just the units the value needs, and none for zero, so the rest must be
        // zero beforehand.
        Number n(P, 0);
        mpz_export(n.data(), nullptr, -1, 4, 0, 0, low.z);
        return n;
    }
};

// Fills the low `units` units and leaves the others zero. The top one may happen to be zero as
// well, so `units` is an upper bound on the width.
Number Random_Number(std::mt19937& rng, int units) {
    Number n(P, 0);
    for (int i = 0; i < units; i++) n[static_cast<size_t>(i)] = static_cast<unsigned>(rng());
    return n;
}

// Gives 2^(32 units) - 1. With all P units set, the same pattern is -1 for the signed routines.
Number All_Ones(int units) {
    Number n(P, 0);
    for (int i = 0; i < units; i++) n[static_cast<size_t>(i)] = 0xFFFFFFFFu;
    return n;
}

Number Small(unsigned value) {
    Number n(P, 0);
    n[0] = value;
    return n;
}

// Moduli the reduction must meet: random widths, all ones, a top unit of one bit, bit lengths on
// multiples of 16 (where a 32-bit quotient estimate would wrap) and the widest.
std::vector<Number> Moduli(std::mt19937& rng) {
    std::vector<Number> moduli;
    // Widths start at two units because XMP_Prepare_Modulus refuses a one-unit modulus.
    for (int units : {2, 3, 7, 16, 33, 63, 64}) {
        moduli.push_back(All_Ones(units));
        moduli.push_back(Random_Number(rng, units));
        Number top = Random_Number(rng, units);
        top[static_cast<size_t>(units - 1)] = 1;
        moduli.push_back(top);
        // Forcing the top unit into 0x8000 to 0xFFFF gives it exactly 16 significant bits, so the
        // modulus is 32 * units - 16 bits long.
        Number sixteen = Random_Number(rng, units);
        sixteen[static_cast<size_t>(units - 1)] =
            0x8000u | (sixteen[static_cast<size_t>(units - 1)] & 0x7FFF);
        moduli.push_back(sixteen);
        Number high = All_Ones(units);
        high[0] = 0xFFFFFFF8u; // 2^(32 units) - 8
        moduli.push_back(high);
        Number power = Small(0);
        power[static_cast<size_t>(units - 1)] = 0x80000000u; // mod_divisor exactly 2^31
        moduli.push_back(power);
    }
    for (auto& m : moduli)
        if (m[static_cast<size_t>(XMP_Significance(m.data(), P) - 1)] == 0) m[1] |= 1;
    return moduli;
}

// The same operands go through each routine and through GMP. Results are compared over P units,
// with carry, borrow and the double-width product covering what does not fit.
TEST(MultiPrecisionTest, AddSubtractMultiplyAgainstGmp) {
    // A fixed seed repeats the same operands on every run, so a round number in a failure message
    // is enough to find them again.
    std::mt19937 rng(6140);
    for (int round = 0; round < 60; round++) {
        int ua = 1 + static_cast<int>(rng() % P), ub = 1 + static_cast<int>(rng() % P);
        // All ones in every seventh and every fifth round push a carry through long runs of units.
        // In rounds 0 and 35 both operands are of that kind.
        Number a = round % 7 == 0 ? All_Ones(P) : Random_Number(rng, ua);
        Number b = round % 5 == 0 ? All_Ones(ub) : Random_Number(rng, ub);
        Mpz ga(a), gb(b), want;
        Number r(P);

        bool carry = XMP_Add(r.data(), a.data(), b.data(), false, P);
        mpz_add(want.z, ga.z, gb.z);
        EXPECT_EQ(r, want.units()) << "add round " << round;
        // GMP's sum is not cut off, so needing more than 32 * P bits is the same as a carry out of
        // the top unit.
        EXPECT_EQ(carry, mpz_sizeinbase(want.z, 2) > 32 * P) << "carry round " << round;

        bool borrow = XMP_Sub(r.data(), a.data(), b.data(), false, P);
        mpz_sub(want.z, ga.z, gb.z);
        // When b is the larger number the difference wraps, and units() wraps GMP's negative value
        // in the same way.
        EXPECT_EQ(r, want.units()) << "sub round " << round;
        EXPECT_EQ(borrow, mpz_sgn(want.z) < 0);

        XMP_Unsigned_Mult(r.data(), a.data(), b.data(), P);
        mpz_mul(want.z, ga.z, gb.z);
        EXPECT_EQ(r, want.units()) << "mul round " << round;

        // XMP_Unsigned_Mult keeps the low P units of the product. The double form needs 2 * P
        // units and is compared whole with the same GMP product.
        Number wide(2 * P);
        XMP_Double_Mul(wide.data(), a.data(), b.data(), P);
        Mpz got_wide(wide);
        EXPECT_EQ(mpz_cmp(got_wide.z, want.z), 0) << "double mul round " << round;

        // The factor is passed as a short, so it stays within 1 to 32767 to remain positive.
        unsigned short small = static_cast<unsigned short>(1 + rng() % 32767);
        XMP_Unsigned_Mult_Int(r.data(), a.data(), static_cast<short>(small), P);
        mpz_mul_ui(want.z, ga.z, small);
        EXPECT_EQ(r, want.units()) << "mul int round " << round;
    }
}

TEST(MultiPrecisionTest, DivideAgainstGmp) {
    std::mt19937 rng(2);
    for (int round = 0; round < 40; round++) {
        Number a = Random_Number(rng, 1 + static_cast<int>(rng() % P));
        Number d = round % 4 == 0 ? All_Ones(1 + static_cast<int>(rng() % P))
                                  : Random_Number(rng, 1 + static_cast<int>(rng() % P));
        Mpz ga(a), gd(d), q, r;
        mpz_fdiv_qr(q.z, r.z, ga.z, gd.z);
        Number quot(P), rem(P);
        ASSERT_EQ(XMP_Unsigned_Div(rem.data(), quot.data(), a.data(), d.data(), P), 0);
        EXPECT_EQ(quot, q.units()) << "round " << round;
        EXPECT_EQ(rem, r.units()) << "round " << round;

        // The range 1 to 65535 leaves out a zero divisor and uses the full unsigned short, unlike
        // the multiplication above.
        unsigned short small = static_cast<unsigned short>(1 + rng() % 65535);
        mpz_fdiv_qr_ui(q.z, r.z, ga.z, small);
        // The short form returns the remainder and writes only the quotient through a pointer.
        EXPECT_EQ(XMP_Unsigned_Div_Int(quot.data(), a.data(), small, P), mpz_get_ui(r.z));
        EXPECT_EQ(quot, q.units());
    }
    // A zero divisor leaves both outputs alone.
    Number quot = Small(7), rem = Small(9), a = Small(5), zero = Small(0);
    EXPECT_EQ(XMP_Unsigned_Div(rem.data(), quot.data(), a.data(), zero.data(), P), -1);
    EXPECT_EQ(quot, Small(7));
    EXPECT_EQ(rem, Small(9));
}

// -7 divided by 2 must give -4 with remainder 1, since -4 * 2 + 1 = -7. Rounding towards zero
// would give -3 and -1.
TEST(MultiPrecisionTest, SignedDivisionRoundsTowardsMinusInfinity) {
    Number a = Small(7), d = Small(2), q(P), r(P);
    XMP_Neg(a.data(), P);
    XMP_Signed_Div(r.data(), q.data(), a.data(), d.data(), P);
    Number minus_four = Small(4);
    XMP_Neg(minus_four.data(), P);
    EXPECT_EQ(q, minus_four);
    EXPECT_EQ(r, Small(1));
}

TEST(MultiPrecisionTest, ModularMultiplyAndPowerAgainstGmp) {
    std::mt19937 rng(65537);
    for (const Number& m : Moduli(rng)) {
        int units = XMP_Significance(m.data(), P);
        Mpz gm(m);
        for (int round = 0; round < 3; round++) {
            Mpz ga(Random_Number(rng, units)), gb(Random_Number(rng, units));
            // Both operands are brought below the modulus first. xmp_exponent_mod answers a base
            // that is not below it with an error status.
            mpz_mod(ga.z, ga.z, gm.z);
            mpz_mod(gb.z, gb.z, gm.z);
            // m - 1 is -1 modulo m, so this product must reduce to 1 after starting from the
            // largest possible value.
            if (round == 0) { // the largest operands: m - 1 twice
                mpz_sub_ui(ga.z, gm.z, 1);
                mpz_set(gb.z, ga.z);
            }
            Number a = ga.units(), b = gb.units(), r(P);
            // XMP_Mod_Mult takes no modulus argument. It works with the one prepared here, so this
            // call must come first.
            ASSERT_EQ(XMP_Prepare_Modulus(m.data(), P), 0);
            // The multiplication is given the modulus's own width, while the comparison covers P
            // units. The units above that width are zero because `r` is new in each round.
            XMP_Mod_Mult(r.data(), a.data(), b.data(), units);
            Mpz want;
            mpz_mul(want.z, ga.z, gb.z);
            mpz_mod(want.z, want.z, gm.z);
            EXPECT_EQ(r, want.units()) << "mod mult, " << units << " units, round " << round;

            // Two rounds use the short exponent 65537 and the last a random one as wide as the
            // modulus. It is reduced below because an exponent that is not smaller than the
            // modulus is refused.
            Number e = round == 2 ? Random_Number(rng, units) : Small(65537);
            Mpz ge(e);
            mpz_mod(ge.z, ge.z, gm.z);
            e = ge.units();
            ASSERT_EQ(xmp_exponent_mod(r.data(), a.data(), e.data(), m.data(), P), 0);
            mpz_powm(want.z, ga.z, ge.z, gm.z);
            EXPECT_EQ(r, want.units()) << "power, " << units << " units, round " << round;
        }
    }
}

TEST(MultiPrecisionTest, TwoToTheSixtyFourMinusEight) {
    // Long runs of ones: m = 2^64 - 8, a = b = m - 1 gives 1; with a = m - 2, 4.
    Number m = All_Ones(2), a = All_Ones(2), r(P);
    m[0] = 0xFFFFFFF8u;
    a[0] = 0xFFFFFFF7u;
    ASSERT_EQ(XMP_Prepare_Modulus(m.data(), P), 0);
    XMP_Mod_Mult(r.data(), a.data(), a.data(), 2);
    EXPECT_EQ(r[0], 1u);
    EXPECT_EQ(r[1], 0u);
    // This is m - 2, or -2 modulo m, whose square is 4. The modulus prepared above still applies,
    // so one preparation serves several multiplications.
    a[0] = 0xFFFFFFF6u;
    XMP_Mod_Mult(r.data(), a.data(), a.data(), 2);
    EXPECT_EQ(r[0], 4u);
    EXPECT_EQ(r[1], 0u);
}

TEST(MultiPrecisionTest, InverseAgainstGmp) {
    std::mt19937 rng(7);
    int found = 0;
    // Pairs with a common factor have no inverse and are skipped, so the loop runs until 12 usable
    // pairs are found, with 100 rounds as the limit.
    for (int round = 0; found < 12 && round < 100; round++) {
        int units = 2 + static_cast<int>(rng() % (P - 2));
        Number b = Random_Number(rng, units);
        b[static_cast<size_t>(units - 1)] &= 0x7FFFFFFF; // positive in two's complement
        // One unit less than b, which keeps a below the modulus unless b's top unit happens to be
        // zero.
        Number a = Random_Number(rng, units - 1);
        Mpz ga(a), gb(b), want;
        if (mpz_invert(want.z, ga.z, gb.z) == 0) continue;
        found++;
        Number r(P);
        XMP_Inverse_A_Mod_B(r.data(), a.data(), b.data(), P);
        EXPECT_EQ(r, want.units()) << "round " << round;
    }
    // Fails if the round limit ended the loop early, so too few comparisons cannot pass unnoticed.
    EXPECT_EQ(found, 12);
    Number r(P), e = Small(65537), phi = All_Ones(63);
    // With the low unit changed this is 2^2016 - 16. As 2^32 is 1 modulo 65537, the value is 1 -
    // 16 = -15 there, which is not zero, so the prime 65537 has an inverse.
    phi[0] = 0xFFFFFFF0u;
    Mpz ge(e), gphi(phi), want;
    ASSERT_NE(mpz_invert(want.z, ge.z, gphi.z), 0);
    XMP_Inverse_A_Mod_B(r.data(), e.data(), phi.data(), P);
    EXPECT_EQ(r, want.units());
}

TEST(MultiPrecisionTest, ExponentStatuses) {
    struct Case {
        unsigned base, exponent, modulus;
        // The statuses tell the refusals apart: -1 for a zero base, -2 for a zero modulus, -3 for
        // a base not below the modulus and -4 for such an exponent. A zero exponent is accepted
        // and gives 1.
        int status;
    } cases[] = {{0, 0, 7, -1}, {3, 0, 7, 0}, {3, 2, 0, -2}, {7, 2, 7, -3}, {3, 9, 7, -4}, {3, 5, 7, 0}};
    for (const Case& c : cases) {
        // The 99 shows that the result is written on refusal too, since each refused case must
        // leave 1 in it.
        Number b = Small(c.base), e = Small(c.exponent), m = Small(c.modulus), r = Small(99);
        EXPECT_EQ(xmp_exponent_mod(r.data(), b.data(), e.data(), m.data(), P), c.status) << c.base;
        EXPECT_EQ(r, Small(c.status == 0 && c.exponent ? 5 : 1)) << c.base; // 3^5 mod 7 = 5
    }
}

TEST(MultiPrecisionTest, PrepareRefusesOneUnitModulus) {
    Number m = Small(0xFFFFFFFBu);
    EXPECT_EQ(XMP_Prepare_Modulus(m.data(), P), -1);
}

// Each value is encoded, compared byte by byte and decoded again. 128 needs a leading zero byte,
// because a lone 0x80 is the encoding of -128.
TEST(MultiPrecisionTest, DerEncodingExamples) {
    struct Case {
        int value;
        std::vector<unsigned char> der;
    } cases[] = {{0, {0x02, 0x01, 0x00}},
                 {65537, {0x02, 0x03, 0x01, 0x00, 0x01}},
                 {128, {0x02, 0x02, 0x00, 0x80}},
                 {-1, {0x02, 0x01, 0xFF}},
                 {-128, {0x02, 0x01, 0x80}}};
    for (const Case& c : cases) {
        Number n = Small(static_cast<unsigned>(c.value));
        // Small fills just the low unit, so a negative value needs its sign carried through the
        // units above.
        if (c.value < 0) std::fill(n.begin() + 1, n.end(), 0xFFFFFFFFu);
        unsigned char out[300];
        int length = XMP_DER_Encode(n.data(), out, P);
        EXPECT_EQ(std::vector<unsigned char>(out, out + length), c.der) << c.value;
        // Starting from another number shows that decoding replaces every unit. The answer is the
        // number of bytes used, here the whole encoding.
        Number back = Small(12345);
        EXPECT_EQ(XMP_DER_Decode(back.data(), c.der.data(), static_cast<int>(c.der.size()), P),
                  static_cast<int>(c.der.size()));
        EXPECT_EQ(back, n) << c.value;
    }
    // The widest number takes the two-byte length form.
    Number top = All_Ones(P);
    top[P - 1] = 0x7FFFFFFFu;
    unsigned char out[300];
    int length = XMP_DER_Encode(top.data(), out, P);
    // The top bit is clear, so no sign byte is added: 256 value bytes follow the tag, 0x82 and the
    // two length bytes 0x01, 0x00.
    EXPECT_EQ(length, 4 + 256);
    EXPECT_EQ(out[1], 0x82);
    EXPECT_EQ(out[2], 0x01);
    EXPECT_EQ(out[3], 0x00);
}

TEST(MultiPrecisionTest, MalformedDerLeavesTheNumber) {
    std::vector<unsigned char> long_value(3 + 257, 0x11);
    long_value[0] = 0x02;
    long_value[1] = 0x82;
    long_value[2] = 0x01;
    long_value[3] = 0x01; // 257 bytes
    std::vector<std::vector<unsigned char>> inputs = {
        long_value,                           // longer than the number
        {0x03, 0x01, 0x05},                   // not an integer
        {0x02, 0x83, 0x00, 0x00, 0x01, 0x05}, // three length bytes
        {0x02, 0x05, 0x01, 0x02},             // cut short
        {0x02, 0x82, 0x00},                   // length cut short
        {0x02},
    };
    for (const auto& input : inputs) {
        Number n = Small(42);
        // 0 is the failure answer, where a successful decode returns the bytes it used. The 42
        // must survive, so nothing may be stored before the input is accepted.
        EXPECT_EQ(XMP_DER_Decode(n.data(), input.data(), static_cast<int>(input.size()), P), 0);
        EXPECT_EQ(n, Small(42));
    }
}

// The last letter picks the base: H for 16, B for 2, O for 8, otherwise 10. "1F" has no such
// suffix and is read as decimal up to the F, giving 1. Commas are skipped, another foreign
// character ends the number, and empty text stores 0 over the 77.
TEST(MultiPrecisionTest, DecodeAsciiExamples) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"1F", 1}, {"1FH", 31}, {"-101B", -5}, {"1,000", 1000}, {"17O", 15}, {"", 0}, {"12x4", 12}};
    for (const Case& c : cases) {
        Number n = Small(77);
        XMP_Decode_ASCII(c.text, n.data(), P);
        Number want = Small(static_cast<unsigned>(c.value < 0 ? -c.value : c.value));
        if (c.value < 0) XMP_Neg(want.data(), P);
        EXPECT_EQ(n, want) << c.text;
    }
}

// 32719 is the last prime in the table and 32749 lies beyond it. 3 * 32719 has factors in the
// table, and 32719 * 32749 still fits in one unit.
TEST(MultiPrecisionTest, PrimalityExamples) {
    struct Case {
        unsigned value;
        int prime;
    } cases[] = {{3, 1}, {32719, 1}, {32749, 1},          {2, 0}, {3u * 32719u, 0}, {1, 1},
                 {9, 0}, {65537, 1}, {32719u * 32749u, 0}};
    for (const Case& c : cases) {
        Number n = Small(c.value);
        EXPECT_EQ(XMP_Is_Prime(n.data(), P), c.prime) << c.value;
    }
    // 2^127 - 1 is prime; 2^128 + 1 is not.
    Number mersenne = All_Ones(4);
    mersenne[3] = 0x7FFFFFFFu;
    EXPECT_EQ(XMP_Is_Prime(mersenne.data(), P), 1);
    // Unit 4 has the weight 2^128. The smallest prime factor of 2^128 + 1 has 17 digits, so
    // dividing by the table's primes cannot expose it.
    Number fermat = Small(1);
    fermat[4] = 1;
    EXPECT_EQ(XMP_Is_Prime(fermat.data(), P), 0);
    unsigned short const* table = XMP_Fetch_Prime_Table();
    EXPECT_EQ(XMP_Fetch_Prime_Size(), 3511);
    EXPECT_EQ(table[0], 2);
    EXPECT_EQ(table[3510], 32719);
    // A zero follows the 3511 primes and is not included in the reported size.
    EXPECT_EQ(table[3511], 0);
}

// Counting gives the position of the highest set bit, starting at 1: a lone bit in unit 1 is bit
// 33, and zero has none.
TEST(MultiPrecisionTest, BitsBytesAndShifts) {
    Number n = Small(0);
    EXPECT_EQ(XMP_Count_Bits(n.data(), P), 0);
    n[0] = 1;
    EXPECT_EQ(XMP_Count_Bits(n.data(), P), 1);
    n = Small(0);
    n[1] = 1;
    EXPECT_EQ(XMP_Count_Bits(n.data(), P), 33);
    Number minus = All_Ones(P);
    EXPECT_EQ(XMP_Count_Bits(minus.data(), P), 32 * P);
    // Zeros enter at the top even though the number would be negative as a signed value, while
    // each lower unit is refilled from the one above it.
    XMP_Shift_Right_Bits(minus.data(), 4, P);
    EXPECT_EQ(minus[P - 1], 0x0FFFFFFFu);
    EXPECT_EQ(minus[0], 0xFFFFFFFFu);
    // Bits 0 and 31 move by 33 to bits 33 and 64: the first is value 2 in unit 1, the second value
    // 1 in unit 2. Shifting by the full width afterwards leaves zero.
    Number shifted = Small(0x80000001u);
    XMP_Shift_Left_Bits(shifted.data(), 33, P);
    EXPECT_EQ(shifted[1], 2u);
    EXPECT_EQ(shifted[2], 1u);
    XMP_Shift_Left_Bits(shifted.data(), 32 * P, P);
    EXPECT_EQ(shifted, Small(0));
    Number bytes = Small(0x00123456u);
    EXPECT_EQ(XMP_Count_Bytes(bytes.data(), P), 3);
}

TEST(MultiPrecisionTest, RandomizeReadsTheNumbersOwnBytes) {
    std::string source(300, '\xFF');
    struct Case {
        int bits, read;
        unsigned low;
    } cases[] = {{8, 2, 0xFF}, {0, 1, 0}, {12, 2, 0xFFF}, {32 * P, 4 * P, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        // A new straw for each case makes `at` count that call's bytes alone.
        SourceStraw straw(source);
        Number r = Small(5);
        EXPECT_EQ(XMP_Randomize(r.data(), straw, c.bits, P), c.read) << c.bits;
        EXPECT_EQ(straw.at, static_cast<size_t>(c.read)) << c.bits;
        EXPECT_EQ(r[0], c.low) << c.bits;
    }
    // The range form stays inside the range.
    std::string noise;
    std::mt19937 rng(1);
    for (int i = 0; i < 4000; i++) noise += static_cast<char>(rng());
    SourceStraw straw(noise);
    // Both ends of the range are permitted results. The 50 draws share one straw, so each
    // continues in the noise where the previous one stopped.
    Number lo = Small(1000), hi = Small(1010), r(P);
    for (int i = 0; i < 50; i++) {
        XMP_Randomize(r.data(), straw, lo.data(), hi.data(), P);
        EXPECT_GE(r[0], 1000u);
        EXPECT_LE(r[0], 1010u);
    }
}

} // namespace
