// Saved electromagnetic pulses from outside: records load until one fails; a loaded pulse has its
// centre on the map, a bounded spread and duration, strikes its circle on a 50 x 50 map, and ages
// out over a few frames, clearing the cells it covers.
#include <cstdlib>
#include <vector>

#include "combat/empulse.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace empulse_load_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// Map, rules and scenario are made on the first call only and stay for all later inputs.
void Make_World() {
    static bool made = [] {
        Make_Fuzz_Map();
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        GameActive = true;
        ScenarioInit = 0;
        return true;
    }();
    (void)made;
}

} // namespace empulse_load_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace empulse_load_fuzz;
    if (size < 1) return 0;
    Make_World();
    // One byte gives two settings: the low five bits the frame count, the top three the starting
    // frame. The seed byte 0x4C gives 12 frames from frame 2.
    int const frames = data[0] & 31;
    Frame = data[0] >> 5;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    // A loaded pulse lists itself, as the saved game's list brings it back.
    for (int n = 0; n < 8; ++n) {
        auto* pulse = new EMPulseClass;
        if (FAILED(pulse->Load(&stream))) {
            // A failed load must leave the pulse with no centre, spread or duration, even if some
            // fields had already been read.
            Trap_Unless(pulse->CenterCell == CELL_NONE && pulse->Spread == 0 && pulse->Duration == 0);
            delete pulse;
            break;
        }
    }
    Swizzler.Process_Tables();
    for (int i = 0; i < EMPulseClass::EMPulses.Count(); ++i) {
        EMPulseClass* pulse = EMPulseClass::EMPulses[i];
        // The centre and spread are checked before Create, which works on the map around them.
        Trap_Unless(Map.Is_Valid(pulse->CenterCell));
        Trap_Unless(pulse->Spread >= 0 && pulse->Spread <= 511 && pulse->Duration >= 0);
        CRCEngine crc;
        pulse->Compute_CRC(crc);
        pulse->Create(nullptr);
    }
    // The bound is inclusive, so even a count of 0 gives one update; a count of 12 from frame 2
    // updates at frames 2 to 14.
    for (int f = 0; f <= frames; ++f) {
        EMPulseClass::Update_All();
        ++Frame;
    }
    // A pulse can outlast the run, as one of 30 frames does in Mixed, so the list is emptied here
    // whatever is left in it.
    EMPulseClass::Reset();
    Trap_Unless(EMPulseClass::EMPulses.Count() == 0);
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

namespace empulse_load_fuzz {

// The pulse is only filled in and saved, never created on the map, so making seeds needs no world.
std::vector<uint8_t> Pulse(int x, int y, int spread, int start, int duration) {
    EMPulseClass pulse;
    pulse.CenterCell = Cell(short(x), short(y));
    pulse.Spread = spread;
    pulse.StartFrame = start;
    pulse.Duration = duration;
    return tv2test::saved_bytes(pulse);
}

// The three pulses differ in kind: one of ordinary length, one with a duration of 0, and a wide
// one that is still active when the frames run out.
std::vector<uint8_t> Mixed() {
    std::vector<uint8_t> seed{0x4C};
    for (std::vector<uint8_t> const& bytes :
         {Pulse(50, 40, 3, 0, 10), Pulse(26, 25, 2, 1, 0), Pulse(60, 50, 12, 2, 30)}) {
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    return seed;
}

} // namespace empulse_load_fuzz

FuzzSeeds tv2_fuzz_seeds() {
    using namespace empulse_load_fuzz;
    FuzzSeeds seeds;
    // The byte 0x05 starts at frame 0 and updates at frames 0 to 5, which goes past the four
    // frames this pulse lasts.
    std::vector<uint8_t> one{0x05};
    std::vector<uint8_t> const first = Pulse(50, 40, 1, 0, 4);
    one.insert(one.end(), first.begin(), first.end());
    seeds.push_back(one);
    seeds.push_back(Mixed());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // The valid pulses come first, so the load meets the filler bytes only where the next record
    // would begin.
    size_t const n = base_bytes * size_t(scale);
    return {
        {"sizes: three pulses, then bytes to the limit", repeated(empulse_load_fuzz::Mixed(), {0x5A}, n)}};
}
