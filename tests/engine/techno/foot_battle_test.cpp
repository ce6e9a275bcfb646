// Two armies of the demo's tanks left on Hunt fight each other without an order, the same way on
// every run; and a tank ordered across the map arrives and falls idle into Guard.
//
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/vanim.h"
#include "houses/house.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "locomotion/drive.h"
#include "save/register.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_battle_test {

struct Battle : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 62, 62));
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        ASSERT_NO_FATAL_FAILURE(Read_Demo_Tree_Rules(ini));
        // The demo's computer houses wait 300 frames between team rolls. The logs kept beside
        // these cases were written with no wait, a roll and its draw every frame: the checksums
        // follow the generator, and the fights and bases do not test the demo's tuning.
        Rule->TeamDelays.Clear();
        // The demo rules price no land yet: clear land the tanks may cross everywhere.
        tv2test::Clear_Land();
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        // The local player plays its house: in a campaign it is under player control.
        Own->PlayerControl = true;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        ASSERT_EQ(Register_Track_Locomotors(&drive_cookie, &ship_cookie), S_OK);
        Scen->RandomNumber = Random2Class(0xBA77);
        Frame = 0;
    }
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[0];
        while (Anims.Count() > 0) delete Anims[0];
        VoxelAnimClass::Init_Clear();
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
    // One frame of the logic, then the checksum of every techno's state.
    int Frame_Step() {
        Logic.AI();
        Process_Deferred_Deletion();
        Frame++;
        CRCEngine crc;
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->Compute_CRC(crc);
        // The generator's next draw, from a copy: the checksum must not move the game.
        Random2Class next = Scen->RandomNumber;
        crc(next());
        return crc.Value();
    }
    // A killed vehicle leaves the map and is deleted at the end of its frame; one still listed
    // with no health would be one whose death was not run.
    static int Alive(HouseClass const* house) {
        int count = 0;
        for (int i = 0; i < Units.Count(); i++) {
            if (Units[i]->IsAlive && Units[i]->Strength > 0 && Units[i]->House == house) count++;
        }
        return count;
    }
    // What one frame showed: shots leaving, shots ending, hits and deaths, in the order seen.
    struct Event {
        enum Kind { FIRE, LANDED, HIT, DEATH } kind;
        int frame;
        void const* who; // the shot, or the vehicle hit
        void const* by;  // the firer of a shot
    };
    void Watch(int frame) {
        std::vector<BulletClass*> now;
        for (int i = 0; i < Bullets.Count(); i++) now.push_back(Bullets[i]);
        for (BulletClass* bullet : now) {
            if (std::find(shots.begin(), shots.end(), bullet) == shots.end()) {
                events.push_back({Event::FIRE, frame, bullet, bullet->Owner});
                if (bullet->Owner != nullptr && bullet->Target != nullptr) {
                    int const off = short(
                        static_cast<unsigned short>(bullet->Owner->SecondaryFacing.Current().Raw -
                                                    bullet->Owner->GetTargetDirection(bullet->Target).Raw));
                    worst_aim = std::max(worst_aim, off < 0 ? -off : off);
                }
            }
        }
        for (BulletClass* bullet : shots) {
            if (std::find(now.begin(), now.end(), bullet) == now.end())
                events.push_back({Event::LANDED, frame, bullet, nullptr});
        }
        shots = now;
        for (auto& [unit, last] : health) {
            if (last == 0) continue;
            if (Units.ID(const_cast<UnitClass*>(unit)) == -1) {
                // Gone: it died this frame. Only its address is used from here on, and no cell
                // may still hold it.
                events.push_back({Event::HIT, frame, unit, nullptr});
                events.push_back({Event::DEATH, frame, unit, nullptr});
                last = 0;
                if (Map[cells[unit]].OccupierPtr == unit) left_on_cell++;
                continue;
            }
            if (unit->Strength < last) events.push_back({Event::HIT, frame, unit, nullptr});
            last = unit->Strength;
            cells[unit] = unit->Get_Cell();
        }
    }
    // Three tanks a side on Hunt, 24 cells apart; the frames' checksums until one side is gone.
    std::vector<int> Fight() {
        UnitTypeClass* type = Tank_Type();
        EXPECT_NE(type, nullptr);
        std::vector<int> log;
        if (type == nullptr) return log;
        // Every run starts from the same draws, frame and object numbers, and with the houses'
        // turn timers as a new house has them: the computer house's team roll draws when its
        // timer runs out.
        Scen->RandomNumber = Random2Class(0xBA77);
        Scen->UniqueIDCounter = 0;
        Frame = 0;
        for (HouseClass* house : {Own, Enemy}) {
            house->TeamTimer = 1;
            house->AITimer = 0;
            house->BuiltTimer = 1;
            house->FundsSpeechTimer = 1;
            house->LowPowerSpeechTimer = 1;
        }
        events.clear();
        shots.clear();
        health.clear();
        cells.clear();
        left_on_cell = 0;
        worst_aim = 0;
        for (int i = 0; i < 3; i++) {
            UnitClass* ours = new UnitClass(type, Own);
            EXPECT_TRUE(ours->Unlimbo(Centre(40, 44 + 2 * i), DirType{0, 0}));
            ours->Set_Mission(MISSION_HUNT);
            UnitClass* theirs = new UnitClass(type, Enemy);
            EXPECT_TRUE(theirs->Unlimbo(Centre(64, 44 + 2 * i), DirType{0, 0}));
            theirs->Set_Mission(MISSION_HUNT);
        }
        for (int i = 0; i < Units.Count(); i++) {
            health[Units[i]] = Units[i]->Strength;
            cells[Units[i]] = Units[i]->Get_Cell();
        }
        for (int frame = 0; frame < 3000; frame++) {
            log.push_back(Frame_Step());
            Watch(frame);
            if (Alive(Own) == 0 || Alive(Enemy) == 0) break;
        }
        return log;
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    std::vector<Event> events;
    std::vector<BulletClass*> shots;
    std::map<UnitClass const*, int> health;
    // Where each vehicle stood in the last frame it was seen, and the dead found still on it.
    std::map<UnitClass const*, Cell> cells;
    int left_on_cell = 0;
    // The largest turn between a firer's turret and its target's direction as a shot left.
    int worst_aim = 0;
    DWORD cookie = 0;
    DWORD drive_cookie = 0;
    DWORD ship_cookie = 0;
};

// The frames' checksums as kept beside the test, one line a frame; TV2_WRITE_BATTLE_LOG=1 writes
// them anew (only with a note on why they moved).
std::string Log_Lines(std::vector<int> const& log) {
    std::ostringstream out;
    char line[32];
    for (std::size_t i = 0; i < log.size(); i++) {
        std::snprintf(line, sizeof line, "%zu %08X\n", i + 1, unsigned(log[i]));
        out << line;
    }
    return out.str();
}

std::string Log_File() {
    return std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/foot_battle_" +
           (Expansion_Edition() ? "qm" : "tv2") + ".crc";
}

TEST_F(Battle, TwoArmiesOnHuntFightToTheEndTheSameWayEachRun) {
    std::vector<int> const first = Fight();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Alive(Own) == 0 || Alive(Enemy) == 0) << "the battle is decided inside 3,000 frames";
    EXPECT_LT(first.size(), 3000u);

    // Fire, then the shot lands in the frame a vehicle is hit, and deaths come on a hit.
    std::vector<Event> const trace = events;
    int fired = 0, hits = 0, deaths = 0;
    for (std::size_t i = 0; i < trace.size(); i++) {
        Event const& e = trace[i];
        if (e.kind == Event::FIRE) {
            fired++;
            EXPECT_NE(e.by, nullptr) << "a shot leaves a vehicle";
        } else if (e.kind == Event::LANDED) {
            bool left = false;
            for (std::size_t j = 0; j < i; j++)
                left |= trace[j].kind == Event::FIRE && trace[j].who == e.who && trace[j].frame < e.frame;
            EXPECT_TRUE(left) << "a shot lands in a later frame than it left, frame " << e.frame;
        } else if (e.kind == Event::HIT) {
            hits++;
            bool landed = false;
            for (Event const& other : trace) landed |= other.kind == Event::LANDED && other.frame == e.frame;
            EXPECT_TRUE(landed) << "a hit without a shot landing, frame " << e.frame;
        } else {
            deaths++;
            EXPECT_TRUE(i > 0 && trace[i - 1].kind == Event::HIT && trace[i - 1].who == e.who);
        }
    }
    EXPECT_GT(fired, 0);
    EXPECT_GT(hits, 0);
    EXPECT_GE(deaths, 3);
    // Every dead tank left its cell in the frame it died, and nothing with no health is listed.
    EXPECT_EQ(left_on_cell, 0);
    for (int i = 0; i < Units.Count(); i++) EXPECT_GT(Units[i]->Strength, 0);
    EXPECT_EQ(Units.Count(), 6 - deaths);
    // No shot left a turret turned more than 2048 (a sixteenth of a turn) off its target.
    EXPECT_LE(worst_aim, 2048);

    // The same start again gives the same frames.
    Process_Deferred_Deletion();
    while (Units.Count() > 0) delete Units[0];
    while (Bullets.Count() > 0) delete Bullets[0];
    while (Anims.Count() > 0) delete Anims[0];
    // The last wreck's debris is still in the air.
    VoxelAnimClass::Init_Clear();
    std::vector<int> const second = Fight();
    EXPECT_EQ(first, second);

    // And so do the other build and every earlier run: the log kept beside the test.
    std::string const lines = Log_Lines(first);
    char const* write = std::getenv("TV2_WRITE_BATTLE_LOG");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(Log_File(), std::ios::binary) << lines;
    }
    std::ifstream kept(Log_File(), std::ios::binary);
    ASSERT_TRUE(kept.good()) << Log_File();
    std::ostringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), lines);
}

TEST_F(Battle, ATankSentAcrossTheMapArrivesAndGuards) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    UnitClass* tank = new UnitClass(type, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(40, 50), DirType{0, 0}));
    tank->Assign_Destination(&At(60, 50), true);
    tank->Set_Mission(MISSION_MOVE);
    int const rate = tank->Current_Mission_Control()->Normal_Delay();
    int frames = 0, arrived = -1;
    while (frames < 3000 && tank->Get_Mission() != MISSION_GUARD) {
        Frame_Step();
        frames++;
        Coord const at = tank->Center_Coord();
        if (arrived < 0 && at.X == Centre(60, 50).X && at.Y == Centre(60, 50).Y) arrived = frames;
    }
    // Guard comes no later than the move mission's next turn after the arrival: its rate delay,
    // the draw of up to 2 more frames, and the frame that takes the queued mission up.
    ASSERT_GT(arrived, 0);
    EXPECT_GE(frames, arrived);
    EXPECT_LE(frames - arrived, rate + 3) << "arrived " << arrived << ", guard " << frames;
    EXPECT_EQ(tank->Get_Cell(), Cell(60, 50));
    EXPECT_EQ(tank->Get_Mission(), MISSION_GUARD);
    EXPECT_EQ(tank->Destination, nullptr);
    EXPECT_LT(frames, 3000);
}

// The whole trip, frame by frame: the drive as the track model gives it for the vehicle's speed
// and straight path, and Guard in the arrival frame itself. The move mission's own turns (every
// rate delay: the normal delay plus a draw of 0 to 2 from the scenario's generator) run before
// the locomotor in a vehicle's frame and would see it idle only at the next turn; the drive's
// arrival idles a vehicle on Move at once, and the vehicle's frame takes the queued Guard up.
TEST_F(Battle, TheTripsFramesAreTheDriveModelsAndGuardComesOnTheMissionsNextTurn) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    type->Accelerates = false;
    type->SlowdownDistance = 0;
    UnitClass* tank = new UnitClass(type, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(40, 50), DirType{64 << 8, 0}));
    Random2Class draws = Scen->RandomNumber;
    tank->Assign_Destination(&At(60, 50), true);
    tank->Set_Mission(MISSION_MOVE);
    int const normal = tank->Current_Mission_Control()->Normal_Delay();
    int const speed = tank->Get_Max_Speed();
    struct Row {
        int X, Y, Mission;
    };
    std::vector<Row> rows;
    for (int f = 0; f < 400; f++) {
        Frame_Step();
        rows.push_back({tank->Location.X, tank->Location.Y, int(tank->Get_Mission())});
    }
    int const frames = int(rows.size());
    std::ostringstream cases;
    cases << speed << " 0 " << Centre(40, 50).X << ' ' << Centre(40, 50).Y << ' ' << Centre(60, 50).X << ' '
          << Centre(60, 50).Y << ' ' << frames;
    for (int i = 0; i < 20; i++) cases << " 2";
    cases << '\n';
    tv2test::TempDir dir;
    std::string const path = dir.write("cases", cases.str());
    auto model = tv2test::run_child({"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/locomotion/drive_model.py",
                                     TV2_SOURCE_DIR, path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream line(model.output);
    std::string frame_text;
    int arrived = -1;
    for (int f = 0; f < frames && std::getline(line, frame_text, '|'); f++) {
        int x = 0, y = 0, dir = 0, track = 0, index = 0, accum = 0, done = 0;
        std::sscanf(frame_text.c_str(), "%d %d %d %d %d %d %d", &x, &y, &dir, &track, &index, &accum, &done);
        ASSERT_EQ(rows[size_t(f)].X, x) << "frame " << f + 1;
        ASSERT_EQ(rows[size_t(f)].Y, y) << "frame " << f + 1;
        if (done != 0 && arrived < 0) arrived = f + 1;
    }
    ASSERT_GT(arrived, 0);
    // The move mission's turns: frame 1, then a rate delay after each; the first after the arrival.
    int turn = 1;
    while (turn <= arrived) turn += normal + draws(0, 2);
    EXPECT_GT(turn, arrived + 1) << "the seed puts the mission's next turn after the arrival frame";
    int guard = -1;
    for (int f = 0; f < frames; f++)
        if (rows[size_t(f)].Mission == MISSION_GUARD) {
            guard = f + 1;
            break;
        }
    EXPECT_EQ(guard, arrived) << "the mission's next turn " << turn << ", normal delay " << normal;
    EXPECT_EQ(tank->Get_Cell(), Cell(60, 50));
    EXPECT_EQ(tank->Destination, nullptr);
}

// Two hundred tanks sent to seeded random cells again and again: a tank standing at a cell's centre
// stands alone there, and every heading is a cell or nothing.
TEST_F(Battle, TwoHundredTanksOnRandomMovesNeverShareACellAtRest) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    std::vector<UnitClass*> tanks;
    for (int i = 0; i < 200; i++) {
        UnitClass* tank = new UnitClass(type, Own);
        // Twenty rows of ten, two cells apart, inside the diamond of the map.
        ASSERT_TRUE(tank->Unlimbo(Centre(40 + 2 * (i % 10), 30 + 2 * (i / 10)), DirType{0, 0}));
        tank->Set_Mission(MISSION_GUARD);
        tanks.push_back(tank);
    }
    unsigned seed = 0x5EED;
    auto const draw = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    std::vector<Cell> starts;
    for (UnitClass const* tank : tanks) starts.push_back(tank->Get_Cell());
    for (int frame = 0; frame < 2000; frame++) {
        if (frame % 50 == 0) {
            for (UnitClass* tank : tanks) {
                if (draw(4) != 0) continue;
                Cell const cell = tank->Get_Cell();
                Cell const to(short(std::clamp(cell.X + draw(17) - 8, 34, 66)),
                              short(std::clamp(cell.Y + draw(17) - 8, 26, 74)));
                tank->Assign_Destination(&At(to.X, to.Y), true);
                tank->Set_Mission(MISSION_MOVE);
            }
        }
        Frame_Step();
        std::map<int, UnitClass const*> resting;
        for (UnitClass const* tank : tanks) {
            ASSERT_TRUE(tank->Destination == nullptr || tank->Destination->Fetch_RTTI() == RTTI_CELL);
            Coord const at = tank->Center_Coord();
            if (at.X % 256 != 128 || at.Y % 256 != 128) continue;
            int const key = (at.X / 256) * 1000 + at.Y / 256;
            auto const [slot, alone] = resting.emplace(key, tank);
            EXPECT_TRUE(alone) << "two tanks rest on cell " << at.X / 256 << "," << at.Y / 256 << " in frame "
                               << frame;
            if (!alone) return;
        }
    }
    int moved = 0;
    for (std::size_t i = 0; i < tanks.size(); i++) moved += tanks[i]->Get_Cell() != starts[i];
    EXPECT_GT(moved, 100) << "the orders were carried out";
}

} // namespace foot_battle_test

namespace foot_battle_test {

// Two computer houses' bases on the demo's 64 x 64 field and no orders: each house takes its
// turn (power, teams, the expert step, the production choices, the defeat test) for 3,000 frames;
// each frame's checksum takes in every techno, every house and the generator's next draw. Run in a
// child of its own, so the suite's earlier tests leave it nothing; the log kept beside the test is
// the same for every run and build (TV2_WRITE_BATTLE_LOG=1 writes it anew, only with a note).
TEST_F(Battle, DISABLED_TwoComputerBasesTakeTheirTurns) {
    Session.Type = GAME_SKIRMISH;
    Own->PlayerControl = false;
    // A yard, a power plant, a barracks and a factory a side, each on one cell.
    struct Part {
        char const* id;
        char const* keys;
    } const parts[] = {
        {"BASEYARD", "Strength=1000\r\nFactory=BuildingType\r\nPower=-10\r\n"},
        {"BASEPOWR", "Strength=800\r\nPower=100\r\n"},
        {"BASEBARR", "Strength=600\r\nFactory=InfantryType\r\nPower=-20\r\n"},
        {"BASEWEAP", "Strength=900\r\nFactory=UnitType\r\nPower=-30\r\n"},
    };
    for (int side = 0; side < 2; side++) {
        HouseClass* const house = side == 0 ? Own : Enemy;
        for (int i = 0; i < 4; i++) {
            BuildingTypeClass* const type = BuildingTypeClass::Find_Or_Make(parts[i].id);
            Load_Rules_Text(ArtINI, "[" + std::string(parts[i].id) + "]\r\nFoundation=1x1\r\n");
            HXINIClass keys;
            Load_Rules_Text(keys, "[" + std::string(parts[i].id) + "]\r\n" + parts[i].keys);
            ASSERT_TRUE(type->Read_INI(keys));
            BuildingClass* const building = new BuildingClass(type, house);
            // Put down as a scenario places its buildings.
            ++ScenarioInit;
            bool const placed = building->Unlimbo(Centre(side == 0 ? 12 : 52, 20 + 4 * i), DirType{0, 0});
            --ScenarioInit;
            ASSERT_TRUE(placed) << parts[i].id;
        }
    }
    for (int frame = 0; frame < 3000; frame++) {
        Logic.AI();
        Process_Deferred_Deletion();
        Frame++;
        CRCEngine crc;
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->Compute_CRC(crc);
        for (int i = 0; i < Houses.Count(); i++) Houses[i]->Compute_CRC(crc);
        Random2Class next = Scen->RandomNumber;
        crc(next());
        std::printf("bases %d %08X\n", frame + 1, unsigned(crc.Value()));
        // The parent reads these lines from output it shares with the engine's messages, which
        // must not land inside one.
        std::fflush(stdout);
    }
    EXPECT_FALSE(Own->IsDefeated);
    EXPECT_FALSE(Enemy->IsDefeated);
    std::fflush(stdout);
}

TEST(BattleBases, TwoComputerBasesRunThreeThousandFramesTheSameWayInEveryRun) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=Battle.DISABLED_TwoComputerBasesTakeTheirTurns"});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string lines;
    std::istringstream in(run.output);
    for (std::string text; std::getline(in, text);)
        if (text.rfind("bases ", 0) == 0) lines += text.substr(6) + "\n";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3000);
    std::string const file = std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/foot_battle_bases_" +
                             (Expansion_Edition() ? "qm" : "tv2") + ".crc";
    char const* write = std::getenv("TV2_WRITE_BATTLE_LOG");
    if (write != nullptr && std::string(write) == "1") std::ofstream(file, std::ios::binary) << lines;
    std::ifstream kept(file, std::ios::binary);
    ASSERT_TRUE(kept.good()) << file;
    std::ostringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), lines);
}

} // namespace foot_battle_test
