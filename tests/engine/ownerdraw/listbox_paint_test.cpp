// The owner-drawn list's painting read back from the screen in the 5-6-5 format, every expected
// pixel worked out by hand from the kit's colours: the empty list's dimmed background and frame,
// the selection fill, a cell text cut to "..." inside its column, the gauge fills by value, and
// columns that reach the list's right edge.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "winuser_controls.h"

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/listbox.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/engine/ownerdraw/row_font.h"
#include "tests/fixtures/font_files.h"

namespace ownerdraw_test {
namespace {

constexpr UINT ODM_ADDSTRINGW = 1229;
constexpr int ROW = 5; // the test font's height 3, plus 2

// 565 values of the kit's colours, packed by hand (each channel's top bits).
constexpr int RED = 0xF800;         // frame 0x0000FF
constexpr int YELLOW = 0xFFE0;      // primary text 0x00FFFF
constexpr int SELECTED = 0xF000;    // 0x0000FF blended at 255: (255 * 0xF800 >> 8) & 0xF800
constexpr int BEVEL_LIGHT = 0xA5F8; // 0xC5BEA7: red 0xA7 >> 3 = 20, green 0xBE >> 2 = 47, blue 0xC5 >> 3 = 24
constexpr int BEVEL_SHADOW = 0x6BD0; // 0x807A68: 13, 30, 16
// The white screen under the list dimmed by alpha 0: each channel times 255 >> 8.
constexpr int BACK = 0xF7DE;

class ListPaint : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        odtest::Use_565();
        // The shown screen the list keeps under it: white.
        shown.Fill(0xFFFF);
        saved_visible = VisibleSurface;
        VisibleSurface = &shown;
        font = Row_Font();
        saved_font = BitFont::Instance;
        BitFont::Instance = font.get();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        layout.items = {Item(300, 0x83, "", CHILD)};
        resources.dialogs[921] = tv2test::write_template(layout);
        dialog = Open(921);
        ASSERT_NE(dialog, nullptr);
        list = GetDlgItem(dialog, 300);
        // Inner area 198 x 50: ten whole rows.
        MoveWindow(list, 10, 10, 200, 52, FALSE);
        Pump();
    }
    void TearDown() override {
        VisibleSurface = saved_visible;
        Painted::TearDown();
        BitFont::Instance = saved_font;
    }
    void Repaint() {
        InvalidateRect(list, nullptr, FALSE);
        Pump();
    }
    // The list's inner area on the screen, inside its one-pixel inset.
    TRect<int> Inner() {
        RECT r{};
        OwnerDraw_GetRectangle(list, &r);
        return {int(r.left) + 1, int(r.top) + 1, int(r.right - r.left) - 2, int(r.bottom - r.top) - 2};
    }
    int At(int x, int y) { return AlternateSurface->Get_Pixel({x, y}); }

    BSurface shown{800, 600, 2};
    Surface* saved_visible = nullptr;
    std::unique_ptr<BitFont> font;
    BitFont* saved_font = nullptr;
    HWND dialog = nullptr;
    HWND list = nullptr;
};

TEST_F(ListPaint, AnEmptyListShowsItsDimmedBackgroundInsideItsFrame) {
    // The list keeps the shown white screen under it, dimmed by its alpha 0: each channel times
    // 255 >> 8, so 0xF800 -> 0xF000, 0x07E0 -> 0x07C0, 0x001F -> 0x001E.
    ASSERT_EQ(OwnerDraw::Find_Data(list)->DimAlpha, 0);
    // Mark the whole screen so that anything the paint leaves out shows.
    AlternateSurface->Fill(0x0841);
    Repaint();
    TRect<int> const in = Inner();
    for (int x = in.X; x < in.X + in.Width; x += 7)
        for (int y = in.Y; y < in.Y + in.Height; y += 3) ASSERT_EQ(At(x, y), BACK) << x << "," << y;
    EXPECT_EQ(At(in.X + in.Width - 1, in.Y + in.Height - 1), BACK);
    // Two frame pixels outside the inner area on each side.
    int const mid_y = in.Y + in.Height / 2, mid_x = in.X + in.Width / 2;
    int const outer = QM ? BEVEL_LIGHT : RED, inner = QM ? BEVEL_SHADOW : RED;
    int const outer_far = QM ? BEVEL_SHADOW : RED, inner_far = QM ? BEVEL_LIGHT : RED;
    EXPECT_EQ(At(in.X - 2, mid_y), outer);
    EXPECT_EQ(At(in.X - 1, mid_y), inner);
    EXPECT_EQ(At(mid_x, in.Y - 2), outer);
    EXPECT_EQ(At(mid_x, in.Y - 1), inner);
    EXPECT_EQ(At(in.X + in.Width, mid_y), inner_far);
    EXPECT_EQ(At(in.X + in.Width + 1, mid_y), outer_far);
    EXPECT_EQ(At(mid_x, in.Y + in.Height), inner_far);
    EXPECT_EQ(At(mid_x, in.Y + in.Height + 1), outer_far);
    // Beyond the frame the screen is untouched, and no bar was drawn or added.
    EXPECT_EQ(At(in.X - 3, mid_y), 0x0841);
    EXPECT_EQ(At(in.X + in.Width + 2, mid_y), 0x0841);
    EXPECT_EQ(SendMessageA(list, ODM_GETSCROLLBAR, 0, 0), 0);
}

TEST_F(ListPaint, SelectionFillCutTextAndGaugesShowInTheirRows) {
    for (int i = 0; i < 10; ++i) SendMessageA(list, ODM_ADDSTRINGW, 0, LPARAM(u" "));
    SendMessageA(list, ODM_ADDCOLUMN, 20, 0);
    SendMessageA(list, ODM_ADDCOLUMN, 32, 40);
    OwnerDraw::CellData text;
    text.kind = 1;
    text.text = u"ABCDEFGH";
    SendMessageA(list, ODM_SETCELL, MAKEWPARAM(0, 4), LPARAM(&text));
    // Gauges far enough apart that their 12-pixel bars do not overlap.
    struct Gauge {
        int row, value, pixel, columns;
    } const gauges[] = {
        // 0xC00000 blue; full.
        {0, -1, 0x0018, 32},
        // 0x00C000 green; 32 * (299 * 65536 / 1000) >> 16 = 9.
        {3, 299, 0x0600, 9},
        // 0x00C0C0 yellow; 32 * 19660 >> 16 = 9.
        {6, 300, 0xC600, 9},
        // 0x0000C0 red; half of 32.
        {8, 500, 0xC000, 16},
    };
    for (Gauge const& g : gauges) {
        OwnerDraw::CellData cell;
        cell.kind = 3;
        cell.value = g.value;
        SendMessageA(list, ODM_SETCELL, MAKEWPARAM(40, g.row), LPARAM(&cell));
    }
    SendMessageA(list, LB_SETCURSEL, 5, 0);
    Repaint();
    TRect<int> const in = Inner();
    auto row_y = [&](int row) { return in.Y + row * ROW; };

    // The selected row is filled across the list, away from any cell.
    for (int x = in.X + 80; x < in.X + in.Width; x += 11) EXPECT_EQ(At(x, row_y(5) + 2), SELECTED) << x;
    EXPECT_EQ(At(in.X + 100, row_y(4) + 2), BACK);
    EXPECT_EQ(At(in.X + 100, row_y(6) + 4), BACK);

    for (Gauge const& g : gauges) {
        int const y = row_y(g.row) + 1, x0 = in.X + 40;
        EXPECT_EQ(At(x0, y), g.pixel) << g.value;
        EXPECT_EQ(At(x0 + g.columns - 1, y), g.pixel) << g.value;
        EXPECT_NE(At(x0 + g.columns, y), g.pixel) << g.value;
    }

    // The text row: solid runs of the glyphs, the last three 1 wide ("..."), none past 20.
    int text_y = -1;
    for (int y = row_y(4); y < row_y(5) && text_y < 0; ++y)
        for (int x = in.X; x < in.X + 20; ++x)
            if (At(x, y) == YELLOW) text_y = y;
    ASSERT_GE(text_y, 0) << "no text painted in row 4";
    std::vector<int> runs;
    for (int x = in.X, run = 0; x <= in.X + 40; ++x) {
        if (At(x, text_y) == YELLOW) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    for (int x = in.X + 20; x < in.X + 40; ++x) EXPECT_NE(At(x, text_y), YELLOW) << x;
    ASSERT_GE(runs.size(), 4u);
    // 20 pixels: "...", 6 wide, leaves 14 for three capitals (advance 4 each).
    std::vector<int> const expected{3, 3, 3, 1, 1, 1};
    EXPECT_EQ(runs, expected);
}

TEST_F(ListPaint, ColumnsAtTheRightEdgeDrawNothingBesideTheList) {
    // The inner area is 198 wide. A column at 150 without a width has 48 pixels: "ABCDEFGH" (32)
    // fits whole. One at 195 has 3, less than "..." (6); one at 210 lies past the edge.
    for (int i = 0; i < 3; ++i) SendMessageA(list, ODM_ADDSTRINGW, 0, LPARAM(u" "));
    struct Column {
        int x;
        char16_t const* text;
    } const columns[] = {{150, u"ABCDEFGH"}, {195, u"ABCDEFGH"}, {210, u"ABC"}};
    for (Column const& c : columns) {
        SendMessageA(list, ODM_ADDCOLUMN, 0, c.x);
        for (int row = 0; row < 3; ++row) {
            OwnerDraw::CellData cell;
            cell.kind = 1;
            cell.text = c.text;
            SendMessageA(list, ODM_SETCELL, MAKEWPARAM(c.x, row), LPARAM(&cell));
        }
    }
    AlternateSurface->Fill(0x0841);
    Repaint();
    TRect<int> const in = Inner();
    for (int row = 0; row < 3; ++row) {
        int lit_inside = 0, lit_near_edge = 0, lit_outside = 0;
        for (int y = in.Y + row * ROW; y < in.Y + (row + 1) * ROW; ++y) {
            for (int x = in.X + 150; x < in.X + 182; ++x) lit_inside += At(x, y) == YELLOW;
            for (int x = in.X + 182; x < in.X + in.Width; ++x) lit_near_edge += At(x, y) == YELLOW;
            for (int x = in.X + in.Width; x < in.X + 260; ++x) lit_outside += At(x, y) == YELLOW;
        }
        // Eight capitals 3 wide on the font's 3 rows.
        EXPECT_EQ(lit_inside, 8 * 3 * 3) << row;
        EXPECT_EQ(lit_near_edge, 0) << row;
        EXPECT_EQ(lit_outside, 0) << row;
    }
}

} // namespace
} // namespace ownerdraw_test
