// A multiplayer map's houses and forces: one house per player, the start positions drawn with the
// scenario's generator, the starting units, crates and the computer players' money.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class HouseClass;
class ObjectClass;
class TechnoTypeClass;
class UnitTypeClass;

// The bounds on the draws that could otherwise go on for ever, the same on every machine: start
// cells drawn when the map's waypoints are too few, and placements that fail one after another.
enum {
    START_CELL_DRAWS = 10000,
    PLACEMENT_FAILURES = 100,
};

// After the map and its objects are read: the forces, crates, money and alliances.
void Multiplayer_Last_Minute_Fixups(bool official);
// The base units and starting units of every house, when no game mode places them.
void Create_Units(bool official);
// The start cells: the map's start waypoints, then cells near random points while they are too few.
DynamicVectorClass<Cell> Build_Start_Waypoint_List(bool official);
// Places the object at the cell or at a free cell up to 31 cells around it.
bool Scan_Place_Object(ObjectClass* object, Cell const& cell, int radius);
// A house of a country that takes no part in a multiplayer game (civilians).
bool Is_Passive(HouseClass const* house);
// One of the rules' base units.
bool In_Base_Units(UnitTypeClass const* type);
// The type may be among the house's starting units: allowed to start, within the house's tech
// level, and ownable by its country.
bool May_Start(TechnoTypeClass const* type, HouseClass const* house);
// The crates a multiplayer game starts with for a number of players.
int Multiplayer_Crate_Count(int players);

// The house of the player who only watches; null when none does.
extern HouseClass* ObserverHouse;
// Computer players play one level easier while two or more humans take part.
extern bool EaseComputersForHumans;
