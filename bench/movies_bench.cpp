// Movie benchmarks: the subtitle control file parsed against reading its bytes, frame animation
// deltas and Bink video frames decoded and converted against copies of as many bytes, a sound
// packet decoded against the inverse DCT summed term by term, a VQA movie opened against
// copying its header bytes and allocating its blocks, and a VQA movie loaded whole with its sound
// against reading its bytes through the same stream hook, and a VQA movie played frame-paced
// against copying as many decoded frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "files/ramfile.h"
#include "files/straw.h"
#include "movies/animfile.h"
#include "movies/subtitle.h"
#include "movies/vqaplay.h"
#include "tests/fixtures/anim_writer.h"
#include "tests/fixtures/codec_fixtures.h"
#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/subtitle_files.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/vq_forms.h"
#include "tests/fixtures/vqa_writer.h"
#include "winport/bink/bink_audio.h"
#include "winport/bink/bink_tables.h"
#include "winport/bink/bink_video.h"
#include "winport/core/paths.h"

namespace {

// 2,000 lines: the movie's section among others, with comments and captions of every token.
std::string Control_File() {
    std::string text = "; generated\n";
    for (int movie = 0; movie < 4; movie++) {
        text += "BeginMovie MOVIE" + std::to_string(movie) + "\n";
        for (int i = 0; i < 498; i++) {
            if (i % 50 == 0) {
                text += "; scene " + std::to_string(i) + "\n";
                continue;
            }
            text += "<Time=00:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50) +
                    ":50, Duration=00:00:04:00, Position=" + std::to_string(1 + i % 15) +
                    ":center, Color=255:" + std::to_string(i % 256) + ":64, Text=\"Caption number " +
                    std::to_string(i) + ", spoken\">\n";
        }
        text += "EndMovie\n";
    }
    return fixtures::subtitle_file(text);
}

// The parse of the last movie's section, its subtitles deleted again; the count of subtitles read.
int Parse(std::string const& bytes) {
    RAMFileClass file(const_cast<char*>(bytes.data()), int(bytes.size()));
    FileStraw from(file);
    CacheStraw ahead;
    ahead.Get_From(from);
    SubTitleParserClass parser(ahead);
    DynamicVectorClass<SubTitle*>* list = parser.Get_Sub_Titles("MOVIE3");
    int const parsed = list != nullptr ? list->Count() : 0;
    if (list != nullptr) {
        for (int i = 0; i < list->Count(); i++) delete (*list)[i];
        delete list;
    }
    return parsed;
}

// Beside the parser's own reads alone: the same straws, two bytes at a time.
void BM_SubtitleParse(benchmark::State& state) {
    std::string const bytes = Control_File();
    int parsed = 0;
    auto reference = [&] {
        RAMFileClass file(const_cast<char*>(bytes.data()), int(bytes.size()));
        FileStraw from(file);
        CacheStraw ahead;
        ahead.Get_From(from);
        unsigned char pair[2];
        long total = 0;
        while (ahead.Get(pair, 2) == 2) total += pair[0];
        benchmark::DoNotOptimize(total);
    };
    bench::Side_By_Side(
        state, double(bytes.size()), [&] { parsed = Parse(bytes); }, reference);
    state.counters["subtitles"] = parsed;
}
BENCHMARK(BM_SubtitleParse)->Unit(benchmark::kMicrosecond);

// Beside the file's bytes read through the file straw in blocks: no parser's steps at all.
void BM_SubtitleParseAgainstBlockRead(benchmark::State& state) {
    std::string const bytes = Control_File();
    auto reference = [&] {
        RAMFileClass file(const_cast<char*>(bytes.data()), int(bytes.size()));
        FileStraw from(file);
        char block[4096];
        long total = 0;
        for (int got; (got = from.Get(block, sizeof block)) > 0;) total += got;
        benchmark::DoNotOptimize(total);
    };
    bench::Side_By_Side(
        state, double(bytes.size()), [&] { Parse(bytes); }, reference);
}
BENCHMARK(BM_SubtitleParseAgainstBlockRead)->Unit(benchmark::kMicrosecond);

// A delta record that copies all 64,000 pixels in long copies, beside a memcpy of as many bytes.
void BM_AnimDeltaCopy(benchmark::State& state) {
    fixtures::AnimFrame before(64000, 0);
    fixtures::AnimFrame after(64000);
    for (size_t i = 0; i < after.size(); i++) after[i] = uint8_t(1 + i % 251);
    // Changed everywhere and never four alike: one run of long copies of 16,383 pixels.
    std::vector<uint8_t> const record = fixtures::anim_delta(before, after, 3);
    std::vector<uint8_t> frame(64000);
    std::vector<uint8_t> copy(64000);
    auto ours = [&] {
        AnimFile::Decode_Frame(record.data(), int(record.size()), frame.data(), int(frame.size()));
        benchmark::DoNotOptimize(frame.data());
    };
    auto reference = [&] {
        std::memcpy(copy.data(), after.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    };
    bench::Side_By_Side(state, 64000.0, ours, reference);
    state.counters["record_bytes"] = double(record.size());
}
BENCHMARK(BM_AnimDeltaCopy)->Unit(benchmark::kMicrosecond);

// The generated tables, loaded once for the Bink benchmarks.
bool Bink_Tables() {
    static const bool loaded = [] {
        tv2test::TempDir dir;
        dir.write("BINKW32.DLL",
                  tv2test::bink_library_image(tv2test::bink_table_set(), tv2test::bink_layout_at(4096)));
        tv2port::set_data_dir(dir.path().c_str());
        return tv2port::bink::load_tables();
    }();
    return loaded;
}

// A 640 x 400 frame: the simple kinds (fill, pattern, run, motion) by turns, or intra blocks.
tv2test::BinkFramePlan Bink_Frame(bool intra) {
    using tv2test::BinkKind;
    tv2test::BinkFramePlan plan;
    plan.width = 640;
    plan.height = 400;
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int p = 0; p < 3; ++p) {
        const int bw = tv2test::bink_blocks_across(640, p), bh = tv2test::bink_blocks_down(400, p);
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                tv2test::BinkBlock b;
                if (intra) {
                    b.kind = BinkKind::intra;
                    b.q = next(4);
                    b.dc = 200 + next(800);
                    for (int i = 0; i < 8; ++i) b.coefficients[1 + next(63)] = next(64) - 32;
                } else {
                    const BinkKind kinds[] = {BinkKind::fill, BinkKind::pattern, BinkKind::run,
                                              BinkKind::motion};
                    b.kind = kinds[(bx + by) % 4];
                    b.colour = uint8_t(next(256));
                    b.colour1 = uint8_t(next(256));
                    for (uint8_t& r : b.rows) r = uint8_t(next(256));
                    b.pattern = next(16);
                    for (int i = 0; i < 64; i += 8)
                        b.runs.push_back({8, next(2) == 0, std::vector<uint8_t>(1, uint8_t(next(256)))});
                    for (auto& run : b.runs)
                        if (!run.one_colour) run.colours.assign(8, uint8_t(next(256)));
                    b.dx = bx > 0 ? -next(8) : next(8);
                    b.dy = by > 0 ? -next(8) : next(8);
                }
                plan.planes[p].blocks.push_back(b);
            }
        }
    }
    return plan;
}

// Decoding a frame and converting the picture to 5-6-5, beside a memcpy of its three planes.
void Bink_Decode(benchmark::State& state, bool intra) {
    if (!Bink_Tables()) {
        state.SkipWithError("no Bink tables");
        return;
    }
    const std::vector<uint8_t> frame =
        tv2test::bink_video_frame(tv2test::bink_table_set(), Bink_Frame(intra));
    std::unique_ptr<tv2port::BinkVideo> video = tv2port::bink_video_open(640, 400);
    std::vector<uint8_t> picture(640 * 400 * 2);
    const size_t planes = 640 * 400 + 2 * 320 * 200;
    std::vector<uint8_t> from(planes, 7), to(planes);
    bool good = true;
    auto ours = [&] {
        good = tv2port::bink_video_decode(video.get(), frame.data(), frame.size()) && good;
        tv2port::bink_video_copy_565(video.get(), picture.data(), 640 * 2, 400, 0, 0);
        benchmark::DoNotOptimize(picture.data());
    };
    auto reference = [&] {
        std::memcpy(to.data(), from.data(), planes);
        benchmark::DoNotOptimize(to.data());
    };
    bench::Side_By_Side(state, double(planes), ours, reference);
    if (!good) state.SkipWithError("the frame did not decode");
    state.counters["frame_bytes"] = double(frame.size());
}

void BM_BinkSimpleKinds(benchmark::State& state) {
    Bink_Decode(state, false);
}
BENCHMARK(BM_BinkSimpleKinds)->Unit(benchmark::kMicrosecond);

void BM_BinkIntraBlocks(benchmark::State& state) {
    Bink_Decode(state, true);
}
BENCHMARK(BM_BinkIntraBlocks)->Unit(benchmark::kMicrosecond);

// What any decoder of this format must do on a frame, beside the same memcpy: the newest picture
// converted once, after `work` filled the planes of the decoder given.
template <class Work> void Bink_Floor(benchmark::State& state, Work work) {
    std::unique_ptr<tv2port::BinkVideo> video = tv2port::bink_video_open(640, 400);
    video->has_frame = true;
    std::vector<uint8_t> picture(640 * 400 * 2);
    const size_t planes = 640 * 400 + 2 * 320 * 200;
    std::vector<uint8_t> from(planes, 7), to(planes);
    auto ours = [&] {
        work(*video);
        tv2port::bink_video_copy_565(video.get(), picture.data(), 640 * 2, 400, 0, 0);
        benchmark::DoNotOptimize(picture.data());
    };
    auto reference = [&] {
        std::memcpy(to.data(), from.data(), planes);
        benchmark::DoNotOptimize(to.data());
    };
    bench::Side_By_Side(state, double(planes), ours, reference);
}

// The simple-kinds frame's floor: one look-up per prefix-coded symbol the frame holds, in the
// decoder's own tables, each at the bit where the previous code ended (the codes alone, packed),
// then each plane byte written once.
void BM_BinkSimpleKindsFloor(benchmark::State& state) {
    if (!Bink_Tables()) {
        state.SkipWithError("no Bink tables");
        return;
    }
    const auto& set = tv2test::bink_table_set();
    std::vector<tv2test::BinkSymbolWritten> symbols;
    tv2test::bink_video_frame(set, Bink_Frame(false), &symbols);
    std::vector<uint8_t> codes(symbols.size() + 16, 0);
    std::vector<const uint8_t*> rows;
    uint64_t at = 0;
    for (const auto& sym : symbols) {
        const uint32_t word = set.codes[sym.table][sym.code];
        for (int i = 0; i < set.lengths[sym.table][sym.code]; ++i, ++at)
            codes[at >> 3] |= uint8_t(((word >> i) & 1) << (at & 7));
        rows.push_back(tv2port::bink::symbol_lookup[sym.table]);
    }
    Bink_Floor(state, [&](tv2port::BinkVideo& v) {
        uint64_t position = 0, cache = 0;
        int left = 0;
        uint32_t sum = 0;
        for (const uint8_t* row : rows) {
            if (left < 8) {
                std::memcpy(&cache, codes.data() + (position >> 3), 8);
                cache >>= position & 7;
                left = 64 - int(position & 7);
            }
            const uint8_t e = row[cache & 0xFF];
            cache >>= e >> 4;
            left -= e >> 4;
            position += e >> 4;
            sum += e & 15;
        }
        for (auto& plane : v.planes[v.cur])
            std::memset(plane.pixels.data(), int(sum & 0xFF), plane.pixels.size());
    });
    state.counters["symbols"] = double(symbols.size());
}
BENCHMARK(BM_BinkSimpleKindsFloor)->Unit(benchmark::kMicrosecond);

// The intra frame's floor: each of the frame's bytes looked at once, in order, each step
// depending on the last (what a block's bits mean depends on the bits before them); then each
// block's inverse transform and its 64 pixels written once.
void BM_BinkIntraBlocksFloor(benchmark::State& state) {
    if (!Bink_Tables()) {
        state.SkipWithError("no Bink tables");
        return;
    }
    const tv2test::BinkFramePlan plan = Bink_Frame(true);
    const std::vector<uint8_t> frame = tv2test::bink_video_frame(tv2test::bink_table_set(), plan);
    uint8_t step[256];
    for (int i = 0; i < 256; ++i) step[i] = uint8_t(i * 37 + 11);
    Bink_Floor(state, [&](tv2port::BinkVideo& v) {
        uint8_t state_byte = 0;
        for (uint8_t byte : frame) state_byte = step[state_byte ^ byte];
        for (int p = 0; p < 3; ++p) {
            tv2port::BinkPlane& plane = v.planes[v.cur][p];
            const int bw = tv2test::bink_blocks_across(640, p);
            const auto& blocks = plan.planes[p].blocks;
            for (size_t i = 0; i < blocks.size(); ++i) {
                int32_t in[64], out[64];
                std::memcpy(in, blocks[i].coefficients, sizeof in);
                in[0] = blocks[i].dc + state_byte;
                tv2port::bink::inverse_dct(in, out);
                uint8_t* dst = plane.pixels.data() + size_t(8 * (int(i) / bw)) * size_t(plane.stride) +
                               size_t(8 * (int(i) % bw));
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c)
                        dst[r * plane.stride + c] = uint8_t(std::clamp(out[r * 8 + c], 0, 255));
            }
        }
    });
}
BENCHMARK(BM_BinkIntraBlocksFloor)->Unit(benchmark::kMicrosecond);

// A 22050 Hz mono DCT packet of 8 blocks, each with a coefficient in every fourth place.
std::vector<uint8_t> Audio_Packet() {
    tv2test::BinkAudioFormat f;
    std::vector<tv2test::BinkAudioBlock> blocks;
    for (int b = 0; b < 8; ++b) {
        tv2test::BinkAudioChannel ch;
        ch.head[0] = 4;
        ch.band_quant.assign(23, 3);
        ch.values.assign(1022, 0);
        for (int i = b; i < 1022; i += 4) ch.values[size_t(i)] = (i % 7) - 3;
        blocks.push_back({{ch}});
    }
    return tv2test::bink_audio_packet(f, blocks);
}

void BM_BinkAudioPacketAgainstDirectSum(benchmark::State& state) {
    const std::vector<uint8_t> packet = Audio_Packet();
    tv2port::BinkAudio audio;
    audio.init(22050, 0x1000, false);
    std::vector<int16_t> samples;
    // The same 8 blocks of 1024 coefficients through x[n] = c0 + sum c_k cos(pi k (2n + 1) / 2N).
    std::vector<float> coefficients(1024);
    for (int i = 0; i < 1024; ++i) coefficients[size_t(i)] = float((i % 7) - 3);
    std::vector<float> out(1024);
    bench::Side_By_Side(
        state, 8 * 960,
        [&] {
            samples.clear();
            audio.packet(packet.data(), packet.size(), samples);
            benchmark::DoNotOptimize(samples.data());
        },
        [&] {
            for (int b = 0; b < 8; ++b) {
                for (int n = 0; n < 1024; ++n) {
                    double sum = coefficients[0];
                    for (int k = 1; k < 1024; ++k)
                        sum +=
                            coefficients[size_t(k)] * std::cos(std::numbers::pi * k * (2.0 * n + 1) / 2048.0);
                    out[size_t(n)] = float(sum);
                }
                benchmark::DoNotOptimize(out.data());
            }
        },
        "Msamples");
}
BENCHMARK(BM_BinkAudioPacketAgainstDirectSum)->Unit(benchmark::kMillisecond);

tv2test::VqaMemoryFile* Bench_Movie = nullptr;
std::vector<int>* Bench_Blocks = nullptr;

int Bench_Stream(_VQAHandle*, int code, void* pointer, int value) {
    return Bench_Movie->call(code, pointer, value);
}

void* Bench_Memory(_VQAHandle* handle, int code, void* pointer, int size) {
    if (code == VQAMEM_ALLOC && Bench_Blocks != nullptr) Bench_Blocks->push_back(size);
    return VQA_Memory_Handler(handle, code, pointer, size);
}

unsigned Bench_Timer(_VQAHandle*) {
    return 0;
}

// A 640 x 400 movie of 300 frames with groups, palettes and loops, opened with 14 frame buffers
// and closed; beside copying the bytes the open reads and allocating and freeing the same blocks.
void BM_VqaOpen(benchmark::State& state) {
    tv2test::VqaHeader h;
    h.width = 640;
    h.height = 400;
    h.frames = 300;
    h.group = 0;
    h.version = 3;
    tv2test::VqaWriter w(h);
    std::vector<std::pair<uint16_t, uint32_t>> groups;
    std::vector<uint16_t> palettes;
    for (uint16_t f = 0; f < 300; f += 8) groups.push_back({f, 4100});
    for (uint16_t f = 0; f < 300; f += 30) palettes.push_back(f);
    w.vqhd()
        .chunk("CINF", tv2test::vqa_cinf(uint16_t(groups.size()), 8, groups))
        .chunk("PINF", tv2test::vqa_pinf(palettes))
        .chunk("LINF", tv2test::vqa_linf(1, {{0, 99}, {100, 199}, {200, 299}}));
    for (int f = 0; f < 300; ++f)
        w.frame({tv2test::vqa_chunk("VPTZ", tv2test::Bytes(64, uint8_t(f)))}, f % 30 == 0);
    tv2test::VqaMemoryFile movie;
    movie.bytes = w.bytes();
    Bench_Movie = &movie;
    _VQAConfig config;
    VQA_DefaultConfig(&config);
    config.StreamHook = Bench_Stream;
    config.MemoryHook = Bench_Memory;
    config.TimerHook = Bench_Timer;
    config.TimerTicks = 60;
    config.FrameBuffers = 14;
    config.CodebookBuffers = 0;
    config.PlayOptions = 0;
    bench::QuietStderr quiet;
    // The blocks one open asks for, and the bytes it reads: the header chunks and the frames it
    // loads ahead.
    std::vector<int> blocks;
    Bench_Blocks = &blocks;
    _VQAHandle* handle = nullptr;
    if (VQA_Open("BENCH.VQA", &config, &handle) != VQAERR_NONE) {
        state.SkipWithError("the movie did not open");
        return;
    }
    size_t const header_bytes = movie.position;
    VQA_Close(handle);
    Bench_Blocks = nullptr;
    std::vector<uint8_t> copy(header_bytes);
    std::vector<void*> held(blocks.size());
    bench::Side_By_Side(
        state, double(header_bytes),
        [&] {
            _VQAHandle* h = nullptr;
            VQA_Open("BENCH.VQA", &config, &h);
            VQA_Close(h);
        },
        [&] {
            std::memcpy(copy.data(), movie.bytes.data(), header_bytes);
            benchmark::DoNotOptimize(copy.data());
            for (size_t i = 0; i < blocks.size(); ++i) held[i] = std::malloc(size_t(blocks[i]));
            benchmark::DoNotOptimize(held.data());
            for (void* p : held) std::free(p);
        });
}
BENCHMARK(BM_VqaOpen)->Unit(benchmark::kMicrosecond);

// The audio hook of the load benchmark: keeps the block it is handed, as a handler would.
uint8_t* Bench_Block = nullptr;
int Bench_Audio(_VQAHandle*, int code, void* pointer, int) {
    if (code == VQAAUDIO_PLAY) Bench_Block = static_cast<uint8_t*>(pointer);
    return -1;
}

// A 640 x 400 colour-mode-0 movie of 300 frames: a packed codebook in parts of each frame of a
// group of 8, packed pointers and 22,050 bytes a second of sound, loaded frame after frame with
// its frames freed and its sound blocks pulled as they fill; beside reading the same bytes
// through the same stream hook into one buffer.
void BM_VqaLoad(benchmark::State& state) {
    tv2test::VqaHeader h;
    h.width = 640;
    h.height = 400;
    h.frames = 300;
    h.group = 8;
    h.version = 3;
    h.flags = VQAHDB_AUDIO;
    tv2test::VqaWriter w(h);
    w.vqhd();
    tv2test::Bytes const codebook = tv2test::mixed_data(4100, 11);
    tv2test::Bytes const packed = tv2test::vqa_lcw(codebook, h.version);
    size_t const part = (packed.size() + 7) / 8;
    for (int f = 0; f < 300; ++f) {
        std::vector<tv2test::Bytes> chunks;
        chunks.push_back(
            tv2test::vqa_chunk("SND0", tv2test::random_bytes(f == 0 ? 11025 : 1470, uint32_t(f))));
        if (f == 0) chunks.push_back(tv2test::vqa_chunk("CBFZ", packed));
        size_t const from = std::min(packed.size(), part * size_t(f % 8));
        size_t const to = std::min(packed.size(), from + part);
        chunks.push_back(tv2test::vqa_chunk(
            "CBPZ", tv2test::Bytes(packed.begin() + long(from), packed.begin() + long(to))));
        tv2test::Bytes const pointers = tv2test::mixed_data(160 * 100 * 2, uint32_t(f + 1000));
        chunks.push_back(tv2test::vqa_chunk("VPTZ", tv2test::vqa_lcw(pointers, h.version)));
        w.frame(chunks);
    }
    tv2test::VqaMemoryFile movie;
    movie.bytes = w.bytes();
    Bench_Movie = &movie;
    _VQAConfig config;
    VQA_DefaultConfig(&config);
    config.StreamHook = Bench_Stream;
    config.TimerHook = Bench_Timer;
    config.TimerTicks = 60;
    config.AudioHook = Bench_Audio;
    config.PlayOptions = VQAOPTB_AUDIO;
    config.CodebookBuffers = 0;
    bench::QuietStderr quiet;
    int loaded = 0;
    auto load = [&] {
        _VQAHandle* handle = nullptr;
        if (VQA_Open("BENCH.VQA", &config, &handle) != VQAERR_NONE) return;
        auto* vqap = static_cast<_VQAHandleP*>(handle);
        loaded = vqap->FramesLoaded;
        for (int i = 0; i < 100000; ++i) {
            int const result = VQA_LoadFrame(vqap, 0);
            if (result == VQAERR_NONE) ++loaded;
            if (result == VQAERR_NOBUFFER) {
                for (_VQAFrameNode* n = vqap->Drawer.DrawNode; n->Flags & VQAFRMB_LOADED; n = n->Next)
                    n->Flags = 0;
            } else if (result != VQAERR_NONE && result != VQAERR_SLEEPING) {
                break;
            }
            while (VQA_BlockFilled(vqap, vqap->PlayBlock)) {
                if (VQA_AudioFillCallback(handle) <= 0) break;
                VQA_AudioDoneCallback(handle, Bench_Block);
            }
        }
        VQA_Close(handle);
    };
    load();
    if (loaded != 300) {
        state.SkipWithError("the movie did not load whole");
        return;
    }
    std::vector<uint8_t> whole(movie.bytes.size());
    bench::Side_By_Side(state, double(movie.bytes.size()), load, [&] {
        movie.position = 0;
        Bench_Stream(nullptr, VQACMD_READ, whole.data(), int(whole.size()));
        benchmark::DoNotOptimize(whole.data());
    });
}
BENCHMARK(BM_VqaLoad)->Unit(benchmark::kMillisecond);

// The same size of movie without sound played frame-paced to its end: every frame's codebook and
// pointers unpacked and its blocks drawn into the library's target; beside copying 300 decoded
// frames into a target.
void BM_VqaPlay(benchmark::State& state) {
    tv2test::VqaHeader h;
    h.width = 640;
    h.height = 400;
    h.frames = 300;
    h.group = 8;
    h.version = 3;
    h.max_pointers = 160 * 100 * 2 / 256 + 4; // in units of 256 bytes from version 3 on
    tv2test::VqaWriter w(h);
    w.vqhd();
    tv2test::Bytes const codebook = tv2test::mixed_data(4096, 5);
    uint32_t seed = 1;
    for (int f = 0; f < 300; ++f) {
        std::vector<tv2test::VqBlock> plan;
        for (unsigned b = 0; b < 160 * 100; ++b) {
            seed = seed * 1103515245u + 12345u;
            unsigned const pick = seed >> 16;
            plan.push_back(pick % 4 == 0 ? tv2test::VqBlock{tv2test::VqBlock::fill, pick & 0xFF}
                                         : tv2test::VqBlock{tv2test::VqBlock::entry, (pick >> 2) % 256});
        }
        std::vector<tv2test::Bytes> chunks;
        if (f == 0) chunks.push_back(tv2test::vqa_chunk("CBFZ", tv2test::vqa_lcw(codebook, h.version)));
        chunks.push_back(
            tv2test::vqa_chunk("VPTZ", tv2test::vqa_lcw(tv2test::vq_planes(plan, false), h.version)));
        w.frame(chunks);
    }
    tv2test::VqaMemoryFile movie;
    movie.bytes = w.bytes();
    Bench_Movie = &movie;
    _VQAConfig config;
    VQA_DefaultConfig(&config);
    config.StreamHook = Bench_Stream;
    config.TimerHook = Bench_Timer;
    config.TimerTicks = 60;
    config.PlayOptions = VQAOPTB_FRAMEPACED;
    config.DrawOptions = VQACFGB_BUFFER;
    bench::QuietStderr quiet;
    int drawn = 0;
    auto play = [&] {
        _VQAHandle* handle = nullptr;
        if (VQA_Open("BENCH.VQA", &config, &handle) != VQAERR_NONE) return;
        VQA_Play(handle, 0, 0);
        drawn = handle->FramesDrawn;
        VQA_Close(handle);
    };
    play();
    if (drawn != 300) {
        state.SkipWithError("the movie did not play whole");
        return;
    }
    std::vector<uint8_t> frames(size_t(640) * 400 * 300, 1), target(size_t(640) * 400);
    bench::Side_By_Side(state, 300.0 * 640 * 400, play, [&] {
        for (int f = 0; f < 300; ++f) {
            std::memcpy(target.data(), frames.data() + size_t(f) * target.size(), target.size());
            benchmark::DoNotOptimize(target.data());
        }
    });
}
BENCHMARK(BM_VqaPlay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
