// Movement zones and pathfinding subzones: known answers, the independent python3 model
// (zone_model.py beside this file) on generated maps, and cheap updates against full rebuilds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using tv2test::Make_Map;

// A W x H map seen whole (or through `view`), every cell at level 0.
void Fresh(int w, int h, TRect<int> view = TRect<int>(0, 0, 0, 0)) {
    Make_Map(w, h);
    Map.Set_Local_Dimensions(view.Width > 0 ? view : TRect<int>(0, 0, w, h));
}

CellZoneStruct& Record(int x, int y) {
    return Map.CellZones[Map.Get_Cell_Zone_Index(Cell(short(x), short(y)))];
}

// The zone records as the cells' attributes leave them: the cell's level, and outside the view
// class 7, inside it the class that `class_of` gives.
void Set_Records(std::function<int(CellClass const&)> const& class_of) {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Record(cell->CellID.X, cell->CellID.Y);
        record.Level = static_cast<unsigned char>(cell->Level);
        record.Passability = static_cast<unsigned char>(Map.In_Local_Radar(cell, true) ? class_of(*cell)
                                                                                       : PASSABILITY_OUTSIDE);
    }
}

int Clear_Class(CellClass const&) {
    return PASSABILITY_CLEAR;
}

// Zones and the three layers, as a scenario's set-up builds them.
int Build() {
    Map.Compute_Zone_Connections();
    int const largest = Map.Zone_Reset();
    Map.Reset_All_Subzones();
    return largest;
}

// What the model prints, from the engine's tables.
std::string Describe(int largest, std::vector<int> const& types) {
    std::map<int, int> sizes;
    for (int i = 0; i < Map.CellZoneCount; ++i) {
        if (Map.CellZones[i].Zone != 0) sizes[Map.CellZones[i].Zone]++;
    }
    int reserved = sizes.count(MapClass::ZONE_RESERVED) ? sizes[MapClass::ZONE_RESERVED] : 0;
    int numbered = int(sizes.size()) - (reserved > 0 ? 1 : 0);
    std::string out = "zones " + std::to_string(Map.ZoneCount) + " largest " + std::to_string(largest) + "\n";
    out += "numbered " + std::to_string(numbered) + " reserved " + std::to_string(reserved) + " sizes";
    int shown = 0;
    for (auto const& [zone, count] : sizes) {
        if (zone == MapClass::ZONE_RESERVED || shown++ == 8) break;
        out += (shown == 1 ? " " : " ") + std::to_string(count);
    }
    out += "\n";
    for (int m : types) {
        out += "type " + std::to_string(m) + ":";
        for (int z = 0; z < Map.ZoneCount && z < 8; ++z)
            out += " " + std::to_string(Map.MovementZoneTables[m][z]);
        out += "\n";
    }
    // Record 0 of each layer is the placeholder.
    out += "subzones " + std::to_string(Map.SubzoneCount[0] - 1) + " " +
           std::to_string(Map.SubzoneCount[1] - 1) + " " + std::to_string(Map.SubzoneCount[2] - 1) + "\n";
    return out;
}

// Runs the model on the engine's zone records.
std::string Model(std::vector<int> const& types) {
    tv2test::TempDir dir;
    std::string const path = dir.path() + "/records";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return "";
    unsigned const side = unsigned(Map.MapSize.Width + Map.MapSize.Height + 1);
    std::fwrite(&side, 4, 1, out);
    for (int i = 0; i < Map.CellZoneCount; ++i) {
        unsigned char const pair[2] = {Map.CellZones[i].Passability, Map.CellZones[i].Level};
        std::fwrite(pair, 1, 2, out);
    }
    std::fclose(out);
    std::string list;
    for (int m : types) list += (list.empty() ? "" : ",") + std::to_string(m);
    auto model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/zone_model.py", path, list});
    EXPECT_EQ(model.status, 0) << model.output;
    return model.output;
}

class Zones : public testing::Test {
protected:
    void TearDown() override { Map.Free_Cells(); }
};

// ---- The zone fill and numbering. ----

TEST_F(Zones, AMapOutsideTheViewHasOnlyZoneZero) {
    Fresh(20, 20);
    // The records of a fresh map are all outside until the cells' attributes are computed.
    EXPECT_EQ(Map.Zone_Reset(), -1);
    EXPECT_EQ(Map.ZoneCount, 1);
    for (int m = 0; m < MapClass::MZONE_COUNT; ++m) {
        for (Cell c : {Cell(20, 20), Cell(5, 16), Cell(30, 30)}) {
            EXPECT_EQ(Map.Get_Cell_Zone(&c, MZoneType(m), false), 0xFFFF) << m;
        }
    }
    Cell const a(20, 20), b(21, 21);
    EXPECT_TRUE(Map.Is_Same_Cell_Zone(a, b, MZONE_NONE, false, false, false));
}

// The demo ground (water tiles 18-26, the rock of tile 52, a raised block) as the demo theater's
// land types class it, then flat and stepped maps of the largest size.
TEST_F(Zones, GeneratedMapsAgainstTheModel) {
    tv2test::TheaterWorld world{fixtures::default_theater(tv2test::EXPANSION)};
    world.Read();
    struct Case {
        char const* name;
        std::function<void()> make;
        std::vector<int> types;
        char const* known; // the lines the model and the engine must both print
    };
    auto land_class = [](CellClass const& cell) {
        int const tile = cell.IsoTileTypeIndex;
        if (tile == 0xFFFF || tile < 0 || tile >= IsometricTileTypes.Count()) return int(PASSABILITY_CLEAR);
        switch (IsometricTileTypes[tile]->Land_Type(cell.SubTileIndex)) {
        case LAND_WATER:
            return int(PASSABILITY_WATER);
        case LAND_BEACH:
            return int(PASSABILITY_BEACH);
        case LAND_ROCK:
            return int(PASSABILITY_ROCK);
        default:
            return int(PASSABILITY_CLEAR);
        }
    };
    Case const cases[] = {
        {"demo ground",
         [&] {
             Fresh(20, 20, TRect<int>(1, 1, 18, 18));
             for (tv2test::GroundRecord const& r : tv2test::demo_ground()) {
                 CellClass& cell = Map[Cell(short(r.x), short(r.y))];
                 cell.IsoTileTypeIndex = r.tile;
                 cell.SubTileIndex = static_cast<unsigned char>(r.sub_tile);
                 cell.Level = static_cast<signed char>(r.level);
             }
             Set_Records(land_class);
         },
         {MZONE_NORMAL, MZONE_AMPHIBIOUS, MZONE_WATER},
         "zones 5 largest 1\nnumbered 4 reserved 0 sizes 375 16 9 3\ntype 0: 65535 2 3 1 1\n"
         "type 5: 65535 2 3 2 1\ntype 10: 65535 1 1 2 1\nsubzones 123 40 17\n"},
        {"flat 256 x 255",
         [] {
             Fresh(256, 255);
             Set_Records(Clear_Class);
         },
         {MZONE_NORMAL},
         "zones 2 largest 1\nnumbered 1 reserved 0 sizes 124744\ntype 0: 65535 2\nsubzones 31497 7999 "
         "2078\n"},
        {"level tiling",
         [] {
             Fresh(256, 255);
             Map.Reset_Iterator();
             while (CellClass* cell = Map.Iterate())
                 cell->Level = static_cast<signed char>(2 * (cell->CellID.X % 3 + 3 * (cell->CellID.Y % 3)));
             Set_Records(Clear_Class);
         },
         {MZONE_NORMAL},
         "zones 65535 largest 1\nnumbered 65533 reserved 58875 sizes 1 1 1 1 1 1 1 1\n"
         "type 0: 65535 2 3 4 5 6 7 8\nsubzones 32767 32767 32767\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        int const largest = Build();
        std::string const ours = Describe(largest, c.types);
        EXPECT_EQ(ours, Model(c.types));
        EXPECT_EQ(ours, c.known);
        // The path finder is never sized past the indices a cell's record can hold.
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(SearchResetSizes[layer], Map.SubzoneCount[layer]);
            EXPECT_LE(SearchResetSizes[layer], 32768u);
        }
    }
    Map.Free_Cells();
    tv2test::Free_Theater();
}

// Two clear cells that meet at a corner join; a step of two levels parts them and does not make
// them adjacent, except that a rock zone filled later touches whatever it meets.
TEST_F(Zones, CornersJoinAndStepsOfTwoPart) {
    struct Case {
        char const* name;
        int level_b, class_b;
        bool same_zone;
        int normal_b;  // Normal number of the second cell's zone
        bool adjacent; // whether Fly crosses from one to the other
    };
    Case const cases[] = {
        {"corner, one level up", 1, PASSABILITY_CLEAR, true, 2, true},
        {"corner, two levels up", 2, PASSABILITY_CLEAR, false, 3, false},
        {"rock two levels up", 2, PASSABILITY_ROCK, false, 1, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(20, 20);
        // Two cells in the middle of the map meet at a corner; everything else is outside.
        Set_Records([](CellClass const&) { return int(PASSABILITY_OUTSIDE); });
        Record(20, 20) = {PASSABILITY_CLEAR, 0, 0};
        Record(21, 21) = {static_cast<unsigned char>(c.class_b), static_cast<unsigned char>(c.level_b), 0};
        Map.Zone_Reset();
        int const za = Record(20, 20).Zone, zb = Record(21, 21).Zone;
        EXPECT_EQ(za == zb, c.same_zone);
        EXPECT_EQ(Map.MovementZoneTables[MZONE_NORMAL][zb], c.normal_b);
        EXPECT_EQ(Map.MovementZoneTables[MZONE_FLY][za] == Map.MovementZoneTables[MZONE_FLY][zb], c.adjacent);
        Map.Free_Cells();
    }
}

// The ring test around a changed cell: the first neighbour counts against 0xFFFF.
TEST_F(Zones, TheRingAroundAChangedCellDecidesBetweenJoiningAndRebuilding) {
    struct Case {
        char const* name;
        int ring[8];
        bool joins;
    };
    Case const cases[] = {
        {"three changes", {3, 3, 8, 8, 3, 3, 3, 3}, true},
        {"five changes", {3, 8, 3, 8, 3, 3, 3, 3}, false},
    };
    int const ring_x[8] = {0, 1, 1, 1, 0, -1, -1, -1}, ring_y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(20, 20);
        Set_Records(Clear_Class);
        // A raised cell away from the ring is a zone of its own, which Normal cannot reach.
        Record(20, 25).Level = 2;
        Map.Zone_Reset();
        int const big = Record(20, 20).Zone, raised = Record(20, 25).Zone;
        ASSERT_EQ(Map.ZoneCount, 3);
        // The ring shows the two zones under the numbers 3 and 8; a rebuild would number them anew.
        unsigned short* normal = Map.MovementZoneTables[MZONE_NORMAL];
        normal[big] = 3;
        normal[raised] = 8;
        for (int i = 0; i < 8; ++i)
            Record(20 + ring_x[i], 20 + ring_y[i]).Zone = c.ring[i] == 3 ? big : raised;
        Record(20, 20).Zone = raised;
        Map.Update_Cell_Zone(Cell(20, 20));
        if (c.joins) {
            EXPECT_EQ(Record(20, 20).Zone, big) << "the first clear neighbour's zone";
            EXPECT_EQ(Map.MovementZoneTables[MZONE_NORMAL][big], 3) << "no rebuild";
        } else {
            EXPECT_EQ(Map.MovementZoneTables[MZONE_NORMAL][Record(20, 20).Zone], 2) << "rebuilt";
            EXPECT_EQ(Record(20, 19).Zone, Record(20, 20).Zone);
            EXPECT_EQ(Record(21, 19).Zone, Record(20, 20).Zone);
        }
        Map.Free_Cells();
    }
    // A cell that gained an obstacle joins the first neighbour of its own class.
    Fresh(20, 20);
    Set_Records(Clear_Class);
    Record(21, 20).Passability = PASSABILITY_ROCK;
    Map.Zone_Reset();
    int const rock = Record(21, 20).Zone;
    Record(20, 20).Passability = PASSABILITY_ROCK;
    Map.Update_Cell_Zone_Constructively(Cell(20, 20));
    EXPECT_EQ(Record(20, 20).Zone, rock);
    // Update_Cell_Zone gives up on a cell that is not clear.
    Map.MovementZoneTables[MZONE_NORMAL][rock] = 9;
    Map.Update_Cell_Zone(Cell(20, 20));
    EXPECT_EQ(Map.MovementZoneTables[MZONE_NORMAL][Record(20, 20).Zone], 1) << "rebuilt";
    Map.Free_Cells();
}

TEST(ZoneTypes, CompatibleRowsOfTwoMovementZoneTypes) {
    struct Case {
        int a, b, expected;
    };
    Case const cases[] = {
        {MZONE_NORMAL, MZONE_FLY, MZONE_NORMAL},
        {MZONE_AMPHIBIOUS, MZONE_FLY, MZONE_AMPHIBIOUS},
        {MZONE_INFANTRY_DESTROYER, MZONE_DESTROYER, MZONE_DESTROYER},
        {MZONE_WATER, MZONE_NORMAL, -1},
        {MZONE_FLY, MZONE_FLY, MZONE_FLY},
        {MZONE_NONE, MZONE_NORMAL, -1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Find_Compatible_Passability_Row(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST_F(Zones, TheLargestWaterZone) {
    Fresh(20, 20);
    Set_Records(Clear_Class);
    Map.Zone_Reset();
    int number = 7;
    EXPECT_EQ(Map.Find_Largest_Water_Zone(&number), 0);
    EXPECT_EQ(number, -1);
    // A pond of two cells and a lake of three; the lake wins.
    for (Cell c : {Cell(20, 10), Cell(21, 10)}) Record(c.X, c.Y).Passability = PASSABILITY_WATER;
    for (Cell c : {Cell(22, 22), Cell(23, 22), Cell(23, 23)})
        Record(c.X, c.Y).Passability = PASSABILITY_WATER;
    Map.Zone_Reset();
    EXPECT_EQ(Map.Find_Largest_Water_Zone(&number), 3);
    EXPECT_EQ(number, Map.MovementZoneTables[MZONE_WATER][Record(22, 22).Zone]);
    EXPECT_NE(number, Map.MovementZoneTables[MZONE_WATER][Record(20, 10).Zone]);
}

} // namespace
