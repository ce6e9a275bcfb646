// The screen font on the generated 651-frame font: measures, the frames each code draws, lines,
// styles, the shared load and fonts whose files are missing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/loaddata.h"
#include "files/mixfile.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "screens/msfont.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/screen_font.h"

namespace {

using screentest::Frames_Drawn;
using screentest::record;

class Font : public screentest::Stage {};

TEST_F(Font, SpacesTabsAndCharactersMeasure) {
    Put_Font();
    MSFont font(false);
    EXPECT_EQ(MSFont::Width, 8);
    EXPECT_EQ(MSFont::Height, 16);
    // A space has a fixed width and needs no frame, so it also measures 8 in a font without a
    // shape.
    EXPECT_EQ(font.Get_Character_Width(u' '), 8);
    EXPECT_EQ(font.Get_Character_Width(u'\t'), 0);
    EXPECT_EQ(font.Get_Character_Width(WCHAR(1)), 0);
    EXPECT_EQ(font.Get_Character_Width(u'A'), 8) << "the metrics frame's 7 pixels and one";
    // 0x141 cut to its low 8 bits is 0x41, the code of A.
    EXPECT_EQ(font.Get_Character_Width(WCHAR(0x141)), 8) << "only the low 8 bits count";
    record().on = true;
    // Space and tab must not reach the shape drawing at all; their codes lie below 33, the first
    // one with frames.
    font.Draw_Character(HiddenSurface, u' ', 0, 0, 2, false);
    font.Draw_Character(HiddenSurface, u'\t', 0, 0, 2, false);
    EXPECT_TRUE(record().drawn.empty());
}

TEST_F(Font, EachCodeDrawsItsThreeFrames) {
    Put_Font();
    MSFont font(true);
    // Each code has three frames starting at (code - 33) * 3: 65 gives 96 and 249 gives 648. Code
    // 250 would give 651, past the last frame, 650, so the codes above 249 share the frames of
    // 249.
    struct Case {
        unsigned code;
        int first;
    } const cases[] = {{33, 0}, {65, 96}, {248, 645}, {249, 648}, {250, 648}, {255, 648}};
    for (Case const& c : cases) {
        // Drops what the case before recorded, as Frames_Drawn would list those frames as well.
        record().drawn.clear();
        record().on = true;
        for (int style = 0; style < 3; ++style)
            font.Draw_Character(HiddenSurface, WCHAR(c.code), 40, 10, style, false);
        record().on = false;
        std::vector<int> const want = {c.first, c.first + 1, c.first + 2};
        EXPECT_EQ(Frames_Drawn(HiddenSurface), want) << "code " << c.code;
        for (screentest::Drawn const& d : record().drawn) {
            EXPECT_EQ(d.flags, 0x400u);
            EXPECT_EQ(d.at, (Point2D{40, 10}));
        }
    }
    // The drawn look's pixels: the third look of "A" in its ink, through the font's palette.
    HiddenSurface->Fill(0);
    font.Draw_Character(HiddenSurface, u'A', 40, 10, 2, false);
    EXPECT_NE(HiddenSurface->Get_Pixel({40, 10}), 0);
    // Drawn from x 40, seven pixels cover 40 to 46, so 47 is the first column that must stay
    // empty.
    EXPECT_EQ(HiddenSurface->Get_Pixel({47, 10}), 0) << "seven pixels wide";
}

TEST_F(Font, AMissingMetricsFrameMeasuresOneAndTheOffsetCorrectsTheDrawing) {
    fixtures::ScreenFontPlan plan;
    // Leaves frames 0 to 639. Code 248 starts at 645 and is measured by the third of its frames,
    // 647, which is now missing; A is measured by 98 and keeps its width.
    plan.frames = 640;
    plan.offset = 3;
    Put_Font();
    // Replaces just the shape that Put_Font stored; the palettes it stored stay in use.
    Put("FULLFNT3.SHP", fixtures::screen_font_shape(plan));
    MSFont font(false);
    EXPECT_EQ(font.Get_Character_Width(WCHAR(248)), 1) << "its metrics frame 647 is not in the file";
    EXPECT_EQ(font.Get_Character_Width(WCHAR(250)), 1);
    EXPECT_EQ(font.Get_Character_Width(u'A'), 8);
    record().on = true;
    font.Draw_Character(HiddenSurface, u'A', 40, 10, 0, false);
    ASSERT_EQ(record().drawn.size(), 1u);
    // 40 less the offset of 3 is 37; y is not changed.
    EXPECT_EQ(record().drawn[0].at, (Point2D{37, 10})) << "moved left by the metrics frame's x offset";
}

TEST_F(Font, StringsMeasureTheirWidestLineAndCountLines) {
    Put_Font();
    MSFont font(false);
    EXPECT_EQ(font.Get_String_Width(nullptr), 0);
    // The lines measure 16 and 24, and the wider one counts. In the next string the first line
    // wins with 32 against 24.
    EXPECT_EQ(font.Get_String_Width(u"ab\nabc"), 24);
    EXPECT_EQ(font.Get_String_Width(u"abcd\na b"), 32);
    struct Case {
        char16_t const* text;
        // The width is the widest line plus 8 and the height 16 for each line. A line feed at the
        // end opens another line, so "ab" with one gives 32, and two line feeds alone give three
        // lines, 48. Null and empty text give zeros without the extra 8.
        TRect<int> rect;
    } const cases[] = {
        {nullptr, {0, 0, 0, 0}},          {u"", {0, 0, 0, 0}},           {u"ab", {0, 0, 8 + 16, 16}},
        {u"ab\nabc", {0, 0, 8 + 24, 32}}, {u"ab\n", {0, 0, 8 + 16, 32}}, {u"\n\n", {0, 0, 8, 48}},
    };
    for (Case const& c : cases) {
        // Filled with nines so that a field left unwritten shows, for null text too.
        TRect<int> rect{9, 9, 9, 9};
        font.Get_String_Rect(c.text, rect);
        EXPECT_EQ(rect, c.rect) << (c.text ? std::u16string(c.text).size() : 0);
    }
}

TEST_F(Font, DrawStringWithStyleOneReturnsToItsStartAtALineFeed) {
    Put_Font();
    MSFont font(false);
    record().on = true;
    font.Draw_String(HiddenSurface, u"AB\nC D", 10, 20, 1);
    record().on = false;
    ASSERT_EQ(record().drawn.size(), 4u);
    // Style 1 takes the second of a letter's three frames, so A, B and C are drawn with the first
    // frame of A plus 1, 4 and 7.
    int const frame_a = fixtures::screen_font_first_frame('A');
    EXPECT_EQ(record().drawn[0].frame, frame_a + 1);
    EXPECT_EQ(record().drawn[0].at, (Point2D{10, 20}));
    EXPECT_EQ(record().drawn[1].frame, frame_a + 4);
    EXPECT_EQ(record().drawn[1].at, (Point2D{18, 20}));
    EXPECT_EQ(record().drawn[2].frame, frame_a + 7);
    EXPECT_EQ(record().drawn[2].at, (Point2D{10, 36})) << "back to the starting x, one line down";
    // On the second line C takes 10 to 18 and the space 18 to 26, which is where D starts.
    EXPECT_EQ(record().drawn[3].at, (Point2D{26, 36})) << "the space moved 8";
}

TEST_F(Font, FontsShareOneLoadAndTheLastFreesIt) {
    Put_Font();
    // Loading a font writes into the global palette, so it is saved here and put back for the
    // tests that follow.
    PaletteClass const before = HXPalette;
    {
        record().on = true;
        // On the heap, so that it can be deleted while the second font is still alive.
        MSFont* first = new MSFont(false);
        record().on = false;
#if TV2_EDITION_QM
        EXPECT_TRUE(record().debug_lines.empty());
#else
        EXPECT_EQ(record().debug_lines, std::vector<std::string>{"MSFont: AllocLoaded FULLFNT3.SHP\n"});
#endif
        ShapeSet const* const shape = MSFont::Shape;
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(HXPalette[0], RGBClass(252, 0, 128));
        // A second font loads nothing: a changed palette file goes unread.
        std::vector<uint8_t> other(768, 1);
        Put("SIDEFNT3.PAL", other);
        MSFont second(true);
        // The count of living fonts decides when the shared shape and drawer are freed, so the
        // second font has to raise it although it loads nothing.
        EXPECT_EQ(MSFont::Instance_Count(), 2);
        EXPECT_EQ(MSFont::Shape, shape);
        EXPECT_EQ(HXPalette[0], RGBClass(252, 0, 128));
        // The font that did the loading goes first: what it loaded belongs to all fonts and must
        // survive it.
        delete first;
        EXPECT_EQ(MSFont::Shape, shape) << "one font is still alive";
        EXPECT_NE(MSFont::Drawer, nullptr);
#if TV2_EDITION_QM
        EXPECT_FALSE(MSFont::AllocLoaded) << "the expansion's file cache holds it";
#else
        EXPECT_TRUE(MSFont::AllocLoaded) << "no cached archive holds it: the font read it itself";
#endif
    }
    // With the last font gone the shared pointers are null again, so the next font starts a fresh
    // load instead of using freed memory.
    EXPECT_EQ(MSFont::Instance_Count(), 0);
    EXPECT_EQ(MSFont::Shape, nullptr);
    EXPECT_EQ(MSFont::Drawer, nullptr);
    EXPECT_FALSE(MSFont::AllocLoaded);
#if TV2_EDITION_QM
    // The cached copy outlives the fonts: a new font finds the same block.
    EXPECT_NE(FileSystem::LoadFile("FULLFNT3.SHP", false), nullptr);
#endif
    HXPalette = before;
}

#if !TV2_EDITION_QM
TEST_F(Font, AFontFoundInACachedArchiveIsNeverFreed) {
    Put_Font();
    std::vector<uint8_t> const shape = fixtures::screen_font_shape();
    tv2test::MixBuilder builder;
    // The archive holds the font under the same name as the loose file from Put_Font, so the
    // pointer comparison below shows which of the two was taken.
    builder.add("FULLFNT3.SHP", tv2test::MixBytes(shape.begin(), shape.end()));
    tv2test::MixBytes const bytes = builder.build();
    Put("SCREENS.MIX", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    PaletteClass const before = HXPalette;
    {
        // Declared outside the font's block, because the font points into the archive's image and
        // must end before it.
        auto archive = std::make_unique<MixFileClass>("SCREENS.MIX", nullptr);
        ASSERT_TRUE(archive->Cache());
        void const* const cached = MixFileClass::Retrieve("FULLFNT3.SHP");
        ASSERT_NE(cached, nullptr);
        record().on = true;
        {
            MSFont font(false);
            // The same address means that the font uses the archive's bytes in place. AllocLoaded
            // must then stay false, or the last font would free a part of the archive's memory.
            EXPECT_EQ(static_cast<void const*>(MSFont::Shape), cached);
            EXPECT_FALSE(MSFont::AllocLoaded);
            EXPECT_EQ(font.Get_Character_Width(u'A'), 8);
        }
        record().on = false;
        EXPECT_TRUE(record().debug_lines.empty()) << "the self-loaded line is not written";
        // The archive's image still holds the font's bytes, whole.
        EXPECT_EQ(MixFileClass::Retrieve("FULLFNT3.SHP"), cached);
        // Read after the font has ended, to show that its destructor left the image untouched.
        EXPECT_EQ(std::memcmp(cached, shape.data(), shape.size()), 0);
    }
    HXPalette = before;
}
#endif

TEST_F(Font, AFontWithoutItsFilesMeasuresNothingAndDrawsNothing) {
    PaletteClass const before = HXPalette;
    // A marker colour: any palette load would overwrite it, so finding it again shows that none
    // took place.
    HXPalette[0] = RGBClass(1, 2, 3);
    {
        // No shape: nothing else is read.
        Put("FULLFNT3.PAL", std::vector<uint8_t>(768, 10));
        MSFont font(false);
        EXPECT_EQ(MSFont::Shape, nullptr);
        EXPECT_EQ(HXPalette[0], RGBClass(1, 2, 3));
        EXPECT_EQ(font.Get_Character_Width(u'A'), 0);
        EXPECT_EQ(font.Get_Character_Width(u' '), 8);
        record().on = true;
        font.Draw_String(HiddenSurface, u"AB", 0, 0, 2);
        EXPECT_TRUE(record().drawn.empty());
        record().on = false;
    }
    {
        // A shape but no palette: the palette is left alone and nothing is drawn.
        Put("FULLFNT3.SHP", fixtures::screen_font_shape());
        // The font of the block above is gone, so this one tries the load again, now with a shape
        // to find.
        MSFont font(true);
        EXPECT_EQ(HXPalette[0], RGBClass(1, 2, 3));
        EXPECT_EQ(MSFont::Drawer, nullptr);
        EXPECT_EQ(font.Get_Character_Width(u'A'), 0);
        // The letters count 0 and the space still counts 8.
        EXPECT_EQ(font.Get_String_Width(u"A B"), 8);
        record().on = true;
        font.Draw_String(HiddenSurface, u"AB", 0, 0, 2);
        EXPECT_TRUE(record().drawn.empty());
        record().on = false;
    }
    HXPalette = before;
}

} // namespace
