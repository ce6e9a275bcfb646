// Opens arbitrary bytes as a VQA movie through a memory stream, with a configuration chosen by
// the first byte, places its image, loads every frame, seeks to three frames and loads on, plays
// it on a fake clock one pass at a time, pauses and steps it, and closes it: every input opens or fails cleanly, and every block the player asked for is given
// back. With sound, the audio hook's callbacks run on a second thread, as the game's handler's do.
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "movies/vqaplay.h"
#include "tests/fixtures/codec_fixtures.h"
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

unsigned fake_ticks = 0;
unsigned fake_time(_VQAHandle*) {
    return fake_ticks;
}

// The hook's thread pulls blocks while the sound plays; a stop, pause or close waits for the
// pull under way to end, as the game's handler does under its lock.
struct AudioThread {
    std::mutex gate;
    std::atomic<bool> running{false};
    std::atomic<bool> quit{false};
    uint8_t* last = nullptr; // the block the fill callback handed out, on the hook's thread
    _VQAHandle* handle = nullptr;

    void run() {
        while (!quit) {
            {
                std::lock_guard<std::mutex> hold(gate);
                if (running && handle != nullptr) {
                    last = nullptr;
                    if (VQA_AudioFillCallback(handle) > 0 && last != nullptr)
                        VQA_AudioDoneCallback(handle, last);
                }
            }
            std::this_thread::yield();
        }
    }
};
AudioThread* audio_thread = nullptr;

int threaded_audio(_VQAHandle*, int code, void* pointer, int) {
    switch (code) {
    case VQAAUDIO_START:
        audio_thread->running = true;
        break;
    case VQAAUDIO_PLAY:
        // On the hook's thread, inside the fill callback, which holds the gate.
        audio_thread->last = static_cast<uint8_t*>(pointer);
        break;
    case VQAAUDIO_PAUSE:
    case VQAAUDIO_STOP:
    case VQAAUDIO_CLOSE: {
        std::lock_guard<std::mutex> hold(audio_thread->gate);
        audio_thread->running = false;
        break;
    }
    default:
        break;
    }
    return -1;
}

// The drawing side's part: every loaded frame is taken and its buffer freed.
void Free_Frames(_VQAHandleP* vqap) {
    _VQAFrameNode* node = vqap->Drawer.FirstNode;
    do {
        node->Flags = 0;
        node = node->Next;
    } while (node != vqap->Drawer.FirstNode);
    vqap->Drawer.DrawNode = vqap->LoadNode;
}

// Loads until the movie ends or fails, within a bound of calls.
void Load_On(_VQAHandleP* vqap, int calls) {
    for (int i = 0; i < calls; ++i) {
        int const result = VQA_LoadFrame(vqap, 0);
        if (result == VQAERR_NOBUFFER) {
            Free_Frames(vqap);
        } else if (result == VQAERR_SLEEPING) {
            if (!(vqap->SoundBits & VQAAUDB_PLAYING)) return;
            std::this_thread::yield();
        } else if (result != VQAERR_NONE) {
            return;
        }
    }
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
    config.TimerHook = fake_time;
    config.TimerTicks = 60;
    config.FrameBuffers = (options & 7) + 1;
    config.PlayOptions = (options & 0x08 ? VQAOPTB_LOOPS : 0u) | (options & 0x10 ? VQAOPTB_LOOPCACHE : 0u) |
                         (options & 0x20 ? VQAOPTB_AUDIO : 0u) | (options & 0x40 ? VQAOPTB_ALTAUDIO : 0u);
    if (options & 0x20) config.AudioHook = threaded_audio;
    if (options & 0x80) config.CodebookBuffers = 0;
    config.DrawOptions =
        (options & 0x80 ? VQACFGB_BUFFER | VQACFGB_KEY : 0u) | (options & 0x40 ? VQACFGB_HALF : 0u);

    AudioThread audio;
    audio_thread = &audio;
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

    bool const sound = (vqap->Config.PlayOptions & VQAOPTB_AUDIO) != 0;
    std::thread puller;
    if (sound) {
        audio.handle = handle;
        puller = std::thread([&audio] { audio.run(); });
        VQA_StartAudio(vqap);
    }
    int const calls = 4 * (vqap->FrameCount > 0 ? vqap->FrameCount : 1) + 64;
    Load_On(vqap, calls < 4096 ? calls : 4096);
    // Three seeks, each loading on a little: the middle, the start, and a frame the data picks.
    int const frames = vqap->FrameCount > 0 ? vqap->FrameCount : 1;
    int const picked = size > 2 ? (data[size / 2] | data[size - 1] << 8) % frames : 0;
    for (int frame : {frames / 2, 0, picked}) {
        VQA_SeekFrame(handle, frame);
        Free_Frames(vqap);
        if (sound) VQA_StartAudio(vqap);
        Load_On(vqap, 16);
    }
    // Played from the start on a clock of 4 ticks a pass: one pass at a time, then paused and
    // stepped.
    fake_ticks = 0;
    VQA_SeekFrame(handle, 0);
    for (int pass = 0; pass < 200; ++pass) {
        int const played = VQA_Play(handle, 1, pass % 7 == 3 ? 2 : 0);
        fake_ticks += 4;
        if (played == VQAERR_EOF) break;
    }
    for (int pass = 0; pass < 8; ++pass) VQA_Play(handle, 2, pass % 2 ? 2 : 0);
    VQA_Play(handle, 3, 0);
    if (sound) {
        VQA_StopAudio(vqap);
        audio.quit = true;
        puller.join();
    }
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
    // Frames of every kind of chunk: sound of each form, codebooks whole and in parts, palettes,
    // loop groups, custom chunks and key frames, with a loop to come round.
    auto rich = [&](uint16_t version, uint8_t bits, uint8_t channels) {
        VqaHeader h = small;
        h.version = version;
        h.flags = VQAHDB_AUDIO | VQAHDB_LOOPAUDIO;
        h.bits = bits;
        h.channels = channels;
        h.group = 2;
        h.frames = 8;
        const unsigned pointers = (64 / 4) * (32 / 4) * 2;
        VqaWriter w(h);
        w.vqhd()
            .chunk("LINF", tv2test::vqa_linf(1, {{2, 5}}))
            .chunk("MFCI", tv2test::vqa_mfci({{1, "AAAA"}, {4, "AAAA"}}, {{"AAAA", 3, 7}}))
            .chunk("MSCI", tv2test::vqa_msci({{"CCCC", 5}}));
        const Bytes codebook = tv2test::mixed_data(4100, 3);
        const Bytes packed = tv2test::vqa_lcw(codebook, version);
        for (int f = 0; f < 8; ++f) {
            std::vector<Bytes> chunks;
            if (bits == 16) {
                chunks.push_back(tv2test::vqa_chunk("SN2J", Bytes(12, 0)));
                chunks.push_back(tv2test::vqa_chunk(
                    "SND2", tv2test::vqa_snd2(tv2test::tone(f == 0 ? 6000 : 1470, f), channels)));
            } else if (f % 2 == 0) {
                chunks.push_back(tv2test::vqa_chunk("SND0", tv2test::random_bytes(f == 0 ? 5000 : 1470, f)));
            } else {
                chunks.push_back(
                    tv2test::vqa_chunk("SND1", tv2test::vqa_snd1(tv2test::mixed_data(1470, f), false)));
            }
            if (f == 0) chunks.push_back(tv2test::vqa_chunk("CBFZ", packed));
            size_t const half_part = packed.size() / 2;
            chunks.push_back(tv2test::vqa_chunk(
                "CBPZ", f % 2 == 0 ? Bytes(packed.begin(), packed.begin() + long(half_part))
                                   : Bytes(packed.begin() + long(half_part), packed.end())));
            if (f % 3 == 0)
                chunks.push_back(
                    tv2test::vqa_chunk("CPLZ", tv2test::vqa_lcw(Bytes(768, uint8_t(f)), version)));
            if (f == 1 || f == 4) chunks.push_back(tv2test::vqa_chunk("AAAA", Bytes(7, 0xAA)));
            chunks.push_back(tv2test::vqa_chunk("CCCC", Bytes(f % 5 + 1, 0xCC)));
            if (f == 2) chunks.push_back(tv2test::vqa_chunk("VQFL", tv2test::vqa_chunk("CBFZ", packed)));
            Bytes ptrs(pointers, uint8_t(f));
            chunks.push_back(tv2test::vqa_chunk(f == 4 ? "VQFK" : "VQFR",
                                                tv2test::vqa_chunk("VPTZ", tv2test::vqa_lcw(ptrs, version))));
            w.frame(chunks, f % 3 == 0);
        }
        for (uint8_t options : {0x00, 0x25, 0x3D, 0x7F, 0xBF})
            seeds.push_back(with_options(options, w.bytes()));
    };
    rich(2, 8, 1);
    rich(3, 16, 1);
    rich(3, 16, 2);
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
