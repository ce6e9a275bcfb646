// Particle system types, listed in [ParticleSystems].
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class ParticleSystemTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(ParticleSystemTypeClass)

public:
    ParticleSystemTypeClass(char const* name);
    ParticleSystemTypeClass(NoInitClass const& noinit);
    ~ParticleSystemTypeClass() override;
};

extern GUID CLSID_ParticleSystemTypeClass;
TV2_ORIGINAL_NAME(ParticleSystemTypeClass, "ParticleSystemTypeClass");
