// The game frame's way into its texture: 5-6-5 as it comes where the renderer converts on its
// own processor, or widened here to the window's 32-bit format where the renderer is software.
#include "launcher/host/picture.h"

#include <cstring>

namespace app {

namespace {

// The channels widened as SDL widens them: red and blue to v * 255 / 31 rounded down (by
// multiplication: 255 * ceil(2^20 / 31) is exact for every 5-bit value), green to 4 v + v / 24
// (v / 24 as (v * 43) >> 10); 255 above.
inline __attribute__((always_inline)) void widen_row_body(const uint16_t* s, uint32_t* d, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = s[x];
        const uint32_t r = (p >> 11) * 8625630u >> 20, b = (p & 31) * 8625630u >> 20;
        const uint32_t g6 = (p >> 5) & 63, g = (g6 << 2) + (g6 * 43 >> 10);
        d[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void widen_row_portable(const uint16_t* s, uint32_t* d, int width) {
    widen_row_body(s, d, width);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void widen_row_avx2(const uint16_t* s, uint32_t* d, int width) {
    widen_row_body(s, d, width);
}
#endif

using widen_row_fn = void (*)(const uint16_t*, uint32_t*, int);

widen_row_fn best_widen_row() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return widen_row_avx2;
#endif
    return widen_row_portable;
}

widen_row_fn widen_row = best_widen_row();

} // namespace

void widen_565(const void* pixels, int pitch, void* out, int out_pitch, int width, int height,
               bool processor) {
    const widen_row_fn row = processor ? widen_row : widen_row_portable;
    for (int y = 0; y < height; ++y) {
        // A row not aligned for its pixels goes pixel by pixel.
        const auto* src = static_cast<const unsigned char*>(pixels) + size_t(pitch) * size_t(y);
        auto* dst = static_cast<unsigned char*>(out) + size_t(out_pitch) * size_t(y);
        if ((reinterpret_cast<uintptr_t>(src) & 1) == 0 && (reinterpret_cast<uintptr_t>(dst) & 3) == 0) {
            row(reinterpret_cast<const uint16_t*>(src), reinterpret_cast<uint32_t*>(dst), width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint16_t p;
            std::memcpy(&p, src + 2 * x, 2);
            uint32_t v;
            widen_row_portable(&p, &v, 1);
            std::memcpy(dst + 4 * x, &v, 4);
        }
    }
}

Uint32 picture_format(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info{};
    if (!renderer || !window || SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_RGB565;
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) return SDL_PIXELFORMAT_RGB565;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return format;
    return SDL_PIXELFORMAT_RGB565;
}

void upload_picture(SDL_Texture* texture, Uint32 format, const void* pixels, int width, int height,
                    int pitch) {
    if (!texture || !pixels) return;
    if (format == SDL_PIXELFORMAT_RGB565) {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
        return;
    }
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &out, &out_pitch) != 0) return;
    widen_565(pixels, pitch, out, out_pitch, width, height, true);
    SDL_UnlockTexture(texture);
}

} // namespace app
