// The walk locomotor: a soldier's walk frame by frame against hand-worked tables and the python3
// model beside this file, the step's answers to refusing cells, tubes and failed searches, the
// spot reservation, piggybacking and the record with and without a carried locomotor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/hover.h"
#include "locomotion/mech.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "objbase.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace walk_test {

using tv2test::StepFoot;

struct Walking : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // Every cell from (9, 6) to (19, 14) lies on this map.
        tv2test::Make_Map(14, 14);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 14, 14));
        tv2test::Clear_Land();
        Rule->PathDelay = 1.0;
        Rule->BlockagePathDelay = 60;
        Rule->CloseEnough = 384;
        Rule->ScoldSound = 5;
        Frame = 100;
        tv2test::HeardSounds.Clear();
        ASSERT_EQ(WalkLocomotionClass::Register(&Cookies[0]), S_OK);
        ASSERT_EQ(MechLocomotionClass::Register(&Cookies[1]), S_OK);
        ASSERT_EQ(HoverLocomotionClass::Register(&Cookies[2]), S_OK);
    }
    void TearDown() override {
        for (DWORD cookie : Cookies) CoRevokeClassObject(cookie);
        delete Foot;
        Foot = nullptr;
        while (Tubes.Count() > 0) delete Tubes[0];
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        tv2test::HeardSounds.Clear();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A soldier standing at the point, its path given, its locomotor told to go to `to`; the
    // path-delay timer runs long so that no search starts unless a case asks for one.
    WalkLocomotionClass* Soldier(Coord const& at, std::vector<FacingType> const& path, Coord const& to,
                                 double speed = 8.0) {
        Foot = new StepFoot;
        Foot->Location = at;
        Foot->FullSpeed = speed;
        for (int i = 0; i < FootClass::PATH_LENGTH; ++i)
            Foot->Path[i] = i < int(path.size()) ? path[size_t(i)] : FACING_NONE;
        Foot->PathDelay = 100000;
        WalkLocomotionClass* walk = tv2test::Give_Locomotor<WalkLocomotionClass>(Foot);
        Foot->Set_Occupy_Bit(at);
        walk->Move_To(to);
        return walk;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    static bool Spot_Taken(Coord const& at) {
        return (Map[at].OccupationFlags & (1u << CellClass::Spot_Index(at))) != 0;
    }

    StepFoot* Foot = nullptr;
    DWORD Cookies[3] = {};
};

// A row of one frame: where the soldier is, where it heads, its facing and speed fraction.
std::string Row(FootClass const& foot, WalkLocomotionClass const& walk) {
    char text[160];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %.3f", foot.Location.X, foot.Location.Y,
                  foot.Location.Z, walk.HeadToCoord.X, walk.HeadToCoord.Y, int(walk.IsMoving),
                  int(foot.PrimaryFacing.Current().Raw), int(foot.Path[0]), foot.Speed);
    return text;
}

TEST_F(Walking, OneCellEastFrameByFrame) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(2816, 2624, 0));
    ASSERT_TRUE(walk->Is_Moving());
    Run(1);
    // Spot 2 of (11, 10) is free and kept.
    EXPECT_EQ(walk->HeadToCoord, Coord(3008, 2624, 0));
    EXPECT_EQ(Foot->PrimaryFacing.Current().Raw, 16383);
    EXPECT_EQ(Foot->Location, Coord(2752, 2624, 0));
    EXPECT_TRUE(Spot_Taken(Coord(3008, 2624, 0)));
    EXPECT_FALSE(Spot_Taken(Coord(2752, 2624, 0)));
    for (int frame = 2; frame <= 31; ++frame) {
        Run(1);
        EXPECT_EQ(Foot->Location, Coord(2752 + 8 * (frame - 1), 2624, 0)) << "frame " << frame;
        EXPECT_TRUE(Foot->CellSteps.empty()) << "frame " << frame;
    }
    EXPECT_EQ(Foot->Location.X, 2992);
    Run(1);
    EXPECT_EQ(Foot->Location, Coord(3008, 2624, 0));
    EXPECT_EQ(Foot->CellSteps, std::vector<int>{PCP_END});
    // The path was empty, so the speed was 0 before the cell's processing.
    EXPECT_EQ(Foot->SpeedAtCellStep, std::vector<double>{0.0});
    EXPECT_EQ(Foot->Path[0], FACING_NONE);
    EXPECT_FALSE(walk->Is_Moving());
    EXPECT_EQ(walk->DestinationCoord, COORD_NONE);
    EXPECT_EQ(walk->HeadToCoord, COORD_NONE);
    // Dropping the destination stops the locomotor once, and the arrival stops it again.
    EXPECT_EQ(Foot->Stops, 2);
    Run(3);
    EXPECT_EQ(Foot->Location, Coord(3008, 2624, 0));
    EXPECT_EQ(Foot->CellSteps.size(), 1u);
}

} // namespace walk_test

namespace walk_test {

// One walk for the model: start, destination, full speed, path, refusing cells and spots taken
// by others.
struct ModelCase {
    Coord Start;
    Coord To;
    int Speed;
    std::vector<FacingType> Path;
    std::vector<StepFoot::Refusal> Refusals;
    std::vector<Coord> Taken;
    int Frames;
};

std::vector<ModelCase> Model_Cases() {
    std::vector<ModelCase> cases;
    for (int speed = 1; speed <= 20; ++speed) {
        int const frames = 256 * 4 / speed + 30;
        // Straight east, one cell.
        cases.push_back(
            {Coord(2752, 2624, 0), Coord(2816, 2624, 0), speed, {FACING_E}, {}, {}, 256 / speed + 8});
        // Diagonal, two cells north-east.
        cases.push_back(
            {Coord(2752, 2624, 0), Coord(3200, 2176, 0), speed, {FACING_NE, FACING_NE}, {}, {}, frames});
        // Several cells with turns, from the south-east spot.
        cases.push_back({Coord(2752, 2752, 0),
                         Coord(3456, 3200, 0),
                         speed,
                         {FACING_E, FACING_E, FACING_SE, FACING_S},
                         {},
                         {},
                         frames + 256 * 2 / speed});
        // The spot straight ahead is taken: the soldier heads for another one at a slant, and
        // the next cell holds a moving blocker for a while.
        cases.push_back({Coord(2752, 2624, 0),
                         Coord(3328, 2624, 0),
                         speed,
                         {FACING_E, FACING_E},
                         {{Cell(12, 10), MOVE_MOVING_BLOCK, 256 / speed + 25}},
                         {Coord(3008, 2624, 0), Coord(3264, 2752, 0)},
                         frames + 40});
        // From a cell's centre: the next centre draws its spot from the scenario's generator.
        cases.push_back(
            {Coord(2688, 2688, 0), Coord(3200, 2688, 0), speed, {FACING_E, FACING_E}, {}, {}, frames});
    }
    return cases;
}

TEST_F(Walking, EqualsTheModelFrameByFrame) {
    tv2test::TempDir dir;
    std::string const tables = dir.path() + "/tables";
    {
        std::FILE* out = std::fopen(tables.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(sin_tab, sizeof(float), 10244, out);
        std::fwrite(atan_tab, sizeof(float), 4098, out);
        std::fwrite(sqrt_tab, sizeof(unsigned), 16384, out);
        std::fclose(out);
    }
    std::ostringstream text;
    std::vector<std::string> engine;
    for (ModelCase c : Model_Cases()) {
        // The refusals last a number of frames from the case's start.
        for (StepFoot::Refusal& r : c.Refusals) r.Until = Frame + 1 + r.Until;
        text << "case " << c.Start.X << " " << c.Start.Y << " " << c.Start.Z << " " << c.To.X << " " << c.To.Y
             << " " << c.To.Z << " " << c.Speed << " " << c.Frames << " " << Frame + 1 << "\n";
        text << "path";
        for (FacingType f : c.Path) text << " " << int(f);
        text << "\n";
        for (StepFoot::Refusal const& r : c.Refusals)
            text << "refuse " << r.Where.X << " " << r.Where.Y << " " << int(r.Answer) << " " << r.Until
                 << "\n";
        for (Coord const& t : c.Taken)
            text << "taken " << t.X / 256 << " " << t.Y / 256 << " " << CellClass::Spot_Index(t) << "\n";

        tv2test::Make_Map(14, 14);
        delete Foot;
        Foot = nullptr;
        Scen->RandomNumber = Random2Class(unsigned(c.Speed * 7919 + c.Start.X));
        for (Coord const& t : c.Taken) {
            CellClass& cell = Map[t];
            cell.OccupationFlags = cell.OccupationFlags | (1u << CellClass::Spot_Index(t));
        }
        WalkLocomotionClass* walk = Soldier(c.Start, c.Path, c.To, c.Speed);
        // The generator as the walk finds it: making the soldier draws from it too.
        text << "random " << Scen->RandomNumber.Position << " " << Scen->RandomNumber.TapPosition;
        for (unsigned word : Scen->RandomNumber.Table) text << " " << word;
        text << "\n";
        Foot->Refusals = c.Refusals;
        for (int i = 0; i < c.Frames; ++i) {
            Run(1);
            engine.push_back(Row(*Foot, *walk));
        }
    }
    std::string const cases = dir.path() + "/cases";
    {
        std::FILE* out = std::fopen(cases.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::string const all = text.str();
        std::fwrite(all.data(), 1, all.size(), out);
        std::fclose(out);
    }
    auto model = tv2test::run_child({"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/locomotion/walk_model.py",
                                     tables, Expansion_Edition() ? "qm" : "tv2", cases});
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream lines(model.output);
    std::string line;
    size_t next = 0;
    int wrong = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(next, engine.size());
        if (engine[next] != line && wrong++ < 10)
            ADD_FAILURE() << "row " << next << ": engine " << engine[next] << ", model " << line;
        next++;
    }
    EXPECT_EQ(next, engine.size());
    EXPECT_EQ(wrong, 0);
}

} // namespace walk_test

namespace walk_test {

// Reloads the locomotor from its own record and links the copy to the object in its place.
template <class T> T* Reloaded(FootClass* foot, T* locomotor) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(locomotor->Save(&stream, FALSE), S_OK);
    stream.rewind();
    T* copy = new T;
    copy->AddRef();
    EXPECT_EQ(copy->Load(&stream), S_OK);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(foot)), foot);
    Swizzler.Process_Tables();
    Swizzler.Registrations.Clear();
    EXPECT_EQ(copy->DrivenObject, foot);
    foot->Locomotor.Attach(static_cast<ILocomotion*>(copy));
    return copy;
}

TEST_F(Walking, ArrivalAtSixteenLeptonsAndWalkingAtSeventeen) {
    for (int apart : {16, 17}) {
        delete Foot;
        Foot = nullptr;
        WalkLocomotionClass* walk = Soldier(Coord(3008 - apart, 2624, 0), {}, Coord(3008, 2624, 0));
        walk->HeadToCoord = Coord(3008, 2624, 0);
        Run(1);
        if (apart == 16) {
            EXPECT_EQ(Foot->Location, Coord(3008, 2624, 0));
            EXPECT_EQ(Foot->CellSteps.size(), 1u);
        } else {
            EXPECT_EQ(Foot->Location, Coord(3008 - 17 + 8, 2624, 0));
            EXPECT_TRUE(Foot->CellSteps.empty());
        }
    }
}

TEST_F(Walking, StraightNorthIsDirectionZero) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {}, Coord(2752, 2368, 0));
    walk->HeadToCoord = Coord(2752, 2368, 0);
    Run(1);
    EXPECT_EQ(Foot->PrimaryFacing.Current().Raw, 0);
    EXPECT_EQ(Foot->Location, Coord(2752, 2616, 0));
}

TEST_F(Walking, ADestinationTwoLevelsAboveIsNotReached) {
    for (int z : {207, 208}) {
        delete Foot;
        Foot = nullptr;
        WalkLocomotionClass* walk = Soldier(Coord(3000, 2624, 0), {}, Coord(3008, 2624, z));
        walk->HeadToCoord = Coord(3008, 2624, 0);
        Run(1);
        EXPECT_EQ(Foot->Location, Coord(3008, 2624, 0)) << z;
        EXPECT_EQ(walk->Is_Moving(), z == 208) << z;
        EXPECT_EQ(walk->DestinationCoord == COORD_NONE, z == 207) << z;
    }
}

TEST_F(Walking, OnlyAStepIntoAnotherCellLiftsTheMarks) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(2816, 2624, 0));
    Run(1);
    ASSERT_EQ(walk->HeadToCoord, Coord(3008, 2624, 0));
    Foot->Marks.clear();
    Run(1);
    EXPECT_EQ(Foot->Location.X, 2760);
    EXPECT_TRUE(Foot->Marks.empty());
    // (2816, 2624) is the first point of (11, 10).
    Foot->Location.X = 2808;
    Run(1);
    EXPECT_EQ(Foot->Location.X, 2816);
    ASSERT_FALSE(Foot->Marks.empty());
    EXPECT_EQ(Foot->Marks.front(), int(MARK_UP));
    EXPECT_EQ(Foot->Marks.back(), int(MARK_DOWN));
}

TEST_F(Walking, AFriendInTheWayReplansAtOnceThenAsksOrEndsShort) {
    // First try: the path is cut and searched again in the same frame.
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E, FACING_E}, Coord(3264, 2624, 0));
    Foot->Refuse(11, 10, MOVE_TEMP);
    Foot->PathDelay = 0;
    Run(1);
    // The new path goes round by (11, 9), and its first spot is taken at once.
    EXPECT_EQ(Foot->Path[0], FACING_NE);
    EXPECT_EQ(walk->HeadToCoord, Coord(3008, 2368, 0));

    // The retry far from the destination asks the friends to move and keeps the order.
    delete Foot;
    Foot = nullptr;
    walk = Soldier(Coord(2752, 2624, 0), {FACING_E, FACING_E}, Coord(3264, 2624, 0));
    Foot->Refuse(11, 10, MOVE_TEMP);
    walk->Movement_AI(false);
    EXPECT_TRUE(walk->Is_Moving());
    EXPECT_EQ(walk->HeadToCoord, COORD_NONE);
    EXPECT_EQ(Foot->Path[0], FACING_E);
    EXPECT_EQ(Foot->Location, Coord(2752, 2624, 0));

    // Within CloseEnough the walk ends where it is.
    delete Foot;
    Foot = nullptr;
    walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(3008, 2624, 0));
    Foot->Refuse(11, 10, MOVE_TEMP);
    walk->Movement_AI(false);
    EXPECT_FALSE(walk->Is_Moving());
    EXPECT_EQ(walk->DestinationCoord, COORD_NONE);
    EXPECT_EQ(Foot->Path[0], FACING_NONE);
    EXPECT_EQ(Foot->Speed, 0.0);
}

TEST_F(Walking, AnImpassableCellOnTheRetryWaitsAFrame) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(3008, 2624, 0));
    Foot->Refuse(11, 10, MOVE_NO);
    Foot->PathDelay = 0;
    walk->Movement_AI(false);
    EXPECT_EQ(Foot->Path[0], FACING_E);
    EXPECT_EQ(walk->HeadToCoord, COORD_NONE);
    EXPECT_TRUE(walk->Is_Moving());
    // The next frame's first try searches again.
    EXPECT_EQ(Foot->Blocked, 0);
    // The next frame's first try searches again; the destination cell itself is closed, so the
    // search fails, and so near the destination the order ends.
    Run(1);
    EXPECT_EQ(Foot->Blocked, 1);
    EXPECT_FALSE(walk->Is_Moving());
}

TEST_F(Walking, TheScoldSoundPlaysOnlyWhenTheMoveIsGivenUp) {
    for (int retries : {2, 0}) {
        delete Foot;
        Foot = nullptr;
        WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {}, Coord(3520, 2624, 0));
        // Walled in: no search can find a way out.
        for (int f = 0; f < 8; ++f) {
            Cell const next = Adjacent_Cell(Cell(10, 10), FacingType(f));
            Foot->Refuse(next.X, next.Y, MOVE_NO);
        }
        Foot->PathDelay = 0;
        Foot->PathRetries = retries;
        Foot->ShouldScold = true;
        tv2test::HeardSounds.Clear();
        Run(1);
        EXPECT_FALSE(walk->Is_Moving()) << retries;
        EXPECT_EQ(Foot->Blocked, 1) << retries;
        if (retries == 2) {
            EXPECT_EQ(Foot->PathRetries, 1);
            EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
        } else {
            ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
            EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(5, 1.0f, 8192)));
        }
        // Only giving up clears the flag.
        EXPECT_EQ(Foot->ShouldScold, retries != 0) << retries;
    }
}

TEST_F(Walking, ATubeOutsideTheTubesDropsTheOrderAndARealOneTakesTheSoldierIn) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_NONE}, Coord(3520, 2624, 0));
    Foot->Path[0] = FacingType(FootClass::PATH_TUBE);
    Map[Cell(10, 10)].TubeIndex = 3;
    Run(1);
    EXPECT_FALSE(walk->Is_Moving());
    EXPECT_EQ(Foot->Path[0], FACING_NONE);
    EXPECT_EQ(walk->HeadToCoord, COORD_NONE);

    delete Foot;
    Foot = nullptr;
    TubeClass* tube = new TubeClass(Cell(10, 10), FACING_E);
    for (int i = 0; i < 3; ++i) tube->Add_Direction(FACING_E);
    Map[Cell(10, 10)].TubeIndex = short(Tubes.ID(tube));
    walk = Soldier(Coord(2752, 2624, 0), {FACING_NONE, FACING_E}, Coord(3520, 2624, 0));
    Foot->Path[0] = FacingType(FootClass::PATH_TUBE);
    Foot->Marks.clear();
    Run(1);
    EXPECT_EQ(walk->HeadToCoord, Coord(tube->ExitCell.X * 256 + 128, tube->ExitCell.Y * 256 + 128, 0));
    EXPECT_EQ(Foot->TubeIndex, Tubes.ID(tube));
    EXPECT_EQ(Foot->TubeStep, 0);
    EXPECT_EQ(Foot->Path[0], FACING_E);
    EXPECT_EQ(Foot->TubeCoord, Coord(3008, 2624, 0));
    EXPECT_EQ(Foot->Marks, std::vector<int>{int(MARK_UP)});
    EXPECT_FALSE(Spot_Taken(Coord(2752, 2624, 0)));
}

TEST_F(Walking, StopMidStepFinishesTheStep) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E, FACING_E}, Coord(3264, 2624, 0));
    Run(5);
    walk->Stop_Moving();
    EXPECT_TRUE(walk->Is_Moving());
    EXPECT_EQ(walk->HeadToCoord, Coord(3008, 2624, 0));
    EXPECT_EQ(walk->DestinationCoord, COORD_NONE);
    EXPECT_EQ(Foot->Stops, 0);
    Run(40);
    EXPECT_EQ(Foot->Location, Coord(3008, 2624, 0));
    EXPECT_FALSE(walk->Is_Moving());

    // Between steps it stops at once, and idle it still calls the hook.
    int const stops = Foot->Stops;
    walk->Stop_Moving();
    EXPECT_EQ(Foot->Stops, stops + 1);
}

// A soldier that makes way for another from inside its own step is asked to step again (its
// scatter lets the locomotor process at once): the step in hand goes on, no second one starts
// within it, so a ring of soldiers asking each other to make way cannot nest without end.
TEST_F(Walking, ProcessAskedAgainFromInsideItsOwnStepDoesNothing) {
    WalkLocomotionClass* walk =
        Soldier(Coord(2752, 2624, 0), {FACING_E, FACING_E, FACING_E}, Coord(3520, 2624, 0));
    int nested = 0;
    Coord before = COORD_NONE, after = COORD_NONE;
    bool still_processing = false;
    Foot->OnCellStep = [&] {
        if (nested++ > 0) return;
        before = Foot->Location;
        EXPECT_EQ(walk->Process(), walk->Is_Moving());
        after = Foot->Location;
        still_processing = walk->IsProcessing;
    };
    for (int frame = 0; frame < 200 && nested == 0; ++frame) Run(1);
    ASSERT_EQ(nested, 1) << "one arrival, and the nested call made none";
    EXPECT_EQ(after, before);
    EXPECT_TRUE(still_processing);
    EXPECT_FALSE(walk->IsProcessing) << "cleared when the outer step ends";
}

TEST_F(Walking, MoveToNoneAndMoveToABridge) {
    EXPECT_EQ(Tactical::Pixel_To_Z_Lepton(60), 414);
    // A side lane of a deck: the deck flag without the piece's owner mark raises the goal.
    Map[Cell(12, 10)].Flags = Map[Cell(12, 10)].Flags | CellClass::FLAG_BRIDGE_HERE;
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(3264, 2624, 10));
    EXPECT_EQ(walk->Destination(), Coord(3264, 2624, 424));

    Run(3);
    Coord const head = walk->HeadToCoord;
    walk->Move_To(COORD_NONE);
    EXPECT_EQ(walk->DestinationCoord, COORD_NONE);
    EXPECT_EQ(walk->HeadToCoord, head);
    EXPECT_TRUE(walk->Is_Moving());
    EXPECT_EQ(Foot->Stops, 0);

    // Between steps the walk ends, and the hook runs once because it was moving.
    walk->HeadToCoord = COORD_NONE;
    walk->Move_To(COORD_NONE);
    EXPECT_FALSE(walk->Is_Moving());
    EXPECT_EQ(Foot->Stops, 1);
    walk->Move_To(COORD_NONE);
    EXPECT_EQ(Foot->Stops, 1);

    // Under EMP the order is ignored.
    Foot->UnderEMP = true;
    walk->Move_To(Coord(3264, 2624, 0));
    EXPECT_FALSE(walk->Is_Moving());
}

TEST_F(Walking, MovingHereIsTheCellAndOneLevel) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {}, Coord(3008, 2624, 0));
    walk->HeadToCoord = Coord(3008, 2624, 200);
    struct Case {
        Coord At;
        bool Here;
    } const cases[] = {{Coord(2820, 2800, 304), true},  {Coord(2820, 2800, 305), false},
                       {Coord(2820, 2800, 96), true},   {Coord(2820, 2800, 95), false},
                       {Coord(2815, 2624, 200), false}, {Coord(3008, 2880, 200), false}};
    for (Case const& c : cases) EXPECT_EQ(walk->Is_Moving_Here(c.At), c.Here) << c.At.X << " " << c.At.Z;
}

TEST_F(Walking, OccupationMarksOfTheLocomotor) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {}, Coord(3008, 2624, 0));
    ASSERT_TRUE(Spot_Taken(Coord(2752, 2624, 0)));
    walk->Mark_All_Occupation_Bits(1);
    EXPECT_TRUE(Spot_Taken(Coord(2752, 2624, 0)));
    walk->Mark_All_Occupation_Bits(0);
    EXPECT_FALSE(Spot_Taken(Coord(2752, 2624, 0)));
}

TEST_F(Walking, AnEnterOrderMayTakeATakenSpot) {
    StepFoot transport(nullptr, RTTI_UNIT);
    transport.Location = Coord(2944, 2688, 0);
    Coord const spot(3008, 2624, 0);
    CellClass& cell = Map[spot];
    cell.OccupationFlags = cell.OccupationFlags | (1u << 2);
    for (bool enter : {false, true}) {
        delete Foot;
        Foot = nullptr;
        WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, spot);
        Foot->Mission = enter ? MISSION_ENTER : MISSION_MOVE;
        Foot->Destination = &transport;
        ASSERT_TRUE(walk->Mark_Head_To(spot));
        EXPECT_EQ(walk->HeadToCoord, enter ? spot : Coord(3008, 2752, 0)) << enter;
        Foot->Destination = nullptr;
    }
}

TEST_F(Walking, PiggybackingKeepsOneCarriedLocomotor) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {}, COORD_NONE);
    ILocomotion* out = nullptr;
    EXPECT_EQ(walk->End_Piggyback(&out), S_FALSE);
    EXPECT_EQ(walk->End_Piggyback(nullptr), E_POINTER);
    EXPECT_EQ(walk->Begin_Piggyback(nullptr), E_POINTER);
    MechLocomotionClass* first = new MechLocomotionClass;
    HoverLocomotionClass* second = new HoverLocomotionClass;
    first->AddRef();
    second->AddRef();
    EXPECT_EQ(walk->Begin_Piggyback(first), S_OK);
    EXPECT_EQ(walk->Begin_Piggyback(second), E_FAIL);
    EXPECT_EQ(walk->Piggybacker, static_cast<ILocomotion*>(first));
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(second->RefCount, 1);
    GUID id{};
    EXPECT_EQ(walk->Piggyback_CLSID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Mech);
    EXPECT_TRUE(walk->Is_Piggybacking());
    EXPECT_EQ(walk->End_Piggyback(&out), S_OK);
    EXPECT_EQ(out, static_cast<ILocomotion*>(first));
    EXPECT_FALSE(walk->Is_Piggybacking());
    EXPECT_EQ(walk->Piggyback_CLSID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Walk);
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);

    IPiggyback* face = nullptr;
    ASSERT_EQ(walk->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&face)), S_OK);
    EXPECT_EQ(face, static_cast<IPiggyback*>(walk));
    face->Release();
    void* none = nullptr;
    EXPECT_EQ(walk->QueryInterface(IID_IFlyControl, &none), E_NOINTERFACE);
}

TEST_F(Walking, NotOkToEndWhileProcessing) {
    WalkLocomotionClass* walk = Soldier(Coord(3000, 2624, 0), {}, Coord(3008, 2624, 0));
    walk->HeadToCoord = Coord(3008, 2624, 0);
    MechLocomotionClass* carried = new MechLocomotionClass;
    carried->AddRef();
    ASSERT_EQ(walk->Begin_Piggyback(carried), S_OK);
    carried->Release();
    bool during = true;
    Foot->OnCellStep = [&] {
        walk->Stop_Moving();
        during = walk->Is_Ok_To_End();
    };
    Run(1);
    EXPECT_FALSE(during);
    EXPECT_FALSE(walk->Is_Moving());
    EXPECT_TRUE(walk->Is_Ok_To_End());
}

TEST_F(Walking, TheRecordCarriesTheCarriedLocomotor) {
    WalkLocomotionClass* walk = Soldier(Coord(2752, 2624, 0), {FACING_E}, Coord(3008, 2624, 0));
    EXPECT_EQ(walk->Fetch_Object_Size(), 88);
    size_t const alone = sizeof(void*) + 88;
    {
        tv2test::MemoryStream stream;
        ASSERT_EQ(walk->Save(&stream, FALSE), S_OK);
        ASSERT_EQ(stream.bytes().size(), alone + 1);
        EXPECT_EQ(stream.bytes()[alone], 0);
    }
    MechLocomotionClass* carried = new MechLocomotionClass;
    carried->AddRef();
    carried->DestinationCoord = Coord(1, 2, 3);
    ASSERT_EQ(walk->Begin_Piggyback(carried), S_OK);
    carried->Release();
    tv2test::MemoryStream stream;
    ASSERT_EQ(walk->Save(&stream, FALSE), S_OK);
    std::vector<unsigned char> const bytes = stream.bytes();
    ASSERT_GT(bytes.size(), alone + 1 + sizeof(CLSID));
    EXPECT_EQ(bytes[alone], 1);
    CLSID saved{};
    std::memcpy(&saved, bytes.data() + alone + 1, sizeof saved);
    EXPECT_EQ(saved, LocomotionClass::CLSIDs::Mech);
    EXPECT_EQ(bytes.size(), alone + 1 + sizeof(CLSID) + sizeof(void*) + 72);

    stream.rewind();
    WalkLocomotionClass* loaded = new WalkLocomotionClass;
    loaded->AddRef();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    ASSERT_NE(loaded->Piggybacker, nullptr);
    MechLocomotionClass* again = dynamic_cast<MechLocomotionClass*>(loaded->Piggybacker);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DestinationCoord, Coord(1, 2, 3));
    EXPECT_EQ(loaded->DestinationCoord, walk->DestinationCoord);
    EXPECT_EQ(loaded->RefCount, 1);

    // A record cut before its flag byte is a failed load, not one that carries nothing.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + long(alone));
    tv2test::MemoryStream short_stream(cut);
    WalkLocomotionClass* other = new WalkLocomotionClass;
    other->AddRef();
    int const queued = Swizzler.Requests.Count();
    EXPECT_TRUE(FAILED(other->Load(&short_stream)));
    // Nothing of it stays queued to be patched after it is gone.
    EXPECT_EQ(Swizzler.Requests.Count(), queued);
    // Any flag byte but 1 carries nothing.
    std::vector<unsigned char> two(bytes.begin(), bytes.begin() + long(alone) + 1);
    two[alone] = 2;
    tv2test::MemoryStream two_stream(two);
    WalkLocomotionClass* fourth = new WalkLocomotionClass;
    fourth->AddRef();
    EXPECT_EQ(fourth->Load(&two_stream), S_OK);
    EXPECT_EQ(fourth->Piggybacker, nullptr);
    EXPECT_EQ(fourth->Release(), 0u);
    // A carried class nobody registered is refused.
    std::vector<unsigned char> foreign = bytes;
    foreign[alone + 1] ^= 0xFF;
    tv2test::MemoryStream foreign_stream(foreign);
    WalkLocomotionClass* third = new WalkLocomotionClass;
    third->AddRef();
    EXPECT_TRUE(FAILED(third->Load(&foreign_stream)));
    EXPECT_EQ(third->Piggybacker, nullptr);
    Swizzler.Requests.Clear();
    EXPECT_EQ(loaded->Release(), 0u);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(third->Release(), 0u);
}

TEST_F(Walking, SavedAndLoadedEveryFrameWalksTheSame) {
    std::vector<FacingType> const path = {FACING_E, FACING_SE, FACING_S};
    Coord const start(2752, 2624, 0), to(3264, 3136, 0);
    WalkLocomotionClass* walk = Soldier(start, path, to, 7.0);
    std::vector<std::string> straight;
    for (int i = 0; i < 140; ++i) {
        Run(1);
        straight.push_back(Row(*Foot, *walk));
    }
    tv2test::Make_Map(14, 14);
    delete Foot;
    Foot = nullptr;
    Frame = 100;
    walk = Soldier(start, path, to, 7.0);
    for (int i = 0; i < 140; ++i) {
        walk = Reloaded(Foot, walk);
        Run(1);
        ASSERT_EQ(Row(*Foot, *walk), straight[size_t(i)]) << "frame " << i;
    }
    EXPECT_FALSE(walk->Is_Moving());
}

} // namespace walk_test

namespace walk_test {

// The Windows release's records of the three locomotors: 60, 52 and 120 bytes, in both editions.
TEST(LocomotorLayouts, TheWindowsRecordsHaveTheReleasesSizes) {
    tv2port::install_original_tables(nullptr);
    struct Case {
        char const* Name;
        uint32_t Windows;
        uint32_t Native;
    } const cases[] = {
        {"WalkLocomotionClass", 60, 88}, {"MechLocomotionClass", 52, 72}, {"HoverLocomotionClass", 120, 136}};
    for (Case const& c : cases) {
        OriginalLayout const* layout = tv2port::layout(c.Name);
        ASSERT_NE(layout, nullptr) << c.Name;
        EXPECT_EQ(layout->i686_size, c.Windows) << c.Name;
        EXPECT_EQ(layout->native_size, c.Native) << c.Name;
    }
}

} // namespace walk_test
