// Stand-ins of the world effects until the effects subsystem is built: there are no effects to
// advance, no screen effect runs, and no animation, trail or light image is made.
#include <cmath>

#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/linetrail.h"
#include "effects/lightsrc.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/standin.h"
#include "frontend/options.h"
