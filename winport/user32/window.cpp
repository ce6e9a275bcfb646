// Emulated windows: classes, creation and destruction, geometry, hit tests, focus and capture,
// window longs, text and repaint marks. Only the main window has a host window behind it.
#include "winport/user32/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "winport/core/host.h"
#include "winport/core/run_progress.h"
#include "winport/core/unimplemented.h"
#include "winport/user32/icons.h"
#include "winport/user32/message.h"
#include "winport/user32/pseudo_handles.h"
#include "winport/user32/toggle.h"

namespace tv2port {

namespace {

// Each window is a heap object behind a handle, and the calls here answer from its fields.
// Creation picks a procedure by class name, links the handle into its parent and sends WM_CREATE;
// destruction sends WM_DESTROY, takes down the children, sends WM_NCDESTROY, and then clears the
// shared references before closing the handle. Windows refer to each other by handle, so code that
// goes on after a window procedure has run must look its window up again with window_of. Painting
// hangs on paint_pending: invalidate sets it down a subtree, and UpdateWindow, BeginPaint and
// ValidateRect clear it.
constexpr int default_width = 800;
constexpr int default_height = 600;
// Limits what CreateWindowExA accepts: a value out of range is replaced by its default, not
// clamped, so a width of 5000 becomes 800. MoveWindow and SetWindowPos don't apply it.
constexpr int largest_extent = 4096;
// Parent chains are acyclic by construction; the bound only keeps a stale parent value from
// turning a walk into a loop.
constexpr int deepest_chain = 256;

// Keys are matched exactly, case included, unlike same_name. RegisterClassA writes all three maps
// together, so a name is in all of them or in none.
std::map<std::string, WNDPROC> classes;
std::map<std::string, HICON> class_icons;
std::map<std::string, UINT> class_styles;
constexpr UINT class_double_clicks = 0x0008; // CS_DBLCLKS
// The first window created without a parent. Coordinates on the game screen are counted from it,
// and focus falls back to it when the focused window is destroyed.
HWND main_hwnd = nullptr;
HWND focus_hwnd = nullptr;
HWND capture_hwnd = nullptr;
std::vector<HWND> dialogs;
int screen_w = default_width;
int screen_h = default_height;

HWND as_hwnd(HANDLE handle) {
    return static_cast<HWND>(handle);
}

// The low two style bits hold the combo box kind, so they are masked out before the comparison:
// CBS_DROPDOWN (2) and CBS_DROPDOWNLIST (3) pass, CBS_SIMPLE (1) does not.
bool is_combo_drop_down(const std::string& class_name, uint32_t style) {
    return same_name(class_name, "ComboBox") && (style & 3u) != CBS_SIMPLE;
}

// The combo box rule: a drop-down box is as high as its selection field, and a larger asked
// height becomes its list's height.
int combo_height(Window* w, int height) {
    if (!is_combo_drop_down(w->class_name, w->style)) return height;
    // With the default closed_height of 16 the box is 22 high. Asking for 100 stores 100 as the
    // list height and returns 22; asking for 20 also returns 22 but leaves the earlier list height
    // alone.
    if (height > w->closed_height + 6) w->dropped_height = height;
    return w->closed_height + 6;
}

// The comparisons are strict, so rectangles that only share an edge, such as one ending at 100 and
// one starting at 100, do not overlap.
bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void remove_first(std::vector<HWND>& list, HWND handle) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == handle) {
            list.erase(it);
            return;
        }
    }
}

void invalidate_at(HWND handle, int depth) {
    Window* w = window_of(handle);
    if (!w || depth > deepest_chain) return;
    // The main window has no parent and is no dialog, so it gets no mark itself, but the walk
    // still goes on to its children.
    if (w->is_dialog || w->parent) w->paint_pending = true;
    std::vector<HWND> children = w->children;
    for (HWND child : children) invalidate_at(child, depth + 1);
}

void update_at(HWND handle, int depth) {
    Window* w = window_of(handle);
    if (!w || depth > deepest_chain) return;
    // A hidden window keeps its mark, so it is painted by the first update after it is shown.
    if (w->paint_pending && w->visible && w->window_proc) {
        // Cleared before the call, so that an invalidate made by the procedure while it paints
        // sets the mark again and is not lost.
        w->paint_pending = false;
        w->window_proc(handle, WM_PAINT, 0, 0);
        // The procedure may have destroyed the window, so the old pointer must not be used after
        // the call.
        w = window_of(handle);
        if (!w) return;
    }
    // Iterates over a copy, because the children's paint procedures may create or destroy windows
    // and so change the real list during the loop.
    std::vector<HWND> children = w->children;
    for (HWND child : children) update_at(child, depth + 1);
}

bool qualifies_for_hit(Window* child, bool enabled_only) {
    if (!child->visible) return false;
    if (enabled_only && !child->enabled) return false;
    // Plain labels and group boxes let the point through, so a control lying inside a group box
    // can still be found.
    if (same_name(child->class_name, "Static") && !(child->style & SS_NOTIFY)) return false;
    // The low four style bits hold the button type; the other bits must be masked off before
    // comparing.
    if (same_name(child->class_name, "Button") && (child->style & 0xFu) == BS_GROUPBOX) return false;
    return true;
}

int copy_text(const std::string& text, LPSTR buffer, int size) {
    if (size <= 0 || !buffer) return 0;
    // The size counts the terminator: "Hello" into a buffer of 4 gives "Hel" and returns 3. The
    // check above must come first, since a size of 0 would turn into a huge unsigned count here.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Keeps only the low half of a 64-bit value: 0x100000010 becomes 0x10. Whole pointers go through
// tv2port_get_window_ptr instead.
LONG low32(intptr_t value) {
    return static_cast<LONG>(static_cast<uint32_t>(static_cast<uintptr_t>(value)));
}

} // namespace

Window* window_of(HWND handle) {
    return handle_get_as<Window>(handle, handle_type::window);
}

std::vector<HWND>& dialog_windows() {
    return dialogs;
}

HWND main_window() {
    return main_hwnd;
}
HWND focus_window() {
    return focus_hwnd;
}
HWND capture_window() {
    return capture_hwnd;
}
int screen_width() {
    return screen_w;
}
int screen_height() {
    return screen_h;
}

bool same_name(const std::string& a, const char* b) {
    if (!b) return false;
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

WNDPROC registered_class_proc(const std::string& class_name) {
    auto known = classes.find(class_name);
    return known != classes.end() ? known->second : nullptr;
}

bool takes_double_clicks(HWND handle) {
    Window* w = window_of(handle);
    if (!w) return false;
    // Dialogs and the standard controls are of classes with CS_DBLCLKS; a registered class says.
    if (w->is_dialog) return true;
    auto known = class_styles.find(w->class_name);
    // A class missing from the table counts as a standard control and takes double clicks; a
    // registered one needs the style bit.
    return known == class_styles.end() || (known->second & class_double_clicks) != 0;
}

POINT screen_origin(HWND handle) {
    Window* w = window_of(handle);
    if (!w) return {0, 0};
    POINT origin{w->rect.left, w->rect.top};
    for (int depth = 0; depth < deepest_chain; ++depth) {
        // Stops below the main window, whose own position is not added. A button at (10, 20) in a
        // dialog at (100, 50) gives (110, 70).
        if (!w->parent || w->parent == main_hwnd) break;
        w = window_of(w->parent);
        if (!w) break;
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

void restart_windows() {
    classes.clear();
    class_icons.clear();
    class_styles.clear();
    // With no main window recorded, the next window created without a parent becomes the main one.
    main_hwnd = focus_hwnd = capture_hwnd = nullptr;
    dialogs.clear();
    screen_w = default_width;
    screen_h = default_height;
    restart_toggle();
}

void invalidate(HWND handle) {
    invalidate_at(handle, 0);
}

void display_mode_changed(int width, int height) {
    // The size is stored even when there is no main window yet, so screen_width and screen_height
    // answer the new mode either way.
    screen_w = width;
    screen_h = height;
    Window* main = window_of(main_hwnd);
    if (!main) return;
    main->rect = {0, 0, width, height};
    // Posted, not sent: the main window's procedure sees the move and the size only when the queue
    // is read, while its rectangle has already changed.
    post_message(main_hwnd, WM_MOVE, 0, 0);
    // WM_SIZE carries the width in the low and the height in the high 16 bits: 640 by 480 becomes
    // 0x01E00280.
    auto size = static_cast<int32_t>(static_cast<uint32_t>(width & 0xFFFF) |
                                     (static_cast<uint32_t>(height & 0xFFFF) << 16));
    post_message(main_hwnd, WM_SIZE, 0, static_cast<LPARAM>(size));
    std::vector<HWND> list = dialogs;
    for (HWND dialog : list) invalidate(dialog);
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* description) {
    if (!description || !description->lpszClassName) return 0;
    // Registering a name again replaces its entries for windows created later; existing windows
    // keep the procedure they copied at creation.
    classes[description->lpszClassName] = description->lpfnWndProc;
    class_icons[description->lpszClassName] = description->hIcon;
    class_styles[description->lpszClassName] = description->style;
    // The answer is the number of known classes, not a key: windows find their class by name only.
    return static_cast<ATOM>(classes.size() & 0xFFFF);
}

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID parameter) {
    auto* w = new Window;
    w->class_name = class_name ? class_name : "";
    w->text = window_name ? window_name : "";
    w->style = style;
    w->ex_style = ex_style;
    w->parent = parent;
    auto known = classes.find(w->class_name);
    // A registered class wins over a standard control of the same name. A name known to neither
    // may leave the procedure null, and such a window is sent no messages from here.
    w->window_proc = known != classes.end() ? known->second : predefined_proc(w->class_name.c_str());

    Window* parent_window = window_of(parent);
    std::size_t place = 0;
    if (parent_window) {
        place = parent_window->children.size();
        // Reserves the child's place with null. It is filled as soon as the handle exists, before
        // WM_CREATE, so the procedure already finds the window in its parent's list.
        parent_window->children.push_back(nullptr);
    }

    // Negative positions compare as large unsigned numbers, so they fall back to 0 too.
    const int used_x = static_cast<unsigned>(x) <= largest_extent ? x : 0;
    const int used_y = static_cast<unsigned>(y) <= largest_extent ? y : 0;
    const int used_width = width >= 1 && width <= largest_extent ? width : default_width;
    const int used_height = height >= 1 && height <= largest_extent ? height : default_height;
    // combo_height reads the class name and style and may store the list height, so both fields
    // must be set before this.
    const int box_height = combo_height(w, used_height);
    w->rect = {used_x, used_y, used_x + used_width, used_y + box_height};

    HWND handle = as_hwnd(handle_new(w));
    if (parent_window) parent_window->children[place] = handle;
    w->visible = (style & WS_VISIBLE) != 0;
    // For a child the menu argument carries the control's id, not a menu; a window without a
    // parent gets 0.
    w->control_id = parent ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(menu)) : 0;

    char text[256];
    std::snprintf(text, sizeof text, "class \"%s\" title \"%s\" %dx%d", w->class_name.c_str(),
                  w->text.c_str(), used_width, used_height);
    progress_count("windows created", text);

    if (!parent) {
        progress("window", text);
        // Only the first window without a parent gets a host window. It takes the focus directly,
        // with no WM_SETFOCUS sent.
        if (!main_hwnd) {
            main_hwnd = handle;
            focus_hwnd = handle;
            w->host_window = call_host<void*>(&Host::create_window, w->text.c_str(), used_width, used_height);
        }
        auto icon = class_icons.find(w->class_name);
        const Host* h = host();
        if (icon != class_icons.end() && h && h->set_window_icon && w->host_window) {
            if (std::shared_ptr<const IconImage> image = icon_image(icon->second))
                h->set_window_icon(w->host_window, image->pixels.data(), image->width, image->height);
        }
    }

    // Runs last, when handle, rectangle, parent link and host window are all in place, so the
    // procedure may create children or move the window. The window object is not touched
    // afterwards, as the procedure may have destroyed it.
    if (w->window_proc) {
        CREATESTRUCTA create{};
        create.lpCreateParams = parameter;
        create.hInstance = instance;
        create.hMenu = menu;
        create.hwndParent = parent;
        // This is the asked height after the range check, not the box height: a drop-down combo
        // box created 100 high is told 100 here while its rectangle is only as high as its closed
        // box.
        create.cy = used_height;
        create.cx = used_width;
        create.y = used_y;
        create.x = used_x;
        create.style = static_cast<LONG>(style);
        create.lpszName = window_name;
        create.lpszClass = class_name;
        create.dwExStyle = ex_style;
        w->window_proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = window_of(window);
    if (!w) return FALSE;
    // The window hears WM_DESTROY before its children go and WM_NCDESTROY after they are gone.
    if (w->window_proc) w->window_proc(window, WM_DESTROY, 0, 0);

    // The procedure may have destroyed the window in a nested call; then the work is already done
    // and the call succeeds.
    w = window_of(window);
    if (!w) return TRUE;
    std::vector<HWND> children = w->children;
    // Makes each child's DestroyWindow leave this list alone, so the children are removed in one
    // pass below instead of one search and shift per child.
    w->destroying_children = true;
    for (HWND child : children) DestroyWindow(child);

    w = window_of(window);
    if (!w) return TRUE;
    w->destroying_children = false;
    // Sorts the local copy for the binary search; the window's own list keeps its order. A child
    // added during the teardown is not in the copy and so stays listed.
    std::sort(children.begin(), children.end());
    w->children.erase(std::remove_if(w->children.begin(), w->children.end(),
                                     [&](HWND child) {
                                         return std::binary_search(children.begin(), children.end(), child);
                                     }),
                      w->children.end());
    if (w->window_proc) w->window_proc(window, WM_NCDESTROY, 0, 0);
    w = window_of(window);
    if (!w) return TRUE;
    Window* parent = window_of(w->parent);
    // Skipped while the parent is taking down its children, because it removes them all itself.
    if (parent && !parent->destroying_children) remove_first(parent->children, window);
    bool was_dialog = false;
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        if (*it == window) {
            dialogs.erase(it);
            was_dialog = true;
            break;
        }
    }
    // Dialogs that the closing one overlapped are marked for repaint. This reads the window's
    // rectangle, so it must come before the handle is closed.
    if (was_dialog && w->visible) {
        std::vector<HWND> list = dialogs;
        for (HWND other : list) {
            Window* o = window_of(other);
            if (o && o->visible && overlaps(w->rect, o->rect)) invalidate(other);
        }
    }
    if (capture_hwnd == window) capture_hwnd = nullptr;
    // Must come before main_hwnd is cleared: focus returns to the main window, or to none when the
    // main window itself is going.
    if (focus_hwnd == window) focus_hwnd = window == main_hwnd ? nullptr : main_hwnd;
    if (main_hwnd == window) main_hwnd = nullptr;
    // Queued messages go before the handle is closed, so that none is left addressed to a window
    // that no longer exists.
    drop_window_messages(window);
    handle_close(window);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    Window* w = window_of(window);
    if (!w) return FALSE;
    // The position is relative to the parent. A drop-down combo box keeps its closed height, and
    // the asked height goes to its list.
    w->rect = {x, y, x + width, y + combo_height(w, height)};
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window* w = window_of(window);
    if (!w) return FALSE;
    // The move keeps the old size and the resize keeps the new corner, so the move must come
    // first. {10, 10, 110, 60} moved to (30, 40) is {30, 40, 130, 90}; sized to 50 by 20 it ends
    // as {30, 40, 80, 60}.
    if (!(flags & SWP_NOMOVE)) {
        const int width = width_of(w->rect);
        const int height = height_of(w->rect);
        w->rect = {x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + combo_height(w, cy);
    }
    if (flags & SWP_SHOWWINDOW) w->visible = true;
    // Tested last, so hiding wins when both flags are given.
    if (flags & SWP_HIDEWINDOW) w->visible = false;
    return TRUE;
}

// Windows have no frame here: the client area is as large as the window and starts at (0, 0).
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = window_of(window);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, width_of(w->rect), height_of(w->rect)};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window* w = window_of(window);
    if (!w || !rect) return FALSE;
    POINT o = screen_origin(window);
    *rect = {o.x, o.y, o.x + width_of(w->rect), o.y + height_of(w->rect)};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    if (point && window_of(window)) {
        POINT o = screen_origin(window);
        point->x += o.x;
        point->y += o.y;
    }
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    if (point && window_of(window)) {
        POINT o = screen_origin(window);
        point->x -= o.x;
        point->y -= o.y;
    }
    return TRUE;
}

HWND WINAPI GetParent(HWND window) {
    Window* w = window_of(window);
    return w ? w->parent : nullptr;
}

HWND tv2port_window_at(uint64_t point, bool enabled_only) {
    // Each half is cut to 32 bits and then read as signed, so a negative coordinate survives the
    // packing: 0xFFFFFFFF is -1.
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(point));
    const auto y = static_cast<int32_t>(static_cast<uint32_t>(point >> 32));
    // Goes from the back, where the topmost dialog is, so the first one that holds the point wins.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        Window* d = window_of(*it);
        if (!d || !d->visible) continue;
        POINT o = screen_origin(*it);
        // Right and bottom edges are outside: a dialog at 100 with a width of 50 covers 100 to
        // 149.
        if (x < o.x || x >= o.x + width_of(d->rect) || y < o.y || y >= o.y + height_of(d->rect)) continue;
        // Only direct children are tried, from the front, so of two that overlap the earlier one
        // in the list wins.
        for (HWND child : d->children) {
            Window* c = window_of(child);
            if (!c || !qualifies_for_hit(c, enabled_only)) continue;
            const int cx = x - o.x;
            const int cy = y - o.y;
            if (c->rect.left <= cx && cx < c->rect.right && c->rect.top <= cy && cy < c->rect.bottom)
                return child;
        }
        // A dialog catches the point even where no child qualifies, so a click on a disabled
        // control goes to its dialog, not to a window beneath.
        return *it;
    }
    return main_hwnd;
}

HWND WINAPI WindowFromPoint(POINT point) {
    return tv2port_window_at(window_point(point.x, point.y), false);
}

HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT) {
    Window* p = window_of(parent);
    if (!p) return nullptr;
    // The point is relative to the parent. The search goes from the back, so the last listed child
    // wins, and labels and group boxes count here as well.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        Window* c = window_of(*it);
        if (c && c->visible && c->rect.left <= point.x && point.x < c->rect.right && c->rect.top <= point.y &&
            point.y < c->rect.bottom)
            return *it;
    }
    // The parent is the answer whenever no visible child holds the point.
    return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

BOOL WINAPI IsWindowVisible(HWND window) {
    Window* w = window_of(window);
    return w && w->visible;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = window_of(window);
    return w && w->enabled;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window* w = window_of(window);
    if (!w) return FALSE;
    const bool was_disabled = !w->enabled;
    w->enabled = enable != 0;
    // Tells the state before the call: nonzero when the window was disabled.
    return was_disabled;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    // Only checks the handle; the order of the dialogs stays as it was.
    return window_of(window) != nullptr;
}
BOOL WINAPI BringWindowToTop(HWND window) {
    return SetForegroundWindow(window);
}
BOOL WINAPI CloseWindow(HWND window) {
    return SetForegroundWindow(window);
}

HWND WINAPI GetActiveWindow(void) {
    return main_hwnd;
}
HWND WINAPI GetForegroundWindow(void) {
    return main_hwnd;
}
HWND WINAPI SetActiveWindow(HWND) {
    return main_hwnd;
}

void set_focus(HWND window) {
    HWND chosen = window;
    if (Window* w = window_of(window)) {
        if (w->is_dialog) {
            Window* f = window_of(w->focus_child);
            // Focus given to a dialog passes to the child that last had it, as long as that child
            // still belongs to the dialog, is visible and is enabled.
            if (f && f->parent == window && f->visible && f->enabled) chosen = w->focus_child;
        } else if (Window* p = window_of(w->parent); p && p->is_dialog) {
            // Remembers the child, so that focusing the dialog later comes back to it.
            p->focus_child = window;
        }
    }
    HWND old = focus_hwnd;
    // Changed before any message goes out, so handlers that call GetFocus already see the new
    // window. Setting the same focus again sends nothing.
    focus_hwnd = chosen;
    if (chosen == old) return;
    if (window_of(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(chosen), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window; then
    // WM_SETFOCUS must not be sent for a focus that is out of date.
    if (window_of(chosen) && focus_hwnd == chosen)
        SendMessageA(chosen, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

HWND WINAPI SetFocus(HWND window) {
    HWND old = focus_hwnd;
    set_focus(window);
    return old;
}

HWND WINAPI GetFocus(void) {
    return focus_hwnd;
}

HWND WINAPI SetCapture(HWND window) {
    HWND old = capture_hwnd;
    capture_hwnd = window;
    return old;
}
HWND WINAPI GetCapture(void) {
    return capture_hwnd;
}
BOOL WINAPI ReleaseCapture(void) {
    capture_hwnd = nullptr;
    return TRUE;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    Window* w = window_of(window);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC:
        unimplemented("GetWindowLongA(GWL_WNDPROC)");
        return 0;
    case GWL_HWNDPARENT:
        return low32(reinterpret_cast<intptr_t>(w->parent));
    case GWL_ID:
        return w->control_id;
    case GWL_STYLE: {
        // The stored visible and disabled bits may be stale, since showing and enabling change
        // only the two flags; they are rebuilt from the flags here.
        uint32_t style = w->style & ~(WS_VISIBLE | WS_DISABLED);
        if (w->visible) style |= WS_VISIBLE;
        if (!w->enabled) style |= WS_DISABLED;
        return static_cast<LONG>(style);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->ex_style);
    case GWL_USERDATA:
        return low32(w->user_data);
    case DWL_DLGPROC:
        // The low bit is set so that a dialog with a procedure answers nonzero even if the low 32
        // bits of the address are zero. The result is not an address to call.
        if (w->is_dialog && w->dialog_proc) return low32(reinterpret_cast<intptr_t>(w->dialog_proc)) | 1;
        return 0;
    case DWL_USER:
        return low32(w->dialog_user);
    default:
        return 0;
    }
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    Window* w = window_of(window);
    if (!w) return 0;
    if (index == GWL_WNDPROC) {
        unimplemented("SetWindowLongA(GWL_WNDPROC)");
        return 0;
    }
    // Read before the switch changes anything, as the caller is given the previous value.
    const LONG before = GetWindowLongA(window, index);
    switch (index) {
    case GWL_ID:
        w->control_id = value;
        break;
    case GWL_STYLE:
        w->style = static_cast<uint32_t>(value);
        // The flags follow the new style, so writing a style without WS_VISIBLE hides the window,
        // and WS_DISABLED disables it.
        w->visible = (w->style & WS_VISIBLE) != 0;
        w->enabled = (w->style & WS_DISABLED) == 0;
        invalidate(window);
        break;
    case GWL_EXSTYLE:
        w->ex_style = static_cast<uint32_t>(value);
        break;
    case GWL_USERDATA:
        // A 32-bit value is widened with its sign; whole pointers go through
        // tv2port_set_window_ptr.
        w->user_data = value;
        break;
    case DWL_USER:
        w->dialog_user = value;
        break;
    default:
        break;
    }
    return before;
}

intptr_t tv2port_set_window_ptr(HWND window, int index, intptr_t pointer) {
    Window* w = window_of(window);
    if (!w) return 0;
    intptr_t old = 0;
    switch (index) {
    case GWL_USERDATA:
        old = w->user_data;
        w->user_data = pointer;
        return old;
    case DWL_USER:
        old = w->dialog_user;
        w->dialog_user = pointer;
        return old;
    case GWL_WNDPROC:
        old = reinterpret_cast<intptr_t>(w->window_proc);
        // Replaces the procedure from the next call on. The old one is returned at full width, so
        // the new procedure can chain to it.
        w->window_proc = reinterpret_cast<WNDPROC>(pointer);
        return old;
    default:
        return 0;
    }
}

intptr_t tv2port_get_window_ptr(HWND window, int index) {
    Window* w = window_of(window);
    if (!w) return 0;
    switch (index) {
    case GWL_USERDATA:
        return w->user_data;
    case DWL_USER:
        return w->dialog_user;
    case GWL_WNDPROC:
        return reinterpret_cast<intptr_t>(w->window_proc);
    default:
        return 0;
    }
}

intptr_t tv2port_set_dialog_user(HWND window, intptr_t pointer) {
    Window* w = window_of(window);
    if (!w) return 0;
    intptr_t old = w->dialog_user;
    // The same slot that DWL_USER reaches in the window long calls.
    w->dialog_user = pointer;
    return old;
}

intptr_t tv2port_get_dialog_user(HWND window) {
    Window* w = window_of(window);
    return w ? w->dialog_user : 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    Window* w = window_of(window);
    return w ? copy_text(w->text, buffer, size) : 0;
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window* w = window_of(window);
    return w ? copy_text(w->class_name, buffer, size) : 0;
}

int WINAPI GetDlgCtrlID(HWND window) {
    Window* w = window_of(window);
    return w ? w->control_id : 0;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) {
    // The rectangle is ignored: the window and all its descendants are marked whole.
    invalidate(window);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT*) {
    // Clears this window's mark only; its children keep theirs.
    if (Window* w = window_of(window)) w->paint_pending = false;
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT*, HRGN, UINT flags) {
    // Marking comes before updating, so a call with both flags paints at once.
    if (flags & RDW_INVALIDATE) invalidate(window);
    if (flags & RDW_UPDATENOW) UpdateWindow(window);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    if (!window_of(window)) return FALSE;
    // Paints before returning: each marked, visible window in the subtree gets WM_PAINT directly,
    // parents before their children.
    update_at(window, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    HDC dc = pseudo_dc();
    Window* w = window_of(window);
    if (paint) {
        std::memset(paint, 0, sizeof *paint);
        // The paint area is always the whole client area; for an unknown handle it stays zero from
        // the memset.
        if (w) paint->rcPaint = {0, 0, width_of(w->rect), height_of(w->rect)};
        paint->hdc = dc;
    }
    // Clears the mark also when painting did not start from update_at, so the window is not
    // painted again for the same request.
    if (w) w->paint_pending = false;
    return dc;
}

HDC WINAPI GetDC(HWND) {
    return pseudo_dc();
}

// The emulation keeps no update regions: every paint is of the whole client area, and the pump
// clears the pending mark before WM_PAINT arrives. So a shown window answers its client rectangle;
// answering none made painters that ask for it (the owner-drawn list) skip their rows.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    // Zeroed first, so a hidden window or an unknown handle leaves an empty rectangle behind along
    // with FALSE.
    if (rect) *rect = {0, 0, 0, 0};
    Window* w = window_of(window);
    if (w == nullptr || !w->visible) return FALSE;
    RECT client{};
    GetClientRect(window, &client);
    if (rect) *rect = client;
    // A window of zero width or height has nothing to paint and answers FALSE.
    return client.right > client.left && client.bottom > client.top;
}

} // extern "C"
