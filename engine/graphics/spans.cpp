// The span loops in vector form: one body written with the compiler's generic vectors, built
// 16 bytes wide for the baseline of the processor (SSE2, NEON) and 32 bytes wide for AVX2 where
// the processor reports it; the large-copy stream is SSE2's.
#include "graphics/spans.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define TV2_SPANS_X86 1
#endif
#if defined(__x86_64__) || defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__)
#define TV2_SPANS_VECTOR 1
#endif

namespace {

const SpanKernels Portable = {"portable", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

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
#else
#define TV2_STREAM_COPY nullptr
#endif

#if TV2_SPANS_X86
const SpanKernels Sse2 = {"sse2",          Trans8_16,      Trans16_16,     Xlat16_16,
                          Trans_Xlat16_16, Lucent50_16_16, TV2_STREAM_COPY};
const SpanKernels Avx2 = {"avx2",          Trans8_32,      Trans16_32,     Xlat16_32,
                          Trans_Xlat16_32, Lucent50_16_32, TV2_STREAM_COPY};
#else
const SpanKernels Neon = {"neon",          Trans8_16,      Trans16_16,     Xlat16_16,
                          Trans_Xlat16_16, Lucent50_16_16, TV2_STREAM_COPY};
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
#elif TV2_SPANS_VECTOR
    add(Neon);
#endif
    return n;
}

namespace {

SpanKernels const* Best() {
    SpanKernels const* sets[4];
    const int n = Available_Span_Kernels(sets, 4);
    return sets[n - 1];
}

} // namespace

SpanKernels const* ActiveSpans = Best();

void Use_Span_Kernels(SpanKernels const& set) {
    ActiveSpans = &set;
}
