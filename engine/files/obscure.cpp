// The one-way word digest. Its constants are this program's own choice: any values serve as long
// as the digests the command-line parser compares against are computed with the same ones.
#include "files/obscure.h"

#include <cstdint>
#include <cstring>

#include "files/crc.h"

namespace {

// The mask that makes padding.
constexpr unsigned char Padding_Mask = 0x5A;

} // namespace

int32_t Obfuscate(const char* string) {
    // Bits forced on and off per character position (mod 8).
    static const unsigned char _addbits[8] = {0x40, 0x21, 0x10, 0x02, 0x04, 0x80, 0x08, 0x01};
    static const unsigned char _lossbits[8] = {0x02, 0x40, 0x08, 0x10, 0x01, 0x04, 0x80, 0x20};
    if (string == nullptr) return 0;

    char buffer[128];
    std::strncpy(buffer, string, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    int length = static_cast<int>(std::strlen(buffer));

    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c < 33 || c > 126) c = static_cast<unsigned char>('A' + i % 26);
        buffer[i] = static_cast<char>(c);
    }

    int n = length;
    if (!(length >= 16 && length % 4 == 0)) {
        n = (length + 3) & ~3;
        if (n < 16) n = 16;
        // strncpy zero-filled the rest, so an empty word pads from zeros.
        for (int p = length; p < n; ++p) {
            unsigned char c = static_cast<unsigned char>(buffer[p - length]);
            buffer[p] = static_cast<char>('A' + ((c ^ Padding_Mask) + p) % 26);
        }
    }
    char reversed[128];
    for (int i = 0; i < n; ++i) reversed[i] = buffer[n - 1 - i];
    CRCEngine first;
    int32_t w = first(reversed, n);

    unsigned char bytes[128];
    for (int i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        bytes[i] = static_cast<unsigned char>(w & 0xFF);
        uint32_t mixed = static_cast<uint32_t>(w ^ c) << 24;
        w = static_cast<int32_t>(static_cast<uint32_t>(w >> 8) | mixed);
    }

    for (int j = 0; j < n; ++j)
        bytes[j] = static_cast<unsigned char>((bytes[j] | _addbits[j % 8]) & ~_lossbits[j % 8]);

    for (int k = 0; k < n; k += 4) {
        unsigned char a = bytes[k], b = bytes[k + 1], c = bytes[k + 2], d = bytes[k + 3];
        unsigned char x = static_cast<unsigned char>(a * ((a * a) ^ (2 * c)));
        unsigned char y = static_cast<unsigned char>(c * (((2 * b) ^ (d * d)) + x));
        bytes[k] = static_cast<unsigned char>((a * a) ^ y);
        bytes[k + 1] = static_cast<unsigned char>((2 * c) ^ y);
        bytes[k + 2] = static_cast<unsigned char>((2 * b) ^ (x + y));
        bytes[k + 3] = static_cast<unsigned char>((d * d) ^ (x + y));
    }

    CRCEngine second;
    return int32_t(second(bytes, n));
}
