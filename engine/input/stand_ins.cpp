// Stand-ins of commands, input and beacons until their subsystems are built.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "input/beacon.h"
#include "input/command.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "techno/techno.h"
