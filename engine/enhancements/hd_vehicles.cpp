// HD vehicles: the layers beside the surfaces, the choice of scale for a game, the voxel passes
// that fill the draw buffer's layer, the blits and copies that carry the blocks, and the overlay
// the host composites. Every check of a block compares its expected 1x value with the surface's
// pixel, so whatever the engine draws later wins without any bookkeeping on its side.
#include "enhancements/hd_vehicles.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 2x overlay's widest rows are built for AVX2 beside the baseline and chosen at run time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HD_WIDE_ROWS 1
#include <immintrin.h>
#endif

#include "enhancements/enhance.h"
#include "enhancements/enhancements.h"
#include "foundation/globals.h"
#include "graphics/blit.h"
#include "graphics/blitter.h"
#include "graphics/bsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "graphics/voxdrsys.h"
#include "graphics/zbuffer.h"
#include "session/session.h"
#include "winport/core/run_progress.h"
#include "winport/kernel32/clocks.h"

namespace hd {

namespace {

// Whole microseconds, rounded down: 1999 ns reads as 1. All the times below (`busy_us`,
// `stage_us`, the budget's window) are in this unit.
uint64_t Monotonic_Us() {
    return tv2port_monotonic_ns() / 1000;
}

} // namespace

// A pointer so that the source of time can be swapped; `hd::reset` puts `Monotonic_Us` back. A
// replacement must also count in microseconds and must not run backwards, since `Timed` adds the
// difference of two readings to running totals.
uint64_t (*clock_us)() = Monotonic_Us;

} // namespace hd

namespace {

using hd::Box;
using hd::Layer;

// Also the row step of `VoxelDrawBuffer` and `VoxelDrawZBuffer`, which the passes index as y *
// SIDE + x. Held as an int so that it mixes with signed coordinates.
constexpr int SIDE = int(VOXEL_BUFFER_SIDE);
// Indexes into `counts`, and the numbers `hd::count` is asked with, so their order is part of the
// interface. A new one also needs a larger `counts` and a wider bound in `hd::count`. C_SHOWN and
// C_MISMATCHED hold the last overlay's figures; the others add up until `hd::reset`.
enum { C_RENDERS, C_BLITS, C_PIXELS, C_SHOWN, C_MISMATCHED, C_DROPS, C_FILL };
// Indexes into `stage_us`; the statistics line prints the four by position, so their order must
// match its text.
enum { STAGE_PASSES, STAGE_BLITS, STAGE_COPIES, STAGE_OVERLAY };

// While false the blits take the ordinary path, the passes and copies do nothing and the overlay
// is refused.
bool active = false;
// HD samples along one side of a 1x pixel, 2 or 3: a block is S * S samples. A layer made at
// another scale stops matching as soon as S changes, see `Matches`.
int S = 2;
// The kind, 0 to 3, stamped on each pixel of the next voxel render and used unchecked as an index
// into `kind_renders`. `RB_Hd_Owner` maps every input into that range.
int owner = 0;
// Read by every blit on every thread; the rest of this state is the game thread's alone.
std::atomic<std::thread::id> game_thread{std::thread::id()};
// The first `layer_count` entries are owned here: `hd::make` allocates them and `hd::reset`
// deletes them. In between a layer keeps its address, even when it is rebuilt for another size, so
// a pointer to one survives a later `make`.
Layer* layers[hd::MAX_LAYERS];
int layer_count = 0;
int64_t counts[7];
int64_t kind_renders[4];
int64_t kind_shown[4];
// Total time in all stages since `hd::reset`. It is never set back in between, so its readers keep
// an earlier value and subtract: `window_busy` for the budget, `busy_before` for the statistics.
int64_t busy_us = 0;
// The same time split by stage, but set to zero at each statistics line, so that each line reports
// only the pictures since the one before.
int64_t stage_us[4];
// The 3x budget's state: `busy_us` at the start of the present window, the pictures counted in it,
// and how many windows in a row came out over the budget.
int64_t window_busy = 0;
int window_pictures = 0;
int over_windows = 0;
// Scratch of the voxel passes and `Close_Shadow`. Each grows to the largest area seen and is not
// shrunk, so what lies past the present area is left over from earlier use and must not be read.
std::vector<uint8_t> keep_grid, keep_z, mask, grown, sub_renders;
// The widest step the 2x overlay takes: what the processor has, or less for a test of the others.
int overlay_cap = 16;

// Read once, at their first use.
bool Stats() {
    // Only the variable's presence counts, so an empty value or "0" turns the statistics on too.
    // The static keeps the first answer for the whole run.
    static bool const on = std::getenv("TV2_NATIVE_HD_STATS") != nullptr;
    return on;
}

double Budget_Ms() {
    // Milliseconds a picture. Unset or without a leading number it is 8; "12abc" reads as 12,
    // where `strtod` stops. Zero, a negative number or NaN switches the budget off, because
    // `Budget_Step` goes on only for a value above 0.
    static double const budget = [] {
        char const* text = std::getenv("TV2_NATIVE_HD_BUDGET_MS");
        if (text == nullptr) return 8.0;
        char* end = nullptr;
        double const value = std::strtod(text, &end);
        return end == text ? 8.0 : value;
    }();
    return budget;
}

// Charges the time from its construction to the end of the scope, so early returns are counted
// too. One inside another would charge the same time twice to `busy_us`: `Bit_Blit` therefore
// calls `Copy_Layer`, which has its own, on a path that returns before its own timer starts.
struct Timed {
    int stage;
    uint64_t start;
    explicit Timed(int which) : stage(which), start(hd::clock_us()) {}
    ~Timed() {
        int64_t const spent = int64_t(hd::clock_us() - start);
        busy_us += spent;
        stage_us[stage] += spent;
    }
    // A copy would be destroyed as well and add the same span again.
    Timed(Timed const&) = delete;
    Timed& operator=(Timed const&) = delete;
};

// The acquire load pairs with the release stores in `hd::activate`, `RB_Hd_Vehicles_Start` and
// `hd::reset`. A default thread id equals no running thread's, so until one of the first two is
// called the answer is no on every thread.
bool On_Game_Thread() {
    return std::this_thread::get_id() == game_thread.load(std::memory_order_acquire);
}

// Decided by exclusion: any session type other than these two counts as a network game and is held
// to 2x by `RB_Hd_Vehicles_Start`.
bool Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

// A view of a locked surface.
struct Pixels {
    // Points at the surface's top left pixel; `pitch` and `bytes` are in bytes. The view is good
    // only while the surface stays locked.
    unsigned char* data = nullptr;
    int pitch = 0;
    int bytes = 0;
    // One pixel as 16 bits, an 8-bit one as 0 to 255, so that both depths compare with
    // `Layer::expected`. The copy by `memcpy` avoids a load from an address that may not be
    // aligned. Nothing is clipped here: callers must keep x and y on the surface.
    uint16_t at(int x, int y) const {
        unsigned char const* p = data + long(y) * pitch + long(x) * bytes;
        if (bytes == 1) return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
};

// After a true answer the caller owes one `Unlock`; after a false one it owes none, and a caller
// holding two surfaces must still release the first.
bool Lock(Surface& surface, Pixels& view) {
    view.data = static_cast<unsigned char*>(surface.Lock({0, 0}));
    view.pitch = surface.Stride();
    view.bytes = surface.Bytes_Per_Pixel();
    return view.data != nullptr;
}

// A layer is bound to a surface by address, so its size, depth and scale are compared again at
// each lookup. On a difference `hd::find` answers null and `hd::make` rebuilds the layer in place.
bool Matches(Layer const& layer, Surface const& surface) {
    return layer.width == surface.Get_Width() && layer.height == surface.Get_Height() &&
           layer.bytes == surface.Bytes_Per_Pixel() && layer.scale == S;
}

// A layer that counts for a blit: it matches and holds something.
Layer* Holding(Surface const* surface) {
    // `hd::find` answers null for a null surface, so the surface need not be tested first. Empty
    // bounds mean that no block can be covered, and callers may then skip the per-pixel work.
    Layer* const layer = hd::find(surface);
    return layer != nullptr && !layer->bounds.empty() ? layer : nullptr;
}

// Both tests are needed. Clearing a layer resets only `covered` and leaves old values in
// `expected`, so equality alone could revive a dropped block. Example: a block stored with 0x1234
// is valid while its pixel reads 0x1234; once something draws 0x5678 there it is passed over, with
// no call made here.
bool Valid(Layer const& layer, size_t index, uint16_t value) {
    return layer.covered[index] != 0 && layer.expected[index] == value;
}

// Empties the layers but keeps them and their storage for the next use.
void Clear_All() {
    for (int i = 0; i < layer_count; ++i) layers[i]->clear();
}

// Grows only, so `size()` may exceed what the present caller needs and each caller carries its own
// length. Growth may move the storage: take `data()` pointers after the last call for that buffer.
template <class T> void Grow_Buffer(std::vector<T>& buffer, size_t size) {
    if (buffer.size() < size) buffer.resize(size);
}

// Short rows set or copied in 16-byte steps, the rest by one overlapping step: the compiler makes
// `memset` and `memcpy` of these rows string instructions, whose start costs more than the rows.
void Set_Bytes(uint8_t* to, uint8_t value, int n) {
#if defined(__SSE2__)
    // For n = 20 the loop writes bytes 0-15 and the last store writes 4-19; for n = 16 the two
    // stores are the same. Below 16 the overlapping store would start before the row, so those
    // rows go byte by byte. Zero or a negative n writes nothing.
    if (n >= 16) {
        __m128i const v = _mm_set1_epi8(char(value));
        for (int x = 0; x + 16 <= n; x += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), v);
        return;
    }
#endif
    for (int x = 0; x < n; ++x) to[x] = value;
}

// The two ranges must not overlap: the last step reads `from` again for bytes that were already
// copied. With n = 20 that is bytes 4-15.
void Copy_Bytes(uint8_t* to, uint8_t const* from, int n) {
#if defined(__SSE2__)
    if (n >= 16) {
        for (int x = 0; x + 16 <= n; x += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                             _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16),
                         _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + n - 16)));
        return;
    }
#endif
    for (int x = 0; x < n; ++x) to[x] = from[x];
}

// Two renders' rows side by side, `a`'s pixel first: a 2x HD row.
void Interleave2(uint16_t* out, uint8_t const* a, uint8_t const* b, int n) {
    // With a = {1, 2} and b = {5, 6} the row becomes 1, 5, 2, 6, each widened from a byte to a
    // 16-bit word. `out` must hold 2 * n words.
    int x = 0;
#if defined(__SSE2__)
    __m128i const zero = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        __m128i const va = _mm_loadu_si128(reinterpret_cast<__m128i const*>(a + x));
        __m128i const vb = _mm_loadu_si128(reinterpret_cast<__m128i const*>(b + x));
        // `lo` holds a0 b0 a1 b1 up to a7 b7 and `hi` the other eight pairs. Unpacking each
        // against zero widens the bytes, so 16 pixels give four stores of eight words. The plain
        // loop after it finishes the last n % 16 pixels.
        __m128i const lo = _mm_unpacklo_epi8(va, vb), hi = _mm_unpackhi_epi8(va, vb);
        __m128i* to = reinterpret_cast<__m128i*>(out + size_t(x) * 2);
        _mm_storeu_si128(to, _mm_unpacklo_epi8(lo, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(lo, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi8(hi, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi8(hi, zero));
    }
#endif
    for (; x < n; ++x) {
        out[2 * x] = a[x];
        out[2 * x + 1] = b[x];
    }
}

// The 3x budget: two windows of 60 pictures in a row over the budget bring 2x for the rest of the game.
void Budget_Step() {
    // Called once for each picture the overlay makes, and it acts only at 3x. The test is written
    // as !(budget > 0) so that NaN is refused too.
    double const budget = Budget_Ms();
    if (S != 3 || !(budget > 0)) return;
    if (++window_pictures < 60) return;
    // Microseconds over the window, to milliseconds, to one picture: 600000 us in 60 pictures is
    // 10 ms, over a budget of 8.
    double const average = double(busy_us - window_busy) / 1000.0 / 60.0;
    window_busy = busy_us;
    window_pictures = 0;
    // A single window within the budget starts the count again, so one slow stretch of 60 pictures
    // does not cost the game its 3x.
    over_windows = average > budget ? over_windows + 1 : 0;
    if (over_windows < 2) return;
    std::fprintf(
        stderr,
        "hd-vehicles: 3x work %.2f ms a picture, over the %.2f ms budget: 2x for the rest of this game\n",
        average, budget);
    // From here the 3x layers no longer match: `hd::find` passes over them and `hd::make` rebuilds
    // each at 2x when it is next drawn to. Clearing them also empties their bounds.
    // `RB_Hd_Vehicles_Start` chooses the scale afresh for the next game.
    S = 2;
    Clear_All();
    over_windows = 0;
}

// The sub-pixel shadow renders leave gaps between their samples: fill them with shadow index 1
// without widening the outline.
void Close_Shadow(Layer& layer, Box const& area) {
    // Works on the area's HD grid in two steps: `grown` is the mask widened by one sample all
    // round, and a gap is filled only if its whole 3 x 3 neighbourhood lies in `grown`. With
    // samples at (5,5) and (7,5) the gap at (6,5) is filled, while beside a lone sample at (5,5)
    // nothing is, since (7,5) is not in `grown`.
    int const gw = (area.x1 - area.x0) * S, gh = (area.y1 - area.y0) * S;
    size_t const n = size_t(gw) * size_t(gh);
    Grow_Buffer(mask, n);
    Grow_Buffer(grown, n);
    int const pitch = layer.hd_pitch();
    uint16_t* const origin = &layer.pixels[size_t(area.y0) * S * pitch + size_t(area.x0) * S];
    // The shape is taken before anything is written, so a sample filled below cannot cause further
    // filling and the result does not depend on the order of the loops.
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) mask[size_t(y) * gw + x] = origin[size_t(y) * pitch + x] != 0;
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            uint8_t any = 0;
            // The window is cut at the area's edges, so samples outside the area count as empty.
            for (int v = std::max(y - 1, 0); v <= std::min(y + 1, gh - 1) && !any; ++v)
                for (int u = std::max(x - 1, 0); u <= std::min(x + 1, gw - 1); ++u)
                    if (mask[size_t(v) * gw + u]) {
                        any = 1;
                        break;
                    }
            grown[size_t(y) * gw + x] = any;
        }
    // The area's outermost ring of samples is left alone: its neighbourhood would reach outside
    // `grown`.
    for (int y = 1; y + 1 < gh; ++y)
        for (int x = 1; x + 1 < gw; ++x) {
            // Skips samples that are already set, and the first sample of each block: that one
            // comes from the 1x render itself and must go on agreeing with it. x and y count from
            // the area's corner, which falls on a block boundary, so x % S is the place within a
            // block.
            if ((x % S == 0 && y % S == 0) || mask[size_t(y) * gw + x]) continue;
            bool all = true;
            for (int v = y - 1; v <= y + 1 && all; ++v)
                for (int u = x - 1; u <= x + 1; ++u)
                    if (!grown[size_t(v) * gw + u]) {
                        all = false;
                        break;
                    }
            if (all) origin[size_t(y) * pitch + x] = 1;
        }
}

// Compares the exact dynamic type, so a class derived from `BlitPlain` does not count. A yes sends
// the blit to `Copy_Layer`, which carries blocks over unchanged instead of running the blitter on
// HD rows.
bool Is_Plain(Blitter const& blitter) {
    return typeid(blitter) == typeid(BlitPlain<unsigned short>) ||
           typeid(blitter) == typeid(BlitPlain<unsigned char>);
}

// A buffer object alone is not enough, it needs storage behind it. Without that the HD blit uses
// the constant rows of `Fill_Open` in its place.
bool Has_Ring(ZBuffer const* ring) {
    return ring != nullptr && ring->StoreStart != nullptr && ring->StoreSize > 0;
}

// Each channel's top bits are repeated in its low bits, so the ends of the range are kept: red 31
// gives 31 * 8 + 31 / 4 = 255, green 63 gives 63 * 4 + 63 / 16 = 255, and 0 stays 0. The top byte
// is left 0 for the caller's alpha.
uint32_t Widen(uint16_t p) {
    uint32_t const r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return (r * 8 + r / 4) << 16 | (g * 4 + g / 16) << 8 | (b * 8 + b / 4);
}

// Every 5-6-5 colour widened, opaque: the overlay writes S * S of them a pixel, one load each.
struct Widened {
    // A quarter of a megabyte, indexed by the raw pixel. Any 16-bit value is a valid index, so
    // lookups need no check.
    uint32_t opaque[65536];
    Widened() {
        for (uint32_t p = 0; p < 65536; ++p) opaque[p] = 0xFF000000u | Widen(uint16_t(p));
    }
};

// Built at the first call rather than at program start, so nothing is paid while the overlay is
// not used. Callers keep the pointer for a row to avoid passing the static's guard for each pixel.
uint32_t const* Opaque_Table() {
    static Widened const table;
    return table.opaque;
}

// The blit's grow-only scratch.
std::vector<uint16_t> before, out, row_values, keep_depth, keep_alpha;
// `src_row` and `dst_row` are raw bytes sized for two bytes a sample and are read as whichever
// pixel type the surface has. `chg` holds 1 where the ordinary blit changed a pixel, else 0.
std::vector<uint8_t> src_row, dst_row, chg;
// Caps the per-pixel diagnostic of `Bit_Blit` at 20 lines until `hd::reset`.
int debug_lines = 0;
// Pictures presented while statistics are on, and `busy_us` at the last statistics line.
int64_t overlay_calls = 0;
int64_t busy_before = 0;

// The blit's source pixels, its target's pixels after it, and the pixels' validity bits.
std::vector<uint16_t> source_values, after;
// `row_valid` holds two bits a pixel: 1 for a valid source block, 2 for a valid block that was
// under the blit. `take_row` marks the pixels whose blocks will be stored, for the whole blit,
// while `unchanged_row` is one row of zeros.
std::vector<uint8_t> row_valid, take_row, unchanged_row;
// Each row's first taken pixel and the one past its last.
std::vector<int> taken_span;

// The HD source and destination rows of one sub-row: valid blocks' HD pixels, else the 1x value
// repeated S times.
template <int K, class SourcePixel, class DestPixel>
void Build_Rows_At(int from, int width, uint8_t const* valids, uint16_t const* svals, uint16_t const* srcs,
                   uint16_t const* dsts, uint16_t const* befores) {
    // Example with K = 2: validity 1, source value 7, source samples {3, 7} and an earlier
    // destination value 9 give the source samples 3, 7 and the destination samples 9, 9. Repeating
    // the 1x value where there is no block lets the blitter run over the row without gaps.
    auto* const sr = reinterpret_cast<SourcePixel*>(src_row.data());
    auto* const dr = reinterpret_cast<DestPixel*>(dst_row.data());
    for (int x = from; x < width; ++x) {
        uint8_t const valid = valids[x];
        uint16_t const sval = svals[x], bval = befores[x];
        size_t const at = size_t(x) * K;
        for (int k = 0; k < K; ++k) {
            sr[at + k] = SourcePixel((valid & 1) ? srcs[at + k] : sval);
            dr[at + k] = DestPixel((valid & 2) ? dsts[at + k] : bval);
        }
    }
}

#if defined(__SSE2__)
// Eight words of `pick` where `mask` is set, else of `other`, stored as the row's pixel type.
template <class Pixel>
inline void Store_Pick(unsigned char* to, __m128i mask_a, __m128i mask_b, __m128i pick_a, __m128i pick_b,
                       __m128i other_a, __m128i other_b) {
    // A select built from and/andnot, since SSE2 has no blend. The masks must be all ones or all
    // zeros in each word.
    __m128i const a = _mm_or_si128(_mm_and_si128(mask_a, pick_a), _mm_andnot_si128(mask_a, other_a));
    __m128i const b = _mm_or_si128(_mm_and_si128(mask_b, pick_b), _mm_andnot_si128(mask_b, other_b));
    if constexpr (sizeof(Pixel) == 1) {
        // The pack saturates signed words: 0x0134 would become 255 and a word from 0x8000 up would
        // become 0. Keeping the low byte first gives 0x34, the same as the cast in
        // `Build_Rows_At`.
        __m128i const low = _mm_set1_epi16(0x00FF);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + 1, b);
    }
}

template <class SourcePixel, class DestPixel>
inline void Build_Rows2_Step(int x, uint8_t const* valids, uint16_t const* svals, uint16_t const* srcs,
                             uint16_t const* dsts, uint16_t const* befores) {
    // Eight pixels in, sixteen samples out for each row. Each validity byte is doubled to fill a
    // 16-bit lane, so that testing bit 1 or bit 2 gives a mask over the whole lane.
    __m128i const one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
    __m128i const v8 = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(valids + x));
    __m128i const v16 = _mm_unpacklo_epi8(v8, v8);
    __m128i const m1 = _mm_cmpeq_epi8(_mm_and_si128(v16, one), one);
    __m128i const m2 = _mm_cmpeq_epi8(_mm_and_si128(v16, two), two);
    __m128i const s = _mm_loadu_si128(reinterpret_cast<__m128i const*>(svals + x));
    __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(befores + x));
    __m128i const* const hs = reinterpret_cast<__m128i const*>(srcs + size_t(x) * 2);
    __m128i const* const hd = reinterpret_cast<__m128i const*>(dsts + size_t(x) * 2);
    // Each pixel's mask and 1x value are doubled once more, because a pixel owns two neighbouring
    // samples of the sub-row; the HD samples are already in that layout.
    Store_Pick<SourcePixel>(src_row.data() + size_t(x) * 2 * sizeof(SourcePixel), _mm_unpacklo_epi16(m1, m1),
                            _mm_unpackhi_epi16(m1, m1), _mm_loadu_si128(hs), _mm_loadu_si128(hs + 1),
                            _mm_unpacklo_epi16(s, s), _mm_unpackhi_epi16(s, s));
    Store_Pick<DestPixel>(dst_row.data() + size_t(x) * 2 * sizeof(DestPixel), _mm_unpacklo_epi16(m2, m2),
                          _mm_unpackhi_epi16(m2, m2), _mm_loadu_si128(hd), _mm_loadu_si128(hd + 1),
                          _mm_unpacklo_epi16(b, b), _mm_unpackhi_epi16(b, b));
}

// The 2x rows eight pixels at a time, the same words as `Build_Rows_At`, a rest of 1 to 7 pixels
// as the row's last eight again; answers where it stopped (0 for a row under eight pixels).
template <class SourcePixel, class DestPixel>
int Build_Rows2_Wide(int width, uint8_t const* valids, uint16_t const* svals, uint16_t const* srcs,
                     uint16_t const* dsts, uint16_t const* befores) {
    // A shorter row has no eight pixels to load; answering 0 leaves it whole to `Build_Rows_At`.
    if (width < 8) return 0;
    int x = 0;
    for (; x + 8 <= width; x += 8)
        Build_Rows2_Step<SourcePixel, DestPixel>(x, valids, svals, srcs, dsts, befores);
    // For width 11 the loop covers pixels 0-7 and this step covers 3-10. Pixels 3-7 are written
    // twice with the same samples, as none of the inputs change in between.
    if (x < width) Build_Rows2_Step<SourcePixel, DestPixel>(width - 8, valids, svals, srcs, dsts, befores);
    return width;
}
#endif

template <class SourcePixel, class DestPixel>
void Build_Rows(int width, uint8_t const* valids, uint16_t const* svals, uint16_t const* srcs,
                uint16_t const* dsts, uint16_t const* befores) {
    // S is 2 or 3 and nothing else, so the rest of the function may assume 2. Giving the scale as
    // a template argument makes the inner loop's length a constant.
    if (S == 3) {
        Build_Rows_At<3, SourcePixel, DestPixel>(0, width, valids, svals, srcs, dsts, befores);
        return;
    }
    int from = 0;
#if defined(__SSE2__)
    from = Build_Rows2_Wide<SourcePixel, DestPixel>(width, valids, svals, srcs, dsts, befores);
#endif
    Build_Rows_At<2, SourcePixel, DestPixel>(from, width, valids, svals, srcs, dsts, befores);
}

// Sets (or adds) `bit` in each pixel's validity byte where its block is covered and expects the
// value it has.
void Valid_Bits(uint8_t* valids, int width, uint8_t const* covered, uint16_t const* expected,
                uint16_t const* values, uint8_t bit, bool add) {
    // With `add` false the bytes are overwritten, with it true the bit joins those already there.
    // The first call for a row must therefore be a plain one, or bits of the row before would
    // remain.
    int x = 0;
#if defined(__SSE2__)
    __m128i const zero = _mm_setzero_si128(), bits = _mm_set1_epi8(char(bit));
    // A rest of 1 to 15 pixels is the row's last sixteen again: the same bits set twice.
    for (; x < width && width >= 16; x += 16) {
        // For width 20 the second step moves back to 4 and covers 4-19. Its increment then puts x
        // at 20, which ends this loop and leaves nothing for the plain one.
        if (x + 16 > width) x = width - 16;
        auto const words = [](uint16_t const* p) {
            return _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        };
        // The compares give 0 or -1 in each word, which the signed pack carries over as bytes 0x00
        // and 0xFF.
        __m128i const same = _mm_packs_epi16(_mm_cmpeq_epi16(words(expected + x), words(values + x)),
                                             _mm_cmpeq_epi16(words(expected + x + 8), words(values + x + 8)));
        __m128i const bare =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(covered + x)), zero);
        // Drops the lanes whose `covered` byte is 0 and keeps just the wanted bit of the others.
        __m128i v = _mm_and_si128(_mm_andnot_si128(bare, same), bits);
        __m128i* const to = reinterpret_cast<__m128i*>(valids + x);
        if (add) v = _mm_or_si128(v, _mm_loadu_si128(to));
        _mm_storeu_si128(to, v);
    }
#endif
    for (; x < width; ++x) {
        uint8_t const v = covered[x] != 0 && expected[x] == values[x] ? bit : 0;
        valids[x] = add ? uint8_t(valids[x] | v) : v;
    }
}

// The HD blit's depth and alpha rows for a blit without rings: "nothing drawn", "fully shown".
std::vector<uint16_t> open_depth, open_alpha;

// Fills both rows even if only one ring is absent, which saves tracking them apart. `Bit_Blit`
// asks for a whole HD row, so every span of that row fits.
void Fill_Open(int entries) {
    Grow_Buffer(open_depth, size_t(entries));
    Grow_Buffer(open_alpha, size_t(entries));
    std::fill(open_depth.begin(), open_depth.begin() + entries, uint16_t(0xFFFF));
    std::fill(open_alpha.begin(), open_alpha.begin() + entries, uint16_t(127));
}

// `n` pixels of a locked surface of 1 or 2 bytes a pixel from (x, y).
void Read_Row(Pixels const& view, int x, int y, int n, uint16_t* into) {
    // Bytes are widened to 16 bits, so the code after it compares pixels of either depth in one
    // type. The caller must have clipped the row to the surface.
    unsigned char const* p = view.data + long(y) * view.pitch + long(x) * view.bytes;
    if (view.bytes == 2) {
        std::memcpy(into, p, size_t(n) * 2);
    } else {
        for (int i = 0; i < n; ++i) into[i] = p[i];
    }
}

// A row of the ring at (x, y) over `length` entries: saved into `keep`, then `values` written.
void Swap_In(ZBuffer& ring, int x, int y, std::vector<uint16_t> const& values, int length,
             std::vector<uint16_t>& keep, BufferCursor& cursor) {
    // `cursor` stays at the row's first entry, where the blitter starts and where `Swap_Out`
    // begins; a second cursor does the walk. `length` is S times the pixels covered, so entries
    // beyond the blit's own are overwritten as well, which is why they are all kept. `values` must
    // hold at least `length` entries.
    cursor = ring.Cursor_At({x, y - ring.Area.Y});
    Grow_Buffer(keep, size_t(length));
    BufferCursor walk = cursor;
    for (int i = 0; i < length; ++i, walk.Advance()) {
        keep[size_t(i)] = *walk;
        *walk = values[size_t(i)];
    }
}

// Needs the cursor, the kept row and the length of the matching `Swap_In`. The cursor is taken by
// value, so the caller's does not move.
void Swap_Out(BufferCursor cursor, std::vector<uint16_t> const& keep, int length) {
    for (int i = 0; i < length; ++i, cursor.Advance()) *cursor = keep[size_t(i)];
}

// A ring row's `width` values from (x, y), each repeated S times.
void Expand_Ring_Row(ZBuffer& ring, int x, int y, int width) {
    // Ring values 5, 9 at S = 2 become 5, 5, 9, 9. The depth and alpha rings share `row_values`,
    // so each result must be swapped in before the next call.
    BufferCursor walk = ring.Cursor_At({x, y - ring.Area.Y});
    Grow_Buffer(row_values, size_t(width) * S);
    for (int i = 0; i < width; ++i, walk.Advance())
        for (int k = 0; k < S; ++k) row_values[size_t(i) * S + k] = *walk;
}

// x and y are in HD samples and are divided back to find the 1x pixel whose value decides. Outside
// the bounds, or where the block is no longer valid, the answer is the 1x pixel itself.
uint16_t Hd_At(Layer const& layer, Pixels const& pixels, int x, int y) {
    int const px = x / layer.scale, py = y / layer.scale;
    uint16_t const value = pixels.at(px, py);
    Box const& b = layer.bounds;
    if (px >= b.x0 && px < b.x1 && py >= b.y0 && py < b.y1 &&
        Valid(layer, size_t(py) * layer.width + px, value))
        return layer.pixels[size_t(y) * layer.hd_pitch() + x];
    return value;
}

// A copy's target rectangle no longer holds the blocks that were there.
void Clear_Target(Layer& target, int x0, int y0, int x1, int y1) {
    // The rectangle may reach outside the surface, as only its overlap with an area is touched. An
    // area wholly inside goes from the list; one cut by the rectangle stays at full size with some
    // of its pixels uncovered. Clearing 0-15 of an area 10-20 uncovers 10-14 and keeps 10-20
    // listed.
    int kept = 0;
    for (int a = 0; a < target.area_count; ++a) {
        Box const area = target.areas[a];
        int const cx0 = std::max(area.x0, x0), cx1 = std::min(area.x1, x1);
        int const cy0 = std::max(area.y0, y0), cy1 = std::min(area.y1, y1);
        for (int y = cy0; y < cy1; ++y)
            if (cx0 < cx1) std::memset(&target.covered[size_t(y) * target.width + cx0], 0, size_t(cx1 - cx0));
        bool const inside = area.x0 >= x0 && area.x1 <= x1 && area.y0 >= y0 && area.y1 <= y1;
        // Packs the list in place: `kept` is never ahead of `a`, and `area` is a copy, so no entry
        // is lost before it is read.
        if (!inside) target.areas[kept++] = area;
    }
    target.area_count = kept;
    // With no area left nothing can be covered, and empty bounds let `Holding` answer null at
    // once. Otherwise the bounds stay as they were, which may be larger than needed but never too
    // small.
    if (kept == 0) target.bounds = Box{};
}

// A copy enlarged by a whole factor F (the expansion shows its view at render scale 2 so): each
// target pixel takes the HD samples of the source block that cover it, so the HD detail reaches
// the enlarged picture. Only pixels the copy put there from a valid block are taken.
void Copy_Layer_Enlarged(Surface& dst, TRect<int> const& d, Surface& src, TRect<int> const& s, int F) {
    Layer* target = hd::find(&dst);
    Layer* const from = Holding(&src);
    // A target that holds blocks needs its rectangle cleared even when the source has none to
    // give. A copy within one surface is left alone: clearing the target first could drop the
    // blocks to be read.
    if ((target == nullptr && from == nullptr) || &dst == &src) return;
    Timed timed(STAGE_COPIES);
    // Comes before the test of the source, so the old blocks go whether or not new ones arrive.
    if (target != nullptr) Clear_Target(*target, d.X, d.Y, d.X + d.Width, d.Y + d.Height);
    if (from == nullptr || from->bounds.x1 <= s.X || from->bounds.x0 >= s.X + s.Width ||
        from->bounds.y1 <= s.Y || from->bounds.y0 >= s.Y + s.Height)
        return;
    Pixels dv{}, sv{};
    if (!Lock(dst, dv)) return;
    if (!Lock(src, sv)) {
        dst.Unlock();
        return;
    }
    // May build the layer or rebuild it for a new size. `from` stays good, since each layer is an
    // allocation of its own.
    target = hd::make(dst);
    if (target != nullptr) {
        int const fp = from->hd_pitch(), tp = target->hd_pitch();
        for (int a = 0; a < from->area_count; ++a) {
            Box const& area = from->areas[a];
            int const x0 = std::max(area.x0, s.X), x1 = std::min(area.x1, s.X + s.Width);
            int const y0 = std::max(area.y0, s.Y), y1 = std::min(area.y1, s.Y + s.Height);
            // Starts inside out, so the first taken pixel sets all four sides. If none is taken it
            // stays so, and `grow` ignores it.
            Box got{target->width, target->height, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    uint16_t const value = sv.at(x, y);
                    size_t const index = size_t(y) * from->width + x;
                    if (!Valid(*from, index, value)) continue;
                    for (int v = 0; v < F; ++v)
                        for (int u = 0; u < F; ++u) {
                            // Source pixel 3 columns into `s` with F = 2 lands on columns 6 and 7
                            // of `d`. Pixels that fall off the target are skipped one by one,
                            // since `d` is not clipped.
                            int const tx = d.X + (x - s.X) * F + u, ty = d.Y + (y - s.Y) * F + v;
                            if (tx < 0 || ty < 0 || tx >= target->width || ty >= target->height) continue;
                            if (dv.at(tx, ty) != value) continue;
                            size_t const ti = size_t(ty) * target->width + tx;
                            target->covered[ti] = 1;
                            target->expected[ti] = value;
                            target->kind[ti] = from->kind[index];
                            uint16_t* block = target->block(tx, ty);
                            for (int j = 0; j < S; ++j)
                                for (int i = 0; i < S; ++i) {
                                    // u * S + i is the sample's place in the enlarged pixel, from
                                    // 0 to F * S - 1, so dividing by F stays within the source
                                    // block. With F = 2 and S = 3 the left target pixel takes
                                    // source columns 0, 0, 1 and the right one 1, 2, 2.
                                    int const hx = x * S + (u * S + i) / F, hy = y * S + (v * S + j) / F;
                                    block[size_t(j) * tp + i] = from->pixels[size_t(hy) * fp + hx];
                                }
                            got.x0 = std::min(got.x0, tx);
                            got.y0 = std::min(got.y0, ty);
                            got.x1 = std::max(got.x1, tx + 1);
                            got.y1 = std::max(got.y1, ty + 1);
                        }
                }
            target->grow(got.x0, got.y0, got.x1, got.y1);
        }
    }
    dst.Unlock();
    src.Unlock();
}

// Runs after the surfaces' own pixels were copied and works in three steps: gather the blocks
// still valid, clear the target's rectangle, store the gathered blocks. Sizes must match one to
// one; `RB_Hd_Copied` sends other copies elsewhere.
void Copy_Layer(Surface& dst, int dx, int dy, Surface& src, int sx, int sy, int width, int height) {
    Layer* target = hd::find(&dst);
    Layer* const from = Holding(&src);
    if (target == nullptr && from == nullptr) return;
    Timed timed(STAGE_COPIES);
    // A copy within one surface reads blocks the clearing below would drop: take them first.
    struct Taken {
        int x, y;
        uint8_t kind;
    };
    // Static only to save allocations, with no lock: both callers let just the game thread get
    // here. `blocks` holds S * S samples for each entry of `taken`, in the same order.
    static std::vector<Taken> taken;
    static std::vector<uint16_t> blocks;
    taken.clear();
    int const s2 = S * S;
    Pixels dst_view{}, src_view{};
    // False where the source rectangle misses all the blocks. Then neither surface is locked and
    // only the clearing below is done.
    bool const reading = from != nullptr && !(from->bounds.x1 <= sx || from->bounds.x0 >= sx + width ||
                                              from->bounds.y1 <= sy || from->bounds.y0 >= sy + height);
    bool locked = false;
    if (reading) {
        if (!Lock(dst, dst_view)) return;
        if (&src != &dst && !Lock(src, src_view)) {
            dst.Unlock();
            return;
        }
        // One surface is locked once and both names share its view; the unlocking at the end makes
        // the same distinction.
        if (&src == &dst) src_view = dst_view;
        locked = true;
        size_t used = 0;
        for (int a = 0; a < from->area_count; ++a) {
            Box const& area = from->areas[a];
            int const x0 = std::max(area.x0, sx), x1 = std::min(area.x1, sx + width);
            int const y0 = std::max(area.y0, sy), y1 = std::min(area.y1, sy + height);
            for (int y = y0; y < y1; ++y) {
                int const ty = y - sy + dy;
                if (ty < 0 || ty >= dst.Get_Height()) continue;
                for (int x = x0; x < x1; ++x) {
                    int const tx = x - sx + dx;
                    if (tx < 0 || tx >= dst.Get_Width()) continue;
                    // Within one surface the source may be overwritten already; the target holds
                    // what it was.
                    uint16_t const value = &src == &dst ? dst_view.at(tx, ty) : src_view.at(x, y);
                    size_t const index = size_t(y) * from->width + x;
                    if (!Valid(*from, index, value)) continue;
                    // A block goes only where the copy put its own pixel: a stretched or
                    // transparent copy leaves other pixels there, which a block would show wrongly.
                    if (dst_view.at(tx, ty) != value) continue;
                    taken.push_back({tx, ty, from->kind[index]});
                    // Growth may move the storage, so the block's place is kept as the offset
                    // `used` and not as a pointer.
                    Grow_Buffer(blocks, used + size_t(s2));
                    uint16_t const* block = from->block(x, y);
                    for (int j = 0; j < S; ++j)
                        std::memcpy(&blocks[used + size_t(j) * S], block + size_t(j) * from->hd_pitch(),
                                    size_t(S) * 2);
                    used += size_t(s2);
                }
            }
        }
    }
    // Comes after the gathering, and before `make`, whose layer then receives the blocks on
    // cleared ground.
    if (target != nullptr) Clear_Target(*target, dx, dy, dx + width, dy + height);
    if (!taken.empty()) {
        target = hd::make(dst);
        if (target != nullptr) {
            Box got{dst.Get_Width(), dst.Get_Height(), 0, 0};
            size_t used = 0;
            for (Taken const& t : taken) {
                size_t const index = size_t(t.y) * target->width + t.x;
                target->covered[index] = 1;
                // Equal to the value checked when the block was gathered, as the surface has been
                // locked since, so the stored block is valid at once.
                target->expected[index] = dst_view.at(t.x, t.y);
                target->kind[index] = t.kind;
                uint16_t* block = target->block(t.x, t.y);
                for (int j = 0; j < S; ++j)
                    std::memcpy(block + size_t(j) * target->hd_pitch(), &blocks[used + size_t(j) * S],
                                size_t(S) * 2);
                used += size_t(s2);
                got.x0 = std::min(got.x0, t.x);
                got.y0 = std::min(got.y0, t.y);
                got.x1 = std::max(got.x1, t.x + 1);
                got.y1 = std::max(got.y1, t.y + 1);
            }
            target->grow(got.x0, got.y0, got.x1, got.y1);
        }
    }
    if (locked) {
        dst.Unlock();
        if (&src != &dst) src.Unlock();
    }
}

} // namespace

namespace hd {

// Must be called after pixels are covered: `clear` and the overlay go by the areas alone, so a
// covered pixel outside every area would be neither cleared nor shown. The box is clipped to the
// layer, and an empty or inverted one is ignored.
void Layer::grow(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x0 >= x1 || y0 >= y1) return;
    if (bounds.empty()) {
        bounds = Box{x0, y0, x1, y1};
    } else {
        bounds = Box{std::min(bounds.x0, x0), std::min(bounds.y0, y0), std::max(bounds.x1, x1),
                     std::max(bounds.y1, y1)};
    }
    for (int a = 0; a < area_count; ++a) {
        Box& area = areas[a];
        // Boxes that merely touch are joined as well: 0-10 and 10-20 in the same rows become 0-20.
        // Only the first such area is widened and it is not compared with the rest, so areas may
        // come to overlap.
        if (area.x1 >= x0 && area.x0 <= x1 && area.y1 >= y0 && area.y0 <= y1) {
            area = Box{std::min(area.x0, x0), std::min(area.y0, y0), std::max(area.x1, x1),
                       std::max(area.y1, y1)};
            return;
        }
    }
    // With the list full, everything falls into one area. `bounds` already includes the new box,
    // which is why it is updated first.
    if (area_count >= MAX_AREAS) {
        areas[0] = bounds;
        area_count = 1;
    } else {
        areas[area_count++] = Box{x0, y0, x1, y1};
    }
}

// Costs only as much as the areas are large. `pixels`, `expected` and `kind` keep their old
// contents, which is harmless because `Valid` looks at `covered` first.
void Layer::clear() {
    for (int a = 0; a < area_count; ++a) {
        Box const& area = areas[a];
        for (int y = area.y0; y < area.y1; ++y)
            Set_Bytes(&covered[size_t(y) * width + area.x0], 0, area.x1 - area.x0);
    }
    bounds = Box{};
    area_count = 0;
}

// A surface has at most one layer, as `make` looks for its address before adding one, so the
// search ends at the first hit. A layer that no longer matches is reported as absent but is left
// in the list for `make` to rebuild.
Layer* find(Surface const* surface) {
    if (surface == nullptr) return nullptr;
    for (int i = 0; i < layer_count; ++i)
        if (layers[i]->surface == surface) return Matches(*layers[i], *surface) ? layers[i] : nullptr;
    return nullptr;
}

// Answers the surface's layer with its blocks intact if it still matches, else an empty one. Null
// means no HD for this surface: sides outside 1 to MAX_SIDE, a depth other than 1 or 2 bytes, or
// no slot left. Callers must test for it.
Layer* make(Surface& surface) {
    Layer* layer = nullptr;
    for (int i = 0; i < layer_count && layer == nullptr; ++i)
        if (layers[i]->surface == &surface) layer = layers[i];
    if (layer != nullptr && Matches(*layer, surface)) return layer;
    int const w = surface.Get_Width(), h = surface.Get_Height(), bytes = surface.Bytes_Per_Pixel();
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE || bytes < 1 || bytes > 2) return nullptr;
    if (layer == nullptr) {
        if (layer_count >= MAX_LAYERS) return nullptr;
        // Reached only for a surface seen for the first time; a layer that stopped matching is
        // filled in again in its own slot.
        layer = layers[layer_count++] = new Layer;
    }
    layer->surface = &surface;
    layer->width = w;
    layer->height = h;
    layer->bytes = bytes;
    layer->scale = S;
    size_t const n = size_t(w) * size_t(h);
    // `assign` both resizes and zeroes, so nothing of an earlier size or scale remains. The kind
    // starts at 3, the slot the statistics call "other".
    layer->pixels.assign(n * size_t(S) * size_t(S), 0);
    layer->expected.assign(n, 0);
    layer->covered.assign(n, 0);
    layer->kind.assign(n, 3);
    layer->bounds = Box{};
    layer->area_count = 0;
    return layer;
}

// Back to the state at program start, scratch buffers aside. Layer pointers taken before are
// invalid afterwards.
void reset() {
    for (int i = 0; i < layer_count; ++i) delete layers[i];
    layer_count = 0;
    active = false;
    S = 2;
    owner = 0;
    game_thread.store(std::thread::id(), std::memory_order_release);
    std::memset(counts, 0, sizeof counts);
    // The leading :: is needed: inside `hd` the plain name is the function of that name, not the
    // array.
    std::memset(::kind_renders, 0, sizeof ::kind_renders);
    std::memset(::kind_shown, 0, sizeof ::kind_shown);
    busy_us = window_busy = 0;
    std::memset(stage_us, 0, sizeof stage_us);
    window_pictures = over_windows = 0;
    debug_lines = 0;
    overlay_calls = busy_before = 0;
    overlay_cap = 16;
    clock_us = Monotonic_Us;
}

// Makes the calling thread the game thread. Any scale but 3 becomes 2, and the layers are emptied
// when the requested number differs from the present S.
void activate(bool on, int scale) {
    active = on;
    if (scale != S) Clear_All();
    S = scale == 3 ? 3 : 2;
    game_thread.store(std::this_thread::get_id(), std::memory_order_release);
}

int offset_for(int d, int scale) {
    // Integer division rounds toward zero, which the extra -1 takes into account. At scale 2, d =
    // 0 and 1 give 0 and -128; at scale 3, d = 0, 1 and 2 give 0, -85 and -171. A scale of 0 or
    // less answers 0 instead of dividing.
    return scale > 0 ? (-256 * d - 1) / scale : 0;
}

void close_shadow(Layer& layer, Box const& area) {
    // `Close_Shadow` computes with the present S, so a layer of another scale must not reach it:
    // its rows would be addressed wrongly.
    if (layer.scale == S && !area.empty()) Close_Shadow(layer, area);
}

int64_t count(int which) {
    return which >= 0 && which < 7 ? counts[which] : 0;
}

int64_t kind_renders(int kind) {
    return kind >= 0 && kind < 4 ? ::kind_renders[kind] : 0;
}

int64_t kind_shown(int kind) {
    return kind >= 0 && kind < 4 ? ::kind_shown[kind] : 0;
}

} // namespace hd

// Sets up one game. A mode of 1 or less is off, 2 is 2x, and 3 or more asks for 3x, which a
// network game does not get. Everything is set again here, so a fall to 2x in the game before does
// not carry over.
void RB_Hd_Vehicles_Start() {
    int const mode = tv2_enh_hd_vehicles();
    int scale = 2;
    char const* name = "2x";
    if (mode >= 3) {
        if (Network_Game()) {
            std::fprintf(stderr, "hd-vehicles: 3x chosen, 2x for this network game\n");
        } else {
            scale = 3;
            name = "3x";
        }
    }
    bool const on = mode > 1;
    // Reported only on a change, so games that go on with the same setting print nothing.
    if (on != active || (on && scale != S))
        std::fprintf(stderr, "hd-vehicles: %s for this game\n", on ? name : "off");
    active = on;
    S = scale;
    game_thread.store(std::this_thread::get_id(), std::memory_order_release);
    // `busy_us` runs on across games; starting the window at its present value keeps earlier work
    // out of this game's first average.
    window_busy = busy_us;
    over_windows = window_pictures = 0;
    Clear_All();
}

bool RB_Hd_Vehicles_Active() {
    return active;
}

// May fall from 3 to 2 during a game, when `Budget_Step` gives up 3x, so a value read at the start
// of a game can go out of date. The overlay's output is this many times the picture's width and
// height.
extern "C" int tv2_hd_scale() {
    return S;
}

// Turns the engine's number into the slots the statistics print as vehicles, aircraft, buildings
// and other: 1 to 0, 2 to 1, 6 to 2, the rest to 3. It holds for every render until the next call.
void RB_Hd_Owner(int rtti) {
    owner = rtti == 1 ? 0 : rtti == 2 ? 1 : rtti == 6 ? 2 : 3;
}

// Expects the 1x render to be in the draw buffer already. It replays the render S * S - 1 times at
// shifted positions, interleaves the results into the layer, then puts the 1x pixels and depth
// back, so the engine goes on with what it drew. The answer is 0 on every path.
int RB_Hd_Voxel_Passes(TRect<int> const& rect, Vector3& centre, VoxelRenderStruct** list) {
    if (!active) return 0;
    Surface& surface = VoxelDrawSystem::Get_Surface();
    Timed timed(STAGE_PASSES);
    Layer* const layer = hd::make(surface);
    // The rows below are addressed straight in the engine's byte grids with a step of SIDE, so the
    // layer must have exactly that shape.
    if (layer == nullptr || layer->width != SIDE || layer->height != SIDE || layer->bytes != 1) return 0;
    // Comes before the test of the area: the buffer holds a new render by now, so the blocks of
    // the last one must go even if no new ones are made.
    layer->clear();
    // The rectangle with a margin for samples that shift past its edge, cut to the buffer: X = 10
    // and Width = 20 give columns 8 to 32. Columns outside the area are neither saved nor cleared.
    Box const area{std::max(rect.X - 2, 0), std::max(rect.Y - 2, 0), std::min(rect.X + rect.Width + 3, SIDE),
                   std::min(rect.Y + rect.Height + 3, SIDE)};
    if (area.empty()) return 0;
    int const aw = area.x1 - area.x0, ah = area.y1 - area.y0;
    Grow_Buffer(keep_grid, size_t(aw) * ah);
    Grow_Buffer(keep_z, size_t(aw) * ah);
    // Without depth no render reads or writes the depth grid: it is left as it is.
    bool const depth = VoxelDrawSystem::EnableZBuffer != 0;
    for (int y = 0; y < ah; ++y) {
        Copy_Bytes(&keep_grid[size_t(y) * aw], &VoxelDrawBuffer[(area.y0 + y) * SIDE + area.x0], aw);
        if (depth) Copy_Bytes(&keep_z[size_t(y) * aw], &VoxelDrawZBuffer[(area.y0 + y) * SIDE + area.x0], aw);
    }
    int const pitch = layer->hd_pitch();
    // Each render's area rows, kept to be laid side by side once all are in; the first is the 1x
    // render itself.
    size_t const plane = size_t(aw) * ah;
    // Room for 3 planes at 2x and 8 at 3x; render c is kept in plane c - 1.
    Grow_Buffer(sub_renders, plane * size_t(S * S - 1));
    for (int c = 1; c < S * S; ++c) {
        for (int y = area.y0; y < area.y1; ++y) {
            // Each replay starts from an empty grid, or pixels of the render before would show
            // through where this one draws nothing.
            Set_Bytes(&VoxelDrawBuffer[y * SIDE + area.x0], 0, aw);
            if (depth) Set_Bytes(&VoxelDrawZBuffer[y * SIDE + area.x0], 0, aw);
        }
        // c counts the samples of a block row by row, so c % S is the column and c / S the row. At
        // S = 2, c = 3 is the lower right sample, with both offsets -128.
        RB_Hd_Voxel_Dx = hd::offset_for(c % S, S);
        RB_Hd_Voxel_Dy = hd::offset_for(c / S, S);
        RB_Hd_Voxel_Replay(centre, list);
        uint8_t* const kept = &sub_renders[plane * size_t(c - 1)];
        for (int y = 0; y < ah; ++y)
            Copy_Bytes(&kept[size_t(y) * aw], &VoxelDrawBuffer[(area.y0 + y) * SIDE + area.x0], aw);
    }
    for (int dy = 0; dy < S; ++dy)
        for (int y = 0; y < ah; ++y) {
            uint8_t const* from[3] = {};
            for (int dx = 0; dx < S; ++dx) {
                int const c = dy * S + dx;
                // Sample (0, 0) of a block is the unshifted 1x render saved in `keep_grid`; the
                // others come from their planes.
                from[dx] = (c == 0 ? keep_grid.data() : &sub_renders[plane * size_t(c - 1)]) + size_t(y) * aw;
            }
            uint16_t* const hd_row =
                &layer->pixels[size_t((area.y0 + y) * S + dy) * pitch + size_t(area.x0) * S];
            if (S == 2)
                Interleave2(hd_row, from[0], from[1], aw);
            else
                for (int x = 0; x < aw; ++x)
                    for (int dx = 0; dx < 3; ++dx) hd_row[x * 3 + dx] = from[dx][x];
        }
    // Without this the engine's next ordinary render would come out shifted by the last offset.
    RB_Hd_Voxel_Dx = RB_Hd_Voxel_Dy = 0;
    if (S == 3) {
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                uint8_t const colour = keep_grid[size_t(y - area.y0) * aw + (x - area.x0)];
                if (colour == 0) continue;
                uint16_t* block = layer->block(x, y);
                for (int j = 0; j < S; ++j)
                    for (int i = 0; i < S; ++i)
                        if (block[size_t(j) * pitch + i] == 0) {
                            block[size_t(j) * pitch + i] = colour;
                            ++counts[C_FILL];
                        }
            }
    }
    // Only for a render that holds shadow data and no voxel data, because the filling writes index
    // 1, which would be a wrong colour inside a body.
    if (VoxelShadowRenderDataCount > 0 && VoxelRenderDataCount == 0) Close_Shadow(*layer, area);
    for (int y = 0; y < ah; ++y) {
        // Puts back what the replays overwrote; blits from the draw buffer and later depth tests
        // must see the 1x render.
        Copy_Bytes(&VoxelDrawBuffer[(area.y0 + y) * SIDE + area.x0], &keep_grid[size_t(y) * aw], aw);
        if (depth) Copy_Bytes(&VoxelDrawZBuffer[(area.y0 + y) * SIDE + area.x0], &keep_z[size_t(y) * aw], aw);
        size_t const at = size_t(area.y0 + y) * SIDE + area.x0;
        for (int x = 0; x < aw; ++x) layer->expected[at + x] = keep_grid[size_t(y) * aw + x];
        // The whole area is covered, empty pixels included: a pixel that is 0 at 1x may still hold
        // HD samples along the outline, and `Bit_Blit` takes those through its rule for zero
        // sources.
        Set_Bytes(&layer->covered[at], 1, aw);
        Set_Bytes(&layer->kind[at], uint8_t(owner), aw);
    }
    layer->grow(area.x0, area.y0, area.x1, area.y1);
    ++counts[C_RENDERS];
    ++kind_renders[owner];
    return 0;
}

// Stands in front of the engine's blit. The ordinary blit is run once on every path and its answer
// is returned, so the 1x picture and the rings are what they would be without HD; the rest only
// adds blocks to the target's layer.
bool Bit_Blit(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
              TRect<int> const& src_window, TRect<int> const& src_rect, Blitter const& blitter, int depth,
              ZGradientType gradient, int alpha_level,
#if TV2_EDITION_QM
              unsigned short tint,
#endif
              int extra) {
    auto const ordinary = [&] {
        return Bit_Blit_Core_Native(dest, dst_window, dst_rect, source, src_window, src_rect, blitter, depth,
                                    gradient, alpha_level,
#if TV2_EDITION_QM
                                    tint,
#endif
                                    extra);
    };
    // The thread first: another thread's blit reads nothing else of this state.
    if (!On_Game_Thread() || !active) return ordinary();
    Layer* const from = Holding(&source);
    Layer* const onto = Holding(&dest);
    if (from == nullptr && onto == nullptr) return ordinary();
    // Repeats the clipping on copies of the rectangles, to learn which pixels the blit will touch.
    // `ordinary` still receives the caller's own arguments.
    TRect<int> const dw = Intersect(dst_window, dest.Get_Rect());
    TRect<int> const sw = Intersect(src_window, source.Get_Rect());
    TRect<int> d = dst_rect, s = src_rect;
    if (!dw.Is_Valid() || !sw.Is_Valid() || !d.Is_Valid() || !s.Is_Valid() || !Blit_Clip(d, dw, s, sw))
        return ordinary();
    // `Blit_Clip` leaves `d` and `s` relative to their windows; adding the window's origin gives
    // surface coordinates.
    int const dx = dw.X + d.X, dy = dw.Y + d.Y;
    int sx = sw.X + s.X, sy = sw.Y + s.Y;
    int width = std::min(std::min(s.Width, d.Width), dest.Get_Width() - dx);
    int height = std::min(s.Height, d.Height);
    bool const plain = Is_Plain(blitter);
    // Two cases need no blitter on HD rows. Without source blocks, whatever is drawn over the
    // target's blocks fails their check of value by itself. A plain blit's blocks can be carried
    // over as they are, once the pixels are in place.
    if (from == nullptr || plain) {
        bool const done = ordinary();
        if (done && plain && width > 0 && height > 0) Copy_Layer(dest, dx, dy, source, sx, sy, width, height);
        return done;
    }
    // Only the part of the blit over the source layer's bounds carries HD content.
    int const cx0 = std::max(sx, from->bounds.x0), cy0 = std::max(sy, from->bounds.y0);
    int const cx1 = std::min(sx + width, from->bounds.x1), cy1 = std::min(sy + height, from->bounds.y1);
    if (cx0 >= cx1 || cy0 >= cy1 || dest.Bytes_Per_Pixel() >= 3) return ordinary();
    // The target moves along with the part cut off: if the blit starts at source column 0 and the
    // bounds at 5, a target at 100 becomes 105.
    int const ax = dx + (cx0 - sx), ay = dy + (cy0 - sy);
    sx = cx0;
    sy = cy0;
    width = cx1 - cx0;
    height = cy1 - cy0;

    Timed timed(STAGE_BLITS);
    int const db = dest.Bytes_Per_Pixel(), sb = source.Bytes_Per_Pixel();
    size_t const n = size_t(width) * size_t(height);
    // The target as it was before the blit. It serves twice: to find the pixels the blit changed,
    // and as the background the HD blit draws onto. It therefore has to be read before `ordinary`
    // runs.
    Grow_Buffer(before, n);
    {
        Pixels view{};
        if (Lock(dest, view)) {
            for (int y = 0; y < height; ++y) Read_Row(view, ax, ay + y, width, &before[size_t(y) * width]);
            dest.Unlock();
        }
    }
    if (!ordinary()) return false;
    Pixels dv{}, sv{};
    // From here a failure costs only the HD detail: the 1x blit is done, so the answer stays true.
    if (!Lock(source, sv)) return true;
    if (!Lock(dest, dv)) {
        source.Unlock();
        return true;
    }
    // May answer a layer newly made and empty, while `onto` is the one that held blocks before.
    // The two are compared below before any background block is used.
    Layer* const target = hd::make(dest);
    if (target == nullptr) {
        dest.Unlock();
        source.Unlock();
        return true;
    }
    int const hw = width * S;
    Grow_Buffer(src_row, size_t(hw) * 2);
    Grow_Buffer(dst_row, size_t(hw) * 2);
    Grow_Buffer(out, n * S * S);
    Grow_Buffer(chg, n);
    Grow_Buffer(source_values, n);
    Grow_Buffer(after, n);
    Grow_Buffer(row_valid, size_t(width));
    // Sixteen bytes more than the pixels, so that a 16-byte load starting at the last pixel stays
    // inside the buffer; they are zeroed below to read as untaken.
    Grow_Buffer(take_row, n + 16);
    Grow_Buffer(unchanged_row, size_t(width));
    Grow_Buffer(taken_span, size_t(height) * 2);
    ZBuffer* const zring = Has_Ring(DepthBuffer) ? DepthBuffer : nullptr;
    ZBuffer* const aring = Has_Ring(AlphaBuffer) ? AlphaBuffer : nullptr;
    int const fp = from->hd_pitch(), tp = target->hd_pitch();
    // Taken after the buffers have grown, since growing may move them.
    uint8_t* const valids = row_valid.data();
    uint8_t* const changed = chg.data();
    // What the ordinary blit changed decides which blocks are taken before any HD row is made: a
    // pixel is taken where the blit changed it, or where its source is 0 beside a changed one (the
    // rim a transparent source pixel keeps); the rows above and below the blit count as unchanged.
    // Each row's HD work then covers only its taken pixels' span.
    for (int y = 0; y < height; ++y) {
        uint16_t const* const befores = &before[size_t(y) * width];
        Read_Row(sv, sx, sy + y, width, &source_values[size_t(y) * width]);
        uint16_t* const now = &after[size_t(y) * width];
        Read_Row(dv, ax, ay + y, width, now);
        // Judged by value: a pixel drawn again in its old colour counts as unchanged.
        for (int x = 0; x < width; ++x) changed[size_t(y) * width + x] = now[x] != befores[x];
    }
    std::fill(unchanged_row.begin(), unchanged_row.begin() + width, uint8_t(0));
    std::memset(take_row.data() + n, 0, 16);
    int* const span = taken_span.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* const take = take_row.data() + size_t(y) * width;
        uint8_t const* const c = changed + size_t(y) * width;
        uint8_t const* const up = y > 0 ? c - width : unchanged_row.data();
        uint8_t const* const down = y + 1 < height ? c + width : unchanged_row.data();
        uint16_t const* const svals = &source_values[size_t(y) * width];
        auto const take_at = [&](int x) {
            uint8_t const left = x > 0 ? c[x - 1] : 0, right = x + 1 < width ? c[x + 1] : 0;
            // With a row of source values 0, 0, 7 where only the third pixel changed, the second
            // is taken, being 0 beside a changed pixel, and the first is not. All the flags are 0
            // or 1, so bitwise operators serve without branches.
            return uint8_t(c[x] | ((svals[x] == 0) & (left | right | up[x] | down[x])));
        };
        int x = 0;
#if defined(__SSE2__)
        if (width > 0) take[0] = take_at(0);
        // The wide loop reads each pixel's left and right neighbour, so it starts at 1 and stops
        // while one pixel is still to its right: the load from c + x + 1 ends at x + 16, which x +
        // 17 <= width keeps inside the row.
        x = 1;
        __m128i const zero = _mm_setzero_si128();
        for (; x + 17 <= width; x += 16) {
            auto const bytes = [](uint8_t const* p) {
                return _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
            };
            __m128i const source_zero = _mm_packs_epi16(
                _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(svals + x)), zero),
                _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(svals + x + 8)), zero));
            __m128i const beside = _mm_or_si128(_mm_or_si128(bytes(c + x - 1), bytes(c + x + 1)),
                                                _mm_or_si128(bytes(up + x), bytes(down + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(take + x),
                             _mm_or_si128(bytes(c + x), _mm_and_si128(source_zero, beside)));
        }
#endif
        for (; x < width; ++x) take[x] = take_at(x);
        int first = 0, last = width - 1;
        while (first < width && !take[first]) ++first;
        while (last >= first && !take[last]) --last;
        // Stored as first and one past the last. A row with nothing taken gives width and width,
        // an empty span that both loops below skip.
        span[2 * y] = first;
        span[2 * y + 1] = last + 1;
    }
    bool refill_open = true;
    for (int y = 0; y < height; ++y) {
        int const f = span[2 * y], e = span[2 * y + 1];
        if (f >= e) continue;
        // The rows are made from the span's first pixel; the blitter is given the row's pixels from
        // there as its row (it is given no displacement, so it reads no pixel past the span).
        int const m = e - f, drawn = m * S;
        // Each pixel's 1x values and validity once for its S sub-rows; 0 bits: neither block valid.
        uint16_t const* const befores = &before[size_t(y) * width + f];
        uint16_t const* const svals = &source_values[size_t(y) * width + f];
        size_t const srow = size_t(sy + y) * from->width + sx + f,
                     drow = size_t(ay + y) * target->width + ax + f;
        // Writes the source bit afresh, which also removes the bits of the row before; the
        // target's bit is added afterwards.
        Valid_Bits(valids, m, &from->covered[srow], &from->expected[srow], svals, 1, false);
        // Without earlier blocks `onto` is null and differs from `target`, so the background is
        // the repeated 1x pixels. The test uses the values from before the blit, since the
        // target's pixels have changed by now.
        if (onto == target)
            Valid_Bits(valids, m, &target->covered[drow], &target->expected[drow], befores, 2, true);
        for (int j = 0; j < S; ++j) {
            uint16_t const* const srcs = &from->pixels[size_t((sy + y) * S + j) * fp + size_t(sx + f) * S];
            uint16_t const* const dsts = &target->pixels[size_t((ay + y) * S + j) * tp + size_t(ax + f) * S];
            // The blitter reads its rows as the surfaces' own pixel types, so the rows are built
            // in one of the four pairings of 1 and 2 bytes.
            if (sb == 1 && db == 2)
                Build_Rows<uint8_t, uint16_t>(m, valids, svals, srcs, dsts, befores);
            else if (sb == 1)
                Build_Rows<uint8_t, uint8_t>(m, valids, svals, srcs, dsts, befores);
            else if (db == 2)
                Build_Rows<uint16_t, uint16_t>(m, valids, svals, srcs, dsts, befores);
            else
                Build_Rows<uint16_t, uint8_t>(m, valids, svals, srcs, dsts, befores);
            BufferCursor zc{}, ac{}, zdummy{}, adummy{};
            // The blitter advances one ring entry for each sample, so the 1x entries are spread
            // out S times in the ring itself for this one call.
            if (zring != nullptr) {
                Expand_Ring_Row(*zring, ax + f, ay + y, e - f);
                Swap_In(*zring, ax + f, ay + y, row_values, drawn, keep_depth, zc);
            }
            if (aring != nullptr) {
                Expand_Ring_Row(*aring, ax + f, ay + y, e - f);
                Swap_In(*aring, ax + f, ay + y, row_values, drawn, keep_alpha, ac);
            }
            // A blitter given no ring reads "nothing drawn" and "fully shown"; one that may store
            // into them gets them filled again for each sub-row.
            if (zring == nullptr || aring == nullptr) {
                // The constant rows are filled once, and again only if this blitter may have
                // written into them. They are prepared when either ring is absent.
                if (refill_open) Fill_Open(hw);
                refill_open = blitter.Writes_Buffers();
                zdummy = {open_depth.data(), open_depth.data(), open_depth.data() + drawn};
                adummy = {open_alpha.data(), open_alpha.data(), open_alpha.data() + drawn};
            }
            int const saved_row = BlitRowPixels;
            // The samples from the span's start to the end of the row: width 40, S = 2 and a span
            // from 10 give 80 - 20 = 60. The engine's value is put back right after the call.
            BlitRowPixels = hw - f * S;
#if TV2_EDITION_QM
            if (tint != 0)
                blitter.Blit_Copy_Tinted(dst_row.data(), src_row.data(), drawn, -1, zring ? zc : zdummy,
                                         aring ? ac : adummy, alpha_level, 0, tint);
            else
#endif
                blitter.BlitForward(dst_row.data(), src_row.data(), drawn, -1, zring ? zc : zdummy,
                                    aring ? ac : adummy, alpha_level, 0);
            BlitRowPixels = saved_row;
            // Must come before the next sub-row, whose `Expand_Ring_Row` reads the same entries
            // again, and it also restores those past the span, which belong to other pixels. Depth
            // written by the HD blit is dropped with it, so the ring keeps the ordinary blit's.
            if (zring != nullptr) Swap_Out(zc, keep_depth, drawn);
            if (aring != nullptr) Swap_Out(ac, keep_alpha, drawn);
            // `out` is laid out for the full width, so the storing loop finds a pixel's samples by
            // its column whatever the span. Only the spans are filled.
            uint16_t* const result = &out[(size_t(y) * S + j) * size_t(hw) + size_t(f) * S];
            unsigned char const* const row = dst_row.data();
            if (db == 1) {
                for (int i = 0; i < drawn; ++i) result[i] = row[i];
            } else {
                std::memcpy(result, row, size_t(drawn) * 2);
            }
        }
    }
    Box got{target->width, target->height, 0, 0};
    uint8_t* const covered = target->covered.data();
    uint16_t* const expected = target->expected.data();
    uint8_t* const kinds = target->kind.data();
    uint8_t const* const from_kinds = from->kind.data();
    int64_t pixels = 0;
    for (int y = 0; y < height; ++y) {
        int const f = span[2 * y], e = span[2 * y + 1];
        if (f >= e) continue;
        uint8_t const* const take = take_row.data() + size_t(y) * width;
        uint8_t const* const c = changed + size_t(y) * width;
        int const ty = ay + y;
        for (int x = f; x < e; ++x) {
#if defined(__SSE2__)
            // Sixteen untaken pixels at a time are passed over (the rows are padded with untaken ones).
            if (((x - f) & 15) == 0) {
                // The step stays a multiple of 16 from f, so the test above holds again after a
                // skip. Near the row's end the load takes in the next row's flags, or the padding
                // after the last row; a flag set there merely ends the skipping early.
                while (x < e && _mm_movemask_epi8(_mm_cmpeq_epi8(
                                    _mm_loadu_si128(reinterpret_cast<__m128i const*>(take + x)),
                                    _mm_setzero_si128())) == 0xFFFF)
                    x += 16;
                if (x >= e) break;
            }
#endif
            if (!take[x]) continue;
            size_t const at = size_t(y) * width + x;
            int const tx = ax + x;
            size_t const ti = size_t(ty) * target->width + tx;
            uint16_t const now = after[at];
            covered[ti] = 1;
            // The pixel as the ordinary blit left it, so the new block is valid until something
            // else changes that pixel.
            expected[ti] = now;
            // The kind travels with the block, which lets the overlay count shown pixels by what
            // was rendered.
            kinds[ti] = from_kinds[size_t(sy + y) * from->width + (sx + x)];
            uint16_t* block = target->block(tx, ty);
            for (int j = 0; j < S; ++j)
                std::memcpy(block + size_t(j) * tp, &out[(size_t(y) * S + j) * size_t(hw) + size_t(x) * S],
                            size_t(S) * 2);
            ++pixels;
            // A diagnostic: prints changed pixels whose first HD sample differs from the 1x
            // result. The first sample comes from the unshifted render, so the two are expected to
            // agree for the most part.
            if (Stats() && c[x] && block[0] != now && debug_lines < 20) {
                ++debug_lines;
                std::fprintf(
                    stderr,
                    "hd-vehicles: blit %d->%d bpp, 2x %04x 1x %04x before %04x src %02x src2x %04x vt %p\n",
                    sb, db, block[0], now, before[at], source_values[at],
                    Hd_At(*from, sv, (sx + x) * S, (sy + y) * S), static_cast<void const*>(&typeid(blitter)));
            }
        }
        // Uses the span rather than each taken pixel, which may be a little wide but covers all of
        // them, as `grow` needs.
        got.x0 = std::min(got.x0, ax + f);
        got.y0 = std::min(got.y0, ty);
        got.x1 = std::max(got.x1, ax + e);
        got.y1 = std::max(got.y1, ty + 1);
    }
    counts[C_PIXELS] += pixels;
    target->grow(got.x0, got.y0, got.x1, got.y1);
    ++counts[C_BLITS];
    dest.Unlock();
    source.Unlock();
    return true;
}

// Called once the copy's pixels are in place, as the blocks are checked against what the target
// holds now. Source and target rectangles choose one of three ways: enlarged by a whole factor,
// one to one, or any other stretch.
void RB_Hd_Copied(Surface* dst, TRect<int> const& dst_rect, Surface* src, TRect<int> const& src_rect) {
    if (!On_Game_Thread() || !active || dst == nullptr || src == nullptr) return;
    int const w = std::min(dst_rect.Width, src_rect.Width), h = std::min(dst_rect.Height, src_rect.Height);
    // Also keeps the division below from a source width of 0.
    if (w < 1 || h < 1) return;
    int const F = dst_rect.Width / src_rect.Width;
    // The division rounds down, so the exact products are tested: 320 x 200 to 640 x 400 has F = 2
    // and passes, while 640 x 400 to 800 x 600 has F = 1 and goes on to the clearing. Both
    // directions must have the same factor.
    if (F >= 2 && dst_rect.Width == F * src_rect.Width && dst_rect.Height == F * src_rect.Height) {
        Copy_Layer_Enlarged(*dst, dst_rect, *src, src_rect, F);
        return;
    }
    if (dst_rect.Width != src_rect.Width || dst_rect.Height != src_rect.Height) {
        // Any other stretch moves pixels off their source's grid: a block taken one to one would
        // show another pixel's detail wherever the colours happen to agree, so none is carried and
        // the blocks the copy covered go.
        if (Layer* const target = hd::find(dst)) {
            Timed timed(STAGE_COPIES);
            Clear_Target(*target, dst_rect.X, dst_rect.Y, dst_rect.X + dst_rect.Width,
                         dst_rect.Y + dst_rect.Height);
        }
        return;
    }
    Copy_Layer(*dst, dst_rect.X, dst_rect.Y, *src, src_rect.X, src_rect.Y, w, h);
}

namespace {

// One row of an area at scale K: valid blocks opaque, the rest transparent in the picture's colour.
template <int K>
void Overlay_Row(Layer const& layer, uint16_t const* row, int y, int x0, int x1, uint32_t* target,
                 size_t out_pitch, int64_t& shown, int64_t& mismatched, int64_t* by_kind) {
    // Every pixel from x0 to x1 is written, valid or not, so the host's buffer needs no clearing
    // inside an area. `target` points at column 0 of the first of the K output rows.
    size_t const li = size_t(y) * layer.width;
    int const lp = layer.hd_pitch();
    uint8_t const* covered = &layer.covered[li];
    uint16_t const* expected = &layer.expected[li];
    uint16_t const* hd_rows = &layer.pixels[size_t(y) * K * lp];
    uint8_t const* kinds = &layer.kind[li];
    uint32_t const* const opaque = Opaque_Table();
    // Counted in locals: through the references every store to the picture would reload them.
    int64_t row_shown = 0, row_mismatched = 0, row_kind[4] = {};
    for (int x = x0; x < x1; ++x) {
        uint16_t p;
        // The picture's rows come from the host with any pitch, so the pixel is copied out instead
        // of loaded as an aligned word.
        std::memcpy(&p, &row[x], 2);
        uint32_t* out = target + size_t(x) * K;
        // The check is made against the picture being shown, not the surface, so whatever was
        // drawn over the vehicle in that picture hides the block.
        if (covered[x] && expected[x] == p) {
            uint16_t const* block = hd_rows + size_t(x) * K;
            for (int j = 0; j < K; ++j)
                for (int i = 0; i < K; ++i)
                    out[size_t(j) * out_pitch + i] = opaque[block[size_t(j) * lp + i]];
            ++row_shown;
            ++row_kind[kinds[x] & 3];
            // Counts shown blocks whose first sample differs from the 1x pixel. It is a measure
            // for the statistics; the block is shown all the same.
            row_mismatched += block[0] != p;
        } else {
            uint32_t const clear = opaque[p] & 0x00FFFFFFu;
            for (int j = 0; j < K; ++j)
                for (int i = 0; i < K; ++i) out[size_t(j) * out_pitch + i] = clear;
        }
    }
    shown += row_shown;
    mismatched += row_mismatched;
    for (int k = 0; k < 4; ++k) by_kind[k] += row_kind[k];
}

#if defined(__SSE2__)
// Eight 5-6-5 pixels widened as the table widens them, alpha in the top byte of each 16-bit lane
// of `alpha` (0xFF00 or 0): the low four pixels' words in `lo`, the high four's in `hi`. Each
// channel's top-bit repetition is one high multiply of the channel at the top of its lane:
// (r << 11) * 264 >> 16 = 8r + r / 4, (g << 5) * 8320 >> 16 = 4g + g / 16.
inline void Widen8(__m128i v, __m128i alpha, __m128i& lo, __m128i& hi) {
    // Checked at the top of the range: red 31 is 0xF800, and 63488 * 264 >> 16 = 255; green 63 is
    // 0x07E0, and 2016 * 8320 >> 16 = 255.
    __m128i const five = _mm_set1_epi16(264);
    __m128i const r8 = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(short(0xF800))), five);
    __m128i const g8 = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(8320));
    // The shift pushes red and green out of the lane and leaves blue at its top, where red's
    // factor fits it too.
    __m128i const b8 = _mm_mulhi_epu16(_mm_slli_epi16(v, 11), five);
    __m128i const gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
    __m128i const ar = _mm_or_si128(alpha, r8);
    // Each pixel's low word is green and blue and its high word alpha and red, so interleaving the
    // two gives 32-bit words in the order of `Widen`.
    lo = _mm_unpacklo_epi16(gb, ar);
    hi = _mm_unpackhi_epi16(gb, ar);
}

// The sum of the eight 16-bit lanes.
inline int64_t Lane_Sum(__m128i v) {
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    int64_t sum = 0;
    for (uint16_t lane : lanes) sum += lane;
    return sum;
}

// The 2x row eight pixels at a time, the same words and counts as the table's; the rest of the
// row is left to it. The table's loads are what the overlay spends its time on at 2x.
int Overlay_Row2_Wide(Layer const& layer, uint16_t const* row, int y, int x0, int x1, uint32_t* target,
                      size_t out_pitch, int64_t& shown, int64_t& mismatched, int64_t* by_kind) {
    // Answers the first pixel it did not write, x0 itself for a row under eight pixels, and the
    // caller hands that on to `Overlay_Row`. Its counts are added to the caller's totals, so no
    // pixel may be given to both.
    size_t const li = size_t(y) * layer.width;
    int const lp = layer.hd_pitch();
    uint8_t const* covered = &layer.covered[li];
    uint16_t const* expected = &layer.expected[li];
    uint16_t const* hd_top = &layer.pixels[size_t(y) * 2 * lp];
    uint16_t const* hd_bottom = hd_top + lp;
    uint8_t const* kinds = &layer.kind[li];
    __m128i const zero = _mm_setzero_si128();
    __m128i const opaque = _mm_set1_epi16(short(0xFF00));
    __m128i const three = _mm_set1_epi16(3);
    // Counted per lane: a true lane is all ones, so subtracting it counts one. A row is at most
    // 8192 pixels, 1024 steps, which a 16-bit lane holds.
    __m128i n_shown = zero, n_mismatched = zero, n_kind[4] = {zero, zero, zero, zero};
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        __m128i const p = _mm_loadu_si128(reinterpret_cast<__m128i const*>(row + x));
        __m128i const e = _mm_loadu_si128(reinterpret_cast<__m128i const*>(expected + x));
        __m128i const c8 = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(covered + x));
        __m128i const bare8 = _mm_cmpeq_epi8(c8, zero);
        __m128i const bare16 = _mm_unpacklo_epi8(bare8, bare8);
        __m128i const valid16 = _mm_andnot_si128(bare16, _mm_cmpeq_epi16(e, p));
        // Runs of all-shown or all-transparent pixels are the common case: each skips the other's work.
        int const lanes = _mm_movemask_epi8(valid16);
        // The transparent words: each pixel's colour twice along the row, alpha 0.
        __m128i clear[4] = {zero, zero, zero, zero};
        if (lanes != 0xFFFF) {
            __m128i clear_lo, clear_hi;
            Widen8(p, zero, clear_lo, clear_hi);
            clear[0] = _mm_unpacklo_epi32(clear_lo, clear_lo);
            clear[1] = _mm_unpackhi_epi32(clear_lo, clear_lo);
            clear[2] = _mm_unpacklo_epi32(clear_hi, clear_hi);
            clear[3] = _mm_unpackhi_epi32(clear_hi, clear_hi);
        }
        // Nothing valid: both rows get the transparent words, and the counters need no update.
        if (lanes == 0) {
            for (int j = 0; j < 2; ++j) {
                __m128i* out = reinterpret_cast<__m128i*>(target + size_t(j) * out_pitch + size_t(x) * 2);
                for (int k = 0; k < 4; ++k) _mm_storeu_si128(out + k, clear[k]);
            }
            continue;
        }
        // A pixel's 16-bit mask is doubled twice, to 32 bits for an output word and then to the
        // two words the pixel has in a row. Eight pixels thus fill the four registers.
        __m128i const m_lo = _mm_unpacklo_epi16(valid16, valid16);
        __m128i const m_hi = _mm_unpackhi_epi16(valid16, valid16);
        __m128i const mask[4] = {_mm_unpacklo_epi32(m_lo, m_lo), _mm_unpackhi_epi32(m_lo, m_lo),
                                 _mm_unpacklo_epi32(m_hi, m_hi), _mm_unpackhi_epi32(m_hi, m_hi)};
        __m128i first = zero;
        for (int j = 0; j < 2; ++j) {
            uint16_t const* hd = (j == 0 ? hd_top : hd_bottom) + size_t(x) * 2;
            __m128i const h0 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(hd));
            __m128i const h1 = _mm_loadu_si128(reinterpret_cast<__m128i const*>(hd + 8));
            if (j == 0) {
                // Each block's first word, sign-extended so that the signed pack keeps it whole.
                first = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(h0, 16), 16),
                                        _mm_srai_epi32(_mm_slli_epi32(h1, 16), 16));
            }
            __m128i words[4];
            Widen8(h0, opaque, words[0], words[1]);
            Widen8(h1, opaque, words[2], words[3]);
            __m128i* out = reinterpret_cast<__m128i*>(target + size_t(j) * out_pitch + size_t(x) * 2);
            if (lanes == 0xFFFF) {
                for (int k = 0; k < 4; ++k) _mm_storeu_si128(out + k, words[k]);
            } else {
                for (int k = 0; k < 4; ++k)
                    _mm_storeu_si128(out + k, _mm_or_si128(_mm_and_si128(mask[k], words[k]),
                                                           _mm_andnot_si128(mask[k], clear[k])));
            }
        }
        n_shown = _mm_sub_epi16(n_shown, valid16);
        // A lane counts where the pixel is valid and its block's first sample is not the picture's
        // pixel, the same test as in `Overlay_Row`.
        n_mismatched = _mm_sub_epi16(n_mismatched, _mm_andnot_si128(_mm_cmpeq_epi16(first, p), valid16));
        __m128i const k16 = _mm_and_si128(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(kinds + x)), zero), three);
        for (int k = 0; k < 4; ++k)
            n_kind[k] = _mm_sub_epi16(n_kind[k],
                                      _mm_and_si128(valid16, _mm_cmpeq_epi16(k16, _mm_set1_epi16(short(k)))));
    }
    shown += Lane_Sum(n_shown);
    mismatched += Lane_Sum(n_mismatched);
    for (int k = 0; k < 4; ++k) by_kind[k] += Lane_Sum(n_kind[k]);
    return x;
}
#endif

#if defined(HD_WIDE_ROWS)
#define HD_AVX2 __attribute__((target("avx2,popcnt")))
// Sixteen pixels widened in order: pixels 0-7's words in `lo`, 8-15's in `hi` (the lane swap
// first, since the unpacks work within each 128-bit half).
HD_AVX2 inline void Widen16(__m256i v, __m256i alpha, __m256i& lo, __m256i& hi) {
    // The order of quarters 0, 1, 2, 3 becomes 0, 2, 1, 3, so the unpacks of the low halves yield
    // pixels 0-7. `alpha` is not swapped and must therefore be the same in every lane, as both
    // values passed here are.
    v = _mm256_permute4x64_epi64(v, 0xD8);
    __m256i const five = _mm256_set1_epi16(264);
    __m256i const r8 = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(short(0xF800))), five);
    __m256i const g8 =
        _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(8320));
    __m256i const b8 = _mm256_mulhi_epu16(_mm256_slli_epi16(v, 11), five);
    __m256i const gb = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8);
    __m256i const ar = _mm256_or_si256(alpha, r8);
    lo = _mm256_unpacklo_epi16(gb, ar);
    hi = _mm256_unpackhi_epi16(gb, ar);
}

// The 2x row sixteen pixels at a time, as `Overlay_Row2_Wide` does eight; the counts come from
// the lane masks' bits.
HD_AVX2 int Overlay_Row2_Avx2(Layer const& layer, uint16_t const* row, int y, int x0, int x1,
                              uint32_t* target, size_t out_pitch, int64_t& shown, int64_t& mismatched,
                              int64_t* by_kind) {
    // Must run only where `Cpu_Has_Avx2` said yes. It answers x1 for rows of 16 pixels or more,
    // and x0 for shorter ones, which it leaves untouched.
    size_t const li = size_t(y) * layer.width;
    int const lp = layer.hd_pitch();
    uint8_t const* covered = &layer.covered[li];
    uint16_t const* expected = &layer.expected[li];
    uint16_t const* hd_top = &layer.pixels[size_t(y) * 2 * lp];
    uint8_t const* kinds = &layer.kind[li];
    __m256i const zero = _mm256_setzero_si256();
    __m256i const opaque = _mm256_set1_epi16(short(0xFF00));
    // Each of four pixels' words twice, for the transparent blocks and the masks.
    __m256i const twice_lo = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    __m256i const twice_hi = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    // Bits of the lane masks: two a valid pixel, two a valid block whose first word is the
    // pixel's, one each a kind's bit.
    int64_t valid_bits = 0, same_bits = 0, bit0 = 0, bit1 = 0, both = 0;
    __m256i const ones = _mm256_cmpeq_epi16(zero, zero);
    __m256i const index = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    int x = x0;
    for (;; x += 16) {
        // A row's rest of 1 to 15 pixels is its last sixteen again, written the same and counted
        // only in the lanes not yet counted.
        __m256i fresh = ones;
        if (x + 16 > x1) {
            if (x >= x1 || x1 - x0 < 16) break;
            // For x0 = 0 and x1 = 20 the second round arrives with x = 16 and moves back to 4. The
            // threshold is 16 - 4 - 1 = 11, so lanes 12 to 15 are fresh: pixels 16 to 19.
            fresh = _mm256_cmpgt_epi16(index, _mm256_set1_epi16(short(x - (x1 - 16) - 1)));
            x = x1 - 16;
        }
        __m256i const p = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(row + x));
        __m256i const e = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(expected + x));
        __m256i const c16 =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(covered + x)));
        __m256i const valid = _mm256_andnot_si256(_mm256_cmpeq_epi16(c16, zero), _mm256_cmpeq_epi16(e, p));
        // `valid` decides what is drawn and `counted` what is added up. Keeping them apart is what
        // allows the last step to draw pixels again without counting them twice.
        __m256i const counted = _mm256_and_si256(valid, fresh);
        uint32_t const lanes = uint32_t(_mm256_movemask_epi8(valid));
        __m256i clear[4] = {zero, zero, zero, zero};
        if (lanes != 0xFFFFFFFFu) {
            __m256i clear_lo, clear_hi;
            Widen16(p, zero, clear_lo, clear_hi);
            clear[0] = _mm256_permutevar8x32_epi32(clear_lo, twice_lo);
            clear[1] = _mm256_permutevar8x32_epi32(clear_lo, twice_hi);
            clear[2] = _mm256_permutevar8x32_epi32(clear_hi, twice_lo);
            clear[3] = _mm256_permutevar8x32_epi32(clear_hi, twice_hi);
        }
        if (lanes == 0) {
            for (int j = 0; j < 2; ++j) {
                __m256i* out = reinterpret_cast<__m256i*>(target + size_t(j) * out_pitch + size_t(x) * 2);
                for (int k = 0; k < 4; ++k) _mm256_storeu_si256(out + k, clear[k]);
            }
            continue;
        }
        __m256i mask[4] = {zero, zero, zero, zero};
        if (lanes != 0xFFFFFFFFu) {
            __m256i const v_lo = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(valid));
            __m256i const v_hi = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(valid, 1));
            mask[0] = _mm256_permutevar8x32_epi32(v_lo, twice_lo);
            mask[1] = _mm256_permutevar8x32_epi32(v_lo, twice_hi);
            mask[2] = _mm256_permutevar8x32_epi32(v_hi, twice_lo);
            mask[3] = _mm256_permutevar8x32_epi32(v_hi, twice_hi);
        }
        for (int j = 0; j < 2; ++j) {
            uint16_t const* hd = hd_top + size_t(j) * lp + size_t(x) * 2;
            __m256i const h0 = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(hd));
            __m256i const h1 = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(hd + 16));
            if (j == 0) {
                // The picture's and the validity's lanes twice, in the HD words' order.
                __m256i const pp = _mm256_permute4x64_epi64(p, 0xD8);
                __m256i const vv = _mm256_permute4x64_epi64(counted, 0xD8);
                __m256i const same0 = _mm256_and_si256(_mm256_cmpeq_epi16(h0, _mm256_unpacklo_epi16(pp, pp)),
                                                       _mm256_unpacklo_epi16(vv, vv));
                __m256i const same1 = _mm256_and_si256(_mm256_cmpeq_epi16(h1, _mm256_unpackhi_epi16(pp, pp)),
                                                       _mm256_unpackhi_epi16(vv, vv));
                // Each block has two samples, four mask bits, in this row. 0x3 in each group of
                // four keeps the first sample's two bits, so the sum is halved at the end like
                // `valid_bits`.
                same_bits += __builtin_popcount(uint32_t(_mm256_movemask_epi8(same0)) & 0x33333333u) +
                             __builtin_popcount(uint32_t(_mm256_movemask_epi8(same1)) & 0x33333333u);
            }
            __m256i words[4];
            Widen16(h0, opaque, words[0], words[1]);
            Widen16(h1, opaque, words[2], words[3]);
            __m256i* out = reinterpret_cast<__m256i*>(target + size_t(j) * out_pitch + size_t(x) * 2);
            if (lanes == 0xFFFFFFFFu) {
                for (int k = 0; k < 4; ++k) _mm256_storeu_si256(out + k, words[k]);
            } else {
                for (int k = 0; k < 4; ++k)
                    _mm256_storeu_si256(out + k, _mm256_blendv_epi8(clear[k], words[k], mask[k]));
            }
        }
        valid_bits += __builtin_popcount(uint32_t(_mm256_movemask_epi8(counted)));
        __m256i const k16 = _mm256_and_si256(
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(kinds + x))), counted);
        // Shifting by 15 brings the kind's bit 0 to the top of its lane, by 14 its bit 1, and the
        // low byte of the lane is 0 both times, so the byte mask has one bit a lane. Uncounted
        // lanes were zeroed above.
        uint32_t const b0 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(k16, 15)));
        uint32_t const b1 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(k16, 14)));
        bit0 += __builtin_popcount(b0);
        bit1 += __builtin_popcount(b1);
        both += __builtin_popcount(b0 & b1);
    }
    int64_t const n = valid_bits / 2;
    shown += n;
    mismatched += n - same_bits / 2;
    // The kinds follow from the two bit counts. With n = 10, bit0 = 4, bit1 = 3 and both = 1, the
    // kinds 0 to 3 have 4, 3, 2 and 1 pixels, 10 in all.
    by_kind[0] += n - bit0 - bit1 + both;
    by_kind[1] += bit0 - both;
    by_kind[2] += bit1 - both;
    by_kind[3] += both;
    return x;
}

bool Cpu_Has_Avx2() {
    // The functions marked `HD_AVX2` use both features, so both are asked for. The processor is
    // queried once.
    static bool const has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

int Overlay_Step() {
#if defined(HD_WIDE_ROWS)
    // The cap can only lower the step, never grant what the processor lacks. The answers are 16, 8
    // or 1, where 1 means the table alone.
    if (overlay_cap >= 16 && Cpu_Has_Avx2()) return 16;
#endif
#if defined(__SSE2__)
    if (overlay_cap >= 8) return 8;
#endif
    return 1;
}

} // namespace

// Sets the cap and answers the step that results: 8 rules out AVX2, anything below 8 leaves the
// table. `hd::reset` brings the cap back to 16.
int hd::overlay_step(int widest) {
    overlay_cap = widest;
    return Overlay_Step();
}

namespace {

// The next row's picture and layer lines are asked for while this row is made: the areas are
// small and far apart, so the processor's own prefetching has no stride to follow.
void Prefetch_Row(Layer const& layer, unsigned char const* row, int y, int x0, int x1) {
    // Six streams: the picture, the three 1x arrays and the row's first two HD sub-rows. The
    // caller asks only for a y inside the area, as the addresses are formed by indexing the layer.
    size_t const li = size_t(y) * layer.width;
    unsigned char const* const from[] = {
        row + size_t(x0) * 2,
        reinterpret_cast<unsigned char const*>(&layer.expected[li + x0]),
        &layer.covered[li + x0],
        &layer.kind[li + x0],
        reinterpret_cast<unsigned char const*>(
            &layer.pixels[size_t(y) * layer.scale * layer.hd_pitch() + size_t(x0) * layer.scale]),
        reinterpret_cast<unsigned char const*>(
            &layer.pixels[(size_t(y) * layer.scale + 1) * layer.hd_pitch() + size_t(x0) * layer.scale]),
    };
    size_t const bytes[] = {size_t(x1 - x0) * 2,
                            size_t(x1 - x0) * 2,
                            size_t(x1 - x0),
                            size_t(x1 - x0),
                            size_t(x1 - x0) * 2 * size_t(layer.scale),
                            size_t(x1 - x0) * 2 * size_t(layer.scale)};
    // One request for every 64 bytes. They are hints only and change no result.
    for (int k = 0; k < 6; ++k)
        for (size_t at = 0; at < bytes[k]; at += 64) __builtin_prefetch(from[k] + at);
}

} // namespace

// `frame` is read as 16-bit pixels with `pitch` in bytes; `argb` must hold width * S by height * S
// words without padding, and `areas` four numbers for each of `max_areas`. Output outside the
// reported areas is left as it was. False means that no HD pixel was shown.
extern "C" bool tv2_hd_overlay(const void* frame, int pitch, int width, int height, uint32_t* argb,
                               int32_t* areas, int max_areas, int* area_count) {
    // Set before the checks, so a refused call reports no areas, also to a host that looks only at
    // the count.
    if (area_count != nullptr) *area_count = 0;
    // The frame is read and the host's buffer written on trust: refuse what cannot hold the picture.
    if (frame == nullptr || argb == nullptr || areas == nullptr || area_count == nullptr || max_areas < 1 ||
        width < 1 || height < 1 || pitch < width * 2)
        return false;
    if (!active || VisibleSurface == nullptr) return false;
    Timed timed(STAGE_OVERLAY);
    Layer* const layer = hd::find(VisibleSurface);
    // The layer is indexed with the picture's coordinates, so the two must agree in size, and the
    // picture is read as 16-bit pixels.
    if (layer == nullptr || layer->bounds.empty() || layer->width != width || layer->height != height ||
        layer->bytes != 2)
        return false;
    int64_t shown = 0, mismatched = 0, by_kind[4] = {};
    size_t const out_pitch = size_t(width) * S;
    unsigned char const* const picture = static_cast<unsigned char const*>(frame);
    int const step = Overlay_Step();
    // Areas past `max_areas` are neither drawn nor counted, as the host would not learn of them.
    for (int a = 0; a < layer->area_count && *area_count < max_areas; ++a) {
        Box const& area = layer->areas[a];
        for (int y = area.y0; y < area.y1; ++y) {
            uint16_t const* row = reinterpret_cast<uint16_t const*>(picture + long(y) * pitch);
            uint32_t* target = argb + size_t(y) * S * out_pitch;
            if (y + 1 < area.y1) Prefetch_Row(*layer, picture + long(y + 1) * pitch, y + 1, area.x0, area.x1);
            if (S == 3)
                Overlay_Row<3>(*layer, row, y, area.x0, area.x1, target, out_pitch, shown, mismatched,
                               by_kind);
            else {
                // Each writer begins where the one before stopped. Of a row of 13 pixels the
                // 16-pixel step does none, the 8-pixel step does 8 and the table the last 5.
                int from = area.x0;
#if defined(HD_WIDE_ROWS)
                if (step >= 16)
                    from = Overlay_Row2_Avx2(*layer, row, y, from, area.x1, target, out_pitch, shown,
                                             mismatched, by_kind);
#endif
#if defined(__SSE2__)
                if (step >= 8)
                    from = Overlay_Row2_Wide(*layer, row, y, from, area.x1, target, out_pitch, shown,
                                             mismatched, by_kind);
#endif
                Overlay_Row<2>(*layer, row, y, from, area.x1, target, out_pitch, shown, mismatched, by_kind);
            }
        }
        int32_t* entry = areas + size_t(*area_count) * 4;
        // Left, top, width and height in 1x pixels; the host multiplies by the scale to find the
        // area in `argb`.
        entry[0] = area.x0;
        entry[1] = area.y0;
        entry[2] = area.x1 - area.x0;
        entry[3] = area.y1 - area.y0;
        ++*area_count;
    }
    int64_t const previous = counts[C_SHOWN];
    // A drop is a picture with less than half the HD pixels of the one before, if that one had at
    // least 2000: after 5000, a count of 2400 is one and 2500 is not. The test needs the old
    // figure, so the counter is replaced after it.
    if (previous >= 2000 && shown * 2 < previous) {
        ++counts[C_DROPS];
        if (Stats())
            std::fprintf(stderr,
                         "hd-vehicles: drop at frame %d: %ld screen pixels at 2x after %ld (%d areas)\n",
                         tv2port_last_frame(), long(shown), long(previous), layer->area_count);
    }
    counts[C_SHOWN] = shown;
    counts[C_MISMATCHED] = mismatched;
    for (int k = 0; k < 4; ++k) kind_shown[k] = by_kind[k];
    if (Stats()) {
        // One report for each 100 pictures. Dividing microseconds by 100000 therefore gives
        // milliseconds a picture.
        if (++overlay_calls % 100 == 0) {
            std::fprintf(
                stderr,
                "hd-vehicles: renders %ld blits %ld pixels %ld; shown %ld, mismatched %ld; 2x work %.2f ms a "
                "picture; drops %ld (passes %.2f, blits %.2f, copies %.2f, overlay %.2f)\n",
                long(counts[C_RENDERS]), long(counts[C_BLITS]), long(counts[C_PIXELS]), long(shown),
                long(mismatched), double(busy_us - busy_before) / 100000.0, long(counts[C_DROPS]),
                double(stage_us[0]) / 100000.0, double(stage_us[1]) / 100000.0,
                double(stage_us[2]) / 100000.0, double(stage_us[3]) / 100000.0);
            static char const* const names[4] = {"vehicles", "aircraft", "buildings", "other"};
            std::fprintf(stderr, "hd-vehicles: at %dx; by kind (renders, shown):", S);
            for (int k = 0; k < 4; ++k)
                std::fprintf(stderr, " %s %ld %ld", names[k], long(kind_renders[k]), long(kind_shown[k]));
            std::fprintf(stderr, "; 3x fill %ld\n", long(counts[C_FILL]));
            // Both are renewed after printing, so the next line covers only its own 100 pictures;
            // the counters in `counts` run on.
            busy_before = busy_us;
            std::memset(stage_us, 0, sizeof stage_us);
        }
    }
    // Comes last, after the picture is written, because it may change S, which the output's layout
    // depends on.
    Budget_Step();
    return shown > 0;
}

// Any pointer may be null, and that figure is then left out. `shown` and `mismatched` describe the
// last picture made, the other three are totals since `hd::reset`.
extern "C" void tv2_hd_counts(long* renders, long* blits, long* pixels, long* shown, long* mismatched) {
    if (renders) *renders = long(counts[C_RENDERS]);
    if (blits) *blits = long(counts[C_BLITS]);
    if (pixels) *pixels = long(counts[C_PIXELS]);
    if (shown) *shown = long(counts[C_SHOWN]);
    if (mismatched) *mismatched = long(counts[C_MISMATCHED]);
}
