// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

bool MapClass::Place_Random_Crate() {
    NOT_CARRIED("MapClass::Place_Random_Crate");
    return false;
}

bool MapClass::PlacePowerupCrate(Cell, CrateType) {
    NOT_CARRIED("MapClass::PlacePowerupCrate");
    return false;
}

bool MapClass::Remove_Crate(Cell const&) {
    NOT_CARRIED("MapClass::Remove_Crate");
    return false;
}

bool MapClass::Is_Tile_Cliff(IsometricTileType, int) {
    NOT_CARRIED("MapClass::Is_Tile_Cliff");
    return false;
}

int MapClass::Get_High_Ground_Mask(CellClass*) {
    NOT_CARRIED("MapClass::Get_High_Ground_Mask");
    return 0;
}

bool MapClass::Expand_High_Ground(CellClass*, int) {
    NOT_CARRIED("MapClass::Expand_High_Ground");
    return false;
}

bool MapClass::Place_Cliff(CellClass*, int) {
    NOT_CARRIED("MapClass::Place_Cliff");
    return false;
}

bool MapClass::Build_All_Cliffs(int, int) {
    NOT_CARRIED("MapClass::Build_All_Cliffs");
    return false;
}

bool MapClass::Pick_Random_Tile_Variant(IsometricTileType, int, int, int, bool&, bool) {
    NOT_CARRIED("MapClass::Pick_Random_Tile_Variant");
    return false;
}

int MapClass::Get_Max_Level() {
    NOT_CARRIED("MapClass::Get_Max_Level");
    return 0;
}

void MapClass::Lower_Max_Level(int) {
    NOT_CARRIED("MapClass::Lower_Max_Level");
}

int MapClass::Get_Water_Mask(CellClass*, int) {
    NOT_CARRIED("MapClass::Get_Water_Mask");
    return 0;
}

bool MapClass::Expand_Water(CellClass*, int, bool) {
    NOT_CARRIED("MapClass::Expand_Water");
    return false;
}

void MapClass::Prune_Water(CellClass*, int, bool) {
    NOT_CARRIED("MapClass::Prune_Water");
}

bool MapClass::Place_Shore(CellClass*, int, int, bool) {
    NOT_CARRIED("MapClass::Place_Shore");
    return false;
}

bool MapClass::Build_All_Shores(int, bool) {
    NOT_CARRIED("MapClass::Build_All_Shores");
    return false;
}

void MapClass::Collapse_Cliff(CellClass*) {
    NOT_CARRIED("MapClass::Collapse_Cliff");
}

void MapClass::Area_Reduce_Verdite(Cell const&) {
    NOT_CARRIED("MapClass::Area_Reduce_Verdite");
}

void MapClass::Clear_All_Smudges() {
    NOT_CARRIED("MapClass::Clear_All_Smudges");
}

bool CellClass::Draw_Placement_Cursor(Point2D const&, TRect<int> const&, bool) {
    NOT_CARRIED("CellClass::Draw_Placement_Cursor");
    return false;
}

void CellClass::Shimmer() {
    NOT_CARRIED("CellClass::Shimmer");
}

void CellClass::Cell_Color(RGBClass&, RGBClass&) const {
    NOT_CARRIED("CellClass::Cell_Color");
}

unsigned CellClass::Preview_Cell_Color(unsigned char&, bool) const {
    NOT_CARRIED("CellClass::Preview_Cell_Color");
    return 0;
}

bool CellClass::Goodie_Check(FootClass*) {
    NOT_CARRIED("CellClass::Goodie_Check");
    return false;
}

bool CellClass::Flag_Place(HousesType) {
    NOT_CARRIED("CellClass::Flag_Place");
    return false;
}

bool CellClass::Flag_Remove() {
    NOT_CARRIED("CellClass::Flag_Remove");
    return false;
}

bool CrateClass::Remove_It() {
    NOT_CARRIED("CrateClass::Remove_It");
    return false;
}

bool CrateClass::Create_Crate(Cell) {
    NOT_CARRIED("CrateClass::Create_Crate");
    return false;
}

bool CrateClass::Get_Crate(Cell) {
    NOT_CARRIED("CrateClass::Get_Crate");
    return false;
}

bool CrateClass::Put_Crate(Cell&) {
    NOT_CARRIED("CrateClass::Put_Crate");
    return false;
}

// ---- The resource's growth and spread, with the resource on cells. ----

// No queue is made before the growth system: none is met here.
// ---- Buildings and terrain objects in cells. ----

int Occupier_Passability(CellClass const&) {
    NOT_CARRIED("Occupier_Passability");
    return -1;
}
