// Zero-run packing: a nonzero byte stands for itself, a run of zeros becomes 0, count.
#include "files/rle.h"

#include <climits>

// Shortens the zero runs in a line of bytes and restores them. The Line forms put a two-byte
// total, low byte first and counting itself, in front of the packed bytes, and leave the packing
// to the plain forms. A null destination makes the compressing calls measure without writing, so a
// caller can size its buffer first. The unpacking forms without a capacity pass INT_MAX to the
// bounded ones, which leaves the room in the destination for the caller to guarantee.
int RLEEngine::Compress(const void* source, void* dest, int length) const {
    if (source == nullptr || length < 1) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(dest);
    int size = 0;
    int i = 0;
    while (i < length) {
        if (in[i] != 0) {
            if (out) out[size] = in[i];
            ++size;
            ++i;
            continue;
        }
        // The count must fit a byte, so 300 zeros become 0, 255, 0, 45. A lone zero grows to two
        // bytes, which makes twice the input length the worst case.
        int run = 0;
        while (i + run < length && in[i + run] == 0 && run < 255) ++run;
        if (out) {
            out[size] = 0;
            out[size + 1] = static_cast<unsigned char>(run);
        }
        size += 2;
        i += run;
    }
    return size;
}

int RLEEngine::Line_Compress(const void* source, void* dest, int length) const {
    unsigned char* out = static_cast<unsigned char*>(dest);
    // The header has 16 bits, so the total, header included, must not pass 65535. An empty source
    // gives 2.
    int total = 2 + Compress(source, out ? out + 2 : nullptr, length);
    if (out) {
        out[0] = static_cast<unsigned char>(total & 0xFF);
        out[1] = static_cast<unsigned char>((total >> 8) & 0xFF);
    }
    return total;
}

int RLEEngine::Decompress(const void* source, void* dest, int length) const {
    return Decompress(source, dest, length, INT_MAX);
}

int RLEEngine::Decompress(const void* source, void* dest, int length, int capacity) const {
    if (source == nullptr || dest == nullptr || length < 1 || capacity < 1) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(dest);
    int written = 0;
    int i = 0;
    while (i < length) {
        unsigned char b = in[i++];
        if (b != 0) {
            if (written >= capacity) break;
            out[written++] = b;
            continue;
        }
        if (i >= length) break; // a zero with its count cut off
        int run = in[i++];
        // A run is clipped to the room left: with capacity 10 and 8 bytes written, a run of 5 adds
        // 2.
        if (run > capacity - written) run = capacity - written;
        for (int k = 0; k < run; ++k) out[written++] = 0;
    }
    return written;
}

int RLEEngine::Line_Decompress(const void* source, void* dest) const {
    return Line_Decompress(source, INT_MAX, dest, INT_MAX);
}

int RLEEngine::Line_Decompress(const void* source, int source_length, void* dest, int capacity) const {
    if (source == nullptr || source_length < 2) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    int total = in[0] | (in[1] << 8);
    if (total < 3) return 0;
    // A header that claims more than the source holds is cut to the bytes present.
    if (total > source_length) total = source_length;
    return Decompress(in + 2, dest, total - 2, capacity);
}
