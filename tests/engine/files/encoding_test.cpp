// Base64, zero-run packing, the word digest and line reading.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <random>

#include "files/base64.h"
#include "files/obscure.h"
#include "files/readline.h"
#include "files/rle.h"
#include "tests/fixtures/stream_helpers.h"

namespace {

// The returned count leaves out the terminator, so cutting at n drops the terminator along with
// the filler. The default room of 256 holds 64 groups, the code of 192 bytes; a caller with longer
// input must pass a larger room, or the result is cut short.
std::string Encode(const std::string& in, int room = 256) {
    std::string out(static_cast<size_t>(room), '\x7f');
    int n = Base64_Encode(in.data(), static_cast<int>(in.size()), out.data(), room);
    return out.substr(0, static_cast<size_t>(n));
}

// Decoded data can contain zero bytes, so the string is cut by the returned count and not at the
// first zero.
std::string Decode(const std::string& in, int room = 256) {
    std::string out(static_cast<size_t>(room), 0);
    int n = Base64_Decode(in.data(), static_cast<int>(in.size()), out.data(), room);
    return out.substr(0, static_cast<size_t>(n));
}

} // namespace

TEST(Base64, BlockFunctions) {
    struct Case {
        const char* plain;
        const char* coded;
    };
    // The lengths cover each remainder of three: a full group has no padding, two bytes left over
    // give one '=' and one byte left over gives two.
    const Case rfc[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                        {"abc", "YWJj"},      {"ab", "YWI="},        {"a", "YQ=="}};
    for (const Case& c : rfc) {
        EXPECT_EQ(Encode(c.plain), c.coded);
        EXPECT_EQ(Decode(c.coded), c.plain);
    }
    // Room: one group and no terminator in 4 bytes; only a terminator in 3.
    char four[4] = {'x', 'x', 'x', 'x'};
    // Six bytes need eight characters. The room of four takes the first group, and the count
    // reports what was written, not what would have been needed.
    EXPECT_EQ(Base64_Encode("abcdef", 6, four, 4), 4);
    EXPECT_EQ(std::string(four, 4), "YWJj");
    char three[3] = {'x', 'x', 'x'};
    EXPECT_EQ(Base64_Encode("abc", 3, three, 3), 0);
    EXPECT_EQ(three[0], 0);
    EXPECT_EQ(three[1], 'x');

    // The group decodes to three bytes, and the room of two cuts it in the middle.
    EXPECT_EQ(Decode("YWJj", 2), "ab");
    // Padding ends the block decoder's work: the complete group "YWJj" after "YQ==" adds nothing.
    // The decoding straw differs here, as it can go on after a padded group.
    EXPECT_EQ(Decode("YQ==YWJj"), "a");
    EXPECT_EQ(Decode("YW\r\nJj"), "abc");
    EXPECT_EQ(Decode(""), "");
    EXPECT_EQ(Base64_Decode(nullptr, 4, four, 4), 0);
}

TEST(Base64, AgreesWithOpenssl) {
    std::mt19937 rng(5);
    for (int round = 0; round < 100; ++round) {
        // Lengths run from 0 to 199. The longest gives 4 * 67 = 268 characters, more than the
        // helpers' default room, which is why 1000 is passed below.
        std::string plain(rng() % 200, 0);
        for (auto& c : plain) c = static_cast<char>(rng());
        // Four characters for each group of three bytes begun, plus one for the terminator
        // EVP_EncodeBlock writes: 5 bytes give 4 * 2 + 1 = 9. Its return value excludes the
        // terminator, so the resize removes it.
        std::string expected(4 * ((plain.size() + 2) / 3) + 1, 0);
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size()));
        expected.resize(static_cast<size_t>(n));
        ASSERT_EQ(Encode(plain, 1000), expected);
        ASSERT_EQ(Decode(expected, 1000), plain);

        // The same through a pipe fed in random pieces, and through a straw.
        Base64Pipe pipe(Base64Pipe::ENCODE);
        RecordingPipe sink;
        pipe.Put_To(sink);
        size_t at = 0;
        while (at < plain.size()) {
            // Pieces of one to seven bytes rarely line up with the groups of three, so the pipe
            // has to carry leftover bytes from one Put to the next.
            size_t k = std::min<size_t>(plain.size() - at, rng() % 7 + 1);
            pipe.Put(plain.data() + at, static_cast<int>(k));
            at += k;
        }
        // The last one or two bytes stay in the pipe until the flush pads them. Without it the
        // sink would lack the final group whenever the length is not a multiple of three.
        pipe.Flush();
        ASSERT_EQ(sink.data, expected);

        SourceStraw source(expected);
        Base64Straw straw(Base64Straw::DECODE);
        straw.Get_From(source);
        ASSERT_EQ(Drain(straw, static_cast<int>(rng() % 5 + 1)), plain);
    }
}

TEST(Base64, PipeHoldsPartialGroups) {
    Base64Pipe encode(Base64Pipe::ENCODE);
    RecordingPipe sink;
    encode.Put_To(sink);
    encode.Put("hello", 5);
    // "hel" makes a whole group and goes on at once; "lo" waits, and the flush turns it into
    // "bG8=".
    EXPECT_EQ(sink.data, "aGVs");
    encode.Flush();
    EXPECT_EQ(sink.data, "aGVsbG8=");

    Base64Pipe decode(Base64Pipe::DECODE);
    RecordingPipe out;
    decode.Put_To(out);
    // Put answers with the bytes it hands on, not those it takes. Three characters are no group
    // yet, so 0; then "j" completes "YWJj" and three bytes leave while "ZG" stays behind; "Vm"
    // completes the next group.
    EXPECT_EQ(decode.Put("YWJ", 3), 0);
    EXPECT_EQ(decode.Put("jZG", 3), 3);
    EXPECT_EQ(out.data, "abc");
    EXPECT_EQ(decode.Put("Vm", 2), 3);
    EXPECT_EQ(out.data, "abcdef");

    SourceStraw padded("YQ==");
    Base64Straw straw(Base64Straw::DECODE);
    straw.Get_From(padded);
    char c[4];
    // A short count is not an error: the padded group holds one byte, and the source has no more
    // to fill the other three places.
    EXPECT_EQ(straw.Get(c, 4), 1);
    EXPECT_EQ(c[0], 'a');
    EXPECT_EQ(straw.Get(c, 4), 0);

    SourceStraw plain("hello");
    Base64Straw encoder(Base64Straw::ENCODE);
    encoder.Get_From(plain);
    EXPECT_EQ(Drain(encoder, 3), "aGVsbG8=");
}

namespace {

// Opens the members of the filters under their names: what a pipe holds and a straw has ready.
struct Base64PipeProbe : Base64Pipe {
    using Base64Pipe::Base64Pipe;
    using Base64Pipe::Coded;
    using Base64Pipe::Counter;
    using Base64Pipe::Plain;
};

// The using-declarations make the names public in the probe and the inherited constructors let it
// be built like its base. This compiles only while those members stay accessible to derived
// classes.
struct Base64StrawProbe : Base64Straw {
    using Base64Straw::Base64Straw;
    using Base64Straw::Coded;
    using Base64Straw::Counter;
    using Base64Straw::Plain;
};

// Gives the reference coding as one unbroken line with padding. For 10007 bytes the buffer is 4 *
// 3336 + 1 = 13345 characters, and the final one, the terminator, is cut off.
std::string Openssl_Encode(const std::string& plain) {
    std::string coded(4 * ((plain.size() + 2) / 3) + 1, 0);
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(coded.data()),
                        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    coded.resize(static_cast<size_t>(n));
    return coded;
}

} // namespace

TEST(Base64, GroupsHeldInCodedAndPlain) {
    Base64PipeProbe encode(Base64Pipe::ENCODE);
    RecordingPipe sink;
    encode.Put_To(sink);
    encode.Put("ab", 2);
    // While encoding, Counter is the number of plain bytes waiting in Plain. The flush must set it
    // back to 0, or the same bytes would be sent again by a later flush.
    EXPECT_EQ(encode.Counter, 2);
    EXPECT_EQ(std::string(encode.Plain, 2), "ab");
    encode.Flush();
    EXPECT_EQ(encode.Counter, 0);
    EXPECT_EQ(sink.data, "YWI=");

    Base64PipeProbe decode(Base64Pipe::DECODE);
    decode.Put_To(sink);
    decode.Put("YWJ", 3);
    // While decoding, the count refers to characters waiting in Coded instead.
    EXPECT_EQ(decode.Counter, 3);
    EXPECT_EQ(std::string(decode.Coded, 3), "YWJ");

    SourceStraw source("YWJj");
    Base64StrawProbe straw(Base64Straw::DECODE);
    straw.Get_From(source);
    char c;
    EXPECT_EQ(straw.Get(&c, 1), 1);
    EXPECT_EQ(c, 'a');
    // In the straw Counter runs the other way: it is what remains to be handed out. Three bytes
    // were decoded and one was read, so two are left, and Plain is not shifted when bytes are
    // taken.
    EXPECT_EQ(straw.Counter, 2);
    EXPECT_EQ(std::string(straw.Coded, 4), "YWJj");
    EXPECT_EQ(std::string(straw.Plain, 3), "abc");
}

// Long data through the filters in pieces and reads of every size, against OpenSSL.
TEST(Base64, LongStreamsInAnyPiecesAgreeWithOpenssl) {
    std::mt19937 rng(8);
    // 10007 is 3 * 3335 + 2, so the stream ends in a padded group and the flush has work to do.
    std::string plain(10007, 0);
    for (auto& c : plain) c = static_cast<char>(rng());
    const std::string coded = Openssl_Encode(plain);
    // The sizes include exact groups for each direction (3 and 4), sizes that straddle them, and
    // 20000, which passes both the plain and the coded text in one call.
    for (int piece : {1, 2, 3, 4, 5, 7, 1000, 4096, 5000, 20000}) {
        // The filters are built from the bare numbers, so this also fixes their meaning: 0 has to
        // encode and 1 has to decode.
        for (int control : {0, 1}) {
            const std::string& in = control == 0 ? plain : coded;
            const std::string& want = control == 0 ? coded : plain;
            Base64Pipe pipe(control);
            RecordingPipe sink;
            pipe.Put_To(sink);
            // The answers of all Puts and of the flush must add up to the bytes that reached the
            // sink: 13344 when encoding, 10007 when decoding.
            int reported = 0;
            for (size_t at = 0; at < in.size(); at += static_cast<size_t>(piece))
                reported +=
                    pipe.Put(in.data() + at, static_cast<int>(std::min<size_t>(piece, in.size() - at)));
            reported += pipe.Flush();
            EXPECT_EQ(sink.data, want) << "pipe " << control << " in pieces of " << piece;
            EXPECT_EQ(reported, static_cast<int>(want.size())) << piece;

            SourceStraw source(in);
            Base64Straw straw(control);
            straw.Get_From(source);
            EXPECT_EQ(Drain(straw, piece), want) << "straw " << control << " reading " << piece;
        }
    }
    EXPECT_EQ(Encode(plain, 20000), coded);
    EXPECT_EQ(Decode(coded, 20000), plain);
}

// A group that yields nothing ends a straw's call; the next call goes on after it.
TEST(Base64, StrawStopsAtAnEmptyGroupAndGoesOn) {
    for (int chunk : {2, 3, 100}) {
        SourceStraw source("YWJj====ZGVm");
        Base64Straw straw(Base64Straw::DECODE);
        straw.Get_From(source);
        std::string got;
        char buffer[100];
        std::vector<int> calls;
        // A fixed number of calls is used because a 0 in the middle does not mean the end here,
        // and draining until the first 0 could lose "def". Reading two at a time takes four calls
        // for the data: "ab", "c", "de", "f".
        for (int i = 0; i < 6; ++i) {
            int n = straw.Get(buffer, chunk);
            calls.push_back(n);
            if (n > 0) got.append(buffer, static_cast<size_t>(n));
        }
        EXPECT_EQ(got, "abcdef") << chunk;
        if (chunk == 100) {
            // The first call has room for more but stops at "====" with "abc"; the second starts
            // at the group behind it and returns "def".
            EXPECT_EQ(calls, (std::vector<int>{3, 3, 0, 0, 0, 0})) << chunk;
        }
    }
    // Blanks inside a group given to the block decoder are passed over, around whole groups too.
    EXPECT_EQ(Decode("YWJj\r\nZG Vm"), "abcdef");
    // The newline is skipped before groups are formed, and the room of four then takes "abc" and
    // one byte of the second group.
    EXPECT_EQ(Decode("YW\nJjZGVm", 4), "abcd");
}

TEST(RLE, PackingTable) {
    RLEEngine rle;
    struct Case {
        std::vector<unsigned char> in, packed;
    };
    // A zero is written as 0 and a run length, other bytes as they are. The length is one byte, so
    // 300 zeros become runs of 255 and 45.
    const Case cases[] = {
        {{1, 2, 0, 0, 0, 3}, {1, 2, 0, 3, 3}},
        {std::vector<unsigned char>(300, 0), {0, 255, 0, 45}},
        {{5, 0}, {5, 0, 1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // A lone zero grows to two bytes, so packed data can be up to twice the input; {5, 0}
        // becomes three bytes.
        std::vector<unsigned char> out(c.in.size() * 2 + 4, 0xEE);
        int n = rle.Compress(c.in.data(), out.data(), static_cast<int>(c.in.size()));
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.packed);
        // With no destination the engine just counts, and the count must equal that of the real
        // packing so that callers can size a buffer with it.
        EXPECT_EQ(rle.Compress(c.in.data(), nullptr, static_cast<int>(c.in.size())), n);
        std::vector<unsigned char> back(c.in.size() + 8);
        EXPECT_EQ(rle.Decompress(out.data(), back.data(), n), static_cast<int>(c.in.size()));
        back.resize(c.in.size());
        EXPECT_EQ(back, c.in);
    }
    // Zeros right after the input do not join its last run.
    unsigned char memory[] = {7, 0, 0, 0, 0};
    unsigned char out[8];
    // With a length of 2 the run is one zero, giving 7, 0, 1. Counting on into the array would
    // give a run of 4.
    EXPECT_EQ(rle.Compress(memory, out, 2), 3);
    EXPECT_EQ(out[2], 1);
}

TEST(RLE, LinesAndBoundedUnpacking) {
    RLEEngine rle;
    const unsigned char in[] = {1, 2, 0, 0, 0, 3};
    unsigned char line[16];
    // A packed line starts with its total size in two bytes, low byte first, and the size includes
    // those two: 2 + 5 = 7. An empty line is therefore 2 bytes long.
    EXPECT_EQ(rle.Line_Compress(in, line, 6), 7);
    EXPECT_EQ(std::vector<unsigned char>(line, line + 7), (std::vector<unsigned char>{7, 0, 1, 2, 0, 3, 3}));
    EXPECT_EQ(rle.Line_Compress(in, nullptr, 6), 7);
    unsigned char out[16];
    EXPECT_EQ(rle.Line_Decompress(line, out), 6);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 6), std::vector<unsigned char>(in, in + 6));
    EXPECT_EQ(rle.Line_Compress(in, line, 0), 2);
    EXPECT_EQ(rle.Line_Decompress(line, out), 0);
    const unsigned char zero_zero[] = {0, 0};
    // A run length of 0 is accepted and yields nothing.
    EXPECT_EQ(rle.Decompress(zero_zero, out, 2), 0);

    // Data from outside: a run longer than the room is cut at the room.
    const unsigned char big_run[] = {0, 200, 9};
    unsigned char small[10];
    EXPECT_EQ(rle.Decompress(big_run, small, 3, 10), 10);
    // The line claims 50 bytes but four are given, and the given size wins: after the two size
    // bytes there remains the run {0, 5}, which makes five zeros.
    const unsigned char cut_line[] = {50, 0, 0, 5};
    EXPECT_EQ(rle.Line_Decompress(cut_line, 4, small, 10), 5);
}

// Answers worked out apart from the engine: the steps written again in a script, with zlib's
// CRC-32 for the checksums (every working length is a multiple of four).
TEST(TextDigest, KnownAnswers) {
    static_assert(sizeof(Obfuscate("")) == 4, "the digest is a 32-bit number");
    struct Case {
        std::string text;
        uint32_t digest;
    };
    const Case cases[] = {
        {"", 0x1CC6BE00u},
        {"lumvex", 0xA8A1A17Au},
        {"LUMVEX", 0xA8A1A17Au},
        {"sixteen letters!", 0x275477DCu}, // used as it is
        {"fifteen letters", 0x67179875u},  // padded to 16
        {"seventeen letters", 0x487B7BE9u}, // padded to 20
        {"two words\there", 0x9C3AE970u},  // blank and tab become the letters of their positions
        {std::string(127, 'x'), 0xA6652229u},
        {std::string(127, 'x') + "tail", 0xA6652229u},
    };
    // The cast lets digests with the top bit set, such as 0xA8A1A17A, compare as unsigned whatever
    // the sign of the returned type.
    for (Case const& c : cases) EXPECT_EQ(uint32_t(Obfuscate(c.text.c_str())), c.digest) << c.text;
}

TEST(TextDigest, Properties) {
    // Null gives 0, while the empty text has a digest of its own, so the two can be told apart.
    EXPECT_EQ(Obfuscate(nullptr), 0);
    EXPECT_EQ(Obfuscate("Hidden"), Obfuscate("hidden"));
    // Nothing past the terminator counts, though the padding is made from the word's own bytes.
    char with_junk[24];
    std::memset(with_junk, 'Z', sizeof with_junk);
    // Seven bytes include the terminator. The 'Z's from index 7 on stay in place and must not
    // influence the digest.
    std::memcpy(with_junk, "Hidden", 7);
    EXPECT_EQ(Obfuscate(with_junk), Obfuscate("hidden"));
    EXPECT_NE(Obfuscate("Hidden"), Obfuscate("Hidder"));
    EXPECT_NE(Obfuscate(""), Obfuscate("A"));
    // Characters that are not visible become the letter of their position.
    EXPECT_EQ(Obfuscate("a b"), Obfuscate("ABB"));
    // Only the first 127 characters count.
    std::string long_a(127, 'x'), long_b(127, 'x');
    long_a += "tail one";
    long_b += "another tail";
    EXPECT_EQ(Obfuscate(long_a.c_str()), Obfuscate(long_b.c_str()));
    // 16 characters are used as they are; 15 and 17 are padded, and differ from their neighbours.
    EXPECT_NE(Obfuscate("ABCDEFGHIJKLMNO"), Obfuscate("ABCDEFGHIJKLMNOP"));
    EXPECT_NE(Obfuscate("ABCDEFGHIJKLMNOPQ"), Obfuscate("ABCDEFGHIJKLMNOP"));
}

TEST(LineReading, CasesFromAStraw) {
    struct Case {
        std::string text;
        int size;
        std::vector<std::pair<std::string, bool>> lines; // text, eof after the call
    };
    // The size counts the terminator: 5 keeps "0123", and the rest of that line is dropped, so the
    // next call starts at "next". Text without a closing newline comes back together with the end
    // flag, so a caller must use the line before it acts on the flag.
    const Case cases[] = {
        {"A\r\n", 2, {{"A", false}, {"", true}}},
        {"0123456789\nnext", 5, {{"0123", false}, {"next", true}}},
        {"", 10, {{"", true}}},
        {"a\n\nb\n", 10, {{"a", false}, {"", false}, {"b", false}, {"", true}}},
    };
    for (const Case& c : cases) {
        SourceStraw source(c.text);
        bool eof = false;
        for (const auto& [line, at_end] : c.lines) {
            char buffer[32];
            int n = Read_Line(source, buffer, c.size, eof);
            EXPECT_EQ(std::string(buffer), line) << c.text;
            EXPECT_EQ(n, static_cast<int>(line.size()));
            EXPECT_EQ(eof, at_end) << c.text << " / " << line;
        }
    }
    SourceStraw source("x");
    bool eof = false;
    EXPECT_EQ(Read_Line(source, nullptr, 5, eof), 0);
    char b[2];
    EXPECT_EQ(Read_Line(source, b, 0, eof), 0);
    // A call without a buffer or room must return before it touches the straw, or the caller would
    // lose data it never received.
    EXPECT_TRUE(source.served.empty());
}

// The block line reader gives every line, length and end flag that Read_Line gives through a
// CacheStraw of the same block size, and asks the straw for the same pieces.
TEST(LineReading, BlockReaderMatchesReadLineThroughACache) {
    std::mt19937 rng(31);
    std::vector<std::string> texts = {"A\r\n", "0123456789\nnext", "", "a\n\nb\n", "\r\r\n\r", "x\0y\nz"};
    // The literal in the list above ends at its embedded zero and gives just "x"; the explicit
    // length of 5 keeps the whole text.
    texts[5] = std::string("x\0y\nz", 5);
    for (int round = 0; round < 20; ++round) {
        std::string text(rng() % 3000, 0);
        const char alphabet[] = {'a', 'b', '\r', '\n', ' ', '\0', ';', '='};
        // About a quarter of the characters come from the eight special ones, so line ends,
        // carriage returns and zeros turn up often. The 8 must match the size of the alphabet.
        for (auto& c : text) c = rng() % 4 == 0 ? alphabet[rng() % 8] : static_cast<char>('a' + rng() % 26);
        if (round % 5 == 0) text.insert(text.size() / 2, 1500, 'L'); // a line longer than any buffer
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (int block : {1, 3, 64, 4096}) {
            // Size 1 leaves room for the terminator alone, so lines come back empty though they
            // are still consumed. No size may exceed the 600 bytes of the buffers below.
            for (int size : {1, 2, 5, 512}) {
                SourceStraw plain_source(text);
                CacheStraw cache(block);
                cache.Get_From(plain_source);
                // Each reader needs its own source, since reading uses it up and the record of
                // served pieces is compared afterwards.
                SourceStraw block_source(text);
                LineReader reader(block_source, block);
                bool plain_end = false, block_end = false;
                // The end flag normally stops the loop; the limit keeps a reader that never sets
                // it from running forever.
                for (int line = 0; line < 4000 && !plain_end; ++line) {
                    char a[600], b[600];
                    int n = Read_Line(cache, a, size, plain_end);
                    int m = reader.Read_Line(b, size, block_end);
                    ASSERT_EQ(n, m) << "line " << line << " block " << block << " size " << size;
                    // Built from the returned length, so that a zero inside a line does not hide a
                    // difference behind it.
                    ASSERT_EQ(std::string(a, static_cast<size_t>(n)), std::string(b, static_cast<size_t>(m)));
                    ASSERT_EQ(plain_end, block_end) << "line " << line;
                }
                EXPECT_EQ(plain_source.served, block_source.served) << "block " << block << " size " << size;
            }
        }
    }
}
