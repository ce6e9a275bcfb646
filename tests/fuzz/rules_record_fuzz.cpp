// The rules object's record from a saved game, in our layout, in the Windows layout or as the
// Windows release wrote it (the first byte chooses): every list within its storage, every flag
// and kind in its range, every reference null once nothing announced it, and nothing leaked.
#include <cstring>
#include <string>

#include "files/hxini.h"
#include "files/straw.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Check(RulesClass const& rules) {
    for (RulesMember const& row : RulesClass::Members()) {
        void const* place = row.At(rules);
        switch (row.Kind()) {
        case RULES_BOOL:
            if (*static_cast<unsigned char const*>(place) > 1) __builtin_trap();
            break;
        case RULES_CRATE:
            if (unsigned(*static_cast<int const*>(place)) >= unsigned(CRATE_COUNT)) __builtin_trap();
            break;
        case RULES_MPH:
            if (unsigned(*static_cast<int const*>(place)) > 255u) __builtin_trap();
            break;
        case RULES_TYPE:
        case RULES_TYPE_LIST: // every entry read, so one outside the storage is seen
            for (int i = 0; i < row.Ops->Count(place); ++i) {
                if (row.Ops->Type_At(place, i) != nullptr) __builtin_trap();
            }
            break;
        case RULES_INT_LIST:
        case RULES_SOUND_LIST:
        case RULES_BUILDING_LIST: {
            auto const& list = *static_cast<TypeList<int> const*>(place);
            if (list.Count() < 0 || list.Count() > list.Length()) __builtin_trap();
            break;
        }
        default:
            break;
        }
    }
}

std::vector<uint8_t> Record(fixtures::RulesTexts const& texts, uint8_t mode) {
    HXINIClass ini;
    std::string const text = texts.rules.text();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
    Rule = new RulesClass;
    Rule->Initialize(ini);
    tv2port_original_write_mode = mode & 1;
    tv2test::MemoryStream stream;
    Rule->Save(&stream);
    tv2port_original_write_mode = 0;
    Clear_Rules_World();
    std::vector<uint8_t> out{mode};
    out.insert(out.end(), stream.bytes().begin(), stream.bytes().end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto* rules = new RulesClass;
    tv2port_original_save_mode = data[0] & 1;
    tv2port_original_release_mode = (data[0] & 3) == 3 ? 1 : 0;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    rules->Load(&stream);
    tv2port_original_save_mode = 0;
    tv2port_original_release_mode = 0;
    // Nothing announced the saved addresses: every queued reference becomes null.
    Swizzler.Process_Tables();
    Swizzler.Reset();
    Check(*rules);
    delete rules;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (uint8_t mode : {0, 1}) {
        seeds.push_back(Record(fixtures::rules_demo(false), mode));
        seeds.push_back(Record(fixtures::rules_full(false, 1), mode));
    }
    // The Windows release's image: its size of anything, then lists in the Windows layout.
    std::vector<uint8_t> release{3};
    release.resize(1 + 6800, 0x5A);
    std::vector<uint8_t> const full = Record(fixtures::rules_full(false, 2), 1);
    release.insert(release.end(), full.end() - 512, full.end());
    seeds.push_back(release);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A fresh rules object saves every list empty: its image, then one zero count per list.
    std::vector<uint8_t> image{0};
    {
        auto* rules = new RulesClass;
        tv2test::MemoryStream stream;
        rules->Save(&stream);
        delete rules;
        const size_t lists = size_t(RulesClass::Saved_Lists().Count());
        image.insert(image.end(), stream.bytes().begin(), stream.bytes().end() - std::ptrdiff_t(4 * lists));
    }
    auto first_list = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes = image;
        put32(bytes, claimed);
        return repeated(bytes, {1, 0, 0, 0}, n);
    };
    return {{"counts: the first list's count far past its entries", first_list(0x7FFFFFFF)},
            {"counts: a first list as long as the bytes hold", first_list(uint32_t((n - image.size()) / 4))}};
}
