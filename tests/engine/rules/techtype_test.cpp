// The techno type's own answers: its initial values, owners, prices, refunds, build and repair
// times, cameos, two-shooter test, placement on a map, pips, flight level, smoke offset, turret
// weapons and the base edition's range check.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/techno_values.h"

namespace {

struct TechnoAnswers : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Session.Type = GAME_NORMAL;
        PlayerPtr = nullptr;
    }
    void TearDown() override {
        // Cases point this at a house that the vector below owns, so it is cleared before those
        // houses are destroyed.
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        // The houses go while the rules world still stands; the base tear-down must come after
        // them.
        houses.clear();
        RulesWorld::TearDown();
    }

    // A house of a country whose price factors are all `country`.
    HouseClass* House(float country = 1.0f) {
        HouseTypeClass* type = new HouseTypeClass("Country");
        // Setting all five factors alike lets a case price any kind of type without caring which
        // factor that kind uses.
        for (float HouseTypeClass::*factor :
             {&HouseTypeClass::CostInfantryMult, &HouseTypeClass::CostUnitsMult,
              &HouseTypeClass::CostAircraftMult, &HouseTypeClass::CostBuildingsMult,
              &HouseTypeClass::CostDefensesMult})
            type->*factor = country;
        // Each house has its own allocation, so a pointer returned earlier stays good when the
        // vector grows.
        houses.push_back(std::make_unique<HouseClass>(type));
        return houses.back().get();
    }

    std::vector<std::unique_ptr<HouseClass>> houses;
};

// No rules file is read here; these are the values a type keeps when its section leaves a key out.
TEST_F(TechnoAnswers, ATypeWithoutKeysHasTheInitialValues) {
    UnitTypeClass type("BARE");
    EXPECT_EQ(type.Cost, 0);
    EXPECT_EQ(type.TechLevel, 255);
    EXPECT_EQ(type.Owner, 0);
    // The largest int, which in practice means no limit.
    EXPECT_EQ(type.BuildLimit, 2147483647);
    EXPECT_EQ(type.Sight, 0);
    EXPECT_EQ(type.FlightLevel, -1);
    EXPECT_EQ(type.GapRadiusInCells, 0);
    EXPECT_EQ(type.PipScale, PIP_NONE);
    for (int n = 0; n < TechnoTypeClass::WEAPON_SLOTS; ++n) {
        EXPECT_EQ(type.Weapon[n].WeaponType, nullptr);
        EXPECT_EQ(type.EliteWeapon[n].WeaponType, nullptr);
        // -1 says that no turret is set for this weapon; TurretWeaponsAreATableOfTheTurretsWeapons
        // fills an entry.
        EXPECT_EQ(type.Get_Turret_Weapon(n), -1);
    }
    // An attack move needs a weapon in the first slot, and this type has none.
    EXPECT_FALSE(type.CanAttackMove());
    EXPECT_TRUE(type.CanUseWaypoint());
    EXPECT_EQ(type.Prerequisite.Count(), 0);
    EXPECT_EQ(type.VoiceSelect.Count(), 0);
    // The one initial value here that differs by edition: on in the base game, off in the
    // expansion.
    EXPECT_TRUE(type.TurretRecoil == !Expansion_Edition());
    // One frame is also the lowest count the setters accept, see RecoilFramesAreNeverBelowOne.
    EXPECT_EQ(type.TurretRecoilControl.CompressFrames, 1);
    EXPECT_EQ(type.CameoData, nullptr);
    EXPECT_EQ(type.PaletteSchemes, nullptr);
}

// Each kind's constructor puts its own flags over the shared initial values.
TEST_F(TechnoAnswers, EachKindSetsItsOwnFlags) {
    UnitTypeClass unit("U");
    InfantryTypeClass infantry("I");
    AircraftTypeClass aircraft("A");
    BuildingTypeClass building("B");
    EXPECT_EQ(unit.Fetch_RTTI(), RTTI_UNITTYPE);
    EXPECT_EQ(building.Fetch_RTTI(), RTTI_BUILDINGTYPE);
    EXPECT_EQ(unit.SpeedType, SPEED_NONE);
    EXPECT_EQ(infantry.SpeedType, SPEED_FOOT);
    EXPECT_EQ(aircraft.SpeedType, SPEED_WINGED);
    EXPECT_TRUE(unit.Crewed == false && unit.Repairable);
    EXPECT_FALSE(infantry.Repairable);
    EXPECT_FALSE(infantry.RadarVisible);
    EXPECT_FALSE(aircraft.MoveToShroud);
    EXPECT_FALSE(building.Trainable);
    EXPECT_TRUE(unit.Trainable);
    EXPECT_TRUE(building.ImmuneToPsionics);
    EXPECT_FALSE(unit.ImmuneToPsionics);
    EXPECT_TRUE(infantry.Organic);
    EXPECT_TRUE(aircraft.ConsideredAircraft);
    // Without a foundation of its own a building covers one cell, not zero.
    EXPECT_EQ(building.Width(), 1);
    EXPECT_EQ(building.Height(false), 1);
}

// Compares whole list contents and their order, not just counts, so a destructor that removed the
// wrong entry or reshuffled the rest would be caught.
TEST_F(TechnoAnswers, MakingAndDestroyingATypeLeavesTheListsAsTheyWere) {
    // Keeps the lists from being empty, so there is a neighbour that a faulty removal could
    // damage.
    UnitTypeClass kept("KEPT");
    std::vector<TechnoTypeClass*> const technos(TechnoTypes.Vector, TechnoTypes.Vector + TechnoTypes.Count());
    std::vector<AbstractClass*> const tracked(AbstractTypePtrTracker.Vector,
                                              AbstractTypePtrTracker.Vector + AbstractTypePtrTracker.Count());
    for (int kind = 0; kind < 4; ++kind) {
        // Held by the shared base, so the derived part has to be taken down through the base
        // pointer.
        std::unique_ptr<TechnoTypeClass> type;
        if (kind == 0) type = std::make_unique<UnitTypeClass>("ONE");
        if (kind == 1) type = std::make_unique<InfantryTypeClass>("ONE");
        if (kind == 2) type = std::make_unique<AircraftTypeClass>("ONE");
        if (kind == 3) type = std::make_unique<BuildingTypeClass>("ONE");
        EXPECT_EQ(TechnoTypes.Count(), int(technos.size()) + 1);
        // A new type is appended at the end, which is why removing it can restore the old order
        // exactly.
        EXPECT_EQ(TechnoTypes[TechnoTypes.Count() - 1], type.get());
        type.reset();
        EXPECT_EQ(std::vector<TechnoTypeClass*>(TechnoTypes.Vector, TechnoTypes.Vector + TechnoTypes.Count()),
                  technos);
        EXPECT_EQ(std::vector<AbstractClass*>(AbstractTypePtrTracker.Vector,
                                              AbstractTypePtrTracker.Vector + AbstractTypePtrTracker.Count()),
                  tracked);
    }
}

// Ownership is a bit mask. In the campaign a double-owned type keeps its own mask of 1; in the
// other three game types tried it answers 0x7FFFFFFF, all bits but the sign.
TEST_F(TechnoAnswers, DoubleOwnedTypesBelongToEveryoneOutsideTheCampaign) {
    UnitTypeClass type("TWICE");
    type.Owner = 1;
    EXPECT_EQ(type.Get_Ownable(), 1u);
    type.DoubleOwned = true;
    struct Case {
        GameType game;
        unsigned ownable;
    };
    for (Case const& c : {Case{GAME_NORMAL, 1u}, Case{GAME_SKIRMISH, 0x7FFFFFFFu},
                          Case{GAME_IPX, 0x7FFFFFFFu}, Case{GAME_INTERNET, 0x7FFFFFFFu}}) {
        Session.Type = c.game;
        EXPECT_EQ(type.Get_Ownable(), c.ownable) << c.game;
    }
}

// The price is the raw cost times the country's factor for that kind of type: 1000 * 0.8 = 800.
// Without a house there is no factor, and the raw cost comes back unchanged.
TEST_F(TechnoAnswers, PricesFollowTheHousesFactors) {
    UnitTypeClass type("PRICED");
    type.Cost = 1000;
    EXPECT_EQ(type.Cost_Of(nullptr), type.Raw_Cost());
    EXPECT_EQ(type.Raw_Cost(), 1000);
    HouseClass* house = House(0.8f);
    EXPECT_EQ(type.Cost_Of(house), 800);
#if TV2_EDITION_QM
    // The house's own factor multiplies the country's.
    house->CostBonus[COSTBONUS_UNITS] = 0.5f;
    // 1000 * 0.8 * 0.5 = 400.
    EXPECT_EQ(type.Cost_Of(house), 400);
    InfantryTypeClass soldier("SOLDIER");
    soldier.Cost = 1000;
    // The house's factor was set for units only, so an infantry type still pays the country's 800.
    EXPECT_EQ(soldier.Cost_Of(house), 800);
#endif
    // A price past the integers gives the processor's indefinite value, not undefined behaviour.
    type.Cost = 2000000000;
    // 2,000,000,000 * 1.5 is 3,000,000,000, past the largest int of 2,147,483,647.
    HouseClass* dear = House(1.5f);
    EXPECT_EQ(type.Cost_Of(dear), int(0x80000000u));
}

// At a build speed of 1.0 each credit takes 0.9 units of time, so 1000 credits take 900; half the
// speed value gives half the time. The rule is read at each call, so a change shows at once.
TEST_F(TechnoAnswers, BuildTimeFollowsTheBuildSpeed) {
    UnitTypeClass type("TIMED");
    type.Cost = 1000;
    Rule->BuildSpeed = 1.0;
    EXPECT_EQ(type.Time_To_Build(), 900);
    Rule->BuildSpeed = 0.5;
    EXPECT_EQ(type.Time_To_Build(), 450);
}

// A human gets the refund percentage, 1000 * 0.5 = 500, unless the second argument is true; a
// computer house gets the full price either way. A Soylent value replaces both results.
TEST_F(TechnoAnswers, RefundsKeepTheComputersFullPriceAndTheSoylentValue) {
    UnitTypeClass type("SOLD");
    type.Cost = 1000;
    Rule->RefundPercent = 0.5;
    // Both houses have factors of 1, so only the human flag tells them apart.
    HouseClass* human = House();
    HouseClass* computer = House();
    human->IsHuman = true;
    EXPECT_EQ(type.GetRefund(human, false), 500);
    EXPECT_EQ(type.GetRefund(computer, false), 1000);
    EXPECT_EQ(type.GetRefund(human, true), 1000);
    EXPECT_EQ(type.GetRefund(computer, true), 1000);
    // Without a house the percentage applies, as for a human.
    EXPECT_EQ(type.GetRefund(nullptr, false), 500);
    type.Soylent = 300;
    for (HouseClass* house : {human, computer}) {
        EXPECT_EQ(type.GetRefund(house, false), 300);
        EXPECT_EQ(type.GetRefund(house, true), 300);
    }
    // The Soylent value is still scaled by the country's factor: 300 * 0.5 = 150.
    EXPECT_EQ(type.GetRefund(House(0.5f), false), 150);
}

// The strength divided by the repair step gives the number of steps, the cost divided by that
// gives the price of a step, and the repair percentage takes its share. Both divisions drop the
// fraction: 400 / 5 = 80, 1000 / 80 = 12, and 12 * 0.25 = 3.
TEST_F(TechnoAnswers, RepairCostIsAShareOfTheStepCostAndAtLeastOne) {
    UnitTypeClass type("FIXED");
    type.Cost = 1000;
    type.Strength = 400;
    Rule->RepairStep = 5;
    Rule->RepairPercent = 0.25;
    EXPECT_EQ(type.Repair_Step(), 5);
    EXPECT_EQ(type.Repair_Cost(), 3); // 80 steps of 12 credits
    type.Cost = 2;
    // 2 / 80 is 0 in integers, and the floor of one credit keeps the repair from being free.
    EXPECT_EQ(type.Repair_Cost(), 1); // the step costs 0
    // No step, no strength and the one division the processor traps: still a sound answer.
    Rule->RepairStep = 0;
    EXPECT_EQ(type.Repair_Cost(), 1);
    // The lowest int divided by -1 would be 2,147,483,648, which no int can hold; a plain division
    // would stop the program.
    Rule->RepairStep = -1;
    type.Strength = int(0x80000000u);
    type.Cost = 1000;
    EXPECT_EQ(type.Repair_Cost(), 1);
}

// Nothing counts without a first weapon. With one, the type is a two-shooter when both slots hold
// the same weapon or when either weapon has a burst of 2; two different single-shot weapons do not
// qualify.
TEST_F(TechnoAnswers, TwoShootersFireTwiceFromTheirFirstWeapon) {
    WeaponTypeClass* single = WeaponTypeClass::Find_Or_Make("Single");
    single->Burst = 1;
    WeaponTypeClass* burst = WeaponTypeClass::Find_Or_Make("Burst");
    burst->Burst = 2;
    WeaponTypeClass* other = WeaponTypeClass::Find_Or_Make("Other");
    other->Burst = 1;
    struct Case {
        WeaponTypeClass* primary;
        WeaponTypeClass* secondary;
        bool two;
    };
    UnitTypeClass type("SHOOTER");
    for (Case const& c : {Case{nullptr, nullptr, false}, Case{nullptr, burst, false},
                          Case{single, single, true}, Case{burst, nullptr, true}, Case{single, burst, true},
                          Case{single, other, false}, Case{single, nullptr, false}}) {
        // Both slots are written for every case, null included, so no weapon carries over from the
        // case before.
        type.Weapon[0].WeaponType = c.primary;
        type.Weapon[1].WeaponType = c.secondary;
        EXPECT_EQ(type.Is_Two_Shooter(), c.two) << Type_Text(c.primary) << " " << Type_Text(c.secondary);
    }
    type.Weapon[0].WeaponType = single;
    EXPECT_TRUE(type.CanAttackMove());
    // The flag overrules the weapon that allowed the attack move a line earlier.
    type.PreventAttackMove = true;
    EXPECT_FALSE(type.CanAttackMove());
}

// Stands for a shape set: only its address is compared.
ShapeSet const* Fake_Shape(int n) {
    // Static, so the same n gives the same address on every call and distinct n give distinct
    // ones. The result must never be read through, and n must stay within 0 to 3.
    static char bytes[4];
    return reinterpret_cast<ShapeSet const*>(&bytes[n]);
}

// The alternate cameo needs four things together: a player, the infiltration flag for this kind of
// type, a trainable type and an alternate image. Each step below changes one of them and expects
// the ordinary cameo whenever one is absent.
TEST_F(TechnoAnswers, AnInfiltratedFactoryShowsTheAlternateCameo) {
    InfantryTypeClass soldier("TRAINED");
    UnitTypeClass tank("BUILT");
    for (TechnoTypeClass* type :
         {static_cast<TechnoTypeClass*>(&soldier), static_cast<TechnoTypeClass*>(&tank)}) {
        type->CameoData = Fake_Shape(0);
        type->AltCameoData = Fake_Shape(1);
    }
    EXPECT_EQ(soldier.Get_Cameo_Data(), Fake_Shape(0)) << "no player";
    HouseClass* player = House();
    PlayerPtr = player;
    EXPECT_EQ(soldier.Get_Cameo_Data(), Fake_Shape(0));
    // The war factory's flag switches the vehicle only; infantry waits for the barracks.
    player->WarFactoryInfiltrated = true;
    EXPECT_EQ(soldier.Get_Cameo_Data(), Fake_Shape(0));
    EXPECT_EQ(tank.Get_Cameo_Data(), Fake_Shape(1));
    player->BarracksInfiltrated = true;
    EXPECT_EQ(soldier.Get_Cameo_Data(), Fake_Shape(1));
    // With the barracks still infiltrated, losing Trainable alone brings the ordinary cameo back.
    soldier.Trainable = false;
    EXPECT_EQ(soldier.Get_Cameo_Data(), Fake_Shape(0));
    tank.AltCameoData = nullptr;
    EXPECT_EQ(tank.Get_Cameo_Data(), Fake_Shape(0));
    // The fake addresses are taken out before the types are destroyed, so no destructor meets a
    // pointer that is not a real shape set.
    for (TechnoTypeClass* type :
         {static_cast<TechnoTypeClass*>(&soldier), static_cast<TechnoTypeClass*>(&tank)}) {
        type->CameoData = nullptr;
        type->AltCameoData = nullptr;
    }
}

// The three setters raise zero and negative counts to 1 and keep the others, so -5 becomes 1 and 3
// stays 3.
TEST_F(TechnoAnswers, RecoilFramesAreNeverBelowOne) {
    TurretControl control{};
    for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}}) {
        control.Set_Hold_Frames(given);
        control.Set_Compress_Frames(given);
        control.Set_Recover_Frames(given);
        EXPECT_EQ(control.HoldFrames, kept) << given;
        EXPECT_EQ(control.CompressFrames, kept) << given;
        EXPECT_EQ(control.RecoverFrames, kept) << given;
    }
}

// ---- placement ----

// A type whose occupation list the test gives, ended as every list ends.
template <class Kind> class Footprint : public Kind {
public:
    // An empty list still gets its end mark, so a walk over it stops at once instead of running
    // off the vector.
    Footprint(char const* name, std::vector<Cell> cells) : Kind(name), Cells(std::move(cells)) {
        Cells.push_back(Cell(0x7FFF, 0x7FFF));
    }
    // Points into Cells, so it holds only while the type lives and Cells does not grow. The
    // argument makes no difference here.
    Cell const* Occupy_List(bool) const override { return Cells.data(); }
    std::vector<Cell> Cells;
};

// Adds a map to the fixture. The capture opened at the end of SetUp stays open through the whole
// case and is closed first in TearDown, so a case must not start a standard error capture of its
// own.
struct TechnoPlacement : TechnoAnswers {
    void SetUp() override {
        TechnoAnswers::SetUp();
        // 20 by 20: a cell is on the map when x + y > 20 and |x - y| < 20.
        tv2test::Make_Map(20, 20);
        // The visible area is given the full size of the map.
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 20, 20));
        tv2test::Clear_Land();
        // Off the map lies rock: the shared dummy cell blocks every mover.
        for (float& cost : Ground[LAND_ROCK].Cost) cost = 0.0f;
        MapClass::Invalid_Cell().Land = LAND_ROCK;
        testing::internal::CaptureStderr(); // the clear-cell stand-ins say so once
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        // The map's cells go, but the shared dummy cell outlives them; its rock has to be undone
        // by hand or it would reach later tests.
        Map.Free_Cells();
        MapClass::Invalid_Cell().Land = LAND_CLEAR;
        TechnoAnswers::TearDown();
    }
};

TEST_F(TechnoPlacement, FootprintsOnAndOffTheMap) {
    // Pins the border the table relies on: 11 + 10 = 21 is on the map, 10 + 10 = 20 is just off
    // it.
    ASSERT_TRUE(Map.In_Radar(Cell(11, 10)));
    ASSERT_FALSE(Map.In_Radar(Cell(10, 10)));
    Footprint<UnitTypeClass> single("SINGLE", {Cell(0, 0)});
    Footprint<UnitTypeClass> nothing("NOTHING", {});
    Footprint<BuildingTypeClass> pair("PAIR", {Cell(0, 0), Cell(1, 0)});
    Footprint<BuildingTypeClass> empty_tile("EMPTYTILE", {});
    Footprint<BuildingTypeClass> pair_tile("PAIRTILE", {Cell(0, 0), Cell(1, 0)});
    // Gives this type a real way of moving, so that the land under it matters; the NOTHING type
    // keeps SPEED_NONE.
    single.SpeedType = SPEED_TRACK;
    // The tile the building becomes; the cells' tile (the same one) may turn into it.
    IsometricTileTypeClass tile(IsometricTileType(0), 0, 0, "TOTILE", true);
    tile.IsMorphable = true;
    empty_tile.ToTile = &tile;
    pair_tile.ToTile = &tile;
    struct Case {
        TechnoTypeClass const* type;
        Cell cell;
        bool legal;
    };
    // At (10, 10) the pair covers one cell off the map and (11, 10) on it; at (9, 10) its sums are
    // 19 and 20, so both are off. Cell (0, 0) is refused even for a type that occupies nothing,
    // although the same type is accepted on other cells off the map.
    for (Case const& c : {
             Case{&single, Cell(0, 0), false},
             Case{&nothing, Cell(0, 0), false},
             Case{&pair, Cell(0, 0), false},
             Case{&single, Cell(15, 15), true},
             Case{&single, Cell(10, 10), false},
             Case{&nothing, Cell(10, 10), true}, // nothing to block
             Case{&nothing, Cell(3, 2), true},
             Case{&empty_tile, Cell(15, 15), false}, // no foundation cell is clear
             Case{&pair, Cell(15, 15), true},
             Case{&pair, Cell(10, 10), false}, // one cell off the map
             // The cell on the map lies in the top border, outside the visible area.
             Case{&pair_tile, Cell(10, 10), false},
             Case{&pair_tile, Cell(9, 10), false}, // both off
             Case{&pair_tile, Cell(15, 15), true},
         }) {
        EXPECT_EQ(c.type->Legal_Placement(c.cell, nullptr), c.legal)
            << c.type->IDName << " at " << c.cell.X << "," << c.cell.Y;
    }
    // The tile was declared after the building types and is destroyed before them, so they must
    // let go of it first.
    empty_tile.ToTile = nullptr;
    pair_tile.ToTile = nullptr;
}

// ---- pips, flight level, smoke and turrets ----

TEST_F(TechnoAnswers, PipsCountWhatTheScaleShows) {
    InfantryTypeClass soldier("PIPS");
    UnitTypeClass tank("PIPS2");
    // Ammo and passengers get different numbers, so a pip count shows which field it came from.
    soldier.Ammo = tank.Ammo = 7;
    soldier.Passengers = tank.Passengers = 4;
    struct Case {
        PipScaleType scale;
        int infantry;
        int vehicle;
    };
    // Ammo and passengers follow the type's own fields; the verdite and power scales have fixed
    // lengths. The verdite scale alone depends on kind and edition: infantry shows 3 in the
    // expansion and 5 in the base game.
    std::vector<Case> cases = {{PIP_NONE, 0, 0},
                               {PIP_AMMO, 7, 7},
                               {PIP_VERDITE, Expansion_Edition() ? 3 : 5, 5},
                               {PIP_PASSENGERS, 4, 4},
                               {PIP_POWER, 10, 10}};
#if TV2_EDITION_QM
    cases.push_back({PIP_MIND_CONTROL, 0, 0}); // no weapon, nothing to count
#endif
    for (Case const& c : cases) {
        soldier.PipScale = tank.PipScale = c.scale;
        EXPECT_EQ(soldier.Max_Pips(), c.infantry) << c.scale;
        EXPECT_EQ(tank.Max_Pips(), c.vehicle) << c.scale;
    }
#if TV2_EDITION_QM
    // With a weapon in the first slot, the mind control scale is as long as that weapon's damage:
    // 3 here.
    WeaponTypeClass* control = WeaponTypeClass::Find_Or_Make("Control");
    control->Damage = 3;
    tank.Weapon[0].WeaponType = control;
    tank.PipScale = PIP_MIND_CONTROL;
    EXPECT_EQ(tank.Max_Pips(), 3);
#endif
}

// The initial -1 means that the type has no level of its own. The rule is then looked up at each
// call, so changing it from 500 to 720 moves the plane's answer too.
TEST_F(TechnoAnswers, FlightLevelFollowsTheRulesUnlessTheTypeHasItsOwn) {
    AircraftTypeClass plane("HIGH");
    Rule->FlightLevel = 500;
    EXPECT_EQ(plane.GetFlightLevel(), 500);
    Rule->FlightLevel = 720;
    EXPECT_EQ(plane.GetFlightLevel(), 720);
    plane.FlightLevel = 300;
    EXPECT_EQ(plane.GetFlightLevel(), 300);
}

// Without the screen flag the offset is returned as it stands. With it, the numbers are pixels and
// are turned into map coordinates, where one screen axis moves both X and Y.
TEST_F(TechnoAnswers, SmokeOffsetsOnTheScreenBecomeLeptons) {
    UnitTypeClass type("SMOKY");
    type.DamageSmokeOffset = {5, -6, 7};
    EXPECT_EQ(type.GetParticleSysOffset(), Coord(5, -6, 7));
    type.DamSmkOffScrnRel = true;
    type.DamageSmokeOffset = {0, 0, 0};
    EXPECT_EQ(type.GetParticleSysOffset(), Coord(0, 0, 0));
    // h = 30, sqrt(1800) * 0.58 = 24.6.
    type.DamageSmokeOffset = {0, 0, 3};
    // -24.6 becomes -24, not -25: fractions are cut toward zero, so the opposite offset below
    // gives the exact mirror image.
    EXPECT_EQ(type.GetParticleSysOffset(), Coord(-30, -30, -24));
    type.DamageSmokeOffset = {0, 0, -3};
    EXPECT_EQ(type.GetParticleSysOffset(), Coord(30, 30, 24));
    // Pixels (3, 0): 4.2667 * 3 = 12.8 leptons each way, truncated.
    type.DamageSmokeOffset = {3, 0, 0};
    EXPECT_EQ(type.GetParticleSysOffset(), Coord(12, -12, 0));
    // Far too large for the result to fit; only the call's return is checked, not its value.
    type.DamageSmokeOffset = {0, 0, 0x7FFFFFFF};
    EXPECT_NO_FATAL_FAILURE(type.GetParticleSysOffset());
}

// The second argument of the setter is the index asked for later and the first is the answer:
// after (2, 5), asking for 5 gives 2. An index never set still gives -1.
TEST_F(TechnoAnswers, TurretWeaponsAreATableOfTheTurretsWeapons) {
    UnitTypeClass type("TURRETS");
    type.Set_Turret_Weapon(2, 5);
    EXPECT_EQ(type.Get_Turret_Weapon(5), 2);
    EXPECT_EQ(type.Get_Turret_Weapon(4), -1);
    EXPECT_FALSE(type.HasMultipleTurrets());
    // The number of turrets decides this answer; filling the table alone did not.
    type.TurretCount = 2;
    EXPECT_TRUE(type.HasMultipleTurrets());
}

#if !TV2_EDITION_QM

// A building on the map, where the test puts it.
class TestBuilding : public BuildingClass {
public:
    // Sets nothing but the type, which is what gives the building its foundation.
    explicit TestBuilding(BuildingTypeClass* type) { Class = type; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_BUILDING; }
    int Fetch_Object_Size() const override { return sizeof(TestBuilding); }
    // The centre is the location itself, with no shift for the foundation, so the distance a case
    // sets is the distance measured.
    Coord Center_Coord() const override { return Location; }
};

// Anything else on the map.
class TestTarget : public ObjectClass {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_UNIT; }
    int Fetch_Object_Size() const override { return sizeof(TestTarget); }
    Coord Center_Coord() const override { return Location; }
};

// Against a building the reach grows with its foundation: the two-by-two one is hit at 1171 where
// the tank is hit only up to about 915, a gain of 256. The tank at 1171 fails, which shows that
// the gain belongs to the building and not to the gun.
TEST_F(TechnoAnswers, DirectFireReachesTheFarSideOfABuilding) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("TWOBYTWO");
    type->Foundation = BSIZE_22;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("Gun");
    gun->Range = 1000;
    gun->MinimumRange = 0;
    // No projectile means plain direct fire; the arcing checks come at the end.
    gun->Projectile = nullptr;
    UnitTypeClass shooter("SHOOTER");
    TestBuilding building(type);
    TestTarget tank;
    Coord const from(10000, 10000, 0);
    struct Case {
        AbstractClass const* target;
        int distance;
        bool reached;
    };
    // The distances come from the engine's table square root, so the far cases keep a margin.
    for (Case const& c : {Case{&building, 1171, true}, Case{&building, 1185, false}, Case{&tank, 915, true},
                          Case{&tank, 927, false}, Case{&tank, 1171, false}}) {
        // Both targets are moved each time, but only the one named by the case is asked about.
        building.Location = tank.Location = Coord(from.X + c.distance, from.Y, 0);
        EXPECT_EQ(shooter.In_Range(from, c.target, gun), c.reached) << c.distance;
    }
    // A target higher above than it is away is out of reach of a weapon that cannot fire upward.
    tank.Location = Coord(from.X + 100, from.Y, 200);
    EXPECT_FALSE(shooter.In_Range(from, &tank, gun));
    // Level now, but 100 away is nearer than the minimum of 200.
    gun->MinimumRange = 200;
    tank.Location = Coord(from.X + 100, from.Y, 0);
    EXPECT_FALSE(shooter.In_Range(from, &tank, gun));
    // With the minimum back at 0 the tank would be in reach, so the next two refusals come from
    // the null target and the null weapon.
    gun->MinimumRange = 0;
    EXPECT_FALSE(shooter.In_Range(from, nullptr, gun));
    EXPECT_FALSE(shooter.In_Range(from, &tank, nullptr));

    // Arcing shells ask the ballistic solver whether their speed carries them there.
    BulletTypeClass* shell = BulletTypeClass::Find_Or_Make("Shell");
    shell->Arcing = true;
    gun->Projectile = shell;
    Rule->Gravity = 6;
    // 1280 lies past the gun's range of 1000, so the true answer below comes from the shell's
    // flight and not from the range.
    tank.Location = Coord(from.X + 1280, from.Y, 0);
    // On level ground a shell carries at most speed squared over gravity: 96 * 96 / 6 = 1536,
    // enough for 1280.
    gun->Speed = 96;
    EXPECT_TRUE(shooter.In_Range(from, &tank, gun));
    // 70 * 70 / 6 is about 816, too short.
    gun->Speed = 70;
    EXPECT_FALSE(shooter.In_Range(from, &tank, gun));
    // A floater falls with half the gravity and reaches further on the same speed.
    shell->Floater = true;
    // With a gravity of 3 the same speed carries 4900 / 3, about 1633.
    EXPECT_TRUE(shooter.In_Range(from, &tank, gun));
    // This type came from Find_Or_Make and not from the stack, so its foundation is put back for
    // whoever finds it next.
    type->Foundation = BSIZE_11;
}

#endif

} // namespace
