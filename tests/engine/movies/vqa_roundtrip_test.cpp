// Every VQA decoder over seeded pictures encoded by the fixtures' writer, and frames that do not
// fit (a cut form, an entry past the codebook, a run past its row, a target too small) refused whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/movies/vqa_frame.h"
#include "tests/fixtures/vq_forms.h"

using tv2test::VqBlock;
using tv2test::VqForms;
using namespace vqa;

namespace {

// Checks the decoders against pictures made from random block plans. make_movie turns a seed into
// a codebook, encoded pointers and a list of wants; paint draws the wants as the reference, and
// UnVQ_Decode has to produce the same bytes from the pointers. The second test damages small
// movies in one way at a time and expects a refusal with the target unchanged. Seeds fix every
// random choice, so a failure can be repeated from the seed in its message.
struct Random {
    // Must not start at 0: the shifts and exclusive ors would then give 0 for good.
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // n must not be 0, so callers that draw from the codebook first check that it has entries.
    unsigned below(unsigned n) { return next() % n; }
};

struct Movie {
    std::vector<uint8_t> codebook;
    std::vector<uint8_t> pointers;
    // One per block, row by row, in the same order as the plan that was encoded.
    std::vector<Want> wants;
    unsigned bpr, bpc;
};

// The limits of the entry indexes each form can name.
unsigned entry_limit(const Decoder& d, bool transparent) {
    switch (d.form) {
    case 'a':
    case 'b':
        return 0x2000;
    case '0':
        return transparent ? 0x1000 : 0x8000;
    case 'p':
        // With one-byte pixels the limit keeps an entry's high byte below 0xFF, and with two-byte
        // pixels it keeps bit 15 clear.
        return d.pixel == 2 ? 0x8000 : 0xFF00;
    default:
        return 0x10000;
    }
}

// A random entry: mostly plain colours, with the decoder's transparent values now and then.
void add_entry(const Decoder& d, Random& r, std::vector<uint8_t>& cb) {
    for (unsigned p = 0; p < d.entry / d.pixel; ++p) {
        unsigned v = r.next();
        const bool key = r.below(6) == 0;
        if (d.pixel == 1) {
            // Plain colours fall in 1 to 255 (254 becomes 255, 255 becomes 1), so 0 appears only
            // when a transparent pixel was chosen.
            v = key ? 0 : v % 255 + 1;
            cb.push_back(static_cast<uint8_t>(v));
            continue;
        }
        v &= 0x7FFF;
        if (key) v = r.below(2) ? 0x8000 : 0x8000 | v; // the exact key, and values with bit 15
        tv2test::put16(cb, v);
    }
}

// Plans the blocks one at a time while the codebook grows, so a block can only name an entry that
// already exists. Each block goes into both the plan and the wants.
Movie make_movie(const Decoder& d, uint32_t seed, unsigned bpr, unsigned bpc) {
    Random r{seed * 2654435761u + 1};
    Movie m{{}, {}, {}, bpr, bpc};
    std::vector<VqBlock> plan;
    const bool skips = d.form != 'p', fills = d.form == '1' || d.form == '0' || d.form == 'p';
    const bool trans = d.form != 'p';
    auto entries = [&] { return unsigned(m.codebook.size() / d.entry); };
    for (unsigned b = 0; b < bpr * bpc; ++b) {
        // A share that the form cannot use falls through to the next test. A pick of 30 is a skip
        // for most forms, but form 'p' has no skips and makes it a fill.
        const unsigned pick = r.below(100);
        VqBlock block{VqBlock::entry, 0};
        // Repeating the block before makes runs for the encoder. The first block of a row is left
        // out, so no repeat crosses a row, and plan.back() is never asked of an empty plan.
        if (pick < 25 && b % bpr != 0) {
            block = plan.back();
        } else if (pick < 40 && skips) {
            block = {VqBlock::skip, 0};
        } else if (pick < 55 && fills) {
            unsigned c = r.next();
            // One-byte colours get an extra chance of 0. Two-byte colours keep 15 bits in form 'p'
            // and all 16 in the others.
            if (d.pixel == 1)
                c = r.below(8) == 0 ? 0 : c & 0xFF;
            else
                c = d.form == 'p' ? c & 0x7FFF : c & 0xFFFF;
            block = {VqBlock::fill, c};
        } else if (pick < 65 && trans && entries() > 0) {
            block = {VqBlock::trans, r.below(std::min(entries(), entry_limit(d, true)))};
        } else if (pick < 75 && entries() > 0) {
            block = {VqBlock::entry, r.below(std::min(entries(), entry_limit(d, false)))};
        } else if (entries() < entry_limit(d, true)) {
            // New entries stop at the lower, transparent limit, so every index stays usable for
            // both kinds of block.
            add_entry(d, r, m.codebook);
            block = {VqBlock::entry, entries() - 1};
        } else {
            // Reached only when the codebook is full, so entries() is not 0 here.
            block = {VqBlock::entry, r.below(entries())};
        }
        plan.push_back(block);
        const char kind = block.kind == VqBlock::skip    ? '.'
                          : block.kind == VqBlock::entry ? 'E'
                          : block.kind == VqBlock::trans ? 'T'
                                                         : 'F';
        m.wants.push_back({kind, block.value});
    }
    if (d.form == 'p') {
        m.pointers = tv2test::vq_planes(plan, d.pixel == 2);
    } else {
        const tv2test::VqForm form = d.form == 'a'   ? tv2test::VqForm::f4a
                                     : d.form == 'b' ? tv2test::VqForm::f4b
                                     : d.form == '1' ? tv2test::VqForm::f1b
                                                     : tv2test::VqForm::f0b;
        m.pointers = tv2test::vq_encode(form, plan, bpr);
    }
    return m;
}

// Random bytes instead of one fixed value make it show when a skipped block or a transparent pixel
// has been written to.
void prefill(Target& t, uint32_t seed) {
    Random r{seed + 77};
    for (uint8_t& b : t.bytes) b = static_cast<uint8_t>(r.next());
}

} // namespace

class VqaRoundTrip : public testing::TestWithParam<Decoder> {};

// 320 x 200 pictures: the movie's blocks are 4 pixels wide and 4 or 2 high.
TEST_P(VqaRoundTrip, SeededPicturesDecodeToThemselves) {
    const Decoder& d = GetParam();
    // entry / pixel / 4 is the block height: a 16-byte entry of one-byte pixels is 4 high and
    // gives 50 rows.
    const unsigned bpr = 80, bpc = 200 / (d.entry / d.pixel / 4);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const Movie m = make_movie(d, seed, bpr, bpc);
        Target got(d, bpr, bpc), want(d, bpr, bpc);
        prefill(got, seed);
        // Both targets start from the same bytes, so what the picture leaves alone must match too.
        want.bytes = got.bytes;
        paint(want, m.codebook, m.wants, test_table().data());
        const char* why = nullptr;
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(m.codebook, m.pointers, got, test_table().data()), &why))
            << "seed " << seed << ": " << why;
        ASSERT_TRUE(got.bytes == want.bytes) << "seed " << seed;
    }
}

TEST_P(VqaRoundTrip, FramesThatDoNotFitLeaveTheTarget) {
    const Decoder& d = GetParam();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const Movie m = make_movie(d, seed, 3, 2);
        auto unchanged = [&](const std::vector<uint8_t>& cb, const std::vector<uint8_t>& ptr,
                             size_t target_cut, const char* what) {
            Target t(d, 3, 2);
            prefill(t, seed);
            const std::vector<uint8_t> before = t.bytes;
            UnVQFrameType f = frame_of(cb, ptr, t, test_table().data());
            // Only the stated size shrinks. The memory stays whole, so a write past the stated end
            // would still land in t.bytes and be found by the comparison.
            f.TargetSize -= target_cut;
            EXPECT_FALSE(UnVQ_Decode(d.type, f)) << what;
            EXPECT_TRUE(t.bytes == before) << what;
        };
        // Cut at the pointers' end; the same frame one byte longer draws.
        std::vector<uint8_t> cut(m.pointers.begin(), m.pointers.end() - 1);
        unchanged(m.codebook, cut, 0, "a form cut at the end of the pointers");
        {
            Target t(d, 3, 2);
            EXPECT_TRUE(UnVQ_Decode(d.type, frame_of(m.codebook, m.pointers, t, test_table().data())));
        }
        // The highest entry named, one past the codebook.
        unsigned highest = 0;
        // A plan of skips and fills alone names no entry, and highest = 0 would not tell that
        // apart from entry 0.
        bool named = false;
        for (const Want& w : m.wants)
            if (w.kind == 'E' || w.kind == 'T') {
                highest = std::max(highest, w.value);
                named = true;
            }
        if (named) {
            // Keeps entries 0 to highest - 1. With highest = 3 and 16-byte entries that is 48
            // bytes, and entry 3 is the first one missing.
            std::vector<uint8_t> short_book(m.codebook.begin(),
                                            m.codebook.begin() + size_t{highest} * d.entry);
            unchanged(short_book, m.pointers, 0, "an entry one past the codebook");
        }
        // The target one byte short of the image's last pixel, when the frame draws there.
        const size_t short_by = (size_t{margin} * Target(d, 3, 2).width + margin) * d.pixel + 1;
        if (m.wants.back().kind != '.' && !d.alternate)
            unchanged(m.codebook, m.pointers, short_by, "a target one byte short");
    }
    // A run that passes its row's end.
    if (d.form == 'a' || d.form == 'p') return; // every block is a form of its own
    // Four entries are enough for the index 1 used below, so the codebook gives no reason to
    // refuse.
    std::vector<uint8_t> cb = test_codebook(d, 4);
    // Just one of the three lines below applies to a form. Its run of 4 is too long for a row of
    // 3, but 4 + 2 = 6 is the picture's 3 x 2 blocks, so the total fits and only the row's end is
    // broken.
    VqForms run;
    if (d.form == 'b') run.b4_run(1, 4).b4_skip(2);
    if (d.form == '1') run.c1_run(4, 1).c1_skip(2);
    if (d.form == '0') run.z0_run(4, 1).z0_short_fill(2, 1);
    Target t(d, 3, 2);
    const char* why = nullptr;
    EXPECT_FALSE(UnVQ_Decode(d.type, frame_of(cb, run.bytes(), t, test_table().data()), &why));
    EXPECT_STREQ(why, "a run passes the end of its block row");
    EXPECT_EQ(t.bytes, std::vector<uint8_t>(t.bytes.size(), untouched));
}

// Tests are named after their decoder; GoogleTest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryDecoder, VqaRoundTrip, testing::ValuesIn(decoders()),
                         [](const testing::TestParamInfo<Decoder>& i) { return std::string(i.param.name); });
