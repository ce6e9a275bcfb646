// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

void MapClass::Place_Wall(Cell const&, HouseClass*, BuildingTypeClass const*) {
    NOT_CARRIED("MapClass::Place_Wall");
}

void MapClass::Place_Firestorm_Wall(Cell const&, HouseClass*, BuildingTypeClass const*) {
    NOT_CARRIED("MapClass::Place_Firestorm_Wall");
}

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

void CellClass::Set_Under_Rail_Bridge(FacingType, bool) {
    NOT_CARRIED("CellClass::Set_Under_Rail_Bridge");
}

void CellClass::Destroy_Bridge() {
    NOT_CARRIED("CellClass::Destroy_Bridge");
}

void CellClass::On_Bridge_Collapse() {
    NOT_CARRIED("CellClass::On_Bridge_Collapse");
}

bool CellClass::Is_Near_Tunnel_NW() const {
    NOT_CARRIED("CellClass::Is_Near_Tunnel_NW");
    return false;
}

bool CellClass::Is_Near_Tunnel_ES() const {
    NOT_CARRIED("CellClass::Is_Near_Tunnel_ES");
    return false;
}

void CellClass::Cell_Color(RGBClass&, RGBClass&) const {
    NOT_CARRIED("CellClass::Cell_Color");
}

unsigned CellClass::Preview_Cell_Color(unsigned char&, bool) const {
    NOT_CARRIED("CellClass::Preview_Cell_Color");
    return 0;
}

int CellClass::Verdite_Type_Here() const {
    NOT_CARRIED("CellClass::Verdite_Type_Here");
    return 0;
}

int CellClass::Verdite_Value() const {
    NOT_CARRIED("CellClass::Verdite_Value");
    return 0;
}

char const* CellClass::Verdite_Name() const {
    NOT_CARRIED("CellClass::Verdite_Name");
    return nullptr;
}

bool CellClass::Place_Verdite(int, int) {
    NOT_CARRIED("CellClass::Place_Verdite");
    return false;
}

bool CellClass::Can_Verdite_Germinate(void const*) const {
    NOT_CARRIED("CellClass::Can_Verdite_Germinate");
    return false;
}

bool CellClass::Can_Verdite_Grow() const {
    NOT_CARRIED("CellClass::Can_Verdite_Grow");
    return false;
}

bool CellClass::Grow_Verdite() {
    NOT_CARRIED("CellClass::Grow_Verdite");
    return false;
}

bool CellClass::Can_Verdite_Spread() const {
    NOT_CARRIED("CellClass::Can_Verdite_Spread");
    return false;
}

bool CellClass::Spread_Verdite(bool) {
    NOT_CARRIED("CellClass::Spread_Verdite");
    return false;
}

int CellClass::Reduce_Verdite(int) {
    NOT_CARRIED("CellClass::Reduce_Verdite");
    return 0;
}

int CellClass::Verdite_Adjust(bool) {
    NOT_CARRIED("CellClass::Verdite_Adjust");
    return 0;
}

int CellClass::Reduce_Weed() {
    NOT_CARRIED("CellClass::Reduce_Weed");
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

int CellClass::Get_Vein_Frame() const {
    NOT_CARRIED("CellClass::Get_Vein_Frame");
    return 0;
}

bool CellClass::Can_Place_Veins() const {
    NOT_CARRIED("CellClass::Can_Place_Veins");
    return false;
}

void CellClass::Place_Veins() {
    NOT_CARRIED("CellClass::Place_Veins");
}

void CellClass::Redraw_Veins() {
    NOT_CARRIED("CellClass::Redraw_Veins");
}

void CellClass::Trigger_Veins() {
    NOT_CARRIED("CellClass::Trigger_Veins");
}

bool CellClass::Has_Wall_Or_Gate(int, FacingType) const {
    NOT_CARRIED("CellClass::Has_Wall_Or_Gate");
    return false;
}

void CellClass::Wall_Update(bool) {
    NOT_CARRIED("CellClass::Wall_Update");
}

bool CellClass::Reduce_Wall(int) {
    NOT_CARRIED("CellClass::Reduce_Wall");
    return false;
}

void CellClass::Set_Wall_Owner() {
    NOT_CARRIED("CellClass::Set_Wall_Owner");
}

BuildingClass* CellClass::Get_Gate() const {
    NOT_CARRIED("CellClass::Get_Gate");
    return nullptr;
}

#if TV2_EDITION_QM
int MapClass::Overpass(bool) {
    NOT_CARRIED("MapClass::Overpass");
    return 0;
}

#else
int MapClass::Overpass() {
    NOT_CARRIED("MapClass::Overpass");
    return 0;
}
#endif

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

void VerditeClass::Init_Verdite_Growth_System() {
    NOT_CARRIED("VerditeClass::Init_Verdite_Growth_System");
}

void VerditeClass::Init_Verdite_Spread_System() {
    NOT_CARRIED("VerditeClass::Init_Verdite_Spread_System");
}

void VerditeClass::Clear_Spread_State(Cell const&) {
    NOT_CARRIED("VerditeClass::Clear_Spread_State");
}

void VerditeClass::Growth_AI() {
    NOT_CARRIED("VerditeClass::Growth_AI");
}

void VerditeClass::Spread_AI() {
    NOT_CARRIED("VerditeClass::Spread_AI");
}

void VerditeClass::Init_Spread() {
    NOT_CARRIED("VerditeClass::Init_Spread");
}

void VerditeClass::Init_Growth() {
    NOT_CARRIED("VerditeClass::Init_Growth");
}

void VerditeClass::Recalc_Spread() {
    NOT_CARRIED("VerditeClass::Recalc_Spread");
}

void VerditeClass::Recalc_Growth() {
    NOT_CARRIED("VerditeClass::Recalc_Growth");
}

void VerditeClass::Queue_Spread(Cell const&) {
    NOT_CARRIED("VerditeClass::Queue_Spread");
}

void VerditeClass::Queue_Growth(Cell const&) {
    NOT_CARRIED("VerditeClass::Queue_Growth");
}

// No queue is made before the growth system: none is met here.
void Free_Verdite_Queue(PriorityQueueClass<CellNode>*& queue) {
    NOT_CARRIED("Free_Verdite_Queue");
    queue = nullptr;
}

// ---- Buildings and terrain objects in cells. ----

int Occupier_Passability(CellClass const&) {
    NOT_CARRIED("Occupier_Passability");
    return -1;
}
