// Particle types, listed in [Particles].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class ParticleTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(ParticleTypeClass)

public:
    ParticleTypeClass(char const* name);
    ParticleTypeClass(NoInitClass const& noinit);
    ~ParticleTypeClass() override;
};

extern GUID CLSID_ParticleTypeClass;
