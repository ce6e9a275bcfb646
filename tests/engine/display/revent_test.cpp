// Radar events: suppression of nearby repeats, the closing square's life, its corners, erasing
// and colours on the radar image, the ring of recent cells and the saved events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/timer.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "rules/rules.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/fixtures/memory_stream.h"

namespace display_revent_test {

// Written out here because M_PI is not part of standard C++ and some compilers define it only on
// request.
constexpr double PI = 3.14159265358979323846;

// The tests drive the global Map, Rule, Frame and DSurface shifts, so SetUp saves the values it
// overwrites and TearDown writes them back. A test that changes another global has to reset it
// itself.
struct RadarEvents : ::testing::Test {
    void SetUp() override {
        // TearDown restores these by index, so the order here and there must stay the same.
        shifts = {DSurface::RedRight,  DSurface::RedLeft,   DSurface::GreenRight,
                  DSurface::GreenLeft, DSurface::BlueRight, DSurface::BlueLeft};
        // These shifts make 16-bit pixels with 5 bits of red, 6 of green and 5 of blue. A channel
        // loses its low bits on the way through: red 210 becomes 210 >> 3 = 26 and reads back as
        // 26 << 3 = 208.
        DSurface::RedRight = 11;
        DSurface::RedLeft = 3;
        DSurface::GreenRight = 5;
        DSurface::GreenLeft = 2;
        DSurface::BlueRight = 0;
        DSurface::BlueLeft = 3;
        // Rule may already exist when the test starts. Only an object made here is deleted in
        // TearDown, and it has to be made before the next lines read its fields.
        owned_rules = Rule == nullptr;
        if (owned_rules) Rule = new RulesClass;
        rules = {Rule->RadarEventSpeed, Rule->RadarEventRotationSpeed, Rule->RadarEventColorSpeed};
        min_radius = Rule->RadarEventMinRadius;
        // The tests count on these values: at speed 2 a radius of 70 reaches the minimum of 4 in
        // (70 - 4) / 2 = 33 passes.
        Rule->RadarEventSpeed = 2.0f;
        Rule->RadarEventMinRadius = 4;
        Rule->RadarEventRotationSpeed = 0.1f;
        Rule->RadarEventColorSpeed = 0.05f;
        frame = Frame;
        // The event timers run on Frame, so a fixed start lets tests name absolute frames: a delay
        // of 200 started here ends at 1200.
        Frame = 1000;
        image = new tv2test::RadarImage(140, 70);
        // Cell (x, y) lies at pixel (x - y + 35, x + y): cell (35, 0) is the centre (70, 35).
        Map.Scale = 1.0f;
        Map.OffsetX = 35;
        Map.OffsetY = 0;
        // The event list is static and outlives a test. An event left over from an earlier one
        // could suppress a submission or be returned as the newest.
        tv2test::LiveRadarEvents.Clear();
        LastRadarEventCell = Cell(0, 0);
    }
    void TearDown() override {
        // The events go first, while the image they were drawn on still exists.
        tv2test::LiveRadarEvents.Clear();
        delete image;
        Frame = frame;
        Rule->RadarEventSpeed = rules[0];
        Rule->RadarEventRotationSpeed = rules[1];
        Rule->RadarEventColorSpeed = rules[2];
        Rule->RadarEventMinRadius = min_radius;
        // This comes after the fields are written back, because those lines go through Rule.
        if (owned_rules) {
            delete Rule;
            Rule = nullptr;
        }
        DSurface::RedRight = shifts[0];
        DSurface::RedLeft = shifts[1];
        DSurface::GreenRight = shifts[2];
        DSurface::GreenLeft = shifts[3];
        DSurface::BlueRight = shifts[4];
        DSurface::BlueLeft = shifts[5];
    }

    // Submission appends, so the last entry is the latest event. The list must not be empty, or
    // the index is -1; the reference dies with the event when Remove_Finished or a clear deletes
    // it.
    static RadarEventClass& Newest() {
        return *RadarEventClass::RadarEvents[RadarEventClass::RadarEvents.Count() - 1];
    }
    // An event settled at the image's centre as a square of radius 10 turned by pi/4.
    static RadarEventClass& Settled(RadarEventType type) {
        // This is EXPECT and not ASSERT because a fatal assertion needs a function returning void.
        // If the submission is refused, the code below changes whichever event was last.
        EXPECT_TRUE(Submit_Radar_Event(type, Cell(35, 0)));
        RadarEventClass& e = Newest();
        e.Radius = 10.0f;
        e.Rotation = float(PI / 4);
        e.IsClosingIn = false;
        // Assigning a delay starts the timer at the current Frame, as if the event had finished
        // closing in on this very frame.
        e.VisibilityTimer = e.Get_Visibility_Duration();
        e.DurationTimer = e.Get_Duration();
        return e;
    }
    static unsigned Pixel(int x, int y) { return unsigned(Map.RadarSurface->Get_Pixel(Point2D{x, y})); }
    // One radar frame as far as the events touch it: step them, repaint the queued pixels from
    // the background, draw them and drop the finished ones.
    static void Frame_Pass() {
        Process_Radar_Events();
        // Process queues the outline of the previous draw. It has to be painted over before
        // Draw_Events runs, or the repaint would rub out the new outline wherever the two share
        // pixels.
        for (int i = 0; i < Map.PendingPixels.Count(); ++i) {
            Point2D const p = Map.PendingPixels[i];
            Map.RadarSurface->Put_Pixel(p, Map.BackgroundSurface->Get_Pixel(p));
        }
        // Emptied before the removal below, since deleting an event queues its last outline, and
        // that has to survive until the next pass repaints it.
        tv2test::Clear_Pending();
        RadarEventClass::Draw_Events();
        RadarEventClass::Remove_Finished();
    }

    std::vector<int> shifts;
    std::vector<float> rules;
    int min_radius = 0;
    bool owned_rules = false;
    int frame = 0;
    tv2test::RadarImage* image = nullptr;
};

// ---- Submission and suppression. ----

TEST_F(RadarEvents, NearbyRepeatsOfSuppressingKindsAreDropped) {
    struct Case {
        char const* what;
        RadarEventType first;
        Cell first_at;
        RadarEventType second;
        Cell second_at;
        bool created;
    };
    // A repeat is dropped when the distance, cut to a whole number, is below the kind's
    // suppression distance. Offsets 5 and 6 give root 61 = 7.8, cut to 7, which is below 8;
    // offsets 7 and 4 give root 65 = 8.06, cut to 8, which is not. In the last case 32767 -
    // (-32768) = 65535 wraps to -1 in 16 bits, a distance of 1.
    Case const cases[] = {
        {"7 cells apart", RADAREVENT_BASE_UNDER_ATTACK, Cell(10, 10), RADAREVENT_BASE_UNDER_ATTACK,
         Cell(17, 10), false},
        {"8 cells apart", RADAREVENT_BASE_UNDER_ATTACK, Cell(10, 10), RADAREVENT_BASE_UNDER_ATTACK,
         Cell(18, 10), true},
        {"root 61 = 7.8 truncates to 7", RADAREVENT_BASE_UNDER_ATTACK, Cell(10, 10),
         RADAREVENT_BASE_UNDER_ATTACK, Cell(15, 16), false},
        {"root 65 = 8.06", RADAREVENT_BASE_UNDER_ATTACK, Cell(10, 10), RADAREVENT_BASE_UNDER_ATTACK,
         Cell(17, 14), true},
        {"sensed 5 apart", RADAREVENT_SENSED, Cell(10, 10), RADAREVENT_SENSED, Cell(15, 10), false},
        {"sensed 6 apart", RADAREVENT_SENSED, Cell(10, 10), RADAREVENT_SENSED, Cell(16, 10), true},
        {"captures never suppress", RADAREVENT_BUILDING_CAPTURED, Cell(10, 10), RADAREVENT_BUILDING_CAPTURED,
         Cell(10, 10), true},
        {"beacons 7 apart", RADAREVENT_BEACON_PLACED, Cell(10, 10), RADAREVENT_BEACON_PLACED, Cell(10, 17),
         false},
        {"another kind", RADAREVENT_BASE_UNDER_ATTACK, Cell(10, 10), RADAREVENT_HARVESTER_UNDER_ATTACK,
         Cell(10, 10), true},
        {"differences of 16 bits wrap: 1 apart", RADAREVENT_BASE_UNDER_ATTACK, Cell(-32768, 0),
         RADAREVENT_BASE_UNDER_ATTACK, Cell(32767, 0), false},
    };
    for (Case const& c : cases) {
        // Each case needs the first event to be the only one that could suppress the second.
        tv2test::LiveRadarEvents.Clear();
        EXPECT_TRUE(Submit_Radar_Event(c.first, c.first_at)) << c.what;
        // Asked before the real submission, while only the first event exists. The count below
        // also shows that asking creates nothing: two events when the second is accepted, not
        // three.
        EXPECT_EQ(Try_Suppress_Radar_Event(c.second, 0, c.second_at), !c.created) << c.what;
        EXPECT_EQ(Submit_Radar_Event(c.second, c.second_at), c.created) << c.what;
        EXPECT_EQ(tv2test::LiveRadarEvents.Count(), c.created ? 2 : 1) << c.what;
    }
}

TEST_F(RadarEvents, UnitLostSuppressesUntilItsDurationAfterSettlingHasRunOut) {
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_UNIT_LOST, Cell(10, 10)));
    RadarEventClass& lost = Newest();
    // Settle it by hand: it settles at frame 1000.
    lost.IsClosingIn = false;
    lost.VisibilityTimer = lost.Get_Visibility_Duration();
    lost.DurationTimer = lost.Get_Duration();
    // Settled at 1000 with a duration of 200, the event runs out at 1200. The frames 1199 and 1201
    // below lie on either side of that.
    EXPECT_EQ(lost.Get_Duration(), 200);
    EXPECT_FALSE(lost.Is_Shown()) << "no visibility: never drawn once settled";
    Frame = 1199;
    RadarEventClass::Remove_Finished();
    // From (10, 10) to (12, 12) is root 8 = 2.8, cut to 2, so it is near enough to be dropped
    // while the old event is still in the list, though that event is no longer drawn.
    EXPECT_FALSE(Submit_Radar_Event(RADAREVENT_UNIT_LOST, Cell(12, 12)));
    Frame = 1201;
    RadarEventClass::Remove_Finished();
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    EXPECT_TRUE(Submit_Radar_Event(RADAREVENT_UNIT_LOST, Cell(12, 12)));
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(12, 12));
    // The ring holds the two accepted submissions and outlives the deleted event. The one refused
    // at frame 1199 leaves no entry between them.
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(10, 10));
}

TEST_F(RadarEvents, KindsOutsideTheTableMakeNothing) {
    EXPECT_FALSE(Submit_Radar_Event(RadarEventType(17), Cell(3, 3)));
    // A negative kind needs its own check, since a test against the upper bound alone would let it
    // index before the table.
    EXPECT_FALSE(Submit_Radar_Event(RadarEventType(-1), Cell(3, 3)));
    EXPECT_FALSE(Can_Suppress_Radar_Event(RadarEventType(99)));
    EXPECT_TRUE(No_Radar_Events_Submitted());
    // A refused kind must not reach the ring either, or a recall would jump to a cell where
    // nothing happened.
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), CELL_NONE);
}

TEST_F(RadarEvents, TableValuesAndNames) {
    struct Row {
        RadarEventType type;
        int distance, visibility, duration;
        bool suppresses;
        char const* name;
    };
    // In these rows the duration is never shorter than the visibility, so an event can go on
    // suppressing repeats after it has vanished from the radar. A visibility of 0 means it is not
    // drawn once settled. Where suppresses is false the distance has no effect: captures list 8,
    // yet a second one on the same cell is still created.
    Row const rows[] = {
        {RADAREVENT_SCRIPTED_0, 8, 200, 400, true, "Combat Event"},
        {RADAREVENT_BASE_UNDER_ATTACK, 8, 200, 600, true, "Base Attacked Event"},
        {RADAREVENT_SENSED, 6, 200, 400, true, "Enemy Sensed Event"},
        {RADAREVENT_UNIT_READY, 2, 0, 200, true, "Unit Produced Event"},
        {RADAREVENT_BUILDING_SPIED, 5, 0, 400, false, "Building Infiltrated Event"},
        {RADAREVENT_BUILDING_CAPTURED, 8, 0, 100, false, "Building Captured Event"},
        {RADAREVENT_BEACON_PLACED, 8, 200, 200, true, "Beacon Placed Event"},
        {RADAREVENT_SUPERWEAPON_LAUNCHED, 8, 0, 5, false, "Superweapon Activated Event"},
        {RADAREVENT_ALLY_BASE_UNDER_ATTACK, 8, 200, 600, true, "Ally Base Attacked Event"},
    };
    for (Row const& row : rows) {
        // Giving each kind its own column, 20 cells from the next kind's, keeps the events further
        // apart than the largest distance of 8.
        ASSERT_TRUE(Submit_Radar_Event(row.type, Cell(short(10 + 20 * row.type), 0)));
        RadarEventClass const& e = Newest();
        EXPECT_EQ(e.Get_Suppression_Distance(), row.distance) << row.name;
        EXPECT_EQ(e.Get_Visibility_Duration(), row.visibility) << row.name;
        EXPECT_EQ(e.Get_Duration(), row.duration) << row.name;
        EXPECT_EQ(Can_Suppress_Radar_Event(row.type), row.suppresses) << row.name;
        // The names are indexed by the enum value, so the array and the enum must keep the same
        // order.
        EXPECT_STREQ(RadarEventNames[row.type], row.name);
    }
}

// ---- One event's life. ----

TEST_F(RadarEvents, TheSquareClosesInTurnsSquareAndLivesForItsKind) {
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(35, 0)));
    RadarEventClass& e = Newest();
    EXPECT_EQ(e.Pixel, (Point2D{70, 35}));
    // The starting radius is the longest straight way from the event's pixel to an edge of the
    // image. From (70, 35) in a 140 by 70 image that is 70 sideways against 35 up or down.
    EXPECT_FLOAT_EQ(e.Radius, 70.0f);
    EXPECT_FLOAT_EQ(e.Rotation, float(PI / 4));
    EXPECT_TRUE(e.IsClosingIn);
    // Each pass takes 2 off the radius, so it is 6 after pass 32 and reaches the minimum of 4 on
    // pass 33, not earlier. The colour phase must stay between 0 and 1 throughout.
    for (int pass = 1; pass <= 33; ++pass) {
        e.Process();
        ASSERT_GE(e.Radius, 4.0f);
        ASSERT_GE(e.ColorPhase, 0.0f);
        ASSERT_LE(e.ColorPhase, 1.0f);
        if (pass < 33) {
            ASSERT_GT(e.Radius, 4.0f) << pass;
        }
    }
    EXPECT_FLOAT_EQ(e.Radius, 4.0f);
    int passes = 0;
    // With the radius at its minimum the event only turns until it stands square, and then
    // settles. The cap of 200 makes an event that never settles fail the test instead of hanging
    // it.
    while (e.IsClosingIn && passes < 200) {
        e.Process();
        ++passes;
        ASSERT_FLOAT_EQ(e.Radius, 4.0f);
        ASSERT_GE(e.ColorPhase, 0.0f);
        ASSERT_LE(e.ColorPhase, 1.0f);
    }
    ASSERT_FALSE(e.IsClosingIn) << "it settles";
    EXPECT_GT(passes, 1) << "the turn slows before it settles";
    // While it slows down, the turning speed keeps to at least a third of the rule's 0.1. Without
    // a floor it could creep towards the square position and never arrive. The 1e-6 allows for
    // float rounding.
    EXPECT_GE(e.RotationSpeed, 0.1f / 3.0f - 1e-6f);
    // Square to the axes: the corners lie on the diagonals.
    double const off = std::fmod(double(e.Rotation) + PI / 4, PI / 2);
    // Both remainders are needed: a rotation a hair short of square gives an off just under pi/2
    // instead of near 0, and the smaller of the two is the true error.
    EXPECT_LT(std::min(off, PI / 2 - off), 1e-5) << e.Rotation;
    Point2D corners[4];
    e.Get_Event_Rect(corners);
    // The corners are offsets from the event's pixel, so equal magnitudes in X and Y put a corner
    // on a diagonal.
    EXPECT_EQ(std::abs(corners[0].X), std::abs(corners[0].Y));
    // Shown for the kind's 200 frames of visibility, kept for its 600-frame duration.
    EXPECT_TRUE(e.Is_Shown());
    // Frame has not moved during the passes above, so the event settled at 1000 and both timers
    // count from there. It is visible up to 1199 and hidden at 1200.
    Frame += 199;
    e.Process();
    EXPECT_TRUE(e.IsVisible);
    Frame += 1;
    // Is_Shown already answers from the timer here, while the IsVisible field changes only at the
    // next Process.
    EXPECT_FALSE(e.Is_Shown());
    e.Process();
    EXPECT_FALSE(e.IsVisible);
    // This makes 199 + 1 + 399 = 599 frames since settling, one short of the duration of 600, so
    // the event must still be there.
    Frame += 399;
    RadarEventClass::Remove_Finished();
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    Frame += 1;
    // The event is deleted here, so e must not be used after this line.
    RadarEventClass::Remove_Finished();
    EXPECT_TRUE(No_Radar_Events_Submitted());
}

TEST_F(RadarEvents, ALaunchIsDeletedFiveFramesAfterSettling) {
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(35, 0)));
    RadarEventClass& e = Newest();
    while (e.IsClosingIn) e.Process();
    EXPECT_FALSE(e.Is_Shown()) << "no visibility";
    // The loop above does not advance Frame, so this is the frame on which the duration timer
    // started.
    int const settled = Frame;
    // One frame of the five is left, so the event stays; the timer reaches zero at settled + 5,
    // and that same frame deletes it.
    Frame = settled + 4;
    RadarEventClass::Remove_Finished();
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    Frame = settled + 5;
    RadarEventClass::Remove_Finished();
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
}

TEST_F(RadarEvents, ACornerEventStartsWithTheImagesLargerSide) {
    // Cell (0, 35) is pixel (0, 35) on the left edge; cell (35, -35) is the top left corner.
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(35, -35)));
    // x - y + 35 = 35 + 35 + 35 = 105 and x + y = 0.
    EXPECT_EQ(Newest().Pixel, (Point2D{105, 0}));
    // From x = 105 the left edge is 105 away, the right edge 35 and the bottom 70; the longest
    // wins, so the square starts out covering the whole image.
    EXPECT_FLOAT_EQ(Newest().Radius, 105.0f);
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(0, 35)));
    EXPECT_EQ(Newest().Pixel, (Point2D{0, 35}));
    // On the left edge the whole width of 140 lies to one side. Both events here are captures,
    // which do not suppress each other.
    EXPECT_FLOAT_EQ(Newest().Radius, 140.0f);
}

TEST_F(RadarEvents, CornersOfARadiusTenSquareTurnedAQuarterOfPi) {
    RadarEventClass& e = Settled(RADAREVENT_BASE_UNDER_ATTACK);
    Point2D corners[4];
    e.Get_Event_Rect(corners);
    // The first corner lies at the rotation angle and the others follow at quarter turns. The
    // radius runs from the centre to a corner, not to a side: 10 * cos(pi/4) = 7.07, which gives
    // 7.
    EXPECT_EQ(corners[0], (Point2D{7, 7}));
    EXPECT_EQ(corners[1], (Point2D{-7, 7}));
    EXPECT_EQ(corners[2], (Point2D{-7, -7}));
    EXPECT_EQ(corners[3], (Point2D{7, -7}));
    // At angle 0 the corners lie on the axes at the full radius, so the square stands on its tip.
    e.Rotation = 0.0f;
    e.Get_Event_Rect(corners);
    EXPECT_EQ(corners[0], (Point2D{10, 0}));
    EXPECT_EQ(corners[1], (Point2D{0, 10}));
    EXPECT_EQ(corners[2], (Point2D{-10, 0}));
    EXPECT_EQ(corners[3], (Point2D{0, -10}));
}

// ---- Erasing and drawing. ----

TEST_F(RadarEvents, EachPassQueuesTheOutlineDrawnBefore) {
    RadarEventClass& e = Settled(RADAREVENT_BASE_UNDER_ATTACK);
    // Drops whatever was queued earlier, so that the queue afterwards holds just what this one
    // Process adds.
    tv2test::Clear_Pending();
    e.Process();
    std::vector<Point2D> const queued = tv2test::Pending_Pixels();
    // The outline of the 15 x 15 square from (63, 28) to (77, 42), each pixel once.
    std::set<std::pair<int, int>> outline;
    // The centre is (70, 35) and the corners are 7 away, hence 63 to 77 and 28 to 42. The set
    // folds the shared corners together: 4 * 15 - 4 = 56 pixels.
    for (int i = 63; i <= 77; ++i) {
        outline.insert({i, 28});
        outline.insert({i, 42});
    }
    for (int j = 28; j <= 42; ++j) {
        outline.insert({63, j});
        outline.insert({77, j});
    }
    std::set<std::pair<int, int>> seen;
    for (Point2D const& p : queued) seen.insert({p.X, p.Y});
    // The sets alone would hide repeats. If two sides each queued their shared corner, the queue
    // would hold 60 pixels instead of 56.
    EXPECT_EQ(queued.size(), outline.size());
    EXPECT_EQ(seen, outline);
    EXPECT_TRUE(Map.IsRadarToRedraw);
}

TEST_F(RadarEvents, TheImageUnderADeletedEventIsTheImageWithoutIt) {
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 140; ++x) {
            // Neighbouring pixels differ, by 7 across and 13 down, so a pixel restored from the
            // one beside it shows up. The largest value is 139 * 7 + 69 * 13 = 1870, so the mask
            // changes nothing.
            int const c = (x * 7 + y * 13) & 0xFFFF;
            Map.BackgroundSurface->Put_Pixel(Point2D{x, y}, c);
            Map.RadarSurface->Put_Pixel(Point2D{x, y}, c);
        }
    }
    // The two centres are pixels (62, 33) and (95, 60), with starting radii of 78 and 95. The
    // outlines reach past the image edges and overlap while they close in, so erasing one has to
    // leave the other correctly drawn.
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(30, 3)));
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BEACON_PLACED, Cell(60, 0)));
    // Guards against an empty success: if nothing were ever drawn, the final comparison would pass
    // as well.
    bool drawn = false;
    // The longest life is about 37 passes of closing in, the turn, and then 600 frames, so 1000
    // passes are enough and the loop still ends if an event is never removed.
    for (int pass = 0; pass < 1000 && !No_Radar_Events_Submitted(); ++pass) {
        Frame_Pass();
        // The timers only run out because Frame moves on with each pass.
        ++Frame;
        for (int y = 0; y < 70 && !drawn; ++y) {
            for (int x = 0; x < 140 && !drawn; ++x) {
                drawn = Pixel(x, y) != unsigned(Map.BackgroundSurface->Get_Pixel(Point2D{x, y}));
            }
        }
    }
    ASSERT_TRUE(No_Radar_Events_Submitted());
    EXPECT_TRUE(drawn);
    // The pass that deleted the last one has queued its last outline; one more repaint.
    Frame_Pass();
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 140; ++x) {
            ASSERT_EQ(Pixel(x, y), unsigned(Map.BackgroundSurface->Get_Pixel(Point2D{x, y})))
                << x << "," << y;
        }
    }
}

TEST_F(RadarEvents, KindsDrawTheirOwnColoursOrNothing) {
    // Index 0 is the colour at phase 0, the bright end, and index 1 the colour at phase 1, the
    // dark end. Both go through Pack, so they lose the same low bits as the drawn pixels.
    unsigned const magenta[2] = {DSurface::Pack(255, 0, 255), DSurface::Pack(128, 0, 128)};
    unsigned const yellow[2] = {DSurface::Pack(255, 255, 0), DSurface::Pack(128, 128, 0)};
    unsigned const cyan[2] = {DSurface::Pack(0, 255, 255), DSurface::Pack(0, 128, 128)};
    for (int kind = 0; kind < RADAREVENT_COUNT; ++kind) {
        unsigned const* want = nullptr;
        // The kinds are plain numbers on purpose here: reordering the enum without its colours
        // makes the test fail. Kinds in none of these lists draw nothing.
        if (kind == 0 || kind == 3 || kind == 4) want = magenta;
        if (kind == 1 || kind == 2 || kind == 11 || kind == 12) want = yellow;
        if (kind == 5) want = cyan;
        for (int end = 0; end < 2; ++end) {
            // The event from the previous round has the same kind and cell and could suppress the
            // new one.
            tv2test::LiveRadarEvents.Clear();
            // With a cleared surface, a kind that draws nothing reads back as 0.
            Map.RadarSurface->Fill(0);
            RadarEventClass& e = Settled(RadarEventType(kind));
            // No colour speed: every pixel takes the phase's colour.
            e.ColorSpeed = 0.0f;
            e.ColorPhase = float(end);
            RadarEventClass::Draw_Events();
            unsigned const expect = want != nullptr ? want[end] : 0u;
            // The samples are a corner, the middle of the left side and the centre, so a filled
            // square would fail as well as a missing one.
            EXPECT_EQ(Pixel(77, 42), expect) << "kind " << kind;
            EXPECT_EQ(Pixel(63, 35), expect) << "kind " << kind;
            EXPECT_EQ(Pixel(70, 35), 0u) << "the inside is left alone, kind " << kind;
        }
        RadarEventClass const& e = Newest();
        // These are 24-bit values with red in the top byte and blue in the lowest, not surface
        // pixels. Yellow and cyan pin down that order; magenta reads the same either way round.
        unsigned const packed[2] = {e.Get_Max_Color(), e.Get_Min_Color()};
        if (want == magenta) {
            EXPECT_EQ(packed[0], 0xFF00FFu);
        }
        if (want == yellow) {
            EXPECT_EQ(packed[0], 0xFFFF00u);
        }
        if (want == cyan) {
            EXPECT_EQ(packed[1], 0x008080u);
        }
        // The OR is zero only if both colours are zero.
        if (want == nullptr) {
            EXPECT_EQ(packed[0] | packed[1], 0u) << kind;
        }
    }
}

TEST_F(RadarEvents, TheColourSweepsAlongASideAndThePhaseIsLeftAlone) {
    RadarEventClass& e = Settled(RADAREVENT_BASE_UNDER_ATTACK);
    // Phase 0 is the bright end, so red and blue start at 255 at the left end of the side and fall
    // towards 128 along it.
    e.ColorPhase = 0.0f;
    e.ColorSpeed = 0.05f;
    RadarEventClass::Draw_Events();
    // m = 14 for the first side, drawn from its left end (63, 42): the step is
    // 10 * 2 * 0.7071 / 14 * 0.05 = 0.0505 a pixel, so pixel (70, 42) is 7 steps on, at 0.354:
    // red 255 - 0.354 * 127 = 210.
    EXPECT_EQ(DSurface::Red_Of(Pixel(70, 42)), 208u) << "210 in five bits";
    EXPECT_EQ(DSurface::Red_Of(Pixel(64, 42)), 248u) << "one step on: 248.6";
    EXPECT_EQ(DSurface::Blue_Of(Pixel(70, 42)), 208u);
    EXPECT_EQ(DSurface::Green_Of(Pixel(70, 42)), 0u);
    // The sweep belongs to a single draw. If drawing stored the advanced phase, the colours would
    // depend on how often the radar is painted, and not just on Process.
    EXPECT_FLOAT_EQ(e.ColorPhase, 0.0f);
    EXPECT_FLOAT_EQ(e.ColorSpeed, 0.05f);
}

TEST_F(RadarEvents, AOnePixelSquareDrawsInThePhasesColour) {
    RadarEventClass& e = Settled(RADAREVENT_SENSED);
    // All four corners fall on the centre pixel, so a side has length 0. The colour step divides
    // by that length, which is why this case needs its own path.
    e.Radius = 0.0f;
    e.ColorPhase = 1.0f;
    RadarEventClass::Draw_Events();
    EXPECT_EQ(Pixel(70, 35), DSurface::Pack(0, 128, 128));
}

TEST_F(RadarEvents, CornersGrowTheDirtyAreaOnlyWhileTheMapShows) {
    // Events work in image pixels and the dirty area in screen pixels. The image's origin (16, 49)
    // is added between the two.
    Map.ImageRect = TRect<int>(16, 49, 140, 70);
    RadarEventClass& e = Settled(RADAREVENT_BASE_UNDER_ATTACK);
    Map.DirtyRect = TRect<int>(0, 0, 0, 0);
    // ActivationState is set but the mode is 0, so plotting must leave the dirty area alone.
    Map.Mode = 0;
    Map.ActivationState = 1;
    e.Plot();
    EXPECT_EQ(Map.DirtyRect.Width, 0);
    Map.Mode = 1;
    e.Plot();
    // The rectangle includes both end pixels: 77 - 63 + 1 = 15. It grew from an empty rectangle to
    // just the square, without stretching back to (0, 0).
    EXPECT_EQ(Map.DirtyRect, TRect<int>(16 + 63, 49 + 28, 15, 15));
    // SetUp does not set these two fields, so the test puts them back itself.
    Map.Mode = 0;
    Map.ActivationState = 0;
}

// ---- The ring of recent cells. ----

TEST_F(RadarEvents, RecallWalksBackFromTheNewestAndWraps) {
    // An empty ring answers CELL_NONE to both recalls instead of reading a slot.
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), CELL_NONE);
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), CELL_NONE);
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(1, 1)));
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(2, 2)));
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(3, 3)));
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(2, 2))
        << "the push leaves current at the newest";
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(3, 3));
    // Asking for the newest cell also moves the walk back to it. Otherwise this step would go on
    // from (2, 2) and give (1, 1).
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(2, 2));
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(1, 1));
    // From the oldest entry the walk goes on to the newest. With three of the eight slots filled,
    // it must skip the unused ones.
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(3, 3));
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(2, 2));
}

TEST_F(RadarEvents, TenPushesKeepTheLastEight) {
    // The ring has eight slots, so pushes 9 and 10 overwrite the cells of pushes 1 and 2, and 3 to
    // 10 remain.
    for (int i = 1; i <= 10; ++i) RadarEventClass::Record_Event_Cell(Cell(short(i), short(100 + i)));
    EXPECT_TRUE(No_Radar_Events_Submitted()) << "recording makes no event";
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(10, 110));
    for (int i = 9; i >= 3; --i)
        EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(short(i), short(100 + i)));
    EXPECT_EQ(RadarEventClass::Recall_Previous_Radar_Event_Cell(), Cell(10, 110))
        << "from the oldest to the newest";
    RadarEventClass::Reset_Radar_Event_Cells();
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), CELL_NONE);
    // -1 in both indexes marks the ring as empty.
    EXPECT_EQ(RecentRadarEventNewest, -1);
    EXPECT_EQ(RecentRadarEventCurrent, -1);
}

TEST_F(RadarEvents, ClearingDeletesEveryEventAndKeepsTheRing) {
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(5, 5)));
    // The same cell with another kind is not suppressed, so two events exist before the clear.
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_SENSED, Cell(5, 5)));
    Clear_Radar_Events();
    EXPECT_TRUE(No_Radar_Events_Submitted());
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(5, 5));
    EXPECT_TRUE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(5, 5)))
        << "nothing left to suppress it";
}

// ---- Saving. ----

struct RadarEventSaves : RadarEvents {
    // Two live events in different states, and a last cell.
    void Make_Events() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(35, 0)));
        // Five passes bring the radius from 70 to 60, so this event is saved while still closing
        // in. The other is settled with its timers running, which covers both states.
        for (int i = 0; i < 5; ++i) Newest().Process();
        ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_UNIT_LOST, Cell(20, 10)));
        RadarEventClass& lost = Newest();
        while (lost.IsClosingIn) lost.Process();
        // The negative coordinate checks that the sign survives the round trip.
        LastRadarEventCell = Cell(-3, 44);
    }
    // A snapshot of the list in order, as raw bytes, so comparisons are exact to the bit even for
    // floats. Copying field by field keeps padding out of it. A field added to the event has to be
    // added here too, or the tests will not notice its loss.
    static std::vector<std::vector<unsigned char>> Fields() {
        std::vector<std::vector<unsigned char>> all;
        for (int i = 0; i < RadarEventClass::RadarEvents.Count(); ++i) {
            RadarEventClass const& e = *RadarEventClass::RadarEvents[i];
            std::vector<unsigned char> f;
            auto put = [&f](auto const& v) {
                unsigned char const* p = reinterpret_cast<unsigned char const*>(&v);
                f.insert(f.end(), p, p + sizeof v);
            };
            put(e.Type), put(e.Pixel.X), put(e.Pixel.Y), put(e.Radius), put(e.Rotation), put(e.RotationSpeed);
            put(e.ColorPhase), put(e.ColorSpeed), put(e.Cell.X), put(e.Cell.Y);
            put(e.DurationTimer.StartedAt), put(e.DurationTimer.Delay), put(e.VisibilityTimer.StartedAt);
            put(e.VisibilityTimer.Delay), put(e.IsClosingIn), put(e.IsVisible);
            all.push_back(f);
        }
        return all;
    }
    static std::vector<unsigned char> Saved() {
        tv2test::MemoryStream stream;
        EXPECT_TRUE(RadarEventClass::Save(&stream));
        return stream.bytes();
    }
    // The argument's type sets how many bytes are written: 32767.0f writes four, while 32767.0
    // would write eight and spoil the next field. The offset is not checked against the size.
    template <class T> static void Poke(std::vector<unsigned char>& bytes, size_t at, T value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }
};

TEST_F(RadarEventSaves, EventsAndTheLastCellComeBackAsTheyWere) {
    Make_Events();
    std::vector<unsigned char> const bytes = Saved();
    // A count of 4 bytes, two records of 64 and the last cell as two 16-bit values: 136 bytes.
    ASSERT_EQ(bytes.size(), size_t(4 + 64 * 2 + 4));
    int kind = 0;
    std::memcpy(&kind, bytes.data() + 4 + 64, 4);
    EXPECT_EQ(kind, RADAREVENT_UNIT_LOST) << "the second record starts 64 bytes on";
    auto const before = Fields();
    tv2test::LiveRadarEvents.Clear();
    LastRadarEventCell = Cell(0, 0);
    // The load must replace this event and not add to it. Its submission also puts (1, 1) into the
    // ring, which the check below looks for.
    ASSERT_TRUE(Submit_Radar_Event(RADAREVENT_SENSED, Cell(1, 1)));
    tv2test::MemoryStream stream(bytes);
    ASSERT_TRUE(RadarEventClass::Load(&stream));
    EXPECT_EQ(Fields(), before);
    EXPECT_EQ(LastRadarEventCell, Cell(-3, 44));
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(1, 1))
        << "the load leaves the ring to its caller";
    // The loaded events suppress and live on as before.
    EXPECT_FALSE(Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, Cell(36, 1)));
    // Saving again gives the same bytes, so nothing was lost in loading and the refused submission
    // changed nothing.
    EXPECT_EQ(Saved(), bytes);
}

TEST_F(RadarEventSaves, AStreamCutAnywhereFailsAndChangesNothing) {
    Make_Events();
    std::vector<unsigned char> const bytes = Saved();
    auto const before = Fields();
    // The cuts run from an empty stream to one byte short. At 132 both records are whole and only
    // the last cell is missing, so the load has to read everything before it replaces any state.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        tv2test::MemoryStream stream(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        ASSERT_FALSE(RadarEventClass::Load(&stream)) << cut;
        ASSERT_EQ(Fields(), before) << cut;
        ASSERT_EQ(LastRadarEventCell, Cell(-3, 44)) << cut;
    }
}

TEST_F(RadarEventSaves, OutOfRangeFieldsAreRefused) {
    Make_Events();
    std::vector<unsigned char> const good = Saved();
    auto const before = Fields();
    // at counts from the start of the stream: 4 for the count, 64 more for the second record, then
    // the field's place in the record. A double holds each int used here exactly, and also carries
    // NaN and infinity.
    struct Bad {
        char const* what;
        size_t at;
        int kind; // 0 int, 1 float, 2 byte
        double value;
    };
    // A count of 3 needs 192 bytes of records where 128 are stored. With two billion, count times
    // 64 no longer fits in 32 bits, so a size check done in int would overflow. A flag byte other
    // than 0 or 1 is not a valid bool.
    Bad const bads[] = {
        {"kind 17", 4 + 0, 0, 17},
        {"kind -1", 4 + 64, 0, -1},
        {"NaN radius", 4 + 12, 1, std::numeric_limits<double>::quiet_NaN()},
        {"infinite colour speed", 4 + 28, 1, std::numeric_limits<double>::infinity()},
        {"radius beyond 32767", 4 + 64 + 12, 1, 40000.0},
        {"closing-in flag 2", 4 + 60, 2, 2},
        {"visible flag 255", 4 + 64 + 61, 2, 255},
        {"negative count", 0, 0, -1},
        {"count beyond the stream", 0, 0, 3},
        {"count of two billion", 0, 0, 2000000000},
    };
    for (Bad const& bad : bads) {
        // Starting from a fresh copy leaves one bad field in each case, so a refusal can be put
        // down to that field.
        std::vector<unsigned char> bytes = good;
        if (bad.kind == 0) Poke(bytes, bad.at, int(bad.value));
        if (bad.kind == 1) Poke(bytes, bad.at, float(bad.value));
        if (bad.kind == 2) Poke(bytes, bad.at, (unsigned char)(bad.value));
        tv2test::MemoryStream stream(bytes);
        EXPECT_FALSE(RadarEventClass::Load(&stream)) << bad.what;
        EXPECT_EQ(Fields(), before) << bad.what;
    }
    // The limit itself loads.
    std::vector<unsigned char> edge = good;
    Poke(edge, 4 + 12, 32767.0f);
    tv2test::MemoryStream stream(edge);
    EXPECT_TRUE(RadarEventClass::Load(&stream));
}

TEST_F(RadarEventSaves, FarPixelsFromAFileDrawAndPlotSafely) {
    Make_Events();
    std::vector<unsigned char> bytes = Saved();
    // X is 647 below the largest int and Y 648 above the smallest, so adding corner offsets from a
    // radius of 32767 would overflow in plain int arithmetic. The load accepts such pixels, so
    // drawing and plotting have to cope with them.
    Poke(bytes, 4 + 4, 2147483000);
    Poke(bytes, 4 + 8, -2147483000);
    Poke(bytes, 4 + 12, 32767.0f);
    tv2test::MemoryStream stream(bytes);
    ASSERT_TRUE(RadarEventClass::Load(&stream));
    // More than one pass is needed, because each Process queues the outline from the draw before
    // it.
    for (int i = 0; i < 3; ++i) Frame_Pass();
    // There is no value to compare; the test passes if the calls above return.
    SUCCEED();
}

} // namespace display_revent_test
