// Drawing surfaces: the abstract root, the software operations every surface shares, and the
// free clipping helpers they use.
#pragma once

#include "foundation/point.h"

// Declares one drawing interface that callers use through Surface pointers, with XSurface as a
// middle layer that takes over the shared drawing calls. Pixel memory is reached through Lock and
// given back through Unlock, and XSurface keeps a lock count that Is_Locked reads. Blits can pass
// through the static helpers, which take both surfaces explicitly and hand back adjusted
// rectangles and raw addresses. The free functions at the end work on rectangles and line ends
// alone, so they need no surface.
class RGBClass;

class Surface {
public:
    Surface(int width, int height);
    // Virtual, so deleting through a Surface pointer also runs the derived destructor.
    virtual ~Surface();

    // Overloads share a name, so a derived class that declares just one of the three hides the
    // others from calls made through its own type; XSurface redeclares all of them for this
    // reason.
    virtual bool Blit_From(TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
                           TRect<int> const& src_window, TRect<int> const& src_rect, bool trans,
                           bool second) = 0;
    virtual bool Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
                           bool trans, bool second) = 0;
    virtual bool Blit_From(Surface& source, bool trans, bool second) = 0;
    virtual bool Fill_Rect(TRect<int> const& rect, int color) = 0;
    // The window comes before the rectangle. Both have the same type, so swapped arguments still
    // compile.
    virtual bool Fill_Rect(TRect<int> const& window, TRect<int> const& rect, int color) = 0;
    virtual bool Fill(int color) = 0;
    // Takes an unpacked RGBClass, unlike the neighbouring fills, which take a ready pixel value as
    // an int.
    virtual bool Fill_Rect_Trans(TRect<int> const& rect, RGBClass const& color, int opacity) = 0;
    virtual bool Draw_Ellipse(Point2D center, int radius_x, int radius_y, TRect<int> window, int color) = 0;
    virtual bool Put_Pixel(Point2D const& point, int color) = 0;
    virtual int Get_Pixel(Point2D const& point) = 0;
    virtual bool Draw_Line(Point2D const& start, Point2D const& end, int color) = 0;
    virtual bool Draw_Line(TRect<int> const& window, Point2D const& start, Point2D const& end, int color) = 0;
    // Here the window follows the two end points, whereas Draw_Line and Plot_Line take it first.
    virtual bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                        unsigned color, int z1, int z2, bool write_depth) = 0;
    virtual bool Draw_Depth_Glow_Line(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                      int intensity, int z1, int z2, bool write_depth) = 0;
    // The colour is a non-const reference, so an implementation is free to change the caller's
    // object.
    virtual bool Draw_Depth_Antialiased_Line(Point2D const& start, Point2D const& end,
                                             TRect<int> const& window, RGBClass& color, int z1, int z2,
                                             bool write_depth, bool red, bool green, bool blue,
                                             float intensity) = 0;
    // Takes z1 and z2 like the depth lines above but has no write_depth flag.
    virtual bool DrawRGBMultiplyingLine(Point2D const& start, Point2D const& end, TRect<int> const& window,
                                        RGBClass const& color, float intensity, int z1, int z2) = 0;
    // The callback is a bare function pointer with no context argument, so any state it needs must
    // live outside the call.
    virtual bool Plot_Line(TRect<int> const& window, Point2D const& start, Point2D const& end,
                           void (*callback)(Point2D const&)) = 0;
    // The 16 in the parameter is not enforced, since an array parameter is really a pointer; the
    // caller must supply that many entries. The int result leaves room to hand a pattern position
    // back, as the masked version in XSurface does.
    virtual int Draw_Dashed_Line(Point2D const& start, Point2D const& end, int color, bool const pattern[16],
                                 int start_position) = 0;
    virtual int Draw_Masked_Dashed_Line(Point2D const& start, Point2D const& end, unsigned color,
                                        bool const pattern[16], int start_position, bool draw_where_zero) = 0;
    virtual bool Draw_Masked_Line(Point2D const& start, Point2D const& end, unsigned color,
                                  bool draw_where_zero) = 0;
    virtual bool Draw_Rect(TRect<int> const& rect, int color) = 0;
    virtual bool Draw_Rect(TRect<int> const& window, TRect<int> const& rect, int color) = 0;
    virtual void* Lock(Point2D const& point) = 0;
    virtual bool Unlock() = 0;
    // Says yes whatever the arguments, unless a derived class overrides it.
    virtual bool Can_Lock(int, int) const { return true; }
    virtual bool entry_64(Point2D const&) const { return true; }
    virtual bool Is_Locked() const = 0;
    virtual int Bytes_Per_Pixel() const = 0;
    virtual int Stride() const = 0;
    // Starts at 0, 0, so the rectangle is in the surface's own coordinates. Simple_Text_Print uses
    // it as the window when its caller gives none.
    virtual TRect<int> Get_Rect() const { return {0, 0, Width, Height}; }
    virtual int Get_Width() const { return Width; }
    virtual int Get_Height() const { return Height; }
    virtual bool Is_Direct_Draw() const = 0;
    virtual bool Put_Pixel_Clip(Point2D const& point, int color, TRect<int> const& window) = 0;
    virtual int Get_Pixel_Clip(Point2D const& point, TRect<int> const& window) = 0;

protected:
    // Get_Rect, Get_Width and Get_Height read Width and Height on each call, so a derived class
    // that changes them changes those answers at once.
    int Width;
    int Height;
};

// A forward declaration is enough because Surface_Copier returns only a reference.
class Blitter;

// Still abstract: Bytes_Per_Pixel and Stride stay pure, so a concrete surface must supply both.
// Operations stubbed here return without drawing, and a derived class overrides the ones it
// supports.
class XSurface : public Surface {
public:
    XSurface(int width = 0, int height = 0);
    ~XSurface() override;

    bool Blit_From(TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
                   TRect<int> const& src_window, TRect<int> const& src_rect, bool trans,
                   bool second) override;
    bool Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect, bool trans,
                   bool second) override;
    bool Blit_From(Surface& source, bool trans, bool second) override;
    bool Fill_Rect(TRect<int> const& rect, int color) override;
    bool Fill_Rect(TRect<int> const& window, TRect<int> const& rect, int color) override;
    bool Fill(int color) override;
    // Draws nothing and reports false. Simple_Text_Print ignores that result, so its shaded
    // background leaves no mark on a surface that keeps this version.
    bool Fill_Rect_Trans(TRect<int> const&, RGBClass const&, int) override { return false; }
    bool Draw_Ellipse(Point2D center, int radius_x, int radius_y, TRect<int> window, int color) override;
    bool Put_Pixel(Point2D const& point, int color) override;
    int Get_Pixel(Point2D const& point) override;
    bool Draw_Line(Point2D const& start, Point2D const& end, int color) override;
    bool Draw_Line(TRect<int> const& window, Point2D const& start, Point2D const& end, int color) override;
    // False tells the caller that no line was drawn; the two depth lines and the multiplying line
    // below answer the same way.
    bool Draw_Depth_Shaded_Line(Point2D const&, Point2D const&, TRect<int> const&, unsigned, int, int,
                                bool) override {
        return false;
    }
    bool Draw_Depth_Glow_Line(Point2D const&, Point2D const&, TRect<int> const&, int, int, int,
                              bool) override {
        return false;
    }
    bool Draw_Depth_Antialiased_Line(Point2D const&, Point2D const&, TRect<int> const&, RGBClass&, int, int,
                                     bool, bool, bool, bool, float) override {
        return false;
    }
    bool DrawRGBMultiplyingLine(Point2D const&, Point2D const&, TRect<int> const&, RGBClass const&, float,
                                int, int) override {
        return false;
    }
    bool Plot_Line(TRect<int> const& window, Point2D const& start, Point2D const& end,
                   void (*callback)(Point2D const&)) override;
    int Draw_Dashed_Line(Point2D const& start, Point2D const& end, int color, bool const pattern[16],
                         int start_position) override;
    // Returns the start position unchanged: called with 5 it gives back 5, so a caller chaining
    // segments does not advance the pattern for a line that was not drawn.
    int Draw_Masked_Dashed_Line(Point2D const&, Point2D const&, unsigned, bool const[16], int start_position,
                                bool) override {
        return start_position;
    }
    bool Draw_Masked_Line(Point2D const&, Point2D const&, unsigned, bool) override { return false; }
    bool Draw_Rect(TRect<int> const& rect, int color) override;
    bool Draw_Rect(TRect<int> const& window, TRect<int> const& rect, int color) override;
    void* Lock(Point2D const& point) override;
    bool Unlock() override;
    // Tests a count and not a flag, so a count that drops from 2 to 1 still reads as locked.
    bool Is_Locked() const override { return LockCount != 0; }
    bool Is_Direct_Draw() const override { return false; }
    bool Put_Pixel_Clip(Point2D const& point, int color, TRect<int> const& window) override;
    int Get_Pixel_Clip(Point2D const& point, TRect<int> const& window) override;

#if !TV2_EDITION_QM
    // Exists only when TV2_EDITION_QM is zero or undefined, so calls to it need the same
    // condition.
    bool Draw_Circle(Point2D const& center, int radius, TRect<int> const& window, int color);
#endif
    static bool Blit_Trans(Surface& dest, TRect<int> const& dst_rect, Surface& source,
                           TRect<int> const& src_rect);
    static bool Blit_Plain(Surface& dest, TRect<int> const& dst_rect, Surface& source,
                           TRect<int> const& src_rect);
    // Both rectangles are passed by non-const reference, as are the direction flag and the two
    // addresses, so results come back through them. A caller holding const rectangles, as
    // Blit_Plain does, must copy them first.
    static bool Prep_For_Blit(Surface& dest, TRect<int>& dst_rect, Surface& source, TRect<int>& src_rect,
                              bool& backwards, void*& dst_address, void*& src_address);
    // Adds a window for each side; these are const, and only the rectangles can be adjusted.
    static bool Prep_For_Blit(Surface& dest, TRect<int> const& dst_window, TRect<int>& dst_rect,
                              Surface& source, TRect<int> const& src_window, TRect<int>& src_rect,
                              bool& backwards, void*& dst_address, void*& src_address);

protected:
    int LockCount;
    // Separate from the Bytes_Per_Pixel call, which this class leaves pure; a derived class has to
    // keep the two in agreement.
    int BytesPerPixel;
};

#if !TV2_EDITION_QM
// How many ellipses were asked for, for the port's drawing statistics.
extern int RB_Draw_Ellipse_Count;
#endif

// The surface the game draws its screen on; null until the screen surfaces are made.
extern Surface* LogicalSurface;

// The plain or transparent copier for pixels of `bytes_per_pixel` (1 or 2).
Blitter const& Surface_Copier(int bytes_per_pixel, bool trans);

// The point is in doubles while the rectangle is in whole pixels, so an x of 10.5 arrives
// unrounded.
int Compute_Code(double x, double y, TRect<int> const& rect);
// Both ends are non-const references, so pass copies if the original line is needed afterwards.
bool Line_In_Bounds(Point2D& start, Point2D& end, TRect<int> const& rect);
// Takes source and destination together because a cut on one side has to be matched on the other
// for the copied pixels to stay lined up. Only the two windows are const.
bool Blit_Clip(TRect<int>& dst_rect, TRect<int> const& dst_window, TRect<int>& src_rect,
               TRect<int> const& src_window);
