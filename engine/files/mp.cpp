// Multi-precision integers: DER and text forms, two's-complement arithmetic, division, the
// modular inverse, staged modular multiplication with a 16-bit quotient digit, primes, randoms.
#include "files/mp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/straw.h"

namespace {

// Arithmetic on caller-owned arrays of 32-bit units, whose length, the precision, travels with
// each call. Bytes or text are decoded into units, the elementary operations carry and borrow
// across them, and bitwise division supplies remainders and reciprocals. Modular multiplication
// works on file-level state: XMP_Prepare_Modulus stores the modulus digits and reciprocal,
// XMP_Mod_Mult reads them, and XMP_Mod_Mult_Clear wipes them. xmp_exponent_mod runs that sequence
// itself, and the Fermat and Rabin-Miller tests rest on it. The state holds one modulus at a time,
// so two threads must not use it together.
constexpr int prime_count = 3511;

// Holds the primes in ascending order, which the binary search in XMP_Is_Small_Prime depends on,
// plus one slot for a closing zero. The 3,511th prime is below 32,768, so 16 bits hold each entry.
struct PrimeTable {
    unsigned short Primes[prime_count + 1];
    constexpr PrimeTable() : Primes() {
        int count = 0;
        for (int n = 2; count < prime_count; n++) {
            bool prime = true;
            // A composite number has a factor no larger than its square root, so the trial stops
            // there. For 2 and 3 the loop body does not run and they count as prime.
            for (int d = 2; d * d <= n; d++)
                if (n % d == 0) {
                    prime = false;
                    break;
                }
            if (prime) Primes[count++] = static_cast<unsigned short>(n);
        }
        // The zero lets a reader that has only the pointer find the end without knowing the count.
        Primes[prime_count] = 0;
    }
};

// Initialised data, as the table of the game was: no initialiser has to run before a reader.
constinit PrimeTable primeTable;

// Returns 16-bit digit i, counted from the least significant: digit 3 is the upper half of n[1].
unsigned digit(unsigned const* n, int i) {
    return (n[i >> 1] >> ((i & 1) * 16)) & 0xFFFF;
}

// The staged modulus of XMP_Mod_Mult.
unsigned modulus[XMP_MAX_PRECISION];
// Length of the staged modulus in 16-bit digits. Zero means that nothing is staged, and
// XMP_Mod_Mult then does not reduce.
int modulus_sub_precision;
// The leading 32 bits of the modulus, from which the reciprocal is made.
uint64_t mod_divisor;
uint64_t mod_quotient;
// Final right shift of a quotient estimate. It follows from the number of bits used in the
// modulus's top 16-bit digit.
int modulus_shift;
unsigned reciprical_low_digit;
unsigned reciprical_high_digit;
// The double-length product in 16-bit digits, with room for the carry unit above it.
unsigned short double_staging_number[2 * (2 * XMP_MAX_PRECISION + 1)];
// The modulus cut into 16-bit digits, lowest first, so that a digit product plus carries fits 32
// bits.
unsigned short modulus_digits[2 * XMP_MAX_PRECISION];

} // namespace

unsigned short const* XMP_Fetch_Prime_Table() {
    return primeTable.Primes;
}

int XMP_Fetch_Prime_Size() {
    return prime_count;
}

void memrev(char* buffer, size_t length) {
    if (length > 1) std::reverse(buffer, buffer + length);
}

// ---- encoding

int XMP_DER_Length_Encode(unsigned length, unsigned char* out) {
    // Below 128 the length is its own single byte. From 128 on, the first byte is 0x80 plus the
    // number of length bytes that follow, highest first: 300 becomes 82 01 2C.
    if (length < 128) {
        out[0] = static_cast<unsigned char>(length);
        return 1;
    }
    int n = length < 0x100 ? 1 : length < 0x10000 ? 2 : length < 0x1000000 ? 3 : 4;
    out[0] = static_cast<unsigned char>(0x80 + n);
    for (int i = 0; i < n; i++) out[1 + i] = static_cast<unsigned char>(length >> (8 * (n - 1 - i)));
    return n + 1;
}

namespace {
// Picks byte i by shifting, counted from the least significant, so the result does not depend on
// the byte order of the machine.
unsigned char byte_of(unsigned const* n, int i) {
    return static_cast<unsigned char>(n[i / 4] >> (8 * (i % 4)));
}
} // namespace

// Writes the shortest two's-complement form, most significant byte first, and returns its length.
// Leading bytes that only repeat the sign are dropped, but the top bit of the first byte written
// must still show the sign.
int XMP_Encode(unsigned char* to, unsigned const* from, int precision) {
    int bytes = 4 * precision;
    // An empty number is written as a single zero byte, since an integer needs at least one.
    if (bytes <= 0) {
        to[0] = 0;
        return 1;
    }
    bool negative = XMP_Is_Negative(from, precision);
    unsigned char filler = negative ? 0xFF : 0x00;
    // The search stops at byte 0 even if that equals the filler, so 0 is written as 00 and -1 as
    // FF.
    int top = bytes - 1;
    while (top > 0 && byte_of(from, top) == filler) top--;
    int count = 0;
    // Without this byte the sign would flip on reading: 128 has the lone byte 80, which reads as
    // -128, so it is written as 00 80. Likewise -129 becomes FF 7F.
    if (((byte_of(from, top) & 0x80) != 0) != negative) to[count++] = filler;
    for (int i = top; i >= 0; i--) to[count++] = byte_of(from, i);
    return count;
}

// Fixed-width form: a field wider than the number is filled on the left with the sign, a narrower
// one keeps only the low bytes. One unit holding 0x0102 gives 00 00 00 00 01 02 in six bytes and
// 01 02 in two.
int XMP_Encode(unsigned char* to, unsigned tobytes, unsigned const* from, int precision) {
    unsigned bytes = static_cast<unsigned>(4 * precision);
    unsigned at = 0;
    if (tobytes > bytes) {
        unsigned char filler = XMP_Is_Negative(from, precision) ? 0xFF : 0x00;
        for (; at < tobytes - bytes; at++) to[at] = filler;
    }
    unsigned count = std::min(tobytes, bytes);
    for (unsigned i = 0; i < count; i++) to[at + i] = byte_of(from, static_cast<int>(count - 1 - i));
    return static_cast<int>(tobytes);
}

// The value is encoded into a local buffer first, because its length decides how many bytes the
// header takes. A precision above XMP_MAX_PRECISION is capped, which keeps the low units only.
int XMP_DER_Encode(unsigned const* from, unsigned char* out, int precision) {
    unsigned char value[4 * XMP_MAX_PRECISION + 1];
    int length = XMP_Encode(value, from, std::min(precision, XMP_MAX_PRECISION));
    out[0] = 0x02;
    int header = 1 + XMP_DER_Length_Encode(static_cast<unsigned>(length), out + 1);
    std::memcpy(out + header, value, static_cast<size_t>(length));
    return header + length;
}

int XMP_DER_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision) {
    if (from == nullptr || frombytes < 2 || from[0] != 0x02) return 0;
    int at = 1;
    unsigned length = from[at++];
    if (length == 0x80 || length == 0x81) {
        // Each length form checks that its bytes are present before reading them, so `at` never
        // passes frombytes and the subtraction in the later length check cannot go negative.
        if (at + 1 > frombytes) return 0;
        length = from[at++];
    } else if (length == 0x82) {
        if (at + 2 > frombytes) return 0;
        length = static_cast<unsigned>(from[at] << 8 | from[at + 1]);
        at += 2;
    } else if (length > 0x82) {
        return 0;
    }
    // Checked before anything is written, so a refusal leaves `to` alone. A leading sign byte
    // counts towards the length: a positive 2,048-bit value arrives as 257 bytes and needs a
    // precision of 65.
    if (length > static_cast<unsigned>(4 * precision) || length > static_cast<unsigned>(frombytes - at))
        return 0;
    XMP_Signed_Decode(to, from + at, static_cast<int>(length), precision);
    return at + static_cast<int>(length);
}

namespace {
// Fills the whole number with the filler first and then replaces the low bytes, so short input is
// extended by its sign or by zeros. Input longer than the number is cut to its first 4 * precision
// bytes.
void decode(unsigned* to, unsigned char const* from, int frombytes, int precision, unsigned char filler) {
    int bytes = 4 * precision;
    frombytes = std::clamp(frombytes, 0, bytes);
    // The multiplication repeats the byte in each of the four places: 0xFF becomes 0xFFFFFFFF.
    unsigned fill = filler * 0x01010101u;
    for (int i = 0; i < precision; i++) to[i] = fill;
    for (int i = 0; i < frombytes; i++) {
        int at = frombytes - 1 - i; // byte i of the number, counted from the least significant
        unsigned shift = 8 * (i % 4);
        // The old byte has to be masked out before the new one is put in, because the filler may
        // be 0xFF.
        to[i / 4] = (to[i / 4] & ~(0xFFu << shift)) | (unsigned(from[at]) << shift);
    }
}
} // namespace

// The top bit of the first byte is the sign: the single byte 80 becomes 0xFFFFFF80, which is -128.
// Empty input gives zero.
void XMP_Signed_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision) {
    unsigned char filler = (frombytes > 0 && (from[0] & 0x80)) ? 0xFF : 0x00;
    decode(to, from, frombytes, precision, filler);
}

void XMP_Unsigned_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision) {
    decode(to, from, frombytes, precision, 0x00);
}

// The last character chooses the radix: b for 2, o for 8, h for 16, otherwise 10. Digits are then
// taken from the left by multiplying and adding, and a value too large for the precision wraps.
// Null or empty text leaves zero.
void XMP_Decode_ASCII(char const* text, unsigned* to, int precision) {
    XMP_Init(to, 0, precision);
    if (text == nullptr || *text == 0) return;
    unsigned radix = 10;
    switch (text[std::strlen(text) - 1]) {
    case 'b':
    case 'B':
        radix = 2;
        break;
    case 'h':
    case 'H':
        radix = 16;
        break;
    case 'o':
    case 'O':
        radix = 8;
        break;
    default:
        break;
    }
    bool minus = false;
    if (*text == '-') {
        minus = true;
        text++;
    }
    for (; *text; text++) {
        char c = *text;
        // Commas may group the digits and carry no value.
        if (c == ',') continue;
        unsigned value;
        if (c >= '0' && c <= '9')
            value = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value = static_cast<unsigned>(c - 'a' + 10);
        else
            break;
        // Also ends the number at a binary suffix: in "101b" the b reads as hexadecimal 11, which
        // is no digit in radix 2. The suffixes h and o end it in the branch above.
        if (value >= radix) break;
        XMP_Unsigned_Mult_Int(to, to, static_cast<short>(radix), precision);
        XMP_Add_Int(to, to, value, false, precision);
    }
    // The sign is applied last, because the loop builds the magnitude with unsigned steps.
    if (minus) XMP_Neg(to, precision);
}

// ---- elementary operations

void XMP_Init(unsigned* n, unsigned value, int precision) {
    if (precision <= 0) return;
    std::memset(n, 0, sizeof(unsigned) * static_cast<size_t>(precision));
    n[0] = value;
}

void XMP_Move(unsigned* to, unsigned const* from, int precision) {
    if (precision > 0 && to != from)
        std::memmove(to, from, sizeof(unsigned) * static_cast<size_t>(precision));
}

// Compares as unsigned, from the top unit down, so the first difference decides. A negative number
// therefore ranks above a positive one.
int XMP_Compare(unsigned const* a, unsigned const* b, int precision) {
    for (int i = precision - 1; i >= 0; i--) {
        if (a[i] < b[i]) return -1;
        if (a[i] > b[i]) return 1;
    }
    return 0;
}

// The upper units must be zero, so a negative value is not sign-extended: -1 does not match an
// all-ones number of two units.
int XMP_Test_Eq_Int(unsigned const* n, int value, int precision) {
    if (precision <= 0 || n[0] != static_cast<unsigned>(value)) return 0;
    for (int i = 1; i < precision; i++)
        if (n[i] != 0) return 0;
    return 1;
}

// Counts units up to the highest nonzero one, and gives 0 for zero. A negative number always has
// its full length, since its top unit is nonzero.
int XMP_Significance(unsigned const* n, int precision) {
    while (precision > 0 && n[precision - 1] == 0) precision--;
    return precision;
}

int XMP_Count_Bits(unsigned const* n, int precision) {
    int units = XMP_Significance(n, precision);
    if (units == 0) return 0;
    // The top significant unit is nonzero, which __builtin_clz requires. Units {0, 5} give 32 + 3
    // = 35 bits.
    return 32 * (units - 1) + (32 - __builtin_clz(n[units - 1]));
}

// Counts upwards from the least significant byte and stops at the first zero byte: 0x00120034
// gives 1.
int XMP_Count_Bytes(unsigned const* n, int precision) {
    int bytes = 4 * std::max(precision, 0);
    for (int i = 0; i < bytes; i++)
        if (byte_of(n, i) == 0) return i;
    return bytes;
}

bool XMP_Is_Negative(unsigned const* n, int precision) {
    return precision > 0 && (n[precision - 1] & 0x80000000u) != 0;
}

// The carry moves to the next unit only when this one wrapped to zero. An all-ones number wraps to
// zero.
void XMP_Inc(unsigned* n, int precision) {
    for (int i = 0; i < precision; i++)
        if (++n[i] != 0) break;
}

void XMP_Dec(unsigned* n, int precision) {
    // The test sees the value before the decrement: only a unit that was zero has to borrow from
    // the next.
    for (int i = 0; i < precision; i++)
        if (n[i]-- != 0) break;
}

void XMP_Not(unsigned* n, int precision) {
    for (int i = 0; i < precision; i++) n[i] = ~n[i];
}

// Two's-complement negation, ~n + 1. Zero stays zero, and the most negative number maps to itself.
void XMP_Neg(unsigned* n, int precision) {
    XMP_Not(n, precision);
    XMP_Inc(n, precision);
}

// The most negative number keeps its bits, which read as unsigned are its right magnitude. The
// signed multiplications and XMP_Signed_Div rely on this.
void XMP_Abs(unsigned* n, int precision) {
    if (XMP_Is_Negative(n, precision)) XMP_Neg(n, precision);
}

void XMP_Shift_Left_Bits(unsigned* n, int bits, int precision) {
    if (bits <= 0 || precision <= 0) return;
    if (bits >= 32 * precision) {
        XMP_Init(n, 0, precision);
        return;
    }
    int units = bits / 32, shift = bits % 32;
    // Runs from the top down, since each unit is built from lower ones that must not be
    // overwritten yet. A shift of 35 bits moves one whole unit and 3 bits.
    for (int i = precision - 1; i >= 0; i--) {
        unsigned high = i - units >= 0 ? n[i - units] : 0;
        unsigned low = i - units - 1 >= 0 ? n[i - units - 1] : 0;
        // A whole-unit shift is kept apart because shifting a 32-bit value by 32 is undefined.
        n[i] = shift ? (high << shift) | (low >> (32 - shift)) : high;
    }
}

void XMP_Shift_Right_Bits(unsigned* n, int bits, int precision) {
    if (bits <= 0 || precision <= 0) return;
    if (bits >= 32 * precision) {
        XMP_Init(n, 0, precision);
        return;
    }
    int units = bits / 32, shift = bits % 32;
    // Runs upwards because the sources lie above the unit being written. Zeros come in at the top,
    // so a negative number does not keep its sign.
    for (int i = 0; i < precision; i++) {
        unsigned low = i + units < precision ? n[i + units] : 0;
        unsigned high = i + units + 1 < precision ? n[i + units + 1] : 0;
        n[i] = shift ? (low >> shift) | (high << (32 - shift)) : low;
    }
}

// Shifts left by one, takes `carry` in at the bottom and returns the bit pushed out at the top.
// The division loops use it to bring down the next dividend bit.
bool XMP_Rotate_Left(unsigned* n, bool carry, int precision) {
    for (int i = 0; i < precision; i++) {
        bool out = (n[i] & 0x80000000u) != 0;
        n[i] = (n[i] << 1) | (carry ? 1u : 0u);
        carry = out;
    }
    return carry;
}

// The 64-bit sum holds the unit in its low half and the carry above it. Both operands are read
// before the unit is written, so r may be a or b.
bool XMP_Add(unsigned* r, unsigned const* a, unsigned const* b, bool carry, int precision) {
    uint64_t c = carry ? 1 : 0;
    for (int i = 0; i < precision; i++) {
        c += uint64_t(a[i]) + b[i];
        r[i] = static_cast<unsigned>(c);
        c >>= 32;
    }
    return c != 0;
}

bool XMP_Add_Int(unsigned* r, unsigned const* a, unsigned value, bool carry, int precision) {
    // The sum is formed in 64 bits because value plus carry can reach 2^32, as with 0xFFFFFFFF and
    // a carry.
    uint64_t c = uint64_t(value) + (carry ? 1 : 0);
    for (int i = 0; i < precision; i++) {
        c += a[i];
        r[i] = static_cast<unsigned>(c);
        c >>= 32;
    }
    return c != 0;
}

bool XMP_Sub(unsigned* r, unsigned const* a, unsigned const* b, bool borrow, int precision) {
    uint64_t owe = borrow ? 1 : 0;
    for (int i = 0; i < precision; i++) {
        uint64_t d = uint64_t(a[i]) - b[i] - owe;
        r[i] = static_cast<unsigned>(d);
        // A difference below zero wraps in 64 bits and sets bit 63: 0 - 1 stores 0xFFFFFFFF and
        // owes 1 to the next unit.
        owe = (d >> 63) & 1;
    }
    return owe != 0;
}

bool XMP_Sub_Int(unsigned* r, unsigned const* a, unsigned short value, bool borrow, int precision) {
    // The first unit owes the value and the borrow, up to 65,536; later units owe at most 1.
    uint64_t owe = uint64_t(value) + (borrow ? 1 : 0);
    for (int i = 0; i < precision; i++) {
        uint64_t d = uint64_t(a[i]) - owe;
        r[i] = static_cast<unsigned>(d);
        owe = (d >> 63) & 1;
    }
    return owe != 0;
}

// ---- multiplication and division

int XMP_Unsigned_Mult(unsigned* prod, unsigned const* a, unsigned const* b, int precision) {
    // Only the low `precision` units of the product are kept, so only they are formed.
    XMP_Init(prod, 0, precision);
    // prod has already been cleared here, so it must not be the same array as a or b. Dropping the
    // high units makes this right for two's-complement factors too, as XMP_Inverse_A_Mod_B needs.
    for (int i = 0; i < precision; i++) {
        if (a[i] == 0) continue;
        uint64_t carry = 0;
        for (int j = 0; i + j < precision; j++) {
            // Product, old unit and carry together reach at most 2^64 - 1, so the sum cannot
            // overflow.
            uint64_t t = uint64_t(a[i]) * b[j] + prod[i + j] + carry;
            prod[i + j] = static_cast<unsigned>(t);
            carry = t >> 32;
        }
    }
    return 0;
}

int XMP_Unsigned_Mult_Int(unsigned* prod, unsigned const* a, short m, int precision) {
    uint64_t carry = 0;
    // The multiplier's bits are taken as unsigned, so -1 multiplies by 65,535.
    unsigned multiplier = static_cast<unsigned short>(m);
    for (int i = 0; i < precision; i++) {
        uint64_t t = uint64_t(a[i]) * multiplier + carry;
        prod[i] = static_cast<unsigned>(t);
        carry = t >> 32;
    }
    return 0;
}

int XMP_Signed_Mult_Int(unsigned* prod, unsigned const* a, short m, int precision) {
    bool negative = XMP_Is_Negative(a, precision) != (m < 0);
    unsigned magnitude[XMP_MAX_PRECISION];
    precision = std::min(precision, XMP_MAX_PRECISION);
    XMP_Move(magnitude, a, precision);
    XMP_Abs(magnitude, precision);
    // For m = -32,768 the negation is done in int, and the cast brings back the same 16 bits,
    // which the callee reads as 32,768.
    XMP_Unsigned_Mult_Int(prod, magnitude, static_cast<short>(m < 0 ? -m : m), precision);
    if (negative) XMP_Neg(prod, precision);
    return 0;
}

int XMP_Signed_Mult(unsigned* prod, unsigned const* a, unsigned const* b, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    bool negative = XMP_Is_Negative(a, precision) != XMP_Is_Negative(b, precision);
    // Magnitudes are taken on copies, so the factors stay as they were and prod may be one of
    // them.
    unsigned ma[XMP_MAX_PRECISION] = {}, mb[XMP_MAX_PRECISION] = {};
    XMP_Move(ma, a, precision);
    XMP_Move(mb, b, precision);
    XMP_Abs(ma, precision);
    XMP_Abs(mb, precision);
    XMP_Unsigned_Mult(prod, ma, mb, precision);
    if (negative) XMP_Neg(prod, precision);
    return 0;
}

void XMP_Double_Mul(unsigned* prod, unsigned const* a, unsigned const* b, int precision) {
    XMP_Init(prod, 0, 2 * precision);
    for (int i = 0; i < precision; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < precision; j++) {
            uint64_t t = uint64_t(a[i]) * b[j] + prod[i + j] + carry;
            prod[i + j] = static_cast<unsigned>(t);
            carry = t >> 32;
        }
        // Earlier rows reached only up to unit i + precision - 1, so this unit is still untouched
        // and the carry can be stored instead of added.
        prod[i + precision] = static_cast<unsigned>(carry);
    }
}

// Adds a * m to what prod already holds. The last carry goes into prod[digits], so prod needs one
// digit more than a.
void XMP_Hybrid_Mul(unsigned short* prod, unsigned short* a, unsigned short m, int digits) {
    unsigned carry = 0;
    for (int i = 0; i < digits; i++) {
        unsigned t = unsigned(a[i]) * m + prod[i] + carry;
        prod[i] = static_cast<unsigned short>(t);
        carry = t >> 16;
    }
    prod[digits] = static_cast<unsigned short>(prod[digits] + carry);
}

// Long division from the top unit down, returning the remainder. A zero divisor also returns 0 and
// leaves quot unwritten, so the result alone does not tell it from an exact division.
unsigned short XMP_Unsigned_Div_Int(unsigned* quot, unsigned const* a, unsigned short d, int precision) {
    if (d == 0) return 0;
    uint64_t rem = 0;
    for (int i = precision - 1; i >= 0; i--) {
        // The remainder is below d and so below 2^16, which keeps this within 48 bits and each
        // partial quotient within one unit. quot may be a, as XMP_Move-style overlap does no harm
        // here.
        uint64_t t = (rem << 32) | a[i];
        quot[i] = static_cast<unsigned>(t / d);
        rem = t % d;
    }
    return static_cast<unsigned short>(rem);
}

// Brings down one bit of a at a time, and where the running remainder reaches d, subtracts d and
// sets that quotient bit. 13 / 5 runs through remainders 1, 3, 6 - 5 = 1 and 3, giving quotient 2
// and remainder 3. A zero divisor returns -1 and writes nothing.
int XMP_Unsigned_Div(unsigned* rem, unsigned* quot, unsigned const* a, unsigned const* d, int precision) {
    if (XMP_Significance(d, precision) == 0) return -1;
    precision = std::min(precision, XMP_MAX_PRECISION);
    unsigned r[XMP_MAX_PRECISION] = {}, q[XMP_MAX_PRECISION] = {};
    for (int bit = XMP_Count_Bits(a, precision) - 1; bit >= 0; bit--) {
        XMP_Rotate_Left(r, (a[bit / 32] >> (bit % 32)) & 1, precision);
        if (XMP_Compare(r, d, precision) >= 0) {
            XMP_Sub(r, r, d, false, precision);
            q[bit / 32] |= 1u << (bit % 32);
        }
    }
    // Results are built in locals and copied last, so rem or quot may share an array with a or d.
    XMP_Move(rem, r, precision);
    XMP_Move(quot, q, precision);
    return 0;
}

int XMP_Signed_Div(unsigned* rem, unsigned* quot, unsigned const* a, unsigned const* d, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    bool a_negative = XMP_Is_Negative(a, precision);
    bool d_negative = XMP_Is_Negative(d, precision);
    unsigned ma[XMP_MAX_PRECISION] = {}, md[XMP_MAX_PRECISION] = {};
    XMP_Move(ma, a, precision);
    XMP_Move(md, d, precision);
    XMP_Abs(ma, precision);
    XMP_Abs(md, precision);
    int result = XMP_Unsigned_Div(rem, quot, ma, md, precision);
    if (result != 0 || a_negative == d_negative) return result;
    // Signs differ: round the quotient towards minus infinity, the remainder into 0 .. |d| - 1.
    XMP_Neg(quot, precision);
    // For -7 / 2 the magnitudes give 3 and 1; the quotient goes from -3 to -4 and the remainder
    // becomes 2 - 1 = 1. An exact division such as -8 / 2 needs no step.
    if (XMP_Significance(rem, precision) != 0) {
        XMP_Dec(quot, precision);
        XMP_Sub(rem, md, rem, false, precision);
    }
    return result;
}

// Extended Euclid with three rolling rows: g holds the remainders and c the factors for which c *
// a equals g modulo b. For a = 3, b = 7 the remainders run 7, 3, 1, 0 and the factors 0, 1, -2;
// adding 7 to -2 gives 5, and 3 * 5 = 15 leaves 1. The caller must ensure that a and b share no
// factor, since the last nonzero remainder is not tested.
void XMP_Inverse_A_Mod_B(unsigned* r, unsigned const* a, unsigned const* b, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    unsigned g[3][XMP_MAX_PRECISION], c[3][XMP_MAX_PRECISION];
    unsigned y[XMP_MAX_PRECISION], t[XMP_MAX_PRECISION];
    XMP_Move(g[0], b, precision);
    XMP_Move(g[1], a, precision);
    XMP_Init(c[0], 0, precision);
    XMP_Init(c[1], 1, precision);
    int i = 1;
    while (XMP_Significance(g[i % 3], precision) != 0) {
        // Adding 2 modulo 3 steps back one row, so the oldest row is the one overwritten.
        int prev = (i + 2) % 3, cur = i % 3, next = (i + 1) % 3;
        XMP_Unsigned_Div(g[next], y, g[prev], g[cur], precision);
        XMP_Unsigned_Mult(t, y, c[cur], precision);
        XMP_Sub(c[next], c[prev], t, false, precision);
        i++;
    }
    // The row before the zero remainder holds the factor belonging to the greatest common divisor.
    unsigned* result = c[(i + 2) % 3];
    if (XMP_Is_Negative(result, precision)) XMP_Add(result, result, b, false, precision);
    XMP_Move(r, result, precision);
}

// Divides 2^(2k - 1) by d one bit at a time, k being the bit length of d, and stores the quotient
// one place up, in bits k to 1. For d = 3, k is 2, 8 / 3 is 2, and the result is 4. The caller
// halves it.
int XMP_Reciprocal(unsigned* quot, unsigned const* d, int precision) {
    int k = XMP_Count_Bits(d, precision);
    if (k == 0) return -1;
    precision = std::min(precision, XMP_MAX_PRECISION);
    unsigned rem[XMP_MAX_PRECISION], q[XMP_MAX_PRECISION];
    XMP_Init(rem, 0, precision);
    XMP_Init(q, 0, precision);
    rem[(k - 1) / 32] = 1u << ((k - 1) % 32);
    for (int bit = k; bit >= 1; bit--) {
        XMP_Rotate_Left(rem, false, precision);
        if (XMP_Compare(rem, d, precision) >= 0) {
            XMP_Sub(rem, rem, d, false, precision);
            // Bit k can lie just past the last unit when d fills the whole precision, so the write
            // is guarded.
            if (bit < 32 * precision) q[bit / 32] |= 1u << (bit % 32);
        }
    }
    XMP_Move(quot, q, precision);
    return 0;
}

// ---- staged modular multiplication

int XMP_Prepare_Modulus(unsigned const* m, int precision) {
    if (precision > XMP_MAX_PRECISION) return -1;
    int units = XMP_Significance(m, precision);
    // Two units are needed because the leading 32 bits are cut from the top two.
    if (units < 2) return -1;
    XMP_Move(modulus, m, precision);
    int bits = XMP_Count_Bits(m, precision);
    modulus_sub_precision = (bits + 15) / 16;
    for (int i = 0; i < 2 * units; i++) modulus_digits[i] = static_cast<unsigned short>(digit(m, i));
    int g = 32 - __builtin_clz(m[units - 1]);
    uint64_t top = (uint64_t(m[units - 1]) << 32) | m[units - 2];
    // The top two units together have 32 + g significant bits, so this leaves exactly 32 with the
    // highest one set, whatever the size of the modulus.
    mod_divisor = top >> g;
    unsigned divisor[2] = {static_cast<unsigned>(mod_divisor), static_cast<unsigned>(mod_divisor >> 32)};
    unsigned reciprocal[2];
    XMP_Reciprocal(reciprocal, divisor, 2);
    mod_quotient = ((uint64_t(reciprocal[1]) << 32 | reciprocal[0]) >> 1) + 1;
    // Maps g to 1 .. 16, the bits used in the top 16-bit digit: 20 gives 4, 16 gives 16 and 17
    // gives 1.
    modulus_shift = ((g + 15) % 16) + 1;
    // A divisor of exactly 2^31 gives a reciprocal of 2^33 - 2, and halved plus one that is 2^32,
    // one bit too wide for two digits. Halving it again and shifting one place less keeps the
    // estimate's scale.
    if (mod_quotient >> 32) {
        mod_quotient >>= 1;
        modulus_shift--;
    }
    reciprical_low_digit = static_cast<unsigned>(mod_quotient) & 0xFFFF;
    reciprical_high_digit = (static_cast<unsigned>(mod_quotient) >> 16) & 0xFFFF;
    return 0;
}

namespace {
// 64-bit sums throughout: in 32 bits the third step wraps for moduli whose bit length is a
// multiple of 16, and the digit then comes out far too small.
unsigned quotient_digit(unsigned c, unsigned b, unsigned a) {
    // c is the highest of the three digits. The steps add the partial products from the least
    // weight to the greatest and pass on only the upper bits. The added ones lean the estimate
    // upwards, because XMP_Mod_Mult can take back one modulus too many but does not look for one
    // too few.
    uint64_t high = reciprical_high_digit, low = reciprical_low_digit;
    uint64_t s = ((high * a + high) >> 1) + ((low * b + 65536) >> 1) + 1;
    s = ((high * b) >> 1) + ((low * c) >> 1) + (s >> 16) + 1;
    s = (s >> 14) + ((high * c) << 1);
    uint64_t q = s >> modulus_shift;
    // The estimate can exceed a digit, and a plain cast would then wrap it to a small value.
    return q > 0xFFFF ? 0xFFFF : static_cast<unsigned>(q);
}
} // namespace

// Takes a pointer to the highest of three complemented digits and undoes the complement. The two
// digits below the pointer must exist.
unsigned short mp_quo_digit(unsigned short const* digit) {
    return static_cast<unsigned short>(
        quotient_digit(digit[0] ^ 0xFFFFu, digit[-1] ^ 0xFFFFu, digit[-2] ^ 0xFFFFu));
}

// Long division of the double-length product, one 16-bit quotient digit per round, keeping only
// the remainder. XMP_Prepare_Modulus must have run, and a and b should be below its modulus. The
// product has its own array, so r may be a or b.
int XMP_Mod_Mult(unsigned* r, unsigned const* a, unsigned const* b, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    const int d = modulus_sub_precision;
    const int total = 2 * (2 * precision + 1);
    unsigned short* buffer = double_staging_number;
    unsigned product[2 * XMP_MAX_PRECISION];
    XMP_Double_Mul(product, a, b, precision);
    for (int i = 0; i < 4 * precision; i++) buffer[i] = static_cast<unsigned short>(digit(product, i));
    buffer[4 * precision] = buffer[4 * precision + 1] = 0;
    // Index of the digit just above the significant ones. It can equal 4 * precision, which is why
    // the two extra zero digits are there.
    int s = 2 * XMP_Significance(product, 2 * precision);
    // A product with fewer digits than the modulus is already smaller than it, and its low units
    // are copied unchanged.
    if (s >= d && d >= 2) {
        // Complementing turns subtraction into addition: in 16 bits ~20 is 65,515, and adding 3 *
        // 6 gives 65,533, which is ~2, the complement of 20 - 18.
        for (int i = 0; i < total; i++) buffer[i] = static_cast<unsigned short>(~buffer[i]);
        for (int t = s; t >= d; t--) {
            unsigned q = mp_quo_digit(&buffer[t]);
            if (q == 0) continue;
            unsigned short* at = buffer + (t - d);
            // The remainder is carried complemented, so adding q x modulus takes it away.
            unsigned carry = 0;
            for (int i = 0; i < d; i++) {
                unsigned sum = unsigned(modulus_digits[i]) * q + at[i] + carry;
                at[i] = static_cast<unsigned short>(sum);
                carry = sum >> 16;
            }
            at[d] = static_cast<unsigned short>(at[d] + carry);
            // Digit t of the remainder should now be zero, held as 0xFFFF. If too much was taken,
            // the sum carries past it and leaves the top bit clear.
            if ((buffer[t] & 0x8000) == 0) {
                // The estimate was one too large: give one modulus back.
                unsigned owe = 0;
                for (int i = 0; i < d; i++) {
                    unsigned diff = unsigned(at[i]) - modulus_digits[i] - owe;
                    at[i] = static_cast<unsigned short>(diff);
                    // A negative digit difference wraps in 32 bits and sets bit 16, which is the
                    // borrow.
                    owe = (diff >> 16) & 1;
                }
                at[d] = static_cast<unsigned short>(at[d] - owe);
            }
        }
        for (int i = 0; i < precision; i++)
            r[i] = ~(unsigned(buffer[2 * i]) | unsigned(buffer[2 * i + 1]) << 16);
    } else {
        XMP_Move(r, product, precision);
    }
    return 0;
}

void XMP_Mod_Mult_Clear(int precision) {
    precision = std::clamp(precision, 0, XMP_MAX_PRECISION);
    std::memset(modulus, 0, sizeof modulus);
    std::memset(modulus_digits, 0, sizeof modulus_digits);
    std::memset(double_staging_number, 0, sizeof(unsigned short) * 2 * static_cast<size_t>(precision));
    mod_quotient = 0;
    mod_divisor = 0;
    modulus_shift = 0;
    reciprical_low_digit = 0;
    reciprical_high_digit = 0;
    // With the digit count at zero XMP_Mod_Mult no longer reduces, so XMP_Prepare_Modulus has to
    // run again before the next use.
    modulus_sub_precision = 0;
}

int xmp_exponent_mod(unsigned* r, unsigned const* base, unsigned const* exponent, unsigned const* m,
                     int precision) {
    // r is written before the inputs are read, so it must not share an array with them. It stays 1
    // for a zero exponent and for the refusals that follow.
    XMP_Init(r, 1, precision);
    int exponent_bits = XMP_Count_Bits(exponent, precision);
    if (exponent_bits == 0) return XMP_Significance(base, precision) == 0 ? -1 : 0;
    if (XMP_Significance(m, precision) == 0) return -2;
    if (XMP_Compare(base, m, precision) >= 0) return -3;
    if (XMP_Compare(exponent, m, precision) >= 0) return -4;
    int units = XMP_Significance(m, precision);
    if (units < 2) {
        // One unit is too narrow to stage; 64-bit arithmetic does it outright.
        uint64_t mod = m[0], value = base[0], result = 1;
        // Square for each exponent bit from the top, and multiply where the bit is set. 3^5 mod 7
        // has bits 101 and goes 3, then 9 mod 7 = 2, then 4 * 3 mod 7 = 5. Values stay below 2^32,
        // so the products fit 64 bits.
        for (int bit = exponent_bits - 1; bit >= 0; bit--) {
            result = result * result % mod;
            if ((exponent[bit / 32] >> (bit % 32)) & 1) result = result * value % mod;
        }
        r[0] = static_cast<unsigned>(result);
        return 0;
    }
    if (XMP_Prepare_Modulus(m, units) != 0) return -2;
    unsigned t[XMP_MAX_PRECISION];
    // Starting from the base accounts for the top exponent bit, so the loop begins one bit lower.
    // Only the modulus's significant units are worked on; the units of r above them are still zero
    // from the start.
    XMP_Move(r, base, units);
    for (int bit = exponent_bits - 2; bit >= 0; bit--) {
        XMP_Mod_Mult(t, r, r, units);
        if ((exponent[bit / 32] >> (bit % 32)) & 1)
            XMP_Mod_Mult(r, t, base, units);
        else
            XMP_Move(r, t, units);
    }
    // Wipes the staged modulus, so a caller that had staged its own must prepare it again.
    XMP_Mod_Mult_Clear(units);
    return 0;
}

// ---- primes

int XMP_Is_Small_Prime(unsigned const* n, int precision) {
    // The range check comes first because the cast to 16 bits below would make a larger number
    // look like a small one.
    if (XMP_Significance(n, precision) > 1 || n[0] > primeTable.Primes[prime_count - 1]) return 0;
    return std::binary_search(primeTable.Primes, primeTable.Primes + prime_count,
                              static_cast<unsigned short>(n[0]))
               ? 1
               : 0;
}

// Returns 1 when no prime of the table divides n. A table prime divides itself and gives 0, so
// XMP_Is_Prime looks in the table before asking here.
int XMP_Small_Divisors_Test(unsigned const* n, int precision) {
    if (XMP_Significance(n, precision) == 0) return 0;
    unsigned quot[XMP_MAX_PRECISION];
    precision = std::min(precision, XMP_MAX_PRECISION);
    for (int i = 0; i < prime_count; i++)
        if (XMP_Unsigned_Div_Int(quot, n, primeTable.Primes[i], precision) == 0) return 0;
    return 1;
}

// Checks that base^(n - 1) leaves 1 modulo n, with the first primes of the table as bases. The
// bases must be below n, as xmp_exponent_mod refuses others. A failure proves n composite; a pass
// is only evidence.
int XMP_Fermat_Test(unsigned const* n, unsigned rounds, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    unsigned less[XMP_MAX_PRECISION] = {}, base[XMP_MAX_PRECISION] = {}, result[XMP_MAX_PRECISION] = {};
    XMP_Move(less, n, precision);
    XMP_Dec(less, precision);
    for (unsigned i = 0; i < rounds && i < unsigned(prime_count); i++) {
        XMP_Init(base, primeTable.Primes[i], precision);
        xmp_exponent_mod(result, base, less, n, precision);
        if (!XMP_Test_Eq_Int(result, 1, precision)) return 0;
    }
    return 1;
}

// Writes n - 1 as m * 2^k with m odd, then raises random bases to m and squares up to k - 1 times
// in search of n - 1. For n = 13, m is 3 and k is 2; base 2 gives 8, and 64 mod 13 is 12, so the
// round passes. n must be odd, since with k = 0 no round can reject it.
int XMP_Rabin_Miller_Test(Straw& random, unsigned const* n, int rounds, int precision) {
    precision = std::min(precision, XMP_MAX_PRECISION);
    unsigned less[XMP_MAX_PRECISION], m[XMP_MAX_PRECISION], two[XMP_MAX_PRECISION];
    unsigned base[XMP_MAX_PRECISION], z[XMP_MAX_PRECISION], t[XMP_MAX_PRECISION];
    XMP_Move(less, n, precision);
    XMP_Dec(less, precision);
    XMP_Move(m, less, precision);
    int k = 0;
    // The significance test ends the loop when n - 1 is zero, which would otherwise stay even for
    // ever.
    while (XMP_Significance(m, precision) != 0 && (m[0] & 1) == 0) {
        XMP_Shift_Right_Bits(m, 1, precision);
        k++;
    }
    XMP_Init(two, 2, precision);
    for (int round = 0; round < rounds; round++) {
        // Both bounds are included, so bases run from 2 to n - 1 and stay below the modulus.
        XMP_Randomize(base, random, two, less, precision);
        xmp_exponent_mod(z, base, m, n, precision);
        if (k == 0 || XMP_Test_Eq_Int(z, 1, precision) || XMP_Compare(z, less, precision) == 0) continue;
        bool passed = false;
        for (int j = 1; j < k; j++) {
            xmp_exponent_mod(t, z, two, n, precision);
            XMP_Move(z, t, precision);
            if (XMP_Compare(z, less, precision) == 0) {
                passed = true;
                break;
            }
            // Further squaring of 1 gives only 1, so n - 1 can no longer appear and n is
            // composite.
            if (XMP_Test_Eq_Int(z, 1, precision)) return 0;
        }
        if (!passed) return 0;
    }
    return 1;
}

// Tests run from cheap to costly: parity, table lookup, division by the table primes, then two
// Fermat rounds with bases 2 and 3. A 1 from the last step means probably prime.
int XMP_Is_Prime(unsigned const* n, int precision) {
    if (precision <= 0 || (n[0] & 1) == 0) return 0;
    if (XMP_Is_Small_Prime(n, precision)) return 1;
    if (!XMP_Small_Divisors_Test(n, precision)) return 0;
    return XMP_Fermat_Test(n, 2, precision);
}

int XMP_Randomize(unsigned* r, Straw& random, int bits, int precision) {
    precision = std::clamp(precision, 0, XMP_MAX_PRECISION);
    bits = std::clamp(bits, 0, 32 * precision);
    XMP_Init(r, 0, precision);
    // One byte past the number when every bit is asked for; the number's own bytes suffice.
    int bytes = std::min(bits / 8 + 1, 4 * precision);
    unsigned char drawn[4 * XMP_MAX_PRECISION] = {};
    int count = random.Get(drawn, bytes);
    // Clears the bits above the count asked for: 12 bits draw two bytes and keep the low 4 of the
    // second. A multiple of 8 below full width draws one byte more and clears it wholly.
    if (bits / 8 < 4 * precision) drawn[bits / 8] &= static_cast<unsigned char>((1u << (bits % 8)) - 1);
    for (int i = 0; i < bytes; i++) r[i / 4] |= unsigned(drawn[i]) << (8 * (i % 4));
    return count;
}

// Draws a number as wide as max - min, repeats while it is too large, and then adds min, which
// avoids the bias a modulo would bring. For 2 .. 14 the range is 12, so 4 bits are drawn and 13 to
// 15 rejected. min must not exceed max, and r must not be either array.
int XMP_Randomize(unsigned* r, Straw& random, unsigned const* min, unsigned const* max, int precision) {
    precision = std::clamp(precision, 0, XMP_MAX_PRECISION);
    unsigned range[XMP_MAX_PRECISION];
    XMP_Sub(range, max, min, false, precision);
    int bits = XMP_Count_Bits(range, precision);
    int count = 0;
    int tries = 0;
    do {
        count = XMP_Randomize(r, random, bits, precision);
        // A straw that has run dry gives the same draw for ever.
        if (count == 0 && ++tries > 64) {
            // Giving up leaves zero here, so the caller gets min and a count of 0.
            XMP_Init(r, 0, precision);
            break;
        }
    } while (XMP_Compare(r, range, precision) > 0);
    XMP_Add(r, r, min, false, precision);
    return count;
}
