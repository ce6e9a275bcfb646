// CRC-32 as the engine computes it and SHA-1, against their published vectors and against zlib and
// OpenSSL on random input split at random points.
#include <gtest/gtest.h>

#include <openssl/sha.h>
#include <random>
#include <zlib.h>

#include "files/crc.h"
#include "files/sha.h"
#include "tests/fixtures/stream_helpers.h"

namespace {

std::string Hex(const unsigned char* bytes, int n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string Sha(const std::string& text) {
    SHAEngine e;
    e.Hash(text.data(), static_cast<int>(text.size()));
    unsigned char out[20];
    EXPECT_EQ(e.Result(out), 20);
    return Hex(out, 20);
}

std::string Openssl_Sha(const std::string& text) {
    unsigned char out[20];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return Hex(out, 20);
}

} // namespace

TEST(CRCEngineTest, PublishedValues) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {{"", 0},
                          {"a", 0xe54f2e65},
                          {"ab", 0xe10e6378},
                          {"abc", 0x3e5439ea},
                          {"abcd", 0xed82cd11},
                          {"abcde", 0xaff0e9ca}};
    for (const Case& c : cases) {
        CRCEngine e;
        EXPECT_EQ(static_cast<uint32_t>(e(c.text)), c.value) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(e.Value()), c.value) << c.text;
    }
    EXPECT_EQ(CRC::_Table[1], 0x77073096u);
}

TEST(CRCEngineTest, SplitsAndTypesGiveTheSameValue) {
    CRCEngine whole, split, typed, bytes;
    whole("abcd", 4);
    split("ab", 2);
    (void)split.Value(); // reading does not disturb
    split("cd", 2);
    typed(0x64636261);
    for (char c : std::string("abcd")) bytes(c);
    EXPECT_EQ(split.Value(), whole.Value());
    EXPECT_EQ(typed.Value(), whole.Value());
    EXPECT_EQ(bytes.Value(), whole.Value());
    EXPECT_EQ(static_cast<uint32_t>(whole.Value()), crc32(0, reinterpret_cast<const Bytef*>("abcd"), 4));

    CRCEngine untouched;
    untouched("ab", 2);
    int before = untouched.Value();
    EXPECT_EQ(untouched(static_cast<const char*>(nullptr)), before);
    EXPECT_EQ(untouched(nullptr, 5), before);
    EXPECT_EQ(untouched("zz", -1), before);
    EXPECT_EQ(untouched.Value(), before);
}

TEST(CRCEngineTest, RandomSplitsAgreeWithZlib) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        std::vector<unsigned char> data(rng() % 300 * 4); // whole words: equals the plain CRC-32
        for (auto& b : data) b = static_cast<unsigned char>(rng());
        CRCEngine e;
        size_t at = 0;
        while (at < data.size()) {
            size_t n = std::min<size_t>(data.size() - at, rng() % 17);
            e(data.data() + at, static_cast<int>(n));
            at += n;
        }
        uint32_t expected = crc32(0, data.data(), static_cast<uInt>(data.size()));
        ASSERT_EQ(static_cast<uint32_t>(e.Value()), expected) << round;
        ASSERT_EQ(CRC::Memory(data.data(), static_cast<unsigned>(data.size()), 0), expected);
        ASSERT_EQ(e.Accumulator(), expected);
    }
    EXPECT_EQ(CRC::Memory(reinterpret_cast<const unsigned char*>("abc"), 3, 0), 0x352441c2u);
    EXPECT_EQ(CRC::String("abc", 0), 0x352441c2u);
    EXPECT_EQ(CRC::String("", 77), 77u);
    // Continuing from a value gives the CRC-32 of the concatenation.
    EXPECT_EQ(CRC::String("c", CRC::String("ab", 0)), 0x352441c2u);
}

TEST(CRCFilters, PassBytesUnchanged) {
    RecordingPipe sink;
    CRCPipe pipe;
    pipe.Put_To(sink);
    EXPECT_EQ(pipe.Put("abcde", 5), 5);
    EXPECT_EQ(sink.data, "abcde");
    EXPECT_EQ(static_cast<uint32_t>(pipe.Result()), 0xaff0e9cau);

    SourceStraw source("abc");
    CRCStraw straw;
    straw.Get_From(source);
    char out[8];
    EXPECT_EQ(straw.Get(out, 0), 0);
    EXPECT_TRUE(source.served.empty());
    EXPECT_EQ(straw.Get(out, 8), 3);
    EXPECT_EQ(static_cast<uint32_t>(straw.Result()), 0x3e5439eau);
}

TEST(SHAEngineTest, FipsVectors) {
    EXPECT_EQ(Sha(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    SHAEngine million;
    std::string a(1000, 'a');
    for (int i = 0; i < 1000; ++i) million.Hash(a.data(), 1000);
    unsigned char out[20];
    million.Result(out);
    EXPECT_EQ(Hex(out, 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(SHAEngineTest, PaddingBoundariesWholeByteByByteAndSplit) {
    for (int length : {55, 56, 63, 64, 65, 119, 128}) {
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>(i * 7 + 3);
        const std::string expected = Openssl_Sha(text);
        EXPECT_EQ(Sha(text), expected) << length;
        SHAEngine bytewise;
        for (char c : text) bytewise.Hash(&c, 1);
        unsigned char out[20];
        bytewise.Result(out);
        EXPECT_EQ(Hex(out, 20), expected) << length;
        for (int split : {1, 55, 56, 63, 64}) {
            if (split > length) continue;
            SHAEngine two;
            two.Hash(text.data(), split);
            two.Hash(text.data() + split, length - split);
            two.Result(out);
            EXPECT_EQ(Hex(out, 20), expected) << length << " split " << split;
        }
    }
}

TEST(SHAEngineTest, ResultLeavesTheStateRunningAndRandomSplitsAgree) {
    SHAEngine e;
    unsigned char out[20];
    e.Hash("ab", 2);
    e.Result(out);
    EXPECT_EQ(Hex(out, 20), Openssl_Sha("ab"));
    e.Hash(nullptr, 5);
    e.Hash("c", 0);
    e.Result(out);
    EXPECT_EQ(Hex(out, 20), Openssl_Sha("ab"));
    e.Hash("c", 1);
    e.Result(out);
    EXPECT_EQ(Hex(out, 20), Openssl_Sha("abc"));

    std::mt19937 rng(99);
    for (int round = 0; round < 100; ++round) {
        std::string data(rng() % 2000, 0);
        for (auto& c : data) c = static_cast<char>(rng());
        SHAPipe pipe;
        RecordingPipe sink;
        pipe.Put_To(sink);
        size_t at = 0;
        while (at < data.size()) {
            size_t n = std::min<size_t>(data.size() - at, rng() % 150);
            pipe.Put(data.data() + at, static_cast<int>(n));
            at += n;
        }
        pipe.Result(out);
        ASSERT_EQ(Hex(out, 20), Openssl_Sha(data)) << round;
        ASSERT_EQ(sink.data, data);
    }
}

TEST(SHAFilters, StrawHashesWhatItDelivers) {
    SourceStraw source("abc");
    SHAStraw straw;
    straw.Get_From(source);
    char buffer[2];
    EXPECT_EQ(straw.Get(nullptr, 2), 0);
    EXPECT_EQ(straw.Get(buffer, 0), 0);
    EXPECT_TRUE(source.served.empty());
    EXPECT_EQ(Drain(straw, 2), "abc");
    unsigned char out[20];
    straw.Result(out);
    EXPECT_EQ(Hex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

namespace {

// A CRC-32 worked out bit by bit from a reflected polynomial, independent of any table.
uint32_t Bitwise_Crc(uint32_t poly, const unsigned char* data, size_t n, uint32_t crc) {
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? poly ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

} // namespace

// Long inputs take the sixteen-bytes-a-step path: every length and start offset around its
// boundaries agrees with zlib, in one call, continued, and through the engine's word path.
TEST(CRCEngineTest, LongInputsAtEveryAlignmentAgreeWithZlib) {
    std::mt19937 rng(4321);
    std::vector<unsigned char> data(70000);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    for (size_t offset : {0u, 1u, 3u, 7u, 13u}) {
        for (size_t n : {255u, 256u, 257u, 271u, 1000u, 4099u, 65536u, 69000u}) {
            const unsigned char* p = data.data() + offset;
            uint32_t expected = crc32(0, p, static_cast<uInt>(n));
            ASSERT_EQ(CRC::Memory(p, static_cast<unsigned>(n), 0), expected) << offset << " " << n;
            uint32_t half = CRC::Memory(p, static_cast<unsigned>(n / 2), 0);
            ASSERT_EQ(CRC::Memory(p + n / 2, static_cast<unsigned>(n - n / 2), half), expected);
            CRCEngine e;
            e(p, 3);
            e(p + 3, static_cast<int>(n - 3));
            // n rounded down to whole words is what the accumulator has folded.
            ASSERT_EQ(e.Accumulator(), crc32(0, p, static_cast<uInt>(n / 4 * 4))) << offset << " " << n;
        }
    }
}

// The processor's path (carry-less multiply or CRC instructions) and the portable one give zlib's
// answer for every length from 0 to 300 at every start within 16 bytes, and over 1 MiB, alone,
// continued from another value and through the engine.
TEST(CRCEngineTest, ProcessorAndPortablePathsAgreeWithZlib) {
    std::mt19937 rng(2046);
    std::vector<unsigned char> data((1 << 20) + 64);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    const bool before = CRC::Use_Processor(true);
    for (bool processor : {false, true}) {
        CRC::Use_Processor(processor);
        for (unsigned offset = 0; offset < 16; ++offset)
            for (unsigned n = 0; n <= 300; ++n) {
                const unsigned char* p = data.data() + offset;
                ASSERT_EQ(CRC::Memory(p, n, 0), crc32(0, p, n)) << processor << " " << offset << " " << n;
                ASSERT_EQ(CRC::Memory(p, n, 0x9E3779B9u), crc32(0x9E3779B9u, p, n)) << processor << " " << n;
            }
        for (unsigned offset : {0u, 5u}) {
            const unsigned char* p = data.data() + offset;
            const unsigned n = 1u << 20;
            ASSERT_EQ(CRC::Memory(p, n, 0), crc32(0, p, n)) << processor;
            CRCEngine e;
            e(p, int(n));
            EXPECT_EQ(static_cast<uint32_t>(e.Value()), crc32(0, p, n)) << processor;
        }
    }
    CRC::Use_Processor(before);
}

// The engine reads whatever table it holds (the expansion fills it from the executable): with
// another polynomial's table every path gives that polynomial's CRC.
TEST(CRCEngineTest, FollowsTheTableItHolds) {
    const auto standard = CRC::_Table;
    const uint32_t castagnoli = 0x82F63B78;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? castagnoli ^ (c >> 1) : c >> 1;
        CRC::_Table[i] = c;
    }
    std::vector<unsigned char> data(3000);
    std::mt19937 rng(5);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    uint32_t memory = CRC::Memory(data.data(), static_cast<unsigned>(data.size()), 0);
    CRCEngine e;
    e(data.data(), static_cast<int>(data.size()));
    uint32_t engine = static_cast<uint32_t>(e.Value());
    CRC::_Table = standard;
    EXPECT_EQ(memory, Bitwise_Crc(castagnoli, data.data(), data.size(), 0));
    EXPECT_EQ(engine, Bitwise_Crc(castagnoli, data.data(), data.size(), 0));
    // The standard table again gives the standard answer.
    EXPECT_EQ(CRC::Memory(data.data(), static_cast<unsigned>(data.size()), 0),
              Bitwise_Crc(0xEDB88320, data.data(), data.size(), 0));
}

// Both compression routines reach the same chaining words over many blocks, and a long input
// fed in one call matches OpenSSL (that path runs the processor's instructions where present).
TEST(SHAEngineTest, BothCompressionRoutinesAgree) {
    std::mt19937 rng(77);
    std::string data(64 * 300, 0);
    for (auto& c : data) c = static_cast<char>(rng());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    uint32_t portable[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint32_t instructions[5];
    std::copy(portable, portable + 5, instructions);
    SHA_Compress_Portable(portable, bytes, 300);
    if (SHA_Compress_Instructions(instructions, bytes, 300)) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(portable[i], instructions[i]) << i;
    }
    // One block from the start state, checked word by word against a digest worked out by OpenSSL:
    // the message of 55 bytes 'a' pads to one block.
    std::string message(55, 'a');
    unsigned char block[64] = {};
    std::copy(message.begin(), message.end(), block);
    block[55] = 0x80;
    block[62] = (55 * 8) >> 8; // the bit count, big-endian
    block[63] = (55 * 8) & 0xFF;
    uint32_t one[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    SHA_Compress_Portable(one, block, 1);
    unsigned char out[20];
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<unsigned char>(one[i] >> (24 - 8 * k));
    EXPECT_EQ(Hex(out, 20), Openssl_Sha(message));
    EXPECT_EQ(Sha(data), Openssl_Sha(data));
}
