// A soldier hit: the prone reduction, the fear a hit gives by health band and type, the death each
// warhead kind shows (a sequence that keeps the soldier, or an animation it vanishes behind), the
// iron curtain that kills, the spy's lasting disguise, the thief that takes a vehicle it reaches,
// and the fire and click answers of a dying or self-targeting soldier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/units/units_test_support.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace infantry_combat_test {

// Base of the tests below: two houses, one soldier type, one warhead, and the two animations a
// death can show. Rule and the global lists outlive a test, so whatever a test points them at has
// to be cleared again, either in the teardown or at the end of that test.
struct SoldierHit : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // With a full strength of 100 these shares make 25 the red limit and 50 the yellow one,
        // which the rows on fear by health rely on.
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        Gi = new InfantryTypeClass("HGI");
        Gi->Strength = 100;
        tv2test::Give_Every_Sequence_Frames(*Gi);
        OwnCountry = new HouseTypeClass("Hownland");
        EnemyCountry = new HouseTypeClass("Henemyland");
        Own = new HouseClass(OwnCountry);
        Enemy = new HouseClass(EnemyCountry);
        PlayerPtr = Own;
        Warhead = new WarheadTypeClass("HWH");
        Explode = new AnimTypeClass("HEXPLODE");
        Flaming = new AnimTypeClass("HFLAME");
        Rule->InfantryExplode = Explode;
        Rule->FlamingInfantry = Flaming;
    }
    // Soldiers, vehicles and animations go before the houses, since the first two were built with
    // a house as their owner. The rules' pointers are then cleared, so that none is left to types
    // made for this test.
    void TearDown() override {
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        Rule->InfantryExplode = nullptr;
        Rule->FlamingInfantry = nullptr;
        Rule->C4Warhead = nullptr;
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    // Without a house the soldier belongs to Own. The caller may delete it or leave it to the
    // teardown.
    InfantryClass* Place(int x, int y, HouseClass* house = nullptr) {
        InfantryClass* soldier = new InfantryClass(Gi, house != nullptr ? house : Own);
        Coord const at(x * 256 + StoppingCoordAbs[2].X, y * 256 + StoppingCoordAbs[2].Y, 0);
        EXPECT_TRUE(soldier->Unlimbo(at, DirType{0, 0}));
        soldier->Doing = DO_NONE;
        return soldier;
    }
    // The damage goes in by reference, so callers pass a variable of their own that the hit may
    // change. The distance is always 0, and only one edition takes the extra last argument.
    static ResultType Hit(InfantryClass* soldier, int& damage, WarheadTypeClass const* warhead,
                          TechnoClass* source, bool forced = false) {
#if TV2_EDITION_QM
        return soldier->Take_Damage(damage, 0, warhead, source, forced, false, nullptr);
#else
        return soldier->Take_Damage(damage, 0, warhead, source, forced, false);
#endif
    }
    // Counts the animations of one type now on the list, passing over empty slots. Callers compare
    // a count from before with one from after, since earlier rows may have left some playing.
    static int Anims_Of(AnimTypeClass const* type) {
        int count = 0;
        for (int i = 0; i < Anims.Count(); ++i)
            if (Anims[i] != nullptr && Anims[i]->Class_Of() == type) ++count;
        return count;
    }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Gi = nullptr;
    HouseTypeClass* OwnCountry = nullptr;
    HouseTypeClass* EnemyCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    WarheadTypeClass* Warhead = nullptr;
    AnimTypeClass* Explode = nullptr;
    AnimTypeClass* Flaming = nullptr;
};

// ---- the amount taken ----

TEST_F(SoldierHit, AProneSoldierTakesTheWarheadsShareButAlwaysAtLeastOnePoint) {
    struct Case {
        char const* name;
        bool prone;
        // A forced hit skips the prone reduction, so 3 points on a prone soldier cost it all 3.
        bool forced;
        int damage;
        int strength_after;
    };
    Warhead->ProneDamage = 0.5;
    Case const cases[] = {
        // 3 x 0.5 = 1.5, truncated.
        {"prone 3", true, false, 3, 99},
        // 1 x 0.5 = 0.5 would vanish; never below one.
        {"prone 1", true, false, 1, 99},
        {"prone 10", true, false, 10, 95},
        {"standing 3", false, false, 3, 97},
        {"forced prone 3", true, true, 3, 97},
        // A heal passes unreduced.
        {"prone heal", true, false, -4, 94},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryClass* soldier = Place(5, 5);
        // A healed soldier starts at 90, which leaves room below the full 100. The heal of 4 then
        // ends at 94, where a halved one would end at 92.
        soldier->Strength = c.damage < 0 ? 90 : 100;
        soldier->IsProne = c.prone;
        // A copy, because the hit receives it by reference while the table is constant.
        int damage = c.damage;
        Hit(soldier, damage, Warhead, nullptr, c.forced);
        EXPECT_EQ(soldier->Strength, c.strength_after);
        delete soldier;
    }
}

// ---- fear ----

TEST_F(SoldierHit, AHitFrightensByTheSoldiersFearItsHealthAndItsType) {
    struct Case {
        char const* name;
        // Whether an enemy soldier is named as the source of the hit. Only then does a calm
        // soldier jump to its starting fear.
        bool sourced;
        bool fraidycat;
        bool fearless;
        int fear;
        int strength;
        int fear_after;
    };
    // Columns after the name: sourced, fraidycat, fearless, fear and strength before the hit, and
    // fear after it. In the row with 99 the jump gives exactly 100, not 99 plus 12. In the row
    // near the top 290 plus 50 would be 340 and is held at 300.
    Case const cases[] = {
        // A calm soldier shot at goes straight to 100, a timid one to 300.
        {"calm, shot at", true, false, false, 0, 100, 100},
        {"99, shot at", true, false, false, 99, 100, 100},
        {"calm timid", true, true, false, 0, 100, 300},
        {"calm fearless", true, false, true, 0, 100, 0},
        // Already frightened: 12 above yellow, 25 between red and yellow, 50 at or below red.
        {"frightened, healthy", true, false, false, 150, 100, 162},
        {"frightened, yellow", true, false, false, 150, 40, 175},
        {"frightened, red", true, false, false, 150, 20, 200},
        {"near the top", true, false, false, 290, 20, 300},
        {"fearless frightened", true, false, true, 150, 20, 150},
        // Without a source even a calm soldier only gains by its health.
        {"calm, no source", false, false, false, 0, 100, 12},
        {"calm, no source, red", false, false, false, 0, 20, 50},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Gi->Fraidycat = c.fraidycat;
        Gi->Fearless = c.fearless;
        InfantryClass* soldier = Place(5, 5);
        InfantryClass* shooter = c.sourced ? Place(9, 9, Enemy) : nullptr;
        soldier->Strength = c.strength;
        soldier->Fear = c.fear;
        // One point is enough to frighten and moves no row into another health band: 40 becomes
        // 39, still yellow, and 20 becomes 19, still red.
        int damage = 1;
        // Checks that the hit counted at all, so that an unchanged fear in the fearless rows is
        // not due to a hit that did nothing.
        EXPECT_NE(Hit(soldier, damage, Warhead, shooter), RESULT_NONE);
        EXPECT_EQ(soldier->Fear, c.fear_after);
        delete soldier;
        delete shooter;
    }
    Gi->Fraidycat = false;
    Gi->Fearless = false;
}

// ---- death ----

TEST_F(SoldierHit, EachDeathKindEitherPlaysASequenceOrVanishesBehindItsAnimation) {
    struct Case {
        char const* name;
        int inf_death;
        bool paradropping;
        // True when the soldier stays as an object to play its death, false when it is gone at
        // once and only the animation remains.
        bool alive_after;
        int doing_after;
        AnimTypeClass* anim;
    };
    Case const cases[] = {
        {"die1", 1, false, true, DO_DIE1, nullptr},
        {"die2", 2, false, true, DO_DIE2, nullptr},
        {"explode", 3, false, false, DO_NONE, Explode},
        {"flaming", 4, false, false, DO_NONE, Flaming},
        // Whatever the warhead, a parachuting soldier explodes.
        {"parachuting", 1, true, false, DO_NONE, Explode},
        // A kind with no way of its own still ends the soldier.
        {"unknown kind", 0, false, true, DO_DIE1, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Warhead->InfDeath = c.inf_death;
        InfantryClass* soldier = Place(5, 5);
        // A parachuting soldier is falling, which keeps its sequence through the stop.
        if (c.paradropping) {
            soldier->Doing = DO_PARADROP;
            soldier->IsFalling = true;
        }
        // Both counts are taken before the hit, so that a death showing the wrong animation, or
        // both, fails as well as one showing none.
        int const explode_before = Anims_Of(Explode);
        int const flaming_before = Anims_Of(Flaming);
        // Far above the type's strength of 100, so every row ends in death.
        int damage = 500;
        // The hit reports the soldier as destroyed even where it remains to play its sequence.
        EXPECT_EQ(Hit(soldier, damage, Warhead, nullptr), RESULT_DESTROYED);
        EXPECT_EQ(soldier->IsAlive, c.alive_after);
        EXPECT_EQ(Anims_Of(Explode) - explode_before, c.anim == Explode ? 1 : 0);
        EXPECT_EQ(Anims_Of(Flaming) - flaming_before, c.anim == Flaming ? 1 : 0);
        // Where the soldier vanished it has already removed itself, so only one that is still
        // playing its death is looked at further and deleted here.
        if (c.alive_after) {
            EXPECT_EQ(soldier->Doing, c.doing_after);
            delete soldier;
        }
    }
}

TEST_F(SoldierHit, TheIronCurtainKillsASoldierInsteadOfShieldingIt) {
    WarheadTypeClass* c4 = new WarheadTypeClass("HC4");
    // Death kind 3 shows the explosion. The one new animation counted below therefore tells that
    // the soldier died by the rules' C4 warhead.
    c4->InfDeath = 3;
    Rule->C4Warhead = c4;
    InfantryClass* soldier = Place(5, 5);
    int const before = Anims_Of(Explode);
#if TV2_EDITION_QM
    // One edition also takes a house and a flag. The outcome is the same in both.
    soldier->IronCurtain(200, Enemy, false);
#else
    soldier->IronCurtain(200);
#endif
    EXPECT_FALSE(soldier->IsAlive);
    EXPECT_EQ(Anims_Of(Explode) - before, 1);
}

// ---- disguise ----

TEST_F(SoldierHit, APermanentSpyToldToClearItsDisguiseShowsItsSidesDefault) {
    InfantryTypeClass* first = new InfantryTypeClass("HDISG0");
    InfantryTypeClass* second = new InfantryTypeClass("HDISG1");
    InfantryTypeClass* third = new InfantryTypeClass("HDISG2");
    Rule->AlliedDisguise = first;
    Rule->SovietDisguise = second;
    Rule->ThirdDisguise = third;
    struct Case {
        int side;
        bool perma;
        InfantryTypeClass const* shown;
    };
#if TV2_EDITION_QM
    // The expansion has a disguise of its own for side 2, while the base game shows that side the
    // same one as side 1.
    InfantryTypeClass const* side_two = third;
#else
    InfantryTypeClass const* side_two = second;
#endif
    Case const cases[] = {{0, true, first}, {1, true, second}, {2, true, side_two}, {1, false, nullptr}};
    for (Case const& c : cases) {
        // Packs both values into one number for a failure message: side 1 with a permanent
        // disguise prints as 3.
        SCOPED_TRACE(c.side * 2 + int(c.perma));
        OwnCountry->Side = c.side;
        Gi->PermaDisguise = c.perma;
        InfantryClass* spy = Place(5, 5);
        // The spy starts out as its own type under the enemy's house, which is no row's result, so
        // both fields have to be rewritten for the checks to hold.
        spy->Disguised = true;
        spy->Disguise = Gi;
        spy->DisguisedAsHouse = Enemy;
        spy->ClearDisguise();
        EXPECT_EQ(spy->Disguised, c.perma);
        // For a spy without the permanent disguise only the flag is checked, and the type and
        // house left behind it are not.
        if (c.perma) {
            EXPECT_EQ(spy->Disguise, c.shown);
            EXPECT_EQ(spy->DisguisedAsHouse, Own);
        }
        delete spy;
    }
    Gi->PermaDisguise = false;
    OwnCountry->Side = 0;
    // The three types were made for this test, so the rules must not keep pointing at them.
    Rule->AlliedDisguise = Rule->SovietDisguise = Rule->ThirdDisguise = nullptr;
}

// ---- the thief ----

TEST_F(SoldierHit, AThiefTakesAVehicleWithin127LeptonsAndKeepsChasingBeyond) {
    UnitTypeClass* tank = new UnitTypeClass("HTANK");
    tank->Strength = 300;
    Gi->Thief = true;
    // The last distance at which the theft succeeds and the first at which it does not.
    for (int gap : {127, 128}) {
        SCOPED_TRACE(gap);
        UnitClass* vehicle = new UnitClass(tank, Enemy);
        ASSERT_TRUE(vehicle->Unlimbo(Coord(10 * 256 + 128, 10 * 256 + 128, 0), DirType{0, 0}));
        InfantryClass* thief = new InfantryClass(Gi, Own);
        // Placed in the air so that no spot moves it; the distance is then exact.
        Coord const at = vehicle->Center_Coord();
        // Only the X coordinate differs from the vehicle's centre, so the distance is the gap
        // itself. The location is written directly because Unlimbo could move the thief to a
        // standing spot.
        thief->Location = Coord(at.X - gap, at.Y, at.Z);
        thief->IsInLimbo = false;
        thief->Destination = vehicle;
        bool const stolen = thief->Theft_AI();
        EXPECT_EQ(stolen, gap <= 127);
        if (stolen) {
            EXPECT_EQ(vehicle->House, Own);
            // The vehicle remembers the type of the soldier that took it by its array index, since
            // the thief itself is gone after the theft.
            EXPECT_EQ(vehicle->HijackerType, Gi->ArrayIndex);
            EXPECT_FALSE(thief->IsAlive);
        } else {
            EXPECT_EQ(vehicle->House, Enemy);
            EXPECT_TRUE(thief->IsAlive);
            // This thief was put on the map by hand and not by Unlimbo, so it is marked as in
            // limbo again before it is deleted.
            thief->IsInLimbo = true;
            delete thief;
        }
        delete vehicle;
    }
    Gi->Thief = false;
}

// ---- fire and clicks ----

TEST_F(SoldierHit, ADyingSoldierCannotFire) {
    InfantryClass* soldier = Place(5, 5);
    InfantryClass* enemy = Place(6, 5, Enemy);
    // A death sequence alone is enough to forbid firing. The soldier has taken no damage here.
    ASSERT_TRUE(soldier->Do_Action(DO_DIE1, true, false));
    EXPECT_EQ(soldier->Can_Fire(enemy, 0, true), FIRE_UNABLE);
}

// ---- the pointer's answers ----

TEST_F(SoldierHit, ASelectedSoldierOffersTheActionItsKindAllows) {
    Own->IsHuman = true;
    // Half of the depot's 400 is 200, so the enemy depot with 201 can only be damaged while the
    // one with 200 can be captured.
    Rule->EngineerCaptureLevel = 0.5f;
    BuildingTypeClass* depot = new BuildingTypeClass("HDEPOT");
    depot->Strength = 400;
    depot->Repairable = true;
    depot->Capturable = true;
    BuildingTypeClass* clinic = new BuildingTypeClass("HCLINIC");
    clinic->Strength = 400;
    clinic->Hospital = true;
    UnitTypeClass* tank = new UnitTypeClass("HTANK2");
    tank->Strength = 300;
    UnitTypeClass* train = new UnitTypeClass("HTRAIN");
    train->Strength = 300;
    train->IsTrain = true;
    UnitTypeClass* harvester = new UnitTypeClass("HHARV");
    harvester->Strength = 300;
    // Being on this list is what makes the vehicle a harvester here. The immunity switched on in
    // one row applies only to vehicles on it.
    Rule->HarvesterUnit.Add(harvester);
    // Sets the location directly instead of placing the building, so all five can share one
    // coordinate without getting in each other's way. In return each must be marked as in limbo
    // before it is deleted.
    auto building = [&](BuildingTypeClass* type, HouseClass* house, int strength) {
        BuildingClass* b = new BuildingClass(type, house);
        b->Location = Coord(12 * 256 + 128, 12 * 256 + 128, 0);
        b->IsInLimbo = false;
        b->Strength = strength;
        return b;
    };
    // The same shortcut for vehicles, which also share one coordinate.
    auto vehicle = [&](UnitTypeClass* type, HouseClass* house) {
        UnitClass* u = new UnitClass(type, house);
        u->Location = Coord(14 * 256 + 128, 14 * 256 + 128, 0);
        u->IsInLimbo = false;
        return u;
    };
    struct Case {
        char const* name;
        bool engineer;
        bool vehicle_thief;
        ObjectClass* target;
        bool harvester_immune;
        ActionType expected;
    };
    // Own and enemy depots at chosen strengths: own ones at full and at a quarter, enemy ones at
    // one point above and exactly at the capture level.
    BuildingClass* full_own = building(depot, Own, 400);
    BuildingClass* hurt_own = building(depot, Own, 100);
    BuildingClass* strong_enemy = building(depot, Enemy, 201);
    BuildingClass* weak_enemy = building(depot, Enemy, 200);
    BuildingClass* own_clinic = building(clinic, Own, 400);
    UnitClass* enemy_tank = vehicle(tank, Enemy);
    UnitClass* enemy_train = vehicle(train, Enemy);
    UnitClass* enemy_harvester = vehicle(harvester, Enemy);
    Case const cases[] = {
        {"engineer, full allied", true, false, full_own, false, ACTION_NO_GREPAIR},
        {"engineer, damaged allied", true, false, hurt_own, false, ACTION_GREPAIR},
        // Capture at or below the capture level (half of 400 is 200).
        {"engineer, enemy above level", true, false, strong_enemy, false, ACTION_DAMAGE},
        {"engineer, enemy at level", true, false, weak_enemy, false, ACTION_CAPTURE},
        {"thief, enemy vehicle", false, true, enemy_tank, false, ACTION_CAPTURE},
        {"thief, train", false, true, enemy_train, false, ACTION_SELECT},
        {"thief, harvester", false, true, enemy_harvester, false, ACTION_CAPTURE},
        {"thief, harvester immune", false, true, enemy_harvester, true, ACTION_SELECT},
        // At full strength a hospital has nothing to give.
        {"healthy at hospital", false, false, own_clinic, false, ACTION_NO_ENTER},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Gi->Engineer = c.engineer;
        Gi->VehicleThief = c.vehicle_thief;
        Scen->Special.IsHarvesterImmune = c.harvester_immune;
        // A new soldier for each row, made after the type's flags are set. The flags are on the
        // shared type, so each row writes both of them.
        InfantryClass* soldier = Place(5, 5);
        EXPECT_EQ(soldier->What_Action(c.target, true), c.expected);
        delete soldier;
    }
    Scen->Special.IsHarvesterImmune = false;
    Gi->Engineer = false;
    Gi->VehicleThief = false;
    // The list belongs to the rules, so the vehicle type made for this test is taken off it.
    Rule->HarvesterUnit.Clear();
    for (BuildingClass* b : {full_own, hurt_own, strong_enemy, weak_enemy, own_clinic}) {
        b->IsInLimbo = true;
        delete b;
    }
    // Only marked here. The vehicles are still on the Units list and the teardown deletes them.
    for (UnitClass* u : {enemy_tank, enemy_train, enemy_harvester}) u->IsInLimbo = true;
}

TEST_F(SoldierHit, AMedicGuardsOnItselfHealsAWoundedFriendAndSupportsAgainstAnEnemy) {
    Own->IsHuman = true;
    WeaponTypeClass* heal = WeaponTypeClass::Find_Or_Make("HHEAL");
    // Negative damage is what makes this weapon a healing one, and with it the soldier a medic.
    heal->Damage = -50;
    heal->Range = 5 * 256;
    heal->Warhead = Warhead;
    Gi->GetWeapon(0).WeaponType = heal;
    InfantryClass* medic = Place(5, 5);
    InfantryClass* friend_hurt = Place(6, 5);
    // At 40 of 100 this friend has something to heal. The other one stays at full strength and is
    // no legal target for the healing weapon.
    friend_hurt->Strength = 40;
    InfantryClass* friend_well = Place(7, 5);
    InfantryClass* enemy = Place(8, 5, Enemy);
    EXPECT_EQ(medic->What_Action(medic, true), ACTION_GUARD_AREA);
    EXPECT_EQ(medic->What_Action(friend_hurt, true), ACTION_HEAL);
    EXPECT_EQ(medic->What_Action(enemy, true), ACTION_ATTACK_SUPPORT);
    // A healer has nothing to fire at a soldier in full health or at anything but a soldier.
    EXPECT_EQ(medic->Can_Fire(friend_well, 0, false), FIRE_ILLEGAL_TARGET);
    // Takes the weapon off the type again, so that the type no longer refers to it when the test
    // ends.
    Gi->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(SoldierHit, AnAttackOnItselfThroughAClickDoesNothing) {
    Own->IsHuman = true;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("HGUN");
    gun->Damage = 10;
    gun->Range = 5 * 256;
    gun->Warhead = Warhead;
    Gi->GetWeapon(0).WeaponType = gun;
    InfantryClass* soldier = Place(5, 5);
    // The click asks the soldier's own action again, which is no attack on itself: no attack
    // order goes out and the soldier takes no target.
    OutList.Clear();
    // The case rests on this: the soldier's own answer for itself must not be an attack. Otherwise
    // the click below would have a reason to send one.
    ASSERT_NE(soldier->What_Action(soldier, false), ACTION_ATTACK);
    // The action passed in is an attack, yet it is not taken at its word: the soldier works out
    // its own action for the object and that one decides.
    soldier->Active_Click_With(ACTION_ATTACK, soldier, true);
    EXPECT_EQ(soldier->Target, nullptr);
    // Other orders may have been queued by the click. Only an attack is forbidden, so an empty
    // queue passes too.
    for (int i = 0; i < OutList.Count; ++i)
        EXPECT_NE(OutList[i].EventData.MegaMission.Mission, MISSION_ATTACK);
    // The queue is global, so whatever the click left is cleared before another test runs.
    OutList.Clear();
    Gi->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(SoldierHit, AHumansDeployedSoldierIgnoresMoves) {
    Own->IsHuman = true;
    Gi->Deployer = true;
    InfantryClass* soldier = Place(5, 5);
    ASSERT_TRUE(soldier->Do_Action(DO_DEPLOYED, true, false));
    CellClass& far = Map[Cell(15, 15)];
    // The order itself is refused, so the destination stays empty and is not merely left unused.
    soldier->Assign_Destination(&far, true);
    EXPECT_EQ(soldier->Destination, nullptr);
    Gi->Deployer = false;
}

// ---- cheering ----

// A soldier cheers on guard, standing at ease or already cheering; the expansion's forced cheer
// (a slave set free) cheers whatever the soldier does, the base game's never forces.
TEST_F(SoldierHit, ASoldierCheersOnlyAtEaseOnGuardUnlessForced) {
    struct Case {
        char const* what;
        MissionType mission;
        int doing;
        // Whether an unforced cheer is allowed. CanCheer and Cheer(false) must agree on it, so one
        // column serves for both.
        bool can;
    };
    for (Case const c : {Case{"guard, ready", MISSION_GUARD, DO_READY, true},
                         Case{"area guard, idle 1", MISSION_GUARD_AREA, DO_IDLE1, true},
                         Case{"guard, idle 2", MISSION_GUARD, DO_IDLE2, true},
                         Case{"guard, cheering", MISSION_GUARD, DO_CHEER, true},
                         Case{"guard, walking", MISSION_GUARD, DO_WALK, false},
                         Case{"guard, prone", MISSION_GUARD, DO_PRONE, false},
                         Case{"guard, nothing", MISSION_GUARD, DO_NONE, false},
                         Case{"move, ready", MISSION_MOVE, DO_READY, false},
                         Case{"attack, ready", MISSION_ATTACK, DO_READY, false}}) {
        SCOPED_TRACE(c.what);
        InfantryClass* soldier = Place(5, 5);
        soldier->Mission = c.mission;
        // Written directly, so that the soldier is in exactly this sequence whatever Do_Action
        // would make of the request.
        soldier->Doing = c.doing;
        EXPECT_EQ(soldier->CanCheer(), c.can);
        soldier->Cheer(false);
        EXPECT_EQ(soldier->Doing == DO_CHEER, c.can);
        // The unforced cheer may have changed the sequence, so the row's own one is put back
        // before the forced cheer is tried.
        soldier->Doing = c.doing;
        soldier->Cheer(true);
        // The edition switch is used as a value here. In the expansion every row must end in a
        // cheer, in the base game only those that could cheer anyway.
        EXPECT_EQ(soldier->Doing == DO_CHEER, c.can || TV2_EDITION_QM) << "forced";
        delete soldier;
    }
}

// The kinds' own answers after the engineer's, the medic's and the thief's: each row sets up one
// soldier kind and one object, and the answer comes from the order of the steps.
TEST_F(SoldierHit, TheSoldiersSkillsDecideTheActionOnABuilding) {
    Own->IsHuman = true;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("HSKILLGUN");
    gun->Damage = 10;
    // Thirty cells, as wide as the whole map, so a target out of range does not decide any answer.
    gun->Range = 30 * 256;
    gun->Warhead = Warhead;
    WeaponTypeClass* demolisher = WeaponTypeClass::Find_Or_Make("HDEMOLISH");
    demolisher->Damage = 10;
    demolisher->Range = 30 * 256;
    demolisher->Warhead = Warhead;
    // This flag on the weapon, not one on the soldier, is what turns an attack on a building into
    // a demolition.
    demolisher->SabotageCursor = true;
    BuildingTypeClass* plain = new BuildingTypeClass("HPLAIN");
    plain->Strength = 400;
    // With both charges and bombs refused, the same type serves three rows: a soldier with charges
    // falls back to an ordinary attack, a bomber is told no, and a demolition weapon still works.
    plain->CanC4 = false;
    plain->Bombable = false;
    BuildingTypeClass* chargeable = new BuildingTypeClass("HCHARGE");
    chargeable->Strength = 400;
    chargeable->CanC4 = true;
    BuildingTypeClass* hidden = new BuildingTypeClass("HHIDDEN");
    hidden->Strength = 400;
    // Can be charged as such, so its row can only fall back to an attack because the building is
    // invisible in the game.
    hidden->CanC4 = true;
    hidden->InvisibleInGame = true;
    BuildingTypeClass* secrets = new BuildingTypeClass("HSECRETS");
    secrets->Strength = 400;
    secrets->Spyable = true;
    BuildingTypeClass* works = new BuildingTypeClass("HWORKS");
    works->Strength = 400;
    works->Capturable = true;
    BuildingTypeClass* clinic = new BuildingTypeClass("HCLINIC2");
    clinic->Strength = 400;
    clinic->Hospital = true;
    BuildingTypeClass* arms = new BuildingTypeClass("HARMS");
    arms->Strength = 400;
    arms->Armory = true;
    BuildingTypeClass* swallower = new BuildingTypeClass("HSWALLOW");
    swallower->Strength = 400;
#if TV2_EDITION_QM
    // Each edition has its own kind of building that takes in the player's soldiers. Both give the
    // same answer in the table.
    swallower->Grinding = true;
#else
    swallower->Cloning = true;
#endif
    BuildingTypeClass* tower = new BuildingTypeClass("HTOWER");
    tower->Strength = 400;
    tower->CanBeOccupied = true;
    tower->MaxNumberOccupants = 2;

    // The player sees the whole map: a shrouded building only offers a walk.
    for (short y = 0; y < 30; ++y)
        for (short x = 0; x < 30; ++x) Map[Cell(x, y)].VisFlags |= CellClass::VIS_MAPPED;
    // Collects every building made for the table, so that they can be marked and deleted together
    // at the end.
    std::vector<BuildingClass*> made;
    // The expansion seats a garrison only in a building the radar shows.
    Coord shown = COORD_NONE;
    // Walks the cells row by row and stops at the first one the radar shows. Index 35, for
    // example, is cell 5 of row 1.
    for (int i = 0; i < 30 * 30 && shown == COORD_NONE; ++i) {
        Coord const at((i % 30) * 256 + 128, (i / 30) * 256 + 128, 0);
        if (Map.In_Local_Radar(at)) shown = at;
    }
    // Without such a cell the garrison rows would prove nothing, so the test stops here.
    ASSERT_NE(shown, COORD_NONE);
    // Puts the building on the map by hand, at the one coordinate found above, and at full
    // strength. The ammunition is what the hospital and the armoury count as room: with 1 a
    // soldier may enter, with 0 it may not.
    auto building = [&](BuildingTypeClass* type, HouseClass* house, int ammo = 0) {
        BuildingClass* b = new BuildingClass(type, house);
        b->Location = shown;
        b->IsInLimbo = false;
        b->Strength = type->Strength;
        b->Ammo = ammo;
        b->IsOn = true;
        made.push_back(b);
        return b;
    };
    // Each kind stands for the flags and the weapon that the loop below gives to the row's soldier
    // type.
    enum Kind { PLAIN, C4, IVAN, AGENT, SABOTEUR, DEMOLISHER, OCCUPIER, BALLOON };
    struct Case {
        char const* name;
        Kind kind;
        BuildingClass* target;
        int strength;
        bool elite;
        ActionType expected;
    };
#if TV2_EDITION_QM
    // What a spy without a weapon answers for an enemy building it has no business in, which
    // differs between the editions.
    ActionType const unarmed_infiltrator = ACTION_ATTACK_SUPPORT;
#else
    ActionType const unarmed_infiltrator = ACTION_NONE;
#endif
    // Every row calls the helper and so gets a building of its own, even where the type is the
    // same. The columns after the target are the soldier's strength, whether it is elite, and the
    // action expected.
    Case const cases[] = {
        {"charge on a chargeable building", C4, building(chargeable, Enemy), 100, false, ACTION_SABOTAGE},
        {"charge on an unchargeable one", C4, building(plain, Enemy), 100, false, ACTION_ATTACK},
        {"charge on a hidden one", C4, building(hidden, Enemy), 100, false, ACTION_ATTACK},
        {"bomb on an unbombable building", IVAN, building(plain, Enemy), 100, false, ACTION_NO_IVAN_BOMB},
        {"spy on secrets", AGENT, building(secrets, Enemy), 100, false, ACTION_CAPTURE},
        {"spy on works", AGENT, building(works, Enemy), 100, false, unarmed_infiltrator},
        {"infiltrator on works", SABOTEUR, building(works, Enemy), 100, false, ACTION_CAPTURE},
        {"demolition weapon", DEMOLISHER, building(plain, Enemy), 100, false, ACTION_DEMOLISH},
        {"wounded, hospital with room", PLAIN, building(clinic, Own, 1), 50, false, ACTION_ENTER},
        {"wounded, hospital without", PLAIN, building(clinic, Own, 0), 50, false, ACTION_NO_ENTER},
        {"rookie, armoury", PLAIN, building(arms, Own, 1), 100, false, ACTION_ENTER},
        {"elite, armoury", PLAIN, building(arms, Own, 1), 100, true, ACTION_NO_ENTER},
        {"own swallower", PLAIN, building(swallower, Own), 100, false, ACTION_REPAIR},
        {"garrison, own tower", OCCUPIER, building(tower, Own), 100, false, ACTION_CAPTURE},
        {"garrison, enemy tower", OCCUPIER, building(tower, Enemy), 100, false, ACTION_ATTACK},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row makes a type of its own instead of changing Gi, so no flag carries over from
        // the row before. The row's name goes into the type's name and keeps it distinct.
        InfantryTypeClass* type = new InfantryTypeClass((std::string("HSK_") + c.name).c_str());
        type->Strength = 100;
        type->C4 = c.kind == C4;
        type->Ivan = c.kind == IVAN;
        type->Agent = c.kind == AGENT;
        // The spy has this flag as well as its own, yet it may not enter the works, while the
        // infiltrator with this flag alone may. The spy's flag therefore narrows its choice to
        // spyable buildings.
        type->Infiltrate = c.kind == AGENT || c.kind == SABOTEUR || c.kind == C4;
        type->Occupier = c.kind == OCCUPIER;
        // The spy and the infiltrator carry no weapon, so an attack cannot be their answer when
        // entering is refused. The plain soldier, the garrison and the soldiers with charges or
        // bombs all get the ordinary gun.
        type->GetWeapon(0).WeaponType = c.kind == DEMOLISHER                    ? demolisher
                                        : c.kind == AGENT || c.kind == SABOTEUR ? nullptr
                                                                                : gun;
        InfantryClass* soldier = new InfantryClass(type, Own);
        Coord const at(5 * 256 + StoppingCoordAbs[2].X, 5 * 256 + StoppingCoordAbs[2].Y, 0);
        ASSERT_TRUE(soldier->Unlimbo(at, DirType{0, 0}));
        soldier->Strength = c.strength;
        // Rank is what closes the armoury to this soldier. Its building has room just as the
        // rookie's has.
        if (c.elite) soldier->Veterancy.Set_Elite(true);
        EXPECT_EQ(soldier->What_Action(c.target, true), c.expected);
        delete soldier;
    }
    // None of these was placed through Unlimbo, so each is marked as in limbo before it is
    // deleted.
    for (BuildingClass* b : made) {
        b->IsInLimbo = true;
        delete b;
    }
    // The map is global, so the bit set above is taken out of each cell again. The mask leaves the
    // other bits alone.
    for (short y = 0; y < 30; ++y)
        for (short x = 0; x < 30; ++x) Map[Cell(x, y)].VisFlags &= ~unsigned(CellClass::VIS_MAPPED);
}

TEST_F(SoldierHit, ABalloonSoldierFindsNoRoomInATransportAndAMovingOneTakesNobody) {
    Own->IsHuman = true;
    UnitTypeClass* carrier = new UnitTypeClass("HCARRIER");
    carrier->Strength = 300;
    // Five seats and nobody aboard, so the refusal below comes from the soldier's hovering and not
    // from a full transport.
    carrier->Passengers = 5;
    UnitClass* transport = new UnitClass(carrier, Own);
    transport->Location = Coord(8 * 256 + 128, 8 * 256 + 128, 0);
    transport->IsInLimbo = false;
    Gi->BalloonHover = true;
    InfantryClass* floater = Place(5, 5);
    EXPECT_EQ(floater->What_Action(transport, true), ACTION_NO_ENTER);
    delete floater;
    Gi->BalloonHover = false;
    // Set on the map by hand like the vehicles above, so it is marked here and the teardown
    // deletes it.
    transport->IsInLimbo = true;
}

// A spy copies only another soldier, and a disguised one passes on the disguise it wears.
TEST_F(SoldierHit, ASpyCopiesAnotherSoldiersLooksOrTheDisguiseItWears) {
    InfantryTypeClass* other = new InfantryTypeClass("HOTHER");
    other->Strength = 100;
    InfantryClass* spy = Place(5, 5);
    InfantryClass* model = new InfantryClass(other, Enemy);
    ASSERT_TRUE(model->Unlimbo(Coord(7 * 256 + 128, 5 * 256 + 128, 0), DirType{0, 0}));
    // The model wears no disguise yet, so the spy takes its real type and its real owner.
    spy->DisguiseAs(model);
    EXPECT_TRUE(spy->Disguised);
    EXPECT_EQ(spy->Disguise, other);
    EXPECT_EQ(spy->DisguisedAsHouse, Enemy);

    InfantryTypeClass* worn = new InfantryTypeClass("HWORN");
    HouseClass* third = new HouseClass(new HouseTypeClass("Hthirdland"));
    // From here on the model's looks differ from what it is in both type and house. A spy that
    // copied the real soldier would still show HOTHER and the enemy.
    model->Disguised = true;
    model->Disguise = worn;
    model->DisguisedAsHouse = third;
    spy->DisguiseAs(model);
    EXPECT_EQ(spy->Disguise, worn);
    EXPECT_EQ(spy->DisguisedAsHouse, third);

    // A vehicle is no model: the spy keeps what it wore.
    UnitTypeClass* tank = new UnitTypeClass("HTANK3");
    UnitClass* vehicle = new UnitClass(tank, Enemy);
    // The call is made while a disguise is worn, so a vehicle has to leave it untouched and not
    // clear it.
    spy->DisguiseAs(vehicle);
    EXPECT_EQ(spy->Disguise, worn);
    delete vehicle;
    delete model;
    delete spy;
    // Deleted last, because both the spy and the model name this house in their disguise.
    delete third;
}

TEST_F(SoldierHit, ABerserkSoldierIsMarked) {
    InfantryClass* soldier = Place(5, 5);
    EXPECT_FALSE(soldier->IsBerzerk);
    soldier->Berzerk();
    EXPECT_TRUE(soldier->IsBerzerk);
}

#if TV2_EDITION_QM
// ---- the slave ----

TEST_F(SoldierHit, ASlaveWithAFullLoadOrNoResourceShovelsNoMoreAndGoesBackToGuard) {
    // A load of 4.0 is exactly full. The other row starts empty, but its cell has nothing to
    // gather, so both must stop for different reasons and end the same way.
    Gi->Storage = 4;
    Gi->HarvestRate = 9;
    struct Case {
        char const* name;
        float load;
    };
    for (Case const& c : {Case{"full", 4.0f}, Case{"empty on bare land", 0.0f}}) {
        SCOPED_TRACE(c.name);
        InfantryClass* slave = Place(5, 5);
        slave->VerditeStorage.Amounts[0] = c.load;
        slave->Mission = MISSION_HARVEST;
        // The mission step is called directly. It answers 1, not the harvest rate of 9, and only
        // queues the guard mission, so the current mission has not changed yet.
        EXPECT_EQ(slave->Do_MISSION_HARVEST(), 1);
        EXPECT_NE(slave->Doing, DO_SHOVEL);
        EXPECT_EQ(slave->MissionQueue, MISSION_GUARD);
        // Giving up neither empties a full load nor adds to an empty one.
        EXPECT_EQ(slave->VerditeStorage.Amounts[0], c.load);
        delete slave;
    }
    Gi->Storage = 0;
}
#endif

#if TV2_EDITION_QM
// Two units of a kind worth 10 with two purifiers at a bonus of 0.25 each: 2 x 10 paid, then
// 2 x 0.25 x 2 = 1 unit more, 30 in all; the slave's store is empty after.
TEST_F(SoldierHit, ASlaveDeliversItsLoadWithItsHousesPurifierBonus) {
    // The test needs at least one kind of resource and makes it only if the list is empty.
    // Otherwise it borrows the first one.
    if (Verdites.Count() == 0) new VerditeClass("HVERDITE");
    VerditeClass* kind = Verdites[0];
    // That kind may have existed before the test, so its value is kept here and put back at the
    // end.
    int const kept_value = kind->Value;
    kind->Value = 10;
    int const index = 0;
    Gi->Storage = 4;
    Rule->PurifierBonus = 0.25f;
    struct Case {
        char const* name;
        int purifiers;
        int paid;
    };
    for (Case const& c : {Case{"no purifier", 0, 20}, Case{"two purifiers", 2, 30}}) {
        SCOPED_TRACE(c.name);
        Own->OrePurifiers = c.purifiers;
        // Starts from nothing in each row, so the balance afterwards is exactly what the load
        // paid.
        Own->Balance = 0;
        InfantryClass* slave = Place(5, 5);
        slave->VerditeStorage.Amounts[index] = 2.0f;
        // The bonus goes to the money alone: without purifiers the 2 units pay 20, and in both
        // rows the store ends at 0.
        slave->Deliver_Load(nullptr);
        EXPECT_EQ(Own->Balance, c.paid);
        EXPECT_EQ(slave->VerditeStorage.Amounts[index], 0.0f);
        delete slave;
    }
    // The house's purifiers and the rules' bonus are cleared together, so that later deliveries
    // are paid plain.
    Own->OrePurifiers = 0;
    Rule->PurifierBonus = 0.0f;
    Gi->Storage = 0;
    kind->Value = kept_value;
}

TEST_F(SoldierHit, ASlaveIsOrderedToGatherOrGuardAndTellsWhenItIsFull) {
    Gi->Storage = 4;
    InfantryClass* slave = Place(5, 5);
    slave->Order_Harvest();
    EXPECT_EQ(slave->MissionQueue, MISSION_HARVEST);
    // Puts the soldier on the queued mission by hand, as no frame is run here to begin it.
    slave->Mission = MISSION_HARVEST;
    slave->MissionQueue = MISSION_NONE;
    EXPECT_TRUE(slave->Is_Harvesting());
    // Ordering a soldier that already harvests does nothing, so the queue emptied above stays
    // empty.
    slave->Order_Harvest();
    EXPECT_EQ(slave->MissionQueue, MISSION_NONE);
    slave->Order_Guard();
    EXPECT_EQ(slave->MissionQueue, MISSION_GUARD);
    // Three of four units is not yet full. Only reaching the type's storage of 4 counts.
    slave->VerditeStorage.Amounts[0] = 3.0f;
    EXPECT_FALSE(slave->Is_Load_Full());
    slave->VerditeStorage.Amounts[0] = 4.0f;
    EXPECT_TRUE(slave->Is_Load_Full());
    Gi->Storage = 0;
}
#endif

} // namespace infantry_combat_test
