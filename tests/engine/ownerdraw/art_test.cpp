// The dialog pictures cached by the first window subclassed in a run (missing ones skipped, none
// read again), the two kept as 8-bit pictures, and each dialog's drawer and backdrops chosen by
// its id out of a game, per edition.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace ownerdraw_test {
namespace {

bool& Pictures_Ready() {
#if TV2_EDITION_QM
    return Game::PCXInitialized;
#else
    return OwnerDraw::Masks_Ready;
#endif
}

// A 4 x 2 picture of pixel value v at every place, entry v of its palette (v, 255 - v, 7).
std::string Art_Picture(int v) {
    BSurface s(4, 2, 1);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) s.Put_Pixel({x, y}, v);
    PaletteClass palette;
    for (int i = 0; i < 256; i++) palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), 7);
    std::vector<char> block(1 << 16);
    RAMFileClass file(block.data(), int(block.size()));
    EXPECT_EQ(Write_PCX_File(file, s, &palette), PCX_WRITTEN);
    return std::string(block.data(), size_t(file.Size()));
}

class Art : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        char const* names[256];
        int const count = ODPictureNames(names, 256);
        for (int i = 1; i < count; i++) SurfaceCache.Remove(names[i]);
        SurfaceCache.Remove("dlgback.pcx");
        Pictures_Ready() = false;
        // The name both editions use until the executable's data gives its own.
        ASSERT_STREQ(OwnerDraw::Dialog_Back_Name, "dlgback.pcx");
        Art_Dialog_Back640 = &general640;
        Art_Dialog_Back = &general;
#if TV2_EDITION_QM
        Art_Chat_Back = &chat;
#endif
    }
    void TearDown() override {
        Art_Dialog_Back640 = nullptr;
        Art_Dialog_Back = nullptr;
#if TV2_EDITION_QM
        Art_Chat_Back = nullptr;
#endif
        Opening::TearDown();
    }
    void Put(std::string const& name, int value) {
        tree.data_file(name, Art_Picture(value));
        tv2port::paths_testing::forget_listings();
    }

    SHPStruct general640{0, 640, 480, 1};
    SHPStruct general{0, 800, 600, 1};
    SHPStruct chat{0, 400, 300, 1};
};

TEST_F(Art, EachEditionListsItsPictures) {
    char const* names[256];
    EXPECT_EQ(ODPictureNames(names, 256), QM ? 192 : 134);
    EXPECT_STREQ(names[0], "dlgback.pcx");
    EXPECT_STREQ(names[1], "aegisi.pcx");
    EXPECT_STREQ(names[QM ? 191 : 133], QM ? "mpyscrnlbar10.pcx" : "pingr.pcx");
}

TEST_F(Art, TheFirstSubclassedWindowCachesThePicturesOnce) {
    Put("dlgback.pcx", 3);
    Put("aegisi.pcx", 5);
    Put("dlgsysi.pcx", 9);
    Put("dlgsysa.pcx", 40);
    Put("mpyscrnlbar10.pcx", 6);
    Open_Statics(900, {1});
    EXPECT_TRUE(Pictures_Ready());
    EXPECT_NE(ODRComponentMask, 0);

    Surface* const back = SurfaceCache.GetSurface("dlgback.pcx", nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Bytes_Per_Pixel(), 2);
    ASSERT_NE(SurfaceCache.GetSurface("aegisi.pcx", nullptr), nullptr);
    EXPECT_EQ(SurfaceCache.GetSurface("veili.pcx", nullptr), nullptr);
    EXPECT_EQ(SurfaceCache.GetSurface("mpyscrnlbar10.pcx", nullptr) != nullptr, QM);

    unsigned char palette[768] = {};
    Surface* const indexed = SurfaceCache.GetSurface("dlgsysi.pcx", palette);
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->Bytes_Per_Pixel(), 1);
    EXPECT_EQ(indexed->Get_Pixel(Point2D{1, 1}), 9);
    EXPECT_EQ(palette[9 * 3 + 1], 255 - 9);
    // The mask keeps each pixel's red: the palette's entry 40 is red 40.
    Surface* const mask = SurfaceCache.GetSurface("dlgsysa.pcx", nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Bytes_Per_Pixel(), 1);
    EXPECT_EQ(mask->Get_Pixel(Point2D{2, 0}), 40);

    // A later dialog reads no file.
    SurfaceCache.Remove("aegisi.pcx");
    Open_Statics(901, {1});
    EXPECT_EQ(SurfaceCache.GetSurface("aegisi.pcx", nullptr), nullptr);
}

TEST_F(Art, EachDialogGetsItsBackdrops) {
    HWND const plain = Open_Statics(900, {1});
    EXPECT_EQ(OwnerDraw::Control_Shape_640(plain), &general640);
    EXPECT_EQ(OwnerDraw::Control_Shape(plain), &general);
    EXPECT_EQ(OwnerDraw::Control_Drawer(plain), nullptr);
    // The chat art in the expansion; the base's only backdrop is the general one.
    HWND const score = Open_Statics(3014, {1});
    EXPECT_EQ(OwnerDraw::Control_Shape_640(score), QM ? &chat : &general);
    EXPECT_EQ(OwnerDraw::Control_Shape(score), QM ? &chat : &general);
    // Controls and windows without a record have none.
    EXPECT_EQ(OwnerDraw::Control_Shape(MainWindow), nullptr);
    EXPECT_EQ(OwnerDraw::Control_Shape_640(MainWindow), nullptr);
    EXPECT_EQ(OwnerDraw::Set_Control_Art(MainWindow), nullptr);
}

// The side selection (148) is drawn on its own backdrop in the expansion, the skirmish set-up
// (258) on set 188's once that set is loaded at 800 wide; the animated controls take the side
// selection's pictures, the score frame and the wait cursor.
TEST_F(Art, EachDialogTakesItsSetsBackdropAndItsControlsTheirPictures) {
    SHPStruct button{0, 800, 600, 1}, side{0, 60, 40, 1}, corner{0, 20, 20, 1}, strip{0, 10, 200, 1},
        frame{0, 100, 50, 1};
    Art_Button_Back = &button;
    Art_Side_Animation = &side;
    Art_Button_Corner = &corner;
    Art_Side_Strip = &strip;
    Art_Score_Frame = &frame;
    // The base edition's side selection is drawn on the general backdrop at every size.
    HWND const sides = Open_Statics(148, {1770, 1771, 1772});
    EXPECT_EQ(OwnerDraw::Control_Shape(sides), QM ? &button : &general);
    EXPECT_EQ(OwnerDraw::Control_Shape_640(sides), QM ? &button : &general);
    struct Picture {
        HWND dialog;
        int control;
        SHPStruct* want;
    };
    HWND const score = Open_Statics(259, {1835});
    std::vector<Picture> const pictures = {
        {sides, 1770, &side},
        {sides, 1771, QM ? nullptr : &corner},
        {sides, 1772, QM ? &corner : &strip},
        {score, 1835, &frame},
    };
    for (Picture const& p : pictures) {
        OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(GetDlgItem(p.dialog, p.control));
        ASSERT_NE(data, nullptr) << p.control;
        EXPECT_EQ(data->AnimShape, p.want) << p.control;
        EXPECT_FALSE(data->AnimShapeFlag) << p.control;
    }
    Art_Button_Back = Art_Side_Animation = Art_Button_Corner = Art_Side_Strip = Art_Score_Frame = nullptr;
#if TV2_EDITION_QM
    // Not loaded: no backdrop picture, the general one at 640.
    HWND const setup = Open_Statics(258, {1});
    EXPECT_EQ(OwnerDraw::Control_Shape(setup), nullptr);
    EXPECT_EQ(OwnerDraw::Control_Shape_640(setup), &general640);
    fixtures::ShapeFrame solid;
    solid.width = 8;
    solid.height = 6;
    solid.pixels.assign(48, 3);
    std::vector<uint8_t> const bytes = fixtures::make_shape_file(8, 6, {solid});
    tree.data_file("BDSET.SHP", std::string(bytes.begin(), bytes.end()));
    tree.data_file("BDSET.PAL", std::string(768, '\x10'));
    tv2port::paths_testing::forget_listings();
    ASSERT_TRUE(Name_Backdrop_Set(188, "BDSET.SHP", "BDSET.PAL"));
    int const width = VideoModeWidth;
    VideoModeWidth = 800;
    Load_Backdrop_Art_188();
    ASSERT_NE(Get_Backdrop_Shape_188(), nullptr);
    // 189 shares 188's set.
    for (unsigned id : {258u, 189u}) {
        HWND const again = Open_Statics(id, {1});
        EXPECT_EQ(OwnerDraw::Control_Shape(again), Get_Backdrop_Shape_188()) << id;
        EXPECT_EQ(OwnerDraw::Control_Shape_640(again), &general640) << id;
        EXPECT_EQ(OwnerDraw::Control_Drawer(again), Get_Backdrop_Drawer_188()) << id;
    }
    Free_Backdrop_Art_188();
    Name_Backdrop_Set(188, nullptr, nullptr);
    VideoModeWidth = width;
#endif
}

TEST_F(Art, InAMultiplayerGameADialogKeepsNoArt) {
    Session.InGame = 1;
    HWND const dialog = Open_Statics(3014, {1});
    EXPECT_EQ(OwnerDraw::Control_Drawer(dialog), nullptr);
    EXPECT_EQ(OwnerDraw::Control_Shape(dialog), nullptr);
    EXPECT_EQ(OwnerDraw::Control_Shape_640(dialog), nullptr);
}

} // namespace
} // namespace ownerdraw_test
