// Loading, querying and saving a rules-sized INI file (5,000 sections, about 1 MiB), with a bare
// line scan of the same text as the floor any reader pays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/ini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "tests/fixtures/ini_texts.h"

namespace {

// Built on the first call and kept for the whole run, so pointers taken from its data stay valid.
// Each benchmark first asks for it before its timed loop, which keeps the generation out of the
// figures.
std::string const& Rules_Text() {
    static std::string const text = fixtures::large_rules_text(5000, 1);
    return text;
}

// Claims every byte as taken and stores none, so ini_save pays for no destination.
struct NullPipe : Pipe {
    int Put(void const*, int length) override { return length; }
};

void ini_line_scan(benchmark::State& state) {
    std::string const& text = Rules_Text();
    for (auto _ : state) {
        size_t lines = 0;
        // The length is worked out anew from p, which steps past each newline found. For "a\nb\n"
        // the hits are at 1 and 3, then p is 4, the length is 0 and memchr ends the loop with 2
        // lines.
        for (char const* p = text.data();
             (p = static_cast<char const*>(std::memchr(p, '\n', text.data() + text.size() - p))) != nullptr;
             p++)
            lines++;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["file_bytes"] = double(text.size());
}
BENCHMARK(ini_line_scan);

void ini_load(benchmark::State& state) {
    std::string const& text = Rules_Text();
    for (auto _ : state) {
        // Both objects are made anew in each pass, so no pass meets sections or a read position
        // left by the last. Their construction and destruction are timed too.
        INIClass ini;
        BufferStraw straw(text.data(), int(text.size()));
        benchmark::DoNotOptimize(ini.Load(straw, state.range(0) != 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ini_load)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every entry of every type section, read as the rules reader does: one section at a time.
void ini_query(benchmark::State& state) {
    INIClass ini;
    BufferStraw straw(Rules_Text().data(), int(Rules_Text().size()));
    ini.Load(straw);
    auto const queries = fixtures::large_rules_queries();
    std::vector<std::string> sections;
    // The sections to query are the values listed under TypeList, not its entry names. They are
    // gathered before timing starts.
    for (int i = 0; i < ini.Entry_Count("TypeList"); i++) {
        char section[64];
        ini.Get_String("TypeList", ini.Get_Entry("TypeList", i), "", section, sizeof section);
        sections.push_back(section);
    }
    char buffer[128];
    int64_t reads = 0;
    for (auto _ : state) {
        for (std::string const& section : sections) {
#if TV2_EDITION_QM
            // Runs inside the timed loop, once per section, so its cost is part of this edition's
            // figure.
            ini.Reset();
#endif
            for (std::string const& entry : queries) {
                benchmark::DoNotOptimize(ini.Get_Int(section.c_str(), entry.c_str(), 0));
                benchmark::DoNotOptimize(
                    ini.Get_String(section.c_str(), entry.c_str(), "", buffer, sizeof buffer));
                // Counts over all iterations, so the total goes to SetItemsProcessed without being
                // multiplied by them.
                reads += 2;
            }
        }
    }
    state.SetItemsProcessed(reads);
}
BENCHMARK(ini_query)->Unit(benchmark::kMillisecond);

void ini_save(benchmark::State& state) {
    INIClass ini;
    BufferStraw straw(Rules_Text().data(), int(Rules_Text().size()));
    ini.Load(straw);
    for (auto _ : state) {
        NullPipe pipe;
        benchmark::DoNotOptimize(ini.Save(pipe));
    }
    // The rate is based on the size of the text loaded, not on the bytes Save puts out.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Rules_Text().size()));
}
BENCHMARK(ini_save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
