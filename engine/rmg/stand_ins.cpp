// The generator's terrain passes, not carried yet: each makes nothing, so a generated map stays
// flat clear ground at the base level with its waypoints.
#include "foundation/standin.h"
#include "rmg/mapgen.h"

void MapGeneratorClass::Init_Regions() {
    NOT_CARRIED("MapGeneratorClass::Init_Regions");
}

void MapGeneratorClass::Make_Regions() {
    NOT_CARRIED("MapGeneratorClass::Make_Regions");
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
