// Seed files from outside (a peer's random map, one a mod or another build left): loading keeps
// the record whole or takes every key the file has, and a list entry's texts stay terminated.
#include <cstring>
#include <string>
#include <vector>

#include "files/ini.h"
#include "files/rawfile.h"
#include "rmg/mapseed.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// Made at the first call and kept for later inputs, each of which overwrites the same file.
tv2test::GameTree& Tree() {
    // Initialised before the tree below, because the preference must be set by the time the tree
    // makes its folders.
    static bool memory = (tv2test::prefer_memory_folders(), true);
    (void)memory;
    static tv2test::GameTree tree;
    return tree;
}

// Paired by index with Fields: a key added, removed or moved here needs the same change there.
char const* const KEYS[] = {"Width",         "Height",        "NumPlayers",    "Seed",
                            "MapType",       "Theater",       "Time",          "RegionSize",
                            "Ruggedness",    "Accessibility", "WaterAmount",   "Verdite",
                            "VerditeLayout", "Vegetation",    "UrbanPresence", "Resources"};

// The pointers lead into the given record and are valid only while it lives.
std::vector<int*> Fields(MapSeedClass& s) {
    return {&s.Width,         &s.Height,     &s.NumPlayers,    &s.Seed,          &s.MapType,     &s.Theater,
            &s.Time,          &s.RegionSize, &s.Ruggedness,    &s.Accessibility, &s.WaterAmount, &s.Verdite,
            &s.VerditeLayout, &s.Vegetation, &s.UrbanPresence, &s.Resources};
}

// Looks at no more than size characters, so a text without an end is reported and not overrun.
bool Terminated(WCHAR const* text, int size) {
    for (int i = 0; i < size; i++)
        if (text[i] == 0) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string const text(reinterpret_cast<const char*>(data), size);
    Tree().write_file("fuzz.sed", text);

    MapSeedClass seed;
    std::vector<int*> fields = Fields(seed);
    // A different value in each field, from -7 for Width to 38 for Resources, so a field that was
    // changed or mixed up with another shows.
    for (size_t i = 0; i < fields.size(); i++) *fields[i] = int(i) * 3 - 7;
    WCHAR const old_description[] = {'o', 'l', 'd', 0};
    std::memcpy(seed.Description, old_description, sizeof old_description);

    bool const loaded = seed.Load_File("fuzz.sed");
    // Must hold after a refused load too.
    fuzz_check(Terminated(seed.Description, MapSeedClass::DESCRIPTION_SIZE));
    // The same file through a reader of its own: a loaded record holds each key it has.
    INIClass ini;
    bool readable = false;
    {
        RawFileClass file("fuzz.sed");
        readable = ini.Load(file);
    }
    (void)readable;
    for (size_t i = 0; i < fields.size(); i++) {
        int const old_value = int(i) * 3 - 7;
        // With Width=1 in the file, a successful load must give 1; without that key Width stays
        // -7. After a failed load it must be -7 whatever the file says.
        int const expected = loaded ? ini.Get_Int("RandomMap", KEYS[i], old_value) : old_value;
        fuzz_check(*fields[i] == expected);
    }
    // Compares the three letters and their terminator; a successful load may replace them.
    if (!loaded) fuzz_check(std::memcmp(seed.Description, old_description, sizeof old_description) == 0);

    WIN32_FIND_DATAA found = {};
    std::strcpy(found.cFileName, "fuzz.sed");
    FileEntryClass entry;
    // Filled with a nonzero byte, so a terminator that Read_File forgets to write is not supplied
    // by zeroed memory.
    std::memset(&entry, 0x5A, sizeof entry);
    if (seed.Read_File(&entry, &found)) {
        fuzz_check(Terminated(entry.Descr, 128));
        fuzz_check(std::memchr(entry.Filename, 0, sizeof entry.Filename) != nullptr);
        // An entry counts as valid exactly when it has a description, and as an old version in the
        // opposite case.
        fuzz_check(entry.IsValid == (entry.Descr[0] != 0));
        fuzz_check(entry.IsOldVersion == !entry.IsValid);
    }
    return 0;
}
#endif

// Besides an empty and a complete file, the texts hold a number too large for an int, repeated
// keys and sections, a very long description, lower-case names and the lowest int.
FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> texts = {
        "",
        "[RandomMap]\nDescription=48,69\nWidth=1\nHeight=2\nNumPlayers=4\nSeed=300\nMapType=3\nTheater=1\n"
        "Time=2\nRegionSize=40\nRuggedness=50\nAccessibility=60\nWaterAmount=20\nVerdite=40\nVerditeLayout="
        "7\n"
        "Vegetation=9\nUrbanPresence=10\nResources=2\n",
        "[RandomMap]\nSeed=99999999999\nSeed=-4\nTheater=2\nDescription=4e2d,,zz,1,\n",
        "[RandomMap]\nDescription=" + std::string(3000, '4') + "\n[RandomMap]\nWidth=0x10\n",
        "[randommap]\nnumplayers=-2147483648\nMapType=12abc\n[Other]\nSeed=5\n",
    };
    // A saved record as the program writes it.
    {
        // The tree must exist before the save and until the file is read back, since the record is
        // written into its folder.
        tv2test::GameTree tree;
        MapSeedClass seed;
        seed.Seed = 1234;
        WCHAR const description[] = {'M', 0x00E9, 'r', 0};
        seed.Save_File("written.sed", description);
        texts.push_back(tv2test::read_file(tree.write_dir() + "/written.sed"));
    }
    return fuzz_texts(texts);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // The target length of each text: the first two multiply keys and sections, the last stretches
    // a single value.
    const size_t n = base_bytes * size_t(scale);
    return {
        {"counts: repeated keys", repeated_text("[RandomMap]\n", "Seed=1\nDescription=41,\n", n)},
        {"counts: sections", repeated_text("", "[RandomMap]\nWidth=2\n", n)},
        {"sizes: one wide description", repeated_text("[RandomMap]\nDescription=", "4e2d,", n)},
    };
}
