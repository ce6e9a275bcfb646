// Stand-ins of vehicles, infantry and aircraft until those subsystems are built.
#include "foundation/standin.h"
#include "units/airctype.h"
