// The engine's answers to the host: a network game by the session's game type and the exit it
// queues to leave one, the redraw after restored surfaces, the options the host saves at quit,
// the game's cursor hidden under touch, the chat line's edit, and the expansion's globals made
// once in an edition start.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "display/bkmous.h"
#include "files/hxini.h"
#include "files/rawfile.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/startup.h"
#include "houses/house.h"
#include "map/map.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

extern "C" {
bool tv2_native_new_edit_focused();
bool tv2_native_message_edit_open();
bool tv2_native_hide_game_cursor();
void tv2_native_save_settings();
bool tv2_native_network_game();
bool tv2_native_leave_network_game();
bool tv2port_game_redraw_pending();
#if TV2_EDITION_QM
void qm_construct_globals();
#endif
}

namespace enhancements_host_answers_test {

struct HostAnswers : testing::Test {
    void SetUp() override {
        saved_type = Session.Type;
        OutList.Clear();
        house = new HouseClass(nullptr);
        house->ID = 0;
        PlayerPtr = house;
    }
    void TearDown() override {
        PlayerPtr = nullptr;
        delete house;
        Session.Type = saved_type;
        OutList.Clear();
        SurfacesRestored = false;
    }
    GameType saved_type = GAME_NORMAL;
    HouseClass* house = nullptr;
};

// No game and skirmish are not network games; every other type is, in both editions, and only
// there is the exit event queued to leave it.
TEST_F(HostAnswers, ANetworkGameIsEveryTypeButNoneAndSkirmishAndLeavingQueuesTheExit) {
    struct Case {
        GameType type;
        bool network;
    } const cases[] = {{GAME_NORMAL, false}, {GAME_MODEM, true},    {GAME_NULL_MODEM, true},
                       {GAME_IPX, true},     {GAME_INTERNET, true}, {GAME_SKIRMISH, false}};
    for (Case const& c : cases) {
        Session.Type = c.type;
        OutList.Clear();
        EXPECT_EQ(tv2_native_network_game(), c.network) << int(c.type);
        EXPECT_EQ(tv2_native_leave_network_game(), c.network) << int(c.type);
        ASSERT_EQ(OutList.Count, c.network ? 1 : 0) << int(c.type);
        if (c.network) {
            EXPECT_EQ(int(OutList.First().Type), int(EVENT_EXIT)) << int(c.type);
        }
    }
}

// A full outgoing list cannot take the exit: the leave answers false.
TEST_F(HostAnswers, LeavingAnswersWhetherTheExitWasQueued) {
    Session.Type = GAME_IPX;
    OutList.Clear();
    while (OutList.Add(EventClass(0, EVENT_MEGAMISSION))) {
    }
    EXPECT_FALSE(tv2_native_leave_network_game());
}

// The list box that stands for a dialog's edit control takes the text input while it is shown
// and has the focus; another control with the focus does not. The base edition also takes a
// window of the entry field's own class.
TEST_F(HostAnswers, TheFocusedShownEntryFieldTakesTheTextInput) {
    HWND const entry =
        CreateWindowExA(0, "ListBox", "", WS_VISIBLE, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    HWND const other =
        CreateWindowExA(0, "Static", "", WS_VISIBLE, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(entry, nullptr);
    SetFocus(entry);
    EXPECT_FALSE(tv2_native_new_edit_focused()) << "a plain list box";
    OwnerDraw::Attach_New_Edit_Info(entry, 0);
    EXPECT_TRUE(tv2_native_new_edit_focused());
    ShowWindow(entry, SW_HIDE);
    EXPECT_FALSE(tv2_native_new_edit_focused()) << "hidden";
    ShowWindow(entry, SW_SHOW);
    SetFocus(other);
    EXPECT_FALSE(tv2_native_new_edit_focused()) << "another control has the focus";
    OwnerDraw::Register_Window_Classes();
    HWND const own =
        CreateWindowExA(0, "NewEdit", "", WS_VISIBLE, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    SetFocus(own);
    EXPECT_EQ(tv2_native_new_edit_focused(), !TV2_EDITION_QM) << "a window of the entry field's class";
    SetFocus(nullptr);
    // The window's record goes with the owner-draw state, as a dialog's close takes it.
    OwnerDraw::Restore_Window(entry);
    for (HWND window : {entry, other, own}) DestroyWindow(window);
}

TEST_F(HostAnswers, TheRedrawIsPendingWhileTheSurfacesAreRestored) {
    SurfacesRestored = false;
    EXPECT_FALSE(tv2port_game_redraw_pending());
    SurfacesRestored = true;
    EXPECT_TRUE(tv2port_game_redraw_pending());
}

namespace {

int Dialog_Paints = 0;

LRESULT CALLBACK Counting_Dialog(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT) {
        ++Dialog_Paints;
        ValidateRect(window, nullptr);
    }
    return 0;
}

} // namespace

// The game's window regains the focus while a dialog shows: the game invalidates its window, the
// emulated pump repaints the dialog once the app has been quiet a quarter second, then waits while
// the game's own redraw of its restored surfaces is pending, and repaints it once more, once, when
// the game has drawn.
TEST_F(HostAnswers, ARestoredSurfaceIsRedrawnByThePumpOnceTheGameHasDrawn) {
    tv2test::FakeClock clock;
    tv2port::restart_windows();
    tv2port::restart_messages();
    WNDCLASSA game{};
    game.lpfnWndProc = Windows_Procedure;
    game.lpszClassName = "GameWindow";
    RegisterClassA(&game);
    WNDCLASSA dialog{};
    dialog.lpfnWndProc = Counting_Dialog;
    dialog.lpszClassName = "CountingDialog";
    RegisterClassA(&dialog);
    HWND const saved_main = MainWindow;
    bool const saved_focus = GameInFocus, saved_windowed = WindowedMode;
    MainWindow = CreateWindowExA(0, "GameWindow", "Game", WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND const shown = CreateWindowExA(0, "CountingDialog", "Dialog", WS_VISIBLE, 0, 0, 100, 100, MainWindow,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    tv2port::window_of(shown)->is_dialog = true;
    tv2port::window_of(shown)->paint_pending = false;
    tv2port::dialog_windows().push_back(shown);
    WindowedMode = true;
    GameInFocus = false;
    SurfacesRestored = false;
    Dialog_Paints = 0;
    // Milliseconds of pumping, 2 ms a call, each message dispatched as the game's loop does.
    auto pump = [&](int ms) {
        for (int t = 0; t < ms; t += 2) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            clock.advance_ms(2);
        }
    };
    MSG activate{MainWindow, WM_ACTIVATEAPP, 1, 0, 0, {0, 0}};
    DispatchMessageA(&activate);
    EXPECT_TRUE(SurfacesRestored) << "the game's window marks its surfaces restored";
    EXPECT_TRUE(tv2port_game_redraw_pending());
    pump(100);
    EXPECT_EQ(Dialog_Paints, 1) << "the game's window invalidates itself and its dialog at once";
    pump(300);
    EXPECT_EQ(Dialog_Paints, 2) << "the exposure's repaint after a quarter second of quiet";
    pump(1000);
    EXPECT_EQ(Dialog_Paints, 2) << "nothing more while the game's redraw is pending";
    // The game's loop draws its restored surfaces and clears the flag.
    SurfacesRestored = false;
    pump(200);
    EXPECT_EQ(Dialog_Paints, 2) << "the repaint waits for a quarter second of quiet";
    pump(200);
    EXPECT_EQ(Dialog_Paints, 3) << "then the dialog is drawn over the game's picture";
    pump(1000);
    EXPECT_EQ(Dialog_Paints, 3) << "once";
    DestroyWindow(shown);
    DestroyWindow(MainWindow);
    MainWindow = saved_main;
    GameInFocus = saved_focus;
    WindowedMode = saved_windowed;
    tv2port::restart_windows();
    tv2port::restart_messages();
}

// Without a game cursor nothing is hidden; a shown one is hidden once, and a hidden one stays
// at its hide count.
TEST_F(HostAnswers, TheShownGameCursorIsHiddenOnce) {
    BKMouseClass* const saved = MouseCursor;
    MouseCursor = nullptr;
    EXPECT_FALSE(tv2_native_hide_game_cursor());
    MouseCursor = new BKMouseClass(nullptr, nullptr);
    // A new cursor starts hidden; the game shows it once play begins.
    MouseCursor->Show_Mouse();
    ASSERT_FALSE(MouseCursor->Is_Hidden());
    EXPECT_TRUE(tv2_native_hide_game_cursor());
    EXPECT_TRUE(MouseCursor->Is_Hidden());
    int const count = MouseCursor->Get_Mouse_State();
    EXPECT_TRUE(tv2_native_hide_game_cursor());
    EXPECT_EQ(MouseCursor->Get_Mouse_State(), count) << "every event pump asks: hidden once only";
    delete MouseCursor;
    MouseCursor = saved;
}

TEST_F(HostAnswers, TheChatLineIsNotEditedWhileItHasNoEditLine) {
    EXPECT_FALSE(tv2_native_message_edit_open());
}

// The settings the host saves before it quits are in the game's INI file, and the next run reads
// them back.
TEST_F(HostAnswers, TheSettingsSavedAtQuitAreReadByTheNextRun) {
    tv2test::GameTree tree{false, true};
    ConfigINI.Clear();
    Options = OptionsClass();
    Options.GameSpeed = 2;
    Options.ScrollRate = 5;
    Options.ScreenWidth = 1024;
    Options.ScreenHeight = 768;
    testing::internal::CaptureStderr();
    tv2_native_save_settings();
    testing::internal::GetCapturedStderr();
    ConfigINI.Clear();
    Options = OptionsClass();
    RawFileClass file(SETTINGS_FILE);
    ASSERT_TRUE(ConfigINI.Load(file, false, false));
    EXPECT_EQ(ConfigINI.Get_Int("Options", "GameSpeed", -1), 2);
    EXPECT_EQ(ConfigINI.Get_Int("Options", "ScrollRate", -1), 5);
    EXPECT_EQ(ConfigINI.Get_Int("Video", "ScreenWidth", -1), 1024);
    EXPECT_EQ(ConfigINI.Get_Int("Video", "ScreenHeight", -1), 768);
    testing::internal::CaptureStderr();
    Options.Load_Settings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Options.GameSpeed, 2);
    EXPECT_EQ(Options.ScrollRate, 5);
    ConfigINI.Clear();
    Options = OptionsClass();
}

#if TV2_EDITION_QM
// The INI objects were constructed as this program loaded: a call in the same start leaves them
// and the sections they hold.
TEST_F(HostAnswers, TheIniObjectsConstructedInThisStartKeepTheirSections) {
    for (HXINIClass* ini : {&AIINI, &INI_UIMD, &ConfigINI}) ini->Put_String("General", "Kept", "yes");
    qm_construct_globals();
    qm_construct_globals();
    for (HXINIClass* ini : {&AIINI, &INI_UIMD, &ConfigINI}) {
        char text[8] = {};
        ini->Get_String("General", "Kept", "", text, sizeof text);
        EXPECT_STREQ(text, "yes");
        ini->Clear();
    }
}
#endif

} // namespace enhancements_host_answers_test
