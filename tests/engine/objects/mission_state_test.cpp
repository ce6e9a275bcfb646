// The mission state machine of acting objects: the handler's pacing, protected missions, queue,
// override and restore, and the mission share of the synchronisation CRC.
#include <gtest/gtest.h>

#include "files/crc.h"
#include "tests/engine/objects/radio_things.h"

namespace {

// Counts its handler calls; the guard handler answers a chosen delay.
class PacedTechno : public TestTechno {
public:
    using TestTechno::TestTechno;
    // The returned value becomes the mission timer, so Calls holds the frames on which AI let the
    // handler through.
    int Do_MISSION_GUARD() override {
        Calls.push_back(Frame);
        return Delay;
    }
    int Do_MISSION_SLEEP() override {
        Sleeps++;
        return TestTechno::Do_MISSION_SLEEP();
    }
    std::vector<int> Calls;
    int Delay = 14;
    int Sleeps = 0;
};

using MissionState = RadioWorld;

TEST_F(MissionState, AHandlerRunsWhenItsTimerRunsOut) {
    PacedTechno techno(Ours);
    techno.Set_Mission(MISSION_GUARD);
    EXPECT_EQ(techno.MissionStartFrame, 100);
    for (Frame = 101; Frame <= 130; Frame++) techno.AI();
    // Restarted with no delay, the handler runs on the next frame, then every 14 frames.
    EXPECT_EQ(techno.Calls, (std::vector<int>{101, 115, 129}));
    EXPECT_EQ(Frame, 131);
    // The call on frame 129 set 14 frames; by frame 131 two have passed, leaving 12.
    EXPECT_EQ(techno.Mission_Timer_Value(), 12);
}

TEST_F(MissionState, NoHandlerForTheDeadOrTheRetired) {
    PacedTechno dying(Ours);
    dying.Set_Mission(MISSION_GUARD);
    dying.Strength = 0;
    PacedTechno retired(Ours);
    retired.Set_Mission(MISSION_GUARD);
    retired.IsAlive = false;
    // A living techno given guard on frame 100 is due now, so only the zero strength or the
    // cleared IsAlive can hold the handler back.
    Frame = 101;
    dying.AI();
    retired.AI();
    EXPECT_TRUE(dying.Calls.empty());
    EXPECT_TRUE(retired.Calls.empty());
}

TEST_F(MissionState, UnknownMissionsSleep) {
    PacedTechno techno(Ours);
    // None, a mission without a handler of its own, and values outside the table.
    for (int mission : {-1, int(MISSION_QMOVE), int(MISSION_ATTACK_MOVE), 77, -5}) {
        // Written straight into the field, so that AI meets the raw number and its dispatch has to
        // cope with values outside the table.
        techno.Mission = MissionType(mission);
        // Frame stands still in this loop, so without the reset the 450 frames set by one pass
        // would keep the handler from running in the next.
        techno.MissionTimer = 0;
        techno.AI();
    }
    EXPECT_EQ(techno.Sleeps, 5);
    EXPECT_EQ(techno.Mission_Timer_Value(), 450);
}

TEST_F(MissionState, GuardDoesNotEndAWaitAndNothingInterruptsSelling) {
    TestTechno techno(Ours);
    techno.Set_Mission(MISSION_WAIT);
    techno.Set_Mission(MISSION_GUARD);
    EXPECT_EQ(techno.Mission, MISSION_WAIT);
    // True asks for a start at once; the refused guard must not stay behind in the queue either.
    techno.QueueMission(MISSION_GUARD, true);
    EXPECT_EQ(techno.Mission, MISSION_WAIT);
    EXPECT_EQ(techno.MissionQueue, MISSION_NONE);
    techno.Set_Mission(MISSION_ATTACK);
    EXPECT_EQ(techno.Mission, MISSION_ATTACK);

    techno.Set_Mission(MISSION_SELLING);
    techno.QueueMission(MISSION_GUARD, true);
    // A refused override also has to leave SuspendedMission empty, or a later restore would bring
    // back a mission that was never suspended.
    techno.Override_Mission(MISSION_MOVE, nullptr, nullptr);
    EXPECT_EQ(techno.Mission, MISSION_SELLING);
    EXPECT_EQ(techno.MissionQueue, MISSION_NONE);
    EXPECT_EQ(techno.SuspendedMission, MISSION_NONE);
}

TEST_F(MissionState, TheQueueTakesOnlyWhatChanges) {
    TestTechno techno(Ours);
    techno.Set_Mission(MISSION_GUARD);
    techno.QueueMission(MISSION_GUARD, false);
    EXPECT_EQ(techno.MissionQueue, MISSION_NONE);
    EXPECT_EQ(techno.Get_Mission(), MISSION_GUARD);

    techno.QueueMission(MISSION_HUNT, false);
    EXPECT_EQ(techno.MissionQueue, MISSION_HUNT);
    // The current mission again, while another is queued, replaces the queued one.
    techno.QueueMission(MISSION_GUARD, false);
    EXPECT_EQ(techno.MissionQueue, MISSION_GUARD);

    // A step of 7 and a new frame make visible that starting a queued mission resets the step to 0
    // and stamps the start frame with 140.
    techno.MissionStep = 7;
    Frame = 140;
    techno.QueueMission(MISSION_MOVE, true);
    EXPECT_EQ(techno.Mission, MISSION_MOVE);
    EXPECT_EQ(techno.MissionQueue, MISSION_NONE);
    EXPECT_EQ(techno.MissionStep, 0);
    EXPECT_EQ(techno.MissionStartFrame, 140);
    EXPECT_FALSE(techno.Commence());

    // Without a current mission, the queued one answers.
    techno.Mission = MISSION_NONE;
    techno.MissionQueue = MISSION_HARVEST;
    EXPECT_EQ(techno.Get_Mission(), MISSION_HARVEST);
}

TEST_F(MissionState, AnOverrideSuspendsTheQueuedMission) {
    TestTechno techno(Ours);
    techno.Set_Mission(MISSION_GUARD);
    techno.QueueMission(MISSION_HUNT, false);
    // Unlike a start from the queue, an override keeps the step, so the 3 survives it.
    techno.MissionStep = 3;
    techno.Override_Mission(MISSION_ATTACK, nullptr, nullptr);
    EXPECT_EQ(techno.Mission, MISSION_ATTACK);
    EXPECT_EQ(techno.SuspendedMission, MISSION_HUNT);
    EXPECT_EQ(techno.MissionStep, 3);
    EXPECT_TRUE(techno.Has_Suspended_Mission());
    EXPECT_TRUE(techno.Restore_Mission());
    EXPECT_EQ(techno.Mission, MISSION_HUNT);
    // The first restore used up the suspended mission; a second one reports false and leaves the
    // current mission alone.
    EXPECT_FALSE(techno.Restore_Mission());
    EXPECT_EQ(techno.Mission, MISSION_HUNT);

    // With nothing queued, the current mission is the one suspended.
    techno.MissionQueue = MISSION_NONE;
    techno.Override_Mission(MISSION_MOVE, nullptr, nullptr);
    EXPECT_EQ(techno.SuspendedMission, MISSION_HUNT);
}

TEST_F(MissionState, TheRecordOfNoMissionIsPrivate) {
    TestTechno techno(Ours);
    techno.Set_Mission(MISSION_HUNT);
    EXPECT_EQ(techno.Current_Mission_Control(), &MissionControl[MISSION_HUNT]);
    techno.Mission = MISSION_NONE;
    MissionControlClass const* none = techno.Current_Mission_Control();
    for (MissionControlClass const& row : MissionControl) EXPECT_NE(none, &row);
    // Not the same as a freshly built MissionControlClass, which carries MISSION_NONE, is
    // recruitable and has nonzero delays.
    EXPECT_EQ(none->Mission, MissionType(0));
    EXPECT_FALSE(none->NoThreat || none->Zombie || none->Recruitable || none->Paralyzed);
    EXPECT_TRUE(none->Retaliate && none->Scatter);
    EXPECT_EQ(none->Rate, 0.0);
    EXPECT_EQ(none->AARate, 0.0);
    EXPECT_EQ(techno.Current_Mission_Control(), none);
}

TEST_F(MissionState, TheCrcTakesTheMissionFields) {
    TestTechno techno(Ours);
    techno.Set_Mission(MISSION_GUARD);
    techno.QueueMission(MISSION_HUNT, false);
    techno.Override_Mission(MISSION_ATTACK, nullptr, nullptr);
    techno.QueueMission(MISSION_MOVE, false);
    techno.MissionStep = 5;
    // Set on frame 100 and read on frame 112, the timer enters the CRC as the 28 frames left, not
    // as the 40 it began with.
    techno.MissionTimer = 40;
    Frame = 112;
    // The list fed by hand below has no value for this flag, so the match shows that the mission
    // share leaves it out.
    techno.MissionDone = true;

    CRCEngine by_hand;
    // The object part goes in first because a CRC depends on the order of its input; the qualified
    // name bypasses any override in the derived classes.
    techno.ObjectClass::Compute_CRC(by_hand);
    for (int value : {int(MISSION_ATTACK), int(MISSION_HUNT), int(MISSION_MOVE), 5, 28, 100}) by_hand(value);
    CRCEngine crc;
    techno.MissionClass::Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), by_hand.Value());
}

} // namespace
