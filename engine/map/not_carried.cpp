// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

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

bool MapClass::Damage_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Bridge");
    return false;
}

bool MapClass::Damage_High_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Damage_High_Bridge");
    return false;
}

bool MapClass::Damage_Train_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Train_Bridge");
    return false;
}

void MapClass::Internal_Damage_High_Bridge_EW_BottomRight(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_High_Bridge_EW_BottomRight");
}

void MapClass::Internal_Damage_High_Bridge_EW_TopLeft(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_High_Bridge_EW_TopLeft");
}

void MapClass::Internal_Damage_High_Bridge_NS_BottomLeft(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_High_Bridge_NS_BottomLeft");
}

void MapClass::Internal_Damage_High_Bridge_NS_TopRight(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_High_Bridge_NS_TopRight");
}

void MapClass::Internal_Damage_Train_Bridge_EW_BottomRight(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_Train_Bridge_EW_BottomRight");
}

void MapClass::Internal_Damage_Train_Bridge_EW_TopLeft(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_Train_Bridge_EW_TopLeft");
}

void MapClass::Internal_Damage_Train_Bridge_NS_BottomLeft(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_Train_Bridge_NS_BottomLeft");
}

void MapClass::Internal_Damage_Train_Bridge_NS_TopRight(Cell const&) {
    NOT_CARRIED("MapClass::Internal_Damage_Train_Bridge_NS_TopRight");
}

void MapClass::Internal_Destroy_High_Bridge_EW_BottomRight(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_High_Bridge_EW_BottomRight");
}

void MapClass::Internal_Destroy_High_Bridge_EW_TopLeft(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_High_Bridge_EW_TopLeft");
}

void MapClass::Internal_Destroy_High_Bridge_NS_BottomLeft(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_High_Bridge_NS_BottomLeft");
}

void MapClass::Internal_Destroy_High_Bridge_NS_TopRight(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_High_Bridge_NS_TopRight");
}

void MapClass::Internal_Destroy_Train_Bridge_EW_BottomRight(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_Train_Bridge_EW_BottomRight");
}

void MapClass::Internal_Destroy_Train_Bridge_EW_TopLeft(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_Train_Bridge_EW_TopLeft");
}

void MapClass::Internal_Destroy_Train_Bridge_NS_BottomLeft(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_Train_Bridge_NS_BottomLeft");
}

void MapClass::Internal_Destroy_Train_Bridge_NS_TopRight(Cell const&, FacingType) {
    NOT_CARRIED("MapClass::Internal_Destroy_Train_Bridge_NS_TopRight");
}

void MapClass::Destroy_High_Bridge_Connections(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_High_Bridge_Connections");
}

void MapClass::Destroy_Train_Bridge_Connections(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Train_Bridge_Connections");
}

bool MapClass::Destroy_High_Bridge_Span(Cell const&, FacingType, TRect<int>*) {
    NOT_CARRIED("MapClass::Destroy_High_Bridge_Span");
    return false;
}

bool MapClass::Destroy_Train_Bridge_Span(Cell const&, FacingType, TRect<int>*) {
    NOT_CARRIED("MapClass::Destroy_Train_Bridge_Span");
    return false;
}

void MapClass::Spring_Bridge_Destruction_Triggers(Cell, Cell) {
    NOT_CARRIED("MapClass::Spring_Bridge_Destruction_Triggers");
}

void MapClass::Repair_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Bridge");
}

void MapClass::Repair_Train_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Train_Bridge");
}

void MapClass::Repair_High_Bridge_Span(CellClass*, FacingType, TRect<int>*) {
    NOT_CARRIED("MapClass::Repair_High_Bridge_Span");
}

void MapClass::Repair_Train_Bridge_Span(CellClass*, FacingType, TRect<int>*) {
    NOT_CARRIED("MapClass::Repair_Train_Bridge_Span");
}

bool MapClass::Can_Repair_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Can_Repair_Bridge");
    return false;
}

int MapClass::Get_Low_Bridge_EW_Neighbor_Mask(Cell const&) {
    NOT_CARRIED("MapClass::Get_Low_Bridge_EW_Neighbor_Mask");
    return 0;
}

int MapClass::Get_Low_Bridge_NS_Neighbor_Mask(Cell const&) {
    NOT_CARRIED("MapClass::Get_Low_Bridge_NS_Neighbor_Mask");
    return 0;
}

int MapClass::Get_Low_Bridge2_EW_Neighbor_Mask(Cell const&) {
    NOT_CARRIED("MapClass::Get_Low_Bridge2_EW_Neighbor_Mask");
    return 0;
}

int MapClass::Get_Low_Bridge2_NS_Neighbor_Mask(Cell const&) {
    NOT_CARRIED("MapClass::Get_Low_Bridge2_NS_Neighbor_Mask");
    return 0;
}

bool MapClass::Damage_Low_Bridge(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge");
    return false;
}

bool MapClass::Damage_Low_Bridge2(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge2");
    return false;
}

bool MapClass::Damage_Low_Bridge_EW(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge_EW");
    return false;
}

bool MapClass::Damage_Low_Bridge_NS(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge_NS");
    return false;
}

bool MapClass::Damage_Low_Bridge2_EW(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge2_EW");
    return false;
}

bool MapClass::Damage_Low_Bridge2_NS(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge2_NS");
    return false;
}

void MapClass::Damage_Low_Bridge_Piece_EW(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge_Piece_EW");
}

void MapClass::Damage_Low_Bridge_Piece_NS(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge_Piece_NS");
}

void MapClass::Damage_Low_Bridge2_Piece_EW(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge2_Piece_EW");
}

void MapClass::Damage_Low_Bridge2_Piece_NS(Cell const&) {
    NOT_CARRIED("MapClass::Damage_Low_Bridge2_Piece_NS");
}

void MapClass::Spring_Low_Bridge_Destroyed_EW(Cell) {
    NOT_CARRIED("MapClass::Spring_Low_Bridge_Destroyed_EW");
}

void MapClass::Spring_Low_Bridge_Destroyed_NS(Cell) {
    NOT_CARRIED("MapClass::Spring_Low_Bridge_Destroyed_NS");
}

void MapClass::Spring_Low_Bridge2_Destroyed_EW(Cell) {
    NOT_CARRIED("MapClass::Spring_Low_Bridge2_Destroyed_EW");
}

void MapClass::Spring_Low_Bridge2_Destroyed_NS(Cell) {
    NOT_CARRIED("MapClass::Spring_Low_Bridge2_Destroyed_NS");
}

void MapClass::DestroyWoodBridgeAt(Cell const&) {
    NOT_CARRIED("MapClass::DestroyWoodBridgeAt");
}

void MapClass::DestroyConcreteBridgeAt(Cell const&) {
    NOT_CARRIED("MapClass::DestroyConcreteBridgeAt");
}

void MapClass::Destroy_Low_Bridge_Span(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge_Span");
}

void MapClass::Destroy_Low_Bridge2_Span(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge2_Span");
}

void MapClass::Destroy_Low_Bridge_EW(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge_EW");
}

void MapClass::Destroy_Low_Bridge_NS(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge_NS");
}

void MapClass::Destroy_Low_Bridge2_EW(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge2_EW");
}

void MapClass::Destroy_Low_Bridge2_NS(Cell const&) {
    NOT_CARRIED("MapClass::Destroy_Low_Bridge2_NS");
}

void MapClass::Repair_Low_Bridge_Span(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge_Span");
}

void MapClass::Repair_Low_Bridge2_Span(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge2_Span");
}

void MapClass::Repair_Low_Bridge_EW(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge_EW");
}

void MapClass::Repair_Low_Bridge_NS(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge_NS");
}

void MapClass::Repair_Low_Bridge2_EW(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge2_EW");
}

void MapClass::Repair_Low_Bridge2_NS(Cell const&) {
    NOT_CARRIED("MapClass::Repair_Low_Bridge2_NS");
}

bool CellClass::Draw_Placement_Cursor(Point2D const&, TRect<int> const&, bool) {
    NOT_CARRIED("CellClass::Draw_Placement_Cursor");
    return false;
}

void CellClass::Shimmer() {
    NOT_CARRIED("CellClass::Shimmer");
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

// ---- The resource's growth and spread, with the resource on cells. ----

// No queue is made before the growth system: none is met here.
// ---- Buildings and terrain objects in cells. ----

int Occupier_Passability(CellClass const&) {
    NOT_CARRIED("Occupier_Passability");
    return -1;
}
