// The skirmish set-up dialog over the demo data after the game's start-up, run as the menu runs it
// and answered from its own pump through the dialog's messages: the player rows' ids, colours,
// starts, teams and sides, the Start checks with their messages, the rows a map has room for, the
// sliders, the session Start writes, the remembered choices and the tool tips.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "gadgets/textformat.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "ownerdraw/combo.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "ownerdraw/tooltip.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"
#include "winport/original/original_resource.h"

namespace skirmish_test {

// One answer to the dialog: run in its pump once the dialog of that template is the shown top.
struct SkStep {
    // Resource number of the dialog this answer is meant for. The pump compares it with
    // CurrentDialogResource, so a step queued for another dialog stays at the head of the queue
    // and holds back the steps behind it.
    int Dialog;
    std::function<void(HWND)> Act;
};
// The queue sits in a function-local static, so it is built on first use and does not depend on
// the order in which the globals of different source files are constructed.
std::deque<SkStep>& SkSteps() {
    static std::deque<SkStep> steps;
    return steps;
}
// Pump calls since a step last ran. Running a step sets it back to 0, and so does giving up on a
// stuck case.
int SkIdle = 0;
bool SkStuck = false;
// The message boxes the dialog asked for, by their text and first button.
std::vector<std::u16string> SkBoxes;
// Filled together with SkBoxes, so the same index in both vectors describes one box. A null text
// or button is stored as an empty string, which keeps the two in step.
std::vector<std::u16string> SkBoxButtons;

} // namespace skirmish_test

// With the linker's --wrap option, calls to the pump arrive at the __wrap_ function and the
// __real_ name reaches the engine's own. Both names spell out the mangled symbol, so a change of
// the wrapped function's name or parameters has to be repeated here.
extern "C" bool __real__ZN9OwnerDraw22Dialog_Message_HandlerEv();
extern "C" bool __wrap__ZN9OwnerDraw22Dialog_Message_HandlerEv() {
    using namespace skirmish_test;
    // The queue is tested for emptiness before front() is read. A step runs only while a dialog is
    // open and the shown one has the step's resource number; until then the call counts as idle
    // and the real pump goes on working.
    if (!SkSteps().empty() && DialogStackCount > 0 && CurrentDialog != nullptr &&
        CurrentDialogResource == SkSteps().front().Dialog) {
        // The step is copied and taken off the queue before it acts. A reference to the front
        // would dangle after the pop, and if the action itself pumps messages the same answer must
        // not run a second time.
        SkStep const step = SkSteps().front();
        SkSteps().pop_front();
        SkIdle = 0;
        step.Act(CurrentDialog);
    } else if (++SkIdle > 2000) {
        // A case that stopped answering: its dialog is closed instead of waited for.
        SkStuck = true;
        SkIdle = 0;
        // Returning true without calling the real pump ends the wait on the 2001st call in a row
        // without an answer. SkStuck then makes Run report the failure, so a case with a forgotten
        // Back click fails rather than hangs.
        return true;
    }
    return __real__ZN9OwnerDraw22Dialog_Message_HandlerEv();
}

// Stands in for the message box: it records the text and first button and returns 0 at once.
// Nothing waits for input, so a step can click Start, have the refusal recorded, and go on to its
// next statement in the same pump call.
extern "C" int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const* button1,
                                                               WCHAR const*, WCHAR const*, bool) {
    skirmish_test::SkBoxes.push_back(message != nullptr ? std::u16string(message) : std::u16string());
    skirmish_test::SkBoxButtons.push_back(button1 != nullptr ? std::u16string(button1) : std::u16string());
    return 0;
}

namespace skirmish_test {

// An ordinary constant, so tests can branch on the edition with a plain if and both branches still
// have to compile. Code that must not be compiled in the base edition is under #if instead.
constexpr bool QM = TV2_EDITION_QM != 0;
constexpr int DIALOG = 258;
// The message numbers are spelled out here, and the trailing underscore keeps the names apart from
// Win32 macros of the same name.
constexpr UINT CB_GETCOUNT_ = 0x146, CB_GETCURSEL_ = 0x147, CB_SETCURSEL_ = 0x14E, CB_GETITEMDATA_ = 0x150;
constexpr UINT CB_GETLBTEXTW_ = 1219, TBM_GETPOS_ = 0x400, TBM_SETPOS_ = 0x405, BM_SETCHECK_ = 0xF1;
// Difficulty combo of each row, indexed by slot. Slot 0 is the human player and has no such combo,
// hence the -1, so AI_IDS[1] is the same control as AI_Combo_ID(0).
int const AI_IDS[8] = {-1, 1291, 1294, 1302, 1306, 1307, 1308, 1309};

// Maps a dialog's resource number to its template bytes. Sk_Serve hands out pointers into these
// vectors, so the map must stay unchanged while a dialog may still read from it.
std::map<unsigned, std::vector<uint8_t>>& SkTemplates() {
    static std::map<unsigned, std::vector<uint8_t>> templates;
    return templates;
}

// Resource source for the suite: it answers numbered resources of type 5 that the demo templates
// contain and returns null for others. The size is written only when the caller asks for it, and
// the returned bytes still belong to SkTemplates.
const void* Sk_Serve(const tv2port::ResourceId& type, const tv2port::ResourceId& name, DWORD* size) {
    if (!type.is_number || type.number != 5 || !name.is_number) return nullptr;
    auto const found = SkTemplates().find(name.number);
    if (found == SkTemplates().end()) return nullptr;
    if (size != nullptr) *size = DWORD(found->second.size());
    return found->second.data();
}

struct SkItem {
    std::u16string Text;
    int Data;
    // Colour drawn beside the item as Combo_Item_Color reports it; -1 means the item has no
    // swatch.
    int Swatch;
    bool operator==(SkItem const& other) const {
        return Text == other.Text && Data == other.Data && Swatch == other.Swatch;
    }
};

// gtest uses this to print items when a comparison of item lists fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, SkItem const& item) {
    return out << "{" << std::string(item.Text.begin(), item.Text.end()) << ", " << item.Data << ", "
               << item.Swatch << "}";
}

HWND Sk_Control(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Reads the combo back through its own messages, in list order, so a comparison with an expected
// vector checks the order as well as the contents.
std::vector<SkItem> Sk_Items(HWND dialog, int id) {
    std::vector<SkItem> items;
    HWND const combo = Sk_Control(dialog, id);
    int const count = int(SendMessageA(combo, CB_GETCOUNT_, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR text[64] = {};
        SendMessageA(combo, CB_GETLBTEXTW_, WPARAM(i), LPARAM(text));
        items.push_back(SkItem{text, int(SendMessageA(combo, CB_GETITEMDATA_, WPARAM(i), 0)),
                               OwnerDraw::Combo_Item_Color(combo, i)});
    }
    return items;
}

std::vector<int> Sk_Data(HWND dialog, int id) {
    std::vector<int> data;
    for (SkItem const& item : Sk_Items(dialog, id)) data.push_back(item.Data);
    return data;
}

// Data of the selected item, or -99 when nothing is selected. The separate value is needed because
// -1 (no computer) and -2 (random or no team) are real item data in these combos.
int Sk_Selected_Data(HWND dialog, int id) {
    HWND const combo = Sk_Control(dialog, id);
    int const at = int(SendMessageA(combo, CB_GETCURSEL_, 0, 0));
    return at < 0 ? -99 : int(SendMessageA(combo, CB_GETITEMDATA_, WPARAM(at), 0));
}

// The player picks the item carrying the value: the combo's choice and its notice to the dialog.
void Sk_Pick(HWND dialog, int id, int data) {
    HWND const combo = Sk_Control(dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    int const count = int(SendMessageA(combo, CB_GETCOUNT_, 0, 0));
    int at = -1;
    // The search goes by item data, not by position, since the lists shrink as other rows take
    // colours or starts. The first item that matches wins.
    for (int i = 0; i < count && at < 0; ++i)
        if (int(SendMessageA(combo, CB_GETITEMDATA_, WPARAM(i), 0)) == data) at = i;
    // A failed ASSERT leaves only this function. The calling step carries on and still reaches its
    // click on Back or Start, so a missing item is reported without leaving the dialog open.
    ASSERT_GE(at, 0) << "no item " << data << " in " << id;
    SendMessageA(combo, CB_SETCURSEL_, WPARAM(at), 0);
    // Setting the selection by message does not notify a combo's parent in Win32, so the notice is
    // sent by hand. Without it the dialog would not learn of the choice and would not update the
    // other rows.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 1), LPARAM(combo));
}

// Sends the button's command straight to the dialog without going through the mouse. A disabled
// button would not stop it, which is why tests that care about the button's state ask Sk_Enabled
// as well.
void Sk_Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), LPARAM(Sk_Control(dialog, id)));
}

void Sk_Slide(HWND dialog, int id, int position) {
    SendMessageA(Sk_Control(dialog, id), TBM_SETPOS_, TRUE, position);
}

bool Sk_Enabled(HWND dialog, int id) {
    return IsWindowEnabled(Sk_Control(dialog, id)) != FALSE;
}

// Reads the control's own visible bit. IsWindowVisible would also depend on the parent windows,
// while these tests ask whether the dialog hid this one control.
bool Sk_Shown(HWND dialog, int id) {
    return (GetWindowLongA(Sk_Control(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::u16string Sk_Text(char const* label) {
    WCHAR const* const text = StringTable::LoadString(label);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Builds an expected message from the same string table and formatter as the game, so the tests
// depend on the label and the number but not on the wording. The zeroed buffer holds 512 units,
// the size passed to Format_Text.
std::u16string Sk_Format(char const* label, int count) {
    unsigned short out[512] = {};
    TextArg const args[1] = {TextArg(count)};
    Format_Text(out, 512, reinterpret_cast<unsigned short const*>(StringTable::LoadString(label)), args, 1);
    return std::u16string(reinterpret_cast<char16_t const*>(out));
}

// A mode whose start check refuses with its own reason.
class RefusingMode : public MultiplayerBattle {
public:
    using MultiplayerBattle::MultiplayerBattle;
    // Refuses whatever the options are, with a text that is in no string table, so a test that
    // finds it in SkBoxes knows it came through the reason parameter.
    bool CheckStartConditions(WideWstring& reason) override {
        reason = WideWstring(u"The mode refuses");
        return false;
    }
};

class SkirmishDialogTest : public testing::Test {
protected:
    // The game is started once for the whole suite and shared by its cases, so SetUp and TearDown
    // have to restore whatever session state a case changes. The clock, the demo files and the
    // screen are put in place before Init_Game runs.
    static void SetUpTestSuite() {
        clock = new tv2test::FakeClock;
        tree = new tv2test::GameTree(false, true);
        Write_Demo_Tree(*tree);
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = new DemoScreen(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        // What start-up prints is kept from here until the string table is loaded, and SetUp shows
        // it if either step failed.
        testing::internal::CaptureStderr();
        start = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        texts = StringTable::LoadFile(STRING_TABLE_FILE);
        start_log = testing::internal::GetCapturedStderr();
        SkTemplates() = tv2demo::Demo_Dialog_Templates();
        // From here on dialog templates come from Sk_Serve. The map is filled first, so the source
        // has its templates by the time a dialog is created.
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, Sk_Serve);
    }
    static void TearDownTestSuite() {
        // The source is withdrawn before the rest is torn down. The file tree and the clock are
        // deleted after Prog_End, so both still exist while the game shuts down.
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, nullptr);
        GameActive = false;
        delete screen;
        screen = nullptr;
        Prog_End();
        GameInFocus = false;
        AudioAllowed = 1;
        delete tree;
        tree = nullptr;
        delete clock;
        clock = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(texts) << start_log;
        ASSERT_EQ(start, 0) << start_log;
        SkSteps().clear();
        SkBoxes.clear();
        SkBoxButtons.clear();
        SkStuck = false;
        GameActive = false;
        Session.Type = GAME_SKIRMISH;
        Session.SkirmishOptions = SessionOptionsClass();
        // A remembered slot holds kind, side and colour. Kind 1 is no computer and kinds 4, 5 and
        // 6 are difficulties 0, 1 and 2; -2 is random. Entry 0 belongs to the first computer, so
        // row n of the dialog is Slots[n - 1].
        for (auto& slot : Session.SkirmishOptions.Slots) {
            slot[0] = 1;
            slot[1] = -2;
            slot[2] = -2;
        }
        Session.Side = {0, -1};
        Session.PrefColor = {2, -1};
        std::snprintf(Session.Handle, sizeof Session.Handle, "%s", "Commander");
        // The demo's list holds its two-player map; the cases add maps with more room.
        saved_maps.clear();
        for (int i = 0; i < Session.Scenarios.Count(); ++i) saved_maps.push_back(Session.Scenarios[i]);
        // The real maps are set aside as pointers and put back by TearDown, so they must not be
        // deleted here. Each case then starts from a list whose contents and order it knows.
        Session.Scenarios.Clear();
        // The order matters, because cases choose maps by index: ScenIndex 0 is the map for two
        // players, 1 the one for eight and 2 the one for four.
        Add_Map("SKTWO.MAP", 2);
        Add_Map("SKEIGHT.MAP", 8);
        Add_Map("SKFOUR.MAP", 4);
        saved_modes.clear();
        for (int i = 0; i < Game_Modes().Count(); ++i) saved_modes.push_back(Game_Modes()[i]);
        // Cases begin with no game mode at all, and those that need one call Add_Mode.
        // Session.GameMode is cleared too, so it does not keep pointing at a mode that has left
        // the registry.
        Game_Modes().Clear();
        Session.GameMode = nullptr;
    }
    void TearDown() override {
        // At this point the list holds only the maps the case added, which are the fixture's to
        // delete. The saved ones go back in afterwards, in their old order, and the modes are
        // treated the same way.
        for (int i = 0; i < Session.Scenarios.Count(); ++i) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        for (MultiMission* map : saved_maps) Session.Scenarios.Add(map);
        for (int i = 0; i < Game_Modes().Count(); ++i) delete Game_Modes()[i];
        Game_Modes().Clear();
        for (MultiplayerGameMode* mode : saved_modes) Game_Modes().Add(mode);
        Session.GameMode = nullptr;
        Clear_Vector(Session.Players);
        Session.Type = GAME_NORMAL;
        SkSteps().clear();
    }
    // A map of the list whose file has `starts` start waypoints.
    static void Add_Map(char const* file, int starts) {
        std::string text = "[Basic]\nName=Map\n[Waypoints]\n";
        // Writes waypoints 0 to starts - 1, each on its own cell: two starts give 0=20020 and
        // 1=20021. The same count also goes into the list entry, so file and entry agree for these
        // maps.
        for (int i = 0; i < starts; i++) text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
        Map_File(file, text);
        static WCHAR const name[] = {'M', 'a', 'p', 0};
        Session.Scenarios.Add(new MultiMission(file, name, "No Digest", true, nullptr, 2, starts));
    }
    static void Map_File(char const* file, std::string const& text) {
        tree->data_file(file, text);
        // Listings the path code already holds are dropped after the write, so that a file added
        // in the middle of the suite can be found.
        tv2port::paths_testing::forget_listings();
    }
    // A mode of the registry, with or without allies and the need of them.
    static MultiplayerGameMode* Add_Mode(int number, bool allies, bool must_ally, bool refusing = false) {
        MultiplayerGameMode* const mode =
            refusing
                ? new RefusingMode("GUI:SkirmishSetup", "GUI:SkirmishSetup", "", "standard", true, number)
                : new MultiplayerBattle("GUI:SkirmishSetup", "GUI:SkirmishSetup", "", "standard", true,
                                        number);
#if TV2_EDITION_QM
        mode->AlliesAllowed = allies;
        mode->MustAlly = must_ally;
#else
        (void)allies;
        (void)must_ally;
#endif
        // The registry holds the mode from here on, and whoever empties it has to delete it:
        // TearDown normally, or the test itself when it adds a mode with the same number on each
        // pass of a loop.
        Game_Modes().Add(mode);
        return mode;
    }
    // Runs the dialog with the queued answers; each must have run.
    bool Run() {
        // Blocks until the dialog closes and returns true when Start was accepted, false after
        // Back. The steps must be queued beforehand, as they run from inside this call.
        bool const started = Skirmish_Mode_Dialog();
        EXPECT_TRUE(SkSteps().empty()) << SkSteps().size() << " answers did not run";
        EXPECT_FALSE(SkStuck) << "the case stopped answering its dialog";
        return started;
    }
    // Steps run in the order queued, at most one per pump call. The lambdas here capture the
    // test's locals by reference, so Run has to be called while those locals still exist.
    void On(std::function<void(HWND)> act) {
        SkSteps().push_back(SkStep{DIALOG, std::move(act)});
    }
    // The countries the side combos offer after random, in the house-type list's order.
    static std::vector<int> Multiplay_Sides() {
        std::vector<int> sides;
        for (int i = 0; i < HouseTypes.Count(); ++i) {
            HouseTypeClass const* const type = HouseTypes[i];
            if (type == nullptr || !type->Multiplay) continue;
            if (QM && (type->UINameText == nullptr || type->UINameText[0] == 0)) continue;
            sides.push_back(QM ? int(type->CountryIndex) : i);
        }
        return sides;
    }

    static tv2test::FakeClock* clock;
    static tv2test::GameTree* tree;
    static DemoScreen* screen;
    static int start;
    static bool texts;
    static std::string start_log;
    std::vector<MultiMission*> saved_maps;
    std::vector<MultiplayerGameMode*> saved_modes;
};

tv2test::FakeClock* SkirmishDialogTest::clock = nullptr;
tv2test::GameTree* SkirmishDialogTest::tree = nullptr;
DemoScreen* SkirmishDialogTest::screen = nullptr;
// Begins as a failure value, so SetUp's check passes only once Init_Game has returned 0.
int SkirmishDialogTest::start = -1;
bool SkirmishDialogTest::texts = false;
std::string SkirmishDialogTest::start_log;

// ---- The rows' ids ----

TEST(SkirmishSlotIds, EachSlotHasItsControlsAndEachIdItsSlot) {
    // The ids do not follow the slots in a straight line: side combos go from 1310 for slot 3 to
    // 1300 for slot 4, and 1705 is no start combo although 1706 is one. Code therefore has to use
    // these functions and not add the slot to a base number.
    EXPECT_EQ(Player_Side_Combo_ID(3), 1310);
    EXPECT_EQ(Player_Side_Combo_ID(4), 1300);
    EXPECT_EQ(Player_Start_Combo_ID(6), 1706);
    EXPECT_EQ(Start_Combo_Slot(1705), -1);
    EXPECT_EQ(Player_Ping_ID(7), 1883);
    using Id = int (*)(int);
    struct Table {
        char const* what;
        Id id;
        Id slot;
    } const tables[] = {
        {"side", Player_Side_Combo_ID, Side_Combo_Slot},
        {"colour", Player_Color_Combo_ID, Color_Combo_Slot},
        {"start", Player_Start_Combo_ID, Start_Combo_Slot},
        {"team", Player_Team_Combo_ID, Team_Combo_Slot},
        {"flag", Player_Flag_ID, Player_Flag_Slot},
        {"ping", Player_Ping_ID, nullptr},
    };
    for (Table const& t : tables) {
        EXPECT_EQ(t.id(8), -1) << t.what;
        EXPECT_EQ(t.id(-1), -1) << t.what;
        if (t.slot == nullptr) continue;
        // Going from slot to id and back must return the same slot, which also proves that no two
        // slots of one kind share a control. Slots -1 and 8 lie just outside the range and give
        // -1.
        for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(t.slot(t.id(slot)), slot) << t.what << " " << slot;
        EXPECT_EQ(t.slot(-1), -1) << t.what;
    }
    // This function counts computers and not slots: 0 is the first computer and 6 the seventh, so
    // 7 is already out of range.
    EXPECT_EQ(AI_Combo_ID(0), 1291);
    EXPECT_EQ(AI_Combo_ID(6), 1309);
    EXPECT_EQ(AI_Combo_ID(7), -1);
}

// ---- Colours ----

TEST_F(SkirmishDialogTest, AColourOneSlotHoldsLeavesEveryOtherSlotsList) {
    std::vector<std::vector<int>> after_red, after_gold;
    std::vector<SkItem> player_items;
    On([&](HWND d) {
        player_items = Sk_Items(d, 1698);
        // The first computer is switched on before its colour is picked, because a row at none is
        // held at random.
        Sk_Pick(d, AI_IDS[1], 0);
        Sk_Pick(d, 1314, 1);
        for (int slot = 0; slot < 8; ++slot) after_red.push_back(Sk_Data(d, Player_Color_Combo_ID(slot)));
        // Moving the same row from colour 1 to colour 0 tests both halves of the rule: 1 must
        // return to the other rows' lists as 0 leaves them. A row keeps its own colour in its
        // list, so slot 0 still offers 2 throughout.
        Sk_Pick(d, 1314, 0);
        for (int slot = 0; slot < 8; ++slot) after_gold.push_back(Sk_Data(d, Player_Color_Combo_ID(slot)));
        Sk_Click(d, SKIRMISH_BACK);
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(after_red.size(), 8u);
    // The player holds blue (2), the remembered colour.
    std::vector<int> const all = {-2, 0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> const others_red = {-2, 0, 3, 4, 5, 6, 7};
    std::vector<int> const others_gold = {-2, 1, 3, 4, 5, 6, 7};
    EXPECT_EQ(after_red[0], (std::vector<int>{-2, 0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(after_red[1], (std::vector<int>{-2, 0, 1, 3, 4, 5, 6, 7}));
    for (int slot = 2; slot < 8; ++slot) EXPECT_EQ(after_red[size_t(slot)], others_red) << slot;
    EXPECT_EQ(after_gold[0], (std::vector<int>{-2, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(after_gold[1], (std::vector<int>{-2, 0, 1, 3, 4, 5, 6, 7}));
    for (int slot = 2; slot < 8; ++slot) EXPECT_EQ(after_gold[size_t(slot)], others_gold) << slot;
    // Random first without a swatch, then "ab" with each entry's colour (red in the low byte).
    ASSERT_EQ(player_items.size(), 9u);
    EXPECT_EQ(player_items[0], (SkItem{Sk_Text("GUI:RandomAsSymbols"), -2, -1}));
    EXPECT_EQ(player_items[1], (SkItem{u"ab", 0, 0x0DE2DD}));
    EXPECT_EQ(player_items[2], (SkItem{u"ab", 1, 0x1919FF}));
    EXPECT_EQ(player_items[8], (SkItem{u"ab", 7, 0xEB9AFF}));
    // Eight colours, 0 to 7, and random make up the nine items; no entry may carry the next value
    // up.
    for (SkItem const& item : player_items) EXPECT_NE(item.Data, 8);
    (void)all;
}

TEST_F(SkirmishDialogTest, AnObserversColourComboOffersOnlyRandomInTheAlternateLook) {
    bool alt = false;
    std::vector<SkItem> items;
    On([&](HWND d) {
        // The combo is refilled directly, without making anyone an observer, so the test covers
        // just the contents and look that this call gives it.
        Fill_Random_Color_Combo(d, 1316);
        items = Sk_Items(d, 1316);
        alt = OwnerDraw::Find_Data(Sk_Control(d, 1316))->AltLook;
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    EXPECT_EQ(items, (std::vector<SkItem>{{Sk_Text("GUI:RandomAsSymbols"), -2, -1}}));
    EXPECT_TRUE(alt);
}

// ---- Start positions and teams (the expansion) ----

#if TV2_EDITION_QM
TEST_F(SkirmishDialogTest, TheMapsStartsAreOfferedAndATakenOneLeavesTheOthers) {
    struct Row {
        int count;
        std::vector<int> offered;
    } const rows[] = {
        {4, {-2, 0, 1, 2, 3}},
        {12, {-2, 0, 1, 2, 3, 4, 5, 6, 7}},
        {0, {-2}},
    };
    std::vector<std::vector<int>> seen[3];
    std::vector<std::u16string> names;
    std::vector<int> free_after_all;
    std::vector<int> slot2, slot3;
    On([&](HWND d) {
        for (int r = 0; r < 3; ++r) {
            // The limit has to come before the fill, since the combos are filled from the entries
            // it leaves. Each pass replaces the lists of the one before.
            Limit_Start_Entries(rows[r].count);
            Fill_Start_Combos(d);
            for (int slot = 0; slot < 8; ++slot) seen[r].push_back(Sk_Data(d, Player_Start_Combo_ID(slot)));
            if (rows[r].count == 12)
                for (StartEntryType const& e : StartEntries) free_after_all.push_back(e.Slot);
            if (r == 0)
                for (SkItem const& item : Sk_Items(d, 1699)) names.push_back(item.Text);
        }
        // The loop ended with no starts on offer, so eight are restored before start 5 can be
        // picked.
        Limit_Start_Entries(8);
        Fill_Start_Combos(d);
        Sk_Pick(d, AI_IDS[2], 0);
        Sk_Pick(d, 1701, 5);
        slot2 = Sk_Data(d, 1701);
        slot3 = Sk_Data(d, 1702);
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(seen[r].size(), 8u);
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ(seen[r][size_t(slot)], rows[r].offered) << rows[r].count;
    }
    // Start numbers are shown from 1 but stored from 0: the item reading "1" carries 0.
    EXPECT_EQ(names, (std::vector<std::u16string>{Sk_Text("GUI:RandomAsSymbols"), u"1", u"2", u"3", u"4"}));
    // With nobody on a fixed start, each of the nine entries has -1 as its holder.
    EXPECT_EQ(free_after_all, (std::vector<int>(9, -1)));
    EXPECT_EQ(slot2, (std::vector<int>{-2, 0, 1, 2, 3, 4, 5, 6, 7}));
    // Slot 2 holds start 5, so 5 is missing from slot 3's list but stays in slot 2's own, as with
    // colours.
    EXPECT_EQ(slot3, (std::vector<int>{-2, 0, 1, 2, 3, 4, 6, 7}));
}

// A map's starts are its file's waypoints 0 to 7 other than -1, whatever its list entry says; a
// map without them has its generated player count, eight when it names none; a missing file has
// none, and choosing it is refused with its message, the chosen map staying as it was.
TEST_F(SkirmishDialogTest, AMapsStartsAreItsWaypointsAndAMissingMapIsRefused) {
    // Waypoints 0, 3 and 7 count. Waypoint 1 is skipped for its -1 and waypoint 8 lies past the
    // range, which makes 3 starts.
    std::string const gaps = "[Basic]\nName=Gaps\n[Waypoints]\n0=20020\n1=-1\n3=20030\n7=20040\n8=20050\n";
    Map_File("SKGAPS.MAP", gaps);
    Map_File("SKRAND.MAP", "[Basic]\nName=Rand\n[RandomMap]\nNumPlayers=5\n");
    Map_File("SKOPEN.MAP", "[Basic]\nName=Open\n");
    static WCHAR const name[] = {'M', 0};
    int const first = Session.Scenarios.Count();
    for (char const* file : {"SKGAPS.MAP", "SKRAND.MAP", "SKOPEN.MAP", "SKNONE.MAP"})
        Session.Scenarios.Add(new MultiMission(file, name, "D", true, nullptr, 2, 2));
    struct Case {
        int index;
        // The last two rows are indexes outside the list, one below and one above it, and count as
        // maps without starts. Index first + 3 is on the list but its file was not written.
        int starts;
    } const cases[] = {{first, 3}, {first + 1, 5}, {first + 2, 8}, {first + 3, 0}, {-1, 0}, {first + 4, 0}};
    for (Case const& c : cases) EXPECT_EQ(RandomMapWaypointCount(c.index), c.starts) << c.index;

    ASSERT_TRUE(Set_Scenario_Info_From_Index(first));
    EXPECT_EQ(Session.Options.ScenarioIndex, first);
    EXPECT_STREQ(Session.ScenarioFileName, "SKGAPS.MAP");
    // The limit comes from the file's three starts, not from the 2 that the list entry was given.
    EXPECT_EQ(Session.ScenarioMaxPlayers, 3);
    EXPECT_EQ(Session.ScenarioFileLength, int(gaps.size()));
    EXPECT_TRUE(SkBoxes.empty());
    EXPECT_FALSE(Set_Scenario_Info_From_Index(first + 3));
    EXPECT_EQ(SkBoxes, (std::vector<std::u16string>{StringTable::LoadString("TXT_UNABLE_READ_SCENARIO")}));
    EXPECT_EQ(Session.Options.ScenarioIndex, first);
    EXPECT_STREQ(Session.ScenarioFileName, "SKGAPS.MAP");
    EXPECT_EQ(Session.ScenarioMaxPlayers, 3);
    // No map at all empties the choice.
    EXPECT_FALSE(Set_Scenario_Info_From_Index(-1));
    EXPECT_STREQ(Session.ScenarioFileName, "");
    EXPECT_EQ(Session.ScenarioMaxPlayers, 0);
    EXPECT_EQ(Session.ScenarioFileLength, 0);
}

TEST_F(SkirmishDialogTest, AModeThatMustAllyOffersNoTeamOfNone) {
    for (bool must : {true, false}) {
        Add_Mode(1, true, must);
        // The remembered mode number is how the dialog finds the mode just added, so it has to
        // match the number passed to Add_Mode.
        Session.SkirmishOptions.GameMode = 1;
        std::vector<SkItem> items;
        On([&](HWND d) {
            items = Sk_Items(d, 1901);
            Sk_Click(d, SKIRMISH_BACK);
        });
        Run();
        std::vector<SkItem> expected;
        if (!must) expected.push_back({Sk_Text("GUI:NoneAsSymbols"), -2, -1});
        // Team letters carry 0 to 3 whether or not the none item precedes them. With none in place
        // the list already has one entry when A is added, so 1 - 1 gives 0; without it the size
        // itself is 0.
        for (char const* letter : {"LETTER_A", "LETTER_B", "LETTER_C", "LETTER_D"})
            expected.push_back({Sk_Text(letter), int(expected.size()) - (must ? 0 : 1), -1});
        EXPECT_EQ(items, expected) << must;
        for (int i = 0; i < Game_Modes().Count(); ++i) delete Game_Modes()[i];
        Game_Modes().Clear();
        Session.GameMode = nullptr;
    }
}
#endif

// ---- Sides ----

TEST_F(SkirmishDialogTest, SideCombosOfferRandomThenThePlayableCountries) {
    std::vector<int> sides;
    std::u16string first;
    int visible = 0;
    Surface* flag = nullptr;
    // In the base the expected flag is null, which is also the variable's first value. This tells
    // a flag that was read as null from a step that did not run.
    bool flag_set = false;
    On([&](HWND d) {
        sides = Sk_Data(d, 1296);
        first = Sk_Items(d, 1296)[0].Text;
        visible = OwnerDraw::Find_Data(Sk_Control(d, 1296))->MaxDropItems;
        // A side no country has: the expansion shows the default country's flag, the base none.
        HWND const combo = Sk_Control(d, 1697);
        SendMessageA(combo, 0x151, 0, 12);
        SendMessageA(combo, CB_SETCURSEL_, 0, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(1697, 1), LPARAM(combo));
        flag = OwnerDraw::Find_Data(Sk_Control(d, 1754))->Image;
        flag_set = true;
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    std::vector<int> expected = {-2};
    for (int side : Multiplay_Sides()) expected.push_back(side);
    EXPECT_GE(expected.size(), 3u) << "the demo's two countries are offered";
    EXPECT_EQ(sides, expected);
    EXPECT_EQ(first, Sk_Text("GUI:RandomEx"));
    EXPECT_EQ(visible, 7);
    ASSERT_TRUE(flag_set);
    if (QM) {
        // No mode: the default country is random's.
        EXPECT_EQ(flag, SurfaceCache.GetSurface("rani.pcx", nullptr));
        EXPECT_NE(flag, nullptr);
    } else {
        EXPECT_EQ(flag, nullptr);
    }
}

// ---- Start checks ----

TEST_F(SkirmishDialogTest, StartRefusesWithItsMessageAndStaysOpen) {
    struct Case {
        char const* what;
        std::function<void(HWND)> set;
        std::u16string message;
    };
    std::vector<Case> const cases = {
        {"no computer", [](HWND) {}, Sk_Format("TXT_NEED_AT_LEAST_TWO_PLAYERS", 2)},
        {"three computers on two starts",
         [](HWND d) {
             // Three computers and the player make four, while the map at index 0 has two starts,
             // so this case gets past the minimum of two players and fails on room.
             for (int slot = 1; slot <= 3; ++slot) Sk_Pick(d, AI_IDS[slot], 1);
         },
         Sk_Format("TXT_SCENARIO_TOO_SMALL", 2)},
    };
    for (Case const& c : cases) {
        SkBoxes.clear();
        SkBoxButtons.clear();
        bool enabled = false;
        int result = 0;
        On([&](HWND d) {
            c.set(d);
            Sk_Click(d, SKIRMISH_START);
            enabled = Sk_Enabled(d, SKIRMISH_START);
            // Read before Back is clicked: -1 shows that the refused Start has left no result in
            // the dialog, so it is still open.
            result = int(tv2port_get_dialog_user(d));
            Sk_Click(d, SKIRMISH_BACK);
        });
        EXPECT_FALSE(Run()) << c.what;
        EXPECT_EQ(SkBoxes, (std::vector<std::u16string>{c.message})) << c.what;
        EXPECT_EQ(SkBoxButtons, (std::vector<std::u16string>{Sk_Text("TXT_OK")})) << c.what;
        EXPECT_TRUE(enabled) << c.what;
        EXPECT_EQ(result, -1) << c.what;
    }
    // The too-small message names the map's room.
    EXPECT_NE(Sk_Format("TXT_SCENARIO_TOO_SMALL", 2).find(u"2"), std::u16string::npos);
}

TEST_F(SkirmishDialogTest, TheModesOwnRefusalIsShown) {
    Add_Mode(1, false, false, true);
    Session.SkirmishOptions.GameMode = 1;
    bool enabled = false;
    On([&](HWND d) {
        // One computer makes two players on a map for two, so the dialog's own checks pass and the
        // mode's is reached.
        Sk_Pick(d, AI_IDS[1], 0);
        Sk_Click(d, SKIRMISH_START);
        enabled = Sk_Enabled(d, SKIRMISH_START);
        Sk_Click(d, SKIRMISH_BACK);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(SkBoxes, (std::vector<std::u16string>{u"The mode refuses"}));
    EXPECT_TRUE(enabled);
}

#if TV2_EDITION_QM
TEST_F(SkirmishDialogTest, EveryoneOnOneTeamIsRefusedAndOneOtherTeamStarts) {
    Add_Mode(1, true, false);
    Session.SkirmishOptions.GameMode = 1;
    Session.SkirmishOptions.ScenIndex = 1;
    // The player and both computers are on team 0, so Start is refused and the dialog stays up for
    // the second step. Had it been accepted, that step would remain in the queue and Run would
    // report it.
    On([&](HWND d) {
        Sk_Pick(d, AI_IDS[1], 0);
        Sk_Pick(d, AI_IDS[2], 2);
        Sk_Pick(d, 1901, 0);
        Sk_Pick(d, 1902, 0);
        Sk_Pick(d, 1903, 0);
        Sk_Click(d, SKIRMISH_START);
    });
    On([&](HWND d) {
        // Moving one computer to team 1 is enough: the teams are then 0, 0 and 1.
        Sk_Pick(d, 1903, 1);
        Sk_Click(d, SKIRMISH_START);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(SkBoxes, (std::vector<std::u16string>{Sk_Format("TXT_CANNOT_ALLY", 8)}));
    EXPECT_EQ(Session.Options.AITeams[1], 0);
    EXPECT_EQ(Session.Options.AITeams[2], 1);
    EXPECT_EQ(Session.ChosenTeam.Value, 0);
}
#endif

// ---- Rows ----

TEST_F(SkirmishDialogTest, AComputerAtNoneIsRandomAndLockedAndADifficultyFreesIt) {
    for (bool allies : {true, false}) {
        Add_Mode(1, allies, false);
        Session.SkirmishOptions.GameMode = 1;
        Session.SkirmishOptions.ScenIndex = 1;
        std::vector<int> none_values, hard_values;
        std::vector<bool> none_enabled, hard_enabled;
        On([&](HWND d) {
            // The row is first given a difficulty, a colour and a side, so the return to random
            // after the pick of -1 is a visible change and not simply the state it opened in.
            Sk_Pick(d, AI_IDS[3], 0);
            Sk_Pick(d, 1316, 5);
            Sk_Pick(d, 1310, Multiplay_Sides()[0]);
            Sk_Pick(d, AI_IDS[3], -1);
            for (int id : {1310, 1316, 1702}) none_values.push_back(Sk_Selected_Data(d, id));
            none_values.push_back(Sk_Selected_Data(d, 1904));
            for (int id : {1310, 1316, 1702, 1904}) none_enabled.push_back(Sk_Enabled(d, id));
            Sk_Pick(d, AI_IDS[3], 0);
            hard_values.push_back(Sk_Selected_Data(d, 1904));
            for (int id : {1310, 1316, 1702, 1904}) hard_enabled.push_back(Sk_Enabled(d, id));
            Sk_Click(d, SKIRMISH_BACK);
        });
        Run();
        // Where the expansion's mode allows allies, slot 3 shows team 3, the fourth letter, both
        // at none and after being freed. Without allies the team is -2, and its combo stays
        // disabled even when the other three are freed.
        int const team = QM && allies ? 3 : -2;
        if (QM) {
            EXPECT_EQ(none_values, (std::vector<int>{-2, -2, -2, team})) << allies;
            EXPECT_EQ(none_enabled, (std::vector<bool>{false, false, false, false})) << allies;
            EXPECT_EQ(hard_values, (std::vector<int>{team})) << allies;
            EXPECT_EQ(hard_enabled, (std::vector<bool>{true, true, true, allies})) << allies;
        } else {
            EXPECT_EQ(none_values[0], -2);
            EXPECT_EQ(none_values[1], -2);
            EXPECT_FALSE(none_enabled[0]);
            EXPECT_FALSE(none_enabled[1]);
            EXPECT_TRUE(hard_enabled[0]);
            EXPECT_TRUE(hard_enabled[1]);
        }
        for (int i = 0; i < Game_Modes().Count(); ++i) delete Game_Modes()[i];
        Game_Modes().Clear();
        Session.GameMode = nullptr;
    }
}

TEST_F(SkirmishDialogTest, AMapWithLessRoomHidesTheRowsBeyondIt) {
    Session.SkirmishOptions.ScenIndex = 1;
    std::vector<bool> on_eight, on_four, back_on_eight;
    // Records whether each computer's row is complete, meaning difficulty, side, colour and flag
    // are all shown. In the expansion the start and team combos must agree with that; in the base
    // they stay hidden whatever the row does.
    auto rows = [](HWND d, std::vector<bool>& out) {
        for (int slot = 1; slot < 8; ++slot) {
            bool const all = Sk_Shown(d, AI_IDS[slot]) && Sk_Shown(d, Player_Side_Combo_ID(slot)) &&
                             Sk_Shown(d, Player_Color_Combo_ID(slot)) && Sk_Shown(d, Player_Flag_ID(slot));
            out.push_back(all);
            if (QM) {
                EXPECT_EQ(Sk_Shown(d, Player_Start_Combo_ID(slot)), all) << slot;
                EXPECT_EQ(Sk_Shown(d, Player_Team_Combo_ID(slot)), all) << slot;
            } else {
                EXPECT_FALSE(Sk_Shown(d, Player_Start_Combo_ID(slot))) << slot;
                EXPECT_FALSE(Sk_Shown(d, Player_Team_Combo_ID(slot))) << slot;
            }
        }
    };
    bool after3 = false, after3_none = true, after8 = true;
    On([&](HWND d) {
        rows(d, on_eight);
        Sk_Pick(d, AI_IDS[5], 0);
        // A computer in slot 5 lies beyond slot 3, but nothing can lie beyond 8. Once the row is
        // set back to none the answer for 3 must turn false, so it follows the present choices.
        after3 = Skirmish_Has_Computer_After(3);
        after8 = Skirmish_Has_Computer_After(8);
        Sk_Pick(d, AI_IDS[5], -1);
        after3_none = Skirmish_Has_Computer_After(3);
        // The arguments are the index of the map being left and then of the one taken. Index 2 has
        // four starts, which leaves room for the player and the computers in slots 1 to 3; going
        // back to index 1 must show all seven again.
        Skirmish_Update_Player_Rows(d, 1, 2);
        rows(d, on_four);
        Skirmish_Update_Player_Rows(d, 2, 1);
        rows(d, back_on_eight);
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    EXPECT_EQ(on_eight, std::vector<bool>(7, true));
    EXPECT_EQ(on_four, (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(back_on_eight, std::vector<bool>(7, true));
    EXPECT_TRUE(after3);
    EXPECT_FALSE(after3_none);
    EXPECT_FALSE(after8);
    EXPECT_FALSE(Skirmish_Has_Computer_After(1)) << "no dialog is open";
}

TEST_F(SkirmishDialogTest, TheSameMapAgainRefreshesTheRowsOnlyInTheBase) {
    Session.SkirmishOptions.ScenIndex = 1;
    int difficulty = 99;
    On([&](HWND d) {
        Sk_Pick(d, AI_IDS[1], 0);
        // With the same index on both sides, the base resets the computer to none while the
        // expansion leaves the chosen difficulty 0 alone. The starting value of 99 is neither
        // result, so it would show that the step did not run.
        Skirmish_Update_Player_Rows(d, 1, 1);
        difficulty = Sk_Selected_Data(d, AI_IDS[1]);
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    EXPECT_EQ(difficulty, QM ? 0 : -1);
}

// ---- Sliders and the session ----

TEST_F(SkirmishDialogTest, StartWritesTheChoicesIntoTheSession) {
    // The map for eight gives room for the player and the three computers picked below.
    Session.SkirmishOptions.ScenIndex = 1;
    Session.SkirmishOptions.Credits = 50000;
    Session.SkirmishOptions.GameSpeed = 2;
    Session.PrefColor = {0, -2};
    int shown_credits = 0, shown_speed = 0;
    On([&](HWND d) {
        shown_credits = int(SendMessageA(Sk_Control(d, SKIRMISH_CREDITS_SLIDER), TBM_GETPOS_, 0, 0));
        shown_speed = int(SendMessageA(Sk_Control(d, SKIRMISH_SPEED_SLIDER), TBM_GETPOS_, 0, 0));
        Sk_Pick(d, AI_IDS[1], 2);
        Sk_Pick(d, AI_IDS[2], 1);
        Sk_Pick(d, AI_IDS[3], 0);
        Sk_Pick(d, 1315, 6);
        Sk_Slide(d, SKIRMISH_SPEED_SLIDER, 0);
        Sk_Slide(d, SKIRMISH_UNITS_SLIDER, Rule->MinUnitCount);
        SendMessageA(Sk_Control(d, SKIRMISH_SHORT_GAME), BM_SETCHECK_, 0, 0);
        SendMessageA(Sk_Control(d, SKIRMISH_CRATES), BM_SETCHECK_, 1, 0);
        SendMessageA(Sk_Control(d, SKIRMISH_NAME_EDIT), ODM_SETTEXTW, 0, LPARAM(u"Kai\u263A"));
        Sk_Click(d, SKIRMISH_START);
    });
    // Set to a value other than the expected 6, so that the check on Options.GameSpeed proves
    // Start wrote there too and not just into Session.Options.
    Options.GameSpeed = 3;
    ASSERT_TRUE(Run());
    GameOptionsType const& o = Session.Options;
    // The remembered 50000 lies above the rules' maximum and is shown as that maximum.
    EXPECT_EQ(shown_credits, Rule->MaxMoney);
    // The slider runs opposite to the speed: the remembered speed 2 is shown at 6 - 2 = 4, and
    // position 0, set by the step, becomes speed 6.
    EXPECT_EQ(shown_speed, 4);
    EXPECT_EQ(o.GameSpeed, 6);
    EXPECT_EQ(Options.GameSpeed, 6);
    EXPECT_EQ(o.Credits, Rule->MaxMoney);
    EXPECT_EQ(o.UnitCount, Rule->MinUnitCount);
    EXPECT_EQ(o.AIPlayers, 3);
    EXPECT_EQ(o.AIDifficulties[1], 2);
    EXPECT_EQ(o.AIDifficulties[2], 1);
    EXPECT_EQ(o.AIDifficulties[3], 0);
    EXPECT_EQ(o.AIColors[2], 6);
    EXPECT_FALSE(o.ShortGame);
    EXPECT_TRUE(o.Crates);
    // The step touches none of the next four options, so they show what a dialog opened with fresh
    // remembered options writes.
    EXPECT_FALSE(o.FogOfWar);
    EXPECT_TRUE(o.BridgeDestruction);
    EXPECT_FALSE(o.HarvesterTruce);
    EXPECT_FALSE(o.MultiEngineer);
    for (int slot = 4; slot < 8; ++slot) EXPECT_EQ(o.AICountries[slot], -1) << slot;
    // One player entry with the typed handle; every random colour drawn, no two alike.
    ASSERT_EQ(Session.Players.Count(), 1);
    // The typed name ends in a character that the handle cannot hold. It becomes a question mark,
    // and the player entry takes the same converted name.
    EXPECT_EQ(std::u16string(Session.Players[0]->Name), u"Kai?");
    EXPECT_STREQ(Session.Handle, "Kai?");
    // The player's colour is compared together with the three computers', because the draw has to
    // avoid the one fixed choice, 6, as well as the colours drawn for others.
    std::vector<int> colors = {Session.Players[0]->Color, o.AIColors[1], o.AIColors[2], o.AIColors[3]};
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_GE(colors[i], 0) << i;
        EXPECT_LE(colors[i], 7) << i;
        for (size_t k = 0; k < i; ++k) EXPECT_NE(colors[i], colors[k]) << i << " " << k;
    }
    // Remembered for the next opening.
    EXPECT_EQ(Session.SkirmishOptions.GameSpeed, 6);
    // The kind is the difficulty plus 4, so difficulties 2, 1 and 0 are stored as 6, 5 and 4. The
    // fourth computer was left at none and is stored as 1.
    EXPECT_EQ(Session.SkirmishOptions.Slots[0][0], 6);
    EXPECT_EQ(Session.SkirmishOptions.Slots[1][0], 5);
    EXPECT_EQ(Session.SkirmishOptions.Slots[2][0], 4);
    EXPECT_EQ(Session.SkirmishOptions.Slots[3][0], 1);
}

TEST_F(SkirmishDialogTest, SpeedSliderRunsBackwardsAndCreditsStepByTheRules) {
    struct Row {
        int position;
        int speed;
    } const rows[] = {{0, 6}, {6, 0}, {2, 4}};
    // The speed is 6 minus the position; both ends and a value between them are tried. A computer
    // is picked in each pass because Start refuses a player alone.
    for (Row const& row : rows) {
        Session.SkirmishOptions.ScenIndex = 1;
        On([&](HWND d) {
            Sk_Pick(d, AI_IDS[1], 1);
            Sk_Slide(d, SKIRMISH_SPEED_SLIDER, row.position);
            Sk_Click(d, SKIRMISH_START);
        });
        ASSERT_TRUE(Run());
        EXPECT_EQ(Session.Options.GameSpeed, row.speed) << row.position;
    }
    // Credits: the rules' range, in steps of the rules' increment.
    int const step = Rule->MoneyIncrement;
    // The rounding check further down moves the slider one past a step, which is off the grid only
    // if a step is larger than 1. The minimum must also be a multiple of the step for the expected
    // sum to be one.
    ASSERT_GT(step, 1);
    ASSERT_EQ(Rule->MinMoney % step, 0);
    int at_max = 0, past_max = 0;
    Session.SkirmishOptions.ScenIndex = 1;
    On([&](HWND d) {
        HWND const slider = Sk_Control(d, SKIRMISH_CREDITS_SLIDER);
        Sk_Pick(d, AI_IDS[1], 1);
        Sk_Slide(d, SKIRMISH_CREDITS_SLIDER, Rule->MaxMoney);
        at_max = int(SendMessageA(slider, TBM_GETPOS_, 0, 0));
        Sk_Slide(d, SKIRMISH_CREDITS_SLIDER, Rule->MaxMoney + step);
        past_max = int(SendMessageA(slider, TBM_GETPOS_, 0, 0));
        // One unit past a step must be rounded down: with a step of 100 and a minimum of 5000, for
        // example, 5101 would be written as 5100.
        Sk_Slide(d, SKIRMISH_CREDITS_SLIDER, Rule->MinMoney + step + 1);
        Sk_Click(d, SKIRMISH_START);
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(at_max, Rule->MaxMoney);
    EXPECT_EQ(past_max, Rule->MaxMoney);
    EXPECT_EQ(Session.Options.Credits, Rule->MinMoney + step);
}

// ---- Remembered choices ----

TEST_F(SkirmishDialogTest, BackKeepsTheChoicesForTheNextOpening) {
    std::vector<int> const sides = Multiplay_Sides();
    ASSERT_GE(sides.size(), 2u);
    int const side = sides[1];
    Session.SkirmishOptions.ScenIndex = 1;
    On([&](HWND d) {
        Sk_Pick(d, AI_IDS[2], 0);
        // The second playable country is picked, so a side that fell back to random or to the
        // first country would be noticed.
        Sk_Pick(d, 1299, side);
        Sk_Pick(d, 1315, 4);
        Sk_Click(d, SKIRMISH_BACK);
    });
    EXPECT_FALSE(Run());
    // Back returns false but still stores the row: difficulty 0 as kind 4, then the side and the
    // colour. Index 1 is the second computer, whose difficulty combo is AI_IDS[2].
    EXPECT_EQ(Session.SkirmishOptions.Slots[1][0], 4);
    EXPECT_EQ(Session.SkirmishOptions.Slots[1][1], side);
    EXPECT_EQ(Session.SkirmishOptions.Slots[1][2], 4);
    int difficulty = 0, shown_side = 0, color = 0;
    // A second dialog is opened without touching the remembered options, so what it shows can only
    // have come from the first one's Back.
    On([&](HWND d) {
        difficulty = Sk_Selected_Data(d, AI_IDS[2]);
        shown_side = Sk_Selected_Data(d, 1299);
        color = Sk_Selected_Data(d, 1315);
        Sk_Click(d, SKIRMISH_BACK);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(shown_side, side);
    EXPECT_EQ(color, 4);
}

TEST_F(SkirmishDialogTest, RememberedValuesOutOfRangeAreMadeSound) {
    SessionOptionsClass& r = Session.SkirmishOptions;
    r.GameMode = 77;
    r.ScenIndex = 900;
    r.GameSpeed = -5;
    r.Credits = -1;
    r.UnitCount = 1 << 20;
    // 2 is neither the kind for none nor one of the difficulty kinds 4 to 6, so the first computer
    // must open at none.
    r.Slots[0][0] = 2;
    r.Slots[1][0] = 5;
    r.Slots[1][1] = 40;
    r.Slots[1][2] = 9;
    Session.Side = {55, -1};
    int kind2 = 0, side = 0, color = 0, player_side = 0, speed = 0, credits = 0, units = 0;
    On([&](HWND d) {
        kind2 = Sk_Selected_Data(d, AI_IDS[1]);
        side = Sk_Selected_Data(d, 1296);
        color = Sk_Selected_Data(d, 1314);
        player_side = Sk_Selected_Data(d, 1697);
        speed = int(SendMessageA(Sk_Control(d, SKIRMISH_SPEED_SLIDER), TBM_GETPOS_, 0, 0));
        credits = int(SendMessageA(Sk_Control(d, SKIRMISH_CREDITS_SLIDER), TBM_GETPOS_, 0, 0));
        units = int(SendMessageA(Sk_Control(d, SKIRMISH_UNITS_SLIDER), TBM_GETPOS_, 0, 0));
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    EXPECT_EQ(kind2, -1);
    EXPECT_EQ(side, -2);
    EXPECT_EQ(color, -2);
    EXPECT_EQ(player_side, -2);
    // The speed of -5 is raised to 0, which the reversed slider shows at position 6.
    EXPECT_EQ(speed, 6);
    EXPECT_EQ(credits, Rule->MinMoney);
    EXPECT_EQ(units, Rule->MaxUnitCount);
    // Index 900 is past the three maps of the list, so the first map is chosen, and the corrected
    // index is also what gets remembered.
    EXPECT_EQ(Session.SkirmishOptions.ScenIndex, 0);
    EXPECT_EQ(Session.Options.ScenarioIndex, 0);
}

// ---- Tool tips ----

TEST_F(SkirmishDialogTest, ToolTipsNameTheItemUnderThePointer) {
    std::u16string difficulty, observer, random_color, start, button, whole;
    On([&](HWND d) {
        // The tip's text is copied into a string within the same statement, because the object
        // that owns it is a temporary and ends with that statement.
        difficulty = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, AI_IDS[1]), 3).get());
        // The side combo is refilled with the observer's item first, so that item 0 is no longer
        // the random side.
        Fill_Observer_Combo(d, 1296);
        observer = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, 1296), 0).get());
        random_color = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, 1314), 0).get());
        start = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, 1700), 0).get());
        button = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, SKIRMISH_START), 0).get());
        // An item index of -1 means that no item is under the pointer, and the combo as a whole
        // has no tip here; neither has the Start button.
        whole = std::u16string(OwnerDraw::Get_Item_Tip_Text(d, Sk_Control(d, AI_IDS[1]), -1).get());
        Sk_Click(d, SKIRMISH_BACK);
    });
    Run();
    EXPECT_EQ(difficulty, Sk_Text("STT:PlayerGeniusAI"));
    EXPECT_EQ(observer, Sk_Text("STT:PlayerSideObserver"));
    EXPECT_EQ(random_color, Sk_Text("STT:PlayerColorRandom"));
    EXPECT_EQ(start, Sk_Text("STT:HostComboStart"));
    EXPECT_EQ(button, u"");
    EXPECT_EQ(whole, u"");
    // Both sides of the comparisons come from the string table, and a missing label would make
    // them equal and empty. This shows that a real text was found.
    EXPECT_FALSE(difficulty.empty());
}

} // namespace skirmish_test
