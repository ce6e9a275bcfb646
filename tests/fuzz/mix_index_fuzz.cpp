// MIX archives from outside: every input loads or is refused cleanly, and whatever loads serves
// lookups, reads and caching inside its file.
#include <cstdio>
#include <string>

#include "files/hxfile.h"
#include "files/mixfile.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::GameTree tree;
    tree.data_file("FUZZ.MIX", std::string(reinterpret_cast<char const*>(data), size));
    {
        MixFileClass mix("FUZZ.MIX", nullptr);
        for (char const* name : {"RULES.INI", "EMPTY.BIN", "INNER.MIX", "NONE.TXT"}) {
            HXFileClass file(name);
            if (!file.Open(READ)) continue;
            char buffer[256];
            while (file.Read(buffer, sizeof buffer) == int(sizeof buffer)) {
            }
            file.Seek(-3, SEEK_END_OF_FILE);
            file.Read(buffer, sizeof buffer);
        }
        mix.Cache();
        HXFileClass cached("RULES.INI");
        char buffer[64];
        cached.Read(buffer, sizeof buffer);
        MixFileClass inner("INNER.MIX", nullptr);
        HXFileClass deep("DEEP.TXT");
        deep.Read(buffer, sizeof buffer);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::MixBuilder;
    MixBuilder inner;
    inner.form(MixBuilder::Form::Flagged).add("DEEP.TXT", "deep");
    MixBuilder plain;
    plain.add("RULES.INI", "[General]\n").add("EMPTY.BIN", std::string()).add("INNER.MIX", inner.build());
    MixBuilder digest;
    digest.form(MixBuilder::Form::Flagged).digest().add("RULES.INI", std::string(300, 'r'));
    MixBuilder unsorted;
    unsorted.keep_order().add("Z.BIN", "z").add("A.BIN", "a").add("RULES.INI", "x");
    return {plain.build(), digest.build(), unsorted.build()};
}
