// Stand-ins of the game flow's later pieces: the random maps' seeds.
#include "foundation/standin.h"
#include "game/reinf.h"
#include "game/scenlife.h"

// No random maps yet: a seed file is refused.
bool MapSeedClass::Load(char const*) {
    STAND_IN("MapSeedClass::Load");
    return false;
}

// No reinforcement flights yet: the requests are noted.
DynamicVectorClass<AirReinforcementCall> AirReinforcementCalls;

#if TV2_EDITION_QM
void Create_Paradrop_Planes(HouseClass* house, int aircraft_type, int count, MissionType mission,
                            AbstractClass* target, AbstractClass*, int infantry_type, int infantry_count) {
    STAND_IN("Create_Paradrop_Planes");
    AirReinforcementCalls.Add({house, aircraft_type, count, mission, target, infantry_type, infantry_count});
}

void Create_Spy_Planes(HouseClass* house, int aircraft_type, int count, MissionType mission,
                       AbstractClass* target, AbstractClass*) {
    STAND_IN("Create_Spy_Planes");
    AirReinforcementCalls.Add({house, aircraft_type, count, mission, target, -1, -1});
}
#else
void Create_Air_Reinforcement(HouseClass* house, int aircraft_type, int count, MissionType mission,
                              AbstractClass* target, AbstractClass*, int infantry_type, int infantry_count) {
    STAND_IN("Create_Air_Reinforcement");
    AirReinforcementCalls.Add({house, aircraft_type, count, mission, target, infantry_type, infantry_count});
}
#endif
