// Helpers the building's own files share.
#pragma once

#include "foundation/defines.h"

class BuildingClass;
class CellClass;
class HouseClass;
class ObjectClass;
struct Cell;

namespace building_local {

// The map's own cell, or null for one outside it: the map's spare cell is never written.
CellClass* Real_Cell(int x, int y);

#if !TV2_EDITION_QM
// The base game brings the owner's fences and powered effects into line after a sale.
void Refresh_Owner_Buildings(HouseClass* house);
#endif

// The building joins or leaves the house's list of buildings and the role lists its type puts it
// on (a factory plant recomputes the house's costs).
void Join_House_Lists(BuildingClass& building, HouseClass& house);
void Leave_House_Lists(BuildingClass& building, HouseClass& house);
// The searchlight goes with the building that swept it.
void Delete_Spotlight(BuildingClass& building);
// The object kind a factory of the type kind makes.
RTTIType Made_Kind(RTTIType type_kind);

// Of the owner's idle prism towers in reach of `tower`, the nearest; the first of equally near.
BuildingClass* Find_Prism_Supporter(BuildingClass const& tower);

// The building's own turn on the techno's pointer answer over an object or a cell.
ActionType Object_Action(BuildingClass const& building, ObjectClass const* object, ActionType action);
ActionType Cell_Action(BuildingClass const& building, Cell const& cell, ActionType action);

} // namespace building_local
