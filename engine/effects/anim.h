// Animations on the map, as far as the logic tick walks the move flashes.
#pragma once

#include "objects/object.h"

class AnimClass : public ObjectClass {};
