// The display surface's effect lines: the depth-tested glow, shaded, antialiased, additive and
// trail lines that the tactical view's beams and bolts use, the alpha-masked lines and the
// two-colour gradient line.
#include <cmath>
#include <utility>

#include "foundation/fastmath.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/zbuffer.h"

int GradientTable[257];
#if !TV2_EDITION_QM
int RB_Draw_AA_Line_Count = 0;
#endif

namespace {

// Set once by Fill_Gradient_Table, so later antialiased lines reuse the table.
bool GradientTableFilled = false;

// Entry i is (t³ + 1) · 128 with t running from -1 to 1, a curve steep at both ends and flat in
// the middle: 0, 64, 128, 192 and 256 give 0, 112, 128, 144 and 256. It is symmetric, so the
// entries for i and 256 - i add up to about 256 and can serve as the two weights of a blend. The
// table needs 257 entries because index 256, full weight, is a real input.
void Fill_Gradient_Table() {
    if (GradientTableFilled) return;
    for (int i = 0; i <= 256; ++i) {
        const double t = double(i) / 128.0 - 1.0;
        GradientTable[i] = int((t * t * t + 1.0) * 128.0);
    }
    GradientTableFilled = true;
}

// Looks up a weight by a scaled coverage; the fraction is dropped and anything outside 0 to 256
// takes the nearest end entry.
int Gradient(double index) {
    // An intensity above 1 would index past the table's end.
    const int i = index <= 0 ? 0 : (index >= 256 ? 256 : int(index));
    return GradientTable[i];
}

int Sign(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The length is cut to a whole number, so two different points always measure at least 1 and 0
// means the same point. The subtraction is done in double, so far-apart coordinates cannot
// overflow.
int Distance(Point2D const& a, Point2D const& b) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    return int(fastmath::sqrt(dx * dx + dy * dy));
}

// The spill of a brightened pixel: one or two channels past 254 hand their excess to the others.
void Spill(int c[3]) {
    // A channel of exactly 255 counts as full but adds no excess, so it is not handed any either.
    int over = 0, excess = 0;
    for (int i = 0; i < 3; ++i)
        if (c[i] > 254) {
            ++over;
            if (c[i] > 255) excess += c[i] - 255;
        }
    // One full channel splits its excess between the other two: {300, 100, 50} has 45 over, halved
    // to 22, and ends as {255, 122, 72}. Two full channels give their whole sum to the third:
    // {300, 265, 100} ends as {255, 255, 155}. With all three full there is nowhere to spill and
    // the clamp below does the rest.
    if (over == 1 || over == 2) {
        if (over == 1) excess /= 2;
        for (int i = 0; i < 3; ++i)
            if (c[i] <= 254) c[i] += excess;
    }
    for (int i = 0; i < 3; ++i) c[i] = Clamp255(c[i]);
}

// Pack does not mask its input, so each channel must already lie in 0 to 255 or it would run into
// its neighbour's bits.
unsigned short Packed(int const c[3]) {
    return static_cast<unsigned short>(DSurface::Pack(unsigned(c[0]), unsigned(c[1]), unsigned(c[2])));
}

// The bits that the pixel format does not hold come back as 0, so a channel rarely reaches 255
// even for white.
void Split(unsigned short pixel, int c[3]) {
    c[0] = int(DSurface::Red_Of(pixel));
    c[1] = int(DSurface::Green_Of(pixel));
    c[2] = int(DSurface::Blue_Of(pixel));
}

// Where a depth-family line starts and how it moves, after its window, ordering and clipping.
struct DepthFrame {
    // p1 is the left end (p1.X <= p2.X) and z1 belongs to it, whichever end the caller named
    // first. The walks rely on this and step right without testing the direction.
    Point2D p1, p2;
    int z1 = 0, z2 = 0;
    TRect<int> window;
};

// Steps 1 to 4 of every depth-tested line: window, ordering, clipping, and the end depths of
// the clipped line measured along the unclipped one.
bool Prepare_Depth_Frame(TRect<int> const& bounds, TRect<int> const& clip,
                         Point2D const& start, Point2D const& end, int z1, int z2, DepthFrame& f) {
    // The end points are relative to the corner of this intersected window, not to the corner of
    // the clip the caller passed.
    f.window = Intersect(clip, bounds);
    if (!f.window.Is_Valid()) return false;
    Point2D a{start.X + f.window.X, start.Y + f.window.Y};
    Point2D b{end.X + f.window.X, end.Y + f.window.Y};
    // The depths swap along with the points, or the line would slope the wrong way in depth.
    if (b.X < a.X) {
        std::swap(a, b);
        std::swap(z1, z2);
    }
    // Clipping works on copies, because the unclipped ends a and b are still needed to measure how
    // far along the line each cut falls.
    Point2D c1 = a, c2 = b;
    if (!Line_In_Bounds(c1, c2, f.window)) return false;
    const int length = Distance(a, b);
    int nz1 = z1, nz2 = z2;
    // A line of zero length keeps its depths, which also avoids dividing by 0.
    if (length > 0) {
        const int sign = Sign(z2 - z1);
        // Each moved end is measured from the opposite original end. With depths 100 to 200 over a
        // length of 50, a right end cut at distance 30 gets 100 + 60 = 160, and a left end cut
        // with 40 still to go gets 200 - 80 = 120. The absolute value and the sign together make
        // this work for falling depths too.
        if (!(c2 == b)) nz2 = z1 + sign * std::abs(int(double(Distance(a, c2)) / length * double(z1 - z2)));
        if (!(c1 == a)) nz1 = z2 - sign * std::abs(int(double(Distance(c1, b)) / length * double(z1 - z2)));
    }
    f.p1 = c1;
    f.p2 = c2;
    f.z1 = nz1;
    f.z2 = nz2;
    return true;
}

// The shared three-axis walk of the glow, shaded, additive and trail lines; `pixel` gets the
// pixel, its depth entry, its alpha entry (or null) and Q, and says whether Q is to be stored.
template <class Op>
bool Walk_Depth_Line(DSurface& surface, DepthFrame const& f, bool uses_alpha, bool write_depth, Op&& pixel) {
    // The walk steps by 16-bit pixels.
    if (surface.Bytes_Per_Pixel() != 2) return false;
    // The lock is taken before the cursors are checked, so the failure path below has to release
    // it again. Locks are counted, and a missed Unlock would leave the surface locked.
    auto* at = static_cast<unsigned char*>(surface.Lock(f.p1));
    BufferCursor z = DepthBuffer != nullptr ? DepthBuffer->Cursor_At({f.p1.X, f.p1.Y - DepthBuffer->Area.Y})
                                            : BufferCursor{};
    BufferCursor a;
    if (uses_alpha && AlphaBuffer != nullptr) a = AlphaBuffer->Cursor_At({f.p1.X, f.p1.Y - AlphaBuffer->Area.Y});
    if (!z.Is_Valid() || (uses_alpha && !a.Is_Valid())) {
        if (at != nullptr) surface.Unlock();
        return false;
    }
    if (at == nullptr) return false;
    // The starting depth falls by one for each row further down the screen, which is why step_y
    // also changes q by q_row. The sum is kept in 16 bits like the buffer's entries.
    unsigned short q = static_cast<unsigned short>(f.z1 + DepthBuffer->Area.Y + DepthBuffer->DepthBase - f.p1.Y -
                                                   f.window.Y);
    const int dx = f.p2.X - f.p1.X;
    const int dy = std::abs(f.p2.Y - f.p1.Y);
    const int dz = std::abs(f.z2 - f.z1);
    // Since p1 is the left end, x always grows and just the vertical steps need a sign. The
    // surface, depth and alpha cursors have different row lengths but must move together.
    const bool down = f.p2.Y >= f.p1.Y;
    const long row = down ? long(surface.Stride()) : -long(surface.Stride());
    const long ring_row = down ? long(DepthBuffer->Width) : -long(DepthBuffer->Width);
    const long alpha_row = AlphaBuffer != nullptr ? (down ? long(AlphaBuffer->Width) : -long(AlphaBuffer->Width)) : 0;
    const int q_row = down ? -1 : 1;
    const int q_depth = f.z2 > f.z1 ? 1 : -1;

    auto step_x = [&] {
        at += 2;
        z.Advance(1);
        if (a.Is_Valid()) a.Advance(1);
    };
    auto step_y = [&] {
        at += row;
        z.Advance(ring_row);
        if (a.Is_Valid()) a.Advance(alpha_row);
        q = static_cast<unsigned short>(q + q_row);
    };
    auto step_z = [&] { q = static_cast<unsigned short>(q + q_depth); };
    // A smaller depth is nearer, and an equal one fails the test. Callers that use no alpha get
    // 127, the full-strength value. The depth is stored after `pixel` returns, even when `pixel`
    // left the colour alone, as the shaded line does for alpha 0.
    auto visit = [&] {
        auto* p = reinterpret_cast<unsigned short*>(at);
        if (q < *z) {
            pixel(*p, a.Is_Valid() ? int(*a) : 127);
            if (write_depth) *z = q;
        }
    };

    // The longest extent leads; the other two follow doubled Bresenham errors.
    int major, minor1, minor2;
    enum { AXIS_X, AXIS_Y, AXIS_Z } lead;
    // Depth counts as an axis of its own and leads when it exceeds both screen extents. The walk
    // then visits the same pixel several times at different depths, so `pixel` may be applied to
    // it more than once. When dx equals dy, the y axis leads.
    if (dz > dx && dz > dy) {
        lead = AXIS_Z, major = dz, minor1 = dx, minor2 = dy;
    } else if (dy < dx) {
        lead = AXIS_X, major = dx, minor1 = dy, minor2 = dz;
    } else {
        lead = AXIS_Y, major = dy, minor1 = dx, minor2 = dz;
    }
    // Each error starts at 2 · minor - major and triggers a minor step when positive. With major 4
    // and minor 2 it runs 0, 4, 0, 4, so the minor axis moves after the second and fourth pixels.
    int e1 = 2 * minor1 - major, e2 = 2 * minor2 - major;
    // The end point itself is not visited, and a line whose three extents are all 0 draws nothing
    // yet still reports success.
    for (int i = 0; i < major; ++i) {
        visit();
        switch (lead) {
        case AXIS_Z:
            step_z();
            if (e1 > 0) step_x(), e1 -= 2 * major;
            if (e2 > 0) step_y(), e2 -= 2 * major;
            break;
        case AXIS_X:
            step_x();
            if (e1 > 0) step_y(), e1 -= 2 * major;
            if (e2 > 0) step_z(), e2 -= 2 * major;
            break;
        case AXIS_Y:
            step_y();
            if (e1 > 0) step_x(), e1 -= 2 * major;
            if (e2 > 0) step_z(), e2 -= 2 * major;
            break;
        }
        e1 += 2 * minor1;
        e2 += 2 * minor2;
    }
    surface.Unlock();
    return true;
}

// Visits the pixels of a clipped line from its left end in the plain line's order; `both_ends`
// also visits the last point of a sloped line.
template <class F> void Walk_Plain_Line(Point2D p1, Point2D p2, bool both_ends, F&& visit) {
    // The caller must pass the left end first: a negative dx would give an empty loop or wrong
    // steps. `visit` receives the step to the next pixel, so it has to draw first and then move.
    const int dx = p2.X - p1.X;
    const int dy = p2.Y - p1.Y;
    const int ady = std::abs(dy);
    const int ystep = dy < 0 ? -1 : 1;
    // Horizontal and vertical lines include their last point whatever `both_ends` says, and a
    // single point falls in here with one visit.
    if (dy == 0) {
        for (int i = 0; i <= dx; ++i) visit(1, 0);
        return;
    }
    if (dx == 0) {
        for (int i = 0; i <= ady; ++i) visit(0, ystep);
        return;
    }
    if (ady < dx) {
        // The same doubled error as in the depth walk, but the step is worked out before the visit
        // and handed to it, so the pixel drawn is still the one before the step.
        int e = 2 * ady - dx;
        const int n = dx + (both_ends ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            int sy = 0;
            if (e > 0) {
                sy = ystep;
                e -= 2 * dx;
            }
            e += 2 * ady;
            visit(1, sy);
        }
    } else {
        int e = 2 * dx - ady;
        const int n = ady + (both_ends ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            int sx = 0;
            if (e > 0) {
                sx = 1;
                e -= 2 * ady;
            }
            e += 2 * dx;
            visit(sx, ystep);
        }
    }
}

} // namespace

// Brightens what is already there in proportion: at intensity 128 a channel of 100 becomes 150,
// while black stays black. A negative intensity darkens. The alpha buffer plays no part.
bool DSurface::Draw_Depth_Glow_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                    int intensity, int z1, int z2, bool write_depth) {
    DepthFrame f;
    if (!Prepare_Depth_Frame(Get_Rect(), window, start, end, z1, z2, f)) return false;
    return Walk_Depth_Line(*this, f, false, write_depth, [intensity](unsigned short& p, int) {
        int c[3];
        Split(p, c);
        for (int& v : c) v = Clamp255(v + ((v * intensity) >> 8));
        p = Packed(c);
    });
}

// Alpha scales the line's own colour and the background is replaced, not mixed in: at alpha 64 a
// channel of 200 is drawn as 100. Values above 127 brighten up to the clamp.
bool DSurface::Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                      unsigned color, int z1, int z2, bool write_depth) {
    DepthFrame f;
    if (!Prepare_Depth_Frame(Get_Rect(), window, start, end, z1, z2, f)) return false;
    int colour[3];
    Split(static_cast<unsigned short>(color), colour);
    return Walk_Depth_Line(*this, f, true, write_depth, [&](unsigned short& p, int alpha) {
        if (alpha == 0) return;
        // Full strength is stored directly because the scaling below would darken it slightly: 255
        // · 127 >> 7 is 253.
        if (alpha == 127) {
            p = static_cast<unsigned short>(color);
            return;
        }
        int c[3];
        for (int i = 0; i < 3; ++i) c[i] = Clamp255((colour[i] * alpha) >> 7);
        p = Packed(c);
    });
}

// Adds the scaled colour to the background, weighted by alpha, and lets Spill push overbright
// channels towards white. The line is tested against the depth buffer but does not write to it.
bool DSurface::DrawRGBMultiplyingLine(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                      RGBClass const& color, float intensity, int z1, int z2) {
    const int scaled[3] = {int(intensity * float(color.Red)), int(intensity * float(color.Green)),
                           int(intensity * float(color.Blue))};
    // So small an addition is lost when a five-bit channel is packed, so the line is dropped
    // before any clipping or locking, and the caller gets false.
    if (scaled[0] <= 7 && scaled[1] <= 7 && scaled[2] <= 7) return false;
    DepthFrame f;
    if (!Prepare_Depth_Frame(Get_Rect(), window, start, end, z1, z2, f)) return false;
    return Walk_Depth_Line(*this, f, true, false, [&](unsigned short& p, int alpha) {
        int c[3];
        Split(p, c);
        for (int i = 0; i < 3; ++i) c[i] += (scaled[i] * alpha) >> 7;
        Spill(c);
        p = Packed(c);
    });
}

// Mixes colour and background by opacity out of 256, then scales the whole mix by alpha. Colour
// 200 over background 100 at opacity 128 gives 100 + 50 = 150, and alpha 127 brings it to 148.
// Like the additive line, it leaves the depth buffer unchanged.
bool DSurface::Draw_Trail_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                               RGBClass& color, int opacity, int z1, int z2) {
    if (opacity <= 7) return false;
    DepthFrame f;
    if (!Prepare_Depth_Frame(Get_Rect(), window, start, end, z1, z2, f)) return false;
    const int colour[3] = {color.Red, color.Green, color.Blue};
    return Walk_Depth_Line(*this, f, true, false, [&](unsigned short& p, int alpha) {
        if (alpha == 0) return;
        int c[3];
        Split(p, c);
        for (int i = 0; i < 3; ++i)
            c[i] = Clamp255((alpha * (((colour[i] * opacity) >> 8) + ((c[i] * (256 - opacity)) >> 8))) >> 7);
        p = Packed(c);
    });
}

bool DSurface::Draw_Depth_Antialiased_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                           RGBClass& color, int z1, int z2, bool write_depth, bool red, bool green,
                                           bool blue, float intensity) {
#if !TV2_EDITION_QM
    ++RB_Draw_AA_Line_Count;
#endif
    Fill_Gradient_Table();
    if (Bytes_Per_Pixel() != 2) return false;
    DepthFrame f;
    // Inset by one so that the pair's second pixel stays on the surface.
    if (!Prepare_Depth_Frame(TRect<int>{1, 1, Width - 2, Height - 2}, window, start, end, z1, z2, f))
        return false;
    auto* at = static_cast<unsigned char*>(Lock(f.p1));
    BufferCursor z = DepthBuffer != nullptr ? DepthBuffer->Cursor_At({f.p1.X, f.p1.Y - DepthBuffer->Area.Y})
                                            : BufferCursor{};
    BufferCursor a = AlphaBuffer != nullptr
                         ? AlphaBuffer->Cursor_At({f.p1.X - AlphaBuffer->Area.X, f.p1.Y - AlphaBuffer->Area.Y})
                         : BufferCursor{};
    // A line clipped to one point is refused here because the slope below divides by the longer
    // extent, which would be 0.
    if (!z.Is_Valid() || !a.Is_Valid() || f.p1 == f.p2) {
        if (at != nullptr) Unlock();
        return false;
    }
    if (at == nullptr) return false;

    unsigned short q =
        static_cast<unsigned short>(f.z1 + DepthBuffer->Area.Y + DepthBuffer->DepthBase - f.p1.Y - f.window.Y);
    const int dx = f.p2.X - f.p1.X;
    const int dy = std::abs(f.p2.Y - f.p1.Y);
    const int dz = std::abs(f.z2 - f.z1);
    const bool down = f.p2.Y >= f.p1.Y;
    const long row = down ? long(Stride()) : -long(Stride());
    const long ring_row = down ? long(DepthBuffer->Width) : -long(DepthBuffer->Width);
    const long alpha_row = down ? long(AlphaBuffer->Width) : -long(AlphaBuffer->Width);
    const int q_row = down ? -1 : 1;
    const int q_depth = f.z2 > f.z1 ? 1 : -1;
    // Only the screen axes can lead here, so each step moves to a new pixel pair and blends it
    // once.
    const bool along_x = dx > dy;
    const int major = along_x ? dx : dy;
    const int minor = along_x ? dy : dx;
    const bool depth_leads = dz > dx && dz > dy;
    // The slope in 1/256 of a pixel: 8 across and 2 down gives 64.
    const int s = int(double(minor) / double(major) * 256.0);
    const int colour[3] = {color.Red, color.Green, color.Blue};
    const bool enabled[3] = {red, green, blue};
    // The expansion crosses the previous channels of the pair in the walk along x.
    const bool crossed = TV2_EDITION_QM && along_x;
    // The second pixel of the pair lies on the side the line drifts towards: the next row in the
    // walking direction for a flat line, the pixel to the right for a steep one.
    const long neighbour = along_x ? row : 2;

    // The two weights always add up to 256 and say how the line's coverage is shared between the
    // pair.
    int w0 = 256, w1 = 0;
    int ez = 2 * dz - major;
    for (int i = 0; i < major; ++i) {
        auto* p0 = reinterpret_cast<unsigned short*>(at);
        auto* p1 = reinterpret_cast<unsigned short*>(at + neighbour);
        const int alpha = *a;
        // Depth and alpha are read at the first pixel of the pair and decide for both, and the
        // depth is stored at that pixel alone. Unlike in the shaded line, alpha 0 also prevents
        // the depth write.
        if (q < *z && alpha != 0) {
            // At intensity 1 a coverage of 192 gives the line a weight of 144 and the background
            // 112. A lower intensity moves weight from the line to the background.
            const double i0 = double(float(w0) * intensity), i1 = double(float(w1) * intensity);
            const int t0 = Gradient(i0), u0 = Gradient(256.0 - std::floor(i0 < 0 ? 0 : i0));
            const int t1 = Gradient(i1), u1 = Gradient(256.0 - std::floor(i1 < 0 ? 0 : i1));
            int c0[3], c1[3], n0[3], n1[3];
            // Both pixels are read before either is written, since `crossed` blends each one with
            // the other's old channels.
            Split(*p0, c0);
            Split(*p1, c1);
            for (int k = 0; k < 3; ++k) {
                const int b0 = crossed ? c1[k] : c0[k];
                const int b1 = crossed ? c0[k] : c1[k];
                if (enabled[k]) {
                    // The shift by 15 undoes a weight of 256 and an alpha of 128, so alpha 127 is
                    // just below full: colour 200 at full weight gives 198.
                    n0[k] = Clamp255((alpha * (t0 * colour[k] + u0 * b0)) >> 15);
                    n1[k] = Clamp255((alpha * (t1 * colour[k] + u1 * b1)) >> 15);
                } else {
                    n0[k] = b0;
                    n1[k] = b1;
                }
            }
            *p0 = Packed(n0);
            *p1 = Packed(n1);
            if (write_depth) *z = q;
        }
        // One step along the leading screen axis.
        if (along_x) {
            at += 2;
            z.Advance(1);
            a.Advance(1);
        } else {
            at += row;
            z.Advance(ring_row);
            a.Advance(alpha_row);
            q = static_cast<unsigned short>(q + q_row);
        }
        // Depth moves by at most one unit a pixel, besides the change for each row. When it
        // changes faster than the line is long, it moves one unit at every pixel and does not
        // reach z2.
        if (depth_leads) {
            q = static_cast<unsigned short>(q + q_depth);
        } else {
            if (ez > 0) {
                q = static_cast<unsigned short>(q + q_depth);
                ez -= 2 * major;
            }
            ez += 2 * dz;
        }
        w0 -= s;
        w1 += s;
        // Past 256 the line has crossed to the next row or column, so the pair moves there and the
        // weights wrap. At slope 64 the second weight runs 0, 64, 128, 192, 256, then 320 becomes
        // 64 after the move. Exactly 256 stays, with all the coverage on the second pixel.
        if (w1 > 256) {
            w1 -= 256;
            w0 += 256;
            if (along_x) {
                at += row;
                z.Advance(ring_row);
                a.Advance(alpha_row);
                q = static_cast<unsigned short>(q + q_row);
            } else {
                at += 2;
                z.Advance(1);
                a.Advance(1);
            }
        }
    }
    Unlock();
    return true;
}

bool Draw_Ping_Pong_Gradient_Line(Surface& surface, Point2D const& start, Point2D const& end,
                                  TRect<int> const& window, RGBClass const& first, RGBClass const& second,
                                  float& position, float& step) {
    if (surface.Bytes_Per_Pixel() != 2) return false;
    const TRect<int> area = Intersect(window, surface.Get_Rect());
    if (!area.Is_Valid()) return false;
    // The points are relative to the corner of the visible part of the window, as with the depth
    // lines.
    Point2D p1{start.X + area.X, start.Y + area.Y};
    Point2D p2{end.X + area.X, end.Y + area.Y};
    if (!Line_In_Bounds(p1, p2, area)) return false;
    // The sweep runs from the left end whichever end the caller named first, and it starts at the
    // clipped end, so a cut-off part does not advance `position`.
    if (p2.X < p1.X) std::swap(p1, p2);
    auto* at = static_cast<unsigned char*>(surface.Lock(p1));
    if (at == nullptr) return false;
    const long stride = surface.Stride();
    Walk_Plain_Line(p1, p2, true, [&](int sx, int sy) {
        RGBClass c;
        c.Lerp(first, second, position);
        *reinterpret_cast<unsigned short*>(at) =
            static_cast<unsigned short>(DSurface::Pack(c.Red, c.Green, c.Blue));
        // Overshoot is cut to the end and the direction turns: position 0.9 with step 0.2 reaches
        // 1.1, becomes 1.0, and the next pixel uses 0.8. Testing the sign of `step` as well stops
        // it from turning twice at one end.
        position += step;
        if (position < 0.0f && step < 0.0f) {
            position = 0.0f;
            step = -step;
        } else if (position > 1.0f && step > 0.0f) {
            position = 1.0f;
            step = -step;
        }
        at += sx * 2 + sy * stride;
    });
    surface.Unlock();
    return true;
}

// The leading `::` in the call picks the free function; without it the name would find this member
// first.
bool DSurface::Draw_Ping_Pong_Gradient_Line(Point2D const& start, Point2D const& end,
                                            TRect<int> const& window, RGBClass const& first,
                                            RGBClass const& second, float& position, float& step) const {
    // Drawing changes the pixels, not the surface's description.
    return ::Draw_Ping_Pong_Gradient_Line(*const_cast<DSurface*>(this), start, end, window, first, second,
                                          position, step);
}

bool DSurface::Draw_Masked_Line(Point2D const& start, Point2D const& end, unsigned color, bool draw_where_zero) {
    if (Bytes_Per_Pixel() != 2) return false;
    Point2D p1 = start, p2 = end;
    if (!Line_In_Bounds(p1, p2, Get_Rect())) return false;
    if (p2.X < p1.X) std::swap(p1, p2);
    // Without an alpha ring there is nothing to mask by.
    BufferCursor a =
        AlphaBuffer != nullptr ? AlphaBuffer->Cursor_At({p1.X, p1.Y - AlphaBuffer->Area.Y}) : BufferCursor{};
    // The mask is checked before the lock, so this return has nothing to release.
    if (!a.Is_Valid()) return false;
    auto* at = static_cast<unsigned char*>(Lock(p1));
    if (at == nullptr) return false;
    const long stride = Stride();
    const long ring_width = AlphaBuffer->Width;
    Walk_Plain_Line(p1, p2, false, [&](int sx, int sy) {
        // With draw_where_zero set, pixels whose alpha is 0 are drawn; otherwise those with any
        // other alpha.
        if ((*a == 0) == draw_where_zero) *reinterpret_cast<unsigned short*>(at) = static_cast<unsigned short>(color);
        at += sx * 2 + sy * stride;
        a.Advance(sx + sy * ring_width);
    });
    Unlock();
    return true;
}

// Draws from the left end like the other lines, but keeps the pattern running from the caller's
// start point, and returns the position for the next line to continue from.
int DSurface::Draw_Masked_Dashed_Line(Point2D const& start, Point2D const& end, unsigned color,
                                      bool const pattern[16], int start_position, bool draw_where_zero) {
    Point2D p1 = start, p2 = end;
    const int adx = std::abs(p2.X - p1.X);
    const int ady = std::abs(p2.Y - p1.Y);
    const int len = adx > ady + 1 ? adx : ady + 1;
    int position = start_position;
    int step = 1;
    if (p2.X < p1.X) {
        std::swap(p1, p2);
        // A line running left is walked backwards, so it starts at the far end's place in the
        // pattern and counts down. From x = 10 to x = 0 with start 0, len is 10: x = 0 takes entry
        // 10 and x = 10, the caller's start, takes entry 0.
        position = (start_position + len) % 16;
        step = -1;
    }
    // The line is not clipped, so both ends must lie on the surface.
    const TRect<int> rect = Get_Rect();
    // A refused line draws nothing. Depending on the edition it returns the caller's start
    // position or the one already moved for a leftward line.
    if (Bytes_Per_Pixel() != 2 || pattern == nullptr || !rect.Is_Within(p1) || !rect.Is_Within(p2))
        return TV2_EDITION_QM ? position : start_position;
    BufferCursor a =
        AlphaBuffer != nullptr ? AlphaBuffer->Cursor_At({p1.X, p1.Y - AlphaBuffer->Area.Y}) : BufferCursor{};
    if (!a.Is_Valid()) return TV2_EDITION_QM ? position : start_position;
    auto* at = static_cast<unsigned char*>(Lock(p1));
    if (at == nullptr) return TV2_EDITION_QM ? position : start_position;
    const long stride = Stride();
    const long ring_width = AlphaBuffer->Width;
    Walk_Plain_Line(p1, p2, false, [&](int sx, int sy) {
        // One correction brings -16 to 31 into range, so start_position must lie within that span.
        // The value returned is not wrapped and may be -1 or 16, which this test puts right when
        // it is passed in for a next line running right.
        if (position < 0)
            position += 16;
        else if (position >= 16)
            position -= 16;
        if (pattern[position] && (*a == 0) == draw_where_zero)
            *reinterpret_cast<unsigned short*>(at) = static_cast<unsigned short>(color);
        position += step;
        at += sx * 2 + sy * stride;
        a.Advance(sx + sy * ring_width);
    });
    Unlock();
    return position;
}
