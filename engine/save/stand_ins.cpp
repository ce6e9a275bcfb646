// Stand-ins of the saved games until their subsystem is built: no persistent class is there to
// register yet.
#include "foundation/standin.h"
#include "save/register.h"

int RegisterClasses() {
    STAND_IN("RegisterClasses");
    return 0;
}
