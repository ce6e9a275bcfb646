// The random map generator's per-cell scratch records and the least of the generator object that
// the map's cliff and shore builders reach.
#pragma once

#include "foundation/coord.h"

class MapRegionClass {
public:
    // One record per slot of the MapCellStride square, the slot of (X, Y) at X + Y * MapCellStride.
    struct CellData {
        CellData();

        static int Get_Region(Cell const& cell);
        static void Set_Region(Cell const& cell, int region);
        static int Get_Spread(Cell const& cell);
        static void Set_Spread(Cell const& cell, int spread);
        static void Reset_Spreads(bool unused);
        static bool Is_Interior(Cell const& cell);
        static bool Is_Not_Inviolate(Cell const& cell);
        static void Set_Inviolate(Cell const& cell);
        static void Clear_Inviolate(Cell const& cell);
        static void Clear_Inviolates();

        Cell Position;
        double HillHeight;
        double HillSlope;
        double RoughChance;
        double GreenChance;
        double SandChance;
        int Region;
        int Spread;
        int WaterMask;
        bool IsInterior;
        bool IsInviolate;
        bool IsTileMarked;
        bool IsForestVisited;
        bool IsIceVisited;
        bool IsFillVisited;
        bool IsInFillArea;
        bool IsExpandable;
    };

    static CellData* Get_Cell_Data(Cell const& cell);
    static CellData* Get_Cell_Data(int index);
    // The record of a cell inside the square, null outside it or without records.
    static CellData* Find_Cell_Data(Cell const& cell);
    // Records for the whole square, freed with Free_Cell_Data.
    static void Alloc_Cell_Data();
    static void Free_Cell_Data();
    static int Cell_Data_Count();

    // The bounds of the map diamond on the diagonal x + y, set when the map is sized.
    static int MapStartDiagonal;
    static int MapEndDiagonal;
};

// The row stride of the generator's per-cell records: the map width plus height plus 1.
extern int MapCellStride;
// The records, while a generation or a cliff or shore build runs; null otherwise.
extern MapRegionClass::CellData* RMGCellData;

class MapGeneratorClass {
public:
    // The region of the cell's record; -1 without records or outside their square, where a write
    // is dropped.
    static int Get_Cell_Data_Region(Cell const& cell);
    static void Set_Cell_Data_Region(Cell const& cell, int region);
};

extern MapGeneratorClass RandomMapGen;
