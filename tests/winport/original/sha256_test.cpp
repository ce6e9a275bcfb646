// The check's own SHA-256 against the published vectors, OpenSSL and sha256sum.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/original/build_check.h"

namespace {

// Fills n bytes from a generator seeded by the length alone, so a length gives the same bytes on
// every run and a failure can be repeated. The arithmetic is unsigned 32-bit and wraps.
std::vector<uint8_t> pattern(std::size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + 7;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        // The shift leaves nine bits and the cast drops the top one, so a byte is bits 23 to 30 of
        // x.
        b = static_cast<uint8_t>(x >> 23);
    }
    return v;
}

TEST(Sha256, PublishedVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(tv2build::sha256_hex(c.message.data(), c.message.size()), c.digest);
    }
}

TEST(Sha256, PaddingBoundariesAgreeWithOpenSsl) {
    // SHA-256 appends one marker byte and an 8-byte length: 55 bytes fill a 64-byte block exactly
    // (55 + 1 + 8), while 56 need a second block. 119 and 120 are the same edge one block later.
    for (std::size_t n : {std::size_t{55}, std::size_t{56}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                          std::size_t{119}, std::size_t{120}, std::size_t{1} << 20}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> data = pattern(n);
        std::string expected = tv2test::openssl_sha256(data.data(), n);
        EXPECT_EQ(tv2build::sha256_hex(data.data(), n), expected);

        // Fed in uneven pieces, including single bytes across block edges.
        tv2build::Sha256 pieces;
        std::size_t at = 0;
        // The steps run 1, 4, 13, 40, 24, so the pieces end at 1, 5, 18, 58 and 82, and the fifth
        // crosses the edge at 64. Adding 1 after the remainder keeps a step from being 0, which
        // would loop forever.
        for (std::size_t step = 1; at < n; step = step * 3 % 97 + 1) {
            std::size_t take = std::min(step, n - at);
            pieces.update(data.data() + at, take);
            at += take;
        }
        char out[65];
        pieces.hex(out);
        EXPECT_EQ(std::string(out), expected);
        EXPECT_EQ(out[64], '\0');
    }
}

TEST(Sha256, CallerFilledBlocksGiveTheSameDigest) {
    // A caller may fill the buffer and compress each full block itself, as the image reader does.
    std::vector<uint8_t> data = pattern(200);
    tv2build::Sha256 sha;
    std::size_t at = 0;
    // For 200 bytes this compresses the blocks at 0, 64 and 128 and stops at 192, leaving 8 bytes
    // for the buffer.
    for (; at + 64 <= data.size(); at += 64) sha.compress(data.data() + at);
    std::memcpy(sha.buffer, data.data() + at, data.size() - at);
    sha.buffered = data.size() - at;
    // The padding closes with the length of the whole message in bits, here 1600, not that of the
    // 8 buffered bytes.
    sha.bit_length = data.size() * 8;
    char out[65];
    sha.hex(out);
    EXPECT_EQ(std::string(out), tv2test::openssl_sha256(data.data(), data.size()));
}

TEST(Sha256, FileDigestAgreesWithSha256sum) {
    tv2test::TempDir dir;
    std::vector<uint8_t> data = pattern(3 * 65536 + 17);
    std::string path = dir.write("sample.bin", data);
    tv2build::ExeFile read;
    ASSERT_EQ(tv2build::read_exe(path.c_str(), tv2build::Game::tv2, read), 0);
    EXPECT_EQ(read.length, data.size());
    auto tool = tv2test::run_child({"/usr/bin/sha256sum", path});
    ASSERT_EQ(tool.status, 0) << tool.output;
    // sha256sum prints its 64 hex digits ahead of the file's name.
    EXPECT_EQ(tool.output.substr(0, 64), read.digest);
}

} // namespace
