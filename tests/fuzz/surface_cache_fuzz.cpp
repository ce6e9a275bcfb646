// Arbitrary bytes as a dialog picture in the game folder, cached in every kind with the mask flag
// on and off, and as a bitmap in memory at both pixel sizes: each call caches a sound surface that
// the copies draw from, or refuses with the older entry of the name in place.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

// The turned-bitmap drawer beside the cache reads the game's sine tables, which the target alone
// does without; weak, so that the replay program, which links the game, keeps the game's own.
__attribute__((weak)) int _SineTab[256];
__attribute__((weak)) int _CosineTab[256];

namespace {

// A bitmap of random colours and indices.
std::vector<uint8_t> Bitmap(int width, int height, int colours, unsigned seed) {
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    std::vector<std::array<uint8_t, 3>> table(static_cast<size_t>(colours));
    for (auto& c : table) c = {next(), next(), next()};
    std::vector<uint8_t> indices(size_t(width) * size_t(height));
    for (auto& i : indices) i = next();
    return fixtures::bmp_file(width, height, table, indices);
}

std::vector<uint8_t> Picture(int width, int height, int bpp, unsigned seed) {
    BSurface s(width, height, bpp);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            seed = seed * 1103515245u + 12345u;
            s.Put_Pixel({x, y}, int((seed >> 16) % 3 == 0 ? 7 : seed >> 8));
        }
    PaletteClass palette(RGBClass(90, 180, 45));
    std::vector<uint8_t> block(1 << 16);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, s, bpp == 1 ? &palette : nullptr);
    block.resize(size_t(file.Size()));
    return block;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

struct Snapshot {
    Surface* surface;
    unsigned count;
};

Snapshot Now(SurfaceCacheClass& cache, char const* key) {
    return {cache.GetSurface(key, nullptr), cache.Cache.count};
}

// A refusal leaves the cache as it was; a success replaces the one entry of the name with a
// surface of a sound size, which the copies can draw from.
void Check(SurfaceCacheClass& cache, char const* key, bool cached, Snapshot const& before,
           int bytes_per_pixel) {
    Snapshot const after = Now(cache, key);
    if (!cached) {
        if (after.surface != before.surface || after.count != before.count) std::abort();
        return;
    }
    if (after.surface == nullptr || after.count != before.count + (before.surface == nullptr ? 1 : 0))
        std::abort();
    Surface* s = after.surface;
    int const w = s->Get_Width(), h = s->Get_Height();
    if (w < 1 || h < 1 || w > 4096 || h > 4096) std::abort();
    if (bytes_per_pixel != 0 && s->Bytes_Per_Pixel() != bytes_per_pixel) std::abort();
    volatile int last = s->Get_Pixel(Point2D{w - 1, h - 1});
    (void)last;

    BSurface target(24, 20, 2);
    target.Fill(0);
    if (s->Bytes_Per_Pixel() == 2) {
        if (!cache.Draw(TRect<int>(-3, 2, 30, 25), &target, s, 1, -2)) std::abort();
        if (!cache.DrawTrans(TRect<int>(5, -4, 0, 0), &target, s, 0xF81F)) std::abort();
    } else {
        unsigned char palette[768];
        cache.GetSurface(key, palette);
        if (!cache.DrawMasked(TRect<int>(3, -1, 10, 30), &target, s, s, palette, true, 2, 0)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::GameTree* const tree = [] {
        tv2test::prefer_memory_folders();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        ODInitMasks();
        return new tv2test::GameTree;
    }();
    static std::vector<uint8_t> const older = Bitmap(3, 2, 4, 1);
    tree->data_file("fuzz.pcx", std::string(reinterpret_cast<char const*>(data), size));
    tv2port::paths_testing::forget_listings();

    SurfaceCacheClass cache;
    // An older entry under the name, which every refusal must keep.
    if (!cache.CacheBMP("fuzz.pcx", older.data(), int(older.size()), 0, 1)) std::abort();
    for (int kind : {0, 1, 2}) {
        for (bool mask : {false, true}) {
            Snapshot const before = Now(cache, "fuzz.pcx");
            bool const cached = cache.CachePCX("FUZZ.PCX", kind, mask);
            Check(cache, "fuzz.pcx", cached, before, kind == 2 ? 2 : 1);
        }
    }
    for (int bytes_per_pixel : {1, 2}) {
        Snapshot const before = Now(cache, "fuzz.bmp");
        bool const cached = cache.CacheBMP("fuzz.bmp", data, int(size), 0, bytes_per_pixel);
        Check(cache, "fuzz.bmp", cached, before, bytes_per_pixel);
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(Picture(13, 5, 1, 1));
    seeds.push_back(Picture(6, 4, 2, 2));
    seeds.push_back(Picture(64, 3, 1, 3));
    seeds.push_back(Bitmap(3, 2, 8, 4));
    seeds.push_back(Bitmap(17, 9, 256, 5));
    return seeds;
}

// Each run of two bytes fills 63 pixels, and kind 2 holds the 8-bit and the 16-bit picture at once.
extern const FuzzBound tv2_fuzz_bound = {64, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    int const rows = int(n / 1024) < 4096 ? int(n / 1024) : 4096;
    return {
        {"sizes: runs filling the largest picture",
         repeated(fixtures::pcx_header(4096, 4096, 1, 4096), {0xFF, 9}, n)},
        {"sizes: runs filling a picture 4096 wide",
         repeated(fixtures::pcx_header(4096, 128 * scale, 1, 4096), {0xFF, 9}, n)},
        {"sizes: runs filling three planes",
         repeated(fixtures::pcx_header(2048, 64 * scale, 3, 2048), {0xFF, 9}, n)},
        {"sizes: the largest bitmap the bytes hold", Bitmap(1024, rows, 256, 6)},
    };
}
