// The one 50 x 50 map the map readers' fuzz targets load into: made on first use, its cells
// freed at exit, as they outlive every input.
#pragma once

#include <cstdlib>

#include "display/mouse.h"
#include "map/map.h"

inline void Make_Fuzz_Map() {
    static bool const made = [] {
        Map.One_Time();
        std::atexit([] { Map.Free_Cells(); });
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 50, 50), false, 0, false);
        return true;
    }();
    (void)made;
}
