// Thrown and falling animations: the launch draws and placement of meteors and debris, the
// straight fall of meteors, and the landings (splash, explosion, spawns, a silent end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "combat/bounce.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/coord.h"
#include "foundation/random.h"
#include "game/layer.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"

namespace anim_bounce_test {

// Fixture for launches whose random draws are predicted from a copy of the scenario's generator.
// Error output is captured during the whole test, so a test that reads it must open a new capture
// for TearDown to close.
struct Thrown : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        // The ground's slope matrices turn the bounces.
        Init_Voxel_Matrices();
        tv2test::Make_Map(30, 60);
        play.Start();
        ScenarioInit = 1;
        Frame = 1000;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        // Animations already marked for deletion go first, then the rest are deleted from the end
        // of the list until it is empty, and a second pass takes what those deletions queued. The
        // map is freed only after that.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        Logic.Clear();
        play.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        Frame = 0;
        EffectsWorld::TearDown();
    }

    // Makes either a bouncer or a meteor. Tests that want a plain, resting animation clear Bouncer
    // afterwards.
    static AnimTypeClass* Kind(char const* name, bool meteor) {
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->Rate = 1;
        type->End = 1;
        type->LoopEnd = 1;
        type->LoopCount = 1;
        type->Layer = LAYER_GROUND;
        type->Bouncer = !meteor;
        type->IsMeteor = meteor;
        return type;
    }

    // Frames until the animation lands (its first bounce or rest), at most 400.
    static void Fly(AnimClass* anim) {
        // The limit keeps an animation that never lands from hanging the test. Callers can still
        // read the ended animation, because it is freed only by Process_Deferred_Deletion.
        for (int i = 0; i < 400 && anim->IsAlive; ++i) {
            ++Frame;
            anim->AI();
        }
    }

    // Widened before negating, since the lowest int has no positive counterpart in int.
    static long long Abs(int r) { return r < 0 ? -(long long)r : r; }

    tv2test::ScenarioInPlay play;
    Coord const where{40 * 256 + 128, 40 * 256 + 128, 0};
};

TEST_F(Thrown, MeteorsComeInFromOneHalfAlongTheirVelocity) {
    AnimTypeClass* type = Kind("TMETEOR", true);
    type->MaxXYVel = 15.0;
    type->MinZVel = -4.0;
    int negated = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Scen->RandomNumber = Random2Class(unsigned(seed));
        // Copied before the launch, so the copy yields the same draws that the constructor is
        // about to take.
        Random2Class copy = Scen->RandomNumber;
        int const r1 = copy(), r2 = copy(), r3 = copy();
        // Twice the maximum of 15 is the modulus, so speeds run from -15 to 14: a draw of 47
        // leaves 17 and gives 2.
        float x = float(int(Abs(r1) % 30) - 15.0), y = float(int(Abs(r2) % 30) - 15.0);
        // Velocities with a negative x + y are turned round whole: -10, 3 becomes 10, -3. The
        // direction keeps its line, but meteors arrive from one half only.
        if (x < -y) {
            x = -x;
            y = -y;
            ++negated;
        }
        int const steps = 70 - std::abs(r3 % 20);
        AnimClass* anim = new AnimClass(type, where);
        ASSERT_TRUE(anim->IsBouncing);
        EXPECT_EQ(anim->Bounce.Velocity.X, x);
        EXPECT_EQ(anim->Bounce.Velocity.Y, y);
        EXPECT_EQ(anim->Bounce.Velocity.Z, -4.0f);
        EXPECT_GE(anim->Bounce.Velocity.X, -anim->Bounce.Velocity.Y);
        EXPECT_GE(steps, 51);
        EXPECT_LE(steps, 70);
        Coord const at = anim->Center_Coord();
        // The start lies the drawn number of frames back along the velocity. With x = 10 and 60
        // steps it is at 10368 - 600 = 9768, and the fall of 4 a frame puts it 240 up.
        EXPECT_EQ(at.X, int(where.X - steps * double(x)));
        EXPECT_EQ(at.Y, int(where.Y - steps * double(y)));
        EXPECT_EQ(at.Z, int(where.Z - steps * -4.0));
        // A straight line: the fall keeps its vertical speed.
        ++Frame;
        anim->AI();
        if (anim->IsAlive) {
            EXPECT_EQ(anim->Bounce.Velocity.Z, -4.0f);
        }
        anim->Delete_Me();
    }
    // Proves that the 40 seeds reached the turned case at least once; otherwise that branch of the
    // prediction would go untested.
    EXPECT_GT(negated, 0);
}

TEST_F(Thrown, DebrisWithEqualVerticalSpeedsLeavesAtThatSpeed) {
    AnimTypeClass* type = Kind("TDEBRIS", false);
    type->MinZVel = 3.5;
    type->MaxZVel = 3.5;
    type->MaxXYVel = 4.0;
    for (int seed = 1; seed <= 10; ++seed) {
        Scen->RandomNumber = Random2Class(unsigned(seed * 977));
        Random2Class copy = Scen->RandomNumber;
        // One draw is used up before the sideways ones even though the vertical speeds are equal;
        // without this call both predictions would be off by one draw.
        copy();
        int const r2 = copy(), r3 = copy();
        AnimClass* anim = new AnimClass(type, where);
        EXPECT_EQ(anim->Bounce.Velocity.Z, 3.5f);
        // X takes the third draw and Y the second, the other way round from a meteor's order. The
        // modulus is 8, so speeds run from -4 to 3.
        EXPECT_EQ(anim->Bounce.Velocity.X, float(int(Abs(r3) % 8) - 4.0));
        EXPECT_EQ(anim->Bounce.Velocity.Y, float(int(Abs(r2) % 8) - 4.0));
        // Thrown from 10 above its centre.
        EXPECT_EQ(anim->Bounce.Position.Z, 10.0f);
        anim->Delete_Me();
    }
}

TEST_F(Thrown, AZeroSpeedRangeCountsAsOneAndIsToldOncePerType) {
    AnimTypeClass* type = Kind("TZERO", false);
    type->MaxXYVel = 0.25; // twice is 0.5: a modulus of 0
    for (int i = 0; i < 3; ++i) {
        AnimClass* anim = new AnimClass(type, where);
        // With the modulus counted as 1 the remainder is 0 for every draw, which leaves 0 - 0.25.
        EXPECT_EQ(anim->Bounce.Velocity.X, -0.25f);
        EXPECT_EQ(anim->Bounce.Velocity.Y, -0.25f);
        anim->Delete_Me();
    }
    std::string const said = testing::internal::GetCapturedStderr();
    // TearDown closes a capture, so a new one is opened after this one has been read.
    testing::internal::CaptureStderr();
    size_t count = 0;
    // Three launches of the same type must leave its name in the output once.
    for (size_t at = said.find("TZERO"); at != std::string::npos; at = said.find("TZERO", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << said;
}

TEST_F(Thrown, SpawnCountTwoMakesNoneToFourAndTheExpireAnimation) {
    AnimTypeClass* type = Kind("TSPAWNER", false);
    type->MinZVel = 3.5;
    type->MaxZVel = 3.5;
    type->MaxXYVel = 1.0;
    AnimTypeClass* spawn = Kind("TSPAWN", false);
    spawn->Bouncer = false;
    AnimTypeClass* expire = Kind("TBOOM", false);
    expire->Bouncer = false;
    type->Spawns = spawn;
    type->SpawnCount = 2;
    type->ExpireAnim = expire;
    bool seen[5] = {};
    for (int seed = 1; seed <= 60; ++seed) {
        Scen->RandomNumber = Random2Class(unsigned(seed));
        AnimClass* anim = new AnimClass(type, where);
        Fly(anim);
        ASSERT_FALSE(anim->IsAlive);
        int spawned = 0, booms = 0;
        for (int i = 0; i < ::Anims.Count(); ++i) {
            // Ended animations stay in the list until the deferred deletion runs, so only living
            // ones are counted.
            if (::Anims[i]->Type == spawn && ::Anims[i]->IsAlive) ++spawned;
            if (::Anims[i]->Type == expire && ::Anims[i]->IsAlive) ++booms;
        }
        // Fatal, because the number is the index into the five entries of seen on the next line.
        ASSERT_LE(spawned, 4);
        seen[spawned] = true;
        EXPECT_EQ(booms, 1);
        // The list is emptied between seeds, or the leftovers would be counted in the next round.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
    for (int n = 0; n <= 4; ++n) EXPECT_TRUE(seen[n]) << n;
}

TEST_F(Thrown, WithoutAnExpireAnimationTheLandingIsSilent) {
    AnimTypeClass* type = Kind("TQUIET", false);
    type->MaxXYVel = 1.0;
    AnimClass* anim = new AnimClass(type, where);
    Fly(anim);
    EXPECT_FALSE(anim->IsAlive);
    // The ended animation may still be listed, so the check is that no other one is.
    for (int i = 0; i < ::Anims.Count(); ++i) EXPECT_EQ(::Anims[i], anim) << "nothing else is made";
}

TEST_F(Thrown, TheFirstBounceShowsTheBounceAnimationWhereTheFallWas) {
    AnimTypeClass* type = Kind("TBOUNCY", false);
    // Down at 6.3 after seven frames, up at 5.04: a bounce, not yet rest.
    type->Elasticity = 0.8;
    // Twice this is a modulus of 1, so both sideways speeds are -0.5 whatever the draws are.
    type->MaxXYVel = 0.5;
    type->MinZVel = 3.5;
    type->MaxZVel = 3.5;
    AnimTypeClass* puff = Kind("TPUFF", false);
    puff->Bouncer = false;
    type->BounceAnim = puff;
    AnimClass* anim = new AnimClass(type, where);
    Fly(anim);
    ASSERT_FALSE(anim->IsAlive);
    int puffs = 0;
    for (int i = 0; i < ::Anims.Count(); ++i) {
        if (::Anims[i]->Type != puff) continue;
        ++puffs;
        // Made before the animation moves to the bounce: at the last frame's height, 1.6.
        EXPECT_EQ(::Anims[i]->Center_Coord().Z, 1);
    }
    EXPECT_EQ(puffs, 1);
    // The animation itself ends at the bounce point, unlike the puff it left behind.
    EXPECT_EQ(anim->Center_Coord(), anim->Bounce.Get_Bounce_Coord());
}

TEST_F(Thrown, WaterBelowTheBridgeHeightSplashesAndNeverExplodes) {
    // Guards the next line: for a place off the map the water would be written into the shared
    // invalid cell.
    ASSERT_NE(&Map[where], &MapClass::Invalid_Cell());
    Map[where].Land = LAND_WATER;
    AnimTypeClass* wake = Kind("TWAKE", false);
    AnimTypeClass* first = Kind("TSPLASH1", false);
    AnimTypeClass* last = Kind("TSPLASH2", false);
    AnimTypeClass* expire = Kind("TBOOM", false);
    for (AnimTypeClass* t : {wake, first, last, expire}) t->Bouncer = false;
    Rule->Wake = wake;
    Rule->SplashList.Add(first);
    Rule->SplashList.Add(last);
    struct Case {
        bool meteor;
        AnimTypeClass* a;
        AnimTypeClass* b;
    } const cases[] = {{false, wake, first}, {true, last, nullptr}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.meteor);
        AnimTypeClass* type = Kind(c.meteor ? "TWMETEOR" : "TWDEBRIS", c.meteor);
        type->MaxXYVel = 0.5; // no sideways motion: it stays on the water cell
        type->MinZVel = c.meteor ? -5.0 : 3.5;
        type->MaxZVel = 3.5;
        type->ExpireAnim = expire;
        // Gives the overlay check below something to catch, as the expire animation does for the
        // list of types made.
        type->IsVerdite = true;
        AnimClass* anim = new AnimClass(type, where);
        Fly(anim);
        ASSERT_FALSE(anim->IsAlive);
        std::vector<AnimTypeClass const*> made;
        for (int i = 0; i < ::Anims.Count(); ++i)
            if (::Anims[i] != anim) made.push_back(::Anims[i]->Type);
        std::vector<AnimTypeClass const*> want = {c.a};
        if (c.b != nullptr) want.push_back(c.b);
        // Compares the order of creation as well as the types.
        EXPECT_EQ(made, want);
        for (int i = 0; i < ::Anims.Count(); ++i) {
            if (::Anims[i]->Type == first || ::Anims[i]->Type == last) {
                EXPECT_EQ(::Anims[i]->Center_Coord().Z, anim->Center_Coord().Z + 3);
            }
        }
        EXPECT_EQ(Map[where].OverlayTypeIndex, -1) << "no resource sown";
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
    // These types were hung on the shared Rule, so they are taken off again.
    Rule->Wake = nullptr;
    Rule->SplashList.Clear();
}

} // namespace anim_bounce_test
