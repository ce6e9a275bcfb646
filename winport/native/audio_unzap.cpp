// 8-bit movie sound: delta codes of two and four bits, raw runs, single deltas and repeats acting
// on a running sample that starts at 128.
#include "winport/native/audio_unzap.h"

#include <algorithm>
#include <cstring>

extern "C" {
const int Zap2Bit[4] = {-2, -1, 0, 1};
const int Zap4Bit[16] = {-9, -8, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 8};
}

namespace tv2port {

namespace {

uint8_t step(int sample, int delta) {
    return static_cast<uint8_t>(std::clamp(sample + delta, 0, 255));
}

} // namespace

ptrdiff_t audio_unzap(const void* source, size_t length, void* dest, size_t size) {
    if (!source || !dest || size == 0) return 0;
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(dest);
    size_t in = 0;
    size_t out = 0;
    int sample = 128;
    auto emit = [&](uint8_t v) {
        if (out < size) dst[out++] = v;
    };
    while (out < size) {
        if (in >= length) return -1;
        const uint8_t b = src[in++];
        const int code = b >> 6;
        const size_t n = (b & 0x3F) + 1u;
        if (code == 3) {
            for (size_t k = 0; k < n; ++k) emit(static_cast<uint8_t>(sample));
            continue;
        }
        if (code == 2 && (b & 0x20)) {
            const int delta = static_cast<int8_t>(static_cast<uint8_t>(b << 3)) >> 3; // signed 5 bits
            sample = static_cast<uint8_t>(sample + delta);
            emit(static_cast<uint8_t>(sample));
            continue;
        }
        const size_t data = n;
        if (length - in < data) return -1;
        uint8_t packed[64];
        std::memcpy(packed, src + in, data); // read before writing: the input may lie in the output
        in += data;
        if (code == 2) {
            const size_t count = std::min(data, size - out);
            std::memcpy(dst + out, packed, count);
            out += count;
            sample = packed[data - 1];
        } else if (code == 0) {
            for (size_t k = 0; k < data; ++k)
                for (int shift = 0; shift < 8; shift += 2)
                    emit(sample = step(sample, Zap2Bit[(packed[k] >> shift) & 3]));
        } else {
            for (size_t k = 0; k < data; ++k) {
                emit(sample = step(sample, Zap4Bit[packed[k] & 0x0F]));
                emit(sample = step(sample, Zap4Bit[packed[k] >> 4]));
            }
        }
    }
    return static_cast<ptrdiff_t>(in);
}

} // namespace tv2port

// The expansion edition carries these names as stubs that stop the game.
#if !TV2_EDITION_QM

extern "C" int AudioUnzap(const void* source, void* dest, int size) {
    if (size < 1) return 0;
    return static_cast<int>(tv2port::audio_unzap(source, SIZE_MAX, dest, static_cast<size_t>(size)));
}

#endif
