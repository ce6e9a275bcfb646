// A dialog's preparation when it opens: every window subclassed with its record, edit fields
// swapped for the layer's own entry windows, and the colour defaults.
#include <cstring>
#include <utility>
#include <strings.h>

#include "foundation/strtable.h"
#include "frontend/windlg.h"
#include "input/recorder.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"

namespace {
// The list window's styles that stand in for an edit field.
constexpr DWORD LIST_OWNER_DRAW_FIXED = 0x0010;
constexpr DWORD LIST_NO_INTEGRAL_HEIGHT = 0x0100;
} // namespace

namespace OwnerDraw {

// In place before any dialog paints, whether or not one was prepared.
#define OWNERDRAW_DEFINE_DEFAULT(type, expansion, base, value) type OWNERDRAW_NAME(expansion, base) = value;
OWNERDRAW_DEFAULTS(OWNERDRAW_DEFINE_DEFAULT)
#undef OWNERDRAW_DEFINE_DEFAULT

void OWNERDRAW_NAME(Initialize, Init_Default_Colors)() {
// The list that defines the defaults is expanded again here, so an entry added to it is both
// defined at start-up and reset by this function.
#define OWNERDRAW_RESET_DEFAULT(type, expansion, base, value) OWNERDRAW_NAME(expansion, base) = value;
    OWNERDRAW_DEFAULTS(OWNERDRAW_RESET_DEFAULT)
#undef OWNERDRAW_RESET_DEFAULT
}

bool Classes_Registered;

namespace {

// Window class names are compared without regard to case, as Windows itself treats them.
bool Same_Class(char const* a, char const* b) {
    return strcasecmp(a, b) == 0;
}

// The owner-draw procedure and class code of a class; a button's by its style's low four bits.
WNDPROC Class_Procedure(char const* name, DWORD style, int& code) {
    struct Row {
        char const* name;
        WNDPROC procedure;
        int code;
    };
    static Row const rows[] = {
        {"ScrollBar", ScrollBarHandler, 8},
        {"ListBox", ListBoxHandler, 4},
        {"ComboBox", ComboBoxHandler, 3},
        {"msctls_trackbar32", TrackBarHandler, 7},
        {"msctls_progress32", ProgressHandler, 6},
        {"NewEdit", NewEditHandler, 1},
        {"Edit", EditHandler, 1},
        {"Static", StaticHandler, 2},
        {"SysTabControl32", SysTabHandler, 10},
    };
    // The first matching row wins and the style plays no part; only buttons, handled after the
    // loop, are told apart by style.
    for (Row const& row : rows) {
        if (Same_Class(name, row.name)) {
            code = row.code;
            return row.procedure;
        }
    }
    if (Same_Class(name, "Button")) {
        code = 0;
        // Tested as bit sets in this order, so that style 11 (which holds 3) is the owner button.
        if ((style & 7) == 7) return GroupBoxButtonHandler;
        // Style 11 also passes the test for 3 below, so the wider pattern has to come first. A
        // plain push button, style 0 or 1, matches none of the four and gets a null procedure with
        // code 0.
        if ((style & 11) == 11) return OwnerDrawButtonHandler;
        if ((style & 3) == 3) return CheckBoxButtonHandler;
        if ((style & 9) == 9) return AutoRadioButtonHandler;
        return nullptr;
    }
    if (Same_Class(name, "msctls_hotkey32")) {
        code = 9;
        return HotkeyHandler;
    }
    // Any other class ends here, the dialog's own window included when its class is not in the
    // table. Code 11 is also what a new WinData starts with.
    code = 11;
    return SysListViewHandler;
}

} // namespace

LRESULT CALLBACK New_Edit_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

void Register_Window_Classes() {
    if (Classes_Registered) return;
    // Redraw on both size changes; the entry field also draws in its parent's context.
    struct Class {
        char const* name;
        UINT style;
        WNDPROC procedure;
    };
    // Style 3 is CS_VREDRAW and CS_HREDRAW together; 131 is 128 + 3, which adds CS_PARENTDC.
    Class const classes[] = {{"ComboDropWin", 3, ComboDropWindowHandler},
                             {"NewEdit", 131, New_Edit_Window_Proc}};
    for (Class const& c : classes) {
        WNDCLASSA description{};
        description.style = c.style;
        description.lpfnWndProc = c.procedure;
        description.hInstance = GetModuleHandleA(nullptr);
        description.lpszClassName = c.name;
        RegisterClassA(&description);
    }
    Classes_Registered = true;
}

// Runs before the controls are initialised, so it may be the first to need a window's record and
// adds one if there is none. The return value of 1 keeps EnumChildWindows going, as in the other
// callbacks here.
BOOL CALLBACK Set_Paint_Disabled(HWND window, LPARAM flag) {
    WinData* data = Find_Data(window);
    if (data == nullptr) {
        Dialogs.add(window, WinData());
        data = Find_Data(window);
    }
    data->PaintDisabled = static_cast<int>(flag);
    return 1;
}

BOOL CALLBACK Replace_Edit(HWND window, LPARAM) {
    DWORD const style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // Cleared for every child before the early returns, because New_Edit_Info accepts a window
    // only while its user data still points to its info.
    tv2port_set_window_ptr(window, GWLP_USERDATA, 0);
    // Passes only windows that are visible and not disabled. An edit field already replaced is
    // hidden and disabled, so preparing the dialog again does not give it a second entry window.
    if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) return 1;
    char name[129] = {};
    GetClassNameA(window, name, sizeof name);
    if (!Same_Class(name, "Edit")) return 1;

    HWND const parent = GetParent(window);
    RECT box{};
    RECT parent_box{};
    OwnerDraw_GetRectangle(window, &box);
    OwnerDraw_GetRectangle(parent, &parent_box);
    // WS_VISIBLE is left out: the entry stays hidden until its info is attached and the edit field
    // is out of the way.
    DWORD const list_style =
        WS_CHILD | LIST_NO_INTEGRAL_HEIGHT | LIST_OWNER_DRAW_FIXED | (style & WS_TABSTOP);
    HWND const entry = CreateWindowExA(0, "ListBox", nullptr, list_style, box.left - parent_box.left,
                                       box.top - parent_box.top, box.right - box.left, box.bottom - box.top,
                                       parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Without an entry window the edit field stays as it was, visible and enabled.
    if (entry == nullptr) return 1;
    Attach_New_Edit_Info(entry, static_cast<int>(style));
    EnableWindow(window, FALSE);
    ShowWindow(window, SW_HIDE);
    EnableWindow(entry, TRUE);
    ShowWindow(entry, SW_SHOW);
    // The two windows trade control ids, so that code looking up the field by its id reaches the
    // entry. The edit's id is read first because the next call overwrites it.
    int const id = GetDlgCtrlID(window);
    SetWindowLongA(window, GWL_ID, GetDlgCtrlID(entry));
    SetWindowLongA(entry, GWL_ID, id);
    return 1;
}

// Set before a preparation to withhold ODM_INITCONTROL from the dialog itself; the children still
// receive theirs. It is cleared when used, so it holds for one dialog only.
bool HoldDialogNotice = false;

namespace {

BOOL Initialize_Control(HWND window, LPARAM parameter, bool notice);

} // namespace

BOOL CALLBACK InitializeCtrl(HWND window, LPARAM parameter) {
    return Initialize_Control(window, parameter, true);
}

namespace {

BOOL Initialize_Control(HWND window, LPARAM parameter, bool notice) {
    char name[129] = {};
    GetClassNameA(window, name, 128);
    DWORD const style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    Add_Audio_File_Window(window);

    // Done for each window, so a default colour changed while one control is initialised is back
    // in place before the next one starts.
    OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
#if TV2_EDITION_QM
    bool& ready = Game::PCXInitialized;
#else
    bool& ready = Masks_Ready;
#endif
    // The masks and images are set up once, by the first window to get here, and shared by all
    // later ones.
    if (!ready) {
        ODInitMasks();
        ODCacheImages();
        ready = true;
    }

    // An entry window is a real ListBox to Windows. Taking the name from its info makes the table
    // choose NewEditHandler instead of ListBoxHandler.
    NewEditInfo const* const info = New_Edit_Info(window);
    if (info != nullptr) std::strcpy(name, info->ClassName);

    int code = 11;
    WNDPROC const chosen = Class_Procedure(name, style, code);

    // A second subclassing would make the common procedure its own previous one and loop: the
    // first previous procedure stays, and only what the record takes from the call is refreshed.
    if (!DialogProcs.contains(window)) {
        WNDPROC const previous = reinterpret_cast<WNDPROC>(
            tv2port_set_window_ptr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(DefaultHandler)));
        DialogProcs.add(window, previous);
        SubclassProcs.add(window, chosen);
    } else {
        SubclassProcs.updateValue(window, chosen);
    }

    WinData* data = Find_Data(window);
    if (data == nullptr) {
        Dialogs.add(window, WinData());
        data = Find_Data(window);
    }
    data->Param = parameter;
    data->ClassCode = code;
    if (info != nullptr) data->EditStyle = info->EditStyle;

    char text[2048] = {};
    // The window now answers through DefaultHandler, so the text is asked of the procedure it had
    // before. That text then serves as the key for the string table.
    CallWindowProcA(Find_Original_Proc(window), window, WM_GETTEXT, sizeof text,
                    reinterpret_cast<LPARAM>(text));
    text[sizeof text - 1] = 0;
    if (text[0] != 0) {
        data->Set_Wide_Text(StringTable::LoadString(text, nullptr, "ownrdraw", 0));
    } else {
        data->Set_Wide_Text(nullptr);
    }

    data->TextIsNarrow = 0;
    // Sent last, so that the handler finds the procedures, class code and text already in the
    // record.
    if (notice) SendMessageA(window, ODM_INITCONTROL, 0, 0);
    return 1;
}

} // namespace

// The order matters. Painting is held off while windows are half prepared, and edit fields are
// replaced before the controls are initialised, so that the second enumeration also finds the new
// entry windows and subclasses them. The dialog comes after its children, so its notice is sent
// when theirs have been handled. Painting is allowed again at the end.
int PrepareDialogChildControls(HWND dialog, LPARAM parameter) {
    if (!Classes_Registered) Register_Window_Classes();
    CurrentDialogHwnd = dialog;
    EnumChildWindows(dialog, Set_Paint_Disabled, 1);
    Set_Paint_Disabled(dialog, 1);
    EnumChildWindows(dialog, Replace_Edit, 0);
    EnumChildWindows(dialog, InitializeCtrl, parameter);
    Initialize_Control(dialog, parameter, !std::exchange(HoldDialogNotice, false));
    EnumChildWindows(dialog, Set_Paint_Disabled, 0);
    Set_Paint_Disabled(dialog, 0);
    return 1;
}

} // namespace OwnerDraw
