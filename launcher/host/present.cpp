// Presentation: the game frame uploaded into one texture and drawn through the layout into the
// window, with the menu backdrop, the fallback touch buttons, the folded notice, screenshots and
// window dumps.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "winport/core/paths.h"

extern "C" {
int tv2_hd_scale();
bool tv2_hd_overlay(const void* frame, int pitch, int width, int height, uint32_t* argb, int32_t* areas,
                    int max_areas, int* area_count);
}

namespace app {

namespace {

SDL_ScaleMode sdl_mode(int mode) {
    return mode == SDL_SCALEMODE_LINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

SDL_FRect frect(const Rect& r, double k) {
    return {float(r.x * k), float(r.y * k), float(r.w * k), float(r.h * k)};
}

// SDL2 has no pixel-art scaling: nearest to the largest whole factor into a target texture,
// then linear to the destination.
void draw_texture(SDL_Texture* tex, const Rect& src, const SDL_FRect& dest) {
    const SDL_Rect s{int(src.x), int(src.y), int(src.w), int(src.h)};
    const int k = (src.w > 0 && src.h > 0) ? int(std::min(dest.w / src.w, dest.h / src.h)) : 0;
    if (S.picture_scale_mode != SDL_SCALEMODE_PIXELART || k < 2 || s.w <= 0 || s.h <= 0) {
        SDL_RenderCopyF(S.renderer, tex, &s, &dest);
        return;
    }
    const int tw = s.w * k, th = s.h * k;
    if (!S.pixel_art_target || S.pixel_art_w < tw || S.pixel_art_h < th) {
        if (S.pixel_art_target) SDL_DestroyTexture(S.pixel_art_target);
        S.pixel_art_target =
            SDL_CreateTexture(S.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        S.pixel_art_w = tw;
        S.pixel_art_h = th;
        if (S.pixel_art_target) SDL_SetTextureScaleMode(S.pixel_art_target, SDL_ScaleModeLinear);
    }
    if (!S.pixel_art_target) {
        SDL_RenderCopyF(S.renderer, tex, &s, &dest);
        return;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(S.renderer);
    SDL_SetRenderTarget(S.renderer, S.pixel_art_target);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    const SDL_Rect whole{0, 0, tw, th};
    SDL_RenderCopy(S.renderer, tex, &s, &whole);
    SDL_SetRenderTarget(S.renderer, previous);
    SDL_RenderCopyF(S.renderer, S.pixel_art_target, &whole, &dest);
}

// The HD vehicle layer: what the engine's overlay drew at the HD scale, blended over the picture.
struct HdLayer {
    std::vector<uint32_t> argb;
    int w = 0, h = 0, scale = 2;
    int32_t areas[64 * 4] = {};
    int area_count = 0;
    SDL_Texture* texture = nullptr;
    bool shown = false;
};
HdLayer hd;

void hd_upload(const int32_t* area) {
    const int k = hd.scale;
    const SDL_Rect r{area[0] * k, area[1] * k, area[2] * k, area[3] * k};
    if (r.w < 1 || r.h < 1) return;
    const int row = hd.w * k;
    SDL_UpdateTexture(hd.texture, &r, &hd.argb[size_t(r.y) * size_t(row) + size_t(r.x)], row * 4);
}

// Clears what the last frame drew, lets the engine draw this frame's HD blocks, and uploads
// only the areas that changed.
void hd_layer_step(const void* pixels, int width, int height, int pitch) {
    const int k = tv2_hd_scale();
    int32_t previous[64 * 4];
    int previous_count = 0;
    if (hd.w == width && hd.h == height && hd.scale == k && !hd.argb.empty()) {
        previous_count = hd.area_count;
        std::memcpy(previous, hd.areas, sizeof previous);
        const size_t row = size_t(width) * size_t(k);
        for (int a = 0; a < previous_count; ++a) {
            const int32_t* r = previous + a * 4;
            if (r[3] < 1 || r[2] < 1) continue;
            for (int y = r[1] * k; y < (r[1] + r[3]) * k; ++y)
                std::memset(&hd.argb[size_t(y) * row + size_t(r[0]) * size_t(k)], 0,
                            size_t(r[2]) * size_t(k) * 4);
        }
    } else {
        if (hd.texture) SDL_DestroyTexture(hd.texture);
        hd.texture = nullptr;
        if (width < 1 || height < 1 || k < 1) return;
        hd.argb.assign(size_t(width) * size_t(height) * size_t(k) * size_t(k), 0);
        hd.w = width;
        hd.h = height;
        hd.scale = k;
        hd.area_count = 0;
        hd.shown = false;
    }
    const bool drawn =
        tv2_hd_overlay(pixels, pitch, width, height, hd.argb.data(), hd.areas, 64, &hd.area_count);
    if (!drawn && !hd.shown) return;
    if (!hd.texture) {
        hd.texture = SDL_CreateTexture(S.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       width * k, height * k);
        if (!hd.texture) return;
        SDL_SetTextureBlendMode(hd.texture, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(hd.texture, nullptr, hd.argb.data(), width * k * 4);
    }
    SDL_SetTextureScaleMode(hd.texture, sdl_mode(S.picture_scale_mode));
    for (int a = 0; a < previous_count; ++a) hd_upload(previous + a * 4);
    for (int a = 0; a < hd.area_count; ++a) hd_upload(hd.areas + a * 4);
    hd.shown = drawn;
}

// The HD layer over one source rectangle of the picture (game pixels) drawn at `dest`.
void draw_hd(const Rect& src, const SDL_FRect& dest) {
    if (!hd.shown || !hd.texture) return;
    const int k = hd.scale;
    const SDL_Rect s{int(src.x) * k, int(src.y) * k, int(src.w) * k, int(src.h) * k};
    SDL_RenderCopyF(S.renderer, hd.texture, &s, &dest);
}

int menu_key() {
    const bool shown = tv2port_menu_shown() != 0, in_play = tv2_enh_game_in_play();
    int key = 0;
    if (!in_play && (shown || tv2_enh_loading_shown())) key |= 1;
    if (shown) key |= 2;
    int bw = 0, bh = 0;
    if (in_play_dialog_box(&bw, &bh)) key |= 4 | (bw << 3) | (bh << 15);
    return key;
}

// The sharp area of the menu backdrop, when the backdrop applies to this frame.
bool backdrop_area(int& ax, int& ay, int& aw, int& ah) {
    if (!S.menu_fill_on || !S.texture) return false;
    int bw, bh;
    if (in_play_dialog_box(&bw, &bh)) {
        ax = ay = 0;
        aw = bw;
        ah = bh;
        return true;
    }
    if (tv2_enh_game_in_play()) return false;
    if (!tv2port_menu_shown() && !tv2_enh_loading_shown()) return false;
    if (S.pic_w < 800 || S.pic_h < 600) return false;
    aw = 800;
    ah = 600;
    ax = int(unsigned(S.pic_w - 800) / 2);
    ay = int(unsigned(S.pic_h - 600) / 2);
    return true;
}

bool fill_menu_bands(double density) {
    int ax, ay, aw, ah;
    if (!backdrop_area(ax, ay, aw, ah)) return false;
    static constexpr int sizes[4][2] = {{400, 300}, {200, 150}, {100, 75}, {50, 38}};
    for (int i = 0; i < 4; ++i) {
        if (S.menu_blur[i]) continue;
        S.menu_blur[i] = SDL_CreateTexture(S.renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                           sizes[i][0], sizes[i][1]);
        if (!S.menu_blur[i]) return false;
        SDL_SetTextureScaleMode(S.menu_blur[i], SDL_ScaleModeLinear);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(S.renderer);
    SDL_SetTextureScaleMode(S.texture, SDL_ScaleModeLinear);
    const SDL_Rect area{ax, ay, aw, ah};
    SDL_SetRenderTarget(S.renderer, S.menu_blur[0]);
    SDL_RenderCopy(S.renderer, S.texture, &area, nullptr);
    for (int i = 1; i < 4; ++i) {
        SDL_SetRenderTarget(S.renderer, S.menu_blur[i]);
        SDL_RenderCopy(S.renderer, S.menu_blur[i - 1], nullptr, nullptr);
    }
    SDL_SetRenderTarget(S.renderer, previous);
    SDL_SetTextureScaleMode(S.texture, sdl_mode(S.picture_scale_mode));
    int W = 0, H = 0;
    SDL_GetWindowSize(S.window, &W, &H);
    const double factor = std::max(double(W) / aw, double(H) / ah);
    const Rect cover{(W - aw * factor) / 2, (H - ah * factor) / 2, aw * factor, ah * factor};
    const SDL_FRect cover_px = frect(cover, density);
    SDL_RenderCopyF(S.renderer, S.menu_blur[3], nullptr, &cover_px);
    SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(S.renderer, 0, 0, 0, 150);
    const SDL_FRect all{0, 0, float(W * density), float(H * density)};
    SDL_RenderFillRectF(S.renderer, &all);
    SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_NONE);
    const double k = S.picture.w / S.pic_w;
    const Rect sharp{S.picture.x + ax * k, S.picture.y + ay * k, aw * k, ah * k};
    draw_texture(S.texture, {double(ax), double(ay), double(aw), double(ah)}, frect(sharp, density));
    return true;
}

// Whether the whole picture, opaque, is about to cover every pixel of the output, so that
// clearing first would only be drawn over.
bool picture_covers_output(double density) {
    if (!S.texture || !S.regions.empty() || S.menu_fill_on || S.folded) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(S.renderer, &w, &h) != 0) return false;
    const SDL_FRect r = frect(S.picture, density);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= float(w) && r.y + r.h >= float(h);
}

void draw_button(const Rect& r, double density, bool on, const char* label) {
    const SDL_FRect px = frect(r, density);
    if (on)
        SDL_SetRenderDrawColor(S.renderer, 200, 30, 20, 210);
    else
        SDL_SetRenderDrawColor(S.renderer, 0, 0, 0, 150);
    SDL_RenderFillRectF(S.renderer, &px);
    SDL_SetRenderDrawColor(S.renderer, 230, 200, 60, 230);
    SDL_RenderDrawRectF(S.renderer, &px);
    char text[8];
    std::snprintf(text, sizeof(text), "%s", label);
    const float s = float(1.25 * density);
    const float len = float(std::strlen(text));
    SDL_RenderSetScale(S.renderer, s, s);
    SDL_RenderDebugText(S.renderer, (px.x + px.w / 2) / s - 4 * len, (px.y + px.h / 2) / s - 4, text);
    SDL_RenderSetScale(S.renderer, 1, 1);
}

// The system toolbar where the platform leaves its drawing to the host (the toolbar model here
// reports its views; the system's own views draw themselves and report none).
void draw_system_toolbar(double density) {
    const hostos::ToolbarView v = hostos::toolbar_view();
    if (!v.exists) return;
    auto at = [](const hostos::Rect& r, double dx, double dy) {
        return Rect{r.x + dx, r.y + dy, r.width, r.height};
    };
    if (!v.holder_hidden && v.holder_alpha > 0) {
        draw_button(at(v.more, v.holder.x, v.holder.y), density, v.open, "...");
        if (!v.pill_hidden && v.pill_alpha > 0)
            for (size_t i = 0; i < v.buttons.size(); ++i)
                draw_button(at(v.buttons[i], v.holder.x + v.pill.x, v.holder.y + v.pill.y), density, v.on[i],
                            v.titles[i].c_str());
    }
    if (v.skip_exists && !v.skip_hidden && v.skip_alpha > 0)
        draw_button(at(v.skip, 0, 0), density, false, "Skip");
    if (v.keys_exists && !v.keys_hidden && v.keys_alpha > 0)
        draw_button(at(v.keys, 0, 0), density, v.keys_on, v.keys_title.c_str());
}

// Where the renderer draws in software into the window's own surface and this frame is only the
// picture in its rectangle (no regions, backdrop or notice), the picture goes straight into that
// surface in one pass: widened, or scaled exactly as the renderer would scale it, with the bands
// around it cleared. No texture upload, and no copy of the texture by the renderer.
struct WindowDraw {
    SDL_Surface* surface = nullptr;
    SDL_Rect dest{}; // window pixels, as the renderer rounds the picture rectangle
    int linear = 0;  // scaled linear from the picture enlarged this many times; 0: nearest
};

bool window_draw_target(double density, bool new_pixels, WindowDraw& w) {
    if (!S.window_draw || !S.texture || S.texture_format == SDL_PIXELFORMAT_RGB565) return false;
    // The HD layer is blended by the renderer.
    if (hd.shown && hd.texture) return false;
    if (!new_pixels && !S.frame_kept) return false;
    int ax, ay, aw, ah;
    if (S.folded || !S.regions.empty() || backdrop_area(ax, ay, aw, ah)) return false;
    if (SDL_GetRenderTarget(S.renderer)) return false;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(S.renderer, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(S.renderer, &viewport);
    if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0) return false;
    const SDL_FRect f = frect(S.picture, density);
    w.dest = {int(f.x), int(f.y), int(f.w), int(f.h)};
    w.linear = 0;
    if (w.dest.w != S.tex_w || w.dest.h != S.tex_h) {
        // As draw_texture asks the renderer: linear, or in the pixel-art mode a whole factor nearest
        // and the rest linear, else nearest.
        const int k = int(std::min(f.w / double(S.tex_w), f.h / double(S.tex_h)));
        if (S.picture_scale_mode == SDL_SCALEMODE_LINEAR) w.linear = 1;
        if (S.picture_scale_mode == SDL_SCALEMODE_PIXELART && k >= 2) w.linear = k;
        if (w.linear && (S.tex_w * w.linear < 2 || S.tex_h * w.linear < 2 || S.tex_w * w.linear > 32767 ||
                         S.tex_h * w.linear > 32767 || f.w > 32767 || f.h > 32767))
            return false;
    }
    w.surface = SDL_GetWindowSurface(S.window);
    if (!w.surface || w.surface->format->format != S.texture_format || SDL_MUSTLOCK(w.surface)) return false;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(S.renderer, &ow, &oh) != 0 || ow != w.surface->w || oh != w.surface->h)
        return false;
    const SDL_Rect& d = w.dest;
    return d.w > 0 && d.h > 0 && d.x >= 0 && d.y >= 0 && d.x + d.w <= ow && d.y + d.h <= oh;
}

// Clears what lies around the picture, unless the last straight drawing left it black in this
// same surface and nothing has drawn there since.
void clear_bands(const WindowDraw& w) {
    SDL_Surface* s = w.surface;
    const SDL_Rect& d = w.dest;
    HostState::Bands& b = S.bands;
    const bool kept = b.black && b.surface == s && b.pixels == s->pixels && b.w == s->w && b.h == s->h &&
                      b.pitch == s->pitch && SDL_RectEquals(&b.dest, &d) &&
                      b.generation == S.surface_generation;
    if (!kept) {
        // The renderer's clear: opaque black in the surface's format, whatever clip it was left with.
        const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
        SDL_SetClipRect(s, nullptr);
        const SDL_Rect around[4] = {{0, 0, s->w, d.y},
                                    {0, d.y + d.h, s->w, s->h - d.y - d.h},
                                    {0, d.y, d.x, d.h},
                                    {d.x + d.w, d.y, s->w - d.x - d.w, d.h}};
        for (const SDL_Rect& r : around)
            if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, black);
    }
    b = {true, s, s->pixels, s->w, s->h, s->pitch, d, S.surface_generation};
}

void draw_into_window(const WindowDraw& w, const void* pixels, int pitch) {
    SDL_RenderFlush(S.renderer);
    clear_bands(w);
    const void* from = pixels;
    void* keep = nullptr;
    if (pixels && pixels == S.upload.data() && pitch == S.tex_w * 2) {
        // A frame handed over is the host's own already: it is kept as it is.
        S.frame.swap(S.upload);
        S.frame_pitch = pitch;
        from = S.frame.data();
    } else if (pixels) {
        S.frame_pitch = S.tex_w * 2;
        S.frame.resize(size_t(S.frame_pitch) * size_t(S.tex_h));
        keep = S.frame.data();
    } else {
        from = S.frame.data();
        pitch = S.frame_pitch;
    }
    auto* out = static_cast<unsigned char*>(w.surface->pixels) + ptrdiff_t(w.dest.y) * w.surface->pitch +
                ptrdiff_t(w.dest.x) * 4;
    if (w.dest.w == S.tex_w && w.dest.h == S.tex_h) {
        widen_565(from, pitch, out, w.surface->pitch, S.tex_w, S.tex_h, true, keep, S.frame_pitch);
    } else {
        if (keep)
            for (int y = 0; y < S.tex_h; ++y)
                std::memcpy(S.frame.data() + size_t(S.frame_pitch) * size_t(y),
                            static_cast<const unsigned char*>(pixels) + ptrdiff_t(pitch) * y,
                            size_t(S.tex_w) * 2);
        if (w.linear)
            scale_565_linear(from, pitch, S.tex_w, S.tex_h, w.linear, out, w.surface->pitch, w.dest.w,
                             w.dest.h, true);
        else
            scale_565_nearest(from, pitch, S.tex_w, S.tex_h, out, w.surface->pitch, w.dest.w, w.dest.h, true);
    }
    if (pixels) {
        S.frame_kept = true;
        S.texture_fresh = false;
    }
}

// The texture brought up to the last frame for a drawing through the renderer.
void refresh_texture(const void* pixels, int pitch) {
    S.bands.black = false;
    if (!S.texture) return;
    if (pixels) {
        upload_picture(S.texture, S.texture_format, pixels, S.tex_w, S.tex_h, pitch);
        S.texture_fresh = true;
        S.frame_kept = false;
    } else if (!S.texture_fresh && S.frame_kept) {
        upload_picture(S.texture, S.texture_format, S.frame.data(), S.tex_w, S.tex_h, S.frame_pitch);
        S.texture_fresh = true;
    }
}

// `pixels`: a new frame, or null to draw the last one again.
void draw_frame(double density, const void* pixels, int pitch) {
    SDL_SetRenderDrawColor(S.renderer, 0, 0, 0, 255);
    WindowDraw straight;
    if (window_draw_target(density, pixels != nullptr, straight)) {
        draw_into_window(straight, pixels, pitch);
    } else {
        refresh_texture(pixels, pitch);
        if (!picture_covers_output(density)) SDL_RenderClear(S.renderer);
        if (S.texture) {
            int bw, bh;
            if (!S.regions.empty() && in_play_dialog_box(&bw, &bh) && fill_menu_bands(density)) {
            } else if (S.regions.empty()) {
                if (!fill_menu_bands(density)) {
                    const Rect whole{0, 0, double(S.tex_w), double(S.tex_h)};
                    draw_texture(S.texture, whole, frect(S.picture, density));
                    draw_hd(whole, frect(S.picture, density));
                }
            } else {
                for (const Region& r : S.regions) {
                    draw_texture(S.texture, r.src, frect(r.dest, density));
                    draw_hd(r.src, frect(r.dest, density));
                }
            }
        }
    }
    const Rect& U = S.usable;
    // The buttons may lie over the bands.
    if (S.touch_ui) S.bands.black = false;
    if (S.folded) {
        SDL_SetRenderDrawColor(S.renderer, 0, 0, 0, 255);
        SDL_RenderClear(S.renderer);
        const float s = float(2 * density);
        SDL_RenderSetScale(S.renderer, s, s);
        SDL_SetRenderDrawColor(S.renderer, 255, 255, 0, 255);
        SDL_RenderDebugText(S.renderer, float(U.x / 2 + 8), float(U.y / 2 + U.h / 4),
                            "Open the phone to play.");
        SDL_RenderSetScale(S.renderer, 1, 1);
    } else if (S.touch_ui && !S.system_toolbar) {
        SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_BLEND);
        if (S.controls == 1) {
            for (int i = 0; i < 8; ++i)
                draw_button({U.x + 6, U.y + 6 + 50.0 * i, 44, 44}, density, S.toggles_on[i], toggle_label(i));
        } else if (S.controls == 2) {
            const KeysRect k = keys_rect();
            // Lit while the keyboard is asked for, by the player or by a text field.
            draw_button({k.x, k.y, k.w, 48}, density, S.toggles_on[6] || input_state().text_input_on,
                        toggle_label(6));
        } else if (S.controls == 3) {
            draw_button({U.x + U.w - 94, U.y + 6, 88, 44}, density, false, "SKIP");
        }
        SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_NONE);
    } else if (S.touch_ui) {
        SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_BLEND);
        draw_system_toolbar(density);
        SDL_SetRenderDrawBlendMode(S.renderer, SDL_BLENDMODE_NONE);
    }
}

// Saves the rendered window as a BMP; `out` opened by the caller or named by `path`.
bool save_window(const char* path, int fd = -1) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(S.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok =
        SDL_RenderReadPixels(S.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) {
        if (fd >= 0) {
            FILE* file = fdopen(fd, "wb");
            SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
            ok = rw && SDL_SaveBMP_RW(shot, rw, 1) == 0;
            if (!file) close(fd);
        } else {
            ok = SDL_SaveBMP(shot, path) == 0;
        }
    } else if (fd >= 0) {
        close(fd);
    }
    SDL_FreeSurface(shot);
    return ok;
}

bool screenshot_result = false;

void window_dumps(double density) {
    static const char* prefix = [] {
        const char* v = std::getenv("TV2_NATIVE_WINDOW_DUMP");
        return v && *v ? v : nullptr;
    }();
    static const long interval = [] {
        const char* v = std::getenv("TV2_NATIVE_WINDOW_DUMP_MS");
        return v ? std::atol(v) : 2000L;
    }();
    static const bool log = std::getenv("TV2_NATIVE_WINDOW_DUMP_LOG") != nullptr;
    if (!prefix) return;
    const uint64_t now = SDL_GetTicks64();
    if (S.window_dump_count > 0 && !S.window_dump_now &&
        now - S.window_dump_ms < uint64_t(std::max(0L, interval)))
        return;
    S.window_dump_ms = now;
    if (S.window_dump_now || log) std::fprintf(stderr, "host: window dump %d\n", S.window_dump_count);
    S.window_dump_now = false;
    char name[1024];
    const int number = S.window_dump_count;
    const int n = std::snprintf(name, sizeof(name), "%s.%d.bmp", prefix, number);
    if (n <= 0 || size_t(n) >= sizeof(name)) return;
    if (!save_window(name)) return;
    ++S.window_dump_count;
    // The twin without the HD layer: the same frame drawn again, so the two differ only by it.
    static const bool compare = std::getenv("TV2_NATIVE_HD_COMPARE") != nullptr;
    if (!compare || !hd.shown) return;
    const int m = std::snprintf(name, sizeof(name), "%s.%d.1x.bmp", prefix, number);
    hd.shown = false;
    draw_frame(density, nullptr, 0);
    if (m > 0 && size_t(m) < sizeof(name)) save_window(name);
    hd.shown = true;
    draw_frame(density, nullptr, 0);
}

} // namespace

void present_now(const void* pixels, int width, int height, int pitch) {
    // In the background nothing is drawn: a pending screenshot waits for the first frame back.
    if (input_state().in_background || S.presents_frozen || !S.renderer) return;
    S.last_present_ms = SDL_GetTicks64();
    if (!S.texture || width != S.tex_w || height != S.tex_h) {
        if (S.texture) SDL_DestroyTexture(S.texture);
        S.texture = nullptr;
        S.pic_w = width;
        S.pic_h = height;
        if (!S.widescreen_own_change) {
            const int R = tv2_enh_render_scale();
            S.widescreen_lines =
                (height < 33 || R < 2) ? height : int(unsigned(height - 32) / unsigned(R) + 32);
        }
        S.widescreen_own_change = false;
        fit_window(width, height);
        update_layout();
        S.texture_format = picture_format(S.renderer, S.window);
        if (width > 0 && height > 0)
            S.texture =
                SDL_CreateTexture(S.renderer, S.texture_format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (S.texture) {
            // Opaque: drawn over what lies under it, never blended.
            SDL_SetTextureBlendMode(S.texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(S.texture, sdl_mode(S.picture_scale_mode));
        }
        S.tex_w = width;
        S.tex_h = height;
        S.frame_kept = S.texture_fresh = false;
    }
    double ratio = 1.0;
    if (tv2_enh_sidebar_split(S.pic_h, &ratio) != S.split_fitted) {
        fit_window(S.pic_w, S.pic_h);
        S.layout_dirty = false;
    }
    const bool shown = tv2port_menu_shown() != 0;
    const bool split = !shown && tv2_enh_game_in_play() && tv2_enh_sidebar_split(S.pic_h, &ratio);
    if (split != S.split_on) S.layout_dirty = false;
    const int key = menu_key();
    if (key != S.menu_state) {
        S.menu_state = key;
        S.layout_dirty = false;
    }
    double show[4];
    int full[4];
    const bool zoom = !shown && tv2_enh_map_shown(S.pic_w, S.pic_h, show, full);
    if (zoom != S.zoom_on || (zoom && tv2_enh_map_generation() != S.zoom_generation)) {
        S.layout_dirty = false;
        update_layout();
    } else if (!S.layout_dirty) {
        update_layout();
    }
    if (!S.texture) pixels = nullptr;

    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(S.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        if (!S.drawable_waiting)
            std::fprintf(stderr, "host: the window's drawable is %dx%d: drawing waits for its size\n", ow,
                         oh);
        S.drawable_waiting = true;
        // The frame waits in the texture for the drawable's return.
        refresh_texture(pixels, pitch);
        return;
    }
    if (S.drawable_waiting) {
        std::fprintf(stderr, "host: the window's drawable is %dx%d again: drawing resumes\n", ow, oh);
        S.drawable_waiting = false;
    }
    int pw = 0, ph = 0;
    SDL_GetWindowSize(S.window, &pw, &ph);
    const double density = pw > 0 ? double(ow) / pw : 1.0;
    if (pixels) hd_layer_step(pixels, width, height, pitch);
    draw_frame(density, pixels, pitch);
    if (!S.window_dump_to.empty()) {
        screenshot_result = false;
        const std::string path = S.window_dump_to;
        S.window_dump_to.clear();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) screenshot_result = save_window(nullptr, fd);
    }
    window_dumps(density);
    SDL_RenderPresent(S.renderer);
}

void release_presentation() {
    // The renderer takes its textures with it.
    for (auto*& t : S.menu_blur) t = nullptr;
    S.pixel_art_target = nullptr;
    S.pixel_art_w = S.pixel_art_h = 0;
    hd = HdLayer{};
    S.menu_state = -1;
}

// The shot goes only inside the write folder: its folder, resolved, must lie within it.
bool screenshot_path_allowed(const char* path) {
    const char* root = tv2port::write_dir();
    if (!path || !*path || !root) return false;
    const std::string p(path);
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return false;
    char real_root[PATH_MAX], real_folder[PATH_MAX];
    if (!realpath(root, real_root) || !realpath(folder.c_str(), real_folder)) return false;
    const size_t n = std::strlen(real_root);
    return std::strncmp(real_folder, real_root, n) == 0 && (real_folder[n] == '\0' || real_folder[n] == '/');
}

} // namespace app

extern "C" bool tv2port_screenshot(const char* path) {
    auto& s = app::host_state();
    if (!SDL_IsMainThread() || !s.texture || !s.renderer) return false;
    if (!app::screenshot_path_allowed(path)) {
        std::fprintf(stderr, "host: screenshot refused outside the write folder: %s\n",
                     path ? path : "(null)");
        return false;
    }
    // A frame the game handed over within the last present's pause is drawn first: the shot is
    // of the latest picture, not of the one before it.
    app::deferred_draw();
    s.window_dump_to = path;
    app::screenshot_result = false;
    app::present_now(nullptr, s.tex_w, s.tex_h, 0);
    return s.window_dump_to.empty() && app::screenshot_result;
}
