// Surface fills and 5-6-5 copies, ours against SDL's on the same 1024 x 768 frames (SDL surfaces
// made over our memory), in pixels per second.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "graphics/bsurface.h"

namespace {

constexpr int W = 1024, H = 768;

// Two frames of 16-bit pixels with SDL surfaces over the same memory.
struct Frames {
    BSurface dst{W, H, 2};
    BSurface src{W, H, 2};
    SDL_Surface* sdl_dst;
    SDL_Surface* sdl_src;
    Frames() {
        unsigned state = 1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                state = state * 1103515245u + 12345u;
                src.Put_Pixel({x, y}, (state >> 9) % 4 == 0 ? 0 : int(state >> 12) & 0xFFFF);
            }
        dst.Fill(0x1234);
        sdl_dst = Over(dst);
        sdl_src = Over(src);
    }
    ~Frames() {
        SDL_FreeSurface(sdl_dst);
        SDL_FreeSurface(sdl_src);
    }
    static SDL_Surface* Over(BSurface& s) {
        void* pixels = s.Lock({0, 0});
        s.Unlock();
        return SDL_CreateRGBSurfaceWithFormatFrom(pixels, s.Get_Width(), s.Get_Height(), 16, s.Stride(),
                                                  SDL_PIXELFORMAT_RGB565);
    }
};

Frames& Shared() {
    static Frames frames;
    return frames;
}

// The whole frame, and a rectangle whose rows are not contiguous and start unaligned.
const TRect<int> Areas[] = {{0, 0, W, H}, {3, 5, 1001, 700}};

void Pixels(benchmark::State& state, TRect<int> const& r) {
    state.SetItemsProcessed(int64_t(state.iterations()) * r.Width * r.Height);
}

void Ours_Copy565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    for (auto _ : state) {
        f.dst.Blit_From(r, f.src, r, false, false);
        benchmark::ClobberMemory();
    }
    Pixels(state, r);
}

void Sdl_Copy565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    SDL_SetColorKey(f.sdl_src, SDL_FALSE, 0);
    for (auto _ : state) {
        SDL_Rect s{r.X, r.Y, r.Width, r.Height}, d = s;
        SDL_BlitSurface(f.sdl_src, &s, f.sdl_dst, &d);
        benchmark::ClobberMemory();
    }
    Pixels(state, r);
}

void Ours_Keyed565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    for (auto _ : state) {
        f.dst.Blit_From(r, f.src, r, true, false);
        benchmark::ClobberMemory();
    }
    Pixels(state, r);
}

void Sdl_Keyed565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    SDL_SetColorKey(f.sdl_src, SDL_TRUE, 0);
    for (auto _ : state) {
        SDL_Rect s{r.X, r.Y, r.Width, r.Height}, d = s;
        SDL_BlitSurface(f.sdl_src, &s, f.sdl_dst, &d);
        benchmark::ClobberMemory();
    }
    SDL_SetColorKey(f.sdl_src, SDL_FALSE, 0);
    Pixels(state, r);
}

void Ours_Fill565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    int color = 0;
    for (auto _ : state) {
        f.dst.Fill_Rect(r, ++color & 0xFFFF);
        benchmark::ClobberMemory();
    }
    Pixels(state, r);
}

void Sdl_Fill565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    Uint32 color = 0;
    for (auto _ : state) {
        SDL_Rect d{r.X, r.Y, r.Width, r.Height};
        SDL_FillRect(f.sdl_dst, &d, ++color & 0xFFFF);
        benchmark::ClobberMemory();
    }
    Pixels(state, r);
}

} // namespace

BENCHMARK(Ours_Copy565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Copy565)->Arg(0)->Arg(1);
BENCHMARK(Ours_Keyed565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Keyed565)->Arg(0)->Arg(1);
BENCHMARK(Ours_Fill565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Fill565)->Arg(0)->Arg(1);
