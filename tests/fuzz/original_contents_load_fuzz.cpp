// The unpacked contents of a save in the Windows release's 32-bit layout read over a started
// engine, as a save the port wrote and as one the Windows release wrote: Get_All and the matching
// never crash, and afterwards every pointer field of every loaded object is null or names a live
// object.
#include "tests/fuzz/saved_contents_fuzz.h"

#include "originalsave.h"

namespace {

using namespace saved_contents_fuzz;

// Raises one converter switch for its life.
struct Raised {
    explicit Raised(int& mode, bool on = true) : Mode(mode), On(on) {
        if (On) ++Mode;
    }
    ~Raised() {
        if (On) --Mode;
    }
    int& Mode;
    bool On;
};

std::vector<uint8_t> Contents() {
    tv2test::MemoryStream stream;
    Quiet quiet;
    Raised windows(tv2port_original_write_mode);
    if (!Put_All(&stream, 0)) return {};
    return stream.bytes();
}

// One load of the bytes, then the check of every loaded object's pointer fields.
void Load_Once(const uint8_t* data, size_t size, bool release) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    std::set<void const*> live;
    {
        Quiet quiet;
        Raised windows(tv2port_original_save_mode);
        Raised from_release(tv2port_original_release_mode, release);
        tv2port_original_load_begins();
        Get_All(&stream, false);
        live = Announced();
    }
    Check_Loaded_Objects(live);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Engine()) __builtin_trap();
    Load_Once(data, size, false);
    Load_Once(data, size, true);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return Seeds(Contents);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return Growths(Contents, scale);
}

const FuzzBound tv2_fuzz_bound = {64.0, size_t(512) << 20};
