// Buildings on the map, as far as the techno types' range check asks them: their type.
#pragma once

#include "techno/techno.h"

class BuildingTypeClass;

class BuildingClass : public TechnoClass {
public:
    BuildingTypeClass* Class = nullptr;
};
