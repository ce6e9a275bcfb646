// The radar's part of a saved display chain: every input follows the same saved display part of a
// small map, so it is read as the radar's queues and modes and what comes after them. A load that
// fails leaves the map empty; one that succeeds leaves modes in their ranges and empty queues.
#include <algorithm>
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

void Make_Map(int width, int height) {
    Map.Free_Cells();
    Map.Init_Clear();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
}

// The display part every input follows, and the rest of the same map's save: the seeds.
std::vector<uint8_t> const& Display_Part() {
    static std::vector<uint8_t> const bytes = [] {
        Prepare();
        Make_Map(6, 6);
        tv2test::MemoryStream stream;
        Map.DisplayClass::Save(&stream);
        return stream.bytes();
    }();
    return bytes;
}

std::vector<uint8_t> Radar_And_After(int pixels, int cells, int mode) {
    Display_Part();
    Make_Map(6, 6);
    Map.PendingPixels.Clear();
    for (int i = 0; i < pixels; ++i) Map.PendingPixels.Add(Point2D{i, i + 1});
    Map.RadarQueue.Clear();
    for (int i = 0; i < cells; ++i) Map.RadarQueue.Add(Cell(short(i + 3), 4));
    Map.Mode = mode;
    Map.ActivationState = 1;
    tv2test::MemoryStream stream;
    Map.Save(&stream);
    Map.Mode = 0;
    Map.ActivationState = 0;
    std::vector<uint8_t> bytes = stream.bytes();
    std::vector<uint8_t> const& prefix = Display_Part();
    if (bytes.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), bytes.begin()))
        std::abort();
    return std::vector<uint8_t>(bytes.begin() + long(prefix.size()), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes = Display_Part();
    bytes.insert(bytes.end(), data, data + size);
    tv2test::MemoryStream stream(bytes);
    HRESULT const result = Map.Load(&stream);
    if (FAILED(result)) {
        if (Map.CellZones != nullptr || Map.TaggedCells.Count() != 0) __builtin_trap();
    } else {
        if (Map.Mode < 0 || Map.Mode > 4 || Map.ActivationState < 0 || Map.ActivationState > 5 ||
            Map.ReturnMode < 0 || Map.ReturnMode > 4 || Map.TransmissionStep < 0 || Map.TransmissionStep > 2)
            __builtin_trap();
        if (Map.PendingPixels.Count() != 0 || Map.RadarQueue.Count() != 0) __builtin_trap();
    }
    Swizzler.Process_Tables();
    Swizzler.Reset();
    Map.Empty_Loaded_Map();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Radar_And_After(0, 0, 0), Radar_And_After(3, 2, 4), Radar_And_After(1, 5, 2)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // Counts as large as the bytes allow, each entry read past.
    std::vector<uint8_t> big;
    int const pixels = int(std::min<size_t>(n / 8, 140 * 108));
    for (int i = 0; i < 4; ++i) big.push_back(uint8_t(pixels >> (8 * i)));
    while (big.size() < size_t(4 + 8 * pixels)) big.push_back(0x11);
    while (big.size() < n) big.push_back(0x5A);
    return {{"sizes: the largest pixel count, then a long tail", big}};
}
