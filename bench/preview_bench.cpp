// The lobby's map preview: the picture of a 200 x 200-cell map rendered and packed into the
// paletted form, beside a plain loop that copies the same cells' colours into an RGB array.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/mappreview.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/fixtures/memory_display.h"
#include "bench/side_by_side.h"

namespace {

// One_Time runs only while the cell table is still empty; old cells are freed before the new size
// is set. Both rectangles are equal, so the local area covers the whole map.
void Make_Map(int width, int height) {
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
    Map.Set_Local_Dimensions(TRect<int>(0, 0, width, height));
}

void BM_Preview(benchmark::State& state) {
    tv2test::Start_Memory_Display();
    Make_Map(200, 200);
    MapPreviewClass preview;
    int cells = 0;
    auto ours = [&] {
        preview.Create_Preview();
        int size = 0;
        // The block belongs to this pointer, so its delete[] is part of each run's cost.
        std::unique_ptr<unsigned char[]> block(preview.Create_Paletted_Preview(64, size));
        benchmark::DoNotOptimize(block.get());
    };
    std::vector<unsigned char> rgb;
    auto reference = [&] {
        // clear() keeps the capacity, so passes after the first append without reallocating.
        rgb.clear();
        cells = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (!Map.In_Radar(cell->CellID)) continue;
            unsigned char flag = 0;
            unsigned const pair = cell->Preview_Cell_Color(flag, false);
            // Only the upper 16 bits are unpacked: a pair of 0x12345678 gives the pixel 0x1234.
            unsigned const pixel = pair >> 16;
            rgb.push_back(static_cast<unsigned char>(DSurface::Red_Of(pixel)));
            rgb.push_back(static_cast<unsigned char>(DSurface::Green_Of(pixel)));
            rgb.push_back(static_cast<unsigned char>(DSurface::Blue_Of(pixel)));
            cells++;
        }
        benchmark::DoNotOptimize(rgb.data());
    };
    // This untimed pass must come first: `cells` is read once, as the next call's argument, and
    // would still be 0.
    reference();
    bench::Side_By_Side(state, double(cells), ours, reference, "Mcells_per_s", 1e6);
}
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
