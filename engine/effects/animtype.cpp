// Animation types and their lookups.
#include "effects/animtype.h"

#include "foundation/globals.h"
#include "foundation/typenames.h"

GUID CLSID_AnimTypeClass = {0xAE8B33DA, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(AnimTypeClass, ObjectTypeClass, AnimTypes, RTTI_ANIMTYPE, CLSID_AnimTypeClass)

AnimTypeClass::AnimTypeClass(char const* name) : ObjectTypeClass(name) {
    EntersCellContent = false;
    Enter_Type_List(this, AnimTypes);
}

AnimTypeClass::AnimTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

AnimTypeClass::~AnimTypeClass() {
    Leave_Type_List(this, AnimTypes, AnimTypeClass_Names);
}

int Anim_From_Name(char const* name) {
    if (name == nullptr || Is_None_Name(name)) return -1;
    return AnimTypeClass::From_Name(name);
}
