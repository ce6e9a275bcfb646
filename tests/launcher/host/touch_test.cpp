// The touch gesture recogniser with a recording output: every row of its transition table, then
// the edge cases of clamping, timing, second fingers, pans, the sidebar, pinches and team buttons.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/host/touch.h"

namespace {

// The list is created on first use and lives as long as the test program, so lines left by one
// test stay until SetUp() or take() clears them.
std::vector<std::string>& record() {
    static std::vector<std::string> lines;
    return lines;
}
// The answer rec_team() gives for every point. Zero is the ordinary case, and the tests set
// another value when the touched point should count as a team button.
int team_answer = 0;

// The attribute makes the compiler check each call's arguments against its format. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
void add(const char* format, ...) __attribute__((format(printf, 1, 2)));
void add(const char* format, ...) {
    // A line longer than 127 characters would be cut here, not overflow. The recorded lines are
    // far shorter.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    record().push_back(text);
}

// Coordinates are rounded to whole numbers, so an expected line can differ from the exact point by
// up to half a pixel.
void rec_move(float x, float y) {
    add("move %.0f,%.0f", x, y);
}
void rec_button(int b, bool d, float x, float y) {
    add("%s %s %.0f,%.0f", b ? "right" : "left", d ? "down" : "up", x, y);
}
// The deltas use %g so that half pans such as -20.5 stay visible. It also prints the sign of a
// zero, which is why the expected lines say "-0" for an axis that did not move: the recogniser
// sends the negated movement.
void rec_pan(float dx, float dy, float x, float y) {
    add("pan %g,%g at %.0f,%.0f", dx, dy, x, y);
}
void rec_wheel(int n, float x, float y) {
    add("wheel %+d at %.0f,%.0f", n, x, y);
}
void rec_zoom(float f, float x, float y) {
    add("zoom %.4f at %.0f,%.0f", f, x, y);
}
int rec_team(float, float) {
    return team_answer;
}

// The callbacks are matched to the fields of touch::Output by position, so their order here must
// follow that struct.
const touch::Output out{rec_move, rec_button, rec_pan, rec_wheel, rec_zoom, rec_team};

using Lines = std::vector<std::string>;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch::reset();
        // The game screen is 800 by 600 and the sidebar begins at x 632. Tests therefore use x 700
        // for the sidebar and x 100 for the map.
        touch::set_screen(800, 600, 632);
        // Pinching is off unless a test turns it on, so that two-finger tests can change the
        // distance between the fingers without starting a zoom.
        touch::set_pinch(false);
        record().clear();
        team_answer = 0;
    }
    void TearDown() override { touch::reset(); }

    // Each event has two positions: x, y in the game and wx, wy in the window. The window point
    // must be set before the event is passed on. Leaving it out, or giving a negative value, makes
    // it equal to the game point. Pinch tests pass both, to change the finger span without moving
    // anything in the game.
    static void down(uint64_t id, float x, float y, uint64_t ms, float wx = -1, float wy = -1) {
        touch::set_window_point(wx < 0 ? x : wx, wy < 0 ? y : wy);
        touch::finger_down(id, x, y, ms, out);
    }
    static void move(uint64_t id, float x, float y, uint64_t ms, float wx = -1, float wy = -1) {
        touch::set_window_point(wx < 0 ? x : wx, wy < 0 ? y : wy);
        touch::finger_move(id, x, y, ms, out);
    }
    static void up(uint64_t id, float x, float y, uint64_t ms) { touch::finger_up(id, x, y, ms, out); }
    static void tick(uint64_t ms) { touch::tick(ms, out); }
    // Returns what was sent since the last call and empties the list, so each expectation covers
    // only the events just before it.
    static Lines take() {
        Lines lines = record();
        record().clear();
        return lines;
    }
};

// Each row: how to reach the row's first state, the event, the state after it and what was sent.
TEST_F(TouchTest, EveryRowOfTheTransitionTable) {
    // The two steps are plain function pointers, so their lambdas can't capture anything. That
    // works because the fixture's helpers are static and the recogniser keeps its own state.
    struct Row {
        const char* name;
        void (*reach)();
        void (*event)();
        int to;
        Lines sent;
    };
    // Nearly every gesture starts at 1000 ms, so the time since the touch is the timestamp minus
    // 1000: tick(1400) is the moment a touch becomes a hold.
    const Row rows[] = {
        {"idle, down", [] {}, [] { down(1, 100, 100, 1000); }, touch::down, {}},
        {"down, move over the map", [] { down(1, 100, 100, 1000); }, [] { move(1, 120, 100, 1050); }, touch::pan,
         {"pan -20,-0 at 120,100"}},
        {"down, move on the sidebar", [] { down(1, 700, 100, 1000); }, [] { move(1, 700, 185, 1050); },
         touch::sidebar_scroll, {"wheel +2 at 700,100"}},
        {"down, tick on a team button",
         [] {
             down(1, 50, 200, 1000);
             // The answer changes only after the finger is down, so this row passes only if the
             // recogniser asks about the button at the tick.
             team_answer = 3;
         },
         [] { tick(1400); }, touch::done, {"move 50,200", "right down 50,200", "right up 50,200"}},
        {"down, tick on the sidebar", [] { down(1, 700, 100, 1000); }, [] { tick(1400); }, touch::done,
         {"move 700,100", "move 700,100", "right down 700,100", "right up 700,100"}},
        {"down, tick held", [] { down(1, 100, 100, 1000); }, [] { tick(1400); }, touch::hold, {"move 100,100"}},
        {"down, up", [] { down(1, 100, 100, 1000); }, [] { up(1, 100, 100, 1080); }, touch::tap_pending, {}},
        {"down, second finger", [] { down(1, 100, 100, 1000); }, [] { down(2, 200, 100, 1120); }, touch::two_down, {}},
        {"pan, second finger",
         [] {
             // The 30 pixel pan is still small enough to be taken back, so the second finger sends
             // the opposite pan, +30, and the gesture becomes a two-finger one.
             down(1, 100, 100, 1000);
             move(1, 130, 100, 1050);
             take();
         },
         [] { down(2, 300, 100, 1200); }, touch::two_down, {"pan 30,-0 at 130,100"}},
        {"hold, move after 400 ms",
         [] {
             down(1, 100, 100, 1000);
             tick(1400);
             take();
         },
         [] { move(1, 150, 100, 1450); }, touch::selection_box, {"move 100,100", "left down 100,100", "move 150,100"}},
        {"hold, move under 400 ms",
         [] {
             // The tick has already made this a hold, but the move carries an earlier time, 350 ms
             // after the touch. The event's own time decides, so the gesture turns into a pan of
             // the full 50 pixels from the first point.
             down(1, 100, 100, 1000);
             tick(1400);
             take();
         },
         [] { move(1, 150, 100, 1350); }, touch::pan, {"pan -50,-0 at 150,100"}},
        {"hold, up after 400 ms",
         [] {
             down(1, 100, 100, 1000);
             tick(1400);
             take();
         },
         [] { up(1, 100, 100, 1500); }, touch::idle, {"move 100,100", "right down 100,100", "right up 100,100"}},
        {"hold, up under 400 ms",
         [] {
             // As with the early move, a lift stamped 300 ms after the touch overrules the hold
             // from the tick. It becomes a waiting tap and not a right click.
             down(1, 100, 100, 1000);
             tick(1400);
             take();
         },
         [] { up(1, 100, 100, 1300); }, touch::tap_pending, {}},
        {"selection box, move",
         [] {
             down(1, 100, 100, 1000);
             tick(1400);
             move(1, 150, 100, 1450);
             take();
         },
         [] { move(1, 200, 150, 1500); }, touch::selection_box, {"move 200,150"}},
        {"selection box, up",
         [] {
             // The lift is away from the last move, so the box must first be drawn to 210,160
             // before the button is released there.
             down(1, 100, 100, 1000);
             tick(1400);
             move(1, 150, 100, 1450);
             take();
         },
         [] { up(1, 210, 160, 1600); }, touch::idle, {"move 210,160", "left up 210,160"}},
        {"tap pending, tick after 100 ms",
         [] {
             // The lift is at 1080, so the tick at 1180 is exactly 100 ms later and sends the
             // click.
             down(1, 100, 100, 1000);
             up(1, 100, 100, 1080);
         },
         [] { tick(1180); }, touch::idle, {"move 100,100", "left down 100,100", "left up 100,100"}},
        {"tap pending, a new finger too near",
         [] {
             // The new finger lands 5 pixels from the waiting tap, 40 ms after its lift. It counts
             // as a new touch: the old tap is clicked at once, and the finger begins its own
             // gesture.
             down(1, 100, 100, 1000);
             up(1, 100, 100, 1080);
         },
         [] { down(2, 105, 100, 1120); }, touch::down, {"move 100,100", "left down 100,100", "left up 100,100"}},
        {"tap pending, a second finger apart",
         [] {
             // Here the new finger is 100 pixels away, so the lifted finger and the new one
             // together count as a two-finger gesture and no left click is sent.
             down(1, 100, 100, 1000);
             up(1, 100, 100, 1080);
         },
         [] { down(2, 200, 100, 1120); }, touch::two_down, {}},
        {"two down, pinch",
         [] {
             // The span grows from 100 to 110, which gives the factor 1.1. The zoom is centred
             // between the fingers: (100 + 210) / 2 = 155.
             touch::set_pinch(true);
             down(1, 100, 100, 1000);
             down(2, 200, 100, 1050);
         },
         [] { move(2, 210, 100, 1100); }, touch::pinch, {"zoom 1.1000 at 155,100"}},
        {"two down, a finger 41 from its start",
         [] {
             // A two-finger pan sends half of each finger's movement: 41 pixels become 20.5.
             down(1, 100, 100, 1000);
             down(2, 200, 100, 1050);
         },
         [] { move(2, 241, 100, 1100); }, touch::two_finger_pan, {"pan -20.5,-0 at 241,100"}},
        {"two down, last up quickly",
         [] {
             // Both fingers stay in place and are gone 300 ms after the first touch, so this is a
             // two-finger tap. Its right click goes to the first finger's point.
             down(1, 100, 100, 1000);
             down(2, 200, 100, 1050);
             up(2, 200, 100, 1200);
         },
         [] { up(1, 100, 100, 1300); }, touch::idle, {"move 100,100", "right down 100,100", "right up 100,100"}},
        {"two-finger pan, last up",
         [] {
             // The gesture has already become a pan, so lifting the last finger must not also
             // count as a two-finger tap. The pinch row below checks the same for a zoom.
             down(1, 100, 100, 1000);
             down(2, 200, 100, 1050);
             move(2, 260, 100, 1100);
             up(2, 260, 100, 1200);
             take();
         },
         [] { up(1, 100, 100, 1300); }, touch::idle, {}},
        {"pinch, last up",
         [] {
             touch::set_pinch(true);
             down(1, 100, 100, 1000);
             down(2, 200, 100, 1050);
             move(2, 220, 100, 1100);
             up(2, 220, 100, 1200);
             take();
         },
         [] { up(1, 100, 100, 1300); }, touch::idle, {}},
        {"pan, all fingers up",
         [] {
             down(1, 100, 100, 1000);
             move(1, 150, 100, 1050);
             take();
         },
         [] { up(1, 150, 100, 1100); }, touch::idle, {}},
    };
    for (const Row& row : rows) {
        // All rows run inside one test, so the recogniser has to be put back by hand before each
        // of them.
        SetUp();
        row.reach();
        // Drops whatever the preparation sent, so that only the row's own event is compared.
        take();
        row.event();
        EXPECT_EQ(touch::state(), row.to) << row.name;
        EXPECT_EQ(take(), row.sent) << row.name;
        team_answer = 0;
    }
}

TEST_F(TouchTest, ATapClicksOnlyAfterItsWaitAndInsideTheEdge) {
    down(1, 3, 595, 1000);
    up(1, 3, 595, 1060);
    tick(1100);
    EXPECT_TRUE(take().empty()) << "40 ms after the lift the click still waits";
    tick(1159);
    EXPECT_TRUE(take().empty());
    tick(1160);
    // The lift was at 1060, so the click is due at 1160. The touched point 3,595 is moved inside
    // the edge of the 800 by 600 screen, to 10,589.
    EXPECT_EQ(take(), (Lines{"move 10,589", "left down 10,589", "left up 10,589"}));
    EXPECT_EQ(touch::state(), touch::idle);
}

TEST_F(TouchTest, TwoFingerTapsAndTheSecondFingerTooLate) {
    struct Case {
        const char* name;
        uint64_t second, lift;
        Lines sent;
        const char* log;
    } cases[] = {
        {"120 ms apart, lifted in time", 1120, 1900, {"move 100,100", "right down 100,100", "right up 100,100"},
         "touch: two-finger tap right click (second +120 ms, lifted 900 ms after the first touch)"},
        {"lifted 1000 ms after", 1120, 2000, {}, "touch: two-finger tap dropped (second +120 ms, lifted 1000 ms"},
    };
    for (const Case& c : cases) {
        SetUp();
        testing::internal::CaptureStderr();
        down(1, 100, 100, 1000);
        down(2, 300, 100, c.second);
        // The second finger leaves 10 ms before the first, so c.lift is the moment the last finger
        // goes up and the time the log reports.
        up(2, 300, 100, c.lift - 10);
        up(1, 100, 100, c.lift);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(take(), c.sent) << c.name;
        // Only part of the log is searched for, so the second case can leave out the end of its
        // line.
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    // 600 ms after the first: ignored, and the first finger's gesture goes on as a hold.
    SetUp();
    down(1, 100, 100, 1000);
    down(2, 300, 100, 1600);
    // Although 600 ms have passed, no tick has arrived yet, so the first finger is still only
    // down. The hold begins at the tick below.
    EXPECT_EQ(touch::state(), touch::down);
    // The ignored finger moves 100 pixels, and the expected lines at the end show that this sends
    // nothing.
    move(2, 400, 100, 1650);
    tick(1700);
    EXPECT_EQ(touch::state(), touch::hold);
    up(1, 100, 100, 1800);
    EXPECT_EQ(take(), (Lines{"move 100,100", "move 100,100", "right down 100,100", "right up 100,100"}));
}

TEST_F(TouchTest, ASmallPanIsUndoneByASecondFinger) {
    down(1, 100, 100, 1000);
    move(1, 115, 100, 1020);
    move(1, 130, 100, 1040);
    // Each move pans by the distance since the previous one, 15 and 15. The undo below is their
    // sum, sent in one piece at the last point.
    EXPECT_EQ(take(), (Lines{"pan -15,-0 at 115,100", "pan -15,-0 at 130,100"}));
    down(2, 300, 300, 1200);
    EXPECT_EQ(take(), Lines{"pan 30,-0 at 130,100"});
    EXPECT_EQ(touch::state(), touch::two_down);
    // A pan of more than 40 is not undone: the second finger is ignored.
    SetUp();
    down(1, 100, 100, 1000);
    move(1, 145, 100, 1020);
    take();
    down(2, 300, 300, 1200);
    EXPECT_EQ(touch::state(), touch::pan);
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchTest, SidebarDragScrollsInWheelStepsAndKeepsTheRest) {
    down(1, 700, 100, 1000);
    move(1, 700, 200, 1050);
    // One wheel step is 40 pixels: a drag of 100 gives two steps and leaves 20 over. The wheel is
    // sent at the first touch, not at the finger's present place.
    EXPECT_EQ(take(), Lines{"wheel +2 at 700,100"});
    move(1, 700, 220, 1060);
    EXPECT_EQ(take(), Lines{"wheel +1 at 700,100"}) << "20 kept plus 20 more is one step";
    move(1, 700, 135, 1070);
    // Dragging back by 85 gives two steps in the other direction, with 5 pixels left over.
    EXPECT_EQ(take(), Lines{"wheel -2 at 700,100"});
    // Without a sidebar (a dialog) the same drag pans.
    SetUp();
    // A sidebar position of 0 means there is no sidebar.
    touch::set_screen(800, 600, 0);
    down(1, 700, 100, 1000);
    move(1, 700, 200, 1050);
    EXPECT_EQ(take(), Lines{"pan -0,-100 at 700,200"});
}

TEST_F(TouchTest, PinchThresholdsAndZoomFactors) {
    struct Case {
        float to;
        bool pinches;
    } cases[] = {{107, false}, {108, true}, {109, true}};
    for (const Case& c : cases) {
        SetUp();
        touch::set_pinch(true);
        // The game points stay still in these cases and only the window points move, so a change
        // of state can come from the span alone and not from the pan check.
        down(1, 100, 100, 1000, 0, 0);
        down(2, 200, 100, 1050, 100, 0);
        move(2, 200, 100, 1100, c.to, 0);
        EXPECT_EQ(touch::state() == touch::pinch, c.pinches) << c.to;
        EXPECT_EQ(take().size(), c.pinches ? 1u : 0u) << "the change that starts a pinch zooms at once";
    }
    // Span 100 -> 109 pinches; later moves zoom by each span over the last zoomed span.
    move(2, 200, 100, 1150, 130.8f, 0);
    move(1, 100, 100, 1160, 10.9f, 0);
    EXPECT_EQ(take(), (Lines{"zoom 1.2000 at 65,0", "zoom 0.9167 at 71,0"}));
    // A large span needs 4 %: 400 -> 415 is no pinch, 400 -> 416 is.
    SetUp();
    // Four percent of 400 is 16 pixels. At a span of 100 it would be only 4, and there the 8
    // pixels tested above decide.
    touch::set_pinch(true);
    down(1, 100, 100, 1000, 0, 0);
    down(2, 200, 100, 1050, 400, 0);
    move(2, 200, 100, 1100, 415, 0);
    EXPECT_EQ(touch::state(), touch::two_down);
    move(2, 200, 100, 1110, 416, 0);
    EXPECT_EQ(touch::state(), touch::pinch);
    // On the sidebar: no pinch, but the pan check.
    SetUp();
    touch::set_pinch(true);
    down(1, 700, 100, 1000, 0, 0);
    down(2, 720, 100, 1050, 100, 0);
    // The span grows by half, which would start a pinch over the map. The game point has not
    // moved, so the pan check does not fire either. The next move takes it 50 pixels from its
    // start and does start the pan.
    move(2, 720, 100, 1100, 150, 0);
    EXPECT_EQ(touch::state(), touch::two_down);
    move(2, 770, 100, 1110, 160, 0);
    EXPECT_EQ(touch::state(), touch::two_finger_pan);
    EXPECT_TRUE(take().empty()) << "two-finger pans that start on the sidebar send nothing";
}

TEST_F(TouchTest, AHoldIsUndoneWhenTheEventsSayItCameTooEarly) {
    testing::internal::CaptureStderr();
    down(1, 100, 100, 1000);
    tick(1400);
    EXPECT_EQ(touch::state(), touch::hold);
    move(1, 130, 100, 1350);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(touch::state(), touch::pan);
    EXPECT_EQ(take(), (Lines{"move 100,100", "pan -30,-0 at 130,100"}));
    EXPECT_NE(log.find("touch: hold undone: the move came 350 ms after the touch\n"), std::string::npos) << log;
    // The lift form becomes a tap.
    SetUp();
    down(1, 100, 100, 1000);
    tick(1400);
    up(1, 100, 100, 1390);
    tick(1490);
    // The first "move" was sent when the hold began. The second belongs to the tap, clicked at
    // 1490, which is 100 ms after the lift.
    EXPECT_EQ(take(), (Lines{"move 100,100", "move 100,100", "left down 100,100", "left up 100,100"}));
}

TEST_F(TouchTest, AHoldOnATeamButtonRightClicksThenClicks) {
    team_answer = 2;
    down(1, 300, 20, 1000);
    tick(1400);
    EXPECT_EQ(take(), (Lines{"move 300,20", "right down 300,20", "right up 300,20"}));
    // The left click follows 150 ms after the right click at 1400, so nothing may be sent at 1549.
    // The finger is still down all this time.
    tick(1549);
    EXPECT_TRUE(take().empty());
    tick(1550);
    EXPECT_EQ(take(), (Lines{"move 300,20", "left down 300,20", "left up 300,20"}));
    up(1, 300, 20, 1600);
    EXPECT_EQ(touch::state(), touch::idle);
}

TEST_F(TouchTest, TwoFingerPansSendHalfPans) {
    down(1, 100, 100, 1000);
    down(2, 200, 100, 1050);
    move(1, 150, 100, 1100);
    move(1, 160, 110, 1110);
    move(2, 220, 120, 1120);
    // The move that starts the pan is sent too, as half of its 50 pixels. After that each finger
    // pans by half of its own step, whichever of the two moved.
    EXPECT_EQ(take(), (Lines{"pan -25,-0 at 150,100", "pan -5,-5 at 160,110", "pan -10,-10 at 220,120"}));
    up(2, 220, 120, 1130);
    move(1, 170, 110, 1140);
    EXPECT_EQ(take(), Lines{"pan -10,-0 at 170,110"}) << "one finger left: full pans";
}

TEST_F(TouchTest, LostAndRepeatedFingers) {
    // A selection box whose finger SDL lost is released at the last point.
    down(1, 100, 100, 1000);
    tick(1400);
    move(1, 200, 200, 1450);
    take();
    touch::forget_finger(1, 1500, out);
    // A lost finger brings no position with it, so the button is released at the last known point
    // without the extra "move" that a normal lift sends.
    EXPECT_EQ(take(), Lines{"left up 200,200"});
    EXPECT_EQ(touch::state(), touch::idle);
    EXPECT_FALSE(touch::active());
    // A finger reported down twice forgets the old touch; an ignored finger within 500 ms starts
    // the gesture instead.
    SetUp();
    down(1, 100, 100, 1000);
    down(2, 300, 300, 1600); // too late: ignored
    down(1, 120, 100, 1700);
    // Finger 1's old touch is dropped, and finger 2, down since 1600, becomes the first of the
    // gesture. Finger 1 comes back 100 ms later, in time to be its second finger.
    EXPECT_EQ(touch::state(), touch::two_down);
    uint64_t ids[10];
    // Finger 1 must be listed once, not once for each time it was reported down.
    EXPECT_EQ(touch::finger_list(ids, 10), 2);
    // An eleventh finger is not listed; a lift of an unlisted finger is ignored.
    SetUp();
    for (uint64_t id = 1; id <= 11; ++id) down(id, 100, 100, 1000 + id);
    EXPECT_EQ(touch::finger_list(ids, 10), 10);
    // Finger 99 was never down, so its lift must not remove any of the ten.
    up(99, 0, 0, 1200);
    EXPECT_EQ(touch::finger_list(ids, 10), 10);
}

} // namespace
