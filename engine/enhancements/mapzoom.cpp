// The map zoom and the render scale: a pinch asks for a factor, the next frame narrows the view so
// that the host can enlarge its shown part over the whole tactical area, keeping the map pixel under
// the pinch still. The zoom only draws: the game's own state never reads it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/mouse.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "enhancements/enhance.h"
#include "foundation/point.h"
#include "foundation/timer.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#if TV2_EDITION_QM
#include "frontend/options.h"
#endif

namespace {

Point2D View_Origin() {
    return TacticalMap->Get_Tactical_Position() - TacticalMap->Get_Relative_Tactical_Position();
}

// Moves the view so that its top-left map pixel becomes the origin (the map may clamp it).
void Move_View_Origin(int x, int y) {
    Point2D const offset = TacticalMap->Get_Relative_Tactical_Position();
    TacticalMap->Set_Tactical_Position(Point2D{x + offset.X, y + offset.Y});
}

void Report_Shown() {
    tv2_enh_map_show(TacticalRect.X + MapZoom.ShowOX, TacticalRect.Y + MapZoom.ShowOY, MapZoom.ShowW,
                     MapZoom.ShowH);
}

void Start_Hd_Vehicles() {
    RB_Hd_Vehicles_Start();
}

} // namespace

extern "C" void tv2_native_zoom_by(double factor, double x, double y) {
    if (IgnoreInput) {
        // A continuous pinch under the lock is said once.
        if (Frame < MapZoom.LockedAt || Frame > MapZoom.LockedAt + 30)
            std::fprintf(stderr, "zoom: input locked (frame %d): the pinch is ignored\n", Frame);
        MapZoom.LockedAt = Frame;
        return;
    }
    // A factor that cannot scale would carry a NaN or a negative size into the view.
    if (!std::isfinite(factor) || factor <= 0) {
        std::fprintf(stderr, "zoom: factor %g ignored\n", factor);
        return;
    }
    MapZoomState& zoom = MapZoom;
    zoom.PendingFactor = zoom.Pending ? zoom.PendingFactor * factor : factor;
    zoom.PendingAX = x;
    zoom.PendingAY = y;
    zoom.Pending = true;
}

extern "C" double tv2_native_zoom() {
    return MapZoom.GameZoom;
}

void RB_Map_Zoom_Frame() {
#if !TV2_EDITION_QM
    tv2_enh_in_play(true);
#endif
    MapZoomState& zoom = MapZoom;
    if (!zoom.Pending) return;
    zoom.Pending = false;
    double const z0 = zoom.GameZoom;
    double z1 = z0 * zoom.PendingFactor;
    z1 = std::max(z1, std::max(1.0, 0.5 * zoom.RenderScale));
    z1 = std::min(z1, 3.0 * zoom.RenderScale);
    if (TacticalMap == nullptr || z1 == z0) return;

    TRect<int> const area = Get_Title_Screen_Area();
    double ax = std::isfinite(zoom.PendingAX) ? zoom.PendingAX : area.Width / 2.0;
    double ay = std::isfinite(zoom.PendingAY) ? zoom.PendingAY : area.Height / 2.0;
    ax = std::clamp(ax, 0.0, double(area.Width));
    ay = std::clamp(ay, 0.0, double(area.Height));

    Point2D const origin = View_Origin();
    int const old_w = TacticalRect.Width, old_h = TacticalRect.Height;
    double const sx = zoom.ShowOX, sy = zoom.ShowOY;

    zoom.GameZoom = zoom.ViewZoom = z1;
    TRect<int> const view = RB_Map_View(area);
    if (view.Width != old_w || view.Height != old_h) Map.Set_View_Dimensions(area);

    double const left = origin.X + sx + ax / z0 - ax / z1;
    double const top = origin.Y + sy + ay / z0 - ay / z1;
    Move_View_Origin(int(std::floor(left)), int(std::floor(top)));

    Point2D const moved = View_Origin();
    zoom.ShowOX = std::max(left - moved.X, 0.0);
    zoom.ShowOY = std::max(top - moved.Y, 0.0);
    if (zoom.ShowOX + zoom.ShowW > TacticalRect.Width) zoom.ShowOX = TacticalRect.Width - zoom.ShowW;
    if (zoom.ShowOY + zoom.ShowH > TacticalRect.Height) zoom.ShowOY = TacticalRect.Height - zoom.ShowH;
    if (z1 == 1.0) zoom.ShowOX = zoom.ShowOY = 0;

    Report_Shown();
    std::fprintf(
        stderr, "zoom: %.3f -> %.3f at %.0f,%.0f: view %dx%d, shown %.2fx%.2f from %.2f,%.2f, origin %d,%d\n",
        z0, z1, ax, ay, TacticalRect.Width, TacticalRect.Height, zoom.ShowW, zoom.ShowH, zoom.ShowOX,
        zoom.ShowOY, moved.X, moved.Y);
    Map.Flag_To_Redraw(1);
}

void RB_Map_Zoom_End() {
    tv2_enh_in_play(false);
    if (MapZoom.ViewZoom == 1.0) return;
    for (DSurface* surface : {static_cast<DSurface*>(VisibleSurface), HiddenSurface, CompositeSurface})
        if (surface != nullptr) surface->Fill(0);
}

void RB_Map_Zoom_Leave() {
    MapZoom.ViewAsked = false;
    tv2_enh_in_play(false);
    tv2_enh_loading();
#if !TV2_EDITION_QM
    // The screen's height as its surfaces were made for it (the video mode's in play).
    int const height = VisibleRect.Height;
    if (SidebarSurface == nullptr || height < 1) return;
    int const rows = tv2_enh_sidebar_height(height);
    int const was = SidebarSurface->Get_Height();
    if (rows == was) return;
    std::fprintf(stderr, "enhancements: new game: sidebar surface %d rows, was %d\n", rows, was);
    TRect<int> const title = Get_Title_Screen_Area();
    Allocate_Surfaces(VisibleRect, TRect<int>(0, 0, title.Width, height),
                      TRect<int>(0, 0, title.Width, height), TRect<int>(0, 0, SidebarWidth, rows), false);
    LogicalSurface = HiddenSurface;
#endif
}

void RB_Map_Zoom_Start() {
    MapZoomState& zoom = MapZoom;
#if TV2_EDITION_QM
    Start_Hd_Vehicles();
    zoom.GameZoom = tv2_enh_map_zoom() * zoom.RenderScale;
#else
    zoom.GameZoom = tv2_enh_map_zoom() * zoom.RenderScale;
    Start_Hd_Vehicles();
#endif
    if (zoom.GameZoom == zoom.ViewZoom) return;
    TRect<int> const area = Get_Title_Screen_Area();
    if (TacticalMap == nullptr) {
        Map.Set_View_Dimensions(area);
    } else {
        Point2D const origin = View_Origin();
        Point2D const centre =
            zoom.ViewAsked ? zoom.ViewAskedAt
                           : Point2D{origin.X + TacticalRect.Width / 2, origin.Y + TacticalRect.Height / 2};
        Map.Set_View_Dimensions(area);
        zoom.ShowOX = zoom.ShowOY = 0;
        Move_View_Origin(int(centre.X - zoom.ShowW / 2), int(centre.Y - zoom.ShowH / 2));
        Report_Shown();
    }
    Map.Flag_To_Redraw(2);
}

#if TV2_EDITION_QM
void Qm_Map_Zoom_Load() {
#else
void RB_Map_Zoom_Load() {
#endif
    tv2_enh_in_play(false);
    tv2_enh_loading();
    MapZoom.GameZoom = tv2_enh_map_zoom() * MapZoom.RenderScale;
    Start_Hd_Vehicles();
}

#if TV2_EDITION_QM
void Qm_Render_Size(int width, int height) {
    int lw = 0, lh = 0;
    Qm_Game_Mode_Size(lw, lh);
    int const ow = Options.ScreenWidth, oh = Options.ScreenHeight;
    int const scale = width == lw && height == lh && (lw != ow || lh != oh) ? 2 : 1;
    MapZoomState& zoom = MapZoom;
    if (scale == 2)
        std::fprintf(stderr, "zoom: render scale %d: the game's screen %dx%d for %dx%d\n", scale, width,
                     height, ow, oh);
    else if (zoom.RenderScale != 1)
        std::fprintf(stderr, "zoom: render scale %d: the game's screen %dx%d for %dx%d\n", scale, width,
                     height, width, height);
    zoom.GameZoom = zoom.GameZoom * scale / (zoom.RenderScale > 0 ? zoom.RenderScale : 1);
    zoom.RenderScale = scale;
    tv2_enh_set_render_scale(scale);
}
#else
void RB_Render_Size(int* width, int* height) {
    int const w = *width, h = *height;
    int const scale = tv2_enh_zoom_gestures() && w >= 800 && h >= 600 ? 2 : 1;
    MapZoom.RenderScale = scale;
    tv2_enh_set_render_scale(scale);
    MapZoom.NominalWidth = w;
    if (scale != 2) return;
    *width = 2 * w - 168;
    *height = 2 * h - 32;
    std::fprintf(stderr, "zoom: render scale %d: the game's screen %dx%d for %dx%d\n", 2, *width, *height, w,
                 h);
}
#endif

void RB_Tooltip_Zoom(bool on_map, int& x, int& y, int width, int height) {
    MapZoomState const& zoom = MapZoom;
    if (!on_map || !zoom.Zoomed) return;
    TRect<int> const& t = TacticalRect;
    if (x >= t.X && y >= t.Y && x + width <= t.X + t.Width && y + height <= t.Y + t.Height) return;
    double const k = zoom.ViewZoom > 0 ? zoom.ViewZoom : 1.0;
    x = t.X + int((x - t.X) / k);
    x = std::max(std::min(x, t.X + t.Width - width), t.X);
    y = t.Y + int((y - t.Y) / k);
    y = std::max(std::min(y, t.Y + t.Height - height), t.Y);
}

// The base edition keeps its timer inside the shown area too: a timer past the shown part would
// sit outside the picture.
void Qm_Timer_Corner(int& x, int& y) {
    MapZoomState const& zoom = MapZoom;
    if (!zoom.Zoomed) return;
    x = std::min(x, int(zoom.ShowOX + zoom.ShowW));
    y = std::min(y, int(zoom.ShowOY + zoom.ShowH));
}

#if TV2_EDITION_QM
namespace {

bool swirl_on = false;
float swirl_cx = 0, swirl_cy = 0, swirl_r2 = 0;
int swirl_said[4] = {0, 0, 0, 0};

} // namespace

void Qm_Chrono_Swirl_Area(unsigned short*& destination, unsigned short const*& source, int& width,
                          int& height, int& destination_skip, int source_pitch) {
    swirl_on = false;
    MapZoomState const& zoom = MapZoom;
    if (destination == nullptr || source == nullptr) return;
    if (!zoom.Zoomed && zoom.RenderScale == 1) return;
    TRect<int> const a = Get_Title_Screen_Area();
    TRect<int> const& t = TacticalRect;
    if (a.Width <= 0 || a.Height <= 0 || t.Width <= 0 || t.Height <= 0) return;
    if (zoom.ShowW <= 0 || zoom.ShowH <= 0) return;
    int const x0 = std::max(t.X, 0), y0 = std::max(t.Y, 0);
    int const x1 = std::min(t.X + t.Width, width), y1 = std::min(t.Y + t.Height, height);
    if (x1 <= x0 || y1 <= y0) return;
    double const k = zoom.ShowW / a.Width;
    double const half_w = (a.X + a.Width) / 2, half_h = (a.Y + a.Height) / 2;
    double const cx = t.X + zoom.ShowOX + (half_w - a.X) * k;
    double const cy = t.Y + zoom.ShowOY + (half_h - a.Y) * k;
    destination += x0 + (width + destination_skip) * y0;
    source += x0 + y0 * source_pitch;
    destination_skip = width + destination_skip - (x1 - x0);
    width = x1 - x0;
    height = y1 - y0;
    swirl_cx = float(cx - x0);
    swirl_cy = float(cy - y0);
    swirl_r2 = float((half_w * half_w + half_h * half_h) * k * k);
    swirl_on = true;
    int const now[4] = {int(cx), int(cy), int(std::sqrt(swirl_r2)), width};
    if (!std::equal(now, now + 4, swirl_said)) {
        std::copy(now, now + 4, swirl_said);
        std::fprintf(stderr,
                     "zoom: chrono swirl about %d,%d radius %d over the view %d,%d %dx%d (shown %.1f,%.1f "
                     "%.1fx%.1f)\n",
                     now[0], now[1], now[2], x0, y0, width, height, t.X + zoom.ShowOX, t.Y + zoom.ShowOY,
                     zoom.ShowW, zoom.ShowH);
    }
}

float Qm_Chrono_Swirl_Centre(int axis, int size) {
    if (swirl_on) return axis == 0 ? swirl_cx : swirl_cy;
    return float(size / 2);
}

float Qm_Chrono_Swirl_Radius2(float r2) {
    return swirl_on ? swirl_r2 : r2;
}
#endif
