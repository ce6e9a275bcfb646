// The techno's frame step: promotion, queued voices, the estimated health, recoil, reloading,
// the charge turret, body rocking, healing with its divisors, the end of a pulse and the targets
// a healer lets go. Every value is worked out by hand from the rules the case sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/sound_events.h"
#include "tests/fixtures/test_feet.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const techno_frame_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace techno_frame_test {

// A vehicle whose target changes and rolling over the case can see.
class Framed : public UnitClass {
public:
    using UnitClass::UnitClass;
    void Assign_Target(AbstractClass* target) override {
        Target = target;
        Targets.push_back(target);
    }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass*, bool ignore, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass*, bool ignore,
                           bool) override {
#endif
        Hits.push_back({damage, warhead, ignore});
        return RESULT_NONE;
    }
    bool Is_Voxel_Loaded() const override {
        return Voxel;
    }
    // It walks nowhere: a target out of reach stays a matter of range.
#if TV2_EDITION_QM
    AbstractClass* Approach_Target(bool) override {
        return nullptr;
    }
#else
    void Approach_Target() override {}
#endif
    struct Hit {
        int Damage;
        WarheadTypeClass const* Warhead;
        bool Ignore;
    };
    std::vector<AbstractClass*> Targets;
    std::vector<Hit> Hits;
    bool Voxel = false;
};

struct Frame_Step : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Rule->UpgradeEliteSound = 41;
        Rule->UpgradeVeteranSound = 42;
        Rule->EliteFlashTimer = 12;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Rule->RepairRate = 0.0;
        Rule->SelfHealUnitFrames = 0;
        Rule->SelfHealInfantryFrames = 0;
        Rule->DrainMoneyFrameDelay = 0;
        Rule->FallBackCoefficient = 0.5f;
        Rule->CloakingStages = 10;
        Rule->FlashFrameTime = 0;
        tv2test::HeardSounds.Clear();
        Announcer().Clear();
        Frame = 0;
    }

    Framed* Make(HouseClass* house = nullptr, int x = 10, int y = 10) {
        Framed* unit = new Framed(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        // The mission and the scan keep to their own schedule, far off.
        unit->MissionTimer = 1000000;
        unit->TargetingTimer = 1000000;
        return unit;
    }

    // One frame of the techno layer alone.
    static void Step(TechnoClass* techno) {
        techno->TechnoClass::AI();
        Frame++;
    }
};

TEST_F(Frame_Step, PromotionSoundsAndFlashesAsTheNewRankAndTheOwnerAsk) {
    struct Case {
        char const* name;
        double from;
        double to;
        bool player;
        std::vector<int> sounds;
        int lines;
        int flash;
    };
    Case const cases[] = {
        {"rookie straight to elite", 0.0, 2.0, true, {41}, 1, 11},
        {"computer's rookie to elite", 0.0, 2.0, false, {}, 0, 11},
        {"elite back to veteran", 2.0, 1.0, true, {42}, 1, 0},
        {"computer's elite to veteran", 2.0, 1.0, false, {}, 0, 0},
        {"rookie to veteran", 0.0, 1.0, true, {42}, 1, 0},
        {"veteran back to rookie", 1.0, 0.0, true, {}, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Framed* unit = Make(c.player ? Own : Enemy);
        unit->Veterancy.Veterancy = float(c.from);
        Step(unit);
        // The first frame only records the rank it was built with.
        EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
        EXPECT_EQ(unit->Flasher.FlashCount, 0);
        unit->Veterancy.Veterancy = float(c.to);
        Step(unit);
        std::vector<int> sounds;
        for (int i = 0; i < tv2test::HeardSounds.Count(); i++) {
            sounds.push_back(tv2test::HeardSounds[i].Sound);
            EXPECT_EQ(tv2test::HeardSounds[i].At(), tv2test::Heard_At(unit->Center_Coord()));
        }
        EXPECT_EQ(sounds, c.sounds);
        ASSERT_EQ(Announcer().Count(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(Announcer()[0], "EVA_UnitPromoted");
        }
        // The flash is set to the timer's frames and this frame already counted one of them.
        EXPECT_EQ(unit->Flasher.FlashCount, c.flash);
        if (c.flash != 0) {
            for (int i = 1; i < Rule->EliteFlashTimer; i++) Step(unit);
            EXPECT_EQ(unit->Flasher.FlashCount, 0);
        }
        delete unit;
        tv2test::HeardSounds.Clear();
        Announcer().Clear();
    }
}

#if TV2_EDITION_QM
TEST_F(Frame_Step, AVoiceQueuedWhileTheSameOnePlaysIsDroppedAndAnotherWaits) {
    Framed* unit = Make();
    tv2test::SilentSoundEvents sounds;
    // The list read again on the events set up here.
    tv2test::HeardSounds.Clear();
    AudioEvent* const voice = sounds.Bind(unit->VoiceSound);
    unit->LastVoice = 7;
    unit->QueuedVoice = 7;
    Step(unit);
    EXPECT_EQ(unit->QueuedVoice, -1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);

    unit->QueuedVoice = 9;
    Step(unit);
    Step(unit);
    EXPECT_EQ(unit->QueuedVoice, 9);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);

    // The voice ends.
    AudioEventKill(voice);
    Step(unit);
    EXPECT_EQ(unit->QueuedVoice, -1);
    EXPECT_EQ(unit->LastVoice, 9);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(9, 1.0f, 0x2000)));
}
#endif

TEST_F(Frame_Step, TheEstimatedHealthClimbsFromMinusThirtyOnFramesWithBitTwo) {
    Framed* unit = Make();
    unit->Strength = 50;
    unit->PredictedStrength = -100;
    Frame = 3;
    Step(unit);
    EXPECT_EQ(unit->PredictedStrength, -100);
    Step(unit); // frame 4
    EXPECT_EQ(unit->PredictedStrength, -29);
    // Frames 5 to 7 have the bit, 8 to 11 not, 12 to 15 again.
    for (int i = 0; i < 3; i++) Step(unit);
    EXPECT_EQ(unit->PredictedStrength, -26);
    for (int i = 0; i < 4; i++) Step(unit);
    EXPECT_EQ(unit->PredictedStrength, -26);
    // 76 climbing frames from -26 reach 50 and no further: half of the frames climb.
    for (int i = 0; i < 400; i++) Step(unit);
    EXPECT_EQ(unit->PredictedStrength, 50);
    unit->PredictedStrength = 80;
    Frame = 1;
    Step(unit);
    EXPECT_EQ(unit->PredictedStrength, 50);
}

TEST(Recoil, ACycleCompressesHoldsAndRecoversFrameByFrame) {
    struct Case {
        char const* name;
        int hold;
        std::vector<RecoilData::StateType> states;
        std::vector<float> travel;
    };
    using R = RecoilData;
    // Travel 4 in 2 frames out, held, 2 frames back.
    Case const cases[] = {
        {"hold 0", 0, {R::COMPRESSING, R::RECOVERING, R::RECOVERING, R::INACTIVE}, {2, 4, 2, 0}},
        {"hold 1", 1, {R::COMPRESSING, R::RECOVERING, R::RECOVERING, R::INACTIVE}, {2, 4, 2, 0}},
        {"hold 2",
         2,
         {R::COMPRESSING, R::HOLDING, R::HOLDING, R::RECOVERING, R::RECOVERING, R::INACTIVE},
         {2, 4, 4, 4, 2, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RecoilData recoil;
        recoil.Travel = 4;
        recoil.CompressFrames = 2;
        recoil.RecoverFrames = 2;
        recoil.HoldFrames = c.hold;
        recoil.Fire();
        for (size_t i = 0; i < c.states.size(); i++) {
            recoil.Update();
            EXPECT_EQ(recoil.State, c.states[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(recoil.TravelSoFar, c.travel[i]) << "frame " << i;
        }
    }
    RecoilData still;
    still.Update();
    EXPECT_EQ(still.State, RecoilData::INACTIVE);
    EXPECT_EQ(still.TravelSoFar, 0.0f);
}

TEST_F(Frame_Step, TheReloadDelayFollowsTheRoundsLeftAndThePipWrap) {
    struct Case {
        int ammo;
        int empty;
        int wrap;
        int delay;
    };
    // Reload 30 and 10 more per step squared, 5 rounds.
    Case const cases[] = {
        {0, -1, 2, 30}, // k = 0 / 2
        {0, -1, 0, 40}, // k = 1 without a wrap
        {0, 7, 2, 7},   {1, 7, 2, 30}, {3, -1, 2, 40}, {4, -1, 2, 70}, {4, -1, 0, 40},
    };
    Tank->Ammo = 5;
    Tank->Reload = 30;
    Tank->ReloadIncrement = 10;
    Framed* unit = Make();
    Frame = 100;
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "ammo " << c.ammo << " empty " << c.empty << " wrap " << c.wrap);
        Tank->EmptyReload = c.empty;
        Tank->PipWrap = c.wrap;
        unit->Ammo = c.ammo;
        unit->StartReloading();
        EXPECT_EQ(unit->ReloadTimer.Delay, c.delay);
        EXPECT_EQ(unit->ReloadTimer.StartedAt, 100);
    }
    // A full load starts nothing.
    unit->ReloadTimer = 0;
    unit->Ammo = 5;
    unit->StartReloading();
    EXPECT_EQ(unit->ReloadTimer.Delay, 0);

    // A round comes when the timer has run out, and the next one is timed at once.
    Tank->EmptyReload = -1;
    Tank->PipWrap = 0;
    unit->Ammo = 2;
    unit->ReloadTimer = 3;
    unit->Reload();
    EXPECT_EQ(unit->Ammo, 2);
    Frame = 103;
    unit->Reload();
    EXPECT_EQ(unit->Ammo, 3);
    EXPECT_EQ(unit->ReloadTimer.Delay, 40);
    EXPECT_EQ(unit->ReloadTimer.StartedAt, 103);
    Tank->Ammo = -1;
    Frame = 1000;
    unit->Reload();
    EXPECT_EQ(unit->Ammo, 3);
}

TEST_F(Frame_Step, AChargeTurretStepsDownAsTheWeaponRecharges) {
    Tank->IsChargeTurret = true;
    Tank->TurretCount = 4;
    Framed* unit = Make();
    Frame = 200;
    struct Case {
        int delay;
        int timer;
        int turret;
    };
    Case const cases[] = {{0, 0, 0}, {40, 40, 3}, {40, 39, 3}, {40, 20, 2}, {40, 9, 0}, {40, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " left " << c.timer);
        unit->RearmDelay = c.delay;
        unit->RearmTimer = c.timer;
        unit->CurrentTurretNumber = 7;
        Step(unit);
        Frame = 200;
        EXPECT_EQ(unit->CurrentTurretNumber, c.turret);
    }
}

TEST_F(Frame_Step, RockingSwingsAreLimitedDampedAndStoppedAtRest) {
    constexpr float QUARTER = 0.7853981633974483f;
    struct Case {
        char const* name;
        float angle;
        float rate;
        bool linked;
        bool forwards;
        float angle_after;
        float rate_after;
    };
#if TV2_EDITION_QM
    Case const cases[] = {
        {"past the limit from inside", 0.7f, 0.2f, false, false, QUARTER, 0.0f},
        {"past the limit held by a link", 0.7f, 0.2f, true, false, 0.9f, 0.2f - 0.002f * 0.5f},
        {"negative past the limit", -0.7f, -0.2f, false, false, -QUARTER, 0.0f},
        {"tipping over rolls on", 1.7f, 0.01f, false, false, 1.71f, 0.012f},
        {"tipping over backwards", -1.7f, -0.01f, false, true, -1.71f, -0.012f},
        {"through the rest position", 0.01f, -0.05f, false, false, 0.0f, 0.0f},
        {"no rate", 0.3f, 0.0f, false, false, 0.0f, 0.0f},
        {"swinging out sideways", 0.1f, 0.05f, false, false, 0.15f, 0.048f},
        {"swinging back sideways", 0.3f, -0.05f, false, false, 0.25f, -0.055f},
        {"swinging out forwards", 0.1f, 0.05f, false, true, 0.15f, 0.045f},
        {"below zero swinging out", -0.1f, -0.05f, false, false, -0.15f, -0.048f},
        {"linked pulls back", 0.3f, 0.05f, true, false, 0.35f, 0.049f},
    };
#else
    Case const cases[] = {
        {"past the limit from inside", 0.7f, 0.2f, false, false, QUARTER, 0.0f},
        {"negative past the limit", -0.7f, -0.2f, false, false, -QUARTER, 0.0f},
        {"beyond the limit is pulled back to it", 1.7f, 0.01f, false, false, QUARTER, 0.0f},
        {"through the rest position", 0.01f, -0.05f, false, false, 0.0f, 0.0f},
        {"no rate", 0.3f, 0.0f, false, false, 0.0f, 0.0f},
        {"swinging out sideways", 0.1f, 0.05f, false, false, 0.15f, 0.048f},
        {"swinging back sideways", 0.3f, -0.05f, false, false, 0.25f, -0.055f},
        {"swinging out forwards", 0.1f, 0.05f, false, true, 0.15f, 0.048f},
    };
#endif
    Framed* unit = Make();
    Framed* rocker = Make(nullptr, 12, 12);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        float& angle = c.forwards ? unit->RockAngleForwards : unit->RockAngleSideways;
        float& rate = c.forwards ? unit->RockRateForwards : unit->RockRateSideways;
        unit->RockAngleForwards = unit->RockAngleSideways = 0.0f;
        unit->RockRateForwards = unit->RockRateSideways = 0.0f;
        angle = c.angle;
        rate = c.rate;
#if TV2_EDITION_QM
        unit->DirectRockerLink = c.linked ? rocker : nullptr;
#endif
        unit->Rocking_AI();
        EXPECT_NEAR(angle, c.angle_after, 1e-6);
        EXPECT_NEAR(rate, c.rate_after, 1e-6);
    }
#if TV2_EDITION_QM
    unit->DirectRockerLink = nullptr;
#endif
    // A crushing vehicle pitches by a tenth of a half turn at most.
    unit->CrushingVehicle = true;
    unit->RockAngleForwards = 0.3f;
    unit->RockRateForwards = 0.1f;
    unit->Rocking_AI();
    EXPECT_NEAR(unit->RockAngleForwards, 0.3141592653589793, 1e-6);
    EXPECT_TRUE(unit->Hits.empty());
    (void)rocker;
}

#if TV2_EDITION_QM
TEST_F(Frame_Step, AVehicleRolledPastAHalfTurnIsDestroyedByTheC4Warhead) {
    Rule->C4Warhead = WarheadTypeClass::Find_Or_Make("TC4");
    Framed* unit = Make();
    unit->Voxel = true;
    unit->RockAngleSideways = 3.14f;
    unit->RockRateSideways = 0.01f;
    Step(unit);
    ASSERT_EQ(unit->Hits.size(), 1u);
    EXPECT_EQ(unit->Hits[0].Damage, Tank->Strength);
    EXPECT_EQ(unit->Hits[0].Warhead, Rule->C4Warhead);
    EXPECT_TRUE(unit->Hits[0].Ignore);
    // Without a voxel body nothing rocks.
    unit->Voxel = false;
    unit->Hits.clear();
    unit->RockAngleSideways = 3.14f;
    unit->RockRateSideways = 0.01f;
    Step(unit);
    EXPECT_TRUE(unit->Hits.empty());
    EXPECT_FLOAT_EQ(unit->RockAngleSideways, 3.14f);
}
#endif

TEST_F(Frame_Step, APushRocksTheBodyAwayFromTheBlastAlongAndAcrossIt) {
    Tank->Weight = 2.0;
    Framed* unit = Make();
    unit->Voxel = true;
    Coord const at = unit->Center_Coord();
    // Facing north (0): the body's length lies along the screen's y axis.
    unit->PrimaryFacing.Set(DirType{0, 0});
    // A blast 100 leptons to the west: the push runs across the body; e = (0.04 - 0.0025) * 1 / 2.
    unit->Rock(Coord(at.X - 100, at.Y, at.Z), 1.0f, true);
    EXPECT_NEAR(unit->RockRateForwards, 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(unit->RockRateSideways), 0.01875, 1e-6);
    // A blast to the south pushes along the body; the expansion's full push keeps it whole.
    unit->RockRateForwards = unit->RockRateSideways = 0.0f;
    unit->Rock(Coord(at.X, at.Y + 100, at.Z), 1.0f, true);
    EXPECT_NEAR(unit->RockRateSideways, 0.0, 1e-6);
#if TV2_EDITION_QM
    EXPECT_NEAR(std::fabs(unit->RockRateForwards), 0.01875, 1e-6);
#else
    EXPECT_NEAR(std::fabs(unit->RockRateForwards), 0.009375, 1e-6);
#endif
    unit->Rock(Coord(at.X, at.Y + 100, at.Z), 1.0f, false);
    EXPECT_NEAR(std::fabs(unit->RockRateForwards), 0.009375, 1e-6);
    // Far blasts (e below 0.01) and a body without voxels do not rock.
    unit->RockRateForwards = unit->RockRateSideways = 0.0f;
    unit->Rock(Coord(at.X - 1200, at.Y, at.Z), 1.0f, true);
    EXPECT_EQ(unit->RockRateSideways, 0.0f);
    unit->Voxel = false;
    unit->Rock(Coord(at.X - 100, at.Y, at.Z), 1.0f, true);
    EXPECT_EQ(unit->RockRateSideways, 0.0f);
}

TEST_F(Frame_Step, HealingComesOnItsFrameDivisorsAndADivisorOfZeroMeansNever) {
    Tank->Strength = 300;
    Tank->SelfHealing = true;
    Framed* unit = Make();
    unit->Strength = 100;
    // 0.2 minutes: every 180th frame.
    Rule->RepairRate = 0.2;
    Frame = 179;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    Frame = 360;
    EXPECT_TRUE(unit->Should_Self_Heal_Now());
    unit->Strength = 300;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    unit->Strength = 0;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    unit->Strength = 100;
    Rule->RepairRate = 0.0;
    Frame = 0;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    Frame = 900;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    // A veteran heals itself only with the veteran ability.
    Tank->SelfHealing = false;
    Rule->RepairRate = 1.0;
    unit->Veterancy.Veterancy = 1.0f;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    Tank->VeteranAbilities[ABILITY_SELF_HEAL] = true;
    EXPECT_TRUE(unit->Should_Self_Heal_Now());
    Tank->VeteranAbilities[ABILITY_SELF_HEAL] = false;
    Tank->EliteAbilities[ABILITY_SELF_HEAL] = true;
    EXPECT_FALSE(unit->Should_Self_Heal_Now());
    unit->Veterancy.Veterancy = 2.0f;
    EXPECT_TRUE(unit->Should_Self_Heal_Now());
    Tank->EliteAbilities[ABILITY_SELF_HEAL] = false;

    // The frame heals by one point of its own.
    Tank->SelfHealing = true;
    Frame = 1800;
    Step(unit);
    EXPECT_EQ(unit->Strength, 101);
    Tank->SelfHealing = false;

#if TV2_EDITION_QM
    // The house's sources: a step of 3 for each of two, every 5th frame, never past full.
    Rule->SelfHealUnitAmount = 3;
    Rule->SelfHealUnitFrames = 5;
    Own->UnitSelfHealSources = 2;
    Frame = 11;
    Step(unit);
    EXPECT_EQ(unit->Strength, 101);
    Frame = 15;
    Step(unit);
    EXPECT_EQ(unit->Strength, 107);
    unit->Strength = 297;
    Frame = 20;
    Step(unit);
    EXPECT_EQ(unit->Strength, 300);
    unit->Strength = 100;
    Rule->SelfHealUnitFrames = 0;
    for (Frame = 0; Frame < 20;) Step(unit);
    EXPECT_EQ(unit->Strength, 100);
    // An organic vehicle heals as infantry does.
    Tank->Organic = true;
    Rule->SelfHealUnitFrames = 5;
    Frame = 15;
    Step(unit);
    EXPECT_EQ(unit->Strength, 100);
    Rule->SelfHealInfantryAmount = 4;
    Rule->SelfHealInfantryFrames = 3;
    Own->InfantrySelfHealSources = 1;
    Step(unit); // frame 16
    EXPECT_EQ(unit->Strength, 100);
    Frame = 18;
    Step(unit);
    EXPECT_EQ(unit->Strength, 104);
    Rule->SelfHealInfantryFrames = 0;
    for (Frame = 0; Frame < 20;) Step(unit);
    EXPECT_EQ(unit->Strength, 104);
    Tank->Organic = false;
#endif
}

#if TV2_EDITION_QM
TEST_F(Frame_Step, ADrainedRefineryPaysItsDrainerOnTheDelayAndNeverWithADelayOfZero) {
    Tank->ResourceDestination = true;
    Framed* refinery = Make(Enemy);
    Framed* drainer = Make(Own, 12, 12);
    refinery->DrainedBy = drainer;
    Enemy->Balance = 25;
    Own->Balance = 0;
    Rule->DrainMoneyAmount = 10;
    Rule->DrainMoneyFrameDelay = 0;
    for (Frame = 0; Frame < 10;) Step(refinery);
    EXPECT_EQ(Enemy->Balance, 25);
    Rule->DrainMoneyFrameDelay = 4;
    // Frames 10 to 17 hold two multiples of 4, then 20 takes what is left.
    for (Frame = 10; Frame < 21;) Step(refinery);
    EXPECT_EQ(Enemy->Balance, 0);
    EXPECT_EQ(Own->Balance, 25);
    refinery->DrainedBy = nullptr;
}
#endif

TEST_F(Frame_Step, APulseEndsInTheFrameItsCountReachesNought) {
    Framed* unit = Make();
    tv2test::TestLocomotor::Give(unit);
    unit->Locomotor->Power_Off();
    unit->EmpRemaining = 0;
    Step(unit);
    EXPECT_FALSE(unit->Locomotor->Is_Powered());
    unit->EmpRemaining = 2;
    Step(unit);
    EXPECT_EQ(unit->EmpRemaining, 1);
    EXPECT_FALSE(unit->Locomotor->Is_Powered());
    Step(unit);
    EXPECT_EQ(unit->EmpRemaining, 0);
    EXPECT_TRUE(unit->Locomotor->Is_Powered());
}

TEST_F(Frame_Step, AHealerLetsGoOfAnAircraftInTheAirOrOverABuilding) {
    WeaponTypeClass* heal = WeaponTypeClass::Find_Or_Make("THEAL");
    heal->Damage = -20;
    heal->Range = 10 * 256;
    heal->Warhead = WarheadTypeClass::Find_Or_Make("THEALH");
    Tank->GetWeapon(0).WeaponType = heal;
    AircraftTypeClass* plane_type = new AircraftTypeClass("TPLANE");
    plane_type->Strength = 100;
    // A human's healer keeps its own side's targets until they cannot be treated.
    Own->IsHuman = true;
    Framed* medic = Make(Own);
    AircraftClass* plane = new AircraftClass(plane_type, Own);
    // A player's aircraft is refused a shrouded cell in a campaign.
    At(11, 10).VisFlags |= CellClass::VIS_MAPPED;
    ASSERT_TRUE(plane->Unlimbo(Centre(11, 10), DirType{0, 0}));
    ASSERT_LT(medic->Combat_Damage(-1), 0);

    struct Case {
        char const* name;
        int height;
        bool building;
        bool dropped;
    };
    BuildingTypeClass* pad = new BuildingTypeClass("TPAD");
    pad->Strength = 100;
    Case const cases[] = {
        {"landed in the open", 0, false, false},
        {"in the air", 300, false, true},
        {"landed on a pad", 0, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingClass* building = nullptr;
        if (c.building) {
            building = new BuildingClass(pad, Own);
            building->Location = Centre(11, 10);
            At(11, 10).Occupy_Down(building);
        }
        plane->Set_Height_AGL(c.height);
        medic->Target = plane;
        // Off the sixteenth frames, where the fire test would have its say.
        Frame = 1;
        Step(medic);
        EXPECT_EQ(medic->Target == nullptr, c.dropped);
        if (building != nullptr) At(11, 10).Occupy_Up(building);
        delete building;
    }
    medic->Target = nullptr;
    delete plane;
}

TEST_F(Frame_Step, AComputersOwnSideAndAPassiveMissionsChanceTargetAreLetGo) {
    Own->IsHuman = true;
    struct Case {
        char const* name;
        bool computer;
        bool friendly;
        bool berserk;
        MissionType mission;
        bool chance;
        bool dropped;
    };
    Case const cases[] = {
        {"a computer aiming at its own side", true, true, false, MISSION_NONE, false, true},
        {"a computer aiming at an enemy", true, false, false, MISSION_NONE, false, false},
        {"a human aiming at its own side", false, true, false, MISSION_NONE, false, false},
#if TV2_EDITION_QM
        {"a berserk computer", true, true, true, MISSION_NONE, false, false},
#endif
        {"a chance target while asleep", false, false, false, MISSION_SLEEP, true, true},
        {"a chance target while waiting", false, false, false, MISSION_WAIT, true, true},
        {"a chance target while guarding", false, false, false, MISSION_GUARD, true, false},
        {"a chosen target while asleep", false, false, false, MISSION_SLEEP, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        HouseClass* const side = c.computer ? Enemy : Own;
        Framed* unit = Make(side, 10, 10);
        Framed* target = Make(c.friendly ? side : (side == Own ? Enemy : Own), 11, 10);
        unit->Mission = c.mission;
        unit->Target = target;
        unit->TargetFromOpportunityFire = c.chance;
#if TV2_EDITION_QM
        unit->IsBerserk = c.berserk;
        unit->BerserkFrames = 100;
#endif
        Frame = 1;
        Step(unit);
        EXPECT_EQ(unit->Target == nullptr, c.dropped);
        unit->Target = nullptr;
        delete unit;
        delete target;
    }
}

// A target in another zone that the object cannot close in on is dropped once it is out of
// range; one in range, or in the same zone, is kept.
TEST_F(Frame_Step, AnUnreachableTargetOutOfRangeIsDropped) {
    struct Cut_Off : Framed {
        using Framed::Framed;
        bool Is_In_Same_Zone_As(ObjectClass const*) const override { return SameZone; }
#if TV2_EDITION_QM
        AbstractClass* Approach_Target(bool) override { return nullptr; }
#else
        void Approach_Target() override {}
#endif
        bool SameZone = false;
    };
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("TCUTGUN");
    gun->Damage = 10;
    gun->Range = 3 * 256;
    gun->Warhead = WarheadTypeClass::Find_Or_Make("TCUTGUNH");
    Tank->GetWeapon(0).WeaponType = gun;
    Own->IsHuman = true;
    struct Case {
        char const* name;
        int x;
        bool same_zone;
        bool dropped;
    } const cases[] = {
        {"another zone, out of range", 20, false, true},
        {"another zone, in range", 12, false, false},
        {"the same zone, out of range", 20, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Cut_Off* unit = new Cut_Off(Tank, Own);
        ASSERT_TRUE(unit->Unlimbo(Centre(10, 10), DirType{0, 0}));
        unit->MissionTimer = 1000000;
        unit->TargetingTimer = 1000000;
        unit->SameZone = c.same_zone;
        Framed* target = Make(Enemy, c.x, 10);
        unit->Target = target;
        Frame = 1;
        Step(unit);
        EXPECT_EQ(unit->Target == nullptr, c.dropped);
        unit->Target = nullptr;
        delete unit;
        delete target;
    }
}

TEST_F(Frame_Step, AStunnedTechnoDropsItsTargetAndIsForgottenUnlessAnotherDrivesIt) {
    for (bool imbued : {false, true}) {
        SCOPED_TRACE(imbued ? "driven by another's locomotor" : "on its own");
        Framed* unit = Make(Own, 10, 10);
        Framed* target = Make(Enemy, 11, 10);
        Framed* watcher = Make(Enemy, 12, 10);
        unit->Target = target;
        watcher->Target = unit;
        unit->IsSelected = true;
#if TV2_EDITION_QM
        unit->LocomotorImbued = imbued;
#endif
        unit->TechnoClass::Stun();
        EXPECT_EQ(unit->Target, nullptr);
        EXPECT_FALSE(unit->IsSelected);
#if TV2_EDITION_QM
        EXPECT_EQ(watcher->Target == nullptr, !imbued);
#else
        EXPECT_EQ(watcher->Target, nullptr);
#endif
        watcher->Target = nullptr;
        delete watcher;
        delete target;
        delete unit;
    }
}

// What the next frames of a cloak, a flash and a kick show.
struct Snapshot {
    int CloakState, Stage, Rate, Flash, Rank, Look;
    int TurretState, TurretLeft, BarrelState, BarrelLeft;
    float TurretTravel, BarrelTravel;
    bool operator==(Snapshot const& o) const {
        return CloakState == o.CloakState && Stage == o.Stage && Rate == o.Rate && Flash == o.Flash &&
               Rank == o.Rank && Look == o.Look && TurretState == o.TurretState &&
               TurretLeft == o.TurretLeft && BarrelState == o.BarrelState && BarrelLeft == o.BarrelLeft &&
               TurretTravel == o.TurretTravel && BarrelTravel == o.BarrelTravel;
    }
};

Snapshot Snap(TechnoClass const& t) {
    return {t.CloakState,
            t.CloakStage.Stage,
            t.CloakStage.Rate,
            t.Flasher.FlashCount,
            t.LastRank,
            int(t.Visual_Character(true, nullptr)),
            int(t.TurretRecoil.State),
            t.TurretRecoil.FramesLeft,
            int(t.BarrelRecoil.State),
            t.BarrelRecoil.FramesLeft,
            t.TurretRecoil.TravelSoFar,
            t.BarrelRecoil.TravelSoFar};
}

TEST_F(Frame_Step, ALoadedTechnoGoesOnWithItsCloakFlashAndRecoilAsTheSavedOne) {
    Tank->CloakingSpeed = 3;
    Tank->TurretRecoil = true;
    UnitClass* unit = new UnitClass(Tank, Own);
    ASSERT_TRUE(unit->Unlimbo(Centre(20, 20), DirType{0, 0}));
    unit->IsOwnedByPlayer = true;
    unit->IsCloakable = true;
    unit->MissionTimer = 1000000;
    unit->TargetingTimer = 1000000;
    for (RecoilData* recoil : {&unit->TurretRecoil, &unit->BarrelRecoil}) {
        recoil->Travel = 6;
        recoil->CompressFrames = 4;
        recoil->HoldFrames = 9;
        recoil->RecoverFrames = 30;
    }
    Frame = 100;
    Step(unit);
    unit->Veterancy.Veterancy = 2.0f;
    unit->TurretRecoil.Fire();
    Step(unit);
    unit->BarrelRecoil.Fire();
    for (int i = 0; i < 7; i++) Step(unit);
    // Cloaking, flashing and kicking, each part-way.
    ASSERT_EQ(unit->CloakState, 1);
    ASSERT_GT(unit->CloakStage.Stage, 0);
    ASSERT_GT(unit->Flasher.FlashCount, 0);
    ASSERT_EQ(unit->TurretRecoil.State, RecoilData::HOLDING);
    ASSERT_EQ(unit->BarrelRecoil.State, RecoilData::HOLDING);

    tv2test::MemoryStream stream;
    ASSERT_EQ(unit->Save(&stream, FALSE), S_OK);
    stream.rewind();
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    for (void* thing : {static_cast<void*>(Own), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();
    ASSERT_EQ(loaded->Class, Tank);

    std::vector<int> states;
    for (int i = 0; i < 60; i++) {
        SCOPED_TRACE(testing::Message() << "frame " << i << " after the load");
        unit->TechnoClass::AI();
        loaded->TechnoClass::AI();
        Frame++;
        EXPECT_TRUE(Snap(*loaded) == Snap(*unit));
        if (states.empty() || states.back() != unit->CloakState) states.push_back(unit->CloakState);
    }
    // The frames went on through the end of the cloak, the flash and the kick.
    EXPECT_EQ(states, (std::vector<int>{1, 2}));
    EXPECT_EQ(unit->Flasher.FlashCount, 0);
    EXPECT_EQ(unit->TurretRecoil.State, RecoilData::INACTIVE);
    delete loaded;
}

} // namespace techno_frame_test
