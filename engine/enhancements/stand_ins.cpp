// Stand-ins of the native enhancements until their subsystem is built.
#include "enhancements/enhance.h"
#include "foundation/standin.h"
