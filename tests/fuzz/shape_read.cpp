// Reads shape files from arbitrary bytes: after the load-time checks every frame of the file
// must draw, raw or encoded, clipped or not, without touching memory outside the file.
#include "files/shpref.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A block of exactly the input's size, so that any read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    if (!Validate_Shape_Data(bytes.data(), bytes.size(), "FUZZ.SHP")) return 0;
    ShapeSet const* set = reinterpret_cast<ShapeSet const*>(bytes.data());
    static BSurface surface(40, 30, 1);
    static PaletteClass palette;
    static ConvertClass drawer(palette, palette, surface, 1, false);
    // 16-bit pixels take the translating line loops of the processor's own sets.
    static BSurface wide(40, 30, 2);
    static ConvertClass wide_drawer(palette, palette, wide, 1, false);
    const int frames = set->Frames < 8 ? set->Frames : 8;
    for (int frame = -1; frame <= frames; ++frame) {
        TRect<int> bounds = set->GetFrameBounds(frame);
        (void)set->Get_Color(frame);
        for (Point2D at : {Point2D{0, 0}, Point2D{-bounds.Width / 2, -bounds.Height / 2}, Point2D{35, 27}}) {
            Draw_Shape(surface, drawer, set, frame, at, surface.Get_Rect(), SHAPE_FLAG_CENTER);
            Draw_Shape(wide, wide_drawer, set, frame, at, wide.Get_Rect(), SHAPE_FLAG_CENTER);
        }
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(fixtures::make_shape_file(20, 16, {fixtures::pattern_frame(1, 2, 9, 7, 1, false)}));
    seeds.push_back(fixtures::make_shape_file(
        24, 24,
        {fixtures::pattern_frame(0, 0, 12, 10, 2, true), fixtures::pattern_frame(3, 3, 20, 4, 3, true)}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<fixtures::ShapeFrame> frames;
    for (size_t i = 0; frames.size() < 32767 && i * 40 < n; ++i)
        frames.push_back(fixtures::pattern_frame(0, 0, 4, 4, unsigned(i), i % 2 == 0));
    std::vector<uint8_t> claimed =
        fixtures::make_shape_file(8, 8, {fixtures::pattern_frame(0, 0, 8, 8, 1, false)});
    claimed[6] = 0xFF;
    claimed[7] = 0x7F; // 32,767 frames in a file of one
    std::vector<uint8_t> huge =
        fixtures::make_shape_file(8, 8, {fixtures::pattern_frame(0, 0, 8, 8, 1, false)});
    const size_t h = fixtures::shape_frame_header(0);
    huge[h + 4] = huge[h + 6] = 0x00;
    huge[h + 5] = huge[h + 7] = 0x7D; // 32,000 x 32,000 pixels claimed
    // Frames over each other's rows: frame k starts on row k; and empty rows of a frame far wider,
    // each read on through the rows after it.
    auto frame_over = [](std::vector<uint8_t>& file, int frame, uint32_t at, int width, int height) {
        size_t const h = fixtures::shape_frame_header(frame);
        put16(file, h + 4, uint16_t(width));
        put16(file, h + 6, uint16_t(height));
        file[h + 8] = 3;
        put32(file, h + 20, at);
    };
    fixtures::ShapeFrame none;
    none.no_pixels = true;
    const int starts = int(std::min<size_t>(32767, n / 28));
    std::vector<uint8_t> over =
        fixtures::make_shape_file(2, 2, std::vector<fixtures::ShapeFrame>(size_t(starts), none));
    const uint32_t over_at = uint32_t(over.size());
    for (int row = 0; row < starts; ++row) over.insert(over.end(), {4, 0, 7, 8});
    for (int k = 0; k < starts; ++k) frame_over(over, k, over_at + 4 * uint32_t(k), 2, starts - k);
    const int rows = int(std::min<size_t>(32767, n / 2));
    std::vector<uint8_t> short_rows = fixtures::make_shape_file(2, 2, {none});
    const uint32_t short_at = uint32_t(short_rows.size());
    for (int row = 0; row < rows; ++row) short_rows.insert(short_rows.end(), {2, 0});
    frame_over(short_rows, 0, short_at, 30000, rows);
    return {{"sharing: frames starting on every row", over},
            {"sharing: short rows read on through the rest", short_rows},
            {"counts: frames", fixtures::make_shape_file(8, 8, frames)},
            {"counts: frames claimed", repeated(claimed, {0}, n)},
            {"sizes: a frame claiming more pixels than the file holds", repeated(huge, {1}, n)},
            {"sizes: one large encoded frame",
             fixtures::make_shape_file(4000, 100,
                                       {fixtures::pattern_frame(0, 0, 4000, int(n / 4000), 5, true)})}};
}
