// What the decoder suites share: each decoder's geometry, a target with an 8-pixel margin round
// the image, a codebook of known pixels, and the picture a list of block outcomes should give.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "movies/unvqbuff.h"

namespace vqa {

enum class Key { none, exact, bit15, zero, zero_written };

struct Decoder {
    UnVQType type;
    const char* name;
    unsigned pixel;  // bytes
    unsigned entry;  // codebook entry bytes
    unsigned width;  // block width in target pixels
    unsigned height; // block height in target rows
    bool alternate;  // rows 0 and 2 only
    bool half;       // 2x2 from a 4x4 entry
    bool port_half;  // the port's half size: entry bytes 0, 2, 8, 10
    Key key;         // transparent pixels of a transparent form
    bool table;      // solid colours through the table
    char form;       // 'a' 4A, 'b' 4B, '1' 1B, '0' 0B, 'p' the port's planes
};

inline void PrintTo(const Decoder& d, std::ostream* os) {
    *os << d.name;
}

inline const std::vector<Decoder>& decoders() {
    using U = UnVQType;
    static const std::vector<Decoder> all = {
        {U::C4_1_4x4, "UnVQ1_C4_4x4", 2, 32, 4, 4, false, false, false, Key::exact, false, 'a'},
        {U::C4_1_4x2, "UnVQ1_C4_4x2", 2, 16, 4, 2, false, false, false, Key::exact, false, 'a'},
        {U::C4_2_4x4, "UnVQ2_C4_4x4", 2, 32, 4, 4, false, false, false, Key::exact, false, 'b'},
        {U::C4_2_4x2, "UnVQ2_C4_4x2", 2, 16, 4, 2, false, false, false, Key::exact, false, 'b'},
        {U::TABLE1_4x4, "UnVQ1_4x4_Table", 2, 32, 4, 4, true, false, false, Key::bit15, false, 'a'},
        {U::TABLE1_4x2, "UnVQ1_4x2_Table", 2, 32, 4, 4, true, false, false, Key::bit15, false, 'b'},
        {U::C1_2_4x4, "UnVQ2_C1_4x4", 2, 32, 4, 4, false, false, false, Key::bit15, false, '1'},
        {U::TABLE2_4x4, "UnVQ2_4x4_Table", 2, 32, 4, 4, false, false, false, Key::bit15, true, '1'},
        {U::TABLE2_4x2, "UnVQ2_4x2_Table", 2, 32, 4, 4, true, false, false, Key::bit15, true, '1'},
        {U::C0_2_4x4_TRANS, "UnVQ2_C0_4x4_TRANS", 1, 16, 4, 4, false, false, false, Key::zero, false, '0'},
        {U::C0_2_4x4_KEY, "UnVQ2_C0_4x4_KEY", 1, 16, 4, 4, false, false, false, Key::zero_written, false,
         '0'},
        {U::C0_2_4x4_HALF, "UnVQ2_C0_4x4_TRANS_HALF", 1, 16, 2, 2, false, true, false, Key::zero, false, '0'},
        {U::C0_2_4x2_TRANS, "UnVQ2_C0_4x2_TRANS", 1, 8, 4, 2, false, false, false, Key::zero, false, '0'},
        {U::C0_2_4x2_KEY, "UnVQ2_C0_4x2_KEY", 1, 8, 4, 2, false, false, false, Key::zero_written, false, '0'},
        {U::C0_1_4x4, "UnVQ1_C0_4x4", 1, 16, 4, 4, false, false, false, Key::none, false, 'p'},
        {U::C0_1_4x2, "UnVQ1_C0_4x2", 1, 8, 4, 2, false, false, false, Key::none, false, 'p'},
        {U::C0_1_4x4_HALF, "UnVQ1_C0_4x4_HALF", 1, 16, 2, 2, false, false, true, Key::none, false, 'p'},
        {U::C1_1_4x4, "UnVQ1_C1_4x4", 2, 32, 4, 4, false, false, false, Key::none, false, 'p'},
        {U::C1_1_TABLE, "UnVQ1_C1_Table", 2, 32, 4, 4, false, false, false, Key::none, true, 'p'},
        {U::C1_1_TABLE_ALT, "UnVQ1_C1_Table_Alt", 2, 32, 4, 4, true, false, false, Key::none, true, 'p'},
    };
    return all;
}

inline std::vector<Decoder> decoders_of(const std::string& forms) {
    std::vector<Decoder> out;
    for (const Decoder& d : decoders())
        if (forms.find(d.form) != std::string::npos) out.push_back(d);
    return out;
}

constexpr unsigned margin = 8;
constexpr uint8_t untouched = 0xEE;

// A hi-colour table unlike every layout, so that a colour taken as stored shows.
inline const std::vector<uint16_t>& test_table() {
    static const std::vector<uint16_t> t = [] {
        std::vector<uint16_t> v(32768);
        for (unsigned i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>((i * 7 + 0x1111) & 0x7FFF);
        return v;
    }();
    return t;
}

// The image of blocks_per_row × blocks_per_column blocks inside a target `margin` pixels wider on
// every side, filled with `untouched`.
struct Target {
    const Decoder& d;
    unsigned bpr, bpc;
    unsigned image_w, image_h, width, height; // pixels
    std::vector<uint8_t> bytes;

    // `extra_w` and `extra_h`: image pixels past the last whole block.
    Target(const Decoder& dec, unsigned blocks_per_row, unsigned blocks_per_column, unsigned extra_w = 0,
           unsigned extra_h = 0)
        : d(dec), bpr(blocks_per_row), bpc(blocks_per_column), image_w(bpr * dec.width + extra_w),
          image_h(bpc * dec.height + extra_h), width(image_w + 2 * margin), height(image_h + 2 * margin),
          bytes(size_t{width} * height * dec.pixel, untouched) {}
    size_t offset() const { return (size_t{margin} * width + margin) * d.pixel; }
    uint8_t* image() { return bytes.data() + offset(); }
    size_t image_size() const { return bytes.size() - offset(); }
    // A pixel of the image (x, y may reach into the margin).
    unsigned get(int x, int y) const {
        size_t at = ((size_t(y + int(margin))) * width + size_t(x + int(margin))) * d.pixel;
        return d.pixel == 1 ? bytes[at] : bytes[at] | bytes[at + 1] << 8;
    }
    void set(int x, int y, unsigned v) {
        size_t at = ((size_t(y + int(margin))) * width + size_t(x + int(margin))) * d.pixel;
        bytes[at] = static_cast<uint8_t>(v);
        if (d.pixel == 2) bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
};

inline UnVQFrameType frame_of(const std::vector<uint8_t>& codebook, const std::vector<uint8_t>& pointers,
                              Target& t, const uint16_t* table) {
    return {codebook.data(), codebook.size(), pointers.data(), pointers.size(), t.image(),
            t.image_size(),  t.bpr,           t.bpc,           t.width,         table};
}

// A codebook of `entries` entries whose pixels all differ and are never transparent, except in
// entries 2 and 3: entry 2 has pixel 5 = 0x8000 and pixel 6 = 0x8123 (sixteen-bit) or pixel 5 = 0
// (eight-bit); entry 3 has pixel 0 = 0x8000 or 0.
inline std::vector<uint8_t> test_codebook(const Decoder& d, unsigned entries) {
    const unsigned pixels = d.entry / d.pixel;
    std::vector<uint8_t> cb(size_t{entries} * d.entry);
    for (unsigned k = 0; k < entries; ++k)
        for (unsigned p = 0; p < pixels; ++p) {
            unsigned v = d.pixel == 1 ? (k * 16 + p) % 250 + 1 : (k * 37 + p * 3 + 1) & 0x7FFF;
            if (k == 2 && p == 5) v = d.pixel == 1 ? 0 : 0x8000;
            if (k == 2 && p == 6 && d.pixel == 2) v = 0x8123;
            if (k == 3 && p == 0) v = d.pixel == 1 ? 0 : 0x8000;
            size_t at = size_t{k} * d.entry + p * d.pixel;
            cb[at] = static_cast<uint8_t>(v);
            if (d.pixel == 2) cb[at + 1] = static_cast<uint8_t>(v >> 8);
        }
    return cb;
}

inline unsigned entry_pixel(const Decoder& d, const std::vector<uint8_t>& cb, unsigned k, unsigned p) {
    size_t at = size_t{k} * d.entry + p * d.pixel;
    return d.pixel == 1 ? cb[at] : cb[at] | cb[at + 1] << 8;
}

// What one block comes to.
struct Want {
    char kind; // '.' untouched, 'E' entry, 'T' entry drawn transparently, 'F' filled
    unsigned value;
};
inline Want E(unsigned k) {
    return {'E', k};
}
inline Want T(unsigned k) {
    return {'T', k};
}
inline Want F(unsigned c) {
    return {'F', c};
}
inline const Want _{'.', 0};

inline bool clear_pixel(const Decoder& d, unsigned v) {
    switch (d.key) {
    case Key::exact:
        return v == 0x8000;
    case Key::bit15:
        return (v & 0x8000) != 0;
    case Key::zero:
        return v == 0;
    default:
        return false;
    }
}

// Draws the outcomes block by block into `t`, the way the decoder's style places pixels.
inline void paint(Target& t, const std::vector<uint8_t>& cb, const std::vector<Want>& wants,
                  const uint16_t* table) {
    const Decoder& d = t.d;
    for (size_t b = 0; b < wants.size(); ++b) {
        const Want w = wants[b];
        if (w.kind == '.') continue;
        const int bx = int(b % t.bpr) * int(d.width), by = int(b / t.bpr) * int(d.height);
        for (unsigned y = 0; y < d.height; ++y) {
            if (d.alternate && y % 2) continue;
            for (unsigned x = 0; x < d.width; ++x) {
                unsigned v;
                if (w.kind == 'F') {
                    v = w.value;
                    if (d.table && v < 0x8000) v = table[v];
                    if (d.key == Key::zero && v == 0) continue;
                } else {
                    unsigned p = y * 4 + x;
                    if (d.half) p = y * 4 + x * 2;
                    if (d.port_half) p = y * 8 + x * 2;
                    v = entry_pixel(d, cb, w.value, p);
                    if (w.kind == 'T' && clear_pixel(d, v)) continue;
                }
                t.set(bx + int(x), by + int(y), v);
            }
        }
    }
}

} // namespace vqa
