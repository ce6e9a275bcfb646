// The owner-draw tooltip on a memory screen: its text, its box, the saved background it lifts off
// and puts back, and a box partly off the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "files/ramfile.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/odtooltip.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace odtooltip_test {

// Draws tooltips on an 80 by 40 memory surface and compares its pixels with a pattern computed
// from their coordinates. The fixture points the engine's globals (surface, font, focus, string
// table) at its own objects, paints the pattern, and puts the globals back afterwards.
// Start_Tooltip, RestoreTooltipBackground, DrawTooltip and End_Tooltip share the one
// OwnerDraw::ODTooltip record, so a tooltip that a test leaves open has to be ended before the
// next test starts.
std::u16string Tip() {
    return std::u16string(reinterpret_cast<char16_t const*>(OwnerDraw::ODTooltip.TipText));
}

class Tooltip : public ::testing::Test {
protected:
    void SetUp() override {
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        // Runs after the format is set, since the layer's channel masks have to match the 5-6-5
        // layout: red 0xF800, green 0x07E0, blue 0x001F.
        ODInitMasks();
        OwnerDraw::OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
        saved_visible = VisibleSurface;
        VisibleSurface = &screen;
        saved_font = BitFont::Instance;
        font = std::make_unique<BitFont>(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_solid();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(font->Load(file));
        BitFont::Instance = font.get();
        saved_focus = GameInFocus;
        GameInFocus = true;
        // Each label's text is its name.
        std::vector<unsigned char> const csf = tv2test::simple_csf({"GUI:ToolTip"}).bytes();
        tree.data_file("tips.csf", std::string(csf.begin(), csf.end()));
        tv2port::paths_testing::forget_listings();
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile("tips.str"));
        Paint_Background();
    }
    void TearDown() override {
        // Comes first, while VisibleSurface is still this fixture's screen: ending an open tooltip
        // writes the saved pixels back there. With none open the call just returns false.
        OwnerDraw::End_Tooltip();
        StringTable::Unload();
        FoundationFiles = nullptr;
        GameInFocus = saved_focus;
        BitFont::Instance = saved_font;
        VisibleSurface = saved_visible;
    }
    // A pattern that no box pixel repeats by chance.
    static int Background(int x, int y) { return 0x0101 * ((x + 3 * y) & 0x3F) + 1; }
    // At (10, 10) the sum is 40, or 0x28, so the pixel is 0x2828 + 1 = 0x2829. Values run from 1
    // to 0x3F40, so a pixel cleared to 0 is noticed too.
    void Paint_Background() {
        for (int y = 0; y < screen.Get_Height(); ++y)
            for (int x = 0; x < screen.Get_Width(); ++x) screen.Put_Pixel({x, y}, Background(x, y));
    }
    // Stops at the first pixel that differs, so a false result proves one changed pixel, not that
    // the whole area was covered. Nothing is clipped here: the area has to lie on the screen.
    bool Is_Background(TRect<int> const& area) {
        for (int y = area.Y; y < area.Y + area.Height; ++y)
            for (int x = area.X; x < area.X + area.Width; ++x)
                if (screen.Get_Pixel({x, y}) != Background(x, y)) return false;
        return true;
    }

    BSurface screen{80, 40, 2};
    std::unique_ptr<BitFont> font;
    Surface* saved_visible = nullptr;
    BitFont* saved_font = nullptr;
    bool saved_focus = false;
    tv2test::GameTree tree{false, true};
};

TEST_F(Tooltip, NullTextShowsTheTableText) {
    OwnerDraw::Start_Tooltip({10, 10, 40, 12}, nullptr, nullptr);
    EXPECT_EQ(Tip(), u"GUI:ToolTip");
    EXPECT_EQ(OwnerDraw::ODTooltip.Shown, 1);
}

TEST_F(Tooltip, LongTextIsCutTo127) {
    std::u16string const long_text(200, u'A');
    OwnerDraw::Start_Tooltip({10, 10, 40, 12}, reinterpret_cast<WCHAR const*>(long_text.c_str()), nullptr);
    // Tip reads up to the terminator, so a match also shows that a zero follows the 127th
    // character.
    EXPECT_EQ(Tip(), long_text.substr(0, 127));
}

TEST_F(Tooltip, BoxIsFilledShadedAndFramed) {
    OwnerDraw::Start_Tooltip({10, 10, 40, 12}, reinterpret_cast<WCHAR const*>(u"A"), nullptr);
    int const back =
        OwnerDraw::Color_To_Pixel(int(OwnerDraw::OWNERDRAW_NAME(TooltipBackgroundColor, Dark_Brown_Color)));
    int const border =
        OwnerDraw::Color_To_Pixel(int(OwnerDraw::OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color)));
    // The frame takes the box's outermost pixels; inside, the left 8 and top 4 are halved.
    EXPECT_EQ(screen.Get_Pixel({10, 10}), border);
    // The box covers x 10 to 49 and y 10 to 21, so this is its last pixel. The next one checked,
    // (48, 20), is inside the frame and outside the shaded strips, x 10 to 17 and y 10 to 13.
    EXPECT_EQ(screen.Get_Pixel({49, 21}), border);
    EXPECT_EQ(screen.Get_Pixel({48, 20}), back);
    // Halves the channels separately: the mask after the shift drops the bit that would slide into
    // the next channel. Pure red 0xF800 shifts to 0x7C00 and is masked to 0x7800, with no stray
    // green.
    unsigned const half =
        (((back & 0xF800) >> 1) & 0xF800) | (((back & 0x07E0) >> 1) & 0x07E0) | ((back & 0x1F) >> 1);
    EXPECT_EQ(screen.Get_Pixel({12, 18}), int(half));
    EXPECT_EQ(screen.Get_Pixel({30, 12}), int(half));
    EXPECT_TRUE(Is_Background({0, 0, 80, 10}));
    EXPECT_TRUE(Is_Background({50, 10, 30, 30}));
}

TEST_F(Tooltip, RestoreThenDrawAgainFromTheOldSave) {
    TRect<int> const box{10, 10, 40, 12};
    OwnerDraw::Start_Tooltip(box, reinterpret_cast<WCHAR const*>(u"AB"), nullptr);
    EXPECT_FALSE(Is_Background(box));
    EXPECT_TRUE(OwnerDraw::RestoreTooltipBackground());
    EXPECT_TRUE(Is_Background(box));
    // Hiding twice restores once.
    EXPECT_FALSE(OwnerDraw::RestoreTooltipBackground());
    // Drawn without a save: over the restored background, and the old save still lifts it.
    EXPECT_TRUE(OwnerDraw::DrawTooltip(false));
    EXPECT_FALSE(Is_Background(box));
    EXPECT_TRUE(OwnerDraw::End_Tooltip());
    EXPECT_TRUE(Is_Background(box));
    EXPECT_FALSE(OwnerDraw::RestoreTooltipBackground());
    EXPECT_FALSE(OwnerDraw::End_Tooltip());
    EXPECT_FALSE(OwnerDraw::DrawTooltip(true));
    EXPECT_EQ(OwnerDraw::ODTooltip.SaveUnder, nullptr);
}

TEST_F(Tooltip, StartingAgainEndsTheOpenOne) {
    OwnerDraw::Start_Tooltip({0, 0, 20, 10}, reinterpret_cast<WCHAR const*>(u"A"), nullptr);
    OwnerDraw::Start_Tooltip({40, 20, 20, 10}, reinterpret_cast<WCHAR const*>(u"B"), nullptr);
    // No End_Tooltip came between the two starts, so the second one must have put back what the
    // first had covered.
    EXPECT_TRUE(Is_Background({0, 0, 20, 10}));
    EXPECT_FALSE(Is_Background({40, 20, 20, 10}));
    EXPECT_EQ(Tip(), u"B");
}

TEST_F(Tooltip, BoxHalfOffTheScreenWritesOnlyOnIt) {
    TRect<int> const box{60, 30, 40, 20};
    // The box reaches x 99 and y 49, so just its upper left 20 by 10 pixels are on the screen. The
    // check left of x 60 would catch a row that ran past the right edge into the start of the
    // next.
    OwnerDraw::Start_Tooltip(box, reinterpret_cast<WCHAR const*>(u"AAAA"), nullptr);
    EXPECT_FALSE(Is_Background({60, 30, 20, 10}));
    EXPECT_TRUE(Is_Background({0, 0, 60, 40}));
    EXPECT_TRUE(OwnerDraw::End_Tooltip());
    EXPECT_TRUE(Is_Background({0, 0, 80, 40}));
    // This box ends at -30 both ways, wholly off the screen: no pixel changes, yet the tooltip
    // counts as open and End_Tooltip returns true.
    OwnerDraw::Start_Tooltip({-50, -50, 20, 20}, nullptr, nullptr);
    EXPECT_TRUE(Is_Background({0, 0, 80, 40}));
    EXPECT_TRUE(OwnerDraw::End_Tooltip());
}

} // namespace odtooltip_test
