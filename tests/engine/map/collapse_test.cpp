// A destroyable cliff collapsing into slopes: which cliff a hit selects, the slopes laid, the
// rebuilt zones and the debris drawn from the scenario's generator.
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "objects/tracker.h"
#include "techno/techno.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/map/tile_sets.h"
#include "tests/fixtures/theater_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What was made untargetable, in order, told by the techno layer's hook.
DynamicVectorClass<AbstractClass const*> UntargetableCalls;
void Record_Untargetable(AbstractClass const* thing) {
    UntargetableCalls.Add(thing);
}

using Tiles = IsometricTileTypeClass;

// Tile 0 clear; from the generated theater, 1 the wide cliff (6 x 4, pieces 4 high), 2 the tall
// one (4 x 6); 3-6 the slope set: 3 and 4 are 3 x 4, 5 and 6 are 4 x 3, each piece 1 high with ramp 5.
enum { WIDE = 1, TALL = 2, SLOPE_SET = 3, COLLAPSE_TILES = 7 };

bool Same_Stream(Random2Class const& a, Random2Class const& b) {
    return a.Position == b.Position && a.TapPosition == b.TapPosition &&
           std::memcmp(a.Table, b.Table, sizeof a.Table) == 0;
}

class Collapse : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        Tiles::DestroyableCliffs = WIDE;
        Tiles::SlopeSetPieces = SLOPE_SET;
        // The generated theater's destroyable cliffs and slopes after one clear tile.
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::destroyable_cliff_set(), fixtures::collapse_slope_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        ASSERT_EQ(int(plans.size()), COLLAPSE_TILES);
        for (auto const& plan : plans) bytes.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < COLLAPSE_TILES; number++) {
            auto* type = new Tiles(number, 0, 0, "FALL", false);
            ASSERT_TRUE(type->Attach_Tile_Data(bytes[number].data(), int(bytes[number].size()), false));
        }
        for (char const* name : {"XGRYMED1", "XGRYMED2", "XGRYSML1"})
            debris.push_back(new AnimTypeClass(name));
        Scen = new ScenarioClass;
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        UntargetableCalls.Clear();
        Untargetable_Hook = &Record_Untargetable;
        Map.RadarQueue.Clear();
    }
    void TearDown() override {
        while (Anims.Count() > 0) delete Anims[0];
        Process_Deferred_Deletion();
        while (IsometricTiles.Count() > 0) delete IsometricTiles[0];
        for (AnimTypeClass* type : debris) delete type;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        tv2test::Free_Theater();
        UntargetableCalls.Clear();
        Untargetable_Hook = nullptr;
    }

    // Writes a cliff's pieces into the cells from an origin, as a map file would.
    static void Place_Cliff_Tile(int tile, Cell const& origin, int base) {
        Tiles const& type = *IsometricTileTypes[tile];
        for (int i = 0; i < type.Height; i++) {
            for (int j = 0; j < type.Width; j++) {
                CellClass& cell = At(origin.X + j, origin.Y + i);
                cell.IsoTileTypeIndex = tile;
                cell.SubTileIndex = static_cast<unsigned char>(i * type.Width + j);
                cell.Level = static_cast<signed char>(base + 4);
            }
        }
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }

    tv2test::NoTileSets no_sets;
    std::vector<fixtures::TheaterBytes> bytes;
    std::vector<AnimTypeClass*> debris;
};

TEST_F(Collapse, WideCliffHitAtSubTileEight) {
    // The debris is placed only while a game is on, and taken off the map before it ends.
    struct GameOn {
        bool const was = GameActive;
        GameOn() { GameActive = true; }
        ~GameOn() {
            while (Anims.Count() > 0) delete Anims[0];
            GameActive = was;
        }
    } const game_on;
    Cell const origin(30, 15);
    Place_Cliff_Tile(WIDE, origin, 2);
    Scen->RandomNumber = Random2Class(0x1234);
    Map.Collapse_Cliff(&At(origin.X + 2, origin.Y + 1));

    // The left three columns show the first slope tile, the right three the second.
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 6; j++) {
            CellClass const& cell = At(origin.X + j, origin.Y + i);
            EXPECT_EQ(cell.IsoTileTypeIndex, SLOPE_SET + (j < 3 ? 0 : 1)) << j << "," << i;
            EXPECT_EQ(cell.SubTileIndex, i * 3 + j % 3);
            EXPECT_EQ(cell.Level, 3) << "the base level plus the slope piece";
            EXPECT_EQ(cell.SlopeIndex, 5);
        }
    }
    EXPECT_TRUE(At(origin.X + 6, origin.Y).Is_Tile_Clear());

    // A python model of the scenario generator seeded 0x1234 (frame_crc_oracle.py's, with the
    // ranged draw's mask and retry) gives these.
    ASSERT_EQ(Anims.Count(), 30);
    struct First {
        int Kind, Dx, Dy;
    };
    const First first[3] = {{1, 7, 3}, {1, -5, 1}, {2, 7, 1}};
    for (int n = 0; n < 3; n++) {
        AnimClass const& anim = *Anims[n];
        EXPECT_EQ(anim.Type, debris[first[n].Kind]) << n;
        // Two animations per cell, the cells of a row from west to east.
        EXPECT_EQ(anim.Location, Coord((origin.X + n / 2) * 256 + 128 + first[n].Dx,
                                       origin.Y * 256 + 128 + first[n].Dy, 3 * LEVEL_LEPTON_H));
        EXPECT_EQ(anim.Delay, 0);
        EXPECT_EQ(anim.LoopsLeft, 1);
        EXPECT_EQ(int(anim.ShapeFlags), 0x600);
    }
    std::map<AnimTypeClass const*, int> kinds;
    for (int n = 0; n < Anims.Count(); n++) kinds[Anims[n]->Type]++;
    EXPECT_EQ(kinds[debris[0]], 15);
    EXPECT_EQ(kinds[debris[1]], 6);
    EXPECT_EQ(kinds[debris[2]], 9);
    Random2Class after(0x1234);
    for (int n = 0; n < 157; n++) after();
    EXPECT_TRUE(Same_Stream(after, Scen->RandomNumber)) << "157 raw draws";

    // The zones are a fresh build's.
    std::vector<CellZoneStruct> zones(Map.CellZones, Map.CellZones + Map.CellZoneCount);
    Map.Zone_Reset();
    for (int i = 0; i < Map.CellZoneCount; i++) {
        EXPECT_EQ(zones[i].Zone, Map.CellZones[i].Zone) << i;
        EXPECT_EQ(zones[i].Passability, Map.CellZones[i].Passability) << i;
    }

    // Every cell made untargetable is a cell of the template and went to the radar.
    EXPECT_GT(UntargetableCalls.Count(), 0);
    for (int n = 0; n < UntargetableCalls.Count(); n++) {
        Cell const at = static_cast<CellClass const*>(UntargetableCalls[n])->CellID;
        EXPECT_TRUE(at.X >= origin.X && at.X < origin.X + 6 && at.Y >= origin.Y && at.Y < origin.Y + 4);
        EXPECT_NE(Map.RadarQueue.ID(at), -1);
    }
}

TEST_F(Collapse, TallCliffAndOtherTiles) {
    Cell const origin(28, 14);
    Place_Cliff_Tile(TALL, origin, 0);
    Scen->RandomNumber = Random2Class(9);
    // Sub-tile 5: row 1, column 1 of a 4-wide template.
    Map.Collapse_Cliff(&At(origin.X + 1, origin.Y + 1));
    for (int i = 0; i < 6; i++) {
        for (int j = 0; j < 4; j++) {
            CellClass const& cell = At(origin.X + j, origin.Y + i);
            EXPECT_EQ(cell.IsoTileTypeIndex, SLOPE_SET + (i < 3 ? 3 : 2)) << j << "," << i;
            EXPECT_EQ(cell.SubTileIndex, (i % 3) * 4 + j);
            EXPECT_EQ(cell.Level, 1);
        }
    }
    EXPECT_EQ(Anims.Count(), 30);

    // Any other tile: nothing changes and nothing is drawn.
    while (Anims.Count() > 0) delete Anims[0];
    Random2Class before = Scen->RandomNumber;
    At(5, 20).IsoTileTypeIndex = SLOPE_SET;
    Map.Collapse_Cliff(&At(5, 20));
    EXPECT_EQ(Anims.Count(), 0);
    EXPECT_TRUE(Same_Stream(before, Scen->RandomNumber));
    EXPECT_EQ(At(5, 20).IsoTileTypeIndex, SLOPE_SET);
}

TEST_F(Collapse, UnknownDebrisNamesStillDraw) {
    for (AnimTypeClass* type : debris) delete type;
    debris.clear();
    Cell const origin(30, 15);
    Place_Cliff_Tile(WIDE, origin, 2);
    Scen->RandomNumber = Random2Class(0x1234);
    Map.Collapse_Cliff(&At(origin.X, origin.Y));
    EXPECT_EQ(Anims.Count(), 0);
    Random2Class after(0x1234);
    for (int n = 0; n < 157; n++) after();
    EXPECT_TRUE(Same_Stream(after, Scen->RandomNumber));
}

// A view whose edge cuts the cliff: the cells beyond it keep their subzones and radar picture.
TEST_F(Collapse, CellsOutOfViewKeepSubzoneAndRadar) {
    Cell const origin(30, 15);
    Place_Cliff_Tile(WIDE, origin, 2);
    Map.Set_Local_Dimensions(TRect<int>(0, 6, 24, 12));
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    int in_view = 0, out_of_view = 0;
    std::vector<short> before;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 6; j++) {
            Cell const at(short(origin.X + j), short(origin.Y + i));
            before.push_back(Map.CellSubzones[Map.Get_Cell_Zone_Index(at)].Subzone[0]);
        }
    Map.Collapse_Cliff(&At(origin.X, origin.Y));
    int n = 0;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 6; j++, n++) {
            Cell const at(short(origin.X + j), short(origin.Y + i));
            bool const seen = Map.In_Local_Radar(at, true);
            (seen ? in_view : out_of_view)++;
            EXPECT_EQ(Map.RadarQueue.ID(at) != -1, seen) << j << "," << i;
            if (!seen) {
                EXPECT_EQ(Map.CellSubzones[Map.Get_Cell_Zone_Index(at)].Subzone[0], before[n])
                    << j << "," << i;
            }
        }
    }
    // That view cuts the collapsed cliff, whose cells are tested at their new levels.
    EXPECT_EQ(in_view, 21);
    EXPECT_EQ(out_of_view, 3);
}

} // namespace
