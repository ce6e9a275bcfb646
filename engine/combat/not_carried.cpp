// The members of the weapons subsystem that later issues build: each says "not carried" once and
// then fails as the routine would (false, 0, null, no point), or does what the layer below does.
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/empulse.h"
#include "combat/fuse.h"
#include "combat/parasite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "foundation/standin.h"

// ---- Spawned aircraft, parasites and slave miners ----

#if TV2_EDITION_QM
#define SLAVE_VOID(NAME, PARAMS)                                                                             \
    void SlaveManagerClass::NAME PARAMS {                                                                    \
        NOT_CARRIED("SlaveManagerClass::" #NAME);                                                            \
    }
SLAVE_VOID(AI, ())
SLAVE_VOID(MoveToNewField, (Cell const&))
SLAVE_VOID(ZeroOutSlaves, ())
SLAVE_VOID(SuspendWork, ())
SLAVE_VOID(ResumeWork, ())
#undef SLAVE_VOID

bool SlaveManagerClass::ShouldSlavesScan() const {
    NOT_CARRIED("SlaveManagerClass::ShouldSlavesScan");
    return false;
}
#endif
