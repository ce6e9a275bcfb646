// The theater's control file and tile files: numbering, variants, set globals and inserts against
// a python3 configparser model; tile files checked and converted; the queries on a tile's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/animtype.h"
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "graphics/lightconvert.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "objects/tracker.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_meter.h"

namespace {

using Tiles = IsometricTileTypeClass;
using fixtures::TheaterPlan;
using fixtures::TileCellPlan;
using fixtures::TilePlan;
using fixtures::TileSetPlan;
using tv2test::TheaterWorld;

// Builds small theaters from plans, lets the engine read them through TheaterWorld, and checks
// what arrives in the static members of IsometricTileTypeClass and in the global type lists. The
// helpers come first: some make plans, others copy the static tables into values that compare
// easily. The tests then cover the control file, the bytes of a tile file in memory, and the
// questions a type answers about its cells. Tiles are numbered straight through the sets, so
// expected numbers come from adding up set sizes. The static state outlives a test, so tests that
// make a type without a TheaterWorld call Free_Theater first.
TilePlan One_Cell(int terrain = 0, unsigned seed = 1, bool depth = false) {
    TileCellPlan cell;
    cell.terrain = terrain;
    cell.seed = seed;
    cell.depth = depth;
    TilePlan tile;
    tile.slots = {cell};
    return tile;
}

// With with_files false the set has no tile plans: its tiles still get numbers, but there are no
// files behind them.
TileSetPlan Set(char const* name, char const* file, int tiles, bool with_files = true) {
    TileSetPlan set;
    set.set_name = name;
    set.file_name = file;
    set.tiles = tiles;
    if (with_files) set.tile_plans = {One_Cell()};
    return set;
}

// The pairs in general are key and value, where a value such as 1 for ClearTile is a set number
// and not a tile number. The edition is that of this build, because a control file for the other
// edition is not read.
TheaterPlan Theater(std::vector<TileSetPlan> sets,
                    std::vector<std::pair<std::string, std::string>> general = {}) {
    TheaterPlan plan;
    plan.expansion = tv2test::EXPANSION;
    plan.sets = std::move(sets);
    plan.general = std::move(general);
    return plan;
}

// Entry s is the first tile number of set s, and one more entry at the end holds the total, so the
// table is one longer than the number of sets.
std::vector<int> Lookup() {
    return std::vector<int>(Tiles::TileSetIDLookup, Tiles::TileSetIDLookup + Tiles::TileSetLookupCount);
}

// Pairs of position and count, in the order of the engine's list. The position is in the old
// numbering, before tiles were added.
std::vector<std::pair<int, int>> Inserts() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < Tiles::TileInsertTypes.Count(); ++i)
        out.push_back({Tiles::TileInsertTypes[i]->Position, Tiles::TileInsertTypes[i]->Count});
    return out;
}

// The set globals in the order the control file's keys fill them.
struct Global {
    char const* name;
    // Points at the live static member, so a report shows the number it has at that moment.
    int* value;
};
// Engine_Report prints these in this order under these names, and its text is compared whole with
// the model's, so both the order and the spelling have to match the script's output.
Global const SetGlobals[] = {
    {"RampStart", &Tiles::RampStart},
    {"RampSmooth", &Tiles::RampSmooth},
    {"MMRampBase", &Tiles::MMRampBase},
    {"ClearTile", &Tiles::ClearTile},
    {"RoughTile", &Tiles::RoughTile},
    {"SandTile", &Tiles::SandTile},
    {"GreenTile", &Tiles::GreenTile},
    {"PaveTile", &Tiles::PaveTile},
    {"MiscPaveTile", &Tiles::MiscPaveTile},
    {"ClearToRoughLat", &Tiles::ClearToRoughLat},
    {"ClearToSandLat", &Tiles::ClearToSandLat},
    {"ClearToGreenLat", &Tiles::ClearToGreenLat},
    {"ClearToPaveLat", &Tiles::ClearToPaveLat},
    {"HeightBase", &Tiles::HeightBase},
    {"BlackTile", &Tiles::BlackTile},
    {"BridgeSet", &Tiles::BridgeSet},
    {"TrainBridgeSet", &Tiles::TrainBridgeSet},
    {"CliffSet", &Tiles::CliffSet},
    {"ShorePieces", &Tiles::ShorePieces},
    {"WaterSet", &Tiles::WaterSet},
    {"SlopeSetPieces", &Tiles::SlopeSetPieces},
    {"SlopeSetPieces2", &Tiles::SlopeSetPieces2},
    {"MonorailSlopes", &Tiles::MonorailSlopes},
    {"Tunnels", &Tiles::Tunnels},
    {"TrackTunnels", &Tiles::TrackTunnels},
    {"DirtTunnels", &Tiles::DirtTunnels},
    {"DirtTrackTunnels", &Tiles::DirtTrackTunnels},
    {"WaterfallEast", &Tiles::WaterfallEast},
    {"WaterfallWest", &Tiles::WaterfallWest},
    {"WaterfallNorth", &Tiles::WaterfallNorth},
    {"WaterfallSouth", &Tiles::WaterfallSouth},
    {"CliffRamps", &Tiles::CliffRamps},
    {"PavedRoads", &Tiles::PavedRoads},
    {"PavedRoadEnds", &Tiles::PavedRoadEnds},
    {"Medians", &Tiles::Medians},
    {"RoughGround", &Tiles::RoughGround},
    {"DirtRoadJunction", &Tiles::DirtRoadJunction},
    {"DirtRoadCurve", &Tiles::DirtRoadCurve},
    {"DirtRoadStraight", &Tiles::DirtRoadStraight},
    {"DestroyableCliffs", &Tiles::DestroyableCliffs},
    {"WaterCaves", &Tiles::WaterCaves},
    {"WaterCliffs", &Tiles::WaterCliffs},
    {"PavedRoadSlopes", &Tiles::PavedRoadSlopes},
    {"DirtRoadSlopes", &Tiles::DirtRoadSlopes},
    {"Rocks", &Tiles::Rocks},
    {"WaterBridge", &Tiles::WaterBridge},
};

// What the engine made of the control file, in the model's words.
std::string Engine_Report() {
    // The result is compared as one string, so a changed space, line order or line end counts as a
    // difference just as a wrong number does.
    std::ostringstream out;
    out << "lookup";
    for (int v : Lookup()) out << ' ' << v;
    out << '\n';
    for (Global const& g : SetGlobals) out << "global " << g.name << ' ' << *g.value << '\n';
    for (auto const& insert : Inserts()) out << "insert " << insert.first << ' ' << insert.second << '\n';
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        // Indexing the list can make a tile's record if it has none yet, so a report over a very
        // large set would create all of its records.
        Tiles const& t = *IsometricTileTypes[i];
        // The name stands last on the line because it can contain spaces, as in "Beta Set".
        out << "tile " << t.ArrayIndex << ' ' << t.IDName << ' ' << t.VariantCount << ' ' << t.SetStart << ' '
            << t.Name << '\n';
    }
    return out.str();
}

// Runs the script on the control file and folder that this world wrote, so the world has to be
// alive and its files in their final state. It needs python3 at the given path and the source
// folder compiled in as TV2_SOURCE_DIR.
std::string Model_Report(TheaterWorld const& world) {
    tv2test::ChildResult model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/theater_model.py", "numbering",
         world.control_path, world.tree.data(), world.plan.extension});
    // The child's output is shown when it fails, and EXPECT rather than ASSERT is used because
    // this function returns a value.
    EXPECT_EQ(model.status, 0) << model.output;
    return model.output;
}

TEST(TheaterControl, TheDefaultTheaterNumbersItsSetsAndReadsItsFiles) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    EXPECT_EQ(world.log, "");
    // The steps between entries are the set sizes 1, 1, 16, 14, 20 and 1, which add up to the 53
    // tiles checked next.
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 2, 18, 32, 52, 53}));
    EXPECT_EQ(IsometricTileTypes.Count(), 53);
    EXPECT_EQ(Tiles::ClearTile, 0);
    EXPECT_EQ(Tiles::RoughTile, 1);
    EXPECT_EQ(Tiles::ClearToRoughLat, 2);
    EXPECT_EQ(Tiles::WaterSet, 18);
    EXPECT_EQ(Tiles::RampStart, 32);
    EXPECT_EQ(Tiles::Rocks, 52);
    EXPECT_EQ(Tiles::RampSmooth, -1);
    // This member ends at -2 where RampSmooth ends at -1, so a comparison with -1 alone does not
    // recognise it as naming no set.
    EXPECT_EQ(Tiles::DestroyableCliffs, -2);

    // Clear has two variants, each reached only through the main tile.
    Tiles& clear = world.Tile(0);
    EXPECT_STREQ(clear.IDName, "CLEAR01");
    EXPECT_STREQ(clear.Name, "Clear 01");
    EXPECT_STREQ(clear.FileName, "CLEAR01.HEA");
    ASSERT_NE(clear.NextVariant, nullptr);
    ASSERT_NE(clear.NextVariant->NextVariant, nullptr);
    EXPECT_EQ(clear.NextVariant->NextVariant->NextVariant, nullptr);
    // The count covers the tile itself and what follows it in the chain, hence 3, 2 and 1 along
    // the three tiles.
    EXPECT_EQ(clear.VariantCount, 3);
    EXPECT_EQ(clear.NextVariant->VariantCount, 2);
    EXPECT_EQ(clear.NextVariant->NextVariant->VariantCount, 1);
    EXPECT_STREQ(clear.NextVariant->FileName, "CLEAR01a.HEA");
    // A variant shares the number of its main tile and takes none of its own, which is why the
    // total stays at 53.
    EXPECT_EQ(clear.NextVariant->ArrayIndex, 0);
    // Names are matched without regard to case, and the next line shows that a variant's own name
    // finds nothing.
    EXPECT_EQ(Tiles::From_Name("clear01"), 0);
    EXPECT_EQ(Tiles::From_Name("CLEAR01a"), ISOTILE_NONE);
    EXPECT_EQ(Tiles::From_Name("ROCK01"), 52);
    EXPECT_EQ(clear.ConstructionTag, tv2test::EXPANSION ? 191 : 247);
    // Tile 20 is the third tile of the set that covers 18 to 31, so its start is 18.
    EXPECT_EQ(world.Tile(20).SetStart, 18);

    // Demand loading reads a tile's file at its first use.
    Tiles& rock = world.Tile(52);
    EXPECT_TRUE(rock.IsDemandLoad);
    // Reading the theater leaves the image and the size empty; the call to Tile_Data below fills
    // them, so Width must not be trusted before that call.
    EXPECT_EQ(rock.ImageData, nullptr);
    EXPECT_EQ(rock.Width, 0);
    ASSERT_NE(rock.Tile_Data(), nullptr);
    EXPECT_EQ(rock.Width, 2);
    EXPECT_EQ(rock.Height, 2);
    // The comparison stops at the 16 header bytes, since the offset table behind them is rewritten
    // when the file is checked and no longer equals the bytes on disk.
    EXPECT_EQ(std::memcmp(rock.Tile_Data(), world.File("ROCK01.HEA").data(), 16), 0);

    // The palette at 8 bits a channel, the shapes, and the neutral drawer on the visible surface.
    fixtures::TheaterBytes const& palette = world.File("ISOHEA.PAL");
    unsigned char const* held = reinterpret_cast<unsigned char const*>(IsoTilePalette.Palette);
    // A file value of 63 becomes 63 * 4 = 252. The indexes take in the first colour, one byte in
    // the middle and the last of the 256 * 3 = 768 bytes.
    for (int i : {0, 1, 2, 300, 767}) EXPECT_EQ(held[i], uint8_t(palette[size_t(i)] << 2)) << i;
    for (ShapeSet const* slope : SlopeZShapes) EXPECT_NE(slope, nullptr);
    EXPECT_NE(Tiles::CellShadowShapes, nullptr);
    ASSERT_EQ(TileDrawers.Count(), 1);
    EXPECT_EQ(TileDrawers[0]->ShadeCount, 53);
}

// The configparser model reads the same control file and the same folder and must agree on every
// number: sets of several sizes, an empty set, shared keys, a key one past the sets, inserts,
// variants with a gap and missing files.
TEST(TheaterControl, TheNumberingAgreesWithTheConfigparserModel) {
    std::vector<TheaterPlan> plans;
    plans.push_back(fixtures::default_theater(tv2test::EXPANSION));
    TileSetPlan a = Set("Alpha", "ALPHA", 3);
    // One string for each tile, naming the letters of its variant files. The first tile gets two
    // variants, the second has b without a and so gets none, and the third gets one.
    a.variants = {"ab", "b", "a"};
    // Three tiles now and two before give an insert of 1 at old position 2.
    a.last_tiles = 2;
    TileSetPlan b = Set("Beta Set", "BETA", 8);
    b.missing = {4};
    b.last_tiles = 8;
    // A set of no tiles starts where the next one starts: sizes 3, 8, 0 and 5 give the table 0, 3,
    // 11, 11, 16.
    TileSetPlan empty = Set("Nothing", "NONE", 0);
    TileSetPlan c = Set("A Set Name Longer Than Twenty-Eight Letters", "GAMMA", 5);
    // The old sizes 2, 8, 0 and 1 put this insert at position 11, with the 4 tiles that were
    // added.
    c.last_tiles = 1;
    c.variants = {"abc"};
    // There are four sets, numbered 0 to 3. A value of 4 is one past them and stands for the
    // total, 16, while 9 lies beyond that and gives -1. Two keys may name the same set, as
    // ClearTile and RoughTile do.
    plans.push_back(Theater({a, b, empty, c}, {{"ClearTile", "1"},
                                               {"RoughTile", "1"},
                                               {"RampBase", "4"},
                                               {"CliffSet", "9"},
                                               {"WaterBridge", "3"},
                                               {"DestroyableCliffs", "2"}}));
    for (TheaterPlan const& plan : plans) {
        TheaterWorld world(plan);
        world.Read();
        EXPECT_EQ(Engine_Report(), Model_Report(world));
    }
}

TEST(TheaterControl, SetsOfOneEightAndThreeTiles) {
    TheaterWorld world(Theater(
        {Set("One", "ONE", 1, false), Set("Eight", "EIGHT", 8, false), Set("Three", "THREE", 3, false)},
        {{"ClearTile", "0"}, {"RoughTile", "2"}, {"SandTile", "2"}, {"CliffSet", "3"}, {"WaterSet", "4"}}));
    world.Read();
    // Three sets give four entries, the last being the total 1 + 8 + 3 = 12.
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 9, 12}));
    ASSERT_EQ(IsometricTileTypes.Count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(world.Tile(i).ArrayIndex, i);
    // Names count from 01 within a set. Tile 8 in the set starting at 1 is the eighth, and tile 9
    // begins the next set.
    EXPECT_STREQ(world.Tile(8).IDName, "EIGHT08");
    EXPECT_STREQ(world.Tile(9).IDName, "THREE01");
    EXPECT_EQ(Tiles::RoughTile, 9);
    EXPECT_EQ(Tiles::SandTile, 9);
    EXPECT_EQ(Tiles::CliffSet, 12) << "a key naming the set after the last gets the total";
    // Only the first number after the last set gets the total; 4 is one further on and names
    // nothing.
    EXPECT_EQ(Tiles::WaterSet, -1);
    // Without files: no data, no size, no variants, and no file name to load later.
    Tiles& t = world.Tile(3);
    EXPECT_STREQ(t.FileName, "");
    EXPECT_EQ(t.Tile_Data(), nullptr);
    EXPECT_EQ(t.Width, 0);
    EXPECT_EQ(t.NextVariant, nullptr);
}

TEST(TheaterControl, AMissingSetNumberEndsTheSets) {
    TheaterPlan plan = Theater({Set("A", "A", 1), Set("B", "B", 2), Set("C", "C", 3), Set("D", "D", 4)});
    TheaterWorld world(plan);
    // TileSet0002 renamed: sets 0, 1 and 3 remain.
    std::string text = world.files.control_text();
    // The section is renamed in the text rather than left out of the plan, so that set 3 is really
    // present behind the gap.
    size_t const at = text.find("[TileSet0002]");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen("[TileSet0002]"), "[TileSetGone]");
    // The changed text has to be in place before Read, which is when the engine looks at it.
    world.tree.data_file(world.files.control_name, text);
    world.Read();
    // Reading stops at the first number without a section, so the 4 tiles of set 3 are not
    // counted: 1 + 2 = 3.
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(IsometricTileTypes.Count(), 3);
}

TEST(TheaterControl, VariantsNeedEveryLetterBefore) {
    TileSetPlan gap = Set("Gap", "GAP", 1);
    gap.variants = {"b"};
    TileSetPlan one = Set("One", "ONE", 1);
    one.variants = {"a"};
    TheaterWorld world(Theater({gap, one}));
    world.Read();
    // The chain ends at the first missing letter, so the file for b has no effect although it
    // exists.
    EXPECT_EQ(world.Tile(0).NextVariant, nullptr) << "b without a";
    EXPECT_EQ(world.Tile(0).VariantCount, 1);
    ASSERT_NE(world.Tile(1).NextVariant, nullptr);
    EXPECT_EQ(world.Tile(1).VariantCount, 2);
    EXPECT_EQ(world.Tile(1).NextVariant->VariantCount, 1);
}

TEST(TheaterControl, InsertsRecordOnlyChangedSets) {
    TileSetPlan same = Set("Same", "SAME", 4);
    // An old count equal to the new one makes no record, but these 4 tiles still move the
    // positions of later inserts.
    same.last_tiles = 4;
    TileSetPlan grown = Set("Grown", "GROWN", 6);
    grown.last_tiles = 2;
    // Without an old count the set is taken as unchanged, so its 3 tiles count as old ones. That
    // is how the second position comes to 4 + 2 + 3 + 4 = 13.
    TileSetPlan plain = Set("Plain", "PLAIN", 3);
    TileSetPlan more = Set("More", "MORE", 5);
    more.last_tiles = 4;
    TheaterWorld world(Theater({same, grown, plain, more}));
    world.Read();
    // Older maps knew 4 + 2 + 3 + 4 tiles; the positions count the old tiles.
    EXPECT_EQ(Inserts(), (std::vector<std::pair<int, int>>{{6, 4}, {13, 1}}));
    EXPECT_EQ(Tiles::Fixup_Tile_Type(5), 5);
    // Position 6 is the first old number behind the inserted tiles, so 6 itself moves by 4 while 5
    // stays.
    EXPECT_EQ(Tiles::Fixup_Tile_Type(6), 10);
    // Positions are compared with the old number and not with the moved one: 12 + 4 is 16, which
    // is past 13, yet the second insert is not added.
    EXPECT_EQ(Tiles::Fixup_Tile_Type(12), 16);
    // Old number 13 lies at or past both positions and takes both counts, 13 + 4 + 1 = 18.
    EXPECT_EQ(Tiles::Fixup_Tile_Type(13), 18);
}

// Counts below zero are refused with one line each, and a count past what a map can number
// makes no more tiles than it can number.
TEST(TheaterControl, CountsBelowZeroAreRefusedAndHugeOnesCostOnlyWhatAMapCanHold) {
    TheaterPlan plan = Theater({Set("A", "A", 1, false), Set("B", "B", 2, false), Set("C", "C", 3, false)});
    TheaterWorld world(plan);
    std::string text = world.files.control_text();
    // Sets a key of a section, in place of its line when the section has one.
    auto set_key = [&](char const* section, char const* key, char const* value) {
        size_t const at = text.find(std::string("[") + section + "]");
        // ASSERT returns from the lambda alone, so the test goes on with the text unchanged after
        // a missing section.
        ASSERT_NE(at, std::string::npos) << section;
        size_t const body = text.find('\n', at) + 1;
        // In the last section find returns npos, the largest value, and min then gives the end of
        // the text.
        size_t const end = std::min(text.find("\n[", body), text.size());
        std::string const line = std::string(key) + "=" + value + "\n";
        // The search starts at the line feed that ends the section header, so a key on the first
        // line of the section is also found with its leading line feed.
        size_t const old = text.find("\n" + std::string(key) + "=", body - 1);
        // A match at or past the end belongs to a later section, so the key counts as missing here
        // and is inserted instead.
        if (old != std::string::npos && old < end) {
            // The length runs from the start of the line through its line feed, because the new
            // line brings its own.
            text.replace(old + 1, text.find('\n', old + 1) - old, line);
        } else {
            text.insert(body, line);
        }
    };
    set_key("TileSet0001", "TilesInSet", "-3");
    set_key("TileSet0002", "LastTilesInSet", "-5");
    world.tree.data_file(world.files.control_name, text);
    world.Read();
    // A count of -3 is taken as 0, so set 1 is empty and shares its start with set 2: 1 + 0 + 3 =
    // 4 tiles.
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 1, 4}));
    EXPECT_EQ(IsometricTileTypes.Count(), 4);
    // The refused old count of -5 leaves no insert behind, as if the set had given none.
    EXPECT_TRUE(Inserts().empty());
    EXPECT_NE(world.log.find("[TileSet0001] TilesInSet -3 is below zero"), std::string::npos) << world.log;
    EXPECT_NE(world.log.find("[TileSet0002] LastTilesInSet -5 is below zero"), std::string::npos)
        << world.log;
    // Two lines in all, so neither value is reported twice and nothing else is said.
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), '\n'), 2) << world.log;

    TheaterWorld huge(
        Theater({Set("A", "A", 1, false), Set("Big", "BIG", 2, false), Set("C", "C", 3, false)}));
    // The lambda set_key holds text by reference, so after this assignment it edits the control
    // file of the second world.
    text = huge.files.control_text();
    set_key("TileSet0001", "TilesInSet", "2000000000");
    set_key("TileSet0001", "LastTilesInSet", "1");
    // Without tile files to look for, what the count costs is the tile types alone.
    set_key("TileSet0001", "FileName", "NO/FILES");
    huge.tree.data_file(huge.files.control_name, text);
    huge.Read();
    // The big set starts at 1 and is cut to 65,534 tiles, ending at 65,535. Set C asked for 3 but
    // finds no numbers left, so its start equals the total.
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(IsometricTileTypes.Count(), 0xFFFF);
    // Older maps knew one tile of the set: the rest of the numbers were added since.
    EXPECT_EQ(Inserts(), (std::vector<std::pair<int, int>>{{2, 0xFFFF - 2}}));
    // One tile before the set and one old tile in it put the insert at 2. Number 1 stays, and 2
    // moves by 65,533 to 65,535.
    EXPECT_EQ(Tiles::Fixup_Tile_Type(1), 1);
    EXPECT_EQ(Tiles::Fixup_Tile_Type(2), 0xFFFF);
    EXPECT_NE(huge.log.find("[TileSet0001] TilesInSet 2000000000 passes"), std::string::npos) << huge.log;
    // Releases the 65,535 entries now, so the next test does not start with them.
    tv2test::Free_Theater();
}

// A set that claims 65,535 tiles with no file behind any of them costs the memory its numbers
// cost: a tile's record is made at its first use, with the values the control file gives it, and
// the tiles that do have files read as they did.
TEST(TheaterControl, TilesWithoutFilesCostNoRecordsUntilUsed) {
    auto big_theater = [](char const* count) {
        TileSetPlan big = Set("Big", "BIG", 2, false);
        TheaterPlan plan = Theater({Set("Clear", "CLEAR", 1), big, Set("After", "AFTER", 1)});
        // Held through a pointer, so the world can be handed out of the lambda without being
        // copied or moved itself.
        auto world = std::make_unique<TheaterWorld>(plan);
        std::string text = world->files.control_text();
        size_t const at = text.find("[TileSet0001]");
        // EXPECT is used because ASSERT contains a plain return, which a lambda returning a value
        // cannot have.
        EXPECT_NE(at, std::string::npos);
        size_t const body = text.find('\n', at) + 1;
        size_t const old = text.find("\nTilesInSet=", body - 1);
        // This edit lies at or behind body, so body is still the start of the section when the new
        // keys are inserted there.
        text.replace(old + 1, text.find('\n', old + 1) - old, std::string("TilesInSet=") + count + "\n");
        text.insert(body, "MarbleMadness=0\nToSnowTheater=7\nMorphable=yes\n");
        world->tree.data_file(world->files.control_name, text);
        return std::make_pair(std::move(world), text.size());
    };
    // The tile with a file, as a theater of two file-less tiles reads it.
    struct Seen {
        // Copies of the strings, since the tile they come from is freed before the comparison.
        std::string id, name, file;
        int width, height, variants;
        LandType land;
    };
    auto seen = [](Tiles& t) {
        // The data has to be fetched first, because the size of a demand-loaded tile is 0 until
        // its file has been read.
        t.Tile_Data();
        return Seen{t.IDName, t.Name, t.FileName, t.Width, t.Height, t.VariantCount, t.Land_Type(0)};
    };
    Seen expected;
    {
        auto small = big_theater("2");
        small.first->Read();
        ASSERT_EQ(IsometricTileTypes.Count(), 4);
        ASSERT_NE(IsometricTileTypes[0]->Tile_Data(), nullptr);
        expected = seen(*IsometricTileTypes[0]);
        // The small theater is freed before the big one is read, so that the counts taken next
        // start without its types.
        tv2test::Free_Theater();
    }

    auto big = big_theater("65535");
    // Later counts are compared with this one, which leaves out types that exist for other
    // reasons.
    int const types_before = AbstractTypes.Count();
    size_t peak = 0;
    {
        // The meter lives for the read alone, so the records made further down do not enter the
        // peak.
        tv2test::MemoryMeter meter;
        big.first->Read();
        peak = meter.peak();
    }
    // Allows 64 bytes for each byte of the control file plus 64 MiB. The count written in the file
    // is not part of the bound.
    size_t const limit = 64 * big.second + (size_t{64} << 20);
    EXPECT_LE(peak, limit) << "peak " << peak << " bytes for a control file of " << big.second;
    RecordProperty("peak_bytes", std::to_string(peak));
    // 65,535 numbers less the one before the set; the set after it gets none.
    ASSERT_EQ(IsometricTileTypes.Count(), 0xFFFF);
    EXPECT_EQ(Lookup(), (std::vector<int>{0, 1, 0xFFFF, 0xFFFF}));
    // The last set has a file too, but no number is left for its tile, so CLEAR01 is the one
    // record made.
    EXPECT_EQ(AbstractTypes.Count(), types_before + 1) << "one record: the tile with a file";

    // Names are found without making records.
    EXPECT_EQ(Tiles::From_Name("big40000"), 40000);
    EXPECT_EQ(Tiles::From_Name("BIG65534"), 65534);
    EXPECT_EQ(Tiles::From_Name("BIG65535"), ISOTILE_NONE);
    EXPECT_EQ(Tiles::From_Name("clear01"), 0);
    // Unchanged after four look-ups, two of which found tiles that have no record yet.
    EXPECT_EQ(AbstractTypes.Count(), types_before + 1);

    Seen const file_backed = seen(*IsometricTileTypes[0]);
    EXPECT_EQ(file_backed.id, expected.id);
    EXPECT_EQ(file_backed.id, "CLEAR01");
    EXPECT_EQ(file_backed.name, expected.name);
    EXPECT_EQ(file_backed.file, expected.file);
    EXPECT_EQ(file_backed.width, expected.width);
    EXPECT_EQ(file_backed.height, expected.height);
    EXPECT_EQ(file_backed.variants, expected.variants);
    EXPECT_EQ(file_backed.land, expected.land);

    // The 40,000th tile of the set: number 40,000, its marble tile at the same place in set 0.
    Tiles* const made = IsometricTileTypes[40000];
    // Indexing the list makes the record on first use, and the next line checks that a second use
    // returns the same object.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(IsometricTileTypes[40000], made) << "made once";
    EXPECT_EQ(made->ArrayIndex, 40000);
    EXPECT_STREQ(made->IDName, "BIG40000");
    EXPECT_STREQ(made->Name, "Big 40000");
    EXPECT_EQ(made->SetStart, 1);
    // The key named set 0, which starts at 0. This tile's place in its own set is 40,000 - 1 =
    // 39,999, and the sum is 39,999.
    EXPECT_EQ(made->MarbleMadness, 39999);
    EXPECT_EQ(made->NonMarbleMadness, 0xFFFF);
    // This key is kept as written and not turned from a set number into a tile number, unlike
    // MarbleMadness.
    EXPECT_EQ(made->ToSnowTheater, 7);
    EXPECT_EQ(made->ToTemperateTheater, -1);
    EXPECT_TRUE(made->IsMorphable);
    EXPECT_TRUE(made->IsAllowToPlace);
    EXPECT_TRUE(made->IsDemandLoad);
    EXPECT_STREQ(made->FileName, "");
    EXPECT_EQ(made->NextVariant, nullptr);
    EXPECT_EQ(made->VariantCount, 1);
    EXPECT_EQ(made->ConstructionTag, tv2test::EXPANSION ? 191 : 247);
    EXPECT_EQ(made->Tile_Data(), nullptr);
    EXPECT_EQ(made->Land_Type(0), LAND_CLEAR);
    // The record of CLEAR01 and the one just made.
    EXPECT_EQ(AbstractTypes.Count(), types_before + 2);
    // A late record joins the same lists as one made during the read, at their end, so freeing has
    // to find it there too.
    EXPECT_EQ(AbstractTypes[AbstractTypes.Count() - 1], made);
    EXPECT_NE(AbstractTypePtrTracker.ID(made), -1);
    EXPECT_NE(ObjectTypeClass::ObjectTypes.ID(made), -1);
    // A look-up among every object type finds an unmade tile and makes it.
    ObjectTypeClass* const found = ObjectTypeClass::From_Name("Big02");
    ASSERT_NE(found, nullptr);
    // Asking for "Big02" gave tile 2, and the next line shows that the look-up made one more
    // record.
    EXPECT_EQ(found, IsometricTileTypes[2]);
    EXPECT_EQ(AbstractTypes.Count(), types_before + 3);

    // Freed, the made records leave every list with the rest.
    tv2test::Free_Theater();
    EXPECT_EQ(IsometricTileTypes.Count(), 0);
    EXPECT_EQ(AbstractTypes.Count(), types_before);
    // The pointer made is dangling by now; it serves as an address to search for and is not
    // followed.
    EXPECT_EQ(AbstractTypePtrTracker.ID(made), -1);
    EXPECT_EQ(ObjectTypeClass::From_Name("BIG02"), nullptr);
}

// Freed together, the tile types leave every list they joined; a type that stays is still told of
// their end, and a head that is also the end of another's variants is freed once.
TEST(TheaterControl, FreeingTheTileTypesLeavesTheOthersTold) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    int const last = IsometricTileTypes.Count() - 1;
    ASSERT_GT(last, 1);
    Tiles& clear = world.Tile(0);
    ASSERT_NE(clear.NextVariant, nullptr);
    Tiles* end = &clear;
    while (end->NextVariant != nullptr) end = end->NextVariant;
    // Tile 52 has to have no variants of its own, so that joining it below ends the chain and
    // makes no loop.
    ASSERT_EQ(world.Tile(last).NextVariant, nullptr);
    // The last tile can now be reached twice, from the list and from the end of the first tile's
    // chain. Freeing along both ways would delete it twice.
    end->NextVariant = &world.Tile(last);
    // Addresses are gathered before the free and are afterwards compared without being followed.
    std::vector<AbstractClass const*> gone;
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        for (Tiles const* type = IsometricTileTypes[i]; type != nullptr; type = type->NextVariant) {
            // The joined tile turns up twice in this walk and is noted once.
            if (std::find(gone.begin(), gone.end(), type) == gone.end()) gone.push_back(type);
        }
    }
    // A variant of its own stays out of the list of tiles.
    Tiles outsider(0, 0, 0, "OUTSIDER", true);
    // This link runs from a type that stays to one that is freed, and it has to be null afterwards
    // instead of pointing at freed memory.
    outsider.NextVariant = &world.Tile(1);

    Free_Isometric_Tile_Types();
    EXPECT_EQ(IsometricTileTypes.Count(), 0);
    EXPECT_EQ(outsider.NextVariant, nullptr);
    auto holds_any_gone = [&](auto const& list) {
        for (int i = 0; i < list.Count(); ++i) {
            // The cast brings the elements of different lists to one base type, so the addresses
            // can be compared with those gathered.
            if (std::find(gone.begin(), gone.end(), static_cast<AbstractClass const*>(list[i])) != gone.end())
                return true;
        }
        return false;
    };
    EXPECT_FALSE(holds_any_gone(AbstractTypePtrTracker));
    EXPECT_FALSE(holds_any_gone(AbstractTypes));
    EXPECT_FALSE(holds_any_gone(ObjectTypeClass::ObjectTypes));
    // The type that stays is still listed, so the lists were not simply emptied.
    EXPECT_NE(AbstractTypePtrTracker.ID(&outsider), -1);
    EXPECT_NE(AbstractTypes.ID(&outsider), -1);
    tv2test::Free_Theater();
}

// A tile file that turns out to be no tile file is said once and not read again.
TEST(TheaterControl, ARefusedTileFileIsRememberedAsRefused) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    // The file can still be changed after Read because this tile is demand-loaded and has not been
    // opened yet.
    world.tree.data_file("ROCK01.HEA", "no tile file");
    Tiles& rock = world.Tile(52);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rock.Tile_Data(), nullptr);
    // Clearing the flag is what keeps the following calls from reading the file again.
    EXPECT_FALSE(rock.IsDemandLoad);
    EXPECT_EQ(rock.Tile_Data(), nullptr);
    EXPECT_EQ(rock.Cell_Record(0), nullptr);
    // The whole captured text is compared, so a second message from the later calls would fail
    // here. The 12 bytes are the length of the text written above.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "map: ROCK01.HEA: 12 bytes are no tile file; the tile has no images\n");
    tv2test::Free_Theater();
}

TEST(TheaterControl, FixupMovesNumbersPastInsertedTiles) {
    // Drops inserts left by an earlier theater, so the first cases run on an empty list and get
    // their numbers back unchanged.
    tv2test::Free_Theater();
    struct Case {
        int from, to;
    };
    for (Case c : {Case{0, 0}, Case{99, 99}, Case{100, 100}, Case{ISOTILE_NONE, ISOTILE_NONE}})
        EXPECT_EQ(Tiles::Fixup_Tile_Type(c.from), c.to) << "no records: " << c.from;
    Tiles::TileInsertTypes.Add(new Tiles::TileInsertType{100, 4});
    Tiles::TileInsertTypes.Add(new Tiles::TileInsertType{250, 2});
    // 249 passes the first position and becomes 253, while 250 passes both and becomes 250 + 4 + 2
    // = 256. The number for no tile is not moved, though it must go through the same call.
    for (Case c :
         {Case{99, 99}, Case{100, 104}, Case{249, 253}, Case{250, 256}, Case{ISOTILE_NONE, ISOTILE_NONE}})
        EXPECT_EQ(Tiles::Fixup_Tile_Type(c.from), c.to) << c.from;
    tv2test::Free_Theater();
}

TEST(TheaterControl, SetOptionsShadowCastersAndAnimations) {
    TileSetPlan cliffs = Set("Cliffs", "CLIFF", 2);
    cliffs.shadow_caster = true;
    cliffs.shadow_tiles = 1;
    cliffs.keys = {{"Morphable", "yes"},   {"AllowToPlace", "no"}, {"RequiredForRMG", "yes"},
                   {"ToSnowTheater", "7"}, {"MarbleMadness", "2"}, {"NonMarbleMadness", "9"}};
    TileSetPlan quiet = Set("Quiet", "QUIET", 1);
    quiet.shadow_caster = true;
    TileSetPlan mm = Set("Marble", "MARBLE", 3);
    TheaterWorld world(Theater({cliffs, quiet, mm}));
    // Animation keys stand in a section called by the set's name, and the number in Tile02 counts
    // from 01, so they belong to the second tile of the set.
    std::string text = world.files.control_text() +
                       "\r\n[Cliffs]\r\nTile02Anim=TILEFIRE\r\nTile02XOffset=5\r\nTile02ZAdjust=-3\r\n";
    world.tree.data_file(world.files.control_name, text);
    world.Read();
    Tiles& first = world.Tile(0);
    Tiles& second = world.Tile(1);
    EXPECT_TRUE(first.IsShadowCaster);
    EXPECT_FALSE(world.Tile(2).IsShadowCaster) << "ShadowTiles 0";
    EXPECT_EQ(Tiles::ShadowCasterTiles[0], 0);
    // The 2 stands at index 1, the ShadowTiles value of the first set, and equals its number of
    // tiles. The second set has the value 0 and adds nothing at index 0.
    EXPECT_EQ(Tiles::ShadowCasterTiles[1], 2);
    EXPECT_EQ(Tiles::ShadowCasterTiles[2], 0);
    EXPECT_TRUE(first.IsMorphable);
    EXPECT_FALSE(first.IsAllowToPlace);
    EXPECT_TRUE(first.IsRequiredForRMG);
    EXPECT_EQ(first.ToSnowTheater, 7);
    // Set numbers become the tile at the same place of that set; one past the sets names nothing.
    EXPECT_EQ(first.MarbleMadness, 3);
    EXPECT_EQ(second.MarbleMadness, 4);
    EXPECT_EQ(first.NonMarbleMadness, ISOTILE_NONE);
    EXPECT_EQ(first.TileAnim, -1);
    // ASSERT, because the next line uses the value as an index.
    ASSERT_NE(second.TileAnim, -1);
    AnimTypeClass* anim = AnimTypes[second.TileAnim];
    EXPECT_STREQ(anim->IDName, "TILEFIRE");
    EXPECT_EQ(second.TileXOffset, 5);
    EXPECT_EQ(second.TileZAdjust, -3);
    EXPECT_EQ(second.TileAttachesTo, -1);
    // Losing the animation type forgets it and keeps the offsets.
    second.Detach(anim, true);
    EXPECT_EQ(second.TileAnim, -1);
    EXPECT_EQ(second.TileXOffset, 5);
    delete anim;
}

TEST(TheaterControl, NamesThatLeaveTheFolderAreRefused) {
    // The string is ..\UP in the control file, a name that would lead out of the folder.
    TileSetPlan outside = Set("Outside", "..\\UP", 1);
    TileSetPlan slash = Set("Sub/Name", "SAFE", 1);
    TheaterWorld world(Theater({outside, slash}));
    world.Read();
    EXPECT_NE(world.log.find("FileName \"..\\UP\" is not a bare name"), std::string::npos) << world.log;
    // The tile keeps its number and loses its file name, so there is nothing to load later.
    EXPECT_STREQ(world.Tile(0).FileName, "");
    // A slash in the set name costs the set its name and not its file: the tile is called "No
    // Name" with its number, and SAFE01.HEA is still used.
    EXPECT_STREQ(world.Tile(1).Name, "No Name 01");
    EXPECT_STREQ(world.Tile(1).FileName, "SAFE01.HEA");
}

TEST(TheaterControl, EachEditionReadsItsOwnControlFile) {
    TheaterPlan other = fixtures::default_theater(!tv2test::EXPANSION);
    TheaterWorld world(other);
    world.Read();
    EXPECT_EQ(IsometricTileTypes.Count(), 0) << "the other edition's control file";
    // Without a control file there are no sets, and the table still has its one closing entry, a
    // total of 0.
    EXPECT_EQ(Lookup(), (std::vector<int>{0}));
    EXPECT_EQ(Tiles::ClearTile, -1);
}

#if TV2_EDITION_QM
// The sixth theater has no water, shores, cliffs or bridges, whatever its control file says.
TEST(TheaterControl, TheSixthTheaterHasNoWaterSets) {
    std::vector<TileSetPlan> sets;
    // With one tile to a set, set number and tile number are the same, so a key that was followed
    // would show up as its own value.
    for (int s = 0; s < 8; ++s) sets.push_back(Set("Any", "ANY", 1, false));
    TheaterPlan plan = Theater(sets, {{"ShorePieces", "0"},
                                      {"WaterSet", "1"},
                                      {"CliffSet", "2"},
                                      {"WaterCliffs", "3"},
                                      {"WaterBridge", "4"},
                                      {"BridgeSet", "5"},
                                      {"WoodBridgeSet", "6"},
                                      {"ClearTile", "7"}});
    // Root and extension come from the engine's table, so the files carry the names that theater 5
    // looks for.
    plan.root = Theaters[5].Root;
    plan.extension = Theaters[5].Extension;
    TheaterWorld world(plan);
    world.Read(true, 5);
    ASSERT_EQ(IsometricTileTypes.Count(), 8);
    // Followed, these keys would give 0 to 6. The -1 in all seven shows that they are dropped for
    // this theater.
    for (int* global : {&Tiles::ShorePieces, &Tiles::WaterSet, &Tiles::CliffSet, &Tiles::WaterCliffs,
                        &Tiles::WaterBridge, &Tiles::BridgeSet, &Tiles::TrainBridgeSet})
        EXPECT_EQ(*global, -1);
    // A key outside that group still counts here, so the control file itself was read.
    EXPECT_EQ(Tiles::ClearTile, 7);
    world.Read(true, 0);
    // The second read also drops the eight types of the first, even though it finds no control
    // file of its own.
    EXPECT_EQ(IsometricTileTypes.Count(), 0) << "theater 0 has another control file";
}
#endif

TEST(TheaterControl, WithoutDemandLoadingTheFilesAreReadAtOnce) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION), TheaterWorld::PACKED);
    world.Read(false);
    EXPECT_EQ(IsometricTileTypes.Count(), 53);
    Tiles& rock = world.Tile(52);
    EXPECT_FALSE(rock.IsDemandLoad);
    // The file name is empty once the data is there, since nothing is left to load by name.
    EXPECT_STREQ(rock.FileName, "");
    ASSERT_NE(rock.ImageData, nullptr);
    // The type points at bytes it did not allocate itself, so they are not its own to free.
    EXPECT_FALSE(rock.ImageAllocated);
    EXPECT_EQ(rock.Width, 2);
    EXPECT_EQ(world.Tile(0).VariantCount, 3);
    ASSERT_NE(world.Tile(0).NextVariant->ImageData, nullptr);
    // The same theater again finds the converted blocks and leaves them as they are.
    unsigned char const* block = rock.Tile_Data();
    // 32 bytes are the 16 of the header and the offset table, 4 bytes for each of the 2 * 2 slots.
    // A second conversion would change the table.
    std::vector<unsigned char> converted(block, block + 32);
    world.Read(false);
    // The same address comes back, so this read works on bytes that have been converted before.
    ASSERT_EQ(world.Tile(52).Tile_Data(), block);
    EXPECT_EQ(std::vector<unsigned char>(block, block + 32), converted);
    EXPECT_EQ(world.Tile(52).Land_Type(0), LAND_ROCK);
}

// ---- Tile files. ----

uint32_t Slot(std::vector<unsigned char> const& file, int slot) {
    uint32_t value;
    std::memcpy(&value, file.data() + 16 + 4 * slot, 4);
    return value;
}

// Overwrites four bytes in the machine's byte order; at has to leave room for them.
void Put32(std::vector<unsigned char>& file, size_t at, int32_t value) {
    std::memcpy(file.data() + at, &value, 4);
}

TEST(TileFile, OffsetsBecomeSlotRelativeOnce) {
    std::vector<unsigned char> file = fixtures::tile_file(One_Cell());
    ASSERT_EQ(file.size(), 972u);
    // A file with one slot has its first record at 16 + 4 = 20, counted from the start of the
    // file.
    ASSERT_EQ(Slot(file, 0), 20u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Check_Tile_File(file.data(), file.size(), "ONE.HEA"));
    // The slot itself lies at 16, so an offset of 20 from the file start is 4 from the slot. The
    // top bit marks it as converted.
    EXPECT_EQ(Slot(file, 0), 4u | 0x80000000u);
    // The second check has to see that bit and leave the slot alone; taken for a file offset, the
    // 4 would point into the header.
    EXPECT_TRUE(Check_Tile_File(file.data(), file.size(), "ONE.HEA"));
    EXPECT_EQ(Slot(file, 0), 4u | 0x80000000u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every hostile file is read as far as it is sound, with one line naming it.
TEST(TileFile, HostileFilesKeepWhatIsSound) {
    TileCellPlan cell;
    cell.depth = true;
    cell.extra_width = 10;
    cell.extra_height = 4;
    TilePlan two;
    two.width = 2;
    two.height = 1;
    two.slots = {cell, cell};
    std::vector<unsigned char> const good = fixtures::tile_file(two);
    // Read from the untouched file, where the slot still holds an offset from the file start. The
    // cases below use it to reach single fields of the second record.
    size_t const second = Slot(good, 1);
    struct Case {
        char const* what;
        std::function<void(std::vector<unsigned char>&)> harm;
        int width;  // the header's afterwards
        int record; // slots left with records
    };
    // The first case is unharmed and keeps both records. A harmed width, height or table costs the
    // whole tile and leaves a width of 0, and harm to one record leaves the other. The table fills
    // bytes 16 to 23, so a first record at 20 would lie on slot 1. A file cut to 20 bytes holds
    // one slot of two.
    std::vector<Case> cases = {
        {"sound", [](std::vector<unsigned char>&) {}, 2, 2},
        {"width 256", [](std::vector<unsigned char>& f) { Put32(f, 0, 256); }, 0, 0},
        {"negative height", [](std::vector<unsigned char>& f) { Put32(f, 4, -1); }, 0, 0},
        {"offset table past the end", [](std::vector<unsigned char>& f) { f.resize(20); }, 0, 0},
        {"record past the end", [](std::vector<unsigned char>& f) { Put32(f, 20, int32_t(f.size() - 100)); },
         2, 1},
        {"record inside the table", [](std::vector<unsigned char>& f) { Put32(f, 20, 8); }, 2, 1},
        // Rewriting the later slot would change the record's header after it was checked.
        {"record over a later slot", [](std::vector<unsigned char>& f) { Put32(f, 16, 20); }, 2, 1},
        {"depth outside", [=](std::vector<unsigned char>& f) { Put32(f, second + 12, 1 << 30); }, 2, 1},
        {"extra 0 wide", [=](std::vector<unsigned char>& f) { Put32(f, second + 28, 0); }, 2, 1},
        {"extra 256 high", [=](std::vector<unsigned char>& f) { Put32(f, second + 32, 256); }, 2, 1},
        {"extra past the end",
         [=](std::vector<unsigned char>& f) { Put32(f, second + 8, int32_t(f.size())); }, 2, 1},
        {"cut short", [](std::vector<unsigned char>& f) { f.resize(f.size() - 1); }, 2, 1},
    };
    for (Case const& c : cases) {
        // A fresh copy for each case, as both the harm and the check write into it.
        std::vector<unsigned char> file = good;
        c.harm(file);
        testing::internal::CaptureStderr();
        // The result is true even when everything was refused: the file then counts as a tile
        // without cells. False is left for a file too short for a header, tested at the end.
        EXPECT_TRUE(Check_Tile_File(file.data(), file.size(), "HARM.HEA")) << c.what;
        std::string const log = testing::internal::GetCapturedStderr();
        int32_t width;
        std::memcpy(&width, file.data(), 4);
        EXPECT_EQ(width, c.width) << c.what;
        int records = 0;
        // The height is 1, so the width is the number of slots. A refused file has a width of 0,
        // and its table, which may be cut off, is not read.
        for (int s = 0; s < width; ++s) records += (Slot(file, s) & 0x80000000u) != 0;
        EXPECT_EQ(records, c.record) << c.what;
        bool const harmed = c.width != 2 || c.record != 2;
        // One line for each harmed file and none for the sound one.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), harmed ? 1 : 0) << c.what << ": " << log;
        if (harmed) {
            EXPECT_NE(log.find("HARM.HEA"), std::string::npos) << c.what;
        }
        // A converted file stays as it is when checked again.
        std::vector<unsigned char> const once = file;
        // What the second check prints is caught and dropped; the test is about the bytes staying
        // the same.
        testing::internal::CaptureStderr();
        Check_Tile_File(file.data(), file.size(), "HARM.HEA");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(file, once) << c.what;
    }
    // One byte less than the 16-byte header.
    std::vector<unsigned char> tiny(15, 0);
    EXPECT_FALSE(Check_Tile_File(tiny.data(), tiny.size(), "TINY.HEA"));
}

TEST(TileFile, ATypeWithoutSoundDataAnswersNothing) {
    tv2test::Free_Theater();
    Tiles type(0, 191, 0, "LOOSE01", false);
    std::vector<unsigned char> tiny(12, 0);
    // 12 bytes cannot hold a header, so nothing is attached and the type stays without data for
    // the checks below.
    EXPECT_FALSE(type.Attach_Tile_Data(tiny.data(), int(tiny.size()), false));
    EXPECT_EQ(type.Tile_Data(), nullptr);
    EXPECT_EQ(type.Cell_Record(0), nullptr);
    EXPECT_EQ(type.Land_Type(0), LAND_CLEAR);
    EXPECT_FALSE(type.Is_Tile_Index_Valid(0, false));
    int w = -1, h = -1;
    EXPECT_FALSE(type.Get_Tile_Pixel_Dimensions(0, w, h));
    // The list ends with the cell 0x7FFF, 0x7FFF, so finding it first means that no cell is
    // occupied.
    EXPECT_EQ(type.Occupy_List()[0], Cell(0x7FFF, 0x7FFF));
}

// ---- Queries. ----

TEST(TileQueries, CellsAnswerLandRampAndPlace) {
    TileCellPlan clear, road, tunnel;
    clear.terrain = 13;
    road.terrain = 12;
    tunnel.terrain = 5;
    tunnel.ramp = 7;
    tunnel.randomized = true;
    TilePlan tile;
    tile.width = 2;
    tile.height = 2;
    // An empty slot is a hole. Slots run row by row, so with a width of 2, slot 1 is cell (1, 0)
    // and slot 2 is cell (0, 1).
    tile.slots = {std::nullopt, clear, road, std::nullopt};
    std::vector<unsigned char> holes = fixtures::tile_file(tile);
    tile.slots = {clear, road, tunnel, std::nullopt};
    std::vector<unsigned char> full = fixtures::tile_file(tile);
    tv2test::Free_Theater();
    // Made after both buffers, so it is destroyed before them and its data stays in place for as
    // long as it exists.
    Tiles type(0, 191, 0, "QUERY01", false);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(type.Attach_Tile_Data(holes.data(), int(holes.size()), false));
    testing::internal::GetCapturedStderr();
    Cell const* list = type.Occupy_List();
    EXPECT_EQ(list[0], Cell(1, 0));
    EXPECT_EQ(list[1], Cell(0, 1));
    // Two of the four slots have records, so the end mark is the third entry.
    EXPECT_EQ(list[2], Cell(0x7FFF, 0x7FFF));

    // Attaching other data to the same type has to renew the list of cells as well, which the last
    // check shows with three cells before the end mark.
    ASSERT_TRUE(type.Attach_Tile_Data(full.data(), int(full.size()), false));
    EXPECT_EQ(type.Land_Type(0), LAND_CLEAR);
    EXPECT_EQ(type.Land_Type(1), LAND_ROAD);
    EXPECT_EQ(type.Land_Type(2), LAND_TUNNEL);
    EXPECT_EQ(type.Land_Type(3), LAND_CLEAR) << "a hole";
    // The tile has 2 * 2 = 4 slots, so 5 is taken as 5 - 4 = 1, the road cell.
    EXPECT_EQ(type.Land_Type(5), LAND_ROAD) << "sub-tiles wrap";
    EXPECT_EQ(type.Land_Type(4), type.Land_Type(0));
    // This query does not wrap: 4 is past the last slot and is invalid, while Land_Type above
    // answers the same number as slot 0.
    EXPECT_FALSE(type.Is_Tile_Index_Valid(4, false));
    EXPECT_TRUE(type.Is_Tile_Index_Valid(2, false));
    EXPECT_FALSE(type.Is_Tile_Index_Valid(3, false));
    EXPECT_EQ(type.Ramp_Type(2), 7);
    EXPECT_TRUE(type.Is_Randomized(2));
    EXPECT_FALSE(type.Is_Randomized(1));
    EXPECT_EQ(type.Occupy_List()[3], Cell(0x7FFF, 0x7FFF));
}

TEST(TileQueries, TheDefaultTheatersTerrainAndRamps) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    EXPECT_EQ(world.Tile(18).Land_Type(0), LAND_WATER);
    EXPECT_EQ(world.Tile(1).Land_Type(0), LAND_ROUGH);
    // The 20 tiles of the ramp set, numbers 32 to 51, carry the ramps 1 to 20, so ramp 0 is left
    // for flat cells.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(world.Tile(32 + k).Ramp_Type(0), k + 1) << k;
    Tiles& rock = world.Tile(52);
    EXPECT_TRUE(rock.Is_Randomized(2));
    // The fourth slot of this 2 by 2 tile is a hole, which is why its cell list below ends after
    // three entries.
    EXPECT_FALSE(rock.Is_Tile_Index_Valid(3, true));
    Cell const* list = rock.Occupy_List();
    EXPECT_EQ(list[0], Cell(0, 0));
    EXPECT_EQ(list[2], Cell(0, 1));
    EXPECT_EQ(list[3], Cell(0x7FFF, 0x7FFF));
}

TEST(TileQueries, VariantsAreCountedRound) {
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    Tiles& clear = world.Tile(0);
    EXPECT_EQ(clear.Next_Tile_From_Set(0), &clear);
    EXPECT_EQ(clear.Next_Tile_From_Set(1), clear.NextVariant);
    // The number is taken round the chain of three: 5 leaves 2, the second variant, and 3 leaves
    // 0, the tile itself.
    EXPECT_EQ(clear.Next_Tile_From_Set(5), clear.NextVariant->NextVariant);
    EXPECT_EQ(clear.Next_Tile_From_Set(3), &clear);
    // A tile without variants is a chain of one, so it gets itself back for 4.
    EXPECT_EQ(world.Tile(1).Next_Tile_From_Set(4), &world.Tile(1));
}

TEST(TileQueries, PlacedTileObjectsOfATypeWithoutData) {
    tv2test::Free_Theater();
    Tiles type(0, 191, 0, "PLACE01", false);
    ObjectClass* made = type.Create_One_Of(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Fetch_RTTI(), RTTI_ISOTILE);
    EXPECT_EQ(made->Class_Of(), &type);
    // The object is made but not yet on the map.
    EXPECT_TRUE(made->IsInLimbo);
    // Without a tile file nothing is laid, and the object made for the cell stays listed.
    EXPECT_FALSE(type.Create_And_Place(Cell(3, 3), nullptr));
    // One object from Create_One_Of and one from the failed placing. Both are deleted from the
    // front of the list until it is empty, which has to happen while type still exists, as they
    // refer to it.
    EXPECT_EQ(IsometricTiles.Count(), 2);
    while (IsometricTiles.Count() > 0) delete IsometricTiles[0];
    EXPECT_EQ(type.Fetch_RTTI(), RTTI_ISOTILETYPE);
    CLSID id;
    EXPECT_EQ(type.GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_IsometricTileTypeClass);
}

} // namespace
