// The missions: their names, and the rules record of each that says how objects on it behave.
#pragma once

#include "objects/object.h"
#include "originalsave.h"

class HXINIClass;

// The mission layer of every acting object; here its lookups by mission.
class MissionClass : public ObjectClass {
public:
    MissionClass() = default;
    MissionClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

    // True for none, else the mission's Recruitable flag. A value outside the missions counts
    // as none.
    static bool Is_Recruitable_Mission(MissionType mission);
    // The first mission whose name matches without regard to case; none for a null name or no
    // match.
    static MissionType Mission_From_Name(char const* name);
    // "<none>" for none and for any value outside the missions.
    static char const* Mission_Name(MissionType mission);
};

class MissionControlClass {
public:
    MissionControlClass();

    char const* Name() const;
    // Reads the section named after the mission; false, changing nothing, when it is absent.
    bool Read_INI(HXINIClass& ini);

    // Rates in minutes, as frames of the game's 15 a second.
    int Normal_Delay() const;
    int AA_Delay() const;

    MissionType Mission;
    bool NoThreat;
    bool Zombie;
    bool Recruitable;
    bool Paralyzed;
    bool Retaliate;
    bool Scatter;
    double Rate;
    double AARate;
};

TV2_ORIGINAL_NAME(MissionControlClass, "MissionControlClass");
