// The aircraft tracker's part in the detaching of dying things.
#include "units/atracker.h"

void AircraftTrackerClass::Detach(AbstractClass const*) {}
