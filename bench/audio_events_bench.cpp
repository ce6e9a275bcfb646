// One service pass of the sound events with the edition's pool full of playing events of 40
// types, beside a walk of the same events that only updates each one's levels and files it in
// one list; the pass allocates nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <windows.h>

#include "bench/allocation_count.h"
#include "bench/side_by_side.h"
#include "mxaudio/audcache.h"
#include "mxaudio/audevent_records.h"
#include "mxaudio/audidx.h"
#include "mxaudio/audio.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/sound_bank.h"

// The audio library opens its devices for the game's main window, which this program does without.
HWND MainWindow = nullptr;

namespace {

// A driver that plays nothing and never finishes a sample, so every event stays playing.
int Quiet(AudioChannel*) {
    return 0;
}
AudioDriverTable quiet_table = {Quiet, Quiet, Quiet, Quiet, Quiet, Quiet, Quiet, Quiet, Quiet, Quiet, Quiet};
int Quiet_Load(AudioSystem* s) {
    s->numDevices = 1;
    return 0;
}
void Quiet_Unload(AudioSystem*) {}
int Quiet_Open_Device(AudioDevice* d) {
    d->maxChannels = 400;
    return 0;
}
void Quiet_Close_Device(AudioDevice*) {}
AudioSystemMaster quiet_master = {
    "Quiet", 0, {0, 0, 0, 0}, Quiet_Load, Quiet_Unload, Quiet_Open_Device, Quiet_Close_Device, &quiet_table};

void audio_events_pass(benchmark::State& state) {
    bench::QuietStderr quiet;
    tv2test::GameTree tree;
    std::vector<tv2test::BankSample> samples;
    for (int i = 0; i < 8; ++i)
        samples.push_back(tv2test::pcm_sample("s" + std::to_string(i), 22050, 1, 16,
                                              tv2test::bank_tone(22050, 1, 200 + 50 * i, 0.5, 4000)));
    tv2test::SoundBankFiles const files = tv2test::sound_bank(samples, 2);
    tree.data_file("audio.idx", std::string(files.idx.begin(), files.idx.end()));
    tree.data_file("audio.bag", std::string(files.bag.begin(), files.bag.end()));
    AudioIDXData* const bank = AudioIDXData::Create("audio", nullptr);
    AudioSetUp();
    AudioLoadSystem(&quiet_master);
    AudioDevice* const device = AudioOpenDevice(-1, nullptr);
    AudioDeviceCreateChannels(device, AUDIO_EVENT_POOL + 10);
    if (bank == nullptr || device == nullptr || AudioEventSetUp(device, bank) != 1) {
        state.SkipWithError("no events");
        return;
    }
    std::vector<AudioEventType*> types;
    for (int t = 0; t < 40; ++t) {
        AudioEventType* type = AudioEventTypeFind(("Type" + std::to_string(t)).c_str());
        AudioEventTypeAddSample(type, ("s" + std::to_string(t % 8)).c_str());
        AudioEventTypeSetLimit(type, 0);
        AudioEventTypeSetPriority(type, t % 5);
        types.push_back(type);
    }
    for (int i = 0; i < AUDIO_EVENT_POOL; ++i) {
        AudioEvent* e = AudioEventCreate(types[size_t(i % 40)]);
        AudioEventSetVolume(e, 0x1000 + (i * 977) % 0x3000);
    }
    // Channels taken and samples started: every event plays from here on.
    AudioServiceAllEvents();
    AudioServiceAllEvents();
    int playing = 0;
    for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n))
        if (reinterpret_cast<AudioEvent*>(n)->state == AUDIO_STATE_PLAYING) ++playing;
    ListNode one_list;
    long passes = 0;
    long allocations = 0;
    bench::Side_By_Side(
        state, double(AUDIO_EVENT_POOL),
        [&] {
            long const before = bench::Allocation_Count();
            AudioServiceAllEvents();
            allocations += bench::Allocation_Count() - before;
            ++passes;
        },
        [&] {
            ListInit(&one_list);
            for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n)) {
                auto* e = reinterpret_cast<AudioEvent*>(n);
                AudioAttribsUpdate(&e->attribs);
                ListNodeInsert(&one_list, &e->typeNode);
            }
        },
        "Mevents");
    state.counters["allocations_per_pass"] = double(allocations) / double(passes > 0 ? passes : 1);
    state.counters["events_playing"] = playing;
    state.counters["events_alive"] = AudioEventsCount;
    AudioEventCloseDown();
    bank->Destroy();
    AudioCloseDown();
}
BENCHMARK(audio_events_pass);

} // namespace

BENCHMARK_MAIN();
