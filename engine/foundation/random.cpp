// The game's random number generators. All arithmetic is 32-bit and wraps, so every machine
// draws the same values.
#include "random.h"

#include <cstdint>

#include "foundation/drawcount.h"

// The base edition's mixing words; only the first four of each are read.
unsigned Random3Class::Mix1[20] = {0xBAA96887u, 0x1E17D32Cu, 0x03BCDC3Cu, 0x0F33D1B2u};
unsigned Random3Class::Mix2[20] = {0x4B0F3B58u, 0xE874F0C3u, 0x6955C5A6u, 0x55A7CA46u};

namespace {

// The bits 0 to b, b the highest set bit of span among bits top down to 1 (0 when none is).
uint32_t Range_Mask(uint32_t span, int top) {
    int bit = 0;
    for (int b = top; b >= 1; b--) {
        if (span & (1u << b)) {
            bit = b;
            break;
        }
    }
    return bit == 31 ? 0xFFFFFFFFu : (2u << bit) - 1u;
}

struct Range {
    int Low;
    uint32_t Span;
};

Range Range_Of(int minval, int maxval) {
    Range range;
    range.Low = minval < maxval ? minval : maxval;
    range.Span = minval < maxval ? uint32_t(maxval) - uint32_t(minval) : uint32_t(minval) - uint32_t(maxval);
    return range;
}

uint32_t Mix(uint32_t value, int stage) {
    uint32_t t = value ^ Random3Class::Mix1[stage];
    uint32_t lo = t & 0xFFFFu;
    int32_t hi = int32_t(t) >> 16;
    uint32_t u = lo * lo - uint32_t(hi * hi) - 1u;
    uint32_t w = (u << 16) | uint32_t(int32_t(u) >> 16);
    return (w ^ Random3Class::Mix2[stage]) + uint32_t(hi * int32_t(lo));
}

} // namespace

int RandomClass::operator()() {
    Seed = Seed * 1103515245u + 12345u;
    return int((Seed >> 10) & 0x7FFFu);
}

int RandomClass::operator()(int minval, int maxval) {
    if (minval == maxval) return minval;
    Range range = Range_Of(minval, maxval);
    uint32_t mask = Range_Mask(range.Span, 14);
    // Draws are 15-bit and never negative; an unsigned test keeps a span beyond the signed
    // range from looping for ever.
    uint32_t value;
    do {
        value = uint32_t((*this)()) & mask;
    } while (value > range.Span);
    return int(uint32_t(range.Low) + value);
}

unsigned Random3Class::Hash(unsigned seed, unsigned index) {
    uint32_t left = seed;
    uint32_t right = index;
    left ^= Mix(right, 0);
    right ^= Mix(left, 1);
    left ^= Mix(right, 2);
    right ^= Mix(left, 3);
    return right;
}

int Random3Class::operator()() {
    return int(Hash(Seed, Index++));
}

int Random3Class::operator()(int minval, int maxval) {
    return Pick_Random_Number<Random3Class>(*this, minval, maxval);
}

template <class T> int Pick_Random_Number(T& generator, int minval, int maxval) {
    if (minval == maxval) return minval;
    Range range = Range_Of(minval, maxval);
    uint32_t mask = Range_Mask(range.Span, 31);
    // Compared unsigned: for spans below 2^31 this is the signed test, and a wider span (which
    // the signed test would read as negative) still accepts at least half of the draws.
    uint32_t value;
    do {
        value = uint32_t(generator()) & mask;
    } while (value > range.Span);
    return int(uint32_t(range.Low) + value);
}

template int Pick_Random_Number<Random3Class>(Random3Class&, int, int);

Random2Class::Random2Class(unsigned seed) : Halted(false), Position(0), TapPosition(TAP_DISTANCE) {
    for (int i = 0; i < TABLE_SIZE; i++) Table[i] = Random3Class::Hash(seed, unsigned(i));
}

Random2Class const* CountedGenerator = nullptr;
unsigned CountedDraws = 0;

int Random2Class::operator()() {
    if (Halted) return 0;
    if (this == CountedGenerator) CountedDraws++;
    Table[Position] ^= Table[TapPosition];
    uint32_t value = Table[Position];
    if (++Position >= TABLE_SIZE) Position = 0;
    if (++TapPosition >= TABLE_SIZE) TapPosition = 0;
    return int(value);
}

int Random2Class::operator()(int minval, int maxval) {
    if (minval == maxval) return minval;
    // Halted draws are all 0, which a span beyond the signed range would refuse for ever.
    if (Halted) return Range_Of(minval, maxval).Low;
    return Pick_Random_Number<Random2Class>(*this, minval, maxval);
}

template int Pick_Random_Number<Random2Class>(Random2Class&, int, int);
