// A map object from a saved game (terrain, smudge, overlay or laid tile): its record loaded over a
// sized map with the demo rules, its pointers fixed up or not, then destroyed while a game runs or
// not. Whatever the record holds, a refused load leaves the object as made, no field points at a
// thing of another kind, and its end calls through nothing unset.
#pragma once

#include <cstdlib>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "winerror.h"

inline void Make_Object_Load_World() {
    static bool const made = [] {
        Make_Fuzz_Map();
        Load_Demo_Rules();
        Scen = new ScenarioClass;
        std::atexit([] {
            Process_Deferred_Deletion();
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        return true;
    }();
    (void)made;
}

// The first byte: bit 0 runs the fix-up pass, bit 1 destroys the object while a game runs. The
// rest is the record. `make` makes the object as the saved-game factory would.
template <class T, class Make> void Fuzz_Object_Load(const uint8_t* data, size_t size, Make make) {
    if (size == 0) return;
    Make_Object_Load_World();
    uint8_t const mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    T* object = make();
    ObjectTypeClass const* const made_class = object->Class_Of();
    bool const loaded = SUCCEEDED(object->Load(&stream));
    // A refused record changes nothing the object was made with.
    if (!loaded && (object->Class_Of() != made_class || !object->IsInLimbo)) std::abort();
    if ((mode & 1) != 0) {
        Swizzler.Process_Tables();
        // The game's load ends with this pass, which keeps only pointers of their field's kind.
        T::Post_Load_Game();
        // The only thing announced is the object itself: no type, no tag, no bomb.
        if (object->Class_Of() != nullptr && object->Class_Of() != made_class) std::abort();
        if ((object->NextObject != nullptr && object->NextObject != object) ||
            object->AttachedTag != nullptr || object->AttachedBomb != nullptr)
            std::abort();
    }
    GameActive = (mode & 2) != 0;
    delete object;
    Process_Deferred_Deletion();
    GameActive = false;
    Swizzler.Reset();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->OccupierPtr != nullptr) std::abort(); // nothing is left standing in a cell
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
        cell->SmudgeTypeIndex = -1;
    }
}

// The saved record of an object, behind its mode byte.
template <class T> std::vector<uint8_t> Object_Seed(uint8_t mode, T& object) {
    std::vector<uint8_t> seed{mode};
    std::vector<unsigned char> const bytes = tv2test::saved_bytes(object);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// A record as long as the bytes allow: the reader takes its own size and no more.
inline FuzzGrowths Object_Growths(std::vector<uint8_t> const& seed, int scale) {
    using namespace fuzz_growth;
    return {{"sizes: a record, then bytes to the limit", repeated(seed, {0x5A}, base_bytes * size_t(scale))}};
}
