// Cloaking in stages, the look a techno shows each house, generator cells and disguises: the
// stage arithmetic and blink phases worked out by hand, the red-health chances replayed on a copy
// of the scenario's generator.
#include <gtest/gtest.h>

#include <vector>

#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/test_feet.h"
#include "tests/fixtures/game_sound.h"

namespace techno_cloak_test {

// A vehicle whose change of target the case sees without the targeting layer.
class Cloaker : public UnitClass {
public:
    using UnitClass::UnitClass;
    void Assign_Target(AbstractClass* target) override { Target = target; }
};

// A locomotor with a look of its own, as a phasing drive has.
class LookingLocomotor : public tv2test::TestLocomotor {
public:
    VisualType STDMETHODCALLTYPE Visual_Character(bool) override { return Look; }
    VisualType Look = VISUAL_SOLID;
};

struct Cloaking : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Rule->CloakingStages = 10;
        Rule->CloakDelay = 0.0;
        Rule->CloakSound = 77;
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        Tank->CloakingSpeed = 2;
        Tank->Strength = 200;
        tv2test::HeardSounds.Clear();
        Frame = 0;
        Debug_Map = false;
    }

    Cloaker* Make(HouseClass* house = nullptr, int x = 10, int y = 10, bool cloakable = true) {
        Cloaker* unit = new Cloaker(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        unit->IsOwnedByPlayer = unit->House == PlayerPtr;
        unit->IsCloakable = cloakable;
        return unit;
    }

    static void Step(TechnoClass* techno) {
        techno->Cloaking_AI(false);
        Frame++;
    }
};

TEST_F(Cloaking, TenStagesAtTwoFramesCloakInFiveStepsAndUncloakFromStageNine) {
    Cloaker* unit = Make();
    Step(unit); // frame 0: ready, the cloak starts
    EXPECT_EQ(unit->CloakState, 1);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 77);
    // The stage rises every second frame; at stage 5 of 10 it is half cloaked and done.
    std::vector<int> stages;
    while (unit->CloakState == 1 && Frame < 100) {
        Step(unit);
        stages.push_back(unit->CloakStage.Stage);
    }
    EXPECT_EQ(Frame - 1, 10) << "cloaked in the tenth frame after the start";
    EXPECT_EQ(unit->CloakState, 2);
    EXPECT_EQ(unit->CloakStage.Stage, 0);
    EXPECT_EQ(unit->CloakStage.Rate, 0);
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 0}));
    // Staying cloaked: it may cloak by itself, so nothing makes it uncloak.
    for (int i = 0; i < 5; i++) Step(unit);
    EXPECT_EQ(unit->CloakState, 2);

    Rule->CloakDelay = 0.5;
    unit->Do_Uncloak(false);
    EXPECT_EQ(unit->CloakState, 3);
    EXPECT_EQ(unit->CloakStage.Stage, 9);
    EXPECT_EQ(unit->CloakStage.Step, -1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 2);
    int const start = Frame;
    while (unit->CloakState == 3 && Frame < start + 100) Step(unit);
    // Nine steps down from 9 at two frames each.
    EXPECT_EQ(Frame - 1 - start, 18);
    EXPECT_EQ(unit->CloakState, 0);
    EXPECT_EQ(unit->CloakDelayTimer.Delay, 450);
    EXPECT_EQ(unit->CloakDelayTimer.StartedAt, Frame - 1);
    // The delay keeps it from cloaking again at once.
    Step(unit);
    EXPECT_EQ(unit->CloakState, 0);
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
}

TEST_F(Cloaking, RedHealthCloaksAndAbortsOnTheGeneratorsDraws) {
    Scen->RandomNumber = Random2Class(0x5EED);
    // Making the vehicle draws its own random value first.
    Cloaker* unit = Make();
    Random2Class model = Scen->RandomNumber;
    unit->Strength = 40; // 0.2 of 200: red
    int starts = 0, aborts = 0, completions = 0;
    for (int frame = 0; frame < 6000; frame++) {
        int const before = unit->CloakState;
        bool const ready = before == 0 && unit->Is_Ready_To_Cloak();
        Step(unit);
        if (before == 0 && ready) {
            // 4 in 100: a draw of 0 to 3 cloaks.
            bool const cloaks = model(0, 99) <= 3;
            ASSERT_EQ(unit->CloakState == 1, cloaks) << "frame " << frame;
            starts += cloaks;
        } else if (before == 0) {
            ASSERT_EQ(unit->CloakState, 0);
        } else if (before == 1) {
            if (unit->CloakState == 3) {
                ASSERT_LE(model(0, 99), 9) << "frame " << frame;
                aborts++;
            } else if (unit->CloakState == 1 && unit->Visual_Character(true, nullptr) == VISUAL_HALF) {
                ASSERT_GT(model(0, 99), 9) << "frame " << frame;
            } else if (unit->CloakState == 2) {
                completions++;
                unit->Do_Uncloak(true);
            }
        }
    }
    EXPECT_EQ(Scen->RandomNumber.Position, model.Position);
    EXPECT_EQ(Scen->RandomNumber.TapPosition, model.TapPosition);
    // About 4 % of the idle frames start a cloak; a second quarter of four frames aborts one in
    // three or so. The seeded run has both outcomes.
    EXPECT_GT(starts, 20);
    EXPECT_GT(aborts, 0);
    EXPECT_GT(completions, 0);
}

TEST_F(Cloaking, AFlagCarrierShimmersBackAsSoonAsItIsCloaked) {
    Cloaker* unit = Make();
    unit->FlagHouse = 1;
    bool ever_cloaked = false;
    bool shimmered = false;
    for (int i = 0; i < 200; i++) {
        int const before = unit->CloakState;
        Step(unit);
        ever_cloaked |= unit->CloakState == 2;
        shimmered |= before == 1 && unit->CloakState == 3;
    }
    EXPECT_FALSE(ever_cloaked);
    EXPECT_TRUE(shimmered);
    unit->FlagHouse = -1;
}

TEST_F(Cloaking, TheLookOfACloakedTechnoDependsOnWhoAsksAndWhatTheySense) {
    Cloaker* mine = Make(Own, 10, 10);
    Cloaker* theirs = Make(Enemy, 14, 10);
    mine->CloakState = theirs->CloakState = 2;
    HouseClass* third = new HouseClass(nullptr);
    third->ID = 2;
    At(14, 10).Sensed_By(HousesType(third->ID));
    struct Case {
        char const* name;
        TechnoClass* techno;
        bool raw;
        HouseClass* house;
        VisualType look;
    };
    Case const cases[] = {
        {"raw, the asker senses the cell", theirs, true, third, VISUAL_SHADOW},
        {"raw, the asker senses nothing", theirs, true, Own, VISUAL_UNSEEN},
        {"raw, nobody asks", theirs, true, nullptr, VISUAL_UNSEEN},
        {"raw, the owner's own asks but senses nothing", mine, true, Own, VISUAL_UNSEEN},
        {"the player's own", mine, false, nullptr, VISUAL_SHADOW},
        {"an enemy the player does not sense", theirs, false, nullptr, VISUAL_UNSEEN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.techno->Visual_Character(c.raw, c.house), c.look);
    }
    At(14, 10).Sensed_By(HousesType(Own->ID));
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_SHADOW);
    At(14, 10).Unsensed_By(HousesType(Own->ID));
    // Allied both ways in a multiplayer game the player sees it faintly; one way is not enough.
    Session.Type = GAME_IPX;
    Own->Allies = 1 << Enemy->ID;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_UNSEEN);
    Enemy->Allies = 1 << Own->ID;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_SHADOW);
    Session.Type = GAME_NORMAL;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_UNSEEN);
    delete third;
}

TEST_F(Cloaking, TheQuartersOfATransitionFadeTheTechnoOut) {
    Cloaker* mine = Make(Own, 10, 10);
    Cloaker* theirs = Make(Enemy, 14, 10);
    struct Case {
        int stages;
        int stage;
        VisualType raw;
        VisualType player_mine;
        VisualType player_theirs;
    };
    Case const cases[] = {
        {10, 0, VISUAL_SOLID, VISUAL_SOLID, VISUAL_SOLID},
        {10, 1, VISUAL_FAINT, VISUAL_FAINT, VISUAL_FAINT},
        {10, 2, VISUAL_FAINT, VISUAL_FAINT, VISUAL_FAINT},
        {10, 3, VISUAL_HALF, VISUAL_HALF, VISUAL_HALF},
        {10, 4, VISUAL_HALF, VISUAL_HALF, VISUAL_HALF},
        {10, 5, VISUAL_SHADOW, VISUAL_SHADOW, VISUAL_SHADOW},
        {10, 7, VISUAL_SHADOW, VISUAL_SHADOW, VISUAL_SHADOW},
        {10, 8, VISUAL_WARP, VISUAL_SHADOW, VISUAL_WARP},
        {10, 9, VISUAL_WARP, VISUAL_SHADOW, VISUAL_WARP},
        {10, 10, VISUAL_UNSEEN, VISUAL_SHADOW, VISUAL_UNSEEN},
        {4, 3, VISUAL_WARP, VISUAL_SHADOW, VISUAL_WARP},
        {0, 1, VISUAL_UNSEEN, VISUAL_SHADOW, VISUAL_UNSEEN},
        {-3, 1, VISUAL_UNSEEN, VISUAL_SHADOW, VISUAL_UNSEEN},
    };
    for (int state : {1, 3}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "state " << state << ", stage " << c.stage << " of " << c.stages);
            Rule->CloakingStages = c.stages;
            mine->CloakState = theirs->CloakState = state;
            mine->CloakStage.Stage = theirs->CloakStage.Stage = c.stage;
            EXPECT_EQ(theirs->Visual_Character(true, nullptr), c.raw);
            EXPECT_EQ(mine->Visual_Character(false, nullptr), c.player_mine);
            EXPECT_EQ(theirs->Visual_Character(false, nullptr), c.player_theirs);
        }
    }
}

TEST_F(Cloaking, AnInvisibleTypeIsUnseenByAllButItsOwningPlayer) {
    Tank->Invisible = true;
    Cloaker* mine = Make(Own, 10, 10);
    Cloaker* theirs = Make(Enemy, 14, 10);
    At(14, 10).Sensed_By(HousesType(Own->ID));
    for (int state : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "cloak state " << state);
        mine->CloakState = theirs->CloakState = state;
        EXPECT_EQ(mine->Visual_Character(false, nullptr), VISUAL_SOLID);
        EXPECT_EQ(mine->Visual_Character(true, Enemy), VISUAL_SOLID);
        EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_UNSEEN);
        EXPECT_EQ(theirs->Visual_Character(true, Own), VISUAL_UNSEEN);
    }
    // The map-debug view falls through to the cloak: everything is solid.
    Debug_Map = true;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_SOLID);
    Debug_Map = false;
    Tank->Invisible = false;
}

TEST_F(Cloaking, AGeneratorCellCloaksItsOccupantAndItsWatchersKeepAiming) {
    Cloaker* unit = Make(Own, 10, 10, false);
    Cloaker* watcher = Make(Enemy, 14, 10);
    Cloaker* blind = Make(Enemy, 16, 10);
    HouseClass* third = new HouseClass(nullptr);
    third->ID = 2;
    Cloaker* seer = Make(third, 18, 10);
    At(10, 10).Sensed_By(HousesType(third->ID));
    watcher->Target = unit;
    blind->Target = unit;
    seer->Target = unit;
    // Outside a generator a techno that may not cloak by itself neither cloaks nor is ready.
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->Try_To_Cloak();
    EXPECT_EQ(unit->CloakState, 0);

    At(10, 10).Cloaked_By(HousesType(Own->ID));
    EXPECT_TRUE(unit->Is_Ready_To_Cloak());
    unit->Try_To_Cloak();
    EXPECT_EQ(unit->CloakState, 1);
    // The one whose owner senses the cell aims again; the others have forgotten it.
    EXPECT_EQ(seer->Target, unit);
    EXPECT_EQ(watcher->Target, nullptr);
    EXPECT_EQ(blind->Target, nullptr);
    EXPECT_FALSE(unit->Should_Uncloak());

    // Leaving the generator's cover uncloaks it.
    At(10, 10).Uncloaked_By(HousesType(Own->ID));
    EXPECT_TRUE(unit->Should_Uncloak());
    // With the veteran ability it may stay.
    Tank->VeteranAbilities[ABILITY_CLOAK] = true;
    unit->Veterancy.Veterancy = 1.0f;
    EXPECT_FALSE(unit->Should_Uncloak());
    Tank->VeteranAbilities[ABILITY_CLOAK] = false;
    seer->Target = nullptr;
    delete seer;
    delete third;
}

TEST_F(Cloaking, ReadinessWaitsForTheRearmTheDelayAndTheGround) {
    Cloaker* unit = Make();
    EXPECT_TRUE(unit->Is_Ready_To_Cloak());
    unit->RearmTimer = 5;
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->RearmTimer = 0;
    unit->CloakDelayTimer = 5;
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->CloakDelayTimer = 0;
    unit->CloakStage.Stage = 2;
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->CloakStage.Stage = 0;
    unit->Set_Height_AGL(1);
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->Set_Height_AGL(0);
    unit->CloakState = 2;
    EXPECT_FALSE(unit->Is_Ready_To_Cloak());
    unit->CloakState = 0;
    EXPECT_TRUE(unit->Is_Ready_To_Cloak());
    // Only an uncloaked or uncloaking techno starts to cloak, only a cloaking or cloaked one to
    // uncloak.
    unit->CloakState = 2;
    unit->Do_Cloak(true);
    EXPECT_EQ(unit->CloakState, 2);
    unit->CloakState = 0;
    unit->Do_Uncloak(true);
    EXPECT_EQ(unit->CloakState, 0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
}

TEST_F(Cloaking, ADisguiseBlinksOnItsPhasesAndAComputersOnlyWhileItsTimerRuns) {
    tv2test::RadarImage radar;
    Cloaker* mine = Make(Own, 10, 10);
    Cloaker* theirs = Make(Enemy, 14, 10);
    Cloaker* model = Make(Enemy, 16, 10);
    Frame = 1000;
    tv2test::Clear_Pending();
    // The techno layer's own step: a vehicle copies only a disguised vehicle's disguise.
    mine->TechnoClass::DisguiseAs(model);
    theirs->TechnoClass::DisguiseAs(model);
    EXPECT_TRUE(mine->Disguised);
    EXPECT_EQ(mine->DisguiseFrame, 1000);
    // Each disguise redraws the techno's radar pixel.
    EXPECT_EQ(tv2test::Pending_Pixels(), (std::vector<Point2D>{mine->RadarPosition, theirs->RadarPosition}));
    EXPECT_FALSE(mine->RadarPosition == theirs->RadarPosition);

    // The player's own: hidden for phases 72 to 119, the phase being 64 at the start.
    struct Phase {
        int after;
        bool clear;
        unsigned flags;
    };
    Phase const phases[] = {{0, true, 4},    {3, true, 4},    {4, true, 16},   {7, true, 16},  {8, false, 16},
                            {11, false, 16}, {12, false, 4},  {15, false, 4},  {16, false, 0}, {47, false, 0},
                            {48, false, 4},  {52, false, 16}, {55, false, 16}, {56, true, 16}, {60, true, 4},
                            {63, true, 4},   {64, true, 0},   {200, true, 0},  {256, true, 4}};
    for (Phase const& p : phases) {
        SCOPED_TRACE(testing::Message() << p.after << " frames after the disguise");
        Frame = 1000 + p.after;
        EXPECT_EQ(mine->IsClearlyVisibleTo(Enemy), p.clear);
        EXPECT_EQ(mine->GetDisguiseFlags(1), 1 | p.flags);
    }
    // A computer's disguise: clearly visible while the blink timer runs, else only to a house
    // that sees through disguises there; the blink flags only once the timer has run out.
    Frame = 1000;
    theirs->DisguiseBlinkTimer = 10;
    EXPECT_TRUE(theirs->IsClearlyVisibleTo(Own));
    EXPECT_EQ(theirs->GetDisguiseFlags(0), 0u);
    Frame = 1010;
    EXPECT_FALSE(theirs->IsClearlyVisibleTo(Own));
    EXPECT_EQ(theirs->GetDisguiseFlags(0), 16u);
    Frame = 1000 + 256;
    EXPECT_EQ(theirs->GetDisguiseFlags(0), 4u);
    At(14, 10).Disguise_Sensed_By(HousesType(Own->ID));
    EXPECT_TRUE(theirs->IsClearlyVisibleTo(Own));
    EXPECT_FALSE(theirs->IsClearlyVisibleTo(nullptr));
    // Without a disguise everything is clearly visible.
    model->DisguiseBlinkTimer = 0;
    EXPECT_TRUE(model->IsClearlyVisibleTo(Own));
}

TEST_F(Cloaking, AMoversLocomotorLendsItsLookUnlessItLooksSolid) {
    Cloaker* theirs = Make(Enemy, 14, 10);
    LookingLocomotor* locomotor = new LookingLocomotor;
    locomotor->AddRef();
    locomotor->Link_To_Object(theirs);
    theirs->Locomotor.Attach(locomotor);
    theirs->CloakState = 2;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_UNSEEN);
    locomotor->Look = VISUAL_WARP;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_WARP);
    theirs->CloakState = 0;
    EXPECT_EQ(theirs->Visual_Character(true, Own), VISUAL_WARP);
    locomotor->Look = VISUAL_SOLID;
    EXPECT_EQ(theirs->Visual_Character(true, Own), VISUAL_SOLID);
}

} // namespace techno_cloak_test
