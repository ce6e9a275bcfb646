// The small picture of a map that the lobby's dialogs and the random map dialog show, rendered
// from the loaded map's cells and start waypoints.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class CellClass;
class DSurface;
struct Cell;

class MapPreviewClass {
public:
    MapPreviewClass() = default;
    ~MapPreviewClass();
    MapPreviewClass(MapPreviewClass const&) = delete;
    MapPreviewClass& operator=(MapPreviewClass const&) = delete;

    // A new image from the cells inside the visible map: two pixels a cell, terrain and overlay
    // tints, and a red square at each valid start waypoint 0 to 7.
    void Create_Preview();
    // Draws the picture into the dialog's preview area.
    void Blit_Preview(HWND window, int area);
    // A picture file read as the picture; false when it does not read.
    bool Read_PCX_Preview(char const* name);

    // A cell's preview column and row: its centre's map pixel divided by 60 and by 30.
    static Point2D Cell_To_Preview_Pixel(Cell const& cell);
    // The smallest and largest column and row over the map cells `shown` keeps; the smallest start
    // at 10000 and the largest at 0, so no cell leaves them crossed.
    struct Bounds {
        int MinX = 10000;
        int MinY = 10000;
        int MaxX = 0;
        int MaxY = 0;
    };
    static Bounds Preview_Bounds(bool (*shown)(CellClass const& cell));

    // Owned; none until a picture is made.
    DSurface* Image = nullptr;
};
