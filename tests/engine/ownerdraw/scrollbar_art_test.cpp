// The owner-drawn scroll bar's pictures on the back surface: the thumb's head, tiled middle and
// foot where the position puts it, and the arrows' released and pressed pictures in their boxes,
// in the plain and the alternate look. Each picture is one colour, so every row of the bar tells
// which picture lies there; the expected pixel is the cached picture's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "winuser_controls.h"

#include "frontend/windlg.h"
#include "graphics/surface.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/fixtures/picture_files.h"

namespace ownerdraw_test {
namespace {

struct ArtPicture {
    char const* name;
    int height;
    std::array<uint8_t, 3> colour;
};

// 18 wide, the bar's inner width; heads and feet 3 rows, the middle 2 (so that it must tile),
// arrows the 22-row box.
ArtPicture const BAR_ART[] = {
    {"sbgript.pcx", 3, {200, 0, 0}},        {"sbgripm.pcx", 2, {0, 200, 0}},
    {"sbgripb.pcx", 3, {0, 0, 200}},        {"uparrowr.pcx", 22, {200, 200, 0}},
    {"dnarrowr.pcx", 22, {0, 200, 200}},    {"uparrowp.pcx", 22, {200, 0, 200}},
    {"dnarrowp.pcx", 22, {96, 96, 96}},     {"gsbgript.pcx", 3, {248, 128, 0}},
    {"gsbgripm.pcx", 2, {128, 248, 0}},     {"gsbgripb.pcx", 3, {0, 128, 248}},
    {"guparrowr.pcx", 22, {248, 248, 128}}, {"gdnarrowr.pcx", 22, {128, 248, 248}},
};

class ScrollBarArt : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        odtest::Use_565();
        for (ArtPicture const& p : BAR_ART) {
            std::vector<uint8_t> const bmp =
                fixtures::bmp_file(18, p.height, {p.colour}, std::vector<uint8_t>(size_t(18 * p.height), 0));
            ASSERT_TRUE(SurfaceCache.CacheBMP(p.name, bmp.data(), int(bmp.size()), 0, 2)) << p.name;
        }
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 240;
        layout.items = {Item(300, 0x84, "", CHILD | 1)};
        resources.dialogs[941] = tv2test::write_template(layout);
        dialog = Open(941);
        ASSERT_NE(dialog, nullptr);
        bar = GetDlgItem(dialog, 300);
        ASSERT_NE(bar, nullptr);
        // Client 20 x 202: inner 18 x 200 inside the 1-pixel inset; with a maximum of 10 the
        // thumb is 81 rows (200 less 0.2 x ln 11 x 200, truncated) and travels the 75 rows between
        // the arrow boxes' 22 and its own length: its top is 22 + 7.5 x position.
        MoveWindow(bar, 10, 10, 20, 202, FALSE);
        SendMessageA(bar, SBM_SETRANGE, 0, 10);
    }
    void TearDown() override {
        for (ArtPicture const& p : BAR_ART) SurfaceCache.Remove(p.name);
        Painted::TearDown();
    }

    // The bar painted at `position`: per inner row, the letter of the picture in the middle column
    // ('h' head, 'm' middle, 'f' foot, 'u'/'d' released arrows, 'U'/'D' pressed, '.' none).
    std::string Rows(int position, bool alternate) {
        // SBM_SETPOS leaves the position at 0; the scroll information sets any.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, 10, 0, position, 0};
        SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
        SendMessageA(bar, ODM_SETALTLOOK, 0, alternate ? 1 : 0);
        AlternateSurface->Fill(0);
        // A control paints only after its dialog: the dialog's paint repaints its children.
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
        RECT r{};
        OwnerDraw_GetRectangle(bar, &r);
        char const letters[] = "hmfudUD";
        std::string rows;
        for (int y = 0; y < 200; ++y) {
            int const pixel = AlternateSurface->Get_Pixel({int(r.left) + 1 + 9, int(r.top) + 1 + y});
            char found = '.';
            for (int i = 0; i < 7; ++i) {
                ArtPicture const& p = BAR_ART[alternate && i < 5 ? i + 7 : i];
                if (pixel == SurfaceCache.GetSurface(p.name, nullptr)->Get_Pixel({0, 0})) found = letters[i];
            }
            rows += found;
        }
        return rows;
    }

    HWND dialog = nullptr;
    HWND bar = nullptr;
};

std::string Expected_Rows(int thumb_top, char up, char down) {
    std::string rows(200, '.');
    rows.replace(0, 22, 22, up);
    rows.replace(size_t(thumb_top), 81, 81, 'm');
    rows.replace(size_t(thumb_top), 3, 3, 'h');
    rows.replace(size_t(thumb_top + 78), 3, 3, 'f');
    rows.replace(178, 22, 22, down);
    return rows;
}

TEST_F(ScrollBarArt, TheThumbAndArrowsShowTheirPicturesWhereThePositionPutsThem) {
    struct Case {
        int position, thumb_top;
        bool alternate;
    };
    // Position 4: 22 + 4 x 75 / 10 = 52; position 10: 97, the thumb's foot at rows 175-177 just
    // above the down arrow's box.
    for (Case const& c :
         {Case{0, 22, false}, Case{4, 52, false}, Case{10, 97, false}, Case{0, 22, true}, Case{10, 97, true}})
        EXPECT_EQ(Rows(c.position, c.alternate), Expected_Rows(c.thumb_top, 'u', 'd'))
            << c.position << (c.alternate ? " alternate" : "");
}

TEST_F(ScrollBarArt, AHeldArrowShowsItsPressedPicture) {
    SendMessageA(bar, SBM_SETPOS, 5, TRUE);
    POINT p{10, 5};
    ClientToScreen(bar, &p);
    SetCursorPos(int(p.x), int(p.y));
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    // The press stepped the view up one: position 4.
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 4);
    EXPECT_EQ(Rows(4, false), Expected_Rows(52, 'U', 'd'));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(Rows(4, false), Expected_Rows(52, 'u', 'd'));
}

} // namespace
} // namespace ownerdraw_test
