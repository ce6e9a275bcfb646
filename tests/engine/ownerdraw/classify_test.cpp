// Controls of game-styled dialogs classified as the dialog opens: typed captions and their pace,
// pictures, animations, edge insets and dimming, in and out of a game, per edition; and the
// small services a control without a record leaves untouched.
#include <gtest/gtest.h>

#include <windows.h>

#include "foundation/globals.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "winport/user32/window.h"

namespace ownerdraw_test {
namespace {

// Fixture for opening a dialog under a chosen template number and reading back the record each
// control got. The tables answer by dialog and control number together, so the numbers in these
// tests matter: 1685 is a typed help line in dialog 107 but a plain static in dialog 900. Tests
// read the record through OwnerDraw::Find_Data, or ask the classifying functions directly.
class Classifying : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        saved_rule = Rule;
        Rule = &rules;
        // A number no other expected value uses, so a TypingSound of 42 can only have come from
        // these rules.
        rules.MessageCharTyped = 42;
    }
    void TearDown() override {
        // Rule points into this fixture while a test runs, so it has to be put back before the
        // fixture and its rules are destroyed.
        Rule = saved_rule;
        Opening::TearDown();
    }
    RulesClass rules;
    RulesClass* saved_rule = nullptr;
};

TEST_F(Classifying, TheTablesGiveEachControlItsLook) {
    struct Case {
        char const* what;
        unsigned dialog;
        int control;
        bool in_game;
        int draw_mode;
        int interval, step, glow, sound;
        int inset;
    };
    // Typed statics: 1; picture: 2; animated: 4.
    Case const cases[] = {
        {"help line out of a game", 107, 1685, false, 1, 15, 3, 16, -1, 0},
        {"help line in a game", 107, 1685, true, 0, 0, 0, 0, -1, 0},
        {"score message", 259, 1780, false, 1, 15, 3, 16, 42, 0},
        {"score line", 259, 1848, false, 1, 60, 1, 32, -1, 0},
        {"title line", 148, 1684, false, 1, 30, 1, 8, -1, 0},
        {"lobby label", 188, 1448, false, 1, 30, 1, 8, -1, 14},
        {"side picture", 148, 1820, false, 4, 0, 0, 0, -1, 37},
        {"flag picture", 188, 1750, false, 2, 0, 0, 0, -1, 0},
        {"score 3014 player", 3014, 1041, false, 1, 30, 1, 32, -1, 0},
        {"score 3014 kills", 3014, 1050, false, 1, 60, 1, 64, -1, 0},
        {"score 3014 line 1931", 3014, 1931, false, QM ? 1 : 0, QM ? 30 : 0, QM ? 1 : 0, QM ? 32 : 0, -1, 0},
        {"score 3014 line 1697", 3014, 1697, false, QM ? 0 : 1, 30, 1, 32, -1, 0},
        {"setup label 3014", 3014, 1448, false, QM ? 1 : 0, QM ? 30 : 0, QM ? 1 : 0, QM ? 8 : 0, -1,
         QM ? 14 : 0},
        {"dialog 274 title", 274, 1684, false, QM ? 1 : 0, QM ? 30 : 0, QM ? 1 : 0, QM ? 8 : 0, -1, 0},
        {"plain", 900, 1685, false, 0, 0, 0, 0, -1, 0},
    };
    for (Case const& c : cases) {
        Session.InGame = c.in_game ? 1 : 0;
        HWND const dialog = Open_Statics(c.dialog, {c.control});
        ASSERT_NE(dialog, nullptr) << c.what;
        HWND const control = GetDlgItem(dialog, c.control);
        OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(control);
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_EQ(data->DrawMode, c.draw_mode) << c.what;
        EXPECT_EQ(data->EdgeInset, c.inset) << c.what;
        if (c.draw_mode == 1) {
            // A freshly opened caption stands at count 1 and is not yet animating; typing waits
            // until the control is told to start.
            EXPECT_EQ(data->TypedCount, 1) << c.what;
            EXPECT_EQ(data->TypingInterval, c.interval) << c.what;
            EXPECT_EQ(data->TypingStep, c.step) << c.what;
            EXPECT_EQ(data->TypingGlow, c.glow) << c.what;
            EXPECT_EQ(data->TypingSound, c.sound) << c.what;
            EXPECT_FALSE(data->Animating) << c.what;
        } else {
            EXPECT_EQ(data->TypingSound, -1) << c.what;
        }
        // Dialog numbers repeat between rows, so each window goes before the next row opens its
        // own.
        DestroyWindow(dialog);
    }
}

// Uses a dialog and control the tables do know, opened without records. With a record, 1780 in
// dialog 259 has step 3, glow 16 and the rules' sound 42; here it must fall back to step 1, glow 8
// and sound -1, which shows that the lookup needs the record and not just the numbers.
TEST_F(Classifying, AControlOfADialogWithoutARecordGetsEveryDefault) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.items = {Item(1780, 0x82, "", CHILD), Item(1670, 0x80, "", CHILD | 11)};
    resources.dialogs[259] = tv2test::write_template(layout);
    HWND const dialog = Open_Plain(259);
    ASSERT_NE(dialog, nullptr);
    HWND const control = GetDlgItem(dialog, 1780);
    // Clears the paint left over from opening, so that a pending paint at the end could only come
    // from the refused picture.
    ValidateRect(control, nullptr);
    EXPECT_FALSE(Is_Tested_Control(dialog, control));
    EXPECT_FALSE(Is_Special_Control(dialog, control));
    EXPECT_FALSE(OwnerDraw::Is_Animated_Control(dialog, control));
    EXPECT_EQ(Control_Typing_Interval(dialog, control), 15);
    EXPECT_EQ(Control_Typing_Step(dialog, control), 1);
    EXPECT_EQ(Control_Typing_Glow(dialog, control), 8);
    EXPECT_EQ(Typed_Char_Sound(dialog, control), -1);
    EXPECT_EQ(Control_Sound_Slot(dialog, control), 0);
    EXPECT_EQ(OwnerDraw::Control_Text_Style(dialog, control), 0);
    EXPECT_FALSE(Is_Owner_Tested_Control(dialog, GetDlgItem(dialog, 1670)));
    EXPECT_FALSE(OwnerDraw::Is_Default_Button(dialog, GetDlgItem(dialog, 1670)));
    EXPECT_FALSE(Is_Plain_Control(GetDlgItem(dialog, 1670)));
    // Without a record a picture is not taken and nothing is made.
    OwnerDraw::Set_Control_Image(control, reinterpret_cast<Surface*>(0x1000));
    // Null here means both that the control had no record and that offering it a picture did not
    // create one.
    EXPECT_EQ(OwnerDraw::Find_Data(control), nullptr);
    EXPECT_FALSE(tv2port::window_of(control)->paint_pending);
}

TEST_F(Classifying, AnimationsRunAtTheirRates) {
    HWND const dialog = Open_Statics(196, {1961});
    HWND const control = GetDlgItem(dialog, 1961);
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(control);
    ASSERT_NE(data, nullptr);
    // The wait cursor animates only when started, 50 ms a frame (the expansion's row).
    EXPECT_EQ(data->DrawMode, QM ? 4 : 0);
    EXPECT_EQ(OwnerDraw::Control_Animation_Rate(dialog, control), QM ? 50 : 0);
    // A rate alone does not start an animation: in the edition with the 50 ms row the delay is
    // still 0 and nothing runs.
    EXPECT_EQ(data->TimerDelay, 0);
    EXPECT_FALSE(data->Animating);
    DestroyWindow(dialog);

    HWND const side = Open_Statics(148, {1820});
    HWND const picture = GetDlgItem(side, 1820);
    EXPECT_EQ(OwnerDraw::Control_Animation_Rate(side, picture), 100);
    // The side picture starts by itself: its first period is 1 ms.
    EXPECT_EQ(OwnerDraw::Find_Data(picture)->TimerDelay, 1);
    EXPECT_TRUE(OwnerDraw::Find_Data(picture)->Animating);
}

TEST_F(Classifying, TextFieldsOfCentredDialogsAreDimmedButNotDropDownLists) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.cx = 200;
    layout.cy = 100;
    // Class 0x85 is a combo box: style 3 is a pure drop-down list, style 2 has an edit part and so
    // counts as a text field. 0x81 is an edit control and 0x82 a static, which is not dimmed.
    layout.items = {Item(10, 0x85, "", CHILD | 3), Item(11, 0x85, "", CHILD | 2),
                    Item(12, 0x81, "", CHILD, 4, 40), Item(13, 0x82, "", CHILD)};
    resources.dialogs[195] = tv2test::write_template(layout);
    HWND const dialog = Open(195);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OwnerDraw::Find_Data(GetDlgItem(dialog, 10))->DimAlpha, 0);
    EXPECT_EQ(OwnerDraw::Find_Data(GetDlgItem(dialog, 11))->DimAlpha, 192);
    // The edit field's entry window stands in for it.
    EXPECT_EQ(OwnerDraw::Find_Data(GetDlgItem(dialog, 12))->DimAlpha, 192);
    EXPECT_EQ(OwnerDraw::Find_Data(GetDlgItem(dialog, 13))->DimAlpha, 0);
    EXPECT_EQ(OwnerDraw::Find_Data(dialog)->ArtKind, 2);
}

TEST_F(Classifying, APictureGoesOnlyToAControlWithARecord) {
    HWND const dialog = Open_Statics(188, {1750});
    HWND const control = GetDlgItem(dialog, 1750);
    ValidateRect(control, nullptr);
    // Without this the last check would pass on a paint still pending from opening, whether or not
    // the picture asked for one.
    ASSERT_FALSE(tv2port::window_of(control)->paint_pending);
    // A made-up address that is only compared. No messages may be pumped while it is set, since
    // painting the control could draw through it.
    Surface* const picture = reinterpret_cast<Surface*>(0x2000);
    OwnerDraw::Set_Control_Image(control, picture);
    EXPECT_EQ(OwnerDraw::Find_Data(control)->Image, picture);
    EXPECT_EQ(OwnerDraw::Find_Data(control)->DrawMode, 2);
    EXPECT_TRUE(tv2port::window_of(control)->paint_pending);
}

TEST_F(Classifying, TypedStaticsAreToldToStartAfterTheSlideIn) {
    HWND const dialog = Open_Statics(148, {1684, 1000});
    // The static procedure starts a typed caption it is told to start: the plain static, made a
    // typed one too, would start if it were told.
    OwnerDraw::WinData* const plain = OwnerDraw::Find_Data(GetDlgItem(dialog, 1000));
    // Has to come before the enumeration. A plain static would stay still whatever it was told,
    // and the last check would then prove nothing about who was told.
    plain->DrawMode = 1;
    EnumChildWindows(dialog, OwnerDraw::Reset_Tested_Control, 0);
    OwnerDraw::WinData const* const typed = OwnerDraw::Find_Data(GetDlgItem(dialog, 1684));
    EXPECT_TRUE(typed->Animating);
    EXPECT_EQ(typed->TypedCount, 1);
    EXPECT_FALSE(plain->Animating);
}

TEST_F(Classifying, TypingStopsOnceTheGlowHasRunOffTheCaption) {
    HWND const dialog = Open_Statics(148, {1684});
    HWND const control = GetDlgItem(dialog, 1684);
    OwnerDraw::WinData* const data = OwnerDraw::Find_Data(control);
    ASSERT_NE(data, nullptr);
    // Ten characters, the 10 in the stopping count. The literal is char16_t because WCHAR has
    // 16-bit units even where wchar_t is wider.
    data->Set_Wide_Text(reinterpret_cast<WCHAR const*>(u"0123456789"));
    data->TypingStep = 1;
    data->TypingGlow = 16;
    data->TypedCount = 1;
    // Counts only the steps that returned true. The step that reaches the end returns false and is
    // not counted, so 25 true steps and the last one make 26, taking the count from 1 to 27. The
    // limit of 100 ends the loop if typing never stops.
    int ticks = 0;
    while (OwnerDraw::Step_Typing(control) && ticks < 100) ++ticks;
    // 16 + 10 + 1, reached on the 26th tick; later ticks change nothing.
    EXPECT_EQ(data->TypedCount, 27);
    EXPECT_EQ(ticks + 1, 26);
    EXPECT_FALSE(OwnerDraw::Step_Typing(control));
    EXPECT_EQ(data->TypedCount, 27);
}

TEST_F(Classifying, KeysOfHandledMessagesHashWindowTimesMessage) {
    // The handle is wider than 32 bits on purpose: only its low half, 3, may enter the hash,
    // giving 3 * 1175 = 3525. It names no window and is never used as one.
    OwnerDraw::CtrlMsgData const key{reinterpret_cast<HWND>(uintptr_t(0x1'0000'0003)), 1175};
    EXPECT_EQ(Hash_CtrlMsg(key), 3u * 1175u);
    EXPECT_EQ(Hash_HWND(key.Window), 3u);
    OwnerDraw::CtrlMsgData const same{key.Window, 1175};
    OwnerDraw::CtrlMsgData const other{key.Window, 1176};
    EXPECT_TRUE(key == same);
    // Equality must look at the message as well as the window, or two messages of one control
    // would share an entry.
    EXPECT_FALSE(key == other);
}

TEST_F(Classifying, TheNextTabStopTakesTheFocus) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.items = {Item(1, 0x80, "", CHILD | WS_TABSTOP), Item(2, 0x80, "", CHILD | WS_TABSTOP)};
    resources.dialogs[901] = tv2test::write_template(layout);
    HWND const dialog = Open(901);
    HWND const first = GetDlgItem(dialog, 1);
    // The focus starts on the first button, so finding it on the second shows that the call moved
    // it.
    SetFocus(first);
    EXPECT_TRUE(Focus_Next_Tab_Item(first, false));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 2));

    tv2test::TemplateLayout alone;
    alone.style = WS_VISIBLE;
    alone.items = {Item(1, 0x80, "", CHILD | WS_TABSTOP)};
    resources.dialogs[902] = tv2test::write_template(alone);
    HWND const single = GetDlgItem(Open(902), 1);
    // With a single tab stop there is nowhere else to go, and the answer is false rather than true
    // for landing on the same control.
    EXPECT_FALSE(Focus_Next_Tab_Item(single, true));
}

// Each default that both editions share is reached through a pair of names and must hold the same
// value in either. Colours keep red in the low byte, so 0x00FFFF is yellow.
TEST_F(Classifying, TheDefaultsAreTheTablesValues) {
    OwnerDraw::OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(ControlInsetPx, Border_Width), 1);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(ScrollButtonBevelAlpha, Glow_Color), 127);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color), 0x00FFFFu);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(ImeCompositionTextColor, Tab_Text_Color), 0x009F9Fu);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(AltSelectionFillColor, Pressed_Fill_Color), 0x626262u);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(DisabledOverlayAlpha, Dim_Alpha), 96);
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(TooltipBackgroundColor, Dark_Brown_Color), 0x221B0Bu);
#if TV2_EDITION_QM
    EXPECT_EQ(OwnerDraw::BevelLightColor, 0xC5BEA7u);
    EXPECT_EQ(OwnerDraw::BevelShadowColor, 0x807A68u);
#endif
    // Subclassing puts a changed default back.
    OwnerDraw::OWNERDRAW_NAME(CaretColor, White_Color) = 1;
    // Any opened dialog will do, as it is the subclassing that resets the colours. A colour
    // changed by hand therefore lasts only until the next dialog opens.
    Open_Statics(900, {1});
    EXPECT_EQ(OwnerDraw::OWNERDRAW_NAME(CaretColor, White_Color), 0xFFFFFFu);
}

} // namespace
} // namespace ownerdraw_test
