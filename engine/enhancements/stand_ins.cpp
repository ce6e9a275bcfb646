// Stand-ins of the native enhancements until their subsystem is built.
#include "enhancements/enhance.h"
#include "foundation/standin.h"

// The HD vehicles are not built yet: a game starts without them.
void RB_Hd_Vehicles_Start() {
    STAND_IN("RB_Hd_Vehicles_Start");
}
