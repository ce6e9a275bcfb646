// Animation types, listed in [Animations]; each reads its section from the art file.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class AnimTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(AnimTypeClass)

public:
    AnimTypeClass(char const* name);
    AnimTypeClass(NoInitClass const& noinit);
    ~AnimTypeClass() override;
};

extern GUID CLSID_AnimTypeClass;
