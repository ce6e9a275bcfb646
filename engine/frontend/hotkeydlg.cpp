// The keyboard dialog: keys moved between commands, unbound, refused where a command cannot take
// them, cancelled back to the key file, and written to the player's key file in key order.
#include <windows.h>

#include <cstdio>
#include <string>
#include <strings.h>

#include "files/hxini.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/hotkeydlg.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "input/command.h"
#include "ownerdraw/odkit.h"

namespace {

// Works on the shared HotkeyCommands index, so an assignment counts at once, while the dialog is
// still open. Private messages chain the refreshes: refilling the categories asks for the command
// list, and filling that list asks for the selected command's details. Assign_Key is the step that
// changes single bindings, and the labels are read back from the index after it. Back writes the
// whole index to the player's file, while IDCANCEL and the reset button rebuild it with
// Init_Hotkeys. Hotkey_Dialog pumps messages until Answer has stored a result that is not
// negative.
enum : int {
    KEYBOARD_DIALOG = 163,
    CATEGORY_COMBO = 1223,
    COMMAND_LIST = 1224,
    DESCRIPTION_LABEL = 1227,
    KEY_ENTRY = 1229,
    ASSIGN_BUTTON = 1231,
    RESET_BUTTON = 1232,
    ASSIGNED_LABEL = 1595,
    SHORTCUT_LABEL = 1596,
    ERROR_LABEL = 1597,
    BACK_BUTTON = 1670,
};

// The first four are this dialog's own messages, answered in Hotkey_Dialog_Proc. The trailing
// underscore keeps names such as CB_GETCURSEL_ apart from the Windows macros, which the
// preprocessor would replace. LIST_ADD_WIDE and KEY_ENTRY are both 1229, but one is a message and
// the other a control id, so they never meet.
enum : UINT {
    REFRESH_COMMANDS = 1124,
    SHOW_COMMAND = 1125,
    ASSIGN_KEY = 1126,
    REFILL_CATEGORIES = 1127,
    TEXT_SET_WIDE = 1202,
    TEXT_GET_WIDE = 1203,
    COMBO_FIND_WIDE = 1214,
    COMBO_ADD_WIDE = 1218,
    LIST_ADD_WIDE = 1229,
    CB_RESETCONTENT_ = 0x14B,
    CB_GETCURSEL_ = 0x147,
    CB_SETCURSEL_ = 0x14E,
    LB_RESETCONTENT_ = 0x184,
    HKM_SETHOTKEY_ = 0x401,
    HKM_GETHOTKEY_ = 0x402,
};

#if TV2_EDITION_QM
char const PLAYER_KEY_FILE[] = "KeyboardMD.ini";
char const DELETED_KEY_FILE[] = "KEYBOARDMD.INI";
#else
char const PLAYER_KEY_FILE[] = "Keyboard.ini";
char const DELETED_KEY_FILE[] = "KEYBOARD.INI";
#endif

// The category row shown last; -1 makes the next refresh fill the list.
int current_selection = -1;

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendDlgItemMessageA(dialog, id, message, wparam, lparam);
}

// A null text is sent as an empty one, so a missing string clears the label.
void Set_Wide(HWND dialog, int id, WCHAR const* text) {
    Send(dialog, id, TEXT_SET_WIDE, 0, LPARAM(text != nullptr ? text : u""));
}

// Only A to Z are folded; other letters must match exactly. Null equals only null, so a command
// without a category never matches the category read from the combo.
bool Same_Text_Ignoring_Case(WCHAR const* a, WCHAR const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c - u'A' + u'a') : c; };
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    // Equal only when both texts ended together: "Team" against "Teams" leaves the loop with 0
    // against 's' and gives false.
    return *a == *b;
}

// The first binding in key order that names the command, or 0.
int Key_Of(CommandClass const* command) {
    HotkeyCommands.Fetch_By_Position(0);
    // The index is ordered by key number, not by command, so finding a command's key takes a walk
    // over the positions.
    for (int i = 0; i < HotkeyCommands.Count(); ++i)
        if (HotkeyCommands.Fetch_By_Position(i) == command) return HotkeyCommands.Fetch_ID_By_Position(i);
    return 0;
}

// Relies on Refresh_Commands having stored the command's pointer as the row's data. Null covers no
// selected row, the list's error answer of -1 and a row whose data was never set.
CommandClass const* Selected_Command(HWND dialog) {
    LRESULT const row = Send(dialog, COMMAND_LIST, LB_GETCURSEL);
    if (row < 0) return nullptr;
    LRESULT const data = Send(dialog, COMMAND_LIST, LB_GETITEMDATA, WPARAM(row));
    return data == -1 || data == 0 ? nullptr : reinterpret_cast<CommandClass const*>(data);
}

void Write_Player_Key_File() {
    HXINIClass ini;
    HotkeyCommands.Fetch_By_Position(0);
    for (int i = 0; i < HotkeyCommands.Count(); ++i) {
        CommandClass const* command = HotkeyCommands.Fetch_By_Position(i);
        if (command != nullptr)
            ini.Put_Int("Hotkey", command->Get_Unique_Name(), HotkeyCommands.Fetch_ID_By_Position(i));
    }
    // Written beside the old file and renamed over it, so that a failed write keeps the old one.
    std::string const temporary = std::string(PLAYER_KEY_FILE) + ".NEW";
    bool written = false;
    {
        // The inner block ends this object's life before the rename below, as Windows may refuse
        // to move a file that is still open.
        RawFileClass file(temporary.c_str());
        if (file.Open(WRITE)) {
            // A count of zero or less is taken as a failure, which skips the move and leaves the
            // old key file in place.
            written = ini.Save(file, false) > 0;
            file.Close();
        }
    }
    if (written)
        written = MoveFileExA(temporary.c_str(), PLAYER_KEY_FILE, MOVEFILE_REPLACE_EXISTING) != FALSE;
    // Reached after a failed save and after a failed move alike. The temporary file is removed,
    // the old keys stay on disk, and the dialog still closes.
    if (!written) {
        DeleteFileA(temporary.c_str());
        std::fprintf(stderr, "settings: could not write %s: %s\n", PLAYER_KEY_FILE, "the write was refused");
    }
}

void Refill_Categories(HWND dialog) {
    Send(dialog, CATEGORY_COMBO, CB_RESETCONTENT_);
    for (int i = 0; i < AllCommands.Count(); ++i) {
        WCHAR const* category = AllCommands[i]->Get_Category();
        if (category == nullptr) continue;
        // -1 means the combo does not hold the category yet. Commands of categories A, B and A
        // again therefore give two rows, in the order first met.
        if (Send(dialog, CATEGORY_COMBO, COMBO_FIND_WIDE, 0, LPARAM(category)) == -1)
            Send(dialog, CATEGORY_COMBO, COMBO_ADD_WIDE, 0, LPARAM(category));
    }
    // Windows sends no selection notice for a row chosen by message, so the refresh is asked for
    // explicitly below.
    Send(dialog, CATEGORY_COMBO, CB_SETCURSEL_, 0);
    // Without this, a refill while row 0 was already shown would look unchanged to
    // Refresh_Commands and leave the old list standing.
    current_selection = -1;
    SendMessageA(dialog, REFRESH_COMMANDS, 0, 0);
}

void Refresh_Commands(HWND dialog) {
    int const row = int(Send(dialog, CATEGORY_COMBO, CB_GETCURSEL_));
    // Choosing the same category again keeps the list and its selected row.
    if (row == current_selection) return;
    current_selection = row;
    WCHAR category[65] = {};
    // The length passed is one less than the zeroed buffer, which leaves room for the terminator.
    Send(dialog, CATEGORY_COMBO, TEXT_GET_WIDE, 64, LPARAM(category));
    Send(dialog, COMMAND_LIST, LB_RESETCONTENT_);
    for (int i = 0; i < AllCommands.Count(); ++i) {
        CommandClass const* command = AllCommands[i];
        if (!Same_Text_Ignoring_Case(command->Get_Category(), category)) continue;
        WCHAR const* name = command->Get_Display_Name();
        LRESULT const at = Send(dialog, COMMAND_LIST, LIST_ADD_WIDE, 0, LPARAM(name != nullptr ? name : u""));
        // The pointer goes on the row the list answered, not on the loop's index, because commands
        // of other categories are skipped. Selected_Command reads it back.
        if (at >= 0) Send(dialog, COMMAND_LIST, LB_SETITEMDATA, WPARAM(at), LPARAM(command));
    }
    // A freshly filled list may have no selected row, and Show_Command then returns without
    // touching the labels, so the old command's texts are cleared here.
    Set_Wide(dialog, DESCRIPTION_LABEL, u"");
    Set_Wide(dialog, SHORTCUT_LABEL, u"");
    Set_Wide(dialog, ASSIGNED_LABEL, u"");
    SendMessageA(dialog, SHOW_COMMAND, 0, 0);
}

void Show_Command(HWND dialog) {
    CommandClass const* command = Selected_Command(dialog);
    if (command == nullptr) return;
    Set_Wide(dialog, DESCRIPTION_LABEL, command->Get_Description());
    // The key's name as the keyboard names it; an unbound command shows none.
    int const key = Key_Of(command);
    WCHAR key_text[64] = {};
    if (key != 0) OwnerDraw::Hotkey_Text(Key_To_Hotkey(key), key_text, 64);
    Set_Wide(dialog, SHORTCUT_LABEL, key_text);
    // Empties the entry so that a key typed for the previous command is not assigned to this one
    // by mistake.
    Send(dialog, KEY_ENTRY, HKM_SETHOTKEY_, 0);
    Set_Wide(dialog, ASSIGNED_LABEL, u"");
}

void Assign_Key(HWND dialog) {
    CommandClass const* command = Selected_Command(dialog);
    if (command == nullptr) return;
    int const key = Hotkey_To_Key(int(Send(dialog, KEY_ENTRY, HKM_GETHOTKEY_)));
    // Both checks come before any change to the index, so a refused key leaves every binding as it
    // was.
    if (!Command_Allows_Modified_Key(command, key)) {
        Set_Wide(dialog, ERROR_LABEL, StringTable::LoadString("Error:CannotMap"));
        return;
    }
    if (!Command_Allows_Key(key)) {
        Set_Wide(dialog, ERROR_LABEL, StringTable::LoadString("Error:CannotRemap"));
        return;
    }
    int const old = Key_Of(command);
    // The old key goes first, so the command does not answer to both. With A on 65 and B on 66,
    // giving 66 to A removes the pair 65/A, clears 66 and adds 66/A; B ends without a key.
    if (old != 0) HotkeyCommands.Remove_Pair(old, command);
    // Zero stands for no key, so a zero that passed the checks only unbinds the command.
    if (key != 0) {
        HotkeyCommands.Remove_Index(key);
        HotkeyCommands.Add_Index(key, command);
    }
}

void Entry_Changed(HWND dialog) {
    // A refusal shown for the last attempt goes away as soon as the entry changes.
    Set_Wide(dialog, ERROR_LABEL, u"");
    int const key = Hotkey_To_Key(int(Send(dialog, KEY_ENTRY, HKM_GETHOTKEY_)));
    // Looks the key up before Assign is pressed, so the player sees which command would lose it.
    // Key 0 is not looked up.
    if (key != 0 && HotkeyCommands.Is_Present(key)) {
        CommandClass const* bound = HotkeyCommands[key];
        Set_Wide(dialog, ASSIGNED_LABEL, bound != nullptr ? bound->Get_Display_Name() : u"");
    } else {
        Set_Wide(dialog, ASSIGNED_LABEL, u"");
    }
}

// Keeps the result in the dialog's user value, which the loop in Hotkey_Dialog polls: negative
// keeps it running, anything else ends it.
void Answer(HWND dialog, int result) {
    tv2port_set_dialog_user(dialog, result);
}

} // namespace

// The mask keeps the virtual key and the three modifier bits: 0x241 (Ctrl and A) stays 0x241,
// while 0x825, with bit 11 set, gives 0.
int Hotkey_To_Key(int value) {
    return (value & 0x800) != 0 ? 0 : value & 0x7FF;
}

// 0x1041 becomes 0x41 with 0x800 added, 0x841. Hotkey_To_Key turns that into 0, so the two are not
// inverses for keys with bit 12.
int Key_To_Hotkey(int key) {
    return (key & 0x7FF) | ((key & 0x1000) != 0 ? 0x800 : 0);
}

INT_PTR CALLBACK Hotkey_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // The owner-drawn default sees each message first, and a nonzero answer from it ends the
    // handling here.
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case ODM_CREATED:
        SendMessageA(dialog, REFILL_CATEGORIES, 0, 0);
        return TRUE;
    case REFILL_CATEGORIES:
        Refill_Categories(dialog);
        return TRUE;
    case REFRESH_COMMANDS:
        Refresh_Commands(dialog);
        return TRUE;
    case SHOW_COMMAND:
        Show_Command(dialog);
        return TRUE;
    case ASSIGN_KEY:
        Assign_Key(dialog);
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const code = HIWORD(wparam);
        if (id == CATEGORY_COMBO && code == 1 /* CBN_SELCHANGE */) {
            SendMessageA(dialog, REFRESH_COMMANDS, 0, 0);
        } else if (id == COMMAND_LIST && code == 1 /* LBN_SELCHANGE */) {
            SendMessageA(dialog, SHOW_COMMAND, 0, 0);
            // Moves the focus on, so that the next key pressed lands in the entry and not in the
            // list.
            SetFocus(GetDlgItem(dialog, KEY_ENTRY));
        } else if (id == KEY_ENTRY && code == 0x300 /* EN_CHANGE */) {
            Entry_Changed(dialog);
        } else if (id == ASSIGN_BUTTON) {
            SendMessageA(dialog, ASSIGN_KEY, 0, 0);
            // Sent after the assignment, so the shortcut label is read from the index as it now
            // stands.
            SendMessageA(dialog, SHOW_COMMAND, 0, 0);
        } else if (id == RESET_BUTTON) {
            Debug_Line("Deleting users KEYBOARD.INI\n");
            // The player's own file in the write folder; the game's file stays.
            DeleteFileA(DELETED_KEY_FILE);
            // Must follow the deletion, so that the player's removed file no longer counts when
            // the keys are set up again.
            Init_Hotkeys();
            SendMessageA(dialog, REFILL_CATEGORIES, 0, 0);
        } else if (id == BACK_BUTTON) {
            Write_Player_Key_File();
            Answer(dialog, 1);
        } else if (id == IDCANCEL) {
            // Assignments already went into HotkeyCommands, so leaving without saving has to
            // rebuild it.
            Init_Hotkeys();
            Answer(dialog, 2);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void OptionsClass::Hotkey_Dialog() {
    HWND const dialog = OwnerDraw::Begin_Dialog(KEYBOARD_DIALOG, Hotkey_Dialog_Proc, 0);
    if (dialog == nullptr) return;
    // The negative value marks the dialog as open and must be set before the loop tests it.
    Answer(dialog, -1);
    OwnerDraw::Display_Dialog(dialog);
    while (int(tv2port_get_dialog_user(dialog)) < 0) {
        if (OwnerDraw::Dialog_Message_Handler()) Answer(dialog, 2);
        if (!GameActive) Title_Screen_Restore(false);
    }
    OwnerDraw::End_Dialog(dialog);
}
