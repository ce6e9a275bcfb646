// The Bink video stream: per plane the bundles' trees, then block rows whose bundles are refilled
// at each row's start; ten block kinds written straight into the planes' padded memory.
#include "winport/bink/bink_video.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "winport/bink/bink_tables.h"
#include "winport/core/unimplemented.h"

namespace tv2port {

namespace bink {

const int type_repeat[4] = {4, 8, 12, 32};
const int plane_order[3] = {0, 2, 1};

namespace {

// Bad frames seen by this process; the first four are traced.
unsigned reported = 0;
// Set by tests: the coefficients read without the wider instruction sets even where present.
bool base_instructions = false;

// Signed 32-bit arithmetic that wraps, so that crafted coefficients give defined results.
inline int32_t add(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
inline int32_t sub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
inline int32_t mul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}

constexpr int32_t A1 = 2896, A2 = 2217, A3 = 3784, A4 = -5352;

inline void transform(const int32_t s[8], int32_t d[8]) {
    const int32_t a0 = add(s[0], s[4]), a1 = sub(s[0], s[4]);
    const int32_t a2 = add(s[2], s[6]), a3 = mul(A1, sub(s[2], s[6])) >> 11;
    const int32_t a4 = add(s[5], s[3]), a5 = sub(s[5], s[3]);
    const int32_t a6 = add(s[1], s[7]), a7 = sub(s[1], s[7]);
    const int32_t b0 = add(a4, a6);
    const int32_t b1 = mul(A3, add(a5, a7)) >> 11;
    const int32_t b2 = add(sub(mul(A4, a5) >> 11, b0), b1);
    const int32_t b3 = sub(mul(A1, sub(a6, a4)) >> 11, b2);
    const int32_t b4 = sub(add(mul(A2, a7) >> 11, b3), b1);
    d[0] = add(add(a0, a2), b0);
    d[1] = add(sub(add(a1, a3), a2), b2);
    d[2] = add(add(sub(a1, a3), a2), b3);
    d[3] = sub(sub(a0, a2), b4);
    d[4] = add(sub(a0, a2), b4);
    d[5] = sub(add(sub(a1, a3), a2), b3);
    d[6] = sub(sub(add(a1, a3), a2), b2);
    d[7] = sub(add(a0, a2), b0);
}

inline uint8_t limit(int32_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// c = 298 Y - 4640 and the chroma terms of R, G and B.
inline uint16_t pixel_565(int c, int rv, int guv, int bu) {
    const int r = std::clamp((c + rv) >> 8, 0, 255), g = std::clamp((c + guv) >> 8, 0, 255);
    const int b = std::clamp((c + bu) >> 8, 0, 255);
    return uint16_t(((r << 8) & 0xF800) | ((g >> 2) << 5) | (b >> 3));
}

int bit_count(uint32_t x) {
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

// The residue's work list: entries (index, mode) between first and last, room both ways.
struct WorkList {
    struct Entry {
        int8_t index;
        int8_t mode;
    };
    Entry at[128];
    int first = 64, last = 64;
    // Where last would be if finished entries were kept: the room check counts them.
    int kept_last = 64;
    void put(int index, int mode) {
        at[last++] = {int8_t(index), int8_t(mode)};
        ++kept_last;
    }
};

// A reader's copy, kept in registers by the bit-by-bit loops, gives its position back at the end.
template <class Reader> struct Synced {
    Bits& stream;
    const Reader& copy;
    ~Synced() { stream.position = copy.position; }
};

// A reader for the bundles' loops: the next bits cached in a register, reloaded from memory
// only when fewer than 25 are left, so that a symbol costs one table look-up and one shift.
struct Cached {
    const uint8_t* data;
    size_t length;
    uint64_t end;
    uint64_t position;
    uint64_t cache = 0;
    int left = 0;

    explicit Cached(const Bits& bits)
        : data(bits.data), length(bits.length), end(bits.end), position(bits.position) {
        reload();
    }
    void reload() {
        const uint64_t byte = position >> 3;
        uint64_t word = 0;
        if (byte + 8 <= length) {
            std::memcpy(&word, data + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        } else {
            for (uint64_t i = 0; i < 8 && byte + i < length; ++i) word |= uint64_t(data[byte + i]) << (8 * i);
        }
        const int shift = int(position & 7);
        cache = word >> shift;
        left = 64 - shift;
    }
    void need(int n) {
        if (left < n) reload();
    }
    void skip(int n) {
        cache >>= n;
        left -= n;
        position += uint64_t(n);
    }
    uint32_t get(int n) {
        need(25);
        const uint32_t v = uint32_t(cache) & ((1u << n) - 1);
        skip(n);
        return v;
    }
    bool bit() { return get(1) != 0; }
    // One symbol through a table whose entries hold the symbol above the bits to pass (the shift
    // takes the entry as it is: its low six bits are the count).
    int symbol(const uint16_t* table) {
        need(16);
        const uint32_t e = table[cache & 0xFF];
        cache >>= (e & 63);
        left -= int(e & 31);
        position += e & 31;
        return int(e >> 8);
    }
};

// Per tree, the look-up with the tree's symbols already in place of the code indices.
// No code within 8 bits (a checked table always has one) passes 16 bits and reads 0.
struct SymbolTable {
    uint16_t at[256];
    void build(const Tree& tree) {
        const uint8_t* lookup = symbol_lookup[tree.vlc & 15];
        for (int i = 0; i < 256; ++i) {
            const uint8_t e = lookup[i];
            at[i] = e == 0 ? uint16_t(16) : uint16_t(tree.syms[e & 15] << 8 | e >> 4);
        }
    }
};

int take(BinkBundle& b) {
    return b.next < b.size ? b.values[b.next++] : 0;
}

// read_symbol, inlined into the bundles' loops.
inline int symbol(Bits& bits, const Tree& tree) {
    const uint8_t e = symbol_lookup[tree.vlc & 15][bits.peek(8)];
    if (e == 0) {
        // No code within 16 bits (a checked table always has one within 8).
        bits.position += 16;
        return 0;
    }
    bits.position += e >> 4;
    return tree.syms[e & 15];
}

enum Bundle { TYPES, SUB_TYPES, COLOURS, PATTERNS, X_OFF, Y_OFF, INTRA_DC, INTER_DC, RUNS };

// The symbol tables of one plane: the colours' sixteen high-nibble trees, then the bundles'.
struct PlaneTables {
    SymbolTable high[16];
    SymbolTable bundle[9];
    // Per previous high nibble, both codes of a colour in one look where they lie within the
    // next 9 bits: the colour above the bits to pass, else 0. Each built when first needed.
    static constexpr int pair_bits = 9;
    uint16_t pairs[16][1 << pair_bits];
    uint32_t pairs_built = 0;
    const uint16_t* pair_table(int high_before) {
        uint16_t* pair = pairs[high_before];
        if (!(pairs_built >> high_before & 1)) {
            pairs_built |= 1u << high_before;
            const uint16_t* first = high[high_before].at;
            const uint16_t* second = bundle[COLOURS].at;
            for (int i = 0; i < 1 << pair_bits; ++i) {
                const uint32_t e1 = first[i & 0xFF], n1 = e1 & 31;
                uint16_t entry = 0;
                if (n1 < pair_bits) {
                    // A code is fixed by its own bits alone: the bits past the 9 do not matter.
                    const uint32_t e2 = second[(i >> n1) & 0xFF], n2 = e2 & 31;
                    if (n1 + n2 <= pair_bits) entry = uint16_t(((e1 >> 8) * 16 + (e2 >> 8)) << 8 | (n1 + n2));
                }
                pair[i] = entry;
            }
        }
        return pair;
    }
};

// One refill of bundle b: nothing while values are left or after its count was 0.
void refill(Bits& stream, BinkVideo& v, PlaneTables& tabs, int b) {
    BinkBundle& bundle = v.bundles[b];
    if (bundle.done || bundle.next < bundle.size) return;
    const uint32_t t = stream.get(bundle.count_width);
    if (t == 0) {
        bundle.done = true;
        return;
    }
    // Every value before this refill was handed out: the vector starts again. Room for a repeat
    // past the count, whose surplus is dropped.
    std::vector<int32_t>& values = bundle.values;
    if (values.size() < size_t(t) + 32) values.resize(size_t(t) + 32);
    int32_t* out = values.data();
    size_t n = 0;
    bundle.next = 0;
    Cached bits(stream);
    auto room = [&] { return n < t && bits.position <= bits.end; };
    const uint16_t* table = tabs.bundle[b].at;
    const uint16_t* low_table = tabs.bundle[COLOURS].at;
    int last_high = v.col_last;
    auto colour = [&] {
        const int h = bits.symbol(tabs.high[last_high].at);
        last_high = h;
        return h * 16 + bits.symbol(low_table);
    };
    auto fill = [&](int32_t value) {
        std::fill(out, out + t, value);
        n = t;
    };
    switch (b) {
    case TYPES:
    case SUB_TYPES:
        if (bits.bit()) {
            fill(int32_t(bits.get(4)));
        } else {
            int last = 0;
            while (room()) {
                const int s = bits.symbol(table);
                if (s < 12) {
                    last = s;
                    out[n++] = s;
                } else {
                    for (int k = type_repeat[s - 12]; k > 0; --k) out[n++] = last;
                }
            }
        }
        break;
    case COLOURS:
        if (bits.bit()) {
            fill(colour());
        } else {
            while (room()) {
                bits.need(25);
                const uint32_t e =
                    tabs.pair_table(last_high)[bits.cache & ((1u << PlaneTables::pair_bits) - 1)];
                if (e != 0) {
                    bits.skip(int(e & 31));
                    last_high = int(e >> 12);
                    out[n++] = int32_t(e >> 8);
                } else {
                    out[n++] = colour();
                }
            }
        }
        break;
    case PATTERNS:
        while (room()) {
            const int low = bits.symbol(table);
            const int high = bits.symbol(table);
            out[n++] = high * 16 + low;
        }
        break;
    case X_OFF:
    case Y_OFF:
        if (bits.bit()) {
            int32_t value = int32_t(bits.get(4));
            if (value != 0 && bits.bit()) value = -value;
            fill(value);
        } else {
            while (room()) {
                int32_t value = bits.symbol(table);
                if (value != 0 && bits.bit()) value = -value;
                out[n++] = value;
            }
        }
        break;
    case INTRA_DC:
    case INTER_DC: {
        int32_t value = int32_t(bits.get(b == INTRA_DC ? 11 : 10));
        if (b == INTER_DC && value != 0 && bits.bit()) value = -value;
        out[n++] = value;
        while (room()) {
            const int s = int(bits.get(4));
            for (int i = 0; i < 8 && room(); ++i) {
                if (s != 0) {
                    int32_t d = int32_t(bits.get(s));
                    if (d != 0 && bits.bit()) d = -d;
                    value = add(value, d);
                }
                out[n++] = value;
            }
        }
        break;
    }
    case RUNS:
        if (bits.bit()) {
            fill(int32_t(bits.get(4)));
        } else {
            while (room()) out[n++] = bits.symbol(table);
        }
        break;
    }
    v.col_last = last_high;
    stream.position = bits.position;
    bundle.size = std::min<size_t>(n, t);
}

bool decode_simple(BinkVideo& v, Bits& bits, int type, int32_t out[64]) {
    BinkBundle* b = v.bundles;
    switch (type) {
    case 3: {
        const uint8_t* pattern = tables.patterns[bits.get(4)];
        int i = 0;
        BinkBundle& runs = b[RUNS];
        BinkBundle& colours = b[COLOURS];
        if (runs.size - runs.next >= 64 && colours.size - colours.next >= 64) {
            // A block takes at most 64 of each: enough are left, so that no take needs its check.
            const int32_t* run = runs.values.data() + runs.next;
            const int32_t* colour = colours.values.data() + colours.next;
            const int32_t* const run_start = run;
            const int32_t* const colour_start = colour;
            while (i < 63) {
                const int r = *run++ + 1;
                if (i + r > 64) {
                    runs.next += size_t(run - run_start);
                    colours.next += size_t(colour - colour_start);
                    return false;
                }
                if (bits.bit()) {
                    const int c = *colour++;
                    for (int k = 0; k < r; ++k) out[pattern[i + k]] = c;
                } else {
                    for (int k = 0; k < r; ++k) out[pattern[i + k]] = colour[k];
                    colour += r;
                }
                i += r;
            }
            if (i == 63) out[pattern[63]] = *colour++;
            runs.next += size_t(run - run_start);
            colours.next += size_t(colour - colour_start);
            return true;
        }
        while (i < 63) {
            const int r = take(b[RUNS]) + 1;
            if (i + r > 64) return false;
            if (bits.bit()) {
                const int c = take(b[COLOURS]);
                for (int k = 0; k < r; ++k) out[pattern[i + k]] = c;
            } else {
                for (int k = 0; k < r; ++k) out[pattern[i + k]] = take(b[COLOURS]);
            }
            i += r;
        }
        if (i == 63) out[pattern[63]] = take(b[COLOURS]);
        return true;
    }
    case 5: {
        int32_t block[64] = {};
        block[0] = take(b[INTRA_DC]);
        if (!read_coefficients(bits, block, tables.intra)) return false;
        inverse_dct(block, out);
        return true;
    }
    case 6: {
        const int c = take(b[COLOURS]);
        for (int i = 0; i < 64; ++i) out[i] = c;
        return true;
    }
    case 8: {
        const int c0 = take(b[COLOURS]);
        const int c1 = take(b[COLOURS]);
        for (int r = 0; r < 8; ++r) {
            const int bits8 = take(b[PATTERNS]);
            for (int j = 0; j < 8; ++j) out[r * 8 + j] = (bits8 >> j) & 1 ? c1 : c0;
        }
        return true;
    }
    case 9: {
        BinkBundle& colours = b[COLOURS];
        if (colours.size - colours.next >= 64) {
            std::memcpy(out, colours.values.data() + colours.next, 64 * sizeof(int32_t));
            colours.next += 64;
            return true;
        }
        for (int i = 0; i < 64; ++i) out[i] = take(colours);
        return true;
    }
    default:
        return false;
    }
}

// The residue of a type 4 block, by block position; false for bad data.
bool read_residue(Bits& stream, int32_t block[64]) {
    Cached bits(stream);
    const Synced<Cached> synced{stream, bits};
    std::fill(block, block + 64, 0);
    int budget = int(bits.get(7));
    const int m = int(bits.get(3));
    WorkList list;
    list.put(4, 0);
    list.put(24, 0);
    list.put(44, 0);
    list.put(0, 2);
    uint8_t set[64];
    int set_count = 0;
    for (int w = 1 << m; w >= 1; w >>= 1) {
        for (int s = 0; s < set_count; ++s) {
            if (!bits.bit()) continue;
            int32_t& value = block[set[s]];
            value += value < 0 ? -w : w;
            if (budget < 1) return true;
            --budget;
        }
        // A coefficient given its value: true when that used up the budget.
        bool ended = false;
        auto give = [&](int c) {
            const int position = dct_order[c];
            block[position] = bits.bit() ? -w : w;
            if (set_count < 64) set[set_count++] = uint8_t(position);
            if (budget < 1)
                ended = true;
            else
                --budget;
        };
        // Coding coefficient c: false when the list has no room before its first entry.
        auto code = [&](int c) {
            if (bits.bit()) {
                if (list.first == 0) return false;
                list.at[--list.first] = {int8_t(c), 3};
            } else {
                give(c);
            }
            return true;
        };
        for (int i = list.first; i < list.last;) {
            WorkList::Entry& e = list.at[i];
            if ((e.index == 0 && e.mode == 0) || !bits.bit()) {
                ++i;
                continue;
            }
            const int index = e.index;
            switch (e.mode) {
            case 0:
                e = {int8_t(index + 4), 1};
                for (int c = index; c < index + 4 && !ended; ++c)
                    if (!code(c)) return false;
                break;
            case 1:
                e.mode = 2;
                if (list.kept_last + 3 > 128) return false;
                list.put(index + 4, 2);
                list.put(index + 8, 2);
                list.put(index + 12, 2);
                break;
            case 2:
                e = {0, 0};
                for (int c = index; c < index + 4 && !ended; ++c)
                    if (!code(c)) return false;
                ++i;
                break;
            default:
                e = {0, 0};
                give(index);
                ++i;
                break;
            }
            if (ended) return true;
        }
        if (bits.position > bits.end) return false;
    }
    return true;
}

void copy8(uint8_t* dst, const uint8_t* src, int stride) {
    for (int r = 0; r < 8; ++r) std::memcpy(dst + r * stride, src + r * stride, 8);
}

void report(const Bits& bits) {
    if (reported < 4)
        trace("Bink video: bad frame data (plane stopped at bit %zu of %zu)", size_t(bits.position),
              size_t(bits.end));
    ++reported;
}

} // namespace

void read_tree(Bits& bits, Tree& tree) {
    tree.vlc = int32_t(bits.get(4));
    for (int i = 0; i < 16; ++i) tree.syms[i] = uint8_t(i);
    if (tree.vlc == 0) return;
    if (bits.bit()) {
        const int n = int(bits.get(3));
        bool seen[16] = {};
        for (int i = 0; i <= n; ++i) {
            tree.syms[i] = uint8_t(bits.get(4));
            seen[tree.syms[i]] = true;
        }
        int k = n + 1;
        for (int value = 0; value < 16 && k < 16; ++value)
            if (!seen[value]) tree.syms[k++] = uint8_t(value);
    } else {
        const int d = int(bits.get(2));
        uint8_t list[16], merged[16];
        for (int i = 0; i < 16; ++i) list[i] = uint8_t(i);
        for (int i = 0; i <= d; ++i) {
            const int size = 1 << i;
            int o = 0;
            for (int start = 0; start < 16; start += 2 * size) {
                int a = start, b = start + size;
                const int a_end = start + size, b_end = start + 2 * size;
                while (a < a_end && b < b_end) merged[o++] = bits.bit() ? list[b++] : list[a++];
                while (a < a_end) merged[o++] = list[a++];
                while (b < b_end) merged[o++] = list[b++];
            }
            std::memcpy(list, merged, 16);
        }
        std::memcpy(tree.syms, list, 16);
    }
}

int read_symbol(Bits& bits, const Tree& tree) {
    return symbol(bits, tree);
}

#if defined(__SSE2__)
namespace {

// Four lanes of the same wrapping arithmetic: the columns' pass runs on four columns at once,
// the rows' pass on four rows at once after a transpose.
typedef uint32_t Lanes __attribute__((vector_size(16)));

inline Lanes lanes_of(int32_t k) {
    return Lanes{uint32_t(k), uint32_t(k), uint32_t(k), uint32_t(k)};
}
// The product's arithmetic shift by 11, as the scalar transform takes it. The low halves of the
// 64-bit products are the wrapped 32-bit ones: two multiplies, fewer steps than the shifts and
// adds a compiler makes of a constant.
inline Lanes scaled(int32_t k, Lanes x) {
    const __m128i factor = _mm_set1_epi32(k), v = __m128i(x);
    const __m128i even = _mm_mul_epu32(v, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(v, 32), factor);
    const __m128i product = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    return Lanes(_mm_srai_epi32(product, 11));
}

inline void transform4(const Lanes s[8], Lanes d[8]) {
    const Lanes a0 = s[0] + s[4], a1 = s[0] - s[4];
    const Lanes a2 = s[2] + s[6], a3 = scaled(A1, s[2] - s[6]);
    const Lanes a4 = s[5] + s[3], a5 = s[5] - s[3];
    const Lanes a6 = s[1] + s[7], a7 = s[1] - s[7];
    const Lanes b0 = a4 + a6;
    const Lanes b1 = scaled(A3, a5 + a7);
    const Lanes b2 = scaled(A4, a5) - b0 + b1;
    const Lanes b3 = scaled(A1, a6 - a4) - b2;
    const Lanes b4 = scaled(A2, a7) + b3 - b1;
    d[0] = a0 + a2 + b0;
    d[1] = a1 + a3 - a2 + b2;
    d[2] = a1 - a3 + a2 + b3;
    d[3] = a0 - a2 - b4;
    d[4] = a0 - a2 + b4;
    d[5] = a1 - a3 + a2 - b3;
    d[6] = a1 + a3 - a2 - b2;
    d[7] = a0 + a2 - b0;
}

inline void transpose4(Lanes& r0, Lanes& r1, Lanes& r2, Lanes& r3) {
    const __m128i t0 = _mm_unpacklo_epi32(__m128i(r0), __m128i(r1));
    const __m128i t1 = _mm_unpacklo_epi32(__m128i(r2), __m128i(r3));
    const __m128i t2 = _mm_unpackhi_epi32(__m128i(r0), __m128i(r1));
    const __m128i t3 = _mm_unpackhi_epi32(__m128i(r2), __m128i(r3));
    r0 = Lanes(_mm_unpacklo_epi64(t0, t1));
    r1 = Lanes(_mm_unpackhi_epi64(t0, t1));
    r2 = Lanes(_mm_unpacklo_epi64(t2, t3));
    r3 = Lanes(_mm_unpackhi_epi64(t2, t3));
}

// The transform, each row of the result handed to out(r, columns 0 to 3, columns 4 to 7).
template <class Out> inline void inverse_dct_rows(const int32_t in[64], Out out) {
    // rows[r][h]: row r's columns 4h to 4h + 3.
    Lanes rows[8][2];
    for (int h = 0; h < 2; ++h) {
        Lanes s[8], d[8];
        // Built from 32-bit loads: the coefficients were just stored one by one, and a wider
        // load of them would wait for those stores to finish.
        for (int k = 0; k < 8; ++k) {
            const int32_t* row = in + 8 * k + 4 * h;
            s[k] = Lanes(_mm_set_epi32(row[3], row[2], row[1], row[0]));
        }
        transform4(s, d);
        for (int k = 0; k < 8; ++k) rows[k][h] = d[k];
    }
    for (int g = 0; g < 2; ++g) {
        // s[j]: entry j of rows 4g to 4g + 3.
        Lanes s[8] = {rows[4 * g][0], rows[4 * g + 1][0], rows[4 * g + 2][0], rows[4 * g + 3][0],
                      rows[4 * g][1], rows[4 * g + 1][1], rows[4 * g + 2][1], rows[4 * g + 3][1]};
        transpose4(s[0], s[1], s[2], s[3]);
        transpose4(s[4], s[5], s[6], s[7]);
        Lanes d[8];
        transform4(s, d);
        for (Lanes& x : d) x = Lanes(__m128i(_mm_srai_epi32(__m128i(x + lanes_of(127)), 8)));
        transpose4(d[0], d[1], d[2], d[3]);
        transpose4(d[4], d[5], d[6], d[7]);
        for (int r = 0; r < 4; ++r) out(4 * g + r, __m128i(d[r]), __m128i(d[4 + r]));
    }
}

// An intra block's pixels straight from the transform: the two saturating packs limit each
// value to 0..255 as limit() does.
void inverse_dct_pixels(const int32_t in[64], uint8_t* dst, int stride) {
    inverse_dct_rows(in, [&](int r, __m128i low, __m128i high) {
        const __m128i words = _mm_packs_epi32(low, high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + r * stride), _mm_packus_epi16(words, words));
    });
}

} // namespace

void inverse_dct(const int32_t in[64], int32_t out[64]) {
    inverse_dct_rows(in, [&](int r, __m128i low, __m128i high) {
        std::memcpy(out + 8 * r, &low, 16);
        std::memcpy(out + 8 * r + 4, &high, 16);
    });
}
#else
void inverse_dct(const int32_t in[64], int32_t out[64]) {
    int32_t temp[64];
    for (int c = 0; c < 8; ++c) {
        const int32_t* col = in + c;
        if (!(col[8] | col[16] | col[24] | col[32] | col[40] | col[48] | col[56])) {
            for (int k = 0; k < 8; ++k) temp[8 * k + c] = col[0];
            continue;
        }
        int32_t s[8], d[8];
        for (int k = 0; k < 8; ++k) s[k] = col[8 * k];
        transform(s, d);
        for (int k = 0; k < 8; ++k) temp[8 * k + c] = d[k];
    }
    for (int r = 0; r < 8; ++r) {
        int32_t d[8];
        transform(temp + 8 * r, d);
        for (int k = 0; k < 8; ++k) out[8 * r + k] = add(d[k], 127) >> 8;
    }
}

namespace {
void inverse_dct_pixels(const int32_t in[64], uint8_t* dst, int stride) {
    int32_t out[64];
    inverse_dct(in, out);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) dst[r * stride + c] = limit(out[r * 8 + c]);
}
} // namespace
#endif

namespace {

// The coefficients' bits, 57 or more at a time from any position: unchecked where the caller
// proved that the block's reads stay inside the data, else bits past the end read as 0.
template <bool Checked> struct Window {
    const uint8_t* data;
    size_t length;
    uint64_t at(uint64_t position) const {
        const uint64_t byte = position >> 3;
        uint64_t word = 0;
        if (!Checked || byte + 8 <= length) {
            std::memcpy(&word, data + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        } else {
            for (uint64_t i = 0; i < 8 && byte + i < length; ++i) word |= uint64_t(data[byte + i]) << (8 * i);
        }
        return word >> (position & 7);
    }
};

// The most bits one block's coefficients can take. Every entry of the work list comes from the
// fixed tree: three groups of mode 0, each giving one of mode 1, whose three more and itself make
// twelve of mode 2; so 60 coefficients are coded at most, each coefficient gets at most one
// value, at most 60 entries go in front of the first (which stays at 4 or above) and 9 behind
// the initial 6 (the last stays at 79 or below). Per plane at most 75 entries are visited, plus
// one visit more for each of the 6 changes of mode 0 to 1 and 1 to 2 made in place; 15 planes.
// The count and the quantiser take 4 bits each, the 60 codes a bit each, the 63 values 15 each.
constexpr uint64_t most_coefficient_bits = 4 + 15 * (75 + 6) + 60 + 63 * 15 + 4;

// One body for each instruction set: inlined into the callers below, each compiled for its own.
// The work list holds entries index | mode << 8 from first to last without holes: a finished
// entry is closed up from whichever side is shorter, 16 entries a step, the room both ways (at
// least 20 free entries below first and 64 above last, by the counts above) taking the spill.
// Its words and the list of coded entries are 16-bit, and first and last plain locals, so that
// no store of a byte makes the compiler read them back from memory.
template <bool Checked, bool Whole = false>
[[gnu::always_inline]] inline bool read_coefficients_in(Bits& stream, int32_t block[64],
                                                        const int32_t (&quantisers)[16][64]) {
    const Window<Checked> window{stream.data, stream.length};
    uint64_t position = stream.position;
    constexpr int start = 80;
    uint16_t at[start + 80];
    int first = start, last = start;
    auto put = [&](int index, int mode) { at[last++] = uint16_t(index | mode << 8); };
    // Drops entry h; true when those after it moved down (h then holds the next).
    auto drop = [&](int h) {
        uint16_t step[16];
        if (h - first <= last - 1 - h) {
            for (int p = h; p > first; p -= 16) {
                std::memcpy(step, at + p - 16, sizeof step);
                std::memcpy(at + p - 15, step, sizeof step);
            }
            ++first;
            return false;
        }
        for (int p = h; p < last - 1; p += 16) {
            std::memcpy(step, at + p + 1, sizeof step);
            std::memcpy(at + p, step, sizeof step);
        }
        --last;
        return true;
    };
    put(4, 0);
    put(24, 0);
    put(44, 0);
    put(1, 3);
    put(2, 3);
    put(3, 3);
    // Entry 0 is never coded here: the steps that give no value write there, and it is put back.
    const int32_t dc = block[0];
    uint16_t coded[64];
    int coded_count = 0;
    const int b = int(window.at(position) & 15);
    position += 4;
    for (int k = b - 1; k >= 0; --k) {
        // A value is its k low bits, then its sign (k = 0: the sign alone, of a magnitude 1).
        const uint32_t low = (1u << k) - 1, top = 1u << k;
        const int value_bits = k + 1;
        auto value_of = [&](uint64_t word) {
            const int32_t magnitude = int32_t((uint32_t(word) & low) | top);
            const int32_t sign = -int32_t((uint32_t(word) & top) != 0);
            return (magnitude ^ sign) - sign;
        };
        // The coefficients index to index + 3, each in the same steps whatever its code bit says
        // (1: it goes in front of the list, 0: its value follows), all in arithmetic. The bits
        // already cached serve when they hold four codes and values.
        const int group_bits = 4 * (value_bits + 1);
        auto group = [&](int index, uint64_t rest, int rest_bits) {
            uint64_t cache = rest_bits >= group_bits ? rest : window.at(position);
            int used = 0;
            for (int j = 0; j < 4; ++j) {
                if (j == 2 && k >= 12) {
                    // Four codes and values of 15 or 16 bits pass the 57 bits surely cached.
                    position += uint64_t(used);
                    used = 0;
                    cache = window.at(position);
                }
                const unsigned later = unsigned(cache) & 1, give = later ^ 1;
                const int c = index + j;
                block[dct_order[c] & -int(give)] = value_of(cache >> 1);
                if constexpr (!Whole) {
                    coded[coded_count] = uint16_t(c);
                    coded_count += int(give);
                }
                at[first - 1] = uint16_t(c | 3 << 8);
                first -= int(later);
                const int length = 1 + (value_bits & -int(give));
                cache >>= length;
                used += length;
            }
            position += uint64_t(used);
        };
        for (int i = first;;) {
            // Entries from i on are all live (the finished ones were dropped), so a run of 0 bits
            // passes that many entries at once; the run and the 1 after it are taken in one step.
            const uint64_t cache = window.at(position);
            const int left = 64 - int(position & 7);
            const int zeros = cache == 0 ? 64 : std::countr_zero(cache);
            const int room = last - i;
            if (zeros >= left && left < room) {
                // No 1 among the cached bits: all of them are 0 entries.
                i += left;
                position += uint64_t(left);
                continue;
            }
            if (zeros >= room) {
                position += uint64_t(room);
                break;
            }
            position += uint64_t(zeros + 1);
            i += zeros;
            const uint64_t rest = cache >> zeros >> 1;
            const int rest_bits = left - zeros - 1;
            const int index = at[i] & 0xFF, mode = at[i] >> 8;
            if (mode == 3) {
                if (!drop(i)) ++i;
                block[dct_order[index]] = value_of(rest_bits >= value_bits ? rest : window.at(position));
                if constexpr (!Whole) coded[coded_count++] = uint16_t(index);
                position += uint64_t(value_bits);
            } else if (mode == 2) {
                if (!drop(i)) ++i;
                group(index, rest, rest_bits);
            } else if (mode == 0) {
                at[i] = uint16_t((index + 4) | 1 << 8);
                group(index, rest, rest_bits);
            } else {
                at[i] = uint16_t(index | 2 << 8);
                put(index + 4, 2);
                put(index + 8, 2);
                put(index + 12, 2);
            }
        }
        if (position > stream.end) {
            stream.position = position;
            return false;
        }
    }
    const int q = int(window.at(position) & 15);
    stream.position = position + 4;
    block[0] = dc;
    if constexpr (Whole) {
        // The entries never given a value are 0 and stay 0: all 64 in vector steps.
        for (int p = 0; p < 64; ++p) block[p] = int32_t(int64_t(block[p]) * quantisers[q][p] >> 11);
        return true;
    }
    block[0] = int32_t(int64_t(dc) * quantisers[q][0] >> 11);
    for (int i = 0; i < coded_count; ++i) {
        const int p = dct_order[coded[i]];
        block[p] = int32_t(int64_t(block[p]) * quantisers[q][p] >> 11);
    }
    return true;
}

bool read_unchecked(Bits& stream, int32_t block[64], const int32_t (&quantisers)[16][64]) {
    return read_coefficients_in<false>(stream, block, quantisers);
}

#if defined(__x86_64__) || defined(__i386__)
// With BMI2 the variable shifts and bit counts take no fixed register: fewer moves and spills.
__attribute__((target("avx2,bmi,bmi2,lzcnt"))) bool read_unchecked_bmi2(Bits& stream, int32_t block[64],
                                                                        const int32_t (&quantisers)[16][64]) {
    return read_coefficients_in<false, true>(stream, block, quantisers);
}

bool has_bmi2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("bmi2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
               __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

} // namespace

bool read_coefficients(Bits& stream, int32_t block[64], const int32_t (&quantisers)[16][64]) {
    // The unchecked reader's last 64-bit load starts at most that many bits on.
    const uint64_t byte = stream.position >> 3;
    if (byte <= stream.length && stream.length - byte >= (most_coefficient_bits + 7) / 8 + 8) {
#if defined(__x86_64__) || defined(__i386__)
        if (!base_instructions && has_bmi2()) return read_unchecked_bmi2(stream, block, quantisers);
#endif
        return read_unchecked(stream, block, quantisers);
    }
    return read_coefficients_in<true>(stream, block, quantisers);
}

namespace testing {
void reset_reported() {
    reported = 0;
}
void use_base_instructions(bool on) {
    base_instructions = on;
}
} // namespace testing

} // namespace bink

using namespace bink;

std::unique_ptr<BinkVideo> bink_video_open(int width, int height) {
    if (!load_tables()) return nullptr;
    if (width < 1 || width > 4096 || height < 1 || height > 4096) return nullptr;
    auto v = std::make_unique<BinkVideo>();
    v->width = width;
    v->height = height;
    const int aw = (width + 15) & ~15, ah = (height + 15) & ~15;
    for (auto& set : v->planes) {
        for (int p = 0; p < 3; ++p) {
            BinkPlane& plane = set[p];
            plane.width = p == 0 ? aw : aw / 2;
            plane.height = p == 0 ? ah : ah / 2;
            plane.stride = plane.width + 16;
            plane.pixels.assign(size_t(plane.stride) * size_t(plane.height + 16), p == 0 ? 0 : 128);
        }
    }
    return v;
}

bool bink_video_decode(BinkVideo* video, const uint8_t* data, size_t length) {
    if (!video || !data || length < 4) return false;
    BinkVideo& v = *video;
    v.cur ^= 1;
    v.has_frame = true;
    Bits bits(data, length);
    bits.position = 32;
    PlaneTables tabs;
    for (int plane_index : plane_order) {
        const bool chroma = plane_index != 0;
        BinkPlane& plane = v.planes[v.cur][plane_index];
        const BinkPlane& prev_plane = v.planes[v.cur ^ 1][plane_index];
        const int stride = plane.stride;
        int w8 = std::max(chroma ? v.width / 2 : v.width, 8);
        w8 = (w8 + 7) & ~7;
        const int bw = chroma ? (v.width + 15) >> 4 : (v.width + 7) >> 3;
        const int bh = chroma ? (v.height + 15) >> 4 : (v.height + 7) >> 3;
        const uint32_t counts[9] = {uint32_t(w8 / 8 + 511), uint32_t(w8 / 16 + 511), uint32_t(bw * 64 + 511),
                                    uint32_t(bw * 8 + 511), uint32_t(w8 / 8 + 511),  uint32_t(w8 / 8 + 511),
                                    uint32_t(w8 / 8 + 511), uint32_t(w8 / 8 + 511),  uint32_t(bw * 48 + 511)};
        for (int b = 0; b < 9; ++b) {
            BinkBundle& bundle = v.bundles[b];
            bundle.count_width = bit_count(counts[b]);
            bundle.values.clear();
            bundle.size = bundle.next = 0;
            bundle.done = false;
            if (b == COLOURS) {
                for (Tree& t : v.col_high) read_tree(bits, t);
                v.col_last = 0;
            }
            if (b != INTRA_DC && b != INTER_DC) read_tree(bits, bundle.tree);
        }
        if (bh < 1) {
            bits.align();
            continue;
        }
        for (int i = 0; i < 16; ++i) tabs.high[i].build(v.col_high[i]);
        tabs.pairs_built = 0;
        for (int b = 0; b < 9; ++b)
            if (b != INTRA_DC && b != INTER_DC) tabs.bundle[b].build(v.bundles[b].tree);
        for (int by = 0; by < bh; ++by) {
            for (int b = 0; b < 9; ++b) refill(bits, v, tabs, b);
            if (bits.position > bits.end) {
                report(bits);
                return false;
            }
            for (int bx = 0; bx < bw; ++bx) {
                uint8_t* dst = plane.pixels.data() + size_t(8 * by) * size_t(stride) + size_t(8 * bx);
                const uint8_t* prev = prev_plane.pixels.data() + (dst - plane.pixels.data());
                const int t = take(v.bundles[TYPES]);
                if ((by & 1) && t == 1) {
                    ++bx;
                    continue;
                }
                int32_t values[64];
                switch (t) {
                case 0:
                    copy8(dst, prev, stride);
                    break;
                case 1: {
                    if (!decode_simple(v, bits, take(v.bundles[SUB_TYPES]), values)) {
                        report(bits);
                        return false;
                    }
                    for (int r = 0; r < 8; ++r) {
                        uint8_t* row = dst + 2 * r * stride;
                        for (int c = 0; c < 8; ++c) {
                            const uint8_t p = limit(values[r * 8 + c]);
                            row[2 * c] = row[2 * c + 1] = p;
                            row[stride + 2 * c] = row[stride + 2 * c + 1] = p;
                        }
                    }
                    ++bx;
                    break;
                }
                case 2:
                case 4:
                case 7: {
                    const int x = 8 * bx + take(v.bundles[X_OFF]);
                    const int y = 8 * by + take(v.bundles[Y_OFF]);
                    if (x < 0 || y < 0 || x > plane.width + 8 || y > plane.height + 8) {
                        report(bits);
                        return false;
                    }
                    copy8(dst, prev_plane.pixels.data() + size_t(y) * size_t(stride) + size_t(x), stride);
                    if (t == 2) break;
                    int32_t block[64];
                    if (t == 4) {
                        if (!read_residue(bits, block)) {
                            report(bits);
                            return false;
                        }
                    } else {
                        int32_t coefficients[64] = {};
                        coefficients[0] = take(v.bundles[INTER_DC]);
                        if (!read_coefficients(bits, coefficients, tables.inter)) {
                            report(bits);
                            return false;
                        }
                        inverse_dct(coefficients, block);
                    }
                    for (int r = 0; r < 8; ++r)
                        for (int c = 0; c < 8; ++c) {
                            uint8_t& p = dst[r * stride + c];
                            p = uint8_t(uint32_t(p) + uint32_t(block[r * 8 + c]));
                        }
                    break;
                }
                case 5: {
                    int32_t block[64] = {};
                    block[0] = take(v.bundles[INTRA_DC]);
                    if (!read_coefficients(bits, block, tables.intra)) {
                        report(bits);
                        return false;
                    }
                    inverse_dct_pixels(block, dst, stride);
                    break;
                }
                case 3:
                case 6:
                case 8:
                case 9:
                    if (!decode_simple(v, bits, t, values)) {
                        report(bits);
                        return false;
                    }
                    for (int r = 0; r < 8; ++r)
                        for (int c = 0; c < 8; ++c) dst[r * stride + c] = limit(values[r * 8 + c]);
                    break;
                default:
                    report(bits);
                    return false;
                }
            }
        }
        bits.align();
        if (bits.position >= bits.end) break;
    }
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The sums' shift by 8 and limit to 0..255, in 16 bits.
__attribute__((target("avx2"), always_inline)) inline __m256i channel_avx2(__m256i lo, __m256i hi) {
    const __m256i c = _mm256_packs_epi32(_mm256_srai_epi32(lo, 8), _mm256_srai_epi32(hi, 8));
    return _mm256_min_epi16(_mm256_max_epi16(c, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

// Eight chroma samples, sixteen pixels at a time, on processors that have AVX2: the same steps as
// the SSE2 loop below, so the same pixels. The lane-wise unpacks and packs undo each other, so
// the pixels come out in order. Returns the pairs done.
__attribute__((target("avx2"))) int row_565_avx2(const uint8_t* ys, const uint8_t* us, const uint8_t* vs,
                                                 uint8_t* row, int pairs) {
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i k_r = _mm256_set1_epi32(298 | (409 << 16)), k_g = _mm256_set1_epi32(298 | (-100 * 65536));
    const __m256i k_gv = _mm256_set1_epi32(uint16_t(-208) | (-4640 * 65536));
    const __m256i k_b = _mm256_set1_epi32(298 | (516 << 16)), offset = _mm256_set1_epi32(-4640);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i red = _mm256_set1_epi16(int16_t(0xF800));
    int p = 0;
    for (; p + 8 <= pairs; p += 8) {
        const __m256i y16 =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + 2 * p)));
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(us + p));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vs + p));
        const __m256i u16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8)), bias);
        const __m256i v16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8)), bias);
        const __m256i yv_lo = _mm256_unpacklo_epi16(y16, v16), yv_hi = _mm256_unpackhi_epi16(y16, v16);
        const __m256i yu_lo = _mm256_unpacklo_epi16(y16, u16), yu_hi = _mm256_unpackhi_epi16(y16, u16);
        const __m256i v1_lo = _mm256_unpacklo_epi16(v16, ones), v1_hi = _mm256_unpackhi_epi16(v16, ones);
        const __m256i r = channel_avx2(_mm256_add_epi32(_mm256_madd_epi16(yv_lo, k_r), offset),
                                       _mm256_add_epi32(_mm256_madd_epi16(yv_hi, k_r), offset));
        const __m256i g =
            channel_avx2(_mm256_add_epi32(_mm256_madd_epi16(yu_lo, k_g), _mm256_madd_epi16(v1_lo, k_gv)),
                         _mm256_add_epi32(_mm256_madd_epi16(yu_hi, k_g), _mm256_madd_epi16(v1_hi, k_gv)));
        const __m256i b = channel_avx2(_mm256_add_epi32(_mm256_madd_epi16(yu_lo, k_b), offset),
                                       _mm256_add_epi32(_mm256_madd_epi16(yu_hi, k_b), offset));
        const __m256i out = _mm256_or_si256(
            _mm256_and_si256(_mm256_slli_epi16(r, 8), red),
            _mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(g, 2), 5), _mm256_srli_epi16(b, 3)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 4 * p), out);
    }
    return p;
}

// Asked once, on the first conversion: the processor's features are read first, since a
// constructor may run before the run time's own.
bool has_avx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

} // namespace
#endif

void bink_video_copy_565(const BinkVideo* video, uint8_t* dest, int pitch, int dest_height, int x, int y) {
    if (!video || !video->has_frame || !dest || x < 0 || y < 0 || pitch <= 0) return;
    // Columns cut at the row's end: no pixel is written past the pitch.
    const int columns = std::min(video->width, pitch / 2 - x);
    if (columns <= 0) return;
    const BinkPlane* set = video->planes[video->cur];
    const int rows = std::min(video->height, dest_height - y);
#if defined(__x86_64__) || defined(__i386__)
    const bool avx2 = has_avx2();
#endif
    for (int i = 0; i < rows; ++i) {
        const uint8_t* ys = set[0].pixels.data() + size_t(i) * size_t(set[0].stride);
        const uint8_t* us = set[1].pixels.data() + size_t(i / 2) * size_t(set[1].stride);
        const uint8_t* vs = set[2].pixels.data() + size_t(i / 2) * size_t(set[2].stride);
        uint8_t* row = dest + (size_t(y) + size_t(i)) * size_t(pitch) + 2 * size_t(x);
        // Each chroma sample serves two pixels: its three terms are worked out once for both (a
        // loop the compiler turns into vector code).
        const int pairs = columns / 2;
        int p = 0;
#if defined(__x86_64__) || defined(__i386__)
        if (avx2) p = row_565_avx2(ys, us, vs, row, pairs);
#endif
#if defined(__SSE2__)
        // Four chroma samples, eight pixels at a time: the products in 32 bits (exact, as below),
        // then the limit to 0..255 in 16 bits.
        const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
        const __m128i k_r = _mm_set1_epi32(298 | (409 << 16)), k_g = _mm_set1_epi32(298 | (-100 * 65536));
        const __m128i k_gv = _mm_set1_epi32(uint16_t(-208) | (-4640 * 65536));
        const __m128i k_b = _mm_set1_epi32(298 | (516 << 16)), offset = _mm_set1_epi32(-4640);
        const __m128i ones = _mm_set1_epi16(1), top = _mm_set1_epi16(255);
        const __m128i red = _mm_set1_epi16(int16_t(0xF800));
        auto channel = [&](__m128i lo, __m128i hi) {
            const __m128i c = _mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8));
            return _mm_min_epi16(_mm_max_epi16(c, zero), top);
        };
        for (; p + 4 <= pairs; p += 4) {
            const __m128i y8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ys + 2 * p));
            int32_t u4, v4;
            std::memcpy(&u4, us + p, 4);
            std::memcpy(&v4, vs + p, 4);
            __m128i u8 = _mm_cvtsi32_si128(u4), v8 = _mm_cvtsi32_si128(v4);
            const __m128i y16 = _mm_unpacklo_epi8(y8, zero);
            const __m128i u16 = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(u8, u8), zero), bias);
            const __m128i v16 = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(v8, v8), zero), bias);
            const __m128i yv_lo = _mm_unpacklo_epi16(y16, v16), yv_hi = _mm_unpackhi_epi16(y16, v16);
            const __m128i yu_lo = _mm_unpacklo_epi16(y16, u16), yu_hi = _mm_unpackhi_epi16(y16, u16);
            const __m128i v1_lo = _mm_unpacklo_epi16(v16, ones), v1_hi = _mm_unpackhi_epi16(v16, ones);
            const __m128i r = channel(_mm_add_epi32(_mm_madd_epi16(yv_lo, k_r), offset),
                                      _mm_add_epi32(_mm_madd_epi16(yv_hi, k_r), offset));
            const __m128i g = channel(_mm_add_epi32(_mm_madd_epi16(yu_lo, k_g), _mm_madd_epi16(v1_lo, k_gv)),
                                      _mm_add_epi32(_mm_madd_epi16(yu_hi, k_g), _mm_madd_epi16(v1_hi, k_gv)));
            const __m128i b = channel(_mm_add_epi32(_mm_madd_epi16(yu_lo, k_b), offset),
                                      _mm_add_epi32(_mm_madd_epi16(yu_hi, k_b), offset));
            const __m128i out =
                _mm_or_si128(_mm_and_si128(_mm_slli_epi16(r, 8), red),
                             _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(g, 2), 5), _mm_srli_epi16(b, 3)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * p), out);
        }
#endif
        for (; p < pairs; ++p) {
            const int u = us[p] - 128, v = vs[p] - 128;
            const int rv = 409 * v, guv = -100 * u - 208 * v, bu = 516 * u;
            const uint16_t a = pixel_565(298 * ys[2 * p] - 4640, rv, guv, bu);
            const uint16_t b = pixel_565(298 * ys[2 * p + 1] - 4640, rv, guv, bu);
            std::memcpy(row + 4 * p, &a, 2);
            std::memcpy(row + 4 * p + 2, &b, 2);
        }
        if (columns & 1) {
            const int u = us[pairs] - 128, v = vs[pairs] - 128;
            const uint16_t a = pixel_565(298 * ys[2 * pairs] - 4640, 409 * v, -100 * u - 208 * v, 516 * u);
            std::memcpy(row + 4 * pairs, &a, 2);
        }
    }
}

void bink_video_close(std::unique_ptr<BinkVideo> video) {
    video.reset();
}

} // namespace tv2port
