// A bitmap drawn scaled and turned: a forward walk along the picture's two turned axes, with each
// diagonal step also written beside itself so that the turned picture has no holes.
#include <vector>

#include "game/scenflags.h"
#include "graphics/bitmap.h"
#include "graphics/surface.h"
#include "ownerdraw/surfcache.h"

namespace {

using Wide = __int128;
constexpr long long ONE = 65536; // positions in 1/65536 of a pixel

long long Floor_Div(Wide numerator, Wide denominator) {
    Wide q = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) q--;
    return (long long)q;
}

long long Magnitude(long long v) {
    return v < 0 ? -v : v;
}

// Whole steps along an axis of that length, none longer than a pixel on its major axis.
long long Steps(long long x, long long y) {
    long long const major = Magnitude(x) > Magnitude(y) ? Magnitude(x) : Magnitude(y);
    return (major + ONE - 1) / ONE;
}

struct Step {
    int dx;
    int dy;
    int source;
};

// The pixels of one axis walked from the centre of a first pixel: `steps` steps along (x, y),
// each naming the source index it shows, a diagonal step preceded by the pixel once more one step
// along the major axis.
std::vector<Step> Walk(long long x, long long y, long long steps, int source_count) {
    std::vector<Step> walk;
    walk.reserve(size_t(steps) * 2);
    bool const x_major = Magnitude(x) >= Magnitude(y);
    int const major_sign = (x_major ? x : y) < 0 ? -1 : 1;
    Wide const denominator = Wide(steps) * ONE;
    for (long long k = 0; k < steps; k++) {
        int const dx = int(Floor_Div(Wide(steps) * (ONE / 2) + Wide(k) * x, denominator));
        int const dy = int(Floor_Div(Wide(steps) * (ONE / 2) + Wide(k) * y, denominator));
        int source = int((2 * k + 1) * source_count / (2 * steps));
        if (source >= source_count) source = source_count - 1;
        if (!walk.empty()) {
            Step const last = walk.back();
            if (last.dx != dx && last.dy != dy) {
                walk.push_back(x_major ? Step{last.dx + major_sign, last.dy, last.source}
                                       : Step{last.dx, last.dy + major_sign, last.source});
            }
        }
        walk.push_back(Step{dx, dy, source});
    }
    return walk;
}

} // namespace

void Scale_Rotate(Surface& surface, BitmapClass const& bitmap, Point2D const& centre, int scale, int angle) {
    int const w = bitmap.Width, h = bitmap.Height;
    if (surface.Bytes_Per_Pixel() != 1 || bitmap.Data == nullptr || w <= 0 || h <= 0 || scale <= 0) return;
    long long const cosine = _CosineTab[angle & 0xFF], sine = _SineTab[angle & 0xFF];
    // The picture's row and column as vectors on the target.
    long long const row_x = (long long)w * scale * cosine, row_y = (long long)w * scale * sine;
    long long const col_x = -(long long)h * scale * sine, col_y = (long long)h * scale * cosine;
    long long const n = Steps(row_x, row_y), m = Steps(col_x, col_y);
    if (n == 0 || m == 0) return;

    auto* pixels = static_cast<unsigned char*>(surface.Lock(Point2D{0, 0}));
    if (pixels == nullptr) return;
    int const stride = surface.Stride(), sw = surface.Get_Width(), sh = surface.Get_Height();

    // Every row is the same walk from its own first pixel; the first pixels walk down the column.
    std::vector<Step> const row = Walk(row_x, row_y, n, w);
    std::vector<Step> const rows = Walk(col_x, col_y, m, h);
    // The first pixel's centre: the turned picture's corner plus half a step along each axis,
    // over a common denominator.
    Wide const d = Wide(2) * n * m * ONE;
    Wide const start_x = Wide(centre.X) * d - Wide(row_x + col_x) * n * m + Wide(row_x) * m + Wide(col_x) * n;
    Wide const start_y = Wide(centre.Y) * d - Wide(row_y + col_y) * n * m + Wide(row_y) * m + Wide(col_y) * n;
    int const first_x = int(Floor_Div(start_x, d)) - rows.front().dx;
    int const first_y = int(Floor_Div(start_y, d)) - rows.front().dy;

    for (Step const& r : rows) {
        unsigned char const* source = bitmap.Data + (long long)r.source * w;
        long long const y0 = (long long)first_y + r.dy, x0 = (long long)first_x + r.dx;
        for (Step const& c : row) {
            long long const x = x0 + c.dx, y = y0 + c.dy;
            if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
            unsigned char const value = source[c.source];
            if (value != 0) pixels[y * stride + x] = value;
        }
    }
    surface.Unlock();
}
