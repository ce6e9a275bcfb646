// The credits a house has harvested and those it started with, as the score screen reads them.
#pragma once

class HouseClass;

int House_Harvested_Credits(HouseClass const& house);
int House_Initial_Credits(HouseClass const& house);
