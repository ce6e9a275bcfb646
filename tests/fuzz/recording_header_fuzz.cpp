// A recording's header as the front end takes it before a played-back game: whatever the bytes,
// it is taken whole or not at all, and what it sets is terminated, a bare name and in range.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/selgame.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (Scen == nullptr) Scen = new ScenarioClass;
    std::strcpy(Scen->FileName, "BEFORE.MAP");
    Seed = 7;
    Options = OptionsClass();
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    bool const taken = file.Open(READ) && Load_Recording_Values(file);
    file.Close();
    if (!taken) {
        if (Seed != 7 || std::strcmp(Scen->FileName, "BEFORE.MAP") != 0) std::abort();
        return 0;
    }
    size_t const length = strnlen(Scen->FileName, sizeof Scen->FileName);
    if (length == 0 || length >= sizeof Scen->FileName) std::abort();
    if (std::strpbrk(Scen->FileName, "/\\:") != nullptr) std::abort();
    if ((Special.Word() & ~0x7FFFFu) != 0) std::abort();
    if (Options.Difficulty < 0 || Options.Difficulty > 4 || Options.GameSpeed < 0 || Options.GameSpeed > 7)
        std::abort();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::DemoOptions options;
    options.frames = 0;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (tv2demo::Build_Demo_Data(edition, options, tv2demo::Demo_Contributors(), files, error))
        seeds.push_back(files.at("RECORD.BIN"));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // The header reads a fixed size whatever follows it.
    std::vector<uint8_t> header =
        tv2_fuzz_seeds().empty() ? std::vector<uint8_t>(464, 'A') : tv2_fuzz_seeds()[0];
    return {{"sizes: a header followed by as many bytes as the input holds", repeated(header, {0xFF}, n)}};
}

extern const FuzzBound tv2_fuzz_bound = {2.0, size_t{1} << 20};
