// Arbitrary bytes as the shell frame's palette and each of its shapes: the set loads, is laid
// out at five screen sizes and its frame is drawn at each without touching memory outside the
// files or the surface.
#include <string>
#include <vector>

#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "frontend/artsets.h"
#include "frontend/shelldlg.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

struct Piece {
    char const* name;
    int width, height, frames;
};
Piece const PIECES[] = {{"SDTP.SHP", 168, 100, 2},     {"SDWRNTMP.SHP", 168, 100, 1},
                        {"SDBTNBKGD.SHP", 168, 40, 1}, {"SDBTNANM.SHP", 156, 36, 11},
                        {"SDMPBTN.SHP", 148, 10, 1},   {"SDBTM.SHP", 168, 20, 1},
                        {"LWSCRNL.SHP", 632, 32, 1},   {"LWSCRNS.SHP", 472, 32, 1},
                        {"MNSCRNL.SHP", 632, 568, 1},  {"MNSCRNS.SHP", 472, 448, 1}};
char const* const PALETTES[] = {"SHELL.PAL", "SHELL2.PAL", "SDBTNANM.PAL"};

std::string Sound_Shape(Piece const& piece) {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < piece.frames; ++f)
        frames.push_back(
            fixtures::pattern_frame(0, 0, piece.width, piece.height, unsigned(f + 1), f % 2 == 0));
    std::vector<uint8_t> const bytes = fixtures::make_shape_file(piece.width, piece.height, frames);
    return std::string(bytes.begin(), bytes.end());
}

struct World {
    tv2test::GameTree* tree = nullptr;
    BSurface format{8, 8, 2};
    std::vector<std::string> sound;
    World() {
        fuzz_folder();
        tree = new tv2test::GameTree(false, false);
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        VisibleSurface = &format;
        for (Piece const& piece : PIECES) sound.push_back(Sound_Shape(piece));
    }
};

// The expansion keeps whole files by name: each input's files are read anew.
void Drop_Caches() {
#if TV2_EDITION_QM
    SHPFreeAll();
    SHPUnloadAll();
    CacheTree_Free_Blocks(FileCacheRoot);
    MixFileClass::DestroyCache();
#endif
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
// The first byte chooses what the rest is: the palettes (0), one shape (1 to 10, the others
// sound), or every shape and palette at once (11 and above).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0) return 0;
    int const choice = data[0];
    std::string const bytes(reinterpret_cast<char const*>(data + 1), size - 1);
    int const count = int(sizeof PIECES / sizeof PIECES[0]);
    for (int i = 0; i < count; ++i)
        world.tree->data_file(PIECES[i].name,
                              choice == i + 1 || choice > count ? bytes : world.sound[size_t(i)]);
    for (char const* palette : PALETTES)
        world.tree->data_file(palette, choice == 0 || choice > count ? bytes : std::string(768, '\x20'));
    tv2port::paths_testing::forget_listings();
    Drop_Caches();

    struct Size {
        int width, height;
    };
    for (Size const screen :
         {Size{640, 480}, Size{800, 600}, Size{1024, 768}, Size{1024, 700}, Size{900, 650}}) {
        VideoModeWidth = screen.width;
        VideoModeHeight = screen.height;
        Reload_Art_Set();
        BSurface surface(screen.width, screen.height, 2);
        Draw_Interface_Frame(&surface, TRect<int>(0, 0, screen.width, screen.height), false);
        Fill_Surface_Rect(&surface, TRect<int>(0, 0, screen.width, screen.height), true);
        Draw_Slide_Top(&surface, surface.Get_Rect());
        Draw_Slide_MP_Button(&surface, surface.Get_Rect());
    }
    Free_Interface_Art();
    Drop_Caches();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<uint8_t> palette(1, 0);
    for (int i = 0; i < 768; ++i) palette.push_back(uint8_t(i % 64));
    seeds.push_back(palette);
    for (size_t i = 0; i < sizeof PIECES / sizeof PIECES[0]; ++i) {
        std::string const sound = Sound_Shape(PIECES[i]);
        std::vector<uint8_t> shape(1, uint8_t(i + 1));
        shape.insert(shape.end(), sound.begin(), sound.end());
        seeds.push_back(shape);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // A shape claiming as many frames as its bytes could list, each a whole screen.
    std::vector<fixtures::ShapeFrame> frames;
    for (size_t i = 0; frames.size() < 32767 && i * 40 < n; ++i)
        frames.push_back(fixtures::pattern_frame(0, 0, 4, 4, unsigned(i), i % 2 == 0));
    std::vector<uint8_t> many(1, uint8_t(4));
    std::vector<uint8_t> const file = fixtures::make_shape_file(1024, 768, frames);
    many.insert(many.end(), file.begin(), file.end());
    return {{"frames: the button shape with as many frames as the bytes hold", many}};
}

extern const FuzzBound tv2_fuzz_bound = {8.0, size_t{64} << 20};
