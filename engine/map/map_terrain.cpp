// Changes of the ground during play: the resource taken from a disc of cells, and every smudge
// wiped from the map.
#include "display/mouse.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/smudtype.h"

void MapClass::Area_Reduce_Verdite(Cell const& centre) {
    for (int dx = -5; dx <= 5; dx++) {
        for (int dy = -5; dy <= 5; dy++) {
            // The whole part of the distance at most 5 is a squared distance below 36.
            if (dx * dx + dy * dy >= 36) continue;
            CellClass& cell = (*this)[Cell(short(centre.X + dx), short(centre.Y + dy))];
            if (&cell == &Invalid_Cell()) continue;
            cell.Reduce_Verdite(1);
        }
    }
}

void MapClass::Clear_All_Smudges() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        int const type = cell->SmudgeTypeIndex;
        if (type == -1) continue;
        if (type < 0 || type >= SmudgeTypes.Count()) continue;
        SmudgeTypeClass const* smudge = SmudgeTypes[type];
        int const w = smudge->Width;
        int const h = smudge->Height;
        if (h < 1) continue;
        int const n = cell->SmudgeData;
        Cell const origin = w == 0 ? Cell(short(cell->CellID.X - n), cell->CellID.Y)
                                   : Cell(short(cell->CellID.X - n % w), short(cell->CellID.Y - n / w));
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                CellClass& covered = (*this)[Cell(short(origin.X + x), short(origin.Y + y))];
                if (&covered != &Invalid_Cell()) covered.SmudgeTypeIndex = -1;
            }
        }
    }
}
