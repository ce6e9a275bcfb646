// Drawing one frame of a shape set, or one rectangle of a surface, through a drawer's blitters.
#pragma once

#include "files/shpref.h"
#include "foundation/point.h"
#include "graphics/blit.h"
#include "graphics/convert.h"

class Surface;
class Blitter;

// Draws `frame` of `shape` at `point` within `clip` (destination coordinates). A reference is
// loaded on first use. With `z_shape`, only the part of the frame that its `z_frame` covers is
// drawn, each pixel taking its depth adjustment from the depth frame.
void Draw_Shape(Surface& surface, ConvertClass& drawer, ShapeSet const* shape, int frame, Point2D const& point,
                TRect<int> const& clip, ShapeFlags_Type flags, unsigned char const* remap = nullptr,
                int depth = 0, ZGradientType gradient = ZGRADIENT_0, int level = 1000,
#if TV2_EDITION_QM
                unsigned short tint = 0,
#endif
                ShapeSet const* z_shape = nullptr, int z_frame = 0, Point2D z_offset = Point2D{0, 0});

// Copies `source_rect` of `source` to `point` on `surface` through the drawer; without a
// blitter, the drawer's plain one (its remapping one when `remap` is given).
bool Blit_Block(Surface& surface, ConvertClass& drawer, Surface& source, TRect<int> const& source_rect,
                Point2D const& point, TRect<int> const& clip, unsigned char const* remap = nullptr,
                Blitter const* blitter = nullptr, int depth = 0, ZGradientType gradient = ZGRADIENT_0,
                int level = 1000,
#if TV2_EDITION_QM
                unsigned short tint = 0,
#endif
                int last = 0);
