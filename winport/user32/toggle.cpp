// ShowWindow with the port's duties at the moment a dialog appears, the edition toggle and the
// exit drive, the toggle watch, and the host's queries about the dialogs.
#include "winport/user32/toggle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "winport/core/os.h"
#include "winport/core/run_progress.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace tv2port {

namespace {

// Shows and hides windows, does the extra work due when a dialog or the main window first becomes
// visible, and answers the host's questions about dialogs. ShowWindow drives the first part: it
// may move the toggle, notifies the window, then records the showing in lists that the n-th dialog
// queries read later. ToggleState holds the toggle, exit and watch data between calls, while
// Activation and the time lists are shared with the message code. Window procedures can destroy
// windows, so handles are resolved again through window_of after such calls.
constexpr UINT wm_activate = 6;
constexpr UINT wm_activateapp = 0x1C;
constexpr uint64_t ms_ns = 1'000'000;
constexpr uint64_t longest_hold_ns = 1500 * ms_ns;
constexpr uint64_t settled_hold_ns = 800 * ms_ns;

ToggleState fresh_state() {
    ToggleState fresh;
    // The variable's presence is what counts; an empty value also turns the watch on.
    fresh.watch_on = std::getenv("TV2_NATIVE_TEST_TOGGLE_WATCH") != nullptr;
    return fresh;
}

// Built by the edition's initialisers, so each engine start reads the watch's switch again.
ToggleState state = fresh_state();


// Searches direct children and returns the first match, skipping handles that no longer resolve. A
// null parent gives null, so callers can pass a failed lookup straight in. The handle is written
// on a match and otherwise left alone.
Window* child_with_id(Window* parent, int32_t id, HWND* handle = nullptr) {
    if (!parent) return nullptr;
    for (HWND c : parent->children) {
        Window* w = window_of(c);
        if (w && w->control_id == id) {
            if (handle) *handle = c;
            return w;
        }
    }
    return nullptr;
}

// Moves the toggle one row above the exit button. The row pitch is the smallest positive gap
// between windows of the exit button's class and left edge: tops 100, 130, 160 and 220 give 30, so
// with Exit at 220 the slot starts at 190. If another visible control overlaps that slot, the
// toggle keeps its place.
void place_toggle(HWND menu_handle) {
    Window* menu = window_of(menu_handle);
    Window* toggle = child_with_id(menu, game_toggle_id);
    Window* exit = child_with_id(menu, exit_game_id);
    if (!toggle || !exit) return;
    std::vector<int32_t> tops;
    for (HWND c : menu->children) {
        Window* w = window_of(c);
        // The toggle's own position must not influence the pitch, or a second showing could
        // compute a different slot from the first.
        if (!w || w == toggle) continue;
        if (w->class_name == exit->class_name && w->rect.left == exit->rect.left) tops.push_back(w->rect.top);
    }
    std::sort(tops.begin(), tops.end());
    int32_t pitch = 0;
    for (std::size_t i = 1; i < tops.size(); ++i) {
        const int32_t d = tops[i] - tops[i - 1];
        if (d > 0 && (pitch == 0 || d < pitch)) pitch = d;
    }
    // No pitch can be derived when Exit stands alone in its column or its neighbours share its
    // top.
    if (pitch == 0) return;
    const RECT slot{exit->rect.left, exit->rect.top - pitch, exit->rect.right, exit->rect.bottom - pitch};
    for (HWND c : menu->children) {
        Window* w = window_of(c);
        if (!w || w == exit || w == toggle || !w->visible) continue;
        // Edges that merely touch do not overlap, so a neighbour ending exactly at the slot's top
        // is allowed.
        if (w->rect.left < slot.right && slot.left < w->rect.right && w->rect.top < slot.bottom &&
            slot.top < w->rect.bottom) {
            std::fprintf(stderr,
                         "port: game toggle: the slot above Exit Game holds control 0x%X; left in place\n",
                         static_cast<unsigned>(w->control_id));
            return;
        }
    }
    toggle->rect = slot;
    invalidate(menu_handle);
    std::fprintf(stderr, "port: game toggle \"%s\" at %d,%d %dx%d in the main menu\n", state.label.c_str(),
                 static_cast<int>(slot.left), static_cast<int>(slot.top), width_of(slot), height_of(slot));
}

void log_dialog_controls(HWND handle, Window* d) {
    const POINT o = screen_origin(handle);
    std::fprintf(stderr, "dialog %p tmpl %u at %d,%d %dx%d\n", static_cast<void*>(handle), d->template_id,
                 static_cast<int>(o.x), static_cast<int>(o.y), width_of(d->rect), height_of(d->rect));
    for (HWND c : d->children) {
        Window* w = window_of(c);
        if (!w) continue;
        // The stored style may lag behind the window's live flags, so the visible and disabled
        // bits are cleared and set again from them.
        uint32_t style = w->style & ~0x18000000u;
        if (w->visible) style |= 0x10000000u;
        if (!w->enabled) style |= 0x08000000u;
        std::fprintf(stderr, "  control %d %s style %x %s at %d,%d %dx%d \"%s\"\n", w->control_id,
                     w->class_name.c_str(), style, w->visible ? "shown" : "hidden",
                     static_cast<int>(o.x + w->rect.left), static_cast<int>(o.y + w->rect.top),
                     width_of(w->rect), height_of(w->rect), w->text.c_str());
    }
}

// Accounting for a dialog that just became visible; false when a procedure hid it meanwhile.
bool dialog_shown(HWND handle, Window* d) {
    char text[96];
    std::snprintf(text, sizeof text, "dialog #%u shown (%zu controls)", d->template_id, d->children.size());
    progress_count("dialogs shown", text);
    if (state.dialogs_shown++ == 0) progress("menu", text);
    const uint32_t at = message_clock_ms();
    // These three lists grow together, so index n - 1 means the same showing in each; the drawn
    // query relies on that.
    dialog_show_times().push_back(at);
    dialog_template_shows().push_back({d->template_id, at});
    dialogs_drawn().push_back({handle, -1});
    const bool msg_log = std::getenv("TV2_NATIVE_MSG_LOG") != nullptr;
    if (msg_log || std::getenv("TV2_NATIVE_DIALOG_LOG"))
        std::fprintf(stderr, "dialog shown #%d (template %u) t%llu\n", state.dialogs_shown, d->template_id,
                     static_cast<unsigned long long>(at));
    // A dialog with the return control counts as this milestone once tv2port_last_frame is above
    // 0; the break reports it once per showing.
    if (tv2port_last_frame() > 0) {
        for (HWND c : d->children) {
            Window* w = window_of(c);
            if (w && w->control_id == menu_return_id) {
                progress("menu-return", text);
                break;
            }
        }
    }
    if (msg_log) log_dialog_controls(handle, d);
    return d->visible;
}

// Walks the list from its end, so the last visible entry counts as the top one. The handle is
// written on success alone.
Window* top_dialog_window(HWND* handle) {
    const std::vector<HWND>& list = dialog_windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = window_of(*it);
        if (w && w->visible) {
            if (handle) *handle = *it;
            return w;
        }
    }
    return nullptr;
}

tv2port_rect screen_rect(HWND handle, const Window* w) {
    const POINT o = screen_origin(handle);
    // A child's rect is relative to its parent, so the position comes from screen_origin and just
    // the size from the rect.
    return {static_cast<int32_t>(o.x), static_cast<int32_t>(o.y), width_of(w->rect), height_of(w->rect)};
}

} // namespace

ToggleState& toggle_state() {
    return state;
}

// Visibility is not part of the test; toggle_watch checks that for itself.
HWND live_toggle_menu() {
    Window* menu = window_of(state.menu);
    if (!menu || !menu->is_dialog || !child_with_id(menu, game_toggle_id)) return nullptr;
    return state.menu;
}

void set_game_toggle(const char* label, ToggleCallback callback) {
    state.label = label ? label : "";
    state.clicked = callback;
}

int request_game_exit() {
    // Set before the menu is looked up, so the request stays recorded even when no menu is live
    // and 0 is returned.
    state.game_exit_pending = true;
    HWND menu = live_toggle_menu();
    if (!menu) return 0;
    std::fprintf(stderr, "port: game exit: Exit Game in the main menu\n");
    // The command is queued, so this returns before the menu handles it. The high word of wparam
    // is 0, which is what a button click carries.
    post_message(menu, WM_COMMAND, exit_game_id, 0);
    return 1;
}

// Hashes the toggle's pixels in a 16-bit frame and counts how often the picture differs from the
// previous counted present. Presents with pictures A, A, B count as 3 presents and 2 changes,
// because the first one counts as a change too.
void toggle_watch(const void* pixels, int width, int height, int pitch) {
    if (!state.watch_on || !pixels) return;
    HWND menu = live_toggle_menu();
    Window* m = window_of(menu);
    if (!m || !m->visible) return;
    Window* toggle = child_with_id(m, game_toggle_id);
    // The pressed look would register as a change, so presents during a press are left out.
    if (!toggle || toggle->pressed) return;
    const RECT r = toggle->rect;
    // The rectangle must lie wholly inside the frame, since the loops below index the pixels
    // without further checks.
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right) return;
    if (pitch < 2 * r.right) return; // a row must hold the toggle's columns
    uint32_t hash = 0x811C9DC5u;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    for (LONG y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * pitch;
        for (LONG x = r.left; x < r.right; ++x) {
            // Assembled from two bytes, low byte first, so the row needs no 16-bit alignment.
            const uint16_t pixel = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
            hash = (hash ^ pixel) * 0x01000193u;
        }
    }
    ++state.watch_presents;
    if (!state.watch_has_hash || hash != state.watch_last) ++state.watch_changes;
    state.watch_last = hash;
    state.watch_has_hash = true;
}

void toggle_watch_report() {
    if (!state.watch_on) return;
    std::fprintf(stderr,
                 "port: game toggle watch: %ld presents, its picture changed %ld times before the press\n",
                 static_cast<long>(state.watch_presents), static_cast<long>(state.watch_changes));
    // Clearing the hash flag as well makes the next present count as a first one; watch_on stays
    // as it is.
    state.watch_presents = 0;
    state.watch_changes = 0;
    state.watch_last = 0;
    state.watch_has_hash = false;
}

void restart_toggle() {
    // Assigns in place, so references obtained from toggle_state stay valid and see the new
    // values.
    state = fresh_state();
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

// Returns the previous visibility, not success: 1 if the window was visible before, else 0.
// Command 0 hides and any other value shows.
BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = window_of(window);
    if (!w) return 0;
    const bool was = w->visible;
    w->visible = command != 0;
    const bool now_visible = w->visible;
    if (now_visible && !was) invalidate(window);
    // Done before WM_SHOWWINDOW and the dialog log, so both already see the toggle in its final
    // slot.
    if (now_visible && !was && window == state.menu && live_toggle_menu()) place_toggle(window);
    w = window_of(window);
    if (!w) return was ? 1 : 0;
    if (was != now_visible && (w->is_dialog || w->parent) && w->window_proc) {
        w->window_proc(window, WM_SHOWWINDOW, now_visible ? 1 : 0, 0);
        // The procedure may have destroyed the window or hidden it again, so the old pointer must
        // not be used, and visibility is read afresh below.
        w = window_of(window);
        if (!w) return was ? 1 : 0;
    }
    // Showing an already visible window stops here, so it is not counted as another dialog
    // showing.
    if (was) return 1;
    if (w->visible && w->is_dialog && !dialog_shown(window, w)) return 0;
    if (w->visible && window == main_window() && !state.activated) {
        // Set before the messages go out, so that a nested ShowWindow from their handlers does not
        // send them again.
        state.activated = true;
        SendMessageA(window, wm_activateapp, 1, 0);
        SendMessageA(window, wm_activate, 1, 0);
    }
    return 0;
}

int tv2port_menu_shown() {
    return top_dialog_window(nullptr) ? 1 : 0;
}

HWND tv2port_top_dialog() {
    HWND handle = nullptr;
    top_dialog_window(&handle);
    return handle;
}

int tv2port_top_dialog_rect(tv2port_rect* rect) {
    HWND handle = nullptr;
    Window* d = top_dialog_window(&handle);
    if (!d || !rect) return 0;
    *rect = screen_rect(handle, d);
    return 1;
}

// Fills screen rectangles for visible direct children, up to max, and returns the number written.
// Hidden children take no slot, so an index here is not a child index.
int tv2port_top_dialog_controls(tv2port_rect* rects, int max) {
    Window* d = top_dialog_window(nullptr);
    if (!d || !rects) return 0;
    int n = 0;
    for (HWND c : d->children) {
        if (n >= max) break;
        Window* w = window_of(c);
        if (w && w->visible) rects[n++] = screen_rect(c, w);
    }
    return n;
}

int tv2port_top_dialog_control_center(int id, int* x, int* y) {
    Window* d = top_dialog_window(nullptr);
    HWND handle = nullptr;
    Window* c = child_with_id(d, id, &handle);
    if (!c || !c->visible || !x || !y) return 0;
    // The doubled origin plus the size is summed in 64 bits and halved once: origin 100 with width
    // 31 gives (200 + 31) / 2 = 115.
    const POINT o = screen_origin(handle);
    *x = static_cast<int>((2 * static_cast<int64_t>(o.x) + c->rect.right - c->rect.left) / 2);
    *y = static_cast<int>((2 * static_cast<int64_t>(o.y) + c->rect.bottom - c->rect.top) / 2);
    return 1;
}

int tv2port_text_input_wanted() {
    Window* f = window_of(focus_window());
    return f && f->visible && (same_name(f->class_name, "Edit") || same_name(f->class_name, "NewEdit")) ? 1
                                                                                                        : 0;
}

int tv2port_focus_at(int x, int y) {
    HWND focus = focus_window();
    // Focus on the main window counts as no focused control.
    if (!focus || focus == main_window()) return 0;
    return tv2port_window_at(window_point(x, y), false) == focus ? 1 : 0;
}

// Tells the host whether to keep back presents, and also updates state: it can end the current
// hold and note that a dialog was seen while the app was active. A hold ends after 1500 ms at the
// latest. Before that it lasts while an exposure or a visible dialog's paint is pending, and with
// a dialog up it continues until 800 ms have passed.
int tv2port_presents_held() {
    Window* first = nullptr;
    for (HWND d : dialog_windows()) {
        Window* w = window_of(d);
        if (w && w->visible) {
            first = w;
            break;
        }
    }
    Activation& a = activation();
    // Tested before the time limits, so an inactive app with a dialog up holds for as long as that
    // lasts, provided a dialog was seen earlier while active.
    if (first && !a.app_active && state.menu_seen_active) return 1;
    if (!a.hold_presents) {
        if (first && a.app_active) state.menu_seen_active = true;
        return 0;
    }
    const uint64_t elapsed = os::monotonic_ns() - a.hold_since;
    if (elapsed > longest_hold_ns) {
        a.hold_presents = false;
        return 0;
    }
    if (a.exposure_pending) return 1;
    for (HWND d : dialog_windows()) {
        Window* w = window_of(d);
        if (!w || !w->visible) continue;
        if (w->paint_pending) return 1;
        for (HWND c : w->children) {
            Window* cw = window_of(c);
            if (cw && cw->visible && cw->paint_pending) return 1;
        }
    }
    // With everything painted at 300 ms and a dialog visible, the hold goes on until the first
    // query past 800 ms; without a visible dialog it ends at once.
    if (!first || elapsed > settled_hold_ns) a.hold_presents = false;
    return a.hold_presents ? 1 : 0;
}

int64_t tv2port_dialog_shown_ms(int n) {
    const std::vector<uint32_t>& list = dialog_show_times();
    // Numbering starts at 1. The 32-bit times widen to 64 bits, so -1 cannot be mistaken for a
    // time.
    if (n < 1 || static_cast<std::size_t>(n) > list.size()) return -1;
    return list[static_cast<std::size_t>(n) - 1];
}

int64_t tv2port_dialog_drawn_ms(int n) {
    const std::vector<uint32_t>& shown = dialog_show_times();
    if (n < 1 || static_cast<std::size_t>(n) > shown.size()) return -1;
    std::vector<DialogDrawn>& list = dialogs_drawn();
    const std::size_t i = static_cast<std::size_t>(n) - 1;
    const int64_t at = shown[i];
    if (i >= list.size()) return at;
    if (list[i].ms >= 0) return list[i].ms;
    // Hidden or gone before it ever painted: nothing of it is left to wait for.
    Window* w = window_of(list[i].window);
    // The show time is returned without being stored, so a later query can still record a real
    // paint if the window becomes visible again.
    if (!w || !w->visible) return at;
    // Shown again with nothing left to paint (a dialog the game draws itself): drawn as it is.
    if (!w->paint_pending && !dialog_painting(list[i].window)) list[i].ms = message_clock_ms();
    return list[i].ms;
}

int64_t tv2port_dialog_settled_ms(int n) {
    const std::vector<uint32_t>& list = dialog_settle_times();
    if (n < 1 || static_cast<std::size_t>(n) > list.size()) return -1;
    return list[static_cast<std::size_t>(n) - 1];
}

int64_t tv2port_template_shown_ms(uint32_t template_id) {
    for (const TemplateShown& shown : dialog_template_shows())
        if (shown.template_id == template_id) return shown.at_ms;
    return -1;
}

uint32_t tv2port_now_ms() {
    // The same clock stamps the showings, so the two can be compared; at 32 bits it wraps after
    // about 49.7 days.
    return message_clock_ms();
}

} // extern "C"
