// The lobby's message lines on a prepared dialog with an owner-drawn message list, read back
// through the list's messages: lines cut at line feeds and at the list's width, the list's length
// bound, its scroll kept when the reader scrolled up, and the chat line's sending rules.
#include <gtest/gtest.h>

#include <windows.h>

#include "winuser_controls.h"

#include <cstring>
#include <string>

#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "graphics/bitfont.h"
#include "lobby/lobbytext.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"
#include "tests/engine/ownerdraw/dialog_opening.h"

namespace ownerdraw_test {
namespace {

constexpr UINT LT_LB_GETCOUNT = 0x18B;
constexpr UINT LT_LB_GETTOPINDEX = 0x18E;
constexpr UINT LT_LB_SETTOPINDEX = 0x197;

class LobbyText : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        saved_font = BitFont::Instance;
        // Without the game's font every character measures 8 pixels: the cuts are worked by hand.
        BitFont::Instance = nullptr;
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        tv2test::TemplateItem list = Item(LOBBY_MESSAGE_LIST, 0x83, "", CHILD | 0x00A10001, 4, 4);
        list.cx = 200;
        list.cy = 60;
        layout.items.push_back(list);
        layout.items.push_back(Item(LOBBY_CHAT_INPUT, 0x81, "", CHILD | 0x80, 4, 80));
        resources.dialogs[9343] = tv2test::write_template(layout);
        dialog = Open(9343);
        ASSERT_NE(dialog, nullptr);
        messages = GetDlgItem(dialog, LOBBY_MESSAGE_LIST);
        ASSERT_NE(messages, nullptr);
    }
    void TearDown() override {
        BitFont::Instance = saved_font;
        Opening::TearDown();
    }
    int Lines() { return int(SendMessageA(messages, LT_LB_GETCOUNT, 0, 0)); }
    std::u16string Line(int i) {
        WCHAR text[600] = {};
        SendMessageA(messages, ODM_GETITEMTEXTW, WPARAM(i), LPARAM(text));
        return std::u16string(text);
    }
    // The width the printer fits lines into, measured as it measures it.
    int Usable() {
        RECT box{};
        GetClientRect(messages, &box);
        return (box.right - box.left) - (SendMessageA(messages, ODM_HASSCROLLBAR, 0, 0) == 0 ? 18 : 1);
    }
    BitFont* saved_font = nullptr;
    HWND dialog = nullptr;
    HWND messages = nullptr;
};

TEST_F(LobbyText, ALineFeedEndsALineAndTheRestFollows) {
    _DrawMessage(-1, u"hello\nworld", messages);
    ASSERT_EQ(Lines(), 2);
    EXPECT_EQ(Line(0), u"hello");
    EXPECT_EQ(Line(1), u"world");
}

TEST_F(LobbyText, ALineTooWideBreaksAtTheLastBlankBeforeTheEdge) {
    // Lines are kept below the usable width less 4: so many 8-pixel characters fit.
    int const fit = (Usable() - 5) / 8;
    ASSERT_GT(fit, 8);
    // Words of three letters and a blank; the first line ends at the last blank inside `fit`.
    std::u16string text;
    while (int(text.size()) < fit + 6) text += u"abc ";
    _DrawMessage(-1, text.c_str(), messages);
    ASSERT_GE(Lines(), 2);
    // The blanks stand at 3, 7, 11 ...: the line is the longest run up to a blank within `fit`.
    int const cut = fit - (fit - 3) % 4;
    EXPECT_EQ(int(Line(0).size()), cut) << "fit " << fit;
    EXPECT_EQ(Line(0).back(), u'c');
    EXPECT_EQ(Line(1).front(), u'a') << "the blank after the cut is skipped";
}

TEST_F(LobbyText, TheListKeepsItsLastFiveHundredAndOneLines) {
    for (int i = 0; i < 502; i++) {
        std::u16string const line = u"line " + std::u16string(1, char16_t(u'a' + i % 26));
        _SetMessageString(messages, line.c_str(), int(line.size()), -1);
    }
    EXPECT_EQ(Lines(), LOBBY_MESSAGE_LINES);
    // The first line (i = 0, "line a") went; the list now starts with i = 1.
    EXPECT_EQ(Line(0), u"line b");
}

TEST_F(LobbyText, AListScrolledUpStaysWhereItsReaderLeftIt) {
    for (int i = 0; i < 300; i++) _SetMessageString(messages, u"filler", 6, -1);
    int const following = int(SendMessageA(messages, LT_LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(following, 0) << "a list showing its last line follows new lines";
    SendMessageA(messages, LT_LB_SETTOPINDEX, 0, 0);
    _SetMessageString(messages, u"new", 3, -1);
    EXPECT_EQ(SendMessageA(messages, LT_LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(LobbyText, AChatLineUnderThreeCharactersIsDroppedAndALongerOneShownAsText) {
    std::strcpy(Session.Handle, "Ann");
    JoinState = 0;
    // The printer writes into the top lobby dialog's list.
    HWND const saved_top = CurrentDialog;
    CurrentDialog = dialog;
    SetDlgItemTextA(dialog, LOBBY_CHAT_INPUT, "hi");
    Send_Chat_Message(dialog, LOBBY_COLOR_ME, 0);
    EXPECT_EQ(Lines(), 0);
    // A received text full of conversions is the line's text, never its format.
    SetDlgItemTextA(dialog, LOBBY_CHAT_INPUT, "%n%s%d");
    Send_Chat_Message(dialog, LOBBY_COLOR_ME, 0);
    ASSERT_EQ(Lines(), 1);
    EXPECT_EQ(Line(0), u"[Ann] %n%s%d");
    CurrentDialog = saved_top;
    Session.Handle[0] = 0;
}

TEST_F(LobbyText, OnlyPlainConversionsLetATableTextServeAsAFormat) {
    EXPECT_TRUE(Lobby_Label_Format_Safe(u"%s lacks the map %s.", 2));
    EXPECT_TRUE(Lobby_Label_Format_Safe(u"room for %d players, 100%%", 1));
    EXPECT_FALSE(Lobby_Label_Format_Safe(u"%s %s %s", 2));
    EXPECT_FALSE(Lobby_Label_Format_Safe(u"%n", 2));
    EXPECT_FALSE(Lobby_Label_Format_Safe(u"%10s", 2));
    EXPECT_FALSE(Lobby_Label_Format_Safe(u"%ls", 2));
}

} // namespace
} // namespace ownerdraw_test
