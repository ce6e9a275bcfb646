// The DirectSound driver's fill: ten seconds of 22,050 Hz 16-bit stereo PCM beside memcpy of the
// same bytes, and ten seconds of IMA ADPCM mono beside the movie codec decoding as much.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "mxaudio/audiodsd.h"
#include "winport/native/sos_codec.h"

HWND MainWindow = nullptr;

namespace {

constexpr int RATE = 22050;
constexpr int SECONDS = 10;

struct Rig {
    Rig() {
        bench::QuietStderr quiet;
        AudioSetUp();
        AudioLoadSystem(AudioSystemDSD);
        AudioFormat f{};
        f.kind = 4;
        f.rate = RATE;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        device = AudioOpenDevice(-1, &f);
        driverThread.serviced = nullptr;
        channel = AudioDeviceCreateChannel(device);
    }
    ~Rig() { AudioCloseDown(); }
    Rig(Rig const&) = delete;
    Rig& operator=(Rig const&) = delete;
    // Starts the sample and fills the ring frame by frame until all of it is written.
    void Play_Through(AudioSample* sample) {
        AudioChannelSetSample(channel, sample);
        AudioChannelStart(channel);
        auto* const d = static_cast<AudioDriverChannel*>(channel->driverData);
        while (d->blockLeft != -1 || d->decodePending) AUD_fill_buffer(d, int(d->frameSize));
        AudioChannelStop(channel);
    }
    AudioDevice* device = nullptr;
    AudioChannel* channel = nullptr;
};

AudioSample Sample_Of(std::vector<uint8_t>& bytes, AudioFormat* format) {
    AudioSample s{};
    AudioSampleInit(&s);
    s.data = bytes.data();
    s.bytes = int32_t(bytes.size());
    s.format = format;
    return s;
}

void Fill_Pcm(benchmark::State& state) {
    Rig rig;
    AudioFormat f{4, 0, RATE, 2, 2, 0, 0};
    AudioFormatUpdate(&f);
    std::vector<uint8_t> bytes(size_t(RATE) * 4 * SECONDS);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    AudioSample sample = Sample_Of(bytes, &f);
    std::vector<uint8_t> copy(bytes.size());
    bench::Side_By_Side(
        state, double(bytes.size()), [&] { rig.Play_Through(&sample); },
        [&] {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(Fill_Pcm)->Unit(benchmark::kMillisecond);

void Fill_Ima(benchmark::State& state) {
    Rig rig;
    constexpr unsigned BLOCK = 512;
    AudioFormat f{4, 1, RATE, 1, 2, 0, BLOCK};
    AudioFormatUpdate(&f);
    // Blocks of varied codes after a header of predictor 0, step index 20.
    size_t const blocks = size_t(RATE) * SECONDS / (2 * (BLOCK - 4) + 1) + 1;
    std::vector<uint8_t> bytes(blocks * BLOCK);
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* const p = &bytes[b * BLOCK];
        p[2] = 20;
        for (unsigned i = 4; i < BLOCK; ++i) p[i] = uint8_t((i * 29 + b) ^ 0x5A);
    }
    AudioSample sample = Sample_Of(bytes, &f);
    // The movie codec decodes as many bytes of 16-bit mono from a quarter as many codes.
    size_t const decoded = blocks * (2 + 4 * (BLOCK - 4));
    std::vector<uint8_t> out(decoded);
    bench::Side_By_Side(
        state, double(decoded), [&] { rig.Play_Through(&sample); },
        [&] {
            SosCodecState s{};
            VQA_sosCODECInitStream(&s);
            tv2port::sos_decompress(bytes.data(), bytes.size(), out.data(), out.size(), 16, 1,
                                    uint32_t(decoded & ~size_t(3)), &s);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(Fill_Ima)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
