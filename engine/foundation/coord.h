// World positions, cells and directions, and the geometry constants every engine source file
// computes for itself through the table-driven maths when it is initialised.
#pragma once

#include "foundation/defines.h"
#include "foundation/fastmath.h"
#include "foundation/point.h"

// A world position in leptons, 256 to the edge of a cell; X east, Y south, Z up.
struct CoordStruct {
    int X;
    int Y;
    int Z;
};

struct Coord {
    int X;
    int Y;
    int Z;

    Coord() = default;
    constexpr Coord(int x, int y, int z) : X(x), Y(y), Z(z) {}
    constexpr Coord(const CoordStruct& c) : X(c.X), Y(c.Y), Z(c.Z) {}
    constexpr operator CoordStruct() const { return {X, Y, Z}; }
    bool operator==(const Coord& c) const { return X == c.X && Y == c.Y && Z == c.Z; }
    bool operator!=(const Coord& c) const { return !(*this == c); }
    Coord operator+(const Coord& c) const { return {X + c.X, Y + c.Y, Z + c.Z}; }
    Coord operator-(const Coord& c) const { return {X - c.X, Y - c.Y, Z - c.Z}; }
};

struct CellStruct {
    short X;
    short Y;
};

struct Cell {
    short X;
    short Y;

    Cell() = default;
    constexpr Cell(short x, short y) : X(x), Y(y) {}
    constexpr Cell(const CellStruct& c) : X(c.X), Y(c.Y) {}
    constexpr operator CellStruct() const { return {X, Y}; }
    bool operator==(const Cell& c) const { return X == c.X && Y == c.Y; }
    bool operator!=(const Cell& c) const { return !(*this == c); }
};

struct Matrix3DStruct {
    float Row[3][4];
};

// A direction in 256 steps to the turn.
typedef unsigned char Dir256;

// A direction in 65536 steps to the turn: 0 north, growing clockwise on the map. The second
// field means nothing but travels with the angle, since a direction is always copied whole.
struct DirType {
    unsigned short Raw;
    unsigned short Pad;

    static DirType From_Dir256(Dir256 dir) { return {static_cast<unsigned short>(dir * 256), 0}; }

    // Radians counter-clockwise from east, as a two-argument arctangent of (north, east) gives.
    static DirType From_Radians(double theta) {
        return {static_cast<unsigned short>(
                    fastmath::Trunc32((theta - 1.5707963267948966) * -10430.060040584269) & 0xFFFF),
                0};
    }
    double Radians() const { return (static_cast<short>(Raw) - 16383) * -9.587672516830327e-05; }
    bool operator==(const DirType& d) const { return Raw == d.Raw; }
    bool operator!=(const DirType& d) const { return Raw != d.Raw; }
};

// Neighbour steps by facing, in cells and in leptons.
extern const Cell AdjacentCell[FACING_COUNT];
extern const Coord AdjacentPoint[FACING_COUNT];

// A facing outside the eight names no neighbour: the cell itself answers.
inline Cell Adjacent_Cell(const Cell& cell, FacingType facing) {
    if (facing < 0 || facing >= FACING_COUNT) return cell;
    return Cell(static_cast<short>(cell.X + AdjacentCell[facing].X),
                static_cast<short>(cell.Y + AdjacentCell[facing].Y));
}

extern const Coord StoppingCoordAbs[5];

// The coordinate header's constants: each including file holds its own copy, computed by its own
// initialiser, so they carry the precision of the tables in use when the engine starts.
static const TRect<int> RECT_NONE = {0, 0, 0, 0};
static const double CELL_LEPTON_DIAG = fastmath::sqrt(256.0 * 256.0 * 2.0);
static const double RAD_45 = 45 * 0.017453292519943295;
static const double RAD_60 = 60 * 0.017453292519943295;
static const double RAD_90 = 90 * 0.017453292519943295;
static const int LEVEL_LEPTON_H = fastmath::Trunc32(fastmath::tan(RAD_90 - RAD_60) * CELL_LEPTON_DIAG * 0.5);
static const double CELL_SLOPE_ANGLE = fastmath::atan(LEVEL_LEPTON_H * (1.0 / 256.0));
static const double CELL_DIAG_SLOPE_ANGLE = fastmath::atan((LEVEL_LEPTON_H * 2) / CELL_LEPTON_DIAG);
static const int BRIDGE_LEPTON_HEIGHT = fastmath::Trunc32(LEVEL_LEPTON_H * 4 + 0.5);
static const Cell CELL_NONE(0, 0);
static const Coord COORD_NONE(0, 0, 0);
static const Coord CELL_CENTER_COORD(128, 128, 0);
static const TRect<int> RECT_NONE_2 = {0, 0, 0, 0};
// The entry that ends a list of cell offsets.
static const Cell CELL_LIST_END(0x7FFF, 0x7FFF);

// The middle of a cell, at height z.
inline Coord Cell_Centre(Cell const& cell, int z = 0) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, z);
}

// The cell a position lies in, each axis divided with truncation toward zero, as the map's own
// lookup of a position divides.
inline Cell Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// The straight distance between two positions in leptons, truncated.
inline int Lepton_Distance(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

// Copies a list of cell offsets up to its end entry, at most `length` entries; the copy always
// ends with the end entry, which takes the last place when the list is longer.
void List_Copy(Cell const* source, int length, Cell* dest);
