// The front end's menus: the main menu and its hidden words, the menu dialogs' procedures that
// turn buttons into selections, and the backdrop and title-picture routines.
#include "game/menus.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "files/hxini.h"
#include "files/rndstraw.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/vector.h"
#include "foundation/version.h"
#include "foundation/vqopt.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/campaign.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "movies/movie.h"
#include "online/client.h"
#include "ownerdraw/odmovie.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"

// Runs modal-looking menus as polling loops: a dialog procedure stores a number in the dialog's
// user value, and the loop that opened the dialog reads it after each round of messages. The start
// value must therefore be stored before the loop begins. The campaign dialog differs: its user
// value is a pointer to a record that the procedure fills in. The loops also repaint the backdrop
// when SurfacesRestored is set, and the main menu passes typed keys to the hidden-word matcher.
// The side buttons' hover, press and speech state lives in globals shared between messages.
bool VisceroidsAsSnoBees = false;
bool Just4Fun = false;
// Upper-case letters and digits typed so far, kept zero-terminated because Cheat_Key_Process
// measures it with strlen and searches it with strstr.
char CheatKeyBuffer[CHEAT_BUFFER] = {};

AudioController SideSound = {};
// The AudioGetTime value from which the pending side speech is due; each move onto another control
// sets it anew.
long long SideSoundTime = 0;
// Control id of the side button last highlighted, 0 for none. Side_Idle accepts the 0, so callers
// pass this without testing it.
int HighlightedSideButton = 0;
// The side button on which the mouse went down. While it is set, hit tests leave the highlight
// alone; the button-up case clears it on every path.
HWND PressedSideButton = nullptr;
bool CampaignListShown = false;

namespace {

// These ids are unique only within one dialog template. 1670 is the extras button on the main menu
// but the back button on the submenus, so each procedure needs its own table: the same id gives
// selection 4 in one and 18 in the others.
enum {
    MAIN_SINGLE = 1667,
    MAIN_INTERNET = 1668,
    MAIN_NETWORK = 1400,
    MAIN_EXTRAS = 1670,
    MAIN_OPTIONS = 1372,
    MAIN_EXIT = 1006,
    TITLE_PICTURE = 1818,
    VERSION_TEXT = 1821,
    SINGLE_CAMPAIGN = 1672,
    SINGLE_LOAD = 1673,
    SINGLE_BACK_TO_SINGLE = 1674,
    SINGLE_SKIRMISH = 1401,
    BACK = 1670,
    EXTRAS_TRAILER = 1677,
    EXTRAS_MOVIES = 1678,
    EXTRAS_CREDITS = 1679,
    MOVIE_LIST = 1860,
    MOVIE_PLAY = 1861,
    SIDE_FIRST = 1770,
    SIDE_TRAINING = 1771,
    SIDE_SECOND = 1772,
    CAMPAIGN_LIST = 1109,
    CAMPAIGN_OK = 1038,
    DIFFICULTY_SLIDER = 1295,
    DIFFICULTY_LABEL = 1648,
    TOOLTIP_FIRST = 1959,
    TOOLTIP_SECOND = 1960,
    VERSION_LIST = 1461,
};

// Messages of the owner-drawn controls the menus use.
enum : UINT {
    SIDE_HIGHLIGHT = 1235,
    SIDE_IDLE = 1236,
    SIDE_RESET = 1237,
    SIDE_OWNER = 1239,
    SIDE_REFRESH = 1240,
    SLIDER_PREPARE = 1196,
    SLIDER_RANGE = 1030,
    SLIDER_SET = 1029,
    SLIDER_GET = 1024,
    LIST_TITLE = 1229,
    LIST_LINE = 1224,
    KEY_RELEASE = 0x800,
    HORIZONTAL_SCROLL = 0x114,
};
// Equals LB_ERR, which a list box returns when the requested row does not exist.
constexpr LRESULT LIST_NO_ROW = -1;

// Replaces the dialog's whole user value. Don't use it on the campaign dialog, where that value is
// the pointer to the choice record.
void Set_Selection(HWND window, int selection) {
    tv2port_set_dialog_user(window, selection);
}

// The 16-bit text of a narrow one, for the owner-drawn controls' texts.
void Widen(char const* text, WCHAR* out, size_t size) {
    // The cast to unsigned char matters: byte 0xE9 becomes 0x00E9, while a signed char would be
    // extended to 0xFFE9. A null text gives an empty string, and text that is too long is cut to
    // size - 1 characters. The size must be at least 1, as the terminator is written
    // unconditionally.
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < size; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// The menu procedures' common part: the default handling first, then the title picture on paint.
bool Menu_Default(HWND window, UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
    // A non-zero result means the message is already dealt with, and the calling procedure must
    // return it at once. The picture is painted only when the default handling returned 0.
    result = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (result != 0) return true;
    if (message == WM_PAINT) SendDlgItemMessageA(window, TITLE_PICTURE, ODM_PICTURE_PAINT, 0, 0);
    return false;
}

// The selection of a command from a control table, 0 when the control has none.
struct ControlSelection {
    int Control;
    int Selection;
};

// Stores the selection in the dialog's user value and returns whether the control was in the
// table. An unknown id leaves the value as it was, so the waiting loop goes on.
template <size_t N> bool Command_Selection(HWND window, WPARAM wparam, ControlSelection const (&table)[N]) {
    int const id = LOWORD(wparam);
    for (ControlSelection const& row : table) {
        if (row.Control == id) {
            Set_Selection(window, row.Selection);
            return true;
        }
    }
    return false;
}

bool Is_Side_Button(int id) {
    return id == SIDE_FIRST || id == SIDE_TRAINING || id == SIDE_SECOND;
}

// Any id other than the first side and training falls to the second side's speech, so callers test
// Is_Side_Button first. The indexes are looked up when the campaign dialog is created.
int Side_Speech(int id) {
    switch (id) {
    case SIDE_FIRST:
        return AlliedSelectVoc;
    case SIDE_TRAINING:
        return BootCampSelectVoc;
    default:
        return SovietSelectVoc;
    }
}

// The start-name table's row of a side button: first side 0, second side 1, training 2.
int Side_Start_Row(int id) {
    // The rows do not follow the order of the ids: 1770, 1771 and 1772 give rows 0, 2 and 1.
    switch (id) {
    case SIDE_FIRST:
        return 0;
    case SIDE_SECOND:
        return 1;
    default:
        return 2;
    }
}

void Side_Idle(HWND dialog, int id) {
    if (id == 0) return;
    SendDlgItemMessageA(dialog, id, SIDE_RESET, 0, 0);
    SendDlgItemMessageA(dialog, id, SIDE_IDLE, 0, 0);
}

// Reads the slider itself, so it has to run while the dialog still exists. Moving the slider alone
// changes only the label; leaving with the back button keeps the earlier difficulty.
void Store_Difficulty(HWND dialog) {
    Options.Difficulty = static_cast<int>(SendDlgItemMessageA(dialog, DIFFICULTY_SLIDER, SLIDER_GET, 0, 0));
}

void Redraw_Backdrop() {
    // The null surface makes Darken_Surface work on HiddenSurface, the same surface shown on the
    // next line.
    Darken_Surface(nullptr, true);
    if (HiddenSurface != nullptr) Update_Visible_Surface(false, HiddenSurface, nullptr);
}

} // namespace

// Adds one key to the buffer and looks for each word anywhere in it, so wrong letters before a
// word do no harm. With the base edition's words, typing "xvelmo" builds "XVELMO", finds "VELMO",
// toggles that flag and returns 2. Typing the word again switches the flag back. The result is the
// entry's index, or -1 when no word was completed.
int Cheat_Key_Process(unsigned short key) {
    // Releases are dropped without clearing the buffer. Otherwise the release that follows each
    // press would break the word or enter its letter twice.
    if ((key & KEY_RELEASE) != 0) return -1;
    unsigned char const c = static_cast<unsigned char>(key & 0xFF);
    // A space, punctuation or control key starts the word over.
    if (c == '~' || !std::isalnum(c)) {
        std::memset(CheatKeyBuffer, 0, sizeof CheatKeyBuffer);
        return -1;
    }
    size_t length = std::strlen(CheatKeyBuffer);
    // Limits the write below to index 30, leaving index 31 for the terminator. At 31 characters
    // the buffer is emptied and the new key becomes its first letter, so a word straddling that
    // point has to be typed again.
    if (length > 30) {
        std::memset(CheatKeyBuffer, 0, sizeof CheatKeyBuffer);
        length = 0;
    }
    CheatKeyBuffer[length] = static_cast<char>(std::toupper(c));
    for (int i = 0; i < CHEAT_ENTRIES; ++i) {
        CheatEntryType const& entry = CheatEntries[i];
        // An empty word must be skipped: strstr finds an empty string in any text, so the entry's
        // flag would toggle at every letter.
        if (entry.Word == nullptr || entry.Word[0] == '\0' || entry.Flag == nullptr) continue;
        if (std::strstr(CheatKeyBuffer, entry.Word) == nullptr) continue;
        *entry.Flag = !*entry.Flag;
        // Without this the word would still be in the buffer at the next letter and would toggle
        // the flag back.
        std::memset(CheatKeyBuffer, 0, sizeof CheatKeyBuffer);
        return i;
    }
    return -1;
}

// Switches off the flags that may not be carried into a network game. With the present table that
// is the first three; Debug_IngameModeChange keeps its state.
void Clear_Network_Cheats() {
    for (CheatEntryType const& entry : CheatEntries) {
        if (!entry.KeptInNetwork && entry.Flag != nullptr) *entry.Flag = false;
    }
}

int Main_Menu() {
    // 18 means that nothing has been chosen yet, and 7 is returned when the dialog can't open or
    // the message handler asks to stop. The buttons give 1 to 6.
    int selection = 18;
    HWND const dialog = OwnerDraw::Begin_Dialog(MenuTemplates[TEMPLATE_MAIN_MENU], Main_Menu_Dialog_Proc, 0);
    if (dialog == nullptr) {
        std::fprintf(stderr, "game: the main menu cannot be opened: leaving\n");
        selection = 7;
    } else {
        // Offered only where an online service is set up (the setting present, even empty).
        EnableWindow(GetDlgItem(dialog, MAIN_INTERNET), Online_Server_Setting() != nullptr ? TRUE : FALSE);
        // Needed before the loop, which takes any user value other than 18 as the player's choice.
        Set_Selection(dialog, selection);
        Center_Window_Within_Window(dialog, MainWindow);
        OwnerDraw::Display_Dialog(dialog);
        SetFocus(MainWindow);
        Show_Dialog_With_Flag(dialog);
        while (selection == 18) {
            // Leaves before the user value is read again, so 7 is not overwritten by a choice
            // stored in the same round.
            if (OwnerDraw::Dialog_Message_Handler()) {
                selection = 7;
                break;
            }
            RB_Widescreen_Check();
            if (SurfacesRestored) {
                // Cleared before the redraw, so that a loss of the surfaces reported during the
                // redraw is still seen in the next round.
                SurfacesRestored = false;
                Redraw_Backdrop();
            }
            if (Keyboard != nullptr && Keyboard->Check() != 0) {
                // Check comes first so that Get is called only with a key waiting. A completed
                // word is confirmed by a sound and a fresh backdrop, which also covers a pending
                // restore; hence the flag is cleared here too.
                if (Cheat_Key_Process(Keyboard->Get()) >= 0) {
                    if (Rule != nullptr) VocClass::PlayGlobal(Rule->OptionsChanged, 1.0f, 8192, nullptr);
                    SurfacesRestored = false;
                    Redraw_Backdrop();
                }
            }
            selection = static_cast<int>(tv2port_get_dialog_user(dialog));
        }
        OwnerDraw::End_Dialog(dialog);
        SYSTEMTIME time{};
        GetSystemTime(&time);
        // The moment the player leaves the menu supplies one byte of seed: 700 milliseconds, for
        // example, gives 700 & 0xFF = 188. This is skipped when the dialog could not be opened.
        CryptRandom.Seed_Byte(static_cast<char>(time.wMilliseconds & 0xFF));
    }
    SetFocus(MainWindow);
    return selection;
}

INT_PTR CALLBACK Main_Menu_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    static ControlSelection const table[] = {{MAIN_SINGLE, 1}, {MAIN_INTERNET, 2}, {MAIN_NETWORK, 3},
                                             {MAIN_EXTRAS, 4}, {MAIN_OPTIONS, 5},  {MAIN_EXIT, 6}};
    INT_PTR result = 0;
    if (Menu_Default(window, message, wparam, lparam, result)) return result;
    if (message == WM_COMMAND) {
        Command_Selection(window, wparam, table);
    } else if (message == ODM_CREATED) {
        char narrow[160];
        char version[64] = {};
        WCHAR const* label = StringTable::LoadString("GUI:Version");
        size_t at = 0;
        // Narrows the label for snprintf: at most 63 characters are kept, and one outside ASCII
        // becomes a question mark. A null label leaves an empty string, and the version number is
        // still shown.
        for (; label != nullptr && label[at] != 0 && at + 1 < sizeof version; ++at)
            version[at] = static_cast<char>(label[at] < 0x80 ? label[at] : '?');
        version[at] = '\0';
        std::snprintf(narrow, sizeof narrow, "%s %s", version, VerNum.Version_Name());
        WCHAR text[160];
        Widen(narrow, text, 160);
        SendDlgItemMessageA(window, VERSION_TEXT, ODM_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    return 0;
}

INT_PTR CALLBACK Single_Player_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Back gives 18, the same number Main_Menu uses for no choice yet.
    static ControlSelection const table[] = {{SINGLE_CAMPAIGN, 8},
                                             {SINGLE_LOAD, 9},
                                             {SINGLE_BACK_TO_SINGLE, 10},
                                             {SINGLE_SKIRMISH, 11},
                                             {BACK, 18}};
    INT_PTR result = 0;
    if (Menu_Default(window, message, wparam, lparam, result)) return result;
    if (message == WM_COMMAND) {
        Command_Selection(window, wparam, table);
    } else if (message == ODM_CREATED) {
        LoadOptionsClass load;
        // Tested once, when the dialog is created; the button does not follow saves that appear or
        // vanish while the menu is open.
        EnableWindow(GetDlgItem(window, SINGLE_LOAD), load.Files_Present() ? TRUE : FALSE);
    }
    return 0;
}

INT_PTR CALLBACK Extras_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    static ControlSelection const table[] = {
        {EXTRAS_TRAILER, 13}, {EXTRAS_MOVIES, 14}, {EXTRAS_CREDITS, 15}, {BACK, 18}};
    INT_PTR result = 0;
    if (Menu_Default(window, message, wparam, lparam, result)) return result;
    if (message == WM_COMMAND) Command_Selection(window, wparam, table);
    return 0;
}

// The dialog's result is the chosen row plus one (0 stays "nothing yet"), which the front end
// turns back into the row; -1 is "back".
INT_PTR CALLBACK Movie_List_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    if (Menu_Default(window, message, wparam, lparam, result)) return result;
    HWND const list = GetDlgItem(window, MOVIE_LIST);
    if (message == ODM_CREATED) {
        // Without the list control nothing could be chosen, so the dialog answers "back" straight
        // away.
        if (list == nullptr) {
            Set_Selection(window, -1);
            return 0;
        }
        Options.Fill_Movie_List(list);
        // Restores the row of the previous visit, after the list is filled. If that row is -1 or
        // past the end, for example 5 in a list of three, the call fails and row 0 is selected
        // instead.
        if (SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(MovieListChoice), 0) == LIST_NO_ROW)
            SendMessageA(list, LB_SETCURSEL, 0, 0);
    } else if (message == WM_COMMAND) {
        int const id = LOWORD(wparam);
        if (id == MOVIE_PLAY || (id == MOVIE_LIST && HIWORD(wparam) == 0)) {
            if (list == nullptr) return 0;
            int const row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            MovieListChoice = row;
            // With no row selected the user value stays untouched and the dialog remains open;
            // storing row + 1 would write 0, which means the same.
            if (row != -1) Set_Selection(window, row + 1);
        } else if (id == BACK) {
            Set_Selection(window, -1);
        }
    }
    return 0;
}

namespace {

// Nothing in the game sets the flag; the test harness asks for the list with
// TV2_NATIVE_CAMPAIGN_LIST=1 to start a campaign by its name.
bool Campaign_List_Shown() {
    char const* const asked = std::getenv("TV2_NATIVE_CAMPAIGN_LIST");
    // The variable must be exactly "1"; any other value counts as not set.
    return CampaignListShown || (asked != nullptr && std::strcmp(asked, "1") == 0);
}

} // namespace

// Unlike the other menu procedures, this one reports through the record its user value points to:
// Choice first, then Done. The record must outlive the dialog, and the user value must not be used
// for a selection number. Hit tests drive the highlight, and a press and release on the same side
// button makes the choice.
INT_PTR CALLBACK Campaign_Choice_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR const result = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (result != 0) return result;
    // Can be null while no record has been attached, so the cases that write through it check
    // first.
    auto* record = reinterpret_cast<CampaignChoiceType*>(tv2port_get_dialog_user(window));
    switch (message) {
    case ODM_CREATED: {
        SovietSelectVoc = VocClass::FindIndex("SovietCampaignSelect");
        AlliedSelectVoc = VocClass::FindIndex("AlliedCampaignSelect");
        BootCampSelectVoc = VocClass::FindIndex("BootCampSelect");
        // The list and its OK button go together: both are hidden, and OK is disabled as well so
        // that it can't be triggered unseen.
        if (!Campaign_List_Shown()) {
            ShowWindow(GetDlgItem(window, CAMPAIGN_LIST), SW_HIDE);
            ShowWindow(GetDlgItem(window, CAMPAIGN_OK), SW_HIDE);
            EnableWindow(GetDlgItem(window, CAMPAIGN_OK), FALSE);
        } else {
            for (int i = 0; i < Campaigns.Count(); ++i) {
                if (Campaigns[i] == nullptr) continue;
                SendDlgItemMessageA(window, CAMPAIGN_LIST, LIST_TITLE, 0,
                                    reinterpret_cast<LPARAM>(Campaigns[i]->Description));
            }
            SendDlgItemMessageA(window, CAMPAIGN_LIST, LB_SETCURSEL, 0, 0);
        }
#if TV2_EDITION_QM
        SendDlgItemMessageA(window, TOOLTIP_FIRST, ODM_SET_TEXT, 0,
                            reinterpret_cast<LPARAM>(StringTable::LoadString("STT:AlliedCampaignIcon")));
        SendDlgItemMessageA(window, TOOLTIP_SECOND, ODM_SET_TEXT, 0,
                            reinterpret_cast<LPARAM>(StringTable::LoadString("STT:SovietCampaignIcon")));
#endif
        SendDlgItemMessageA(window, DIFFICULTY_SLIDER, SLIDER_PREPARE, 0, 0);
        // The range is packed into one value, minimum in the low word and maximum in the high
        // word: 0x20000 is 0 to 2, matching the three entries of Difficulty_Labels.
        SendDlgItemMessageA(window, DIFFICULTY_SLIDER, SLIDER_RANGE, 1, 0x20000);
        SendDlgItemMessageA(window, DIFFICULTY_SLIDER, SLIDER_SET, 1, Options.Difficulty);
        for (int id : {SIDE_FIRST, SIDE_TRAINING, SIDE_SECOND}) Side_Idle(window, id);
#if TV2_EDITION_QM
        // Posted rather than sent, so the buttons receive it after this creation case has
        // returned.
        PostMessageA(GetDlgItem(window, SIDE_FIRST), SIDE_OWNER, reinterpret_cast<WPARAM>(window), 0);
        PostMessageA(GetDlgItem(window, SIDE_SECOND), SIDE_OWNER, reinterpret_cast<WPARAM>(window), 0);
#endif
        return 0;
    }
    case WM_NCHITTEST: {
        // The highlight is frozen between press and release; the button-up case then decides where
        // it goes.
        if (PressedSideButton != nullptr) return 0;
        HWND const child = Child_At(window, lparam);
        int const id = child != nullptr ? GetDlgCtrlID(child) : 0;
        if (child == nullptr) {
            Side_Idle(window, HighlightedSideButton);
            return 0;
        }
        // Acts only on entering a different control, so small movements within one button neither
        // restart the delay nor queue the speech again.
        if (id != HighlightedSideButton) {
            Side_Idle(window, HighlightedSideButton);
            // The speech is not played here. It is left in PendingSideVoc, due 500 units of
            // AudioGetTime later, and moving on to another control first cancels it, so sweeping
            // across the buttons does not set off every speech.
            SideSoundTime = static_cast<long long>(AudioGetTime()) + 500;
            PendingSideVoc = -1;
            HighlightedSideButton = 0;
            if (Is_Side_Button(id)) {
                PendingSideVoc = Side_Speech(id);
                SendMessageA(child, SIDE_HIGHLIGHT, 0, 0);
                HighlightedSideButton = id;
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        HWND const child = Child_At(window, lparam);
        if (child != nullptr && Is_Side_Button(GetDlgCtrlID(child))) {
#if TV2_EDITION_QM
            if (Rule != nullptr) VocClass::PlayGlobal(Rule->GUIMainButtonSound, 1.0f, 8192, nullptr);
#endif
            PressedSideButton = child;
            // The capture keeps the release coming to this dialog even when the mouse has left it;
            // without it PressedSideButton could stay set and block the highlighting.
            SetCapture(window);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        HWND const child = Child_At(window, lparam);
        int const id = child != nullptr ? GetDlgCtrlID(child) : 0;
        // Only a release on the button that was pressed counts as a choice. On another side button
        // it just moves the highlight, and anywhere else it clears it, so a player can back out by
        // dragging away.
        if (child != nullptr && child == PressedSideButton) {
            if (Is_Side_Button(id) && record != nullptr) {
                record->Choice = CampaignClass::From_Name(CampaignStartNames[Side_Start_Row(id)]);
                record->Done = true;
            }
#if TV2_EDITION_QM
            // Clears the mark that the once-per-mission autosave was made, so the campaign started
            // now gets its own. The base edition keeps the same mark in ScenarioSaveNameSet.
            ScenarioClass::WasGameSaved = false;
#else
            ScenarioSaveNameSet = false;
#endif
            Side_Idle(window, HighlightedSideButton);
            Store_Difficulty(window);
            // A click faster than the hover delay plays the waiting speech at once. SideSound is
            // stopped first because the new sound takes over the same controller, and the -1 keeps
            // the speech from being played a second time.
            if (PendingSideVoc != -1) {
                SideSound.Stop();
                VocClass::PlayGlobal(PendingSideVoc, 1.0f, 8192, &SideSound);
                PendingSideVoc = -1;
            }
        } else if (child != nullptr && Is_Side_Button(id)) {
            Side_Idle(window, HighlightedSideButton);
            SendMessageA(child, SIDE_RESET, 0, 0);
            SendMessageA(child, TV2_EDITION_QM ? SIDE_HIGHLIGHT : SIDE_IDLE, 0, 0);
            HighlightedSideButton = id;
        } else {
            Side_Idle(window, HighlightedSideButton);
            HighlightedSideButton = 0;
        }
        // Common to all three outcomes: the capture and the pressed button must be given up
        // together, or hovering would stay frozen.
        ReleaseCapture();
        PressedSideButton = nullptr;
        return 0;
    }
    case HORIZONTAL_SCROLL:
        // Other controls can send the same message, so the sender's handle is compared. Position
        // 1, for example, sets the label to "GUI:Normal"; a position outside 0 to 2 leaves the old
        // label and avoids reading past the table.
        if (reinterpret_cast<HWND>(lparam) == GetDlgItem(window, DIFFICULTY_SLIDER)) {
            int const position =
                static_cast<int>(SendDlgItemMessageA(window, DIFFICULTY_SLIDER, SLIDER_GET, 0, 0));
            if (position >= 0 && position < 3)
                SendDlgItemMessageA(
                    window, DIFFICULTY_LABEL, ODM_SET_TEXT, 0,
                    reinterpret_cast<LPARAM>(StringTable::LoadString(Difficulty_Labels[position])));
        }
        return 0;
    case WM_COMMAND:
        if (record == nullptr) return 0;
        if (LOWORD(wparam) == CAMPAIGN_OK && HIWORD(wparam) == 0) {
            record->Choice = static_cast<int>(SendDlgItemMessageA(window, CAMPAIGN_LIST, LB_GETCURSEL, 0, 0));
            record->Done = true;
            Store_Difficulty(window);
        } else if (LOWORD(wparam) == BACK) {
            // -1 stands for no campaign; Done is still set, because it marks the dialog as
            // answered.
            record->Choice = -1;
            record->Done = true;
        }
        return 0;
#if TV2_EDITION_QM
    case SIDE_REFRESH:
        if (wparam == 0 && HighlightedSideButton != 0)
            SendDlgItemMessageA(window, HighlightedSideButton, SIDE_IDLE, 0, 0);
        return 0;
#endif
    default:
        return result;
    }
}

INT_PTR CALLBACK Version_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (result != 0) return result;
    // The ids are the standard IDOK and IDCANCEL. Either one is non-zero, which is all
    // Version_Dialog waits for.
    if (message == WM_COMMAND && (LOWORD(wparam) == 1 || LOWORD(wparam) == 2)) {
        Set_Selection(window, LOWORD(wparam));
    } else if (message == ODM_CREATED) {
        SendDlgItemMessageA(window, VERSION_LIST, LIST_TITLE, 0,
                            reinterpret_cast<LPARAM>(StringTable::LoadString("TXT_SHORT_TITLE")));
        char line[160];
        WCHAR text[160];
        // Sends whatever line holds at the moment of the call, so each text must be formatted
        // before its add. All rows share the one wide buffer, and each overwrites the last.
        auto add = [&] {
            Widen(line, text, 160);
            SendDlgItemMessageA(window, VERSION_LIST, LIST_LINE, 0, reinterpret_cast<LPARAM>(text));
        };
        std::snprintf(line, sizeof line, "Version %s", Version_Name());
        add();
        std::snprintf(line, sizeof line, "Internal Version %s", VerNum.Version_Name());
        add();
        std::snprintf(line, sizeof line, "MMX %s, Vendor: %s", "Yes", "Not available");
        add();
        line[0] = '\0';
        add();
    }
    return 0;
}

// A plain list of the candidates' [General] Name, the first selected; OK or Cancel ends the
// dialog with the selected row.
INT_PTR CALLBACK Rules_Choice_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The last three are the numbers of the Windows messages WM_HELP, WM_CONTEXTMENU and
    // WM_MOVING, passed on to the shared handlers.
    enum {
        LIST = 1187,
        OK_BUTTON = 1188,
        CANCEL_BUTTON = 2,
        HELP_REQUEST = 83,
        CONTEXT_MENU = 123,
        MOVING = 534
    };
    switch (message) {
    case HELP_REQUEST:
        return On_WM_HELP(window, wparam, lparam);
    case CONTEXT_MENU:
        return On_WM_CONTEXTMENU(window, wparam, lparam);
    case MOVING:
        return On_WM_MOVING(window, wparam, lparam);
    case WM_INITDIALOG: {
        Center_Window_Within_Window(window, GetParent(window));
        auto const* candidates = reinterpret_cast<DynamicVectorClass<HXINIClass*> const*>(lparam);
        for (int i = 0; candidates != nullptr && i < candidates->Count(); ++i) {
            char name[129] = {};
            // A null candidate still adds a row, with an empty name. Skipping it would shift the
            // later rows, and the returned row would no longer be the candidate's index.
            if ((*candidates)[i] != nullptr) (*candidates)[i]->Get_String("General", "Name", "", name, 128);
            SendDlgItemMessageA(window, LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageA(window, LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        unsigned const id = LOWORD(wparam);
        if ((id == OK_BUTTON || id == CANCEL_BUTTON) && HIWORD(wparam) == 0) {
            // Both buttons return the selected row, so the caller can't tell Cancel from OK. With
            // an empty list the result is -1.
            LRESULT const row = SendDlgItemMessageA(window, LIST, LB_GETCURSEL, 0, 0);
            EndDialog(window, row);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Ends the dialog with 0 for the standard cancel id 2, 1 for control 1338 and 2 for control 1339.
// Other commands leave it open.
INT_PTR CALLBACK Pick_Protocol_Dialog(HWND window, UINT message, WPARAM wparam, LPARAM) {
    if (message != WM_COMMAND) return 0;
    switch (LOWORD(wparam)) {
    case 2:
        EndDialog(window, 0);
        return 1;
    case 1338:
        EndDialog(window, 1);
        return 1;
    case 1339:
        EndDialog(window, 2);
        return 1;
    default:
        return 0;
    }
}

void Version_Dialog() {
    HWND const dialog = OwnerDraw::Begin_Dialog(MenuTemplates[TEMPLATE_VERSION], Version_Dialog_Proc, 0);
    if (dialog == nullptr) return;
    // The loop runs while the value is 0, so it has to be set before the first test.
    Set_Selection(dialog, 0);
    OwnerDraw::Display_Dialog(dialog);
    while (tv2port_get_dialog_user(dialog) == 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        RB_Widescreen_Check();
        if (SurfacesRestored) {
            SurfacesRestored = false;
            Redraw_Backdrop();
        }
    }
    OwnerDraw::End_Dialog(dialog);
}

// Replaces the surface's whole content with black and the fill drawn by Fill_Surface_Rect; nothing
// of the old picture remains. A null surface means HiddenSurface, and if that is missing too the
// call does nothing.
void Darken_Surface(Surface* surface, bool present) {
    Surface* const target = surface != nullptr ? surface : HiddenSurface;
    if (target == nullptr) return;
    target->Fill(0);
    int const width = target->Get_Width();
    int const height = target->Get_Height();
    // Keeps a surface without area from creating an empty or negative-sized backdrop.
    if (width > 0 && height > 0) {
        BSurface backdrop(width, height, 2);
        backdrop.Fill(0);
        Fill_Surface_Rect(&backdrop, TRect<int>(0, 0, width, height), false);
        target->Blit_From(backdrop, false, true);
    }
    if (present) Update_Visible_Surface(false, target, nullptr);
}

void Title_Screen_Restore(bool force) {
    // Runs on every call, even when no redraw follows, and before the flag is tested.
    RB_Widescreen_Check();
    if (!force && !SurfacesRestored) return;
    SurfacesRestored = false;
    Redraw_Backdrop();
}

char const* Title_Picture_Name(int width) {
    // Only a width of exactly 640 takes the small picture; 800 and 1024 both take the large one.
    return width == 640 ? "Tv2ts_s" : "Tv2ts_l";
}

intptr_t Show_Dialog_With_Flag(HWND window) {
    HWND const picture = GetDlgItem(window, TITLE_PICTURE);
    if (picture == nullptr) return 0;
    // Centres an 800 by 600 area on larger screens: at 1024 by 768 the picture goes to 112, 84.
    // Smaller modes use 0, so the position can't become negative.
    int const x = VideoModeWidth > 800 ? (VideoModeWidth - 800) / 2 : 0;
    int const y = VideoModeHeight > 600 ? (VideoModeHeight - 600) / 2 : 0;
    // Only the position changes: size and stacking order are kept, and 0x8 is SWP_NOREDRAW, which
    // holds back repainting for the move.
    SetWindowPos(picture, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | 0x8);
    SendMessageA(picture, ODM_PICTURE_FLAG, 1, 0);
    return SendMessageA(picture, ODM_PICTURE_NAME, 0,
                        reinterpret_cast<LPARAM>(Title_Picture_Name(VideoModeWidth)));
}

void Load_Title_Page(char const* name, bool present) {
    if (HiddenSurface == nullptr) return;
    // Clears first, so that parts the picture does not cover are black instead of showing the
    // previous screen.
    HiddenSurface->Fill(0);
    Load_Title_Screen(name, HiddenSurface, HXPalette);
    if (present) Update_Visible_Surface(true, HiddenSurface, nullptr);
}

void Blank_Hidden_Surface(bool present) {
    if (HiddenSurface == nullptr) return;
    HiddenSurface->Fill(0);
    if (present) Update_Visible_Surface(true, HiddenSurface, nullptr);
}

HWND Child_At(HWND window, LPARAM point) {
    // The halves are read as signed, since screen coordinates are negative on a monitor left of or
    // above the main one: 0xFFF6 must become -10, not 65526.
    POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ScreenToClient(window, &at);
    HWND const child = ChildWindowFromPoint(window, at);
    // ChildWindowFromPoint returns the parent itself for a point on bare dialog area; that is
    // turned into null so callers have one test for "no control here".
    return child == window ? nullptr : child;
}

void Choose_Side() {
    // Chooses nothing itself: it plays the introduction when the first-run flag is set and leaves
    // that flag unchanged.
    if (Special.IsFirstRun) Play_Movie("INTRO", THEME_NONE, true, true, true, false);
}

void Anim_Init() {
    // The options are initialized before option 0 is set, so the setting is not overwritten by the
    // initialization.
    Initialize_Options();
    Set_Option(0);
}
