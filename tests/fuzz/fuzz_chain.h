// The one map the display chain's fuzz targets load into: the cells' class factory registered,
// the map's table made and a scenario, once; a loaded map emptied at exit.
#pragma once

#include <cstdlib>

#include "com/com.h"
#include "display/mouse.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "save/register.h"

inline void Prepare_Chain_Map() {
    static bool const made = [] {
        static DWORD cookie = 0;
        Register_Class_Factory<CellClass>(CLSID_CellClass, &cookie);
        Map.One_Time();
        std::atexit([] {
            Map.Empty_Loaded_Map();
            CoRevokeClassObject(cookie);
        });
        Scen = new ScenarioClass;
        return true;
    }();
    (void)made;
}
