// Background upkeep: nothing runs in the background yet, so the hook does nothing.
#include "files/callback.h"

void Call_Back() {}
