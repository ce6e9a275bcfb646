// The map preview's picture kept in a map file, packed into the paletted form the lobby sends,
// unpacked from it, found at the head of a map file and drawn fitted into a dialog's control.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "frontend/windlg.h"
#include "frontend/loadprog.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/mappreview.h"
#include "ownerdraw/layout.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_display.h"
#include "winport/core/paths.h"

namespace {

// The display object the pictures' surfaces are made by, and its 5-6-5 pixels, as a started game
// has them.
class PreviewFormat : public ::testing::Environment {
public:
    void SetUp() override { tv2test::Start_Memory_Display(); }
    void TearDown() override {
        if (DirectDrawObject != nullptr) DirectDrawObject->Release();
        DirectDrawObject = nullptr;
    }
};
::testing::Environment* const Format565 = ::testing::AddGlobalTestEnvironment(new PreviewFormat);

int Rgb(unsigned r, unsigned g, unsigned b) {
    return int(DSurface::Pack(r, g, b));
}

// A picture whose every pixel tells its place: red from x, green from y.
DSurface* Place_Picture(int width, int height) {
    auto* image = new DSurface(width, height, 1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image->Put_Pixel(Point2D{x, y}, Rgb(unsigned(x * 8) & 0xF8, unsigned(y * 4) & 0xFC, 0x80));
    return image;
}

void Load_Text(HXINIClass& ini, std::string const& text) {
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

std::string Text_Of(INIClass const& ini) {
    std::vector<char> out(1 << 20);
    BufferPipe pipe(out.data(), int(out.size()));
    int const length = ini.Save(pipe);
    return std::string(out.data(), size_t(std::max(0, length)));
}

} // namespace

TEST(PreviewSections, APictureWrittenThenReadKeepsEveryPixelAndItsSize) {
    MapPreviewClass written;
    written.Image = Place_Picture(40, 20);
    HXINIClass ini;
    ASSERT_TRUE(written.Write_INI(ini));
    char size[64] = {};
    ini.Get_String("Preview", "Size", "", size, sizeof size);
    EXPECT_STREQ(size, "0,0,40,20");
    EXPECT_GT(ini.Entry_Count("PreviewPack"), 0);
    EXPECT_NE(written.Image, nullptr) << "a picture it had stays";

    // Through the map file's text, as a map is saved and read again.
    HXINIClass again;
    Load_Text(again, Text_Of(ini));
    MapPreviewClass read;
    ASSERT_TRUE(read.Read_INI(again));
    ASSERT_NE(read.Image, nullptr);
    ASSERT_EQ(read.Image->Get_Width(), 40);
    ASSERT_EQ(read.Image->Get_Height(), 20);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(read.Image->Get_Pixel(Point2D{x, y}), written.Image->Get_Pixel(Point2D{x, y}))
                << x << "," << y;
}

TEST(PreviewSections, MissingSizeMissingPixelsAndACutStream) {
    struct Case {
        char const* name;
        std::string text;
        bool result;
        int width, height;
    };
    // The packed form of a 4 x 2 picture, cut to its first half.
    MapPreviewClass source;
    source.Image = Place_Picture(4, 2);
    HXINIClass full;
    ASSERT_TRUE(source.Write_INI(full));
    std::string const whole = Text_Of(full);
    std::vector<Case> const cases = {
        {"no sections: an empty picture", "[Basic]\r\nName=x\r\n", true, 0, 0},
        {"a size without pixels: black of that size", "[Preview]\r\nSize=0,0,6,3\r\n", true, 6, 3},
        {"a size beyond any map's picture", "[Preview]\r\nSize=0,0,513,10\r\n", false, 0, 0},
        {"a negative size", "[Preview]\r\nSize=0,0,-4,10\r\n", false, 0, 0},
        // Pixels for 4 x 2 under a size of 4 x 3: the third row's pixels never come.
        {"a stream shorter than the size",
         whole.substr(0, whole.find("Size=")) + "Size=0,0,4,3" +
             whole.substr(whole.find("\r\n", whole.find("Size="))),
         false, 4, 3},
    };
    for (Case const& c : cases) {
        HXINIClass ini;
        Load_Text(ini, c.text);
        MapPreviewClass preview;
        EXPECT_EQ(preview.Read_INI(ini), c.result) << c.name;
        ASSERT_NE(preview.Image, nullptr) << c.name;
        EXPECT_EQ(preview.Image->Get_Width(), c.width) << c.name;
        EXPECT_EQ(preview.Image->Get_Height(), c.height) << c.name;
    }
    // The cut stream keeps the rows it had.
    HXINIClass cut;
    Load_Text(cut, cases.back().text);
    MapPreviewClass preview;
    preview.Read_INI(cut);
    EXPECT_EQ(preview.Image->Get_Pixel(Point2D{3, 1}), source.Image->Get_Pixel(Point2D{3, 1}));
    EXPECT_EQ(preview.Image->Get_Pixel(Point2D{0, 2}), 0);
}

TEST(PreviewSections, AMapFileGivesItsPreviewFromAheadOfItsMapSection) {
    tv2test::GameTree tree;
    MapPreviewClass source;
    source.Image = Place_Picture(12, 6);
    // A map file as the scenario writer leaves it: [Basic], the preview sections, then [Map]. A
    // longer [Basic] pushes [Map] past the first quarter, half and three quarters in turn.
    for (int filler : {0, 400, 1200, 3000}) {
        HXINIClass ini;
        ini.Put_String("Basic", "Name", std::string(size_t(filler), 'x').c_str());
        ASSERT_TRUE(source.Write_INI(ini));
        ini.Put_String("Map", "Size", "0,0,50,50");
        tree.data_file("HEAD.MAP", Text_Of(ini));
        tv2port::paths_testing::forget_listings();
        MapPreviewClass read;
        ASSERT_TRUE(read.Read_INI_Preview("HEAD.MAP")) << filler;
        ASSERT_NE(read.Image, nullptr);
        EXPECT_EQ(read.Image->Get_Width(), 12);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 12; x++)
                ASSERT_EQ(read.Image->Get_Pixel(Point2D{x, y}), source.Image->Get_Pixel(Point2D{x, y}))
                    << filler;
    }
    HXINIClass no_map;
    ASSERT_TRUE(source.Write_INI(no_map));
    tree.data_file("NOMAP.MAP", Text_Of(no_map));
    tv2port::paths_testing::forget_listings();
    MapPreviewClass none;
    EXPECT_FALSE(none.Read_INI_Preview("NOMAP.MAP")) << "no [Map]";
    EXPECT_FALSE(none.Read_INI_Preview("ABSENT.MAP"));
}

TEST(PalettedPreview, TheFormHalvesThePictureAndOrdersItsColoursByCount) {
    // 25 x 9 (odd both ways): the half-size copy is 12 x 4, each pixel the one at twice its place.
    MapPreviewClass preview;
    preview.Image = new DSurface(25, 9, 1);
    preview.Image->Fill(0);
    // Colour k (red k * 16, its low bits dropped by the reduction) on k of the copy's 48 pixels,
    // k = 9 down to 1: 45 pixels; black keeps the last 3. Ten distinct colours.
    int placed = 0;
    for (int k = 9; k >= 1; k--) {
        for (int n = 0; n < k; n++, placed++)
            preview.Image->Put_Pixel(Point2D{2 * (placed % 12), 2 * (placed / 12)},
                                     Rgb(unsigned(k * 16 + 8), 0, 0));
    }
    // Pixels at odd places are not in the copy.
    preview.Image->Put_Pixel(Point2D{1, 1}, Rgb(0, 0, 248));
    int size = 0;
    std::unique_ptr<unsigned char[]> block(preview.Create_Paletted_Preview(64, size));
    ASSERT_NE(block, nullptr);
    auto le32 = [&](int at) {
        return int(unsigned(block[size_t(at)]) | unsigned(block[size_t(at) + 1]) << 8 |
                   unsigned(block[size_t(at) + 2]) << 16 | unsigned(block[size_t(at) + 3]) << 24);
    };
    EXPECT_EQ(le32(0), 12);
    EXPECT_EQ(le32(4), 4);
    EXPECT_EQ(le32(8), 64);
    EXPECT_EQ(size, 12 + 2 * 64 + 12 * 4);
    auto colour = [&](int i) { return int(block[size_t(12 + 2 * i)] | block[size_t(13 + 2 * i)] << 8); };
    // By count 9..4, then black and colour 3 at three each: the lower 12-bit colour (black) first.
    std::vector<int> const order = {0x900, 0x800, 0x700, 0x600, 0x500, 0x400, 0x000, 0x300, 0x200, 0x100};
    for (int i = 0; i < 10; i++) EXPECT_EQ(colour(i), order[size_t(i)]) << i;
    for (int i = 10; i < 64; i++) EXPECT_EQ(colour(i), 0) << "unused entry " << i;
    unsigned char const* indices = block.get() + 12 + 128;
    placed = 0;
    for (int k = 9; k >= 1; k--)
        for (int n = 0; n < k; n++, placed++) EXPECT_EQ(indices[placed], k >= 4 ? 9 - k : 10 - k) << placed;
    for (; placed < 48; placed++) EXPECT_EQ(indices[placed], 6) << "black is entry 6";

    MapPreviewClass empty;
    int none = -1;
    EXPECT_EQ(empty.Create_Paletted_Preview(64, none), nullptr);
    EXPECT_EQ(none, 0);
}

TEST(PalettedPreview, TheUnpackedPictureIsThePalettedReductionPixelForPixel) {
    MapPreviewClass host;
    host.Image = Place_Picture(64, 32);
    int size = 0;
    std::unique_ptr<unsigned char[]> block(host.Create_Paletted_Preview(64, size));
    ASSERT_NE(block, nullptr);
    MapPreviewClass guest;
    guest.Create_Preview_Surface(block.get(), size);
    ASSERT_NE(guest.Image, nullptr);
    ASSERT_EQ(guest.Image->Get_Width(), 32);
    ASSERT_EQ(guest.Image->Get_Height(), 16);
    unsigned char const* indices = block.get() + 12 + 2 * 64;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 32; x++) {
            int const index = indices[y * 32 + x];
            int const c = block[size_t(12 + 2 * index)] | block[size_t(13 + 2 * index)] << 8;
            int const expected =
                Rgb(unsigned((c >> 8 & 15) * 16), unsigned((c >> 4 & 15) * 16), unsigned((c & 15) * 16));
            ASSERT_EQ(guest.Image->Get_Pixel(Point2D{x, y}), expected) << x << "," << y;
        }
    }
    // The picture's own colours, reduced: a pixel whose 4-bit colour made the palette maps to it.
    unsigned const first = unsigned(host.Image->Get_Pixel(Point2D{0, 0}));
    EXPECT_EQ(guest.Image->Get_Pixel(Point2D{0, 0}),
              Rgb(DSurface::Red_Of(first) & 0xF0, DSurface::Green_Of(first) & 0xF0,
                  DSurface::Blue_Of(first) & 0xF0));
}

TEST(PalettedPreview, BlocksThatDoNotMatchTheirHeaderGiveAnEmptyPicture) {
    auto block_of = [](int w, int h, int n, int extra) {
        std::vector<unsigned char> b(
            size_t(std::max(0, 12 + 2 * std::max(0, n) + std::max(0, w * h) + extra)), 0);
        for (int i = 0; i < 4; i++) {
            b[size_t(i)] = static_cast<unsigned char>(unsigned(w) >> (8 * i));
            b[size_t(4 + i)] = static_cast<unsigned char>(unsigned(h) >> (8 * i));
            b[size_t(8 + i)] = static_cast<unsigned char>(unsigned(n) >> (8 * i));
        }
        return b;
    };
    struct Case {
        char const* name;
        std::vector<unsigned char> block;
        int width;
    };
    std::vector<Case> const cases = {
        {"one byte long", block_of(2, 2, 1, 1), 0},
        {"one byte short", block_of(2, 2, 1, -1), 0},
        {"wider than 512", block_of(513, 1, 1, 0), 0},
        {"more than 256 colours", block_of(1, 1, 257, 0), 0},
        {"a negative height", block_of(2, -1, 1, 2), 0},
        {"shorter than a header", std::vector<unsigned char>(11, 0), 0},
        {"as its header says", block_of(3, 2, 4, 0), 3},
    };
    for (Case const& c : cases) {
        MapPreviewClass preview;
        preview.Create_Preview_Surface(c.block.data(), int(c.block.size()));
        ASSERT_NE(preview.Image, nullptr) << c.name;
        EXPECT_EQ(preview.Image->Get_Width(), c.width) << c.name;
    }
    // An index past the palette draws its first colour.
    std::vector<unsigned char> b = block_of(2, 1, 2, 0);
    b[12] = 0x00, b[13] = 0x0F; // entry 0: red 15
    b[14] = 0xF0, b[15] = 0x00; // entry 1: green 15
    b[16] = 1, b[17] = 200;
    MapPreviewClass preview;
    preview.Create_Preview_Surface(b.data(), int(b.size()));
    EXPECT_EQ(preview.Image->Get_Pixel(Point2D{0, 0}), Rgb(0, 240, 0));
    EXPECT_EQ(preview.Image->Get_Pixel(Point2D{1, 0}), Rgb(240, 0, 0));
}

TEST(PreviewDrawing, ThePictureIsFittedAndCentredInTheControlTheRestBlack) {
    std::unique_ptr<DSurface> alternate(new DSurface(640, 480, true));
    AlternateSurface = alternate.get();
    alternate->Fill(Rgb(0, 0, 248));
    HWND const dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND const control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 50, 200, 100, dialog,
                                         reinterpret_cast<HMENU>(intptr_t(1128)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    RECT box{};
    ASSERT_TRUE(OwnerDraw_GetRectangle(control, &box));
    int const x = box.left, y = box.top;

    MapPreviewClass preview;
    // 40 x 10 in 200 x 100: k = min(5000, 10000) thousandths, drawn 200 x 50 from (x, y + 25).
    preview.Image = new DSurface(40, 10, 1);
    preview.Image->Fill(Rgb(248, 0, 0));
    preview.Image->Put_Pixel(Point2D{39, 9}, Rgb(0, 252, 0));
    preview.Blit_Preview(dialog, 1128);
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x, y}), 0) << "above the picture: black";
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x, y + 24}), 0);
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x, y + 25}), Rgb(248, 0, 0));
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 199, y + 74}), Rgb(0, 252, 0))
        << "the last pixel, five times wide";
    // Image pixel 39 of row 9 covers columns 195-199 and rows 70-74 of the control.
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 195, y + 70}), Rgb(0, 252, 0));
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 194, y + 74}), Rgb(248, 0, 0));
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 199, y + 69}), Rgb(248, 0, 0));
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 199, y + 75}), 0) << "below the picture: black";
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x - 1, y}), Rgb(0, 0, 248)) << "outside the control: untouched";

    // A picture of no width: the control is cleared to black and nothing is drawn in it.
    alternate->Fill(Rgb(0, 0, 248));
    delete preview.Image;
    preview.Image = new DSurface(0, 10, 1);
    preview.Blit_Preview(dialog, 1128);
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 100, y + 50}), 0);
    EXPECT_EQ(alternate->Get_Pixel(Point2D{x + 200, y + 50}), Rgb(0, 0, 248));

    DestroyWindow(dialog);
    AlternateSurface = nullptr;
}

#if TV2_EDITION_QM
// The loading screen's map box follows the mode's width; the picture is fitted and centred in it,
// the box's rest black, the screen outside it untouched.
TEST(PreviewDrawing, TheLoadingScreensMapBoxFollowsTheModesWidth) {
    std::unique_ptr<ScenarioClass> scenario(new ScenarioClass);
    Scen = scenario.get();
    int const kept_width = VideoModeWidth;
    struct Case {
        int mode_width;
        TRect<int> box;
    };
    Case const cases[] = {
        {Base_Screen_Width, TRect<int>(499, 379, 216, 166)},
        {WideScreenThreshold, TRect<int>(570, 424, 300, 260)},
        {640, TRect<int>(385, 270, 200, 200)},
    };
    for (Case const& c : cases) {
        ASSERT_NE(Base_Screen_Width, WideScreenThreshold);
        ASSERT_NE(640, WideScreenThreshold);
        VideoModeWidth = c.mode_width;
        std::unique_ptr<DSurface> screen(new DSurface(1024, 768, 1));
        screen->Fill(Rgb(0, 0, 248));
        MapPreviewClass preview;
        // 20 x 10: k = min(box width * 1000 / 20, box height * 1000 / 10); drawn S = 20k/1000 x 10k/1000.
        preview.Image = new DSurface(20, 10, 1);
        preview.Image->Fill(Rgb(248, 0, 0));
        preview.DrawMap(*screen);
        int const k = std::min(c.box.Width * 1000 / 20, c.box.Height * 1000 / 10);
        int const sw = 20 * k / 1000, sh = 10 * k / 1000;
        int const mx = (c.box.Width - sw) / 2, my = (c.box.Height - sh) / 2;
        EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X - 1, c.box.Y}), Rgb(0, 0, 248)) << c.mode_width;
        EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X + mx, c.box.Y + my}), Rgb(248, 0, 0)) << c.mode_width;
        EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X + c.box.Width - 1 - mx, c.box.Y + c.box.Height - 1 - my}),
                  Rgb(248, 0, 0))
            << c.mode_width;
        if (my > 0) {
            EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X + mx, c.box.Y + my - 1}), 0) << c.mode_width;
        }
        if (mx > 0) {
            EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X + mx - 1, c.box.Y + my}), 0) << c.mode_width;
        }
        EXPECT_EQ(screen->Get_Pixel(Point2D{c.box.X + c.box.Width, c.box.Y + c.box.Height}), Rgb(0, 0, 248));
    }
    VideoModeWidth = kept_width;
    Scen = nullptr;
}
#endif
