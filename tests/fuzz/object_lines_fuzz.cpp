// A map's [Units], [Infantry], [Aircraft] and [Structures] lines from outside, read over a sized
// map with the demo rules and two houses: every vehicle, soldier, aircraft and building made stands
// on the map with a strength within its type's, every follower is a listed vehicle, every soldier
// stands on one of its cell's five spots, every building carries at most three upgrades, and the
// lines written back read again into as many of each.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Off the map first: a building deleted leaves its cells to the map.
void Clear_Buildings() {
    while (Buildings.Count() > 0) {
        BuildingClass* building = Buildings[Buildings.Count() - 1];
        building->Limbo();
        delete building;
    }
    Process_Deferred_Deletion();
}

void Make_World() {
    static bool const made = [] {
        Make_Fuzz_Map();
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 50, 50));
        Load_Demo_Rules();
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        // A flyer of the demo's kind, should the rules not name one.
        if (AircraftTypeClass::From_Name("DHELI") < 0) {
            AircraftTypeClass* heli = new AircraftTypeClass("DHELI");
            heli->Strength = 200;
            heli->Landable = true;
            heli->Selectable = true;
        }
        Scen = new ScenarioClass;
        for (int i = 0; i < 2 && i < HouseTypes.Count(); ++i) new HouseClass(HouseTypes[i]);
        std::atexit([] {
            while (Units.Count() > 0) delete Units[0];
            while (Infantry.Count() > 0) delete Infantry[0];
            Clear_Buildings();
            while (Aircraft.Count() > 0) delete Aircraft[0];
            while (Houses.Count() > 0) delete Houses[0];
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        GameActive = true;
        return true;
    }();
    (void)made;
}

void Check_Units() {
    for (int i = 0; i < Units.Count(); ++i) {
        UnitClass const* unit = Units[i];
        if (unit->IsInLimbo || unit->Class == nullptr) __builtin_trap();
        if (unit->Strength < 1 || unit->Strength > std::max(1, unit->Class->Strength)) __builtin_trap();
        if (unit->Follower != nullptr && Units.ID(unit->Follower) < 0) __builtin_trap();
    }
}

void Check_Infantry() {
    for (int i = 0; i < Infantry.Count(); ++i) {
        InfantryClass const* soldier = Infantry[i];
        if (soldier->IsInLimbo || soldier->Class == nullptr) __builtin_trap();
        if (soldier->Strength < 1 || soldier->Strength > std::max(1, soldier->Class->Strength))
            __builtin_trap();
        int const x = soldier->Location.X & 0xFF, y = soldier->Location.Y & 0xFF;
        bool on_spot = false;
        for (Coord const& spot : StoppingCoordAbs) on_spot = on_spot || (spot.X == x && spot.Y == y);
        if (!on_spot) __builtin_trap();
    }
}

void Check_Aircraft() {
    for (int i = 0; i < Aircraft.Count(); ++i) {
        AircraftClass const* plane = Aircraft[i];
        if (plane->IsInLimbo || plane->Class == nullptr) __builtin_trap();
        if (plane->Strength < 1 || plane->Strength > std::max(1, plane->Class->Strength)) __builtin_trap();
    }
}

// Soldiers leave their spots marked until the walk frees them: a fresh reading finds them free.
void Remove_Infantry() {
    while (Infantry.Count() > 0) {
        InfantryClass* soldier = Infantry[0];
        CellClass& cell = Map[soldier->Location];
        cell.OccupationFlags = cell.OccupationFlags & ~0x1Fu;
        cell.AltOccupationFlags = cell.AltOccupationFlags & ~0x1Fu;
        delete soldier;
    }
}

// An upgrade that joined its host is gone once the deletions run.
void Check_Buildings() {
    Process_Deferred_Deletion();
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass const* building = Buildings[i];
        if (building->IsInLimbo || building->Class == nullptr) __builtin_trap();
        if (building->Strength < 1 || building->Strength > std::max(1, building->Class->Strength))
            __builtin_trap();
        if (building->UpgradeCount < 0 || building->UpgradeCount > 3) __builtin_trap();
    }
}

void Read(HXINIClass& ini) {
    UnitClass::Read_INI(ini);
    Check_Units();
    InfantryClass::Read_INI(ini);
    Check_Infantry();
    AircraftClass::Read_INI(ini);
    Check_Aircraft();
    ScenarioInit = 1;
    BuildingClass::Read_INI(ini);
    ScenarioInit = 0;
    Check_Buildings();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    // The first byte picks the map format: old lines carry one cell number.
    NewINIFormat = size > 0 && (data[0] & 1) ? 3 : 4;
    HXINIClass ini;
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
    }
    Read(ini);
    int const count = Units.Count();
    int const soldiers = Infantry.Count();
    int const buildings = Buildings.Count();
    int const planes = Aircraft.Count();
    HXINIClass written;
    UnitClass::Write_INI(written);
    InfantryClass::Write_INI(written);
    AircraftClass::Write_INI(written);
    BuildingClass::Write_All(written);
    while (Units.Count() > 0) delete Units[0];
    Remove_Infantry();
    while (Aircraft.Count() > 0) delete Aircraft[0];
    Clear_Buildings();
    NewINIFormat = 4;
    Read(written);
    if (Units.Count() != count || Infantry.Count() != soldiers || Aircraft.Count() != planes)
        __builtin_trap();
    if (Buildings.Count() != buildings) __builtin_trap();
    while (Units.Count() > 0) delete Units[0];
    Remove_Infantry();
    while (Aircraft.Count() > 0) delete Aircraft[0];
    Clear_Buildings();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_World();
    std::string const own = HouseTypes.Count() > 0 ? HouseTypes[0]->IDName : "Own";
    std::string const other = HouseTypes.Count() > 1 ? HouseTypes[1]->IDName : own;
    std::string const lines =
        "[Units]\r\n0=" + own + ",DTANK,256,30,30,64,Guard,None,0,-1,0,1,1,1\r\n1=" + other +
        ",DHARV,128,31,30,0,Harvest,None,0,2,0,-1,0,1\r\n2=" + own + ",DTANK,0,32,31,192,Guard,None\r\n";
    std::string const old_format = "[Units]\r\n0=" + own + ",DTANK,255,3870,0,Guard,None\r\n";
    std::string const soldiers =
        "[Infantry]\r\n0=" + own + ",DEMOINF,256,30,30,2,Guard,64,None,0,-1,0,1,1\r\n1=" + other +
        ",DEMOINF,128,30,30,3,Guard,0,None\r\n2=" + own + ",DEMOINF,200,31,30,7,Guard\r\n";
    std::string const old_soldiers = "[Infantry]\r\n0=" + own + ",DEMOINF,255,3870,4,Guard,32\r\n";
    std::string const structures = "[Structures]\r\n0=" + own +
                                   ",DEMOBARR,256,34,34,0,None,1,0,1,0,1,None,None,None,0,0\r\n1=" + other +
                                   ",DEMOREFN,128,38,34,64,None\r\n2=" + own +
                                   ",DEMOWEAP,255,30,38,0,None,0,1,0,2,1,DEMOBARR,NOSUCH,None,1,1\r\n";
    std::string const old_structures = "[Structures]\r\n0=" + own + ",DEMOBARR,200,4386,0,None,1\r\n";
    std::string const flyers = "[Aircraft]\r\n0=" + own +
                               ",DHELI,256,30,30,64,Guard,None,0,-1,1,1\r\n1=" + other +
                               ",DHELI,100,31,31,0,Hunt,None\r\n2=" + own + ",DHELI,256,30,30,0,Guard\r\n";
    std::string const old_flyers = "[Aircraft]\r\n0=" + own + ",DHELI,255,3870,32,Guard,None,0,2\r\n";
    // Trains whose followers name each other, and one that follows itself.
    std::string const ring = "[Units]\r\n0=" + own +
                             ",DTANK,256,30,30,0,Guard,None,0,-1,0,1,1,1\r\n1=" + own +
                             ",DTANK,256,32,30,0,Guard,None,0,-1,0,0,1,1\r\n2=" + own +
                             ",DTANK,256,34,30,0,Guard,None,0,-1,0,2,1,1\r\n";
    // Upgrade fields naming whole buildings, a line off the map, unknown owners and types, and a
    // health at the end of the integers.
    std::string const crafted =
        "[Structures]\r\n0=" + own +
        ",DEMOBARR,256,34,34,0,None,0,0,1,3,0,DEMOWEAP,DEMOREFN,DEMOBARR,0,0\r\n1=" + own +
        ",DEMOBARR,256,-30000,70000,0,None\r\n2=Nobody,DEMOBARR,256,30,30,0,None\r\n3=" + own +
        ",NOSUCH,256,30,30,0,None\r\n4=" + own + ",DEMOREFN,-2147483648,38,38,0,None\r\n";
    return fuzz_texts({lines, old_format, "[Units]\r\n0=Nobody,DTANK,256,30,30\r\n", soldiers, old_soldiers,
                       flyers, old_flyers, structures, old_structures, ring, crafted});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // As many lines as the bytes hold, each naming a cell of the map, each naming the next.
    std::string const own = HouseTypes.Count() > 0 ? HouseTypes[0]->IDName : "Own";
    std::string many = "[Units]\r\n";
    for (int i = 0; many.size() < n; ++i) {
        many += std::to_string(i) + "=" + own + ",DTANK,256," + std::to_string(25 + i % 20) + "," +
                std::to_string(25 + (i / 20) % 20) + ",0,Guard,None,0,-1,0," + std::to_string(i + 1) +
                ",1,1\r\n";
    }
    return {{"counts: as many lines as the bytes hold", text(many)}};
}
