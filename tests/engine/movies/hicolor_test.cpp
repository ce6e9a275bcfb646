// The hi-colour table for each screen layout, codebook translation, and the decoders in the
// player's six-argument form reading the table and the sizes the player set.
#include <gtest/gtest.h>

#include "movies/hicolor.h"
#include "movies/unvqbuff.h"
#include "tests/fixtures/vq_forms.h"

namespace {

// HicolorTable is a global, so a table left behind would reach the next test. The destructor drops
// it even when a failed ASSERT returns from the test early.
struct TableGuard {
    ~TableGuard() { Hicolor_Clear_Table(); }
};

} // namespace

TEST(Hicolor, LayoutsOfEachMode) {
    TableGuard guard;
    struct Case {
        int mode;
        uint16_t white, ones; // 0x7FFF and 0x0421 (1 in every component)
        uint16_t red, green, blue;
    };
    // Input is 5 bits per component, red on top. Mode 1 shifts the whole value left by one, 0x0421
    // to 0x0842. Mode 2 moves red up by one and green up by one, leaving bit 5 clear, so white is
    // 0xFFDF and not 0xFFFF. Mode 3 moves red alone and leaves bit 10 clear, hence 0xFBFF.
    const Case cases[] = {
        {0, 0x7FFF, 0x0421, 0x7C00, 0x03E0, 0x001F},
        {1, 0xFFFE, 0x0842, 0xF800, 0x07C0, 0x003E},
        {2, 0xFFDF, 0x0841, 0xF800, 0x07C0, 0x001F},
        {3, 0xFBFF, 0x0821, 0xF800, 0x03E0, 0x001F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Hicolor_Init_Table(c.mode);
        ASSERT_NE(HicolorTable, nullptr);
        EXPECT_EQ(HicolorTable[0x7FFF], c.white);
        EXPECT_EQ(HicolorTable[0x0421], c.ones);
        EXPECT_EQ(HicolorTable[0x7C00], c.red);
        EXPECT_EQ(HicolorTable[0x03E0], c.green);
        EXPECT_EQ(HicolorTable[0x001F], c.blue);
        EXPECT_EQ(HicolorTable[0], 0);
    }
}

TEST(Hicolor, ModesOutsideTheLayoutsGiveZeros) {
    TableGuard guard;
    for (int mode : {4, -1, 1000}) {
        // A table of mode 2 comes first, so values left over from it would show up as non-zero
        // entries after the second call.
        Hicolor_Init_Table(2);
        Hicolor_Init_Table(mode);
        ASSERT_NE(HicolorTable, nullptr) << mode;
        bool zeros = true;
        for (unsigned i = 0; i < 65534; ++i) zeros = zeros && HicolorTable[i] == 0;
        EXPECT_TRUE(zeros) << mode;
    }
}

TEST(Hicolor, TranslateChangesExactlyTheCountGiven) {
    TableGuard guard;
    // Five 16-bit values, low byte first: 0x7FFF, 0x0421, 0x8000, 0xFFFF and 0x0421 again. The
    // count passed to the translation is in these values, not in bytes.
    const std::vector<uint8_t> start = {0xFF, 0x7F, 0x21, 0x04, 0x00, 0x80, 0xFF, 0xFF, 0x21, 0x04};
    std::vector<uint8_t> b = start;
    Hicolor_Translate(b.data(), 5);
    EXPECT_EQ(b, start) << "no table: nothing changes";

    Hicolor_Init_Table(2);
    for (int count : {-1, 0}) {
        Hicolor_Translate(b.data(), count);
        EXPECT_EQ(b, start) << count;
    }
    Hicolor_Translate(b.data(), 4);
    EXPECT_EQ(b, (std::vector<uint8_t>{0xDF, 0xFF, 0x41, 0x08, 0x00, 0x80, 0xFF, 0xFF, 0x21, 0x04}))
        << "0x8000 and 0xFFFF stay, the fifth value is not touched";
    // Odd addresses, as codebooks inside frame buffers may lie.
    std::vector<uint8_t> odd = {0, 0x21, 0x04};
    Hicolor_Translate(odd.data() + 1, 1);
    EXPECT_EQ(odd, (std::vector<uint8_t>{0, 0x41, 0x08}));
}

TEST(Hicolor, ClearTwiceIsHarmless) {
    Hicolor_Init_Table(0);
    Hicolor_Clear_Table();
    EXPECT_EQ(HicolorTable, nullptr);
    Hicolor_Clear_Table();
    EXPECT_EQ(HicolorTable, nullptr);
}

TEST(Hicolor, PlayerDecodersFillThroughTheTable) {
    TableGuard guard;
    Hicolor_Init_Table(2);
    // One block row of two 4x4 blocks: entry 0, then the solid colour 0x0421 of form 1A.
    std::vector<uint8_t> codebook(32, 0x11);
    // The low bytes of both blocks come first, then their high bytes: block 0 is 0x0000 and block
    // 1 is 0x8421. The top bit marks the solid colour and the remaining 0x0421 becomes 0x0841
    // through the table of mode 2.
    std::vector<uint8_t> pointers = {0x00, 0x21, 0x00, 0x84};
    struct Case {
        const char* name;
        UnVQFunc decode;
    };
    std::vector<Case> cases = {{"UnVQ1_C1_Table", UnVQ1_C1_Table}};
#if !TV2_EDITION_QM
    cases.push_back({"ASM_UnVQ1_C1_TABLE", ASM_UnVQ1_C1_TABLE});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> target(8 * 4 * 2, 0xEE);
        // The six-argument form carries no lengths, so the three buffer sizes have to be set
        // before the call.
        UnVQ_Set_Sizes(codebook.size(), pointers.size(), target.size());
        c.decode(codebook.data(), pointers.data(), target.data(), 2, 1, 8);
        EXPECT_EQ(target[0], 0x11);
        EXPECT_EQ(target[8] | target[9] << 8, 0x0841);
        // A row is 8 pixels or 16 bytes, so this is the last pixel of the fourth row, while byte 8
        // above is the first pixel of the second block.
        EXPECT_EQ(target[3 * 16 + 14] | target[3 * 16 + 15] << 8, 0x0841);
    }
    UnVQ_Set_Sizes(0, 0, 0);
}

TEST(Hicolor, SixArgumentDecodersReadTheSizesThePlayerSet) {
    std::vector<uint8_t> codebook(32, 0x11);
    std::vector<uint8_t> pointers = tv2test::VqForms().b4_draw(0).b4_draw(0).bytes();
    std::vector<uint8_t> target(8 * 4 * 2, 0xEE);
    // Zero sizes stand for a player that has set nothing; the decoder then reports itself on
    // stderr and leaves the target alone.
    UnVQ_Set_Sizes(0, 0, 0);
    testing::internal::CaptureStderr();
    UnVQ2_C4_4x4(codebook.data(), pointers.data(), target.data(), 2, 1, 8);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("movies: UnVQ2_C4_4x4: "), std::string::npos);
    EXPECT_EQ(target, std::vector<uint8_t>(target.size(), 0xEE)) << "no sizes yet: not drawn";

    UnVQ_Set_Sizes(codebook.size(), pointers.size(), target.size());
    // The decoder is fetched by its type here, which also checks that the lookup leads to a
    // working six-argument function.
    UnVQ_Function(UnVQType::C4_2_4x4)(codebook.data(), pointers.data(), target.data(), 2, 1, 8);
    EXPECT_EQ(target, std::vector<uint8_t>(target.size(), 0x11));

    std::vector<uint8_t> before = target;
    UnVQ_Nop(codebook.data(), pointers.data(), target.data(), 2, 1, 8);
    EXPECT_EQ(target, before);
    // The sizes are global and would otherwise outlast the vectors they describe.
    UnVQ_Set_Sizes(0, 0, 0);
}
