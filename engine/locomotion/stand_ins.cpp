// Stand-ins of the path finder until the locomotion subsystem is built; the cell numbering is
// the real one.
#include "display/mouse.h"
#include "foundation/standin.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "rmg/mapgen.h"

AStarClass Search;

void AStarClass::Update_Map_Dimensions(TRect<int> const& map_rect) {
    STAND_IN("AStarClass::Update_Map_Dimensions");
    MapCellStride = map_rect.Width + map_rect.Height + 1;
}

void AStarClass::Reset() {
    STAND_IN("AStarClass::Reset");
}

int Map_Cell_Count() {
    return 2 * Map.MapSize.Width * (Map.MapSize.Height + 4);
}

int Map_Cell_Index(Cell const& cell) {
    int const w = Map.MapSize.Width;
    return w * (cell.X + cell.Y - w - 1) + ((cell.X - cell.Y + w - 1) >> 1);
}

// No foot object has a locomotor yet, so none holds a cell.
void Locomotor_Release_Occupation(FootClass*) {
    STAND_IN("Locomotor_Release_Occupation");
}
