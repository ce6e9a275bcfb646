// The demo data's manifest from arbitrary bytes: the names of an earlier run that a later run
// removes. A text that parses holds only bare names and writes back to itself.
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
// A refused text must leave the list of names empty, so a caller that ignores the result still has
// nothing to remove. Any broken rule ends in a trap, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::vector<std::string> names;
    if (!tv2demo::Parse_Demo_Manifest(text, names)) {
        if (!names.empty()) __builtin_trap();
        return 0;
    }
    // A slash or a ".." would let a removal reach outside its directory, and a newline inside a
    // name would read back as two names.
    for (std::string const& name : names)
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name.find('\n') != std::string::npos)
            __builtin_trap();
    if (tv2demo::Demo_Manifest_Text(names) != text) __builtin_trap();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Two lists from the writer, one of them empty, then a name that climbs out of its directory,
    // a last line without its newline and a name with no header before it.
    for (std::string const& text :
         {tv2demo::Demo_Manifest_Text({"RECORD.BIN", "TV2MD.MIX", "tv2md.csf"}),
          tv2demo::Demo_Manifest_Text({}), std::string("tv2_demodata manifest 1\n../x\n"),
          std::string("tv2_demodata manifest 1\nA.MIX"), std::string("A.MIX\n")})
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    const std::string header = tv2demo::Demo_Manifest_Text({});
    std::string many = header;
    // The counter keeps the names distinct: F0, F1, F2.
    for (size_t i = 0; many.size() < n; ++i) many += "F" + std::to_string(i) + "\n";
    return {{"counts: a name on every line", text(many)},
            {"counts: one-letter names", repeated_text(header, "A\n", n)},
            {"sizes: one long name", text(header + std::string(n, 'N') + "\n")}};
}
