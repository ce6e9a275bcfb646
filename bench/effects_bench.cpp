// The world effects' hot paths: thirty point lights switched on and off over a map the size of
// the demo's, each change relighting the cells in its reach, beside relighting every cell of the
// map after each change; both leave the cells with the same levels. And fifty light spots blended
// into an 800 x 600 view beside a plain 5-6-5 loop over the same masks. And a sonic wave's ripple
// over an 800 x 600 surface through its tables beside a loop that works each pixel's radius and
// sine out with the square root and the sine.
// And fifty fading laser beams with side lines beside a plain additive line loop over the same lines.
// And the ion ripple drawn through its images and offset table beside a loop that works each
// pixel's displacement out with sqrt and sin.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "bench/side_by_side.h"
#include "combat/wave.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/ionblast.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "effects/lightsrc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/polygon.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/graphics/ddraw_fakes.h"

namespace {

// Times five world effects against plain reference loops and proves first that both ways agree.
// Each benchmark builds its scene from fixed seeds or constants, compares the results of the two
// ways, aborts with a message on the first difference, and only then hands both as callables to
// bench::Side_By_Side. The engine's code reads its scene from globals such as Map, TacticalMap,
// LogicalSurface and DepthBuffer, so these must be set before anything is drawn. LitMap is the
// scene of the lighting benchmark: its constructor replaces the map and the scenario, places the
// lights and relights every cell once.
struct LitMap {
    std::vector<LightSourceClass*> lights;
    LitMap() {
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        Scen = new ScenarioClass;
        Scen->AmbientCurrent = 100;
        Scen->NormalLighting = {100, 100, 100, 0, 32};
        Options.DetailLevel = 2;
        // The fixed seed gives the same lights on each run of the program. The positions fall in
        // cells 32 to 95 on both axes, since a cell is 256 units wide.
        std::mt19937 random(40);
        for (int i = 0; i < 30; ++i) {
            Coord const at(int(32 * 256 + random() % (64 * 256)), int(32 * 256 + random() % (64 * 256)), 0);
            lights.push_back(new LightSourceClass(at, 512 + int(random() % 1024), 300, 100, 50, 0));
        }
        Relight_All();
    }
    // The arguments are the same for every cell and every call, so two passes can leave different
    // levels only through state held elsewhere, here which lights are active.
    static void Relight_All() {
        // The iterator is shared by the whole map and must be rewound first; the loop ends when
        // Iterate returns null.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    }
    // The levels of every cell, to check that both ways light the map alike.
    static std::vector<int> Levels() {
        std::vector<int> levels;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            // Two entries per cell in iteration order, so two results can be compared as whole
            // vectors without storing cell positions.
            levels.push_back(cell->Intensity);
            levels.push_back(cell->LightSourceIntensity);
        }
        return levels;
    }
};

// The map is static because the library may call this function several times while it settles on
// an iteration count; the thirty lights are then built only once. Every call must therefore leave
// all lights off for the next.
void BM_LightsSwitchedRelightTheirReach(benchmark::State& state) {
    static LitMap map;
    // One pass is sixty changes, thirty on and thirty off, and ends with every light off, so each
    // pass starts from the state the last one started from.
    auto ours = [&] {
        for (LightSourceClass* light : map.lights) light->Enable(false);
        for (LightSourceClass* light : map.lights) light->Disable(false);
    };
    auto whole = [&] {
        for (LightSourceClass* light : map.lights) {
            // The flag is set directly instead of through Enable, so the only relighting on this
            // side is the full pass that follows. One run makes sixty full passes.
            light->IsActive = true;
            LitMap::Relight_All();
        }
        for (LightSourceClass* light : map.lights) {
            light->IsActive = false;
            LitMap::Relight_All();
        }
    };
    // Half way through, both have every light on: the cells agree or the comparison is void.
    for (LightSourceClass* light : map.lights) light->Enable(false);
    std::vector<int> const reach = LitMap::Levels();
    // The lights go off again the normal way before the flags are raised by hand, so the second
    // set of levels comes from the full pass and not from what Enable left in the cells.
    for (LightSourceClass* light : map.lights) light->Disable(false);
    for (LightSourceClass* light : map.lights) light->IsActive = true;
    LitMap::Relight_All();
    if (LitMap::Levels() != reach) {
        std::fprintf(stderr, "effects_bench: relighting the reach and the whole map differ\n");
        std::abort();
    }
    // Brings flags and cells back to all lights off, the state in which both timed ways begin and
    // end.
    for (LightSourceClass* light : map.lights) light->IsActive = false;
    LitMap::Relight_All();
    bench::Side_By_Side(state, 60.0, ours, whole, "changes_per_s", 1.0);
}
BENCHMARK(BM_LightsSwitchedRelightTheirReach)->Unit(benchmark::kMillisecond);

// The plain blend: every pixel of every patch, the 5-6-5 channels taken apart by constants.
void Plain_Spots(unsigned short* pixels, int width, int height, std::vector<SpotLightClass*> const& spots,
                 std::vector<Point2D> const& centres) {
    for (size_t s = 0; s < spots.size(); ++s) {
        // The mask is picked from the spot's current stage and size on each call. Its rows are 256
        // bytes apart, although only 255 columns and 127 rows are blended.
        auto const* mask = static_cast<unsigned char const*>(
            static_cast<BSurface*>(SpotLightSurfaces[Spot_Mask_Number(spots[s]->Stage, spots[s]->Size)])
                ->Get_Buffer()
                .Get_Buffer());
        for (int my = 0; my < 127; ++my) {
            // Row 64 and column 128 of the mask lie on the centre. With a centre at X = 10,
            // columns 0 to 117 fall left of the view and are skipped one by one.
            int const y = centres[s].Y - 64 + my;
            if (y < 0 || y >= height) continue;
            for (int mx = 0; mx < 255; ++mx) {
                int const x = centres[s].X - 128 + mx;
                if (x < 0 || x >= width) continue;
                unsigned const a = mask[my * 256 + mx];
                unsigned short& p = pixels[y * width + x];
                // Each channel is widened to eight bits with its low bits zero. The mask with 0xFF
                // also drops the bits of the neighbouring channels that the shifts leave above it.
                unsigned r = ((p >> 11) << 3) & 0xFF, g = ((p >> 5) << 2) & 0xFF, b = (p << 3) & 0xFF;
                // The mask value is a gain above one: 0 leaves the channel alone and 128 adds
                // half. A channel of 100 becomes 100 * 384 / 256 = 150, while 200 under a mask of
                // 255 gives 399 and is held at 255.
                r = std::min(r * (256 + a) / 256, 255u);
                g = std::min(g * (256 + a) / 256, 255u);
                b = std::min(b * (256 + a) / 256, 255u);
                p = static_cast<unsigned short>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            }
        }
    }
}

// Draws the fifty spots through SpotLightClass::Draw_It and through Plain_Spots, on two surfaces
// filled alike.
void BM_FiftySpotsIntoTheView(benchmark::State& state) {
    constexpr int W = 800, H = 600;
    // The plain loop has 5-6-5 shifts written into it, so the engine has to be given the same
    // channel masks or the pixels could not match.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    SpotLightClass::One_Time();
    static BSurface ours_surface(W, H, 2), plain_surface(W, H, 2);
    static Tactical view;
    TacticalMap = &view;
    LogicalSurface = &ours_surface;
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    FPSCounter::CurrentFrameRate = 60;
    Detail::MinFrameRate = 15;
    std::mt19937 random(50);
    std::vector<SpotLightClass*> spots;
    std::vector<Point2D> centres;
    for (int i = 0; i < 50; ++i) {
        // Spots at the world origin, the view's corner moved for each one.
        auto* spot = new SpotLightClass(Coord(0, 0, 0), 64);
        spot->Stage = int(random() % 72);
        spots.push_back(spot);
        // Centres reach right up to the view's edges, so many patches are cut off and the
        // comparison covers clipping too.
        centres.push_back(Point2D{int(random() % W), int(random() % H)});
    }
    auto* ours_pixels = static_cast<unsigned short*>(ours_surface.Get_Buffer().Get_Buffer());
    auto* plain_pixels = static_cast<unsigned short*>(plain_surface.Get_Buffer().Get_Buffer());
    auto fill = [](unsigned short* pixels) {
        // The unsigned product wraps at 32 bits and its upper half becomes the pixel, so i = 1
        // gives 40503. The pattern depends on i alone, which makes both surfaces start equal.
        for (int i = 0; i < W * H; ++i) pixels[i] = static_cast<unsigned short>((i * 2654435761u) >> 16);
    };
    auto ours = [&] {
        for (size_t s = 0; s < spots.size(); ++s) {
            // With the corner at minus the centre, the world origin lands on the centre: a corner
            // of (-100, -50) shows it at pixel (100, 50).
            view.TacticalPos = Point2D{-centres[s].X, -centres[s].Y};
            spots[s]->Draw_It();
        }
    };
    auto plain = [&] { Plain_Spots(plain_pixels, W, H, spots, centres); };
    // The surfaces are static and still hold the pixels of any earlier call, so both are refilled
    // before the check. They are not refilled between timed passes; each pass blends over the
    // result of the one before.
    fill(ours_pixels);
    fill(plain_pixels);
    ours();
    plain();
    if (!std::equal(ours_pixels, ours_pixels + W * H, plain_pixels)) {
        std::fprintf(stderr, "effects_bench: the spots and the plain loop differ\n");
        std::abort();
    }
    bench::Side_By_Side(state, 50.0, ours, plain, "spots_per_s", 1.0);
    for (SpotLightClass* spot : spots) delete spot;
    TacticalMap = nullptr;
    LogicalSurface = nullptr;
}
BENCHMARK(BM_FiftySpotsIntoTheView)->Unit(benchmark::kMillisecond);

// The plain additive line: from the left end, the longer axis leading, the last point left out,
// each pixel raised by the colour at the fresh alpha and an overflowing channel's excess spilt
// into the others.
void Plain_Add_Line(unsigned short* pixels, int width, Point2D a, Point2D b, int const scaled[3]) {
    // The caller must keep both ends inside the surface, since nothing is clipped here. Ends with
    // equal X keep their order, so a vertical line runs from a to b.
    if (b.X < a.X) std::swap(a, b);
    int const dx = b.X - a.X, dy = std::abs(b.Y - a.Y), sy = b.Y >= a.Y ? 1 : -1;
    // A line at exactly 45 degrees counts as steep, so Y leads on a tie.
    bool const along_x = dy < dx;
    int const major = along_x ? dx : dy, minor = along_x ? dy : dx;
    // The error term decides when the shorter axis steps. From (0,0) to (4,2) it starts at 0 and
    // the pixels are (0,0), (1,0), (2,1) and (3,1); the end (4,2) is not drawn. A line of no
    // length draws nothing.
    int x = a.X, y = a.Y, e = 2 * minor - major;
    // The factor 127/128 takes a little off each channel, so 255 adds 253 and 100 adds 99.
    int const add[3] = {(scaled[0] * 127) >> 7, (scaled[1] * 127) >> 7, (scaled[2] * 127) >> 7};
    for (int i = 0; i < major; ++i) {
        unsigned short& p = pixels[y * width + x];
        int c[3] = {int(((p >> 11) << 3) & 0xFF) + add[0], int(((p >> 5) << 2) & 0xFF) + add[1],
                    int((p << 3) & 0xFF) + add[2]};
        int over = 0, excess = 0;
        for (int k = 0; k < 3; ++k) {
            // A channel at exactly 255 counts as full but has no excess to give. Because of this
            // it also receives none from the others.
            if (c[k] > 254) {
                ++over;
                if (c[k] > 255) excess += c[k] - 255;
            }
        }
        // One full channel shares its excess between the other two, two give all of theirs to the
        // third, and three have nowhere to spill. Sums of 300, 100 and 40 have an excess of 45,
        // halved to 22, and end as 255, 122 and 62.
        if (over == 1 || over == 2) {
            if (over == 1) excess /= 2;
            for (int k = 0; k < 3; ++k)
                if (c[k] <= 254) c[k] += excess;
        }
        // Needed after the spill as well as for the full channels, since the excess can push a
        // receiving channel past 255.
        for (int k = 0; k < 3; ++k) c[k] = std::clamp(c[k], 0, 255);
        p = static_cast<unsigned short>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
        if (along_x) {
            ++x;
            if (e > 0) y += sy, e -= 2 * major;
        } else {
            y += sy;
            if (e > 0) ++x, e -= 2 * major;
        }
        e += 2 * minor;
    }
}

// One beam worked out in advance for the plain loop: its ends in view pixels, the offsets of its
// two side lines, and both colours already scaled by the beam's intensity.
struct PlainBeam {
    Point2D From, To;
    Point2D Side1, Side2;
    int Core[3], Side[3];
};

// Fifty fading beams with side lines, each three additive lines, drawn into an 800 x 600 view
// beside the plain line loop over the same lines.
void BM_FiftyBeamsIntoTheView(benchmark::State& state) {
    constexpr int W = 800, H = 600;
    static gfxtest::FakeDirectDraw dd;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    DirectDrawObject = &dd;
    GameInFocus = true;
    // A static local is constructed when control first reaches it, which is after the fake
    // DirectDraw object and the pixel format are in place. Later calls reuse the surface, so this
    // order matters on the first one.
    static DSurface ours_surface(W, H, 1);
    static std::vector<unsigned short> plain_pixels(size_t(W) * H);
    static ZBuffer depth(TRect<int>(0, 0, W, H));
    static ABuffer alpha(TRect<int>(0, 0, W, H));
    depth.Fill(0xFFFF);
    DepthBuffer = &depth;
    AlphaBuffer = &alpha;
    static Tactical view;
    TacticalMap = &view;
    // Puts the world origin at the middle of the view, pixel (400, 300), around which the beams
    // are scattered.
    view.TacticalPos = Point2D{-400, -300};
    LogicalSurface = &ours_surface;
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    FPSCounter::CurrentFrameRate = 60;
    Detail::MinFrameRate = 15;
    Options.DetailLevel = 2;
    // The side lines' offsets for each of the eight octants.
    static Point2D const sides[8][2] = {{{0, -1}, {1, 0}},  {{0, -1}, {0, 1}}, {{1, 0}, {0, 1}},
                                        {{-1, 0}, {1, 0}},  {{-1, 0}, {0, 1}}, {{0, -1}, {1, 0}},
                                        {{0, -1}, {-1, 0}}, {{-1, 0}, {1, 0}}};
    std::mt19937 random(51);
    std::vector<LaserDrawClass*> beams;
    std::vector<PlainBeam> plain;
    for (int i = 0; i < 50; ++i) {
        double const angle = double(random() % 6283) / 1000.0;
        // Every line stays inside the view: the plain loop does not clip.
        int const reach = 400 + int(random() % 1200);
        Coord const from(int(random() % 800) - 400, int(random() % 800) - 400, 0);
        Coord const to(from.X + int(reach * std::cos(angle)), from.Y + int(reach * std::sin(angle)), 0);
        RGBClass const core(255, uint8_t(random() % 256), uint8_t(random() % 128));
        RGBClass const side(uint8_t(random() % 200), uint8_t(random() % 200), 200);
        auto* beam =
            new LaserDrawClass(from, to, 0, true, core, side, RGBClass(0, 0, 0), 10, false, true, 1.0f, 0.0f);
        // Stages from 0 to 7 give beams of different ages. The stage has to be set before
        // Intensity is read below, and must then stay put through every timed pass, because the
        // plain colours are computed only once.
        beam->Stage = int(random() % 8);
        beams.push_back(beam);
        PlainBeam p{};
        // The ends go through the view's own conversion, so both ways start from the same pixels
        // and the comparison is about drawing lines alone.
        view.Coord_To_Pixel(from, p.From);
        view.Coord_To_Pixel(to, p.To);
        int const octant = Laser_Octant(from, to);
        p.Side1 = sides[octant][0];
        p.Side2 = sides[octant][1];
        float const f = beam->Intensity();
        RGBClass const colours[2] = {core, side};
        for (int k = 0; k < 2; ++k) {
            int* out = k == 0 ? p.Core : p.Side;
            // The conversion to int cuts the fraction off: at an intensity of 0.5, a channel of
            // 255 becomes 127, and the line loop then adds 126.
            out[0] = int(f * float(colours[k].Red));
            out[1] = int(f * float(colours[k].Green));
            out[2] = int(f * float(colours[k].Blue));
        }
        plain.push_back(p);
    }
    // The way of writing a pixel is passed in, because one target is a surface reached through
    // Put_Pixel and the other a plain vector.
    auto fill = [&](auto put) {
        for (int i = 0; i < W * H; ++i) put(i, static_cast<unsigned short>((i * 2654435761u) >> 16));
    };
    auto ours = [&] {
        for (LaserDrawClass* beam : beams) beam->Draw_It();
    };
    auto reference = [&] {
        for (PlainBeam const& p : plain) {
            unsigned short* pixels = plain_pixels.data();
            // The order of the three lines counts where they share pixels: the spill and the cut
            // to 5-6-5 depend on what the pixel already holds, so drawing the core first could
            // give other colours.
            Plain_Add_Line(pixels, W, p.From + p.Side1, p.To + p.Side1, p.Side);
            Plain_Add_Line(pixels, W, p.From + p.Side2, p.To + p.Side2, p.Side);
            Plain_Add_Line(pixels, W, p.From, p.To, p.Core);
        }
    };
    fill([&](int i, unsigned short v) { ours_surface.Put_Pixel({i % W, i / W}, v); });
    fill([&](int i, unsigned short v) { plain_pixels[size_t(i)] = v; });
    ours();
    reference();
    for (int i = 0; i < W * H; ++i) {
        if (ours_surface.Get_Pixel({i % W, i / W}) != plain_pixels[size_t(i)]) {
            std::fprintf(stderr, "effects_bench: the beams and the plain loop differ at %d, %d\n", i % W,
                         i / W);
            std::abort();
        }
    }
    bench::Side_By_Side(state, 50.0, ours, reference, "beams_per_s", 1.0);
    LaserDrawClass::All_Clear();
    TacticalMap = nullptr;
    LogicalSurface = nullptr;
    DepthBuffer = nullptr;
    AlphaBuffer = nullptr;
    DirectDrawObject = nullptr;
    GameInFocus = false;
}
BENCHMARK(BM_FiftyBeamsIntoTheView)->Unit(benchmark::kMillisecond);

// The ripple worked out per pixel: the distance by the square root, the phase by the sine.
void Naive_Ripple(unsigned short* pixels, int width, int height, PolygonShapeStruct const& shape,
                  Point2D point, int counter, int facing) {
    PolygonRasterStruct raster;
    Rasterize_Polygon(shape, raster);
    // Pixel offsets of the eight neighbours, clockwise from straight up; the facing is the index.
    int const neighbours[8] = {-width, 1 - width, 1, width + 1, width, width - 1, -1, -width - 1};
    // How many pixels away the source lies, by the size of the sine term. That term runs from -11
    // to 12, so thirteen entries cover it.
    int const reach[13] = {0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    // Facings 2 to 5 read from pixels later in memory and the others from earlier ones. Scanning
    // towards the source means it is read before it is overwritten; the other direction would
    // smear displaced pixels along the wave.
    bool const backward = !(facing >= 2 && facing <= 5);
    int const first = raster.FirstRow;
    // The source is at most three pixels away on either axis, so a margin of three rows and
    // columns on every side keeps each read inside the surface.
    int const row_from = std::max(first, 3);
    int const row_to = std::min(first + raster.RowCount - 1, height - 4);
    for (int k = 0; k <= row_to - row_from; ++k) {
        int const r = backward ? row_to - k : row_from + k;
        Point2D const span = raster.Spans[r - first];
        // A span's two ends may come in either order, so they are sorted here. A span wholly
        // outside the margins ends with hi below lo and draws nothing.
        int const lo = std::max(3, std::min(span.X, span.Y));
        int const hi = std::min(width - 4, std::max(span.X, span.Y));
        for (int n = 0; n <= hi - lo; ++n) {
            int const x = backward ? hi - n : lo + n;
            double const dx = x - point.X, dy = r - point.Y;
            int const radius = int(fastmath::sqrt(dx * dx + dy * dy));
            // For start (400, 300), counter 57 and pixel (430, 341), the distance 50.8 is cut to
            // 50, the phase is 107 * 0.125 = 13.375 and the term comes to 9. The source is then
            // two pixels away and the gain is 182.
            int const sine = int(fastmath::sin((counter + radius) * 0.125) * 12.0 + 0.49);
            int const m = std::abs(sine);
            unsigned short* at = pixels + r * width + x;
            unsigned const source = at[reach[m] * neighbours[facing]];
            unsigned const gain = unsigned(110 + 8 * m);
            unsigned const red = ((source >> 11) << 3) & 0xFF;
            unsigned green = ((source >> 5) << 2) & 0xFF, blue = (source << 3) & 0xFF;
            // Green and blue are raised by gain / 256 of themselves and red is copied as it is, so
            // at a gain of 182 a blue of 100 becomes 171. The gain is never below 110, so pixels
            // that are not displaced are tinted too.
            green = std::min(255u, green + ((green * gain) >> 8));
            blue = std::min(255u, blue + ((blue * gain) >> 8));
            *at = static_cast<unsigned short>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
        }
    }
}

// The ripple of one age straight from its formula: the band of that age and, for every pixel of
// it, the wave's lift, read from 2v rows lower.
void Plain_Ripple(unsigned short* pixels, int width, int height, int cx, int cy, int age, double a,
                  double b) {
#if TV2_EDITION_QM
    int const half_w = 256, half_h = 128;
    double const phase = 7.1125, falloff = 51.0;
#else
    int const half_w = 128, half_h = 64;
    double const phase = 3.9125, falloff = 25.0;
#endif
    for (int y = std::max(cy - half_h, 0); y < std::min(cy + half_h, height - 7); ++y) {
        int const n = y > cy ? y - cy : cy - y;
        // The loops start a full half height and half width before the centre, where the distance
        // equals the limit; these tests drop that first row and column and keep the area
        // symmetric.
        if (n >= half_h) continue;
        for (int x = std::max(cx - half_w, 0); x < std::min(cx + half_w, width); ++x) {
            int const d = x > cx ? x - cx : cx - x;
            if (d >= half_w) continue;
            // Doubling the vertical distance makes the rings ellipses twice as wide as high: 60
            // across and 40 down gives a radius of 100.
            double const r = std::sqrt(double(d) * d + double(2 * n) * (2 * n));
            if (r < a || r > b) continue;
            // The lift lies between 0 and 7 and weakens with the radius. With a phase of 3.9125,
            // the centre at age 10 gives sin(-0.124) * 3.5 + 3 = 2.57, which rounds to 3, so it is
            // read from six rows lower.
            int const v = int(std::trunc(
                (std::sin((r - phase * age + 38.0) * 0.11) * 3.5 + 3.0) / (r / falloff + 1.0) + 0.5));
            if (v < 1) continue;
            // The source is always in a lower row, which the downward scan has not yet written.
            // Near the bottom it can pass the end of the surface, as with row 590 and a lift of 5
            // in 600 rows, and the pixel then stays as it was.
            long const source = long(y) * width + x + long(v) * width * 2;
            if (source < long(width) * height) pixels[long(y) * width + x] = pixels[source];
        }
    }
}

// Draws one sonic wave through WaveClass::Draw_It and through Naive_Ripple. Each way keeps working
// on its own last output between passes, so the surfaces are only filled before the check.
void BM_SonicRippleOverTheView(benchmark::State& state) {
    constexpr int W = 800, H = 600;
    bench::QuietStderr quiet;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    static BSurface ours_surface(W, H, 2), plain_surface(W, H, 2);
    LogicalSurface = &ours_surface;
    DepthBuffer = nullptr;
    TacticalRect = TRect<int>(0, 0, W, H);
    // A wave laid out by hand over most of the view, every pixel within the radius table's
    // reach of the drawing point.
    static WaveClass wave;
    wave.Type = WAVE_SONIC;
    wave.Counter = 57;
    wave.Facing = 3;
    wave.StartPixel = Point2D{400, 300};
    wave.FrontProgress = 1.0;
    // The corner farthest from the start pixel is (560, 590), about 331 pixels away. All corners
    // also stay clear of the three-pixel margin, so the pixels counted from the spans below are
    // the ones drawn.
    Point2D const hexagon[6] = {{690, 160}, {699, 420}, {560, 590}, {110, 440}, {101, 180}, {300, 8}};
    std::copy(hexagon, hexagon + 6, wave.HexPoints);
    // The shape refers to the wave's own points and not to the local array, which is gone after
    // the call while the static wave remains.
    wave.Shape = PolygonShapeStruct{6, wave.HexPoints};
    auto* ours_pixels = static_cast<unsigned short*>(ours_surface.Get_Buffer().Get_Buffer());
    auto* plain_pixels = static_cast<unsigned short*>(plain_surface.Get_Buffer().Get_Buffer());
    for (int i = 0; i < W * H; ++i) {
        ours_pixels[i] = plain_pixels[i] = static_cast<unsigned short>((i * 2654435761u) >> 16);
    }
    auto ours = [&] { wave.Draw_It(wave.StartPixel, TacticalRect); };
    auto plain = [&] {
        Naive_Ripple(plain_pixels, W, H, wave.Shape, wave.StartPixel, wave.Counter, wave.Facing);
    };
    ours();
    plain();
    if (!std::equal(ours_pixels, ours_pixels + W * H, plain_pixels)) {
        std::fprintf(stderr, "effects_bench: the ripple and the naive loop differ\n");
        std::abort();
    }
    PolygonRasterStruct raster;
    Rasterize_Polygon(wave.Shape, raster);
    double pixels = 0;
    // Both ends of a span belong to it, hence the one added; the absolute value allows for spans
    // stored right to left.
    for (int i = 0; i < raster.RowCount; ++i) pixels += std::abs(raster.Spans[i].Y - raster.Spans[i].X) + 1;
    bench::Side_By_Side(state, pixels, ours, plain, "Mpixels_per_s", 1e6);
    LogicalSurface = nullptr;
}
BENCHMARK(BM_SonicRippleOverTheView)->Unit(benchmark::kMillisecond);

// Draws one ion blast at a fixed age through IonBlastClass::Draw_All and through Plain_Ripple,
// both over a fresh copy of the same base picture.
void BM_RippleThroughItsTable(benchmark::State& state) {
    constexpr int W = 800, H = 600, AGE = 10;
    IonBlastClass::One_Time();
    Tactical view;
    TacticalMap = &view;
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    Options.DetailLevel = 2;
    DepthBuffer = nullptr;
    BSurface ours_surface(W, H, 2), plain_surface(W, H, 2);
    std::vector<unsigned short> base(size_t(W) * H);
    for (size_t i = 0; i < base.size(); ++i) base[i] = static_cast<unsigned short>((i * 2654435761u) >> 16);
    Coord const centre(20 * 256 + 128, 20 * 256 + 128, 0);
    Point2D const absolute = Tactical::Coord_To_Pixel_Absolute(centre);
    // Places the blast at the middle of the view, the same point that is passed to Plain_Ripple as
    // W / 2 and H / 2.
    view.TacticalPos = Point2D{absolute.X - W / 2, absolute.Y - H / 2};
    auto* blast = new IonBlastClass(centre);
    blast->IsQuiet = 1;
    blast->Age = AGE;
    // The band of the age, moved as the images were built.
    double a = -57.0, b = 0.0;
#if TV2_EDITION_QM
    double const speed = 7.1125, limit = 256.0;
#else
    double const speed = 3.9125, limit = 128.0;
#endif
    for (int i = 0; i < AGE; ++i) {
        // The outer edge stops before it would pass the limit, while the inner edge moves 1.2
        // times as fast and is held at the outer one. At a speed of 3.9125, ten steps give an
        // outer edge of 39.125 and an inner one of -10.05, so the band is still a full disc.
        if (b < limit - speed) b += speed;
        a = std::min(a + 1.2 * speed, b);
    }
    auto* ours_pixels = static_cast<unsigned short*>(ours_surface.Get_Buffer().Get_Buffer());
    auto* plain_pixels = static_cast<unsigned short*>(plain_surface.Get_Buffer().Get_Buffer());
    LogicalSurface = &ours_surface;
    auto ours = [&] {
        // The ripple moves pixels, so a second pass over its own output would shift them again.
        // Both ways pay for the same copy, at two bytes per pixel.
        std::memcpy(ours_pixels, base.data(), base.size() * 2);
        IonBlastClass::Draw_All();
    };
    auto plain = [&] {
        std::memcpy(plain_pixels, base.data(), base.size() * 2);
        Plain_Ripple(plain_pixels, W, H, W / 2, H / 2, AGE, a, b);
    };
    ours();
    plain();
    if (!std::equal(ours_pixels, ours_pixels + W * H, plain_pixels)) {
        std::fprintf(stderr, "effects_bench: the ripple and the plain loop differ\n");
        std::abort();
    }
    // The rate counts every pixel of the view, since the copy touches them all, and not just those
    // inside the ripple.
    bench::Side_By_Side(state, double(W) * H, ours, plain, "Mpixels_per_s", 1e6);
    delete blast;
    // The view and the surfaces are locals of this call, so the globals must let go of them before
    // it returns.
    TacticalMap = nullptr;
    LogicalSurface = nullptr;
}
BENCHMARK(BM_RippleThroughItsTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
