// The radar layer of the display chain, as far as the map layer calls it.
#pragma once

#include "display/display.h"
#include "foundation/vector.h"

class RadarClass : public DisplayClass {
public:
    RadarClass() = default;
    RadarClass(NoInitClass const& x) : DisplayClass(x) {}

    // Queues a cell for redrawing on the radar; the stand-in keeps the list for whoever looks.
    void Radar_Background(Cell const& cell);
    // Frees the radar's picture and its queue.
    void Clear_Radar();
    // Redraws a cell's radar pixels; redraws the whole radar.
    void Radar_Cell(Cell const& cell);
    void Complete_Radar_Refresh();
    // Repairs the radar picture after a loaded game.
    void Post_Load_Radar_Fixup();
    // The radar pixel a point shows at; `clip` keeps it within the radar's picture.
    Point2D Coord_To_Radar_Pixel(Coord const& coord, bool clip) const;

    DynamicVectorClass<Cell> RadarQueue;
};
