// A whole generation with every terrain pass still making nothing: the map's size and frame, the
// scenario it is read as, its lighting, its draws, its progress reports and its clean-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "files/gamefiles.h"
#include "foundation/drawcount.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "lobby/mappreview.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/map/tile_digest.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/theater_files.h"

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

char const RMG_CONFIG[] = "[General]\n"
                          "TemperateAmbientLight=10,20,30,40\n"
                          "SnowAmbientLight=50,60\n"
                          "RMGLevelLightSettings=100,250,380,470\n"
                          "TemperateAmbientRed=101,102,103,104\n"
                          "TemperateAmbientGreen=111,112,113,114\n"
                          "TemperateAmbientBlue=121,122,123,124\n"
                          "SnowAmbientRed=201,202,203,204\n"
                          "SnowAmbientGreen=211,212,213,214\n"
                          "SnowAmbientBlue=221,222,223,224\n";

// The previews the generator sent to a lobby's guests.
std::vector<MapPreviewClass*> SentPreviews;

int Hooks = 0;
int Count_Hook() {
    Hooks++;
    return 0;
}

// The dialog's generation, as the dialog then keeps what it used.
void Generate_Preview() {
    Scen->IsReading = false;
    testing::internal::CaptureStderr();
    RandomMapGen.Generate_Random_Map(true, nullptr);
    testing::internal::GetCapturedStderr();
    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = new MapSeedClass(RandomMapGen.Settings);
}

// Writes the bar's value at each of its reports, in the session's progress lines' stream, so that
// the two can be read in order.
struct BarLines : INoticeSink {
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD, DWORD) override {
        std::fprintf(stderr, "progress screen: player 0 percent %d\n",
                     int(Progress.Get_Current_Progress(0) * 100.0 + 0.5));
        return TRUE;
    }
};

// The bar's values the generator set itself: a session's progress line moves the bar too (when the
// bar is behind it), and a bar line of the same value right after it is the session's.
std::vector<int> Screen_Values(std::string const& output) {
    std::vector<int> values;
    static char const prefix[] = "progress screen: player 0 percent ";
    static char const session[] = "session: progress ";
    size_t at = 0;
    int session_value = -1;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string const line = output.substr(at, end - at);
        at = end + 1;
        if (line.rfind(session, 0) == 0) {
            session_value = std::atoi(line.c_str() + sizeof session - 1);
        } else if (line.rfind(prefix, 0) == 0) {
            int const value = std::atoi(line.c_str() + sizeof prefix - 1);
            if (value != session_value) values.push_back(value);
            session_value = -1;
        }
    }
    return values;
}

// The demo data's game after its start-up, with the generator's configuration beside it.
class Generation : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game(RMG_CONFIG));
        RMGCallback = MapGen_Call_Back;
        Progress.Set_Callback(&bar_lines);
    }
    void TearDown() override {
        Progress.Set_Callback(nullptr);
        Progress.Clear_Dialog();
        Progress.End();
        if (dialog != nullptr) DestroyWindow(dialog);
        rmgtest::DemoGame::TearDown();
    }
    // A dialog the bar draws into, attached to an ended bar: a load leaves it, a bar of the
    // generator's own detaches it at the end.
    void Attach_Dialog() {
        if (dialog == nullptr) {
            WNDCLASSA type{};
            type.lpfnWndProc = DefWindowProcA;
            type.lpszClassName = "GenerationBarDialog";
            RegisterClassA(&type);
            dialog = CreateWindowExA(0, "GenerationBarDialog", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                     nullptr, nullptr);
        }
        Progress.Initialize(100.0, 1, dialog);
        Progress.End();
    }
    BarLines bar_lines;
    HWND dialog = nullptr;
    void Settings(int players, int width, int height, int seed = 0, int theater = 0, int time = 0) {
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = players;
        s.Width = width;
        s.Height = height;
        s.Seed = seed;
        s.Theater = theater;
        s.Time = time;
        // An inland map without water: only its terraces and their cliffs shape the land.
        s.MapType = 3;
        s.WaterAmount = 0;
    }
    // A generation as a seed file's load runs it, or as the dialog's file branch does.
    std::string Generate(bool in_load) {
        Scen->IsReading = in_load;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        Scen->IsReading = false;
        return testing::internal::GetCapturedStderr();
    }
};

} // namespace

extern "C" void __wrap__Z22Send_Preview_To_GuestsP15MapPreviewClass(MapPreviewClass* preview) {
    SentPreviews.push_back(preview);
}

namespace {

TEST_F(Generation, TheSidesFollowThePlayersAndTheSizeOptions) {
    // rmg_model.py sizes
    struct Row {
        int players;
        int sides[4];
    } const rows[] = {
        {2, {70, 73, 76, 80}},  {3, {70, 73, 76, 80}},     {4, {70, 73, 76, 80}},     {5, {80, 83, 86, 90}},
        {6, {90, 93, 96, 100}}, {7, {100, 103, 106, 110}}, {8, {100, 106, 113, 120}},
    };
    for (Row const& row : rows) {
        for (int option = 0; option < 4; option++) {
            Settings(row.players, option, 3 - option);
            Generate(true);
            EXPECT_EQ(RandomMapGen.MapWidth, row.sides[option]) << row.players << " players, " << option;
            EXPECT_EQ(RandomMapGen.MapHeight, row.sides[3 - option]) << row.players << " players, " << option;
        }
    }
    Settings(4, 1, 2);
    Generate(true);
    EXPECT_EQ(RandomMapGen.MapWidth, 73);
    EXPECT_EQ(RandomMapGen.MapHeight, 76);
}

TEST_F(Generation, TwoPlayersMakeTheSmallestFrameOfFlatClearGround) {
    Settings(2, 0, 0);
    Generate(true);
    EXPECT_EQ(Map.MapSize, (TRect<int>{0, 0, 74, 82}));
    EXPECT_EQ(Map.LocalSize, (TRect<int>{2, 5, 70, 70}));
    EXPECT_EQ(MapCellStride, 157);
    EXPECT_EQ(MapRegionClass::MapStartDiagonal, 74);
    EXPECT_EQ(MapRegionClass::MapEndDiagonal, 238);
    Cell const centre{79, 78};
    EXPECT_EQ(Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT), centre);
    EXPECT_EQ(Scen->Get_Waypoint_Cell(Scen->HomeCell), centre);
    EXPECT_NE(Map[centre].Flags & CellClass::FLAG_WAYPOINT, 0u);
    // The terraces are clear ground, cliff pieces, the ramps' cells and their end pieces, or the
    // dressing's patches, nothing else.
    int cells = 0;
    int shaped = 0;
    int ramps = 0;
    int const ends = IsometricTileTypeClass::SlopeSetPieces;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cells++;
        int const tile = cell->IsoTileTypeIndex;
        if (cell->Is_Tile_Ramp()) ramps++;
        bool const dressed = cell->Is_Tile_Clear() || tile == IsometricTileTypeClass::RoughTile ||
                             tile == IsometricTileTypeClass::GreenTile ||
                             cell->Is_Tile_Clear_To_Green_LAT() || tile == IsometricTileTypeClass::SandTile ||
                             cell->Is_Tile_Clear_To_Sand_LAT() ||
                             (IsometricTileTypeClass::ClearToRoughLat >= 0 &&
                              tile >= IsometricTileTypeClass::ClearToRoughLat &&
                              tile < IsometricTileTypeClass::ClearToRoughLat + 16);
        if (dressed || MapClass::Is_Tile_Cliff(tile, cell->SubTileIndex) || cell->Is_Tile_Ramp() ||
            (ends >= 0 && tile >= ends && tile < ends + 10))
            shaped++;
    }
    EXPECT_GT(cells, 0);
    EXPECT_GT(ramps, 0);
    EXPECT_EQ(shaped, cells);
    // The clean-up's state.
    EXPECT_EQ(RMGCellData, nullptr);
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 0);
    EXPECT_EQ(MapRegionClass::TotalCount, 0);
    EXPECT_EQ(RandomMapGen.WaterPlaced, 0);
    EXPECT_EQ(RandomMapGen.CurrentRegion, 0);

    Settings(8, 3, 3);
    Generate(true);
    EXPECT_EQ(Map.MapSize, (TRect<int>{0, 0, 124, 132}));
    EXPECT_EQ(MapCellStride, 257);
    EXPECT_EQ(Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT), (Cell{129, 128}));
}

TEST_F(Generation, TheFirstDrawIsWhetherWaterfallsMayFall) {
    // rmg_model.py falls: seeds 4, 13 and 24 allow them, 0, 1 and 5 do not.
    struct Case {
        int seed;
        bool falls;
    } const cases[] = {{0, false}, {1, false}, {4, true}, {5, false}, {13, true}, {24, true}};
    for (Case const& c : cases) {
        Settings(2, 0, 0, c.seed);
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        Generate(true);
        unsigned const draws = CountedDraws;
        EXPECT_EQ(RandomMapGen.AllowWaterfalls, c.falls) << c.seed;
        // The later passes draw as much again for the same seed.
        CountedDraws = 0;
        Generate(true);
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, draws) << c.seed;
        EXPECT_GT(draws, 1u) << c.seed;
    }
}

TEST_F(Generation, TheHookRunsBetweenEverySteps) {
    Settings(2, 0, 0);
    RMGCallback = Count_Hook;
    Hooks = 0;
    Generate(true);
    // Twenty-six in the generation, three in the file branch of its first step.
    EXPECT_EQ(Hooks, 29);
    // The dialog's first generation rebuilds: 20 in its first step; the next with another seed 11.
    Hooks = 0;
    Generate_Preview();
    EXPECT_EQ(Hooks, 26 + 20);
    Hooks = 0;
    Settings(2, 0, 0, 1);
    Generate_Preview();
    EXPECT_EQ(Hooks, 26 + 11);
    RMGCallback = nullptr;
    Settings(2, 0, 0, 4);
    Generate(true);
    EXPECT_TRUE(RandomMapGen.AllowWaterfalls) << "no hook is no hook, and the map still made";
}

// A seed file's map with the player's house, then the dialog's preview of another size: its
// rebuild destroys every house, and nothing is left naming one (the neutral buildings' pass
// asks for the player's house).
TEST_F(Generation, APreviewOfAnotherSizeLeavesNoHouseOfTheLastMapNamed) {
    Settings(2, 0, 0);
    Generate(true);
    ASSERT_GT(Houses.Count(), 0);
    PlayerPtr = Houses[0];
    ObserverPtr = Houses[Houses.Count() - 1];
    Settings(2, 2, 1);
    Generate_Preview();
    EXPECT_EQ(RandomMapGen.MapWidth, 76);
    EXPECT_TRUE(PlayerPtr == nullptr || Houses.ID(PlayerPtr) >= 0);
    EXPECT_TRUE(ObserverPtr == nullptr || Houses.ID(ObserverPtr) >= 0);
    // A preview of the same size rebuilds nothing and keeps the houses it has.
    HouseClass* const kept = Houses.Count() > 0 ? Houses[0] : nullptr;
    PlayerPtr = kept;
    Settings(2, 2, 1, 5);
    Generate_Preview();
    EXPECT_EQ(PlayerPtr, kept);
    PlayerPtr = nullptr;
    ObserverPtr = nullptr;
}

TEST_F(Generation, ProgressGoesToTheSessionInALoadAndToTheBarOtherwise) {
    Settings(2, 0, 0);
    // The scenario reader inside the first step reports its own share, all below 100.
    auto generator_values = [](std::string const& output) {
        std::vector<int> values;
        for (int value : Progress_Values(output))
            if (value > 100) values.push_back(value);
        return values;
    };
    Attach_Dialog();
    std::string const load = Generate(true);
    EXPECT_EQ(generator_values(load),
              (std::vector<int>{139, 144, 149, 154, 159, 164, 169, 174, 179, 184, 189, 194, 199}));
    EXPECT_TRUE(Screen_Values(load).empty());
    EXPECT_TRUE(Progress.Has_Dialog()) << "a load leaves the bar's dialog";

    std::string const bar = Generate(false);
    EXPECT_TRUE(generator_values(bar).empty());
    EXPECT_EQ(Screen_Values(bar),
              (std::vector<int>{1, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 0}));
    EXPECT_FALSE(Progress.Has_Dialog()) << "the generator's own bar is detached at the end";

    Scen->IsReading = false;
    testing::internal::CaptureStderr();
    RandomMapGen.Generate_Random_Map(true, nullptr);
    std::string const dialog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Screen_Values(dialog), (std::vector<int>{1,  2,  5,  10, 15, 20, 25, 30, 35, 40,  45, 50,
                                                       55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 0}));
}

TEST_F(Generation, TheScenarioTakesTheListsOfTheTimeOfDay) {
    Settings(2, 0, 0, 0, 0, 2);
    Generate(true);
    EXPECT_EQ(Scen->AmbientOriginal, 30);
    EXPECT_EQ(Scen->AmbientCurrent, 30);
    EXPECT_EQ(Scen->NormalLighting.Level, 380);
    EXPECT_EQ(Scen->NormalLighting.Red, 103);
    EXPECT_EQ(Scen->NormalLighting.Green, 113);
    EXPECT_EQ(Scen->NormalLighting.Blue, 123);
    EXPECT_EQ(Scen->NormalLighting.Ground, 0);
    // Read from the built file, ambient 0.3 and 0.3, 0.4, 0.75; the base edition sets its own.
    EXPECT_EQ(Scen->IonAmbient, QM ? 30 : 87);
    EXPECT_EQ(Scen->IonLighting.Red, 30);
    EXPECT_EQ(Scen->IonLighting.Green, 40);
    EXPECT_EQ(Scen->IonLighting.Blue, 75);

    // Snow at the last time of day: its ambient list has two entries, the last one serves.
    Settings(2, 0, 0, 0, 1, 3);
    Generate(true);
    EXPECT_EQ(Scen->AmbientOriginal, 60);
    EXPECT_EQ(Scen->NormalLighting.Level, 470);
    EXPECT_EQ(Scen->NormalLighting.Red, 204);
    EXPECT_EQ(Scen->NormalLighting.Green, 214);
    EXPECT_EQ(Scen->NormalLighting.Blue, 224);
    EXPECT_EQ(int(Scen->Theater), 1);
}

TEST_F(Generation, ATheaterOutsideTheTableMakesNothing) {
    Settings(2, 0, 0);
    Generate(true);
    Settings(8, 3, 3, 0, THEATER_COUNT);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    Generate(true);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(RandomMapGen.MapWidth, 70);
    EXPECT_EQ(Map.MapSize, (TRect<int>{0, 0, 74, 82}));
}

// Loading the string file again puts the default description into the settings, whatever they
// held: the text follows the language of the strings just loaded.
TEST_F(Generation, AStringFileLoadedRefreshesTheSettingsDescription) {
    RandomMapGen.Settings.Description[0] = 'X';
    RandomMapGen.Settings.Description[1] = 0;
    StringTable::Unload();
    ASSERT_TRUE(StringTable::LoadFile(STRING_TABLE_FILE));
    WCHAR const* text = StringTable::LoadString("TXT_RANDOM_MAP_DESCRIPTION");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text[0], 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(RandomMapGen.Settings.Description)),
              std::u16string(reinterpret_cast<char16_t const*>(text)));
}

TEST_F(Generation, AnEmptyDescriptionGetsTheDefaultOne) {
    Settings(2, 0, 0);
    RandomMapGen.Settings.Description[0] = 0;
    Generate(true);
    WCHAR const* text = StringTable::LoadString("TXT_RANDOM_MAP_DESCRIPTION");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(RandomMapGen.Settings.Description)),
              std::u16string(reinterpret_cast<char16_t const*>(text)));
    RandomMapGen.Settings.Description[0] = 'X';
    RandomMapGen.Settings.Description[1] = 0;
    Generate(true);
    EXPECT_EQ(RandomMapGen.Settings.Description[0], 'X');
    EXPECT_EQ(RandomMapGen.Settings.Description[1], 0);
}

#if TV2_EDITION_QM
TEST_F(Generation, TheStartPositionsAreTheFirstEightWaypoints) {
    Settings(2, 0, 0);
    Generate(true);
    ASSERT_NE(TacticalMap, nullptr);
    for (int n = 0; n <= 8; n++) Scen->Set_Waypoint(n, Cell{short(70 + n), short(70)});
    Record_Random_Map_Start_Positions();
    EXPECT_EQ(Random_Map_Start_Position_Count(), 8);
    EXPECT_EQ(Get_Random_Map_Start_Position(8), 0);
    EXPECT_EQ(Get_Random_Map_Start_Position(-1), 0);
    for (int n = 0; n < 8; n++) {
        Coord const centre = Map[Cell{short(70 + n), short(70)}].Center_Coord();
        int px = 0;
        int py = 0;
        Tactical::Lepton_To_Map_Pixel(centre.X, centre.Y, px, py);
        long long const packed = Get_Random_Map_Start_Position(n);
        EXPECT_EQ(int(packed & 0xFFFFFFFF), px / 60) << n;
        EXPECT_EQ(int(packed >> 32), py / 30) << n;
        EXPECT_EQ(Scen->HeaderWaypoints[n].X, px / 60) << n;
    }
    EXPECT_EQ(Scen->NumberStartingPoints, 8);
    EXPECT_LT(Random_Map_Preview_Start_X(), 10000);
    EXPECT_GT(Random_Map_Preview_Width(), 0);
    EXPECT_GT(Random_Map_Preview_Height(), 0);
    Clear_Random_Map_Start_Positions();
    EXPECT_EQ(Random_Map_Start_Position_Count(), 0);
}
#endif

TEST_F(Generation, ASeedFileLoadsAsAScenario) {
    std::string const name =
        std::string("GEN") + (QM ? "QM" : "TV") + std::to_string(getpid() % 100000) + ".SED";
    Settings(4, 1, 2, 13);
    RandomMapGen.Settings.Save(name.c_str());
    Settings(2, 0, 0, 0);
    testing::internal::CaptureStderr();
    bool const read = Read_Scenario(name.c_str());
    std::string const output = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read) << output;
    EXPECT_TRUE(Scen->IsRandom);
    EXPECT_EQ(RandomMapGen.Settings.NumPlayers, 4);
    EXPECT_EQ(RandomMapGen.MapWidth, 73);
    EXPECT_EQ(RandomMapGen.MapHeight, 76);
    EXPECT_TRUE(RandomMapGen.AllowWaterfalls) << "seed 13";
    EXPECT_EQ(Map.MapSize, (TRect<int>{0, 0, 77, 88}));
    EXPECT_EQ(RMGCellData, nullptr);
    // The generator's share of the load is its second half.
    std::vector<int> const values = Progress_Values(output);
    ASSERT_FALSE(values.empty());
    EXPECT_NE(std::find(values.begin(), values.end(), 199), values.end());
}

// Bare clear ground again where the dressing laid its patches and rocks.
void Clear_Ground() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
    }
}

// Fresh records over the generated map, as the first step leaves them, in no region.
void Fill_Records() {
    MapRegionClass::Alloc_Cell_Data();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) MapRegionClass::Get_Cell_Data(i)->Region = -1;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
}

TEST_F(Generation, RegionsKeepTheirOrderAndTheRecordsTheirNumbers) {
    Settings(2, 0, 0);
    Generate(true);
    EXPECT_TRUE(MapRegionClass::MapRegions.Count() == 0);
    EXPECT_EQ(MapRegionClass::TotalCount, 0);
    Fill_Records();
    Cell const seed{79, 78};
    // The terraces may have moved the centre: a region takes the level its seed has.
    Map[seed].Level = 4;
    auto* a = new MapRegionClass(seed);
    auto* b = new MapRegionClass(seed);
    auto* c = new MapRegionClass(seed);
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(c->ID, 2);
    EXPECT_EQ(a->Level, 4);
    EXPECT_FALSE(a->IsWater);
    EXPECT_TRUE(a->IsConnected);
    EXPECT_EQ(MapRegionClass::TotalCount, 3);
    MapRegionClass::Get_Cell_Data(seed)->Region = 2;
    MapRegionClass::Get_Cell_Data(Cell{80, 78})->Region = 2;
    c->Recount_Cells();
    EXPECT_EQ(c->CellCount, 2);
    delete b;
    ASSERT_EQ(MapRegionClass::MapRegions.Count(), 2);
    EXPECT_EQ(MapRegionClass::MapRegions[0], a);
    EXPECT_EQ(MapRegionClass::MapRegions[1], c);
    EXPECT_EQ(MapRegionClass::From_ID(2), c);
    EXPECT_EQ(MapRegionClass::From_ID(1), nullptr);
    EXPECT_EQ(MapRegionClass::TotalCount, 3) << "deleting one region hands out no number again";
    MapRegionClass::Delete_All_Regions();
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 0);
    EXPECT_EQ(MapRegionClass::TotalCount, 0);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(seed)->Region, 2);
    MapRegionClass::Free_Cell_Data();
}

TEST_F(Generation, AGeneratorsEndTakesItsRegionsAndTheirNumbers) {
    Settings(2, 0, 0);
    Generate(true);
    {
        MapGeneratorClass generator;
        Fill_Records();
        new MapRegionClass(Cell{79, 78});
        new MapRegionClass(Cell{80, 78});
        ASSERT_EQ(MapRegionClass::MapRegions.Count(), 2);
    }
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 0);
    EXPECT_EQ(MapRegionClass::TotalCount, 0);
    EXPECT_EQ(RMGCellData, nullptr);
}

TEST_F(Generation, TheDiamondTestAndThePicks) {
    Settings(2, 0, 0, 4);
    Generate(true);
    // The 74 x 82 frame: the diagonals 74 and 238.
    EXPECT_TRUE(MapRegionClass::Is_On_Map(Cell{79, 78}));
    EXPECT_FALSE(MapRegionClass::Is_On_Map(Cell{0, 0}));
    EXPECT_FALSE(MapRegionClass::Is_On_Map(Cell{37, 37})) << "x + y must pass 74";
    EXPECT_TRUE(MapRegionClass::Is_On_Map(Cell{38, 37}));
    EXPECT_TRUE(MapRegionClass::Is_On_Map(Cell{119, 119}));
    EXPECT_FALSE(MapRegionClass::Is_On_Map(Cell{120, 119})) << "x + y at most 238";
    EXPECT_FALSE(MapRegionClass::Is_On_Map(Cell{100, 26})) << "x - y below 74";
    for (int start : {0, 1, 74, 257}) {
        MapRegionClass::MapStartDiagonal = start;
        MapRegionClass::MapEndDiagonal = start * 3;
        EXPECT_FALSE(MapRegionClass::Is_On_Map(Cell{0, 0})) << start;
    }
    MapRegionClass::MapStartDiagonal = 74;
    MapRegionClass::MapEndDiagonal = 238;

    Fill_Records();
    auto* region = new MapRegionClass(Cell{79, 78});
    // No record of the region: the unlimited pick is refused without a draw.
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_EQ(region->Pick_Random_Cell(), (Cell{0, 0}));
    EXPECT_EQ(CountedDraws, 0u);
    // No interior record: 99 tested slots, the hundredth drawn and not tested.
    EXPECT_EQ(region->Pick_Random_Clear_Interior_Cell(), (Cell{0, 0}));
    EXPECT_EQ(CountedDraws, 100u);
    // One record of the region: the pick finds it.
    MapRegionClass::Get_Cell_Data(Cell{79, 78})->Region = region->ID;
    EXPECT_EQ(region->Pick_Random_Cell(), (Cell{79, 78}));
    Cell const any = MapRegionClass::Pick_Random_Map_Cell();
    EXPECT_TRUE(MapRegionClass::Is_On_Map(any)) << any.X << "," << any.Y;
    CountedGenerator = nullptr;

    // Straight north and straight south of the origin both face pi / 2.
    Cell const origin{79, 78};
    for (Cell const cell : {Cell{79, 73}, Cell{79, 83}}) {
        Random2Class copy = RMGRandom;
        double const u = double(unsigned(copy())) * RMG_DRAW_SCALE;
        double const score = MapRegionClass::Get_Angle_Score(origin, cell, M_PI / 2);
        EXPECT_DOUBLE_EQ(score, 2.5 * u + 0.15 * fastmath::sqrt(25.0)) << cell.Y;
    }
    MapRegionClass::Delete_All_Regions();
    MapRegionClass::Free_Cell_Data();
}

// A 2 x 2 tile: slot 0 one level up, slot 1 on ramp 2, slot 2 two levels up, slot 3 a hole.
std::vector<uint8_t> const& Rock_File() {
    static std::vector<uint8_t> const bytes = fixtures::tile_file(fixtures::two_by_two_tile(true));
    return bytes;
}

TEST_F(Generation, TilesAreLaidOnlyOnTheMapAndOnlyWhereTheBlockHasCells) {
    Settings(2, 0, 0);
    Generate(true);
    Clear_Ground();
    Fill_Records();
    int const tile = IsometricTileTypes.Count() - 1;
    ASSERT_GE(tile, 1);
    IsometricTileTypeClass* type = IsometricTileTypes[tile];
    ASSERT_NE(type, nullptr);
    std::vector<uint8_t> const& file = Rock_File();
    ASSERT_TRUE(type->Attach_Tile_Data(const_cast<uint8_t*>(file.data()), int(file.size()), false));
    Cell const at{79, 78};
    Cell const b{80, 78};
    Cell const c{79, 79};
    Cell const hole{80, 79};

    struct Case {
        int base;
        int levels[3];
    } const cases[] = {{4, {1, 0, 2}}, {6, {3, 2, 4}}, {-1, {4, 4, 4}}};
    for (Case const& k : cases) {
        for (Cell const cell : {at, b, c, hole}) {
            Map[cell].Level = 4;
            Map[cell].SlopeIndex = 0;
            MapRegionClass::Get_Cell_Data(cell)->Region = -1;
        }
        RandomMapGen.Place_Tile(tile, at, 5, k.base);
        EXPECT_EQ(Map[at].Level, k.levels[0]) << k.base;
        EXPECT_EQ(Map[b].Level, k.levels[1]) << k.base;
        EXPECT_EQ(Map[c].Level, k.levels[2]) << k.base;
        EXPECT_EQ(Map[b].SlopeIndex, 2) << k.base;
        EXPECT_EQ(Map[at].IsoTileTypeIndex, tile);
        EXPECT_EQ(Map[c].SubTileIndex, 2);
        EXPECT_EQ(MapRegionClass::Get_Cell_Data(c)->Region, 5);
        // The hole is neither laid nor recorded.
        EXPECT_EQ(Map[hole].Level, 4);
        EXPECT_TRUE(Map[hole].Is_Tile_Clear());
        EXPECT_EQ(MapRegionClass::Get_Cell_Data(hole)->Region, -1);
        RandomMapGen.Remove_Tile(tile, at);
        EXPECT_TRUE(Map[at].Is_Tile_Clear());
        EXPECT_EQ(Map[b].SlopeIndex, 2) << "a taken tile leaves its ramp";
        EXPECT_EQ(Map[c].Level, k.levels[2]) << "and its levels";
    }

    // Flat ground refuses the ramp of slot 1; ground on that ramp takes it, until it is marked.
    Map[b].SlopeIndex = 0;
    EXPECT_FALSE(RandomMapGen.Can_Place_Tile(tile, at, false, false));
    Map[b].SlopeIndex = 2;
    EXPECT_TRUE(RandomMapGen.Can_Place_Tile(tile, at, true, true));
    RandomMapGen.Mark_Tile(tile, at, true);
    EXPECT_TRUE(MapRegionClass::Get_Cell_Data(c)->IsTileMarked);
    EXPECT_FALSE(MapRegionClass::Get_Cell_Data(hole)->IsTileMarked);
    EXPECT_FALSE(RandomMapGen.Can_Place_Tile(tile, at, true, false));
    EXPECT_TRUE(RandomMapGen.Can_Place_Tile(tile, at, false, false));
    RandomMapGen.Mark_Tile(tile, at, false);
    EXPECT_TRUE(RandomMapGen.Can_Place_Tile(tile, at, true, false));
    // A laid tile is no ground for another.
    RandomMapGen.Place_Tile(tile, at, 5, -1);
    EXPECT_FALSE(RandomMapGen.Can_Place_Tile(tile, at, false, false));
    RandomMapGen.Remove_Tile(tile, at);

    // At the edge x - y = 74 the ramp slot falls off the map.
    Cell const edge{100, 27};
    EXPECT_TRUE(RandomMapGen.Can_Place_Tile(tile, edge, false, false));
    EXPECT_FALSE(RandomMapGen.Can_Place_Tile(tile, edge, false, true));
    RandomMapGen.Place_Tile(tile, edge, 5, 4);
    EXPECT_EQ(Map[edge].Level, 1);
    EXPECT_EQ(Map[edge].IsoTileTypeIndex, tile);
    RandomMapGen.Remove_Tile(tile, edge);

    // No tile data: nothing is laid and anything may go.
    RandomMapGen.Place_Tile(-1, at, 7, 4);
    EXPECT_TRUE(Map[at].Is_Tile_Clear());
    EXPECT_NE(MapRegionClass::Get_Cell_Data(at)->Region, 7);
    EXPECT_TRUE(RandomMapGen.Can_Place_Tile(-1, at, true, true));
    MapRegionClass::Free_Cell_Data();
}

TEST_F(Generation, PavedRoadAreasNeedTheirCornersOnTheMapAndEndsOneLevel) {
    Settings(2, 0, 0);
    Generate(true);
    Clear_Ground();
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road(TRect<int>{70, 70, 4, 3}, false, false));
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road(TRect<int>{36, 38, 3, 3}, true, true))
        << "(36, 38) is off";
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road(TRect<int>{71, 70, 0, 3}, false, false));
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road_End(TRect<int>{70, 70, 4, 3}, false));
    Map[Cell{72, 71}].Level = 5;
    EXPECT_FALSE(RandomMapGen.Can_Place_Paved_Road_End(TRect<int>{70, 70, 4, 3}, false));
    EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road(TRect<int>{70, 70, 4, 3}, false, false));
}

struct CellState {
    int tile;
    int subtile;
    int level;
    int slope;
    int overlay;
    bool operator==(CellState const& o) const {
        return tile == o.tile && subtile == o.subtile && level == o.level && slope == o.slope &&
               overlay == o.overlay;
    }
};

std::vector<CellState> Cell_States() {
    std::vector<CellState> states;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        states.push_back({cell->IsoTileTypeIndex, cell->SubTileIndex, cell->Level, cell->SlopeIndex,
                          cell->OverlayTypeIndex});
    return states;
}

TEST_F(Generation, APreviewAndASeedFilesLoadMakeTheSameMap) {
    Settings(4, 1, 2, 13);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    Generate(true);
    unsigned const file_draws = CountedDraws;
    std::vector<CellState> const from_file = Cell_States();
    TRect<int> const size = Map.MapSize;
    bool const falls = RandomMapGen.AllowWaterfalls;
    ASSERT_FALSE(from_file.empty());

    Map[Cell{79, 78}].Level = 9;
    Map[Cell{80, 78}].OverlayTypeIndex = 3;
    CountedDraws = 0;
    Generate_Preview();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, file_draws);
    EXPECT_EQ(RandomMapGen.AllowWaterfalls, falls);
    EXPECT_EQ(Map.MapSize, size);
    EXPECT_EQ(Map.LocalSize, (TRect<int>{2, 5, 73, 76}));
    EXPECT_TRUE(Cell_States() == from_file) << "every cell as the seed file's load left it";
    Cell const centre = Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT);
    EXPECT_EQ(Scen->Get_Waypoint_Cell(RMG_VIEW_WAYPOINT), centre);
    EXPECT_NE(Map[centre].Flags & CellClass::FLAG_WAYPOINT, 0u);
    EXPECT_EQ(int(Scen->Theater), 0);
    ASSERT_NE(RandomMapGen.Preview, nullptr);
    ASSERT_NE(RandomMapGen.Preview->Image, nullptr);
    EXPECT_GT(RandomMapGen.Preview->Image->Get_Width(), 0);
}

TEST_F(Generation, ASecondPreviewWithAnotherSeedKeepsWhatIsLoaded) {
    Settings(2, 0, 0, 4);
    Generate_Preview();
    Tactical* const view = TacticalMap;
    IsometricTileTypeClass* const first_tile =
        IsometricTileTypes.Count() > 0 ? IsometricTileTypes[0] : nullptr;
    int const houses = Houses.Count();
    int const players = Rule->Players;
    // A value the rules' reading would put back.
    Rule->Players = players + 17;

    Settings(2, 0, 0, 5);
    Generate_Preview();
    EXPECT_EQ(TacticalMap, view) << "the tactical view is kept";
    EXPECT_EQ(Rule->Players, players + 17) << "the rules are not read again";
    EXPECT_EQ(Houses.Count(), houses);
    EXPECT_EQ(IsometricTileTypes.Count() > 0 ? IsometricTileTypes[0] : nullptr, first_tile);
    EXPECT_FALSE(RandomMapGen.AllowWaterfalls) << "seed 5";
    EXPECT_EQ(Map.MapSize, (TRect<int>{0, 0, 74, 82}));

    // Another player count rebuilds: a new view and the rules read again over the same theater.
    Settings(3, 0, 0, 5);
    Generate_Preview();
    EXPECT_NE(TacticalMap, nullptr);
    EXPECT_EQ(Rule->Players, players);
    EXPECT_EQ(Houses.Count(), houses) << "houses are made only when there are none";
    EXPECT_EQ(IsometricTileTypes.Count() > 0 ? IsometricTileTypes[0] : nullptr, first_tile)
        << "the same theater's tiles only have their use counts cleared";
    int tiles_listed = 0;
    for (int i = 0; i < AbstractTypes.Count(); i++)
        if (AbstractTypes[i] != nullptr && AbstractTypes[i]->What_Am_I() == RTTI_ISOTILETYPE) tiles_listed++;
    EXPECT_EQ(tiles_listed, IsometricTileTypes.Count()) << "the tile types are listed once again";
}

TEST_F(Generation, ThePreviewPictureCoversTheVisibleCellsAndMarksTheStarts) {
    Settings(2, 0, 0, 4);
    Generate_Preview();
    // The expected extent, worked out from the cells' isometric places.
    int min_column = 10000, min_row = 10000, max_column = 0, max_row = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!(QM ? Map.In_Local_Radar(cell->CellID, false) : Map.In_Radar(cell->CellID))) continue;
        int px = 0, py = 0;
        Tactical::Lepton_To_Map_Pixel(cell->CellID.X * 256 + 128, cell->CellID.Y * 256 + 128, px, py);
        min_column = std::min(min_column, px / 60);
        max_column = std::max(max_column, px / 60);
        min_row = std::min(min_row, py / 30);
        max_row = std::max(max_row, py / 30);
    }
    MapPreviewClass& preview = *RandomMapGen.Preview;
    ASSERT_NE(preview.Image, nullptr);
    EXPECT_EQ(preview.Image->Get_Width(), 2 * (max_column - min_column));
    EXPECT_EQ(preview.Image->Get_Height(), max_row - min_row);

    // A start waypoint on the centre gets its red square; the ground beside it is not red.
    Cell const centre = Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT);
    Scen->Set_Waypoint(0, centre);
    preview.Create_Preview();
    int px = 0, py = 0;
    Tactical::Lepton_To_Map_Pixel(centre.X * 256 + 128, centre.Y * 256 + 128, px, py);
    int const x = 2 * (px / 60 - min_column) - 1;
    int const y = py / 30 - min_row - 1;
    int const red = int(DSurface::Pack(240, 0, 0));
    for (int dy = 0; dy < 4; dy++)
        for (int dx = 0; dx < 4; dx++)
            EXPECT_EQ(preview.Image->Get_Pixel(Point2D{x + dx, y + dy}), red) << dx << "," << dy;
    EXPECT_NE(preview.Image->Get_Pixel(Point2D{x + 6, y + 6}), red);
    EXPECT_NE(preview.Image->Get_Pixel(Point2D{x + 6, y + 6}), 0) << "no cell previews black";
    Scen->Clear_Waypoint(0);
}

#if TV2_EDITION_QM

// The generation suite with the start marker's art: a 6 x 4 block of one house-colour index.
class MarkedGeneration : public Generation {
protected:
    void Add_Data() override {
        fixtures::ShapeFrame frame;
        frame.width = 6;
        frame.height = 4;
        frame.pixels.assign(24, 20);
        std::vector<uint8_t> const bytes = fixtures::make_shape_file(6, 4, {frame});
        tree.data_file("mmpb.shp", std::string(bytes.begin(), bytes.end()));
    }
};

// The loading screen's map box of a mode 640 wide, drawn into a fresh screen with the two starts'
// owners given: the box's pixels, row after row.
std::vector<int> Map_Box(MapPreviewClass& preview, int owner0, int owner1) {
    Scen->StartPositionHouses[0] = owner0;
    Scen->StartPositionHouses[1] = owner1;
    DSurface screen(640, 480, true);
    screen.Fill(0);
    preview.DrawMap(screen);
    std::vector<int> pixels;
    for (int y = 270; y < 470; y++)
        for (int x = 385; x < 585; x++) pixels.push_back(screen.Get_Pixel(Point2D{x, y}));
    return pixels;
}

// The box pixels that differ between two drawings, as (x, y) in the box.
std::vector<std::pair<int, int>> Changed(std::vector<int> const& a, std::vector<int> const& b) {
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) out.push_back({int(i % 200), int(i / 200)});
    return out;
}

// A start gets its marker, in its owner's colours, only where a house holds it: a start without
// an owner keeps the plain picture there, and each owned start's marker lies apart from the other's.
TEST_F(MarkedGeneration, TheMapBoxMarksOnlyTheStartsAHouseHolds) {
    Settings(2, 0, 0, 4);
    // Generated anew, whatever an earlier case of this process left as the last settings.
    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = nullptr;
    Generate_Preview();
    MapPreviewClass& preview = *RandomMapGen.Preview;
    ASSERT_NE(preview.Image, nullptr);
    ASSERT_GT(preview.Image->Get_Width(), 0);
    // The header's frame, as a map file gives it: the visible cells' preview columns and rows.
    int min_column = 10000, min_row = 10000, max_column = 0, max_row = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!Map.In_Local_Radar(cell->CellID, false)) continue;
        int px = 0, py = 0;
        Tactical::Lepton_To_Map_Pixel(cell->CellID.X * 256 + 128, cell->CellID.Y * 256 + 128, px, py);
        min_column = std::min(min_column, px / 60);
        max_column = std::max(max_column, px / 60);
        min_row = std::min(min_row, py / 30);
        max_row = std::max(max_row, py / 30);
    }
    Scen->StartX = min_column;
    Scen->StartY = min_row;
    Scen->Width = max_column - min_column;
    Scen->Height = max_row - min_row;
    Cell const centre = Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT);
    for (int w = 0; w < 8; w++) Scen->Clear_Waypoint(w);
    // Two starts on one screen row, the first 20 cells west of the second across the screen.
    Scen->Set_Waypoint(0, Cell(short(centre.X - 10), short(centre.Y + 10)));
    Scen->Set_Waypoint(1, Cell(short(centre.X + 10), short(centre.Y - 10)));
    // The demo's two house colours, a third of the hue circle apart.
    std::vector<int> schemes;
    for (char const* name : {"DemoRed", "DemoBlue"})
        for (int i = 0; i < ColorSchemes.Count(); i++)
            if (ColorSchemes[i] != nullptr && ColorSchemes[i]->Drawer != nullptr &&
                std::string(ColorSchemes[i]->Name) == name) {
                schemes.push_back(i);
                break;
            }
    ASSERT_EQ(schemes.size(), 2u) << "the demo's two house colours with their drawers";
    int const first_house = Houses.Count();
    auto* red = new HouseClass(nullptr);
    auto* blue = new HouseClass(nullptr);
    red->ColorScheme = schemes[0];
    blue->ColorScheme = schemes[1];
    int const saved_width = VideoModeWidth;
    VideoModeWidth = 640;

    std::vector<int> const none = Map_Box(preview, -1, -1);
    std::vector<int> const first = Map_Box(preview, red->ID, -1);
    std::vector<int> const both = Map_Box(preview, red->ID, blue->ID);
    std::vector<int> const first_blue = Map_Box(preview, blue->ID, -1);
    std::vector<int> const outside = Map_Box(preview, Houses.Count(), -1);
    auto const marker0 = Changed(none, first);
    auto const marker1 = Changed(first, both);
    EXPECT_FALSE(marker0.empty()) << "the owned start is marked";
    EXPECT_FALSE(marker1.empty()) << "the second start once it is owned";
    EXPECT_LE(marker0.size(), 24u) << "no more than the marker's 6 x 4 pixels";
    EXPECT_LE(marker1.size(), 24u);
    for (auto const& p : marker0)
        for (auto const& q : marker1)
            EXPECT_TRUE(std::abs(p.first - q.first) > 6 || std::abs(p.second - q.second) > 4)
                << "the two markers overlap at " << p.first << "," << p.second;
    // Each marker at its start's place: the first left of the second on the same row.
    auto mean = [](std::vector<std::pair<int, int>> const& points, bool x) {
        double sum = 0;
        for (auto const& p : points) sum += x ? p.first : p.second;
        return points.empty() ? 0.0 : sum / double(points.size());
    };
    EXPECT_LT(mean(marker0, true) + 20, mean(marker1, true));
    EXPECT_NEAR(mean(marker0, false), mean(marker1, false), 2.0);
    EXPECT_EQ(Changed(none, first_blue).size(), marker0.size()) << "the same place in the other colour";
    EXPECT_FALSE(Changed(first, first_blue).empty()) << "the owner's colours, not one for all";
    EXPECT_TRUE(Changed(none, outside).empty()) << "an owner past the house list draws nothing";

    VideoModeWidth = saved_width;
    delete blue;
    delete red;
    EXPECT_EQ(Houses.Count(), first_house);
}
#endif

TEST_F(Generation, TheMapEditorsGenerationReadsBackFromItsMapFileCellForCell) {
    Settings(2, 0, 0, 4);
    Debug_Map = true;
    Generate(false);
    // Some ground that is not flat: the theater's first tile that has a ramp, laid at three levels.
    IsometricTileType ramp = -1;
    for (int i = 0; i < IsometricTileTypes.Count() && ramp < 0; i++) {
        IsometricTileTypeClass::TileCellHeader header;
        if (IsometricTileTypes[i] != nullptr && IsometricTileTypes[i]->Cell_Record(0, &header) != nullptr &&
            header.RampType != 0)
            ramp = i;
    }
    ASSERT_GE(ramp, 0) << "the demo theater has ramps";
    Cell const places[] = {{79, 78}, {85, 80}, {70, 90}};
    int base = 4;
    for (Cell const& at : places) RandomMapGen.Place_Tile(ramp, at, 0, base++);
    // The sand and green edges beside them as a map's reader fixes them.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->Fixup_LAT();
    EXPECT_NE(Map[places[0]].SlopeIndex, 0);
    std::string const digest = tv2test::Tile_Digest();

    std::string const name =
        std::string("RM") + (QM ? "QM" : "TV") + std::to_string(getpid() % 100000) + ".MAP";
    testing::internal::CaptureStderr();
    bool const written = Write_Scenario_INI(name.c_str(), true);
    std::string const output = testing::internal::GetCapturedStderr();
    Debug_Map = false;
    ASSERT_TRUE(written) << output;
    std::string const copy = tree.data() + "/" + name;
    std::filesystem::copy_file(tree.write_dir() + "/" + name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    tv2test::ChildResult const probe = tv2test::run_child({MAP_PROBE_PROGRAM, tree.data(), name, "--tiles"},
                                                          {{"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("tiles_sha256=" + digest + "\n"), std::string::npos) << probe.output;
    std::filesystem::remove(copy);
}

TEST_F(Generation, OnlyAnOnlineTerritoryGamesHostSendsTheGeneratedPreview) {
    // The online modes as each edition numbers them: its territory game and another.
    int const territory = QM ? 3 : 2;
    struct Case {
        GameType type;
        int kind;
        bool sent;
    };
    GameType const saved_type = Session.Type;
    int const saved_kind = Session.OnlineGameKind;
    Settings(2, 0, 0);
    for (Case c : {Case{GAME_INTERNET, territory, true}, Case{GAME_INTERNET, 1, false},
                   Case{GAME_INTERNET, QM ? 2 : 3, false}, Case{GAME_IPX, territory, false},
                   Case{GAME_SKIRMISH, territory, false}}) {
        Session.Type = c.type;
        Session.OnlineGameKind = c.kind;
        SentPreviews.clear();
        Generate_Preview();
        if (c.sent) {
            // After each of the eight passes that redraw it, the generator's own preview.
            EXPECT_EQ(SentPreviews, std::vector<MapPreviewClass*>(8, RandomMapGen.Preview))
                << "type " << int(c.type) << ", mode " << c.kind;
            ASSERT_NE(RandomMapGen.Preview, nullptr);
            EXPECT_NE(RandomMapGen.Preview->Image, nullptr) << "drawn before it is sent";
        } else {
            EXPECT_TRUE(SentPreviews.empty()) << "type " << int(c.type) << ", mode " << c.kind;
        }
    }
    // A generation without its preview (a seed file's load, the game's own) sends nothing.
    Session.Type = GAME_INTERNET;
    Session.OnlineGameKind = territory;
    SentPreviews.clear();
    Generate(true);
    EXPECT_TRUE(SentPreviews.empty());
    Session.Type = saved_type;
    Session.OnlineGameKind = saved_kind;
}

} // namespace
