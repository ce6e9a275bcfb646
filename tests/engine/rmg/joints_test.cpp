// The joints between regions on maps the cases build: low bridges across a water strip with their
// road ends, the ramp picker's mask and cases, and the straight and corner ramp builders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

// Named: the suite's files share one unity source.
namespace joints_cases {

constexpr bool QM = TV2_EDITION_QM != 0;

class Joints : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        // The first map sizes the scenario and loads the theater.
        MapSeedClass& s = RandomMapGen.Settings;
        s = MapSeedClass{};
        s.NumPlayers = 2;
        s.MapType = 0;
        rmgtest::Generate_Quietly();
    }
};

namespace {

Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

CellClass& At(int x, int y) {
    return Map[C(x, y)];
}

MapRegionClass::CellData& Rec(int x, int y) {
    return *MapRegionClass::Get_Cell_Data(C(x, y));
}

// A map of w x h of flat clear ground at level 4 without overlays, records in no region.
void Flat_Map(int w, int h) {
    MapRegionClass::Delete_All_Regions();
    Map.Set_Map_Dimensions(TRect<int>{0, 0, w, h}, true, 0, true);
    MapCellStride = w + h + 1;
    RandomMapGen.MapWidth = w;
    RandomMapGen.MapHeight = h;
    RandomMapGen.BaseLevel = 4;
    MapRegionClass::Free_Cell_Data();
    MapRegionClass::Alloc_Cell_Data();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        RMGCellData[i].Region = -1;
        RMGCellData[i].Spread = -1;
    }
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Level = 4;
        cell->SlopeIndex = 0;
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
        MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
    }
}

std::vector<Cell> Map_Cells() {
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        cells.push_back(cell->CellID);
    return cells;
}

// The first draw's position of a pick among `span` values lands on value v.
unsigned Word_For(unsigned v, unsigned span) {
    return unsigned((double(v) + 0.5) / double(span) * 4294967295.0);
}

// The start-cell pick's word for a cell.
unsigned Slot_Word(int x, int y) {
    unsigned const s = unsigned(MapCellStride);
    return Word_For(unsigned(x) + unsigned(y) * s, s * s);
}

unsigned const COIN0 = Word_For(0, 2);
unsigned const COIN1 = Word_For(1, 2);

// Every cell's overlay, tile and level, to tell a map that was left alone.
struct Snapshot {
    std::vector<int> Values;
    bool operator==(Snapshot const&) const = default;
};

Snapshot Take() {
    Snapshot s;
    for (Cell const& at : Map_Cells()) {
        CellClass const& cell = Map[at];
        s.Values.push_back(cell.OverlayTypeIndex);
        s.Values.push_back(cell.OverlayData);
        s.Values.push_back(cell.IsoTileTypeIndex * 256 + cell.SubTileIndex);
        s.Values.push_back(cell.Level * 256 + cell.SlopeIndex);
        s.Values.push_back(MapRegionClass::Get_Cell_Data(at)->Region);
    }
    return s;
}

// Land regions 0 and 2 on either side of water region 1; `water` says which cells are wet.
template <class Water, class West> std::vector<MapRegionClass*> Water_Between(Water water, West west) {
    std::vector<MapRegionClass*> r;
    for (int i = 0; i < 3; i++) r.push_back(new MapRegionClass(C(1, 1)));
    for (Cell const& at : Map_Cells()) {
        bool const wet = water(at.X, at.Y);
        Rec(at.X, at.Y).Region = wet ? 1 : west(at.X, at.Y) ? 0 : 2;
        if (wet) At(at.X, at.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    r[1]->IsWater = true;
    for (MapRegionClass* region : r) region->Recount_Cells();
    return r;
}

} // namespace

// Bridges ---------------------------------------------------------------------------------------

TEST_F(Joints, AWestEastBridgeLaysItsPiecesRowByRow) {
    Flat_Map(40, 40);
    // Three water columns 40 to 42: the crossing runs from column 39 to 43.
    auto r = Water_Between([](int x, int) { return x >= 40 && x <= 42; }, [](int x, int) { return x < 40; });
    tv2test::Load_Draws({Slot_Word(41, 40), COIN0, COIN0});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    // The start cell, and one coin at each end whose road area is free.
    EXPECT_EQ(CountedDraws, 3u);
    for (int y = 39; y <= 41; y++) {
        for (int x = 39; x <= 43; x++) {
            int const want = x == 39 ? 94 : x == 43 ? 92 : 74 + x % 4;
            EXPECT_EQ(At(x, y).OverlayTypeIndex, want) << x << " " << y;
            EXPECT_EQ(At(x, y).OverlayData, y - 39) << x << " " << y;
        }
    }
    for (int x = 37; x <= 45; x++) {
        EXPECT_EQ(At(x, 38).OverlayTypeIndex, -1) << x;
        EXPECT_EQ(At(x, 42).OverlayTypeIndex, -1) << x;
    }
    EXPECT_EQ(At(38, 40).OverlayTypeIndex, -1);
    EXPECT_EQ(At(44, 40).OverlayTypeIndex, -1);
}

TEST_F(Joints, ANorthSouthBridgeWhenItIsTheShorter) {
    Flat_Map(40, 40);
    // A pool five wide and three high; land west and south of the diagonal is region 0.
    auto r = Water_Between([](int x, int y) { return x >= 38 && x <= 42 && y >= 39 && y <= 41; },
                           [](int x, int y) { return x - 38 < y - 39; });
    tv2test::Load_Draws({Slot_Word(40, 40), COIN0, COIN0});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 3u);
    for (int y = 38; y <= 42; y++) {
        for (int x = 39; x <= 41; x++) {
            int const want = y == 38 ? 96 : y == 42 ? 98 : 83 + y % 4;
            EXPECT_EQ(At(x, y).OverlayTypeIndex, want) << x << " " << y;
            EXPECT_EQ(At(x, y).OverlayData, x - 39) << x << " " << y;
        }
    }
    EXPECT_EQ(At(38, 40).OverlayTypeIndex, -1);
    EXPECT_EQ(At(42, 40).OverlayTypeIndex, -1);
}

TEST_F(Joints, EqualCrossingsGoWestToEast) {
    Flat_Map(40, 40);
    // A square pool of three: both ways across are four long and join 0 and 2.
    auto r = Water_Between([](int x, int y) { return x >= 39 && x <= 41 && y >= 39 && y <= 41; },
                           [](int x, int y) { return x - 39 < y - 39; });
    tv2test::Load_Draws({Slot_Word(40, 40), COIN0, COIN0});
    EXPECT_TRUE(r[1]->Connect_Regions_With_Bridge(r[2], r[0]));
    EXPECT_EQ(At(38, 40).OverlayTypeIndex, 94);
    EXPECT_EQ(At(42, 40).OverlayTypeIndex, 92);
    EXPECT_EQ(At(40, 38).OverlayTypeIndex, -1);
}

TEST_F(Joints, TheLengthLimitGrowsEveryTwentyFiveAttempts) {
    Flat_Map(40, 40);
    // Seven water columns: a crossing of eight, too long until the limit reaches nine.
    auto r = Water_Between([](int x, int) { return x >= 38 && x <= 44; }, [](int x, int) { return x < 38; });
    Snapshot const before = Take();
    std::vector<unsigned> words;
    for (int n = 0; n < 26; n++) words.push_back(Slot_Word(41, 30 + (n % 20)));
    words.push_back(COIN0);
    words.push_back(COIN0);
    std::memset(RMGRandom.Table, 0, sizeof(RMGRandom.Table));
    RMGRandom.Halted = false;
    RMGRandom.Position = 0;
    RMGRandom.TapPosition = Random2Class::TAP_DISTANCE;
    for (size_t i = 0; i < words.size(); i++) RMGRandom.Table[i] = words[i];
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    // Attempts 0 to 24 refused, the 26th start cell (row 35) taken.
    EXPECT_EQ(CountedDraws, 28u);
    EXPECT_EQ(At(37, 35).OverlayTypeIndex, 94);
    EXPECT_EQ(At(45, 35).OverlayTypeIndex, 92);
    EXPECT_EQ(At(41, 35).OverlayData, 1);
    for (int y = 30; y <= 50; y++) {
        if (y >= 34 && y <= 36) continue;
        EXPECT_EQ(At(41, y).OverlayTypeIndex, -1) << y;
    }
    EXPECT_FALSE(Take() == before);
}

TEST_F(Joints, NoCrossingOfFifteenOrMoreAndNothingChangesAfterTwoHundredAttempts) {
    Flat_Map(40, 40);
    auto r = Water_Between([](int x, int) { return x >= 33 && x <= 46; }, [](int x, int) { return x < 33; });
    Snapshot const before = Take();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_FALSE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    EXPECT_GE(CountedDraws, 200u);
    EXPECT_TRUE(Take() == before);
}

TEST_F(Joints, LandAllRoundGivesNoCrossing) {
    Flat_Map(40, 40);
    // A "water" region of dry ground: every start cell's own strip is clear, its ends in region 1.
    auto r = Water_Between([](int, int) { return false; }, [](int x, int) { return x < 40; });
    for (Cell const& at : Map_Cells()) Rec(at.X, at.Y).Region = at.X < 40 ? 0 : at.X < 43 ? 1 : 2;
    for (MapRegionClass* region : r) region->Recount_Cells();
    Snapshot const before = Take();
    EXPECT_FALSE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    EXPECT_TRUE(Take() == before);
}

TEST_F(Joints, ARegionWithoutCellsDrawsNothing) {
    Flat_Map(40, 40);
    auto r = Water_Between([](int x, int) { return x >= 40 && x <= 42; }, [](int x, int) { return x < 40; });
    MapRegionClass* empty = new MapRegionClass(C(1, 1));
    empty->Recount_Cells();
    ASSERT_EQ(empty->CellCount, 0);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_FALSE(empty->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
}

TEST_F(Joints, ARoadEndDrawsOnlyWhenItsAreaIsFree) {
    Flat_Map(40, 40);
    auto r = Water_Between([](int x, int) { return x >= 40 && x <= 42; }, [](int x, int) { return x < 40; });
    // The east end area {44, 37, 6, 6} gets a cell of another level, outside every strip test.
    At(49, 42).Level = 8;
    tv2test::Load_Draws({Slot_Word(41, 40), COIN0});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Bridge(r[0], r[2]));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 2u);
}

TEST_F(Joints, ABridgeNeedsItsRectangleAndOneMoreColumnAndRowFree) {
    Flat_Map(40, 40);
    MapRegionClass region(C(1, 1));
    TRect<int> const rect{38, 39, 5, 3};
    EXPECT_TRUE(region.Is_Bridge_Allowed(rect));
    struct Case {
        int x, y;
        bool overlay;
        bool allowed;
    } const cases[] = {
        {43, 40, true, false},                        // the extra east column
        {40, 42, true, false},                        // the extra south row
        {44, 40, true, true},                         // beyond it
        {40, 43, true, true},   {37, 40, true, true}, // west and north of the rectangle are not looked at
        {43, 42, false, false},                       // another level in the extra corner
        {38, 39, true, false},                        // the first cell itself
    };
    for (auto const& k : cases) {
        int& overlay = At(k.x, k.y).OverlayTypeIndex;
        signed char& level = At(k.x, k.y).Level;
        if (k.overlay) {
            overlay = 0;
        } else {
            level = 8;
        }
        EXPECT_EQ(region.Is_Bridge_Allowed(rect), k.allowed) << k.x << " " << k.y;
        overlay = -1;
        level = 4;
    }
    // A rectangle with a corner off the map.
    EXPECT_FALSE(region.Is_Bridge_Allowed(TRect<int>{0, 0, 3, 3}));
}

TEST_F(Joints, AHutNeedsAClearEmptyCellWithoutOverlay) {
    Flat_Map(40, 40);
    MapRegionClass region(C(1, 1));
    // With every cell of the area taken by an overlay there is nowhere to stand.
    for (int y = 30; y <= 32; y++)
        for (int x = 30; x <= 32; x++) At(x, y).OverlayTypeIndex = 74;
    EXPECT_FALSE(region.Place_Bridge_Hut(TRect<int>{30, 30, 2, 2}));
}

TEST_F(Joints, AHutStandsOnTheNorthernmostThenWesternmostFreeCellOwnedByTheNeutralHouse) {
    Flat_Map(40, 40);
    GameActive = true;
    int const country = HouseTypeClass::From_Name("Neutral");
    ASSERT_GE(country, 0) << "the demo rules' country";
    ASSERT_GE(BuildingTypeClass::From_Name("CABHUT"), 0) << "the demo rules' hut";
    HouseClass* neutral = House_From_HousesType(HousesType(country));
    if (neutral == nullptr) neutral = new HouseClass(HouseTypes[country]);
    MapRegionClass region(C(1, 1));
    // The area's top row and the west cell of its second row are taken.
    for (int x = 30; x <= 32; x++) At(x, 30).OverlayTypeIndex = 74;
    At(30, 31).OverlayTypeIndex = 74;
    int const before = Buildings.Count();
    EXPECT_TRUE(region.Place_Bridge_Hut(TRect<int>{30, 30, 2, 2}));
    ASSERT_EQ(Buildings.Count(), before + 1);
    BuildingClass* const hut = Buildings[Buildings.Count() - 1];
    EXPECT_STREQ(hut->Class->ID_Name(), "CABHUT");
    EXPECT_EQ(hut->House, neutral);
    EXPECT_FALSE(hut->IsInLimbo);
    EXPECT_EQ(hut->Get_Cell(), C(31, 31));
    delete hut;
    GameActive = false;
}

// Ramp picking ----------------------------------------------------------------------------------

namespace {

// A high region 1 at level 8 and a low region 0 at level 4; `high` says which cells are high.
template <class High> std::vector<MapRegionClass*> Terraces(High high) {
    std::vector<MapRegionClass*> r;
    for (int i = 0; i < 2; i++) r.push_back(new MapRegionClass(C(1, 1)));
    r[0]->Level = 4;
    r[1]->Level = 8;
    for (Cell const& at : Map_Cells()) {
        bool const up = high(at.X, at.Y);
        Rec(at.X, at.Y).Region = up ? 1 : 0;
        At(at.X, at.Y).Level = up ? 8 : 4;
    }
    for (MapRegionClass* region : r) region->Recount_Cells();
    return r;
}

} // namespace

TEST_F(Joints, TheBlockThresholdEasesFromTryToTry) {
    Flat_Map(40, 40);
    auto r = Terraces([](int, int) { return false; });
    auto want = [](int k) {
        if (k == 0) return 15;
        if (k <= 9) return 14;
        if (k <= 20) return 13;
        if (k >= 91) return 5;
        return 12 - (k - 21) / 10;
    };
    for (int k = 0; k < 100; k++) {
        float const tolerance = float(k) * 0.01f;
        int const need = want(k);
        for (int n : {need - 1, need}) {
            // n cells of the centre block, row by row, are high.
            for (Cell const& at : Map_Cells()) Rec(at.X, at.Y).Region = 0;
            for (int i = 0; i < n; i++) Rec(38 + i % 5, 38 + i / 5).Region = 1;
            bool ok = true;
            int const mask = r[1]->Build_Neighbor_Region_Mask(C(40, 40), ok, 0, tolerance);
            EXPECT_EQ(ok, n >= need) << k << " " << n;
            EXPECT_EQ(mask, 0) << k << " " << n;
        }
    }
}

TEST_F(Joints, EachOuterBlockHasItsBit) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int y) { return x >= 38 && x <= 42 && y >= 38 && y <= 42; });
    // Blocks north-west, north, north-east, west, east, south-west, south, south-east.
    int const bits[8] = {64, 128, 1, 32, 2, 16, 8, 4};
    int const dx[8] = {-5, 0, 5, -5, 5, -5, 0, 5};
    int const dy[8] = {-5, -5, -5, 0, 0, 5, 5, 5};
    for (int b = 0; b < 8; b++) {
        for (int y = -2; y <= 2; y++)
            for (int x = -2; x <= 2; x++) Rec(40 + dx[b] + x, 40 + dy[b] + y).Region = 1;
        bool ok = true;
        EXPECT_EQ(r[1]->Build_Neighbor_Region_Mask(C(40, 40), ok, 0, 0.0f), bits[b]) << b;
        EXPECT_TRUE(ok);
        for (int y = -2; y <= 2; y++)
            for (int x = -2; x <= 2; x++) Rec(40 + dx[b] + x, 40 + dy[b] + y).Region = 0;
    }
}

TEST_F(Joints, HighGroundAllRoundOrTooLittleBuildsNothingAndDraws) {
    Flat_Map(40, 40);
    auto all = Terraces([](int, int) { return true; });
    Snapshot before = Take();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_FALSE(all[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.9f));
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_TRUE(Take() == before);
    MapRegionClass::Delete_All_Regions();
    auto none = Terraces([](int x, int) { return x > 41; });
    before = Take();
    CountedDraws = 0;
    EXPECT_FALSE(none[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.0f));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_TRUE(Take() == before);
}

TEST_F(Joints, AStraightCaseDrawsTwoCoinsWhetherOrNotItBuilds) {
    Flat_Map(40, 40);
    // High ground east of column 40: west blocks low, north and south high, east high.
    auto r = Terraces([](int x, int) { return x >= 38; });
    // A third region's cell inside every ramp's area: nothing can be built.
    MapRegionClass* third = new MapRegionClass(C(1, 1));
    Rec(40, 40).Region = third->ID;
    Rec(38, 40).Region = third->ID;
    Snapshot const before = Take();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_FALSE(r[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.0f));
    CountedGenerator = nullptr;
    // Only the west case holds (north, south and east are high): two coins.
    EXPECT_EQ(CountedDraws, 2u);
    EXPECT_TRUE(Take() == before);
}

TEST_F(Joints, AWestCaseWithNorthHighMovesItsEnds) {
    Flat_Map(40, 40);
    // High ground from column 39 east, and from row 36 south only: north, east and south high.
    auto r = Terraces([](int x, int) { return x >= 39; });
    tv2test::Load_Draws({COIN0, COIN0});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.0f));
    CountedGenerator = nullptr;
    // North high: S to row 37, E to row 45; south high too: both one row north, S (39, 36) and
    // E (39, 44), so the band lies in rows 39 to 41 of columns 39 down to 36.
    EXPECT_EQ(CountedDraws, 2u);
    for (int y = 39; y <= 41; y++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(At(39 - c, y).Level, 7 - c) << y << " " << c;
            EXPECT_EQ(At(39 - c, y).SlopeIndex, 1) << y << " " << c;
        }
    }
}

// Ramp builders ---------------------------------------------------------------------------------

namespace {

void Expect_Ramp(int x, int y, int level, int type, char const* what) {
    EXPECT_EQ(At(x, y).Level, level) << what << " " << x << " " << y;
    EXPECT_EQ(At(x, y).SlopeIndex, type) << what << " " << x << " " << y;
    if (IsometricTileTypeClass::RampStart >= 0) {
        EXPECT_EQ(At(x, y).IsoTileTypeIndex, IsometricTileTypeClass::RampStart + type - 1) << what;
        EXPECT_EQ(At(x, y).SubTileIndex, 0) << what;
    }
}

// Whether the theater's slope set reaches this end piece (the demo's holds four).
bool Has_End_Piece(int offset) {
    int const first = IsometricTileTypeClass::SlopeSetPieces;
    int const tile = first + offset;
    return first >= 0 && Is_Valid_Tile_Type(tile) &&
           IsometricTileTypes[tile]->SetStart == IsometricTileTypes[first]->SetStart;
}

// A piece the set lacks is not laid, so no tile of the next set lands there.
void Expect_End_Piece(int offset, int x, int y) {
    int const tile = IsometricTileTypeClass::SlopeSetPieces + offset;
    if (Has_End_Piece(offset)) {
        EXPECT_EQ(At(x, y).IsoTileTypeIndex, tile) << offset << ": " << x << " " << y;
    } else {
        EXPECT_NE(At(x, y).IsoTileTypeIndex, tile) << offset << ": " << x << " " << y;
    }
}

} // namespace

TEST_F(Joints, NorthAndEastHighMakeACornerRampWithoutADraw) {
    Flat_Map(40, 40);
    // High north-east of (40, 40): the north, north-east and east blocks (mask 131).
    auto r = Terraces([](int x, int y) { return x >= 38 && y <= 42; });
    bool ok = true;
    ASSERT_EQ(r[1]->Build_Neighbor_Region_Mask(C(40, 40), ok, 0, 0.0f), 131);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.0f));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    // The south-west corner ramp from (39, 35) to (45, 41): its diagonal from (39, 41).
    for (int k = 0; k < 4; k++) Expect_Ramp(39 - k, 41 + k, 7 - k, 8, "diagonal");
    Expect_Ramp(39, 38, 7, 1, "west side");
    Expect_Ramp(42, 41, 7, 4, "south side");
}

TEST_F(Joints, AFailedCornerGoesOnToTheStraightCases) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int y) { return x >= 38 && y <= 42; });
    // A third region's cell inside the corner ramp's area, outside the west ramp's.
    MapRegionClass* third = new MapRegionClass(C(1, 1));
    Rec(46, 32).Region = third->ID;
    tv2test::Load_Draws({Word_For(0, 2), Word_For(0, 2)});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Connect_Regions_With_Ramp(C(40, 40), 0, 0.0f));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 2u);
    // North high: S at row 37 and E at row 45, so the band lies in rows 40 to 42.
    for (int y = 40; y <= 42; y++)
        for (int c = 0; c < 4; c++) Expect_Ramp(39 - c, y, 7 - c, 1, "band");
    EXPECT_NE(At(39, 43).SlopeIndex, 1);
}

TEST_F(Joints, FallbacksOnlyAboveHalfTolerance) {
    // Everything high but the south block: no case holds, the first fallback would build.
    for (float tolerance : {0.5f, 0.51f}) {
        Flat_Map(40, 40);
        auto r = Terraces([](int x, int y) { return !(x >= 38 && x <= 42 && y >= 43 && y <= 47); });
        Snapshot const before = Take();
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        bool const built = r[1]->Connect_Regions_With_Ramp(C(40, 40), 0, tolerance);
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, 0u) << tolerance;
        EXPECT_EQ(built, tolerance > 0.5f);
        EXPECT_EQ(Take() == before, tolerance <= 0.5f);
        if (built) {
            // The south ramp from (36, 41) to (44, 41): band columns 39 to 41 from row 41 down.
            for (int x = 39; x <= 41; x++)
                for (int c = 0; c < 4; c++) Expect_Ramp(x, 41 + c, 7 - c, 4, "band");
        }
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Joints, AWestRampWithoutAJog) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int) { return x >= 38; });
    ASSERT_TRUE(Map.In_Local_Radar(C(33, 26), true));
    ASSERT_TRUE(Map.In_Local_Radar(C(43, 42), true));
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Build_West_Ramp(C(40, 30), C(40, 38), 0));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    for (int y = 33; y <= 35; y++) {
        for (int c = 0; c < 4; c++) {
            Expect_Ramp(40 - c, y, 7 - c, 1, "band");
            EXPECT_EQ(Rec(40 - c, y).Region, 0);
        }
    }
    // The low side is levelled to 4 and the high side to 8 next to the band.
    EXPECT_EQ(At(36, 34).Level, 4);
    EXPECT_EQ(At(41, 34).Level, 8);
    EXPECT_EQ(Rec(41, 34).Region, 1);
    Expect_End_Piece(7, 37, 30);
    Expect_End_Piece(8, 37, 36);
    Expect_End_Piece(9, 39, 37);
}

TEST_F(Joints, AWestRampWithAJogFirst) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int) { return x >= 38; });
    tv2test::Load_Draws({COIN1});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(r[1]->Build_West_Ramp(C(40, 30), C(41, 38), 0));
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 1u);
    // The jog row 33: cells k at column 41 - k, levels 7, 6, 5, 4, 4, shapes of the second row.
    int const shapes[5] = {12, 16, 16, 16, 8};
    for (int k = 0; k < 5; k++) Expect_Ramp(41 - k, 33, 7 - (k < 4 ? k : 3), shapes[k], "jog");
    for (int y = 34; y <= 35; y++)
        for (int c = 0; c < 4; c++) Expect_Ramp(41 - c, y, 7 - c, 1, "band");
}

TEST_F(Joints, AWestRampTooSkewOrTooShort) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int) { return x >= 38; });
    Snapshot const before = Take();
    // |d| = span - 4 is refused after the area check.
    EXPECT_FALSE(r[1]->Build_West_Ramp(C(40, 30), C(44, 38), 0));
    EXPECT_TRUE(Take() == before);
    // Span 5 without a jog: the same as levelling the four areas and laying the three end
    // pieces by hand.
    EXPECT_TRUE(r[1]->Build_West_Ramp(C(40, 30), C(40, 35), 0));
    Snapshot const built = Take();
    MapRegionClass::Delete_All_Regions();
    Flat_Map(40, 40);
    auto again = Terraces([](int x, int) { return x >= 38; });
    // half = 3: the low side west of S and of E, the high side from their column.
    MapRegionClass::Flatten_Area(TRect<int>{33, 26, 7, 7}, 0);
    MapRegionClass::Flatten_Area(TRect<int>{33, 33, 7, 7}, 0);
    again[1]->Flatten_Area(TRect<int>{40, 30, 3, 4});
    again[1]->Flatten_Area(TRect<int>{40, 33, 3, 3});
    struct Piece {
        int offset, x, y;
    } const pieces[] = {{7, 37, 30}, {8, 37, 33}, {9, 39, 34}};
    for (Piece const& p : pieces)
        if (Has_End_Piece(p.offset))
            RandomMapGen.Place_Tile(IsometricTileTypeClass::SlopeSetPieces + p.offset, C(p.x, p.y), 0, 8);
    EXPECT_TRUE(Take() == built);
}

TEST_F(Joints, TheOtherStraightRamps) {
    struct Case {
        char const* name;
        bool (MapRegionClass::*build)(Cell const&, Cell const&, int);
        bool (*high)(int, int);
        Cell s, e;
        // The first band cell and the way its four cells and its lines run; one end piece.
        int bx, by, cx, cy, lx, ly, type;
        int piece, px, py;
    } const cases[] = {
        {"east", &MapRegionClass::Build_East_Ramp, [](int x, int) { return x <= 42; }, C(40, 46), C(40, 38),
         40, 43, 1, 0, 0, -1, 3, 2, 40, 44},
        {"north", &MapRegionClass::Build_North_Ramp, [](int, int y) { return y >= 38; }, C(46, 40), C(38, 40),
         41, 40, 0, -1, 1, 0, 2, 4, 38, 37},
        {"south", &MapRegionClass::Build_South_Ramp, [](int, int y) { return y <= 42; }, C(36, 40), C(44, 40),
         39, 40, 0, 1, 1, 0, 4, 0, 36, 40},
    };
    for (auto const& k : cases) {
        Flat_Map(40, 40);
        auto r = Terraces(k.high);
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        EXPECT_TRUE((r[1]->*k.build)(k.s, k.e, 0)) << k.name;
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, 0u) << k.name;
        for (int i = 0; i < 3; i++) {
            for (int c = 0; c < 4; c++) {
                int const x = k.bx + k.lx * i + k.cx * c;
                int const y = k.by + k.ly * i + k.cy * c;
                Expect_Ramp(x, y, 7 - c, k.type, k.name);
                EXPECT_EQ(Rec(x, y).Region, 0) << k.name;
            }
        }
        Expect_End_Piece(k.piece, k.px, k.py);
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Joints, ACornerRampOfSizeThree) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int y) { return x >= 40 && (y <= 40 || x >= 45); });
    Snapshot const before = Take();
    EXPECT_FALSE(r[1]->Build_Corner_Ramp_SW(C(40, 36), C(42, 39), 0));
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(r[1]->Build_Corner_Ramp_SW(C(40, 36), C(43, 39), 0));
    // Diagonal from the corner cell (40, 39) to the south-west.
    for (int k = 0; k < 4; k++) Expect_Ramp(40 - k, 39 + k, 7 - k, 8, "diagonal");
    // The west side's lines hold 0, 1, 2 and 3 cells from row 39 down.
    for (int c = 0; c < 4; c++) {
        for (int t = 0; t < c; t++) Expect_Ramp(40 - c, 39 + t, 7 - c, 1, "west");
        EXPECT_NE(At(40 - c, 39 + c).SlopeIndex, 1) << c;
    }
    // The south side's lines likewise from column 40 westward.
    for (int c = 0; c < 4; c++)
        for (int t = 0; t < c; t++) Expect_Ramp(40 - t, 39 + c, 7 - c, 4, "south");
    // The low side is levelled down to row 46, two rows beyond the area tested.
    EXPECT_EQ(Rec(45, 46).Region, 0);
    EXPECT_EQ(At(45, 46).Level, 4);
    EXPECT_EQ(Rec(45, 47).Region, 1);
    EXPECT_EQ(At(45, 47).Level, 8);
    Expect_End_Piece(7, 37, 36);
}

TEST_F(Joints, RampAreasAndLevelling) {
    Flat_Map(40, 40);
    auto r = Terraces([](int x, int) { return x >= 40; });
    TRect<int> rect{36, 36, 8, 8};
    EXPECT_TRUE(r[1]->Is_Ramp_Area_Clear(rect, 0));
    MapRegionClass* third = new MapRegionClass(C(1, 1));
    Rec(43, 43).Region = third->ID;
    EXPECT_FALSE(r[1]->Is_Ramp_Area_Clear(rect, 0));
    Rec(43, 43).Region = 1;
    At(36, 40).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    EXPECT_FALSE(r[1]->Is_Ramp_Area_Clear(rect, 0));
    At(36, 40).IsoTileTypeIndex = 0;
    TRect<int> outside{-3, -3, 4, 4};
    EXPECT_FALSE(r[1]->Is_Ramp_Area_Clear(outside, 0));

    // Levelling gives the region and its level to map cells only; a missing region changes nothing.
    Snapshot const before = Take();
    MapRegionClass::Flatten_Area(TRect<int>{36, 36, 8, 8}, 99);
    EXPECT_TRUE(Take() == before);
    MapRegionClass::Flatten_Area(TRect<int>{36, 36, 8, 8}, 0);
    EXPECT_EQ(At(43, 43).Level, 4);
    EXPECT_EQ(Rec(43, 43).Region, 0);
    // Across the map's north-west edge, where x + y = 40 is the last diagonal off the map.
    MapRegionClass::Flatten_Area(TRect<int>{18, 18, 4, 4}, 0);
    EXPECT_EQ(Rec(20, 20).Region, -1);
    EXPECT_EQ(Rec(20, 21).Region, 0);
    EXPECT_EQ(At(20, 21).Level, 4);
    EXPECT_TRUE(MapGeneratorClass::Region_Cell_Count_At_Least(TRect<int>{36, 36, 8, 8}, 0, 0, 64));
    EXPECT_FALSE(MapGeneratorClass::Region_Cell_Count_At_Least(TRect<int>{36, 36, 8, 8}, 0, 0, 65));
}

} // namespace joints_cases
