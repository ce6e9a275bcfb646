// The game controls dialog (speed, scrolling, detail, switches, difficulty outside a game, the way
// to the keyboard and sound dialogs in one) and the sound controls dialog (volumes and, in a game,
// the music list, play, stop, shuffle and repeat).
#include <cstdio>
#include <string>

#include "display/display.h"
#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ingame.h"
#include "frontend/optdlg.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/menus.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "techno/techno.h"

// The in-game labels of the controls' sliders; the difficulty's are the front end's table.
char const* const Game_Speed_Labels[7] = {"TXT_SLOWEST", "TXT_SLOWER", "TXT_SLOW",   "TXT_MEDIUM",
                                          "TXT_FAST",    "TXT_FASTER", "TXT_FASTEST"};
// Indexed by slider position, not by the stored rate. The slider runs opposite to the setting, so
// a ScrollRate of 0 stands at position 6 and reads TXT_FASTEST.
char const* const Game_Scroll_Labels[7] = {"TXT_SLOWEST", "TXT_SLOWER", "TXT_SLOW",   "TXT_MEDIUM",
                                           "TXT_FAST",    "TXT_FASTER", "TXT_FASTEST"};
char const* const Game_Detail_Labels[3] = {"TXT_LOW", "TXT_MEDIUM", "TXT_HIGH"};

using namespace OptionControls;

namespace {

// The first four values are dialog templates handed to Begin_Dialog, one pair for each dialog; the
// rest are control ids inside them. They must match the dialog resources.
enum : int {
    CONTROLS_IN_GAME = 3003,
    CONTROLS_FRONT_END = 245,
    SOUND_IN_GAME = 184,
    SOUND_FRONT_END = 214,
    SPEED_SLIDER = 1321,
    SCROLL_SLIDER = 1322,
    DETAIL_SLIDER = 1323,
    DIFFICULTY_SLIDER = 1295,
    SPEED_PART = 1812,
    SPEED_LABEL = 1649,
    SCROLL_LABEL = 1650,
    DETAIL_LABEL = 1651,
    DIFFICULTY_LABEL = 1648,
    ACTION_LINES_BOX = 1537,
    TOOL_TIPS_BOX = 1538,
    SHOW_HIDDEN_BOX = 1540,
    KEYBOARD_BUTTON = 1324,
    SOUND_BUTTON = 1325,
    BACK_BUTTON = 1670,
    MUSIC_SLIDER = 1327,
    EFFECTS_SLIDER = 1330,
    SPEECH_SLIDER = 1334,
    THEME_LIST = 1328,
    PLAY_BUTTON = 1329,
    STOP_BUTTON = 1333,
    SHUFFLE_BOX = 1331,
    REPEAT_BOX = 1332,
};

// The names with a trailing underscore carry the standard Windows message values. The three
// without one are the owner-draw controls' own messages, and LIST_ADD_WIDE takes a UTF-16 string.
enum : UINT {
    SLIDER_SHOW_VALUE = 1196,
    SLIDER_TRACK_SOUND = 1198,
    LIST_ADD_WIDE = 1229,
    TBM_GETPOS_ = 0x400,
    TBM_SETPOS_ = 0x405,
    TBM_SETRANGE_ = 0x406,
    LB_RESETCONTENT_ = 0x184,
    LB_SETTOPINDEX_ = 0x197,
    BM_GETCHECK_ = 0xF0,
    BM_SETCHECK_ = 0xF1,
    WM_HSCROLL_ = 0x114,
};

// The notification code in the high word of a WM_COMMAND's wparam, which Windows sends as 0 for a
// button click.
constexpr int CLICKED = 0;

// The scroll code sent while the thumb is dragged. With this code the high word of wparam holds
// the slider position, which the game controls procedure relies on.
constexpr int THUMB_TRACK = 5;

// The game controls dialog while it runs, and what its set-up put into each control: a control
// the player left alone leaves its setting alone.
HWND controls_window = nullptr;
// Sliders are remembered as positions, not as settings, and boxes as 0 or 1. The value -1 means
// that set-up never filled the control, as with difficulty during a game.
struct {
    bool speed_shown = false;
    int speed = -1, scroll = -1, detail = -1, difficulty = -1;
    int action_lines = -1, show_hidden = -1, tool_tips = -1;
} controls_set_up;

// The speed controls are hidden in a GAME_NORMAL session unless GameControlsShown is set, and in
// any session while MuteSWLaunches is nonzero.
bool Speed_Hidden() {
    return (Session.Type == GAME_NORMAL && !GameControlsShown) || MuteSWLaunches != 0;
}

// Runs on ODM_CREATED and records the baseline that GameControlsClass::Set later compares against.
// Each slider's baseline is read back from the control instead of computed, so a slider that holds
// something other than the requested position doesn't pass for one the player moved.
void Controls_Set_Up(HWND dialog) {
    // Returns every field to its default, so nothing from an earlier run of the dialog survives,
    // above all speed_shown and the difficulty, which are not filled on every path.
    controls_set_up = {};
    if (Speed_Hidden()) {
        for (int id : {SPEED_SLIDER, SPEED_PART, SPEED_LABEL}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    } else {
        controls_set_up.speed_shown = true;
        // The stored speed counts down as the game gets faster, while the slider counts up. A
        // GameSpeed of 2 is put at position 4, which reads TXT_FAST.
        Set_Slider(dialog, SPEED_SLIDER, SLIDER_SHOW_VALUE, 6, 6 - Options.GameSpeed);
        controls_set_up.speed = Position(dialog, SPEED_SLIDER);
    }
    Set_Slider(dialog, SCROLL_SLIDER, SLIDER_SHOW_VALUE, 6, 6 - Options.ScrollRate);
    controls_set_up.scroll = Position(dialog, SCROLL_SLIDER);
    Set_Slider(dialog, DETAIL_SLIDER, SLIDER_SHOW_VALUE, 2, Options.DetailLevel);
    controls_set_up.detail = Position(dialog, DETAIL_SLIDER);
    controls_set_up.action_lines = Options.UnitActionLines ? 1 : 0;
    controls_set_up.show_hidden = Options.ShowHidden ? 1 : 0;
    controls_set_up.tool_tips = Options.ToolTips ? 1 : 0;
    Send(dialog, ACTION_LINES_BOX, BM_SETCHECK_, WPARAM(controls_set_up.action_lines));
    Send(dialog, SHOW_HIDDEN_BOX, BM_SETCHECK_, WPARAM(controls_set_up.show_hidden));
    Send(dialog, TOOL_TIPS_BOX, BM_SETCHECK_, WPARAM(controls_set_up.tool_tips));
    // The two templates differ here: the one used in a game has the sound button, the front end's
    // has the difficulty slider. Set makes the same GameActive test before it reads difficulty.
    if (GameActive) {
        EnableWindow(GetDlgItem(dialog, SOUND_BUTTON), AudioDeviceAvailable());
    } else {
        Set_Slider(dialog, DIFFICULTY_SLIDER, SLIDER_SHOW_VALUE, 2, Options.Difficulty);
        controls_set_up.difficulty = Position(dialog, DIFFICULTY_SLIDER);
    }
}

// Only changes the label beside the slider; the options stay untouched until Set. The range tests
// keep a position from indexing past its label table, seven entries for speed and scrolling and
// three for the others.
void Controls_Slider_Moved(HWND dialog, int id, int position) {
    if (id == SPEED_SLIDER && position >= 0 && position <= 6)
        Set_Label(dialog, SPEED_LABEL, Game_Speed_Labels[position]);
    if (id == SCROLL_SLIDER && position >= 0 && position <= 6)
        Set_Label(dialog, SCROLL_LABEL, Game_Scroll_Labels[position]);
    if (id == DETAIL_SLIDER && position >= 0 && position <= 2)
        Set_Label(dialog, DETAIL_LABEL, Game_Detail_Labels[position]);
    if (id == DIFFICULTY_SLIDER && !GameActive && position >= 0 && position <= 2)
        Set_Label(dialog, DIFFICULTY_LABEL, Difficulty_Labels[position]);
}

// Called at both ends of GameControlsClass::Dialog, so the log holds the values before and after.
// In a TV2_EDITION_QM build the body is empty.
void Controls_Line() {
#if !TV2_EDITION_QM
    DebugString("GameControls: GameSpeed = %d, ScrollRate = %d, Detail = %d\n", Options.GameSpeed,
                Options.ScrollRate, Options.DetailLevel);
#endif
}

void Sound_Line() {
#if !TV2_EDITION_QM
    DebugString("SoundControls: GameSpeed = %d, ScrollRate = %d, Detail = %d\n", Options.GameSpeed,
                Options.ScrollRate, Options.DetailLevel);
#endif
}

// False while the sound dialog's controls are set up, so that setting a slider plays nothing.
bool sound_set_up_done = false;

// The theme that counts as chosen, both for the list's highlighted row and for deciding whether
// Play has to switch. With no theme current it is whatever Next_Song offers.
int Current_Or_Next_Theme() {
    return Theme.Current != THEME_NONE ? Theme.Current : Theme.Next_Song(Theme.Current);
}

// Rebuilds the music list from the allowed themes. Rows are numbered by their place among those,
// not by theme index: if theme 0 is not allowed and theme 1 is, theme 1 gets "01 - ". A length of
// 247 seconds ends the row with " [4:07]".
void Fill_Theme_List(HWND dialog) {
    Send(dialog, THEME_LIST, LB_RESETCONTENT_);
    int const chosen = Current_Or_Next_Theme();
    int listed = 0;
    int chosen_row = -1;
    for (int theme = 0; theme < Theme.Themes.Count(); ++theme) {
        if (!Theme.Is_Allowed(theme)) continue;
        ++listed;
        int const length = Theme.Track_Length(theme);
        char head[16], tail[24];
        std::snprintf(head, sizeof head, "%02d - ", listed);
        std::snprintf(tail, sizeof tail, " [%d:%02d]", length / 60, length % 60);
        // The full name is wide text, so the ASCII head and tail are widened character by
        // character to join it in one UTF-16 string. A null name leaves just the number and the
        // length.
        std::u16string row;
        for (char const* c = head; *c != '\0'; ++c) row += char16_t((unsigned char)*c);
        WCHAR const* name = Theme.Full_Name(theme);
        for (int i = 0; name != nullptr && name[i] != 0 && row.size() < 200; ++i) row += name[i];
        for (char const* c = tail; *c != '\0'; ++c) row += char16_t((unsigned char)*c);
        LRESULT const at = Send(dialog, THEME_LIST, LIST_ADD_WIDE, 0, LPARAM(row.c_str()));
        // A negative result means that the row was not added, so there is no index to attach data
        // to.
        if (at < 0) continue;
        // The theme index travels as item data because a row's index differs from it as soon as
        // one theme is skipped. Play reads it back from there.
        Send(dialog, THEME_LIST, LB_SETITEMDATA, WPARAM(at), LPARAM(theme));
        if (theme == chosen) chosen_row = int(at);
    }
    // When the chosen theme is not listed, no row is selected here, and Play does nothing until
    // the player picks one.
    if (chosen_row >= 0) {
        Send(dialog, THEME_LIST, LB_SETCURSEL, WPARAM(chosen_row));
        Send(dialog, THEME_LIST, LB_SETTOPINDEX_, WPARAM(chosen_row));
    }
}

// Fills the sliders even without an audio device and merely disables them, so that Back still
// reads meaningful positions. The boxes and the theme list are touched only during a game, when
// the template that has them is in use.
void Sound_Set_Up(HWND dialog) {
    sound_set_up_done = false;
    bool const audio = AudioDeviceAvailable();
    Set_Slider(dialog, MUSIC_SLIDER, SLIDER_TRACK_SOUND, 10, Volume_Position(Options.ScoreVolume));
    Set_Slider(dialog, EFFECTS_SLIDER, SLIDER_TRACK_SOUND, 10, Volume_Position(Options.SoundVolume));
    Set_Slider(dialog, SPEECH_SLIDER, SLIDER_TRACK_SOUND, 10, Volume_Position(Options.VoiceVolume));
    for (int id : {MUSIC_SLIDER, EFFECTS_SLIDER, SPEECH_SLIDER}) EnableWindow(GetDlgItem(dialog, id), audio);
    if (GameActive) {
        Send(dialog, SHUFFLE_BOX, BM_SETCHECK_, WPARAM(Options.IsScoreShuffle ? 1 : 0));
        Send(dialog, REPEAT_BOX, BM_SETCHECK_, WPARAM(Options.IsScoreRepeat ? 1 : 0));
        EnableWindow(GetDlgItem(dialog, SHUFFLE_BOX), audio);
        EnableWindow(GetDlgItem(dialog, REPEAT_BOX), audio);
        Fill_Theme_List(dialog);
        EnableWindow(GetDlgItem(dialog, THEME_LIST), audio);
    }
    // Raised last: from here on a WM_HSCROLL counts as the player's and reaches Set_Volume.
    sound_set_up_done = true;
}

void Sound_Command(HWND dialog, int id, int code) {
    if (id == PLAY_BUTTON && code == CLICKED) {
        LRESULT const row = Send(dialog, THEME_LIST, LB_GETCURSEL);
        // No row is selected, so there is no theme to play and the options stay as they are.
        if (row < 0) return;
        int const theme = int(Send(dialog, THEME_LIST, LB_GETITEMDATA, WPARAM(row)));
        // Set before the comparison, so choosing the theme that is already current still turns
        // in-game music on, without restarting it.
        Options.InGameMusic = true;
        if (theme != Current_Or_Next_Theme()) {
            Theme.Stop(true);
            Theme.Queue_Song(theme);
        }
    } else if (id == SHUFFLE_BOX || id == REPEAT_BOX) {
        // Shuffle and repeat exclude each other. Switching one on clears the other's box and its
        // option; switching one off leaves the other alone.
        bool const on = Checked(dialog, id);
        int const other = id == SHUFFLE_BOX ? REPEAT_BOX : SHUFFLE_BOX;
        if (id == SHUFFLE_BOX)
            Options.Set_Shuffle(on);
        else
            Options.Set_Repeat(on);
        if (on) {
            Send(dialog, other, BM_SETCHECK_, 0);
            if (id == SHUFFLE_BOX)
                Options.Set_Repeat(false);
            else
                Options.Set_Shuffle(false);
        }
    } else if (id == STOP_BUTTON && code == CLICKED) {
        Theme.Stop(true);
        Theme.Queue_Song(-3);
        // Play sets this option again; Stop is the only command here that clears it.
        Options.InGameMusic = false;
    } else if (id == BACK_BUTTON && code == CLICKED) {
        // Commits all three volumes from where the sliders stand, including any that were not
        // moved. The last argument is false here and true while a slider is being moved.
        for (int slider : {MUSIC_SLIDER, EFFECTS_SLIDER, SPEECH_SLIDER})
            Set_Volume(slider, Position(dialog, slider), false);
        if (Position(dialog, MUSIC_SLIDER) == 0) {
            Theme.Queue_Song(Current_Or_Next_Theme());
            Theme.Stop(false);
        }
        Answer(dialog, 1);
    }
}

// Runs a created dialog as both controls dialogs run: a closing application answers 2.
void Run(HWND dialog) {
    // The value -1 marks the dialog as unanswered and keeps the loop below going, so it has to be
    // in place before the dialog is displayed and can take input.
    Answer(dialog, -1);
    OwnerDraw::Display_Dialog(dialog);
    while (Result(dialog) == -1) {
        // Answer 2 differs from the 1 given by the buttons, which lets GameControlsClass::Dialog
        // drop the changes when the application is closing.
        if (OwnerDraw::Dialog_Message_Handler()) Answer(dialog, 2);
        if (!GameActive) Title_Screen_Restore(false);
    }
}

} // namespace

// The shared owner-draw procedure sees each message first, and a nonzero result from it ends the
// handling; the switch gets only what it left.
INT_PTR CALLBACK Game_Controls_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Controls_Set_Up(dialog);
        return TRUE;
    case WM_HSCROLL_:
        // Only thumb tracking carries the position in the message itself. The high word goes
        // through short so that a negative value stays negative and fails the range tests in
        // Controls_Slider_Moved.
        if (LOWORD(wparam) == THUMB_TRACK)
            Controls_Slider_Moved(dialog, GetDlgCtrlID(HWND(lparam)), int(short(HIWORD(wparam))));
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        if (id == BACK_BUTTON) {
            Answer(dialog, 1);
        } else if ((id == SOUND_BUTTON || id == KEYBOARD_BUTTON) && GameActive) {
            // Notes which dialog is wanted, 6 for sound or 4 for the keyboard, and closes this one
            // with answer 1, so the player's changes are applied and saved on the way out.
            SpecialDialog = id == SOUND_BUTTON ? 6 : 4;
            Answer(dialog, 1);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Applies what the player changed, reading straight from the live controls. It therefore works
// only between Begin_Dialog and End_Dialog, while controls_window is set, and returns at once
// otherwise.
void GameControlsClass::Set() {
    HWND const dialog = controls_window;
    if (dialog == nullptr) return;
    // A hidden speed slider was never given a position: it leaves the speed alone.
    if (controls_set_up.speed_shown && Position(dialog, SPEED_SLIDER) != controls_set_up.speed) {
        int const speed = 6 - Position(dialog, SPEED_SLIDER);
        if (speed != Options.GameSpeed) {
            // In a session that is neither normal nor skirmish the speed is not written here. It
            // goes out as an EVENT_GAMESPEED event, and Options.GameSpeed keeps its value for now.
            if (GameActive && Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH) {
                // Nothing is added once OutList holds 128 events; the change is then dropped with
                // a message and the speed stays as it was.
                if (OutList.Count < 128) {
                    OutList.Add(
                        EventClass(PlayerPtr != nullptr ? PlayerPtr->ID : -1, EVENT_GAMESPEED, speed));
                } else {
                    std::fprintf(stderr,
                                 "controls: the outgoing events are full; the speed change is not sent\n");
                }
            } else {
                Options.GameSpeed = speed;
            }
        }
    }
    if (Position(dialog, SCROLL_SLIDER) != controls_set_up.scroll)
        Options.ScrollRate = 6 - Position(dialog, SCROLL_SLIDER);
    if (Position(dialog, DETAIL_SLIDER) != controls_set_up.detail) {
        int const level = Position(dialog, DETAIL_SLIDER);
        // The slider can differ from its baseline and still match the option, so the old level is
        // compared before it is overwritten. The cell drawers are rebuilt only for a real change.
        bool const changed = level != Options.DetailLevel;
        Options.DetailLevel = level;
        if (changed) Map.Reinit_Cell_Drawers();
    }
    if (int(Checked(dialog, ACTION_LINES_BOX)) != controls_set_up.action_lines) {
        Options.UnitActionLines = Checked(dialog, ACTION_LINES_BOX);
        // TechnoClass is told separately, since the option alone was changed by the line above.
        TechnoClass::Set_Action_Lines(Options.UnitActionLines);
    }
    if (int(Checked(dialog, SHOW_HIDDEN_BOX)) != controls_set_up.show_hidden)
        Options.ShowHidden = Checked(dialog, SHOW_HIDDEN_BOX);
    if (int(Checked(dialog, TOOL_TIPS_BOX)) != controls_set_up.tool_tips) {
        Options.ToolTips = Checked(dialog, TOOL_TIPS_BOX);
        // The tooltip object is switched only in a game and only if it exists; the front end just
        // stores the option.
        if (GameActive && ToolTips != nullptr) ToolTips->Activate(Options.ToolTips);
    }
    if (!GameActive && Position(dialog, DIFFICULTY_SLIDER) != controls_set_up.difficulty)
        Options.Difficulty = Position(dialog, DIFFICULTY_SLIDER);
}

// Set has to run before End_Dialog because it reads the controls, and Save_Settings after Set so
// that the new values are the ones written. Any answer other than 1 skips both.
void GameControlsClass::Dialog() {
    Controls_Line();
    HWND const dialog = OwnerDraw::Begin_Dialog(GameActive ? CONTROLS_IN_GAME : CONTROLS_FRONT_END,
                                                Game_Controls_Dialog_Proc, 0);
    if (dialog == nullptr) return;
    controls_window = dialog;
    Run(dialog);
    if (Result(dialog) == 1) {
        Set();
        Options.Save_Settings();
    }
    OwnerDraw::End_Dialog(dialog);
    // Cleared so that a later call to Set finds no dialog and doesn't use a destroyed window.
    controls_window = nullptr;
    Controls_Line();
}

INT_PTR CALLBACK SoundControlsClass::Sound_Option_Dialog_Func(HWND dialog, UINT message, WPARAM wparam,
                                                              LPARAM lparam) {
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        Sound_Set_Up(dialog);
        return TRUE;
    case WM_HSCROLL_:
        // Any scroll code is accepted here, unlike in the game controls, because the position is
        // read from the slider itself and not from the message. Moves made by Sound_Set_Up are
        // filtered out by the flag.
        if (sound_set_up_done) {
            int const id = GetDlgCtrlID(HWND(lparam));
            if (id == MUSIC_SLIDER || id == EFFECTS_SLIDER || id == SPEECH_SLIDER)
                Set_Volume(id, Position(dialog, id), true);
        }
        return TRUE;
    case WM_COMMAND:
        Sound_Command(dialog, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The answer from Run isn't looked at: volumes, theme and boxes take effect through the message
// handlers while the dialog is open, so nothing is left to apply afterwards.
void SoundControlsClass::Dialog() {
    Sound_Line();
    HWND const dialog =
        OwnerDraw::Begin_Dialog(GameActive ? SOUND_IN_GAME : SOUND_FRONT_END, Sound_Option_Dialog_Func, 0);
    if (dialog != nullptr) {
        Run(dialog);
        OwnerDraw::End_Dialog(dialog);
    }
    Sound_Line();
}
