// Arbitrary bytes as a WAV file on disk, played by a streamer through its ring into the DirectSound
// driver and the mixer for about a second: every play starts or is refused cleanly, and every
// piece handed to the channel lies inside the ring and is at most two driver frames long.
#include <cstdlib>
#include <string>
#include <vector>

#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/ima_adpcm.h"
#include "tests/fixtures/wav_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/dsound/mixer.h"
#include "winuser.h"

// The audio library opens its device on the game's main window, which the target alone does
// without; weak, so that the replay program, which links the game, keeps the game's own.
__attribute__((weak)) HWND MainWindow = nullptr;

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

constexpr int PASS_FRAMES = 1455;
constexpr int PASSES = 32;

struct Player {
    tv2test::GameTree* tree;
    AudioDevice* device;
    AudioStreamer* streamer;
};

Player& Fuzz_Player() {
    static Player player = [] {
        tv2test::prefer_memory_folders();
        Player p{};
        p.tree = new tv2test::GameTree;
        AudioSetUp();
        AudioLoadSystem(AudioSystemDSD);
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        p.device = AudioOpenDevice(-1, &f);
        if (p.device == nullptr) std::abort();
        // The passes run here, the driver's and the streamer thread's alike.
        driverThread.serviced = nullptr;
        if (AudioDeviceCreateChannels(p.device, 2) != 2) std::abort();
        if (!AudioStreamerInit()) std::abort();
        thread.quit = 1;
        SetEvent(threadWake);
        while (!thread.exited) Sleep(0);
        WaitForSingleObject(threadHandle, 5000);
        CloseHandle(threadHandle);
        threadCreated = 0;
        p.streamer = AudioStreamerCreate(p.device, 7000);
        if (p.streamer == nullptr) std::abort();
        // The threads end with the program.
        std::atexit([] {
            AudioStreamerDeinit();
            AudioCloseDown();
        });
        return p;
    }();
    return player;
}

void Check_Piece(AudioStreamer* s) {
    AudioChannel* const c = s->channel;
    if (c->frameBytes < 0 || c->frameBytes > s->frameSize) std::abort();
    if (c->frameBytes == 0 || s->readAccess == nullptr || s->readAccess->sbuffer == nullptr) return;
    uint8_t const* const ring = s->readAccess->sbuffer->data;
    int const size = s->readAccess->sbuffer->size;
    if (c->data < ring || c->data + c->frameBytes > ring + size) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Player& p = Fuzz_Player();
    p.tree->data_file("fuzz.wav", std::string(reinterpret_cast<char const*>(data), size));
    AudioStreamer* const s = p.streamer;
    if (AudioStreamerPlayWAV(s, "fuzz.wav", 0) != 1) {
        if (AudioStreamerIsPlaying(s) || s->readAccess != nullptr || s->writeAccess != nullptr) std::abort();
        return 0;
    }
    if (s->dataSize < 0 || size_t(s->dataSize) > size || s->bytesLeft < 0 || s->bytesLeft > s->dataSize)
        std::abort();
    std::vector<int16_t> out(2 * PASS_FRAMES);
    for (int i = 0; i < PASSES && AudioStreamerIsPlaying(s); ++i) {
        tv2port::mix(out.data(), PASS_FRAMES);
        AUD_service_device(p.device);
        Check_Piece(s);
        if (i % 30 == 29) AudioStreamerThreadPass();
        if (s->bytesLeft < 0) std::abort();
    }
    AudioStreamerStop(s);
    if (AudioStreamerIsPlaying(s)) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(tv2test::pcm_wav(22050, 2, 16, 200000, true));
    seeds.push_back(tv2test::pcm_wav(11025, 1, 8, 3000));
    seeds.push_back(tv2test::pcm_wav(44100, 2, 16, 400000));
    std::vector<int16_t> tone(2 * 30000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i * 97) % 20000 - 10000);
    seeds.push_back(tv2test::ima_wav(tone, 2, 22050, 1024));
    seeds.push_back(tv2test::ima_wav(tone, 1, 22050, 256));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // A data chunk that fills the input: more than the ring's first fill at the larger scales.
    return {{"sizes: a data chunk of the whole input", tv2test::pcm_wav(22050, 2, 16, uint32_t(n))}};
}
