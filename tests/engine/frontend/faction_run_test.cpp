// The territory campaign's faction dialog as the campaign's entry runs it (a controlled dialog),
// answered through the window emulation's input: a click on its cancel control chooses no side.
#include <gtest/gtest.h>

#include <windows.h>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "online/vnsentry.h"
#include "tests/engine/frontend/dialog_world.h"
#include "winport/user32/toggle.h"

namespace faction_run_test {

using dialog_world::DialogWorld;
using dialog_world::Templates;

// The faction dialog: its cancel control at the foot, the sides' picture above it.
std::vector<uint8_t> Faction_Template() {
    tv2test::TemplateLayout layout;
    layout.style = 0x84000040u;
    layout.cx = 200;
    layout.cy = 100;
    layout.face = "MS Sans Serif";
    tv2test::TemplateItem cancel;
    cancel.id = Ventralis::FACTION_CANCEL;
    cancel.style = 0x50010000u;
    cancel.x = 140;
    cancel.y = 80;
    cancel.cx = 50;
    cancel.cy = 14;
    cancel.class_field.ordinal = 0x80;
    cancel.title.text = "GUI:Cancel";
    layout.items.push_back(cancel);
    return tv2test::write_template(layout);
}

class FactionRun : public DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        Templates()[Ventralis::FACTION_DIALOG] = Faction_Template();
        GameActive = false;
        ReadyToQuit = 0;
    }
    void TearDown() override {
        ReadyToQuit = 0;
        DialogWorld::TearDown();
    }
};

TEST_F(FactionRun, ACancelClickChoosesNoSideAndClosesTheDialog) {
    bool seen = false;
    Then([&seen] {
        seen = WS_Top_Window_ID() == Ventralis::FACTION_DIALOG;
        int x = 0, y = 0;
        ASSERT_EQ(tv2port_top_dialog_control_center(Ventralis::FACTION_CANCEL, &x, &y), 1);
        LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
        PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
        PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
    });
    EXPECT_EQ(Do_VNS_Faction_Choice_Menu(), Ventralis::FACTION_NONE);
    EXPECT_TRUE(seen) << "the faction dialog was not on top";
    EXPECT_EQ(DialogStackCount, 0);
}

} // namespace faction_run_test
