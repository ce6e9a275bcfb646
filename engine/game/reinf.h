// Reinforcements: teams brought in at a map edge, out of a building or transport, from under the
// ground, by drop pod or by teleport, and the planes the super weapons and air strikes send.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"

class AbstractClass;
class AirstrikeClass;
class FootClass;
class HouseClass;
class TeamTypeClass;
class TechnoClass;

// Brings the team in at `waypoint` (-1: the team type's own origin). False when no member comes.
bool Do_Reinforcements(TeamTypeClass const* type, int waypoint);
// Brings the team in by teleport around the waypoint.
bool Do_Chrono_Reinforcements(TeamTypeClass const* type, int waypoint);
// Makes the team type's members for a new team, chained through their next-object links; the head
// is the transport when the members ride in one. Null when nothing could be made.
FootClass* _Create_Group(TeamTypeClass const* type);
// The group leaves a building by its exit, or boards a transport that then unloads. True when at
// least one member was taken in or let out; the others are deleted.
bool _Pop_Group_Out_Of_Object(FootClass* group, TechnoClass* building, Cell cell);
// Places the group at the map edge, from a tunnel or by drop pod near `cell`; members that find no
// place are deleted. True when one was placed.
bool Create_Reinforcement(TeamTypeClass const* type, FootClass* group, Cell const& cell, bool nearby);

// `count` planes of the aircraft type (its index in AircraftTypes) for the house from its map edge,
// on the mission towards the target, each carrying `passengers` soldiers of the infantry type (-1:
// none), at most the plane type's "Passengers". Answers the planes placed.
#if TV2_EDITION_QM
int Create_Paradrop_Planes(HouseClass* house, int aircraft, int count, MissionType mission,
                           AbstractClass* target, AbstractClass* destination, int passenger_type,
                           int passengers);
// As above, each plane flying for the strike and listed at the head of its planes.
int Create_Airstrike_Planes(HouseClass* house, int aircraft, int count, MissionType mission,
                            AbstractClass* target, AbstractClass* destination, int passenger_type,
                            int passengers, AirstrikeClass* strike);
int Create_Spy_Planes(HouseClass* house, int aircraft, int count, MissionType mission, AbstractClass* target,
                      AbstractClass* destination);
#else
int Create_Air_Reinforcement(HouseClass* house, int aircraft, int count, MissionType mission,
                             AbstractClass* target, AbstractClass* destination, int passenger_type,
                             int passengers);
#endif
