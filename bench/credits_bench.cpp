// One frame of the scrolling credits at 1024 x 768 (the two bands cleared, 64 rows shaded, the
// bands and the moved middle copied to the screen, every phrase's position tested) beside a plain
// copy of the screen's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "screens/egos.h"

namespace {

constexpr int SCREEN_W = 1024, SCREEN_H = 768;

void BM_CreditsFrame(benchmark::State& state) {
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    VideoModeWidth = SCREEN_W;
    VideoModeHeight = SCREEN_H;
    GameInFocus = true;
    BSurface credits(SCREEN_W, SCREEN_H, 2);
    BSurface screen(SCREEN_W, SCREEN_H, 2);
    LogicalSurface = &credits;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) screen.Put_Pixel({x, y}, (x * 31 + y * 977) & 0xFFFF);
    // A screenful of phrases between the bands: each is tested, none is printed.
    static unsigned short const name[] = {'N', 'a', 'm', 'e', 0};
    for (int y = 100; y < SCREEN_H - 100; y += 16) EgoList.Add(new EgoClass(0, y, name, 0x168));
    std::vector<unsigned short> from(size_t(SCREEN_W) * SCREEN_H, 0x1234), to(from.size());
    auto ours = [&] {
        Credits_Draw_Frame(credits, &screen, false);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(unsigned short));
        benchmark::DoNotOptimize(to.data());
    };
    bench::Side_By_Side(state, double(SCREEN_W) * SCREEN_H, ours, reference, "Mpixels_per_s", 1e6);
    Credits_Clear();
    LogicalSurface = nullptr;
}
BENCHMARK(BM_CreditsFrame);

} // namespace

BENCHMARK_MAIN();
