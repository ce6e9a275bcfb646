// The game-folder picker of the Linux host. There is no system document picker here: the setup's
// scripted answers or TV2_NATIVE_IMPORT name the folder instead, and a request for the picker is
// refused, which the setup takes as a picker that cannot be shown.
#include "launcher/hostos.h"

#include <cstdio>

namespace hostos {

bool pick_import_folder(void*, void (*)(void*, const char*), void*) {
    std::fprintf(stderr, "host: no folder picker on this system; set TV2_NATIVE_IMPORT to the game folder\n");
    return false;
}

} // namespace hostos
