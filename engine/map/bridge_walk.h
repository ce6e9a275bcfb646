// What the bridge routines share: cells looked up without the dummy cell, steps by facing, piece
// numbers of the two bridge tile sets, and the search from a cell beside a bridge to the centre
// line of its deck.
#pragma once

#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"

namespace bridges {

// The cell of the map at a position; null where it has none, so the dummy cell is never written.
inline CellClass* At(Cell const& cell) {
    CellClass& found = Map[cell];
    return &found == &MapClass::Invalid_Cell() ? nullptr : &found;
}

inline Cell Step(Cell const& cell, int facing) {
    return ::Adjacent_Cell(cell, FacingType(facing & 7));
}

// A piece number of -1 (the key missing) matches nothing.
inline bool Is(int n, int piece) {
    return piece >= 1 && n == piece;
}

// The variant (1 to 4) of a middle whose first number is `first`; 0 for any other number.
inline int Variant(int n, int first) {
    return (first >= 1 && n >= first && n <= first + 3) ? n - first + 1 : 0;
}

// A middle of any variant, the fallen one included.
inline bool Is_Middle(int n, int first) {
    return first >= 1 && n >= first && n <= first + 4;
}

inline int Number(CellClass const* cell, int set) {
    return cell != nullptr ? MapClass::Bridge_Tile_Number(cell->IsoTileTypeIndex, set) : 0;
}

// The tile set a routine works on: the high bridge's or the train bridge's.
struct Family {
    int Set;
    bool Train;
};

inline Family High() {
    return {IsometricTileTypeClass::BridgeSet, false};
}

inline Family Train() {
    return {IsometricTileTypeClass::TrainBridgeSet, true};
}

// From a cell at or up to three cells beside a deck (or its remains), the centre-line cell of the
// piece there and whether the span runs east-west; false when there is none or the remains band is
// too wide.
bool Deck_Start(Cell const& cell, Cell& start, bool& east_west);

// Hands every cell whose deck fell to the collapse, cells added meanwhile too, and empties the
// list: the end of a damage step, and of the blown-up hut's direct removal of a span's deck.
void Settle_Fallen_Cells();

} // namespace bridges
