// The drive and ship locomotors: the tables turned into the world, the frame-by-frame run on open
// ground against hand-worked values and the python3 model beside this file, the accumulator and
// the decisions of a step, the object's plain answers, piggybacking and the saved record.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "effects/anim.h"
#include "effects/animtype.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objbase.h"
#include "tests/engine/locomotion/drive_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace drive_test {

using drive_world::DriveTank;
using drive_world::DriveWorld;

// Pairs each drive table with its count, so Choose_Entry and the checks below walk the tables
// through one set. It refers to the locomotor's static tables, so it shows what they hold at the
// time of the call.
TrackSetStruct Drive_Set() {
    return {DriveLocomotionClass::TrackControl, DriveLocomotionClass::CONTROL_COUNT,
            DriveLocomotionClass::RawTracks, DriveLocomotionClass::RAW_COUNT};
}

// ---- The tables ----

TEST(DriveTracks, PointsTurnIntoTheWorldAsTheFlagsSay) {
    // Entry is the current facing times 8 plus the next one, so 16 is 2 * 8 + 0, east to north,
    // and 45 is 5 * 8 + 5. Facing counts 256 to the full circle, 32 for each of the eight
    // directions, so east is 64 and south-west 160.
    struct Case {
        int Entry;
        int Track;
        int Point;
        int X, Y, Facing;
    } const cases[] = {
        // E to N: track 4, all four bits; its first point and its end.
        {16, 4, 0, -245, 256, 64},
        {16, 4, 38, 0, 0, 0},
        // SW to SW: track 2 swapped.
        {45, 2, 0, 248, -248, 160},
        // E to E, W to W and S to S: track 1 three ways.
        {18, 1, 0, -245, 0, 64},
        {54, 1, 0, 245, 0, 192},
        {36, 1, 0, 0, -245, 128},
    };
    for (Case const& c : cases) {
        TurnTrackType const& entry = DriveLocomotionClass::TrackControl[c.Entry];
        ASSERT_EQ(entry.Track, c.Track) << c.Entry;
        // Track numbers in the control table start at 1 and the raw table at 0, hence the - 1. A
        // Track of 0 means no track, so the assertion before this line has to hold before the
        // index is taken.
        TrackType const& point = DriveLocomotionClass::RawTracks[c.Track - 1].Track[c.Point];
        int facing = point.Facing;
        // The head-to point is the origin, so the result is the turned offset alone. The facing
        // goes in as the track draws it and comes back turned by the same flags: entry 18 and
        // entry 54 both use track 1, yet one ends up at 64 and the other at 192.
        Coord const at = DriveLocomotionClass::Transform(entry, point.Offset, Coord(0, 0, 0), facing);
        EXPECT_EQ(at.X, c.X) << c.Entry;
        EXPECT_EQ(at.Y, c.Y) << c.Entry;
        EXPECT_EQ(facing, c.Facing) << c.Entry;
    }
    EXPECT_EQ(DriveLocomotionClass::TrackControl[16].Flag, 15);
    EXPECT_EQ(DriveLocomotionClass::TrackControl[45].Flag, 1);
}

TEST(DriveTracks, EndFacingsChoicesAndEnds) {
    for (int f = 0; f < 8; ++f) {
        // Only the third value, the end facing, differs between rounds. It is kept in 256ths of a
        // circle and End_Facing brings it back to one of eight: 96 gives 3, south-east.
        TurnTrackType entry{1, 0, f * 32, 0};
        EXPECT_EQ(DriveLocomotionClass::End_Facing(entry), f);
    }
    TrackSetStruct const set = Drive_Set();
    // North to south-east has no track: the straight entry of north.
    EXPECT_EQ(set.Control[0 * 8 + 3].Track, 0);
    // Where a pair has no track, the choice falls back to the entry that pairs the current facing
    // with itself, which is the facing times 9: 0 for north, 18 for east, 36 for south.
    EXPECT_EQ(DriveLocomotionClass::Choose_Entry(set, 0, 3), 0);
    // No facing pair reaches the special entries.
    for (int c = 0; c < 8; ++c) {
        // The 64 pairs fill entries 0 to 63, since the last is 7 * 8 + 7. The entries from 64 up
        // therefore have to be set by something other than a pair of facings.
        for (int n = 0; n < 8; ++n) EXPECT_LT(DriveLocomotionClass::Choose_Entry(set, c, n), 64);
    }
    // Every drawn track ends in its first (0, 0) after index 0, and only track 13's index 0 is
    // not its start... none starts at (0, 0).
    int const lengths[] = {24, 32, 55, 39, 62, 57, 28, 22, 31, 28, 14, 13, 69};
    // These lengths include the closing (0, 0), so the last usable index is one less: track 1 has
    // 24 points and ends at index 23. Later tests build on that number, and the check of saved
    // tracks on the 69 points of track 13.
    for (int t = 0; t < 13; ++t) {
        TrackType const* points = set.Raw[t].Track;
        EXPECT_FALSE(points[0].Offset.X == 0 && points[0].Offset.Y == 0) << t + 1;
        // Counting starts at 1 because index 0 has just been checked not to be an end. The loop
        // stops only at a (0, 0), so each track has to carry one.
        int count = 1;
        while (points[count].Offset.X != 0 || points[count].Offset.Y != 0) ++count;
        EXPECT_EQ(count + 1, lengths[t]) << t + 1;
    }
    EXPECT_EQ(set.Raw[1].Track[15].Offset.X, -129);
    EXPECT_EQ(set.Raw[3].Track[31].Facing, 66);
    EXPECT_EQ(set.Raw[12].Track[3].Offset.X, -639);
#if TV2_EDITION_QM
    for (int e = 67; e < 72; ++e) EXPECT_EQ(set.Control[e].Track, 0) << e;
    EXPECT_EQ(set.Raw[13].Jump, -1);
    EXPECT_EQ(set.Raw[14].Cell, -1);
#endif
    // The ship's copy equals the base values.
    for (int e = 0; e < 67; ++e) {
        // Only the 67 entries both editions have are compared, so the expansion's extra entries in
        // the drive's table play no part here.
        EXPECT_EQ(ShipLocomotionClass::TrackControl[e].Track, set.Control[e].Track);
        EXPECT_EQ(ShipLocomotionClass::TrackControl[e].Flag, set.Control[e].Flag);
    }
}

// ---- Frames ----

struct Frame_Row {
    // One frame as both the engine and the model report it. X and Y are world units of 256 to a
    // cell, Dir is the body's facing in 256ths of a circle, and Accum is the movement left over
    // after whole track points were paid for. Arrived turns 1 once the destination is cleared.
    int X, Y, Dir, Track, Index, Accum, Arrived;
};

Frame_Row Row_Of(DriveTank* tank) {
    DriveLocomotionClass* loco = tank->Drive();
    // The raw facing has 65536 steps to the circle, so dropping the low byte leaves the 0 to 255
    // scale of the tracks: east, 16384, becomes 64.
    return {
        tank->Location.X, tank->Location.Y, tank->PrimaryFacing.Current().Raw >> 8,      loco->TrackNumber,
        loco->TrackIndex, loco->SpeedAccum, loco->DestinationCoord == COORD_NONE ? 1 : 0};
}

// `accel` 0 drives at `speed` every frame; otherwise the type accelerates by accel / 1000 to
// the full `speed`.
std::vector<Frame_Row> Drive_Frames(DriveWorld& world, int speed, int x, int y, std::vector<int> const& path,
                                    int to_x, int to_y, int frames, int accel = 0) {
    // These settings go to the vehicle type, which outlives the run, so each call sets all four
    // again and nothing carries over from the call before. The last call's values stay behind for
    // whatever vehicles the test places next.
    world.Tank->Accelerates = accel != 0;
    world.Tank->AccelerationFactor = accel / 1000.0;
    world.Tank->SlowdownDistance = 0;
    world.Tank->Speed = speed;
    DriveTank* tank = world.Place(x, y, path.empty() ? 2 : path[0], path, to_x, to_y);
    // A fixed speed bypasses the speeding up, and -1 switches it off so that the type's
    // acceleration decides. The speed fraction starts at nothing, so an accelerating run begins
    // from rest.
    tank->FixedSpeed = accel != 0 ? -1 : speed;
    tank->Speed = 0.0;
    std::vector<Frame_Row> rows;
    for (int f = 0; f < frames; ++f) {
        DriveWorld::Run(tank);
        rows.push_back(Row_Of(tank));
    }
    // The vehicle leaves the map before it is deleted, so the next run finds its start cell and
    // its route empty.
    tank->Limbo();
    delete tank;
    return rows;
}

TEST_F(DriveWorld, AVehicleDrivesThreeCellsEastFrameByFrame) {
    std::vector<Frame_Row> const rows = Drive_Frames(*this, 15, 10, 10, {2, 2, 2}, 13, 10, 40);
    struct {
        // The start is 10 * 256 + 128 = 2688 and the first cell's centre 2944. At frame 11 the
        // vehicle is at 2941, 3 short of it, so passing the end in frame 12 gives back (int)((1 -
        // 3 / 11) x 7) = 5 units and carries it further into the second cell, to 2970.
        int Frame, X;
    } const expected[] = {{1, 2711}, {2, 2735}, {7, 2853}, {8, 2876}, {11, 2941}, {12, 2970}, {33, 3456}};
    for (auto const& e : expected) {
        EXPECT_EQ(rows[size_t(e.Frame - 1)].X, e.X) << e.Frame;
        EXPECT_EQ(rows[size_t(e.Frame - 1)].Y, 2688) << e.Frame;
    }
    // A frame brings 15 units and a point costs 7. Frame 1 pays for two points and keeps 1; after
    // 11 frames 165 units have paid for 23 points, 161, and 4 are left.
    EXPECT_EQ(rows[0].Accum, 1);
    EXPECT_EQ(rows[10].Accum, 4);
    EXPECT_EQ(rows[31].Arrived, 0);
    EXPECT_EQ(rows[32].Arrived, 1);
    // Once it has arrived, the remaining frames must not move it off the centre.
    for (size_t f = 33; f < rows.size(); ++f) EXPECT_EQ(rows[f].X, 3456);
}

TEST_F(DriveWorld, TheEngineDrivesAsTheModel) {
    struct Route {
        int X, Y;
        std::vector<int> Path;
        int ToX, ToY;
    };
    // Each path has to lead from its start to its goal cell, since the model is handed both. The
    // routes mix straight runs with turns of one and of two facings, to either side.
    std::vector<Route> const routes = {
        {10, 10, {2, 2, 2}, 13, 10},
        {10, 10, {1, 1, 1}, 13, 7},
        {10, 20, {0, 0, 1, 1, 2, 2}, 14, 16},
        {20, 10, {4, 4, 2, 2, 0, 0}, 22, 10},
        {10, 10, {3, 3, 2, 2, 1, 1, 0}, 16, 9},
        {30, 30, {6, 6, 5, 5, 4, 4, 3, 3, 2}, 29, 36},
    };
    std::ostringstream cases;
    std::vector<std::vector<Frame_Row>> engine;
    int const frames = 60;
    int const accels[] = {0, 50, 125};
    for (Route const& route : routes) {
        for (int run = 0; run < 120; ++run) {
            // The 120 runs of a route are speeds 1 to 40 under each of the three accelerations.
            // Run 45, for example, is speed 6 with 50, which Drive_Frames turns into 0.05.
            int const speed = run % 40 + 1, accel = accels[run / 40];
            engine.push_back(Drive_Frames(*this, speed, route.X, route.Y, route.Path, route.ToX, route.ToY,
                                          frames, accel));
            // One line for each run, in the order the engine results were stored: speed,
            // acceleration, start, goal, frame count and then the path. The model's output is
            // matched by position alone, so this order must not change on one side only.
            cases << speed << ' ' << accel << ' ' << route.X * 256 + 128 << ' ' << route.Y * 256 + 128 << ' '
                  << route.ToX * 256 + 128 << ' ' << route.ToY * 256 + 128 << ' ' << frames;
            for (int facing : route.Path) cases << ' ' << facing;
            cases << '\n';
        }
    }
    // The directory has to live until the model has read the case file, so it stands in the test's
    // own scope and not in a block around the write.
    tv2test::TempDir dir;
    std::string const path = dir.write("cases", cases.str());
    auto model = tv2test::run_child({"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/locomotion/drive_model.py",
                                     TV2_SOURCE_DIR, path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream lines(model.output);
    std::string line;
    size_t run = 0;
    // The model answers with one line for each run and separates its frames by '|'. Both loops
    // also stop at the engine's size, so extra output cannot index past the stored rows.
    while (std::getline(lines, line) && run < engine.size()) {
        std::istringstream frames_text(line);
        std::string frame_text;
        size_t f = 0;
        while (std::getline(frames_text, frame_text, '|') && f < engine[run].size()) {
            Frame_Row m{};
            std::sscanf(frame_text.c_str(), "%d %d %d %d %d %d %d", &m.X, &m.Y, &m.Dir, &m.Track, &m.Index,
                        &m.Accum, &m.Arrived);
            Frame_Row const& e = engine[run][f];
            // The comparison stops at the first frame that differs, because every later frame
            // builds on it. The track index is left out of the check and only printed to help find
            // the place.
            ASSERT_TRUE(e.X == m.X && e.Y == m.Y && e.Dir == m.Dir && e.Track == m.Track &&
                        e.Accum == m.Accum && e.Arrived == m.Arrived)
                << "route " << run / 120 << " run " << run % 120 << " frame " << f + 1 << ": engine " << e.X
                << ' ' << e.Y << ' ' << e.Dir << ' ' << e.Track << ' ' << e.Index << ' ' << e.Accum << ' '
                << e.Arrived << ", model " << frame_text;
            ++f;
        }
        // A model line that ends early would otherwise pass with its missing frames unchecked. The
        // count of runs after the loop does the same for missing lines.
        EXPECT_EQ(f, engine[run].size());
        ++run;
    }
    EXPECT_EQ(run, engine.size());
}

// ---- The accumulator ----

struct AccumCase {
    int Start;
    int Passed;
    int Left;
};

TEST_F(DriveWorld, SevenUnitsMakeAPoint) {
    // A point is passed only while more than 7 units are held, so exactly 7 stays unspent. 14 pays
    // once and keeps 7, while 15 pays twice and keeps 1.
    AccumCase const cases[] = {{7, 0, 7}, {8, 1, 1}, {14, 1, 7}, {15, 2, 1}};
    for (AccumCase const& c : cases) {
        DriveTank* tank = Place(10, 10, 2, {2}, 11, 10);
        DriveLocomotionClass* loco = tank->Drive();
        // The state of a move in progress is set by hand: 18 is east onto east, the straight
        // track, from its first point to the centre of the next cell. The count set below is all
        // that the call spends, which makes what is left exact.
        loco->TrackNumber = 18;
        loco->TrackIndex = 0;
        loco->SpeedFactor = 1.0;
        loco->HeadToCoord = Centre(11, 10);
        loco->IsDriving = true;
        loco->SpeedAccum = c.Start;
        loco->While_Moving(true);
        EXPECT_EQ(loco->TrackIndex, c.Passed) << c.Start;
        EXPECT_EQ(loco->SpeedAccum, c.Left) << c.Start;
        tank->Limbo();
        delete tank;
    }
}

TEST_F(DriveWorld, AnEndFourLeptonsAwayAddsFour) {
    DriveTank* tank = Place(10, 10, 2, {}, 11, 10);
    DriveLocomotionClass* loco = tank->Drive();
    loco->TrackNumber = 18;
    // Index 23 is the closing (0, 0) of the straight track, so the next point paid for ends the
    // move at the head-to centre.
    loco->TrackIndex = 23;
    loco->HeadToCoord = Centre(11, 10);
    loco->IsDriving = true;
    // The end hands back the part of a point that the vehicle did not need, measured by how near
    // it already stood. The 5 units that result are not more than 7, so nothing further is spent
    // and the count can be read off.
    tank->Set_Coord(Coord(Centre(11, 10).X - 4, Centre(11, 10).Y, 0));
    loco->SpeedAccum = 8;
    loco->While_Moving(true);
    // 8 - 7 + (int)((1 - 4 / 11) x 7).
    EXPECT_EQ(loco->SpeedAccum, 1 + 4);
    // The path is empty, so no new track follows the finished one. The vehicle is put on the exact
    // centre, and the cell call for the end of a move is the last one recorded.
    EXPECT_EQ(loco->TrackNumber, -1);
    EXPECT_EQ(tank->Location.X, Centre(11, 10).X);
    ASSERT_FALSE(tank->CellCalls.empty());
    EXPECT_EQ(tank->CellCalls.back(), int(PCP_END));
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, ACornerCellIsCutOnlyFromFourSevenths) {
    // Between a point in (10, 10) and the next in (11, 9), the blend passes through (11, 10).
    for (int a = 1; a <= 5; ++a) {
        DriveTank* tank = Place(10, 10, 1, {1}, 11, 9);
        DriveLocomotionClass* loco = tank->Drive();
        // Entry 9 is north-east onto north-east. The next point lies at (2900, 2550) and the
        // vehicle starts at (2815, 2600), so a blend of 1 / 7 gives about (2827, 2593): x is
        // already in column 11 and y, above 2560, still in row 10. All five counts blend into that
        // corner cell.
        loco->TrackNumber = 9;
        loco->TrackIndex = 16;
        loco->HeadToCoord = Coord(3020, 2430, 0);
        loco->IsDriving = true;
        tank->Set_Coord(Coord(2815, 2600, 0));
        loco->SpeedAccum = a;
        loco->While_Moving(true);
        // With 7 needed for a point, none of these counts pays for one. Up to 3 the vehicle waits
        // at the old point, and from 4 it is put on the next one, so it never stands in the corner
        // cell itself.
        if (a < 4) {
            EXPECT_EQ(tank->Location, Coord(2815, 2600, 0)) << a;
        } else {
            EXPECT_EQ(tank->Location, Coord(2900, 2550, 0)) << a;
        }
        tank->Limbo();
        delete tank;
    }
}

TEST_F(DriveWorld, ArrivingInTheTargetCellIdles) {
    DriveTank* tank = Place(10, 10, 2, {2}, 11, 10);
    // Placing may have idled it already.
    tank->Idles = 0;
    int frame = 0;
    // The limit of 30 keeps a vehicle that never arrives from hanging the test; the frame count
    // below then reports it.
    while (frame < 30 && tank->Drive()->DestinationCoord != COORD_NONE) {
        EXPECT_EQ(tank->Idles, 0) << frame;
        Run(tank);
        ++frame;
    }
    // 23 points and the end, seven a point, at 15 a frame: 168 is passed in the twelfth.
    EXPECT_EQ(frame, 12);
    EXPECT_GE(tank->Idles, 1);
    EXPECT_EQ(tank->Location, Centre(11, 10));
    EXPECT_EQ(tank->Destination, nullptr);
    EXPECT_FALSE(tank->Locomotor->Is_Moving());
    // Arriving clears the destination within the frame, but the speed is checked only after one
    // more frame without a move.
    Run(tank);
    // Halted: the speed fraction drops to nothing.
    EXPECT_EQ(tank->Speed, 0.0);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, ATrainRunsDownWhatStandsInItsWayAndAWagonDoesNot) {
    Tank->IsTrain = true;
    for (bool wagon : {false, true}) {
        DriveTank* victim = Place(12, 10, 2);
        DriveTank* train = Place(10, 10, 2, {2, 2}, 12, 10);
        // Being a train belongs to the type and following to the single vehicle, so both rounds
        // use the same type and differ only here. Both must reach the occupied cell; only the
        // leading one deals damage and takes some itself.
        train->IsFollower = wagon;
        for (int f = 0; f < 40; ++f) Run(train);
        EXPECT_EQ(train->Location, Centre(12, 10)) << wagon;
        if (wagon) {
            EXPECT_TRUE(victim->Damage.empty());
            EXPECT_TRUE(train->Damage.empty());
        } else {
            EXPECT_EQ(victim->Damage, std::vector<int>{10000});
            EXPECT_EQ(train->Damage, std::vector<int>{20});
        }
        train->Limbo();
        victim->Limbo();
        delete train;
        delete victim;
    }
}

TEST_F(DriveWorld, APathFacingOutsideTheFacingsStopsTheVehicle) {
    for (bool driving : {false, true}) {
        DriveTank* tank = Place(10, 10, 2, {2, 2, 2}, 13, 10);
        // After one frame the first step is on its track and the rest of the path has moved up, so
        // the bad facing is met as the following step. Without that frame it is the very first
        // step of the move.
        if (driving) Run(tank);
        ASSERT_EQ(tank->Drive()->TrackNumber, driving ? 18 : -1);
        // 9 is no facing and no tube; the next frame meets it, drops the path and searches anew.
        tank->Path[0] = FacingType(9);
        testing::internal::CaptureStderr();
        Run(tank);
        std::string const said = testing::internal::GetCapturedStderr();
        for (FacingType const facing : tank->Path) EXPECT_NE(int(facing), 9) << driving;
        for (int f = 0; f < 80; ++f) Run(tank);
        // Searched from where it stood, its steps end off the centre, but in the goal's cell.
        EXPECT_EQ(tank->Get_Cell(), Cell(13, 10)) << driving;
        EXPECT_EQ(tank->Drive()->DestinationCoord, COORD_NONE) << driving;
        // The message must come once: a second one would mean that the bad facing was met again
        // after the path was dropped.
        size_t const first = said.find("drive: a path facing 9");
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find("drive: ", first + 1), std::string::npos) << said;
        tank->Limbo();
        delete tank;
    }
}

// A turn to the cell after next that is refused there is given up and the path searched anew
// in the same decision; the turn's number stays behind while no head-to point is left. When the
// new path begins with the tube step at a tube entrance, the vehicle enters the tube where it
// stands, whether the step is met at once or in the next frame, instead of driving the forgotten
// turn from no point at all.
TEST_F(DriveWorld, ATubeStepAfterAGivenUpTurnEntersTheTube) {
    for (bool next_frame : {false, true}) {
        SCOPED_TRACE(next_frame ? "the next frame" : "at once");
        // From (10, 12) five steps east to (15, 12).
        TubeClass* tube = new TubeClass(Cell(10, 12), FACING_E);
        // The tube has to be complete before the vehicle steps in, since its last cell gives the
        // head-to point. From there the two south-east steps left in the path lead from (15, 12)
        // to the goal (17, 14).
        for (int step = 0; step < 5; ++step) tube->Add_Direction(FACING_E);
        ASSERT_EQ(Map[Cell(10, 12)].TubeIndex, 0);
        DriveTank* tank = Place(10, 12, 4, {8, 3, 3}, 17, 14);
        DriveLocomotionClass* loco = tank->Drive();
        // As the refused south to south-east turn leaves it.
        loco->TrackNumber = 4 * 8 + 3;
        loco->TrackIndex = 0;
        loco->HeadToCoord = COORD_NONE;
        loco->IsDriving = false;
        // 8 units are enough for one point, so the direct call has something to spend and reaches
        // the decision about the path.
        loco->SpeedAccum = 8;
        if (next_frame) {
            Run(tank);
        } else {
            loco->While_Moving(true);
        }
        // Entering leaves the vehicle where it is. The coordinate it makes for is the tube's first
        // cell, while the head-to point is already the far end.
        EXPECT_EQ(tank->Location, Centre(10, 12));
        EXPECT_EQ(tank->TubeIndex, 0);
        EXPECT_EQ(tank->TubeStep, 0);
        // The first cell of the tube, flat ground: no height change.
        EXPECT_EQ(tank->TubeCoord, Centre(11, 12));
        EXPECT_EQ(loco->HeadToCoord, Centre(15, 12));
        EXPECT_EQ(loco->TrackNumber, -1);
        EXPECT_TRUE(loco->IsDriving);
        // The tube step has been used up and the others have moved forward, with -1 closing the
        // path.
        EXPECT_EQ(int(tank->Path[0]), 3);
        EXPECT_EQ(int(tank->Path[1]), 3);
        EXPECT_EQ(int(tank->Path[2]), -1);
        // The vehicle is taken out of the tube by hand before it leaves the map, and the tube is
        // deleted only after the vehicle that referred to it is gone.
        tank->TubeIndex = -1;
        tank->Limbo();
        delete tank;
        delete tube;
    }
}

// A tube step met in a cell without a tube (a path searched anew from the cell before the step
// keeps the old first step) drops the path: the vehicle stays in its cell's list, and the next
// frames search from where it stands and drive it to its goal.
TEST_F(DriveWorld, ATubeStepWhereNoTubeStartsLeavesTheVehicleInItsCell) {
    DriveTank* tank = Place(10, 12, 2, {8, 3, 3}, 13, 12);
    DriveLocomotionClass* loco = tank->Drive();
    ASSERT_EQ(Map[Cell(10, 12)].TubeIndex, -1);
    ASSERT_EQ(loco->TrackNumber, -1);
    // The false answer has to come with a vehicle that is still on the map and in its cell's
    // occupier list. If it were gone from the list, others could not find it there, and the search
    // in the following frames would have no proper start.
    EXPECT_FALSE(loco->While_Moving(true));
    EXPECT_EQ(tank->TubeIndex, -1);
    EXPECT_EQ(int(tank->Path[0]), -1);
    EXPECT_EQ(loco->TrackNumber, -1);
    EXPECT_EQ(loco->HeadToCoord, COORD_NONE);
    EXPECT_TRUE(tank->IsOnMap);
    EXPECT_EQ(Map[Cell(10, 12)].OccupierPtr, tank);
    for (int f = 0; f < 80; ++f) Run(tank);
    EXPECT_EQ(tank->Location, Centre(13, 12));
    EXPECT_EQ(Map[Cell(13, 12)].OccupierPtr, tank);
    EXPECT_EQ(Map[Cell(10, 12)].OccupierPtr, nullptr);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, StraightTracksNeverJump) {
    // The next step, south, is a turn away from the eastward track, so there is something to jump
    // to. The answer must still be no at each of the 24 indices, the end included.
    DriveTank* tank = Place(10, 10, 2, {4}, 12, 12);
    DriveLocomotionClass* loco = tank->Drive();
    loco->TrackNumber = 18;
    loco->HeadToCoord = Centre(11, 10);
    for (int i = 0; i < 24; ++i) {
        loco->TrackIndex = i;
        EXPECT_FALSE(loco->Will_Jump_Tracks()) << i;
    }
    tank->Limbo();
    delete tank;
}

// ---- The start of a move ----

TEST_F(DriveWorld, ATurnTooSharpIsMadeOnTheSpot) {
    DriveTank* tank = Place(10, 10, 0, {3}, 11, 11);
    DriveLocomotionClass* loco = tank->Drive();
    bool stop = false;
    // True goes with no track having been started: the body is only told to turn, to 3 * 8192 =
    // 24576 of 65536, and the step stays for later. In the second half false goes with a chosen
    // track.
    EXPECT_TRUE(loco->Start_Of_Move(stop, true, false));
    EXPECT_EQ(loco->TrackNumber, -1);
    EXPECT_EQ(tank->PrimaryFacing.Desired().Raw, 3 * 8192);
    tank->Limbo();
    delete tank;

    // North then south-east: no track joins them, so the first step is straight.
    tank = Place(10, 10, 0, {0, 3}, 11, 8);
    loco = tank->Drive();
    EXPECT_FALSE(loco->Start_Of_Move(stop, true, false));
    EXPECT_EQ(loco->TrackNumber, 0);
    EXPECT_EQ(loco->HeadToCoord, Centre(10, 9));
    // Only the northward step was used, so the south-east one now stands first and is decided on
    // when the next cell is reached.
    EXPECT_EQ(tank->Path[0], FACING_SE);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, ACrushableOverlayIsDrivenStraightOver) {
    OverlayTypeClass* fence = new OverlayTypeClass("FENCE");
    fence->Crushable = true;
    int const index = OverlayTypes.Count() - 1;
    ASSERT_EQ(OverlayTypes[index], fence);
    // The fence in the next cell, then in the cell after it in the turn's direction; without it
    // the turn east-to-north (entry 16) is taken.
    for (Cell const where : {Cell(11, 10), Cell(11, 9)}) {
        // One fence at a time: the index is put back to -1 at the end of the round, so the second
        // round tests the cell after next alone and the last run has a clear way.
        Map[where].OverlayTypeIndex = index;
        DriveTank* tank = Place(10, 10, 2, {2, 0, 0}, 11, 8);
        DriveLocomotionClass* loco = tank->Drive();
        bool stop = false;
        loco->Start_Of_Move(stop, true, false);
        EXPECT_EQ(loco->TrackNumber, 18) << where.Y;
        EXPECT_TRUE(loco->IsCrushing) << where.Y;
        tank->Limbo();
        delete tank;
        Map[where].OverlayTypeIndex = -1;
    }
    // The same path without a fence takes the turn, which shows that the straight entry above came
    // from the overlay and not from the path.
    DriveTank* tank = Place(10, 10, 2, {2, 0, 0}, 11, 8);
    bool stop = false;
    tank->Drive()->Start_Of_Move(stop, true, false);
    EXPECT_EQ(tank->Drive()->TrackNumber, 16);
    EXPECT_FALSE(tank->Drive()->IsCrushing);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, ANonCrusherAttacksAnObstacleOnItsSecondAttempt) {
    OverlayTypeClass* wall = new OverlayTypeClass("TWALL");
    wall->IsWall = true;
    Map[Cell(11, 10)].OverlayTypeIndex = OverlayTypes.Count() - 1;
    Tank->Crusher = false;
    DriveTank* tank = Place(10, 10, 2, {2, 2}, 12, 10);
    // The wall overlay alone does not decide the answer here; the vehicle is told to report this
    // cell as destroyable.
    tank->Block(11, 10, MOVE_DESTROYABLE);
    DriveLocomotionClass* loco = tank->Drive();
    bool stop = false;
    // A retry (the first attempt cuts its path and searches again) attacks the wall.
    EXPECT_TRUE(loco->Start_Of_Move(stop, false, false));
    EXPECT_EQ(loco->TrackNumber, -1);
    ASSERT_EQ(tank->Overrides.size(), 1u);
    EXPECT_EQ(tank->Overrides[0].Mission, MISSION_ATTACK);
    EXPECT_EQ(tank->Overrides[0].Target, &Map[Cell(11, 10)]);
    // A crusher takes the answer as free over the first overlay type only, which the wall is.
    ASSERT_EQ(Map[Cell(11, 10)].OverlayTypeIndex, 0);
    Tank->Crusher = true;
    EXPECT_FALSE(loco->Start_Of_Move(stop, false, false));
    EXPECT_EQ(loco->TrackNumber, 18);
    EXPECT_EQ(tank->Overrides.size(), 1u);
    tank->Limbo();
    delete tank;
    Map[Cell(11, 10)].OverlayTypeIndex = -1;
}

TEST_F(DriveWorld, ATrainTakesEveryResultUpToSixAsFree) {
    Tank->IsTrain = true;
    for (MoveType m :
         {MOVE_CLOAK, MOVE_MOVING_BLOCK, MOVE_CLOSED_GATE, MOVE_DESTROYABLE, MOVE_CRUSH, MOVE_TEMP}) {
        DriveTank* tank = Place(10, 10, 2, {2}, 11, 10);
        tank->Block(11, 10, m);
        bool stop = false;
        tank->Drive()->Start_Of_Move(stop, true, false);
        EXPECT_EQ(tank->Drive()->TrackNumber, 18) << int(m);
        tank->Limbo();
        delete tank;
    }
    DriveTank* tank = Place(10, 10, 2, {2}, 11, 10);
    // MOVE_NO lies beyond those six answers, so it holds up even a train and no track is chosen.
    tank->Block(11, 10, MOVE_NO);
    bool stop = false;
    tank->PathDelay = 100;
    tank->Drive()->Start_Of_Move(stop, true, false);
    EXPECT_EQ(tank->Drive()->TrackNumber, -1);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, StepSpeedsFollowTheLandAndTheDamage) {
    struct Case {
        float Ground;
        double Health;
        double Factor;
    } const cases[] = {{1.0f, 1.0, 1.0}, {0.0f, 1.0, 0.5}, {0.6f, 1.0, 0.6f}, {1.0f, -1.0, 0.75}};
    // Bare ground gives its own factor, but a cost of 0 still gives 0.5, so the vehicle is not
    // stuck on it. Damage takes a quarter off: 1.0 becomes 0.75. The 0.6 is written as a float
    // because the land table holds floats, and the widened value differs from the double 0.6.
    for (Case const& c : cases) {
        Ground[LAND_CLEAR].Cost[SPEED_TRACK] = c.Ground;
        DriveTank* tank = Place(10, 10, 2, {2}, 11, 10);
        // Exactly at the yellow condition.
        if (c.Health < 0) {
            // The cast to int could drop a fraction and put the vehicle just below the limit, so
            // the ratio is asserted to be exactly the limit. The reduction has to apply at the
            // limit itself, not only under it.
            tank->Strength = int(Tank->Strength * Rule->ConditionYellow);
            ASSERT_EQ(tank->Get_Health_Ratio(), Rule->ConditionYellow);
        }
        bool stop = false;
        tank->Drive()->Start_Of_Move(stop, true, false);
        EXPECT_DOUBLE_EQ(tank->Drive()->SpeedFactor, c.Factor) << c.Ground << ' ' << c.Health;
        tank->Limbo();
        delete tank;
    }
    // The land table is global, so full speed is put back for the tests that follow.
    Ground[LAND_CLEAR].Cost[SPEED_TRACK] = 1.0f;
}

TEST_F(DriveWorld, FiveHundredAndTwelveLeptonsLeftSearchNoNewPath) {
    // Two cells east of the goal's centre, with one facing: exactly 512 leptons.
    DriveTank* tank = Place(10, 10, 2, {2}, 12, 10);
    bool stop = false;
    // Placing the vehicle may already have asked about cells, so the count is taken just before
    // the call and only the difference is judged.
    int const calls = tank->EnterCalls;
    tank->Drive()->Start_Of_Move(stop, true, false);
    EXPECT_EQ(tank->Drive()->TrackNumber, 18);
    // Only the next cell and the cell after it were asked; a search would ask many more.
    EXPECT_LE(tank->EnterCalls - calls, 2);
    EXPECT_EQ(int(tank->PathDelay), 0);
    tank->Limbo();
    delete tank;
}

// ---- The object ----

TEST_F(DriveWorld, AFreshLocomotorStandsFlat) {
    DriveLocomotionClass* loco = new DriveLocomotionClass;
    loco->AddRef();
    EXPECT_FALSE(loco->Is_Moving());
    EXPECT_EQ(loco->Get_Track_Number(), -1);
    EXPECT_EQ(loco->Get_Track_Index(), -1);
    EXPECT_EQ(loco->Get_Slope_Ratio(), 1.0);
    EXPECT_EQ(loco->Fetch_Object_Size(), 136);
    // An address that is never followed, used only to show that End_Piggyback leaves the caller's
    // pointer alone when nothing is carried and answers S_FALSE.
    ILocomotion* none = reinterpret_cast<ILocomotion*>(0x1);
    ILocomotion* out = none;
    EXPECT_EQ(loco->End_Piggyback(&out), S_FALSE);
    EXPECT_EQ(out, none);
    EXPECT_EQ(loco->End_Piggyback(nullptr), E_POINTER);
    EXPECT_EQ(loco->Begin_Piggyback(nullptr), E_POINTER);
    // The one reference taken above is the only one, so this release brings the count to 0 and the
    // failed piggyback calls have kept none.
    EXPECT_EQ(loco->Release(), 0u);
}

TEST_F(DriveWorld, DestinationsStopsAndSlopes) {
    DriveTank* tank = Place(10, 10, 2, {2, 2}, 13, 10);
    DriveLocomotionClass* loco = tank->Drive();
    Run(tank);
    ASSERT_NE(loco->HeadToCoord, COORD_NONE);
    Coord const head = loco->HeadToCoord;
    // Stopping keeps the track in progress.
    loco->Stop_Moving();
    EXPECT_EQ(loco->DestinationCoord, COORD_NONE);
    EXPECT_EQ(loco->HeadToCoord, head);
    EXPECT_TRUE(loco->Is_Moving());
    // The limit is 0.3 as a float, widened to double; comparing with the plain double 0.3 would
    // fail by the rounding.
    EXPECT_LE(loco->SpeedFactor, 0.30000001192092896);
    for (int f = 0; f < 40 && loco->TrackNumber != -1; ++f) Run(tank);
    EXPECT_FALSE(loco->Is_Moving());
    EXPECT_EQ(tank->Location, Centre(11, 10));

    loco->HeadToCoord = Centre(12, 10);
    // Clearing the destination leaves a head-to point standing, as Stop_Moving does. The point is
    // removed by hand afterwards, because no track is running that would use it up.
    loco->Move_To(COORD_NONE);
    EXPECT_EQ(loco->HeadToCoord, Centre(12, 10));
    EXPECT_EQ(loco->DestinationCoord, COORD_NONE);
    loco->HeadToCoord = COORD_NONE;

    // A drawing key on a settled slope, and during a change.
    loco->Force_New_Slope(3);
    // The drive's part of the key is 323; the base adds the body's facing in 32 steps (east 8).
    int key = 5;
    loco->Draw_Matrix(&key);
    EXPECT_EQ(key, 323 * 32 + 8);
    // Set_Slope starts a change, where Force_New_Slope settles at once. While the change runs the
    // key becomes -1 instead of a number for one settled pose.
    loco->Set_Slope(4);
    key = 5;
    loco->Draw_Matrix(&key);
    EXPECT_EQ(key, -1);
    tank->Limbo();
    delete tank;
}

TEST_F(DriveWorld, AShipLeavesAWakeEveryEightFramesUnlessUnderwater) {
    AnimTypeClass* wake = new AnimTypeClass("WAKE");
    OverlayTypeClass* sea = new OverlayTypeClass("TSEA");
    sea->Land = LAND_WATER;
    Rule->Wake = wake;
    for (bool underwater : {false, true}) {
        UnitTypeClass* boat = new UnitTypeClass(underwater ? "TSUB" : "TBOAT");
        boat->Strength = 100;
        boat->Locomotor = drive_world::TEST_SHIP_ID;
        boat->Underwater = underwater;
        DriveTank* ship = new DriveTank(boat, Own);
        ASSERT_TRUE(ship->Unlimbo(Centre(10, 10), DirType{16384, 0}));
        ship->PrimaryFacing.Set(DirType{16384, 0});
        ship->Mission = MISSION_MOVE;
        // The cells' land is worked out again as things move; an overlay of water keeps it.
        for (int x = 10; x <= 20; ++x) {
            Map[Cell(short(x), 10)].OverlayTypeIndex = OverlayTypes.Count() - 1;
            Map[Cell(short(x), 10)].Land = LAND_WATER;
        }
        // Confirms that the type's class id really made a ship locomotor; a plain drive would
        // leave the wake check testing nothing.
        ASSERT_NE(dynamic_cast<ShipLocomotionClass*>(ship->Drive()), nullptr);
        for (int i = 0; i < 10; ++i) ship->Path[i] = FACING_E;
        ship->Path[10] = FACING_NONE;
        ship->Locomotor->Move_To(Centre(20, 10));
        int const before = Anims.Count();
        // Frame starts on a multiple of 8 and is raised before each step, so the loop covers 4001
        // to 4064. That holds the eight multiples 4008 to 4064, one wake for each.
        Frame = 4000;
        int made = 0;
        for (int f = 0; f < 64; ++f) {
            Frame++;
            int const count = Anims.Count();
            ship->Locomotor->Process();
            if (Anims.Count() > count) {
                ++made;
                EXPECT_EQ(Frame % 8, 0);
            }
        }
        // The ship has to have moved, or the underwater round would count no wakes merely because
        // it stood still.
        EXPECT_GT(ship->Location.X, Centre(14, 10).X);
        EXPECT_EQ(made, underwater ? 0 : 8) << underwater;
        while (Anims.Count() > before) delete Anims[Anims.Count() - 1];
        ship->Limbo();
        delete ship;
    }
}

TEST_F(DriveWorld, AShipAndAVehicleTakeTheSameTracks) {
    UnitTypeClass* boat = new UnitTypeClass("TBOAT");
    boat->Strength = 300;
    boat->Locomotor = drive_world::TEST_SHIP_ID;
    // Both kinds get the same speed type, so the ground slows them alike and any difference must
    // come from the locomotors.
    boat->SpeedType = SPEED_TRACK;
    std::vector<int> const path = {2, 1, 0, 0, 7, 6};
    std::vector<std::vector<int>> tracks(2);
    for (int kind = 0; kind < 2; ++kind) {
        DriveTank* tank = new DriveTank(kind == 0 ? Tank : boat, Own);
        ASSERT_TRUE(tank->Unlimbo(Centre(10, 20), DirType{16384, 0}));
        for (int i = 0; i < FootClass::PATH_LENGTH; ++i)
            tank->Path[i] = i < int(path.size()) ? FacingType(path[size_t(i)]) : FACING_NONE;
        tank->Locomotor->Move_To(Centre(10, 16));
        for (int f = 0; f < 80; ++f) {
            Run(tank);
            // Both coordinates go into one number so that a whole run compares as a vector. Y
            // stays far below 65536 on this map, so two different places cannot give the same
            // number.
            tracks[size_t(kind)].push_back(tank->Location.X * 65536 + tank->Location.Y);
        }
        tank->Limbo();
        delete tank;
    }
    EXPECT_EQ(tracks[0], tracks[1]);
}

// ---- Saving ----

std::vector<unsigned char> Save_Locomotor(ILocomotion* loco) {
    // QueryInterface adds a reference, which is released after the save. OleSaveToStream writes
    // the class id ahead of the object's own record, and the loader below needs it to know what to
    // create.
    IPersistStream* persist = nullptr;
    EXPECT_EQ(loco->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
    tv2test::MemoryStream out;
    EXPECT_EQ(OleSaveToStream(persist, &out), S_OK);
    persist->Release();
    return out.bytes();
}

ILocomotion* Load_Locomotor(std::vector<unsigned char> const& bytes, HRESULT* result = nullptr) {
    tv2test::MemoryStream in(bytes);
    ILocomotion* loco = nullptr;
    // The object is created from the class id in the stream and comes back with a reference that
    // the caller has to release or hand on. On a failed read the pointer stays null.
    HRESULT const got = OleLoadFromStream(&in, IID_ILocomotion, reinterpret_cast<void**>(&loco));
    if (result != nullptr) *result = got;
    // Loading can queue pointers to be resolved later. Only a lone locomotor is read here, so the
    // queue is emptied before another load adds to it.
    Swizzler.Requests.Clear();
    return loco;
}

TEST_F(DriveWorld, SavedAtAnyFrameTheRunGoesOnAlike) {
    // The unbroken run is the measure for all the others. It needs 80 frames because the last one,
    // saved at 39, goes on for 40 more and reads up to index 78.
    std::vector<Frame_Row> const whole = Drive_Frames(*this, 15, 10, 10, {2, 1, 1, 2}, 14, 7, 80);
    for (int at = 0; at < 40; ++at) {
        DriveTank* tank = Place(10, 10, 2, {2, 1, 1, 2}, 14, 7);
        for (int f = 0; f < at; ++f) Run(tank);
        std::vector<unsigned char> const bytes = Save_Locomotor(tank->Locomotor.Get());
        ILocomotion* loaded = Load_Locomotor(bytes);
        ASSERT_NE(loaded, nullptr) << at;
        // The loaded locomotor has to be linked to the vehicle before the next frame drives it.
        // Attach then takes over the loader's reference, so there is no Release here, and the
        // vehicle itself goes on from where it stood.
        loaded->Link_To_Object(tank);
        tank->Locomotor.Attach(loaded);
        for (int f = at; f < at + 40; ++f) {
            Run(tank);
            Frame_Row const row = Row_Of(tank);
            Frame_Row const& want = whole[size_t(f)];
            ASSERT_TRUE(row.X == want.X && row.Y == want.Y && row.Track == want.Track &&
                        row.Index == want.Index && row.Accum == want.Accum)
                << "saved at " << at << ", frame " << f + 1;
        }
        tank->Limbo();
        delete tank;
    }
}

TEST_F(DriveWorld, ACarriedLocomotorTravelsWithTheRecord) {
    DriveLocomotionClass* carrier = new DriveLocomotionClass;
    carrier->AddRef();
    DriveLocomotionClass* carried = new DriveLocomotionClass;
    carried->AddRef();
    carried->TrackNumber = 36;
    carried->TrackIndex = 5;
    EXPECT_EQ(carrier->Begin_Piggyback(carried), S_OK);
    // The second try fails because one is already carried, and it must leave the first in place,
    // as the class id and the size below confirm.
    EXPECT_EQ(carrier->Begin_Piggyback(carried), E_FAIL);
    // The test gives up its own reference while the carrier keeps the other one, so the carried
    // locomotor is still there to be saved.
    carried->Release();
    GUID id{};
    EXPECT_EQ(carrier->Piggyback_CLSID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Drive);
    std::vector<unsigned char> const bytes = Save_Locomotor(carrier);
    // The record, the flag byte and the carried one's class and record.
    EXPECT_EQ(bytes.size(), 2 * (16 + 8 + 136 + 1));
    carrier->Release();

    ILocomotion* loaded = Load_Locomotor(bytes);
    ASSERT_NE(loaded, nullptr);
    DriveLocomotionClass* back = dynamic_cast<DriveLocomotionClass*>(loaded);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Is_Piggybacking());
    ILocomotion* inner = nullptr;
    // Ending the piggyback hands the inner locomotor to the caller, who releases it apart from the
    // outer one. Its track 36 and index 5 tell it from the carrier, which is of the same class.
    EXPECT_EQ(back->End_Piggyback(&inner), S_OK);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Get_Track_Number(), 36);
    EXPECT_EQ(inner->Get_Track_Index(), 5);
    inner->Release();
    loaded->Release();
}

TEST_F(DriveWorld, ASavedTrackOutsideTheTablesStops) {
    struct Case {
        int Track, Index;
        bool Stops;
    } const cases[] = {{18, 23, false}, {18, 24, true},
                       {-2, 0, true},   {DriveLocomotionClass::CONTROL_COUNT, 0, true},
                       {66, 68, false}, {-1, 0, false}};
    for (Case const& c : cases) {
        DriveLocomotionClass* loco = new DriveLocomotionClass;
        loco->AddRef();
        loco->TrackNumber = c.Track;
        loco->TrackIndex = c.Index;
        loco->HeadToCoord = Centre(3, 3);
        std::vector<unsigned char> const bytes = Save_Locomotor(loco);
        loco->Release();
        testing::internal::CaptureStderr();
        ILocomotion* loaded = Load_Locomotor(bytes);
        std::string const said = testing::internal::GetCapturedStderr();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Get_Track_Number(), c.Stops ? -1 : c.Track) << c.Track << ' ' << c.Index;
        // The message has to appear exactly when the track is dropped, so a valid record loads
        // silently.
        EXPECT_EQ(said.find("drive: ") != std::string::npos, c.Stops) << said;
        loaded->Release();
    }
    // A flag byte that is neither 0 nor 1 fails the read.
    DriveLocomotionClass* loco = new DriveLocomotionClass;
    loco->AddRef();
    std::vector<unsigned char> bytes = Save_Locomotor(loco);
    loco->Release();
    // Nothing is carried, so the flag is the last byte of the stream, and changing it leaves the
    // class id and the record intact.
    bytes.back() = 7;
    HRESULT result = S_OK;
    testing::internal::CaptureStderr();
    ILocomotion* loaded = Load_Locomotor(bytes, &result);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(loaded, nullptr);
}

} // namespace drive_test
