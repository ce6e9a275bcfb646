// Stand-ins of the techno objects until their subsystem is built: no selection answers a click.
#include "foundation/standin.h"
#include "map/cell.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/select.h"
#include "techno/techno.h"

