// A house's base picture: the centre, radius and zone strengths worked out from its buildings, the
// zone of a point, the cell of a zone, random zone cells against zones_model.py, where idle units
// gather, the juicy target of a guarding aircraft, the direction conventions and the map edges.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/random.h"
#include "houses/house.h"
#include "houses/house_dir.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace house_zone_test {

#if !TV2_EDITION_QM
// A turret gun of reach 1000 and rate 10 against a warhead that hurts every armour fully: its
// rating against the ground (armour and infantry alike), and in the air when it shoots there, is
// damage x 1000 / 10 / 50 = damage x 2.
void Arm(TechnoTypeClass* type, char const* id, int damage, bool air) {
    WeaponTypeClass* gun = new WeaponTypeClass(id);
    BulletTypeClass* shell = new BulletTypeClass(id);
    shell->AA = air;
    shell->AG = true;
    shell->Inaccurate = false;
    WarheadTypeClass* head = new WarheadTypeClass(id);
    for (double& verses : head->Verses) verses = 1.0;
    gun->Projectile = shell;
    gun->Warhead = head;
    gun->Damage = damage;
    gun->Range = 1000;
    gun->ROF = 10;
    type->GetWeapon(0).WeaponType = gun;
}
#endif

// A 40 x 60 map, visible whole: every cell from (25, 20) to (66, 66) lies inside it.
struct BaseZones : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(40, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Tank = new UnitTypeClass("ZTANK");
        Tank->Strength = 300;
        Tank->SpeedType = SPEED_TRACK;
        Own = new HouseClass(new HouseTypeClass("Zoneland"));
        Other = new HouseClass(new HouseTypeClass("Farland"));
        Costly = Type("ZCOSTLY", 2500);
        Free = Type("ZFREE", 0);
        Cheap = Type("ZCHEAP", 800);
    }
    void TearDown() override {
        for (UnitClass* unit : Upper_List) {
            Map[Cell_Of(unit->Location)].AltOccupierPtr = nullptr;
            unit->IsInLimbo = true;
        }
        Upper_List.clear();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        delete Own;
        delete Other;
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }
    static BuildingTypeClass* Type(char const* id, int cost) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Cost = cost;
        return type;
    }
    // A building of the house standing with its centre at the coordinate, as its lists know it;
    // the house's count follows.
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(x, y, 0);
        building->IsInLimbo = false;
        house->Buildings.Add(building);
        house->BuildingCount++;
        return building;
    }
    // A vehicle standing at the coordinate at the cell's bridge level, the list the aircraft's
    // search reads.
    UnitClass* Upper(HouseClass* house, int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Tank, house);
        unit->Location = Coord(x, y, 0);
        unit->IsInLimbo = false;
        CellClass& cell = Map[Cell_Of(unit->Location)];
        unit->NextObject = cell.AltOccupierPtr;
        cell.AltOccupierPtr = unit;
        Upper_List.push_back(unit);
        return unit;
    }
    // The base of the acceptance: centre cell (25, 20), radius 1281.
    void Base_Of_1281(HouseClass* house) {
#if TV2_EDITION_QM
        house->BaseCenter = Cell(25, 20);
#else
        house->BaseCenter = Coord(6528, 5248, 0);
#endif
        house->ZoneData.Radius = 1281;
    }
    void Centre_At(HouseClass* house, Cell const& cell, int radius) {
#if TV2_EDITION_QM
        house->BaseCenter = cell;
#else
        house->BaseCenter = Cell_Centre(cell);
#endif
        house->ZoneData.Radius = radius;
    }

    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    BuildingTypeClass* Costly = nullptr;
    BuildingTypeClass* Free = nullptr;
    BuildingTypeClass* Cheap = nullptr;
    std::vector<UnitClass*> Upper_List;
};

Coord const NO_CENTRE = COORD_NONE;

// ---- the centre ----

TEST_F(BaseZones, WithoutStandingBuildingsThereIsNoCentreAndNoZone) {
    Base_Of_1281(Own);
    Own->ZoneData.ZoneInfo[2].AirDefense = 9;
    Own->Recalc_Center();
    EXPECT_EQ(Own->Get_Base_Coord(), NO_CENTRE);
    EXPECT_EQ(Own->Base_Center(), CELL_NONE);
    EXPECT_EQ(Own->ZoneData.Radius, 0);
    EXPECT_EQ(Own->ZoneData.ZoneInfo[2].AirDefense, 0) << "the whole record is cleared";
    // The unset centre's coordinate is the none coordinate, which is in no zone; so is any other.
    for (Coord const& point : {NO_CENTRE, Coord(1, 0, 0), Coord(6528, 5248, 0)})
        EXPECT_EQ(Own->Which_Zone(point), ZONE_NONE) << point.X << "," << point.Y;

    // Counted but in limbo, or without strength: nothing weighs, the radius is the least one.
    BuildingClass* limbo = Stand(Cheap, Own, 7808, 7808);
    limbo->IsInLimbo = true;
    BuildingClass* wreck = Stand(Cheap, Own, 7808, 7808);
    wreck->Strength = 0;
    Own->Recalc_Center();
    EXPECT_EQ(Own->Base_Center(), CELL_NONE);
    EXPECT_EQ(Own->ZoneData.Radius, 512);

    // Standing but not counted by the house: the count decides first.
    wreck->Strength = 500;
    Own->BuildingCount = 0;
    Own->Recalc_Center();
    EXPECT_EQ(Own->ZoneData.Radius, 0);
}

#if TV2_EDITION_QM
TEST_F(BaseZones, AScriptedCentreStandsInForTheComputedOne) {
    Own->Set_Base_Center(Cell(25, 20));
    EXPECT_EQ(Own->Get_Base_Center(), Cell(25, 20));
    Coord const centre = Own->Get_Base_Coord();
    EXPECT_EQ(centre, Map[Cell(25, 20)].Center_Coord());
    EXPECT_EQ(centre.X, 6528);
    EXPECT_EQ(centre.Y, 5248);
    // Radius 0: the centre's own coordinate is core, a lepton off it no zone.
    EXPECT_EQ(Own->Which_Zone(centre), ZONE_CORE);
    EXPECT_EQ(Own->Which_Zone(Coord(centre.X + 1, centre.Y, centre.Z)), ZONE_NONE);
    EXPECT_EQ(Own->Base_Center(), Cell(25, 20));
    EXPECT_EQ(Own->Apparent_Base_Center(), Cell(25, 20));

    // The computed centre is kept apart and shows again once the script lets go.
    Own->Set_Base_Spawn_Cell(Cell(30, 30));
    EXPECT_EQ(Own->BaseCenter, Cell(30, 30));
    EXPECT_EQ(Own->Get_Base_Center(), Cell(25, 20));
    Own->Reset_Base_Center();
    EXPECT_EQ(Own->ScriptedBaseCenter, CELL_NONE);
    EXPECT_EQ(Own->Get_Base_Center(), Cell(30, 30));
    EXPECT_EQ(Own->Base_Center(), Cell(30, 30));
}
#endif

// Every quarter as the direction's formula gives it, on a ring inside the outer edge, near the
// diagonals lepton by lepton and straight above the centre.
TEST_F(BaseZones, QuartersFollowTheDirectionEverywhere) {
    Base_Of_1281(Own);
    Coord const centre = Own->Get_Base_Coord();
    ASSERT_NE(centre, NO_CENTRE);
    auto oracle = [&](Coord const& point) {
        return ZoneType(ZONE_NORTH + House_Dir_Quarter(House_Dir(centre, point)));
    };
    int checked = 0;
    for (int step = 0; step < 3600; step++) {
        double const angle = step * 3.141592653589793 / 1800.0;
        for (double distance : {1400.0, 3000.0, 5000.0}) {
            Coord const point(centre.X + int(distance * std::cos(angle)),
                              centre.Y + int(distance * std::sin(angle)), centre.Z);
            ZoneType const zone = Own->Which_Zone(point);
            if (zone == ZONE_CORE || zone == ZONE_NONE) continue;
            EXPECT_EQ(zone, oracle(point)) << point.X - centre.X << "," << point.Y - centre.Y;
            checked++;
        }
    }
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            // The 1% band and as far again beyond it, where the longer axis answers. Past 2,778
            // leptons a lepton off the diagonal is still on the direction table's other side.
            for (int d = 1300; d < 3600; d += 7) {
                for (int off = -d / 25; off <= d / 25; off++) {
                    Coord const point(centre.X + sx * d, centre.Y + sy * (d + off), centre.Z);
                    ZoneType const zone = Own->Which_Zone(point);
                    if (zone == ZONE_NONE) continue;
                    EXPECT_EQ(zone, oracle(point)) << sx * d << "," << sy * (d + off);
                    checked++;
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
    Coord const above(centre.X, centre.Y, centre.Z + 2000);
    EXPECT_EQ(Own->Which_Zone(above), oracle(above));
    EXPECT_EQ(Own->Which_Zone(above), ZONE_EAST) << "the same point's direction is 16383";
}

TEST_F(BaseZones, OneCheapBuildingWeighsOneAndGivesTheLeastRadius) {
    Stand(Cheap, Own, 7808, 7808);
    Own->Recalc_Center();
    EXPECT_EQ(Own->Base_Center(), Cell(30, 30));
#if TV2_EDITION_QM
    EXPECT_EQ(Own->BaseCenter, Cell(30, 30));
#else
    EXPECT_EQ(Own->BaseCenter, Coord(7808, 7808, 0)) << "the cell's centre at height 0";
#endif
    EXPECT_EQ(Own->ZoneData.Radius, 512);
    EXPECT_EQ(Own->ZoneData.ZoneInfo[0].ArmorDefense, 0) << "a single building's strengths are not summed";
}

TEST_F(BaseZones, TheCentreIsTheCostWeightedMeanAndTheRadiusTheMeanDistanceByWeight) {
    // Weights 2500 / 1000 + 1 = 3 and 0 / 1000 + 1 = 1: the mean is (6400, 5120), cell (25, 20);
    // the distances from (6528, 5248) are 1413 and 3714, and (1413 + 3714) / 4 = 1281.
#if TV2_EDITION_QM
    // The expansion's buildings take their strengths from their types.
    Costly->AntiAirValue = 1;
    Costly->AntiArmorValue = 20;
    Costly->AntiInfantryValue = 300;
    Free->AntiAirValue = 4;
    Free->AntiArmorValue = 50;
    Free->AntiInfantryValue = 600;
    Cheap->AntiAirValue = 7;
    ZoneInfoStruct const west_strength{1, 20, 300}, east_strength{4, 50, 600};
#else
    // The base game's from their turret guns: 2 x damage, in the air only for an air gun.
    Arm(Costly, "ZGUNW", 10, true);
    Arm(Free, "ZGUNE", 25, false);
    Arm(Cheap, "ZGUNC", 3, true);
    ZoneInfoStruct const west_strength{20, 20, 20}, east_strength{0, 50, 50};
#endif
    BuildingClass* west = Stand(Costly, Own, 5120, 5120);
    BuildingClass* east = Stand(Free, Own, 10240, 5120);
    ASSERT_EQ(west->Center_Coord(), Coord(5120, 5120, 0));
    Own->Recalc_Center();
    EXPECT_EQ(Own->Base_Center(), Cell(25, 20));
    EXPECT_EQ(Own->Get_Base_Coord(), Coord(6528, 5248, 0));
    EXPECT_EQ(Own->ZoneData.Radius, 1281);
    EXPECT_EQ(Own->Which_Zone(west), ZONE_WEST);
    EXPECT_EQ(Own->Which_Zone(east), ZONE_EAST);
    ZoneInfoStruct const& w = Own->ZoneData.ZoneInfo[ZONE_WEST];
    ZoneInfoStruct const& e = Own->ZoneData.ZoneInfo[ZONE_EAST];
    EXPECT_EQ(w.AirDefense, west_strength.AirDefense);
    EXPECT_EQ(w.ArmorDefense, west_strength.ArmorDefense);
    EXPECT_EQ(w.InfantryDefense, west_strength.InfantryDefense);
    EXPECT_EQ(e.AirDefense, east_strength.AirDefense);
    EXPECT_EQ(e.ArmorDefense, east_strength.ArmorDefense);
    EXPECT_EQ(e.InfantryDefense, east_strength.InfantryDefense);
    for (int zone : {ZONE_CORE, ZONE_NORTH, ZONE_SOUTH}) {
        EXPECT_EQ(Own->ZoneData.ZoneInfo[zone].AirDefense + Own->ZoneData.ZoneInfo[zone].ArmorDefense +
                      Own->ZoneData.ZoneInfo[zone].InfantryDefense,
                  0)
            << zone;
    }

    // A third building in the core adds to the core's record; one costing below -999 weighs
    // nothing but still counts towards the radius' sum.
    Stand(Cheap, Own, 6528, 5248);
    Own->Recalc_Center();
    // Weights 3 + 1 + 1 = 5: mean (6400 x 4 + 6528) / 5 = 6425, (5120 x 4 + 5248) / 5 = 5145.
    EXPECT_EQ(Own->Base_Center(), Cell(25, 20));
    // (1413 + 3714 + 0) / 5 = 1025.
    EXPECT_EQ(Own->ZoneData.Radius, 1025);
#if TV2_EDITION_QM
    EXPECT_EQ(Own->ZoneData.ZoneInfo[ZONE_CORE].AirDefense, 7);
#else
    EXPECT_EQ(Own->ZoneData.ZoneInfo[ZONE_CORE].AirDefense, 6);
#endif

    BuildingTypeClass* refund = Type("ZREFUND", -1000);
    Stand(refund, Own, 6528 + 2000, 5248);
    Own->Recalc_Center();
    EXPECT_EQ(Own->Base_Center(), Cell(25, 20)) << "no weight: the mean stays";
    // (1413 + 3714 + 0 + 2000) / 5 = 1425.
    EXPECT_EQ(Own->ZoneData.Radius, 1425);
}

#if TV2_EDITION_QM
TEST_F(BaseZones, TheRadiusIsMeasuredFromTheScriptedCentre) {
    Stand(Costly, Own, 5120, 5120);
    Stand(Free, Own, 10240, 5120);
    Own->Set_Base_Center(Cell(25, 30));
    Own->Recalc_Center();
    EXPECT_EQ(Own->BaseCenter, Cell(25, 20)) << "the computed centre is still stored";
    // From (6528, 7808): 3034 and 4583 leptons, (3034 + 4583) / 4 = 1904.
    EXPECT_EQ(Own->ZoneData.Radius, 1904);
}
#endif

// ---- zones of points ----

TEST_F(BaseZones, APointsZoneIsTheCoreWithinOneRadiusAndAQuarterOutToFour) {
    Base_Of_1281(Own);
    Coord const c(6528, 5248, 0);
    struct Case {
        int dx, dy;
        ZoneType zone;
    } const cases[] = {
        {0, 0, ZONE_CORE},
        {1281, 0, ZONE_CORE},
        {1282, 0, ZONE_EAST},
        {5124, 0, ZONE_EAST},
        {5125, 0, ZONE_NONE},
        {0, -2000, ZONE_NORTH},
        {0, 2000, ZONE_SOUTH},
        {-2000, 0, ZONE_WEST},
        {0, -5124, ZONE_NORTH},
        {-5125, 0, ZONE_NONE},
        // The engine's table arctangent of 1 is 0.7826 rather than pi / 4, so exactly 45 degrees
        // north-east gives 8309 (0x2075), past 0x2000: east, as are the other diagonals' nearer
        // horizontal quarters. A little steeper, 1600 up for 1500 across, gives 7958: north.
        {1500, -1500, ZONE_EAST},
        {1500, 1500, ZONE_EAST},
        {-1500, 1500, ZONE_WEST},
        {-1500, -1500, ZONE_WEST},
        {1500, -1600, ZONE_NORTH},
        {1600, -1500, ZONE_EAST},
    };
    for (Case const& k : cases) {
        Coord const point(c.X + k.dx, c.Y + k.dy, 0);
        EXPECT_EQ(Own->Which_Zone(point), k.zone) << k.dx << "," << k.dy;
    }
    // A radius a saved game holds beyond any map's, and a negative one, keep the same edges.
    for (int radius : {(1 << 24) - 1, 1 << 24, 20000000, -5}) {
        SCOPED_TRACE(radius);
        Own->ZoneData.Radius = radius;
        long long const r = radius;
        auto zone_at = [&](long long dx) { return Own->Which_Zone(Coord(int(c.X + dx), c.Y, 0)); };
        EXPECT_EQ(zone_at(0), radius >= 0 ? ZONE_CORE : ZONE_NONE);
        if (radius < 0) continue;
        EXPECT_EQ(zone_at(r), ZONE_CORE);
        EXPECT_EQ(zone_at(r + 1), ZONE_EAST);
        EXPECT_EQ(zone_at(r * 4 < 2000000000 ? r * 4 : r + 2), ZONE_EAST);
        if (r * 4 + 1 < 2000000000) {
            EXPECT_EQ(zone_at(r * 4 + 1), ZONE_NONE);
        }
    }
    Own->ZoneData.Radius = 1281;
    // The height counts: 1281 leptons straight up is core, 1282 is not.
    EXPECT_EQ(Own->Which_Zone(Coord(c.X, c.Y, 1281)), ZONE_CORE);
    EXPECT_NE(Own->Which_Zone(Coord(c.X, c.Y, 1282)), ZONE_CORE);
    // A cell's zone is its centre's; an object's its centre coordinate's; none for none.
    EXPECT_EQ(Own->Which_Zone(Cell(25, 20)), ZONE_CORE);
    EXPECT_EQ(Own->Which_Zone(Cell(25, 10)), ZONE_NORTH);
    EXPECT_EQ(Own->Which_Zone(Cell(40, 20)), ZONE_EAST);
    EXPECT_EQ(Own->Which_Zone(static_cast<ObjectClass const*>(nullptr)), ZONE_NONE);
    UnitClass* unit = Upper(Other, c.X, c.Y + 3000);
    EXPECT_EQ(Own->Which_Zone(unit), ZONE_SOUTH);
}

TEST_F(BaseZones, DirectionsTurnClockwiseFromNorthInSteps65534ToTheTurn) {
    Coord const o(10000, 10000, 0);
    struct Case {
        Coord to;
        unsigned short dir;
        int dir256, quarter;
    } const cases[] = {
        {Coord(10000, 9000, 0), 0, 0, 0},
        // A quarter turn is 65534 / 4 = 16383.5 steps, truncated.
        {Coord(11000, 10000, 0), 16383, 64, 1},
        {Coord(10000, 11000, 0), 32767, 128, 2},
        // West is -16383.5, truncated toward zero: 65536 - 16383.
        {Coord(9000, 10000, 0), 49153, 192, 3},
        // The diagonals by the table arctangent (see above): 8309 and 24457, not 8191 and 24575.
        {Coord(11000, 9000, 0), 8309, 32, 1},
        {Coord(11000, 11000, 0), 24457, 96, 1},
        {Coord(11500, 8400, 0), 7958, 31, 0},
    };
    for (Case const& k : cases) {
        DirType const dir = House_Dir(o, k.to);
        EXPECT_EQ(dir.Raw, k.dir) << k.to.X << "," << k.to.Y;
        EXPECT_EQ(House_Dir256(dir), k.dir256);
        EXPECT_EQ(House_Dir_Quarter(dir), k.quarter);
    }
    // A quarter is centred on its compass point and its halves go up: 0x2000 itself is east.
    EXPECT_EQ(House_Dir_Quarter(DirType{0x1FFF, 0}), 0);
    EXPECT_EQ(House_Dir_Quarter(DirType{0x2000, 0}), 1);
    EXPECT_EQ(House_Dir_Quarter(DirType{0xDFFF, 0}), 3);
    EXPECT_EQ(House_Dir_Quarter(DirType{0xE000, 0}), 0);
    EXPECT_EQ(House_Dir256(DirType{0xFFFF, 0}), 0) << "the last half step rounds up to north";
    // Back into radians and out to a point.
    EXPECT_DOUBLE_EQ(House_Dir_Radians(DirType{0, 0}), 1.5707483884323126);
    EXPECT_DOUBLE_EQ(House_Dir_Radians(DirType{0x4000, 0}), -0.00009587672516830327);
    EXPECT_DOUBLE_EQ(House_Dir_Radians(DirType{0x8000, 0}), 4.712436918747274);
    EXPECT_DOUBLE_EQ(House_Dir_Radians(DirType{0xC000, 0}), 3.141592653589793);
    EXPECT_EQ(House_Dir_Point(o, DirType{0, 0}, 1536), Coord(10000, 8464, 0));
    EXPECT_EQ(House_Dir_Point(Coord(100, 100, 7), DirType{0xC000, 0}, 50), Coord(50, 100, 7));
}

// ---- cells of zones ----

TEST_F(BaseZones, AZonesCellIsTheCentreOrThreeRadiiOutOnItsCompassPoint) {
    Base_Of_1281(Own);
    EXPECT_EQ(Own->Zone_Cell(ZONE_CORE), Cell(25, 20));
    EXPECT_EQ(Own->Zone_Cell(ZONE_NORTH), Cell(25, 5));
    EXPECT_EQ(Own->Zone_Cell(ZONE_EAST), Cell(40, 20));
    EXPECT_EQ(Own->Zone_Cell(ZONE_SOUTH), Cell(25, 35));
    EXPECT_EQ(Own->Zone_Cell(ZONE_WEST), Cell(10, 20));
    Centre_At(Own, Cell(50, 50), 512);
    EXPECT_EQ(Own->Zone_Cell(ZONE_NORTH), Cell(50, 44)) << "1536 leptons north of 12928";
    EXPECT_EQ(Own->Zone_Cell(ZoneType(7)), CELL_NONE);
    EXPECT_EQ(Own->Zone_Cell(ZONE_NONE), CELL_NONE);
}

// ---- random cells against the model ----

struct ModelRun {
    std::vector<std::string> Lines;
    std::string State;
};

ModelRun Model(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", ZONES_MODEL});
    tv2test::ChildResult const result = tv2test::run_child(args);
    EXPECT_EQ(result.status, 0) << result.output;
    ModelRun run;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("state ", 0) == 0) {
            run.State = line;
        } else {
            run.Lines.push_back(line);
        }
    }
    return run;
}

std::string State_Line(Random2Class generator) {
    std::ostringstream out;
    out << "state " << generator.Position;
    for (int i = 0; i < 3; i++) out << " " << unsigned(generator());
    return out.str();
}

std::string Cell_Line(Cell const& cell) {
    return "cell " + std::to_string(cell.X) + " " + std::to_string(cell.Y);
}

std::vector<std::string> Model_Args(unsigned seed, Coord const& centre, int radius, int zone, int count) {
    return {std::to_string(seed),     std::to_string(centre.X), std::to_string(centre.Y),
            std::to_string(centre.Z), std::to_string(radius),   std::to_string(zone),
            std::to_string(count)};
}

TEST_F(BaseZones, RandomZoneCellsDrawAsTheModelDoes) {
    Centre_At(Own, Cell(50, 50), 1281);
    Coord const centre = Own->Get_Base_Coord();
    struct Case {
        int zone, radius, model_radius, count;
    } const cases[] = {
        {0, 1281, 1281, 1000},
        {1, 1281, 1281, 1000},
        {2, 1281, 1281, 1000},
        {3, 1281, 1281, 1000},
        {4, 1281, 1281, 1000},
        {7, 1281, 1281, 1000},
        // The radius is held to 768 .. 2048.
        {0, 300, 768, 200},
        {3, 300, 768, 200},
        {0, 5000, 2048, 200},
        {1, 5000, 2048, 200},
    };
    unsigned seed = 0x5EED0000;
    for (Case const& k : cases) {
        SCOPED_TRACE("zone " + std::to_string(k.zone) + " radius " + std::to_string(k.radius));
        ++seed;
        Own->ZoneData.Radius = k.radius;
        ModelRun const model = Model(Model_Args(seed, centre, k.model_radius, k.zone, k.count));
        ASSERT_EQ(int(model.Lines.size()), k.count);
        Scen->RandomNumber = Random2Class(seed);
        for (int i = 0; i < k.count; i++) {
            Cell const cell = Own->Random_Cell_In_Zone(ZoneType(k.zone));
            ASSERT_TRUE(Map.In_Local_Radar(cell, true)) << "the ring lies inside the map";
            ASSERT_EQ(Cell_Line(cell), model.Lines[i]) << "draw " << i;
        }
        EXPECT_EQ(State_Line(Scen->RandomNumber), model.State);
    }
}

TEST_F(BaseZones, ARandomCellOffTheVisibleMapIsClippedIntoIt) {
    // North of (30, 30) the quarter's cells reach s = x + y well below the map's first row.
    Centre_At(Own, Cell(30, 30), 2048);
    Coord const centre = Own->Get_Base_Coord();
    unsigned const seed = 0xC11F;
    ModelRun const model = Model(Model_Args(seed, centre, 2048, ZONE_NORTH, 200));
    ASSERT_EQ(model.Lines.size(), 200u);
    Scen->RandomNumber = Random2Class(seed);
    int clipped = 0;
    for (int i = 0; i < 200; i++) {
        Cell const cell = Own->Random_Cell_In_Zone(ZONE_NORTH);
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(model.Lines[i].c_str(), "cell %d %d", &x, &y), 2);
        Cell const raw{short(x), short(y)};
        if (Map.In_Local_Radar(raw, true)) {
            EXPECT_EQ(cell, raw) << i;
        } else {
            clipped++;
            EXPECT_EQ(cell, Map.Clip_To_Map(raw)) << i;
            EXPECT_NE(cell, raw);
            EXPECT_TRUE(Map.In_Local_Radar(cell, true)) << i;
        }
    }
    EXPECT_GT(clipped, 20) << "the case reaches off the map";
    EXPECT_EQ(State_Line(Scen->RandomNumber), model.State);
}

TEST_F(BaseZones, AnyOtherZoneIsTheCoresDrawAndAnUnsetCentreIsClippedIntoTheMap) {
    Centre_At(Own, Cell(50, 50), 1281);
    for (ZoneType zone : {ZoneType(7), ZONE_NONE, ZoneType(-5)}) {
        Random2Class const start = Scen->RandomNumber;
        Cell const core = Own->Random_Cell_In_Zone(ZONE_CORE);
        Random2Class const after = Scen->RandomNumber;
        Scen->RandomNumber = start;
        EXPECT_EQ(Own->Random_Cell_In_Zone(zone), core) << zone;
        EXPECT_EQ(State_Line(Scen->RandomNumber), State_Line(after));
    }
    // No centre: the scatter round the map's corner lands off the map, and is brought onto it.
    Centre_At(Own, CELL_NONE, 1281);
#if !TV2_EDITION_QM
    Own->BaseCenter = COORD_NONE;
#endif
    ASSERT_EQ(Own->Get_Base_Coord(), NO_CENTRE);
    for (ZoneType zone : {ZONE_CORE, ZONE_NORTH, ZONE_WEST}) {
        Cell const cell = Own->Random_Cell_In_Zone(zone);
        EXPECT_TRUE(Map.In_Local_Radar(cell, true)) << zone << ": " << cell.X << "," << cell.Y;
    }
}

// ---- where idle units go ----

TEST_F(BaseZones, AnIdleUnitGathersAtTheModelsCellNearTheBase) {
    Centre_At(Own, Cell(50, 50), 1281);
    Coord const centre = Own->Get_Base_Coord();
    UnitClass* plain = new UnitClass(Tank, Own);
    plain->Location = Cell_Centre(Cell(45, 45));
    UnitTypeClass* gunner = new UnitTypeClass("ZGUNNER");
    gunner->Strength = 300;
#if TV2_EDITION_QM
    // The expansion's vehicles have no strengths, whatever they carry: the core for every one.
    gunner->GetWeapon(0).WeaponType = new WeaponTypeClass("ZGUNV");
    int const armed_strength = 0;
#else
    Arm(gunner, "ZGUNV", 20, false);
    int const armed_strength = 80;
#endif
    UnitClass* armed = new UnitClass(gunner, Own);
    armed->Location = Cell_Centre(Cell(45, 45));
    ASSERT_EQ(armed->Anti_Air() + armed->Anti_Armor() + armed->Anti_Infantry(), armed_strength);
    ASSERT_EQ(plain->Anti_Air() + plain->Anti_Armor() + plain->Anti_Infantry(), 0);
    struct Case {
        UnitClass* Unit;
        int Strength;
    } const cases[] = {{plain, 0}, {armed, armed_strength}};
    unsigned seed = 0xA11;
    for (Case const& k : cases) {
        SCOPED_TRACE(k.Strength);
        ++seed;
        std::vector<std::string> args = Model_Args(seed, centre, 1281, 0, 40);
        args.push_back(std::to_string(k.Strength));
        ModelRun const model = Model(args);
        ASSERT_EQ(model.Lines.size(), 80u);
        Scen->RandomNumber = Random2Class(seed);
        for (int i = 0; i < 40; i++) {
            // On clear land the nearby search keeps the drawn cell itself.
            EXPECT_EQ(Cell_Line(Own->Where_To_Go(k.Unit)), model.Lines[2 * i + 1]) << i;
        }
        EXPECT_EQ(State_Line(Scen->RandomNumber), model.State);
    }
    EXPECT_EQ(Own->Where_To_Go(nullptr), CELL_NONE);
}

// ---- juicy targets ----

TEST_F(BaseZones, AGuardingAircraftsTargetIsTheNearestEnemyVehicleAwayFromItsBase) {
    Coord const point(12928, 12928, 0); // cell (50, 50)
    EXPECT_EQ(Own->Find_Juicy_Target(point), nullptr) << "nothing around";

    // Each vehicle alone, 300 leptons east of the point on the bridge level.
    struct Case {
        char const* What;
        std::function<void(UnitClass*)> Set;
        bool Found;
    };
    std::vector<Case> const cases = {
        {"an enemy's", [](UnitClass*) {}, true},
        {"our own", [this](UnitClass* u) { u->House = Own; }, false},
        {"an ally's", [this](UnitClass*) { Own->Allies = 1u << Other->ID; }, false},
        {"another's ally bit is not ours", [this](UnitClass*) { Other->Allies = 1u << Own->ID; }, true},
        {"at its own base", [this](UnitClass*) { Centre_At(Other, Cell(51, 50), 512); }, false},
        {"beyond four radii of its base", [this](UnitClass*) { Centre_At(Other, Cell(40, 50), 512); }, true},
        {"20 leptons below ground", [](UnitClass* u) { u->Location.Z = -20; }, true},
        {"21 leptons below ground", [](UnitClass* u) { u->Location.Z = -21; }, false},
        {"fully cloaked", [](UnitClass* u) { u->CloakState = 2; }, false},
        {"cloaking", [](UnitClass* u) { u->CloakState = 1; }, true},
        {"in limbo", [](UnitClass* u) { u->IsInLimbo = true; }, false},
        {"without an owner", [](UnitClass* u) { u->House = nullptr; }, true},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.What);
        UnitClass* unit = Upper(Other, point.X + 300, point.Y);
        k.Set(unit);
        UnitClass* const found = Own->Find_Juicy_Target(point);
        EXPECT_EQ(found, k.Found ? unit : nullptr);
        Map[Cell_Of(unit->Location)].AltOccupierPtr = nullptr;
        Upper_List.clear();
        unit->IsInLimbo = true;
        delete unit;
        Own->Allies = 0;
        Other->Allies = 0;
        Centre_At(Other, CELL_NONE, 0);
#if !TV2_EDITION_QM
        Other->BaseCenter = COORD_NONE;
#endif
    }

    // Only the bridge level is searched, and only 11 cells out.
    UnitClass* ground = new UnitClass(Tank, Other);
    ground->Location = Coord(point.X + 300, point.Y, 0);
    ground->IsInLimbo = false;
    Map[Cell_Of(ground->Location)].OccupierPtr = ground;
    EXPECT_EQ(Own->Find_Juicy_Target(point), nullptr);
    Map[Cell_Of(ground->Location)].OccupierPtr = nullptr;
    ground->IsInLimbo = true;
    UnitClass* far = Upper(Other, point.X + 12 * 256, point.Y);
    EXPECT_EQ(Own->Find_Juicy_Target(point), nullptr);
    UnitClass* edge = Upper(Other, point.X + 11 * 256, point.Y);
    EXPECT_EQ(Own->Find_Juicy_Target(point), edge);
    (void)far;
}

TEST_F(BaseZones, TheLowestDistanceWinsButABestOfZeroGivesWay) {
    Coord const point(12928, 12928, 0);
    UnitClass* east = Upper(Other, point.X + 300, point.Y);
    UnitClass* north = Upper(Other, point.X, point.Y - 200);
    EXPECT_EQ(Own->Find_Juicy_Target(point), north);
    UnitClass* far = Upper(Other, point.X - 900, point.Y);
    EXPECT_EQ(Own->Find_Juicy_Target(point), north) << "a farther later one does not replace";
    (void)east;
    (void)far;
}

TEST_F(BaseZones, AVehicleRightAtThePointLosesToAnyLaterOne) {
    Coord const point(12928, 12928, 0);
    Upper(Other, point.X, point.Y);
    UnitClass* far = Upper(Other, point.X + 900, point.Y);
    EXPECT_EQ(Own->Find_Juicy_Target(point), far);
}

TEST_F(BaseZones, TheBaseEditionDoublesTheDistanceOfAnAntiAircraftVehicle) {
    Coord const point(12928, 12928, 0);
    UnitTypeClass* flak_type = new UnitTypeClass("ZFLAK");
    flak_type->Strength = 300;
#if !TV2_EDITION_QM
    Arm(flak_type, "ZGUNF", 5, true);
#endif
    UnitClass* flak = Upper(Other, point.X + 300, point.Y, flak_type);
    UnitClass* plain = Upper(Other, point.X, point.Y - 500);
#if TV2_EDITION_QM
    EXPECT_EQ(Own->Find_Juicy_Target(point), flak);
    (void)plain;
#else
    // 300 doubled is 600, beyond the plain vehicle's 500.
    EXPECT_EQ(Own->Find_Juicy_Target(point), plain);
    (void)flak;
#endif
}

// ---- defence cells and edges ----

#if TV2_EDITION_QM
TEST_F(BaseZones, TheDefenceCellIsStampedWithTheFrameAndClearedWithItsOverride) {
    Frame = 4321;
    Own->Set_Defense_Cell(Cell(12, 13));
    EXPECT_EQ(Own->DefenseCell, Cell(12, 13));
    EXPECT_EQ(Own->DefenseCellFrame, 4321);
    Own->Set_Defense_Override_Cell(Cell(14, 15));
    EXPECT_EQ(Own->DefenseOverrideCell, Cell(14, 15));
    EXPECT_EQ(Own->DefenseCellFrame, 4321) << "the override does not expire";
    Own->Reset_Defense_Cell();
    EXPECT_EQ(Own->DefenseCell, CELL_NONE);
    EXPECT_EQ(Own->DefenseOverrideCell, CELL_NONE);
    EXPECT_EQ(Own->DefenseCellFrame, -100);
}

TEST_F(BaseZones, EdgesOutOfRangeAreNorth) {
    struct Case {
        int value, edge;
    } const edges[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}, {-1, 0}, {7, 0}};
    for (Case const& k : edges) {
        Own->Static.Edge = k.value;
        EXPECT_EQ(Own->Get_Edge(), k.edge) << k.value;
    }
    struct Opposite {
        int nearest, opposite;
    } const opposites[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {-1, 0}, {4, 0}};
    for (Opposite const& k : opposites) {
        Own->NearestEdge = k.nearest;
        EXPECT_EQ(Own->Opposite_Edge(), k.opposite) << k.nearest;
    }
}
#endif

} // namespace house_zone_test
