// Movie benchmarks: the subtitle control file parsed against reading its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/side_by_side.h"
#include "files/ramfile.h"
#include "files/straw.h"
#include "movies/animfile.h"
#include "movies/subtitle.h"
#include "tests/fixtures/anim_writer.h"
#include "tests/fixtures/subtitle_files.h"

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
    bench::Side_By_Side(state, double(bytes.size()), [&] { parsed = Parse(bytes); }, reference);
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
    bench::Side_By_Side(state, double(bytes.size()), [&] { Parse(bytes); }, reference);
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

} // namespace

BENCHMARK_MAIN();
