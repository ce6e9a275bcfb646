// Buildings entering and leaving the map: the footprint in the cells, the wall-join counters, the
// owner's lists, smudges cleared whole, the unchecked mark, walls that become overlays, a deleted
// building leaving its cells; the grand opening's fill picture, counts and free unit; and the
// selling mission's upgrades, sale and undeploying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <set>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "display/mouse.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_map_test {

constexpr int SIDE = 40;

struct PlacedBuildings : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Rule->AIBaseSpacing = 1;
        Rule->ConditionYellow = 0.5;
        First = new HouseClass(nullptr);
        Second = new HouseClass(nullptr);
        First->IsHuman = true;
    }
    void TearDown() override {
        ScenarioInit = 0;
        // What a mission deleted goes first, at the frame's end as in play.
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
        while (Overlays.Count() > 0) delete Overlays[Overlays.Count() - 1];
        delete First;
        delete Second;
        Session.Type = GAME_NORMAL;
        Session.Options.MCVRedeploys = false;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    static BuildingTypeClass* Type(char const* id, char const* foundation, int cost = 0) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini,
                        "[" + std::string(id) + "]\r\nStrength=100\r\nCost=" + std::to_string(cost) + "\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Put down by a scenario: no buildup, no placement rules.
    static BuildingClass* Place(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        int const was = ScenarioInit;
        ScenarioInit = 1;
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = was;
        return building;
    }
    // Placed as if by a human owner, so that the computer owner's first sight of it does not open
    // it before the case does.
    static BuildingClass* Place_Unopened(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        bool const human = house->IsHuman;
        house->IsHuman = true;
        BuildingClass* building = Place(type, house, x, y);
        house->IsHuman = human;
        EXPECT_FALSE(building->HasOpened);
        return building;
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The n-th of a grid of sites well inside the map's diamond, `apart` cells from each other.
    static int Site_X(int n, int apart = 4) { return 16 + (n % 4) * apart; }
    static int Site_Y(int n, int apart = 4) { return 16 + (n / 4) * apart; }
    static int Joins(int x, int y) { return At(x, y).NeighbourCount; }
    static AnimTypeClass* Kind(char const* name) {
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->Rate = 1;
        type->End = 8;
        type->LoopEnd = 8;
        type->LoopCount = 1;
        type->Layer = LAYER_GROUND;
        return type;
    }
    static void Name_Slot(BuildingTypeClass* type, BAnimType slot, char const* name) {
        Kind(name);
        std::strncpy(type->BuildingAnim[slot].Name, name, sizeof type->BuildingAnim[slot].Name - 1);
    }
    static std::string Anim_Name(AnimClass const* anim) {
        return anim != nullptr && anim->Type != nullptr ? anim->Type->IDName : "";
    }
    static int Units_Of(UnitTypeClass const* type) {
        int count = 0;
        for (int i = 0; i < Units.Count(); ++i) count += Units[i]->Class == type ? 1 : 0;
        return count;
    }

    tv2test::ScenarioInPlay scenario;
    HouseClass* First = nullptr;
    HouseClass* Second = nullptr;
};

// A 2 x 2 building takes its four cells, counts itself in the 4 x 4 block of wall-join counters
// around them and joins its owner's list once; leaving undoes all three, and a second placing
// elsewhere lists it once again.
TEST_F(PlacedBuildings, FootprintCountersAndListComeAndGo) {
    BuildingTypeClass* hall = Type("MHALL", "2x2");
    BuildingClass* building = Place(hall, First, 22, 22);
    for (int y = 20; y <= 25; ++y) {
        for (int x = 20; x <= 25; ++x) {
            bool const inside = x >= 22 && x <= 23 && y >= 22 && y <= 23;
            bool const grown = x >= 21 && x <= 24 && y >= 21 && y <= 24;
            EXPECT_EQ(At(x, y).Cell_Building(), inside ? building : nullptr) << x << "," << y;
            EXPECT_EQ(Joins(x, y), grown ? 1 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(First->Buildings.Count(), 1);
    EXPECT_EQ(First->Buildings.ID(building), 0);
    EXPECT_EQ(Second->Buildings.Count(), 0);

    BuildingClass* next = Place(hall, First, 24, 22);
    EXPECT_EQ(Joins(23, 22), 2) << "two outlines overlap";
    EXPECT_EQ(Joins(25, 24), 1);

    EXPECT_TRUE(building->Limbo());
    for (int y = 21; y <= 24; ++y) {
        for (int x = 21; x <= 24; ++x) {
            EXPECT_EQ(At(x, y).Cell_Building(), x >= 24 && y >= 22 && y <= 23 ? next : nullptr)
                << x << "," << y;
            EXPECT_EQ(Joins(x, y), x >= 23 && y >= 21 && y <= 24 ? 1 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(First->Buildings.ID(building), -1);
    EXPECT_EQ(First->Buildings.Count(), 1);

    ScenarioInit = 1;
    EXPECT_TRUE(building->Unlimbo(Coord(32 * 256 + 128, 32 * 256 + 128, 0), DirType{0, 0}));
    ScenarioInit = 0;
    EXPECT_EQ(First->Buildings.Count(), 2);
    EXPECT_EQ(At(32, 32).Cell_Building(), building);
}

// Deleting a building that stands on the map takes it out of its cells, its counters and its
// owner's lists, so no cell keeps a freed building.
TEST_F(PlacedBuildings, DeletedBuildingLeavesItsCells) {
    BuildingTypeClass* hall = Type("MHALL3", "3x3");
    hall->UnitRepair = true;
    BuildingClass* building = Place(hall, First, 22, 22);
    EXPECT_EQ(First->UnitRepairStations.Count(), 1);
    delete building;
    for (int y = 21; y <= 25; ++y) {
        for (int x = 21; x <= 25; ++x) {
            EXPECT_EQ(At(x, y).Cell_Building(), nullptr) << x << "," << y;
            EXPECT_EQ(Joins(x, y), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(First->Buildings.Count(), 0);
    EXPECT_EQ(First->UnitRepairStations.Count(), 0);
    hall->UnitRepair = false;
}

// A smudge reaching into the foundation is cleared whole, also its cells outside; one beside the
// foundation stays.
TEST_F(PlacedBuildings, SmudgeUnderTheFootprintGoesWhole) {
    SmudgeTypeClass* crater = new SmudgeTypeClass("MCRATER");
    crater->Width = 3;
    crater->Height = 2;
    int const index = SmudgeTypes.ID(crater);
    ASSERT_NE(index, -1);
    // Pieces 0..5 from the corner (20, 21); the building's first cell (22, 22) holds piece 5.
    for (int p = 0; p < 6; ++p) {
        CellClass& cell = At(20 + p % 3, 21 + p / 3);
        cell.SmudgeTypeIndex = index;
        cell.SmudgeData = static_cast<unsigned char>(p);
    }
    At(26, 26).SmudgeTypeIndex = index;
    At(26, 26).SmudgeData = 0;
    Place(Type("MSQUARE", "2x2"), First, 22, 22);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(At(20 + p % 3, 21 + p / 3).SmudgeTypeIndex, -1) << "piece " << p;
    EXPECT_EQ(At(26, 26).SmudgeTypeIndex, index) << "outside the foundation";
    At(26, 26).SmudgeTypeIndex = -1;
}

// The plain mark refuses a taken cell and leaves the building off the map, so the unchecked one
// can still put it down there.
TEST_F(PlacedBuildings, UncheckedMarkPlacesWhereEntryIsRefused) {
    BuildingTypeClass* hut = Type("MHUT", "1x1");
    BuildingClass* first = Place(hut, Second, 27, 27);
    BuildingClass* second = new BuildingClass(hut, First);
    second->IsInLimbo = false;
    second->Location = Coord(27 * 256 + 128, 27 * 256 + 128, 0);
    EXPECT_NE(second->Can_Enter_Cell(&At(27, 27), FACING_NONE, -1, nullptr, true), MOVE_OK);
    EXPECT_FALSE(second->Mark(MARK_DOWN));
    EXPECT_FALSE(second->IsOnMap);
    EXPECT_TRUE(second->Mark(MarkType(3)));
    EXPECT_TRUE(second->IsOnMap);
    bool found = false;
    for (ObjectClass* at = At(27, 27).OccupierPtr; at != nullptr; at = at->NextObject)
        found = found || at == second;
    EXPECT_TRUE(found);
    EXPECT_TRUE(second->Mark(MARK_UP));
    second->IsInLimbo = true;
    (void)first;
}

// A wall type never stands as a building: its cell takes the wall overlay for the owner and the
// building is deleted.
TEST_F(PlacedBuildings, WallBecomesAnOverlay) {
    OverlayTypeClass* stone = OverlayTypeClass::Find_Or_Make("MSTONE");
    stone->IsWall = true;
    BuildingTypeClass* wall = Type("MWALL", "1x1");
    wall->Wall = true;
    wall->ToOverlay = stone;
    BuildingClass* building = new BuildingClass(wall, First);
    ScenarioInit = 1;
    EXPECT_TRUE(building->Unlimbo(Coord(24 * 256 + 128, 24 * 256 + 128, 0), DirType{0, 0}));
    ScenarioInit = 0;
    EXPECT_EQ(At(24, 24).OverlayTypeIndex, OverlayTypes.ID(stone));
    EXPECT_EQ(At(24, 24).WallOwner, First->ID);
    EXPECT_EQ(At(24, 24).Cell_Building(), nullptr);
    EXPECT_EQ(First->Buildings.Count(), 0);
    Process_Deferred_Deletion();
    EXPECT_EQ(Buildings.ID(building), -1) << "deleted at the end of the frame";
    wall->Wall = false;
    wall->ToOverlay = nullptr;
}

// What the opening added the owner takes back when the building leaves, never below 0.
TEST_F(PlacedBuildings, LeavingUndoesTheOpeningsCounts) {
    BuildingTypeClass* pad = Type("MPAD", "2x2");
    pad->OrePurifier = true;
    pad->Helipad = true;
    pad->NumberOfDocks = 2;
    BuildingClass* building = Place(pad, First, 22, 22);
    building->Grand_Opening(false);
    EXPECT_TRUE(building->HasOpened);
    EXPECT_EQ(First->OrePurifiers, 1);
    EXPECT_EQ(First->AirportDocks, 2);
    First->AirportDocks = 1;
    building->Limbo();
    EXPECT_EQ(First->OrePurifiers, 0);
    EXPECT_EQ(First->AirportDocks, 0) << "never below 0";
    BuildingClass* unopened = Place(pad, First, 28, 28);
    First->OrePurifiers = 3;
    unopened->Limbo();
    EXPECT_EQ(First->OrePurifiers, 3) << "a building that never opened takes nothing back";
    pad->OrePurifier = pad->Helipad = false;
    pad->NumberOfDocks = 0;
}

// Another house's building that reveals itself to all points the player's radar at its cell as
// it opens, and again as it reopens; the player's own does not.
TEST_F(PlacedBuildings, ARevealedToAllBuildingOfAnotherHouseRaisesARadarEvent) {
    HouseClass* const was_player = PlayerPtr;
    PlayerPtr = First;
    tv2test::LiveRadarEvents.Clear();
    BuildingTypeClass* tower = Type("SEENTWR", "1x1");
    tower->RevealToAll = true;
    BuildingClass* mine = Place_Unopened(tower, First, 20, 20);
    mine->Grand_Opening(false);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
    BuildingClass* theirs = Place_Unopened(tower, Second, 24, 22);
    theirs->Grand_Opening(false);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0],
              (tv2test::RadarEventAt{RADAREVENT_BUILDING_REVEALED, Cell(24, 22)}));
    theirs->Grand_Opening(true);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 2) << "the kind never suppresses";
    EXPECT_EQ(RadarEventClass::Recall_Radar_Event_Cell(), Cell(24, 22));
    tv2test::LiveRadarEvents.Clear();
    tower->RevealToAll = false;
    PlayerPtr = was_player;
}

// A refinery's fill picture: stored × 4 / Storage, so exactly half full is level 2.
TEST_F(PlacedBuildings, RefineryOpensWithItsFill) {
    BuildingTypeClass* refinery = Type("MREFN", "2x2");
    refinery->Refinery = true;
    refinery->Storage = 100;
    Name_Slot(refinery, BANIM_ACTIVE_1, "MFILL0");
    Name_Slot(refinery, BANIM_ACTIVE_2, "MFILL1");
    Name_Slot(refinery, BANIM_ACTIVE_3, "MFILL2");
    Name_Slot(refinery, BANIM_ACTIVE_4, "MFILL3");
    struct Case {
        float stored;
        int level;
        BAnimType slot;
        char const* name;
    } const cases[] = {
        {50.0f, 2, BANIM_ACTIVE_3, "MFILL2"}, {0.0f, 0, BANIM_ACTIVE_1, "MFILL0"},
        {24.0f, 0, BANIM_ACTIVE_1, "MFILL0"}, {25.0f, 1, BANIM_ACTIVE_2, "MFILL1"},
        {99.0f, 3, BANIM_ACTIVE_4, "MFILL3"}, {100.0f, 4, BANIM_ACTIVE_4, "MFILL3"},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingClass* building = Place(refinery, First, Site_X(n), Site_Y(n));
        n++;
        building->VerditeStorage.Amounts[0] = c.stored;
        building->Grand_Opening(false);
        EXPECT_EQ(building->FillLevel, c.level) << c.stored;
        EXPECT_EQ(Anim_Name(building->Anims[c.slot]), c.name) << c.stored;
        building->VerditeStorage.Amounts[0] = 0.0f;
    }
    refinery->Refinery = false;
    refinery->Storage = 0;
}

// The free unit: a computer owner always gets it; a human one for nothing or above the price
// without the unit, never from 1 up to that price; never on a reopening or while a scenario
// loads.
TEST_F(PlacedBuildings, FreeUnitByOwnerAndPrice) {
    UnitTypeClass* wagon = new UnitTypeClass("MWAGON");
    wagon->Strength = 200;
    wagon->Cost = 400;
    BuildingTypeClass* refinery = Type("MREFF", "2x2", 1400);
    refinery->FreeUnit = wagon;
    int const raw = refinery->Raw_Cost();
    ASSERT_EQ(raw, 1000) << "the price without the unit";
    struct Case {
        char const* name;
        bool human;
        int price;
        bool reopening;
        int scenario;
        int units;
    } const cases[] = {
        {"computer for nothing", false, 0, false, 0, 1},
        {"computer below the price", false, 500, false, 0, 1},
        {"human for nothing", true, 0, false, 0, 1},
        {"human at one credit", true, 1, false, 0, 0},
        {"human at the raw price", true, 1000, false, 0, 0},
        {"human above the raw price", true, 1001, false, 0, 1},
        {"human at the full price", true, 1400, false, 0, 1},
        {"reopening", false, 0, true, 0, 0},
        {"while a scenario loads", false, 0, false, 1, 0},
    };
    int n = 0;
    for (Case const& c : cases) {
        First->IsHuman = c.human;
        BuildingClass* building = Place_Unopened(refinery, First, Site_X(n), Site_Y(n));
        n++;
        building->PurchasePrice = c.price;
        int const before = Units_Of(wagon);
        ScenarioInit = c.scenario;
        building->Grand_Opening(c.reopening);
        ScenarioInit = 0;
        EXPECT_EQ(Units_Of(wagon) - before, c.units) << c.name;
    }
    First->IsHuman = true;
    refinery->FreeUnit = nullptr;
}

// A captured building reopens without a second free unit.
TEST_F(PlacedBuildings, CapturedBuildingGivesNoSecondUnit) {
    UnitTypeClass* wagon = new UnitTypeClass("MWAGON2");
    wagon->Strength = 200;
    BuildingTypeClass* refinery = Type("MREFC", "2x2");
    refinery->FreeUnit = wagon;
    First->IsHuman = false;
    BuildingClass* building = Place_Unopened(refinery, First, 22, 22);
    building->Grand_Opening(false);
    EXPECT_EQ(Units_Of(wagon), 1);
    building->Grand_Opening(false);
    building->Grand_Opening(true);
    EXPECT_EQ(Units_Of(wagon), 1);
    refinery->FreeUnit = nullptr;
}

// The super weapon's picture: 15 frames of recharge left or more show the charging one, fewer
// the ready one.
TEST_F(PlacedBuildings, SuperWeaponPictureByRechargeLeft) {
    SuperWeaponTypeClass* kind = SuperWeaponTypeClass::Find_Or_Make("MSUPER");
    BuildingTypeClass* silo = Type("MSILO", "2x2");
    silo->SuperWeapon = SuperWeaponTypes.ID(kind);
    Name_Slot(silo, BANIM_SUPER_1, "MCHARGE");
    Name_Slot(silo, BANIM_SUPER_3, "MREADY");
    struct Case {
        int left;
        BAnimType slot;
    } const cases[] = {{14, BANIM_SUPER_3}, {15, BANIM_SUPER_1}, {0, BANIM_SUPER_3}, {400, BANIM_SUPER_1}};
    int n = 0;
    for (Case const& c : cases) {
        SuperClass* weapon = new SuperClass(kind, First);
        weapon->ChargeTimer = c.left;
        BuildingClass* building = Place(silo, First, Site_X(n), Site_Y(n));
        n++;
        building->Grand_Opening(false);
        EXPECT_NE(building->Anims[c.slot], nullptr) << c.left;
        EXPECT_EQ(building->Anims[c.slot == BANIM_SUPER_1 ? BANIM_SUPER_3 : BANIM_SUPER_1], nullptr)
            << c.left;
        delete weapon;
    }
    silo->SuperWeapon = -1;
}

// Selling a building with two upgrades sells the second, then the first, each leaving the host
// on guard with the upgrade's refund paid; the third sale starts packing the building up.
TEST_F(PlacedBuildings, TwoUpgradesTakeThreeSales) {
    BuildingTypeClass* hall = Type("MHOST", "2x2");
    hall->Upgrades = 2;
    BuildingTypeClass* plate = Type("MPLATE", "1x1", 300);
    std::strncpy(plate->PowersUpBuilding, "MHOST", sizeof plate->PowersUpBuilding - 1);
    plate->PowersUpToLevel = -1;
    BuildingClass* host = Place(hall, First, 22, 22);
    for (int i = 0; i < 2; ++i) {
        BuildingClass* upgrade = new BuildingClass(plate, First);
        EXPECT_TRUE(upgrade->Unlimbo(Coord(22 * 256 + 128, 22 * 256 + 128, 0), DirType{0, 0}));
    }
    ASSERT_EQ(host->UpgradeCount, 2);
    int const refund = [&] {
        BuildingClass probe(plate, First);
        return probe.Refund_Amount();
    }();
    for (int sale = 0; sale < 2; ++sale) {
        int const balance = First->Balance;
        host->MissionStep = 0;
        EXPECT_EQ(host->Do_MISSION_DECONSTRUCTION(), 1);
        EXPECT_EQ(host->UpgradeCount, 1 - sale) << "sale " << sale;
        EXPECT_EQ(host->Upgrades[1 - sale], nullptr) << "sale " << sale;
        EXPECT_EQ(host->MissionQueue, MISSION_GUARD) << "sale " << sale;
        EXPECT_EQ(First->Balance - balance, refund) << "sale " << sale;
        EXPECT_EQ(host->MissionStep, 0);
    }
    host->MissionStep = 0;
    host->Do_MISSION_DECONSTRUCTION();
    EXPECT_EQ(host->MissionStep, 1) << "the building itself";
    EXPECT_TRUE(host->IsAlive);
    plate->PowersUpBuilding[0] = '\0';
    hall->Upgrades = 0;
}

// A single player's yard is sold for money; a session human's, with somewhere to go and the
// redeploy option on, turns back into its vehicle one step south-east of its coordinate.
TEST_F(PlacedBuildings, YardSoldOrUndeployed) {
    UnitTypeClass* wagon = new UnitTypeClass("MMCV");
    wagon->Strength = 400;
    BuildingTypeClass* yard = Type("MYARD", "3x3", 2000);
    yard->UndeploysInto = wagon;
    yard->ConstructionYard = true;
    struct Case {
        char const* name;
        GameType game;
        bool redeploys;
        int units;
    } const cases[] = {
        {"single player", GAME_NORMAL, true, 0},
        {"session without redeploying", GAME_SKIRMISH, false, 0},
        {"session human redeploying", GAME_SKIRMISH, true, 1},
    };
    int n = 0;
    for (Case const& c : cases) {
        Session.Type = c.game;
        Session.Options.MCVRedeploys = c.redeploys;
        BuildingClass* building = Place(yard, First, Site_X(n, 6), Site_Y(n, 6));
        n++;
        building->ArchiveTarget = &At(30, 30);
        Coord const at = building->Location;
        int const balance = First->Balance;
        int const refund = building->Refund_Amount();
        for (int step = 0; step < 3 && building->IsAlive && Buildings.ID(building) != -1; ++step) {
            building->IsReadyToCommence = true;
            building->Do_MISSION_DECONSTRUCTION();
        }
        EXPECT_EQ(building->IsInLimbo, true) << c.name;
        EXPECT_EQ(Units_Of(wagon), c.units) << c.name;
        if (c.units == 1) {
            UnitClass* unit = Units[Units.Count() - 1];
            Cell const expected(short((at.X + 256) / 256), short((at.Y + 256) / 256));
            EXPECT_EQ(unit->Get_Cell(), expected) << c.name;
            EXPECT_EQ(First->Balance, balance) << c.name;
            delete unit;
        } else {
            EXPECT_EQ(First->Balance - balance, refund) << c.name;
        }
        building->ArchiveTarget = nullptr;
        Process_Deferred_Deletion();
    }
    yard->UndeploysInto = nullptr;
    yard->ConstructionYard = false;
}

// A vehicle in the pad that answers the docking query as one at rest.
struct DockedUnit : UnitClass {
    using UnitClass::UnitClass;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == 19) return RADIO_ROGER;
        return UnitClass::Receive_Message(from, message, parameter);
    }
};

// A repair pad on guard takes the Repair mission for a unit entering it whose centre is within 63
// leptons of its own, the three-dimensional distance truncated (45, 45 is 63.6); 64 is too far.
TEST_F(PlacedBuildings, RepairPadTakesAUnitWithin63Leptons) {
    UnitTypeClass* tank = new UnitTypeClass("MTANK");
    tank->Strength = 100;
    BuildingTypeClass* pad = Type("MDEPOT", "2x2");
    pad->UnitRepair = true;
    pad->HasStupidGuardMode = false;
    struct Case {
        int dx, dy, dz;
        bool repairs;
    } const cases[] = {
        {63, 0, 0, true},  {64, 0, 0, false},  {0, 63, 0, true},  {44, 44, 0, true},
        {45, 45, 0, true}, {46, 45, 0, false}, {0, 0, 64, false}, {36, 36, 36, true},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingClass* building = Place(pad, First, Site_X(n), Site_Y(n));
        n++;
        DockedUnit* unit = new DockedUnit(tank, First);
        Coord const centre = building->Center_Coord();
        unit->Location = Coord(centre.X + c.dx, centre.Y + c.dy, centre.Z + c.dz);
        unit->Mission = MISSION_ENTER;
        building->Links[0] = unit;
        building->MissionStep = 1;
        building->MissionQueue = MISSION_NONE;
        building->Do_MISSION_GUARD();
        EXPECT_EQ(building->MissionQueue == MISSION_REPAIR, c.repairs) << c.dx << "," << c.dy << "," << c.dz;
        building->Links[0] = nullptr;
        delete unit;
    }
    pad->UnitRepair = false;
}

// An artillery building being undeployed first folds its barrel to the start pitch and its body
// to north; its vehicle appears only once both stand there.
TEST_F(PlacedBuildings, ArtilleryFoldsBeforeItsVehicleAppears) {
    UnitTypeClass* gun = new UnitTypeClass("MGUN");
    gun->Strength = 300;
    BuildingTypeClass* nest = Type("MNEST", "1x1");
    nest->UndeploysInto = gun;
    nest->Artillary = true;
    BuildingClass* building = Place(nest, First, 22, 22);
    ASSERT_TRUE(building->Can_Be_Undeployed());
    building->BarrelFacing.Set(DirType{0x3000, 0});
    building->PrimaryFacing.Set(DirType{0x8000, 0});
    building->MissionStep = 2;
    building->IsReadyToCommence = true;
    EXPECT_EQ(building->Do_MISSION_DECONSTRUCTION(), 1);
    EXPECT_EQ(Units_Of(gun), 0) << "still folding";
    EXPECT_FALSE(building->IsInLimbo);
    EXPECT_EQ(building->BarrelFacing.Desired().Raw, nest->BarrelStartPitch * 256);
    EXPECT_EQ(building->PrimaryFacing.Desired().Raw, 0);
    // Facings here turn at once when told; a body held off north keeps the vehicle back.
    building->BarrelFacing.Set(DirType{static_cast<unsigned short>(nest->BarrelStartPitch * 256), 0});
    building->PrimaryFacing.Set(DirType{0x8000, 0});
    EXPECT_EQ(building->Do_MISSION_DECONSTRUCTION(), 1);
    EXPECT_EQ(Units_Of(gun), 0) << "the body still turns";
    building->PrimaryFacing.Set(DirType{0, 0});
    EXPECT_EQ(building->Do_MISSION_DECONSTRUCTION(), 1);
    EXPECT_EQ(Units_Of(gun), 1);
    EXPECT_TRUE(building->IsInLimbo);
    nest->UndeploysInto = nullptr;
    nest->Artillary = false;
}

// The fogged image of a 2 x 2 building: one image, in the caller's list for the cell it walks and
// in each other foundation cell's own list, made on first use.
TEST_F(PlacedBuildings, FoggedImageFiledInEveryFoundationCell) {
    BuildingClass* building = Place(Type("MFOGGY", "2x2"), First, 22, 22);
    DynamicVectorClass<FoggedObjectClass*> walked;
    Cell const walking(23, 22);
    building->Make_Fogged(&walked, &walking, false);
    ASSERT_EQ(walked.Count(), 1);
    FoggedObjectClass* const image = walked[0];
    EXPECT_EQ(At(23, 22).FoggedObjects, nullptr) << "the walked cell keeps no list of its own";
    for (Cell const cell : {Cell(22, 22), Cell(22, 23), Cell(23, 23)}) {
        DynamicVectorClass<FoggedObjectClass*>* const list = At(cell.X, cell.Y).FoggedObjects;
        ASSERT_NE(list, nullptr) << cell.X << "," << cell.Y;
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ((*list)[0], image);
        delete list;
        At(cell.X, cell.Y).FoggedObjects = nullptr;
    }
    EXPECT_EQ(At(24, 22).FoggedObjects, nullptr);
    delete image;
}

// A wall placed on its owner's wall of the same overlay sells the old one first (for nothing) and
// then lays its own; another house's wall is not sold.
TEST_F(PlacedBuildings, WallOnTheOwnersWallSellsItFirst) {
    OverlayTypeClass* stone = OverlayTypeClass::Find_Or_Make("MSTONE2");
    stone->IsWall = true;
    stone->Strength = 100;
    BuildingTypeClass* wall = Type("MWALL2", "1x1", 100);
    wall->Wall = true;
    wall->ToOverlay = stone;
    ASSERT_GT(wall->GetRefund(First, true), 0);
    ScenarioInit = 1;
    BuildingClass* old = new BuildingClass(wall, First);
    ASSERT_TRUE(old->Unlimbo(Coord(24 * 256 + 128, 24 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_EQ(At(24, 24).WallOwner, First->ID);
    int const balance = First->Balance;
    BuildingClass* again = new BuildingClass(wall, First);
    bool const placed = again->Unlimbo(Coord(24 * 256 + 128, 24 * 256 + 128, 0), DirType{0, 0});
    ScenarioInit = 0;
    EXPECT_TRUE(placed);
    EXPECT_EQ(First->Balance, balance) << "selling a wall pays nothing";
    EXPECT_EQ(At(24, 24).OverlayTypeIndex, OverlayTypes.ID(stone)) << "the new wall stands";
    EXPECT_EQ(At(24, 24).WallOwner, First->ID);
    Process_Deferred_Deletion();
    wall->Wall = false;
    wall->ToOverlay = nullptr;
}

// A fence post put on its owner's fence section takes the section's place; a section sets its
// frame from its facing: 8 along east and west, else 12.
TEST_F(PlacedBuildings, FencePostReplacesItsOwnersSection) {
    BuildingTypeClass* section = Type("MFENCE", "1x1");
    section->LaserFence = true;
    BuildingTypeClass* post = Type("MPOST", "1x1");
    post->LaserFencePost = true;
    struct Facing {
        unsigned short raw;
        int frame;
    } const facings[] = {{0x0000, 12}, {0x4000, 8}, {0xC000, 8}, {0x8000, 12}, {0x2000, 12}};
    for (Facing const& f : facings) {
        BuildingClass* piece = new BuildingClass(section, Second);
        ScenarioInit = 1;
        EXPECT_TRUE(piece->Unlimbo(Coord(30 * 256 + 128, 20 * 256 + 128, 0), DirType{f.raw, 0}));
        ScenarioInit = 0;
        EXPECT_EQ(piece->LaserFenceFrame, f.frame) << f.raw;
        delete piece;
    }
    BuildingClass* fence = Place(section, First, 22, 22);
    BuildingClass* foreign = Place(section, Second, 26, 22);
    BuildingClass* standing = Place(post, First, 22, 22);
    Process_Deferred_Deletion();
    EXPECT_EQ(Buildings.ID(fence), -1) << "the owner's section went";
    EXPECT_EQ(At(22, 22).Cell_Building(), standing);
    EXPECT_EQ(standing->LaserFenceFrame, 0);
    BuildingClass* refused = new BuildingClass(post, First);
    ScenarioInit = 1;
    refused->Unlimbo(Coord(26 * 256 + 128, 22 * 256 + 128, 0), DirType{0, 0});
    ScenarioInit = 0;
    Process_Deferred_Deletion();
    EXPECT_NE(Buildings.ID(foreign), -1) << "another house's section stays";
    section->LaserFence = false;
    post->LaserFencePost = false;
}

// A tile-laying type over cells that already show its tile lays nothing, is lifted again and the
// mark fails; a standing building of a tile-laying type leaves the wall-join counters as they are
// when it goes.
TEST_F(PlacedBuildings, TileLayingTypeOverItsOwnTiles) {
    IsometricTileTypeClass* paving = new IsometricTileTypeClass(7, 0, 0, "MPAVING", false);
    BuildingTypeClass* slab = Type("MSLAB", "2x2");
    for (int y = 22; y <= 23; ++y) {
        for (int x = 22; x <= 23; ++x) At(x, y).IsoTileTypeIndex = paving->ArrayIndex;
    }
    slab->ToTile = paving;
    BuildingClass* building = new BuildingClass(slab, First);
    building->IsInLimbo = false;
    building->Location = Coord(22 * 256 + 128, 22 * 256 + 128, 0);
    ScenarioInit = 1;
    EXPECT_FALSE(building->Mark(MARK_DOWN));
    ScenarioInit = 0;
    EXPECT_FALSE(building->IsOnMap) << "lifted again";
    EXPECT_EQ(At(22, 22).Cell_Building(), nullptr);
    building->IsInLimbo = true;
    slab->ToTile = nullptr;

    BuildingClass* standing = Place(slab, First, 22, 22);
    EXPECT_EQ(Joins(21, 21), 1);
    slab->ToTile = paving;
    standing->Limbo();
    EXPECT_EQ(Joins(21, 21), 1) << "a tile-laying type takes nothing back";
    EXPECT_EQ(Joins(24, 24), 1);
    EXPECT_EQ(At(22, 22).Cell_Building(), nullptr);
    slab->ToTile = nullptr;
    delete standing;
    delete building;
    for (int y = 22; y <= 23; ++y) {
        for (int x = 22; x <= 23; ++x) At(x, y).IsoTileTypeIndex = 0;
    }
    delete paving;
}

// Placing registers the building in its owner's role lists and makes the first factory of a kind
// and naval setting primary, a yard also the owner's yard; leaving takes each entry back.
TEST_F(PlacedBuildings, OwnerListsAndPrimaryFactories) {
    BuildingTypeClass* yard = Type("MCONYARD", "2x2");
    yard->Factory = RTTI_BUILDINGTYPE;
    BuildingTypeClass* dock = Type("MDOCK", "2x2");
    dock->Factory = RTTI_UNITTYPE;
    dock->Naval = true;
    BuildingTypeClass* plant = Type("MPLANT", "2x2");
    plant->Factory = RTTI_UNITTYPE;
    BuildingTypeClass* vat = Type("MVAT", "2x2");
    vat->Cloning = true;
    vat->PsychicDetectionRadius = 3;
    Rule->BuildConst.Add(yard);
    HouseFactoryUpdates.Clear();
    BuildingClass* first_yard = Place(yard, First, Site_X(0), Site_Y(0));
    BuildingClass* second_yard = Place(yard, First, Site_X(1), Site_Y(1));
    BuildingClass* naval = Place(dock, First, Site_X(2), Site_Y(2));
    BuildingClass* ground = Place(plant, First, Site_X(3), Site_Y(3));
    BuildingClass* other = Place(plant, Second, Site_X(4), Site_Y(4));
    BuildingClass* cloner = Place(vat, First, Site_X(5), Site_Y(5));
    EXPECT_TRUE(first_yard->IsPrimaryFactory);
    EXPECT_FALSE(second_yard->IsPrimaryFactory) << "one primary yard";
    EXPECT_TRUE(naval->IsPrimaryFactory) << "naval yards count apart";
    EXPECT_TRUE(ground->IsPrimaryFactory);
    EXPECT_TRUE(other->IsPrimaryFactory) << "another house's own";
    EXPECT_EQ(First->PrimaryConstructionYard, first_yard);
    EXPECT_EQ(First->ConYards.Count(), 2);
    EXPECT_EQ(First->CloningVats.Count(), 1);
    EXPECT_EQ(First->PsychicDetectors.Count(), 1);
    EXPECT_EQ(First->Buildings.Count(), 5);
    EXPECT_EQ(Second->Buildings.Count(), 1);
    HouseFactoryUpdate const naval_update{First, RTTI_UNIT, true};
    EXPECT_NE(HouseFactoryUpdates.ID(naval_update), -1) << "the owner updates its naval factories";

    first_yard->Limbo();
    cloner->Limbo();
    EXPECT_EQ(First->PrimaryConstructionYard, nullptr);
    EXPECT_EQ(First->ConYards.Count(), 1);
    EXPECT_EQ(First->ConYards.ID(second_yard), 0);
    EXPECT_EQ(First->CloningVats.Count(), 0);
    EXPECT_EQ(First->PsychicDetectors.Count(), 0);
    EXPECT_EQ(First->Buildings.Count(), 3);
    Rule->BuildConst.Delete(yard);
    yard->Factory = dock->Factory = plant->Factory = RTTI_NONE;
    dock->Naval = false;
    vat->Cloning = false;
    vat->PsychicDetectionRadius = 0;
}

} // namespace building_map_test

namespace building_map_test {

// Sells a building through the whole selling mission: each status once, its buildup taken as
// played.
inline void Sell_Through(BuildingClass* building) {
    for (int step = 0; step < 4 && building->IsAlive && !building->IsInLimbo; ++step) {
        building->IsReadyToCommence = true;
        building->Do_MISSION_DECONSTRUCTION();
    }
}

// An undeployed yard's vehicle carries on what the building had: its health share (and the foreseen
// strength with it), its trigger tag without a second reference, and its sounds, which the building
// lets go of.
TEST_F(PlacedBuildings, AnUndeployedYardHandsOnItsHealthTagAndSounds) {
    UnitTypeClass* wagon = new UnitTypeClass("MMCVT");
    wagon->Strength = 400;
    BuildingTypeClass* yard = Type("MYARDT", "3x3", 2000);
    yard->UndeploysInto = wagon;
    yard->ConstructionYard = true;
    Session.Type = GAME_SKIRMISH;
    Session.Options.MCVRedeploys = true;
    BuildingClass* building = Place(yard, First, 20, 20);
    building->ArchiveTarget = &At(30, 30);
    building->Strength = 37;
    tv2test::TestTag tag;
    building->Attach_Tag(&tag);
    ASSERT_EQ(tag.AttachCount, 1);
    static int const marker = 0;
    building->AmbientSoundController.Stamp = 7;
    building->AmbientSoundController.Tag = &marker;
    building->CustomSoundController.Stamp = 9;
    Sell_Through(building);
    ASSERT_EQ(Units_Of(wagon), 1);
    UnitClass* unit = Units[Units.Count() - 1];
    // 400 x 0.37, truncated.
    EXPECT_EQ(unit->Strength, 148);
    EXPECT_EQ(unit->PredictedStrength, 148);
    EXPECT_EQ(unit->AttachedTag, &tag);
    EXPECT_EQ(building->AttachedTag, nullptr);
    EXPECT_EQ(tag.AttachCount, 1);
    EXPECT_EQ(unit->AmbientSoundController.Stamp, 7);
    EXPECT_EQ(unit->AmbientSoundController.Tag, &marker);
    EXPECT_EQ(unit->CustomSoundController.Stamp, 9);
    EXPECT_EQ(building->AmbientSoundController.Stamp, 0);
    // Left as a fresh controller is: the sound library's marker as its tag.
    AudioController fresh;
    fresh.Init();
    EXPECT_EQ(building->AmbientSoundController.Tag, fresh.Tag);
    EXPECT_EQ(building->CustomSoundController.Stamp, 0);
    unit->AmbientSoundController.Init();
    unit->CustomSoundController.Init();
    unit->Attach_Tag(nullptr);
    delete unit;
    building->ArchiveTarget = nullptr;
    Process_Deferred_Deletion();
    yard->UndeploysInto = nullptr;
    yard->ConstructionYard = false;
}

// A yard sold for money keeps its tag to the end; nothing passes on.
TEST_F(PlacedBuildings, AYardSoldForMoneyPassesNothingOn) {
    BuildingTypeClass* yard = Type("MYARDM", "3x3", 2000);
    BuildingClass* building = Place(yard, First, 20, 20);
    tv2test::TestTag tag;
    building->Attach_Tag(&tag);
    int const units = Units.Count();
    Sell_Through(building);
    EXPECT_TRUE(building->IsInLimbo);
    EXPECT_EQ(Units.Count(), units);
    EXPECT_EQ(building->AttachedTag, &tag);
    building->Attach_Tag(nullptr);
    Process_Deferred_Deletion();
}

// A vehicle that counts its spoken answers to being selected and notes the voice switch it met.
struct AnsweringUnit : UnitClass {
    using UnitClass::UnitClass;
    void Response_Select() override { ++Answers; }
    bool Select() override {
        VoiceWhenSelected = AllowVoice;
        return UnitClass::Select();
    }
    int Answers = 0;
    bool VoiceWhenSelected = true;
};

struct AnsweringUnitType : UnitTypeClass {
    using UnitTypeClass::UnitTypeClass;
    ObjectClass* Create_One_Of(HouseClass* house) const override {
        return new AnsweringUnit(const_cast<AnsweringUnitType*>(this), house);
    }
};

// The player's selected yard, undeployed, leaves its vehicle selected in its place without the
// vehicle answering, and the voice switch is back on afterwards; the same vehicle selected
// afresh answers once, so the count would see an answer that slipped through.
TEST_F(PlacedBuildings, AnUndeployedSelectedYardsVehicleTakesTheSelectionSilently) {
    AnsweringUnitType* wagon = new AnsweringUnitType("MMCVS");
    wagon->Strength = 400;
    BuildingTypeClass* yard = Type("MYARDS", "3x3", 2000);
    yard->UndeploysInto = wagon;
    yard->ConstructionYard = true;
    Session.Type = GAME_SKIRMISH;
    Session.Options.MCVRedeploys = true;
    HouseClass* const player = PlayerPtr;
    PlayerPtr = First;
    AllowVoice = true;
    BuildingClass* building = Place(yard, First, 20, 20);
    building->ArchiveTarget = &At(30, 30);
    ASSERT_TRUE(building->Select());
    ASSERT_TRUE(building->IsSelected);
    Sell_Through(building);
    ASSERT_EQ(Units_Of(wagon), 1);
    AnsweringUnit* unit = static_cast<AnsweringUnit*>(Units[Units.Count() - 1]);
    EXPECT_TRUE(unit->IsSelected);
    EXPECT_FALSE(unit->VoiceWhenSelected);
    EXPECT_EQ(unit->Answers, 0);
    EXPECT_TRUE(AllowVoice);
    EXPECT_FALSE(building->IsSelected);
    EXPECT_EQ(CurrentObject.Count(), 1);
    EXPECT_EQ(CurrentObject.Count() > 0 ? CurrentObject[0] : nullptr, static_cast<ObjectClass*>(unit));
    unit->Unselect();
    ASSERT_TRUE(unit->Select());
    EXPECT_EQ(unit->Answers, 1);
    unit->Unselect();
    delete unit;
    building->ArchiveTarget = nullptr;
    Process_Deferred_Deletion();
    PlayerPtr = player;
    yard->UndeploysInto = nullptr;
    yard->ConstructionYard = false;
}

// An unselected yard's vehicle is left unselected.
TEST_F(PlacedBuildings, AnUndeployedUnselectedYardsVehicleStaysUnselected) {
    AnsweringUnitType* wagon = new AnsweringUnitType("MMCVU");
    wagon->Strength = 400;
    BuildingTypeClass* yard = Type("MYARDU", "3x3", 2000);
    yard->UndeploysInto = wagon;
    yard->ConstructionYard = true;
    Session.Type = GAME_SKIRMISH;
    Session.Options.MCVRedeploys = true;
    HouseClass* const player = PlayerPtr;
    PlayerPtr = First;
    BuildingClass* building = Place(yard, First, 20, 20);
    building->ArchiveTarget = &At(30, 30);
    Sell_Through(building);
    ASSERT_EQ(Units_Of(wagon), 1);
    AnsweringUnit* unit = static_cast<AnsweringUnit*>(Units[Units.Count() - 1]);
    EXPECT_FALSE(unit->IsSelected);
    EXPECT_EQ(unit->Answers, 0);
    EXPECT_EQ(CurrentObject.Count(), 0);
    delete unit;
    building->ArchiveTarget = nullptr;
    Process_Deferred_Deletion();
    PlayerPtr = player;
    yard->UndeploysInto = nullptr;
    yard->ConstructionYard = false;
}

#if TV2_EDITION_QM
// A sold absorbing building lets its passengers out at its own place, facing its turret; one that
// may leave no survivors deletes them instead.
TEST_F(PlacedBuildings, ASoldAbsorberLetsItsPassengersOutOrLosesThem) {
    UnitTypeClass* cart = new UnitTypeClass("MCARTA");
    cart->Strength = 100;
    BuildingTypeClass* hall = Type("MABSORB", "2x2", 500);
    hall->UnitAbsorb = true;
    for (bool const none : {false, true}) {
        BuildingClass* building = Place(hall, Second, none ? 28 : 18, 20);
        building->NoSurvivors = none;
        UnitClass* a = new UnitClass(cart, Second);
        UnitClass* b = new UnitClass(cart, Second);
        building->Cargo.Attach(a);
        building->Cargo.Attach(b);
        ASSERT_EQ(building->Cargo.How_Many(), 2);
        Sell_Through(building);
        EXPECT_EQ(building->Cargo.How_Many(), 0) << none;
        for (UnitClass* unit : {a, b}) {
            if (none) {
                EXPECT_FALSE(unit->IsAlive);
                continue;
            }
            EXPECT_TRUE(unit->IsAlive);
            EXPECT_TRUE(unit->IsOnMap);
            EXPECT_FALSE(unit->IsInLimbo);
            // The computer owner sends them hunting.
            EXPECT_EQ(unit->MissionQueue == MISSION_HUNT || unit->Get_Mission() == MISSION_HUNT, true);
        }
        Process_Deferred_Deletion();
    }
    hall->UnitAbsorb = false;
}
#endif

// A sold building whose crew draws would bring out engineer after engineer: the second and later
// engineer picks are drawn again, so only the first comes out.
struct EngineerCrewed : BuildingClass {
    using BuildingClass::BuildingClass;
    int How_Many_Survivors() const override { return 4; }
    InfantryTypeClass const* Crew_Type() const override {
        InfantryTypeClass const* const pick = Picks[size_t(Drawn) % Picks.size()];
        ++Drawn;
        return pick;
    }
    std::vector<InfantryTypeClass const*> Picks;
    mutable int Drawn = 0;
};

TEST_F(PlacedBuildings, ASoldBuildingsCrewNeverHoldsTwoEngineers) {
    InfantryTypeClass* engineer = new InfantryTypeClass("MENGIN");
    engineer->Engineer = true;
    engineer->Strength = 25;
    InfantryTypeClass* hand = new InfantryTypeClass("MHAND");
    hand->Strength = 25;
    BuildingTypeClass* hall = Type("MCREWED", "3x3", 1000);
    auto* building = new EngineerCrewed(hall, First);
    // Engineer, engineer (drawn again), hand, engineer (again), engineer (again), hand, ...
    building->Picks = {engineer, engineer, hand, engineer, engineer, hand, hand};
    ScenarioInit = 1;
    ASSERT_TRUE(building->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    ScenarioInit = 0;
    int const before = Infantry.Count();
    Sell_Through(building);
    std::vector<InfantryTypeClass const*> out;
    for (int i = before; i < Infantry.Count(); ++i) out.push_back(Infantry[i]->Class);
    EXPECT_EQ(out, (std::vector<InfantryTypeClass const*>{engineer, hand, hand, hand}));
    EXPECT_EQ(building->Drawn, 7);
    while (Infantry.Count() > before) delete Infantry[Infantry.Count() - 1];
    Process_Deferred_Deletion();
}

// A sold building's crew of a `Nominal` type comes out with the released mark (shown as a
// technician), whether or not the building was built up; another type's crew does not.
TEST_F(PlacedBuildings, ASoldBuildingsNominalCrewIsMarked) {
    InfantryTypeClass* token = new InfantryTypeClass("MTOKEN");
    token->Nominal = true;
    token->Strength = 25;
    InfantryTypeClass* hand = new InfantryTypeClass("MHANDN");
    hand->Strength = 25;
    BuildingTypeClass* hall = Type("MCREWEDN", "3x3", 1000);
    auto* building = new EngineerCrewed(hall, First);
    building->Picks = {token, hand, token, hand};
    ScenarioInit = 1;
    ASSERT_TRUE(building->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    ScenarioInit = 0;
    building->HasBuildup = false;
    int const before = Infantry.Count();
    Sell_Through(building);
    ASSERT_EQ(Infantry.Count() - before, 4);
    for (int i = before; i < Infantry.Count(); ++i)
        EXPECT_EQ(Infantry[i]->IsTechnician, Infantry[i]->Class == token) << Infantry[i]->Class->ID_Name();
    while (Infantry.Count() > before) delete Infantry[Infantry.Count() - 1];
    Process_Deferred_Deletion();
}

// The player's building lifted off the map asks for the radar to be counted again; another
// house's does not.
TEST_F(PlacedBuildings, OnlyThePlayersBuildingRedrawsTheRadar) {
    BuildingTypeClass* hall = Type("MRADARED", "2x2");
    struct Case {
        char const* name;
        bool players;
    };
    for (Case const c : {Case{"player's", true}, Case{"other's", false}}) {
        PlayerPtr = First;
        HouseClass* owner = c.players ? First : Second;
        BuildingClass* building = Place(hall, owner, 20, 20);
        owner->IsRadarRecalcNeeded = false;
        building->Limbo();
        EXPECT_EQ(owner->IsRadarRecalcNeeded, c.players) << c.name;
        delete building;
    }
    PlayerPtr = nullptr;
}

// A factory offers the player what its kind builds, and only while it is the player's, on the map,
// known to the player and switched on.
TEST_F(PlacedBuildings, AFactoryOffersItsKindOnTheSidebar) {
    BuildingTypeClass* barracks = Type("MBARRACK", "2x2");
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingTypeClass* shop = Type("MSHOP", "2x2");
    shop->Factory = RTTI_UNITTYPE;
    new InfantryTypeClass("MOFFERED");
    new UnitTypeClass("MOFFEREDU");
    PlayerPtr = First;
    using Item = std::pair<int, int>;
    auto offered = [](RTTIType kind, int count) {
        std::set<Item> all;
        for (int i = 0; i < count; ++i) all.insert({int(kind), i});
        return all;
    };
    // What the sidebar's strips list.
    auto listed = [] {
        std::set<Item> out;
        for (SidebarClass::StripClass const& strip : Map.Column)
            for (int i = 0; i < strip.CameoCount; ++i)
                out.insert({int(strip.Cameos[i].Kind), strip.Cameos[i].TypeIndex});
        return out;
    };
    auto clear = [] {
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
    };
    struct Case {
        char const* name;
        BuildingTypeClass* type;
        bool players, discovered, on, in_limbo;
        int answer;
        bool offers;
    };
    Case const cases[] = {
        {"barracks", barracks, true, true, true, false, 1, true},
        {"vehicle factory", shop, true, true, true, false, 1, true},
        {"nothing buildable", shop, true, true, true, false, 0, false},
        {"another house's", shop, false, true, true, false, 1, false},
        {"unknown to the player", shop, true, false, true, false, 1, false},
        {"switched off", shop, true, true, false, false, 1, false},
        {"off the map", shop, true, true, true, true, 1, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingClass* building = Place(c.type, c.players ? First : Second, Site_X(n, 5), Site_Y(n, 5));
        n++;
        building->IsDiscoveredByPlayer = c.discovered;
        building->IsOn = c.on;
        if (c.in_limbo) building->Limbo();
        // Every type here is of tech level 255: the house's level lets it all through or none.
        First->Static.TechLevel = c.answer > 0 ? 255 : 0;
        clear();
        building->Update_Buildables();
        std::set<Item> expected;
        if (c.offers)
            expected = c.type == barracks ? offered(RTTI_INFANTRYTYPE, InfantryTypes.Count())
                                          : offered(RTTI_UNITTYPE, UnitTypes.Count());
        EXPECT_EQ(listed(), expected) << c.name;
    }
    First->Static.TechLevel = 1;
    clear();
    Map.Activate(0);
    PlayerPtr = nullptr;
    barracks->Factory = RTTI_NONE;
    shop->Factory = RTTI_NONE;
}

} // namespace building_map_test
