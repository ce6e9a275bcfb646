// Stand-ins of the saved games until their subsystem is built.
#include "foundation/standin.h"
#include "save/saveload.h"
