// A saved light source and a saved alpha light image, loaded as a saved game's would be, then put
// to work over a sized map: the light switched, changed and deleted (each relighting only cells
// of the map, however far its record says it reaches), the image stamped into an alpha ring
// whole and cell by cell, then cleaned up. A refused load leaves the object as it was made.
#include <cstdlib>
#include <vector>

#include "display/tactical.h"
#include "effects/alphashp.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "graphics/zbuffer.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/map_object_load_fuzz.h"

namespace {

struct Ring {
    ABuffer ring{TRect<int>(0, 0, 96, 64)};
    Tactical view;
    Ring() {
        TacticalRect = TRect<int>(0, 0, 96, 64);
        AlphaBuffer = &ring;
        ring.Pan(17, 9, 127);
    }
};

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Make_Object_Load_World();
    static Ring ring;
    uint8_t const mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));

    auto* light = new LightSourceClass();
    if (FAILED(light->Load(&stream))) {
        if (light->Intensity != 0 || light->Visibility != 0 || light->IsActive ||
            !(light->Location == COORD_NONE))
            std::abort();
    }
    auto* image = new AlphaShapeClass();
    if (FAILED(image->Load(&stream))) {
        if (image->Owner != nullptr || image->Width != 0 || image->Height != 0 || image->IsOwnerGone)
            std::abort();
    }
    Swizzler.Process_Tables();
    AlphaShapeClass::Post_Load_Game();
    // No record of the stream is a map object: the owner is gone or was never there.
    if (image->Owner != nullptr) std::abort();
    image->Shape = nullptr;
    Swizzler.Reset();

    if ((mode & 1) != 0) light->Disable(false), light->Enable(false);
    if ((mode & 2) != 0) light->ChangeLevels(light->Intensity ^ 1, 0, 0, 0, (mode & 4) != 0);
    LightSourceClass::Process_Lighting(0, true);
    AlphaShapeClass::Draw_All(TacticalRect);
    AlphaShapeClass::Draw_In_Area(Point2D{int(mode) - 128, 10}, TacticalRect);
    image->IsOwnerGone = true;
    AlphaShapeClass::Update_All();
    if (AlphaShapes.Count() != 0) std::abort();
    delete light;
    if (LightSources.Count() != 0 || LightSourceClass::PendingCells.Count() != 0) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    Make_Object_Load_World();
    FuzzSeeds seeds;
    LightSourceClass light(Coord(20 * 256, 25 * 256, 0), 1500, 500, 100, 200, 300);
    light.IsActive = true;
    AlphaShapeClass image;
    image.Width = 60, image.Height = 40, image.PixelX = 12, image.PixelY = -5;
    std::vector<unsigned char> const light_bytes = tv2test::saved_bytes(light);
    std::vector<unsigned char> const image_bytes = tv2test::saved_bytes(image);
    for (uint8_t mode : {0, 1, 3, 7}) {
        std::vector<uint8_t> seed{mode};
        seed.insert(seed.end(), light_bytes.begin(), light_bytes.end());
        seed.insert(seed.end(), image_bytes.begin(), image_bytes.end());
        seeds.push_back(seed);
    }
    light.IsActive = false;
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Object_Growths(tv2_fuzz_seeds()[1], scale);
}
