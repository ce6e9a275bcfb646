// Ion blasts: the strike of an ion cannon and the ring-shaped ripple it sends over the picture,
// drawn from 80 displacement images built once at start-up.
#include "effects/ionblast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "combat/combat.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "techno/foot.h"

namespace {

// The base edition's ripple is half the size of the expansion's.
#if TV2_EDITION_QM
constexpr int IMAGE_W = 512, IMAGE_H = 256;
constexpr double PHASE_SPEED = 7.1125;
constexpr double FALLOFF = 51.0;
constexpr double BAND_LIMIT = 256.0;
#else
constexpr int IMAGE_W = 256, IMAGE_H = 128;
constexpr double PHASE_SPEED = 3.9125;
// The wave's height is divided by r / FALLOFF + 1, so at r = 25 it is half what it would be at the
// centre.
constexpr double FALLOFF = 25.0;
// Equals half the image width, so the outer edge of the band never grows past the picture's side.
constexpr double BAND_LIMIT = 128.0;
#endif
constexpr int HALF_W = IMAGE_W / 2, HALF_H = IMAGE_H / 2;
// The blast is deleted by the update that finds it at this age. The update before raised Age from
// 78 to 79, so image 79 can still be drawn.
constexpr int LAST_AGE = 79;

// How far the edges of the visible band move from one image to the next. With the expansion it is
// the variable WaveSpeed, read only while One_Time runs, so a later change has no effect until the
// images are rebuilt. The phase of the sine uses PHASE_SPEED in both editions.
double Band_Speed() {
#if TV2_EDITION_QM
    return WaveSpeed;
#else
    return PHASE_SPEED;
#endif
}

bool One_Time_Done = false;

} // namespace

Point2D Spiral_Index_To_Point(int index) {
    if (index <= 0) return Point2D{0, 0};
    // The ring k holds indices 1 + 4k(k - 1) to 4k(k + 1).
    int k = 1;
    while (1 + 4 * (k + 1) * k <= index) ++k;
    // c is the place within the ring, counted from the corner (k, -k); each side takes 2k steps.
    // Index 34 lies in ring 3, which starts at 25, so c = 9 and the point is (0, 3).
    int const c = index - (1 + 4 * k * (k - 1));
    if (c <= 2 * k) return Point2D{k, c - k};
    if (c <= 4 * k) return Point2D{3 * k - c, k};
    if (c <= 6 * k) return Point2D{-k, 5 * k - c};
    return Point2D{c - 7 * k, -k};
}

int Point_To_Spiral_Index(Point2D const& point) {
    int const ax = point.X < 0 ? -point.X : point.X, ay = point.Y < 0 ? -point.Y : point.Y;
    int const k = ax > ay ? ax : ay;
    if (k == 0) return 0;
    int const start = 1 + 4 * k * (k - 1);
    // This side must be tested first. The corner (k, -k) opens the ring, and the last formula
    // would number it start + 8k, the first index of the next ring: for (1, -1) that is 9 instead
    // of 1.
    if (point.X == k) return start + point.Y + k;
    if (point.Y == k) return start + 3 * k - point.X;
    if (point.X == -k) return start + 5 * k - point.Y;
    return start + point.X + 7 * k;
}

// The 289 entries cover rings 0 to 8, a square of 17 by 17 points. Draw_It doubles an entry to get
// bytes, so with a stride in bytes one step in X is one 16-bit pixel and one step in Y is two
// rows.
void Calculate_Index_To_Surface_LUT(int stride) {
    SpiralIndexToSurfaceLUT[0] = 0;
    for (int i = 1; i < 289; ++i) {
        Point2D const p = Spiral_Index_To_Point(i);
        SpiralIndexToSurfaceLUT[i] = p.X + stride * p.Y;
    }
}

IonBlastClass::IonBlastClass(Coord const& center) : Center(center), Age(0), IsQuiet(0) {
    IonBlasts.Add(this);
}

IonBlastClass::~IonBlastClass() {
    IonBlasts.Delete(this);
}

// Has to run before a blast can ripple or jolt anything: Draw_It and Image_Byte treat a missing
// image as no wave. The flag keeps a second call from replacing, and so leaking, the 80 surfaces.
void IonBlastClass::One_Time() {
    if (One_Time_Done) return;
    // Only distances from a to b carry the wave. The sine repeats every 2 pi / 0.11, about 57
    // units, so the band starts roughly one wave wide, with its inner edge still behind the
    // centre.
    double a = -57.0, b = 0.0;
    double const speed = Band_Speed();
    for (int age = 0; age < 80; ++age) {
        auto* image = new BSurface(IMAGE_W, IMAGE_H, 1);
        auto* bytes = static_cast<signed char*>(image->Lock(Point2D{0, 0}));
        if (bytes != nullptr) {
            int const stride = image->Stride();
            // Every byte becomes -1, meaning outside the wave. This differs from 0, which is
            // inside the wave but without displacement: Jolt still tilts voxel objects on 0 and
            // leaves them alone on -1.
            for (int y = 0; y < IMAGE_H; ++y) std::memset(bytes + y * stride, 0xFF, size_t(IMAGE_W));
            for (int n = HALF_H - 1; n >= 0; --n) {
                for (int d = 0; d < HALF_W; ++d) {
                    // Rows count double, so the circle appears as an ellipse half as high as it is
                    // wide. Only one quadrant is computed; the loops below mirror it into the
                    // other three.
                    double const r = std::sqrt(double(d) * d + double(2 * n) * (2 * n));
                    if (r < a || r > b) continue;
                    // The sine term runs from -0.5 to 6.5 before the falloff, so after adding 0.5
                    // the truncated v is never negative and displacements point only down the
                    // screen.
                    int const v = int(std::trunc(
                        (std::sin((r - PHASE_SPEED * age + 38.0) * 0.11) * 3.5 + 3.0) / (r / FALLOFF + 1.0) +
                        0.5));
                    // The byte stores a spiral index rather than the height itself: v = 3 becomes
                    // 34, which Spiral_Index_To_Point turns back into (0, 3).
                    signed char const value =
                        v == 0 ? 0 : static_cast<signed char>(Point_To_Spiral_Index(Point2D{0, v}));
                    int const right = HALF_W + d, left = HALF_W - d;
                    int const down = HALF_H + n, up = HALF_H - n;
                    // The row and column just past the image stay outside the wave.
                    for (int row : {down, up}) {
                        if (row < 0 || row >= IMAGE_H) continue;
                        for (int column : {right, left}) {
                            if (column < 0 || column >= IMAGE_W) continue;
                            bytes[row * stride + column] = value;
                        }
                    }
                }
            }
            image->Unlock();
        }
        BlastSurfaces[age] = image;
        // The inner edge moves 1.2 times as fast and closes the band. In the base edition b stops
        // at 125.2 after 32 steps and a catches it at image 39, so the later images hold no wave.
        if (b < BAND_LIMIT - speed) b += speed;
        a = std::min(a + 1.2 * speed, b);
    }
    One_Time_Done = true;
}

// Resetting the flag lets One_Time build the images again, and the null pointers make drawing and
// jolting skip them until then.
void IonBlastClass::Clear_All() {
    for (Surface*& image : BlastSurfaces) {
        delete image;
        image = nullptr;
    }
    One_Time_Done = false;
}

void IonBlastClass::Update_All() {
    for (int i = IonBlasts.Count() - 1; i >= 0; --i) IonBlasts[i]->AI();
}

namespace {

// The signed byte of an image at a pixel; -1 outside it.
int Image_Byte(int age, int x, int y) {
    if (age < 0 || age >= 80 || BlastSurfaces[age] == nullptr) return -1;
    // Coordinates outside the image give the same -1 as pixels the wave does not touch, so callers
    // need no separate check.
    if (x < 0 || y < 0 || x >= IMAGE_W || y >= IMAGE_H) return -1;
    auto* surface = static_cast<BSurface*>(BlastSurfaces[age]);
    auto const* bytes = static_cast<signed char const*>(surface->Lock(Point2D{x, y}));
    int const value = bytes != nullptr ? *bytes : -1;
    surface->Unlock();
    return value;
}

// The ripple's slope at a distance, for the tilt of voxel-drawn objects.
double Wave_Slope(double r, int age) {
    // The result is the derivative by r of the height formula in One_Time, before rounding. The
    // constants 38.0, 0.11, 3.5 and 3.0 must stay equal in both places, or the tilt no longer fits
    // the drawn wave.
    double const theta = (r - PHASE_SPEED * age + 38.0) * 0.11;
    double const f = FALLOFF;
    return (0.11 * f * 3.5 * std::cos(theta) * (r + f) - f * (3.5 * std::sin(theta) + 3.0)) /
           ((r + f) * (r + f));
}

// Lifts and halts one object where the wave passes, and tilts it as well if it is drawn from
// voxels.
void Jolt(FootClass& foot, Point2D const& centre_pixel, Coord const& centre, int age) {
    Point2D const q = Tactical::Coord_To_Pixel_Absolute(foot.Center_Coord());
    double const dx = double(q.X - centre_pixel.X), dy = double(q.Y - centre_pixel.Y);
    int const dist = int(std::trunc(std::sqrt(dx * dx + dy * dy)));
    // Keeps the column read below inside the image; in the base edition the largest dist is 119,
    // which reads column 255.
    if (dist + 8 > HALF_W - 1) return;
    // Along the middle row the distance from the centre equals the column offset, so one read
    // there gives the wave for any direction. It looks 8 pixels further out than the object
    // stands.
    int const s = Image_Byte(age, HALF_W + 8 + dist, HALF_H);
    if (s >= 1) {
        foot.Set_Speed(0.0);
        // Doubled to match the picture, where one step in Y moves two rows: byte 34 gives an
        // offset of 6.
        foot.IonRippleOffset = static_cast<signed char>(2 * Spiral_Index_To_Point(s).Y);
    }
    ObjectTypeClass const* type = foot.Class_Of();
    if (type == nullptr || !type->Voxel || s < 0) return;
    Coord const at = foot.Center_Coord();
    // The vector points from the object to the blast, with Y turned round so that it grows upwards
    // as the angle phi expects.
    double const ex = double(centre.X - at.X), ey = double(at.Y - centre.Y), ez = double(centre.Z - at.Z);
    double const r = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (r <= 0.00002) return;
    double const facing = double(static_cast<short>(foot.PrimaryFacing.Current().Raw));
    // Turns the 16-bit facing into a counter-clockwise angle in radians: raw 16383 gives 0, raw 0
    // gives about a quarter turn.
    double const phi = (facing - 16383.0) * -(360.0 / 65534.0) * M_PI / 180.0;
    double ux = ex, uy = ey;
    double const flat = std::sqrt(ex * ex + ey * ey);
    if (flat != 0.0) {
        ux = ex / flat;
        uy = ey / flat;
    }
    double const c = std::cos(phi), sn = std::sin(phi);
    double const f = ux * c + uy * sn;
    double l = std::fabs(ux * sn - uy * c);
    // f and l are the parts of the direction along and across the facing, but l has lost its sign.
    // Turning (f, l) back by phi must give (ux, uy); if not, l is negative. With phi = 0 and
    // direction (0, -1), l = 1 rebuilds (0, 1), so it becomes -1.
    if (std::fabs(c * f - sn * l - ux) > 0.0002 || std::fabs(sn * f + c * l - uy) > 0.0002) l = -l;
    double const g = Wave_Slope(r, age);
    foot.RockAngleSideways = float(l * g * 2.0 * M_PI);
    foot.RockAngleForwards = float(-(f * g * 2.0 * M_PI));
}

} // namespace

void IonBlastClass::AI() {
    if (Age >= LAST_AGE) {
        // The destructor takes the blast off IonBlasts, so nothing may touch the object after
        // this. Blasts must therefore be created with new.
        delete this;
        return;
    }
    if (IsQuiet == 1) {
        ++Age;
        return;
    }
    // Screen distances are always those of the unzoomed view: play never depends on the window.
    Point2D const p = Tactical::Coord_To_Pixel_Absolute(Center);
    // The strike itself happens once, on the first update; later updates only move the ripple on.
    if (Age == 0 && Rule != nullptr) {
        CellClass& cell = Map[Center];
        Coord raised = Center;
        raised.Z += 5;
        AnimTypeClass* splash = nullptr;
        if (cell.Land == LAND_WATER) {
            if (Rule->SplashList.Count() > 0)
                splash = const_cast<AnimTypeClass*>(Rule->SplashList[Rule->SplashList.Count() - 1]);
        } else {
            splash = Rule->IonBlast;
        }
        if (splash != nullptr) new AnimClass(splash, raised, 0, 1, ShapeFlags_Type(0x600), 0, false);
        if (Rule->IonBeam != nullptr)
            new AnimClass(Rule->IonBeam, raised, 0, 1, ShapeFlags_Type(0x600), 0, false);
        // A bridge gets a second explosion at deck height, in addition to the one at the centre's
        // own height below.
        if (cell.Is_Bridge_Here()) {
            Coord deck = Center;
            deck.Z += BRIDGE_LEPTON_HEIGHT;
            Explosion_Damage(deck, Rule->IonCannonDamage, nullptr, Rule->IonCannonWarhead, true, nullptr);
        }
        Explosion_Damage(Center, Rule->IonCannonDamage, nullptr, Rule->IonCannonWarhead, true, nullptr);
        Combat_Lighting(Center, Rule->IonCannonDamage, Rule->IonCannonWarhead, false, 0);
    }
    // A cell is 256 leptons wide, so X = 2700 falls in cell 10 and the search covers cells 7 to
    // 13.
    int const cx = Center.X / 256, cy = Center.Y / 256;
    for (int ox = -3; ox <= 3; ++ox) {
        for (int oy = -3; oy <= 3; ++oy) {
            Cell const where(short(cx + ox), short(cy + oy));
            if (!Map.In_Radar(where)) continue;
            for (ObjectClass* object = Map[where].OccupierPtr; object != nullptr;
                 object = object->NextObject) {
                RTTIType const kind = object->Fetch_RTTI();
                if (kind != RTTI_INFANTRY && kind != RTTI_UNIT) continue;
                Jolt(*static_cast<FootClass*>(object), p, Center, Age);
            }
        }
    }
    ++Age;
}

void IonBlastClass::Draw_All() {
    if (LogicalSurface == nullptr) return;
    int const stride = LogicalSurface->Stride();
    // The table holds offsets for one stride only and must be rebuilt before drawing whenever the
    // surface's stride differs.
    if (stride != BlastSurfaceStride) {
        BlastSurfaceStride = stride;
        Calculate_Index_To_Surface_LUT(stride);
    }
    for (int i = IonBlasts.Count() - 1; i >= 0; --i) IonBlasts[i]->Draw_It();
}

void IonBlastClass::Draw_It() {
    // The detail level stops only the picture's distortion; damage and jolting in AI go on
    // regardless, so play is the same at each setting.
    if (Options.DetailLevel != 2 || LogicalSurface == nullptr || TacticalMap == nullptr) return;
    if (Age < 0 || Age >= 80 || BlastSurfaces[Age] == nullptr) return;
    Point2D centre{};
    if (!TacticalMap->Coord_To_Pixel(Center, centre)) return;
    centre.Y += TacticalRect.Y;
    Surface& screen = *LogicalSurface;
    Surface& image = *BlastSurfaces[Age];
    if (screen.Bytes_Per_Pixel() != 2) return;

    // The ripple's rows and columns are clipped to the surface and the tactical view.
    TRect<int> clip = TacticalRect;
    clip.Height -= 7;
    int x0 = centre.X - HALF_W, y0 = centre.Y - HALF_H;
    // Starting no earlier than x0 and y0, and ending within the image's size, also keeps the reads
    // from the image in bounds.
    int left = std::max({x0, clip.X, 0}), top = std::max({y0, clip.Y, 0});
    int right = std::min({x0 + IMAGE_W, clip.X + clip.Width, screen.Get_Width()});
    int bottom = std::min({y0 + IMAGE_H, clip.Y + clip.Height, screen.Get_Height()});
    if (left >= right || top >= bottom) return;

    auto* pixels = static_cast<unsigned char*>(screen.Lock(Point2D{0, 0}));
    if (pixels == nullptr) return;
    auto const* bytes = static_cast<signed char const*>(image.Lock(Point2D{0, 0}));
    if (bytes == nullptr) {
        screen.Unlock();
        return;
    }
    int const stride = screen.Stride(), image_stride = image.Stride();
    long const size = long(stride) * screen.Get_Height();
    int threshold = 0;
    if (DepthBuffer != nullptr)
        threshold =
            DepthBuffer->Area.Y + DepthBuffer->DepthBase - (Tactical::Z_Lepton_To_Pixel(Center.Z) + y0) - 3;
    // The surface is both source and target. Displacements point to lower rows, so going from the
    // top down reads pixels this blast has not yet changed.
    for (int y = top; y < bottom; ++y) {
        // The y0 inside threshold cancels out here, so the limit depends on the screen row and
        // falls by one per row. It is compared as 16 bits, and pixels whose stored depth is not
        // above it stay unshifted.
        int const row_threshold = threshold - (y - y0);
        signed char const* from = bytes + (y - y0) * image_stride;
        unsigned char* row = pixels + long(y) * stride;
        for (int x = left; x < right; ++x) {
            int const s = from[x - x0];
            if (s < 1) continue;
            if (DepthBuffer != nullptr) {
                auto const* depth = static_cast<unsigned short const*>(DepthBuffer->Get_Buffer_Offset(
                    Point2D{x - DepthBuffer->Area.X, y - DepthBuffer->Area.Y}));
                if (depth == nullptr || !(unsigned(*depth) > unsigned(row_threshold & 0xFFFF))) continue;
            }
            long const at = long(y) * stride + long(x) * 2;
            // For s = 34 the table gives 3 * stride, so the pixel is copied from six rows further
            // down.
            long const source = at + SpiralIndexToSurfaceLUT[s] * 2L;
            // A displacement past the surface's storage reads nothing.
            if (source < 0 || source + 1 >= size) continue;
            unsigned short value;
            std::memcpy(&value, pixels + source, 2);
            std::memcpy(row + long(x) * 2, &value, 2);
        }
    }
    image.Unlock();
    screen.Unlock();
}
