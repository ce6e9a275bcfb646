// Standard controls keep state only; the game's dialog layer installs its own procedures in front
// of them and paints from that state.
#include "winport/user32/controls.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "commctrl.h"
#include "winport/user32/toggle.h"
#include "winport/user32/window.h"

namespace tv2port {

namespace {

constexpr UINT wm_setfocus = 7, wm_killfocus = 8, wm_enable = 10, wm_settext = 12, wm_gettext = 13,
               wm_gettextlength = 14, wm_paint = 15, wm_erasebkgnd = 20, wm_keydown = 0x100, wm_char = 0x102,
               wm_syskeydown = 0x104, wm_mousemove = 0x200, wm_lbuttondown = 0x201, wm_lbuttonup = 0x202,
               wm_lbuttondblclk = 0x203, wm_mousewheel = 0x20A;
// EN_CHANGE in the high word of WM_COMMAND. The edit control sends it for new text, and the hot
// key control reuses it for a new key.
constexpr unsigned en_change = 0x300;
constexpr int32_t toggle_id = 32606;

// Keeps the low 32 bits and reads them as signed, so -1 arrives as -1 whether the caller widened
// it to 64 bits with zeros or with ones. The handlers below depend on that: -1 stands for "no
// row", "from the start" or "the closed field".
int32_t index_of(WPARAM wparam) {
    return static_cast<int32_t>(static_cast<uint32_t>(wparam));
}
// The low 16 bits as a signed number: 0xFFFB gives -5. Mouse positions need the sign, because a
// captured pointer can be left of or above the control.
int low_signed(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(value) & 0xFFFF));
}
// The same for bits 16 to 31, which hold the y of a mouse position, the delta of a wheel message
// or the maximum of a packed range.
int high_signed(uintptr_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// An empty list has no valid index, and -1 is rejected like any other negative.
bool in_range(const Window* w, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < w->items.size();
}
int32_t count_of(const Window* w) {
    return static_cast<int32_t>(w->items.size());
}

// Tells whether rows hold a caller's value instead of text: one of the owner-draw bits (0x10
// fixed, 0x20 variable) is set and the has-strings bit is not. That last bit differs by class,
// 0x200 for a combo box and 0x40 for a list box, so `combo` must match the window's class.
bool is_data_list(const Window* w, bool combo) {
    const uint32_t has_strings = combo ? 0x200u : 0x40u;
    return (w->style & 0x30u) != 0 && (w->style & has_strings) == 0;
}

// True for combo boxes whose list drops down. The low two style bits hold the kind, and 1 is the
// simple kind, whose list stays open and so has no separate closed height.
bool closed_combo(const Window* w) {
    return same_name(w->class_name, "ComboBox") && (w->style & 3u) != 1u;
}

// Shared by the add and insert messages of both list classes; a negative index means append.
// Returns the row the item really landed on, which sorting may have changed, so callers should use
// the result and not the index they asked for.
int32_t list_insert(Window* w, bool combo, int32_t index, LPARAM value) {
    Window::Item item;
    const bool data = is_data_list(w, combo);
    if (data) {
        item.data = value;
    } else if (value) {
        // The text is copied into the row, so the caller's buffer need not outlive the call. A
        // null pointer adds a row with empty text.
        item.text = reinterpret_cast<const char*>(value);
    }
    const int32_t count = count_of(w);
    int32_t position = index < 0 ? count : std::min(index, count);
    const uint32_t sort_bit = combo ? 0x100u : 0x2u;
    // Only a row headed for the end is sorted; an index inside the list is kept as given. The row
    // goes before the first one that compares greater without letter case, so equal texts stay in
    // the order they were added: "bob" put into "Al", "Bob", "Cy" lands at 2. Data rows have no
    // text to compare and are never sorted.
    if ((w->style & sort_bit) && !data && position == count) {
        position = count;
        for (int32_t i = 0; i < count; ++i) {
            if (strcasecmp(w->items[static_cast<std::size_t>(i)].text.c_str(), item.text.c_str()) > 0) {
                position = i;
                break;
            }
        }
    }
    w->items.insert(w->items.begin() + position, std::move(item));
    // Keeps the same item selected when a row is put at or before it. With nothing selected the
    // value is -1, which is below any position and stays as it is.
    if (w->selection >= position) ++w->selection;
    return position;
}

// The caller provides room for the text, as Windows asks of LB_GETTEXT and CB_GETLBTEXT.
LRESULT list_get_text(const Window* w, bool combo, int32_t index, LPARAM buffer) {
    if (!in_range(w, index)) return -1;
    const Window::Item& item = w->items[static_cast<std::size_t>(index)];
    // A data row answers with its stored value, copied as 8 bytes, and with the length 8;
    // list_text_length must report the same 8, since callers size their buffer by it.
    if (is_data_list(w, combo)) {
        if (buffer) {
            const int64_t data = item.data;
            std::memcpy(reinterpret_cast<void*>(buffer), &data, 8);
        }
        return 8;
    }
    // The terminator is copied too but not counted in the result, so a row "abc" writes 4 bytes
    // and returns 3. The buffer's size is not known here.
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

LRESULT list_text_length(const Window* w, bool combo, int32_t index) {
    if (!in_range(w, index)) return -1;
    if (is_data_list(w, combo)) return 8;
    return static_cast<LRESULT>(w->items[static_cast<std::size_t>(index)].text.size());
}

// Searches without letter case, for the whole text when `exact` is set and otherwise for a prefix.
// Returns the row or -1, also for an empty list or a null text. An empty prefix matches the first
// row tried.
LRESULT list_find(const Window* w, int32_t start, LPARAM text_value, bool exact) {
    const auto* text = reinterpret_cast<const char*>(text_value);
    const int32_t count = count_of(w);
    if (count == 0 || !text) return -1;
    const std::size_t length = std::strlen(text);
    for (int32_t i = 0; i < count; ++i) {
        // A start of -1 tries the rows from 0. Any other start begins on the row after it and
        // wraps, trying the start row last: with 5 rows and start 3 the order is 4, 0, 1, 2, 3.
        // The sum is made in 64 bits so that a very large start cannot overflow.
        const int32_t at =
            start < 0 ? i : static_cast<int32_t>((static_cast<int64_t>(start) + 1 + i) % count);
        const std::string& item = w->items[static_cast<std::size_t>(at)].text;
        const bool match = exact ? strcasecmp(item.c_str(), text) == 0
                                 : item.size() >= length && strncasecmp(item.c_str(), text, length) == 0;
        if (match) return at;
    }
    return -1;
}

LRESULT list_delete(Window* w, int32_t index) {
    if (!in_range(w, index)) return -1;
    w->items.erase(w->items.begin() + index);
    // The selection must keep naming the same item: deleting the selected row clears it, and
    // deleting an earlier one moves it down by one. With rows 0 to 4 and row 3 selected, deleting
    // row 1 leaves 2 selected.
    if (w->selection == index)
        w->selection = -1;
    else if (w->selection > index)
        --w->selection;
    // The number of rows left, as LB_DELETESTRING and CB_DELETESTRING report it.
    return count_of(w);
}

// Whether choosing a row also copies its text into the control's own text, which WM_GETTEXT reads.
// Data rows carry no text, so copying one would only blank the control.
bool combo_keeps_text(const Window* w) {
    return !is_data_list(w, true);
}

// Changes the check state for the button kinds that do so themselves, picked by the low four style
// bits. Push buttons and the manual kinds fall through unchanged, and their owner sets the state
// with BM_SETCHECK.
void click_action(Window* w) {
    switch (w->style & 0xFu) {
    case 3: // BS_AUTOCHECKBOX
    case 6: // BS_AUTO3STATE
        w->check_state = w->check_state ? 0 : 1;
        break;
    case 9: // BS_AUTORADIOBUTTON
        w->check_state = 1;
        break;
    default:
        break;
    }
}

// Takes a position relative to the control's own corner. The right and bottom edges are outside:
// in a control 75 wide, x = 74 is inside and x = 75 is not.
bool pointer_inside(const Window* w, LPARAM lparam) {
    const int x = low_signed(lparam);
    const int y = high_signed(static_cast<uintptr_t>(lparam));
    return x >= 0 && x < width_of(w->rect) && y >= 0 && y < height_of(w->rect);
}

} // namespace

namespace {

// The emulation's own text messages, which the game's dialogs send its controls.
enum : UINT {
    TEXT_SET_WIDE = 1202,
    TEXT_GET_WIDE = 1203,
    TEXT_SET_NARROW = 1204,
    TEXT_GET_NARROW = 1205,
    COMBO_FIND_NARROW = 1208,
    COMBO_ADD_NARROW = 1212,
    COMBO_FIND_WIDE = 1214,
    COMBO_ADD_WIDE = 1218,
    LIST_ADD_WIDE = 1229,
};

// The 8-bit form the controls draw and search: units above one byte become "?".
std::string narrow_of(const std::u16string& wide) {
    std::string text;
    text.reserve(wide.size());
    for (char16_t unit : wide) text += unit < 0x100 ? static_cast<char>(unit) : '?';
    return text;
}

// The 16-bit form of a text that may be held in either form. A stored wide text wins, because its
// narrow form may have lost units to "?"; for this reason a narrow set has to clear the wide text,
// or the old one would still be read back.
std::u16string wide_of(const std::string& text, const std::u16string& wide) {
    if (!wide.empty() || text.empty()) return wide;
    std::u16string widened;
    widened.reserve(text.size());
    // Going through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes 0x00E9
    // and not 0xFFE9.
    for (char c : text) widened += static_cast<char16_t>(static_cast<unsigned char>(c));
    return widened;
}

std::u16string wide_argument(LPARAM lparam) {
    return lparam ? std::u16string(reinterpret_cast<const char16_t*>(lparam)) : std::u16string();
}

// Copies at most size - 1 units and a terminator; the units copied.
template <class Char, class Text> LRESULT copy_out(const Text& text, WPARAM size, LPARAM buffer) {
    // A size of 0 leaves no room even for the terminator, so nothing is written. The size counts
    // units, terminator included: a size of 5 and the text "Hello!" gives "Hell" and returns 4.
    if (size == 0 || !buffer) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(size - 1), text.size());
    Char* out = reinterpret_cast<Char*>(buffer);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

bool is_list(const Window* w, const char* kind) {
    return same_name(w->class_name, kind);
}

// Appends a row with both forms of its text, the narrow one for drawing and for list_find. It goes
// to the end without the sorting of list_insert, so the selection needs no adjustment.
LRESULT add_wide_row(Window* w, LPARAM lparam) {
    Window::Item item;
    item.wide = wide_argument(lparam);
    item.text = narrow_of(item.wide);
    w->items.push_back(std::move(item));
    return count_of(w) - 1;
}

// A control whose procedure was replaced after it was made (the owner-drawn layer replaces every
// dialog control's) keeps its text in that procedure, which has already answered a read into the
// caller's buffer: as in Windows, the standard procedure then leaves the buffer alone.
bool subclassed(const Window* w) {
    // A procedure registered under the class name counts before the built-in one. If neither
    // exists there is nothing to compare with, and the window is taken as not replaced.
    WNDPROC own = registered_class_proc(w->class_name);
    if (own == nullptr) own = predefined_proc(w->class_name.c_str());
    return own != nullptr && w->window_proc != own;
}

// Answers the emulation's own messages and sets `handled` to tell whether it did; the result means
// something only then. text_messages asks it first, so these numbers never reach the message
// switches of the individual controls.
LRESULT port_text_message(Window* w, UINT message, WPARAM wparam, LPARAM lparam, bool* handled) {
    *handled = true;
    // Still counts as handled, so that nothing later in the chain touches the buffer the replacing
    // procedure has filled.
    if ((message == TEXT_GET_WIDE || message == TEXT_GET_NARROW) && subclassed(w)) return 0;
    const bool combo = is_list(w, "ComboBox");
    // A combo box with a selected row reads back that row's text instead of its own. Without a
    // selection both get messages fall back to the window's text.
    const bool selected_row = combo && in_range(w, w->selection);
    switch (message) {
    case TEXT_SET_WIDE:
        w->wide_text = wide_argument(lparam);
        w->text = narrow_of(w->wide_text);
        return 1;
    case TEXT_SET_NARROW:
        w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        w->wide_text.clear();
        return 1;
    case TEXT_GET_WIDE: {
        if (selected_row) {
            const Window::Item& item = w->items[static_cast<std::size_t>(w->selection)];
            return copy_out<char16_t>(wide_of(item.text, item.wide), wparam, lparam);
        }
        return copy_out<char16_t>(wide_of(w->text, w->wide_text), wparam, lparam);
    }
    case TEXT_GET_NARROW:
        if (selected_row)
            return copy_out<char>(w->items[static_cast<std::size_t>(w->selection)].text, wparam, lparam);
        return copy_out<char>(w->text, wparam, lparam);
    default:
        break;
    }
    // Unlike list_find, this looks for the whole text with letter case respected, from row 0 on.
    // Both sides are compared in their 16-bit form, so a row added narrow is found by a wide
    // search and the other way round.
    if (combo && (message == COMBO_FIND_NARROW || message == COMBO_FIND_WIDE)) {
        if (!lparam) return -1;
        const std::u16string wanted = message == COMBO_FIND_WIDE
                                          ? wide_argument(lparam)
                                          : wide_of(reinterpret_cast<const char*>(lparam), {});
        for (int32_t i = 0; i < count_of(w); ++i) {
            const Window::Item& item = w->items[static_cast<std::size_t>(i)];
            if (wide_of(item.text, item.wide) == wanted) return i;
        }
        return -1;
    }
    if (combo && message == COMBO_ADD_NARROW) return list_insert(w, true, -1, lparam);
    if (combo && message == COMBO_ADD_WIDE) return add_wide_row(w, lparam);
    if (is_list(w, "ListBox") && message == LIST_ADD_WIDE) return add_wide_row(w, lparam);
    *handled = false;
    return 0;
}

} // namespace

// The first stop for each control procedure in this file: the caller goes on to its own switch
// only when `handled` comes back false. Messages taken here, such as the focus changes and
// WM_PAINT, are therefore not seen by those switches.
LRESULT text_messages(Window* w, UINT message, WPARAM wparam, LPARAM lparam, bool* handled) {
    const LRESULT port_result = port_text_message(w, message, wparam, lparam, handled);
    if (*handled) return port_result;
    *handled = true;
    switch (message) {
    case wm_setfocus:
    case wm_killfocus:
        return 0;
    case wm_enable:
        w->enabled = wparam != 0;
        return 0;
    case wm_settext:
        w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        w->wide_text.clear();
        return 1;
    case wm_gettext: {
        if (wparam == 0 || !lparam) return 0;
        // The size counts the terminator, so at most size - 1 bytes are copied and the buffer is
        // terminated even when the text is cut.
        const std::size_t n = std::min(static_cast<std::size_t>(wparam - 1), w->text.size());
        std::memcpy(reinterpret_cast<char*>(lparam), w->text.data(), n);
        reinterpret_cast<char*>(lparam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case wm_gettextlength:
        return static_cast<LRESULT>(w->text.size());
    case wm_paint:
        // Nothing is drawn; clearing the flag is what marks the paint as done.
        w->paint_pending = false;
        return 0;
    case wm_erasebkgnd:
        // Nonzero reports the background as already erased.
        return 1;
    default:
        *handled = false;
        return 0;
    }
}

// Sends WM_COMMAND with the control id in the low word and the code in the high word: id 5 with
// code 0x300 gives 0x03000005. The send returns only after the parent has handled it, and the
// parent may destroy the control meanwhile, so callers finish their changes to the window first
// and do not use their pointer afterwards. Without a parent it does nothing.
void notify_parent(HWND window, unsigned code) {
    Window* w = window_of(window);
    if (!w || !w->parent) return;
    const WPARAM wparam =
        (static_cast<uint32_t>(w->control_id) & 0xFFFFu) | (static_cast<WPARAM>(code) << 16);
    SendMessageA(w->parent, 0x111, wparam, reinterpret_cast<LPARAM>(window));
}

LRESULT CALLBACK button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    if (handled) return text_result;
    switch (message) {
    case 0xF0: // BM_GETCHECK
        return w->check_state;
    case 0xF1: // BM_SETCHECK
        w->check_state = wparam != 0;
        invalidate(window);
        return 0;
    case 0xF2: // BM_GETSTATE
        // The check state in the low bits, plus 4 while the button is held down: a checked,
        // pressed button gives 5.
        return w->check_state + (w->pressed ? 4 : 0);
    case 0xF3: // BM_SETSTATE
        w->pressed = wparam != 0;
        invalidate(window);
        return 0;
    case 0xF4: // BM_SETSTYLE
        // Only the low half, where the button's own style bits live, is replaced; the general
        // window styles in the high half stay. A style of 0x50010003 set to 9 becomes 0x50010009.
        w->style = (w->style & 0xFFFF0000u) | (static_cast<uint32_t>(wparam) & 0xFFFFu);
        return 0;
    case 0xF5: // BM_CLICK
        click_action(w);
        notify_parent(window, 0);
        return 0;
    case wm_mousemove:
        // While the button holds the capture, its pressed look follows the pointer: dragging off
        // it releases the look and dragging back restores it. Repainting only on a change avoids
        // an invalidation for each move.
        if (capture_window() == window) {
            const bool inside = pointer_inside(w, lparam);
            if (inside != w->pressed) {
                w->pressed = inside;
                invalidate(window);
            }
        }
        return 0;
    case wm_lbuttondown:
    // The second press of a quick pair arrives as a double click. Treating it as a plain press
    // makes two fast clicks count as two.
    case wm_lbuttondblclk:
        if (!w->enabled) return 0;
        if (w->control_id == toggle_id) toggle_watch_report();
        SetCapture(window);
        set_focus(window);
        // Changing the focus sends messages whose handlers may destroy this window, so the pointer
        // is looked up again before it is used.
        w = window_of(window);
        if (!w) return 0;
        w->pressed = true;
        invalidate(window);
        return 0;
    case wm_lbuttonup:
        // A release counts only if the press began here, which the capture shows. A button pressed
        // elsewhere and let go over this one does nothing.
        if (capture_window() != window) return 0;
        // The capture is given up before the parent is told, so that whatever the parent does in
        // answer, such as opening another window, gets the mouse.
        ReleaseCapture();
        w->pressed = false;
        invalidate(window);
        if (pointer_inside(w, lparam)) {
            // The state changes before the notice, so a parent that asks for BM_GETCHECK while
            // handling it sees the new value.
            click_action(w);
            notify_parent(window, 0);
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    if (handled) return text_result;
    // 0x100 is SS_NOTIFY: only static controls with that style report clicks. They do so on the
    // release, without taking the capture.
    if (message == wm_lbuttonup && (w->style & 0x100u)) notify_parent(window, 0);
    return 0;
}

LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    // WM_SETTEXT is one of the shared text messages, but an Edit control tells its parent too.
    if (message == wm_settext) {
        // text_messages has already stored the new text at this point, so a parent reading it back
        // during the notice gets the new one. Text set through the emulation's own messages sends
        // no such notice.
        notify_parent(window, en_change);
        return 1;
    }
    if (handled) return text_result;
    switch (message) {
    case 0xB0: // EM_GETSEL
        // No selection is tracked; the answer spans the whole text, from 0 to its length. Either
        // pointer may be null.
        if (wparam) *reinterpret_cast<uint32_t*>(wparam) = 0;
        if (lparam) *reinterpret_cast<uint32_t*>(lparam) = static_cast<uint32_t>(w->text.size());
        return 0;
    case 0xBA: // EM_GETLINECOUNT
        return 1;
    case 0xC5: // EM_LIMITTEXT
        // In an edit control `value` is the length limit, and 0 or less means none. The limit
        // holds for typed characters only and does not shorten text that is set or already there.
        w->value = index_of(wparam);
        return 0;
    case 0xD5: // EM_GETLIMITTEXT
        return w->value == 0 ? 30000 : w->value;
    case wm_char:
        // 8 is backspace, which removes the last character; there is no caret, so typing also
        // happens at the end. The change notice is sent even when the text was already empty.
        if (wparam == 8) {
            if (!w->text.empty()) w->text.pop_back();
            invalidate(window);
            notify_parent(window, en_change);
        } else if (wparam >= 32 && (w->value < 1 || w->text.size() < static_cast<std::size_t>(w->value))) {
            w->text.push_back(static_cast<char>(wparam & 0xFF));
            invalidate(window);
            notify_parent(window, en_change);
        }
        return 0;
    case wm_lbuttondown:
        set_focus(window);
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    if (handled) return text_result;
    // Lets through the list box messages from 0x180 on and the mouse messages, which end with the
    // wheel at 0x20A. A message added outside these bounds must widen them, or its case is never
    // reached.
    if (message < 0x180 || message > 0x20A) return 0;
    const int32_t index = index_of(wparam);
    const int32_t count = count_of(w);
    switch (message) {
    case 0x180: // LB_ADDSTRING
        return list_insert(w, false, -1, lparam);
    case 0x181: // LB_INSERTSTRING
        return list_insert(w, false, index, lparam);
    case 0x182: // LB_DELETESTRING
        return list_delete(w, index);
    case 0x184: // LB_RESETCONTENT
        w->items.clear();
        w->selection = -1;
        w->top_index = 0;
        invalidate(window);
        return 0;
    case 0x185: // LB_SETSEL
        if (lparam >= -1 && lparam < count) w->selection = wparam ? static_cast<int32_t>(lparam) : -1;
        return 0;
    case 0x186: // LB_SETCURSEL
        w->selection = in_range(w, index) ? index : -1;
        invalidate(window);
        // An index outside the list clears the selection and reports -1. Passing -1 does so on
        // purpose, and its result is -1 as well.
        return w->selection == index ? index : -1;
    case 0x187: // LB_GETSEL
        // The second test matters for index -1, which would otherwise equal the "nothing selected"
        // value and be reported as a selected row.
        return w->selection == index && w->selection != -1 ? 1 : 0;
    case 0x188: // LB_GETCURSEL
        return w->selection;
    case 0x189: // LB_GETTEXT
        return list_get_text(w, false, index, lparam);
    case 0x18A: // LB_GETTEXTLEN
        return list_text_length(w, false, index);
    case 0x18B: // LB_GETCOUNT
        return count;
    case 0x18C: { // LB_SELECTSTRING
        const LRESULT i = list_find(w, index, lparam, false);
        if (i >= 0) w->selection = static_cast<int32_t>(i);
        return i;
    }
    case 0x18E: // LB_GETTOPINDEX
        return w->top_index;
    case 0x18F: // LB_FINDSTRING
        return list_find(w, index, lparam, false);
    case 0x190: // LB_GETSELCOUNT
        return w->selection != -1 ? 1 : 0;
    case 0x197: // LB_SETTOPINDEX
        w->top_index = index;
        invalidate(window);
        return 0;
    case 0x198: { // LB_GETITEMRECT
        if (!lparam) return -1;
        auto* out = reinterpret_cast<int32_t*>(lparam);
        // Worked in 64 bits and stored as the 32-bit values a caller reads: far items and tall
        // heights wrap as they would in 32-bit arithmetic instead of overflowing.
        const int64_t top = (int64_t(index) - w->top_index) * w->item_height;
        out[0] = 0;
        out[1] = static_cast<int32_t>(static_cast<uint32_t>(top));
        out[2] = width_of(w->rect);
        out[3] = static_cast<int32_t>(static_cast<uint32_t>(top + w->item_height));
        return 0;
    }
    case 0x199: // LB_GETITEMDATA
        return in_range(w, index) ? static_cast<LRESULT>(w->items[static_cast<std::size_t>(index)].data) : -1;
    case 0x19A: // LB_SETITEMDATA
        if (!in_range(w, index)) return -1;
        w->items[static_cast<std::size_t>(index)].data = lparam;
        return 0;
    case 0x1A0: // LB_SETITEMHEIGHT
        if (lparam >= 1) w->item_height = static_cast<int32_t>(lparam);
        return 0;
    case 0x1A1: // LB_GETITEMHEIGHT
        return w->item_height;
    case 0x1A2: // LB_FINDSTRINGEXACT
        return list_find(w, index, lparam, true);
    case 0x1A9: { // LB_ITEMFROMPOINT
        // A height below 1 is replaced by 16 so that the division cannot be by zero.
        const int h = w->item_height < 1 ? 16 : w->item_height;
        const int32_t i = high_signed(static_cast<uintptr_t>(lparam)) / h + w->top_index;
        // A point at y = 35 with height 16 and top row 4 gives 35 / 16 + 4 = 6. When that row does
        // not exist, the 1 in the high word tells the caller the point was not on an item.
        return i >= 0 && i < count ? i : (count | 0x10000);
    }
    case wm_lbuttondown:
    case wm_lbuttondblclk: {
        set_focus(window);
        // The focus change may have run handlers that destroyed the window or changed its rows,
        // hence the new lookup and the fresh count_of below in place of the earlier `count`.
        w = window_of(window);
        if (!w) return 0;
        const int h = w->item_height < 1 ? 16 : w->item_height;
        const int32_t i = high_signed(static_cast<uintptr_t>(lparam)) / h + w->top_index;
        if (i < 0 || i >= count_of(w)) return 0;
        const int32_t previous = w->selection;
        w->selection = i;
        invalidate(window);
        // 0x1 is LBS_NOTIFY; without it the list selects silently. Code 1 reports a changed
        // selection and 2 a double click. A click on the row already selected sends no change, and
        // the second notice goes by handle, so it does not depend on `w` still being valid.
        if (w->style & 0x1u) {
            if (i != previous) notify_parent(window, 1);
            if (message == wm_lbuttondblclk) notify_parent(window, 2);
        }
        return 0;
    }
    case wm_mousewheel: {
        const int d = high_signed(wparam);
        // One notch is 120, and smaller movements still scroll one row. A delta of -240 moves the
        // top row 2 further down; a positive delta moves it up.
        const int steps = std::max(1, std::abs(d) / 120);
        int32_t top = d <= 0 ? w->top_index + steps : w->top_index - steps;
        // The order of the two limits matters for an empty list: the first gives -1 and the second
        // brings it back to 0. The last row may become the top one.
        top = std::min(top, count - 1);
        top = std::max(top, 0);
        w->top_index = top;
        invalidate(window);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK combobox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    if (handled) return text_result;
    // Keeps out messages other than the keyboard ones and those of the combo box itself, which
    // begin at 0x140; mouse messages lie above the range and do nothing here.
    if (message < 0x100 || message > 0x15B) return 0;
    const int32_t index = index_of(wparam);
    const int32_t count = count_of(w);
    switch (message) {
    case wm_keydown: {
        int32_t next = 0;
        // Virtual key codes: right and down go forward, left and up go back, 0x24 is Home and 0x23
        // is End. With nothing selected, any of the four arrows picks the first row.
        switch (wparam) {
        case 0x27:
        case 0x28:
            next = w->selection < 0 ? 0 : w->selection + 1;
            break;
        case 0x25:
        case 0x26:
            next = w->selection < 0 ? 0 : w->selection - 1;
            break;
        case 0x24:
            next = 0;
            break;
        case 0x23:
            next = count - 1;
            break;
        default:
            return 0;
        }
        next = std::max(next, 0);
        next = std::min(next, count - 1);
        // An empty list makes `next` -1, so the count is tested before a row is touched. At either
        // end the limited value equals the selection, and holding the key there sends no more
        // notices.
        if (count > 0 && next != w->selection) {
            w->selection = next;
            if (combo_keeps_text(w)) w->text = w->items[static_cast<std::size_t>(next)].text;
            invalidate(window);
            // CBN_SELCHANGE, sent after the selection and text are stored, so the parent can read
            // both at once. Changes made by message, such as CB_SETCURSEL, do not send it.
            notify_parent(window, 1);
        }
        return 0;
    }
    case 0x143: // CB_ADDSTRING
        return list_insert(w, true, -1, lparam);
    case 0x144: // CB_DELETESTRING
        return list_delete(w, index);
    case 0x146: // CB_GETCOUNT
        return count;
    case 0x147: // CB_GETCURSEL
        return w->selection;
    case 0x148: // CB_GETLBTEXT
        return list_get_text(w, true, index, lparam);
    case 0x149: // CB_GETLBTEXTLEN
        return list_text_length(w, true, index);
    case 0x14A: // CB_INSERTSTRING
        return list_insert(w, true, index, lparam);
    case 0x14B: // CB_RESETCONTENT
        w->items.clear();
        w->selection = -1;
        invalidate(window);
        return 0;
    case 0x14C: // CB_FINDSTRING
        return list_find(w, index, lparam, false);
    case 0x14D: { // CB_SELECTSTRING
        const LRESULT i = list_find(w, index, lparam, false);
        if (i >= 0) {
            w->selection = static_cast<int32_t>(i);
            invalidate(window);
        }
        return i;
    }
    case 0x14E: // CB_SETCURSEL
        if (in_range(w, index)) {
            w->selection = index;
            if (combo_keeps_text(w)) w->text = w->items[static_cast<std::size_t>(index)].text;
        } else {
            w->selection = -1;
        }
        invalidate(window);
        return w->selection == index ? index : -1;
    case 0x14F: // CB_SHOWDROPDOWN
        w->dropped = wparam != 0;
        invalidate(window);
        return 1;
    case 0x150: // CB_GETITEMDATA
        return in_range(w, index) ? static_cast<LRESULT>(w->items[static_cast<std::size_t>(index)].data) : -1;
    case 0x151: // CB_SETITEMDATA
        if (!in_range(w, index)) return -1;
        w->items[static_cast<std::size_t>(index)].data = lparam;
        return 0;
    case 0x152: // CB_GETDROPPEDCONTROLRECT
        if (lparam) {
            auto* r = reinterpret_cast<RECT*>(lparam);
            GetWindowRect(window, r);
            // A drop-down reports its area as if the list were open, reaching `dropped_height`
            // down from the top of the window. With no such height set, or for the simple kind,
            // the plain window rectangle stands.
            if (closed_combo(w) && w->dropped_height >= 1) r->bottom = r->top + w->dropped_height;
        }
        return 1;
    case 0x153: // CB_SETITEMHEIGHT
        if (lparam < 1) return 0;
        // Index -1 addresses the closed field and any other index the rows, which share one
        // height. For a drop-down the window is resized as well, with 6 pixels added to the field:
        // a height of 15 makes it 21 tall.
        if (index == -1) {
            w->closed_height = static_cast<int32_t>(lparam);
            if (closed_combo(w)) w->rect.bottom = w->rect.top + static_cast<int32_t>(lparam) + 6;
        } else {
            w->item_height = static_cast<int32_t>(lparam);
        }
        return 0;
    case 0x154: // CB_GETITEMHEIGHT
        return index == -1 ? w->closed_height : w->item_height;
    case 0x157: // CB_GETDROPPEDSTATE
        return w->dropped ? 1 : 0;
    case 0x158: // CB_FINDSTRINGEXACT
        return list_find(w, index, lparam, true);
    case 0x15B: // CB_GETTOPINDEX
        return 1;
    default:
        return 0;
    }
}

// Serves four classes whose private messages overlap: 0x401 asks a track bar for its minimum, sets
// a progress bar's range and sets a hot key's key. The class name must therefore be settled before
// the message number is looked at.
LRESULT CALLBACK common_control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    bool handled = false;
    const LRESULT text_result = text_messages(w, message, wparam, lparam, &handled);
    if (handled) return text_result;
    const std::string& kind = w->class_name;
    if (kind == "msctls_trackbar32") {
        switch (message) {
        case 0x400:
            return w->value;
        case 0x401:
            return w->range_min;
        case 0x402:
            return w->range_max;
        case 0x405:
            // The position is held inside the range; should the minimum exceed the maximum, the
            // maximum wins. The range messages below do not move a position already set.
            w->value = std::min(std::max(static_cast<int32_t>(lparam), w->range_min), w->range_max);
            invalidate(window);
            return 0;
        case 0x406:
            // Both ends travel as signed 16-bit halves, so 0x0064FF9C means -100 to 100. The two
            // separate messages that follow take a full 32-bit value each.
            w->range_min = low_signed(lparam);
            w->range_max = high_signed(static_cast<uintptr_t>(lparam));
            return 0;
        case 0x407:
            w->range_min = static_cast<int32_t>(lparam);
            return 0;
        case 0x408:
            w->range_max = static_cast<int32_t>(lparam);
            return 0;
        default:
            return 0;
        }
    }
    if (kind == "msctls_progress32") {
        switch (message) {
        case 0x401: {
            // The old range is packed before it is overwritten, minimum in the low word and
            // maximum in the high one: 0 to 100 gives 0x00640000. The mask keeps a negative
            // minimum from spilling into the maximum.
            const uint32_t previous =
                (static_cast<uint32_t>(w->range_max) << 16) | (static_cast<uint32_t>(w->range_min) & 0xFFFFu);
            w->range_min = low_signed(lparam);
            w->range_max = high_signed(static_cast<uintptr_t>(lparam));
            return static_cast<int32_t>(previous);
        }
        case 0x402: {
            const int32_t previous = w->value;
            w->value = index_of(wparam);
            invalidate(window);
            return previous;
        }
        case 0x408:
            return w->value;
        default:
            return 0;
        }
    }
    if (kind == "SysTabControl32") {
        const int32_t index = index_of(wparam);
        const int32_t count = count_of(w);
        switch (message) {
        case 0x1304:
            return count;
        case 0x1305:   // TCM_GETITEMA
        case 0x1306: { // TCM_SETITEMA
            auto* item = reinterpret_cast<TCITEMA*>(lparam);
            if (!in_range(w, index) || !item) return FALSE;
            std::string& text = w->items[static_cast<std::size_t>(index)].text;
            // Only the text of a tab is kept. A request without TCIF_TEXT succeeds without doing
            // anything.
            if ((item->mask & TCIF_TEXT) == 0) return TRUE;
            if (message == 0x1306) {
                text = item->pszText ? item->pszText : "";
            } else if (item->pszText && item->cchTextMax > 0) {
                // `cchTextMax` counts the terminator, so one byte is held back for it: a size of 4
                // and the text "Sound" gives "Sou".
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, text.data(), n);
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        case 0x1307: {
            // An index below 0 or past the end appends; the place actually used is returned.
            const int32_t at = index < 0 || index > count ? count : index;
            Window::Item tab;
            auto const* item = reinterpret_cast<const TCITEMA*>(lparam);
            if (item && (item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
            w->items.insert(w->items.begin() + at, tab);
            // The first tab added becomes the current one, so a filled control has a current tab
            // without being told.
            if (w->selection == -1) w->selection = 0;
            return at;
        }
        case 0x130A: { // TCM_GETITEMRECT
            // One row of tabs of the set size, from 2 pixels in: the margin the current tab is
            // raised into.
            if (!in_range(w, index)) return FALSE;
            if (auto* r = reinterpret_cast<RECT*>(lparam)) {
                // With tabs 80 wide, tab 2 runs from 162 to 242.
                r->left = 2 + index * w->tab_width;
                r->top = 2;
                r->right = r->left + w->tab_width;
                r->bottom = r->top + w->tab_height;
            }
            return TRUE;
        }
        case 0x1329: { // TCM_SETITEMSIZE
            // The old size is packed, width low and height high, before either is changed. A new
            // width or height of 0 or less leaves that one as it was.
            const LRESULT previous =
                static_cast<LRESULT>(static_cast<uint32_t>(w->tab_width & 0xFFFF) |
                                     static_cast<uint32_t>(w->tab_height & 0xFFFF) << 16);
            if (low_signed(lparam) > 0) w->tab_width = low_signed(lparam);
            if (high_signed(static_cast<uintptr_t>(lparam)) > 0)
                w->tab_height = high_signed(static_cast<uintptr_t>(lparam));
            invalidate(window);
            return previous;
        }
        case 0x1308:
            if (in_range(w, index)) w->items.erase(w->items.begin() + index);
            return 1;
        case 0x1309:
            w->items.clear();
            w->selection = -1;
            return 1;
        case 0x130B:
            return w->selection;
        // Returns the tab that was current before. The parent is not notified.
        case 0x130C: {
            const int32_t previous = w->selection;
            w->selection = index;
            invalidate(window);
            return previous;
        }
        default:
            return 0;
        }
    }
    if (kind == "msctls_hotkey32") {
        if (message == 0x401) {
            w->value = index_of(wparam);
            return 0;
        }
        if (message == 0x402) return w->value;
        if (message == wm_lbuttondown) {
            set_focus(window);
            return 0;
        }
        // A key pressed in it becomes its key, with the modifiers held (shift 1, control 2, alt 4
        // in the high byte); a modifier alone changes nothing. The parent is told as an edit's is.
        if (message == wm_keydown || message == wm_syskeydown) {
            const unsigned key = static_cast<unsigned>(wparam) & 0xFFu;
            if (key == 0x10 || key == 0x11 || key == 0x12) return 0;
            unsigned modifiers = 0;
            if (GetKeyState(0x10) < 0) modifiers |= 1u;
            if (GetKeyState(0x11) < 0) modifiers |= 2u;
            if (message == wm_syskeydown || GetKeyState(0x12) < 0) modifiers |= 4u;
            // Key in the low byte and modifiers above it: shift, control and A give 0x41 and 3,
            // stored as 0x0341. Message 0x402 hands back this same form.
            w->value = static_cast<int32_t>(key | modifiers << 8);
            invalidate(window);
            notify_parent(window, en_change);
            return 0;
        }
    }
    return 0;
}

// Finds the built-in procedure for a class name, or null when there is none. subclassed compares a
// window's procedure with this result, so a class must keep giving the same one. A further common
// control needs its name in the list here and a branch of its own in common_control_proc.
WNDPROC predefined_proc(const char* class_name) {
    if (!class_name) return nullptr;
    const std::string name = class_name;
    if (same_name(name, "Button")) return button_proc;
    if (same_name(name, "Static")) return static_proc;
    if (same_name(name, "Edit")) return edit_proc;
    if (same_name(name, "ListBox")) return listbox_proc;
    if (same_name(name, "ComboBox")) return combobox_proc;
    for (const char* common :
         {"msctls_trackbar32", "msctls_progress32", "SysTabControl32", "msctls_hotkey32"})
        if (same_name(name, common)) return common_control_proc;
    return nullptr;
}

} // namespace tv2port
