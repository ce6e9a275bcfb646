// A recording's header as the front end takes it before a played-back game: whatever the bytes,
// it is taken whole or not at all, and what it sets is terminated, a bare name and in range,
// every recorded setting included.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// An input ends in one of two ways: refused, with the earlier file name and seed still in place,
// or taken, with every setting below within its limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (Scen == nullptr) Scen = new ScenarioClass;
    // These two marks are written anew for every input, because a header taken earlier may have
    // replaced them. Options is reset for the same reason.
    std::strcpy(Scen->FileName, "BEFORE.MAP");
    Seed = 7;
    Options = OptionsClass();
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    // A file that does not open counts as refused, and the loader is then not called.
    bool const taken = file.Open(READ) && Load_Recording_Values(file);
    file.Close();
    if (!taken) {
        if (Seed != 7 || std::strcmp(Scen->FileName, "BEFORE.MAP") != 0) std::abort();
        return 0;
    }
    // strnlen returns the full array size when there is no terminator, so that case aborts here,
    // before strpbrk would run on past the array.
    size_t const length = strnlen(Scen->FileName, sizeof Scen->FileName);
    if (length == 0 || length >= sizeof Scen->FileName) std::abort();
    if (std::strpbrk(Scen->FileName, "/\\:") != nullptr) std::abort();
    // Only the low 19 bits may be set: 0x7FFFF passes, 0x80000 aborts.
    if ((Special.Word() & ~0x7FFFFu) != 0) std::abort();
    if (Options.Difficulty < 0 || Options.Difficulty > 4 || Options.GameSpeed < 0 || Options.GameSpeed > 7)
        std::abort();
    // Every flag of the taken settings is a sound bool, read as its byte, and every number lies in
    // its range.
    unsigned char const* image = reinterpret_cast<unsigned char const*>(&Options);
    // The flags are held by reference because copying a bool whose byte is neither 0 nor 1 is
    // undefined. The loop needs the address in Options, not the value.
    for (bool const& flag : {std::cref(Options.AutoScroll), std::cref(Options.SidebarOnRight),
                             std::cref(Options.SidebarCameoText), std::cref(Options.UnitActionLines),
                             std::cref(Options.ShowHidden), std::cref(Options.ToolTips),
                             std::cref(Options.StretchMovies), std::cref(Options.AllowHiResModes),
                             std::cref(Options.AllowVRAMSidebar), std::cref(Options.IsScoreRepeat),
                             std::cref(Options.InGameMusic), std::cref(Options.IsScoreShuffle)}) {
        // The flag's distance from the start of Options indexes the byte image, so a stored 2 is
        // seen as 2.
        if (image[reinterpret_cast<unsigned char const*>(&flag) - image] > 1) std::abort();
    }
    if (Options.ScrollMethod < 0 || Options.ScrollMethod > 2 || Options.ScrollRate < 0) std::abort();
    if (Options.DetailLevel < 0 || Options.DetailLevel > 2 || Options.NetCard < 0) std::abort();
#if TV2_EDITION_QM
    if (Options.CampDifficulty < 0 || Options.CampDifficulty > 2) std::abort();
#endif
    for (int level : {Options.SovietMovieLevel, Options.AlliedMovieLevel}) {
        if (level < -1 || level > (TV2_EDITION_QM ? 7 : 11)) std::abort();
    }
    for (float volume : {Options.SoundVolume, Options.VoiceVolume, Options.ScoreVolume}) {
        // Written as a negated range so that NaN aborts too: both comparisons are false for it,
        // whereas testing for below 0 or above 1 would let it through.
        if (!(volume >= 0.0f && volume <= 1.0f)) std::abort();
    }
    // A width of -1 is accepted with any height. Otherwise both minimums apply, so 640 x 400
    // aborts.
    if (Options.ScreenWidth != -1 && (Options.ScreenWidth < 640 || Options.ScreenHeight < 480)) std::abort();
    if (strnlen(Options.DestNet, sizeof Options.DestNet) == sizeof Options.DestNet) std::abort();
    for (unsigned key : {Options.ForceMoveKey1, Options.ForceMoveKey2, Options.ForceAttackKey1,
                         Options.ForceAttackKey2, Options.SelectKey1, Options.SelectKey2}) {
        if (key > 0xFFFFu) std::abort();
    }
    return 0;
}

// When the demo data cannot be built the list stays empty, which tv2_fuzz_growths allows for with
// a filler header.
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

// A const at namespace scope has internal linkage by default; extern lets other translation units
// link to it.
extern const FuzzBound tv2_fuzz_bound = {2.0, size_t{1} << 20};
