// Picture and sound hot paths: the software mixer against SDL's own mixing, the host's present of
// a frame against a bare texture upload, and a full-screen surface blit against a row copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddraw.h"
#include "dsound.h"
#include "launcher/host/host.h"
#include "launcher/host/picture.h"
#include "winport/core/host.h"
#include "winport/dsound/mixer.h"

namespace {

constexpr int voices = 32;
constexpr int block = 1024;

void mix_32_voices(benchmark::State& state) {
    IDirectSound* ds = nullptr;
    DirectSoundCreate(nullptr, &ds, nullptr);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    std::vector<IDirectSoundBuffer*> buffers;
    for (int v = 0; v < voices; ++v) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 88200, 0, &f};
        IDirectSoundBuffer* b = nullptr;
        ds->CreateSoundBuffer(&desc, &b, nullptr);
        void* p = nullptr;
        DWORD n = 0;
        b->Lock(0, 88200, &p, &n, nullptr, nullptr, 0);
        for (DWORD i = 0; i < n; ++i) static_cast<uint8_t*>(p)[i] = uint8_t(i * 7 + v);
        b->SetVolume(-300 * (v % 5));
        b->SetPan(400 * (v % 3) - 400);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }
    std::vector<int16_t> out(2 * block);
    for (auto _ : state) {
        tv2port::mix(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
    for (auto* b : buffers) b->Release();
    ds->Release();
}
BENCHMARK(mix_32_voices);

void sdl_mix_32_voices(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> sources(voices, std::vector<uint8_t>(block * 4));
    for (int v = 0; v < voices; ++v)
        for (size_t i = 0; i < sources[size_t(v)].size(); ++i) sources[size_t(v)][i] = uint8_t(i * 7 + v);
    std::vector<uint8_t> out(block * 4);
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size());
        for (int v = 0; v < voices; ++v)
            SDL_MixAudioFormat(out.data(), sources[size_t(v)].data(), AUDIO_S16LSB, Uint32(out.size()),
                               SDL_MIX_MAXVOLUME - 10 * (v % 5));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(sdl_mix_32_voices);

struct Screen {
    Screen() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        tv2_install_sdl_host();
        tv2port::host()->create_window("bench", 800, 600);
    }
};
Screen& screen() {
    static Screen s;
    return s;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A game frame of w x h presented through the host into a window of ww x wh, beside a bare
// SDL_UpdateTexture of the same picture into a 5-6-5 texture of its own. Counters in microseconds,
// and as multiples of the bare upload:
// - whole: the engine's call on the main thread, as the host draws it: on a software renderer
//   straight into the window's surface (`convert`: the widening, or scaling, of the frame there with
//   the copy the host keeps for redraws; `present`: SDL_RenderPresent);
// - renderer: the same call with every picture drawn through the renderer instead: `upload` into
//   the host's texture (widened to the window's format on a software renderer), `draw` of that
//   texture into the window by the renderer with the present;
// - original: the hand-over copy a frame costs when it must wait for the main thread, with an
//   upload of that copy into a 5-6-5 texture (the measure this benchmark began with);
// - sdl_copy: SDL's own blit of a picture already in the window's format into the window's
//   surface, the copy the software renderer makes of its texture at every draw: the floor of
//   `draw`, and with the widening into the texture, of `renderer`.
void present_frame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    screen();
    const int w = int(state.range(0)), h = int(state.range(1));
    const int ww = int(state.range(2)), wh = int(state.range(3));
    const int pitch = (w * 2 + 3) & ~3;
    std::vector<uint8_t> frame(size_t(pitch) * size_t(h));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 + (i >> 11));
    auto& s = app::host_state();
    auto present = [&](bool draw) {
        // The host draws at once only when its last drawing is old enough.
        s.last_present_ms = draw ? 0 : SDL_GetTicks64() + 60000;
        tv2port::host()->present(frame.data(), w, h, pitch, 16);
    };
    s.window_draw = true;
    present(true);
    SDL_SetWindowSize(s.window, ww, wh);
    app::update_layout();
    tv2_host_set_picture_scaling(int(state.range(4)));
    present(true);
    SDL_Texture* bare =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_Texture* handed =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    // Where the host draws the picture into the window's surface, and a copy like its own.
    SDL_Surface* window = SDL_GetWindowSurface(s.window);
    const SDL_Rect dest = s.bands.dest;
    app::FrameBytes kept(size_t(w) * 2 * size_t(h));
    auto* out = window && s.bands.black ? static_cast<unsigned char*>(window->pixels) +
                                              ptrdiff_t(dest.y) * window->pitch + ptrdiff_t(dest.x) * 4
                                        : nullptr;
    SDL_Surface* same =
        window ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, window->format->format) : nullptr;
    if (same) SDL_SetSurfaceBlendMode(same, SDL_BLENDMODE_NONE);
    double whole = 0, bare_upload = 0, handover = 0, convert = 0, shown = 0, renderer = 0, upload = 0,
           draw = 0, sdl_copy = 0;
    auto timed = [](auto&& f) {
        // Each timed call follows an untimed one of its own kind.
        f();
        auto t0 = Clock::now();
        f();
        return Seconds(Clock::now() - t0);
    };
    for (auto _ : state) {
        whole += timed([&] { present(true); });
        bare_upload += timed([&] { SDL_UpdateTexture(bare, nullptr, frame.data(), pitch); });
        handover += timed([&] {
            present(false);
            SDL_UpdateTexture(handed, nullptr, s.deferred.pixels.data(), s.deferred.pitch);
        });
        if (out) {
            convert += timed([&] {
                if (dest.w == w && dest.h == h) {
                    app::widen_565(frame.data(), pitch, out, window->pitch, w, h, true, kept.data(), w * 2);
                } else {
                    const int k = std::min(dest.w / w, dest.h / h);
                    const int linear = state.range(4) == 2 ? 1 : state.range(4) == 0 && k >= 2 ? k : 0;
                    for (int y = 0; y < h; ++y)
                        std::memcpy(kept.data() + size_t(y) * size_t(w) * 2,
                                    frame.data() + size_t(y) * size_t(pitch), size_t(w) * 2);
                    if (linear)
                        app::scale_565_linear(frame.data(), pitch, w, h, linear, out, window->pitch, dest.w,
                                              dest.h, true);
                    else
                        app::scale_565_nearest(frame.data(), pitch, w, h, out, window->pitch, dest.w, dest.h,
                                               true);
                }
            });
            shown += timed([&] { SDL_RenderPresent(s.renderer); });
            if (same) {
                SDL_Rect to{dest.x, dest.y, w, h};
                sdl_copy += timed([&] { SDL_BlitSurface(same, nullptr, window, &to); });
            }
        }
        s.window_draw = false;
        renderer += timed([&] { present(true); });
        upload += timed([&] { app::upload_picture(s.texture, s.texture_format, frame.data(), w, h, pitch); });
        draw += timed([&] { app::present_now(nullptr, w, h, 0); });
        s.window_draw = true;
    }
    s.deferred_pending = false;
    tv2_host_set_picture_scaling(0);
    SDL_DestroyTexture(bare);
    SDL_DestroyTexture(handed);
    if (same) SDL_FreeSurface(same);
    const double n = double(state.iterations());
    state.counters["bare_us"] = bare_upload / n * 1e6;
    state.counters["whole_us"] = whole / n * 1e6;
    state.counters["convert_us"] = convert / n * 1e6;
    state.counters["present_us"] = shown / n * 1e6;
    state.counters["renderer_us"] = renderer / n * 1e6;
    state.counters["upload_us"] = upload / n * 1e6;
    state.counters["draw_us"] = draw / n * 1e6;
    state.counters["original_us"] = handover / n * 1e6;
    state.counters["sdl_copy_us"] = sdl_copy / n * 1e6;
    state.counters["sdl_copy_x_bare"] = sdl_copy / bare_upload;
    state.counters["whole_x_bare"] = whole / bare_upload;
    state.counters["renderer_x_bare"] = renderer / bare_upload;
    state.counters["original_x_bare"] = handover / bare_upload;
}
// Scaling: 0 pixel art (the default: a whole factor nearest, the rest linear), 1 nearest, 2 linear.
BENCHMARK(present_frame)
    ->ArgNames({"w", "h", "ww", "wh", "scaling"})
    ->Args({800, 600, 800, 600, 0})
    ->Args({1920, 1080, 1920, 1080, 0})
    ->Args({800, 600, 1920, 1080, 0})
    ->Args({800, 600, 1920, 1080, 2})
    ->Args({800, 600, 1920, 1440, 0})
    ->Unit(benchmark::kMicrosecond);

IDirectDrawSurface* surface(IDirectDraw* dd, int w, int h) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = DWORD(w);
    desc.dwHeight = DWORD(h);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    return s;
}

void blt_800x600(benchmark::State& state) {
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    IDirectDrawSurface* src = surface(dd, 800, 600);
    IDirectDrawSurface* dst = surface(dd, 800, 600);
    for (auto _ : state) {
        dst->Blt(nullptr, src, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
    src->Release();
    dst->Release();
    dd->Release();
}
BENCHMARK(blt_800x600);

void row_copy_800x600(benchmark::State& state) {
    const int pitch = 1600;
    std::vector<uint8_t> src(size_t(pitch) * 600, 1), dst(size_t(pitch) * 600);
    for (auto _ : state) {
        for (int y = 0; y < 600; ++y) std::memcpy(dst.data() + y * pitch, src.data() + y * pitch, 1600);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(row_copy_800x600);

} // namespace

BENCHMARK_MAIN();
