// LCW packing to the game's exact output bytes (the longest earlier match, the latest among equals),
// and unpacking bounded by the stream's length and the output's capacity.
#include "winport/native/lcw.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "winport/native/report.h"

namespace tv2port {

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

// Equal bytes of s[p..] and s[q..], at most `limit`, eight at a time.
size_t match_length(const uint8_t* s, size_t p, size_t q, size_t limit) {
    size_t m = 0;
    while (m + 8 <= limit) {
        uint64_t a, b;
        std::memcpy(&a, s + p + m, 8);
        std::memcpy(&b, s + q + m, 8);
        if (a != b) {
            uint64_t diff = a ^ b;
            if constexpr (std::endian::native == std::endian::little)
                return m + static_cast<size_t>(std::countr_zero(diff)) / 8;
            else
                return m + static_cast<size_t>(std::countl_zero(diff)) / 8;
        }
        m += 8;
    }
    while (m < limit && s[p + m] == s[q + m]) ++m;
    return m;
}

// Every earlier position that can start a copy (the first 65,536), chained by the hash of its
// first three bytes, latest first. Only a copy of 3 or more bytes changes the output, and every
// such match shares those three bytes, so walking one chain sees every candidate that matters.
class MatchFinder {
public:
    MatchFinder(const uint8_t* s, size_t n) : s_(s), n_(n), limit_(std::min(n, max_field + 1)) {
        int bits = 8;
        while (bits < 16 && (size_t{1} << bits) < limit_) ++bits;
        shift_ = 32 - bits;
        // The tables are kept from one call to the next: a block is packed in a few microseconds,
        // as long as allocating and clearing them again.
        static thread_local Tables tables;
        head_ = tables.head.get(size_t{1} << bits);
        std::fill(head_, head_ + (size_t{1} << bits), -1);
        prev_ = tables.prev.get(limit_);
        run_end_ = tables.run_end.get(n);
        run_start_ = tables.run_start.get(limit_);
        // The bounds of the current run stay in registers: stores through byte pointers would
        // otherwise force every step to load the one before.
        uint32_t end = static_cast<uint32_t>(n);
        for (size_t i = n; i-- > 0;) {
            if (i + 1 < n && s[i] != s[i + 1]) end = static_cast<uint32_t>(i + 1);
            run_end_[i] = end;
        }
        uint32_t start = 0;
        for (size_t i = 0; i < limit_; ++i) {
            if (i > 0 && s[i] != s[i - 1]) start = static_cast<uint32_t>(i);
            run_start_[i] = start;
        }
    }

    // The longest earlier match of s[q..], the latest position among equally long ones, or 1
    // when no copy of 3 bytes or more exists: the same answer as trying every earlier position.
    size_t best_match(size_t q, size_t& best_pos) {
        insert_up_to(q);
        const size_t limit = std::min(n_ - q, max_field);
        if (limit < 3) return 1;
        const size_t run_q = run_end_[q] - q;
        // The next search most often starts one byte on (a literal): fetch its chain head early.
        if (q + 3 < n_) __builtin_prefetch(&head_[hash(q + 1)]);
        size_t best = 2;
        for (int32_t p = head_[hash(q)]; p >= 0;) {
            const size_t at = static_cast<size_t>(p);
            const size_t end = run_end_[at];
            if (end - at >= 3) {
                // A run: its positions follow one another in the chain down to its start, and
                // their match lengths follow from the two runs' lengths, so it is weighed whole.
                const size_t start = run_start_[at];
                if (s_[at] == s_[q] && run_q >= 3) weigh_run(q, at, start, end, run_q, limit, best, best_pos);
                if (best == limit) break;
                p = prev_[start];
                continue;
            }
            p = prev_[at];
            if (s_[at + best] != s_[q + best]) continue; // cannot be longer
            size_t m = match_length(s_, at, q, limit);
            if (m > best) {
                best = m;
                best_pos = at;
                if (best == limit) break;
            }
        }
        return best > 2 ? best : 1;
    }

private:
    // The positions start..at of a run of one value ending at `end`, tried latest first, against
    // s[q..], which starts with a run of `run_q` bytes of that value. A position with r bytes of
    // the run left matches r bytes when r < run_q, run_q bytes when r > run_q, and run_q and
    // whatever follows both runs when r = run_q.
    void weigh_run(size_t q, size_t at, size_t start, size_t end, size_t run_q, size_t limit, size_t& best,
                   size_t& best_pos) const {
        const size_t least = end - at, most = end - start;
        auto offer = [&](size_t left, size_t m) {
            if (m > best) {
                best = m;
                best_pos = end - left;
            }
        };
        if (least < run_q) {
            const size_t top = std::min(most, run_q - 1);
            const size_t m = std::min(top, limit);
            offer(m == limit ? std::max(least, limit) : top, m);
        }
        if (least <= run_q && run_q <= most)
            offer(run_q, run_q >= limit ? limit : run_q + match_length(s_, end, q + run_q, limit - run_q));
        const size_t beyond = std::max(least, run_q + 1);
        if (beyond <= most) offer(beyond, std::min(run_q, limit));
    }

    uint32_t hash(size_t p) const {
        uint32_t v = uint32_t(s_[p]) | uint32_t(s_[p + 1]) << 8 | uint32_t(s_[p + 2]) << 16;
        return (v * 2654435761u) >> shift_;
    }

    void insert_up_to(size_t q) {
        // A position needs three bytes after it to start a copy of three.
        const size_t end = std::min({q, limit_, n_ >= 2 ? n_ - 2 : 0});
        for (; next_ < end; ++next_) {
            uint32_t h = hash(next_);
            prev_[next_] = head_[h];
            head_[h] = static_cast<int32_t>(next_);
        }
    }

    const uint8_t* s_;
    size_t n_;
    size_t limit_;
    int shift_;
    size_t next_ = 0;
    int32_t* head_;
    int32_t* prev_;
    uint32_t* run_end_;   // first position after the run of equal bytes holding i
    uint32_t* run_start_; // first position of that run

    template <class T> struct Scratch {
        std::unique_ptr<T[]> data;
        size_t size = 0;
        T* get(size_t n) {
            if (n > size) {
                data = std::make_unique_for_overwrite<T[]>(n);
                size = n;
            }
            return data.get();
        }
    };
    struct Tables {
        Scratch<int32_t> head, prev;
        Scratch<uint32_t> run_end, run_start;
    };
};

} // namespace

ptrdiff_t lcw_comp(const void* source, size_t n, void* dest, size_t capacity) {
    const auto* s = static_cast<const uint8_t*>(source);
    Writer w(static_cast<uint8_t*>(dest), capacity);
    if (n == 0) {
        w.put(0x80);
        return w.ok() ? static_cast<ptrdiff_t>(w.pos()) : -1;
    }
    // The first byte is always a literal run of one, left open.
    MatchFinder finder(s, n);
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
        size_t len = finder.best_match(q, pos);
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

namespace {

// The one LCW decoder. The clipped form (movies) may start in the relative form, limits every
// count to the room left and stops when the output is full. The whole form (the engine's data)
// knows the absolute form only, and fails on a command that does not fit or a stream that does
// not reach its end command.
template <bool Whole> ptrdiff_t decode(const void* source, size_t length, void* dest, size_t capacity) {
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(dest);
    if (!Whole && capacity == 0) return 0;
    size_t i = 0;
    size_t out = 0;
    const bool relative = !Whole && length > 0 && src[0] == 0;
    if (relative) i = 1;
    auto have = [&](size_t bytes) { return length - i >= bytes; };
    auto read16 = [&] {
        size_t v = src[i] | static_cast<size_t>(src[i + 1]) << 8;
        i += 2;
        return v;
    };
    // A count that does not fit is cut to the room, or fails the whole form.
    auto fit = [&](size_t count, size_t& to) {
        const size_t room = capacity - out;
        if (count <= room) {
            to = count;
            return true;
        }
        to = room;
        return !Whole;
    };
    while (Whole || out < capacity) {
        if (!have(1)) return -1;
        const uint8_t cmd = src[i++];
        if (cmd == 0x80) break;
        size_t count;
        if (cmd > 0x80 && cmd < 0xC0) {
            if (!fit(cmd & 0x3F, count)) return -1;
            if (!have(Whole ? (cmd & 0x3F) : count)) return -1;
            std::memmove(dst + out, src + i, count); // the stream may lie inside the output
            i += count;
            out += count;
            continue;
        }
        if (cmd == 0xFE) {
            if (!have(3)) return -1;
            if (!fit(read16(), count)) return -1;
            std::memset(dst + out, src[i++], count);
            out += count;
            continue;
        }
        // The copies: each names how far back (short, relative form) or where (absolute form)
        // its bytes start; they must start in what is already written.
        size_t back;
        if (cmd < 0x80) {
            if (!have(1)) return -1;
            count = (cmd >> 4) + 3;
            back = (static_cast<size_t>(cmd & 0x0F) << 8) | src[i++];
        } else {
            if (!have(cmd == 0xFF ? 4 : 2)) return -1;
            count = cmd == 0xFF ? read16() : static_cast<size_t>(cmd & 0x3F) + 3;
            size_t pos = read16();
            back = relative ? pos : (pos < out ? out - pos : 0);
        }
        if (count == 0) continue;
        if (!fit(count, count)) return -1;
        if (count == 0) continue;
        if (back == 0 || back > out) return -1;
        uint8_t* to = dst + out;
        const uint8_t* from = to - back;
        if (back >= count) {
            std::memcpy(to, from, count);
        } else if (back == 1) {
            std::memset(to, *from, count);
        } else {
            for (size_t k = 0; k < count; ++k) to[k] = from[k]; // overlap repeats the pattern
        }
        out += count;
    }
    return static_cast<ptrdiff_t>(out);
}

} // namespace

ptrdiff_t lcw_uncompress(const void* source, size_t length, void* dest, size_t capacity) {
    return decode<false>(source, length, dest, capacity);
}

ptrdiff_t lcw_uncompress_whole(const void* source, size_t length, void* dest, size_t capacity) {
    return decode<true>(source, length, dest, capacity);
}

} // namespace tv2port

// The expansion edition carries these names as stubs that stop the game.
#if !TV2_EDITION_QM

extern "C" int LCW_Comp(const void* source, void* dest, int length) {
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    return static_cast<int>(tv2port::lcw_comp(source, n, dest, tv2port::lcw_comp_bound(n)));
}

extern "C" ULONG VQA_LCW_Uncompress(const void* source, void* dest, ULONG maximum) {
    ptrdiff_t written = tv2port::lcw_uncompress(source, SIZE_MAX, dest, maximum);
    if (written < 0) {
        tv2port::native_refused("VQA_LCW_Uncompress", "malformed LCW stream: nothing unpacked");
        return 0;
    }
    return static_cast<ULONG>(written);
}

#endif
