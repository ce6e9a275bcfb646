// The in-game options dialog (briefing, load, save, delete, controls, leaving, and an internet
// game's speed and latency) and the leave question with its second choice.
#include <windows.h>

#include <cstdio>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/ingame.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "ownerdraw/tooltip.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"

namespace game_options {

// Both dialogs go through Run, which lends the procedure a local integer and loops until
// Set_Result makes it nonzero. Load, save and delete hide the options dialog and work on top of
// it, while the controls and leave buttons store a request in SpecialDialog and close. Slider
// changes are queued in OutList as events, limited by one timer for each slider. The abort
// procedure chooses its two buttons' texts and results by session type when its controls are
// ready, and a later click returns the chosen number.
enum : int {
    OPTIONS_SINGLE = 181,
    OPTIONS_INTERNET = 255,
    OPTIONS_OTHER = 3002,
    ABORT_DIALOG = 182,
    BRIEFING_BUTTON = 1004,
    LOAD_BUTTON = 1310,
    SAVE_BUTTON = 1311,
    DELETE_BUTTON = 1312,
    CONTROLS_BUTTON = 1313,
    LEAVE_BUTTON = 1314,
    RESUME_BUTTON = 1653,
    BACK_BUTTON = 1670,
    LATENCY_SLIDER = 1007,
    SPEED_SLIDER = 1321,
    SPEED_LABEL = 1649,
    LATENCY_LABEL = 1650,
    ABORT_LEAVE = 1737,
    ABORT_SECOND = 1810,
};

// The trailing underscore keeps the slider messages apart from the Windows macros of the same
// names.
enum : UINT {
    CONTROLS_READY = 0x497,
    TEXT_SET_WIDE = 0x4B2,
    TBM_GETPOS_ = 0x400,
    TBM_SETPOS_ = 0x405,
    TBM_SETRANGE_ = 0x406,
    HORIZONTAL_SCROLL = 0x114,
};
// The slider's thumb is being dragged.
constexpr WORD THUMB_TRACK = 5;

// Requests of the in-game menu.
enum : int { SPECIAL_SURRENDER = 2, SPECIAL_ABORT = 3, SPECIAL_CONTROLS = 5 };

// Loaded into a slider's countdown when its event is queued; the next change of that slider is
// accepted only once the countdown is at 0.
constexpr int THROTTLE_TICKS = 900;

// The expansion's tables are the game executable's; until it is identified both editions show
// these. The speed labels are the game controls' table (ingame.h).
char const* const GameConnectionQualityNames[4] = {"TXT_WORST_CONNECTION", "TXT_POOR_CONNECTION",
                                                   "TXT_GOOD_CONNECTION", "TXT_BEST_CONNECTION"};

// Kept for the run: a change dropped while one runs is not sent later either.
CDTimerClass<SystemTimerClass>& Speed_Timer() {
    static CDTimerClass<SystemTimerClass> timer(0);
    return timer;
}
CDTimerClass<SystemTimerClass>& Latency_Timer() {
    static CDTimerClass<SystemTimerClass> timer(0);
    return timer;
}

// Chosen each time the abort dialog's controls become ready and read when one of its buttons is
// clicked, so the click itself need not look at the session again.
int LeaveResult = 2;
int RestartResult = 0;

// Chooses the dialog with sliders, their set-up and their reading, which must agree. Reading a
// slider that does not exist gives position 0, which Apply_Sliders would take as latency 3 and
// speed 6.
bool Has_Sliders() {
    return Session.Type == GAME_INTERNET && MuteSWLaunches == 0;
}

// True where the game is saved and loaded straight from the dialog. For other session types a save
// is queued as an event.
bool Saves_In_Place() {
    return Session.Type == GAME_NORMAL || Session.Type == GAME_SKIRMISH;
}

// Run stores the address only after Begin_Dialog has returned, so a null user value is passed
// over.
void Set_Result(HWND window, int value) {
    if (auto* const result = reinterpret_cast<int*>(tv2port_get_dialog_user(window))) *result = value;
}

// -1 stands for no player house.
int Player_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// The owner-drawn loop both dialogs run: until the procedure leaves a result, or the game ends.
int Run(int id, DLGPROC procedure) {
    // Zero means still open, so no button can use it as an answer: setting 0 leaves the dialog up.
    int result = 0;
    HWND const dialog = OwnerDraw::Begin_Dialog(id, procedure, 0);
    if (dialog == nullptr) return 0;
    // The address of a local is good here because the dialog is ended before Run returns.
    tv2port_set_dialog_user(dialog, intptr_t(&result));
    OwnerDraw::Display_Dialog(dialog);
    while (result == 0) {
        if (OwnerDraw::Dialog_Message_Handler()) result = 1;
    }
    OwnerDraw::End_Dialog(dialog);
    return result;
}

void Apply_Sliders(HWND window) {
    // The slider runs opposite to the setting: position 3, the best connection, is latency 0, and
    // position 0 is latency 3.
    int const latency = 3 - int(SendDlgItemMessageA(window, LATENCY_SLIDER, TBM_GETPOS_, 0, 0));
    // Comparing with the current value means that closing with untouched sliders queues nothing
    // and starts no timer.
    if (latency != Session.LatencyFudge) {
        // While the countdown runs the change is dropped, and the slider shows the current setting
        // again when the dialog is next opened.
        if (Latency_Timer().Value() == 0) {
            Latency_Timer() = THROTTLE_TICKS;
            // Session.LatencyFudge is not written here; the change goes out as an event of the
            // player's house.
            OutList.Add(EventClass(Player_House(), EVENT_LATENCYFUDGE, latency));
#if !TV2_EDITION_QM
            Debug_Line("LATENCYFUDGE event created - %d\n", latency);
#endif
        } else {
#if !TV2_EDITION_QM
            Debug_Line("Ignoring latency change to avoid cheating\n");
#endif
        }
    }
    int const speed = 6 - int(SendDlgItemMessageA(window, SPEED_SLIDER, TBM_GETPOS_, 0, 0));
    if (speed != Options.GameSpeed) {
        // A separate timer, so a latency change does not hold back a speed change made at the same
        // time.
        if (Speed_Timer().Value() == 0) {
            Speed_Timer() = THROTTLE_TICKS;
            OutList.Add(EventClass(Player_House(), EVENT_GAMESPEED, speed));
        } else {
#if !TV2_EDITION_QM
            Debug_Line("Ignoring speed change to avoid cheating\n");
#endif
        }
    }
}

void Options_Save(HWND window) {
    if (!Saves_In_Place()) {
        OutList.Add(EventClass(Player_House(), EVENT_SAVEGAME));
        // Any nonzero value closes the dialog; Game_Options_Dialog gives only BRIEFING_BUTTON a
        // further meaning.
        Set_Result(window, SAVE_BUTTON);
        return;
    }
    ShowWindow(window, SW_HIDE);
    WCHAR const* description = nullptr;
    if (Scen != nullptr) {
#if TV2_EDITION_QM
        description = Session.Type == GAME_NORMAL ? Scen->SaveDescription : Scen->Description;
#else
        description = Scen->Description;
#endif
    }
    WCHAR text[128] = {};
    // Copies at most 127 characters, so the last of the zeroed places stays the terminator.
    // Without a scenario or description the proposed text is empty.
    for (int i = 0; description != nullptr && description[i] != 0 && i < 127; i++) text[i] = description[i];
    {
        LoadOptionsClass save;
        save.Save(text);
    }
    // Checks the files again, since a first save makes Load and Delete usable.
    Game_Options_On_INITDIALOG(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

} // namespace game_options

bool BrennockOnline_Tournament() {
    return Game::Network::Tournament != 0;
}

using namespace game_options;

void Game_Options_On_INITDIALOG(HWND dialog) {
    if (Saves_In_Place()) {
        LoadOptionsClass files;
        BOOL const present = files.Files_Present() ? TRUE : FALSE;
        EnableWindow(GetDlgItem(dialog, LOAD_BUTTON), present);
        EnableWindow(GetDlgItem(dialog, DELETE_BUTTON), present);
    } else if (Has_Sliders()) {
        // The range is set before the position, because a trackbar holds its position within its
        // range.
        SendDlgItemMessageA(dialog, LATENCY_SLIDER, TBM_SETRANGE_, TRUE, MAKELPARAM(0, 3));
        // Mirrors the setting as Apply_Sliders does: latency 1 gives position 2, labelled
        // TXT_GOOD_CONNECTION, and reads back as 3 - 2 = 1.
        SendDlgItemMessageA(dialog, LATENCY_SLIDER, TBM_SETPOS_, TRUE, 3 - Session.LatencyFudge);
        SendDlgItemMessageA(dialog, SPEED_SLIDER, TBM_SETRANGE_, TRUE, MAKELPARAM(0, 6));
        SendDlgItemMessageA(dialog, SPEED_SLIDER, TBM_SETPOS_, TRUE, 6 - Options.GameSpeed);
    }
}

INT_PTR CALLBACK Game_Options_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const answer = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam)) return answer;
    switch (message) {
    case CONTROLS_READY:
        Game_Options_On_INITDIALOG(window);
        return 0;
    case HORIZONTAL_SCROLL: {
        // Windows carries the position in the high word only for thumb messages, so line and page
        // steps are passed over.
        if (LOWORD(wparam) != THUMB_TRACK) return 0;
        int const position = HIWORD(wparam);
        int const from = GetDlgCtrlID(HWND(lparam));
        char const* label = nullptr;
        int target = 0;
        // The bounds match the label tables, seven speeds and four connection grades, so a stray
        // position shows no label and does not read past them.
        if (from == SPEED_SLIDER && position >= 0 && position < 7) {
            label = Game_Speed_Labels[position];
            target = SPEED_LABEL;
        } else if (from == LATENCY_SLIDER && position >= 0 && position < 4) {
            label = GameConnectionQualityNames[position];
            target = LATENCY_LABEL;
        }
        if (label != nullptr)
            SendDlgItemMessageA(window, target, TEXT_SET_WIDE, 0, LPARAM(StringTable::LoadString(label)));
        return 0;
    }
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    // A button click has notification code 0; other notices from the controls stop here.
    if (HIWORD(wparam) != 0) return 0;
    switch (LOWORD(wparam)) {
    case BRIEFING_BUTTON:
        Set_Result(window, BRIEFING_BUTTON);
        break;
    case LOAD_BUTTON: {
        ShowWindow(window, SW_HIDE);
        LoadOptionsClass load;
        // A loaded game closes the options; otherwise the hidden dialog is shown again.
        if (load.Load()) {
            Set_Result(window, 1);
        } else {
            ShowWindow(window, SW_SHOW);
            UpdateWindow(window);
        }
        break;
    }
    case SAVE_BUTTON:
        Options_Save(window);
        break;
    case DELETE_BUTTON: {
        ShowWindow(window, SW_HIDE);
        {
            LoadOptionsClass files;
            files.Delete();
        }
        // Turns Load and Delete off once the last saved game is gone.
        Game_Options_On_INITDIALOG(window);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        break;
    }
    case CONTROLS_BUTTON:
        SpecialDialog = SPECIAL_CONTROLS;
        Set_Result(window, 1);
        break;
    case LEAVE_BUTTON:
        // A tournament game on the internet asks for surrender; every other game asks the abort
        // question.
        SpecialDialog =
            Session.Type == GAME_INTERNET && BrennockOnline_Tournament() ? SPECIAL_SURRENDER : SPECIAL_ABORT;
        Set_Result(window, 2);
        break;
    case RESUME_BUTTON:
    case BACK_BUTTON:
        // The only place where slider moves take effect; the other ways out of the dialog drop
        // them.
        if (Has_Sliders()) Apply_Sliders(window);
        Set_Result(window, 1);
        break;
    default:
        break;
    }
    return 0;
}

void Game_Options_Dialog() {
    int const id = Saves_In_Place() ? OPTIONS_SINGLE : Has_Sliders() ? OPTIONS_INTERNET : OPTIONS_OTHER;
    int const result = Run(id, Game_Options_Dialog_Proc);
    // Runs after the options dialog has ended, so the briefing does not open over it.
    if (result == BRIEFING_BUTTON) Restate_Mission(Scen);
    Map.Flag_To_Redraw(2);
}

INT_PTR CALLBACK Abort_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const answer = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam)) return answer;
    if (message == CONTROLS_READY) {
        HWND const leave = GetDlgItem(window, ABORT_LEAVE);
        HWND const second = GetDlgItem(window, ABORT_SECOND);
        SendMessageA(leave, TEXT_SET_WIDE, 0, LPARAM(StringTable::LoadString("GUI:Leave")));
        // Both results outlive the dialog, so they are reset first; otherwise a restart value of 5
        // from a campaign game could carry over into a skirmish.
        LeaveResult = 2;
        RestartResult = 0;
        switch (Session.Type) {
        case GAME_SKIRMISH:
            ShowWindow(second, SW_HIDE);
            break;
        case GAME_NORMAL:
            SendMessageA(second, TEXT_SET_WIDE, 0, LPARAM(StringTable::LoadString("GUI:Restart")));
            RestartResult = 5;
            break;
        case GAME_IPX:
        case GAME_INTERNET: {
            // Counts the human players still in the game. With three humans of whom one is
            // defeated, alive is 2, and an undefeated local player gets 3 for leaving and 4 for
            // the second button.
            int alive = 0;
            for (int i = 0; i < Houses.Count(); i++)
                if (Houses[i]->Is_Human_Player() && !Houses[i]->IsDefeated) alive++;
            // With fewer than two humans left, or the local player already beaten, there is
            // nothing to surrender: the second button is hidden and leaving stays 2.
            if (alive < 2 || (PlayerPtr != nullptr && PlayerPtr->IsDefeated)) {
                ShowWindow(second, SW_HIDE);
            } else {
                LeaveResult = 3;
                SendMessageA(second, TEXT_SET_WIDE, 0, LPARAM(StringTable::LoadString("GUI:Observe")));
                RestartResult = 4;
            }
            break;
        }
        default:
            break;
        }
        OwnerDraw::Set_Control_Result(leave, LeaveResult);
        OwnerDraw::Set_Control_Result(second, RestartResult);
        return 0;
    }
    if (message != WM_COMMAND || HIWORD(wparam) != 0) return 0;
    switch (LOWORD(wparam)) {
    case IDOK:
    case BACK_BUTTON:
        // 1 closes the dialog without choosing anything, the same value Run gives when the message
        // handler ends the loop.
        Set_Result(window, 1);
        break;
    case ABORT_LEAVE:
        Set_Result(window, LeaveResult);
        break;
    case ABORT_SECOND:
        Set_Result(window, RestartResult);
        break;
    default:
        break;
    }
    return 0;
}

int Abort_Dialog() {
    return Run(ABORT_DIALOG, Abort_Dialog_Proc);
}
