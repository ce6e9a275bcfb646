// Stand-ins of the network managers until their subsystem is built: the manager keeps its socket
// and timing, and no connection is made.
#include "foundation/standin.h"
#include "net/ipx.h"
#include "net/transport.h"

void IPXManagerClass::Multiplayer_Debug_Print() {
    STAND_IN("IPXManagerClass::Multiplayer_Debug_Print");
}
