// Shape drawing beside SDL: 5,000 clipped 48 × 48 frames (raw and run-length) through the
// drawer's keyed translating blitter, against 5,000 keyed SDL_BlitSurface calls of the same
// palette picture onto the same 16-bit frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "tests/fixtures/shape_files.h"

namespace {

constexpr int W = 1024, H = 768, SIZE = 48, CALLS = 5000;

// The casts wrap modulo 256, which scatters the colours: entry 100 is red 700 - 512 = 188, green
// 155 and blue 300 - 256 = 44.
PaletteClass Palette() {
    PaletteClass p;
    for (int i = 0; i < 256; ++i)
        p[i] = RGBClass(static_cast<unsigned char>(i * 7), static_cast<unsigned char>(255 - i),
                        static_cast<unsigned char>(i * 3));
    return p;
}

// Positions spread over the frame and past its edges, so that many calls are clipped.
std::vector<Point2D> Places() {
    std::vector<Point2D> places;
    unsigned state = 7;
    for (int i = 0; i < CALLS; ++i) {
        state = state * 1103515245u + 12345u;
        // Gives x from -36 to 1035 and, in the same way below, y from -36 to 779. As a top left
        // corner, -36 leaves 12 of the 48 columns visible, and 1024 or more leaves none.
        const int x = int((state >> 8) % unsigned(W + SIZE)) - SIZE / 2 - SIZE / 4;
        state = state * 1103515245u + 12345u;
        const int y = int((state >> 8) % unsigned(H + SIZE)) - SIZE / 2 - SIZE / 4;
        places.push_back({x, y});
    }
    return places;
}

// The masks are five bits of red, six of green and five of blue, the same layout as the RGB565
// surface SDL draws to.
void Use_565() {
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(f);
}

void Shapes(benchmark::State& state, bool compressed) {
    Use_565();
    BSurface dest(W, H, 2);
    dest.Fill(0x1234);
    const PaletteClass palette = Palette();
    ConvertClass drawer(palette, palette, dest, 1, false);
    std::vector<uint8_t> file =
        fixtures::make_shape_file(SIZE, SIZE, {fixtures::pattern_frame(0, 0, SIZE, SIZE, 3, compressed)});
    Validate_Shape_Data(file.data(), file.size(), "BENCH.SHP");
    // A view into the file's bytes, not a copy: the vector must neither be resized nor go away
    // while shapes are drawn.
    ShapeSet const* shape = reinterpret_cast<ShapeSet const*>(file.data());
    const std::vector<Point2D> places = Places();
    const TRect<int> window = dest.Get_Rect();
    for (auto _ : state) {
        for (Point2D const& p : places) Draw_Shape(dest, drawer, shape, 0, p, window, SHAPE_FLAG_NORMAL);
        // Makes the compiler treat the drawn pixels as read, so that it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
}

void BM_DrawShapeRaw(benchmark::State& state) {
    Shapes(state, false);
}
void BM_DrawShapeRLE(benchmark::State& state) {
    Shapes(state, true);
}

void BM_SdlKeyedBlit(benchmark::State& state) {
    BSurface dest(W, H, 2);
    dest.Fill(0x1234);
    // The same pattern arguments as the raw shape, so both sides draw the same picture.
    fixtures::ShapeFrame frame = fixtures::pattern_frame(0, 0, SIZE, SIZE, 3, false);
    // SDL uses these pixels in place without copying them, so the frame must outlive the surface.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), SIZE, SIZE, 8, SIZE,
                                                          SDL_PIXELFORMAT_INDEX8);
    void* pixels = dest.Lock({0, 0});
    dest.Unlock();
    // Wraps the pixels of dest itself, with its stride as the pitch, so both benchmarks draw into
    // the same kind of memory.
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(pixels, W, H, 16, dest.Stride(), SDL_PIXELFORMAT_RGB565);
    const PaletteClass palette = Palette();
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].Red, palette[i].Green, palette[i].Blue, 255};
    SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
    // Index 0 is the transparent one: its pixels leave the target as it was.
    SDL_SetColorKey(src, SDL_TRUE, 0);
    const std::vector<Point2D> places = Places();
    for (auto _ : state) {
        for (Point2D const& p : places) {
            // Made anew for each call, because SDL_BlitSurface writes the clipped rectangle back
            // into it.
            SDL_Rect d{p.X, p.Y, SIZE, SIZE};
            SDL_BlitSurface(src, nullptr, dst, &d);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CALLS);
    // Frees only the surface records; the pixels still belong to frame and dest.
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

} // namespace

BENCHMARK(BM_DrawShapeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawShapeRLE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlKeyedBlit)->Unit(benchmark::kMillisecond);
