// The map zoom's seam in the display: the view rectangle a zoom renders, of which the
// presentation shows the centre scaled to the whole requested view.
#pragma once

#include "foundation/point.h"

// The zoom state, one set per edition, recomputed by every view rectangle.
struct MapZoomState {
    double GameZoom = 1.0;
    double ViewZoom = 1.0;
    double ShowW = 0, ShowH = 0;
    double ShowOX = 0, ShowOY = 0;
    int Zoomed = 0;
    int FullRight = 0, FullBottom = 0;
};
extern MapZoomState MapZoom;

// The rectangle to render for the requested view under the wanted zoom: the shown part plus a
// pixel, rounded up to whole cells' widths (60) and heights (30), never past the request.
TRect<int> RB_Map_View(TRect<int> const& requested);
// The zoom of the last view rectangle.
double Map_View_Zoom();
