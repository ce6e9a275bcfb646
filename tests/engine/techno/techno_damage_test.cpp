// A techno hurt, killed and credited, and changing hands: the damage after armour and
// immunities, delayed kills, berserk hits, the debris walk, kill credit and veterancy, capture's
// bookkeeping and the special states.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/random.h"
#include "foundation/veterancy.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "save/register.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"
#include "houses/houstype.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"

namespace techno_damage_test {

// A vehicle whose turret weapon and passing steps of its death the test can see.
class Watched : public UnitClass {
public:
    using UnitClass::UnitClass;
    // With no weapon in TurretSlot this answers null, so a Watched tank counts as having no turret
    // weapon until a test fills the slot. The bunker, passenger range and base defence tests arm
    // their tanks this way without touching the shared type.
    WeaponDataStruct const* GetTurretWeapon() const override {
        return TurretSlot.WeaponType != nullptr ? &TurretSlot : nullptr;
    }
    // The step is recorded and nothing else: the base class's Stun is not called, so whatever it
    // does to a unit does not happen to a Watched one.
    void Stun() override { Trace->push_back(Step("stun")); }
#if TV2_EDITION_QM
    // The line is written before the base class runs, so it shows the damage as it arrives, before
    // armour, and the sounds made before this hit adds its own. A unit with no strength left
    // writes no line, which keeps a blast that also reaches a wreck out of the trace; the call
    // still goes through.
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused = false, HouseClass* house = nullptr) override {
        if (Strength > 0) Trace->push_back(Step("hit for " + std::to_string(damage)));
        return UnitClass::Take_Damage(damage, distance, warhead, source, ignore, unused, house);
    }
#else
    // Same recording as above for the edition whose Take_Damage has no house parameter. The
    // signature has to match the base exactly, or override fails to compile.
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore, bool unused = false) override {
        if (Strength > 0) Trace->push_back(Step("hit for " + std::to_string(damage)));
        return UnitClass::Take_Damage(damage, distance, warhead, source, ignore, unused);
    }
#endif
    // This step carries no sound or debris counts, because the war factory test counts entries
    // exactly equal to "idle".
    bool Enter_Idle_Mode(bool initial, bool resume) override {
        Trace->push_back("idle");
        return UnitClass::Enter_Idle_Mode(initial, resume);
    }
    // A step with the sounds and debris made so far, which places them between the steps.
    static std::string Step(std::string const& what) {
        return what + " (" + std::to_string(tv2test::HeardSounds.Count()) + " sounds, " +
               std::to_string(Anims.Count()) + " debris)";
    }
    // The message is noted but not passed to the base class, so linked objects do not receive it
    // from a Watched unit. A test that needs a link partner to react cannot use this class as it
    // is.
    void SendToEachLink(RadioMessageType message) override {
        Trace->push_back(Step("links told " + std::to_string(int(message))));
    }
#if TV2_EDITION_QM
    // Two lines bracket the base call: the first shows when the credit comes among the sounds and
    // debris, the second reads UnitsLost afterwards and so proves the loss was already counted
    // when the call returned.
    void RegisterDestruction(TechnoClass* killer) override {
        Trace->push_back(Step("credited"));
        UnitClass::RegisterDestruction(killer);
        Trace->push_back("counted: lost " + std::to_string(House != nullptr ? House->UnitsLost : 0));
    }
#else
    void Record_The_Kill(TechnoClass* killer) override {
        Trace->push_back(Step("credited"));
        UnitClass::Record_The_Kill(killer);
        Trace->push_back("counted: lost " + std::to_string(House != nullptr ? House->UnitsLost : 0));
    }
#endif
    WeaponDataStruct TurretSlot = {};
    std::vector<std::string> Kept;
    // By default each unit writes to its own Kept. A test that points several units at one vector
    // gets their steps in a single sequence, which is how the order between a victim, its
    // passenger and a neighbour is checked.
    std::vector<std::string>* Trace = &Kept;
};

// Ground for the damage tests: rules with round numbers, a plain warhead, and global lists emptied
// around each case. The high MaxDamage leaves hits of 1000 uncapped, and VeteranArmor of 1.5 is
// the divisor behind the veteran rows of the armour test.
struct Hurt : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Rule->MaxDamage = 1000000;
        Rule->VeteranArmor = 1.5;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Shell = WarheadTypeClass::Find_Or_Make("TSHELL");
        // HeardSounds and Frame are global and outlive a test. The sound counts below are absolute
        // and the timers are measured from Frame, so both have to start at zero.
        tv2test::HeardSounds.Clear();
        Frame = 0;
    }
    // The loop relies on an animation's destructor taking it out of Anims, so that index 0 is a
    // new one each time and the count falls to zero. The base TearDown comes last because the
    // steps before it still use objects of the fixture, such as Own.
    void TearDown() override {
        while (Anims.Count() > 0) delete Anims[0];
        // The country goes with the rules world.
        Own->Class = nullptr;
        Battlefield::TearDown();
    }

    // Puts a unit of the shared Tank type on the map, so the type must be set up before the call
    // if the unit is to start with those values. EXPECT is used because ASSERT cannot return from
    // a function that yields a value. Units meant to stay in limbo are made with new instead.
    Watched* Make(HouseClass* house, int x = 5, int y = 5) {
        Watched* unit = new Watched(Tank, house);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }

    // Damage is passed by reference because Take_Damage writes back what the hit came to, and many
    // tests read it afterwards. A null warhead means Shell, and a null source means a hit from
    // nobody, with no house behind it either.
    ResultType Hit(TechnoClass* victim, int& damage, TechnoClass* source = nullptr, bool ignore = false,
                   int distance = 0, WarheadTypeClass* warhead = nullptr) {
        WarheadTypeClass* const head = warhead != nullptr ? warhead : Shell;
#if TV2_EDITION_QM
        return victim->Take_Damage(damage, distance, head, source, ignore, false,
                                   source != nullptr ? source->House : nullptr);
#else
        return victim->Take_Damage(damage, distance, head, source, ignore, false);
#endif
    }

    WarheadTypeClass* Shell = nullptr;
    // The country whose vehicles' armour factor a case sets.
    HouseTypeClass* Country = nullptr;
};

TEST_F(Hurt, ArmourDividesTheHitAndAnyPositiveHitTakesOne) {
    // The veteran rows depend on this ability being granted by the type; the rookie row shows that
    // the ability alone, without the rank, changes nothing.
    Tank->VeteranAbilities[ABILITY_STRONGER] = true;
    struct Case {
        char const* What;
        double House;
        double Own;
        bool Veteran;
        bool Ignore;
        int Arriving;
        int Taken;
    };
    // The factors multiply into one divisor and the quotient is truncated: 10 / 1.5 = 6.67 gives
    // 6, 10 / 4 gives 2, 10 / (2 x 1.5) gives 3. In the sixth row 3 / (4 x 4 x 1.5) = 0.125 would
    // truncate to 0 and is raised to 1. The last row has the same factors but ignores them.
    for (Case const& c : {
             Case{"a veteran's armour", 1.0, 1.0, true, false, 10, 6},
             Case{"a rookie takes it whole", 1.0, 1.0, false, false, 10, 10},
             Case{"the house's factor", 2.0, 1.0, false, false, 10, 5},
             Case{"the crate's factor", 1.0, 4.0, false, false, 10, 2},
             Case{"both with the veteran's", 2.0, 1.0, true, false, 10, 3},
             Case{"never below one", 4.0, 4.0, true, false, 3, 1},
             Case{"defences ignored", 4.0, 4.0, true, true, 10, 10},
         }) {
        SCOPED_TRACE(c.What);
        // The country is made in the first pass and reused by the later ones; each row just
        // changes its factor. TearDown takes it off the house again.
        if (Country == nullptr) Country = new HouseTypeClass("ARMOURED");
        Country->ArmorUnitsMult = float(c.House);
        Own->Class = Country;
        Watched* unit = Make(Own);
        unit->ArmorMultiplier = c.Own;
        unit->Veterancy.Set_Veteran(c.Veteran);
        int damage = c.Arriving;
        EXPECT_EQ(Hit(unit, damage, nullptr, c.Ignore), RESULT_DAMAGED);
        EXPECT_EQ(damage, c.Taken);
        EXPECT_EQ(unit->Strength, 300 - c.Taken);
        delete unit;
    }
}

// The two ways to refuse a hit differ in what they leave in damage: an immunity to the warhead
// writes 0, while a hit from the same type returns early with the 40 still there. Callers that
// read damage after RESULT_NONE see that difference, so both are pinned.
TEST_F(Hurt, ImmunitiesRefuseTheHitAndASameTypeHitIsIgnored) {
    Watched* unit = Make(Own);
    Watched* twin = Make(Own, 7, 7);
    WarheadTypeClass* rays = WarheadTypeClass::Find_Or_Make("TRAYS");
    rays->Radiation = true;
    Tank->ImmuneToRadiation = true;
    int damage = 40;
    EXPECT_EQ(Hit(unit, damage, nullptr, false, 0, rays), RESULT_NONE);
    EXPECT_EQ(damage, 0);
    EXPECT_EQ(unit->Strength, 300);

    Tank->TypeImmune = true;
    damage = 40;
    EXPECT_EQ(Hit(unit, damage, twin), RESULT_NONE);
    EXPECT_EQ(damage, 40) << "a same-type hit leaves the damage as it came";
    EXPECT_EQ(unit->Strength, 300);
#if TV2_EDITION_QM
    // The twin shares the type as well as the house. With TypeImmune left on, the same-type rule
    // would answer first and damage would stay at 40, so it is switched off to let the allies rule
    // be seen.
    Tank->TypeImmune = false;
    Shell->AffectsAllies = false;
    damage = 40;
    EXPECT_EQ(Hit(unit, damage, twin), RESULT_NONE);
    EXPECT_EQ(damage, 0) << "a friendly hit of a warhead that spares allies";
    WarheadTypeClass* venom = WarheadTypeClass::Find_Or_Make("TVENOM");
    venom->Poison = true;
    Tank->ImmuneToPoison = true;
    damage = 40;
    // No source is given, so neither the same-type rule nor the allies rule can be what refuses
    // this hit.
    EXPECT_EQ(Hit(unit, damage, nullptr, false, 0, venom), RESULT_NONE);
    EXPECT_EQ(damage, 0);
    EXPECT_EQ(unit->Strength, 300);
#endif
}

TEST_F(Hurt, AHitAngersTheOwnerByTheShareOfTheCostItTook) {
    // The fixture's houses have no country, so no records of each other: the owner gets one.
    Own->AngerNodes.Add(AngerStruct{Enemy, 0});
    Tank->Cost = 900;
    Watched* unit = Make(Own);
    Watched* source = Make(Enemy, 8, 8);
    int damage = 100;
    EXPECT_EQ(Hit(unit, damage, source), RESULT_DAMAGED);
    // 900 x 100 / 300.
    EXPECT_EQ(Own->AngerNodes[0].Anger, 300);
    EXPECT_EQ(Own->Enemy, Enemy->ID) << "the only house it is angry at";
    EXPECT_TRUE(unit->HasBeenAttacked);
    // 700 x 46 / 300 = 107.3, truncated.
    Tank->Cost = 700;
    // The unit has 200 health left after the first hit, yet the share is still taken of the type's
    // full 300, so the anger of a hit does not grow as the victim weakens.
    damage = 46;
    Hit(unit, damage, source);
    EXPECT_EQ(Own->AngerNodes[0].Anger, 300 + 107);
    // A type of no strength has no share: no anger, no division.
    Tank->Strength = 0;
    // With Tank->Strength at 0 the formula would divide by zero. The expected total stays at 407,
    // the sum of the two earlier hits.
    damage = 10;
    Hit(unit, damage, source);
    EXPECT_EQ(Own->AngerNodes[0].Anger, 407);
    Own->AngerNodes.Clear();
}

TEST_F(Hurt, AHitCostsReadinessByItsShareOfTheStrength) {
    Tank->DamageReducesReadiness = true;
    Tank->ReadinessReductionMultiplier = 1.0f;
    Tank->Ammo = 10;
    struct Case {
        int Strength;
        int Ammo;
        int Hit;
        int Left;
    };
    // 10 - 60 / 300 x 1 x 10 = 8; a loss past the stock stops at 0; a type of no strength loses
    // nothing rather than dividing by zero.
    for (Case const& c : {Case{300, 10, 60, 8}, Case{300, 1, 150, 0}, Case{0, 10, 60, 10}}) {
        // The type's strength is set before the unit is made, and the unit then gets 200 health of
        // its own, enough to outlive both 60 and 150 even when the type has none. In the second
        // row the loss is 150 / 300 x 10 = 5, counted from the type's ammo of 10 and not from the
        // single round left, so it passes the stock and stops at 0.
        Tank->Strength = c.Strength;
        Watched* unit = Make(Own);
        unit->Strength = 200;
        unit->Ammo = c.Ammo;
        int damage = c.Hit;
        // Defences are ignored so that the damage behind the share is exactly the number in the
        // row.
        Hit(unit, damage, nullptr, true);
        EXPECT_EQ(unit->Ammo, c.Left) << c.Strength << " hit for " << c.Hit;
        delete unit;
    }
}

TEST_F(Hurt, TheDamageSoundIsHeardTwicePerDamagingHit) {
    Tank->DamageSound = 17;
    Watched* unit = Make(Own);
    int damage = 10;
    EXPECT_EQ(Hit(unit, damage), RESULT_DAMAGED);
    // Two entries for one hit is the expected behaviour here, not a tolerance. The step-by-step
    // death test depends on it too: its sound count goes from 2 to 4 through one hit on the
    // neighbour.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 17);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 17);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(unit->Center_Coord()));
}

// A hit of 100 on a building of 50 would kill at once. With a delay-kill warhead and an eligible
// type the answer is RESULT_GONE instead, the health is held at 1 and a timer carries the death.
// The delay runs from DelayKillFrames at the centre to that times DelayKillAtMax at the edge of
// the spread, here 100 to 200 frames over 256 units.
TEST_F(Hurt, AFatalDelayKillHitHoldsTheBuildingAtOneHealth) {
    BuildingTypeClass* plant = new BuildingTypeClass("TPLANT");
    plant->Strength = 50;
    plant->EligibleForDelayKill = true;
    WarheadTypeClass* slow = WarheadTypeClass::Find_Or_Make("TSLOW");
    slow->CausesDelayKill = true;
    slow->DelayKillFrames = 100;
    slow->DelayKillAtMax = 2.0f;
    slow->CellSpread = 1.0f;
    BuildingClass* building = new BuildingClass(plant, Own);
    int damage = 100;
    EXPECT_EQ(Hit(building, damage, nullptr, false, 128, slow), RESULT_GONE);
    EXPECT_EQ(building->Strength, 1);
    EXPECT_TRUE(building->IsDelayKillPending);
    // 100 + 128 x (200 - 100) / 256.
    EXPECT_EQ(building->DelayKillTimer.Value(), 150);
    // A second hit whose delay would be longer keeps the first timer.
    Frame = 20;
    building->Strength = 1;
    damage = 100;
    EXPECT_EQ(Hit(building, damage, nullptr, false, 256, slow), RESULT_GONE);
    // At frame 20 the first timer has 150 - 20 = 130 frames left. The new hit, at the full spread
    // of 256, would ask for 200, which is longer, so the running timer stands.
    EXPECT_EQ(building->DelayKillTimer.Value(), 130);
    // A shorter one replaces it; no spread at all is the plain delay.
    slow->CellSpread = 0.0f;
    // With no spread the distance of 256 no longer stretches the delay, which is then 100. That is
    // below the 130 still left, so this time the timer is replaced.
    slow->PercentAtMax = 1.0f;
    damage = 100;
    EXPECT_EQ(Hit(building, damage, nullptr, false, 256, slow), RESULT_GONE);
    EXPECT_EQ(building->DelayKillTimer.Value(), 100);
}

#if TV2_EDITION_QM
// A psychedelic warhead turns its damage into frames of madness instead of lost health: 120 damage
// gives 120 frames. A further hit sets the count anew, so 45 replaces 120 and is not added to it,
// and a shorter hit can cut the state short.
TEST_F(Hurt, ABerserkHitDrivesTheTechnoToHuntAndASecondOnlyRenewsTheFrames) {
    WarheadTypeClass* madness = WarheadTypeClass::Find_Or_Make("TMAD");
    madness->Psychedelic = true;
    Watched* unit = Make(Own);
    Watched* source = Make(Enemy, 8, 8);
    int damage = 120;
    EXPECT_EQ(Hit(unit, damage, source, false, 0, madness), RESULT_DAMAGED);
    EXPECT_TRUE(unit->IsBerserk);
    EXPECT_EQ(unit->BerserkFrames, 120);
    EXPECT_EQ(unit->MissionQueue, MISSION_HUNT);
    EXPECT_EQ(unit->Strength, 300) << "no health is lost";
    // Emptied by hand so that the next check can tell whether the second hit queues the hunt
    // again; it does not, since the unit is already berserk.
    unit->MissionQueue = MISSION_NONE;
    damage = 45;
    EXPECT_EQ(Hit(unit, damage, source, false, 0, madness), RESULT_DAMAGED);
    EXPECT_EQ(unit->BerserkFrames, 45);
    EXPECT_EQ(unit->MissionQueue, MISSION_NONE);
    // An allied house's hit is ignored, the damage left as it came.
    Watched* friendly = Make(Own, 9, 9);
    // The source belongs to the same house as the target, and that it is itself berserk makes no
    // difference.
    damage = 30;
    EXPECT_EQ(Hit(friendly, damage, unit, false, 0, madness), RESULT_NONE);
    EXPECT_EQ(damage, 30);
    EXPECT_FALSE(friendly->IsBerserk);
}
#endif

// The scenario generator after the draws a death should make, for comparing with the real one.
struct Draws {
    Random2Class Copy;
    explicit Draws(Random2Class const& from) : Copy(from) {}
    bool Same_As(Random2Class const& other) const {
        if (Copy.Position != other.Position || Copy.TapPosition != other.TapPosition) return false;
        for (int i = 0; i < Random2Class::TABLE_SIZE; i++)
            if (Copy.Table[i] != other.Table[i]) return false;
        return true;
    }
};

TEST_F(Hurt, TheDebrisWalkEndsAfterAPassThatMadeNoDebris) {
    VoxelAnimTypeClass* const none = nullptr;
    struct Case {
        char const* What;
        std::vector<int> Maximums;
    };
    for (Case const& c : {Case{"two zero maximums", {0, 0}}, Case{"one maximum missing", {0}},
                          Case{"no maximums at all", {}}}) {
        SCOPED_TRACE(c.What);
        Tank->DebrisTypes.Clear();
        Tank->DebrisTypes.Add(none);
        Tank->DebrisTypes.Add(none);
        Tank->DebrisMaximums.Clear();
        // A type without an entry in DebrisMaximums counts as having a maximum of 0. It still
        // takes its draw, which is why all three rows expect the same sequence.
        for (int most : c.Maximums) Tank->DebrisMaximums.Add(most);
        Tank->MinDebris = 3;
        Tank->MaxDebris = 4;
        Watched* unit = Make(Own);
        // The copy is taken after Make, so draws made while the unit is created and placed are not
        // counted. It must also be taken before the hit, since the death moves the real generator.
        Draws expected(Scen->RandomNumber);
        // The count, then one draw per type of the single pass.
        EXPECT_EQ(expected.Copy(3, 3), 3);
        expected.Copy();
        expected.Copy();
        // Three pieces are wanted but no type can supply any. Without the rule that a barren pass
        // ends the walk, it would go round for ever; the compared generator shows that it stopped
        // after one pass.
        int damage = 1000;
        EXPECT_EQ(Hit(unit, damage), RESULT_DESTROYED);
        EXPECT_TRUE(expected.Same_As(Scen->RandomNumber));
        delete unit;
    }
}

TEST_F(Hurt, VoxelDebrisIsThrownByTypeForTheOwnerAtLeastOneForEachDrawnKind) {
    VoxelAnimTypeClass* a = VoxelAnimTypeClass::Find_Or_Make("HVXA");
    VoxelAnimTypeClass* b = VoxelAnimTypeClass::Find_Or_Make("HVXB");
    Tank->DebrisTypes.Clear();
    Tank->DebrisTypes.Add(a);
    Tank->DebrisTypes.Add(b);
    Tank->DebrisMaximums.Clear();
    Tank->DebrisMaximums.Add(2);
    Tank->DebrisMaximums.Add(1);
    // The upper bound is one above the largest count, so 3 and 5 mean three or four pieces.
    Tank->MinDebris = 3;
    Tank->MaxDebris = 5;
    int pieces = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Watched* unit = Make(Own);
        // The generator is reseeded after Make for the same reason the copy is taken there:
        // nothing but the death may draw from it between this line and the comparison.
        Scen->RandomNumber = Random2Class(seed * 613u);
        // The walk as the rules give it; each piece's launch makes four draws and its spin axis
        // three ranged ones.
        Random2Class copy = Scen->RandomNumber;
        std::vector<VoxelAnimTypeClass const*> want;
        int left = copy(3, 4);
        // The walk alternates between the two types while pieces are left. Two barren draws in a
        // row, one for each type, end it. For example, with 4 left, a draw of 2 leaves 2, then 1
        // from the second type leaves 1, and another 2 from the first is cut to the last piece.
        for (int at = 0, barren = 0; left > 0 && barren < 2; at = (at + 1) % 2) {
            unsigned const raw = unsigned(copy());
            // The raw draw may be negative and its magnitude is needed. Negating in unsigned
            // arithmetic is defined even for the smallest int, where a signed negation would
            // overflow.
            unsigned const magnitude = int(raw) < 0 ? 0u - raw : raw;
            // The remainder is taken by the maximum plus one, so a maximum of 2 gives 0, 1 or 2
            // pieces, and 0 is what makes a type barren.
            int const drawn = int(magnitude % unsigned(Tank->DebrisMaximums[at] + 1));
            int const taken = drawn < left ? drawn : left;
            if (drawn >= 1) {
                for (int n = 0; n < (taken > 1 ? taken : 1); ++n) {
                    want.push_back(at == 0 ? a : b);
                    // The values do not matter here, but they have to be drawn: each piece's
                    // launch advances the same generator, and skipping them would throw off the
                    // draw for the next type.
                    for (int k = 0; k < 4; ++k) copy();
                    for (int k = 0; k < 3; ++k) copy(-65535, 65535);
                }
                barren = 0;
            } else {
                ++barren;
            }
            left -= taken;
        }
        int damage = 1000;
        EXPECT_EQ(Hit(unit, damage), RESULT_DESTROYED);
        std::vector<VoxelAnimTypeClass const*> made;
        for (int i = 0; i < VoxelAnims.Count(); ++i) {
            made.push_back(VoxelAnims[i]->Type);
            EXPECT_EQ(VoxelAnims[i]->OwnerHouse, unit->House);
        }
        // Both the kinds and their order are compared. This needs VoxelAnims to hold nothing but
        // this death's pieces, so the list is cleared after each seed.
        EXPECT_EQ(made, want);
        pieces += int(made.size());
        VoxelAnimClass::Init_Clear();
        delete unit;
    }
    // A guard against an empty success: if neither the walk nor the game threw anything, the
    // comparisons above would still pass.
    EXPECT_GT(pieces, 12);
    Tank->DebrisTypes.Clear();
    Tank->DebrisMaximums.Clear();
}

// The highest count is one below MaxDebris: 0 and 1 give the range 0 to 0, 2 and 3 give 2 to 2.
// With both at 0 the upper end would be -1, and the result has to be no debris at all.
TEST_F(Hurt, DebrisAnimationsAreCountedFromMinimumToOneBelowMaximum) {
    AnimTypeClass* bits = new AnimTypeClass("TBITS");
    Tank->DebrisAnims.Add(bits);
    struct Case {
        int Min;
        int Max;
        int Made;
    };
    for (Case const& c : {Case{0, 1, 0}, Case{2, 3, 2}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.Min) + " to " + std::to_string(c.Max));
        Tank->MinDebris = c.Min;
        Tank->MaxDebris = c.Max;
        Watched* unit = Make(Own);
        // Animations from earlier rows are still in the list, so the count and the height check
        // both start from this mark.
        int const before = Anims.Count();
        int damage = 1000;
        EXPECT_EQ(Hit(unit, damage), RESULT_DESTROYED);
        EXPECT_EQ(Anims.Count() - before, c.Made);
        for (int i = before; i < Anims.Count(); i++) {
            EXPECT_EQ(Anims[i]->Location.Z, unit->Center_Coord().Z + 20) << "raised above the centre";
        }
        delete unit;
    }
}

TEST_F(Hurt, ADeathPlaysItsStepsInOrder) {
    Tank->VoiceDie.Add(31);
    Tank->DieSound.Add(32);
    Tank->Cost = 500;
    Watched* victim = Make(Own);
    Watched* killer = Make(Enemy, 9, 9);
    std::vector<std::string> trace;
    // Just the victim writes here. The killer keeps its own trace, so nothing it does can slip in
    // between the steps.
    victim->Trace = &trace;
    int damage = 1000;
    EXPECT_EQ(Hit(victim, damage, killer), RESULT_DESTROYED);
    // Marks the moment Take_Damage returned. Being last in the expected list, it shows that all
    // the steps, the removal from the map included, happen inside the one call.
    trace.push_back("answered");
    // The hit shows the full 1000 although the tank has 300 health, because the line is written
    // before the base class handles it. The credit comes before any sound, and the voice and death
    // sound are both out before the contacts are told.
    std::vector<std::string> const expected = {
        "hit for 1000 (0 sounds, 0 debris)", "credited (0 sounds, 0 debris)", "counted: lost 1",
        "links told 3 (2 sounds, 0 debris)", "stun (2 sounds, 0 debris)",
        // The wreck leaves the map: its contacts are told once more as it goes.
        "links told 3 (2 sounds, 0 debris)", "answered"};
    ASSERT_EQ(trace.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(trace[i], expected[i]) << "line " << i;
    // The dying voice for the player's own house, then the death sound.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 31);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 32);
    // The kill is counted for both houses.
    EXPECT_EQ(Own->UnitsLost, 1);
    // UnitsKilled is held by the killer's house and indexed by the victim's house, while UnitsLost
    // above is one plain count. The points equal the victim's cost of 500.
    EXPECT_EQ(Enemy->UnitsKilled[Own->ID], 1);
    EXPECT_EQ(Enemy->Points, 500);
    EXPECT_EQ(Own->LastAttacker, Enemy->ID);
    // The killer's destroyed-vehicles tracker has the one kill, under the tank's type.
    EXPECT_EQ(Enemy->Statistics[6].UnitTotals[Tank->Fetch_Heap_ID()], 1);
    EXPECT_EQ(Enemy->Statistics[6].Get_Unit_Total(), 1);
    EXPECT_EQ(Own->Statistics[6].Get_Unit_Total(), 0);
}

// The demo's tank killed by its cannon: each line as the steps of a death come, with the sounds
// and debris made by then, written out from the order of those steps.
TEST_F(Hurt, ADemoTankKilledByACannonShotDiesStepByStep) {
    DWORD cookie = 0;
    // A class factory for bullets is registered with COM for the length of the test, and the
    // cookie is what revokes it at the end. Both tests in which a death weapon goes off do this
    // first.
    ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
    UnitTypeClass* dtank = new UnitTypeClass("DTANK");
    dtank->Strength = 300;
    dtank->Turret = true;
    dtank->Cost = 900;
    dtank->Explodes = true;
    dtank->DeathWeaponDamageModifier = 0.5f;
    dtank->VoiceDie.Add(51);
    dtank->DieSound.Add(52);
    dtank->DamageSound = 53;
    dtank->MinDebris = 2;
    dtank->MaxDebris = 3;
    AnimTypeClass* bits = new AnimTypeClass("TDBITS");
    dtank->DebrisAnims.Add(bits);
    WarheadTypeClass* ap = WarheadTypeClass::Find_Or_Make("TDAP");
    ap->CellSpread = 1.0f;
    WeaponTypeClass* cannon = WeaponTypeClass::Find_Or_Make("TDCANNON");
    cannon->Damage = 60;
    cannon->Warhead = ap;
    cannon->Projectile = BulletTypeClass::Find_Or_Make("TDSHELL");
    dtank->DeathWeapon = cannon;
    dtank->GetWeapon(0).WeaponType = cannon;

    std::vector<std::string> trace;
    Watched* victim = new Watched(dtank, Own);
    ASSERT_TRUE(victim->Unlimbo(Centre(20, 20), DirType{0, 0}));
    // The passenger is attached to the cargo without ever being placed on the map. It dies through
    // its transport's death and not from a hit, so the trace has a credit for it but no "hit for"
    // line.
    Watched* rider = new Watched(dtank, Own);
    victim->Cargo.Attach(rider);
    Watched* bystander = new Watched(dtank, Enemy);
    ASSERT_TRUE(bystander->Unlimbo(Centre(21, 20), DirType{0, 0}));
    // The blast is expected to reach the neighbour one cell away. Checking that the cell really
    // lists it keeps a missing "hit for 30" from being blamed on the weapon when the placing was
    // at fault.
    ASSERT_EQ(Map[Cell(21, 20)].OccupierPtr, bystander);
    // Placed well outside the one-cell blast and left with its own trace, so that it takes no part
    // in the sequence beyond being credited.
    Watched* killer = new Watched(dtank, Enemy);
    ASSERT_TRUE(killer->Unlimbo(Centre(30, 26), DirType{0, 0}));
    for (Watched* one : {victim, rider, bystander}) one->Trace = &trace;
    // Below the cannon's 60, so a single ordinary shot kills. The trace still shows 60, the damage
    // as it arrived.
    victim->Strength = 50;
    tv2test::HeardSounds.Clear();
    int const debris_before = Anims.Count();
    // The steps print the absolute debris count, so the expected strings hold only if it starts at
    // zero.
    ASSERT_EQ(debris_before, 0);

    int damage = cannon->Damage;
    EXPECT_EQ(Hit(victim, damage, killer, false, 0, ap), RESULT_DESTROYED);
    trace.push_back("answered " + std::to_string(int(RESULT_DESTROYED)));
    // The counts place each step. Debris exists before the passenger is credited, and the death
    // weapon fires after that. The sounds rise from 2 to 4 at the end because the surviving
    // neighbour plays its damage sound twice; the victim, killed outright, plays none.
    std::vector<std::string> const expected = {
        // The shot takes what health is left, and the object layer credits the killer.
        "hit for 60 (0 sounds, 0 debris)",
        "credited (0 sounds, 0 debris)",
        "counted: lost 1",
        // The dying voice and the death sound, the contacts told, the stun.
        "links told 3 (2 sounds, 0 debris)",
        "stun (2 sounds, 0 debris)",
        // Two debris (2 to 3 - 1), then the passenger goes first, credited to the killer...
        "credited (2 sounds, 2 debris)",
        "counted: lost 2",
        // ...and the death weapon's blast at the centre reaches the neighbour for 60 x 0.5.
        "hit for 30 (2 sounds, 2 debris)",
        // The wreck leaves the map, its contacts told as it goes.
        "links told 3 (4 sounds, 2 debris)",
        "answered 4",
    };
    EXPECT_EQ(trace, expected);
    // The neighbour's damage sounds follow in the same list, so just the first two entries are
    // checked, and a minimum is asserted instead of an exact count.
    ASSERT_GE(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Place_Play(51, victim->Center_Coord())));
    EXPECT_EQ(tv2test::HeardSounds[1], (tv2test::Place_Play(52, victim->Center_Coord())));
    EXPECT_EQ(victim->Cargo.How_Many(), 0);
    EXPECT_FALSE(rider->IsAlive);
    EXPECT_EQ(Enemy->UnitsKilled[Own->ID], 2);
    // Victim and passenger are worth 900 each, so the passenger's death is scored in full for the
    // killer as well.
    EXPECT_EQ(Enemy->Points, 1800);
    EXPECT_EQ(victim->FireDeathWeapon(0), 30) << "the weapon's damage by the modifier";
    CoRevokeClassObject(cookie);
}

// Falling and water have to come together: a fall onto land and a death while standing in water
// each still leave two pieces of debris and set off the death weapon.
TEST_F(Hurt, AFallOntoWaterLeavesNoDebrisAndFiresNoDeathWeapon) {
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
    AnimTypeClass* bits = new AnimTypeClass("TWBITS");
    Tank->DebrisAnims.Add(bits);
    Tank->MinDebris = 2;
    Tank->MaxDebris = 3;
    Tank->Explodes = true;
    Tank->DeathWeaponDamageModifier = 1.0f;
    WeaponTypeClass* charge = WeaponTypeClass::Find_Or_Make("TCHARGE");
    charge->Damage = 25;
    charge->Warhead = WarheadTypeClass::Find_Or_Make("TCHARGEWH");
    charge->Warhead->CellSpread = 1.0f;
    charge->Projectile = BulletTypeClass::Find_Or_Make("TCHARGEPR");
    Tank->DeathWeapon = charge;
    struct Case {
        char const* What;
        bool Falling;
        int Land;
        int Debris;
        size_t Hits;
    };
    for (Case const& c : {Case{"falling onto water", true, LAND_WATER, 0, 0},
                          Case{"falling onto land", true, LAND_CLEAR, 2, 1},
                          Case{"standing in water", false, LAND_WATER, 2, 1}}) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> trace;
        Map[Cell(20, 20)].Land = c.Land;
        Watched* victim = Make(Own, 20, 20);
        Watched* bystander = Make(Enemy, 21, 20);
        bystander->Trace = &trace;
        victim->IsFalling = c.Falling;
        int const before = Anims.Count();
        int damage = 1000;
        EXPECT_EQ(Hit(victim, damage), RESULT_DESTROYED);
        EXPECT_EQ(Anims.Count() - before, c.Debris);
        // The neighbour has 300 health and takes 25, so it survives and writes a single line for
        // the hit. The size of the trace is therefore the number of blasts that reached it.
        EXPECT_EQ(trace.size(), c.Hits) << "the death weapon's blast reaches the neighbour";
        // Both units are removed so that the next row can place new ones in the same two cells.
        // The land type is put back after the loop because later tests share the map.
        delete victim;
        delete bystander;
    }
    Map[Cell(20, 20)].Land = LAND_CLEAR;
    CoRevokeClassObject(cookie);
}

TEST_F(Hurt, ATechnoAlreadyDeadDoesNotDieAgain) {
    Tank->Cost = 400;
    Tank->DieSound.Add(61);
    Watched* victim = Make(Own);
    Watched* killer = Make(Enemy, 9, 9);
    int damage = 1000;
    EXPECT_EQ(Hit(victim, damage, killer), RESULT_DESTROYED);
    // Damage has to be set again since the first hit may have changed it. The dead unit refuses
    // the second blow outright, so neither the loss, the 400 points nor the death sound is
    // repeated.
    damage = 1000;
    EXPECT_EQ(Hit(victim, damage, killer), RESULT_NONE);
    EXPECT_EQ(Own->UnitsLost, 1);
    EXPECT_EQ(Enemy->Points, 400);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1) << "one death sound";
}

TEST_F(Hurt, AKillByAnAllyIsWorthNothingButIsStillALoss) {
    Tank->Cost = 500;
    Tank->Trainable = true;
    Own->Allies = 1 << Enemy->ID;
    Enemy->Allies = 1 << Own->ID;
    Watched* victim = Make(Own);
    Watched* killer = Make(Enemy, 9, 9);
    // With these settings a kill of an enemy of equal cost would be worth 500 / (500 x 3) = a
    // third of a rank, so the zero checked below comes from the alliance and not from the numbers.
    VeterancyClass::VeteranRatio = 3.0;
    VeterancyClass::VeteranCap = 2.0;
#if TV2_EDITION_QM
    // The credit is called directly, with no hit before it, so the test depends on neither damage
    // nor the steps of a death.
    victim->RegisterDestruction(killer);
#else
    victim->Record_The_Kill(killer);
#endif
    EXPECT_EQ(Enemy->Points, 0);
    EXPECT_EQ(killer->Veterancy.Veterancy, 0.0f);
    EXPECT_EQ(Own->UnitsLost, 1);
    EXPECT_EQ(Enemy->UnitsKilled[Own->ID], 1);
}

TEST_F(Hurt, VeterancyGrowsByTheVictimsValueOverTheKillersCostTimesTheRatio) {
    VeterancyClass::VeteranRatio = 3.0;
    VeterancyClass::VeteranCap = 2.0;
    UnitTypeClass* hunter = new UnitTypeClass("THUNTER");
    hunter->Cost = 700;
    hunter->Trainable = true;
    hunter->Strength = 100;
    UnitClass* killer = new UnitClass(hunter, Enemy);
    // Level is the killer's running total, not the gain of one kill. 1050 / 2100 gives 0.5; 525 /
    // 2100 doubled adds another 0.5; 700 / 2100 tripled adds 1 and reaches 2; the fourth kill
    // would make 3 and is held at the cap. The rows depend on their order.
    struct Kill {
        int Cost;
        int Rank; // 0 rookie, 1 veteran, 2 elite
        float Level;
    };
    // Each value over 700 x 3.0 = 2100: 1050 is a half; a veteran's counts twice, an elite's
    // three times; the cap holds it at 2.
    for (Kill const& k : {Kill{1050, 0, 0.5f}, Kill{525, 1, 1.0f}, Kill{700, 2, 2.0f}, Kill{700, 2, 2.0f}}) {
        UnitTypeClass* prey = new UnitTypeClass(("TPREY" + std::to_string(k.Cost)).c_str());
        prey->Cost = k.Cost;
        prey->Strength = 10;
        UnitClass* victim = new UnitClass(prey, Own);
        // The rank number is stored directly as the level: 0 is a rookie, 1 a veteran and 2 an
        // elite.
        victim->Veterancy.Veterancy = float(k.Rank);
#if TV2_EDITION_QM
        victim->RegisterDestruction(killer);
#else
        victim->Record_The_Kill(killer);
#endif
        EXPECT_EQ(float(killer->Veterancy.Veterancy), k.Level) << k.Cost;
        delete victim;
    }
    EXPECT_TRUE(killer->Veterancy.Is_Elite());
    // A free receiver learns nothing rather than an undefined amount.
    hunter->Cost = 0;
    killer->Veterancy.Veterancy = 0;
    UnitClass* last = new UnitClass(Tank, Own);
    Tank->Cost = 100;
#if TV2_EDITION_QM
    last->RegisterDestruction(killer);
#else
    last->Record_The_Kill(killer);
#endif
    EXPECT_EQ(float(killer->Veterancy.Veterancy), 0.0f);
}

#if TV2_EDITION_QM
TEST_F(Hurt, AKillerInATrainableOpenToppedTransportCreditsTheTransport) {
    VeterancyClass::VeteranRatio = 1.0;
    VeterancyClass::VeteranCap = 2.0;
    Tank->Cost = 1000;
    Tank->Trainable = true;
    UnitClass* transport = new UnitClass(Tank, Enemy);
    UnitClass* rider = new UnitClass(Tank, Enemy);
    // Both fields describe the open-topped ride: who carries the unit and that it fires from
    // inside. The gain of 1000 / (1000 x 1.0) = 1 goes wholly to the transport and the rider that
    // made the kill gets none.
    rider->Transporter = transport;
    rider->IsInOpenTopped = true;
    UnitClass* victim = new UnitClass(Tank, Own);
    victim->RegisterDestruction(rider);
    EXPECT_EQ(float(transport->Veterancy.Veterancy), 1.0f);
    EXPECT_EQ(float(rider->Veterancy.Veterancy), 0.0f);
}

TEST_F(Hurt, ADontScoreTechnoSpringsItsEventsButCountsNothing) {
    Tank->DontScore = true;
    Tank->Cost = 300;
    UnitClass* victim = new UnitClass(Tank, Own);
    UnitClass* killer = new UnitClass(Tank, Enemy);
    victim->RegisterDestruction(killer);
    EXPECT_EQ(Own->UnitsLost, 0);
    EXPECT_EQ(Enemy->Points, 0);
}
#endif

TEST_F(Hurt, WorthThreatRefundAndCrew) {
    Tank->Points = 7;
    Tank->ThreatPosed = 12;
    Tank->Crewed = true;
    UnitClass* unit = new UnitClass(Tank, Own);
    // Risk is the type's threat alone, while Value adds its points to it: 12 + 7 = 19.
    EXPECT_EQ(unit->Risk(), 12);
    EXPECT_EQ(unit->Value(), 19);
    EXPECT_EQ(unit->How_Many_Survivors(), 1);
    Tank->Crewed = false;
    EXPECT_EQ(unit->How_Many_Survivors(), 0);
    EXPECT_EQ(unit->Crew_Type(), nullptr);
}

// ---- Changing hands ----

struct Hands : Hurt {};

#if TV2_EDITION_QM
TEST_F(Hands, OnlyThePlayersOwnSelectedTechnoIsDeselected) {
    HouseClass* third = new HouseClass(nullptr);
    // House ids are set by hand and used as indexes and ally bits elsewhere in these tests, so the
    // third house takes one that neither Own nor Enemy is expected to share.
    third->ID = 2;
    Watched* mine = Make(Own);
    Watched* theirs = Make(Enemy, 8, 8);
    mine->IsSelected = true;
    theirs->IsSelected = true;
    EXPECT_TRUE(mine->Captured(Enemy, false));
    EXPECT_FALSE(mine->IsSelected);
    // The unit changes hands between two houses that are not the player's, so its selection is
    // left alone. Losing a selected unit of the player's own clears it, as the case before shows.
    EXPECT_TRUE(theirs->Captured(third, false));
    EXPECT_TRUE(theirs->IsSelected);
    theirs->IsSelected = false;
    EXPECT_FALSE(theirs->Captured(third, false)) << "the same owner changes nothing";
    // The units go before the house, because one of them belongs to it by now.
    delete mine;
    delete theirs;
    delete third;
}

// A capture normally drops the archive target and puts the unit on guard. Deployment in progress
// protects the archive, while a sale in progress protects the mission: the unit goes on selling
// and nothing is queued behind it.
TEST_F(Hands, ADeployingVehicleKeepsItsArchiveAndASoldOneQueuesNoGuard) {
    Watched* marker = Make(Own, 9, 9);
    Watched* unit = Make(Own);
    unit->IsDeploying = true;
    unit->ArchiveTarget = marker;
    unit->Captured(Enemy, false);
    EXPECT_EQ(unit->ArchiveTarget, marker);
    EXPECT_EQ(unit->Mission, MISSION_GUARD);

    Watched* other = Make(Own, 7, 7);
    other->ArchiveTarget = marker;
    other->Mission = MISSION_SELLING;
    other->MissionQueue = MISSION_NONE;
    other->Captured(Enemy, false);
    EXPECT_EQ(other->ArchiveTarget, nullptr);
    EXPECT_EQ(other->Mission, MISSION_SELLING);
    EXPECT_EQ(other->MissionQueue, MISSION_NONE);
}

// DontScore holds back the kill count but not the points for a capture, so both captures add 800
// while UnitsKilled moves with the second one alone. A destroyed unit of such a type, by contrast,
// brings no points either.
TEST_F(Hands, ADontScoreTechnoRaisesTheScoreButNoKillCount) {
    Tank->Cost = 800;
    Tank->DontScore = true;
    Watched* unit = Make(Own);
    unit->Captured(Enemy, false);
    EXPECT_EQ(Enemy->Points, 800);
    EXPECT_EQ(Enemy->UnitsKilled[Own->ID], 0);
    Tank->DontScore = false;
    Watched* other = Make(Own, 8, 8);
    other->Captured(Enemy, false);
    EXPECT_EQ(Enemy->Points, 1600);
    EXPECT_EQ(Enemy->UnitsKilled[Own->ID], 1);
    EXPECT_EQ(other->House, Enemy);
    EXPECT_FALSE(other->IsOwnedByPlayer);
}

TEST_F(Hands, ATechnoInLimboChangesHandsWithoutActiveTrackingOrThreat) {
    // Set before the capture so that the zero threat checked for the unit in limbo means it was
    // left out, and not that its type poses none.
    Tank->ThreatPosed = 9;
    Watched* unit = new Watched(Tank, Own);
    ASSERT_TRUE(unit->IsInLimbo);
    int const index = Tank->Fetch_Heap_ID();
    // Two separate tallies: what a house owns, wherever it is, and what it has active on the map.
    // A capture in limbo moves the first and leaves the second alone.
    auto Owned = [&](HouseClass* house) { return house->Units_Of(Tank); };
    auto Active = [&](HouseClass* house) {
        return house->Counters[HouseClass::COUNTER_ACTIVE + 1].Value(index);
    };
    int const own_owned = Owned(Own), enemy_owned = Owned(Enemy);
    int const own_active = Active(Own), enemy_active = Active(Enemy);
    EXPECT_TRUE(unit->Captured(Enemy, false));
    EXPECT_EQ(Owned(Own), own_owned - 1);
    EXPECT_EQ(Owned(Enemy), enemy_owned + 1);
    EXPECT_EQ(Active(Own), own_active) << "off the map it is nobody's active vehicle";
    EXPECT_EQ(Active(Enemy), enemy_active);
    EXPECT_EQ(unit->CellThreatValue, 0);
    EXPECT_EQ(unit->House, Enemy);

    // On the map the threat moves with it.
    Watched* placed = Make(Own);
    placed->CellThreatValue = 9;
    // Read after Make, since placing the unit has already changed the active counts; the capture
    // must then move exactly one from Own to Enemy.
    int const own_placed = Active(Own), enemy_placed = Active(Enemy);
    placed->Captured(Enemy, false);
    EXPECT_EQ(placed->CellThreatValue, 9);
    EXPECT_EQ(Active(Own), own_placed - 1);
    EXPECT_EQ(Active(Enemy), enemy_placed + 1);
}

TEST_F(Hands, TheOriginalOwnerUnderATakeoverAndAfterACapture) {
    HouseClass* third = new HouseClass(nullptr);
    third->ID = 2;
    Watched* unit = Make(Enemy);
    // This is the state of a unit under control: it belongs to Enemy, but the house it was taken
    // from is remembered, and that is the one returned as the original owner. A real capture then
    // wipes both fields, so the new owner becomes the original one.
    unit->ControllingHouse = Enemy;
    unit->OwnerBeforeControl = Own;
    EXPECT_EQ(unit->GetOriginalOwner(), Own);
    unit->Captured(third, false);
    EXPECT_EQ(unit->GetOriginalOwner(), third);
    EXPECT_EQ(unit->OwnerBeforeControl, nullptr);
    EXPECT_EQ(unit->ControllingHouse, nullptr);
    EXPECT_FALSE(unit->IsMindControlled());
    // The flag is enough by itself: the capture has just cleared the controlling house and the
    // unit still counts as controlled.
    unit->MindControlFlag = true;
    EXPECT_TRUE(unit->IsMindControlled());
    delete unit;
    delete third;
}

TEST_F(Hands, AForceShieldCountsFromTheCurrentFrame) {
    Watched* unit = Make(Own);
    Frame = 50;
    unit->IronCurtain(100, nullptr, true);
    EXPECT_EQ(unit->ForceShielded, 1);
    EXPECT_EQ(unit->IronTintStage, 0);
    Frame = 80;
    // The shield was given 100 frames at frame 50, so 30 frames later 70 are left. A timer counted
    // from frame 0 would give 20.
    EXPECT_EQ(unit->IronCurtainTimer.Value(), 70);
    unit->IronCurtain(10, nullptr, false);
    EXPECT_EQ(unit->ForceShielded, 0);
}

TEST_F(Hands, ATechnoDockedAtAWarFactoryIsNotIdledButLosesItsTarget) {
    BuildingTypeClass* factory_type = new BuildingTypeClass("TWARF");
    factory_type->WeaponsFactory = true;
    BuildingClass* factory = new BuildingClass(factory_type, Own);
    Watched* marker = Make(Enemy, 9, 9);
    std::vector<std::string> trace;
    Watched* docked = Make(Own);
    docked->Trace = &trace;
    docked->SetLinkCount(1);
    // The link is written by hand and on this side alone, so the building knows nothing of it. It
    // is taken off the same way at the end of the test.
    docked->Links[0] = factory;
    docked->Target = marker;
    docked->Captured(Enemy, false);
    EXPECT_EQ(docked->Target, nullptr);
    auto idled = [&trace]() { return std::count(trace.begin(), trace.end(), std::string("idle")); };
    // Both units write to one trace. The docked one has to leave the count at 0, and the undocked
    // one then raises it to 1, which shows that a capture does idle a unit when no factory holds
    // it.
    EXPECT_EQ(idled(), 0);
    Watched* loose = Make(Own, 7, 7);
    loose->Trace = &trace;
    loose->Captured(Enemy, false);
    EXPECT_EQ(idled(), 1);
    docked->Links[0] = nullptr;
}

// Captured, mind-controlled, shielded and switched off, then saved and loaded.
TEST_F(Hands, TheSpecialStatesComeBackFromASavedGame) {
    Watched* unit = Make(Own);
    ASSERT_TRUE(unit->Captured(Enemy, false));
    unit->ControllingHouse = Enemy;
    unit->OwnerBeforeControl = Own;
    unit->MindControlFlag = true;
    Frame = 10;
    unit->IronCurtain(300, nullptr, true);
    unit->Deactivate();
    tv2test::MemoryStream stream;
    ASSERT_EQ(unit->Save(&stream, FALSE), S_OK);
    stream.rewind();
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    // Pointers are saved as addresses and mended after loading. The houses and the type are still
    // alive in this test, so each is announced as standing where it stood before. This has to come
    // before Process_Tables, and both before House or the owner is read from the loaded unit.
    for (void* thing : {static_cast<void*>(Own), static_cast<void*>(Enemy), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();
    // The shield began at frame 10 with 300 frames, so at frame 60 there are 250 left. Moving the
    // frame between saving and reading shows that the timer keeps its start and not just a
    // remaining number.
    Frame = 60;
    EXPECT_EQ(loaded->House, Enemy);
    EXPECT_EQ(loaded->IsOwnedByPlayer, unit->IsOwnedByPlayer);
    EXPECT_EQ(loaded->GetOriginalOwner(), Own);
    EXPECT_TRUE(loaded->IsMindControlled());
    EXPECT_EQ(loaded->IronCurtainTimer.Value(), 250);
    EXPECT_EQ(loaded->ForceShielded, 1);
    EXPECT_TRUE(loaded->Deactivated);
    // Neither of these was set up for the test, so the loaded unit is compared with the saved one
    // instead of with a fixed value.
    EXPECT_EQ(loaded->IsNonOrganicUnit(), unit->IsNonOrganicUnit());
    EXPECT_EQ(loaded->Is_Draining(), unit->Is_Draining());
}

TEST_F(Hands, BunkersTakeTurretedTracksButNoHoverOrInfestedUnit) {
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("TGUN");
    Tank->Bunkerable = true;
    Tank->Turret = true;
    Watched* unit = Make(Own);
    EXPECT_FALSE(unit->IsBunkerable()) << "no turret weapon";
    unit->TurretSlot.WeaponType = gun;
    EXPECT_TRUE(unit->IsBunkerable());
    Watched* infested = Make(Own, 8, 8);
    infested->TurretSlot.WeaponType = gun;
    // Any unit will do as the infester, since the pointer being set is what bars the bunker. It is
    // cleared again right after the check.
    infested->InfestedBy = unit;
    EXPECT_FALSE(infested->IsBunkerable());
    infested->InfestedBy = nullptr;
    // This changes the shared type, so the unit that passed the check above, weapon and turret
    // unchanged, is now refused for its speed type alone.
    Tank->SpeedType = SPEED_HOVER;
    EXPECT_FALSE(unit->IsBunkerable());
}

TEST_F(Hands, APassengerlessOrUnarmedHoldLeavesTheLargestRange) {
    Watched* transport = Make(Own);
    // INT_MAX serves as the neutral start of a minimum: an empty hold and a hold whose passenger
    // has no weapon both leave it untouched, and the first armed passenger replaces it with its
    // own range.
    EXPECT_EQ(transport->GetPassengerMinRange(), INT_MAX);
    Watched* rider = new Watched(Tank, Own);
    transport->Cargo.Attach(rider);
    EXPECT_EQ(transport->GetPassengerMinRange(), INT_MAX);
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("TSHORT");
    gun->Range = 640;
    rider->TurretSlot.WeaponType = gun;
    EXPECT_EQ(transport->GetPassengerMinRange(), 640);
    transport->Cargo.Detach(rider);
}

TEST_F(Hands, SwitchingOffStopsTheTechnoAndPlaysTheSoundOnce) {
    Tank->DeactivateSound = 41;
    Tank->ActivateSound = 42;
    Watched* unit = Make(Own);
    unit->Mission = MISSION_HUNT;
    // Each switch is thrown twice, and the two sounds checked below are one for each change of
    // state. The repeated calls find the unit already in that state and stay silent. Switching off
    // also ends the hunt and leaves the unit on guard.
    unit->Deactivate();
    unit->Deactivate();
    EXPECT_TRUE(unit->Deactivated);
    EXPECT_EQ(unit->Mission, MISSION_GUARD);
    unit->Reactivate();
    unit->Reactivate();
    EXPECT_FALSE(unit->Deactivated);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 41);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 42);
}
#endif

#if TV2_EDITION_QM
TEST_F(Hurt, AHitDropsAnOrdinaryDisguiseForTwiceTheDamage) {
    struct Case {
        char const* What;
        bool Perma;
        int Damage;
        bool Kept;
        int Delay;
    };
    // 300 strength: 100 is a plain hit, 290 leaves it below red, both still hits (results 1 to 3).
    Case const cases[] = {
        {"a plain hit", false, 100, false, 200},
        {"a hit into red", false, 290, false, 580},
        {"a permanent disguise", true, 100, true, 0},
    };
    Tank->CanDisguise = true;
    // Defences are ignored in the hit, so the delay is twice the number in the row: 100 gives 200
    // frames, 290 gives 580. The permanent disguise survives and starts no delay, which its timer
    // of 0 shows.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Tank->PermaDisguise = c.Perma;
        Watched* unit = Make(Own);
        unit->Disguised = true;
        int damage = c.Damage;
        Hit(unit, damage, nullptr, true);
        EXPECT_EQ(unit->IsDisguised(), c.Kept);
        EXPECT_EQ(unit->DisguiseDelayTimer.Value(), c.Delay);
        delete unit;
    }
}
#endif

// The computer's call for help when a protected object is attacked.
struct Defence : Hurt {
    void SetUp() override {
        Hurt::SetUp();
        Session.Type = GAME_SKIRMISH; // else the armed protected tank answers for itself
        Own->IsHuman = false;
        Enemy->IsHuman = true;
        Rule->ComputerBaseDefenseResponse = 3;
        Rule->BaseDefenseDelay = 0.25;
        Rule->SuspendPriority = 20;
        Tank->ToProtect = true;
        Tank->ThreatPosed = 10;
        Tank->Speed = 8;
        Gun = WeaponTypeClass::Find_Or_Make("TDEFGUN");
        Gun->Range = 512;
        // Teams of the house below and at the rules' priority: an attack that counts suspends only
        // the lower one.
        Lower = new TeamTypeClass("TDEFLOW");
        Lower->Priority = 19;
        Level = new TeamTypeClass("TDEFLEVEL");
        Level->Priority = 20;
        Below = new TeamClass(Lower, Own, nullptr);
        AtPriority = new TeamClass(Level, Own, nullptr);
        Protected = Armed(Own, 20, 20);
        Protected->RecruitableA = false; // not a helper of its own
        Attacker = Armed(Enemy, 24, 20);
    }
    // Teams are deleted before the types they point to, and all of them before the base fixture
    // takes the houses away. The session type is global and has to be put back for the tests that
    // follow.
    void TearDown() override {
        delete Below;
        delete AtPriority;
        delete Lower;
        delete Level;
        Session.Type = GAME_NORMAL;
        Hurt::TearDown();
    }
    // A unit fit to be sent: armed, recruitable by both flags and on guard. Make alone gives one
    // without a turret weapon, which is not called.
    Watched* Armed(HouseClass* house, int x, int y) {
        Watched* unit = Make(house, x, y);
        unit->TurretSlot.WeaponType = Gun;
        unit->RecruitableA = unit->RecruitableB = true;
        unit->Mission = MISSION_GUARD;
        return unit;
    }
    WeaponTypeClass* Gun = nullptr;
    Watched* Protected = nullptr;
    Watched* Attacker = nullptr;
    TeamTypeClass* Lower = nullptr;
    TeamTypeClass* Level = nullptr;
    TeamClass* Below = nullptr;
    TeamClass* AtPriority = nullptr;
};

TEST_F(Defence, NobodyIsCalledWhenTheAttackDoesNotCount) {
    struct Case {
        char const* What;
        // Plain function pointers keep the table simple. They take the fixture as an argument
        // because a lambda that captured it would not convert to one.
        void (*Set)(Defence&);
    };
    Case const cases[] = {
        {"an ally attacks", [](Defence& d) { d.Own->Allies = 1 << Houses.ID(d.Enemy); }},
        {"a human owner", [](Defence& d) { d.Own->IsHuman = true; }},
        {"an attacker in limbo", [](Defence& d) { d.Attacker->IsInLimbo = true; }},
        {"single player with an armed protected object", [](Defence&) { Session.Type = GAME_NORMAL; }},
        {"an insignificant protected type", [](Defence& d) { d.Tank->Insignificant = true; }},
        {"the attacker's delay still runs", [](Defence& d) { d.Attacker->BaseDefenseDelayTimer = 10; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Watched* helper = Armed(Own, 20, 24);
        // Each row breaks a single condition of an attack that would otherwise count. Both effects
        // are then checked to be absent: the low team is not suspended and the ready helper stays
        // where it is.
        c.Set(*this);
        Protected->Base_Is_Attacked(Attacker);
        EXPECT_FALSE(Below->IsSuspended);
        EXPECT_EQ(helper->MissionQueue, MISSION_NONE);
        EXPECT_EQ(helper->Target, nullptr);
        // Put the world back for the next case.
        delete helper;
        // All the changed settings are restored whichever row ran, so that no row passes because
        // of the one before it. It also leaves the null attacker after the loop as the sole reason
        // for no response.
        Own->IsHuman = false;
        Attacker->IsInLimbo = false;
        Session.Type = GAME_SKIRMISH;
        Tank->Insignificant = false;
        Attacker->BaseDefenseDelayTimer = 0;
        Own->Allies = 0;
    }
    Protected->Base_Is_Attacked(nullptr);
    EXPECT_FALSE(Below->IsSuspended) << "no attacker";
}

TEST_F(Defence, TheMostWorthwhileAreSentUntilTheirRiskCoversTheNeed) {
    // Need 10 x 3 = 30: tanks of risk 10 are sent while the sum already sent is at most 30, so the
    // four most worthwhile go (the sum reaches 40), the nearest first.
    std::vector<Watched*> helpers;
    int const far[] = {16, 17, 18, 19, 20, 21, 22, 23};
    for (int y : far) helpers.push_back(Armed(Own, 20, y - 10)); // 4 to 13 cells from the attacker's row
    Watched* unarmed = Make(Own, 22, 22);
    unarmed->RecruitableA = unarmed->RecruitableB = true;
    Watched* foreign = Armed(Enemy, 22, 23);
    foreign->Target = nullptr;
    std::vector<std::pair<int, Watched*>> worth;
    // The worth is asked before the attack, while nobody has a target yet; a unit already on the
    // attacker is scored differently, so asking afterwards would give another order.
    for (Watched* w : helpers) worth.push_back({w->Rescue_Mission(Attacker), w});
    // The list keeps six: the six best of eight (a full list replaces its lowest entry).
    std::stable_sort(worth.begin(), worth.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    // Copied right before the call, so that nothing but the sending of defenders separates the two
    // generators.
    Draws draws(Scen->RandomNumber);
    Protected->Base_Is_Attacked(Attacker);
    EXPECT_TRUE(Below->IsSuspended) << "priority 19 is below the rules' 20";
    EXPECT_FALSE(AtPriority->IsSuspended);
    for (size_t i = 0; i < worth.size(); i++) {
        Watched* w = worth[i].second;
        SCOPED_TRACE(i);
        if (i < 4) {
            // Draws are made in the order of worth, one for each unit sent, so the loop has to
            // walk the sorted list. A draw from 0 to 65 means rescue, 66 of 100 values, and the
            // rest means guarding the area.
            bool const rescue = draws.Copy(0, 99) <= 65;
            EXPECT_EQ(w->MissionQueue, rescue ? MISSION_RESCUE : MISSION_GUARD_AREA);
            EXPECT_EQ(w->Target, Attacker);
            EXPECT_EQ(w->ArchiveTarget, Protected);
        } else {
            EXPECT_EQ(w->MissionQueue, MISSION_NONE);
            EXPECT_EQ(w->Target, nullptr);
        }
    }
    EXPECT_TRUE(draws.Same_As(Scen->RandomNumber)) << "one draw per defender sent";
    EXPECT_EQ(unarmed->Target, nullptr);
    EXPECT_EQ(foreign->Target, nullptr);
    EXPECT_EQ(Attacker->BaseDefenseDelayTimer.Value(), 225) << "40 sent exceeds 30: 900 x 0.25 frames";
}

TEST_F(Defence, TheListHoldsTheSixMostWorthwhile) {
    Rule->ComputerBaseDefenseResponse = 100; // a need no six tanks cover
    std::vector<std::pair<int, Watched*>> worth;
    // Walked in list order, the nearest last, so full-list replacements decide who is kept.
    for (int y = 6; y <= 13; y++) {
        Watched* w = Armed(Own, 20, y);
        worth.push_back({w->Rescue_Mission(Attacker), w});
    }
    std::stable_sort(worth.begin(), worth.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    Protected->Base_Is_Attacked(Attacker);
    for (size_t i = 0; i < worth.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(worth[i].second->Target, i < 6 ? static_cast<AbstractClass*>(Attacker) : nullptr);
    }
    EXPECT_EQ(Attacker->BaseDefenseDelayTimer.Value(), 0) << "60 sent is below the need of 1000";
}

TEST_F(Defence, AFewDefendersStartNoDelayAndTeamsDecideTheMission) {
    Watched* one = Armed(Own, 20, 16);
    Watched* two = Armed(Own, 20, 15);
    TeamTypeClass* wall = new TeamTypeClass("TDEFWALL");
    wall->IsBaseDefense = true;
    TeamClass* defence = new TeamClass(wall, Own, nullptr);
    // Membership in a base-defence team leaves the unit available and fixes its mission. The tank
    // without a team is checked for its target alone, since its mission depends on a draw.
    two->Team = defence;
    TeamClass raid;
    Watched* raider = Armed(Own, 20, 14);
    raider->Team = &raid;
    Watched* idle = Armed(Own, 21, 16);
    // RecruitableA is still set, so clearing this flag alone is enough to keep the unit out.
    idle->RecruitableB = false;
    Protected->Base_Is_Attacked(Attacker);
    EXPECT_EQ(two->MissionQueue, MISSION_GUARD_AREA) << "a base-defence team always guards";
    EXPECT_EQ(two->Target, Attacker);
    EXPECT_EQ(one->Target, Attacker);
    EXPECT_EQ(raider->Target, nullptr) << "a team of another kind keeps its member";
    EXPECT_EQ(idle->Target, nullptr) << "not recruitable";
    EXPECT_EQ(Attacker->BaseDefenseDelayTimer.Value(), 0) << "20 sent never exceeds 30";
    // The members let go of their teams before those are gone: one team is deleted here and the
    // other is a local that ends with the test, while the units live on.
    two->Team = nullptr;
    raider->Team = nullptr;
    delete defence;
    delete wall;
}

TEST_F(Defence, ADefenderAlreadyOnTheAttackerLowersTheNeed) {
    // One tank already fights the attacker: its worth is minus its risk, so the need falls to 20
    // and three more are sent (the sum reaches 30).
    Watched* busy = Armed(Own, 20, 16);
    // Having the attacker as its target is what marks the unit as already engaged. Without it the
    // need would be the full 30 and four tanks would go, as in the test above; with it the sum may
    // pass 20, which takes three.
    busy->Target = Attacker;
    Watched* a = Armed(Own, 20, 15);
    Watched* b = Armed(Own, 20, 14);
    Watched* c = Armed(Own, 20, 13);
    Watched* d = Armed(Own, 20, 12);
    Protected->Base_Is_Attacked(Attacker);
    EXPECT_EQ(busy->MissionQueue, MISSION_NONE);
    EXPECT_EQ(a->Target, Attacker);
    EXPECT_EQ(b->Target, Attacker);
    EXPECT_EQ(c->Target, Attacker);
    EXPECT_EQ(d->Target, nullptr);
    EXPECT_EQ(Attacker->BaseDefenseDelayTimer.Value(), 225) << "30 sent exceeds 20";
}

// The damage smoke goes when the techno is healthier than yellow or sunk below the ground.
TEST_F(Hurt, TheDamageSmokeGoesAboveYellowOrBelowTheGround) {
    ParticleSystemTypeClass* smoke = ParticleSystemTypeClass::Find_Or_Make("TDSMOKE");
    smoke->BehavesLike = PSYSTEM_BEHAVIOR_SMOKE;
    struct Case {
        int Strength;
        int Height;
        bool Removed;
    } const cases[] = {
        {151, 0, true},   // 0.503 above 0.5
        {150, 0, false},  // exactly yellow keeps it
        {60, 0, false},   // red, on the ground
        {60, -10, false}, // -10 is not below -10
        {60, -11, true},  {300, -11, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.Strength) + " at " + std::to_string(c.Height));
        Watched* unit = Make(Own);
        unit->Strength = c.Strength;
        unit->Set_Height_AGL(c.Height);
        // The rows lie one unit apart around the limit of -10, so the height has to be exactly
        // what was asked for before the result means anything.
        ASSERT_EQ(unit->Get_Height_AGL(), c.Height);
#if TV2_EDITION_QM
        auto* system = new ParticleSystemClass(smoke, unit->Center_Coord(), nullptr, unit, COORD_NONE, Own);
#else
        auto* system = new ParticleSystemClass(smoke, unit->Center_Coord(), nullptr, unit, COORD_NONE);
#endif
        unit->DamageParticleSystem = system;
        unit->Remove_Damage_Particle();
        EXPECT_EQ(unit->DamageParticleSystem, c.Removed ? nullptr : system);
        // Removal unhooks the system from the unit and marks it, but does not delete it on the
        // spot, which is why it can still be read here and has to be deleted by the test.
        EXPECT_EQ(system->ToDelete, c.Removed) << "the system plays out its particles and goes";
        delete system;
        // In the rows that keep the smoke the unit still points at the system just deleted, so the
        // pointer is cleared before the unit goes.
        unit->DamageParticleSystem = nullptr;
        delete unit;
    }
    Watched* bare = Make(Own);
    bare->Remove_Damage_Particle();
    EXPECT_EQ(bare->DamageParticleSystem, nullptr) << "nothing to remove";
    delete bare;
}

} // namespace techno_damage_test
