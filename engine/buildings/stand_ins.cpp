// Stand-ins of the buildings until their subsystem is built.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"
