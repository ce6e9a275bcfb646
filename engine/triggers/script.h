// Script types: the orders a team carries out.
#pragma once

#include "rules/typeclass.h"

// One step of a team script.
struct TeamMissionClass {
    int Mission = -1;
    int Argument = 0;
};

class ScriptTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(ScriptTypeClass)

public:
    ScriptTypeClass(char const* name);
    ScriptTypeClass(NoInitClass const& noinit);
    ~ScriptTypeClass() override;

    static constexpr int MAX_MISSIONS = 50;
    // Appends a step; false when the script already holds MAX_MISSIONS.
    bool Add_Mission(int mission, int argument);
    bool Has_Mission(int mission) const;

    // The valid steps of MissionList, 0 to MAX_MISSIONS.
    int MissionCount = 0;
    TeamMissionClass MissionList[MAX_MISSIONS];
};

extern GUID CLSID_ScriptTypeClass;
