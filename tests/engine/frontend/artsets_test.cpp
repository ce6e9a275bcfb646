// The shell's art sets, the frame's layout for each screen size, its margins and drawing, the
// title picture and the build texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/buildinfo.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace {

// As a constant it lets the edition be tested in ordinary conditions and table rows, so both
// branches are compiled in either build.
constexpr bool QM = TV2_EDITION_QM != 0;

// Only the two size fields are filled and the rest stays zero, so such a shape can be measured by
// the layout but has nothing to draw.
ShapeSet Sized(int width, int height) {
    ShapeSet shape{};
    shape.Width = int16_t(width);
    shape.Height = int16_t(height);
    return shape;
}

bool Same(TRect<int> const& a, TRect<int> const& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// Printed on failure, because a failed Same() alone would not tell which of the four numbers
// differs.
std::string Text(TRect<int> const& r) {
    return "(" + std::to_string(r.X) + ", " + std::to_string(r.Y) + ", " + std::to_string(r.Width) + ", " +
           std::to_string(r.Height) + ")";
}

// The demo's shell shapes at their sizes, set into the slots for the layout alone.
class ShellLayout : public testing::Test {
protected:
    // The global slots point at members of this fixture, not at loaded shapes. They are valid only
    // while the test object lives, and changing a member such as slot.Height takes effect at the
    // next layout.
    void SetUp() override {
        ArtSlideTop = &top;
        ArtSlideWarning = &warning;
        ArtSlideButtonBack = &slot;
        OwnerDraw::SmallButtonAnimShape = &button;
        ArtSlideMPButton = &mp;
        ArtSlideBottom = &bottom;
        ArtLowerScreen = &lower;
        ArtLowerScreen640 = &lower640;
        Art_Dialog_Back = &back;
        Art_Dialog_Back640 = &back640;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
    }
    // The slots must be cleared here: the shapes die with the fixture, and code that frees or
    // draws the art later would otherwise reach them through the globals.
    void TearDown() override {
        for (ShapeSet** slot_ : {&ArtSlideTop, &ArtSlideWarning, &ArtSlideButtonBack,
                                 &OwnerDraw::SmallButtonAnimShape, &ArtSlideMPButton, &ArtSlideBottom,
                                 &ArtLowerScreen, &ArtLowerScreen640, &Art_Dialog_Back, &Art_Dialog_Back640})
            *slot_ = nullptr;
        Free_Interface_Rects();
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
    }
    // The mode variables are set to the same size that is passed in, so the layout sees one screen
    // size whichever of the two it reads.
    void Lay_Out(int width, int height) {
        VideoModeWidth = width;
        VideoModeHeight = height;
        Layout_Interface_Art(width, height);
    }

    // The differences in width matter: the button is 12 and the multiplayer button 20 narrower
    // than the slot, which shows in the tests whether a piece is aligned to the left or to the
    // right edge.
    ShapeSet top = Sized(168, 100), warning = Sized(168, 60), slot = Sized(168, 40), button = Sized(156, 36),
             mp = Sized(148, 10), bottom = Sized(168, 20), lower = Sized(632, 32), lower640 = Sized(472, 32),
             back = Sized(632, 568), back640 = Sized(472, 448);
    int saved_width = 0;
    int saved_height = 0;
};

// Rows marked BASE run only when QM is false and rows marked EXPANSION only when it is true. The
// two editions place the area differently between the standard sizes.
enum Editions { BOTH, BASE, EXPANSION };

// The rows follow from the height of the centred area. At 1024 x 769 the offset is (769 - 600) / 2
// = 84 and the area is 769 - 2 * 84 = 601 high. Under the top piece 501 remain, which hold 501 /
// 40 = 12 slots, and the 21 left over go to the bottom piece.
struct LayoutCase {
    int width, height;
    Editions editions;
    int dx, dy;
    // These rectangles are in screen coordinates, so dx and dy are already contained in them and
    // must be changed together with them.
    TRect<int> dialog, slide_top;
    int count;
    TRect<int> strip_bottom, lower;
};

// Worked out by hand from the demo's sizes: top 168 x 100, slot 40 high, strip 632 x 32 (472 at
// 640), backdrop 632 x 568 (472 x 448 at 640 x 480).
LayoutCase const LAYOUT_CASES[] = {
    {800, 600, BOTH, 0, 0, {0, 0, 632, 568}, {632, 0, 168, 100}, 12, {632, 580, 168, 20}, {0, 568, 632, 32}},
    {640, 480, BOTH, 0, 0, {0, 0, 472, 448}, {472, 0, 168, 100}, 9, {472, 460, 168, 20}, {0, 448, 472, 32}},
    {1024,
     768,
     BOTH,
     112,
     84,
     {112, 84, 632, 568},
     {744, 84, 168, 100},
     12,
     {744, 664, 168, 20},
     {112, 652, 632, 32}},
    {1024,
     700,
     EXPANSION,
     112,
     0,
     {112, 0, 632, 568},
     {744, 0, 168, 100},
     15,
     {744, 700, 168, 0},
     {112, 668, 632, 32}},
    {1024,
     700,
     BASE,
     112,
     50,
     {112, 50, 632, 568},
     {744, 50, 168, 100},
     12,
     {744, 630, 168, 20},
     {112, 618, 632, 32}},
    {900,
     650,
     BASE,
     50,
     25,
     {50, 25, 632, 568},
     {682, 25, 168, 100},
     12,
     {682, 605, 168, 20},
     {50, 593, 632, 32}},
    {900,
     650,
     EXPANSION,
     0,
     0,
     {0, 0, 632, 568},
     {732, 0, 168, 100},
     13,
     {732, 620, 168, 30},
     {0, 618, 632, 32}},
    {1024,
     769,
     BOTH,
     112,
     84,
     {112, 84, 632, 568},
     {744, 84, 168, 100},
     12,
     {744, 664, 168, 21},
     {112, 653, 632, 32}},
};

TEST_F(ShellLayout, EachScreenSizeGivesTheTablesRectangles) {
    for (LayoutCase const& c : LAYOUT_CASES) {
        if ((c.editions == BASE && QM) || (c.editions == EXPANSION && !QM)) continue;
        std::string const label = std::to_string(c.width) + " x " + std::to_string(c.height);
        // One fixture goes through all the rows, so a rectangle or count left over from the
        // previous size would show up as a wrong value in the next one.
        Relayout_Interface_Art(c.width, c.height);
        EXPECT_EQ(DialogBackRect->X, c.dx) << label;
        EXPECT_EQ(DialogBackRect->Y, c.dy) << label;
        EXPECT_TRUE(Same(*DialogBackRect, c.dialog)) << label << " dialog " << Text(*DialogBackRect);
        EXPECT_TRUE(Same(*SlideTopRect, c.slide_top)) << label << " top " << Text(*SlideTopRect);
        EXPECT_EQ(SlideButtonCount, c.count) << label;
        EXPECT_TRUE(Same(*Button_Strip_Bottom, c.strip_bottom))
            << label << " bottom " << Text(*Button_Strip_Bottom);
        EXPECT_TRUE(Same(*LowerScreenRect, c.lower)) << label << " lower " << Text(*LowerScreenRect);
        // The slots start under the top piece, one slot's height apart.
        EXPECT_TRUE(Same(*Button_Strip_Top, TRect<int>(c.slide_top.X, c.slide_top.Y + 100, 168, 40)))
            << label;
    }
}

TEST_F(ShellLayout, TheButtonsSitInTheFirstSlotAndTheWarningOverTheTop) {
    Lay_Out(800, 600);
    // Both buttons end at the right edge of the column: 800 - 156 = 644 and 800 - 148 = 652. The
    // multiplayer button also lies at the foot of the first slot, since 100 + 40 - 10 = 130.
    EXPECT_TRUE(Same(*SlideButtonRect, TRect<int>(644, 100, 156, 36))) << Text(*SlideButtonRect);
    EXPECT_TRUE(Same(*SlideMPButtonRect, TRect<int>(652, 130, 148, 10))) << Text(*SlideMPButtonRect);
    EXPECT_TRUE(Same(*SlideWarningRect, TRect<int>(632, 0, 168, 60))) << Text(*SlideWarningRect);
}

TEST_F(ShellLayout, ASlotOfNoHeightGivesNoSlotsAndTheWholeFreeHeightToTheBottom) {
    // The number of slots comes from dividing by the slot's height, so 0 must be caught before the
    // division, and a negative height must not give a negative count. All 600 - 100 = 500 rows
    // then go to the bottom piece.
    for (int height : {0, -40}) {
        slot.Height = int16_t(height);
        Lay_Out(800, 600);
        EXPECT_EQ(SlideButtonCount, 0) << height;
        EXPECT_TRUE(Same(*Button_Strip_Bottom, TRect<int>(632, 100, 168, 500)))
            << height << Text(*Button_Strip_Bottom);
    }
}

TEST_F(ShellLayout, FreedRectanglesAreEmptyAndReadable) {
    Lay_Out(1024, 768);
    Free_Interface_Rects();
    EXPECT_EQ(SlideButtonCount, 0);
    // The pointers stay usable after the rectangles are freed and lead to empty ones, so code that
    // reads a rectangle without art loaded gets zeros and needs no null check.
    for (TRect<int> const* rect : {DialogBackRect, SlideTopRect, SlideWarningRect, Button_Strip_Top,
                                   SlideButtonRect, SlideMPButtonRect, Button_Strip_Bottom, LowerScreenRect})
        EXPECT_TRUE(Same(*rect, TRect<int>(0, 0, 0, 0))) << Text(*rect);
}

// ---- Margins ----

int const OLD = 0x7777;

// Pixels outside `inside` that are not 0, and pixels inside that are not the old colour.
struct MarginCount {
    // The first count finds margin pixels the fill missed, the second finds places where the fill
    // ran into the area it should leave alone.
    int kept_outside = 0;
    int changed_inside = 0;
};
MarginCount Count_Margins(Surface& surface, TRect<int> const& inside) {
    MarginCount count;
    for (int y = 0; y < surface.Get_Height(); ++y) {
        for (int x = 0; x < surface.Get_Width(); ++x) {
            // Right and bottom edges are exclusive, so an area at X 112 with width 800 ends with
            // column 911 and column 912 already counts as margin.
            bool const in =
                x >= inside.X && x < inside.X + inside.Width && y >= inside.Y && y < inside.Y + inside.Height;
            int const pixel = surface.Get_Pixel(Point2D{x, y});
            if (in && pixel != OLD) ++count.changed_inside;
            if (!in && pixel != 0) ++count.kept_outside;
        }
    }
    return count;
}

// In the rows that are not filled, the inside rectangle is the whole screen.
struct MarginCase {
    int width, height;
    Editions editions;
    bool filled;
    TRect<int> inside;
};

// Filled outside the centred area and nowhere in it; not filled, nothing changes.
MarginCase const MARGIN_CASES[] = {
    {1024, 768, BOTH, true, {112, 84, 800, 600}},
    {800, 600, BOTH, false, {0, 0, 800, 600}},
    {900, 650, BASE, true, {50, 25, 800, 600}},
    {900, 650, EXPANSION, false, {0, 0, 900, 650}},
    // The centred area is not 800 x 600: the bands follow it, so no margin pixel stays.
    {1024, 700, EXPANSION, true, {112, 0, 800, 700}},
    {1024, 769, BOTH, true, {112, 84, 800, 601}},
};

TEST_F(ShellLayout, TheMarginsAroundTheCentredAreaAreFilledBlack) {
    for (MarginCase const& c : MARGIN_CASES) {
        if ((c.editions == BASE && QM) || (c.editions == EXPANSION && !QM)) continue;
        std::string const label = std::to_string(c.width) + " x " + std::to_string(c.height);
        Lay_Out(c.width, c.height);
        // Two bytes per pixel, so the 16-bit colour OLD fits whole and can be told from the black
        // of the margins.
        BSurface surface(c.width, c.height, 2);
        surface.Fill(OLD);
        Draw_Interface_Borders(&surface, TRect<int>(0, 0, c.width, c.height));
        MarginCount const count = Count_Margins(surface, c.inside);
        if (c.filled) {
            EXPECT_EQ(count.kept_outside, 0) << label;
            EXPECT_EQ(count.changed_inside, 0) << label;
        } else {
            // As the rectangle covers the complete surface here, this one count proves that no
            // pixel changed at all.
            EXPECT_EQ(count.changed_inside, 0) << label;
        }
    }
}

TEST_F(ShellLayout, TheMarginsKeepToTheClip) {
    Lay_Out(1024, 768);
    BSurface surface(1024, 768, 2);
    surface.Fill(OLD);
    // The four points checked below all lie in the margins, which are 112 wide and 84 high at this
    // size, so without the clip each of them would turn black. The clip covers 0 to 49, which
    // makes 49 the last filled column and row.
    Draw_Interface_Borders(&surface, TRect<int>(0, 0, 50, 50));
    EXPECT_EQ(surface.Get_Pixel(Point2D{49, 49}), 0);
    EXPECT_EQ(surface.Get_Pixel(Point2D{50, 10}), OLD);
    EXPECT_EQ(surface.Get_Pixel(Point2D{10, 50}), OLD);
    EXPECT_EQ(surface.Get_Pixel(Point2D{1000, 700}), OLD);
}

// ---- Sets over files ----

unsigned Pack565(int red, int green, int blue) {
    // The low bits are dropped: 252 becomes 31 in the five-bit channels and 63 in the six-bit one,
    // so (252, 0, 0) packs to 0xF800. The layout has to match the masks set in ArtSets::SetUp().
    return unsigned((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// A full palette is 256 entries of three bytes, 768 in all; a smaller size makes a file that
// breaks off within or between entries.
std::string Flat_Palette(int value, size_t size = 768) {
    return std::string(size, char(value));
}

// Entry k is (k, k, k) in six bits, so a pixel of index k shows 4k of each.
std::string Grey_Palette() {
    std::string bytes;
    // The mask keeps each value within six bits, so the greys start again from black at index 64.
    for (int i = 0; i < 256; ++i) bytes += {char(i & 63), char(i & 63), char(i & 63)};
    return bytes;
}

// Frame f a solid block of index f + 1.
std::string Solid_Shape(int width, int height, int frames) {
    // Index 0 is never used, so every frame is told apart by its own palette entry: frame 0 shows
    // entry 1 and frame 10 shows entry 11.
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(size_t(width * height), uint8_t(f + 1));
        list.push_back(frame);
    }
    std::vector<uint8_t> const bytes = fixtures::make_shape_file(width, height, list);
    return std::string(bytes.begin(), bytes.end());
}

// An empty list still builds an archive, one without entries, which Neutral() uses where the
// expansion asks for a second archive.
std::string Mix_Of(std::vector<std::pair<std::string, std::string>> const& entries) {
    tv2test::MixBuilder builder;
    for (auto const& entry : entries) builder.add(entry.first, entry.second);
    std::vector<uint8_t> const bytes = builder.build();
    return std::string(bytes.begin(), bytes.end());
}

class ArtSets : public testing::Test {
protected:
    void SetUp() override {
        saved_format = DSurface::PixelFormat;
        // The masks describe 16-bit pixels with 5, 6 and 5 bits. Pack565() builds its expected
        // colours for this format, so the two must be changed together.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_visible = VisibleSurface;
        // The global now points at a member of the fixture, so TearDown() has to put the saved
        // pointer back before that member is destroyed.
        VisibleSurface = &format;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        Game::ObserverMode = 0;
    }
    void TearDown() override {
        // The sets are freed whether or not the test loaded them. They live in globals, and a set
        // still marked as loaded would make the next test's load return without reading its own
        // files.
        Free_All_Art();
        Free_Score_Art();
        Free_MP_Score_Art();
        Free_Side_Animation_Art();
        Free_MP_Load_Palette();
        Free_Loading_Screen_Palettes();
        Free_Backdrop_Art_188();
        // The names are kept apart from the loaded art, so freeing the set is not enough; they
        // must be cleared too, or a later test would find a set with names.
        Name_Backdrop_Set(188, nullptr, nullptr);
        MPLoadPaletteKind = 0;
        Game::ObserverMode = 0;
        VisibleSurface = saved_visible;
        DSurface::Set_Pixel_Format(saved_format);
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
#if TV2_EDITION_QM
        // The whole-file cache keeps what earlier cases read by the same names.
        SHPFreeAll();
        SHPUnloadAll();
        CacheTree_Free_Blocks(FileCacheRoot);
        MixFileClass::DestroyCache();
#endif
    }
    // Directory listings are remembered, so a file written after a folder was first looked up
    // might not be found until the listings are forgotten.
    void File(std::string const& name, std::string const& contents) {
        tree.data_file(name, contents);
        tv2port::paths_testing::forget_listings();
    }
    // Shapes are read from the neutral archive (the expansion's also needs its own one).
    void Neutral(std::vector<std::pair<std::string, std::string>> const& entries) {
        File("NEUTRAL.MIX", Mix_Of(entries));
        if (QM) File("NTRLMD.MIX", Mix_Of({}));
        if (QM)
            for (auto const& entry : entries) File(entry.first, entry.second);
    }

    void Loose(std::vector<std::pair<std::string, std::string>> const& entries) {
        for (auto const& entry : entries) File(entry.first, entry.second);
    }

    tv2test::GameTree tree{false, true};
    BSurface format{8, 8, 2};
    DSurfacePixelFormat saved_format{};
    Surface* saved_visible = nullptr;
    int saved_width = 0;
    int saved_height = 0;
};

TEST_F(ArtSets, APaletteIsScaledByFourInEightBitsAndAShortOneEndsBlack) {
    // The loader multiplies six-bit values by four and keeps eight bits: 63 becomes 252, while 64
    // becomes 256 and wraps to 0. The file of 767 bytes lacks just the blue of entry 255.
    File("P63.PAL", Flat_Palette(63));
    File("P64.PAL", Flat_Palette(64));
    File("P767.PAL", Flat_Palette(63, 767));
    PaletteClass* palette = nullptr;
    ConvertClass* drawer = nullptr;
    ASSERT_TRUE(Load_Art_Palette("P63.PAL", &palette, &drawer));
    ASSERT_NE(palette, nullptr);
    EXPECT_NE(drawer, nullptr);
    for (int i = 0; i < 256; ++i) ASSERT_EQ((*palette)[i], RGBClass(252, 252, 252)) << i;
    // The same two slots are passed again, so each successful load replaces the palette of the one
    // before.
    ASSERT_TRUE(Load_Art_Palette("P64.PAL", &palette, &drawer));
    for (int i = 0; i < 256; ++i) ASSERT_EQ((*palette)[i], RGBClass(0, 0, 0)) << i;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load_Art_Palette("P767.PAL", &palette, &drawer));
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ((*palette)[254], RGBClass(252, 252, 252));
    // Red and green of the last entry were still in the file; only the missing byte counts as 0.
    EXPECT_EQ((*palette)[255], RGBClass(252, 252, 0));
    EXPECT_NE(output.find("game: palette P767.PAL holds 767 bytes; the rest is black\n"), std::string::npos);
    // A missing file leaves both slots as they were.
    PaletteClass* const kept = palette;
    EXPECT_FALSE(Load_Art_Palette("NOSUCH.PAL", &palette, &drawer));
    EXPECT_EQ(palette, kept);
    // Freeing takes the addresses of both pointers because it also sets them to null, so the
    // caller is left with no dangling pointer.
    Free_Art_Palette(&palette, &drawer);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(drawer, nullptr);
}

TEST_F(ArtSets, TheWidthPicksTheSmallShapesAt640AndTheLargeOnesElsewhere) {
    Neutral({{"MNSCRNS.SHP", Solid_Shape(472, 448, 1)},
             {"MNSCRNL.SHP", Solid_Shape(632, 568, 1)},
             {"ASCRBKSM.SHP", Solid_Shape(10, 10, 1)},
             {"ASCRBKMD.SHP", Solid_Shape(20, 20, 1)},
             {"FSASM.SHP", Solid_Shape(11, 11, 1)},
             {"FSALG.SHP", Solid_Shape(21, 21, 1)}});
    for (int width : {640, 1024}) {
        // The loads take no size and go by the mode variables, so these must be set first.
        VideoModeWidth = width;
        VideoModeHeight = width == 640 ? 480 : 768;
        Load_Interface_Art();
        Load_Score_Art(0);
        Load_Side_Animation_Art();
        ASSERT_NE(Art_Chat_Back, nullptr) << width;
        ASSERT_NE(Art_Side_Animation, nullptr) << width;
        // The files are told apart by their width alone: 10 and 11 belong to the small shapes, 20
        // and 21 to the large ones.
        EXPECT_EQ(Art_Chat_Back->Width, width == 640 ? 10 : 20);
        EXPECT_EQ(Art_Side_Animation->Width, width == 640 ? 11 : 21);
        // Both backdrops are loaded; the layout takes the one of the size.
        ASSERT_NE(Art_Dialog_Back640, nullptr);
        EXPECT_EQ(DialogBackRect->Width, width == 640 ? 472 : 632);
        // All three sets must be freed within the loop. Otherwise the second pass would find the
        // interface art loaded and keep the rectangles of the first size.
        Free_Score_Art();
        Free_Side_Animation_Art();
        Free_Interface_Art();
    }
}

TEST_F(ArtSets, FreeingTheInterfaceSetTwiceReleasesTheNeutralArchiveOnce) {
    Neutral({{"SDTP.SHP", Solid_Shape(168, 100, 2)}});
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    Load_Interface_Art();
    EXPECT_TRUE(Is_Interface_Art_Loaded());
    EXPECT_NE(NeutralMix, nullptr);
    // The width of the shape shows that loading also lays out the rectangles, without a separate
    // call.
    EXPECT_EQ(SlideTopRect->Width, 168);
    testing::internal::CaptureStderr();
    Free_Interface_Art();
    Free_Interface_Art();
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Is_Interface_Art_Loaded());
    EXPECT_EQ(NeutralMix, nullptr);
    // The release is counted by its message on stderr. Zero is accepted as well, because the
    // message itself is not what matters; two would mean the archive was released again by the
    // second call.
    size_t releases = 0;
    for (size_t at = output.find("Releasing NEUTRAL.MIX"); at != std::string::npos;
         at = output.find("Releasing NEUTRAL.MIX", at + 1))
        ++releases;
    EXPECT_LE(releases, 1u) << output;
    EXPECT_EQ(ArtSlideTop, nullptr);
    EXPECT_EQ(Get_Drawer(), nullptr);
    // A second load when loaded does nothing; a reload brings the set back.
    Load_Interface_Art();
    ShapeSet* const first = ArtSlideTop;
    Load_Interface_Art();
    // An equal pointer shows that the second load did not read the shape again and drop the first
    // copy.
    EXPECT_EQ(ArtSlideTop, first);
    Reload_Art_Set();
    EXPECT_TRUE(Is_Interface_Art_Loaded());
    EXPECT_NE(ArtSlideTop, nullptr);
}

TEST_F(ArtSets, ABackdropSetAt1024LoadsItsPaletteButNoShapeAndOnlyOnce) {
    Loose({{"BD188.SHP", Solid_Shape(800, 600, 1)}});
    File("BD188.PAL", Flat_Palette(10));
    File("BD188B.PAL", Flat_Palette(20));
    // The names have to be given before the load, since the load takes no arguments. A set number
    // that cannot be named, here 189, is answered with false.
    ASSERT_TRUE(Name_Backdrop_Set(188, "BD188.SHP", "BD188.PAL"));
    EXPECT_FALSE(Name_Backdrop_Set(189, "X.SHP", "X.PAL"));
    VideoModeWidth = 1024;
    Load_Backdrop_Art_188();
    EXPECT_TRUE(Is_Backdrop_Art_Loaded_188());
    EXPECT_NE(Get_Backdrop_Drawer_188(), nullptr);
    EXPECT_EQ(Get_Backdrop_Shape_188(), nullptr);
    PaletteClass* const first = Get_Backdrop_Palette_188();
    // Loaded already: the second call reads nothing, not even a changed name.
    Name_Backdrop_Set(188, "BD188.SHP", "BD188B.PAL");
    Load_Backdrop_Art_188();
    EXPECT_EQ(Get_Backdrop_Palette_188(), first);
    // The first palette's 10 gives 10 * 4 = 40. Had the renamed file been read, its 20 would show
    // as 80.
    EXPECT_EQ((*first)[0], RGBClass(40, 40, 40));
    Free_Backdrop_Art_188();
    EXPECT_FALSE(Is_Backdrop_Art_Loaded_188());
    EXPECT_EQ(Get_Backdrop_Drawer_188(), nullptr);
    Free_Backdrop_Art_188();
    EXPECT_FALSE(Is_Backdrop_Art_Loaded_188());
    // At 800 the shape comes too.
    VideoModeWidth = 800;
    // This reads files again only because the set was freed above; while it counts as loaded, a
    // new width would change nothing.
    Load_Backdrop_Art_188();
    EXPECT_NE(Get_Backdrop_Shape_188(), nullptr);
    // A set without names loads nothing.
    Load_Backdrop_Art_214();
    // The set counts as loaded although it has no drawer, so the flag alone does not tell whether
    // there is anything to draw.
    EXPECT_TRUE(Is_Backdrop_Art_Loaded_214());
    EXPECT_EQ(Get_Backdrop_Drawer_214(), nullptr);
    Free_Backdrop_Art_214();
}

#if TV2_EDITION_QM
TEST_F(ArtSets, TheMultiplayerLoadingPaletteKeepsTheFirstCountryUntilTheObserverReplacesIt) {
    File("MPLS.PAL", Flat_Palette(1));
    File("MPLSOBS.PAL", Flat_Palette(2));
    Load_MP_Load_Palette(3);
    EXPECT_EQ(MPLoadPaletteKind, 1);
    ConvertClass* const first = Get_MP_Load_Drawer();
    ASSERT_NE(first, nullptr);
    // A second country does not replace the first: kind 1 is already in place, so the drawer stays
    // the same object.
    Load_MP_Load_Palette(5);
    EXPECT_EQ(MPLoadPaletteKind, 1);
    EXPECT_EQ(Get_MP_Load_Drawer(), first);
    Game::ObserverMode = 1;
    Load_MP_Load_Palette(5);
    EXPECT_EQ(MPLoadPaletteKind, 2);
    ASSERT_NE(Get_MP_Load_Palette(), nullptr);
    // The observer's palette has 2 in each byte, which is scaled to 8; the country's would give 4.
    EXPECT_EQ((*Get_MP_Load_Palette())[0], RGBClass(8, 8, 8));
    Game::ObserverMode = 0;
    Free_MP_Load_Palette();
    MPLoadPaletteKind = 0;
    Load_MP_Load_Palette(12);
    // The kind is set even though no palette came for this country, so callers must check the
    // drawer for null and not rely on the kind.
    EXPECT_EQ(MPLoadPaletteKind, 1);
    EXPECT_EQ(Get_MP_Load_Drawer(), nullptr);
    Load_MP_Load_Palette(-1);
    EXPECT_EQ(Get_MP_Load_Drawer(), nullptr);
}
#else
// In this edition the load takes no country number. Kind 1 stays until observer mode is on, and
// then kind 2 takes its place even though a palette is already loaded.
TEST_F(ArtSets, TheMultiplayerLoadingPaletteIsTheCountryOneUntilTheObserverReplacesIt) {
    File("MPLS.PAL", Flat_Palette(1));
    File("MPLSOBS.PAL", Flat_Palette(2));
    Load_MP_Load_Palette();
    EXPECT_EQ(MPLoadPaletteKind, 1);
    ConvertClass* const first = Get_MP_Load_Drawer();
    ASSERT_NE(first, nullptr);
    Load_MP_Load_Palette();
    EXPECT_EQ(Get_MP_Load_Drawer(), first);
    Game::ObserverMode = 1;
    Load_MP_Load_Palette();
    EXPECT_EQ(MPLoadPaletteKind, 2);
    EXPECT_EQ((*Get_MP_Load_Palette())[0], RGBClass(8, 8, 8));
}
#endif

TEST_F(ArtSets, ThePopupSetLoadedTwiceHoldsOneCopy) {
    Loose({{"PUDLGBGN.SHP", Solid_Shape(10, 10, 1)}, {"MNBTTN.SHP", Solid_Shape(10, 10, 1)}});
    File("DIALOG.PAL", Flat_Palette(5));
    Load_Popup_Dialog_Art();
    // The second load must not stack another copy: the single free below has to leave both the
    // shape and the drawer null.
    Load_Popup_Dialog_Art();
    EXPECT_NE(ArtPopupBack, nullptr);
    EXPECT_NE(OwnerDraw::CloseButtonShape, nullptr);
    EXPECT_NE(Get_Dialog_Drawer(), nullptr);
    // Only DIALOG.PAL is written, so the button's shape is there without a drawer of its own. The
    // sets accept a missing palette and leave that drawer null.
    EXPECT_EQ(Get_Main_Button_Drawer(), nullptr);
    Free_Popup_Dialog_Art();
    EXPECT_EQ(ArtPopupBack, nullptr);
    EXPECT_EQ(Get_Dialog_Drawer(), nullptr);
}

// ---- Frame drawing ----

class ShellFrame : public ArtSets {
protected:
    void SetUp() override {
        // The base part runs first because the files below go into its tree and the palettes are
        // later converted for the pixel format it sets.
        ArtSets::SetUp();
        Neutral({{"SDTP.SHP", Solid_Shape(168, 100, 2)},
                 {"SDBTNBKGD.SHP", Solid_Shape(168, 40, 1)},
                 {"SDBTNANM.SHP", Solid_Shape(156, 36, 11)},
                 {"SDMPBTN.SHP", Solid_Shape(148, 10, 1)},
                 {"SDBTM.SHP", Solid_Shape(168, 20, 1)},
                 {"LWSCRNL.SHP", Solid_Shape(632, 32, 1)},
                 {"LWSCRNS.SHP", Solid_Shape(472, 32, 1)},
                 {"MNSCRNL.SHP", Solid_Shape(632, 568, 1)},
                 {"MNSCRNS.SHP", Solid_Shape(472, 448, 1)},
                 {"ASCRTSM.SHP", Solid_Shape(20, 20, 1)},
                 {"ASCRTMD.SHP", Solid_Shape(20, 20, 1)}});
        // The shell in red, the slots in green, the buttons in grey levels by frame.
        File("SHELL.PAL", std::string(768, '\0').replace(0, 6, std::string{0, 0, 0, 63, 0, 0}));
        // Replacing the first six bytes sets entry 0 to black and entry 1 to the colour; the
        // length stays 768. Frame 0 of a solid shape uses index 1, so it shows exactly that
        // colour.
        File("SHELL2.PAL", std::string(768, '\0').replace(0, 6, std::string{0, 0, 0, 0, 63, 0}));
        File("SDBTNANM.PAL", Grey_Palette());
        File("ASCORE.PAL", std::string(768, '\0').replace(0, 6, std::string{0, 0, 0, 0, 0, 63}));
    }
};

TEST_F(ShellFrame, TheSlotsAndButtonsAreDrawnDownTheColumnThroughTheirDrawers) {
    for (bool no_buttons : {false, true}) {
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        BSurface surface(800, 600, 2);
        surface.Fill(OLD);
        // Nothing was loaded before this call: drawing the frame loads the interface art itself,
        // as the next line checks.
        Draw_Interface_Frame(&surface, TRect<int>(0, 0, 800, 600), no_buttons);
        ASSERT_TRUE(Is_Interface_Art_Loaded());
        unsigned const red = Pack565(252, 0, 0);
        unsigned const green = Pack565(0, 252, 0);
        // The grey tells which frame was drawn: 44 is 4 * 11, so index 11 and with it frame 10 of
        // the eleven.
        unsigned const button = Pack565(44, 44, 44);
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{700, 50})), red) << "top";
        for (int i = 0; i < 12; ++i) {
            int const y = 100 + 40 * i;
            // Left of the buttons, and under the last button row of the slot.
            EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{635, y + 1})), green) << i;
            // The slot is 40 high and the button 36, so row 38 still shows the slot. The column at
            // 635 works the same way, because the button begins only at 644.
            EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{700, y + 38})), green) << i;
            EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{700, y + 1})), no_buttons ? green : button) << i;
        }
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{700, 590})), red) << "bottom";
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{10, 580})), red) << "lower strip";
        // No backdrop: that is Fill_Surface_Rect's.
        EXPECT_EQ(surface.Get_Pixel(Point2D{10, 10}), OLD);
        Fill_Surface_Rect(&surface, TRect<int>(0, 0, 800, 600), no_buttons);
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{10, 10})), red);
        // The next pass has to load again by itself, which it does only when this one leaves
        // nothing loaded.
        Free_Interface_Art();
    }
}

TEST_F(ShellFrame, TheScoreTopSitsAtTheBackdropsCornerAt640And80PixelsRightFrom800) {
    for (int width : {640, 800}) {
        VideoModeWidth = width;
        VideoModeHeight = width == 640 ? 480 : 600;
        Load_Interface_Art();
        // The score top is placed relative to the frame's rectangles, so the interface art is
        // loaded first and freed last.
        Load_Score_Art(0);
        BSurface surface(width, VideoModeHeight, 2);
        surface.Fill(OLD);
        Draw_Score_Top(&surface, TRect<int>(0, 0, width, VideoModeHeight));
        int const x = width == 640 ? 0 : 80;
        unsigned const blue = Pack565(0, 0, 252);
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{x, 0})), blue) << width;
        // The shape is 20 x 20, so +19 is its last pixel and +20 the first one beside it. Checking
        // both sides of the edge fixes the position to the pixel.
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{x + 19, 19})), blue) << width;
        EXPECT_EQ(surface.Get_Pixel(Point2D{x + 20, 0}), OLD) << width;
        if (x > 0) {
            EXPECT_EQ(surface.Get_Pixel(Point2D{x - 1, 0}), OLD) << width;
        }
        Free_Score_Art();
        Free_Interface_Art();
    }
}

TEST_F(ShellFrame, AShapeWithoutItsDrawerIsSkipped) {
    tree.data_file("SHELL.PAL", "");
    std::remove((tree.data() + "/SHELL.PAL").c_str());
    // The file was removed directly and not through File(), so the remembered listing would still
    // name it.
    tv2port::paths_testing::forget_listings();
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    BSurface surface(800, 600, 2);
    surface.Fill(OLD);
    Draw_Interface_Frame(&surface, TRect<int>(0, 0, 800, 600), false);
    // The shape itself did load, which means the untouched pixel below comes from the missing
    // drawer. The slots have their own palette and are still drawn, so one missing file does not
    // stop the rest of the frame.
    EXPECT_NE(ArtSlideTop, nullptr);
    EXPECT_EQ(Get_Drawer(), nullptr);
    EXPECT_EQ(surface.Get_Pixel(Point2D{700, 50}), OLD);
    EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{635, 101})), Pack565(0, 252, 0));
}

// ---- Title picture ----

class TitlePicture : public ShellFrame {
protected:
    void SetUp() override {
        ShellFrame::SetUp();
        saved_rect = VisibleRect;
        saved_threshold = WideScreenThreshold;
        saved_right = Options.SidebarOnRight;
        Options.SidebarOnRight = true;
        // With the threshold at 900, a width of 1024 counts as wide and 800 does not, so the two
        // cases below take different paths.
        WideScreenThreshold = 900;
    }
    void TearDown() override {
        // These globals are restored before the base class runs its own clean-up, in the reverse
        // order of SetUp().
        VisibleRect = saved_rect;
        WideScreenThreshold = saved_threshold;
        Options.SidebarOnRight = saved_right;
        ShellFrame::TearDown();
    }
    // A 640 x 480 picture of 16-bit pixels of one colour.
    void Picture(char const* name) {
        // One byte per pixel, each an index into the palette. Entry 3 is the only one that is not
        // black, so the picture's colour also proves that its palette was used.
        BSurface picture(640, 480, 1);
        picture.Fill(3);
        PaletteClass palette(RGBClass(0, 0, 0));
        palette[3] = RGBClass(0, 0, 252);
        // The block is larger than the 307200 raw pixels need, and only the part that was written,
        // out.Size() bytes, goes into the file.
        std::vector<uint8_t> block(1 << 20);
        RAMFileClass out(block.data(), int(block.size()));
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(Write_PCX_File(out, picture, &palette), PCX_WRITTEN);
        File(name, std::string(block.begin(), block.begin() + out.Size()));
    }
    TRect<int> saved_rect;
    int saved_threshold = 0;
    bool saved_right = false;
};

TEST_F(TitlePicture, OnAWideScreenThePictureIsCentredInTheViewBesideTheSidebar) {
    Picture("TITLE.PCX");
    struct Case {
        int width, height, x, y;
    };
    // At 1024 x 768 the view is 1024 - 168 = 856 wide and 768 - 32 = 736 high. Centring 640 x 480
    // in it gives (856 - 640) / 2 = 108 and (736 - 480) / 2 = 128. At 800 x 600 the picture stays
    // in the corner.
    for (Case const c : {Case{1024, 768, 108, 128}, Case{800, 600, 0, 0}}) {
        VideoModeWidth = c.width;
        VideoModeHeight = c.height;
        VisibleRect = TRect<int>(0, 0, c.width, c.height);
        if (c.width == 1024) {
            TRect<int> const area = Get_Title_Screen_Area();
            EXPECT_TRUE(Same(area, TRect<int>(0, 0, 856, 736))) << Text(area);
        }
        BSurface surface(c.width, c.height, 2);
        surface.Fill(OLD);
        PaletteClass palette(RGBClass(0, 0, 0));
        Load_Title_Screen("TITLE.PCX", &surface, palette);
        unsigned const blue = Pack565(0, 0, 252);
        EXPECT_EQ(palette[3], RGBClass(0, 0, 252));
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{c.x, c.y})), blue) << c.width;
        EXPECT_EQ(unsigned(surface.Get_Pixel(Point2D{c.x + 639, c.y + 479})), blue) << c.width;
        // At x = 0 there is no pixel to the left that could be read.
        if (c.x > 0) {
            EXPECT_NE(unsigned(surface.Get_Pixel(Point2D{c.x - 1, c.y})), blue) << c.width;
        }
        EXPECT_NE(unsigned(surface.Get_Pixel(Point2D{c.x + 640, c.y + 479})), blue) << c.width;
        Free_Interface_Art();
    }
}

TEST_F(TitlePicture, AMissingPictureLeavesTheDestinationUnchanged) {
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    BSurface surface(800, 600, 2);
    surface.Fill(OLD);
    PaletteClass palette(RGBClass(1, 2, 3));
    Load_Title_Screen("NOSUCH.PCX", &surface, palette);
    // The rectangle covers the whole surface, so a count of 0 means that every pixel still has the
    // old colour.
    EXPECT_EQ(Count_Margins(surface, TRect<int>(0, 0, 800, 600)).changed_inside, 0);
    EXPECT_EQ(palette, PaletteClass(RGBClass(1, 2, 3)));
}

// ---- Build texts ----

TEST(BuildTexts, TheInitialsAreTheFirstLetterAndTheOneAfterTheFirstUnderscore) {
    char saved[33];
    // The build name and number are globals shared by the whole program, so both are saved here
    // and put back at the end.
    std::memcpy(saved, BuildByName, sizeof saved);
    int const saved_number = BuildNumberValue;
    struct Case {
        char const* name;
        int size;
        char const* initials;
        char const* version;
    };
    BuildNumberValue = 1234;
    // Only the first underscore counts, so "a_b_c" gives "ab", and with nothing after it, as in
    // "ab_", a single letter remains. The size includes the terminator: a size of 2 leaves room
    // for one character and cuts "ac" and "ac-1234" both to "a".
    for (Case const c :
         {Case{"ab_cd", 16, "ac", "ac-1234"}, Case{"abc", 16, "a", "a-1234"}, Case{"ab_cd", 2, "a", "a"},
          Case{"a_b_c", 16, "ab", "ab-1234"}, Case{"ab_", 16, "a", "a-1234"}, Case{"", 16, "", "-1234"}}) {
        std::memset(BuildByName, 0, sizeof BuildByName);
        std::snprintf(BuildByName, sizeof BuildByName, "%s", c.name);
        char buffer[16];
        // The buffer starts full of x, so a missing terminator would show as trailing letters in
        // the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_STREQ(Build_By_Initials(buffer, c.size), c.initials) << c.name << " " << c.size;
        EXPECT_STREQ(Build_Version_String(buffer, c.size), c.version) << c.name << " " << c.size;
    }
    std::memcpy(BuildByName, saved, sizeof saved);
    BuildNumberValue = saved_number;
}

// ---- The demo's frame ----

namespace shell_demo {

// The demo data's frame set drawn at 1024 x 768: black margins, each piece at its rectangle with
// its frame number, the buttons' lit frame 10 in every slot.
class DemoFrame : public ArtSets {
protected:
    void SetUp() override {
        ArtSets::SetUp();
        std::string error;
        // A fatal failure in SetUp() keeps the test body from running, so the test never draws
        // from half-written data.
        ASSERT_TRUE(tv2demo::Write_Demo_Data(tree.data(),
                                             QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                             tv2demo::DemoOptions{}, error))
            << error;
        // The demo data was written straight into the folder without File(), so the listings must
        // be forgotten here.
        tv2port::paths_testing::forget_listings();
    }
};

unsigned Six_Bit(int red, int green, int blue) {
    // The factor is the same scaling the palette loader applies, so the colours can be written
    // with the six-bit values of the palette files.
    return Pack565(red * 4, green * 4, blue * 4);
}

// The demo's colours: the shell's edge, the slots' edge, the buttons' edge, digits and accent.
unsigned const SHELL_EDGE = Six_Bit(20, 36, 56);
unsigned const SLOT_EDGE = Six_Bit(16, 48, 40);
unsigned const BUTTON_EDGE = Six_Bit(56, 44, 16);
unsigned const DIGIT = Six_Bit(63, 63, 63);
unsigned const ACCENT = Six_Bit(63, 48, 8);

TEST_F(DemoFrame, At1024x768ThePiecesLieAtTheTablesRectanglesInsideBlackMargins) {
    VideoModeWidth = 1024;
    VideoModeHeight = 768;
    BSurface surface(1024, 768, 2);
    surface.Fill(OLD);
    // One call does all of it: it loads the art and draws the margins, the pieces and the
    // backdrop.
    Fill_Surface_Rect(&surface, TRect<int>(0, 0, 1024, 768), false);
    ASSERT_TRUE(Is_Interface_Art_Loaded());
    EXPECT_EQ(Count_Margins(surface, TRect<int>(112, 84, 800, 600)).kept_outside, 0);
    auto at = [&](int x, int y) { return unsigned(surface.Get_Pixel(Point2D{x, y})); };
    // The top piece's corner and its frame number 0 (digits twice the size on pieces 40 high).
    EXPECT_EQ(at(744, 84), SHELL_EDGE);
    EXPECT_EQ(at(744 + 10, 84 + 2), DIGIT);
    for (int i = 0; i < 12; ++i) {
        // The first slot starts at the area's offset plus the top piece, 84 + 100 = 184.
        int const y = 184 + 40 * i;
        EXPECT_EQ(at(744, y), SLOT_EDGE) << i;
        // The button is 156 wide in a column of 168, so its left edge lies 12 to the right of the
        // slot's, at 744 + 12 = 756.
        EXPECT_EQ(at(756, y), BUTTON_EDGE) << i;
        // Frame 10: its tens digit and its lit face.
        EXPECT_EQ(at(756 + 3, y + 2), DIGIT) << i;
        // This is the middle of the 156 x 36 button.
        EXPECT_EQ(at(756 + 78, y + 18), ACCENT) << i;
    }
    EXPECT_EQ(at(744, 664), SHELL_EDGE);
    EXPECT_EQ(at(112, 652), SHELL_EDGE);
    // The last pixel of the 632 x 32 strip, which together with the corner above fixes both its
    // place and its size.
    EXPECT_EQ(at(112 + 631, 652 + 31), SHELL_EDGE);
    // The backdrop fills the rest of the area.
    EXPECT_EQ(at(112, 84), SHELL_EDGE);
    // A point well inside the backdrop shows a third of the edge colour. The division is done on
    // whole six-bit numbers before scaling: 20 / 3 is 6, which gives 24 in eight bits.
    EXPECT_EQ(at(112 + 300, 84 + 300), Six_Bit(20 / 3, 36 / 3, 56 / 3));
    // When the variable is set, the drawn frame is also saved as a binary PPM picture for looking
    // at. Without it the test writes nothing, and with a path that cannot be opened it fails.
    if (char const* path = std::getenv("TV2_SHELL_SHOT")) {
        std::FILE* out = std::fopen(path, "wb");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "P6\n1024 768\n255\n");
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                unsigned const p = at(x, y);
                // Each channel is moved back to the top of its byte with the low bits left at
                // zero, so full red comes out as 248 and full green as 252.
                unsigned char const rgb[3] = {uint8_t((p >> 11) << 3), uint8_t(((p >> 5) & 63) << 2),
                                              uint8_t((p & 31) << 3)};
                std::fwrite(rgb, 1, 3, out);
            }
        }
        std::fclose(out);
    }
}

} // namespace shell_demo

} // namespace
