// The display scene: fills, windowed fills, translucent fills, hardware and software blits and a
// glow line into the primary surface, beside its model over a plain array of 5-6-5 pixels.
#include "tests/engine/graphics/display_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/zbuffer.h"

namespace gfxtest {

namespace {

// Draws one fixed scene twice: through a display surface's own fills, blits and glow line, and
// with plain loops over a vector of packed pixels. Both take most boxes and colours from the
// constants here, while the green box, the sprite positions and the glow line's ends are written
// out in both functions and must be changed together. The steps keep the same order in both,
// because the veils and the glow mix with what earlier steps left in the pixel.
uint16_t P565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

struct Box {
    int x, y, w, h;
};

const uint16_t Background = P565(24, 32, 64);
const Box Red_Box{8, 8, 40, 24};
const uint16_t Red = P565(200, 40, 40);
const uint16_t Green = P565(40, 220, 60);
const uint16_t Yellow = P565(240, 230, 20);
const Box Window{20, 40, 60, 30};
// The left edge hangs 5 pixels out of the window: x would start at 20 - 5 = 15 but is cut at 20,
// so columns 20 to 44 and rows 45 to 54 turn yellow.
const Box Windowed_Rect{-5, 5, 30, 10};
const Box White_Veil{30, 16, 50, 30};
const Box Blue_Veil_From_Bottom{-10, 40, 60, 30}; // y measured up from the bottom
// For x and y from 0 to 15, packed red rises by 2 a column and packed green by 4 a row, so no two
// sprite pixels are equal and a shifted or mirrored copy shows.
uint16_t Sprite_Pixel(int x, int y) {
    return static_cast<uint16_t>(P565(unsigned(x * 16), unsigned(y * 16), unsigned(255 - x * 8)));
}

} // namespace

void Draw_Display_Scene(DSurface& s) {
    const int w = s.Get_Width(), h = s.Get_Height();
    s.Fill(Background);
    s.Fill_Rect({Red_Box.x, Red_Box.y, Red_Box.w, Red_Box.h}, Red);
    s.Fill_Rect({w - 30, h - 20, 50, 50}, Green);
    s.Fill_Rect({Window.x, Window.y, Window.w, Window.h},
                {Windowed_Rect.x, Windowed_Rect.y, Windowed_Rect.w, Windowed_Rect.h}, Yellow);
    s.Fill_Rect_Trans({White_Veil.x, White_Veil.y, White_Veil.w, White_Veil.h}, RGBClass(255, 255, 255), 50);
    s.Fill_Rect_Trans({Blue_Veil_From_Bottom.x, h - Blue_Veil_From_Bottom.y, Blue_Veil_From_Bottom.w,
                       Blue_Veil_From_Bottom.h},
                      RGBClass(0, 128, 255), 25);
    DSurface sprite(16, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) sprite.Put_Pixel({x, y}, Sprite_Pixel(x, y));
    // The first copy is the hardware's, the second the software blitter's.
    s.Blit_From({w / 2, 10, 16, 16}, sprite, {0, 0, 16, 16}, false, false);
    s.Blit_From({w / 2 + 20, 10, 16, 16}, sprite, {0, 0, 16, 16}, false, true);
    // Only 8 of the 12 columns fit, so source columns 4 to 11 land on the right edge and the rest
    // are clipped.
    s.Blit_From({w - 8, 30, 12, 12}, sprite, {4, 4, 12, 12}, false, false);
    ZBuffer* saved = DepthBuffer;
    ZBuffer depth(TRect<int>{0, 0, w, h});
    // The glow line needs a depth buffer to draw at all. This one is a local, so the global must
    // be put back before the function returns.
    DepthBuffer = &depth;
    s.Draw_Depth_Glow_Line({4, h / 2}, {w - 5, h / 2 + 6}, s.Get_Rect(), 128, 0, 0, false);
    DepthBuffer = saved;
}

fixtures::Frame Model_Display_Scene(int w, int h) {
    std::vector<uint16_t> px(size_t(w) * size_t(h), Background);
    auto put = [&](int x, int y, uint16_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = v;
    };
    // There is no bounds check here: the veil skips outside points first, and the glow's walk
    // stays inside a frame of at least 96 x 64.
    auto get = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    auto box = [&](int x0, int y0, int bw, int bh, uint16_t v) {
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) put(x, y, v);
    };
    box(Red_Box.x, Red_Box.y, Red_Box.w, Red_Box.h, Red);
    box(w - 30, h - 20, 50, 50, Green);
    // The windowed fill: the rectangle measured from the window's corner, cut to the window.
    for (int y = Window.y + Windowed_Rect.y; y < Window.y + Windowed_Rect.y + Windowed_Rect.h; ++y)
        for (int x = Window.x + Windowed_Rect.x; x < Window.x + Windowed_Rect.x + Windowed_Rect.w; ++x)
            if (x >= Window.x && y >= Window.y && x < Window.x + Window.w && y < Window.y + Window.h)
                put(x, y, Yellow);
    auto veil = [&](int x0, int y0, int bw, int bh, unsigned r, unsigned g, unsigned b, int percent) {
        // Truncates: 50 percent gives 12750 / 100 = 127 and 25 percent gives 63.
        const unsigned a = unsigned(percent * 255 / 100);
        const unsigned c = P565(r, g, b);
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const unsigned p = get(x, y);
                unsigned out = 0;
                // Each channel is mixed in place and its mask drops the bits shifted into the
                // neighbour. Blue 31 over 8 at a = 127 gives (3937 + 1024) >> 8 = 19. The weights
                // sum to 255, not 256, so white over white gives 30 rather than 31.
                for (unsigned m : {0xF800u, 0x07E0u, 0x001Fu}) out |= (((c & m) * a + (p & m) * (255 - a)) >> 8) & m;
                put(x, y, static_cast<uint16_t>(out));
            }
    };
    veil(White_Veil.x, White_Veil.y, White_Veil.w, White_Veil.h, 255, 255, 255, 50);
    veil(Blue_Veil_From_Bottom.x, h - Blue_Veil_From_Bottom.y, Blue_Veil_From_Bottom.w, Blue_Veil_From_Bottom.h, 0,
         128, 255, 25);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            put(w / 2 + x, 10 + y, Sprite_Pixel(x, y));
            put(w / 2 + 20 + x, 10 + y, Sprite_Pixel(x, y));
        }
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 16; ++x) put(w - 8 + x - 4, 30 + y - 4, Sprite_Pixel(x, y));
    // The glow: a Bresenham walk from the left end without its last point, each channel times 1.5.
    const int x1 = 4, y1 = h / 2, x2 = w - 5, y2 = h / 2 + 6;
    const int dx = x2 - x1, dy = y2 - y1;
    // At w = 160, dx is 151 and err starts at 12 - 151 = -139. It gains 12 a step and first passes
    // zero after the 13th pixel, so columns 4 to 16 lie on the first row and column 17 starts the
    // next.
    int err = 2 * dy - dx;
    for (int x = x1, y = y1, i = 0; i < dx; ++i) {
        const unsigned p = get(x, y);
        unsigned ch[3] = {(p >> 11) << 3 & 0xFF, (p >> 5) << 2 & 0xFF, p << 3 & 0xFF};
        // Adds half the channel and clamps: 24 becomes 36, while 200 would reach 300 and stops at
        // 255.
        for (unsigned& c : ch) c = std::min(255u, c + (c * 128 >> 8));
        put(x, y, P565(ch[0], ch[1], ch[2]));
        ++x;
        if (err > 0) {
            ++y;
            err -= 2 * dx;
        }
        err += 2 * dy;
    }
    return fixtures::Frame::from_rows(px.data(), w, h, 2, w * 2);
}

} // namespace gfxtest
