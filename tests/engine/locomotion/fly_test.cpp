// The fly locomotor: a flight frame by frame against the python3 model beside this file, the fall
// of a dead or unpowered aircraft, take-off and landing, the orders' edge cases, the drawing keys
// and queries, the self-guided flyer's choice and the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/fly.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/locomotion/flight_foot.h"
#include "tests/engine/locomotion/flight_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/unittype.h"
#include "winerror.h"

namespace fly_test {

using tv2test::FlightFoot;

using flight_world::At;
using flight_world::Centre;

struct Flying : flight_world::FlightWorld {
    void SetUp() override {
        FlightWorld::SetUp();
        Type = new AircraftTypeClass("TESTJET");
        Type->Speed = 30;
        Type->FlightLevel = 500;
        Type->SlowdownDistance = 1000;
        Type->Landable = true;
        Type->AuxSound1 = 11;
        Type->AuxSound2 = 12;
        Type->ImpactLandSound = 13;
        Type->ImpactWaterSound = 14;
        tv2test::HeardSounds.Clear();
    }
    // An aircraft at the point, its body facing `facing`, flying at its level after a take-off.
    FlyLocomotionClass* Aircraft(Coord const& at, unsigned facing = 16384) {
        delete Foot;
        Foot = new FlightFoot;
        Foot->Type = Type;
        Foot->Location = at;
        // Turned at once, so that the flight depends on the locomotor alone.
        Foot->PrimaryFacing.Set_ROT(0);
        Foot->SecondaryFacing.Set_ROT(0);
        Foot->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing), 0});
        FlyLocomotionClass* fly = tv2test::Give_Locomotor<FlyLocomotionClass>(Foot);
        fly->FlightLevel = at.Z > 0 ? Type->FlightLevel : 0;
        return fly;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    AircraftTypeClass* Type = nullptr;
};

std::string Row(FootClass const& foot, FlyLocomotionClass const& fly) {
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %d %.17g %.17g %d %d", foot.Location.X, foot.Location.Y,
                  foot.Location.Z, fly.CurrentSpeed, fly.TargetSpeed, int(fly.IsLanding), int(fly.IsMoving));
    return line;
}

TEST_F(Flying, EqualsTheModelFrameByFrame) {
    struct Course {
        Coord From;
        Coord To;
    };
    // East, a long slant south-east, north-west and nearly north.
    std::vector<Course> const courses = {{Centre(10, 30, 500), Centre(30, 30)},
                                         {Centre(10, 20, 500), Centre(30, 29)},
                                         {Centre(40, 40, 500), Centre(27, 23)},
                                         {Centre(30, 50, 500), Centre(33, 31)}};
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
    for (int speed : {5, 12, 30, 50}) {
        for (Course const& course : courses) {
            Type->Speed = speed;
            FlyLocomotionClass* fly = Aircraft(course.From);
            unsigned const facing = walkstep::Direction_To(course.From, course.To).Raw;
            Foot->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing), 0});
            fly->Move_To(course.To);
            int const frames = 5400 / speed + 120;
            text << "case " << course.From.X << " " << course.From.Y << " " << course.From.Z << " "
                 << course.To.X << " " << course.To.Y << " " << course.To.Z << " " << speed << " "
                 << Type->FlightLevel << " " << Type->SlowdownDistance << " " << facing << " " << frames
                 << "\n";
            for (int i = 0; i < frames; ++i) {
                Run(1);
                engine.push_back(Row(*Foot, *fly));
                // Ten steps of a tenth from a standstill: the sum falls short of 1.0 by one unit in
                // the last place, so full speed is reached on the eleventh frame.
                if (i == 9) {
                    EXPECT_EQ(fly->CurrentSpeed, 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1);
                }
                if (i == 10) {
                    EXPECT_EQ(fly->CurrentSpeed, 1.0);
                }
            }
            // Landed in the destination's cell, the order done. A slower flyer stops short: near
            // the point its speed fraction times its speed truncates to no step (below 0.2 at 5,
            // and a step of 1 on a slant moves neither X nor Y), as the model shows too.
            if (speed >= 30) {
                EXPECT_EQ(Foot->Location.Z, 0) << speed;
                EXPECT_EQ(Foot->Get_Cell(), Cell_Of(course.To)) << speed;
                EXPECT_FALSE(fly->IsMoving) << speed;
            }
            AircraftTracker.Clear();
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
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/locomotion/fly_model.py",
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

TEST_F(Flying, TheSpeedHalvesAtOnceNearTheEnd) {
    // 80 leptons short of the point, flying at a tenth: the wanted speed would be under 0.1.
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 500) - Coord(80, 0, 0));
    fly->Move_To(Centre(20, 20));
    fly->CurrentSpeed = 0.4;
    fly->TargetSpeed = 0.4;
    Foot->Locomotor->Process();
    // 0.4 moves 12 leptons, leaving 68: the speed is halved to 0.2, then steps down by 0.1.
    EXPECT_EQ(Foot->Location.X, Centre(20, 20).X - 68);
    EXPECT_DOUBLE_EQ(fly->CurrentSpeed, 0.1);
}

TEST_F(Flying, ADropshipNearItsPointTakesAThirdOfItsLevel) {
    Type->IsDropship = true;
    Type->FlightLevel = 600;
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 600) - Coord(900, 0, 0));
    fly->Move_To(Centre(20, 20));
    Foot->Locomotor->Process();
    EXPECT_EQ(fly->FlightLevel, 200);
    // Farther than the slowing distance it keeps its level.
    FlyLocomotionClass* far = Aircraft(Centre(20, 20, 600) - Coord(1100, 0, 0));
    far->Move_To(Centre(20, 20));
    Foot->Locomotor->Process();
    EXPECT_EQ(far->FlightLevel, 600);
}

TEST_F(Flying, ADeadAircraftComesDownOnlyByItsFall) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 200));
    fly->Move_To(Centre(30, 20));
    Foot->Strength = 0;
    int fall = 0;
    int frames = 0;
    while (Foot->Deleted == 0 && frames < 100) {
        int const before = Foot->Location.Z;
        Run(1);
        frames++;
        fall++;
        EXPECT_EQ(fly->FallSpeed, fall);
        if (Foot->Deleted == 0) {
            EXPECT_GE(Foot->Location.Z, 1) << frames;
            EXPECT_LT(Foot->Location.Z, before) << frames;
        }
    }
    ASSERT_EQ(Foot->Deleted, 1);
    EXPECT_TRUE(Foot->Hits.empty());
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 13);
}

TEST_F(Flying, AnUnpoweredAircraftFallsFasterAndIsDestroyedOnImpact) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 300));
    Foot->Locomotor->Power_Off();
    std::vector<int> heights;
    for (int i = 0; i < 30 && Foot->Hits.empty(); ++i) {
        Run(1);
        heights.push_back(Foot->Location.Z);
    }
    // 3, 6, 9, ... leptons a frame: 297, 291, 282, 270, 255, 237, 216, 192, 165, 135, 102, 66, 27.
    std::vector<int> const expected = {297, 291, 282, 270, 255, 237, 216, 192, 165, 135, 102, 66, 27, 0};
    EXPECT_EQ(heights, expected);
    ASSERT_EQ(Foot->Hits.size(), 1u);
    EXPECT_EQ(Foot->Hits[0].Damage, 100);
    EXPECT_EQ(Foot->Hits[0].Warhead, Rule->C4Warhead);
    EXPECT_EQ(Foot->Deleted, 0);
    (void)fly;
}

TEST_F(Flying, PowerOffOnAStillLocomotorOnlyCutsThePower) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 300));
    Random2Class const before = Scen->RandomNumber;
    EXPECT_FALSE(fly->Power_Off());
    EXPECT_FALSE(fly->Powered);
    EXPECT_FALSE(fly->IsTumbling);
    EXPECT_EQ(fly->SpinRate, 0);
    EXPECT_TRUE(Foot->Destinations.empty());
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position);
    // Moving, it tumbles with a spin of 20 to 30 steps either way.
    FlyLocomotionClass* moving = Aircraft(Centre(20, 20, 300));
    moving->Move_To(Centre(30, 20));
    moving->Power_Off();
    EXPECT_TRUE(moving->IsTumbling);
    EXPECT_GE(std::abs(moving->SpinRate), 20);
    EXPECT_LE(std::abs(moving->SpinRate), 30);
    EXPECT_EQ(moving->FallSpeed, 0);
}

TEST_F(Flying, OrdersWhileLandingAndTakingOff) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 300));
    fly->Move_To(Centre(25, 20));
    fly->Land();
    ASSERT_TRUE(fly->IsLanding);
    // Another point of the same cell is ignored while landing.
    fly->Move_To(Centre(25, 20) + Coord(40, 40, 0));
    EXPECT_EQ(fly->DestinationCoord, Centre(25, 20));
    EXPECT_TRUE(fly->IsLanding);
    // A point elsewhere takes it off again.
    fly->Move_To(Centre(28, 20));
    EXPECT_TRUE(fly->IsTakingOff);
    EXPECT_FALSE(fly->IsLanding);
    // Told to come down while taking off, it lands where it is.
    fly->Move_To(COORD_NONE);
    EXPECT_TRUE(fly->IsLanding);
    EXPECT_FALSE(fly->IsTakingOff);
    EXPECT_EQ(fly->DestinationCoord, Foot->Location);
}

TEST_F(Flying, TakeOffRunsOnceThenTheClimb) {
    for (bool loaded : {false, true}) {
        FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 0));
        Foot->Answering = true;
        Foot->Answers.Loaded = loaded;
        fly->Move_To(Centre(30, 20));
        ASSERT_TRUE(fly->IsTakingOff);
        EXPECT_EQ(fly->FlightLevel, 500);
        Run(1);
        // The first frame climbs, then the take-off is processed and its flags cleared.
        EXPECT_FALSE(fly->IsTakingOff);
        EXPECT_FALSE(fly->IsLanding);
        int const rate = loaded ? 10 : 20;
        EXPECT_EQ(Foot->Location.Z, rate);
        Run(3);
        EXPECT_EQ(Foot->Location.Z, 4 * rate);
        // Every answer was handed back.
        EXPECT_EQ(Foot->Answers.Count, 0);
        AircraftTracker.Clear();
    }
}

TEST_F(Flying, ReorderedInMidDescentTheTurretFollowsAboveTwoThirds) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 400));
    fly->Move_To(Centre(20, 20));
    fly->Land();
    Foot->SecondaryFacing.Set(DirType{0, 0});
    Foot->PrimaryFacing.Set_Desired(DirType{0x4000, 0});
    fly->Move_To(Centre(30, 20));
    ASSERT_TRUE(fly->IsTakingOff);
    // 400 of a span of 500 is above two thirds (500 - 166 = 334).
    fly->Process_Take_Off();
    EXPECT_EQ(Foot->SecondaryFacing.Desired().Raw, 0x4000);
    // At 300 (between a half and two thirds) the body turns to the point and the speed is full.
    Foot->Location.Z = 300;
    Foot->SecondaryFacing.Set(DirType{0, 0});
    fly->Process_Take_Off();
    EXPECT_EQ(Foot->SecondaryFacing.Desired().Raw, 0);
    EXPECT_EQ(fly->TargetSpeed, 1.0);
    EXPECT_EQ(Foot->PrimaryFacing.Desired().Raw, walkstep::Direction_To(Foot->Location, Centre(30, 20)).Raw);
}

TEST_F(Flying, TouchdownEffectsPlayOncePerLanding) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 400));
    fly->Move_To(Centre(20, 20));
    fly->Land();
    int played_at = -1;
    for (int i = 0; i < 40 && fly->IsLanding; ++i) {
        Run(1);
        if (tv2test::HeardSounds.Count() > 0 && played_at < 0) played_at = i;
    }
    EXPECT_FALSE(fly->IsLanding);
    EXPECT_EQ(Foot->Location.Z, 0);
    int twelves = 0;
    for (int i = 0; i < tv2test::HeardSounds.Count(); ++i) twelves += tv2test::HeardSounds[i].Sound == 12;
    EXPECT_EQ(twelves, 1);
}

TEST_F(Flying, ADropshipTouchesDownOnlyWithItsNoseLevel) {
    Type->IsDropship = true;
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 0));
    fly->DestinationCoord = Centre(20, 20);
    fly->IsMoving = true;
    fly->IsLanding = true;
    Foot->PitchAngle = 0.05f;
    // 0.05 comes down by 0.02 a frame: 0.03, 0.01, 0 on the third frame, which touches down.
    EXPECT_FALSE(fly->Process_Landing());
    EXPECT_FALSE(fly->Process_Landing());
    EXPECT_TRUE(fly->Process_Landing());
    EXPECT_EQ(Foot->PitchAngle, 0.0f);
    EXPECT_FALSE(fly->IsLanding);
}

TEST_F(Flying, LandingMarksRaiseTheNeighboursOnce) {
    auto land = [&](FlyLocomotionClass* fly, Cell const& cell) {
        Foot->Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        fly->DestinationCoord = Foot->Location;
        fly->IsLanding = true;
        ASSERT_TRUE(fly->Process_Landing());
    };
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 0));
    land(fly, At(20, 20));
    land(fly, At(20, 20));
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(Map[Adjacent_Cell(At(20, 20), FacingType(f))].NeighbourCount, 1) << f;
    EXPECT_EQ(Map[At(20, 20)].NeighbourCount, 0);
    land(fly, At(30, 25));
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(Map[Adjacent_Cell(At(20, 20), FacingType(f))].NeighbourCount, 0) << f;
        EXPECT_EQ(Map[Adjacent_Cell(At(30, 25), FacingType(f))].NeighbourCount, 1) << f;
    }
    EXPECT_EQ(Foot->CountedCell, At(30, 25));
}

TEST_F(Flying, AStraferNearItsTargetKeepsItsFacingWhenTheTargetIsFarOffTheNose) {
    struct Case {
        int Off; // the target's direction from the nose
        bool Turns;
    };
    for (Case const c : {Case{0x2001, false}, Case{0x2000, true}, Case{-0x2001, false}, Case{0x1000, true}}) {
        FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 500));
        Foot->Answering = true;
        Foot->Answers.Strafe = true;
        Coord const target = Centre(20, 20) + Coord(600, 0, 0);
        unsigned const toward = walkstep::Direction_To(Foot->Location, target).Raw;
        Foot->PrimaryFacing.Set(DirType{static_cast<unsigned short>(toward - c.Off), 0});
        fly->Nearing_Target(true, target);
        EXPECT_EQ(Foot->PrimaryFacing.Desired().Raw == toward, c.Turns) << c.Off;
    }
}

TEST_F(Flying, DrawingKeysAndQueries) {
    Type->PitchAngle = 0.2;
    Type->PitchSpeed = 0.5;
    Type->RollAngle = 0.1;
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 300));
    // A null key draws the same.
    Foot->SecondaryFacing.Set(DirType{0x3000, 0});
    fly->CurrentSpeed = 0.8;
    int key = 0;
    Matrix3D const keyed = fly->Draw_Matrix(&key);
    Matrix3D const plain = fly->Draw_Matrix(nullptr);
    EXPECT_EQ(std::memcmp(&keyed, &plain, sizeof keyed), 0);
    // (0x30 + 4) & 0xF8 = 0x30, pitched: | 4.
    EXPECT_EQ(key, 0x30 | 4);
    // Exactly the pitch speed is not pitched.
    fly->CurrentSpeed = 0.5;
    key = 0;
    fly->Draw_Matrix(&key);
    EXPECT_EQ(key, 0x30);
    // A facing of 255 in eight bits adds nothing.
    Foot->SecondaryFacing.Set(DirType{0xFF00, 0});
    key = 0;
    fly->Draw_Matrix(&key);
    EXPECT_EQ(key, 0);
    // Landed: the facing's rotation only, whatever the speed.
    Foot->Location.Z = 0;
    fly->CurrentSpeed = 1.0;
    Foot->SecondaryFacing.Set(DirType{0x4000, 0});
    Matrix3D const landed = fly->Draw_Matrix(nullptr);
    Matrix3D identity;
    identity.Make_Identity();
    float const* got = reinterpret_cast<float const*>(&landed);
    float const* want = reinterpret_cast<float const*>(&identity);
    for (size_t i = 0; i < sizeof(Matrix3D) / sizeof(float); ++i) EXPECT_EQ(got[i], want[i]) << i;
    // A dropship's shadow stands on the flat ramp.
    Map[Foot->Location].SlopeIndex = 3;
    key = 0;
    fly->Shadow_Matrix(&key);
    EXPECT_EQ(key, 3 * 32 + 8);
    Type->IsDropship = true;
    key = 0;
    fly->Shadow_Matrix(&key);
    EXPECT_EQ(key, 8);
    // The nose still up keeps it moving; landing answers 1 even while taking off.
    EXPECT_FALSE(fly->Is_Moving());
    Foot->PitchAngle = 0.1f;
    EXPECT_TRUE(fly->Is_Moving());
    fly->IsLanding = fly->IsTakingOff = true;
    EXPECT_EQ(fly->Get_Status(), 1);
    fly->IsLanding = false;
    EXPECT_EQ(fly->Get_Status(), 0);
    fly->IsTakingOff = false;
    EXPECT_EQ(fly->Get_Status(), 2);
    Foot->PitchAngle = 0.0f;
    EXPECT_EQ(fly->Get_Status(), 3);
    EXPECT_EQ(fly->Shadow_Point().Y, 0);
}

TEST_F(Flying, ASelfGuidedFlyerPicksItsPrey) {
    Type->HunterSeeker = true;
    HouseTypeClass* country = new HouseTypeClass("TESTLAND");
    HouseTypeClass* bystander = new HouseTypeClass("TESTPASSIVE");
    bystander->MultiplayPassive = true;
    HouseClass* mine = new HouseClass(country);
    mine->IsHuman = true;
    HouseClass* theirs = new HouseClass(country);
    HouseClass* passive = new HouseClass(bystander);
    UnitTypeClass* tank = new UnitTypeClass("TESTTANK");
    tank->LegalTarget = true;
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 500));
    Foot->House = mine;
    {
        FlightFoot soldier(RTTI_INFANTRY, theirs);
        FlightFoot wagon(RTTI_UNIT, passive);
        FlightFoot friendly(RTTI_UNIT, mine);
        for (FlightFoot* f : {&soldier, &wagon, &friendly}) f->Type = tank;
        GameType const kept = Session.Type;
        // Multiplayer, owned by a human: the combat object of a house that is not passive first.
        Session.Type = GAME_IPX;
        for (int round = 0; round < 4; ++round) {
            Foot->Target = nullptr;
            fly->Acquire_Hunter_Seeker_Target();
            EXPECT_EQ(Foot->Target, &soldier) << round;
        }
        // Single player: the two not allied are alike, walked from the last made to the first.
        Session.Type = GAME_NORMAL;
        for (int round = 0; round < 6; ++round) {
            Foot->Target = nullptr;
            Random2Class copy = Scen->RandomNumber;
            int const pick = copy(0, 1);
            fly->Acquire_Hunter_Seeker_Target();
            EXPECT_EQ(Foot->Target, pick == 0 ? static_cast<AbstractClass*>(&wagon) : &soldier) << round;
        }
        // One with a target keeps it and draws nothing.
        Foot->Target = &friendly;
        Random2Class const before = Scen->RandomNumber;
        fly->Acquire_Hunter_Seeker_Target();
        EXPECT_EQ(Foot->Target, &friendly);
        EXPECT_EQ(Scen->RandomNumber.Position, before.Position);
        Foot->Target = nullptr;
        Session.Type = kept;
    }
    delete Foot;
    Foot = nullptr;
    delete mine;
    delete theirs;
    delete passive;
}

TEST_F(Flying, ARetreatingAircraftLeavesAtTheEdge) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 500));
    Foot->Mission = MISSION_RETREAT;
    Foot->IsInsideMap = false;
    EXPECT_FALSE(fly->Edge_Of_World_AI());
    EXPECT_TRUE(Foot->IsInsideMap);
    EXPECT_EQ(Foot->Deleted, 0);
    // Beyond the visible map, retreating, it is gone; on any other mission it stays.
    Foot->Location = Coord(300, 300, 500);
    Foot->Mission = MISSION_MOVE;
    EXPECT_FALSE(fly->Edge_Of_World_AI());
    EXPECT_EQ(Foot->Deleted, 0);
    Foot->Mission = MISSION_RETREAT;
    EXPECT_TRUE(fly->Edge_Of_World_AI());
    EXPECT_EQ(Foot->Deleted, 1);
}

// Leaving, the aircraft marks its own team and each passenger's team as leaving the map: an
// emptied team then springs its leave-the-map event. A team with no one aboard stays as it was.
TEST_F(Flying, ALeavingAircraftMarksItsOwnAndItsPassengersTeamsLeaving) {
    TeamTypeClass* type = new TeamTypeClass("EVACTEAM");
    HouseClass* army = new HouseClass(nullptr);
    TeamClass* flight = new TeamClass(type, army, nullptr);
    TeamClass* squad = new TeamClass(type, army, nullptr);
    TeamClass* idle = new TeamClass(type, army, nullptr);
    InfantryClass* trooper = new InfantryClass(InfantryTypeClass::Find_Or_Make("EVACSOLDIER"), army);
    trooper->Team = squad;
    trooper->TeamNext = nullptr;
    squad->Member = trooper;
    FlyLocomotionClass* fly = Aircraft(Coord(300, 300, 500));
    Foot->Team = flight;
    Foot->Cargo.Attach(trooper);
    Foot->Mission = MISSION_MOVE;
    EXPECT_FALSE(fly->Edge_Of_World_AI());
    EXPECT_FALSE(flight->IsLeavingMap) << "only a retreat leaves";
    EXPECT_FALSE(squad->IsLeavingMap);
    Foot->Mission = MISSION_RETREAT;
    EXPECT_TRUE(fly->Edge_Of_World_AI());
    EXPECT_TRUE(flight->IsLeavingMap);
    EXPECT_TRUE(squad->IsLeavingMap);
    EXPECT_FALSE(idle->IsLeavingMap);
    Foot->Team = nullptr;
    Process_Deferred_Deletion();
    delete flight;
    delete squad;
    delete idle;
    delete army;
}

// Leaving with passengers: a civilian marks its own house as evacuated, a soldier or a
// technician marks nobody, and the passengers go with the aircraft.
TEST_F(Flying, ACivilianCarriedOffTheMapMarksItsHouseEvacuated) {
    InfantryTypeClass* civilian = InfantryTypeClass::Find_Or_Make("EVACCIVIL");
    civilian->Civilian = true;
    InfantryTypeClass* soldier = InfantryTypeClass::Find_Or_Make("EVACSOLDIER");
    HouseClass* town = new HouseClass(nullptr);
    HouseClass* army = new HouseClass(nullptr);
    HouseClass* works = new HouseClass(nullptr);
    InfantryClass* resident = new InfantryClass(civilian, town);
    InfantryClass* trooper = new InfantryClass(soldier, army);
    InfantryClass* technician = new InfantryClass(civilian, works);
    technician->IsTechnician = true;
    FlyLocomotionClass* fly = Aircraft(Coord(300, 300, 500));
    for (InfantryClass* passenger : {resident, trooper, technician}) Foot->Cargo.Attach(passenger);
    Foot->Mission = MISSION_MOVE;
    EXPECT_FALSE(fly->Edge_Of_World_AI());
    EXPECT_FALSE(town->EventFlag) << "only a retreat leaves";
    Foot->Mission = MISSION_RETREAT;
    EXPECT_TRUE(fly->Edge_Of_World_AI());
    EXPECT_TRUE(town->EventFlag);
    EXPECT_FALSE(army->EventFlag);
    EXPECT_FALSE(works->EventFlag);
    EXPECT_EQ(Foot->Cargo.How_Many(), 0);
    for (InfantryClass* passenger : {resident, trooper, technician}) EXPECT_FALSE(passenger->IsAlive);
    Process_Deferred_Deletion();
    delete town;
    delete army;
    delete works;
}

TEST_F(Flying, TheRecordGivesTheSameFlight) {
    tv2test::Expect_Record_Gives_Same_Flight<FlyLocomotionClass>(
        [this] {
            FlyLocomotionClass* fly = Aircraft(Centre(10, 30, 0));
            fly->Move_To(Centre(25, 34));
            return fly;
        },
        [this](int frames) { Run(frames); }, Row);
}

TEST_F(Flying, AnOutOfRangeSpeedLoadsAsALanding) {
    FlyLocomotionClass* fly = Aircraft(Centre(20, 20, 300));
    fly->CurrentSpeed = 7.5;
    tv2test::MemoryStream stream;
    ASSERT_EQ(fly->Save(&stream, FALSE), S_OK);
    stream.rewind();
    FlyLocomotionClass* copy = new FlyLocomotionClass;
    copy->AddRef();
    testing::internal::CaptureStderr();
    ASSERT_EQ(copy->Load(&stream), S_OK);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("fly: a saved flight state"), std::string::npos) << said;
    EXPECT_TRUE(copy->IsLanding);
    EXPECT_EQ(copy->CurrentSpeed, 0.0);
    copy->Release();
}

} // namespace fly_test
