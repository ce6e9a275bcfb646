// The generator's terrain passes, not carried yet: each makes nothing, so a generated map stays
// flat clear ground at the base level with its waypoints.
#include "foundation/standin.h"
#include "rmg/mapgen.h"

bool MapGeneratorClass::Seed_River(Cell const&, double, bool) {
    NOT_CARRIED("MapGeneratorClass::Seed_River");
    return false;
}

bool MapGeneratorClass::Seed_Lake(Cell const&) {
    NOT_CARRIED("MapGeneratorClass::Seed_Lake");
    return false;
}

void MapGeneratorClass::Init_Regions() {
    NOT_CARRIED("MapGeneratorClass::Init_Regions");
}

void MapGeneratorClass::Make_Regions() {
    NOT_CARRIED("MapGeneratorClass::Make_Regions");
}

void MapGeneratorClass::Scatter_Green_Tiles() {
    NOT_CARRIED("MapGeneratorClass::Scatter_Green_Tiles");
}

void MapGeneratorClass::Generate_Hills() {
    NOT_CARRIED("MapGeneratorClass::Generate_Hills");
}
