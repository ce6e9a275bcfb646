// The map preview's picture. Each visible cell becomes two side by side pixels at its isometric
// place, columns of 60 and rows of 30 map pixels; the picture starts at the smallest column and row.
#include "lobby/mappreview.h"

#include <algorithm>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"

namespace {

bool Visible(CellClass const& cell) {
#if TV2_EDITION_QM
    return Map.In_Local_Radar(cell.CellID, false);
#else
    return Map.In_Radar(cell.CellID);
#endif
}

unsigned short Pixel_Of(RGBClass const& colour) {
    return static_cast<unsigned short>(DSurface::Pack(colour.Red, colour.Green, colour.Blue));
}

void Put(DSurface& image, int x, int y, unsigned short pixel) {
    if (x < 0 || y < 0 || x >= image.Get_Width() || y >= image.Get_Height()) return;
    image.Put_Pixel(Point2D{x, y}, pixel);
}

} // namespace

MapPreviewClass::~MapPreviewClass() {
    delete Image;
}

Point2D MapPreviewClass::Cell_To_Preview_Pixel(Cell const& cell) {
    int px = 0;
    int py = 0;
    Tactical::Lepton_To_Map_Pixel(cell.X * 256 + 128, cell.Y * 256 + 128, px, py);
    return Point2D{px / 60, py / 30};
}

MapPreviewClass::Bounds MapPreviewClass::Preview_Bounds(bool (*shown)(CellClass const& cell)) {
    Bounds bounds;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!shown(*cell)) continue;
        Point2D const at = Cell_To_Preview_Pixel(cell->CellID);
        bounds.MinX = std::min(bounds.MinX, at.X);
        bounds.MinY = std::min(bounds.MinY, at.Y);
        bounds.MaxX = std::max(bounds.MaxX, at.X);
        bounds.MaxY = std::max(bounds.MaxY, at.Y);
    }
    return bounds;
}

void MapPreviewClass::Create_Preview() {
    Bounds const bounds = Preview_Bounds(Visible);
    int const min_column = bounds.MinX;
    int const min_row = bounds.MinY;
    delete Image;
    Image = nullptr;
    // No visible cell leaves the minima above the maxima: an empty picture.
    int const width = std::max(0, 2 * (bounds.MaxX - min_column));
    int const height = std::max(0, bounds.MaxY - min_row);
    Image = new DSurface(width, height, 1);
    Image->Fill(0);
    if (width == 0 || height == 0) return;

    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!Visible(*cell)) continue;
        unsigned char flag = 0;
        unsigned const pair = cell->Preview_Cell_Color(flag, false);
        unsigned short left = static_cast<unsigned short>(pair >> 16);
        unsigned short right = static_cast<unsigned short>(pair);
        OverlayTypeClass const* overlay =
            cell->OverlayTypeIndex >= 0 && cell->OverlayTypeIndex < OverlayTypes.Count()
                ? OverlayTypes[cell->OverlayTypeIndex]
                : nullptr;
        if (overlay != nullptr) {
            unsigned short const radar = Pixel_Of(overlay->Get_Radar_Color(cell->OverlayData));
#if TV2_EDITION_QM
            unsigned short const own = Pixel_Of(overlay->RadarColor);
#endif
            if (overlay->IsVerdite) {
#if TV2_EDITION_QM
                unsigned short const tint = own > 5 ? own : radar;
#else
                unsigned short const tint = radar;
#endif
                int const strength = cell->OverlayData < 2 ? 25 : cell->OverlayData < 5 ? 50 : 75;
                left = DSurface::Blend_Pixel(tint, left, strength);
                right = DSurface::Blend_Pixel(tint, right, strength);
            } else {
#if TV2_EDITION_QM
                if (radar >= 6) {
                    left = right = radar;
                } else if (own != 0) {
                    left = right = own;
                }
#else
                if (radar != 0) left = right = radar;
#endif
            }
        } else if (cell->OccupierPtr != nullptr && cell->OccupierPtr->Fetch_RTTI() == RTTI_TERRAIN) {
            auto const* terrain = static_cast<TerrainClass const*>(cell->OccupierPtr);
            if (terrain->Class != nullptr) {
                unsigned short const tint = Pixel_Of(terrain->Class->RadarColor);
                left = DSurface::Blend_Pixel(tint, left, 75);
                right = DSurface::Blend_Pixel(tint, right, 75);
            }
        }
#if TV2_EDITION_QM
        if (left == 0 || right == 0)
            left = right = static_cast<unsigned short>(DSurface::Pack(128, 128, 128));
#endif
        Point2D const at = Cell_To_Preview_Pixel(cell->CellID);
        int const x = 2 * (at.X - min_column);
        int const y = at.Y - min_row;
        Put(*Image, x, y, left);
        Put(*Image, x + 1, y, right);
    }

    unsigned short const red = static_cast<unsigned short>(DSurface::Pack(240, 0, 0));
    for (int waypoint = 0; waypoint < 8; waypoint++) {
        if (Scen == nullptr || !Scen->Is_Valid_Waypoint(waypoint)) continue;
        Point2D const at = Cell_To_Preview_Pixel(Scen->Get_Waypoint_Cell(waypoint));
        int const x = 2 * (at.X - min_column) - 1;
        int const y = at.Y - min_row - 1;
        for (int dy = 0; dy < 4; dy++)
            for (int dx = 0; dx < 4; dx++) Put(*Image, x + dx, y + dy, red);
    }
}
