// Surface fills, 5-6-5 copies, palette-translating blits, translucency and run-length sprites,
// ours against SDL's on the same 1024 x 768 frames (SDL surfaces made over our memory), in pixels
// per second.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/blit.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"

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

// 8-bit pictures in runs of 1 to 24 pixels, a given share of them transparent (index 0), drawn
// onto the 5-6-5 frame through a one-row drawer and, for SDL, through the same palette.
struct Pictures {
    PaletteClass palette;
    BSurface dst{W, H, 2};
    BSurface dst8{W, H, 1};
    SDL_Surface* sdl_dst;
    SDL_Surface* sdl_dst8;
    struct Picture {
        BSurface pixels{W, H, 1};
        SDL_Surface* sdl = nullptr;
        std::vector<unsigned char> rle; // every row's tokens, back to back
        std::vector<size_t> row_start;
    } pictures[3];
    ConvertClass* drawer16;
    ConvertClass* drawer8;
    SDL_Surface* sdl_src16; // the 5-6-5 picture SDL blends
    BSurface src16{W, H, 2};

    Pictures() {
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBClass((unsigned char)(i * 5), (unsigned char)(255 - i), (unsigned char)(i * 9));
        const int percent[3] = {0, 50, 90};
        unsigned state = 7;
        for (int k = 0; k < 3; ++k) {
            Picture& p = pictures[k];
            for (int y = 0; y < H; ++y) {
                p.row_start.push_back(p.rle.size());
                int x = 0;
                while (x < W) {
                    state = state * 1103515245u + 12345u;
                    int run = 1 + int(state >> 16) % 24;
                    if (run > W - x) run = W - x;
                    const bool clear = int((state >> 8) % 100) < percent[k];
                    if (clear) {
                        for (int i = 0; i < run; ++i) p.pixels.Put_Pixel({x + i, y}, 0);
                        int left = run;
                        while (left > 0) {
                            const int n = left > 255 ? 255 : left;
                            p.rle.push_back(0);
                            p.rle.push_back((unsigned char)n);
                            left -= n;
                        }
                    } else {
                        for (int i = 0; i < run; ++i) {
                            state = state * 1103515245u + 12345u;
                            const int v = 1 + int(state >> 20) % 255;
                            p.pixels.Put_Pixel({x + i, y}, v);
                            p.rle.push_back((unsigned char)v);
                        }
                    }
                    x += run;
                }
            }
            p.sdl = Over(p.pixels);
            SDL_Color colours[256];
            for (int i = 0; i < 256; ++i)
                colours[i] = {palette[i].Red, palette[i].Green, palette[i].Blue, 255};
            SDL_SetPaletteColors(p.sdl->format->palette, colours, 0, 256);
        }
        dst.Fill(0x1234);
        dst8.Fill(3);
        sdl_dst = Over(dst);
        sdl_dst8 = Over(dst8);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {palette[i].Red, palette[i].Green, palette[i].Blue, 255};
        SDL_SetPaletteColors(sdl_dst8->format->palette, colours, 0, 256);
        drawer16 = new ConvertClass(palette, palette, dst, 1, false);
        drawer8 = new ConvertClass(palette, palette, dst8, 1, false);
        src16.Blit_From(dst, false, false);
        for (int y = 0; y < H; y += 3)
            for (int x = 0; x < W; x += 5) src16.Put_Pixel({x, y}, (x * 31 + y * 7) & 0xFFFF);
        sdl_src16 = Over(src16);
    }
    static SDL_Surface* Over(BSurface& s) {
        void* pixels = s.Lock({0, 0});
        s.Unlock();
        return SDL_CreateRGBSurfaceWithFormatFrom(
            pixels, s.Get_Width(), s.Get_Height(), s.Bytes_Per_Pixel() * 8, s.Stride(),
            s.Bytes_Per_Pixel() == 1 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565);
    }
};

Pictures& Art() {
    static Pictures pictures;
    return pictures;
}

const TRect<int> Whole{0, 0, W, H};

void Whole_Frame(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

void Ours_PlainXlat8To565(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_PLAIN);
    for (auto _ : state) {
        Bit_Blit(a.dst, Whole, a.pictures[1].pixels, Whole, *b, 0, ZGRADIENT_3, 1000, 0);
        benchmark::ClobberMemory();
    }
    Whole_Frame(state);
}

void Sdl_Blit8To565(benchmark::State& state) {
    Pictures& a = Art();
    SDL_Surface* src = a.pictures[1].sdl;
    SDL_SetColorKey(src, SDL_FALSE, 0);
    for (auto _ : state) {
        SDL_Rect s{0, 0, W, H}, d = s;
        SDL_BlitSurface(src, &s, a.sdl_dst, &d);
        benchmark::ClobberMemory();
    }
    Whole_Frame(state);
}

// Argument: the picture, 0, 50 or 90 % transparent.
void Ours_TransXlat8To565(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_NORMAL);
    Surface& src = a.pictures[state.range(0)].pixels;
    for (auto _ : state) {
        Bit_Blit(a.dst, Whole, src, Whole, *b, 0, ZGRADIENT_3, 1000, 0);
        benchmark::ClobberMemory();
    }
    Whole_Frame(state);
}

void Sdl_Keyed8To565(benchmark::State& state) {
    Pictures& a = Art();
    SDL_Surface* src = a.pictures[state.range(0)].sdl;
    SDL_SetColorKey(src, SDL_TRUE, 0);
    for (auto _ : state) {
        SDL_Rect s{0, 0, W, H}, d = s;
        SDL_BlitSurface(src, &s, a.sdl_dst, &d);
        benchmark::ClobberMemory();
    }
    SDL_SetColorKey(src, SDL_FALSE, 0);
    Whole_Frame(state);
}

// Half and half over the frame: ours through the drawer from the 0 % picture, SDL's 5-6-5
// surface blend at alpha 128.
void Ours_Lucent50(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_LUCENT50);
    for (auto _ : state) {
        Bit_Blit(a.dst, Whole, a.pictures[0].pixels, Whole, *b, 0, ZGRADIENT_3, 1000, 0);
        benchmark::ClobberMemory();
    }
    Whole_Frame(state);
}

void Sdl_Blend50(benchmark::State& state) {
    Pictures& a = Art();
    SDL_SetSurfaceBlendMode(a.sdl_src16, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(a.sdl_src16, 128);
    for (auto _ : state) {
        SDL_Rect s{0, 0, W, H}, d = s;
        SDL_BlitSurface(a.sdl_src16, &s, a.sdl_dst, &d);
        benchmark::ClobberMemory();
    }
    SDL_SetSurfaceAlphaMod(a.sdl_src16, 255);
    SDL_SetSurfaceBlendMode(a.sdl_src16, SDL_BLENDMODE_NONE);
    Whole_Frame(state);
}

// Run-length sprites onto an 8-bit frame, one blitter call per row as the shape drawer makes
// them, against SDL's keyed 8-bit blit of the same picture.
void Ours_RleSprite8(benchmark::State& state) {
    Pictures& a = Art();
    Pictures::Picture& p = a.pictures[state.range(0)];
    RLEBlitter* b = a.drawer8->RLEBlitter_From_Flags(SHAPE_FLAG_NORMAL);
    unsigned char* rows = static_cast<unsigned char*>(a.dst8.Lock({0, 0}));
    a.dst8.Unlock();
    const int pitch = a.dst8.Stride();
    for (auto _ : state) {
        for (int y = 0; y < H; ++y)
            b->Blit(rows + y * pitch, p.rle.data() + p.row_start[size_t(y)], W, 0, 0, BufferCursor{},
                    BufferCursor{}, 1000, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Whole_Frame(state);
}

void Sdl_Keyed8To8(benchmark::State& state) {
    Pictures& a = Art();
    SDL_Surface* src = a.pictures[state.range(0)].sdl;
    SDL_SetColorKey(src, SDL_TRUE, 0);
    for (auto _ : state) {
        SDL_Rect s{0, 0, W, H}, d = s;
        SDL_BlitSurface(src, &s, a.sdl_dst8, &d);
        benchmark::ClobberMemory();
    }
    SDL_SetColorKey(src, SDL_FALSE, 0);
    Whole_Frame(state);
}

} // namespace

BENCHMARK(Ours_Copy565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Copy565)->Arg(0)->Arg(1);
BENCHMARK(Ours_Keyed565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Keyed565)->Arg(0)->Arg(1);
BENCHMARK(Ours_Fill565)->Arg(0)->Arg(1);
BENCHMARK(Sdl_Fill565)->Arg(0)->Arg(1);
BENCHMARK(Ours_PlainXlat8To565);
BENCHMARK(Sdl_Blit8To565);
BENCHMARK(Ours_TransXlat8To565)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Sdl_Keyed8To565)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Ours_Lucent50);
BENCHMARK(Sdl_Blend50);
BENCHMARK(Ours_RleSprite8)->Arg(1)->Arg(2);
BENCHMARK(Sdl_Keyed8To8)->Arg(1)->Arg(2);
