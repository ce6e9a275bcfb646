// The LCW packer as first written (every earlier position is a candidate), kept verbatim as the
// test reference for the product's packer.
#include "tests/winport/native/lcw_reference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tv2test {

namespace {

constexpr size_t max_field = 0xFFFF; // counts and positions are 16-bit
constexpr size_t fill_minimum = 65;
constexpr size_t literal_full = 0xBF;

class Writer {
public:
    Writer(uint8_t* dest, size_t capacity) : dest_(dest), capacity_(capacity) {}
    bool put(uint8_t b) {
        if (pos_ >= capacity_) return ok_ = false;
        dest_[pos_++] = b;
        return true;
    }
    void put16(size_t v) {
        put(static_cast<uint8_t>(v));
        put(static_cast<uint8_t>(v >> 8));
    }
    size_t pos() const { return pos_; }
    bool ok() const { return ok_; }
    uint8_t& at(size_t i) { return dest_[i]; }

private:
    uint8_t* dest_;
    size_t capacity_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Length of the run of bytes equal to s[q]; a run reaching the end of the source stops one byte
// short of it.
size_t run_length(const uint8_t* s, size_t n, size_t q) {
    size_t i = q + 1;
    while (i < n && s[i] == s[q]) ++i;
    return i == n ? n - q - 1 : i - q;
}

size_t match_length(const uint8_t* s, size_t p, size_t q, size_t limit) {
    size_t m = 0;
    while (m < limit && s[p + m] == s[q + m]) ++m;
    return m;
}

// The longest earlier match of s[q..], the latest position among equally long ones. Walking the
// candidates from the latest backwards finds the same one as the game's forward walk, and may
// stop as soon as a match reaches the longest possible length.
size_t best_match(const uint8_t* s, size_t n, size_t q, size_t& best_pos) {
    const size_t limit = std::min(n - q, max_field);
    size_t best = 1;
    if (limit < 3) return best; // too short for any copy

    for (size_t p = std::min(q, max_field + 1); p-- > 0;) {
        if (s[p] != s[q]) continue;
        if (s[p + best] != s[q + best]) continue; // cannot be longer
        size_t m = match_length(s, p, q, limit);
        if (m > best) {
            best = m;
            best_pos = p;
            if (best == limit) break;
        }
    }
    return best;
}

} // namespace

ptrdiff_t reference_lcw_comp(const void* source, size_t n, void* dest, size_t capacity) {
    const auto* s = static_cast<const uint8_t*>(source);
    Writer w(static_cast<uint8_t*>(dest), capacity);
    if (n == 0) {
        w.put(0x80);
        return w.ok() ? static_cast<ptrdiff_t>(w.pos()) : -1;
    }
    // The first byte is always a literal run of one, left open.
    size_t open_run = w.pos();
    bool run_open = true;
    w.put(0x81);
    w.put(s[0]);
    size_t q = 1;
    while (q < n && w.ok()) {
        while (q + 64 < n && s[q + 64] == s[q]) {
            size_t run = std::min(run_length(s, n, q), max_field);
            if (run < fill_minimum) break;
            w.put(0xFE);
            w.put16(run);
            w.put(s[q]);
            q += run;
            run_open = false;
        }
        if (q >= n) break;
        size_t pos = SIZE_MAX;
        size_t len = best_match(s, n, q, pos);
        if (len < 3) {
            if (!run_open || w.at(open_run) == literal_full) {
                open_run = w.pos();
                if (!w.put(0x80)) break;
                run_open = true;
            }
            ++w.at(open_run);
            w.put(s[q]);
            ++q;
            continue;
        }
        run_open = false;
        size_t distance = q - pos;
        if (len <= 10 && distance <= 0xFFF) {
            w.put(static_cast<uint8_t>(((len - 3) << 4) | (distance >> 8)));
            w.put(static_cast<uint8_t>(distance));
        } else if (len <= 64) {
            w.put(static_cast<uint8_t>(0xC0 | (len - 3)));
            w.put16(pos);
        } else {
            w.put(0xFF);
            w.put16(len);
            w.put16(pos);
        }
        q += len;
    }
    w.put(0x80);
    return w.ok() ? static_cast<ptrdiff_t>(w.pos()) : -1;
}

} // namespace tv2test
