// Stand-ins of the saved games until their subsystem is built: no game is saved or loaded yet.
#include "foundation/standin.h"
#include "save/saveload.h"

bool Save_Game(char const*, WCHAR const*, bool) {
    STAND_IN("Save_Game");
    return false;
}
