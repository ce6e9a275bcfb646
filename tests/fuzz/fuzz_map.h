// The one 50 x 50 map the map readers' fuzz targets load into: made on first use, its cells
// freed at exit, as they outlive every input.
#pragma once

#include <cstdlib>
#include <string>

#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "map/map.h"
#include "rules/rules.h"
#include "tests/fixtures/rules_texts.h"

inline void Make_Fuzz_Map() {
    static bool const made = [] {
        Map.One_Time();
        std::atexit([] { Map.Free_Cells(); });
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 50, 50), false, 0, false);
        return true;
    }();
    (void)made;
}

// The demo rules of the edition as the one rules object; the text stays loaded beside it.
inline void Load_Demo_Rules() {
    Rule = new RulesClass;
    static HXINIClass rules;
    std::string const text = fixtures::rules_demo(TV2_EDITION_QM != 0).rules.text();
    BufferStraw straw(text.data(), int(text.size()));
    rules.Load(straw, false);
    Rule->Initialize(rules);
}
