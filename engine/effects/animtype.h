// Animation types, listed in [Animations]; each reads its section from the art file.
#pragma once

#include "rules/typeclass.h"

class AnimTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(AnimTypeClass)

public:
    AnimTypeClass(char const* name);
    AnimTypeClass(NoInitClass const& noinit);
    ~AnimTypeClass() override;
};

extern GUID CLSID_AnimTypeClass;
