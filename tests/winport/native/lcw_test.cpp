// LCW packing to the game's exact bytes, and unpacking bounded by the stream and the output.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "winport/native/lcw.h"

using tv2test::Bytes;
using tv2test::LcwStream;

namespace {

Bytes repeat(size_t n, uint8_t v) {
    // Parentheses select the count-and-value constructor; braces would be taken as a list of
    // elements.
    return Bytes(n, v);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Packs into a buffer of exactly `capacity` bytes, so that a write past it is caught.
ptrdiff_t pack(const Bytes& source, Bytes& out, size_t capacity) {
    // The refill covers the whole buffer each time, so nothing from an earlier call can pass for
    // fresh output when a caller reuses `out`.
    out.assign(capacity, 0xEE);
    ptrdiff_t n = tv2port::lcw_comp(source.data(), source.size(), out.data(), out.size());
    // On failure `out` keeps its full capacity and is not a packed stream; callers have to look at
    // the return value first.
    if (n >= 0) out.resize(static_cast<size_t>(n));
    return n;
}

Bytes pack(const Bytes& source) {
    Bytes out;
    // A failed expectation is recorded but does not stop the helper, which would then return the
    // unshrunk buffer.
    EXPECT_GE(pack(source, out, tv2port::lcw_comp_bound(source.size())), 0);
    return out;
}

// Bytes that are never A, B or C, so the only earlier match of "ABC" is the one at the start.
Bytes filler(size_t n) {
    Bytes out = tv2test::random_bytes(n, 7);
    for (auto& b : out)
        if (b >= 'A' && b <= 'C') b = 'Z';
    return out;
}

struct CompCase {
    const char* name;
    Bytes source;
    Bytes packed;
};

} // namespace

TEST(LcwComp, WritesTheGamesBytes) {
    Bytes distinct(70);
    // All 70 values differ, so neither a copy nor a fill applies and only the literal limit is at
    // work: 0xBF holds 63 bytes, then 0x87 opens a second run for the other 7.
    for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<uint8_t>(i);
    Bytes distinct_packed = concat({{0xBF},
                                    Bytes(distinct.begin(), distinct.begin() + 63),
                                    {0x87},
                                    Bytes(distinct.begin() + 63, distinct.end()),
                                    {0x80}});
    // A run that reaches the end of the source counts one byte short. In the 66-byte case one
    // literal leaves 65 equal bytes, which count as 64, below the fill minimum of 65, so a long
    // copy of 0x41 (65) from position 0 is written. With 70 bytes of 0x59 the fill takes 69 (0x45)
    // and the last becomes a literal. Short copies hold the length less 3 in bits 4 to 6: 0x50
    // 0x02 is 8 bytes from distance 2.
    const CompCase cases[] = {
        {"one byte", {0x42}, {0x81, 0x42, 0x80}},
        {"66 equal bytes: the run to the end is one short of a fill",
         repeat(66, 0x5A),
         {0x81, 0x5A, 0xFF, 0x41, 0x00, 0x00, 0x00, 0x80}},
        {"a copy of 63, then a fill of 69",
         concat({repeat(64, 0x5A), repeat(70, 0x59)}),
         {0x81, 0x5A, 0xFC, 0x00, 0x00, 0xFE, 0x45, 0x00, 0x59, 0x81, 0x59, 0x80}},
        {"a copy of 64, then a new literal run",
         concat({repeat(65, 0x5A), {0x59}}),
         {0x81, 0x5A, 0xFD, 0x00, 0x00, 0x81, 0x59, 0x80}},
        {"a pattern repeated by an overlapping short copy",
         {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'},
         {0x82, 'A', 'B', 0x50, 0x02, 0x80}},
        {"among equally long matches the latest wins",
         {'X', 'Y', 'Z', 'Q', 'X', 'Y', 'Z', 'R', 'X', 'Y', 'Z'},
         {0x84, 'X', 'Y', 'Z', 'Q', 0x00, 0x04, 0x81, 'R', 0x00, 0x04, 0x80}},
        {"a literal run holds 63 bytes", distinct, distinct_packed},
        {"an empty source is the end command alone", {}, {0x80}},
    };
    for (const CompCase& c : cases) EXPECT_EQ(pack(c.source), c.packed) << c.name;
}

TEST(LcwComp, ShortCopiesReachBack4095Bytes) {
    // "ABC" again at distance 4095 is a short copy; at 4096 a medium copy from position 0.
    Bytes near = pack(concat({{'A', 'B', 'C'}, filler(4092), {'A', 'B', 'C'}}));
    // One more filler byte moves the second "ABC" to distance 4096, which no longer fits the
    // 12-bit distance. The copy then takes three bytes: 0xC0 for length 3 and a 16-bit absolute
    // position of 0.
    Bytes far = pack(concat({{'A', 'B', 'C'}, filler(4093), {'A', 'B', 'C'}}));
    // These size checks must come first, since the iterator arithmetic below would otherwise step
    // before the start of the vector.
    ASSERT_GE(near.size(), 3u);
    ASSERT_GE(far.size(), 4u);
    EXPECT_EQ(Bytes(near.end() - 3, near.end()), (Bytes{0x0F, 0xFF, 0x80}));
    EXPECT_EQ(Bytes(far.end() - 4, far.end()), (Bytes{0xC0, 0x00, 0x00, 0x80}));
}

#if !TV2_EDITION_QM
TEST(LcwComp, WindowsEntryPoint) {
    const uint8_t one = 0x42;
    uint8_t out[8] = {};
    // The three bytes are 0x81, 0x42 and the end command 0x80. No capacity is passed, so the
    // caller has to provide enough room.
    EXPECT_EQ(LCW_Comp(&one, out, 1), 3);
    EXPECT_EQ(out[2], 0x80);
    // An empty source reads nothing: a null source is fine.
    EXPECT_EQ(LCW_Comp(nullptr, out, 0), 1);
    EXPECT_EQ(out[0], 0x80);
}
#endif

TEST(LcwComp, RefusesAnOutputTooSmall) {
    Bytes source = tv2test::mixed_data(3000, 11);
    Bytes out;
    ptrdiff_t needed = pack(source, out, tv2port::lcw_comp_bound(source.size()));
    ASSERT_GT(needed, 0);
    // The limit is exact: one byte less than needed is refused, while the needed size itself
    // succeeds. Even an empty source needs one byte, for its end command.
    EXPECT_EQ(pack(source, out, static_cast<size_t>(needed) - 1), -1);
    EXPECT_EQ(pack(source, out, static_cast<size_t>(needed)), needed);
    EXPECT_EQ(pack({}, out, 0), -1);
}

TEST(LcwRoundTrip, RandomSourcesUpTo64KiB) {
    struct Source {
        const char* name;
        Bytes bytes;
    };
    // Counts and absolute positions are 16-bit fields, so sizes around and beyond 65536 check that
    // no length or position wraps. The small sizes sit around the 63-byte literal and 64-byte
    // medium copy limits, and 4095 and 4097 around the reach of a short copy.
    std::vector<Source> sources = {
        {"two bytes", {1, 2}},
        {"three equal", repeat(3, 9)},
        {"64 KiB of one value", repeat(65536, 0)},
        {"8 KiB random", tv2test::random_bytes(8192, 3)},
        {"beyond 64 KiB", tv2test::mixed_data(70000, 99)},
    };
    for (size_t n : {1u, 63u, 64u, 65u, 4095u, 4097u, 8192u, 30000u, 65536u})
        sources.push_back({"mixed", tv2test::mixed_data(n, static_cast<uint32_t>(n))});
    for (const Source& s : sources) {
        Bytes packed = pack(s.bytes);
        EXPECT_LE(packed.size(), tv2port::lcw_comp_bound(s.bytes.size())) << s.name;
        Bytes out(s.bytes.size());
        ptrdiff_t n = tv2port::lcw_uncompress(packed.data(), packed.size(), out.data(), out.size());
        EXPECT_EQ(n, static_cast<ptrdiff_t>(s.bytes.size())) << s.name << " of " << s.bytes.size();
        EXPECT_TRUE(out == s.bytes) << s.name << " of " << s.bytes.size();
    }
}

namespace {

// Shared by the accepting and the refusing tests. `capacity` is the room offered to the unpacker,
// and `result` the number of bytes written or -1.
struct UnpackCase {
    const char* name;
    Bytes stream;
    size_t capacity;
    ptrdiff_t result;
    Bytes output; // the first `result` bytes when it is not -1
};

} // namespace

TEST(LcwUncompress, CommandsAndLimits) {
    // Copies run byte by byte and may read what they have just written: after "abc", 6 bytes from
    // distance 3 give "abcabc". Output that is full ends the work successfully without an end
    // command, and with no room even an empty stream returns 0. A copy of length 0 succeeds
    // whatever its position.
    const UnpackCase cases[] = {
        {"relative form",
         LcwStream(true).literal({'a', 'b', 'c'}).medium_copy(6, 3).end().bytes(),
         9,
         9,
         {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
        {"a fill cut to the room left", LcwStream().fill(5, 7).end().bytes(), 3, 3, {7, 7, 7}},
        {"no room, nothing read", {}, 0, 0, {}},
        {"the end command stops early",
         LcwStream().literal({1, 2}).end().literal({3}).bytes(),
         10,
         2,
         {1, 2}},
        {"a short copy of distance 1 repeats the last byte",
         LcwStream().literal({4}).short_copy(5, 1).end().bytes(),
         10,
         6,
         {4, 4, 4, 4, 4, 4}},
        {"absolute medium and long copies",
         LcwStream().literal({1, 2, 3}).medium_copy(3, 0).long_copy(4, 2).end().bytes(),
         20,
         10,
         {1, 2, 3, 1, 2, 3, 3, 1, 2, 3}},
        {"a copy of 0 with a wild position writes nothing",
         LcwStream().literal({5}).long_copy(0, 9999).end().bytes(),
         4,
         1,
         {5}},
        {"a literal run cut to the room left", LcwStream().literal({1, 2, 3, 4}).bytes(), 2, 2, {1, 2}},
        {"a full output needs no end command", LcwStream().literal({1, 2}).bytes(), 2, 2, {1, 2}},
    };
    for (const UnpackCase& c : cases) {
        Bytes out(c.capacity);
        EXPECT_EQ(tv2port::lcw_uncompress(c.stream.data(), c.stream.size(), out.data(), out.size()), c.result)
            << c.name;
        // Only the expected bytes are compared; the part of the buffer beyond them is dropped.
        out.resize(c.output.size());
        EXPECT_EQ(out, c.output) << c.name;
    }
}

TEST(LcwUncompress, MalformedStreamsFail) {
    // Each capacity exceeds what the stream can deliver before its error, because a full output
    // would end the call with success first. A copy source must lie in bytes already written:
    // after two literals, absolute position 2 is refused, and after one, distance 2 would start
    // before the output.
    const UnpackCase cases[] = {
        {"no end command", LcwStream().literal({1}).bytes(), 8, -1, {}},
        {"empty stream", {}, 8, -1, {}},
        {"a literal run cut short", {0x83, 1, 2}, 8, -1, {}},
        {"a short copy cut short", {0x81, 1, 0x00}, 8, -1, {}},
        {"a medium copy cut short", {0x81, 1, 0xC0, 0x00}, 8, -1, {}},
        {"a fill cut short", {0xFE, 0x02, 0x00}, 8, -1, {}},
        {"a long copy cut short", {0x81, 1, 0xFF, 0x04, 0x00, 0x00}, 8, -1, {}},
        {"a short copy of distance 0", LcwStream().literal({1}).short_copy(3, 0).end().bytes(), 8, -1, {}},
        {"a short copy before the output start",
         LcwStream().literal({1}).short_copy(3, 2).end().bytes(),
         8,
         -1,
         {}},
        {"an absolute copy from bytes not yet written",
         LcwStream().literal({1, 2}).medium_copy(3, 2).end().bytes(),
         8,
         -1,
         {}},
        {"a relative copy before the output start",
         LcwStream(true).literal({1}).medium_copy(3, 2).end().bytes(),
         8,
         -1,
         {}},
        {"a relative copy of distance 0",
         LcwStream(true).literal({1}).long_copy(3, 0).end().bytes(),
         8,
         -1,
         {}},
    };
    for (const UnpackCase& c : cases) {
        Bytes out(c.capacity);
        EXPECT_EQ(tv2port::lcw_uncompress(c.stream.data(), c.stream.size(), out.data(), out.size()), -1)
            << c.name;
    }
}

TEST(LcwUncompress, UnpacksInPlaceFromTheEndOfItsBuffer) {
    // Movies read packed data into the end of the buffer they unpack into.
    Bytes source = tv2test::mixed_data(5000, 5);
    Bytes packed = pack(source);
    Bytes buffer(source.size() + 8);
    // The packed bytes end flush with the buffer, 8 bytes past the end of the output. Writing must
    // not overtake reading, so the unread packed bytes may outnumber the bytes still to be written
    // by at most 8. The final end command already needs one of these, as it produces no output.
    const size_t at = buffer.size() - packed.size();
    ASSERT_GT(at, 0u);
    std::memcpy(buffer.data() + at, packed.data(), packed.size());
    EXPECT_EQ(tv2port::lcw_uncompress(buffer.data() + at, packed.size(), buffer.data(), source.size()),
              static_cast<ptrdiff_t>(source.size()));
    EXPECT_TRUE(std::equal(source.begin(), source.end(), buffer.begin()));
}

#if !TV2_EDITION_QM
TEST(LcwUncompress, WindowsEntryPoint) {
    Bytes good = LcwStream().literal({1, 2, 3}).end().bytes();
    // Distance 5 after a single literal points before the output start.
    Bytes bad = LcwStream().literal({1}).short_copy(3, 5).end().bytes();
    uint8_t out[4] = {};
    EXPECT_EQ(VQA_LCW_Uncompress(good.data(), out, sizeof out), 3u);
    EXPECT_EQ(VQA_LCW_Uncompress(good.data(), out, 0), 0u);
    // Capture has to begin before the failing call. A malformed stream and a size of 0 both return
    // 0, so the message on stderr is what tells them apart.
    testing::internal::CaptureStderr();
    EXPECT_EQ(VQA_LCW_Uncompress(bad.data(), out, sizeof out), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("tv2_port: VQA_LCW_Uncompress: malformed"),
              std::string::npos);
}
#endif
