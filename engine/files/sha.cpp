// SHA-1 as FIPS 180-1 gives it; the bit count is kept in 32 bits, which is exact for every input
// under 512 MiB, the most the engine ever hashes.
#include "files/sha.h"

#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// Computes SHA-1 over data that arrives in pieces of any size. Hash tops up a waiting partial
// block, compresses whole blocks straight from the caller's memory and keeps the tail; Result pads
// a copy of the state, so hashing can go on afterwards. Compress uses the processor's SHA
// instructions where they exist and the portable rounds elsewhere, and both paths must produce the
// same chaining words. SHAPipe and SHAStraw feed an engine with the bytes that pass through them.
constexpr uint32_t Rotate(uint32_t value, int bits) {
    // The bit count must lie between 1 and 31, because a shift by 32 is undefined for a 32-bit
    // value.
    return (value << bits) | (value >> (32 - bits));
}

uint32_t Big_Endian(const unsigned char* p) {
    // Putting the word together from bytes makes the result independent of the machine's byte
    // order and of the alignment of the input.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Put_Big_Endian(unsigned char* p, uint32_t value) {
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

// The 80 rounds in their four groups, the schedule kept as a rolling window of 16 words.
#define SHA_W(t)                                                                                             \
    ((t) < 16                                                                                                \
         ? (w[(t)&15] = Big_Endian(bytes + 4 * (t)))                                                         \
         : (w[(t)&15] = Rotate(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1)))
// A round changes only e and b; the shift of the five variables is done by renaming them in the
// next call. SHA_W stores into the window, so it may appear only once per round. For t = 16 it
// combines words 13, 8, 2 and 0 and overwrites word 0, which no later round needs.
#define SHA_ROUND(f, k, a, b, c, d, e, t)                                                                    \
    e += Rotate(a, 5) + (f) + (k) + SHA_W(t);                                                                \
    b = Rotate(b, 30);
// Takes the bit of c where b is 1 and that of d where b is 0, without having to invert b.
#define SHA_CHOOSE(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA_MAJORITY(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
// Each round passes the names moved on by one place. After five rounds they are back where they
// began, so these groups can follow each other unchanged.
#define SHA_FIVE(F, k, t)                                                                                    \
    SHA_ROUND(F(b, c, d), k, a, b, c, d, e, t)                                                               \
    SHA_ROUND(F(a, b, c), k, e, a, b, c, d, (t) + 1)                                                         \
    SHA_ROUND(F(e, a, b), k, d, e, a, b, c, (t) + 2)                                                         \
    SHA_ROUND(F(d, e, a), k, c, d, e, a, b, (t) + 3)                                                         \
    SHA_ROUND(F(c, d, e), k, b, c, d, e, a, (t) + 4)
#define SHA_TWENTY(F, k, t)                                                                                  \
    SHA_FIVE(F, k, t) SHA_FIVE(F, k, (t) + 5) SHA_FIVE(F, k, (t) + 10) SHA_FIVE(F, k, (t) + 15)

} // namespace

void SHA_Compress_Portable(uint32_t* h, const unsigned char* bytes, size_t blocks) {
    for (; blocks > 0; --blocks, bytes += 64) {
        uint32_t w[16];
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        SHA_TWENTY(SHA_CHOOSE, 0x5A827999u, 0)
        SHA_TWENTY(SHA_PARITY, 0x6ED9EBA1u, 20)
        SHA_TWENTY(SHA_MAJORITY, 0x8F1BBCDCu, 40)
        SHA_TWENTY(SHA_PARITY, 0xCA62C1D6u, 60)
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
}

#undef SHA_TWENTY
#undef SHA_FIVE
#undef SHA_MAJORITY
#undef SHA_PARITY
#undef SHA_CHOOSE
#undef SHA_ROUND
#undef SHA_W

namespace {

#if defined(__x86_64__) || defined(__i386__)

// The processor's SHA instructions: four rounds an instruction, the schedule in four registers.
// Group g (rounds 4g to 4g+3) also advances the words of the groups after it.
template <int G>
__attribute__((target("sha,sse4.1,ssse3"))) inline void Sha_Group(__m128i& abcd, __m128i& e0, __m128i& e1,
                                                                  __m128i* msg) {
    // By the time group G runs, this register holds its four finished schedule words.
    __m128i& current = msg[G % 4];
    // The two registers swap roles with each group: one feeds the rounds while the other keeps the
    // old abcd, from which the next group gets its E.
    __m128i& input = G % 2 == 0 ? e0 : e1;
    __m128i& saved = G % 2 == 0 ? e1 : e0;
    // The first group has E itself and only adds the words; later ones get E by rotating the A
    // saved four rounds earlier, which sha1nexte does along with the addition.
    if constexpr (G == 0)
        input = _mm_add_epi32(input, current);
    else
        input = _mm_sha1nexte_epu32(input, current);
    // This must come before the rounds overwrite abcd.
    saved = abcd;
    // The words of groups 4 to 19 are built in three steps over three groups. Those of group 4
    // pass through msg1 in group 1, the XOR in group 2 and msg2 in group 3, so the bounds on G
    // stop each step once no later group needs it.
    if constexpr (G >= 3 && G <= 18) msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], current);
    // G / 5 picks the round function and constant: group 7, rounds 28 to 31, gives 1, the second
    // set of twenty.
    abcd = _mm_sha1rnds4_epu32(abcd, input, G / 5);
    if constexpr (G >= 1 && G <= 16) msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], current);
    if constexpr (G >= 2 && G <= 17) msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], current);
}

template <int... G>
__attribute__((target("sha,sse4.1,ssse3"))) inline void
Sha_Rounds(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i* msg, std::integer_sequence<int, G...>) {
    (Sha_Group<G>(abcd, e0, e1, msg), ...);
}

// May run only after Has_Sha_Instructions has said yes, since other processors fault on these
// instructions.
__attribute__((target("sha,sse4.1,ssse3"))) void
Compress_Sha_Instructions(uint32_t* h, const unsigned char* bytes, size_t blocks) {
    // Reverses all 16 bytes, which turns each word from big-endian and also puts the first word in
    // the top lane, where the instructions expect it. The 0x1B shuffle does the same reordering
    // for the chaining words.
    const __m128i reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, bytes += 64) {
        const __m128i abcd_start = abcd;
        const __m128i e_start = e;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i)
            msg[i] =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i)), reverse);
        __m128i e0 = e, e1;
        Sha_Rounds(abcd, e0, e1, msg, std::make_integer_sequence<int, 20>{});
        // After the last group e0 holds abcd from before the final four rounds; its A, rotated by
        // 30, is the closing E, and the block's starting E is added in the same step.
        e = _mm_sha1nexte_epu32(e0, e_start);
        abcd = _mm_add_epi32(abcd, abcd_start);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(abcd, 0x1B));
    h[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

bool Has_Sha_Instructions() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    // These bits are read before the second query, which overwrites the same variables.
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

#endif

} // namespace

bool SHA_Compress_Instructions(uint32_t* h, const unsigned char* bytes, size_t blocks) {
#if defined(__x86_64__) || defined(__i386__)
    // The processor is asked once, on the first call. When this function returns false it has left
    // h alone, so the caller can run the portable rounds on the same input.
    static const bool present = Has_Sha_Instructions();
    if (present) {
        Compress_Sha_Instructions(h, bytes, blocks);
        return true;
    }
#endif
    (void)h;
    (void)bytes;
    (void)blocks;
    return false;
}

namespace {

// Compresses whole 64-byte blocks into the five chaining words.
void Compress(uint32_t* h, const unsigned char* bytes, size_t blocks) {
    if (!SHA_Compress_Instructions(h, bytes, blocks)) SHA_Compress_Portable(h, bytes, blocks);
}

} // namespace

SHAEngine::SHAEngine() : IsCached(false), FinalResult{}, Length(0), PartialCount(0), Partial{} {
    Acc.Long[0] = 0x67452301;
    Acc.Long[1] = 0xEFCDAB89;
    Acc.Long[2] = 0x98BADCFE;
    Acc.Long[3] = 0x10325476;
    Acc.Long[4] = 0xC3D2E1F0;
}

// The chaining words are a parameter so that Hash can advance Acc while Result works on a copy.
void SHAEngine::Process_Block(const void* block, SHADigest& digest) const {
    Compress(digest.Long, static_cast<const unsigned char*>(block), 1);
}

void SHAEngine::Process_Partial(const void*& data, int& length) {
    if (length == 0 || data == nullptr) return;
    // With nothing waiting and a whole block at hand, copying would be wasted work, so Hash
    // compresses from the source directly.
    if (length >= SRC_BLOCK_SIZE && PartialCount == 0) return;
    // With 40 bytes waiting and 100 given, 24 are taken and the block is compressed; of the 76
    // left, Hash compresses 64 and keeps 12.
    int n = SRC_BLOCK_SIZE - PartialCount;
    if (n > length) n = length;
    std::memcpy(Partial + PartialCount, data, static_cast<size_t>(n));
    PartialCount += n;
    data = static_cast<const unsigned char*>(data) + n;
    length -= n;
    if (PartialCount == SRC_BLOCK_SIZE) {
        Process_Block(Partial, Acc);
        Length += SRC_BLOCK_SIZE;
        PartialCount = 0;
    }
}

void SHAEngine::Hash(const void* data, int length) {
    IsCached = false;
    if (data == nullptr || length <= 0) return;
    Process_Partial(data, length);
    if (length == 0) return;
    // Bytes are left over here only if Partial is empty, so compressing straight from the source
    // keeps them in order.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (length >= SRC_BLOCK_SIZE) {
        int blocks = length / SRC_BLOCK_SIZE;
        Compress(Acc.Long, bytes, static_cast<size_t>(blocks));
        Length += blocks * SRC_BLOCK_SIZE;
        bytes += blocks * SRC_BLOCK_SIZE;
        length -= blocks * SRC_BLOCK_SIZE;
    }
    const void* rest = bytes;
    Process_Partial(rest, length);
}

int SHAEngine::Result(void* out) const {
    if (IsCached) {
        std::memcpy(out, FinalResult, DIGEST_SIZE);
        return DIGEST_SIZE;
    }
    SHADigest digest = Acc;
    unsigned char block[SRC_BLOCK_SIZE];
    std::memcpy(block, Partial, static_cast<size_t>(PartialCount));
    // PartialCount is at most 63 between calls, so the marker byte always fits.
    block[PartialCount] = 0x80;
    std::memset(block + PartialCount + 1, 0, static_cast<size_t>(SRC_BLOCK_SIZE - PartialCount - 1));
    // The last 8 bytes belong to the length. With 55 waiting bytes the marker still fits before
    // them; with 56 it does not, and a second block is needed.
    if (PartialCount >= 56) {
        Process_Block(block, digest);
        std::memset(block, 0, sizeof block);
    }
    // Length counts compressed blocks only, so the waiting bytes are added: "abc" gives 24 bits.
    // The upper half of the length field stays zero.
    uint32_t bits = static_cast<uint32_t>(Length + PartialCount) * 8u;
    Put_Big_Endian(block + 60, bits);
    Process_Block(block, digest);
    for (int i = 0; i < 5; ++i) Put_Big_Endian(FinalResult + 4 * i, digest.Long[i]);
    IsCached = true;
    std::memcpy(out, FinalResult, DIGEST_SIZE);
    return DIGEST_SIZE;
}

int SHAPipe::Put(const void* source, int length) {
    // The digest covers all that was put in, whatever the next stage returns.
    SHA.Hash(source, length);
    return Pipe::Put(source, length);
}

int SHAStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    int got = Straw::Get(buffer, length);
    // Hashing has to follow the read, and takes only the bytes that arrived, so a short read adds
    // no stale buffer content.
    if (got > 0) SHA.Hash(buffer, got);
    return got;
}
