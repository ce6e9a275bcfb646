// Team types, listed in [Teams] of the scenario and computer-player files.
#pragma once

#include "foundation/coord.h"
#include "rules/typeclass.h"

class HouseClass;
class ScriptTypeClass;
class TaskForceClass;

class TeamTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(TeamTypeClass)

public:
    TeamTypeClass(char const* name);
    TeamTypeClass(NoInitClass const& noinit);
    ~TeamTypeClass() override;

    // The cells of the origin and transport waypoints; the none cell for waypoint -1 or one the
    // scenario's table does not hold.
    Cell Get_Origin() const;
    Cell Get_Transport_Origin() const;
    HouseClass* Get_House() const { return House; }

    // What reinforcements read; the scenario reader fills them with the teams' own issue.
    // 3 elite, 2 veteran, 0 the lowest rank; other values leave a new member as built.
    int VeteranLevel = 1;
    // New members start with their storage filled, and transports take the others aboard.
    bool Full = false;
    bool Droppod = false;
    bool UseTransportOrigin = false;
    HouseClass* House = nullptr;
    int Waypoint = -1;
    int TransportWaypoint = -1;
    ScriptTypeClass* Script = nullptr;
    TaskForceClass* TaskForce = nullptr;
};

// The team type of the name (its identifier; case is ignored), null for none: the index lookup
// that trigger data uses until team types answer by pointer.
TeamTypeClass* Team_Type_Named(char const* name);

extern GUID CLSID_TeamTypeClass;
