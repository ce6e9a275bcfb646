// The packed ground readers on data from map files: a map is sized once, each input is read as
// one section of the target's version, and the cells it names must stay within the table.
#pragma once

#include <cstdlib>

#include "display/mouse.h"
#include "files/straw.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/fixtures/map_files.h"
#include "tests/fuzz/fuzz_target.h"

inline void Fuzz_Ground_Section(int version, uint8_t const* data, size_t size) {
    static bool const made = [] {
        Map.One_Time();
        std::atexit([] { Map.Free_Cells(); }); // the cells outlive every input
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 60, 50), false, 0, false);
        return true;
    }();
    (void)made;
    // A buffer straw of size 0 has no end: the map reads only sections that hold something.
    if (size == 0) return;
    BufferStraw straw(data, int(size));
    Read_Ground_Section(Map, version, straw);
    // Records without a cell of the map are skipped, never written to the dummy cell.
    if (InvalidCell.IsoTileTypeIndex != 0xFFFF || InvalidCell.Level != 0) std::abort();
}

inline FuzzSeeds Ground_Section_Seeds(int version) {
    std::vector<tv2test::GroundRecord> const records = {
        {25, 30, 18, 1, 3}, {10, 600, 7, 7, 7}, {3, 3, 8, 8, 8}, {59, 40, 70000, 5, -2, 9}};
    return {tv2test::ground_section(version, records), tv2test::ground_section(version, {})};
}
