// The owner-drawn message box over the demo data's templates: the template by kind and flag, the
// buttons each kind shows, the answers of clicks made through the window emulation's input and of
// the Cancel command, the idle routine's close, and the empty text that shows nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/msgbox.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "foundation/strtable.h"
#include "lobby/netdlg.h"
#include "lobby/odmsgbox.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/demo_dialogs.h"
#include "winport/user32/toggle.h"

namespace odmsgbox_test {

using dialog_world::Asked;
using dialog_world::DemoBoxWorld;
using dialog_world::Templates;

char16_t const TEXT[] = u"Change the screen to 640 by 480?";
// The owner-drawn layer's read of a control's 16-bit text.
constexpr UINT TEXT_GET_WIDE = 1203;

// A left click at the centre of the top dialog's control, posted to the main window as the host
// posts the pointer's buttons.
void Click(int id) {
    int x = 0, y = 0;
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1) << "no control " << id;
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// The box's template as it was asked for last; the reference template that preparing a dialog
// measures once does not count.
unsigned Last_Template() {
    for (auto i = Asked().rbegin(); i != Asked().rend(); ++i) {
        if (*i != 198) return *i;
    }
    return 0u;
}

// Which of the buttons 1, 2, 6 and 7 of the top dialog are visible.
std::set<int> Shown_Buttons() {
    std::set<int> shown;
    for (int id : {IDOK, IDCANCEL, OD_BOX_YES, OD_BOX_NO}) {
        HWND const button = GetDlgItem(WS_Top_Window(), id);
        if (button != nullptr && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0) shown.insert(id);
    }
    return shown;
}

int Idle_Calls = 0;
bool Idle_Closes = false;
bool Count_Idle() {
    ++Idle_Calls;
    return Idle_Closes;
}

class OwnerDrawnBox : public DemoBoxWorld {
protected:
    void SetUp() override {
        DemoBoxWorld::SetUp();
        Idle_Calls = 0;
        Idle_Closes = false;
    }
};

TEST_F(OwnerDrawnBox, EachKindOpensItsTemplateShowsItsButtonsAndAnswersTheClickedOne) {
    struct Case {
        char const* what;
        int type;
        bool flag;
        unsigned expected_template;
        std::set<int> shown;
        int clicked; // 0: the Cancel command instead
        int expected;
    } const cases[] = {
        {"OK alone", OD_BOX_OK, false, 208, {IDOK}, IDOK, 1},
        {"OK and Cancel, OK", OD_BOX_OK_CANCEL, false, 252, {IDOK, IDCANCEL}, IDOK, 1},
        {"OK and Cancel, Cancel", OD_BOX_OK_CANCEL, false, 252, {IDOK, IDCANCEL}, IDCANCEL, 2},
        {"yes and no, yes", OD_BOX_YES_NO, false, 294, {OD_BOX_YES, OD_BOX_NO}, OD_BOX_YES, 6},
        {"yes and no, no", OD_BOX_YES_NO, false, 294, {OD_BOX_YES, OD_BOX_NO}, OD_BOX_NO, 7},
        {"yes and no with the flag", OD_BOX_YES_NO, true, 251, {OD_BOX_YES, OD_BOX_NO}, OD_BOX_YES, 6},
        {"OK alone with the flag", OD_BOX_OK, true, 251, {IDOK}, IDOK, 1},
        {"OK and Cancel with the flag", OD_BOX_OK_CANCEL, true, 251, {IDOK, IDCANCEL}, IDCANCEL, 2},
        {"another kind: no button, the Cancel command", 3, false, 251, {}, 0, 2},
        {"yes and no, the Cancel command", OD_BOX_YES_NO, false, 294, {OD_BOX_YES, OD_BOX_NO}, 0, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Asked().clear();
        std::set<int> shown;
        std::u16string text;
        Then([&shown, &text, clicked = c.clicked] {
            shown = Shown_Buttons();
            WCHAR read[64] = {};
            SendMessageA(GetDlgItem(WS_Top_Window(), OD_BOX_TEXT), TEXT_GET_WIDE, 64, LPARAM(read));
            text = read;
            if (clicked != 0) {
                Click(clicked);
            } else {
                // A notification that is not a click closes nothing; the command then answers.
                PostMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(OD_BOX_YES, 1), 0);
                PostMessageA(WS_Top_Window(), WM_COMMAND, IDCANCEL, 0);
            }
        });
        EXPECT_EQ(ODMessageBox(TEXT, c.type, Count_Idle, c.flag), c.expected);
        EXPECT_EQ(Last_Template(), c.expected_template);
        EXPECT_EQ(ODMessageBox_Template(c.type, c.flag), int(c.expected_template));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text, std::u16string(TEXT));
        EXPECT_GT(Idle_Calls, 0) << "the idle routine runs while the box waits";
        EXPECT_EQ(DialogStackCount, 0);
        EXPECT_EQ(_dialog_count, 0);
        EXPECT_EQ(WS_Top_Window(), nullptr);
    }
}

TEST_F(OwnerDrawnBox, AnEmptyOrMissingTextShowsNothingAndAnswersZero) {
    EXPECT_EQ(ODMessageBox(u"", OD_BOX_YES_NO, Count_Idle, true), 0);
    EXPECT_EQ(ODMessageBox(nullptr, OD_BOX_OK, Count_Idle, false), 0);
    EXPECT_TRUE(Asked().empty()) << "no template was opened";
    EXPECT_EQ(Idle_Calls, 0);
    EXPECT_EQ(DialogStackCount, 0);
}

TEST_F(OwnerDrawnBox, AnIdleRoutineThatAnswersTrueClosesItWithCancel) {
    Idle_Closes = true;
    EXPECT_EQ(ODMessageBox(TEXT, OD_BOX_YES_NO, Count_Idle, false), IDCANCEL);
    EXPECT_EQ(Idle_Calls, 1);
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(_dialog_count, 0);
}

TEST_F(OwnerDrawnBox, ABoxOverAnOpenDialogLeavesItOnTopAgain) {
    HWND const below = OwnerDraw::Begin_Dialog(206, Message_Box_Proc, 0);
    ASSERT_NE(below, nullptr);
    Then([] { Click(OD_BOX_NO); });
    EXPECT_EQ(ODMessageBox(TEXT, OD_BOX_YES_NO, nullptr, false), OD_BOX_NO);
    EXPECT_EQ(DialogStackCount, 1);
    EXPECT_EQ(WS_Top_Window(), below);
    OwnerDraw::End_Dialog(below);
    EXPECT_EQ(DialogStackCount, 0);
}

// The lobby's refusals: the label's text in the one-button box, answered by its OK.
TEST_F(OwnerDrawnBox, ALobbyRefusalShowsTheLabelsTextWithOKAlone) {
    std::set<int> shown;
    std::u16string text;
    Then([&shown, &text] {
        shown = Shown_Buttons();
        WCHAR read[64] = {};
        SendMessageA(GetDlgItem(WS_Top_Window(), OD_BOX_TEXT), TEXT_GET_WIDE, 64, LPARAM(read));
        text = read;
        Click(IDOK);
    });
    Lobby_Message_Box("TXT_GAME_FULL");
    EXPECT_EQ(Last_Template(), unsigned(OD_BOX_TEMPLATE_OK));
    EXPECT_EQ(shown, std::set<int>{IDOK});
    EXPECT_EQ(text, std::u16string(StringTable::LoadString("TXT_GAME_FULL")));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(WS_Top_Window(), nullptr);
}

TEST_F(OwnerDrawnBox, AClosingApplicationEndsTheWait) {
    Then([] { ReadyToQuit = 1; });
    EXPECT_EQ(ODMessageBox(TEXT, OD_BOX_OK, nullptr, false), IDCANCEL);
    EXPECT_EQ(DialogStackCount, 0);
}

} // namespace odmsgbox_test
