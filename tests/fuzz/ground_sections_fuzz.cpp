// The ground's sections from outside: a rules text's overlay, smudge, terrain and resource types,
// and a map's "Tubes", read over a sized map. Every type must lie inside its tables, every tube's
// path inside its hundred steps, and writing the tubes and reading them back must give them again.
#include <cstdlib>
#include <string>

#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/infatype.h"

namespace {

void Load_Text(HXINIClass& ini, std::string const& text) {
    ini.Clear();
    if (text.empty()) return;
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

void Check_Types() {
    for (int i = 0; i < OverlayTypes.Count(); ++i) {
        OverlayTypeClass const& type = *OverlayTypes[i];
        if (type.HeapID != i || type.Land < 0 || type.Land >= LAND_COUNT) __builtin_trap();
        int const verdite = Which_Verdite_Type(i);
        if (verdite < -1 || verdite >= Verdites.Count() + 1) __builtin_trap();
    }
    for (int i = 0; i < Verdites.Count(); ++i) {
        VerditeClass const& type = *Verdites[i];
        if (type.Image != nullptr && OverlayTypes.ID(type.Image) == -1) __builtin_trap();
    }
    for (int i = 0; i < TerrainTypes.Count(); ++i) {
        Cell const* list = TerrainTypes[i]->Occupy_List();
        int n = 0;
        while (list[n] != Cell(0x7FFF, 0x7FFF)) {
            if (++n >= 10) __builtin_trap();
        }
    }
    for (int i = 0; i < SmudgeTypes.Count(); ++i) {
        if (SmudgeTypes[i]->HeapID != i) __builtin_trap();
    }
}

void Check_Tubes() {
    for (int i = 0; i < Tubes.Count(); ++i) {
        TubeClass const& tube = *Tubes[i];
        if (tube.PathLength < 0 || tube.PathLength >= TubeClass::PATH_STEPS) __builtin_trap();
        for (FacingType step : tube.Path) {
            if (step < FACING_NONE || step >= FACING_COUNT) __builtin_trap();
        }
        tube.Not_In_Tube(tube.ExitCell);
    }
}

void Clear_Tubes() {
    TubeClass::Delete_All();
}

} // namespace

// The rules text, then after a NUL the map text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_Fuzz_Map();
    std::string const input(reinterpret_cast<const char*>(data), size);
    size_t const cut = input.find('\0');
    std::string const rules_text = input.substr(0, cut);
    std::string const map_text = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    Rule = new RulesClass;
    HXINIClass rules;
    Load_Text(rules, rules_text);
    RuleINI = &rules;
    Rule->Initialize(rules);
    Check_Types();

    HXINIClass map;
    Load_Text(map, map_text);
    TubeClass::Read_INI(map);
    Check_Tubes();
    // Tubes whose entrance is tunnel land stay when written; read back, they are the same.
    for (int i = 0; i < Tubes.Count(); ++i) Map[Tubes[i]->EnterCell].Land = LAND_TUNNEL;
    HXINIClass written;
    TubeClass::Write_INI(written);
    int const kept = Tubes.Count();
    Clear_Tubes();
    TubeClass::Read_INI(written);
    if (Tubes.Count() != kept) __builtin_trap();
    Check_Tubes();
    Clear_Tubes();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->TubeIndex = -1;
        cell->Land = LAND_CLEAR;
    }

    HXINIClass empty;
    Rule->Initialize(empty);
    Clear_Rules_World();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string tubes = "[Tubes]\r\n0=40,12,2,43,13,2,2,3";
    for (int i = 0; i < 97; ++i) tubes += ",-1";
    tubes += "\r\n1=30,30,4,30,40";
    for (int i = 0; i < 100; ++i) tubes += "," + std::to_string(i % 9);
    tubes += "\r\n2=5,5\r\n3=300,300,1,0,0,4,-1\r\n";
    FuzzSeeds seeds;
    for (bool expansion : {false, true}) {
        std::string const body = fixtures::rules_demo(expansion).rules.text() + '\0' + tubes;
        seeds.emplace_back(body.begin(), body.end());
    }
    std::string const full = fixtures::rules_full(false, 3).rules.text() + '\0' + tubes;
    seeds.emplace_back(full.begin(), full.end());
    return seeds;
}

// Each type name of a few bytes makes a type record of about a kilobyte, as in the rules texts.
extern const FuzzBound tv2_fuzz_bound = {double(sizeof(InfantryTypeClass)) / 8, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::string types = "[OverlayTypes]\r\n";
    for (int i = 0; types.size() < n; ++i) types += std::to_string(i) + "=OV" + std::to_string(i) + "\r\n";
    std::string tubes = std::string(1, '\0') + "[Tubes]\r\n";
    for (int i = 0; tubes.size() < n; ++i) tubes += std::to_string(i) + "=40,12,2,43,13,2,-1\r\n";
    std::string path = std::string(1, '\0') + "[Tubes]\r\n0=40,12,2,43,13";
    while (path.size() < n) path += ",2";
    return {{"counts: as many overlay types as the bytes hold", text(types + '\0')},
            {"counts: as many tubes as the bytes hold", text(tubes)},
            {"chains: one tube's path as long as the bytes hold", text(path)}};
}
