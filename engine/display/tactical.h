// The tactical view, as far as the detaching of dying things, the map's redraws, the techno
// types' smoke offsets and the frame need it.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"

class AbstractClass;
class ObjectClass;
class Surface;

class Tactical {
public:
    Tactical();

    void Detach(AbstractClass const* thing, bool all);
    // Queues a cell for redrawing.
    void Flag_Cell(Cell const& cell);
    // Adds a screen rectangle (relative to TacticalRect) to the next frame's redraw.
    void Register_Dirty_Area(TRect<int> area, bool flag);
    // The map pixel of a lepton position, shifted right by 512 cells' width so that every map
    // pixel has a non-negative x; reads no state of the view.
    static void Lepton_To_Map_Pixel(int x, int y, int& px, int& py);
    // The pixel offset, for 60 x 30 cells, of the cell x steps along the grid's X axis and y along
    // its Y axis.
    static void Rectangular_To_Isometric(int x, int y, int& px, int& py);
    // A distance of screen pixels as a distance in leptons, through the view's pixel matrix.
    static TPoint2D<int> Pixel_To_Lepton(TPoint2D<int> const& pixel);

    // The pixel of a position relative to the view; true when it lies within the view.
    bool Coord_To_Pixel(Coord const& coord, Point2D& pixel) const;
    // The map pixel of a world coordinate, the height raising it; reads no state of the view.
    static Point2D Coord_To_Pixel_Absolute(Coord const& coord);
    // The world offset of a map pixel offset, at height 0.
    static Coord Pixel_To_Coord_Absolute(Point2D const& pixel);
    // A height in leptons as screen pixels, to the nearest pixel.
    static int Z_Lepton_To_Pixel(int z);
    // The shroud (or fog) edge frame of a cell from its neighbours: -2 for a cell itself veiled,
    // -1 for no edge.
    static int Cell_Shadow(Cell const& cell, bool fog);
    // The cell the view shows at a point's pixel: the point's own cell unless higher ground in
    // front of it covers that pixel.
    static Cell Coord_To_Cell(Coord const& coord);

    // The view's position in map pixels.
    Point2D Get_Tactical_Position() const;
    void Set_Tactical_Position(Point2D const& position);
    void Set_Tactical_Position(Coord const& coord);
    // The view's turn of the frame: scrolling, the screen shake and the dirty areas.
    void AI();
    // One stage of a frame into the surface: 0 the kept picture's scroll, 1 the ground, 2 the
    // objects; `forced` when a redraw is pending.
    void Render(Surface* surface, bool forced, int mode);
    // Notes that the object was drawn at the point, for band-box selection.
    void Add_To_Selectables(ObjectClass* object, Point2D const& point);

    Point2D Position{};
};

// The one tactical view, null until a game makes it.
extern Tactical* TacticalMap;

// What the stand-ins of the view were asked, for whoever looks until the view is built.
extern DynamicVectorClass<Cell> TacticalFlaggedCells;
extern DynamicVectorClass<TRect<int>> TacticalDirtyAreas;
struct TacticalSelectable {
    ObjectClass const* Object;
    Point2D Where;
    bool operator==(TacticalSelectable const& other) const {
        return Object == other.Object && Where == other.Where;
    }
};
extern DynamicVectorClass<TacticalSelectable> TacticalSelectables;
