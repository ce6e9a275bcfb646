// A laid tile object's saved record, loaded and destroyed as a saved game's would be.
#include "map/isotile.h"
#include "map/isotype.h"
#include "tests/fuzz/map_object_load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Object_Load<IsometricTileClass>(data, size,
                                         [] { return new IsometricTileClass(0xFFFF, CELL_NONE); });
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_Object_Load_World();
    IsometricTileClass tile(0xFFFF, CELL_NONE);
    tile.Set_Coord(Coord(25 * 256 + 128, 25 * 256 + 128, 0));
    return {Object_Seed(0, tile), Object_Seed(1, tile), Object_Seed(3, tile)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Object_Growths(tv2_fuzz_seeds()[2], scale);
}
