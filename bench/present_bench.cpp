// Picture and sound hot paths: the software mixer against SDL's own mixing, the host's frame copy
// and texture upload against a bare upload, and a full-screen surface blit against a row copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddraw.h"
#include "dsound.h"
#include "launcher/host/host.h"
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

SDL_Texture* texture_of(int w, int h) {
    static SDL_Texture* t = nullptr;
    static int tw = 0, th = 0;
    if (!t || tw != w || th != h) {
        if (t) SDL_DestroyTexture(t);
        t = SDL_CreateTexture(app::host_state().renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                              w, h);
        tw = w;
        th = h;
    }
    return t;
}

// The host's present keeps a copy of the frame; the main thread then uploads that copy.
void host_copy_and_upload(benchmark::State& state) {
    screen();
    const int w = int(state.range(0)), h = int(state.range(1));
    const int pitch = (w * 2 + 3) & ~3;
    std::vector<uint8_t> surface(size_t(pitch) * size_t(h), 0x5A);
    SDL_Texture* t = texture_of(w, h);
    auto& s = app::host_state();
    for (auto _ : state) {
        s.last_present_ms = SDL_GetTicks64() + 60000; // store only: the draw itself is not measured
        tv2port::host()->present(surface.data(), w, h, pitch, 16);
        SDL_UpdateTexture(t, nullptr, s.deferred.pixels.data(), s.deferred.pitch);
    }
    s.deferred_pending = false;
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 2);
}
BENCHMARK(host_copy_and_upload)->Args({800, 600})->Args({1920, 1080});

void bare_upload(benchmark::State& state) {
    screen();
    const int w = int(state.range(0)), h = int(state.range(1));
    const int pitch = (w * 2 + 3) & ~3;
    std::vector<uint8_t> surface(size_t(pitch) * size_t(h), 0x5A);
    SDL_Texture* t = texture_of(w, h);
    for (auto _ : state) SDL_UpdateTexture(t, nullptr, surface.data(), pitch);
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 2);
}
BENCHMARK(bare_upload)->Args({800, 600})->Args({1920, 1080});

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
