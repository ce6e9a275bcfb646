// Objects that move: units, infantry and aircraft, each in the list of everything that moves; as
// far as the map's subzone search asks them, whether a cell can be entered now and the movement
// zone of their type.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/vector.h"
#include "techno/techno.h"

class CellClass;

class FootClass : public TechnoClass {
public:
    // Enters Feet.
    explicit FootClass(HouseClass* house = nullptr);
    FootClass(NoInitClass const& noinit);
    ~FootClass() override;

    // 0 (MOVE_OK) when the object may move into the cell now, another value when something stops
    // it.
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override;
    // The movement zone type of the object's type ("MovementZone").
    MZoneType Movement_Zone() const;
    // The cell a jumpjet holds (CELL_NONE for none), kept by the cell's reservation.
    void Jumpjet_OccupyCell(Cell const& cell) { JumpjetCell = cell; }
    Cell JumpjetCell = CELL_NONE;
    // The locomotor's part: the ground under the object changed slope; the object is on its way
    // to that point.
    void Force_New_Slope(int slope);
    bool Is_Moving_Here(Coord const& coord) const;
    // The factor on the object's speed that a crate can raise; 1.0 until upgraded.
    double SpeedMultiplier = 1.0;

    // What the stand-ins answer until moving objects and their types are built: the cells that
    // cannot be entered now, with the answer for each, and the type's movement zone.
    struct BlockedCell {
        Cell Where;
        MoveType Answer;
        bool operator==(BlockedCell const& other) const { return Where == other.Where; }
    };
    DynamicVectorClass<BlockedCell> BlockedCells;
    MZoneType TypeMovementZone = MZONE_NORMAL;
};

TV2_ORIGINAL_NAME(FootClass, "FootClass");

// Every foot object of the game.
extern DynamicVectorClass<FootClass*> Feet;
