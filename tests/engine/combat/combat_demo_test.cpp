// The demo data set's warheads and weapons as the rules object reads them in both editions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/animtype.h"
#include "files/hxfile.h"
#include "files/mixfile.h"
#include "tests/engine/combat/combat_test_support.h"

namespace {

// Builds a fresh game tree on disk for each test, opens its local archive and reads the rules into
// the global type lists. The tests then look types up by name in those lists and compare members
// with the demo data's values.
struct DemoCombat : CombatWorld {
    void SetUp() override {
        CombatWorld::SetUp();
        // A fatal failure inside a helper only returns from that helper; the wrapper makes SetUp
        // stop too, so nothing below runs on a half-written tree.
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        HXFileClass file(Md("RULES", ".INI").c_str());
        ASSERT_TRUE(ini.Load(file, false));
        // Diagnostics written to stderr while the art and the rules are read end up in log instead
        // of the test output.
        testing::internal::CaptureStderr();
        RulesClass::Load_Art_INI();
        Rule->Initialize(ini);
        log = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        // Destroys the archive object before the base class tears its world down.
        local.reset();
        CombatWorld::TearDown();
    }
    static WarheadTypeClass& Warhead(char const* name) {
        int const index = WarheadTypeClass::From_Name(name);
        EXPECT_GE(index, 0) << name;
        return *Warheads[index];
    }
    // Comparing the joined names checks count, order and spelling at once.
    static std::string Anims(TypeList<AnimTypeClass const*> const& list) {
        return combat_values::Names(list);
    }
    tv2test::GameTree tree;
    std::unique_ptr<MixFileClass> local;
};

TEST_F(DemoCombat, TheWarheadsHoldTheirSpreadsMultipliersAndExplosions) {
    WarheadTypeClass& sa = Warhead("DSA");
    EXPECT_EQ(sa.CellSpread, 0.5f);
    for (double verses : sa.Verses) EXPECT_EQ(verses, 1.0);
    EXPECT_EQ(Anims(sa.AnimList), "DPIFF");
    WarheadTypeClass& ap = Warhead("DAP");
    EXPECT_EQ(ap.CellSpread, 1.0f);
    EXPECT_EQ(ap.PercentAtMax, 0.5f);
    double const verses[] = {0.25, 0.5, 1, 1, 0.9, 0.7, 1, 1, 0.25, 1, 1};
    // 0.9 and 0.7 have no exact binary form, so the expected value takes the same rounding through
    // float as the stored one; a plain double 0.9 would not compare equal.
    for (int i = 0; i < ARMOR_COUNT; ++i) EXPECT_EQ(ap.Verses[i], double(float(verses[i]))) << i;
    EXPECT_FALSE(ap.IsOrganicOnly);
    EXPECT_EQ(Anims(ap.AnimList), "DEXPS,DEXPM");
    WarheadTypeClass& he = Warhead("DHE");
    EXPECT_EQ(he.CellSpread, 1.5f);
    EXPECT_EQ(he.PercentAtMax, 0.25f);
    EXPECT_EQ(Anims(he.AnimList), "DEXPS,DEXPM,DEXPL");
    // The animations are the effects contributor's, read from the art before the warheads name them.
    ASSERT_EQ(he.AnimList.Count(), 3);
    // Compares addresses: the Next of DEXPS must be the very DPIFF object that DSA lists.
    EXPECT_EQ(he.AnimList[0]->Next, sa.AnimList[0]);
    EXPECT_TRUE(he.AnimList[1]->Crater);
    EXPECT_TRUE(he.AnimList[2]->Scorch);
    // Both warheads name DEXPM second and must share one object.
    EXPECT_EQ(ap.AnimList[1], he.AnimList[1]);
}

TEST_F(DemoCombat, TheWeaponsHoldTheirKeysInTheirUnits) {
    EXPECT_EQ(Rule->Gravity, 6);
    // The tank names the cannon; the rifle and the missile wait for a type that names them.
    ASSERT_GE(WeaponTypeClass::From_Name("DCANNON"), 0);
    for (char const* name : {"DRIFLE", "DMISSILE"}) {
        if (WeaponTypeClass::From_Name(name) < 0) {
            ASSERT_TRUE(WeaponTypeClass::Find_Or_Make(name)->Read_INI(ini));
        }
    }
    // The speed column counts only for DMISSILE; the zeros in the other rows are never compared.
    struct Case {
        char const* name;
        int damage, rof, range, speed, burst;
        char const* projectile;
        char const* warhead;
        char const* anim;
    } const cases[] = {
        {"DRIFLE", 15, 20, 1024, 0, 1, "DINVISO", "DSA", "DMUZZLE"},
        {"DCANNON", 60, 50, 1472, 0, 1, "DSHELL", "DAP", "DGUNFIRE"},
        {"DMISSILE", 40, 60, 1536, 76, 2, "DROCKET", "DHE", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // All three names are in the list by now, so the index cannot be negative.
        WeaponTypeClass const& weapon = *Weapons[WeaponTypeClass::From_Name(c.name)];
        EXPECT_EQ(weapon.Damage, c.damage);
        EXPECT_EQ(weapon.ROF, c.rof);
        EXPECT_EQ(weapon.Range, c.range);
        EXPECT_EQ(weapon.Burst, c.burst);
        EXPECT_EQ(combat_values::Name_Of(weapon.Projectile), c.projectile);
        EXPECT_EQ(weapon.Warhead, &Warhead(c.warhead));
        EXPECT_EQ(Anims(weapon.Anim), c.anim);
        // Only a projectile that turns keeps the speed read; the ballistic ones get theirs later.
        if (std::string(c.name) == "DMISSILE") {
            EXPECT_EQ(weapon.Speed, c.speed);
        }
    }
}

} // namespace
