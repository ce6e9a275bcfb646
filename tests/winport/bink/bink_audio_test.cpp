// The movie sound decoder: the layout init works out for each rate and variant, the rounding,
// and decoded packets against the closed forms of the two transforms evaluated term by term.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <numbers>
#include <vector>

#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_audio.h"

namespace {

using tv2port::BinkAudio;

// Checks the decoder in layers: the layout that init works out, the small rounding and bit-reading
// helpers, then whole packets. For packets, random blocks are written by the test encoder, decoded
// by BinkAudio and compared, mostly within 1, with Model, which sums the transforms directly, or
// with a Python script. Model borrows its layout from BinkAudio, so a wrong layout shows in the
// init tests and not in the packet ones. Decoder and model both carry the end of one block into
// the next, so they must be given the same blocks in the same order.
struct InitCase {
    int rate;
    unsigned flags;
    bool b;
    int n, bands;
    // Just the leading edges are listed, and the test compares as many as are given.
    std::vector<int> first_bands; // bands[0], bands[1], ...
};

TEST(BinkAudioInit, LayoutForEachRateAndVariant) {
    // The first two rows sit on either side of a rate limit: 22050 gives 1024 samples and 22049
    // gives 512. The fourth and fifth differ in b alone, which halves the length but leaves 25
    // bands. At 200 Hz a single band runs from 2 to 512.
    const InitCase cases[] = {
        {22050, 0x1000, false, 1024, 23, {2, 8, 18, 26}},
        {22049, 0x1000, false, 512, 23, {2}},
        {44100, 0x1000, false, 2048, 25, {2}},
        {22050, 0x2000, false, 2048, 25, {2}},
        {22050, 0x2000, true, 1024, 25, {2, 4, 8, 12}},
        {8000, 0x1000, false, 512, 18, {2, 12}},
        {200, 0x1000, false, 512, 1, {2, 512}},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.rate);
        BinkAudio a;
        a.init(c.rate, c.flags, c.b);
        EXPECT_EQ(a.frame_len, c.n);
        EXPECT_EQ(a.overlap_len, c.n / 16);
        EXPECT_EQ(a.num_bands, c.bands);
        // bands holds one entry more than num_bands: the closing edge, equal to the frame length.
        EXPECT_EQ(a.bands[a.num_bands], c.n);
        for (size_t i = 0; i < c.first_bands.size(); ++i) EXPECT_EQ(a.bands[i], c.first_bands[i]) << i;
        EXPECT_TRUE(a.first);
        // The second output buffer is sized even when one channel is decoded.
        EXPECT_EQ(a.out[1].size(), size_t(c.n));
    }
    BinkAudio a;
    a.init(22050, 0x1000, false);
    // The last bands: 7700 and 9500 Hz at 1024 / 11025 per hertz, bit 0 cleared.
    EXPECT_EQ(a.bands[21], 714);
    // 9500 x 1024 / 11025 is about 882.4, and 882 is already even. 7700 gives about 715.2, and
    // clearing bit 0 turns 715 into 714.
    EXPECT_EQ(a.bands[22], 882);
    // 32 is the square root of the 1024-sample frame; the 2048-sample variant at the end of this
    // test uses 2 over the square root instead.
    EXPECT_FLOAT_EQ(a.root, 32.0f);
    EXPECT_EQ(a.channels, 1);
    EXPECT_EQ(a.output_channels, 1);
    BinkAudio s;
    s.init(22050, 0x3000, false);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.output_channels, 2);
    // init runs a second time on the same object and must replace the whole layout. Here one
    // decoded channel serves two output channels, so the two counts differ.
    s.init(22050, 0x2000, false);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.output_channels, 2);
    EXPECT_FLOAT_EQ(s.root, float(2.0 / std::sqrt(2048.0)));
}

TEST(BinkAudioInit, RoundingAndClip) {
    using tv2port::bink_audio::clip_sample;
    // Clipping comes at both ends of the 16-bit range: 32768 is one too many, while -32768 below
    // still fits.
    EXPECT_EQ(clip_sample(32768.0f), 32767);
    EXPECT_EQ(clip_sample(-40000.0f), -32768);
    // Halves go to the even neighbour: -2.5 to -2, 2.5 to 2, but 3.5 to 4. Rounding halves away
    // from zero would fail the first two.
    EXPECT_EQ(clip_sample(-2.5f), -2);
    EXPECT_EQ(clip_sample(2.5f), 2);
    EXPECT_EQ(clip_sample(3.5f), 4);
    EXPECT_EQ(clip_sample(-32768.0f), -32768);
}

TEST(BinkAudioInit, ReadFloatFields) {
    // e = 24, m = 3, sign set: -3 x 2^1 = -6.
    const uint32_t word = 24u | 3u << 5 | 1u << 28;
    uint8_t bytes[4];
    // The copy puts the low byte first on a little-endian machine, which matches a reader that
    // takes the lowest bits first.
    std::memcpy(bytes, &word, 4);
    tv2port::bink_audio::BitReader r(bytes, 4);
    EXPECT_FLOAT_EQ(BinkAudio::read_float(r), -6.0f);
    // The field takes 5 bits of exponent, 23 of mantissa and 1 of sign, 29 in all.
    EXPECT_EQ(r.position, 29u);
    // Past the end every bit is 0.
    EXPECT_EQ(r.get(8), 0u);
    // The position keeps counting past the 32 bits there are: 29 + 8 = 37.
    EXPECT_EQ(r.position, 37u);
}

// A small generator with its whole state in s, so a seed gives the same blocks on each run. Adding
// or removing a draw changes all the blocks that follow it.
struct AudioRng {
    uint64_t s;
    uint32_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t x = s;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((x ^ (x >> 31)) >> 11);
    }
    // Both ends are included: range(-7, 7) has 15 outcomes. hi must not be below lo, as hi = lo -
    // 1 would divide by zero.
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

// The decoder's output worked out from the closed forms: coefficients from the band quantisers,
// x[n] summed term by term, the blend with the last tail, the clip.
class Model {
public:
    Model(int rate, unsigned flags, bool b) {
        ref.init(rate, flags, b); // the layout only: its values are checked above
    }
    // The coefficients a channel's values mean: the header values and each value times its
    // band's quantiser.
    std::vector<double> coefficients(const tv2test::BinkAudioChannel& in) const {
        const int n = ref.frame_len;
        std::vector<double> coef(size_t(n), 0.0);
        // Outside version_b the header number is first passed through bink_header_value, so the
        // model works with the value the packet's format can carry and not the one asked for.
        const float h0 = ref.version_b ? in.head[0] : tv2test::bink_header_value(in.head[0]);
        const float h1 = ref.version_b ? in.head[1] : tv2test::bink_header_value(in.head[1]);
        coef[0] = h0 * ref.root;
        coef[1] = h1 * ref.root;
        // The first two coefficients come from the header, so values[0] belongs to coefficient 2.
        for (int i = 2; i < n; ++i) {
            // k ends as the last band whose lower edge is not above i. With edges 2, 8, 18,
            // coefficient 7 falls in band 0 and coefficient 8 in band 1.
            int k = 0;
            while (k + 1 < ref.num_bands && ref.bands[k + 1] <= i) ++k;
            // Bytes above 95 share the last quantiser, so 200 counts as 95.
            const int byte = std::min<int>(in.band_quant[size_t(k)], 95);
            const float q = expf(float(byte) * 0.15289165f) * ref.root;
            coef[size_t(i)] = double(q * float(in.values[size_t(i - 2)]));
        }
        return coef;
    }
    // Gives one block's samples with the channels interleaved, in four steps: transform, blend
    // with the tail, keep the new tail, clip. It returns n - ov samples per channel, 960 for a
    // 1024-sample mono frame, and it changes first and tail, so blocks must come in stream order.
    std::vector<int16_t> block(const tv2test::BinkAudioBlock& block) {
        const int n = ref.frame_len, ov = ref.overlap_len, ch = ref.channels;
        std::vector<std::vector<float>> x(size_t(ch), std::vector<float>(size_t(n), 0.0f));
        for (int c = 0; c < ch; ++c) {
            const std::vector<double> coef = coefficients(block.channels[size_t(c)]);
            for (int s = 0; s < n; ++s) {
                double sum = 0;
                if (ref.use_dct) {
                    // Cosine form: coefficient 0 counts in full, and coefficient k adds a cosine
                    // taken at the middle of the sample, hence 2s + 1.
                    sum = coef[0];
                    for (int k = 1; k < n; ++k)
                        sum += coef[size_t(k)] * std::cos(std::numbers::pi * k * (2.0 * s + 1) / (2.0 * n));
                } else {
                    // Real Fourier form: coefficient 0 is the constant and coefficient 1 the
                    // fastest wave, which flips sign with each sample; both are halved. The rest
                    // are cosine and sine pairs at 2k and 2k + 1.
                    sum = coef[0] / 2 + coef[1] * ((s & 1) ? -1.0 : 1.0) / 2;
                    for (int k = 1; k < n / 2; ++k) {
                        const double a = 2 * std::numbers::pi * k * s / n;
                        sum += coef[size_t(2 * k)] * std::cos(a) + coef[size_t(2 * k + 1)] * std::sin(a);
                    }
                }
                x[size_t(c)][size_t(s)] = float(sum);
            }
        }
        // The first block has no tail to blend with, and tail is still empty then.
        if (!first) {
            const int total = ov * ch;
            for (int c = 0; c < ch; ++c)
                for (int i = 0; i < ov; ++i) {
                    // The weight counts interleaved samples, so the channels differ slightly. With
                    // ov = 64 and two channels the total is 128: channel 0 starts at weight 0, all
                    // old tail, and channel 1 at 1.
                    const int w = c + i * ch;
                    float& v = x[size_t(c)][size_t(i)];
                    v = (tail[size_t(c)][size_t(i)] * float(total - w) + v * float(w)) / float(total);
                }
        }
        // The last ov samples are held back here and left out of the output below; they are heard
        // only once blended into the next block. The blend touched the other end of x, so it does
        // not alter them.
        tail.assign(size_t(ch), {});
        for (int c = 0; c < ch; ++c) tail[size_t(c)].assign(x[size_t(c)].end() - ov, x[size_t(c)].end());
        first = false;
        std::vector<int16_t> out;
        for (int i = 0; i < n - ov; ++i)
            for (int c = 0; c < ch; ++c) {
                const float v = x[size_t(c)][size_t(i)];
                // The clip comes before the conversion, since a float outside the range of int16_t
                // has no defined result. nearbyint sends halves to even in the default rounding
                // mode, as clip_sample does.
                out.push_back(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : int16_t(std::nearbyint(v)));
            }
        return out;
    }
    BinkAudio ref;
    bool first = true;
    // Samples held back from the last block, one vector per channel, kept as floats so that
    // nothing is rounded before the blend.
    std::vector<std::vector<float>> tail;
};

// The writer's settings are read from a decoder after init, so the packet is laid out just as that
// decoder will read it.
tv2test::BinkAudioFormat Format_Of(const BinkAudio& a) {
    tv2test::BinkAudioFormat f;
    f.n = a.frame_len;
    f.dct = a.use_dct;
    f.version_b = a.version_b;
    f.channels = a.channels;
    return f;
}

tv2test::BinkAudioBlock Random_Block(const BinkAudio& a, AudioRng& r) {
    tv2test::BinkAudioBlock b;
    for (int c = 0; c < a.channels; ++c) {
        tv2test::BinkAudioChannel ch;
        // Dividing by 8 and 16 keeps these exact in binary: -50 to 50 in steps of 1/8, and -25 to
        // 25 in steps of 1/16.
        ch.head[0] = float(r.range(-400, 400)) / 8.0f;
        ch.head[1] = float(r.range(-400, 400)) / 16.0f;
        // Each band needs its byte. The quantiser grows as expf(byte x 0.15289165), about 1.8 at
        // byte 4 and about 450 at byte 40, so the two transforms draw from quite different sizes.
        for (int k = 0; k < a.num_bands; ++k)
            ch.band_quant.push_back(uint8_t(a.use_dct ? r.range(0, 4) : r.range(40, 55)));
        ch.values.assign(size_t(a.frame_len - 2), 0);
        // Between 1 and 10 in a hundred values may be non-zero, and just in the lower half of the
        // frame, which leaves long runs of zeros for the packet to carry.
        const int dense = r.range(1, 10);
        for (int i = 0; i < a.frame_len - 2; ++i)
            if (r.range(0, 99) < dense && i < a.frame_len / 2) ch.values[size_t(i)] = r.range(-7, 7);
        b.channels.push_back(ch);
    }
    return b;
}

struct Variant {
    int rate;
    unsigned flags;
    bool b;
};

TEST(BinkAudioPacket, SeededPacketsMatchTheClosedForms) {
    const Variant variants[] = {{22050, 0x1000, false}, {22050, 0x1000, true},  {11025, 0x3000, false},
                                {11025, 0x3000, true},  {11025, 0x0000, false}, {11025, 0x2000, true},
                                {11025, 0x2000, false}, {22050, 0x0000, true}};
    AudioRng r{77};
    for (const Variant& v : variants) {
        // Each round starts with a new decoder and a new model, so its first block is unblended,
        // and the one to three blocks after it are blended.
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(testing::Message()
                         << v.rate << " flags " << v.flags << " b " << v.b << " packet " << p);
            BinkAudio a;
            a.init(v.rate, v.flags, v.b);
            Model model(v.rate, v.flags, v.b);
            std::vector<int16_t> got, want;
            for (int packet = 0; packet < 2; ++packet) {
                std::vector<tv2test::BinkAudioBlock> blocks;
                const int count = r.range(1, 2);
                for (int i = 0; i < count; ++i) blocks.push_back(Random_Block(a, r));
                const std::vector<uint8_t> bytes = tv2test::bink_audio_packet(Format_Of(a), blocks);
                // packet adds to got and does not clear it, so the output of both packets builds
                // up and is compared in one go with want.
                a.packet(bytes.data(), bytes.size(), got);
                for (const auto& b : blocks) {
                    const std::vector<int16_t> s = model.block(b);
                    want.insert(want.end(), s.begin(), s.end());
                }
            }
            ASSERT_EQ(got.size(), want.size());
            int worst = 0;
            for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
            // A difference of 1 is allowed: the two sides add up their terms differently, and a
            // sum close to a half can round either way.
            EXPECT_LE(worst, 1);
        }
    }
}

// Many short-transform packets: every variant at the rates below 22050 Hz.
TEST(BinkAudioPacket, ManySmallPacketsMatchTheClosedForms) {
    const Variant variants[] = {{8000, 0x1000, false}, {8000, 0x1000, true},   {8000, 0x3000, false},
                                {8000, 0x3000, true},  {8000, 0x0000, false},  {8000, 0x0000, true},
                                {8000, 0x2000, true},  {11025, 0x1000, false}, {11025, 0x0000, true},
                                {16000, 0x3000, true}};
    AudioRng r{1234};
    for (const Variant& v : variants) {
        // One decoder and one model run through all 25 packets, so 24 blends follow the first
        // block. At 8000 Hz with flags 0x1000 a block gives 512 - 32 = 480 samples, 12000 in
        // total.
        BinkAudio a;
        a.init(v.rate, v.flags, v.b);
        Model model(v.rate, v.flags, v.b);
        std::vector<int16_t> got, want;
        for (int packet = 0; packet < 25; ++packet) {
            const tv2test::BinkAudioBlock block = Random_Block(a, r);
            const std::vector<uint8_t> bytes = tv2test::bink_audio_packet(Format_Of(a), {block});
            a.packet(bytes.data(), bytes.size(), got);
            const std::vector<int16_t> s = model.block(block);
            want.insert(want.end(), s.begin(), s.end());
        }
        ASSERT_EQ(got.size(), want.size()) << v.rate << " " << v.flags;
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
        EXPECT_LE(worst, 1) << v.rate << " flags " << v.flags << " b " << v.b;
    }
}

// The python model of the closed forms, on its own arithmetic, over streams of each variant.
TEST(BinkAudioPacket, ThePythonModelAgrees) {
    const Variant variants[] = {{8000, 0x1000, false}, {8000, 0x3000, true},  {8000, 0x2000, false},
                                {8000, 0x0000, true},  {22050, 0x1000, true}, {11025, 0x2000, true}};
    AudioRng r{4321};
    std::string script;
    std::vector<std::vector<int16_t>> decoded;
    for (const Variant& v : variants) {
        BinkAudio a;
        a.init(v.rate, v.flags, v.b);
        // This model supplies coefficients alone; its block method is not called, so the transform
        // and the blend are left to the script.
        const Model m(v.rate, v.flags, v.b);
        // An S line opens a stream with its transform, channel count and frame length. Each B line
        // after it holds one block, with the coefficients of its channels one after another.
        script += std::string("S ") + (a.use_dct ? "dct " : "rdft ") + std::to_string(a.channels) + " " +
                  std::to_string(a.frame_len) + "\n";
        for (int packet = 0; packet < 5; ++packet) {
            const tv2test::BinkAudioBlock block = Random_Block(a, r);
            const std::vector<uint8_t> bytes = tv2test::bink_audio_packet(Format_Of(a), {block});
            std::vector<int16_t> got;
            a.packet(bytes.data(), bytes.size(), got);
            decoded.push_back(got);
            script += "B";
            for (const auto& ch : block.channels) {
                std::vector<double> coef = m.coefficients(ch);
                char text[40];
                for (double c : coef) {
                    // %a writes the double in hexadecimal, so the script reads exactly the same
                    // number; a short decimal form would bring in an error of its own.
                    std::snprintf(text, sizeof(text), " %a", c);
                    script += text;
                }
            }
            script += "\n";
        }
    }
    // The folder has to live until the answer has been read, since both files are in it.
    tv2test::TempDir dir;
    const std::string in = dir.write("audio_script.txt", script);
    const std::string out = dir.path() + "/audio_answer.txt";
    const tv2test::ChildResult run = tv2test::run_child({"/usr/bin/python3", BINK_AUDIO_MODEL, in, out});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream answer(out);
    size_t index = 0;
    for (std::string line; std::getline(answer, line); ++index) {
        ASSERT_LT(index, decoded.size());
        std::istringstream values(line);
        std::vector<int> want;
        for (int x; values >> x;) want.push_back(x);
        ASSERT_EQ(want.size(), decoded[index].size()) << index;
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            worst = std::max(worst, std::abs(want[i] - decoded[index][i]));
        EXPECT_LE(worst, 1) << "block " << index;
    }
    // The answer must hold one line per block, 6 variants x 5 packets = 30. Without this check a
    // short answer would pass.
    EXPECT_EQ(index, decoded.size());
}

TEST(BinkAudioPacket, FirstBlockAfterAJumpIsNotBlended) {
    BinkAudio a;
    a.init(22050, 0x1000, false);
    AudioRng r{5};
    const tv2test::BinkAudioBlock one = Random_Block(a, r), two = Random_Block(a, r);
    const std::vector<uint8_t> p1 = tv2test::bink_audio_packet(Format_Of(a), {one});
    const std::vector<uint8_t> p2 = tv2test::bink_audio_packet(Format_Of(a), {two});
    std::vector<int16_t> fresh, after_jump;
    a.packet(p2.data(), p2.size(), fresh);
    a.packet(p1.data(), p1.size(), after_jump);
    // The output of the first packet is dropped, but the tail it left in the decoder stays, and
    // that is what the jump must ignore.
    after_jump.clear();
    // Setting first is how a jump is told to the decoder: the next block is then not blended with
    // the old tail.
    a.first = true;
    a.packet(p2.data(), p2.size(), after_jump);
    EXPECT_EQ(after_jump, fresh);
    // Without the jump the first overlap samples differ from the unblended ones.
    std::vector<int16_t> blended;
    a.packet(p2.data(), p2.size(), blended);
    Model m(22050, 0x1000, false);
    // This call is made for the tail it leaves. The decoder's last block was also two, so the
    // second call blends two with its own tail, as the decoder just did.
    m.block(two);
    const std::vector<int16_t> want = m.block(two);
    ASSERT_EQ(blended.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_LE(std::abs(blended[i] - want[i]), 1) << i;
}

TEST(BinkAudioPacket, CutInsideARunKeepsFinishedBlocks) {
    BinkAudio a;
    a.init(22050, 0x1000, false);
    AudioRng r{9};
    // The elements of a braced list are evaluated from left to right, so the draws go to the same
    // block on each run.
    std::vector<tv2test::BinkAudioBlock> blocks = {Random_Block(a, r), Random_Block(a, r)};
    std::vector<uint8_t> whole = tv2test::bink_audio_packet(Format_Of(a), blocks);
    std::vector<uint8_t> cut = tv2test::bink_audio_packet(Format_Of(a), blocks, 400);
    Model m(22050, 0x1000, false);
    const std::vector<int16_t> first = m.block(blocks[0]);
    std::vector<int16_t> got;
    a.packet(cut.data(), cut.size(), got);
    // 1024 - 64 = 960 samples, the yield of one block: the unfinished second block adds nothing.
    ASSERT_EQ(got.size(), 960u);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_LE(std::abs(got[i] - first[i]), 1) << i;
    // The blend state stays that of the first block: the next packet blends with its tail.
    got.clear();
    a.packet(whole.data(), whole.size(), got);
    // The model has seen blocks[0] once and nothing of the cut block, so its tail is the one the
    // decoder should still hold. The check covers the first 960 samples, where that blend lies.
    const std::vector<int16_t> next = m.block(blocks[0]);
    ASSERT_EQ(got.size(), 1920u);
    for (size_t i = 0; i < 960; ++i) ASSERT_LE(std::abs(got[i] - next[i]), 1) << i;
    // Four bytes or fewer give nothing.
    got.clear();
    a.packet(whole.data(), 4, got);
    EXPECT_TRUE(got.empty());
}

TEST(BinkAudioPacket, BandBytesAbove95UseTheLastQuantiser) {
    // Two decoders are used so that both packets meet a first block; on a single decoder the
    // second would be blended and could not be compared directly.
    BinkAudio a, b;
    a.init(22050, 0x1000, false);
    b.init(22050, 0x1000, false);
    AudioRng r{11};
    tv2test::BinkAudioBlock high = Random_Block(a, r);
    // The other bands get byte 0 in both blocks, so band 0, with 200 against 95, is the one
    // difference between the packets.
    for (uint8_t& q : high.channels[0].band_quant) q = 0;
    high.channels[0].band_quant[0] = 200;
    tv2test::BinkAudioBlock top = high;
    top.channels[0].band_quant[0] = 95;
    const std::vector<uint8_t> p1 = tv2test::bink_audio_packet(Format_Of(a), {high});
    const std::vector<uint8_t> p2 = tv2test::bink_audio_packet(Format_Of(a), {top});
    std::vector<int16_t> s1, s2;
    a.packet(p1.data(), p1.size(), s1);
    b.packet(p2.data(), p2.size(), s2);
    EXPECT_EQ(s1, s2);
    // The table already includes root, 32 here, so a quantiser is applied with one multiplication.
    EXPECT_FLOAT_EQ(a.quant[95], expf(95 * 0.15289165f) * 32.0f);
}

} // namespace
