// The generator's per-cell records: their first values, the null-safe region pair and the
// whole-array resets.
#include "rmg/mapgen.h"

#include <gtest/gtest.h>

// Named outside an anonymous namespace: the suite's files are compiled together.
struct CellDataTest : ::testing::Test {
    // A stride of 9 keeps the array small enough to check record by record: 9 * 9 = 81 records,
    // with a cell's record at X + Y * 9. It has to be set before a case calls Alloc_Cell_Data,
    // since the cases index the array by it.
    void SetUp() override {
        SavedStride = MapCellStride;
        MapCellStride = 9;
    }
    // The array and the stride are globals, so both are put back for the next test;
    // RegionWithoutRecords relies on finding no array left over.
    void TearDown() override {
        MapRegionClass::Free_Cell_Data();
        MapCellStride = SavedStride;
    }
    int SavedStride = 0;
};

TEST_F(CellDataTest, NewRecord) {
    MapRegionClass::CellData data;
    EXPECT_EQ(data.Position, Cell(0, 0));
    EXPECT_EQ(data.HillHeight, 0.0);
    EXPECT_EQ(data.HillSlope, 0.0);
    EXPECT_EQ(data.RoughChance, 0.0);
    EXPECT_EQ(data.GreenChance, 0.0);
    EXPECT_EQ(data.SandChance, 0.0);
    EXPECT_EQ(data.Region, 0);
    EXPECT_EQ(data.Spread, 0);
    // -1, unlike the zeros around it, so a record that was merely zero-filled would fail here and
    // at IsInFillArea.
    EXPECT_EQ(data.WaterMask, -1);
    EXPECT_TRUE(data.IsInFillArea);
    for (bool flag : {data.IsInterior, data.IsInviolate, data.IsTileMarked, data.IsForestVisited,
                      data.IsIceVisited, data.IsFillVisited, data.IsExpandable})
        EXPECT_FALSE(flag);
}

TEST_F(CellDataTest, RegionWithoutRecords) {
    ASSERT_EQ(RMGCellData, nullptr);
    // With no array the write is dropped and the reads answer -1, which stays distinct from the 0
    // of a record that has no region set.
    MapGeneratorClass::Set_Cell_Data_Region(Cell(2, 3), 7);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(2, 3)), -1);
    EXPECT_EQ(MapRegionClass::CellData::Get_Region(Cell(0, 0)), -1);
}

TEST_F(CellDataTest, RegionIndexing) {
    MapRegionClass::Alloc_Cell_Data();
    MapGeneratorClass::Set_Cell_Data_Region(Cell(2, 3), 7);
    EXPECT_EQ(RMGCellData[2 + 3 * 9].Region, 7);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell(2, 3)), &RMGCellData[29]);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(29), &RMGCellData[29]);
    // The mirrored cell has index 3 + 2 * 9 = 21, so mixing up X and Y in the index would show
    // here.
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(3, 2)), 0);
    // Outside the square: read as no region, never written.
    const Cell outside[] = {Cell(9, 0), Cell(0, 9), Cell(-1, 2), Cell(2, -1), Cell(300, 300)};
    // Each coordinate must be checked by itself, as a bad one can still give an index inside the
    // array: Cell(9, 0) would land on 9, the record of Cell(0, 1), and Cell(-1, 2) on 17, that of
    // Cell(8, 1).
    for (Cell cell : outside) {
        MapGeneratorClass::Set_Cell_Data_Region(cell, 5);
        EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(cell), -1) << cell.X << "," << cell.Y;
    }
    for (int i = 0; i < 81; i++) EXPECT_EQ(RMGCellData[i].Region, i == 29 ? 7 : 0) << i;
}

TEST_F(CellDataTest, WholeArrayResets) {
    MapRegionClass::Alloc_Cell_Data();
    // Either flag value must leave -1 in every record. The two spreads are set again on each pass
    // so that the second reset also has something to undo.
    for (bool flag : {true, false}) {
        RMGCellData[5].Spread = 3;
        RMGCellData[80].Spread = 4;
        MapRegionClass::CellData::Reset_Spreads(flag);
        for (int i = 0; i < 81; i++) EXPECT_EQ(RMGCellData[i].Spread, -1);
    }
    MapRegionClass::CellData::Set_Inviolate(Cell(1, 1));
    // Cell(8, 8) is the last record, index 80. It stays marked until Clear_Inviolates, which
    // therefore has a mark to remove at the far end.
    MapRegionClass::CellData::Set_Inviolate(Cell(8, 8));
    EXPECT_FALSE(MapRegionClass::CellData::Is_Not_Inviolate(Cell(1, 1)));
    MapRegionClass::CellData::Clear_Inviolate(Cell(1, 1));
    EXPECT_TRUE(MapRegionClass::CellData::Is_Not_Inviolate(Cell(1, 1)));
    MapRegionClass::CellData::Clear_Inviolates();
    for (int i = 0; i < 81; i++) EXPECT_FALSE(RMGCellData[i].IsInviolate);
}

// A fresh array holds the new record everywhere; the generator's spread accessors are the
// records' own, and clearing sets every mark to 0.
TEST_F(CellDataTest, FreshArrayAndSpreadAccessors) {
    MapRegionClass::Alloc_Cell_Data();
    for (int i = 0; i < 81; i++) {
        MapRegionClass::CellData const& d = RMGCellData[i];
        EXPECT_EQ(d.WaterMask, -1) << i;
        EXPECT_TRUE(d.IsInFillArea) << i;
        EXPECT_EQ(d.Region, 0) << i;
        EXPECT_EQ(d.Spread, 0) << i;
        for (double value : {d.HillHeight, d.HillSlope, d.RoughChance, d.GreenChance, d.SandChance})
            EXPECT_EQ(value, 0.0) << i;
        for (bool flag : {d.IsInterior, d.IsInviolate, d.IsTileMarked, d.IsForestVisited, d.IsIceVisited,
                          d.IsFillVisited, d.IsExpandable})
            EXPECT_FALSE(flag) << i;
    }
    MapGeneratorClass::Set_Cell_Data_Spread(Cell(4, 6), 12);
    EXPECT_EQ(RMGCellData[4 + 6 * 9].Spread, 12);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Spread(Cell(4, 6)), 12);
    EXPECT_EQ(MapRegionClass::CellData::Get_Spread(Cell(4, 6)), 12);
    // The reset leaves -1 everywhere, so the zeros found after the clear below must have been
    // written by it and cannot be left from the allocation.
    MapRegionClass::CellData::Reset_Spreads(true);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Spread(Cell(4, 6)), -1);
    MapGeneratorClass::Clear_Cell_Data_Spreads();
    for (int i = 0; i < 81; i++) EXPECT_EQ(RMGCellData[i].Spread, 0) << i;
}
