// Stand-ins of the random map generator until it is built: the numbers the map layer sets.
#include "rmg/mapgen.h"

int MapRegionClass::MapStartDiagonal = 0;
int MapRegionClass::MapEndDiagonal = 0;
int MapCellStride = 0;
