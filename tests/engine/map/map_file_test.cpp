// The display's reading and writing of a map file's [Map] and packed cells, on the demo map and
// on a map that only fills: what is read, and that what is written reads back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/tag_springs.h"
#include "objects/tracker.h"
#include "winport/core/paths.h"

namespace {

using Tiles = IsometricTileTypeClass;

// The demo map's theater with a rough tile whose radar colours are (200, 100, 40) and (16, 32, 8).
fixtures::TheaterPlan Radar_Theater() {
    // These two radar records are the source of the numbers in the colour tests below. The left
    // one is expected as Cell_Color's result, halved to (100, 50, 20) at brightness 1.0, and the
    // left and right ones as the two pixels of a preview, so changing a byte here means reworking
    // both tables.
    fixtures::TheaterPlan plan = tv2test::Theater_With_Tunnels();
    uint8_t* radar = plan.sets[1].tile_plans[0].slots[0]->radar_left;
    radar[0] = 200, radar[1] = 100, radar[2] = 40;
    uint8_t* right = plan.sets[1].tile_plans[0].slots[0]->radar_right;
    right[0] = 16, right[1] = 32, right[2] = 8;
    return plan;
}

// A building that looks to others as a cloaked building does until the buildings give their own
// look: unseen while cloaked.
class CloakedLookBuilding : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    // Both arguments are ignored, so the look depends on CloakState alone: 2 hides the building
    // and any other value shows it solid. The preview test switches between 2 and 0.
    VisualType Visual_Character(bool, HouseClass const*) const override {
        return CloakState == 2 ? VISUAL_UNSEEN : VISUAL_SOLID;
    }
};

// The part of a cell that has to survive a write and a read. The equality operator is what lets
// two whole maps of cells be compared in one EXPECT_EQ.
struct CellState {
    int tile, subtile, level;
    bool operator==(CellState const& other) const {
        return tile == other.tile && subtile == other.subtile && level == other.level;
    }
};

// The shared world of these tests: demo rules, a theater read from files, a scenario and a 20 by
// 20 map. Tests that need another size call Make_Map again before they read.
struct MapFile : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(rules);
        world.Read();
        Scen = new ScenarioClass;
        tv2test::Make_Map(20, 20);
        // The theater is the one the world read.
        LastTheater = THEATER_FIRST;
        // These three are globals that outlive the test. TearDown sets them back to fixed values,
        // not to saved ones, so a test that changes GameActive midway only has to leave it right
        // for its own remaining steps.
        GameActive = true;
        ScenarioInit = 1;
        NewINIFormat = 4;
    }
    // Undoes SetUp roughly backwards, with the base class last because the rules world was set up
    // first. Objects a test made itself, such as tags or a building in a cell, have to be detached
    // by that test before it ends.
    void TearDown() override {
        GameActive = false;
        ScenarioInit = 0;
        NewINIFormat = 0;
        LastTheater = THEATER_NONE;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // Reads a map file's text with the display's reader; the cells' attributes follow, as the
    // scenario reader recomputes them.
    bool Read(std::string const& text) {
        HXINIClass file;
        BufferStraw straw(text.data(), int(text.size()));
        EXPECT_TRUE(file.Load(straw));
        // The error output is caught so that a refusal can be checked by its message. It replaces
        // the log of the call before, so a test must look at it before reading again.
        testing::internal::CaptureStderr();
        bool const read = Map.Read_INI(file);
        // The position of the walk is held by the map itself, so each walk starts with a reset and
        // two walks cannot be nested.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
        log = testing::internal::GetCapturedStderr();
        return read;
    }

    std::string Write() {
        HXINIClass file;
        Map.Write_INI(file);
        // One mebibyte bounds the written text. Save's result is taken as the number of bytes
        // used, and a result of zero or less becomes an empty string instead of a huge size.
        std::vector<char> bytes(1 << 20);
        BufferPipe pipe(bytes.data(), int(bytes.size()));
        int const length = file.Save(pipe);
        return std::string(bytes.data(), size_t(length > 0 ? length : 0));
    }

    // Keys each cell by row times 1000 plus column, so cell (15, 17) is stored under 17015. Keys
    // are unique as long as columns stay below 1000, and the map then runs by row and by column
    // within it.
    std::map<int, CellState> Cells() {
        std::map<int, CellState> cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            cells[cell->CellID.Y * 1000 + cell->CellID.X] = {cell->IsoTileTypeIndex, cell->SubTileIndex,
                                                             cell->Level};
        return cells;
    }

    HXINIClass rules;
    // Built from the plan when the fixture is constructed, but its files are read only in SetUp,
    // after the rules. Its tree also takes extra data files that a test wants to add.
    tv2test::TheaterWorld world{Radar_Theater()};
    std::string log;
};

TEST_F(MapFile, TheDemoMapReadsItsSizeViewAndGround) {
    ASSERT_TRUE(Read(tv2test::demo_map_sections()));
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 20, 20));
    EXPECT_EQ(Map.LocalSize, TRect<int>(2, 2, 16, 12));
    int cells = 0, in_view = 0;
    std::map<int, int> classes;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        ++cells;
        ++classes[cell->Passability];
    }
    Map.Reset_Local_Iterator();
    while (Map.Local_Iterate() != nullptr) ++in_view;
    // A 20 by 20 map has 2 * 20 - 1 = 39 cells for each of its 20 rows, hence 780.
    EXPECT_EQ(cells, 780);
    EXPECT_EQ(in_view, 403);
    // The classes add up to all the cells: 391 + 9 + 3 + 377 = 780. The 377 cells of class 7 are
    // as many as lie outside the view, 780 - 403.
    EXPECT_EQ(classes, (std::map<int, int>{{0, 391}, {4, 9}, {6, 3}, {7, 377}}));
    EXPECT_EQ(Map.TotalValue, 0);
    EXPECT_EQ(Map.MaxLevel, 0) << "the lowest level, computed once the map is read";
    EXPECT_EQ(Map[Cell(15, 17)].Level, 2);
    EXPECT_EQ(Map[Cell(18, 24)].IsoTileTypeIndex, 17) << "the rough cell takes its transition";
    EXPECT_EQ(Scen->Theater, THEATER_FIRST);
    short const home = short((20 + 20) / 2);
    EXPECT_EQ(Scen->Get_Waypoint_Cell(ScenarioClass::HOME_WAYPOINT), Cell(home, home));
}

// The base edition takes the veinhole monster's art with the map's theater, so that a monster
// of a scenario started afresh is drawn; the expansion takes it elsewhere.
TEST_F(MapFile, TheBaseEditionTakesTheMonstersArtWithTheMap) {
    std::vector<fixtures::ShapeFrame> frames(2, fixtures::pattern_frame(0, 0, 6, 5, 3, false));
    std::vector<uint8_t> const shape = fixtures::make_shape_file(24, 12, frames);
    char name[32];
    // At most three characters of the theater's extension are taken, so the name fits the buffer
    // with room to spare. It has to follow the first theater, which is the one the demo map is
    // read with.
    std::snprintf(name, sizeof name, "VEINHOLE.%.3s", Theaters[0].Extension);
    tv2test::MixBuilder builder;
    builder.add(name, tv2test::MixBytes(shape.begin(), shape.end()));
    tv2test::MixBytes const bytes = builder.build();
    world.tree.data_file("MONSTER.MIX", std::string(bytes.begin(), bytes.end()));
    // A listing of the data directory may have been kept from before MONSTER.MIX was written, so
    // it is dropped before the archive is opened by name.
    tv2port::paths_testing::forget_listings();
    auto archive = std::make_unique<MixFileClass>("MONSTER.MIX", nullptr);
    ASSERT_TRUE(archive->Cache());
    // Cleared first, so that a shape found afterwards can only come from this read. It is cleared
    // again at the end because it is a static that would outlast the archive, which goes away with
    // the test.
    VeinholeMonsterClass::MonsterShape = nullptr;
    ASSERT_TRUE(Read(tv2test::demo_map_sections()));
    EXPECT_EQ(VeinholeMonsterClass::MonsterShape != nullptr, TV2_EDITION_QM == 0);
    VeinholeMonsterClass::MonsterShape = nullptr;
}

// The demo text need not equal what is written, since only the second write is compared byte for
// byte with the first. The first comparison is of the cells' tile, subtile and level.
TEST_F(MapFile, AWrittenMapReadsBackCellForCellAndWritesTheSameBytesAgain) {
    ASSERT_TRUE(Read(tv2test::demo_map_sections()));
    std::map<int, CellState> const first = Cells();
    std::string const written = Write();
    EXPECT_NE(written.find("[Map]"), std::string::npos);
    EXPECT_NE(written.find("Size=0,0,20,20"), std::string::npos);
    EXPECT_NE(written.find("LocalSize=2,2,16,12"), std::string::npos);
    EXPECT_NE(written.find("IsoMapPack5"), std::string::npos);
    // Fill and Level speak for cells without a packed record, and the writer is expected to leave
    // both keys out.
    EXPECT_EQ(written.find("Fill="), std::string::npos);
    EXPECT_EQ(written.find("Level="), std::string::npos);

    // A fresh table, as a new scenario starts with.
    tv2test::Make_Map(20, 20);
    ASSERT_TRUE(Read(written));
    EXPECT_EQ(Cells(), first);
    EXPECT_EQ(Write(), written);
}

// The tile files the reader keeps: the map's own; every one while a map is edited or a scenario
// forced; and on a generated map also the tiles the generator needs.
TEST_F(MapFile, TheReaderKeepsTheMapsTilesEveryTileWhenEditingAndAGeneratedMapsOwn) {
    using TileSet = std::set<Tiles const*>;
    // Collects each demand-loaded type that names a file, following the chain of variants from
    // each listed type. This is the yardstick for the sets below, and types without a file are
    // left out since they could never count as loaded.
    TileSet every;
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        for (Tiles const* type = IsometricTileTypes[i]; type != nullptr; type = type->NextVariant)
            if (type->IsDemandLoad && type->FileName[0] != '\0') every.insert(type);
    }
    // A type counts as kept when its image data is present at the moment of the call. Only members
    // of the full set are looked at, so the result is always a subset of it.
    auto loaded = [&] {
        TileSet set;
        for (Tiles const* type : every)
            if (type->ImageData != nullptr) set.insert(type);
        return set;
    };
    // Reads the demo map afresh under one combination of the three flags and returns the tiles
    // kept. The flags are put back before it returns, so no call affects the next one through
    // them.
    auto read = [&](bool editing, bool forced, bool generated) {
        Debug_Map = editing;
        Debug_ForceScenario = forced;
        Scen->IsRandom = generated;
        tv2test::Make_Map(20, 20);
        HXINIClass file;
        std::string const text = tv2test::demo_map_sections();
        BufferStraw straw(text.data(), int(text.size()));
        EXPECT_TRUE(file.Load(straw));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Map.Read_INI(file));
        testing::internal::GetCapturedStderr();
        Debug_Map = Debug_ForceScenario = Scen->IsRandom = false;
        return loaded();
    };

    TileSet const own = read(false, false, false);
    EXPECT_EQ(own.count(&world.Tile(18)), 1u) << "the demo ground lays tile 18";
    // This has to stop the test, not just record a failure: the search for an unused tile further
    // down dereferences its result, which is valid only if at least one tile is not the map's own.
    ASSERT_LT(own.size(), every.size());
    EXPECT_EQ(read(true, false, false), every);
    EXPECT_EQ(read(false, true, false), every);
    // The two reads before this one kept every tile, so getting the map's own set again also shows
    // that images kept earlier are let go.
    EXPECT_EQ(read(false, false, true), own) << "no tile is required for generated maps yet";

    Tiles* const required = const_cast<Tiles*>(
        *std::find_if(every.begin(), every.end(), [&](Tiles const* type) { return own.count(type) == 0; }));
    required->IsRequiredForRMG = true;
    TileSet with_required = own;
    with_required.insert(required);
    EXPECT_EQ(read(false, false, true), with_required);
    // The same tile is still marked as required here, so this shows that the mark counts only on a
    // generated map.
    EXPECT_EQ(read(false, false, false), own);
    required->IsRequiredForRMG = false;
}

// The text has no packed section, so the fill decides every cell. The two spellings of water show
// that the name is read without regard to case.
TEST_F(MapFile, FillAndLevelApplyToEveryCellThatNoPackedRecordNames) {
    for (char const* fill : {"Clear", "water", "WATER"}) {
        bool const water = fill[0] != 'C';
        std::string const text = std::string("[Map]\nSize=0,0,10,8\nLevel=3\nFill=") + fill + "\n";
        tv2test::Make_Map(10, 8);
        ASSERT_TRUE(Read(text)) << fill;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            int const tile = cell->IsoTileTypeIndex;
            if (water) {
                EXPECT_GE(tile, Tiles::WaterSet) << fill;
                // Expansion water may be any of four consecutive tiles, WaterSet to WaterSet + 3,
                // while the base edition must give exactly WaterSet, as the upper bound then
                // equals the lower.
                EXPECT_LE(tile, Tiles::WaterSet + (Expansion_Edition() ? 3 : 0)) << fill;
            } else {
                EXPECT_EQ(tile, Tiles::ClearTile) << fill;
            }
            EXPECT_EQ(cell->Level, 3);
            EXPECT_EQ(cell->SubTileIndex, 0);
        }
        // With all cells at level 3 the lowest level is 3 as well.
        EXPECT_EQ(Map.MaxLevel, 3);
    }
}

TEST_F(MapFile, ASizeTheTableCannotHoldIsRefused) {
    EXPECT_FALSE(Read("[Map]\nSize=0,0,400,400\n"));
    EXPECT_NE(log.find("[Map] Size 400 x 400 is no map this engine can hold"), std::string::npos);
    // Sides whose sum wraps in an int.
    for (char const* size : {"2147483647,2", "1073741824,1073741824"}) {
        // In 32 bits 2147483647 + 2 would wrap to -2147483647, and twice 1073741824 to
        // -2147483648. A limit checked on such a negative sum would let the size through, so the
        // refusal must come from the true sum.
        EXPECT_FALSE(Read(std::string("[Map]\nSize=0,0,") + size + "\n")) << size;
        EXPECT_NE(log.find("is no map this engine can hold"), std::string::npos) << log;
    }
}

// Edges an int cannot hold are met as the numbers they are, not as the wrapped ones.
TEST_F(MapFile, AVisibleRectanglePastWhatAnIntHoldsIsCutToTheMap) {
    // On this 50 by 50 map the view is held to x 2 to 48 and y 2 to 44. In the first case 10 +
    // 2147483647 is past 48, so the width is 48 - 10 = 38, and the height 44 - 10 = 34; wrapped,
    // the edge would be negative and the view empty. In the third the right edge is -2147483648 +
    // 2147483647 = -1, left of the map. A view empty along one axis becomes {2, 2, 0, 0} as a
    // whole, as the fourth case shows.
    struct Case {
        char const* local;
        TRect<int> expected;
    } const cases[] = {{"10,10,2147483647,2147483647", {10, 10, 38, 34}},
                       {"2147483647,2147483647,10,10", {2, 2, 0, 0}},
                       {"-2147483648,-2147483648,2147483647,2147483647", {2, 2, 0, 0}},
                       {"-2147483648,4,2147483647,20", {2, 2, 0, 0}},
                       {"3,4,20,20", {3, 4, 20, 20}}};
    for (Case const& c : cases) {
        ASSERT_TRUE(Read(std::string("[Map]\nSize=0,0,50,50\nLocalSize=") + c.local + "\n")) << c.local;
        EXPECT_EQ(Map.LocalSize, c.expected) << c.local;
    }
}

TEST_F(MapFile, RadarColoursComeFromTreesOverlaysAndTheTilesRecord) {
    ASSERT_TRUE(Read(tv2test::demo_map_sections()));
    // The tree gets no cell of its own and is hooked into the tested cell by hand. It lives on the
    // stack, so the cell's pointer must be cleared before the test returns.
    TerrainClass tree(TerrainTypeClass::Find_Or_Make("DTREE01"), CELL_NONE);
    // Without a tree or a resource the left radar colour is halved and scaled: 200 / 2 * 0.5 = 50,
    // while 200 / 2 * 2.0 = 200 is held at 127. A tree wins over both the tile and a resource, but
    // only while a game is on.
    struct Case {
        char const* what;
        int tile, subtile, overlay;
        float factor;
        bool tree, game;
        RGBClass colour;
    } const cases[] = {
        {"the rough tile at 1.0", 1, 0, -1, 1.0f, false, true, RGBClass(100, 50, 20)},
        {"at 0.5", 1, 0, -1, 0.5f, false, true, RGBClass(50, 25, 10)},
        {"at 2.0, clamped", 1, 0, -1, 2.0f, false, true, RGBClass(127, 100, 40)},
        {"a hole in the rock", 52, 3, -1, 1.0f, false, true, RGBClass(60, 60, 60)},
        {"a tree in a game", 1, 0, -1, 1.0f, true, true, RGBClass(200, 200, 160)},
        {"a tree outside a game", 1, 0, -1, 1.0f, true, false, RGBClass(100, 50, 20)},
        {"a tree over a resource", 1, 0, 27, 1.0f, true, true, RGBClass(200, 200, 160)},
        {"the lifted overlay shows the tile", 1, 0, 239, 1.0f, false, true, RGBClass(100, 50, 20)},
        {"a resource without a cell animation", 1, 0, 27, 1.0f, false, true, RGBClass(170, 170, 130)},
    };
    CellClass& cell = Map[Cell(15, 12)];
    for (Case const& c : cases) {
        cell.IsoTileTypeIndex = c.tile;
        cell.SubTileIndex = static_cast<unsigned char>(c.subtile);
        cell.OverlayTypeIndex = c.overlay;
        cell.OccupierPtr = c.tree ? &tree : nullptr;
        Theaters[0].RadarBrightness = c.factor;
        GameActive = c.game;
        // The two results start out different from each other and from every expected colour, so a
        // case passes only if the call writes both.
        RGBClass ground(1, 2, 3), object(4, 5, 6);
        cell.Cell_Color(ground, object);
        EXPECT_EQ(ground, c.colour) << c.what;
        EXPECT_EQ(object, c.colour) << c.what;
    }
    cell.OccupierPtr = nullptr;
    // The brightness belongs to the global theater table and not to the fixture, so the test has
    // to restore it.
    Theaters[0].RadarBrightness = 1.0f;
    GameActive = true;
}

// Preview pixels in the 5-6-5 format, worked by hand: (200, 100, 40) is 0xCB25, (16, 32, 8)
// 0x1101; at level 12 the tile's colours are 1.4 times brighter, (255, 140, 56) 0xFC67 and
// (22, 44, 11) 0x1161.
TEST_F(MapFile, PreviewPixelsComeFromBuildingsBridgesAndTheTilesPreview) {
    ASSERT_TRUE(Read(tv2test::demo_map_sections()));
    DSurfacePixelFormat const saved = DSurface::PixelFormat;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    // The preview pixels are built in the pixel format in force at that moment, so this must come
    // after the format is set. For the same reason they are built again once the saved format is
    // back.
    IsometricTileTypes[1]->Build_Preview_Tiles();
    ASSERT_GT(OverlayTypes.Count(), 24);
    RGBClass const bridge_colour = OverlayTypes[24]->RadarColor;
    OverlayTypes[24]->RadarColor = RGBClass(200, 100, 40);
    HouseClass* house = new HouseClass(nullptr);
    house->ColorScheme = -1; // no scheme: the house colour is pixel 0
    CloakedLookBuilding building(BuildingTypeClass::Find_Or_Make("DEMOYARD"), house);
    // The left colour is the high half of the value and the right one the low half. For (200, 100,
    // 40) the parts are 200 / 8 = 25, 100 / 4 = 25 and 40 / 8 = 5, which pack to 0xCB25. At level
    // 12 red is 200 * 1.4 = 280, held at 255. A cloaked building gives the same pixels as the bare
    // tile, and so does a skipped one.
    struct Case {
        char const* what;
        int level;
        bool bridge, building, skip, cloaked;
        unsigned pixels;
    } const cases[] = {
        {"the rough tile at level 0", 0, false, false, false, false, 0xCB251101u},
        {"at level 12", 12, false, false, false, false, 0xFC671161u},
        // The deck's track piece has no picture: black, then (expansion) its "RadarColor".
        {"a bridge deck", 0, true, false, false, false, Expansion_Edition() ? 0xCB25CB25u : 0u},
        {"a building in its house colour", 0, false, true, false, false, 0u},
        {"a building skipped", 12, false, true, true, false, 0xFC671161u},
        {"a cloaked building", 0, false, true, false, true, 0xCB251101u},
    };
    CellClass& cell = Map[Cell(15, 12)];
    for (Case const& c : cases) {
        cell.IsoTileTypeIndex = 1;
        cell.SubTileIndex = 0;
        cell.Level = static_cast<signed char>(c.level);
        // Only the bridge bit changes from case to case; the cell's other flags are kept as the
        // map read left them.
        cell.Flags = c.bridge ? cell.Flags | CellClass::FLAG_BRIDGE_HERE
                              : cell.Flags & ~unsigned(CellClass::FLAG_BRIDGE_HERE);
        cell.OccupierPtr = c.building ? &building : nullptr;
        building.CloakState = c.cloaked ? 2 : 0;
        // Starts at a value other than the expected 0, to show that the call itself sets it.
        unsigned char flag = 9;
        EXPECT_EQ(cell.Preview_Cell_Color(flag, c.skip), c.pixels) << c.what;
        EXPECT_EQ(flag, 0) << c.what;
    }
    cell.OccupierPtr = nullptr;
    cell.Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
    cell.Level = 0;
    OverlayTypes[24]->RadarColor = bridge_colour;
    DSurface::Set_Pixel_Format(saved);
    IsometricTileTypes[1]->Build_Preview_Tiles();
    delete house;
}

// [CellTags] on three cells, two of them sharing a tag and one a crossing tag: read, written and
// read again into a cleared map with the same tags, positions and attach counts; the map's
// crossing marks follow the real tag's chain.
TEST_F(MapFile, CellTagsReadWriteAndReadBackWithTheirPositionsAndCounts) {
    HXINIClass triggers;
    Load_Rules_Text(triggers,
                    "[Triggers]\nENTER=<none>,<none>,Enter,0,1,1,1,0\nCROSS=<none>,<none>,Cross,0,1,1,1,0\n"
                    "[Events]\nENTER=1,1,0,-1\nCROSS=1,25,0,-1\n"
                    "[Tags]\nCT1=2,entered,ENTER\nCT2=0,crossed,CROSS\n");
    TriggerTypeClass::Read_All(triggers);
    TagTypeClass::Read_All(triggers);
    tv2test::Make_Map(10, 8);
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // Takes a cell whenever its row differs from that of the cell picked before. The crossing
        // tag marks its whole row, so a tagged cell in the same row would spoil the check at the
        // end that the first cell has no mark.
        if (cells.empty() || cell->CellID.Y != cells.back().Y) cells.push_back(cell->CellID);
        if (cells.size() == 3) break;
    }
    ASSERT_EQ(cells.size(), 3u);
    // In the order the writer goes: by row, then column.
    std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return a.Y * 1000 + a.X < b.Y * 1000 + b.X; });
    auto key = [](Cell cell) { return std::to_string(cell.Y * 1000 + cell.X); };
    // The key 99999 stands for column 999 of row 99, which a 10 by 8 map does not have. Such an
    // entry must be passed over, and the attach count of 2 for CT1 shows that it was.
    std::string const text = "[Map]\nSize=0,0,10,8\nLevel=0\nFill=Clear\n[CellTags]\n" + key(cells[0]) +
                             "=CT1\n" + key(cells[1]) + "=CT1\n" + key(cells[2]) + "=CT2\n" + "99999=CT1\n";
    auto check = [&](char const* when) {
        SCOPED_TRACE(when);
        // The count is checked before the lookups because Find_Or_Make could itself make a missing
        // tag. A failure here leaves only this lambda, not the whole test.
        ASSERT_EQ(Tags.Count(), 2);
        TagClass* entered = TagClass::Find_Or_Make(TagTypeClass::From_Name("CT1"));
        TagClass* crossed = TagClass::Find_Or_Make(TagTypeClass::From_Name("CT2"));
        EXPECT_EQ(Map[cells[0]].Tag, entered);
        EXPECT_EQ(Map[cells[1]].Tag, entered);
        EXPECT_EQ(Map[cells[2]].Tag, crossed);
        EXPECT_EQ(entered->AttachCount, 2);
        EXPECT_EQ(crossed->AttachCount, 1);
        EXPECT_EQ(entered->Get_Position(), cells[1]) << "the last cell read places a shared tag";
        EXPECT_EQ(crossed->Get_Position(), cells[2]);
        EXPECT_TRUE(crossed->Is_Cross_Horizontal());
        EXPECT_FALSE(entered->Is_Cross_Horizontal());
    };
    ASSERT_TRUE(Read(text));
    check("read");
    std::string const written = Write();
    std::string lines = written;
    // Carriage returns are removed so that the search below holds whichever line ending the writer
    // uses.
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    EXPECT_NE(lines.find("[CellTags]\n" + key(cells[0]) + "=CT1\n" + key(cells[1]) + "=CT1\n" +
                         key(cells[2]) + "=CT2\n"),
              std::string::npos)
        << written;
    // The tags of the first read have to be gone before the second, or the count of tags and their
    // attach counts could include leftovers.
    TagClass::Init_All();
    Process_Deferred_Deletion();
    tv2test::Make_Map(10, 8);
    ASSERT_TRUE(Read(written));
    check("read again");

    // The crossing marks lie along the crossing tag's row only.
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    Map.Overpass(false);
#else
    Map.Overpass();
#endif
    testing::internal::GetCapturedStderr();
    EXPECT_NE(Map[cells[2]].Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE, 0u);
    EXPECT_EQ(Map[cells[0]].Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE, 0u);

    // The cells and the list of tagged cells let go of the tags before these are deleted, so
    // neither is left pointing at freed objects. The trigger types go last, once nothing made from
    // them remains.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Tag = nullptr;
    Map.TaggedCells.Clear();
    tag_springs::Delete_Made();
    Process_Deferred_Deletion();
    TriggerTypeClass::Delete_All();
}

} // namespace
