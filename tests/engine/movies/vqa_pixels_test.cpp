// The VQA decoders' pixels by hand: transparency keys, fills of colour 0, the half-size and
// alternate-line styles, images that are not whole blocks, and frames with nothing to walk.
#include <gtest/gtest.h>

#include "tests/engine/movies/vqa_frame.h"
#include "tests/fixtures/vq_forms.h"

using tv2test::VqForms;
using namespace vqa;

namespace {

// One sixteen-bit entry of 16 pixels: p × 0x0101 but for pixels 1 and 9 (0x8000) and 2 and 10
// (0x8123), in rows 0 and 2 so that the alternate-line decoders meet them too.
std::vector<uint8_t> keyed_codebook() {
    // Pixel p holds 0x0101 * (p + 1), so pixel 0 is 0x0101 and pixel 15 is 0x1010. None of these
    // is zero, a key or the 0xEEEE of an unwritten pixel, so each outcome in the checks can be
    // told from the others.
    std::vector<uint8_t> cb;
    for (unsigned p = 0; p < 16; ++p) {
        unsigned v = 0x0101 * (p + 1);
        if (p == 1 || p == 9) v = 0x8000;
        if (p == 2 || p == 10) v = 0x8123;
        tv2test::put16(cb, v);
    }
    return cb;
}

// One block drawn from entry 0 transparently (or plainly), the other five passed.
VqForms one_block(char form, bool transparent) {
    // The codes must add up to the six blocks of a 3 x 2 target. Form 'a' passes one block per
    // code, hence five skips; the other two forms pass the 2 blocks left in the first row, then
    // the 3 of the second.
    VqForms f;
    switch (form) {
    case 'a':
        transparent ? f.a4_trans(0) : f.a4_draw(0);
        f.a4_skip().a4_skip().a4_skip().a4_skip().a4_skip();
        break;
    case 'b':
        transparent ? f.b4_trans(0) : f.b4_draw(0);
        f.b4_skip(2).b4_skip(3);
        break;
    default:
        transparent ? f.c1_trans_entries({0}) : f.c1_entries({0});
        f.c1_skip(2).c1_skip(3);
    }
    return f;
}

} // namespace

TEST(VqaPixels, SixteenBitTransparencyKeys) {
    const std::vector<uint8_t> cb = keyed_codebook();
    for (const Decoder& d : decoders_of("ab1")) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> book = cb;
        book.resize(d.entry); // a 4x2 entry is the first two rows
        // With an exact key just 0x8000 is left out; the other decoders also leave out 0x8123,
        // another value with the top bit set.
        const bool exact = d.key == Key::exact;
        Target t(d, 3, 2);
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(book, one_block(d.form, true).bytes(), t, nullptr)));
        // The step of 2 keeps to lines that the alternate-line decoders write as well. Row 2
        // starts at pixel 8, so its first pixel is 0x0101 * 9 = 0x0909 and its keyed ones are
        // pixels 9 and 10. A decoder of height 2 checks row 0 alone.
        for (unsigned y = 0; y < d.height; y += 2) { // the keyed rows
            EXPECT_EQ(t.get(0, y), 0x0101u * (y * 4 + 1));
            EXPECT_EQ(t.get(1, y), 0xEEEEu) << "0x8000 is left by all, row " << y;
            EXPECT_EQ(t.get(2, y), exact ? 0x8123u : 0xEEEEu) << "row " << y;
            EXPECT_EQ(t.get(3, y), 0x0101u * (y * 4 + 4));
        }
        // A fresh target, so that the keyed values found below can come from this draw alone.
        Target plain(d, 3, 2);
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(book, one_block(d.form, false).bytes(), plain, nullptr)));
        EXPECT_EQ(plain.get(1, 0), 0x8000u) << "a plain draw writes every pixel";
        EXPECT_EQ(plain.get(2, 0), 0x8123u);
    }
}

TEST(VqaPixels, ColourMode0FillsAndTransparentEntries) {
    // Entry 0: row y holds 0, 10y+1, 0, 10y+3.
    std::vector<uint8_t> cb;
    // Row 0 is 0, 1, 0, 3 and row 3 is 0, 31, 0, 33. The casts are needed because an unsigned sum
    // may not narrow to a byte inside braces.
    for (unsigned y = 0; y < 4; ++y) cb.insert(cb.end(), {0, uint8_t(10 * y + 1), 0, uint8_t(10 * y + 3)});
    for (const Decoder& d : decoders_of("0")) {
        // The checks below expect blocks 4 pixels wide, which the half-size decoders don't draw.
        if (d.half) continue;
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> book(cb.begin(), cb.begin() + d.entry);
        // True for the decoders that write index 0 even from a fill or a transparent entry; with
        // the rest such pixels keep what the target held.
        const bool key = d.key == Key::zero_written;
        Target t(d, 3, 1);
        VqForms f;
        // Three blocks side by side: the fill takes columns 0 to 3, the transparent entry 4 to 7
        // and the plain one 8 to 11.
        f.z0_fill(0).z0_trans(0).z0_draw(0);
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(book, f.bytes(), t, nullptr)));
        for (unsigned y = 0; y < d.height; ++y) {
            for (unsigned x = 0; x < 4; ++x)
                EXPECT_EQ(t.get(x, y), key ? 0u : untouched) << "fill of colour 0";
            EXPECT_EQ(t.get(4, y), key ? 0u : untouched) << "a transparent entry leaves its index-0 pixels";
            EXPECT_EQ(t.get(5, y), 10 * y + 1);
            EXPECT_EQ(t.get(6, y), key ? 0u : untouched);
            EXPECT_EQ(t.get(7, y), 10 * y + 3);
            EXPECT_EQ(t.get(8, y), 0u) << "a plain entry writes index 0";
            EXPECT_EQ(t.get(9, y), 10 * y + 1);
        }
    }
}

TEST(VqaPixels, HalfSizeTakesItsOwnEntryBytes) {
    std::vector<uint8_t> cb(16);
    // Each byte is 100 plus its offset, so a wanted value names the byte it came from.
    for (unsigned i = 0; i < 16; ++i) cb[i] = uint8_t(100 + i);
    struct Case {
        UnVQType type;
        std::vector<uint8_t> pointers;
        unsigned want[4]; // (0,0), (1,0), (0,1), (1,1)
    };
    // The first decoder takes offsets 0, 2, 4 and 6, the second 0, 2, 8 and 10, that is, every
    // other column of every other row of a 4 x 4 entry. The second's pointers are in two planes,
    // low bytes then high: block 0 is entry 0, and block 1 has high byte 0xFF, which makes its low
    // byte 7 a fill.
    const Case cases[] = {
        {UnVQType::C0_2_4x4_HALF, VqForms().z0_draw(0).z0_fill(7).bytes(), {100, 102, 104, 106}},
        {UnVQType::C0_1_4x4_HALF, {0, 7, 0, 0xFF}, {100, 102, 108, 110}},
    };
    for (const Case& c : cases) {
        // The list is indexed by the enum's value, so the two must stay in the same order.
        const Decoder& d = decoders()[size_t(c.type)];
        SCOPED_TRACE(d.name);
        Target t(d, 2, 1);
        ASSERT_TRUE(UnVQ_Decode(c.type, frame_of(cb, c.pointers, t, nullptr)));
        EXPECT_EQ(t.get(0, 0), c.want[0]);
        EXPECT_EQ(t.get(1, 0), c.want[1]);
        EXPECT_EQ(t.get(0, 1), c.want[2]);
        EXPECT_EQ(t.get(1, 1), c.want[3]);
        // The second block starts at column 2, not 4. Column 4, and row 2 below, would be written
        // if a block still covered 4 x 4.
        for (unsigned y = 0; y < 2; ++y) {
            EXPECT_EQ(t.get(2, y), 7u) << "the fill covers 2 x 2";
            EXPECT_EQ(t.get(3, y), 7u);
            EXPECT_EQ(t.get(4, y), untouched);
        }
        EXPECT_EQ(t.get(0, 2), untouched);
    }
}

TEST(VqaPixels, AlternateLinesTouchBlockRowsZeroAndTwo) {
    std::vector<uint8_t> cb;
    for (unsigned p = 0; p < 16; ++p) tv2test::put16(cb, 0x0100 + p);
    // One slot for each 15-bit colour, all zero but one. A lookup of the wrong slot gives 0, which
    // matches neither 0x0841 nor an untouched pixel.
    std::vector<uint16_t> table(32768);
    table[0x0421] = 0x0841;
    for (const Decoder& d : decoders()) {
        if (!d.alternate) continue;
        SCOPED_TRACE(d.name);
        VqForms f;
        std::vector<uint8_t> pointers;
        if (d.form == 'a') pointers = f.a4_draw(0).a4_draw(0).bytes();
        if (d.form == 'b') pointers = f.b4_repeat(0, 0).bytes();
        if (d.form == '1') pointers = f.c1_entries({0}).c1_fill(1, 0x0421).bytes();
        // Low bytes 0 and 0x21, then high bytes 0 and 0x84: block 0 is entry 0 and block 1 is
        // 0x8421. Its top bit marks a solid colour and the other 15 bits, 0x0421, pick the table
        // slot set above.
        if (d.form == 'p') pointers = {0, 0x21, 0, 0x84};
        Target t(d, 2, 1);
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(cb, pointers, t, table.data())));
        // Lines keep their place: target row 2 shows entry row 2, starting at 0x0108, rather than
        // the entry's rows being packed together. Rows 1 and 3 stay unwritten.
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 4; ++x) {
                EXPECT_EQ(t.get(x, y), y % 2 ? 0xEEEEu : 0x0100u + y * 4 + x) << x << "," << y;
                unsigned second = d.form == '1' || d.form == 'p' ? 0x0841u : 0x0100u + y * 4 + x;
                EXPECT_EQ(t.get(4 + x, y), y % 2 ? 0xEEEEu : second) << x << "," << y;
            }
    }
}

TEST(VqaPixels, ImagesOfPartBlocksLeaveTheirLastColumnsAndRows) {
    // 18 x 10 pixels in 4 x 4 blocks: 4 x 2 blocks, 2 columns and 2 rows past them.
    for (const Decoder& d : decoders()) {
        // Leaves the decoders of full-size 4 x 4 blocks that write every line.
        if (d.entry / d.pixel != 16 || d.half || d.port_half || d.alternate) continue;
        SCOPED_TRACE(d.name);
        const std::vector<uint8_t> cb = test_codebook(d, 9);
        std::vector<tv2test::VqBlock> plan;
        std::vector<Want> wants;
        // Eight blocks draw entries 1 to 8 of the nine, each a different one, so a block put in
        // the wrong place shows up.
        for (unsigned b = 0; b < 8; ++b) {
            plan.push_back({tv2test::VqBlock::entry, b + 1});
            wants.push_back(E(b + 1));
        }
        const std::vector<uint8_t> pointers = d.form == 'p'
                                                  ? tv2test::vq_planes(plan, d.pixel == 2)
                                                  : tv2test::vq_encode(d.form == 'a'   ? tv2test::VqForm::f4a
                                                                       : d.form == 'b' ? tv2test::VqForm::f4b
                                                                       : d.form == '1' ? tv2test::VqForm::f1b
                                                                                       : tv2test::VqForm::f0b,
                                                                       plan, 4);
        Target got(d, 4, 2, 2, 2), want(d, 4, 2, 2, 2);
        paint(want, cb, wants, test_table().data());
        ASSERT_TRUE(UnVQ_Decode(d.type, frame_of(cb, pointers, got, test_table().data())));
        // Compares the whole buffers, margins included.
        EXPECT_EQ(got.bytes, want.bytes);
        // Column 16 and row 8 are the first past the whole blocks. Checking them directly means
        // the result doesn't rest on paint leaving them alone too.
        for (int y = 0; y < 10; ++y) EXPECT_EQ(got.get(16, y), d.pixel == 1 ? untouched : 0xEEEEu);
        for (int x = 0; x < 18; ++x) EXPECT_EQ(got.get(x, 8), d.pixel == 1 ? untouched : 0xEEEEu);
    }
}

TEST(VqaPixels, FramesWithNothingToWalkReadNothing) {
    const std::vector<uint8_t> cb(64, 1);
    for (const Decoder& d : decoders()) {
        if (d.form == 'p') continue;
        SCOPED_TRACE(d.name);
        struct Geometry {
            unsigned bpr, bpc, width;
        };
        std::vector<Geometry> empty;
        // A 16-bit frame with rows but no blocks per row is not in its list, since that one does
        // read pointers; the next test covers it.
        if (d.pixel == 2)
            empty = {{3, 0, 40}, {3, 2, 0}, {0, 0, 40}};
        else
            empty = {{0, 2, 40}, {3, 0, 40}};
        for (Geometry g : empty) {
            std::vector<uint8_t> target(64, untouched);
            // Null pointers of size 0: the decode has to succeed without needing a single code.
            UnVQFrameType f{cb.data(),     cb.size(), nullptr, 0,       target.data(),
                            target.size(), g.bpr,     g.bpc,   g.width, nullptr};
            EXPECT_TRUE(UnVQ_Decode(d.type, f)) << g.bpr << "x" << g.bpc << " at " << g.width;
            EXPECT_EQ(target, std::vector<uint8_t>(64, untouched));
        }
    }
}

TEST(VqaPixels, SixteenBitFramesOfNoBlocksPerRowWalkRowByRow) {
    // Each form of no block ends its (empty) row; a form that places a block does not fit.
    const Decoder& d = decoders()[size_t(UnVQType::C4_2_4x4)];
    const std::vector<uint8_t> cb(64, 1);
    std::vector<uint8_t> target(4 * 16 * 2, untouched);
    // Two codes for two rows: each places no block and ends one row.
    const std::vector<uint8_t> none = VqForms().b4_none().b4_skip(0).bytes();
    UnVQFrameType f{cb.data(),     cb.size(), none.data(), none.size(), target.data(),
                    target.size(), 0,         2,           16,          nullptr};
    EXPECT_TRUE(UnVQ_Decode(d.type, f));
    // The draw asks for a block in a row that holds none, so the decode fails, and the target
    // check at the end shows that nothing was written first.
    const std::vector<uint8_t> one = VqForms().b4_draw(0).b4_none().bytes();
    f.Pointers = one.data();
    f.PointersSize = one.size();
    EXPECT_FALSE(UnVQ_Decode(d.type, f));
    EXPECT_EQ(target, std::vector<uint8_t>(target.size(), untouched));
}

TEST(VqaPixels, TableDecodersNeedTheTableOnlyForSolidColours) {
    // For 4 x 4 blocks of two-byte pixels an entry is 32 bytes, so these 64 hold just entries 0
    // and 1.
    const std::vector<uint8_t> cb(64, 1);
    for (UnVQType type : {UnVQType::TABLE2_4x4, UnVQType::TABLE2_4x2}) {
        const Decoder& d = decoders()[size_t(type)];
        SCOPED_TRACE(d.name);
        // One target serves all the calls, so their order matters: the untouched check must come
        // before the entry is drawn, and 0x8421 must replace that entry's pixels.
        Target t(d, 1, 1);
        const char* why = nullptr;
        // 0x0421 is 1,057, below 32,768, so it has to go through the table, and none is given.
        EXPECT_FALSE(UnVQ_Decode(type, frame_of(cb, VqForms().c1_fill(1, 0x0421).bytes(), t, nullptr), &why));
        EXPECT_STREQ(why, "a solid block and no hi-colour table");
        EXPECT_EQ(t.get(0, 0), 0xEEEEu);
        EXPECT_TRUE(UnVQ_Decode(type, frame_of(cb, VqForms().c1_entries({1}).bytes(), t, nullptr)));
        EXPECT_TRUE(UnVQ_Decode(type, frame_of(cb, VqForms().c1_fill(1, 0x8421).bytes(), t, nullptr)))
            << "a colour from 32,768 up is written as it is";
        EXPECT_EQ(t.get(0, 0), 0x8421u);
    }
}
