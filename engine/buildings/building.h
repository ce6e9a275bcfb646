// Buildings, as far as the scenario's start gives the secret labs their prizes.
#pragma once

#include "techno/techno.h"

class AbstractTypeClass;

class BuildingClass : public TechnoClass {
public:
#if TV2_EDITION_QM
    // The type a secret lab gives its captor; null until the scenario's start draws one.
    AbstractTypeClass const* SecretProduct = nullptr;
#endif
};
