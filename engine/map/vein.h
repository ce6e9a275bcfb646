// Veins and the veinhole monsters that grow them, as far as the map's shutdown resets them.
#pragma once

class VeinholeMonsterClass {
public:
    static void Reset();
    static void Clear_Global_Data();
};
