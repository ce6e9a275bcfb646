// A terrain object's saved record, loaded and destroyed as a saved game's would be.
#include "map/terrain.h"
#include "map/terrtype.h"
#include "tests/fuzz/map_object_load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Object_Load<TerrainClass>(data, size, [] { return new TerrainClass(); });
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_Object_Load_World();
    TerrainClass tree(TerrainTypeClass::Find_Or_Make("DTREE01"), CELL_NONE);
    tree.Set_Coord(Coord(20 * 256 + 128, 22 * 256 + 128, 0));
    tree.IsOnFire = true;
    return {Object_Seed(0, tree), Object_Seed(1, tree), Object_Seed(3, tree)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Object_Growths(tv2_fuzz_seeds()[2], scale);
}
