// The option dialogs over the demo's templates, driven through the dialogs' message path: the
// options screen's sliders, switches and mode list, the network options' checks and warnings,
// the screen-mode switch and its keep-or-revert question, the enhancements page, the game
// controls and the sound controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

#include "game/mainloop.h"
#include "display/bkmous.h"
#include "enhancements/enhance.h"
#include "enhancements/enhancements.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "foundation/strtable.h"
#include "frontend/ingame.h"
#include "frontend/optdlg.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "game/init.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/theme.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/frontend/optdlg_fakes.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/hold.h"
#include "winport/core/paths.h"
#include "winport/user32/native_dialogs.h"
#include "winport/user32/toggle.h"
#include "winport/user32/window.h"

namespace optdlg_test {

using dialog_world::DialogWorld;
using dialog_world::Templates;
using optdlg_fakes::fakes;

// Each dialog's actions, run between pump steps once their dialog (-1: any) is the top one (the dialog
// loops give the title screen its turn after each step).
struct Action {
    // The id the top dialog must have for the step to run, compared with WS_Top_Window_ID(). With
    // -1 the id is not compared, but some dialog must still be open.
    int dialog;
    std::function<void()> run;
};
// The queue is a function-local static, so it is built on first use. The tests add at the back and
// the title screen's wrapper takes from the front, so steps run strictly in the order they were
// queued.
std::deque<Action>& Actions() {
    static std::deque<Action> actions;
    return actions;
}
// Counts the title screen's turns within one test. SetUp sets it back to zero, so the limit in the
// wrapper below covers all the dialogs a single test opens, not one dialog.
int idle_turns = 0;

} // namespace optdlg_test

extern "C" void __real__Z20Title_Screen_Restoreb(bool force);
// The linker's wrap option sends calls of Title_Screen_Restore here and gives the real routine the
// __real_ name, so both names must match the mangled symbol exactly. The dialog loops call this
// routine between pump steps, which lets a test act inside a dialog loop that has not returned
// yet.
extern "C" void __wrap__Z20Title_Screen_Restoreb(bool force) {
    using namespace optdlg_test;
    __real__Z20Title_Screen_Restoreb(force);
    // A script that stops matching its dialogs ends the run instead of waiting for ever.
    if (++idle_turns > 20000) ReadyToQuit = 1;
    if (Actions().empty()) return;
    // At most one step runs per turn, and a turn that finds the wrong dialog leaves the queue
    // untouched and tries again next time. A step for dialog 217 queued while 213 is on top
    // therefore waits until 217 opens.
    HWND const top = WS_Top_Window();
    // A dialog that has its answer is about to close: the next action waits for what follows.
    int const wanted = Actions().front().dialog;
    if (top == nullptr || (wanted != -1 && WS_Top_Window_ID() != wanted) || tv2port_get_dialog_user(top) >= 0)
        return;
    // The step is copied and removed before it runs. It may queue further steps itself, or start
    // something that comes back to this wrapper, and the step still at the front would then be run
    // a second time.
    std::function<void()> const run = Actions().front().run;
    Actions().pop_front();
    run();
}

namespace optdlg_test {

#if TV2_EDITION_QM
// The settings file's name differs by edition. Settings_File() looks for it without regard to
// case.
char const SETTINGS[] = "TV2MD.INI";
#else
char const SETTINGS[] = "TV2.INI";
#endif

// Answers null when the top dialog has no such control. The helpers that read a control pass the
// result straight on, so a wrong id shows up as an unexpected value rather than as an error naming
// the control; Click and Slide check first.
HWND Control(int id) {
    return GetDlgItem(WS_Top_Window(), id);
}

// A left click at the centre of the top dialog's control, posted as the host posts the buttons; on
// a check box, at its box, which alone toggles it.
void Click(int id) {
    int x = 0, y = 0;
    // A failed ASSERT leaves only this helper, not the calling step or the test. The message adds
    // the top dialog's id and whether the control exists and the dialog is visible, which tells a
    // wrong id from a hidden control.
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1)
        << "no control " << id << " in " << WS_Top_Window_ID() << " "
        << (GetDlgItem(WS_Top_Window(), id) != nullptr) << IsWindowVisible(WS_Top_Window());
    HWND const control = Control(id);
    LONG const kind = GetWindowLongA(control, GWL_STYLE) & 0xF;
    if (kind == 2 || kind == 3) { // a check box, plain or automatic
        RECT box{};
        GetWindowRect(control, &box);
        // Moves x from the centre to six pixels inside the left edge. For a check box 120 wide
        // with its left edge at 100, the centre is 160 and 160 - (60 - 6) gives 106.
        x -= (box.right - box.left) / 2 - 6;
    }
    // The point is packed as mouse messages carry it, y in the high half and x in the low: x 300
    // and y 200 give 200 * 65536 + 300 = 13107500. The mask keeps the sign bits of a negative x
    // out of y's half.
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    // Posted messages wait for the dialog's next pump, so nothing has changed yet when Click
    // returns. A test that wants to see a click's effect has to look in a later step.
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// The emulated slider takes no pointer: a move is its position and the dialog's notice, as the
// owner-drawn slider sends them.
void Slide(int id, int position) {
    HWND const slider = Control(id);
    ASSERT_NE(slider, nullptr) << id;
    // The position is set before the dialog is told, so a handler that reads the slider back finds
    // the new value. Both messages are sent, not posted, so the dialog has dealt with the move by
    // the time Slide returns.
    SendMessageA(slider, 0x405, TRUE, position);
    SendMessageA(WS_Top_Window(), 0x114, MAKEWPARAM(5, position), LPARAM(slider));
}

// Reads the slider's own position, not the setting behind it. The two scales can differ: a scroll
// rate of 0 stands at position 6.
int Position(int id) {
    return int(SendMessageA(Control(id), 0x400, 0, 0));
}

bool Checked(int id) {
    return SendMessageA(Control(id), 0xF0, 0, 0) == 1;
}

void Choose(int id, int row) {
    HWND const control = Control(id);
    // The row counts from zero. The selection is made first and the dialog then gets the control's
    // command, since the handler has to find the new row. Both are sent, so text that depends on
    // the choice can be read as soon as Choose returns.
    SendMessageA(control, 0x14E, WPARAM(row), 0);
    SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(id, 1), LPARAM(control));
}

void Type(int id, char const* text) {
    SendMessageA(Control(id), WM_SETTEXT, 0, LPARAM(text));
}

// Reads up to 255 characters and a terminator through the owner-drawn layer's 16-bit text message.
// The buffer starts zeroed, so a control that does not answer gives an empty string.
std::u16string Text(int id) {
    WCHAR buffer[256] = {};
    SendMessageA(Control(id), 1203, 256, LPARAM(buffer));
    return buffer;
}

std::vector<std::string> Rows(int id) {
    std::vector<std::string> rows;
    // The rows come from the emulated window's own item list, not through messages. A control that
    // is not there gives an empty list.
    tv2port::Window const* w = tv2port::window_of(Control(id));
    if (w == nullptr) return rows;
    // A row may hold 16-bit or 8-bit text, and the 16-bit one wins when it is not empty. It is
    // narrowed one character at a time, which keeps plain ASCII such as the mode names and labels
    // but not other characters.
    for (auto const& item : w->items)
        rows.push_back(item.wide.empty() ? item.text : std::string(item.wide.begin(), item.wide.end()));
    return rows;
}

// Answers the zero-based row, or -1 when no row is selected, as for a current mode that the list
// does not offer.
int Selected(int id) {
    return int(SendMessageA(Control(id), 0x147, 0, 0));
}

// Queues a step for the given dialog. Steps usually capture locals of the test by reference, so
// the dialog has to be run before those locals go out of scope.
void In(int dialog, std::function<void()> run) {
    Actions().push_back(Action{dialog, std::move(run)});
}

// Every label the dialogs show; each label's text is its name.
std::vector<std::string> const LABEL_NAMES = {"TXT_LOW",
                                              "TXT_MEDIUM",
                                              "TXT_HIGH",
                                              "TXT_EASY",
                                              "TXT_NORMAL",
                                              "TXT_HARD",
                                              "TXT_SLOWEST",
                                              "TXT_SLOWER",
                                              "TXT_SLOW",
                                              "TXT_FAST",
                                              "TXT_FASTER",
                                              "TXT_FASTEST",
                                              "TXT_OK",
                                              "TXT_INVALID_SOCKET",
                                              "TXT_DESTNET_ADDR_ERROR",
                                              "TXT_PORT_NUMBER_ERROR",
                                              "TXT_FIREWALL_SETTINGS_WARNING1",
                                              "TXT_FIREWALL_SETTINGS_WARNING2",
                                              "TXT_NO_BOUND_NET_CARD",
                                              "GUI:ConfirmModeChange",
                                              "TXT_ABOUT_TO_TRY_MODE",
                                              "GUI:Ok",
                                              "GUI:Cancel",
                                              "GUI:Easy",
                                              "GUI:Normal",
                                              "GUI:Hard",
                                              "TXT_NONAME"};

class OptionDialogs : public DialogWorld {
protected:
    void SetUp() override {
        // The base world comes first, because the lines after it fill in that world's templates
        // and dialogs. Tests erase templates, so the whole demo set is put back for each test.
        DialogWorld::SetUp();
        tv2port::native_dialogs::restart();
        Templates() = tv2demo::Demo_Dialog_Templates();
        // The global settings are saved before they are replaced, and TearDown returns them.
        // TempOptions gets the same defaults, so no earlier test's values reach a dialog through
        // it.
        saved_options = Options;
        Options = OptionsClass();
        TempOptions = Options;
        GameActive = false;
        ReadyToQuit = 0;
        Actions().clear();
        idle_turns = 0;
        // All fakes go back to off, then two are turned on: message boxes are recorded instead of
        // opened, so they need no step of their own, and the dialogs keep plain controls that the
        // helpers above can read.
        fakes() = optdlg_fakes::Fakes();
        fakes().boxes_on = true;
        fakes().plain_controls = true;
        std::vector<unsigned char> const bytes = tv2test::simple_csf(LABEL_NAMES).bytes();
        tree.data_file("opts.csf", std::string(bytes.begin(), bytes.end()));
        // The listing has to be dropped after the label file is written, or a directory read
        // earlier could hide it. The file source must also be in place before the load, which asks
        // for opts.str although the file written is opts.csf.
        tv2port::paths_testing::forget_listings();
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile("opts.str"));
        Session.Type = GAME_NORMAL;
        Session.SendDelay = 0;
        Session.PortNumberOverride = 0;
        ConfigINI.Clear();
    }
    void TearDown() override {
        // Steps left over from a failed test hold references to locals that no longer exist, so
        // they are dropped before anything else happens.
        Actions().clear();
        fakes() = optdlg_fakes::Fakes();
        // The labels are unloaded while the file source is still set, the reverse of the order in
        // SetUp. The base world is taken down last, because it was built first.
        StringTable::Unload();
        FoundationFiles = nullptr;
        Options = saved_options;
        TempOptions = saved_options;
        GameActive = false;
        ReadyToQuit = 0;
        Session.Type = GAME_NORMAL;
        ConfigINI.Clear();
        tv2port::native_dialogs::restart();
        DialogWorld::TearDown();
    }
    // The settings file in the write folder, whatever case the folder's system gave its name.
    std::string Settings_File() const {
        for (auto const& entry : std::filesystem::directory_iterator(tree.write_dir()))
            if (strcasecmp(entry.path().filename().c_str(), SETTINGS) == 0)
                return tv2test::read_file(entry.path());
        // A missing file reads as empty text, so a test that looks for a key fails at that check
        // instead of raising an error here.
        return {};
    }
    // Runs the options screen with what the test queued; every queued action must have run.
    void Run_Options() {
        // Runs the screen's whole loop and returns when it closes, so a script has to end with a
        // step that closes it. Steps left in the queue mean the screen closed too early or a
        // dialog did not open. The final clear keeps one failed table row from disturbing the
        // next.
        Main_Options_Dialog();
        EXPECT_TRUE(Actions().empty()) << Actions().size() << " actions did not run";
        EXPECT_EQ(ReadyToQuit, 0) << "the script stopped matching its dialogs";
        Actions().clear();
    }

    OptionsClass saved_options;
    tv2test::GameTree tree{false, true};
};

// Slider positions of the settings at set-up, and settings of the positions moved to.

TEST_F(OptionDialogs, SlidersShowTheSettingsAndMovedOnesSetThem) {
    // The rows show how settings become positions. Detail levels 1 and 2 share position 1, the
    // scroll slider runs backwards so that rate 0 stands at 6, and volume is rounded to tenths:
    // 0.75 is 7.5 and shows as 8, 0.64 is 6.4 and shows as 6.
    struct SetUpRow {
        char const* what;
        std::function<void()> set;
        int slider;
        int position;
    } const set_up[] = {
        {"detail 0", [] { Options.DetailLevel = 0; }, 1323, 0},
        {"detail 1", [] { Options.DetailLevel = 1; }, 1323, 1},
        {"detail 2", [] { Options.DetailLevel = 2; }, 1323, 1},
        {"scroll 3", [] { Options.ScrollRate = 3; }, 1322, 3},
        {"scroll 0", [] { Options.ScrollRate = 0; }, 1322, 6},
        {"music 0.7", [] { Options.ScoreVolume = 0.7f; }, 1327, 7},
        {"music 0.75", [] { Options.ScoreVolume = 0.75f; }, 1327, 8},
        {"music 0.64", [] { Options.ScoreVolume = 0.64f; }, 1327, 6},
    };
    for (SetUpRow const& row : set_up) {
        Options = OptionsClass();
        Options.ScoreVolume = 0.5f;
        row.set();
        // No slider stands at -1, so a step that did not run cannot pass for a correct reading.
        int seen = -1;
        In(213, [&] {
            seen = Position(row.slider);
            Click(1670);
        });
        Run_Options();
        EXPECT_EQ(seen, row.position) << row.what;
    }

    // The way back from position to setting. Each row starts from a value other than the one
    // expected, so a move that is ignored fails the row. Detail position 1 stores level 2, and
    // scroll position 6 stores rate 0.
    struct MoveRow {
        char const* what;
        std::function<void()> set;
        int slider;
        int position;
        std::function<bool()> holds;
    } const moves[] = {
        {"detail to 0", [] { Options.DetailLevel = 2; }, 1323, 0, [] { return Options.DetailLevel == 0; }},
        {"detail to 1", [] { Options.DetailLevel = 0; }, 1323, 1, [] { return Options.DetailLevel == 2; }},
        {"scroll to 3", [] { Options.ScrollRate = 0; }, 1322, 3, [] { return Options.ScrollRate == 3; }},
        {"scroll to 6", [] { Options.ScrollRate = 3; }, 1322, 6, [] { return Options.ScrollRate == 0; }},
        {"music to 4", [] { Options.ScoreVolume = 0.7f; }, 1327, 4,
         [] { return std::fabs(Options.ScoreVolume - 0.4f) < 1e-6f; }},
    };
    for (MoveRow const& row : moves) {
        Options = OptionsClass();
        row.set();
        In(213, [&] {
            Slide(row.slider, row.position);
            Click(1670);
        });
        Run_Options();
        EXPECT_TRUE(row.holds()) << row.what;
    }
}

TEST_F(OptionDialogs, OpeningAndClosingLeavesEverySettingAndSavesTheFile) {
    // Level 1 is the telling value here. It shows at position 1, and a slider moved to position 1
    // stores level 2, so a screen that stored every slider on closing would turn 1 into 2.
    Options.DetailLevel = 1;
    Options.Difficulty = 4;
    Options.ScrollRate = 2;
    Options.ShowHidden = true;
    In(213, [] { Click(1670); });
    Run_Options();
    EXPECT_EQ(Options.DetailLevel, 1);
    EXPECT_EQ(Options.Difficulty, 4);
    EXPECT_EQ(Options.ScrollRate, 2);
    EXPECT_TRUE(Options.ShowHidden);
    std::string const file = Settings_File();
    EXPECT_NE(file.find("DetailLevel=1"), std::string::npos) << file;
    EXPECT_NE(file.find("Difficulty=4"), std::string::npos) << file;
}

TEST_F(OptionDialogs, MusicAtZeroStopsAtOnceAndOnlyAMovedEffectsSliderBeeps) {
    // The beep's sound number is read from the rules, so a rules object has to exist while the
    // dialog runs. It stays until the expected text has been built from it as well, and only then
    // is the former one put back.
    RulesClass* const saved_rule = Rule;
    Rule = new RulesClass;
    int const saved_current = Theme.Current;
    Theme.Current = 3;
    fakes().music_on = true;
    In(213, [] {
        // Set-up has set every slider by now: nothing has played.
        EXPECT_TRUE(fakes().calls.empty());
        // The effects slider moves first, then the music slider. The recorded calls must come in
        // that order: one beep for the effects, then the current theme 3 queued and the music
        // stopped. The music move adds no beep, because the whole list is compared.
        Slide(1330, 5);
        Slide(1327, 0);
        Click(1670);
    });
    Run_Options();
    std::vector<std::string> const expected = {"PlayGlobal(" + std::to_string(Rule->GenericBeep) + ")",
                                               "Queue_Song(3)", "Stop(false)"};
    EXPECT_EQ(fakes().calls, expected);
    EXPECT_FLOAT_EQ(Options.SoundVolume, 0.5f);
    delete Rule;
    Rule = saved_rule;
    Theme.Current = saved_current;
}

// The high-resolution switch decides the largest size asked for: 1024 by 768 when off, 4096 by
// 4096 when on. The list then holds what the fake mode list offers within that limit.
TEST_F(OptionDialogs, TheModeListOffersTheAllowedModesAndMarksTheCurrentOne) {
    fakes().modes_on = true;
    fakes().modes = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}};
    struct Row {
        bool high;
        int width, height;
        std::vector<std::string> rows;
        int selected;
        std::pair<int, int> asked;
    } const table[] = {
        {false, 800, 600, {"640 x 480 x 16", "800 x 600 x 16", "1024 x 768 x 16"}, 1, {1024, 768}},
        {true,
         1280,
         1024,
         {"640 x 480 x 16", "800 x 600 x 16", "1024 x 768 x 16", "1152 x 864 x 16", "1280 x 1024 x 16"},
         4,
         {4096, 4096}},
        {false, 1280, 1024, {"640 x 480 x 16", "800 x 600 x 16", "1024 x 768 x 16"}, -1, {1024, 768}},
    };
    for (Row const& row : table) {
        Options.AllowHiResModes = row.high;
        Options.ScreenWidth = row.width;
        Options.ScreenHeight = row.height;
        std::vector<std::string> rows;
        // Starts at -2 because -1 is a real answer here: the third row's 1280 by 1024 is not in
        // the short list, so no row is marked.
        int selected = -2;
        In(213, [&] {
            rows = Rows(1773);
            selected = Selected(1773);
            Click(1670);
        });
        Run_Options();
        EXPECT_EQ(rows, row.rows) << row.width;
        EXPECT_EQ(selected, row.selected) << row.width;
        EXPECT_EQ(fakes().asked_max, row.asked) << row.width;
    }
}

TEST_F(OptionDialogs, ChoosingAModeSetsTheScreenSize) {
    fakes().modes_on = true;
    fakes().modes = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}};
    Options.ScreenWidth = 800;
    Options.ScreenHeight = 600;
#if !TV2_EDITION_QM
    // The base asks first; with mode toggling allowed the mode is stored without a test.
    bool const saved_toggle = Debug_IngameModeChange;
    // The flag is a global that the fixture does not reset, so the test saves it and puts it back
    // itself.
    Debug_IngameModeChange = true;
    In(213, [] { Choose(1773, 2); });
    std::u16string question;
    // Answers the question opened by the choice of row 2, which is 1024 by 768 counting from zero.
    // Its text is kept here and compared after the run, when the question is long closed.
    In(217, [&] {
        question = Text(1499);
        Click(1473);
    });
#else
    In(213, [] { Choose(1773, 2); });
#endif
    In(213, [] { Click(1670); });
    Run_Options();
    EXPECT_EQ(Options.ScreenWidth, 1024);
    EXPECT_EQ(Options.ScreenHeight, 768);
#if !TV2_EDITION_QM
    EXPECT_EQ(question, u"TXT_ABOUT_TO_TRY_MODE");
    Debug_IngameModeChange = saved_toggle;
#endif
}

#if !TV2_EDITION_QM
// After the refusal the list must return to row 1, the 800 by 600 that was set before, and the
// stored size must be untouched. Checking the row as well as the size catches a list that still
// shows the refused mode.
TEST_F(OptionDialogs, AModeTheBaseIsToldNotToTryLeavesTheListAndTheSize) {
    fakes().modes_on = true;
    fakes().modes = {{640, 480}, {800, 600}, {1024, 768}};
    Options.ScreenWidth = 800;
    Options.ScreenHeight = 600;
    int shown = -2;
    In(213, [] { Choose(1773, 2); });
    In(217, [] { Click(1738); });
    In(213, [&] {
        shown = Selected(1773);
        Click(1670);
    });
    Run_Options();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Options.ScreenWidth, 800);
    EXPECT_EQ(Options.ScreenHeight, 600);
}
#endif

TEST_F(OptionDialogs, WithoutItsTemplateTheScreenClosesAtOnceAndStillSaves) {
    // With no template there is no dialog for a step to act on, so none is queued and the screen
    // is called directly. It must return by itself, report the dialog on the error stream and
    // still write the settings file.
    Templates().erase(213);
    Options.ShowHidden = true;
    testing::internal::CaptureStderr();
    Main_Options_Dialog();
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("options: dialog 213 could not be made"), std::string::npos) << err;
    EXPECT_NE(Settings_File().find("ShowHidden=yes"), std::string::npos);
}

// The network options.

class NetworkOptions : public OptionDialogs {
protected:
    // Opens the network options from the options screen, fills them, presses OK and answers
    // whether the dialog stayed open (it is then cancelled).
    bool Accept(std::function<void()> fill) {
        bool stayed = false;
        In(213, [] { Click(1485); });
        // The entries are typed at once, while the click on OK is only posted, so the dialog
        // checks them after all the fields have been filled.
        In(215, [fill] {
            fill();
            Click(1);
        });
        // Refused, the network options stay and are cancelled; accepted, the options screen is back.
        In(-1, [&stayed] {
            if (WS_Top_Window_ID() == 215) {
                stayed = true;
                Click(2);
                // Queued from inside a running step, which works because the wrapper takes a step
                // off the queue before it runs it. It is needed only on this path, where
                // cancelling leads back to the options screen.
                In(213, [] { Click(1670); });
            } else {
                Click(1670);
            }
        });
        Main_Options_Dialog();
        EXPECT_TRUE(Actions().empty());
        EXPECT_EQ(ReadyToQuit, 0);
        Actions().clear();
        ReadyToQuit = 0;
        return stayed;
    }
};

TEST_F(NetworkOptions, SocketDestinationAndPortEntriesAreCheckedBeforeAnythingIsStored) {
    // An empty socket is accepted and stored as 0xFFFF, while 16384 is refused. A destination
    // needs four groups of two hex digits, so "10.0.0" is a group short and "FG" holds a letter
    // that is no digit. The stored socket of refused rows is not looked at.
    struct Row {
        char const* socket;
        char const* destination;
        char const* port;
        bool refused;
        char16_t const* message;
        unsigned short stored_socket;
    } const table[] = {
        {"", "", "", false, nullptr, 0xFFFF},
        {"12", "", "", false, nullptr, 12},
        {"16384", "", "", true, u"TXT_INVALID_SOCKET|TXT_OK", 0},
        {"123456", "", "", true, u"TXT_INVALID_SOCKET|TXT_OK", 0},
        {"abc", "", "", true, u"TXT_INVALID_SOCKET|TXT_OK", 0},
        {"", "10.0.0", "", true, u"TXT_DESTNET_ADDR_ERROR|TXT_OK", 0},
        {"", "0A.0B.FF.01", "", false, nullptr, 0xFFFF},
        {"", "0A.0B.FG.01", "", true, u"TXT_DESTNET_ADDR_ERROR|TXT_OK", 0},
        {"", "", "70000", true, u"TXT_PORT_NUMBER_ERROR|TXT_OK", 0},
        {"", "", "-5", true, u"TXT_PORT_NUMBER_ERROR|TXT_OK", 0},
    };
    for (Row const& row : table) {
        // Marker values that no row enters. After a refusal both must still be there, which shows
        // that nothing was stored before the check failed, and after an accepted entry both must
        // be gone.
        Options.Socket = 777;
        std::snprintf(Options.DestNet, sizeof Options.DestNet, "%s", "keep");
        fakes().boxes.clear();
        bool const stayed = Accept([&] {
            Type(1489, row.socket);
            Type(1491, row.destination);
            Type(1495, row.port);
        });
        std::string const what = std::string(row.socket) + "/" + row.destination + "/" + row.port;
        EXPECT_EQ(stayed, row.refused) << what;
        if (row.refused) {
            // The whole list is compared, so exactly one box with this text must have been shown,
            // not merely this one among others.
            EXPECT_EQ(fakes().boxes, (std::vector<std::u16string>{row.message})) << what;
            EXPECT_EQ(Options.Socket, 777) << what;
            EXPECT_STREQ(Options.DestNet, "keep") << what;
        } else {
            EXPECT_TRUE(fakes().boxes.empty()) << what;
            EXPECT_EQ(Options.Socket, row.stored_socket) << what;
            EXPECT_STREQ(Options.DestNet, row.destination) << what;
        }
    }
}

TEST_F(NetworkOptions, SendDelayWarnsOnceAndAPortWarnsWhenFirstSetAndBothReachTheFile) {
    // The check is set directly on the control, without a click. The dialog therefore has to read
    // the box when OK is pressed, which is also when the warning comes.
    EXPECT_FALSE(Accept([] { SendMessageA(Control(1890), 0xF1, 1, 0); }));
    EXPECT_EQ(fakes().boxes, (std::vector<std::u16string>{u"TXT_FIREWALL_SETTINGS_WARNING1|TXT_OK"}));
    EXPECT_EQ(Session.SendDelay, 1);
    // On again while on: no warning. The box shows the switch at set-up.
    fakes().boxes.clear();
    bool shown_on = false;
    // Relies on the session still holding the delay from the first round. The three rounds build
    // on each other and cannot be reordered: delay turned on, delay left on, then a port added.
    EXPECT_FALSE(Accept([&] { shown_on = Checked(1890); }));
    EXPECT_TRUE(shown_on);
    EXPECT_TRUE(fakes().boxes.empty());
    // A port with no override yet.
    EXPECT_FALSE(Accept([] { Type(1495, "4000"); }));
    EXPECT_EQ(fakes().boxes, (std::vector<std::u16string>{u"TXT_FIREWALL_SETTINGS_WARNING2|TXT_OK"}));
    EXPECT_EQ(Session.PortNumberOverride, 4000);
    std::string const file = Settings_File();
    // The keys are searched from the section's header onward, so a key of the same name in an
    // earlier section does not count.
    size_t const section = file.find("[MultiPlayer]");
    ASSERT_NE(section, std::string::npos) << file;
    EXPECT_NE(file.find("SendDelay=yes", section), std::string::npos) << file;
    EXPECT_NE(file.find("PortNumberOverride=4000", section), std::string::npos) << file;
}

TEST_F(NetworkOptions, EachCardAddressIsOneRowAndNoCardSaysSo) {
    fakes().cards_on = true;
    struct Row {
        // The first row gives three cards of which the first and third are identical, and expects
        // two rows: a repeated address is listed once. With no cards the list is not empty but
        // holds one label saying so.
        std::vector<std::string> cards;
        std::vector<std::string> rows;
    } const table[] = {
        {{"00 00 00 01 : 0a 0b 0c 0d 0e 0f", "00 00 00 02 : 01 02 03 04 05 06",
          "00 00 00 01 : 0a 0b 0c 0d 0e 0f"},
         {"00 00 00 01 : 0a 0b 0c 0d 0e 0f", "00 00 00 02 : 01 02 03 04 05 06"}},
        {{}, {"TXT_NO_BOUND_NET_CARD"}},
    };
    for (Row const& row : table) {
        fakes().cards = row.cards;
        std::vector<std::string> rows;
        Accept([&] { rows = Rows(1492); });
        EXPECT_EQ(rows, row.rows);
    }
}

// The screen mode.

class DisplayMode : public OptionDialogs {
protected:
    void SetUp() override {
        OptionDialogs::SetUp();
        // Puts a fake display of 800 by 600 behind the mode switch, and the globals below agree
        // with it. The tests can then tell a switch that happened from one that was refused by
        // comparing against this size.
        DirectDrawObject = &dd;
        dd.display_width = 800;
        dd.display_height = 600;
        saved_windowed = WindowedMode;
        saved_visible = VisibleSurface;
        VisibleSurface = nullptr;
        VisibleRect = TRect<int>(0, 0, 800, 600);
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        // The width of the sidebar enters the expected surface sizes: on a screen 1024 wide the
        // composite surface is 1024 - 168 = 856 wide.
        SidebarWidth = 168;
        Options.ScreenWidth = 800;
        Options.ScreenHeight = 600;
        fakes().video_on = true;
        // The mode asked for is the mode set unless a case turns the zoom gestures on.
        Display_Mode_Rows("zoomgestures=off");
    }
    static void Display_Mode_Rows(char const* rows) {
        // The rows are handed over through the environment, and the reset after it makes the run
        // take them up afresh. Without that, rows read earlier could stay in force.
        setenv("TV2_NATIVE_ENHANCEMENTS", rows, 1);
        enhancements::reset_run();
    }
    void TearDown() override {
        // Holds the addresses of the global pointers, so that the loop can clear each global after
        // deleting its surface. This happens while the fake display is still attached.
        DSurface** const all[] = {&HiddenSurface, &CompositeSurface, &TileSurface, &SidebarSurface,
                                  &AlternateSurface};
        for (DSurface** surface : all) {
            delete *surface;
            *surface = nullptr;
        }
        // The cursor goes before the shapes it may draw from. The shapes are freed only if the
        // game allocated them, and the pointer is cleared in either case.
        delete MouseCursor;
        MouseCursor = nullptr;
        if (MouseShapesAllocated) Free_Mouse_Shapes();
        MouseShapes = nullptr;
        delete VisibleSurface;
        VisibleSurface = saved_visible;
        // Cleared without a delete: after a switch it points at the hidden surface, which the loop
        // above has already deleted.
        LogicalSurface = nullptr;
        DirectDrawObject = nullptr;
        WindowedMode = saved_windowed;
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
        enhancements::reset_run();
        OptionDialogs::TearDown();
    }
    gfxtest::FakeDirectDraw dd;
    bool saved_windowed = false;
    Surface* saved_visible = nullptr;
    ManualGameClock clock;
};

TEST_F(DisplayMode, AWindowedSwitchFollowsWithEverySurfaceAndTheMouse) {
    WindowedMode = true;
    MouseCursor = new BKMouseClass(nullptr, MainWindow);
    // An open dialog and its controls move with the screen, by the new size over the old.
    HWND const open = OwnerDraw::Begin_Dialog(217, Confirm_Mode_Dialog_Proc, 0);
    ASSERT_NE(open, nullptr);
    OwnerDraw::Display_Dialog(open);
    RECT dialog_before{}, button_before{};
    GetWindowRect(open, &dialog_before);
    GetWindowRect(GetDlgItem(open, 1473), &button_before);
    ASSERT_TRUE(Change_Display_Mode(1024, 768));
    RECT dialog_after{}, button_after{};
    GetWindowRect(open, &dialog_after);
    GetWindowRect(GetDlgItem(open, 1473), &button_after);
    // Multiplying before dividing matters in whole numbers: a left edge at 100 becomes 102400 /
    // 800 = 128, while 1024 / 800 on its own would be cut to 1.
    EXPECT_EQ(dialog_after.left, dialog_before.left * 1024 / 800);
    EXPECT_EQ(dialog_after.top, dialog_before.top * 768 / 600);
    EXPECT_EQ(dialog_after.right, dialog_before.right * 1024 / 800);
    EXPECT_EQ(dialog_after.bottom, dialog_before.bottom * 768 / 600);
    // A control is scaled by its offset within the dialog, not by its place on the screen, and the
    // rounding can differ. With the dialog at 103 and the button at 105, the offset 2 stays 2,
    // while scaling both places gives 131 and 134, which are 3 apart.
    EXPECT_EQ(button_after.left - dialog_after.left, (button_before.left - dialog_before.left) * 1024 / 800);
    EXPECT_EQ(button_after.top - dialog_after.top, (button_before.top - dialog_before.top) * 768 / 600);
    EXPECT_EQ(button_after.right - dialog_after.left,
              (button_before.right - dialog_before.left) * 1024 / 800);
    OwnerDraw::End_Dialog(open);
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 1024, 768));
    EXPECT_EQ(VideoModeWidth, 1024);
    EXPECT_EQ(VideoModeHeight, 768);
    RECT client{};
    GetClientRect(MainWindow, &client);
    EXPECT_EQ(client.right - client.left, 1024);
    EXPECT_EQ(client.bottom - client.top, 768);
    ASSERT_NE(HiddenSurface, nullptr);
    EXPECT_EQ(HiddenSurface->Get_Width(), 1024);
    EXPECT_EQ(HiddenSurface->Get_Height(), 768);
    ASSERT_NE(CompositeSurface, nullptr);
    EXPECT_EQ(CompositeSurface->Get_Width(), 856);
    EXPECT_EQ(CompositeSurface->Get_Height(), 768);
    EXPECT_EQ(LogicalSurface, HiddenSurface);
    // The mouse is kept to the new screen.
    ASSERT_NE(MouseCursor, nullptr);
    EXPECT_EQ(MouseCursor->ConfiningRect, TRect<int>(0, 0, 1024, 768));
    // Windowed, no mode is set on the display.
    EXPECT_TRUE(fakes().calls.empty());
}

TEST_F(DisplayMode, AFailedFullScreenModeKeepsTheOldOneWithAWorkingMouse) {
    WindowedMode = false;
    // The fake records the request and then fails it, so the call list below still holds the
    // refused mode.
    fakes().video_fails = true;
    fakes().debug_on = true;
    // The cursor shapes come from their file again.
#if TV2_EDITION_QM
    char const mouse_file[] = "MOUSE.SHA";
#else
    char const mouse_file[] = "MOUSE.SHP";
#endif
    // The file is built here so that its exact bytes are known. The listing is dropped after it is
    // written, as in SetUp, or the reload could miss it.
    std::vector<uint8_t> const shapes = fixtures::make_shape_file(
        8, 8, {fixtures::pattern_frame(0, 0, 8, 8, 1, false), fixtures::pattern_frame(0, 0, 8, 8, 2, true)});
    tree.data_file(mouse_file, std::string(shapes.begin(), shapes.end()));
    tv2port::paths_testing::forget_listings();
    MouseCursor = new BKMouseClass(nullptr, MainWindow);
    EXPECT_FALSE(Change_Display_Mode(1024, 768));
    ASSERT_NE(MouseShapes, nullptr);
    // Compares the reloaded shapes with the file byte for byte. A pointer that is merely not null
    // could still be the wrong data.
    EXPECT_EQ(std::memcmp(MouseShapes, shapes.data(), shapes.size()), 0);
    ASSERT_NE(MouseCursor, nullptr);
    EXPECT_FALSE(MouseCursor->Is_Hidden());
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(VideoModeWidth, 800);
    EXPECT_EQ(fakes().calls, (std::vector<std::string>{"Set_Video_Mode(1024,768)"}));
    ASSERT_NE(MouseCursor, nullptr);
#if !TV2_EDITION_QM
    std::vector<std::string> const lines = {"About to set video mode\n",   "Removing mouse handler\n",
                                            "Deleting primary surface\n",  "Set_Video_Mode failed.\n",
                                            "Restoring primary surface\n", "Restoring mouse handler\n"};
    std::vector<std::string> seen;
    // Only the awaited lines are kept, so other debug output in between does not matter. Their
    // order and number still do, as a line printed twice would appear twice.
    for (std::string const& line : fakes().debug_lines)
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) seen.push_back(line);
    EXPECT_EQ(seen, lines);
#endif
}

#if !TV2_EDITION_QM
// At scale 2 the mode 800 by 600 becomes 1432 by 1168. The width fits a sidebar that keeps its 168
// while the rest doubles: 2 * (800 - 168) + 168 = 1432. The height is 32 less than twice 600.
TEST_F(DisplayMode, TheBaseAtRenderScaleTwoSwitchesToTheScaledSizeAndSaysEachStep) {
    WindowedMode = false;
    fakes().render_scale = 2;
    fakes().debug_on = true;
    MouseCursor = new BKMouseClass(nullptr, MainWindow);
    ASSERT_TRUE(Change_Display_Mode(800, 600));
    EXPECT_EQ(fakes().calls, (std::vector<std::string>{"Set_Video_Mode(1432,1168)"}));
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 1432, 1168));
    // The order is part of the check: the mouse and the primary surface go before the mode is set,
    // the other surfaces only once the mode has been accepted, and the new primary surface comes
    // after the window has its new size.
    std::vector<std::string> const lines = {
        "About to set video mode\n",   "Removing mouse handler\n",
        "Deleting primary surface\n",  "Mode apparently set OK\n",
        "Deleting AlternateSurface\n", "Deleting HiddenSurface\n",
        "Deleting TileSurface\n",      "Deleting SidebarSurface\n",
        "Deleting CompositeSurface\n", "Setting new window size to 1432x1168\n",
        "Creating primary surface\n",  "Recalc color remap tables\n"};
    std::vector<std::string> seen;
    for (std::string const& line : fakes().debug_lines)
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) seen.push_back(line);
    EXPECT_EQ(seen, lines);
}
#endif

// The render scale's own decision, not the fake's: the game screen doubles, the stored mode stays.
TEST_F(DisplayMode, WithZoomGesturesAModeOf800By600SetsTheDoubledGameScreenAndStoresTheMode) {
    WindowedMode = false;
    // Replaces the row that turned the zoom gestures off in SetUp. The fake's own render scale is
    // left at 1, so the doubled size cannot come from there.
    Display_Mode_Rows("zoomgestures=on");
    MouseCursor = new BKMouseClass(nullptr, MainWindow);
    ::testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    // The expansion asks for the laid-out size itself; the scale follows it.
    int width = 0, height = 0;
    // Fills in both sizes, which start at zero, and the switch then gets the size that is already
    // laid out.
    ASSERT_TRUE(Qm_Game_Mode_Change(width, height));
    ASSERT_TRUE(Change_Display_Mode(width, height));
#else
    ASSERT_TRUE(Change_Display_Mode(800, 600));
#endif
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(VideoModeWidth, 1432);
    EXPECT_EQ(VideoModeHeight, 1168);
    EXPECT_EQ(tv2_enh_render_scale(), 2);
    EXPECT_EQ(fakes().calls, (std::vector<std::string>{"Set_Video_Mode(1432,1168)"}));
    EXPECT_NE(log.find("zoom: render scale 2: the game's screen 1432x1168 for 800x600\n"), std::string::npos)
        << log;
    // Saving after the switch is the critical moment, since the video mode is now 1432 by 1168 and
    // must not end up in the settings. The default of 0 in the reads below makes a key that was
    // not written fail too.
    Options.Save_Settings();
    EXPECT_EQ(Options.ScreenWidth, 800);
    EXPECT_EQ(Options.ScreenHeight, 600);
    EXPECT_EQ(ConfigINI.Get_Int("Video", "ScreenWidth", 0), 800);
    EXPECT_EQ(ConfigINI.Get_Int("Video", "ScreenHeight", 0), 600);
    // Just under 800 by 600 is set as asked.
    for (auto const& mode : {std::pair<int, int>{799, 600}, std::pair<int, int>{800, 599}}) {
        // Each mode falls short in one dimension only, so both the width and the height have to
        // reach the limit for doubling. The scale must also drop from 2 back to 1.
        fakes().calls.clear();
        ASSERT_TRUE(Change_Display_Mode(mode.first, mode.second));
        EXPECT_EQ(VideoModeWidth, mode.first);
        EXPECT_EQ(VideoModeHeight, mode.second);
        EXPECT_EQ(tv2_enh_render_scale(), 1);
    }
}

TEST_F(DisplayMode, TheKeepQuestionKeepsRevertsAfterTheCountdownOrIsSkippedWithoutItsTemplate) {
    WindowedMode = true;
    // Kept.
    In(217, [] { Click(1473); });
    EXPECT_TRUE(Test_Display_Mode_Dialog(1024, 768));
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 1024, 768));
    EXPECT_TRUE(Actions().empty());
    // Unanswered: 600 ticks of 16 ms later the revert is posted and the settings' mode returns.
    tv2port::frame_clock(tv2port::frame_clock_kind::start);
    std::u16string text;
    // Advances 599 ticks of 16 ms, 9584 ms in all, which is just short of the 9600 ms limit.
    In(217, [&] {
        text = Text(1499);
        for (int i = 0; i < 599; ++i) tv2port::frame_clock(tv2port::frame_clock_kind::advance);
    });
    // That this step runs at all shows the dialog was still open and unanswered after 599 ticks.
    // Its two further ticks pass the limit, 601 * 16 = 9616 ms, so the dialog must close without a
    // click.
    In(217, [] {
        // One tick short: still open.
        tv2port::frame_clock(tv2port::frame_clock_kind::advance);
        tv2port::frame_clock(tv2port::frame_clock_kind::advance);
    });
    EXPECT_FALSE(Test_Display_Mode_Dialog(1280, 1024));
    tv2port::frame_clock(tv2port::frame_clock_kind::stop);
    EXPECT_EQ(text, u"GUI:ConfirmModeChange");
    EXPECT_TRUE(Actions().empty());
    // The screen returns to the settings' 800 by 600, not to the 1024 by 768 that was kept in the
    // first part: keeping a tested mode does not by itself change the settings.
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 800, 600));
    // No template: the new mode stays.
    Templates().erase(217);
    EXPECT_TRUE(Test_Display_Mode_Dialog(1024, 768));
    EXPECT_EQ(VisibleRect, TRect<int>(0, 0, 1024, 768));
}

// The enhancements page.

TEST_F(OptionDialogs, TheEnhancementsPageShowsElevenRowsHintsAndCancelsToNothing) {
    fakes().enh_on = true;
    struct Row {
        int rows;
        int shown;
    } const table[] = {{13, 11}, {5, 5}};
    for (Row const& row : table) {
        // Every row starts with choice 2, so both the single choice and the preset made on the
        // page would leave a visible difference if cancelling failed to undo them.
        fakes().committed.assign(size_t(row.rows), 2);
        fakes().calls.clear();
        std::vector<bool> visible;
        std::u16string hint_after_choice, hint_after_preset, preset_after_preset, label0;
        bool automatic_enabled = true;
        // The page belongs to the options screen rather than being a dialog of its own, so every
        // step here waits for 213. The steps are split after each click because a click takes
        // effect only in a later pump.
        In(213, [] { Click(32640); });
        In(213, [&] {
            for (int n = 0; n < 11; ++n) visible.push_back(IsWindowVisible(Control(32544 + n)) != FALSE);
            label0 = Text(32544);
            automatic_enabled = IsWindowEnabled(Control(32530)) != FALSE;
            // Choosing is sent and handled at once, so the row's hint can be read on the next
            // line. The preset's click is only posted, so its effect is read in the following
            // step.
            Choose(32528, 1);
            hint_after_choice = Text(32624);
            Click(32512);
        });
        In(213, [&] {
            hint_after_preset = Text(32624);
            preset_after_preset = Text(32576);
            Click(32515);
        });
        In(213, [] { Click(1670); });
        testing::internal::CaptureStderr();
        Run_Options();
        std::string const err = testing::internal::GetCapturedStderr();
        std::vector<bool> expected;
        // The page has eleven rows of controls. Thirteen settings fill all of them, while five
        // leave the last six hidden.
        for (int n = 0; n < 11; ++n) expected.push_back(n < row.shown);
        EXPECT_EQ(visible, expected) << row.rows;
        EXPECT_EQ(label0, u"Row 0");
        EXPECT_FALSE(automatic_enabled);
        EXPECT_EQ(hint_after_choice, u"Help of row 0");
        EXPECT_EQ(hint_after_preset, u"");
        EXPECT_EQ(preset_after_preset, u"Original");
        // Cancelled: the settings are those before the page.
        EXPECT_EQ(fakes().committed, std::vector<int>(size_t(row.rows), 2));
        EXPECT_EQ(std::count(fakes().calls.begin(), fakes().calls.end(), "accept"), 0);
        EXPECT_NE(err.find("enhancements: the Options column did not slide out\n"), std::string::npos) << err;
        EXPECT_NE(err.find("enhancements: page closed (cancel)\n"), std::string::npos) << err;
    }
}

TEST_F(OptionDialogs, TheEnhancementsPageSaysTheSlideAndCommitsOnOk) {
    fakes().enh_on = true;
    fakes().slides = true;
    fakes().committed.assign(4, 0);
    In(213, [] { Click(32640); });
    // Control 32529 belongs to the second row, so accepting must change just that entry and give
    // 0, 1, 0, 0.
    In(213, [] { Choose(32529, 1); });
    In(213, [] { Click(32514); });
    In(213, [] { Click(1670); });
    testing::internal::CaptureStderr();
    Run_Options();
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fakes().committed, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_NE(err.find("enhancements: the Options column slid out\n"), std::string::npos) << err;
    EXPECT_NE(err.find("enhancements: page closed (accept)\n"), std::string::npos) << err;
}

// The game controls and the sound controls: one dialog each, scripted by posted steps.

class ControlDialogs : public OptionDialogs {
protected:
    // Hands each step on to the base world's in-turn scripting. These dialogs do not use the queue
    // behind In().
    static void Then(std::function<void()> step) { Then_In_Turn(std::move(step)); }
    void SetUp() override {
        OptionDialogs::SetUp();
        // The in-game dialogs read their controls through the owner-drawn records.
        fakes().plain_controls = false;
        OutList.Clear();
        saved_switch = GameControlsShown;
        saved_special = SpecialDialog;
        // The suite's world plays no frames: the dialogs' loops only call back, as while the
        // game shows a blocking dialog, even in the network sessions of the cases.
        ++BlockingDialogDepth;
    }
    void TearDown() override {
        // Balances the increment in SetUp. Left out, later tests would run as if a blocking dialog
        // were still open.
        --BlockingDialogDepth;
        OutList.Clear();
        GameControlsShown = saved_switch;
        SpecialDialog = saved_special;
        // A test may point this global at a manager on its own stack, which is gone by now.
        ToolTips = nullptr;
        OptionDialogs::TearDown();
    }
    bool saved_switch = false;
    int saved_special = 0;
};

TEST_F(ControlDialogs, TheSpeedSliderShowsAndActsByTheSession) {
    // A move_to of -1 leaves the slider alone. Slider and speed run opposite ways: position 2
    // gives speed 6 - 2 = 4. In a network game the speed itself stays at 2 and an event carries
    // the new one to the queue, so position 1 is sent as 5.
    struct Row {
        char const* what;
        GameType session;
        bool game;
        bool speed_switch;
        bool muted;
        int queued;
        int move_to;
        bool shown;
        int speed_after;
        int events_after;
    } const table[] = {
        {"single player, no switch", GAME_NORMAL, false, false, false, 0, -1, false, 2, 0},
        {"single player, the switch", GAME_NORMAL, false, true, false, 0, 2, true, 4, 0},
        {"network game", GAME_IPX, true, false, false, 0, 1, true, 2, 1},
        {"network game, queue full", GAME_IPX, true, false, false, 128, 1, true, 2, 128},
        {"network game, launches muted", GAME_IPX, true, false, true, 0, -1, false, 2, 0},
    };
    // The player's house sends the event.
    HouseTypeClass* const kind = new HouseTypeClass("Speedland");
    HouseClass* const house = new HouseClass(kind);
    PlayerPtr = house;
    for (Row const& row : table) {
        Session.Type = row.session;
        GameActive = row.game;
        GameControlsShown = row.speed_switch;
        MuteSWLaunches = row.muted ? 1 : 0;
        Options.GameSpeed = 2;
        OutList.Clear();
        // Fills the queue to its 128 places with events of another kind. The move then finds no
        // room: the count must stay at 128 and a line must appear on the error stream.
        for (int i = 0; i < row.queued; ++i) OutList.Add(EventClass(0, EVENT_SUSPEND));
        bool shown[3] = {};
        Then([&] {
            // The slider and the two controls that go with it are shown or hidden together, so
            // each is checked against the same expectation.
            static int const speed_controls[3] = {1321, 1812, 1649};
            for (int i = 0; i < 3; ++i) shown[i] = IsWindowVisible(Control(speed_controls[i])) != FALSE;
            if (row.move_to >= 0) Slide(1321, row.move_to);
        });
        Then([] { Click(1670); });
        testing::internal::CaptureStderr();
        GameControlsClass::Dialog();
        std::string const err = testing::internal::GetCapturedStderr();
        for (bool seen : shown) EXPECT_EQ(seen, row.shown) << row.what;
        EXPECT_EQ(Options.GameSpeed, row.speed_after) << row.what;
        EXPECT_EQ(OutList.Count, row.events_after) << row.what;
        // Only the row that adds a single event to an empty queue is looked at in detail. In the
        // full queue the first event is one of the fillers.
        if (row.events_after == 1) {
            EXPECT_EQ(OutList[0].Type, EVENT_GAMESPEED);
            EXPECT_EQ(OutList[0].ID, house->ID);
            EXPECT_EQ(OutList[0].EventData.Value, 5u);
        }
        if (row.queued == 128) {
            EXPECT_NE(err.find("controls: "), std::string::npos) << row.what;
        }
    }
    MuteSWLaunches = 0;
    // The player pointer is cleared before its house is deleted, and the house goes before the
    // type it was built from.
    PlayerPtr = nullptr;
    delete house;
    delete kind;
}

TEST_F(ControlDialogs, DetailRebuildsTheDrawersOnceAndToolTipsFollowTheBox) {
    GameActive = true;
    fakes().drawers_on = true;
    Options.DetailLevel = 2;
    Options.ToolTips = true;
    // The manager lives on the test's stack, so the global that points to it is cleared again
    // before the test ends.
    ToolTipManager manager(MainWindow);
    manager.IsActive = true;
    ToolTips = &manager;
    // Moves the detail from 2 to 0 and unticks the tool tips. The drawers must be rebuilt once,
    // not once for each change, and the tool tip setting and the manager have to end up agreeing.
    Then([] {
        Slide(1323, 0);
        Click(1538);
    });
    Then([] { Click(1670); });
    GameControlsClass::Dialog();
    EXPECT_EQ(Options.DetailLevel, 0);
    EXPECT_EQ(fakes().cell_drawer_rebuilds, 1);
    EXPECT_FALSE(Options.ToolTips);
    EXPECT_FALSE(manager.IsActive);
    ToolTips = nullptr;
}

TEST_F(ControlDialogs, KeyboardAndSoundInAGameAskForTheirDialogAndSaveTheControls) {
    struct Row {
        int button;
        int special;
    } const table[] = {{1324, 4}, {1325, 6}};
    for (Row const& row : table) {
        GameActive = true;
        SpecialDialog = 0;
        // The previous row leaves this switch on, so it is turned off again. Otherwise the second
        // row would pass without the controls having been stored.
        Options.ShowHidden = false;
        // The sound button is enabled only with an audio device; its click is sent as Windows would.
        Then([&] {
            Click(1540);
            // No closing click follows, because this command itself ends the dialog. It is sent
            // while the check box's click before it is only posted, so that click must still be
            // taken in before the controls are stored.
            SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(row.button, 0), LPARAM(Control(row.button)));
        });
        GameControlsClass::Dialog();
        EXPECT_EQ(SpecialDialog, row.special) << row.button;
        EXPECT_TRUE(Options.ShowHidden) << row.button;
        EXPECT_NE(Settings_File().find("ShowHidden=yes"), std::string::npos) << row.button;
    }
}

class SoundDialog : public ControlDialogs {
protected:
    void SetUp() override {
        ControlDialogs::SetUp();
        saved_current = Theme.Current;
        // The lengths cover the ways a time is written: 125 seconds is 2:05, 61 is 1:01 and 9 is
        // 0:09, each with the seconds padded to two digits. The second theme is the one the
        // wrapper below disallows.
        struct Entry {
            char16_t const* name;
            float seconds;
        } const entries[] = {
            {u"Ashes", 125.0f}, {u"Never heard", 60.0f}, {u"Blue hour", 61.0f}, {u"Drift", 9.0f}};
        for (Entry const& entry : entries) {
            ThemeControl* control = new ThemeControl;
            std::u16string const name = entry.name;
            // Copies character by character into the theme's fixed array. The terminator has to be
            // added by hand, since the loop stops before it.
            for (size_t i = 0; i < name.size(); ++i) control->FullName[i] = name[i];
            control->FullName[name.size()] = 0;
            control->Duration = entry.seconds;
            Theme.Themes.Add(control);
        }
        fakes().music_on = true;
        fakes().audio = true;
        GameActive = true;
    }
    void TearDown() override {
        // The list holds plain pointers, so the themes are deleted one by one before it is
        // cleared.
        for (int i = 0; i < Theme.Themes.Count(); ++i) delete Theme.Themes[i];
        Theme.Themes.Clear();
        Theme.Current = saved_current;
        ControlDialogs::TearDown();
    }
    int saved_current = THEME_NONE;
};

} // namespace optdlg_test

// An audio device is open while the fake says so.
extern "C" bool __real__Z20AudioDeviceAvailablev();
// With the fake on, the real check is not made at all. With it off, the answer is the real one.
extern "C" bool __wrap__Z20AudioDeviceAvailablev() {
    return optdlg_fakes::fakes().audio || __real__Z20AudioDeviceAvailablev();
}

// Theme 1 is not allowed now.
extern "C" bool __real__ZNK10ThemeClass10Is_AllowedEi(ThemeClass const* self, int theme);
// A wrapped member function is written as a plain function that takes the object as its first
// argument, which is how the mangled symbol is called. Without the music fake the question goes to
// the real method, so other suites' themes are not affected.
extern "C" bool __wrap__ZNK10ThemeClass10Is_AllowedEi(ThemeClass const* self, int theme) {
    if (!optdlg_fakes::fakes().music_on) return __real__ZNK10ThemeClass10Is_AllowedEi(self, theme);
    return theme != 1;
}

namespace optdlg_test {

TEST_F(SoundDialog, TheListNumbersTheAllowedThemesAndTheButtonsPlayStopAndSwitch) {
    // Theme 2 must be marked at row 1, because the disallowed theme 1 has no row. Theme numbers
    // and row numbers differ from there on.
    Theme.Current = 2;
    std::vector<std::string> rows;
    int selected = -1;
    bool shuffle_then_repeat[2] = {}, repeat_then_shuffle[2] = {};
    // Turns repeat on first, so that the next step's shuffle has something to turn off. Each click
    // is checked one step later, once the dialog has handled it.
    Then([&] {
        rows = Rows(1328);
        selected = int(SendMessageA(Control(1328), LB_GETCURSEL, 0, 0));
        Click(1332);
    });
    Then([&] { Click(1331); });
    Then([&] {
        shuffle_then_repeat[0] = Checked(1331);
        shuffle_then_repeat[1] = Checked(1332);
        EXPECT_TRUE(Options.IsScoreShuffle);
        EXPECT_FALSE(Options.IsScoreRepeat);
        Click(1332);
    });
    Then([&] {
        repeat_then_shuffle[0] = Checked(1331);
        repeat_then_shuffle[1] = Checked(1332);
        EXPECT_FALSE(Options.IsScoreShuffle);
        EXPECT_TRUE(Options.IsScoreRepeat);
        // The calls are cleared just before each button, so that the next step sees only what that
        // button caused.
        fakes().calls.clear();
        Click(1333);
    });
    Then([&] {
        EXPECT_EQ(fakes().calls, (std::vector<std::string>{"Stop(true)", "Queue_Song(-3)"}));
        EXPECT_FALSE(Options.InGameMusic);
        fakes().calls.clear();
        // Row 2 is the third allowed theme, which is theme 3, so the play button must queue 3 and
        // not 2. Playing also turns the in-game music back on after the stop button turned it off.
        SendMessageA(Control(1328), LB_SETCURSEL, 2, 0);
        Click(1329);
    });
    Then([&] {
        EXPECT_EQ(fakes().calls, (std::vector<std::string>{"Stop(true)", "Queue_Song(3)"}));
        EXPECT_TRUE(Options.InGameMusic);
        fakes().calls.clear();
        Click(1670);
    });
    SoundControlsClass::Dialog();
    EXPECT_EQ(rows,
              (std::vector<std::string>{"01 - Ashes [2:05]", "02 - Blue hour [1:01]", "03 - Drift [0:09]"}));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(shuffle_then_repeat[0]);
    EXPECT_FALSE(shuffle_then_repeat[1]);
    EXPECT_FALSE(repeat_then_shuffle[0]);
    EXPECT_TRUE(repeat_then_shuffle[1]);
}

} // namespace optdlg_test
