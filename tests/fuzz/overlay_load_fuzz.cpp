// An overlay object's saved record, loaded and destroyed as a saved game's would be.
#include "map/overlay.h"
#include "map/overtype.h"
#include "tests/fuzz/map_object_load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Object_Load<OverlayClass>(data, size, [] { return new OverlayClass(nullptr); });
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_Object_Load_World();
    OverlayClass overlay(OverlayTypes.Count() > 0 ? OverlayTypes[0] : nullptr);
    overlay.Set_Coord(Coord(12 * 256 + 128, 30 * 256 + 128, 0));
    return {Object_Seed(0, overlay), Object_Seed(1, overlay), Object_Seed(3, overlay)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Object_Growths(tv2_fuzz_seeds()[2], scale);
}
