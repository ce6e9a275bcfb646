// The message queue of an edition: posting from any thread, PeekMessageA as the engine's heartbeat
// towards the host (pumping, timers, dialog repaints, the idle sleep and the pause hold), the
// routing of mouse and key messages into dialogs, direct sends and the window timers.
#include "winport/user32/message.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>

#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/core/os.h"
#include "winport/core/run_progress.h"
#include "winport/user32/input.h"
#include "winport/user32/window.h"

namespace tv2port {

namespace {

// Clock times in this file are nanoseconds of the monotonic clock; message times and timer periods
// are milliseconds.
constexpr uint64_t ms_ns = 1'000'000;
// The host is pumped at most about once per millisecond, however fast the game peeks.
constexpr uint64_t pump_interval_ns = ms_ns;
constexpr uint32_t shortest_period_ms = 10;
// Empty peeks less than 0.2 ms apart count as spinning. After 64 in a row, idle_sleep starts to
// sleep.
constexpr uint64_t quick_empty_ns = 200'000;
constexpr int spins_before_sleep = 64;
// How long things must stay quiet before a dialog counts as settled or is repainted after an
// activation.
constexpr uint64_t quiet_ns = 250 * ms_ns;
// The longest time between two peeks that still counts as idle: 3 ms normally, 50 ms when the
// earlier peek gave out a timer or paint message, since handling that takes time.
constexpr uint64_t active_gap_ns = 3 * ms_ns;
constexpr uint64_t animating_gap_ns = 50 * ms_ns;
constexpr uint64_t perf_gap_ns = 100 * ms_ns;
constexpr UINT_PTR first_free_timer_id = 4096;

// Window and id together name a timer, and a null window is a key of its own. The due time is in
// nanoseconds, the period in milliseconds.
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    uint32_t period = shortest_period_ms;
    uint64_t due = 0;
    TIMERPROC procedure = nullptr;
};

// Guards the queue alone. The timers and the idle and dialog state below are used without a lock,
// so code touching them must stay on one thread. The key lock in input.cpp is taken while this one
// is held, never the other way round.
std::mutex queue_lock;
std::deque<MSG> queue;
// x in the low and y in the high 32 bits, so that readers never see half an update.
std::atomic<uint64_t> cursor{0};

std::vector<Timer> timers;
// Procedures SetTimer was given in this run: only these are ever called from a WM_TIMER's lParam.
std::set<TIMERPROC> timer_procedures;

uint64_t next_pump = 0;
// -1 here and in the other log switches means the environment has not been read yet.
int perf_log = -1;
uint64_t perf_last = 0;
bool perf_seen = false;
int idle_spins = 0;
uint64_t idle_last_empty = 0;

// Start of the current quiet stretch; exposure_check moves it forward whenever something disturbs
// the quiet.
uint64_t idle_since = 0;
uint64_t last_peek = 0;
bool animating = false;
// The game still had a redraw to do when the dialogs were invalidated, so they need another round
// once it is done.
bool redraw_after = false;

Activation activation_state;
std::vector<uint32_t> show_times;
std::vector<uint32_t> settle_times;
std::vector<TemplateShown> template_shows;
std::vector<DialogDrawn> drawn;
// Dialogs inside their WM_PAINT right now, innermost last. A paint can send another, so there may
// be several.
std::vector<HWND> painting;

int msg_log_level = -1;
int list_log = -1;

uint32_t ms_of(uint64_t ns) {
    return static_cast<uint32_t>(ns / ms_ns);
}

// The step through 16 signed bits keeps points left of or above the window negative: 0xFFFF reads
// as -1, not 65535.
int low_signed(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(value) & 0xFFFF));
}
int high_signed(LPARAM value) {
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(value) >> 16) & 0xFFFF));
}

// The reverse of the two functions above: x -1 and y 2 pack into 0x0002FFFF. The signed 32-bit
// step extends the sign as Windows does for a 64-bit LPARAM.
LPARAM point_lparam(int x, int y) {
    const uint32_t bits = (static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) << 16);
    return static_cast<LPARAM>(static_cast<int32_t>(bits));
}

// A window whose class takes no double clicks gets the second press as a plain one, as Windows
// gives it.
bool is_double_click(UINT message) {
    return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool moves_cursor(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

// Level 0 logs nothing, 1 leaves out paint, timer and mouse move messages, and other numbers log
// those too. A value that is not a number reads as 0.
void read_log_switches() {
    if (msg_log_level < 0) {
        const char* level = std::getenv("TV2_NATIVE_MSG_LOG");
        msg_log_level = level ? std::atoi(level) : 0;
    }
    if (list_log < 0) list_log = std::getenv("TV2_NATIVE_LIST_LOG") ? 1 : 0;
}

bool dialog_paint_waiting() {
    for (HWND d : dialog_windows()) {
        Window* dw = window_of(d);
        if (!dw || !dw->visible) continue;
        if (dw->paint_pending) return true;
        for (HWND c : dw->children) {
            Window* cw = window_of(c);
            if (cw && cw->visible && cw->paint_pending) return true;
        }
    }
    return false;
}

bool any_dialog_visible() {
    for (HWND d : dialog_windows()) {
        Window* dw = window_of(d);
        if (dw && dw->visible) return true;
    }
    return false;
}

// The next WM_PAINT a visible dialog or one of its children is due; queue_lock held.
bool take_paint(MSG* record, bool remove, uint64_t now) {
    for (HWND d : dialog_windows()) {
        Window* dw = window_of(d);
        if (!dw || !dw->visible) continue;
        HWND chosen = nullptr;
        Window* cw = nullptr;
        // The dialog comes before its children, so that they draw on top of its background.
        if (dw->paint_pending) {
            chosen = d;
            cw = dw;
        } else {
            for (HWND c : dw->children) {
                Window* w = window_of(c);
                if (w && w->paint_pending && w->visible) {
                    chosen = c;
                    cw = w;
                    break;
                }
            }
        }
        if (!chosen) continue;
        // A peek that does not remove leaves the paint pending, and the next one reports it again.
        if (remove) cw->paint_pending = false;
        const uint64_t at = cursor.load();
        *record = {chosen,
                   WM_PAINT,
                   0,
                   0,
                   ms_of(now),
                   {static_cast<int32_t>(static_cast<uint32_t>(at)),
                    static_cast<int32_t>(static_cast<uint32_t>(at >> 32))}};
        return true;
    }
    return false;
}

// Runs at the end of each PeekMessageA that has a record. It first updates the quiet stretch, then
// uses it twice: to note when a newly shown dialog has settled, and to repaint the dialogs after
// an activation.
void exposure_check(bool found, UINT message, uint64_t now) {
    Activation& a = activation_state;
    const bool timer_or_paint = found && (message == WM_TIMER || message == WM_PAINT);
    // Set when WM_ACTIVATEAPP is dispatched and used up here, so the quiet time is counted from
    // the first peek after the activation.
    if (a.exposure_restart) {
        a.exposure_restart = false;
        idle_since = now;
        animating = false;
    } else if (found && !timer_or_paint) {
        // Input and other queued messages end the quiet. Timer and paint messages do not, or a
        // dialog with a running timer would never settle.
        idle_since = now;
        animating = false;
    } else {
        // A long gap means the game was working between peeks. Example: after an empty peek, 20 ms
        // restart the quiet time; after a WM_TIMER they do not. The sleep in idle_sleep asks for
        // at most 1 ms and so stays under the 3 ms limit.
        if (a.app_active && now - last_peek > (animating ? animating_gap_ns : active_gap_ns))
            idle_since = now;
        animating = timer_or_paint;
    }
    // Read afresh instead of using now, so the time spent pumping in this peek does not count as a
    // gap before the next.
    last_peek = os::monotonic_ns();

    if (settle_times.size() < show_times.size() && a.app_active && !a.exposure_pending && !a.hold_presents &&
        now - idle_since >= quiet_ns && any_dialog_visible() && !dialog_paint_waiting()) {
        char text[64];
        std::snprintf(text, sizeof text, "after dialog %zu shown", show_times.size());
        const uint32_t at = message_clock_ms();
        // Dialogs shown before things went quiet share one time: with three shown and one settled,
        // entries two and three both get this moment. Equal lengths then keep the check above from
        // firing until another dialog is shown.
        settle_times.resize(show_times.size(), at);
        progress("menu-settled", text);
    }

    // The game has finished its redraw, so the dialogs are due again after a fresh quiet stretch.
    if (redraw_after && !tv2port_game_redraw_pending()) {
        redraw_after = false;
        a.exposure_pending = true;
        idle_since = now;
    }
    if (a.exposure_pending) {
        if (!any_dialog_visible()) {
            // With no dialog visible the request stays open, and the quiet time starts only once
            // one is there.
            idle_since = now;
        } else if (now - idle_since >= quiet_ns) {
            a.exposure_pending = false;
            std::vector<HWND> list = dialog_windows();
            for (HWND d : list) invalidate(d);
            if (tv2port_game_redraw_pending()) redraw_after = true;
        }
    }
}

// Keeps an idle game loop from using a whole processor core, but lets short bursts of empty peeks
// run at full speed.
void idle_sleep(uint64_t now) {
    // One slower peek sets the count back to 0, so only an unbroken run of quick ones reaches the
    // limit.
    idle_spins = now - idle_last_empty < quick_empty_ns ? idle_spins + 1 : 0;
    idle_last_empty = now;
    if (idle_spins < spins_before_sleep) return;
    uint64_t wake = next_pump;
    for (const Timer& t : timers) wake = std::min(wake, t.due);
    // Sleeps to the next pump or due timer, whichever is first. At 10.0 ms, with the pump at 10.7
    // and a timer at 10.3, it sleeps 0.3 ms. A wake time already past means no sleep.
    if (now < wake) os::sleep_ns(std::min(now + pump_interval_ns, wake) - now);
    // Counts from waking, so the sleep itself does not look like a slow peek and reset the spin
    // count.
    idle_last_empty = os::monotonic_ns();
}

// Lists the visible controls of the visible dialogs as well, so a click that hit the wrong window
// can be compared with where they lie.
void log_click(int x, int y, HWND hit) {
    Window* h = window_of(hit);
    std::fprintf(stderr, "click %d,%d -> %p id %d\n", x, y, static_cast<void*>(hit), h ? h->control_id : -1);
    for (HWND d : dialog_windows()) {
        Window* dw = window_of(d);
        if (!dw || !dw->visible) continue;
        for (HWND c : dw->children) {
            Window* cw = window_of(c);
            if (!cw || !cw->visible) continue;
            POINT o = screen_origin(c);
            std::fprintf(stderr, "  %d %s at %d,%d %dx%d %s\n", cw->control_id, cw->class_name.c_str(),
                         static_cast<int>(o.x), static_cast<int>(o.y),
                         static_cast<int>(cw->rect.right - cw->rect.left),
                         static_cast<int>(cw->rect.bottom - cw->rect.top), cw->text.c_str());
        }
    }
}

} // namespace

// Wraps to 0 after 2^32 ms, about 49.7 days, so compare two times by unsigned subtraction.
uint32_t message_clock_ms() {
    return ms_of(os::monotonic_ns());
}

BOOL post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::lock_guard<std::mutex> guard(queue_lock);
    const uint64_t at = cursor.load();
    queue.push_back({window,
                     message,
                     wparam,
                     lparam,
                     message_clock_ms(),
                     {static_cast<int32_t>(static_cast<uint32_t>(at)),
                      static_cast<int32_t>(static_cast<uint32_t>(at >> 32))}});
    // The cursor moves when the message is posted, not when it is taken, so GetCursorPos can be
    // ahead of the mouse messages still queued.
    if (moves_cursor(message)) cursor.store(window_point(low_signed(lparam), high_signed(lparam)));
    // Counted under the queue lock, so no other thread can take the message before it is counted.
    // Messages that are not key messages are ignored there.
    key_message_posted(message, static_cast<int>(wparam & 0xFF));
    return TRUE;
}

POINT cursor_position() {
    const uint64_t at = cursor.load();
    return {static_cast<int32_t>(static_cast<uint32_t>(at)),
            static_cast<int32_t>(static_cast<uint32_t>(at >> 32))};
}

void set_cursor_position(int x, int y) {
    // Only the stored position changes; no WM_MOUSEMOVE is posted.
    cursor.store(window_point(x, y));
}

void drop_window_messages(HWND window) {
    // Null would match messages and timers without a window, among them a queued WM_QUIT.
    if (!window) return;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
        timers.end());
    std::lock_guard<std::mutex> guard(queue_lock);
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [window](const MSG& m) {
                                   if (m.hwnd != window) return false;
                                   // A removed key message must be taken off the count, or
                                   // GetKeyState would go on reporting the state from before it.
                                   key_message_dropped(m.message, static_cast<int>(m.wParam & 0xFF));
                                   return true;
                               }),
                queue.end());
}

void restart_messages() {
    {
        std::lock_guard<std::mutex> guard(queue_lock);
        // The queued keys are uncounted before the queue is emptied, for the same reason as in
        // drop_window_messages.
        for (const MSG& m : queue) key_message_dropped(m.message, static_cast<int>(m.wParam & 0xFF));
        queue.clear();
    }
    cursor.store(0);
    timers.clear();
    // A procedure given to SetTimer before the restart is no longer called until SetTimer is given
    // it again.
    timer_procedures.clear();
    next_pump = 0;
    perf_log = -1;
    perf_last = 0;
    perf_seen = false;
    idle_spins = 0;
    idle_last_empty = 0;
    idle_since = 0;
    last_peek = 0;
    animating = false;
    redraw_after = false;
    activation_state = Activation{};
    show_times.clear();
    settle_times.clear();
    template_shows.clear();
    drawn.clear();
    painting.clear();
    msg_log_level = -1;
    list_log = -1;
}

Activation& activation() {
    return activation_state;
}
std::vector<uint32_t>& dialog_show_times() {
    return show_times;
}
std::vector<uint32_t>& dialog_settle_times() {
    return settle_times;
}
std::vector<TemplateShown>& dialog_template_shows() {
    return template_shows;
}
std::vector<DialogDrawn>& dialogs_drawn() {
    return drawn;
}
// True only while SendMessageA is inside the dialog's own paint; a child's paint does not count.
bool dialog_painting(HWND window) {
    return std::find(painting.begin(), painting.end(), window) != painting.end();
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

// The default for a program that does not define this function itself; the linker prefers an
// ordinary definition over a weak one.
__attribute__((weak)) bool tv2port_game_redraw_pending() {
    return false;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return post_message(window, message, wparam, lparam);
}

void WINAPI PostQuitMessage(int exit_code) {
    // Goes to the end of the queue like other messages, so those posted earlier come out first.
    // Having no window, it outlives the destruction of any window.
    post_message(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(exit_code)), 0);
}

// The order matters: pumping first and posting due timers next lets the search below find both in
// the same call. The window filter is ignored, so messages of all windows come back.
BOOL WINAPI PeekMessageA(LPMSG record, HWND, UINT first, UINT last, UINT remove) {
    if (!record) return FALSE;
    if (perf_log < 0) perf_log = std::getenv("TV2_NATIVE_PERF_LOG") ? 1 : 0;
    if (perf_log) {
        const uint64_t t = os::monotonic_ns();
        if (perf_seen && t - perf_last >= perf_gap_ns)
            std::fprintf(stderr, "perf: t%u no PeekMessage for %.0f ms\n", ms_of(t),
                         static_cast<double>(t - perf_last) / static_cast<double>(ms_ns));
        perf_seen = true;
        perf_last = t;
    }

    const uint64_t now = os::monotonic_ns();
    // A due time beyond one interval comes from a clock that was replaced by one that is behind
    // it (a test's clock going away): waiting for it would starve the host of pumps.
    if (now >= next_pump || next_pump - now > pump_interval_ns) {
        call_host(&Host::pump_events);
        next_pump = now + pump_interval_ns;
    }

    // Read again, since pumping may have taken long enough for more timers to fall due.
    const uint64_t t = os::monotonic_ns();
    for (std::size_t i = 0; i < timers.size(); ++i) {
        if (timers[i].due > t) continue;
        // Counted from now, not from the old due time, so a late timer does not fire in a burst.
        // With a 10 ms period, a peek 25 ms late posts one message, and the next is due 10 ms
        // after that.
        timers[i].due = t + static_cast<uint64_t>(timers[i].period) * ms_ns;
        post_message(timers[i].window, WM_TIMER, timers[i].id, reinterpret_cast<LPARAM>(timers[i].procedure));
    }

    const bool unbounded = first == 0 && last == 0;
    auto matches = [&](UINT m) { return unbounded || (first <= m && m <= last); };
    // Paints are made up on demand and never lie in the queue, so the message range has to be
    // tested for them separately.
    const bool paint_admitted = first == 0 || (first <= WM_PAINT && WM_PAINT <= last);
    const bool take = (remove & PM_REMOVE) != 0;

    bool found = false;
    {
        std::lock_guard<std::mutex> guard(queue_lock);
        // The first pass looks for everything but timers. The second tries a pending paint, then
        // timers. Input thus never waits behind a stream of timer messages.
        for (int pass = 0; pass < 2 && !found; ++pass) {
            const bool timer_pass = pass == 1;
            if (timer_pass && paint_admitted && take_paint(record, take, now)) {
                found = true;
                break;
            }
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if ((it->message == WM_TIMER) != timer_pass || !matches(it->message)) continue;
                *record = *it;
                if (take) {
                    // Tells GetKeyState that the game has now seen this key. A peek that does not
                    // remove must not do so.
                    key_message_taken(it->message, static_cast<int>(it->wParam & 0xFF));
                    queue.erase(it);
                }
                found = true;
                break;
            }
        }
    }

    // Called after the queue lock is released, as invalidating dialogs and asking the game need no
    // queue.
    exposure_check(found, found ? record->message : 0, now);
    if (found) {
        idle_spins = 0;
        return TRUE;
    }
    // Only an empty peek sleeps or holds for a pause, so a waiting message is handed over without
    // delay.
    idle_sleep(now);
    hold_if_paused();
    return FALSE;
}

namespace {

// The window procedure goes before the dialog procedure; a window with neither answers 0.
LRESULT call_procedure(Window* w, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (w->window_proc) return w->window_proc(window, message, wparam, lparam);
    if (w->dialog_proc) return w->dialog_proc(window, message, wparam, lparam);
    return 0;
}

} // namespace

// Calls the procedure directly on the calling thread, past the queue. A handle without a window
// gives 0.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = window_of(window);
    if (!w) return 0;
    read_log_switches();
    // Windows that are neither dialogs nor children are left out of the log.
    if (msg_log_level != 0 && (w->is_dialog || w->parent) &&
        !(msg_log_level == 1 && (message == WM_PAINT || message == WM_TIMER || message == WM_MOUSEMOVE)))
        std::fprintf(stderr, "msg %p %s id %d tmpl %u: 0x%x %lx %lx\n", static_cast<void*>(window),
                     w->class_name.c_str(), w->control_id, w->template_id, message,
                     static_cast<unsigned long>(wparam), static_cast<unsigned long>(lparam));
    // The owner-drawn controls' wide row (1229), caption (1202) and combo item (1218) messages.
    if (list_log == 1 && lparam && (message == 1229 || message == 1202 || message == 1218)) {
        const auto* units = reinterpret_cast<const char16_t*>(lparam);
        std::string text;
        // Stops at 255 units even without a terminating zero, and shows units outside ASCII as
        // '?'.
        for (int i = 0; i < 255 && units[i]; ++i) text += units[i] < 128 ? static_cast<char>(units[i]) : '?';
        char const* const kind = message == 1229 ? "list" : message == 1218 ? "combo" : "control";
        std::fprintf(stderr, "%s text id %d: %s\n", kind, w->control_id, text.c_str());
    }
    if (message == WM_PAINT && w->is_dialog) {
        painting.push_back(window);
        const LRESULT result = call_procedure(w, window, message, wparam, lparam);
        // Looks the entry up again, because paints nested inside the call may have grown the list
        // and moved its storage.
        painting.erase(std::find(painting.begin(), painting.end(), window));
        // A sliding dialog slides in within its first paint: once that paint has returned the
        // dialog is drawn where it rests.
        for (DialogDrawn& d : dialogs_drawn())
            if (d.window == window && d.ms < 0) d.ms = message_clock_ms();
        return result;
    }
    return call_procedure(w, window, message, wparam, lparam);
}

LRESULT WINAPI DispatchMessageA(const MSG* record) {
    if (!record) return 0;
    if (record->message == WM_TIMER && record->lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(record->lParam);
        // A pointer SetTimer was not given falls through, and the window gets the WM_TIMER as an
        // ordinary message.
        if (timer_procedures.count(procedure)) {
            procedure(record->hwnd, WM_TIMER, record->wParam, record->time);
            return 0;
        }
    }
    HWND main = main_window();
    // Messages without a window go to the main window.
    HWND target = record->hwnd ? record->hwnd : main;
    UINT message = record->message;
    if (message == WM_ACTIVATEAPP && target == main && main) {
        Activation& a = activation();
        // Asks for a repaint of the dialogs, which exposure_check carries out once 250 ms have
        // been quiet.
        a.exposure_pending = true;
        a.exposure_restart = true;
        a.app_active = record->wParam != 0;
        a.hold_presents = true;
        a.hold_since = os::monotonic_ns();
    }
    // Only messages for the main window are routed further; one addressed to another window goes
    // straight there.
    if (target != main) return SendMessageA(target, message, record->wParam, record->lParam);

    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && !dialog_windows().empty()) {
        const int x = low_signed(record->lParam);
        const int y = high_signed(record->lParam);
        HWND capture = capture_window();
        // A window that holds the capture gets the mouse wherever it points.
        HWND hit = capture ? capture : tv2port_window_at(window_point(x, y), true);
        // Each double click code lies 2 above the press of its button, so one subtraction serves
        // all three: 0x206 becomes 0x204 for the right button.
        if (is_double_click(message) && !takes_double_clicks(hit ? hit : main))
            message = message - WM_LBUTTONDBLCLK + WM_LBUTTONDOWN;
        if (message == WM_LBUTTONDOWN && std::getenv("TV2_NATIVE_MSG_LOG")) log_click(x, y, hit);
        Window* h = window_of(hit);
        if (!capture && message <= WM_MBUTTONDBLCLK && h && h->is_dialog)
            SendMessageA(hit, WM_NCHITTEST, 0, record->lParam);
        if (hit && hit != main) {
            // The main window also gets each move, in its own coordinates, before the control
            // does.
            if (message == WM_MOUSEMOVE) SendMessageA(main, message, record->wParam, record->lParam);
            POINT o = screen_origin(hit);
            // The point becomes relative to the control: 300,200 with an origin of 250,180 arrives
            // as 50,20.
            return SendMessageA(hit, message, record->wParam, point_lparam(x - o.x, y - o.y));
        }
    } else if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        HWND focus = focus_window();
        if (focus && focus != main) {
            HWND at = focus;
            bool all_visible = true;
            Window* w = window_of(at);
            // Climbs from the focus to its dialog, noting whether each window on the way is
            // visible.
            for (int depth = 0; w && !w->is_dialog && w->parent && depth < 256; ++depth) {
                all_visible = all_visible && w->visible;
                at = w->parent;
                w = window_of(at);
            }
            // If the dialog or anything between it and the focus is hidden, the keys stay with the
            // main window.
            if (w && w->is_dialog && w->visible && all_visible) target = focus;
        }
    }
    // Covers clicks that were not sent to a dialog above. A message already changed there is now a
    // plain press and passes unchanged.
    if (is_double_click(message) && !takes_double_clicks(target))
        message = message - WM_LBUTTONDBLCLK + WM_LBUTTONDOWN;
    return SendMessageA(target, message, record->wParam, record->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return procedure ? procedure(window, message, wparam, lparam) : 0;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    // Applies to period 0 as well, which would otherwise be due at every peek.
    if (period <= shortest_period_ms) period = shortest_period_ms;
    if (procedure) timer_procedures.insert(procedure);
    for (Timer& t : timers) {
        // Changes the entry in place, so a pair of window and id never occurs twice; KillTimer
        // relies on that by removing just the first match.
        if (t.window == window && t.id == id) {
            t.period = period;
            t.procedure = procedure;
            return id;
        }
    }
    // Without a window, id 0 asks for a free one: with 4096 and 4098 in use, the caller gets 4097.
    // Other ids are used as given.
    if (!window && id == 0) {
        // The lowest id no timer without window holds, so a killed timer's id never names two.
        std::set<UINT_PTR> taken;
        for (const Timer& t : timers)
            if (!t.window) taken.insert(t.id);
        id = first_free_timer_id;
        while (taken.count(id)) ++id;
    }
    timers.push_back(
        {window, id, period, os::monotonic_ns() + static_cast<uint64_t>(period) * ms_ns, procedure});
    return id;
}

// A WM_TIMER already queued stays there, and its procedure is still known, so it can run once more
// after this. FALSE means there was no such timer.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

} // extern "C"
