// CRC-32 as the engine computes it; every bit is fixed because archive keys and the players'
// synchronisation dumps must agree.
#include "files/crc.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define TV2_CRC_CLMUL 1
#elif defined(__ARM_FEATURE_CRC32)
#include <arm_acle.h>
#define TV2_CRC_ARM 1
#endif

namespace {

constexpr std::array<uint32_t, 256> Standard_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Standard = Standard_Table();

// Slicing tables: Slices[k][b] is the register after byte b followed by k zero bytes, so that
// sixteen bytes take sixteen independent lookups instead of a chain of sixteen.
constexpr int Slice_Count = 16;
using SliceTables = std::array<std::array<uint32_t, 256>, Slice_Count>;

constexpr SliceTables Make_Slices() {
    SliceTables slices{};
    slices[0] = Standard;
    for (int k = 1; k < Slice_Count; ++k)
        for (int i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] >> 8) ^ Standard[slices[k - 1][i] & 0xFF];
    return slices;
}
constexpr SliceTables Slices = Make_Slices();

uint32_t Load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

uint32_t Sliced(uint32_t c, const unsigned char*& data, unsigned int& length) {
    const auto& t = Slices;
    while (length >= 16) {
        uint32_t a = Load32(data) ^ c, b = Load32(data + 4), d = Load32(data + 8), e = Load32(data + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^ t[3][e & 0xFF] ^
            t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        data += 16;
        length -= 16;
    }
    return c;
}

#if TV2_CRC_CLMUL
// Folding with carry-less multiplication: four 16-byte lanes are each multiplied forward by x to
// the power of 512 and added to the next 64 bytes, then folded into one lane, reduced to 64 bits
// and brought to 32 with a Barrett reduction. The constants are powers of x modulo the
// standard polynomial, bit-reflected as the register is. Takes whole 16-byte blocks, at least 64
// bytes, and leaves the rest.
#define TV2_CLMUL __attribute__((target("pclmul,sse4.1")))

TV2_CLMUL inline __m128i Block(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One lane multiplied forward by a pair of constants and added to `next`.
TV2_CLMUL inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00), high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

TV2_CLMUL uint32_t Folded(uint32_t c, const unsigned char*& data, unsigned int& length) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4); // folds across 512 bits
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0); // folds across 128 bits
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);              // x^64
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641); // mu, P
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x1 = _mm_xor_si128(Block(data), _mm_cvtsi32_si128(int(c)));
    __m128i x2 = Block(data + 16), x3 = Block(data + 32), x4 = Block(data + 48);
    data += 64;
    length -= 64;
    while (length >= 64) {
        x1 = Fold(x1, k1k2, Block(data));
        x2 = Fold(x2, k1k2, Block(data + 16));
        x3 = Fold(x3, k1k2, Block(data + 32));
        x4 = Fold(x4, k1k2, Block(data + 48));
        data += 64;
        length -= 64;
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    while (length >= 16) {
        x1 = Fold(x1, k3k4, Block(data));
        data += 16;
        length -= 16;
    }
    // 128 bits to 64, then 64 to 32.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10), low32);
    x = _mm_xor_si128(x, _mm_clmulepi64_si128(t, poly, 0x00));
    return uint32_t(_mm_extract_epi32(x, 1));
}

bool Processor_Has_Folding() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}
#elif TV2_CRC_ARM
// The processor's own CRC-32 instructions compute the standard polynomial, eight bytes a step.
uint32_t Folded(uint32_t c, const unsigned char*& data, unsigned int& length) {
    while (length >= 8) {
        uint64_t v;
        std::memcpy(&v, data, 8);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        c = __crc32d(c, v);
        data += 8;
        length -= 8;
    }
    return c;
}

bool Processor_Has_Folding() {
    return true;
}
#endif

#if TV2_CRC_CLMUL || TV2_CRC_ARM
bool Use_Folding = Processor_Has_Folding();
#endif

// Continues the standard CRC-32 from `crc` over `length` bytes. Long inputs go through the
// processor's carry-less multiply or CRC instructions where it has them, else sixteen bytes a
// step through tables built from the standard table, as long as the engine's table is that one;
// the byte loop serves every other table and what is left over.
uint32_t Continue(uint32_t crc, const unsigned char* data, unsigned int length) {
    uint32_t c = ~crc;
    if (length >= 256 && std::memcmp(CRC::_Table.data(), Standard.data(), sizeof Standard) == 0) {
#if TV2_CRC_CLMUL || TV2_CRC_ARM
        if (Use_Folding) c = Folded(c, data, length);
#endif
        c = Sliced(c, data, length);
    }
    for (unsigned int i = 0; i < length; ++i) c = CRC::_Table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace

std::array<uint32_t, 256> CRC::_Table = Standard;

bool CRC::Use_Processor(bool on) {
#if TV2_CRC_CLMUL || TV2_CRC_ARM
    const bool was = Use_Folding;
    Use_Folding = on && Processor_Has_Folding();
    return was;
#else
    (void)on;
    return false;
#endif
}

unsigned int CRC::Memory(const unsigned char* data, unsigned int length, unsigned int crc) {
    if (data == nullptr || length == 0) return crc;
    return Continue(crc, data, length);
}

unsigned int CRC::String(const char* text, unsigned int crc) {
    if (text == nullptr) return crc;
    return Continue(crc, reinterpret_cast<const unsigned char*>(text),
                    static_cast<unsigned>(std::strlen(text)));
}

void CRCEngine::Fold() {
    CRC = Continue(CRC, StagingBuffer.Buffer, 4);
    Index = 0;
}

void CRCEngine::operator()(char datum) {
    if (Index == 0) StagingBuffer.Composite = 0;
    StagingBuffer.Buffer[Index++] = static_cast<unsigned char>(datum);
    if (Index == 4) Fold();
}

int CRCEngine::operator()(const char* text) {
    if (text == nullptr) return Value();
    return operator()(text, static_cast<int>(std::strlen(text)));
}

int CRCEngine::operator()(const void* buffer, int length) {
    if (buffer == nullptr || length < 1) return Value();
    const unsigned char* data = static_cast<const unsigned char*>(buffer);
    while (length > 0 && Index != 0) {
        operator()(static_cast<char>(*data++));
        --length;
    }
    int words = length / 4;
    if (words > 0) {
        CRC = Continue(CRC, data, static_cast<unsigned>(words) * 4);
        data += words * 4;
        length -= words * 4;
    }
    if (length > 0) {
        // The last 1 to 3 bytes open a new word, staged as feeding them one by one would.
        StagingBuffer.Composite = 0;
        std::memcpy(StagingBuffer.Buffer, data, static_cast<size_t>(length));
        Index = length;
    }
    return Value();
}

int CRCEngine::Value() const {
    if (Index == 0) return static_cast<int>(CRC);
    unsigned char padded[4];
    for (int i = 0; i < 4; ++i) padded[i] = StagingBuffer.Buffer[0];
    for (int i = 0; i < Index; ++i) padded[i] = StagingBuffer.Buffer[i];
    padded[Index] = static_cast<unsigned char>(Index);
    return static_cast<int>(Continue(CRC, padded, 4));
}

int CRCPipe::Put(const void* source, int length) {
    CRC(source, length);
    return Pipe::Put(source, length);
}

int CRCStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    int got = Straw::Get(buffer, length);
    if (got > 0) CRC(buffer, got);
    return got;
}
