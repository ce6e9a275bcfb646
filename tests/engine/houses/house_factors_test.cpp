// A house's difficulty and country factors: the handicaps a difficulty gives, the country's factor
// per kind of type, the factory plants' price bonuses and the self-heal steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

using fixtures::RulesIni;

// Every test starts from the same state: a fresh scenario, a fixed random seed, a normal
// (campaign) session, frame 0 and one country. Tests that need multiplayer rules or a later frame
// change those globals themselves, and TearDown puts them back.
struct HouseFactors : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // A fixed seed makes any random draw during a test repeat from run to run.
        Scen->RandomNumber = Random2Class(0x00C0FFEE);
        Session.Type = GAME_NORMAL;
        Frame = 0;
        Country = new HouseTypeClass("Alba");
    }
    // Buildings go before houses because each building is made with a house as its owner. Both
    // loops end only because deleting an object also takes it out of its global list; deleting
    // from the back keeps the remaining indices valid.
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The scenario outlives the objects that were made under it, and the pointer is cleared so
        // nothing later can reach the freed one.
        delete Scen;
        Scen = nullptr;
        Session.Type = GAME_NORMAL;
        Frame = 0;
        RulesWorld::TearDown();
    }

    // SetUp makes it anew for each test, so a test can change its factors without affecting the
    // next. Its name, Alba, is also the section the rules text test writes.
    HouseTypeClass* Country = nullptr;
};

// ---- handicaps ----

TEST_F(HouseFactors, ACampaignHouseTakesItsDifficultyAlone) {
    DifficultyClass& hard = Rule->Diff[DIFF_HARD];
    // The nine numbers all differ, so a factor copied from the wrong field fails its check below.
    hard = DifficultyClass{1.1, 0.9, 0.8, 1.3, 0.7, 1.2, 1.4, 0.05, 0.06, false, false, false};
    Rule->GameSpeedBias = 1.0;
    Rule->TeamDelays.Clear();
    // The list is indexed by difficulty, so DIFF_HARD, which is 2, picks 1000.
    for (int delay : {3000, 2000, 1000}) Rule->TeamDelays.Add(delay);
    // A country factor of 3 would stand out if it leaked into a campaign house: firepower would
    // read about 3.3 instead of 1.1.
    for (double HouseTypeClass::*field : {&HouseTypeClass::Firepower, &HouseTypeClass::Cost,
                                          &HouseTypeClass::Groundspeed, &HouseTypeClass::BuildTime})
        Country->*field = 3.0;
    HouseClass* house = new HouseClass(Country);
    // The starting difficulty differs from the assigned one, so the check on the return value
    // shows that Assign_Handicap hands back the former difficulty.
    house->Difficulty = DIFF_EASY;
    Frame = 50;
    EXPECT_EQ(house->Assign_Handicap(DIFF_HARD), DIFF_EASY);
    EXPECT_EQ(house->Difficulty, DIFF_HARD);
    EXPECT_EQ(house->CostFactor, 1.2);
    EXPECT_EQ(house->FirepowerFactor, 1.1);
    EXPECT_EQ(house->GroundspeedFactor, 0.9);
    EXPECT_EQ(house->AirspeedFactor, 0.8);
    EXPECT_EQ(house->ArmorFactor, 1.3);
    EXPECT_EQ(house->ROFFactor, 0.7);
    EXPECT_EQ(house->BuildTimeFactor, 1.4);
    EXPECT_EQ(house->RepairDelay, 0.05);
    EXPECT_EQ(house->BuildDelay, 0.06);
    // House 0 waits the difficulty's delay alone, counted from the frame of the call.
    EXPECT_EQ(house->TeamTimer.Value(), 1000);
    // Nothing ticks the timer: its value follows the global Frame, so ten frames on it reads 1000
    // - 10 = 990.
    Frame = 60;
    EXPECT_EQ(house->TeamTimer.Value(), 990);
}

TEST_F(HouseFactors, AMultiplayerHouseMultipliesItsCountrysHandicaps) {
    // The session type decides whether the country's factors count; a skirmish multiplies them in,
    // where a normal session leaves them out.
    Session.Type = GAME_SKIRMISH;
    // With every factor at 1, the results below show only what the game speed bias and the country
    // contribute.
    Rule->Diff[DIFF_NORMAL] =
        DifficultyClass{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.02, 0.03, false, false, false};
    Rule->GameSpeedBias = 0.8;
    Country->Groundspeed = 1.1;
    Country->Cost = 1.5;
    Country->BuildTime = 2.0;
    HouseClass* house = new HouseClass(Country);
    house->Assign_Handicap(DIFF_NORMAL);
    // 1.0 * 0.8 * 1.1 in double precision. EXPECT_EQ compares exactly, so the last digit belongs
    // to the expected value and 0.88 would not match.
    EXPECT_EQ(house->GroundspeedFactor, 0.8800000000000001);
    EXPECT_EQ(house->AirspeedFactor, 0.8);
    // The bias does not touch cost; with it the result would be 1.2. Ground speed, air speed and
    // build time do take it.
    EXPECT_EQ(house->CostFactor, 1.5);
    // 1.0 * 0.8 * 2.0: difficulty, bias and country together.
    EXPECT_EQ(house->BuildTimeFactor, 1.6);
    EXPECT_EQ(house->FirepowerFactor, 1.0);
    // The delays come from the difficulty alone.
    EXPECT_EQ(house->RepairDelay, 0.02);
    EXPECT_EQ(house->BuildDelay, 0.03);
    // A house without a country takes 1 for each of its country's factors.
    HouseClass* bare = new HouseClass(nullptr);
    // Only the bias is left to act here, so ground speed is 0.8 and cost stays 1.
    bare->Assign_Handicap(DIFF_NORMAL);
    EXPECT_EQ(bare->GroundspeedFactor, 0.8);
    EXPECT_EQ(bare->CostFactor, 1.0);
}

// Numbers of the rules text are scanned at single precision and widened: the products show it.
TEST_F(HouseFactors, FactorsReadFromTheRulesTextCarryTheirSinglePrecision) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("General", "GameSpeedBias", "0.8")
                             .set("Normal", "Groundspeed", "1.0")
                             .set("Difficult", "Cost", "1.2")
                             .set("Alba", "Groundspeed", "1.1"));
    // Whatever the readers print about this sparse rules text is captured and dropped, to keep it
    // out of the test output.
    testing::internal::CaptureStderr();
    Rule->General(ini);
    Rule->Difficulty(ini);
    Country->Read_INI(ini);
    testing::internal::GetCapturedStderr();
    Session.Type = GAME_SKIRMISH;
    HouseClass* house = new HouseClass(Country);
    house->Assign_Handicap(DIFF_NORMAL);
    // 0.8 and 1.1 are each rounded to float before being multiplied as doubles, which moves the
    // product from 0.8800000000000001 to this value.
    EXPECT_EQ(house->GroundspeedFactor, 0.8800000321865085);
    // The same house is assigned again under campaign rules: its factors are replaced, not
    // multiplied onto the earlier ones.
    Session.Type = GAME_NORMAL;
    house->Assign_Handicap(DIFF_HARD);
    // The Difficult section feeds DIFF_HARD, and 1.2 read as a float widens to this double.
    EXPECT_EQ(house->CostFactor, 1.2000000476837158);
}

TEST_F(HouseFactors, TheTeamTimerWaitsLongerForEachLaterHouse) {
    Rule->TeamDelays.Clear();
    for (int delay : {3000, 2000, 1000}) Rule->TeamDelays.Add(delay);
    new HouseClass(Country);
    new HouseClass(Country);
    HouseClass* third = new HouseClass(Country);
    // The timer depends on the house's ID, so the expected numbers below hold only if this is the
    // third house made.
    ASSERT_EQ(third->ID, 2);
    Frame = 50;
    third->Assign_Handicap(DIFF_HARD);
    // 1000 for the hard difficulty plus 350 that this house waits on top because of its ID.
    EXPECT_EQ(third->TeamTimer.Value(), 1350);
    // 50 + 1350 = 1400, the first frame on which the wait is over. Frame stays here for the cases
    // below, so each new timer reads its full length.
    Frame = 1400;
    EXPECT_EQ(third->TeamTimer.Value(), 0);

    // Difficulty is a plain int so that a case can hold values outside the enum; Held is the
    // difficulty the house should keep after the call.
    struct Case {
        char const* What;
        std::vector<int> Delays;
        int Difficulty;
        DiffType Held;
        int Timer;
        char const* Said;
    };
    // The order of the cases matters: the third expects silence only because the second has
    // already printed the same message. An out-of-range difficulty is pulled to the nearest valid
    // one before it picks a delay, so 5 becomes 2 and takes 30, and -1 becomes 0 and takes 10; the
    // house's 350 is added in each case.
    for (Case const& c : {
             Case{"a short list's last entry",
                  {500},
                  2,
                  DIFF_HARD,
                  500 + 350,
                  "house: TeamDelays has 1 entries, none for difficulty 2; its last serves\n"},
             Case{"an empty list's 0",
                  {},
                  1,
                  DIFF_NORMAL,
                  350,
                  "house: TeamDelays has 0 entries, none for difficulty 1; 0 serves\n"},
             Case{"the same empty list again: said once", {}, 1, DIFF_NORMAL, 350, ""},
             Case{"a difficulty past the rules'",
                  {10, 20, 30},
                  5,
                  DIFF_HARD,
                  30 + 350,
                  "house: difficulty 5 is none of the rules' three; 2 serves\n"},
             Case{"a difficulty below them",
                  {10, 20, 30},
                  -1,
                  DIFF_EASY,
                  10 + 350,
                  "house: difficulty -1 is none of the rules' three; 0 serves\n"},
         }) {
        SCOPED_TRACE(c.What);
        Rule->TeamDelays.Clear();
        for (int delay : c.Delays) Rule->TeamDelays.Add(delay);
        // Capture starts anew for each case, so a message is matched against the case that caused
        // it.
        testing::internal::CaptureStderr();
        third->Assign_Handicap(DiffType(c.Difficulty));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Said);
        EXPECT_EQ(third->Difficulty, c.Held);
        EXPECT_EQ(third->TeamTimer.Value(), c.Timer);
    }
}

// ---- the factors per kind ----

// A type of no kind the factors know.
struct OddType : UnitTypeClass {
    // It is a vehicle type by C++ class but reports another kind through Fetch_RTTI. Its row below
    // expects 1 throughout, which holds only if the factors are chosen by the reported kind and
    // not by the class.
    OddType() : UnitTypeClass("ODDITY") {}
    RTTIType Fetch_RTTI() const override { return RTTI_SUPERWEAPONTYPE; }
};

TEST_F(HouseFactors, EachQueryTakesTheRowOfTheTypesKind) {
    // Every factor of the country its own value: the row shows which one answered.
    float value = 1.0f;
    float HouseTypeClass::*const all[] = {&HouseTypeClass::ArmorInfantryMult,
                                          &HouseTypeClass::ArmorUnitsMult,
                                          &HouseTypeClass::ArmorAircraftMult,
                                          &HouseTypeClass::ArmorBuildingsMult,
                                          &HouseTypeClass::ArmorDefensesMult,
                                          &HouseTypeClass::CostInfantryMult,
                                          &HouseTypeClass::CostUnitsMult,
                                          &HouseTypeClass::CostAircraftMult,
                                          &HouseTypeClass::CostBuildingsMult,
                                          &HouseTypeClass::CostDefensesMult,
                                          &HouseTypeClass::SpeedInfantryMult,
                                          &HouseTypeClass::SpeedUnitsMult,
                                          &HouseTypeClass::SpeedAircraftMult,
                                          &HouseTypeClass::BuildTimeInfantryMult,
                                          &HouseTypeClass::BuildTimeUnitsMult,
                                          &HouseTypeClass::BuildTimeAircraftMult,
                                          &HouseTypeClass::BuildTimeBuildingsMult,
                                          &HouseTypeClass::BuildTimeDefensesMult,
                                          &HouseTypeClass::IncomeMult};
    // The values run from 1.125 to 3.375 in steps of 0.125, which floats hold exactly. None of
    // them is 1, so the neutral fallback cannot be mistaken for a country factor.
    for (float HouseTypeClass::*field : all) Country->*field = (value += 0.125f);
    HouseClass* house = new HouseClass(Country);
    InfantryTypeClass* soldier = new InfantryTypeClass("SOLDIER");
    UnitTypeClass* tank = new UnitTypeClass("TANK");
    AircraftTypeClass* plane = new AircraftTypeClass("PLANE");
    BuildingTypeClass* tower = new BuildingTypeClass("TOWER");
    // Buildings split by category: a combat building takes the defenses factors, while the power
    // plant below takes the general buildings ones.
    tower->BuildCat = BUILDCAT_COMBAT;
    BuildingTypeClass* plant = new BuildingTypeClass("PLANT");
    plant->BuildCat = BUILDCAT_POWER;
    OddType* odd = new OddType;
    struct Row {
        char const* Kind;
        TechnoTypeClass const* Type;
        float Armor, Cost, Speed, BuildTime;
    };
    // Buildings have no speed factor in the country, so their rows expect 1 there. A null type is
    // a valid argument and also gets 1 from each query.
    for (Row const& r : {
             Row{"infantry", soldier, Country->ArmorInfantryMult, Country->CostInfantryMult,
                 Country->SpeedInfantryMult, Country->BuildTimeInfantryMult},
             Row{"vehicle", tank, Country->ArmorUnitsMult, Country->CostUnitsMult, Country->SpeedUnitsMult,
                 Country->BuildTimeUnitsMult},
             Row{"aircraft", plane, Country->ArmorAircraftMult, Country->CostAircraftMult,
                 Country->SpeedAircraftMult, Country->BuildTimeAircraftMult},
             Row{"combat building", tower, Country->ArmorDefensesMult, Country->CostDefensesMult, 1.0f,
                 Country->BuildTimeDefensesMult},
             Row{"other building", plant, Country->ArmorBuildingsMult, Country->CostBuildingsMult, 1.0f,
                 Country->BuildTimeBuildingsMult},
             Row{"other kind", odd, 1.0f, 1.0f, 1.0f, 1.0f},
             Row{"no type", nullptr, 1.0f, 1.0f, 1.0f, 1.0f},
         }) {
        SCOPED_TRACE(r.Kind);
#if TV2_EDITION_QM
        // This edition's armor query has another name and is compared as a double; widening a
        // float loses nothing, so the comparison stays exact.
        EXPECT_EQ(house->GetArmorMultiplier(r.Type), double(r.Armor));
#else
        EXPECT_EQ(house->Armor_Multiplier(r.Type), r.Armor);
#endif
        EXPECT_EQ(house->Cost_Multiplier(r.Type), r.Cost);
        EXPECT_EQ(house->Speed_Multiplier(r.Type), r.Speed);
        EXPECT_EQ(house->Buildtime_Multiplier(r.Type), r.BuildTime);
    }
    // Income takes no type: one country factor serves the whole house.
    EXPECT_EQ(house->Income_Multiplier(), Country->IncomeMult);
    // Without a country every factor is 1.
    HouseClass* bare = new HouseClass(nullptr);
    EXPECT_EQ(bare->Cost_Multiplier(tank), 1.0f);
    EXPECT_EQ(bare->Speed_Multiplier(tank), 1.0f);
    EXPECT_EQ(bare->Income_Multiplier(), 1.0f);
}

// ---- factory plants and self-heal ----

#if TV2_EDITION_QM
TEST_F(HouseFactors, FactoryPlantsCompoundTheirBonusesAndGiveThemBack) {
    HouseClass* house = new HouseClass(Country);
    BuildingTypeClass* works = new BuildingTypeClass("WORKS");
    works->FactoryPlant = true;
    works->UnitsCostBonus = 0.75f;
    BuildingClass* first = new BuildingClass(works, house);
    BuildingClass* second = new BuildingClass(works, house);
    // The test fills the plant list by hand; the bonuses are read after CalculateCostMultipliers
    // has worked them out from that list.
    house->FactoryPlants.Add(first);
    house->FactoryPlants.Add(second);
    house->CalculateCostMultipliers();
    // Two plants multiply rather than add: 0.75 * 0.75 = 0.5625, exact in a float.
    EXPECT_EQ(house->CostBonus[COSTBONUS_UNITS], 0.5625f);
    EXPECT_EQ(house->CostBonus[COSTBONUS_INFANTRY], 1.0f);
    UnitTypeClass* tank = new UnitTypeClass("TANK");
    tank->Cost = 1000;
    EXPECT_EQ(house->Factory_Plant_Multiplier(tank), 0.5625f);
    // 1000 * 0.5625 is 562.5, and the price comes out as the whole number 562.
    EXPECT_EQ(tank->Cost_Of(house), 562);
    // One plant fewer: the bonus comes back at once.
    house->FactoryPlants.Delete(second);
    // The result follows the plants now in the list, giving 0.75 for the one left rather than a
    // further cut to the old 0.5625.
    house->CalculateCostMultipliers();
    EXPECT_EQ(house->CostBonus[COSTBONUS_UNITS], 0.75f);
    EXPECT_EQ(tank->Cost_Of(house), 750);

    // A plant of other bonuses changes those factors only.
    house->FactoryPlants.Clear();
    BuildingTypeClass* depot = new BuildingTypeClass("DEPOT");
    depot->InfantryCostBonus = 0.5f;
    depot->DefensesCostBonus = 0.8f;
    BuildingClass* third = new BuildingClass(depot, house);
    house->FactoryPlants.Add(third);
    house->CalculateCostMultipliers();
    // Infantry comes first and defenses last. The units entry is back at 1, so nothing remains of
    // the plants cleared above.
    float const expected[COSTBONUS_COUNT] = {0.5f, 1.0f, 1.0f, 1.0f, 0.8f};
    for (int i = 0; i < COSTBONUS_COUNT; ++i) EXPECT_EQ(house->CostBonus[i], expected[i]) << i;
    BuildingTypeClass* tower = new BuildingTypeClass("TOWER");
    tower->BuildCat = BUILDCAT_COMBAT;
    EXPECT_EQ(house->Factory_Plant_Multiplier(tower), 0.8f);
    // The depot is not a combat building, so the 0.8 defenses bonus passes it by, even though it
    // is the type that grants it.
    EXPECT_EQ(house->Factory_Plant_Multiplier(depot), 1.0f);
    // The list is emptied before TearDown deletes the buildings it points to.
    house->FactoryPlants.Clear();
}
#endif

TEST_F(HouseFactors, SelfHealStepsFollowTheSources) {
    // Different amounts for infantry and units show which one a step was built from.
    Rule->SelfHealInfantryAmount = 5;
    Rule->SelfHealUnitAmount = 3;
    HouseClass* house = new HouseClass(Country);
    EXPECT_FALSE(house->HasInfSelfHeal());
    EXPECT_FALSE(house->HasUnitSelfHeal());
    EXPECT_EQ(house->GetInfSelfHealStep(), 0);
    EXPECT_EQ(house->GetUnitSelfHealStep(), 0);
    // Each source adds the rules' amount, so two give 2 * 5 = 10. Units keep their own source
    // count, still zero, and so heal nothing.
    house->InfantrySelfHealSources = 2;
    EXPECT_TRUE(house->HasInfSelfHeal());
    EXPECT_FALSE(house->HasUnitSelfHeal());
    EXPECT_EQ(house->GetInfSelfHealStep(), 10);
    EXPECT_EQ(house->GetUnitSelfHealStep(), 0);
}

} // namespace
