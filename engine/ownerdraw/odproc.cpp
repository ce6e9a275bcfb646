// The procedure every window of an owner-drawn dialog shares: the layer's generic messages, the
// input filter of the topmost window, the paint order and the present of each finished paint.
#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "frontend/ime.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/odpaint_stand_ins.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/odtooltip.h"
#include "ownerdraw/tooltip.h"
#include "ownerdraw/ownerdraw.h"

namespace OwnerDraw {

// Messages of the dialog's windows enter through DefaultHandler, which filters them by
// re-entrancy, topmost window and program focus, lets Generic answer or record them, and forwards
// the rest to the window's own procedure. WM_PAINT goes through Paint instead, where windows draw
// into the back surface and their screen rectangles are merged into one union. Paint nests,
// because it repaints children and covering dialogs synchronously, so a depth counter tells which
// call is the outermost. When the depth returns to zero, the union is copied to the screen and
// reset. This state is shared and has no locking, so the code relies on one thread handling the
// messages.
HWND ComboDropActiveParentHwnd = nullptr;
HWND ComboDropActiveDropHwnd = nullptr;
ArrayList<HWND> TopmostWindows;

} // namespace OwnerDraw

namespace {

// The (window, message) pairs being handled: a message that arrives again for the same window
// inside its own handling is answered 0.
// Kept to the program's end: windows still destroyed while statics go find it in place.
Dictionary<OwnerDraw::CtrlMsgData, int>& ctrlmessages() {
    static auto* const marks = new Dictionary<OwnerDraw::CtrlMsgData, int>(Hash_CtrlMsg);
    return *marks;
}

// The number of WM_PAINT messages now being handled. DefaultHandler raises it and every way out of
// a paint must lower it exactly once; a count left over would mean that no later paint is
// outermost and nothing is presented again.
int num_rect_updates = 0;
// An empty union has its minimum above its maximum, so the first rectangle merged in sets the
// edges itself: one from (100, 50) to (300, 90) gives just those four values.
int min_update_x = 0xffffff, min_update_y = 0xffffff, max_update_x = 0, max_update_y = 0;
// The focus state at the previous message, so that the return of the focus is noticed once.
bool was_in_focus = true;
// Set only around DefaultHandler's own SetWindowPos, whose WM_WINDOWPOSCHANGING must not be
// altered by the rule that freezes the order.
bool in_programmatic_reorder = false;

void Reset_Union() {
    min_update_x = min_update_y = 0xffffff;
    max_update_x = max_update_y = 0;
}

// Turns edges into position and size: left 10, top 20, right 110, bottom 70 become X 10, Y 20,
// Width 100, Height 50.
TRect<int> Screen_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

bool Is_Dialog(HWND window) {
    return GetWindowLongA(window, DWL_DLGPROC) != 0;
}

// The search starts at the window itself, so a dialog is its own frame, even when it is nested in
// another. Paint tells dialogs from controls by this.
HWND Frame_Of(HWND window) {
    for (HWND w = window; w != nullptr; w = GetParent(w))
        if (Is_Dialog(w)) return w;
    return nullptr;
}

bool Has_Class(HWND window, char const* name) {
    char buffer[64] = {};
    GetClassNameA(window, buffer, sizeof(buffer) - 1);
    return strcasecmp(buffer, name) == 0;
}

LRESULT Last_Topmost() {
    ArrayList<HWND> const& list = OwnerDraw::TopmostWindows;
    return list.count > 0 ? reinterpret_cast<LRESULT>(list.items[list.count - 1]) : 0;
}

// Runs from the end, so that removing an item does not shift those still to be looked at.
void Remove_Topmost(HWND window) {
    ArrayList<HWND>& list = OwnerDraw::TopmostWindows;
    for (int i = list.count - 1; i >= 0; --i)
        if (list.items[i] == window) list.remove(i);
}

bool In_Topmost_List(HWND window) {
    ArrayList<HWND> const& list = OwnerDraw::TopmostWindows;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i] == window) return true;
    return false;
}

// Input that a window below the topmost one does not get.
bool Is_Filtered_Input(UINT message) {
    if (message == ODM_FILTEREDINPUT || message == WM_TIMER || message == ODM_GETCELLTIP) return true;
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) return true;
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) return true;
    // The system key messages lie inside this range but are let through, so Alt combinations still
    // reach windows below the topmost one.
    if (message >= WM_KEYDOWN && message <= 0x109)
        return message != WM_SYSKEYDOWN && message != WM_SYSKEYUP && message != WM_SYSCHAR;
    return false;
}

// The last listed window and everything inside it keep their input. Elsewhere only a window with a
// parent and a control id of at least 1 counts as below, so a dialog without a parent is not cut
// off.
bool Below_Topmost(HWND window) {
    ArrayList<HWND> const& list = OwnerDraw::TopmostWindows;
    if (list.count == 0) return false;
    HWND const last = list.items[list.count - 1];
    for (HWND w = window; w != nullptr; w = GetParent(w))
        if (w == last) return false;
    return GetParent(window) != nullptr && GetDlgCtrlID(window) >= 1;
}

// The class procedure, else the window's previous one: a window without its own drawer keeps
// the behaviour it had (a dialog's procedure, a plain button's clicks).
LRESULT Call_Class(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (procedure == nullptr) procedure = OwnerDraw::Find_Original_Proc(window);
    if (procedure == nullptr) return 0;
    return CallWindowProcA(procedure, window, message, wparam, lparam);
}

// Carries a drop-down found among the children back to Paint, which draws it after its siblings so
// that it stays on top of them.
struct ChildWalk {
    HWND last_drop = nullptr;
};

BOOL CALLBACK Repaint_Child(HWND child, LPARAM parameter) {
    auto* walk = reinterpret_cast<ChildWalk*>(parameter);
    if (Has_Class(child, "ComboDropWin")) {
        walk->last_drop = child;
        return TRUE;
    }
    InvalidateRect(child, nullptr, FALSE);
    // Sends WM_PAINT at once, so the child's Paint runs one level deeper and has added its
    // rectangle to the union before the outermost call presents it.
    UpdateWindow(child);
    return TRUE;
}

BOOL CALLBACK Send_Presented(HWND child, LPARAM) {
    SendMessageA(child, ODM_PRESENTED, 0, 0);
    return TRUE;
}

// The union of this nesting's paints from the back surface to the screen, placed and scaled as
// every other picture is.
void Present(bool grow) {
    if (AlternateSurface == nullptr || VisibleSurface == nullptr) return;
    if (max_update_x <= min_update_x || max_update_y <= min_update_y) return;
    TRect<int> from{min_update_x, min_update_y, max_update_x - min_update_x, max_update_y - min_update_y};
    // One pixel more on each side: (10, 10) with 50 by 20 becomes (9, 9) with 52 by 22.
    if (grow) from = {from.X - 1, from.Y - 1, from.Width + 2, from.Height + 2};
    // Without the program's window (a program of the layer alone) there is no place to present
    // at: the picture goes to the screen where it lies.
    if (MainWindow == nullptr) {
        Copy_Surface_Rect(*VisibleSurface, from.X, from.Y, *AlternateSurface, from);
        return;
    }
    Update_Visible_Surface(false, AlternateSurface, &from);
}

// Draws the window, then its descendants, an open drop-down and the next dialog above it, in that
// order, since each may cover the one before. A dialog's PaintState is 0 while hidden or undrawn,
// 1 during its first paint, 2 afterwards and 3 once its opening slide has started; its controls
// are held back while it is 0.
LRESULT Paint(HWND window, WNDPROC procedure, OwnerDraw::WinData& data, WPARAM wparam, LPARAM lparam) {
    using namespace OwnerDraw;
    if (data.PaintDisabled) {
        // The window does not paint, so its update region must be cleared here or Windows would
        // keep sending WM_PAINT.
        ValidateRect(window, nullptr);
        --num_rect_updates;
        return Call_Class(procedure, window, ODM_PAINTDISABLED, wparam, lparam);
    }
    bool const outermost = num_rect_updates == 1;
    TRect<int> const screen = Screen_Rect(window);
    // A tooltip over the area is taken off before anything is drawn and put back after the
    // present. Only the outermost paint does this, as the nested ones run between the two steps.
    bool tip_lifted = false;
    if (outermost && ODTooltip.Shown && screen.Is_Overlapping(ODTooltip.Rect))
        tip_lifted = RestoreTooltipBackground();
    min_update_x = std::min(min_update_x, screen.X);
    min_update_y = std::min(min_update_y, screen.Y);
    max_update_x = std::max(max_update_x, screen.X + screen.Width);
    max_update_y = std::max(max_update_y, screen.Y + screen.Height);

    HWND const frame = Frame_Of(window);
    LRESULT result = 0;
    if (frame == window) {
        // A dialog already at 2 or 3 stays there, so a later repaint is not mistaken for its
        // first.
        data.PaintState = std::max(data.PaintState, 1);
        result = Call_Class(procedure, window, WM_PAINT, wparam, lparam);
    } else {
        WinData const* frame_data = frame != nullptr ? Find_Data(frame) : nullptr;
        if (frame_data == nullptr || frame_data->PaintState < 1) {
            // A control never paints before its dialog.
            ValidateRect(window, nullptr);
            --num_rect_updates;
            // At depth zero the union holds nothing but this undrawn control, so it is dropped;
            // deeper down it belongs to the outer paint and must be kept.
            if (num_rect_updates == 0) Reset_Union();
            return 1;
        }
        result = Call_Class(procedure, window, WM_PAINT, wparam, lparam);
    }

    ChildWalk walk;
    EnumChildWindows(window, Repaint_Child, LPARAM(&walk));
    if (walk.last_drop != nullptr) {
        InvalidateRect(walk.last_drop, nullptr, FALSE);
        UpdateWindow(walk.last_drop);
    } else if (ComboDropActiveDropHwnd != nullptr && ComboDropActiveParentHwnd == frame &&
               Screen_Rect(ComboDropActiveDropHwnd).Is_Overlapping(screen)) {
        // Here the drop-down is not among this window's children, yet it belongs to the same
        // dialog and overlaps what was just drawn, so it has to be painted over it again.
        InvalidateRect(ComboDropActiveDropHwnd, nullptr, FALSE);
        UpdateWindow(ComboDropActiveDropHwnd);
    }
    if ((outermost || frame == window) && frame != nullptr) {
        // Walks upwards in the window order and stops at the first overlapping dialog. That one's
        // own Paint takes this branch too, because it is its own frame, and so carries the repaint
        // further up.
        for (HWND above = GetWindow(frame, GW_HWNDPREV); above != nullptr;
             above = GetWindow(above, GW_HWNDPREV)) {
            if (Is_Dialog(above) && Screen_Rect(above).Is_Overlapping(screen)) {
                InvalidateRect(above, nullptr, FALSE);
                UpdateWindow(above);
                break;
            }
        }
    }

    // The depth drops for every paint, a nested dialog's included, so that the next outermost
    // paint presents again.
    --num_rect_updates;
    if (frame == window && num_rect_updates > 0) {
        // A nested dialog counts as painted without a slide or a present of its own; the outermost
        // paint shows it as part of the union.
        data.PaintState = 2;
    } else if (num_rect_updates == 0) {
#if TV2_EDITION_QM
        bool const browser = Is_Web_Browser_Visible();
#else
        bool const browser = false;
#endif
        if (!data.PaintDisabled && !browser) {
            if (data.PaintState == 1) {
                // Leaving state 1 before the slide is asked for means this branch runs once per
                // showing; hiding the window sets the state back to 0.
                data.PaintState = 2;
                if (frame == window && Play_Dialog_Move_In(window)) {
                    data.PaintState = 3;
                    UpdateWindow(window);
                }
                Present(false);
                EnumChildWindows(window, Send_Presented, 0);
            } else {
                Present(Has_Class(window, "ComboBox"));
            }
        }
        Reset_Union();
    }
    if (tip_lifted) DrawTooltip(true);
    return result;
}

// Clears the whole buffer first, so `size` must be its true length and the result ends in a zero.
// Each character is cut to its low byte. With size 4, "Hello" becomes "Hel".
void Copy_Text_Narrow(WCHAR const* text, char* buffer, size_t size) {
    std::memset(buffer, 0, size);
    if (text == nullptr) return;
    for (size_t i = 0; i + 1 < size && text[i] != 0; ++i) buffer[i] = char(text[i]);
}

// Null and empty text count as the same.
bool Same_Text(WCHAR const* a, WCHAR const* b) {
    if (a == nullptr || b == nullptr) return (a == nullptr || a[0] == 0) && (b == nullptr || b[0] == 0);
    size_t i = 0;
    for (; a[i] != 0 && a[i] == b[i]; ++i) {
    }
    // The loop stops at the first difference or at the end of `a`; the two are equal only if both
    // end there.
    return a[i] == b[i];
}

// Step 6: the messages the layer answers itself; `handled` false hands the message on.
LRESULT Generic(HWND window, UINT message, WPARAM wparam, LPARAM lparam, WNDPROC procedure,
                OwnerDraw::WinData& data, bool& handled) {
    using namespace OwnerDraw;
    // The first switch finishes a message by returning. The second only records state or adds work
    // and then lets the message go on to the class procedure, whose result replaces the one
    // returned here.
    handled = true;
    switch (message) {
    case ODM_SAVEDC: {
        HDC const dc = reinterpret_cast<HDC>(lparam);
        // Selecting or setting returns the former value, so each one is read by putting in a
        // temporary and then setting it back; the device context ends up unchanged.
        HGDIOBJ const font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, font);
        data.DCFont = static_cast<HFONT>(font);
        data.DCTextColor = SetTextColor(dc, 0);
        SetTextColor(dc, data.DCTextColor);
        data.DCBkColor = SetBkColor(dc, 0);
        SetBkColor(dc, data.DCBkColor);
        return 1;
    }
    case ODM_RESTOREDC: {
        HDC const dc = reinterpret_cast<HDC>(lparam);
        SelectObject(dc, data.DCFont);
        SetTextColor(dc, data.DCTextColor);
        SetBkColor(dc, data.DCBkColor);
        return 1;
    }
    case ODM_SETPAINTDISABLED: {
        int const old = data.PaintDisabled;
        data.PaintDisabled = int(lparam);
        // The scroll bar is a window with its own record and would go on painting if it were not
        // switched along with its owner.
        if (data.ScrollBar != nullptr)
            if (WinData* bar = Find_Data(data.ScrollBar)) bar->PaintDisabled = int(lparam);
        if (procedure == nullptr) return old;
        return CallWindowProcA(procedure, window, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so Windows does not fill it with the class brush.
        return 1;
    case ODM_SETIMAGE: {
        Surface* const old = data.Image;
        data.Image = reinterpret_cast<Surface*>(lparam);
        // The former picture goes back to the sender and is not deleted here.
        return LRESULT(old);
    }
    case ODM_SETPRESSEDIMAGE: {
        Surface* const old = data.PressedImage;
        data.PressedImage = reinterpret_cast<Surface*>(lparam);
        return LRESULT(old);
    }
    case ODM_SETHOVERTRACK: {
        int const old = data.HoverTrack;
        data.HoverTrack = int(lparam);
        return old;
    }
    case CB_ADDSTRING:
    case CB_GETLBTEXT:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_SELECTSTRING:
    case CB_FINDSTRINGEXACT:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SELECTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // Equals CB_ERR and LB_ERR, so a sender of the standard text messages sees a failure, and
        // the system control never receives the string.
        return -1;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case LB_GETTEXT:
        // The caption is kept in data.Text, which ODM_SETTEXTA and ODM_SETTEXTW fill; the system's
        // own window text stays untouched.
        return 0;
    case ODM_ISTEXTWIDE:
        return data.TextIsNarrow == 0 ? 1 : 0;
    case ODM_SETUSERVALUE: {
        int const old = data.UserValue;
        data.UserValue = int(wparam);
        return old;
    }
    default:
        break;
    }
    handled = false;
    // A list's text messages name an item in wParam, not a buffer size: the list answers them.
    if ((message == ODM_GETTEXTA || message == ODM_GETTEXTW) && procedure == ListBoxHandler) return 0;
    switch (message) {
    case ODM_GETTEXTA:
        if (wparam > 0 && lparam != 0)
            Copy_Text_Narrow(data.Text, reinterpret_cast<char*>(lparam), size_t(wparam));
        break;
    case ODM_GETTEXTW:
        // At most wParam - 1 characters and the terminator, all inside the caller's buffer.
        if (wparam > 0 && lparam != 0)
            Copy_Wide_Text(reinterpret_cast<WCHAR*>(lparam), data.Text,
                           int(std::min<WPARAM>(wparam, 0x7fffffff)));
        break;
    case ODM_SETEXTRADATA:
        data.ExtraData = int64_t(lparam);
        break;
    case ODM_SETTEXTA:
        data.Set_Text(reinterpret_cast<char const*>(lparam));
        data.TextIsNarrow = 1;
        break;
    case ODM_SETTEXTW: {
        WCHAR const* const text = reinterpret_cast<WCHAR const*>(lparam);
        bool const changed = !Same_Text(data.Text, text);
        data.Set_Wide_Text(text);
        data.TextIsNarrow = 0;
        if (changed && data.DrawMode == 1 && data.Animating) {
            // New text on a static that is still typing starts over. Animating must be cleared
            // first, because ODM_STARTTYPING is ignored while it is set.
            KillTimer(window, 0);
            data.Animating = false;
            SendMessageA(window, ODM_STARTTYPING, 0, 0);
        }
        break;
    }
    case WM_SETFOCUS:
        if (procedure == OwnerDrawButtonHandler || procedure == ListBoxHandler) {
            // Hands the focus back to the window that lost it, so clicking a button or list does
            // not take the keyboard from an edit field.
            if (wparam != 0) SetFocus(reinterpret_cast<HWND>(wparam));
        }
        if (data.ImeFocus == 0) {
            CancelIMEComposition();
            data.ImeFocus = 1;
        }
        break;
    case WM_KILLFOCUS:
        data.ImeFocus = 0;
        break;
    case WM_MOUSEMOVE: {
        // The dialog's description line shows what lies under the pointer.
        HWND const parent = GetParent(window);
        HWND const line = parent != nullptr ? GetDlgItem(parent, 1685) : nullptr;
        if (line == nullptr) break;
        // The casts keep the sign: a captured mouse left of the window sends 0xFFFF, which must
        // become -1 and not 65535.
        int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
        // The first source with text wins: the item under the pointer, then the two lookups for
        // the whole control. If all are empty, the line is cleared.
        WideWstring tip = Get_Item_Tip_Text_At(parent, window, x, y);
        if (tip.length() == 0) tip = Get_Control_Tip_Text(parent, window);
        if (tip.length() == 0) tip = Control_Tooltip(parent, window);
        SendMessageA(line, ODM_SETTEXTW, 0, LPARAM(tip.get()));
        break;
    }
    case WM_SHOWWINDOW:
        if (wparam == 0) data.PaintState = 0;
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

namespace OwnerDraw {

LRESULT CALLBACK DefaultHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // 1.
    if (message == WM_SETCURSOR) return 1;
    if (ServiceIMEMessage(window, message, wparam, lparam)) return GetIMEResult();
    // 2.
    WNDPROC procedure = nullptr;
    SubclassProcs.getValue(window, procedure);
    if (message == WM_SYSKEYUP && wparam == VK_TAB && MainWindow != nullptr)
        SendMessageA(MainWindow, message, wparam, lparam);
    // 3.
    OwnerDraw::CtrlMsgData const key{window, message};
    bool marked = false;
    if (ctrlmessages().contains(key)) {
        if (message != WM_SYSKEYDOWN && message != WM_SYSKEYUP && message != WM_SYSCHAR &&
            message != WM_COMMAND && message != WM_SYSCOMMAND)
            return 0;
    } else {
        // Only the presence of the key matters, not the value 1. Other messages to the same window
        // still pass while this one is handled.
        ctrlmessages().add(key, 1);
        marked = true;
    }
    // From here on every exit must go through `done`: a plain return would leave the mark behind,
    // and later messages of this kind to the window would be answered 0. A nested call that found
    // the mark leaves it to the outer one. For WM_INITDIALOG, 0 keeps the dialog manager from
    // setting the focus itself.
    auto done = [&](LRESULT result) {
        if (marked) ctrlmessages().remove(key);
        return message == WM_INITDIALOG ? LRESULT(0) : result;
    };
    // 4.
    if (Below_Topmost(window) && Is_Filtered_Input(message)) return done(0);
    // 5.
    if (GameInFocus && !was_in_focus && MainWindow != nullptr) InvalidateRect(MainWindow, nullptr, FALSE);
    was_in_focus = GameInFocus;
    if (message == WM_PAINT && !GameInFocus) {
        ValidateRect(window, nullptr);
        return done(0);
    }
    if (message == WM_PAINT) ++num_rect_updates;

    // 6.
    WinData* data = Find_Data(window);
    if (message == ODM_HASSCROLLBAR) return done(data != nullptr && data->ScrollBar != nullptr ? 1 : 0);
    LRESULT result = 0;
    if (message == ODM_SETTOPMOST) {
        HWND const target = wparam != 0 ? reinterpret_cast<HWND>(wparam) : window;
        LRESULT const previous = Last_Topmost();
        // Removing before adding moves a listed window to the end without a duplicate: with A, B
        // in the list, setting A gives B, A and answers B. With lParam 0 the window is only taken
        // out.
        Remove_Topmost(target);
        if (lparam != 0) {
            TopmostWindows.add(target, TopmostWindows.count);
            in_programmatic_reorder = true;
            SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            in_programmatic_reorder = false;
        }
        return done(previous);
    }
    if (message == WM_WINDOWPOSCHANGING && TopmostWindows.count > 0 && !in_programmatic_reorder &&
        In_Topmost_List(window) && lparam != 0) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
        // The last listed window is sent to the top when something would place it behind another
        // window; in the remaining cases the order is left as it is.
        bool const last = TopmostWindows.items[TopmostWindows.count - 1] == window;
        if (last && position->hwndInsertAfter != nullptr && !(position->flags & SWP_NOZORDER))
            position->hwndInsertAfter = HWND_TOP;
        else
            position->flags |= SWP_NOZORDER | SWP_NOOWNERZORDER;
        InvalidateRect(window, nullptr, FALSE);
        return done(0);
    }
    // A destroyed window left at the end of the list would keep the input of the remaining
    // controls filtered.
    if (message == WM_DESTROY) Remove_Topmost(window);
    if (window == ODTooltip.Owner && ODTooltip.Shown &&
        (message == WM_KILLFOCUS || message == WM_SHOWWINDOW || message == WM_NCDESTROY))
        End_Tooltip();

    if (data == nullptr) {
        // A window without a record draws through its class procedure and adds nothing to the
        // union, so its count is taken back before the call.
        if (message == WM_PAINT) --num_rect_updates;
        if (message == WM_PAINT && num_rect_updates == 0) Reset_Union();
        if (message == WM_ERASEBKGND) return done(1);
        result = Call_Class(procedure, window, message, wparam, lparam);
    } else if (message == WM_PAINT) {
        result = Paint(window, procedure, *data, wparam, lparam);
    } else {
        bool handled = false;
        result = Generic(window, message, wparam, lparam, procedure, *data, handled);
        if (!handled) result = Call_Class(procedure, window, message, wparam, lparam);
    }
    // 7.
    if (message == WM_NCDESTROY) {
        // Comes last, because the record and the procedure are still used for this message above.
        On_WM_NCDESTROY(window);
        Restore_Child(window, 0);
    }
    return done(result);
}

} // namespace OwnerDraw
