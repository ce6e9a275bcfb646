// Animation types and their lookups.
#include "effects/animtype.h"

#include "foundation/globals.h"

GUID CLSID_AnimTypeClass = {0xAE8B33DA, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(AnimTypeClass, AnimTypes, RTTI_ANIMTYPE, CLSID_AnimTypeClass)

AnimTypeClass::AnimTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, AnimTypes);
}

AnimTypeClass::AnimTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

AnimTypeClass::~AnimTypeClass() {
    Leave_Type_List(this, AnimTypes, AnimTypeClass_Names);
}
