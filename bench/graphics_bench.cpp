// Surface fills, 5-6-5 copies, palette-translating blits, translucency and run-length sprites,
// ours beside SDL's on the same 1024 x 768 frames (SDL surfaces made over our memory): both rates
// in pixels per second and SDL's time over ours.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/blit.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "bench/side_by_side.h"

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

// Ours, then SDL's, on the same pixels; the counters are giga-pixels per second.
template <class Ours, class Sdl> void Pair(benchmark::State& state, TRect<int> const& r, Ours ours, Sdl sdl) {
    bench::Side_By_Side(
        state, double(r.Width) * r.Height,
        [&] {
            ours();
            benchmark::ClobberMemory();
        },
        [&] {
            sdl();
            benchmark::ClobberMemory();
        },
        "Gpxps", 1e9);
}

void Sdl_Blit(SDL_Surface* src, SDL_Surface* dst, TRect<int> const& r) {
    SDL_Rect s{r.X, r.Y, r.Width, r.Height}, d = s;
    SDL_BlitSurface(src, &s, dst, &d);
}

// Argument: the whole frame, or a rectangle whose rows are not contiguous and start unaligned.
void Copy565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    SDL_SetColorKey(f.sdl_src, SDL_FALSE, 0);
    Pair(
        state, r, [&] { f.dst.Blit_From(r, f.src, r, false, false); },
        [&] { Sdl_Blit(f.sdl_src, f.sdl_dst, r); });
}

void Keyed565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    SDL_SetColorKey(f.sdl_src, SDL_TRUE, 0);
    Pair(
        state, r, [&] { f.dst.Blit_From(r, f.src, r, true, false); },
        [&] { Sdl_Blit(f.sdl_src, f.sdl_dst, r); });
    SDL_SetColorKey(f.sdl_src, SDL_FALSE, 0);
}

void Fill565(benchmark::State& state) {
    Frames& f = Shared();
    const TRect<int> r = Areas[state.range(0)];
    int colour = 0;
    Pair(
        state, r, [&] { f.dst.Fill_Rect(r, ++colour & 0xFFFF); },
        [&] {
            SDL_Rect d{r.X, r.Y, r.Width, r.Height};
            SDL_FillRect(f.sdl_dst, &d, Uint32(colour & 0xFFFF));
        });
}

// Index 0 drawn like any other, against SDL's unkeyed 8-bit blit.
void Xlat8To565(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_PLAIN);
    SDL_Surface* src = a.pictures[1].sdl;
    SDL_SetColorKey(src, SDL_FALSE, 0);
    Pair(
        state, Whole,
        [&] { Bit_Blit(a.dst, Whole, a.pictures[1].pixels, Whole, *b, 0, ZGRADIENT_3, 1000, 0); },
        [&] { Sdl_Blit(src, a.sdl_dst, Whole); });
}

// Argument: the picture, 0, 50 or 90 % transparent.
void Keyed8To565(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_NORMAL);
    Pictures::Picture& p = a.pictures[state.range(0)];
    SDL_SetColorKey(p.sdl, SDL_TRUE, 0);
    Pair(
        state, Whole, [&] { Bit_Blit(a.dst, Whole, p.pixels, Whole, *b, 0, ZGRADIENT_3, 1000, 0); },
        [&] { Sdl_Blit(p.sdl, a.sdl_dst, Whole); });
    SDL_SetColorKey(p.sdl, SDL_FALSE, 0);
}

// Half and half over the frame: ours through the drawer from the 0 % picture, SDL's 5-6-5
// surface blend at alpha 128.
void Lucent50(benchmark::State& state) {
    Pictures& a = Art();
    Blitter* b = a.drawer16->Blitter_From_Flags(SHAPE_FLAG_LUCENT50);
    SDL_SetSurfaceBlendMode(a.sdl_src16, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(a.sdl_src16, 128);
    Pair(
        state, Whole,
        [&] { Bit_Blit(a.dst, Whole, a.pictures[0].pixels, Whole, *b, 0, ZGRADIENT_3, 1000, 0); },
        [&] { Sdl_Blit(a.sdl_src16, a.sdl_dst, Whole); });
    SDL_SetSurfaceAlphaMod(a.sdl_src16, 255);
    SDL_SetSurfaceBlendMode(a.sdl_src16, SDL_BLENDMODE_NONE);
}

// Run-length sprites onto an 8-bit frame, one blitter call per row as the shape drawer makes
// them, against SDL's keyed 8-bit blit of the same picture. Argument: 50 or 90 % transparent.
void RleSprite8(benchmark::State& state) {
    Pictures& a = Art();
    Pictures::Picture& p = a.pictures[state.range(0)];
    RLEBlitter* b = a.drawer8->RLEBlitter_From_Flags(SHAPE_FLAG_NORMAL);
    unsigned char* rows = static_cast<unsigned char*>(a.dst8.Lock({0, 0}));
    a.dst8.Unlock();
    const int pitch = a.dst8.Stride();
    SDL_SetColorKey(p.sdl, SDL_TRUE, 0);
    Pair(
        state, Whole,
        [&] {
            for (int y = 0; y < H; ++y)
                b->Blit(rows + y * pitch, p.rle.data() + p.row_start[size_t(y)], W, 0, 0, BufferCursor{},
                        BufferCursor{}, 1000, 0, nullptr);
        },
        [&] { Sdl_Blit(p.sdl, a.sdl_dst8, Whole); });
    SDL_SetColorKey(p.sdl, SDL_FALSE, 0);
}

} // namespace

BENCHMARK(Copy565)->Arg(0)->Arg(1);
BENCHMARK(Keyed565)->Arg(0)->Arg(1);
BENCHMARK(Fill565)->Arg(0)->Arg(1);
BENCHMARK(Xlat8To565);
BENCHMARK(Keyed8To565)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Lucent50);
BENCHMARK(RleSprite8)->Arg(1)->Arg(2);
