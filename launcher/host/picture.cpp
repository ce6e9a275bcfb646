// The game frame's way to the screen: 5-6-5 as it comes where the renderer converts on its own
// processor; widened here to the window's 32-bit format where the renderer is software, into the
// texture or straight into the window's surface, scaled as SDL's stretches scale.
#include "launcher/host/picture.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace app {

namespace {

// Pictures whose widened form is at least this large go out with streaming stores: they would only
// push everything else out of the cache, where smaller ones stay for the window's own present.
constexpr size_t stream_bytes = size_t(4) << 20;

// The channels widened as SDL widens them: red and blue to v * 255 / 31 rounded down, green to
// 4 v + v / 24 (SDL's two half tables), each the high half of a 16-bit product so that vector
// lanes of 16 bits hold it: 2106 / 256 stays within 1/31 above 255 / 31 for every 5-bit value,
// and 8278 / 2048 is 4 + 43 / 1024, 43 / 1024 being v / 24 rounded down for every 6-bit value.
// Written in 16-bit halves, which the compiler turns into vectors of 16-bit lanes.
inline uint32_t widen_pixel(uint16_t p) {
    const auto high_half = [](uint16_t v, uint32_t k) { return uint16_t(uint32_t(v) * k >> 16); };
    const uint16_t r = high_half(uint16_t(p & 0xF800), 2106) >> 3;
    const uint16_t b = high_half(uint16_t(p << 11), 2106) >> 3;
    const uint16_t g = high_half(uint16_t(p & 0x07E0), 8278);
    const uint16_t low = uint16_t(g << 8 | b), high = uint16_t(r | 0xFF00);
    return uint32_t(high) << 16 | low;
}

// One row: `n` pixels from `s` widened into `d`, and copied as they are into `k` when it is given.
// Byte pointers: rows may start at any address. `stream` asks for streaming stores.
using RowFn = void (*)(const unsigned char* s, unsigned char* d, unsigned char* k, int n, bool stream);
// The pixels of `s` at the columns of `column`, into `d`.
using GatherFn = void (*)(const uint32_t* s, const int32_t* column, uint32_t* d, int n);
// A widened row into its place.
using PutFn = void (*)(unsigned char* d, const uint32_t* s, int n, bool stream);

void widen_row_portable(const unsigned char* s, unsigned char* d, unsigned char* k, int n, bool) {
    if (k) std::memcpy(k, s, size_t(n) * 2);
    for (int x = 0; x < n; ++x) {
        uint16_t p;
        std::memcpy(&p, s + 2 * size_t(x), 2);
        const uint32_t v = widen_pixel(p);
        std::memcpy(d + 4 * size_t(x), &v, 4);
    }
}

void gather_portable(const uint32_t* s, const int32_t* column, uint32_t* d, int n) {
    for (int x = 0; x < n; ++x) d[x] = s[column[x]];
}

void put_portable(unsigned char* d, const uint32_t* s, int n, bool) {
    std::memcpy(d, s, size_t(n) * 4);
}

// Two picture rows mixed channel by channel, `a` with weight 128 - f and `b` with f: 16-bit sums,
// four to a pixel.
void mix_rows_portable(const uint32_t* a, const uint32_t* b, int f, uint16_t* v, int n) {
    const uint32_t g = 128 - uint32_t(f);
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
            v[4 * x + c] = uint16_t((a[x] >> (8 * c) & 255) * g + (b[x] >> (8 * c) & 255) * uint32_t(f));
}

// Mixed rows mixed again across: pixel j from the sums at `first[j]` and `second[j]`, weighted by
// the halves of `weight[j]` (second's weight above, first's below), and brought back to 8 bits.
void mix_columns_portable(const uint16_t* v, const int32_t* first, const int32_t* second,
                          const uint32_t* weight, uint32_t* d, int n) {
    for (int j = 0; j < n; ++j) {
        const uint32_t u = weight[j] & 0xFFFF, w = weight[j] >> 16;
        uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= (v[4 * first[j] + c] * u + v[4 * second[j] + c] * w) >> 14 << (8 * c);
        d[j] = pixel;
    }
}

void fence_portable() {}

#if defined(__x86_64__)
#define TV2_AVX2 __attribute__((target("avx2")))
#define TV2_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

bool aligned_32(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

template <bool Stream> TV2_AVX2_INLINE void store_256(unsigned char* at, __m256i v) {
    if constexpr (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Sixteen pixels at a time in 16-bit lanes. The quarters are put in order first: the interleave of
// the two halves of each pixel works within 128-bit lanes.
template <bool Stream, bool Keep, bool StreamKeep>
TV2_AVX2 void widen_row_avx2_as(const unsigned char* s, unsigned char* d, unsigned char* k, int n) {
    const __m256i red = _mm256_set1_epi16(short(0xF800)), green = _mm256_set1_epi16(0x07E0);
    const __m256i five = _mm256_set1_epi16(2106), six = _mm256_set1_epi16(8278);
    const __m256i alpha = _mm256_set1_epi16(short(0xFF00));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * x));
        if constexpr (Keep) store_256<StreamKeep>(k + 2 * x, in);
        const __m256i p = _mm256_permute4x64_epi64(in, 0xD8);
        const __m256i r = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_and_si256(p, red), five), 3);
        const __m256i b = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), five), 3);
        const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, green), six);
        const __m256i low = _mm256_or_si256(_mm256_slli_epi16(g, 8), b), high = _mm256_or_si256(r, alpha);
        store_256<Stream>(d + 4 * x, _mm256_unpacklo_epi16(low, high));
        store_256<Stream>(d + 4 * x + 32, _mm256_unpackhi_epi16(low, high));
    }
    widen_row_portable(s + 2 * x, d + 4 * x, Keep ? k + 2 * x : nullptr, n - x, false);
}

// Streaming stores only where the row lies on their alignment. The kept copy always streams: it is
// read again only for a redraw.
TV2_AVX2 void widen_row_avx2(const unsigned char* s, unsigned char* d, unsigned char* k, int n, bool stream) {
    const bool out = stream && aligned_32(d), kept = aligned_32(k);
    if (!k)
        out ? widen_row_avx2_as<true, false, false>(s, d, k, n)
            : widen_row_avx2_as<false, false, false>(s, d, k, n);
    else if (out)
        kept ? widen_row_avx2_as<true, true, true>(s, d, k, n)
             : widen_row_avx2_as<true, true, false>(s, d, k, n);
    else
        kept ? widen_row_avx2_as<false, true, true>(s, d, k, n)
             : widen_row_avx2_as<false, true, false>(s, d, k, n);
}

// Where eight neighbouring columns come from eight neighbouring source pixels (always when
// enlarging), one permutation of those eight; else a gather.
TV2_AVX2 void gather_avx2(const uint32_t* s, const int32_t* column, uint32_t* d, int n) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + x));
        const int32_t first = column[x];
        __m256i v;
        if (column[x + 7] - first < 8) {
            const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + first));
            v = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(at, _mm256_set1_epi32(first)));
        } else {
            v = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), at, 4);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), v);
    }
    gather_portable(s, column + x, d + x, n - x);
}

TV2_AVX2 void put_avx2(unsigned char* d, const uint32_t* s, int n, bool stream) {
    const auto* from = reinterpret_cast<const unsigned char*>(s);
    const size_t bytes = size_t(n) * 4;
    if (!stream) {
        std::memcpy(d, from, bytes);
        return;
    }
    size_t head = (32 - (reinterpret_cast<uintptr_t>(d) & 31)) & 31;
    if (head > bytes) head = bytes;
    std::memcpy(d, from, head);
    size_t i = head;
    for (; i + 32 <= bytes; i += 32)
        store_256<true>(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    std::memcpy(d + i, from + i, bytes - i);
}

// Four pixels at a time, each channel in a 16-bit lane.
TV2_AVX2 void mix_rows_avx2(const uint32_t* a, const uint32_t* b, int f, uint16_t* v, int n) {
    const __m256i fa = _mm256_set1_epi16(short(128 - f)), fb = _mm256_set1_epi16(short(f));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m256i pa = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)));
        const __m256i pb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + 4 * x),
                            _mm256_add_epi16(_mm256_mullo_epi16(pa, fa), _mm256_mullo_epi16(pb, fb)));
    }
    mix_rows_portable(a + x, b + x, f, v + 4 * x, n - x);
}

// The sums of one pixel are 64 bits: four columns' worth from four neighbouring pixels by one
// permutation where the columns lie that close (always when enlarging), else a gather.
TV2_AVX2_INLINE __m256i sums_of_4(const uint16_t* v, const int32_t* at) {
    const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int32_t first = at[0];
    if (at[3] - first >= 4) return _mm256_i32gather_epi64(reinterpret_cast<const long long*>(v), index, 8);
    const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + 4 * size_t(first)));
    const __m256i offset =
        _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_sub_epi32(index, _mm_set1_epi32(first))),
                                    _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    const __m256i words =
        _mm256_add_epi32(_mm256_add_epi32(offset, offset), _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1));
    return _mm256_permutevar8x32_epi32(near, words);
}

// Four pixels at a time: the two sums of each pixel interleaved channel by channel, multiplied by
// the pixel's two weights and added in one step (the weights fit 16 bits, the sums 15).
TV2_AVX2 void mix_columns_avx2(const uint16_t* v, const int32_t* first, const int32_t* second,
                               const uint32_t* weight, uint32_t* d, int n) {
    const __m256i even = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2),
                  odd = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256i a = sums_of_4(v, first + j), b = sums_of_4(v, second + j);
        const __m256i w =
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + j)));
        // Pixels j and j + 2 in the low halves of the lanes, j + 1 and j + 3 in the high ones.
        const __m256i low = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), _mm256_permutevar8x32_epi32(w, even)), 14);
        const __m256i high = _mm256_srli_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), _mm256_permutevar8x32_epi32(w, odd)), 14);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(low, high), _mm256_setzero_si256());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
    }
    mix_columns_portable(v, first + j, second + j, weight + j, d + j, n - j);
}

void fence_x86() {
    _mm_sfence();
}
#endif

struct Kernels {
    RowFn widen;
    GatherFn gather;
    PutFn put;
    void (*mix_rows)(const uint32_t* a, const uint32_t* b, int f, uint16_t* v, int n);
    void (*mix_columns)(const uint16_t* v, const int32_t* first, const int32_t* second,
                        const uint32_t* weight, uint32_t* d, int n);
    void (*fence)();
};

const Kernels portable = {widen_row_portable, gather_portable,      put_portable,
                          mix_rows_portable,  mix_columns_portable, fence_portable};

Kernels best_kernels() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return {widen_row_avx2, gather_avx2, put_avx2, mix_rows_avx2, mix_columns_avx2, fence_x86};
#endif
    return portable;
}

const Kernels best = best_kernels();

} // namespace

void widen_565(const void* pixels, int pitch, void* out, int out_pitch, int width, int height, bool processor,
               void* keep, int keep_pitch) {
    if (!pixels || !out || width <= 0 || height <= 0) return;
    const Kernels& k = processor ? best : portable;
    const bool stream = size_t(width) * size_t(height) * 4 >= stream_bytes;
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(out);
    auto* kept = static_cast<unsigned char*>(keep);
    for (int y = 0; y < height; ++y)
        k.widen(src + ptrdiff_t(pitch) * y, dst + ptrdiff_t(out_pitch) * y,
                kept ? kept + ptrdiff_t(keep_pitch) * y : nullptr, width, stream);
    if (stream || keep) k.fence();
}

void scale_565_nearest(const void* pixels, int pitch, int width, int height, void* out, int out_pitch,
                       int out_width, int out_height, bool processor) {
    if (!pixels || !out || width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) return;
    const Kernels& k = processor ? best : portable;
    // SDL's stretch: a step of source size over destination size in 16.16, from half a step in.
    const uint32_t step_x = (uint32_t(width) << 16) / uint32_t(out_width);
    const uint32_t step_y = (uint32_t(height) << 16) / uint32_t(out_height);
    std::vector<int32_t> column(static_cast<size_t>(out_width));
    uint32_t at = step_x / 2;
    for (int32_t& c : column) {
        c = int32_t(at >> 16);
        at += step_x;
    }
    // The source row widened, with room for a whole vector read at its last pixel.
    std::vector<uint32_t> source(static_cast<size_t>(width) + 8), row(static_cast<size_t>(out_width));
    const bool stream = size_t(out_width) * size_t(out_height) * 4 >= stream_bytes;
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(out);
    int last = -1;
    at = step_y / 2;
    for (int y = 0; y < out_height; ++y) {
        const int sy = int(at >> 16);
        at += step_y;
        if (sy != last) {
            k.widen(src + ptrdiff_t(pitch) * sy, reinterpret_cast<unsigned char*>(source.data()), nullptr,
                    width, false);
            k.gather(source.data(), column.data(), row.data(), out_width);
            last = sy;
        }
        k.put(dst + ptrdiff_t(out_pitch) * y, row.data(), out_width, stream);
    }
    if (stream) k.fence();
}

namespace {

// One axis of SDL's linear stretch (its fixed-point walk, edges and 7-bit weights) over the picture
// enlarged `factor` times by SDL's nearest stretch: for each destination pixel the two picture
// pixels it mixes and their weights.
struct LinearAxis {
    std::vector<int32_t> first, second;
    std::vector<uint32_t> weight; // second's weight in the high half, first's in the low
};

bool linear_axis(int n, int factor, int out, LinearAxis& a) {
    const int m = n * factor;
    // The walk's 16.16 positions stay within an int up to 32767 pixels.
    if (n <= 0 || factor <= 0 || out <= 0 || m < 2 || m > 32767 || out > 32767) return false;
    const uint32_t inc = (uint32_t(n) << 16) / uint32_t(m);
    auto picture = [&](int at) { return factor == 1 ? at : int((inc / 2 + uint32_t(at) * inc) >> 16); };
    const int step = int((uint32_t(m) << 16) / uint32_t(out));
    // The first centre half a step in, rounded as SDL rounds it, less half a source pixel.
    const int start = int((int64_t(step) * 32768 + 0x8000) >> 16) - 32768;
    a.first.resize(size_t(out));
    a.second.resize(size_t(out));
    a.weight.resize(size_t(out));
    for (int i = 0; i < out; ++i) {
        const int at = start + i * step;
        int c0, c1, w = 0;
        if (at < 0) {
            c0 = c1 = 0; // before the first centre: the first pixel
        } else if (int(uint32_t(at) >> 16) > m - 2) {
            c0 = c1 = m - 1; // past the last centre: the last pixel
        } else {
            c0 = at >> 16;
            c1 = c0 + 1;
            w = (at >> 9) & 127;
        }
        a.first[size_t(i)] = picture(c0);
        a.second[size_t(i)] = picture(c1);
        a.weight[size_t(i)] = uint32_t(w) << 16 | uint32_t(128 - w);
    }
    return true;
}

} // namespace

bool scale_565_linear(const void* pixels, int pitch, int width, int height, int factor, void* out,
                      int out_pitch, int out_width, int out_height, bool processor) {
    if (!pixels || !out) return false;
    LinearAxis columns, rows;
    if (!linear_axis(width, factor, out_width, columns) || !linear_axis(height, factor, out_height, rows))
        return false;
    const Kernels& k = processor ? best : portable;
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(out);
    // The two picture rows in use, widened.
    struct Slot {
        int row = -1;
        std::vector<uint32_t> pixels;
    } slots[2];
    for (Slot& slot : slots) slot.pixels.resize(size_t(width));
    auto fetch = [&](int row, int other) -> const uint32_t* {
        for (Slot& slot : slots)
            if (slot.row == row) return slot.pixels.data();
        Slot& slot = slots[0].row == other ? slots[1] : slots[0];
        k.widen(src + ptrdiff_t(pitch) * row, reinterpret_cast<unsigned char*>(slot.pixels.data()), nullptr,
                width, false);
        slot.row = row;
        return slot.pixels.data();
    };
    // Four sums a pixel, with room for a whole vector read at the last.
    std::vector<uint16_t> sums(4 * (size_t(width) + 4));
    std::vector<uint32_t> row(static_cast<size_t>(out_width));
    const bool stream = size_t(out_width) * size_t(out_height) * 4 >= stream_bytes;
    int last_first = -1, last_second = -1;
    uint32_t last_weight = 0;
    for (int y = 0; y < out_height; ++y) {
        const int r0 = rows.first[size_t(y)], r1 = rows.second[size_t(y)];
        const uint32_t w = rows.weight[size_t(y)];
        if (r0 != last_first || r1 != last_second || w != last_weight) {
            const uint32_t* a = fetch(r0, r1);
            const uint32_t* b = fetch(r1, r0);
            k.mix_rows(a, b, int(w >> 16), sums.data(), width);
            k.mix_columns(sums.data(), columns.first.data(), columns.second.data(), columns.weight.data(),
                          row.data(), out_width);
            last_first = r0;
            last_second = r1;
            last_weight = w;
        }
        k.put(dst + ptrdiff_t(out_pitch) * y, row.data(), out_width, stream);
    }
    if (stream) k.fence();
    return true;
}

Uint32 picture_format(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info{};
    if (!renderer || !window || SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_RGB565;
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) return SDL_PIXELFORMAT_RGB565;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return format;
    return SDL_PIXELFORMAT_RGB565;
}

void upload_picture(SDL_Texture* texture, Uint32 format, const void* pixels, int width, int height,
                    int pitch) {
    if (!texture || !pixels) return;
    if (format == SDL_PIXELFORMAT_RGB565) {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
        return;
    }
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &out, &out_pitch) != 0) return;
    widen_565(pixels, pitch, out, out_pitch, width, height, true);
    SDL_UnlockTexture(texture);
}

} // namespace app
