// The packed ground readers on data from map files: a map is sized once, each input is read as
// one section of the target's version, and the cells it names must stay within the table.
#pragma once

#include <cstdlib>

#include "display/mouse.h"
#include "files/straw.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/fixtures/map_files.h"
#include "tests/fuzz/fuzz_target.h"

inline void Fuzz_Ground_Section(int version, uint8_t const* data, size_t size) {
    static bool const made = [] {
        Map.One_Time();
        std::atexit([] { Map.Free_Cells(); }); // the cells outlive every input
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 60, 50), false, 0, false);
        return true;
    }();
    (void)made;
    // A buffer straw of size 0 has no end: the map reads only sections that hold something.
    if (size == 0) return;
    BufferStraw straw(data, int(size));
    Read_Ground_Section(Map, version, straw);
    // Records without a cell of the map are skipped, never written to the dummy cell.
    if (InvalidCell.IsoTileTypeIndex != 0xFFFF || InvalidCell.Level != 0) std::abort();
}

inline FuzzSeeds Ground_Section_Seeds(int version) {
    std::vector<tv2test::GroundRecord> const records = {
        {25, 30, 18, 1, 3}, {10, 600, 7, 7, 7}, {3, 3, 8, 8, 8}, {59, 40, 70000, 5, -2, 9}};
    return {tv2test::ground_section(version, records), tv2test::ground_section(version, {})};
}

inline FuzzGrowths Ground_Section_Growths(int version, int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    auto packed = [version](const tv2test::MapBytes& stream, int block) {
        if (version == 3) return stream;
        return version >= 4 ? tv2test::lzo_blocks(stream, block) : tv2test::lcw_blocks(stream, block);
    };
    // Records over every cell of the map, again and again, as many as the section's bytes hold.
    std::vector<tv2test::GroundRecord> records;
    for (size_t i = 0; i < n / 11; ++i) {
        // From 1: a record at 0,0 ends the section.
        const int cell = int(i % 2950);
        records.push_back({1 + cell % 59, cell / 59, int(i % 400), int(i % 7), int(i % 5), int(i % 2)});
    }
    // One byte again and again: the blocks unpack to far more than their bytes, records that name
    // no cell of the map.
    const tv2test::MapBytes one_block(8192, 1);
    const size_t block_bytes = packed(one_block, 8192).size();
    const tv2test::MapBytes filled(n / block_bytes * 8192, 1);
    // Blocks of one byte each: the longest chain of blocks the bytes make.
    const tv2test::MapBytes chained(n / 8, 1);
    return {{"counts: records over the whole map, repeated", tv2test::ground_section(version, records)},
            {"sizes: blocks that unpack far beyond their bytes", packed(filled, 8192)},
            {"chains: a block for each byte", packed(chained, 1)}};
}
