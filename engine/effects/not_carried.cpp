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

#if TV2_EDITION_QM
void ChronoScreenEffect::Start(int) {
    NOT_CARRIED("ChronoScreenEffect::Start");
}

void ChronoScreenEffect::Take_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Take_Snapshot");
}

void ChronoScreenEffect::Draw_Swirl(bool) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl");
}

void ChronoScreenEffect::Draw_Swirl_565(unsigned short*, unsigned short const*, int, int, int, int, int) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl_565");
}

void ChronoScreenEffect::Free_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Free_Snapshot");
}
#endif
