// What the river, lake and waterfall passes share beside the generator's members.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"

// The rectangle the passes pass for "anywhere".
inline TRect<int> const RMG_WHOLE_MAP{0, 0, 512, 512};

inline bool Cell_In_Rect(Cell const& cell, TRect<int> const& rect) {
    return rect.X <= cell.X && cell.X < rect.X + rect.Width && rect.Y <= cell.Y &&
           cell.Y < rect.Y + rect.Height;
}

// The size a water region's growth aims at, from its border's length and the rate.
int Water_Growth_Base(int border_cells, float rate);
// The direction a water region first grows in, from the rectangle it grows in.
double Water_Growth_Direction(TRect<int> const& area);
// A river's start on the map's rim: one of the four sides and a place along it drawn, `base` the
// direction straight into the map from that side.
Cell River_Rim_Start(double& base);
// The widest a river may start, from the water setting.
int River_Widest_Start(int water_amount);

// Every map cell of the region becomes free plain ground at the level.
void Undo_Water_Region(int region, int level);
// Every map cell of the region with a clear tile or none turns green.
void Green_Clear_Cells_Of(int region);
// Puts the tile (none when it is no tile type) under the map's placement cursor at `at` and lays
// it at the level for the region; whether it fitted is not asked.
void Lay_Held_Tile(int tile, Cell const& at, int level, int region);
