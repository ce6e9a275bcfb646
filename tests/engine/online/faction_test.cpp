// The territory campaign's faction dialog on a prepared fixture dialog: the side under the pointer
// as the hit-test messages bring it, a release that chooses only over a side, and the cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include "graphics/videomode.h"
#include "online/vnsentry.h"
#include "ownerdraw/dialogs.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

class FactionDialog : public ownerdraw_test::Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 340;
        layout.cy = 300;
        layout.items = {
            ownerdraw_test::Item(Ventralis::FACTION_CANCEL, 0x80, "", ownerdraw_test::CHILD, 4, 280)};
        resources.dialogs[Ventralis::FACTION_DIALOG] = tv2test::write_template(layout);
        // As the dialog stack makes it: the creation record carries the controller.
        DialogCreateParam record{Ventralis::FACTION_DIALOG, reinterpret_cast<LPARAM>(&control)};
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(Ventralis::FACTION_DIALOG), MainWindow,
                                    Faction_Select_Dialog_Proc, reinterpret_cast<LPARAM>(&record));
        ASSERT_NE(dialog, nullptr);
    }
    void Point_At(int x, int y) { SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
    Ventralis::FactionSelectDialogControl control;
    HWND dialog = nullptr;
};

TEST_F(FactionDialog, ThePointerLightsTheSideUnderIt) {
    struct Case {
        int x, y, side;
    };
    Case const cases[] = {{16, 20, 2},   {363, 135, 2}, {364, 100, 0}, {250, 300, 3}, {200, 300, 0},
                          {15, 20, 0},   {130, 215, 2}, {175, 261, 2}, {176, 262, 0}, {495, 421, 3},
                          {496, 421, 0}, {252, 180, 2}, {300, 180, 3}};
    for (Case const& c : cases) {
        Point_At(c.x, c.y);
        EXPECT_EQ(control.Hover, c.side) << c.x << "," << c.y;
        EXPECT_EQ(Ventralis::Faction_At(c.x, c.y), c.side) << c.x << "," << c.y;
    }
    EXPECT_FALSE(control.Is_Done());
}

TEST_F(FactionDialog, AReleaseChoosesOnlyOverASide) {
    Point_At(200, 300);
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(200, 300));
    EXPECT_FALSE(control.Is_Done());
    Point_At(250, 300);
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(250, 300));
    EXPECT_TRUE(control.Is_Done());
    EXPECT_EQ(control.Get_Window(), 1);
    EXPECT_EQ(control.Hover, 3);
    // Once done the pointer changes nothing.
    Point_At(16, 20);
    EXPECT_EQ(control.Hover, 3);
}

TEST_F(FactionDialog, CancelEndsWithoutAChoice) {
    Point_At(16, 20);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Ventralis::FACTION_CANCEL, 0), 0);
    EXPECT_TRUE(control.Is_Done());
    EXPECT_EQ(control.Get_Window(), -1);
}
