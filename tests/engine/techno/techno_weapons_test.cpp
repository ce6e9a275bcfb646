// A techno's weapons: the slot it picks, reach and damage figures, fire permission, rearm delays,
// the shot itself, the railgun's line and gattling stages.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "rules/rules.h"
#include "save/register.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/map/tile_sets.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/theater_files.h"
#include "tests/fixtures/game_sound.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_weapons_test {

// The muzzle of a slot with no offset, in either edition's form.
Coord Muzzle(TechnoClass const* techno, int slot) {
#if TV2_EDITION_QM
    return techno->Fire_Coord(slot, TPoint3D<int>{0, 0, 0});
#else
    return techno->Fire_Coord(slot);
#endif
}

// The shared ground of the weapon cases: a seeded generator, a fixed frame and helpers that build
// weapons and put units on the map. Battlefield's SetUp runs first and its TearDown last, since
// the helpers and the clean-up here both work inside its world.
struct WeaponWorld : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        // A fixed seed makes the sampled rearm delays draw the same sequence on every run, so the
        // sets of values the cases expect are reproducible.
        Scen->RandomNumber = Random2Class(0x5151);
        Frame = 100;
        Own->IsHuman = true;
        Enemy->IsHuman = true;
        // The launch speeds checked further down rest on this figure: 512 leptons away a shell
        // leaves at sqrt(512 x 6 x 1.2), about 60.
        Rule->Gravity = 6;
        // The cookie filled in here is the token that TearDown must hand to CoRevokeClassObject;
        // without it the registration would outlast the test.
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
    }
    // Both loops delete element 0 until the list is empty, which ends only because a deleted
    // object leaves its global list. Bullets and animations go before Battlefield's own clean-up,
    // while the units and the map they refer to still stand.
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[0];
        while (Anims.Count() > 0) delete Anims[0];
        CoRevokeClassObject(cookie);
        // Frame is a global, so a value left standing would carry over into the next test.
        Frame = 0;
        Battlefield::TearDown();
    }

    // One factor fills the whole armour table, so 0.0 makes a warhead that cannot hurt any armour
    // and 1.0 one that hurts all alike. The zero spread keeps the effect from reaching out around
    // the point of impact.
    WarheadTypeClass* Head(char const* name, double verses = 1.0) {
        WarheadTypeClass* head = new WarheadTypeClass(name);
        for (double& v : head->Verses) v = verses;
        head->CellSpread = 0.0f;
        return head;
    }
    // Builds a weapon ready to arm. Ranges are in leptons, 256 to a cell, so 512 is two cells. The
    // ROF of 60 is the base of the delays of 60 to 62 frames expected below, unless a case sets
    // its own.
    WeaponTypeClass* Gun(char const* name, int damage, int range, WarheadTypeClass* head = nullptr,
                         BulletTypeClass* projectile = nullptr) {
        WeaponTypeClass* gun = new WeaponTypeClass(name);
        gun->Damage = damage;
        gun->Range = range;
        gun->ROF = 60;
        gun->Speed = 100;
        gun->Warhead = head != nullptr ? head : Head((std::string(name) + "H").c_str());
        // Without a given projectile each gun gets a fresh one, so a case that changes ROT, AA or
        // Arcing through one gun leaves the other guns alone.
        gun->Projectile =
            projectile != nullptr ? projectile : new BulletTypeClass((std::string(name) + "P").c_str());
        return gun;
    }
    // The test map's valid cells lie in a diamond: the cases' cells are counted from its middle.
    static constexpr int O = 15;
    // Place, At and Centre hide the base helpers of the same names and add O to both coordinates:
    // Place(10, 12) puts a unit on map cell (25, 27). Code that indexes Map directly or writes
    // lepton coordinates has to add O itself.
    UnitClass* Place(int x, int y, HouseClass* house = nullptr, int z = 0) {
        return Battlefield::Place(x + O, y + O, house, z);
    }
    CellClass& At(int x, int y) { return Battlefield::At(x + O, y + O); }
    static Coord Centre(int x, int y, int z = 0) { return Battlefield::Centre(x + O, y + O, z); }
    // The weapon is written into the type, not the unit, so units already standing on the map
    // change weapons along with those placed later.
    static void Arm(TechnoTypeClass* type, int slot, WeaponTypeClass* gun) {
        type->GetWeapon(slot).WeaponType = gun;
    }

    DWORD cookie = 0;
};

// ---- Weapon choice, damage and reach ----
TEST_F(WeaponWorld, TheSecondaryIsChosenOnlyWhenThePrimaryCannotHurtTheTargetAndItCan) {
    struct Case {
        double primary, secondary;
        int slot;
    };
    UnitClass* target = Place(10, 12, Enemy);
    // Only the second row moves the choice to slot 1. When neither weapon can hurt the target, as
    // in the third row, the answer falls back to the primary.
    for (Case const c : {Case{1.0, 1.0, 0}, Case{0.0, 1.0, 1}, Case{0.0, 0.0, 0}, Case{1.0, 0.0, 0}}) {
        Arm(Tank, 0, Gun("PRIM", 10, 512, Head("PH", c.primary)));
        Arm(Tank, 1, Gun("SECO", 10, 512, Head("SH", c.secondary)));
        UnitClass* firer = Place(10, 10);
        // The qualified name calls TechnoClass's version without virtual dispatch, so a unit's own
        // override takes no part. The cases below call Can_Fire and Fire_At in the same way.
        EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(target), c.slot)
            << c.primary << " " << c.secondary;
        delete firer;
    }
}

#if TV2_EDITION_QM
TEST_F(WeaponWorld, CellTargetsFollowLandTargetingAndAGattlingTypeItsStage) {
    Arm(Tank, 0, Gun("PRIM", 10, 512));
    Arm(Tank, 1, Gun("SECO", 10, 512));
    // With this setting a land cell gets the secondary and a water cell the primary. The two cells
    // below differ only in their Land.
    Tank->LandTargeting = 2;
    UnitClass* firer = Place(10, 10);
    At(12, 12).Land = LAND_CLEAR;
    At(13, 13).Land = LAND_WATER;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(&At(12, 12)), 1);
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(&At(13, 13)), 0);
    // A naval type counts a bridge over water as land.
    At(13, 13).Flags |= CellClass::FLAG_BRIDGE_HERE;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(&At(13, 13)), 0);
    // Same cell, same bridge flag: the answer moves from 0 to 1 through the type's Naval flag
    // alone.
    Tank->Naval = true;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(&At(13, 13)), 1);
    Tank->IsGattling = true;
    Tank->GetWeapon(1).WeaponType->Projectile->AA = true;
    // A gattling type has two slots for each stage, 2 x stage against the ground and 2 x stage + 1
    // against the air. Stage 2 therefore answers 4 for the vehicle and 5 for the flyer.
    firer->GattlingStage = 2;
    UnitClass* ground = Place(12, 10, Enemy);
    UnitClass* flyer = Place(14, 10, Enemy, 600);
    // The flyer case means something only if a height of 600 leptons really counts as in the air.
    ASSERT_TRUE(flyer->In_Air());
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(ground), 4);
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(flyer), 5);
}

TEST_F(WeaponWorld, AnAirstrikeDesignatorPicksItsSecondaryOnlyAgainstAChargeableBuilding) {
    WarheadTypeClass* strike = Head("STRIKE");
    strike->Airstrike = true;
    Arm(Tank, 0, Gun("PRIM", 10, 512));
    Arm(Tank, 1, Gun("DESIG", 10, 512, strike));
    UnitClass* firer = Place(10, 10);
    BuildingTypeClass* kind = new BuildingTypeClass("TBLD");
    // The designator's slot is chosen only for a building that can take C4. Clearing this flag at
    // the end of the case sends the choice back to slot 0.
    kind->CanC4 = true;
    BuildingClass* building = new BuildingClass(kind, Enemy);
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(building), 1);
    // Only the two resource flags together rule a building out. With the gatherer flag cleared
    // again, a mere destination is accepted once more.
    kind->ResourceDestination = true;
    kind->ResourceGatherer = true;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(building), 0);
    kind->ResourceGatherer = false;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(building), 1);
    kind->CanC4 = false;
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(building), 0);
    // A vehicle is no building, so the airstrike weapon is not picked and the primary stands.
    EXPECT_EQ(firer->TechnoClass::What_Weapon_Should_I_Use(Place(12, 12, Enemy)), 0);
}

TEST_F(WeaponWorld, AnOpenToppedTransportReachesNoFartherThanItsPassengersWeapons) {
    Tank->OpenTopped = true;
    Arm(Tank, 0, Gun("GUN", 10, 1280));
    UnitClass* transport = Place(10, 10);
    EXPECT_EQ(transport->Weapon_Range(0), 1280);
    UnitTypeClass* rider = new UnitTypeClass("TRIDER");
    UnitClass* unarmed = new UnitClass(rider, Own);
    // A passenger without a weapon sets no limit. Its missing weapon must not count as a range of
    // 0, or the transport could not fire at all.
    transport->Cargo.Attach(unarmed);
    EXPECT_EQ(transport->Weapon_Range(0), 1280);
    UnitTypeClass* rifleman = new UnitTypeClass("TRIFLE");
    Arm(rifleman, 0, Gun("RIFLE", 5, 768));
    UnitClass* armed = new UnitClass(rifleman, Own);
    transport->Cargo.Attach(armed);
    // The answer is the smaller of the gun's 1280 and the rifle's 768. The unarmed passenger is
    // still aboard and still does not count.
    EXPECT_EQ(transport->Weapon_Range(0), 768);
}
#endif

TEST_F(WeaponWorld, ThreatRangeDoublesTheLongerReachWithinItsBounds) {
    struct Case {
        int primary, secondary, mode, range;
    };
    // For reaches of 512 and 768, mode 1 gives 2 x 768 = 1536 and mode 2 gives 1792. Two reaches
    // of 3000 would double to 6000 and are held at 4096, sixteen cells. Mode -1 answers -1 and
    // mode 0 answers 0 for the same guns.
    for (Case const c : {Case{512, 768, 2, 1792}, Case{512, 768, 1, 1536}, Case{3000, 3000, 2, 4096},
                         Case{3000, 3000, 1, 4096}, Case{512, 768, -1, -1}, Case{512, 768, 0, 0}}) {
        Arm(Tank, 0, Gun("PRIM", 10, c.primary));
        Arm(Tank, 1, Gun("SECO", 10, c.secondary));
        UnitClass* firer = Place(10, 10);
        EXPECT_EQ(firer->Threat_Range(c.mode), c.range) << c.primary << " mode " << c.mode;
        delete firer;
    }
}

TEST_F(WeaponWorld, ASlotFromTheDataOutsideTheTableHoldsNoWeapon) {
    Arm(Tank, 0, Gun("PRIM", 10, 512));
    Arm(Tank, 1, Gun("SECO", 10, 512));
    UnitClass* firer = Place(10, 10);
    [[maybe_unused]] UnitClass* target = Place(12, 10, Enemy); // the base edition has no open-topped case
    // The two indices just outside the table: one before its first slot and one past its last.
    EXPECT_EQ(firer->Get_Class_Weapon_Data(-1), nullptr);
    EXPECT_EQ(firer->Get_Class_Weapon_Data(TechnoTypeClass::WEAPON_SLOTS), nullptr);
    // Range and damage answer 0 for a slot without weapon data, so callers can ask about a number
    // read from the rules without testing it first.
    EXPECT_EQ(firer->Weapon_Range(40), 0);
    EXPECT_EQ(firer->Combat_Damage(40), 0);
#if TV2_EDITION_QM
    // The choice passes this number on unchecked, as the answer of 40 shows. Can_Fire and Fire_At
    // therefore have to cope with it on their own: one refuses with FIRE_UNABLE, the other makes
    // no bullet.
    Tank->OpenTransportWeapon = 40;
    firer->IsInOpenTopped = true;
    int const slot = firer->TechnoClass::What_Weapon_Should_I_Use(target);
    EXPECT_EQ(slot, 40);
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, slot, true), FIRE_UNABLE);
    EXPECT_EQ(firer->TechnoClass::Fire_At(target, slot), nullptr);
    firer->IsInOpenTopped = false;
#endif
}

TEST_F(WeaponWorld, TheDamageFigureAveragesPrimaryAndSecondary) {
    UnitClass* firer = Place(10, 10);
    // Slot -1 asks for the figure over primary and secondary together. With neither armed it is 0.
    EXPECT_EQ(firer->Combat_Damage(-1), 0);
    WeaponTypeClass* second = Gun("SECO", 45, 512);
    // Ambient damage is added to the weapon's own: 45 + 10 = 55. While the secondary is the only
    // weapon its figure is taken whole, not halved.
    second->AmbientDamage = 10;
    Arm(Tank, 1, second);
    EXPECT_EQ(firer->Combat_Damage(-1), 55);
    Arm(Tank, 0, Gun("PRIM", 30, 512));
    // With both armed the figure is (30 + 55) / 2 = 42.5, cut to 42. Asking for slot 1 by number
    // still gives its full 55.
    EXPECT_EQ(firer->Combat_Damage(-1), 42);
    EXPECT_EQ(firer->Combat_Damage(1), 55);
}

TEST_F(WeaponWorld, TheRangeTestHonoursUnlimitedAndMinimumRanges) {
    UnitClass* firer = Place(10, 10);
    UnitClass* target = Place(30, 30, Enemy);
    // A negative range means no limit. The target stands twenty cells away on both axes and is
    // still in reach.
    WeaponTypeClass* any = Gun("ANY", 10, -512);
    EXPECT_TRUE(firer->In_Weapon_Range(firer->Center_Coord(), target, any));
    WeaponTypeClass* gun = Gun("MIN", 10, 2048);
    gun->MinimumRange = 512;
    Coord const aim = target->Center_Coord();
    // Taking the ground height under the target for both ends leaves only the horizontal distance,
    // so the lepton counts below are the distances tested.
    Coord const aim_ground(aim.X, aim.Y, Map.Get_Height_GL(aim));
    // The minimum itself is allowed: 511 leptons is too close, 512 is not.
    EXPECT_FALSE(firer->In_Weapon_Range(Coord(aim_ground.X - 511, aim_ground.Y, aim_ground.Z), target, gun));
    EXPECT_TRUE(firer->In_Weapon_Range(Coord(aim_ground.X - 512, aim_ground.Y, aim_ground.Z), target, gun));
    // Beyond the limit a straight shot misses (the engine's table square root blurs the last lepton).
    EXPECT_TRUE(firer->In_Weapon_Range(Coord(aim_ground.X - 2000, aim_ground.Y, aim_ground.Z), target, gun));
    EXPECT_FALSE(firer->In_Weapon_Range(Coord(aim_ground.X - 2100, aim_ground.Y, aim_ground.Z), target, gun));
    // A missing target is out of range, not an error.
    EXPECT_FALSE(firer->In_Weapon_Range(firer->Center_Coord(), nullptr, gun));
}

TEST_F(WeaponWorld, AnElevationIncrementOfZeroGivesNoBonus) {
    At(10, 10).Level = 8;
    // The unit's height has to match the raised cell by hand: eight levels of LEVEL_LEPTON_H each,
    // on the cell whose Level was set to 8.
    UnitClass* firer = Place(10, 10, Own, 8 * LEVEL_LEPTON_H);
    UnitClass* target = Place(14, 10, Enemy);
    // The increment says how many levels earn one bonus step, so the height is divided by it. Zero
    // has to be caught and answered with no bonus.
    Rule->ElevationIncrement = 0;
    Rule->ElevationIncrementBonus = 1.0;
    Rule->ElevationBonusCap = 4.0;
    EXPECT_EQ(firer->Elevation_Range_Bonus(target), 0);
    // The height itself still counts: eight levels of 104 leptons.
    EXPECT_EQ(firer->Elevation_Distance(target), 832);
    // Two levels per increment: eight levels give four cells.
    Rule->ElevationIncrement = 2;
    // 8 levels / 2 per increment = 4 steps of 1.0 cell each, which just meets the cap of 4.0, so
    // the answer is 4 x 256 = 1024 leptons.
    EXPECT_EQ(firer->Elevation_Range_Bonus(target), 4 * 256);
}

// ---- Fire permission ----

TEST_F(WeaponWorld, TheFireTestAnswersEachRefusalInItsOrder) {
    Arm(Tank, 0, Gun("PRIM", 10, 2048));
    UnitClass* firer = Place(10, 10);
    UnitClass* target = Place(12, 10, Enemy);
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, true), FIRE_OK);
    EXPECT_EQ(firer->TechnoClass::Can_Fire(nullptr, 0, true), FIRE_ILLEGAL_TARGET);
    // Slot 1 holds no weapon here, and that is a different answer from a bad target.
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 1, true), FIRE_UNABLE);
#if TV2_EDITION_QM
    // A passenger may not fire at the vehicle that carries it. The link is taken off again at
    // once, or the later cases on this target would be refused as well.
    firer->Transporter = target;
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, true), FIRE_ILLEGAL_TARGET);
    firer->Transporter = nullptr;
#endif
    // A rifle cannot reach a flyer, unless the flyer hangs in the firer's own magnetic beam.
    UnitClass* flyer = Place(13, 10, Enemy, 600);
    // The range test is switched off by the last argument, so this refusal comes from the kind of
    // target alone.
    EXPECT_EQ(firer->TechnoClass::Can_Fire(flyer, 0, false), FIRE_ILLEGAL_TARGET);
#if TV2_EDITION_QM
    firer->LocomotorTarget = flyer;
    // With the flyer held in the beam the illegal target turns into FIRE_REARMING, although this
    // case has set no rearm timer.
    EXPECT_EQ(firer->TechnoClass::Can_Fire(flyer, 0, false), FIRE_REARMING);
    firer->LocomotorTarget = nullptr;
#endif
    // The rearm test comes before the ammunition.
    firer->Ammo = 0;
    // Both reasons to refuse hold at once here, so the answer shows which is tested first. Once
    // the timer is cleared, the empty magazine comes to light.
    firer->RearmTimer = 30;
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, false), FIRE_REARMING);
    firer->RearmTimer = 0;
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, false), FIRE_NO_AMMO);
    // Ammunition of -1 does not count as empty: with it, the shots below still reach FIRE_OK.
    firer->Ammo = -1;
    // This type is refused as out of range although its target is two cells away and the last
    // argument is false.
    Tank->HunterSeeker = true;
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, false), FIRE_OUT_OF_RANGE);
    Tank->HunterSeeker = false;
    // Both targets are about twenty cells away on each axis, far beyond the gun's 2048 leptons or
    // eight cells. What decides is the last argument: false leaves the distance out, true applies
    // it.
    EXPECT_EQ(firer->TechnoClass::Can_Fire(Place(30, 30, Enemy), 0, false), FIRE_OK);
    EXPECT_EQ(firer->TechnoClass::Can_Fire(Place(31, 31, Enemy), 0, true), FIRE_OUT_OF_RANGE);
}

TEST_F(WeaponWorld, ASpawnerDoesNotLaunchFromUnderABridgeDeck) {
    WeaponTypeClass* launcher = Gun("LAUNCH", 10, 2048);
    launcher->Spawner = true;
    Arm(Tank, 0, launcher);
    UnitClass* carrier = Place(10, 10);
    UnitClass* target = Place(12, 10, Enemy);
    // The same shot is allowed before the deck is flagged, so the refusal below can come only from
    // the bridge.
    EXPECT_EQ(carrier->TechnoClass::Can_Fire(target, 0, false), FIRE_OK);
    // 0x100: the cell lies under a low bridge deck, where the drawing is lifted.
    At(10, 10).Flags |= 0x100;
    ASSERT_TRUE(carrier->Is_Z_Fudge_Bridge());
    EXPECT_EQ(carrier->TechnoClass::Can_Fire(target, 0, false), FIRE_UNABLE);
    // Standing on the deck itself is no lift.
    carrier->OnBridge = true;
    EXPECT_EQ(carrier->TechnoClass::Can_Fire(target, 0, false), FIRE_OK);
    carrier->OnBridge = false;
    // Clearing the flag leaves (12, 12) as the one cell under a deck, where the ordinary gun is
    // tried next.
    At(10, 10).Flags &= ~0x100u;
    // An ordinary gun under the deck fires.
    At(12, 12).Flags |= 0x100;
    Arm(Tank, 0, Gun("PRIM", 10, 2048));
    UnitClass* gunner = Place(12, 12);
    EXPECT_EQ(gunner->TechnoClass::Can_Fire(target, 0, false), FIRE_OK);
}

TEST_F(WeaponWorld, ADecloakToFireWeaponWaitsForTheCloakToDrop) {
    WeaponTypeClass* gun = Gun("PRIM", 10, 2048);
    gun->DecloakToFire = true;
    Arm(Tank, 0, gun);
    UnitClass* firer = Place(10, 10);
    UnitClass* target = Place(12, 10, Enemy);
    // On the ground any state but 0 holds the shot back, partly cloaked or fully.
    for (int state : {1, 2, 3}) {
        firer->CloakState = state;
        EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, false), FIRE_MUST_DECLOAK) << state;
    }
    firer->CloakState = 0;
    EXPECT_EQ(firer->TechnoClass::Can_Fire(target, 0, false), FIRE_OK);
    // A flyer has to drop only a full cloak.
    AircraftTypeClass* jet_type = new AircraftTypeClass("TJET");
    Arm(jet_type, 0, gun);
    AircraftClass* jet = new AircraftClass(jet_type, Own);
    // The jet is never put on the map. A location is enough for a fire test that leaves out the
    // range.
    jet->Location = Centre(12, 12);
    for (int state : {0, 1, 2, 3}) {
        jet->CloakState = state;
        EXPECT_EQ(jet->TechnoClass::Can_Fire(target, 0, false), state == 2 ? FIRE_MUST_DECLOAK : FIRE_OK)
            << state;
    }
    delete jet;
}

TEST_F(WeaponWorld, AWarheadThatCannotHurtTheArmourIsRefusedOnlyForTechnos) {
    BulletTypeClass* ground = new BulletTypeClass("GROUNDP");
    // The projectile may attack the ground, so the refusal below can come only from the warhead's
    // factor of 0.0.
    ground->AG = true;
    Arm(Tank, 0, Gun("PRIM", 10, 2048, Head("NOHURT", 0.0), ground));
    UnitClass* firer = Place(10, 10);
    EXPECT_EQ(firer->TechnoClass::Can_Fire(Place(12, 10, Enemy), 0, false), FIRE_ILLEGAL_TARGET);
    // A cell has no armour to look up, so the same gun may fire at the ground.
    EXPECT_EQ(firer->TechnoClass::Can_Fire(&At(12, 12), 0, false), FIRE_OK);
}

TEST_F(WeaponWorld, ABuildingRefusesTheBuildingItDrainsAndRearmsAtOnceWithAmmunitionLeft) {
    BuildingTypeClass* kind = new BuildingTypeClass("TPOST");
    Arm(kind, 0, Gun("POSTGUN", 10, 2048));
    BuildingClass* post = new BuildingClass(kind, Own);
    post->Ammo = 2;
    // A building with shots left is ready after one frame, not after the 60 of its weapon's ROF.
    EXPECT_EQ(post->TechnoClass::Rearm_Delay(0), 1);
#if TV2_EDITION_QM
    Arm(Tank, 0, Gun("PRIM", 10, 2048));
    UnitClass* drainer = Place(10, 10);
    BuildingClass* drained = new BuildingClass(kind, Enemy);
    // The firer here is a vehicle. What refuses the shot is that its own DrainTarget is the very
    // building it aims at.
    drainer->DrainTarget = drained;
    EXPECT_EQ(drainer->TechnoClass::Can_Fire(drained, 0, false), FIRE_ILLEGAL_TARGET);
    drainer->DrainTarget = nullptr;
#endif
}

// ---- Rearm delays ----

TEST_F(WeaponWorld, RearmDelaysWithinABurstAfterItAndForVeterans) {
    WeaponTypeClass* gun = Gun("PRIM", 10, 2048);
    gun->Burst = 4;
    Arm(Tank, 0, gun);
    UnitClass* firer = Place(10, 10);
    firer->CurrentBurstIndex = 2;
    // The entry used is the one before the burst index: after the second shot, index 2, the delay
    // comes from BurstDelay[1].
    Tank->BurstDelay[1] = 10;
    EXPECT_EQ(firer->Rearm_Delay(0), 10);
    // A negative entry means no fixed delay, and a random one of 3 to 5 frames takes its place.
    // Sixty draws into a set check both ends of the span and that nothing falls outside it.
    Tank->BurstDelay[1] = -1;
    std::set<int> inside;
    for (int i = 0; i < 60; ++i) inside.insert(firer->Rearm_Delay(0));
    EXPECT_EQ(inside, (std::set<int>{3, 4, 5}));
    // The index has reached the burst of 4, so the burst is over and the full delay applies: the
    // ROF of 60 plus a random 0 to 2.
    firer->CurrentBurstIndex = 4;
    std::set<int> after;
    for (int i = 0; i < 60; ++i) after.insert(firer->Rearm_Delay(0));
    EXPECT_EQ(after, (std::set<int>{60, 61, 62}));
    // 60 to 62 frames at three quarters.
    Rule->VeteranROF = 0.75;
    Tank->VeteranAbilities[ABILITY_ROF] = true;
    firer->Veterancy.Set_Veteran(true);
    ASSERT_TRUE(firer->Veterancy.Is_Veteran());
    std::set<int> veteran;
    for (int i = 0; i < 60; ++i) veteran.insert(firer->Rearm_Delay(0));
    // The factor works on the sum and the fraction is cut: 60, 61 and 62 at 0.75 give 45, 45.75
    // and 46.5, hence only 45 and 46.
    EXPECT_EQ(veteran, (std::set<int>{45, 46}));
    // The house's bias scales the whole delay.
    Tank->VeteranAbilities[ABILITY_ROF] = false;
    Own->ROFFactor = 0.5;
    std::set<int> biased;
    for (int i = 0; i < 60; ++i) biased.insert(firer->Rearm_Delay(0));
    // The value 32 shows where the bias acts: 60 x 0.5 = 30 comes first and the random 0 to 2 is
    // added after it. Halving 62 would give no more than 31.
    EXPECT_EQ(biased, (std::set<int>{30, 31, 32}));
    // Slot 5 has no weapon, and its delay is one frame.
    EXPECT_EQ(firer->Rearm_Delay(5), 1);
}

#if TV2_EDITION_QM
// A vehicle that fires through three occupants, as a garrisoned building does.
struct Garrison : UnitClass {
    using UnitClass::UnitClass;
    // CanOccupyFire and GetOccupantCount are overridden together: the first lets the unit count as
    // fired from by occupants, the second gives the number the delay is divided by.
    bool CanOccupyFire() const override { return true; }
    int GetOccupantCount() const override { return 3; }
};

TEST_F(WeaponWorld, OccupantsShareTheRearmDelayAndTheRulesMultiplierShortensIt) {
    WeaponTypeClass* gun = Gun("PRIM", 10, 2048);
    gun->ROF = 90;
    Arm(Tank, 0, gun);
    Rule->OccupyROFMultiplier = 1.5f;
    Garrison* firer = new Garrison(Tank, Own);
    // As after the shot: the burst index has moved past the burst of one.
    firer->CurrentBurstIndex = 1;
    // 90 / 3 occupants = 30, and 30 / 1.5 = 20. A random extra of 2 frames would vanish in the
    // cut, 92 / 4.5 = 20.4, so every call gives the same figure.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(firer->Rearm_Delay(0), 20);
    delete firer;
}
#endif

// ---- Firing ----

struct FireWorld : WeaponWorld {
    // The base SetUp has to come first, because Gun and Place need its world. The target ends up
    // two cells, 512 leptons, from the firer, well within the gun's 1472, and the launch speeds
    // below count on that distance.
    void SetUp() override {
        WeaponWorld::SetUp();
        Flash = new AnimTypeClass("TFLASH");
        gun = Gun("CANNON", 60, 1472);
        gun->ROF = 50;
        gun->Speed = 200;
        gun->Anim.Add(Flash);
        Arm(Tank, 0, gun);
        firer = Place(10, 10);
        target = Place(10, 12, Enemy);
        firer->Target = target;
    }
    AnimTypeClass* Flash = nullptr;
    WeaponTypeClass* gun = nullptr;
    UnitClass* firer = nullptr;
    UnitClass* target = nullptr;
};

TEST_F(FireWorld, AShotMakesTheBulletLaunchesItFromTheMuzzleFlashesAndRearms) {
    firer->Ammo = 3;
    tv2test::HeardSounds.Clear();
    // Read before the shot, because firing can move the burst index and with it the muzzle.
    Coord const muzzle = Muzzle(firer, 0);
    BulletClass* bullet = firer->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Get_Weapon_Type(), gun);
    EXPECT_EQ(bullet->Target, target);
    EXPECT_EQ(bullet->Owner, firer);
    EXPECT_EQ(bullet->SourceCoord, muzzle);
    ASSERT_EQ(Anims.Count(), 1);
    EXPECT_EQ(Anims[0]->Center_Coord(), muzzle);
    EXPECT_EQ(firer->Ammo, 2);
    // The ROF of 50 plus a random 0 to 2. The timer must start from the very delay the shot
    // stored, not from a second draw.
    EXPECT_GE(firer->RearmDelay, 50);
    EXPECT_LE(firer->RearmDelay, 52);
    EXPECT_EQ(firer->RearmTimer.Value(), firer->RearmDelay);
    // A ballistic shell leaves at the launch speed for the distance, sqrt(distance x 6 x 1.2),
    // capped at half the distance: 512 leptons away that is 60.
    double const speed = bullet->Velocity.Magnitude();
    EXPECT_NEAR(speed, 60.0, 1.0);
    // 300 leptons away, 46.
    UnitClass* near = Place(20, 20, Enemy);
    // Writing the location directly gives an exact distance from the muzzle, which placing on a
    // cell centre could not.
    near->Location = Coord(muzzle.X, muzzle.Y + 300, muzzle.Z);
    firer->Target = near;
    firer->RearmTimer = 0;
    BulletClass* close = firer->TechnoClass::Fire_At(near, 0);
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(close->Velocity.Magnitude(), 46.0, 1.0);
    // 20 leptons away the launch speed 12 is cut to half the distance, 10.
    near->Location = Coord(muzzle.X, muzzle.Y + 20, muzzle.Z);
    firer->RearmTimer = 0;
    BulletClass* point_blank = firer->TechnoClass::Fire_At(near, 0);
    ASSERT_NE(point_blank, nullptr);
    // sqrt(20 x 6 x 1.2) = sqrt(144) = 12, more than half of 20, so the cap of 10 decides.
    EXPECT_NEAR(point_blank->Velocity.Magnitude(), 10.0, 1.0);
}

TEST_F(FireWorld, AFireOnceShotSettlesTheTeamsTargetAndLetsItsScriptGoOn) {
    gun->FireOnce = true;
    // The type and the team live on the stack and end with this test body, while the firer lives
    // on into TearDown. That is why its Team pointer is cleared on the last line.
    TeamTypeClass type("ONESHOT");
    TeamClass team(&type, Own, nullptr);
    firer->Team = &team;
    team.Assign_Mission_Target(target);
    // Cleared beforehand, so that finding it set later proves the shot did it.
    team.IsNextMission = false;
    ASSERT_NE(firer->TechnoClass::Fire_At(target, 0), nullptr);
    EXPECT_EQ(team.Target, nullptr);
    EXPECT_EQ(team.ArchiveTarget, nullptr);
    EXPECT_TRUE(team.IsNextMission);
    EXPECT_EQ(firer->Target, nullptr);
    // A weapon that may fire again leaves the team's target alone.
    gun->FireOnce = false;
    team.Assign_Mission_Target(target);
    team.IsNextMission = false;
    firer->Target = target;
    firer->RearmTimer = 0;
    ASSERT_NE(firer->TechnoClass::Fire_At(target, 0), nullptr);
    EXPECT_EQ(team.Target, target);
    EXPECT_FALSE(team.IsNextMission);
    EXPECT_EQ(firer->Target, target);
    firer->Team = nullptr;
}

TEST_F(FireWorld, BurstShotsAlternateTheLateralMuzzleOffset) {
    // Only the middle number, the sideways one, is set, so the two muzzles can differ in nothing
    // but the side they lie on.
    Tank->GetWeapon(0).FLH = TPoint3D<int>{0, 20, 0};
    gun->Burst = 2;
    Coord const render = firer->Render_Coord();
    Coord const first = Muzzle(firer, 0);
    BulletClass* one = firer->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->SourceCoord, first);
    // The index counts the shots of the burst and picks the side, so the muzzle has to be read
    // again before the second shot.
    EXPECT_EQ(firer->CurrentBurstIndex, 1);
    Coord const second = Muzzle(firer, 0);
    BulletClass* two = firer->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->SourceCoord, second);
    // After the second shot of two the index wraps to 0. The burst is over, so the delay checked
    // at the end is the full one, the ROF of 50 or a little more.
    EXPECT_EQ(firer->CurrentBurstIndex, 0);
    // Facing north the lateral offset runs east and west of the body: +20 and -20.
    EXPECT_EQ(std::abs(first.X - render.X) + std::abs(first.Y - render.Y), 20);
    EXPECT_EQ(first.X - render.X, -(second.X - render.X));
    EXPECT_EQ(first.Y - render.Y, -(second.Y - render.Y));
    // Inside the burst the delay is a short random one.
    EXPECT_GE(firer->RearmDelay, 50);
}

TEST_F(FireWorld, AHomingProjectileStartsAtSpeedOneCarryingTheWeaponsSpeed) {
    // A turn rate above zero makes the projectile homing. It leaves at speed 1 in its own
    // direction and keeps the weapon's 200 in Speed, so the velocity at launch says nothing about
    // its final pace.
    gun->Projectile->ROT = 8;
    BulletClass* bullet = firer->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(bullet, nullptr);
    EXPECT_NEAR(bullet->Velocity.Magnitude(), 1.0, 1e-6);
    EXPECT_EQ(bullet->Speed, 200);
}

#if TV2_EDITION_QM
TEST_F(FireWorld, AreaFireHitsTheFirersCellAndSprayStepsByEightOverTheBurst) {
    gun->AreaFire = true;
    BulletClass* bullet = firer->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(bullet, nullptr);
    // The target passed in is replaced by the cell the firer stands on.
    EXPECT_EQ(bullet->Target, &Map[firer->Location]);
    gun->AreaFire = false;
    Tank->SprayAttack = true;
    gun->Burst = 3;
    // Set back so that the three shots below make one whole burst.
    firer->CurrentBurstIndex = 0;
    std::vector<int> spray;
    for (int shot = 0; shot < 3; ++shot) {
        firer->RearmTimer = 0;
        ASSERT_NE(firer->TechnoClass::Fire_At(target, 0), nullptr);
        spray.push_back(firer->SprayIndex);
    }
    // Eight directions over a burst of 3 give a step of 8 / 3 = 2, wrapped at 8. The first index
    // is not fixed, so the others are measured from it.
    EXPECT_EQ(spray[1], (spray[0] + 2) % 8);
    EXPECT_EQ(spray[2], (spray[0] + 4) % 8);
}

TEST_F(FireWorld, ABerserkTechnoRearmsInHalfTheTime) {
    gun->ROF = 60;
    firer->IsBerserk = true;
    std::set<int> delays;
    for (int i = 0; i < 40; ++i) {
        firer->RearmTimer = 0;
        ASSERT_NE(firer->TechnoClass::Fire_At(target, 0), nullptr);
        delays.insert(firer->RearmDelay);
    }
    // The halving works on the drawn delay: 60, 61 and 62 become 30, 30.5 and 31, cut to 30 and
    // 31.
    EXPECT_EQ(delays, (std::set<int>{30, 31}));
}

TEST_F(FireWorld, ADrainWeaponAtATargetThatCannotBeDrainedDoesNothing) {
    // The target is a vehicle that cannot be drained. The weapon does not fall back to an ordinary
    // shot: no bullet is made and no drain link is set.
    gun->DrainWeapon = true;
    EXPECT_EQ(firer->TechnoClass::Fire_At(target, 0), nullptr);
    EXPECT_EQ(firer->DrainTarget, nullptr);
    EXPECT_EQ(Bullets.Count(), 0);
}

TEST_F(FireWorld, RadialSegmentsStepTheHeadingFromTheBodyQuarterTurn) {
    Tank->RadialFireSegments = 4;
    std::vector<int> headings;
    for (int shot = 0; shot < 5; ++shot) {
        firer->RearmTimer = 0;
        BulletClass* bullet = firer->TechnoClass::Fire_At(target, 0);
        ASSERT_NE(bullet, nullptr);
        // An exact arctangent, not the engine's table, reads the heading back.
        double const theta = std::atan2(-bullet->Velocity.Y, bullet->Velocity.X);
        // Turns the mathematical angle into a heading of 65536 steps to the circle, 0 at north and
        // growing clockwise. A shot due east has theta 0 and gives 16384, a quarter turn; the mask
        // brings negative results back into the circle.
        headings.push_back(int(std::lround((theta - 1.5707963267948966) * (-65536.0 / 6.283185307179586))) &
                           0xFFFF);
    }
    // Four segments share half a turn, 32768 / 4 = 8192 a step, beginning a quarter turn to one
    // side of the body. 57344 is -8192 wrapped around, and the fifth shot starts over, which
    // leaves the index at 1.
    int const expected[] = {16384, 8192, 0, 57344, 16384};
    for (int i = 0; i < 5; ++i) {
        // Headings wrap, so the plain difference can be nearly a full circle for two close values:
        // 65500 against 0 differs by 36. The smaller of d and 65536 - d is the true gap.
        int const d = std::abs(headings[i] - expected[i]);
        // The engine's sines and cosines come from a table a little over a degree apart.
        EXPECT_LE(std::min(d, 65536 - d), 200) << i << ": " << headings[i];
    }
    EXPECT_EQ(firer->RadialFireIndex, 1);
}
#endif

TEST_F(FireWorld, AnArcingShotWithoutASolutionSpendsNothing) {
    // Only a homing shell keeps a speed too slow for the distance.
    gun->Projectile->ROT = 8;
    gun->Projectile->Arcing = true;
    gun->Speed = 5;
    firer->Ammo = 3;
    // Moved 4000 leptons farther away, where a speed of 5 leaves no arc. The attempt has to fail
    // before anything is paid for: ammunition, timer and muzzle flash stay as they were.
    target->Location = Coord(target->Location.X, target->Location.Y + 4000, target->Location.Z);
    EXPECT_EQ(firer->TechnoClass::Fire_At(target, 0), nullptr);
    EXPECT_EQ(firer->Ammo, 3);
    EXPECT_EQ(firer->RearmTimer.Value(), 0);
    EXPECT_EQ(Anims.Count(), 0);
}

TEST_F(FireWorld, TheDamageForecastHandsAtLeastOneToTheWarhead) {
    // The multiplier divides the damage: 60 / 1000 would round to nothing, and the forecast raises
    // it to 1 before the warhead sees it.
    target->ArmorMultiplier = 1000.0;
    EXPECT_EQ(firer->Estimate_Damage(target, gun), 1);
    target->ArmorMultiplier = 1.0;
    EXPECT_EQ(firer->Estimate_Damage(target, gun), 60);
    // A sonic weapon forecasts 0, and the minimum of one does not apply to it.
    gun->IsSonic = true;
    EXPECT_EQ(firer->Estimate_Damage(target, gun), 0);
}

TEST_F(FireWorld, ABarrelWithoutATargetPointsAtTheFireAngleAndWithoutASolutionSteeply) {
    Tank->FireAngle = 10;
    // The angle is given in 256ths of a circle and stored in 65536ths: 10 x 256 = 2560.
    EXPECT_EQ(firer->Barrel_Pitch(nullptr).Raw, 2560);
    // A homing shell far too slow for the distance has no arc.
    gun->Projectile->ROT = 8;
    gun->Speed = 5;
    target->Location = Coord(target->Location.X, target->Location.Y + 4000, target->Location.Z);
    // 57344 is 65536 - 8192, an eighth of a turn counted backwards from level.
    EXPECT_EQ(firer->Barrel_Pitch(target).Raw, 57344);
}

// ---- Beams ----

TEST(LaserColours, AHouseColourLaserHalvesTheHouseColourForItsOuterLine) {
    WeaponTypeClass weapon("TLASER");
    weapon.IsHouseColor = true;
    // The spread is set to show that it has no part in either result.
    weapon.LaserOuterSpread = RGBClass(1, 2, 3);
    HouseClass house(nullptr);
    house.LaserColor = RGBClass(200, 101, 50);
    RGBClass inner, outer;
    Laser_Colors(&weapon, &house, inner, outer);
    EXPECT_EQ(inner, RGBClass(200, 101, 50));
    // Each channel is halved and the fraction cut: 200, 101 and 50 become 100, 50 and 25.
    EXPECT_EQ(outer, RGBClass(100, 50, 25));
    weapon.IsHouseColor = false;
    weapon.LaserInnerColor = RGBClass(9, 8, 7);
    weapon.LaserOuterColor = RGBClass(6, 5, 4);
    Laser_Colors(&weapon, &house, inner, outer);
    EXPECT_EQ(inner, RGBClass(9, 8, 7));
    EXPECT_EQ(outer, RGBClass(6, 5, 4));
}

// Beams run from the firer's end of the field in the direction of rising X. Recording units write
// each hit they take into one shared list, and the cases read that list instead of the units'
// strength.
struct RailWorld : WeaponWorld {
    void SetUp() override {
        WeaponWorld::SetUp();
        rail = Gun("RAIL", 10, 4096);
        // The line deals this ambient damage, not the weapon's own 10, so a hit of 25 shows that
        // the right figure was used.
        rail->AmbientDamage = 25;
        // A quarter of a cell. The limit itself is outside: 63 leptons off the line is hit, 64 is
        // not.
        Rule->RailgunDamageRadius = 64;
        firer = Place(5, 10);
    }
    // The victim keeps a pointer to the fixture's list, so it must not take a hit after the
    // fixture is gone.
    tv2test::RecordingUnit* Victim(Coord const& at) {
        auto* victim = new tv2test::RecordingUnit(Tank, Enemy, at, &hits);
        return victim;
    }
    bool Hit(void const* who) const {
        for (tv2test::TreeHit const& hit : hits)
            if (hit.Tree == who) return true;
        return false;
    }
    WeaponTypeClass* rail = nullptr;
    UnitClass* firer = nullptr;
    std::vector<tv2test::TreeHit> hits;
};

TEST_F(RailWorld, TheLineHurtsWhatStandsWithinTheRadiusAndTheTarget) {
    // The centre of a row in leptons, with O added by hand: (10 + 15) x 256 + 128 = 6528.
    int const y = (10 + O) * 256 + 128;
    Coord muzzle((5 + O) * 256 + 128, y, 50);
    tv2test::RecordingUnit* target = Victim(Coord((20 + O) * 256 + 128, y, 50));
    tv2test::RecordingUnit* inside = Victim(Coord((12 + O) * 256 + 128, y + 63, 50));
    tv2test::RecordingUnit* outside = Victim(Coord((15 + O) * 256 + 128, y + 64, 50));
    Coord const end = firer->Railgun_Beam_Damage(muzzle, target, rail);
    // A line that meets no ground runs to the target's centre, and that point is handed back.
    EXPECT_EQ(end, target->Center_Coord());
    EXPECT_TRUE(Hit(target));
    EXPECT_TRUE(Hit(inside));
    EXPECT_FALSE(Hit(outside));
    EXPECT_FALSE(Hit(firer));
    for (tv2test::TreeHit const& hit : hits) {
        EXPECT_EQ(hit.Damage, 25);
        EXPECT_EQ(hit.Warhead, rail->Warhead);
    }
}

// A building that keeps its hits, listed by hand in one cell the line crosses.
struct RailBuilding : tv2test::KeepsHits<BuildingClass> {
    // Puts the building on the map without the usual placing: the flags are set by hand and it is
    // entered into the list of one chosen cell. Its Location is left to the case, so that cell and
    // location can disagree.
    RailBuilding(BuildingTypeClass* type, HouseClass* house, Cell const& cell,
                 std::vector<tv2test::TreeHit>* log)
        : KeepsHits(log, type, house), Here(cell) {
        Strength = 100;
        IsInLimbo = false;
        IsOnMap = true;
        Map[Here].Occupy_Down(this, false);
    }
    // Mirrors the constructor. Without Occupy_Up the cell would go on listing an object that no
    // longer exists.
    ~RailBuilding() override {
        Map[Here].Occupy_Up(this, false);
        IsOnMap = false;
        IsInLimbo = true;
    }
    Cell Here;
};

TEST_F(RailWorld, ABuildingInACellTheLineEntersIsHitHoweverFarItsLocation) {
    int const y = (10 + O) * 256 + 128;
    Coord muzzle((5 + O) * 256 + 128, y, 50);
    tv2test::RecordingUnit* target = Victim(Coord((20 + O) * 256 + 128, y, 50));
    auto* building =
        new RailBuilding(new BuildingTypeClass("TRAILB"), Enemy, Cell(short(12 + O), short(10 + O)), &hits);
    // Its location lies far off the line; a vehicle there would be missed.
    building->Location = Coord((12 + O) * 256 + 128, y + 2000, 50);
    firer->Railgun_Beam_Damage(muzzle, target, rail);
    // The location lies 2000 leptons off the line against a radius of 64, so this hit can only
    // come from the cell the building is listed in.
    EXPECT_TRUE(Hit(building));
    EXPECT_TRUE(Hit(target));
    // Deleted inside the test, so the destructor finds the map still standing when it leaves its
    // cell.
    delete building;
}

TEST_F(RailWorld, ATargetInNoCellIsStillHit) {
    int const y = (10 + O) * 256 + 128;
    Coord muzzle((5 + O) * 256 + 128, y, 50);
    tv2test::RecordingUnit* flyer = Victim(Coord((15 + O) * 256 + 128, y, 900));
    // Flying, it is listed in no cell.
    Map[flyer->Here].Occupy_Up(flyer, false);
    firer->Railgun_Beam_Damage(muzzle, flyer, rail);
    EXPECT_TRUE(Hit(flyer));
    // Listed again, as it was before the case took it out of the cell.
    Map[flyer->Here].Occupy_Down(flyer, false);
}

TEST_F(RailWorld, ATargetInTheMuzzleCellIsStillHitAndALineIntoTheGroundHurtsNobody) {
    int const y = (10 + O) * 256 + 128;
    // The muzzle at 20 and the target at 200 lie in the same 256 leptons, so the line never enters
    // a second cell.
    Coord muzzle((5 + O) * 256 + 20, y, 50);
    tv2test::RecordingUnit* close = Victim(Coord((5 + O) * 256 + 200, y, 50));
    firer->Railgun_Beam_Damage(muzzle, close, rail);
    EXPECT_TRUE(Hit(close));
    hits.clear();
    // On its way from 50 down to -400 the line goes under the ground long before the target and
    // stops there. Nobody is hurt, not even the unit still standing 72 leptons ahead of the
    // muzzle.
    tv2test::RecordingUnit* far = Victim(Coord((20 + O) * 256 + 128, y, -400));
    Coord from((5 + O) * 256 + 128, y, 50);
    Coord const end = firer->Railgun_Beam_Damage(from, far, rail);
    EXPECT_TRUE(hits.empty());
    EXPECT_NE(end, far->Center_Coord());
    EXPECT_LT(end.Z, Map.Get_Height_GL(end));
}

// A rail shot into a destroyable cliff's cell brings the cliff down as often as the rules'
// chance says: always at 100, never at 0. The cliff is the generated theater's wide one (6 x 4),
// with the slope set it falls into.
struct RailCliff : RailWorld {
    using Tiles = IsometricTileTypeClass;
    void SetUp() override {
        RailWorld::SetUp();
        // Earlier tile types have to go first: the set numbers below are positions in the global
        // list and count from 0.
        tv2test::Free_Theater();
        Tiles::DestroyableCliffs = 1;
        // These numbers depend on the order of the plans: one plain tile at 0, the cliff set from
        // 1, the slope set from 3. Another plan put in front would shift them all.
        Tiles::SlopeSetPieces = 3;
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::destroyable_cliff_set(), fixtures::collapse_slope_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        for (auto const& plan : plans) bytes.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < int(bytes.size()); number++) {
            auto* type = new Tiles(number, 0, 0, "FALL", false);
            ASSERT_TRUE(type->Attach_Tile_Data(bytes[size_t(number)].data(),
                                               int(bytes[size_t(number)].size()), false));
        }
        // The cliff's pieces from (12, 8) on, four levels above the ground, as a map file lays them.
        Tiles const& cliff = *IsometricTileTypes[1];
        for (int i = 0; i < cliff.Height; i++)
            for (int j = 0; j < cliff.Width; j++) {
                CellClass& cell = Map[Cell(short(12 + O + j), short(8 + O + i))];
                cell.IsoTileTypeIndex = 1;
                // Pieces are numbered row by row. The cell the shots aim at, (14, 9), lies one row
                // down and two columns in, so it holds piece Width + 2.
                cell.SubTileIndex = static_cast<unsigned char>(i * cliff.Width + j);
                cell.Level = 4;
            }
    }
    // Animations and tile objects left by the collapse go before the tile types are freed, since
    // they refer to those types. Each loop relies on a deleted object leaving its list.
    void TearDown() override {
        while (Anims.Count() > 0) delete Anims[0];
        while (IsometricTiles.Count() > 0) delete IsometricTiles[0];
        tv2test::Free_Theater();
        RailWorld::TearDown();
    }
    tv2test::NoTileSets no_sets;
    // A member, not a local of SetUp, so the file data handed to the tile types stays alive until
    // TearDown has freed them.
    std::vector<fixtures::TheaterBytes> bytes;
};

TEST_F(RailCliff, AShotIntoTheCliffBringsItDownAsOftenAsTheChanceSays) {
    CellClass& hit = Map[Cell(short(14 + O), short(9 + O))];
    // Both halves of the case mean something only if the chosen cell counts as a destroyable cliff
    // to begin with.
    ASSERT_TRUE(hit.Is_Tile_Destroyable_Cliff());
    Coord const muzzle((5 + O) * 256 + 128, (9 + O) * 256 + 128, 1000);
    Rule->CollapseChance = 0;
    for (int shot = 0; shot < 5; ++shot) firer->Railgun_Beam_Damage(const_cast<Coord&>(muzzle), &hit, rail);
    EXPECT_EQ(hit.IsoTileTypeIndex, 1) << "a chance of 0 never brings it down";
    // At 100 a single shot has to be enough. The cell then shows a tile from 3 on, the first of
    // the slope set.
    Rule->CollapseChance = 100;
    Coord from = muzzle;
    firer->Railgun_Beam_Damage(from, &hit, rail);
    // Fallen, the cliff's cells show the slope set's pieces.
    EXPECT_GE(hit.IsoTileTypeIndex, 3);
    EXPECT_FALSE(hit.Is_Tile_Destroyable_Cliff());
}

// ---- Gattling stages ----

#if TV2_EDITION_QM
struct GattlingWorld : WeaponWorld {
    // Three stages with thresholds of 50, 100 and 150, and a tenth of each for elites. The type is
    // filled in before the unit is placed.
    void SetUp() override {
        WeaponWorld::SetUp();
        Tank->IsGattling = true;
        Tank->WeaponStages = 3;
        Tank->RateUp = 1;
        Tank->RateDown = 1;
        int const stages[] = {50, 100, 150};
        for (int i = 0; i < 3; ++i) {
            Tank->Stage[i] = stages[i];
            Tank->EliteStage[i] = stages[i] / 10;
        }
        // Three stages of two slots each make six.
        for (int slot = 0; slot < 6; ++slot) {
            char const* const names[] = {"G0", "G1", "G2", "G3", "G4", "G5"};
            WeaponTypeClass* gun = Gun(names[slot], 5, 512);
            // Each slot reports its own sound number, so a heard sound tells which weapon started
            // it: 100 for slot 0, 102 for slot 2.
            gun->Report.Add(100 + slot);
            Arm(Tank, slot, gun);
        }
        spinner = Place(10, 10);
    }
    UnitClass* spinner = nullptr;
};

TEST_F(GattlingWorld, TheStageRisesOnTheCallAfterTheSpinReachesItsThreshold) {
    spinner->GattlingValue = 49;
    spinner->GattlingRateUp(1);
    EXPECT_EQ(spinner->GattlingStage, 0);
    // The stage is judged by the spin found at the start of the call and the frames are added
    // afterwards. Reaching 50 here therefore changes nothing until the next call.
    EXPECT_EQ(spinner->GattlingValue, 50);
    spinner->GattlingRateUp(1);
    EXPECT_EQ(spinner->GattlingStage, 1);
    EXPECT_EQ(spinner->GattlingValue, 51);
    spinner->GattlingValue = 100;
    spinner->GattlingRateUp(1);
    EXPECT_EQ(spinner->GattlingStage, 2);
    spinner->GattlingValue = 150;
    spinner->GattlingRateUp(1);
    // At the last threshold the spin stops growing, and there is no further stage to rise to.
    EXPECT_EQ(spinner->GattlingValue, 150);
    EXPECT_EQ(spinner->GattlingStage, 2);
    // Many frames in one call still move one stage at most.
    Tank->RateUp = 3;
    spinner->GattlingValue = 95;
    spinner->GattlingStage = 0;
    spinner->GattlingRateUp(10);
    // 95 + 10 x 3 = 125. That passes the second threshold of 100 as well, but the stage went by
    // the 95 found at the start, so it rises only to 1.
    EXPECT_EQ(spinner->GattlingValue, 125);
    EXPECT_EQ(spinner->GattlingStage, 1);
}

TEST_F(GattlingWorld, EliteThresholdsApplyFromTheNextCall) {
    spinner->GattlingValue = 10;
    spinner->GattlingRateUp(1);
    EXPECT_EQ(spinner->GattlingStage, 0);
    // The elite threshold for the first stage is 5, and the spin is already 11. Promotion alone
    // moves nothing; the next call compares and raises the stage.
    spinner->Veterancy.Set_Elite(true);
    spinner->GattlingRateUp(1);
    EXPECT_EQ(spinner->GattlingStage, 1);
}

TEST_F(GattlingWorld, SpinningDownFallsOneStageACall) {
    spinner->GattlingStage = 2;
    spinner->GattlingValue = 10;
    // A spin of 10 lies below every threshold, so the stage could fall straight to 0. It still
    // goes down one step for each call, and at 0 it stays.
    spinner->GattlingRateDown(1);
    EXPECT_EQ(spinner->GattlingStage, 1);
    EXPECT_EQ(spinner->GattlingValue, 9);
    spinner->GattlingRateDown(1);
    EXPECT_EQ(spinner->GattlingStage, 0);
    spinner->GattlingRateDown(1);
    EXPECT_EQ(spinner->GattlingStage, 0);
    // Without a rate down everything goes at once, the stage still one step.
    Tank->RateDown = 0;
    spinner->GattlingStage = 2;
    spinner->GattlingValue = 140;
    spinner->GattlingRateDown(1);
    // The whole 140 is gone in one call, but the stage still has to come down from 2 by way of 1.
    EXPECT_EQ(spinner->GattlingValue, 0);
    EXPECT_EQ(spinner->GattlingStage, 1);
}

TEST_F(GattlingWorld, ASingleStageNeverSpinsAndTheSettersIgnoreNegatives) {
    Tank->WeaponStages = 1;
    Tank->Stage[0] = 0;
    spinner->GattlingRateUp(5);
    EXPECT_EQ(spinner->GattlingValue, 0);
    EXPECT_EQ(spinner->GattlingStage, 0);
    spinner->GattlingValue = 3;
    spinner->ReduceGattlingValue(5);
    EXPECT_EQ(spinner->GattlingValue, 0);
    spinner->GattlingValue = 30;
    // Reducing by 0 does not mean no change: it clears the spin, which agrees with a rate down of
    // 0 emptying it at once.
    spinner->ReduceGattlingValue(0);
    EXPECT_EQ(spinner->GattlingValue, 0);
    spinner->SetGattlingValue(7);
    spinner->SetGattlingValue(-1);
    EXPECT_EQ(spinner->GetGattlingValue(), 7);
    spinner->SetCurrentWeaponStage(2);
    spinner->SetCurrentWeaponStage(-1);
    EXPECT_EQ(spinner->GetCurrentWeaponStage(), 2);
    spinner->AddGattlingValue(-10);
    // Adding has no floor, unlike the setter and the reduction: 7 - 10 = -3 is kept.
    EXPECT_EQ(spinner->GetGattlingValue(), -3);
}

TEST_F(GattlingWorld, StageCountsOutsideTheTablesNeverReadPastThem) {
    // No stages at all, and more than the type has room for. Both are treated as a type that does
    // not spin, so value and stage stay at 0 through the calls.
    for (int stages : {0, 9}) {
        Tank->WeaponStages = stages;
        spinner->GattlingValue = 0;
        spinner->GattlingStage = 0;
        spinner->GattlingRateUp(1);
        spinner->GattlingRateDown(1);
        EXPECT_EQ(spinner->GattlingStage, 0) << stages;
        EXPECT_EQ(spinner->GattlingValue, 0) << stages;
    }
}

TEST_F(GattlingWorld, ASavedStageOutsideTheTablesLoadsAsNoSpin) {
    struct Case {
        int stage, value, loaded_stage, loaded_value;
    };
    // Stage and spin are accepted or dropped together: a stage of 6 or -1 also clears a good spin
    // of 120, and a spin of -5 also clears a good stage of 1.
    for (Case const c : {Case{2, 120, 2, 120}, Case{6, 120, 0, 0}, Case{-1, 120, 0, 0}, Case{1, -5, 0, 0}}) {
        spinner->GattlingStage = c.stage;
        spinner->GattlingValue = c.value;
        tv2test::MemoryStream stream;
        ASSERT_EQ(spinner->Save(&stream, FALSE), S_OK);
        // Saving leaves the stream at its end, so it has to go back to the start before the record
        // can be read.
        stream.rewind();
        UnitClass* loaded = new UnitClass();
        ASSERT_EQ(loaded->Load(&stream), S_OK);
        EXPECT_EQ(loaded->GattlingStage, c.loaded_stage) << c.stage;
        EXPECT_EQ(loaded->GattlingValue, c.loaded_value) << c.stage;
        delete loaded;
    }
}

TEST_F(GattlingWorld, TheFiringSoundStartsOncePerStage) {
    tv2test::HeardSounds.Clear();
    spinner->GattlingRateUp(1);
    spinner->GattlingRateUp(1);
    // Two calls in the same stage give one sound: the second finds it already playing.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 100);
    spinner->GattlingValue = 50;
    spinner->GattlingRateUp(1);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    // Stage 1 fires from slot 2, so its sound is 100 + 2.
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 102);
    spinner->GattlingRateDown(1);
    // Spinning down drops the playing mark, which is why the next call up starts a third sound.
    EXPECT_FALSE(spinner->GattlingSoundPlaying);
    spinner->GattlingRateUp(1);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 3);
}
#endif

} // namespace techno_weapons_test
