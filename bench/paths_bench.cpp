// The path mapping's hot path: a case-insensitive lookup answered from the listing cache, against
// one that must read the folders again after a write.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "winport/core/paths.h"

namespace {

// A data folder of 200 maps and an empty write folder, removed again at the end.
struct Tree {
    std::string root;
    Tree() {
        char pattern[] = "/tmp/tv2bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/data/MAPS");
        std::filesystem::create_directories(root + "/write");
        for (int i = 0; i < 200; ++i)
            std::ofstream(root + "/data/MAPS/Map" + std::to_string(i) + ".map") << "m";
        tv2port::set_data_dir((root + "/data").c_str());
        tv2port::set_write_dir((root + "/write").c_str());
    }
    ~Tree() {
        tv2port::set_data_dir(nullptr);
        tv2port::set_write_dir(nullptr);
        std::filesystem::remove_all(root);
    }
};

void BM_CachedLookup(benchmark::State& state) {
    Tree tree;
    char buffer[1024];
    for (auto _ : state)
        benchmark::DoNotOptimize(tv2port::host_path("C:\\MAPS\\MAP150.MAP", buffer, sizeof buffer));
}
BENCHMARK(BM_CachedLookup);

void BM_LookupAfterWrite(benchmark::State& state) {
    Tree tree;
    char buffer[1024];
    for (auto _ : state) {
        tv2port::host_path_write("saves\\x.sav", buffer, sizeof buffer);
        benchmark::DoNotOptimize(tv2port::host_path("C:\\MAPS\\MAP150.MAP", buffer, sizeof buffer));
    }
}
BENCHMARK(BM_LookupAfterWrite);

} // namespace

BENCHMARK_MAIN();
