// What the fuzz targets over a save's unpacked contents share: the demo data's game started once
// for the run, a quiet engine, and the check that every pointer field of every loaded object is
// null or names a live object.
#pragma once

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SAVE_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SAVE_FUZZ_ASAN 1
#endif
#if SAVE_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <typeinfo>

#include "display/display.h"
#include "display/mouse.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "houses/house.h"
#include "combat/super.h"
#include "map/cell.h"
#include "objects/abstract.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "save/register.h"
#include "save/saveload.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace saved_contents_fuzz {

// The engine's output goes nowhere while it runs: a load that fails says so on every input.
struct Quiet {
    Quiet() : saved(dup(2)) {
        int const null = open("/dev/null", 1);
        dup2(null, 2);
        close(null);
    }
    ~Quiet() {
        dup2(saved, 2);
        close(saved);
    }
    int saved;
};

// The engine's end at the run's end, so that what is left over is a leak of the loads.
inline void Stop_Engine() {
    Quiet quiet;
    Clear_Scenario();
    // Super weapons a load made that no house took.
    while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
    ScenarioActive = TacticalActive = false;
    Prog_End();
    GameActive = false;
}

// The demo data's game, started once for the run.
inline bool Engine() {
    static bool const started = [] {
        Quiet quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RegisterClasses();
        GameActive = true;
        Options.GameSpeed = 0;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE)) return false;
        std::atexit(Stop_Engine);
        return true;
    }();
    return started;
}

inline std::string Class_Name(std::type_info const& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name;
    for (char const* c = status == 0 && text != nullptr ? text : type.name(); *c != '\0'; c++)
        if (*c != ' ') name += *c;
    std::free(text);
    return name;
}

// A field may also name one of the program's static objects (a sound index) or a part the object
// made for itself (a locomotor, a sound's record): memory that is not freed.
inline bool Owned_Part(void const* value) {
    Dl_info image{};
    if (dladdr(value, &image) != 0) return true;
#if SAVE_FUZZ_ASAN
    return __asan_region_is_poisoned(const_cast<void*>(value), 1) == nullptr;
#else
    return true;
#endif
}

// Every pointer field of the object, by its class's field map, is null or one of `live`.
inline void Check_Fields(AbstractClass const* object, std::set<void const*> const& live) {
    SavedMapStruct const* map = Saved_Map(Class_Name(typeid(*object)).c_str());
    if (map == nullptr) return;
    for (unsigned i = 0; i < map->Count; i++) {
        SavedFieldStruct const& field = SavedMaps.Fields[map->First + i];
        if (field.Kind != SAVED_POINTER) continue;
        for (unsigned at = 0; at + sizeof(void*) <= field.Size; at += sizeof(void*)) {
            void const* value = nullptr;
            std::memcpy(&value, reinterpret_cast<unsigned char const*>(object) + field.Offset + at,
                        sizeof value);
            if (value != nullptr && live.count(value) == 0 && !Owned_Part(value)) {
                std::fprintf(stderr, "%s field at %u points at %p, no live object\n", map->Name,
                             field.Offset + at, value);
                __builtin_trap();
            }
        }
    }
}

// What a load's fields may name: what the load announced (read before the swizzler forgets it),
// the objects the clearing kept (types without a save of their own, the cells) and, through
// `Owned_Part`, the objects' own parts.
inline std::set<void const*> Announced() {
    std::set<void const*> live;
    for (int i = 0; i < Swizzler.Registrations.Count(); i++) live.insert(Swizzler.Registrations[i].Pointer);
    Swizzler.Reset();
    return live;
}

inline void Check_Loaded_Objects(std::set<void const*> live) {
    for (int i = 0; i < AbstractTypes.Count(); i++)
        live.insert(static_cast<AbstractClass const*>(AbstractTypes[i]));
    for (int i = 0; i < Map.Cells.VectorMax; i++)
        if (Map.Cells.Vector[i] != nullptr)
            live.insert(static_cast<AbstractClass const*>(Map.Cells.Vector[i]));
    for (int i = 0; i < Objects.Count(); i++) Check_Fields(Objects[i], live);
    for (int i = 0; i < Houses.Count(); i++) Check_Fields(Houses[i], live);
}

// The demo game's contents as `contents` writes them, again after 30 frames, and the first third
// of that, as a cut save holds it.
inline FuzzSeeds Seeds(std::vector<uint8_t> (*contents)()) {
    if (!Engine()) return {};
    FuzzSeeds seeds;
    seeds.push_back(contents());
    {
        Quiet quiet;
        for (int i = 0; i < 30 && GameActive; i++) Main_Loop();
    }
    seeds.push_back(contents());
    std::vector<uint8_t> cut = seeds.back();
    cut.resize(cut.size() / 3);
    seeds.push_back(cut);
    return seeds;
}

// The counts the contents hold are bounded by their bytes: a vector count as large as the input,
// followed by class identifiers.
inline FuzzGrowths Growths(std::vector<uint8_t> (*contents)(), int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> saved = Engine() ? contents() : std::vector<uint8_t>();
    size_t const n = base_bytes * size_t(scale);
    while (saved.size() < n) saved.push_back(0xA5);
    return {{"counts: the demo contents followed by a long tail", saved}};
}

} // namespace saved_contents_fuzz
