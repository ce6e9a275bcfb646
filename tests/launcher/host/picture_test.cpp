// The game frame's way to the screen: the widening to 32-bit pixels against SDL's own conversion
// for every 5-6-5 value, the processor's form and the kept copy against the portable loop on random
// rows, the nearest scaling against SDL's stretch, and the window drawn straight into its surface
// against the same frame drawn through SDL's software renderer, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "launcher/host/host.h"
#include "launcher/host/picture.h"
#include "winport/core/host.h"

namespace {

using app::host_state;

// SDL's conversion of 5-6-5 pixels, the oracle.
std::vector<uint32_t> Sdl_Converted(std::vector<uint16_t> const& pixels, int w, int h, Uint32 format) {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    EXPECT_EQ(
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB565, pixels.data(), w * 2, format, out.data(), w * 4), 0);
    return out;
}

TEST(PictureWidening, EveryValueAsSdlWidensIt) {
    std::vector<uint16_t> all(65536);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
    const std::vector<uint32_t> expected = Sdl_Converted(all, 256, 256, SDL_PIXELFORMAT_ARGB8888);
    for (bool processor : {false, true}) {
        std::vector<uint32_t> out(all.size());
        app::widen_565(all.data(), 512, out.data(), 1024, 256, 256, processor);
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << std::hex << "pixel 0x" << i << (processor ? " processor" : "");
    }
    // The window's padded format holds the same bytes.
    const std::vector<uint32_t> padded = Sdl_Converted(all, 256, 256, SDL_PIXELFORMAT_RGB888);
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(padded[i] & 0xFFFFFF, expected[i] & 0xFFFFFF) << i;
}

// Rows at odd addresses and pitches, and widths that leave a tail after the vector blocks.
TEST(PictureWidening, UnalignedRowsAndTails) {
    const int w = 37, h = 5, pitch = w * 2 + 3, out_pitch = w * 4 + 5;
    std::vector<unsigned char> in(size_t(pitch) * h + 1), out(size_t(out_pitch) * h + 1);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 131 + 7);
    for (bool processor : {false, true}) {
        app::widen_565(in.data() + 1, pitch, out.data() + 1, out_pitch, w, h, processor);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint16_t p;
                std::memcpy(&p, in.data() + 1 + y * pitch + 2 * x, 2);
                uint32_t got, want;
                std::memcpy(&got, out.data() + 1 + y * out_pitch + 4 * x, 4);
                SDL_ConvertPixels(1, 1, SDL_PIXELFORMAT_RGB565, &p, 2, SDL_PIXELFORMAT_ARGB8888, &want, 4);
                ASSERT_EQ(got, want) << x << "," << y;
            }
    }
}

std::vector<uint8_t> Random_Bytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = uint8_t(random());
    return v;
}

// The first pixel where a scaled picture differs from SDL's surface, or -1.
long First_Difference(const std::vector<uint8_t>& out, int out_pitch, const SDL_Surface* want) {
    for (int y = 0; y < want->h; ++y) {
        const uint8_t* a = out.data() + size_t(out_pitch) * y;
        const uint8_t* b = static_cast<const uint8_t*>(want->pixels) + size_t(want->pitch) * y;
        if (std::memcmp(a, b, size_t(want->w) * 4) == 0) continue;
        for (int x = 0;; ++x)
            if (std::memcmp(a + 4 * x, b + 4 * x, 4) != 0) return long(y) * want->w + x;
    }
    return -1;
}

// Sizes that leave tails after the vector blocks, rows at odd addresses and pitches, and a picture
// large enough for the streaming stores (aligned and not).
TEST(PictureWidening, TheProcessorsFormAndTheKeptCopyOnRandomRows) {
    struct Case {
        int w, h, src_skew, pitch_pad, out_skew, out_pad, keep_skew;
    } cases[] = {
        {800, 600, 0, 0, 0, 0, 0},   {37, 5, 1, 3, 1, 5, 1},        {16, 3, 0, 0, 0, 0, 0},
        {15, 4, 2, 2, 4, 4, 2},      {1, 1, 0, 0, 0, 0, 0},         {1088, 1000, 0, 0, 0, 0, 0},
        {1087, 1000, 2, 2, 8, 4, 6}, {1100, 1000, 0, 64, 32, 0, 0},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        const int pitch = c.w * 2 + c.pitch_pad, out_pitch = c.w * 4 + c.out_pad, keep_pitch = c.w * 2 + 2;
        const std::vector<uint8_t> in = Random_Bytes(size_t(pitch) * c.h + 8, seed++);
        std::vector<uint8_t> outs[2], keeps[2];
        for (int processor = 0; processor < 2; ++processor) {
            outs[processor].assign(size_t(out_pitch) * c.h + 64, 0xEE);
            keeps[processor].assign(size_t(keep_pitch) * c.h + 64, 0xEE);
            app::widen_565(in.data() + c.src_skew, pitch, outs[processor].data() + c.out_skew, out_pitch, c.w,
                           c.h, processor, keeps[processor].data() + c.keep_skew, keep_pitch);
        }
        ASSERT_EQ(outs[0], outs[1]) << c.w << "x" << c.h;
        ASSERT_EQ(keeps[0], keeps[1]) << c.w << "x" << c.h;
        for (int y = 0; y < c.h; ++y) {
            ASSERT_EQ(std::memcmp(keeps[1].data() + c.keep_skew + size_t(keep_pitch) * y,
                                  in.data() + c.src_skew + size_t(pitch) * y, size_t(c.w) * 2),
                      0)
                << "kept row " << y << " of " << c.w << "x" << c.h;
            std::vector<uint16_t> row(size_t(c.w));
            std::memcpy(row.data(), in.data() + c.src_skew + size_t(pitch) * y, size_t(c.w) * 2);
            const std::vector<uint32_t> want = Sdl_Converted(row, c.w, 1, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_EQ(std::memcmp(outs[1].data() + c.out_skew + size_t(out_pitch) * y, want.data(),
                                  size_t(c.w) * 4),
                      0)
                << "row " << y << " of " << c.w << "x" << c.h;
        }
        // Nothing written past the rows.
        ASSERT_EQ(outs[1][size_t(c.out_skew) + size_t(out_pitch) * (c.h - 1) + size_t(c.w) * 4], 0xEE);
    }
}

// SDL's own nearest stretch between surfaces of the window's format is the oracle.
TEST(PictureScaling, NearestAsSdlsStretch) {
    struct Case {
        int w, h, ow, oh;
    } cases[] = {
        {800, 600, 1440, 1080}, {800, 600, 1000, 700},  {640, 480, 1920, 1080}, {800, 600, 533, 400},
        {37, 5, 101, 13},       {1, 1, 7, 3},           {100, 100, 100, 37},    {2000, 10, 3, 2},
        {800, 600, 1500, 1000}, {1024, 768, 1023, 769},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        const int pitch = c.w * 2 + 2;
        const std::vector<uint8_t> in = Random_Bytes(size_t(pitch) * c.h, seed++);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, c.ow, c.oh, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(src && dst);
        ASSERT_EQ(SDL_ConvertPixels(c.w, c.h, SDL_PIXELFORMAT_RGB565, in.data(), pitch,
                                    SDL_PIXELFORMAT_RGB888, src->pixels, src->pitch),
                  0);
        ASSERT_EQ(SDL_SoftStretch(src, nullptr, dst, nullptr), 0) << SDL_GetError();
        for (bool processor : {false, true}) {
            const int out_pitch = c.ow * 4 + 12;
            std::vector<uint8_t> out(size_t(out_pitch) * c.oh, 0xEE);
            app::scale_565_nearest(in.data(), pitch, c.w, c.h, out.data(), out_pitch, c.ow, c.oh, processor);
            const long at = First_Difference(out, out_pitch, dst);
            EXPECT_EQ(at, -1) << c.w << "x" << c.h << " to " << c.ow << "x" << c.oh << " at " << at % c.ow
                              << "," << at / c.ow << (processor ? " processor" : "");
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// SDL's linear stretch between surfaces of one format, after its nearest stretch to the whole
// factor where there is one, is the oracle.
TEST(PictureScaling, LinearAsSdlsStretch) {
    struct Case {
        int w, h, factor, ow, oh;
    } cases[] = {
        {800, 600, 1, 1440, 1080}, {800, 600, 1, 533, 400},   {800, 600, 2, 1920, 1440},
        {800, 600, 2, 1600, 1200}, {640, 480, 2, 1440, 1080}, {37, 5, 3, 130, 17},
        {2, 2, 1, 9, 7},           {100, 60, 1, 99, 61},      {1024, 768, 1, 1500, 1000},
        {300, 200, 4, 1250, 820},
    };
    unsigned seed = 40;
    for (const Case& c : cases) {
        const int pitch = c.w * 2;
        const std::vector<uint8_t> in = Random_Bytes(size_t(pitch) * c.h, seed++);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* big =
            SDL_CreateRGBSurfaceWithFormat(0, c.w * c.factor, c.h * c.factor, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, c.ow, c.oh, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(src && big && dst);
        ASSERT_EQ(SDL_ConvertPixels(c.w, c.h, SDL_PIXELFORMAT_RGB565, in.data(), pitch,
                                    SDL_PIXELFORMAT_RGB888, src->pixels, src->pitch),
                  0);
        ASSERT_EQ(SDL_SoftStretch(src, nullptr, big, nullptr), 0) << SDL_GetError();
        ASSERT_EQ(SDL_SoftStretchLinear(big, nullptr, dst, nullptr), 0) << SDL_GetError();
        for (bool processor : {false, true}) {
            const int out_pitch = c.ow * 4 + 4;
            std::vector<uint8_t> out(size_t(out_pitch) * c.oh, 0xEE);
            ASSERT_TRUE(app::scale_565_linear(in.data(), pitch, c.w, c.h, c.factor, out.data(), out_pitch,
                                              c.ow, c.oh, processor));
            const long at = First_Difference(out, out_pitch, dst);
            EXPECT_EQ(at, -1) << c.w << "x" << c.h << " times " << c.factor << " to " << c.ow << "x" << c.oh
                              << " at " << at % c.ow << "," << at / c.ow << (processor ? " processor" : "");
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(big);
        SDL_FreeSurface(dst);
    }
    std::vector<uint8_t> pixel(4), out(64);
    EXPECT_FALSE(app::scale_565_linear(pixel.data(), 2, 1, 1, 1, out.data(), 16, 4, 4, true)) << "one pixel";
}

class PicturePresent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void SetUp() override {
        tv2_install_sdl_host();
        window = static_cast<SDL_Window*>(tv2port::host()->create_window("picture test", 800, 600));
        ASSERT_NE(host_state().renderer, nullptr);
        SDL_SetWindowSize(window, 800, 600);
        host_state().layout_dirty = false;
    }
    void TearDown() override {
        tv2_sdl_host_release();
        tv2port::set_host(nullptr);
    }
    static std::vector<uint32_t> Window() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(host_state().renderer, &w, &h);
        std::vector<uint32_t> out(size_t(w) * size_t(h));
        EXPECT_EQ(
            SDL_RenderReadPixels(host_state().renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4),
            0);
        return out;
    }
    static std::vector<uint16_t> Frame(int w, int h, unsigned seed) {
        std::vector<uint16_t> frame(size_t(w) * size_t(h));
        std::mt19937 random(seed);
        for (uint16_t& p : frame) p = uint16_t(random());
        return frame;
    }
    // Drawn at once on the main thread, straight from the caller's pixels.
    static void Draw(const std::vector<uint16_t>& frame, int w, int h) {
        while (SDL_GetTicks64() < 150) SDL_Delay(10);
        host_state().last_present_ms = 0;
        tv2port::host()->present(frame.data(), w, h, w * 2, 16);
    }
    // Whether the last drawing put the picture straight into the window's surface.
    static bool Straight() { return host_state().frame_kept && !host_state().texture_fresh; }
    // The window after drawing `frame` through the renderer (the straight drawing held off).
    static std::vector<uint32_t> Through_Renderer(const std::vector<uint16_t>& frame, int w, int h) {
        host_state().window_draw = false;
        Draw(frame, w, h);
        host_state().window_draw = true;
        return Window();
    }
    SDL_Window* window = nullptr;
};

// Frames of values spread over the whole 5-6-5 range, drawn straight from the caller's pixels on
// the main thread; the second leaves nothing of the first (the clear is left out only where the
// picture covers the window).
TEST_F(PicturePresent, TheWindowHoldsSdlsConversionOfTheFrame) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(host_state().renderer, &info);
    ASSERT_TRUE(info.flags & SDL_RENDERER_SOFTWARE) << "the dummy driver renders in software";
    for (unsigned seed : {1u, 2u}) {
        std::vector<uint16_t> frame(800 * 600);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * seed * 40503u >> 3);
        // The host draws at once from its first 100 ms on.
        while (SDL_GetTicks64() < 150) SDL_Delay(10);
        host_state().last_present_ms = 0;
        tv2port::host()->present(frame.data(), 800, 600, 1600, 16);
        EXPECT_FALSE(host_state().deferred_pending.load()) << "drawn at once";
        EXPECT_EQ(host_state().texture_format, SDL_GetWindowPixelFormat(window));
        ASSERT_EQ(Window(), Sdl_Converted(frame, 800, 600, SDL_PIXELFORMAT_ARGB8888)) << "frame " << seed;
    }
}

// Each layout drawn both ways: the same window, pixel for pixel, bands and all.
TEST_F(PicturePresent, StraightIntoTheWindowAsTheRendererDrawsIt) {
    struct Case {
        int ww, wh, w, h, scaling; // scaling: 0 pixel art, 1 nearest, 2 linear
        bool straight;
    } cases[] = {
        {800, 600, 800, 600, 0, true},   {1000, 600, 800, 600, 0, true},  {1920, 1080, 800, 600, 0, true},
        {1920, 1080, 800, 600, 1, true}, {700, 500, 800, 600, 1, true},   {1366, 768, 1024, 768, 1, true},
        {1600, 1200, 800, 600, 0, true}, {1600, 1200, 800, 600, 1, true}, {1920, 1080, 800, 600, 2, true},
        {800, 600, 800, 600, 2, true},   {1024, 768, 640, 400, 1, true},  {1920, 1440, 800, 600, 0, true},
        {1300, 1000, 640, 400, 0, true}, {700, 500, 800, 600, 2, true},
    };
    unsigned seed = 20;
    for (const Case& c : cases) {
        const std::vector<uint16_t> frame = Frame(c.w, c.h, seed++);
        Draw(frame, c.w, c.h); // a new size fits the window to the picture
        SDL_SetWindowSize(window, c.ww, c.wh);
        host_state().layout_dirty = false;
        tv2_host_set_picture_scaling(c.scaling);
        Draw(frame, c.w, c.h);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " in " +
                                 std::to_string(c.ww) + "x" + std::to_string(c.wh) + " scaling " +
                                 std::to_string(c.scaling);
        EXPECT_EQ(Straight(), c.straight) << what;
        const std::vector<uint32_t> straight = Window();
        // A second frame over the first: the bands are left as they are, the picture replaced.
        const std::vector<uint16_t> next = Frame(c.w, c.h, seed++);
        Draw(next, c.w, c.h);
        const std::vector<uint32_t> again = Window();
        ASSERT_EQ(straight, Through_Renderer(frame, c.w, c.h)) << what;
        ASSERT_EQ(again, Through_Renderer(next, c.w, c.h)) << what << ", the second frame";
    }
    tv2_host_set_picture_scaling(0);
}

// Redraws without new pixels (a resize, a setting, a screenshot) draw the kept frame, straight or
// through the renderer, also when the frame came handed over from another thread.
TEST_F(PicturePresent, RedrawsDrawTheKeptFrame) {
    const std::vector<uint16_t> frame = Frame(800, 600, 30);
    for (bool handed_over : {false, true}) {
        SDL_SetWindowSize(window, 800, 600);
        host_state().layout_dirty = false;
        if (handed_over) {
            while (SDL_GetTicks64() < 150) SDL_Delay(10);
            host_state().last_present_ms = 0;
            std::thread worker([&] { tv2port::host()->present(frame.data(), 800, 600, 1600, 16); });
            worker.join();
            tv2port::host()->wait_begins();
            ASSERT_FALSE(host_state().deferred_pending.load());
        } else {
            Draw(frame, 800, 600);
        }
        ASSERT_TRUE(Straight());
        ASSERT_EQ(Window(), Sdl_Converted(frame, 800, 600, SDL_PIXELFORMAT_ARGB8888));
        SDL_SetWindowSize(window, 1200, 900);
        host_state().layout_dirty = false;
        app::present_now(nullptr, 800, 600, 0);
        const std::vector<uint32_t> larger = Window();
        tv2_host_set_menu_fill(0); // a setting's redraw, through the renderer this time
        host_state().window_draw = false;
        app::present_now(nullptr, 800, 600, 0);
        host_state().window_draw = true;
        EXPECT_EQ(Window(), larger) << (handed_over ? "handed over" : "drawn at once");
        EXPECT_TRUE(host_state().texture_fresh) << "the texture filled from the kept frame";
        SDL_SetWindowSize(window, 800, 600);
        host_state().layout_dirty = false;
        app::present_now(nullptr, 800, 600, 0);
        EXPECT_EQ(Window(), Sdl_Converted(frame, 800, 600, SDL_PIXELFORMAT_ARGB8888));
    }
}

// Buttons drawn over a band leave it to be cleared by the next straight drawing.
TEST_F(PicturePresent, BandsAreClearedAfterButtonsLayOverThem) {
    auto& s = host_state();
    std::vector<uint16_t> white(800 * 600, 0xFFFF);
    Draw(white, 800, 600);
    SDL_SetWindowSize(window, 1000, 600);
    s.layout_dirty = false;
    Draw(white, 800, 600);
    const std::vector<uint32_t> plain = Window();
    EXPECT_EQ(plain[size_t(300) * 1000 + 20], 0xFF000000u) << "the left band is black";
    s.touch_ui = true;
    s.system_views = false;
    s.controls = 1;
    s.toggles_on[0] = true; // filled red
    Draw(white, 800, 600);
    EXPECT_NE(Window()[size_t(9) * 1000 + 9], 0xFF000000u) << "a button lies over the band";
    s.touch_ui = false;
    s.controls = 0;
    s.toggles_on[0] = false;
    s.system_views = true;
    Draw(white, 800, 600);
    EXPECT_TRUE(Straight());
    EXPECT_EQ(Window(), plain);
}

} // namespace
