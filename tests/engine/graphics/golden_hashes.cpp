// The golden hashes of this folder's scenes; each one agreed with its test's oracle when taken.
// TV2_GOLDEN_PRINT=1 prints the table a run produces.
#include "tests/engine/graphics/graphics_test.h"

namespace gfxtest {

namespace {

const fixtures::GoldenEntry Hashes[] = {
    {"line-fan-16", 0x45a9603bd9e885f6ULL},            // scalar line model
    {"depth-ring-pans", 0x73056eb45719355eULL},        // plain-array pan model
    {"sdl-fill-8", 0x8f9df395d9fd6556ULL},             // SDL_FillRect
    {"sdl-fill-16", 0x5fcb5e44f396af59ULL},            // SDL_FillRect
    {"sdl-blit-8", 0xd170e5df7086ada7ULL},             // SDL_BlitSurface
    {"sdl-keyed-8", 0x25e6b6f29f3e8234ULL},            // SDL_BlitSurface, colour key 0
    {"sdl-blit-16", 0xc7f06bcf9c5a5f91ULL},            // SDL_BlitSurface
    {"sdl-keyed-16", 0x628e6fee59dee5d4ULL},           // SDL_BlitSurface, colour key 0
    {"sdl-drawer-plain-8to16", 0xc7974dd2c44dd61eULL}, // SDL_BlitSurface, 8-bit palette to 5-6-5
    {"sdl-drawer-keyed-8to16", 0x9548586f8b227a4aULL}, // the same with colour key 0
    {"scheme-ramps", 0xe98b9eb2bfcf8913ULL},           // ramp model with the C library sine and cosine
    {"text-sheet", 0xb1aa46c2407c2c90ULL},             // glyph-row model of the font and text printing
    {"shape-edges-raw-16", 0x3df31b2158fbc114ULL},     // SDL_BlitSurface, colour key 0, clip rectangle
    {"shape-edges-rle-16", 0x1193116283cd0b74ULL},     // SDL_BlitSurface of the unencoded frame
    {"progress-horizontal", 0x67ab58a0352ef9dcULL},    // pixel model of the outline and the two parts
    {"display-scene-primary", 0xb271197407b64afdULL}, // scalar model of fills, veils, copies and a glow
    {"display-scene-window", 0x7101e11a2f263bf2ULL},  // the same model at 800 x 600, shot under Xvfb
    {"voxel-facings-tv2", 0xf86db46d9f6a4364ULL},                  // scalar voxel model
    {"voxel-facings-lit-tv2", 0x6c1eaa6f4edfe910ULL},              // scalar voxel model
    {"voxel-facings-depth-tv2", 0xb62dd5184f75a2acULL},            // scalar voxel model
    {"voxel-facings-depth-tv2-zbuffer", 0x4b6c5196d8845354ULL},    // scalar voxel model
    {"voxel-facings-lit-depth-tv2", 0xbb774d712bf85636ULL},        // scalar voxel model
    {"voxel-facings-lit-depth-tv2-zbuffer", 0x4b6c5196d8845354ULL},// scalar voxel model
    {"voxel-shadow-and-body-tv2", 0xb307679e4fc5d27cULL},          // scalar voxel model
    {"voxel-facings-qm", 0xb539df802bf064bcULL},                   // scalar voxel model
    {"voxel-facings-lit-qm", 0x4f908d463905dcd0ULL},               // scalar voxel model
    {"voxel-facings-depth-qm", 0x28a01b289dc17917ULL},             // scalar voxel model
    {"voxel-facings-depth-qm-zbuffer", 0x6cbba83f0b63da1aULL},     // scalar voxel model
    {"voxel-facings-lit-depth-qm", 0xbc0a567207f13bbbULL},         // scalar voxel model
    {"voxel-facings-lit-depth-qm-zbuffer", 0x6cbba83f0b63da1aULL}, // scalar voxel model
    {"voxel-shadow-and-body-qm", 0x59fe2537f995afddULL},           // scalar voxel model
};

} // namespace

fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("engine-graphics", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

} // namespace gfxtest
