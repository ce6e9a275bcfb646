// Loads the string table from arbitrary bytes, as the string file and as its text form, and
// looks labels up: every input must load or fail cleanly.
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "tests/fixtures/string_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstring>
#include <string>

namespace {

class MemoryFiles : public FileSourceClass {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Read_File(char const*, bool, std::vector<unsigned char>& contents, size_t max_size) override {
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
    if (StringTable::LoadFile("fuzz.str")) {
        char* extra = nullptr;
        for (int i = 0; i < StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount) && i < 64; i++) {
            WCHAR const* text =
                StringTable::LoadString(StringTable::STRING_TABLE_NAME(Labels, StringLabels)[i].Name, &extra);
            volatile size_t length = 0;
            while (text[length] != 0) length = length + 1;
            if (extra != nullptr) length = length + std::strlen(extra);
        }
        StringTable::LoadString("NOT_THERE");
    }
    StringTable::Unload();
    FoundationFiles = nullptr;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    tv2test::CsfFile file = tv2test::simple_csf({"TXT_OK", "TXT_CANCEL", "Name:E1"});
    file.labels[1].values.push_back(tv2test::CsfValue(u"  two  words ", true, "speech"));
    file.labels.push_back({"TXT_NONE", {}});
    file.labels.push_back({"TXT_LAST", {tv2test::CsfValue(u"last")}});
    seeds.push_back(file.bytes());
    file.version = 1;
    seeds.push_back(file.bytes());
    std::string text =
        "// text form\nTXT_A\n\"Hello\nworld\" = voice1\nEND\nTXT_B\n\"x \\\"y\\\" %d\"\nend\n";
    seeds.emplace_back(text.begin(), text.end());
    return seeds;
}
