// Stand-ins of the path finder until the locomotion subsystem is built; the cell numbering and
// the walk along a path are the real ones.
#include "display/mouse.h"
#include "foundation/standin.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "rmg/mapgen.h"

AStarClass Search;
unsigned SearchResetSizes[3] = {};
int SearchResetCount = 0;

void AStarClass::Update_Map_Dimensions(TRect<int> const& map_rect) {
    STAND_IN("AStarClass::Update_Map_Dimensions");
    MapCellStride = map_rect.Width + map_rect.Height + 1;
}

void AStarClass::Reset() {
    STAND_IN("AStarClass::Reset");
    for (int layer = 0; layer < 3; ++layer) SearchResetSizes[layer] = Map.SubzoneCount[layer];
    SearchResetCount++;
}

int Map_Cell_Count() {
    return 2 * Map.MapSize.Width * (Map.MapSize.Height + 4);
}

int Map_Cell_Index(Cell const& cell) {
    int const w = Map.MapSize.Width;
    return w * (cell.X + cell.Y - w - 1) + ((cell.X - cell.Y + w - 1) >> 1);
}

namespace {

// The exit of the tube that starts at a cell, (0, 0) without one; the tube record comes with the
// tunnel tubes, and until then no cell holds one.
Cell Tube_Exit(CellClass const& cell) {
    (void)cell.Get_Tunnel();
    return Cell(0, 0);
}

} // namespace

Cell Follow_Path(Cell const& start, int count, FacingType const* facings) {
    Cell at = start;
    for (int i = 0; i < count && facings != nullptr; ++i) {
        int const facing = facings[i];
        if (facing >= FACING_N && facing < FACING_COUNT) {
            at = Adjacent_Cell(at, FacingType(facing));
        } else if (facing == 8) {
            at = Tube_Exit(Map[at]);
        }
    }
    return at;
}
