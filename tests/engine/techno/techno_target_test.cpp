// A techno finding its own targets: the kinds a scan wants, the ring scan's order and early
// returns, walls, healers, scores, the map-wide scan against a brute-force search on seeded
// battlefields, the targeting timer, spread fire, taking a target and forgetting one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "map/overtype.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace techno_target_test {

// A vehicle whose scans add the vehicles its gun can hit, as the concrete classes' own do.
class Hunter : public UnitClass {
public:
    using UnitClass::UnitClass;
    // A plain THREAT_NEAR names no kind of target, as its mask is 0, so a scan asked for with
    // nothing else would find nothing. Adding the vehicle bit here is what lets
    // Target_Something_Nearby find tanks when the cases pass it THREAT_NEAR alone.
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const override {
        return TechnoClass::Greatest_Threat(ThreatType(threat | THREAT_VEHICLES), from, enemy_only);
    }
};

// A vehicle that counts as flying: it sorts above the ground and the tracker files it.
class Flyer : public UnitClass {
public:
    using UnitClass::UnitClass;
    // The layer alone makes the difference: the brute-force search skips whatever is not on
    // LAYER_GROUND in its ground pass and expects these from the tracker instead.
    LayerType In_Which_Layer() const override { return LAYER_TOP; }
};

// The shared field for the scan cases. Red, played by the computer, owns the scanners, Own is its
// enemy and Friend its ally. With every weight at 0, each candidate scores a flat 100000, so a
// case changes the outcome just by the weights, strengths or positions it sets itself.
struct Scans : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        // A fixed seed, so that draws from the scenario's generator come out the same on every
        // run.
        Scen->RandomNumber = Random2Class(0x7177);
        Frame = 100;
        Red = new HouseClass(nullptr);
        Red->ID = 2;
        Friend = new HouseClass(nullptr);
        Friend->ID = 3;
        // The ally bit is placed by Friend's index in Houses, not by the ID of 3 set above. The
        // alliance is written on Red's side alone, which is the side the scans ask.
        Red->Allies = 1 << Houses.ID(Friend);
        Own->IsHuman = true;
        Red->IsHuman = false;
        // These weights start at 0 so that ties are the normal case and scan order decides. A case
        // that needs a score to matter turns on just the weight it studies.
        Rule->DumbMyEffectivenessCoefficient = 0.0;
        Rule->DumbTargetEffectivenessCoefficient = 0.0;
        Rule->DumbTargetSpecialThreatCoefficient = 0.0;
        Rule->DumbTargetStrengthCoefficient = 0.0;
        Rule->DumbTargetDistanceCoefficient = 0.0;
        Rule->EnemyHouseThreatBonus = 0.0;
        Rule->FireSupress = 0;
        Rule->ConditionRed = 0.25;
        Rule->NormalTargetingDelay = 30;
        Rule->GuardAreaTargetingDelay = 20;
        // Set for every difficulty, so the wall cases do not depend on which one a house plays at.
        for (auto& diff : Rule->Diff) diff.DestroyWalls = true;
        Head = new WarheadTypeClass("TGTHEAD");
        for (double& v : Head->Verses) v = 1.0;
        Shell = new BulletTypeClass("TGTSHELL");
        // The shell is set up for ground targets here; cases that put flyers in the field also set
        // AA, or the gun would be no use against them.
        Shell->AG = true;
        Gun = new WeaponTypeClass("TGTGUN");
        Gun->Damage = 10;
        // Ranges are in leptons, 256 to a cell: 8 * 256 = 2048 reaches eight cells.
        Gun->Range = 8 * 256;
        Gun->ROF = 30;
        Gun->Warhead = Head;
        Gun->Projectile = Shell;
        Tank->GetWeapon(0).WeaponType = Gun;
        // The guard range divided by 256 gives the scan radius, here 8, which means rings 0 to 7.
        Tank->GuardRange = 8 * 256;
    }
    // Aircraft go first, and the loop relies on each deletion taking the aircraft out of the list.
    // The houses made in SetUp go before the base fixture takes down the rest.
    void TearDown() override {
        while (Aircraft.Count() > 0) delete Aircraft[0];
        AircraftTracker.Clear();
        delete Red;
        delete Friend;
        // One case installs a hook that writes into a vector of its own; left in place, it would
        // write to a dead vector in a later case.
        Untargetable_Hook = nullptr;
        Frame = 0;
        Battlefield::TearDown();
    }

    // The map's valid cells lie in a diamond; the cases count from its middle.
    static constexpr int O = 45;
    // The local area of the test map is not the game's: every piece counts as inside it.
    UnitClass* Put(int x, int y, HouseClass* house) {
        UnitClass* unit = Place(x + O, y + O, house);
        unit->IsInsideMap = true;
        return unit;
    }
    // The centre point of a cell, counted from the middle of the diamond like Put, so both take
    // the same small numbers.
    Coord Mid(int x, int y) { return Centre(x + O, y + O); }
    // Like Put, but for a vehicle that adds its own target kinds. The check is an EXPECT because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns
    // one.
    Hunter* Hunt(int x, int y, HouseClass* house) {
        Hunter* unit = new Hunter(Tank, house);
        EXPECT_TRUE(unit->Unlimbo(Mid(x, y), DirType{0, 0}));
        unit->IsInsideMap = true;
        return unit;
    }
    // Makes the wall type on first use and shares it within a case. Calling it twice for one cell
    // just replaces the overlay and the owner.
    void Wall(int x, int y, HouseClass* owner) {
        if (WallType == nullptr) {
            WallType = new OverlayTypeClass("TGTWALL");
            WallType->IsWall = true;
        }
        CellClass& cell = At(x + O, y + O);
        cell.OverlayTypeIndex = OverlayTypes.ID(WallType);
        // The owner is stored as an index into Houses, so a reader must look it up there; it is
        // not the house's ID field.
        cell.WallOwner = Houses.ID(owner);
    }
    // Called by the cases that expect a scan to answer with a wall cell, since the gun's warhead
    // must be able to hurt walls.
    void Walls_Hurt() { Head->Wall = true; }

    HouseClass* Red = nullptr;
    HouseClass* Friend = nullptr;
    WarheadTypeClass* Head = nullptr;
    BulletTypeClass* Shell = nullptr;
    WeaponTypeClass* Gun = nullptr;
    // Null until a case needs walls. gtest builds a new fixture object for each case, so no
    // pointer is carried from one to the next.
    OverlayTypeClass* WallType = nullptr;
};

// Four bits make up the masks: 0x2 for vehicles, 0x4 for flyers, 0x40 for buildings and 0x8000 for
// infantry. Every building purpose maps to the same 0x40, harvesters give 0x40 | 0x2 = 0x42, and
// bits that only shape the scan add nothing.
TEST(ThreatKinds, TheMaskHoldsTheKindsTheWantedBitsName) {
    struct Case {
        int threat;
        int mask;
    };
    for (Case const c : {
             Case{0, 0},
             Case{THREAT_OWNER_FILTER, 0x8042},
             Case{THREAT_AIRBORNE, 0x4},
             Case{THREAT_OWNER_FILTER | THREAT_AIRBORNE, 0x8046},
             Case{THREAT_BUILDINGS, 0x40},
             Case{THREAT_CAPTURABLE, 0x40},
             Case{THREAT_POWER_FACILITIES, 0x40},
             Case{THREAT_FACTORIES, 0x40},
             Case{THREAT_BASE_DEFENSES, 0x40},
             Case{THREAT_OCCUPIABLE, 0x40},
             Case{THREAT_TECH_BUILDINGS, 0x40},
             Case{THREAT_HARVESTERS, 0x42},
             Case{THREAT_INFANTRY, 0x8000},
             Case{THREAT_VEHICLES, 0x2},
             Case{THREAT_FRIENDLY, 0},
             Case{THREAT_NEAR | THREAT_WIDE, 0},
             Case{THREAT_INFANTRY | THREAT_VEHICLES | THREAT_BUILDINGS | THREAT_AIRBORNE, 0x8046},
         }) {
        // The wanted bits are printed in hex on failure, to be compared with the table directly.
        EXPECT_EQ(Threat_Kind_Mask(ThreatType(c.threat)), c.mask) << std::hex << c.threat;
    }
}

// Rings run from 0 up to, but not including, the radius. A neighbour exactly 256 leptons away
// passes the range test and is still missed, because 256 / 256 = 1 leaves ring 0 alone to be
// looked at.
TEST_F(Scans, RadiusOneLooksOnlyAtTheCentreCell) {
    Tank->GuardRange = 256; // range 256, radius 1
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* beside = Put(1, 0, Own);
    // THREAT_NEAR asks for the ring scan around the given point. The calls below name
    // TechnoClass:: so that the base scan runs with exactly these bits, whatever a derived class
    // would add.
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES);
    // The tank beside is within reach, but in ring 1 of a scan centred on the scanner.
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), nullptr);
    // Centred on its cell, ring 0 holds it.
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(1, 0), false), beside);
}

// A cloaked enemy is no candidate unless its cell is sensed by the scanner's house; a cloaked
// friend or an enemy still cloaking (not yet hidden) is.
TEST_F(Scans, ACloakedEnemyIsFoundOnlyWhereTheScannersHouseSensesIt) {
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* hidden = Put(2, 0, Own);
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES);
    // Proves that the target is found while uncloaked, so the null that follows can only come from
    // the cloak. An ASSERT, as the rest means nothing without it.
    ASSERT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), hidden);
    hidden->CloakState = 2;
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), nullptr);
    CellClass& cell = At(2 + O, O);
    // Sensing is recorded by the house's ID, which SetUp set to 2 for Red, and not by its index in
    // Houses.
    cell.Sensed_By(HousesType(Red->ID));
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), hidden) << "sensed";
    cell.Unsensed_By(HousesType(Red->ID));
    // Sensed by another house only: still hidden from this one.
    cell.Sensed_By(HousesType(Own->ID));
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), nullptr);
    cell.Unsensed_By(HousesType(Own->ID));
    // Half way into its cloak it can still be aimed at.
    hidden->CloakState = 1;
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), hidden);
    hidden->CloakState = 0;
}

// After each ring an object found so far is returned if the ring is radius / 4 or radius / 2;
// otherwise a wall found so far is returned. A wall counts only while no object has been found, so
// both the ring and the order within it decide the winner.
TEST_F(Scans, AnEarlyWallBeatsALaterObjectAndWithinARingTheQuarterAndHalfRingsKeepTheObject) {
    Walls_Hurt();
    Tank->GuardRange = 8 * 256; // radius 8: the object wins at rings 2 and 4
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* far = Put(3, 0, Own);
    Wall(-1, -1, Own);
    EXPECT_EQ(
        scanner->TechnoClass::Greatest_Threat(ThreatType(THREAT_NEAR | THREAT_VEHICLES), Mid(0, 0), false),
        &At(O - 1, O - 1))
        << "the ring-1 wall ends the scan before ring 3's tank";
    delete far;
    // Ring 3 is neither 8 / 4 nor 8 / 2: a wall found before the tank in that ring is returned.
    At(O - 1, O - 1).OverlayTypeIndex = -1;
    // (-3, -3) is the first cell of ring 3, and (3, 3) comes later, at the end of the top and
    // bottom rows. The wall is therefore noted while there is still no object, which is what the
    // case needs.
    Wall(-3, -3, Own);
    UnitClass* later = Put(3, 3, Own);
    EXPECT_EQ(
        scanner->TechnoClass::Greatest_Threat(ThreatType(THREAT_NEAR | THREAT_VEHICLES), Mid(0, 0), false),
        &At(O - 3, O - 3));
    delete later;
    // Ring 2 is 8 / 4: the tank found after the wall in the same ring is returned.
    At(O - 3, O - 3).OverlayTypeIndex = -1;
    // The same layout one ring in: the wall is again seen first, but at ring 2 the object is asked
    // for before the wall.
    Wall(-2, -2, Own);
    UnitClass* quarter = Put(2, 2, Own);
    EXPECT_EQ(
        scanner->TechnoClass::Greatest_Threat(ThreatType(THREAT_NEAR | THREAT_VEHICLES), Mid(0, 0), false),
        quarter);
    // A human owner never shoots walls.
    delete quarter;
    Red->IsHuman = true;
    // The wall at (-2, -2) still stands and the tank is gone, so the null here comes from Red now
    // being human.
    EXPECT_EQ(
        scanner->TechnoClass::Greatest_Threat(ThreatType(THREAT_NEAR | THREAT_VEHICLES), Mid(0, 0), false),
        nullptr);
}

// A later candidate must score strictly more to replace the best so far. In ring 1, (-1, 1) has
// place 1 and (1, -1) has place 4, so with equal scores the first of the two is kept.
TEST_F(Scans, EqualValuesKeepTheFirstScannedAndHigherScoresWin) {
    UnitClass* scanner = Put(0, 0, Red);
    // Ring 1's top row comes first, its cells left to right, each followed by the bottom row's.
    UnitClass* top = Put(1, -1, Own);
    UnitClass* bottom = Put(-1, 1, Own);
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES);
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), bottom)
        << "(-1, 1) comes before (1, -1)";
    // Health now counts: the hurt one scores less.
    Rule->DumbTargetStrengthCoefficient = 10.0;
    // 150 of 300 gives 100000 + 10 x 0.5 = 100005 against 100010 for the healthy one, which now
    // wins although it is scanned later.
    bottom->Strength = 150;
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), top);
}

// Target_Threat gives the raw sum as a double. CanAutoTargetObject cuts it to an int, refuses 0
// and lifts anything negative to 1, so a candidate with a bad score can still be taken when there
// is nothing better.
TEST_F(Scans, TheScoreFollowsTheWeightsAndAZeroIsRefusedANegativeBecomesOne) {
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* target = Put(2, 0, Own);
    target->Strength = 150; // ratio 0.5
    Rule->DumbTargetStrengthCoefficient = 10.0;
    Rule->DumbMyEffectivenessCoefficient = 3.0;
    Rule->DumbTargetDistanceCoefficient = -7.0;
    Tank->SpecialThreatValue = 2.0;
    Rule->DumbTargetSpecialThreatCoefficient = 4.0;
    // Halves what the scanner's warhead does to the target's armour, which halves its
    // effectiveness term: 3 x 0.5 = 1.5.
    Head->Verses[int(Tank->Armor)] = 0.5;
    // 100000 + my 3 x 0.5 + special 4 x 2 + strength 10 x 0.5, the target inside its reach.
    EXPECT_DOUBLE_EQ(scanner->Target_Threat(target, COORD_NONE), 100000.0 + 1.5 + 8.0 + 5.0);
    // Out of reach by 4 cells from a point 12 cells off: the distance in leptons then.
    Coord const from = Mid(-10, 0);
    int const leptons = 12 * 256;
    // With a point given, the distance term takes leptons less the reach in cells: 3072 - 8 =
    // 3064, times -7 is -21448, so the score falls to 78566.5.
    EXPECT_DOUBLE_EQ(scanner->Target_Threat(target, from),
                     100000.0 + 14.5 + -7.0 * double(leptons - Gun->Range / 256));
    int value = 0;
    Rule->DumbTargetDistanceCoefficient = 0.0;
    EXPECT_TRUE(scanner->CanAutoTargetObject(THREAT_VEHICLES, 0x2, -1, target, value, -1, COORD_NONE));
    // The sum is 100014.5 and the fraction is cut off, not rounded.
    EXPECT_EQ(value, 100014);
    // 100000 + 1.5 + 8 - 300000 x 0.5 = -49990.5, well below zero.
    Rule->DumbTargetStrengthCoefficient = -300000.0;
    EXPECT_TRUE(scanner->CanAutoTargetObject(THREAT_VEHICLES, 0x2, -1, target, value, -1, COORD_NONE));
    EXPECT_EQ(value, 1) << "a negative score becomes 1";
    Rule->DumbTargetStrengthCoefficient = 10.0;
    Tank->SpecialThreatValue = 0.0;
    Rule->DumbMyEffectivenessCoefficient = 0.0;
    target->Strength = 300;
    // With the other terms at 0 and the target at full strength, 100000 - 100000 x 1 is exactly 0.
    // That is the one result that is refused, where a lower one would have been lifted to 1.
    Rule->DumbTargetStrengthCoefficient = -100000.0;
    EXPECT_FALSE(scanner->CanAutoTargetObject(THREAT_VEHICLES, 0x2, -1, target, value, -1, COORD_NONE))
        << "a score of 0 is refused";
}

// The first check shows that this target is acceptable in itself. The mask 0x8042 still holds the
// vehicle bit 0x2, so the refusal comes from the owner filter bit and not from the kind.
TEST_F(Scans, TheOwnerFilterRefusesEveryObject) {
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* target = Put(1, 0, Own);
    int value = 7;
    EXPECT_TRUE(scanner->CanAutoTargetObject(THREAT_VEHICLES, 0x2, -1, target, value, -1, COORD_NONE));
    EXPECT_FALSE(
        scanner->CanAutoTargetObject(THREAT_OWNER_FILTER, 0x8042, -1, target, value, -1, COORD_NONE));
}

// A weapon with negative damage turns the scan round: hurt allies are wanted and enemies are not.
// On guard such a unit looks through rings 0 and 1, however far its weapon reaches.
TEST_F(Scans, AHealerOnGuardLooksTwoCellsForHurtFriendsOnly) {
    WarheadTypeClass* salve = new WarheadTypeClass("TGTSALVE");
    for (double& v : salve->Verses) v = 1.0;
    WeaponTypeClass* heal = new WeaponTypeClass("TGTHEAL");
    heal->Damage = -20;
    // Four cells of reach, so the friend at (2, 2), about 724 leptons away, is left out by the
    // ring limit and not by the weapon.
    heal->Range = 4 * 256;
    heal->ROF = 30;
    heal->Warhead = salve;
    heal->Projectile = Shell;
    UnitTypeClass* fixer = new UnitTypeClass("TGTFIX");
    fixer->Strength = 100;
    fixer->GetWeapon(0).WeaponType = heal;
    UnitClass* medic = new UnitClass(fixer, Red);
    ASSERT_TRUE(medic->Unlimbo(Mid(0, 0), DirType{0, 0}));
    medic->IsInsideMap = true;
    medic->Mission = MISSION_GUARD;
    UnitClass* healthy = Put(1, 0, Friend);
    UnitClass* enemy = Put(0, 1, Own);
    // Badly hurt on purpose: if the scan looked at health alone, this enemy would be the best
    // find.
    enemy->Strength = 10;
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES);
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), nullptr)
        << "healthy friends and enemies are no work";
    UnitClass* hurt_far = Put(2, 2, Friend);
    hurt_far->Strength = 50;
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), nullptr) << "two cells: rings 0 and 1";
    // 200 of the tank's 300 is enough to count as hurt. It stands in ring 1, so it is found while
    // the worse hurt friend in ring 2 still is not.
    healthy->Strength = 200;
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), healthy);
}

// The infantry version of the rule. The request names vehicles and buildings but no infantry, so a
// soldier can be found only if the medic puts its own kinds in place of those asked for.
TEST_F(Scans, AMedicOnGuardTakesOnlyHurtFriendlySoldiersNearBy) {
    WarheadTypeClass* salve = new WarheadTypeClass("TGTBAND");
    for (double& v : salve->Verses) v = 1.0;
    WeaponTypeClass* heal = new WeaponTypeClass("TGTBANDAGE");
    heal->Damage = -20;
    heal->Range = 4 * 256;
    heal->ROF = 30;
    heal->Warhead = salve;
    heal->Projectile = Shell;
    InfantryTypeClass* doctor = new InfantryTypeClass("TGTDOC");
    doctor->Strength = 100;
    doctor->GetWeapon(0).WeaponType = heal;
    InfantryTypeClass* rifle = new InfantryTypeClass("TGTRIFLE");
    rifle->Strength = 100;
    rifle->GetWeapon(0).WeaponType = Gun;
    // Makes a soldier, puts it on the map and marks it as inside. It checks with EXPECT because it
    // returns a value.
    auto soldier = [&](InfantryTypeClass* type, int x, int y, HouseClass* house) {
        InfantryClass* one = new InfantryClass(type, house);
        EXPECT_TRUE(one->Unlimbo(Mid(x, y), DirType{0, 0}));
        one->IsInsideMap = true;
        return one;
    };
    InfantryClass* medic = soldier(doctor, 0, 0, Red);
    medic->Mission = MISSION_GUARD;
    // A hurt ally right beside the medic, but a vehicle: it must be passed over.
    UnitClass* hurt_tank = Put(1, 0, Friend);
    hurt_tank->Strength = 100;
    InfantryClass* healthy = soldier(rifle, 0, 1, Friend);
    InfantryClass* enemy = soldier(rifle, 1, 1, Own);
    enemy->Strength = 10;
    // Whatever kinds it is asked for, a medic looks for friendly soldiers.
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES | THREAT_BUILDINGS);
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), nullptr);
    // 512 leptons away and so within the weapon's 1024, but in ring 2.
    InfantryClass* hurt_far = soldier(rifle, -2, 0, Friend);
    hurt_far->Strength = 20;
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), nullptr) << "two cells: rings 0 and 1";
    healthy->Strength = 60;
    EXPECT_EQ(medic->Greatest_Threat(threat, Mid(0, 0), false), healthy);
}

// The flag stops automatic targeting for a human owner alone. The same scanner, target and request
// are used both times and just the house's IsHuman changes between them.
TEST_F(Scans, AHumanOwnedNoAutoFireTypeNeverScansAComputerOwnedOneDoes) {
    Tank->NoAutoFire = true;
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* target = Put(1, 0, Own);
    ThreatType const threat = ThreatType(THREAT_NEAR | THREAT_VEHICLES);
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), target);
    Red->IsHuman = true;
    // Read before the call, since the count rises even when the scan gives up at once; code that
    // paces itself by TargetScan sees this scan too.
    int const scans = TargetScan;
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(threat, Mid(0, 0), false), nullptr);
    EXPECT_EQ(TargetScan, scans + 1) << "the scan is still counted";
}

// Each ring cell that holds an allied building halves the factor, so one large building counts
// once per cell it covers: 1.0 x 0.5 x 0.5 = 0.25 for the two cells below. The rings stop short of
// FireSupress / 256 = 3.
TEST_F(Scans, AreaModifyHalvesOncePerRingCellOfAnAlliedBuilding) {
    Gun->Supress = true;
    Rule->FireSupress = 3 * 256; // rings 1 and 2
    UnitClass* scanner = Put(0, 0, Red);
    EXPECT_DOUBLE_EQ(scanner->Area_Modify(Cell{short(O + 5), short(O + 5)}), 1.0);
    BuildingTypeClass* hut = new BuildingTypeClass("TGTHUT");
    hut->Strength = 100;
    // The building is never put on the map; the case writes it into the cells by hand to choose
    // exactly which ring cells it covers.
    BuildingClass* a = new BuildingClass(hut, Friend);
    At(O + 6, O + 5).OccupierPtr = a; // ring 1
    At(O + 7, O + 7).OccupierPtr = a; // ring 2: the same building again
    At(O + 5, O + 5).OccupierPtr = a; // the centre is no ring
    EXPECT_DOUBLE_EQ(scanner->Area_Modify(Cell{short(O + 5), short(O + 5)}), 0.25);
    At(O + 8, O + 8).OccupierPtr = a; // ring 3 is past the radius
    EXPECT_DOUBLE_EQ(scanner->Area_Modify(Cell{short(O + 5), short(O + 5)}), 0.25);
    BuildingClass* theirs = new BuildingClass(hut, Own);
    // A ring 1 cell, so another halving would show as 0.125 if ownership were ignored.
    At(O + 4, O + 4).OccupierPtr = theirs;
    EXPECT_DOUBLE_EQ(scanner->Area_Modify(Cell{short(O + 5), short(O + 5)}), 0.25) << "an enemy's building";
    Gun->Supress = false;
    // Without the weapon's Supress flag the surroundings do not count at all, although the allied
    // building is still in its cells.
    EXPECT_DOUBLE_EQ(scanner->Area_Modify(Cell{short(O + 5), short(O + 5)}), 1.0);
    // The occupiers were written in by hand and nothing in the case takes them out, so they must
    // be cleared here or the cells would go on naming the huts.
    for (auto* cell :
         {&At(O + 6, O + 5), &At(O + 7, O + 7), &At(O + 5, O + 5), &At(O + 8, O + 8), &At(O + 4, O + 4)})
        cell->OccupierPtr = nullptr;
}

// Flyers come from the tracker and ground pieces from the cells, so these are two separate
// searches. When both are asked for, the tracker goes first and its best becomes the mark that
// ground finds must beat.
TEST_F(Scans, ThreatFiveLooksAtFlyersOnlyAndTheAirborneBitAddsThemToAGroundScan) {
    Shell->AA = true;
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* ground = Put(1, 0, Own);
    Flyer* flyer = new Flyer(Tank, Own);
    ASSERT_TRUE(flyer->Unlimbo(Mid(3, 0), DirType{0, 0}));
    flyer->IsInsideMap = true;
    // Filed by hand: putting the flyer on the map is not enough here, as the null after Remove
    // shows.
    AircraftTracker.Add(flyer);
    ThreatType const five = ThreatType(THREAT_NEAR | THREAT_AIRBORNE);
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(five, Mid(0, 0), false), flyer);
    AircraftTracker.Remove(flyer);
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(five, Mid(0, 0), false), nullptr)
        << "nothing tracked, no cell looked at";
    AircraftTracker.Add(flyer);
    // With the ground kinds too the flyer is the first find; the ground tank needs a better score.
    ThreatType const both = ThreatType(THREAT_NEAR | THREAT_AIRBORNE | THREAT_VEHICLES);
    // The ground tank is nearer, in ring 1 against ring 3, but both score 100000 and a tie keeps
    // the earlier find.
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(both, Mid(0, 0), false), flyer);
    Rule->DumbTargetStrengthCoefficient = 10.0;
    // At half strength the flyer scores 100005 and the ground tank 100010, so the ground tank now
    // wins.
    flyer->Strength = 150;
    EXPECT_EQ(scanner->TechnoClass::Greatest_Threat(both, Mid(0, 0), false), ground);
    // A flyer the tracker hands over twice is listed once for spread fire, so that its going
    // leaves no trace in the lists.
    Tank->DistributedFire = true;
    AircraftTracker.Current.Add(flyer);
    // Run for what it leaves in CurrentTargets; the returned target does not matter here.
    scanner->TechnoClass::Greatest_Threat(five, Mid(0, 0), false);
    EXPECT_EQ(scanner->CurrentTargets.Count(), 1);
    AircraftTracker.Remove(flyer);
    // The deletion has to take the flyer out of the scanner's list. Had it been listed twice, one
    // removal would leave a pointer to a dead object behind.
    delete flyer;
    EXPECT_EQ(scanner->CurrentTargets.Count(), 0);
}

// Calls the candidate test directly, without a scan, so each refusal comes from the wanted bits
// and the building type's own flags. The mask is passed separately and must match the kinds in the
// threat.
TEST_F(Scans, BuildingsScoreByTheirPurposeAndANonFactoryUnderTheFactoryBitIsRefused) {
    UnitClass* scanner = Put(0, 0, Red);
    BuildingTypeClass* hut = new BuildingTypeClass("TGTHUT2");
    hut->Strength = 100;
    BuildingClass* building = new BuildingClass(hut, Own);
    ASSERT_TRUE(building->Unlimbo(Mid(2, 0), DirType{0, 0}));
    building->IsInsideMap = true;
    int value = 0;
    EXPECT_TRUE(scanner->CanAutoTargetObject(THREAT_BUILDINGS, 0x40, -1, building, value, -1, COORD_NONE));
    EXPECT_EQ(value, 100000);
    EXPECT_FALSE(scanner->CanAutoTargetObject(THREAT_VEHICLES, 0x2, -1, building, value, -1, COORD_NONE))
        << "not a kind the mask holds";
    EXPECT_FALSE(scanner->CanAutoTargetObject(ThreatType(THREAT_BUILDINGS | THREAT_FACTORIES), 0x40, -1,
                                              building, value, -1, COORD_NONE));
    // Any factory kind will do for the factory bit; it goes back to none below so that the later
    // checks see a plain building again.
    hut->Factory = RTTI_UNIT;
    EXPECT_TRUE(scanner->CanAutoTargetObject(ThreatType(THREAT_BUILDINGS | THREAT_FACTORIES), 0x40, -1,
                                             building, value, -1, COORD_NONE));
    hut->Factory = RTTI_NONE;
    EXPECT_FALSE(
        scanner->CanAutoTargetObject(THREAT_TECH_BUILDINGS, 0x40, -1, building, value, -1, COORD_NONE));
    hut->NeedsEngineer = true;
    EXPECT_TRUE(
        scanner->CanAutoTargetObject(THREAT_TECH_BUILDINGS, 0x40, -1, building, value, -1, COORD_NONE));
    // Needing an engineer makes it count as a tech building, worth 1000 on top of the flat 100000.
    EXPECT_EQ(value, 101000);
    hut->MaxNumberOccupants = 3;
    EXPECT_TRUE(scanner->CanAutoTargetObject(ThreatType(THREAT_OCCUPIABLE | THREAT_TECH_BUILDINGS), 0x40, -1,
                                             building, value, -1, COORD_NONE));
    // Room for three occupants adds 3000 to the 101000 already earned, so the bonuses of several
    // wanted purposes add up.
    EXPECT_EQ(value, 104000);
    hut->Capturable = false;
    EXPECT_FALSE(scanner->CanAutoTargetObject(ThreatType(THREAT_CAPTURABLE), 0x40, -1, building, value, -1,
                                              COORD_NONE));
    hut->Capturable = true;
    EXPECT_TRUE(scanner->CanAutoTargetObject(ThreatType(THREAT_CAPTURABLE), 0x40, -1, building, value, -1,
                                             COORD_NONE));
}

// ---- The brute-force search ----

// Where a cell comes in the ring scan around (cx, cy): its ring, then its place in the ring.
long long Scan_Order(int cx, int cy, int x, int y) {
    // Within a ring the top and bottom rows come first, alternating from left to right, and then
    // the two sides, alternating from top to bottom without the corners. In ring 1, (-1, -1) is
    // place 0, (-1, 1) is 1, (1, 1) is 5 and (1, 0) is 7.
    int const dx = x - cx, dy = y - cy;
    int const r = std::max(std::abs(dx), std::abs(dy));
    long long place;
    if (r == 0)
        place = 0;
    else if (std::abs(dy) == r)
        place = 2 * (dx + r) + (dy == r ? 1 : 0);
    else
        place = 2 * (2 * r + 1) + 2 * (dy + r - 1) + (dx == r ? 1 : 0);
    // A ring has 8r cells, far fewer than 100000, so dividing the key by 100000 gives the ring
    // back. Brute_Ranged relies on that when it walks the finds.
    return (long long)r * 100000 + place;
}

// The score the rules give a candidate on the seeded fields, worked out from the weights alone:
// no weapon of theirs counts (their weight is 0), no special threat, no enemy bonus, flat
// ground; the distance in cells past the gun's reach.
int Oracle_Score(TechnoClass const* scanner, TechnoClass const* candidate, bool& taken) {
    WeaponTypeClass const* gun = scanner->Techno_Type_Class()->GetWeapon(0).WeaponType;
    int const armor = int(candidate->Techno_Type_Class()->Armor);
    Coord const a = scanner->Center_Coord(), b = candidate->Center_Coord();
    double const dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    // Cut to a whole number of leptons, as a fraction kept here could move a candidate across a
    // cell boundary.
    int const leptons = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    double const ratio = double(candidate->Strength) / double(candidate->Techno_Type_Class()->Strength);
    // Both sides are cut to whole cells before the subtraction: with a reach of 8 cells, 2303
    // leptons is still 8 cells and costs nothing, while 2304 is 9 and costs one step.
    int const over = leptons / 256 - gun->Range / 256;
    double const raw = Rule->DumbMyEffectivenessCoefficient * gun->Warhead->Verses[armor] +
                       Rule->DumbTargetStrengthCoefficient * ratio +
                       Rule->DumbTargetDistanceCoefficient * double(over > 0 ? over : 0) + 100000.0;
    int const value = int(raw);
    // An exact 0 means refused, while a negative is taken and returned as 1. Callers must look at
    // taken before they use the value, since a refused candidate also returns 1.
    taken = value != 0;
    return value < 2 ? 1 : value;
}

// An enemy wall within the gun's reach is worth the reach left.
int Oracle_Wall(TechnoClass const* scanner, Cell const& cell) {
    // Index -1 means no overlay, so the test for it must come before the lookup in OverlayTypes.
    CellClass const& here = Map[cell];
    if (here.OverlayTypeIndex < 0 || !OverlayTypes[here.OverlayTypeIndex]->IsWall) return 0;
    // A wall without an owner is worth nothing, and neither is an ally's. The owner test also
    // keeps -1 from being used as an index into Houses.
    if (here.WallOwner < 0 || scanner->House->Is_Ally(Houses[here.WallOwner])) return 0;
    int const reach = scanner->Techno_Type_Class()->GetWeapon(0).WeaponType->Range;
    Coord const a = scanner->Center_Coord();
    // Measured to the middle of the cell at height 0, so the height difference is simply the
    // scanner's own height.
    double const dx = a.X - (cell.X * 256 + 128), dy = a.Y - (cell.Y * 256 + 128), dz = a.Z;
    int const leptons = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    // The nearer wall is worth more: at 768 leptons with a reach of 2048 it is 1280. A wall
    // exactly at the limit gives 0, which the caller reads as no wall.
    return leptons <= reach ? reach - leptons : 0;
}

// One thing the search came across. The value is a score for an object and the reach left for a
// wall; the two scales are unlike, so walls and objects are never compared by value.
struct Found {
    long long order;
    AbstractClass* thing;
    int value;
    bool wall;
};

// Every enemy techno and wall cell inside the square, each scored by the candidate test, sorted
// by the scan order, then walked with the scan's early returns.
AbstractClass* Brute_Ranged(TechnoClass* scanner, ThreatType threat, Coord const& from, int radius,
                            int range) {
    int const cx = from.X / 256, cy = from.Y / 256;
    std::vector<Found> found;
    AbstractClass* best = nullptr;
    // Below the lowest score a taken candidate can have, which is 1, so the first one is accepted.
    int best_value = -1;
    // Flyers first, in the order the tracker hands over those filed near the centre.
    if (threat & THREAT_AIRBORNE) {
        // The search asks the real tracker and so takes its filing and order as given; what gets
        // compared is the choice made among the flyers. Get hands them over one at a time until it
        // returns null.
        AircraftTracker.FillCurrentVector(&Map[Cell{short(cx), short(cy)}], radius);
        for (TechnoClass* t = AircraftTracker.Get(); t != nullptr; t = AircraftTracker.Get()) {
            if (scanner->House->Is_Ally(t)) continue;
            Coord const a = scanner->Center_Coord(), b = t->Center_Coord();
            double const dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
            // A range of 0 or less sets no limit.
            if (range > 0 && int(fastmath::sqrt(dx * dx + dy * dy + dz * dz)) > range) continue;
            bool taken = false;
            int const value = Oracle_Score(scanner, t, taken);
            if (taken && value > best_value) {
                best = t;
                best_value = value;
            }
        }
    }
    // With flyers as the only kind wanted, no cell is looked at, so not even a wall can be the
    // answer.
    if (int(threat) == (THREAT_NEAR | THREAT_AIRBORNE)) return best;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* t = Technos[i];
        if (t == scanner || t->IsInLimbo || t->In_Which_Layer() != LAYER_GROUND) continue;
        Cell const c = t->Get_Cell();
        // The ring number must be below the radius; a piece at exactly that distance lies outside
        // the scan.
        if (std::max(std::abs(c.X - cx), std::abs(c.Y - cy)) >= radius || !Map.In_Radar(c)) continue;
        // The fields hold nothing but vehicles, so the vehicle bit is the one kind that has to be
        // checked.
        if (scanner->House->Is_Ally(t) || (Threat_Kind_Mask(threat) & 0x2) == 0) continue;
        if (range > 0) {
            Coord const a = scanner->Center_Coord(), b = t->Center_Coord();
            double const dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
            if (int(fastmath::sqrt(dx * dx + dy * dy + dz * dz)) > range) continue;
        }
        bool taken = false;
        int const value = Oracle_Score(scanner, t, taken);
        if (taken) found.push_back({Scan_Order(cx, cy, c.X, c.Y), t, value, false});
    }
    // Walls are gathered whatever kinds were asked for, so a scan for buildings can still return a
    // wall. The bounds leave out the ring at the radius, just as for the technos above.
    for (int x = cx - radius + 1; x < cx + radius; x++) {
        for (int y = cy - radius + 1; y < cy + radius; y++) {
            Cell const c{short(x), short(y)};
            if (!Map.In_Radar(c) || !Map.Is_Valid(c)) continue;
            int const worth = Oracle_Wall(scanner, c);
            if (worth > 0) found.push_back({Scan_Order(cx, cy, x, y), &Map[c], worth, true});
        }
    }
    // The sort must be stable because a wall may be laid in a cell that also holds a tank. Technos
    // were added first, so in a shared cell the tank comes before the wall and then keeps it from
    // counting.
    std::stable_sort(found.begin(), found.end(),
                     [](Found const& a, Found const& b) { return a.order < b.order; });
    AbstractClass* wall = nullptr;
    int wall_worth = 0;
    size_t k = 0;
    for (int r = 0; r < radius; r++) {
        for (; k < found.size() && found[k].order / 100000 == r; k++) {
            Found const& f = found[k];
            // Strictly greater, so the first of equals stays. The best may already be a flyer,
            // which ground pieces must then beat.
            if (!f.wall && f.value > best_value) {
                best = f.thing;
                best_value = f.value;
            } else if (f.wall && best == nullptr && f.value > wall_worth) {
                // Reached only while there is no object, so a flyer found earlier rules out every
                // wall.
                wall = f.thing;
                wall_worth = f.value;
            }
        }
        // Asked before the wall, so at these two rings an object beats a wall from the same ring.
        // The divisions drop fractions: radius 5 stops at rings 1 and 2, and radius 1 to 3 already
        // at ring 0.
        if (best != nullptr && (r == radius / 4 || r == radius / 2)) return best;
        // At any other ring a wall ends the scan, even if an object turned up later in that same
        // ring.
        if (wall != nullptr) return wall;
    }
    return best;
}

// The map-wide scan has no rings, range or walls and leaves out flyers. Technos is walked in its
// own order, so that order settles ties.
AbstractClass* Brute_Wide(TechnoClass* scanner, ThreatType threat) {
    AbstractClass* best = nullptr;
    int best_value = -1;
    if ((Threat_Kind_Mask(threat) & 0x2) == 0) return nullptr;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* t = Technos[i];
        if (t == scanner || t->IsInLimbo || scanner->House->Is_Ally(t) || t->In_Which_Layer() != LAYER_GROUND)
            continue;
        bool taken = false;
        int const value = Oracle_Score(scanner, t, taken);
        if (taken && value > best_value) {
            best = t;
            best_value = value;
        }
    }
    return best;
}

// Each field compares the engine with the search for five ranged requests and three map-wide ones.
// Pieces, strengths, owners, walls and radius are drawn afresh, so early returns and ties come up
// in many combinations.
TEST_F(Scans, TheScansAgreeWithABruteForceSearchOnSeededBattlefields) {
    Walls_Hurt();
    // These weights pull against each other: strength is worth up to 100, the warhead up to 50 and
    // each cell past the reach costs 3. Totals stay near 100000, so neither the refusal of 0 nor
    // the lift to 1 comes into play here.
    Rule->DumbTargetStrengthCoefficient = 100.0;
    Rule->DumbTargetDistanceCoefficient = -3.0;
    Rule->DumbMyEffectivenessCoefficient = 50.0;
    UnitTypeClass* light = new UnitTypeClass("TGTLIGHT");
    light->Strength = 120;
    light->Armor = ArmorType(1);
    light->GetWeapon(0).WeaponType = Gun;
    Head->Verses[1] = 0.6;
    Shell->AA = true;
    WallType = new OverlayTypeClass("TGTWALL");
    WallType->IsWall = true;
    // The layout has its own seeded generator, so draws made by the engine during a scan cannot
    // change the fields that follow.
    Random2Class dice(0x9e37);
    int agreed = 0, walls = 0, objects = 0, flyers = 0;
    for (int field = 0; field < 1000; field++) {
        std::vector<UnitClass*> made;
        std::vector<Cell> walled;
        int const pieces = dice(3, 14);
        UnitClass* scanner = Put(0, 0, Red);
        scanner->Mission = field % 3 == 0 ? MISSION_PATROL : MISSION_GUARD;
        for (int p = 0; p < pieces; p++) {
            int const x = dice(-9, 9), y = dice(-9, 9);
            // Drawn onto an occupied cell, a piece is skipped, so a field may hold fewer than were
            // rolled. This also keeps the scanner's own cell free.
            if (At(O + x, O + y).OccupierPtr != nullptr) continue;
            // Half the pieces belong to Own and a quarter each to Friend and Enemy, so allies
            // stand among the targets and must be passed over.
            int const side = dice(0, 3);
            HouseClass* house = side == 0 ? Friend : side == 1 ? Enemy : Own;
            bool const flying = dice(0, 4) == 0;
            UnitTypeClass* const type = dice(0, 1) ? Tank : light;
            UnitClass* u = flying ? new Flyer(type, house) : new UnitClass(type, house);
            if (!u->Unlimbo(Mid(x, y), DirType{0, 0})) {
                delete u;
                continue;
            }
            // Never 0, as a dead piece is no target. The top of 120 is full strength for the light
            // type but just 0.4 of the tank's 300.
            u->Strength = dice(1, 120);
            u->IsInsideMap = true;
            if (flying) AircraftTracker.Add(u);
            made.push_back(u);
        }
        for (int w = dice(0, 3); w > 0; w--) {
            int const x = dice(-7, 7), y = dice(-7, 7);
            CellClass& cell = At(O + x, O + y);
            cell.OverlayTypeIndex = OverlayTypes.ID(WallType);
            cell.WallOwner = Houses.ID(dice(0, 1) ? Own : Friend);
            walled.push_back(cell.CellID);
        }
        // Set on the type, so it has to be drawn before the scans of this field. At the largest
        // radius, 9, the last ring is 8, so pieces drawn at 9 cells are out of every ranged scan
        // but still in the map-wide ones.
        Tank->GuardRange = 256 * dice(1, 9);
        int const radius = Tank->GuardRange / 256;
        for (int threat : {THREAT_NEAR | THREAT_VEHICLES, THREAT_NEAR | THREAT_VEHICLES | THREAT_INFANTRY,
                           THREAT_NEAR | THREAT_BUILDINGS, THREAT_NEAR | THREAT_AIRBORNE,
                           THREAT_NEAR | THREAT_VEHICLES | THREAT_AIRBORNE}) {
            AbstractClass* const engine =
                scanner->TechnoClass::Greatest_Threat(ThreatType(threat), Mid(0, 0), false);
            AbstractClass* const brute =
                Brute_Ranged(scanner, ThreatType(threat), Mid(0, 0), radius, scanner->Threat_Range(0));
            // Stops at the first disagreement and names the field and the request, which is enough
            // to find the case again with the fixed seed.
            ASSERT_EQ(engine, brute) << "field " << field << " threat " << threat;
            if (engine != nullptr && engine->What_Am_I() == RTTI_CELL) walls++;
            if (engine != nullptr && engine->What_Am_I() != RTTI_CELL) objects++;
            if (engine != nullptr && engine->Is_Techno_Kind() &&
                static_cast<TechnoClass*>(engine)->In_Which_Layer() != LAYER_GROUND)
                flyers++;
            agreed++;
        }
        for (int threat : {int(THREAT_VEHICLES), THREAT_VEHICLES | THREAT_AIRBORNE, int(THREAT_INFANTRY)}) {
            AbstractClass* const engine =
                scanner->TechnoClass::Greatest_Threat(ThreatType(threat), COORD_NONE, false);
            ASSERT_EQ(engine, Brute_Wide(scanner, ThreatType(threat)))
                << "field " << field << " threat " << threat;
            agreed++;
        }
        // Walls are overlays on the shared map and would otherwise still stand in the next field.
        // A cell drawn twice is cleared twice, which does no harm.
        for (Cell const& c : walled) Map[c].OverlayTypeIndex = -1;
        for (UnitClass* u : made) {
            // Out of the tracker before the deletion, or the tracker would hand a dead flyer to
            // the next field's scan.
            if (u->In_Which_Layer() != LAYER_GROUND) AircraftTracker.Remove(u);
            delete u;
        }
        delete scanner;
    }
    // 1000 fields with 5 + 3 requests each. The counts below make sure that the agreement was not
    // reached mostly on empty answers.
    EXPECT_EQ(agreed, 8000);
    EXPECT_GT(walls, 50) << "the fields put walls first often enough to test them";
    EXPECT_GT(objects, 500);
    EXPECT_GT(flyers, 100);
}

// ---- Nearby scans, the timer, spread fire and assignment ----

TEST_F(Scans, TheTargetingTimerCountsANeverStartedOneByItsDelayAndShortensOnlyLongWaits) {
    UnitClass* scanner = Put(0, 0, Red);
    scanner->TargetingTimer = CDTimerClass<FrameTimerClass>(0);
    // A start of -1 marks a timer that was never started; it then counts as finished only if its
    // delay is 0.
    scanner->TargetingTimer.StartedAt = -1;
    EXPECT_TRUE(scanner->TargetingTimerFinished());
    scanner->TargetingTimer.Delay = 5;
    EXPECT_FALSE(scanner->TargetingTimerFinished());
    // Up to and including 10 frames the wait is left alone; the loop further down starts at 11,
    // the first one that is shortened.
    for (int left : {0, 5, 10}) {
        scanner->Set_Targeting_Timer(left);
        scanner->Shorten_Targeting_Timer();
        EXPECT_EQ(scanner->TargetingTimer.Value(), left) << "nothing changes with " << left << " left";
    }
    std::vector<int> seen;
    for (int n = 0; n < 40; n++) {
        scanner->Set_Targeting_Timer(11 + n);
        scanner->Shorten_Targeting_Timer();
        int const now = scanner->TargetingTimer.Value();
        EXPECT_GE(now, 4);
        EXPECT_LE(now, 8);
        seen.push_back(now);
    }
    // If every result were 4 or 8, the draw would not be covering the values between them.
    EXPECT_NE(std::count(seen.begin(), seen.end(), 4) + std::count(seen.begin(), seen.end(), 8), 40);
    Frame += 3;
    EXPECT_EQ(scanner->TargetingTimer.Value(), std::max(0, seen.back() - 3));
}

// The scores 5, 9 and 7 give the order b, c, a. By the fourth call all three have been fired at,
// so the list is emptied and b is chosen again.
TEST_F(Scans, SpreadFireTakesTheBestNotYetFiredAtAndStartsOverWhenAllWere) {
    UnitClass* scanner = Put(0, 0, Red);
    UnitClass* a = Put(1, 0, Own);
    UnitClass* b = Put(2, 0, Own);
    UnitClass* c = Put(3, 0, Own);
    // The two lists run in parallel, a target and its score at the same index, so they must be
    // filled and cleared together.
    for (auto [t, v] : {std::pair<UnitClass*, int>{a, 5}, {b, 9}, {c, 7}}) {
        scanner->CurrentTargets.Add(t);
        scanner->CurrentTargetThreatValues.Add(v);
    }
    std::vector<AbstractClass*> order;
    for (int shot = 0; shot < 4; shot++) {
        scanner->Distribute_Fire();
        order.push_back(scanner->Target);
        // No shot is really fired, so the case records the target itself. Without this the same
        // best target would be chosen every time.
        scanner->AttackedTargets.Add(scanner->Target);
        scanner->Assign_Target(nullptr);
    }
    EXPECT_EQ(order, (std::vector<AbstractClass*>{b, c, a, b}));
    // One and not four: the restart emptied the list, and just the last b has been added since.
    EXPECT_EQ(scanner->AttackedTargets.Count(), 1);
    // A target no longer among the candidates is forgotten; none at all clears the list.
    scanner->AttackedTargets.Add(Put(4, 0, Own));
    scanner->Distribute_Fire();
    EXPECT_EQ(scanner->AttackedTargets.ID(b), 0);
    EXPECT_EQ(scanner->AttackedTargets.Count(), 1);
    scanner->CurrentTargets.Clear();
    scanner->CurrentTargetThreatValues.Clear();
    // With no candidates left the current target must stay as it is, while the list of those fired
    // at is emptied.
    AbstractClass* const kept = scanner->Target;
    scanner->Distribute_Fire();
    EXPECT_EQ(scanner->AttackedTargets.Count(), 0);
    EXPECT_EQ(scanner->Target, kept);
}

TEST_F(Scans, AnOpportunityTargetOutOfRangeIsDroppedAndReplacedInTheSameCall) {
    // A Hunter, because the calls below pass THREAT_NEAR alone and a plain scan would then want no
    // kind at all.
    Hunter* scanner = Hunt(0, 0, Red);
    // 12 cells are 3072 leptons, past the gun's 2048.
    UnitClass* far = Put(12, 0, Own);
    UnitClass* near = Put(2, 0, Own);
    scanner->Assign_Target(far);
    // Set after Assign_Target, since assigning a target clears this flag, as the check further
    // down shows.
    scanner->TargetFromOpportunityFire = true;
    Frame = 500;
    EXPECT_TRUE(scanner->Target_Something_Nearby(scanner->Center_Coord(), THREAT_NEAR));
    EXPECT_EQ(scanner->Target, near);
    EXPECT_EQ(scanner->LastOpportunityScanFrame, 500);
    // The normal delay of 30 with up to 2 frames added, so the check allows 30 to 32. Area guard
    // below has the same spread on its own 20.
    EXPECT_GE(scanner->TargetingTimer.Value(), 30);
    EXPECT_LE(scanner->TargetingTimer.Value(), 32);
    // An ordered target is kept whatever its range.
    scanner->Assign_Target(far);
    EXPECT_FALSE(scanner->TargetFromOpportunityFire);
    EXPECT_TRUE(scanner->Target_Something_Nearby(scanner->Center_Coord(), THREAT_NEAR));
    EXPECT_EQ(scanner->Target, far);
    // Area guard paces by its own delay.
    scanner->Assign_Target(nullptr);
    scanner->Mission = MISSION_GUARD_AREA;
    scanner->Target_Something_Nearby(scanner->Center_Coord(), THREAT_NEAR);
    EXPECT_GE(scanner->TargetingTimer.Value(), 20);
    EXPECT_LE(scanner->TargetingTimer.Value(), 22);
}

TEST_F(Scans, ATechnoToldToTargetItselfTargetsItsCellAndTheDeadAreNoTarget) {
    UnitClass* scanner = Put(0, 0, Red);
    scanner->Assign_Target(scanner);
    EXPECT_EQ(scanner->Target, &At(O, O));
    UnitClass* dead = Put(1, 0, Own);
    // Strength 0 is what marks it as dead; it still stands on the map and is refused all the same.
    dead->Strength = 0;
    scanner->Assign_Target(dead);
    EXPECT_EQ(scanner->Target, nullptr);
    // Given a value that is not 0, so that the reset is visible. Dropping the target ends the
    // burst, and the next target starts from its first shot.
    scanner->CurrentBurstIndex = 3;
    scanner->Assign_Target(&At(O + 2, O));
    scanner->Assign_Target(nullptr);
    EXPECT_EQ(scanner->CurrentBurstIndex, 0);
    // A flame goes out when the new target is beyond reach, not when it is within.
    ParticleSystemClass* flame = new ParticleSystemClass();
    scanner->FireParticleSystem = flame;
    scanner->Assign_Target(Put(2, 0, Own));
    EXPECT_FALSE(flame->ToDelete);
    // 12 cells against a reach of 8. The flame is just marked with ToDelete, not deleted, so the
    // case can still read it and has to delete it itself.
    scanner->Assign_Target(Put(12, 0, Own));
    EXPECT_TRUE(flame->ToDelete);
    // Unhooked before the deletion, so the scanner is not left with a pointer to a dead system.
    scanner->FireParticleSystem = nullptr;
    delete flame;
}

TEST_F(Scans, ACellMadeUntargetableIsForgottenByEveryTechnoShootingAtIt) {
    UnitClass* one = Put(0, 0, Red);
    // From the other house, to show that forgetting does not depend on who owns the shooter.
    UnitClass* two = Put(1, 1, Own);
    UnitClass* three = Put(2, 2, Red);
    CellClass& cell = At(O + 4, O + 4);
    one->Assign_Target(&cell);
    two->Assign_Target(&cell);
    three->Assign_Target(&At(O + 5, O + 5));
    std::vector<AbstractClass const*> told;
    // The lambda captures nothing, so it reaches the local vector through a static pointer. That
    // pointer is good only while this case runs, which is why TearDown clears the hook.
    static std::vector<AbstractClass const*>* record;
    record = &told;
    Untargetable_Hook = [](AbstractClass const* thing) { record->push_back(thing); };
    cell.BecomeUntargetable();
    EXPECT_EQ(one->Target, nullptr);
    EXPECT_EQ(two->Target, nullptr);
    EXPECT_EQ(three->Target, &At(O + 5, O + 5));
    // Told once for the cell, not once for each techno that was shooting at it.
    EXPECT_EQ(told, (std::vector<AbstractClass const*>{&cell}));
    // An object too.
    one->Assign_Target(two);
    two->BecomeUntargetable();
    EXPECT_EQ(one->Target, nullptr);
}

// The target is saved and restored as a pointer, while the candidate, score and fired-at lists
// come back empty. Only a new scan fills the first two again.
TEST_F(Scans, SavedTechnosKeepTheirTargetAndRebuildTheScanListsAtTheNextScan) {
    Tank->DistributedFire = true;
    Hunter* scanner = Hunt(0, 0, Red);
    UnitClass* a = Put(1, 0, Own);
    UnitClass* b = Put(2, 0, Own);
    ASSERT_TRUE(scanner->Target_Something_Nearby(scanner->Center_Coord(), THREAT_NEAR));
    ASSERT_EQ(scanner->CurrentTargets.Count(), 2);
    scanner->AttackedTargets.Add(scanner->Target);
    AbstractClass* const target = scanner->Target;
    tv2test::MemoryStream stream;
    // Objects are written with their addresses as identities; after loading, those old addresses
    // have to be matched to live objects.
    ASSERT_EQ(scanner->Save(&stream, FALSE), S_OK);
    stream.rewind();
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    // Every other thing is where it was saved.
    for (void* thing :
         {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(Red), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    // Puts the registered objects in place of the saved addresses, so Target cannot be checked
    // before this.
    Swizzler.Process_Tables();
    // Emptied so that requests and registrations from this case do not reach a later load.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    EXPECT_EQ(loaded->Target, target);
    EXPECT_EQ(loaded->CurrentTargets.Count(), 0);
    EXPECT_EQ(loaded->CurrentTargetThreatValues.Count(), 0);
    EXPECT_EQ(loaded->AttackedTargets.Count(), 0);
    // The vehicle bit is given outright, as the loaded object is a plain unit and not a Hunter.
    loaded->Greatest_Threat(ThreatType(THREAT_NEAR | THREAT_VEHICLES), scanner->Center_Coord(), false);
    EXPECT_EQ(loaded->CurrentTargets.Count(), 2);
    EXPECT_TRUE(loaded->CurrentTargets.ID(a) >= 0 && loaded->CurrentTargets.ID(b) >= 0);
    loaded->CurrentTargets.Clear();
    loaded->CurrentTargetThreatValues.Clear();
}

// Starts from a case where turning is allowed and then changes one condition at a time, so each
// refusal has a single cause.
TEST_F(Scans, RetaliationIsRefusedForFriendsOrdersAndUselessWeaponsAndAllowedOtherwise) {
    Tank->CanRetaliate = true;
    UnitClass* victim = Put(0, 0, Red);
    UnitClass* attacker = Put(2, 0, Own);
    UnitClass* ally = Put(1, 1, Friend);
    victim->Mission = MISSION_GUARD;
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(nullptr, Head));
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(ally, Head)) << "an ally's hit";
    Tank->CanRetaliate = false;
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    Tank->CanRetaliate = true;
    // A human owner with a target keeps it; on a move without return fire it does not turn.
    Red->IsHuman = true;
    Rule->PlayerReturnFire = false;
    victim->Mission = MISSION_MOVE;
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    Rule->PlayerReturnFire = true;
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    // Any target will do here, even an ally: a human's unit that already has one is not turned
    // away from it.
    victim->Assign_Target(ally);
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    victim->Assign_Target(nullptr);
    // A computer owner keeps a target of a greater threat.
    Red->IsHuman = false;
    Rule->DumbTargetStrengthCoefficient = 10.0;
    UnitClass* fresh = Put(3, 0, Own);
    // The attacker now scores 100000 + 10 x 100 / 300, about 100003, against 100010 for the fresh
    // target, so the victim stays with what it has. The current target must score strictly more to
    // be kept.
    attacker->Strength = 100;
    victim->Assign_Target(fresh);
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    attacker->Strength = 300;
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head)) << "equal threats: it turns";
#if TV2_EDITION_QM
    victim->Assign_Target(nullptr);
    // One percent against this armour counts as useless, while two percent is enough to turn. This
    // rule is checked in one edition only.
    Head->Verses[int(Tank->Armor)] = 0.01;
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head)) << "a warhead that cannot hurt it";
    Head->Verses[int(Tank->Armor)] = 0.02;
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head));
#endif
}

TEST_F(Scans, MembersOfASuicideTeamNeverTurnOnTheirAttacker) {
    Tank->CanRetaliate = true;
    UnitClass* victim = Put(0, 0, Red);
    UnitClass* attacker = Put(2, 0, Own);
    victim->Mission = MISSION_GUARD;
    // Both live on the stack of this case, the team after its type, so the team is destroyed
    // first.
    TeamTypeClass type("SUICIDERS");
    TeamClass team(&type, Red, nullptr);
    victim->Team = &team;
    // Being in a team does not stop a unit from turning; it is the Suicide flag, set next, that
    // does.
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    type.Suicide = true;
    EXPECT_FALSE(victim->Is_Allowed_To_Retaliate(attacker, Head));
    // Besides testing the way out of the team, this must happen before the case ends: the victim
    // outlives the local team and would keep a pointer to it into TearDown.
    victim->Team = nullptr;
    EXPECT_TRUE(victim->Is_Allowed_To_Retaliate(attacker, Head)) << "out of the team it turns again";
}

} // namespace techno_target_test
