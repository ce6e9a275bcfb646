// The random byte straw: seeding counts, the one scramble, and repeatable output.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/rndstraw.h"

namespace {
std::vector<unsigned char> Read_Bytes(RandomStraw& straw, int n) {
    std::vector<unsigned char> out(static_cast<size_t>(n));
    EXPECT_EQ(straw.Get(out.data(), n), n);
    return out;
}
// The scramble worked out with OpenSSL's SHA-1: one running digest, fed the whole pool before
// each step, its digest so far copied over the pool from the step's byte on.
std::vector<unsigned char> Scrambled(std::vector<unsigned char> pool) {
    EVP_MD_CTX* running = EVP_MD_CTX_new();
    EVP_MD_CTX* snapshot = EVP_MD_CTX_new();
    EVP_DigestInit_ex(running, EVP_sha1(), nullptr);
    for (size_t i = 0; i < pool.size(); ++i) {
        EVP_DigestUpdate(running, pool.data(), pool.size());
        EVP_MD_CTX_copy_ex(snapshot, running);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(snapshot, digest, &length);
        size_t n = std::min<size_t>(length, pool.size() - i);
        std::memcpy(pool.data() + i, digest, n);
    }
    EVP_MD_CTX_free(snapshot);
    EVP_MD_CTX_free(running);
    return pool;
}

// The bytes a pool yields: generator k takes its seed and index from pool bytes 8k on.
std::vector<unsigned char> Yield(std::vector<unsigned char> const& pool, int n) {
    std::vector<Random3Class> generators;
    for (int k = 0; k < 32; ++k) {
        uint32_t seed = 0, index = 0;
        for (int b = 3; b >= 0; --b) {
            seed = seed << 8 | pool[size_t(8 * k + b)];
            index = index << 8 | pool[size_t(8 * k + 4 + b)];
        }
        generators.emplace_back(seed, index);
    }
    std::vector<unsigned char> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(generators[size_t(i % 32)]() & 0xFF));
    return out;
}
} // namespace

TEST(RandomStrawTest, ScrambleIsTheRunningDigestOfThePool) {
    struct Case {
        const char* name;
        void (*seed)(RandomStraw&);
        std::vector<unsigned char> pool; // before the scramble
    };
    std::vector<unsigned char> counting(256), zero(256, 0);
    for (int i = 0; i < 256; ++i) counting[size_t(i)] = static_cast<unsigned char>(i);
    const Case cases[] = {
        // The 2,048th bit scrambles by itself.
        {"bytes 0 to 255 seeded", [](RandomStraw& s) { for (int i = 0; i < 256; ++i) s.Seed_Byte(char(i)); },
         counting},
        {"an empty pool scrambled at once", [](RandomStraw& s) { s.Scramble_Seed(); }, zero},
    };
    for (Case const& c : cases) {
        RandomStraw straw;
        c.seed(straw);
        EXPECT_EQ(Read_Bytes(straw, 100), Yield(Scrambled(c.pool), 100)) << c.name;
    }
    // One value worked out apart from both: the first byte of the seeded pool's scramble.
    EXPECT_EQ(Scrambled(counting)[0], 0x49);
    EXPECT_EQ(Scrambled(counting)[255], 0xE6);
}

TEST(RandomStrawTest, SeedingCountsBitsAndScramblesOnce) {
    RandomStraw straw;
    EXPECT_EQ(straw.Seed_Bits_Needed(), 2048);
    for (int i = 0; i < 2047; ++i) straw.Seed_Bit(0);
    EXPECT_EQ(straw.Seed_Bits_Needed(), 1);
    // Still unscrambled: all-zero generators give what a fresh straw gives.
    RandomStraw fresh;
    RandomStraw copy;
    EXPECT_EQ(Read_Bytes(straw, 40), Read_Bytes(fresh, 40));
    straw.Reset();
    for (int i = 0; i < 2048; ++i) straw.Seed_Bit(0);
    EXPECT_EQ(straw.Seed_Bits_Needed(), 0);
    EXPECT_NE(Read_Bytes(straw, 40), Read_Bytes(copy, 40));
    // Bits past the 2048th scramble nothing more.
    RandomStraw a, b;
    for (int i = 0; i < 2048; ++i) {
        a.Seed_Bit(0);
        b.Seed_Bit(0);
    }
    b.Seed_Bit(2); // counts, flips nothing
    EXPECT_EQ(Read_Bytes(a, 64), Read_Bytes(b, 64));
}

TEST(RandomStrawTest, SameSeedsSameBytesAndGeneratorsRotate) {
    RandomStraw a, b, c;
    for (RandomStraw* s : {&a, &b}) {
        s->Seed_Long(0x12345678);
        s->Seed_Short(0x7ABC);
        s->Seed_Byte(1);
        for (int i = 0; i < 2048; ++i) s->Seed_Bit(i * 7 % 3 == 0);
    }
    EXPECT_EQ(Read_Bytes(a, 300), Read_Bytes(b, 300));
    c.Seed_Long(0x12345679);
    for (int i = 0; i < 2048; ++i) c.Seed_Bit(i * 7 % 3 == 0);
    RandomStraw d;
    d.Seed_Long(0x12345678);
    for (int i = 0; i < 2048; ++i) d.Seed_Bit(i * 7 % 3 == 0);
    EXPECT_NE(Read_Bytes(c, 32), Read_Bytes(d, 32));

    // 33 bytes of a fresh straw: generator 0 gives the first and the last.
    RandomStraw fresh;
    auto bytes = Read_Bytes(fresh, 33);
    Random3Class zero(0, 0);
    EXPECT_EQ(bytes[0], static_cast<unsigned char>(zero() & 0xFF));
    EXPECT_EQ(bytes[32], static_cast<unsigned char>(zero() & 0xFF));
    char dummy;
    EXPECT_EQ(fresh.Get(&dummy, 0), 0);
}
