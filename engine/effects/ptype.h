// Particle types, listed in [Particles].
#pragma once

#include "rules/typeclass.h"

class ParticleTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(ParticleTypeClass)

public:
    ParticleTypeClass(char const* name);
    ParticleTypeClass(NoInitClass const& noinit);
    ~ParticleTypeClass() override;
};

extern GUID CLSID_ParticleTypeClass;
