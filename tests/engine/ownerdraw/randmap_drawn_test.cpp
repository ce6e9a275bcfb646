// The demo's random-map dialog (template 261) prepared by the owner-drawn layer and filled by the
// dialog's own settings writer: each setting combo holds its items with the current one chosen,
// and the time combo's open list draws its four rows with the current one in the selection's fill.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "winuser_controls.h"

#include "frontend/windlg.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "ownerdraw/combo.h"
#include "ownerdraw/ownerdraw.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "rmg/mapseed.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/engine/ownerdraw/row_font.h"
#include "tests/fixtures/demo_dialogs.h"

namespace ownerdraw_test {
namespace {

// The selection's fill, 0x0000FF at full weight in 5-6-5: (255 * 0xF800 >> 8) & 0xF800.
constexpr int RANDMAP_RED_FILL = 0xF000;

class RandomMapDrawn : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        row_font = std::make_unique<RowFontInUse>();
        odtest::Use_565();
        saved_settings = RandomMapGen.Settings;
        resources.dialogs[RMD_TEMPLATE] = tv2demo::Random_Map_Dialog_Template();
        dialog = Open(RMD_TEMPLATE);
        ASSERT_NE(dialog, nullptr);
        // The template's dialog is hidden until its runner shows it.
        ShowWindow(dialog, SW_SHOW);
        RandomMapGen.Settings.Time = 2;
        RandomMapGen.Settings.NumPlayers = 2;
        RandomMapGen.Settings.Set_Settings(dialog);
        Pump();
    }
    void TearDown() override {
        HWND const time = dialog != nullptr ? GetDlgItem(dialog, RMD_TIME) : nullptr;
        if (time != nullptr && OwnerDraw::Combo_Drop_Window(time) != nullptr)
            SendMessageA(time, CB_SHOWDROPDOWN, 0, 0);
        RandomMapGen.Settings = saved_settings;
        Painted::TearDown();
        row_font.reset();
    }

    std::unique_ptr<RowFontInUse> row_font;
    MapSeedClass saved_settings;
    HWND dialog = nullptr;
};

TEST_F(RandomMapDrawn, TheCombosHoldTheirItemsAndTheOpenListDrawsItsRows) {
    struct Case {
        int id, count;
    };
    for (Case const& c : {Case{RMD_TIME, 4}, Case{RMD_MAP_TYPE, 4}, Case{RMD_SIZE, 4}, Case{RMD_THEATER, 2},
                          Case{RMD_RESOURCES, 4}}) {
        HWND const combo = GetDlgItem(dialog, c.id);
        ASSERT_NE(combo, nullptr) << c.id;
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), c.count) << c.id;
        EXPECT_GE(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << c.id;
    }
    HWND const time = GetDlgItem(dialog, RMD_TIME);
    EXPECT_EQ(SendMessageA(time, CB_GETCURSEL, 0, 0), 2);
    SendMessageA(time, CB_SHOWDROPDOWN, 1, 0);
    HWND const drop = OwnerDraw::Combo_Drop_Window(time);
    ASSERT_NE(drop, nullptr);
    Pump();
    AlternateSurface->Fill(0);
    InvalidateRect(drop, nullptr, FALSE);
    Pump();
    RECT r{};
    OwnerDraw_GetRectangle(drop, &r);
    int const h = int(SendMessageA(time, 0x154 /* CB_GETITEMHEIGHT */, 0, 0));
    ASSERT_GT(h, 1);
    // Four rows, one item height each; the chosen row 2 in the fill, down the list's left column.
    EXPECT_EQ(int(r.bottom - r.top), 4 * h);
    for (int row = 0; row < 4; ++row) {
        int const pixel = AlternateSurface->Get_Pixel({int(r.left) + 1, int(r.top) + row * h + h / 2});
        EXPECT_EQ(pixel == RANDMAP_RED_FILL, row == 2) << "row " << row << " pixel " << pixel;
    }
}

} // namespace
} // namespace ownerdraw_test
