// Radiation beams: their pool.
#include "combat/radbeam.h"

#if TV2_EDITION_QM
DynamicVectorClass<RadBeam*> RadBeamArray;
#else
DynamicVectorClass<RadBeam*> RadBeam::Array;
#endif
