// Waypoint paths that a player lays out for units to follow, and the letter names by which
// scenario and rules files write waypoint numbers.
#pragma once

#include "foundation/vector.h"
#include "objects/abstract.h"

extern GUID CLSID_WaypointPath;

// One waypoint: a position in leptons.
class WaypointClass {
public:
    WaypointClass() : Coord(0, 0, 0) {}
    WaypointClass(::Coord const& coord) : Coord(coord) {}
    bool operator==(WaypointClass const& other) const { return Coord == other.Coord; }

    ::Coord Coord;
};

class WaypointPathClass : public AbstractClass {
public:
    // An empty open path, in WaypointPaths.
    WaypointPathClass();
    // The same, listed only for the house's numbered paths 0 to 11.
    explicit WaypointPathClass(int number);
    WaypointPathClass(NoInitClass const& noinit);
    virtual ~WaypointPathClass();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The image, then the count and each waypoint as three 32-bit values; a stream that ends
    // early leaves the path empty.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Compute_CRC(CRCEngine& crc) const override;
    RTTIType Fetch_RTTI() const override { return RTTI_WAYPOINT; }
    int Fetch_Object_Size() const override { return sizeof(WaypointPathClass); }

    WaypointClass* Get_Waypoint(int index);
    // Appends a waypoint at the centre of the coordinate's cell, unless the path is looped.
    bool Add_Waypoint(::Coord const& coord);
    // Closes the path at the first waypoint in the coordinate's cell.
    bool Select_Waypoint(::Coord const& coord);
    void Replace_Waypoint(int index, ::Coord const& coord);
    void Delete_Waypoint(int index);
    // The waypoint after `current`, the loop's start after the last of a looped path, else
    // null; null for a waypoint not in this path.
    WaypointClass* Get_Next_Waypoint(WaypointClass const* current);
    void Clear();

    int Count() const { return Waypoints.Count(); }

    // The waypoint the path returns to after its last one; -1 for an open path.
    int LoopIndex;
    DynamicVectorClass<WaypointClass> Waypoints;
};

extern DynamicVectorClass<WaypointPathClass*> WaypointPaths;

class HouseClass;
// The house's numbered path (0 to 11) when it has one, else null; asking makes none, so that
// drawing the paths takes no object numbers from the game.
WaypointPathClass* Find_House_Path(HouseClass const* house, int path);

// "A" to "Z", then "AA" to "ZZ"; the empty text for -1. A static buffer the next call
// overwrites.
char const* Waypoint_To_Name(int number);
// The waypoint number of a name of one or two letters; -1 when it does not start with one.
int Waypoint_From_Name(char const* name);

TV2_ORIGINAL_NAME(WaypointClass, "WaypointClass");
TV2_ORIGINAL_NAME(WaypointPathClass, "WaypointPathClass");
