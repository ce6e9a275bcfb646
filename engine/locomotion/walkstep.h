// What the walk and mech locomotors share of their frame step: the geometry of a step and the
// start of the next one, with its path searches, blockers, gates, tubes and giving up.
#pragma once

#include "foundation/coord.h"

class CellClass;
class FootClass;
class LocomotionClass;

namespace walkstep {

// The truncated root of the X and Y differences.
int Planar_Distance(Coord const& a, Coord const& b);
// The 3D distance, truncated.
int Distance(Coord const& a, Coord const& b);
// The 16-bit direction from one point to another, through the table arctangent.
DirType Direction_To(Coord const& from, Coord const& to);
// The same cell and heights at most one level apart.
bool Same_Cell_Near_Height(Coord const& a, Coord const& b);
// Drops the first path entry; an ended path stays ended.
void Consume_Step(FootClass* owner);
// The soldier's test: no destination, or the object's destination point in the destination's
// cell at nearly its height.
bool Destination_Reached(FootClass* owner, Coord const& destination);
// A blocked object attacks what blocks the cell: an object not of an allied house, or else the
// cell itself when a wall stands there.
void Attack_Blocker(FootClass* owner, CellClass& cell);
// Moves the object `speed` leptons along `dir`, lifting its marks only when it changes cell.
void Step_Along(FootClass* owner, DirType dir, int speed);

// The locomotor a step is taken for.
class Stepper {
public:
    Stepper(LocomotionClass* locomotor, FootClass* owner, Coord& destination, Coord& head_to, bool mech)
        : Locomotor(locomotor), Owner(owner), DestinationCoord(destination), HeadToCoord(head_to),
          Mech(mech) {}
    virtual ~Stepper() = default;
    // Mark_Head_To of the locomotor.
    virtual bool Head_To(Coord const& coord) = 0;
    // The step once more, as the retry.
    virtual void Again() = 0;
    virtual void Set_Really_Moving(bool) {}
    // What a mech does besides after giving up or stopping.
    virtual void Halt() {}
    // The mech's crush check of the next cell.
    virtual void Crush_Check() {}

    LocomotionClass* Locomotor;
    FootClass* Owner;
    Coord& DestinationCoord;
    Coord& HeadToCoord;
    bool Mech;
};

// No head-to point and a destination: the next path entry becomes the next step, or the refusal
// of its cell is handled.
void Next_Step(Stepper& step, bool first_try);

} // namespace walkstep
