// The game frame's way into its texture: the widening to 32-bit pixels against SDL's own
// conversion for every 5-6-5 value, and the window read back after a present through the
// software renderer equal to SDL's conversion of the frame, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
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
        std::vector<uint32_t> out(800 * 600);
        EXPECT_EQ(
            SDL_RenderReadPixels(host_state().renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 3200),
            0);
        return out;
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

} // namespace
