// The movie block drawers: block geometry per drawer, solid blocks, and frames refused whole.
#include <gtest/gtest.h>

#include <vector>

#include "winport/native/unvq.h"

using tv2port::UnVQDrawer;
using tv2port::UnVQFrame;

namespace {

// The marker differs from the solid colours and from the codebook bytes used in the fixed frames,
// whose counts stop at 64. A pixel still holding it was not written.
constexpr uint8_t untouched = 0xEE;

// A frame of two blocks side by side, one block row: block 0 names entry `index0`, block 1 is
// solid with the given high and low bytes. Codebook bytes count up from 1.
struct Frame {
    std::vector<uint8_t> codebook;
    std::vector<uint8_t> pointers;
    std::vector<uint8_t> target;
    std::vector<uint16_t> hicolor;
    // Two blocks 4 pixels wide cover 8 of the 12, which leaves 4 columns to show a drawer that
    // runs past its blocks.
    uint32_t pitch = 12; // pixels
    UnVQFrame view{};

    // The pointers are two planes: first the low bytes of all blocks, then the high bytes. With
    // index0 2 and a solid block of 0xFF and 7 they are {2, 7, 0, 0xFF}. `view` points into this
    // object's own vectors, so a copied Frame would still draw into the one it was copied from.
    Frame(unsigned entry_bytes, unsigned entries, unsigned index0, uint8_t solid_hi, uint8_t solid_lo,
          unsigned pixel_bytes)
        : codebook(entry_bytes * entries), pointers{static_cast<uint8_t>(index0), solid_lo,
                                                    static_cast<uint8_t>(index0 >> 8), solid_hi},
          target(12 * 4 * pixel_bytes, untouched), hicolor(32768) {
        for (size_t i = 0; i < codebook.size(); ++i) codebook[i] = static_cast<uint8_t>(i + 1);
        // The XOR keeps every value within 15 bits and different from its index, so a drawer that
        // skips the table gives a wrong colour. Index 0x0321 holds 0x5674.
        for (size_t i = 0; i < hicolor.size(); ++i) hicolor[i] = static_cast<uint16_t>(i ^ 0x5555);
        // The view is filled last, once the vectors have their final size, since resizing one
        // could move its storage.
        view = {codebook.data(),
                codebook.size(),
                pointers.data(),
                pointers.size(),
                target.data(),
                target.size(),
                2,
                1,
                pitch,
                hicolor.data()};
    }
    uint8_t at8(unsigned x, unsigned y) const { return target[y * pitch + x]; }
    // Pixels are put together low byte first. The pitch counts pixels, so the whole offset is
    // doubled to reach bytes.
    uint16_t at16(unsigned x, unsigned y) const {
        return static_cast<uint16_t>(target[(y * pitch + x) * 2] | target[(y * pitch + x) * 2 + 1] << 8);
    }
};

} // namespace

TEST(UnVQ, EightBitDrawers) {
    struct Case {
        UnVQDrawer drawer;
        unsigned entry, width, height;
    };
    for (Case c : {Case{UnVQDrawer::c0_4x2, 8, 4, 2}, Case{UnVQDrawer::c0_4x4, 16, 4, 4}}) {
        // Entry 2 is the last of 3, so the drawer has to accept an index that ends exactly at the
        // end of the codebook. The target has four lines in both cases, and 4x2 must leave the
        // lower two alone.
        Frame f(c.entry, 3, 2, 0xFF, 7, 1);
        ASSERT_TRUE(tv2port::unvq_draw(c.drawer, f.view));
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 12; ++x) {
                uint8_t want = untouched;
                // Entries are stored row after row, 4 bytes to a row. For 4x4, pixel (1,1) of
                // entry 2 is byte 2 * 16 + 4 + 1 = 37, which holds 38.
                if (y < c.height && x < 4) want = f.codebook[2 * c.entry + y * 4 + x];
                if (y < c.height && x >= 4 && x < 8) want = 7; // the solid block: high byte 0xFF
                EXPECT_EQ(f.at8(x, y), want) << "drawer " << int(c.drawer) << " at " << x << "," << y;
            }
    }
}

TEST(UnVQ, HalfSizeTakesEveryOtherPixelOfRowsZeroAndTwo) {
    Frame f(16, 2, 1, 0xFF, 9, 1);
    ASSERT_TRUE(tv2port::unvq_draw(UnVQDrawer::c0_4x4_half, f.view));
    // Entry 1 starts at byte 16. Columns 0 and 2 of rows 0 and 2 are its bytes 0, 2, 8 and 10.
    const uint8_t* e = &f.codebook[16];
    EXPECT_EQ(f.at8(0, 0), e[0]);
    EXPECT_EQ(f.at8(1, 0), e[2]);
    EXPECT_EQ(f.at8(0, 1), e[8]);
    EXPECT_EQ(f.at8(1, 1), e[10]);
    // Blocks take 2 pixels across here, so the solid one covers columns 2 and 3 and column 4 is
    // already outside.
    for (unsigned y = 0; y < 2; ++y) {
        EXPECT_EQ(f.at8(2, y), 9);
        EXPECT_EQ(f.at8(3, y), 9);
        EXPECT_EQ(f.at8(4, y), untouched);
    }
    EXPECT_EQ(f.at8(0, 2), untouched);
}

TEST(UnVQ, SixteenBitDrawers) {
    // Solid blocks have bit 7 of the high byte set; the colour is the index without bit 15.
    struct Case {
        UnVQDrawer drawer;
        bool table;
        bool alternate;
    };
    for (Case c : {Case{UnVQDrawer::c1_4x4, false, false}, Case{UnVQDrawer::c1_table, true, false},
                   Case{UnVQDrawer::c1_table_alt, true, true}}) {
        // The bytes 0x83 and 0x21 make 0x8321. Bit 15 marks the block as solid, and clearing it
        // leaves 0x0321.
        Frame f(32, 2, 1, 0x83, 0x21, 2);
        ASSERT_TRUE(tv2port::unvq_draw(c.drawer, f.view));
        // The table drawers use the colour as an index and write what the table holds there,
        // 0x5674; the plain drawer writes 0x0321 itself.
        const uint16_t solid = c.table ? f.hicolor[0x0321] : 0x0321;
        for (unsigned y = 0; y < 4; ++y) {
            const bool drawn = !c.alternate || y % 2 == 0;
            for (unsigned x = 0; x < 4; ++x) {
                // A 16-bit entry is 32 bytes: 8 to a row and 2 to a pixel, so entry 1 starts at
                // byte 32.
                const uint8_t* e = &f.codebook[32 + y * 8 + x * 2];
                EXPECT_EQ(f.at16(x, y), drawn ? e[0] | e[1] << 8 : 0xEEEE)
                    << int(c.drawer) << " " << x << "," << y;
                EXPECT_EQ(f.at16(4 + x, y), drawn ? solid : 0xEEEE) << int(c.drawer) << " " << x << "," << y;
            }
            EXPECT_EQ(f.at16(8, y), 0xEEEE);
        }
    }
}

TEST(UnVQ, BlocksWalkRowsAtTheirHeight) {
    // Two block rows of one block each, at pitch 4: the second row starts 2 lines down for 4x2.
    std::vector<uint8_t> codebook = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    // The low plane is {0, 1} and the high plane {0, 0}, so the upper block names entry 0 and the
    // lower one entry 1.
    std::vector<uint8_t> pointers = {0, 1, 0, 0};
    // 16 bytes are exactly the four lines of 4 pixels that two block rows need. Stepping 4 lines
    // for each block row would run past the end.
    std::vector<uint8_t> target(16, untouched);
    UnVQFrame f{codebook.data(),
                codebook.size(),
                pointers.data(),
                pointers.size(),
                target.data(),
                target.size(),
                1,
                2,
                4,
                nullptr};
    ASSERT_TRUE(tv2port::unvq_draw(UnVQDrawer::c0_4x2, f));
    EXPECT_EQ(target, (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
}

TEST(UnVQ, FramesOutsideTheirBuffersAreNotDrawn) {
    // Each case spoils a single property of a frame that draws correctly otherwise, so the refusal
    // can be traced to that property.
    struct Case {
        const char* name;
        void (*spoil)(Frame&);
    };
    // The sizes sit just below the limit. Entry 2 ends at byte 48 and the codebook is cut to 47.
    // Two blocks need 4 pointer bytes and get 3. The last pixel lies at offset 3 * 12 + 7 = 43, so
    // 44 target bytes are needed and 43 are given. The huge row count checks that working out the
    // needed sizes does not wrap to something small.
    const Case cases[] = {
        {"an entry beyond the codebook", [](Frame& f) { f.view.codebook_size = 2 * 16 + 15; }},
        {"no codebook", [](Frame& f) { f.view.codebook = nullptr; }},
        {"planes shorter than the blocks", [](Frame& f) { f.view.pointers_size = 3; }},
        {"a target too small", [](Frame& f) { f.view.target_size = 3 * f.pitch + 7; }},
        {"blocks beyond what memory holds", [](Frame& f) { f.view.block_rows = 0xFFFFFFFF; }},
    };
    for (const Case& c : cases) {
        Frame f(16, 3, 2, 0xFF, 7, 1);
        c.spoil(f);
        EXPECT_FALSE(tv2port::unvq_draw(UnVQDrawer::c0_4x4, f.view)) << c.name;
        // The whole target is compared because a frame is checked before its first pixel is drawn.
        // Stopping at the bad block would leave a partly drawn picture.
        EXPECT_EQ(f.target, std::vector<uint8_t>(f.target.size(), untouched)) << c.name;
    }
    // 44 bytes are enough although four full lines take 48: the last line needs to reach the end
    // of its last block, not the full pitch.
    Frame exact(16, 3, 2, 0xFF, 7, 1);
    exact.view.target_size = 3 * exact.pitch + 8;
    EXPECT_TRUE(tv2port::unvq_draw(UnVQDrawer::c0_4x4, exact.view))
        << "the last byte drawn is the last one held";

    Frame no_table(32, 2, 1, 0x83, 0x21, 2);
    no_table.view.hicolor = nullptr;
    EXPECT_FALSE(tv2port::unvq_draw(UnVQDrawer::c1_table, no_table.view));
    EXPECT_TRUE(tv2port::unvq_draw(UnVQDrawer::c1_4x4, no_table.view))
        << "only the table drawers need the table";

    // With no blocks in a row there is nothing to read or write, so null pointers and a zero size
    // are accepted and the call succeeds.
    Frame empty(16, 1, 0, 0xFF, 0, 1);
    empty.view.blocks_per_row = 0;
    empty.view.pointers = nullptr;
    empty.view.target = nullptr;
    empty.view.target_size = 0;
    EXPECT_TRUE(tv2port::unvq_draw(UnVQDrawer::c0_4x4, empty.view));
}

#if !TV2_EDITION_QM
TEST(UnVQ, WindowsEntryPointsCheckTheRegisteredCodebook) {
    // The entry points below take no codebook size. They check against the size registered
    // beforehand, so it must be set whenever another codebook is drawn.
    Frame f(8, 3, 2, 0xFF, 7, 1);
    // Capturing has to start before the call that reports; GetCapturedStderr ends it and returns
    // the text.
    testing::internal::CaptureStderr();
    tv2port::unvq_set_codebook_size(0);
    ASM_UnVQ_4x2(f.codebook.data(), f.pointers.data(), f.target.data(), 2, 1, f.pitch);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("tv2_port: ASM_UnVQ_4x2: block 0 names codebook entry 2"),
        std::string::npos);
    // Column 4 belongs to the solid block, which needs no codebook. It stays undrawn too, as one
    // bad block refuses the whole frame.
    EXPECT_EQ(f.at8(4, 0), untouched);

    // 24 bytes hold entries 0 to 2 of 8 bytes each, so the same call now draws.
    tv2port::unvq_set_codebook_size(f.codebook.size());
    ASM_UnVQ_4x2(f.codebook.data(), f.pointers.data(), f.target.data(), 2, 1, f.pitch);
    EXPECT_EQ(f.at8(0, 0), f.codebook[16]);
    EXPECT_EQ(f.at8(4, 1), 7) << "the solid block: high byte 0xFF, colour 7";

    Frame table(32, 2, 1, 0x83, 0x21, 2);
    tv2port::unvq_set_codebook_size(table.codebook.size());
    // The table pointer is global and is aimed at a vector that dies with this test, so the old
    // value is kept and put back.
    unsigned short* before = HicolorTable;
    HicolorTable = table.hicolor.data();
    ASM_UnVQ1_C1_TABLE(table.codebook.data(), table.pointers.data(), table.target.data(), 2, 1, table.pitch);
    EXPECT_EQ(table.at16(4, 3), table.hicolor[0x0321]);
    HicolorTable = before;
    // Size 0 makes a later call that names an entry fail its check instead of being measured
    // against this test's codebook.
    tv2port::unvq_set_codebook_size(0);
}
#endif

// Random frames of every drawer against a pixel-by-pixel drawing written from the block rules:
// entry pixels, solid blocks, row heights and the pitch beyond the blocks.
TEST(UnVQ, RandomFramesDrawnPixelByPixel) {
    // Width and height are the area drawn, not the shape of an entry: the half-size drawer reads
    // 16-byte entries but draws 2x2.
    struct Case {
        UnVQDrawer drawer;
        unsigned pixel, entry, width, height;
        bool sixteen, table, alternate, half;
    };
    const Case cases[] = {
        {UnVQDrawer::c0_4x2, 1, 8, 4, 2, false, false, false, false},
        {UnVQDrawer::c0_4x4, 1, 16, 4, 4, false, false, false, false},
        {UnVQDrawer::c0_4x4_half, 1, 16, 2, 2, false, false, false, true},
        {UnVQDrawer::c1_4x4, 2, 32, 4, 4, true, false, false, false},
        {UnVQDrawer::c1_table, 2, 32, 4, 4, true, true, false, false},
        {UnVQDrawer::c1_table_alt, 2, 32, 4, 4, true, true, true, false},
    };
    uint32_t seed = 99;
    // The fixed seed repeats the same frames on each run. The multiplication wraps at 32 bits by
    // design, and the lowest 8 bits are dropped because the low bits of such a generator repeat
    // after very few steps.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<uint16_t> hicolor(32768);
    for (uint16_t& h : hicolor) h = uint16_t(next());
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            const uint32_t across = 1 + next() % 13, rows = 1 + next() % 7;
            // Up to 4 spare pixels follow the blocks on each line, and none when the remainder is
            // 0, so both tight and loose pitches occur.
            const uint32_t pitch = across * c.width + next() % 5;
            // Up to 300 entries give indices that need the high byte. The largest, 299, has high
            // byte 1, so an index cannot be taken for a solid mark of 0xFF or bit 7.
            const unsigned entries = 1 + next() % 300;
            std::vector<uint8_t> codebook(size_t(entries) * c.entry);
            for (uint8_t& b : codebook) b = uint8_t(next());
            const size_t blocks = size_t(across) * rows;
            std::vector<uint8_t> pointers(blocks * 2);
            for (size_t b = 0; b < blocks; ++b) {
                const bool solid = next() % 3 == 0;
                const unsigned index = next() % entries;
                if (c.sixteen) {
                    const unsigned colour = next() & 0x7FFF;
                    pointers[b] = uint8_t(solid ? colour : index);
                    // The shift binds before the OR: colour 0x1234 gives high byte 0x80 | 0x12 =
                    // 0x92, with 0x34 in the low plane.
                    pointers[blocks + b] = uint8_t(solid ? 0x80 | colour >> 8 : index >> 8);
                } else {
                    pointers[b] = uint8_t(solid ? next() : index);
                    pointers[blocks + b] = uint8_t(solid ? 0xFF : index >> 8);
                }
            }
            const size_t lines = size_t(rows) * c.height;
            std::vector<uint8_t> target(lines * pitch * c.pixel);
            // A random background also fills the spare pixels and the skipped lines, so a write
            // there would almost surely change a value.
            for (uint8_t& b : target) b = uint8_t(next());
            // The expected picture starts as a copy of the background, so whatever the rules below
            // leave alone must also be unchanged by the drawer.
            std::vector<uint8_t> want = target;
            for (size_t b = 0; b < blocks; ++b) {
                const unsigned lo = pointers[b], hi = pointers[blocks + b];
                // Blocks run left to right, then down. With 5 across, block 7 is column 2 of block
                // row 1, which for a 4x2 drawer puts its corner at x 8, y 2.
                const size_t x0 = (b % across) * c.width, y0 = (b / across) * c.height;
                const bool solid = c.sixteen ? (hi & 0x80) != 0 : hi == 0xFF;
                for (unsigned y = 0; y < c.height; ++y) {
                    if (c.alternate && y % 2 == 1) continue;
                    for (unsigned x = 0; x < c.width; ++x) {
                        uint8_t* at = &want[((y0 + y) * pitch + x0 + x) * c.pixel];
                        if (!c.sixteen) {
                            // Entry rows are 4 bytes long. Half size doubles both steps, so its
                            // pixel (1,1) comes from byte 8 + 2 = 10.
                            const unsigned from = c.half ? y * 8 + x * 2 : y * 4 + x;
                            at[0] = solid ? uint8_t(lo) : codebook[size_t(hi * 256 + lo) * c.entry + from];
                            continue;
                        }
                        // The mask keeps the table lookup within its 32768 values. It also runs
                        // for entry blocks, whose result is then replaced by the entry's own
                        // pixel.
                        const unsigned colour = (hi * 256 + lo) & 0x7FFF;
                        unsigned v = c.table ? hicolor[colour] : colour;
                        if (!solid) {
                            const uint8_t* px = &codebook[size_t(hi * 256 + lo) * c.entry + y * 8 + x * 2];
                            v = px[0] | px[1] << 8;
                        }
                        at[0] = uint8_t(v);
                        at[1] = uint8_t(v >> 8);
                    }
                }
            }
            const UnVQFrame f{codebook.data(), codebook.size(), pointers.data(), pointers.size(),
                              target.data(),   target.size(),   across,          rows,
                              pitch,           hicolor.data()};
            ASSERT_TRUE(tv2port::unvq_draw(c.drawer, f)) << int(c.drawer) << " round " << round;
            // The assertion stops at the first frame that differs, so the drawer and round printed
            // identify it.
            ASSERT_EQ(target, want) << int(c.drawer) << " round " << round;
        }
    }
}
