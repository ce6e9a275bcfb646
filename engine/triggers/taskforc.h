// Task forces: the members a team type asks for.
#pragma once

#include "rules/typeclass.h"

class TechnoTypeClass;

// One line of a task force: so many objects of one type.
struct EnlistedMemberClass {
    int Quantity = 0;
    TechnoTypeClass const* Type = nullptr;
};

class TaskForceClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(TaskForceClass)

public:
    TaskForceClass(char const* name);
    TaskForceClass(NoInitClass const& noinit);
    ~TaskForceClass() override;

    static constexpr int MAX_MEMBERS = 6;
    int Group = -1;
    // The valid lines of Members, 0 to MAX_MEMBERS.
    int Count = 0;
    EnlistedMemberClass Members[MAX_MEMBERS];
};

extern GUID CLSID_TaskForceClass;
