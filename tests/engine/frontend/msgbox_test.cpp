// The message box over the demo data's templates: the template by the button texts, the answers
// of clicks made through the window emulation's input and of the OK and Cancel commands, the
// flash without buttons, the cursor's hide depth, and the ends without an answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "frontend/winstub.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"
#include "winport/user32/toggle.h"

namespace msgbox_test {

using dialog_world::Asked;
using dialog_world::DemoBoxWorld;
using dialog_world::Templates;

char16_t const MESSAGE[] = u"Message";
char16_t const A[] = u"A";
char16_t const B[] = u"B";
char16_t const C[] = u"C";
char16_t const EMPTY[] = u"";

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

class MessageBox : public DemoBoxWorld {};

TEST_F(MessageBox, TheTemplateFollowsTheButtonTexts) {
    struct Case {
        char const* what;
        char16_t const *b1, *b2, *b3;
        unsigned expected;
    } const cases[] = {
        {"one button", A, nullptr, nullptr, 206},
        {"two buttons", A, B, nullptr, 288},
        {"a third button with an empty second", A, EMPTY, C, 289},
        {"three buttons", A, B, C, 289},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Asked().clear();
        Then([] { Click(1454); });
        EXPECT_EQ(BKMessageBox::Process(MESSAGE, c.b1, c.b2, c.b3), 0);
        EXPECT_EQ(Last_Template(), c.expected);
        EXPECT_EQ(DialogStackCount, 0);
        EXPECT_EQ(_dialog_count, 0);
    }
}

TEST_F(MessageBox, OnlyAMessageFlashesAndAnswersZero) {
    EXPECT_EQ(BKMessageBox::Process(MESSAGE), 0);
    EXPECT_EQ(Last_Template(), 206u);
    EXPECT_EQ(DialogStackCount, 0);
    EXPECT_EQ(_dialog_count, 0);
    EXPECT_TRUE(dialog_world::Steps().empty());
}

TEST_F(MessageBox, EachButtonAndCommandAnswers) {
    struct Case {
        char const* what;
        int control; // clicked, or 0 for the command
        WPARAM command;
        int expected;
    } const cases[] = {
        {"the first button", 1454, 0, 0},
        {"the second button", 2, 0, 1},
        {"the third button", 1455, 0, 2},
        {"Enter: the dialog's OK", 0, IDOK, 1},
        {"Escape: the dialog's Cancel", 0, IDCANCEL, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.control != 0) {
            Then([id = c.control] { Click(id); });
        } else {
            // A notification that is not a click changes nothing; the command then answers.
            Then([command = c.command] {
                PostMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(1454, 1), 0);
                PostMessageA(WS_Top_Window(), WM_COMMAND, command, 0);
            });
        }
        EXPECT_EQ(BKMessageBox::Process(MESSAGE, A, B, C), c.expected);
        EXPECT_EQ(DialogStackCount, 0);
    }
}

// The owner-drawn layer's read of a control's 16-bit text.
constexpr UINT TEXT_GET_WIDE = 1203;

// Each control's text as the shown box holds it, read as the game reads it back.
std::map<int, std::u16string> Shown_Texts() {
    std::map<int, std::u16string> texts;
    for (int id : {1456, 1454, 2, 1455}) {
        WCHAR text[64] = {};
        if (HWND const control = GetDlgItem(WS_Top_Window(), id))
            SendMessageA(control, TEXT_GET_WIDE, WPARAM(64), LPARAM(text));
        texts[id] = text;
    }
    return texts;
}

TEST_F(MessageBox, TheTextsGoToTheirControls) {
    std::map<int, std::u16string> texts;
    Then([&texts] {
        texts = Shown_Texts();
        Click(1455);
    });
    EXPECT_EQ(BKMessageBox::Process(MESSAGE, A, B, C), 2);
    EXPECT_EQ(texts,
              (std::map<int, std::u16string>{{1456, u"Message"}, {1454, u"A"}, {2, u"B"}, {1455, u"C"}}));
    // Empty texts leave their controls as the template made them: its captions are labels of the
    // string table, whose texts here are their names.
    tv2test::GameTree tree{false, true};
    std::vector<unsigned char> const bytes = tv2test::simple_csf({"GUI:Message", "GUI:Cancel"}).bytes();
    tree.data_file("box.csf", std::string(bytes.begin(), bytes.end()));
    tv2port::paths_testing::forget_listings();
    FoundationFiles = &GameFiles;
    EXPECT_TRUE(StringTable::LoadFile("box.str"));
    Then([&texts] {
        texts = Shown_Texts();
        Click(1454);
    });
    EXPECT_EQ(BKMessageBox::Process(EMPTY, A, EMPTY, C), 0);
    StringTable::Unload();
    FoundationFiles = nullptr;
    EXPECT_EQ(texts, (std::map<int, std::u16string>{
                         {1456, u"GUI:Message"}, {1454, u"A"}, {2, u"GUI:Cancel"}, {1455, u"C"}}));
}

TEST_F(MessageBox, AMissingTemplateShowsNothingAndAnswersMinusOne) {
    Templates().erase(288);
    EXPECT_EQ(BKMessageBox::Process(MESSAGE, A, B), -1);
    EXPECT_EQ(Last_Template(), 288u);
    EXPECT_EQ(DialogStackCount, 0);
}

TEST_F(MessageBox, AHiddenCursorShowsDuringTheBoxAndIsHiddenAgainAfter) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no template" : "answered");
        if (missing) Templates().erase(206);
        mouse->Hide_Mouse();
        mouse->Hide_Mouse();
        ASSERT_EQ(mouse->Get_Mouse_State(), -2);
        int during = 99;
        Then([this, &during] {
            during = mouse->Get_Mouse_State();
            Click(1454);
        });
        EXPECT_EQ(BKMessageBox::Process(MESSAGE, A), missing ? -1 : 0);
        if (!missing) {
            EXPECT_EQ(during, 0);
        }
        EXPECT_EQ(mouse->Get_Mouse_State(), -2);
        mouse->Show_Mouse();
        mouse->Show_Mouse();
        dialog_world::Steps().clear();
    }
}

TEST_F(MessageBox, AGameThatEndsWhileTheBoxIsOpenAnswersMinusOne) {
    Then([] { ReadyToQuit = 1; });
    EXPECT_EQ(BKMessageBox::Process(MESSAGE, A, B), -1);
    EXPECT_EQ(DialogStackCount, 0);
}

} // namespace msgbox_test
