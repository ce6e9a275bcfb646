// Sides and their lookups.
#include "houses/side.h"

#include "foundation/globals.h"

GUID CLSID_SideClass = {0xC53DD372, 0x151E, 0x11D2, {0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(SideClass, Sides, RTTI_SIDE, CLSID_SideClass)

SideClass::SideClass(char const* name) : AbstractTypeClass(name), Houses() {
    Enter_Type_List(this, Sides);
}

SideClass::SideClass(NoInitClass const& noinit) : AbstractTypeClass(noinit), Houses(noinit) {}

SideClass::~SideClass() {
    Leave_Type_List(this, Sides, SideClass_Names);
}
