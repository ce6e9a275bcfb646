// The HD vehicles' costs beside the work they add to: a blit with HD on whose source has no layer
// beside the ordinary blit, the overlay of a 1432 x 1168 picture with 64 areas of 40 x 40 beside a
// plain copy of the same pixels into the same buffer (and beside the floors of its own work: the
// same pixels enlarged to their blocks, the blocks' HD words widened, and the memory's: its output
// bytes set, or copied from a buffer of the same shape), and a voxel draw at 2x beside the same
// draw with HD off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "enhancements/hd_vehicles.h"
#include "files/ramfile.h"
#include "graphics/blit.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/videomode.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "tests/fixtures/voxel_files.h"

namespace {

uint16_t Xlat[256];

void Fill_Xlat() {
    for (int i = 0; i < 256; ++i) Xlat[i] = uint16_t(0x0841 * (i & 31) + 1);
}

bool Blit_Hd(Surface& dst, TRect<int> const& d, Surface& src, TRect<int> const& s, Blitter const& blitter) {
    return Bit_Blit(dst, dst.Get_Rect(), d, src, src.Get_Rect(), s, blitter, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                    0,
#endif
                    0);
}

bool Blit_Plain(Surface& dst, TRect<int> const& d, Surface& src, TRect<int> const& s,
                Blitter const& blitter) {
    return Bit_Blit_Core_Native(dst, dst.Get_Rect(), d, src, src.Get_Rect(), s, blitter, 0, ZGRADIENT_2, 1000,
#if TV2_EDITION_QM
                                0,
#endif
                                0);
}

// A layered screen: one valid block at each pixel of the area.
void Layer_Area(Surface& screen, int x0, int y0, int w, int h) {
    hd::Layer* layer = hd::make(screen);
    auto* p = static_cast<uint16_t*>(screen.Lock({0, 0}));
    int const pitch = screen.Stride() / 2;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint16_t const v = uint16_t(x * 31 + y * 7);
            p[y * pitch + x] = v;
            size_t const at = size_t(y) * layer->width + x;
            layer->covered[at] = 1;
            layer->expected[at] = v;
            uint16_t* block = layer->block(x, y);
            for (int j = 0; j < layer->scale; ++j)
                for (int i = 0; i < layer->scale; ++i) block[j * layer->hd_pitch() + i] = uint16_t(v + i + j);
        }
    screen.Unlock();
    layer->grow(x0, y0, x0 + w, y0 + h);
}

void BM_BlitFromASourceWithoutALayer(benchmark::State& state) {
    Fill_Xlat();
    hd::reset();
    hd::activate(true, 2);
    BSurface screen(800, 600, 2), shape(96, 96, 1);
    screen.Fill(0);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            auto* p = static_cast<unsigned char*>(shape.Lock({x, y}));
            *p = uint8_t((x ^ y) & 7 ? x + y : 0);
            shape.Unlock();
        }
    Layer_Area(screen, 300, 200, 40, 40);
    BlitTransXlat<unsigned short> blitter(Xlat);
    TRect<int> const d(290, 190, 96, 96), s(0, 0, 96, 96);
    bench::Side_By_Side(
        state, 96.0 * 96.0, [&] { benchmark::DoNotOptimize(Blit_Hd(screen, d, shape, s, blitter)); },
        [&] { benchmark::DoNotOptimize(Blit_Plain(screen, d, shape, s, blitter)); }, "Mpixels");
    hd::reset();
}
BENCHMARK(BM_BlitFromASourceWithoutALayer);

enum class Copy { Plain, Enlarging, Widening, Stores, Moves };

// 5-6-5 widened by repeating each channel's top bits, opaque.
uint32_t Widened(uint16_t p) {
    uint32_t const r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// `Enlarging`: the reference writes each pixel into its whole 2 x 2 block, as many words as the
// overlay. `Widening`: it writes each block's four HD words widened, the overlay's loads, stores
// and colour arithmetic without its tests and counts: the floor of the overlay's own work.
// `Stores` and `Moves`: the output's bytes (a 2 x 2 block of 4-byte words, 16 bytes a pixel) set
// by `memset`, or copied by `memcpy` from a buffer laid out as the output: the memory's floor.
void Overlay_Beside(benchmark::State& state, Copy copy) {
    hd::reset();
    hd::activate(true, 2);
    int const W = 1432, H = 1168;
    BSurface screen(W, H, 2);
    screen.Fill(0);
    for (int a = 0; a < 64; ++a) Layer_Area(screen, 20 + (a % 8) * 170, 20 + (a / 8) * 140, 40, 40);
    Surface* const saved = VisibleSurface;
    VisibleSurface = &screen;
    std::vector<uint16_t> frame(size_t(W) * H);
    std::memcpy(frame.data(), screen.Lock({0, 0}), frame.size() * 2);
    screen.Unlock();
    std::vector<uint32_t> argb(size_t(W) * H * 4);
    std::vector<uint32_t> ready(copy == Copy::Moves ? argb.size() : 0, 0xFF123456u);
    int32_t areas[64 * 4];
    int count = 0;
    hd::Layer const* const layer = hd::find(&screen);
    if (layer == nullptr) {
        state.SkipWithError("no layer");
        return;
    }
    int const hd_pitch = layer->hd_pitch();
    bench::Side_By_Side(
        state, 64.0 * 40 * 40,
        [&] {
            benchmark::DoNotOptimize(
                tv2_hd_overlay(frame.data(), W * 2, W, H, argb.data(), areas, 64, &count));
        },
        [&] {
            // The same pixels of the same areas, one word each, into the same buffer.
            for (int a = 0; a < 64; ++a) {
                int const x0 = 20 + (a % 8) * 170, y0 = 20 + (a / 8) * 140;
                for (int y = y0; y < y0 + 40; ++y) {
                    uint16_t const* in = &frame[size_t(y) * W + x0];
                    uint32_t* out = &argb[size_t(y) * 2 * W * 2 + size_t(x0) * 2];
                    if (copy == Copy::Enlarging) {
                        for (int x = 0; x < 40; ++x) {
                            out[2 * x] = out[2 * x + 1] = in[x];
                            out[2 * W + 2 * x] = out[2 * W + 2 * x + 1] = in[x];
                        }
                    } else if (copy == Copy::Widening) {
                        for (int j = 0; j < 2; ++j) {
                            uint16_t const* hd =
                                &layer->pixels[size_t(2 * y + j) * hd_pitch + size_t(x0) * 2];
                            uint32_t* row = out + size_t(j) * 2 * W;
                            for (int i = 0; i < 80; ++i) row[i] = Widened(hd[i]);
                        }
                    } else if (copy == Copy::Stores) {
                        for (int j = 0; j < 2; ++j) std::memset(out + size_t(j) * 2 * W, 0x5A, 80 * 4);
                    } else if (copy == Copy::Moves) {
                        size_t const at = size_t(out - argb.data());
                        for (int j = 0; j < 2; ++j)
                            std::memcpy(out + size_t(j) * 2 * W, &ready[at + size_t(j) * 2 * W], 80 * 4);
                    } else {
                        for (int x = 0; x < 40; ++x) out[x] = in[x];
                    }
                }
            }
            benchmark::ClobberMemory();
        },
        "Mpixels");
    VisibleSurface = saved;
    hd::reset();
}
void BM_OverlayOf64Areas(benchmark::State& state) {
    Overlay_Beside(state, Copy::Plain);
}
BENCHMARK(BM_OverlayOf64Areas);

void BM_OverlayBesideAnEnlargingCopy(benchmark::State& state) {
    Overlay_Beside(state, Copy::Enlarging);
}
BENCHMARK(BM_OverlayBesideAnEnlargingCopy);

void BM_OverlayBesideAPlainWidening(benchmark::State& state) {
    Overlay_Beside(state, Copy::Widening);
}
BENCHMARK(BM_OverlayBesideAPlainWidening);

void BM_OverlayBesideItsStores(benchmark::State& state) {
    Overlay_Beside(state, Copy::Stores);
}
BENCHMARK(BM_OverlayBesideItsStores);

void BM_OverlayBesideACopyOfItsBytes(benchmark::State& state) {
    Overlay_Beside(state, Copy::Moves);
}
BENCHMARK(BM_OverlayBesideACopyOfItsBytes);

void BM_VoxelDrawAt2x(benchmark::State& state) {
    Fill_Xlat();
    hd::reset();
    Set_Voxel_Light_Angle(DefaultLightAngle);
    Init_Voxel_Matrices();
    Init_Normal_Lookup();
    VoxelDrawSystem::EnableZBuffer = 0;
    VoxelDrawSystem::EnableLighting = 1;
    fixtures::VoxelModel model;
    model.sections.push_back(fixtures::sample_voxel_section(24, 16, 10, 4, 3));
    std::vector<uint8_t> bytes = fixtures::vxl_file(model);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    VoxelLibrary library(file, 0);
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Z(0.7f);
    BSurface screen(800, 600, 2);
    screen.Fill(0);
    BlitTransXlat<unsigned short> blitter(Xlat);
    auto draw = [&](bool on) {
        hd::activate(on, 2);
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Object(&library, 0, 0, turn);
        VoxelDrawSystem::RenderResult const r = VoxelDrawSystem::Render();
        Blit_Hd(screen, TRect<int>(300 + r.Offset.X, 200 + r.Offset.Y, r.Rect.Width, r.Rect.Height),
                VoxelDrawSystem::Get_Surface(), r.Rect, blitter);
    };
    if (state.range(0) == 0) {
        bench::Side_By_Side(
            state, 1.0, [&] { draw(true); }, [&] { draw(false); }, "Mdraws");
    } else {
        // The least a draw at 2x does: its four renders and one ordinary blit, HD off.
        auto renders = [&] {
            hd::activate(false, 2);
            VoxelDrawSystem::RenderResult r{};
            for (int pass = 0; pass < 4; ++pass) {
                VoxelDrawSystem::Reset();
                VoxelDrawSystem::Prep_For_Object(&library, 0, 0, turn);
                r = VoxelDrawSystem::Render();
            }
            Blit_Hd(screen, TRect<int>(300 + r.Offset.X, 200 + r.Offset.Y, r.Rect.Width, r.Rect.Height),
                    VoxelDrawSystem::Get_Surface(), r.Rect, blitter);
        };
        bench::Side_By_Side(
            state, 1.0, renders, [&] { draw(false); }, "Mdraws");
    }
    hd::reset();
}
// 0: the draw at 2x; 1: its floor, four renders and one blit, beside the same draw with HD off.
BENCHMARK(BM_VoxelDrawAt2x)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
