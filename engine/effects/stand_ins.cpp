// Stand-ins of the world effects until the effects subsystem is built.
#include "effects/psys.h"

ParticleSystemClass* GasSystem = nullptr;
