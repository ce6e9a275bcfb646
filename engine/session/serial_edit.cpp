/*
 * Runs the serial settings dialog on a working copy of the caller's settings and hands the copy
 * back only when OK succeeds. Init fills the controls from that copy, the dialog procedure routes
 * clicks and committed edits to the SerialEdit methods, and Save reads the controls back and tries
 * the port. The port and call-waiting combos each have a custom entry, whose value is typed in an
 * edit shown for the purpose and then written into the entry's text, where Save finds it. The init
 * strings work differently: they are added to and deleted from Session at once, so Cancel does not
 * take those changes back.
 */
#include "session/serial_edit.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "net/modem_registry.h"
#include "net/nullmgr.h"
#include "session/modal_dialog.h"

namespace {

// SE_OK and SE_CANCEL have the values of the standard IDOK and IDCANCEL, so Return in a plain edit
// arrives as SE_OK.
enum : int {
    SE_SETTINGS_DIALOG = 237,
    SE_OK = 1,
    SE_CANCEL = 2,
    SE_ERROR_CORRECTION = 1002,
    SE_COMPRESSION = 1003,
    SE_PORT = 1623,
    SE_BAUD = 1624,
    SE_CALL_WAIT = 1625,
    SE_CALL_WAIT_EDIT = 1626,
    SE_PULSE = 1627,
    SE_TONE = 1628,
    SE_INIT_EDIT = 1629,
    SE_INIT_LIST = 1630,
    SE_PORT_EDIT = 1631,
    SE_INIT_DELETE = 1632,
    SE_INIT_ADD = 1633,
};

// The messages below 0x400 are the standard edit, button, combo and list ones; those from 1204 up
// go to the owner-drawn controls, where an A at the end takes char text and a W takes WCHAR text.
// The last two values are notification codes compared with the high word of wparam, not messages
// to send.
enum : UINT {
    SE_EM_LIMITTEXT = 0xC5,
    SE_BM_GETCHECK = 0xF0,
    SE_BM_SETCHECK = 0xF1,
    SE_CB_DELETESTRING = 0x144,
    SE_CB_GETCOUNT = 0x146,
    SE_CB_GETCURSEL = 0x147,
    SE_CB_RESETCONTENT = 0x14B,
    SE_CB_SETCURSEL = 0x14E,
    SE_CB_GETITEMDATA = 0x150,
    SE_CB_SETITEMDATA = 0x151,
    SE_LB_DELETESTRING = 0x182,
    SE_LB_RESETCONTENT = 0x184,
    SE_LB_SETCURSEL = 0x186,
    SE_LB_GETCURSEL = 0x188,
    SE_LB_GETCOUNT = 0x18B,
    SE_LB_SETTOPINDEX = 0x197,
    SE_SETTEXTA = 1204,
    SE_GETTEXTA = 1205,
    SE_LB_GETTEXTA = 1207,
    SE_CB_ADDSTRINGA = 1212,
    SE_CB_GETLBTEXTA = 1213,
    SE_CB_INSERTSTRINGW = 1217,
    SE_CB_ADDSTRINGW = 1218,
    SE_LB_ADDSTRINGA = 1224,
    SE_ENTERKEY = 1242,
    SE_CBN_SELCHANGE = 1,
    SE_LBN_DBLCLK = 2,
};

// Lengths are in characters without the terminator. The others are item data: in the port combo 0
// to 3 are the fixed ports, 4 the custom entry and 5 upwards the modems; in the call-waiting combo
// 3 is the custom entry.
enum {
    SE_INIT_CHARS = 40,
    SE_PORT_CHARS = 62,
    SE_WAIT_CHARS = 15,
    SE_PORT_CUSTOM = 4,
    SE_FIRST_MODEM = 5,
    SE_WAIT_CUSTOM = 3,
};

// The position here is the item data of the port entry. SePortLabels and the hex texts in Set_Port
// must keep the same order.
int const SePortAddresses[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
char const* const SePortLabels[4] = {"TXT_COM1", "TXT_COM2", "TXT_COM3", "TXT_COM4"};
// The position is the item data of the baud entry, and the switch in Build_Baud_Rate_Listbox
// relies on this order.
WCHAR const* const baudname[6] = {u"14400", u"19200", u"28800", u"38400", u"57600", u"115200"};

// A missing control gives -1, the same value the combo and list messages return for an error, so
// one test for a negative result covers both.
LRESULT Se_Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return -1;
    return SendMessageA(control, message, wparam, lparam);
}

// Works in place. The end is cut first, so a text of spaces only becomes empty and the second loop
// stops at once; the move takes the terminator along. The casts matter because isspace is
// undefined for negative char values.
void Se_Trim(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) text[--length] = '\0';
    size_t start = 0;
    while (text[start] != '\0' && std::isspace(static_cast<unsigned char>(text[start]))) start++;
    if (start > 0) std::memmove(text, text + start, length - start + 1);
}

void Se_Upper(char* text) {
    for (; *text != '\0'; text++) *text = char(std::toupper(static_cast<unsigned char>(*text)));
}

// The part of an entry text after its first "-", trimmed; null when there is no "-".
char const* Se_Value_Of(char const* text, char* buffer, size_t size) {
    // Only the first "-" counts, so a value may hold one itself: "Custom - A-B" gives "A-B".
    // Se_Custom_Text is called with a single space as separator, so the "-" has to come from the
    // TXT_CUSTOM text; without it a custom value cannot be read back from its entry.
    char const* dash = std::strchr(text, '-');
    if (dash == nullptr) return nullptr;
    std::snprintf(buffer, size, "%s", dash + 1);
    Se_Trim(buffer);
    return buffer;
}

// Copies at most `chars` characters and always terminates. `size` must be at least 1, and the two
// ranges must not overlap.
void Se_Copy_Cut(char* to, size_t size, char const* from, size_t chars) {
    size_t length = std::strlen(from);
    if (length > chars) length = chars;
    if (length >= size) length = size - 1;
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// Finds an entry by its item data, as position and data can differ: with two modems listed the
// custom port entry is added at position 6 but carries data 4. Returns -1 when no entry has the
// data; a missing combo counts as -1 entries and ends there too.
int Se_Combo_Index(HWND dialog, int id, int data) {
    int const count = int(Se_Send(dialog, id, SE_CB_GETCOUNT));
    for (int i = 0; i < count; i++)
        if (int(Se_Send(dialog, id, SE_CB_GETITEMDATA, WPARAM(i))) == data) return i;
    return -1;
}

// Leaves the selection as it was when no entry carries the data.
void Se_Select_Data(HWND dialog, int id, int data) {
    int const at = Se_Combo_Index(dialog, id, data);
    if (at >= 0) Se_Send(dialog, id, SE_CB_SETCURSEL, WPARAM(at));
}

int Se_Selection_Data(HWND dialog, int id) {
    int const at = int(Se_Send(dialog, id, SE_CB_GETCURSEL));
    if (at < 0) return -1;
    return int(Se_Send(dialog, id, SE_CB_GETITEMDATA, WPARAM(at)));
}

// The message carries no buffer size, so the text lands in a large local first and is then cut to
// the caller's size. A negative position gives an empty text.
void Se_Combo_Text(HWND dialog, int id, int at, char* buffer, size_t size) {
    char text[512] = {};
    if (at >= 0) Se_Send(dialog, id, SE_CB_GETLBTEXTA, WPARAM(at), LPARAM(text));
    text[sizeof text - 1] = '\0';
    std::snprintf(buffer, size, "%s", text);
}

// Puts `text` in place of the entry of item data `data`, keeping its data, and selects it.
void Se_Replace_Entry(HWND dialog, int id, int data, WCHAR const* text) {
    // The text is changed by deleting the entry and inserting a new one at the same position. The
    // item data and the selection go with the old entry, so both are set again; without the data
    // later searches would no longer find the entry.
    int at = Se_Combo_Index(dialog, id, data);
    if (at < 0) return;
    Se_Send(dialog, id, SE_CB_DELETESTRING, WPARAM(at));
    at = int(Se_Send(dialog, id, SE_CB_INSERTSTRINGW, WPARAM(at), LPARAM(text)));
    if (at < 0) return;
    Se_Send(dialog, id, SE_CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    Se_Send(dialog, id, SE_CB_SETCURSEL, WPARAM(at));
}

// "<custom text> <value>" as one wide text.
void Se_Custom_Text(WCHAR* out, size_t size, char const* separator, char const* value) {
    // Each part stops one short of `size`, leaving room for the terminator; a missing TXT_CUSTOM
    // just adds nothing. Going through unsigned char keeps characters above 127 from being
    // sign-extended when widened.
    WCHAR const* custom = StringTable::LoadString("TXT_CUSTOM");
    size_t n = 0;
    for (; custom != nullptr && custom[n] != 0 && n + 1 < size; n++) out[n] = custom[n];
    for (char const* p = separator; *p != '\0' && n + 1 < size; p++)
        out[n++] = WCHAR(static_cast<unsigned char>(*p));
    for (char const* p = value; *p != '\0' && n + 1 < size; p++)
        out[n++] = WCHAR(static_cast<unsigned char>(*p));
    out[n] = 0;
}

// A missing button answers -1 and so counts as not checked.
bool Se_Checked(HWND dialog, int id) {
    return Se_Send(dialog, id, SE_BM_GETCHECK) == 1;
}

void Se_Check(HWND dialog, int id, bool on) {
    Se_Send(dialog, id, SE_BM_SETCHECK, on ? 1 : 0);
}

void Se_Tell(char const* label) {
    BKMessageBox::Process(StringTable::LoadString(label), StringTable::LoadString("TXT_OK"));
}

SerialEdit* Se_Editor_Of(HWND window) {
    return reinterpret_cast<SerialEdit*>(tv2port_get_dialog_user(window));
}

} // namespace

// The caller's settings are written only when Result is 1; a null pointer, a dialog that fails to
// run and Cancel all leave them untouched. Init is passed as a callback because it needs the
// controls of a window that already exists.
bool SerialEdit::Dialog(SerialSettingsType* settings) {
    if (settings == nullptr) return false;
    if (!Run_Modal_Dialog(*this, SE_SETTINGS_DIALOG, Com_Settings_Dialog_Proc, [&] { Init(settings); }))
        return false;
    if (Result != 1) return false;
    *settings = Settings;
    return true;
}

// The owner-draw code sees every message first and a nonzero answer from it ends the handling
// here. The text limits are set before the editor is looked up, as they need only the window.
INT_PTR CALLBACK Com_Settings_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam))
        return handled;
    if (message == ODM_CREATED) {
        Se_Send(window, SE_INIT_EDIT, SE_EM_LIMITTEXT, SE_INIT_CHARS);
        Se_Send(window, SE_PORT_EDIT, SE_EM_LIMITTEXT, SE_PORT_CHARS);
        Se_Send(window, SE_CALL_WAIT_EDIT, SE_EM_LIMITTEXT, SE_WAIT_CHARS);
        return FALSE;
    }
    SerialEdit* const edit = Se_Editor_Of(window);
    if (edit == nullptr) return FALSE;
    int id = LOWORD(wparam);
    int code = HIWORD(wparam);
    // Return in an edit commits its text, as a new line in it would: the owner-drawn edit tells it
    // itself, a plain one's comes as the default command while the edit has the focus.
    HWND const committed = message == SE_ENTERKEY                 ? reinterpret_cast<HWND>(lparam)
                           : message == WM_COMMAND && id == SE_OK ? GetFocus()
                                                                  : nullptr;
    // The parent test accepts only direct children of this dialog; 0 matches none of the three
    // edits below.
    int const from = committed != nullptr && GetParent(committed) == window ? GetDlgCtrlID(committed) : 0;
    if (from == SE_PORT_EDIT || from == SE_CALL_WAIT_EDIT || from == SE_INIT_EDIT) {
        id = from;
        // 0x501 is EN_MAXTEXT and stands here for "commit". Changing the id as well keeps Return
        // in one of these edits from being taken as OK and closing the dialog.
        code = 0x501;
    } else if (message != WM_COMMAND) {
        return FALSE;
    }
    switch (id) {
    case SE_OK:
        if (code != 0) break;
        // The custom edits take their text when the focus leaves them for OK.
        edit->Set_Port();
        edit->Set_Init_String();
        // Save reads the combos, not the edits, so both pending edits have to be committed before
        // it. When it fails Result is not set here and the user can correct the settings.
        if (edit->Save()) edit->Result = 1;
        break;
    case SE_CANCEL:
        if (code == 0) edit->Result = 2;
        break;
    case SE_ERROR_CORRECTION:
    case SE_COMPRESSION:
        if (code != 0) Se_Check(window, id, true);
        break;
    case SE_PULSE:
    case SE_TONE:
        // A click tells with code 0 here: the pair stays one of two either way.
        Se_Check(window, id, true);
        Se_Check(window, id == SE_PULSE ? SE_TONE : SE_PULSE, false);
        break;
    case SE_PORT:
    case SE_CALL_WAIT:
        if (code == SE_CBN_SELCHANGE) {
            int const custom = id == SE_PORT ? SE_PORT_CUSTOM : SE_WAIT_CUSTOM;
            int const at = int(Se_Send(window, id, SE_CB_GETCURSEL));
            if (at >= 0 && int(Se_Send(window, id, SE_CB_GETITEMDATA, WPARAM(at))) == custom) {
                // Set_String takes the value to show from TextBuffer, so the entry's text must be
                // there first.
                Se_Combo_Text(window, id, at, edit->TextBuffer, sizeof edit->TextBuffer);
                edit->Set_String(id == SE_PORT ? SE_PORT_EDIT : SE_CALL_WAIT_EDIT);
            } else {
                SetFocus(nullptr);
            }
        }
        break;
    case SE_CALL_WAIT_EDIT:
        // 0x200 is EN_KILLFOCUS: leaving the edit commits as well as Return does.
        if (code == 0x501 || code == 0x200) edit->Set_Init_String();
        break;
    case SE_PORT_EDIT:
        if (code == 0x501 || code == 0x200) edit->Set_Port();
        break;
    case SE_INIT_EDIT:
        // Unlike the other two edits this one does not commit on losing the focus, and OK does not
        // add its text either; a string enters the list only by Return or the add button.
        if (code == 0x501) edit->Add_Init_String();
        break;
    case SE_INIT_ADD:
        if (code == 0) edit->Add_Init_String();
        break;
    case SE_INIT_DELETE:
        if (code == 0) edit->Delete_Init_String();
        break;
    case SE_INIT_LIST:
        // A double click copies the line into the edit for changing. The line itself stays, so
        // committing a changed text adds a second string.
        if (code == SE_LBN_DBLCLK && Se_Send(window, SE_INIT_LIST, SE_LB_GETCOUNT) > 0) {
            int const at = int(Se_Send(window, SE_INIT_LIST, SE_LB_GETCURSEL));
            if (at >= 0) {
                char text[512] = {};
                Se_Send(window, SE_INIT_LIST, SE_LB_GETTEXTA, WPARAM(at), LPARAM(text));
                text[sizeof text - 1] = '\0';
                Se_Copy_Cut(edit->TextBuffer, sizeof edit->TextBuffer, text, sizeof edit->TextBuffer - 1);
                Se_Send(window, SE_INIT_EDIT, SE_SETTEXTA, 0, LPARAM(edit->TextBuffer));
                SetFocus(GetDlgItem(window, SE_INIT_EDIT));
            }
        }
        break;
    default:
        break;
    }
    return TRUE;
}

// Port 0, IRQ -1 and baud -1 mean not set and become 0x2F8, 3 and 57600. This must come before the
// Build methods, which choose their selections from Settings.
void SerialEdit::Init(SerialSettingsType const* settings) {
    Settings = *settings;
    if (Settings.Port == 0) Settings.Port = 0x2F8;
    if (Settings.IRQ == -1) Settings.IRQ = 3;
    if (Settings.Baud == -1) Settings.Baud = 57600;
    Build_Port_Listbox();
    Build_Baud_Rate_Listbox();
    Build_Call_Wait_Listbox();
    Se_Check(Window, SE_TONE, Settings.DialMethod == 0);
    Se_Check(Window, SE_PULSE, Settings.DialMethod != 0);
    if (Session.InitStrings.Count() == 0) {
        // An empty list gets one default string, so there is something to select.
        // Session.InitStrings holds the blocks from new[] and Delete_Init_String frees them; a
        // block it refuses is freed here. The list box is built after this so that it shows the
        // new string.
        char* block = new (std::nothrow) char[SE_INIT_CHARS + 1];
        if (block != nullptr) {
            std::snprintf(block, SE_INIT_CHARS + 1, "%s", "ATZ");
            if (Session.InitStrings.Add(block))
                Settings.InitStringIndex = 0;
            else
                delete[] block;
        }
    }
    Build_Init_String_Listbox();
    Se_Check(Window, SE_COMPRESSION, Settings.Compression != 0);
    Se_Check(Window, SE_ERROR_CORRECTION, Settings.ErrorCorrection != 0);
}

// Fills the combo in the order fixed ports, modems, custom, then selects by Settings. A modem name
// takes precedence over the port address, and whatever matches no entry is written into the custom
// one.
void SerialEdit::Build_Port_Listbox() {
    Se_Send(Window, SE_PORT, SE_CB_RESETCONTENT);
    for (int i = 0; i < 4; i++) {
        int const at = int(
            Se_Send(Window, SE_PORT, SE_CB_ADDSTRINGW, 0, LPARAM(StringTable::LoadString(SePortLabels[i]))));
        if (at >= 0) Se_Send(Window, SE_PORT, SE_CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    // Empty registry slots are skipped and ModemCount counts only the names found, so names and
    // item data have no gaps: with slots 0 and 3 in use the data are 5 and 6.
    ModemCount = 0;
    for (int i = 0; i < MODEM_SLOTS; i++) {
        ModemRegistryEntryClass modem(i);
        if (modem.ModemName == nullptr || modem.ModemName[0] == '\0') continue;
        Se_Copy_Cut(ModemNames[ModemCount], MODEM_NAME_SIZE, modem.ModemName, MODEM_NAME_SIZE - 1);
        int const at = int(Se_Send(Window, SE_PORT, SE_CB_ADDSTRINGA, 0, LPARAM(ModemNames[ModemCount])));
        if (at >= 0)
            Se_Send(Window, SE_PORT, SE_CB_SETITEMDATA, WPARAM(at), LPARAM(ModemCount + SE_FIRST_MODEM));
        ModemCount++;
    }
    int const custom =
        int(Se_Send(Window, SE_PORT, SE_CB_ADDSTRINGW, 0, LPARAM(StringTable::LoadString("TXT_CUSTOM"))));
    if (custom >= 0) Se_Send(Window, SE_PORT, SE_CB_SETITEMDATA, WPARAM(custom), LPARAM(SE_PORT_CUSTOM));
    Se_Send(Window, SE_PORT, SE_CB_SETCURSEL, 0);

    WCHAR text[TEXT_LENGTH + 64] = {};
    // The comparison is exact, including case. A name not in the list, such as a typed "COM7" that
    // Save stored as the modem name, comes back as the custom entry's value.
    if (Settings.ModemName[0] != '\0') {
        char name[SerialSettingsType::MODEM_NAME_LENGTH] = {};
        Se_Copy_Cut(name, sizeof name, Settings.ModemName, sizeof name - 1);
        int const count = int(Se_Send(Window, SE_PORT, SE_CB_GETCOUNT));
        for (int i = 0; i < count; i++) {
            char entry[TEXT_LENGTH] = {};
            Se_Combo_Text(Window, SE_PORT, i, entry, sizeof entry);
            if (std::strcmp(entry, name) == 0) {
                Se_Send(Window, SE_PORT, SE_CB_SETCURSEL, WPARAM(i));
                return;
            }
        }
        Se_Custom_Text(text, sizeof text / sizeof text[0], " ", name);
        Se_Replace_Entry(Window, SE_PORT, SE_PORT_CUSTOM, text);
        return;
    }
    for (int i = 0; i < 4; i++) {
        if (Settings.Port == SePortAddresses[i]) {
            Se_Select_Data(Window, SE_PORT, i);
            return;
        }
    }
    // An address outside the table is shown in hex: 0x2E0 gives the custom value "2e0".
    char hex[16] = {};
    std::snprintf(hex, sizeof hex, "%x", unsigned(Settings.Port));
    Se_Custom_Text(text, sizeof text / sizeof text[0], " ", hex);
    Se_Replace_Entry(Window, SE_PORT, SE_PORT_CUSTOM, text);
}

void SerialEdit::Build_Baud_Rate_Listbox() {
    Se_Send(Window, SE_BAUD, SE_CB_RESETCONTENT);
    for (int i = 0; i < 6; i++) {
        int const at = int(Se_Send(Window, SE_BAUD, SE_CB_ADDSTRINGW, 0, LPARAM(baudname[i])));
        if (at >= 0) Se_Send(Window, SE_BAUD, SE_CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    // Position 3 is 38400. It has no case of its own, and a rate not in the table, such as 9600,
    // selects it too.
    int choice = 3;
    switch (Settings.Baud) {
    case 14400:
        choice = 0;
        break;
    case 19200:
        choice = 1;
        break;
    case 28800:
        choice = 2;
        break;
    case 57600:
        choice = 4;
        break;
    case 115200:
        choice = 5;
        break;
    default:
        break;
    }
    Se_Select_Data(Window, SE_BAUD, choice);
}

void SerialEdit::Build_Call_Wait_Listbox() {
    Se_Send(Window, SE_CALL_WAIT, SE_CB_RESETCONTENT);
    // At most four entries are shown, the last of them the custom one. The position in
    // Session.CallWaitStrings is the item data, and Save stores it as CallWaitStringIndex.
    for (int i = 0; i < 4 && i < Session.CallWaitStrings.Count(); i++) {
        WCHAR const* text = Session.CallWaitStrings[i] != nullptr ? Session.CallWaitStrings[i] : u"";
        int const at = int(Se_Send(Window, SE_CALL_WAIT, SE_CB_ADDSTRINGW, 0, LPARAM(text)));
        if (at >= 0) Se_Send(Window, SE_CALL_WAIT, SE_CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    Se_Select_Data(Window, SE_CALL_WAIT, Settings.CallWaitStringIndex);
}

// Lines must stand in the same order as Session.InitStrings, because the list position is used
// directly as the index there when deleting and saving.
void SerialEdit::Build_Init_String_Listbox() {
    Se_Send(Window, SE_INIT_LIST, SE_LB_RESETCONTENT);
    for (int i = 0; i < Session.InitStrings.Count(); i++)
        Se_Send(Window, SE_INIT_LIST, SE_LB_ADDSTRINGA, 0, LPARAM(Session.InitStrings[i]));
    int const count = Session.InitStrings.Count();
    // Index -1 means no string chosen and is kept. With three strings an index of 5 falls back to
    // 0; an empty list or an index below -1 gives -1.
    if (count > 0 && Settings.InitStringIndex >= -1) {
        if (Settings.InitStringIndex >= count) Settings.InitStringIndex = 0;
        if (Settings.InitStringIndex >= 0)
            Se_Send(Window, SE_INIT_LIST, SE_LB_SETCURSEL, WPARAM(Settings.InitStringIndex));
    } else {
        Settings.InitStringIndex = -1;
    }
}

// Opens the edit of a custom entry with the value now in TextBuffer, or empty when that text has
// no "-". The control is shown and enabled before SetFocus, since a disabled window cannot take
// the focus.
void SerialEdit::Set_String(int id) {
    HWND const control = GetDlgItem(Window, id);
    if (control == nullptr) return;
    ShowWindow(control, SW_SHOW);
    EnableWindow(control, TRUE);
    char value[TEXT_LENGTH] = {};
    if (Se_Value_Of(TextBuffer, value, sizeof value) == nullptr) value[0] = '\0';
    SendMessageA(control, SE_SETTEXTA, 0, LPARAM(value));
    SetFocus(control);
}

// Turns the typed port into a selection: "2f8" or "com2" selects the second fixed port, "COM7" or
// "2E0" goes into the custom entry, and "COM" or "COM0" brings a message and leaves the selection
// alone.
void SerialEdit::Set_Port() {
    HWND const control = GetDlgItem(Window, SE_PORT_EDIT);
    // Hiding the edit takes its focus, which tells again: the first telling is the one.
    if (control == nullptr || !IsWindowVisible(control)) return;
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
    char text[65] = {};
    SendMessageA(control, SE_GETTEXTA, 64, LPARAM(text));
    text[63] = '\0';
    Se_Copy_Cut(TextBuffer, sizeof TextBuffer, text, 63);
    Se_Trim(TextBuffer);
    // Upper case first, so the comparisons below match whatever case was typed.
    Se_Upper(TextBuffer);
    char const* const hex[4] = {"3F8", "2F8", "3E8", "2E8"};
    for (int i = 0; i < 4; i++) {
        if (std::strcmp(TextBuffer, hex[i]) == 0) {
            Se_Select_Data(Window, SE_PORT, i);
            return;
        }
    }
    if (std::strncmp(TextBuffer, "COM", 3) != 0) {
        Set_Custom_Port(SE_PORT, SE_PORT_CUSTOM, TextBuffer);
        return;
    }
    char const digit = TextBuffer[3];
    if (digit >= '1' && digit <= '4') {
        Se_Select_Data(Window, SE_PORT, digit - '1');
    } else if (digit >= '5' && digit <= '9') {
        // Drops what follows the digit, so "COM7:" is stored as "COM7".
        TextBuffer[4] = '\0';
        Set_Custom_Port(SE_PORT, SE_PORT_CUSTOM, TextBuffer);
    } else {
        Se_Tell("TXT_INVALID_PORT_ADDRESS");
    }
}

// Serves the call-waiting combo as well as the port one. An entry that is missing or has no "-" is
// left alone, and so is one whose value already equals the text ignoring case: a stored "2e0"
// stays when "2E0" is committed.
void SerialEdit::Set_Custom_Port(int combo, int data, char const* text) {
    int const at = Se_Combo_Index(Window, combo, data);
    if (at < 0) return;
    char entry[TEXT_LENGTH] = {};
    Se_Combo_Text(Window, combo, at, entry, sizeof entry);
    char value[TEXT_LENGTH] = {};
    if (Se_Value_Of(entry, value, sizeof value) == nullptr) return;
    if (strcasecmp(value, text) == 0) return;
    WCHAR wide[TEXT_LENGTH + 64] = {};
    Se_Custom_Text(wide, sizeof wide / sizeof wide[0], " ", text);
    Se_Replace_Entry(Window, combo, data, wide);
}

// Commits the call-waiting edit, not a modem init string. A hidden edit means nothing is pending,
// so OK may call this every time, and the focus loss caused by hiding it does no second commit.
void SerialEdit::Set_Init_String() {
    HWND const control = GetDlgItem(Window, SE_CALL_WAIT_EDIT);
    if (control == nullptr || !IsWindowVisible(control)) return;
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
    char text[17] = {};
    SendMessageA(control, SE_GETTEXTA, 16, LPARAM(text));
    text[SE_WAIT_CHARS] = '\0';
    Se_Copy_Cut(TextBuffer, sizeof TextBuffer, text, SE_WAIT_CHARS);
    Se_Trim(TextBuffer);
    Se_Upper(TextBuffer);
    Set_Custom_Port(SE_CALL_WAIT, SE_WAIT_CUSTOM, TextBuffer);
}

void SerialEdit::Add_Init_String() {
    char text[TEXT_LENGTH + 1] = {};
    Se_Send(Window, SE_INIT_EDIT, SE_GETTEXTA, TEXT_LENGTH, LPARAM(text));
    text[TEXT_LENGTH - 1] = '\0';
    Se_Copy_Cut(TextBuffer, sizeof TextBuffer, text, TEXT_LENGTH - 1);
    // Cleared before the text is checked, so input of spaces only disappears as well.
    Se_Send(Window, SE_INIT_EDIT, SE_SETTEXTA, 0, LPARAM(""));
    Se_Trim(TextBuffer);
    if (TextBuffer[0] == '\0') return;
    Se_Upper(TextBuffer);
    // The list's blocks hold 40 characters; a longer text (a pasted one) is cut there.
    TextBuffer[SE_INIT_CHARS] = '\0';
    // The search uses the trimmed, upper-cased and cut text, just as it would be stored: typing "
    // atz" selects an existing "ATZ" and adds nothing.
    int at = -1;
    for (int i = 0; i < Session.InitStrings.Count(); i++) {
        if (Session.InitStrings[i] != nullptr && std::strcmp(Session.InitStrings[i], TextBuffer) == 0) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        char* block = new (std::nothrow) char[SE_INIT_CHARS + 1];
        if (block == nullptr) return;
        Se_Copy_Cut(block, SE_INIT_CHARS + 1, TextBuffer, SE_INIT_CHARS);
        // The line goes into the list box first and is taken out again if Session refuses the
        // block, so the two keep the same strings at the same positions.
        at = int(Se_Send(Window, SE_INIT_LIST, SE_LB_ADDSTRINGA, 0, LPARAM(block)));
        if (at < 0 || !Session.InitStrings.Add(block)) {
            if (at >= 0) Se_Send(Window, SE_INIT_LIST, SE_LB_DELETESTRING, WPARAM(at));
            delete[] block;
            return;
        }
    }
    Se_Send(Window, SE_INIT_LIST, SE_LB_SETCURSEL, WPARAM(at));
    Se_Send(Window, SE_INIT_LIST, SE_LB_SETTOPINDEX, WPARAM(at));
    Settings.InitStringIndex = at;
}

// Removes the line, frees the block and then drops its slot; the block must be freed while the
// index still leads to it.
void SerialEdit::Delete_Init_String() {
    int const count = int(Se_Send(Window, SE_INIT_LIST, SE_LB_GETCOUNT));
    int const at = int(Se_Send(Window, SE_INIT_LIST, SE_LB_GETCURSEL));
    if (count <= 0 || at < 0 || at >= Session.InitStrings.Count()) return;
    Se_Send(Window, SE_INIT_LIST, SE_LB_DELETESTRING, WPARAM(at));
    delete[] Session.InitStrings[at];
    Session.InitStrings.Delete_Index(at);
    int const left = Session.InitStrings.Count();
    // The selection stays at the same position, or moves up when the last line went: of three
    // strings, deleting index 2 selects 1 and deleting index 0 selects 0 again, the former second.
    // Deleting the only string gives -1.
    int const next = left == 0 ? -1 : (at >= left ? at - 1 : at);
    if (next >= 0) {
        Se_Send(Window, SE_INIT_LIST, SE_LB_SETCURSEL, WPARAM(next));
        Se_Send(Window, SE_INIT_LIST, SE_LB_SETTOPINDEX, WPARAM(next));
    }
    Settings.InitStringIndex = next;
}

// Reads the controls into Settings and succeeds only if the port can be detected. After a failure
// Settings already holds the new values, but the caller's copy is not touched.
bool SerialEdit::Save() {
    Debug_Line("Reading serial settings dialog\n");
    Settings.ModemName[0] = '\0';
    // Port stays 1 whenever a modem or custom entry is chosen; ModemName then tells what to open.
    // Both are reset first so that nothing remains of the earlier choice.
    Settings.Port = 1;
    int const port = Se_Selection_Data(Window, SE_PORT);
    if (port >= 0 && port < 4) {
        Settings.Port = SePortAddresses[port];
    } else if (port >= 0) {
        char entry[TEXT_LENGTH] = {};
        Se_Combo_Text(Window, SE_PORT, int(Se_Send(Window, SE_PORT, SE_CB_GETCURSEL)), entry, sizeof entry);
        // A custom entry gives only the part after its "-", so a custom value "2E0" is stored in
        // ModemName as text; a modem entry gives its whole text.
        if (port == SE_PORT_CUSTOM) {
            char value[TEXT_LENGTH] = {};
            if (Se_Value_Of(entry, value, sizeof value) != nullptr)
                Se_Copy_Cut(Settings.ModemName, sizeof Settings.ModemName, value, SE_PORT_CHARS);
        } else {
            Se_Copy_Cut(Settings.ModemName, sizeof Settings.ModemName, entry, SE_PORT_CHARS);
        }
    }
    Debug_Line("Port: %lx\n", long(Settings.Port));
    Debug_Line("Modem: %s\n", Settings.ModemName);

    int const baud = Se_Selection_Data(Window, SE_BAUD);
    // With no valid selection the earlier baud rate is kept.
    if (baud >= 0 && baud < 6) {
        char text[16] = {};
        WideToCharString(text, baudname[baud], int(sizeof text) - 1);
        std::sscanf(text, "%d", &Settings.Baud);
    }
    Debug_Line("Baud: %ld\n", long(Settings.Baud));

    int const init = int(Se_Send(Window, SE_INIT_LIST, SE_LB_GETCURSEL));
    // -1 records that no init string is selected.
    Settings.InitStringIndex = Session.InitStrings.Count() == 0 || init < 0 ? -1 : init;

    Settings.CallWaitString[0] = '\0';
    int const wait_at = int(Se_Send(Window, SE_CALL_WAIT, SE_CB_GETCURSEL));
    int const wait = Se_Selection_Data(Window, SE_CALL_WAIT);
    // Without a selection the earlier index is kept, while CallWaitString has already been
    // emptied; it is filled only for the custom entry.
    if (wait >= 0) Settings.CallWaitStringIndex = wait;
    if (wait == SE_WAIT_CUSTOM) {
        char entry[TEXT_LENGTH] = {};
        Se_Combo_Text(Window, SE_CALL_WAIT, wait_at, entry, sizeof entry);
        char value[TEXT_LENGTH] = {};
        if (Se_Value_Of(entry, value, sizeof value) != nullptr)
            Se_Copy_Cut(Settings.CallWaitString, sizeof Settings.CallWaitString, value, SE_WAIT_CHARS);
    }

    // Only the pulse button is read, as the dialog procedure keeps the pair opposite.
    Settings.DialMethod = Se_Checked(Window, SE_PULSE) ? 1 : 0;
    Debug_Line("DialMethod: %s\n", Settings.DialMethod == 0 ? "Tone" : "Pulse");
    Settings.ErrorCorrection = Se_Checked(Window, SE_ERROR_CORRECTION) ? 1 : 0;
    Settings.Compression = Se_Checked(Window, SE_COMPRESSION) ? 1 : 0;

    // Every result but 0 keeps the dialog from being accepted; only 1 and 2 tell the user why.
    switch (NullModemClass::Detect_Port(&Settings)) {
    case 0:
        return true;
    case 1:
        Se_Tell("TXT_UNABLE_TO_OPEN_PORT");
        return false;
    case 2:
        Se_Tell("TXT_IRQ_ALREADY_IN_USE");
        return false;
    default:
        return false;
    }
}
