// Linux model of the glass toolbar, its Skip and Keys corner buttons and the usable area: the
// views' frames, visibility, fades and states as the SDL host and the tests see them, the hit
// test, and the test taps, run from a main queue of our own. The SDL host draws the controls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"

namespace hostos {

namespace {

// Sizes are in window coordinates, the unit of SDL_GetWindowSize; the times are in milliseconds.
constexpr double item_w = 46, bar_h = 48, corner_w = 96, inset = 8;
constexpr uint64_t fade_ms = 200, spring_ms = 250;

struct Toolbar {
    ToolbarView view;
    void (*tapped)(int) = nullptr;
    void (*skip_tapped)() = nullptr;
    void (*keys_tapped)() = nullptr;
    Rect usable; // empty until placed
};

// Null until toolbar_create succeeds. The other toolbar and button calls test for that and then do
// nothing or report false.
std::unique_ptr<Toolbar> toolbar; // created once, never destroyed (but by a test's fresh start)

// One delayed call. order is a running number that keeps tasks with the same due time in the order
// they were queued.
struct Task {
    uint64_t due;
    uint64_t order;
    std::function<void()> run;
};
std::vector<Task> main_queue;
uint64_t task_order = 0;

uint64_t steady_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
// Both the queueing and the running of tasks read this clock, so a test that replaces it controls
// when the delays end.
uint64_t (*queue_clock)() = steady_ms;

// Only queues the call. It happens inside a later run_main_queue, once the delay has passed on
// queue_clock.
void after(uint64_t ms, std::function<void()> run) {
    main_queue.push_back({queue_clock() + ms, task_order++, std::move(run)});
}

// The right and bottom edges are outside, so neighbours do not share a point: with buttons at 8
// and 54, each 46 wide, x = 54 belongs to the second alone.
bool inside(const Rect& r, double x, double y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// A fade: the opacity takes its target at once; a hide ends hidden only when no show came since.
void fade(bool& hidden, double& alpha, bool show) {
    if (show) hidden = false;
    alpha = show ? 1 : 0;
    if (!show)
        after(fade_ms, [&hidden, &alpha] {
            if (alpha == 0) hidden = true;
        });
}

// The open flag and opacity change at once, so a closing pill stops taking touches immediately,
// while pill_hidden follows after the spring time.
void toggle_open() {
    ToolbarView& v = toolbar->view;
    v.open = !v.open;
    std::fprintf(stderr, "host: toolbar %s\n", v.open ? "opened" : "closed");
    if (v.open) v.pill_hidden = false;
    v.pill_alpha = v.open ? 1 : 0;
    after(spring_ms, [] {
        // The state is read when the task runs: a pill closed at 0 ms and opened again at 100 ms
        // is left visible at 250 ms.
        if (toolbar && !toolbar->view.open) toolbar->view.pill_hidden = true;
    });
}

// -3 taps the Keys button, -2 the Skip button, 0 and above a toolbar button by index, and other
// negative numbers the button that opens and closes the pill. Hidden controls refuse the tap with
// a message. The opacity is not tested here, nor whether the pill is open.
void test_tap(int k) {
    if (!toolbar) return;
    ToolbarView& v = toolbar->view;
    std::fprintf(stderr, "host: toolbar test tap %d\n", k);
    if (k == -3 || k == -2) {
        const bool keys = k == -3;
        const bool exists = keys ? v.keys_exists : v.skip_exists;
        const bool hidden = keys ? v.keys_hidden : v.skip_hidden;
        if (!exists || hidden) {
            std::fprintf(stderr, "host: toolbar test tap %d: %s button hidden\n", k, keys ? "keys" : "skip");
            return;
        }
        void (*tapped)() = keys ? toolbar->keys_tapped : toolbar->skip_tapped;
        if (tapped) tapped();
        return;
    }
    if (k >= 0) {
        if (v.holder_hidden) {
            std::fprintf(stderr, "host: toolbar test tap %d: toolbar hidden\n", k);
            return;
        }
        if (k < static_cast<int>(v.buttons.size()) && toolbar->tapped) toolbar->tapped(k);
        return;
    }
    if (v.holder_hidden) {
        std::fprintf(stderr, "host: toolbar test tap -1: toolbar hidden\n");
        return;
    }
    toggle_open();
}

// Takes "delay:index" entries separated by semicolons, the delay in milliseconds from now.
// "1500:2;3000:-1" taps button 2 after 1500 ms and toggles the pill after 3000 ms.
void schedule_test_taps(const char* setting) {
    std::string all = setting;
    size_t start = 0;
    while (start <= all.size()) {
        // Without a further semicolon find gives npos and min cuts it to the length; start then
        // passes the length and the loop ends.
        const size_t end = std::min(all.find(';', start), all.size());
        const std::string entry = all.substr(start, end - start);
        start = end + 1;
        const size_t colon = entry.find(':');
        // An entry without a colon, or with more than one, is skipped and the rest still count.
        if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) continue;
        const double delay = std::atof(entry.substr(0, colon).c_str());
        const int index = std::atoi(entry.c_str() + colon + 1);
        after(delay > 0 ? static_cast<uint64_t>(delay) : 0, [index] { test_tap(index); });
    }
}

// Sets up a new corner button, hidden until its show call. In a usable area at 0,0 that is 800
// wide it lands at x = 800 - 96 - 8 = 696, y = 8. Before the first toolbar_place the area is empty
// and the button stays at 0,0.
void corner_button(bool& exists, Rect& frame, bool& hidden, double& alpha) {
    exists = true;
    frame = {0, 0, corner_w, bar_h};
    hidden = true;
    alpha = 0;
    const Rect& u = toolbar->usable;
    if (u.width > 0 && u.height > 0) {
        frame.x = u.x + u.width - corner_w - inset;
        frame.y = u.y + inset;
    }
}

// Leaves *w and *h untouched when there is no window.
bool window_size(void* window, double* w, double* h) {
    if (!window) return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), &ww, &wh);
    *w = ww;
    *h = wh;
    return true;
}

} // namespace

// A second call keeps the view and its buttons: it replaces the callback, switches the buttons off
// and takes the new labels, up to the smaller of the two counts.
bool toolbar_create(void* window, const ToolbarItem* items, int count, void (*tapped)(int)) {
    if (toolbar) {
        toolbar->tapped = tapped;
        const int n = std::min(count, static_cast<int>(toolbar->view.buttons.size()));
        for (int i = 0; i < n; ++i) toolbar_set(i, false, items[i].label);
        return true;
    }
    double w, h;
    // The size itself is not used; the call checks that there is a window.
    if (!window_size(window, &w, &h) || count < 0) return false;
    toolbar = std::make_unique<Toolbar>(); // lives for the process, as the system's views do
    toolbar->tapped = tapped;
    ToolbarView& v = toolbar->view;
    v.exists = true;
    // The pill's frame is relative to the holder and the buttons' frames to the pill. With three
    // items the holder is 46 * 3 + 72 = 210 wide; the pill starts at 56 and is 154 wide, so both
    // end at 210. The buttons start at 8, 54 and 100, which leaves 8 free at the pill's right end.
    v.holder = {0, 0, item_w * count + 72, bar_h};
    v.more = {0, 0, bar_h, bar_h};
    v.pill = {56, 0, item_w * count + 16, bar_h};
    for (int i = 0; i < count; ++i) {
        v.buttons.push_back({8 + item_w * i, 2, item_w, 44});
        v.titles.emplace_back(items[i].label ? items[i].label : "");
        v.on.push_back(false);
    }
    v.pill_hidden = true;
    v.pill_alpha = 0;
    v.open = false;
    if (const char* taps = std::getenv("TV2_NATIVE_TOOLBAR_TAPS")) schedule_test_taps(taps);
    return true;
}

// A null label keeps the title, so a caller can change the state alone. An index out of range is
// ignored.
void toolbar_set(int index, bool on, const char* label) {
    if (index < 0 || !toolbar || index >= static_cast<int>(toolbar->view.buttons.size())) return;
    if (label) toolbar->view.titles[static_cast<size_t>(index)] = label;
    toolbar->view.on[static_cast<size_t>(index)] = on;
}

// The area is also stored, since a corner button created later takes its position from it.
void toolbar_place(const Rect& usable) {
    if (!toolbar) return;
    ToolbarView& v = toolbar->view;
    toolbar->usable = usable;
    v.holder.x = usable.x + inset;
    v.holder.y = usable.y + inset;
    if (v.skip_exists) {
        v.skip.x = usable.x + usable.width - v.skip.width - inset;
        v.skip.y = usable.y + inset;
    }
}

void toolbar_show(bool show) {
    if (!toolbar) return;
    fade(toolbar->view.holder_hidden, toolbar->view.holder_alpha, show);
}

// Tests whether a touch belongs to the controls, without acting on it. Its conditions must match
// those of toolbar_press, or a touch would be claimed and then not handled, or the reverse.
bool toolbar_hit(double x, double y) {
    if (!toolbar) return false;
    const ToolbarView& v = toolbar->view;
    if (!v.holder_hidden && v.holder_alpha > 0) {
        // The holder's children have frames relative to it, so the point is shifted first. The
        // corner buttons below use the window's coordinates directly.
        const double hx = x - v.holder.x, hy = y - v.holder.y;
        if (inside(v.more, hx, hy)) return true;
        if (!v.pill_hidden && v.pill_alpha > 0 && inside(v.pill, hx, hy)) return true;
    }
    if (v.skip_exists && !v.skip_hidden && v.skip_alpha > 0 && inside(v.skip, x, y)) return true;
    if (v.keys_exists && !v.keys_hidden && v.keys_alpha > 0 && inside(v.keys, x, y)) return true;
    return false;
}

// A repeated call replaces the callback but keeps the button's frame and visibility.
void skip_button_create(void*, void (*tapped)()) {
    if (!toolbar) return;
    ToolbarView& v = toolbar->view;
    if (!v.skip_exists) corner_button(v.skip_exists, v.skip, v.skip_hidden, v.skip_alpha);
    toolbar->skip_tapped = tapped;
}

void skip_button_show(bool show) {
    if (!toolbar || !toolbar->view.skip_exists) return;
    fade(toolbar->view.skip_hidden, toolbar->view.skip_alpha, show);
}

void keys_button_create(void*, void (*tapped)()) {
    if (!toolbar) return;
    ToolbarView& v = toolbar->view;
    if (!v.keys_exists) {
        corner_button(v.keys_exists, v.keys, v.keys_hidden, v.keys_alpha);
        v.keys_title = "Keys";
    }
    toolbar->keys_tapped = tapped;
}

void keys_button_show(bool show) {
    if (!toolbar || !toolbar->view.keys_exists) return;
    fade(toolbar->view.keys_hidden, toolbar->view.keys_alpha, show);
}

// The caller sets the whole frame here, size included. Below the full width of 96 the title is
// empty.
void keys_button_place(const Rect& rect) {
    if (!toolbar || !toolbar->view.keys_exists) return;
    toolbar->view.keys = rect;
    toolbar->view.keys_title = rect.width >= corner_w ? "Keys" : "";
}

void keys_button_set(bool on) {
    if (!toolbar || !toolbar->view.keys_exists) return;
    toolbar->view.keys_on = on;
}

bool usable_rect(void* window, Rect* out) {
    double w, h;
    if (!window_size(window, &w, &h)) return false;
    // No safe-area insets or reserved regions here; the line is written once, as for an
    // unchanged set.
    static bool logged = false;
    if (!logged) {
        logged = true;
        std::fprintf(stderr,
                     "host: safe-area insets %.0f/%.0f/%.0f/%.0f (top/left/bottom/right), %d reserved region(s): "
                     "not used, the whole window is the game's\n",
                     0.0, 0.0, 0.0, 0.0, 0);
    }
    *out = {0, 0, w, h};
    return true;
}

// Performs the touch and returns whether a control took it. The toolbar is tested before Skip and
// Keys, so it wins where they overlap.
bool toolbar_press(double x, double y) {
    if (!toolbar) return false;
    const ToolbarView& v = toolbar->view;
    if (!v.holder_hidden && v.holder_alpha > 0) {
        const double hx = x - v.holder.x, hy = y - v.holder.y;
        if (inside(v.more, hx, hy)) {
            toggle_open();
            return true;
        }
        if (!v.pill_hidden && v.pill_alpha > 0 && inside(v.pill, hx, hy)) {
            for (size_t i = 0; i < v.buttons.size(); ++i)
                if (inside(v.buttons[i], hx - v.pill.x, hy - v.pill.y)) {
                    if (toolbar->tapped) toolbar->tapped(static_cast<int>(i));
                    break;
                }
            return true; // the capsule between its buttons takes the touch as well
        }
    }
    if (v.skip_exists && !v.skip_hidden && v.skip_alpha > 0 && inside(v.skip, x, y)) {
        if (toolbar->skip_tapped) toolbar->skip_tapped();
        return true;
    }
    if (v.keys_exists && !v.keys_hidden && v.keys_alpha > 0 && inside(v.keys, x, y)) {
        if (toolbar->keys_tapped) toolbar->keys_tapped();
        return true;
    }
    return false;
}

ToolbarView toolbar_view() {
    return toolbar ? toolbar->view : ToolbarView{};
}

// Runs the due tasks, earliest first, and returns when none is left. The time is read once, so a
// task queued meanwhile runs in this call just when it is due by that same time.
void run_main_queue() {
    const uint64_t now = queue_clock();
    for (;;) {
        auto due = main_queue.end();
        for (auto it = main_queue.begin(); it != main_queue.end(); ++it)
            if (it->due <= now && (due == main_queue.end() || it->due < due->due ||
                                   (it->due == due->due && it->order < due->order)))
                due = it;
        if (due == main_queue.end()) return;
        // The task is moved out and erased before it runs, because it may queue another one, and
        // growing the vector would invalidate the iterator.
        std::function<void()> run = std::move(due->run);
        main_queue.erase(due);
        run();
    }
}

// Null brings back the steady clock.
void set_main_queue_clock(uint64_t (*now_ms)()) {
    queue_clock = now_ms ? now_ms : steady_ms;
}

void toolbar_forget() {
    toolbar.reset();
    // Waiting fades hold references into the view that has just been destroyed, so they must not
    // run.
    main_queue.clear();
}

} // namespace hostos
