// Helpers the building's own files share.
#pragma once

class CellClass;
class HouseClass;

namespace building_local {

// The map's own cell, or null for one outside it: the map's spare cell is never written.
CellClass* Real_Cell(int x, int y);

#if !TV2_EDITION_QM
// The base game brings the owner's fences and powered effects into line after a sale.
void Refresh_Owner_Buildings(HouseClass* house);
#endif

} // namespace building_local
