// Veins and the veinhole monsters that grow them, as far as the map's shutdown resets them.
#pragma once

#include "foundation/defines.h"

class VeinholeMonsterClass {
public:
    static void Reset();
    static void Init(TheaterType theater);
    static void Clear_Global_Data();
};
