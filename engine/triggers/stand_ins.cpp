// Stand-ins of the triggers until their subsystem is built: the list of the map's tags.
#include "triggers/tag.h"

DynamicVectorClass<TagClass*> MapTags;
