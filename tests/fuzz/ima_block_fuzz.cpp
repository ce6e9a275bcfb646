// Arbitrary bytes as one IMA ADPCM sample played through the DirectSound driver's fill into its
// ring: the channel count and block size come from the first bytes, the rest is the sample.
#include <cstdlib>
#include <vector>

#include "mxaudio/audiodsd.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fuzz/fuzz_target.h"

// The game's main window, which the target alone does without; weak, so that the replay program,
// which links the game, keeps the game's own.
__attribute__((weak)) HWND MainWindow = nullptr;

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

AudioChannel* Fuzz_Channel() {
    static AudioChannel* channel = [] {
        AudioSetUp();
        AudioLoadSystem(AudioSystemDSD);
        // The service thread ends with the program.
        std::atexit(AudioCloseDown);
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        AudioDevice* const device = AudioOpenDevice(-1, &f);
        if (device == nullptr) std::abort();
        // The fills run here, not on the service thread.
        driverThread.serviced = nullptr;
        return AudioDeviceCreateChannel(device);
    }();
    return channel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    AudioChannel* const c = Fuzz_Channel();
    std::vector<uint8_t> bytes(data + 3, data + size);
    AudioFormat format{};
    format.kind = 4;
    format.compression = 1;
    format.rate = 22050;
    format.channels = 1 + (data[0] & 1);
    format.bytesPerSample = 2;
    format.blockSize = uint32_t(data[1] | data[2] << 8);
    AudioFormatUpdate(&format);
    AudioSample sample{};
    AudioSampleInit(&sample);
    sample.data = bytes.empty() ? nullptr : bytes.data();
    sample.bytes = int32_t(bytes.size());
    sample.format = &format;
    AudioChannelSetSample(c, &sample);
    if (AudioChannelStart(c) == 0) {
        auto* const d = static_cast<AudioDriverChannel*>(c->driverData);
        // Until the sample has run out and the decoder is empty, or a block fails.
        for (int i = 0; i < 4096 && (d->blockLeft != -1 || d->decodePending); ++i)
            if (!AUD_fill_buffer(d, int(d->frameSize))) break;
        if (d->queued < 0 && d->blockLeft > 0) std::abort();
    }
    AudioChannelStop(c);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (unsigned channels : {1u, 2u}) {
        for (unsigned block : {256u, 512u, 1024u}) {
            std::vector<uint8_t> s = {uint8_t(channels - 1), uint8_t(block), uint8_t(block >> 8)};
            for (int b = 0; b < 3; ++b) {
                for (unsigned c = 0; c < channels; ++c) {
                    s.push_back(uint8_t(b * 40));
                    s.push_back(0);
                    s.push_back(uint8_t(b * 20));
                    s.push_back(0);
                }
                for (unsigned i = 4 * channels; i < block; ++i) s.push_back(uint8_t(i * 37 + unsigned(b)));
            }
            seeds.push_back(s);
        }
    }
    // A step index of 89, and a block that does not end on a whole group.
    seeds.push_back({0, 8, 0, 0, 0, 89, 0, 1, 2, 3, 4});
    seeds.push_back({0, 9, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // The largest block, over the whole input.
    std::vector<uint8_t> big = fuzz_growth::repeated({0, 0xFF, 0xFF, 0, 0, 10, 0}, {0x17, 0x71}, n);
    // Many small blocks.
    std::vector<uint8_t> small =
        fuzz_growth::repeated({1, 16, 0}, {0, 0, 5, 0, 0, 0, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8}, n);
    return {{"sizes: one block of 65,535 bytes", big}, {"counts: blocks of 16 bytes", small}};
}
