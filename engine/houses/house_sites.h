// The computer player's choice of building sites: the facing away from the reserved area, the six
// tries of a candidate, and the angular term of the coverage weight, kept apart so that they can be
// checked without a map.
#pragma once

#include "foundation/coord.h"

namespace house_sites {

// The facing 0 to 7 pointing away from reserved neighbours whose offsets add up to (sum_x, sum_y);
// -1 when the sums balance out.
int Facing_Away(int sum_x, int sum_y);
// The offsets a quarter turn anticlockwise and clockwise of a facing.
Cell Left_Of(int facing);
Cell Right_Of(int facing);

struct SiteTry {
    Cell At;
    int Clearance;
};
// The six sites tried for candidate `candidate` facing `facing`, with spacing `spacing` and the
// type's own spacing `p`, for a footprint of `width` × `height`: first pass then second.
void Site_Tries(Cell const& candidate, int facing, int p, int spacing, int width, int height, SiteTry out[6]);
// The angular distance, 0 to 127, between facing × 32 and the 256-step direction from `centre` to
// `cell`.
int Facing_Distance(Cell const& centre, Cell const& cell, int facing);

} // namespace house_sites

#if !TV2_EDITION_QM
// The cell held inside the rectangle.
Cell Clamp_Cell(TRect<int> const& rect, Cell const& cell);
#endif
