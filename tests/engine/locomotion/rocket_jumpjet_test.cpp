// The rocket locomotor's phases, trail, keys and record, and the jumpjet's speed, wobble and
// height control, its flight states from lift-off to touch-down and its record; a seeded run of
// aircraft and jumpjets keeps the aircraft tracker's bins true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "combat/slavemanager.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/fly.h"
#include "locomotion/jumpjet.h"
#include "locomotion/rocket.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "objbase.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "tests/engine/locomotion/flight_foot.h"
#include "tests/engine/locomotion/flight_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace rocket_jumpjet_test {

using tv2test::FlightFoot;

using flight_world::At;
using flight_world::Centre;

// Adds to the flight world a missile type, a jumpjet type and the rules for the missile's flight.
// Rocket() and Jumper() replace the single foot and return its locomotor, and Run() steps it. The
// types and rules are made anew for each test, so a test may change them before it builds a foot.
struct Airspace : flight_world::FlightWorld {
    void SetUp() override {
        FlightWorld::SetUp();
        Rule->DMislWarhead = new WarheadTypeClass("DMTEST");
        Rule->DMislEliteWarhead = new WarheadTypeClass("DMELITE");
        RocketStruct& r = Rule->DMisl;
        r.PauseFrames = 4;
        r.TiltFrames = 8;
        r.PitchInitial = 0.0f;
        // Pitches are parts of a right angle: 0.5 is half of 1.5707963, about 0.7854 radians. The
        // missile tilts from level to that over TiltFrames.
        r.PitchFinal = 0.5f;
        r.TurnRate = 0.1f;
        r.Acceleration = 2.0f;
        r.Altitude = 600;
        r.Damage = 300;
        r.EliteDamage = 400;
        r.BodyLength = 100;
        r.LazyCurve = false;
        Missile = new AircraftTypeClass("TESTMISL");
        Missile->Speed = 40;
        Jet = new UnitTypeClass("TESTJUMP");
        Jet->SpeedType = SPEED_HOVER;
        Jet->MovementZone = MZoneType(9);
        Jet->JumpjetTurnRate = 4;
        Jet->JumpjetSpeed = 16;
        Jet->JumpjetClimb = 8.0f;
        Jet->JumpjetCrash = 5.0f;
        Jet->JumpjetHeight = 500;
        Jet->JumpjetAccel = 2.0f;
        Jet->JumpjetWobbles = 0.5f;
        Jet->JumpjetDeviation = 20;
        Jet->JumpjetNoWobbles = false;
        Trail = AnimTypeClass::Find_Or_Make("V3TRAIL");
        Takeoff = AnimTypeClass::Find_Or_Make("V3TAKOFF");
        // Animations from this index on belong to the test. Trails() counts from here and TearDown
        // deletes back to here, so it has to be read after the base fixture has set up.
        Anims_Before = Anims.Count();
    }
    void TearDown() override {
        while (Anims.Count() > Anims_Before) delete Anims[Anims.Count() - 1];
        FlightWorld::TearDown();
    }

    RocketLocomotionClass* Rocket(Coord const& at, Coord const& target, unsigned facing = 16384) {
        delete Foot;
        Foot = nullptr;
        // The clock goes back to 100 before the foot and its timers are made. Facing east by
        // default, the missile is already on course for a target in the same row. Move_To starts
        // the flight, so pause and tilt rules must be set before this call.
        Frame = 100;
        Foot = new FlightFoot(RTTI_AIRCRAFT);
        Foot->Type = Missile;
        Foot->Location = at;
        Foot->PrimaryFacing.Set_ROT(0);
        Foot->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing), 0});
        RocketLocomotionClass* rocket = tv2test::Give_Locomotor<RocketLocomotionClass>(Foot);
        rocket->Move_To(target);
        return rocket;
    }

    // On a fresh map and generator each time: a landing leaves its spot taken and its cell held,
    // and the base edition's choice of a spot draws from the generator.
    JumpjetLocomotionClass* Jumper(Coord const& at) {
        delete Foot;
        Foot = nullptr;
        Scen->RandomNumber = Random2Class(1234);
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 64, 64));
        Foot = new FlightFoot(RTTI_UNIT);
        // The type has to be set before the locomotor is given, because linking copies speeds,
        // heights and rates from it. Changing the type afterwards does not reach the jumpjet
        // already made. The clock is not reset here, unlike in Rocket().
        Foot->Type = Jet;
        Foot->Location = at;
        return tv2test::Give_Locomotor<JumpjetLocomotionClass>(Foot);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    int Trails() const {
        int n = 0;
        // Adds one for each animation of the trail type made since the test began; the takeoff
        // animation and others are passed over.
        for (int i = Anims_Before; i < Anims.Count(); ++i) n += Anims[i]->Type == Trail;
        return n;
    }

    AircraftTypeClass* Missile = nullptr;
    UnitTypeClass* Jet = nullptr;
    AnimTypeClass* Trail = nullptr;
    AnimTypeClass* Takeoff = nullptr;
    int Anims_Before = 0;
};

TEST_F(Airspace, TheRocketRegistersOnlyWithAKnownIdentifier) {
    // The identifier is shared by the whole program, so the test keeps the old value and puts it
    // back at the end. The class object is revoked first, while the identifier it was registered
    // under is still in place.
    CLSID const kept = LocomotionClass::CLSIDs::Rocket;
    LocomotionClass::CLSIDs::Rocket = CLSID{};
    DWORD cookie = 0;
    EXPECT_EQ(RocketLocomotionClass::Register(&cookie), E_FAIL);
    LocomotionClass::CLSIDs::Rocket = {0x7E57AA01, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_EQ(RocketLocomotionClass::Register(&cookie), S_OK);
    ILocomotion* made = nullptr;
    ASSERT_EQ(CoCreateInstance(LocomotionClass::CLSIDs::Rocket, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ILocomotion, reinterpret_cast<void**>(&made)),
              S_OK);
    // CoCreateInstance hands back an ILocomotion pointer; the cast shows that the object behind it
    // really is the rocket's class.
    EXPECT_NE(dynamic_cast<RocketLocomotionClass*>(made), nullptr);
    made->Release();
    CoRevokeClassObject(cookie);
    LocomotionClass::CLSIDs::Rocket = kept;
}

TEST_F(Airspace, PhasesWithAndWithoutAPause) {
    // A pause of 4 frames, then a tilt of 8 from level to 0.5 of a right angle.
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20), Centre(40, 20));
    // Phase 1 is the pause, 2 the tilt and 3 the climb. The pause of 4 still holds after three
    // frames and ends on the fourth; the tilt of 8 is half done four frames later and ends after
    // eight.
    EXPECT_EQ(rocket->Phase, 1);
    Run(3);
    EXPECT_EQ(rocket->Phase, 1);
    Run(1);
    EXPECT_EQ(rocket->Phase, 2);
    Run(4);
    // Half the tilt: 0 + 0.5 x (0.785398...).
    EXPECT_FLOAT_EQ(rocket->CurrentPitch, float(0.5 * double(float(0.5 * 1.5707963267948966))));
    Run(4);
    EXPECT_EQ(rocket->Phase, 3);
    EXPECT_EQ(rocket->CurrentPitch, float(0.5 * 1.5707963267948966));
    EXPECT_EQ(rocket->CurrentSpeed, 0.0);
    // No pause and no tilt: the first frame ends the tilt with the final pitch.
    Rule->DMisl.PauseFrames = 0;
    Rule->DMisl.TiltFrames = 0;
    RocketLocomotionClass* quick = Rocket(Centre(20, 20), Centre(40, 20));
    // Without a pause the order itself puts the missile into the tilt, before a single frame has
    // run.
    EXPECT_EQ(quick->Phase, 2);
    Run(1);
    EXPECT_EQ(quick->Phase, 3);
    EXPECT_EQ(quick->CurrentPitch, float(0.5 * 1.5707963267948966));
    // A second order changes nothing.
    quick->Move_To(Centre(10, 10));
    EXPECT_EQ(quick->DestinationCoord, Centre(40, 20));
}

TEST_F(Airspace, TheTrailPuffsEveryThirdFrameFromTheClimbOn) {
    Rule->DMisl.PauseFrames = 3;
    Rule->DMisl.TiltFrames = 3;
    Rocket(Centre(20, 20), Centre(40, 20));
    std::vector<int> counts;
    for (int i = 0; i < 14; ++i) {
        Run(1);
        // Entry i is the count after frame i + 1, so the first 1 at index 5 is the puff of the
        // sixth frame.
        counts.push_back(Trails());
    }
    // Pause frames 1-3, tilt 4-6 (the climb starts on the sixth): puffs on 6, 9, 12.
    std::vector<int> const expected = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    EXPECT_EQ(counts, expected);
}

TEST_F(Airspace, AfterLoadingTheTrailStartsAfresh) {
    Rule->DMisl.PauseFrames = 0;
    Rule->DMisl.TiltFrames = 0;
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20), Centre(40, 20));
    Run(2);
    // Two frames are enough here: the first ends the empty tilt and the climb starts the trail.
    // The timer must be running before the save, or a zero in the copy would prove nothing.
    ASSERT_GT(rocket->TrailTimer.Value(), 0);
    tv2test::MemoryStream stream;
    ASSERT_EQ(rocket->Save(&stream, FALSE), S_OK);
    stream.rewind();
    RocketLocomotionClass* copy = new RocketLocomotionClass;
    copy->AddRef();
    ASSERT_EQ(copy->Load(&stream), S_OK);
    // Phase and speed come back from the record, but the wait for the next puff does not: the
    // copy's timer has already run out.
    EXPECT_EQ(copy->TrailTimer.Value(), 0);
    EXPECT_EQ(copy->Phase, rocket->Phase);
    EXPECT_EQ(copy->CurrentSpeed, rocket->CurrentSpeed);
    copy->Release();
}

std::string Rocket_Row(FlightFoot const& foot, RocketLocomotionClass const& rocket) {
    char line[160];
    // 17 digits for a double and 9 for a float are enough to tell any two different values apart,
    // so equal rows mean equal speed and pitch down to the last bit.
    std::snprintf(line, sizeof line, "%d %d %d %d %.17g %.9g %d %u %d", foot.Location.X, foot.Location.Y,
                  foot.Location.Z, rocket.Phase, rocket.CurrentSpeed, double(rocket.CurrentPitch),
                  rocket.CruiseDistance, unsigned(foot.PrimaryFacing.Current().Raw), foot.Deleted);
    return line;
}

TEST_F(Airspace, TheRecordGivesTheSameCourse) {
    Rule->DMisl.PauseFrames = 6;
    Rule->DMisl.TiltFrames = 12;
    Coord const from = Centre(20, 20);
    Coord const to = Centre(36, 28);
    // The missile starts out facing its target, 16 cells east and 8 south. The first function
    // builds the same flight afresh, the second advances it and the third turns its state into a
    // line to compare.
    unsigned const facing = walkstep::Direction_To(from, to).Raw;
    tv2test::Expect_Record_Gives_Same_Flight<RocketLocomotionClass>(
        [&] { return Rocket(from, to, facing); }, [this](int frames) { Run(frames); }, Rocket_Row, 200);
}

TEST_F(Airspace, AnUnknownPhaseExplodesTheMissile) {
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20, 300), Centre(40, 20));
    rocket->Phase = 9;
    tv2test::MemoryStream stream;
    ASSERT_EQ(rocket->Save(&stream, FALSE), S_OK);
    stream.rewind();
    RocketLocomotionClass* copy = new RocketLocomotionClass;
    copy->AddRef();
    testing::internal::CaptureStderr();
    ASSERT_EQ(copy->Load(&stream), S_OK);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("rocket: a saved phase 9"), std::string::npos) << said;
    // The copy is linked by hand since the swizzle tables are not processed here. Process is then
    // called on the copy and not through the foot, which still holds the original rocket.
    copy->Link_To_Object(Foot);
    copy->Process();
    EXPECT_EQ(Foot->Deleted, 1);
    copy->Release();
}

TEST_F(Airspace, ALevelMissileDivesOntoItsTarget) {
    Rule->DMisl.PauseFrames = 0;
    Rule->DMisl.TiltFrames = 0;
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20), Centre(34, 20));
    bool dived = false;
    // The loop ends at the explosion, or after 400 frames. Phase 5 is the dive; it is noted when
    // seen because the missile is gone by the time the checks are made.
    for (int i = 0; i < 400 && Foot->Deleted == 0; ++i) {
        Run(1);
        dived = dived || rocket->Phase == 5;
    }
    EXPECT_TRUE(dived);
    ASSERT_EQ(Foot->Deleted, 1);
    // It went off at its nose, not above the target's height.
    EXPECT_LE(Foot->Location.Z, 100 + 10);
}

TEST_F(Airspace, ALazyCurveMissileNeverDives) {
    Rule->DMisl.PauseFrames = 0;
    Rule->DMisl.TiltFrames = 0;
    Rule->DMisl.LazyCurve = true;
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20), Centre(34, 20));
    // The dive is looked for after every frame, since a check at the end could miss one. The
    // missile must still go off within 600 frames by following its curve.
    for (int i = 0; i < 600 && Foot->Deleted == 0; ++i) {
        Run(1);
        ASSERT_NE(rocket->Phase, 5) << i;
    }
    EXPECT_EQ(Foot->Deleted, 1);
}

TEST_F(Airspace, DrawingKeysAtTheInitialAndFinalPitch) {
    Rule->DMisl.PitchInitial = 0.25f;
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20), Centre(40, 20), 0x4000);
    int key = 0;
    rocket->Draw_Matrix(&key);
    // The low part is the facing in 32 steps: 0x4000 is a quarter turn, a quarter of 32 is 8. The
    // part above tells the pitch: 0x20 for the initial one, 0x40 for the final one, nothing for
    // level.
    EXPECT_EQ(key, 0x20 | 8);
    rocket->CurrentPitch = float(0.5 * 1.5707963267948966);
    key = 0;
    rocket->Draw_Matrix(&key);
    EXPECT_EQ(key, 0x40 | 8);
    // 0.3 lies between level and the initial pitch of 0.25 x 1.5708 = 0.3927. A pitch that is none
    // of the three known ones gets -1 in place of a key.
    rocket->CurrentPitch = 0.3f;
    key = 0;
    rocket->Draw_Matrix(&key);
    EXPECT_EQ(key, -1);
    rocket->CurrentPitch = 0.0f;
    key = 0;
    rocket->Draw_Matrix(&key);
    EXPECT_EQ(key, 8);
    EXPECT_EQ(rocket->In_Which_Layer(), LAYER_AIR);
}

#if TV2_EDITION_QM
TEST_F(Airspace, AMissileHeldOffTheMapGoesOffAfterNineHundredFrames) {
    RocketLocomotionClass* rocket = Rocket(Centre(20, 20, 300), Centre(40, 20));
    rocket->Phase = RocketLocomotionClass::PHASE_CRUISE;
    rocket->CurrentSpeed = 40.0;
    rocket->CruiseDistance = 0;
    // Heading out to the west beyond the edge: no step is taken, and it hangs there.
    Foot->Location = Coord(-200, Centre(20, 20).Y, 900);
    Foot->PrimaryFacing.Set(DirType{49152, 0});
    rocket->DestinationCoord = Coord(-20000, Centre(20, 20).Y, 0);
    testing::internal::CaptureStderr();
    // The limit is exact: after 899 frames the missile still hangs at X -200, and the next frame
    // ends it. The log is captured over both runs because the message comes with the last frame.
    Run(899);
    EXPECT_EQ(Foot->Deleted, 0);
    EXPECT_EQ(Foot->Location.X, -200);
    Run(1);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Foot->Deleted, 1);
    EXPECT_NE(said.find("rocket: a missile held off the map for 900 frames"), std::string::npos) << said;
}
#endif

// ---- The jumpjet ----

TEST_F(Airspace, LinkingTakesTheTypesValues) {
    // Set before the jumpjet is made, as linking reads it. The type's height is not taken as it
    // stands: 150 becomes two whole levels.
    Jet->JumpjetHeight = 150;
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20));
    EXPECT_EQ(jet->CruiseHeight, 2 * LEVEL_LEPTON_H);
    EXPECT_EQ(jet->MaxSpeed, 16);
    EXPECT_EQ(jet->TravelFacing.Current().Raw, 16384);
    // On the ground and without an order, Process reports that nothing is moving.
    EXPECT_FALSE(jet->Process());
}

TEST_F(Airspace, SpeedRampsToItsCapAndBrakesHarder) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
    jet->State = JumpjetLocomotionClass::CRUISING;
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(40, 20, 0);
    Jet->JumpjetAccel = 3.0f;
    // The jumpjet took its acceleration from the type when it was linked, so its own copy has to
    // be changed along with the type's.
    jet->Acceleration = 3.0f;
    jet->TargetSpeed = 10.0;
    std::vector<double> speeds;
    for (int i = 0; i < 4; ++i) {
        // The target speed is set by hand and Movement_AI alone is called, so the cruise handler
        // does not put in a target of its own. Braking takes off 1.5 times the acceleration, 4.5 a
        // frame.
        jet->Movement_AI();
        speeds.push_back(jet->CurrentSpeed);
    }
    // 3, 6, 9; then 12, past 10 by less than a step, braked in the same frame by 4.5 to 7.5;
    // then 10.5, braked to 6.
    jet->Movement_AI();
    speeds.push_back(jet->CurrentSpeed);
    std::vector<double> const expected = {3.0, 6.0, 9.0, 7.5, 6.0};
    EXPECT_EQ(speeds, expected);
    jet->TargetSpeed = 100.0;
    for (int i = 0; i < 10; ++i) jet->Movement_AI();
    // The target of 100 is beyond the type's 16. From 6 the speed goes 9, 12, 15 and then stops at
    // 16; the other frames show that it stays there.
    EXPECT_EQ(jet->CurrentSpeed, 16.0);
}

TEST_F(Airspace, TheWobbleRunsOnlyInHoverAndCruise) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(20, 20, 0);
    jet->State = JumpjetLocomotionClass::HOVERING;
    jet->Movement_AI();
    // Half a wobble a second at 15 frames a second: each frame adds 2 pi x 0.5 / 15, about 0.2094,
    // so a full swing takes 30 frames.
    EXPECT_DOUBLE_EQ(jet->WobblePhase, 6.283185307179586 * double(0.5f) / 15.0);
    jet->State = JumpjetLocomotionClass::ASCENDING;
    jet->Movement_AI();
    EXPECT_EQ(jet->WobblePhase, 0.0);
    jet->State = JumpjetLocomotionClass::CRUISING;
    jet->NoWobbles = true;
    // The phase is set to something other than zero first, so the zero that follows shows a reset
    // and not just a phase that was never advanced. The flag wins even while cruising, where the
    // wobble would otherwise run.
    jet->WobblePhase = 1.0;
    jet->Movement_AI();
    EXPECT_EQ(jet->WobblePhase, 0.0);
}

TEST_F(Airspace, FarBelowItsLevelItRisesBeforeItFlies) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
    jet->Move_To(Centre(30, 20));
    ASSERT_TRUE(jet->IsMoving);
    int first_move = -1;
    for (int i = 0; i < 200 && first_move < 0; ++i) {
        Run(1);
        // Notes the frame in which it first leaves its column. Until then it may not have risen
        // past half its flight height; the 9 leaves room for one climbing step of 8 to go beyond
        // that.
        if (Foot->Location.X != Centre(20, 20).X) first_move = i;
        if (first_move < 0 && jet->State != JumpjetLocomotionClass::GROUNDED) {
            EXPECT_LT(Foot->Get_Height_AGL(), jet->FlightHeight / 2 + 9) << i;
        }
    }
    ASSERT_GE(first_move, 0);
    EXPECT_GE(Foot->Get_Height_AGL(), jet->FlightHeight / 4);
}

TEST_F(Airspace, AHopLandsOnItsPointAndLeavesTheTracker) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
    jet->Move_To(Centre(26, 22));
    // A free spot of the cell: its centre for a vehicle in the expansion, a soldier's spot in the
    // base edition.
    Coord const spot = jet->HeadToCoord;
    ASSERT_EQ(Cell_Of(spot), At(26, 22));
    bool filed = false;
    int frames = 0;
    for (; frames < 3000; ++frames) {
        Run(1);
        if (jet->State != JumpjetLocomotionClass::GROUNDED) {
            Cell const last = Foot->GetLastFlightMapCoords();
            int count = 0;
            // ID gives a negative number for a foot that is not in the bin, so this counts the
            // bins that hold it. Exactly one may, and it must be the one its last flight cell
            // points to.
            for (auto& bin : AircraftTracker.Bins) count += bin.ID(Foot) >= 0;
            EXPECT_EQ(count, 1) << frames;
            EXPECT_GE(AircraftTracker.Bins[AircraftTracker.GetVectorIndex(last)].ID(Foot), 0) << frames;
            filed = true;
        }
        // Being grounded does not mean that the hop is over, as the jumpjet is also grounded
        // before it lifts off. The order must have ended too.
        if (jet->State == JumpjetLocomotionClass::GROUNDED && !jet->IsMoving) break;
    }
    ASSERT_LT(frames, 3000);
    EXPECT_TRUE(filed);
    EXPECT_EQ(Foot->Location, spot);
    // After landing no bin may still hold the foot, and its last flight cell is cleared along with
    // that.
    for (auto& bin : AircraftTracker.Bins) EXPECT_LT(bin.ID(Foot), 0);
    EXPECT_EQ(Foot->GetLastFlightMapCoords(), CELL_NONE);
}

TEST_F(Airspace, CruiseBandsTurnsAndArrival) {
    struct Case {
        int TurnRate;
        int Distance;
        unsigned Turn; // still to go
        double Wanted;
    };
    // MaxSpeed 64: bands below 64, 128 and 64 x 50 / rate; the turn still to go is taken to eight
    // bits from what the facing has left of its turn (0x500 leaves 5, 0x1800 24, 0xF000 240).
    std::vector<Case> const cases = {
        {4, 30, 0, 8.0},        // 64 / 8
        {4, 100, 0, 16.0},      // 64 / 4
        {4, 100, 0x0500, 6.0},  // 5 > 4: 64 / 10
        {4, 500, 0, 32.0},      // within 800: 64 / 2
        {4, 500, 0x1800, 12.0}, // 24 > 20: 64 / 5
        {4, 900, 0, 64.0},      // beyond
        {0, 500, 0, 64.0},      // no third band
        {4, 500, 0xF000, 12.0}, // a turn anticlockwise is large as an unsigned byte
    };
    for (Case const& c : cases) {
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
        jet->TurnRate = c.TurnRate;
        jet->MaxSpeed = 64;
        // A turn rate of 1 is slow, so nearly all of the turn is still to go when the cruise
        // handler looks at it. The flight height and the distance stay the same, as just one call
        // is made.
        jet->TravelFacing = FacingClass(1);
        jet->State = JumpjetLocomotionClass::CRUISING;
        jet->IsMoving = true;
        jet->HeadToCoord = Foot->Location + Coord(c.Distance, 0, 0);
        jet->HeadToCoord.Z = 0;
        // The facing turns from `Turn` short of east.
        jet->TravelFacing.Set(DirType{static_cast<unsigned short>(16384 - c.Turn), 0});
        jet->Process_Cruise();
        EXPECT_EQ(jet->TargetSpeed, c.Wanted) << c.TurnRate << " " << c.Distance << " " << c.Turn;
    }
    // Arrival is closer than 20 leptons: at 19 the jumpjet starts down, at 20 it goes on cruising.
    for (int apart : {19, 20}) {
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
        jet->State = JumpjetLocomotionClass::CRUISING;
        jet->IsMoving = true;
        jet->HeadToCoord = Centre(20, 20) + Coord(apart, 0, 0);
        jet->Process_Cruise();
        EXPECT_EQ(jet->State,
                  apart == 19 ? JumpjetLocomotionClass::DESCENDING : JumpjetLocomotionClass::CRUISING)
            << apart;
    }
}

TEST_F(Airspace, ABalloonNeverComesDownByItself) {
    Jet->BalloonHover = true;
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
    jet->Move_To(Centre(23, 20));
    for (int i = 0; i < 1500; ++i) {
        Run(1);
        // Checked in every frame, since a short descent followed by a climb would not show at the
        // end. After the run it hovers at full cruise height over its point.
        ASSERT_NE(jet->State, JumpjetLocomotionClass::DESCENDING) << i;
    }
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::HOVERING);
    EXPECT_GT(Foot->Get_Height_AGL(), 0);
    EXPECT_EQ(jet->FlightHeight, jet->CruiseHeight);
}

TEST_F(Airspace, ACrashEndsInTheCrashedStateAndStaysThere) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
    jet->Move_To(Centre(30, 20));
    // Forty frames take it off the ground, so that there is a height to fall from. The crash is
    // then started by the flag alone, and the locomotor picks it up by itself.
    Run(40);
    ASSERT_GT(Foot->Get_Height_AGL(), 0);
    Foot->IsCrashing = true;
    for (int i = 0; i < 400 && jet->State != JumpjetLocomotionClass::CRASHED; ++i) Run(1);
    ASSERT_EQ(jet->State, JumpjetLocomotionClass::CRASHED);
    EXPECT_EQ(Foot->Notices, std::vector<int>{4476});
    Coord const there = Foot->Location;
    Run(20);
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::CRASHED);
    // The crashed state is final: twenty more frames neither send a second notice nor move the
    // wreck up or down.
    EXPECT_EQ(Foot->Notices.size(), 1u);
    EXPECT_EQ(Foot->Location.Z, there.Z);
}

TEST_F(Airspace, AnOrderWithNowhereToLandReleasesTheHeldSpotFirst) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 300));
    jet->State = JumpjetLocomotionClass::CRUISING;
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(22, 20);
    jet->IsOccupying = true;
    // Far outside the map no cell is near: the order is dropped, the old spot already let go.
    Coord const nowhere(300, 300, 0);
    jet->Move_To(nowhere);
    // The last entry is the old spot at (22, 20) being cleared, although the new order came to
    // nothing. The head-to point still takes the ordered place, but the jumpjet no longer counts
    // as holding a spot there.
    ASSERT_FALSE(Foot->Bits.empty());
    EXPECT_FALSE(Foot->Bits.back().Set);
    EXPECT_EQ(Foot->Bits.back().Where, Centre(22, 20));
    EXPECT_FALSE(jet->IsOccupying);
    EXPECT_EQ(jet->HeadToCoord, nowhere);
}

TEST_F(Airspace, AJumpjetToldToStopWithNowhereToStandIsDestroyed) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 300));
    jet->State = JumpjetLocomotionClass::CRUISING;
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(22, 20);
    // The foot is moved by hand to a place with no cell near it, so that stopping finds nowhere to
    // come down. The answer is 100 damage from the C4 warhead and no head-to point left.
    Foot->Location = Coord(300, 300, 300);
    jet->Stop_Moving();
    ASSERT_EQ(Foot->Hits.size(), 1u);
    EXPECT_EQ(Foot->Hits[0].Damage, 100);
    EXPECT_EQ(Foot->Hits[0].Warhead, Rule->C4Warhead);
    EXPECT_EQ(jet->HeadToCoord, COORD_NONE);
}

std::string Jet_Row(FootClass const& foot, JumpjetLocomotionClass const& jet) {
    char line[160];
    // Speeds and the wobble phase are written with 17 digits, which tells any two doubles apart,
    // so even the smallest drift between two flights shows.
    std::snprintf(line, sizeof line, "%d %d %d %d %.17g %.17g %d %.17g", foot.Location.X, foot.Location.Y,
                  foot.Location.Z, jet.State, jet.CurrentSpeed, jet.TargetSpeed, jet.FlightHeight,
                  jet.WobblePhase);
    return line;
}

TEST_F(Airspace, PowerOffChangesNothingInTheFlight) {
    std::vector<std::string> rows[2];
    for (int off = 0; off < 2; ++off) {
        // Jumper() leaves the clock alone, so it is set back here; both flights then run over the
        // same frames, 101 to 400.
        Frame = 100;
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
        jet->Move_To(Centre(27, 24));
        if (off != 0) jet->Power_Off();
        for (int i = 0; i < 300; ++i) {
            Run(1);
            rows[off].push_back(Jet_Row(*Foot, *jet));
        }
        // Takes the first jumpjet out of the tracker before the next pass deletes its foot, in
        // case it is still in the air after 300 frames.
        AircraftTracker.Clear();
    }
    EXPECT_EQ(rows[0], rows[1]);
}

TEST_F(Airspace, TheRecordGivesTheSameHop) {
    tv2test::Expect_Record_Gives_Same_Flight<JumpjetLocomotionClass>(
        [this] {
            // The maker gives the order too, so every flight it starts has the same map,
            // generator, start and goal.
            JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
            jet->Move_To(Centre(27, 24));
            return jet;
        },
        [this](int frames) { Run(frames); }, Jet_Row);
}

TEST_F(Airspace, AnUnknownStateLoadsAsADescent) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 300));
    jet->State = 7;
    tv2test::MemoryStream stream;
    ASSERT_EQ(jet->Save(&stream, FALSE), S_OK);
    stream.rewind();
    JumpjetLocomotionClass* copy = new JumpjetLocomotionClass;
    copy->AddRef();
    testing::internal::CaptureStderr();
    ASSERT_EQ(copy->Load(&stream), S_OK);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("jumpjet: a saved flight state 7"), std::string::npos) << said;
    // A state the locomotor does not know is reported and turned into a descent, which brings the
    // jumpjet down. The rocket keeps its unknown phase and explodes on the next frame.
    EXPECT_EQ(copy->State, JumpjetLocomotionClass::DESCENDING);
    copy->Release();
}

#if TV2_EDITION_QM
TEST_F(Airspace, ACarriedLocomotorRidesInTheRecord) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
    // Ending means handing control back to a carried locomotor. With none there is nothing to end;
    // with one it may end, but not while the jumpjet is moving. A second Begin_Piggyback fails
    // because the place is taken.
    EXPECT_FALSE(jet->Is_Ok_To_End());
    JumpjetLocomotionClass* carried = new JumpjetLocomotionClass;
    carried->AddRef();
    EXPECT_EQ(jet->Begin_Piggyback(carried), S_OK);
    EXPECT_EQ(jet->Begin_Piggyback(carried), E_FAIL);
    EXPECT_TRUE(jet->Is_Ok_To_End());
    jet->IsMoving = true;
    EXPECT_FALSE(jet->Is_Ok_To_End());
    jet->IsMoving = false;
    DWORD cookie = 0;
    // The carried locomotor is saved under its class id, and loading makes a new one from it, so
    // the class must be registered until the copy has been read.
    ASSERT_EQ(JumpjetLocomotionClass::Register(&cookie), S_OK);
    tv2test::MemoryStream stream;
    ASSERT_EQ(jet->Save(&stream, FALSE), S_OK);
    stream.rewind();
    JumpjetLocomotionClass* copy = new JumpjetLocomotionClass;
    copy->AddRef();
    ASSERT_EQ(copy->Load(&stream), S_OK);
    EXPECT_TRUE(copy->Is_Piggybacking());
    ILocomotion* back = nullptr;
    EXPECT_EQ(copy->End_Piggyback(&back), S_OK);
    ASSERT_NE(back, nullptr);
    // End_Piggyback passes the reference to the caller, who has to release it. The copy itself is
    // released on its own.
    back->Release();
    copy->Release();
    CoRevokeClassObject(cookie);
    carried->Release();
}
#endif

#if TV2_EDITION_QM
// A vehicle that stands up only to deploy hovers over its point while it may still deploy there;
// asked to land (its request set) or unable to deploy in the air, it comes down like the others.
TEST_F(Airspace, ASimpleDeployerHoversOverItsPointUntilAskedToLand) {
    struct Case {
        char const* What;
        bool Deployer;
        bool ToLand;
        bool Request;
        int HoverState;  // after the hover handler over the point
        int CruiseState; // after arriving in cruise
        bool CruiseKeepsLevel;
    };
    using J = JumpjetLocomotionClass;
    Case const cases[] = {
        {"deploys to land, not yet asked", true, true, false, J::HOVERING, J::HOVERING, true},
        {"deploys to land, asked to", true, true, true, J::DESCENDING, J::HOVERING, true},
        {"deploys only on the ground", true, false, false, J::DESCENDING, J::DESCENDING, false},
        {"no deployer, the key alone", false, true, false, J::DESCENDING, J::DESCENDING, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Jet->IsSimpleDeployer = c.Deployer;
        Jet->DeployToLand = c.ToLand;
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
        Foot->DeployAnimFlag = c.Request;
        jet->State = J::HOVERING;
        jet->IsMoving = true;
        jet->HeadToCoord = Foot->Location;
        // Set to zero so that the check for the cruise height below can pass only if the hover
        // handler has put it back.
        jet->FlightHeight = 0;
        jet->Process_Hover();
        EXPECT_EQ(jet->State, c.HoverState);
        if (c.HoverState == J::HOVERING) {
            EXPECT_EQ(jet->FlightHeight, jet->CruiseHeight);
        }

        // This is a new foot, and the landing request is not set on it. That is why the second
        // case, which came down from the hover, still goes into a hover when it arrives from
        // cruise.
        jet = Jumper(Centre(20, 20, 400));
        jet->State = J::CRUISING;
        jet->IsMoving = true;
        jet->HeadToCoord = Foot->Location + Coord(10, 0, 0);
        jet->Process_Cruise();
        EXPECT_EQ(jet->State, c.CruiseState);
        // The flight height is checked apart from the state: the last case descends and yet keeps
        // its cruise height in this call, while the one that deploys on the ground has it set to
        // zero.
        EXPECT_EQ(jet->FlightHeight, c.CruiseKeepsLevel ? jet->CruiseHeight : 0);
    }
    Jet->IsSimpleDeployer = false;
    Jet->DeployToLand = false;
}

// Coming down, a simple deployer turns to the rules' deploy facing (3 of 8 is 0x6000).
TEST_F(Airspace, ASimpleDeployerComingDownTurnsToTheDeployFacing) {
    Jet->IsSimpleDeployer = true;
    // The rule counts 256 to a full turn and the facing 65536, so 96 becomes 96 x 256 = 0x6000.
    // The desired facing is checked, as the turn itself takes longer than one call.
    Rule->DeployDir = 96;
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 300));
    jet->State = JumpjetLocomotionClass::DESCENDING;
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(20, 20, 0);
    jet->Process_Descent();
    EXPECT_EQ(jet->TravelFacing.Desired().Raw, 0x6000);
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::DESCENDING);
    Jet->IsSimpleDeployer = false;
}

// A new order while coming down climbs again, drops the request to land and deploy, and ends an
// unloading at once with Guard.
TEST_F(Airspace, AnOrderWhileComingDownDropsTheLandingRequest) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 300));
    jet->State = JumpjetLocomotionClass::DESCENDING;
    jet->IsMoving = true;
    jet->HeadToCoord = Centre(20, 20, 0);
    Foot->DeployAnimFlag = true;
    Foot->Mission = MISSION_UNLOAD;
    jet->Move_To(Centre(25, 20));
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::ASCENDING);
    EXPECT_EQ(jet->FlightHeight, jet->CruiseHeight);
    EXPECT_FALSE(Foot->DeployAnimFlag);
    // The mission itself has to be Guard right after the order; waiting in the queue would not be
    // enough.
    EXPECT_EQ(Foot->Mission, MISSION_GUARD);
}

// The lift's end: a held object's record may be handed back only once it has been let down; the
// hand-back clears both marks, the lifter's names and sends a computer's gatherer back to work.
TEST_F(Airspace, AHeldObjectEndsItsLiftOnlyWhenLetDown) {
    struct Case {
        bool Lifted;
        bool Released;
        bool OkToEnd;
    };
    // The lift may end if the object was not lifted or has been let down; only lifted and not yet
    // released holds it back. The four cases cover every pairing of the two marks.
    for (Case const c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.Lifted) + " " + std::to_string(c.Released));
        Jet->ResourceGatherer = true;
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
        JumpjetLocomotionClass* carried = new JumpjetLocomotionClass;
        carried->AddRef();
        ASSERT_EQ(jet->Begin_Piggyback(carried), S_OK);
        Foot->LocomotorImbued = c.Lifted;
        Foot->LocomotorReleasePending = c.Released;
        FlightFoot lifter(RTTI_UNIT);
        Foot->ManipulatedBy = &lifter;
        EXPECT_EQ(jet->Is_Ok_To_End(), c.OkToEnd);
        // Emptied first, so that a harvest order found afterwards must come from End_Piggyback. It
        // is queued when either mark was set.
        Foot->MissionQueue = MISSION_NONE;
        ILocomotion* back = nullptr;
        // Called in all four cases, even where Is_Ok_To_End says no: the hand-back itself does not
        // ask, so it is up to the caller to check first.
        EXPECT_EQ(jet->End_Piggyback(&back), S_OK);
        EXPECT_EQ(back, carried);
        EXPECT_FALSE(Foot->LocomotorImbued);
        EXPECT_FALSE(Foot->LocomotorReleasePending);
        EXPECT_EQ(Foot->ManipulatedBy, nullptr);
        EXPECT_EQ(Foot->MissionQueue, c.Lifted || c.Released ? MISSION_HARVEST : MISSION_NONE);
        // The same object is released twice because two references are held: the one End_Piggyback
        // handed over and the one taken by AddRef above.
        back->Release();
        carried->Release();
        Jet->ResourceGatherer = false;
    }
}

// Arriving where its lifter carried it, a held object is let go: it comes down, no longer named
// by its lifter, and marked as dropped in the air.
TEST_F(Airspace, ALiftedObjectArrivingIsLetGo) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400));
    FlightFoot lifter(RTTI_UNIT);
    // The two links name each other, lifter to object and object to lifter, and letting go must
    // clear both sides. ManipulatedBy then remembers who dropped it.
    lifter.LocomotorTarget = Foot;
    Foot->LocomotorSource = &lifter;
    Foot->LocomotorImbued = true;
    jet->State = JumpjetLocomotionClass::CRUISING;
    jet->IsMoving = true;
    jet->FlightHeight = 300;
    // Five leptons away is within the arrival distance of 20, so a single call of the cruise
    // handler is enough.
    jet->HeadToCoord = Centre(20, 20, 400) + Coord(5, 0, 0);
    jet->Process_Cruise();
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::DESCENDING);
    EXPECT_EQ(jet->FlightHeight, 0);
    EXPECT_EQ(lifter.LocomotorTarget, nullptr);
    EXPECT_EQ(Foot->LocomotorSource, nullptr);
    EXPECT_TRUE(Foot->IsBeingManipulated);
    EXPECT_EQ(Foot->ManipulatedBy, &lifter);
    EXPECT_TRUE(Foot->IsCrashing);
}

// A held object that starts to fall away from the middle of its cell heads for the middle first.
TEST_F(Airspace, AFallingHeldObjectFirstDriftsOverTheMiddleOfItsCell) {
    // Sixty leptons east of the middle. The first Process must move the head-to point to the
    // middle and put off the fall, although the crash flag is already set.
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 400) + Coord(60, 0, 0));
    Foot->LocomotorImbued = true;
    Foot->IsCrashing = true;
    jet->State = JumpjetLocomotionClass::HOVERING;
    jet->IsMoving = true;
    jet->HeadToCoord = Foot->Location;
    jet->Process();
    EXPECT_NE(jet->State, JumpjetLocomotionClass::CRASHING);
    EXPECT_EQ(jet->HeadToCoord.X, Centre(20, 20).X);
    EXPECT_EQ(jet->HeadToCoord.Y, Centre(20, 20).Y);
    // Over the middle it falls.
    Foot->Location = Centre(20, 20, 400);
    jet->HeadToCoord = Foot->Location;
    jet->State = JumpjetLocomotionClass::HOVERING;
    jet->Process();
    EXPECT_EQ(jet->State, JumpjetLocomotionClass::CRASHING);
    EXPECT_EQ(jet->FlightHeight, -5);
}

// The body follows the flight, except a held object's, and a hovering soldier that turns to its
// target turns its flight there instead and leaves its body as it was.
TEST_F(Airspace, TheBodyFollowsTheFlightUnlessHeldOrTurningToATarget) {
    InfantryTypeClass* trooper = new InfantryTypeClass("TESTJJINF");
    trooper->JumpJetTurn = true;
    trooper->JumpjetSpeed = 16;
    trooper->JumpjetHeight = 500;
    enum Kind { PLAIN, HELD, TURNING };
    for (Kind const kind : {PLAIN, HELD, TURNING}) {
        SCOPED_TRACE(int(kind));
        delete Foot;
        // Built by hand because Jumper() makes only vehicles of the jumpjet type, and the turning
        // case needs a soldier. The deleted foot also takes the previous pass's locomotor with it.
        Foot = new FlightFoot(kind == TURNING ? RTTI_INFANTRY : RTTI_UNIT);
        Foot->Type = kind == TURNING ? static_cast<TechnoTypeClass*>(trooper) : Jet;
        Foot->Location = Centre(20, 20, 500);
        JumpjetLocomotionClass* jet = tv2test::Give_Locomotor<JumpjetLocomotionClass>(Foot);
        FlightFoot target(RTTI_UNIT);
        target.Location = Centre(20, 15, 0);
        if (kind == TURNING) Foot->Target = &target;
        Foot->LocomotorImbued = kind == HELD;
        // Body east and flight south start apart, so the result tells who followed whom: a plain
        // vehicle's body goes to 0x8000, while a held one keeps 0x4000.
        Foot->PrimaryFacing.Set(DirType{0x4000, 0});
        jet->TravelFacing.Set(DirType{0x8000, 0});
        jet->State = JumpjetLocomotionClass::HOVERING;
        jet->IsMoving = true;
        jet->HeadToCoord = Foot->Location;
        jet->Movement_AI();
        unsigned short const body = Foot->PrimaryFacing.Current().Raw;
        unsigned short const flight = jet->TravelFacing.Current().Raw;
        if (kind == PLAIN) {
            EXPECT_EQ(body, 0x8000);
        } else if (kind == HELD) {
            EXPECT_EQ(body, 0x4000);
            EXPECT_EQ(flight, 0x8000);
        } else {
            // Due north of it.
            EXPECT_EQ(flight, 0);
            EXPECT_EQ(body, 0x4000);
        }
        // The target lives only for this pass while the foot lasts into the next, so the pointer
        // must not be left on it.
        Foot->Target = nullptr;
        Foot->LocomotorImbued = false;
    }
}

// A dropped object falls one lepton a frame faster each frame and does not spin; landing on a cell
// it may enter it comes down as a landing, on one it may not it is crashed, and so is it onto a
// vehicle below.
TEST_F(Airspace, ADroppedObjectFallsFasterAndLandsOrCrashes) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 100));
    Foot->LocomotorImbued = true;
    jet->State = JumpjetLocomotionClass::CRASHING;
    jet->CrashRate = 5.0f;
    unsigned short const facing = jet->TravelFacing.Desired().Raw;
    std::vector<int> heights;
    for (int i = 0; i < 4; ++i) {
        jet->Process_Crashing();
        heights.push_back(Foot->Location.Z);
    }
    // The steps are 5, 6, 7 and 8 leptons, starting from the crash rate: 100, 95, 89, 82, 74.
    EXPECT_EQ(heights, (std::vector<int>{95, 89, 82, 74}));
    EXPECT_EQ(jet->TravelFacing.Desired().Raw, facing);

    enum Below { NOTHING, REFUSED, VEHICLE };
    struct Case {
        char const* What;
        Below Under;
        int State;
        size_t Notices;
    };
    Case const cases[] = {
        {"a free dry cell", NOTHING, JumpjetLocomotionClass::DESCENDING, 0},
        {"a cell it may not enter", REFUSED, JumpjetLocomotionClass::CRASHED, 1},
        {"a vehicle below", VEHICLE, JumpjetLocomotionClass::CRASHED, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        // Three leptons up is less than the first step of 5, so one call reaches the ground and
        // decides between landing and crashing.
        jet = Jumper(Centre(20, 20, 3));
        Foot->LocomotorImbued = true;
        Foot->IsBeingManipulated = true;
        jet->State = JumpjetLocomotionClass::CRASHING;
        jet->CrashRate = 5.0f;
        FlightFoot below(RTTI_UNIT);
        below.Location = Centre(20, 20);
        if (c.Under == REFUSED) Foot->Refuse(At(20, 20).X, At(20, 20).Y, MOVE_NO);
        if (c.Under == VEHICLE) Map[At(20, 20)].Occupy_Down(&below);
        jet->Process_Crashing();
        EXPECT_EQ(jet->State, c.State);
        EXPECT_EQ(Foot->Notices.size(), c.Notices);
        // The vehicle underneath takes no damage from the dropped object; what it changes is that
        // the object crashes. It is taken off the map before it goes out of scope, or the cell
        // would keep a pointer to it.
        EXPECT_EQ(below.Hits.size(), 0u);
        if (c.Under == VEHICLE) Map[At(20, 20)].Occupy_Up(&below);
    }
}

// Dropped into water it cannot enter, a held object sinks, and a slave miner's manager ends with
// it: its slaves are handed on and the manager is gone.
TEST_F(Airspace, ADroppedMinerSinksWithItsSlaveManager) {
    JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 3));
    Foot->LocomotorImbued = true;
    Foot->IsBeingManipulated = true;
    // The foot owns this manager from here on. The test does not delete it, and the null pointer
    // checked below shows that the sinking has dealt with it.
    Foot->SlaveManager = new SlaveManagerClass();
    jet->State = JumpjetLocomotionClass::CRASHING;
    jet->CrashRate = 5.0f;
    Map[At(20, 20)].Land = LAND_WATER;
    Foot->Refuse(At(20, 20).X, At(20, 20).Y, MOVE_NO);
    jet->Process_Crashing();
    EXPECT_TRUE(Foot->IsSinking);
    EXPECT_EQ(Foot->SlaveManager, nullptr);
    Map[At(20, 20)].Land = LAND_CLEAR;
}
#else
// Crossing a wall of fire that is up destroys the jumpjet with the firestorm's warhead; a wall
// that is down lets it through.
TEST_F(Airspace, ARaisedWallOfFireDestroysAJumpjetCrossingIt) {
    Rule->FirestormWarhead = new WarheadTypeClass("FSTEST");
    BuildingTypeClass* wall_type = BuildingTypeClass::Find_Or_Make("FSWALLT");
    wall_type->FirestormWall = true;
    for (bool const up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        JumpjetLocomotionClass* jet = Jumper(Centre(20, 20, 0));
        HouseClass house(nullptr);
        house.IsFirestormActive = up;
        BuildingClass* wall = new BuildingClass(wall_type, &house);
        // The wall stands halfway along the straight line from (20, 20) to (26, 20), so the flight
        // has to cross it.
        wall->Location = Centre(23, 20);
        Map[At(23, 20)].Occupy_Down(wall);
        jet->Move_To(Centre(26, 20));
        // The cells name their buildings only while a game is on.
        GameActive = true;
        // Stops at the first hit, at the landing or after 3000 frames. Without the stop at the
        // hit, a jumpjet lingering over the wall could be hit again and the count of one would
        // fail.
        for (int i = 0; i < 3000 && Foot->Hits.empty() && jet->IsMoving; ++i) Run(1);
        GameActive = false;
        Map[At(23, 20)].Occupy_Up(wall);
        delete wall;
        if (up) {
            ASSERT_EQ(Foot->Hits.size(), 1u);
            EXPECT_EQ(Foot->Hits[0].Warhead, Rule->FirestormWarhead);
            EXPECT_EQ(Foot->Hits[0].Damage, 100);
            // The damage must come in the wall's own cell, not in the one before or behind it.
            EXPECT_EQ(Foot->Get_Cell(), At(23, 20));
        } else {
            EXPECT_TRUE(Foot->Hits.empty());
            EXPECT_FALSE(jet->IsMoving);
        }
        // A jumpjet hit over the wall is still in the air and filed, so the tracker is emptied
        // before the next pass deletes its foot.
        AircraftTracker.Clear();
    }
}
#endif

// Fifty flyers, half aircraft and half jumpjets, hop between seeded points: every one in the air
// is filed once, in the bin of its last flight cell, which is its cell or the one it left this
// frame; none on the ground is filed.
TEST_F(Airspace, TheTrackerKnowsEveryFlyerAndNoGroundedOne) {
    AircraftTypeClass* plane = new AircraftTypeClass("TESTPLANE");
    plane->Speed = 24;
    plane->FlightLevel = 400;
    plane->SlowdownDistance = 600;
    plane->Landable = true;
    // A fixed seed gives the same hops on every run, so a failure at some frame can be repeated.
    Random2Class random(4711);
    // Exactly one of the two locomotor pointers is set; a null Jet means an aircraft. Before keeps
    // the cell from the start of the frame, which the check needs because the filed cell may be
    // one step behind.
    struct Flyer {
        std::unique_ptr<FlightFoot> Foot;
        FlyLocomotionClass* Fly = nullptr;
        JumpjetLocomotionClass* Jet = nullptr;
        Cell Before;
    };
    std::vector<Flyer> flyers(50);
    auto point = [&]() { return Centre(random(12, 50), random(12, 50)); };
    for (size_t i = 0; i < flyers.size(); ++i) {
        Flyer& f = flyers[i];
        bool const jet = i % 2 == 1;
        f.Foot = std::make_unique<FlightFoot>(jet ? RTTI_UNIT : RTTI_AIRCRAFT);
        f.Foot->Type = jet ? static_cast<TechnoTypeClass*>(Jet) : plane;
        f.Foot->Location = point();
        f.Foot->PrimaryFacing.Set_ROT(0);
        if (jet) {
            f.Jet = tv2test::Give_Locomotor<JumpjetLocomotionClass>(f.Foot.get());
        } else {
            f.Fly = tv2test::Give_Locomotor<FlyLocomotionClass>(f.Foot.get());
        }
    }
    for (int frame = 0; frame < 1500; ++frame) {
        Frame++;
        for (Flyer& f : flyers) {
            bool const idle = f.Jet != nullptr
                                  ? (!f.Jet->IsMoving && f.Jet->State == JumpjetLocomotionClass::GROUNDED)
                                  : (!f.Fly->IsMoving && f.Foot->Location.Z == 0);
            // An idle flyer has one chance in ten of a new order each frame, so lift-offs and
            // landings are spread out. The generator is drawn from only for idle flyers.
            if (idle && random(0, 9) == 0) f.Foot->Locomotor->Move_To(point());
            f.Before = f.Foot->Get_Cell();
            f.Foot->Locomotor->Process();
        }
        // The check waits until all fifty have moved, so it also finds a flyer whose filing was
        // upset by one that was processed after it.
        for (Flyer& f : flyers) {
            // The two kinds differ: a jumpjet is up in any state but grounded, and an aircraft
            // counts from the start of its take-off, when its height may still be zero.
            bool const airborne = f.Jet != nullptr ? f.Jet->State != JumpjetLocomotionClass::GROUNDED
                                                   : (f.Fly->IsTakingOff || f.Foot->Location.Z > 0);
            int count = 0;
            for (auto& bin : AircraftTracker.Bins) count += bin.ID(f.Foot.get()) >= 0;
            Cell const last = f.Foot->GetLastFlightMapCoords();
            if (airborne) {
                ASSERT_EQ(count, 1) << frame;
                ASSERT_GE(AircraftTracker.Bins[AircraftTracker.GetVectorIndex(last)].ID(f.Foot.get()), 0)
                    << frame;
                ASSERT_TRUE(last == f.Foot->Get_Cell() || last == f.Before) << frame;
            } else {
                ASSERT_EQ(count, 0) << frame;
            }
        }
    }
    // The flyers are destroyed at the end of this test and the tracker would keep the addresses of
    // those still in the air.
    AircraftTracker.Clear();
}

} // namespace rocket_jumpjet_test

namespace rocket_jumpjet_test {

// The Windows release's records of the flying locomotors, and ours: the fly's 96 bytes in both
// editions, the rocket's 88 and the jumpjet's 144 in the base edition, 96 and 152 in the
// expansion.
TEST(FlightLayouts, TheWindowsRecordsHaveTheReleasesSizes) {
    // Called without an executable: the sizes compared here have to be known without one.
    tv2port::install_original_tables(nullptr);
    bool const qm = Expansion_Edition();
    struct Case {
        char const* Name;
        uint32_t Windows;
        uint32_t Native;
    } const cases[] = {{"FlyLocomotionClass", 96, 112},
                       {"RocketLocomotionClass", qm ? 96u : 88u, qm ? 112u : 104u},
                       {"JumpjetLocomotionClass", qm ? 152u : 144u, qm ? 176u : 160u}};
    for (Case const& c : cases) {
        OriginalLayout const* layout = tv2port::layout(c.Name);
        // The layout is looked up by class name and is null for an unknown one, so the test stops
        // here before the sizes are read.
        ASSERT_NE(layout, nullptr) << c.Name;
        EXPECT_EQ(layout->i686_size, c.Windows) << c.Name;
        EXPECT_EQ(layout->native_size, c.Native) << c.Name;
    }
}

} // namespace rocket_jumpjet_test
