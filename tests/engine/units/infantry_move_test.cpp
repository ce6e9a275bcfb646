// A soldier on the move: whether it may enter a cell (a table over spots, houses, crates,
// buildings and tubes), the spot it reserves when it starts, getting out of the way, the
// walking sequences that follow its locomotor, arrival at a building (engineers, a refused
// garrison), drowning, a blocked tube exit and the jumpjet's choice between flying and walking.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>
#include <string>
#include <tuple>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/com.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/radsite.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "locomotion/jumpjet.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/units/span_world.h"
#include "tests/engine/units/units_test_support.h"

namespace infantry_move_test {

struct SoldierMoves : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_EQ(WalkLocomotionClass::Register(&Cookie), S_OK);
        Gi = Make_Type("MGI");
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        Own->IsHuman = true;
        Enemy = new HouseClass(new HouseTypeClass("Enemyland"));
        PlayerPtr = Own;
        Rifle = WeaponTypeClass::Find_Or_Make("MRIFLE");
        Rifle->Damage = 10;
    }
    void TearDown() override {
        for (BuildingClass* building : Standing) {
            Map[Cell_Of(building->Location)].Occupy_Up(building);
            delete building;
        }
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        CoRevokeClassObject(Cookie);
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        Rule->PlayerScatter = false;
        Rule->C4Warhead = nullptr;
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    static InfantryTypeClass* Make_Type(char const* name) {
        InfantryTypeClass* type = new InfantryTypeClass(name);
        type->Strength = 100;
        type->Speed = 4;
        type->Locomotor = LocomotionClass::CLSIDs::Walk;
        tv2test::Give_Every_Sequence_Frames(*type);
        return type;
    }
    static Cell Cell_Of(Coord const& coord) { return Cell(short(coord.X / 256), short(coord.Y / 256)); }
    static Coord Spot(int x, int y, int spot) {
        return Coord(x * 256 + StoppingCoordAbs[spot].X, y * 256 + StoppingCoordAbs[spot].Y, 0);
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    InfantryClass* Place(int x, int y, int spot, HouseClass* house = nullptr,
                         InfantryTypeClass* type = nullptr) {
        EXPECT_NE(&At(x, y), &MapClass::Invalid_Cell()) << x << "," << y;
        InfantryClass* soldier =
            new InfantryClass(type != nullptr ? type : Gi, house != nullptr ? house : Own);
        EXPECT_TRUE(soldier->Unlimbo(Spot(x, y, spot), DirType{0, 0})) << x << "," << y << " spot " << spot;
        soldier->Doing = DO_NONE;
        return soldier;
    }
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        Map[Cell(short(x), short(y))].Occupy_Down(building);
        Standing.push_back(building);
        return building;
    }
    // A soldier settling onto its own spot: its locomotor moves and holds the spot.
    static void Set_Walking(InfantryClass* soldier) {
        Coord const at = soldier->Location;
        soldier->Locomotor->Move_To(at);
        soldier->Locomotor->Force_Immediate_Destination(at);
        soldier->Set_Speed(1.0);
        ASSERT_TRUE(soldier->Locomotor->Is_Moving_Now());
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    InfantryTypeClass* Gi = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    WeaponTypeClass* Rifle = nullptr;
    std::vector<BuildingClass*> Standing;
};

// ---- may it enter? ----

enum class Crowd { NONE, OWN_STANDING, OWN_ONE_WALKING, ENEMY_ONE, VEHICLE_OWN };

struct EntryCase {
    char const* name;
    Crowd crowd;
    bool armed;
    bool human;
    MoveType expected;
};

// Our soldier at (18, 18) asks for (19, 18), heading east.
TEST_F(SoldierMoves, TheCellsOccupantsDecideWhetherASoldierMayEnter) {
    EntryCase const cases[] = {
        {"empty", Crowd::NONE, false, true, MOVE_OK},
        {"three standing friends", Crowd::OWN_STANDING, false, true, MOVE_TEMP},
        {"three friends, one walking", Crowd::OWN_ONE_WALKING, false, true, MOVE_MOVING_BLOCK},
        // An enemy soldier holds the cell: an armed soldier may fight its way in, an unarmed not.
        {"enemy-held, armed", Crowd::ENEMY_ONE, true, true, MOVE_CRUSH},
        {"enemy-held, unarmed", Crowd::ENEMY_ONE, false, true, MOVE_NO},
        {"enemy-held, armed computer", Crowd::ENEMY_ONE, true, false, MOVE_CRUSH},
        {"standing friendly vehicle", Crowd::VEHICLE_OWN, false, true, MOVE_TEMP},
    };
    UnitTypeClass* tank = new UnitTypeClass("MTANK");
    tank->Strength = 300;
    InfantryTypeClass* gunner = Make_Type("MGUNNER");
    gunner->GetWeapon(0).WeaponType = Rifle;
    for (EntryCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Own->IsHuman = c.human;
        InfantryClass* soldier = Place(18, 18, 2, Own, c.armed ? gunner : Gi);
        switch (c.crowd) {
        case Crowd::NONE:
            break;
        case Crowd::OWN_STANDING:
        case Crowd::OWN_ONE_WALKING:
            Place(19, 18, 2);
            Place(19, 18, 3);
            if (InfantryClass* last = Place(19, 18, 4); c.crowd == Crowd::OWN_ONE_WALKING) Set_Walking(last);
            EXPECT_EQ(At(19, 18).OccupationFlags & 0x1Cu, 0x1Cu);
            break;
        case Crowd::ENEMY_ONE:
            Place(19, 18, 3, Enemy);
            break;
        case Crowd::VEHICLE_OWN: {
            UnitClass* unit = new UnitClass(tank, Own);
            EXPECT_TRUE(unit->Unlimbo(Coord(19 * 256 + 128, 18 * 256 + 128, 0), DirType{0, 0}));
            break;
        }
        }
        EXPECT_EQ(soldier->Can_Enter_Cell(&At(19, 18), FACING_E), c.expected);
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        At(19, 18).OccupationFlags = 0;
        At(19, 18).InfantryOwner = -1;
    }
}

// On a bridge cell the deck and the ground keep their own spots: all three deck spots taken
// (by soldiers walking, none standing) block a soldier on the deck (2), not one below, and the
// ground's taken spots do not block the deck.
TEST_F(SoldierMoves, ADeckSoldierCountsTheDecksSpotsAndOneBelowTheGrounds) {
    struct Case {
        char const* name;
        bool deck_full;
        bool ground_full;
        bool on_deck;
        MoveType expected;
    };
    Case const cases[] = {
        {"deck full, on the deck", true, false, true, MOVE_MOVING_BLOCK},
        {"deck full, below", true, false, false, MOVE_OK},
        {"ground full, on the deck", false, true, true, MOVE_OK},
        {"ground full, below", false, true, false, MOVE_MOVING_BLOCK},
    };
    InfantryClass* soldier = Place(18, 18, 2, Own);
    CellClass& bridge = At(19, 18);
    bridge.Flags |= CellClass::FLAG_BRIDGE_HERE;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.AltOccupationFlags = c.deck_full ? 0x1Cu : 0u;
        bridge.OccupationFlags = c.ground_full ? 0x1Cu : 0u;
        // Asked without a height, a bridge cell is entered on its deck.
        int const level = c.on_deck ? -1 : int(bridge.Level);
        EXPECT_EQ(soldier->Can_Enter_Cell(&bridge, FACING_E, level), c.expected);
    }
    bridge.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
    bridge.AltOccupationFlags = 0;
    bridge.OccupationFlags = 0;
}

TEST_F(SoldierMoves, ACrateStopsOnlyAComputersSoldierAndATubeIsEnteredOnlyWhereOneLeads) {
    OverlayTypeClass* crate = new OverlayTypeClass("MCRATE");
    crate->IsCrate = true;
    At(19, 18).OverlayTypeIndex = OverlayTypes.ID(crate);
    InfantryClass* mine = Place(18, 18, 2, Own);
    InfantryClass* theirs = Place(18, 20, 2, Enemy);
    EXPECT_EQ(mine->Can_Enter_Cell(&At(19, 18), FACING_E), MOVE_OK);
    EXPECT_EQ(theirs->Can_Enter_Cell(&At(19, 18), FACING_E), MOVE_NO);
    At(19, 18).OverlayTypeIndex = -1;
    // Asked with no move between cells (facing 8): only a tube whose ends differ answers yes.
    EXPECT_EQ(mine->Can_Enter_Cell(&At(19, 18), FACING_COUNT), MOVE_NO);
}

struct BuildingEntryCase {
    char const* name;
    bool enemy;
    bool armed;
    bool hut;
    bool invisible;
    MoveType expected;
};

TEST_F(SoldierMoves, ABuildingBarsASoldierByOwnerWeaponAndKind) {
    BuildingEntryCase const cases[] = {
        {"own building", false, false, false, false, MOVE_NO},
        {"enemy building, armed", true, true, false, false, MOVE_CRUSH},
        {"enemy building, unarmed", true, false, false, false, MOVE_NO},
        {"enemy bridge hut, armed", true, true, true, false, MOVE_NO},
        {"invisible building", false, false, false, true, MOVE_OK},
    };
    InfantryTypeClass* gunner = Make_Type("MGUNNER");
    gunner->GetWeapon(0).WeaponType = Rifle;
    for (BuildingEntryCase const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingTypeClass* type = new BuildingTypeClass((std::string("MB_") + c.name).c_str());
        type->Strength = 500;
        type->BridgeRepairHut = c.hut;
        type->InvisibleInGame = c.invisible;
        Stand(type, c.enemy ? Enemy : Own, 19, 18);
        InfantryClass* soldier = Place(18, 18, 2, Own, c.armed ? gunner : Gi);
        EXPECT_EQ(soldier->Can_Enter_Cell(&At(19, 18), FACING_E), c.expected);
        delete soldier;
        Map[Cell(19, 18)].Occupy_Up(Standing.back());
        delete Standing.back();
        Standing.pop_back();
    }
}

// ---- starting a move ----

TEST_F(SoldierMoves, StartingAMoveReservesTheTargetSpotAtOnceAndASecondSoldierTakesAnother) {
    InfantryClass* first = Place(18, 18, 2);
    InfantryClass* second = Place(18, 20, 2);
    Coord to(20 * 256 + 128, 19 * 256 + 128, 0);
    Coord a = to;
    ASSERT_TRUE(first->Start_Driver(a));
    // The spot is held for the whole walk, the one left is free.
    int const spot_a = CellClass::Spot_Index(a);
    EXPECT_GE(spot_a, 2);
    EXPECT_NE(At(20, 19).OccupationFlags & (1u << spot_a), 0u);
    EXPECT_EQ(At(18, 18).OccupationFlags & 0x1Fu, 0u);
    EXPECT_EQ(At(18, 18).InfantryOwner, -1);
    EXPECT_EQ(At(20, 19).InfantryOwner, Own->ID);
    Coord b = to;
    ASSERT_TRUE(second->Start_Driver(b));
    int const spot_b = CellClass::Spot_Index(b);
    EXPECT_GE(spot_b, 2);
    EXPECT_NE(spot_a, spot_b);
    EXPECT_EQ(At(20, 19).OccupationFlags & 0x1Cu, (1u << spot_a) | (1u << spot_b));
}

// ---- getting out of the way ----

// The threat lies due west of the soldier: away is east (2), and the random turn of 0 to 4
// eighths starts the search two eighths earlier, so the first cell tried is north to south.
TEST_F(SoldierMoves, AComputersTimidSoldierRunsFromTheThreatWithinTwoEighthsEitherSide) {
    Gi->Fraidycat = true;
    std::set<int> seen;
    for (int run = 0; run < 40; ++run) {
        InfantryClass* soldier = Place(19, 19, 2, Enemy);
        Coord const threat(soldier->Location.X - 600, soldier->Location.Y, 0);
        soldier->Scatter(threat, false, false);
        ASSERT_NE(soldier->Destination, nullptr);
        ASSERT_EQ(soldier->Destination->Fetch_RTTI(), RTTI_CELL);
        Cell const to = static_cast<CellClass*>(soldier->Destination)->CellID;
        int const dx = to.X - 19, dy = to.Y - 19;
        ASSERT_LE(std::abs(dx), 1);
        ASSERT_LE(std::abs(dy), 1);
        // Never back towards the threat.
        EXPECT_GE(dx, 0) << run;
        seen.insert(dx * 10 + dy);
        EXPECT_EQ(soldier->MissionQueue, MISSION_MOVE);
        delete soldier;
        At(19, 19).OccupationFlags = 0;
        At(19, 19).InfantryOwner = -1;
    }
    // N, NE, E, SE, S all come up.
    EXPECT_EQ(seen, (std::set<int>{-1, 9, 10, 11, 1}));
}

TEST_F(SoldierMoves, AHumansSoldierScattersByItselfOnlyWhenThePlayersMayScatter) {
    struct Case {
        char const* name;
        bool human;
        bool player_scatter;
        bool forced;
        bool moves;
    };
    Case const cases[] = {
        {"human, off", true, false, false, false},
        {"human, on", true, true, false, true},
        {"human, forced", true, false, true, true},
        {"computer", false, false, false, true},
    };
    Gi->Fraidycat = true;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Rule->PlayerScatter = c.player_scatter;
        InfantryClass* soldier = Place(19, 19, 2, c.human ? Own : Enemy);
        soldier->Scatter(Coord(soldier->Location.X - 600, soldier->Location.Y, 0), c.forced, false);
        EXPECT_EQ(soldier->Destination != nullptr, c.moves);
        delete soldier;
        At(19, 19).OccupationFlags = 0;
        At(19, 19).InfantryOwner = -1;
    }
}

// ---- sequences that follow the locomotor ----

TEST_F(SoldierMoves, AStoppedSoldierLeavesItsWalkingSequences) {
    struct Case {
        int before;
        int after;
    };
    Case const cases[] = {
        {DO_WALK, DO_READY},  {DO_HOVER, DO_READY}, {DO_FLY, DO_READY},
        {DO_CRAWL, DO_PRONE}, {DO_SWIM, DO_TREAD},  {DO_IDLE1, DO_IDLE1},
    };
    InfantryClass* soldier = Place(19, 19, 2);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.before);
        soldier->Doing = c.before;
        soldier->Movement_AI();
        EXPECT_EQ(soldier->Doing, c.after);
    }
}

// ---- arriving ----

TEST_F(SoldierMoves, AnEngineerRepairsItsOwnDamagedBuildingAndDisappearsButTurnsAwayFromAWholeOne) {
    InfantryTypeClass* engineer = Make_Type("MENGINEER");
    engineer->Engineer = true;
    BuildingTypeClass* type = new BuildingTypeClass("MPOWER");
    type->Strength = 400;
    for (bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        InfantryClass* soldier = Place(17, 20, 2, Own, engineer);
        BuildingClass* building = Stand(type, Own, 17, 20);
        building->Strength = damaged ? 150 : 400;
        soldier->Destination = building;
        soldier->Per_Cell_Process(PCP_END);
        EXPECT_EQ(building->Strength, 400);
        EXPECT_EQ(soldier->IsAlive, !damaged);
        if (!damaged) {
            EXPECT_NE(soldier->Destination, building);
            delete soldier;
        }
        Process_Deferred_Deletion();
        Map[Cell(17, 20)].Occupy_Up(building);
        delete building;
        Standing.clear();
        At(17, 20).OccupationFlags = 0;
        At(17, 20).InfantryOwner = -1;
    }
}

#if TV2_EDITION_QM
// A soldier absorbed into a building stays owned but leaves the infantry count until it comes
// out; let out it is counted again without a second purchase, deleted inside it is not taken off
// a second time.
TEST_F(SoldierMoves, ASoldierInsideAnAbsorbingBuildingIsNotCountedUntilItComesOut) {
    BuildingTypeClass* type = new BuildingTypeClass("MREACTOR");
    type->Strength = 400;
    type->InfantryAbsorb = true;
    type->Passengers = 5;
    type->SizeLimit = 10;
    int const index = Gi->Fetch_Heap_ID();
    auto owned = [&] { return Own->Counters[HouseClass::COUNTER_OWNED + 2].Value(index); };
    auto bought = [&] { return Own->Statistics[1].UnitTotals[index]; };
    for (bool let_out : {true, false}) {
        SCOPED_TRACE(let_out ? "let out" : "deleted inside");
        InfantryClass* soldier = Place(17, 20, 2);
        BuildingClass* building = Stand(type, Own, 17, 20);
        int const count = Own->InfantryCount, owns = owned(), buys = bought();
        soldier->Mission = MISSION_ENTER;
        soldier->Destination = building;
        soldier->Per_Cell_Process(PCP_END);
        ASSERT_TRUE(soldier->IsInLimbo);
        ASSERT_EQ(building->Cargo.How_Many(), 1);
        EXPECT_EQ(Own->InfantryCount, count - 1);
        EXPECT_EQ(owned(), owns);
        if (let_out) {
            building->Do_MISSION_UNLOAD();
            ASSERT_EQ(building->Cargo.How_Many(), 0);
            EXPECT_FALSE(soldier->IsInLimbo);
            EXPECT_EQ(Own->InfantryCount, count);
            EXPECT_EQ(owned(), owns);
            EXPECT_EQ(bought(), buys);
            delete soldier;
            EXPECT_EQ(Own->InfantryCount, count - 1);
        } else {
            ASSERT_EQ(building->Cargo.Detach_Object(), soldier);
            delete soldier;
            EXPECT_EQ(Own->InfantryCount, count - 1);
            EXPECT_EQ(owned(), owns - 1);
        }
        Process_Deferred_Deletion();
        Map[Cell(17, 20)].Occupy_Up(building);
        delete building;
        Standing.clear();
        At(17, 20).OccupationFlags = 0;
        At(17, 20).InfantryOwner = -1;
    }
}
#endif

TEST_F(SoldierMoves, AGarrisonTheBuildingRefusesStepsBackInsteadOfEntering) {
    InfantryTypeClass* occupier = Make_Type("MOCCUPIER");
    occupier->Occupier = true;
    BuildingTypeClass* type = new BuildingTypeClass("MTOWER");
    type->Strength = 400;
    InfantryClass* soldier = Place(17, 20, 2, Own, occupier);
    BuildingClass* building = Stand(type, Own, 17, 20);
    soldier->Mission = MISSION_CAPTURE;
    soldier->Destination = building;
    testing::internal::CaptureStderr();
    soldier->Per_Cell_Process(PCP_END);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(soldier->IsAlive);
    EXPECT_FALSE(soldier->IsInLimbo);
    EXPECT_EQ(soldier->Destination == building, false);
}

// An engineer at an enemy building: captures it at once, or, in a session whose engineers only
// wound, cuts it towards red (strength 400 of 400, red 0.25: 400 - 50 = 350, capped at
// 400 x 0.875 / 2 = 175). A building being sold or shielded turns it away.
TEST_F(SoldierMoves, AnEngineerCapturesAnEnemyBuildingOrWoundsItInASessionThatSaysSo) {
    InfantryTypeClass* engineer = Make_Type("MENGINEER2");
    engineer->Engineer = true;
    BuildingTypeClass* type = new BuildingTypeClass("MWORKS");
    type->Strength = 400;
    type->Capturable = true;
    WarheadTypeClass* charge = new WarheadTypeClass("MC4WH");
    Rule->C4Warhead = charge;
    Rule->ConditionRed = 0.25;
    struct Case {
        char const* name;
        bool session;
        bool selling;
        int strength;
        HouseClass* owner_after;
        int strength_after;
        bool engineer_gone;
    };
    Case const cases[] = {
        {"captured", false, false, 400, Own, 400, true},
        {"sold, turned away", false, true, 400, Enemy, 400, false},
        {"session, whole", true, false, 400, Enemy, 225, true},
        {"session, at red", true, false, 100, Own, 100, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Session.Type = c.session ? GAME_SKIRMISH : GAME_NORMAL;
        Session.Options.MultiEngineer = c.session;
        InfantryClass* soldier = Place(17, 20, 2, Own, engineer);
        BuildingClass* building = Stand(type, Enemy, 17, 20);
        building->Strength = c.strength;
        building->IsInLimbo = false;
        if (c.selling) building->Mission = MISSION_SELLING;
        soldier->Destination = building;
        Enemy->IsCellEntered = false;
        Own->IsCellEntered = false;
        soldier->Per_Cell_Process(PCP_END);
        EXPECT_EQ(building->House, c.owner_after);
        EXPECT_EQ(building->Strength, c.strength_after);
        EXPECT_EQ(!soldier->IsAlive, c.engineer_gone);
        // The loser of a taken building carries the mark its trigger event reads; a wound is no loss.
        EXPECT_EQ(Enemy->IsCellEntered, c.owner_after == Own);
        EXPECT_FALSE(Own->IsCellEntered);
        if (soldier->IsAlive) delete soldier;
        Process_Deferred_Deletion();
        building->IsInLimbo = true;
        Map[Cell(17, 20)].Occupy_Up(building);
        // Never placed, it leaves its (new) owner's list by hand: the owner's base centre walks it.
        if (building->House != nullptr) building->House->Buildings.Delete(building);
        delete building;
        Standing.clear();
        At(17, 20).OccupationFlags = 0;
        At(17, 20).InfantryOwner = -1;
    }
    Session.Type = GAME_NORMAL;
    Session.Options.MultiEngineer = false;
}

// A charge goes on an enemy building once: its fuse is the rules' minutes x 900 frames, the
// planter is remembered, and a second planter finds it taken and drops its order.
TEST_F(SoldierMoves, ASaboteurPlantsOneChargeWithTheRulesFuse) {
    InfantryTypeClass* saboteur = Make_Type("MSABOTEUR");
    saboteur->C4 = true;
    BuildingTypeClass* type = new BuildingTypeClass("MTARGET");
    type->Strength = 400;
    type->CanC4 = true;
    Rule->C4Delay = 0.5;
    InfantryClass* first = Place(17, 20, 2, Own, saboteur);
    InfantryClass* second = Place(17, 20, 3, Own, saboteur);
    BuildingClass* building = Stand(type, Enemy, 17, 20);
    first->Mission = MISSION_SABOTAGE;
    first->Destination = building;
    first->Per_Cell_Process(PCP_END);
    EXPECT_TRUE(building->HasC4);
    EXPECT_EQ(building->C4Planter, first);
    EXPECT_EQ(building->CountdownTimer.Value(), 450);
    EXPECT_TRUE(first->IsAlive);

    second->Mission = MISSION_SABOTAGE;
    second->Destination = building;
    second->Per_Cell_Process(PCP_END);
    EXPECT_EQ(building->C4Planter, first);
    EXPECT_NE(second->Destination, building);
    building->HasC4 = false;
    building->C4Planter = nullptr;
}

// A soldier ground up pays its refund to the building's owner and is gone; a spy gives its
// house what the building shows and is gone.
TEST_F(SoldierMoves, AGroundUpSoldierPaysItsRefundAndASpyIsSpentOnItsBuilding) {
    BuildingTypeClass* type = new BuildingTypeClass("MGRINDER");
    type->Strength = 400;
    Gi->Cost = 300;
    InfantryClass* soldier = Place(17, 20, 2, Own);
    BuildingClass* grinder = Stand(type, Own, 17, 20);
    int const refund = soldier->Refund_Amount();
    ASSERT_GT(refund, 0);
    int const before = Own->Balance;
    soldier->Mission = MISSION_EATEN;
    soldier->Destination = grinder;
    soldier->Per_Cell_Process(PCP_END);
    EXPECT_FALSE(soldier->IsAlive);
    EXPECT_EQ(Own->Balance, before + refund);
    Process_Deferred_Deletion();
    Gi->Cost = 0;

    InfantryTypeClass* agent = Make_Type("MAGENT");
    agent->Agent = true;
    agent->Infiltrate = true;
    BuildingTypeClass* secrets = new BuildingTypeClass("MSECRETS");
    secrets->Strength = 400;
    secrets->Spyable = true;
    InfantryClass* spy = Place(20, 20, 2, Own, agent);
    BuildingClass* target = Stand(secrets, Enemy, 20, 20);
    spy->Destination = target;
    spy->Per_Cell_Process(PCP_END);
    EXPECT_FALSE(spy->IsAlive);
    EXPECT_EQ(target->House, Enemy);
}

// A free seat takes the garrison off the map; a full building sends it back.
TEST_F(SoldierMoves, AGarrisonEntersAFreeBuildingAndStepsBackFromAFullOne) {
    InfantryTypeClass* occupier = Make_Type("MOCCUPIER2");
    occupier->Occupier = true;
    BuildingTypeClass* type = new BuildingTypeClass("MTOWER2");
    type->Strength = 400;
    type->CanBeOccupied = true;
    type->MaxNumberOccupants = 1;
    InfantryClass* first = Place(17, 20, 2, Own, occupier);
    InfantryClass* second = Place(17, 20, 3, Own, occupier);
    BuildingClass* building = Stand(type, Own, 17, 20);
    building->Strength = 400;
    building->IsInLimbo = false;
    first->Mission = MISSION_CAPTURE;
    first->Destination = building;
    first->Per_Cell_Process(PCP_END);
    EXPECT_TRUE(first->IsInLimbo);
    EXPECT_EQ(building->Occupants.Count(), 1);

    second->Mission = MISSION_CAPTURE;
    second->Destination = building;
    second->Per_Cell_Process(PCP_END);
    EXPECT_FALSE(second->IsInLimbo);
    EXPECT_EQ(building->Occupants.Count(), 1);
    EXPECT_NE(second->Destination, building);
    building->Occupants.Clear();
    building->IsInLimbo = true;
}

// An engineer at a bridge hut is spent on the repair, and every other soldier sent to the hut
// forgets it.
TEST_F(SoldierMoves, AnEngineerIsSpentOnABridgeHutAndTheOthersSentThereForgetIt) {
    InfantryTypeClass* engineer = Make_Type("MENGINEER3");
    engineer->Engineer = true;
    BuildingTypeClass* type = new BuildingTypeClass("MHUT");
    type->Strength = 400;
    type->BridgeRepairHut = true;
    InfantryClass* other = Place(22, 22, 2, Own);
    InfantryClass* soldier = Place(17, 20, 2, Own, engineer);
    BuildingClass* hut = Stand(type, Enemy, 17, 20);
    other->Destination = hut;
    soldier->Destination = hut;
    soldier->Per_Cell_Process(PCP_END);
    EXPECT_FALSE(soldier->IsAlive);
    EXPECT_EQ(other->Destination, nullptr);
    EXPECT_EQ(hut->House, Enemy);
}

// A soldier dropped from the sky plays its parachute sequence and then guards for a human or
// hunts for a computer.
TEST_F(SoldierMoves, AParachutistGuardsForAHumanAndHuntsForAComputer) {
    for (bool human : {true, false}) {
        SCOPED_TRACE(human ? "human" : "computer");
        Own->IsHuman = human;
        InfantryClass* soldier = new InfantryClass(Gi, Own);
        // Above a cell the radar shows.
        Coord sky = COORD_NONE;
        for (int i = 0; i < 30 * 30 && sky == COORD_NONE; ++i) {
            Coord const high((i % 30) * 256 + 128, (i / 30) * 256 + 128, 400);
            if (Map.In_Local_Radar(high) && Map.In_Local_Radar(Coord(high.X, high.Y, 0))) sky = high;
        }
        ASSERT_NE(sky, COORD_NONE);
        testing::internal::CaptureStderr();
        bool const dropped = soldier->Paradrop(sky);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(dropped);
        EXPECT_EQ(soldier->MissionQueue, human ? MISSION_GUARD : MISSION_HUNT);
        EXPECT_EQ(soldier->Doing, DO_PARADROP);
        delete soldier;
    }
    Own->IsHuman = true;
}

TEST_F(SoldierMoves, ASoldierStoppedInWaterDrownsButOneWithExplosivesDoesNot) {
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("MC4");
    Rule->C4Warhead = c4;
    InfantryTypeClass* sapper = Make_Type("MSAPPER");
    sapper->C4 = true;
    struct Case {
        char const* name;
        LandType land;
        InfantryTypeClass* type;
        bool survives;
    };
    Case const cases[] = {
        {"water", LAND_WATER, Gi, false},
        {"rock", LAND_ROCK, Gi, false},
        {"clear", LAND_CLEAR, Gi, true},
        {"water, explosives", LAND_WATER, sapper, true},
    };
    int x = 17;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryClass* soldier = Place(x, 21, 2, Own, c.type);
        At(x, 21).Land = c.land;
        int const before = soldier->Strength;
        soldier->Per_Cell_Process(PCP_END);
        EXPECT_EQ(soldier->Strength > 0, c.survives);
        if (c.survives) {
            EXPECT_EQ(soldier->Strength, before);
        }
        At(x, 21).Land = LAND_CLEAR;
        x += 2;
    }
}

// ---- tubes ----

TEST_F(SoldierMoves, ABlockedTubeExitScattersItsIdleOccupantsAndTheSoldierWaits) {
    TubeClass* tube = new TubeClass(Cell(17, 17), FACING_E);
    for (FacingType f : {FACING_E, FACING_E}) tube->Add_Direction(f);
    ASSERT_EQ(tube->ExitCell, Cell(19, 17));
    // The exit is full of our standing soldiers.
    Place(19, 17, 2);
    Place(19, 17, 3);
    Place(19, 17, 4);
    InfantryClass* rider = Place(21, 21, 2);
    rider->Clear_Occupy_Bit(rider->Location);
    rider->TubeIndex = (signed char)Tubes.ID(tube);
    rider->TubeStep = 2;
    rider->Location = Coord(19 * 256 + 128, 17 * 256 + 128, 0);
    rider->Set_Speed(1.0);
    rider->Tunnel_AI();
    EXPECT_EQ(rider->Speed, 0.0);
    EXPECT_EQ(rider->TubeIndex, (signed char)Tubes.ID(tube));
    int scattering = 0;
    for (int i = 0; i < Infantry.Count(); ++i)
        if (Infantry[i] != rider && Infantry[i]->Destination != nullptr) ++scattering;
    EXPECT_EQ(scattering, 3);
    rider->TubeIndex = -1;
    delete tube;
}

// ---- missions ----

// Frames each difficulty makes a computer's deployer wait on guard before it sets itself up;
// 0 is no wait at all.
TEST_F(SoldierMoves, AComputersDeployerSetsItselfUpOnlyOnceItsDifficultysDelayHasPassed) {
    InfantryTypeClass* deployer = Make_Type("MDEPLOYER");
    deployer->Deployer = true;
    deployer->DeployFire = true;
    deployer->UndeployDelay = -1;
    Rule->AIAutoDeployFrameDelay.Clear();
    for (int delay : {0, 40, 90}) Rule->AIAutoDeployFrameDelay.Add(delay);
    struct Case {
        DiffType difficulty;
        int waited;
        bool human;
        bool deploys;
    };
    Case const cases[] = {
        {DIFF_EASY, 0, false, true},   {DIFF_NORMAL, 39, false, false}, {DIFF_NORMAL, 40, false, true},
        {DIFF_HARD, 89, false, false}, {DIFF_HARD, 90, false, true},    {DIFF_EASY, 500, true, false},
    };
    int x = 17;
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.difficulty << " after " << c.waited << (c.human ? " human" : ""));
        HouseClass* house = c.human ? Own : Enemy;
        house->Difficulty = c.difficulty;
        InfantryClass* soldier = Place(x++, 21, 2, house, deployer);
        soldier->MissionStartFrame = 1000;
        Frame = 1000 + c.waited;
        int const delay = soldier->Update_Deployed_Attack();
        EXPECT_EQ(soldier->Doing == DO_DEPLOY, c.deploys);
        // The deploy sequence's three frames, or nothing to do.
        EXPECT_EQ(delay, c.deploys ? 3 : -1);
    }
    Frame = 0;
    Rule->AIAutoDeployFrameDelay.Clear();
}

TEST_F(SoldierMoves, ADeployedHumansSoldierOrderedToMoveDropsTheOrder) {
    InfantryTypeClass* deployer = Make_Type("MDEPLOYER");
    deployer->Deployer = true;
    InfantryClass* soldier = Place(19, 19, 2, Own, deployer);
    soldier->Doing = DO_DEPLOYED;
    ASSERT_TRUE(soldier->IsDeployed());
    soldier->Destination = &At(20, 19);
    EXPECT_EQ(soldier->Do_MISSION_MOVE(), 1);
    EXPECT_EQ(soldier->Destination, nullptr);
}

// ---- jump jets ----

TEST_F(SoldierMoves, AJumpjetWalksToTheNextCellAndFliesFourOrMoreCells) {
    InfantryTypeClass* rocketeer = Make_Type("MROCKETEER");
    rocketeer->JumpJet = true;
    InfantryClass* soldier = Place(19, 19, 2, Enemy, rocketeer);
    struct Case {
        Cell to;
        bool flies;
    };
    Case const cases[] = {
        {Cell(19, 19), false}, {Cell(20, 19), false}, {Cell(20, 20), false},
        {Cell(23, 19), true},  {Cell(19, 24), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.X << "," << c.to.Y);
        EXPECT_EQ(soldier->Should_JumpJet_Fly(Cell(19, 19), c.to), c.flies);
    }
    // Already in the air it always flies.
    soldier->Set_Height_AGL(300);
    EXPECT_TRUE(soldier->Should_JumpJet_Fly(Cell(19, 19), Cell(20, 19)));
}

// ---- over a span ----

// A soldier sent to a side lane of the span (row 21, no owner mark) walks up onto the deck and
// stands there: on the bridge, at the banks' height (4 x 104 = 416), its spot in the deck's bits
// and none in the river's; then, sent to the far bank, it steps off the deck at the same height.
TEST_F(SoldierMoves, ASoldierSentToASideLaneOfASpanWalksOnTheDeck) {
    tv2test::SpanWorld span;
    ASSERT_NO_FATAL_FAILURE(span.Lay());
    ASSERT_TRUE(At(22, 21).Is_Bridge_Here());
    ASSERT_EQ(At(22, 21).Flags & CellClass::FLAG_BRIDGE_OWNER, 0u);
    ASSERT_NE(At(22, 22).Flags & CellClass::FLAG_BRIDGE_OWNER, 0u);
    Coord start = Spot(18, 21, 2);
    start.Z = 4 * LEVEL_LEPTON_H;
    InfantryClass* soldier = new InfantryClass(Gi, Own);
    ASSERT_TRUE(soldier->Unlimbo(start, DirType{0, 0}));
    auto walk_to = [&](int x, int y) {
        soldier->QueueMission(MISSION_MOVE, false);
        soldier->Assign_Destination(&At(x, y), true);
        for (int frame = 0; frame < 600 && soldier->Get_Cell() != Cell(short(x), short(y)); ++frame) {
            ++Frame;
            soldier->AI();
            Cell const at = soldier->Get_Cell();
            if (span.River(at.X, at.Y)) {
                ASSERT_TRUE(At(at.X, at.Y).Is_Bridge_Here()) << "in the river at " << at.X << "," << at.Y;
                ASSERT_TRUE(soldier->OnBridge) << "under the deck at " << at.X << "," << at.Y;
                ASSERT_EQ(soldier->Location.Z, 4 * LEVEL_LEPTON_H);
            }
        }
        for (int frame = 0; frame < 200 && soldier->Locomotor->Is_Moving(); ++frame) {
            ++Frame;
            soldier->AI();
        }
    };
    testing::internal::CaptureStderr();
    walk_to(22, 21);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(soldier->Get_Cell(), Cell(22, 21));
    EXPECT_TRUE(soldier->OnBridge);
    EXPECT_EQ(soldier->Location.Z, 4 * LEVEL_LEPTON_H);
    int const spot = CellClass::Spot_Index(soldier->Location);
    EXPECT_EQ(At(22, 21).AltOccupationFlags & 0x1Fu, 1u << spot);
    EXPECT_EQ(At(22, 21).OccupationFlags & 0x1Fu, 0u);
    EXPECT_EQ(At(22, 21).AltInfantryOwner, Own->ID);
    walk_to(27, 21);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(soldier->Get_Cell(), Cell(27, 21));
    EXPECT_FALSE(soldier->OnBridge);
    EXPECT_EQ(soldier->Location.Z, 4 * LEVEL_LEPTON_H);
    EXPECT_EQ(At(22, 21).AltOccupationFlags & 0x1Fu, 0u);
}

// ---- a crowd ----

// Two hostile houses' soldiers walk to random cells of the span's world (banks four levels up, a
// river at the ground, a span laid from deck pieces), with a pair of tubes and buildings. After
// every frame each soldier out of the tubes holds exactly one spot (the one it stands on, or the
// one it walks to) of its cell's layer, the deck's over the river, no spot is held twice, both
// layers' spot bits equal a rebuild from the soldiers, no layer holds soldiers of both houses, and
// a soldier over the river is on the deck at the banks' height; some walk over the span.
TEST_F(SoldierMoves, ACrowdOfTwoHousesWalkingAtRandomKeepsEverySpotConsistent) {
    std::mt19937 rng(20261220);
    std::vector<Cell> open;
    for (short y = 0; y < 30; ++y) {
        for (short x = 0; x < 30; ++x) {
            Cell const cell(x, y);
            if (&Map[cell] == &MapClass::Invalid_Cell() || !Map.In_Local_Radar(Map[cell].Center_Coord()))
                continue;
            open.push_back(cell);
        }
    }
    ASSERT_GT(open.size(), 200u);
    // The span's world, its river of water the soldiers may not walk into; the view moves up with
    // the raised banks and keeps the flat map's cells.
    tv2test::SpanWorld span;
    auto river = [&](Cell const& cell) { return span.River(cell.X, cell.Y); };
    auto deck = [&](Cell const& cell) { return span.Deck(cell.X, cell.Y); };
    Map.LocalSize.Y -= 2;
    ASSERT_NO_FATAL_FAILURE(span.Lay());
    open.erase(std::remove_if(open.begin(), open.end(),
                              [](Cell const& cell) { return !Map.In_Local_Radar(Map[cell].Center_Coord()); }),
               open.end());
    for (int y = 20; y <= 23; ++y)
        for (int x = 20; x <= 25; ++x)
            ASSERT_TRUE(Map.In_Local_Radar(At(x, y).Center_Coord())) << x << "," << y;
    // Soldiers start and buildings stand on the ground; walks end there or on the deck.
    std::vector<Cell> walkable, ground;
    std::vector<Cell> span_deck;
    for (Cell const& cell : open) {
        if (deck(cell)) span_deck.push_back(cell);
        if ((river(cell) && !deck(cell)) || span.Corner(cell.X, cell.Y)) continue;
        walkable.push_back(cell);
        if (!deck(cell) && !span.Span_End(cell.X, cell.Y)) ground.push_back(cell);
    }
    ASSERT_EQ(span_deck.size(), 16u);
    // An overpass on the west bank that the soldiers walk beneath: their spots are the ground's,
    // its deck stays empty.
    std::vector<Cell> overpass;
    for (Cell const& cell : walkable)
        if (cell.X == 15 && overpass.size() < 10) overpass.push_back(cell);
    ASSERT_GE(overpass.size(), 8u);
    for (Cell const& cell : overpass) Map[cell].Flags |= CellClass::FLAG_BRIDGE_HERE;
    // A pair of tubes four cells long, one each way, between two cells of one row.
    std::set<std::pair<int, int>> ground_cells;
    for (Cell const& cell : ground) ground_cells.insert({cell.X, cell.Y});
    Cell mouth(0, 0);
    bool found = false;
    for (Cell const& cell : ground)
        if (!found && cell.X >= 16 && cell.X + 4 < 21 && ground_cells.count({cell.X + 4, cell.Y})) {
            mouth = cell;
            found = true;
        }
    ASSERT_TRUE(found);
    Cell const far_mouth(short(mouth.X + 4), mouth.Y);
    TubeClass* east = new TubeClass(mouth, FACING_E);
    TubeClass* west = new TubeClass(far_mouth, FACING_W);
    for (int i = 0; i < 4; ++i) {
        east->Add_Direction(FACING_E);
        west->Add_Direction(FACING_W);
    }
    ASSERT_EQ(east->ExitCell, far_mouth);
    for (Cell const& cell : {mouth, far_mouth}) Map[cell].Land = LAND_TUNNEL;
    Map[mouth].TubeIndex = short(Tubes.ID(east));
    Map[far_mouth].TubeIndex = short(Tubes.ID(west));
    BuildingTypeClass* hut = new BuildingTypeClass("MHUT");
    hut->Strength = 200;
    for (int i = 0; i < 4; ++i) {
        Cell const at = ground[size_t(40 + i * 37) % ground.size()];
        Stand(hut, i % 2 == 0 ? Own : Enemy, at.X, at.Y);
    }
    std::vector<InfantryClass*> crowd;
    while (crowd.size() < 300) {
        Cell const at = ground[rng() % ground.size()];
        InfantryClass* soldier = new InfantryClass(Gi, crowd.size() % 2 == 0 ? Own : Enemy);
        int const spot = 2 + int(rng() % 3);
        testing::internal::CaptureStderr();
        Coord place = Spot(at.X, at.Y, spot);
        place.Z = Map.Get_Height_GL(place);
        bool const placed = soldier->Unlimbo(place, DirType{0, 0});
        testing::internal::GetCapturedStderr();
        if (!placed) {
            delete soldier;
            continue;
        }
        soldier->Doing = DO_NONE;
        crowd.push_back(soldier);
    }

    std::vector<Cell> started;
    for (InfantryClass* soldier : crowd) started.push_back(soldier->Get_Cell());
    long walking = 0;
    long beneath = 0;
    long riding = 0;
    // Soldier frames on the deck, and walks over the span from one bank to the other: by
    // soldier, whether the bank it was last on is the west one and whether it was on the deck since.
    long on_deck = 0;
    long crossings = 0;
    std::map<InfantryClass const*, std::pair<bool, bool>> banks;
    int const deck_z = 4 * LEVEL_LEPTON_H;
    auto check = [&](int frame) {
        // By cell and layer (1 the deck's): the soldier on each spot, and the spot bits.
        std::map<std::tuple<int, int, int>, InfantryClass const*> held;
        std::map<std::pair<int, int>, unsigned> rebuilt;
        for (InfantryClass* soldier : crowd) {
            if (soldier->TubeIndex >= 0) ++riding;
            if (!soldier->IsAlive || soldier->IsInLimbo || soldier->TubeIndex >= 0) continue;
            if (soldier->Locomotor->Is_Moving_Now()) ++walking;
            Coord const at = soldier->Locomotor->Head_To_Coord();
            CellClass const& cell = Map[at];
            int const spot = CellClass::Spot_Index(at);
            int const layer =
                cell.Is_Bridge_Here() && at.Z >= Map.Get_Height_GL(at) + BRIDGE_LEPTON_HEIGHT ? 1 : 0;
            if (cell.Is_Bridge_Here() && layer == 0) ++beneath;
            int const key = cell.CellID.X * 256 + cell.CellID.Y;
            auto const [where, fresh] = held.emplace(std::make_tuple(key, layer, spot), soldier);
            ASSERT_TRUE(fresh) << "frame " << frame << ": spot " << spot << " of layer " << layer
                               << " held twice";
            rebuilt[{key, layer}] |= 1u << spot;
            ASSERT_EQ(layer == 1 ? cell.AltInfantryOwner : cell.InfantryOwner, soldier->Owner())
                << "frame " << frame << " cell " << cell.CellID.X << "," << cell.CellID.Y << " layer "
                << layer;
            // Over the river a soldier is on the deck, at the banks' height, and heads there.
            Cell const stands = soldier->Get_Cell();
            if (river(stands)) {
                ASSERT_TRUE(deck(stands))
                    << "frame " << frame << " in the river at " << stands.X << "," << stands.Y;
                ASSERT_TRUE(soldier->OnBridge) << "frame " << frame << " under the deck at " << stands.X;
                ASSERT_EQ(soldier->Location.Z, deck_z) << "frame " << frame;
                ++on_deck;
                banks[soldier].second = true;
            } else {
                ASSERT_FALSE(soldier->OnBridge) << "frame " << frame << " off the deck at " << stands.X;
                bool const west = stands.X < 21;
                auto const [bank, first] = banks.emplace(soldier, std::make_pair(west, false));
                if (!first) {
                    if (bank->second.second && bank->second.first != west) ++crossings;
                    bank->second = {west, false};
                }
            }
            if (layer == 1) {
                ASSERT_EQ(at.Z, deck_z) << "frame " << frame << " heads below the deck";
            }
        }
        for (Cell const& cell : overpass)
            ASSERT_EQ(Map[cell].AltOccupationFlags & 0x1Fu, 0u) << "frame " << frame << " deck " << cell.X;
        for (Cell const& cell : open) {
            for (int layer : {0, 1}) {
                int const key = cell.X * 256 + cell.Y;
                unsigned const want = rebuilt.count({key, layer}) ? rebuilt[{key, layer}] : 0u;
                unsigned const bits = layer == 1 ? Map[cell].AltOccupationFlags : Map[cell].OccupationFlags;
                ASSERT_EQ(bits & 0x1Fu, want)
                    << "frame " << frame << " cell " << cell.X << "," << cell.Y << " layer " << layer;
            }
        }
    };

    // Where every soldier is after a frame, and what it heads for.
    auto positions = [&] {
        std::vector<long long> now;
        for (InfantryClass* soldier : crowd) {
            Coord const at = soldier->Location;
            Coord const heading = soldier->Locomotor->Head_To_Coord();
            now.insert(now.end(), {at.X, at.Y, at.Z, heading.X, heading.Y, soldier->Doing,
                                   soldier->Destination != nullptr ? soldier->Destination->Fetch_ID() : -1});
        }
        return now;
    };
    auto run = [&](int first, int last, std::vector<std::vector<long long>>* trace) {
        for (int frame = first; frame <= last; ++frame) {
            for (int order = 0; order < 6; ++order) {
                InfantryClass* soldier = crowd[rng() % crowd.size()];
                Cell const to = walkable[rng() % walkable.size()];
                soldier->QueueMission(MISSION_MOVE, false);
                soldier->Assign_Destination(&Map[to], true);
            }
            ++Frame;
            for (InfantryClass* soldier : crowd)
                if (soldier->IsAlive) soldier->AI();
            check(frame);
            if (HasFatalFailure()) return;
            if (trace != nullptr) trace->push_back(positions());
        }
    };

    // The cells' passability as a loaded map works it out again.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Passability();
    testing::internal::CaptureStderr();
    run(1, 1000, nullptr);
    // The game saved at frame 1,000: the map with its cells, then every soldier with its locomotor;
    // the generators as the game keeps them with the scenario.
    DWORD cell_cookie = 0;
    ASSERT_EQ(Register_Class_Factory<CellClass>(CLSID_CellClass, &cell_cookie), S_OK);
    tv2test::Bytes const map_bytes = tv2test::Saved_In(false, [](IStream* s) { return Map.Save(s); });
    std::vector<tv2test::Bytes> soldier_bytes;
    for (InfantryClass* soldier : crowd)
        soldier_bytes.push_back(
            tv2test::Saved_In(false, [&](IStream* s) { return soldier->Save(s, FALSE); }));
    // The buildings stand still; the one field of theirs the soldiers change is their cell list's link.
    std::vector<ObjectClass*> hut_links;
    for (BuildingClass* building : Standing) hut_links.push_back(building->NextObject);
    Random2Class const scenario_random = Scen->RandomNumber;
    Random2Class const other_random = NonCriticalRandomNumber;
    std::mt19937 const orders = rng;
    long const walked = walking;
    std::vector<std::vector<long long>> went_on;
    run(1001, 2000, &went_on);
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    int moved = 0;
    for (size_t i = 0; i < crowd.size(); ++i)
        if (crowd[i]->Get_Cell() != started[i]) ++moved;
    // The run is a walk, not a standstill.
    EXPECT_GT(moved, 100);
    EXPECT_GT(walking, 0);
    EXPECT_GT(beneath, 0);
    EXPECT_GT(on_deck, 0);
    EXPECT_GT(crossings, 0) << "some soldiers walked over the span";
    EXPECT_GT(riding, 0) << "some soldiers went through the tubes";

    // Loaded again, the game at frame 1,000 goes on to the same places frame by frame.
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    Process_Deferred_Deletion();
    testing::internal::CaptureStderr();
    ASSERT_EQ(tv2test::Loaded_In(map_bytes, false, [](IStream* s) { return Map.Load(s); }), S_OK);
    crowd.clear();
    for (tv2test::Bytes const& bytes : soldier_bytes) {
        InfantryClass* loaded = new InfantryClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
        crowd.push_back(loaded);
    }
    auto announce = [](void* thing) {
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    };
    for (void* thing : {static_cast<void*>(static_cast<AbstractClass*>(Gi)),
                        static_cast<void*>(static_cast<AbstractClass*>(Own)),
                        static_cast<void*>(static_cast<AbstractClass*>(Enemy))})
        announce(thing);
    for (size_t i = 0; i < Standing.size(); ++i) {
        announce(static_cast<AbstractClass*>(Standing[i]));
        Standing[i]->NextObject = hut_links[i];
        Swizzler.Swizzle(reinterpret_cast<void**>(&Standing[i]->NextObject));
    }
    Swizzler.Process_Tables();
    InfantryClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
    std::string const load_log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(load_log.find("swizzle:"), std::string::npos) << load_log;
    Scen->RandomNumber = scenario_random;
    NonCriticalRandomNumber = other_random;
    rng = orders;
    Frame = 1000;
    walking = walked;
    banks.clear();
    on_deck = 0;
    crossings = 0;
    std::vector<std::vector<long long>> again;
    testing::internal::CaptureStderr();
    run(1001, 2000, &again);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(on_deck, 0);
    EXPECT_GT(crossings, 0) << "loaded soldiers walk over the span";
    ASSERT_EQ(again.size(), went_on.size());
    for (size_t i = 0; i < again.size(); ++i) {
        ASSERT_EQ(again[i], went_on[i]) << "frame " << 1001 + i;
    }
    CoRevokeClassObject(cell_cookie);
    Frame = 0;
    // The loaded cells live apart from the map's own block and go only when the map is freed.
    for (BuildingClass* building : Standing) {
        Map[Cell_Of(building->Location)].Occupy_Up(building);
        delete building;
    }
    Standing.clear();
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    Process_Deferred_Deletion();
    Map.Free_Cells();
    tv2test::Make_Map(30, 30);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
    tv2test::Clear_Land();
    while (Tubes.Count() > 0) delete Tubes[Tubes.Count() - 1];
}

// Every open cell's spot bits equal those rebuilt from where the living soldiers head.
static void Expect_Spots_As_Rebuilt(std::vector<Cell> const& open, int frame) {
    std::map<int, unsigned> rebuilt;
    for (int i = 0; i < Infantry.Count(); ++i) {
        InfantryClass const* soldier = Infantry[i];
        if (soldier->IsInLimbo) continue;
        Coord const at = soldier->Locomotor->Head_To_Coord();
        CellClass const& cell = Map[at];
        rebuilt[cell.CellID.X * 256 + cell.CellID.Y] |= 1u << CellClass::Spot_Index(at);
    }
    for (Cell const& cell : open) {
        auto const found = rebuilt.find(cell.X * 256 + cell.Y);
        unsigned const want = found != rebuilt.end() ? found->second : 0u;
        ASSERT_EQ(Map[cell].OccupationFlags & 0x1Cu, want & 0x1Cu)
            << "frame " << frame << " cell " << cell.X << "," << cell.Y;
    }
}

// One frame of a seeded skirmish: three soldiers sent to open cells, and until frame 1,400 two
// hits between soldiers of different houses; the number of hits that killed.
static int Skirmish_Orders_And_Hits(std::vector<InfantryClass*> const& live, std::vector<Cell> const& open,
                                    std::mt19937& rng, WarheadTypeClass const* bomb,
                                    WarheadTypeClass const* bullet, int frame) {
    auto const standing = [](InfantryClass const* soldier) {
        return soldier->IsAlive && !soldier->IsInLimbo && !soldier->Is_Dying();
    };
    int deaths = 0;
    for (int order = 0; order < 3; ++order) {
        InfantryClass* soldier = live[rng() % live.size()];
        soldier->QueueMission(MISSION_MOVE, false);
        soldier->Assign_Destination(&Map[open[rng() % open.size()]], true);
    }
    for (int shot = 0; shot < 2 && frame <= 1400; ++shot) {
        InfantryClass* victim = live[rng() % live.size()];
        InfantryClass* shooter = live[rng() % live.size()];
        int damage = 20 + int(rng() % 50);
        WarheadTypeClass const* warhead = rng() % 4 == 0 ? bomb : bullet;
        if (!standing(victim) || !standing(shooter) || shooter->House == victim->House) continue;
        if (victim->Take_Damage(damage, 0, warhead, shooter, false, false
#if TV2_EDITION_QM
                                ,
                                nullptr
#endif
                                ) == RESULT_DESTROYED)
            ++deaths;
    }
    return deaths;
}

// A seeded skirmish: 100 soldiers of two houses take random move orders and random hits from
// each other (bullets that leave a dying soldier, blasts that end it at once) for 1,500 frames,
// the last 100 without hits so that every death sequence ends. Each death on land leaves exactly
// one body or one explosion, every kill is credited once and counted once as a loss, and every
// frame the cells' spot bits equal a rebuild from the soldiers still standing or dying on them.
TEST_F(SoldierMoves, ASkirmishLeavesOneBodyOrBlastPerDeathAndCreditsEveryKill) {
    std::mt19937 rng(20261221);
    AnimTypeClass* body = new AnimTypeClass("MBODY");
    AnimTypeClass* blast = new AnimTypeClass("MBLAST");
    Rule->DeadBodies.Add(body);
    AnimTypeClass* const kept_explode = Rule->InfantryExplode;
    Rule->InfantryExplode = blast;
    WarheadTypeClass* bullet = new WarheadTypeClass("MBULLETWH");
    bullet->InfDeath = 1;
    WarheadTypeClass* bomb = new WarheadTypeClass("MBOMBWH");
    bomb->InfDeath = 3;
    // Unarmed, so that the hits are the only ones: no shot of their own flies.
    InfantryTypeClass* rifleman = Make_Type("MTROOPER");

    std::vector<Cell> open;
    for (short y = 1; y < 29; ++y)
        for (short x = 1; x < 29; ++x)
            if (&Map[Cell(x, y)] != &MapClass::Invalid_Cell() &&
                Map.In_Local_Radar(Map[Cell(x, y)].Center_Coord()))
                open.push_back(Cell(x, y));
    ASSERT_GT(open.size(), 200u);
    int const already = Infantry.Count();
    int placed = 0;
    while (placed < 100) {
        Cell const at = open[rng() % open.size()];
        InfantryClass* soldier = new InfantryClass(rifleman, placed % 2 == 0 ? Own : Enemy);
        testing::internal::CaptureStderr();
        bool const ok = soldier->Unlimbo(Spot(at.X, at.Y, 2 + int(rng() % 3)), DirType{0, 0});
        testing::internal::GetCapturedStderr();
        if (!ok) {
            delete soldier;
            continue;
        }
        soldier->Doing = DO_NONE;
        ++placed;
    }
    int const lost_before = Own->UnitsLost + Enemy->UnitsLost;
    auto standing = [](InfantryClass const* soldier) {
        return soldier->IsAlive && !soldier->IsInLimbo && !soldier->Is_Dying();
    };
    auto anims_of = [](AnimTypeClass const* type) {
        int count = 0;
        for (int i = 0; i < Anims.Count(); ++i)
            if (Anims[i] != nullptr && Anims[i]->Class_Of() == type) ++count;
        return count;
    };
    int deaths = 0;
    testing::internal::CaptureStderr();
    for (int frame = 1; frame <= 1500 && !HasFatalFailure(); ++frame) {
        std::vector<InfantryClass*> live;
        for (int i = 0; i < Infantry.Count(); ++i)
            if (standing(Infantry[i])) live.push_back(Infantry[i]);
        if (live.size() < 2) break;
        deaths += Skirmish_Orders_And_Hits(live, open, rng, bomb, bullet, frame);
        ++Frame;
        std::vector<InfantryClass*> all;
        for (int i = 0; i < Infantry.Count(); ++i) all.push_back(Infantry[i]);
        for (InfantryClass* soldier : all)
            if (soldier->IsAlive) soldier->AI();
        Process_Deferred_Deletion();
        ASSERT_NO_FATAL_FAILURE(Expect_Spots_As_Rebuilt(open, frame));
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(deaths, 10);
    int dying = 0;
    for (int i = 0; i < Infantry.Count(); ++i)
        if (Infantry[i]->Is_Dying()) ++dying;
    EXPECT_EQ(dying, 0);
    EXPECT_EQ(anims_of(body) + anims_of(blast), deaths);
    EXPECT_EQ(already + 100 - Infantry.Count(), deaths);
    int credited = 0;
    for (HouseClass const* house : {Own, Enemy})
        for (int i = 0; i < HouseClass::KILL_COUNTS; ++i) credited += house->UnitsKilled[i];
    EXPECT_EQ(credited, deaths);
    EXPECT_EQ(Own->UnitsLost + Enemy->UnitsLost - lost_before, deaths);

    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    Rule->DeadBodies.Clear();
    Rule->InfantryExplode = kept_explode;
    Frame = 0;
}

// The skirmish again with rifles: half the soldiers carry a real rifle and shoot at the enemies
// they find, the seeded hits go on beside them. Every death still leaves one body or one blast,
// kill credits and losses sum to the deaths, and some of them are the rifles' work. The game saved
// at frame 700 and loaded again goes on identically: the same soldiers at the same places with the
// same health and sequences, the same shots in the air, frame by frame to frame 1,500.
TEST_F(SoldierMoves, ASkirmishWithRiflesSavedAtFrame700GoesOnIdentically) {
    std::mt19937 rng(20261222);
    AnimTypeClass* body = new AnimTypeClass("MBODY2");
    AnimTypeClass* blast = new AnimTypeClass("MBLAST2");
    Rule->DeadBodies.Add(body);
    AnimTypeClass* const kept_explode = Rule->InfantryExplode;
    Rule->InfantryExplode = blast;
    WarheadTypeClass* bullet = new WarheadTypeClass("MBULLETWH2");
    bullet->InfDeath = 1;
    WarheadTypeClass* bomb = new WarheadTypeClass("MBOMBWH2");
    bomb->InfDeath = 3;
    WarheadTypeClass* slug = new WarheadTypeClass("MSLUGWH");
    slug->InfDeath = 1;
    slug->CellSpread = 0.5f;
    BulletTypeClass* round = BulletTypeClass::Find_Or_Make("MSLUGP");
    round->AG = true;
    WeaponTypeClass* rifle = WeaponTypeClass::Find_Or_Make("MSLUGRIFLE");
    rifle->Damage = 30;
    rifle->Range = 768;
    rifle->ROF = 25;
    rifle->Speed = 60;
    rifle->Warhead = slug;
    rifle->Projectile = round;
    InfantryTypeClass* rifleman = Make_Type("MSKRIFLEMAN");
    rifleman->GetWeapon(0).WeaponType = rifle;
    InfantryTypeClass* runner = Make_Type("MSKRUNNER");
    DWORD bullet_cookie = 0, cell_cookie = 0;
    ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &bullet_cookie), S_OK);
    ASSERT_EQ(Register_Class_Factory<CellClass>(CLSID_CellClass, &cell_cookie), S_OK);

    // The subzones built over the whole map, as a scenario's set-up and a loaded game have them.
    Map.Reset_All_Subzones();
    std::vector<Cell> open;
    for (short y = 1; y < 29; ++y)
        for (short x = 1; x < 29; ++x)
            if (&Map[Cell(x, y)] != &MapClass::Invalid_Cell() &&
                Map.In_Local_Radar(Map[Cell(x, y)].Center_Coord()))
                open.push_back(Cell(x, y));
    int const already = Infantry.Count();
    int placed = 0;
    testing::internal::CaptureStderr();
    while (placed < 100) {
        Cell const at = open[rng() % open.size()];
        InfantryClass* soldier =
            new InfantryClass(placed % 4 < 2 ? rifleman : runner, placed % 2 == 0 ? Own : Enemy);
        if (!soldier->Unlimbo(Spot(at.X, at.Y, 2 + int(rng() % 3)), DirType{0, 0})) {
            delete soldier;
            continue;
        }
        soldier->Doing = DO_NONE;
        ++placed;
    }
    testing::internal::GetCapturedStderr();
    int const lost_before = Own->UnitsLost + Enemy->UnitsLost;
    auto standing = [](InfantryClass const* soldier) {
        return soldier->IsAlive && !soldier->IsInLimbo && !soldier->Is_Dying();
    };
    auto anims_of = [](AnimTypeClass const* type) {
        int count = 0;
        for (int i = 0; i < Anims.Count(); ++i)
            if (Anims[i] != nullptr && Anims[i]->Class_Of() == type) ++count;
        return count;
    };
    int seeded_deaths = 0;
    std::set<long> shots;
    // One frame's record: every soldier's number, place, health, sequence and target, every shot.
    auto record = [] {
        std::vector<long long> now;
        for (int i = 0; i < Infantry.Count(); ++i) {
            InfantryClass const* soldier = Infantry[i];
            now.insert(now.end(), {soldier->Fetch_ID(), soldier->Location.X, soldier->Location.Y,
                                   soldier->Location.Z, soldier->Strength, soldier->Doing,
                                   soldier->Target != nullptr ? soldier->Target->Fetch_ID() : -1});
        }
        for (int i = 0; i < Bullets.Count(); ++i)
            now.insert(now.end(), {Bullets[i]->Fetch_ID(), Bullets[i]->Location.X, Bullets[i]->Location.Y});
        now.push_back(Anims.Count());
        return now;
    };
    auto run = [&](int first, int last, std::vector<std::vector<long long>>& trace) {
        for (int frame = first; frame <= last && !HasFatalFailure(); ++frame) {
            std::vector<InfantryClass*> live;
            for (int i = 0; i < Infantry.Count(); ++i)
                if (standing(Infantry[i])) live.push_back(Infantry[i]);
            if (live.size() < 2) break;
            seeded_deaths += Skirmish_Orders_And_Hits(live, open, rng, bomb, bullet, frame);
            ++Frame;
            std::vector<InfantryClass*> all;
            for (int i = 0; i < Infantry.Count(); ++i) all.push_back(Infantry[i]);
            for (InfantryClass* soldier : all)
                if (soldier->IsAlive) soldier->AI();
            std::vector<BulletClass*> flying;
            for (int i = 0; i < Bullets.Count(); ++i) flying.push_back(Bullets[i]);
            for (BulletClass* shot : flying) {
                shots.insert(shot->Fetch_ID());
                if (shot->IsAlive) shot->AI();
            }
            Process_Deferred_Deletion();
            ASSERT_NO_FATAL_FAILURE(Expect_Spots_As_Rebuilt(open, frame));
            trace.push_back(record());
        }
    };
    auto credits = [&] {
        int credited = 0;
        for (HouseClass const* house : {Own, Enemy})
            for (int i = 0; i < HouseClass::KILL_COUNTS; ++i) credited += house->UnitsKilled[i];
        return credited;
    };

    std::vector<std::vector<long long>> before, went_on, again;
    testing::internal::CaptureStderr();
    run(1, 700, before);
    ASSERT_FALSE(HasFatalFailure());
    // Saved at frame 700: the map, the soldiers and the shots in flight; the houses' tallies and the
    // generators as the scenario keeps them.
    tv2test::Bytes const map_bytes = tv2test::Saved_In(false, [](IStream* s) { return Map.Save(s); });
    std::vector<tv2test::Bytes> soldier_bytes, bullet_bytes;
    for (int i = 0; i < Infantry.Count(); ++i)
        soldier_bytes.push_back(
            tv2test::Saved_In(false, [&](IStream* s) { return Infantry[i]->Save(s, FALSE); }));
    for (int i = 0; i < Bullets.Count(); ++i)
        bullet_bytes.push_back(
            tv2test::Saved_In(false, [&](IStream* s) { return Bullets[i]->Save(s, FALSE); }));
    struct Tally {
        int killed[HouseClass::KILL_COUNTS];
        int lost;
    };
    Tally tallies[2];
    HouseClass* const houses[2] = {Own, Enemy};
    for (int h = 0; h < 2; ++h) {
        std::copy(std::begin(houses[h]->UnitsKilled), std::end(houses[h]->UnitsKilled), tallies[h].killed);
        tallies[h].lost = houses[h]->UnitsLost;
    }
    int const anims_then = Anims.Count();
    int const seeded_then = seeded_deaths;
    Random2Class const scenario_random = Scen->RandomNumber;
    Random2Class const other_random = NonCriticalRandomNumber;
    std::mt19937 const orders = rng;
    // The blasts renumbered the subzones of their blocks as they went; a loaded game builds them
    // all anew, and so does the unbroken run at the same frame, for the searches to match.
    Map.Reset_All_Subzones();
    run(701, 1500, went_on);
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());

    int dying = 0;
    for (int i = 0; i < Infantry.Count(); ++i)
        if (Infantry[i]->Is_Dying()) ++dying;
    EXPECT_EQ(dying, 0);
    int const deaths = already + 100 - Infantry.Count();
    EXPECT_GT(deaths, seeded_deaths) << "the rifles killed some";
    EXPECT_GT(shots.size(), 10u);
    EXPECT_EQ(anims_of(body) + anims_of(blast), deaths);
    EXPECT_EQ(credits(), deaths);
    EXPECT_EQ(Own->UnitsLost + Enemy->UnitsLost - lost_before, deaths);
    int const anims_end = Anims.Count();
    int const credits_end = credits();

    // Loaded again at frame 700.
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    while (Anims.Count() > anims_then) delete Anims[Anims.Count() - 1];
    Process_Deferred_Deletion();
    testing::internal::CaptureStderr();
    ASSERT_EQ(tv2test::Loaded_In(map_bytes, false, [](IStream* s) { return Map.Load(s); }), S_OK);
    for (tv2test::Bytes const& bytes : soldier_bytes) {
        InfantryClass* loaded = new InfantryClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    }
    for (tv2test::Bytes const& bytes : bullet_bytes) {
        BulletClass* loaded = new BulletClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    }
    auto announce = [](AbstractClass* thing) {
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    };
    for (int i = 0; i < AbstractTypes.Count(); ++i) announce(AbstractTypes[i]);
    for (HouseClass* house : houses) announce(house);
    for (int i = 0; i < Anims.Count(); ++i) announce(Anims[i]);
    Swizzler.Process_Tables();
    InfantryClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
    BulletClass::Post_Load_Game();
    std::string const load_log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(load_log.find("swizzle:"), std::string::npos) << load_log;
    for (int h = 0; h < 2; ++h) {
        std::copy(std::begin(tallies[h].killed), std::end(tallies[h].killed), houses[h]->UnitsKilled);
        houses[h]->UnitsLost = tallies[h].lost;
    }
    seeded_deaths = seeded_then;
    Scen->RandomNumber = scenario_random;
    NonCriticalRandomNumber = other_random;
    rng = orders;
    Frame = 700;
    ASSERT_EQ(record(), before.back()) << "the loaded game stands as it was saved";
    testing::internal::CaptureStderr();
    run(701, 1500, again);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(again.size(), went_on.size());
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], went_on[i]) << "frame " << 701 + i;
    EXPECT_EQ(Anims.Count(), anims_end);
    EXPECT_EQ(credits(), credits_end);

    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    Process_Deferred_Deletion();
    Rule->DeadBodies.Clear();
    Rule->InfantryExplode = kept_explode;
    CoRevokeClassObject(bullet_cookie);
    CoRevokeClassObject(cell_cookie);
    Frame = 0;
    Map.Free_Cells();
    tv2test::Make_Map(30, 30);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
    tv2test::Clear_Land();
}

TEST_F(SoldierMoves, AStandingJumpjetTakesAWalkerForAShortTripAndPutsItDownToFlyFar) {
    DWORD jet_cookie = 0;
    ASSERT_EQ(JumpjetLocomotionClass::Register(&jet_cookie), S_OK);
    InfantryTypeClass* rocketeer = Make_Type("MROCKETEER");
    rocketeer->JumpJet = true;
    rocketeer->Locomotor = LocomotionClass::CLSIDs::Jumpjet;
    InfantryClass* soldier = Place(19, 19, 2, Enemy, rocketeer);
    ASSERT_TRUE(soldier->Is_JumpJet());
    ILocomotion* const jet = soldier->Locomotor.Get();
    soldier->Assign_Destination(&At(20, 19), true);
    EXPECT_FALSE(soldier->Is_JumpJet()) << "walks to the next cell";
    EXPECT_NE(soldier->Locomotor.Get(), jet);
    soldier->Locomotor->Stop_Moving();
    soldier->Assign_Destination(nullptr, true);
    soldier->Assign_Destination(&At(19, 24), true);
    EXPECT_TRUE(soldier->Is_JumpJet()) << "flies five cells";
    EXPECT_EQ(soldier->Locomotor.Get(), jet);
    delete soldier;
    CoRevokeClassObject(jet_cookie);
}

// The deploy order: a standing deployer deploys and stays on guard; a deployed one without an
// undeploy delay packs up; the delay of its rules replaces the answer.
TEST_F(SoldierMoves, TheDeployOrderDeploysOrPacksUpAndLeavesTheSoldierOnGuard) {
    struct Case {
        char const* name;
        bool deployed;
        int undeploy_delay;
        int doing_after;
        int answer;
    };
    Case const cases[] = {
        {"standing, with a delay", false, 25, DO_DEPLOY, 25},
        {"deployed, no delay", true, -1, DO_UNDEPLOY, -2},
        {"deployed, with a delay", true, 25, DO_DEPLOYED, -2},
    };
    int x = 17;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryTypeClass* deployer = Make_Type(c.deployed ? "MDEPLOYED" : "MSTANDING");
        deployer->Deployer = true;
        deployer->UndeployDelay = c.undeploy_delay;
        InfantryClass* soldier = Place(x++, 21, 2, Own, deployer);
        soldier->Doing = c.deployed ? DO_DEPLOYED : DO_NONE;
        soldier->Mission = MISSION_UNLOAD;
        soldier->Destination = &At(20, 19);
        int const answer = soldier->Do_MISSION_UNLOAD();
        // A delay of -1 hands over to the foot object's turn, whose answer is its own.
        if (c.answer != -2) {
            EXPECT_EQ(answer, c.answer);
        }
        EXPECT_EQ(soldier->Doing, c.doing_after);
        EXPECT_EQ(soldier->Mission, MISSION_GUARD);
        EXPECT_EQ(soldier->Destination, nullptr);
    }
}

TEST_F(SoldierMoves, ADeployedGunnerFiresItsDeployWeapon) {
    InfantryTypeClass* gunner = Make_Type("MDGUNNER");
    gunner->Deployer = true;
    gunner->DeployFire = true;
    gunner->DeployFireWeapon = 1;
    InfantryClass* soldier = Place(19, 19, 2, Own, gunner);
    soldier->Doing = DO_DEPLOYED;
    EXPECT_EQ(soldier->What_Weapon_Should_I_Use(nullptr), 1);
    soldier->Doing = DO_READY;
#if TV2_EDITION_QM
    // Standing, a deploy-firing type keeps to its first weapon.
    EXPECT_EQ(soldier->What_Weapon_Should_I_Use(nullptr), 0);
#endif
}

// ---- firing ----

TEST_F(SoldierMoves, AMedicKeepsAWoundedSoldierAsTargetAndDropsAWholeOne) {
    WeaponTypeClass* heal = WeaponTypeClass::Find_Or_Make("MHEAL");
    heal->Damage = -50;
    heal->Range = 1024;
    InfantryTypeClass* medic = Make_Type("MMEDIC");
    medic->GetWeapon(0).WeaponType = heal;
    struct Case {
        char const* name;
        int strength;
        bool kept;
    };
    Case const cases[] = {{"wounded", 40, true}, {"whole", 100, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryClass* doctor = Place(19, 19, 2, Own, medic);
        InfantryClass* patient = Place(20, 19, 2, Own);
        patient->Strength = c.strength;
        doctor->Target = patient;
        doctor->Firing_AI();
        EXPECT_EQ(doctor->Target == patient, c.kept);
        doctor->Target = nullptr;
        doctor->Firing = true;
        // Without a target the firing flag goes.
        doctor->Firing_AI();
        EXPECT_FALSE(doctor->Firing);
        delete doctor;
        delete patient;
    }
}

TEST_F(SoldierMoves, AGuardKeepsATargetInRangeAndLetsAFarOneGo) {
    Rifle->Range = 512;
    InfantryTypeClass* gunner = Make_Type("MGUNNER");
    gunner->GetWeapon(0).WeaponType = Rifle;
    struct Case {
        char const* name;
        int x;
        bool kept;
    };
    Case const cases[] = {{"next cell", 20, true}, {"six cells off", 25, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryClass* guard = Place(19, 19, 2, Own, gunner);
        InfantryClass* enemy = Place(c.x, 19, 2, Enemy);
        guard->Mission = MISSION_GUARD;
        guard->Target = enemy;
        testing::internal::CaptureStderr();
#if TV2_EDITION_QM
        guard->Rocking_AI();
#else
        guard->Reacquire_Target();
#endif
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(guard->Target == enemy, c.kept);
        guard->Target = nullptr;
        delete guard;
        delete enemy;
    }
}

// A computer's deployed gunner whose deployed weapon cannot reach its target packs up to go
// after it; a human's stays deployed.
TEST_F(SoldierMoves, ADeployedComputerGunnerPacksUpForATargetOutOfReach) {
    Rifle->Range = 512;
    InfantryTypeClass* gunner = Make_Type("MDGUNNER");
    gunner->Deployer = true;
    gunner->DeployFire = true;
    gunner->DeployFireWeapon = 0;
    gunner->GetWeapon(0).WeaponType = Rifle;
    for (bool human : {false, true}) {
        SCOPED_TRACE(human ? "human" : "computer");
        InfantryClass* soldier = Place(19, 19, 2, human ? Own : Enemy, gunner);
        InfantryClass* target = Place(25, 19, 2, human ? Enemy : Own);
        soldier->Doing = DO_DEPLOYED;
        soldier->Target = target;
#if TV2_EDITION_QM
        soldier->Approach_Target(false);
#else
        soldier->Approach_Target();
#endif
        EXPECT_EQ(soldier->Doing, human ? DO_DEPLOYED : DO_UNDEPLOY);
        soldier->Target = nullptr;
        delete soldier;
        delete target;
    }
}

TEST_F(SoldierMoves, AnUnarmedSoldierSeesNoThreatAndAVehicleThiefKeepsTheVehicleItIsAfter) {
    UnitTypeClass* tank = new UnitTypeClass("MTHEFTTANK");
    tank->Strength = 300;
    UnitClass* unit = new UnitClass(tank, Enemy);
    ASSERT_TRUE(unit->Unlimbo(Coord(21 * 256 + 128, 19 * 256 + 128, 0), DirType{0, 0}));
    InfantryTypeClass* thief = Make_Type("MTHIEF");
    thief->VehicleThief = true;
    InfantryClass* plain = Place(19, 19, 2, Own);
    InfantryClass* stealer = Place(19, 19, 3, Own, thief);
    EXPECT_EQ(plain->Greatest_Threat(ThreatType(1), plain->Center_Coord(), false), nullptr);
    stealer->Destination = unit;
    EXPECT_EQ(stealer->Greatest_Threat(ThreatType(1), stealer->Center_Coord(), false), unit);
    // A soldier is no vehicle to steal, in either edition's way of asking.
    InfantryClass* walker = Place(20, 19, 2, Enemy);
    stealer->Destination = walker;
    EXPECT_NE(stealer->Greatest_Threat(ThreatType(1), stealer->Center_Coord(), false), walker);
    stealer->Destination = nullptr;
}

// ---- boarding, bridges, radiation, threats ----

// On the Enter mission a soldier arriving beside the transport it was sent to asks to come in:
// an allied carrier takes it as a passenger (off the map, in the cargo), an enemy one does not
// answer and the soldier drops its order, queues Guard and steps aside.
TEST_F(SoldierMoves, ASoldierOnTheEnterMissionBoardsAnAlliedCarrierAndIsTurnedAwayByAnEnemyOne) {
    UnitTypeClass* apc = new UnitTypeClass("MCARRIER");
    apc->Strength = 300;
    apc->Passengers = 5;
    apc->SizeLimit = 2;
    struct Case {
        char const* name;
        HouseClass* owner;
        bool boards;
    };
    Case const cases[] = {{"allied", Own, true}, {"enemy", Enemy, false}};
    int x = 17;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        InfantryClass* soldier = Place(x, 19, 3, Own);
        // The carrier drives up beside the soldier, into its cell.
        UnitClass* carrier = new UnitClass(apc, c.owner);
        carrier->Location = Coord(x * 256 + 128, 19 * 256 + 128, 0);
        carrier->IsInLimbo = false;
        At(x, 19).Occupy_Down(carrier);
        soldier->Mission = MISSION_ENTER;
        soldier->Destination = carrier;
        testing::internal::CaptureStderr();
        soldier->Per_Cell_Process(PCP_END);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(soldier->IsInLimbo, c.boards);
        EXPECT_EQ(carrier->Cargo.How_Many(), c.boards ? 1 : 0);
        if (c.boards) {
            EXPECT_EQ(carrier->Cargo.Attached_Object(), soldier);
#if TV2_EDITION_QM
            EXPECT_EQ(soldier->Transporter, carrier);
#endif
            carrier->Cargo.Detach(soldier);
        } else {
            EXPECT_EQ(soldier->Destination == carrier, false);
            EXPECT_EQ(soldier->MissionQueue, MISSION_GUARD);
        }
        At(x, 19).Occupy_Up(carrier);
        carrier->IsInLimbo = true;
        ++x;
    }
}

// A soldier sent into a hospital on the Enter mission reports itself in place (radio 21), the
// hospital answers yes and takes it in: it is not turned away as one with no work there.
TEST_F(SoldierMoves, ASoldierOnTheEnterMissionGoesIntoTheHospitalThatAnswersInPlace) {
    BuildingTypeClass* type = new BuildingTypeClass("MHOSPITAL");
    type->Strength = 400;
    type->Hospital = true;
    InfantryClass* soldier = Place(17, 20, 2, Own);
    BuildingClass* hospital = Stand(type, Own, 17, 20);
    hospital->Strength = 400;
    hospital->IsInLimbo = false;
    soldier->Strength = 40;
    soldier->Mission = MISSION_ENTER;
    soldier->Destination = hospital;
    testing::internal::CaptureStderr();
    soldier->Per_Cell_Process(PCP_END);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(soldier->IsAlive);
    EXPECT_TRUE(soldier->IsInLimbo);
    ASSERT_EQ(hospital->Cargo.How_Many(), 1);
    EXPECT_EQ(hospital->Cargo.Attached_Object(), soldier);
    // The hospital is told to start its treatment.
    EXPECT_EQ(hospital->MissionQueue, MISSION_REPAIR);
    hospital->Cargo.Detach(soldier);
    hospital->IsInLimbo = true;
}

// Ordered to enter, a soldier calls the transport on the radio first. A transport already
// talking to another soldier makes it wait for that one (it remembers the transport and takes no
// destination); one that is free is called, and the soldier keeps the contact and heads for it.
TEST_F(SoldierMoves, TheEnterOrderCallsTheTransportOrWaitsForOneAlreadyBusy) {
    UnitTypeClass* apc = new UnitTypeClass("MCARRIER2");
    apc->Strength = 300;
    apc->Passengers = 5;
    UnitClass* carrier = new UnitClass(apc, Own);
    ASSERT_TRUE(carrier->Unlimbo(Coord(21 * 256 + 128, 19 * 256 + 128, 0), DirType{0, 0}));
    InfantryClass* first = Place(17, 19, 2, Own);
    InfantryClass* second = Place(17, 20, 2, Own);

    first->Mission = MISSION_ENTER;
    testing::internal::CaptureStderr();
    first->Assign_Destination(carrier, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first->Radio_Link(0), carrier) << "the free transport answered the call";
    EXPECT_EQ(carrier->Radio_Link(0), first);
    EXPECT_EQ(first->Destination, carrier);

    second->Mission = MISSION_ENTER;
    second->ArchiveTarget = &At(5, 5);
    testing::internal::CaptureStderr();
    second->Assign_Destination(carrier, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(second->EnterNearbyTarget, carrier);
    EXPECT_EQ(second->ArchiveTarget, nullptr);
    EXPECT_EQ(second->Destination, nullptr);
    EXPECT_EQ(second->Radio_Link(0), nullptr);

    // A busy soldier sent to is kept in mind as the one to go to.
    InfantryClass* third = Place(17, 21, 2, Own);
    third->Mission = MISSION_ENTER;
    testing::internal::CaptureStderr();
    third->Assign_Destination(first, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(third->ArchiveTarget, first);
    first->Transmit_Message(RADIO_SIGN_OFF, carrier);
}

// A saboteur sent to its own cell (a bridge) sets off three blasts of the rules' bridge strength
// with the rules' charge warhead there. The first is its own and spares it; the two that follow
// are no one's: a friend beside it loses 3 x 100 of 1,000, the saboteur 2 x 100. It then steps
// off and queues Move.
TEST_F(SoldierMoves, ASaboteurOnItsOwnBridgeCellSetsOffThreeBlasts) {
    WarheadTypeClass* charge = new WarheadTypeClass("MC4BRIDGEWH");
    charge->CellSpread = 1.0f;
    charge->PercentAtMax = 1.0f;
    Rule->C4Warhead = charge;
    int const kept_strength = Rule->BridgeStrength;
    Rule->BridgeStrength = 100;
    InfantryTypeClass* sapper = Make_Type("MSAPPER");
    sapper->C4 = true;
    sapper->Strength = 1000;
    InfantryTypeClass* sturdy = Make_Type("MSTURDY");
    sturdy->Strength = 1000;
    InfantryClass* soldier = Place(18, 18, 2, Own, sapper);
    InfantryClass* friend_beside = Place(18, 18, 3, Own, sturdy);
    soldier->Mission = MISSION_SABOTAGE;
    soldier->Destination = &At(18, 18);
    testing::internal::CaptureStderr();
    soldier->Per_Cell_Process(PCP_END);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(friend_beside->Strength, 700);
    EXPECT_EQ(soldier->Strength, 800);
    EXPECT_EQ(soldier->MissionQueue, MISSION_MOVE);
    EXPECT_NE(soldier->Destination, &At(18, 18));
    Rule->BridgeStrength = kept_strength;
}

// A deployed radiation spreader fires its second weapon at its own cell while the radiation
// there is below a third of that weapon's level (300 / 3 = 100: a site at 99 is topped up, one
// at 100 is not); otherwise it lets its target go and waits its mission's rate plus 10 to 20.
TEST_F(SoldierMoves, ADeployedRadiationSpreaderTopsUpItsCellOnlyBelowAThirdOfItsWeaponsLevel) {
    WarheadTypeClass* rays = new WarheadTypeClass("MRAYWH");
    WeaponTypeClass* spreader = WeaponTypeClass::Find_Or_Make("MRADSPREAD");
    spreader->Damage = 10;
    spreader->Warhead = rays;
    spreader->AreaFire = true;
    spreader->RadLevel = 300;
    spreader->Range = 512;
    spreader->Projectile = BulletTypeClass::Find_Or_Make("MRADSPREADP");
    InfantryTypeClass* type = Make_Type("MDESOLATOR");
    type->Deployer = true;
    type->DeployFire = true;
    type->DeployFireWeapon = 1;
    type->UndeployDelay = -1;
    type->ImmuneToRadiation = true;
    type->GetWeapon(0).WeaponType = spreader;
    type->GetWeapon(1).WeaponType = spreader;
    struct Case {
        int level;
        bool fires;
    };
    Case const cases[] = {{99, true}, {100, false}, {250, false}};
    // A site's level fades over its level x this many frames; fresh, it is the level it was given.
    int const kept_multiple = Rule->RadDurationMultiple;
    Rule->RadDurationMultiple = 10;
    int x = 16;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        InfantryClass* soldier = Place(x, 22, 2, Enemy, type);
        soldier->Doing = DO_DEPLOYED;
        soldier->Mission = MISSION_GUARD;
        RadSiteClass* site = new RadSiteClass();
        Cell const here = soldier->Get_Cell();
        site->SetBaseCell(&here);
        site->SetRadLevel(c.level);
        At(here.X, here.Y).Set_Rad_Site(site);
        int const rate = soldier->Current_Mission_Control()->Normal_Delay();
        testing::internal::CaptureStderr();
        int const delay = soldier->Update_Deployed_Attack();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(soldier->Target, nullptr);
        if (c.fires) {
            EXPECT_EQ(soldier->Doing, DO_DEPLOYED_FIRE);
            EXPECT_EQ(delay, 3) << "the deployed-fire sequence's frames";
        } else {
            EXPECT_EQ(soldier->Doing, DO_DEPLOYED);
            EXPECT_GE(delay, rate + 10);
            EXPECT_LE(delay, rate + 20);
        }
        delete site;
        ++x;
    }
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    Rule->RadDurationMultiple = kept_multiple;
}

// A jumpjet walking piggyback that is given a new goal finishes the cell it walks into: the goal
// goes in front of its navigation queue.
TEST_F(SoldierMoves, AWalkingJumpjetGivenANewGoalQueuesItAndFinishesItsStep) {
    DWORD jet_cookie = 0;
    ASSERT_EQ(JumpjetLocomotionClass::Register(&jet_cookie), S_OK);
    InfantryTypeClass* rocketeer = Make_Type("MROCKETEER2");
    rocketeer->JumpJet = true;
    rocketeer->Locomotor = LocomotionClass::CLSIDs::Jumpjet;
    InfantryClass* soldier = Place(19, 19, 2, Enemy, rocketeer);
    soldier->Assign_Destination(&At(20, 19), true);
    ASSERT_FALSE(soldier->Is_JumpJet()) << "walks to the next cell";
    Set_Walking(soldier);
    ASSERT_TRUE(soldier->Locomotor->Is_Moving());
    soldier->Assign_Destination(&At(19, 24), true);
    ASSERT_GE(soldier->NavigationQueue.Count(), 1);
    EXPECT_EQ(soldier->NavigationQueue[0], &At(19, 24));
    EXPECT_NE(soldier->Destination, &At(19, 24));
    soldier->NavigationQueue.Clear();
    delete soldier;
    CoRevokeClassObject(jet_cookie);
}

#if TV2_EDITION_QM
// A soldier pushing a vehicle lets go of it, on both sides, when it is given a new destination or
// a new target; the same target again keeps the push.
TEST_F(SoldierMoves, ANewDestinationOrTargetEndsThePushOnBothSides) {
    UnitTypeClass* tank = new UnitTypeClass("MPUSHED");
    tank->Strength = 300;
    UnitClass* vehicle = new UnitClass(tank, Enemy);
    ASSERT_TRUE(vehicle->Unlimbo(Coord(21 * 256 + 128, 19 * 256 + 128, 0), DirType{0, 0}));
    InfantryClass* soldier = Place(19, 19, 2, Own);
    auto link = [&] {
        soldier->DirectRockerLink = vehicle;
        vehicle->DirectRockerLink = soldier;
    };
    link();
    soldier->Target = vehicle;
    soldier->Assign_Target(vehicle);
    EXPECT_EQ(soldier->DirectRockerLink, vehicle) << "the same target";
    soldier->Assign_Target(nullptr);
    EXPECT_EQ(soldier->DirectRockerLink, nullptr);
    EXPECT_EQ(vehicle->DirectRockerLink, nullptr);
    link();
    testing::internal::CaptureStderr();
    soldier->Assign_Destination(&At(19, 22), true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(soldier->DirectRockerLink, nullptr);
    EXPECT_EQ(vehicle->DirectRockerLink, nullptr);
}
#endif

// A computer's engineer goes for the building its house picked for capture while it lies within
// 3,839 leptons; a lepton or two further (the last and first place across the line) it searches
// as usual.
TEST_F(SoldierMoves, AComputersEngineerTakesItsHousesPickWithin3839Leptons) {
    InfantryTypeClass* engineer = Make_Type("MENGINEER3");
    engineer->Engineer = true;
    BuildingTypeClass* type = new BuildingTypeClass("MPICKED");
    type->Strength = 400;
    InfantryClass* soldier = Place(12, 19, 2, Enemy, engineer);
    BuildingClass* pick = new BuildingClass(type, Own);
    Coord const from = soldier->Center_Coord();
    pick->Location = Coord(from.X + 3700, from.Y, from.Z);
    while (soldier->Distance(pick) < 3840) ++pick->Location.X;
    int const beyond = pick->Location.X;
    Enemy->CaptureTarget = pick;
    for (int x : {beyond - 1, beyond}) {
        pick->Location.X = x;
        int const apart = soldier->Distance(pick);
        SCOPED_TRACE(apart);
        ASSERT_GE(apart, 3830);
        testing::internal::CaptureStderr();
        AbstractClass* const found = soldier->Greatest_Threat(ThreatType(1), from, false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(found == pick, apart <= 3839);
    }
    delete pick;
    EXPECT_EQ(Enemy->CaptureTarget, nullptr) << "the pick is forgotten when it goes";
}

// A rifle whose warhead hurts neither medium nor wooden armour looks for no vehicle: with an
// ordinary warhead the computer's rifleman picks the enemy vehicle next to it, with the harmless
// one it finds nothing.
TEST_F(SoldierMoves, ARifleThatCannotHurtArmourLooksForNoVehicle) {
    UnitTypeClass* tank = new UnitTypeClass("MTHREATTANK");
    tank->Strength = 300;
    UnitClass* unit = new UnitClass(tank, Own);
    ASSERT_TRUE(unit->Unlimbo(Coord(20 * 256 + 128, 19 * 256 + 128, 0), DirType{0, 0}));
    WarheadTypeClass* plain = new WarheadTypeClass("MPLAINWH");
    WarheadTypeClass* soft = new WarheadTypeClass("MSOFTWH");
    soft->Verses[ARMOR_MEDIUM] = 0.0;
    soft->Verses[ARMOR_WOOD] = 0.0;
    soft->IsOrganicOnly = true;
    Rifle->Range = 1024;
    BulletTypeClass* round = BulletTypeClass::Find_Or_Make("MTHREATP");
    round->AG = true;
    Rifle->Projectile = round;
    InfantryTypeClass* gunner = Make_Type("MTHREATGUNNER");
    gunner->GetWeapon(0).WeaponType = Rifle;
    InfantryClass* soldier = Place(19, 19, 2, Enemy, gunner);
    for (WarheadTypeClass* warhead : {plain, soft}) {
        SCOPED_TRACE(warhead->ID_Name());
        Rifle->Warhead = warhead;
        testing::internal::CaptureStderr();
        AbstractClass* const found = soldier->Greatest_Threat(ThreatType(1), soldier->Center_Coord(), false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(found == unit, warhead == plain);
    }
    Rifle->Warhead = nullptr;
    Rifle->Projectile = nullptr;
}

} // namespace infantry_move_test
