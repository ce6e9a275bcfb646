// The lobby dialogs on the demo templates, pressed as the player presses them (pointer messages
// posted to the main window at a control, the dialog layer pumping them): what must not happen
// twice or by accident does not.
#include <gtest/gtest.h>

#include <windows.h>

#include <winuser_controls.h>

#include <vector>

#include "foundation/timer.h"
#include "frontend/gdlgsupp.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "game/mainloop.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netshare.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/lobby/lobby_screen.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/demo_dialogs.h"

namespace lobby_dialogs_test {
namespace {

using lobbywire::The_Wire;

LPARAM Point(int x, int y) {
    return LPARAM((y << 16) | (x & 0xFFFF));
}

// The centre of a control in the main window's coordinates.
LPARAM Centre(HWND dialog, int id) {
    RECT r{};
    EXPECT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &r)) << "no control " << id;
    return Point((int(r.left) + int(r.right)) / 2, (int(r.top) + int(r.bottom)) / 2);
}

// The centre of a list's row, in the main window's coordinates.
LPARAM Row_Centre(HWND dialog, int id, int row) {
    HWND const list = GetDlgItem(dialog, id);
    RECT r{};
    RECT item{};
    EXPECT_TRUE(GetWindowRect(list, &r));
    EXPECT_NE(SendMessageA(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&item)), LB_ERR);
    return Point(int(r.left) + (int(item.left) + int(item.right)) / 2,
                 int(r.top) + (int(item.top) + int(item.bottom)) / 2);
}

void Click_At(LPARAM at) {
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, at);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, at);
}

void Double_Click_At(LPARAM at) {
    Click_At(at);
    PostMessageA(MainWindow, WM_LBUTTONDBLCLK, 1, at);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, at);
}

// The dialog layer's pass, as the lobby's loop runs it, until the posted input is taken.
void Pump() {
    for (int i = 0; i < 8; i++) OwnerDraw::Dialog_Message_Handler();
}

class LobbyDialogs : public dialog_world::DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        dialog_world::Templates() = tv2demo::Demo_Dialog_Templates();
        lobbywire::Reset_Lobby(0);
        // The dialogs read their controls through the real channel; only a case's own window of
        // interest records the sends.
        The_Wire().On = false;
        The_Wire().FakeClock = false;
        Init_Lobby_Entries();
        Session.Type = GAME_IPX;
        Game::ObserverMode = 0;
        std::strcpy(Session.Handle, "Ann");
    }
    void TearDown() override {
        if (dialog != nullptr) OwnerDraw::End_Dialog(dialog);
        dialog = nullptr;
        GameoptWindow = nullptr;
        JoinState = 0;
        _netresponse = 0;
        Net2GameStarted = false;
        for (int i = 0; i < Session.GameList.Count(); i++) delete Session.GameList[i];
        Session.GameList.Clear();
        for (int i = 0; i < Session.ChatUsers.Count(); i++) delete Session.ChatUsers[i];
        Session.ChatUsers.Clear();
        lobbywire::Leave_Lobby();
        DialogWorld::TearDown();
    }
    void Open(int id, DLGPROC proc) {
        dialog = OwnerDraw::Begin_Dialog(id, proc, 0);
        ASSERT_NE(dialog, nullptr);
        OwnerDraw::Display_Dialog(dialog);
        Pump();
    }
    // The host seated in slot 0 of its own game, as a new game seats it.
    void Seat_Host() {
        Session.LobbyIsHost = 1;
        lobbywire::Put_Name(Session.LobbyGameName, u"Ann");
        Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Ann", lobbywire::Node(1), 0, 0));
        Reset_Slots();
        Seat_First_Player(0);
    }
    HWND dialog = nullptr;
};

TEST_F(LobbyDialogs, ADoubleClickOnAGameWithAJoinPendingDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(LOBBY_GAME_LIST_DIALOG, MPlayer_Game_List_Dialog_Proc));
    // Two games heard of after the list's blank header row.
    for (char16_t const* name : {u"Bob", u"Cid"}) {
        auto* game = new GameEntryType;
        lobbywire::Put_Name(game->Name, name);
        game->Open = 1;
        Session.GameList.Add(game);
    }
    Net2DisplayGameList();
    Pump();
    ASSERT_EQ(SendDlgItemMessageA(dialog, LOBBY_GAMES_LIST, LB_GETCOUNT, 0, 0), 3);

    // Without a join pending a double click on Bob's row joins it: the row is the game, the dialog
    // is disabled and the join is asked of the lobby's loop.
    Double_Click_At(Row_Centre(dialog, LOBBY_GAMES_LIST, 1));
    Pump();
    EXPECT_EQ(_netresponse, LOBBY_JOIN);
    EXPECT_EQ(CurGame, 1);
    EXPECT_FALSE(IsWindowEnabled(dialog));

    // The loop sent the request: the join is pending and the dialog stays disabled.
    _netresponse = 0;
    JoinState = 1;
    Double_Click_At(Row_Centre(dialog, LOBBY_GAMES_LIST, 2));
    Pump();
    EXPECT_EQ(_netresponse, 0) << "a second join while one is pending";
    EXPECT_EQ(CurGame, 1);

    // The same with the list's notifications reaching the dialog anyway (queued before it was
    // disabled): neither the double click nor the selection change takes Cid's row.
    SendDlgItemMessageA(dialog, LOBBY_GAMES_LIST, LB_SETCURSEL, 2, 0);
    for (int notification : {LBN_DBLCLK, LBN_SELCHANGE}) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LOBBY_GAMES_LIST, notification),
                     LPARAM(GetDlgItem(dialog, LOBBY_GAMES_LIST)));
        EXPECT_EQ(_netresponse, 0) << notification;
        EXPECT_EQ(CurGame, 1) << notification;
    }
    std::u16string const joined(reinterpret_cast<char16_t const*>(Session.LobbyGameName));
    EXPECT_EQ(joined, u"Bob");
}

TEST_F(LobbyDialogs, AComboNoticeOtherThanASelectionChangeChangesNothing) {
    for (lobbyscreen::LobbyDialog const lobby : lobbyscreen::Both_Lobbies()) {
        SCOPED_TRACE(lobby.id);
        Seat_Host();
        if (lobby.id == LOBBY_GUEST_DIALOG) Session.LobbyIsHost = 0;
        ASSERT_NO_FATAL_FAILURE(Open(lobby.id, lobby.proc));
        GameoptWindow = dialog;
        NodeNameType const* const self = Session.LobbyPlayers[0];
        int const country = self->Country;
        int const color = self->Get_Color();
        int const combo_id = Player_Color_Combo_ID(0);
        HWND const combo = GetDlgItem(dialog, combo_id);
        ASSERT_NE(combo, nullptr);
        int const rows = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        ASSERT_GE(rows, 3);
        int const before = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        int const other = before == 2 ? 1 : 2;
        int const other_color = int(SendMessageA(combo, CB_GETITEMDATA, WPARAM(other), 0));
        ASSERT_NE(other_color, color);

        // The combo shows another colour's row, and tells its dialog of anything but a selection
        // change (double click, focus, edit change and update, drop down, close up, ...).
        SendMessageA(combo, CB_SETCURSEL, WPARAM(other), 0);
        SendMessageA(combo, WM_SETTEXT, 0, LPARAM("Typed"));
        The_Wire().On = true;
        for (int notification : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo_id, notification), LPARAM(combo));
            EXPECT_EQ(self->Country, country) << notification;
            EXPECT_EQ(self->Get_Color(), color) << notification;
            EXPECT_EQ(_netresponse, 0) << notification;
        }
        EXPECT_TRUE(The_Wire().Sends.empty()) << The_Wire().Sends.size() << " packets";
        The_Wire().On = false;

        // The selection change itself takes the row.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo_id, CBN_SELCHANGE), LPARAM(combo));
        EXPECT_EQ(self->Get_Color(), other_color);

        OwnerDraw::End_Dialog(dialog);
        dialog = nullptr;
        GameoptWindow = nullptr;
        lobbywire::Leave_Lobby();
        Init_Lobby_Entries();
    }
}

TEST_F(LobbyDialogs, TheFirstGoDisablesTheButtonAndASecondPressStartsNothingMore) {
    Seat_Host();
    ASSERT_NO_FATAL_FAILURE(Open(LOBBY_HOST_DIALOG, MPlayer_Host_Dialog_Proc));
    GameoptWindow = dialog;
    HWND const go = GetDlgItem(dialog, LOBBY_GO);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(IsWindowEnabled(go));
    LPARAM const at = Centre(dialog, LOBBY_GO);

    Click_At(at);
    Pump();
    EXPECT_EQ(_netresponse, LOBBY_GO);
    EXPECT_TRUE(Net2GameStarted);
    EXPECT_FALSE(IsWindowEnabled(go));

    // The lobby's loop took the first press; the second lands on a disabled button.
    _netresponse = 0;
    Click_At(at);
    Pump();
    EXPECT_EQ(_netresponse, 0);
    // A press already queued before the button went grey: the started lobby takes no command.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LOBBY_GO, 0), LPARAM(go));
    EXPECT_EQ(_netresponse, 0);
    EXPECT_FALSE(IsWindowEnabled(go));
}

// The player double-clicks a game in the list and, while the join is still unanswered, presses
// Back: the lobby withdraws the join from that game before it ends.
TEST_F(LobbyDialogs, BackWithAJoinPendingWithdrawsItBeforeTheLobbyEnds) {
    The_Wire().Keep_Sends = true;
    int step = 0;
    int join_sent_at = -1;
    int passes_after_back = 0;
    // The lobby's loop calls back on every pass: the player acts there, once its game list is up.
    The_Wire().Machine_Pump = [&] {
        HWND const top = WS_Top_Window();
        if (top == nullptr || WS_Top_Window_ID() != LOBBY_GAME_LIST_DIALOG) return;
        // The game keeps announcing itself while the player looks at it.
        if (Session.GameList.Count() > 1) Session.GameList[1]->LastTime = unsigned(int(TickCount));
        if (step == 0) {
            auto* game = new GameEntryType;
            lobbywire::Put_Name(game->Name, u"Bob");
            game->Open = 1;
            game->Address = lobbywire::Node(2);
            game->LastTime = unsigned(int(TickCount));
            Session.GameList.Add(game);
            Net2DisplayGameList();
            Double_Click_At(Row_Centre(top, LOBBY_GAMES_LIST, 1));
            step = 1;
        } else if (step == 1 && JoinState == 1) {
            join_sent_at = int(The_Wire().Sends.size());
            // The list is disabled while the join is pending; its Back is taken as Cancel.
            Click_At(Centre(top, LOBBY_LIST_BACK));
            step = 2;
        } else if (step == 2 && ++passes_after_back > 5000) {
            // The press was not taken: the lobby is ended so that the case fails rather than waits.
            _netresponse = LOBBY_LIST_BACK;
            step = 3;
        }
    };
    EXPECT_FALSE(Net2Remote_Connect());
    The_Wire().Machine_Pump = nullptr;
    ASSERT_EQ(step, 2) << "the join never became pending";
    EXPECT_EQ(WS_Top_Window(), nullptr);

    std::vector<lobbywire::Sent> const& sent = The_Wire().Sends;
    int join = -1;
    for (int i = 0; i < join_sent_at; i++)
        if (sent[size_t(i)].Packet.Get(GlobalPacketType::COMMAND) == NET_JOIN_REQUEST) join = i;
    ASSERT_GE(join, 0) << "no join request before Back";
    EXPECT_EQ(sent[size_t(join)].To, lobbywire::Node(2));
    // After Back: the sign-off to the game asked, acknowledged, then to everyone.
    std::vector<lobbywire::Sent> offs;
    for (size_t i = size_t(join_sent_at); i < sent.size(); i++)
        if (sent[i].Packet.Get(GlobalPacketType::COMMAND) == NET_SIGN_OFF) offs.push_back(sent[i]);
    ASSERT_EQ(offs.size(), 2u);
    EXPECT_EQ(offs[0].To, lobbywire::Node(2));
    EXPECT_TRUE(offs[0].Ack);
    EXPECT_FALSE(offs[0].Broadcast);
    EXPECT_TRUE(offs[1].Broadcast);
    EXPECT_FALSE(Session.LobbyOpen);
    EXPECT_EQ(Session.GameList.Count(), 0);
}

} // namespace
} // namespace lobby_dialogs_test
