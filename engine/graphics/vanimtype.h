// Voxel animation types, listed in [VoxelAnims].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class VoxelAnimTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(VoxelAnimTypeClass)

public:
    VoxelAnimTypeClass(char const* name);
    VoxelAnimTypeClass(NoInitClass const& noinit);
    ~VoxelAnimTypeClass() override;
};

extern GUID CLSID_VoxelAnimTypeClass;
TV2_ORIGINAL_NAME(VoxelAnimTypeClass, "VoxelAnimTypeClass");
