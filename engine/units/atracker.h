// The index of flying objects by map region: the map cut into 20 x 20 regions, each with the list
// of the flyers filed under a cell of it, so that explosions and target scans find those
// overhead without walking every aircraft. The base edition names the region and radius routines
// Region_Index and Append_Radius_Bins.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/vector.h"

class AbstractClass;
class CellClass;
class TechnoClass;

class AircraftTrackerClass {
public:
    enum { REGION_SPAN = 20, REGION_COUNT = REGION_SPAN * REGION_SPAN };

    AircraftTrackerClass();
    ~AircraftTrackerClass();
    AircraftTrackerClass(AircraftTrackerClass const&) = delete;
    AircraftTrackerClass& operator=(AircraftTrackerClass const&) = delete;

    // The region index of a cell: column + 20 x row.
    int GetVectorIndex(Cell const& cell) const;
    // Appends to Current the flyers of the regions a rough circle of `radius` cells around the
    // cell touches, in the fixed order of the arms and quadrants; Current is not emptied first,
    // and a region that two steps reach near the map's edge is appended twice.
    void FillCurrentVector(CellClass const* cell, int radius);
    // Files the flyer under its cell's region and records the cell as its last flight cell.
    void Add(TechnoClass* techno);
    // Takes the flyer out of the region of its last flight cell (region 0 for none), which
    // becomes CELL_NONE; the order of the others is kept.
    void Remove(TechnoClass* techno);
    // The flyer moved from one cell to another: refiled only when the region changed.
    void Update(TechnoClass* techno, Cell const& from, Cell const& to);
    // Takes the first flyer of Current off it; null when it is empty.
    TechnoClass* Get();
    // Empties every region and Current, keeping their storage.
    void Clear();
    // A dying flyer is removed, and leaves every other region and Current too, wherever it was
    // filed: a flyer left in a stale region would be a dangling pointer.
    void Detach(AbstractClass const* thing);
    // For each region in order a 32-bit count and that many references; Load appends to the
    // regions, and a failed load leaves them as they were.
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream);

#if !TV2_EDITION_QM
    int Region_Index(Cell const& cell) const {
        return GetVectorIndex(cell);
    }
    void Append_Radius_Bins(CellClass const* cell, int radius) {
        FillCurrentVector(cell, radius);
    }
    // Nothing calls these three.
    void Append_Bin(int index);
    int Shift_Bin(int index, Point2D const& delta) const;
    void Tracker_Debug_String(char const* text) const;
#endif

    DynamicVectorClass<TechnoClass*> Bins[REGION_COUNT];
    DynamicVectorClass<TechnoClass*> Current;

private:
    // The width and height of a region in cells, 0 on a map too small for 20 of them.
    void Region_Size(int& width, int& height) const;
    void Append_Region(int column, int row);
};

extern AircraftTrackerClass AircraftTracker;

class ObjectClass;
// A passenger that counts as an evacuated civilian when its aircraft leaves the map: a civilian
// soldier that is neither a technician (base) nor a survivor a building released (expansion),
// which the one mark IsTechnician stands for in both.
bool Counts_As_Civ_Evac(ObjectClass const* object);
