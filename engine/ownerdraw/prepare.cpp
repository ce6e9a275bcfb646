// A dialog's preparation when it opens: every window subclassed with its record, edit fields
// swapped for the layer's own entry windows, and the colour defaults.
#include <cstring>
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

int OWNERDRAW_NAME(ControlInsetPx, Border_Width);
int OWNERDRAW_NAME(ScrollButtonBevelAlpha, Glow_Color);
COLORREF OWNERDRAW_NAME(PrimaryTextColor, Text_Color);
COLORREF OWNERDRAW_NAME(AltComboTextColor, Highlight_Text_Color);
COLORREF OWNERDRAW_NAME(ImeCompositionTextColor, Tab_Text_Color);
COLORREF OWNERDRAW_NAME(CaretColor, White_Color);
COLORREF OWNERDRAW_NAME(ListSelectionFillColor, Fill_Color);
COLORREF OWNERDRAW_NAME(AltSelectionFillColor, Pressed_Fill_Color);
COLORREF OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color);
COLORREF OWNERDRAW_NAME(AltBorderColor, Alternate_Frame_Color);
#if TV2_EDITION_QM
COLORREF BevelLightColor;
COLORREF BevelShadowColor;
#endif
COLORREF OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color);
COLORREF OWNERDRAW_NAME(AltDisabledTextColor, Light_Grey_Color);
COLORREF OWNERDRAW_NAME(DisabledBorderColor, Frame_Color);
COLORREF OWNERDRAW_NAME(AltDisabledBorderColor, Dark_Grey_Color);
int OWNERDRAW_NAME(DisabledOverlayAlpha, Dim_Alpha);
COLORREF OWNERDRAW_NAME(SelectedTabTextColor, Olive_Color);
COLORREF OWNERDRAW_NAME(TooltipBackgroundColor, Dark_Brown_Color);

void OWNERDRAW_NAME(Initialize, Init_Default_Colors)() {
    OWNERDRAW_NAME(ControlInsetPx, Border_Width) = 1;
    OWNERDRAW_NAME(ScrollButtonBevelAlpha, Glow_Color) = 127;
    OWNERDRAW_NAME(PrimaryTextColor, Text_Color) = 0x00FFFF;
    OWNERDRAW_NAME(AltComboTextColor, Highlight_Text_Color) = 0xEEEEEE;
    OWNERDRAW_NAME(ImeCompositionTextColor, Tab_Text_Color) = 0x009F9F;
    OWNERDRAW_NAME(CaretColor, White_Color) = 0xFFFFFF;
    OWNERDRAW_NAME(ListSelectionFillColor, Fill_Color) = 0x0000FF;
    OWNERDRAW_NAME(AltSelectionFillColor, Pressed_Fill_Color) = 0x626262;
    OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color) = 0x0000FF;
    OWNERDRAW_NAME(AltBorderColor, Alternate_Frame_Color) = 0x929292;
#if TV2_EDITION_QM
    BevelLightColor = 0xC5BEA7;
    BevelShadowColor = 0x807A68;
#endif
    OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color) = 0x00009F;
    OWNERDRAW_NAME(AltDisabledTextColor, Light_Grey_Color) = 0x8F8F8F;
    OWNERDRAW_NAME(DisabledBorderColor, Frame_Color) = 0x00009F;
    OWNERDRAW_NAME(AltDisabledBorderColor, Dark_Grey_Color) = 0x646464;
    OWNERDRAW_NAME(DisabledOverlayAlpha, Dim_Alpha) = 96;
    OWNERDRAW_NAME(SelectedTabTextColor, Olive_Color) = 0x00AAAA;
    OWNERDRAW_NAME(TooltipBackgroundColor, Dark_Brown_Color) = 0x221B0B;
}

namespace {

bool Classes_Registered;

// The defaults are in place before any dialog paints, whether or not one was prepared.
struct DefaultsAtStart {
    DefaultsAtStart() { OWNERDRAW_NAME(Initialize, Init_Default_Colors)(); }
} const defaults_at_start;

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
        if ((style & 11) == 11) return OwnerDrawButtonHandler;
        if ((style & 3) == 3) return CheckBoxButtonHandler;
        if ((style & 9) == 9) return AutoRadioButtonHandler;
        return nullptr;
    }
    if (Same_Class(name, "msctls_hotkey32")) {
        code = 9;
        return HotkeyHandler;
    }
    code = 11;
    return SysListViewHandler;
}

} // namespace

LRESULT CALLBACK New_Edit_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

void Register_Window_Classes() {
    if (Classes_Registered) return;
    WNDCLASSA drop{};
    drop.style = 3;
    drop.lpfnWndProc = ComboDropWindowHandler;
    drop.hInstance = GetModuleHandleA(nullptr);
    drop.lpszClassName = "ComboDropWin";
    RegisterClassA(&drop);
    WNDCLASSA edit{};
    edit.style = 131;
    edit.lpfnWndProc = New_Edit_Window_Proc;
    edit.hInstance = GetModuleHandleA(nullptr);
    edit.lpszClassName = "NewEdit";
    RegisterClassA(&edit);
    Classes_Registered = true;
}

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
    tv2port_set_window_ptr(window, GWLP_USERDATA, 0);
    if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) return 1;
    char name[129] = {};
    GetClassNameA(window, name, sizeof name);
    if (!Same_Class(name, "Edit")) return 1;

    HWND const parent = GetParent(window);
    RECT box{};
    RECT parent_box{};
    OwnerDraw_GetRectangle(window, &box);
    OwnerDraw_GetRectangle(parent, &parent_box);
    DWORD const list_style =
        WS_CHILD | LIST_NO_INTEGRAL_HEIGHT | LIST_OWNER_DRAW_FIXED | (style & WS_TABSTOP);
    HWND const entry = CreateWindowExA(0, "ListBox", nullptr, list_style, box.left - parent_box.left,
                                       box.top - parent_box.top, box.right - box.left, box.bottom - box.top,
                                       parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (entry == nullptr) return 1;
    Attach_New_Edit_Info(entry, static_cast<int>(style));
    EnableWindow(window, FALSE);
    ShowWindow(window, SW_HIDE);
    EnableWindow(entry, TRUE);
    ShowWindow(entry, SW_SHOW);
    int const id = GetDlgCtrlID(window);
    SetWindowLongA(window, GWL_ID, GetDlgCtrlID(entry));
    SetWindowLongA(entry, GWL_ID, id);
    return 1;
}

BOOL CALLBACK InitializeCtrl(HWND window, LPARAM parameter) {
    char name[129] = {};
    GetClassNameA(window, name, 128);
    DWORD const style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    Add_Audio_File_Window(window);

    OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
#if TV2_EDITION_QM
    bool& ready = Game::PCXInitialized;
#else
    bool& ready = Masks_Ready;
#endif
    if (!ready) {
        ODInitMasks();
        ODCacheImages();
        ready = true;
    }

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
    CallWindowProcA(Find_Original_Proc(window), window, WM_GETTEXT, sizeof text,
                    reinterpret_cast<LPARAM>(text));
    text[sizeof text - 1] = 0;
    if (text[0] != 0) {
        data->Set_Wide_Text(StringTable::LoadString(text, nullptr, "ownrdraw", 0));
    } else {
        data->Set_Wide_Text(nullptr);
    }

    data->TextIsNarrow = 0;
    SendMessageA(window, ODM_INITCONTROL, 0, 0);
    return 1;
}

int PrepareDialogChildControls(HWND dialog, LPARAM parameter) {
    if (!Classes_Registered) Register_Window_Classes();
    CurrentDialogHwnd = dialog;
    EnumChildWindows(dialog, Set_Paint_Disabled, 1);
    Set_Paint_Disabled(dialog, 1);
    EnumChildWindows(dialog, Replace_Edit, 0);
    EnumChildWindows(dialog, InitializeCtrl, parameter);
    InitializeCtrl(dialog, parameter);
    EnumChildWindows(dialog, Set_Paint_Disabled, 0);
    Set_Paint_Disabled(dialog, 0);
    return 1;
}

} // namespace OwnerDraw
