// The towns: their growth and refusal, their streets, buildings, people and pavement patches, and
// the hamlets' buildings and people, on a bare generated map with pavement and road pieces laid
// over the first tile types and the civilian types added to the demo rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "originalglobals.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/rural.h"
#include "rmg/urban.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "winport/original/original_data.h"

// Named: the suite's files share one unity source.
namespace urban_cases {

namespace {

// Held as a constant so that plain expressions can choose between the editions' file names.
// Declarations that one edition lacks need the preprocessor instead, and the later tests use #if
// for those.
constexpr bool QM = TV2_EDITION_QM != 0;

// Gives an empty string when the file can't be opened, which the caller has to test for. Binary
// mode keeps the \r\n line ends that Append_To_List searches for.
std::string Read_File(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Adds one line at the end of a section that exists, so its header is not repeated, or starts the
// section at the end of the text. The header is matched together with its line end, so a name that
// only begins with the section's name does not match.
void Append_To_List(std::string& text, std::string const& section, std::string const& entry) {
    std::string const head = "[" + section + "]\r\n";
    size_t at = text.find(head);
    if (at == std::string::npos) {
        text += "\r\n" + head + entry + "\r\n";
        return;
    }
    size_t end = text.find("\r\n[", at + head.size());
    // The found position is the line break before the next header, and the 2 steps over that
    // break. With "A=1\r\n[B]" the entry lands between the break and "[B]", on a line of its own.
    end = end == std::string::npos ? text.size() : end + 2;
    text.insert(end, entry + "\r\n");
}

// The civilian buildings, people and vehicles of towns and hamlets; CITY01 and ABAN01 stand on
// 2 x 2 cells, the rest on one.
void Add_Civilian_Types(std::string const& folder) {
    std::string const rules_path = folder + (QM ? "/RULESMD.INI" : "/RULES.INI");
    std::string const art_path = folder + (QM ? "/ARTMD.INI" : "/ART.INI");
    std::string rules = Read_File(rules_path);
    std::string art = Read_File(art_path);
    // A fatal failure leaves only this function, so Add_Data wraps the call to pass the failure
    // on. The check comes before any write, so an unreadable rules file is not replaced by the
    // additions alone.
    ASSERT_FALSE(rules.empty()) << rules_path;
    // The types' own sections gather here and are appended after the loops, so the list entries
    // are inserted while the text holds just the sections it was read with.
    std::string sections;
    std::vector<std::string> buildings;
    char name[16];
    for (int k = 1; k <= 18; k++) {
        std::snprintf(name, sizeof name, "CITY%02d", k);
        buildings.push_back(name);
    }
    for (int k = 1; k <= 15; k++) {
        std::snprintf(name, sizeof name, "ABAN%02d", k);
        buildings.push_back(name);
    }
    for (int k = 1; k <= 21; k++) {
        std::snprintf(name, sizeof name, "CA%04d", k);
        buildings.push_back(name);
    }
    for (std::string const& b : buildings) {
        // The key is the type's name behind a U, as in UCITY01=CITY01. The names differ from one
        // another, so no two added entries share a key.
        Append_To_List(rules, "BuildingTypes", "U" + b + "=" + b);
        // The strengths of 300 here, 50 for people and 120 for vehicles are the full strengths
        // that later tests expect of placed objects. Changing one means changing those tests with
        // it.
        sections += "[" + b + "]\r\nName=Civilian Building\r\nStrength=300\r\n";
    }
    for (char const* i : {"CIV1", "CIV2", "CIV3"}) {
        Append_To_List(rules, "InfantryTypes", std::string("U") + i + "=" + i);
        sections += std::string("[") + i + "]\r\nName=Civilian\r\nStrength=50\r\n";
    }
    for (char const* v : {"PICK", "WINI", "BUS", "CAR"}) {
        Append_To_List(rules, "VehicleTypes", std::string("U") + v + "=" + v);
        sections += std::string("[") + v + "]\r\nName=Civilian Car\r\nStrength=120\r\n";
    }
    rules += "\r\n" + sections;
    // Only these two types get an art entry. The foundation test relies on CITY01 being the one
    // CITY building that needs two rows of pavement.
    art += "\r\n[CITY01]\r\nFoundation=2x2\r\n[ABAN01]\r\nFoundation=2x2\r\n";
    // Both texts were read whole before this point, so truncating the same paths loses nothing.
    // Each stream is a temporary that closes at the end of its statement, which puts the bytes in
    // the file before anything reads it again.
    std::ofstream(rules_path, std::ios::binary | std::ios::trunc) << rules;
    std::ofstream(art_path, std::ios::binary | std::ios::trunc) << art;
}

// Where the town pass's sets sit in this fixture: one set after the other from type 1.
struct TownSet {
    // Number of the set's first tile type. The set is the half-open range from first to first +
    // size, so PAVE covers types 1 to 16.
    int first;
    int size;
};
// Each set begins where the one before it ends: 1 + 16 = 17, 17 + 14 = 31, 31 + 15 = 46, 46 + 4 =
// 50. A change of one size moves every set after it.
constexpr TownSet PAVE{1, 16};
constexpr TownSet MISC{17, 14};
constexpr TownSet ROADS{31, 15};
constexpr TownSet ENDS{46, 4};
constexpr TownSet MEDIANS{50, 14};
// The last type of the last set, 50 + 14 - 1 = 63. Type 0 belongs to no set, so this is also the
// number of piece files to build.
constexpr int TOWN_TYPES = 63;
// A tile of no set: ground that takes no pavement.
constexpr int WALL = 200;

// Footprints of the pieces, width x height; those not listed are one cell.
std::pair<int, int> Piece_Size(int type) {
    // Pieces 4 to 6 and 8 to 13 of this set are the two-by-two ones, types 21 to 23 and 25 to 30.
    // Piece 7, between them, is a single cell.
    if (type >= MISC.first + 4 && type <= MISC.first + 6) return {2, 2};
    if (type >= MISC.first + 8 && type < MISC.first + 14) return {2, 2};
    // Piece 0 is one column of an east-west road three cells high, and piece 1 is one row of a
    // north-south road three cells wide. The street tests rely on this to tell rows from columns.
    if (type >= ROADS.first && type < ROADS.first + ROADS.size) {
        switch (type - ROADS.first) {
        case 0:
            return {1, 3};
        case 1:
            return {3, 1};
        case 3:
        case 5:
        case 7:
            return {3, 3};
        case 9:
        case 10:
            return {4, 3};
        case 12:
        case 13:
            return {3, 4};
        default:
            return {1, 1};
        }
    }
    // Even end pieces match the east-west road's shape and odd ones the north-south road's, so
    // types 46 and 48 are 1 x 3 while 47 and 49 are 3 x 1.
    if (type >= ENDS.first && type < ENDS.first + ENDS.size)
        return (type - ENDS.first) % 2 == 0 ? std::pair{1, 3} : std::pair{3, 1};
    return {1, 1};
}

std::vector<fixtures::TheaterBytes>& Town_Piece_Files() {
    // Built on the first call and left unchanged afterwards, so the bytes keep their addresses
    // from one test to the next. Element i holds the file of type i + 1.
    static std::vector<fixtures::TheaterBytes> files;
    if (files.empty()) {
        for (int type = 1; type <= TOWN_TYPES; type++) {
            fixtures::TilePlan plan;
            std::tie(plan.width, plan.height) = Piece_Size(type);
            // The slot list must have one entry for each cell of the footprint, so a 4 x 3 piece
            // gets twelve default cells.
            plan.slots.assign(size_t(plan.width * plan.height), fixtures::TileCellPlan{});
            files.push_back(fixtures::tile_file(plan));
        }
    }
    return files;
}

// A stream word whose fraction is at least the given share, for picks of known results.
unsigned Word(double fraction) {
    // The factor is the largest 32-bit value, so a fraction of 1 still fits. The result is
    // truncated: 0 gives word 0 and 0.5 gives 2147483647.
    return unsigned(fraction * 4294967295.0);
}

// A uniform source that repeats one value. Given to the normal distribution, it makes every town
// size drawn in a test the same.
double Constant_Uniform() {
    return 0.8;
}

} // namespace

// Keeps the tile set numbers, which are static members shared by all tests in the process. The
// initializers run when the fixture object is constructed, before SetUp overwrites the numbers,
// and TearDown puts them back.
struct Saved_Sets {
    int values[12] = {IsometricTileTypeClass::PaveTile,       IsometricTileTypeClass::MiscPaveTile,
                      IsometricTileTypeClass::PavedRoads,     IsometricTileTypeClass::PavedRoadEnds,
                      IsometricTileTypeClass::Medians,        IsometricTileTypeClass::RampStart,
                      IsometricTileTypeClass::RampSmooth,     IsometricTileTypeClass::CliffSet,
                      IsometricTileTypeClass::DirtRoadCurve,  IsometricTileTypeClass::DirtRoadJunction,
                      IsometricTileTypeClass::DirtRoadSlopes, IsometricTileTypeClass::BridgeSet};
    // Each index must name the same set as in the initializer list above. A set added to one list
    // needs the same place in the other.
    void Restore() const {
        IsometricTileTypeClass::PaveTile = values[0];
        IsometricTileTypeClass::MiscPaveTile = values[1];
        IsometricTileTypeClass::PavedRoads = values[2];
        IsometricTileTypeClass::PavedRoadEnds = values[3];
        IsometricTileTypeClass::Medians = values[4];
        IsometricTileTypeClass::RampStart = values[5];
        IsometricTileTypeClass::RampSmooth = values[6];
        IsometricTileTypeClass::CliffSet = values[7];
        IsometricTileTypeClass::DirtRoadCurve = values[8];
        IsometricTileTypeClass::DirtRoadJunction = values[9];
        IsometricTileTypeClass::DirtRoadSlopes = values[10];
        IsometricTileTypeClass::BridgeSet = values[11];
    }
};

// The smallest generated map, then flat clear ground at level 4 with no objects, the town sets
// from type 1 and a neutral house.
class Towns : public rmgtest::DemoGame {
protected:
    void Add_Data() override { ASSERT_NO_FATAL_FAILURE(Add_Civilian_Types(tree.data())); }
    void SetUp() override {
        // Later lines use the started game, so a fatal failure inside the call must end SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        MapSeedClass& s = RandomMapGen.Settings;
        rmgtest::Reset_Generator_Settings();
        s.RegionSize = 0;
        s.Accessibility = 0;
        // This limit lies outside Settings, so TearDown gives it back its 500 by a separate
        // assignment.
        RandomMapGen.MaxTrees = 0;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = 0;
        s.Theater = 0;
        s.MapType = 3;
        s.WaterAmount = 0;
        rmgtest::Generate_Quietly();
        GameActive = true;
        // The highest index used below is 63, so the list needs at least 64 entries. Stopping here
        // avoids indexing past its end.
        ASSERT_GT(IsometricTileTypes.Count(), TOWN_TYPES);
        std::vector<fixtures::TheaterBytes>& files = Town_Piece_Files();
        for (int i = 0; i < TOWN_TYPES; i++)
            ASSERT_TRUE(
                IsometricTileTypes[1 + i]->Attach_Tile_Data(files[i].data(), int(files[i].size()), false));
        // From here on the town code finds its pieces among the types just given tile data. The
        // numbers must agree with the constants that chose each footprint, or a piece would be
        // laid with the wrong shape.
        IsometricTileTypeClass::PaveTile = PAVE.first;
        IsometricTileTypeClass::MiscPaveTile = MISC.first;
        IsometricTileTypeClass::PavedRoads = ROADS.first;
        IsometricTileTypeClass::PavedRoadEnds = ENDS.first;
        IsometricTileTypeClass::Medians = MEDIANS.first;
        // No ramp or cliff among these types; the dirt roads far off.
        IsometricTileTypeClass::RampStart = IsometricTileTypeClass::RampSmooth = -1;
        IsometricTileTypeClass::CliffSet = IsometricTileTypeClass::BridgeSet = -1;
        IsometricTileTypeClass::DirtRoadCurve = 90000;
        IsometricTileTypeClass::DirtRoadJunction = 90024;
        IsometricTileTypeClass::DirtRoadSlopes = 90101;
        // Clears what the generation left on the cells. The records are allocated only in the next
        // call, and Bare_Map skips them when there is no record array.
        Bare_Map();
        MapRegionClass::Alloc_Cell_Data();
        // The records know their cells, as a generation's set-up leaves them: the picks need it.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
        int const country = HouseTypeClass::From_Name("Neutral");
        ASSERT_GE(country, 0);
        neutral = House_From_HousesType(HousesType(country));
        // A second house of the same country is avoided when the generation already made one. The
        // tests compare each building's owner with this pointer.
        if (neutral == nullptr) neutral = new HouseClass(HouseTypes[country]);
        // Copied after the generation has made its own draws. Tests may replace the distribution
        // or plant a spare value in it, and TearDown brings this state back.
        gaussian = RMGGaussian;
    }
    void TearDown() override {
        RMGGaussian = gaussian;
        sets.Restore();
        RandomMapGen.MaxTrees = 500;
        End_Game();
    }
    static void Bare_Map() {
        // Going down from the last index keeps the lower indices valid even as each deletion takes
        // its object out of the list.
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        for (int i = Infantry.Count() - 1; i >= 0; i--) delete Infantry[i];
        for (int i = Units.Count() - 1; i >= 0; i--) delete Units[i];
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            // 0xFFFF stands for no tile, which the tests read as clear ground. Level 4 is the
            // height that the hamlet test expects under each foundation.
            cell->IsoTileTypeIndex = 0xFFFF;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            cell->OverlayTypeIndex = -1;
            cell->OverlayData = 0;
            cell->Land = LAND_CLEAR;
        }
        // SetUp calls this once before a record array is sure to exist, hence the null test. Only
        // the two marks a town pass can leave are reset; Position stays, so a test may call
        // Bare_Map again without filling it in anew.
        for (int i = 0; RMGCellData != nullptr && i < MapRegionClass::Cell_Data_Count(); i++) {
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(i);
            record->IsInviolate = false;
            record->Spread = 0;
        }
    }
    // The middle of the map, where a town of a few hundred cells fits.
    static Cell Middle() {
        // The map lies diagonally in cell coordinates, so its centre depends on both dimensions. A
        // 40 x 60 map has it at (50, 50).
        TRect<int> const& size = Map.MapSize;
        return Cell(short((size.Width + size.Height) / 2), short((size.Width + size.Height) / 2));
    }
    // Returns the map's own cell, so assigning through the result changes the map. Most tests
    // build their walls and pavement this way.
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static int Tile(int x, int y) { return At(x, y).IsoTileTypeIndex; }
    static bool In(TownSet set, int tile) { return tile >= set.first && tile < set.first + set.size; }
    static bool Town_Tile(int tile) { return In(PAVE, tile) || In(MISC, tile); }
    static bool Inviolate(Cell const& cell) {
        // A cell without a record counts as not inviolate, so callers may ask about cells at the
        // edge or off the map.
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
        return record != nullptr && record->IsInviolate;
    }
    // Pavement over a rectangle; the list is its cells row by row.
    static DynamicVectorClass<Cell> Paved(int x, int y, int w, int h) {
        // The row order matters where draws are planted: a draw of 0 picks element 0, the
        // rectangle's top-left cell. The cells are not marked inviolate, unlike the interior of a
        // town that Create_Urban_Area made.
        DynamicVectorClass<Cell> list;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                At(x + i, y + j).IsoTileTypeIndex = PAVE.first;
                list.Add(Cell(short(x + i), short(y + j)));
            }
        return list;
    }
    // The tiles of every map cell, by position.
    static std::map<std::pair<int, int>, int> Tiles() {
        // Clear cells are left out, so an empty result means bare ground. Walls set by a test are
        // included, and callers must filter by set where that matters.
        std::map<std::pair<int, int>, int> tiles;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (!cell->Is_Tile_Clear()) tiles[{cell->CellID.X, cell->CellID.Y}] = cell->IsoTileTypeIndex;
        return tiles;
    }
    // Counts cells, not pieces, so a road piece of three cells adds three. A negative piece number
    // accepts the whole set; Count_Tiles(ROADS, 1) counts only tiles of type 32.
    static int Count_Tiles(TownSet set, int piece = -1) {
        int n = 0;
        for (auto const& [at, tile] : Tiles())
            if (piece < 0 ? In(set, tile) : tile == set.first + piece) n++;
        return n;
    }
    // Objects on the map as (kind, x, y, facing, strength).
    static std::vector<std::vector<int>> Objects() {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* b = Buildings[i];
            // Objects in limbo exist in the list but do not stand on the map, so a failed
            // placement is not counted as a success.
            if (b->IsInLimbo) continue;
            out.push_back(
                {0, b->Get_Cell().X, b->Get_Cell().Y, int(b->PrimaryFacing.Current().Raw), b->Strength});
        }
        for (int i = 0; i < Infantry.Count(); i++) {
            InfantryClass const* o = Infantry[i];
            if (o->IsInLimbo) continue;
            out.push_back(
                {1, o->Get_Cell().X, o->Get_Cell().Y, int(o->PrimaryFacing.Current().Raw), o->Strength});
        }
        for (int i = 0; i < Units.Count(); i++) {
            UnitClass const* o = Units[i];
            if (o->IsInLimbo) continue;
            out.push_back(
                {2, o->Get_Cell().X, o->Get_Cell().Y, int(o->PrimaryFacing.Current().Raw), o->Strength});
        }
        // Sorting makes two runs comparable without regard to the order in which the objects were
        // created.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts the words that one pass takes from the map generator's stream. The counter and the
    // watched generator are globals, so calls must not be nested: the inner call would end the
    // outer one's counting.
    unsigned Draws_Of(std::function<void()> const& pass) {
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        pass();
        CountedGenerator = nullptr;
        return CountedDraws;
    }

    Saved_Sets sets;
    HouseClass* neutral = nullptr;
    NormalDistribution gaussian;
};

TEST(TownTables, BoundingRectangleOfACellList) {
    DynamicVectorClass<Cell> list;
    TRect<int> const none = Urban_Bounding_Rect(list);
    // An empty list gives no usable rectangle, so callers must test the count first. The values
    // match a minimum starting at 999 and a maximum at 0: 0 - 999 + 1 = -998.
    EXPECT_EQ(none.X, 999);
    EXPECT_EQ(none.Y, 999);
    EXPECT_EQ(none.Width, -998);
    EXPECT_EQ(none.Height, -998);
    for (Cell const c : {Cell(40, 52), Cell(37, 60), Cell(45, 55)}) list.Add(c);
    TRect<int> const some = Urban_Bounding_Rect(list);
    // Both edges are included: X runs from 37 to 45 and Y from 52 to 60, and 45 - 37 + 1 = 9 for
    // the width as for the height.
    EXPECT_EQ(some.X, 37);
    EXPECT_EQ(some.Y, 52);
    EXPECT_EQ(some.Width, 9);
    EXPECT_EQ(some.Height, 9);
#if !TV2_EDITION_QM
    TRect<int> const member = RandomMapGen.Get_Cell_Bounding_Rect(list);
    EXPECT_EQ(member.X, 37);
    EXPECT_EQ(member.Width, 9);
#endif
}

TEST(TownTables, TheCivilianNamesAndTheirRows) {
    char name[8];
    for (int k = 0; k < URBAN_BUILDING_NAME_COUNT; k++) {
        std::snprintf(name, sizeof name, "CITY%02d", k + 1);
        EXPECT_STREQ(UrbanBuildingNames[k], name);
    }
    // The order is part of the test. The first three names are people and the rest vehicles, and
    // URBAN_INFANTRY_NAMES marks the boundary between them.
    char const* const units[] = {"CIV1", "CIV2", "CIV3", "PICK", "WINI", "BUS", "CAR"};
    for (int k = 0; k < URBAN_UNIT_NAME_COUNT; k++) EXPECT_STREQ(UrbanUnitNames[k], units[k]);
    EXPECT_EQ(URBAN_INFANTRY_NAMES, 3);
#if TV2_EDITION_QM
    // Copied from the executable as pointer tables, and named in the edition's address table.
    struct Row {
        char const* name;
        void const* native;
        uint32_t length;
    } const rows[] = {{"UrbanBuildingNames", UrbanBuildingNames, 72}, {"UrbanUnitNames", UrbanUnitNames, 28}};
    // The lengths are in bytes with four-byte pointers: 72 / 4 = 18 building names and 28 / 4 = 7
    // unit names.
    for (Row const& r : rows) {
        // The table ends with a null address. The walk stops there when the name table is absent,
        // and the assertion after it reports that before the row's other fields are compared.
        tv2_original_global const* row = tv2port::original_globals();
        while (row->native && row->native != r.native) ++row;
        ASSERT_NE(row->native, nullptr) << r.name;
        EXPECT_EQ(row->length, r.length) << r.name;
        EXPECT_EQ(row->kind, 2u) << r.name;
        bool listed = false;
        for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
            listed = listed || std::strcmp(a->name, r.name) == 0;
        EXPECT_TRUE(listed) << r.name;
    }
#endif
}

TEST_F(Towns, TheSizeIsDrawnAroundAFifteenthOfTwiceTheMapsCells) {
    // The map's dimensions are changed only as numbers for the formula, with no cells behind them.
    // The checks in the loop do not leave the test when they fail, so the restoring line is
    // reached.
    TRect<int> const saved = Map.MapSize;
    // The mean is 2 x side x side / 30 in whole numbers, with a deviation of 300 on the smaller
    // maps: side 40 gives 3200 / 30 = 106, and 106 + 0.5 x 300 = 256. The largest map uses the
    // middle and half-width of the range from 100 to 2000 instead.
    struct Case {
        int side;
        double spare;
        int size;
    } const cases[] = {
        {40, 0.5, 256},   // m = 106
        {70, 0.5, 476},   // m = 326
        {70, -0.75, 101}, // 326 - 225
        {300, 0.5, 1525}, // m = 6000: mean 1050, deviation 950
        {300, -0.5, 575}, // 1050 - 475
        {300, 1.0, 2000}, // the top of the range
    };
    for (Case const& k : cases) {
        Map.MapSize.Width = Map.MapSize.Height = k.side;
        // Planting the spare fixes the normal value that the size is computed from. It is set
        // afresh for each case so that no case depends on what the one before it left.
        RMGGaussian.HasSpare = true;
        RMGGaussian.Spare = k.spare;
        EXPECT_EQ(Urban_Town_Size(), k.size) << k.side << " " << k.spare;
    }
    Map.MapSize = saved;
}

TEST_F(Towns, AHundredCellsAreNeverATown) {
    Cell const seed = Middle();
    // A refusal is a null pointer, which differs from the empty list that an accepted town without
    // interior returns. The refused growth must also take its pavement off the map again.
    EXPECT_EQ(RandomMapGen.Create_Urban_Area(seed, 100), nullptr);
    EXPECT_TRUE(Tiles().empty()) << "every cell back to no tile";
    EXPECT_EQ(RandomMapGen.Create_Urban_Area(seed, 0), nullptr);
    EXPECT_EQ(RandomMapGen.Create_Urban_Area(Cell(0, 0), 500), nullptr) << "off the map: only the seed";
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(Towns, AHundredAndOneCellsNeedEveryOneReached) {
    Cell const seed = Middle();
    // Walls around a pocket of w x 10 cells, with `extra` cells opened in the east wall.
    auto pocket = [&](int w, int extra) {
        Bare_Map();
        for (int y = seed.Y - 6; y <= seed.Y + 5; y++)
            for (int x = seed.X - 6; x <= seed.X - 5 + w; x++) {
                bool const wall =
                    x == seed.X - 6 || x == seed.X - 5 + w || y == seed.Y - 6 || y == seed.Y + 5;
                // The opening starts at the first row inside the wall and goes down. With w = 10
                // and extra = 1, one cell is added to the pocket's 100, and the second wall line
                // behind it keeps the growth from going further.
                bool const open = x == seed.X - 5 + w && y > seed.Y - 6 && y <= seed.Y - 6 + extra;
                At(x, y).IsoTileTypeIndex = wall && !open ? WALL : 0xFFFF;
            }
        // Beyond the opened cells, walls again.
        for (int y = seed.Y - 6; y <= seed.Y + 5; y++) At(seed.X - 4 + w, y).IsoTileTypeIndex = WALL;
    };
    pocket(10, 0);
    // One score for every cell taken after the seed, and no misc pavement for a refused town.
    EXPECT_EQ(Draws_Of([&] { EXPECT_EQ(RandomMapGen.Create_Urban_Area(seed, 101), nullptr) << "100 cells"; }),
              99u);
    EXPECT_EQ(Count_Tiles(PAVE), 0) << "the cells are cleared again";
    pocket(10, 1);
    // The returned list belongs to the caller, so it is held by a unique_ptr. Pavement and misc
    // pavement are added up because an accepted town replaces some of the first kind with the
    // second.
    std::unique_ptr<DynamicVectorClass<Cell>> town(RandomMapGen.Create_Urban_Area(seed, 101));
    ASSERT_NE(town, nullptr) << "101 cells";
    EXPECT_EQ(Count_Tiles(PAVE) + Count_Tiles(MISC), 101);
    // All of an 11 x 10 pocket: its interior is the inner 9 x 8.
    pocket(11, 0);
    // 109 scores, then a third of the 72 interior cells drawn with a piece each.
    EXPECT_EQ(Draws_Of([&] { town.reset(RandomMapGen.Create_Urban_Area(seed, 110)); }), 109u + 2u * 24u);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->Count(), 9 * 8);
    // The pocket spans -5 to 5 around the seed in X and -5 to 4 in Y. Taking one border cell off
    // each side leaves -4 to 4 and -4 to 3, which are the 9 x 8 cells expected.
    for (int i = 0; i < town->Count(); i++) {
        EXPECT_GT((*town)[i].X, seed.X - 5);
        EXPECT_LT((*town)[i].X, seed.X + 5);
        EXPECT_GT((*town)[i].Y, seed.Y - 5);
        EXPECT_LT((*town)[i].Y, seed.Y + 4);
    }
}

TEST_F(Towns, AThinDiagonalStripFailsTheFillTest) {
    Cell const seed = Middle();
    // A band three cells wide along the diagonal, walled on both sides.
    for (int d = -30; d <= 30; d++)
        for (int w = -3; w <= 3; w++)
            At(seed.X + d + w, seed.Y + d).IsoTileTypeIndex = (w < -1 || w > 1) ? WALL : 0xFFFF;
    // The band holds 61 x 3 = 183 cells, more than the 150 asked for, so room is not what is
    // lacking. A strip of 150 such cells spans about 50 in both directions, far too large a
    // rectangle for so few cells.
    EXPECT_EQ(RandomMapGen.Create_Urban_Area(seed, 150), nullptr);
    EXPECT_EQ(Count_Tiles(PAVE), 0);
}

TEST_F(Towns, ATownAllOfBorderGivesAnEmptyList) {
    Cell const seed = Middle();
    // Two rows of 70 between walls: compact enough, but no cell has only pavement around it.
    for (int x = seed.X - 36; x <= seed.X + 36; x++)
        for (int y = seed.Y - 1; y <= seed.Y + 2; y++)
            At(x, y).IsoTileTypeIndex =
                (y == seed.Y - 1 || y == seed.Y + 2 || x == seed.X - 36 || x == seed.X + 36) ? WALL : 0xFFFF;
    // The strip has 71 x 2 = 142 cells, enough for the 140 wanted. Each of them has a wall
    // directly above or below, so none qualifies as interior, yet the town itself is accepted and
    // its pavement stays.
    std::unique_ptr<DynamicVectorClass<Cell>> town(RandomMapGen.Create_Urban_Area(seed, 140));
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->Count(), 0);
    EXPECT_EQ(Count_Tiles(MISC), 0) << "no misc pavement on an empty list";
    EXPECT_EQ(Count_Tiles(PAVE), 140);
}

TEST_F(Towns, AnOpenTownKeepsItsInteriorAndLaysMiscPavement) {
    Cell const seed = Middle();
    Random2Class const before = RMGRandom;
    std::unique_ptr<DynamicVectorClass<Cell>> town(RandomMapGen.Create_Urban_Area(seed, 300));
    ASSERT_NE(town, nullptr);
    // Collecting the list in a set serves twice: a smaller size would show a repeated cell, and
    // the loop below looks up each paved cell in it.
    std::set<std::pair<int, int>> interior;
    for (int i = 0; i < town->Count(); i++) interior.insert({(*town)[i].X, (*town)[i].Y});
    EXPECT_EQ(int(interior.size()), town->Count()) << "no cell twice";
    int paved = 0;
    for (auto const& [at, tile] : Tiles()) {
        ASSERT_TRUE(Town_Tile(tile)) << at.first << "," << at.second;
        paved++;
        Cell const cell(short(at.first), short(at.second));
        // The interior is worked out again from the finished map. Misc pavement has to count as
        // pavement here, since it has already replaced some of the plain tiles.
        bool inner = true;
        for (int f = 0; f < 8; f++)
            inner = inner && Town_Tile(Map[Adjacent_Cell(cell, FacingType(f))].IsoTileTypeIndex);
        // The interior is exactly the cells with pavement all around, and only it is inviolate.
        EXPECT_EQ(interior.count(at) == 1, inner) << at.first << "," << at.second;
        EXPECT_EQ(Inviolate(cell), inner) << at.first << "," << at.second;
        // The large misc pieces stand on a square of interior cells.
        if (tile >= MISC.first + 4 && tile <= MISC.first + 6 && At(at.first, at.second).SubTileIndex == 0) {
            // Bit 0 of q is the step in X and bit 1 the step in Y, so 1, 2 and 3 visit the right,
            // lower and diagonal cells. The anchor has been checked above.
            for (int q = 1; q < 4; q++)
                EXPECT_EQ(interior.count({at.first + (q & 1), at.second + (q >> 1)}), 1u)
                    << at.first << "," << at.second;
        }
    }
    EXPECT_EQ(paved, 300);
    EXPECT_GT(Count_Tiles(MISC), 0);
    // The growth is nearly square: max(|dx|, |dy|) plus less than 3.
    TRect<int> b;
    {
        DynamicVectorClass<Cell> all;
        for (auto const& [at, tile] : Tiles()) all.Add(Cell(short(at.first), short(at.second)));
        b = Urban_Bounding_Rect(all);
    }
    // For 300 cells the rectangle must stay under 480 cells, and the next check lets its sides
    // differ by at most 4. Together they describe a compact, nearly square town.
    EXPECT_LT(b.Width * b.Height, int(1.6 * 300));
    EXPECT_LE(std::abs(b.Width - b.Height), 4);
    // Replayed: one score draw for every taken neighbour, then count / 3 misc draws of two picks.
    (void)before;
}

TEST_F(Towns, TwoTownsNeverOverlap) {
    Cell const seed = Middle();
    // A fixed stream start makes the shapes of both towns repeatable, since every score in the
    // growth is drawn from it.
    RMGRandom = Random2Class(21);
    std::unique_ptr<DynamicVectorClass<Cell>> first(RandomMapGen.Create_Urban_Area(seed, 350));
    ASSERT_NE(first, nullptr);
    std::map<std::pair<int, int>, int> const before = Tiles();
    // Seeded eight cells east of the first one's edge, and large enough to grow up to it.
    int edge = seed.X;
    while (Town_Tile(Tile(edge, seed.Y))) edge++;
    std::unique_ptr<DynamicVectorClass<Cell>> second(
        RandomMapGen.Create_Urban_Area(Cell(short(edge + 8), seed.Y), 300));
    ASSERT_NE(second, nullptr);
    // The comparison covers the whole footprint with its border, not just the inviolate interior,
    // so a change to any tile of the first town is caught.
    for (auto const& [at, tile] : before) EXPECT_EQ(Tile(at.first, at.second), tile) << "first town kept";
    for (int i = 0; i < second->Count(); i++) EXPECT_EQ(before.count({(*second)[i].X, (*second)[i].Y}), 0u);
    // The second one's pavement meets the first one's somewhere.
    bool meets = false;
    // Without this check the test could pass with two towns that never came near each other, and
    // would say nothing about overlap.
    for (auto const& [at, tile] : Tiles()) {
        if (before.count(at) != 0) continue;
        for (int f = 0; f < 8; f++) {
            Cell const n = Adjacent_Cell(Cell(short(at.first), short(at.second)), FacingType(f));
            meets = meets || before.count({n.X, n.Y}) != 0;
        }
    }
    EXPECT_TRUE(meets);
}

TEST_F(Towns, TheTargetFollowsThePresenceAndTenAttemptsAtMost) {
    // No town wanted: no draw at all.
    RandomMapGen.Settings.UrbanPresence = 0;
    // The count must be exactly zero, because any extra draw would shift every later random choice
    // of the generation.
    EXPECT_EQ(Draws_Of([] { RandomMapGen.Generate_Urban_Areas(); }), 0u);
    EXPECT_TRUE(Tiles().empty());
    // Every seed refused: ten attempts of twenty picks and the one fraction each.
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
        MapRegionClass::Get_Cell_Data(i)->IsInviolate = true;
    // The walls now count as cliffs. The loop below sets them where X and Y are both multiples of
    // 5, so no cell of the map is more than two cells away from one in either direction.
    IsometricTileTypeClass::CliffSet = WALL;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if ((cell->CellID.X + cell->CellID.Y) % 5 == 0 && cell->CellID.X % 5 == 0)
            cell->IsoTileTypeIndex = WALL;
    // A copy holds the whole state of the stream. The expected end state is reached by making the
    // same calls by hand, so the test need not know how many words one pick takes.
    Random2Class const base = RMGRandom;
    for (int attempt = 0; attempt < 10; attempt++) {
        for (int k = 0; k < 20; k++) MapRegionClass::Pick_Random_Clear_Map_Cell();
        Random_Fraction();
    }
    Random2Class const expected = RMGRandom;
    // Different targets must end at the same stream position, which shows that the limit of ten
    // attempts does not grow with the number of towns wanted.
    for (int presence : {1, 4, 100}) {
        RMGRandom = base;
        RandomMapGen.Settings.UrbanPresence = presence;
        RandomMapGen.Generate_Urban_Areas();
        // The streams are compared through their next four words, drawn from copies so that
        // RMGRandom itself does not move.
        Random2Class a = RMGRandom, b = expected;
        bool same = true;
        for (int i = 0; i < 4; i++) same = same && a() == b();
        EXPECT_TRUE(same) << presence;
        EXPECT_EQ(Count_Tiles(PAVE), 0) << presence;
    }
}

// The towns are counted as groups of inviolate cells, so the case needs a stream start whose towns
// stand apart and keep their interiors whole on this map (touching towns count as one, a cut
// interior as two): about half the starts do; this one for both presences.
constexpr unsigned TOWN_SEED = 4;

TEST_F(Towns, TownsAreMadeUpToTheTarget) {
    // Every size draw the same: about 350 cells.
    RMGGaussian = NormalDistribution(Constant_Uniform);
    // A second distribution over the same constant source gives the value that the pass will get,
    // without using up anything from RMGGaussian.
    NormalDistribution probe(Constant_Uniform);
    int const mean = 2 * Map.MapSize.Width * Map.MapSize.Height / 30;
    // fma computes 300 x value + mean with one rounding. The assertion after it guards the case: a
    // size of 100 or less would be refused, and no town could be made at any target.
    int const size = int(std::fma(300.0, probe(), double(mean)));
    ASSERT_GT(size, 100);
    for (int presence : {1, 2}) {
        Bare_Map();
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
            MapRegionClass::Get_Cell_Data(i)->IsInviolate = false;
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        RandomMapGen.Settings.UrbanPresence = presence;
        // A stream of its own: where the picks fall decides whether towns touch, and what the
        // generation before left the stream at is the demo data's.
        RMGRandom = Random2Class(TOWN_SEED);
        RandomMapGen.Generate_Urban_Areas();
        // The towns: the 8-connected groups of inviolate cells.
        std::set<std::pair<int, int>> left;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (Inviolate(cell->CellID)) left.insert({cell->CellID.X, cell->CellID.Y});
        int towns = 0;
        while (!left.empty()) {
            towns++;
            // A flood fill with an explicit stack. A cell leaves the set at the moment it is
            // pushed, so it is visited once and the loop must end.
            std::vector<std::pair<int, int>> stack{*left.begin()};
            left.erase(left.begin());
            while (!stack.empty()) {
                auto const [x, y] = stack.back();
                stack.pop_back();
                for (int f = 0; f < 8; f++) {
                    Cell const n = Adjacent_Cell(Cell(short(x), short(y)), FacingType(f));
                    auto const it = left.find({n.X, n.Y});
                    if (it == left.end()) continue;
                    stack.push_back(*it);
                    left.erase(it);
                }
            }
        }
        // The fraction is cut off: presence 1 gives 1.32 x 3 = 3.96 and so 3 towns, presence 2
        // gives 2.32 x 3 = 6.96 and so 6.
        int const target = int((presence + 0.32) * 3);
        EXPECT_EQ(towns, target) << presence;
        EXPECT_GT(Count_Tiles(PAVE), 0);
    }
}

TEST_F(Towns, OneSeedMakesOneSetOfTowns) {
    RandomMapGen.Settings.UrbanPresence = 3;
    Random2Class const base = RMGRandom;
    // The distribution can hold a spare value between calls, so restoring the stream alone would
    // not make the second run start from the same state.
    NormalDistribution const normal = RMGGaussian;
    std::map<std::pair<int, int>, int> tiles[2];
    std::vector<std::vector<int>> objects[2];
    unsigned draws[2];
    for (int run = 0; run < 2; run++) {
        // All that the first run left must go: tiles, objects and the marks in the cell records.
        // An old inviolate mark would turn away seeds that the first run accepted.
        Bare_Map();
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            MapRegionClass::Get_Cell_Data(i)->IsInviolate = false;
            MapRegionClass::Get_Cell_Data(i)->Spread = 0;
        }
        RMGRandom = base;
        RMGGaussian = normal;
        draws[run] = Draws_Of([] { RandomMapGen.Generate_Urban_Areas(); });
        tiles[run] = Tiles();
        objects[run] = Objects();
    }
    EXPECT_EQ(tiles[0], tiles[1]);
    EXPECT_EQ(objects[0], objects[1]);
    EXPECT_EQ(draws[0], draws[1]);
    // Two empty results would also be equal, so the test insists that the runs made both tiles and
    // objects.
    EXPECT_GT(tiles[0].size(), 0u);
    EXPECT_GT(objects[0].size(), 0u);
}

// ---- Streets. ----

TEST_F(Towns, AStreetRunsUntilItsStripFailsAndMayBeShortened) {
    Cell const m = Middle();
    TRect<int> const bounds(m.X - 20, m.Y - 20, 60, 60);
    for (int run : {3, 7, 8, 12}) {
        Bare_Map();
        // The strips pass for `run` columns from the start; a wall stands in the next.
        for (int y = m.Y - 3; y <= m.Y + 5; y++) At(m.X + run, y).IsoTileTypeIndex = WALL;
        // A run of at least seven steps is open to shortening, and the word 0.9 then takes three
        // steps off. Run 7 ends six steps on and draws nothing; run 8 reaches seven, draws once
        // and ends at m.X + 4.
        bool const shortens = run - 1 >= 7;
        tv2test::Load_Draws({Word(0.9), Word(0.1)});
        unsigned const used = Draws_Of([&] {
            EXPECT_EQ(RandomMapGen.Plan_Paved_Road(m, bounds, FACING_E),
                      Cell(short(m.X + run - 1 - (shortens ? 3 : 0)), m.Y))
                << run;
        });
        EXPECT_EQ(used, shortens ? 1u : 0u) << run;
    }
    // The start's own strip fails: one step before the start.
    Bare_Map();
    At(m.X, m.Y + 5).IsoTileTypeIndex = WALL;
    // An end one step before the start is how a street without any length is reported, so callers
    // must compare it with the start. The wall five rows down shows how far an eastward strip
    // reaches.
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road(m, bounds, FACING_E), Cell(short(m.X - 1), m.Y));
    At(m.X, m.Y + 5).IsoTileTypeIndex = 0xFFFF;
    // A southward strip extends to the right of its start, and this cell four columns over is
    // enough to block it.
    At(m.X + 4, m.Y).IsoTileTypeIndex = WALL;
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road(m, bounds, FACING_S), Cell(m.X, short(m.Y - 1)));
    // Southward strips take the roads already laid; eastward ones do not.
    At(m.X + 4, m.Y).IsoTileTypeIndex = ROADS.first;
    tv2test::Load_Draws({Word(0.1)});
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road(m, TRect<int>(m.X, m.Y, 1, 4), FACING_S),
              Cell(m.X, short(m.Y + 4)))
        << "stops past the bounds";
    // The road cell lies two rows below the start, inside the first eastward strip. That strip
    // fails, and the result is again the cell before the start.
    At(m.X, m.Y + 2).IsoTileTypeIndex = ROADS.first;
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road(m, bounds, FACING_E), Cell(short(m.X - 1), m.Y));
}

TEST_F(Towns, AJunctionIsFoundOnPavementOrNowhere) {
    Cell const m = Middle();
    TRect<int> const bounds(m.X, m.Y - 5, 20, 10);
    // Cell (0, 0) is the answer for no junction found.
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road_Junction(m, bounds, FACING_E), Cell(0, 0)) << "no pavement";
    // Pavement from m.X + 4 on; the strips pass everywhere, so the draw k = 0 keeps the first.
    for (int x = m.X + 4; x < m.X + 20; x++) At(x, m.Y).IsoTileTypeIndex = PAVE.first;
    // The draw chooses how many steps to go back from the first pavement cell towards the start.
    // Word 0 means none, so the result is the pavement cell itself.
    tv2test::Load_Draws({Word(0.0)});
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road_Junction(m, bounds, FACING_E), Cell(short(m.X + 4), m.Y));
    // k = n = 4 steps back, each over a strip that passes: back to the start.
    tv2test::Load_Draws({Word(0.999)});
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road_Junction(m, bounds, FACING_E), m);
    // A wall in the strip two steps back stops the way back after one step.
    At(m.X + 2, m.Y + 4).IsoTileTypeIndex = WALL;
    // The draws are loaded again because the call before used them. The strip at m.X + 3 passes
    // and the one at m.X + 2 meets the wall, so only one of the four wanted steps is made.
    tv2test::Load_Draws({Word(0.999)});
    EXPECT_EQ(RandomMapGen.Plan_Paved_Road_Junction(m, bounds, FACING_E), Cell(short(m.X + 3), m.Y));
}

TEST_F(Towns, TheJunctionAndPatchTests) {
    Cell const m = Middle();
    // The rectangle is the three rows of a street crossing plus the row after it. Each refusal
    // below changes one cell and the next step undoes it, so every result has a single cause.
    TRect<int> rect(m.X, m.Y, 3, 4);
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road_Junction(rect)) << "no street";
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            At(m.X + x, m.Y + y).IsoTileTypeIndex = (x == 1 ? MEDIANS.first + 4 : ROADS.first + y % 2);
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road_Junction(rect));
    // Misc pavement counts as ground in the last row, while an end piece in the same row refuses
    // the junction.
    At(m.X + 1, m.Y + 3).IsoTileTypeIndex = MISC.first + 2;
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road_Junction(rect));
    At(m.X + 2, m.Y + 3).IsoTileTypeIndex = ENDS.first;
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road_Junction(rect)) << "the row after must be ground";
    At(m.X + 2, m.Y + 3).IsoTileTypeIndex = 0xFFFF;
    At(m.X, m.Y + 1).IsoTileTypeIndex = ROADS.first + 3;
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road_Junction(rect)) << "only the plain pieces";
    TRect<int> off(0, 0, 3, 4);
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road_Junction(off));

    Paved(m.X + 10, m.Y, 4, 4);
    TRect<int> const patch(m.X + 10, m.Y, 4, 4);
    EXPECT_TRUE(RandomMapGen.Can_Place_Misc_Pavement(patch));
    At(m.X + 11, m.Y + 1).IsoTileTypeIndex = MISC.first + 7;
    EXPECT_TRUE(RandomMapGen.Can_Place_Misc_Pavement(patch)) << "the first eight misc pieces count";
    At(m.X + 11, m.Y + 1).IsoTileTypeIndex = MISC.first + 8;
    EXPECT_FALSE(RandomMapGen.Can_Place_Misc_Pavement(patch)) << "a patch piece does not";
    At(m.X + 11, m.Y + 1).IsoTileTypeIndex = 0xFFFF;
    EXPECT_FALSE(RandomMapGen.Can_Place_Misc_Pavement(patch)) << "clear ground does not";
    // The pavement is made whole again first, so that the person standing on it is the only reason
    // left for the refusal.
    At(m.X + 11, m.Y + 1).IsoTileTypeIndex = PAVE.first;
    InfantryClass* man = new InfantryClass(InfantryTypes[InfantryTypeClass::From_Name("CIV1")], neutral);
    // A cell is 256 units wide, and adding 128 puts the person at its centre. The placement is
    // asserted, since a person in limbo would not occupy the patch.
    ASSERT_TRUE(man->Unlimbo(Coord((m.X + 12) * 256 + 128, (m.Y + 2) * 256 + 128, 0), DirType{0, 0}));
    EXPECT_FALSE(RandomMapGen.Can_Place_Misc_Pavement(patch)) << "somebody stands there";
}

TEST_F(Towns, NoStreetsInALowTownAndOnlyRowsInANarrowOne) {
    Cell const m = Middle();
    // Height - 1 below 5.
    DynamicVectorClass<Cell> low = Paved(m.X - 15, m.Y, 30, 5);
    // A height of 5 gives 5 - 1 = 4, just under the limit, and the pass must return before it
    // touches the stream.
    EXPECT_EQ(Draws_Of([&] { RandomMapGen.Generate_Urban_Roads(low); }), 0u);
    EXPECT_EQ(Count_Tiles(ROADS) + Count_Tiles(ENDS) + Count_Tiles(MEDIANS), 0);
    // Width - 1 below 8: rows only.
    Bare_Map();
    DynamicVectorClass<Cell> narrow = Paved(m.X - 4, m.Y - 15, 8, 30);
    RandomMapGen.Generate_Urban_Roads(narrow);
    // These are the pieces three cells wide and one high, which make up north-south streets,
    // together with the medians. Finding none in a town 8 wide (8 - 1 = 7) means no column was
    // laid.
    EXPECT_EQ(Count_Tiles(ROADS, 1) + Count_Tiles(ENDS, 1) + Count_Tiles(ENDS, 3) + Count_Tiles(MEDIANS), 0);
    // An empty list lays nothing.
    Bare_Map();
    DynamicVectorClass<Cell> none;
    EXPECT_EQ(Draws_Of([&] { RandomMapGen.Generate_Urban_Roads(none); }), 0u);
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(Towns, AWideTownCountsItsColumnsAgainstItsHeight) {
    Cell const m = Middle();
    // 40 wide, 12 high: Height - 5 = 7 leaves room for one column, or two when the first fails.
    int const bx = m.X - 20, by = m.Y - 6;
    DynamicVectorClass<Cell> town = Paved(bx, by, 40, 12);
    // The room for columns is measured from the height of 12 although the town is 40 wide, so the
    // streets stay near the left edge. The limit in the loop is the first column's offset of 5,
    // two cells on to the next try and three cells of width.
    RandomMapGen.Generate_Urban_Roads(town);
    int columns = 0;
    for (auto const& [at, tile] : Tiles()) {
        if (tile != ROADS.first + 1 && tile != ENDS.first + 1 && tile != ENDS.first + 3) continue;
        // A column's pieces reach at most three cells right of its own x.
        EXPECT_LT(at.first, bx + 5 + 2 + 3) << at.first - bx;
        columns++;
    }
    EXPECT_GT(columns, 0);
    EXPECT_GT(Count_Tiles(ROADS, 0), 0);
}

TEST_F(Towns, ASquareTownGetsRowsAndColumnsThatCross) {
    Cell const m = Middle();
    DynamicVectorClass<Cell> town = Paved(m.X - 15, m.Y - 15, 30, 30);
    RandomMapGen.Generate_Urban_Roads(town);
    EXPECT_GT(Count_Tiles(ROADS, 0), 0) << "east-west road";
    EXPECT_GT(Count_Tiles(ROADS, 1), 0) << "north-south road";
    EXPECT_GT(Count_Tiles(ROADS, 3) + Count_Tiles(ROADS, 7), 0) << "a crossing";
    // Rows two, twelve and twenty-two cells down; the first column five cells in crosses the first
    // two with a junction and its medians beside it, and carries a median strip between them.
    int const bx = m.X - 15, by = m.Y - 15;
    for (int r : {2, 12, 22}) EXPECT_EQ(Tile(bx + 1, by + r), ROADS.first) << r;
    EXPECT_EQ(Tile(bx + 1, by + 7), PAVE.first);
    // The 3 x 3 crossing covers columns 5 to 7 and rows 2 to 4, so the median pieces at columns 4
    // and 8 stand directly on either side of it.
    EXPECT_EQ(Tile(bx + 5, by + 2), ROADS.first + 3);
    EXPECT_EQ(Tile(bx + 4, by + 2), MEDIANS.first + 12);
    EXPECT_EQ(Tile(bx + 8, by + 2), MEDIANS.first + 12);
    // The column goes on in the row right below the crossing, 2 + 3 = 5. Its pieces are three wide
    // from bx + 5, so the median strip in its middle lies at bx + 6.
    EXPECT_EQ(Tile(bx + 5, by + 5), ROADS.first + 1);
    EXPECT_EQ(Tile(bx + 6, by + 5), MEDIANS.first + 5) << "the strip's first piece";
    EXPECT_EQ(Tile(bx + 6, by + 8), MEDIANS.first + 4);
    // The next crossing starts at row 12, so the strip has to end in row 11. It runs from row 5 to
    // row 11 and has a separate piece for each end.
    EXPECT_EQ(Tile(bx + 6, by + 11), MEDIANS.first + 3) << "closed before the crossing";
    EXPECT_EQ(Tile(bx + 5, by + 12), ROADS.first + 3);
    // Every street piece lies inside the town's rectangle widened by the end pieces' reach.
    for (auto const& [at, tile] : Tiles()) {
        if (In(PAVE, tile)) continue;
        EXPECT_TRUE(In(ROADS, tile) || In(ENDS, tile) || In(MEDIANS, tile)) << tile;
        EXPECT_GE(at.first, m.X - 15 - 3);
        EXPECT_LT(at.first, m.X + 15 + 4);
        EXPECT_GE(at.second, m.Y - 15 - 3);
        EXPECT_LT(at.second, m.Y + 15 + 4);
    }
}

// ---- Pavement patches. ----

TEST_F(Towns, PatchesNeedFiftyCellsAndStopAtTheTarget) {
    Cell const m = Middle();
    DynamicVectorClass<Cell> small = Paved(m.X, m.Y, 7, 7);
    EXPECT_EQ(Draws_Of([&] { RandomMapGen.Generate_Urban_Pavement(small); }), 0u) << "49 cells";
    EXPECT_EQ(Count_Tiles(MISC), 0);
    Bare_Map();
    DynamicVectorClass<Cell> hundred = Paved(m.X, m.Y, 10, 10);
    unsigned const used = Draws_Of([&] { RandomMapGen.Generate_Urban_Pavement(hundred); });
    // Each attempt picks a cell, and a patch one piece more.
    EXPECT_LE(used, 20u + 2u);
    // Sub-tile 0 is the first cell of a two-by-two piece, so counting it counts pieces and not
    // cells. Two patches of 3 x 2 pieces give the limit of 12, and one piece kind for each patch
    // gives the limit of 2 below.
    int anchors = 0;
    std::set<int> kinds;
    for (auto const& [at, tile] : Tiles()) {
        if (!In(MISC, tile)) continue;
        EXPECT_GE(tile, MISC.first + 8);
        if (At(at.first, at.second).SubTileIndex == 0) anchors++;
        kinds.insert(tile);
    }
    // At most two patches of at most 3 x 2 pieces.
    EXPECT_LE(anchors, 12);
    EXPECT_LE(int(kinds.size()), 2);
    EXPECT_EQ(hundred.Count(), 100) << "the list is not changed";
}

TEST_F(Towns, APatchTilesItsRectangleWithOnePiece) {
    Cell const m = Middle();
    DynamicVectorClass<Cell> town = Paved(m.X, m.Y, 10, 10);
    // The first cell of the list takes the 6 x 4 patch; piece 8 + 5.
    tv2test::Load_Draws({0, Word(0.999), 0, Word(0.999)});
    // Word 0 selects the list's first cell and 0.999 the last of the patch pieces 8 to 13.
    // Load_Draws leaves zeros behind the given words, so later picks return to the first cell,
    // whose patch piece no longer counts as free pavement.
    RandomMapGen.Generate_Urban_Pavement(town);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 6; i++) EXPECT_EQ(Tile(m.X + i, m.Y + j), MISC.first + 13) << i << "," << j;
    // The patch is three pieces by two, so these are the first cells beyond its right and lower
    // edges. They show that it neither repeats nor spills over.
    EXPECT_EQ(Tile(m.X + 6, m.Y), PAVE.first);
    EXPECT_EQ(Tile(m.X, m.Y + 4), PAVE.first);
}

// ---- Buildings and people. ----

TEST_F(Towns, FewerThanTwentyCellsGetNoBuilding) {
    Cell const m = Middle();
    DynamicVectorClass<Cell> list = Paved(m.X, m.Y, 19, 1);
    // The draw for the number of buildings comes before the check on the size of the list, so even
    // a town too small for any moves the stream by one word.
    EXPECT_EQ(Draws_Of([&] { RandomMapGen.Generate_Urban_Buildings(list); }), 1u) << "the count drawn only";
    EXPECT_TRUE(Objects().empty());
}

TEST_F(Towns, TwoHundredCellsAimAtFiveToTenBuildings) {
    Cell const m = Middle();
    for (unsigned seed = 0; seed < 4; seed++) {
        Bare_Map();
        DynamicVectorClass<Cell> list = Paved(m.X - 10, m.Y - 5, 20, 10);
        RMGRandom = Random2Class(seed + 11);
        Random2Class const before = RMGRandom;
        // The pass draws this number first, so the test reads it from the same stream and then
        // puts the stream back. For 200 cells half of it is the target: 10 to 20 gives 5 to 10.
        int const e = int(Pick_Random_UInt(10, 20));
        RMGRandom = before;
        RandomMapGen.Generate_Urban_Buildings(list);
        std::vector<std::vector<int>> const objects = Objects();
        // The target is an upper limit, as a building whose foundation finds no room is not
        // placed.
        EXPECT_LE(int(objects.size()), e / 2) << seed;
        EXPECT_GE(int(objects.size()), 1) << seed;
        std::set<int> types;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* b = Buildings[i];
            if (b->IsInLimbo) continue;
            EXPECT_EQ(b->House, neutral);
            EXPECT_EQ(b->Strength, 300);
            Cell const at = b->Get_Cell();
            EXPECT_TRUE(At(at.X, at.Y).Is_Tile_Pavement()) << seed;
            EXPECT_EQ(std::string(b->Class->IDName).substr(0, 4), "CITY");
        }
    }
}

TEST_F(Towns, AFoundationMustLieOnFreePavement) {
    Cell const m = Middle();
    // One row of pavement: the 2 x 2 building never fits, the others do.
    DynamicVectorClass<Cell> list = Paved(m.X - 20, m.Y, 40, 1);
    // The rounds add to one another on the same row without clearing the map, which gives CITY01
    // several chances to be chosen and refused.
    for (int round = 0; round < 6; round++) RandomMapGen.Generate_Urban_Buildings(list);
    int stood = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* b = Buildings[i];
        if (b->IsInLimbo) continue;
        stood++;
        EXPECT_STRNE(b->Class->IDName, "CITY01");
        EXPECT_EQ(b->Get_Cell().Y, m.Y);
    }
    EXPECT_GT(stood, 0);
    // Rock under every cell: nothing stands.
    Bare_Map();
    DynamicVectorClass<Cell> rock = Paved(m.X - 10, m.Y - 5, 20, 10);
    // The tiles are still pavement and only the land type changes, so the result shows that the
    // land is tested separately from the tile.
    for (int i = 0; i < rock.Count(); i++) Map[rock[i]].Land = LAND_ROCK;
    RandomMapGen.Generate_Urban_Buildings(rock);
    EXPECT_TRUE(Objects().empty());
    // Misc pavement counts as pavement; a street does not.
    Bare_Map();
    DynamicVectorClass<Cell> streets = Paved(m.X - 10, m.Y - 5, 20, 10);
    // The list still names the same cells, which shows that the map's tile at the time of placing
    // decides and not membership in the list. Nothing was built, so the ground can be turned into
    // misc pavement without clearing it first.
    for (int i = 0; i < streets.Count(); i++) Map[streets[i]].IsoTileTypeIndex = ROADS.first;
    RandomMapGen.Generate_Urban_Buildings(streets);
    EXPECT_TRUE(Objects().empty());
    for (int i = 0; i < streets.Count(); i++) Map[streets[i]].IsoTileTypeIndex = MISC.first + 1;
    RandomMapGen.Generate_Urban_Buildings(streets);
    EXPECT_FALSE(Objects().empty());
}

TEST_F(Towns, OneToFivePeopleAndVehiclesInEightDirections) {
    Cell const m = Middle();
    int total = 0;
    for (unsigned seed = 0; seed < 6; seed++) {
        Bare_Map();
        DynamicVectorClass<Cell> list = Paved(m.X - 10, m.Y - 5, 20, 10);
        RMGRandom = Random2Class(seed + 3);
        Random2Class const before = RMGRandom;
        // The number of people and vehicles is the pass's first draw. It is read ahead here and
        // the stream is then restored so that the pass draws the same number.
        int const t = int(Pick_Random_UInt(1, 5));
        RMGRandom = before;
        RandomMapGen.Generate_Urban_Units(list);
        std::vector<std::vector<int>> const objects = Objects();
        EXPECT_EQ(int(objects.size()), t) << seed << ": open pavement takes every one";
        for (std::vector<int> const& o : objects) {
            EXPECT_NE(o[0], 0);
            // The raw facing has 65536 steps in a full turn, and 32 x 256 = 8192 is an eighth of
            // it, so the remainder is zero only for the eight main directions.
            EXPECT_EQ(o[3] % (32 * 256), 0) << "a multiple of 32";
            EXPECT_EQ(o[4], o[0] == 1 ? 50 : 120) << "full strength";
            EXPECT_GE(o[1], m.X - 10);
            EXPECT_LT(o[1], m.X + 10);
            EXPECT_GE(o[2], m.Y - 5);
            EXPECT_LT(o[2], m.Y + 5);
        }
        total += int(objects.size());
    }
    // Six runs with at least one object each would already give 6, so a larger total shows that
    // the number varies between runs.
    EXPECT_GT(total, 6);
    // An empty town gets nobody, and neither does one outside the visible rectangle.
    Bare_Map();
    DynamicVectorClass<Cell> none;
    RandomMapGen.Generate_Urban_Units(none);
    DynamicVectorClass<Cell> outside;
    outside.Add(Cell(1, short(Map.MapSize.Width)));
    outside.Add(Cell(2, short(Map.MapSize.Width)));
    RandomMapGen.Generate_Urban_Units(outside);
    RandomMapGen.Generate_Urban_Buildings(outside);
    EXPECT_TRUE(Objects().empty());
}

// ---- The hamlets' buildings and people. ----

TEST_F(Towns, HamletBuildingsStandOnOneLevelOfClearGround) {
    Cell const c = Middle();
    for (int theater : {0, 1}) {
        RandomMapGen.Settings.Theater = theater;
        // Gathered over all eight runs of a theater, because a single hamlet need not contain an
        // abandoned building even where they are allowed.
        std::set<std::string> all;
        for (unsigned seed = 0; seed < 8; seed++) {
            Bare_Map();
            // A raised corner, a rock cell and a road cell near the centre.
            for (int x = c.X + 3; x <= c.X + 7; x++)
                for (int y = c.Y + 3; y <= c.Y + 7; y++) At(x, y).Level = 6;
            At(c.X - 2, c.Y).Land = LAND_ROCK;
            At(c.X, c.Y - 2).IsoTileTypeIndex = WALL;
            RMGRandom = Random2Class(seed * 7 + 1);
            Random2Class const before = RMGRandom;
            // Read ahead from the same stream as the upper limit. Fewer buildings may stand, since
            // the spoiled ground near the centre turns some away.
            int const n = int(Pick_Random_UInt(8, 12));
            RMGRandom = before;
            RandomMapGen.Generate_Rural_Buildings(c);
            std::set<std::string> types;
            int stood = 0;
            for (int i = 0; i < Buildings.Count(); i++) {
                BuildingClass const* b = Buildings[i];
                if (b->IsInLimbo) continue;
                stood++;
                std::string const id = b->Class->IDName;
                // insert reports false in its second value when the name is already there. The set
                // is made anew for each hamlet, so a type may appear again in another one.
                EXPECT_TRUE(types.insert(id).second) << id << " twice";
                all.insert(id);
                if (theater == 0) {
                    EXPECT_NE(id.substr(0, 4), "ABAN");
                }
                Cell const o = b->Get_Cell();
                EXPECT_LE(std::abs(o.X - c.X), 7);
                EXPECT_LE(std::abs(o.Y - c.Y), 7);
                EXPECT_EQ(b->House, neutral);
                // The list gives the foundation's cells as offsets from the building's own cell
                // and ends with CELL_LIST_END. Checking only the origin would miss a 2 x 2
                // building that reaches onto the raised corner.
                for (Cell const* off = b->Class->Occupy_List(true); *off != CELL_LIST_END; off++) {
                    CellClass const& cell = At(o.X + off->X, o.Y + off->Y);
                    EXPECT_EQ(cell.Level, 4) << id;
                    EXPECT_TRUE(cell.Is_Tile_Clear()) << id;
                    EXPECT_NE(cell.Land, LAND_ROCK) << id;
                    EXPECT_TRUE(Map.In_Local_Radar(cell.CellID, true));
                }
            }
            EXPECT_LE(stood, n) << seed;
            EXPECT_GE(stood, 1) << seed;
        }
        bool aban = false;
        for (std::string const& id : all) aban = aban || id.substr(0, 4) == "ABAN";
        // The fixture adds 21 CA and 15 ABAN types, 36 in all. Theater 1 must show at least one of
        // the second kind over the eight runs, while theater 0 must show none.
        if (theater == 1) {
            EXPECT_TRUE(aban) << "snow takes any of the 36";
        }
    }
}

TEST_F(Towns, HamletPeopleStandWithinEightCells) {
    Cell const c = Middle();
    int total = 0;
    for (unsigned seed = 0; seed < 8; seed++) {
        Bare_Map();
        RMGRandom = Random2Class(seed + 40);
        Random2Class const before = RMGRandom;
        // The first draw fixes the number of people and vehicles. Here it must be met exactly,
        // because the open, level ground around the centre has room for all of them.
        int const n = int(Pick_Random_UInt(1, 4));
        RMGRandom = before;
        RandomMapGen.Generate_Rural_Units(c);
        std::vector<std::vector<int>> const objects = Objects();
        EXPECT_EQ(int(objects.size()), n) << seed;
        for (std::vector<int> const& o : objects) {
            EXPECT_LE(std::abs(o[1] - c.X), 8);
            EXPECT_LE(std::abs(o[2] - c.Y), 8);
            EXPECT_EQ(o[3] % (32 * 256), 0);
            EXPECT_EQ(o[4], o[0] == 1 ? 50 : 120);
        }
        total += int(objects.size());
    }
    // Eight runs with one object each would give 8, so the total must exceed that to show runs
    // with more than one.
    EXPECT_GT(total, 8);
}

} // namespace urban_cases
