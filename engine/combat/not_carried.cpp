// The members of the weapons subsystem that later issues build: each says "not carried" once and
// then fails as the routine would (false, 0, null, no point), or does what the layer below does.
// None is left here.
#include "foundation/standin.h"
