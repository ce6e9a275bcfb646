// The 8-bit movie sound unpacker: every command kind, the limits, and the output bound.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "winport/native/audio_unzap.h"

using tv2test::Bytes;

namespace {

// One unpacking case. `size` is the number of samples asked for, while `consumed` is the expected
// return value, counted in packed bytes: {0xC3} fills four samples and returns 1.
struct ZapCase {
    const char* name;
    Bytes packed;
    size_t size;
    ptrdiff_t consumed;
    Bytes samples;
};

} // namespace

TEST(AudioUnzap, CommandKinds) {
    Bytes full_2bit(65, 0x00);
    full_2bit[0] = 0x3F; // 64 bytes of 2-bit codes: 256 samples
    // The top two bits pick the command, and the running sample starts at 128. Repeats and packed
    // deltas take their count from the low six bits plus one, so 0xC3 repeats 4 times. Under top
    // bits 10, bit 5 marks a signed 5-bit delta (0xBF is -1); without it the low five bits plus
    // one count raw bytes. Nibble 0 steps by -9 and nibble 15 by +8; the 2-bit codes 0 to 3 step
    // by -2 to +1.
    const ZapCase cases[] = {
        {"a repeat of the starting sample", {0xC3}, 4, 1, {128, 128, 128, 128}},
        {"single signed deltas", {0xA1, 0xBF}, 2, 2, {129, 128}},
        {"4-bit deltas, low nibble first", {0x40, 0xF0}, 2, 2, {119, 127}},
        {"2-bit deltas from bit 0 upward", {0x00, 0xE4}, 4, 2, {126, 125, 125, 126}},
        {"a raw run sets the running sample", {0x81, 10, 20, 0xC1}, 4, 4, {10, 20, 20, 20}},
        {"4-bit deltas stop at 0", {0x80, 3, 0x40, 0x00}, 3, 4, {3, 0, 0}},
        {"4-bit deltas stop at 255", {0x80, 250, 0x40, 0xFF}, 3, 4, {250, 255, 255}},
        {"single deltas wrap without a limit", {0x80, 250, 0xA8}, 2, 3, {250, 2}},
        {"the last command is cut at the size", full_2bit, 1, 65, {126}},
        {"a raw run is cut at the size", {0x83, 1, 2, 3, 4}, 2, 5, {1, 2}},
    };
    for (const ZapCase& c : cases) {
        Bytes out(c.size); // exactly the size: a write past it is caught
        // A command cut by the size still counts whole: 0x83 carries 4 raw bytes, so with room for
        // 2 samples the call returns 5.
        EXPECT_EQ(tv2port::audio_unzap(c.packed.data(), c.packed.size(), out.data(), out.size()), c.consumed)
            << c.name;
        EXPECT_EQ(out, c.samples) << c.name;
    }
}

TEST(AudioUnzap, RefusalsAndNothingToDo) {
    uint8_t out[4] = {};
    const uint8_t packed[] = {0xC3};
    EXPECT_EQ(tv2port::audio_unzap(nullptr, 1, out, 4), 0);
    EXPECT_EQ(tv2port::audio_unzap(packed, 1, nullptr, 4), 0);
    EXPECT_EQ(tv2port::audio_unzap(packed, 1, out, 0), 0);
    // 0x85 announces 6 raw bytes and only 2 follow.
    const uint8_t cut[] = {0x85, 1, 2};
    EXPECT_EQ(tv2port::audio_unzap(cut, sizeof cut, out, 4), -1) << "a raw run cut short";
    EXPECT_EQ(tv2port::audio_unzap(packed, sizeof packed, out, 8), -1) << "the data ends before the size";
}

TEST(AudioUnzap, PackedSamplesComeBack) {
    Bytes samples = tv2test::random_bytes(3000, 21);
    for (size_t i = 0; i < samples.size(); ++i)
        if (i % 7 < 3) samples[i] = static_cast<uint8_t>(samples[i ? i - 1 : 0] + i % 5); // small steps
    Bytes packed = tv2test::zap_samples(samples);
    Bytes out(samples.size());
    // The return must equal the packed length, so stopping early or leaving a trailing command
    // unread fails even when the samples match.
    EXPECT_EQ(tv2port::audio_unzap(packed.data(), packed.size(), out.data(), out.size()),
              static_cast<ptrdiff_t>(packed.size()));
    EXPECT_EQ(out, samples);

    // In place, as the movie player does it: the packed bytes at the end of the output buffer.
    Bytes buffer(samples.size() + packed.size());
    std::memcpy(buffer.data() + samples.size(), packed.data(), packed.size());
    EXPECT_EQ(
        tv2port::audio_unzap(buffer.data() + samples.size(), packed.size(), buffer.data(), samples.size()),
        static_cast<ptrdiff_t>(packed.size()));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), buffer.begin()));
}

#if !TV2_EDITION_QM
TEST(AudioUnzap, WindowsEntryPoint) {
    // This entry point is given no packed length, so the stream itself must hold enough commands
    // for the samples requested.
    const uint8_t packed[] = {0xA1, 0xBF};
    uint8_t out[2] = {};
    EXPECT_EQ(AudioUnzap(packed, out, 2), 2);
    EXPECT_EQ(out[0], 129);
    EXPECT_EQ(AudioUnzap(packed, out, 0), 0);
    EXPECT_EQ(AudioUnzap(packed, out, -3), 0);
    EXPECT_EQ(AudioUnzap(nullptr, out, 2), 0);
}
#endif
