// The port's own save container: any bytes either fail or give contents that write back to a
// container reading the same again.
#include "tests/fuzz/fuzz_target.h"
#include "winport/ole32/storage.h"

// Input the reader refuses is an ordinary outcome and ends the run; only accepted input goes on to
// the round trip, where a failure traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2port::Data first;
    uint32_t version = 0;
    if (!tv2port::read_port_container(data, size, first, version)) return 0;
    if (version != 1 && version != 2) __builtin_trap();
    // The input itself is never compared with this output, so accepted bytes may differ from what
    // the writer would produce for the same contents.
    const tv2port::Bytes written = tv2port::port_container(first);
    tv2port::Data second;
    if (!tv2port::read_port_container(written.data(), written.size(), second, version)) __builtin_trap();
    // Comparing bytes instead of fields means the writer must give identical output for equal
    // contents, including the order of entries.
    if (tv2port::port_container(second) != written) __builtin_trap();
    return 0;
}

// The same contents object is serialized twice: first while empty, then with a stream and a
// property set of three differently stored values.
FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    tv2port::Data d;
    seeds.push_back(tv2port::port_container(d));
    d.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(tv2port::Bytes{1, 2, 3});
    auto set = std::make_shared<tv2port::PropertyMap>();
    (*set)[2].kind = 31;
    (*set)[2].wide = u"text";
    (*set)[12].kind = 64;
    (*set)[12].value64 = 0x0123456789ABCDEFull;
    (*set)[18].kind = 30;
    (*set)[18].narrow = "ab\xE9";
    d.property_sets[GUID{0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}}] = set;
    seeds.push_back(tv2port::port_container(d));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    tv2port::Data many;
    // The count follows the scale: n = 100 gives i = 0, 1 and 2, so three small streams under
    // distinct names.
    for (size_t i = 0; i * 40 < n; ++i)
        many.streams[fuzz_growth::numbered(u"S", i)] =
            std::make_shared<tv2port::Bytes>(tv2port::Bytes{1, 2, 3});
    tv2port::Data big;
    big.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(tv2port::Bytes(n, 9));
    tv2port::Data properties;
    auto set = std::make_shared<tv2port::PropertyMap>();
    // Ids start at 2, so n = 100 gives ids 2, 3 and 4, and n up to 48 leaves the set empty.
    for (uint32_t id = 2; id * 24 < n; ++id) {
        (*set)[id].kind = 31;
        (*set)[id].wide = u"text";
    }
    properties.property_sets[GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}] = set;
    return {{"counts: streams", tv2port::port_container(many)},
            {"sizes: one large stream", tv2port::port_container(big)},
            {"counts: properties", tv2port::port_container(properties)}};
}
