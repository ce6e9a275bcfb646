// Fills and blits against SDL's on the same generated frames, byte for byte: SDL surfaces are
// made over copies of our pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "graphics/bsurface.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

// Wraps a surface's own pixels without copying them, so whatever SDL draws appears in the
// BSurface. The surface must outlive the view; SDL_FreeSurface leaves memory it did not allocate
// alone.
struct SdlView {
    SDL_Surface* surface;
    explicit SdlView(BSurface& s) {
        // Locked only to learn the address, which is used after the unlock and therefore relies on
        // the pixels staying where they are.
        void* pixels = s.Lock({0, 0});
        s.Unlock();
        surface = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels, s.Get_Width(), s.Get_Height(), s.Bytes_Per_Pixel() * 8, s.Stride(),
            s.Bytes_Per_Pixel() == 1 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565);
    }
    ~SdlView() { SDL_FreeSurface(surface); }
};

// Rectangles inside the 40 x 30 surface, over each edge, larger than it and wholly outside, such
// as the one at x = 45. The last pixel, (39, 29), has its own case.
const TRect<int> Rects[] = {
    {0, 0, 40, 30}, {5, 7, 13, 9},    {-6, -4, 20, 12}, {30, 22, 25, 25}, {-50, 3, 60, 5},  {1, 1, 1, 1},
    {39, 29, 1, 1}, {10, -20, 3, 80}, {0, 0, 100, 100}, {45, 2, 5, 5},    {-3, 25, 50, 40}, {17, 11, 6, 14},
};

SDL_Rect To_Sdl(TRect<int> const& r) {
    return {r.X, r.Y, r.Width, r.Height};
}

TEST(SdlOracle, FillsMatchSdlFillRect) {
    for (int bpp : {1, 2}) {
        BSurface ours(40, 30, bpp), theirs(40, 30, bpp);
        gfxtest::Fill_Pattern(ours, 1);
        theirs.Blit_From(ours, false, false);
        SdlView view(theirs);
        ASSERT_NE(view.surface, nullptr) << SDL_GetError();
        int color = 0x1357;
        for (const TRect<int>& r : Rects) {
            // A new colour for every rectangle, cut to the pixel size, so a fill that goes missing
            // cannot hide under an equal one. The first is 0x90 for 8 bits and 0x5790 for 16.
            color = (color * 31 + 7) & (bpp == 1 ? 0xFF : 0xFFFF);
            ours.Fill_Rect(r, color);
            SDL_Rect sr = To_Sdl(r);
            SDL_FillRect(view.surface, &sr, Uint32(color));
            // Stops at the first difference, since later fills are painted over the same surfaces.
            ASSERT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs))
                << r.X << "," << r.Y << " bpp " << bpp;
        }
        fixtures::Frame expected = gfxtest::Frame_Of(theirs);
        auto result = gfxtest::Golden().check(bpp == 1 ? "sdl-fill-8" : "sdl-fill-16",
                                              gfxtest::Frame_Of(ours), &expected);
        EXPECT_TRUE(result.ok) << result.message;
    }
}

TEST(SdlOracle, BlitsMatchSdlBlitSurface) {
    for (int bpp : {1, 2})
        for (bool keyed : {false, true}) {
            BSurface ours(40, 30, bpp), theirs(40, 30, bpp), source(24, 18, bpp);
            gfxtest::Fill_Pattern(ours, 2);
            gfxtest::Fill_Pattern(source, 3);
            theirs.Blit_From(ours, false, false);
            SdlView dst(theirs), src(source);
            ASSERT_NE(dst.surface, nullptr) << SDL_GetError();
            ASSERT_NE(src.surface, nullptr) << SDL_GetError();
            // One palette for both, so that SDL copies 8-bit indexes unchanged.
            if (bpp == 1) SDL_SetSurfacePalette(dst.surface, src.surface->format->palette);
            // The key is 0, the value our keyed blit leaves out.
            if (keyed) SDL_SetColorKey(src.surface, SDL_TRUE, 0);
            int i = 0;
            for (const TRect<int>& to : Rects) {
                // Steps through the list by 5 from entry 3: 3, 8, 1 and so on. As 5 and 12 share
                // no factor, each rectangle serves once as a source. Many reach past the 24 x 18
                // source, so both sides get clipped.
                const TRect<int>& from = Rects[(i++ * 5 + 3) % (sizeof Rects / sizeof Rects[0])];
                // Rectangles of one size, as both copy them.
                TRect<int> s{from.X, from.Y, to.Width, to.Height};
                ours.Blit_From(to, source, s, keyed, false);
                // Fresh copies for each blit, because SDL writes the clipped rectangle back into
                // the destination one.
                SDL_Rect ss = To_Sdl(s), ds = To_Sdl(to);
                SDL_BlitSurface(src.surface, &ss, dst.surface, &ds);
                ASSERT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs))
                    << "to " << to.X << "," << to.Y << " from " << s.X << "," << s.Y << " bpp " << bpp;
            }
            fixtures::Frame expected = gfxtest::Frame_Of(theirs);
            std::string name = std::string(keyed ? "sdl-keyed-" : "sdl-blit-") + (bpp == 1 ? "8" : "16");
            auto result = gfxtest::Golden().check(name, gfxtest::Frame_Of(ours), &expected);
            EXPECT_TRUE(result.ok) << result.message;
            EXPECT_FALSE(ours.Is_Locked() || source.Is_Locked());
        }
}

} // namespace
