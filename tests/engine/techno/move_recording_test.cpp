// A played-back recording of move orders only: two houses of two tanks each, far apart, each tank
// sent to a cell of its own. The frame CRCs the playback logs are those of a python model that
// knows the frame CRC's terms, the drive on open ground, the numbers drawn when a tank is made,
// the missions' rate delays and the nearby scans' timer.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <regex>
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

namespace move_recording_test {

unsigned const Seed = 0x5EC0;
int const Frames = 600;

// One tank: its house, its start cell, the frame its order is due and the cell it is sent to.
// Every trip runs east along a row, and the two houses' rows lie more than 30 cells apart.
struct Trip {
    int House, X, Y, Frame, ToX, ToY;
};
Trip const Trips[] = {
    {0, 40, 30, 30, 56, 30},
    {0, 40, 34, 300, 50, 34},
    {1, 40, 66, 30, 55, 66},
    {1, 40, 62, 300, 47, 62},
};

struct MoveRecording : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 62, 62));
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        ASSERT_NO_FATAL_FAILURE(Read_Demo_Tree_Rules(ini));
        tv2test::Clear_Land();
        // The rules' reading deleted the houses.
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        // Both houses play: the playback executes the events of human houses only.
        Own->IsHuman = true;
        Enemy->IsHuman = true;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        ASSERT_EQ(Register_Track_Locomotors(&drive_cookie, &ship_cookie), S_OK);
        Frame = 0;
    }
    void TearDown() override {
        Session.RecordFile.Close();
        Session.RecordingFlag = 0;
        while (Bullets.Count() > 0) delete Bullets[0];
        CoRevokeClassObject(cookie);
        CoRevokeClassObject(drive_cookie);
        CoRevokeClassObject(ship_cookie);
        Frame = 0;
        local.reset();
        Battlefield::TearDown();
    }
    static UnitTypeClass* Tank_Type() {
        int const index = UnitTypeClass::From_Name("DTANK");
        EXPECT_GE(index, 0);
        return index < 0 ? nullptr : UnitTypes[index];
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    DWORD cookie = 0;
    DWORD drive_cookie = 0;
    DWORD ship_cookie = 0;
};

// The recording: for every frame a count and that many events.
std::string Recording(std::vector<EventClass> const& orders, int frames) {
    std::string out;
    for (int frame = 0; frame <= frames; frame++) {
        int count = 0;
        for (EventClass const& event : orders) count += event.Frame == frame;
        out.append(reinterpret_cast<char const*>(&count), sizeof count);
        for (EventClass const& event : orders) {
            if (event.Frame == frame) out.append(reinterpret_cast<char const*>(&event), sizeof event);
        }
    }
    return out;
}

// Played back in a child, whose log goes to standard error; the frame loop is the game's: the
// ground layer sorted, the logic, the playback's CRC and due events, the next frame. The child
// also names the rule values the model needs and the frame each tank came to rest.
TEST_F(MoveRecording, DISABLED_Play) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    type->Accelerates = false;
    type->SlowdownDistance = 0;
    Scen->RandomNumber = Random2Class(Seed);
    std::vector<EventClass> orders;
    std::vector<UnitClass*> tanks;
    for (Trip const& trip : Trips) {
        HouseClass* house = trip.House == 0 ? Own : Enemy;
        UnitClass* tank = new UnitClass(type, house);
        ASSERT_TRUE(tank->Unlimbo(Centre(trip.X, trip.Y), DirType{64 << 8, 0}));
        tank->Set_Mission(MISSION_GUARD);
        EventClass order(house->ID, TargetClass(tank), MISSION_MOVE, TargetClass(),
                         TargetClass(&At(trip.ToX, trip.ToY)), TargetClass());
        order.Frame = trip.Frame;
        orders.push_back(order);
        tanks.push_back(tank);
    }
    std::fprintf(stderr, "values %d %d %d %d %d %d\n", int(RTTI_UNIT), tanks[0]->Get_Max_Speed(),
                 MissionControl[MISSION_GUARD].Normal_Delay(), MissionControl[MISSION_MOVE].Normal_Delay(),
                 Rule->NormalTargetingDelay, int(type->OpportunityFire));
    tree.data_file("RECORD.BIN", Recording(orders, Frames));
    ASSERT_TRUE(Session.RecordFile.Open(READ));
    Session.RecordingFlag = 2;
    std::vector<int> arrived(tanks.size(), -1);
    for (Frame = 0; Frame <= Frames && GameActive;) {
        DisplayClass::Layer[LAYER_GROUND].Sort();
        Logic.AI();
        for (std::size_t i = 0; i < tanks.size(); i++) {
            Trip const& trip = Trips[i];
            if (arrived[i] < 0 && Frame > trip.Frame && tanks[i]->Get_Mission() == MISSION_GUARD &&
                tanks[i]->Center_Coord() == Centre(trip.ToX, trip.ToY))
                arrived[i] = Frame;
        }
        Queue_AI();
        Frame++;
        Process_Deferred_Deletion();
    }
    EXPECT_TRUE(GameActive);
    for (std::size_t i = 0; i < tanks.size(); i++) {
        std::fprintf(stderr, "arrived %d %d\n", int(i), arrived[i]);
        EXPECT_EQ(tanks[i]->Destination, nullptr);
    }
}

TEST(MoveRecordingCrc, ThePlaybacksFrameCrcsAndArrivalsAreTheModels) {
    tv2test::ChildResult const run = tv2test::run_child(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=MoveRecording.DISABLED_Play"},
        {{"TV2_NATIVE_CRC_LOG", "1"}, {"TV2_NATIVE_DEBUG_LOG", "1"}});
    ASSERT_EQ(run.status, 0) << run.output;
    std::regex const kept("^(crc [0-9]+ [0-9a-f]{8}|arrived [0-9]+ -?[0-9]+)$");
    std::regex const values("^values( -?[0-9]+){6}$");
    std::string lines, given;
    std::istringstream in(run.output);
    for (std::string text; std::getline(in, text);) {
        if (std::regex_match(text, kept)) lines += text + "\n";
        if (std::regex_match(text, values)) given = text.substr(7);
    }
    ASSERT_FALSE(given.empty()) << run.output;

    std::vector<std::string> argv = {"/usr/bin/python3",
                                     TV2_SOURCE_DIR "/tests/engine/techno/move_recording_model.py",
                                     TV2_SOURCE_DIR,
                                     Expansion_Edition() ? "qm" : "tv2",
                                     std::to_string(Seed),
                                     std::to_string(Frames),
                                     "00"};
    std::istringstream words(given);
    for (std::string word; words >> word;) argv.push_back(word);
    for (Trip const& trip : Trips) {
        argv.push_back(std::to_string(trip.X) + "," + std::to_string(trip.Y) + "," +
                       std::to_string(trip.Frame) + "," + std::to_string(trip.ToX) + "," +
                       std::to_string(trip.ToY));
    }
    tv2test::ChildResult const model = tv2test::run_child(argv);
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(lines, model.output);
    // Every tank drove: each came to rest after its order, the far trips later than the near ones.
    std::regex const arrival("arrived ([0-9]+) (-?[0-9]+)");
    std::vector<int> frames;
    for (std::sregex_iterator it(lines.begin(), lines.end(), arrival), end; it != end; ++it)
        frames.push_back(std::stoi((*it)[2]));
    ASSERT_EQ(frames.size(), std::size(Trips));
    for (std::size_t i = 0; i < frames.size(); i++) EXPECT_GT(frames[i], Trips[i].Frame) << "tank " << i;
}

} // namespace move_recording_test
