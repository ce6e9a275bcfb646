// A town's civilian buildings on its pavement and its vehicles and people in its streets, all of
// the neutral house.
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "originalglobals.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/urban.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Turns names from two tables into neutral buildings, vehicles and infantry standing on a town's
// cells. Both generator methods look a drawn name up as a type, create the object off the map and
// offer it random cells from the list until Unlimbo accepts one. An object still without a place
// after 60 picks is deleted. Both turn down a cell that has an occupier, so the town shares its
// room through the map itself.
char const* UrbanBuildingNames[URBAN_BUILDING_NAME_COUNT] = {
    "CITY01", "CITY02", "CITY03", "CITY04", "CITY05", "CITY06", "CITY07", "CITY08", "CITY09",
    "CITY10", "CITY11", "CITY12", "CITY13", "CITY14", "CITY15", "CITY16", "CITY17", "CITY18"};
// Position decides the class: Generate_Urban_Units looks an index below URBAN_INFANTRY_NAMES up as
// infantry and the others as vehicles, so a new name must go into the right part of the row.
char const* UrbanUnitNames[URBAN_UNIT_NAME_COUNT] = {"CIV1", "CIV2", "CIV3", "PICK", "WINI", "BUS", "CAR"};
#if TV2_EDITION_QM
// The expansion's tables are its executable's pointers to its own names; these are the base game's.
TV2_ORIGINAL_GLOBAL(UrbanBuildingNames, 4 * URBAN_BUILDING_NAME_COUNT, 2)
TV2_ORIGINAL_GLOBAL(UrbanUnitNames, 4 * URBAN_UNIT_NAME_COUNT, 2)
#endif

namespace {

// Null when the type or its house is missing, and callers then place nothing. The message is
// printed once per run, however many towns ask.
HouseClass* Urban_Neutral_House() {
    int const country = HouseTypeClass::From_Name("Neutral");
    HouseClass* house = country >= 0 ? House_From_HousesType(HousesType(country)) : nullptr;
    if (house == nullptr) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "rmg: no \"Neutral\" house; a town stays empty\n");
        }
    }
    return house;
}

// The 128 is half a cell of 256: cell X 3 gives 3 * 256 + 128 = 896.
Coord Urban_Centre(Cell const& cell) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

// The list must not be empty: a count of 0 would turn the upper bound into the largest unsigned
// number. Both callers return before this can happen.
Cell Urban_Pick(DynamicVectorClass<Cell> const& list) {
    return list[int(Pick_Random_UInt(0, unsigned(list.Count() - 1)))];
}

// Tests the whole footprint, not just the cell `at`: the offsets run up to CELL_LIST_END, and one
// unfit cell refuses the place.
bool Urban_Foundation_Fits(BuildingTypeClass const& type, Cell const& at) {
    for (Cell const* offset = type.Occupy_List(true); *offset != CELL_LIST_END; offset++) {
        Cell const cell(short(at.X + offset->X), short(at.Y + offset->Y));
        CellClass const& here = Map[cell];
        if (!here.Is_Tile_Pavement() && !here.Is_Tile_Misc_Pavement()) return false;
        if (here.OccupierPtr != nullptr || here.Land == LAND_ROCK) return false;
        if (!Map.In_Local_Radar(cell, true)) return false;
    }
    return true;
}

} // namespace

void MapGeneratorClass::Generate_Urban_Buildings(DynamicVectorClass<Cell> const& list) {
    int const count = list.Count();
    // For 100 cells the draw is 5 to 10; a 7 gives a target of 3 buildings and 6 attempts. A list
    // under 20 cells draws at most 1 and so gets no building.
    int const e = int(Pick_Random_UInt(unsigned(count / 20), unsigned(count / 10)));
    int const target = e / 2;
    int const attempts = e & ~1;
    DynamicVectorClass<char const*> names;
    names.Set_Growth_Step(10);
    for (char const* name : UrbanBuildingNames) names.Add(name);
    HouseClass* house = Urban_Neutral_House();
    // The empty list leaves here too, since its draw is 0.
    if (e < 2 || house == nullptr) return;
    int placed = 0;
    for (int attempt = 0; placed < target && attempt < attempts && names.Count() >= 2; attempt++) {
        int const type =
            BuildingTypeClass::From_Name(names[int(Pick_Random_UInt(0, unsigned(names.Count() - 1)))]);
        if (type < 0) continue;
        BuildingTypeClass const& kind = *BuildingTypes[type];
        BuildingClass* building = new BuildingClass(BuildingTypes[type], house);
        bool stands = false;
        for (int t = 0; t < 60 && !stands; t++) {
            Cell const at = Urban_Pick(list);
            if (!Urban_Foundation_Fits(kind, at)) continue;
            // Unlimbo can still refuse a footprint that passed the test, so its answer decides
            // whether the building stands.
            stands = building->Unlimbo(Urban_Centre(at), DirType{0, 0});
        }
        if (!stands) {
            delete building;
            continue;
        }
        building->Strength = kind.Strength;
        building->PredictedStrength = kind.Strength;
        building->Mark(MARK_CHANGE);
        placed++;
    }
}

void MapGeneratorClass::Generate_Urban_Units(DynamicVectorClass<Cell> const& list) {
    HouseClass* house = Urban_Neutral_House();
    if (house == nullptr) return;
    int const target = int(Pick_Random_UInt(1, 5));
    // No cell to stand on: every try would pick from nothing.
    if (list.Count() == 0) return;
    int placed = 0;
    // Twice the target bounds the work: unknown names and objects without a place use up attempts
    // too.
    for (int attempt = 0; placed < target && attempt < 2 * target; attempt++) {
        int const k = int(Pick_Random_UInt(0, URBAN_UNIT_NAME_COUNT - 1));
        TechnoClass* object = nullptr;
        int strength = 0;
        if (k < URBAN_INFANTRY_NAMES) {
            int const type = InfantryTypeClass::From_Name(UrbanUnitNames[k]);
            if (type < 0) continue;
            object = new InfantryClass(InfantryTypes[type], house);
            strength = InfantryTypes[type]->Strength;
        } else {
            int const type = UnitTypeClass::From_Name(UrbanUnitNames[k]);
            if (type < 0) continue;
            object = new UnitClass(UnitTypes[type], house);
            strength = UnitTypes[type]->Strength;
        }
        bool stands = false;
        for (int t = 0; t < 60 && !stands; t++) {
            Cell const at = Urban_Pick(list);
            // Units need no pavement, just a free cell inside the playable area.
            if (!Map.In_Local_Radar(at, true) || Map[at].OccupierPtr != nullptr) continue;
            int const facing = int(Pick_Random_UInt(0, 7));
            // Eight facings are spread over 256 steps: 3 becomes 96. A refusal moves on to another
            // cell with a new facing.
            if (!object->Unlimbo(Urban_Centre(at), DirType::From_Dir256(Dir256(facing * 32)))) continue;
            object->Strength = strength;
            object->PredictedStrength = strength;
            object->Mark(MARK_CHANGE);
            stands = true;
        }
        if (!stands) delete object;
        placed += stands ? 1 : 0;
    }
}
