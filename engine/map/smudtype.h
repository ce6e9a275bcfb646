// Smudge types, listed in [SmudgeTypes].
#pragma once

#include "rules/typeclass.h"

class SmudgeTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(SmudgeTypeClass)

public:
    SmudgeTypeClass(char const* name);
    SmudgeTypeClass(NoInitClass const& noinit);
    ~SmudgeTypeClass() override;
};

extern GUID CLSID_SmudgeTypeClass;
