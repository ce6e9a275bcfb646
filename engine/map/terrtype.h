// Terrain types, listed in [TerrainTypes].
#pragma once

#include "rules/typeclass.h"

class TerrainTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(TerrainTypeClass)

public:
    TerrainTypeClass(char const* name);
    TerrainTypeClass(NoInitClass const& noinit);
    ~TerrainTypeClass() override;
};

extern GUID CLSID_TerrainTypeClass;
