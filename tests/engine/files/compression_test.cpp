// LCW decoding and the LCW and LZO block filters.
#include <gtest/gtest.h>

#include <lzo/lzo1x.h>
#include <random>

#include "files/lcw.h"
#include "files/lzo.h"
#include "tests/fixtures/stream_helpers.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Packed_Text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Shape-like data: runs, repeats of earlier rows and some noise.
std::string Shape_Like(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out;
    while (out.size() < size) {
        switch (rng() % 3) {
        case 0:
            out.append(rng() % 40 + 1, static_cast<char>(rng() % 4));
            break;
        case 1:
            if (out.size() > 64) {
                size_t from = out.size() - 64 + rng() % 32;
                out.append(out.substr(from, rng() % 24 + 3));
            }
            break;
        default:
            for (int i = 0; i < 8; ++i) out += static_cast<char>(rng());
        }
    }
    out.resize(size);
    return out;
}

std::string Random_Bytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, 0);
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

std::string Through_Pipe(Pipe& head, RecordingPipe& sink, const std::string& data,
                         std::vector<size_t> pieces = {}) {
    size_t at = 0, i = 0;
    while (at < data.size()) {
        size_t n = pieces.empty() ? data.size() : pieces[i++ % pieces.size()];
        n = std::min(n, data.size() - at);
        head.Put(data.data() + at, static_cast<int>(n));
        at += n;
    }
    head.Flush();
    return sink.data;
}

} // namespace

TEST(LCWDecode, CommandVectors) {
    struct Case {
        Bytes stream;
        Bytes expected;
    };
    const Case cases[] = {
        {{0x80}, {}},
        {{0x83, 'A', 'B', 'C', 0x80}, {'A', 'B', 'C'}},
        {{0x81, 'X', 0x70, 0x01, 0x80}, Bytes(11, 'X')},
        {{0x82, 'A', 'B', 0xC0, 0x00, 0x00, 0x80}, {'A', 'B', 'A', 'B', 'A'}},
        {{0xFE, 5, 0, 'V', 0x80}, Bytes(5, 'V')},
        {{0xFE, 1, 0, 'V', 0x80}, {'V'}},
        {{0x81, 'Q', 0xFF, 0, 0, 0, 0, 0x80}, {'Q'}},
        {{0x81, 'Q', 0xFF, 3, 0, 0, 0, 0x80}, {'Q', 'Q', 'Q', 'Q'}},
    };
    for (const Case& c : cases) {
        Bytes out(64, 0xEE);
        int n = LCW_Uncompress(c.stream.data(), static_cast<int>(c.stream.size()), out.data(), 64);
        ASSERT_GE(n, 0);
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.expected);
        // The trusting form gives the same with the output size as its bound.
        Bytes again(64);
        EXPECT_EQ(LCW_Uncompress(c.stream.data(), again.data(), 64), n);
    }
}

TEST(LCWDecode, MalformedStreamsFailInsideTheirBuffers) {
    const Bytes cases[] = {
        {0xFE, 200, 0, 'V', 0x80},     // fill past the room
        {0x81, 'A', 0x70, 0x05, 0x80}, // copy from before the output
        {0xC3, 0x05, 0x00, 0x80},      // absolute copy from bytes not yet written
        {0x85, 'A', 'B'},              // literal cut short
        {0x82, 'A', 'B'},              // no end command
        {0xFF, 0x10},                  // header cut short
    };
    for (const Bytes& stream : cases) {
        Bytes out(16, 0);
        EXPECT_EQ(LCW_Uncompress(stream.data(), static_cast<int>(stream.size()), out.data(), 16), -1);
    }
}

TEST(LCWDecode, HeaderDrivenData) {
    Bytes stored = {0, 0, 3, 0, 0, 0, 2, 0, 'x', 'x', 'a', 'b', 'c'};
    Bytes out(8, 0);
    EXPECT_EQ(Uncompress_Data(stored.data(), static_cast<int>(stored.size()), out.data(), 8), 3u);
    EXPECT_EQ(Packed_Text(Bytes(out.begin(), out.begin() + 3)), "abc");

    Bytes size_only = {3, 0, 9, 0, 0, 0, 0, 0};
    Bytes untouched(4, 7);
    EXPECT_EQ(Uncompress_Data(size_only.data(), untouched.data()), 9u);
    EXPECT_EQ(untouched, Bytes(4, 7));

    Bytes packed = {4, 0, 5, 0, 0, 0, 0, 0, 0xFE, 5, 0, 'z', 0x80};
    EXPECT_EQ(Uncompress_Data(packed.data(), static_cast<int>(packed.size()), out.data(), 8), 5u);
    EXPECT_EQ(Packed_Text(Bytes(out.begin(), out.begin() + 5)), "zzzzz");
    // A size larger than the room still answers the header's size; nothing passes the room.
    Bytes bounded(8, 0xEE);
    EXPECT_EQ(Uncompress_Data(packed.data(), static_cast<int>(packed.size()), bounded.data(), 4), 5u);
    EXPECT_EQ(Bytes(bounded.begin() + 4, bounded.end()), Bytes(4, 0xEE));
    EXPECT_EQ(Uncompress_Data(nullptr, out.data()), 0u);
}

// The header's size is the answer in all three methods, whatever the data decodes to; the
// destination bounds what is written, and each mismatch is logged.
TEST(LCWDecode, HeaderSizeIsTheAnswerEvenWhenTheDataDisagrees) {
    struct Case {
        const char* name;
        Bytes source;
        unsigned long capacity;
        unsigned long result;
        Bytes written; // the start of the destination afterwards
        const char* logged;
    };
    const Case cases[] = {
        {"LCW longer than its header",
         {4, 0, 4, 0, 0, 0, 0, 0, 0xFE, 5, 0, 'z', 0x80},
         8,
         4,
         Bytes(5, 'z'),
         "decodes to 5 bytes, its header says 4"},
        {"LCW shorter than its header",
         {4, 0, 6, 0, 0, 0, 0, 0, 0xFE, 5, 0, 'z', 0x80},
         8,
         6,
         Bytes(5, 'z'),
         "decodes to 5 bytes, its header says 6"},
        {"LCW past the destination",
         {4, 0, 5, 0, 0, 0, 0, 0, 0xFE, 5, 0, 'z', 0x80},
         3,
         5,
         Bytes(5, 0xEE),
         "does not decode within 3 bytes"},
        {"stored shorter than its header",
         {1, 0, 10, 0, 0, 0, 0, 0, 'a', 'b', 'c'},
         16,
         10,
         {'a', 'b', 'c', 0xEE},
         "holds 3 of the 10 bytes"},
        {"stored past the destination",
         {1, 0, 3, 0, 0, 0, 0, 0, 'a', 'b', 'c'},
         2,
         3,
         {'a', 'b', 0xEE},
         "holds 2 of the 3 bytes"},
        {"skip past the data", {1, 0, 3, 0, 0, 0, 9, 0, 'a', 'b', 'c'}, 16, 3, {0xEE}, "skips to 17 of 11"},
    };
    for (const Case& c : cases) {
        Bytes out(16, 0xEE);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Uncompress_Data(c.source.data(), static_cast<int>(c.source.size()), out.data(), c.capacity),
                  c.result)
            << c.name;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.written.size())), c.written) << c.name;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    }
    // Without a capacity the header's size bounds the writing: a longer stream writes nothing past it.
    Bytes longer = {4, 0, 4, 0, 0, 0, 0, 0, 0xFE, 5, 0, 'z', 0x80};
    Bytes out(8, 0xEE);
    EXPECT_EQ(Uncompress_Data(longer.data(), out.data()), 4u);
    EXPECT_EQ(Bytes(out.begin() + 4, out.end()), Bytes(4, 0xEE));
}

// A call without an output capacity is refused, and named in the log once.
TEST(LCWDecode, NoCapacityIsRefusedAndLoggedOnce) {
    const Bytes stream = {0x83, 'A', 'B', 'C', 0x80};
    Bytes out(8, 0xEE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LCW_Uncompress(stream.data(), out.data(), 0), 0);
    EXPECT_EQ(LCW_Uncompress(stream.data(), out.data(), 0), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, Bytes(8, 0xEE));
    const std::string line = "files: LCW_Uncompress refused: no output capacity given";
    size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_EQ(LCW_Uncompress(stream.data(), out.data(), 8), 3);
}

TEST(LCWFilters, PipeAndStrawRoundTripsIncludingIncompressibleBlocks) {
    for (const std::string& data :
         {Shape_Like(30000, 1), Random_Bytes(8192 * 3 + 17, 2), std::string(9000, 'a'), std::string()}) {
        LCWPipe pack(COMPRESS, 8192);
        RecordingPipe packed;
        pack.Put_To(packed);
        Through_Pipe(pack, packed, data, {1000, 7, 9000});

        // Back through a decompressing pipe fed one byte at a time.
        LCWPipe unpack(DECOMPRESS, 8192);
        RecordingPipe plain;
        unpack.Put_To(plain);
        EXPECT_EQ(Through_Pipe(unpack, plain, packed.data, {1}), data);

        // And through a decompressing straw: each block is unpacked apart from its packed bytes.
        SourceStraw source(packed.data);
        LCWStraw straw(DECOMPRESS, 8192);
        straw.Get_From(source);
        EXPECT_EQ(Drain(straw, 3333), data);

        // A compressing straw makes the same stream as the compressing pipe.
        SourceStraw raw(data);
        LCWStraw packer(COMPRESS, 8192);
        packer.Get_From(raw);
        EXPECT_EQ(Drain(packer, 100), packed.data);
    }
}

TEST(LCWFilters, BlockWhoseOutputOvertakesItsPackedBytes) {
    // A long run that packs to a few bytes, then noise: unpacked in place in one buffer, the output
    // would pass the packed bytes not yet read.
    std::string data = std::string(6000, 'r') + Random_Bytes(2192, 9);
    LCWPipe pack(COMPRESS, 8192);
    RecordingPipe packed;
    pack.Put_To(packed);
    Through_Pipe(pack, packed, data);
    SourceStraw source(packed.data);
    LCWStraw straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    EXPECT_EQ(Drain(straw, 8192), data);
}

TEST(LZOFilters, BlockCases) {
    std::string full = Shape_Like(8192, 3);
    LZOPipe pipe(COMPRESS, 8192);
    RecordingPipe sink;
    pipe.Put_To(sink);
    pipe.Put(full.data(), 8192);
    ASSERT_GE(sink.data.size(), 4u);
    const unsigned char* h = reinterpret_cast<const unsigned char*>(sink.data.data());
    EXPECT_EQ(h[2] | (h[3] << 8), 8192);
    EXPECT_EQ(sink.data.size(), 4u + (h[0] | (h[1] << 8)));
    size_t before = sink.data.size();
    pipe.Flush();
    EXPECT_EQ(sink.data.size(), before);

    // 8193 bytes: two blocks, the second unpacking to one byte.
    LZOPipe two(COMPRESS, 8192);
    RecordingPipe out;
    two.Put_To(out);
    std::string more = full + "z";
    Through_Pipe(two, out, more);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(out.data.data());
    size_t second = 4u + (p[0] | (p[1] << 8));
    ASSERT_LT(second + 4, out.data.size());
    EXPECT_EQ(p[second + 2] | (p[second + 3] << 8), 1);

    // Piecewise puts give the same stream as one.
    LZOPipe pieces(COMPRESS, 8192);
    RecordingPipe piecewise;
    pieces.Put_To(piecewise);
    EXPECT_EQ(Through_Pipe(pieces, piecewise, more, {3, 1000, 1}), out.data);

    // Unpacked one byte at a time through a pipe, and through a straw.
    LZOPipe unpack(DECOMPRESS, 8192);
    RecordingPipe plain;
    unpack.Put_To(plain);
    EXPECT_EQ(Through_Pipe(unpack, plain, out.data, {1}), more);
    SourceStraw source(out.data);
    LZOStraw straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    EXPECT_EQ(Drain(straw, 500), more);

    // An empty source gives nothing; a cut stream gives the complete blocks before the cut.
    SourceStraw empty("");
    LZOStraw none(DECOMPRESS, 8192);
    none.Get_From(empty);
    char c;
    EXPECT_EQ(none.Get(&c, 1), 0);
    SourceStraw cut(out.data.substr(0, out.data.size() - 2));
    LZOStraw partial(DECOMPRESS, 8192);
    partial.Get_From(cut);
    EXPECT_EQ(Drain(partial, 4096), full);

    LZOPipe idle(COMPRESS, 8192);
    EXPECT_EQ(idle.Flush(), 0);
}

TEST(LZOFilters, IncompressibleBlocksAndLiesInHeaders) {
    std::string noise = Random_Bytes(8192 * 2, 4);
    LZOPipe pack(COMPRESS, 8192);
    RecordingPipe packed;
    pack.Put_To(packed);
    Through_Pipe(pack, packed, noise);
    SourceStraw source(packed.data);
    LZOStraw straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    EXPECT_EQ(Drain(straw, 8192), noise);

    // A header that claims more than the block limit, or more than the packed bytes give, is refused.
    std::string lie = packed.data;
    lie[2] = static_cast<char>(0xFF);
    lie[3] = static_cast<char>(0x7F);
    SourceStraw liar(lie);
    LZOStraw refusing(DECOMPRESS, 8192);
    refusing.Get_From(liar);
    EXPECT_EQ(Drain(refusing, 100), "");
    LZOPipe refusing_pipe(DECOMPRESS, 8192);
    RecordingPipe nothing;
    refusing_pipe.Put_To(nothing);
    refusing_pipe.Put(lie.data(), static_cast<int>(lie.size()) / 2);
    EXPECT_EQ(nothing.data, "");
}

namespace {

// Compares long byte strings without printing them: the length and the first difference.
testing::AssertionResult Expect_Same_Bytes(const std::string& got, const std::string& want) {
    if (got == want) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return testing::AssertionFailure()
           << got.size() << " bytes where " << want.size() << " were wanted, first difference at " << at;
}
#define Expect_Same(got, want) EXPECT_TRUE(Expect_Same_Bytes(got, want))

template <class PipeType, class StrawType> void Check_Unpacking_In_Any_Pieces(const char* name) {
    const std::string data = Shape_Like(30000, 9) + Random_Bytes(9000, 10) + Shape_Like(3000, 11);
    PipeType pack(COMPRESS, 8192);
    RecordingPipe packed;
    pack.Put_To(packed);
    Through_Pipe(pack, packed, data);
    // Pieces that hold whole blocks with their headers, cut blocks and single bytes.
    for (const std::vector<size_t>& pieces :
         std::vector<std::vector<size_t>>{{}, {1}, {3, 5000}, {8196, 20000, 2}, {100000}}) {
        PipeType unpack(DECOMPRESS, 8192);
        RecordingPipe plain;
        unpack.Put_To(plain);
        Expect_Same(Through_Pipe(unpack, plain, packed.data, pieces), data)
            << name << " pipe " << pieces.size();
    }
    // Reads smaller than a block, exactly one, larger than one, larger than everything.
    for (int chunk : {1, 4096, 8191, 8192, 8193, 50000}) {
        SourceStraw source(packed.data);
        StrawType straw(DECOMPRESS, 8192);
        straw.Get_From(source);
        Expect_Same(Drain(straw, chunk), data) << name << " straw " << chunk;
    }
    // A second block that unpacks to other than its header says is dropped: a straw's call ends
    // there (the next call goes on after it), and a pipe hands on the blocks around it.
    std::string lie = packed.data;
    const unsigned char* h = reinterpret_cast<const unsigned char*>(lie.data());
    size_t second = 4u + (h[0] | (h[1] << 8));
    lie[second + 2] = static_cast<char>(0x00);
    lie[second + 3] = static_cast<char>(0x10); // 4096 of its 8192 bytes
    for (int chunk : {1000, 8192, 50000}) {
        SourceStraw source(lie);
        StrawType straw(DECOMPRESS, 8192);
        straw.Get_From(source);
        // Reading a block at a time, the call that meets the bad block returns nothing and ends the drain.
        const std::string want =
            chunk == 8192 ? data.substr(0, 8192) : data.substr(0, 8192) + data.substr(16384);
        Expect_Same(Drain(straw, chunk), want) << name << " lying straw " << chunk;
    }
    for (const std::vector<size_t>& pieces : std::vector<std::vector<size_t>>{{}, {7}}) {
        PipeType unpack(DECOMPRESS, 8192);
        RecordingPipe plain;
        unpack.Put_To(plain);
        Expect_Same(Through_Pipe(unpack, plain, lie, pieces), data.substr(0, 8192) + data.substr(16384))
            << name << " lying pipe " << pieces.size();
    }
}

} // namespace

TEST(BlockFilters, UnpackingGivesTheSameBytesInAnyPieces) {
    Check_Unpacking_In_Any_Pieces<LZOPipe, LZOStraw>("LZO");
    Check_Unpacking_In_Any_Pieces<LCWPipe, LCWStraw>("LCW");
}

namespace {

template <class PipeType> void Check_Largest_Header_Refused(const char* name) {
    const std::string data = Shape_Like(8192, 12);
    PipeType pack(COMPRESS, 8192);
    RecordingPipe packed;
    pack.Put_To(packed);
    Through_Pipe(pack, packed, data);
    const std::string stream = packed.data + std::string(4, '\xFF') + Random_Bytes(20000, 13) + packed.data;
    for (const std::vector<size_t>& pieces : std::vector<std::vector<size_t>>{{}, {7}, {3, 1}}) {
        PipeType unpack(DECOMPRESS, 8192);
        RecordingPipe plain;
        unpack.Put_To(plain);
        testing::internal::CaptureStderr();
        const std::string got = Through_Pipe(unpack, plain, stream, pieces);
        const std::string log = testing::internal::GetCapturedStderr();
        Expect_Same(got, data) << name << " " << pieces.size();
        EXPECT_NE(log.find(std::string("files: ") + name + " block of 65535/65535 bytes exceeds the 8192-byte block"),
                  std::string::npos)
            << log;
    }
}

} // namespace

// A header claiming 0xFFFF packed bytes reads like none at all: the pipe refuses it with one line
// and drops the rest of the stream, having handed on the blocks before it.
TEST(BlockFilters, AHeaderClaimingTheLargestBlockIsRefused) {
    Check_Largest_Header_Refused<LZOPipe>("LZO");
    Check_Largest_Header_Refused<LCWPipe>("LCW");
}
