// The dialog stack of the game-styled dialogs, the scaling of templates against the reference
// template, control rectangles for the owner-drawn layer, the font cache, and dialog placement.
#include "frontend/windlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "display/bkmous.h"
#include "files/ini.h"
#include "files/loaddata.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "input/recorder.h"

// Opens modeless dialogs onto a fixed-size stack, pumps messages until a given one has left it,
// and closes a dialog together with those opened above it. WS_Create_Dialog pushes, scales and
// focuses; WS_Destroy_Dialog cuts the stack, makes the dialog below current and stores the
// response that WS_Wait_Dialog returns. Scaling goes through Resize_Dialog, which relies on one
// measurement of a reference template. The view routines pass their INI section along in
// ViewSection, and the tree routines keep one drag and one text edit in file-level variables. So
// TreeView_Begin_Drag must succeed before the move, timer and drop routines act, and
// TreeView_set_edit_text must come before TreeView_set_item_text.
DialogStackEntry DialogStack[DIALOG_STACK_SIZE] = {};
int DialogStackCount = 0;
HWND CurrentDialog = nullptr;
int CurrentDialogResource = 0;
// The response of the latest successful WS_Destroy_Dialog; closing another dialog overwrites it.
int g_LastResponse = 0;
// Counts dialogs whose creation succeeded, whereas DialogStackCount already includes one that is
// still being created.
int _dialog_count = 0;
// Zero means not measured yet; Measure_Reference fills both sizes and afterwards leaves them
// alone.
int DialogReferenceWidth = 0;
int DialogReferenceHeight = 0;
EzFontList g_EzFonts;

namespace {

constexpr int REFERENCE_TEMPLATE = 198;
// The size the reference template's client area is scaled to.
constexpr int REFERENCE_CLIENT_WIDTH = 300;
constexpr int REFERENCE_CLIENT_HEIGHT = 163;
constexpr UINT COMBO_DROPPED_RECT = 0x152;

// Gives -1 for null or a window not on the stack. The null test is needed because a slot holds a
// null window while its dialog is being created, and a null argument would match it.
int Stack_Index(HWND window) {
    if (window == nullptr) return -1;
    for (int i = DialogStackCount - 1; i >= 0; --i) {
        if (DialogStack[i].Window == window) return i;
    }
    return -1;
}

// Creates a throwaway dialog from the reference template and reads its client size in pixels,
// which depends on how the dialog font turns dialog units into pixels on this system.
void Measure_Reference() {
    if (DialogReferenceWidth > 0 && DialogReferenceHeight > 0) return;
    int width = 0;
    int height = 0;
    if (void const* dialog_template = Fetch_Resource(REFERENCE_TEMPLATE, RT_DIALOG)) {
        HWND const probe =
            CreateDialogIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(dialog_template),
                                       MainWindow, Resize_Dialog_Proc, 0);
        if (probe != nullptr) {
            RECT client{};
            if (GetClientRect(probe, &client)) {
                width = client.right - client.left;
                height = client.bottom - client.top;
            }
            DestroyWindow(probe);
        }
    }
    if (width <= 0 || height <= 0) {
        // A zero here would divide every dialog's rectangle by zero: dialogs keep their size.
        std::fprintf(stderr,
                     "dialogs: template %d is missing or has no client area: dialogs are not scaled\n",
                     REFERENCE_TEMPLATE);
        // With the measurement equal to the target, both ratios in Resize_Dialog become 1. The
        // values are stored like real ones, so later calls return early and the message is not
        // repeated.
        width = REFERENCE_CLIENT_WIDTH;
        height = REFERENCE_CLIENT_HEIGHT;
    }
    DialogReferenceWidth = width;
    DialogReferenceHeight = height;
}

// The font cache's three operations, so that its container can change in one place.
int Font_Count() {
    return g_EzFonts.count;
}
EzFont const& Font_At(int index) {
    return g_EzFonts.items[index];
}
bool Font_Append(EzFont const& font) {
    return g_EzFonts.addTail(font);
}

// The face as the cache keeps it: at most 127 characters.
void Kept_Face(char const* face, char (&kept)[128]) {
    // Clearing the whole buffer supplies the terminator when strncpy fills all 127 characters, and
    // gives a null face the empty name.
    std::memset(kept, 0, sizeof kept);
    if (face != nullptr) std::strncpy(kept, face, sizeof kept - 1);
}

} // namespace

// Returns null, with the stack count as it was, when the stack is full, the template is missing or
// the creation fails. `show` decides only about ShowWindow; foreground and focus are given either
// way.
HWND WS_Create_Dialog(HINSTANCE instance, int id, HWND parent, DLGPROC procedure, bool show) {
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        return nullptr;
    }
    int const slot = DialogStackCount;
    DialogStack[slot] = DialogStackEntry{nullptr, 0};
    void const* dialog_template = Fetch_Resource(id, RT_DIALOG);
    if (dialog_template == nullptr) return nullptr;
    // The slot is claimed before the creation because WM_INITDIALOG runs inside it: a dialog
    // opened by that handler then lands one slot higher instead of in the same one.
    ++DialogStackCount;
    HWND const dialog = CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(dialog_template),
                                                   parent, procedure, 0);
    if (dialog == nullptr) {
        --DialogStackCount;
        return nullptr;
    }
    ++_dialog_count;
    Add_Modeless_Dialog(dialog);
    // The 1 marks a child, whose rectangle has to be made relative to its parent; the dialog
    // itself passes 0 and is scaled from its screen position.
    EnumChildWindows(dialog, Resize_Dialog, 1);
    Resize_Dialog(dialog, 0);
    // From here on WS_Has_Dialog and WS_Find_Dialog find the dialog; while it handled
    // WM_INITDIALOG they did not.
    DialogStack[slot] = DialogStackEntry{dialog, id};
    if (show) ShowWindow(dialog, SW_SHOWNORMAL);
    SetForegroundWindow(dialog);
    SetFocus(dialog);
    CurrentDialog = dialog;
    CurrentDialogResource = id;
    return dialog;
}

// Null closes the top dialog; a given window is closed with all above it. With A, B and C open,
// destroying B closes C, then B, and A is on top again. Returns false and keeps the old response
// when the stack is empty or the window is not on it.
bool WS_Destroy_Dialog(HWND window, int response) {
    if (DialogStackCount <= 0) return false;
    int const found = window == nullptr ? DialogStackCount - 1 : Stack_Index(window);
    if (found < 0) return false;
    // Has to come before the loop, since the controls are gone once the window is destroyed. It is
    // called for the requested dialog, not for those above it.
    OwnerDraw::WS_Save_Dialog_Values(DialogStack[found].Window);
    for (int i = DialogStackCount - 1; i >= found; --i) {
        HWND const closing = DialogStack[i].Window;
        // Cut first: a procedure that asks the stack while it is destroyed sees it as it will be.
        DialogStackCount = i;
        DialogStack[i] = DialogStackEntry{nullptr, 0};
        Remove_Modeless_Dialog(closing);
        DestroyWindow(closing);
        if (_dialog_count > 0) --_dialog_count;
    }
    if (DialogStackCount > 0) {
        DialogStackEntry const& top = DialogStack[DialogStackCount - 1];
        SetForegroundWindow(top.Window);
        InvalidateRect(top.Window, nullptr, FALSE);
        UpdateWindow(top.Window);
        CurrentDialog = top.Window;
        CurrentDialogResource = top.ResourceID;
        SetFocus(top.Window);
        // Sent last, when CurrentDialog, its id and the focus already belong to the uncovered
        // dialog, so its handler can ask WS_Top_Window.
        SendMessageA(top.Window, WM_DIALOG_ON_TOP, 0, 0);
    } else {
        CurrentDialog = nullptr;
        CurrentDialogResource = 0;
        SetFocus(MainWindow);
    }
    // Stored after all the closing, so that a handler which closed another dialog meanwhile does
    // not leave its own response here.
    g_LastResponse = response;
    return true;
}

// Runs until the dialog has left the stack, whoever closes it. `stop` is polled once per pass, and
// a true result closes the dialog with response 2. If the window is not on the stack the loop is
// skipped and the earlier response comes back.
int WS_Wait_Dialog(HWND window, bool (*stop)(), int, bool modal, bool show) {
    if (modal) {
        SetForegroundWindow(window);
        SendMessageA(window, WM_DIALOG_MODAL, 0, 1);
    }
    if (show) ShowWindow(window, SW_SHOW);
    while (DialogStackCount > 0 && WS_Has_Dialog(window)) {
        if (stop != nullptr && stop()) WS_Destroy_Dialog(window, 2);
        if (!g_PlayingNetGame) Title_Screen_Restore(false);
        ++MessageLoopCount;
        MSG message{};
        // The stack is asked before each message because the one just dispatched may have closed
        // the dialog; what is left in the queue then waits for the next loop.
        while (WS_Has_Dialog(window) && Peek_Windows_Message(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Gives way to another ready thread without waiting, so `stop` goes on being polled.
        Sleep(0);
    }
    if (modal) SendMessageA(window, WM_DIALOG_MODAL, 0, 0);
    return g_LastResponse;
}

bool WS_Has_Dialog(HWND window) {
    return Stack_Index(window) >= 0;
}

// When the same template is open twice, the upper dialog is found.
HWND WS_Find_Dialog(int id) {
    for (int i = DialogStackCount - 1; i >= 0; --i) {
        if (DialogStack[i].ResourceID == id) return DialogStack[i].Window;
    }
    return nullptr;
}

// Null both for the top dialog and for a window that is not on the stack.
HWND WS_Next_Upper_Dialog(HWND window) {
    int const index = Stack_Index(window);
    if (index < 0 || index + 1 >= DialogStackCount) return nullptr;
    return DialogStack[index + 1].Window;
}

// Index 0 is the bottom dialog and -1 a window not on the stack; both give null.
HWND WS_Next_Lower_Dialog(HWND window) {
    int const index = Stack_Index(window);
    if (index <= 0) return nullptr;
    return DialogStack[index - 1].Window;
}

// While a new dialog handles WM_INITDIALOG this is still the previous one, because
// WS_Create_Dialog sets CurrentDialog at its end.
HWND WS_Top_Window() {
    return CurrentDialog;
}

int WS_Top_Window_ID() {
    return CurrentDialogResource;
}

int WS_Last_Response() {
    return g_LastResponse;
}

// Scales position and size in integers by 300 over the reference width and 163 over the reference
// height. With a reference width of 400, a left edge of 100 becomes 75, and a width of 200 becomes
// 201 * 300 / 400 = 150. It doubles as an EnumChildWindows callback, so it returns TRUE to go on
// to the next control.
BOOL CALLBACK Resize_Dialog(HWND window, LPARAM child) {
    RECT rect{};
    GetWindowRect(window, &rect);
    char class_name[32] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    // The window rectangle of a closed drop-down combo leaves out its list, while the height given
    // to MoveWindow includes it. Without the dropped rectangle the list would lose its room.
    if (strcasecmp(class_name, "ComboBox") == 0)
        SendMessageA(window, COMBO_DROPPED_RECT, 0, reinterpret_cast<LPARAM>(&rect));
    if (child != 0) {
        RECT parent{};
        GetWindowRect(GetParent(window), &parent);
        // MoveWindow places a child relative to its parent: a control at 340 in a parent at 300 is
        // scaled from 40.
        rect.left -= parent.left;
        rect.right -= parent.left;
        rect.top -= parent.top;
        rect.bottom -= parent.top;
    }
    Measure_Reference();
    int const w = DialogReferenceWidth;
    int const h = DialogReferenceHeight;
    MoveWindow(window, rect.left * REFERENCE_CLIENT_WIDTH / w, rect.top * REFERENCE_CLIENT_HEIGHT / h,
               (rect.right - rect.left + 1) * REFERENCE_CLIENT_WIDTH / w,
               (rect.bottom - rect.top + 1) * REFERENCE_CLIENT_HEIGHT / h, TRUE);
    return TRUE;
}

void Resize_Dialogs(HWND dialog) {
    EnumChildWindows(dialog, Resize_Dialog, 1);
    Resize_Dialog(dialog, 0);
}

// Returning 0 leaves every message to the default dialog handling, which is all the probe of
// Measure_Reference needs.
INT_PTR CALLBACK Resize_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Builds the dialog, scales it as WS_Create_Dialog would, reads its client size and destroys it
// again. The stack is not touched, but `procedure` does receive the creation and destruction
// messages. On failure the size is 0 by 0.
bool Get_Dialog_Resolution(int id, DLGPROC procedure, int, POINT* size) {
    if (size != nullptr) *size = POINT{0, 0};
    void const* dialog_template = Fetch_Resource(id, RT_DIALOG);
    if (dialog_template == nullptr) return false;
    HWND const dialog = CreateDialogIndirectParamA(
        ProgramInstance, static_cast<LPCDLGTEMPLATEA>(dialog_template), MainWindow, procedure, 0);
    if (dialog == nullptr) return false;
    Resize_Dialogs(dialog);
    RECT client{};
    GetClientRect(dialog, &client);
    DestroyWindow(dialog);
    if (size != nullptr) *size = POINT{client.right - client.left, client.bottom - client.top};
    return true;
}

// Gives the window's rectangle relative to the main window's client corner: with that corner at
// (100, 50) on the screen, a window at (130, 90) is reported at (30, 40).
BOOL OwnerDraw_GetRectangle(HWND window, RECT* rectangle) {
    if (rectangle == nullptr) return FALSE;
    BOOL const result = GetWindowRect(window, rectangle);
    POINT origin{0, 0};
    ClientToScreen(MainWindow, &origin);
    rectangle->left -= origin.x;
    rectangle->right -= origin.x;
    rectangle->top -= origin.y;
    rectangle->bottom -= origin.y;
    return result;
}

// Returns the cached font whose face, width, height and attributes all match, or creates and
// caches one. Later callers get the same handle, so a caller must not delete it. With a null
// context only fonts already cached can be had.
HFONT WS_Get_Font(HDC context, char const* face, int width, int height, int attributes) {
    char kept[128];
    // Lookup and stored entry use the same shortened copy, so a longer name still matches on the
    // next call.
    Kept_Face(face, kept);
    for (int i = 0; i < Font_Count(); ++i) {
        EzFont const& font = Font_At(i);
        if (std::strcmp(font.FaceName, kept) == 0 && font.Width == width && font.Height == height &&
            font.Attributes == attributes)
            return font.Font;
    }
    if (context == nullptr) return nullptr;
    HFONT const created = Ez_Create_Font(context, kept, width, height, attributes);
    if (created == nullptr) return nullptr;
    EzFont entry{};
    std::memcpy(entry.FaceName, kept, sizeof kept);
    entry.Width = width;
    entry.Height = height;
    entry.Attributes = attributes;
    entry.Font = created;
    return Font_Append(entry) ? created : nullptr;
}

// Creates the font at `height` and, for a non-zero `width`, creates it again with its average
// character width scaled by width over height. Equal values thus keep the face's own proportions,
// and a width of half the height makes it half as wide.
HFONT Ez_Create_Font(HDC context, char const* face, int width, int height, int attributes) {
    int const saved = SaveDC(context);
    // A transform or origin left in the context could distort the measurement, so both are reset;
    // RestoreDC brings them back. GM_ADVANCED must come first, since SetWorldTransform fails
    // without it.
    SetGraphicsMode(context, GM_ADVANCED);
    XFORM const identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    SetWorldTransform(context, &identity);
    SetViewportOrgEx(context, 0, 0, nullptr);
    SetWindowOrgEx(context, 0, 0, nullptr);

    LOGFONTA description{};
    // A negative height asks for the character height, without the internal leading that a
    // positive one would include.
    description.lfHeight = -height;
    // The attribute bits combine: 1 bold, 2 italic, 4 underlined, 8 struck out, so 3 is bold
    // italic.
    description.lfWeight = (attributes & 1) != 0 ? 700 : 0;
    description.lfItalic = (attributes & 2) != 0 ? 1 : 0;
    description.lfUnderline = (attributes & 4) != 0 ? 1 : 0;
    description.lfStrikeOut = (attributes & 8) != 0 ? 1 : 0;
    if (face != nullptr) std::strncpy(description.lfFaceName, face, sizeof description.lfFaceName - 1);
    HFONT font = CreateFontIndirectA(&description);

    if (font != nullptr && width != 0) {
        HGDIOBJ const previous = SelectObject(context, font);
        TEXTMETRICA metrics{};
        BOOL const measured = GetTextMetricsA(context, &metrics);
        // The font must be out of the context before it can be deleted below.
        SelectObject(context, previous);
        // Without metrics the first font stands: its width is the face's own.
        if (measured && height != 0) {
            DeleteObject(font);
            long const scaled = long(metrics.tmAveCharWidth) * std::labs(long(width));
            long const divisor = std::labs(long(height));
            // Rounds to the nearest width: an average of 7 with width 8 and height 16 gives (56 +
            // 8) / 16 = 4.
            description.lfWidth = LONG((scaled + divisor / 2) / divisor);
            font = CreateFontIndirectA(&description);
        }
    }
    RestoreDC(context, saved);
    return font;
}

// The main window's size is the video mode's: its client area may be larger than what is shown.
void Center_Window_Within_Window(HWND window, HWND other) {
    if (window == nullptr || other == nullptr) return;
    RECT own{};
    RECT area{};
    GetClientRect(window, &own);
    int other_width = 0;
    int other_height = 0;
    if (other == MainWindow) {
        other_width = VideoModeWidth;
        other_height = VideoModeHeight;
    } else {
        GetClientRect(other, &area);
        other_width = area.right - area.left;
        other_height = area.bottom - area.top;
    }
    // An odd remainder rounds up: 301 wide in 640 gives (339 + 1) / 2 = 170. A window larger than
    // the area comes out negative and is put at 0 below, which keeps its top left corner in view.
    int x = (other_width - (own.right - own.left) + 1) / 2;
    int y = (other_height - (own.bottom - own.top) + 1) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// GetParent gives the parent of a child window or the owner of a popup; with neither, the window
// stays where it is.
void Center_Window_Within_Window(HWND window) {
    if (window == nullptr) return;
    HWND const owner = GetParent(window);
    if (owner != nullptr) Center_Window_Within_Window(window, owner);
}

// Gives the first entry from `start` on that carries `data`, or -1. Passing the last result plus 1
// finds the next one.
int ComboBox_Find_Item_Data(HWND combo, int start, LPARAM data) {
    if (combo == nullptr || start < 0) return -1;
    int const count = int(SendMessageA(combo, 0x146 /* CB_GETCOUNT */, 0, 0));
    for (int i = start; i < count; ++i)
        if (SendMessageA(combo, 0x150 /* CB_GETITEMDATA */, WPARAM(i), 0) == data) return i;
    return -1;
}

// Without a MouseCursor nothing happens, and that includes the redraw which otherwise follows a
// release.
void Capture_Or_Release_Mouse(HWND window, bool release) {
    if (MouseCursor == nullptr) return;
    if (!release) {
        MouseCursor->Capture_Mouse();
        return;
    }
    MouseCursor->Release_Mouse();
    // Invalidate, internal paint, erase, all children, update now and frame.
    RedrawWindow(window, nullptr, nullptr, 0x587);
}

// The port has no help system: the requests are taken and nothing is shown.
BOOL On_WM_HELP(HWND, WPARAM, LPARAM) {
    return TRUE;
}

BOOL On_WM_CONTEXTMENU(HWND, WPARAM, LPARAM) {
    return TRUE;
}

// The result lies in a static buffer that the next call overwrites, so use or copy it first. "TV"
// and 3 give "TV3"; a null prefix gives the number alone.
char const* Make_Identifier(char const* prefix, int number) {
    static char buffer[32];
    if (prefix == nullptr)
        std::snprintf(buffer, sizeof buffer, "%d", number);
    else
        std::snprintf(buffer, sizeof buffer, "%s%d", prefix, number);
    return buffer;
}

namespace {

// The section the current save or restore of views works in, for the per-control step.
char const* ViewSection = nullptr;

// Compares without regard to case, as Windows does with class names; a class that cannot be read
// counts as no match.
bool Is_Class(HWND control, char const* name) {
    char buffer[64] = {};
    return GetClassNameA(control, buffer, int(sizeof buffer)) > 0 && strcasecmp(buffer, name) == 0;
}

constexpr UINT LVM_GETCOLUMNWIDTH = 0x101D;
constexpr UINT LVM_SETCOLUMNWIDTH = 0x101E;
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_GETITEMSTATE = 0x1127;
constexpr WPARAM TVGN_ROOT = 0;
constexpr WPARAM TVGN_NEXT = 1;
constexpr UINT TVIS_EXPANDED = 0x20;
constexpr WPARAM TVE_COLLAPSE = 1;
constexpr WPARAM TVE_EXPAND = 2;
// Widths from a column this wide or wider are taken as unset.
constexpr int WIDEST_COLUMN = 1000;

// Travels by address through the LPARAM of EnumChildWindows. It may live on the caller's stack
// because the enumeration ends before the caller returns.
struct ViewStep {
    INIClass* ini;
    bool write;
};

BOOL CALLBACK View_Step(HWND control, LPARAM data) {
    ViewStep const& step = *reinterpret_cast<ViewStep const*>(data);
    if (step.write)
        write_view_to_ini(control, *step.ini);
    else
        read_view_from_ini(control, *step.ini);
    return TRUE;
}

} // namespace

namespace {

// Each top-level item of a tree view with its key ("TV1" for the first), or each of the ten
// columns of a list view with its key ("LV0" to "LV9").
template <class Visit> void For_Each_Tree_Item(HWND tree, Visit visit) {
    // The one buffer is refilled for each item, so `visit` must not keep the key. Keys follow the
    // item's position, not its text: after a reordering, a saved state applies to whichever item
    // now stands there.
    char key[16];
    LPARAM item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int n = 1; item != 0; ++n) {
        std::snprintf(key, sizeof key, "TV%d", n);
        visit(key, item);
        item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
    }
}

template <class Visit> void For_Each_Column(Visit visit) {
    char key[16];
    for (int column = 0; column < 10; ++column) {
        std::snprintf(key, sizeof key, "LV%d", column);
        visit(key, column);
    }
}

} // namespace

// Needs ViewSection, which read_views_from_ini sets before it walks the controls. A tree item
// without a key is collapsed, and a column without one keeps its present width. Controls of other
// classes are passed over.
void read_view_from_ini(HWND control, INIClass& ini) {
    if (control == nullptr || ViewSection == nullptr) return;
    if (Is_Class(control, "SysTreeView32")) {
        For_Each_Tree_Item(control, [&](char const* key, LPARAM item) {
            SendMessageA(control, TVM_EXPAND,
                         ini.Get_Bool(ViewSection, key, false) ? TVE_EXPAND : TVE_COLLAPSE, item);
        });
    } else if (Is_Class(control, "SysListView32")) {
        For_Each_Column([&](char const* key, int column) {
            int const current = int(SendMessageA(control, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
            int const width = ini.Get_Int(ViewSection, key, current);
            if (width < WIDEST_COLUMN)
                SendMessageA(control, LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(width));
        });
    }
}

void write_view_to_ini(HWND control, INIClass& ini) {
    if (control == nullptr || ViewSection == nullptr) return;
    if (Is_Class(control, "SysTreeView32")) {
        For_Each_Tree_Item(control, [&](char const* key, LPARAM item) {
            LRESULT const state = SendMessageA(control, TVM_GETITEMSTATE, WPARAM(item), TVIS_EXPANDED);
            ini.Put_Bool(ViewSection, key, (state & TVIS_EXPANDED) != 0);
        });
    } else if (Is_Class(control, "SysListView32")) {
        For_Each_Column([&](char const* key, int column) {
            int const width = int(SendMessageA(control, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
            // A width of 1000 or more is not written, so a value already under that key stays.
            if (width < WIDEST_COLUMN) ini.Put_Int(ViewSection, key, width);
        });
    }
}

// Restores the position, then the view of each child control. A missing X or Y keeps the present
// coordinate, and the window's size is never changed.
void read_views_from_ini(char const* section, HWND window, INIClass& ini) {
    if (window == nullptr) return;
    RECT rect{};
    GetWindowRect(window, &rect);
    int x = ini.Get_Int(section, "X", rect.left);
    int y = ini.Get_Int(section, "Y", rect.top);
    int const width = rect.right - rect.left;
    int const height = rect.bottom - rect.top;
    int const screen_width = GetSystemMetrics(SM_CXSCREEN);
    int const screen_height = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide, a window of 300 saved at 900 moves to 724. The tests against 0 come
    // last, so a window larger than the screen still shows its top left corner.
    if (x + width > screen_width) x = screen_width - width;
    if (y + height > screen_height) y = screen_height - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // This keeps the caller's pointer, not a copy, and it stays set after the walk.
    ViewSection = section;
    ViewStep step{&ini, false};
    EnumChildWindows(window, View_Step, LPARAM(&step));
}

void write_views_to_ini(char const* section, HWND window, INIClass& ini) {
    if (window == nullptr) return;
    RECT rect{};
    GetWindowRect(window, &rect);
    ini.Put_Int(section, "X", rect.left);
    ini.Put_Int(section, "Y", rect.top);
    ViewSection = section;
    ViewStep step{&ini, true};
    EnumChildWindows(window, View_Step, LPARAM(&step));
}

namespace {

// The drag of a tree item, from its start to its drop.
struct TreeDrag {
    // Set as the last step of TreeView_Begin_Drag; while it is false the move, timer and drop
    // routines return at once.
    bool dragging = false;
    // Holds the mouse capture and the scroll timer during the drag, and is asked whether the item
    // may be dragged at all.
    HWND owner = nullptr;
    HWND tree = nullptr;
    HTREEITEM item = nullptr;
    // Created by the tree on request but owned here: TreeView_End_Drag destroys it.
    HIMAGELIST image = nullptr;
};
TreeDrag Drag;

// In-place editing of a tree item's text: the tree and the caller's buffer.
HWND EditTree = nullptr;
// Borrowed from the caller of TreeView_set_edit_text, so it must stay valid until the edited text
// has been taken.
char* EditBuffer = nullptr;
int EditLimit = 0;

// The owner gets ASK with the tree and the item, and a non-zero answer allows the drag. The window
// under the cursor gets OVER and DROP with a TreeDragReport, and its answer to OVER decides
// whether DROP follows.
constexpr UINT TREE_DRAG_ASK = WM_USER + 201;
constexpr UINT TREE_DRAG_OVER = WM_USER + 200;
constexpr UINT TREE_DRAG_DROP = WM_USER + 202;
constexpr UINT_PTR TREE_DRAG_TIMER = 1;

} // namespace

// An item whose lParam is zero cannot be dragged, nor can one the owner refuses. Nothing is
// recorded in Drag before both tests have passed.
bool TreeView_Begin_Drag(HWND owner, HWND tree, NMTREEVIEWA const* notification) {
    if (owner == nullptr || tree == nullptr || notification == nullptr) return false;
    if (notification->itemNew.lParam == 0) return false;
    HTREEITEM const item = notification->itemNew.hItem;
    if (SendMessageA(owner, TREE_DRAG_ASK, WPARAM(tree), LPARAM(item)) == 0) return false;
    Drag.owner = owner;
    Drag.tree = tree;
    Drag.item = item;
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    Drag.image = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_CREATEDRAGIMAGE, 0, LPARAM(item)));
    // The item's left edge, asked with the item's handle in the rectangle as Windows wants it.
    RECT edge{};
    std::memcpy(&edge, &item, sizeof item < sizeof edge ? sizeof item : sizeof edge);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, LPARAM(&edge));
    int const indent = int(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    // The hot spot is the grab point measured from the left edge of the item's text, less one
    // indent: a grab at 60 with the text at 40 and an indent of 16 gives 4. Without an image the
    // drag goes on unseen.
    if (Drag.image != nullptr)
        ImageList_BeginDrag(Drag.image, 0, notification->ptDrag.x - edge.left - indent,
                            notification->ptDrag.y - edge.top);
    // The capture keeps mouse messages coming to the owner while the cursor is over other windows,
    // and the timer lets scrolling continue while the mouse stands still.
    SetCapture(owner);
    SetTimer(owner, TREE_DRAG_TIMER, 1, nullptr);
    Drag.dragging = true;
    return true;
}

// `point` is in the owner's client coordinates and is carried over to the screen, then to the
// tree's parent, to find which window lies there. Local is relative to that window, or stays in
// screen coordinates when there is none.
TreeDragReport TreeView_get_item_data(POINT point) {
    TreeDragReport report{};
    report.Tree = Drag.tree;
    report.Item = Drag.item;
    report.Received = point;
    report.Screen = point;
    HWND const parent = Drag.tree != nullptr ? GetParent(Drag.tree) : nullptr;
    if (Drag.owner != nullptr) ClientToScreen(Drag.owner, &report.Screen);
    if (parent != nullptr) {
        POINT inside = report.Screen;
        ScreenToClient(parent, &inside);
        report.Under = ChildWindowFromPoint(parent, inside);
    }
    // Over the dragged tree itself, or over nothing, the parent answers for the drag; elsewhere
    // the window under the cursor does.
    report.Receiver = report.Under == Drag.tree || report.Under == nullptr ? parent : report.Under;
    report.Local = report.Screen;
    if (report.Under != nullptr) ScreenToClient(report.Under, &report.Local);
    return report;
}

// The result tells whether the receiver would take the item at this point; TreeView_End_Drag uses
// it for the drop.
bool TreeView_On_Mouse_Move(POINT point) {
    if (!Drag.dragging) return false;
    TreeDragReport report = TreeView_get_item_data(point);
    if (Drag.image != nullptr) ImageList_DragMove(report.Screen.x, report.Screen.y);
    return report.Receiver != nullptr &&
           SendMessageA(report.Receiver, TREE_DRAG_OVER, 0, LPARAM(&report)) != 0;
}

void TreeView_End_Drag(POINT point) {
    if (!Drag.dragging) return;
    // One more move at the drop point, so that acceptance is judged where the button was released
    // and not where the last move was seen.
    bool const accepted = TreeView_On_Mouse_Move(point);
    TreeDragReport report = TreeView_get_item_data(point);
    ReleaseCapture();
    if (Drag.image != nullptr) {
        ImageList_EndDrag();
        ImageList_Destroy(Drag.image);
    }
    // Cleared before the drop is sent, so mouse or timer messages handled during the drop no
    // longer act on this drag.
    Drag.dragging = false;
    Drag.image = nullptr;
    if (accepted && report.Receiver != nullptr)
        SendMessageA(report.Receiver, TREE_DRAG_DROP, 0, LPARAM(&report));
    if (report.Receiver != nullptr) KillTimer(report.Receiver, TREE_DRAG_TIMER);
    if (Drag.owner != nullptr) KillTimer(Drag.owner, TREE_DRAG_TIMER);
    // Selecting item 0 as the drop target removes the highlight.
    if (Drag.tree != nullptr) SendMessageA(Drag.tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
}

// Scrolls the tree by one line while the cursor is above or below it, faster the farther away it
// is: 5 pixels give 500 - 200 = 300 ms until the next step, 13 or more give the shortest delay of
// 5. Returns that delay, or 0 when nothing was scrolled.
int TreeView_handle_item_drag(UINT_PTR timer) {
    if (timer != TREE_DRAG_TIMER || !Drag.dragging || Drag.tree == nullptr) return 0;
    POINT cursor{};
    RECT area{};
    GetCursorPos(&cursor);
    GetWindowRect(Drag.tree, &area);
    int distance = 0;
    WPARAM scroll = 0;
    if (cursor.y < area.top) {
        distance = area.top - cursor.y;
        scroll = 0; // SB_LINEUP
    } else if (cursor.y >= area.bottom) {
        // The bottom edge is already outside the window, so the first row below counts as distance
        // 1.
        distance = cursor.y - area.bottom + 1;
        scroll = 1; // SB_LINEDOWN
    }
    // Level with the tree nothing scrolls, and the timer keeps its last interval.
    if (distance <= 0) return 0;
    int const delay = 500 - 40 * distance < 5 ? 5 : 500 - 40 * distance;
    // Setting a timer with the same window and id replaces the running one, which is how the new
    // delay takes effect.
    SetTimer(Drag.owner, TREE_DRAG_TIMER, UINT(delay), nullptr);
    SendMessageA(Drag.tree, 0x115 /* WM_VSCROLL */, scroll, 0);
    return delay;
}

bool TreeView_set_item_image(HWND tree, NMTREEVIEWA const* notification, int collapsed, int expanded) {
    if (tree == nullptr || notification == nullptr) return false;
    // Action 2 is TVE_EXPAND and 1 is TVE_COLLAPSE; anything else leaves the item alone.
    bool const expanding = notification->action == 2;
    if (notification->action != 1 && !expanding) return false;
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = notification->itemNew.hItem;
    // Both images are set alike, so that selecting the item does not change its picture.
    item.iImage = item.iSelectedImage = expanding ? expanded : collapsed;
    SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&item));
    return expanding;
}

// The edit control exists only while a label is being edited, so the length limit takes effect
// only then; tree, buffer and limit are remembered in any case.
void TreeView_set_edit_text(HWND tree, char* buffer, int limit) {
    HWND const edit = tree != nullptr ? HWND(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)) : nullptr;
    if (edit != nullptr) SendMessageA(edit, 0xC5 /* EM_LIMITTEXT */, WPARAM(limit), 0);
    EditTree = tree;
    EditBuffer = buffer;
    EditLimit = limit;
}

// Trims spaces and tabs at both ends, copies the text to the caller's buffer and puts it back into
// the tree. "  Base 1 " with a limit of 5 is trimmed to 6 characters and cut to "Base". A null
// text, which a cancelled edit sends, returns 0 and changes nothing; a blank one also returns 0
// but empties both buffer and item.
int TreeView_set_item_text(TVDISPINFOA* info) {
    if (info == nullptr || info->item.pszText == nullptr || EditBuffer == nullptr || EditLimit <= 0) return 0;
    char const* text = info->item.pszText;
    while (*text == ' ' || *text == '\t') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    // The limit is taken as the buffer's size, terminator included.
    if (length > size_t(EditLimit - 1)) length = size_t(EditLimit - 1);
    std::memcpy(EditBuffer, text, length);
    EditBuffer[length] = '\0';
    // The copy keeps the item's handle, and the narrowed mask makes the tree take over the text
    // alone.
    TVITEMA item = info->item;
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.pszText = EditBuffer;
    if (EditTree != nullptr) SendMessageA(EditTree, TVM_SETITEMA, 0, LPARAM(&item));
    return int(length);
}
