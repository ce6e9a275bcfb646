// The players' map beacons live with the buildings.
#pragma once

#include "buildings/beacon.h"
