// Vehicles, infantry and aircraft, as far as the frame CRC walks their lists.
#pragma once

#include "techno/foot.h"

class UnitClass : public FootClass {};
class InfantryClass : public FootClass {};
class AircraftClass : public FootClass {};
