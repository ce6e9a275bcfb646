// Particle and particle system types as the rules fill them: defaults, the keys that default to
// other keys, the behaviour names of each edition, the lookups by name and index, the checksum's
// members and the saved record with its colour list.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "save/swizzle.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"

namespace {

// Builds particle and particle system types from rules text held in memory, then compares their
// members, lookups, checksums and saved bytes with values worked out by hand or by a Python model.
// The fixture registers the listed names first and reads their sections afterwards, so the indices
// follow the lists. Lookups create what they don't find, which means that reading a section can
// lengthen the global type lists the tests walk. The save test also goes through the global
// pointer fix-up table, which has to be reset before a load and processed after it.
struct ParticleTypes_ : EffectsWorld {
    // The rules text in `rules`; every particle and system type listed reads its section.
    void Read_Rules(std::string const& text) {
        Load_Rules_Text(rules, text);
        // Covers both the registering and the reading. googletest permits one stderr capture at a
        // time, so the matching GetCapturedStderr has to run before a test starts another.
        testing::internal::CaptureStderr();
        // Both lists are registered before a section is read. If DGAS were read before DFIRE was
        // registered, its NextParticle=DFIRE would create DFIRE at that moment, and the index
        // would depend on reading order instead of the list.
        for (char const* list : {"Particles", "ParticleSystems"}) {
            for (int i = 0; i < rules.Entry_Count(list); ++i) {
                char name[128];
                // The entry's key is only a running number; the value is the type's name.
                rules.Get_String(list, rules.Get_Entry(list, i), "", name, sizeof name);
                if (std::string(list) == "Particles")
                    ParticleTypeClass::Find_Or_Make(name);
                else
                    ParticleSystemTypeClass::Find_Or_Make(name);
            }
        }
        // Count() is asked again on each pass, so a type created by another's NextParticle is
        // appended and read in this same loop.
        for (int i = 0; i < ::ParticleTypes.Count(); ++i) ::ParticleTypes[i]->Read_INI(rules);
        // Particle types that a system's HoldsWhat creates here come after the particle loop has
        // ended, so they stay at their defaults until a later read.
        for (int i = 0; i < ParticleSystemTypes.Count(); ++i) ParticleSystemTypes[i]->Read_INI(rules);
        log = testing::internal::GetCapturedStderr();
    }
    // Creates the type when the name is new, so a misspelt name gives a fresh default type and not
    // a failure. The reserved name "none" yields a null pointer and must not be passed.
    ParticleTypeClass& Part(char const* name) { return *ParticleTypeClass::Find_Or_Make(name); }
    ParticleSystemTypeClass& System(char const* name) { return *ParticleSystemTypeClass::Find_Or_Make(name); }

    HXINIClass rules;
};

TEST_F(ParticleTypes_, AFreshTypeHoldsTheDocumentedDefaults) {
    ParticleTypeClass& p = Part("DFRESH");
    EXPECT_EQ(p.MaxEC, 1);
    EXPECT_EQ(p.NumLoopFrames, 1);
    EXPECT_EQ(p.StateAIAdvance, 4);
    // 255 is the highest value the 8-bit member can hold.
    EXPECT_EQ(p.Translucent25State, 255);
    EXPECT_EQ(p.Translucent50State, 255);
    EXPECT_EQ(p.XVelocity, 1);
    EXPECT_EQ(p.ZVelocityRange, 1);
    EXPECT_EQ(p.NextParticle, -1);
    EXPECT_EQ(p.BehavesLike, PARTICLE_BEHAVIOR_NONE);
    EXPECT_EQ(p.ColorList.Count(), 0);
    EXPECT_FALSE(p.JoinsLogicList) << "particles are ticked by their system";
    EXPECT_EQ(p.ID, -1) << "a particle type takes no unique number";

    ParticleSystemTypeClass& s = System("DFRESHSYS");
    EXPECT_EQ(s.HoldsWhat, -1);
    EXPECT_EQ(s.SpawnFrames, 1);
    EXPECT_EQ(s.ParticleCap, 50);
    EXPECT_EQ(s.Lifetime, -1);
    // Compared exactly with the double 0.1. A default stored as 0.1f would widen to about
    // 0.100000001 and fail here, unlike values read from the rules, which do pass through single
    // precision.
    EXPECT_EQ(s.ParticlesPerCoord, 0.1);
    EXPECT_EQ(s.SpiralDeltaPerCoord, 0.1);
    EXPECT_EQ(s.SpiralRadius, 25.0);
    EXPECT_EQ(s.BehavesLike, PSYSTEM_BEHAVIOR_NONE);
    EXPECT_TRUE(s.JoinsLogicList) << "systems are ticked by the logic layer";
}

TEST_F(ParticleTypes_, KeysReadAndTheirDefaultsAsTheSectionGivesThem) {
    Read_Rules("[Particles]\n0=DGAS\n1=DFIRE\n2=DSPARK\n[DGAS]\nMaxDC=3\nMaxEC=40\nDamage=2\nWarhead=DWH\n"
               "EndStateAI=19\nStartStateAI=2\nStateAIAdvance=6\nVelocity=2.5\nDeacc=0.25\nRadius=64\n"
               "WindEffect=2\nTranslucency=281\nDeleteOnStateLimit=yes\nNormalized=yes\nColorSpeed=0.125\n"
               "NextParticleOffset=1,-2,3\nStartColor1=10,20,30\nStartColor2=40,50,60\nNextParticle=DFIRE\n"
               "BehavesLike=gas\n[DFIRE]\nEndStateAI=7\nFinalDamageState=3\nNextParticle=<none>\n"
               "BehavesLike=Fire\nTranslucent25State=300\n[DSPARK]\nEndStateAI=9\nBehavesLike=Sparkle\n"
               "XVelocity=5\nYVelocity=6\nMinZVelocity=7\nZVelocityRange=8\n");
    ParticleTypeClass& gas = Part("DGAS");
    EXPECT_EQ(gas.MaxDC, 3);
    EXPECT_EQ(gas.MaxEC, 40);
    EXPECT_EQ(gas.Damage, 2);
    ASSERT_NE(gas.Warhead, nullptr);
    EXPECT_STREQ(gas.Warhead->IDName, "DWH");
    EXPECT_EQ(gas.EndStateAI, 19);
    EXPECT_EQ(gas.StartStateAI, 2);
    EXPECT_EQ(gas.StateAIAdvance, 6);
    EXPECT_EQ(gas.Velocity, 2.5f);
    EXPECT_EQ(gas.Deacc, 0.25f);
    EXPECT_EQ(gas.Radius, 64);
    EXPECT_EQ(gas.WindEffect, 2);
    // 281 is 256 + 25, so the low byte is 25 while the type still holds 281.
    EXPECT_EQ(gas.Translucency, 281) << "kept whole; particles take its low byte";
    EXPECT_TRUE(gas.DeleteOnStateLimit);
    EXPECT_TRUE(gas.Normalized);
    EXPECT_EQ(gas.ColorSpeed, 0.125);
    EXPECT_EQ(gas.NextParticleOffset, TPoint3D<int>(1, -2, 3));
    EXPECT_EQ(gas.StartColor1, RGBClass(10, 20, 30));
    EXPECT_EQ(gas.StartColor2, RGBClass(40, 50, 60));
    // The follow-up is held as an index into the particle type list, not as a pointer, hence the
    // comparison with From_Name.
    EXPECT_EQ(gas.NextParticle, ParticleTypeClass::From_Name("DFIRE"));
    EXPECT_EQ(gas.BehavesLike, PARTICLE_BEHAVIOR_GAS) << "without regard to case";
    // The default comes from EndStateAI=19 in the same section, so that key has to be read before
    // this one is settled.
    EXPECT_EQ(gas.FinalDamageState, 19) << "absent, it is the section's own last state";

    ParticleTypeClass& fire = Part("DFIRE");
    EXPECT_EQ(fire.FinalDamageState, 3);
    EXPECT_EQ(fire.NextParticle, -1);
    EXPECT_EQ(fire.BehavesLike, PARTICLE_BEHAVIOR_FIRE);
    // 300 - 256 = 44 is what remains; the value wraps and isn't clamped to 255.
    EXPECT_EQ(fire.Translucent25State, 300 & 0xFF) << "stored in 8 bits";

    ParticleTypeClass& spark = Part("DSPARK");
    EXPECT_EQ(spark.BehavesLike, PARTICLE_BEHAVIOR_NONE) << "an unknown name";
    EXPECT_EQ(spark.FinalDamageState, 9);
    EXPECT_EQ(spark.XVelocity, 5);
    EXPECT_EQ(spark.YVelocity, 6);
    EXPECT_EQ(spark.MinZVelocity, 7);
    EXPECT_EQ(spark.ZVelocityRange, 8);

    // A second reading with the follow-up key left empty keeps the follow-up.
    Load_Rules_Text(rules, "[DGAS]\nNextParticle=\nBehavesLike=Smoke\n");
    testing::internal::CaptureStderr();
    gas.Read_INI(rules);
    testing::internal::GetCapturedStderr();
    // An empty value must be told apart from a name before the lookup: From_Name("") would return
    // the index of a type with an empty name and replace DFIRE.
    EXPECT_EQ(gas.NextParticle, ParticleTypeClass::From_Name("DFIRE"));
    EXPECT_EQ(gas.BehavesLike, PARTICLE_BEHAVIOR_SMOKE);
    EXPECT_EQ(gas.MaxEC, 40) << "a missing key keeps the value";
    // Neither EndStateAI nor FinalDamageState is in the new section. EndStateAI keeps 19, so the
    // derived default is 19 again.
    EXPECT_EQ(gas.FinalDamageState, 19);
    // No section: false, and the type keeps its defaults.
    HXINIClass none;
    ParticleTypeClass& missing = Part("DMISSING");
    EXPECT_FALSE(missing.Read_INI(none));
    EXPECT_EQ(missing.MaxEC, 1);
}

TEST_F(ParticleTypes_, TheBehaviourNamesOfEachEdition) {
    struct Case {
        char const* name;
        int particle;
        int system;
    };
#if TV2_EDITION_QM
    // These two names are known to particles in this edition only; in the other they give -1 like
    // a misspelt name.
    int const web = 5, weak_gas = 6;
#else
    int const web = -1, weak_gas = -1;
#endif
    // Gas and smoke are numbered the other way round in the two enumerations: gas is 0 for a
    // particle and 1 for a system, smoke 1 and 0. A cast from one enumeration to the other would
    // therefore swap them. "Gass" shows that the whole word must match, not just its beginning.
    for (Case const& c : {Case{"Gas", 0, 1}, Case{"SMOKE", 1, 0}, Case{"fire", 2, 2}, Case{"Spark", 3, 3},
                          Case{"Railgun", 4, 4}, Case{"Web", web, -1}, Case{"WeakGas", weak_gas, -1},
                          Case{"", -1, -1}, Case{"Gass", -1, -1}}) {
        EXPECT_EQ(int(Particle_Behavior_From_Name(c.name)), c.particle) << c.name;
        EXPECT_EQ(int(Particle_System_Behavior_From_Name(c.name)), c.system) << c.name;
    }
}

TEST_F(ParticleTypes_, LookupsByNameAndIndex) {
    int const before = ::ParticleTypes.Count();
    // This lookup already creates the type, so the count taken above must come first.
    int const first = ParticleTypeClass::From_Name("DNEW");
    EXPECT_EQ(ParticleTypeClass::From_Name("dnew"), first) << "one new name looked up twice makes one type";
    // Two lookups in different case add one entry.
    EXPECT_EQ(::ParticleTypes.Count(), before + 1);
    // The reserved name is recognised in upper case with brackets and, on the next line, bare.
    // Neither creates a type.
    EXPECT_EQ(ParticleTypeClass::From_Name("<NONE>"), -1);
    EXPECT_EQ(ParticleTypeClass::Find_Or_Make("none"), nullptr);
    int const empty = ParticleTypeClass::From_Name("");
    EXPECT_GE(empty, 0) << "the empty name is a type's name too";
    EXPECT_STREQ(ParticleTypeClass::Name_From(first), "DNEW");
    EXPECT_EQ(ParticleTypeClass::Name_From(-1), nullptr);
    // Count() is the first index past the end, so this checks the upper bound exactly.
    EXPECT_EQ(ParticleTypeClass::Name_From(::ParticleTypes.Count()), nullptr);

    // Systems treat the empty name as no type, where particles make a type of it.
    EXPECT_EQ(ParticleSystemTypeClass::From_Name(""), -1);
    EXPECT_EQ(ParticleSystemTypeClass::From_Name("<none>"), -1);
    int const system = ParticleSystemTypeClass::From_Name("DSYS");
    EXPECT_EQ(ParticleSystemTypeClass::From_Name("DSYS"), system);
    EXPECT_STREQ(ParticleSystemTypeClass::Name_From(system), "DSYS");
    EXPECT_STREQ(ParticleSystemTypeClass::Name_From(-1), "<none>");
    EXPECT_STREQ(ParticleSystemTypeClass::Name_From(ParticleSystemTypes.Count()), "<none>");
}

TEST_F(ParticleTypes_, SystemKeysAndTheHeldTypeOfTheEmptyName) {
    // DPUFF is in no list and has no section; the HoldsWhat key alone brings it into being.
    Read_Rules("[ParticleSystems]\n0=DSMOKESYS\n1=DBARE\n[DSMOKESYS]\nHoldsWhat=DPUFF\nSpawns=yes\n"
               "SpawnFrames=3\nParticleCap=12\nSpawnRadius=40\nSlowdown=0.5\nSpawnCutoff=6.5\n"
               "SpawnTranslucencyCutoff=4.25\nLifetime=0\nBehavesLike=smoke\nParticlesPerCoord=0.2\n"
               "SpiralDeltaPerCoord=0.3\nSpiralRadius=12\nPositionPerturbationCoefficient=1.5\n"
               "MovementPerturbationCoefficient=2.5\nVelocityPerturbationCoefficient=3.5\nLaser=yes\n"
               "LaserColor=200,100,50\nSparkSpawnFrames=9\nLightSize=20\nOneFrameLight=yes\n"
               "SpawnSparkPercentage=0.75\n[DBARE]\nBehavesLike=Web\n");
    ParticleSystemTypeClass& smoke = System("DSMOKESYS");
    EXPECT_EQ(smoke.HoldsWhat, ParticleTypeClass::From_Name("DPUFF"));
    EXPECT_TRUE(smoke.Spawns);
    EXPECT_EQ(smoke.SpawnFrames, 3);
    EXPECT_EQ(smoke.ParticleCap, 12);
    EXPECT_EQ(smoke.SpawnRadius, 40);
    EXPECT_EQ(smoke.Slowdown, 0.5f);
    EXPECT_EQ(smoke.SpawnCutoff, 6.5f);
    EXPECT_EQ(smoke.SpawnTranslucencyCutoff, 4.25f);
    // Zero is given explicitly and must survive as zero, distinct from the default of -1.
    EXPECT_EQ(smoke.Lifetime, 0);
    EXPECT_EQ(smoke.BehavesLike, PSYSTEM_BEHAVIOR_SMOKE);
    // Reals are read in single precision, whatever the member holds.
    EXPECT_EQ(smoke.ParticlesPerCoord, double(0.2f));
    EXPECT_EQ(smoke.SpiralDeltaPerCoord, double(0.3f));
    EXPECT_EQ(smoke.SpiralRadius, 12.0);
    EXPECT_EQ(smoke.PositionPerturbationCoefficient, 1.5);
    EXPECT_EQ(smoke.MovementPerturbationCoefficient, 2.5);
    EXPECT_EQ(smoke.VelocityPerturbationCoefficient, 3.5);
    EXPECT_TRUE(smoke.Laser);
    EXPECT_EQ(smoke.LaserColor, RGBClass(200, 100, 50));
    EXPECT_EQ(smoke.SparkSpawnFrames, 9);
    EXPECT_EQ(smoke.LightSize, 20);
    EXPECT_TRUE(smoke.OneFrameLight);
    EXPECT_EQ(smoke.SpawnSparkPercentage, 0.75);

    ParticleSystemTypeClass& bare = System("DBARE");
    EXPECT_EQ(bare.BehavesLike, PSYSTEM_BEHAVIOR_NONE) << "no system behaves as a web";
    // The missing key reads as an empty name, and the particle lookup turns that into a real type
    // with a valid index. This differs from the constructor's default of -1, which a system keeps
    // only until its section is read.
    int const empty = bare.HoldsWhat;
    ASSERT_GE(empty, 0) << "without HoldsWhat a system holds the type of the empty name";
    EXPECT_STREQ(::ParticleTypes[empty]->IDName, "");
    EXPECT_EQ(::ParticleTypes[empty]->MaxEC, 1);
}

// The checksums take the members the logic reads, in the documented order, and nothing else.
TEST_F(ParticleTypes_, TheChecksumsTakeTheLogicsMembersInOrder) {
    ParticleTypeClass& p = Part("DCRC");
    // Most values are distinct, so two members taken in the wrong order change the sum.
    p.MaxDC = 1;
    p.MaxEC = 2;
    p.Damage = 3;
    p.StartFrame = 4;
    p.NumLoopFrames = 5;
    p.Translucency = 6;
    p.WindEffect = 7;
    p.Velocity = 8.5f;
    p.Deacc = 9.25f;
    p.Radius = 10;
    p.DeleteOnStateLimit = true;
    p.EndStateAI = 11;
    p.StartStateAI = 12;
    p.StateAIAdvance = 13;
    p.Translucent25State = 14;
    p.Translucent50State = 15;
    p.Normalized = true;
    p.NextParticle = 16;
    p.BehavesLike = PARTICLE_BEHAVIOR_RAILGUN;
    p.ColorSpeed = 0.5;
    CRCEngine expected;
    // The qualified call runs the base class's part alone, which comes before the type's own
    // members.
    p.AbstractTypeClass::Compute_CRC(expected);
    // From here on the type of each argument matters as much as its value, because an int, a char,
    // a float and a double feed the engine differently.
    for (int v : {1, 2, 3, 4, 5, 6, 7}) expected(v);
    expected(8.5f);
    expected(9.25f);
    expected(10);
    // DeleteOnStateLimit, EndStateAI, StartStateAI and StateAIAdvance go in as single bytes.
    // Passing them as ints would give another sum.
    for (char v : {char(1), char(11), char(12), char(13)}) expected(v);
    // The two translucency states go in as ints, although the type stores them in 8 bits.
    expected(14);
    expected(15);
    expected(true);
    expected(16);
    // 4 is the particle number of the railgun behaviour.
    expected(4);
    expected(0.5);
    CRCEngine got;
    p.Compute_CRC(got);
    EXPECT_EQ(got.Value(), expected.Value());
    // Colours, offsets, spark ranges and the last damage state stay out.
    p.StartColor1 = RGBClass(1, 1, 1);
    p.NextParticleOffset = TPoint3D<int>(5, 5, 5);
    p.XVelocity = 99;
    p.FinalDamageState = 42;
    // A fresh engine is needed because an engine accumulates what it is fed.
    CRCEngine again;
    p.Compute_CRC(again);
    EXPECT_EQ(again.Value(), expected.Value());

    ParticleSystemTypeClass& s = System("DCRCSYS");
    s.HoldsWhat = 3;
    s.Spawns = true;
    s.SpawnFrames = 4;
    s.Slowdown = 0.5f;
    s.ParticleCap = 6;
    s.SpawnRadius = 7;
    s.SpawnCutoff = 8.5f;
    s.SpawnTranslucencyCutoff = 9.5f;
    s.BehavesLike = PSYSTEM_BEHAVIOR_FIRE;
    s.Lifetime = 11;
    CRCEngine system_expected;
    // The base part is taken after the members are set and before the spiral radius and light size
    // change, since those two mustn't affect the result.
    s.AbstractTypeClass::Compute_CRC(system_expected);
    system_expected(3);
    system_expected(true);
    system_expected(4);
    system_expected(0.5f);
    system_expected(6);
    system_expected(7);
    system_expected(8.5f);
    system_expected(9.5f);
    system_expected(2);
    system_expected(11);
    // Changed only after the expected sum is complete, so a checksum that included either would
    // differ.
    s.SpiralRadius = 1.0;
    s.LightSize = 3;
    CRCEngine system_got;
    s.Compute_CRC(system_got);
    EXPECT_EQ(system_got.Value(), system_expected.Value());
}

// Gives an object's address as the number under which the fix-up table knows it.
LONGLONG Saved_Value(void const* thing) {
    return LONGLONG(reinterpret_cast<uintptr_t>(thing));
}

TEST_F(ParticleTypes_, SaveAndLoadKeepEveryMemberAndTheColourList) {
    // Members get differing values so that a swapped or skipped one shows up after loading.
    ParticleTypeClass& p = Part("DSAVED");
    p.NextParticleOffset = TPoint3D<int>(1, 2, 3);
    p.XVelocity = 4;
    p.YVelocity = 5;
    p.MinZVelocity = 6;
    p.ZVelocityRange = 7;
    p.ColorSpeed = 0.0625;
    p.ColorList.Add(RGBClass(255, 0, 0));
    p.ColorList.Add(RGBClass(0, 128, 255));
    p.ColorList.Add(RGBClass(9, 8, 7));
    p.StartColor1 = RGBClass(1, 2, 3);
    p.StartColor2 = RGBClass(4, 5, 6);
    p.MaxDC = 8;
    p.MaxEC = 9;
    p.Warhead = WarheadTypeClass::Find_Or_Make("DWH");
    p.Damage = 10;
    p.StartFrame = 11;
    p.NumLoopFrames = 12;
    p.Translucency = 13;
    p.WindEffect = 14;
    p.Velocity = 15.5f;
    p.Deacc = 16.5f;
    p.Radius = 17;
    p.DeleteOnStateLimit = true;
    p.EndStateAI = 18;
    // A negative value checks that the sign survives the record.
    p.StartStateAI = -19;
    p.StateAIAdvance = 20;
    p.FinalDamageState = 21;
    p.Translucent25State = 22;
    p.Translucent50State = 23;
    p.Normalized = true;
    // An index is saved as a plain number, so it need not name an existing type here.
    p.NextParticle = 24;
    p.BehavesLike = PARTICLE_BEHAVIOR_SPARK;
    tv2test::MemoryStream out;
    ASSERT_EQ(p.Save(&out, FALSE), S_OK);

    // Drops requests left from earlier work, so the processing below deals with this load alone.
    Swizzler.Reset();
    ParticleTypeClass* loaded = new ParticleTypeClass("DLOADED");
    // A colour that isn't in the record, there to prove that loading replaces the list and doesn't
    // append to it.
    loaded->ColorList.Add(RGBClass(77, 77, 77));
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(loaded->Load(&in), S_OK);
    // Saving and loading happen in one process, so the other types haven't moved: each is
    // announced with its present address as both the old number and the new place. The saved
    // warhead pointer therefore resolves to the very same DWH object.
    for (int i = 0; i < AbstractTypes.Count(); ++i) {
        if (AbstractTypes[i] != &p && AbstractTypes[i] != loaded)
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i]), AbstractTypes[i]);
    }
    // Must follow the announcements, and must precede any use of the loaded pointer members.
    Swizzler.Process_Tables();
    // The name comes from the record and overwrites the one given to the constructor.
    EXPECT_STREQ(loaded->IDName, "DSAVED");
    EXPECT_EQ(loaded->NextParticleOffset, TPoint3D<int>(1, 2, 3));
    EXPECT_EQ(loaded->XVelocity, 4);
    EXPECT_EQ(loaded->YVelocity, 5);
    EXPECT_EQ(loaded->MinZVelocity, 6);
    EXPECT_EQ(loaded->ZVelocityRange, 7);
    EXPECT_EQ(loaded->ColorSpeed, 0.0625);
    ASSERT_EQ(loaded->ColorList.Count(), 3) << "the list read replaces the one the type had";
    EXPECT_EQ(loaded->ColorList[0], RGBClass(255, 0, 0));
    EXPECT_EQ(loaded->ColorList[1], RGBClass(0, 128, 255));
    EXPECT_EQ(loaded->ColorList[2], RGBClass(9, 8, 7));
    EXPECT_EQ(loaded->StartColor1, RGBClass(1, 2, 3));
    EXPECT_EQ(loaded->StartColor2, RGBClass(4, 5, 6));
    EXPECT_EQ(loaded->MaxDC, 8);
    EXPECT_EQ(loaded->MaxEC, 9);
    EXPECT_EQ(loaded->Warhead, p.Warhead);
    EXPECT_EQ(loaded->Damage, 10);
    EXPECT_EQ(loaded->StartFrame, 11);
    EXPECT_EQ(loaded->NumLoopFrames, 12);
    EXPECT_EQ(loaded->Translucency, 13);
    EXPECT_EQ(loaded->WindEffect, 14);
    EXPECT_EQ(loaded->Velocity, 15.5f);
    EXPECT_EQ(loaded->Deacc, 16.5f);
    EXPECT_EQ(loaded->Radius, 17);
    EXPECT_TRUE(loaded->DeleteOnStateLimit);
    EXPECT_EQ(loaded->EndStateAI, 18);
    EXPECT_EQ(loaded->StartStateAI, -19);
    EXPECT_EQ(loaded->StateAIAdvance, 20);
    EXPECT_EQ(loaded->FinalDamageState, 21);
    EXPECT_EQ(loaded->Translucent25State, 22);
    EXPECT_EQ(loaded->Translucent50State, 23);
    EXPECT_TRUE(loaded->Normalized);
    EXPECT_EQ(loaded->NextParticle, 24);
    EXPECT_EQ(loaded->BehavesLike, PARTICLE_BEHAVIOR_SPARK);

    // Cut anywhere, in the image or in the colour list, the load fails and the type holds no
    // colour the cut left and no fix-up waits for it.
    for (size_t cut = 0; cut < out.bytes().size(); ++cut) {
        // Without a reset in each pass, the request count below would include those of earlier
        // loads.
        Swizzler.Reset();
        ParticleTypeClass* other = new ParticleTypeClass("DOTHER");
        std::vector<unsigned char> part(out.bytes().begin(), out.bytes().begin() + std::ptrdiff_t(cut));
        tv2test::MemoryStream short_in(part);
        EXPECT_NE(other->Load(&short_in), S_OK) << cut;
        EXPECT_EQ(other->ColorList.Count(), 0) << cut;
        // A request left behind would refer to a member of an object that is deleted two lines
        // further on.
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << cut;
        delete other;
    }

    ParticleSystemTypeClass& s = System("DSYSSAVED");
    // The system's members tested here are plain values, so this half needs no announcing or
    // processing of pointers.
    s.HoldsWhat = 2;
    s.SpawnDirection = TPoint3D<float>(0.5f, -1.5f, 2.0f);
    s.LaserColor = RGBClass(3, 2, 1);
    s.SpawnSparkPercentage = 0.25;
    s.OneFrameLight = true;
    s.BehavesLike = PSYSTEM_BEHAVIOR_RAILGUN;
    tv2test::MemoryStream system_out;
    ASSERT_EQ(s.Save(&system_out, FALSE), S_OK);
    ParticleSystemTypeClass* system_loaded = new ParticleSystemTypeClass("DSYSLOADED");
    tv2test::MemoryStream system_in(system_out.bytes());
    ASSERT_EQ(system_loaded->Load(&system_in), S_OK);
    EXPECT_EQ(system_loaded->HoldsWhat, 2);
    EXPECT_EQ(system_loaded->SpawnDirection, TPoint3D<float>(0.5f, -1.5f, 2.0f));
    EXPECT_EQ(system_loaded->LaserColor, RGBClass(3, 2, 1));
    EXPECT_EQ(system_loaded->SpawnSparkPercentage, 0.25);
    EXPECT_TRUE(system_loaded->OneFrameLight);
    EXPECT_EQ(system_loaded->BehavesLike, PSYSTEM_BEHAVIOR_RAILGUN);
    // Never set in this test, so it shows that an untouched default travels through the record
    // too.
    EXPECT_EQ(system_loaded->ParticleCap, 50);
}

// One line a type in the model's own words: members, colours and the checksum.
std::string Dump(ParticleTypeClass const& t) {
    std::ostringstream out;
    char buffer[160];
    // A type without colours prints "colors=" with nothing after it.
    out << t.IDName << " colors=";
    for (int i = 0; i < t.ColorList.Count(); ++i)
        out << (i > 0 ? ";" : "") << int(t.ColorList[i].Red) << "," << int(t.ColorList[i].Green) << ","
            << int(t.ColorList[i].Blue);
    // Widening to long long prints flags as 0 or 1, behaviours as their numbers and 8-bit members
    // as digits, where a stream would otherwise write a byte as a character.
    auto num = [&](char const* name, long long value) { out << " " << name << "=" << value; };
    num("MaxDC", t.MaxDC);
    num("MaxEC", t.MaxEC);
    num("Damage", t.Damage);
    num("StartFrame", t.StartFrame);
    num("NumLoopFrames", t.NumLoopFrames);
    num("Translucency", t.Translucency);
    num("WindEffect", t.WindEffect);
    num("Radius", t.Radius);
    num("XVelocity", t.XVelocity);
    num("YVelocity", t.YVelocity);
    num("MinZVelocity", t.MinZVelocity);
    num("ZVelocityRange", t.ZVelocityRange);
    num("EndStateAI", t.EndStateAI);
    num("StartStateAI", t.StartStateAI);
    num("StateAIAdvance", t.StateAIAdvance);
    num("FinalDamageState", t.FinalDamageState);
    num("Translucent25State", t.Translucent25State);
    num("Translucent50State", t.Translucent50State);
    num("NextParticle", t.NextParticle);
    num("BehavesLike", t.BehavesLike);
    num("DeleteOnStateLimit", t.DeleteOnStateLimit);
    num("Normalized", t.Normalized);
    // Nine significant digits identify a float uniquely and seventeen a double, so two different
    // stored values can't print alike.
    std::snprintf(buffer, sizeof buffer, " Velocity=%.9g Deacc=%.9g ColorSpeed=%.17g", double(t.Velocity),
                  double(t.Deacc), t.ColorSpeed);
    out << buffer;
    out << " Offset=" << t.NextParticleOffset.X << "," << t.NextParticleOffset.Y << ","
        << t.NextParticleOffset.Z;
    out << " Start=" << int(t.StartColor1.Red) << "," << int(t.StartColor1.Green) << ","
        << int(t.StartColor1.Blue) << "/" << int(t.StartColor2.Red) << "," << int(t.StartColor2.Green) << ","
        << int(t.StartColor2.Blue);
    out << " Warhead=" << (t.Warhead != nullptr ? t.Warhead->IDName : "<none>");
    // The checksum adds a check of feeding order and argument types, which the printed members
    // alone can't show.
    CRCEngine crc;
    t.Compute_CRC(crc);
    std::snprintf(buffer, sizeof buffer, " crc=%08X", unsigned(crc.Value()));
    out << buffer;
    return out.str();
}

TEST_F(ParticleTypes_, HundredSeededTypesReadAsTheModelSays) {
    // Each pass ends by deleting the systems and then the particle types, last entry first, until
    // both lists are empty. The second seed thus starts at index 0, as the model's line numbers
    // require.
    for (int seed : {11, 12}) {
        SCOPED_TRACE(seed);
        // The script prints the rules text for a seed; the second call, with the same seed, prints
        // the state expected after reading it. A non-zero exit stops the test and shows the
        // script's output.
        tv2test::ChildResult const ini =
            tv2test::run_child({"/usr/bin/python3", PTYPE_MODEL, "ini", std::to_string(seed)});
        ASSERT_EQ(ini.status, 0) << ini.output;
        // TV2_EDITION_QM is used as a value here, so it must be defined as 0 or 1 and not merely
        // left undefined.
        tv2test::ChildResult const model = tv2test::run_child(
            {"/usr/bin/python3", PTYPE_MODEL, "dump", TV2_EDITION_QM ? "qm" : "tv2", std::to_string(seed)});
        ASSERT_EQ(model.status, 0) << model.output;
        Read_Rules(ini.output);
        std::vector<std::string> const expected = Split_Text(model.output, '\n');
        // Guards against an empty or shortened list, with which the comparison loop would pass
        // without checking much.
        ASSERT_GE(::ParticleTypes.Count(), 100);
        // The model has to list the types created during reading as well as those named in the
        // rules, one line for each.
        ASSERT_EQ(int(expected.size()), ::ParticleTypes.Count());
        for (int i = 0; i < ::ParticleTypes.Count(); ++i) {
            // Lines are matched by position, so a difference in the order of creation fails even
            // when the types themselves agree.
            std::string const ours = Dump(*::ParticleTypes[i]);
            std::string const theirs = expected[size_t(i)];
            // Finds the first character that differs, because the full lines are too long to
            // compare by eye.
            size_t at = 0;
            while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
            // Steps back up to 40 characters for context: a difference at 130 prints from 90, one
            // at 25 from the start. The test avoids wrapping below zero in the unsigned size_t.
            at = at > 40 ? at - 40 : 0;
            EXPECT_EQ(ours, theirs) << i << "\nours:  " << ours.substr(at) << "\nmodel: " << theirs.substr(at);
        }
        while (ParticleSystemTypes.Count() > 0) delete ParticleSystemTypes[ParticleSystemTypes.Count() - 1];
        while (::ParticleTypes.Count() > 0) delete ::ParticleTypes[::ParticleTypes.Count() - 1];
    }
}

} // namespace
