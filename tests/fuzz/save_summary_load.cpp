// A save's summary from arbitrary bytes: the property set and the thirteen streams are cut from
// the input, put in a port container and in a compound file, and read as the load list reads
// them; whatever is read ends every text inside its field.
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/com.h"
#include "objidl.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/ole32/storage.h"

namespace {

const GUID summary_set = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const int ids[] = {2, 3, 9, 16, 12, 13, 10, 18, 4, 8, 100, 101, 102};
const uint16_t kinds[] = {31, 3, 64, 30, 0, 11};

size_t wide_length(const WCHAR* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n]) n++;
    return n;
}

void check(const SaveVersionInfo& info) {
    if (wide_length(info.Get_Scenario_Description(), 128) > 127) std::abort();
    if (wide_length(info.Get_Player_House(), 64) > 63) std::abort();
    if (strnlen(info.Get_Player_Name(), 64) > 63) std::abort();
    if (strnlen(info.Get_Executable_Name(), 260) > 259) std::abort();
    if (strnlen(info.Get_Unknown_String(), 260) != 0) std::abort();
}

// Records of the input: a selector byte, a 16-bit length and that many bytes. Selectors 0-12 give
// the streams of the summary's ids, 13 "CONTENTS", 14 and up a property (its id from the first
// byte, its kind from the second, its value from the rest).
tv2port::Data storage_of(const uint8_t* data, size_t size) {
    tv2port::Data d;
    std::shared_ptr<tv2port::PropertyMap> set;
    size_t at = 0;
    while (at + 3 <= size) {
        const unsigned selector = data[at];
        size_t length = data[at + 1] | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        const uint8_t* bytes = data + at;
        at += length;
        if (selector < 13) {
            d.streams[SaveVersionInfo::Stream_Name_From_ID(ids[selector])] =
                std::make_shared<tv2port::Bytes>(bytes, bytes + length);
        } else if (selector == 13) {
            d.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(bytes, bytes + length);
        } else if (length >= 2) {
            if (!set) set = std::make_shared<tv2port::PropertyMap>();
            tv2port::Prop& p = (*set)[uint32_t(ids[bytes[0] % 13])];
            p.kind = kinds[bytes[1] % 6];
            bytes += 2;
            length -= 2;
            std::memcpy(&p.value32, bytes, std::min<size_t>(length, 4));
            std::memcpy(&p.value64, bytes, std::min<size_t>(length, 8));
            p.narrow.assign(reinterpret_cast<const char*>(bytes), length);
            for (size_t i = 0; i + 1 < length; i += 2) p.wide += char16_t(bytes[i] | bytes[i + 1] << 8);
        }
    }
    if (!d.streams.count(u"CONTENTS")) d.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(1, 0);
    if (set) d.property_sets[summary_set] = set;
    return d;
}

void list_file(const tv2test::GameTree& tree, const tv2port::Bytes& file) {
    tree.write_file("FUZZ.SAV", std::string(file.begin(), file.end()));
    SaveVersionInfo info;
    Get_Savefile_Info("FUZZ.SAV", &info);
    check(info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::GameTree* const tree = [] {
        tv2test::prefer_memory_folders();
        return new tv2test::GameTree;
    }();
    const tv2port::Data d = storage_of(data, size);
    const tv2port::Bytes container = tv2port::port_container(d);
    list_file(*tree, container);
    // The same storage with its set, then without it: both paths of Load.
    IStorage* storage = nullptr;
    if (StgOpenStorage(u"FUZZ.SAV", nullptr, 0x12, nullptr, 0, &storage) == S_OK) {
        SaveVersionInfo info;
        info.Load(storage);
        check(info);
        IPropertySetStorage* sets = nullptr;
        if (storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets)) == S_OK) {
            sets->Delete(summary_set);
            sets->Release();
        }
        SaveVersionInfo streams;
        streams.Load(storage);
        check(streams);
        storage->Release();
    }
    const tv2port::Bytes compound = tv2port::compound_file(d);
    if (!compound.empty()) list_file(*tree, compound);
    return 0;
}

namespace {

tv2port::Bytes record(unsigned selector, const tv2port::Bytes& bytes) {
    tv2port::Bytes out{uint8_t(selector), uint8_t(bytes.size()), uint8_t(bytes.size() >> 8)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

tv2port::Bytes wide(const std::string& text) {
    tv2port::Bytes out;
    for (char c : text) out.insert(out.end(), {uint8_t(c), 0});
    out.insert(out.end(), {0, 0});
    return out;
}

// What each of the summary's ids holds: 0 a text, 1 a 32-bit value, 2 a time.
int shape_of(unsigned index) {
    const int id = ids[index];
    if (id == 12 || id == 13 || id == 10) return 2;
    if (id == 9 || id == 16 || id >= 100) return 1;
    return 0;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    tv2port::Bytes streams;
    for (unsigned i = 0; i < 13; i++) {
        const int shape = shape_of(i);
        const tv2port::Bytes value = shape == 0   ? wide("Text " + std::to_string(i))
                                     : shape == 1 ? tv2port::Bytes{5, 0, 0, 0}
                                                  : tv2port::Bytes{1, 2, 3, 4, 5, 6, 7, 8};
        const tv2port::Bytes r = record(i, value);
        streams.insert(streams.end(), r.begin(), r.end());
    }
    seeds.push_back(streams);
    tv2port::Bytes with_set = streams;
    for (unsigned i = 0; i < 13; i++) {
        tv2port::Bytes value{uint8_t(i), uint8_t(shape_of(i))};
        const tv2port::Bytes text = wide("Value");
        value.insert(value.end(), text.begin(), text.end());
        const tv2port::Bytes r = record(14, value);
        with_set.insert(with_set.end(), r.begin(), r.end());
    }
    seeds.push_back(with_set);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    // A description with no end, and a property whose text is as long as a record holds.
    tv2port::Bytes endless;
    while (endless.size() < n) {
        const tv2port::Bytes r = record(0, tv2port::Bytes(65535, 'x'));
        endless.insert(endless.end(), r.begin(), r.end());
    }
    tv2port::Bytes long_property;
    while (long_property.size() < n) {
        tv2port::Bytes value(65535, 'y');
        value[0] = 0;
        value[1] = 0;
        const tv2port::Bytes r = record(14, value);
        long_property.insert(long_property.end(), r.begin(), r.end());
    }
    return {{"sizes: stream text", endless}, {"sizes: property text", long_property}};
}
