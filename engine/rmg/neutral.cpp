// Tech buildings that belong to no player: a random type of the rules' list on a random cell whose
// whole foundation is flat, clear, free, visible and unprotected ground.
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"

namespace {

int const PLACE_ATTEMPTS = 100;

HouseClass* Neutral_House() {
    int const country = HouseTypeClass::From_Name("Neutral");
    HouseClass* house = country >= 0 ? House_From_HousesType(HousesType(country)) : nullptr;
    if (house == nullptr) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "rmg: no \"Neutral\" house; no neutral building is placed\n");
        }
    }
    return house;
}

int Tech_Building_Count() {
    return Rule != nullptr ? Rule->NeutralTechBuildings.Count() : 0;
}

// A new building in limbo of a drawn type; none, and no draw, without a list or an owner.
BuildingClass* Make_Tech_Building(HouseClass* house) {
    int const count = Tech_Building_Count();
    if (count == 0 || house == nullptr) return nullptr;
    BuildingTypeClass const* type = Rule->NeutralTechBuildings[int(Pick_Random_UInt(0, unsigned(count - 1)))];
    if (type == nullptr) return nullptr;
    return new BuildingClass(const_cast<BuildingTypeClass*>(type), house);
}

bool Foundation_Fits(BuildingTypeClass const& type, Cell const& at) {
    int const level = Map[at].Level;
    for (Cell const* offset = type.Occupy_List(true); *offset != CELL_LIST_END; offset++) {
        Cell const cell{short(at.X + offset->X), short(at.Y + offset->Y)};
        if (!Map.In_Local_Radar(cell, true)) return false;
        CellClass const& here = Map[cell];
        if (here.OccupierPtr != nullptr || !here.Is_Tile_Clear() || here.Level != level ||
            here.Land == LAND_ROCK)
            return false;
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
        if (record != nullptr && record->IsInviolate) return false;
    }
    return true;
}

bool Try_Place(BuildingClass* building, Cell const& at) {
    if (!Foundation_Fits(*building->Class, at)) return false;
    return building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0});
}

} // namespace

#if TV2_EDITION_QM
void MapRegionClass::Place_Neutral_Building() {
#else
void MapRegionClass::Place_Neutral_Tech_Building() {
#endif
    BuildingClass* building = Make_Tech_Building(Neutral_House());
    if (building == nullptr) return;
    for (int attempt = 0; attempt < PLACE_ATTEMPTS && Cells.Count() > 0; attempt++) {
        Cell const at = Cells[int(Pick_Random_UInt(0, unsigned(Cells.Count() - 1)))];
        if (Try_Place(building, at)) return;
    }
    delete building;
}

void MapGeneratorClass::Generate_Neutral_Buildings() {
    if (Settings.MapType == 2) {
        unsigned const rounds = Pick_Random_UInt(0, 2);
        for (unsigned round = 0; round < rounds; round++) {
            for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
                MapRegionClass* region = MapRegionClass::MapRegions[i];
                if (region->StartPoints < 1) continue;
#if TV2_EDITION_QM
                region->Place_Neutral_Building();
#else
                region->Place_Neutral_Tech_Building();
#endif
            }
        }
        return;
    }
    HouseClass* house = Neutral_House();
    unsigned const count = Pick_Random_UInt(0, 4);
    for (unsigned n = 0; n < count; n++) {
        BuildingClass* building = Make_Tech_Building(house);
        if (building == nullptr) continue;
        bool placed = false;
        for (int attempt = 0; attempt < PLACE_ATTEMPTS && !placed; attempt++)
            placed = Try_Place(building, MapRegionClass::Pick_Random_Clear_Map_Cell());
        if (!placed) delete building;
    }
}
