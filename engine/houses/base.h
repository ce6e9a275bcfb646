// A computer house's base plan: the buildings it means to have, in order, and where they go; the
// plan's scenario keys, its save form and its share of the CRC.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/noinit.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "originalsave.h"

class BuildingClass;
class BuildingTypeClass;
class CRCEngine;
class HXINIClass;
class HouseClass;

// One planned building: its type (an index into BuildingTypes, or a negative placeholder: -1 a
// defence chosen when its turn comes) and the top-left cell of its footprint, (0,0) while no site
// is chosen.
class BaseNodeClass {
public:
    BaseNodeClass() : Type(-1), Cell(CELL_NONE), Placed(false), PlacementFailures(0) {}
    BaseNodeClass(int type, ::Cell const& cell)
        : Type(type), Cell(cell), Placed(false), PlacementFailures(0) {}

    // The node's identity: its type and its site, not its history.
    bool operator==(BaseNodeClass const& other) const { return Type == other.Type && Cell == other.Cell; }
    bool operator!=(BaseNodeClass const& other) const { return !(*this == other); }

#if TV2_EDITION_QM
    // Moves the site with the map, each coordinate wrapping as 16 bits.
    void Offset_Cell(::Cell const& delta) {
        Cell.X = short(Cell.X + delta.X);
        Cell.Y = short(Cell.Y + delta.Y);
    }
#endif

    int Type;
    ::Cell Cell;
    // A building was placed on this node at least once; never cleared.
    bool Placed;
    // Failed placements of the finished building since the node was last placed.
    int PlacementFailures;
};

class BaseClass {
public:
    BaseClass();
    // Re-creates only the list headers, as empty lists; the load fills the rest.
    BaseClass(NoInitClass const& noinit);

    // The building that stands for the node, or null; whether it (or, for a wall node, its wall)
    // stands.
    BuildingClass* Get_Building(int index) const;
    bool Is_Built(int index) const;
    // The next node to build, of the type or (-1) of any type; -1 or null when none. In a
    // multiplayer game a lost building's node comes up only when the house may rebuild it, and
    // then with its site cleared.
    int Next_Buildable_Index(int type = -1);
    BaseNodeClass* Next_Buildable(int type = -1);
    // Whether, or which, node the building stands for.
    bool Is_Node(BuildingClass const* building) const;
    BaseNodeClass* Get_Node(BuildingClass const* building);
#if !TV2_EDITION_QM
    BaseNodeClass* Get_Node(::Cell const& cell);
    bool Is_Placed(int index) const;
#else
    BaseNodeClass* Find_Unplaced_Node(BuildingTypeClass const* type);
#endif
    // The building code's reports: a building took its place; a finished building could not be
    // placed on the node (the new failure count, 0 for no node).
    void Mark_Node_Placed(BuildingClass const* building);
    int FailedToPlaceNode(BaseNodeClass* node);

    // The plan's keys in the house's scenario section.
    void Read_INI(HXINIClass const& ini, char const* section);
    void Write_INI(HXINIClass& ini, char const* section) const;

    // The plan's save form after its house, its load and its share of the CRC.
    virtual HRESULT Load(IStream* stream);
    virtual HRESULT Save(IStream* stream) const;
    virtual void Compute_CRC(CRCEngine& crc) const;

    DynamicVectorClass<BaseNodeClass> Nodes;
    // The scenario's value, kept, written back and saved; nothing reads it.
    int PercentBuilt;
    // The edge of the house's reserved area, where new buildings are placed; kept by the building
    // code.
    DynamicVectorClass<::Cell> PlacementCells;
    // Cells offered to defence planning; saved and loaded, filled by nothing.
    DynamicVectorClass<::Cell> DefenseCells;
    // The yard cell the base grows from; (0,0) while unset.
    ::Cell Center;
    // The bounding rectangle of the house's reserved area (X, Y, width, height), all zero until the
    // first building reserves its area; and that area grown for wall planning.
    TRect<int> Area;
    TRect<int> WallArea;
    // The house whose plan this is.
    HouseClass* House;

private:
    // The building type a node's type names, or null for a placeholder or an index out of range.
    static BuildingTypeClass const* Node_Type(int type);
};

static_assert(sizeof(BaseNodeClass) == 16, "a saved node record is 16 bytes");

TV2_ORIGINAL_NAME(BaseNodeClass, "BaseNodeClass");
TV2_ORIGINAL_NAME(BaseClass, "BaseClass");
TV2_ORIGINAL_NAME(Cell, "Cell");
