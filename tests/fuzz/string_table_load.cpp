// Loads the string table from arbitrary bytes, as the string file and as its text form, and
// looks labels up: every input must load or fail cleanly.
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "tests/fixtures/string_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstring>
#include <string>

namespace {

// Serves the current input under whatever name is asked for, so the loader needs no file on disk.
class MemoryFiles : public FileSourceClass {
public:
    // Borrowed from the fuzzer and valid for one run only.
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Read_File(char const*, bool, std::vector<unsigned char>& contents, size_t max_size) override {
        // An input over the caller's limit counts as a failed read and leaves contents untouched.
        if (size > max_size) return false;
        contents.assign(data, data + size);
        return true;
    }
    bool Is_Available(char const*, bool) override { return true; }
};

MemoryFiles Files;

} // namespace

// The seed writer brings its own entry.
#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Files.data = data;
    Files.size = size;
    FoundationFiles = &Files;
    // A refused input is a normal result; only the lookups depend on success.
    if (StringTable::LoadFile("fuzz.str")) {
        char* extra = nullptr;
        // The cap of 64 keeps a table with very many labels from making one run slow.
        for (int i = 0; i < StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount) && i < 64; i++) {
            WCHAR const* text =
                StringTable::LoadString(StringTable::STRING_TABLE_NAME(Labels, StringLabels)[i].Name, &extra);
            // Walks to the terminator so that an unterminated string is read past its end and
            // noticed. Being volatile, the counter keeps the compiler from dropping the loop.
            volatile size_t length = 0;
            while (text[length] != 0) length = length + 1;
            if (extra != nullptr) length = length + std::strlen(extra);
        }
        StringTable::LoadString("NOT_THERE");
    }
    // Runs after a failed load too, so nothing of this input is left for the next one, and it
    // comes before the file source is taken away.
    StringTable::Unload();
    FoundationFiles = nullptr;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    tv2test::CsfFile file = tv2test::simple_csf({"TXT_OK", "TXT_CANCEL", "Name:E1"});
    // Gives TXT_CANCEL a second value, with doubled and outer spaces and an extra string; the
    // labels added next have no value and one value.
    file.labels[1].values.push_back(tv2test::CsfValue(u"  two  words ", true, "speech"));
    file.labels.push_back({"TXT_NONE", {}});
    file.labels.push_back({"TXT_LAST", {tv2test::CsfValue(u"last")}});
    seeds.push_back(file.bytes());
    file.version = 1;
    seeds.push_back(file.bytes());
    // Covers a value that spans two lines, escaped quotes, and the end word in both cases.
    std::string text =
        "// text form\nTXT_A\n\"Hello\nworld\" = voice1\nEND\nTXT_B\n\"x \\\"y\\\" %d\"\nend\n";
    seeds.emplace_back(text.begin(), text.end());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<std::string> names;
    // Reckons 40 bytes of file per label, so n = 4000 would give 100 names.
    for (size_t i = 0; names.size() * 40 < n; i++) names.push_back("TXT_" + std::to_string(i));
    std::vector<uint8_t> many = tv2test::simple_csf(names).bytes();
    // The header's counts and one value's length claim far more than the file holds.
    std::vector<uint8_t> counts = tv2test::simple_csf({"TXT_A"}).bytes();
    // Sets all four bytes of both counts, so each claims 0x7F7F7F7F, over two billion, while the
    // file holds one label.
    for (int k = 0; k < 4; ++k) counts[8 + k] = counts[12 + k] = 0x7F;
    std::vector<uint8_t> length = tv2test::simple_csf({"TXT_A"}).bytes();
    // The length follows the four-byte tag in little-endian order, so at + 7 is its highest byte
    // and 0x7F there claims at least 0x7F000000 characters. The loop bound keeps that byte inside
    // the file.
    for (size_t at = 0; at + 8 <= length.size(); ++at)
        if (std::memcmp(length.data() + at, " RTS", 4) == 0) length[at + 7] = 0x7F;
    // Filler up to n gives the loader real data to read after the false length, still far less
    // than it claims.
    length.resize(n, 0x41);
    return {
        {"counts: labels", many},
        {"counts: labels claimed", counts},
        {"sizes: a value's length claimed", length},
        {"counts: labels of the text form", repeated_text("", "TXT_X\n\"value\"\nEND\n", n)},
        {"sizes: one line of the text form", repeated_text("TXT_X\n\"", "v", n)},
    };
}
