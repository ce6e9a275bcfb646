// [General] and [AudioVisual] as rows of the member table: each edition's keys and sections, the
// converted keys and what an absent key leaves, the limited drop-pod angle, the secret count, the
// lists of the computer-player block and the two smoke members.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_values.h"
#include "units/airctype.h"
#include "units/infatype.h"

namespace {

using fixtures::RulesIni;

// Reads texts into the current rules object. Members keep their values from one Read to the next,
// and the tests count on each Read seeing only the keys of its own text.
struct GeneralRules : RulesWorld {
    void Read(RulesIni const& text) {
        Load_Rules_Text(ini, text);
        Rule->Addition(ini);
    }
    HXINIClass ini;
};

enum Editions { BOTH, BASE, EXPANSION };

// For a single edition both sides must agree: BASE in a base build compares false with false and
// holds, while EXPANSION there compares true with false and does not.
bool In_This_Edition(Editions editions) {
    return editions == BOTH || (editions == EXPANSION) == Expansion_Edition();
}

// One key, read into a fresh rules object: what it stores, and that nothing else changes (the
// drop-pod angle aside, which any [General] limits).
TEST_F(GeneralRules, EachKeyStoresItsConvertedValueAlone) {
    // Distances are stored in 256ths, so 1.5 gives 384, and a CameraRange of -1 leaves the
    // starting 2304. TalkBubbleTime counts sixtieths: 2.5 gives 150, 0.01 gives 0.6 and is cut to
    // 0. Deploy directions are multiplied by 32, so 3 gives 96, and the extra lights by 1000, so
    // 0.25 gives 250.
    struct Case {
        Editions editions;
        char const* section;
        char const* key;
        // The values also probe the edges. A drop-pod angle is held between an eighth and three
        // eighths of pi, and nan ends at the upper limit. Whole numbers are cut toward zero, -2.9
        // to -2, and stop at the limits of a 32-bit integer. The cliff value wraps in a signed
        // byte instead, so 200 becomes 200 - 256 = -56.
        char const* value;
        // Written in the text form of Member_Values. Members of type float therefore show their
        // widened value, such as 0.949999988079071 for 95%.
        char const* stored;
    } const cases[] = {
        {BOTH, "General", "DropPodAngle", "0.1", "0.39269908169872414"},
        {BOTH, "General", "DropPodAngle", "0.5", "0.5"},
        {BOTH, "General", "DropPodAngle", "nan", "1.1780972450961724"},
        {BOTH, "General", "DropPodAngle", "2", "1.1780972450961724"},
        {BOTH, "General", "PrismSupportModifier", "1.5", "150"},
        {BOTH, "General", "PrismSupportModifier", "150%", "150"},
        {BOTH, "General", "PrismSupportModifier", "1.234", "123"},
        {BOTH, "General", "PrismSupportModifier", "nan", "100"},
        {BOTH, "General", "PrismSupportModifier", "1e10", "2147483647"},
        {EXPANSION, "General", "V3RocketRaiseRate", "2.9", "2"},
        {EXPANSION, "General", "V3RocketRaiseRate", "-2.9", "-2"},
        {EXPANSION, "General", "CMislRaiseRate", "-1e12", "-2147483648"},
        {BOTH, "General", "TalkBubbleTime", "2.5", "150"},
        {BOTH, "General", "TalkBubbleTime", "0.01", "0"},
        {BOTH, "General", "TalkBubbleTime", "-1", "0"},
        {BOTH, "General", "TalkBubbleTime", "1e9", "2147483647"},
        {BOTH, "General", "CliffBackImpassability", "200", "-56"},
        {BOTH, "General", "CliffBackImpassability", "-129", "127"},
        {BOTH, "General", "MaxLowPowerProductionSpeed", "95%", "0.949999988079071"},
        {BOTH, "General", "CameraRange", "9", "2304"},
        {BOTH, "General", "CameraRange", "1.5", "384"},
        {BOTH, "General", "CameraRange", "-1", "2304"},
        {BOTH, "General", "Stray", "3", "768"},
        {BOTH, "General", "CloseEnough", "2.5", "640"},
        {BOTH, "General", "EngineerCaptureLevel", "50%", "0.5"},
        {BOTH, "General", "PrerequisitePower", "POWER,NoSuchBuilding", "-1"},
        {BOTH, "General", "PrerequisiteProc", "proc,Factory", "-6,-2"},
        {BOTH, "General", "UseMinDefenseRule", "No", "false"},
        {BOTH, "General", "UseMinDefenseRule", "x", "true"},
        {BOTH, "General", "TeamDelays", "100,200", "100,200"},
        {BOTH, "General", "TotalAITeamCap", ",", ""},
        {BOTH, "General", "AIMinorSuperReadyPercent", "80%", "0.800000011920929"},
        {EXPANSION, "General", "VerditeShortScan", "6", "1536"},
        {EXPANSION, "General", "VerditeShortScan", "1.5", "384"},
        {EXPANSION, "General", "VerditeShortScan", "-1", "1536"},
        {EXPANSION, "General", "AISuperDefenseDistance", "2", "512"},
        {EXPANSION, "General", "HarvestersPerRefinery", "2,2,1", "2,2,1"},
        {BASE, "General", "HarvestersPerRefinery", "2,2,1", "2"},
        {EXPANSION, "General", "ThirdSurvivorDivisor", "7", "7"},
        {BASE, "General", "DamageToFirestormDamageCoefficient", "0.5", "0.5"},
        {BASE, "General", "HunterSeekerEmergeSpeed", "9", "9"},
        {EXPANSION, "General", "Parachute", "none", "<none>"},
        {BASE, "AudioVisual", "Parachute", "NoSuchChute", "NoSuchChute"},
        {EXPANSION, "AudioVisual", "DeployDir", "3", "96"},
        {EXPANSION, "AudioVisual", "DeployDir", "99999999", "2147483647"},
        {BOTH, "AudioVisual", "ExtraUnitLight", "0.25", "250"},
        {BOTH, "AudioVisual", "ExtraAircraftLight", "12%", "120"},
        {BOTH, "AudioVisual", "DropZoneRadius", "2.5", "640"},
        {BOTH, "AudioVisual", "LocalRadarColor", "1,2,3", "1,2,3"},
        {BOTH, "AudioVisual", "ShroudGrow", "yes", "true"},
        {BOTH, "AudioVisual", "GUIBuildSound", "NoSuchSound", "-1"},
        {BOTH, "AudioVisual", "CreditTicks", "NoSuchSound", ""},
        {EXPANSION, "AudioVisual", "ForceShieldColor", "5", "5"},
        {BASE, "AudioVisual", "UnloadingHarvester", "none", "<none>"},
    };
    for (Case const& c : cases) {
        if (!In_This_Edition(c.editions)) continue;
        SCOPED_TRACE(std::string(c.section) + "." + c.key + "=" + c.value);
        // Taken before the read, while the object still holds nothing but the constructor's
        // values.
        std::map<std::string, std::string> before = Member_Values(*Rule);
        Read(RulesIni().set(c.section, c.key, c.value));
        std::string const name = std::string(c.section) + "." + c.key;
        std::map<std::string, std::string> const after = Member_Values(*Rule);
        // Stops with a clear message if the row is not in this edition's table, where the lookup
        // below would throw.
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_EQ(after.at(name), c.stored);
        // Any [General] section brings the starting angle of 1.5708 down to 1.1781, so that change
        // is taken out of the comparison. For the angle's own rows this makes before and after
        // equal, and they go through the branch that expects no change.
        before["General.DropPodAngle"] = after.at("General.DropPodAngle");
        std::vector<std::string> const changed = Changed_Names(before, after);
        // A case may store just what the member already held, as nan does for PrismSupportModifier
        // with its starting 100. Then no name may show up as changed.
        if (before.at(name) != c.stored) {
            EXPECT_EQ(changed, std::vector<std::string>{name});
        } else {
            EXPECT_TRUE(changed.empty());
        }
        // A fresh object for each case keeps one key's value from showing up in the next case's
        // starting state.
        delete Rule;
        Rule = new RulesClass;
    }
}

TEST_F(GeneralRules, WithoutTheSectionsNothingChanges) {
    std::map<std::string, std::string> const before = Member_Values(*Rule);
    HXINIClass empty;
    // The key is a real one but stands in a section that neither reader looks at.
    Load_Rules_Text(empty, RulesIni().set("Unrelated", "DropPodAngle", "0.5"));
    EXPECT_FALSE(Rule->General(empty));
    EXPECT_FALSE(Rule->Audio_Visual_Rules(empty));
    // Compares the whole table, so a default written by either reader despite the missing section
    // would be seen.
    EXPECT_EQ(Member_Values(*Rule), before);
    // The starting angle is a quarter turn, above the upper limit, and it stays so until a
    // [General] section is read.
    EXPECT_EQ(Rule->DropPodAngle, 1.5707963267948966);
    EXPECT_EQ(Rule->KaldorMindControlSound, -1);
    // A [General] that does not name the angle limits it all the same.
    Read(RulesIni().set("General", "ZoomInFactor", "3"));
    EXPECT_EQ(Rule->DropPodAngle, 1.1780972450961724);
}

// The converted keys hand their getters no default: an absent key leaves whatever the member
// holds, where a default converted back from it would drift.
TEST_F(GeneralRules, AbsentConvertedKeysKeepTheirMembers) {
    // Sets the members to converted values first, so the later reads have something other than the
    // starting values to keep.
    Read(RulesIni()
             .set("General", "PrismSupportModifier", "1.5")
             .set("AudioVisual", "ExtraUnitLight", "0.25"));
    EXPECT_EQ(Rule->PrismSupportModifier, 150);
    EXPECT_EQ(Rule->ExtraUnitLight, 250);
#if TV2_EDITION_QM
    Read(RulesIni().set("AudioVisual", "DeployDir", "3"));
    EXPECT_EQ(Rule->DeployDir, 96);
#endif
    // Names a key in both sections, so both blocks are read in full while the converted keys are
    // missing from them.
    RulesIni const later = RulesIni().set("General", "ZoomInFactor", "3").set("AudioVisual", "FogRate", "1");
    Read(later);
    EXPECT_EQ(Rule->PrismSupportModifier, 150);
    EXPECT_EQ(Rule->ExtraUnitLight, 250);
#if TV2_EDITION_QM
    EXPECT_EQ(Rule->DeployDir, 96);
#endif
    // Both values are set directly, without a conversion. 29 shows the danger: 29 / 100 * 100 in
    // floating point gives 28.999999999999996, which would be cut to 28 if the member made a round
    // trip as its own default.
    for (int value : {29, 1001}) {
        Rule->PrismSupportModifier = value;
        Rule->ExtraUnitLight = value;
        Rule->V3Rocket.Damage = value;
        Read(later);
        EXPECT_EQ(Rule->PrismSupportModifier, value);
        EXPECT_EQ(Rule->ExtraUnitLight, value);
    }
    // Tries 21 frame counts from 0 to 1999820, because whether a division by sixty and back loses
    // a frame depends on the number.
    for (int frames = 0; frames <= 2000000; frames += 99991) {
        Rule->TalkBubbleTime = frames;
        Read(later);
        ASSERT_EQ(Rule->TalkBubbleTime, frames);
    }
}

TEST_F(GeneralRules, TypesAndListsOfTheBlocks) {
    Read(RulesIni()
             .set("General", "Parachute", "Chute")
             .set("General", "AmerParaDropInf", "E1,none,E2")
             .set("General", "AllyParaDropInf", "NONE")
             .set("AudioVisual", "Smoke", "Puff"));
    AnimTypeClass const* chute = Rule->Parachute;
#if TV2_EDITION_QM
    // The expansion reads the parachute in [General] and makes the animation type it names.
    ASSERT_NE(chute, nullptr);
    EXPECT_STREQ(chute->IDName, "Chute");
#else
    EXPECT_EQ(chute, nullptr) << "the base edition reads it in [AudioVisual]";
#endif
    // The "none" in the middle is left out without ending the list, so E2 moves up to index 1.
    ASSERT_EQ(Rule->AmerParaDropInf.Count(), 2);
    EXPECT_STREQ(Rule->AmerParaDropInf[1]->IDName, "E2");
    // A list that consists of "none" alone ends up empty.
    EXPECT_EQ(Rule->AllyParaDropInf.Count(), 0);
    ASSERT_NE(Rule->Smoke, nullptr);
    // The single key Smoke fills both members with the same animation type.
    EXPECT_EQ(Rule->Smoke, Rule->Smoke2);
    EXPECT_STREQ(Rule->Smoke->IDName, "Puff");

    // An empty value keeps the reference, "none" clears it.
    Rule->Parachute = Rule->Smoke;
    // The key is given in both sections, so the edition's own section is covered in either build.
    Read(RulesIni().set("General", "Parachute", "").set("AudioVisual", "Parachute", ""));
    EXPECT_EQ(Rule->Parachute, Rule->Smoke);
    Read(RulesIni().set("General", "Parachute", "<NONE>").set("AudioVisual", "Parachute", "<NONE>"));
    // The bracketed spelling in capitals clears the reference just as the plain word does.
    EXPECT_EQ(Rule->Parachute, nullptr);

    // A list keeps its entries through a file that gives it no value.
    Read(RulesIni().set("General", "TeamDelays", "100,200"));
    Read(RulesIni().set("General", "TeamDelays", ""));
    // Had the empty value cleared the list, the entry lookup below would have nothing to find, so
    // the count is checked first.
    ASSERT_EQ(Rule->TeamDelays.Count(), 2);
    EXPECT_EQ(RulesClass::List_Entry(Rule->TeamDelays, DIFF_HARD), 200);
}

// Each edition reads the art keys in its own section; the base edition's firestorm keys live in
// [AudioVisual] alone.
TEST_F(GeneralRules, EachEditionReadsTheArtKeysInItsSection) {
    // Each section gives different names to the same keys, so the stored name shows which section
    // was read.
    Read(RulesIni()
             .set("General", "BridgeExplosions", "GenBoom")
             .set("AudioVisual", "BridgeExplosions", "AvBoom,AvBoom2")
             .set("General", "FirestormIdleAnim", "GenFire")
             .set("AudioVisual", "FirestormIdleAnim", "AvFire"));
    // The count tells the sections apart as well: one name in [General], two in [AudioVisual].
    ASSERT_EQ(Rule->BridgeExplosions.Count(), Expansion_Edition() ? 1 : 2);
    EXPECT_STREQ(Rule->BridgeExplosions[0]->IDName, Expansion_Edition() ? "GenBoom" : "AvBoom");
#if TV2_EDITION_QM
    // Both sections name the key, and the expansion still leaves the member null.
    EXPECT_EQ(Rule->FirestormIdleAnim, nullptr);
#else
    ASSERT_NE(Rule->FirestormIdleAnim, nullptr);
    EXPECT_STREQ(Rule->FirestormIdleAnim->IDName, "AvFire");
#endif
}

#if TV2_EDITION_QM
TEST_F(GeneralRules, TheSecretCountFollowsItsThreeLists) {
    Read(RulesIni().set("General", "SecretInfantry", "S1,S2").set("General", "SecretBuildings", "B1,B2,B3"));
    // Two infantry and three buildings make 5.
    EXPECT_EQ(Rule->SecretTotal, 5);
    Read(RulesIni().set("General", "SecretUnits", "U1"));
    // The second text names only units. The two lists it leaves out keep their 2 and 3 entries,
    // and with the new one the total is 2 + 3 + 1 = 6.
    EXPECT_EQ(Rule->SecretTotal, 6);
}

TEST_F(GeneralRules, EachRocketFamilyFallsBackToItsOwnValues) {
    // Only one family is named. The others must keep their own different accelerations, which
    // would come out alike if the families shared a default.
    Read(RulesIni().set("General", "DMislAcceleration", "0.9"));
    // The f suffix matters: 0.9 has no exact binary form, so a float member would not equal the
    // double 0.9.
    EXPECT_EQ(Rule->DMisl.Acceleration, 0.9f);
    EXPECT_EQ(Rule->CMisl.Acceleration, 0.6f);
    EXPECT_EQ(Rule->V3Rocket.Acceleration, 0.4f);
    EXPECT_EQ(Rule->V3Rocket.BodyLength, 256);
    EXPECT_TRUE(Rule->V3Rocket.LazyCurve);
    EXPECT_EQ(Rule->CMisl.TiltFrames, 30);
    // Naming the type in a second read fills the reference, and the unit or aircraft kind is
    // checked only through its identifier.
    Read(RulesIni().set("General", "CMislType", "Missile"));
    ASSERT_NE(Rule->CMisl.Type, nullptr);
    EXPECT_STREQ(Rule->CMisl.Type->IDName, "Missile");
}
#endif

TEST_F(GeneralRules, ASecondFileRestoresConditionGreen) {
    Read(RulesIni().set("AudioVisual", "ConditionRed", "0.3"));
    // Both members are set by hand to values no file gave them, so it can be seen which of them
    // the next read resets.
    Rule->ConditionGreen = 0.7;
    Rule->ConditionYellow = 0.4;
    Read(RulesIni().set("AudioVisual", "ConditionRed", "0.25"));
    EXPECT_EQ(Rule->ConditionRed, 0.25);
    // Yellow keeps its value because the text does not name it, while green goes back to 1.0
    // though the text does not name it either.
    EXPECT_EQ(Rule->ConditionYellow, 0.4);
    EXPECT_EQ(Rule->ConditionGreen, 1.0);
}

TEST_F(GeneralRules, TheConstructorsStartingValues) {
    // A separate object that no text has touched, so the values below come from the constructor
    // alone.
    RulesClass const fresh;
    EXPECT_EQ(fresh.DropPodAngle, 1.5707963267948966);
    // An exact comparison is right here, as the same division gives the same double.
    EXPECT_EQ(fresh.VerditeHeal, 1.0 / 60);
    EXPECT_EQ(fresh.MaxLowPowerProductionSpeed, 0.9f);
    EXPECT_EQ(fresh.TalkBubbleTime, 300);
    EXPECT_EQ(fresh.PrismSupportModifier, 100);
    // Nine cells of 256 units each, the same value that a negative CameraRange leaves in place.
    EXPECT_EQ(fresh.CameraRange, 2304);
    EXPECT_EQ(fresh.AlliedSurvivorDivisor, 200);
    EXPECT_EQ(fresh.SovietSurvivorDivisor, 100);
    // The starting value is checked in both editions, although the key is listed for the expansion
    // alone in the cases above.
    EXPECT_EQ(fresh.ThirdSurvivorDivisor, 300);
    EXPECT_EQ(fresh.GuardModeStray, 0);
    EXPECT_EQ(fresh.VerditeTransmogrify, 0);
    EXPECT_EQ(fresh.AICaptureLowMoneyMark, 0);
    EXPECT_EQ(fresh.AICaptureWoundedMark, 0.0f);
    // The largest 32-bit integer, so the starting delay is as long as the member can express.
    EXPECT_EQ(fresh.SlaveMinerKickFrameDelay, 2147483647);
    EXPECT_EQ(fresh.LocalRadarColor, RGBClass(255, 255, 255));
    EXPECT_EQ(fresh.ConditionGreen, 1.0);
    EXPECT_EQ(fresh.KaldorMindControlSound, -1);
    EXPECT_EQ(fresh.DMisl.BodyLength, 128);
    EXPECT_EQ(fresh.V3Rocket.TurnRate, 0.05f);
#if !TV2_EDITION_QM
    // Only the base edition holds a single number here; in the expansion the same key fills a
    // list.
    EXPECT_EQ(fresh.HarvestersPerRefinery, 2);
#endif
}

} // namespace
