// Stand-ins of the techno objects until their subsystem is built: an empty list.
#include "techno/techno.h"

DynamicVectorClass<TechnoClass*> Technos;
