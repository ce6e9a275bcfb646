// A played-back recording of planning events: a tank given three planned moves in planning mode,
// the plan closed into a loop back to its first cell and committed. The tank walks the loop for
// ever; the frame checksums of the playback are the same each run and in every build (the log
// kept beside the test).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "input/planning.h"
#include "locomotion/drive.h"
#include "save/register.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace planning_recording_test {

unsigned const Seed = 0x91A7;
int const Frames = 1500;

// The loop's three cells, in the order planned, and the tank's start.
int const Loop[3][2] = {{44, 30}, {50, 36}, {44, 40}};
int const StartX = 38, StartY = 30;

struct PlanRecording : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 62, 62));
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        ASSERT_NO_FATAL_FAILURE(Read_Demo_Tree_Rules(ini));
        // The demo's computer houses wait 300 frames between team rolls; the kept log was
        // written with a roll and its draw every frame, and the loop does not test the tuning.
        Rule->TeamDelays.Clear();
        tv2test::Clear_Land();
        // The rules' reading deleted the houses.
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        Own->IsHuman = true;
        Own->PlayerControl = true;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        ASSERT_EQ(Register_Track_Locomotors(&drive_cookie, &ship_cookie), S_OK);
        Frame = 0;
    }
    void TearDown() override {
        Planning_Reset_State();
        Session.RecordFile.Close();
        Session.RecordingFlag = 0;
        DoList.Clear();
        while (Bullets.Count() > 0) delete Bullets[0];
        CoRevokeClassObject(cookie);
        CoRevokeClassObject(drive_cookie);
        CoRevokeClassObject(ship_cookie);
        Frame = 0;
        local.reset();
        Battlefield::TearDown();
    }

    // The recording: for every frame a count and that many events.
    static std::string Recording(std::vector<EventClass> const& events, int frames) {
        std::string out;
        for (int frame = 0; frame <= frames; frame++) {
            int count = 0;
            for (EventClass const& event : events) count += event.Frame == frame;
            out.append(reinterpret_cast<char const*>(&count), sizeof count);
            for (EventClass const& event : events) {
                if (event.Frame == frame) out.append(reinterpret_cast<char const*>(&event), sizeof event);
            }
        }
        return out;
    }

    // One playback from the start: the frame checksums, and the cells the tank stood in, each
    // once per stay.
    void Play(std::vector<unsigned>& crcs, std::vector<Cell>& trace) {
        int const index = UnitTypeClass::From_Name("DTANK");
        ASSERT_GE(index, 0);
        UnitTypeClass* type = UnitTypes[index];
        Scen->RandomNumber = Random2Class(Seed);
        Frame = 0;
        UnitClass* tank = new UnitClass(type, Own);
        ASSERT_TRUE(tank->Unlimbo(Centre(StartX, StartY), DirType{0, 0}));
        tank->Set_Mission(MISSION_GUARD);
        std::vector<EventClass> events;
        for (int i = 0; i < 3; i++) {
            EventClass order(Own->ID, TargetClass(tank), MISSION_MOVE, TargetClass(),
                             TargetClass(&At(Loop[i][0], Loop[i][1])), TargetClass());
            order.EventData.MegaMission.IsPlanningEvent = 1;
            order.Frame = 10 + i;
            events.push_back(order);
        }
        EventClass connect(Own->ID, EVENT_PLANCONNECT, TargetClass(tank),
                           TargetClass(&At(Loop[0][0], Loop[0][1])));
        connect.Frame = 14;
        events.push_back(connect);
        EventClass commit(Own->ID, EVENT_PLANCOMMIT);
        commit.Frame = 16;
        events.push_back(commit);
        tree.data_file("RECORD.BIN", Recording(events, Frames));
        ASSERT_TRUE(Session.RecordFile.Open(READ));
        Session.RecordingFlag = 2;
        crcs.clear();
        trace.clear();
        // The frame as the main loop runs it, with planning's flushes and upkeep in their places.
        for (Frame = 0; Frame <= Frames && GameActive;) {
            DisplayClass::Layer[LAYER_GROUND].Sort();
            Logic.AI();
            Planning_Flush_Events();
            Queue_AI();
            Planning_Flush_Events();
            crcs.push_back(GameCRC);
            Cell const cell = tank->Get_Cell();
            if (trace.empty() || !(trace.back() == cell)) trace.push_back(cell);
            Frame++;
            Process_Deferred_Deletion();
            Planning_Update();
        }
        EXPECT_TRUE(GameActive);
        PlanningTokenClass const* const token = tank->PlanningToken;
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->Node_Count(), 3);
        EXPECT_EQ(token->Get_Loop_Start(), 0);
        Session.RecordFile.Close();
        Session.RecordingFlag = 0;
        DoList.Clear();
        Planning_Reset_State();
        delete tank;
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    DWORD cookie = 0;
    DWORD drive_cookie = 0;
    DWORD ship_cookie = 0;
};

std::string Log_File() {
    return std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/planning_recording_" +
           (Expansion_Edition() ? "qm" : "tv2") + ".crc";
}

// Played in a child of its own, so that each playback starts from a fresh program: the frame
// checksums and the number of rounds of the loop the tank's cells made, in the loop's order.
TEST_F(PlanRecording, DISABLED_Play) {
    std::vector<unsigned> crcs;
    std::vector<Cell> trace;
    ASSERT_NO_FATAL_FAILURE(Play(crcs, trace));
    int next = 0, rounds = 0;
    for (Cell const& cell : trace) {
        if (cell == Cell(Loop[next][0], Loop[next][1])) {
            next = (next + 1) % 3;
            rounds += next == 0;
        }
    }
    std::printf("rounds %d cells %zu\n", rounds, trace.size());
    for (std::size_t i = 0; i < crcs.size(); i++) std::printf("crc %zu %08x\n", i, crcs[i]);
}

TEST(PlanRecordingCrc, ATankWalksItsPlannedLoopRoundAndRoundTheSameWayEachRun) {
    auto const play = [] {
        tv2test::ChildResult const run =
            tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                "--gtest_filter=PlanRecording.DISABLED_Play"});
        EXPECT_EQ(run.status, 0) << run.output;
        std::string lines;
        std::istringstream in(run.output);
        for (std::string text; std::getline(in, text);) {
            if (text.rfind("crc ", 0) == 0 || text.rfind("rounds ", 0) == 0) lines += text + "\n";
        }
        return lines;
    };
    std::string const first = play();
    ASSERT_FALSE(first.empty());
    int rounds = 0;
    ASSERT_EQ(std::sscanf(first.c_str(), "rounds %d", &rounds), 1) << first.substr(0, 200);
    EXPECT_GE(rounds, 3);
    EXPECT_EQ(play(), first);
    // And so do the other build and every earlier run: the log kept beside the test.
    char const* write = std::getenv("TV2_WRITE_PLAN_LOG");
    if (write != nullptr && std::string(write) == "1") std::ofstream(Log_File(), std::ios::binary) << first;
    std::ifstream kept(Log_File(), std::ios::binary);
    ASSERT_TRUE(kept.good()) << Log_File();
    std::ostringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), first);
}

} // namespace planning_recording_test
