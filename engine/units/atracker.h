// The aircraft tracker's part in the detaching of dying things.
#pragma once

class AbstractClass;

class AircraftTrackerClass {
public:
    // The tracker keeps no pointer a dying thing could leave behind: nothing to do.
    static void Detach(AbstractClass const* thing);
};
