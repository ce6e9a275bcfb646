// Polygon spans: the two chains from the top vertex to the bottom one, each edge walked with an
// integer error term so that both windings give the same columns.
#include "graphics/polygon.h"

#include <climits>
#include <cstddef>
#include <new>

#include "foundation/safediv.h"

namespace {

// The edge walk, writing at most `limit` entries, so that a chain of a polygon that is not
// convex cannot run past the rows it was given.
int Line_Span(int x0, int y0, int x1, int y1, int side, int skip_first, Point2D*& cursor, long limit) {
    const long dy = long(y1) - y0;
    if (dy < 1) return x0;
    const long dx = long(x1) - x0;
    const long step = dx >= 1 ? 1 : -1;
    const long adx = dx < 0 ? -dx : dx;
    const long q = adx / dy, r = adx % dy;
    long e = dx < 0 ? 1 - dy : 0;
    long column = x0;
    auto advance = [&] {
        e += r;
        column += q * step;
        if (e > 0) {
            column += step;
            e -= dy;
        }
    };
    if (skip_first) advance();
    long count = dy - (skip_first ? 1 : 0);
    if (count > limit) count = limit;
    for (long i = 0; i < count; ++i) {
        if (side == 1)
            cursor->X = int(column);
        else
            cursor->Y = int(column);
        ++cursor;
        advance();
    }
    return int(column);
}

// A column moved by the chain's bias, held within the columns an int holds: a vertex at the
// edge of that range (a forged object's place) would otherwise overflow.
int Biased(int x, int bias) {
    return Saturated_Int((long long)x + bias);
}

int Wrap(int index, int count) {
    return (index % count + count) % count;
}

// One chain from `start` in direction `dir` until the edge that ends at `bottom`.
void Walk_Chain(PolygonShapeStruct const& shape, int start, int dir, int bottom, int side, int bias, bool skip,
                Point2D* spans, long rows) {
    Point2D* cursor = spans;
    int at = start;
    for (int edges = 0; edges < shape.VertexCount && at != bottom; ++edges) {
        const int next = Wrap(at + dir, shape.VertexCount);
        Point2D const& a = shape.Vertices[at];
        Point2D const& b = shape.Vertices[next];
        Line_Span(Biased(a.X, bias), a.Y, Biased(b.X, bias), b.Y, side, skip && edges == 0, cursor,
                  rows - (cursor - spans));
        at = next;
    }
}

} // namespace

int Rasterize_Line_Span(int x0, int y0, int x1, int y1, int side, int skip_first, Point2D*& cursor) {
    return Line_Span(x0, y0, x1, y1, side, skip_first, cursor, 0x7FFFFFFF);
}

void Rasterize_Polygon(PolygonShapeStruct const& shape, PolygonRasterStruct& raster) {
    const int n = shape.VertexCount;
    if (n < 2 || shape.Vertices == nullptr) return;
    Point2D const* v = shape.Vertices;
    int top = 0, bottom = 0;
    for (int i = 1; i < n; ++i) {
        if (v[i].Y < v[top].Y) top = i;
        if (v[i].Y > v[bottom].Y) bottom = i;
    }
    if (v[top].Y == v[bottom].Y) return;

    // The ends of the run of vertices on the top row.
    int forward = top, backward = top;
    for (int k = 0; k < n && v[Wrap(forward + 1, n)].Y == v[top].Y; ++k) forward = Wrap(forward + 1, n);
    for (int k = 0; k < n && v[Wrap(backward - 1, n)].Y == v[top].Y; ++k) backward = Wrap(backward - 1, n);

    int left_start, left_dir, right_start, right_dir;
    bool skip = false;
    if (v[forward].X != v[backward].X) {
        const bool forward_left = v[forward].X < v[backward].X;
        left_start = forward_left ? forward : backward;
        left_dir = forward_left ? 1 : -1;
        right_start = forward_left ? backward : forward;
        right_dir = -left_dir;
    } else {
        Point2D const& t = v[top];
        Point2D const& next = v[Wrap(forward + 1, n)];
        Point2D const& prev = v[Wrap(backward - 1, n)];
        // Wide enough for vertices anywhere in an int's range.
        const __int128 turn = __int128((long long)prev.Y - t.Y) * ((long long)next.X - t.X) +
                              __int128((long long)t.Y - next.Y) * ((long long)prev.X - t.X);
        if (turn >= 0) {
            left_start = backward;
            left_dir = -1;
            right_start = forward;
            right_dir = 1;
        } else {
            left_start = forward;
            left_dir = 1;
            right_start = backward;
            right_dir = -1;
        }
        skip = true;
    }

    const long rows = long(v[bottom].Y) - v[top].Y - (skip ? 1 : 0);
    raster.RowCount = int(rows);
    raster.FirstRow = v[top].Y + (skip ? 1 : 0);
    if (rows < 1) return;
    if (raster.Spans == nullptr || raster.Capacity < rows) {
        Point2D* grown = new (std::nothrow) Point2D[size_t(rows) + 200];
        if (grown == nullptr) {
            raster.RowCount = 0;
            return;
        }
        delete[] raster.Spans;
        raster.Spans = grown;
        raster.Capacity = int(rows + 200);
    }
    Walk_Chain(shape, left_start, left_dir, bottom, 1, 0, skip, raster.Spans, rows);
    Walk_Chain(shape, right_start, right_dir, bottom, 0, -1, skip, raster.Spans, rows);
}
