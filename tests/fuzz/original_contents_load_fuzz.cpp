// The unpacked contents of a save in the Windows release's 32-bit layout read over a started
// engine, as a save the port wrote and as one the Windows release wrote: Get_All and the matching
// never crash, and afterwards every pointer field of every loaded object is null or names a live
// object.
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
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "originalsave.h"
#include "winport/core/paths.h"

namespace {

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
void Stop_Engine() {
    Quiet quiet;
    Clear_Scenario();
    // Super weapons a load made that no house took.
    while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
    ScenarioActive = TacticalActive = false;
    Prog_End();
    GameActive = false;
}

// The demo data's game, started once for the run.
bool Engine() {
    static bool const started = [] {
        Quiet quiet;
        static tv2test::GameTree tree(false, true);
        std::string error;
        if (!tv2demo::Write_Demo_Data(tree.data(),
                                      TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                      tv2demo::DemoOptions{}, error))
            return false;
        tv2port::paths_testing::forget_listings();
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        static DemoScreen screen(TV2_EDITION_QM ? 800 : 640, TV2_EDITION_QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        if (Init_Game(0, nullptr) != 0) return false;
        FoundationFiles = &GameFiles;
        if (!StringTable::LoadFile(STRING_TABLE_FILE)) return false;
        RegisterClasses();
        GameActive = true;
        Options.GameSpeed = 0;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE)) return false;
        std::atexit(Stop_Engine);
        return true;
    }();
    return started;
}

// Raises one converter switch for its life.
struct Raised {
    explicit Raised(int& mode, bool on = true) : Mode(mode), On(on) {
        if (On) ++Mode;
    }
    ~Raised() {
        if (On) --Mode;
    }
    int& Mode;
    bool On;
};

std::vector<uint8_t> Contents() {
    tv2test::MemoryStream stream;
    Quiet quiet;
    Raised windows(tv2port_original_write_mode);
    if (!Put_All(&stream, 0)) return {};
    return stream.bytes();
}

std::string Class_Name(std::type_info const& type) {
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
bool Owned_Part(void const* value) {
    Dl_info image{};
    if (dladdr(value, &image) != 0) return true;
#if SAVE_FUZZ_ASAN
    return __asan_region_is_poisoned(const_cast<void*>(value), 1) == nullptr;
#else
    return true;
#endif
}

// Every pointer field of the object, by its class's field map, is null or one of `live`.
void Check_Fields(AbstractClass const* object, std::set<void const*> const& live) {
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

// One load of the bytes, then the check of every loaded object's pointer fields.
void Load_Once(const uint8_t* data, size_t size, bool release) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    std::set<void const*> live;
    {
        Quiet quiet;
        Raised windows(tv2port_original_save_mode);
        Raised from_release(tv2port_original_release_mode, release);
        tv2port_original_load_begins();
        bool const loaded = Get_All(&stream, false);
        // What the load announced is what the fields may name, beside the objects the clearing
        // kept (types without a save of their own, the cells) and the objects' own parts.
        for (int i = 0; i < Swizzler.Registrations.Count(); i++)
            live.insert(Swizzler.Registrations[i].Pointer);
        Swizzler.Reset();
        (void)loaded;
    }
    for (int i = 0; i < AbstractTypes.Count(); i++)
        live.insert(static_cast<AbstractClass const*>(AbstractTypes[i]));
    for (int i = 0; i < Map.Cells.VectorMax; i++)
        if (Map.Cells.Vector[i] != nullptr)
            live.insert(static_cast<AbstractClass const*>(Map.Cells.Vector[i]));
    for (int i = 0; i < Objects.Count(); i++) Check_Fields(Objects[i], live);
    for (int i = 0; i < Houses.Count(); i++) Check_Fields(Houses[i], live);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Engine()) __builtin_trap();
    Load_Once(data, size, false);
    Load_Once(data, size, true);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    if (!Engine()) return {};
    FuzzSeeds seeds;
    seeds.push_back(Contents());
    {
        Quiet quiet;
        for (int i = 0; i < 30 && GameActive; i++) Main_Loop();
    }
    seeds.push_back(Contents());
    // The first elements alone, as a cut save holds them.
    std::vector<uint8_t> cut = seeds.back();
    cut.resize(cut.size() / 3);
    seeds.push_back(cut);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // The counts the contents hold are bounded by their bytes: a vector count as large as the
    // input, followed by class identifiers.
    std::vector<uint8_t> saved = Engine() ? Contents() : std::vector<uint8_t>();
    size_t const n = base_bytes * size_t(scale);
    while (saved.size() < n) saved.push_back(0xA5);
    return {{"counts: the demo contents followed by a long tail", saved}};
}

const FuzzBound tv2_fuzz_bound = {64.0, size_t(512) << 20};
