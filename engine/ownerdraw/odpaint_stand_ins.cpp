// Stand-ins of the dialog layer's painting until their parts are built.
#include "ownerdraw/odpaint_stand_ins.h"

#include "foundation/standin.h"

bool Is_Web_Browser_Visible() {
    STAND_IN("Is_Web_Browser_Visible");
    return false;
}
