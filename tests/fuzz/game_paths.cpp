// Game paths from data, mods, saves and peers: the read mapping stays in the game's folders, the
// write mapping in the write folder, and directory searches end cleanly, whatever the path.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/core/paths.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

tv2test::GameTree& tree() {
    static tv2test::GameTree t;
    static bool filled = [] {
        t.data_file("rules.ini", "[General]\n");
        t.data_file("MAPS/Map01.map", "m");
        t.mod_file("RULES.INI", "[General]\n");
        t.write_file("Saves/a.sav", "s");
        return true;
    }();
    (void)filled;
    return t;
}

void check(bool ok) {
    if (!ok) std::abort();
}

bool has_dot_dot(const std::string& p) {
    return p == ".." || p.find("/../") != std::string::npos || p.rfind("../", 0) == 0 ||
           (p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2test::GameTree& t = tree();
    if (size == 0) return 0;
    std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* game = path.c_str();
    char buffer[1024];
    switch (data[0] % 3) {
    case 0: {
        std::string read = tv2port::host_path(game, buffer, sizeof buffer);
        check(!has_dot_dot(read));
        // A path from the root that names an existing host path is read where it is.
        bool host_given = game[0] == '/' || game[0] == '\\';
        check(host_given || tv2port::inside_roots(read.c_str()));
        break;
    }
    case 1: {
        std::string written = tv2port::host_path_write(game, buffer, sizeof buffer);
        const std::string w = t.write_dir();
        check(written == w || written.compare(0, w.size() + 1, w + "/") == 0);
        check(!has_dot_dot(written));
        break;
    }
    default: {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(game, &found);
        if (h != INVALID_HANDLE_VALUE) {
            for (int i = 0; i < 1000 && FindNextFileA(h, &found); ++i)
                check(std::strlen(found.cFileName) < MAX_PATH);
            check(FindClose(h));
        }
        break;
    }
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (const auto& p : tv2test::sample_game_paths())
        for (uint8_t op = 0; op < 3; ++op) {
            std::vector<uint8_t> seed{op};
            seed.insert(seed.end(), p.begin(), p.end());
            seeds.push_back(seed);
        }
    return seeds;
}
