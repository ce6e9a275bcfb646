// Rules values that size work held to what the game can use: sight, counts of objects made at
// once, railgun beads and spark bursts, each with one line naming the file, section and key; and
// types whose chains of animations come back to them.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "rules/bound.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/unittype.h"

namespace rules_bounds_test {

// Fixture for readers whose complaints go to stderr. It adds no state to RulesWorld, so a test
// finds its results in the types themselves and in the text that Read returns.
struct Bounds : RulesWorld {
    // The text read into an INI object and handed to `read`; what the readers said.
    static std::string Read(std::string const& text, std::function<void(HXINIClass&)> const& read) {
        // The INI object lives only for this call. A test therefore checks the types after Read
        // returns and can't go back to the INI.
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        // Capture starts after the text is loaded, so the returned log holds what `read` wrote to
        // stderr and nothing from the loading.
        testing::internal::CaptureStderr();
        read(ini);
        return testing::internal::GetCapturedStderr();
    }
};

// One row of the table: a kind and key choose the reader and the field, `text` is written after
// the equals sign, and `value` is what the field must hold afterwards. `line` is matched as a part
// of the log, so a row may leave off the end of the message.
struct Case {
    char const* kind; // "techno", "weapon", "bullet", "system"
    char const* key;
    char const* text;
    long long value;
    char const* line; // what the reader says, empty for a value kept
};

// Fetches the field that a row speaks of. A kind that isn't listed, or a techno key that isn't,
// falls through to the failure at the end. Weapons and systems ignore the key, and a bullet key
// other than Cluster yields ShrapnelCount, so a new row for those kinds needs a branch here first.
long long Value_Of(char const* kind, char const* key, char const* id) {
    std::string const k = key;
    if (std::string(kind) == "techno") {
        // Find_Or_Make must give back the same object that Read_Kind filled, which is why both are
        // called with the same id.
        UnitTypeClass const* type = UnitTypeClass::Find_Or_Make(id);
        if (k == "Sight") return type->Sight;
        if (k == "SpawnsNumber") return type->SpawnsNumber;
        if (k == "MaxDebris") return type->MaxDebris;
    } else if (std::string(kind) == "weapon") {
        return WeaponTypeClass::Find_Or_Make(id)->Burst;
    } else if (std::string(kind) == "bullet") {
        BulletTypeClass const* type = BulletTypeClass::Find_Or_Make(id);
        return k == "Cluster" ? type->Cluster : type->ShrapnelCount;
    } else if (std::string(kind) == "system") {
        return ParticleSystemTypeClass::Find_Or_Make(id)->ParticleCap;
    }
    // The 0 returned below could equal a row's expected value, so the failure is recorded here as
    // well.
    ADD_FAILURE() << kind << " " << key;
    return 0;
}

// Runs the reader that fits the kind. An unlisted kind reads nothing here, and the failure comes
// from Value_Of, so a new kind has to be added to both functions.
void Read_Kind(char const* kind, char const* id, HXINIClass& ini) {
    std::string const k = kind;
    if (k == "techno") UnitTypeClass::Find_Or_Make(id)->Read_INI(ini);
    if (k == "weapon") WeaponTypeClass::Find_Or_Make(id)->Read_INI(ini);
    if (k == "bullet") BulletTypeClass::Find_Or_Make(id)->Read_INI(ini);
    if (k == "system") ParticleSystemTypeClass::Find_Or_Make(id)->Read_INI(ini);
}

TEST_F(Bounds, CountsAndSightAreHeldWithOneLineEach) {
    // The rows cover both ends of the int range and ordinary values that must stay as written. The
    // lower limit differs by key: Burst keeps -1, ShrapnelCount keeps negatives down to -255, and
    // the others stop at 0. Sight 512 shows that the upper limit itself is allowed and brings no
    // message.
    Case const cases[] = {
        {"techno", "Sight", "-2147483648", 0, "[BOUNDED] Sight -2147483648 is outside 0 to 512; 0 is used"},
        {"techno", "Sight", "2147483647", 512, "[BOUNDED] Sight 2147483647 is outside 0 to 512; 512 is used"},
        {"techno", "Sight", "10", 10, ""},
        {"techno", "Sight", "512", 512, ""},
        {"techno", "SpawnsNumber", "2147483647", 255,
         "[BOUNDED] SpawnsNumber 2147483647 is outside 0 to 255"},
        {"techno", "SpawnsNumber", "-7", 0, "[BOUNDED] SpawnsNumber -7 is outside 0 to 255; 0 is used"},
        {"techno", "SpawnsNumber", "3", 3, ""},
        {"techno", "MaxDebris", "100000", 255, "[BOUNDED] MaxDebris 100000 is outside 0 to 255; 255 is used"},
        {"techno", "MaxDebris", "12", 12, ""},
        {"weapon", "Burst", "1000000", 255, "[BOUNDED] Burst 1000000 is outside -1 to 255; 255 is used"},
        {"weapon", "Burst", "-1", -1, ""},
        {"weapon", "Burst", "-2147483648", -1,
         "[BOUNDED] Burst -2147483648 is outside -1 to 255; -1 is used"},
        {"bullet", "Cluster", "2147483647", 255,
         "[BOUNDED] Cluster 2147483647 is outside 0 to 255; 255 is used"},
        {"bullet", "Cluster", "8", 8, ""},
        {"bullet", "ShrapnelCount", "-2147483648", -255,
         "[BOUNDED] ShrapnelCount -2147483648 is outside -255 to 255; -255 is used"},
        {"bullet", "ShrapnelCount", "-4", -4, ""},
        {"bullet", "ShrapnelCount", "5000", 255, "[BOUNDED] ShrapnelCount 5000 is outside -255 to 255"},
        {"system", "ParticleCap", "2147483647", 255, "[BOUNDED] ParticleCap 2147483647 is outside 0 to 255"},
        {"system", "ParticleCap", "-3", 0, "[BOUNDED] ParticleCap -3 is outside 0 to 255; 0 is used"},
        {"system", "ParticleCap", "50", 50, ""},
    };
    for (Case const& c : cases) {
        std::string const text = std::string("[BOUNDED]\n") + c.key + "=" + c.text + "\n";
        // The section in the text and the id of the type are both BOUNDED, so the reader finds its
        // entry.
        std::string const log = Read(text, [&](HXINIClass& ini) { Read_Kind(c.kind, "BOUNDED", ini); });
        EXPECT_EQ(Value_Of(c.kind, c.key, "BOUNDED"), c.value) << c.kind << " " << c.key << "=" << c.text;
        // A value kept as written must leave the key out of the log altogether, whatever the
        // wording around it.
        if (c.line[0] == '\0') {
            EXPECT_EQ(log.find(c.key), std::string::npos) << c.key << "=" << c.text << ": " << log;
        } else {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.key << "=" << c.text << ": " << log;
            // One line, naming the file the value came from.
            EXPECT_EQ(log.find(c.key), log.rfind(c.key)) << log;
            // This INI isn't the object RuleINI points to, so the message calls it the scenario.
            // The next test covers the other case.
            EXPECT_NE(log.find("the scenario: [BOUNDED]"), std::string::npos) << log;
        }
        // Each row uses the name BOUNDED again. Clearing the world keeps a value held in one row
        // from showing up in the next.
        Clear_Rules_World();
    }
}

TEST_F(Bounds, AValueOfTheRulesFileNamesIt) {
    // The global pointer is put back below, before the local `rules` goes out of scope, so later
    // tests don't reach a dead object.
    HXINIClass* const was = RuleINI;
    HXINIClass rules;
    Load_Rules_Text(rules, "[BOUNDED]\nSight=-5\n");
    // The same object is both RuleINI and the argument of Read_INI, and that is what makes the
    // message name the rules file.
    RuleINI = &rules;
    testing::internal::CaptureStderr();
    UnitTypeClass::Find_Or_Make("BOUNDED")->Read_INI(rules);
    std::string const log = testing::internal::GetCapturedStderr();
    RuleINI = was;
#if TV2_EDITION_QM
    // The file name depends on the edition being built, and the rest of the line is the same in
    // both branches.
    EXPECT_NE(log.find("techno: RULESMD.INI: [BOUNDED] Sight -5 is outside 0 to 512; 0 is used"),
              std::string::npos)
        << log;
#else
    EXPECT_NE(log.find("techno: RULES.INI: [BOUNDED] Sight -5 is outside 0 to 512; 0 is used"),
              std::string::npos)
        << log;
#endif
}

TEST_F(Bounds, RailgunBeadsStandAtMostOneALepton) {
    struct Beads {
        char const* text;
        double value;
        bool said;
    };
    // Values from 0 to 1 stay: 0.04 is kept, and so is the limit 1. Above it 1e9 becomes 1, below
    // it -2 becomes 0, and those two rows expect a message.
    Beads const cases[] = {{"0.04", 0.04, false}, {"1", 1.0, false}, {"1e9", 1.0, true}, {"-2", 0.0, true}};
    for (Beads const& c : cases) {
        std::string const log =
            Read(std::string("[BEADS]\nParticlesPerCoord=") + c.text + "\n",
                 [](HXINIClass& ini) { ParticleSystemTypeClass::Find_Or_Make("BEADS")->Read_INI(ini); });
        // 0.04 has no exact binary form, so both sides are compared as floats with a small
        // tolerance.
        EXPECT_FLOAT_EQ(float(ParticleSystemTypeClass::Find_Or_Make("BEADS")->ParticlesPerCoord),
                        float(c.value))
            << c.text;
        // Only the section and key are looked for, so the wording and number format of this
        // message are left open.
        EXPECT_EQ(log.find("[BEADS] ParticlesPerCoord") != std::string::npos, c.said)
            << c.text << ": " << log;
        Clear_Rules_World();
    }
}

#if TV2_EDITION_QM
TEST_F(Bounds, AWarheadsDebrisIsHeld) {
    std::string const log = Read("[BLAST]\nMaxDebris=2147483647\nMinDebris=900\n", [](HXINIClass& ini) {
        WarheadTypeClass::Find_Or_Make("BLAST")->Read_INI(ini);
    });
    WarheadTypeClass const* warhead = WarheadTypeClass::Find_Or_Make("BLAST");
    EXPECT_EQ(warhead->MaxDebris, 255);
    // The 900 in the text is above the limit too and ends at 255, equal to the held MaxDebris.
    EXPECT_EQ(warhead->MinDebris, 255);
    EXPECT_NE(log.find("[BLAST] MaxDebris 2147483647 is outside 0 to 255; 255 is used"), std::string::npos)
        << log;
}
#endif

// An animation that is its own bouncer or end, or a ring of them: the link that closes it goes.
TEST_F(Bounds, AnimationChainsThatComeBackAreCut) {
    // Three shapes in one text: a type naming itself through both links, a ring of two, and a
    // chain that ends at CHAINC, which has no section of its own.
    std::string const log = Read("[SELF]\nBounceAnim=SELF\nExpireAnim=SELF\n"
                                 "[RINGA]\nExpireAnim=RINGB\n[RINGB]\nExpireAnim=RINGA\n"
                                 "[CHAINA]\nExpireAnim=CHAINB\n[CHAINB]\nExpireAnim=CHAINC\n",
                                 [](HXINIClass& ini) {
                                     // The order decides which link of the ring goes. When RINGA
                                     // is read, RINGB has no ExpireAnim yet, so the link stays.
                                     // Reading RINGB then closes the ring, and its link is the one
                                     // dropped.
                                     for (char const* id : {"SELF", "RINGA", "RINGB", "CHAINA", "CHAINB"})
                                         AnimTypeClass::Find_Or_Make(id)->Read_INI(ini);
                                 });
    AnimTypeClass const* self = AnimTypeClass::Find_Or_Make("SELF");
    EXPECT_EQ(self->BounceAnim, nullptr);
    EXPECT_EQ(self->ExpireAnim, nullptr);
    // The two links of one type are judged separately, so each has its own line.
    EXPECT_NE(log.find("[SELF] BounceAnim leads back to SELF; it is not used"), std::string::npos) << log;
    EXPECT_NE(log.find("[SELF] ExpireAnim leads back to SELF; it is not used"), std::string::npos) << log;
    EXPECT_EQ(AnimTypeClass::Find_Or_Make("RINGA")->ExpireAnim, AnimTypeClass::Find_Or_Make("RINGB"));
    EXPECT_EQ(AnimTypeClass::Find_Or_Make("RINGB")->ExpireAnim, nullptr);
    EXPECT_NE(log.find("[RINGB] ExpireAnim leads back to RINGB"), std::string::npos) << log;
    // A chain that ends is kept whole.
    EXPECT_EQ(AnimTypeClass::Find_Or_Make("CHAINA")->ExpireAnim, AnimTypeClass::Find_Or_Make("CHAINB"));
    EXPECT_EQ(AnimTypeClass::Find_Or_Make("CHAINB")->ExpireAnim, AnimTypeClass::Find_Or_Make("CHAINC"));
    // The search text is a part of all three chain names, so a message about any of them would
    // fail here.
    EXPECT_EQ(log.find("CHAIN"), std::string::npos) << log;
}

} // namespace rules_bounds_test
