// The span loops in vector form: one body written with the compiler's generic vectors, built
// 16 bytes wide for the baseline of the processor (SSE2, NEON) and 32 bytes wide for AVX2 where
// the processor reports it; the large-copy stream is SSE2's, and the run-length line AVX-512's.
#include "graphics/spans.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <immintrin.h>
#define TV2_SPANS_X86 1
#endif
#if defined(__x86_64__) || defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__)
#define TV2_SPANS_VECTOR 1
#endif

namespace {

const SpanKernels Portable = {"portable", nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr,    nullptr, nullptr, nullptr, nullptr};

#if TV2_SPANS_VECTOR

#define TV2_INLINE inline __attribute__((always_inline))

// The vector types of one width; every operation below is written for either.
struct Width16 {
    typedef unsigned char U8 __attribute__((vector_size(16)));
    typedef unsigned char U8Half __attribute__((vector_size(8)));
    typedef unsigned short U16 __attribute__((vector_size(16)));
};
struct Width32 {
    typedef unsigned char U8 __attribute__((vector_size(32)));
    typedef unsigned char U8Half __attribute__((vector_size(16)));
    typedef unsigned short U16 __attribute__((vector_size(32)));
};

// Helpers take their vectors by reference: a 32-byte vector passed by value would change the
// calling convention between the baseline and the AVX2 functions.
template <class V> TV2_INLINE void Load(V& v, void const* at) {
    std::memcpy(&v, at, sizeof v);
}
template <class V> TV2_INLINE void Store(void* at, V const& v) {
    std::memcpy(at, &v, sizeof v);
}

// Whether every byte of a vector is 0.
template <class V> TV2_INLINE bool All_Zero(V const& v) {
    unsigned long long q[sizeof(V) / 8];
    std::memcpy(q, &v, sizeof q);
    unsigned long long any = 0;
    for (unsigned long long word : q) any |= word;
    return any == 0;
}

// The translated colours of one block of source indices.
template <class W>
TV2_INLINE void Lookup(typename W::U16& c, unsigned char const* s, unsigned short const* xlat) {
    for (unsigned k = 0; k < sizeof c / 2; ++k) c[k] = xlat[s[k]];
}

// Lanes of all ones where the source index is 0.
template <class W> TV2_INLINE void Clear_Lanes(typename W::U16& clear, typename W::U8Half const& s) {
    const auto wide = __builtin_convertvector(s, typename W::U16);
    clear = (typename W::U16)(wide == 0);
}

template <class T, class V> TV2_INLINE void Trans_Body(T* d, T const* s, int n) {
    constexpr int lanes = int(sizeof(V) / sizeof(T));
    int i = 0;
    if (Blocks_Allowed(d, s, sizeof(V)))
        for (; i + lanes <= n; i += lanes) {
            V v, old;
            Load(v, s + i);
            if (All_Zero(v)) continue;
            Load(old, d + i);
            const V keep = (V)(v == 0);
            Store(d + i, V(v | (old & keep)));
        }
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = s[i];
}

template <class W>
TV2_INLINE void Xlat_Body(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat) {
    constexpr int lanes = int(sizeof(typename W::U16) / 2);
    int i = 0;
    if (Disjoint(d, size_t(n) * 2, s, size_t(n)))
        for (; i + lanes <= n; i += lanes) {
            typename W::U16 c;
            Lookup<W>(c, s + i, xlat);
            Store(d + i, c);
        }
    for (; i < n; ++i) d[i] = xlat[s[i]];
}

// Whether a 64-bit word holds a zero byte.
TV2_INLINE bool Has_Zero_Byte(unsigned long long w) {
    return ((w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL) != 0;
}

template <class W>
TV2_INLINE void Trans_Xlat_Body(unsigned short* d, unsigned char const* s, int n,
                                unsigned short const* xlat) {
    using U16 = typename W::U16;
    constexpr int lanes = int(sizeof(U16) / 2);
    int i = 0;
    if (Disjoint(d, size_t(n) * 2, s, size_t(n)))
        for (; i + lanes <= n; i += lanes) {
            unsigned long long words[lanes / 8];
            std::memcpy(words, s + i, sizeof words);
            unsigned long long any = 0;
            bool holes = false;
            for (unsigned long long w : words) {
                any |= w;
                holes |= Has_Zero_Byte(w);
            }
            if (any == 0) continue;
            if (!holes) {
                // Opaque throughout: plain stores keep the lookups off the vector unit.
                for (int k = 0; k < lanes; ++k) d[i + k] = xlat[s[i + k]];
                continue;
            }
            typename W::U8Half index;
            Load(index, s + i);
            U16 clear, c, old;
            Clear_Lanes<W>(clear, index);
            Lookup<W>(c, s + i, xlat);
            Load(old, d + i);
            Store(d + i, U16((c & ~clear) | (old & clear)));
        }
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = xlat[s[i]];
}

// A rectangle's rows through one span loop, without a call per row.
template <class W>
TV2_INLINE void Trans_Xlat_Rows_Body(unsigned char* dest, long dest_pitch, unsigned char const* source,
                                     long source_pitch, int rows, int length, unsigned short const* xlat) {
    for (int row = 0; row < rows; ++row, dest += dest_pitch, source += source_pitch)
        Trans_Xlat_Body<W>(reinterpret_cast<unsigned short*>(dest), source, length, xlat);
}

template <class W>
TV2_INLINE void Lucent50_Body(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat,
                              unsigned mask) {
    using U16 = typename W::U16;
    constexpr int lanes = int(sizeof(U16) / 2);
    // A pixel shifted right keeps 15 bits, so only those of the mask count, and the sum of two
    // halves is exact in 16 bits.
    const unsigned short m = static_cast<unsigned short>(mask & 0x7FFF);
    int i = 0;
    if (Disjoint(d, size_t(n) * 2, s, size_t(n)))
        for (; i + lanes <= n; i += lanes) {
            typename W::U8Half index;
            Load(index, s + i);
            if (All_Zero(index)) continue;
            U16 clear, c, old;
            Clear_Lanes<W>(clear, index);
            Lookup<W>(c, s + i, xlat);
            Load(old, d + i);
            const U16 half = U16(((old >> 1) & m) + ((c >> 1) & m));
            Store(d + i, U16((half & ~clear) | (old & clear)));
        }
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = static_cast<unsigned short>(((d[i] >> 1) & mask) + ((xlat[s[i]] >> 1) & mask));
}

void Trans8_16(unsigned char* d, unsigned char const* s, int n) {
    Trans_Body<unsigned char, Width16::U8>(d, s, n);
}
void Trans16_16(unsigned short* d, unsigned short const* s, int n) {
    Trans_Body<unsigned short, Width16::U16>(d, s, n);
}
void Xlat16_16(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat) {
    Xlat_Body<Width16>(d, s, n, xlat);
}
void Trans_Xlat16_16(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat) {
    Trans_Xlat_Body<Width16>(d, s, n, xlat);
}
void Lucent50_16_16(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat,
                    unsigned mask) {
    Lucent50_Body<Width16>(d, s, n, xlat, mask);
}
void Trans_Xlat16_Rows_16(unsigned char* d, long dp, unsigned char const* s, long sp, int rows, int n,
                          unsigned short const* xlat) {
    Trans_Xlat_Rows_Body<Width16>(d, dp, s, sp, rows, n, xlat);
}

#if TV2_SPANS_X86
#define TV2_AVX2 __attribute__((target("avx2")))
TV2_AVX2 void Trans8_32(unsigned char* d, unsigned char const* s, int n) {
    Trans_Body<unsigned char, Width32::U8>(d, s, n);
}
TV2_AVX2 void Trans16_32(unsigned short* d, unsigned short const* s, int n) {
    Trans_Body<unsigned short, Width32::U16>(d, s, n);
}
TV2_AVX2 void Xlat16_32(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat) {
    Xlat_Body<Width32>(d, s, n, xlat);
}
TV2_AVX2 void Trans_Xlat16_32(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat) {
    Trans_Xlat_Body<Width32>(d, s, n, xlat);
}
TV2_AVX2 void Lucent50_16_32(unsigned short* d, unsigned char const* s, int n, unsigned short const* xlat,
                             unsigned mask) {
    Lucent50_Body<Width32>(d, s, n, xlat, mask);
}
TV2_AVX2 void Trans_Xlat16_Rows_32(unsigned char* d, long dp, unsigned char const* s, long sp, int rows,
                                   int n, unsigned short const* xlat) {
    Trans_Xlat_Rows_Body<Width32>(d, dp, s, sp, rows, n, xlat);
}

// Whole cache lines go out with streaming stores; the partial lines at either end are ordinary.
void Stream_Copy_Sse2(void* dest, void const* source, size_t bytes) {
    auto* d = static_cast<unsigned char*>(dest);
    auto* s = static_cast<unsigned char const*>(source);
    size_t head = (64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63;
    if (head > bytes) head = bytes;
    std::memcpy(d, s, head);
    size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<__m128i const*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(s + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<__m128i const*>(s + i + 32));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<__m128i const*>(s + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
    }
    _mm_sfence();
    std::memcpy(d + i, s + i, bytes - i);
}
#define TV2_STREAM_COPY Stream_Copy_Sse2

// 64 pixel bytes at a time: the first 0 among them ends the run of pixels. The colours' low and
// high bytes sit in four registers each, two pairs of 128 picked by the index's low seven bits and
// one pair chosen by its top bit; the bytes are then paired into pixels. A line's bytes up to the
// next line's length, which is read anyway, may be loaded whole. Nothing reads the last line's
// length past it, so its blocks also stop at the end of the page they start in: a length beyond
// the shape's bytes then loads nothing that could fault, and only the tokens the portable loop
// reads are decoded.
#define TV2_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
struct Colour_Bytes {
    __m512i low[4], high[4];
};

// Where each byte of a split table comes from in the pair of 32-entry blocks: the low bytes are
// the even ones, the high bytes the odd ones.
struct Byte_Picks {
    unsigned char even[64], odd[64];
};
constexpr Byte_Picks PICKS = [] {
    Byte_Picks picks{};
    for (int j = 0; j < 64; ++j) {
        picks.even[j] = static_cast<unsigned char>(2 * j);
        picks.odd[j] = static_cast<unsigned char>(2 * j + 1);
    }
    return picks;
}();

TV2_AVX512 TV2_INLINE void Split_Colours(Colour_Bytes& bytes, unsigned short const* xlat) {
    const __m512i even = _mm512_loadu_si512(PICKS.even), odd = _mm512_loadu_si512(PICKS.odd);
    for (int k = 0; k < 4; ++k) {
        const __m512i a = _mm512_loadu_si512(xlat + 64 * k), b = _mm512_loadu_si512(xlat + 64 * k + 32);
        bytes.low[k] = _mm512_permutex2var_epi8(a, even, b);
        bytes.high[k] = _mm512_permutex2var_epi8(a, odd, b);
    }
}

// The colours of 64 indices, the first 32 and the second 32.
TV2_AVX512 TV2_INLINE void Lookup_64(__m512i const& index, Colour_Bytes const& c, __m512i& first,
                                     __m512i& second) {
    const __mmask64 top = _mm512_movepi8_mask(index);
    const __m512i low = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(c.low[0], index, c.low[1]),
                                               _mm512_permutex2var_epi8(c.low[2], index, c.low[3]));
    const __m512i high = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(c.high[0], index, c.high[1]),
                                                _mm512_permutex2var_epi8(c.high[2], index, c.high[3]));
    // Pairing works within 16-byte lanes: each lane's first eight pixels in one, its last eight in
    // the other, put back in order by quadwords.
    const __m512i a = _mm512_unpacklo_epi8(low, high), b = _mm512_unpackhi_epi8(low, high);
    first = _mm512_permutex2var_epi64(a, _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0), b);
    second = _mm512_permutex2var_epi64(a, _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4), b);
}

TV2_AVX512 void Rle_Xlat16_64(unsigned char* dest, long pitch, unsigned char const* encoded, int rows,
                              int length, int skip, unsigned short const* xlat) {
    if (length <= 0) return;
    Colour_Bytes colours;
    Split_Colours(colours, xlat);
    // A line of one block whose pixels are all shown, the common case of a small opaque shape,
    // is stored whole without walking its tokens.
    const bool one_block = skip == 0 && length <= 64;
    const __mmask64 line_bytes = length >= 64 ? __mmask64(~0ULL) : __mmask64((1ULL << length) - 1);
    const __mmask32 line_low = __mmask32(line_bytes), line_high = __mmask32(line_bytes >> 32);
    for (int row = 0; row < rows; ++row) {
        const int size = encoded[0] | encoded[1] << 8;
        const bool last = row + 1 == rows;
        unsigned char const* const readable = encoded + size;
        unsigned char const* s = encoded + 2;
        if (one_block && size - 2 >= length &&
            (!last || 4096 - long(reinterpret_cast<uintptr_t>(s) & 4095) >= length)) {
            const __m512i bytes = _mm512_maskz_loadu_epi8(line_bytes, s);
            if (_mm512_mask_testn_epi8_mask(line_bytes, bytes, bytes) == 0) {
                __m512i first, second;
                Lookup_64(bytes, colours, first, second);
                unsigned short* const d = reinterpret_cast<unsigned short*>(dest);
                _mm512_mask_storeu_epi16(d, line_low, first);
                if (line_high != 0) _mm512_mask_storeu_epi16(d + 32, line_high, second);
                encoded += size;
                dest += pitch;
                continue;
            }
        }
        int k = skip;
        while (k > 0) {
            const unsigned v = *s++;
            k -= v != 0 ? 1 : *s++;
        }
        unsigned short* const d = reinterpret_cast<unsigned short*>(dest);
        int i = -k;
        while (i < length) {
            long room = long(readable - s);
            if (last) {
                const long page = 4096 - long(reinterpret_cast<uintptr_t>(s) & 4095);
                if (page < room) room = page;
            }
            if (room >= 2) {
                // Bytes past the readable part load as 0 and end the run there.
                const __mmask64 loaded = room >= 64 ? __mmask64(~0ULL) : __mmask64((1ULL << room) - 1);
                const __m512i bytes = _mm512_maskz_loadu_epi8(loaded, s);
                const unsigned long long clear = _mm512_testn_epi8_mask(bytes, bytes);
                const int rest = length - i;
                if (clear == 0 && rest >= 64) {
                    // A whole block of pixels: the next one starts 64 on whatever it holds, so the
                    // loads need not wait for one another.
                    __m512i first, second;
                    Lookup_64(bytes, colours, first, second);
                    _mm512_storeu_si512(d + i, first);
                    _mm512_storeu_si512(d + i + 32, second);
                    s += 64;
                    i += 64;
                    continue;
                }
                int run = clear != 0 ? __builtin_ctzll(clear) : 64;
                if (run == 0) {
                    i += s[1];
                    s += 2;
                    continue;
                }
                if (run > rest) run = rest;
                __m512i first, second;
                Lookup_64(bytes, colours, first, second);
                const __mmask32 low = run >= 32 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << run) - 1);
                _mm512_mask_storeu_epi16(d + i, low, first);
                if (run > 32) {
                    const __mmask32 high =
                        run >= 64 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << (run - 32)) - 1);
                    _mm512_mask_storeu_epi16(d + i + 32, high, second);
                }
                s += run;
                i += run;
                continue;
            }
            const unsigned v = *s++;
            if (v != 0) {
                d[i++] = xlat[v];
            } else {
                i += *s++;
            }
        }
        encoded += size;
        dest += pitch;
    }
}

// 64 indices at a time, their colours looked up as in the run-length line and stored where the
// index is not 0; the table is split once for the whole rectangle. A row whose destination
// overlaps its source goes pixel by pixel, as the portable loop does.
TV2_AVX512 void Trans_Xlat16_Rows_64(unsigned char* dest, long dest_pitch, unsigned char const* source,
                                     long source_pitch, int rows, int length, unsigned short const* xlat) {
    if (rows <= 0 || length <= 0) return;
    Colour_Bytes colours;
    Split_Colours(colours, xlat);
    int row = 0;
    if (length <= 32) {
        // Narrow rows (a cursor, a pip) go two to a register: the lookup's first 32 colours are
        // one row's, the second 32 the next row's. Both rows are read before either is written,
        // so a pair is taken only where no destination touches either source.
        const __mmask32 part = length >= 32 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << length) - 1);
        const size_t bytes = size_t(length);
        for (; row + 2 <= rows; row += 2, dest += 2 * dest_pitch, source += 2 * source_pitch) {
            unsigned char* const below = dest + dest_pitch;
            unsigned char const* const next = source + source_pitch;
            if (!Disjoint(dest, bytes * 2, source, bytes) || !Disjoint(dest, bytes * 2, next, bytes) ||
                !Disjoint(below, bytes * 2, source, bytes) || !Disjoint(below, bytes * 2, next, bytes))
                break;
            // The zero-masked insert: the plain one passes an undefined vector through.
            const __m512i index = _mm512_maskz_inserti64x4(
                __mmask8(0xFF), _mm512_castsi256_si512(_mm256_maskz_loadu_epi8(part, source)),
                _mm256_maskz_loadu_epi8(part, next), 1);
            const unsigned long long shown = _mm512_test_epi8_mask(index, index);
            if (shown == 0) continue;
            __m512i first, second;
            Lookup_64(index, colours, first, second);
            _mm512_mask_storeu_epi16(dest, __mmask32(shown), first);
            _mm512_mask_storeu_epi16(below, __mmask32(shown >> 32), second);
        }
    }
    for (; row < rows; ++row, dest += dest_pitch, source += source_pitch) {
        unsigned short* const d = reinterpret_cast<unsigned short*>(dest);
        if (!Disjoint(d, size_t(length) * 2, source, size_t(length))) {
            for (int i = 0; i < length; ++i)
                if (source[i] != 0) d[i] = xlat[source[i]];
            continue;
        }
        for (int i = 0; i < length; i += 64) {
            // Indices past the row's end load as 0 and are not stored.
            const int rest = length - i;
            const __mmask64 loaded = rest >= 64 ? __mmask64(~0ULL) : __mmask64((1ULL << rest) - 1);
            const __m512i index = _mm512_maskz_loadu_epi8(loaded, source + i);
            const unsigned long long shown = _mm512_test_epi8_mask(index, index);
            if (shown == 0) continue;
            __m512i first, second;
            Lookup_64(index, colours, first, second);
            _mm512_mask_storeu_epi16(d + i, __mmask32(shown), first);
            _mm512_mask_storeu_epi16(d + i + 32, __mmask32(shown >> 32), second);
        }
    }
}

// The pixels of one lit row one at a time: the portable loop, for the blocks the vectors leave.
TV2_INLINE void Lit_Depth_Pixels(unsigned short* d, unsigned short* z, unsigned short const* a,
                                 unsigned char const* s, unsigned char const* sz, int from, int to,
                                 unsigned base, unsigned short const* shades, unsigned short const* remap) {
    for (int j = from; j < to; ++j) {
        unsigned const v = (base + sz[j]) & 0xFFFF;
        if (z[j] >= v) {
            d[j] = shades[(remap[a[j] & 0xFF] | s[j]) & 0xFFFF];
            z[j] = static_cast<unsigned short>(v);
        }
    }
}

// Thirty-two pixels a step, the row's end under a mask. Where a block's alpha bytes are all one
// value, its remap entry picks one 256-entry row of the shade table, and the row's 512 bytes in
// eight registers are the lookup (four two-register word permutations and two selections); other
// blocks go pixel by pixel.
TV2_AVX512 void Lit_Depth16_64(unsigned short* d, unsigned short* z, unsigned short const* a,
                               unsigned char const* s, unsigned char const* sz, int n, unsigned base,
                               unsigned short const* shades, unsigned entries, unsigned short const* remap) {
    const __m512i bases = _mm512_set1_epi16(short(base));
    const __m512i bytes = _mm512_set1_epi16(0xFF);
    for (int k = 0; k < n; k += 32) {
        const int rest = n - k;
        const __mmask32 lanes = rest >= 32 ? __mmask32(~0u) : __mmask32((1u << rest) - 1);
        const __m512i value =
            _mm512_add_epi16(_mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, sz + k)), bases);
        const __m512i held = _mm512_maskz_loadu_epi16(lanes, z + k);
        const __mmask32 pass = _mm512_mask_cmpge_epu16_mask(lanes, held, value);
        if (pass == 0) continue;
        const unsigned first = a[k] & 0xFFu;
        const __m512i alpha = _mm512_and_si512(_mm512_maskz_loadu_epi16(lanes, a + k), bytes);
        const unsigned entry = remap[first];
        if (_mm512_mask_cmpneq_epi16_mask(lanes, alpha, _mm512_set1_epi16(short(first))) != 0 ||
            (entry & 0xFF) != 0 || entry + 256 > entries) {
            Lit_Depth_Pixels(d, z, a, s, sz, k, rest >= 32 ? k + 32 : n, base, shades, remap);
            continue;
        }
        unsigned short const* row = shades + entry;
        const __m512i index = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, s + k));
        const __m512i q0 =
            _mm512_permutex2var_epi16(_mm512_loadu_si512(row), index, _mm512_loadu_si512(row + 32));
        const __m512i q1 =
            _mm512_permutex2var_epi16(_mm512_loadu_si512(row + 64), index, _mm512_loadu_si512(row + 96));
        const __m512i q2 =
            _mm512_permutex2var_epi16(_mm512_loadu_si512(row + 128), index, _mm512_loadu_si512(row + 160));
        const __m512i q3 =
            _mm512_permutex2var_epi16(_mm512_loadu_si512(row + 192), index, _mm512_loadu_si512(row + 224));
        const __mmask32 second = _mm512_test_epi16_mask(index, _mm512_set1_epi16(64));
        const __mmask32 upper = _mm512_test_epi16_mask(index, _mm512_set1_epi16(128));
        const __m512i pixels = _mm512_mask_mov_epi16(_mm512_mask_mov_epi16(q0, second, q1), upper,
                                                     _mm512_mask_mov_epi16(q2, second, q3));
        _mm512_mask_storeu_epi16(d + k, pass, pixels);
        _mm512_mask_storeu_epi16(z + k, pass, value);
    }
}

TV2_AVX512 void Keyed_Widen16_64(unsigned short* d, unsigned char const* s, int n, unsigned char keep) {
    const __m256i kept = _mm256_set1_epi8(char(keep));
    for (int k = 0; k < n; k += 32) {
        const int rest = n - k;
        const __mmask32 lanes = rest >= 32 ? __mmask32(~0u) : __mmask32((1u << rest) - 1);
        const __m256i bytes = _mm256_maskz_loadu_epi8(lanes, s + k);
        const __mmask32 stored = _mm256_mask_cmpneq_epi8_mask(lanes, bytes, kept);
        _mm512_mask_storeu_epi16(d + k, stored, _mm512_cvtepu8_epi16(bytes));
    }
}
#else
#define TV2_STREAM_COPY nullptr
#endif

#if TV2_SPANS_X86
const SpanKernels Sse2 = {
    "sse2",          Trans8_16, Trans16_16,           Xlat16_16, Trans_Xlat16_16, Lucent50_16_16,
    TV2_STREAM_COPY, nullptr,   Trans_Xlat16_Rows_16, nullptr,   nullptr};
const SpanKernels Avx2 = {
    "avx2",          Trans8_32, Trans16_32,           Xlat16_32, Trans_Xlat16_32, Lucent50_16_32,
    TV2_STREAM_COPY, nullptr,   Trans_Xlat16_Rows_32, nullptr,   nullptr};
// AVX2's loops with the run-length line and the translated rectangle of 512-bit registers.
const SpanKernels Avx512 = {
    "avx512",        Trans8_32,     Trans16_32,           Xlat16_32,      Trans_Xlat16_32, Lucent50_16_32,
    TV2_STREAM_COPY, Rle_Xlat16_64, Trans_Xlat16_Rows_64, Lit_Depth16_64, Keyed_Widen16_64};
#else
const SpanKernels Neon = {
    "neon",          Trans8_16, Trans16_16,           Xlat16_16, Trans_Xlat16_16, Lucent50_16_16,
    TV2_STREAM_COPY, nullptr,   Trans_Xlat16_Rows_16, nullptr,   nullptr};
#endif

#endif // TV2_SPANS_VECTOR

} // namespace

int Available_Span_Kernels(SpanKernels const** sets, int capacity) {
    int n = 0;
    auto add = [&](SpanKernels const& set) {
        if (n < capacity) sets[n++] = &set;
    };
    add(Portable);
#if TV2_SPANS_VECTOR && TV2_SPANS_X86
    add(Sse2);
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) add(Avx2);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi"))
        add(Avx512);
#elif TV2_SPANS_VECTOR
    add(Neon);
#endif
    return n;
}

namespace {

SpanKernels const* Best() {
    SpanKernels const* sets[8];
    const int n = Available_Span_Kernels(sets, 8);
    return sets[n - 1];
}

} // namespace

SpanKernels const* ActiveSpans = Best();

void Use_Span_Kernels(SpanKernels const& set) {
    ActiveSpans = &set;
}
