// The sidebar's strips from a saved game: a load that fails leaves the strips as they were; one
// that succeeds leaves counts, kinds and states inside the strips' bounds.
#include <vector>

#include "combat/suprtype.h"
#include "display/mouse.h"
#include "objects/factory.h"
#include "save/swizzle.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// A few types of each listed kind, made once, and a known cameo in the unit strip.
void Prepare() {
    // Held for the run.
    static InfantryTypeClass* const soldier = new InfantryTypeClass("FZGI");
    static UnitTypeClass* const tank = new UnitTypeClass("FZTANK");
    static UnitTypeClass* const jeep = new UnitTypeClass("FZJEEP");
    static SuperWeaponTypeClass* const weapon = new SuperWeaponTypeClass("FZNUKE");
    (void)soldier;
    (void)tank;
    (void)jeep;
    (void)weapon;
    for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
    Map.Column[3].Insert_Buildable(RTTI_UNITTYPE, 1);
}

std::vector<uint8_t> Saved(int cameos, bool linked, int top) {
    Prepare();
    SidebarClass::StripClass& units = Map.Column[3];
    units.Insert_Buildable(RTTI_UNITTYPE, 0);
    if (cameos > 1) Map.Column[2].Insert_Buildable(RTTI_INFANTRYTYPE, 0);
    if (cameos > 2) Map.Column[1].Insert_Buildable(RTTI_SPECIAL, 0);
    static FactoryClass* factory = new FactoryClass;
    if (linked) units.Factory_Link(factory, RTTI_UNITTYPE, 0);
    units.Cameos[0].RequestState = cameos % 3;
    units.TopRow = top;
    tv2test::MemoryStream stream;
    Map.Save_Strips(&stream);
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    if (!Map.Load_Strips(&stream)) {
        SidebarClass::StripClass const& units = Map.Column[3];
        if (units.CameoCount != 1 || units.Cameos[0].TypeIndex != 1 || Map.Column[0].CameoCount != 0)
            __builtin_trap();
    } else if (Map.Strips_Fit_Types()) {
        // What a game's load takes: the cameos checked again once the type lists are in.
        for (SidebarClass::StripClass const& strip : Map.Column) {
            if (strip.CameoCount < 0 || strip.CameoCount > SidebarClass::MAX_ENTRIES) __builtin_trap();
            for (int i = 0; i < strip.CameoCount; ++i) {
                SidebarClass::StripEntry const& entry = strip.Cameos[i];
                if (SidebarClass::Which_Tab(entry.Kind, entry.TypeIndex) != strip.ColumnIndex)
                    __builtin_trap();
                if (entry.RequestState < 0 || entry.RequestState > 2) __builtin_trap();
            }
        }
    }
    // No factory of the saved run exists here: the fix-ups are dropped.
    Swizzler.Reset();
    for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved(1, false, 0), Saved(2, true, 0), Saved(3, true, 1), Saved(3, false, 0)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // Saved strips followed by a long tail; the load reads no further than the strips.
    std::vector<uint8_t> big = Saved(3, true, 0);
    while (big.size() < n) big.push_back(0x5A);
    return {{"sizes: saved strips followed by a long tail", big}};
}
