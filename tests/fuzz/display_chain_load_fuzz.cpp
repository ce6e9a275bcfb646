// The display chain from a saved game read into the one map: a load that fails leaves the map
// empty; one that succeeds leaves a map whose cells all sit in their own slots and whose zone
// records fit its size.
#include <cstdlib>
#include <vector>

#include "com/com.h"
#include "display/mouse.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_chain.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Prepare() {
    Prepare_Chain_Map();
}

// A small map with its zones, a tagged cell and a few display fields, the command bar open or
// folded.
std::vector<uint8_t> Saved(int width, int height, bool sell, bool thumb_open = true) {
    Prepare();
    Map.Free_Cells();
    Map.Init_Clear();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
    Map.TaggedCells.Add(Cell(short(width), 2));
    Map.IsSellMode = sell;
    Map.EdgeAccel = 3;
    Map.IsThumbOpen = thumb_open;
    tv2test::MemoryStream stream;
    Map.Save(&stream);
    Map.TaggedCells.Clear();
    Map.IsSellMode = false;
    Map.IsThumbOpen = true;
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    HRESULT const result = Map.Load(&stream);
    if (FAILED(result)) {
        if (Map.CellZones != nullptr || Map.TaggedCells.Count() != 0 || Map.ZoneConnections.Count() != 0)
            __builtin_trap();
    } else {
        int const side = Map.MapSize.Width + Map.MapSize.Height + 1;
        if (Map.CellZones != nullptr && Map.CellZoneCount != side * side) __builtin_trap();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            if (&Map[cell->CellID] != cell) __builtin_trap();
        // A loaded map keeps working: a zone lookup of each listed cell.
        for (int i = 0; i < Map.TaggedCells.Count(); ++i) Map.Get_Cell_Zone_Index(Map.TaggedCells[i]);
    }
    Swizzler.Process_Tables();
    Swizzler.Reset();
    Map.Empty_Loaded_Map();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved(4, 4, false), Saved(6, 3, true), Saved(10, 10, false), Saved(5, 5, false, false),
            Saved(6, 4, true, false)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A saved map followed by a long tail; the load reads no further than the chain.
    std::vector<uint8_t> big = Saved(10, 10, false);
    while (big.size() < n) big.push_back(0x5A);
    return {{"sizes: a saved map followed by a long tail", big}};
}
