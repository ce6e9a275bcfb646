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

void MapGeneratorClass::Scatter_Green_Tiles() {
    NOT_CARRIED("MapGeneratorClass::Scatter_Green_Tiles");
}

void Generate_Starting_Points() {
    NOT_CARRIED("Generate_Starting_Points");
}

void MapGeneratorClass::Init_Start_Points() {
    NOT_CARRIED("MapGeneratorClass::Init_Start_Points");
}

void MapGeneratorClass::Generate_Neutral_Buildings() {
    NOT_CARRIED("MapGeneratorClass::Generate_Neutral_Buildings");
}

void MapGeneratorClass::Create_Verdite() {
    NOT_CARRIED("MapGeneratorClass::Create_Verdite");
}

void MapGeneratorClass::Generate_Hills() {
    NOT_CARRIED("MapGeneratorClass::Generate_Hills");
}

void MapGeneratorClass::Seed_Vegetation() {
    NOT_CARRIED("MapGeneratorClass::Seed_Vegetation");
}

void MapGeneratorClass::Generate_Vegetation() {
    NOT_CARRIED("MapGeneratorClass::Generate_Vegetation");
}

void MapGeneratorClass::Generate_Arctic_Vegetation() {
    NOT_CARRIED("MapGeneratorClass::Generate_Arctic_Vegetation");
}
