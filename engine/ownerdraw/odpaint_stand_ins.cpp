// Stand-ins of the dialog layer's painting until their parts are built.
#include "ownerdraw/odpaint_stand_ins.h"

#include "foundation/standin.h"
#include "ownerdraw/odproc.h"

bool Is_Web_Browser_Visible() {
    STAND_IN("Is_Web_Browser_Visible");
    return false;
}

namespace OwnerDraw {
// Until the slides are built a dialog opens without one.
bool Play_Dialog_Move_In(HWND) {
    STAND_IN("OwnerDraw::Play_Dialog_Move_In");
    return false;
}
} // namespace OwnerDraw
