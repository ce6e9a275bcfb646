// Stand-ins of the saved games until their subsystem is built: no persistent class is there to
// register yet, and no game is saved.
#include "foundation/standin.h"
#include "save/register.h"
#include "save/saveload.h"

int RegisterClasses() {
    STAND_IN("RegisterClasses");
    return 0;
}

bool Save_Game(char const*, WCHAR const*, bool) {
    STAND_IN("Save_Game");
    return false;
}
