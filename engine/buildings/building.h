// Buildings on the map, as far as the techno types' range check and the scenario's start ask them:
// their type and a secret lab's prize.
#pragma once

#include "techno/techno.h"

class AbstractTypeClass;
class BuildingTypeClass;

class BuildingClass : public TechnoClass {
public:
    BuildingTypeClass* Class = nullptr;
#if TV2_EDITION_QM
    // The type a secret lab gives its captor; null until the scenario's start draws one.
    AbstractTypeClass const* SecretProduct = nullptr;
#endif
};
