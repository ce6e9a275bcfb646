// The image cache's tiled copy of a 64 x 64 picture over an 800 x 600 screen, beside a plain loop
// doing the same modulo copy into a plain array; the kit's rectangle blend over the same screen,
// beside a plain per-pixel blend of a plain array.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/surfcache.h"

namespace {

constexpr int SCREEN_W = 800, SCREEN_H = 600, TILE = 64;

void BM_TiledDraw(benchmark::State& state) {
    SurfaceCacheClass cache;
    BSurface image(TILE, TILE, 2);
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) image.Put_Pixel({x, y}, (x * 31 + y * 977) & 0xFFFF);
    BSurface screen(SCREEN_W, SCREEN_H, 2);
    TRect<int> const rect(0, 0, SCREEN_W, SCREEN_H);

    auto const* tile = static_cast<unsigned short const*>(image.Lock(Point2D{0, 0}));
    std::vector<unsigned short> plain(size_t(SCREEN_W) * SCREEN_H);
    int const start_x = 3, start_y = 5;
    auto ours = [&] { benchmark::DoNotOptimize(cache.Draw(rect, &screen, &image, start_x, start_y)); };
    auto reference = [&] {
        unsigned short* out = plain.data();
        for (int i = 0; i < SCREEN_H; i++) {
            unsigned short const* row = tile + ((start_y + i) % TILE) * TILE;
            for (int j = 0; j < SCREEN_W; j++) out[j] = row[(start_x + j) % TILE];
            out += SCREEN_W;
        }
        benchmark::DoNotOptimize(plain.data());
    };
    bench::Side_By_Side(state, double(SCREEN_W) * SCREEN_H, ours, reference, "Mpixels_per_s", 1e6);
    image.Unlock();
}
BENCHMARK(BM_TiledDraw);

void BM_BlendRect(benchmark::State& state) {
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    ODInitMasks();
    BSurface screen(SCREEN_W, SCREEN_H, 2);
    std::vector<unsigned short> plain(size_t(SCREEN_W) * SCREEN_H);
    for (size_t i = 0; i < plain.size(); i++) plain[i] = (unsigned short)(i * 2654435761u >> 16);
    TRect<int> const rect(0, 0, SCREEN_W, SCREEN_H);
    int const colour = 0x39E7, weight = 96;
    auto ours = [&] {
        Blend_Rect(rect, &screen, colour, weight);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        for (unsigned short& p : plain) p = OwnerDraw::Blend_Color(p, (unsigned short)colour, weight);
        benchmark::DoNotOptimize(plain.data());
    };
    bench::Side_By_Side(state, double(SCREEN_W) * SCREEN_H, ours, reference, "Mpixels_per_s", 1e6);
}
BENCHMARK(BM_BlendRect);

} // namespace

BENCHMARK_MAIN();
