// The WAV header reader on arbitrary bytes as a memory file: every input is accepted or refused
// cleanly, and an accepted file's data fits in what follows its position.
#include <cstdlib>
#include <vector>

#include "files/ramfile.h"
#include "mxaudio/audwave.h"
#include "tests/fixtures/wav_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "winuser.h"

// The audio library opens its device on the game's main window, which the target alone does
// without; weak, so that the replay program, which links the game, keeps the game's own.
__attribute__((weak)) HWND MainWindow = nullptr;

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    file.Open(READ);
    AudioFormat format{};
    int data_size = -1;
    int const accepted = AudioFormatReadWaveFile(&file, &format, &data_size);
    int const position = file.Seek(0, SEEK_CURRENT);
    if (data_size < 0 || data_size > int(size)) std::abort();
    if (accepted) {
        if (position < 0 || int64_t(position) + data_size > int64_t(size)) std::abort();
        if (format.channels != 1 && format.channels != 2) std::abort();
        if (format.rate <= 0 || format.rate > 192000 || format.bytesPerSecond <= 0) std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::wav_file;
    using tv2test::wav_format_record;
    FuzzSeeds seeds;
    seeds.push_back(tv2test::pcm_wav(22050, 2, 16, 256, true));
    seeds.push_back(tv2test::pcm_wav(11025, 1, 8, 64));
    seeds.push_back(wav_file({{"fmt ", wav_format_record(0x11, 1, 22050, 512, 4, 20)},
                              {"fact", {0, 1, 0, 0}},
                              {"data", std::vector<uint8_t>(512, 0x88)}}));
    seeds.push_back(wav_file({{"data", {1, 2, 3, 4}}, {"fmt ", wav_format_record(1, 1, 8000, 2, 16, 16)}}));
    seeds.push_back(
        wav_file({{"fmt ", wav_format_record(1, 2, 44100, 4, 16)}, {"data", {1, 2, 3, 4}, 1000000}}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // Empty chunks one after another, then the format and the data.
    std::vector<uint8_t> chunks =
        fuzz_growth::repeated(tv2test::wav_file({}), {'j', 'u', 'n', 'k', 0, 0, 0, 0}, n);
    std::vector<uint8_t> const tail =
        tv2test::wav_file({{"fmt ", tv2test::wav_format_record(1, 1, 8000, 1, 8)}, {"data", {1, 2}}});
    chunks.insert(chunks.end(), tail.begin() + 12, tail.end());
    // A format chunk as long as the input.
    std::vector<uint8_t> long_fmt = tv2test::wav_file(
        {{"fmt ", tv2test::wav_format_record(1, 1, 8000, 1, 8, unsigned(n))}, {"data", {1}}});
    return {{"counts: empty chunks before the data", chunks},
            {"sizes: a format chunk of the whole input", long_fmt}};
}
