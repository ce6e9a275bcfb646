// The vein system from a saved game: monsters, their ownership, nodes and queues loaded over a
// sized map with the demo rules, run for a few frames, saved again and freed.
#include <cstdlib>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

int const MAX_GROWTH = 120;

void Make_World() {
    // The initializer of a function's static runs once per process, so the seeds, the growths and
    // each input share one world and later calls return at once.
    static bool const made = [] {
        Make_Fuzz_Map();
        Load_Demo_Rules();
        Rule->VeinholeTypeClass = TerrainTypeClass::Find_Or_Make("DVEINHOLETREE");
        Rule->MaxVeinholeGrowth = MAX_GROWTH;
        Rule->VeinholeGrowthRate = 1;
        Rule->VeinholeShrinkRate = 1;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        // Runs at process exit: monsters and their global data go first, then the deferred
        // deletions, and only then the scenario and the rules.
        std::atexit([] {
            VeinholeMonsterClass::Reset();
            VeinholeMonsterClass::Clear_Global_Data();
            Process_Deferred_Deletion();
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        GameActive = true;
        return true;
    }();
    (void)made;
}

// Puts back each cell the iterator yields, so overlays, flags and heights left by one run don't
// reach the next.
void Clear_Cells() {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
        cell->Level = 2;
        cell->SlopeIndex = 0;
        cell->Flags = 0;
        cell->Land = LAND_CLEAR;
    }
}

// The stream of `monsters` monsters whose fields grew for a while, one of them dying.
std::vector<uint8_t> Saved_System(int monsters) {
    Make_World();
    Clear_Cells();
    VeinholeMonsterClass::Reset();
    // Two monsters stand at x = 47 and 53 on row 50, with veins placed two rows below each.
    for (int i = 0; i < monsters; ++i) {
        auto* monster = new VeinholeMonsterClass(Cell(short(47 + 6 * i), short(50)));
        Map[Cell(short(47 + 6 * i), short(52))].Place_Veins();
        (void)monster;
    }
    // Called once every monster and its first veins are placed, and before the growth steps.
    VeinholeMonsterClass::Init_Vein_Growth_System(true);
    for (int step = 0; step < 15; ++step)
        for (int i = 0; i < VeinholeMonsters.Count(); ++i) VeinholeMonsters[i]->Grow();
    // The growth inputs cut one monster's record out of this stream by size, so a missing monster
    // would spoil them too.
    if (VeinholeMonsters.Count() != monsters) std::abort(); // every seed's monster stands
    // Destroyed after the growth steps and before the save, so the two-monster stream holds a
    // monster on its way out.
    if (monsters > 1) VeinholeMonsters[1]->Destroy_Monster();
    tv2test::MemoryStream stream;
    // The save comes before the reset that empties the system; the teardown then leaves nothing
    // for the next caller.
    VeinholeMonsterClass::Save_All(&stream);
    VeinholeMonsterClass::Reset();
    VeinholeMonsterClass::Clear_Global_Data();
    Process_Deferred_Deletion();
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    Clear_Cells();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    bool const loaded = VeinholeMonsterClass::Load_All(&stream);
    // Processed even when the load failed, and before the frames below use what was loaded.
    Swizzler.Process_Tables();
    if (!loaded && VeinholeMonsters.Count() != 0) std::abort(); // a failed load keeps no monster
    // Frame runs from 1 to 8 and goes back to 0 at the end, so each input sees the same frame
    // numbers.
    for (int frame = 0; frame < 8; ++frame) {
        ++Frame;
        VeinholeMonsterClass::Update_All();
    }
    tv2test::MemoryStream out;
    VeinholeMonsterClass::Save_All(&out);
    // The same teardown order as in Saved_System; it also runs after a failed load.
    VeinholeMonsterClass::Reset();
    VeinholeMonsterClass::Clear_Global_Data();
    Process_Deferred_Deletion();
    Swizzler.Reset();
    Frame = 0;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved_System(0), Saved_System(1), Saved_System(2)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // One monster's record follows the count and the claim array; repeat it as the bytes allow.
    const std::vector<uint8_t> none = Saved_System(0);
    const std::vector<uint8_t> one = Saved_System(1);
    // The empty system's stream is as long as all that precedes the first record, so what the
    // one-monster stream has beyond that length is the record.
    const std::vector<uint8_t> record(one.begin() + long(none.size()), one.end());
    // Rounds down to whole records, so the stream stays within n bytes; n has to be at least
    // none.size(), as the subtraction is unsigned.
    const size_t count = (n - none.size()) / record.size();
    // Writes its own count in place of the first four bytes of the empty stream, keeps the rest of
    // that stream, then appends the same record `count` times. Only the claimed number differs
    // between the two growths.
    auto with_monsters = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes;
        put32(bytes, claimed);
        bytes.insert(bytes.end(), none.begin() + 4, none.end());
        for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    return {{"counts: a monster count far past its records", with_monsters(0x7FFFFFFF)},
            {"counts: as many monsters as the bytes hold", with_monsters(uint32_t(count))}};
}
