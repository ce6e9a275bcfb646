// Terrain types, listed in [TerrainTypes].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class TerrainTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(TerrainTypeClass)

public:
    TerrainTypeClass(char const* name);
    TerrainTypeClass(NoInitClass const& noinit);
    ~TerrainTypeClass() override;
};

extern GUID CLSID_TerrainTypeClass;
TV2_ORIGINAL_NAME(TerrainTypeClass, "TerrainTypeClass");
