// The one road for moving a rectangle of pixels between surfaces through a span blitter, plain
// or run-length encoded, with the depth and alpha positions of each row.
#pragma once

#include <cstdint>

#include "files/buff.h"
#include "foundation/point.h"

class Surface;
class Blitter;
class RLEBlitter;

// An index into ZGradients.
enum ZGradientType : int {
    ZGRADIENT_0 = 0,
    ZGRADIENT_1 = 1,
    ZGRADIENT_2 = 2,
    ZGRADIENT_3 = 3,
    ZGRADIENT_COUNT = 4
};

// One depth-gradient record, as the game executable lays it out.
struct ZGradientClass {
    int32_t Reserved;
    int32_t Quantum;     // top-anchored: row depths are multiples of it
    int32_t Numerator;   // added to the row accumulator after every row
    int32_t Denominator; // the accumulator's limit
    int32_t Step;        // added to the row depth each time the limit is reached
    uint8_t Mode;        // 1: top-anchored, else bottom-anchored
    uint8_t Pad[3];
};
static_assert(sizeof(ZGradientClass) == 24, "gradient records are 24 bytes");

// Values of the game executable, which its copy overwrites; blit.cpp gives the values until then.
extern ZGradientClass ZGradients[ZGRADIENT_COUNT];

int Buffer_Size(Surface& surface, int width, int height);
bool To_Buffer(Surface& source, TRect<int> const& rect, Buffer& buffer);
bool From_Buffer(Surface& dest, TRect<int> const& rect, Buffer& buffer);

bool Bit_Blit(Surface& dest, TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
              Blitter const& blitter, int depth, ZGradientType gradient, int alpha_level, int extra);
// The long form: the seam where higher-resolution drawing keeps step with the drawn rectangle;
// until that layer exists it is the native core itself.
bool Bit_Blit(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
              TRect<int> const& src_window, TRect<int> const& src_rect, Blitter const& blitter, int depth,
              ZGradientType gradient, int alpha_level,
#if TV2_EDITION_QM
              unsigned short tint,
#endif
              int extra);
bool Bit_Blit_Core_Native(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect,
                          Surface& source, TRect<int> const& src_window, TRect<int> const& src_rect,
                          Blitter const& blitter, int depth, ZGradientType gradient, int alpha_level,
#if TV2_EDITION_QM
                          unsigned short tint,
#endif
                          int extra);

bool RLE_Blit(Surface& dest, TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
              RLEBlitter const& blitter, int depth, ZGradientType gradient, int alpha_level, int extra);
bool RLE_Blit(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
              TRect<int> const& src_window, TRect<int> const& src_rect, RLEBlitter const& blitter, int depth,
              ZGradientType gradient, int alpha_level, int extra, Surface* z_shape, Point2D z_offset
#if TV2_EDITION_QM
              ,
              unsigned short tint
#endif
);
