// Lines, dashed lines, rectangles, pixels, fills, ellipses and discs on memory surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/bsurface.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using gfxtest::PixelSet;
using gfxtest::Set_Pixels;

// Both corners are included, so Block(0, 0, 3, 0) is four pixels; a corner pair in the wrong order
// gives an empty set.
PixelSet Block(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// The end points are relative to the window, while `pixels` holds surface coordinates. `drawn` is
// the expected return value, false when no part of the line is inside.
struct LineCase {
    const char* name;
    TRect<int> window;
    Point2D p1, p2;
    bool drawn;
    PixelSet pixels;
};

TEST(Lines, DrawLineSetsTheWorkedOutPixels) {
    // Sloped lines leave out their right or lower end, but horizontal and vertical ones keep both.
    // In the last case the window is first cut to the surface and the points are measured from the
    // cut corner: row 4 stays row 4 instead of moving to 0 with the window's -4.
    const LineCase cases[] = {
        {"sloped leaves its end", {0, 0, 20, 20}, {0, 0}, {3, 1}, true, {{0, 0}, {1, 0}, {2, 1}}},
        {"drawn backwards the same", {0, 0, 20, 20}, {3, 1}, {0, 0}, true, {{0, 0}, {1, 0}, {2, 1}}},
        {"horizontal keeps both ends", {0, 0, 20, 20}, {0, 0}, {3, 0}, true, Block(0, 0, 3, 0)},
        {"vertical keeps both ends", {0, 0, 20, 20}, {2, 5}, {2, 1}, true, Block(2, 1, 2, 5)},
        {"steep", {0, 0, 20, 20}, {0, 0}, {1, 3}, true, {{0, 0}, {0, 1}, {1, 2}}},
        {"clipped at the top left",
         {0, 0, 10, 10},
         {-5, -5},
         {5, 5},
         true,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"ends in the window's last column", {0, 0, 10, 10}, {5, 2}, {20, 2}, true, Block(5, 2, 9, 2)},
        {"wholly outside", {0, 0, 10, 10}, {-5, 0}, {-1, 3}, false, {}},
        {"measured from the window", {2, 3, 4, 4}, {0, 0}, {3, 0}, true, Block(2, 3, 5, 3)},
        {"window larger than the surface", {-4, -4, 100, 100}, {0, 4}, {30, 4}, true, Block(0, 4, 19, 4)},
    };
    for (int bpp : {1, 2})
        for (const LineCase& c : cases) {
            BSurface s(20, 20, bpp);
            s.Fill(0);
            EXPECT_EQ(s.Draw_Line(c.window, c.p1, c.p2, 0x1234), c.drawn) << c.name;
            EXPECT_EQ(Set_Pixels(s), c.pixels) << c.name << " bpp " << bpp;
            EXPECT_FALSE(s.Is_Locked()) << c.name;
            // The wholly outside case has no first pixel to read, and dereferencing begin() of an
            // empty set is undefined.
            if (!c.pixels.empty()) {
                auto [x, y] = *c.pixels.begin();
                EXPECT_EQ(s.Get_Pixel({x, y}), bpp == 1 ? 0x34 : 0x1234) << "only the low bits are stored";
            }
        }
}

// The sloped line of a scalar model: Bresenham from the left end, without its last point.
PixelSet Model_Line(Point2D a, Point2D b) {
    // Going from left to right whichever end is given first makes both directions choose the same
    // pixels, and leaves x with only one way to step.
    if (b.X < a.X) std::swap(a, b);
    PixelSet s;
    int dx = b.X - a.X, dy = std::abs(b.Y - a.Y), sy = b.Y < a.Y ? -1 : 1;
    // Straight lines include both ends, hence the <= in the loop. Two equal points also come here
    // and give one pixel. A vertical line may still run upwards, which `sy` handles.
    if (dy == 0 || dx == 0) {
        for (int i = 0; i <= std::max(dx, dy); ++i)
            s.insert({a.X + (dy == 0 ? i : 0), a.Y + (dx == 0 ? i * sy : 0)});
        return s;
    }
    int x = a.X, y = a.Y;
    if (dy < dx) {
        // The error term decides when y steps. For (0, 0) to (3, 1) it starts at -1, so (0, 0) is
        // set and y stays; it is then 1, so (1, 0) is set and y moves on; then -3, and (2, 1) is
        // the last pixel because i stops before dx.
        for (int e = 2 * dy - dx, i = 0; i < dx; ++i, ++x, e += 2 * dy) {
            s.insert({x, y});
            if (e > 0) y += sy, e -= 2 * dx;
        }
    } else {
        // The same walk with the axes exchanged. Exact diagonals come here too, and since the
        // error is then positive at each step, x and y advance together.
        for (int e = 2 * dx - dy, i = 0; i < dy; ++i, y += sy, e += 2 * dx) {
            s.insert({x, y});
            if (e > 0) ++x, e -= 2 * dy;
        }
    }
    return s;
}

TEST(Lines, AFanOfLinesMatchesTheScalarModel) {
    BSurface s(64, 48, 2);
    std::vector<uint16_t> model(64 * 48, 0);
    s.Fill(0);
    // Colours run from 1 to 40 times 1531, at most 61240, so they fit 16 bits, differ from each
    // other and are never the background 0.
    int color = 1;
    for (int i = 0; i < 40; ++i, ++color) {
        Point2D a{32, 24};
        Point2D b{(i * 37) % 64, (i * 23) % 48};
        s.Draw_Line(a, b, color * 1531);
        // Lines cross near the shared centre and later ones overwrite earlier ones, so the model
        // has to be painted in the same order as the surface.
        for (auto [x, y] : Model_Line(a, b)) model[y * 64 + x] = uint16_t(color * 1531);
    }
    // The last argument is the row pitch in bytes: 64 pixels of 2 bytes make 128.
    fixtures::Frame expected = fixtures::Frame::from_rows(model.data(), 64, 48, 2, 128);
    fixtures::Frame actual = gfxtest::Frame_Of(s);
    auto r = gfxtest::Golden().check("line-fan-16", actual, &expected);
    EXPECT_TRUE(r.ok) << r.message;
}

// Record receives nothing but the point, so the visited points are gathered here. Clear it before
// each Plot_Line, or points of the previous line remain.
std::vector<Point2D> Plotted;
void Record(Point2D const& p) {
    Plotted.push_back(p);
}

TEST(Lines, PlotLineVisitsBothEnds) {
    BSurface s(20, 20, 1);
    s.Fill(0);
    Plotted.clear();
    EXPECT_TRUE(s.Plot_Line(s.Get_Rect(), {0, 0}, {10, 3}, Record));
    // Ten columns apart gives eleven points, because plotting includes the last point that
    // Draw_Line leaves out on a slope.
    ASSERT_EQ(Plotted.size(), 11u);
    EXPECT_EQ(Plotted.front(), (Point2D{0, 0}));
    EXPECT_EQ(Plotted.back(), (Point2D{10, 3}));
    EXPECT_TRUE(Set_Pixels(s).empty()) << "plotting draws nothing";
    EXPECT_FALSE(s.Is_Locked());

    Plotted.clear();
    EXPECT_TRUE(s.Plot_Line({0, 0, 20, 20}, {4, 9}, {4, 2}, Record));
    ASSERT_EQ(Plotted.size(), 8u);
    EXPECT_EQ(Plotted.front(), (Point2D{4, 2})) << "a vertical line starts at its upper end";

    Plotted.clear();
    EXPECT_TRUE(s.Plot_Line({5, 5, 10, 10}, {0, 0}, {3, 0}, Record));
    EXPECT_EQ(Plotted.front(), (Point2D{5, 5})) << "points come in surface coordinates";
    Plotted.clear();
    EXPECT_FALSE(s.Plot_Line(s.Get_Rect(), {-9, -9}, {-1, -1}, Record));
    EXPECT_TRUE(Plotted.empty());
}

// A surface whose pixels cannot be reached.
class Unlockable : public XSurface {
public:
    // Lock is not overridden, and the tests below rely on the inherited one failing. The size and
    // pixel width are valid, so it is the lock that stops the drawing and not an empty surface.
    Unlockable() : XSurface(20, 20) { BytesPerPixel = 1; }
    int Bytes_Per_Pixel() const override { return 1; }
    int Stride() const override { return 20; }
};

TEST(Lines, DashedLinesFollowTheirPattern) {
    bool alternate[16], only10[16] = {}, only0[16] = {};
    for (int i = 0; i < 16; ++i) alternate[i] = i % 2 == 0;
    only10[10] = true;
    only0[0] = true;
    // `start` is the pattern index of p1, and the index wraps after 16. A line given from right to
    // left is walked from the left with the index counting down, so that p1 still gets `start`:
    // from (10, 0) to (0, 0), column 0 has index 10, column 10 has index 0, and the result is -1.
    // Forwards, the result is the next index: start 15 with three pixels uses 15, 0 and 1 and
    // returns 2.
    struct Case {
        Point2D p1, p2;
        bool* pattern;
        int start;
        PixelSet pixels;
        int result;
    } cases[] = {
        {{0, 0}, {7, 0}, alternate, 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, 8},
        {{7, 0}, {0, 0}, alternate, 0, {{1, 0}, {3, 0}, {5, 0}, {7, 0}}, -1},
        {{10, 0}, {0, 0}, only10, 0, {{0, 0}}, -1},
        {{10, 0}, {0, 0}, only0, 0, {{10, 0}}, -1},
        {{0, 0}, {0, 3}, alternate, 1, {{0, 1}, {0, 3}}, 5},
        {{0, 0}, {3, 1}, alternate, 15, {{1, 0}}, 2},
    };
    for (int bpp : {1, 2})
        for (const Case& c : cases) {
            BSurface s(20, 20, bpp);
            s.Fill(0);
            EXPECT_EQ(s.Draw_Dashed_Line(c.p1, c.p2, 9, c.pattern, c.start), c.result);
            EXPECT_EQ(Set_Pixels(s), c.pixels);
            EXPECT_FALSE(s.Is_Locked());
        }
}

TEST(Lines, DashedLineThatCannotDraw) {
    // Only element 0 is set, the rest being false. With start 0 that is the pixel at p1, so a line
    // that was merely clipped would leave (0, 0) set in the last check.
    bool pattern[16] = {true};
    Unlockable u;
    // Each edition answers a failed lock with its own position.
#if TV2_EDITION_QM
    EXPECT_EQ(u.Draw_Dashed_Line({7, 0}, {0, 0}, 1, pattern, 3), 10);
#else
    // Here the start index comes back unchanged; the 10 above equals that start of 3 plus the 7
    // columns between the ends.
    EXPECT_EQ(u.Draw_Dashed_Line({7, 0}, {0, 0}, 1, pattern, 3), 3);
#endif
    EXPECT_EQ(u.Draw_Dashed_Line({0, 0}, {7, 0}, 1, pattern, 3), 3);
    BSurface s(20, 20, 1);
    s.Fill(0);
    s.Draw_Dashed_Line({0, 0}, {25, 0}, 1, pattern, 0);
    EXPECT_TRUE(Set_Pixels(s).empty()) << "an end off the surface draws nothing";
}

TEST(Rectangles, OutlinesAndFills) {
    BSurface s(20, 20, 1);
    s.Fill(0);
    EXPECT_TRUE(s.Draw_Rect({2, 2, 1, 1}, 5));
    EXPECT_EQ(Set_Pixels(s), (PixelSet{{2, 2}}));
    s.Fill(0);
    EXPECT_TRUE(s.Draw_Rect({3, 4, 5, 6}, {1, 1, 4, 3}, 5));
    // The rectangle is moved by the window's corner, (3, 4), so its 4 by 3 pixels cover columns 4
    // to 7 and rows 5 to 7. The outline is that block without its two inner pixels.
    PixelSet outline;
    for (auto p : Block(4, 5, 7, 7))
        if (p.first == 4 || p.first == 7 || p.second == 5 || p.second == 7) outline.insert(p);
    EXPECT_EQ(Set_Pixels(s), outline);

    // The rectangle is moved by the window's corner as given, even a negative one, and then cut to
    // the window and the surface. With a corner of -10, a rectangle at (8, 9) starts at (-2, -1)
    // and covers the whole surface, while a 5 by 5 one at (0, 0) ends before column 0 and the call
    // returns false.
    struct Case {
        TRect<int> window, rect;
        bool filled;
        PixelSet pixels;
    } cases[] = {
        {{0, 0, 20, 20}, {3, 3, 0, 5}, false, {}},
        {{0, 0, 20, 20}, {3, 3, 5, -1}, false, {}},
        {{5, 5, 10, 10}, {0, 0, 20, 20}, true, Block(5, 5, 14, 14)},
        {{0, 0, 10, 10}, {7, 8, 6, 6}, true, Block(7, 8, 9, 9)},
        {{2, 3, 10, 10}, {1, 1, 2, 2}, true, Block(3, 4, 4, 5)},
        {{-10, -10, 100, 100}, {8, 9, 50, 50}, true, Block(0, 0, 19, 19)},
        {{-10, -10, 100, 100}, {0, 0, 5, 5}, false, {}},
        {{30, 30, 5, 5}, {0, 0, 5, 5}, false, {}},
    };
    for (int bpp : {1, 2})
        for (const Case& c : cases) {
            BSurface f(20, 20, bpp);
            f.Fill(0);
            EXPECT_EQ(f.Fill_Rect(c.window, c.rect, 0xABCD), c.filled);
            EXPECT_EQ(Set_Pixels(f), c.pixels);
            if (!c.pixels.empty()) {
                auto [x, y] = *c.pixels.begin();
                EXPECT_EQ(f.Get_Pixel({x, y}), bpp == 1 ? 0xCD : 0xABCD);
            }
        }
}

TEST(Pixels, ReadsAndWritesInsideTheirWindow) {
    BSurface s(10, 10, 2);
    s.Fill(0x1111);
    EXPECT_TRUE(s.Put_Pixel({9, 9}, 0xBEEF));
    EXPECT_EQ(s.Get_Pixel({9, 9}), 0xBEEF);
    // Columns and rows 2 to 6 are inside, as 2 + 5 = 7 is the first one out. The clip calls take
    // surface coordinates and use the window only as a limit.
    TRect<int> window{2, 2, 5, 5};
    EXPECT_EQ(s.Get_Pixel_Clip({7, 3}, window), 0) << "the right edge is outside";
    EXPECT_EQ(s.Get_Pixel_Clip({6, 3}, window), 0x1111);
    EXPECT_FALSE(s.Put_Pixel_Clip({1, 3}, 5, window));
    EXPECT_TRUE(s.Put_Pixel_Clip({2, 6}, 5, window));
    EXPECT_EQ(s.Get_Pixel({2, 6}), 5);
    // Points off the surface neither read nor write outside its pixels.
    EXPECT_FALSE(s.Put_Pixel({10, 0}, 1));
    EXPECT_FALSE(s.Put_Pixel({0, -1}, 1));
    // The surface is filled with 0x1111, so a 0 shows that no neighbouring pixel was read.
    EXPECT_EQ(s.Get_Pixel({-1, 0}), 0);
    // The point is inside the window but off the 10 by 10 surface, so the window alone must not
    // let it through.
    EXPECT_FALSE(s.Put_Pixel_Clip({12, 12}, 1, {0, 0, 50, 50}));
    EXPECT_FALSE(s.Is_Locked());
    Unlockable u;
    EXPECT_EQ(u.Get_Pixel({1, 1}), 0);
    EXPECT_FALSE(u.Put_Pixel({1, 1}, 3));
}

TEST(Surfaces, MemorySurfaceGeometryAndLocks) {
    BSurface s(7, 3, 2);
    EXPECT_EQ(s.Get_Rect(), (TRect<int>{0, 0, 7, 3}));
    EXPECT_EQ(s.Stride(), 14);
    EXPECT_EQ(s.Get_Buffer().Get_Size(), 42);
    unsigned char* base = static_cast<unsigned char*>(s.Lock({0, 0}));
    // Rows are packed without padding: row 2, column 3 lies 2 * 14 + 3 * 2 = 34 bytes in. This
    // second lock is taken while the first is held, so two Unlock calls are needed before the
    // surface counts as free.
    EXPECT_EQ(static_cast<unsigned char*>(s.Lock({3, 2})), base + 2 * 14 + 3 * 2);
    EXPECT_TRUE(s.Is_Locked());
    s.Unlock();
    s.Unlock();
    EXPECT_FALSE(s.Is_Locked());
    unsigned char memory[12];
    BSurface view(4, 3, 1, memory);
    // The surface works directly on the caller's memory, which must outlive it: row 1, column 1 of
    // a 4-wide view is byte 5.
    EXPECT_EQ(view.Lock({1, 1}), memory + 5);
    view.Unlock();
    // A view over a fixed 64 KB block, as the voxel renderer keeps its work surfaces.
    static unsigned char block[65536];
    BSurface work(256, 256, 1, block);
    EXPECT_EQ(work.Get_Width(), 256);
    EXPECT_EQ(work.Bytes_Per_Pixel(), 1);
    EXPECT_EQ(work.Get_Buffer().Get_Size(), 65536);
    EXPECT_EQ(work.Lock({255, 255}), block + 65535);
    work.Unlock();
    // A negative width becomes 0, and filling such a surface reports failure.
    BSurface none(-3, 5, 1);
    EXPECT_EQ(none.Get_Width(), 0);
    EXPECT_FALSE(none.Fill(1));
}

// Every pixel of an outline ellipse of radii a and b around (cx, cy).
PixelSet Ellipse(int a, int b, TRect<int> window, int w = 64, int h = 64) {
    // Draw_Ellipse refuses 8-bit surfaces, so the helper uses 2 bytes per pixel. The centre is
    // fixed at (32, 32), whatever size is passed.
    BSurface s(w, h, 2);
    s.Fill(0);
    EXPECT_TRUE(s.Draw_Ellipse({32, 32}, a, b, window, 0x7FFF));
    EXPECT_FALSE(s.Is_Locked());
    return Set_Pixels(s);
}

TEST(Ellipses, SharedInvariants) {
    const int radii[][2] = {{1, 1}, {3, 2}, {5, 5}, {10, 4}, {4, 12}, {20, 19}, {30, 7}};
    for (auto [a, b] : radii) {
        PixelSet p = Ellipse(a, b, {0, 0, 64, 64});
        for (auto apex : {std::pair{32 + a, 32}, {32 - a, 32}, {32, 32 + b}, {32, 32 - b}})
            EXPECT_TRUE(p.count(apex)) << a << "x" << b;
        for (auto [x, y] : p) {
            const int dx = x - 32, dy = y - 32;
            EXPECT_TRUE(p.count({32 - dx, 32 + dy}) && p.count({32 + dx, 32 - dy}))
                << "mirrored " << a << "x" << b;
            // The square root of this value is 1 on the ideal curve. Dividing 1.5 pixels by the
            // smaller radius gives the allowed error on that scale, so radii 10 and 4 may be off
            // by 0.375.
            const double e = double(dx) * dx / (double(a) * a) + double(dy) * dy / (double(b) * b);
            EXPECT_NEAR(std::sqrt(e), 1.0, 1.5 / std::min(a, b))
                << a << "x" << b << " at " << dx << "," << dy;
            // Diagonal neighbours count as touching, and the nx || ny test keeps a pixel from
            // counting as its own neighbour.
            bool neighbour = false;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx) neighbour |= (nx || ny) && p.count({x + nx, y + ny});
            EXPECT_TRUE(neighbour) << "no gaps " << a << "x" << b;
        }
        // A window keeps exactly the pixels inside it.
        TRect<int> window{20, 25, 13, 30};
        // The window covers columns 20 to 32 and rows 25 to 54, so its right edge passes through
        // the centre. The expected pixels are not shifted: the ellipse's centre is in surface
        // coordinates and the window only cuts.
        PixelSet inside;
        for (auto q : p)
            if (window.Is_Within({q.first, q.second})) inside.insert(q);
        EXPECT_EQ(Ellipse(a, b, window), inside);
    }
}

TEST(Ellipses, RadiiOfZero) {
    EXPECT_EQ(Ellipse(0, 0, {0, 0, 64, 64}), (PixelSet{{32, 32}})) << "a point, and the call returns";
}

TEST(Ellipses, WindowsBeyondTheSurfaceAndEightBitSurfaces) {
    // The extreme points fall at -8 and 72, off the surface, but the arcs near its corners are
    // still on it, so something must be drawn.
    PixelSet p = Ellipse(40, 40, {-100, -100, 400, 400}, 64, 64);
    EXPECT_FALSE(p.empty());
    BSurface s(16, 16, 1);
    s.Fill(0);
    EXPECT_FALSE(s.Draw_Ellipse({8, 8}, 3, 3, s.Get_Rect(), 1)) << "the ellipse draws 16-bit pixels only";
    EXPECT_TRUE(Set_Pixels(s).empty());
}

#if !TV2_EDITION_QM
TEST(Discs, FilledFromHorizontalSpans) {
    BSurface s(20, 20, 1);
    s.Fill(0);
    EXPECT_TRUE(s.Draw_Circle({5, 5}, 0, s.Get_Rect(), 3));
    EXPECT_EQ(Set_Pixels(s), (PixelSet{{5, 5}}));
    s.Fill(0);
    s.Draw_Circle({5, 5}, 2, s.Get_Rect(), 3);
    // Radius 2 gives rows five pixels wide at the centre and one to either side of it, and rows
    // three wide at the top and bottom.
    PixelSet disc = Block(3, 4, 7, 6);
    for (auto p : Block(4, 3, 6, 3)) disc.insert(p);
    for (auto p : Block(4, 7, 6, 7)) disc.insert(p);
    EXPECT_EQ(Set_Pixels(s), disc);
    s.Fill(0);
    s.Draw_Circle({0, 0}, 2, {4, 4, 10, 10}, 3);
    PixelSet moved;
    // Unlike the ellipse, a disc is placed relative to the window, so the centre lands on (4, 4),
    // one less each way than the (5, 5) disc. Pixels left of or above that corner are cut, which
    // leaves the lower right quarter with its axes.
    for (auto [x, y] : disc)
        if (x - 1 >= 4 && y - 1 >= 4) moved.insert({x - 1, y - 1});
    EXPECT_EQ(Set_Pixels(s), moved) << "centred on the window's corner, cut to it";
}
#endif

} // namespace
