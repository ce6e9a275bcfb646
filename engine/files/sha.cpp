// SHA-1 as FIPS 180-1 gives it; the bit count is kept in 32 bits, which is exact for every input
// under 512 MiB, the most the engine ever hashes.
#include "files/sha.h"

#include <cstring>

namespace {

constexpr uint32_t Rotate(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

uint32_t Big_Endian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Put_Big_Endian(unsigned char* p, uint32_t value) {
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

} // namespace

SHAEngine::SHAEngine() : IsCached(false), FinalResult{}, Length(0), PartialCount(0), Partial{} {
    Acc.Long[0] = 0x67452301;
    Acc.Long[1] = 0xEFCDAB89;
    Acc.Long[2] = 0x98BADCFE;
    Acc.Long[3] = 0x10325476;
    Acc.Long[4] = 0xC3D2E1F0;
}

void SHAEngine::Process_Block(const void* block, SHADigest& digest) const {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = Big_Endian(bytes + 4 * t);
    for (int t = 16; t < 80; ++t) w[t] = Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = digest.Long[0], b = digest.Long[1], c = digest.Long[2], d = digest.Long[3],
             e = digest.Long[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t temp = Rotate(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = temp;
    }
    digest.Long[0] += a;
    digest.Long[1] += b;
    digest.Long[2] += c;
    digest.Long[3] += d;
    digest.Long[4] += e;
}

void SHAEngine::Process_Partial(const void*& data, int& length) {
    if (length == 0 || data == nullptr) return;
    if (length >= SRC_BLOCK_SIZE && PartialCount == 0) return;
    int n = SRC_BLOCK_SIZE - PartialCount;
    if (n > length) n = length;
    std::memcpy(Partial + PartialCount, data, static_cast<size_t>(n));
    PartialCount += n;
    data = static_cast<const unsigned char*>(data) + n;
    length -= n;
    if (PartialCount == SRC_BLOCK_SIZE) {
        Process_Block(Partial, Acc);
        Length += SRC_BLOCK_SIZE;
        PartialCount = 0;
    }
}

void SHAEngine::Hash(const void* data, int length) {
    IsCached = false;
    if (data == nullptr || length <= 0) return;
    Process_Partial(data, length);
    if (length == 0) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (length >= SRC_BLOCK_SIZE) {
        Process_Block(bytes, Acc);
        Length += SRC_BLOCK_SIZE;
        bytes += SRC_BLOCK_SIZE;
        length -= SRC_BLOCK_SIZE;
    }
    const void* rest = bytes;
    Process_Partial(rest, length);
}

int SHAEngine::Result(void* out) const {
    if (IsCached) {
        std::memcpy(out, FinalResult, DIGEST_SIZE);
        return DIGEST_SIZE;
    }
    SHADigest digest = Acc;
    unsigned char block[SRC_BLOCK_SIZE];
    std::memcpy(block, Partial, static_cast<size_t>(PartialCount));
    block[PartialCount] = 0x80;
    std::memset(block + PartialCount + 1, 0, static_cast<size_t>(SRC_BLOCK_SIZE - PartialCount - 1));
    if (PartialCount >= 56) {
        Process_Block(block, digest);
        std::memset(block, 0, sizeof block);
    }
    uint32_t bits = static_cast<uint32_t>(Length + PartialCount) * 8u;
    Put_Big_Endian(block + 60, bits);
    Process_Block(block, digest);
    for (int i = 0; i < 5; ++i) Put_Big_Endian(FinalResult + 4 * i, digest.Long[i]);
    IsCached = true;
    std::memcpy(out, FinalResult, DIGEST_SIZE);
    return DIGEST_SIZE;
}

int SHAPipe::Put(const void* source, int length) {
    SHA.Hash(source, length);
    return Pipe::Put(source, length);
}

int SHAStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    int got = Straw::Get(buffer, length);
    if (got > 0) SHA.Hash(buffer, got);
    return got;
}
