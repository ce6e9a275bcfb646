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
TV2_ORIGINAL_NAME(AnimTypeClass, "AnimTypeClass");

// The position in AnimTypes of the animation type of a name (letter case ignored); -1 for "none",
// "<none>" or a name no type bears.
int Anim_From_Name(char const* name);
