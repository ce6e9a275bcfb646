// Task forces: the members a team type asks for.
#pragma once

#include "rules/typeclass.h"

class TaskForceClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(TaskForceClass)

public:
    TaskForceClass(char const* name);
    TaskForceClass(NoInitClass const& noinit);
    ~TaskForceClass() override;
};

extern GUID CLSID_TaskForceClass;
