// The tunnel locomotor's turn before digging, its timed tilts, sinking and rising, the stops in
// each phase, the retarget under a blocked cell, the layer and visibility while underground and
// its saved record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "locomotion/tunnel.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unittype.h"
#include "winerror.h"

namespace tunnel_test {

using tv2test::StepFoot;

// A cell is 256 leptons wide and 128 reaches its middle, so Centre(5, 5) is (1408, 1408). Z is
// passed through unchanged, with negative values below the surface.
Coord Centre(int x, int y, int z = 0) {
    return Coord(x * 256 + 128, y * 256 + 128, z);
}

// Each test gets a fresh 20 by 20 map, a scenario and one digger type. The base fixture is set up
// first and torn down last, so the rules exist for as long as the objects built on them.
struct Tunnelling : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 20, 20));
        tv2test::Clear_Land();
        // With a rate of turn of 10, this half speed tells the two tilts apart: it lengthens the
        // one going in and leaves the one coming out alone.
        Rule->TunnelSpeed = 0.5;
        Rule->DigSound = -1;
        Rule->Dig = nullptr;
        Frame = 100;
        Type = new UnitTypeClass("SDIGGER");
        Type->ROT = 10;
    }
    void TearDown() override {
        // The foot goes first, while the scenario and the map cells it stands on still exist.
        delete Foot;
        Foot = nullptr;
        delete Scen;
        Scen = nullptr;
        // The swizzler is global. Whatever a load queued here would otherwise carry over into the
        // next test.
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A digger at `at` ordered to `to`, facing `facing`, or already facing its way for -1.
    TunnelLocomotionClass* Digger(Coord const& at, Coord const& to, int facing = -1) {
        // Each call replaces the foot of the call before, which lets a test loop over cases. A
        // locomotor pointer from an earlier call must not be used afterwards.
        delete Foot;
        Foot = new StepFoot(nullptr, RTTI_UNIT);
        Foot->Type = Type;
        Foot->Location = at;
        Foot->PrimaryFacing.Set_ROT(Type->ROT);
        // The exact bearing is computed here so that the turn before digging is finished on the
        // first frame. Without a destination there is no bearing, and the facing is 0.
        if (facing < 0) facing = to != COORD_NONE ? int(walkstep::Direction_To(at, to).Raw) : 0;
        Foot->PrimaryFacing.Set(DirType{(unsigned short)facing, 0});
        TunnelLocomotionClass* tunnel = tv2test::Give_Locomotor<TunnelLocomotionClass>(Foot);
        // The order comes last because it acts on the position and facing set above. With
        // COORD_NONE no order is given, and the test sets the state by hand.
        if (to != COORD_NONE) tunnel->Move_To(to);
        return tunnel;
    }

    // The frame counter advances before Process, so the first step of a test runs in frame 101.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    // Frames until the state leaves `state`, at most `limit`.
    int Frames_In(TunnelLocomotionClass* tunnel, TunnelStateType state, int limit = 5000) {
        // The count includes the frame whose Process changes the state, and is 0 if the state has
        // already been left. A state that never ends returns the limit instead of hanging the
        // test.
        int n = 0;
        while (tunnel->State == state && n < limit) {
            Run(1);
            n++;
        }
        return n;
    }

    UnitTypeClass* Type = nullptr;
    StepFoot* Foot = nullptr;
};

TEST_F(Tunnelling, AUnitOnTheGroundTurnsBeforeItDigsAndTurningIsNotMoving) {
    // Facing 0 is north and the goal lies due east, so a quarter turn is needed first.
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(10, 5), 0);
    EXPECT_EQ(tunnel->State, TUNNEL_PRE_DIG_IN);
    // Is_Moving answers for the order, Is_Moving_Now for the motion itself. They differ for as
    // long as the unit only turns.
    EXPECT_TRUE(tunnel->Is_Moving());
    EXPECT_FALSE(tunnel->Is_Moving_Now());
    Run(1);
    EXPECT_TRUE(Foot->PrimaryFacing.Is_Rotating());
    int turning = 0;
    while (tunnel->State == TUNNEL_PRE_DIG_IN && turning < 2000) {
        EXPECT_FALSE(tunnel->Is_Moving_Now()) << turning;
        EXPECT_EQ(Foot->Location, Centre(5, 5));
        Run(1);
        turning++;
    }
    EXPECT_GT(turning, 1);
    EXPECT_EQ(tunnel->State, TUNNEL_DIGGING_IN);
    EXPECT_EQ(Foot->PrimaryFacing.Current().Raw, walkstep::Direction_To(Centre(5, 5), Centre(10, 5)).Raw);
    EXPECT_TRUE(tunnel->Is_Moving_Now());
}

// 64 / 10 / 0.5 = 12.8 frames in, 64 / 10 = 6.4 out; a zero divisor gives one frame.
TEST_F(Tunnelling, PhaseLengthsComeFromTheRateOfTurnAndTheTunnelSpeed) {
    // Fractions are dropped: 12.8 becomes 12 and 6.4 becomes 6. The last row has a tunnel speed of
    // 0, which shortens only the way in, since the way out does not divide by it.
    struct Case {
        int Rot;
        double Speed;
        int In, Out;
    } const cases[] = {{10, 0.5, 12, 6}, {8, 1.0, 8, 8}, {0, 0.5, 1, 1}, {10, 0.0, 1, 6}};
    for (Case const& c : cases) {
        Type->ROT = c.Rot;
        Rule->TunnelSpeed = c.Speed;
        TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(6, 5));
        Run(1);
        ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_IN) << c.Rot;
        EXPECT_EQ(tunnel->PhaseDuration, c.In) << c.Rot;
        // The trip is skipped by forcing the state. With the height already 0 there is nothing
        // left to climb, so a single frame starts the tilt out.
        tunnel->State = TUNNEL_PRE_DIG_OUT;
        Foot->Location.Z = 0;
        Run(1);
        ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_OUT) << c.Rot;
        EXPECT_EQ(tunnel->PhaseDuration, c.Out) << c.Rot;
        EXPECT_EQ(Foot->Speed, 0.0);
    }
}

TEST_F(Tunnelling, TheWholeTripSinksTravelsRisesAndLevelsOut) {
    Foot = nullptr;
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(9, 5));
    Foot->FullSpeed = 30.0;
    Run(1);
    ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_IN);
    EXPECT_EQ(Frames_In(tunnel, TUNNEL_DIGGING_IN), 12);
    ASSERT_EQ(tunnel->State, TUNNEL_DUG_IN);
    EXPECT_EQ(Foot->Speed, 1.0);
    // Speed 30 x 0.5 gives 15 leptons a frame: 256 / 15 rounds up to 18 frames down.
    Run(1);
    EXPECT_EQ(Foot->Location.Z, -15);
    // After the first step, 17 more pass the 255 leptons that 17 steps in all would cover, and one
    // further frame changes the state. The depth ends at exactly TUNNEL_Z, not at 18 x 15 = 270
    // below.
    EXPECT_EQ(Frames_In(tunnel, TUNNEL_DUG_IN), 17 + 1);
    ASSERT_EQ(tunnel->State, TUNNEL_DIGGING);
    EXPECT_EQ(Foot->Location.Z, TunnelLocomotionClass::TUNNEL_Z);
    ASSERT_FALSE(Foot->Marks.empty());
    // The unit is lifted off the map on going underground and put down again on arrival, while it
    // is still 256 leptons deep and before it starts to rise.
    EXPECT_EQ(Foot->Marks.back(), int(MARK_UP));
    EXPECT_EQ(tunnel->In_Which_Layer(), LAYER_UNDERGROUND);
    EXPECT_EQ(tunnel->Visual_Character(true), VISUAL_UNSEEN);
    EXPECT_EQ(tunnel->Visual_Character(false), VISUAL_WARP);
    EXPECT_EQ(tunnel->Can_Fire(), FIRE_WHILE_MOVING);
    EXPECT_FALSE(tunnel->Is_To_Have_Shadow());
    Run(1);
    EXPECT_EQ(Foot->Location, Centre(5, 5, -256) + Coord(19, 0, 0));
    // 1024 leptons at 19 a frame: 53 steps leave 17, the 54th arrives.
    int travel = Frames_In(tunnel, TUNNEL_DIGGING);
    // The added 1 is the step taken by the Run above. Unlike the descent, the step that arrives
    // also changes the state.
    EXPECT_EQ(travel + 1, 54);
    ASSERT_EQ(tunnel->State, TUNNEL_PRE_DIG_OUT);
    EXPECT_EQ(Foot->Location, Centre(9, 5, -256));
    EXPECT_EQ(Foot->Marks.back(), int(MARK_DOWN));
    EXPECT_EQ(tunnel->In_Which_Layer(), LAYER_GROUND);
    EXPECT_TRUE(tunnel->Is_Surfacing());
    Frames_In(tunnel, TUNNEL_PRE_DIG_OUT);
    ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_OUT);
    EXPECT_EQ(Foot->Location.Z, 0);
    EXPECT_EQ(Frames_In(tunnel, TUNNEL_DIGGING_OUT), 6);
    EXPECT_EQ(tunnel->State, TUNNEL_IDLE);
    // Cell processing runs once for the whole trip, at its end, and not for the cells passed
    // underneath.
    EXPECT_EQ(Foot->CellSteps, std::vector<int>{int(PCP_END)});
    EXPECT_EQ(tunnel->Can_Fire(), FIRE_OK);
    // Once idle, the locomotor gives the unit's own position as its destination.
    EXPECT_EQ(tunnel->Destination(), Foot->Location);
}

TEST_F(Tunnelling, TheClimbStepIsNeverBelowFiveLeptons) {
    struct Case {
        double Full;
        int Step;
    } const cases[] = {{0.0, 5}, {8.0, 5}, {10.0, 5}, {12.0, 6}, {40.0, 20}};
    // The step is full speed x speed fraction x tunnel speed: 12 x 1.0 x 0.5 = 6, while 8 gives 4
    // and is raised to 5. Without the floor, a unit with a full speed of 0 could never surface.
    for (Case const& c : cases) {
        TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), COORD_NONE);
        Foot->FullSpeed = c.Full;
        Foot->Speed = 1.0;
        EXPECT_EQ(tunnel->Climb_Step(), c.Step) << c.Full;
    }
}

TEST_F(Tunnelling, AStopWhileTiltingInTiltsBackAndAStopWhileSinkingRisesAtOnce) {
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(9, 5));
    Run(1);
    ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_IN);
    Run(4);
    tunnel->Stop_Moving();
    // The unit has only tilted and is still at height 0, so it levels out without a climb.
    EXPECT_EQ(tunnel->State, TUNNEL_DUG_OUT);
    EXPECT_EQ(tunnel->DestinationCoord, COORD_NONE);
    // The remaining eight frames of the twelve.
    EXPECT_EQ(Frames_In(tunnel, TUNNEL_DUG_OUT), 8);
    EXPECT_EQ(tunnel->State, TUNNEL_IDLE);
    EXPECT_EQ(Foot->Location, Centre(5, 5));

    tunnel = Digger(Centre(5, 5), Centre(9, 5));
    Run(1);
    Frames_In(tunnel, TUNNEL_DIGGING_IN);
    Run(3);
    ASSERT_EQ(tunnel->State, TUNNEL_DUG_IN);
    // The foot's full speed is not set here, so depths are compared with each other and not with
    // fixed numbers.
    int const depth = Foot->Location.Z;
    EXPECT_LT(depth, 0);
    tunnel->Stop_Moving();
    // The stop goes straight to the rising state, and the underground travel is never entered.
    EXPECT_EQ(tunnel->State, TUNNEL_PRE_DIG_OUT);
    Run(1);
    EXPECT_GT(Foot->Location.Z, depth);
}

TEST_F(Tunnelling, AStopWhileStillTurningEndsWithoutDigging) {
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(9, 5), 0);
    Run(1);
    tunnel->Stop_Moving();
    Frames_In(tunnel, TUNNEL_PRE_DIG_IN);
    // The stop must not let the finished turn lead on into the dig.
    EXPECT_EQ(tunnel->State, TUNNEL_IDLE);
    EXPECT_EQ(Foot->Location, Centre(5, 5));
}

TEST_F(Tunnelling, AStopUndergroundSurfacesNearbyUnlessWithinACellDiagonal) {
    struct Case {
        // A cell's diagonal is 256 x 1.414, about 362.04 leptons, so 362 still counts as near and
        // keeps its goal, while 400 does not.
        int Away;
        bool Retarget;
    } const cases[] = {{300, false}, {362, false}, {400, true}, {1000, true}};
    ASSERT_TRUE(Map.In_Local_Radar(Cell(13, 13), true));
    for (Case const& c : cases) {
        TunnelLocomotionClass* tunnel = Digger(Centre(13, 13, -256), COORD_NONE);
        tunnel->State = TUNNEL_DIGGING;
        tunnel->DestinationCoord = Centre(13, 13) + Coord(c.Away, 0, 0);
        tunnel->Stop_Moving();
        // A stop does not surface the unit on the spot. It stays in the travel state, at most with
        // a nearer goal, and comes up through the usual arrival.
        EXPECT_EQ(tunnel->State, TUNNEL_DIGGING) << c.Away;
        if (c.Retarget)
            EXPECT_EQ(tunnel->DestinationCoord, Centre(13, 13)) << c.Away;
        else
            EXPECT_EQ(tunnel->DestinationCoord, Centre(13, 13) + Coord(c.Away, 0, 0)) << c.Away;
    }
}

TEST_F(Tunnelling, ArrivingUnderABlockedVisibleCellRetargetsToAFreeOne) {
    ASSERT_TRUE(Map.In_Local_Radar(Cell(14, 13), true));
    // Ten leptons short of the goal is less than one 19-lepton step, so the next frame arrives.
    TunnelLocomotionClass* tunnel = Digger(Centre(14, 13, -256) + Coord(-10, 0, 0), COORD_NONE);
    tunnel->State = TUNNEL_DIGGING;
    tunnel->DestinationCoord = Centre(14, 13);
    Foot->Refuse(14, 13, MOVE_NO);
    Map[Cell(14, 13)].OccupationFlags = 0x20;
    Run(1);
    EXPECT_EQ(tunnel->State, TUNNEL_DIGGING);
    // The arrival itself is completed at the blocked cell's centre. The unit then stays below and
    // heads for the new goal.
    EXPECT_EQ(Foot->Location, Centre(14, 13, -256));
    EXPECT_NE(tunnel->DestinationCoord, Centre(14, 13));
    Cell const to((short)(tunnel->DestinationCoord.X / 256), (short)(tunnel->DestinationCoord.Y / 256));
    // Any neighbouring cell is accepted, as the test does not fix which one the search picks, but
    // the goal must be that cell's exact centre.
    EXPECT_LE(std::abs(to.X - 14), 1);
    EXPECT_LE(std::abs(to.Y - 13), 1);
    EXPECT_EQ(tunnel->DestinationCoord, Centre(to.X, to.Y));

    // Outside the visible area the unit surfaces where it is told.
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 4, 4));
    ASSERT_FALSE(Map.In_Local_Radar(Centre(14, 13, -256)));
    // Position, goal and refusal repeat the first half, so the smaller visible area accounts for
    // the different outcome.
    tunnel = Digger(Centre(14, 13, -256) + Coord(-10, 0, 0), COORD_NONE);
    tunnel->State = TUNNEL_DIGGING;
    tunnel->DestinationCoord = Centre(14, 13);
    Foot->Refuse(14, 13, MOVE_NO);
    Run(1);
    EXPECT_EQ(tunnel->State, TUNNEL_PRE_DIG_OUT);
}

TEST_F(Tunnelling, MoveOrdersOnADisabledOrBuriedUnit) {
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), COORD_NONE);
    Foot->Paralysed = true;
    tunnel->Move_To(Centre(9, 5));
    EXPECT_EQ(tunnel->State, TUNNEL_IDLE);
    // The order is dropped, not kept for later: the unit stays idle with no destination.
    EXPECT_EQ(tunnel->DestinationCoord, COORD_NONE);
    Foot->Paralysed = false;
    // Below the surface there is nothing to dig into, so an order skips the turn, tilt and
    // descent, lifts the unit off the map and starts the travel at once.
    Foot->Location.Z = -100;
    tunnel->Move_To(Centre(9, 5));
    EXPECT_EQ(tunnel->State, TUNNEL_DIGGING);
    EXPECT_EQ(Foot->Marks, std::vector<int>{int(MARK_UP)});
    // While already travelling, a new order changes only the destination.
    tunnel->Move_To(Centre(9, 6));
    EXPECT_EQ(tunnel->State, TUNNEL_DIGGING);
    EXPECT_EQ(tunnel->DestinationCoord, Centre(9, 6));
}

TEST_F(Tunnelling, ASavedDigInReadsAsOverAndAStrayStateLoadsIdle) {
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), Centre(9, 5));
    Run(1);
    ASSERT_EQ(tunnel->State, TUNNEL_DIGGING_IN);
    EXPECT_LT(tunnel->Phase_Fraction(), 1.0);
    tv2test::MemoryStream stream;
    ASSERT_EQ(tunnel->Save(&stream, FALSE), S_OK);
    stream.rewind();
    TunnelLocomotionClass* loaded = new TunnelLocomotionClass;
    loaded->AddRef();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    EXPECT_EQ(loaded->State, TUNNEL_DIGGING_IN);
    EXPECT_EQ(loaded->DestinationCoord, Centre(9, 5));
    // The tilt was still running when saved, yet its timer does not resume after loading: the
    // phase counts as finished, although the state is still the tilt.
    EXPECT_TRUE(loaded->Is_Phase_Over());
    GUID id{};
    EXPECT_EQ(loaded->GetClassID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Tunnel);
    // Loading queues pointers inside this object to be patched later, so they are dropped before
    // the last Release destroys it.
    Swizzler.Requests.Clear();
    EXPECT_EQ(loaded->Release(), 0u);

    // Valid states run from 0 to 7, so -1 and 8 lie just outside either end. The load still
    // succeeds, and only the state is replaced.
    for (int stray : {-1, 8, 1000}) {
        tunnel->State = TunnelStateType(stray);
        tv2test::MemoryStream bad;
        ASSERT_EQ(tunnel->Save(&bad, FALSE), S_OK);
        bad.rewind();
        TunnelLocomotionClass* again = new TunnelLocomotionClass;
        again->AddRef();
        EXPECT_EQ(again->Load(&bad), S_OK) << stray;
        EXPECT_EQ(again->State, TUNNEL_IDLE) << stray;
        EXPECT_FALSE(again->Is_Moving()) << stray;
        Swizzler.Requests.Clear();
        again->Release();
    }
    // The stray value is removed before the fixture destroys the foot.
    tunnel->State = TUNNEL_IDLE;
}

TEST_F(Tunnelling, ShadowAndSurfacingByState) {
    TunnelLocomotionClass* tunnel = Digger(Centre(5, 5), COORD_NONE);
    // Both tables are indexed by the state's number, so reordering the enum means reordering them
    // too.
    bool const shadow[] = {true, true, true, false, false, false, true, true};
    bool const surfacing[] = {false, false, false, false, false, true, true, false};
    for (int s = 0; s < 8; ++s) {
        tunnel->State = TunnelStateType(s);
        EXPECT_EQ(tunnel->Is_To_Have_Shadow(), shadow[s]) << s;
        EXPECT_EQ(tunnel->Is_Surfacing(), surfacing[s]) << s;
        EXPECT_EQ(tunnel->Z_Gradient(), ZGradientType(2)) << s;
        // Only state 4 is in the underground layer. Sinking and rising units stay in the ground
        // layer even while below the surface.
        EXPECT_EQ(tunnel->In_Which_Layer(), s == 4 ? LAYER_UNDERGROUND : LAYER_GROUND) << s;
    }
    tunnel->State = TUNNEL_IDLE;
}

} // namespace tunnel_test
