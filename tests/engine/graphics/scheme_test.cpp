// Colour schemes: their list and lookups, the remap ramp, the bucket hash and the lit drawer's
// tinted rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using u16 = unsigned short;

// The channels run differently, so a swapped or wrongly scaled one shows. Green wraps at 128:
// entry 100 is (100, 200, 155), entry 200 is (200, 144, 55).
PaletteClass Ramp_Palette() {
    PaletteClass p;
    for (int k = 0; k < 256; ++k) {
        p[k] = RGBClass(static_cast<unsigned char>(k), static_cast<unsigned char>((k * 2) & 0xFF),
                        static_cast<unsigned char>(255 - k));
    }
    return p;
}

// The tests' own packing, kept apart from the code under test. Low bits are dropped, not rounded:
// pure red (255, 0, 0) gives 0xF800.
u16 Pack565(unsigned r, unsigned g, unsigned b) {
    return u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Stops a doubled channel at 255 instead of letting it wrap: 2 x 200 becomes 255, not 144.
unsigned Cap(unsigned v) {
    return v > 255 ? 255 : v;
}

struct SchemeList : ::testing::Test {
    // Mode 2 is the 5-6-5 layout that Pack565 builds. The loop ends only because deleting a listed
    // scheme takes it out of ColorSchemes; going from the last one means nothing has to shift.
    void SetUp() override {
        PrimaryColorMode = 2;
        while (ColorSchemes.Count() > 0) delete ColorSchemes[ColorSchemes.Count() - 1];
    }
    void TearDown() override {
        while (ColorSchemes.Count() > 0) delete ColorSchemes[ColorSchemes.Count() - 1];
    }
    PaletteClass palette = Ramp_Palette();
};

TEST(SchemeHash, BucketsOfKnownKeys) {
    struct Case {
        char const* key;
        // The bucket so far is multiplied by 26, the next byte is added and the remainder by 31 is
        // kept. "A" gives 65 % 31 = 3, and "AB" then (3 x 26 + 66) % 31 = 20.
        int bucket;
    } cases[] = {
        {"", 0},
        {"A", 65 % 31},
        {"AB", (3 * 26 + 66) % 31},
        // 0xC8 is -56 as a signed byte: -56 rem 31 is -25, kept as 6.
        {"\xC8", 6},
    };
    for (auto const& c : cases) EXPECT_EQ(SchemeHash(c.key), c.bucket) << c.key;
}

TEST_F(SchemeList, LookupIgnoresCaseButNotShadeCount) {
    HSVClass colour(10, 20, 200);
    // The last argument puts the scheme in ColorSchemes, which is why nothing here deletes it:
    // TearDown deletes what is still listed.
    ColorScheme* grey = new ColorScheme("Grey", colour, palette, palette, 1, true);
    EXPECT_EQ(Fetch_Scheme_By_Name("grey", 1), grey);
    EXPECT_EQ(Fetch_Scheme_Index_By_Name("GREY", 1), 0);
    // The shade count is part of the key: a scheme made with 1 shade is not found when 53 are
    // asked for. The pointer lookup then answers null and the index lookup -1.
    EXPECT_EQ(Fetch_Scheme_By_Name("grey", 53), nullptr);
    EXPECT_EQ(Fetch_Scheme_Index_By_Name("grey", 53), -1);
    EXPECT_EQ(Fetch_Scheme_Index_By_Name("blue", 1), -1);
    // IDs start at 1, so the scheme at position 0 has ID 1.
    EXPECT_EQ(grey->ID, 1);
    // Indices hold palette entries within the remap ramp, 16 to 31; the first one is the start of
    // the ramp.
    EXPECT_EQ(grey->Indices[0], 16);
    EXPECT_EQ(grey->Indices[2], 25);
    EXPECT_EQ(grey->Indices[9], 21);
}

TEST_F(SchemeList, FindOrMakeReturnsThePosition) {
    HSVClass colour(10, 20, 200);
    // The same name with another shade count makes a second scheme, while "red" with 1 shade finds
    // the first again. "Blue" therefore lands at position 2, with ID 3.
    EXPECT_EQ(ColorScheme::Find_Or_Make("Red", colour, palette, palette, 1), 0);
    EXPECT_EQ(ColorScheme::Find_Or_Make("Red", colour, palette, palette, 53), 1);
    EXPECT_EQ(ColorScheme::Find_Or_Make("red", colour, palette, palette, 1), 0);
    EXPECT_EQ(ColorScheme::Find_Or_Make("Blue", colour, palette, palette, 1), 2);
    EXPECT_EQ(ColorSchemes.Count(), 3);
    EXPECT_EQ(ColorSchemes[2]->ID, 3);
}

TEST_F(SchemeList, DeletingShiftsTheLaterSchemesDown) {
    HSVClass colour(10, 20, 200);
    char const* names[] = {"a", "b", "c", "d", "e"};
    for (char const* n : names) new ColorScheme(n, colour, palette, palette, 1, true);
    ColorScheme* third = ColorSchemes[2];
    ColorScheme* fourth = ColorSchemes[3];
    ColorScheme* fifth = ColorSchemes[4];
    // The destructor removes the scheme from the list. "d" moves from 3 to 2 and "e" from 4 to 3,
    // so a position kept from before the deletion would now name another scheme.
    delete third;
    ASSERT_EQ(ColorSchemes.Count(), 4);
    EXPECT_EQ(ColorSchemes[2], fourth);
    EXPECT_EQ(ColorSchemes[3], fifth);
    EXPECT_EQ(Fetch_Scheme_Index_By_Name("E", 1), 3);
}

TEST_F(SchemeList, UnlistedSchemeStaysOutOfTheList) {
    HSVClass colour(10, 20, 200);
    // The last argument keeps it off the list. Its drawer is still built, with all 53 shade rows.
    ColorScheme loose("Loose", colour, palette, palette, 53, false);
    EXPECT_EQ(ColorSchemes.Count(), 0);
    EXPECT_EQ(loose.Mode, 53);
    EXPECT_EQ(loose.Drawer->ShadeCount, 53);
}

TEST_F(SchemeList, RampOfBlackAndOfGrey) {
    // A value of 0 makes all 16 entries black, whatever the hue and saturation.
    HSVClass black(40, 255, 0);
    ColorScheme dark("Dark", black, palette, palette, 1, false);
    // Without saturation the three channels equal the value, so these entries show the brightness
    // curve alone: 200 x cos 11.25° = 196.2, cut to 196, then 200 x cos 24.67° = 181.7, cut to
    // 181, down to 0 at 90°.
    HSVClass grey(40, 0, 200);
    ColorScheme flat("Flat", grey, palette, palette, 1, false);
    const int grey_ramp[16] = {196, 181, 174, 165, 156, 145, 133, 121, 107, 93, 79, 64, 48, 32, 16, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dark.RemapPalette[16 + i], RGBClass(0, 0, 0)) << i;
        const unsigned char v = static_cast<unsigned char>(grey_ramp[i]);
        EXPECT_EQ(flat.RemapPalette[16 + i], RGBClass(v, v, v)) << i;
    }
    // Only entries 16 to 31 are replaced. 15 and 32, the neighbours on each side, catch a ramp
    // written one place off.
    for (int k : {0, 1, 15, 32, 100, 255}) {
        EXPECT_EQ(dark.RemapPalette[k], palette[k]) << k;
        EXPECT_EQ(flat.RemapPalette[k], palette[k]) << k;
    }
}

TEST_F(SchemeList, ThePlainConverterTakesTheSameRampWithOneShadeRow) {
    HSVClass grey(40, 0, 200);
    PaletteClass filled;
    BSurface target(4, 4, 2);
    // Writes the ramped palette into `filled` and returns a new drawer for the target's pixels.
    // The drawer belongs to the caller and is no scheme, so TearDown would not delete it.
    ConvertClass* drawer = Build_Converter(grey, palette, palette, &filled, target);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->ShadeCount, 1);
    EXPECT_NE(ConvertClass::Drawers.ID(drawer), -1) << "listed with the other drawers";
    EXPECT_EQ(ColorSchemes.Count(), 0) << "no scheme is made";
    const int grey_ramp[16] = {196, 181, 174, 165, 156, 145, 133, 121, 107, 93, 79, 64, 48, 32, 16, 0};
    for (int i = 0; i < 16; ++i) {
        const unsigned char v = static_cast<unsigned char>(grey_ramp[i]);
        EXPECT_EQ(filled[16 + i], RGBClass(v, v, v)) << i;
    }
    for (int k : {0, 15, 32, 255}) EXPECT_EQ(filled[k], palette[k]) << k;
    delete drawer;
}

TEST_F(SchemeList, RampSaturationRisesToFull) {
    // Hue 0: red is the value (255 cos 11.25 = 250.1), green and blue value x (255 - 195) / 255.
    HSVClass red(0, 255, 255);
    ColorScheme s("Red", red, palette, palette, 1, false);
    // The saturation of 195 is 255 x sin 50° = 195.3, cut. Green and blue are then 250 x 60 / 255
    // = 58.8, cut to 58.
    EXPECT_EQ(s.RemapPalette[16], RGBClass(250, 58, 58));
    // Entry 31: full saturation and a value of 0.
    EXPECT_EQ(s.RemapPalette[31], RGBClass(0, 0, 0));
}

struct Tint : ::testing::Test {
    void SetUp() override { PrimaryColorMode = 2; }
    PaletteClass palette = Ramp_Palette();
    // One pixel of two bytes is enough: these tests read the shade tables and draw nothing.
    BSurface surface{1, 1, 2};
    // Each row holds 256 two-byte colours, one for each palette index. The cast is right only for
    // drawers built for two-byte pixels, as with the surface above.
    u16 const* Row(LightConvertClass const& d, int row) {
        return static_cast<u16 const*>(d.ShadeTable) + row * 256;
    }
};

// With 53 rows the brightness is row / 26 for tinted entries: row 0 is black, row 26 the colour
// itself and row 52 double. `_indexes` decides which entries are tinted, and 1000 is the neutral
// strength of a channel.
TEST_F(Tint, NeutralRowsKeepDoubleAndBlacken) {
    LightConvertClass d(palette, palette, surface, 1000, 1000, 1000, true, _indexes, 53);
    d.Apply_Tint(1000, 1000, 1000, false);
    for (int k : {1, 17, 100, 239, 240, 254, 255}) {
        RGBClass const& c = palette[k];
        EXPECT_EQ(Row(d, 26)[k], Pack565(c.Red, c.Green, c.Blue)) << k;
        EXPECT_EQ(Row(d, 0)[k], 0) << k;
    }
    // Entry 0 stays 0 and is not translated: its palette colour (0, 0, 255) would pack to 0x001F.
    EXPECT_EQ(Row(d, 26)[0], 0);
    // Tinted entries double at the last row; untinted ones reach their own colour at row 6.
    for (int k : {1, 100, 200, 255}) {
        RGBClass const& c = palette[k];
        EXPECT_EQ(Row(d, 52)[k], Pack565(Cap(2u * c.Red), Cap(2u * c.Green), Cap(2u * c.Blue))) << k;
    }
    // Entry 250 is one of the untinted ones. It is (250, 244, 5), half of that at row 3, full at
    // row 6 and no brighter after that.
    RGBClass const& u = palette[250];
    EXPECT_EQ(Row(d, 52)[250], Pack565(u.Red, u.Green, u.Blue));
    EXPECT_EQ(Row(d, 6)[250], Pack565(u.Red, u.Green, u.Blue));
    EXPECT_EQ(Row(d, 3)[250], Pack565(u.Red / 2, u.Green / 2, u.Blue / 2));
}

// A drawer built before the primary takes the layout known then; the primary's layout replaces it
// for every drawer built after.
TEST_F(Tint, DrawersBuiltAfterThePrimaryUseItsLayout) {
    DSurfacePixelFormat const saved = DSurface::PixelFormat;
    int const saved_mode = DSurface::PrimaryColorMode;
    PaletteClass red(RGBClass(255, 0, 0));
    // With -1 there is no primary layout yet, so the early drawer takes the one in
    // DSurface::PrimaryColorMode. Red then sits at bit 10: 31 << 10 is 0x7C00.
    PrimaryColorMode = -1;
    DSurface::PrimaryColorMode = 0; // the expansion's start value: 5-5-5
    LightConvertClass early(red, red, surface, 1000, 1000, 1000, true, nullptr, 1);
    EXPECT_EQ(Row(early, 0)[1], 0x7C00);
    // The mode follows from the three channel masks: a green mask of 0x07E0 is 5-6-5, mode 2, and
    // 0x03E0 below is 5-5-5, mode 0.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    EXPECT_EQ(PrimaryColorMode, 2);
    LightConvertClass late(red, red, surface, 1000, 1000, 1000, true, nullptr, 1);
    EXPECT_EQ(Row(late, 0)[1], 0xF800) << "pure red on a 5-6-5 screen";
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0});
    EXPECT_EQ(PrimaryColorMode, 0);
    // The format and mode in DSurface are global and restored by hand. PrimaryColorMode needs no
    // such step for these fixtures, as their SetUp sets it to 2 before each test.
    DSurface::Set_Pixel_Format(saved);
    DSurface::PrimaryColorMode = saved_mode;
}

TEST_F(Tint, StoredAndClampedTints) {
    LightConvertClass d(palette, palette, surface, 800, 900, 700, true, nullptr, 53);
    // A null mask is replaced by the default one.
    EXPECT_EQ(d.TintMask, _default_mask);
    // -1 asks for the tint given at construction, here 800, 900 and 700. The last argument marks
    // the tint as an override; the call below with false clears the mark.
    d.Apply_Tint(-1, -1, -1, true);
    EXPECT_TRUE(d.IsOverridden);
    EXPECT_EQ(d.OverrideRed, 800);
    EXPECT_EQ(d.OverrideGreen, 900);
    EXPECT_EQ(d.OverrideBlue, 700);
    // Each channel is held between 0 and 2000: 2500 becomes 2000 and -20 becomes 0. Entry 100,
    // (100, 200, 155), then shows as (200, 0, 155) in the middle row.
    d.Apply_Tint(2500, -20, 1000, false);
    EXPECT_FALSE(d.IsOverridden);
    EXPECT_EQ(d.TintRed, 2000);
    EXPECT_EQ(d.TintGreen, 0);
    EXPECT_EQ(d.TintBlue, 1000);
    RGBClass const& c = palette[100];
    EXPECT_EQ(Row(d, 26)[100], Pack565(Cap(2u * c.Red), 0, c.Blue));
    // A neutral red of -1 gives 1000 for every channel.
    LightConvertClass n(palette, palette, surface, -1, 5, 5, true, nullptr, 1);
    EXPECT_EQ(n.TintGreen, 1000);
    EXPECT_EQ(n.OverrideBlue, 1000);
    // A drawer with a single shade has its normal row at 0.
    EXPECT_EQ(Row(n, 0)[100], Pack565(c.Red, c.Green, c.Blue));
}

TEST_F(Tint, PixelLayouts) {
    // Three different channels, so that a layout with two channels swapped shows.
    PaletteClass one;
    one[1] = RGBClass(0xF8, 0x84, 0x28); // 5 bits 31, 16, 5; 6 bits 62, 33, 10
    u16 row[256];
    struct Case {
        // The four functions share one signature, so one loop covers them all. The four values of
        // 65536 passed below leave the colour unscaled, and the expected values are just the cut
        // channels.
        void (*fill)(PaletteClass const&, u16*, int, int, int, int, bool const*);
        u16 expected;
    } cases[] = {
        {Adjust_Color_555, u16((31 << 10) | (16 << 5) | 5)},
        {Adjust_Color_556, u16((31 << 11) | (16 << 6) | 10)},
        {Adjust_Color_565, u16((31 << 11) | (33 << 5) | 5)},
        {Adjust_Color_655, u16((62 << 10) | (16 << 5) | 5)},
    };
    for (auto const& c : cases) {
        c.fill(one, row, 65536, 65536, 65536, 65536, _default_mask);
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[1], c.expected);
    }
}

// The names the loader was asked for, in order. By this the tests tell a list that was kept from
// one that was loaded again.
std::vector<std::string> Requested;

char const* Test_Suffix(int theater) {
    static char const* const suffixes[] = {"AA", "BB"};
    return (theater >= 0 && theater < 2) ? suffixes[theater] : "";
}

// Palette files the tests know: entry k of "UNITAA.PAL" is (k & 63, 1, 2), of "UNITBB.PAL" (3, 4, 5).
bool Test_Loader(char const* name, unsigned char* bytes) {
    // Recorded before the name is checked, so refused requests are seen too.
    Requested.push_back(name);
    const std::string n = name;
    if (n != "UNITAA.PAL" && n != "UNITBB.PAL") return false;
    for (int k = 0; k < 256; ++k) {
        const bool first = n == "UNITAA.PAL";
        // Masked to six bits, the range of a palette file's bytes: entry 64 starts again at 0.
        bytes[k * 3] = static_cast<unsigned char>(first ? (k & 63) : 3);
        bytes[k * 3 + 1] = static_cast<unsigned char>(first ? 1 : 4);
        bytes[k * 3 + 2] = static_cast<unsigned char>(first ? 2 : 5);
    }
    return true;
}

struct Library : ::testing::Test {
    void SetUp() override {
        PrimaryColorMode = 2;
        Requested.clear();
        // Clears what an earlier test left, so the library holds exactly the four colours added
        // below.
        SchemeLibrary_Destroy();
        Scheme_Theater_Suffix = Test_Suffix;
        Scheme_Palette_Loader = Test_Loader;
        char const* names[] = {"Gold", "Teal", "Rose", "Moss"};
        for (int i = 0; i < 4; ++i)
            SchemeLibrary_Add(names[i], HSVClass(static_cast<unsigned char>(i * 60), 200, 220));
    }
    void TearDown() override { SchemeLibrary_Destroy(); }
};

TEST_F(Library, ListsFollowTheTheater) {
    EXPECT_EQ(SchemeLibrary_Count(), 4);
    // No theater is set yet, so there is no list and no file is read, but the name is remembered:
    // setting the theater below loads UNITAA.PAL without another call.
    EXPECT_EQ(ColorScheme::GeneratePalette("unit"), nullptr);
    EXPECT_TRUE(Requested.empty());
    EXPECT_EQ(Palette_Scheme_Count(), 0);

    Set_Scheme_Table_Theater(TheaterType(0));
    ASSERT_EQ(Requested, std::vector<std::string>({"UNITAA.PAL"}));
    DynamicVectorClass<ColorScheme*>* list = ColorScheme::GeneratePalette("unit");
    ASSERT_NE(list, nullptr);
    // Four colours with two schemes each, first with 1 shade and then with 53, so "Teal" fills
    // positions 2 and 3. IDs in these lists start at 0, unlike those in ColorSchemes.
    ASSERT_EQ(list->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ((*list)[i]->ID, i);
        EXPECT_EQ((*list)[i]->Mode, i % 2 == 0 ? 1 : 53);
    }
    EXPECT_STREQ((*list)[2]->Name, "Teal");
    EXPECT_EQ(ColorSchemes.ID((*list)[0]), -1);
    // File bytes are six-bit: entry 10 is (10, 1, 2) times 4.
    EXPECT_EQ((*list)[0]->RemapPalette[10], RGBClass(40, 4, 8));
    // The name is compared without case, and a second request returns the list already made.
    EXPECT_EQ(ColorScheme::GeneratePalette("UNIT"), list);
    EXPECT_EQ(Palette_Scheme_Count(), 1);

    // Setting the theater already in use loads nothing. A different one loads the remembered names
    // again with its own suffix, so the list is fetched anew afterwards.
    Set_Scheme_Table_Theater(TheaterType(0));
    EXPECT_EQ(Requested.size(), 1u);
    Set_Scheme_Table_Theater(TheaterType(1));
    EXPECT_EQ(Requested.back(), "UNITBB.PAL");
    list = ColorScheme::GeneratePalette("unit");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((*list)[1]->RemapPalette[10], RGBClass(12, 16, 20));
}

// Palette schemes draw for the visible surface and map to the game palette.
TEST_F(Library, SchemesUseTheVisibleSurfaceAndTheGamePalette) {
    BSurface visible(4, 4, 1);
    Surface* const saved = VisibleSurface;
    // Set before any list is built, because a drawer takes its pixel size when it is made.
    VisibleSurface = &visible;
    Set_Scheme_Table_Theater(TheaterType(0));
    DynamicVectorClass<ColorScheme*>* list = ColorScheme::GeneratePalette("unit");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->Count(); ++i) {
        LightConvertClass const* drawer = (*list)[i]->Drawer;
        ASSERT_NE(drawer, nullptr);
        EXPECT_EQ(drawer->BytesPerPixel, 1) << "built for the visible surface's pixels";
        EXPECT_EQ(drawer->TargetPalette, &Game_Palette());
    }
    HSVClass colour(10, 20, 30);
    ColorScheme house("House", colour, Ramp_Palette(), Ramp_Palette(), 1, false);
    EXPECT_EQ(house.Drawer->BytesPerPixel, 1);
    VisibleSurface = saved;
    ColorScheme before_display("Early", colour, Ramp_Palette(), Ramp_Palette(), 1, false);
    EXPECT_EQ(before_display.Drawer->BytesPerPixel, 2) << "a 16-bit surface of their own until then";
}

TEST_F(Library, MissingAndUnsafeNamesGiveNoList) {
    Set_Scheme_Table_Theater(TheaterType(0));
    ASSERT_NE(ColorScheme::GeneratePalette("unit"), nullptr);
    EXPECT_EQ(ColorScheme::GeneratePalette("nothere"), nullptr);
    EXPECT_EQ(Requested.back(), "NOTHEREAA.PAL");
    // "UNIT" sits in bucket 3, "NOTHERE" in bucket 21: one list before the empty node.
    EXPECT_EQ(Palette_Scheme_Count(), 1);
    Requested.clear();
    // A name with a path or drive separator is turned down before the loader is called, so
    // Requested stays empty.
    for (char const* name : {"../unit", "a/unit", "c:unit", "dir\\unit"}) {
        EXPECT_EQ(ColorScheme::GeneratePalette(name), nullptr) << name;
    }
    EXPECT_TRUE(Requested.empty());
    // "../UNIT" has no list and sits in bucket 2, ahead of "UNIT": the count ends there.
    EXPECT_EQ(Palette_Scheme_Count(), 0);
    SchemeLibrary_Free();
    EXPECT_EQ(SchemeLibrary_Count(), 0);
}

// Every scheme's ramp, drawn through its lit drawer's normal row: one band of 16 cells of 4 x 4
// pixels per colour. The model builds the same ramp with the C library's sine and cosine.
TEST_F(SchemeList, GoldenSheetOfEveryRamp) {
    // Six full hues, then a grey, a black and a half-saturated colour, which cover both ends of
    // the saturation and value ranges.
    const HSVClass colours[] = {{0, 255, 255},   {40, 255, 255},  {85, 255, 255},
                                {128, 255, 255}, {170, 255, 255}, {213, 255, 255},
                                {0, 0, 200},     {0, 255, 0},     {30, 128, 180}};
    const int cell = 4, bands = int(sizeof colours / sizeof colours[0]);
    fixtures::Frame ours{16 * cell, bands * cell, 2, {}}, model = ours;
    ours.pixels.assign(size_t(ours.width) * ours.height * 2, 0);
    model.pixels = ours.pixels;
    // Fills one cell with a colour, low byte first. `at` is a byte offset: the first pixel of band
    // 1 is at (4 x 64) x 2 = 512.
    auto put = [&](fixtures::Frame& f, int band, int i, u16 value) {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const size_t at = (size_t(band * cell + y) * f.width + i * cell + x) * 2;
                f.pixels[at] = static_cast<unsigned char>(value & 0xFF);
                f.pixels[at + 1] = static_cast<unsigned char>(value >> 8);
            }
        }
    };
    const double pi = 3.14159265358979323846;
    for (int band = 0; band < bands; ++band) {
        HSVClass colour = colours[band];
        ColorScheme scheme("Band", colour, palette, palette, 53, false);
        u16 const* mid = static_cast<u16 const*>(scheme.Drawer->MidShadeTable);
        for (int i = 0; i < 16; ++i) {
            put(ours, band, i, mid[16 + i]);
            // Entry 0 does not follow the line of the others: its value angle is 11.25°, not 20°.
            // From entry 1 the saturation angle climbs by 8/3° and the value angle by 14/3°, so
            // both end at 90° for entry 15: full saturation and no brightness.
            const double s = i == 0 ? std::sin(50 * pi / 180) : std::sin((50 + i * 8.0 / 3) * pi / 180);
            const double v = i == 0 ? std::cos(11.25 * pi / 180) : std::cos((20 + i * 14.0 / 3) * pi / 180);
            // Rounding can leave the cosine of 90° a little off zero, so a result that is not
            // positive counts as 0.
            HSVClass shade(colour.Hue, static_cast<unsigned char>(colour.Saturation * s),
                           static_cast<unsigned char>(v > 0 ? colour.Value * v : 0.0));
            RGBClass c = shade;
            put(model, band, i, Pack565(c.Red, c.Green, c.Blue));
        }
    }
    auto result = gfxtest::Golden().check("scheme-ramps", ours, &model);
    EXPECT_TRUE(result.ok) << result.message;
}

} // namespace
