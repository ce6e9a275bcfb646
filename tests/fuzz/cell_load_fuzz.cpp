// A cell's saved record from a saved game: loaded into a sized map, its pointers fixed up, the
// cell freed again whether the map took it or not.
#include <cstdlib>
#include <cstring>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<uint8_t> Saved_Cell(Cell position, int fog_entries) {
    Make_Fuzz_Map();
    CellClass& cell = Map[position];
    cell.IsoTileTypeIndex = 40;
    cell.Level = 2;
    cell.OverlayTypeIndex = 179;
    if (fog_entries >= 0) {
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
        for (int i = 0; i < fog_entries; ++i) {
            cell.FoggedObjects->Add(reinterpret_cast<FoggedObjectClass*>(uintptr_t(0x1000 * (i + 1))));
        }
    }
    tv2test::MemoryStream stream;
    cell.Save(&stream, FALSE);
    delete cell.FoggedObjects;
    cell.FoggedObjects = nullptr;
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_Fuzz_Map();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    auto* cell = new CellClass(NoInitClass());
    if (FAILED(cell->Load(&stream))) {
        delete cell;
    } else if (&Map[cell->CellID] != cell) {
        std::abort(); // a loaded cell always lands in its own slot
    }
    // Whatever the record named is fixed up to null; the map keeps the cell it took.
    Swizzler.Process_Tables();
    Swizzler.Reset();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved_Cell(Cell(25, 30), -1), Saved_Cell(Cell(26, 30), 0), Saved_Cell(Cell(27, 30), 3)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A cell saved with an empty fog list ends in its count; entries follow the count.
    const std::vector<uint8_t> none = Saved_Cell(Cell(25, 30), 0);
    const size_t entry = Saved_Cell(Cell(25, 30), 1).size() - none.size();
    const std::vector<uint8_t> head(none.begin(), none.end() - 4);
    const size_t count = (n - none.size()) / entry;
    auto with_entries = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes = head;
        put32(bytes, claimed);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t pointer = uint64_t(i + 1) << 4; // each a different object
            for (size_t b = 0; b < entry; ++b) bytes.push_back(uint8_t(pointer >> (8 * (b % 8))));
        }
        return bytes;
    };
    return {{"counts: a fog count far past its entries", with_entries(0x7FFFFFFF)},
            {"counts: as many fog entries as the bytes hold", with_entries(uint32_t(count))}};
}
