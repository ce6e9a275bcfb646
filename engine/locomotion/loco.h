// Locomotors as the types that name them know them: the class identifiers of the registered
// locomotor classes. The locomotor objects themselves come with the movement code.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/vector.h"

class FootClass;

// The foot object's locomotor lets go of the cells it holds: all of them while it moves, else the
// one under the object.
void Locomotor_Release_Occupation(FootClass* foot);
// Whether the foot object's locomotor is moving onto the point.
bool Locomotor_Is_Moving_Here(FootClass const* foot, Coord const& point);
// The answers of the locomotors' stand-in: the foot objects heading for each point.
struct MovingHere {
    FootClass const* Foot;
    Coord Point;
    bool operator==(MovingHere const& other) const { return Foot == other.Foot && Point == other.Point; }
};
extern DynamicVectorClass<MovingHere> MovingHereTable;

class LocomotionClass {
public:
    // One identifier per locomotor class; the two that only the game executable gives are null
    // until it fills them.
    struct CLSIDs {
        static CLSID Drive;
        static CLSID Jumpjet;
        static CLSID Hover;
        static CLSID Rocket;
        static CLSID Tunnel;
        static CLSID Walk;
        static CLSID Droppod;
        static CLSID Fly;
        static CLSID Teleport;
        static CLSID Mech;
        static CLSID Ship;
    };

    // Whether `clsid` names one of the locomotor classes above; the null identifier never does.
    static bool Is_Locomotor_Class(CLSID const& clsid);
};
