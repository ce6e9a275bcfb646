// The dormant Direct3D path: the emulation refuses the Direct3D interfaces, so the probe and the
// set-up fail; the triangle queue, its flush and the glow image still work as specified.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"

namespace {

// Checks the Direct3D layer against an emulation that offers plain DirectDraw only. One test asks
// the emulation for the 3-D interfaces directly, and the edition switch then selects either the
// probe, triangle queue and glow image tests or a single set-up test for the base edition. The
// set-up tests work on global objects, so each first calls without a DirectDraw object, then
// between Prep_Direct_Draw and Destroy_Direct_Draw.
TEST(Direct3D, EmulationRefusesTheDirect3DInterfaces) {
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    // Starts as a non-null value so that the null check below proves the refusal itself cleared
    // the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(dd->QueryInterface(IID_Direct3D2, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
    EXPECT_EQ(surface->QueryInterface(IID_Direct3DHALDevice, &out), E_NOINTERFACE);
#if TV2_EDITION_QM
    EXPECT_EQ(surface->QueryInterface(IID_Direct3DTexture2, &out), E_NOINTERFACE);
#endif
    surface->Release();
    dd->Release();
}

#if TV2_EDITION_QM
TEST(Direct3D, StartsOffAndTheProbeFailsOnTheEmulation) {
    EXPECT_FALSE(DirectDrawWrap::DoSmth);
    EXPECT_FALSE(Game::bDirect3DIsUseable);
    EXPECT_EQ(Probe_Direct3D(), -1) << "no DirectDraw object";
    Prep_Direct_Draw();
    // The same probe now gets past the missing object, so the result changes from -1 to the
    // interface error.
    EXPECT_EQ(Probe_Direct3D(), int(E_NOINTERFACE));
    EXPECT_NE(DirectDraw2Object, nullptr) << "the second DirectDraw interface is the object itself";
    EXPECT_EQ(Direct3DObject2, nullptr);
    EXPECT_NE(Init_Direct3D(), 0);
    // Must come before the textures below: it clears DirectDraw2Object, and they are expected to
    // find no second interface.
    Release_Direct3D();
    EXPECT_EQ(DirectDraw2Object, nullptr);
    EXPECT_EQ(Check_Direct3D_Caps(), -1) << "the emulation reports no 3-D capability";
    Destroy_Direct_Draw();
    // Without the second interface no texture surface is made.
    Texture3D texture(256, 256, Texture3D::IMAGE);
    EXPECT_EQ(texture.SurfaceObject, nullptr);
    EXPECT_EQ(texture.Update_Surface(nullptr), -1);
    EXPECT_EQ(texture.Description.ddsCaps.dwCaps, DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY);
    Texture3D depth(64, 48, Texture3D::DEPTH);
    EXPECT_EQ(depth.Description.ddsCaps.dwCaps, DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(depth.Description.dwFlags, 0x47u);
}

TEST(Direct3D, CacheHoldsAThousandAndTwentyFourTriangles) {
    auto cache = std::make_unique<Texture3DCache>();
    Triangle3D t{};
    // The red value 0x123 does not fit in 8 bits and is cut to 0x23, with no clamping to 0xFF.
    t.Set_Color(0x123, 0x45, 0x67);
    t.Set_Vertex(1, 10.5f, 20.0f, 0.25f, 0.5f, 1.0f);
    EXPECT_EQ(t.Vertices[0].color, 0xFF234567u) << "each component taken as 8 bits";
    EXPECT_EQ(t.Vertices[2].specular, 0xFF000000u);
    EXPECT_FLOAT_EQ(t.Vertices[1].sx, 10.5f);
    EXPECT_FLOAT_EQ(t.Vertices[1].rhw, 1.0f);
    EXPECT_FLOAT_EQ(t.Vertices[1].tv, 1.0f);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(cache->Add(t), 0) << i;
    EXPECT_EQ(cache->Add(t), 1) << "the 1,025th";
    EXPECT_EQ(cache->Count, 1024);
    EXPECT_EQ(cache->Flush(nullptr), -1);
    EXPECT_EQ(cache->Count, 0) << "a failed flush still empties the queue";
    EXPECT_EQ(cache->Flush(nullptr), -1) << "an empty flush";
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    IDirectDrawSurface* target = nullptr;
    dd->CreateSurface(&desc, &target, nullptr);
    // The earlier flush emptied the queue, so a triangle is queued again; this flush then has both
    // work and a target and lacks only the glow texture.
    cache->Add(t);
    EXPECT_EQ(cache->Flush(target), -1) << "no glow texture";
    EXPECT_EQ(cache->Count, 0);
    target->Release();
    dd->Release();
}

TEST(Direct3D, GlowImageFallsOffWithDistance) {
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    // The pixel format is shared by the whole DSurface class, so it is set before the image is
    // built and before grey packs the expected values.
    DSurface::Set_Pixel_Format(f);
    const double k = 2.5;
    std::vector<unsigned short> image(256 * 256);
    Build_Glow_Image(image.data(), k);
    auto grey = [](int level) { return static_cast<unsigned short>(DSurface::Pack(level, level, level)); };
    EXPECT_EQ(image[128 * 256 + 128], grey(255));
    // Full up to (400 - 255) / k = 58, nothing from 400 / k = 160 on.
    EXPECT_EQ(image[128 * 256 + 128 + 57], grey(255));
    // Brightness is 400 - k * distance, held between 0 and 255: at distance 100 that gives 400 -
    // 250 = 150.
    EXPECT_EQ(image[128 * 256 + 128 + 100], grey(400 - 250));
    EXPECT_EQ(image[(128 - 100) * 256 + 128 + 0], grey(150));
    EXPECT_EQ(image[0], grey(0)) << "a corner is further than 160";
    // The left edge is 128 pixels from the centre, so 2.5 * 128 = 320 is taken off and 80 remains.
    EXPECT_EQ(image[128 * 256 + 0], grey(400 - 320 > 0 ? 80 : 0));
}
#else
// Without a DirectDraw object set-up returns -1, and with one it returns the interface error.
// Release_Direct3D is then called with both Direct3D pointers still null.
TEST(Direct3D, BaseDeviceSetUpFailsOnTheEmulation) {
    EXPECT_EQ(UseDirect3D, 0);
    EXPECT_EQ(Init_Direct3D(), -1) << "no DirectDraw object";
    Prep_Direct_Draw();
    EXPECT_EQ(Init_Direct3D(), int(E_NOINTERFACE));
    EXPECT_EQ(Direct3DObject, nullptr);
    EXPECT_EQ(Direct3DDevice, nullptr);
    Release_Direct3D();
    Destroy_Direct_Draw();
}
#endif

} // namespace
