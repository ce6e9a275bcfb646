// The map zoom's seam in the display: the view rectangle a zoom renders, of which the
// presentation shows the centre scaled to the whole requested view.
#pragma once

#include "foundation/point.h"

// The zoom state, one set per edition, recomputed by every view rectangle. A pinch waits in the
// pending fields until the next frame applies it.
struct MapZoomState {
    double GameZoom = 1.0;
    double ViewZoom = 1.0;
    double ShowW = 0, ShowH = 0;
    double ShowOX = 0, ShowOY = 0;
    int Zoomed = 0;
    int FullRight = 0, FullBottom = 0;
    int RenderScale = 1;
    int NominalWidth = 0;
    bool Pending = false;
#if TV2_EDITION_QM
    double PendingFactor = 0;
#else
    double PendingFactor = 1.0;
#endif
    double PendingAX = 0, PendingAY = 0;
    bool ViewAsked = false;
    Point2D ViewAskedAt{0, 0};
    // The game frame of the last pinch ignored under the input lock.
    int LockedAt = 0;
};
extern MapZoomState MapZoom;

// The rectangle to render for the requested view under the wanted zoom: the shown part plus a
// pixel, rounded up to whole cells' widths (60) and heights (30), never past the request. The host
// is told the view, the full area and the shown part.
TRect<int> RB_Map_View(TRect<int> const& requested);
// The zoom of the last view rectangle.
double Map_View_Zoom();
// The view's centre was asked for (map pixels): a zoom set up later centres there.
void RB_View_Asked(int x, int y);
