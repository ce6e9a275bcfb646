// The touch recogniser's output as window messages: pointer moves, buttons that wait for the
// pointer, pans into the frame's scroll accumulator or the menus' wheel, wheel steps, zooms and
// the team-button query.
#include <cmath>
#include <cstdio>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "winport/core/run_progress.h"
#include "winuser.h"

namespace app {

namespace {

// Carries out the recogniser's actions by posting window messages or updating the shared
// InputState. A press soon after a pointer move goes into touch_queue, and moves made while the
// queue holds anything line up behind it, so the pointer does not run ahead of the press. The two
// functions ending in _now do the real posting and keep the record of where and when the pointer
// last moved, which touch_button reads to decide on waiting.
void touch_move(float x, float y) {
    InputState& I = input_state();
    if (I.touch_queue.empty())
        touch_move_now(x, y);
    else
        I.touch_queue.push_back({false, 0, false, x, y});
}

void touch_button(int button, bool down, float x, float y) {
    InputState& I = input_state();
    const uint64_t now = host_now_ms();
    // A press has to wait while the last change of pointer position is under 40 ms old. A
    // pointer_moved_ms of 0 means no move is on record, so there is nothing to wait for.
    if ((I.touch_queue.empty() && !down) || I.pointer_moved_ms == 0 || now - I.pointer_moved_ms >= 40) {
        touch_button_now(button, down, x, y);
        return;
    }
    if (I.touch_queue.empty()) std::fprintf(stderr, "touch: %s press waits for the pointer\n", button ? "right" : "left");
    I.touch_queue.push_back({true, button, down, x, y});
}

void post_wheel(int delta, float x, float y) {
    // WM_MOUSEWHEEL carries its signed delta in the high 16 bits. The cast comes before the shift
    // so that a negative delta keeps its bit pattern: -120 becomes 0xFF880000.
    post_to_main(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint32_t>(delta) << 16),
                 static_cast<intptr_t>(point_lparam(x, y)));
}

void touch_pan_logged(float dx, float dy, float x, float y) {
    InputState& I = input_state();
    const uint64_t now = host_now_ms();
    const uint64_t age = now - I.touch_pan_ms;
    if (I.touch_pan_ms == 0 || age > 500)
        std::fprintf(stderr, "touch: pan from %.0f,%.0f\n", static_cast<double>(x), static_cast<double>(y));
    I.pointer_x = x;
    I.pointer_y = y;
    if (tv2port_menu_shown()) {
        I.menu_wheel = (I.touch_pan_ms != 0 && age <= 250) ? I.menu_wheel + dy : dy;
        // Every 40 pixels make one wheel notch and the rest is kept: a sum of 90 posts -120 twice
        // and leaves 10. A pause of more than 250 ms starts the sum afresh.
        while (std::fabs(I.menu_wheel) >= 40) {
            post_wheel(I.menu_wheel > 0 ? -120 : 120, x, y);
            I.menu_wheel += I.menu_wheel > 0 ? -40 : 40;
        }
    } else {
        // Movement left from an earlier pan is dropped after a pause, so that it does not add to a
        // new one.
        if (now - I.pan_last_ms > 250) I.pan_dx = I.pan_dy = I.pan_wheel = 0;
        I.pan_dx += dx;
        I.pan_dy += dy;
        I.pan_last_ms = now;
    }
    I.touch_pan_ms = now != 0 ? now : 1;
}

void touch_wheel_logged(int n, float x, float y) {
    std::fprintf(stderr, "touch: wheel %+d at %.0f,%.0f\n", n, static_cast<double>(x), static_cast<double>(y));
    post_wheel(n * 120, x, y);
}

void touch_zoom(float factor, float x, float y) {
    zoom_at(factor, x, y);
}

int touch_team_button(float x, float y) {
    // Returning 0 lets tick treat the touch as an ordinary hold.
    if (tv2port_menu_shown() || !tv2_enh_game_in_play()) return 0;
    return tv2_native_team_button_at(static_cast<int>(x), static_cast<int>(y));
}

} // namespace

// Filled by position, so the order must match the fields of touch::Output.
const touch::Output touch_output{touch_move,         touch_button, touch_pan_logged,
                                 touch_wheel_logged, touch_zoom,   touch_team_button};

void touch_move_now(float x, float y) {
    InputState& I = input_state();
    const HeldRelease& h = I.held[0];
    const int frames = tv2port_last_frame() - h.frame;
    const uint64_t now = host_now_ms();
    // Holds a move back just after a left press and keeps only the newest point. While the frame
    // number equals the recorded one, the wait ends after 50 ms, so a frame counter that stands
    // still cannot block the pointer.
    if (I.button_down[0] && frames <= 1 && (frames != 0 || now - h.ms < 50)) {
        I.touch_move_waiting = true;
        I.touch_move_x = x;
        I.touch_move_y = y;
        return;
    }
    I.touch_move_waiting = false;
    // Stamped only when the position changes, so repeating the same point does not prolong the
    // wait in touch_button.
    if (x != I.pointer_posted_x || y != I.pointer_posted_y) I.pointer_moved_ms = now != 0 ? now : 1;
    I.pointer_posted_x = I.pointer_x = x;
    I.pointer_posted_y = I.pointer_y = y;
    post_to_main(WM_MOUSEMOVE, 0, static_cast<intptr_t>(point_lparam(x, y)));
}

void touch_button_now(int button, bool down, float x, float y) {
    InputState& I = input_state();
    if (button == 0 && down) I.left_press_touch = true;
    // The game's mouse thread may not have run since the pointer moved here (a loaded machine
    // starves it): a press held over frames would read the old point and start a band.
    if (down) tv2_native_mouse_now();
    // The move held back has to go out before the release, or a short drag would end without its
    // last point. It is posted directly because touch_move_now could hold it back again.
    if (!down && I.touch_move_waiting) {
        I.touch_move_waiting = false;
        I.pointer_posted_x = I.pointer_x = I.touch_move_x;
        I.pointer_posted_y = I.pointer_y = I.touch_move_y;
        post_to_main(WM_MOUSEMOVE, 0, static_cast<intptr_t>(point_lparam(I.touch_move_x, I.touch_move_y)));
    }
    std::fprintf(stderr, "touch: %s %s at %.0f,%.0f\n", button ? "right" : "left", down ? "down" : "up",
                 static_cast<double>(x), static_cast<double>(y));
    mouse_button(button, down, x, y);
}

} // namespace app
