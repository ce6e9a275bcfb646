// Electric bolts: their list and their binding to a firing vehicle.
#include "combat/ebolt.h"

DynamicVectorClass<EBolt*> EBoltArray;

EBolt::EBolt()
    : Start(0, 0, 0), End(0, 0, 0), DepthBias(0), Phase(0), Owner(nullptr), Weapon(0), Lifetime(65536),
      IsAlternateColor(false) {}
