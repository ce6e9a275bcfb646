// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

Cell MapClass::Nearby_Location(Cell const&, SpeedType, int, MZoneType, bool, Point2D, bool, bool, bool, bool,
                               Cell const&, bool, bool) const {
    NOT_CARRIED("MapClass::Nearby_Location");
    return CELL_NONE;
}

bool MapClass::Is_Area_Available(TRect<int> const&, int) {
    NOT_CARRIED("MapClass::Is_Area_Available");
    return false;
}

Cell MapClass::Closest_Passable_Cell(Cell const&, Cell const&) {
    NOT_CARRIED("MapClass::Closest_Passable_Cell");
    return CELL_NONE;
}

ObjectClass* MapClass::Close_Object(Coord const&) const {
    NOT_CARRIED("MapClass::Close_Object");
    return nullptr;
}

bool MapClass::Is_Something_Nearby(Cell const&, int) {
    NOT_CARRIED("MapClass::Is_Something_Nearby");
    return false;
}

Cell MapClass::Clip_To_Map(Cell const&) {
    NOT_CARRIED("MapClass::Clip_To_Map");
    return CELL_NONE;
}

Cell MapClass::Closest_Edge_Cell(Cell const&, bool) {
    NOT_CARRIED("MapClass::Closest_Edge_Cell");
    return CELL_NONE;
}

void MapClass::Find_Water_Cells_Around(Cell const*, int, int, MZoneType, int, DynamicVectorClass<Cell>*, int,
                                       int) {
    NOT_CARRIED("MapClass::Find_Water_Cells_Around");
}

void MapClass::RevealArea1(Coord const*, int, HouseClass*, int, bool, bool, bool, bool) {
    NOT_CARRIED("MapClass::RevealArea1");
}

void MapClass::RevealArea2(Coord const*, int, HouseClass*, int, bool, bool, bool, bool) {
    NOT_CARRIED("MapClass::RevealArea2");
}

void MapClass::RevealArea3(Coord const*, int, int, bool) {
    NOT_CARRIED("MapClass::RevealArea3");
}

void MapClass::Shroud_Gap_Area(Coord const&, int) {
    NOT_CARRIED("MapClass::Shroud_Gap_Area");
}

bool MapClass::Is_Shrouded(Coord const&) {
    NOT_CARRIED("MapClass::Is_Shrouded");
    return false;
}

bool MapClass::Is_Under_Fog(Coord const&) {
    NOT_CARRIED("MapClass::Is_Under_Fog");
    return false;
}

bool MapClass::Is_Fogged(Coord const&) {
    NOT_CARRIED("MapClass::Is_Fogged");
    return false;
}

void MapClass::Reveal_Nearby_Technos(CellClass*, HouseClass*, bool) {
    NOT_CARRIED("MapClass::Reveal_Nearby_Technos");
}

void MapClass::Reshroud(HouseClass*) {
    NOT_CARRIED("MapClass::Reshroud");
}

void MapClass::Shroud_The_Map(HouseClass*) {
    NOT_CARRIED("MapClass::Shroud_The_Map");
}

void MapClass::Reset_Shroud_All(HouseClass*) {
    NOT_CARRIED("MapClass::Reset_Shroud_All");
}

void MapClass::Reveal(HouseClass*) {
    NOT_CARRIED("MapClass::Reveal");
}

void MapClass::Reveal_The_Map(HouseClass*) {
    NOT_CARRIED("MapClass::Reveal_The_Map");
}

void MapClass::Init_Fog_System() {
    NOT_CARRIED("MapClass::Init_Fog_System");
}

CellClass* MapClass::Find_Nearby_Shroud(FootClass*) {
    NOT_CARRIED("MapClass::Find_Nearby_Shroud");
    return nullptr;
}

bool MapClass::Try_Open_Gate(FootClass*, Cell const&) {
    NOT_CARRIED("MapClass::Try_Open_Gate");
    return false;
}

void MapClass::Place_Wall(Cell const&, HouseClass*, BuildingTypeClass const*) {
    NOT_CARRIED("MapClass::Place_Wall");
}

void MapClass::Place_Firestorm_Wall(Cell const&, HouseClass*, BuildingTypeClass const*) {
    NOT_CARRIED("MapClass::Place_Firestorm_Wall");
}

Coord MapClass::Firestorm_On_Path(Coord const&, Coord const&, HouseClass*) {
    NOT_CARRIED("MapClass::Firestorm_On_Path");
    return COORD_NONE;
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

void CellClass::Occupy_Down(ObjectClass*, bool) {
    NOT_CARRIED("CellClass::Occupy_Down");
}

void CellClass::Occupy_Up(ObjectClass*, bool) {
    NOT_CARRIED("CellClass::Occupy_Up");
}

BuildingClass* CellClass::Cell_Building() const {
    NOT_CARRIED("CellClass::Cell_Building");
    return nullptr;
}

UnitClass* CellClass::Cell_Unit(bool) const {
    NOT_CARRIED("CellClass::Cell_Unit");
    return nullptr;
}

AircraftClass* CellClass::Cell_Aircraft(bool) const {
    NOT_CARRIED("CellClass::Cell_Aircraft");
    return nullptr;
}

InfantryClass* CellClass::Cell_Infantry(bool) const {
    NOT_CARRIED("CellClass::Cell_Infantry");
    return nullptr;
}

TerrainClass* CellClass::Cell_Terrain(bool) const {
    NOT_CARRIED("CellClass::Cell_Terrain");
    return nullptr;
}

ObjectClass* CellClass::Cell_Find_Object(RTTIType, bool) const {
    NOT_CARRIED("CellClass::Cell_Find_Object");
    return nullptr;
}

TechnoClass* CellClass::Cell_Techno(Point2D const&, bool, TechnoClass const*) const {
    NOT_CARRIED("CellClass::Cell_Techno");
    return nullptr;
}

ObjectClass* CellClass::Cell_Object(Point2D const&, bool) const {
    NOT_CARRIED("CellClass::Cell_Object");
    return nullptr;
}

int CellClass::Spot_Index(Coord const&) {
    NOT_CARRIED("CellClass::Spot_Index");
    return 0;
}

bool CellClass::Is_Spot_Free(int, bool) const {
    NOT_CARRIED("CellClass::Is_Spot_Free");
    return false;
}

Coord CellClass::Closest_Free_Spot(Coord const&, bool, bool, bool) const {
    NOT_CARRIED("CellClass::Closest_Free_Spot");
    return COORD_NONE;
}

void CellClass::Incoming(Coord const&, bool, bool, bool) {
    NOT_CARRIED("CellClass::Incoming");
}

void CellClass::Adjust_Threat(HousesType, int) {
    NOT_CARRIED("CellClass::Adjust_Threat");
}

unsigned CellClass::Occupation_Mask(HousesType) const {
    NOT_CARRIED("CellClass::Occupation_Mask");
    return 0;
}

bool CellClass::TryAssignJumpjet(FootClass*) {
    NOT_CARRIED("CellClass::TryAssignJumpjet");
    return false;
}

bool CellClass::Is_Occupied_Besides_Building() const {
    NOT_CARRIED("CellClass::Is_Occupied_Besides_Building");
    return false;
}

int CellClass::Occupier_Height() const {
    NOT_CARRIED("CellClass::Occupier_Height");
    return 0;
}

void CellClass::Force_New_Slope_For_Occupiers() {
    NOT_CARRIED("CellClass::Force_New_Slope_For_Occupiers");
}

FacingType CellClass::Bounce_Direction(Coord const&) const {
    NOT_CARRIED("CellClass::Bounce_Direction");
    return FACING_NONE;
}

bool CellClass::Can_Build_Here() const {
    NOT_CARRIED("CellClass::Can_Build_Here");
    return false;
}

bool CellClass::Can_Burrow_Here() const {
    NOT_CARRIED("CellClass::Can_Burrow_Here");
    return false;
}

void CellClass::Kill_Illegal_Occupiers(bool) {
    NOT_CARRIED("CellClass::Kill_Illegal_Occupiers");
}

bool CellClass::Is_Shrouded() const {
    NOT_CARRIED("CellClass::Is_Shrouded");
    return false;
}

bool CellClass::Is_Fogged() const {
    NOT_CARRIED("CellClass::Is_Fogged");
    return false;
}

void CellClass::Unshroud() {
    NOT_CARRIED("CellClass::Unshroud");
}

void CellClass::IncreaseShroudCounter() {
    NOT_CARRIED("CellClass::IncreaseShroudCounter");
}

void CellClass::ReduceShroudCounter() {
    NOT_CARRIED("CellClass::ReduceShroudCounter");
}

bool CellClass::Is_Cloaked(HousesType) const {
    NOT_CARRIED("CellClass::Is_Cloaked");
    return false;
}

void CellClass::Cloaked_By(HousesType) {
    NOT_CARRIED("CellClass::Cloaked_By");
}

void CellClass::Uncloaked_By(HousesType) {
    NOT_CARRIED("CellClass::Uncloaked_By");
}

bool CellClass::Is_Sensed(HousesType) const {
    NOT_CARRIED("CellClass::Is_Sensed");
    return false;
}

void CellClass::Sensed_By(HousesType) {
    NOT_CARRIED("CellClass::Sensed_By");
}

void CellClass::Unsensed_By(HousesType) {
    NOT_CARRIED("CellClass::Unsensed_By");
}

bool CellClass::Is_Disguise_Sensed(HousesType) const {
    NOT_CARRIED("CellClass::Is_Disguise_Sensed");
    return false;
}

void CellClass::Disguise_Sensed_By(HousesType) {
    NOT_CARRIED("CellClass::Disguise_Sensed_By");
}

void CellClass::Disguise_Unsensed_By(HousesType) {
    NOT_CARRIED("CellClass::Disguise_Unsensed_By");
}

void CellClass::Fog_Cell() {
    NOT_CARRIED("CellClass::Fog_Cell");
}

void CellClass::Unfog_Cell() {
    NOT_CARRIED("CellClass::Unfog_Cell");
}

void CellClass::Remove_Fogged_Objects() {
    NOT_CARRIED("CellClass::Remove_Fogged_Objects");
}

void CellClass::Draw_Shroud_And_Fog(Point2D const&, TRect<int> const&) {
    NOT_CARRIED("CellClass::Draw_Shroud_And_Fog");
}

void CellClass::Draw_Shroud_Or_Fog_Shape(Point2D const&, TRect<int> const&, int) {
    NOT_CARRIED("CellClass::Draw_Shroud_Or_Fog_Shape");
}

void CellClass::Draw_Fog_Shape(Point2D const&, TRect<int> const&, int) {
    NOT_CARRIED("CellClass::Draw_Fog_Shape");
}

bool CellClass::Is_Near_Tunnel_NW() const {
    NOT_CARRIED("CellClass::Is_Near_Tunnel_NW");
    return false;
}

bool CellClass::Is_Near_Tunnel_ES() const {
    NOT_CARRIED("CellClass::Is_Near_Tunnel_ES");
    return false;
}

bool CellClass::Draw_Placement_Cursor(Point2D const&, TRect<int> const&, bool) {
    NOT_CARRIED("CellClass::Draw_Placement_Cursor");
    return false;
}

void CellClass::Shimmer() {
    NOT_CARRIED("CellClass::Shimmer");
}

bool CellClass::Should_Draw_As_Cloaked(HousesType) const {
    NOT_CARRIED("CellClass::Should_Draw_As_Cloaked");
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
