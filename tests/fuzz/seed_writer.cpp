// Fuzz builds: writes a target's seed corpus into the folder named on the command line.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tests/fuzz/fuzz_target.h"

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    mkdir(argv[1], 0755);
    FuzzSeeds seeds = tv2_fuzz_seeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
        std::fclose(f);
    }
    return 0;
}
