// The packed ground sections: every version read from what the fixture writer packs, version 5
// written byte for byte as python3 packs it, and the edge records the map meets in real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "files/ini.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/map_files.h"

namespace {

using tv2test::GroundRecord;
using tv2test::MapBytes;

using tv2test::Make_Map;

bool Read(int version, MapBytes const& section) {
    BufferStraw straw(section.data(), int(section.size()));
    return Read_Ground_Section(Map, version, straw);
}

MapBytes Written() {
    MapBytes out(size_t(Map.Write_Binary_5_Room()));
    BufferPipe pipe(out.data(), int(out.size()));
    int length = Map.Write_Binary_5(pipe);
    out.resize(size_t(length));
    return out;
}

// The decoded version 5 stream of what the map writes.
MapBytes Written_Stream() {
    MapBytes packed = Written();
    MapBytes stream(8192 * 4);
    BufferStraw source(packed.data(), int(packed.size()));
    LZOStraw lzo(DECOMPRESS, 8192);
    lzo.Get_From(source);
    int got = lzo.Get(stream.data(), int(stream.size()));
    stream.resize(size_t(got > 0 ? got : 0));
    return stream;
}

std::string Hex(MapBytes const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class GroundSections : public testing::Test {
protected:
    void SetUp() override { Make_Map(50, 50); }
};

TEST_F(GroundSections, TheVersionFiveRecordOfTheExample) {
    Make_Map(60, 20);
    CellClass& cell = Map[Cell(60, 3)];
    ASSERT_NE(&cell, &InvalidCell);
    cell.IsoTileTypeIndex = 273;
    cell.SubTileIndex = 2;
    cell.Level = 4;
    MapBytes const want = {0x3C, 0x00, 0x03, 0x00, 0x11, 0x01, 0x00, 0x00, 0x02, 0x04, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(Written_Stream(), want);
    EXPECT_EQ(tv2test::ground_stream(5, {{60, 3, 273, 2, 4}}), want);
}

TEST_F(GroundSections, EveryVersionReadsWhatTheWriterPacks) {
    std::vector<GroundRecord> const records = {
        {25, 30, 18, 1, 3}, {26, 30, 70000, 5, -2, 9}, {70, 40, 4, 0, 1}, {49, 2, 0xFFFF, 0, 2}};
    for (int version = 1; version <= 5; ++version) {
        Make_Map(50, 50);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Read(version, tv2test::ground_section(version, records)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << version;
        for (GroundRecord const& r : records) {
            CellClass& cell = Map[Cell(short(r.x), short(r.y))];
            ASSERT_NE(&cell, &InvalidCell);
            // Version 1 stores 16 bits of a tile; its planes end at 128, which (70, 40) is below.
            int tile = version == 1 ? (r.tile & 0xFFFF) : r.tile;
            EXPECT_EQ(cell.IsoTileTypeIndex, tile) << version << " at " << r.x << "," << r.y;
            EXPECT_EQ(cell.SubTileIndex, r.sub_tile) << version;
            EXPECT_EQ(cell.Level, r.level) << version;
            EXPECT_EQ(cell.IceGrowth, version == 5 ? r.ice : 0) << version;
        }
        EXPECT_FALSE(Is_Valid_Tile_Type(Map[Cell(26, 30)].IsoTileTypeIndex))
            << "kept as read, refused by users";
    }
}

TEST_F(GroundSections, OnlyTheEndMarkChangesNothing) {
    MapBytes const before = Written();
    EXPECT_TRUE(Read(5, tv2test::lzo_blocks({0, 0, 0, 0})));
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Written_Stream(), (MapBytes{0, 0, 0, 0})) << "a map of initial cells writes only the end mark";
}

TEST_F(GroundSections, RecordsWithoutACellAreSkippedByTheirLength) {
    // (10, 600) lies past the table; (3, 3) inside it but off the diamond.
    std::vector<GroundRecord> const records = {{10, 600, 7, 7, 7}, {3, 3, 8, 8, 8}, {25, 30, 9, 1, 2}};
    for (int version : {2, 3, 4, 5}) {
        Make_Map(50, 50);
        Read(version, tv2test::ground_section(version, records));
        EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, 9) << version;
        EXPECT_EQ(Map[Cell(25, 30)].Level, 2) << version;
    }
    EXPECT_EQ(tv2test::ground_stream(2, records).size(), 3u * 10 + 4) << "six bytes follow each position";
}

TEST_F(GroundSections, VersionOneFillsOnlyTheFirstQuarter) {
    Make_Map(200, 200);
    for (CellClass* cell : {&Map[Cell(150, 100)], &Map[Cell(100, 150)]}) cell->Level = 5;
    std::vector<GroundRecord> const records = {{120, 127, 33, 2, 1}};
    Read(1, tv2test::ground_section(1, records));
    EXPECT_EQ(Map[Cell(120, 127)].IsoTileTypeIndex, 33);
    EXPECT_EQ(Map[Cell(150, 100)].Level, 5) << "x past 127 keeps its fill";
    EXPECT_EQ(Map[Cell(100, 150)].Level, 5) << "y past 127 keeps its fill";
    EXPECT_EQ(Map[Cell(127, 127)].IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(Map[Cell(127, 127)].Level, 0);
}

TEST_F(GroundSections, LaterSectionsOverwriteEarlierOnes) {
    tv2test::MapText text;
    text.sections.emplace_back(2, tv2test::ground_section(2, {{25, 30, 5, 1, 1}, {26, 30, 6, 1, 1}}));
    text.sections.emplace_back(5, tv2test::ground_section(5, {{25, 30, 50, 2, 3}}));
    INIClass ini;
    std::string body = tv2test::map_ini_text(text);
    BufferStraw straw(body.data(), int(body.size()));
    ASSERT_TRUE(ini.Load(straw));
    TRect<int> size;
    ASSERT_TRUE(Get_Map_Size(ini, "TEST.MAP", size));
    EXPECT_EQ(size, TRect<int>(0, 0, 50, 50));
    Read_Map_Ground(Map, ini);
    EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, 50);
    EXPECT_EQ(Map[Cell(25, 30)].Level, 3);
    EXPECT_EQ(Map[Cell(26, 30)].IsoTileTypeIndex, 6);
}

TEST_F(GroundSections, WhatIsWrittenAndWhatIsNot) {
    Map[Cell(25, 30)].Level = -1;
    Map[Cell(26, 30)].Level = 1;
    Map[Cell(27, 30)].IsoTileTypeIndex = 0;
    MapBytes stream = Written_Stream();
    MapBytes want = tv2test::ground_stream(5, {{26, 30, 0xFFFF, 0, 1}, {27, 30, 0, 0, 0}});
    EXPECT_EQ(stream, want);
}

// A record cut after its position is read as far as it goes, over the cell's fields as they then
// are: the tile index starts at 0xFFFF and the bytes that came replace its low ones.
TEST_F(GroundSections, ACutRecordIsReadAsFarAsItGoesWithOneLine) {
    struct Case {
        int kept; // bytes of the second record after its position
        int tile, sub_tile, level;
    } const cases[] = {
        {0, 0xFFFF, 0, 0},   {1, 0xFF45, 0, 0},   {2, 0x2345, 0, 0},   {3, 0x012345, 0, 0},
        {4, 0x012345, 0, 0}, {5, 0x012345, 7, 0}, {6, 0x012345, 7, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kept);
        Make_Map(50, 50);
        MapBytes stream = tv2test::ground_stream(5, {{25, 30, 9, 1, 2}, {26, 30, 0x012345, 7, 3, 5}});
        stream.resize(11 + 4 + size_t(c.kept)); // the second record cut, the end mark gone
        testing::internal::CaptureStderr();
        Read(5, tv2test::lzo_blocks(stream));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "map: IsoMapPack5: a record is cut short; the section ends there\n");
        EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, 9);
        CellClass const& cut = Map[Cell(26, 30)];
        EXPECT_EQ(cut.IsoTileTypeIndex, c.tile);
        EXPECT_EQ(cut.SubTileIndex, c.sub_tile);
        EXPECT_EQ(cut.Level, c.level);
        EXPECT_EQ(cut.IceGrowth, 0);
    }
}

// The largest legal map with varied ground, as the writer packs it and a map file holds it,
// reads back cell for cell; its section is far larger than a fixed buffer of half a megabyte.
TEST_F(GroundSections, TheLargestMapWithVariedGroundReadsBackWhole) {
    Make_Map(256, 255);
    std::mt19937 rng(31);
    std::vector<GroundRecord> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->CellID == Cell(0, 0)) continue;
        cell->IsoTileTypeIndex = int(rng() % 60000);
        cell->SubTileIndex = static_cast<unsigned char>(rng());
        cell->Level = static_cast<signed char>(rng() % 15);
        cell->IceGrowth = static_cast<unsigned char>(rng());
        cells.push_back({cell->CellID.X, cell->CellID.Y, cell->IsoTileTypeIndex, cell->SubTileIndex,
                         cell->Level, cell->IceGrowth});
    }
    INIClass written;
    int const packed = Write_Map_Ground(Map, written);
    EXPECT_GT(packed, 1000000);
    // Through the text of a map file.
    MapBytes text(size_t(packed) * 2 + 65536);
    BufferPipe pipe(text.data(), int(text.size()));
    int const length = written.Save(pipe);
    ASSERT_GT(length, 0);
    ASSERT_LT(size_t(length), text.size());
    INIClass ini;
    BufferStraw straw(text.data(), length);
    ASSERT_TRUE(ini.Load(straw));

    Make_Map(256, 255);
    testing::internal::CaptureStderr();
    Read_Map_Ground(Map, ini);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int wrong = 0;
    for (GroundRecord const& r : cells) {
        CellClass const& cell = Map[Cell(short(r.x), short(r.y))];
        if (cell.IsoTileTypeIndex != r.tile || cell.SubTileIndex != r.sub_tile || cell.Level != r.level ||
            cell.IceGrowth != r.ice)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of " << cells.size() << " cells";
}

// What a packed section's text may hold and what it may not: each fault is said in one line
// naming the section.
TEST_F(GroundSections, AFaultyPackedTextIsSaidInOneLine) {
    MapBytes const section = tv2test::ground_section(5, {{25, 30, 9, 1, 2}});
    auto entries = tv2test::base64_entries(section);
    ASSERT_EQ(entries.size(), 1u);
    std::string const good = entries[0].second;
    // Base64 of a section cut inside its only block: its header claims more than follows.
    MapBytes cut(section.begin(), section.end() - 3);
    auto const cut_entries = tv2test::base64_entries(cut);
    int const block = section[0] | section[1] << 8;
    std::string const cut_line = "map: IsoMapPack5: the last block is cut short, " +
                                 std::to_string(block - 3) + " of its " + std::to_string(block) +
                                 " bytes are there\n";
    struct Case {
        char const* name;
        std::string body;
        std::string said;
        int tile;
    } const cases[] = {
        {"sound", "1=" + good + "\n", "", 9},
        // A whole group of them between two groups: the groups around it read as before.
        {"characters outside Base64", "1=" + good.substr(0, 8) + "*#*#" + good.substr(8) + "\n",
         "map: IsoMapPack5: characters outside Base64 are passed over\n", 9},
        {"a line longer than a packed line can be", "1=" + std::string(128, 'A') + "\n",
         "map: IsoMapPack5: line 1 holds 128 characters, more than a packed line can; the section is not "
         "read\n",
         0xFFFF},
        {"a last block cut short", "1=" + cut_entries[0].second + "\n", cut_line, 0xFFFF},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Make_Map(50, 50);
        std::string const text = "[IsoMapPack5]\n" + c.body;
        INIClass ini;
        BufferStraw straw(text.data(), int(text.size()));
        ASSERT_TRUE(ini.Load(straw));
        testing::internal::CaptureStderr();
        Read_Map_Ground(Map, ini);
        std::string const said = testing::internal::GetCapturedStderr();
        // The first line names the fault; what the section's reader then says follows it.
        EXPECT_EQ(said.substr(0, said.find('\n') + 1), c.said) << said;
        EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, c.tile);
    }
}

// Long sections: a record or a position cut at any point, and the end mark, wherever they fall
// among many records, as the readers fetch them in batches.
TEST_F(GroundSections, LongSectionsEndWhereTheirRecordsDo) {
    // More than two batches of records, each naming a cell of its own.
    std::vector<GroundRecord> records;
    for (int y = 0; y < 100 && records.size() < 1500; ++y) {
        for (int x = 1; x < 100 && records.size() < 1500; ++x) {
            if (Map.In_Radar(Cell(short(x), short(y))))
                records.push_back({x, y, 100 + int(records.size()), 1, 2});
        }
    }
    ASSERT_EQ(records.size(), 1500u);
    for (int version : {3, 5}) {
        int const size = version == 5 ? 11 : 10;
        MapBytes const whole = tv2test::ground_stream(version, records);
        // Cuts inside the last record's position, inside its tail, and none (the end mark read).
        for (size_t cut : {size_t(2), size_t(7), size_t(0)}) {
            Make_Map(50, 50);
            MapBytes stream = whole;
            stream.resize(cut == 0 ? whole.size() : whole.size() - 4 - size_t(size) + cut);
            testing::internal::CaptureStderr();
            Read(version, version == 3 ? stream : tv2test::lzo_blocks(stream));
            std::string const said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(said.empty(), cut == 0) << version << " " << cut << ": " << said;
            EXPECT_EQ(Map[Cell(short(records[0].x), short(records[0].y))].IsoTileTypeIndex, 100)
                << version << " " << cut;
            GroundRecord const& before_last = records[records.size() - 2];
            EXPECT_EQ(Map[Cell(short(before_last.x), short(before_last.y))].IsoTileTypeIndex,
                      before_last.tile)
                << version << " " << cut;
            GroundRecord const& last = records.back();
            // A cut inside the position drops the record; one after it keeps the bytes that came.
            EXPECT_EQ(Map[Cell(short(last.x), short(last.y))].IsoTileTypeIndex, cut == 2 ? 0xFFFF : last.tile)
                << version << " " << cut;
        }
    }
    // The end mark in the middle: what follows it is never read.
    Make_Map(50, 50);
    MapBytes stream =
        tv2test::ground_stream(3, std::vector<GroundRecord>(records.begin(), records.begin() + 600));
    GroundRecord const later = records[1000];
    MapBytes const rest = tv2test::ground_stream(3, {later});
    stream.insert(stream.end(), rest.begin(), rest.end());
    Read(3, stream);
    EXPECT_EQ(Map[Cell(short(records[599].x), short(records[599].y))].IsoTileTypeIndex, 100 + 599);
    EXPECT_EQ(Map[Cell(short(later.x), short(later.y))].IsoTileTypeIndex, 0xFFFF);
}

TEST_F(GroundSections, TileNumbersOfOlderMapsMovePastInsertedTiles) {
    IsometricTileTypeClass::TileInsertType first{100, 4}, second{250, 2};
    struct Case {
        int in, out;
    } const cases[] = {{99, 99}, {100, 104}, {249, 253}, {250, 256}, {0xFFFF, 0xFFFF}};
    for (Case const& c : cases)
        EXPECT_EQ(IsometricTileTypeClass::Fixup_Tile_Type(c.in), c.in) << "no records";
    IsometricTileTypeClass::TileInsertTypes.Add(&first);
    IsometricTileTypeClass::TileInsertTypes.Add(&second);
    for (Case const& c : cases) EXPECT_EQ(IsometricTileTypeClass::Fixup_Tile_Type(c.in), c.out) << c.in;
    Read(5, tv2test::ground_section(5, {{25, 30, 120, 0, 0}}));
    EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, 124);
    IsometricTileTypeClass::TileInsertTypes.Clear();
}

TEST(MapSize, IllegalSizesAreRefusedNamingTheFile) {
    struct Case {
        char const* size;
        bool legal;
    } const cases[] = {{"0,0,2,1", true},
                       {"0,0,256,255", true},
                       {"0,0,1,50", false},
                       {"0,0,50,0", false},
                       {"0,0,300,212", false},
                       {"1,1,511,0", false},
                       // Sums an int cannot hold, which wrap to below 511.
                       {"0,0,2147483647,2", false},
                       {"0,0,1073741824,1073741824", false},
                       {"0,0,2,2147483647", false},
                       {"0,0,-2147483647,300", false}};
    for (Case const& c : cases) {
        INIClass ini;
        std::string text = std::string("[Map]\nSize=") + c.size + "\n";
        BufferStraw straw(text.data(), int(text.size()));
        ASSERT_TRUE(ini.Load(straw));
        TRect<int> size;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Get_Map_Size(ini, "ODD.MAP", size), c.legal) << c.size;
        std::string said = testing::internal::GetCapturedStderr();
        if (c.legal) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.find("map: ODD.MAP: "), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        }
    }
}

// The demo map's ground, written by the map and by the fixture writer, against python3's packing.
TEST(DemoGround, BothWritersPackWhatPythonPacks) {
    auto model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/map_model.py", "demo"});
    ASSERT_EQ(model.status, 0) << model.output;
    ASSERT_EQ(model.output.rfind("records 29 stream 323 block 192 entries 4\n", 0), 0u) << model.output;

    Make_Map(20, 20);
    for (GroundRecord const& r : tv2test::demo_ground()) {
        CellClass& cell = Map[Cell(short(r.x), short(r.y))];
        ASSERT_NE(&cell, &InvalidCell) << r.x << "," << r.y;
        cell.IsoTileTypeIndex = r.tile;
        cell.SubTileIndex = static_cast<unsigned char>(r.sub_tile);
        cell.Level = static_cast<signed char>(r.level);
    }
    MapBytes const section = Written();
    MapBytes const fixture = tv2test::ground_section(5, tv2test::demo_ground());
    EXPECT_EQ(section.size(), 4u + 192);
    EXPECT_EQ(section, fixture);
    EXPECT_NE(model.output.find("section " + Hex(section) + "\n"), std::string::npos);
    EXPECT_EQ(Written_Stream().size(), 323u);

    // Through the INI database: four entries of Base64, the same as the fixture's text.
    INIClass ini;
    EXPECT_EQ(Write_Map_Ground(Map, ini), 196);
    std::string entries;
    for (auto const& [name, value] : tv2test::base64_entries(fixture)) {
        char got[128];
        ini.Get_String("IsoMapPack5", name.c_str(), "", got, sizeof got);
        EXPECT_EQ(std::string(got), value) << name;
        entries += name + "=" + value + "\n";
    }
    EXPECT_NE(model.output.find(entries), std::string::npos);
    EXPECT_NE(tv2test::demo_map_sections().find("[IsoMapPack5]\n" + entries), std::string::npos);

    // And read back: the map's own section over a fresh map gives the same cells again.
    Make_Map(20, 20);
    Read_Map_Ground(Map, ini);
    EXPECT_EQ(Written(), section);
}

// The demo data's map contributor: its DEMO20.MAP text, read by the game's INI reader, sizes the
// map and gives it the demo ground without its raised patch.
TEST(DemoGround, TheContributorsMapFileReadsBack) {
    std::vector<tv2demo::DemoContributor> const all = tv2demo::Demo_Contributors();
    auto const map =
        std::find_if(all.begin(), all.end(), [](auto const& c) { return std::string(c.name) == "map"; });
    ASSERT_NE(map, all.end());
    EXPECT_EQ(map->order, tv2demo::DEMO_ORDER_MAP);
    bool const qm = TV2_EDITION_QM != 0;
    tv2demo::DemoData data(qm ? tv2demo::Edition::Expansion : tv2demo::Edition::Base, tv2demo::DemoOptions{});
    data.begin_contributor(map->name, map->placeholder);
    map->contribute(data);
    tv2demo::DemoIni& file = data.ini(qm ? "MAPSMD01.MIX" : "MAPS01.MIX", "DEMO20.MAP", true);
    EXPECT_EQ(file.fault(), "");
    std::string const text = file.file();

    INIClass ini;
    BufferStraw straw(text.data(), int(text.size()));
    ASSERT_TRUE(ini.Load(straw));
    TRect<int> size;
    ASSERT_TRUE(Get_Map_Size(ini, "DEMO20.MAP", size));
    EXPECT_EQ(size, TRect<int>(0, 0, 20, 20));
    Make_Map(size.Width, size.Height);
    Read_Map_Ground(Map, ini);
    ASSERT_LT(tv2test::demo20_ground().size(), tv2test::demo_ground().size());
    EXPECT_EQ(Written(), tv2test::ground_section(5, tv2test::demo20_ground()));
    EXPECT_EQ(Map[Cell(18, 24)].IsoTileTypeIndex, 1);
    EXPECT_EQ(Map[Cell(15, 17)].Level, 0);
}

} // namespace
