// Warhead types: defaults, the armour multipliers and the infantry-only flag, the debris bounds,
// the lookups and the dropping of dying types, and the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "graphics/vanimtype.h"
#include "locomotion/loco.h"
#include "save/swizzle.h"
#include "tests/engine/combat/combat_test_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The trailing underscore keeps the fixture apart from the global list Warheads. A fixture of that
// very name would hide the list inside each test, since a class's own name is found first in the
// classes derived from it.
struct Warheads_ : CombatWorld {};

TEST_F(Warheads_, AFreshWarheadHoldsTheDefaults) {
    WarheadTypeClass* type = WarheadTypeClass::Find_Or_Make("DFRESH");
    for (double verses : type->Verses) EXPECT_EQ(verses, 1.0);
    EXPECT_EQ(type->PercentAtMax, 1.0f);
    EXPECT_EQ(type->DelayKillFrames, 5);
    EXPECT_EQ(type->ProneDamage, 1.0);
    EXPECT_EQ(type->DelayKillAtMax, 1.0f);
    EXPECT_FALSE(type->IsOrganicOnly);
    EXPECT_EQ(type->Particle, nullptr);
#if TV2_EDITION_QM
    EXPECT_TRUE(type->AffectsAllies);
    // This is also the value a refused Locomotor key leaves in place, as the test of the debris
    // bounds shows.
    EXPECT_EQ(type->Locomotor, LocomotionClass::CLSIDs::Teleport);
#endif
    EXPECT_EQ(type->Fetch_RTTI(), RTTI_WARHEADTYPE);
    // Pinned as a number, so that an enumerator added ahead of it doesn't go unnoticed.
    EXPECT_EQ(int(RTTI_WARHEADTYPE), 50);
    CLSID id{};
    ASSERT_EQ(type->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_WarheadTypeClass);
    EXPECT_EQ(type->GetClassID(nullptr), E_POINTER);
    // Listed and told of dying types from the start.
    EXPECT_EQ(Warheads.Count(), 1);
    // The tracker is how the type hears of other types' deletion; without its entry here, a
    // pointer such as Particle would be left dangling.
    EXPECT_NE(AbstractTypePtrTracker.ID(type), -1);
}

TEST_F(Warheads_, VersesReadAsPercentagesOrFractions) {
    // A piece with a percent sign is its integer part over 100, so 150% is 1.5 and 7.5% is 0.07.
    // One without the sign is taken as the factor itself, so 0.25 stays 0.25. Text that is no
    // number counts as 0.
    struct Case {
        char const* text;
        std::vector<double> first; // the first armours, the others 1.0
        // Of these lists, the one with zeros for both armours 4 and 6 sets the flag. A mere 1% for
        // armour 6 is enough to keep it clear.
        bool organic;
    } const cases[] = {
        {"100%,100%,90%,70%,25%,40%,100%,100%,100%,100%,100%", {1.0, 1.0, 0.9, 0.7, 0.25, 0.4, 1.0}, false},
        {"100%,100%,100%,100%,0%,100%,0%,100%,100%,100%,100%", {1, 1, 1, 1, 0, 1, 0}, true},
        {"100%,100%,100%,100%,0%,100%,1%,100%,100%,100%,100%", {1, 1, 1, 1, 0, 1, 0.01}, false},
        {"100%,100%,100%,100%,0%,100%,100%,100%,100%,100%,100%", {1, 1, 1, 1, 0, 1, 1}, false},
        {"50%,0.25,100%,150%,abc,7.5%,1.5,0,0%,100%,100%",
         {0.5, 0.25, 1.0, 1.5, 0.0, 0.07, 1.5, 0, 0},
         false},
        // Pieces past the eleventh are passed over.
        {"1,1,1,1,1,1,1,1,1,1,20%,30%", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.2}, false},
    };
    std::string rules = "[Warheads]\n";
    // The list comes before the sections and counts from 0, so section V3 becomes Warheads[3] and
    // a case's index finds its type.
    for (size_t i = 0; i < std::size(cases); ++i)
        rules += std::to_string(i) + "=V" + std::to_string(i) + "\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        rules += "[V" + std::to_string(i) + "]\nVerses=" + cases[i].text + "\n";
    Read_Rules(rules);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        WarheadTypeClass const& type = *Warheads[int(i)];
        for (int armor = 0; armor < ARMOR_COUNT; ++armor) {
            double const expected =
                size_t(armor) < cases[i].first.size() ? cases[i].first[size_t(armor)] : 1.0;
            // The multipliers are read in single precision and stored as doubles, so 0.9 comes
            // back as double(0.9f). Comparing with the plain double would fail for fractions such
            // as 0.9 or 0.7 that have no exact binary form.
            EXPECT_EQ(type.Verses[armor], double(float(expected))) << armor;
        }
        EXPECT_EQ(type.IsOrganicOnly, cases[i].organic);
    }
    // Only the integer part of 7.5 counts, then rounded to single precision.
    EXPECT_EQ(Warheads[4]->Verses[5], 0.07000000029802322);
    // Each list above has at least eleven pieces, so the notice about a short one must not appear,
    // not even for the list with twelve.
    EXPECT_EQ(log.find("Verses gives"), std::string::npos) << log;
}

TEST_F(Warheads_, AShortVersesSetsTheArmoursGivenKeepsTheRestAndSaysSo) {
    Read_Rules("[Warheads]\n0=DSHORT\n[DSHORT]\nVerses=10%,20%,30%\n");
    WarheadTypeClass const& type = *Warheads[0];
    EXPECT_EQ(type.Verses[0], double(0.1f));
    EXPECT_EQ(type.Verses[2], double(0.3f));
    // The armours without a piece hold the 1.0 of a new type; they are neither zeroed nor filled
    // from the last piece given.
    for (int armor = 3; armor < ARMOR_COUNT; ++armor) EXPECT_EQ(type.Verses[armor], 1.0) << armor;
    // The notice names the section and the number of pieces found, which is what a rules author
    // needs to find the line.
    EXPECT_NE(log.find("combat: DSHORT: Verses gives 3 of the 11 armours"), std::string::npos) << log;
}

TEST_F(Warheads_, ASecondReadWithoutVersesResetsThemAndKeepsTheSpread) {
    // Zero for all the armours raises the infantry-only flag too, so the second reading has both
    // the multipliers and the flag to put back.
    Read_Rules("[Warheads]\n0=DTWICE\n[DTWICE]\nCellSpread=2.5\nVerses=0%,0%,0%,0%,0%,0%,0%,0%,0%,0%,0%\n");
    WarheadTypeClass& type = *Warheads[0];
    ASSERT_TRUE(type.IsOrganicOnly);
    ASSERT_EQ(type.CellSpread, 2.5f);
    HXINIClass second;
    Load_Rules_Text(second, "[DTWICE]\nPercentAtMax=0.5\n");
    // The keys differ in what their absence means: CellSpread falls back on the value the type
    // already holds, while Verses falls back on 1.0 throughout, and the flag is worked out again
    // from that.
    ASSERT_TRUE(type.Read_INI(second));
    for (double verses : type.Verses) EXPECT_EQ(verses, 1.0);
    EXPECT_FALSE(type.IsOrganicOnly);
    EXPECT_EQ(type.CellSpread, 2.5f);
    EXPECT_EQ(type.PercentAtMax, 0.5f);
    // A file without the section changes nothing.
    HXINIClass none;
    // The Verses key stands under another section here, so it must not reach the type.
    Load_Rules_Text(none, "[Other]\nVerses=0%\n");
    EXPECT_FALSE(type.Read_INI(none));
    EXPECT_EQ(type.PercentAtMax, 0.5f);
}

TEST_F(Warheads_, AVersesTextLongerThanItsBufferIsCutAt127Characters) {
    // Ten pieces of 124 characters, then "0.25", which the cut leaves as "0.2".
    std::string text;
    // Nine pieces of 12 characters make 108, the tenth with its comma 16 more, and "0.25" the last
    // 4: 128 in all, one more than the 127 that are kept.
    for (int i = 0; i < 9; ++i) text += "0.500000000,";
    text += "0.5000000000000,0.25";
    ASSERT_EQ(text.size(), 128u);
    Read_Rules("[Warheads]\n0=DLONG\n[DLONG]\nVerses=" + text + "\n");
    EXPECT_EQ(Warheads[0]->Verses[9], 0.5);
    // The lost character is the 5, so the last armour tells the two apart: 0.2 when cut, 0.25 when
    // whole.
    EXPECT_EQ(Warheads[0]->Verses[10], double(0.2f)) << "the cut leaves 127 characters";
}

TEST_F(Warheads_, KeysSpreadFlagsAndTheParticleSystem) {
    Read_Rules(
        "[Warheads]\n0=DKEYS\n[DKEYS]\nCellSpread=1.5\nCellInset=25%\nPercentAtMax=0.25\nWall=yes\n"
        "Wood=true\nProneDamage=2\nDeform=0.125\nInfDeath=4\nParticle=DSPARKS\nAnimList=DA,none,DB,DA\n"
        "ShakeXlo=-2\nShakeYhi=7\nName=Never Read\nUIName=Name:Never\n");
    WarheadTypeClass const& type = *Warheads[0];
    EXPECT_EQ(type.CellSpread, 1.5f);
    EXPECT_EQ(type.CellInset, 0.25f);
    EXPECT_EQ(type.PercentAtMax, 0.25f);
    EXPECT_TRUE(type.Wall);
    EXPECT_TRUE(type.Wood);
    EXPECT_EQ(type.ProneDamage, 2.0);
    EXPECT_EQ(type.Deform, 0.125);
    EXPECT_EQ(type.InfDeath, 4);
    ASSERT_NE(type.Particle, nullptr);
    // No list or section in the text declares DSPARKS; naming it in the key is enough to make the
    // type.
    EXPECT_STREQ(type.Particle->IDName, "DSPARKS");
    // The four names give three entries: "none" is skipped without leaving a gap, while the
    // repeated DA is kept and points at the same object as the first.
    ASSERT_EQ(type.AnimList.Count(), 3);
    EXPECT_STREQ(type.AnimList[0]->IDName, "DA");
    EXPECT_STREQ(type.AnimList[1]->IDName, "DB");
    EXPECT_EQ(type.AnimList[2], type.AnimList[0]);
    EXPECT_EQ(type.ShakeXlo, -2);
    EXPECT_EQ(type.ShakeYhi, 7);
    // A warhead section's names are no keys of it.
    EXPECT_STREQ(type.Name, "DKEYS");
    EXPECT_STREQ(type.UIName, "");
}

#if TV2_EDITION_QM
TEST_F(Warheads_, TheDebrisBoundsAndTheLocomotorOfTheExpansion) {
    Read_Rules(
        "[Warheads]\n0=DNEG\n1=DUP\n2=DLOCO\n3=DBAD\n[DNEG]\nMinDebris=-3\n[DUP]\nMinDebris=4\nMaxDebris=2\n"
        "DebrisTypes=DVX1,DVX2\nDebrisMaximums=3,abc,5\n"
        "[DLOCO]\nIsLocomotor=yes\nLocomotor={4A582741-9839-11D1-B709-00A024DDAFD1}\n"
        "[DBAD]\nLocomotor={12345678-1234-1234-1234-123456789ABC}\n");
    // A minimum below zero is raised to 0. For DUP the maximum of 2 lies under the minimum of 4
    // and is lifted to it, so the range from minimum to maximum is never reversed in these cases.
    EXPECT_EQ(Warheads[0]->MinDebris, 0);
    EXPECT_EQ(Warheads[0]->MaxDebris, 0);
    EXPECT_EQ(Warheads[1]->MinDebris, 4);
    EXPECT_EQ(Warheads[1]->MaxDebris, 4);
    ASSERT_EQ(Warheads[1]->DebrisTypes.Count(), 2);
    // The maximums are a list of their own and may be longer than the types. The unreadable "abc"
    // stays as a 0 in its place, so the 5 behind it keeps index 2.
    ASSERT_EQ(Warheads[1]->DebrisMaximums.Count(), 3);
    EXPECT_EQ(Warheads[1]->DebrisMaximums[1], 0);
    EXPECT_TRUE(Warheads[2]->IsLocomotor);
    EXPECT_EQ(Warheads[2]->Locomotor, LocomotionClass::CLSIDs::Drive);
    // An identifier of no locomotor class is refused, with one line.
    EXPECT_EQ(Warheads[3]->Locomotor, LocomotionClass::CLSIDs::Teleport);
    EXPECT_NE(log.find("combat: DBAD: Locomotor"), std::string::npos) << log;
}
#endif

TEST_F(Warheads_, NoneMakesNoWarheadAndNamesMatchWithoutCase) {
    EXPECT_EQ(WarheadTypeClass::Find_Or_Make("NONE"), nullptr);
    EXPECT_EQ(WarheadTypeClass::Find_Or_Make("<None>"), nullptr);
    WarheadTypeClass* sa = WarheadTypeClass::Find_Or_Make("SA");
    EXPECT_EQ(WarheadTypeClass::Find_Or_Make("sa"), sa);
    EXPECT_EQ(WarheadTypeClass::From_Name("Sa"), 0);
    EXPECT_EQ(WarheadTypeClass::From_Name("HE"), -1);
    // One entry after five calls: the two spellings of none made nothing, "sa" found the existing
    // SA, and From_Name adds no type for an unknown name.
    EXPECT_EQ(Warheads.Count(), 1);
}

TEST_F(Warheads_, ADyingTypeLeavesTheParticleAndItsFirstPlaceInTheAnimationList) {
    Read_Rules("[Warheads]\n0=DHOLD\n[DHOLD]\nAnimList=DA,DB,DA\nParticle=DSMOKE\n");
    WarheadTypeClass& type = *Warheads[0];
    AnimTypeClass* a = AnimTypes[AnimTypeClass::From_Name("DA")];
    // Calling Detach directly leaves the animation type alive, so the pointer can still be
    // compared afterwards. From DA, DB, DA one call takes out the first DA and closes the gap; a
    // type listed twice needs a second call.
    type.Detach(a, true);
    ASSERT_EQ(type.AnimList.Count(), 2);
    EXPECT_STREQ(type.AnimList[0]->IDName, "DB");
    EXPECT_EQ(type.AnimList[1], a);
    // Deleting the type tells every listener.
    delete ParticleSystemTypes[ParticleSystemTypeClass::From_Name("DSMOKE")];
    EXPECT_EQ(type.Particle, nullptr);
}

// ---- the record ----

struct WarheadRecord : CombatWorld, ::testing::WithParamInterface<bool> {
    // The values differ from the defaults checked above, so a member that the record skips shows
    // up after a trip. They are set directly, past the limits that reading rules applies.
    static void Fill(WarheadTypeClass& type) {
        type.Deform = 0.75;
        // Most of these have no exact single-precision form, so a record that stored them as
        // floats would change them.
        for (int i = 0; i < ARMOR_COUNT; ++i) type.Verses[i] = 0.1 * i;
        type.ProneDamage = 1.5;
        type.DeformThreshhold = 9;
        type.AnimList.Add(AnimTypeClass::Find_Or_Make("DBOOM"));
        type.AnimList.Add(AnimTypeClass::Find_Or_Make("DBANG"));
        // The same pointer twice in one list: each entry needs its own fix-up, even though both
        // lead to one object.
        type.AnimList.Add(type.AnimList[0]);
        type.InfDeath = 3;
        type.CellSpread = 1.25f;
        type.CellInset = 0.5f;
        type.PercentAtMax = 0.3f;
        type.CausesDelayKill = true;
        type.DelayKillFrames = 44;
        type.DelayKillAtMax = 0.2f;
        type.CombatLightSize = 0.6f;
        type.Particle = ParticleSystemTypeClass::Find_Or_Make("DSPARK");
        type.Wall = type.Wood = type.Sparky = type.Rocker = type.CLDisableGreen = type.Temporal = true;
        type.Paralyzes = 12;
        type.Veinhole = type.NukeMaker = true;
        type.ShakeXlo = -1;
        type.ShakeXhi = 2;
        type.ShakeYlo = -3;
        type.ShakeYhi = 4;
#if TV2_EDITION_QM
        type.PenetratesBunker = type.DirectRocker = type.Poison = type.IsLocomotor = true;
        type.Locomotor = LocomotionClass::CLSIDs::Fly;
        type.AffectsAllies = false;
        type.DebrisTypes.Add(VoxelAnimTypeClass::Find_Or_Make("DCHUNK"));
        // Two maximums against one type, one of them negative: the lists have to be saved with
        // separate counts and the values kept as they are.
        type.DebrisMaximums.Add(6);
        type.DebrisMaximums.Add(-2);
        type.MaxDebris = 8;
        type.MinDebris = 2;
#endif
    }
};

TEST_P(WarheadRecord, ATripKeepsEveryMemberAndFixesEveryReferenceUp) {
    bool const windows = GetParam();
    WarheadTypeClass* saved = WarheadTypeClass::Find_Or_Make("DSAVED");
    Fill(*saved);
    // Taken as text before anything is loaded, so the comparison at the end doesn't depend on the
    // saved object staying untouched.
    std::string const before = combat_values::Joined(combat_values::Warhead_Lines(*saved));
    testing::internal::CaptureStderr();
    Bytes const bytes = Saved_Record(*saved, windows);
    WarheadTypeClass* loaded = new WarheadTypeClass("DLOADED");
    // A leftover entry that loading has to drop; if it added to the list instead, the count below
    // would be 4.
    loaded->AnimList.Add(AnimTypeClass::Find_Or_Make("DSTALE"));
    ASSERT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
    // No reference holds before the fix-ups.
    EXPECT_EQ(loaded->Particle, nullptr);
    // The record holds references, not usable pointers. This step ties the saved object to the
    // loaded one and carries out the pending requests; before it the pointers must not be
    // followed.
    Announce_And_Process(saved, loaded, windows);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(combat_values::Joined(combat_values::Warhead_Lines(*loaded)), before);
    EXPECT_EQ(loaded->Particle, saved->Particle);
    ASSERT_EQ(loaded->AnimList.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->AnimList[i], saved->AnimList[i]) << i;
#if TV2_EDITION_QM
    ASSERT_EQ(loaded->DebrisTypes.Count(), 1);
    EXPECT_EQ(loaded->DebrisTypes[0], saved->DebrisTypes[0]);
#endif
    // The identifier comes from the record too and replaces the DLOADED given at construction.
    EXPECT_STREQ(loaded->IDName, "DSAVED");
}

TEST_P(WarheadRecord, ARecordCutAnywhereIsRefusedAndLeavesNothingBehind) {
    bool const windows = GetParam();
    WarheadTypeClass* saved = WarheadTypeClass::Find_Or_Make("DCUT");
    Fill(*saved);
    testing::internal::CaptureStderr();
    Bytes const bytes = Saved_Record(*saved, windows);
    WarheadTypeClass* target = new WarheadTypeClass("DTARGET");
    // Runs from an empty stream to one byte short of the whole, so each possible break is tried,
    // those within a count or a reference included.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Gives each round something to clear, so the check for an empty list means something even
        // when the cut comes before the lists.
        target->AnimList.Add(nullptr);
        HRESULT const result =
            Loaded_Record(*target, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), windows);
        ASSERT_TRUE(FAILED(result)) << cut;
        ASSERT_EQ(target->AnimList.Count(), 0) << cut;
#if TV2_EDITION_QM
        ASSERT_EQ(target->DebrisTypes.Count() + target->DebrisMaximums.Count(), 0) << cut;
#endif
        // A request left behind would have a later fix-up write into a list that has since been
        // emptied.
        ASSERT_EQ(Swizzler.Requests.Count(), 0) << cut;
        ASSERT_EQ(Swizzler.Registrations.Count(), 0) << cut;
    }
    // A count below zero or past the stream is refused the same way.
    size_t const lists = bytes.size() - (windows ? 4 : 8) * 3 - 4
#if TV2_EDITION_QM
                         - 4 - (windows ? 4 : 8) - 4 - 8
#endif
        ;
    // The large count is positive and looks valid by itself; what gives it away is that the stream
    // can't hold that many entries.
    for (int raised : {-1, 0x7FFFFFFF}) {
        Bytes swollen = bytes;
        std::memcpy(swollen.data() + lists, &raised, 4);
        ASSERT_TRUE(FAILED(Loaded_Record(*target, swollen, windows))) << raised;
        ASSERT_EQ(target->AnimList.Count(), 0) << raised;
        ASSERT_EQ(Swizzler.Requests.Count(), 0) << raised;
    }
    testing::internal::GetCapturedStderr();
    // The whole record still loads into the same object, so the refusals before it left no state
    // that blocks a later load.
    ASSERT_EQ(Loaded_Record(*target, bytes, windows), S_OK);
    EXPECT_EQ(target->AnimList.Count(), 3);
}

// Runs each record test once per layout. The second argument names the runs, so a failure shows
// Native or Windows in place of an index.
INSTANTIATE_TEST_SUITE_P(Layouts, WarheadRecord, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

} // namespace
