// The houses' direction conventions, shared by the zones, the building sites, the defences and the
// super weapons' aim.
#include "houses/house_dir.h"

#include <cmath>

#include "foundation/fastmath.h"

namespace {

constexpr double HALF_PI = 1.5707963267948966;
constexpr double TWO_PI = 2.0 * 3.141592653589793;

} // namespace

DirType House_Dir(Coord const& from, Coord const& to) {
    double const a = fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X));
    int const d = fastmath::Trunc32((a - HALF_PI) * (-65534.0 / TWO_PI));
    return DirType{static_cast<unsigned short>(d & 0xFFFF), 0};
}

int House_Dir256(DirType dir) {
    return (((dir.Raw >> 7) + 1) >> 1) & 0xFF;
}

int House_Dir_Quarter(DirType dir) {
    return (((dir.Raw >> 13) + 1) >> 1) & 3;
}

double House_Dir_Radians(DirType dir) {
    return (static_cast<short>(dir.Raw) - 16383) * (-TWO_PI / 65534.0);
}

Coord House_Dir_Point(Coord const& from, DirType dir, double distance) {
    double const a = House_Dir_Radians(dir);
    return Coord(fastmath::Trunc32(double(from.X) + distance * std::cos(a)),
                 fastmath::Trunc32(double(from.Y) - distance * std::sin(a)), from.Z);
}
