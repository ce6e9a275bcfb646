// The software drawing operations shared by every surface: lines, fills, pixels, ellipses and
// rectangle copies, with the clipping they rely on.
#include "graphics/surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/blitter.h"
#include "graphics/disc.h"

// Draws straight into the 8-bit or 16-bit pixels that a surface's Lock returns, with a null
// address taken as failure. Lines and fills cut the caller's window to the surface, clip their
// shape to it, lock once, write by address and unlock. Single pixels are tested against the
// surface before they are locked. Copies go another way: Blit_Clip trims the two rectangles,
// Surface_Copier picks the pixel loop, and Bit_Blit gets rectangles measured from the surfaces'
// corners. Prep_For_Blit readies a copy for a caller that moves the pixels itself, and on success
// it leaves both surfaces locked.
extern "C" void tv2port_blit_window_clipped(int x, int y, int width, int height, int surface_width,
                                            int surface_height);

Surface* LogicalSurface = nullptr;

// A negative size becomes 0, so a surface never holds a negative extent for the clipping to work
// with.
Surface::Surface(int width, int height) : Width(width < 0 ? 0 : width), Height(height < 0 ? 0 : height) {}

Surface::~Surface() = default;

XSurface::XSurface(int width, int height) : Surface(width, height), LockCount(0), BytesPerPixel(0) {}

XSurface::~XSurface() = default;

// Counts the lock but has no pixels to give. The drawing methods below take the null as a failure
// and write nothing.
void* XSurface::Lock(Point2D const&) {
    ++LockCount;
    return nullptr;
}

// Pairs with Lock: each call takes one off the count, which goes below zero if the calls do not
// match.
bool XSurface::Unlock() {
    --LockCount;
    return true;
}

namespace {

// The window a call may draw in: its part on the surface, or the empty rectangle.
TRect<int> Effective_Window(Surface const& surface, TRect<int> const& window) {
    return Intersect(window, surface.Get_Rect());
}

// `count` is in pixels of T, not bytes. Only the low 8 or 16 bits of `color` reach the surface.
template <class T> void Store_Run(unsigned char* at, int count, int color) {
    if (sizeof(T) == 1) {
        std::memset(at, color & 0xFF, size_t(count));
        return;
    }
    unsigned short c = static_cast<unsigned short>(color);
    unsigned short* p = reinterpret_cast<unsigned short*>(at);
    for (int i = 0; i < count; ++i) p[i] = c;
}

// Every size other than 1 is written as a 16-bit pixel, so `at` must have two bytes behind it in
// that case.
void Store_Pixel(unsigned char* at, int bytes_per_pixel, int color) {
    if (bytes_per_pixel == 1)
        *at = static_cast<unsigned char>(color);
    else
        *reinterpret_cast<unsigned short*>(at) = static_cast<unsigned short>(color);
}

// Visits the pixels of a line from its left end in the line drawer's order: both ends of a
// horizontal or vertical line, and a sloped line without its last point unless `both_ends`.
template <class F> void Walk_Line(Point2D p1, Point2D p2, bool both_ends, F&& visit) {
    // The caller must pass the left end first: dx is used with its sign, and a horizontal line
    // given right to left would visit nothing. dy may have either sign, since `ystep` carries the
    // direction.
    int dx = p2.X - p1.X;
    int dy = p2.Y - p1.Y;
    int ady = dy < 0 ? -dy : dy;
    int ystep = dy < 0 ? -1 : 1;
    int x = p1.X, y = p1.Y;
    if (dy == 0) {
        for (int i = 0; i <= dx; ++i) visit(x + i, y);
        return;
    }
    if (dx == 0) {
        for (int i = 0; i <= ady; ++i) visit(x, y + i * ystep);
        return;
    }
    if (ady < dx) {
        // `e` is the scaled error of the minor axis; y moves once it rises above 0. From (0,0) to
        // (4,2), e starts at 0 and the visits are (0,0), (1,0), (2,1), (3,1), with (4,2) added
        // only for `both_ends`.
        int e = 2 * ady - dx;
        int n = dx + (both_ends ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            visit(x, y);
            ++x;
            if (e > 0) {
                y += ystep;
                e -= 2 * dx;
            }
            e += 2 * ady;
        }
    } else {
        // The same stepping with the axes exchanged. An exact diagonal comes here too, and as e is
        // then positive at every step, x and y move together.
        int e = 2 * dx - ady;
        int n = ady + (both_ends ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            visit(x, y);
            y += ystep;
            if (e > 0) {
                ++x;
                e -= 2 * ady;
            }
            e += 2 * dx;
        }
    }
}

// Wide stores for 16-bit rows once the row is aligned.
void Fill_Rows16(unsigned char* at, int stride, int width, int height, unsigned short color) {
    // Four copies of the pixel side by side: 0x1234 becomes 0x1234123412341234, so the byte order
    // of the machine does not matter.
    const unsigned long long pattern = color * 0x0001000100010001ULL;
    for (int y = 0; y < height; ++y, at += stride) {
        unsigned char* p = at;
        int n = width;
        // Repeated for each row, since the stride need not be a multiple of 8. A row of 10 pixels
        // that starts 6 bytes past a boundary takes 1 single pixel, 2 blocks of 4 and 1 single
        // pixel. A row at an odd address never gets aligned and is written wholly by this loop.
        while (n > 0 && (reinterpret_cast<uintptr_t>(p) & 7) != 0) {
            std::memcpy(p, &color, 2);
            p += 2;
            --n;
        }
        for (; n >= 4; n -= 4, p += 8) std::memcpy(p, &pattern, 8);
        for (; n > 0; --n, p += 2) std::memcpy(p, &color, 2);
    }
}

} // namespace

#if !TV2_EDITION_QM
// Goes up for each Draw_Ellipse call that passes the check of pixel size and radii, even when its
// window then proves empty.
int RB_Draw_Ellipse_Count = 0;
#endif

// Says on which sides of the rectangle a point lies: 1 left, 2 right, 4 below, 8 above, 0 inside.
// The right and bottom limits are themselves outside: for a 100 by 100 rectangle at 0,0, the point
// (100,-1) gives 2 + 8 = 10. The sums are made in double, so a far corner cannot overflow an int.
int Compute_Code(double x, double y, TRect<int> const& rect) {
    int code = 0;
    if (x >= double(rect.X) + rect.Width)
        code |= 2;
    else if (x < rect.X)
        code |= 1;
    if (y >= double(rect.Y) + rect.Height)
        code |= 4;
    else if (y < rect.Y)
        code |= 8;
    return code;
}

// Clips a line to `rect`, end by end. The caller's points change only when a clipped line is
// accepted; a line already inside, or one that is rejected, leaves them as they were.
bool Line_In_Bounds(Point2D& start, Point2D& end, TRect<int> const& rect) {
    double x1 = start.X, y1 = start.Y, x2 = end.X, y2 = end.Y;
    int c1 = Compute_Code(x1, y1, rect);
    int c2 = Compute_Code(x2, y2, rect);
    if (c1 == 0 && c2 == 0) return true;
    // One of these divides by zero for a horizontal or vertical line, but the result is never
    // used. Both ends of a horizontal line share their y, so if it is above or below the rectangle
    // the shared bit rejects the line first; likewise x for a vertical one.
    const double dxdy = (x2 - x1) / (y2 - y1);
    const double dydx = (y2 - y1) / (x2 - x1);
    // Each pass puts one end on an edge; a handful always suffices, and the bound keeps a
    // rounding cycle from looping.
    for (int pass = 0; pass < 16; ++pass) {
        // A shared bit means both ends lie beyond the same edge, so nothing between them can be
        // visible. Ends with different bits may still miss the rectangle, which shows once an end
        // has been moved to an edge.
        if (c1 & c2) return false;
        if (c1 == 0 && c2 == 0) {
            start = {int(std::trunc(x1)), int(std::trunc(y1))};
            end = {int(std::trunc(x2)), int(std::trunc(y2))};
            return true;
        }
        bool first = c1 != 0;
        int code = first ? c1 : c2;
        double x, y;
        // The highest bit is handled first. A corner code such as 9, above and left, is brought to
        // the top edge in this pass and, if it is still left of the rectangle, to the left edge in
        // a later one.
        if (code >= 8) {
            y = rect.Y;
            x = x1 + dxdy * (y - y1);
        } else if (code >= 4) {
            // The last row inside, not Y + Height: Compute_Code counts that one as outside, and
            // the end would keep its bit. The right edge below is the same.
            y = double(rect.Y) + rect.Height - 1;
            x = x1 + dxdy * (y - y1);
        } else if (code >= 2) {
            x = double(rect.X) + rect.Width - 1;
            y = y1 + dydx * (x - x1);
        } else {
            // With the rectangle at 0,0, a line from (-10,0) to (10,20) has dydx 1, so its start
            // moves to x = 0, y = 0 + 1 * 10 = 10.
            x = rect.X;
            y = y1 + dydx * (x - x1);
        }
        if (first) {
            x1 = x;
            y1 = y;
            c1 = Compute_Code(x1, y1, rect);
        } else {
            x2 = x;
            y2 = y;
            c2 = Compute_Code(x2, y2, rect);
        }
    }
    return false;
}

// Both rectangles are measured from their windows' corners, so only the windows' Width and Height
// matter here. On false the rectangles may already have been cut.
bool Blit_Clip(TRect<int>& dst_rect, TRect<int> const& dst_window, TRect<int>& src_rect,
               TRect<int> const& src_window) {
    if (dst_rect.Width == src_rect.Width && dst_rect.Height == src_rect.Height) {
        // Cut both together so that they stay the same size.
        auto clip = [](TRect<int>& a, TRect<int>& b, TRect<int> const& window) {
            // With a.X = -5 and both 20 wide, `b` moves 5 to the right, both become 15 wide and
            // a.X becomes 0, so each pixel keeps its partner.
            if (a.X < 0) {
                b.X -= a.X;
                a.Width += a.X;
                b.Width += a.X;
                a.X = 0;
            }
            if (a.Y < 0) {
                b.Y -= a.Y;
                a.Height += a.Y;
                b.Height += a.Y;
                a.Y = 0;
            }
            long over = long(a.X) + a.Width - window.Width;
            if (over > 0) {
                a.Width -= int(over);
                b.Width -= int(over);
            }
            over = long(a.Y) + a.Height - window.Height;
            if (over > 0) {
                a.Height -= int(over);
                b.Height -= int(over);
            }
        };
        // The second cut can only move the destination inward and shrink it, so it stays within
        // the window it was first cut to.
        clip(dst_rect, src_rect, dst_window);
        clip(src_rect, dst_rect, src_window);
    } else {
        // Rectangles of different sizes have no pixel-for-pixel match to keep, so each is cut on
        // its own and their proportions may change.
        dst_rect = Intersect(dst_rect, TRect<int>{0, 0, dst_window.Width, dst_window.Height});
        src_rect = Intersect(src_rect, TRect<int>{0, 0, src_window.Width, src_window.Height});
    }
    return dst_rect.Is_Valid() && src_rect.Is_Valid();
}

bool XSurface::Draw_Line(Point2D const& start, Point2D const& end, int color) {
    return Draw_Line(Get_Rect(), start, end, color);
}

bool XSurface::Draw_Line(TRect<int> const& area, Point2D const& start, Point2D const& end, int color) {
    TRect<int> window = Effective_Window(*this, area);
    if (!window.Is_Valid()) return false;
    Point2D p1{start.X + window.X, start.Y + window.Y};
    Point2D p2{end.X + window.X, end.Y + window.Y};
    if (!Line_In_Bounds(p1, p2, window)) return false;
    // Done after clipping, so dx is never negative below; only the row step needs a sign.
    if (p2.X < p1.X) std::swap(p1, p2);
    unsigned char* at = static_cast<unsigned char*>(Lock(p1));
    if (at == nullptr) return false;
    const int bpp = Bytes_Per_Pixel();
    const int stride = Stride();
    int dx = p2.X - p1.X;
    int dy = p2.Y - p1.Y;
    if (dy == 0) {
        // Both ends of a horizontal line are drawn, hence dx + 1; equal ends give a single pixel.
        if (bpp == 1)
            Store_Run<unsigned char>(at, dx + 1, color);
        else
            Store_Run<unsigned short>(at, dx + 1, color);
    } else {
        // Lines step by address: a column is one pixel, a row one stride.
        const long row = dy < 0 ? -long(stride) : long(stride);
        const int ady = dy < 0 ? -dy : dy;
        if (dx == 0) {
            for (int i = 0; i <= ady; ++i, at += row) Store_Pixel(at, bpp, color);
        } else if (ady < dx) {
            int e = 2 * ady - dx;
            // Stops before the right end, as Walk_Line does without `both_ends`. Any change to the
            // error steps here must be made there too, or plotted and dashed lines will part from
            // drawn ones.
            for (int i = 0; i < dx; ++i) {
                Store_Pixel(at, bpp, color);
                at += bpp;
                if (e > 0) {
                    at += row;
                    e -= 2 * dx;
                }
                e += 2 * ady;
            }
        } else {
            int e = 2 * dx - ady;
            for (int i = 0; i < ady; ++i) {
                Store_Pixel(at, bpp, color);
                at += row;
                if (e > 0) {
                    at += bpp;
                    e -= 2 * ady;
                }
                e += 2 * dx;
            }
        }
    }
    Unlock();
    return true;
}

bool XSurface::Plot_Line(TRect<int> const& area, Point2D const& start, Point2D const& end,
                         void (*callback)(Point2D const&)) {
    TRect<int> window = Effective_Window(*this, area);
    if (!window.Is_Valid()) return false;
    Point2D p1{start.X + window.X, start.Y + window.Y};
    Point2D p2{end.X + window.X, end.Y + window.Y};
    if (!Line_In_Bounds(p1, p2, window)) return false;
    if (p2.X < p1.X) std::swap(p1, p2);
    // A vertical line is walked from its upper end.
    if (p1.X == p2.X && p2.Y < p1.Y) std::swap(p1, p2);
    // The callback gets surface coordinates, with the window's corner already added, and unlike
    // Draw_Line it also gets the last point of a sloped line. A null callback turns the call into
    // a test of whether the line is visible.
    if (callback != nullptr) Walk_Line(p1, p2, true, [&](int x, int y) { callback(Point2D{x, y}); });
    return true;
}

int XSurface::Draw_Dashed_Line(Point2D const& start, Point2D const& end, int color, bool const pattern[16],
                               int start_position) {
    Point2D p1 = start, p2 = end;
    int adx = p2.X - p1.X < 0 ? p1.X - p2.X : p2.X - p1.X;
    int ady = p2.Y - p1.Y < 0 ? p1.Y - p2.Y : p2.Y - p1.Y;
    // The span of pattern positions the line takes, used to find the phase at its far end.
    int len = adx > ady + 1 ? adx : ady + 1;
    int position = start_position;
    int step = 1;
    if (p2.X < p1.X) {
        std::swap(p1, p2);
        position = (start_position + len) % 16;
        step = -1;
    }
    // The line is not clipped; an end off the surface would write outside it.
    TRect<int> rect = Get_Rect();
    if (pattern == nullptr || !rect.Is_Within(p1) || !rect.Is_Within(p2)) {
#if TV2_EDITION_QM
        // For a leftward line `position` has already been moved to the far end, so the editions
        // return different phases here; for the others the two values are equal.
        return position;
#else
        return start_position;
#endif
    }
    unsigned char* base = static_cast<unsigned char*>(Lock(p1));
    if (base == nullptr) {
#if TV2_EDITION_QM
        return position;
#else
        return start_position;
#endif
    }
    const int bpp = Bytes_Per_Pixel();
    const int stride = Stride();
    Walk_Line(p1, p2, false, [&](int x, int y) {
        // Wraps by one period only, so a start position must lie within -16 to 31. The returned
        // position may be one step outside 0 to 15, which the next call wraps here.
        if (position < 0)
            position += 16;
        else if (position >= 16)
            position -= 16;
        // `base` is the address of the left end. The row offset is negative for a line that rises
        // to the right.
        if (pattern[position]) Store_Pixel(base + long(y - p1.Y) * stride + long(x - p1.X) * bpp, bpp, color);
        position += step;
    });
    Unlock();
    return position;
}

bool XSurface::Draw_Rect(TRect<int> const& rect, int color) {
    return Draw_Rect(Get_Rect(), rect, color);
}

bool XSurface::Draw_Rect(TRect<int> const& window, TRect<int> const& rect, int color) {
    // Width and Height count pixels, so the far edges are one less: X 10 and Width 5 cover columns
    // 10 to 14.
    const int x0 = rect.X, y0 = rect.Y;
    const int x1 = rect.X + rect.Width - 1, y1 = rect.Y + rect.Height - 1;
    // Each side is clipped by itself, so a frame partly outside the window keeps its visible
    // sides. The results are not looked at: true does not mean that something was drawn.
    Draw_Line(window, {x0, y0}, {x1, y0}, color);
    Draw_Line(window, {x0, y0}, {x0, y1}, color);
    Draw_Line(window, {x1, y0}, {x1, y1}, color);
    Draw_Line(window, {x0, y1}, {x1, y1}, color);
    return true;
}

bool XSurface::Put_Pixel(Point2D const& point, int color) {
    // Callers keep points on the surface; one that strays is dropped rather than written
    // outside the pixels.
    if (!Get_Rect().Is_Within(point)) return false;
    unsigned char* at = static_cast<unsigned char*>(Lock(point));
    if (at == nullptr) return false;
    Store_Pixel(at, Bytes_Per_Pixel(), color);
    Unlock();
    return true;
}

int XSurface::Get_Pixel(Point2D const& point) {
    // A point off the surface reads as 0, which a caller cannot tell from a pixel that holds 0.
    if (!Get_Rect().Is_Within(point)) return 0;
    unsigned char* at = static_cast<unsigned char*>(Lock(point));
    if (at == nullptr) return 0;
    int value = Bytes_Per_Pixel() == 1 ? *at : *reinterpret_cast<unsigned short*>(at);
    Unlock();
    return value;
}

bool XSurface::Put_Pixel_Clip(Point2D const& point, int color, TRect<int> const& window) {
    // Point and window are both in surface coordinates: the window only limits the write and does
    // not shift the point, as it does in Draw_Line.
    if (!window.Is_Within(point)) return false;
    return Put_Pixel(point, color);
}

int XSurface::Get_Pixel_Clip(Point2D const& point, TRect<int> const& window) {
    if (!window.Is_Within(point)) return 0;
    return Get_Pixel(point);
}

bool XSurface::Fill_Rect(TRect<int> const& rect, int color) {
    return Fill_Rect(Get_Rect(), rect, color);
}

bool XSurface::Fill_Rect(TRect<int> const& area, TRect<int> const& rect, int color) {
    if (!rect.Is_Valid()) return false;
    TRect<int> window = Effective_Window(*this, area);
    if (!window.Is_Valid()) return false;
    // Shifted by the caller's area, not by the cut window, so the rectangle keeps its place when
    // the area begins off the surface.
    TRect<int> fill = Intersect(rect.Bias_To(area), window);
    if (!fill.Is_Valid()) return false;
    unsigned char* at = static_cast<unsigned char*>(Lock(fill.Top_Left()));
    if (at == nullptr) return false;
    const int stride = Stride();
    if (Bytes_Per_Pixel() == 1) {
        for (int y = 0; y < fill.Height; ++y, at += stride) std::memset(at, color & 0xFF, size_t(fill.Width));
    } else {
        Fill_Rows16(at, stride, fill.Width, fill.Height, static_cast<unsigned short>(color));
    }
    Unlock();
    return true;
}

bool XSurface::Fill(int color) {
    return Fill_Rect(Get_Rect(), Get_Rect(), color);
}

bool XSurface::Draw_Ellipse(Point2D center, int a, int b, TRect<int> area, int color) {
    // The ellipse writes 16-bit pixels with a row of Stride() / 2 of them.
    if (Bytes_Per_Pixel() != 2 || a < 0 || b < 0) return false;
    TRect<int> window = Effective_Window(*this, area);
#if !TV2_EDITION_QM
    ++RB_Draw_Ellipse_Count;
#endif
    const int cx = center.X, cy = center.Y;
    if (!window.Is_Valid()) return false;
    // The passes below step before they plot and so never reach their own apex; the top and bottom
    // points are put here, the side points between the passes. The centre is in surface
    // coordinates.
    if (cx >= window.X) {
        Put_Pixel_Clip({cx, cy + b}, color, window);
        Put_Pixel_Clip({cx, cy - b}, color, window);
    }
    // The address of the surface's corner, so that plot4 can index by absolute row and column.
    unsigned short* pixels = static_cast<unsigned short*>(Lock({0, 0}));
    if (pixels == nullptr) return false;
    const long row = Stride() / 2;
    const unsigned short c = static_cast<unsigned short>(color);
    // Mirrors one offset into the four quadrants and tests each point by itself, since an ellipse
    // may cross the window's edge in any of them.
    auto plot4 = [&](long x, long y) {
        const long xs[2] = {cx + x, cx - x};
        const long ys[2] = {cy + y, cy - y};
        for (long py : ys)
            for (long px : xs)
                if (px >= window.X && px < long(window.X) + window.Width && py >= window.Y &&
                    py < long(window.Y) + window.Height)
                    pixels[py * row + px] = c;
    };
    // One midpoint pass: u steps out from an apex, v moves in from the radius r_v; p and q are
    // the squared radii along u and v. The first pass runs along x from the top and bottom
    // apexes, the second along y from the side apexes. Long arithmetic: the squared radii of a
    // large ellipse overflow an int.
    auto pass = [&](long long p, long long q, long long r_v, bool second) {
        long long u = 0, v = r_v;
        // `d` is the ellipse equation at the midpoint between the two candidate pixels, without
        // the part that depends on the next u; `tv` is kept equal to 2 * q * v.
        long long d = q / 4 - r_v * q;
        long long tv = 2 * q * v;
        // A pass ends where the curve's slope turns over, and the other covers the rest. With both
        // radii 5, the base edition's first pass plots offsets (1,5), (2,5), (3,4) and the second
        // (5,1), (5,2), (4,3), (3,4).
        for (;;) {
#if TV2_EDITION_QM
            if (!(2 * p * u < tv)) break;
#else
            // The base edition hands over one step earlier in the first pass.
            if (second ? tv < 2 * p * (u + 1) : tv <= 2 * p * (u + 1)) break;
#endif
            const long long tu = 2 * p * u;
            // Below 0 the midpoint is inside the ellipse, so v stays; otherwise v moves in by one
            // and `d` and `tv` follow it.
            if (d + p + tu < 0) {
                d += p + tu;
            } else {
                d += 2 * q + p + tu - tv;
                tv -= 2 * q;
                --v;
            }
            ++u;
            if (second)
                plot4(long(v), long(u));
            else
                plot4(long(u), long(v));
        }
    };
    const long long a2 = (long long)a * a, b2 = (long long)b * b;
    // With both radii 0 the base edition's second pass would never end; the point is all there is.
    const bool point = a == 0 && b == 0;
    if (!point) pass(b2, a2, b, false);
    // Put_Pixel_Clip locks the surface again while the lock for `pixels` is still held, so a
    // surface's Lock and Unlock must bear nesting.
    Put_Pixel_Clip({cx + a, cy}, color, window);
    Put_Pixel_Clip({cx - a, cy}, color, window);
    if (!point) pass(a2, b2, a, true);
    Unlock();
    return true;
}

#if !TV2_EDITION_QM
// Fills the disc with one horizontal line per row. The centre is measured from the window's
// corner, because Draw_Line adds it, and the result is true if at least one row was visible.
bool XSurface::Draw_Circle(Point2D const& center, int radius, TRect<int> const& window, int color) {
    const int cx = center.X, cy = center.Y;
    bool drew = false;
    Midpoint_Disc_Spans(radius, [&](int left, int right, int row) {
        drew |= Draw_Line(window, {cx + left, cy + row}, {cx + right, cy + row}, color);
    });
    return drew;
}
#endif

Blitter const& Surface_Copier(int bytes_per_pixel, bool trans) {
    // Static, so the returned reference stays good after the call.
    static const BlitPlain<unsigned char> plain8;
    static const BlitPlain<unsigned short> plain16;
    static const BlitTrans<unsigned char> trans8;
    static const BlitTrans<unsigned short> trans16;
    // The cast gives both arms the common base type; the two blitter classes have no conversion to
    // each other.
    if (bytes_per_pixel == 1) return trans ? static_cast<Blitter const&>(trans8) : plain8;
    return trans ? static_cast<Blitter const&>(trans16) : plain16;
}

bool XSurface::Blit_From(TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
                         TRect<int> const& src_window, TRect<int> const& src_rect, bool trans, bool) {
    // Working copies, so the caller's rectangles stay as they were.
    TRect<int> d = dst_rect, s = src_rect;
    if (!Blit_Clip(d, dst_window, s, src_window)) return false;
    // The clipped rectangles are relative to their windows; the copy itself is measured from the
    // surfaces' corners.
    return Bit_Blit(*this, d.Bias_To(dst_window), source, s.Bias_To(src_window),
                    Surface_Copier(Bytes_Per_Pixel(), trans), 0, ZGradientType(3), 1000, 0);
}

bool XSurface::Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect, bool trans,
                         bool second) {
    // Not through the virtual table: a display surface's software path would come back here.
    return XSurface::Blit_From(Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, trans, second);
}

bool XSurface::Blit_From(Surface& source, bool trans, bool second) {
    // Surfaces of different sizes give rectangles of different sizes, which Blit_Clip then cuts
    // separately.
    return Blit_From(TRect<int>{0, 0, Get_Width(), Get_Height()}, source,
                     TRect<int>{0, 0, source.Get_Width(), source.Get_Height()}, trans, second);
}

bool XSurface::Blit_Trans(Surface& dest, TRect<int> const& dst_rect, Surface& source,
                          TRect<int> const& src_rect) {
    // Works between the two surfaces given and leaves this one alone. The rectangles go on without
    // a window, and the copier follows the destination's pixel size; the source's is not consulted
    // here.
    return Bit_Blit(dest, dst_rect, source, src_rect, Surface_Copier(dest.Bytes_Per_Pixel(), true), 0,
                    ZGradientType(3), 1000, 0);
}

bool XSurface::Blit_Plain(Surface& dest, TRect<int> const& dst_rect, Surface& source,
                          TRect<int> const& src_rect) {
    return Bit_Blit(dest, dst_rect, source, src_rect, Surface_Copier(dest.Bytes_Per_Pixel(), false), 0,
                    ZGradientType(3), 1000, 0);
}

bool XSurface::Prep_For_Blit(Surface& dest, TRect<int>& dst_rect, Surface& source, TRect<int>& src_rect,
                             bool& backwards, void*& dst_address, void*& src_address) {
    return Prep_For_Blit(dest, dest.Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, backwards,
                         dst_address, src_address);
}

namespace {

// Cuts a window to its surface, moving the rectangle measured in it so that the rectangle keeps
// its place on the surface; the destructor gives the rectangle back relative to the caller's
// window.
struct Window_Cut {
    TRect<int> window;
    TRect<int>& rect;
    int moved_x = 0, moved_y = 0;
    Window_Cut(TRect<int> const& caller_window, TRect<int>& r, TRect<int> const& surface)
        : window(caller_window), rect(r) {
        TRect<int> cut = Intersect(window, surface);
        // Nothing to move: both offsets stay 0 and the destructor changes nothing.
        if (cut == window) return;
        // A window at X -10 cut to 0 gives 10, so a rectangle at 15 becomes 5 and still lies on
        // surface column 5. The destructor adds the 10 back to whatever clipping has left.
        moved_x = cut.X - window.X;
        moved_y = cut.Y - window.Y;
        window = cut;
        rect.X -= moved_x;
        rect.Y -= moved_y;
    }
    ~Window_Cut() {
        rect.X += moved_x;
        rect.Y += moved_y;
    }
};

} // namespace

bool XSurface::Prep_For_Blit(Surface& dest, TRect<int> const& dst_window_in, TRect<int>& dst_rect,
                             Surface& source, TRect<int> const& src_window_in, TRect<int>& src_rect,
                             bool& backwards, void*& dst_address, void*& src_address) {
    // Set before the first test, so every failing return leaves null addresses and no backward
    // copy.
    backwards = false;
    dst_address = nullptr;
    src_address = nullptr;
    if (!dst_window_in.Is_Valid() || !dst_rect.Is_Valid() || !src_window_in.Is_Valid() ||
        !src_rect.Is_Valid())
        return false;
    const TRect<int> surface = dest.Get_Rect();
#if !TV2_EDITION_QM
    // Must come before Window_Cut, which shifts `dst_rect`. The call is made only if the part of
    // the rectangle inside the caller's window reaches off the surface, not when the window alone
    // does.
    if (Intersect(dst_window_in, surface) != dst_window_in) {
        TRect<int> visible = Intersect(dst_rect.Bias_To(dst_window_in), dst_window_in);
        if (visible.Is_Valid() && Intersect(visible, surface) != visible)
            tv2port_blit_window_clipped(visible.X, visible.Y, visible.Width, visible.Height, surface.Width,
                                        surface.Height);
    }
#endif
    // The source window is cut to its surface as well, so that nothing outside either surface is
    // read or written.
    Window_Cut dst(dst_window_in, dst_rect, surface);
    // Both cuts last until the function returns, so on every path from here the caller gets
    // rectangles relative to the windows it passed.
    Window_Cut src(src_window_in, src_rect, source.Get_Rect());
    if (!dst.window.Is_Valid() || !src.window.Is_Valid()) return false;
    if (!Blit_Clip(dst_rect, dst.window, src_rect, src.window)) return false;
    TRect<int> dst_abs = dst_rect.Bias_To(dst.window);
    TRect<int> src_abs = src_rect.Bias_To(src.window);
    // Within one surface, a source that starts above, or further left on the same row, would be
    // overwritten before it is read. Moving a block down by one row, for instance, must begin with
    // its last row. The addresses returned are the top left corners even then.
    if (&dest == &source && dst_abs.Is_Overlapping(src_abs))
        backwards = src_abs.Y < dst_abs.Y || (src_abs.Y == dst_abs.Y && src_abs.X < dst_abs.X);
    dst_address = dest.Lock(dst_abs.Top_Left());
    if (dst_address == nullptr) return false;
    src_address = source.Lock(src_abs.Top_Left());
    if (src_address == nullptr) {
        // Gives back the destination's lock, as a failed call must not leave it held. After a true
        // return the caller owes an Unlock to each surface, or two if both are the same one.
        dest.Unlock();
        dst_address = nullptr;
        return false;
    }
    return true;
}
