// The passenger hold every techno carries: a count and the chain of foot objects aboard, linked
// through their next-object links, first passenger first.
#pragma once

#include "objects/holders.h"

class FootClass;
class ObjectClass;

class CargoClass {
public:
    CargoClass() : PassengerCount(0), FirstPassenger(nullptr) {}

    // Takes the foot object off the map and puts it, with the chain of foot objects it already
    // leads, in front of the hold.
    void Attach(FootClass* foot);
    // Takes out the first passenger; null when the hold is empty.
    FootClass* Detach_Object();
    // Takes a given passenger out of the chain; its own link stays as it was.
    void Detach(FootClass const* foot);
    FootClass* Attached_Object() const { return FirstPassenger; }
    int How_Many() const { return PassengerCount; }
    // The passengers' sizes, the running total cut to a whole number after each one.
    int GetTotalSize() const;
    // The passenger's place in the hold from 1; 0 when it is not aboard.
    int IndexOf(ObjectClass const* object) const;

    int PassengerCount;
    Tracked<FootClass, true> FirstPassenger;
};
