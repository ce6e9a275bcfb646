// Shape drawing: a frame is wrapped in place as an 8-bit surface and handed to the plain or
// run-length blit with the drawer's blitter for the flags.
#include "graphics/shape.h"

#include <cstdio>

#include "files/shpref_cast.h"
#include "graphics/blitter.h"
#include "graphics/bsurface.h"

namespace {

// Rectangles handed to the blits are measured inside their window; when the window is cut to
// the surface the rectangle moves with it so that it keeps its place.
TRect<int> Relative_To(TRect<int> const& rect, TRect<int> const& clip, TRect<int> const& window) {
    return rect + Point2D{clip.X - window.X, clip.Y - window.Y};
}

// Halves as the 16-bit header values give them, truncated towards zero.
int Half(int16_t value) {
    return int(value) / 2;
}

} // namespace

void Draw_Shape(Surface& surface, ConvertClass& drawer, ShapeSet const* shape, int frame,
                Point2D const& point, TRect<int> const& clip, ShapeFlags_Type flags,
                unsigned char const* remap, int depth, ZGradientType gradient, int level,
#if TV2_EDITION_QM
                unsigned short tint,
#endif
                ShapeSet const* z_shape, int z_frame, Point2D z_offset) {
    if (shape == nullptr) return;
#if TV2_EDITION_QM
    if (shape->Is_Reference()) {
        SHPReference const* reference = As_Reference(shape);
        const_cast<SHPReference*>(reference)->Load();
        shape = reference->Loaded ? reference->Data : nullptr;
        if (shape == nullptr) return;
    }
#else
    drawer.CurrentRemap = remap;
#endif
    // A window reaching beyond the surface is cut to it before anything else is decided.
    const TRect<int> window = Intersect(clip, surface.Get_Rect());
    if (!window.Is_Valid()) return;
#if TV2_EDITION_QM
    drawer.CurrentRemap = remap;
#endif

    const TRect<int> bounds = shape->GetFrameBounds(frame);
    unsigned char const* pixels = shape->GetPixels(frame);
    if (bounds.Width < 1 || bounds.Height < 1 || pixels == nullptr) return;

    int px = point.X, py = point.Y;
    if ((flags & SHAPE_FLAG_CENTER) != 0) {
        px -= Half(shape->Width);
        py -= Half(shape->Height);
    }

    // The part of the frame drawn, and where each of its pixels reads the depth frame.
    int x0 = 0, y0 = 0, width = bounds.Width, height = bounds.Height;
    Point2D k{0, 0};
    unsigned char const* z_pixels = nullptr;
    TRect<int> z_bounds{0, 0, 0, 0};
    if (z_shape != nullptr) {
        z_bounds = z_shape->GetFrameBounds(z_frame);
        z_pixels = z_shape->GetPixels(z_frame);
        // Reading the depth frame may have replaced the shared cache that `pixels` came from.
        pixels = shape->GetPixels(frame);
        if (z_bounds.Width < 1 || z_bounds.Height < 1 || z_pixels == nullptr || pixels == nullptr) return;
        k.X = z_offset.X + z_bounds.X + bounds.X - Half(shape->Width);
        k.Y = z_offset.Y + z_bounds.Y + bounds.Y - Half(shape->Height);
        x0 = k.X < 0 ? -k.X : 0;
        y0 = k.Y < 0 ? -k.Y : 0;
        const int zw = z_bounds.Width - (k.X > 0 ? k.X : 0);
        const int zh = z_bounds.Height - (k.Y > 0 ? k.Y : 0);
        width = zw < bounds.Width - x0 ? zw : bounds.Width - x0;
        height = zh < bounds.Height - y0 ? zh : bounds.Height - y0;
        if (width < 1 || height < 1) return;
    }

    if (remap != nullptr) flags = flags | SHAPE_FLAG_REMAP;

    const TRect<int> dest =
        Relative_To(TRect<int>{px + bounds.X + x0, py + bounds.Y + y0, width, height}, clip, window);
    const TRect<int> source{x0, y0, width, height};
    const TRect<int> whole{0, 0, bounds.Width, bounds.Height};
    BSurface view(bounds.Width, bounds.Height, 1, const_cast<unsigned char*>(pixels));

    if (shape->HasCompression(frame)) {
        // The run-length blit reads a depth for each pixel from the depth frame's bytes, which an
        // encoded depth frame does not have.
        if (z_pixels != nullptr && z_shape->HasCompression(z_frame)) {
            static bool reported = false;
            if (!reported)
                std::fprintf(stderr, "graphics: a shape drawn over an encoded depth frame is skipped (depths "
                                     "are read from raw frames only)\n");
            reported = true;
            view.Get_Buffer().Reset();
            return;
        }
        if (RLEBlitter* blitter = drawer.RLEBlitter_From_Flags(flags)) {
            BSurface* z_view = nullptr;
            if (z_pixels != nullptr)
                z_view =
                    new BSurface(z_bounds.Width, z_bounds.Height, 1, const_cast<unsigned char*>(z_pixels));
            RLE_Blit(surface, window, dest, view, whole, source, *blitter, depth, gradient, level, 0, z_view,
                     k
#if TV2_EDITION_QM
                     ,
                     tint
#endif
            );
            if (z_view != nullptr) {
                z_view->Get_Buffer().Reset();
                delete z_view;
            }
        }
    } else if (Blitter* blitter = drawer.Blitter_From_Flags(flags)) {
        Bit_Blit(surface, window, dest, view, whole, source, *blitter, depth, gradient, level,
#if TV2_EDITION_QM
                 tint,
#endif
                 0);
    }
    view.Get_Buffer().Reset();
}

bool Blit_Block(Surface& surface, ConvertClass& drawer, Surface& source, TRect<int> const& source_rect,
                Point2D const& point, TRect<int> const& clip, unsigned char const* remap,
                Blitter const* blitter, int depth, ZGradientType gradient, int level,
#if TV2_EDITION_QM
                unsigned short tint,
#endif
                int last) {
    drawer.CurrentRemap = remap;
    if (blitter == nullptr)
        blitter = drawer.Blitter_From_Flags(remap != nullptr ? SHAPE_FLAG_REMAP : SHAPE_FLAG_NORMAL);
    if (blitter == nullptr) return false;
    const TRect<int> dest{point.X, point.Y, source_rect.Width, source_rect.Height};
    return Bit_Blit(surface, clip, dest, source, source.Get_Rect(), source_rect, *blitter, depth, gradient,
                    level,
#if TV2_EDITION_QM
                    tint,
#endif
                    last);
}
