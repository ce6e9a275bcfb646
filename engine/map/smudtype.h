// Smudge types, listed in [SmudgeTypes].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class SmudgeTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(SmudgeTypeClass)

public:
    SmudgeTypeClass(char const* name);
    SmudgeTypeClass(NoInitClass const& noinit);
    ~SmudgeTypeClass() override;
};

extern GUID CLSID_SmudgeTypeClass;
TV2_ORIGINAL_NAME(SmudgeTypeClass, "SmudgeTypeClass");
