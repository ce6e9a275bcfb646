// The map dialog as the demo template lays it out: the modes and the maps the chosen mode plays,
// a highlight that only previews, acceptance by the Use map button, a refusing mode's message, the
// co-operative mode's campaign rows, the random map's digest and the player limits.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <winuser_controls.h>

#include "foundation/globals.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "game/coopcamp.h"
#include "game/scenario.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "lobby/scenariodlg.h"
#include "rmg/mapseed.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"
#include "winport/user32/toggle.h"

int Lobby_Boxes_Shown();
std::vector<std::string> const& Lobby_Last_Box();

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A mode that writes down the slots the dialog runs, and may refuse to be chosen.
class Recording_Mode : public MultiplayerGameMode {
public:
    Recording_Mode(char const* name, char const* filter, int number, int fixed = -1)
        : MultiplayerGameMode(name, "", "", filter, true, number), Fixed(fixed) {}
    bool CanSelectMode(WideWstring& reason) override {
        if (Refuse) reason = u"Not now";
        return !Refuse;
    }
    void PrepareSlots() override { Note("PrepareSlots"); }
    void MarkLobbyDirty() override { Note("MarkLobbyDirty"); }
    void ResetSlotTeams() override { Note("ResetSlotTeams"); }
    bool AssignTeamsAtStart() override {
        Note("AssignTeamsAtStart");
        return true;
    }
    bool UnfixAlliances() override {
        Note("UnfixAlliances");
        return true;
    }
    bool SendModeOptions() override {
        Note("SendModeOptions");
        return true;
    }
    int FixedPlayerCount() override { return Fixed; }
    void Note(char const* what) { Calls().push_back(std::string(Name_Of()) + " " + what); }
    char const* Name_Of() const { return ModeNumber == 1 ? "battle" : "other"; }
    bool Refuse = false;
    int Fixed;
};

// Where a case's maps get their files, which give the maps' starts.
tv2test::GameTree* Map_Folder = nullptr;

MultiMission* Add_Map(char16_t const* description, char const* file, char const* modes, int players = 4) {
    if (Map_Folder != nullptr) {
        std::string text = "[Waypoints]\n";
        for (int i = 0; i < players; i++) text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
        Map_Folder->data_file(file, text);
        tv2port::paths_testing::forget_listings();
    }
    auto* map =
        new MultiMission(file, reinterpret_cast<WCHAR const*>(description), "", true, modes, 2, players);
    Session.Scenarios.Add(map);
    return map;
}

HWND Control(int id) {
    return GetDlgItem(ScenarioPick, id);
}

// A left click at the centre of the map dialog's control, posted as the host posts the pointer.
void Click(int id) {
    int x = 0, y = 0;
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1) << "no control " << id;
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// The player picks a row of one of the two lists: the owner-drawn list tells its dialog of the
// new selection itself.
void Pick(int id, int row) {
    SendMessageA(Control(id), LB_SETCURSEL, WPARAM(row), 0);
}

int Selected(int id) {
    return int(SendMessageA(Control(id), LB_GETCURSEL, 0, 0));
}

std::vector<LRESULT> Row_Data(int id) {
    std::vector<LRESULT> out;
    int const rows = int(SendMessageA(Control(id), 0x018B, 0, 0));
    for (int i = 0; i < rows; i++) out.push_back(SendMessageA(Control(id), LB_GETITEMDATA, WPARAM(i), 0));
    return out;
}

std::vector<std::string> Row_Texts(int id) {
    std::vector<std::string> rows;
    tv2port::Window const* w = tv2port::window_of(Control(id));
    if (w == nullptr) return rows;
    for (auto const& item : w->items)
        rows.push_back(item.wide.empty() ? item.text : std::string(item.wide.begin(), item.wide.end()));
    return rows;
}

// In the anonymous namespace with the mode it holds: a unity batch compiles this file as an
// included one, where a class outside may not hold a type of the namespace.
class ScenarioDialog_ : public dialog_world::DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        tree = std::make_unique<tv2test::GameTree>();
        Map_Folder = tree.get();
        dialog_world::Templates() = tv2demo::Demo_Dialog_Templates();
        Calls().clear();
        saved_modes.clear();
        for (int i = 0; i < Game_Modes().Count(); i++) saved_modes.push_back(Game_Modes()[i]);
        Game_Modes().Clear();
        battle = new Recording_Mode("GUI:Battle", "standard", 1);
        other = new Recording_Mode("GUI:Other", "other", 2, 2);
        Game_Modes().Add(battle);
        Game_Modes().Add(other);
        Session.Type = GAME_NORMAL;
        Session.Options = GameOptionsType();
        Session.Options.GameModeID = 1;
        Session.GameMode = battle;
        ReadyToQuit = 0;
        lobbywire::The_Wire().Machine_Pump = [this] { Next_Step(); };
    }
    void TearDown() override {
        lobbywire::The_Wire().Machine_Pump = nullptr;
        steps.clear();
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        Session.GameMode = nullptr;
        Session.Options = GameOptionsType();
        for (int i = 0; i < Game_Modes().Count(); i++) delete Game_Modes()[i];
        Game_Modes().Clear();
        for (MultiplayerGameMode* mode : saved_modes) Game_Modes().Add(mode);
        ReadyToQuit = 0;
        Map_Folder = nullptr;
        tree.reset();
        DialogWorld::TearDown();
    }
    std::unique_ptr<tv2test::GameTree> tree;
    // The player's next step, once the map dialog is up; a script that stops matching ends the run.
    void Next_Step() {
        if (++turns > 4000) ReadyToQuit = 1;
        // A step whose work calls back waits for the next pass: the one after it sees its result.
        if (running || steps.empty() || ScenarioPick == nullptr || WS_Top_Window_ID() != SCENARIO_DIALOG)
            return;
        std::function<void()> const step = steps.front();
        steps.pop_front();
        running = true;
        step();
        running = false;
    }
    int Run() {
        int const answer = Scenario_Dialog(MainWindow);
        EXPECT_TRUE(steps.empty()) << steps.size() << " steps did not run";
        EXPECT_EQ(ReadyToQuit, 0) << "the script stopped matching the dialog";
        EXPECT_EQ(ScenarioPick, nullptr);
        return answer;
    }

    std::vector<MultiplayerGameMode*> saved_modes;
    Recording_Mode* battle = nullptr;
    Recording_Mode* other = nullptr;
    std::deque<std::function<void()>> steps;
    int turns = 0;
    bool running = false;
};

TEST_F(ScenarioDialog_, AHighlightOnlyPreviewsAndUseMapTakesIt) {
    MultiMission* m0 = Add_Map(u"Alpha", "A.MAP", "standard");
    Add_Map(u"Other", "O.MAP", "other");
    MultiMission* m2 = Add_Map(u"Beta", "B.MAP", "standard");
    MultiMission* m3 = Add_Map(u"Gamma", "C.MAP", "standard");
    Session.Options.ScenarioIndex = 2;
    std::vector<LRESULT> modes, maps;
    int mode_row = -2, map_row = -2, during = -2, previewed = -2;
    bool random_enabled = false;
    steps.push_back([&] {
        modes = Row_Data(SCENARIO_MODE_LIST);
        maps = Row_Data(SCENARIO_MAP_LIST);
        mode_row = Selected(SCENARIO_MODE_LIST);
        map_row = Selected(SCENARIO_MAP_LIST);
        random_enabled = IsWindowEnabled(Control(SCENARIO_RANDOM)) != FALSE;
        Pick(SCENARIO_MAP_LIST, 2);
    });
    steps.push_back([&] {
        during = Session.Options.ScenarioIndex;
        previewed = LastPreviewedScenario;
        Click(SCENARIO_USE_MAP);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(modes, (std::vector<LRESULT>{LRESULT(battle), LRESULT(other)}));
    EXPECT_EQ(mode_row, 0);
    EXPECT_EQ(maps, (std::vector<LRESULT>{LRESULT(m0), LRESULT(m2), LRESULT(m3)})) << "the battle maps";
    EXPECT_EQ(map_row, 1) << "the session's map";
    EXPECT_TRUE(random_enabled) << "battle has computer players";
    EXPECT_EQ(during, 2) << "the highlight leaves the session's map";
    EXPECT_EQ(previewed, 3);
    EXPECT_EQ(Session.Options.ScenarioIndex, 3);
    EXPECT_EQ(Session.GameMode, battle);
    // The same mode again: only its lobby is marked, no slots reset or prepared.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"battle MarkLobbyDirty", "battle AssignTeamsAtStart",
                                                 "battle UnfixAlliances", "battle SendModeOptions"}));
}

TEST_F(ScenarioDialog_, BackKeepsTheMapAndTheMode) {
    Add_Map(u"Alpha", "A.MAP", "standard");
    Add_Map(u"Other", "O.MAP", "other");
    Session.Options.ScenarioIndex = 0;
    steps.push_back([&] { Pick(SCENARIO_MODE_LIST, 1); });
    steps.push_back([&] { Pick(SCENARIO_MAP_LIST, 0); });
    steps.push_back([&] { Click(SCENARIO_CANCEL); });
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Session.Options.ScenarioIndex, 0);
    EXPECT_EQ(Session.Options.GameModeID, 1);
    EXPECT_EQ(Session.GameMode, battle);
    EXPECT_EQ(Calls(), (std::vector<std::string>{})) << "choosing a mode in the list changes nothing yet";
}

TEST_F(ScenarioDialog_, AnotherModeRefillsTheMapsKeepsTheNamedOneAndTakesTheSlots) {
    Add_Map(u"Alpha", "A.MAP", "standard");
    MultiMission* o1 = Add_Map(u"Beta", "O1.MAP", "other");
    MultiMission* o2 = Add_Map(u"Alpha", "O2.MAP", "other");
    Add_Map(u"Gamma", "G.MAP", "standard");
    Session.Options.ScenarioIndex = 0;
    std::vector<LRESULT> maps;
    int map_row = -2;
    bool random_enabled = true;
    other->AIAllowed = false;
    steps.push_back([&] { Pick(SCENARIO_MODE_LIST, 1); });
    steps.push_back([&] {
        maps = Row_Data(SCENARIO_MAP_LIST);
        map_row = Selected(SCENARIO_MAP_LIST);
        random_enabled = IsWindowEnabled(Control(SCENARIO_RANDOM)) != FALSE;
        Click(SCENARIO_USE_MAP);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(maps, (std::vector<LRESULT>{LRESULT(o1), LRESULT(o2)}));
    EXPECT_EQ(map_row, 1) << "the row of the highlighted map's description";
    EXPECT_FALSE(random_enabled) << "a mode without computer players makes no random map";
    EXPECT_EQ(Session.Options.ScenarioIndex, 2);
    EXPECT_EQ(Session.GameMode, other);
    EXPECT_EQ(Session.Options.GameModeID, 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"battle ResetSlotTeams", "other PrepareSlots",
                                                 "other MarkLobbyDirty", "other AssignTeamsAtStart",
                                                 "other UnfixAlliances", "other SendModeOptions"}));
    EXPECT_EQ(Scenario_Slot_Limit(-1), 8);
    EXPECT_EQ(Scenario_Slot_Limit(0), 2) << "the mode's two players on a map of four";
    Session.GameMode = battle;
    EXPECT_EQ(Scenario_Slot_Limit(0), 4);
}

TEST_F(ScenarioDialog_, ARefusingModeSaysWhyAndTheListFallsBack) {
    MultiMission* m0 = Add_Map(u"Alpha", "A.MAP", "standard");
    Add_Map(u"Other", "O.MAP", "other");
    Session.Options.ScenarioIndex = 0;
    other->Refuse = true;
    int const before = Lobby_Boxes_Shown();
    int mode_row = -2;
    std::vector<LRESULT> maps;
    steps.push_back([&] { Pick(SCENARIO_MODE_LIST, 1); });
    steps.push_back([&] {
        mode_row = Selected(SCENARIO_MODE_LIST);
        maps = Row_Data(SCENARIO_MAP_LIST);
        Click(SCENARIO_USE_MAP);
    });
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(Lobby_Boxes_Shown() - before, 1);
    EXPECT_EQ(Lobby_Last_Box()[0], "Not now");
    EXPECT_EQ(mode_row, 0) << "back on the first mode";
    EXPECT_EQ(maps, (std::vector<LRESULT>{LRESULT(m0)})) << "the battle maps stay";
    EXPECT_EQ(Session.GameMode, battle);
    EXPECT_EQ(Session.Options.GameModeID, 1);
}

// The campaign rows of the co-operative mode: one row a campaign whose first map is installed,
// its text the campaign's number and name, its data the campaign's first map.
TEST_F(ScenarioDialog_, TheCooperativeModeListsItsCampaigns) {
    std::string const players = TV2_EDITION_QM ? "CampaignPlayer1=Alpha\nCampaignEnemy1=Beta\n"
                                                 "CampaignPlayer2=Alpha\nCampaignEnemy2=Beta\n"
                                               : "CampaignPlayer=Alpha\nCampaignEnemy=Beta\n";
    std::string const list =
        "[Campaigns]\n1=ONE\n2=GONE\n[ONE]\nCampaignName=NAME:ONE\nNumberOfCampaignMaps=2\n"
        "Map1=COOPA\nMap2=COOPB\n" +
        players + "[GONE]\nCampaignName=NAME:GONE\nNumberOfCampaignMaps=1\nMap1=NOWHERE\n" + players;
    tree->data_file(COOP_CAMPAIGN_LIST, list);
    delete Scen;
    Scen = new ScenarioClass;
    new HouseTypeClass("Alpha");
    new HouseTypeClass("Beta");
#if TV2_EDITION_QM
    CoopCampList.Load_List();
#endif
    auto* coop = new MPCooperative("GUI:Coop", "", "", "coop", false, 7);
    Game_Modes().Add(coop);
    Add_Map(u"Alpha", "A.MAP", "standard");
    Add_Map(u"Coop A", "COOPA.MAP", "coop");
    Add_Map(u"Coop B", "COOPB.MAP", "coop");
    Session.Options.ScenarioIndex = 0;
    std::vector<std::string> texts;
    std::vector<LRESULT> maps;
    steps.push_back([&] { Pick(SCENARIO_MODE_LIST, 2); });
    steps.push_back([&] {
        texts = Row_Texts(SCENARIO_MAP_LIST);
        maps = Row_Data(SCENARIO_MAP_LIST);
        Click(SCENARIO_USE_MAP);
    });
    EXPECT_EQ(Run(), 1);
    // The campaign's number, then its name's label text (the suite loads no string table).
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].substr(0, 3), "1. ");
    EXPECT_EQ(maps, (std::vector<LRESULT>{LRESULT(Session.Scenarios[1])}));
    EXPECT_EQ(Session.GameMode, coop);
    EXPECT_EQ(Session.Options.GameModeID, 7);
    EXPECT_EQ(Session.Options.ScenarioIndex, 1);
    EXPECT_EQ(coop->Find_Campaign_Index(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"battle ResetSlotTeams"}));
    Session.GameMode = nullptr;
    delete Scen;
    Scen = nullptr;
    while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
}

// The digest rotates left by one bit before each of the 80 words is added: a 1 in the first of
// the 16 settings ends 15 + 64 rotations later at bit 15 (79 mod 32), a 1 in the seed (the 16th)
// at bit 0 (64 mod 32); the description's words count as zero.
TEST(ScenarioDigest, SixteenSettingsRotatedAndTheDescriptionLeftOut) {
    MapSeedClass settings;
    auto clear = [&] {
        settings.Theater = settings.MapType = settings.Resources = settings.Ruggedness = settings.Time = 0;
        settings.WaterAmount = settings.NumPlayers = settings.Verdite = settings.VerditeLayout = 0;
        settings.Vegetation = settings.UrbanPresence = settings.Width = settings.Height = 0;
        settings.Accessibility = settings.RegionSize = settings.Seed = 0;
        for (WCHAR& c : settings.Description) c = 0;
    };
    char digest[MultiMission::DIGEST_LENGTH];
    clear();
    settings.Theater = 1;
    Random_Map_Digest(settings, digest);
    EXPECT_STREQ(digest, "00008000");
    clear();
    settings.Seed = 1;
    Random_Map_Digest(settings, digest);
    EXPECT_STREQ(digest, "00000001");
    settings.Description[0] = 'X';
    settings.Description[5] = 'Y';
    Random_Map_Digest(settings, digest);
    EXPECT_STREQ(digest, "00000001") << "the description changes nothing";
    clear();
    // Width 3 (the 12th) then Height 1: (3 rotated once) + 1 = 7, then 3 + 64 rotations: 7 << 3.
    settings.Width = 3;
    settings.Height = 1;
    Random_Map_Digest(settings, digest);
    EXPECT_STREQ(digest, "00000038");
}

} // namespace
