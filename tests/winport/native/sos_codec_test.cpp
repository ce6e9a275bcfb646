// IMA ADPCM decoding of the movie sound against a standard encoder's own reconstruction.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "winport/native/sos_codec.h"

using tv2test::Bytes;

namespace {

// The decoder writes raw bytes; copying them with memcpy reads them as 16-bit samples in the
// host's byte order without aliasing a byte buffer as int16_t. An odd last byte is dropped by the
// division.
std::vector<int16_t> samples_of(const Bytes& out) {
    std::vector<int16_t> s(out.size() / 2);
    std::memcpy(s.data(), out.data(), s.size() * 2);
    return s;
}

// The real vector sizes are passed as the limits of the data and of the output, while `size` is
// the number of output bytes asked for. A test can therefore make a buffer too short without
// changing the request.
bool decode(const Bytes& codes, Bytes& out, int bits, int channels, uint32_t size, SosCodecState& state) {
    return tv2port::sos_decompress(codes.data(), codes.size(), out.data(), out.size(), bits, channels, size,
                                   &state);
}

} // namespace

TEST(SosCodec, TablesFollowTheStepAndIndexTables) {
    // A row is picked by step_index * 16 + nibble. `next` is held as the new step index times 32,
    // which is the byte length of a row of sixteen 16-bit entries.
    struct Entry {
        int step_index, nibble, delta, next;
    };
    // A delta is step >> 3, plus the whole step for bit 2, half for bit 1 and a quarter for bit 0,
    // negated by bit 3. Index 10 has step 19, so nibble 4 gives 19 + 2 = 21 and moves the index up
    // by 2 to 12. Index 88 with nibble 7 sums to 61436, which is more than 16 bits with a sign can
    // hold, so the deltas need the wider type.
    const Entry entries[] = {
        {0, 0, 0, 0},         // 7 >> 3; the index cannot go below 0
        {0, 7, 11, 8 * 32},   // 0 + 7 + 3 + 1
        {0, 15, -11, 8 * 32}, // the sign bit negates
        {10, 4, 19 + 2, 12 * 32},
        {88, 7, 4095 + 32767 + 16383 + 8191, 88 * 32}, // the index cannot pass 88
        {88, 8, -4095, 87 * 32},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(sos_tables.delta[e.step_index * 16 + e.nibble], e.delta) << e.step_index << "/" << e.nibble;
        EXPECT_EQ(sos_tables.next[e.step_index * 16 + e.nibble], e.next) << e.step_index << "/" << e.nibble;
    }
}

TEST(SosCodec, MonoMatchesAStandardDecoder) {
    std::vector<int16_t> reference;
    // 2001 samples are an odd count, so the last code byte carries a single 4-bit code.
    const std::vector<int16_t> tone = tv2test::tone(2001, 4);
    // ADPCM is lossy, so the output is compared with the encoder's reconstruction and not with the
    // tone itself.
    Bytes codes = tv2test::ima_encode(tone, &reference);
    const uint32_t size = static_cast<uint32_t>(tone.size() * 2);
    Bytes out(size);
    SosCodecState state{};
    ASSERT_TRUE(decode(codes, out, 16, 1, size, state));
    EXPECT_EQ(samples_of(out), reference);
    // The predictor kept in the state is the last sample written, from which a following call adds
    // its first delta.
    EXPECT_EQ(state.left_predictor, reference.back());

    // Two calls carry the state: the second half goes on where the first stopped.
    SosCodecState split{};
    // Two codes share a byte, so 500 code bytes make 1000 samples, or 2000 bytes of output. The
    // cut has to fall between whole bytes.
    Bytes first(1000 * 2), second(1000 * 2);
    Bytes first_codes(codes.begin(), codes.begin() + 500),
        second_codes(codes.begin() + 500, codes.begin() + 1000);
    ASSERT_TRUE(decode(first_codes, first, 16, 1, 2000, split));
    ASSERT_TRUE(decode(second_codes, second, 16, 1, 2000, split));
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(samples_of(first), std::vector<int16_t>(reference.begin(), reference.begin() + 2000));
}

TEST(SosCodec, StereoDecodesTheLeftCodesThenTheRight) {
    std::vector<int16_t> left_ref, right_ref;
    Bytes left = tv2test::ima_encode(tv2test::tone(800, 1), &left_ref);
    Bytes right = tv2test::ima_encode(tv2test::tone(800, 2), &right_ref);
    // The codes lie one channel after the other, while the decoded samples alternate left and
    // right.
    Bytes codes = left;
    codes.insert(codes.end(), right.begin(), right.end());
    // Each of the 800 sample pairs takes 4 bytes, so the size counts both channels.
    const uint32_t size = 800 * 4;
    Bytes out(size);
    SosCodecState state{};
    ASSERT_TRUE(decode(codes, out, 16, 2, size, state));
    std::vector<int16_t> s = samples_of(out);
    for (size_t k = 0; k < 800; ++k) {
        ASSERT_EQ(s[2 * k], left_ref[k]) << k;
        ASSERT_EQ(s[2 * k + 1], right_ref[k]) << k;
    }
    EXPECT_EQ(state.right_predictor, right_ref.back());
}

TEST(SosCodec, OtherFormatsDoNothing) {
    Bytes codes(16, 0x77), out(64, 0xAB);
    // A format the decoder does not handle still returns true: it counts as nothing to do and not
    // as a failure.
    for (auto [bits, channels] : {std::pair{8, 1}, {16, 0}, {16, 3}, {4, 2}}) {
        // The four fields start at different nonzero values, so a reset or a swap of channels in
        // the checked fields would show.
        SosCodecState state{5, 64, 6, 96};
        EXPECT_TRUE(decode(codes, out, bits, channels, 64, state)) << bits << "/" << channels;
        EXPECT_EQ(out, Bytes(64, 0xAB));
        EXPECT_EQ(state.left_predictor, 5);
        EXPECT_EQ(state.left_index, 64);
        EXPECT_EQ(state.right_index, 96);
    }
}

TEST(SosCodec, BoundsOfDataOutputAndState) {
    SosCodecState state{};
    // Odd sizes: 3 mono samples read 2 bytes; 3 samples a channel read the right codes from byte 1.
    EXPECT_EQ(tv2port::sos_input_bytes(1, 6), 2u);
    // 12 bytes are 3 samples for each of two channels. The left codes reach into byte 1 and the
    // right codes start there, so the two share that byte and 3 bytes are read, not 4.
    EXPECT_EQ(tv2port::sos_input_bytes(2, 12), 3u);
    Bytes codes(2), out(6);
    EXPECT_TRUE(decode(codes, out, 16, 1, 6, state));
    // One byte is one less than the 2 that 3 mono samples need. The refusal has to come before the
    // first write, which the 0xCD fill shows.
    Bytes short_codes(1);
    Bytes untouched(6, 0xCD);
    EXPECT_FALSE(decode(short_codes, untouched, 16, 1, 6, state)) << "data shorter than the decode reads";
    EXPECT_EQ(untouched, Bytes(6, 0xCD));
    Bytes small(5);
    EXPECT_FALSE(decode(codes, small, 16, 1, 6, state)) << "output smaller than the decode writes";
    EXPECT_FALSE(tv2port::sos_decompress(codes.data(), 2, out.data(), 6, 16, 1, 6, nullptr));

    // A state holding an index beyond the tables decodes from the last step.
    SosCodecState wild{0, 0xFFFF, 0, 0};
    // The last step is index 88, stored as 88 * 32 = 2816. The index 0xFFFF has to give the same
    // samples as this one.
    SosCodecState last{0, 88 * 32, 0, 0};
    Bytes a(6), b(6);
    Bytes some = {0x7F, 0x08};
    ASSERT_TRUE(decode(some, a, 16, 1, 6, wild));
    ASSERT_TRUE(decode(some, b, 16, 1, 6, last));
    EXPECT_EQ(a, b);
}

#if !TV2_EDITION_QM
TEST(SosCodec, WindowsEntryPoints) {
    // Nonzero fields make the clearing by the init call visible.
    SosCodecState state{1, 2, 3, 4};
    VQA_sosCODECInitStream(&state);
    EXPECT_EQ(state.left_predictor, 0);
    EXPECT_EQ(state.left_index, 0);
    EXPECT_EQ(state.right_predictor, 0);
    EXPECT_EQ(state.right_index, 0);

    int32_t* delta = nullptr;
    uint16_t* next = nullptr;
    // The pointers handed out are the addresses of the shared tables themselves, not of copies.
    tv2asm_sos_tables(&delta, &next);
    EXPECT_EQ(delta, sos_tables.delta);
    EXPECT_EQ(next, sos_tables.next);

    std::vector<int16_t> reference;
    Bytes codes = tv2test::ima_encode(tv2test::tone(64, 9), &reference);
    Bytes out(128);
    // This entry point takes no buffer sizes, so the caller must supply enough codes for the 128
    // bytes asked for. The state was cleared above, which the comparison needs because the
    // encoder's reference starts from a fresh state.
    VQA_sosCODECDecompressData(codes.data(), out.data(), 16, 1, 128, &state);
    EXPECT_EQ(samples_of(out), reference);

    // Bits of 8 write nothing and leave the state.
    SosCodecState kept = state;
    Bytes same(out);
    VQA_sosCODECDecompressData(codes.data(), out.data(), 8, 1, 128, &state);
    EXPECT_EQ(out, same);
    EXPECT_EQ(state.left_predictor, kept.left_predictor);
    EXPECT_EQ(state.left_index, kept.left_index);
}
#endif
