// The map zoom's view rectangle.
#include "display/viewhooks.h"

#include <cmath>

#include "enhancements/enhancements.h"

MapZoomState MapZoom;

namespace {

// For positive values, 401 in steps of 60 gives 420, and 420 stays 420.
int Round_Up(int value, int step) {
    return (value + step - 1) / step * step;
}

} // namespace

TRect<int> RB_Map_View(TRect<int> const& requested) {
    MapZoomState& zoom = MapZoom;
    int width = requested.Width;
    int height = requested.Height;
    zoom.ShowW = requested.Width;
    zoom.ShowH = requested.Height;
    if (zoom.GameZoom > 1.0 && requested.Width > 0 && requested.Height > 0) {
        // A request of 800 x 600 at zoom 2 shows 400 x 300 and renders 420 x 330.
        zoom.ShowW = requested.Width / zoom.GameZoom;
        zoom.ShowH = requested.Height / zoom.GameZoom;
        width = Round_Up(int(std::ceil(zoom.ShowW + 1)), 60);
        if (width > requested.Width) width = requested.Width;
        height = Round_Up(int(std::ceil(zoom.ShowH + 1)), 30);
        if (height > requested.Height) height = requested.Height;
    }
    // The offsets persist between calls, so they are fitted to the new size: 420 rendered and 400
    // shown allow 0 to 20. The zero clamp comes last, so an offset never ends up negative.
    if (zoom.ShowOX + zoom.ShowW > width) zoom.ShowOX = width - zoom.ShowW;
    if (zoom.ShowOY + zoom.ShowH > height) zoom.ShowOY = height - zoom.ShowH;
    if (zoom.ShowOX < 0) zoom.ShowOX = 0;
    if (zoom.ShowOY < 0) zoom.ShowOY = 0;
    zoom.ViewZoom = zoom.GameZoom;
    // A slight zoom whose rounding reaches the full request counts as not zoomed.
    zoom.Zoomed = width != requested.Width || height != requested.Height;
    zoom.FullRight = requested.X + requested.Width;
    zoom.FullBottom = requested.Y + requested.Height;
    tv2_enh_map_view(requested.X, requested.Y, width, height, requested.X, requested.Y, requested.Width,
                     requested.Height);
    tv2_enh_map_show(requested.X + zoom.ShowOX, requested.Y + zoom.ShowOY, zoom.ShowW, zoom.ShowH);
    return TRect<int>(requested.X, requested.Y, width, height);
}

double Map_View_Zoom() {
    // The fallback keeps the result positive, so a caller can divide by it.
    return MapZoom.ViewZoom > 0 ? MapZoom.ViewZoom : 1.0;
}

// Only records the request; a later one replaces it.
void RB_View_Asked(int x, int y) {
    MapZoom.ViewAsked = true;
    MapZoom.ViewAskedAt = Point2D{x, y};
}
