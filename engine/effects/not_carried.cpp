// The world effects' operations that later issues build: each says "not carried" once and then
// fails as the routine would. Constructors and destructors keep their lists right, so that no
// effect is ever left listed after it is gone.
#include "effects/alphashp.h"
#include "effects/blight.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
