// The host's slot rows in its real lobby dialog on the demo template set: each change picked in a
// slot's combo as its drop list does it (the item selected, then the selection change told to the
// dialog), the channel recorded. What the rows offer, the computer players an observer place
// refuses or removes, a guest replaced by Closed, and a smaller map closing and hiding rows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/gdlgsupp.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/mainloop.h"
#include "graphics/dsurface.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netshare.h"
#include "lobby/netshare_rows.h"
#include "lobby/scenariodlg.h"
#include "ownerdraw/layout.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/lobby/lobby_screen.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_display.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"
#include "winport/user32/toggle.h"

int Lobby_Boxes_Shown();
std::vector<std::string> const& Lobby_Last_Box();
void Lobby_Box_Answer(int answer);

namespace lobby_host_rows_test {
namespace {

using lobbywire::Lines_Of;
using lobbywire::Names_Sent_To;
using lobbywire::Sends_Of;
using lobbywire::The_Wire;

constexpr UINT HR_CB_GETCOUNT = 0x146;
constexpr UINT HR_CB_GETCURSEL = 0x147;
constexpr UINT HR_CB_GETITEMDATA = 0x150;
constexpr UINT HR_CB_SETCURSEL = 0x14E;

class LobbyHostRows : public lobbyscreen::LobbyScreenWorld {
protected:
    void SetUp() override {
        Start_Screen(800, 600);
        // The placeholders' texts, which the rows' items show and their names are.
        Free_Lobby_Entries();
        ASSERT_TRUE(tv2test::load_game_strings(
            strings,
            tv2test::simple_csf({"GUI:Open", "GUI:Closed", "GUI:AIEasy", "GUI:AINormal", "GUI:AIHard",
                                 "GUI:Waiting", "GUI:OpenObserver", "GUI:EjectPlayers"})));
        lobbywire::Reset_Lobby(1000000);
        Session.Type = GAME_IPX;
        Session.GameMode = nullptr;
        Game::ObserverMode = 0;
        std::strcpy(Session.Handle, "Ann");
        Session.LobbyIsHost = 1;
        lobbywire::Put_Name(Session.LobbyGameName, u"Ann");
        Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Ann", lobbywire::Node(1), 1, 3));
        Reset_Slots();
        Seat_First_Player(0);
        Session.LANOptions = SessionOptionsClass{};
    }
    void TearDown() override {
        if (dialog != nullptr) {
            ShowWindow(dialog, SW_HIDE);
            OwnerDraw::End_Dialog(dialog);
        }
        delete MultiplayerMapPreview;
        MultiplayerMapPreview = nullptr;
        GameoptWindow = nullptr;
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        Session.Options.ScenarioIndex = 0;
        LobbyObserverSlot = -1;
        Game::ObserverMode = 0;
        Free_Lobby_Entries();
        StringTable::Unload();
        FoundationFiles = nullptr;
        lobbywire::Leave_Lobby();
        Stop_Screen();
    }
    void Open_Host_Lobby() {
        dialog = OwnerDraw::Begin_Dialog(LOBBY_HOST_DIALOG, MPlayer_Host_Dialog_Proc, 0);
        ASSERT_NE(dialog, nullptr);
        // The lobby's own refresh of its rows, as the player list's display does it.
        Refill_Slot_Combos(dialog);
    }
    HWND Combo(int slot) const { return GetDlgItem(dialog, Slot_Control_Id(slot)); }
    std::vector<NodeNameType*> Offered(int slot) const {
        HWND const combo = Combo(slot);
        std::vector<NodeNameType*> items;
        int const n = int(SendMessageA(combo, HR_CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; i++)
            items.push_back(
                reinterpret_cast<NodeNameType*>(SendMessageA(combo, HR_CB_GETITEMDATA, WPARAM(i), 0)));
        return items;
    }
    NodeNameType* Shown_Entry(int slot) const {
        HWND const combo = Combo(slot);
        int const at = int(SendMessageA(combo, HR_CB_GETCURSEL, 0, 0));
        return at < 0
                   ? nullptr
                   : reinterpret_cast<NodeNameType*>(SendMessageA(combo, HR_CB_GETITEMDATA, WPARAM(at), 0));
    }
    // What the combo's drop list does when the player clicks an item: select it, then tell the
    // dialog of the selection change.
    void Pick(int slot, NodeNameType* entry) {
        HWND const combo = Combo(slot);
        ASSERT_NE(combo, nullptr) << slot;
        std::vector<NodeNameType*> const items = Offered(slot);
        auto const at = std::find(items.begin(), items.end(), entry);
        ASSERT_NE(at, items.end()) << "slot " << slot << " offers the entry";
        SendMessageA(combo, HR_CB_SETCURSEL, WPARAM(at - items.begin()), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(unsigned(Slot_Control_Id(slot)) | (CBN_SELCHANGE << 16)),
                     LPARAM(combo));
    }
    // The same for a choice combo's item of the given data.
    void Pick_Data(int id, intptr_t data) {
        HWND const combo = GetDlgItem(dialog, id);
        ASSERT_NE(combo, nullptr) << id;
        int const n = int(SendMessageA(combo, HR_CB_GETCOUNT, 0, 0));
        int at = -1;
        for (int i = 0; i < n && at < 0; i++)
            if (intptr_t(SendMessageA(combo, HR_CB_GETITEMDATA, WPARAM(i), 0)) == data) at = i;
        ASSERT_GE(at, 0) << "combo " << id << " offers " << data;
        SendMessageA(combo, HR_CB_SETCURSEL, WPARAM(at), 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(unsigned(id) | (CBN_SELCHANGE << 16)), LPARAM(combo));
    }
    static NodeNameType* Guest(std::u16string const& name, int machine) {
        return lobbywire::Seat_Guest(name, machine);
    }
    bool Shown(int id) const { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
    // A four-start map's rows with the observer place in 7: rows 4-6 Open and hidden, the rest
    // shown.
    void Expect_Four_Start_Rows() const {
        for (int i = 4; i <= 6; i++) {
            EXPECT_EQ(Slots[i], LobbyOpenEntry) << i;
            EXPECT_FALSE(Shown(Slot_Control_Id(i))) << i;
            EXPECT_FALSE(Shown(Player_Side_Combo_ID(i))) << i;
        }
        for (int i = 0; i < 4; i++) EXPECT_TRUE(Shown(Slot_Control_Id(i))) << i;
        EXPECT_EQ(Slots[7], LobbyObserverEntry);
        EXPECT_TRUE(Shown(Slot_Control_Id(7))) << "the observer place's row stays";
    }
    // The demo maps of the given start counts, in the list in this order, for the given modes.
    static void Add_Maps(tv2test::GameTree& files, std::vector<std::pair<char const*, int>> const& maps,
                         char const* modes) {
        for (auto const& [name, starts] : maps) {
            std::string text = "[Waypoints]\n";
            for (int i = 0; i < starts; i++)
                text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
            files.data_file(name, text);
            Session.Scenarios.Add(new MultiMission(name, u"Map", "D", false, modes, 2, starts));
        }
        tv2port::paths_testing::forget_listings();
    }

    tv2test::GameTree strings{false, true};
    HWND dialog = nullptr;
};

TEST_F(LobbyHostRows, AnObservingHostWithNoMapIsOfferedOpenEverywhereButItsOwnSlot) {
    LobbyObserverSlot = 0;
    Open_Host_Lobby();
    std::vector<NodeNameType*> const own = Offered(0);
    ASSERT_EQ(own.size(), 1u) << "the host's own slot offers only its name";
    EXPECT_EQ(own[0], Session.LobbyPlayers[0]);
    for (int i = 1; i < LOBBY_SLOTS; i++) {
        std::vector<NodeNameType*> const items = Offered(i);
        // Open, Closed and the three computer levels; no Observer place outside the observer slot.
        ASSERT_EQ(items.size(), 5u) << i;
        EXPECT_EQ(items[0], LobbyOpenEntry) << i;
        EXPECT_EQ(items[1], LobbyClosedEntry) << i;
        EXPECT_EQ(items[2], LobbyEasyAIEntry) << i;
        EXPECT_EQ(items[4], LobbyHardAIEntry) << i;
    }
}

TEST_F(LobbyHostRows, AComputerPlayerWaitsUntilTheObserverPlaceCloses) {
    LobbyObserverSlot = 7;
    Open_Host_Lobby();
    Pick(7, LobbyObserverEntry);
    ASSERT_EQ(Slots[7], LobbyObserverEntry);
    Pick(2, LobbyNormalAIEntry);
    EXPECT_EQ(Lines_Of(u"TXT_NO_AI_WITH_OBSERVER"), 1);
    EXPECT_EQ(Slots[2], LobbyOpenEntry) << "the slot keeps its entry";
    EXPECT_EQ(Shown_Entry(2), LobbyOpenEntry) << "and its combo shows it again";
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    Pick(7, LobbyClosedEntry);
    EXPECT_EQ(Slots[7], LobbyClosedEntry);
    Pick(2, LobbyNormalAIEntry);
    EXPECT_EQ(Lines_Of(u"TXT_NO_AI_WITH_OBSERVER"), 1);
    EXPECT_EQ(Slots[2], LobbyNormalAIEntry);
    EXPECT_EQ(Session.Options.AIPlayers, 1);
    EXPECT_EQ(Session.Options.AIDifficulties[2], 1);
}

TEST_F(LobbyHostRows, AnObserverPlaceClosesEveryComputerSlotAndSaysSoOnce) {
    LobbyObserverSlot = 7;
    Open_Host_Lobby();
    Pick(2, LobbyEasyAIEntry);
    Pick(5, LobbyHardAIEntry);
    ASSERT_EQ(Session.Options.AIPlayers, 2);
    Pick(7, LobbyObserverEntry);
    EXPECT_EQ(Slots[2], LobbyClosedEntry);
    EXPECT_EQ(Slots[5], LobbyClosedEntry);
    EXPECT_EQ(Shown_Entry(2), LobbyClosedEntry);
    EXPECT_EQ(Shown_Entry(5), LobbyClosedEntry);
    EXPECT_EQ(Slots[7], LobbyObserverEntry);
    EXPECT_EQ(Lines_Of(u"TXT_OBSERVER_BOOTED_AI"), 1);
    EXPECT_EQ(Session.Options.AIPlayers, 0);
}

TEST_F(LobbyHostRows, AGuestReplacedByClosedIsRemovedAndTheOthersLearnTheSlots) {
    LobbyObserverSlot = 7;
    Open_Host_Lobby();
    // They join the open lobby: each takes the first open slot.
    NodeNameType* bob = Guest(u"Bob", 2);
    NodeNameType* cid = Guest(u"Cid", 3);
    ASSERT_EQ(Assign_Slot(bob), 1);
    ASSERT_EQ(Assign_Slot(cid), 2);
    Refill_Slot_Combos(dialog);
    ASSERT_EQ(Offered(1).front(), bob) << "a seated guest's row offers the guest first";
    The_Wire().Sends.clear();
    Pick(1, LobbyClosedEntry);
    std::vector<lobbywire::Sent> const rejects = Sends_Of(NET_JOIN_REJECT);
    ASSERT_EQ(rejects.size(), 1u);
    EXPECT_EQ(rejects[0].To, lobbywire::Node(2));
    EXPECT_EQ(rejects[0].Packet.Get(47), 4) << "the reason: removed";
    EXPECT_EQ(Slots[1], LobbyClosedEntry);
    EXPECT_EQ(Names_Sent_To(lobbywire::Node(3)), u"Ann,@Closed@,Cid,@Open@,@Open@,@Open@,@Open@,@Open@,");
}

TEST_F(LobbyHostRows, ASmallerMapOpensAndHidesTheRowsItLosesAndKeepsTheObserverPlace) {
    tv2test::GameTree maps{false, true};
    lobbyscreen::List_Eight_And_Four_Start_Maps(maps);
    LobbyObserverSlot = 7;
    NodeNameType* bob = Guest(u"Bob", 2);
    Open_Host_Lobby();
    Change_Scenario_Slots(dialog, -1, 0);
    Pick(7, LobbyObserverEntry);
    Slots[5] = bob;
    Refill_Slot_Combos(dialog);
    Pick(4, LobbyClosedEntry);
    for (int i = 0; i < LOBBY_SLOTS; i++) ASSERT_TRUE(Shown(Slot_Control_Id(i))) << i;
    The_Wire().Sends.clear();
    Session.Options.ScenarioIndex = 1;
    Change_Scenario_Slots(dialog, 0, 1);
    Expect_Four_Start_Rows();
    ASSERT_EQ(Sends_Of(NET_JOIN_REJECT).size(), 1u);
    EXPECT_EQ(Sends_Of(NET_JOIN_REJECT)[0].To, lobbywire::Node(2));
    EXPECT_EQ(LobbySlotCount, 4);
    // Rows shown again from before the first: only the two in range.
    Hide_Slot_Controls(dialog, 0);
    Show_Slot_Controls(dialog, -2, 4);
    EXPECT_TRUE(Shown(Slot_Control_Id(0)));
    EXPECT_TRUE(Shown(Slot_Control_Id(1)));
    EXPECT_FALSE(Shown(Slot_Control_Id(2)));
}

// The lobby opens on a map of two starts: a playing host keeps rows 0 and 1 and the observer
// place's row 7, which the map has no start for and so closes; an observing host keeps its own
// row and two playing rows. The rows the map has no start for are Open and hidden.
TEST_F(LobbyHostRows, ALobbyOpenedOnATwoStartMapShowsOnlyTheRowsItsStartsAndObserversNeed) {
    struct Case {
        int observer_slot;
        std::vector<int> shown;
        NodeNameType* seventh;
        int extra;
    };
    for (Case const& c : {Case{7, {0, 1, 7}, LobbyClosedEntry, 0}, Case{0, {0, 1, 2}, LobbyOpenEntry, 1}}) {
        SCOPED_TRACE(c.observer_slot);
        tv2test::GameTree maps{false, true};
        Add_Maps(maps, {{"TWO.MAP", 2}}, "");
        Session.Options.ScenarioIndex = 0;
        LobbyObserverSlot = c.observer_slot;
        Open_Host_Lobby();
        for (int i = 0; i < LOBBY_SLOTS; i++) {
            bool const shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(Shown(Slot_Control_Id(i)), shown) << i;
            EXPECT_EQ(Shown(Player_Side_Combo_ID(i)), shown) << i;
            if (i >= 1 && i <= 6) {
                EXPECT_EQ(Slots[i], LobbyOpenEntry) << i;
            }
        }
        EXPECT_EQ(Slots[0], Session.LobbyPlayers[0]);
        EXPECT_EQ(Slots[7], c.seventh);
        EXPECT_EQ(LobbySlotCount, 2);
        EXPECT_EQ(LobbyExtraSlot, c.extra);
        if (c.observer_slot == 0) {
            EXPECT_EQ(Session.LobbyPlayers[0]->Country, -3) << "the observing host has no side";
            EXPECT_EQ(Session.LobbyPlayers[0]->Team_Id, -1);
        }
        ShowWindow(dialog, SW_HIDE);
        OwnerDraw::End_Dialog(dialog);
        dialog = nullptr;
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        Reset_Slots();
        Seat_First_Player(0);
    }
}

// The host presses Choose map, highlights the smaller map in the map dialog and presses Use map:
// the lobby opens and hides the rows the map loses, removes the guest seated there and keeps the
// observer place.
TEST_F(LobbyHostRows, ASmallerMapChosenInTheMapDialogOpensAndHidesTheRowsItLoses) {
    // The modes the map dialog lists: one battle mode, whatever a failed check leaves.
    struct Modes {
        std::vector<MultiplayerGameMode*> saved;
        MultiplayerGameMode* battle = new MultiplayerGameMode("GUI:Battle", "", "", "standard", true, 1);
        Modes() {
            for (int i = 0; i < Game_Modes().Count(); i++) saved.push_back(Game_Modes()[i]);
            Game_Modes().Clear();
            Game_Modes().Add(battle);
        }
        ~Modes() {
            Session.GameMode = nullptr;
            Game_Modes().Clear();
            delete battle;
            for (MultiplayerGameMode* mode : saved) Game_Modes().Add(mode);
            The_Wire().Machine_Pump = nullptr;
            The_Wire().RealDialog = 0;
            Session.Session_Busy = 0;
            ReadyToQuit = 0;
        }
    } const modes;
    MultiplayerGameMode* const battle = modes.battle;
    Session.GameMode = battle;
    Session.Options.GameModeID = 1;
    tv2test::GameTree maps{false, true};
    Add_Maps(maps, {{"EIGHT.MAP", 8}, {"FOUR.MAP", 4}}, "standard");
    Session.Options.ScenarioIndex = 0;
    LobbyObserverSlot = 7;
    NodeNameType* bob = Guest(u"Bob", 2);
    Open_Host_Lobby();
    EXPECT_EQ(LobbySlotCount, 8) << "the lobby opens on the map of eight";
    Pick(7, LobbyObserverEntry);
    Slots[5] = bob;
    Refill_Slot_Combos(dialog);
    Pick(4, LobbyClosedEntry);
    for (int i = 0; i < LOBBY_SLOTS; i++) ASSERT_TRUE(Shown(Slot_Control_Id(i))) << i;
    The_Wire().Sends.clear();
    int const boxes = Lobby_Boxes_Shown();
    // The host lets the guest go.
    Lobby_Box_Answer(0);
    // The map dialog's own controls answer while the channel is recorded.
    The_Wire().RealDialog = SCENARIO_DIALOG;
    std::deque<std::function<void()>> steps;
    steps.push_back([] { SendMessageA(GetDlgItem(ScenarioPick, SCENARIO_MAP_LIST), LB_SETCURSEL, 1, 0); });
    steps.push_back([] {
        int x = 0, y = 0;
        ASSERT_EQ(tv2port_top_dialog_control_center(SCENARIO_USE_MAP, &x, &y), 1);
        LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
        PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
        PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
    });
    int turns = 0;
    The_Wire().Machine_Pump = [&] {
        if (++turns > 4000) ReadyToQuit = 1;
        if (steps.empty() || ScenarioPick == nullptr || WS_Top_Window_ID() != SCENARIO_DIALOG) return;
        std::function<void()> const step = steps.front();
        steps.pop_front();
        step();
    };
    // As the lobby's flow runs it: the dialogs' loops only call back.
    Session.Session_Busy = 1;
    SendMessageA(dialog, WM_COMMAND, WPARAM(LOBBY_CHOOSE_MAP), LPARAM(GetDlgItem(dialog, LOBBY_CHOOSE_MAP)));
    Session.Session_Busy = 0;
    The_Wire().Machine_Pump = nullptr;
    The_Wire().RealDialog = 0;
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(ReadyToQuit, 0) << "the steps stopped matching the map dialog " << turns;
    ReadyToQuit = 0;
    EXPECT_EQ(Session.Options.ScenarioIndex, 1);
    ASSERT_EQ(Lobby_Boxes_Shown() - boxes, 1) << "the dialog asks whether the guest may go";
    EXPECT_EQ(Lobby_Last_Box()[0], "GUI:EjectPlayers");
    EXPECT_TRUE(IsWindowVisible(dialog));
    Expect_Four_Start_Rows();
    std::vector<lobbywire::Sent> const rejects = Sends_Of(NET_JOIN_REJECT);
    ASSERT_EQ(rejects.size(), 1u);
    EXPECT_EQ(rejects[0].To, lobbywire::Node(2));
    EXPECT_EQ(rejects[0].Packet.Get(47), 4) << "the reason: removed";
    EXPECT_EQ(LobbySlotCount, 4);
    EXPECT_EQ(LobbyExtraSlot, 0);
}

#if TV2_EDITION_QM
TEST_F(LobbyHostRows, AComputerPlayersTeamIsTheOnePickedInItsRow) {
    Open_Host_Lobby();
    Pick(2, LobbyHardAIEntry);
    ASSERT_EQ(Slots[2], LobbyHardAIEntry);
    Pick_Data(Player_Team_Combo_ID(2), 2);
    EXPECT_EQ(Session.Options.AITeams[2], 2);
    Pick_Data(Player_Team_Combo_ID(2), -2);
    EXPECT_EQ(Session.Options.AITeams[2], -2) << "no team";
}
#endif

TEST_F(LobbyHostRows, AGuestsLobbyLeavesTheSlotsToTheHost) {
    // Picked in a lobby whose player is not its host, a slot combo changes nothing.
    Open_Host_Lobby();
    std::strcpy(Session.Handle, "Bob");
    Pick(3, LobbyHardAIEntry);
    EXPECT_EQ(Slots[3], LobbyOpenEntry);
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    std::strcpy(Session.Handle, "Ann");
}

} // namespace
} // namespace lobby_host_rows_test
