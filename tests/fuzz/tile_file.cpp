// Reads a tile file from arbitrary bytes: the check must leave a file whose every record lies
// inside it, a second check must change nothing, and every query and draw of the attached file
// must stay within it and within the surface and rings.
#include "tests/fixtures/theater_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/zbuffer.h"
#include "map/isotype.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// One scene is built on the first call and kept, since the global depth and alpha buffers point
// into it and the tile type is reused for each input. An input is copied, put right in place by
// Check_Tile_File and attached to that type. Its slots are then queried and drawn, and its occupy
// list is walked.
struct Scene {
    BSurface surface{90, 70, 2};
    ZBuffer depth{TRect<int>(0, 0, 90, 70)};
    ABuffer alpha{TRect<int>(0, 0, 90, 70)};
    PaletteClass palette{RGBClass(90, 120, 200)};
    LightConvertClass drawer{palette, palette, surface, 1000, 1000, 1000, true, nullptr, 27};
    IsometricTileTypeClass type{0, 191, 0, "FUZZ01", false};
    Scene() {
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    std::vector<unsigned char> file(data, data + size);
    // Only a file under 16 bytes may be refused; a longer one has to be made usable, whatever it
    // holds.
    if (!Check_Tile_File(file.data(), file.size(), "FUZZ01.HEA")) {
        if (size >= 16) std::abort();
        return 0;
    }
    std::vector<unsigned char> const checked = file;
    Check_Tile_File(file.data(), file.size(), "FUZZ01.HEA");
    if (file != checked) std::abort();
    if (!scene.type.Attach_Tile_Data(file.data(), int(file.size()), false)) std::abort();

    IsometricTileTypeClass& type = scene.type;
    int32_t width, height;
    std::memcpy(&width, file.data(), 4);
    std::memcpy(&height, file.data() + 4, 4);
    // These are the sizes as the check left them. With both at most 255, the product below is at
    // most 65025 and fits an int.
    if (width < 0 || width > 255 || height < 0 || height > 255) std::abort();
    int const slots = width * height;
    volatile int sink = 0;
    // The cap bounds the work of one input, as a file may claim thousands of slots.
    for (int s = 0; s < slots && s < 16; ++s) {
        IsometricTileTypeClass::TileCellHeader cell;
        unsigned char const* record = type.Cell_Record(s, &cell);
        // A slot may have no record, but one that is returned needs 52 + 900 = 952 bytes between
        // its start and the end of the file.
        if (record != nullptr && (record < file.data() || record + 52 + 900 > file.data() + file.size()))
            std::abort();
        // The volatile sink keeps the compiler from dropping calls whose results are otherwise
        // unused.
        sink = sink + int(type.Land_Type(s)) + type.Ramp_Type(s) + type.Is_Randomized(s) +
               type.Is_Tile_Index_Valid(s, false) + type.Get_Y_Offset(s) + type.Preview_Tile(s, s % 15)[0];
        int w = 0, h = 0;
        type.Get_Tile_Pixel_Dimensions(s, w, h);
        // The array must match the 256 and 320 handed to Get_Tile_Image.
        static unsigned char image[256 * 320];
        unsigned char* out = image;
        type.Get_Tile_Image(s, &out, 256, 320);
        // Clip and position shift with the slot so that some draws cross the edges: slot 0 draws
        // at -30, -20 with a clip that starts at x = -3.
        TRect<int> const clip(s % 7 - 3, s % 5, 80, 64);
        type.Draw_Tile(&scene.drawer, s, scene.surface, (s * 13) % 90 - 30, (s * 7) % 70 - 20, clip,
                       s % 5 - 1, 1000, true, 0, s % 3 == 0);
    }
    // The list has no count and ends only at this marker cell, so a list without it would be read
    // past its end.
    for (Cell const* cell = type.Occupy_List(); *cell != Cell(0x7FFF, 0x7FFF); ++cell) sink = sink + cell->X;
    (void)sink;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    fixtures::TheaterFiles const theater = fixtures::make_theater(fixtures::default_theater(true));
    for (char const* name : {"CLEAR01.HEA", "RAMP07.HEA", "ROCK01.HEA"})
        for (auto const& file : theater.files)
            if (file.first == name) seeds.push_back(file.second);
    fixtures::TilePlan holes;
    holes.width = 2;
    holes.height = 2;
    fixtures::TileCellPlan cell;
    cell.extra_width = 12;
    cell.extra_height = 9;
    cell.depth = true;
    // The first and last of the four slots are empty, which gives the slot loop places without a
    // record between real ones.
    holes.slots = {std::nullopt, cell, cell, std::nullopt};
    seeds.push_back(fixtures::tile_file(holes));
    return seeds;
}
