// One service pass of 200 looping static sounds spread over a 128 x 128 map, beside 200 plain
// loudness reckonings at the same places: the service's cost over its reckoning of the view.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "map/map.h"
#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"
#include "winport/core/host.h"

namespace {

// Reports an open device and ignores both arguments, so the callback is never called from here and
// the run needs no audio hardware.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

struct Spread {
    Spread() {
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
        std::vector<tv2test::BankSample> samples;
        samples.push_back(
            tv2test::pcm_sample("hum", 22050, 1, 16, tv2test::bank_tone(22050, 1, 200, 0.5, 22050)));
        sound.Open(samples, "[SoundList]\n0=Hum\n[Hum]\nSounds=hum\nControl=LOOP\nLimit=300\nRange=20\n");
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        int const hum = VocClass::FindIndex("Hum");
        // Both multipliers are odd, so each coordinate takes all 128 values before it repeats:
        // sound 3 stands in cell (111, 17), at (28544, 4480), and sound 128 comes back to the cell
        // of sound 0.
        for (int i = 0; i < STATIC_SOUND_POOL; ++i) {
            Coord const where(256 * ((i * 37) % 128) + 128, 256 * ((i * 91) % 128) + 128, 0);
            places.push_back(where);
            VocClass::PlayIndexAtPos(hum, where, 0);
        }
        // Every place plays the same sound, so the type of the first node serves all the
        // reckonings; it can be read only after the loop has started them.
        type = reinterpret_cast<SoundNode*>(StaticSounds.next)->Controller.GetEventType();
    }

    tv2port::Host host{};
    tv2test::GameSound sound;
    std::vector<Coord> places;
    AudioEventType* type = nullptr;
};

void BM_Static_Sound_Service(benchmark::State& state) {
    bench::QuietStderr quiet;
    // The library may call this function several times while it settles the iteration count; the
    // static keeps one set of sounds instead of starting another on each call.
    static Spread spread;
    bench::Side_By_Side(
        state, double(spread.places.size()), [] { Sound_Service(); },
        [] {
            float sum = 0;
            for (Coord const& where : spread.places) {
                int pan = 0;
                sum += Volume_At(where, &pan, spread.type);
            }
            benchmark::DoNotOptimize(sum);
        },
        "sounds_per_us", 1e6);
}
BENCHMARK(BM_Static_Sound_Service)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
