// A remembered image of a fogged thing from a saved game: loaded, its pointers fixed up, then
// keyed, checked, saved again and freed, whatever its record count claimed.
#include <cstdlib>
#include <cstring>

#include "display/mouse.h"
#include "files/crc.h"
#include "map/fog.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// An image of a terrain object at a cell with `records` draw records.
std::vector<uint8_t> Saved_Image(int records) {
    Make_Fuzz_Map();
    FoggedObjectClass image;
    image.Kind = RTTI_TERRAIN;
    image.Location = Coord(30 * 256 + 128, 28 * 256 + 128, 0);
    image.Bounds = TRect<int>(10, 20, 60, 48);
    for (int i = 0; i < records; ++i)
        image.DrawRecords.Add(FoggedObjectClass::DrawRecord{nullptr, i, i % 2 == 1, -i});
    tv2test::MemoryStream stream;
    image.Save(&stream, FALSE);
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_Fuzz_Map();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    auto* image = new FoggedObjectClass();
    bool const loaded = SUCCEEDED(image->Load(&stream));
    Swizzler.Process_Tables();
    if (loaded) {
        // Every record's type is fixed up to null here: none names an object type.
        if (image->Get_Head_Record_Object_Type() != nullptr) std::abort();
        CRCEngine crc;
        image->Compute_CRC(crc);
        Update_Fogged_Objects();
        tv2test::MemoryStream out;
        image->Save(&out, FALSE);
    }
    delete image;
    if (FoggedObjectClass::FoggedObjectIndex.Count() != 0 || FoggedObjectClass::FoggyObjects.Count() != 0)
        std::abort(); // an image takes its own entries with it
    Swizzler.Reset();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved_Image(0), Saved_Image(1), Saved_Image(3)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // An image saved without records ends in its count; 24-byte records follow the count.
    const std::vector<uint8_t> none = Saved_Image(0);
    const std::vector<uint8_t> head(none.begin(), none.end() - 4);
    const size_t count = (n - none.size()) / 24;
    auto with_records = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes = head;
        put32(bytes, claimed);
        for (size_t i = 0; i < count; ++i) {
            for (size_t b = 0; b < 24; ++b) bytes.push_back(uint8_t((i + 1) >> (8 * (b % 4))));
        }
        return bytes;
    };
    return {{"counts: a record count far past its records", with_records(0x7FFFFFFF)},
            {"counts: as many records as the bytes hold", with_records(uint32_t(count))}};
}
