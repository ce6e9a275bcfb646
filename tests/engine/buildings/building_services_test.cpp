// The small services: cash ticks, storage levels, secret labs, the iron curtain's removal of a
// charge, a temporal weapon's hold and the spied radar.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace building_services_test {

// Own is an ordinary house and Town one whose type is MultiplayPassive, the owner that must gain
// nothing from a cash tick. Tests give each type an id of its own, so settings made for one case
// do not carry over into the next.
struct BuildingServices : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        tv2test::Clear_Land();
        scenario.Start();
        Own = new HouseClass(new HouseTypeClass("Servland"));
        HouseTypeClass* town = new HouseTypeClass("Servtown");
        town->MultiplayPassive = true;
        Town = new HouseClass(town);
        Frame = 500;
    }
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        // Runs while both houses still exist, so that anything left queued by the buildings and
        // animations is dealt with before their owners go.
        Process_Deferred_Deletion();
        delete Own;
        delete Town;
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }
    static BuildingTypeClass* Type(char const* id) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Owner = -1;
        type->Foundation = BSIZE_22;
        return type;
    }
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house) {
        BuildingClass* building = new BuildingClass(type, house);
        // 40 * 256 + 128 = 10368 is the middle of cell 40 on both axes.
        building->Location = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
        building->IsInLimbo = false;
        // Nothing here places the building through the map, so it is entered in the house's list
        // by hand. TearDown deletes whatever is still in Buildings, so a test may delete its
        // building early or leave it.
        house->Buildings.Add(building);
        return building;
    }

    tv2test::ScenarioInPlay scenario;
    HouseClass* Own = nullptr;
    HouseClass* Town = nullptr;
};

TEST_F(BuildingServices, ACashBuildingPaysItsOwnerAndANeutralOneNothing) {
    struct Case {
        int amount;
        bool neutral;
        int change;
    };
    // The balance starts at 100, so -10 must leave 90, while the neutral owner's 25 must leave
    // 100. The timer has to restart at 300 in every case, the zero amount and the neutral owner
    // included.
    Case const cases[] = {{25, false, 25}, {1, false, 1}, {-10, false, -10}, {0, false, 0}, {25, true, 0}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "SVCASH%d", n++);
        BuildingTypeClass* type = Type(id);
        type->ProduceCashAmount = c.amount;
        type->ProduceCashDelay = 300;
        HouseClass* owner = c.neutral ? Town : Own;
        BuildingClass* b = Stand(type, owner);
        owner->Balance = 100;
        b->Produce_Cash();
        EXPECT_EQ(owner->Balance - 100, c.change) << id;
        EXPECT_EQ(b->CashTimer.Value(), 300) << id;
        delete b;
    }
}

TEST_F(BuildingServices, TheStorageLevelIsFourTimesTheFillTruncated) {
    struct Case {
        int storage;
        float stored;
        int level;
    };
    // 74 of 100 gives 2.96 and so 2, and 2 of 3 gives 2.67 and so 2. Only a full store reaches 4.
    // A type with no storage must answer 0 without dividing by it.
    Case const cases[] = {{100, 0.0f, 0},   {100, 24.0f, 0}, {100, 25.0f, 1}, {100, 74.0f, 2},
                          {100, 100.0f, 4}, {0, 50.0f, 0},   {3, 2.0f, 2}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "SVSTORE%d", n++);
        BuildingTypeClass* type = Type(id);
        type->Storage = c.storage;
        BuildingClass* b = Stand(type, Own);
        b->VerditeStorage.Amounts[0] = c.stored;
        EXPECT_EQ(b->Storage_Level(), c.level) << id;
        delete b;
    }
}

TEST_F(BuildingServices, ATemporalHoldSwitchesTheBuildingOffAndFreezesItsAnimations) {
    BuildingTypeClass* type = Type("SVTEMP");
    // The slots differ only in Powered, which is what separates the two editions' results for the
    // idle animation below.
    type->BuildingAnim[BANIM_ACTIVE_1].Powered = true;
    type->BuildingAnim[BANIM_IDLE].Powered = false;
    BuildingClass* b = Stand(type, Own);
    AnimTypeClass* kind = AnimTypeClass::Find_Or_Make("SVTEMPANIM");
    AnimClass* active = new AnimClass(kind, b->Location);
    AnimClass* idle = new AnimClass(kind, b->Location);
    b->Anims[BANIM_ACTIVE_1] = active;
    b->Anims[BANIM_IDLE] = idle;
    b->DisableTemporal();
    EXPECT_FALSE(b->IsOn);
    EXPECT_TRUE(active->IsPaused);
    EXPECT_TRUE(active->ForceTranslucent);
#if TV2_EDITION_QM
    EXPECT_TRUE(idle->IsPaused);
#else
    // The base game holds only the powered slots.
    EXPECT_FALSE(idle->IsPaused);
#endif
    b->EnableTemporal();
    EXPECT_TRUE(b->IsOn);
    EXPECT_FALSE(active->IsPaused);
    EXPECT_FALSE(active->ForceTranslucent);
    EXPECT_FALSE(idle->IsPaused);
    // The slots were filled by hand and are emptied by hand; TearDown then deletes both animations
    // from the global list.
    b->Anims[BANIM_ACTIVE_1] = nullptr;
    b->Anims[BANIM_IDLE] = nullptr;
}

TEST_F(BuildingServices, TheSpiedRadarMaskIsTheUnionOfTheLiveRadars) {
    BuildingTypeClass* radar = Type("SVRADAR");
    radar->Radar = true;
    BuildingTypeClass* plain = Type("SVPLAIN");
    BuildingClass* a = Stand(radar, Own);
    BuildingClass* b = Stand(radar, Own);
    BuildingClass* c = Stand(plain, Own);
    // Each building carries a different bit, so the mask shows who was counted: 0x1 and 0x4 make
    // 0x5, and 0x10 stays out because that type has no Radar.
    a->SpiedByHouses = 0x1;
    b->SpiedByHouses = 0x4;
    c->SpiedByHouses = 0x10;
    a->Update_Radar_Spied();
    EXPECT_EQ(Own->RadarSpiedBy, 0x5u);
    EXPECT_TRUE(Own->IsRadarRecalcNeeded);
    // The mask is built afresh on each call, not added to, so the dead radar's 0x4 disappears and
    // 0x1 remains.
    b->IsAlive = false;
    a->Update_Radar_Spied();
    EXPECT_EQ(Own->RadarSpiedBy, 0x1u);
    b->IsAlive = true;
}

#if TV2_EDITION_QM
TEST_F(BuildingServices, TheIronCurtainTakesOffAPlantedCharge) {
    BuildingClass* b = Stand(Type("SVCURT"), Own);
    b->HasC4 = true;
    // A running countdown, so that the zero expected afterwards shows that the timer was stopped
    // along with the flag.
    b->CountdownTimer = 90;
    b->IronCurtain(300, Own, false);
    EXPECT_FALSE(b->HasC4);
    EXPECT_EQ(b->CountdownTimer.Value(), 0);
    EXPECT_EQ(b->C4Planter, nullptr);
    EXPECT_EQ(b->IronCurtainTimer.Value(), 300);
}

TEST_F(BuildingServices, ASecretLabGrantsItsTypesInfantryThenVehicleThenBuildingThenTheDrawnOne) {
    BuildingTypeClass* type = Type("SVLAB");
    BuildingClass* b = Stand(type, Own);
    InfantryTypeClass* man = new InfantryTypeClass("SVLABGI");
    UnitTypeClass* car = new UnitTypeClass("SVLABCAR");
    BuildingTypeClass* hut = Type("SVLABHUT");
    // The sources are filled from the weakest to the strongest, so each step must displace the
    // answer before it. When SecretUnit is set, the hut is winning, so getting the car back shows
    // that the unit field outranks the building field.
    b->SecretProduction = car;
    EXPECT_EQ(b->GetSecretProduction(), car);
    type->SecretBuilding = hut;
    EXPECT_EQ(b->GetSecretProduction(), hut);
    type->SecretUnit = car;
    EXPECT_EQ(b->GetSecretProduction(), car);
    type->SecretInfantry = man;
    EXPECT_EQ(b->GetSecretProduction(), man);
    type->SecretInfantry = nullptr;
    type->SecretUnit = nullptr;
    type->SecretBuilding = nullptr;
    EXPECT_FALSE(b->IsAbsorbAllowed());
    type->InfantryAbsorb = true;
    EXPECT_TRUE(b->IsAbsorbAllowed());
    type->InfantryAbsorb = false;
}
#endif

} // namespace building_services_test
