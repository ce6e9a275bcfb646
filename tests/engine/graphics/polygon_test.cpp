// Polygon spans: the worked triangle and square in both windings, flat and degenerate cases,
// the edge walk on its own, and a raster record that grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "graphics/polygon.h"

namespace {

struct Spans {
    int first;
    std::vector<std::pair<int, int>> rows;
};

Spans Raster(std::vector<Point2D> vertices, PolygonRasterStruct& raster) {
    PolygonShapeStruct shape{int(vertices.size()), vertices.data()};
    Rasterize_Polygon(shape, raster);
    Spans s{raster.FirstRow, {}};
    for (int i = 0; raster.Spans != nullptr && i < raster.RowCount; ++i) s.rows.push_back({raster.Spans[i].X, raster.Spans[i].Y});
    return s;
}

std::vector<Point2D> Reversed(std::vector<Point2D> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

TEST(Polygon, WorkedTriangleAndSquare) {
    const std::vector<Point2D> triangle = {{10, 0}, {20, 10}, {0, 10}};
    const std::vector<Point2D> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "as given");
        PolygonRasterStruct raster;
        Spans t = Raster(reverse ? Reversed(triangle) : triangle, raster);
        EXPECT_EQ(t.first, 1);
        ASSERT_EQ(t.rows.size(), 9u);
        for (int r = 0; r < 9; ++r) {
            // Row 1 + r: the left edge from (10, 0) to (0, 10), the right one from (9, 0) to (19, 10).
            EXPECT_EQ(t.rows[size_t(r)].first, 10 - (r + 1)) << r;
            EXPECT_EQ(t.rows[size_t(r)].second, 9 + (r + 1)) << r;
        }
        EXPECT_EQ(t.rows.front(), std::make_pair(9, 10));
        EXPECT_EQ(t.rows.back(), std::make_pair(1, 18));
        Spans s = Raster(reverse ? Reversed(square) : square, raster);
        EXPECT_EQ(s.first, 0);
        EXPECT_EQ(s.rows, (std::vector<std::pair<int, int>>(10, {0, 9})));
    }
}

TEST(Polygon, ShallowAndSteepEdgesBothWindings) {
    // A wide flat-bottomed triangle and a tall thin one: each winding and each start vertex
    // gives the same spans.
    const std::vector<std::vector<Point2D>> shapes = {
        {{3, 2}, {40, 7}, {-20, 7}},
        {{5, 0}, {7, 30}, {4, 30}},
        {{0, 0}, {12, 3}, {8, 9}, {-5, 6}},
    };
    for (auto const& shape : shapes) {
        PolygonRasterStruct a;
        const Spans base = Raster(shape, a);
        ASSERT_GT(base.rows.size(), 0u);
        for (size_t start = 0; start < shape.size(); ++start) {
            std::vector<Point2D> turned(shape.begin() + long(start), shape.end());
            turned.insert(turned.end(), shape.begin(), shape.begin() + long(start));
            for (bool reverse : {false, true}) {
                PolygonRasterStruct b;
                Spans other = Raster(reverse ? Reversed(turned) : turned, b);
                EXPECT_EQ(other.first, base.first);
                EXPECT_EQ(other.rows, base.rows) << "start " << start << (reverse ? " reversed" : "");
            }
        }
        for (auto const& row : base.rows) EXPECT_LE(row.first, row.second + 1);
    }
}

// A polygon at the left end of an int's columns (a forged object's place) rasterizes without
// overflowing: the right chain's bias holds at the smallest column.
TEST(Polygon, VerticesAtTheEndOfTheColumnsRange) {
    const std::vector<Point2D> triangle = {{INT_MIN, 0}, {INT_MIN + 10, 10}, {INT_MIN, 10}};
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "as given");
        PolygonRasterStruct raster;
        Spans t = Raster(reverse ? Reversed(triangle) : triangle, raster);
        EXPECT_EQ(t.first, 1);
        ASSERT_EQ(t.rows.size(), 9u);
        int last = INT_MIN;
        for (auto const& [left, right] : t.rows) {
            EXPECT_EQ(left, INT_MIN);
            EXPECT_GE(right, last);
            EXPECT_LE(right, INT_MIN + 10);
            last = right;
        }
    }
}

TEST(Polygon, NothingForFlatOrTinyPolygons) {
    PolygonRasterStruct raster;
    raster.RowCount = 77;
    raster.FirstRow = 5;
    Raster({{0, 3}, {9, 3}}, raster);
    Raster({{0, 3}, {9, 3}, {4, 3}}, raster);
    Raster({{1, 1}}, raster);
    Raster({}, raster);
    EXPECT_EQ(raster.RowCount, 77) << "unchanged";
    EXPECT_EQ(raster.FirstRow, 5);
    EXPECT_EQ(raster.Spans, nullptr);
    // One row below a single apex skips that row and leaves none.
    Raster({{5, 0}, {6, 1}, {4, 1}}, raster);
    EXPECT_EQ(raster.RowCount, 0);
}

TEST(Polygon, SpansGrowWithTheRows) {
    PolygonRasterStruct raster;
    Raster({{0, 0}, {4, 0}, {4, 10}, {0, 10}}, raster);
    EXPECT_EQ(raster.Capacity, 210);
    Point2D* first = raster.Spans;
    Raster({{0, 0}, {4, 0}, {4, 100}, {0, 100}}, raster);
    EXPECT_EQ(raster.Spans, first) << "room enough: reused";
    Spans tall = Raster({{0, 0}, {4, 0}, {4, 500}, {0, 500}}, raster);
    EXPECT_EQ(raster.Capacity, 700);
    ASSERT_EQ(tall.rows.size(), 500u);
    EXPECT_EQ(tall.rows.back(), std::make_pair(0, 3));
    // A polygon that is not convex goes down, up and down again; no chain writes past its rows.
    Raster({{0, 0}, {10, 0}, {10, 300}, {5, 1}, {3, 300}, {0, 300}}, raster);
    EXPECT_EQ(raster.RowCount, 300);
}

TEST(Polygon, EdgeWalk) {
    std::vector<Point2D> spans(8, Point2D{-1, -1});
    Point2D* cursor = spans.data();
    EXPECT_EQ(Rasterize_Line_Span(0, 0, 3, 4, 1, 0, cursor), 3);
    EXPECT_EQ(cursor, spans.data() + 4);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) xs.push_back(spans[size_t(i)].X);
    // A steep edge (q 0, r 3): the error passes 0 after every row but the last.
    EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(spans[0].Y, -1) << "side 1 writes only the left column";
    cursor = spans.data();
    Rasterize_Line_Span(8, 2, 0, 6, 0, 1, cursor);
    EXPECT_EQ(cursor, spans.data() + 3);
    EXPECT_EQ(spans[0].Y, 6);
    EXPECT_EQ(spans[1].Y, 4);
    EXPECT_EQ(spans[2].Y, 2);
    cursor = spans.data();
    EXPECT_EQ(Rasterize_Line_Span(4, 5, 9, 5, 1, 0, cursor), 4);
    EXPECT_EQ(cursor, spans.data()) << "no rows, nothing written";
}

} // namespace
