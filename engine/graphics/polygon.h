// Convex polygons as horizontal spans, one per screen row, for the wave weapons' beams.
#pragma once

#include "foundation/point.h"

struct PolygonShapeStruct {
    int VertexCount;
    Point2D const* Vertices; // in order around the polygon, either way
};

// Span i is row FirstRow + i; its X is the left column and its Y the right one, both inclusive.
// The record owns its spans and grows them when a polygon needs more rows than they hold.
struct PolygonRasterStruct {
    int RowCount = 0;
    int FirstRow = 0;
    Point2D* Spans = nullptr;
    int Capacity = 0;

    PolygonRasterStruct() = default;
    PolygonRasterStruct(PolygonRasterStruct const&) = delete;
    PolygonRasterStruct& operator=(PolygonRasterStruct const&) = delete;
    ~PolygonRasterStruct() { delete[] Spans; }
};

void Rasterize_Polygon(PolygonShapeStruct const& shape, PolygonRasterStruct& raster);
// Writes the edge's column for rows y0 to y1 - 1 (less the first with `skip_first`) into the X
// (side 1) or Y of the entries at `cursor`, leaving it after the last one; the column reached.
int Rasterize_Line_Span(int x0, int y0, int x1, int y1, int side, int skip_first, Point2D*& cursor);
