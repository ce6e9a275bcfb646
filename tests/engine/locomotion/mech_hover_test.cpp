// The mech locomotor's turn before each stride, its arrival distance, crushing and waiting; the
// hover locomotor's start, arrival, speed ramps, bob, settling, pushes and record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "locomotion/hover.h"
#include "locomotion/mech.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unittype.h"
#include "winerror.h"

namespace mech_hover_test {

using tv2test::StepFoot;

// The centre of a cell of the small map every cell from (9, 6) to (19, 14) lies on.
Coord Centre(int x, int y, int z = 0) {
    // A cell is 256 leptons wide and 128 is half of that, so Centre(11, 10) is (2944, 2688, 0).
    // The distances written out below are leptons added to or taken from such a point.
    return Coord(x * 256 + 128, y * 256 + 128, z);
}

// Each test gets fresh rules, a scenario, a 14 x 14 map and one unit type. Vehicle() builds the
// foot, Mech() and Hover() give it a locomotor, and Run() steps it through Foot->Locomotor. Just
// one foot exists at a time.
struct Striding : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(14, 14);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 14, 14));
        tv2test::Clear_Land();
        Rule->PathDelay = 1.0;
        Rule->BlockagePathDelay = 60;
        Rule->CloseEnough = 384;
        Rule->HoverHeight = 80;
        Rule->HoverBob = 1.0;
        Rule->HoverBoost = 1.5;
        // Ramp times are in minutes of 900 frames: 0.01 is 9 frames, so a hover gains or loses
        // about 1/9 of its full speed in a frame. The speed test further down uses that 1/9 as its
        // margin.
        Rule->HoverAcceleration = 0.01;
        Rule->HoverBrake = 0.01;
        Rule->HoverDampen = 0.8;
        Rule->Gravity = 6;
        Frame = 100;
        Type = new UnitTypeClass("SWALKER");
        Type->ROT = 8;
    }
    void TearDown() override {
        // The foot goes first, while the scenario, map and rules it was built on still exist.
        // Clearing the swizzle tables keeps addresses from this test's loads from being matched in
        // the next one.
        delete Foot;
        Foot = nullptr;
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    StepFoot* Vehicle(Coord const& at, std::vector<FacingType> const& path) {
        // Tests call this in loops, so the previous foot is deleted here; pointers to it or to its
        // locomotor must not be used afterwards. On the first call Foot is null and the delete
        // does nothing.
        delete Foot;
        Foot = new StepFoot(nullptr, RTTI_UNIT);
        Foot->Type = Type;
        Foot->Location = at;
        // Every entry is written: {FACING_E} gives east in Path[0] and FACING_NONE in the rest,
        // which ends the path. Steps beyond PATH_LENGTH are dropped.
        for (int i = 0; i < FootClass::PATH_LENGTH; ++i)
            Foot->Path[i] = i < int(path.size()) ? path[size_t(i)] : FACING_NONE;
        // Far more frames than a test here runs, so this delay does not run out in the middle of
        // one.
        Foot->PathDelay = 100000;
        return Foot;
    }

    MechLocomotionClass* Mech(Coord const& at, std::vector<FacingType> const& path, Coord const& to) {
        Vehicle(at, path);
        MechLocomotionClass* mech = tv2test::Give_Locomotor<MechLocomotionClass>(Foot);
        // The order comes after the locomotor is linked to its foot. With COORD_NONE as the target
        // the mech still reports that it is moving, as TheMechsOrdersAndRecord shows.
        mech->Move_To(to);
        return mech;
    }

    HoverLocomotionClass* Hover(Coord const& at, std::vector<FacingType> const& path) {
        Vehicle(at, path);
        // No order is given here, unlike Mech(): the hover tests set the destination, the head-to
        // point, the facing and the speeds themselves, or call Move_To.
        return tv2test::Give_Locomotor<HoverLocomotionClass>(Foot);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves on before the locomotor runs, so whatever it times by Frame sees the
            // new frame. From Frame 100, Run(1) processes frame 101.
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    UnitTypeClass* Type = nullptr;
    StepFoot* Foot = nullptr;
};

TEST_F(Striding, AMechTurnsRoundBeforeItMoves) {
    MechLocomotionClass* mech = Mech(Centre(10, 10), {FACING_E}, Centre(11, 10));
    Foot->PrimaryFacing.Set_ROT(8);
    // 49151 is west and the wanted 16383 is east, 32768 apart: half a turn, the longest there can
    // be. A turn rate must be set first or there would be no turning to watch.
    Foot->PrimaryFacing.Set(DirType{49151, 0});
    Run(1);
    ASSERT_EQ(mech->HeadToCoord, Centre(11, 10));
    ASSERT_TRUE(Foot->PrimaryFacing.Is_Rotating());
    int turning = 0;
    while (Foot->PrimaryFacing.Is_Rotating() && turning < 2000) {
        EXPECT_TRUE(mech->Is_Moving_Now()) << turning;
        Run(1);
        // The place is checked only if the mech is still turning after the frame, since the frame
        // that ends the turn may already take a step. The limit of 2000 stops the loop if the turn
        // does not end.
        if (Foot->PrimaryFacing.Is_Rotating()) {
            EXPECT_EQ(Foot->Location, Centre(10, 10)) << turning;
        }
        turning++;
    }
    EXPECT_GT(turning, 1);
    EXPECT_EQ(Foot->PrimaryFacing.Current().Raw, 16383);
    Run(1);
    EXPECT_GT(Foot->Location.X, Centre(10, 10).X);
    EXPECT_EQ(Foot->Location.Y, Centre(10, 10).Y);
}

TEST_F(Striding, AMechArrivesFifteenLeptonsAway) {
    // The limit lies between the two cases. From 15 leptons short (X 2929) the mech is set on the
    // point at 2944 and enters its cell; from 16 short (X 2928) it takes an ordinary step of 8 to
    // 2936 and has not arrived.
    for (int apart : {15, 16}) {
        MechLocomotionClass* mech = Mech(Centre(11, 10) - Coord(apart, 0, 0), {}, Centre(11, 10));
        Foot->PrimaryFacing.Set(DirType{16383, 0});
        mech->HeadToCoord = Centre(11, 10);
        Run(1);
        if (apart == 15) {
            EXPECT_EQ(Foot->Location, Centre(11, 10));
            EXPECT_EQ(Foot->CellSteps.size(), 1u);
            EXPECT_TRUE(Foot->OccupiesCells);
            EXPECT_FALSE(mech->Is_Moving());
        } else {
            EXPECT_EQ(Foot->Location, Centre(11, 10) - Coord(8, 0, 0));
            EXPECT_TRUE(Foot->CellSteps.empty());
        }
    }
}

TEST_F(Striding, AMechsReleaseTakesNoCrate) {
    OverlayTypeClass* crate = new OverlayTypeClass("SCRATE");
    crate->IsCrate = true;
    MechLocomotionClass* mech = Mech(Centre(10, 10), {}, COORD_NONE);
    Map[Cell(10, 10)].OverlayTypeIndex = OverlayTypes.ID(crate);
    // The generator's position is compared as well as the overlay: opening a crate could draw a
    // random number, which would shift later draws even if the crate were still there.
    int const position = Scen->RandomNumber.Position;
    EXPECT_FALSE(mech->Mark_Head_To(COORD_NONE));
    EXPECT_EQ(Map[Cell(10, 10)].OverlayTypeIndex, OverlayTypes.ID(crate));
    EXPECT_EQ(Scen->RandomNumber.Position, position);
    Map[Cell(10, 10)].OverlayTypeIndex = -1;
}

TEST_F(Striding, ACrusherMechWalksOverTheFirstOverlayAndTilts) {
    OverlayTypeClass* first = new OverlayTypeClass("SFENCE");
    OverlayTypeClass* second = new OverlayTypeClass("SROCK");
    // The crushing rule under test concerns overlay index 0, so SFENCE has to be the first type
    // made. The loop writes that index into the cell as a plain 0, and SROCK gets another index
    // for the refusal at the end.
    ASSERT_EQ(OverlayTypes.ID(first), 0);
    Type->Crusher = true;
    Type->TiltsWhenCrushes = true;
    for (MoveType answer : {MOVE_DESTROYABLE, MOVE_CRUSH}) {
        MechLocomotionClass* mech = Mech(Centre(10, 10), {FACING_E, FACING_E}, Centre(12, 10));
        Foot->PrimaryFacing.Set(DirType{16383, 0});
        Map[Cell(11, 10)].OverlayTypeIndex = 0;
        Foot->Refuse(11, 10, answer);
        Run(1);
        EXPECT_EQ(mech->HeadToCoord, Centre(11, 10)) << int(answer);
        EXPECT_TRUE(Foot->CrushingVehicle);
        EXPECT_FLOAT_EQ(Foot->RockRateForwards, -0.01f);
    }
    // Another overlay is no way through.
    MechLocomotionClass* mech = Mech(Centre(10, 10), {FACING_E, FACING_E}, Centre(12, 10));
    Map[Cell(11, 10)].OverlayTypeIndex = OverlayTypes.ID(second);
    Foot->Refuse(11, 10, MOVE_CRUSH);
    // The movement step is called directly, without Run(). With index 0 the same refusal let the
    // mech through; with SROCK there it picks no head-to point and is not marked as crushing.
    mech->Movement_AI(false);
    EXPECT_EQ(mech->HeadToCoord, COORD_NONE);
    EXPECT_FALSE(Foot->CrushingVehicle);
    Map[Cell(11, 10)].OverlayTypeIndex = -1;
}

TEST_F(Striding, ABlockedMechWaitingTurnsTowardTheCell) {
    MechLocomotionClass* mech = Mech(Centre(10, 10), {FACING_E}, Centre(12, 10));
    Foot->PrimaryFacing.Set_ROT(8);
    Foot->Refuse(11, 10, MOVE_MOVING_BLOCK);
    Run(1);
    EXPECT_EQ(mech->HeadToCoord, COORD_NONE);
    // The desired facing is checked and not the current one: at a turn rate of 8 the body has only
    // begun to turn after one frame. The mech stays where it is and holds no head-to point while
    // it waits.
    EXPECT_EQ(Foot->PrimaryFacing.Desired().Raw, 16383);
    EXPECT_TRUE(Foot->BlockageWait);
    EXPECT_EQ(Foot->Location, Centre(10, 10));
}

TEST_F(Striding, TheMechsOrdersAndRecord) {
    MechLocomotionClass* mech = Mech(Centre(10, 10), {}, COORD_NONE);
    EXPECT_EQ(mech->Fetch_Object_Size(), 72);
    EXPECT_TRUE(mech->Is_Moving());
    mech->Stop_Moving();
    EXPECT_FALSE(mech->Is_Moving());
    // Stop_Moving ends the mech's own movement without passing a stop on to the foot, whose
    // counter stays at zero.
    EXPECT_EQ(Foot->Stops, 0);
    Foot->Paralysed = true;
    mech->Move_To(Centre(12, 10));
    EXPECT_FALSE(mech->Is_Moving());
    Foot->Paralysed = false;
    mech->Move_To(Centre(12, 10));
    // The forced step becomes the head-to point at once without marking occupation, hence the
    // empty Bits. The destination at (12, 10) is left alone, and the record below must bring both
    // points back.
    mech->Force_Immediate_Destination(Centre(11, 10));
    EXPECT_EQ(mech->HeadToCoord, Centre(11, 10));
    EXPECT_TRUE(Foot->Bits.empty());

    tv2test::MemoryStream stream;
    ASSERT_EQ(mech->Save(&stream, FALSE), S_OK);
    // The locomotor's identity, the size of a pointer, comes before the 72 bytes of the record, so
    // a 64-bit build writes 80 bytes.
    EXPECT_EQ(stream.bytes().size(), sizeof(void*) + 72);
    stream.rewind();
    MechLocomotionClass* loaded = new MechLocomotionClass;
    loaded->AddRef();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    EXPECT_EQ(loaded->HeadToCoord, Centre(11, 10));
    EXPECT_EQ(loaded->DestinationCoord, Centre(12, 10));
    EXPECT_TRUE(loaded->IsMoving);
    GUID id{};
    EXPECT_EQ(loaded->GetClassID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Mech);
    EXPECT_EQ(loaded->GetClassID(nullptr), E_POINTER);
    // Loading leaves requests to fill in the copy's pointers. They are dropped before Release
    // frees the copy, or a later Process_Tables could write into freed memory.
    Swizzler.Requests.Clear();
    EXPECT_EQ(loaded->Release(), 0u);
}

// ---- Hover ----

TEST_F(Striding, AStoppedHoverFacingItsPointStartsInTheSameFrame) {
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E});
    hover->DestinationCoord = Centre(12, 10);
    hover->HeadToCoord = Centre(11, 10);
    hover->TravelFacing.Set(DirType{16383, 0});
    hover->CurrentSpeed = 0.5;
    // The foot stands still although the locomotor has half its speed. One frame must both raise
    // the foot's speed to 1.0 and take the first step east; no frame is lost on starting.
    Foot->Speed = 0.0;
    Run(1);
    EXPECT_GT(Foot->Location.X, Centre(10, 10).X);
    EXPECT_EQ(Foot->Speed, 1.0);
    EXPECT_EQ(hover->TargetSpeed, 1.0);
}

TEST_F(Striding, AHoverStepEqualToTheDistanceArrives) {
    // At full speed the step is 8 leptons. A distance of 8 is covered exactly and counts as
    // arriving, which enters the cell once; at 9 one lepton is left and no cell is entered.
    for (int apart : {8, 9}) {
        HoverLocomotionClass* hover = Hover(Centre(11, 10) - Coord(apart, 0, 0), {});
        hover->DestinationCoord = Centre(13, 10);
        hover->HeadToCoord = Centre(11, 10);
        hover->TravelFacing.Set(DirType{16383, 0});
        hover->CurrentSpeed = 1.0;
        hover->TargetSpeed = 1.0;
        Foot->Speed = 1.0;
        Run(1);
        EXPECT_EQ(Foot->HasArrived || !Foot->CellSteps.empty(), apart == 8) << apart;
        EXPECT_EQ(Foot->CellSteps.size(), apart == 8 ? 1u : 0u) << apart;
    }
}

TEST_F(Striding, TheHoverSpeedFractionStaysAtMostOneAndHalvesNearTheEnd) {
    // 0.0001 of a minute is 0.09 of a frame, so one frame's gain is more than the whole range and
    // the fraction has to be held at 1.0.
    Rule->HoverAcceleration = 0.0001;
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E, FACING_E, FACING_E});
    hover->DestinationCoord = Centre(13, 10);
    hover->HeadToCoord = Centre(11, 10);
    hover->TravelFacing.Set(DirType{16383, 0});
    hover->Motion_AI();
    EXPECT_EQ(hover->BoostFactor, 1.5);
    EXPECT_EQ(hover->TargetSpeed, 1.0);
    EXPECT_EQ(hover->CurrentSpeed, 1.0);
    // Within 256 leptons of the final point the wanted speed is half.
    Foot->Location = Centre(13, 10) - Coord(255, 0, 0);
    hover->HeadToCoord = Centre(13, 10);
    Foot->Path[0] = FACING_NONE;
    hover->Motion_AI();
    EXPECT_EQ(hover->TargetSpeed, 0.5);
    EXPECT_EQ(hover->BoostFactor, 1.0);
    EXPECT_LT(hover->CurrentSpeed, 1.0);
    // Braking is gradual: the speed leaves 1.0 in this frame but may not drop more than one step
    // of 1/9 below the wanted 0.5.
    EXPECT_GE(hover->CurrentSpeed, 0.5 - 1.0 / 9.0);
}

// The smallest period of a sequence, over its whole length.
int Period_Of(std::vector<int> const& values) {
    // Tries each shift p from 1 up and takes the first at which every value equals the one p
    // places on: {1, 2, 1, 2} fails at 1 and gives 2. Large shifts compare few pairs, so {1, 2, 3,
    // 1} gives 3; the sequence should hold several periods. With no match, or fewer than two
    // values, the result is 0.
    for (size_t p = 1; p < values.size(); ++p) {
        bool same = true;
        for (size_t i = 0; i + p < values.size(); ++i) same = same && values[i] == values[i + p];
        if (same) return int(p);
    }
    return 0;
}

TEST_F(Striding, EvenIdentifiersBobSlower) {
    // 10/900 of a minute is a bob of 10 frames. Gravity, damping and hover height are set so that
    // they add nothing, which leaves the bob alone in the height steps. Eighty frames hold seven
    // whole periods of 11 and eight of 10.
    Rule->HoverBob = 10.0 / 900.0;
    Rule->Gravity = 0;
    Rule->HoverDampen = 1.0;
    Rule->HoverHeight = 0;
    int periods[2] = {};
    for (int id : {6, 7}) {
        HoverLocomotionClass* hover = Hover(Centre(10, 10, 100), {});
        Foot->ID = id;
        std::vector<int> steps;
        for (int i = 0; i < 80; ++i) {
            Frame++;
            int const before = Foot->Location.Z;
            hover->Gravity_AI();
            steps.push_back(Foot->Location.Z - before);
        }
        periods[id - 6] = Period_Of(steps);
    }
    EXPECT_EQ(periods[0], 11);
    EXPECT_EQ(periods[1], 10);
}

// Above its hover height a hover only falls: each frame gravity is taken off its vertical speed
// and the speed is then damped by the rules' factor.
TEST_F(Striding, TheVerticalSpeedIsDampedEachFrame) {
    Rule->HoverBob = 0.0;
    Rule->Gravity = 6;
    Rule->HoverHeight = 80;
    struct Case {
        double Dampen;
        double First, Second;
    } const cases[] = {{0.8, -4.8, -8.64}, {0.5, -3.0, -4.5}, {1.0, -6.0, -12.0}};
    // Gravity comes off before damping: with 0.8, (0 - 6) x 0.8 = -4.8 and then (-4.8 - 6) x 0.8 =
    // -8.64. Damping first would give -6.0 in the first frame whatever the factor. The bob is
    // zero, and the start at 100 is above the hover height of 80.
    for (Case const& c : cases) {
        Rule->HoverDampen = c.Dampen;
        HoverLocomotionClass* hover = Hover(Centre(10, 10, 100), {});
        hover->VerticalSpeed = 0.0;
        hover->Gravity_AI();
        EXPECT_DOUBLE_EQ(hover->VerticalSpeed, c.First) << c.Dampen;
        hover->Gravity_AI();
        EXPECT_DOUBLE_EQ(hover->VerticalSpeed, c.Second) << c.Dampen;
    }
}

TEST_F(Striding, ZeroBobAndHeightDivideByNothing) {
    Rule->HoverBob = 0.0;
    Rule->HoverHeight = 0;
    Rule->HoverAcceleration = 0.0;
    Rule->HoverBrake = 0.0;
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {});
    hover->DestinationCoord = Centre(12, 10);
    hover->HeadToCoord = Centre(11, 10);
    hover->TravelFacing.Set(DirType{16383, 0});
    Run(5);
    EXPECT_EQ(hover->CurrentSpeed, 0.0);
    EXPECT_EQ(Foot->Location.Z, 0);
    // With a braking time of zero the speed drops from 0.7 to nothing in one frame. The hover is
    // turned north, away from its point in the east, so that it wants to stop.
    hover->CurrentSpeed = 0.7;
    hover->TravelFacing.Set(DirType{0, 0});
    hover->Motion_AI();
    EXPECT_EQ(hover->CurrentSpeed, 0.0);
}

TEST_F(Striding, AnUnpoweredHoverSettlesAndSinksOnlyOverWater) {
    for (bool water : {false, true}) {
        HoverLocomotionClass* hover = Hover(Centre(10, 10, 60), {});
        Foot->Mission = MISSION_GUARD;
        Map[Cell(10, 10)].Land = water ? LAND_WATER : LAND_CLEAR;
        hover->Power_Off();
        EXPECT_TRUE(hover->IsSpinning);
        // The spin may go either way, so its size is checked without the sign. The loop below
        // gives it 200 frames to settle, and a hover still spinning after that fails the next
        // check.
        EXPECT_GE(std::abs(hover->SpinCount), 20);
        EXPECT_LE(std::abs(hover->SpinCount), 30);
        for (int i = 0; i < 200 && hover->IsSpinning; ++i) Run(1);
        EXPECT_FALSE(hover->IsSpinning) << water;
        EXPECT_EQ(Foot->Falls, water ? 1 : 0) << water;
        EXPECT_FALSE(hover->Is_Powered());
    }
}

TEST_F(Striding, PushesAreRefusedOrReplaceTheStep) {
    HoverLocomotionClass* hover = Hover(Centre(10, 10, 80), {FACING_E, FACING_E});
    Foot->Refuse(10, 9, MOVE_NO);
    EXPECT_FALSE(hover->Push(DirType{0, 0}));
    EXPECT_FALSE(hover->IsPushed);
    hover->DestinationCoord = Centre(12, 10);
    hover->HeadToCoord = Centre(11, 10);
    // 32768 is south, so the push replaces the step to (11, 10) with one to (10, 11) and clears
    // the path that led east. A second push is refused while the first is under way.
    ASSERT_TRUE(hover->Push(DirType{32768, 0}));
    EXPECT_TRUE(hover->IsPushed);
    EXPECT_EQ(hover->HeadToCoord, Centre(10, 11));
    EXPECT_EQ(Foot->Path[0], FACING_NONE);
    EXPECT_FALSE(hover->Push(DirType{32768, 0}));

    HoverLocomotionClass* resting = Hover(Centre(10, 10), {});
    resting->Power_Off();
    EXPECT_FALSE(resting->Push(DirType{32768, 0}));
}

TEST_F(Striding, HoverMarksAndHeights) {
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {});
    hover->HeadToCoord = Centre(11, 10, 100);
    hover->Mark_All_Occupation_Bits(1);
    EXPECT_TRUE(Foot->Bits.empty());
    hover->Mark_All_Occupation_Bits(0);
    ASSERT_EQ(Foot->Bits.size(), 1u);
    EXPECT_EQ(Foot->Bits[0].Where, Centre(11, 10, 100));
    EXPECT_FALSE(Foot->Bits[0].Set);
    // A height up to 104 leptons above or below the head-to point's 100 still counts as the same
    // place: 204 and -4 pass, 205 does not. Another cell fails at any height.
    EXPECT_TRUE(hover->Is_Moving_Here(Centre(11, 10, 204)));
    EXPECT_FALSE(hover->Is_Moving_Here(Centre(11, 10, 205)));
    EXPECT_TRUE(hover->Is_Moving_Here(Centre(11, 10, -4)));
    EXPECT_FALSE(hover->Is_Moving_Here(Centre(12, 10, 100)));
}

TEST_F(Striding, StoppingAHoverOnItsLastStepLetsItFinish) {
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E});
    hover->DestinationCoord = Centre(11, 10);
    hover->HeadToCoord = Centre(11, 10);
    hover->Stop_Moving();
    // Destination and head-to point are the same here, so this is the last step and the order
    // leaves everything as it was. With the destination a cell further on, destination and path
    // are cleared, but the step already begun keeps the hover moving.
    EXPECT_EQ(hover->DestinationCoord, Centre(11, 10));
    EXPECT_EQ(Foot->Path[0], FACING_E);
    hover->DestinationCoord = Centre(12, 10);
    hover->Stop_Moving();
    EXPECT_EQ(hover->DestinationCoord, COORD_NONE);
    EXPECT_EQ(Foot->Path[0], FACING_NONE);
    EXPECT_TRUE(hover->Is_Moving());
}

TEST_F(Striding, AHoverToldToGoNowhereHasNoDestination) {
    HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E});
    hover->HeadToCoord = Centre(11, 10);
    hover->Move_To(COORD_NONE);
    EXPECT_EQ(hover->Destination(), COORD_NONE);
    EXPECT_EQ(hover->HeadToCoord, Centre(11, 10));
}

std::string Hover_Row(FootClass const& foot, HoverLocomotionClass const& hover) {
    char text[200];
    // One line holds the state that two flights are compared by. Speeds are rounded to six
    // decimals, so smaller differences do not show.
    std::snprintf(text, sizeof text, "%d %d %d %d %d %.6f %.6f %.6f %d %d", foot.Location.X, foot.Location.Y,
                  foot.Location.Z, hover.HeadToCoord.X, hover.HeadToCoord.Y, hover.CurrentSpeed,
                  hover.VerticalSpeed, hover.BoostFactor, int(hover.TravelFacing.Current().Raw),
                  int(foot.Path[0]));
    return text;
}

// Swaps the foot's locomotor for a copy read back from its record. The foot has not moved in
// memory, so its saved address is registered as itself before Process_Tables fills the copy's
// links. Registrations are cleared so that the next frame can register the address again. Attach
// takes over the reference from AddRef; the caller must go on with the returned pointer, not the
// old one.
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
    foot->Locomotor.Attach(static_cast<ILocomotion*>(copy));
    return copy;
}

TEST_F(Striding, AHoverSavedAndLoadedEveryFrameFloatsTheSame) {
    EXPECT_EQ(HoverLocomotionClass().Fetch_Object_Size(), 136);
    std::vector<std::string> straight;
    // The first pass writes down each frame and the second, reloading before every frame, must
    // match it. Map, clock and identifier are the same in both, since the bob depends on the
    // identifier and the map keeps marks from the first flight.
    for (int pass = 0; pass < 2; ++pass) {
        tv2test::Make_Map(14, 14);
        Frame = 100;
        HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E, FACING_E, FACING_SE});
        Foot->FullSpeed = 11.0;
        Foot->ID = 8;
        hover->Move_To(Centre(13, 11));
        for (int i = 0; i < 120; ++i) {
            if (pass == 1) hover = Reloaded(Foot, hover);
            Run(1);
            if (pass == 0) {
                straight.push_back(Hover_Row(*Foot, *hover));
            } else {
                ASSERT_EQ(Hover_Row(*Foot, *hover), straight[size_t(i)]) << "frame " << i;
            }
        }
    }
    // Guards against an empty success: two hovers that never moved would match as well.
    EXPECT_NE(straight.front(), straight.back());
}

// A hover moving over water leaves the rules' wake every tenth frame, at its own point; over
// land, or without a wake named, it leaves none.
TEST_F(Striding, AHoverOverWaterLeavesAWakeEveryTenthFrame) {
    AnimTypeClass* wake = AnimTypeClass::Find_Or_Make("TWAKE");
    for (bool water : {true, false}) {
        for (int x = 9; x <= 14; ++x) Map[Cell(short(x), 10)].Land = water ? LAND_WATER : LAND_CLEAR;
        Rule->Wake = wake;
        HoverLocomotionClass* hover = Hover(Centre(10, 10), {FACING_E, FACING_E});
        hover->DestinationCoord = Centre(12, 10);
        hover->HeadToCoord = Centre(11, 10);
        hover->TravelFacing.Set(DirType{16383, 0});
        hover->CurrentSpeed = 0.5;
        // Set after the hover is built and before the run, so the twenty frames are 101 to 120 and
        // the tenth frames among them are 110 and 120.
        Frame = 100;
        int const before = Anims.Count();
        std::vector<int> made;
        for (int i = 0; i < 20; ++i) {
            Run(1);
            ASSERT_TRUE(hover->Is_Moving_Now()) << Frame;
            // A new animation is noticed by the count passing what was there before plus the wakes
            // already noted; the newest is last in the list. They are deleted from the end before
            // the next pass counts again.
            if (Anims.Count() > before + int(made.size())) {
                made.push_back(Frame);
                AnimClass const* anim = Anims[Anims.Count() - 1];
                EXPECT_EQ(anim->Type, wake);
                // The hover rises and falls after the step; the wake stays where it was made.
                EXPECT_EQ(anim->Location.X, Foot->Location.X);
                EXPECT_EQ(anim->Location.Y, Foot->Location.Y);
            }
        }
        EXPECT_EQ(made, water ? std::vector<int>({110, 120}) : std::vector<int>()) << water;
        while (Anims.Count() > before) delete Anims[Anims.Count() - 1];
    }
    Rule->Wake = nullptr;
}

} // namespace mech_hover_test
