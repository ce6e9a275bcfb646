// The closed combo box's colour swatch read back from the screen in 5-6-5, worked out by hand from
// the kit's full-weight blend: items 0 to 49 with a colour fill the box less its arrow, shrunk by
// 2 pixels; an item without a colour, or with swatches off, leaves the box dimmed. And an open
// list's too-long row, cut to "..." within its client width less 20.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "winuser_controls.h"

#include "frontend/windlg.h"
#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "ownerdraw/combo.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/engine/ownerdraw/row_font.h"
#include "tests/fixtures/font_files.h"

namespace ownerdraw_test {
namespace {

constexpr UINT ODM_CB_ADDSTRINGW = 1218;
// 0x0000FF blended at weight 255: (255 * 0xF800 >> 8) & 0xF800; 0x00FF00: (255 * 0x07E0 >> 8) & 0x07E0.
constexpr int RED_SWATCH = 0xF000, GREEN_SWATCH = 0x07C0;

class ComboPaint : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        // The printer makes a font of its own, which goes at once for the row font.
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        printer = new BitText;
        Release_Font(BitFont::Instance);
        font = Row_Font();
        BitFont::Instance = font.get();
        BitText::Instance = printer;
        odtest::Use_565();
        shown.Fill(0xFFFF);
        saved_visible = VisibleSurface;
        VisibleSurface = &shown;
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        layout.items = {Item(400, 0x85, "", CHILD | 3)};
        resources.dialogs[931] = tv2test::write_template(layout);
        dialog = Open(931);
        ASSERT_NE(dialog, nullptr);
        combo = GetDlgItem(dialog, 400);
        MoveWindow(combo, 10, 10, 120, 24, FALSE);
        SendMessageA(combo, ODM_INITCONTROL, 0, 0);
        for (char16_t const* name : {u"Red", u"Green", u"Plain"})
            SendMessageA(combo, ODM_CB_ADDSTRINGW, 0, LPARAM(name));
        SendMessageA(combo, ODM_SETITEMCOLOR, 0, 0x0000FF);
        SendMessageA(combo, ODM_SETITEMCOLOR, 1, 0x00FF00);
        Pump();
    }
    void TearDown() override {
        if (combo != nullptr && OwnerDraw::Combo_Drop_Window(combo) != nullptr)
            SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
        VisibleSurface = saved_visible;
        Painted::TearDown();
        BitFont::Instance = nullptr;
        delete printer;
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
    }
    int Swatch_Pixel(int current, bool swatches) {
        SendMessageA(combo, ODM_SETCOLORSWATCHES, 0, swatches ? 1 : 0);
        SendMessageA(combo, CB_SETCURSEL, WPARAM(current), 0);
        AlternateSurface->Fill(0x0841);
        InvalidateRect(combo, nullptr, FALSE);
        Pump();
        RECT r{};
        OwnerDraw_GetRectangle(combo, &r);
        // Inside the swatch, clear of the text's left edge and of the arrow's 20 pixels.
        return AlternateSurface->Get_Pixel({int(r.left) + 90, int(r.top) + 3});
    }

    std::unique_ptr<BitFont> font;
    BitFont* saved_font = nullptr;
    BitText* printer = nullptr;
    BitText* saved_printer = nullptr;
    BSurface shown{800, 600, 2};
    Surface* saved_visible = nullptr;
    HWND dialog = nullptr;
    HWND combo = nullptr;
};

TEST_F(ComboPaint, TheClosedBoxShowsTheCurrentItemsColour) {
    struct Case {
        int current;
        bool swatches;
        int pixel; // -1: not a swatch colour
    };
    for (Case const& c :
         {Case{0, true, RED_SWATCH}, Case{1, true, GREEN_SWATCH}, Case{2, true, -1}, Case{0, false, -1}}) {
        int const p = Swatch_Pixel(c.current, c.swatches);
        if (c.pixel >= 0) {
            EXPECT_EQ(p, c.pixel) << c.current;
        } else {
            EXPECT_NE(p, RED_SWATCH) << c.current << " " << c.swatches;
            EXPECT_NE(p, GREEN_SWATCH) << c.current << " " << c.swatches;
            EXPECT_NE(p, 0x0841) << "the dimmed box is painted";
        }
    }
    // The swatch keeps 2 pixels inside the box and off the arrow.
    Swatch_Pixel(0, true);
    RECT r{};
    OwnerDraw_GetRectangle(combo, &r);
    int const x0 = int(r.left), y0 = int(r.top), w = int(r.right - r.left);
    EXPECT_EQ(AlternateSurface->Get_Pixel({x0 + 2, y0 + 2}), RED_SWATCH);
    EXPECT_NE(AlternateSurface->Get_Pixel({x0 + 1, y0 + 2}), RED_SWATCH);
    EXPECT_EQ(AlternateSurface->Get_Pixel({x0 + w - 20 - 3, y0 + 2}), RED_SWATCH);
    EXPECT_NE(AlternateSurface->Get_Pixel({x0 + w - 20 - 2, y0 + 2}), RED_SWATCH);
    EXPECT_EQ(AlternateSurface->Get_Pixel({x0 + 50, y0 + 24 - 3}), RED_SWATCH);
    EXPECT_NE(AlternateSurface->Get_Pixel({x0 + 50, y0 + 24 - 2}), RED_SWATCH);
}

TEST_F(ComboPaint, AnOpenListsTooLongRowEndsInAnEllipsisWithinItsWidthLess20) {
    std::u16string const long_name(36, u'W');
    SendMessageA(combo, ODM_CB_ADDSTRINGW, 0, LPARAM(long_name.c_str()));
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    SendMessageA(combo, CB_SHOWDROPDOWN, 1, 0);
    HWND const drop = OwnerDraw::Combo_Drop_Window(combo);
    ASSERT_NE(drop, nullptr);
    Pump();
    InvalidateRect(drop, nullptr, FALSE);
    Pump();
    RECT r{}, client{};
    OwnerDraw_GetRectangle(drop, &r);
    GetClientRect(drop, &client);
    int const h = int(SendMessageA(combo, 0x154 /* CB_GETITEMHEIGHT */, 0, 0));
    ASSERT_EQ(h, 9) << "the font's height 3, plus 6";
    constexpr int INK = 0xFFE0; // the primary text colour 0x00FFFF in 5-6-5
    // Row 3's glyph runs along the first line that holds ink.
    std::vector<int> runs;
    int last_ink = -1;
    for (int y = int(r.top) + 3 * h; y < int(r.top) + 4 * h && runs.empty(); ++y) {
        int run = 0;
        for (int x = int(r.left); x <= int(r.right); ++x) {
            if (x < int(r.right) && AlternateSurface->Get_Pixel({x, y}) == INK) {
                ++run;
                last_ink = x;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
    }
    // Capitals advance 4, the dots 2: as many capitals as leave room for "...", then the dots.
    int const room = int(client.right) - 20;
    int const capitals = (room - 6) / 4;
    std::vector<int> expected(size_t(capitals), 3);
    expected.insert(expected.end(), {1, 1, 1});
    EXPECT_EQ(runs, expected) << "room " << room;
    EXPECT_LT(last_ink, int(r.left) + 3 + room) << "the cut text keeps within the width less 20";
}

} // namespace
} // namespace ownerdraw_test
