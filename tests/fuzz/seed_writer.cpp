// Fuzz builds: writes a target's seed corpus, its crafted growth inputs among them, into the
// folder named on the command line.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tests/fuzz/fuzz_target.h"

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    mkdir(argv[1], 0755);
    const std::string folder = argv[1];
    FuzzSeeds seeds = tv2_fuzz_seeds();
    for (size_t i = 0; i < seeds.size(); ++i)
        if (!write(folder + "/seed-" + std::to_string(i), seeds[i])) return 1;
    FuzzGrowths growths = tv2_fuzz_growths(1);
    for (size_t i = 0; i < growths.size(); ++i)
        if (!write(folder + "/growth-" + std::to_string(i), growths[i].bytes)) return 1;
    return 0;
}
