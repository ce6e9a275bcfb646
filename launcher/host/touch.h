// The touch gesture recogniser: finger downs, moves and lifts in game pixels become clicks, holds,
// pans, wheel steps and zooms through a table of callbacks.
#pragma once

#include <cstdint>

namespace touch {

// The recogniser's actions; team_button may be null.
struct Output {
    void (*move)(float x, float y);
    void (*button)(int button, bool down, float x, float y); // 0 left, 1 right
    void (*pan)(float dx, float dy, float x, float y);
    void (*wheel)(int steps, float x, float y);
    void (*zoom)(float factor, float wx, float wy); // about a window point
    int (*team_button)(float x, float y);           // the team button under the point, or 0
};

enum State : int {
    idle = 0,
    down = 1,
    pan = 2,
    sidebar_scroll = 3,
    hold = 4,
    selection_box = 5,
    done = 6,
    two_down = 7,
    two_finger_pan = 8,
    pinch = 9,
    tap_pending = 10,
};

void set_screen(int width, int height, int sidebar_x);
void set_pinch(bool on);
void set_window_point(float x, float y);
bool active();
int finger_list(uint64_t* ids, int max);

void finger_down(uint64_t id, float x, float y, uint64_t ms, const Output& out);
void finger_move(uint64_t id, float x, float y, uint64_t ms, const Output& out);
void finger_up(uint64_t id, float x, float y, uint64_t ms, const Output& out); // cancels too
void forget_finger(uint64_t id, uint64_t now, const Output& out);
void tick(uint64_t now, const Output& out);

int state();
// Back to the start of an engine run: no fingers, idle, an 800 by 600 screen.
void reset();

} // namespace touch
