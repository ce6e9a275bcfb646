// The owner-drawn button family on a dialog opened and prepared through the window emulation, the
// player's clicks posted to the main window as the host delivers them: push-button clicks and
// flashing, radio buttons that keep their check in the standard procedure, check boxes that toggle
// only on their box, group-box frames, and the disabled caption colour by side.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/odbuttons.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_sound.h"

namespace ownerdraw_test {
namespace {

constexpr UINT BM_GETCHECK_ = 0xF0;
constexpr UINT BM_SETCHECK_ = 0xF1;
constexpr UINT BM_SETSTATE_ = 0xF3;

constexpr int MAIN_BUTTON = 41, CLICK = 42, CHECK_SOUND = 43;
enum : int { PUSH_A = 200, PUSH_B, RADIO_A, RADIO_B, CHECK, GROUP, GROUP_TITLED };

tv2test::TemplateItem Sized(tv2test::TemplateItem item, int16_t cx, int16_t cy) {
    item.cx = cx;
    item.cy = cy;
    return item;
}

class Buttons : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        saved_rule = Rule;
        Rule = new RulesClass;
        Rule->GUIMainButtonSound = MAIN_BUTTON;
        Rule->GenericClick = CLICK;
        Rule->GUICheckboxSound = CHECK_SOUND;
        OwnerDraw::Set_Last_Push_Look('u');

        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 400;
        layout.cy = 300;
        layout.items = {
            Sized(Item(PUSH_A, 0x80, "", CHILD | 11, 10, 10, "A"), 60, 24),
            Sized(Item(PUSH_B, 0x80, "", CHILD | 11, 80, 10, "B"), 60, 24),
            Sized(Item(RADIO_A, 0x80, "", CHILD | 9, 10, 50), 60, 24),
            Sized(Item(RADIO_B, 0x80, "", CHILD | 9, 80, 50), 60, 24),
            Sized(Item(CHECK, 0x80, "", CHILD | 3, 10, 90), 100, 18),
            Sized(Item(GROUP, 0x80, "", CHILD | 7, 10, 130), 120, 50),
            Sized(Item(GROUP_TITLED, 0x80, "", CHILD | 7, 150, 130, "TST:Known"), 120, 50),
        };
        resources.dialogs[950] = tv2test::write_template(layout);
        dialog = Open(950);
        ASSERT_NE(dialog, nullptr);
        Pump();
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        delete Rule;
        Rule = saved_rule;
        Painted::TearDown();
    }

    HWND At(int id) const { return GetDlgItem(dialog, id); }
    OwnerDraw::WinData& Data(int id) const { return *OwnerDraw::Find_Data(At(id)); }
    LRESULT Standard(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return CallWindowProcA(OwnerDraw::Find_Original_Proc(At(id)), At(id), message, wparam, lparam);
    }
    RECT Screen(int id) const {
        RECT r{};
        GetWindowRect(At(id), &r);
        return r;
    }
    // The player's button at (x, y) of the control, posted to the main window as the host does.
    void Mouse(UINT message, int id, int x, int y) const {
        RECT const r = Screen(id);
        PostMessageA(MainWindow, message, message == WM_LBUTTONUP ? 0 : 0x0001,
                     MAKELPARAM(int(r.left) + x, int(r.top) + y));
        Pump();
    }
    void Click(int id, int x, int y) const {
        Mouse(WM_LBUTTONDOWN, id, x, y);
        Mouse(WM_LBUTTONUP, id, x, y);
    }

    HWND dialog = nullptr;
    RulesClass* saved_rule = nullptr;
};

TEST_F(Buttons, TheClassTableGivesEachButtonItsProcedure) {
    struct Row {
        int id;
        WNDPROC procedure;
    } const rows[] = {{PUSH_A, OwnerDraw::OwnerDrawButtonHandler},
                      {RADIO_A, OwnerDraw::AutoRadioButtonHandler},
                      {CHECK, OwnerDraw::CheckBoxButtonHandler},
                      {GROUP, OwnerDraw::GroupBoxButtonHandler}};
    for (Row const& row : rows) {
        WNDPROC procedure = nullptr;
        ASSERT_TRUE(OwnerDraw::SubclassProcs.getValue(At(row.id), procedure));
        EXPECT_EQ(procedure, row.procedure) << row.id;
    }
}

// The click is heard when a button is drawn down after a look drawn up by any button.
TEST_F(Buttons, ASecondPushButtonClicksOnlyAfterAnUpLook) {
    Mouse(WM_LBUTTONDOWN, PUSH_A, 5, 5);
    EXPECT_EQ(tv2test::HeardSounds.Count(MAIN_BUTTON), 1);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 1) << "first down look after the up looks of opening";
    EXPECT_EQ(OwnerDraw::Last_Push_Look(), 'd');
    // B drawn down while A's down look was the last: no click.
    SendMessageA(At(PUSH_B), BM_SETSTATE_, 1, 0);
    Pump();
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 1);
    SendMessageA(At(PUSH_B), BM_SETSTATE_, 0, 0);
    Mouse(WM_LBUTTONUP, PUSH_A, 5, 5);
    EXPECT_EQ(OwnerDraw::Last_Push_Look(), 'u');
    // After up looks, B pressed by the player clicks again.
    Mouse(WM_LBUTTONDOWN, PUSH_B, 5, 5);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 2);
    EXPECT_EQ(tv2test::HeardSounds.Count(MAIN_BUTTON), 2);
    Mouse(WM_LBUTTONUP, PUSH_B, 5, 5);
}

TEST_F(Buttons, AFlashingButtonAlternatesEverySecondUntilFlashZero) {
    tv2test::FakeClock clock;
    OwnerDraw::WinData& data = Data(PUSH_A);
    SendMessageA(At(PUSH_A), ODM_FLASH, 0, 1);
    EXPECT_TRUE(data.Flashing);
    // A second start keeps the one timer.
    SendMessageA(At(PUSH_A), ODM_FLASH, 0, 1);
    bool const phases[] = {true, false, true};
    for (bool phase : phases) {
        clock.advance_ms(999);
        Pump();
        EXPECT_EQ(data.FlashPhase, !phase) << "not before the second is up";
        clock.advance_ms(1);
        Pump();
        EXPECT_EQ(data.FlashPhase, phase);
    }
    SendMessageA(At(PUSH_A), ODM_FLASH, 0, 0);
    EXPECT_FALSE(data.Flashing);
    EXPECT_FALSE(data.FlashPhase);
    clock.advance_ms(3000);
    Pump();
    EXPECT_FALSE(data.FlashPhase) << "the timer is gone";
}

TEST_F(Buttons, ACheckBoxTogglesOnlyOnItsBox) {
    struct Case {
        int x, y;
        int checked_after;
        int sounds_after;
    } const cases[] = {
        {5, 5, 1, 1},   // on the box
        {18, 5, 1, 1},  // the caption's first column
        {60, 9, 1, 1},  // the caption
        {17, 17, 0, 2}, // the box's last pixel
    };
    for (Case const& c : cases) {
        Click(CHECK, c.x, c.y);
        EXPECT_EQ(SendMessageA(At(CHECK), BM_GETCHECK_, 0, 0), c.checked_after) << c.x << "," << c.y;
        EXPECT_EQ(tv2test::HeardSounds.Count(CHECK_SOUND), c.sounds_after) << c.x << "," << c.y;
    }
}

TEST_F(Buttons, RadioChecksReachTheStandardProcedureCheckBoxesKeepTheirs) {
    SendMessageA(At(RADIO_A), BM_SETCHECK_, 1, 0);
    EXPECT_EQ(Standard(RADIO_A, BM_GETCHECK_), 1);
    EXPECT_EQ(SendMessageA(At(RADIO_A), BM_GETCHECK_, 0, 0), 1);
    SendMessageA(At(CHECK), BM_SETCHECK_, 1, 0);
    EXPECT_EQ(Standard(CHECK, BM_GETCHECK_), 0);
    EXPECT_EQ(SendMessageA(At(CHECK), BM_GETCHECK_, 0, 0), 1);
    // A checked radio button takes no second click: no sound, still checked.
    Click(RADIO_A, 5, 5);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 0);
    Click(RADIO_B, 5, 5);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 1);
    EXPECT_EQ(SendMessageA(At(RADIO_B), BM_GETCHECK_, 0, 0), 1);
}

TEST_F(Buttons, CheckBoxValueAndFlagSelectAndAnswer) {
    HWND const box = At(CHECK);
    EXPECT_EQ(SendMessageA(box, ODM_GETCONTROLFLAG, 0, 0), 0);
    SendMessageA(box, ODM_SETCONTROLFLAG, 0, 7);
    EXPECT_EQ(SendMessageA(box, ODM_GETCONTROLFLAG, 0, 0), 1);
    SendMessageA(box, ODM_SETCONTROLVALUE, 0, 1);
    EXPECT_TRUE(Data(CHECK).ControlValue);
    SendMessageA(box, ODM_SETCONTROLFLAG, 0, 0);
    EXPECT_EQ(SendMessageA(box, ODM_GETCONTROLFLAG, 0, 0), 0);
}

// The frame's top row at the box's top (no font: height 0), from the left edge to the right.
TEST_F(Buttons, AGroupBoxWithoutCaptionHasUnbrokenTopLines) {
    RECT const plain = Screen(GROUP), titled = Screen(GROUP_TITLED);
    int const lit = OwnerDraw::Color_To_Pixel(int(QM ? 0xC5BEA7 : 0x0000FF));
    auto top_row = [&](RECT const& r, int x) {
        return AlternateSurface->Get_Pixel({int(r.left) + x, int(r.top)});
    };
    int const width = int(plain.right - plain.left);
    for (int x = 0; x < width - 1; ++x) EXPECT_EQ(top_row(plain, x), lit) << x;
    // With a caption the top line breaks over text width + 12 after left + 8 (no font: 12).
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(top_row(titled, x), lit) << x;
    for (int x = 9; x < 20; ++x) EXPECT_NE(top_row(titled, x), lit) << x;
    for (int x = 20; x < width - 1; ++x) EXPECT_EQ(top_row(titled, x), lit) << x;
    if (QM) {
        // The groove's second line, one pixel in, in the shadow colour; the corners averaged.
        int const shade = OwnerDraw::Color_To_Pixel(0x807A68);
        EXPECT_EQ(AlternateSurface->Get_Pixel({int(plain.left) + 5, int(plain.top) + 1}), shade);
        EXPECT_EQ(top_row(plain, width - 1), OwnerDraw::Color_To_Pixel(0xA29C87));
    }
}

TEST_F(Buttons, TheDisabledCaptionColourFollowsTheScenarioSide) {
    auto scenario = std::make_unique<ScenarioClass>();
    ScenarioClass* const saved_scen = Scen;
    Scen = scenario.get();
    struct Row {
        bool in_game;
        bool side0;
        int colour;
    } const rows[] = {{true, true, 0x755200}, {true, false, 0x000048}, {false, true, 0x000048}};
    for (Row const& row : rows) {
        Session.InGame = row.in_game ? 1 : 0;
#if TV2_EDITION_QM
        scenario->PlayerSide = row.side0 ? 0 : 1;
#else
        scenario->IsPlayerSide0 = row.side0;
#endif
        // Rounded to 5-6-5 by hand: 82 keeps 80 of its green, 117 keeps 112 of its blue.
        int const expected = row.colour == 0x755200 ? 0x2705000 : 0x2000048;
        EXPECT_EQ(OwnerDraw::Disabled_Button_Color(), expected) << row.in_game << row.side0;
    }
    Session.InGame = 0;
    Scen = saved_scen;
}

} // namespace
} // namespace ownerdraw_test
