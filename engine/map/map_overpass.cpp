// The map-wide passes over what lies in cells: the pass after a map is loaded or made (light,
// tag lines, resource value, wall owners) and the filling of wall lines between two segments.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "triggers/tag.h"

namespace {

// A tag line stops at the cell table: the dummy cell is never marked.
void Mark_Line(CellClass const& cell, bool horizontal) {
    // CellBounds gives the first X and Y, then the X and Y counts, so the line runs the full
    // extent along one axis while the cell fixes the other.
    int const first = horizontal ? Map.CellBounds[0] : Map.CellBounds[1];
    int const count = horizontal ? Map.CellBounds[2] : Map.CellBounds[3];
    for (int i = 0; i < count; ++i) {
        int const x = horizontal ? first + i : cell.CellID.X;
        int const y = horizontal ? cell.CellID.Y : first + i;
        // X needs a test of its own because slots run row after row: X equal to MAP_CELL_W on row
        // 3 would give the slot of X 0 on row 4. Too large a Y is caught by the slot test below.
        if (x < 0 || y < 0 || x >= MapClass::MAP_CELL_W) continue;
        int const slot = x + y * MapClass::MAP_CELL_W;
        if (slot >= Map.Cells.VectorMax || Map.Cells.Vector[slot] == nullptr) continue;
        Map.Cells.Vector[slot]->Flags |=
            horizontal ? CellClass::FLAG_HORIZONTAL_TAG_LINE : CellClass::FLAG_VERTICAL_TAG_LINE;
    }
}

int Overpass_Pass(bool adjust) {
    // Old line flags are cleared in a walk of their own. A tag met in the main walk marks cells
    // that walk has yet to reach, and clearing them there would wipe the marks.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->Flags &= ~unsigned(CellClass::FLAG_HORIZONTAL_TAG_LINE | CellClass::FLAG_VERTICAL_TAG_LINE);
    }
    int total = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->ReservedObject = nullptr;
        cell->Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
        cell->Flags &= ~unsigned(CellClass::FLAG_VEIN_ATTACK);
        if (cell->Tag != nullptr) {
            if (cell->Tag->Is_Cross_Horizontal())
                Mark_Line(*cell, true);
            else if (cell->Tag->Is_Cross_Vertical())
                Mark_Line(*cell, false);
        }
        int const value = adjust ? cell->Verdite_Adjust(false) : cell->Verdite_Value();
        cell->Recalc_Attributes(-1);
        int const t = cell->OverlayTypeIndex;
        if (t >= 0 && t < OverlayTypes.Count() && OverlayTypes[t]->IsWall) cell->Set_Wall_Owner();
        total += value;
    }
    return total;
}

// Completes a straight line from `cell` to a segment of the same wall within reach.
template <class IsSegment>
void Fill_Wall(Cell const& cell, HouseClass* house, BuildingTypeClass const* type, IsSegment is_segment) {
    // The range in whole cells. GuardRange 1280 gives a reach of 5: a segment up to five cells
    // away is found, with at most four cells filled between. A reach of 1 sees only the adjacent
    // cell and so fills nothing.
    int const reach = type->GuardRange / 256;
    if (reach < 1) return;
    for (FacingType f : {FACING_N, FACING_E, FACING_S, FACING_W}) {
        int n = 0;
        Cell at = cell;
        for (;;) {
            at = Adjacent_Cell(at, f);
            CellClass& step = Map[at];
            if (is_segment(step)) {
                Cell c = cell;
                for (int i = 0; i < n; ++i) {
                    c = Adjacent_Cell(c, f);
                    ObjectClass* segment = type->Create_One_Of(house);
                    if (segment != nullptr)
                        segment->Unlimbo(Coord(c.X * 256 + 128, c.Y * 256 + 128, 0), DirType{0, 0});
                }
                break;
            }
            // Tested after the segment check, so the segment that ends the line need not be clear
            // ground itself. One blocked cell gives up this facing before anything has been placed
            // in it.
            if (!step.Is_Clear_To_Build(type->SpeedType, type, house) || n + 1 >= reach) break;
            ++n;
        }
    }
}

} // namespace

#if TV2_EDITION_QM
int MapClass::Overpass(bool adjust) {
    return Overpass_Pass(adjust);
}
#else
int MapClass::Overpass() {
    return Overpass_Pass(true);
}
#endif

void MapClass::Place_Wall(Cell const& cell, HouseClass* house, BuildingTypeClass const* type) {
    if (type == nullptr || type->ToOverlay == nullptr) return;
    int const overlay = type->ToOverlay->Fetch_Heap_ID();
    // With a null house, only wall whose WallOwner is HOUSE_NONE can end the line.
    int const owner = house != nullptr ? house->ID : HOUSE_NONE;
    Fill_Wall(cell, house, type,
              [&](CellClass const& c) { return c.OverlayTypeIndex == overlay && c.WallOwner == owner; });
}

void MapClass::Place_Firestorm_Wall(Cell const& cell, HouseClass* house, BuildingTypeClass const* type) {
    if (type == nullptr) return;
    // These segments are recognised by the building standing in the cell, not by an overlay, and
    // must belong to the very same house.
    Fill_Wall(cell, house, type, [&](CellClass const& c) {
        BuildingClass const* b = c.Cell_Building();
        return b != nullptr && b->Class != nullptr && b->Class->FirestormWall && b->House == house;
    });
}
