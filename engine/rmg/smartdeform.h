// Raising and lowering the ground one cell corner at a time over a grid of corner points in
// fifteenths of a level, so that every slope stays one the theater's slope tiles can show: the
// generator's whole-map variant and the in-game variant around one cell.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"

class CellClass;

struct DeformPointStruct {
    int Height;
    bool IsLocked;
    bool IsChanged;
    // In-game only: one of the four corners of the cell being deformed.
    bool IsCenter;
};

struct UndoInfoStruct {
    Point2D Point;
    int Height;

    bool operator==(UndoInfoStruct const& other) const {
        return Point == other.Point && Height == other.Height;
    }
    bool operator!=(UndoInfoStruct const& other) const { return !(*this == other); }
};

// Point (c, r) is element c + r * DeformPointWidth and corner 0 of map cell
// (c + DeformPointXAdd, r + DeformPointYAdd); null while no grid exists.
extern DeformPointStruct* DeformPoints;
extern int DeformPointWidth;
extern int DeformPointHeight;
extern int DeformPointXAdd;
extern int DeformPointYAdd;

// The corner offsets above the cell's level of each slope index, corners 0 to 3.
extern int const _ramp_corners[21][4];

// The heights the current deformation changed, oldest first.
extern DynamicVectorClass<UndoInfoStruct> UndoRecords;

// The generator's variant: one grid over the map, many deformations, one commit.
bool Deform_Cell_RMG(Cell const& cell, int dir, bool force, int corners);
void Init_Deform_Grid_RMG();
int Commit_Deform_Grid_RMG();
int Get_Deformed_Cell_Height(CellClass* cell);
// Corner mask bits: 1 corner 0, 2 corner 1, 4 corner 2, 8 corner 3.
int Get_Deformable_Cell_Corners(CellClass* cell, int dir);
bool Can_Deform_Cell_RMG(CellClass* cell, bool unused);

// The in-game variant: a grid around the cell, committed at once with the objects lifted and put
// down again and the display told; a failure leaves the map untouched.
bool Deform_Cell(Cell const& cell, int dir, bool force, int corners);
void Init_Deform_Grid(Cell const& cell, bool unused);
int Commit_Deform_Grid(Cell const& cell, bool unused);
bool Can_Deform_Cell(CellClass* cell, bool unused);

// True when every neighbour ended within one level of the point it spread from.
bool Ripple_Deform_Points(Point2D p, int dir, bool force);
// False when the list cannot take the entry; the point must then stay as it is.
bool Record_Deform_Undo(Point2D const& point, int height);
void Undo_Deform();
// Frees the grid, if any.
void Free_Deform_Grid();
