// Reinforcements that arrive by air: the planes that drop soldiers and the spy planes.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"

class AbstractClass;
class HouseClass;

#if TV2_EDITION_QM
// `count` planes of the aircraft type for the house, on the mission towards the target, each
// carrying `infantry_count` soldiers of the infantry type.
void Create_Paradrop_Planes(HouseClass* house, int aircraft_type, int count, MissionType mission,
                            AbstractClass* target, AbstractClass* second, int infantry_type,
                            int infantry_count);
void Create_Spy_Planes(HouseClass* house, int aircraft_type, int count, MissionType mission,
                       AbstractClass* target, AbstractClass* second);
#else
void Create_Air_Reinforcement(HouseClass* house, int aircraft_type, int count, MissionType mission,
                              AbstractClass* target, AbstractClass* second, int infantry_type,
                              int infantry_count);
#endif

// The flights the stand-ins were asked for, in order (-1 soldiers for a spy plane), for the tests
// of their callers.
struct AirReinforcementCall {
    HouseClass* House;
    int AircraftType;
    int Count;
    MissionType Mission;
    AbstractClass* Target;
    int InfantryType;
    int InfantryCount;
    bool operator==(AirReinforcementCall const& other) const {
        return House == other.House && AircraftType == other.AircraftType && Count == other.Count &&
               Mission == other.Mission && Target == other.Target && InfantryType == other.InfantryType &&
               InfantryCount == other.InfantryCount;
    }
};
extern DynamicVectorClass<AirReinforcementCall> AirReinforcementCalls;
