// MIX archives from outside: every input loads or is refused cleanly, and whatever loads serves
// lookups, reads and caching inside its file.
#include <cstdio>
#include <string>

#include "files/hxfile.h"
#include "files/mixfile.h"
#include "tests/fixtures/shape_files.h"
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
        // A shape fetched twice from the cached image: the second takes the first's verdict.
        for (int again = 0; again < 2; again++) MixFileClass::Retrieve_Shape("RULES.INI");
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
    // A clean shape where the shape fetch looks.
    std::vector<uint8_t> const shape = fixtures::make_shape_file(
        8, 6, {fixtures::pattern_frame(0, 0, 8, 6, 3, false), fixtures::pattern_frame(1, 1, 5, 4, 4, true)});
    MixBuilder shapes;
    shapes.add("RULES.INI", std::string(shape.begin(), shape.end()));
    return {plain.build(), digest.build(), unsorted.build(), shapes.build()};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using tv2test::MixBuilder;
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    MixBuilder many;
    many.add("RULES.INI", std::string(1000, 'r'));
    for (size_t i = 0; i * 24 < n; ++i) many.add("F" + std::to_string(i) + ".BIN", std::string(4, 'f'));
    // Archives named INNER.MIX inside one another, the innermost holding the file looked for.
    MixBuilder deep;
    deep.add("DEEP.TXT", "deep");
    std::vector<uint8_t> bytes = deep.build();
    for (int level = 0; level < 200 * scale; ++level) {
        MixBuilder outer;
        outer.add("INNER.MIX", bytes);
        bytes = outer.build();
    }
    MixBuilder top;
    top.add("RULES.INI", "[General]\n").add("INNER.MIX", bytes);
    std::vector<uint8_t> claimed = many.build();
    claimed[0] = claimed[1] = 0xFF; // far more entries than the index holds
    return {{"counts: entries", many.build()},
            {"nesting: archives inside archives", top.build()},
            {"counts: entries claimed", claimed}};
}
