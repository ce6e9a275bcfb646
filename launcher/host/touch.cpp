// The touch gesture recogniser: one state machine over the fingers of a touch screen, fed by the
// event pump and a clock tick, emitting mouse actions. Main thread only.
#include "launcher/host/touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace touch {

namespace {

// Turns finger downs, moves and lifts into mouse actions by moving one shared gesture value
// between states, while the variables below hold what the current gesture needs. A first touch
// begins as down and becomes a drag, a hold, a two-finger gesture or a tap, depending on distance,
// time and a second finger. A tap is not clicked at its lift: it stays in tap_pending until tick
// or the next touch sends it. So tick has to run regularly, even with no finger down, and
// set_window_point has to come before the finger_down or finger_move it belongs to.
constexpr int max_fingers = 10;
constexpr int64_t tap_wait_ms = 100;
constexpr int64_t hold_ms = 400;
constexpr int64_t second_finger_ms = 500;
constexpr int64_t two_finger_tap_ms = 1000;
constexpr int64_t team_click_ms_delay = 150;
// Compared with game-pixel distances. A drag must go beyond move_slop, so a finger exactly 10
// pixels from its start still counts as resting.
constexpr float move_slop = 10;
constexpr float tap_apart = 15;
constexpr float two_finger_slop = 40;
constexpr float wheel_step = 40;

int screen_w = 800, screen_h = 600, sidebar_x = 0;
int fingers = 0;
// Only the first fingers entries are valid, and their order means nothing because unlist moves the
// last one into the gap.
uint64_t finger_ids[max_fingers] = {};
bool pinch_on = false;
// Window position of the event about to arrive. Pinch spans are measured between such points,
// while x0, last_x and x2 are in game pixels.
float next_wx = 0, next_wy = 0;
int gesture = idle;
uint64_t first_id = 0, second_id = 0;
bool second_down = false;
// Where the first finger came down. Taps, holds and the sidebar test use this point, not the
// finger's latest one.
float x0 = 0, y0 = 0;
uint64_t down_ms = 0;
float last_x = 0, last_y = 0;
uint64_t up_ms = 0;
float wheel_rest = 0;
// Sum of the pans sent during a one-finger drag, so that finger_down can send the exact opposite
// if the drag turns out to be a two-finger gesture.
float pan_x = 0, pan_y = 0;
float w1x = 0, w1y = 0, w2x = 0, w2y = 0;
float span0 = 0, span_last = 0;
bool moved_two = false;
float x2 = 0, y2 = 0, x2_last = 0, y2_last = 0;
uint64_t second_ms = 0;
bool ignored_valid = false;
uint64_t ignored_id = 0, ignored_ms = 0;
float ignored_x = 0, ignored_y = 0;
// Zero means that no delayed click is owed.
uint64_t team_click_ms = 0;
float team_x = 0, team_y = 0;

// Elapsed time between two event stamps; an earlier stamp counts as negative, never as a wrap.
int64_t since(uint64_t now, uint64_t then) {
    return static_cast<int64_t>(now - then);
}
unsigned long long ull(int64_t v) {
    return static_cast<unsigned long long>(v);
}

// Keeps a point at least 10 pixels inside the edges: on an 800 wide screen x stays within 10 to
// 789. As set_screen replaces widths of 20 or less, the upper bound never falls below 10.
float clamp_x(float x) {
    return x < 10 ? 10 : std::min(x, static_cast<float>(screen_w - 11));
}
float clamp_y(float y) {
    return y < 10 ? 10 : std::min(y, static_cast<float>(screen_h - 11));
}
float distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

bool listed(uint64_t id) {
    return std::find(finger_ids, finger_ids + fingers, id) != finger_ids + fingers;
}
void unlist(uint64_t id) {
    uint64_t* end = finger_ids + fingers;
    uint64_t* at = std::find(finger_ids, end, id);
    if (at == end) return;
    *at = finger_ids[fingers - 1];
    --fingers;
}

// Judged by the starting point, so a drag keeps its kind when the finger crosses the sidebar's
// edge. A sidebar_x of 0 means there is no sidebar.
bool on_sidebar() {
    return sidebar_x > 0 && x0 >= static_cast<float>(sidebar_x);
}

void click(const Output& out, int button, float x, float y) {
    const float cx = clamp_x(x), cy = clamp_y(y);
    out.move(cx, cy);
    out.button(button, true, cx, cy);
    out.button(button, false, cx, cy);
}

// Sends the owed left click at the point of the touch and returns to idle. It must run before
// start_gesture, which overwrites x0 and y0.
void flush_tap(const Output& out, uint64_t now, const char* reason) {
    if (gesture != tap_pending) return;
    std::fprintf(stderr, "touch: tap (held %llu ms, click %llu ms after the lift: %s)\n",
                 ull(since(up_ms, down_ms)), ull(since(now, up_ms)), reason);
    click(out, 0, x0, y0);
    gesture = idle;
}

void start_gesture(uint64_t id, float x, float y, uint64_t ms) {
    gesture = down;
    first_id = id;
    second_down = false;
    x0 = last_x = x;
    y0 = last_y = y;
    down_ms = ms;
    wheel_rest = pan_x = pan_y = 0;
}

// Remembers a finger that came too late or as an extra one. finger_down can still start a gesture
// from it when the first finger proves to be stale.
void ignore_finger(uint64_t id, float x, float y, uint64_t ms) {
    ignored_valid = true;
    ignored_id = id;
    ignored_ms = ms;
    ignored_x = x;
    ignored_y = y;
}

// Keeps the first finger's start point and time, because the right click lands there and its time
// limit counts from there. The present span becomes the baseline for recognising a pinch and for
// the first zoom factor.
void two_fingers_down(uint64_t id, float x, float y, uint64_t ms) {
    gesture = two_down;
    w2x = next_wx;
    w2y = next_wy;
    span0 = span_last = distance(w1x, w1y, w2x, w2y);
    second_id = id;
    second_down = true;
    moved_two = false;
    x2 = x2_last = x;
    y2 = y2_last = y;
    second_ms = ms;
}

// Carries the part of a step that is left over to the next move. Two moves of 30 pixels give no
// step with 30 left, then 60, which is one step with 20 left. The caller has to update last_y
// afterwards, or the same distance would count twice.
void scroll_sidebar(const Output& out, float y) {
    const float r = (y - last_y) + wheel_rest;
    const int n = static_cast<int>(r / wheel_step); // towards zero
    wheel_rest = r - static_cast<float>(n) * wheel_step;
    if (n != 0) out.wheel(n, clamp_x(x0), clamp_y(y0));
}

// The first movement of a one-finger drag, from where the finger came down.
void start_drag(const Output& out, float x, float y) {
    if (on_sidebar()) {
        gesture = sidebar_scroll;
        // Counts from the touch point, so the distance covered before the drag was recognised also
        // scrolls.
        last_y = y0;
        scroll_sidebar(out, y);
        return;
    }
    gesture = pan;
    const float dx = -(x - x0), dy = -(y - y0);
    out.pan(dx, dy, clamp_x(x), clamp_y(y));
    pan_x += dx;
    pan_y += dy;
}

} // namespace

void set_screen(int width, int height, int sidebar) {
    screen_w = width <= 20 ? 800 : width;
    screen_h = height <= 20 ? 600 : height;
    sidebar_x = sidebar;
}

void set_pinch(bool on) {
    pinch_on = on;
}

void set_window_point(float x, float y) {
    next_wx = x;
    next_wy = y;
}

bool active() {
    return fingers > 0;
}

int finger_list(uint64_t* ids, int max) {
    const int n = std::min(std::max(max, 0), fingers);
    // A negative max copies nothing.
    std::copy(finger_ids, finger_ids + n, ids);
    return n;
}

int state() {
    return gesture;
}

// Also drops a tap or team click still owed. Times and positions may keep old values, since
// start_gesture and the state changes set them before they are used.
void reset() {
    screen_w = 800;
    screen_h = 600;
    sidebar_x = 0;
    fingers = 0;
    pinch_on = false;
    gesture = idle;
    second_down = ignored_valid = moved_two = false;
    team_click_ms = 0;
    first_id = second_id = 0;
}

void finger_down(uint64_t id, float x, float y, uint64_t ms, const Output& out) {
    if (listed(id)) {
        std::fprintf(stderr, "touch: finger %llx down again with no lift: the old touch is forgotten\n",
                     static_cast<unsigned long long>(id));
        forget_finger(id, ms, out);
        // The stale finger may have held the place of the gesture's first finger. If an ignored
        // finger is still down and less than 500 ms old, it becomes the first, and the finger now
        // arriving goes on below as its second.
        if (gesture == idle && ignored_valid && since(ms, ignored_ms) < second_finger_ms && listed(ignored_id)) {
            std::fprintf(stderr, "touch: finger %llx (+%llu ms) starts the gesture instead\n",
                         static_cast<unsigned long long>(ignored_id), ull(since(ms, ignored_ms)));
            start_gesture(ignored_id, ignored_x, ignored_y, ignored_ms);
            w1x = next_wx;
            w1y = next_wy;
        }
        ignored_valid = false;
    }
    if (fingers < max_fingers) finger_ids[fingers++] = id;

    if (gesture == tap_pending) {
        // Two quick taps by different fingers also count as a two-finger tap, even though the
        // first has already lifted. Within 15 pixels of the first touch it is taken as a repeated
        // tap instead, so the first click is sent and a new gesture starts.
        if (since(ms, up_ms) < tap_wait_ms && since(ms, down_ms) < second_finger_ms &&
            distance(x, y, x0, y0) > tap_apart) {
            two_fingers_down(id, x, y, ms);
            return;
        }
        flush_tap(out, ms, "next touch");
    }
    if (gesture == idle) {
        start_gesture(id, x, y, ms);
        w1x = next_wx;
        w1y = next_wy;
        return;
    }
    if (gesture == down && !second_down) {
        // Reached when no tick has yet turned the touch into a hold. After such a tick the gesture
        // is hold, and a second finger is ignored by the last line of this function.
        if (since(ms, down_ms) >= second_finger_ms) {
            ignore_finger(id, x, y, ms);
            return;
        }
        std::fprintf(stderr, "touch: second finger +%llu ms: two-finger tap candidate\n",
                     ull(since(ms, down_ms)));
        two_fingers_down(id, x, y, ms);
        return;
    }
    const float moved = distance(last_x, last_y, x0, y0);
    if (gesture == pan && !second_down && since(ms, down_ms) < second_finger_ms && moved <= two_finger_slop) {
        std::fprintf(stderr,
                     "touch: second finger +%llu ms during a %.0f px pan: two-finger tap candidate (pan undone)\n",
                     ull(since(ms, down_ms)), static_cast<double>(moved));
        // Takes the drag back: a finger that went 20 pixels right has sent a pan of -20, so +20 is
        // sent here.
        if (pan_x != 0 || pan_y != 0) out.pan(-pan_x, -pan_y, clamp_x(last_x), clamp_y(last_y));
        pan_x = pan_y = 0;
        two_fingers_down(id, x, y, ms);
        return;
    }
    ignore_finger(id, x, y, ms);
}

void finger_move(uint64_t id, float x, float y, uint64_t ms, const Output& out) {
    const bool first = id == first_id;
    const bool second = second_down && id == second_id && !first;
    if (first) {
        w1x = next_wx;
        w1y = next_wy;
    } else if (second) {
        if (gesture == two_down || gesture == pinch) {
            w2x = next_wx;
            w2y = next_wy;
        } else if (gesture != two_finger_pan) {
            return;
        }
    }
    // Tested before the two-finger pan, so a pinch wins when one move satisfies both. The span
    // must change by 8 points or 4 percent, whichever is more: 8 for a span of 100, 12 for a span
    // of 300.
    if (gesture == two_down && pinch_on && fingers >= 2 && !on_sidebar()) {
        const float span = distance(w1x, w1y, w2x, w2y);
        if (std::fabs(span - span0) >= std::max(8.0f, 0.04f * span0)) {
            gesture = pinch;
            moved_two = true;
            std::fprintf(stderr, "touch: pinch (span %.0f -> %.0f points, +%llu ms)\n", static_cast<double>(span0),
                         static_cast<double>(span), ull(since(ms, down_ms)));
        }
    }
    if (gesture == pinch) {
        const float span = distance(w1x, w1y, w2x, w2y);
        // Each factor is relative to the last span used, so together they multiply to the whole
        // change: 100 to 110 to 121 gives 1.1 twice. A zero span is skipped because it cannot be
        // divided by. Once one finger has lifted, the zoom stops, but the state lasts until the
        // other lifts too.
        if (span_last > 0 && span > 0 && fingers >= 2 && span != span_last) {
            out.zoom(span / span_last, (w1x + w2x) / 2, (w1y + w2y) / 2);
            span_last = span;
        }
        return;
    }
    if (gesture == two_down) {
        if (!first && !second) return;
        const float sx = first ? x0 : x2, sy = first ? y0 : y2;
        const float moved = distance(x, y, sx, sy);
        if (moved <= two_finger_slop) return;
        moved_two = true;
        gesture = two_finger_pan;
        // Both fingers are measured from their starts again, so the movement made within the 40
        // pixel slop is panned too and not lost.
        last_x = x0;
        last_y = y0;
        x2_last = x2;
        y2_last = y2;
        std::fprintf(stderr, "touch: two fingers moved %.0f px (+%llu ms): pan\n", static_cast<double>(moved),
                     ull(since(ms, down_ms)));
    }
    if (gesture == two_finger_pan) {
        float dx, dy;
        if (first) {
            dx = x - last_x;
            dy = y - last_y;
            last_x = x;
            last_y = y;
        } else if (second) {
            dx = x - x2_last;
            dy = y - y2_last;
            x2_last = x;
            y2_last = y;
        } else {
            return;
        }
        if (!on_sidebar()) {
            // Each finger reports its own movement, so with two down each counts half: both moving
            // 20 pixels pan by 20, not 40. A finger left alone counts in full.
            const float f = fingers >= 2 ? -0.5f : -1.0f;
            out.pan(dx * f, dy * f, clamp_x(x), clamp_y(y));
        }
        return;
    }
    if (!first) return;
    switch (gesture) {
    case down:
        if (distance(x, y, x0, y0) <= move_slop) return;
        start_drag(out, x, y);
        break;
    case pan: {
        const float dx = -(x - last_x), dy = -(y - last_y);
        out.pan(dx, dy, clamp_x(x), clamp_y(y));
        pan_x += dx;
        pan_y += dy;
        break;
    }
    case sidebar_scroll:
        scroll_sidebar(out, y);
        break;
    case hold:
        if (distance(x, y, x0, y0) <= move_slop) return;
        // tick enters hold by the clock, but events carry their own stamps and may be handled
        // later. A move stamped 390 ms after the touch can arrive after a tick at 410 ms. The
        // finger had then moved before the hold was due, so it becomes a drag.
        if (since(ms, down_ms) >= hold_ms) {
            std::fprintf(stderr, "touch: selection box (held %llu ms)\n", ull(since(ms, down_ms)));
            // The press has to happen at the starting point before the pointer goes to the finger,
            // as that point is the box's first corner.
            out.move(clamp_x(x0), clamp_y(y0));
            out.button(0, true, clamp_x(x0), clamp_y(y0));
            gesture = selection_box;
            out.move(clamp_x(x), clamp_y(y));
        } else {
            std::fprintf(stderr, "touch: hold undone: the %s came %llu ms after the touch\n", "move",
                         ull(since(ms, down_ms)));
            if (on_sidebar())
                gesture = sidebar_scroll;
            else
                start_drag(out, x, y);
        }
        break;
    case selection_box:
        out.move(clamp_x(x), clamp_y(y));
        break;
    default:
        break;
    }
    last_x = x;
    last_y = y;
}

void finger_up(uint64_t id, float x, float y, uint64_t ms, const Output& out) {
    if (!listed(id)) return;
    unlist(id);
    const int r = fingers;
    const bool first = id == first_id;
    switch (gesture) {
    case down:
        if (first) {
            // The click waits up to 100 ms, since a second finger may still make this a right
            // click.
            gesture = tap_pending;
            up_ms = ms;
        }
        break;
    case tap_pending:
        break;
    case hold:
        if (!first) break;
        // As with moves, the event's stamp decides: a lift stamped 380 ms after the touch is a
        // tap, even if a tick has already declared a hold.
        if (since(ms, down_ms) >= hold_ms) {
            std::fprintf(stderr, "touch: hold released: right click (held %llu ms)\n", ull(since(ms, down_ms)));
            click(out, 1, x0, y0);
            gesture = idle;
        } else {
            std::fprintf(stderr, "touch: hold undone: the %s came %llu ms after the touch\n", "lift",
                         ull(since(ms, down_ms)));
            gesture = tap_pending;
            up_ms = ms;
        }
        break;
    case selection_box:
        if (!first) break;
        out.move(clamp_x(x), clamp_y(y));
        out.button(0, false, clamp_x(x), clamp_y(y));
        gesture = idle;
        break;
    case two_down: {
        // The outcome is settled when the last finger lifts, whichever finger that is.
        if (r > 0) break;
        const bool right = since(ms, down_ms) < two_finger_tap_ms && !moved_two;
        std::fprintf(stderr,
                     "touch: two-finger tap %s (second +%llu ms, lifted %llu ms after the first touch%s)\n",
                     right ? "right click" : "dropped", ull(since(second_ms, down_ms)), ull(since(ms, down_ms)),
                     moved_two ? ", moved" : "");
        if (right) click(out, 1, x0, y0);
        gesture = idle;
        break;
    }
    case two_finger_pan:
        if (r > 0) break;
        std::fprintf(stderr, "touch: two-finger pan ended (+%llu ms)\n", ull(since(ms, down_ms)));
        gesture = idle;
        break;
    case pinch:
        if (r > 0) break;
        std::fprintf(stderr, "touch: pinch ended (+%llu ms)\n", ull(since(ms, down_ms)));
        gesture = idle;
        break;
    default:
        if (!first && r > 0) break;
        gesture = idle;
        break;
    }
    if (fingers == 0 && gesture != idle && gesture != tap_pending) gesture = idle;
}

// Ends a finger's part without sending a click. A selection box still gets its button release, or
// the left button would stay down. A waiting tap is kept, because its own finger has already
// lifted.
void forget_finger(uint64_t id, uint64_t, const Output& out) {
    std::fprintf(stderr, "touch: finger %llx has no lift from SDL: forgotten\n", static_cast<unsigned long long>(id));
    const bool first = id == first_id;
    if (gesture == selection_box && first) out.button(0, false, clamp_x(last_x), clamp_y(last_y));
    unlist(id);
    // Relies on the order of State: down to selection_box are the gestures that the first finger
    // carries alone.
    if (first && gesture >= down && gesture <= selection_box)
        gesture = idle;
    else if (fingers == 0 && gesture != tap_pending)
        gesture = idle;
}

void tick(uint64_t now, const Output& out) {
    // The second half of a hold on a team button: the left click follows the right click after at
    // least 150 ms, whatever gesture is under way by then.
    if (team_click_ms != 0 && since(now, team_click_ms) >= team_click_ms_delay) {
        team_click_ms = 0;
        click(out, 0, team_x, team_y);
    }
    if (gesture == tap_pending) {
        if (since(now, up_ms) < tap_wait_ms) return;
        flush_tap(out, now, "no second finger");
    }
    if (gesture == down && since(now, down_ms) >= hold_ms) {
        const int team = out.team_button ? out.team_button(x0, y0) : 0;
        if (team != 0) {
            std::fprintf(stderr, "touch: hold on team button %d: right click, then click (set the team)\n", team);
            click(out, 1, x0, y0);
            team_click_ms = now != 0 ? now : 1;
            team_x = x0;
            team_y = y0;
            // In this state later moves send nothing, and the lift only returns to idle.
            gesture = done;
            return;
        }
        out.move(clamp_x(x0), clamp_y(y0));
        // On the sidebar the right click comes at once, as no selection box can start there.
        // Elsewhere it waits for the lift, because a move may still begin a box.
        if (on_sidebar()) {
            click(out, 1, x0, y0);
            gesture = done;
        } else {
            gesture = hold;
            std::fprintf(stderr, "touch: hold (%llu ms by the clock)\n", ull(since(now, down_ms)));
        }
    }
}

} // namespace touch
