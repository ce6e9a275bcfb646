// What every fuzz target defines: the libFuzzer entry, the seed corpus its fixtures make, and
// crafted inputs of each kind of growth its reader can meet, on which its memory is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fixtures/byte_writer.h"

using FuzzSeeds = std::vector<std::vector<uint8_t>>;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
FuzzSeeds tv2_fuzz_seeds();

// Seeds of texts, byte for byte.
inline FuzzSeeds fuzz_texts(const std::vector<std::string>& texts) {
    FuzzSeeds seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}

// One crafted input: a count, a chain, a nesting or a size as large as its bytes can make it.
struct FuzzGrowth {
    const char* kind;
    std::vector<uint8_t> bytes;
};
using FuzzGrowths = std::vector<FuzzGrowth>;
// At scale 1 each input stays well inside the fuzzing length limit (1 MiB); the benchmarks run
// larger scales to see how the time grows.
FuzzGrowths tv2_fuzz_growths(int scale);

// What one run of the entry may hold at its peak for an input of n bytes: factor × n + allowance.
// A target whose reader legitimately expands its input (a decoder's output) defines its own.
struct FuzzBound {
    double factor;
    size_t allowance;
};
extern const FuzzBound tv2_fuzz_bound;

// Helpers for crafted inputs.
namespace fuzz_growth {

// The bytes a growth input aims at for scale 1.
constexpr size_t base_bytes = size_t{1} << 19;

inline std::vector<uint8_t> text(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

using tv2test::put16;
using tv2test::put32;

// `head` followed by copies of `unit` until the whole holds at least `bytes`.
inline std::vector<uint8_t> repeated(std::vector<uint8_t> head, const std::vector<uint8_t>& unit,
                                     size_t bytes) {
    while (head.size() < bytes && !unit.empty()) head.insert(head.end(), unit.begin(), unit.end());
    return head;
}

// A name of its own for each number, such as stream names: `prefix` and the number's digits.
inline std::u16string numbered(const char16_t* prefix, size_t number) {
    std::u16string name = prefix;
    for (char digit : std::to_string(number)) name += char16_t(digit);
    return name;
}

inline std::vector<uint8_t> repeated_text(const std::string& head, const std::string& unit, size_t bytes) {
    return repeated(text(head), text(unit), bytes);
}

} // namespace fuzz_growth
