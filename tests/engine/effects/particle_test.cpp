// Particles and particle systems at play: the behaviours' edge cases worked by hand, owners and
// their deaths, spawning rules, and 100 seeded systems of each behaviour frame by frame against
// the python model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "display/tactical.h"
#include "effects/particle.h"
#include "houses/house.h"
#include "units/unittype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "foundation/coord.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace particle_test {

// Runs particles and particle systems inside a small scenario and checks them by hand-worked
// values, then against a python child process. The fixture builds the map, scenario and random
// generator that the engine reads through globals, and its static helpers make types and systems
// by name. A test either calls Behavior_AI and Motion_AI on one particle, which isolates a single
// step, or ticks a whole system so that spawning, ageing and dying run together. Deletion is
// deferred: a dead system stays readable until Process_Deferred_Deletion runs, and several tests
// depend on that. The last comparison writes its cases as text, steps the engine, and matches the
// child's output line by line.
struct Particles_ : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        tv2test::Make_Map(30, 60);
        play.Start();
        ScenarioInit = 1;
        Frame = 1000;
        Rule->Gravity = 6;
        Rule->WindDirection = 2;
        // googletest allows one stderr capturer at a time, so a test using this fixture cannot
        // start its own capture. TearDown closes it before any cleanup, and what the cleanup
        // prints is therefore not in the log.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        // Particles and systems go first, while the map cells and the running scenario they were
        // made in still exist; the cells are freed only further down.
        Clear();
        Logic.Clear();
        play.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        Frame = 0;
        EffectsWorld::TearDown();
    }

    // Empties both global lists from the back, reading the count again on every pass, so it does
    // not matter whether deleting a system also takes particles with it. The loops end only
    // because each destructor removes its object from the list. Pending deletions are flushed
    // first, so nothing already queued is deleted a second time by hand, and again at the end for
    // whatever the deletes queued.
    static void Clear() {
        Process_Deferred_Deletion();
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        while (::Particles.Count() > 0) delete ::Particles[::Particles.Count() - 1];
        Process_Deferred_Deletion();
    }

    // Writes only these two fields. A type fetched again under the same name keeps everything else
    // an earlier caller set, colour lists included, so tests that need clean fields use a name of
    // their own.
    static ParticleTypeClass* Kind(char const* name, ParticleBehaviorType behaves, int maxec = 20) {
        ParticleTypeClass* type = ParticleTypeClass::Find_Or_Make(name);
        type->BehavesLike = behaves;
        type->MaxEC = maxec;
        return type;
    }
    static ParticleSystemTypeClass* System_Kind(char const* name, ParticleSystemBehaviorType behaves,
                                                ParticleTypeClass const* holds) {
        ParticleSystemTypeClass* type = ParticleSystemTypeClass::Find_Or_Make(name);
        type->BehavesLike = behaves;
        // Held types are stored as an index into the global type list, not as a pointer, so the
        // link holds only while that list keeps its order; -1 means the system holds nothing.
        type->HoldsWhat = holds != nullptr ? ::ParticleTypes.ID(const_cast<ParticleTypeClass*>(holds)) : -1;
        return type;
    }
    // The caller gets a bare pointer. A test either deletes the system itself or leaves it to
    // Clear in TearDown. The editions differ only in a trailing constructor argument.
    static ParticleSystemClass* Make(ParticleSystemTypeClass const* type, Coord const& at,
                                     AbstractClass* owner = nullptr, Coord const& target = COORD_NONE) {
#if TV2_EDITION_QM
        return new ParticleSystemClass(type, at, nullptr, owner, target, nullptr);
#else
        return new ParticleSystemClass(type, at, nullptr, owner, target);
#endif
    }
    // The frame counter moves on even when the system has died, but AI is no longer called.
    // Reading IsAlive on a dead system works because nothing in here flushes deferred deletions;
    // after a flush the pointer would dangle.
    static void Tick(ParticleSystemClass* system) {
        ++Frame;
        if (system->IsAlive) system->AI();
    }

    tv2test::ScenarioInPlay play;
    // The centre of cell 40,40 at ground level: 256 leptons to a cell, plus half a cell, gives
    // 10368 on both axes.
    Coord const where{40 * 256 + 128, 40 * 256 + 128, 0};
};

// Calls Behavior_AI directly for up to 4000 frames and checks both that the drift never leaves its
// band and that it does reach the edge, so a drift stuck at zero would fail too. Gas has a
// narrower band in one edition, 2 instead of 5, while smoke has 5 in both.
TEST_F(Particles_, DriftStaysInItsBandAndGasLoopsToStateZero) {
    struct Case {
        ParticleBehaviorType behaves;
        ParticleSystemBehaviorType system;
        int limit;
    };
    Case const cases[] = {
#if TV2_EDITION_QM
        {PARTICLE_BEHAVIOR_GAS, PSYSTEM_BEHAVIOR_GAS, 2},
#else
        {PARTICLE_BEHAVIOR_GAS, PSYSTEM_BEHAVIOR_GAS, 5},
#endif
        {PARTICLE_BEHAVIOR_SMOKE, PSYSTEM_BEHAVIOR_GAS, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.limit);
        // An expiry count of 30000 outlasts the 4000 frames, so age cannot end the particle before
        // the band has been explored.
        ParticleTypeClass* kind =
            Kind(c.behaves == PARTICLE_BEHAVIOR_GAS ? "DGAS" : "DSMOKE", c.behaves, 30000);
        // Starting at 2 rather than 0 is what tells the two possible loops apart. With a limit of
        // 5 and an advance every frame, gas runs 2, 3, 4, 0, 1, 2; a return to the start state
        // would show as 4 followed by 2.
        kind->StartStateAI = 2;
        kind->EndStateAI = 5;
        kind->StateAIAdvance = 1;
        kind->DeleteOnStateLimit = false;
        ParticleSystemClass* system = Make(System_Kind("DSYS", c.system, kind), where);
        ParticleClass* p = system->Spawn_Particle(kind, Coord(where.X, where.Y, 600));
        ASSERT_NE(p, nullptr);
        int widest = 0;
        bool looped = false;
        for (int i = 0; i < 4000 && !p->ToDelete; ++i) {
            ++Frame;
            int const before = p->State;
            p->Behavior_AI();
            widest = std::max({widest, std::abs(p->Drift.X), std::abs(p->Drift.Y)});
            EXPECT_LE(std::abs(p->Drift.X), c.limit);
            EXPECT_LE(std::abs(p->Drift.Y), c.limit);
            // The state before the step is needed, since a 0 alone would not show that it came
            // straight from 4. State 5 is the limit itself and must not be seen after a step.
            if (c.behaves == PARTICLE_BEHAVIOR_GAS && before == 4 && p->State == 0) looped = true;
            if (c.behaves == PARTICLE_BEHAVIOR_GAS) {
                EXPECT_NE(p->State, 5);
            }
        }
        EXPECT_EQ(widest, c.limit) << "4000 frames reach the band's edge";
        if (c.behaves == PARTICLE_BEHAVIOR_GAS) {
            EXPECT_TRUE(looped) << "gas returns to 0, not to its start";
        }
        // Frees the system and particle of this case, so both pointers are dead from here and the
        // next case starts with empty lists.
        Clear();
    }
}

// Smoke loses its deceleration only when its speed is above 3, and the result is not held at 3:
// 3.25 less 0.5 gives 2.75, while exactly 3.0 stays. Fire with no speed is marked for deletion
// before it burns or draws a random number.
TEST_F(Particles_, SmokeSlowsOnlyAboveThreeAndFireWithoutSpeedGoesFirst) {
    ParticleTypeClass* smoke = Kind("DSMOKE", PARTICLE_BEHAVIOR_SMOKE, 100);
    smoke->Deacc = 0.5f;
    ParticleTypeClass* fire = Kind("DFIRE", PARTICLE_BEHAVIOR_FIRE, 100);
    // With a damage countdown of 1 the flame would be due to burn on its first frame, so a
    // countdown still at 1 afterwards shows that the early exit came before the damage step.
    fire->Damage = 50;
    fire->MaxDC = 1;
    ParticleSystemClass* system = Make(System_Kind("DSYS", PSYSTEM_BEHAVIOR_GAS, smoke), where);
    struct Case {
        float speed;
        float after;
    };
    // These speeds and the step of 0.5 are exact in binary floating point, which is why plain
    // equality can be used.
    Case const cases[] = {{3.0f, 3.0f}, {2.0f, 2.0f}, {3.25f, 2.75f}, {5.0f, 4.5f}};
    for (Case const& c : cases) {
        ParticleClass* p = system->Spawn_Particle(smoke, where);
        p->Velocity = c.speed;
        p->Behavior_AI();
        EXPECT_EQ(p->Velocity, c.after) << c.speed;
    }
    ParticleClass* flame = system->Spawn_Particle(fire, where);
    flame->Velocity = 0.0f;
    Coord const at = flame->Location;
    // The generator's position moves with each draw, so comparing it before and after catches even
    // a draw whose result is thrown away. That matters because one extra draw would shift every
    // later random result.
    int const position = Scen->RandomNumber.Position;
    flame->Behavior_AI();
    EXPECT_TRUE(flame->ToDelete);
    EXPECT_EQ(flame->DamageCountdown, 1) << "nothing burnt";
    EXPECT_EQ(Scen->RandomNumber.Position, position) << "no flicker drawn";
    // The flame is only marked so far, not freed, so it can still be asked to move; without speed
    // it must stay where it is.
    flame->Motion_AI();
    EXPECT_EQ(flame->Location, at);
}

// Takes the lowest and highest lifetime over 60 seeds for each expiry count. Railgun and smoke
// particles add a draw of 0 to 9 to the count, the other behaviours listed take it as it is, and
// the result is held between 1 and 65535.
TEST_F(Particles_, LifetimesFromTheExpiryCount) {
    struct Case {
        ParticleBehaviorType behaves;
        int maxec;
        int low, high;
    };
    // A railgun count of 7 gives 7 to 16. A count of 0 would give 0 to 9, and the floor lifts the
    // 0 to 1. A count of -5 also reaches 9, so negatives are raised to zero before the draw;
    // otherwise the top would be 4. The 40000 case would not fit a signed 16-bit field, and 70000
    // is cut to the unsigned limit.
    Case const cases[] = {
        {PARTICLE_BEHAVIOR_RAILGUN, 7, 7, 16},
        {PARTICLE_BEHAVIOR_RAILGUN, 40000, 40000, 40009},
        {PARTICLE_BEHAVIOR_RAILGUN, 0, 1, 9},
        {PARTICLE_BEHAVIOR_RAILGUN, -5, 1, 9},
        {PARTICLE_BEHAVIOR_SMOKE, 10, 10, 19},
        {PARTICLE_BEHAVIOR_GAS, 1, 1, 1},
        {PARTICLE_BEHAVIOR_GAS, 0, 1, 1},
        {PARTICLE_BEHAVIOR_NONE, -3, 1, 1},
        {PARTICLE_BEHAVIOR_SPARK, 70000, 65535, 65535},
    };
    int n = 0;
    for (Case const& c : cases) {
        char name[32];
        std::snprintf(name, sizeof name, "DLIFE%d", n++);
        ParticleTypeClass* kind = Kind(name, c.behaves, c.maxec);
        ParticleSystemClass* system = Make(System_Kind("DSYS", PSYSTEM_BEHAVIOR_NONE, kind), where);
        // Both start outside the possible range, low above 65535 and high below 1, so the first
        // particle replaces them.
        int low = 1 << 20, high = -1;
        for (int seed = 1; seed <= 60; ++seed) {
            // Seeding again before each spawn makes the draw depend on the seed alone, not on how
            // many particles came before, so the ends found are the same on every run.
            Scen->RandomNumber = Random2Class(unsigned(seed));
            ParticleClass* p = system->Spawn_Held_Particle(where, where);
            low = std::min(low, int(p->Lifetime));
            high = std::max(high, int(p->Lifetime));
        }
        EXPECT_EQ(low, c.low) << name;
        EXPECT_EQ(high, c.high) << name;
        Clear();
    }
}

// Three colours make two pairs, 0-1 and 1-2, and the index names the lower end of a pair. Once the
// last pair is fully blended the particle stays there instead of reading past the list.
TEST_F(Particles_, TheColourHoldsTheLastPairAndShortListsDrawWhatTheyHave) {
    ParticleTypeClass* kind = Kind("DCOLOR", PARTICLE_BEHAVIOR_RAILGUN, 100);
    kind->ColorList.Add(RGBClass(10, 20, 30));
    kind->ColorList.Add(RGBClass(40, 50, 60));
    kind->ColorList.Add(RGBClass(70, 80, 90));
    // A speed of 2.0 overshoots a whole pair each frame. The first step moves on to pair 1 with
    // the fraction back at 0.0; the second overshoots again, but there is no pair 2, so the
    // fraction is held at 1.0 and the third step changes nothing.
    kind->ColorSpeed = 2.0;
    ParticleSystemClass* system = Make(System_Kind("DSYS", PSYSTEM_BEHAVIOR_NONE, kind), where);
    ParticleClass* p = system->Spawn_Held_Particle(where, where);
    EXPECT_EQ(p->Color, RGBClass(10, 20, 30)) << "black start colours take the list's first";
    int const expected_index[] = {1, 1, 1};
    double const expected_fraction[] = {0.0, 1.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        p->Behavior_AI();
        EXPECT_EQ(p->ColorIndex, expected_index[i]);
        EXPECT_EQ(p->ColorFraction, expected_fraction[i]);
    }
}

// Runs each of these behaviours for its whole life and checks every frame that neither the place
// nor the shape changes and that the deletion mark appears on the last frame, not one earlier or
// later.
TEST_F(Particles_, WebAndShapelessBehavioursOnlyAge) {
    ParticleBehaviorType const kinds[] = {PARTICLE_BEHAVIOR_NONE, PARTICLE_BEHAVIOR_WEB,
                                          PARTICLE_BEHAVIOR_WEAKGAS};
    int n = 0;
    for (ParticleBehaviorType behaves : kinds) {
        char name[32];
        std::snprintf(name, sizeof name, "DSTILL%d", n++);
        ParticleTypeClass* kind = Kind(name, behaves, 3);
        ParticleSystemClass* system = Make(System_Kind("DSYS", PSYSTEM_BEHAVIOR_NONE, kind), where);
        // The target lies 500 leptons away, so the particle has somewhere to go; standing still is
        // then the behaviour's doing and not the result of an empty direction.
        ParticleClass* p = system->Spawn_Held_Particle(where, Coord(where.X + 500, where.Y, 0));
        // Read from the particle and not from the type, because the lifetime is worked out at
        // creation and may differ from the expiry count.
        int const life = p->Lifetime;
        Coord const at = p->Location;
        for (int i = 1; i <= life; ++i) {
            ++Frame;
            p->Behavior_AI();
            p->Motion_AI();
            EXPECT_EQ(p->Location, at);
            EXPECT_EQ(p->Shape_Number(), 0);
            EXPECT_EQ(p->ToDelete, i == life);
        }
        Clear();
    }
}

// Covers three separate rules in turn: when a system's own lifetime ends it, how many sparks a
// burst makes, and where a randomly placed particle lands in the list.
TEST_F(Particles_, SystemLifetimesAndSpawningRules) {
    ParticleTypeClass* kind = Kind("DPUFF", PARTICLE_BEHAVIOR_SPARK, 2);
    kind->ColorList.Add(RGBClass(255, 255, 255));
    kind->ColorList.Add(RGBClass(255, 0, 0));
    struct Case {
        int lifetime;
        bool ends_after_first;
    };
    // A lifetime of 1 is used up by the first tick and 2 has a frame left. Neither 0 nor -1 ends
    // the system on that tick, so zero must not be read as already expired.
    Case const ages[] = {{1, true}, {0, false}, {-1, false}, {2, false}};
    for (Case const& c : ages) {
        ParticleSystemTypeClass* type = System_Kind("DAGE", PSYSTEM_BEHAVIOR_NONE, kind);
        type->Lifetime = c.lifetime;
        ParticleSystemClass* system = Make(type, where);
        Tick(system);
        EXPECT_EQ(system->ToDelete, c.ends_after_first) << c.lifetime;
        Clear();
    }

    // A spark burst on the first frame only.
    ParticleSystemTypeClass* sparks = System_Kind("DSPARK", PSYSTEM_BEHAVIOR_SPARK, kind);
    // One spawning frame with a cap of 10 gives 5 to 9 sparks, from half the cap to one below it.
    // A percentage of 1.0 is set so that the burst itself is not left to chance.
    sparks->SparkSpawnFrames = 1;
    sparks->ParticleCap = 10;
    sparks->SpawnSparkPercentage = 1.0;
    ParticleSystemClass* system = Make(sparks, where);
    Tick(system);
    // The global count equals this system's sparks only because Clear has just emptied the list.
    int const made = ::Particles.Count();
    EXPECT_GE(made, 5);
    EXPECT_LE(made, 9);
    EXPECT_TRUE(system->ToDelete);
    // Twenty more ticks outlive sparks with an expiry count of 2. The count may fall as they die
    // but must not rise above the first burst.
    for (int i = 0; i < 20; ++i) Tick(system);
    EXPECT_LE(::Particles.Count(), made) << "no second burst";
    Clear();

    // Held particles mixed among the last n.
    ParticleSystemClass* fire = Make(System_Kind("DMIX", PSYSTEM_BEHAVIOR_NONE, kind), where);
    for (int i = 0; i < 6; ++i) fire->Spawn_Held_Particle(where, where);
    // With n of 1 the new particle must be last; with 4 it may take any of the last four places.
    // Eighty seeds are enough to see each allowed place at least once.
    for (int n : {1, 4}) {
        bool places[6] = {};
        for (int seed = 1; seed <= 80; ++seed) {
            Scen->RandomNumber = Random2Class(unsigned(seed));
            ParticleClass* p = fire->Spawn_Held_Particle_Random(where, where, n);
            // Read anew each pass, since every pass adds one particle and asks for its deletion.
            int const count = fire->ParticleList.Count();
            int at = -1;
            for (int i = 0; i < count; ++i)
                if (fire->ParticleList[i] == p) at = i;
            // Guards the array as well as the rule: a place within the last n keeps the index
            // below at most 3, and a particle missing from the list leaves -1, which fails here.
            ASSERT_GE(at, count - n);
            places[count - 1 - at] = true;
            p->Delete_Me();
        }
        for (int r = 0; r < n; ++r) EXPECT_TRUE(places[r]) << n << " " << r;
    }
}

// Particles hear of other objects' ends on a list of their own: one whose link names the dying
// object is told (and relinks past it), the others are not, and a particle that ends leaves both
// lists. Many particles ending together leave their system's list and every listener list.
TEST_F(Particles_, ParticlesAreToldOfAnEndOnlyWhereTheirOwnLinksNameIt) {
    // Three hundred particles make the cost visible: a walk over all of them would show in the
    // counter checked further down. The holder has no behaviour and is never ticked, so none of
    // them age.
    ParticleTypeClass* puff = Kind("DLINK", PARTICLE_BEHAVIOR_SMOKE, 6);
    ParticleSystemClass* holder = Make(System_Kind("DLINKS", PSYSTEM_BEHAVIOR_NONE, puff), where);
    std::vector<ParticleClass*> made;
    for (int i = 0; i < 300; ++i) made.push_back(holder->Spawn_Held_Particle(where, where));
    ASSERT_EQ(holder->ParticleList.Count(), 300);
    // Compares addresses and does not follow them, so it can also be asked about particles that
    // have already been deleted.
    auto const listed = [](TrackerClass const& list, void const* thing) {
        for (int i = 0; i < list.Count(); ++i)
            if (static_cast<void const*>(list[i]) == thing) return true;
        return false;
    };
    for (ParticleClass* particle : made) {
        EXPECT_FALSE(listed(ObjectPtrTracker, particle));
        // Finding each one here also shows that the search works, without which the many checks
        // for absence would prove little.
        EXPECT_TRUE(listed(ParticlePtrTracker, particle));
    }
    // A linked particle: the dying one's successor takes its place in the link.
    ParticleClass* const linked = made[5];
    ParticleClass* const dying = made[6];
    ParticleClass* const after = made[7];
    // A chain of three made by hand: 5 points to 6 and 6 to 7. When 6 goes, 5 must point to 7,
    // while particle 4, which has no link, stays untouched.
    linked->NextObject = dying;
    dying->NextObject = after;
    // The counter runs on for the whole process, so only the difference across the call is
    // meaningful. Telling each particle in turn would cost at least 300.
    unsigned long long const before = ObjectsLeaving::Entries_Visited;
    Detach_This_From_All(dying, true);
    EXPECT_EQ(linked->NextObject, after);
    EXPECT_EQ(made[4]->NextObject, nullptr);
    EXPECT_LT(ObjectsLeaving::Entries_Visited - before, 300ull) << "particles are not told one by one";
    EXPECT_EQ(holder->ParticleList.Count(), 299) << "its system let go of it";
    // The call above only detached the particle; it is still allocated. Both hand-made links are
    // cleared before the delete, so neither its destructor nor the later mass ending works on a
    // chain that no cell owns.
    dying->NextObject = nullptr;
    linked->NextObject = nullptr;
    delete dying;
    EXPECT_FALSE(listed(ParticlePtrTracker, dying));
    EXPECT_FALSE(listed(ObjectPtrTracker, dying));
    // Every other one ends in one frame.
    std::vector<ParticleClass*> ending;
    // Even places give 150 particles, less number 6 which is already freed, so 149 end and 299 -
    // 149 = 150 stay. Particles 5 and 7 from the chain sit at odd places and survive.
    for (size_t i = 0; i < made.size(); i += 2)
        if (made[i] != dying) ending.push_back(made[i]);
    for (ParticleClass* particle : ending) particle->Delete_Me();
    // Delete_Me only asks for the end; this one flush carries out all 149, which is the case being
    // tested.
    Process_Deferred_Deletion();
    EXPECT_EQ(holder->ParticleList.Count(), 299 - int(ending.size()));
    for (ParticleClass* particle : ending) {
        EXPECT_FALSE(listed(ParticlePtrTracker, particle));
        EXPECT_FALSE(listed(ObjectPtrTracker, particle));
        EXPECT_FALSE(listed(ObjectsToDelete, particle));
        EXPECT_FALSE(listed(TagPtrTracker, particle));
        EXPECT_FALSE(listed(AbstractTypePtrTracker, particle));
    }
    // Equal totals catch a stale entry for any particle, not just for those searched by address.
    EXPECT_EQ(ParticlePtrTracker.Count(), ::Particles.Count());
}

// Uses a particle as the owner, kept alive by a holder system that is never ticked. The plume must
// keep its offset from the owner, and once the owner goes it stops spawning but lives until its
// last puff has gone.
TEST_F(Particles_, AnOwnersDeathPlaysTheParticlesOutAndAPlumeFollowsItsOwner) {
    ParticleTypeClass* puff = Kind("DPUFF", PARTICLE_BEHAVIOR_SMOKE, 6);
    puff->EndStateAI = 100;
    ParticleSystemClass* holder = Make(System_Kind("DHOLDER", PSYSTEM_BEHAVIOR_NONE, puff), where);
    ParticleClass* owner = holder->Spawn_Held_Particle(where, where);
    ParticleSystemTypeClass* plume = System_Kind("DPLUME", PSYSTEM_BEHAVIOR_SMOKE, puff);
    plume->SpawnFrames = 1;
    plume->SpawnCutoff = 1000.0f;
    Coord const at(where.X + 40, where.Y - 30, 20);
    ParticleSystemClass* system = Make(plume, at, owner);
    // The offset is measured from the owner's centre, not from its location, hence the height
    // term.
    EXPECT_EQ(system->OwnerOffset, TPoint3D<int>(40, -30, 20 - owner->Center_Coord().Z));
    owner->Set_Coord(Coord(where.X + 500, where.Y + 300, owner->Location.Z));
    Tick(system);
    // The owner moved by 500 and 300, and with the offset of 40 and -30 that gives 540 and 270.
    // The owner kept its height, so the plume stays at 20.
    EXPECT_EQ(system->Location, Coord(where.X + 540, where.Y + 270, 20)) << "the plume rides on its owner";
    for (int i = 0; i < 3; ++i) Tick(system);
    int const held = system->ParticleList.Count();
    ASSERT_GT(held, 0);
    // No flush follows, so the plume must learn of the end from Delete_Me itself: the owner link
    // is already empty on the next lines.
    owner->Delete_Me();
    EXPECT_TRUE(system->ToDelete);
    EXPECT_EQ(system->Owner, nullptr);
    Tick(system);
    EXPECT_TRUE(system->IsAlive) << "its particles play out first";
    EXPECT_LE(system->ParticleList.Count(), held) << "and no new ones come";
    // Smoke with an expiry count of 6 lives 6 to 15 frames, so 20 ticks are enough for every puff
    // to run out and the system with it.
    for (int i = 0; i < 20 && system->IsAlive; ++i) Tick(system);
    EXPECT_FALSE(system->IsAlive);
    EXPECT_EQ(system->ParticleList.Count(), 0);
}

// Puts the same two units near one fire and one gas particle and compares who was hit, with what
// distance. The system's owner must be missing from the fire's hits and present in the gas's.
TEST_F(Particles_, TheOwnerIsSparedByItsFireButNotByItsGas) {
    // The recording units write into this vector through the pointer they were given, so it must
    // outlive them; that is why they are deleted by hand before the test returns.
    std::vector<tv2test::TreeHit> hits;
    HouseClass* house = new HouseClass(nullptr);
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("DPTANK");
    WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make("DPBURN");
    Coord const centre(40 * 256 + 128, 40 * 256 + 128, 0);
    auto* owner = new tv2test::RecordingUnit(tank, house, Coord(centre.X - 20, centre.Y, 0), &hits);
    auto* other = new tv2test::RecordingUnit(tank, house, Coord(centre.X + 30, centre.Y + 40, 0), &hits);
    struct Case {
        ParticleBehaviorType behaves;
        bool owner_hit;
    };
    Case const cases[] = {{PARTICLE_BEHAVIOR_FIRE, false}, {PARTICLE_BEHAVIOR_GAS, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.behaves);
        hits.clear();
        ParticleTypeClass* kind =
            Kind(c.behaves == PARTICLE_BEHAVIOR_FIRE ? "DPFIRE" : "DPGAS", c.behaves, 50);
        kind->Damage = 30;
        // A damage countdown of 1 makes the particle do its damage on the single frame run below,
        // and the final damage state of 5 keeps that first frame inside the states that hurt.
        kind->MaxDC = 1;
        kind->Warhead = warhead;
        kind->Velocity = 4.0f;
        kind->EndStateAI = 5;
        kind->FinalDamageState = 5;
        ParticleSystemClass* system = Make(System_Kind("DPSYS", PSYSTEM_BEHAVIOR_NONE, kind), centre, owner);
        ParticleClass* p = system->Spawn_Held_Particle(centre, Coord(centre.X + 600, centre.Y, 0));
        ++Frame;
        p->Behavior_AI();
        // Fire measures in three dimensions from its centre, a tenth of the leptons; gas the pixels of
        // the leptons across the ground.
        int const fire_far = fastmath::Trunc32(fastmath::sqrt(30.0 * 30.0 + 40.0 * 40.0)) / 10;
        int const fire_near = fastmath::Trunc32(fastmath::sqrt(20.0 * 20.0)) / 10;
        std::vector<std::pair<void const*, int>> expected;
        if (c.owner_hit) expected.push_back({owner, Tactical::Z_Lepton_To_Pixel(20)});
        expected.push_back({other, c.owner_hit ? Tactical::Z_Lepton_To_Pixel(70) : fire_far});
        if (!c.owner_hit) {
            EXPECT_EQ(fire_near, 2) << "the owner would have been hit at this distance";
        }
        std::vector<std::pair<void const*, int>> got;
        for (tv2test::TreeHit const& hit : hits) {
            got.push_back({hit.Tree, hit.Distance});
            EXPECT_EQ(hit.Damage, 30);
            EXPECT_EQ(hit.Warhead, warhead);
        }
        // The order in which units are hit is not part of the rule, so both lists are sorted by
        // unit address before they are compared.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        // The system refers to the owner, so it goes before the next case makes a new one and
        // before the units are deleted.
        delete system;
    }
    delete other;
    delete owner;
    delete house;
}

// One unit stands on the ground and one on the bridge deck of the same cell. A flame must burn
// only one of the two, chosen by its height.
TEST_F(Particles_, FireOnABridgeCellBurnsTheDeckWhenHighEnough) {
    std::vector<tv2test::TreeHit> hits;
    HouseClass* house = new HouseClass(nullptr);
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("DPTANK");
    Cell const here(40, 40);
    Coord const centre(40 * 256 + 128, 40 * 256 + 128, 0);
    Map[here].Flags |= CellClass::FLAG_BRIDGE_HERE;
    auto* below = new tv2test::RecordingUnit(tank, house, Coord(centre.X + 10, centre.Y, 0), &hits);
    auto* above = new tv2test::RecordingUnit(tank, house, Coord(centre.X - 10, centre.Y, 416), &hits);
    // The second argument chooses between the cell's ground list, false, and its deck list, true.
    // The unit above is moved from the first to the second, since its height alone does not change
    // which list it is in.
    Map[here].Occupy_Up(above, false);
    Map[here].Occupy_Down(above, true);
    ParticleTypeClass* kind = Kind("DPDECK", PARTICLE_BEHAVIOR_FIRE, 50);
    kind->Damage = 10;
    kind->MaxDC = 1;
    kind->Velocity = 3.0f;
    kind->EndStateAI = 5;
    kind->FinalDamageState = 5;
    ParticleSystemClass* system = Make(System_Kind("DPDECKSYS", PSYSTEM_BEHAVIOR_NONE, kind), centre);
    struct Case {
        int z;
        void const* burnt;
    };
    // The deck begins four levels up: 416 leptons over level-0 ground.
    Case const cases[] = {{0, below}, {415, below}, {416, above}, {600, above}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.z);
        hits.clear();
        ParticleClass* p =
            system->Spawn_Held_Particle(Coord(centre.X, centre.Y, c.z), Coord(centre.X + 5, centre.Y, c.z));
        ASSERT_EQ(p->Location.Z, c.z);
        ++Frame;
        p->Behavior_AI();
        // Exactly one hit shows that the two lists are not both burnt. Flames from earlier cases
        // are still in the system but add nothing, because only the new particle is run.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].Tree, c.burnt);
    }
    delete system;
    // Puts the unit back on the ground list before it is deleted, undoing the move above so that
    // it leaves the cell by the list it first joined.
    Map[here].Occupy_Up(above, true);
    Map[here].Occupy_Down(above, false);
    delete above;
    delete below;
    delete house;
}

// A smoke system whose owner is inside a tube makes no particles at all, while the same system on
// the same unit outside smokes within five frames.
TEST_F(Particles_, NoSmokeRisesFromAVehicleInATunnel) {
    std::vector<tv2test::TreeHit> hits;
    HouseClass* house = new HouseClass(nullptr);
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("DPTANK");
    auto* unit = new tv2test::RecordingUnit(tank, house, where, &hits);
    ParticleTypeClass* puff = Kind("DPPUFF", PARTICLE_BEHAVIOR_SMOKE, 30);
    puff->EndStateAI = 100;
    ParticleSystemTypeClass* plume = System_Kind("DPPLUME", PSYSTEM_BEHAVIOR_SMOKE, puff);
    plume->SpawnFrames = 1;
    plume->SpawnCutoff = 1000.0f;
    struct Case {
        int tube;
        bool smokes;
    };
    // Tube 0 is a real tube and -1 means none, so the index has to be tested against zero from
    // below; treating 0 as "no tube" would fail the first case.
    Case const cases[] = {{0, false}, {3, false}, {-1, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tube);
        unit->TubeIndex = static_cast<signed char>(c.tube);
        ParticleSystemClass* system = Make(plume, where, unit);
        for (int i = 0; i < 5; ++i) Tick(system);
        EXPECT_EQ(system->ParticleList.Count() > 0, c.smokes);
        delete system;
    }
    delete unit;
    delete house;
}

// A railgun system lays all its beads on its first tick and is marked for deletion at once, then
// lives only as long as they do. With no beads it is gone within that same tick.
TEST_F(Particles_, RailgunsLayTheirBeadsOnceAndGo) {
    ParticleTypeClass* bead = Kind("DBEAD", PARTICLE_BEHAVIOR_RAILGUN, 5);
    bead->ColorList.Add(RGBClass(0, 0, 255));
    bead->ColorList.Add(RGBClass(255, 255, 255));
    struct Case {
        int length;
        double per_coord;
        int beads;
    };
    // The count is the whole leptons times the beads per lepton, cut down: 1000 x 0.0333 is 33.3
    // and gives 33, 9 x 0.1 is 0.9 and gives none, 11 x 0.1 is 1.1 and gives one.
    Case const cases[] = {{1000, 0.1, 100}, {1000, 0.0333, 33}, {9, 0.1, 0}, {11, 0.1, 1}, {0, 0.5, 0}};
    for (Case const& c : cases) {
        // Works the expected count through the engine's own fast square root, so a length that the
        // table rounds down would show here and not as a puzzling bead count.
        ASSERT_EQ(c.beads, int(fastmath::Trunc32(fastmath::sqrt(double(c.length) * c.length)) * c.per_coord))
            << "the table's length of " << c.length;
        ParticleSystemTypeClass* type = System_Kind("DRAIL", PSYSTEM_BEHAVIOR_RAILGUN, bead);
        type->ParticlesPerCoord = c.per_coord;
        ParticleSystemClass* system = Make(type, where, nullptr, Coord(where.X + c.length, where.Y, where.Z));
        Tick(system);
        // The beads born this frame have aged once already.
        EXPECT_EQ(system->ParticleList.Count(), c.beads) << c.length << " " << c.per_coord;
        EXPECT_TRUE(system->ToDelete);
        if (c.beads == 0) {
            EXPECT_FALSE(system->IsAlive) << "gone at once";
        }
        // Beads with an expiry count of 5 live 5 to 14 frames, so all are gone within these ticks.
        for (int i = 0; i < 20; ++i) Tick(system);
        EXPECT_FALSE(system->IsAlive);
        Clear();
    }
}

// ---- the python model ----

struct ModelCase {
    std::string text;
};

// Nine significant digits tell any two floats apart, so equal text means equal values. The model
// has to print in the same format for the lines to match.
std::string G9(float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}
// Seventeen digits do the same for doubles.
std::string G17(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
// Hexadecimal floating point carries the value exactly, so the model starts from the same bits as
// the engine and no rounding enters through the case file.
std::string Hex(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}

// One frame's state as text, in a field order shared with the model. For a dead system it writes a
// count of 0 and does not touch the pointer, which may already have been freed by then.
std::string Trace_Line(ParticleSystemClass const* system, bool alive) {
    std::ostringstream out;
    int const count = alive ? system->ParticleList.Count() : 0;
    out << "f " << Frame << " " << count;
    for (int i = 0; i < count; ++i) {
        ParticleClass const* p = system->ParticleList[i];
        out << " " << p->Location.X << "," << p->Location.Y << "," << p->Location.Z << "," << G9(p->Velocity)
            << "," << int(p->State) << "," << p->ColorIndex << "," << G17(p->ColorFraction) << ","
            << int(p->Translucency) << "," << int(p->Color.Red) << "," << int(p->Color.Green) << ","
            << int(p->Color.Blue);
    }
    return out.str();
}

// Copies the raw memory, so the tables reach the model in the machine's own byte order and element
// size.
void Append_Tables(std::vector<unsigned char>& bytes, void const* data, size_t size) {
    auto const* p = static_cast<unsigned char const*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// Five behaviours with 100 seeds each. For every case the chosen settings go into a text file, the
// engine runs 200 frames, and the model later replays the file. Only the written values count: the
// standard distributions may draw differently with another library, but both sides still see the
// same case.
TEST_F(Particles_, SeededSystemsOfEveryBehaviourFollowTheModel) {
    int const frames = 200;
    std::ostringstream cases;
    std::vector<std::string> engine_lines;
    // Particle frames each behaviour ran: a comparison of empty systems would prove nothing.
    long long lived[5] = {};
    char const* const names[] = {"smoke", "gas", "fire", "spark", "railgun"};
    for (int behaviour = 0; behaviour < 5; ++behaviour) {
        for (int seed = 1; seed <= 100; ++seed) {
            // Objects go before the types they refer to. Emptying the type lists afterwards makes
            // the next two particle types take places 0 and 1, which the fixed indices for the
            // held type and the follow-up rely on.
            Clear();
            while (ParticleSystemTypes.Count() > 0)
                delete ParticleSystemTypes[ParticleSystemTypes.Count() - 1];
            while (::ParticleTypes.Count() > 0) delete ::ParticleTypes[::ParticleTypes.Count() - 1];
            std::mt19937 pick(unsigned(behaviour * 1000 + seed));
            auto in = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(pick); };
            auto real = [&](double low, double high) {
                return std::uniform_real_distribution<double>(low, high)(pick);
            };
            // Maps the loop's number to a particle behaviour. The system behaviour further down is
            // cast straight from the same number, so the order here and in the names must follow
            // that enum.
            int const pbehaviour[] = {PARTICLE_BEHAVIOR_SMOKE, PARTICLE_BEHAVIOR_GAS, PARTICLE_BEHAVIOR_FIRE,
                                      PARTICLE_BEHAVIOR_SPARK, PARTICLE_BEHAVIOR_RAILGUN};
            std::string const label = std::string(names[behaviour]) + "_" + std::to_string(seed);
            cases << "case " << label << "\n";
            // Two types: the held one and its follow-up.
            ParticleTypeClass* types[2] = {ParticleTypeClass::Find_Or_Make("MHELD"),
                                           ParticleTypeClass::Find_Or_Make("MNEXT")};
            for (int k = 0; k < 2; ++k) {
                ParticleTypeClass* t = types[k];
                t->BehavesLike = ParticleBehaviorType(pbehaviour[behaviour]);
                // One case in three draws from -2 to 3, so that the zero, negative and very short
                // lives come up often; the rest live 5 to 60.
                t->MaxEC = in(1, 3) == 1 ? in(-2, 3) : in(5, 60);
                t->MaxDC = in(0, 5);
                t->Translucency = in(0, 3) * 25;
                t->WindEffect = in(0, 12);
                t->Radius = in(0, 4) == 0 ? in(0, 7) : in(8, 80);
                t->DeleteOnStateLimit = in(0, 1) == 1;
                t->EndStateAI = static_cast<signed char>(in(2, 12));
                t->StartStateAI = static_cast<signed char>(in(0, 2));
                t->StateAIAdvance = static_cast<signed char>(in(0, 6));
                t->FinalDamageState = static_cast<signed char>(in(-1, 10));
                // In one case out of four the threshold is 255, far above the state limits of 2 to
                // 12 drawn here.
                t->Translucent25State = static_cast<unsigned char>(in(0, 3) == 0 ? 255 : in(1, 6));
                t->Translucent50State = static_cast<unsigned char>(in(0, 3) == 0 ? 255 : in(3, 9));
                t->Normalized = in(0, 2) == 0;
                // Only the first type can have a follow-up, and the follow-up has none, so a chain
                // is at most two particles long and cannot loop.
                t->NextParticle = k == 0 && in(0, 2) != 0 ? 1 : -1;
                // Positive 1 to 9 or negative 1 to 4; zero is not among the values drawn, here or
                // for the other axis.
                t->XVelocity = in(0, 1) ? in(1, 9) : -in(1, 4);
                t->YVelocity = in(0, 1) ? in(1, 9) : -in(1, 4);
                t->MinZVelocity = in(-2, 10);
                t->ZVelocityRange = in(1, 12);
                t->NextParticleOffset = TPoint3D<int>(in(-30, 30), in(-30, 30), in(-10, 30));
                // Black is given half the time on purpose of coverage, since black start colours
                // make the particle take the first colour of its list.
                t->StartColor1 = in(0, 1) ? RGBClass(in(0, 255), in(0, 255), in(0, 255)) : RGBClass(0, 0, 0);
                t->StartColor2 = in(0, 1) ? RGBClass(in(0, 255), in(0, 255), in(0, 255)) : RGBClass(0, 0, 0);
                t->Velocity = float(real(-1.0, 12.0));
                t->Deacc = float(real(0.0, 0.6));
                t->ColorSpeed = real(0.0, 0.4);
                t->ColorList.Clear();
                // Zero and one colour are included, lists too short to form a pair.
                int const colors = in(0, 4);
                for (int c = 0; c < colors; ++c)
                    t->ColorList.Add(RGBClass(in(0, 255), in(0, 255), in(0, 255)));
                // The order of the fields is the contract with the model's reader, so a new field
                // must be added on both sides. Byte-sized fields are cast to int because a stream
                // would print them as characters. The colour count comes before the colours so the
                // reader knows how many triples follow.
                cases << "ptype " << t->MaxEC << " " << t->MaxDC << " " << t->Damage << " " << t->Translucency
                      << " " << t->WindEffect << " " << t->Radius << " " << int(t->DeleteOnStateLimit) << " "
                      << int(t->EndStateAI) << " " << int(t->StartStateAI) << " " << int(t->StateAIAdvance)
                      << " " << int(t->FinalDamageState) << " " << int(t->Translucent25State) << " "
                      << int(t->Translucent50State) << " " << int(t->Normalized) << " " << t->NextParticle
                      << " " << int(t->BehavesLike) << " " << t->XVelocity << " " << t->YVelocity << " "
                      << t->MinZVelocity << " " << t->ZVelocityRange << " " << t->NextParticleOffset.X << " "
                      << t->NextParticleOffset.Y << " " << t->NextParticleOffset.Z << " "
                      << int(t->StartColor1.Red) << " " << int(t->StartColor1.Green) << " "
                      << int(t->StartColor1.Blue) << " " << int(t->StartColor2.Red) << " "
                      << int(t->StartColor2.Green) << " " << int(t->StartColor2.Blue) << " "
                      << Hex(t->Velocity) << " " << Hex(t->Deacc) << " " << Hex(t->ColorSpeed) << " "
                      << t->ColorList.Count();
                for (int c = 0; c < t->ColorList.Count(); ++c)
                    cases << " " << int(t->ColorList[c].Red) << " " << int(t->ColorList[c].Green) << " "
                          << int(t->ColorList[c].Blue);
                cases << "\n";
            }
            ParticleSystemTypeClass* s = ParticleSystemTypeClass::Find_Or_Make("MSYS");
            s->BehavesLike = ParticleSystemBehaviorType(behaviour);
            // Index 0 is the type made first above; one system in ten holds nothing.
            s->HoldsWhat = in(0, 9) == 0 ? -1 : 0;
            s->SpawnFrames = in(1, 6);
            s->SpawnRadius = in(0, 60);
            s->ParticleCap = in(0, 40);
            s->Lifetime = in(0, 3) == 0 ? in(1, 150) : -1;
            s->SparkSpawnFrames = in(0, 20);
            s->Slowdown = float(real(0.0, 0.3));
            s->SpawnCutoff = float(real(1.0, 40.0));
            s->SpawnTranslucencyCutoff = float(real(1.0, 30.0));
            s->SpawnDirection = TPoint3D<float>(float(real(-3, 3)), float(real(-3, 3)), float(real(-2, 6)));
            s->ParticlesPerCoord = real(0.0, 0.2);
            s->SpiralDeltaPerCoord = real(0.0, 0.3);
            s->SpiralRadius = real(0.0, 40.0);
            s->PositionPerturbationCoefficient = real(0.0, 10.0);
            s->MovementPerturbationCoefficient = real(0.0, 1.0);
            s->VelocityPerturbationCoefficient = real(0.0, 2.0);
            s->SpawnSparkPercentage = real(0.0, 1.0);
            // These two are not part of the written line, so they are pinned to values that do not
            // vary between cases.
            s->LightSize = 0;
            s->Laser = false;
            cases << "stype " << s->HoldsWhat << " " << s->SpawnFrames << " " << s->SpawnRadius << " "
                  << s->ParticleCap << " " << s->Lifetime << " " << int(s->BehavesLike) << " "
                  << s->SparkSpawnFrames << " " << Hex(s->Slowdown) << " " << Hex(s->SpawnCutoff) << " "
                  << Hex(s->SpawnTranslucencyCutoff) << " " << Hex(s->SpawnDirection.X) << " "
                  << Hex(s->SpawnDirection.Y) << " " << Hex(s->SpawnDirection.Z) << " "
                  << Hex(s->ParticlesPerCoord) << " " << Hex(s->SpiralDeltaPerCoord) << " "
                  << Hex(s->SpiralRadius) << " " << Hex(s->PositionPerturbationCoefficient) << " "
                  << Hex(s->MovementPerturbationCoefficient) << " " << Hex(s->VelocityPerturbationCoefficient)
                  << " " << Hex(s->SpawnSparkPercentage) << "\n";

            Rule->Gravity = in(1, 8);
            Rule->WindDirection = in(0, 9) == 0 ? 9 : in(0, 7);
            Frame = 1000 + in(0, 50);
            // Each case gets its own seed: the behaviour adds at most 4, far less than the step
            // between seeds.
            Scen->RandomNumber = Random2Class(unsigned(seed * 7919 + behaviour));
            Random2Class const& g = Scen->RandomNumber;
            // Writes the generator's complete state instead of its seed, so the model need not
            // repeat the seeding. It has to be written before the system is made, because making
            // it may already draw.
            cases << "gen " << g.Position << " " << g.TapPosition;
            for (unsigned word : g.Table) cases << " " << word;
            // This is the frame on which the system is created; the first AI call comes one frame
            // later. The identity counter is likewise read before the new system can move it.
            cases << "\nworld " << Frame << " " << Rule->Gravity << " " << Rule->WindDirection << " "
                  << Scen->UniqueIDCounter + 1 << " " << frames << "\n";
            Coord const at(where.X + in(-300, 300), where.Y + in(-300, 300), in(0, 400));
            Coord const aim(at.X + in(-1500, 1500), at.Y + in(-1500, 1500), in(0, 300));
            cases << "system " << at.X << " " << at.Y << " " << at.Z << " " << aim.X << " " << aim.Y << " "
                  << aim.Z << "\n";
            ParticleSystemClass* system = Make(s, at, nullptr, aim);
            // Gas and fire systems do not start particles of their own here: the case hands them some.
            if (behaviour == PSYSTEM_BEHAVIOR_GAS || behaviour == PSYSTEM_BEHAVIOR_FIRE) {
                int const seeds = in(1, 12);
                for (int i = 0; i < seeds; ++i) {
                    Coord const from(at.X + in(-100, 100), at.Y + in(-100, 100), in(0, 500));
                    Coord const to(aim.X + in(-100, 100), aim.Y + in(-100, 100), in(0, 100));
                    int const held = behaviour == PSYSTEM_BEHAVIOR_FIRE ? -1 : in(0, 1);
                    cases << "seed " << held << " " << from.X << " " << from.Y << " " << from.Z << " " << to.X
                          << " " << to.Y << " " << to.Z << "\n";
                    if (held < 0)
                        system->Spawn_Held_Particle(from, to);
                    else
                        system->Spawn_Particle(types[held], from);
                }
            }
            engine_lines.push_back("case " + label);
            bool alive = true;
            for (int f = 0; f < frames; ++f) {
                ++Frame;
                if (alive) {
                    system->AI();
                    // Taken directly after AI, while the system surely still exists. The flush at
                    // the end of the frame may free it, so from then on this flag is asked and not
                    // the object.
                    alive = system->IsAlive;
                }
                if (alive) lived[behaviour] += system->ParticleList.Count();
                engine_lines.push_back(Trace_Line(system, alive));
                // Comes after the trace line, since that line reads the particles of a system that
                // is still alive.
                Process_Deferred_Deletion();
            }
            // A system that died was already left to the flush; deleting it here as well would
            // free it twice.
            if (alive) delete system;
        }
    }
    tv2test::TempDir dir;
    std::vector<unsigned char> bytes;
    // The engine's lookup tables are handed over so that both sides compute with the same entries.
    // The order and the element counts must match the model's reader, as the file has no header:
    // 22542 floats and then 16384 unsigned words.
    Append_Tables(bytes, sin_tab, sizeof(float) * 10244);
    Append_Tables(bytes, asin_tab, sizeof(float) * 4100);
    Append_Tables(bytes, tan_tab, sizeof(float) * 4100);
    Append_Tables(bytes, atan_tab, sizeof(float) * 4098);
    Append_Tables(bytes, sqrt_tab, sizeof(unsigned) * 16384);
    std::string const tables = dir.write("tables.bin", bytes);
    std::string const text = cases.str();
    std::string const case_path =
        dir.write("cases.txt", std::vector<unsigned char>(text.begin(), text.end()));
    // The edition's name goes first, since some rules, such as the gas drift band, differ between
    // the two.
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/python3", PARTICLE_MODEL, TV2_EDITION_QM ? "qm" : "tv2", tables, case_path});
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
    std::vector<std::string> const model = Split_Text(run.output, '\n');
    // 500 cases of one heading and 200 frames make 100500 lines. The check must stop the test when
    // it fails, because the loop below indexes both lists with one counter.
    ASSERT_EQ(model.size(), engine_lines.size());
    int mismatches = 0;
    std::string last_case;
    for (size_t i = 0; i < model.size(); ++i) {
        // A search from the back limited to position 0 is a test for the beginning of the line; it
        // keeps the heading for the failure message.
        if (engine_lines[i].rfind("case ", 0) == 0) last_case = engine_lines[i];
        // Every mismatch is counted, but only the first three are printed, as one early difference
        // usually carries through the rest of its case.
        if (model[i] != engine_lines[i] && ++mismatches <= 3)
            ADD_FAILURE() << last_case << "\nengine: " << engine_lines[i].substr(0, 600)
                          << "\nmodel:  " << model[i].substr(0, 600);
    }
    EXPECT_EQ(mismatches, 0);
    // Over 100 systems of 200 frames this asks for more than 20 particle frames per system on
    // average.
    for (int behaviour = 0; behaviour < 5; ++behaviour) EXPECT_GT(lived[behaviour], 2000) << names[behaviour];
}

// The same plume is started on a unit and on a building, and the owner is then moved. Only the
// unit's plume follows; the building's stays, yet still makes smoke.
TEST_F(Particles_, SmokeOnABuildingStaysAndOnAUnitFollows) {
    std::vector<tv2test::TreeHit> hits;
    HouseClass* house = new HouseClass(nullptr);
    ParticleTypeClass* puff = Kind("DPSTAY", PARTICLE_BEHAVIOR_SMOKE, 30);
    puff->EndStateAI = 100;
    ParticleSystemTypeClass* plume = System_Kind("DPSTAYSYS", PSYSTEM_BEHAVIOR_SMOKE, puff);
    plume->SpawnFrames = 1;
    plume->SpawnCutoff = 1000.0f;
    auto* unit = new tv2test::RecordingUnit(UnitTypeClass::Find_Or_Make("DPTANK"), house, where, &hits);
    auto* building = new BuildingClass(BuildingTypeClass::Find_Or_Make("DPHALL"), house);
    building->Location = where;
    struct Case {
        ObjectClass* Owner;
        bool Follows;
    } const cases[] = {{unit, true}, {building, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Follows ? "unit" : "building");
        c.Owner->Location = where;
        Coord const at(where.X + 40, where.Y - 30, where.Z + 20);
        ParticleSystemClass* system = Make(plume, at, c.Owner);
        // Kept from the moment of creation, because the place expected later is the owner's new
        // centre plus this unchanged offset.
        TPoint3D<int> const offset = system->OwnerOffset;
        c.Owner->Location = Coord(where.X + 700, where.Y + 300, where.Z);
        Tick(system);
        if (c.Follows) {
            Coord const centre = c.Owner->Center_Coord();
            EXPECT_EQ(system->Location, Coord(centre.X + offset.X, centre.Y + offset.Y, centre.Z + offset.Z));
            EXPECT_EQ(system->Location.X, at.X + 700);
        } else {
            EXPECT_EQ(system->Location, at) << "a building's smoke stays where it began";
        }
        EXPECT_GT(system->ParticleList.Count(), 0) << "and smokes all the same";
        delete system;
        // Returns the owner to its start once its system is gone, so a moved owner does not linger
        // into later steps.
        c.Owner->Location = where;
    }
    delete building;
    delete unit;
    delete house;
}

// Follows a flame system on a unit whose turret makes a quarter turn. While it turns, the aim is
// recomputed each frame and a flame is made on frames divisible by three; when it stops, both
// cease.
TEST_F(Particles_, ATurretFireSystemReAimsEveryFrameAndSpawnsEveryThirdWhileTurning) {
    std::vector<tv2test::TreeHit> hits;
    HouseClass* house = new HouseClass(nullptr);
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("DPTANK");
    Coord const centre(40 * 256 + 128, 40 * 256 + 128, 0);
    auto* owner = new tv2test::RecordingUnit(tank, house, centre, &hits);
    auto* victim = new tv2test::RecordingUnit(tank, house, Coord(centre.X + 600, centre.Y + 800, 0), &hits);
    // Flames that last 30000 frames do not end during the run, so a rise in the particle count
    // marks a spawn and cannot be hidden by a death on the same frame.
    ParticleTypeClass* flame = Kind("DPTFIRE", PARTICLE_BEHAVIOR_FIRE, 30000);
    flame->Velocity = 4.0f;
    flame->EndStateAI = 100;
    flame->MaxDC = 100;
    ParticleSystemTypeClass* burner = System_Kind("DPTFIRESYS", PSYSTEM_BEHAVIOR_FIRE, flame);
    // An interval far longer than the 120 frames of the run keeps the ordinary spawning from
    // mixing with the spawns caused by turning.
    burner->SpawnFrames = 1000;
    owner->Target = victim;
    owner->PrimaryFacing.Set_ROT(3);
    owner->PrimaryFacing.Set(DirType{0, 0});
    owner->PrimaryFacing.Set_Desired(DirType{0x4000, 0});
    // The first step then falls on frame 1002, which is divisible by three, so a spawn is due at
    // once.
    Frame = 1001;
    ParticleSystemClass* system = Make(burner, owner->Location, owner, victim->Center_Coord());
    // A triangle of 600, 800 and 1000: the aim must stay 1000 leptons from the owner through the
    // turn.
    double const reach = std::sqrt(600.0 * 600.0 + 800.0 * 800.0);
    std::vector<int> spawned_on;
    int turning_frames = 0;
    Coord aim_after_turn = COORD_NONE;
    for (int i = 0; i < 120; ++i) {
        ++Frame;
        // Read after the frame counter moves and before AI runs, so the facing compared is the one
        // the system works with on this frame.
        bool const turning = owner->PrimaryFacing.Is_Rotating();
        double const facing = owner->PrimaryFacing.Current().Radians();
        int const before = int(::Particles.Count());
        system->AI();
        if (int(::Particles.Count()) > before) spawned_on.push_back(Frame);
        if (turning) {
            ++turning_frames;
            // The aim lies at the target's distance along the turret's current facing.
            double const dx = system->TargetCoord.X - owner->Location.X;
            // Map Y grows downwards while angles grow counterclockwise, so the difference is taken
            // the other way round from X.
            double const dy = owner->Location.Y - system->TargetCoord.Y;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), reach, 2.0) << Frame;
            EXPECT_NEAR(std::atan2(dy, dx), facing, 0.005) << Frame;
        } else if (aim_after_turn == COORD_NONE) {
            aim_after_turn = system->TargetCoord;
        } else {
            EXPECT_EQ(system->TargetCoord, aim_after_turn) << "a still turret keeps its aim";
        }
    }
    // Both bounds are needed: enough turning frames to see the rhythm, and at least ten still ones
    // to see that it stops.
    ASSERT_GT(turning_frames, 10);
    ASSERT_LT(turning_frames, 110) << "the turn ends inside the run";
    std::vector<int> expected;
    // The turn begins on the first frame without a gap, so its frames run on from 1002. Thirty
    // turning frames, for example, would cover 1002 to 1031 and give ten spawns, from 1002 to
    // 1029.
    for (int f = 1002; f < 1002 + turning_frames; ++f)
        if (f % 3 == 0) expected.push_back(f);
    EXPECT_EQ(spawned_on, expected) << "every third frame while turning, none after";
    delete system;
    // The owner's target is cleared before the victim is deleted, and the system that refers to
    // the owner has already gone.
    owner->Target = nullptr;
    delete victim;
    delete owner;
    delete house;
}

// The expansion's animations release particles; the base edition's have no such keys.
#if TV2_EDITION_QM
TEST_F(Particles_, AnAnimationsMiddleReleasesItsParticlesIntoTheGasCloud) {
    // Long-lived gas, so that only the release itself can change the cloud's count between the two
    // readings below.
    ParticleTypeClass* cloud = Kind("DPMIDGAS", PARTICLE_BEHAVIOR_GAS, 30000);
    int const id = ::ParticleTypes.ID(cloud);
    struct Case {
        int Spawns;
        int Count;
        bool WithCloud;
        int Released;
    } const cases[] = {
        {id, 3, true, 3},  {id, 0, true, 0}, {-1, 3, true, 0}, {::ParticleTypes.Count(), 3, true, 0},
        {id, 3, false, 0},
    };
    // Make_Gas_System is given a place and no type, so the system type has to exist under this
    // name before the loop calls it.
    System_Kind("GasCloudSys", PSYSTEM_BEHAVIOR_GAS, cloud);
    AnimTypeClass* type = AnimTypeClass::Find_Or_Make("DPMIDANIM");
    type->Rate = 1;
    type->End = 4;
    type->LoopEnd = 4;
    type->Layer = LAYER_GROUND;
    type->MiddleFrameIndex = 2;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.Spawns) + " x" + std::to_string(c.Count));
        // The list's count is one past the last valid index, so that case must release nothing,
        // just like -1. It was read after the gas type was made, and only a system type is added
        // later, so it stays out of range.
        type->SpawnsParticle = c.Spawns;
        type->NumParticles = c.Count;
        if (c.WithCloud) {
            GasSystem = Make_Gas_System(where);
            ASSERT_NE(GasSystem, nullptr);
        }
        // Without a cloud there is no list to read, so both counts are taken as zero and a release
        // with nowhere to go shows as no change.
        int const before = GasSystem != nullptr ? GasSystem->ParticleList.Count() : 0;
        auto* anim = new AnimClass(type, where, 0, 1, ShapeFlags_Type(0));
        // Called by hand, so the test does not need to play the animation up to its middle frame.
        anim->Middle();
        int const after = GasSystem != nullptr ? GasSystem->ParticleList.Count() : 0;
        EXPECT_EQ(after - before, c.Released);
        // New particles are expected at the end of the list, so those from the old count onwards
        // are the ones just released; they must sit at the animation's centre.
        for (int i = before; i < after; ++i) {
            EXPECT_EQ(GasSystem->ParticleList[i]->Type, cloud);
            EXPECT_EQ(GasSystem->ParticleList[i]->Location.X, anim->Center_Coord().X);
            EXPECT_EQ(GasSystem->ParticleList[i]->Location.Y, anim->Center_Coord().Y);
        }
        delete anim;
        // Taking the cloud down after every case is what leaves the last one, which makes none,
        // without a gas system.
        Clear_Gas_System();
        Process_Deferred_Deletion();
    }
}

#endif
} // namespace particle_test
