// The vehicle, soldier and aircraft operations that later issues build: each says "not carried"
// once and then does what the foot object does, or answers as nothing of its kind would.
#include "foundation/standin.h"
#include "units/infantry.h"
#include "units/unit.h"

// ---- Vehicles ----
