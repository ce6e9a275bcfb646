// The demo data set's tank and weapons fire through Fire_At: the cannon's shot at a building in
// the order the shot is made, and the missile's burst of two.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "save/register.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/game_tree.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_demo_fire_test {

// The demo's rules and art read as a scenario reads them, on the suite's small battlefield.
struct DemoFire : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        HXFileClass file(Md("RULES", ".INI").c_str());
        ASSERT_TRUE(ini.Load(file, false));
        testing::internal::CaptureStderr();
        RulesClass::Load_Art_INI();
        Rule->Initialize(ini);
        for (char const* name : {"DRIFLE", "DMISSILE"}) {
            if (WeaponTypeClass::From_Name(name) < 0) WeaponTypeClass::Find_Or_Make(name);
        }
        Rule->Objects(ini);
        testing::internal::GetCapturedStderr();
        // The rules' start lets go of every house: the battlefield's two are made again.
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        Scen->RandomNumber = Random2Class(0xDE70);
        Frame = 200;
        Own->IsHuman = true;
        Enemy->IsHuman = true;
    }
    void TearDown() override {
        while (Bullets.Count() > 0) delete Bullets[0];
        while (Anims.Count() > 0) delete Anims[0];
        CoRevokeClassObject(cookie);
        Frame = 0;
        local.reset();
        Battlefield::TearDown();
    }
    static WeaponTypeClass* Weapon(char const* name) {
        int const index = WeaponTypeClass::From_Name(name);
        EXPECT_GE(index, 0) << name;
        return index < 0 ? nullptr : Weapons[index];
    }
    static UnitTypeClass* Tank_Type() {
        int const index = UnitTypeClass::From_Name("DTANK");
        EXPECT_GE(index, 0);
        return index < 0 ? nullptr : UnitTypes[index];
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    DWORD cookie = 0;
};

TEST_F(DemoFire, TheTankFiresItsCannonAtABuildingInTheOrderOfTheShot) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    WeaponTypeClass* cannon = Weapon("DCANNON");
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(type->GetWeapon(0).WeaponType, cannon);
    ASSERT_GT(cannon->Speed, 0);
    UnitClass* tank = new UnitClass(type, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(25, 25), DirType{0, 0}));
    tank->Ammo = 5;
    BuildingClass* target = new BuildingClass(new BuildingTypeClass("DTARGETB"), Enemy);
    target->Location = Centre(28, 25);
    target->IsInLimbo = false;
    tank->Target = target;
#if TV2_EDITION_QM
    Coord const muzzle = tank->Fire_Coord(0, TPoint3D<int>{0, 0, 0});
#else
    Coord const muzzle = tank->Fire_Coord(0);
#endif
    BulletClass* bullet = tank->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(bullet, nullptr);
    // The bullet of the weapon, at the weapon's speed, at the building.
    EXPECT_EQ(bullet->Get_Weapon_Type(), cannon);
    EXPECT_EQ(bullet->Target, target);
    EXPECT_EQ(bullet->Warhead, cannon->Warhead);
    EXPECT_EQ(bullet->Owner, tank);
    // Launched from the muzzle, with one flash there.
    EXPECT_EQ(bullet->SourceCoord, muzzle);
    ASSERT_EQ(Anims.Count(), 1);
    ASSERT_EQ(cannon->Anim.Count(), 1);
    EXPECT_EQ(Anims[0]->Type, cannon->Anim[0]);
    EXPECT_EQ(Anims[0]->Center_Coord(), muzzle);
    // One round spent, rearming for 50 frames and up to two more.
    EXPECT_EQ(tank->Ammo, 4);
    EXPECT_GE(tank->RearmDelay, 50);
    EXPECT_LE(tank->RearmDelay, 52);
    EXPECT_EQ(tank->RearmTimer.Value(), tank->RearmDelay);
#if TV2_EDITION_QM
    EXPECT_EQ(tank->LastFireFrame, 200);
#endif
}

TEST_F(DemoFire, TheMissileFiresBothShotsOfItsBurst) {
    UnitTypeClass* type = Tank_Type();
    ASSERT_NE(type, nullptr);
    WeaponTypeClass* missile = Weapon("DMISSILE");
    ASSERT_NE(missile, nullptr);
    ASSERT_EQ(missile->Burst, 2);
    type->GetWeapon(0).WeaponType = missile;
    UnitClass* tank = new UnitClass(type, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(25, 25), DirType{0, 0}));
    UnitClass* target = new UnitClass(type, Enemy);
    ASSERT_TRUE(target->Unlimbo(Centre(29, 25), DirType{0, 0}));
    tank->Target = target;
    BulletClass* first = tank->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tank->CurrentBurstIndex, 1);
    // Between the shots of the burst a short wait.
    EXPECT_GE(tank->RearmDelay, 3);
    EXPECT_LE(tank->RearmDelay, 5);
    BulletClass* second = tank->TechnoClass::Fire_At(target, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(tank->CurrentBurstIndex, 0);
    EXPECT_GE(tank->RearmDelay, 60);
    EXPECT_LE(tank->RearmDelay, 62);
    // The turning rocket leaves slowly and carries the weapon's own speed.
    EXPECT_NEAR(second->Velocity.Magnitude(), 1.0, 1e-6);
    EXPECT_EQ(second->Speed, missile->Speed);
}

} // namespace techno_demo_fire_test
