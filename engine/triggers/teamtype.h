// Team types, listed in [Teams] of the scenario and computer-player files.
#pragma once

#include "rules/typeclass.h"

class TeamTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(TeamTypeClass)

public:
    TeamTypeClass(char const* name);
    TeamTypeClass(NoInitClass const& noinit);
    ~TeamTypeClass() override;
};

extern GUID CLSID_TeamTypeClass;
