// Stand-ins of the random map generator until it is built: the numbers the map layer sets.
#include "foundation/standin.h"
#include "rmg/mapgen.h"

int MapRegionClass::MapStartDiagonal = 0;
int MapRegionClass::MapEndDiagonal = 0;
int MapCellStride = 0;

// The generation itself is not carried yet: no map is built.
void MapGeneratorClass::Generate_Random_Map(bool, HWND) {
    NOT_CARRIED("MapGeneratorClass::Generate_Random_Map");
}
