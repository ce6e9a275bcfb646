// Objects that move: units, infantry and aircraft.
#pragma once

#include "techno/techno.h"

class FootClass : public TechnoClass {};
