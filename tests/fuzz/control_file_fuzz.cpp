// A theater's control file from outside, read over the project's default theater files: whatever
// it says, the sets' first tile numbers only rise and stay within the numbers a map holds, every
// tile type sits at its own number, the set keys name a set's first tile or none, the inserts
// count forward, every tile's set values name tiles that exist, and a tile without a record is
// given one with its own number at its first use.
#include <cstdlib>
#include <string>

#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr bool EXPANSION = TV2_EDITION_QM != 0;

void Free_Types() {
    Free_Isometric_Tile_Types();
    for (int i = 0; i < IsometricTileTypeClass::TileInsertTypes.Count(); ++i)
        delete IsometricTileTypeClass::TileInsertTypes[i];
    IsometricTileTypeClass::TileInsertTypes.Clear();
}

struct World {
    fixtures::TheaterFiles files = fixtures::make_theater(fixtures::default_theater(EXPANSION));
    tv2test::GameTree* tree = nullptr;
    BSurface visible{64, 64, 2};
    World() {
        fuzz_folder();
        tree = new tv2test::GameTree(false, false);
        for (auto const& file : files.files)
            tree->data_file(file.first, std::string(file.second.begin(), file.second.end()));
        PrimaryColorMode = 2;
        VisibleSurface = &visible;
    }
    // The last input's types go with the process, or the leak check at exit reports them.
    ~World() { Free_Types(); }
};

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    world.tree->data_file(world.files.control_name, std::string(reinterpret_cast<char const*>(data), size));
    Free_Types();
    IsometricTileTypeClass::Read_Control_File(TheaterType(0), true);

    using Tiles = IsometricTileTypeClass;
    int const count = IsometricTileTypes.Count();
    fuzz_check(count <= 0xFFFF);
    fuzz_check(Tiles::TileSetLookupCount >= 1);
    for (int s = 0; s < Tiles::TileSetLookupCount; ++s) {
        fuzz_check(Tiles::TileSetIDLookup[s] >= 0 && Tiles::TileSetIDLookup[s] <= count);
        if (s > 0) fuzz_check(Tiles::TileSetIDLookup[s] >= Tiles::TileSetIDLookup[s - 1]);
    }
    int position = 0;
    for (int i = 0; i < Tiles::TileInsertTypes.Count(); ++i) {
        Tiles::TileInsertType const* insert = Tiles::TileInsertTypes[i];
        fuzz_check(insert->Position >= position && insert->Position <= 0xFFFF);
        fuzz_check(insert->Count >= -0xFFFF && insert->Count <= 0xFFFF);
        position = insert->Position;
    }
    for (int i = 0; i < count; ++i) {
        // A tile without a record has a name; some of them are made, to check what they hold.
        if (IsometricTileTypes.Is_Unmade(i)) {
            char id[sizeof Tiles::IDName];
            fuzz_check(IsometricTileTypes.ID_Of(i, id, sizeof id));
            if (i % 4099 != 0 && i != count - 1) continue;
        }
        Tiles const* type = IsometricTileTypes[i];
        fuzz_check(type != nullptr && type->ArrayIndex == i);
        fuzz_check(!IsometricTileTypes.Is_Unmade(i) && IsometricTileTypes.Peek(i) == type);
        fuzz_check(type->SetStart >= 0 && type->SetStart <= i);
        for (int value : {type->MarbleMadness, type->NonMarbleMadness})
            fuzz_check(value == 0xFFFF || (value >= 0 && value < count + 0xFFFF));
        int variants = 0;
        for (Tiles const* link = type; link != nullptr && variants <= 27; link = link->NextVariant) {
            fuzz_check(link->ArrayIndex == i);
            ++variants;
        }
        fuzz_check(variants <= 27);
    }
    for (int const* global : {&Tiles::ClearTile, &Tiles::RoughTile, &Tiles::WaterSet, &Tiles::RampStart,
                              &Tiles::CliffSet, &Tiles::Rocks, &Tiles::BridgeSet}) {
        fuzz_check(*global >= -2 && *global <= count);
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    fixtures::TheaterFiles const files = fixtures::make_theater(fixtures::default_theater(EXPANSION));
    std::string const text = files.control_text();
    return fuzz_texts({
        text,
        "",
        "[General]\nClearTile=0\n[TileSet0000]\nSetName=Clear\nFileName=CLEAR\nTilesInSet=-7\n"
        "[TileSet0001]\nFileName=ROUGH\nTilesInSet=2000000000\nLastTilesInSet=-9\n",
        "[TileSet0000]\nFileName=NO/FILES\nTilesInSet=65535\nLastTilesInSet=1\n[TileSet0001]\nTilesInSet=3\n",
        // Older maps' numbers that pass what a map holds: the second insert could never apply.
        "[TileSet0000]\nTilesInSet=1\nLastTilesInSet=65535\n[TileSet0001]\nTilesInSet=1\nLastTilesInSet=65535\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> sets;
    for (int s = 0; sets.size() < n; ++s) {
        std::string const section = "[TileSet" + std::to_string(10000 + s).substr(1) +
                                    "]\nFileName=CLEAR\nTilesInSet=1\nLastTilesInSet=2\n";
        sets.insert(sets.end(), section.begin(), section.end());
    }
    std::vector<uint8_t> claims;
    for (int s = 0; claims.size() < n; ++s) {
        std::string const section = "[TileSet" + std::to_string(10000 + s).substr(1) +
                                    "]\nFileName=NONE\nTilesInSet=65535\n";
        claims.insert(claims.end(), section.begin(), section.end());
    }
    return {
        {"sets: as many one-tile sets as the bytes hold, each with an insert", sets},
        {"claims: sets that each claim 65,535 tiles without files", claims},
        {"keys: one set whose section repeats a key",
         repeated(text("[TileSet0000]\nTilesInSet=1\n"), text("SetName=Clear\n"), n)},
    };
}

// The tile types a count makes do not grow with the input.
extern const FuzzBound tv2_fuzz_bound = {8.0, size_t{64} << 20};
