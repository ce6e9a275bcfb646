// Random terrain through the cliff and shore builders: a map size, a stream seed and one byte per
// cell (level and tile); both builders run and must leave no records and no pending placement.
#include <cstdlib>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/fixtures/theater_files.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Tile 0 clear, then the generated theater's sets: 1-40 cliff pieces (the first made 2 x 2),
// 41-82 shore pieces, 83-96 water.
enum { CLIFFS = 1, SHORES = 41, WATER = 83, TILES = 97 };

void Make_World() {
    static bool const made = [] {
        static std::vector<fixtures::TheaterBytes> files;
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::cliff_set(), fixtures::shore_set(), fixtures::water_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        // A first cliff piece of 2 x 2 cells, rising 1 to 4 levels, for stamps that overlap.
        fixtures::TilePlan& wide = plans[CLIFFS];
        wide.width = wide.height = 2;
        wide.slots.clear();
        for (int i = 0; i < 4; i++) {
            fixtures::TileCellPlan piece;
            piece.seed = unsigned(i);
            piece.height_level = 1 + i;
            wide.slots.push_back(piece);
        }
        for (auto const& plan : plans) files.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < TILES; number++) {
            auto* type = new IsometricTileTypeClass(number, 0, 0, "FUZZ", false);
            type->Attach_Tile_Data(files[number].data(), int(files[number].size()), false);
        }
        IsometricTileTypeClass::CliffSet = CLIFFS;
        IsometricTileTypeClass::ShorePieces = SHORES;
        IsometricTileTypeClass::WaterSet = WATER;
        Map.One_Time();
        std::atexit([] {
            Map.Free_Cells();
            while (IsometricTileTypes.Count() > 0) delete IsometricTileTypes[0];
        });
        return true;
    }();
    (void)made;
}

int Tile_Of(uint8_t byte) {
    switch (byte >> 5) {
    case 0:
    case 1:
    case 2:
        return 0xFFFF;
    case 3:
    case 4:
        return WATER + (byte & 13);
    case 5:
        return CLIFFS + (byte & 31);
    case 6:
        return SHORES + (byte & 31);
    default:
        return byte & 1;
    }
}

std::vector<uint8_t> Terrain(int w, int h, unsigned seed, uint8_t fill, uint8_t step) {
    std::vector<uint8_t> bytes = {uint8_t(w), uint8_t(h), uint8_t(seed), uint8_t(seed >> 8)};
    for (int i = 0; i < w * h * 2 + 8; i++) bytes.push_back(uint8_t(fill + i * step));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    if (size < 4) return 0;
    int const w = 2 + data[0] % 99;
    int const h = 1 + data[1] % 100;
    // A fresh map sizes the generator records too.
    Map.Set_Map_Dimensions(TRect<int>(0, 0, w, h));
    RMGRandom = Random2Class(unsigned(data[2]) | unsigned(data[3]) << 8);
    size_t next = 4;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        uint8_t const byte = next < size ? data[next++] : 0;
        cell->IsoTileTypeIndex = Tile_Of(byte);
        cell->SubTileIndex = 0;
        cell->Level = static_cast<signed char>((byte & 3) * 4);
        cell->SlopeIndex = 0;
    }
    Map.Build_All_Cliffs(0, -1);
    Map.Build_All_Shores(-1, false);
    if (RMGCellData != nullptr || Map.PendingObjectType != nullptr || MapCellStride != w + h + 1)
        std::abort();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Terrain(16, 16, 1, 0, 37), Terrain(40, 30, 0x1234, 64, 11), Terrain(3, 2, 7, 200, 1),
            Terrain(98, 99, 9, 90, 3)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // The largest map, its cells alternating between ground and high ground so that raising
    // spreads as far as it can.
    std::vector<uint8_t> high = Terrain(98, 99, 3, 0, 0);
    for (size_t i = 4; i < high.size(); i++) high[i] = (i / (2 * size_t(scale))) % 2 ? 1 : 0;
    std::vector<uint8_t> wet = Terrain(98, 99, 3, 0, 0);
    for (size_t i = 4; i < wet.size(); i++) wet[i] = i % 3 ? 0x60 : 0;
    return {{"depth: raising across the largest map", high}, {"depth: water across the largest map", wet}};
}
