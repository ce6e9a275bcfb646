// The load, save and delete dialogs: the write folder's saves listed newest first with their
// descriptions and times, the chosen one loaded, written or removed, and the questions asked on
// the way.
#include <windows.h>

#include <strings.h>
#include <winuser_controls.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/bkmous.h"
#include "files/hxfile.h"
#include "files/rawfile.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/wstring.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/listbox.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "session/session.h"
#include "winport/crt/crt_files.h"

namespace file_dialogs {

// The button ids do double duty: LoadOptionsClass::Result takes LOAD_BUTTON, SAVE_BUTTON and
// DELETE_BUTTON as "run the action", beside the plain values -1 (keep waiting), 1 (run the action)
// and 2 (go back). A new button id must not collide with those three small values.
enum : int {
    LOAD_DIALOG = 183,
    SAVE_DIALOG = 692,
    DELETE_DIALOG = 693,
    LOAD_LIST = 1317,
    SAVE_LIST = 1319,
    DELETE_LIST = 1320,
    LOAD_BUTTON = 1039,
    SAVE_BUTTON = 1735,
    DELETE_BUTTON = 1736,
    DESCRIPTION_EDIT = 1318,
    BACK_BUTTON = 1670,
    CAPTION = 1684,
    IN_GAME_ONLY = 1036,
};

// Messages to the owner-drawn controls. The wide text ones carry a WCHAR pointer in the LPARAM,
// and TEXT_GET_WIDE takes the room of the buffer in the WPARAM.
enum : UINT {
    LIST_ADD_COLUMN = 1190,
    LIST_SET_CELL = 1192,
    LIST_ADD_WIDE = 1229,
    DESCRIPTION_ENTER = 1242,
    LIST_COMPANION = 1263,
    TEXT_SET_WIDE = 1202,
    TEXT_GET_WIDE = 1203,
    EDIT_LIMIT = 0xC5,
    EDIT_SELECT = 0xB1,
};
enum : WORD { CLICKED = 0 };

// The longest name `Filename` holds; a longer one is not listed, as a cut name would open another
// file.
constexpr size_t LONGEST_NAME = 31;
// Attributes of files that are never offered: directory, hidden, system, temporary.
constexpr DWORD SKIPPED_ATTRIBUTES = 0x116;
// The description as the edit gives it: 79 characters and the terminator.
constexpr int DESCRIPTION_ROOM = 80;
// Every number tv2_rand can give.
constexpr int NAME_TRIES = 0x8000;

WCHAR const* Text(char const* label) {
    return StringTable::LoadString(label);
}

// Gives 0 for the first button, which is how the callers read it: with "TXT_YES" first, every
// answer other than 0 means no. Without a second label the box gets a null second button, and
// those callers ignore the answer.
int Ask(WCHAR const* message, char const* first, char const* second = nullptr) {
    return BKMessageBox::Process(message, Text(first), second != nullptr ? Text(second) : nullptr);
}

// Needs a room of at least 1, since the terminator is written even for null text. Longer text is
// cut: "SAVE" with room 4 becomes "SAV".
void Widen(char const* text, WCHAR* out, size_t room) {
    size_t i = 0;
    // The cast through unsigned char keeps bytes above 127 positive. Byte 0xE9 becomes 0x00E9,
    // where a signed char would be extended to 0xFFE9.
    for (; text != nullptr && text[i] != '\0' && i + 1 < room; i++) out[i] = WCHAR((unsigned char)text[i]);
    out[i] = 0;
}

// The same bounds as Widen: null gives an empty string, and at most room - 1 characters are copied
// before the terminator.
void Copy_Wide(WCHAR const* text, WCHAR* out, size_t room) {
    size_t i = 0;
    for (; text != nullptr && text[i] != 0 && i + 1 < room; i++) out[i] = text[i];
    out[i] = 0;
}

// The found name, terminated; the short name when the long one is empty.
void Found_Name(WIN32_FIND_DATAA const& found, char (&name)[MAX_PATH + 1]) {
    // The whole field is copied and the terminator goes in the byte after it, so the name ends
    // even if the field is full. That is why the buffer is one longer than MAX_PATH.
    std::memcpy(name, found.cFileName, sizeof found.cFileName);
    name[sizeof found.cFileName] = 0;
    if (name[0] == 0) {
        std::memcpy(name, found.cAlternateFileName, sizeof found.cAlternateFileName);
        name[sizeof found.cAlternateFileName] = 0;
    }
}

bool Is_Network_Save(char const* name) {
    // The comparison ignores case, as file names do on Windows. Both Read_File and Files_Present
    // ask this, so such a file neither gets a row nor counts as a save.
    return strcasecmp(name, "SAVEGAME.NET") == 0;
}

// The list of the mode's dialog.
int List_Of(int mode) {
    return mode == 2 ? SAVE_LIST : mode == 3 ? DELETE_LIST : LOAD_LIST;
}

// The pointer is the one Dialog() stores with tv2port_set_dialog_user. The callers test it for
// null before they touch the object.
LoadOptionsClass* Owner(HWND dialog) {
    return reinterpret_cast<LoadOptionsClass*>(tv2port_get_dialog_user(dialog));
}

// The owner-drawn list's companion window is drawn as disabled while an action runs, however the
// action ends.
class CompanionDisabled {
public:
    // The companion is asked for once and kept, so the destructor enables the same window that was
    // disabled here. A list without a companion gives null and both steps are skipped.
    explicit CompanionDisabled(HWND list) : Companion(HWND(SendMessageA(list, LIST_COMPANION, 0, 0))) {
        if (Companion != nullptr) OwnerDraw::Set_Control_Disabled(Companion, true);
    }
    ~CompanionDisabled() {
        if (Companion != nullptr) OwnerDraw::Set_Control_Disabled(Companion, false);
    }
    // A copy would enable the companion when it is destroyed, while the action of the first object
    // is still running.
    CompanionDisabled(CompanionDisabled const&) = delete;
    CompanionDisabled& operator=(CompanionDisabled const&) = delete;

private:
    HWND Companion;
};

// The cell at column `x` of the row, as the owner-drawn list takes it.
void Set_Cell(HWND list, int row, int x, WCHAR const* text) {
    OwnerDraw::CellData cell;
    cell.kind = 1;
    cell.text = text;
    // The row travels in the high 16 bits and the column in the low 16: row 2 at column 255 gives
    // 0x200FF. The cell is a local, which is enough because SendMessageA returns only after the
    // list has handled it.
    SendMessageA(list, LIST_SET_CELL, WPARAM((unsigned(row) << 16) | (unsigned(x) & 0xFFFF)), LPARAM(&cell));
}

// Both outputs are emptied first, so a time that can't be converted leaves two blank cells rather
// than stale text. `room` applies to each of the two buffers.
void Format_Times(FILETIME const& time, WCHAR* date, WCHAR* clock, size_t room) {
    date[0] = clock[0] = 0;
    FILETIME local{};
    SYSTEMTIME system{};
    // File times are in UTC. The change to local time comes first, so that the row shows the
    // player's own clock.
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &system)) return;
    char text[128] = {};
    if (GetDateFormatA(0x400, DATE_SHORTDATE, &system, nullptr, text, int(sizeof text)) > 0)
        Widen(text, date, room);
    text[0] = 0;
    if (GetTimeFormatA(0x400, 0, &system, nullptr, text, int(sizeof text)) > 0) Widen(text, clock, room);
}

void Show(HWND dialog, bool shown) {
    ShowWindow(dialog, shown ? SW_SHOW : SW_HIDE);
    // Paints at once instead of waiting for the next paint message, as the caller may go on to
    // long work or to a message box before messages are handled again.
    if (shown) UpdateWindow(dialog);
}

// The part shared by the three dialog procedures. `handled` is separate from the answer because 0
// is a real answer here: ODM_CREATED is handled and still returns 0.
INT_PTR Common_Messages(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int list, bool& handled) {
    handled = true;
    switch (message) {
    case WM_PAINT:
        Slide_Pending_Dialog(window);
        return 1;
    case WM_MOVING:
        return On_WM_MOVING(window, wparam, lparam) ? TRUE : FALSE;
    case ODM_CREATED: {
        HWND const control = GetDlgItem(window, list);
        // The positions 255 and 315 are the ones Fill_List later gives to Set_Cell for the date
        // and the time, so the two places have to change together.
        SendMessageA(control, LIST_ADD_COLUMN, 249, 2);
        SendMessageA(control, LIST_ADD_COLUMN, 56, 255);
        SendMessageA(control, LIST_ADD_COLUMN, 0, 315);
        // The limit of 79 characters matches DESCRIPTION_ROOM, which leaves one more for the
        // terminator when Dialog() reads the text back.
        if (list == SAVE_LIST) SendDlgItemMessageA(window, DESCRIPTION_EDIT, EDIT_LIMIT, 79, 0);
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

// The procedures do no work themselves. They only leave a value in Result, and the loop in
// Dialog() acts on it after the message has been handled.
void Set_Result(HWND window, int result) {
    if (LoadOptionsClass* const self = Owner(window)) self->Result = result;
}

bool Clicked(WPARAM wparam, int id) {
    return LOWORD(wparam) == id && HIWORD(wparam) == CLICKED;
}

INT_PTR CALLBACK Load_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The owner-draw handling goes first, and an answer other than 0 ends the matter. The same
    // order holds in all three procedures.
    if (INT_PTR const answer = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam)) return answer;
    bool handled = false;
    INT_PTR const common = Common_Messages(window, message, wparam, lparam, LOAD_LIST, handled);
    if (handled) return common;
    if (message == WM_COMMAND) {
        if (Clicked(wparam, LOAD_BUTTON)) Set_Result(window, LOAD_BUTTON);
        if (Clicked(wparam, BACK_BUTTON)) Set_Result(window, 2);
        // A double click counts as the load button, but only if the list has rows; in an empty
        // list there is nothing to choose.
        if (LOWORD(wparam) == LOAD_LIST && HIWORD(wparam) == LBN_DBLCLK &&
            SendDlgItemMessageA(window, LOAD_LIST, LB_GETCOUNT, 0, 0) > 0)
            Set_Result(window, LOAD_BUTTON);
    }
    return 0;
}

// Besides the two buttons, this keeps the edit in step with the list: choosing a saved game puts
// its description in the edit, and choosing the empty slot puts back the description the dialog
// was opened with.
void Save_Dialog_On_WM_COMMAND(HWND window, int id, HWND control, UINT code) {
    LoadOptionsClass* const self = Owner(window);
    if (self == nullptr) return;
    if (id == SAVE_BUTTON && code == CLICKED) self->Result = 1;
    if (id == BACK_BUTTON && code == CLICKED) self->Result = 2;
    if (id != SAVE_LIST || code != LBN_SELCHANGE || SendMessageA(control, LB_GETCOUNT, 0, 0) <= 0) return;
    int const row = int(SendMessageA(control, LB_GETCURSEL, 0, 0));
    auto const* entry =
        row < 0
            ? nullptr
            : reinterpret_cast<FileEntryClass const*>(SendMessageA(control, LB_GETITEMDATA, WPARAM(row), 0));
    HWND const edit = GetDlgItem(window, DESCRIPTION_EDIT);
    // -1 is the list box's error value and not a pointer, so it is ruled out before the entry is
    // read.
    if (entry != nullptr && LRESULT(entry) != -1 && entry->IsValid && !entry->IsOldVersion) {
        SendMessageA(edit, TEXT_SET_WIDE, 0, LPARAM(entry->Descr));
    } else if (self->Description != nullptr) {
        SendMessageA(edit, TEXT_SET_WIDE, 0, LPARAM(self->Description));
    }
    SetFocus(edit);
    // From 0 to -1 selects the whole text, so the player's typing replaces the description.
    SendMessageA(edit, EDIT_SELECT, 0, LPARAM(-1));
}

INT_PTR CALLBACK Save_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const answer = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam)) return answer;
    bool handled = false;
    INT_PTR const common = Common_Messages(window, message, wparam, lparam, SAVE_LIST, handled);
    if (handled) return common;
    if (message == WM_COMMAND)
        Save_Dialog_On_WM_COMMAND(window, LOWORD(wparam), HWND(lparam), HIWORD(wparam));
    // Enter in the description edit has the same effect as the save button.
    if (message == DESCRIPTION_ENTER) Set_Result(window, 1);
    return 0;
}

INT_PTR CALLBACK Delete_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const answer = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam)) return answer;
    bool handled = false;
    INT_PTR const common = Common_Messages(window, message, wparam, lparam, DELETE_LIST, handled);
    if (handled) return common;
    if (message == WM_COMMAND) {
        if (Clicked(wparam, DELETE_BUTTON)) Set_Result(window, 1);
        if (Clicked(wparam, BACK_BUTTON)) Set_Result(window, 2);
    }
    return 0;
}

} // namespace file_dialogs

using namespace file_dialogs;

// Only the pointer is kept, so the text must outlast the call to Dialog(). With no description
// given, the scenario's own is offered, or none if there is no scenario.
void LoadOptionsClass::Save(WCHAR const* description) {
    Mode = 2;
    Description = description != nullptr ? description : (Scen != nullptr ? Scen->Description : nullptr);
    Dialog();
}

bool LoadOptionsClass::Delete() {
    Mode = 3;
    return Dialog();
}

// Shows the "saving" box for the length of the write. The mouse is hidden before the box is drawn
// and shown again after the write, whether or not it succeeded, and the box is closed on both
// paths too.
bool LoadOptionsClass::Save_File(char const* name, WCHAR const* description) {
    HWND const box = OwnerDraw::Custom_Message_Box(Text("TXT_SAVING_GAME"), nullptr, nullptr);
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    OwnerDraw::Display_Dialog(box);
    bool const saved = Save_Game(name, description, false);
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    OwnerDraw::End_Dialog(box);
    return saved;
}

// Fills the entry from the save's header. Every refusal comes before the first write to the entry,
// so on false it is unchanged and the caller still has to delete it.
bool LoadOptionsClass::Read_File(FileEntryClass* entry, WIN32_FIND_DATAA* found) {
    if (entry == nullptr || found == nullptr) return false;
    char name[MAX_PATH + 1];
    Found_Name(*found, name);
    if (Is_Network_Save(name)) return false;
    SaveVersionInfo info;
    if (!Get_Savefile_Info(name, &info)) return false;
    Copy_Wide(info.Get_Scenario_Description(), entry->Descr, sizeof entry->Descr / sizeof entry->Descr[0]);
    // Any difference counts as old, a save from a newer version included.
    entry->IsOldVersion = info.Get_Internal_Version() != ExpectedGameVersion;
    entry->IsValid = true;
    entry->ScenarioNumber = info.Get_Scenario_Number();
    entry->CampaignNumber = info.Get_Campaign_Number();
    entry->GameType = info.Get_Game_Type();
    std::strncpy(entry->Filename, name, sizeof entry->Filename - 1);
    entry->Filename[sizeof entry->Filename - 1] = 0;
    Copy_Wide(info.Get_Player_House(), entry->HouseName,
              sizeof entry->HouseName / sizeof entry->HouseName[0]);
    entry->FileTime = found->ftLastWriteTime;
    return true;
}

// qsort passes the addresses of array elements, and these are themselves pointers, hence the
// double step. The sign is turned so that the newest comes first: if `a` is newer, CompareFileTime
// gives 1 and this gives -1.
int LoadOptionsClass::Compare(void const* first, void const* second) {
    auto const* a = *static_cast<FileEntryClass* const*>(first);
    auto const* b = *static_cast<FileEntryClass* const*>(second);
    return -CompareFileTime(&a->FileTime, &b->FileTime);
}

bool LoadOptionsClass::Pick_Filename(char* name) {
    // The numbers are drawn, as the player's saves are named at random; a folder holding every
    // one of them refuses the save rather than looking for ever.
    for (int tries = 0; tries < NAME_TRIES; tries++) {
        // `name` must have room for 32 bytes. The number is padded to four hex digits, so a draw
        // of 0x1A2 gives "SAVE01A2." and then up to three characters of Extension.
        std::snprintf(name, 32, "SAVE%04lX.%.3s", static_cast<unsigned long>(tv2_rand()), Extension);
        HXFileClass file(name);
        if (!file.Is_Available()) return true;
    }
    // The name is emptied on failure, so the last one tried, which is taken, can't be used by
    // mistake.
    name[0] = '\0';
    return false;
}

bool LoadOptionsClass::Files_Present() {
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "*.%.3s", Extension);
    WIN32_FIND_DATAA found{};
    HANDLE const search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool present = false;
    do {
        // `continue` in a do-while goes to the condition, so the search still moves on to the next
        // file.
        if ((found.dwFileAttributes & SKIPPED_ATTRIBUTES) != 0) continue;
        char name[MAX_PATH + 1];
        Found_Name(found, name);
        if (Is_Network_Save(name) || std::strlen(name) > LONGEST_NAME) continue;
#if TV2_EDITION_QM
        FileEntryClass* const entry = new FileEntryClass{};
        // This edition opens each file and wants a readable save of the current version. The other
        // edition is content with a file whose name and attributes fit.
        present = Read_File(entry, &found) && !entry->IsOldVersion;
        delete entry;
#else
        present = true;
#endif
    } while (!present && FindNextFileA(search, &found));
    FindClose(search);
    return present;
}

// Builds Files, sorts it, then makes the rows. Each row holds a pointer to its entry as item data,
// so the entries must live as long as the rows are used.
void LoadOptionsClass::Fill_List(HWND list) {
    Clear_List();
    if (Mode == 2) {
        // The empty slot is an entry without a file. IsValid stays false, which later makes
        // Dialog() pick a fresh file name instead of using Filename.
        FileEntryClass* const slot = new FileEntryClass{};
        Copy_Wide(Text("TXT_EMPTY_SLOT"), slot->Descr, sizeof slot->Descr / sizeof slot->Descr[0]);
        if (PlayerPtr != nullptr && Scen != nullptr) {
            slot->ScenarioNumber = Scen->ScenarioNumber;
            slot->CampaignNumber = int(Scen->CampaignID);
            Widen(PlayerPtr->Class != nullptr ? PlayerPtr->Class->Full_Name() : "", slot->HouseName,
                  sizeof slot->HouseName / sizeof slot->HouseName[0]);
        } else {
            slot->CampaignNumber = -1;
            Widen(Session.Handle, slot->HouseName, sizeof slot->HouseName / sizeof slot->HouseName[0]);
        }
        SYSTEMTIME now{};
        // The system time is UTC like the files' write times, so they compare correctly. Being the
        // current time, it puts the slot above all saves written earlier.
        GetSystemTime(&now);
        SystemTimeToFileTime(&now, &slot->FileTime);
        slot->GameType = int(Session.Type);
        slot->IsValid = false;
        Files.Add(slot);
    }

    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "*.%.3s", Extension);
    WIN32_FIND_DATAA found{};
    HANDLE const search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & SKIPPED_ATTRIBUTES) != 0) continue;
            char name[MAX_PATH + 1];
            Found_Name(found, name);
            // Tested before Read_File, which would cut the name to fit the entry.
            if (std::strlen(name) > LONGEST_NAME) {
                std::fprintf(stderr, "saves: %s: name too long\n", name);
                continue;
            }
            FileEntryClass* const entry = new FileEntryClass{};
            if (Read_File(entry, &found)) {
                Files.Add(entry);
            } else {
                delete entry;
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }

    // The guard also protects `&Files[0]`, which needs at least one element.
    if (Files.Count() > 0) {
        std::qsort(&Files[0], size_t(Files.Count()), sizeof(FileEntryClass*), Compare);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < Files.Count(); i++) {
            FileEntryClass* const entry = Files[i];
            // Old entries stay in Files but get no row, so an index in Files is not a row number.
            // With a current, an old and a current save, the third entry stands in row 1.
            if (entry->IsOldVersion) continue;
            int const row = int(SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(entry->Descr)));
            if (row < 0) continue;
            WCHAR const star[] = {'*', 0};
            if (entry->GameType != 0) Set_Cell(list, row, 200, star);
            if (entry->FileTime.dwLowDateTime != 0xFFFFFFFFu &&
                entry->FileTime.dwHighDateTime != 0xFFFFFFFFu) {
                WCHAR date[128], clock[128];
                Format_Times(entry->FileTime, date, clock, 128);
                Set_Cell(list, row, 255, date);
                Set_Cell(list, row, 315, clock);
            }
            SendMessageA(list, LB_SETITEMDATA, WPARAM(row), LPARAM(entry));
        }
    }

    if (Mode == 2 || Mode == 3) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);
        return;
    }
    // The first loadable entry's row: the rows hold the entries in order, the old ones left out.
    int row = 0;
    // `row` advances only for entries that have a row. If Files begins with an old save and then a
    // valid one, the valid one is found at i = 1 and row 0 is selected.
    for (int i = 0; i < Files.Count(); i++) {
        if (Files[i]->IsOldVersion) continue;
        if (Files[i]->IsValid) {
            SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
            SendMessageA(list, LB_SETTOPINDEX, WPARAM(row), 0);
            return;
        }
        row++;
    }
}

// Creates the dialog for Mode, fills the list and then loops on Result: -1 handles messages, 1 or
// a button id runs the action on the selected row, and anything else leaves. An action that fails
// or is declined sets Result back to -1, so the dialog stays open.
bool LoadOptionsClass::Dialog() {
    DLGPROC procedure = nullptr;
    int id = 0;
    switch (Mode) {
    case 1:
        id = LOAD_DIALOG;
        procedure = Load_Dialog_Proc;
        break;
    case 2:
        // Checked before the dialog is created, so a full disk shows only the message and there is
        // nothing to close.
        if (int(Disk_Space_Available()) < MinimumDiskSpace) {
            Ask(Text("TXT_DISKFULL"), "TXT_OK");
            return false;
        }
        id = SAVE_DIALOG;
        procedure = Save_Dialog_Proc;
        break;
    case 3:
        id = DELETE_DIALOG;
        procedure = Delete_Dialog_Proc;
        break;
    default:
        Result = -1;
        return false;
    }
    HWND const dialog = OwnerDraw::Begin_Dialog(id, procedure, LPARAM(this));
    if (dialog == nullptr) return false;
    if (Mode == 2 && Description != nullptr)
        SendDlgItemMessageA(dialog, DESCRIPTION_EDIT, TEXT_SET_WIDE, 0, LPARAM(Description));
    WCHAR const* caption = nullptr;
#if TV2_EDITION_QM
    caption = Mode == 1 ? GetUIString_Load() : Mode == 2 ? GetUIString_Save() : GetUIString_Delete();
#else
    caption = Mode == 1 ? Load_Caption() : Mode == 2 ? Save_Caption() : Delete_Caption();
#endif
    SendDlgItemMessageA(dialog, CAPTION, TEXT_SET_WIDE, 0, LPARAM(caption));
    if (!Session.Is_In_Game()) ShowWindow(GetDlgItem(dialog, IN_GAME_ONLY), SW_HIDE);
    // Result may hold the outcome of an earlier dialog, so it is reset before the loop reads it.
    Result = -1;
    tv2port_set_dialog_user(dialog, intptr_t(this));

    HWND const list = GetDlgItem(dialog, List_Of(Mode));
    Fill_List(list);
    int const action = Mode == 1 ? LOAD_BUTTON : Mode == 2 ? SAVE_BUTTON : DELETE_BUTTON;
    // With no rows the action button is disabled. In save mode the empty slot normally provides a
    // row even when the folder has no saves.
    EnableWindow(GetDlgItem(dialog, action), SendMessageA(list, LB_GETCOUNT, 0, 0) > 0 ? TRUE : FALSE);
    OwnerDraw::Display_Dialog(dialog);

    bool running = true;
    while (running) {
        switch (Result) {
        case -1:
            // A nonzero return from the handler is treated like the back button, and overrides
            // what a procedure may have put in Result meanwhile.
            if (OwnerDraw::Dialog_Message_Handler()) Result = 2;
            if (TickCallback != nullptr) TickCallback();
            if (!GameActive) Title_Screen_Restore(false);
            break;
        case 1:
        case LOAD_BUTTON:
        case SAVE_BUTTON:
        case DELETE_BUTTON: {
            int const row = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
            LRESULT const data = row < 0 ? -1 : SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0);
            auto* const entry = reinterpret_cast<FileEntryClass*>(data);
            // No selection, or a row without an entry, goes back to waiting.
            if (row < 0 || data == -1 || entry == nullptr) {
                Result = -1;
                break;
            }
            if (Mode == 1) {
                Show(dialog, false);
                if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
                if (Load_File(entry->Filename)) {
                    Result = LOAD_BUTTON;
                    running = false;
                    break;
                }
                if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
                Show(dialog, true);
                Ask(Text("TXT_ERROR_LOADING_GAME"), "TXT_OK");
                Result = -1;
            } else if (Mode == 2) {
                // Lives to the end of this branch, so the companion is enabled again on every
                // `break` out of it as well.
                CompanionDisabled const marked(list);
                WCHAR text[DESCRIPTION_ROOM] = {};
                SendDlgItemMessageA(dialog, DESCRIPTION_EDIT, TEXT_GET_WIDE, DESCRIPTION_ROOM, LPARAM(text));
                text[DESCRIPTION_ROOM - 1] = 0;
                // The trimmed text may lie inside `text`, so it is used only while that buffer
                // exists. A description of spaces alone counts as empty.
                WCHAR* const description = tv2_wcstrim(text);
                if (description == nullptr || description[0] == 0) {
                    Ask(Text("TXT_MUSTENTER_DESCRIPTION"), "TXT_OK");
                    HWND const edit = GetDlgItem(dialog, DESCRIPTION_EDIT);
                    SetFocus(edit);
                    SendMessageA(edit, EDIT_SELECT, WPARAM(-1), LPARAM(-1));
                    Result = -1;
                    break;
                }
                char name[40] = {};
                // A row with a file is written over under its own name; only the empty slot needs
                // a new one.
                if (entry->IsValid) {
                    std::strncpy(name, entry->Filename, sizeof name - 1);
                } else if (!Pick_Filename(name)) {
                    Ask(Text("TXT_ERROR_SAVING_GAME"), "TXT_OK");
                    Result = -1;
                    break;
                }
                RawFileClass existing(name);
                if (existing.Is_Available() && Ask(Text("TXT_CONFIRM_SAVE"), "TXT_YES", "TXT_NO") != 0) {
                    Result = -1;
                    break;
                }
                Show(dialog, false);
                bool const saved = Save_File(name, description);
                Show(dialog, true);
                if (saved) {
                    OwnerDraw::Clear_Dialog_Hidden(dialog);
#if TV2_EDITION_QM
                    Ask(GetUIString_GameSaved(), "TXT_OK");
#else
                    Ask(Saved_Message(), "TXT_OK");
#endif
                    OwnerDraw::Set_Dialog_Hidden(dialog);
                    Show(dialog, false);
                    Result = 1;
                    // Ending the loop here matters: Result is 1, and another pass would run the
                    // save again.
                    running = false;
                    break;
                }
                Ask(Text("TXT_ERROR_SAVING_GAME"), "TXT_OK");
                Result = -1;
            } else {
                WCHAR query[512] = {};
                WCHAR const* const asked = Text("TXT_DELETE_FILE_QUERY");
                size_t at = 0;
                // Joins the question, two line breaks and the description. The test `at + 1 < 512`
                // keeps at most 511 characters, so the terminator below always has a place.
                for (size_t i = 0; asked != nullptr && asked[i] != 0 && at + 1 < 512; i++)
                    query[at++] = asked[i];
                for (int i = 0; i < 2 && at + 1 < 512; i++) query[at++] = '\n';
                for (size_t i = 0; entry->Descr[i] != 0 && at + 1 < 512; i++) query[at++] = entry->Descr[i];
                query[at] = 0;
                int answer = 0;
                {
                    // The inner block enables the companion again as soon as the question is
                    // answered, before the row is removed.
                    CompanionDisabled const marked(list);
                    answer = Ask(query, "TXT_YES", "TXT_NO");
                }
                if (answer != 0) {
                    Result = -1;
                    break;
                }
                // A file that stays keeps its row: the list says what the folder holds.
                errno = 0;
                if (!Delete_File(entry->Filename)) {
                    std::fprintf(stderr, "saves: could not delete %s: %s\n", entry->Filename,
                                 std::strerror(errno != 0 ? errno : EACCES));
                    Result = -1;
                    break;
                }
                SendMessageA(list, LB_DELETESTRING, WPARAM(row), 0);
                SendMessageA(list, LB_SETCURSEL, 0, 0);
                // While rows remain the dialog waits for another choice, so several saves can be
                // deleted in one visit. Deleting the last one closes it.
                if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
                    Result = -1;
                } else {
                    running = false;
                }
            }
            break;
        }
        default:
            running = false;
            break;
        }
    }

    Clear_List();
    OwnerDraw::End_Dialog(dialog);
    // Only a completed load leaves LOAD_BUTTON in Result, as a failed one has set it back to -1.
    return Result == LOAD_BUTTON;
}

// The captions and the saved message of each edition.
#if TV2_EDITION_QM
WCHAR const* LoadOptionsClass::GetUIString_Load() {
    return Text("GUI:LoadMissionMenu");
}
WCHAR const* LoadOptionsClass::GetUIString_Save() {
    return Text("GUI:SaveMissionMenu");
}
WCHAR const* LoadOptionsClass::GetUIString_Delete() {
    return Text("GUI:DeleteMissionMenu");
}
WCHAR const* LoadOptionsClass::GetUIString_GameSaved() {
    return Text("TXT_GAME_WAS_SAVED");
}
#else
// The labels are the same as in the other edition's methods above, so a changed label has to be
// changed in both sets.
WCHAR const* LoadOptionsClass::Load_Caption() {
    return Text("GUI:LoadMissionMenu");
}
WCHAR const* LoadOptionsClass::Save_Caption() {
    return Text("GUI:SaveMissionMenu");
}
WCHAR const* LoadOptionsClass::Delete_Caption() {
    return Text("GUI:DeleteMissionMenu");
}
WCHAR const* LoadOptionsClass::Saved_Message() {
    return Text("TXT_GAME_WAS_SAVED");
}
#endif
