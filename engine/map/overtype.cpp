// Overlay types and their lookups.
#include "map/overtype.h"

#include "foundation/globals.h"

GUID CLSID_OverlayTypeClass = {0x5AF2CE79, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(OverlayTypeClass, ObjectTypeClass, OverlayTypes, RTTI_OVERLAYTYPE,
                          CLSID_OverlayTypeClass)

OverlayTypeClass::OverlayTypeClass(char const* name) : ObjectTypeClass(name) {
    EntersCellContent = false;
    Enter_Type_List(this, OverlayTypes);
}

OverlayTypeClass::OverlayTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

OverlayTypeClass::~OverlayTypeClass() {
    Leave_Type_List(this, OverlayTypes, OverlayTypeClass_Names);
}
