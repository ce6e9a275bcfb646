// The walk locomotor: a soldier's walk frame by frame against hand-worked tables and the python3
// model beside this file, the step's answers to refusing cells, tubes and failed searches, the
// spot reservation, piggybacking and the record with and without a carried locomotor.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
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
#include "winerror.h"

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
        VocGlobalPlays.Clear();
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
        VocGlobalPlays.Clear();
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
        for (Coord const& t : c.Taken) {
            CellClass& cell = Map[t];
            cell.OccupationFlags = cell.OccupationFlags | (1u << CellClass::Spot_Index(t));
        }
        WalkLocomotionClass* walk = Soldier(c.Start, c.Path, c.To, c.Speed);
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
