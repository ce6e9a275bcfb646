// HD vehicles: beside each surface that holds voxel content, a layer of S by S blocks made by
// rendering the voxels S² times at sub-pixel offsets; blits and copies carry the blocks, and the
// host composites the blocks whose 1x pixel still matches over the presented picture. Nothing the
// engine reads ever sees an HD pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/point.h"

class Surface;

// HD vehicles are on for this game: the engine then draws voxels without its image cache.
bool RB_Hd_Vehicles_Active();
// The kind of the object about to be rendered, from its RTTI number.
void RB_Hd_Owner(int rtti);

extern "C" {
// The scale in force (2 or 3).
int tv2_hd_scale();
// Composites the valid HD blocks of the primary surface into `argb` ((width × S) by (height × S)
// pixels, 0xAARRGGBB) and lists the written 1x rectangles (x, y, width, height) in `areas`.
bool tv2_hd_overlay(const void* frame, int pitch, int width, int height, uint32_t* argb, int32_t* areas,
                    int max_areas, int* area_count);
// Renders, blits, blitted pixels, and the last picture's shown and mismatched pixels.
void tv2_hd_counts(long* renders, long* blits, long* pixels, long* shown, long* mismatched);
}

namespace hd {

constexpr int MAX_LAYERS = 16;
constexpr int MAX_AREAS = 64;
// Larger surfaces would need HD arrays of hundreds of MiB at 3x.
constexpr int MAX_SIDE = 8192;

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct Layer {
    Surface const* surface = nullptr;
    int width = 0, height = 0, bytes = 0, scale = 0;
    std::vector<uint16_t> pixels; // (width × scale) by (height × scale)
    std::vector<uint16_t> expected;
    std::vector<uint8_t> covered;
    std::vector<uint8_t> kind;
    Box bounds;
    int area_count = 0;
    Box areas[MAX_AREAS];

    void grow(int x0, int y0, int x1, int y1);
    void clear();
    uint16_t* block(int x, int y) {
        return &pixels[size_t(y) * scale * size_t(width) * scale + size_t(x) * scale];
    }
    int hd_pitch() const { return width * scale; }
};

// The layer of a surface when it matches the surface and the scale, else none.
Layer* find(Surface const* surface);
// The surface's layer, made or re-made as needed; none past 16 layers or for a too large surface.
Layer* make(Surface& surface);
// Every layer and counter to its start, for a clean test.
void reset();
// On or off at that scale for the calling thread, as a game start would choose, without the setting.
void activate(bool on, int scale);
// The clock the stages are timed with, in microseconds.
extern uint64_t (*clock_us)();
// The voxel renderer's offset, in 1/256 pixel, for sub-pixel step d (0 to scale - 1).
int offset_for(int d, int scale);
// Fills the gaps a shadow's sub-pixel renders leave in a 1x area's HD pixels with index 1.
void close_shadow(Layer& layer, Box const& area);
// The counters: renders, blits, pixels, shown, mismatched, drops, 3x fill.
int64_t count(int which);
int64_t kind_renders(int kind);
int64_t kind_shown(int kind);
// The 2x overlay takes at most `widest` pixels a step (16, 8 or 1) from now on, for a test of
// each path; answers the step the processor allows under it. `reset` brings back 16.
int overlay_step(int widest);

} // namespace hd
