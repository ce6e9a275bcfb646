// Script types: the orders a team carries out.
#pragma once

#include "rules/typeclass.h"

class ScriptTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(ScriptTypeClass)

public:
    ScriptTypeClass(char const* name);
    ScriptTypeClass(NoInitClass const& noinit);
    ~ScriptTypeClass() override;
};

extern GUID CLSID_ScriptTypeClass;
