// The random map generator, as far as the map layer sizes its per-cell records.
#pragma once

class MapRegionClass {
public:
    // The bounds of the map diamond on the diagonal x + y, set when the map is sized.
    static int MapStartDiagonal;
    static int MapEndDiagonal;
};

// The row stride of the generator's per-cell records: the map width plus height plus 1.
extern int MapCellStride;
