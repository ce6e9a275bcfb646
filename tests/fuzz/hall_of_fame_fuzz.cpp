// The hall of fame from any bytes: read, a result entered, written and read back; every name is
// terminated, the file is always 1044 bytes and it reads back as it was written.
#include <cstring>
#include <string>
#include <vector>

#include "screens/score.h"
#include "tests/fuzz/fuzz_target.h"

// Decodes arbitrary bytes into a table, takes a result from the first byte, asks which row it
// earns, inserts it there, then encodes and decodes the table again, trapping at the first broken
// rule. One table passes through all the steps, so the checks after the insertion also cover rows
// that came from malformed input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Decode(data, size, table);
    for (HallOfFameEntry const& row : table)
        if (std::memchr(row.Name, 0, sizeof row.Name) == nullptr) __builtin_trap();
    // The first byte gives -20 to 235, so results at or below zero, which must not earn a row, are
    // met too; a byte of 20 gives exactly 0.
    int const efficiency = size > 0 ? int(data[0]) - 20 : 50;
    int const row = Hall_Of_Fame_Row(table, efficiency);
    if (row < 0 || row > HALL_OF_FAME_ROWS) __builtin_trap();
    if (efficiency <= 0 && row != HALL_OF_FAME_ROWS) __builtin_trap();
    // A tie does not take the row: a result of 70 may only displace a score below 70.
    if (row < HALL_OF_FAME_ROWS && table[row].Score >= efficiency) __builtin_trap();
    // Copied before the insertion, because a row equal to HALL_OF_FAME_ROWS means no place was
    // earned and the last entry must then stay unchanged.
    HallOfFameEntry const kept_last = table[HALL_OF_FAME_ROWS - 1];
    Hall_Of_Fame_Insert(table, row, efficiency, 7, 1);
    if (row < HALL_OF_FAME_ROWS && (table[row].Name[0] != 0 || table[row].Score != efficiency))
        __builtin_trap();
    if (row == HALL_OF_FAME_ROWS &&
        std::memcmp(&kept_last, &table[HALL_OF_FAME_ROWS - 1], sizeof kept_last) != 0)
        __builtin_trap();
    unsigned char bytes[HALL_OF_FAME_SIZE];
    Hall_Of_Fame_Encode(table, bytes);
    HallOfFameEntry again[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Decode(bytes, sizeof bytes, again);
    for (int i = 0; i < HALL_OF_FAME_ROWS; ++i) {
        if (std::strcmp(again[i].Name, table[i].Name) != 0 || again[i].Score != table[i].Score ||
            again[i].Scenario != table[i].Scenario || again[i].Side != table[i].Side)
            __builtin_trap();
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.emplace_back();
    std::vector<uint8_t> table(HALL_OF_FAME_SIZE, 0);
    for (int row = 0; row < HALL_OF_FAME_ROWS; ++row) {
        uint8_t* at = table.data() + row * HallOfFameEntry::RECORD_SIZE;
        std::string const name = "Player " + std::to_string(row);
        std::memcpy(at, name.data(), name.size());
        fuzz_growth::put32(table, size_t(row) * HallOfFameEntry::RECORD_SIZE + 104, uint32_t(90 - 10 * row));
        fuzz_growth::put32(table, size_t(row) * HallOfFameEntry::RECORD_SIZE + 108, uint32_t(row + 1));
    }
    seeds.push_back(table);
    seeds.emplace_back(table.begin(), table.begin() + 500);
    // No byte here is zero, so the terminators have to come from the decoding. 'N' is 78, which
    // enters a result of 58.
    std::vector<uint8_t> unterminated(2000, 'N');
    seeds.push_back(unterminated);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {{"sizes: a file far longer than the table", std::vector<uint8_t>(n, 0x7F)}};
}

extern const FuzzBound tv2_fuzz_bound = {1.0, size_t{8} << 20};
