// The owner-drawn entry fields: the "NewEdit" field that keeps its own wide text and caret, and
// the Edit that the standard procedure edits and this one draws, with Tab and Enter handed to
// the dialog.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/globals.h"
#include "foundation/wstring.h"
#include "frontend/ime.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"

namespace {

using OwnerDraw::WinData;

// The messages, styles and notifications the port's headers lack.
constexpr UINT MSG_GETDLGCODE = 0x87;
constexpr UINT MSG_CONTEXTMENU = 0x7B;
constexpr UINT MSG_SETSEL = 0xB1;
// The limit applies to text typed or set later; NewEditHandler also cuts the text it already
// holds.
constexpr UINT MSG_LIMITTEXT = 0xC5;
// SWP_NOREDRAW.
constexpr UINT NO_REDRAW = 0x0008;
// The answer to MSG_GETDLGCODE that makes the dialog manager leave every key, Tab and Enter
// included, to the control.
constexpr LRESULT WANT_ALL_KEYS = 4;
constexpr int STYLE_MULTILINE = 0x4;
constexpr int STYLE_PASSWORD = 0x20;
constexpr int NOTIFY_CHANGE = 0x300;
constexpr int NOTIFY_UPDATE = 0x400;
// In a standard edit control 0x501 is EN_MAXTEXT; here it tells the parent that a line break was
// appended, so a parent must not read it as a full field.
constexpr int NOTIFY_NEW_LINE = 0x501;
// The message an Edit posts itself when it takes the focus before its dialog shows.
constexpr UINT EARLY_FOCUS = 1200;
// The drawer's work buffer holds 2048 characters with the terminator: a longer text would be
// drawn cut while the caret walked past it.
constexpr int MOST_CHARACTERS = 2047;
// Only WM_PAINT fetches this much; the text queries of EditHandler stop at a 2048-character
// buffer.
constexpr int EDIT_TEXT_ROOM = 5120;

// The Edit's flags in the record's control state area.
enum EditState { FOCUS_DEFERRED = 0, DIALOG_SHOWN = 1, HAD_TAB_STOP = 2 };

using OwnerDraw::Pass_On;

// Compares without regard to case; a window without a parent may pass the null result of GetParent
// straight in.
bool Has_Class(HWND window, char const* name) {
    if (window == nullptr) return false;
    char found[64] = {};
    GetClassNameA(window, found, sizeof found);
    return strcasecmp(found, name) == 0;
}

// A field inside a ComboBox draws no frame of its own (see Paint), so the combo around it has to
// be repainted together with the field.
void Invalidate_With_Combo(HWND window) {
    HWND const parent = GetParent(window);
    if (Has_Class(parent, "ComboBox")) InvalidateRect(parent, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
}

// Sent, not posted: the parent has handled the notification, and may have read the text back,
// before this returns. Callers therefore store the new text first.
void Command(HWND window, int code) {
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), LPARAM(window));
}

// Gives a copy, so edits made to it take effect only once Store is called with it.
std::u16string Text_Of(WinData const& data) {
    if (data.WideText == nullptr) return {};
    return std::u16string(data.WideText->get(), data.WideText->length());
}

// A limit of zero or less means no limit of its own: 20 gives 20, while 0 and 3000 both give 2047.
int Room(WinData const& data) {
    return data.TextLimit > 0 ? std::min(data.TextLimit, MOST_CHARACTERS) : MOST_CHARACTERS;
}

// Cuts the text to Room and then pulls the caret back inside it. It never moves the caret forward,
// so a caller that wants it elsewhere sets it itself.
void Store(WinData& data, std::u16string text) {
    if (data.WideText == nullptr) data.WideText = new WideWstring();
    if (int(text.size()) > Room(data)) text.resize(size_t(Room(data)));
    if (text.empty())
        data.WideText->clear();
    else
        data.WideText->set(unsigned(text.size()), text.data());
    data.Caret = std::clamp(data.Caret, 0, int(text.size()));
}

// Inserts one character at the caret unless it is refused; whether it was taken.
bool Insert(HWND window, WinData& data, unsigned c) {
    // Refuses control characters, and also 0x10000, the value to which the callers clamp anything
    // too large for one 16-bit character.
    if (c < 0x20 || c > 0xFFFF) return false;
    // A non-zero UserValue limits the field to character codes up to 255.
    if (data.UserValue != 0 && c > 255) return false;
    // ExtraData, when set, points to a zero-terminated list of characters this field does not
    // accept.
    if (WCHAR const* refused = reinterpret_cast<WCHAR const*>(data.ExtraData))
        for (; *refused != 0; ++refused)
            if (*refused == c) return false;
    std::u16string text = Text_Of(data);
    // Tested before inserting, so a full field refuses the character; otherwise Store would cut
    // the last one off to make room.
    if (int(text.size()) >= Room(data)) return false;
    int const at = std::clamp(data.Caret, 0, int(text.size()));
    text.insert(size_t(at), 1, char16_t(c));
    data.Caret = at + 1;
    Store(data, text);
    Command(window, NOTIFY_CHANGE);
    Command(window, NOTIFY_UPDATE);
    InvalidateRect(window, nullptr, FALSE);
    return true;
}

// One pixel wider and taller than Control_Screen_Rect gives: left 10 and right 110 make a width of
// 101.
TRect<int> Field_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left) + 1, int(r.bottom - r.top) + 1};
}

// Draws on AlternateSurface in the order background, frame, text, each over the one before. Both
// handlers pass WM_PAINT on afterwards, and the ValidateRect at the end has emptied the update
// region by then; without it Windows would keep sending WM_PAINT.
void Paint(HWND window, WinData& data, WCHAR const* text, int caret, bool password, int indent) {
    TRect<int> rect = Field_Rect(window);
    OwnerDraw::Draw_Dimmed_Back(rect, window, data.DimAlpha);
    if (!Has_Class(GetParent(window), "ComboBox")) OwnerDraw::Draw_Frame(AlternateSurface, rect, 2, -1);
    rect.X += indent;
    rect.Width = std::max(rect.Width - indent, 0);
    OwnerDraw::Draw_Edit_Text(AlternateSurface, rect, reinterpret_cast<unsigned short const*>(text), caret,
                              data.Font, unsigned(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color)),
                              &data.EditScroll, data.ImeFocus, password ? 1 : 0, 0, 0);
    ValidateRect(window, nullptr);
}

// The wide text copied out: at most size - 1 characters and the terminator; the text's length.
int Copy_Out_Wide(std::u16string const& text, WPARAM size, LPARAM out) {
    // The size counts the terminator, so size 1 writes just the terminator, and size 0 or a null
    // target only measures. The result is the full length even when the copy is cut: ten
    // characters into a size of 5 copy four and return 10.
    if (size > 0 && out != 0) {
        size_t const n = std::min<size_t>(text.size(), size_t(std::min<WPARAM>(size, 0x7fffffff)) - 1);
        auto* const target = reinterpret_cast<WCHAR*>(out);
        std::copy(text.begin(), text.begin() + std::ptrdiff_t(n), target);
        target[n] = 0;
    }
    return int(text.size());
}

// As 8-bit text, the conversion bounded by the drawer's 2048 bytes.
int Copy_Out_Narrow(std::u16string const& text, WPARAM size, LPARAM out) {
    char narrow[2048] = {};
    // The conversion fails on a zero-length source, so empty text skips it. With an explicit
    // length no terminator is written; the zeroed buffer and the byte held back supply it.
    int const converted = text.empty() ? 0
                                       : WideCharToMultiByte(0, 0, text.data(), int(text.size()), narrow,
                                                             sizeof narrow - 1, nullptr, nullptr);
    int const length = std::clamp(converted, 0, int(sizeof narrow) - 1);
    if (size > 0 && out != 0) {
        size_t const n = std::min<size_t>(size_t(length), size_t(std::min<WPARAM>(size, 0x7fffffff)) - 1);
        std::memcpy(reinterpret_cast<char*>(out), narrow, n);
        reinterpret_cast<char*>(out)[n] = 0;
    }
    return length;
}

// The range takes in WM_CHAR and the WM_SYSKEY messages as well as key presses and releases.
bool Key_Message(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

} // namespace

namespace OwnerDraw {

// The text and caret live in the window's record, not in the previous procedure. Cases that return
// have dealt with the message completely; those that break reach the tail, which may repaint and
// then passes the message on.
LRESULT CALLBACK NewEditHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return Pass_On(window, message, wparam, lparam);
    WinData& data = *found;
    // The cases below use WideText without testing it, so it has to exist before the switch.
    if (data.WideText == nullptr) data.WideText = new WideWstring();
    switch (message) {
    case MSG_GETDLGCODE:
        return WANT_ALL_KEYS;
    case WM_KEYUP:
        // The press of Tab went to the parent as ODM_TABKEY, so its release is kept from the
        // previous procedure too.
        if (wparam == VK_TAB) return 0;
        break;
    case WM_GETTEXTLENGTH:
        return LRESULT(data.WideText->length());
    case MSG_LIMITTEXT:
        data.TextLimit = int(std::min<WPARAM>(wparam, 0x7fffffff));
        // Storing the present text again cuts it to the new limit. Without a limit nothing needs
        // cutting, since Store has held it to 2047 already.
        if (data.TextLimit > 0) Store(data, Text_Of(data));
        return Pass_On(window, message, wparam, lparam);
    case WM_KEYDOWN: {
        std::u16string text = Text_Of(data);
        int const length = int(text.size());
        data.Caret = std::clamp(data.Caret, 0, length);
        switch (wparam) {
        case VK_TAB:
            // The first parameter is 1 while Shift is held; the high bit of GetKeyState means the
            // key is down.
            SendMessageA(GetParent(window), ODM_TABKEY, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0,
                         LPARAM(window));
            return 0;
        case VK_RETURN:
            // The parent hears of Enter from both kinds of field; only a multi-line one goes on to
            // take a line break.
            SendMessageA(GetParent(window), ODM_ENTERKEY, 0, LPARAM(window));
            if ((data.EditStyle & STYLE_MULTILINE) == 0) return 0;
            Store(data, text + u"\r\n");
            Command(window, NOTIFY_NEW_LINE);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case VK_BACK:
            if (data.Caret > 0) {
                // The caret steps back first and then indexes the character to remove: caret 3 in
                // "abcd" becomes 2, 'c' goes and "abd" is left.
                --data.Caret;
                text.erase(size_t(data.Caret), 1);
                Store(data, text);
                Command(window, NOTIFY_CHANGE);
                Command(window, NOTIFY_UPDATE);
            }
            break;
        case VK_DELETE:
            if (data.Caret < length) {
                text.erase(size_t(data.Caret), 1);
                Store(data, text);
                Command(window, NOTIFY_CHANGE);
                Command(window, NOTIFY_UPDATE);
            }
            break;
        case VK_HOME:
            data.Caret = 0;
            break;
        case VK_END:
            data.Caret = length;
            break;
        case VK_LEFT:
            data.Caret = std::max(data.Caret - 1, 0);
            break;
        case VK_RIGHT:
            data.Caret = std::min(data.Caret + 1, length);
            break;
        default:
            return Pass_On(window, message, wparam, lparam);
        }
        // The editing keys end here and never reach the previous procedure, which would otherwise
        // act on them as well.
        Invalidate_With_Combo(window);
        return 0;
    }
    case WM_CHAR:
        // The clamp keeps a larger value from losing its high bits in the conversion to unsigned
        // and passing as a valid character. Printable characters end here, whether taken or not.
        if (wparam >= 0x20) return Insert(window, data, unsigned(std::min<WPARAM>(wparam, 0x10000))) ? 1 : 0;
        break;
    case ODM_INSERTCHAR:
        return Insert(window, data, unsigned(std::min<WPARAM>(wparam, 0x10000))) ? 1 : 0;
    case WM_IME_CHAR:
        return Insert(window, data, ConvertIMECharToWide(unsigned(wparam))) ? 1 : 0;
    case ODM_INITCONTROL: {
        RECT box{}, parent_box{};
        OwnerDraw_GetRectangle(window, &box);
        OwnerDraw_GetRectangle(GetParent(window), &parent_box);
        // Shrinks the field by one pixel on each side, in the parent's coordinates: edges 100 and
        // 300 inside a parent starting at 40 give x 61 and width 198.
        SetWindowPos(window, nullptr, box.left - parent_box.left + 1, box.top - parent_box.top + 1,
                     box.right - box.left - 2, box.bottom - box.top - 2, SWP_NOZORDER | SWP_SHOWWINDOW);
        return 0;
    }
    case ODM_SETTEXTW:
    case ODM_SETTEXTA: {
        std::u16string text;
        // The new text is read from the record, not from the message's parameters, so the sender
        // fills data.Text beforehand; null empties the field.
        if (data.Text != nullptr) text = data.Text;
        Store(data, text);
        data.Caret = int(data.WideText->length());
        break;
    }
    case ODM_GETTEXTW:
        return Copy_Out_Wide(Text_Of(data), wparam, lparam);
    case ODM_GETTEXTA:
        return Copy_Out_Narrow(Text_Of(data), wparam, lparam);
    case WM_SETFOCUS:
        // The caret shows at once on focus; the timer then flips it, one second visible and one
        // second hidden.
        data.CaretBlink = 0;
        SetTimer(window, 0, 1000, nullptr);
        Invalidate_With_Combo(window);
        break;
    case WM_KILLFOCUS:
        KillTimer(window, 0);
        Invalidate_With_Combo(window);
        break;
    case WM_TIMER:
        data.CaretBlink = !data.CaretBlink;
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT: {
        std::u16string const text = Text_Of(data);
        // Draw_Edit_Text reads this shared flag and clears it, so it must be set before each paint
        // that hides the caret.
        Caret_Hidden = data.CaretBlink != 0;
        Paint(window, data, text.c_str(), data.Caret, (data.EditStyle & STYLE_PASSWORD) != 0, 2);
        break;
    }
    case MSG_CONTEXTMENU:
    case WM_MOUSEMOVE:
        return 1;
    default:
        break;
    }
    // WM_KEYDOWN has already done its own repaint above, and a WM_CHAR that gets this far is a
    // control character that changed nothing here.
    if (message == WM_LBUTTONDOWN || (Key_Message(message) && message != WM_KEYDOWN && message != WM_CHAR))
        Invalidate_With_Combo(window);
    return Pass_On(window, message, wparam, lparam);
}

// The standard control holds the text; this procedure draws it and guards the focus. Until
// ODM_PRESENTED arrives the field gives any focus to MainWindow and notes that in FOCUS_DEFERRED;
// ODM_PRESENTED then gives it back.
LRESULT CALLBACK EditHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return Pass_On(window, message, wparam, lparam);
    WinData& data = *found;
    uint32_t* const state = data.ControlState;
    if (GetFocus() == window && state[DIALOG_SHOWN] == 0 && MainWindow != nullptr) {
        // SetFocus sends WM_KILLFOCUS back into this procedure before it returns, so the flag is
        // set first.
        state[FOCUS_DEFERRED] = 1;
        SetFocus(MainWindow);
    }
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Tab acts through its WM_CHAR below, which moves the focus.
        if (wparam == VK_TAB) return 0;
        Invalidate_With_Combo(window);
        break;
    case WM_SETFOCUS:
        // A start of -1 removes the selection without selecting anything else.
        Pass_On(window, MSG_SETSEL, WPARAM(-1), LPARAM(-1));
        // No case handles this message: its arrival alone runs the focus check at the top, once
        // the present focus change is over.
        if (state[DIALOG_SHOWN] == 0) PostMessageA(window, EARLY_FOCUS, 0, 0);
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
        Invalidate_With_Combo(window);
        break;
    case WM_CHAR:
        if (wparam == '\r' && (GetWindowLongA(window, GWL_STYLE) & STYLE_MULTILINE) != 0) {
            // Asks the previous procedure directly, since this one would answer WM_GETTEXTLENGTH
            // from its own 2048-character buffer.
            int const length = int(Pass_On(window, WM_GETTEXTLENGTH, 0, 0));
            std::string text(size_t(std::clamp(length, 0, 0xFFFF)) + 1, '\0');
            Pass_On(window, WM_GETTEXT, text.size(), LPARAM(text.data()));
            // Drops the terminator and unused room; otherwise the line break would land behind a
            // zero and WM_SETTEXT would not see it.
            text.resize(std::strlen(text.c_str()));
            text += "\r\n";
            Pass_On(window, WM_SETTEXT, 0, LPARAM(text.c_str()));
            Command(window, NOTIFY_NEW_LINE);
            return 0;
        }
        if (wparam == '\t') {
            HWND const next = GetNextDlgTabItem(GetParent(window), window, FALSE);
            // With no other tab stop the search can come back to this window, which then simply
            // keeps the focus.
            if (next != nullptr && next != window) SetFocus(next);
            return 0;
        }
        Invalidate_With_Combo(window);
        break;
    case WM_GETTEXTLENGTH:
    case ODM_GETTEXTW:
    case ODM_GETTEXTA: {
        WCHAR buffer[2048];
        int const length = Edit_Text(window, buffer, 2048, nullptr);
        if (message == WM_GETTEXTLENGTH) return length;
        std::u16string const text(buffer, size_t(length));
        return message == ODM_GETTEXTW ? Copy_Out_Wide(text, wparam, lparam)
                                       : Copy_Out_Narrow(text, wparam, lparam);
    }
    case WM_PAINT: {
        // Static to keep the large buffer off the stack. All Edits share it, so its content is
        // good only during this paint.
        static WCHAR text[EDIT_TEXT_ROOM];
        int caret = 0;
        Edit_Text(window, text, EDIT_TEXT_ROOM, &caret);
        Paint(window, data, text, caret, (GetWindowLongA(window, GWL_STYLE) & STYLE_PASSWORD) != 0, 0);
        break;
    }
    case MSG_CONTEXTMENU:
        return 1;
    case ODM_INITCONTROL: {
        RECT box{}, parent_box{};
        OwnerDraw_GetRectangle(window, &box);
        OwnerDraw_GetRectangle(GetParent(window), &parent_box);
        SetWindowPos(window, nullptr, box.left - parent_box.left + 1, box.top - parent_box.top + 1,
                     box.right - box.left - 2, box.bottom - box.top - 2, SWP_NOZORDER | NO_REDRAW);
        // Unlike the check at the top, this one does not look at DIALOG_SHOWN.
        if (GetFocus() == window && MainWindow != nullptr) {
            state[FOCUS_DEFERRED] = 1;
            SetFocus(MainWindow);
        }
        LONG const style = GetWindowLongA(window, GWL_STYLE);
        // The tab stop is taken away until ODM_PRESENTED, so that Tab cannot reach the field
        // early. The flag records that there was one, so a field without it does not gain one.
        if (style & WS_TABSTOP) {
            state[HAD_TAB_STOP] = 1;
            SetWindowLongA(window, GWL_STYLE, style & ~LONG(WS_TABSTOP));
        }
        return 0;
    }
    case ODM_PRESENTED:
        // Must come before SetFocus: with the flag still zero, the check at the top would send the
        // focus back to MainWindow.
        state[DIALOG_SHOWN] = 1;
        if (state[FOCUS_DEFERRED] != 0) {
            state[FOCUS_DEFERRED] = 0;
            SetFocus(window);
        }
        if (state[HAD_TAB_STOP] != 0)
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | LONG(WS_TABSTOP));
        return 0;
    case ODM_SETTEXTW:
    case ODM_SETTEXTA: {
        char narrow[2048] = {};
        // As in the other field, the text comes from the record; null or empty text leaves the
        // zeroed buffer and so clears the control.
        if (data.Text != nullptr && data.Text[0] != 0)
            WideCharToMultiByte(0, 0, data.Text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
        narrow[sizeof narrow - 1] = 0;
        return Pass_On(window, WM_SETTEXT, 0, LPARAM(narrow));
    }
    default:
        if (Key_Message(message)) Invalidate_With_Combo(window);
        break;
    }
    return Pass_On(window, message, wparam, lparam);
}

} // namespace OwnerDraw
