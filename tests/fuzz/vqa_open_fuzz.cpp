// Opens arbitrary bytes as a VQA movie through a memory stream, with a configuration chosen by
// the first byte, places its image and closes it: every input opens or fails cleanly, and every
// block the player asked for is given back.
#include <cstdlib>
#include <map>

#include "movies/vqaplay.h"
#include "tests/fixtures/vqa_writer.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

#ifndef TV2_FUZZ_SEED_WRITER
std::map<void*, int>* live_blocks = nullptr;
tv2test::VqaMemoryFile* movie_file = nullptr;

void* counted_memory(_VQAHandle*, int code, void* pointer, int size) {
    if (code == VQAMEM_ALLOC) {
        void* block = std::malloc(size_t(size));
        if (block != nullptr) (*live_blocks)[block] = size;
        return block;
    }
    if (code == VQAMEM_FREE) {
        if (live_blocks->erase(pointer) != 1) std::abort(); // freed twice, or never given
        std::free(pointer);
    }
    if (code == VQAMEM_FREESPACE) *static_cast<int*>(pointer) = -1;
    return nullptr;
}

int memory_stream(_VQAHandle*, int code, void* pointer, int value) {
    return movie_file->call(code, pointer, value);
}

unsigned no_time(_VQAHandle*) {
    return 0;
}

int quiet_audio(_VQAHandle*, int, void*, int) {
    return -1;
}
#endif

// The first byte: bits 0 to 2 the frame buffers less one, bit 3 loops, bit 4 the loop cache,
// bit 5 sound with an audio hook, bit 6 the alternate track and half size, bit 7 a computed
// codebook count and buffered drawing with key colours.
std::vector<uint8_t> with_options(uint8_t options, const std::vector<uint8_t>& movie) {
    std::vector<uint8_t> input{options};
    input.insert(input.end(), movie.begin(), movie.end());
    return input;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t const options = data[0];
    std::map<void*, int> blocks;
    tv2test::VqaMemoryFile file;
    file.bytes.assign(data + 1, data + size);
    live_blocks = &blocks;
    movie_file = &file;

    _VQAConfig config;
    VQA_DefaultConfig(&config);
    config.StreamHook = memory_stream;
    config.MemoryHook = counted_memory;
    config.TimerHook = no_time;
    config.TimerTicks = 60;
    config.FrameBuffers = (options & 7) + 1;
    config.PlayOptions = (options & 0x08 ? VQAOPTB_LOOPS : 0u) | (options & 0x10 ? VQAOPTB_LOOPCACHE : 0u) |
                         (options & 0x20 ? VQAOPTB_AUDIO : 0u) | (options & 0x40 ? VQAOPTB_ALTAUDIO : 0u);
    if (options & 0x20) config.AudioHook = quiet_audio;
    if (options & 0x80) config.CodebookBuffers = 0;
    config.DrawOptions =
        (options & 0x80 ? VQACFGB_BUFFER | VQACFGB_KEY : 0u) | (options & 0x40 ? VQACFGB_HALF : 0u);

    _VQAHandle* handle = nullptr;
    int const result = VQA_Open("FUZZ.VQA", &config, &handle);
    if (result != VQAERR_NONE) {
        if (handle != nullptr || !blocks.empty() || file.closes != file.opens) std::abort();
        return 0;
    }
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (handle->MemoryUsed <= 0) std::abort();
    VQA_Configure_Buffer(vqap);
    VQA_LargestLoop(vqap, int64_t(file.bytes.size()));
    VQA_NumFramesWithPalettes(handle);
    VQA_Close(handle);
    if (!blocks.empty() || file.closes != 1) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::Bytes;
    using tv2test::VqaHeader;
    using tv2test::VqaWriter;
    FuzzSeeds seeds;
    auto add = [&](VqaHeader h, int frames, auto&& head) {
        h.frames = uint16_t(frames);
        VqaWriter w(h);
        w.vqhd();
        head(w);
        for (int i = 0; i < frames; ++i) w.plain_frame(i % 3 == 0);
        for (uint8_t options : {0x00, 0x2D, 0x5A, 0x9F, 0xFF})
            seeds.push_back(with_options(options, w.bytes()));
    };
    VqaHeader small;
    small.width = 64;
    small.height = 32;
    add(small, 3, [](VqaWriter&) {});
    VqaHeader sound = small;
    sound.flags = VQAHDB_AUDIO | VQAHDB_ALTAUDIO | VQAHDB_TRANSPARENT;
    sound.alt_rate = 11025;
    sound.alt_channels = 2;
    sound.alt_bits = 16;
    add(sound, 4, [](VqaWriter& w) {
        w.chunk("LINF", tv2test::vqa_linf(1, {{1, 2}, {0, 3}})).chunk("CLIP", tv2test::vqa_clip(60, 30));
    });
    VqaHeader grouped = small;
    grouped.group = 0;
    grouped.version = 3;
    grouped.max_pointers = 4;
    grouped.colour_mode = 4;
    add(grouped, 8, [](VqaWriter& w) {
        w.chunk("CINF", tv2test::vqa_cinf(2, 4, {{0, 100}, {4, 100}}))
            .chunk("PINF", tv2test::vqa_pinf({0, 3, 6}))
            .chunk("LINF", tv2test::vqa_linf(1, {{4, 7}}))
            .chunk("MFCI", tv2test::vqa_mfci({{1, "AAAA"}, {5, "AAAA"}}, {{"AAAA", 3, 33}, {"BBBB", 0, 4}}))
            .chunk("MSCI", tv2test::vqa_msci({{"CCCC", 9}}))
            .chunk("ZZZZ", Bytes(3, 1));
    });
    VqaHeader half = small;
    half.block_height = 2;
    half.version = 1;
    half.flags = VQAHDB_AUDIO;
    add(half, 2, [](VqaWriter&) {});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using tv2test::Bytes;
    using tv2test::VqaHeader;
    using tv2test::VqaWriter;
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    // The largest frame index, for frames the file does not hold.
    {
        VqaHeader h;
        h.frames = 0xFFFF;
        VqaWriter w(h);
        w.vqhd().index_entries(0xFFFF);
        growths.push_back({"index: every frame", with_options(0x1F, w.bytes())});
    }
    // Loops and custom chunk occurrences as many as the bytes hold, all of one type.
    {
        VqaHeader h;
        h.frames = 0xFFFF;
        std::vector<std::pair<uint16_t, uint16_t>> loops;
        for (size_t i = 0; i < n / 16 && i < 0xFFFF; ++i) loops.push_back({uint16_t(i), uint16_t(i + 3)});
        std::vector<std::pair<uint32_t, std::string>> occurrences;
        for (size_t i = 0; i < n / 48; ++i) occurrences.push_back({uint32_t(i % 0xFFFF), "AAAA"});
        VqaWriter w(h);
        w.vqhd()
            .chunk("LINF", tv2test::vqa_linf(1, loops))
            .chunk("MFCI", tv2test::vqa_mfci(occurrences, {{"AAAA", 200, 16}}));
        w.plain_frame();
        growths.push_back({"loops: many loops over many occurrences", with_options(0x1F, w.bytes())});
    }
    // Per-frame custom chunk types as many as the bytes hold.
    {
        VqaHeader h;
        std::vector<std::pair<std::string, uint32_t>> types(n / 20, {"CCCC", 64});
        VqaWriter w(h);
        w.vqhd().chunk("MSCI", tv2test::vqa_msci(types));
        w.plain_frame();
        growths.push_back({"custom: per-frame types", with_options(0x07, w.bytes())});
    }
    return growths;
}

// Per-frame custom rings hold a slot of each type per frame buffer.
extern const FuzzBound tv2_fuzz_bound = {64.0, size_t{64} << 20};
