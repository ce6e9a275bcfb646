// Saved radiation sites and wave beams from outside: site records load until one fails, then wave
// records do; a site keeps a square no wider than a map, a wave's shape names its own points, and
// the sites then decay for a few frames on a 50 x 50 map while each wave is drawn on a small
// surface and runs its frames.
#include <cstdlib>
#include <vector>

#include "combat/radsite.h"
#include "combat/wave.h"
#include "effects/lightsrc.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace radsite_load_fuzz {

// Squares up to this wide are run; wider ones (still loadable) only cost time.
constexpr int RUN_SPREAD = 16;

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Make_World() {
    static bool made = [] {
        Make_Fuzz_Map();
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->RadDurationMultiple = 3;
        Rule->RadLevelDelay = 2;
        Rule->RadLightDelay = 3;
        Rule->RadLightFactor = 0.5;
        Rule->RadTintFactor = 1.0;
        Scen = new ScenarioClass;
        GameActive = true;
        ScenarioInit = 0;
        return true;
    }();
    (void)made;
}

} // namespace radsite_load_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace radsite_load_fuzz;
    if (size < 1) return 0;
    Make_World();
    int const frames = data[0] & 15;
    Frame = 0;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    for (int n = 0; n < 8; ++n) {
        auto* site = new RadSiteClass;
        if (FAILED(site->Load(&stream))) {
            delete site;
            break;
        }
    }
    std::vector<WaveClass*> waves;
    for (int n = 0; n < 8; ++n) {
        auto* wave = new WaveClass;
        if (FAILED(wave->Load(&stream))) {
            delete wave;
            break;
        }
        waves.push_back(wave);
    }
    Swizzler.Process_Tables();
    for (int i = 0; i < RadSites.Count(); ++i) {
        RadSiteClass* site = RadSites[i];
        Trap_Unless(site->Spread >= 0 && site->Spread <= RadSiteClass::MAX_SAVED_SPREAD);
        Trap_Unless(site->SpreadLeptons == site->Spread * 256 + 128);
        // No light is loaded here: a pointer that names anything else is not one.
        site->Light = nullptr;
        CRCEngine crc;
        site->Compute_CRC(crc);
    }
    for (WaveClass* wave : waves) {
        Trap_Unless(wave->Shape.Vertices == wave->HexPoints
#if TV2_EDITION_QM
                    || wave->Shape.Vertices == wave->QuadPoints
#endif
        );
        Trap_Unless(wave->Raster.Spans == nullptr);
        // Firer, target and cells name nothing of this world.
        wave->Firer = wave->Target = nullptr;
        wave->Cells.Clear();
        // Nor is it placed anywhere.
        wave->IsInLimbo = true;
        wave->IsOnMap = false;
        wave->IsInLogic = false;
    }
    static BSurface surface(96, 64, 2);
    Surface* const saved_surface = LogicalSurface;
    TRect<int> const saved_rect = TacticalRect;
    LogicalSurface = &surface;
    TacticalRect = TRect<int>(0, 0, 96, 64);
    for (WaveClass* wave : waves) {
        wave->Init_Offset_Tables();
        wave->Draw_It(Point2D{48, 32}, TacticalRect);
        for (int f = 0; f < frames && wave->IsAlive; ++f) wave->AI();
        wave->Draw_It(Point2D{48, 32}, TacticalRect);
        Trap_Unless(wave->Raster.Spans == nullptr);
    }
    LogicalSurface = saved_surface;
    TacticalRect = saved_rect;
    for (int f = 1; f <= frames; ++f) {
        Frame = f;
        for (int i = RadSites.Count() - 1; i >= 0; i--) {
            if (RadSites[i]->Spread <= RUN_SPREAD) RadSites[i]->AI();
        }
    }
    // Cells stay finite and never below zero.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        Trap_Unless(cell->RadLevel >= 0.0);
        cell->RadLevel = 0.0;
    }
    for (WaveClass* wave : waves) delete wave;
    while (RadSites.Count() > 0) delete RadSites[RadSites.Count() - 1];
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

namespace radsite_load_fuzz {

std::vector<uint8_t> Site(int x, int y, int spread, int level) {
    RadSiteClass site;
    Cell const at{short(x), short(y)};
    site.SetBaseCell(&at);
    site.SetSpread(spread);
    site.SetRadLevel(level);
    site.LevelSteps = site.Duration / 2;
    site.LightSteps = site.Duration / 3;
    std::vector<uint8_t> bytes = tv2test::saved_bytes(site);
    return bytes;
}

std::vector<uint8_t> Wave(WaveType type, int counter, int intensity) {
    WaveClass wave;
    wave.Type = type;
    wave.Counter = counter;
    wave.LaserIntensity = intensity;
    wave.Facing = 3;
    return tv2test::saved_bytes(wave);
}

std::vector<uint8_t> Mixed() {
    std::vector<uint8_t> seed{12};
    for (std::vector<uint8_t> const& bytes : {Site(30, 30, 2, 40), Site(32, 28, 0, 90), Site(28, 33, 3, 7)}) {
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    seed.push_back(0);
    for (std::vector<uint8_t> const& bytes : {Wave(WAVE_SONIC, 100, 0), Wave(WAVE_BIG_LASER, 90, 154)}) {
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    return seed;
}

} // namespace radsite_load_fuzz

FuzzSeeds tv2_fuzz_seeds() {
    using namespace radsite_load_fuzz;
    FuzzSeeds seeds;
    std::vector<uint8_t> one{9};
    std::vector<uint8_t> const first = Site(30, 30, 1, 30);
    one.insert(one.end(), first.begin(), first.end());
    seeds.push_back(one);
    seeds.push_back(Mixed());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    return {{"sizes: three sites and two waves, then bytes to the limit",
             repeated(radsite_load_fuzz::Mixed(), {0x5A}, n)}};
}
