// The global list of warheads.
#include "combat/warhead.h"

DynamicVectorClass<WarheadTypeClass*> Warheads;
