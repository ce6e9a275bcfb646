// The houses' direction conventions, shared by the zones, the building sites, the defences and the
// super weapons' aim.
#include "houses/house_dir.h"

#include <cmath>

#include "foundation/fastmath.h"

namespace {

constexpr double TWO_PI = 2.0 * 3.141592653589793;

} // namespace

double House_Dir_Radians(DirType dir) {
    return (static_cast<short>(dir.Raw) - 16383) * (-TWO_PI / 65534.0);
}

Coord House_Dir_Point(Coord const& from, DirType dir, double distance) {
    double const a = House_Dir_Radians(dir);
    return Coord(fastmath::Trunc32(double(from.X) + distance * std::cos(a)),
                 fastmath::Trunc32(double(from.Y) - distance * std::sin(a)), from.Z);
}
