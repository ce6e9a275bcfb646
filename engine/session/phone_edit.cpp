/*
 * Shows the session's phone book as a list and lets the player dial, add, edit or delete entries,
 * with a second dialog for one entry's name, number and serial settings. Both dialog procedures
 * find their owner object through the window's user pointer, and the Result they set on it ends
 * the dialog's pump. The book itself is sorted whenever the list is rebuilt, so that a row's
 * number is also the index in the book, and Session.PhoneIndex serves for both. Changes to the
 * book raise a flag, and the settings are written once, after the book's dialog has closed.
 */
#include "session/phone_edit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "graphics/videomode.h"
#include "ownerdraw/listbox.h"
#include "session/modal_dialog.h"
#include "session/serial_edit.h"

namespace {

// An id is unique only within its own dialog: 1509 is the number field in the phone book but the
// name field in the entry editor.
enum : int {
    PHONE_BOOK_DIALOG = 238,
    PHONE_ENTRY_DIALOG = 239,
    PB_DIAL = 1,
    PB_CANCEL = 2,
    PB_DELETE = 1339,
    PB_LIST = 1504,
    PB_EDIT = 1508,
    PB_NUMBER = 1509,
    PB_ADD = 1633,
    PE_OK = 1,
    PE_CANCEL = 2,
    PE_NUMBER = 1503,
    PE_NAME = 1509,
    PE_DEFAULTS = 1635,
    PE_OWN = 1636,
};

// The hexadecimal values are Windows' standard edit, button and list box messages; the decimal
// ones lie above WM_USER and are the owner-drawn controls' own.
enum : UINT {
    PB_EM_LIMITTEXT = 0xC5,
    PB_BM_SETCHECK = 0xF1,
    PB_BM_GETCHECK = 0xF0,
    PB_LB_RESETCONTENT = 0x184,
    PB_LB_SETCURSEL = 0x186,
    PB_LB_GETCURSEL = 0x188,
    PB_LB_GETCOUNT = 0x18B,
    PB_ADDCOLUMN = 1190,
    PB_SETCELL = 1192,
    PB_SETTEXTW = 1202,
    PB_GETTEXTW = 1203,
    PB_SETTEXTA = 1204,
    PB_GETTEXTA = 1205,
    PB_LB_ADDSTRINGW = 1229,
    PB_ENTERKEY = 1242,
};

// Counts characters without the terminator, so buffers are made at least one larger.
enum { PB_TEXT_CHARS = 20 };

// A missing control answers -1, the same as a list box without a selection, so callers handle both
// with one test.
LRESULT Pb_Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return -1;
    return SendMessageA(control, message, wparam, lparam);
}

void Pb_Set_Cell(HWND list, int row, int x, WCHAR const* text) {
    OwnerDraw::CellData cell;
    cell.kind = 1;
    cell.text = text;
    // The row goes in the upper 16 bits and the column's x in the lower: row 3 at x 150 is
    // 0x00030096. The cell lives on this stack, so the message has to be sent, not posted.
    SendMessageA(list, PB_SETCELL, WPARAM((unsigned(row) << 16) | (unsigned(x) & 0xFFFF)), LPARAM(&cell));
}

// `room` counts the terminator too, and a null source gives an empty text.
void Pb_Copy_Wide(WCHAR* to, int room, WCHAR const* from) {
    int n = 0;
    for (; from != nullptr && from[n] != 0 && n + 1 < room; n++) to[n] = from[n];
    to[n] = 0;
}

void Pb_Trim_Narrow(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    size_t start = 0;
    while (text[start] == ' ') start++;
    // The extra one moves the terminator along: "  555 " is first cut to five characters, then
    // four bytes, "555" and its zero, move to the front.
    if (start > 0) std::memmove(text, text + start, length - start + 1);
}

void Pb_Trim_Wide(WCHAR* text) {
    int length = 0;
    while (text[length] != 0) length++;
    while (length > 0 && text[length - 1] == u' ') text[--length] = 0;
    int start = 0;
    while (text[start] == u' ') start++;
    // memmove counts bytes, so the characters are multiplied by their size.
    if (start > 0) std::memmove(text, text + start, size_t(length - start + 1) * sizeof(WCHAR));
}

// The number field's text, at most 20 characters.
void Pb_Read_Number(HWND dialog, int id, char* out, size_t size) {
    char text[PB_TEXT_CHARS + 2] = {};
    Pb_Send(dialog, id, PB_GETTEXTA, PB_TEXT_CHARS + 1, LPARAM(text));
    text[PB_TEXT_CHARS] = '\0';
    std::snprintf(out, size, "%s", text);
}

// Accepts any index, so the -1 of a list without a selection can be passed straight in and gives
// null.
PhoneEntryClass* Pb_Entry(int index) {
    if (index < 0 || index >= Session.PhoneBook.Count()) return nullptr;
    return Session.PhoneBook[index];
}

// Compares pointers, not contents, so it finds the right entry among several with the same name
// and number, wherever sorting has put it.
int Pb_Index_Of(PhoneEntryClass const* entry) {
    for (int i = 0; i < Session.PhoneBook.Count(); i++)
        if (Session.PhoneBook[i] == entry) return i;
    return -1;
}

void Pb_Show_Number(HWND dialog, int index) {
    PhoneEntryClass const* entry = Pb_Entry(index);
    if (entry != nullptr) Pb_Send(dialog, PB_NUMBER, PB_SETTEXTA, 0, LPARAM(entry->Number));
}

// The main window shows what lay under a dialog while it is away.
void Pb_Hide(HWND dialog) {
    ShowWindow(dialog, SW_HIDE);
    if (MainWindow != nullptr) {
        InvalidateRect(MainWindow, nullptr, TRUE);
        UpdateWindow(MainWindow);
    }
}

void Pb_Show(HWND dialog) {
    ShowWindow(dialog, SW_SHOW);
    InvalidateRect(dialog, nullptr, TRUE);
}

// On true the book owns the entry; on false the caller still does and must delete it.
bool Pb_Add_Entry(PhoneEntryClass* entry) {
    return Session.PhoneBook.Add(entry);
}

// Null until Run_Modal_Dialog has set the pointer, which happens after the window is made, so the
// procedures must allow for it. The cast is unchecked: T has to be the class that opened this
// dialog.
template <class T> T* Pb_Owner(HWND window) {
    return reinterpret_cast<T*>(tv2port_get_dialog_user(window));
}

} // namespace

// Port 0, IRQ -1 and baud -1 together mark an entry without settings of its own;
// PhoneEntryEdit::Init and Phone_Settings_Text test for these values.
void Set_Phone_Defaults(SerialSettingsType& settings) {
    settings.Port = 0;
    settings.IRQ = -1;
    settings.Baud = -1;
    settings.DialMethod = 0;
    settings.InitStringIndex = -1;
    settings.CallWaitStringIndex = 3;
    settings.CallWaitString[0] = '\0';
}

// The arguments point to entry pointers, not to entries. Names are compared first and numbers
// break a tie. Number bytes are compared as unsigned, so those from 0x80 up sort after plain
// letters and digits.
int Phone_Compare(void const* a, void const* b) {
    auto const* first = *static_cast<PhoneEntryClass* const*>(a);
    auto const* second = *static_cast<PhoneEntryClass* const*>(b);
    for (int i = 0; i < PhoneEntryClass::NAME_LENGTH; i++) {
        WCHAR const x = first->Name[i], y = second->Name[i];
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) break;
    }
    for (int i = 0; i < PhoneEntryClass::NUMBER_LENGTH; i++) {
        auto const x = static_cast<unsigned char>(first->Number[i]);
        auto const y = static_cast<unsigned char>(second->Number[i]);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) break;
    }
    return 0;
}

void Phone_Settings_Text(PhoneEntryClass const& entry, WCHAR* out, int room) {
    char text[32] = {};
    if (entry.Settings.Baud == -1) {
        WCHAR const* defaults = StringTable::LoadString("TXT_DEFAULT");
        WCHAR wide[128] = {u'['};
        int n = 1;
        // `n` starts behind the opening bracket, hence the n - 1 for the source. Stopping at 126
        // leaves the last two of 128 places for the closing bracket and the terminator.
        for (; defaults != nullptr && defaults[n - 1] != 0 && n < 126; n++) wide[n] = defaults[n - 1];
        wide[n++] = u']';
        wide[n] = 0;
        Pb_Copy_Wide(out, room, wide);
        return;
    }
    std::snprintf(text, sizeof text, "%d", entry.Settings.Baud);
    WCHAR wide[32] = {};
    Char_To_Wide(wide, text, 31);
    Pb_Copy_Wide(out, room, wide);
}

// True only when the player chose to dial. Changes are written even if the dialog was cancelled,
// because the book in memory has already been altered by then.
bool PhoneEdit::Dialog() {
    Changed = false;
    if (!Run_Modal_Dialog(*this, PHONE_BOOK_DIALOG, Phone_Dialog_Proc, [this] { Build_Phone_Listbox(); }))
        return false;
    if (Changed) Session.Write_MultiPlayer_Settings();
    return Result == 1;
}

INT_PTR CALLBACK Phone_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam))
        return handled;
    if (message == ODM_CREATED) {
        Pb_Send(window, PB_NUMBER, PB_EM_LIMITTEXT, PB_TEXT_CHARS);
        HWND const list = GetDlgItem(window, PB_LIST);
        if (list != nullptr) {
            // The second numbers, 2, 150 and 275, are the x values that Build_Phone_Listbox gives
            // its cells; change them together.
            SendMessageA(list, PB_ADDCOLUMN, 144, 2);
            SendMessageA(list, PB_ADDCOLUMN, 121, 150);
            SendMessageA(list, PB_ADDCOLUMN, 0, 275);
        }
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* const book = Pb_Owner<PhoneEdit>(window);
    if (book == nullptr) return FALSE;
    int const id = LOWORD(wparam);
    int const code = HIWORD(wparam);
    switch (id) {
    case PB_DIAL:
        // Code 0 is a button's click. If Dial refuses, Result stays unset and the dialog stays
        // open.
        if (code == 0 && book->Dial()) book->Result = 1;
        break;
    case PB_CANCEL:
        if (code == 0) book->Result = 2;
        break;
    case PB_DELETE:
        if (code == 0) book->Delete();
        break;
    case PB_EDIT:
        if (code == 0) book->Edit();
        break;
    case PB_ADD:
        if (code == 0) book->Add();
        break;
    case PB_LIST:
        if (code == 1) book->Select();
        break;
    default:
        break;
    }
    return TRUE;
}

// Sorts the book, refills the list from it and selects the row of Session.PhoneIndex. Sorting
// moves entries, so a caller that needs one particular entry selected sets the index to -1 first
// and looks the entry up afterwards.
void PhoneEdit::Build_Phone_Listbox() {
    HWND const list = GetDlgItem(Window, PB_LIST);
    if (list == nullptr) return;
    // The emptied list tells of its lost selection; that is no choice of the player's.
    Rebuilding = true;
    SendMessageA(list, PB_LB_RESETCONTENT, 0, 0);
    Rebuilding = false;
    int const count = Session.PhoneBook.Count();
    if (count > 1) {
        std::vector<PhoneEntryClass*> sorted;
        for (int i = 0; i < count; i++) sorted.push_back(Session.PhoneBook[i]);
        // Phone_Compare wants pointers to the entry pointers, so the lambda passes its parameters'
        // addresses. Being stable, the sort keeps equal entries in their old order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](PhoneEntryClass* a, PhoneEntryClass* b) { return Phone_Compare(&a, &b) < 0; });
        for (int i = 0; i < count; i++) Session.PhoneBook[i] = sorted[size_t(i)];
    }
    for (int i = 0; i < count; i++) {
        PhoneEntryClass const* entry = Session.PhoneBook[i];
        if (entry == nullptr) continue;
        WCHAR name[PhoneEntryClass::NAME_LENGTH] = {};
        Pb_Copy_Wide(name, PB_TEXT_CHARS + 1, entry->Name);
        if (name[0] == 0) Pb_Copy_Wide(name, PB_TEXT_CHARS + 1, u" ");
        int const row = int(SendMessageA(list, PB_LB_ADDSTRINGW, 0, LPARAM(name)));
        if (row < 0) continue;
        Pb_Set_Cell(list, row, 2, name);
        WCHAR number[PhoneEntryClass::NUMBER_LENGTH] = {};
        Char_To_Wide(number, entry->Number, PB_TEXT_CHARS);
        if (number[0] == 0) Pb_Copy_Wide(number, PB_TEXT_CHARS + 1, u" ");
        Pb_Set_Cell(list, row, 150, number);
        WCHAR settings[160] = {};
        Phone_Settings_Text(*entry, settings, 160);
        Pb_Set_Cell(list, row, 275, settings);
    }
    int& index = Session.PhoneIndex;
    if (count == 0 || index < -1) {
        index = -1;
        return;
    }
    // After the last of three entries is deleted, index 2 no longer fits a count of 2 and the
    // first row is chosen. An index of -1 passes through and selects nothing.
    if (index >= count) index = 0;
    if (index >= 0) {
        SendMessageA(list, PB_LB_SETCURSEL, WPARAM(index), 0);
        Pb_Show_Number(Window, index);
    }
}

void PhoneEdit::Select() {
    if (Rebuilding) return;
    if (Pb_Send(Window, PB_LIST, PB_LB_GETCOUNT) <= 0) return;
    int const at = int(Pb_Send(Window, PB_LIST, PB_LB_GETCURSEL));
    Session.PhoneIndex = at;
    if (at < 0) return;
    Pb_Show_Number(Window, at);
    SetFocus(GetDlgItem(Window, PB_NUMBER));
}

void PhoneEdit::Delete() {
    int const at = int(Pb_Send(Window, PB_LIST, PB_LB_GETCURSEL));
    Session.PhoneIndex = at;
    PhoneEntryClass* const entry = Pb_Entry(at);
    if (entry == nullptr) return;
    // The entry leaves the book before it is freed, so the rebuild below never meets a dangling
    // pointer.
    Session.PhoneBook.Delete_Index(at);
    delete entry;
    Changed = true;
    Build_Phone_Listbox();
    // The rebuild fills the number field only for a selected row, so an emptied book needs it
    // cleared here.
    if (Session.PhoneIndex == -1) Pb_Send(Window, PB_NUMBER, PB_SETTEXTA, 0, LPARAM(""));
}

// Takes the number from the field, which the player may have typed over. If it equals the selected
// entry's number, that entry is dialled; otherwise a new entry with default settings is added for
// it and becomes the current one.
bool PhoneEdit::Dial() {
    Pb_Read_Number(Window, PB_NUMBER, Number, sizeof Number);
    int const at = int(Pb_Send(Window, PB_LIST, PB_LB_GETCURSEL));
    Session.PhoneIndex = at;
    PhoneEntryClass const* selected = Pb_Entry(at);
    if (selected != nullptr && std::strcmp(selected->Number, Number) == 0) return true;
    if (Number[0] == '\0') return false;
    auto* entry = new (std::nothrow) PhoneEntryClass;
    if (entry == nullptr) return false;
    Set_Phone_Defaults(entry->Settings);
    Pb_Copy_Wide(entry->Name, PhoneEntryClass::NAME_LENGTH, StringTable::LoadString("TXT_NONAME"));
    std::snprintf(entry->Number, sizeof entry->Number, "%s", Number);
    if (!Pb_Add_Entry(entry)) {
        delete entry;
        return false;
    }
    // With a selected row the rebuild would overwrite the number field with that row's number.
    Session.PhoneIndex = -1;
    Build_Phone_Listbox();
    Changed = true;
    Session.PhoneIndex = Pb_Index_Of(entry);
    return true;
}

// The new entry belongs to this method until the book takes it, and is deleted if the editor is
// cancelled or the book cannot grow.
void PhoneEdit::Add() {
    auto* entry = new (std::nothrow) PhoneEntryClass;
    if (entry == nullptr) return;
    Set_Phone_Defaults(entry->Settings);
    Pb_Hide(Window);
    PhoneEntryEdit editor{};
    if (editor.Dialog(entry)) {
        if (Pb_Add_Entry(entry)) {
            Changed = true;
            Session.PhoneIndex = -1;
            Build_Phone_Listbox();
            Session.PhoneIndex = Pb_Index_Of(entry);
            if (Session.PhoneIndex >= 0) {
                // The rebuild ran with index -1 and selected nothing, so the new entry's row is
                // selected and its number shown here.
                Pb_Send(Window, PB_LIST, PB_LB_SETCURSEL, WPARAM(Session.PhoneIndex));
                Pb_Show_Number(Window, Session.PhoneIndex);
            }
        } else {
            delete entry;
        }
    } else {
        delete entry;
    }
    Pb_Show(Window);
}

void PhoneEdit::Edit() {
    int const at = int(Pb_Send(Window, PB_LIST, PB_LB_GETCURSEL));
    Session.PhoneIndex = at;
    PhoneEntryClass* const entry = Pb_Entry(at);
    if (entry == nullptr) return;
    // The editor works on a copy, so a cancel leaves the book untouched. On OK the contents are
    // copied back into the same object, whose unchanged address lets Pb_Index_Of find it after
    // sorting.
    PhoneEntryClass copy = *entry;
    Pb_Hide(Window);
    PhoneEntryEdit editor{};
    if (editor.Dialog(&copy)) {
        *entry = copy;
        Changed = true;
        Session.PhoneIndex = -1;
        Build_Phone_Listbox();
        Session.PhoneIndex = Pb_Index_Of(entry);
        if (Session.PhoneIndex >= 0) {
            Pb_Send(Window, PB_LIST, PB_LB_SETCURSEL, WPARAM(Session.PhoneIndex));
            Pb_Show_Number(Window, Session.PhoneIndex);
        }
    }
    Pb_Show(Window);
}

// Edits the caller's entry in place: it is written only on OK, and true means that happened. The
// entry must stay alive until this returns.
bool PhoneEntryEdit::Dialog(PhoneEntryClass* entry) {
    if (entry == nullptr) return false;
    Entry = entry;
    if (!Run_Modal_Dialog(*this, PHONE_ENTRY_DIALOG, Edit_Phone_Dialog_Proc, [this] { Init(); }))
        return false;
    return Result == 1;
}

void PhoneEntryEdit::Init() {
    Pb_Send(Window, PE_NAME, PB_SETTEXTW, 0, LPARAM(Entry->Name));
    Pb_Send(Window, PE_NUMBER, PB_SETTEXTA, 0, LPARAM(Entry->Number));
    // All three must be set for the entry to count as having its own settings. If not, the working
    // copy starts from the session's defaults, so the serial dialog opens with those values.
    bool const own = Entry->Settings.Port != 0 && Entry->Settings.IRQ != -1 && Entry->Settings.Baud != -1;
    Settings = own ? Entry->Settings : Session.SerialDefaults;
    Pb_Send(Window, PE_OWN, PB_BM_SETCHECK, own ? 1 : 0);
    Pb_Send(Window, PE_DEFAULTS, PB_BM_SETCHECK, own ? 0 : 1);
}

void PhoneEntryEdit::Save() {
    WCHAR name[PB_TEXT_CHARS + 2] = {};
    Pb_Send(Window, PE_NAME, PB_GETTEXTW, PB_TEXT_CHARS + 1, LPARAM(name));
    name[PB_TEXT_CHARS] = 0;
    // The field's lost focus trims it; OK clicked from the field trims it here.
    Pb_Trim_Wide(name);
    if (name[0] == 0) {
        Pb_Copy_Wide(Entry->Name, PhoneEntryClass::NAME_LENGTH, StringTable::LoadString("TXT_NONAME"));
    } else {
        for (WCHAR* c = name; *c != 0; c++)
            if (*c < 0x80) *c = WCHAR(std::toupper(int(*c)));
        Pb_Copy_Wide(Entry->Name, PhoneEntryClass::NAME_LENGTH, name);
    }
    char narrow[PhoneEntryClass::NAME_LENGTH] = {};
    WideToCharString(narrow, Entry->Name, PhoneEntryClass::NAME_LENGTH - 1);
    Debug_Line("Name: %s\n", narrow);
    char number[PB_TEXT_CHARS + 1] = {};
    Pb_Read_Number(Window, PE_NUMBER, number, sizeof number);
    Pb_Trim_Narrow(number);
    std::snprintf(Entry->Number, sizeof Entry->Number, "%s", number);
    Debug_Line("Number: %s\n", Entry->Number);
    // The chosen button decides: with the defaults checked, the working copy is dropped and the
    // entry gets the markers that mean no settings of its own.
    if (Pb_Send(Window, PE_OWN, PB_BM_GETCHECK) == 1)
        Entry->Settings = Settings;
    else
        Set_Phone_Defaults(Entry->Settings);
    Debug_Line("Settings: Port %d, Baud %d\n", Entry->Settings.Port, Entry->Settings.Baud);
}

INT_PTR CALLBACK Edit_Phone_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam))
        return handled;
    if (message == ODM_CREATED) {
        Pb_Send(window, PE_NAME, PB_EM_LIMITTEXT, PB_TEXT_CHARS);
        Pb_Send(window, PE_NUMBER, PB_EM_LIMITTEXT, PB_TEXT_CHARS);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* const editor = Pb_Owner<PhoneEntryEdit>(window);
    if (editor == nullptr) return FALSE;
    int const id = LOWORD(wparam);
    int const code = HIWORD(wparam);
    switch (id) {
    case PE_OK:
        if (code == 0) {
            // Save reads the controls, so it has to run while the window exists; Result then lets
            // the pump end and the window close.
            editor->Save();
            editor->Result = 1;
        }
        break;
    case PE_CANCEL:
        if (code == 0) editor->Result = 2;
        break;
    case PE_NUMBER:
        // 0x200 is the edit control's notice of lost focus. The text is read, trimmed and put
        // back, so the player sees what will be stored.
        if (code == 0x200 || code == 0x501) {
            char text[65] = {};
            Pb_Send(window, id, PB_GETTEXTA, 64, LPARAM(text));
            Pb_Trim_Narrow(text);
            Pb_Send(window, id, PB_SETTEXTA, 0, LPARAM(text));
        }
        break;
    case PE_NAME:
        if (code == 0x200 || code == 0x501) {
            WCHAR text[65] = {};
            Pb_Send(window, id, PB_GETTEXTW, 64, LPARAM(text));
            Pb_Trim_Wide(text);
            Pb_Send(window, id, PB_SETTEXTW, 0, LPARAM(text));
        }
        break;
    case PE_DEFAULTS:
        // The two buttons are set by hand so that one is checked and the other is not. The working
        // copy of the settings is kept, so going back to own settings loses nothing.
        Pb_Send(window, PE_DEFAULTS, PB_BM_SETCHECK, 1);
        Pb_Send(window, PE_OWN, PB_BM_SETCHECK, 0);
        break;
    case PE_OWN: {
        Pb_Send(window, PE_OWN, PB_BM_SETCHECK, 1);
        Pb_Send(window, PE_DEFAULTS, PB_BM_SETCHECK, 0);
        Pb_Hide(window);
        SerialEdit settings{};
        // Runs a third dialog with its own pump inside this handler. It is given the editor's
        // working copy, not the entry, so cancelling the editor still discards what was set there.
        settings.Dialog(&editor->Settings);
        Pb_Show(window);
        break;
    }
    default:
        break;
    }
    return TRUE;
}
