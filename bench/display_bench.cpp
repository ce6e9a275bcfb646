// The display surface's blit paths through the emulated DirectDraw, 1024 x 768 frames of 5-6-5
// pixels: the hardware path (DirectDraw's copy), the software path (the span blitter) and a plain
// row copy of the same pixels beside them, in pixels per second; and the tactical view's frame
// that only copies its kept picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "display/tactical.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"

namespace {

constexpr int W = 1024, H = 768;

struct Display {
    std::unique_ptr<DSurface> dst, src;
    Display() {
        Prep_Direct_Draw();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        dst = std::make_unique<DSurface>(W, H, 1);
        src = std::make_unique<DSurface>(W, H, 1);
        unsigned state = 1;
        auto* p = static_cast<unsigned char*>(src->Lock({0, 0}));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                state = state * 1103515245u + 12345u;
                reinterpret_cast<unsigned short*>(p + long(y) * src->Stride())[x] =
                    static_cast<unsigned short>(state >> 12);
            }
        src->Unlock();
    }
    ~Display() {
        dst.reset();
        src.reset();
        Destroy_Direct_Draw();
    }
};

void Hardware_Blit(benchmark::State& state) {
    Display d;
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Blit_From(*d.src, false, false));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Hardware_Blit);

void Software_Blit(benchmark::State& state) {
    Display d;
    // Same-size copies between system-memory surfaces go to the span blitter when software is preferred.
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Blit_From(*d.src, false, true));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Software_Blit);

void Row_Copy(benchmark::State& state) {
    Display d;
    auto* to = static_cast<unsigned char*>(d.dst->Lock({0, 0}));
    auto* from = static_cast<unsigned char*>(d.src->Lock({0, 0}));
    const int pitch = d.dst->Stride();
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) std::memcpy(to + long(y) * pitch, from + long(y) * pitch, size_t(W) * 2);
        benchmark::ClobberMemory();
    }
    d.src->Unlock();
    d.dst->Unlock();
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Row_Copy);

// A frame of the tactical view in which nothing changed: its three stages over the same pixels,
// which only copy the kept picture out (at most 3 times the row copy's time).
void Unchanged_Tactical_Frame(benchmark::State& state) {
    Display d;
    DSurface* const saved_tile = TileSurface;
    DSurface* const saved_composite = CompositeSurface;
    TRect<int> const saved_rect = TacticalRect;
    TileSurface = d.src.get();
    CompositeSurface = d.dst.get();
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    {
        Tactical view;
        view.IsToRedraw = false;
        view.IsTilesChanged = false;
        for (auto _ : state) {
            view.Render(CompositeSurface, false, 0);
            view.Render(CompositeSurface, false, 1);
            view.Render(CompositeSurface, false, 2);
            benchmark::ClobberMemory();
        }
    }
    TileSurface = saved_tile;
    CompositeSurface = saved_composite;
    TacticalRect = saved_rect;
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Unchanged_Tactical_Frame);

void Hardware_Fill(benchmark::State& state) {
    Display d;
    DSurface::AllowHWFill = true;
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Fill(0x1234));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Hardware_Fill);

void Translucent_Fill(benchmark::State& state) {
    Display d;
    const RGBClass colour(200, 100, 50);
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Fill_Rect_Trans(d.dst->Get_Rect(), colour, 50));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Translucent_Fill);

} // namespace
