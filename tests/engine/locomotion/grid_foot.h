// A grid of entry answers drawn into a large map, and the test foot that answers from it: every
// cell of the map outside the grid is closed, so a search stays on the grid.
#pragma once

#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/test_feet.h"

namespace tv2test {

// Where a grid's (0, 0) lies on the map: every cell up to (71, 71) from it is on a 100 x 100 map, and it lies
// on the corner of a block of 8 x 8 subzone cells.
inline constexpr int GRID_X = 64;
inline constexpr int GRID_Y = 64;

inline void Fresh_Grid_Map() {
    Make_Map(100, 100);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
}

struct Grid {
    Grid(int w, int h) : W(w), H(h), Answers(size_t(w) * size_t(h), MOVE_OK) {}
    void Block(int x, int y, MoveType answer = MOVE_NO) {
        Answers[size_t(y) * size_t(W) + size_t(x)] = answer;
    }
    MoveType Answer(int x, int y) const {
        if (x < 0 || y < 0 || x >= W || y >= H) return MOVE_NO;
        return Answers[size_t(y) * size_t(W) + size_t(x)];
    }
    int W, H;
    std::vector<MoveType> Answers;
};

class GridFoot : public TestFoot {
public:
    explicit GridFoot(Grid const& grid, HouseClass* house = nullptr) : TestFoot(house), Cells(grid) {}

    MoveType Can_Enter_Cell(CellClass const* cell, FacingType = FACING_NONE, int = -1,
                            CellClass const* = nullptr, bool = true) const override {
        Calls++;
        if (cell == nullptr) return MOVE_NO;
        return Cells.Answer(cell->CellID.X - GRID_X, cell->CellID.Y - GRID_Y);
    }

    static Cell At(int x, int y) { return Cell(short(GRID_X + x), short(GRID_Y + y)); }

    Grid Cells;
    mutable int Calls = 0;
};

} // namespace tv2test
