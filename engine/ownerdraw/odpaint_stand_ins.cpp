// The base edition's answer for the web page window, which only the expansion has.
#include "ownerdraw/odpaint_stand_ins.h"

#if !TV2_EDITION_QM
// The base edition has no web page window.
bool Is_Web_Browser_Visible() {
    return false;
}
#endif
