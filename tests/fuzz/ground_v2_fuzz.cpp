// The version 2 packed ground reader on map-file data.
#include "tests/fuzz/ground_section_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Ground_Section(2, data, size);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return Ground_Section_Seeds(2);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Ground_Section_Growths(2, scale);
}
