// The lobby's eight slot rows on a prepared dialog, read back through the combos' messages: what a
// host's slot combos offer, the rows shown, and whether a smaller map would remove someone.
#include <gtest/gtest.h>

#include <windows.h>

#include "winuser_controls.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "frontend/gdlgsupp.h"
#include "foundation/strtable.h"
#include "game/mainloop.h"
#include "lobby/multiplayer.h"
#include "lobby/netshare.h"
#include "lobby/netshare_options.h"
#include "lobby/netshare_rows.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace ownerdraw_test {
namespace {

constexpr UINT LR_CB_GETCOUNT = 0x146;
constexpr UINT LR_CB_GETITEMDATA = 0x150;
constexpr UINT LR_CB_SETCURSEL = 0x14E;

// Every test starts from one open dialog with a row of controls per slot and a session whose
// single player, Ann, is the host in slot 0. The lobby functions under test work on the globals
// Slots, Session and LobbyObserverSlot as well as on the dialog, so a test sets those first, calls
// the function, then reads the controls.
class LobbyRows : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 500;
        layout.cy = 300;
        for (int i = 0; i < LOBBY_SLOTS; i++) {
            // Rows stand 24 units apart from 10, so slot 7 lands at y 178, inside the template's
            // height of 300.
            int16_t const y = int16_t(10 + 24 * i);
            layout.items.push_back(Item(1746 + i, 0x82, "", CHILD, 0, y));
            layout.items.push_back(Item(Slot_Control_Id(i), 0x85, "", CHILD | 3, 12, y));
            layout.items.push_back(Item(Player_Flag_ID(i), 0x82, "", CHILD, 130, y));
            layout.items.push_back(Item(Player_Side_Combo_ID(i), 0x85, "", CHILD | 3, 150, y));
            layout.items.push_back(Item(Player_Color_Combo_ID(i), 0x85, "", CHILD | 3, 260, y));
            layout.items.push_back(Item(Player_Start_Combo_ID(i), 0x85, "", CHILD | 3, 330, y));
            layout.items.push_back(Item(Player_Team_Combo_ID(i), 0x85, "", CHILD | 3, 400, y));
        }
        // The template has to be stored under its number before Open asks for that number.
        resources.dialogs[9188] = tv2test::write_template(layout);
        dialog = Open(9188);
        ASSERT_NE(dialog, nullptr);
        // Entries left by an earlier test go first. The tests compare entries such as
        // LobbyOpenEntry by pointer, so the set has to be in place before slots and combos refer
        // to it.
        Free_Lobby_Entries();
        Init_Lobby_Entries();
        Session.Type = GAME_IPX;
        Session.GameMode = nullptr;
        std::strcpy(Session.Handle, "Ann");
        static char16_t const ann[] = u"Ann";
        // The size of the array counts its terminator, so this copies four characters and the name
        // ends properly in the session and in the node.
        std::memcpy(Session.LobbyGameName, ann, sizeof ann);
        auto* host = new NodeNameType;
        std::memcpy(host->Name, ann, sizeof ann);
        host->Team_Id = -1;
        Session.LobbyPlayers.Add(host);
        // The host is already in the player list here, and the slots are reset before he is
        // seated, so that the seat is not lost to the reset.
        Reset_Slots();
        Seat_First_Player(0);
    }
    // These are globals that outlive the fixture, so the next test would see them. Writing a zero
    // to the first character empties a name.
    void TearDown() override {
        Free_Lobby_Entries();
        LobbyObserverSlot = -1;
        Session.Type = GAME_NORMAL;
        Session.Handle[0] = 0;
        Session.LobbyGameName[0] = 0;
        Opening::TearDown();
    }
    // Reads a slot's combo row by row and keeps the order, so a position in the result is also the
    // combo's row index; the computer-player test selects by it. A count of zero or an error of -1
    // skips the loop and gives an empty list.
    std::vector<NodeNameType*> Offered(int slot) {
        HWND const combo = GetDlgItem(dialog, Slot_Control_Id(slot));
        std::vector<NodeNameType*> items;
        int const n = int(SendMessageA(combo, LR_CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; i++)
            items.push_back(
                reinterpret_cast<NodeNameType*>(SendMessageA(combo, LR_CB_GETITEMDATA, WPARAM(i), 0)));
        return items;
    }
    // IsWindowVisible also asks about the parents, so this can be true only because the dialog
    // itself is made with WS_VISIBLE. A missing control reads as hidden.
    bool Shown(int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
    HWND dialog = nullptr;
};

TEST_F(LobbyRows, AnObservingHostWithNoMapIsOfferedOpenEverywhereButItsOwnSlot) {
    LobbyObserverSlot = 0;
    // The refill reads LobbyObserverSlot, so the slot is set before the call, and a later change
    // shows only after another refill.
    Refill_Slot_Combos(dialog);
    std::vector<NodeNameType*> const own = Offered(0);
    ASSERT_EQ(own.size(), 1u) << "the host's own slot offers only its name";
    EXPECT_EQ(own[0], Session.LobbyPlayers[0]);
    for (int i = 1; i < LOBBY_SLOTS; i++) {
        std::vector<NodeNameType*> const items = Offered(i);
        ASSERT_FALSE(items.empty()) << i;
        EXPECT_EQ(items[0], LobbyOpenEntry) << i;
        // Then Closed and the three computer levels; no Observer place outside the observer slot.
        ASSERT_EQ(items.size(), 5u) << i;
        EXPECT_EQ(items[1], LobbyClosedEntry) << i;
        EXPECT_EQ(items[4], LobbyHardAIEntry) << i;
    }
    // With the observer place in slot 7 that slot offers it after Open.
    LobbyObserverSlot = 7;
    Refill_Slot_Combos(dialog);
    std::vector<NodeNameType*> const seven = Offered(7);
    ASSERT_GE(seven.size(), 2u);
    EXPECT_EQ(seven[1], LobbyObserverEntry);
}

TEST_F(LobbyRows, ShowingFromBeforeTheFirstSlotShowsOnlyTheRowsInRange) {
    // With every row hidden first, whatever is visible afterwards was shown by the next call.
    Hide_Slot_Controls(dialog, 0);
    for (int i = 0; i < LOBBY_SLOTS; i++) EXPECT_FALSE(Shown(Slot_Control_Id(i))) << i;
    // Four rows from -2 are -2, -1, 0 and 1. Two of them exist, hence the test for i below 2 on
    // the slot combo, the side combo and the row's label.
    Show_Slot_Controls(dialog, -2, 4);
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        EXPECT_EQ(Shown(Slot_Control_Id(i)), i < 2) << i;
        EXPECT_EQ(Shown(Player_Side_Combo_ID(i)), i < 2) << i;
        EXPECT_EQ(Shown(1746 + i), i < 2) << i;
    }
}

TEST_F(LobbyRows, ASmallerMapAsksOnlyWhenItWouldRemoveSomeone) {
    Refill_Slot_Combos(dialog);
    // The host in slot 0 is the one person seated and fits on a four-player map, so there is
    // nobody to ask about.
    EXPECT_FALSE(Slots_Need_Confirm(dialog, 4, true, true));
    // A guest in slot 5 of a four-player map is removed; an observer there is not, while observers
    // are allowed.
    auto* bob = new NodeNameType;
    std::memcpy(bob->Name, u"Bob", 8);
    bob->Country = 2;
    Session.LobbyPlayers.Add(bob);
    // Slots count from 0: a map for four keeps slots 0 to 3 and loses this one, while a map for
    // six keeps 0 to 5 and Bob with it.
    Slots[5] = bob;
    Refill_Slot_Combos(dialog);
    // Row 0 is selected after the refill, because the index means something only once the combo
    // has its rows.
    SendDlgItemMessageA(dialog, Slot_Control_Id(5), LR_CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(Slots_Need_Confirm(dialog, 4, true, true));
    EXPECT_FALSE(Slots_Need_Confirm(dialog, 6, true, true));
    // Slot, selection and map size stay as they were, so the changed answer comes from these two
    // values, which make Bob an observer.
    bob->Country = -3;
    bob->Team_Id = -1;
    EXPECT_FALSE(Slots_Need_Confirm(dialog, 4, true, true));
}

TEST_F(LobbyRows, AComputerPlayerAsksWhenTheNewModeRefusesComputers) {
    MultiplayerBattle mode("GUI:Battle", "GUI:BattleDesc", "", "standard", true, 1);
    Slots[2] = LobbyNormalAIEntry;
    Refill_Slot_Combos(dialog);
    std::vector<NodeNameType*> const offered = Offered(2);
    // The row is looked up instead of fixed, so the test does not depend on where the refill puts
    // this entry. The assertion after it keeps the end position from being sent as a row.
    auto const at = std::find(offered.begin(), offered.end(), LobbyNormalAIEntry);
    ASSERT_NE(at, offered.end());
    SendDlgItemMessageA(dialog, Slot_Control_Id(2), LR_CB_SETCURSEL, WPARAM(at - offered.begin()), 0);
    // Reads the choice back first, so that a failed selection is not mistaken for a wrong answer
    // below.
    ASSERT_EQ(Combo_Selected_Entry(dialog, Slot_Control_Id(2)), LobbyNormalAIEntry);
    // Without a mode chosen nothing is refused; within the map's places a computer that may
    // play stays.
    EXPECT_FALSE(Slots_Need_Confirm(dialog, 8, false, true));
    // Eight places cover all the slots, so map size cannot be the reason for asking. With the mode
    // set, the third argument decides: false asks whichever way the fourth stands, true does not.
    Session.GameMode = &mode;
    EXPECT_TRUE(Slots_Need_Confirm(dialog, 8, false, true));
    EXPECT_TRUE(Slots_Need_Confirm(dialog, 8, false, false));
    EXPECT_FALSE(Slots_Need_Confirm(dialog, 8, true, true));
    // The session points at a local object, so the pointer is cleared before that object goes. The
    // checks since it was set are EXPECTs, which do not leave the test early.
    Session.GameMode = nullptr;
}

TEST_F(LobbyRows, TeamCombosOpenForTheHostAndItsComputerPlayersButNotForEmptyPlaces) {
    Session.LobbyIsHost = 1;
    Slots[2] = LobbyEasyAIEntry;
    Slots[3] = LobbyClosedEntry;
    // All team combos start enabled, so one found disabled afterwards was disabled by the update.
    for (int i = 0; i < LOBBY_SLOTS; i++) EnableWindow(GetDlgItem(dialog, Player_Team_Combo_ID(i)), TRUE);
    Update_Team_Combo_States(dialog);
    // The edition is fixed when the test is built. Slots 3 and 4, which hold no player, keep their
    // team combo in one edition and lose it in the other.
    bool const qm = TV2_EDITION_QM != 0;
    auto enabled = [&](int slot) {
        return IsWindowEnabled(GetDlgItem(dialog, Player_Team_Combo_ID(slot))) != FALSE;
    };
    EXPECT_TRUE(enabled(0)) << "the host's own";
    EXPECT_TRUE(enabled(2)) << "a computer player";
    EXPECT_EQ(enabled(3), !qm) << "Closed";
    EXPECT_EQ(enabled(4), !qm) << "Open";
    // TearDown does not touch this flag, so the test puts it back itself.
    Session.LobbyIsHost = 0;
}

// The game-list (278) and lobby-list (275) dialogs' observer controls, with labels that read as
// their names.
class LobbyObserverControls : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        // Strings loaded earlier are dropped, so the labels can come only from the small table
        // built here, where each text equals its label.
        StringTable::Unload();
        std::vector<unsigned char> const bytes =
            tv2test::simple_csf({"GUI:Join", "GUI:JoinGame", "GUI:Observe"}).bytes();
        tree.data_file("lrows.csf", std::string(bytes.begin(), bytes.end()));
        // Done between writing the file and loading it, so that a directory listing taken earlier
        // does not hide the new file. The table is written as .csf but asked for by its .str name.
        tv2port::paths_testing::forget_listings();
        ASSERT_TRUE(StringTable::LoadFile("lrows.str"));
        for (unsigned id : {278u, 275u}) {
            tv2test::TemplateLayout layout;
            layout.style = WS_VISIBLE;
            layout.cx = 300;
            layout.cy = 200;
            layout.items = {Item(1888, 0x80, "", CHILD | 3, 10, 10),
                            Item(1887, 0x82, "", CHILD | 0xE, 10, 40), Item(1741, 0x82, "", CHILD, 10, 80),
                            Item(1581, 0x80, "", CHILD, 10, 120)};
            resources.dialogs[id] = tv2test::write_template(layout);
        }
        Game::ObserverMode = 0;
    }
    void TearDown() override {
        Game::ObserverMode = 0;
        Opening::TearDown();
    }
    // The longest text read through this is a name already cut to 120 characters, which the zeroed
    // buffer of 256 holds with its terminator; the 64 of Text_Of would be too short.
    static std::u16string Text_Of_Long(HWND control) {
        WCHAR text[256] = {};
        SendMessageA(control, ODM_GETTEXTW, 256, LPARAM(text));
        return text;
    }
    static std::u16string Text_Of(HWND dialog, int id) {
        WCHAR text[64] = {};
        SendDlgItemMessageA(dialog, id, ODM_GETTEXTW, 64, LPARAM(text));
        return text;
    }
};

TEST_F(LobbyObserverControls, TheJoinButtonSaysJoinOrJoinGameAndObserveWhenTheWishIsOn) {
    HWND const games = Open(278);
    HWND const list = Open(275);
    ASSERT_NE(games, nullptr);
    ASSERT_NE(list, nullptr);
    // The wish is not passed in but read from Game::ObserverMode, so both dialogs are updated
    // again after it changes. While it is off the button's text depends on the dialog: Join in
    // 278, JoinGame in 275.
    Update_Observer_Controls(games);
    Update_Observer_Controls(list);
    EXPECT_EQ(Text_Of(games, 1581), u"GUI:Join");
    EXPECT_EQ(Text_Of(list, 1581), u"GUI:JoinGame");
    EXPECT_EQ(Text_Of(games, 1741), u"GUI:Join");
    EXPECT_EQ(SendDlgItemMessageA(games, 1888, 0xF0, 0, 0), 0);
    Game::ObserverMode = 1;
    Update_Observer_Controls(games);
    Update_Observer_Controls(list);
    EXPECT_EQ(Text_Of(games, 1581), u"GUI:Observe");
    EXPECT_EQ(Text_Of(list, 1581), u"GUI:Observe");
    EXPECT_EQ(Text_Of(list, 1741), u"GUI:Observe");
    EXPECT_EQ(SendDlgItemMessageA(list, 1888, 0xF0, 0, 0), 1);
    // A null dialog has to be accepted; returning at all is what is tested.
    Update_Observer_Controls(nullptr);
}

TEST_F(LobbyObserverControls, ATypedNameIsCutInItsFieldAndAnsweredWithoutLineBreaks) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 100;
    layout.items = {Item(1300, 0x81, "", CHILD | 0x80, 10, 10)};
    resources.dialogs[9189] = tv2test::write_template(layout);
    HWND const dialog = Open(9189);
    ASSERT_NE(dialog, nullptr);
    HWND const field = GetDlgItem(dialog, 1300);
    SendMessageA(field, 0xC5, 200, 0);
    struct Case {
        std::u16string typed;
        size_t kept;
    };
    std::u16string wide(50, u'w');
    wide[45] = char16_t(0x4E2D);
    // 130 letters are cut to 120 and exactly 120 stay whole. In the third name the wide character
    // is at index 45 and 44 letters are kept, indexes 0 to 43, so the letter just before it goes
    // too.
    Case const cases[] = {{std::u16string(130, u'n'), 120}, {std::u16string(120, u'n'), 120}, {wide, 44}};
    for (Case const& c : cases) {
        SendMessageA(field, ODM_SETTEXTW, 0, LPARAM(c.typed.c_str()));
        WCHAR answer[LIMIT_NAME_LENGTH + 1] = {};
        Limit_Name_Text(field, answer, LIMIT_NAME_LENGTH + 1);
        // The cut has to show in both places: in the answer handed back and in the field itself.
        EXPECT_EQ(std::u16string(answer), c.typed.substr(0, c.kept));
        EXPECT_EQ(Text_Of_Long(field), c.typed.substr(0, c.kept));
    }
}

TEST_F(LobbyObserverControls, AListKeepsItsSelectionAcrossARefillWhileTheItemStays) {
    constexpr UINT ADD_WIDE = 1229;
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 200;
    layout.items = {Item(1100, 0x83, "", CHILD | 1, 10, 10), Item(1101, 0x83, "", CHILD | 1 | 8, 150, 10)};
    resources.dialogs[9190] = tv2test::write_template(layout);
    HWND const dialog = Open(9190);
    ASSERT_NE(dialog, nullptr);
    HWND const single = GetDlgItem(dialog, 1100);
    HWND const multiple = GetDlgItem(dialog, 1101);
    auto fill = [](HWND list, std::initializer_list<char16_t const*> names) {
        // Emptying the list also drops its selection, so one found after a refill was put there by
        // the restore.
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (char16_t const* name : names) SendMessageA(list, ADD_WIDE, 0, LPARAM(name));
    };
    fill(single, {u"Ann", u"Bob", u"Cid"});
    SendMessageA(single, LB_SETCURSEL, 1, 0);
    Dictionary<WideWstring, bool> kept(Kept_Text_Hash);
    LBSaveSelections(single, kept);
    // Bob moves from row 1 to row 0. A restore by index would pick Cid, so this shows that the
    // text is what is matched.
    fill(single, {u"Bob", u"Cid"});
    LBRestoreSelections(single, kept);
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 0) << "Bob again, now first";
    LBSaveSelections(single, kept);
    fill(single, {u"Ann", u"Cid"});
    LBRestoreSelections(single, kept);
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), -1) << "the remembered item has gone";

    fill(multiple, {u"Ann", u"Bob", u"Cid", u"Dee"});
    // Rows 0 and 3 are Ann and Dee. After the refill they are rows 2 and 0, with the new Eve
    // unselected between them.
    SendMessageA(multiple, LB_SETSEL, 1, 0);
    SendMessageA(multiple, LB_SETSEL, 1, 3);
    Dictionary<WideWstring, bool> many(Kept_Text_Hash);
    LBSaveSelections(multiple, many);
    fill(multiple, {u"Dee", u"Eve", u"Ann"});
    LBRestoreSelections(multiple, many);
    // An error answer is -1, so the test is for more than 0; a check for not being 0 would let an
    // error pass as selected.
    EXPECT_GT(SendMessageA(multiple, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(multiple, LB_GETSEL, 1, 0), 0);
    EXPECT_GT(SendMessageA(multiple, LB_GETSEL, 2, 0), 0);
}

} // namespace
} // namespace ownerdraw_test
