// Movement zones and pathfinding subzones: known answers, the independent python3 model
// (zone_model.py beside this file) on generated maps, and cheap updates against full rebuilds.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "techno/foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/test_feet.h"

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
           std::to_string(Map.SubzoneCount[1] - 1) + " " + std::to_string(Map.SubzoneCount[2] - 1) +
           " blocks";
    for (int layer = 0; layer < 3; ++layer) out += " " + std::to_string(int(Map.SubzoneBlockLayer[layer]));
    return out + "\n";
}

// Every passable cell has a subzone in every layer, inside the range the path finder is sized
// for, and each subzone lies whole in its parent.
void Expect_Every_Cell_Numbered() {
    int unnumbered = 0, orphans = 0;
    for (int i = 0; i < Map.CellZoneCount; ++i) {
        if (Map.CellZones[i].Passability == PASSABILITY_OUTSIDE) continue;
        for (int layer = 0; layer < 3; ++layer) {
            int const s = Map.CellSubzones[i].Subzone[layer];
            if (s < 1 || s > MapClass::SUBZONE_MOST || s >= Map.SubzoneTracking[layer].Count()) {
                ++unnumbered;
                continue;
            }
            if (layer < 2 && Map.SubzoneTracking[layer][s].Parent != Map.CellSubzones[i].Subzone[layer + 1])
                ++orphans;
        }
    }
    EXPECT_EQ(unnumbered, 0);
    EXPECT_EQ(orphans, 0);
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
         "type 5: 65535 2 3 2 1\ntype 10: 65535 1 1 2 1\nsubzones 123 40 17 blocks 0 1 2\n"},
        {"flat 256 x 255",
         [] {
             Fresh(256, 255);
             Set_Records(Clear_Class);
         },
         {MZONE_NORMAL},
         "zones 2 largest 1\nnumbered 1 reserved 0 sizes 124744\ntype 0: 65535 2\nsubzones 31497 7999 "
         "2078 blocks 0 1 2\n"},
        // Rock in one cell of eleven: layer 0 needs more indices than it has and is numbered
        // as layer 1.
        {"scattered rock 256 x 255",
         [] {
             Fresh(256, 255);
             Set_Records([](CellClass const& cell) {
                 return (cell.CellID.X * 7 + cell.CellID.Y * 3) % 11 == 0 ? int(PASSABILITY_ROCK)
                                                                          : int(PASSABILITY_CLEAR);
             });
         },
         {MZONE_NORMAL},
         nullptr},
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
         "type 0: 65535 2 3 4 5 6 7 8\nsubzones 32767 32767 32767 blocks 2 2 2\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        int const largest = Build();
        std::string const ours = Describe(largest, c.types);
        EXPECT_EQ(ours, Model(c.types));
        if (c.known != nullptr) {
            EXPECT_EQ(ours, c.known);
        }
        Expect_Every_Cell_Numbered();
        // The path finder is never sized past the indices a cell's record can hold.
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(Search.SubzoneSize[layer], Map.SubzoneCount[layer]);
            EXPECT_LE(Search.SubzoneSize[layer], 32768u);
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

#if TV2_EDITION_QM
// The expansion's thirteenth row comes from its executable; a row injected in its place is the one
// that numbers the zones and folds the types.
TEST_F(Zones, TheThirteenthRowIsTheTablesOwn) {
    int const saved[PASSABILITY_COUNT] = {
        MZonePassability[12][0], MZonePassability[12][1], MZonePassability[12][2], MZonePassability[12][3],
        MZonePassability[12][4], MZonePassability[12][5], MZonePassability[12][6], MZonePassability[12][7]};
    EXPECT_EQ(std::vector<int>(saved, saved + PASSABILITY_COUNT), std::vector<int>({1, 1, 1, 2, 2, 2, 2, 3}));
    int const injected[PASSABILITY_COUNT] = {1, 2, 2, 1, 2, 2, 2, 3}; // clear ground and beaches
    for (int c = 0; c < PASSABILITY_COUNT; ++c) MZonePassability[12][c] = injected[c];
    EXPECT_EQ(Find_Compatible_Passability_Row(12, 12), 12);
    EXPECT_EQ(Find_Compatible_Passability_Row(12, MZONE_AMPHIBIOUS), 12);
    Fresh(20, 20);
    Set_Records(Clear_Class);
    for (Cell c : {Cell(20, 10), Cell(21, 10)}) Record(c.X, c.Y).Passability = PASSABILITY_BEACH;
    Record(22, 10).Passability = PASSABILITY_WATER;
    Map.Zone_Reset();
    unsigned short const* twelve = Map.MovementZoneTables[12];
    EXPECT_EQ(twelve[Record(20, 10).Zone], twelve[Record(20, 20).Zone]);
    EXPECT_EQ(twelve[Record(22, 10).Zone], 1);
    for (int c = 0; c < PASSABILITY_COUNT; ++c) MZonePassability[12][c] = saved[c];
}
#endif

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

// ---- Subzones. ----

short Subzone(int x, int y, int layer) {
    return Map.CellSubzones[Map.Get_Cell_Zone_Index(Cell(short(x), short(y)))].Subzone[layer];
}

// The flag of the link from one subzone to another, -1 without one.
int Link_Flag(int layer, int from, int to) {
    auto const& links = Map.SubzoneTracking[layer][from].Connections;
    for (int i = 0; i < links.Count(); ++i) {
        if (int(links[i].Subzone) == to) return links[i].Diagonal ? 1 : 0;
    }
    return -1;
}

TEST_F(Zones, AFlatBlockOfEightHasOneFourAndSixteenSubzones) {
    Fresh(40, 40);
    Set_Records(Clear_Class);
    Build();
    // The block of layer 2 at (32, 32) lies wholly in the view.
    int const bx = 32, by = 32;
    for (int layer = 0; layer < 3; ++layer) {
        std::map<int, int> cells;
        for (int y = by; y < by + 8; ++y) {
            for (int x = bx; x < bx + 8; ++x) {
                ASSERT_TRUE(Map.In_Local_Radar(Cell(short(x), short(y)), true));
                int const s = Subzone(x, y, layer);
                ASSERT_GE(s, 1);
                cells[s]++;
                // Each subzone's parent holds its cells one layer up.
                if (layer < 2) {
                    EXPECT_EQ(Map.SubzoneTracking[layer][s].Parent, Subzone(x, y, layer + 1));
                }
            }
        }
        int const size = 2 << layer;
        EXPECT_EQ(int(cells.size()), 64 / (size * size)) << layer;
        for (auto const& entry : cells) EXPECT_EQ(entry.second, size * size) << layer;
    }
    // The subzone of the block of layer 0 at (34, 34) was filled after its neighbours above and to
    // the left: the link into the block up and left is diagonal, the ones straight up and left
    // are not; the record's region is its seed's.
    int const s = Subzone(34, 34, 0);
    EXPECT_EQ(Link_Flag(0, s, Subzone(33, 33, 0)), 1);
    EXPECT_EQ(Link_Flag(0, s, Subzone(34, 33, 0)), 0);
    EXPECT_EQ(Link_Flag(0, s, Subzone(33, 34, 0)), 0);
    EXPECT_EQ(Link_Flag(0, s, Subzone(38, 38, 0)), -1) << "two blocks away";
    EXPECT_EQ(Map.SubzoneTracking[0][s].Region, Map.Cell_Region(Cell(34, 34)));
    EXPECT_EQ(Map.SubzoneTracking[0][s].Passability, PASSABILITY_CLEAR);
    EXPECT_EQ(Map.SubzoneTracking[0][0].Passability, PASSABILITY_OUTSIDE);
    // The links are mutual.
    EXPECT_EQ(Link_Flag(0, Subzone(33, 33, 0), s), 1);
}

TEST_F(Zones, LevelsAndZonesInsideOneBlock) {
    Fresh(40, 40);
    Set_Records(Clear_Class);
    // A row of the block at (32, 32) rising one level a cell stays one subzone; a cell two
    // levels above its neighbours is a subzone of its own, joined to nothing.
    for (int x = 32; x < 40; ++x) Record(x, 33).Level = static_cast<unsigned char>(x - 32);
    Record(30, 30).Level = 2;
    // A wall cell is a zone of its own, and still linked to the clear cells it touches.
    Record(22, 26).Passability = PASSABILITY_DESTROYABLE;
    Build();
    for (int x = 33; x < 40; ++x) EXPECT_EQ(Subzone(x, 33, 2), Subzone(32, 33, 2)) << x;
    int const raised = Subzone(30, 30, 0);
    ASSERT_GE(raised, 1);
    EXPECT_NE(raised, Subzone(31, 30, 0));
    EXPECT_EQ(Map.SubzoneTracking[0][raised].Connections.Count(), 0);
    int const wall = Subzone(22, 26, 0);
    EXPECT_NE(wall, Subzone(23, 26, 0));
    EXPECT_EQ(Map.SubzoneTracking[0][wall].Passability, PASSABILITY_DESTROYABLE);
    EXPECT_NE(Link_Flag(0, wall, Subzone(22, 27, 0)), -1);
}

// Indices numbered in the order they are first met. Every index the records hold is a short or
// an unsigned short, so a flat table serves; the tests compare large maps' states many times, so
// the tables are kept and only the slots used are cleared.
class FirstMet {
public:
    FirstMet() : numbers(Take_Table()) {}
    ~FirstMet() {
        for (int index : order) numbers[Slot(index)] = -1;
        Tables().push_back(numbers);
    }
    FirstMet(FirstMet const&) = delete;
    FirstMet& operator=(FirstMet const&) = delete;

    bool Has(int index) const { return In_Range(index) && numbers[Slot(index)] >= 0; }
    // 0 for an index not met, as the parent of a subzone outside the view gets.
    int Of(int index) const { return Has(index) ? numbers[Slot(index)] : 0; }
    // The next number for an index met first; an index that is met again keeps its own.
    int Meet(int index) {
        if (!Has(index)) Give(index, int(order.size()));
        return numbers[Slot(index)];
    }
    void Give(int index, int number) {
        numbers[Slot(index)] = number;
        order.push_back(index);
    }
    // The indices in the order they were met.
    std::vector<int> const& Met() const { return order; }

private:
    static constexpr int LOWEST = -32768;
    static constexpr int HIGHEST = 65535;
    static bool In_Range(int index) { return index >= LOWEST && index <= HIGHEST; }
    static size_t Slot(int index) { return size_t(index - LOWEST); }
    // Tables with every slot at -1, for the numberings to come.
    static std::vector<int*>& Tables() {
        static std::vector<int*> tables;
        return tables;
    }
    static int* Take_Table() {
        if (Tables().empty()) {
            static std::vector<std::unique_ptr<int[]>> made;
            made.emplace_back(new int[size_t(HIGHEST - LOWEST + 1)]);
            std::fill_n(made.back().get(), HIGHEST - LOWEST + 1, -1);
            return made.back().get();
        }
        int* const table = Tables().back();
        Tables().pop_back();
        return table;
    }
    int* numbers;
    std::vector<int> order;
};

void Append_Number(std::string& out, int number) {
    char text[16] = {' '};
    char* const end = std::to_chars(text + 1, text + sizeof text, number).ptr;
    out.append(text, size_t(end - text));
}

// The state of zones and subzones up to their numbering: every index replaced by the order in
// which the scan of the cells first meets it, so an update and a rebuild can be compared. A
// link's diagonal flag is left out: which of two contacts between two subzones records the link
// depends on which of them is filled later.
std::string Canonical() {
    std::string out;
    std::vector<int> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (Map.In_Local_Radar(cell, true)) cells.push_back(Map.Get_Cell_Zone_Index(cell->CellID));
    }
    std::sort(cells.begin(), cells.end());
    for (int m = 0; m < MapClass::MZONE_COUNT; ++m) {
        FirstMet order;
        order.Give(0xFFFF, 0);
        order.Give(1, 1);
        out += "type " + std::to_string(m) + ":";
        for (int i : cells) Append_Number(out, order.Meet(Map.MovementZoneTables[m][Map.CellZones[i].Zone]));
        out += "\n";
    }
    FirstMet order[3];
    for (int layer = 2; layer >= 0; --layer) {
        FirstMet& met = order[size_t(layer)];
        met.Give(0, 0);
        out += "layer " + std::to_string(layer) + ":";
        for (int i : cells) Append_Number(out, met.Meet(Map.CellSubzones[i].Subzone[layer]));
        out += "\n";
        // Each subzone in use, in the order met: its class, its parent and the set of subzones it
        // is linked with (those not in use by their index, negated).
        for (size_t canonical = 1; canonical < met.Met().size(); ++canonical) {
            SubzoneTrackingStruct const& record = Map.SubzoneTracking[layer][met.Met()[canonical]];
            std::vector<int> links;
            for (int k = 0; k < record.Connections.Count(); ++k) {
                int const other = int(record.Connections[k].Subzone);
                links.push_back(met.Has(other) ? met.Of(other) : -other);
            }
            std::sort(links.begin(), links.end());
            links.erase(std::unique(links.begin(), links.end()), links.end());
            out += std::to_string(canonical) + " class " + std::to_string(record.Passability) + " parent " +
                   std::to_string(layer < 2 ? order[size_t(layer) + 1].Of(record.Parent) : 0) + " links";
            for (int link : links) Append_Number(out, link);
            out += "\n";
        }
    }
    return out;
}

TEST_F(Zones, CellUpdatesGiveWhatARebuildGives) {
    Fresh(40, 40);
    std::mt19937 rng(57);
    Set_Records(Clear_Class);
    // Low hills and a scatter of walls, rocks and trees.
    Map.Reset_Iterator();
    std::vector<Cell> view;
    while (CellClass* cell = Map.Iterate()) {
        if (!Map.In_Local_Radar(cell, true)) continue;
        view.push_back(cell->CellID);
        CellZoneStruct& record = Record(cell->CellID.X, cell->CellID.Y);
        record.Level = static_cast<unsigned char>(cell->CellID.X / 9 % 2);
        unsigned const roll = rng() % 10;
        if (roll == 0) record.Passability = PASSABILITY_DESTROYABLE;
        if (roll == 1) record.Passability = PASSABILITY_ROCK;
        if (roll == 2) record.Passability = PASSABILITY_TERRAIN_OBJECT;
    }
    Build();
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        Cell const at = view[rng() % view.size()];
        CellZoneStruct& record = Record(at.X, at.Y);
        int const before = Search.ResetCount;
        // An obstacle goes, or a wall is built.
        if (record.Passability != PASSABILITY_CLEAR) {
            record.Passability = PASSABILITY_CLEAR;
            Map.Update_Cell_Zone(at);
        } else {
            record.Passability = PASSABILITY_DESTROYABLE;
            Map.Update_Cell_Zone_Constructively(at);
        }
        Map.Update_Cell_Subzones(at);
        EXPECT_EQ(Search.ResetCount, before + 1) << "one path finder reset";
        for (int layer = 0; layer < 3; ++layer) EXPECT_EQ(Search.SubzoneSize[layer], Map.SubzoneCount[layer]);
        std::string const updated = Canonical();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        ASSERT_EQ(updated, Canonical());
    }
}

// One level moves a cell on screen as half a row of the view does, so a map whose every cell
// stands at level 2k links what the same map at level 0 links through a view k rows lower. The
// records here class the cells outside the view too, so that the view alone decides which
// contacts link. At the highest and lowest levels a cell can have, this holds the subzone
// build's view pass to the cells it may leave unread (the map is tall enough that some lie
// between the view's edges).
TEST_F(Zones, AnEvenLevelEverywhereActsAsAShiftedView) {
    auto build = [&](int level, int view_shift) {
        Fresh(100, 150);
        Map.LocalSize.Y += view_shift;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->Level = static_cast<signed char>(level);
            CellZoneStruct& record = Record(cell->CellID.X, cell->CellID.Y);
            record.Level = static_cast<unsigned char>(cell->Level);
            record.Passability =
                (cell->CellID.X * 7 + cell->CellID.Y * 3) % 11 == 0 ? PASSABILITY_ROCK : PASSABILITY_CLEAR;
        }
        Build();
        return Canonical();
    };
    for (int level : {126, -128}) {
        SCOPED_TRACE(level);
        std::string const raised = build(level, 0);
        EXPECT_EQ(raised, build(0, level / 2));
        // The level does move cells into or out of the view.
        EXPECT_NE(raised, build(0, 0));
    }
}

TEST_F(Zones, UpdatesOutsideTheViewAndPastTheLastIndex) {
    Fresh(40, 40, TRect<int>(4, 4, 30, 20));
    Set_Records(Clear_Class);
    Build();
    // Outside the view nothing changes.
    std::string const before = Canonical();
    int const resets = Search.ResetCount;
    Map.Update_Cell_Subzones(Cell(40, 2));
    EXPECT_EQ(Canonical(), before);
    EXPECT_EQ(Search.ResetCount, resets);
    // A block update appends its subzones; the records it replaced keep no links.
    unsigned const count = Map.SubzoneCount[0];
    int const old = Subzone(30, 30, 0);
    Map.Update_Cell_Subzones(Cell(30, 30));
    EXPECT_EQ(Map.SubzoneCount[0], count + 1);
    EXPECT_EQ(Subzone(30, 30, 0), int(count));
    EXPECT_EQ(Map.SubzoneTracking[0][old].Connections.Count(), 0);
    EXPECT_EQ(Canonical(), before);
    // An update that would pass the last index rebuilds the whole graph instead.
    Map.SubzoneCount[0] = MapClass::SUBZONE_MOST + 1;
    Map.Update_Cell_Subzones(Cell(30, 30));
    EXPECT_LT(Map.SubzoneCount[0], count + 2);
    EXPECT_EQ(Search.SubzoneSize[0], Map.SubzoneCount[0]);
    EXPECT_EQ(Canonical(), before);
}

// On the largest maps a layer that runs out of indices still numbers every cell: layer 0 of a
// scattered rock map in the blocks of layer 1, every layer of a map whose cells all stand apart
// in overflow subzones. Each map says so once; block updates keep every cell numbered.
TEST_F(Zones, MapsPastTheLastIndexKeepEveryCellNumbered) {
    struct Case {
        char const* name;
        std::function<int(CellClass const&)> class_of;
        bool stepped;
        char const* line;
    };
    Case const cases[] = {
        {"scattered rock",
         [](CellClass const& cell) {
             return (cell.CellID.X * 7 + cell.CellID.Y * 3) % 11 == 0 ? int(PASSABILITY_ROCK)
                                                                      : int(PASSABILITY_CLEAR);
         },
         false,
         "map: (unnamed map): subzone layer 0 would pass 32760 subzones; it is numbered in the 4x4 blocks of "
         "layer 1\n"},
        {"cells apart", Clear_Class, true,
         "map: (unnamed map): subzone layer 2 would pass 32760 subzones; the cells past them share one "
         "subzone "
         "per passability class\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(256, 255);
        if (c.stepped) {
            Map.Reset_Iterator();
            while (CellClass* cell = Map.Iterate())
                cell->Level = static_cast<signed char>(2 * (cell->CellID.X % 3 + 3 * (cell->CellID.Y % 3)));
        }
        Set_Records(c.class_of);
        testing::internal::CaptureStderr();
        Build();
        Map.Reset_All_Subzones();
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.substr(said.find("map: (unnamed map): subzone")), c.line) << said;
        Expect_Every_Cell_Numbered();
        // Cells early in the scan, which the whole build numbered in order.
        std::vector<int> early;
        for (int i = 0; i < Map.CellZoneCount && early.size() < 500; ++i) {
            if (Map.CellZones[i].Passability != PASSABILITY_OUTSIDE) early.push_back(i);
        }
        int const side = Map.MapSize.Width + Map.MapSize.Height + 1;
        std::mt19937 rng(11);
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(step);
            int const i = early[rng() % early.size()];
            Cell const at(short(i % side), short(i / side));
            CellZoneStruct& record = Record(at.X, at.Y);
            record.Passability =
                record.Passability == PASSABILITY_CLEAR ? PASSABILITY_ROCK : PASSABILITY_CLEAR;
            Map.Update_Cell_Zone(at);
            Map.Update_Cell_Subzones(at);
            Expect_Every_Cell_Numbered();
            int const s = Subzone(at.X, at.Y, 0);
            if (c.stepped) {
                // Past the last index a block update hands out overflow subzones, never a rebuild.
                EXPECT_EQ(s, MapClass::SUBZONE_OVERFLOW + record.Passability);
                EXPECT_EQ(Map.SubzoneCount[0], unsigned(MapClass::SUBZONE_MOST + 1));
            } else {
                std::string const updated = Canonical();
                Map.Zone_Reset();
                Map.Reset_All_Subzones();
                ASSERT_EQ(updated, Canonical());
            }
        }
    }
}

// A unit whose entry test answers from its table of blocked cells.
using tv2test::TestFoot;

// What a unit in the block of layer 1 at (32, 32) cannot reach from (32, 32) now.
TEST_F(Zones, TheSubzonesAUnitCannotReachNow) {
    // Clear ground, and the cells classed within the view as a scenario's pass classes them:
    // the unit's moves read the cells' classes.
    std::vector<GroundType> const ground(std::begin(::Ground), std::end(::Ground));
    tv2test::Clear_Land();
    Fresh(40, 40);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    Set_Records(Clear_Class);
    Build();
    auto subzones_of = [](std::vector<Cell> const& cells) {
        std::set<int> out;
        for (Cell c : cells) out.insert(Subzone(c.X, c.Y, 1));
        return out;
    };
    struct Case {
        char const* name;
        std::vector<Cell> blocked;
        bool split;
        std::vector<Cell> cut_off; // a cell of each linked subzone the unit cannot reach
    };
    std::vector<Cell> column, east;
    for (int y = 32; y < 36; ++y) column.push_back(Cell(33, short(y)));
    for (int y = 31; y <= 36; ++y) east.push_back(Cell(36, short(y)));
    Case const cases[] = {
        {"nothing in the way", {}, false, {}},
        {"a column across the block", column, true, {}},
        {"the cells beyond the east edge", east, false, {Cell(36, 33), Cell(36, 31), Cell(36, 36)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestFoot unit;
        for (Cell b : c.blocked) unit.Block(b.X, b.Y);
        DynamicVectorClass<unsigned short> blocked;
        EXPECT_EQ(Map.Build_Reachable_Subzones(&Map[Cell(32, 32)], 1, blocked, &unit), c.split);
        std::set<int> got;
        for (int i = 0; i < blocked.Count(); ++i) got.insert(blocked[i]);
        EXPECT_EQ(got, subzones_of(c.cut_off));
        EXPECT_EQ(blocked.Count(), int(c.cut_off.size()));
    }
    std::copy(ground.begin(), ground.end(), std::begin(::Ground));
}

// ---- Threat regions and ground height. ----

TEST_F(Zones, ThreatRegionsAndGroundHeight) {
    Fresh(40, 40);
    struct Case {
        Cell cell;
        int region;
    };
    for (Case const& c : {Case{Cell(0, 0), 131}, Case{Cell(4, 0), 132}, Case{Cell(0, 4), 261},
                          Case{Cell(511, 511), 16768}, Case{Cell(3, 3), 131}, Case{Cell(7, 8), 132 + 260}})
        EXPECT_EQ(Map.Cell_Region(c.cell), c.region) << c.cell.X << "," << c.cell.Y;

    HouseClass* house = new HouseClass(nullptr);
    auto threat = [&](int q, int p) -> int& {
        int const region = p * 130 + q + 131;
        return house->RegionThreat[region / 130][region % 130];
    };
    // Region columns 2 and 5 of row 3; the blocks of columns 2-3 and 4-5, rows 2-3.
    threat(2, 2) = 100, threat(3, 2) = 40, threat(2, 3) = 100, threat(3, 3) = 60;
    threat(4, 2) = 10, threat(5, 2) = 500, threat(4, 3) = 30, threat(5, 3) = 500;
    EXPECT_EQ(Map.Cell_Threat(Cell(21, 13), *house), 500);
    // Subzone records 1 and 2 of layer 2 seeded in the two regions, 3 in the first again.
    Map.SubzoneTracking[2].Clear();
    Map.SubzoneTracking[1].Clear();
    for (auto* layer : {&Map.SubzoneTracking[1], &Map.SubzoneTracking[2]}) {
        for (int region : {0, 3 * 130 + 2 + 131, 3 * 130 + 5 + 131, 3 * 130 + 2 + 131}) {
            SubzoneTrackingStruct record;
            record.Region = region;
            layer->Add(record);
        }
    }
    // Direction 2: the smaller of column 3's two regions and of column 4's, halved.
    EXPECT_EQ(Map.Region_Threat(house, 2, 1, 2), (40 + 10) >> 1);
    EXPECT_EQ(Map.Region_Threat(house, 2, 1, 3), 100) << "one region: its own threat";
    EXPECT_EQ(Map.Region_Threat(house, 1, 1, 2), 500) << "layer 1 reads the destination";
    EXPECT_EQ(Map.Region_Threat(house, 0, 1, 2), 0);
    threat(2, 3) = -7;
    EXPECT_EQ(Map.Region_Threat(house, 2, 3, 3), -7) << "an arithmetic halving";
    delete house;

    // The height under a coordinate is its cell's; off the table the dummy cell answers.
    CellClass& raised = Map[Cell(30, 30)];
    ASSERT_NE(&raised, &MapClass::Invalid_Cell());
    raised.Level = 3;
    EXPECT_EQ(Map.Get_Height_GL(Coord(30 * 256 + 128, 30 * 256 + 128, 0)), 3 * LEVEL_LEPTON_H);
    EXPECT_EQ(Map.Get_Height_GL(Coord(-300, 30 * 256, 0)), 0) << "the dummy cell lies flat at level 0";
}

// Cells of the clear tile turned into water: a listed cell in view gets its land and subzones
// again, one outside the view keeps all it had.
TEST_F(Zones, ListedCellsAreRecalculatedWithTheirSubzones) {
    tv2test::TheaterWorld world{fixtures::bridge_theater(tv2test::EXPANSION)};
    world.Read();
    Fresh(40, 40, TRect<int>(4, 4, 30, 20));
    int const water = IsometricTileTypeClass::WaterSet;
    ASSERT_GE(water, 0);
    Cell outside = CELL_NONE;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Recalc_Attributes(0);
        if (!Map.In_Local_Radar(cell, true) && cell->CellID.X > 20) outside = cell->CellID;
    }
    ASSERT_NE(outside, CELL_NONE);
    // Two cells of one block of two in view, a third in another block.
    Cell a = CELL_NONE;
    for (int y = 10; y < 30 && a == CELL_NONE; ++y) {
        for (int x = 10; x < 30 && a == CELL_NONE; x += 2) {
            bool seen = true;
            for (int dx : {0, 1, 4}) seen = seen && Map.In_Local_Radar(Cell(short(x + dx), short(y)), true);
            if (seen) a = Cell(short(x), short(y));
        }
    }
    ASSERT_NE(a, CELL_NONE);
    Cell const b(short(a.X + 1), a.Y), c4(short(a.X + 4), a.Y);
    Build();
    // The pair, the third listed twice, and the outside cell.
    DynamicVectorClass<Cell> list;
    for (Cell c : {a, b, c4, outside, c4}) {
        list.Add(c);
        Map[c].IsoTileTypeIndex = water;
    }
    CellSubzoneStruct& kept = Map.CellSubzones[Map.Get_Cell_Zone_Index(outside)];
    kept.Subzone[0] = 77;
    int const land = Map[outside].Land;
    int const before = Search.ResetCount;
    Map.Recalc_Cells_In_List(list);
    // The last entry and then the first of the other block: its partner was filled with it.
    EXPECT_EQ(Search.ResetCount, before + 2);
    for (Cell c : {a, b, c4}) {
        EXPECT_EQ(Map[c].Land, LAND_WATER) << c.X;
        EXPECT_EQ(Record(c.X, c.Y).Passability, PASSABILITY_WATER) << c.X;
    }
    EXPECT_EQ(Map[outside].Land, land);
    EXPECT_EQ(kept.Subzone[0], 77);
    kept.Subzone[0] = 0;
    // Subzones part by movement zone: with the zones rebuilt, as the callers do, the list's
    // subzones are those of a whole build.
    Map.Zone_Reset();
    Map.Recalc_Cells_In_List(list);
    std::string const updated = Canonical();
    Map.Reset_All_Subzones();
    EXPECT_EQ(updated, Canonical());

    // The rectangle's cells, the same way.
    int const x = a.X, y = a.Y + 3;
    int const land_class = Record(x + 1, y).Passability;
    Map[Cell(short(x), short(y))].IsoTileTypeIndex = water;
    Map[Cell(short(x + 1), short(y + 1))].IsoTileTypeIndex = water;
    Map.Recalc_Cells_In_Rect(TRect<int>(x, y, 2, 2));
    EXPECT_EQ(Record(x, y).Passability, PASSABILITY_WATER);
    EXPECT_EQ(Record(x + 1, y + 1).Passability, PASSABILITY_WATER);
    EXPECT_EQ(Record(x + 1, y).Passability, land_class);
    Map.Zone_Reset();
    Map.Recalc_Cells_In_Rect(TRect<int>(x, y, 2, 2));
    std::string const rect = Canonical();
    Map.Reset_All_Subzones();
    EXPECT_EQ(rect, Canonical());
    tv2test::Free_Theater();
}

TEST(CellRecalculation, ARectangleListsItsCellsColumnByColumn) {
    DynamicVectorClass<Cell> cells;
    MapClass::Rect_Cell_List(TRect<int>(10, 20, 3, 2), cells);
    std::vector<Cell> const expected = {Cell(10, 20), Cell(10, 21), Cell(11, 20),
                                        Cell(11, 21), Cell(12, 20), Cell(12, 21)};
    ASSERT_EQ(cells.Count(), int(expected.size()));
    for (int i = 0; i < cells.Count(); ++i) EXPECT_EQ(cells[i], expected[size_t(i)]) << i;
    DynamicVectorClass<Cell> none;
    MapClass::Rect_Cell_List(TRect<int>(10, 20, 0, 2), none);
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
