// A smudge object's saved record, loaded and destroyed as a saved game's would be.
#include "map/smudge.h"
#include "map/smudtype.h"
#include "tests/fuzz/map_object_load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Object_Load<SmudgeClass>(data, size, [] { return new SmudgeClass(nullptr, COORD_NONE); });
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_Object_Load_World();
    SmudgeClass crater(SmudgeTypeClass::Find_Or_Make("DCRATER1"), COORD_NONE);
    crater.Set_Coord(Coord(30 * 256, 24 * 256, 0));
    return {Object_Seed(0, crater), Object_Seed(1, crater), Object_Seed(3, crater)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Object_Growths(tv2_fuzz_seeds()[2], scale);
}
