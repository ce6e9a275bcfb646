// Voxel animation types and their lookups.
#include "graphics/vanimtype.h"

#include "foundation/globals.h"

GUID CLSID_VoxelAnimTypeClass = {
    0x2EBB6D66, 0x0D4D, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(VoxelAnimTypeClass, ObjectTypeClass, VoxelAnimTypes, RTTI_VOXELANIMTYPE,
                          CLSID_VoxelAnimTypeClass)

VoxelAnimTypeClass::VoxelAnimTypeClass(char const* name) : ObjectTypeClass(name) {
    EntersCellContent = false;
    Enter_Type_List(this, VoxelAnimTypes);
}

VoxelAnimTypeClass::VoxelAnimTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

VoxelAnimTypeClass::~VoxelAnimTypeClass() {
    Leave_Type_List(this, VoxelAnimTypes, VoxelAnimTypeClass_Names);
}
