// Voxel animation types, listed in [VoxelAnims].
#pragma once

#include "rules/typeclass.h"

class VoxelAnimTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(VoxelAnimTypeClass)

public:
    VoxelAnimTypeClass(char const* name);
    VoxelAnimTypeClass(NoInitClass const& noinit);
    ~VoxelAnimTypeClass() override;
};

extern GUID CLSID_VoxelAnimTypeClass;
