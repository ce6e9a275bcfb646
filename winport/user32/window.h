// The emulated window behind every window handle, and the window module's state that the message
// queue, the dialog builder and the controls share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winport/core/handles.h"
#include "winuser.h"

namespace tv2port {

inline int width_of(const RECT& r) {
    return r.right - r.left;
}
inline int height_of(const RECT& r) {
    return r.bottom - r.top;
}

class Window : public HandleObject {
public:
    struct Item {
        std::string text;
        // Set when the row was given as 16-bit text, which the 8-bit form cannot hold whole.
        std::u16string wide;
        intptr_t data = 0;
    };

    Window() { type = handle_type::window; }
    ~Window() override = default;

    WNDPROC window_proc = nullptr;
    DLGPROC dialog_proc = nullptr;
    HWND parent = nullptr;
    RECT rect{0, 0, 0, 0};
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int32_t control_id = 0;
    intptr_t user_data = 0;
    bool paint_pending = false;
    bool pressed = false;
    bool dropped = false;
    std::vector<Item> items;
    int32_t selection = -1;
    int32_t top_index = 0;
    int32_t item_height = 16;
    int32_t value = 0;
    int32_t range_min = 0;
    int32_t range_max = 100;
    bool visible = false;
    bool enabled = true;
    std::string class_name;
    std::string text;
    // The text as it was set in 16 bits; empty when it was set in 8 bits.
    std::u16string wide_text;
    void* host_window = nullptr;
    std::vector<HWND> children;
    // Set while DestroyWindow takes its children down: they leave the list together afterwards,
    // not one by one from its front.
    bool destroying_children = false;
    bool is_dialog = false;
    bool ended = false;
    uint8_t check_state = 0;
    HWND focus_child = nullptr;
    int32_t closed_height = 16;
    // A tab control's tab size, set by TCM_SETITEMSIZE.
    int32_t tab_width = 96;
    int32_t tab_height = 20;
    int32_t dropped_height = 0;
    intptr_t dialog_user = 0;
    int64_t dialog_result = 0;
    uint32_t template_id = 0;
};

// A game-screen point as tv2port_window_at takes it: x in the low, y in the high 32 bits.
inline uint64_t window_point(int x, int y) {
    return static_cast<uint32_t>(x) | (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32);
}

// The window behind a handle, or null when the handle is not a window.
Window* window_of(HWND handle);

// The dialogs in creation order, kept by the dialog builder; the last one is the topmost.
std::vector<HWND>& dialog_windows();

HWND main_window();
HWND focus_window();
HWND capture_window();

// A window's position on the game screen: its own left and top plus those of its ancestors up to
// (not including) the main window. (0, 0) for a handle that is not a window.
POINT screen_origin(HWND handle);

// Marks a dialog or child for repaint, and all its children.
void invalidate(HWND handle);

// The procedure of a standard control class ("Button", "Edit", ...), compared without regard to
// case; null for any other name.
WNDPROC predefined_proc(const char* class_name);

// The procedure of a class registered with RegisterClassA under exactly this name, else null.
WNDPROC registered_class_proc(const std::string& class_name);

// Whether the window's class takes double clicks (CS_DBLCLKS).
bool takes_double_clicks(HWND handle);

// Called by the display emulation when the display mode changes.
void display_mode_changed(int width, int height);

int screen_width();
int screen_height();

// Forgets classes, dialogs, the main, focus and capture windows and the screen size, as at the
// start of an edition; destroys no window.
void restart_windows();

// Case-insensitive comparison of ASCII names.
bool same_name(const std::string& a, const char* b);

} // namespace tv2port

extern "C" {
// The dialog or control under a game-screen point (x in the low, y in the high 32 bits), else the
// main window.
HWND tv2port_window_at(uint64_t point, bool enabled_only);
void set_focus(HWND window);
intptr_t tv2port_set_window_ptr(HWND window, int index, intptr_t pointer);
intptr_t tv2port_get_window_ptr(HWND window, int index);
intptr_t tv2port_set_dialog_user(HWND window, intptr_t pointer);
intptr_t tv2port_get_dialog_user(HWND window);
}
