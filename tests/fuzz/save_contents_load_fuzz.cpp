// The unpacked contents of a save read over a started engine: Get_All and the matching never
// crash, and afterwards every pointer field of every loaded object is null or names a live object.
#include "tests/fuzz/saved_contents_fuzz.h"

namespace {

using namespace saved_contents_fuzz;

std::vector<uint8_t> Contents() {
    tv2test::MemoryStream stream;
    Quiet quiet;
    if (!Put_All(&stream, 0)) return {};
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Engine()) __builtin_trap();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    std::set<void const*> live;
    {
        Quiet quiet;
        Get_All(&stream, false);
        live = Announced();
    }
    Check_Loaded_Objects(live);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return Seeds(Contents);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Growths(Contents, scale);
}

const FuzzBound tv2_fuzz_bound = {64.0, size_t(512) << 20};
