// Stand-ins of the cells' bridge operations until the overlays bring them: the marks of a bridge
// piece's strip and the queueing of a fallen deck cell are made; the objects on and under the
// deck and the collapse effects wait for the objects, and the collapse check is recorded.
#include "display/mouse.h"
#include "foundation/standin.h"
#include "map/bridge_walk.h"
#include "map/cell.h"
#include "map/map.h"

DynamicVectorClass<Cell> BridgeCollapseCalls;

using bridges::At;

// Lays or fells a strip along `facing`: this cell, one behind and two ahead get the full
// treatment, while the third ahead only gains or loses a footprint flag.
void CellClass::Set_Under_Rail_Bridge(FacingType facing, bool intact) {
    STAND_IN("CellClass::Set_Under_Rail_Bridge");
    // A facing out of range gives zero offsets, so each lookup below lands on this cell.
    bool const step = facing >= FACING_N && facing < FACING_COUNT;
    Cell const d = step ? AdjacentCell[facing] : Cell(0, 0);
    // Flipping bit 4 gives the opposite facing: 2 becomes 6.
    Cell const back = step ? AdjacentCell[(int(facing) & 7) ^ 4] : Cell(0, 0);
    unsigned const north = facing == FACING_N ? unsigned(FLAG_EAST_WEST_BRIDGE) : 0u;
    CellClass* owner = intact ? this : nullptr;
    auto at = [&](Cell const& offset, int times) {
        // Null off the map, which both `lay` and the direct uses below skip.
        return At(Cell(short(CellID.X + offset.X * times), short(CellID.Y + offset.Y * times)));
    };
    unsigned const span = FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_REMAINS |
                          FLAG_EAST_WEST_BRIDGE | FLAG_BRIDGE_FOOTPRINT_2 | FLAG_BRIDGE_FOOTPRINT_3;
    auto lay = [&](CellClass* c, unsigned cleared, unsigned set_intact, bool owned) {
        if (c == nullptr) return;
        // Old flags go first, so a felled cell keeps none of its span flags except the remains
        // and, for north, the direction.
        c->Flags &= ~cleared;
        c->Flags |= intact ? set_intact : (FLAG_BRIDGE_REMAINS | north);
        if (owned) c->BridgeOwnerCell = owner;
        c->OverlayData = intact ? (facing == FACING_N ? 0 : 9) : 0;
        // Only queues the cell, so no collapse runs while the strip is half laid.
        if (!intact) c->Destroy_Bridge();
        Map.Radar_Background(c->CellID);
    };
    unsigned const footprints = FLAG_BRIDGE_FOOTPRINT_2 | FLAG_BRIDGE_FOOTPRINT_3;
    lay(this, span | FLAG_BRIDGE_OWNER,
        FLAG_BRIDGE_OWNER | FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | footprints | north, false);
    lay(at(d, 1), span, FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | footprints | north, true);
    lay(at(d, 2), span, FLAG_BRIDGE_HERE | footprints | north, true);
    if (CellClass* c = at(d, 3)) {
        c->Flags &= ~unsigned(FLAG_BRIDGE_FOOTPRINT_2);
        if (intact) c->Flags |= FLAG_BRIDGE_FOOTPRINT_2;
    }
    lay(at(back, 1), span, FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_FOOTPRINT_3 | north,
        true);
    // For west, two cells east is the one beyond the cell behind.
    if (facing == FACING_W) {
        if (CellClass* c = at(AdjacentCell[FACING_E], 2)) {
            c->Flags &= ~unsigned(FLAG_BRIDGE_FOOTPRINT_3);
            if (intact) c->Flags |= FLAG_BRIDGE_FOOTPRINT_3;
            c->BridgeOwnerCell = owner;
        }
    }
}

void CellClass::Destroy_Bridge() {
    STAND_IN("CellClass::Destroy_Bridge");
    // The list is emptied by Settle_Fallen_Cells, which hands each cell to the collapse.
    Map.BridgeCollapseList.Add(CellID);
}

void CellClass::On_Bridge_Collapse() {
    STAND_IN("CellClass::On_Bridge_Collapse");
    // Keeps the cells in the order their collapse was called.
    BridgeCollapseCalls.Add(CellID);
}
