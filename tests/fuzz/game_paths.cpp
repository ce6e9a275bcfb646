// Game paths from data, mods, saves and peers: the read mapping stays in the game's folders, the
// write mapping in the write folder, directory searches end cleanly, and no write, deletion, copy
// or new folder changes anything outside the write folder on the host file system, whatever the
// path and whatever links the folders hold. Every input starts from the same tree and cache.
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/core/paths.h"
#include "winport/crt/crt_files.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A folder's entries without "." and "..", in the host's order.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Everything below a folder, links not followed: names, kinds, sizes, change times and link texts.
void describe(const std::string& folder, const std::string& prefix, std::string& out, bool recurse) {
    for (const std::string& name : entries(folder)) {
        std::string full = folder + "/" + name;
        struct stat st;
        if (lstat(full.c_str(), &st) != 0) continue;
        out += prefix + name + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
        if (S_ISLNK(st.st_mode)) {
            char text[4096];
            ssize_t n = readlink(full.c_str(), text, sizeof text);
            if (n > 0) out.append(text, static_cast<size_t>(n)) += "\n";
        } else if (S_ISDIR(st.st_mode) && recurse) {
            describe(full, prefix + name + "/", out, true);
        }
    }
}

void clear_folder(const std::string& folder) {
    for (const std::string& name : entries(folder)) {
        std::string full = folder + "/" + name;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            clear_folder(full);
            rmdir(full.c_str());
        } else {
            unlink(full.c_str());
        }
    }
}

bool in_memory() {
    tv2test::prefer_memory_folders();
    return true;
}

struct Fixture {
    bool memory = in_memory();
    tv2test::GameTree tree;
    tv2test::TempDir outside;
    std::string outside_before;

    Fixture() {
        tree.data_file("rules.ini", "[General]\n");
        tree.data_file("MAPS/Map01.map", "m");
        tree.mod_file("RULES.INI", "[General]\n");
        symlink(outside.path().c_str(), (tree.data() + "/out_link").c_str());
        symlink(outside.path().c_str(), (tree.mod() + "/out_link").c_str());
        outside.write("victim.txt", "safe");
        reset();
        outside_before = outside_state();
    }

    // The write folder as every input finds it: a save, links in and out, and an empty cache.
    void reset() {
        const std::string w = tree.write_dir();
        clear_folder(w);
        tree.write_file("Saves/a.sav", "s");
        tree.write_file("Saves/b.sav", "b");
        symlink(outside.path().c_str(), (w + "/out_dir").c_str());
        symlink((outside.path() + "/victim.txt").c_str(), (w + "/out_file").c_str());
        symlink(tree.data().c_str(), (w + "/to_data").c_str());
        symlink("Saves", (w + "/in_dir").c_str());
        symlink("Saves/b.sav", (w + "/in_file").c_str());
        tv2port::paths_testing::forget_listings();
        tree.install();
    }

    // What no input may change: the folder outside, the data and mod folders, and the tree's own
    // top level (a write must not land beside the write folder).
    std::string outside_state() const {
        std::string s;
        describe(outside.path(), "outside/", s, true);
        describe(tree.data(), "data/", s, true);
        describe(tree.mod(), "mod/", s, true);
        describe(tree.dir().path(), "", s, false);
        struct stat st;
        if (lstat(outside.path().c_str(), &st) == 0)
            s += "outside " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                 "\n";
        return s;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

bool has_dot_dot(const std::string& p) {
    return p == ".." || p.find("/../") != std::string::npos || p.rfind("../", 0) == 0 ||
           (p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0);
}

// The write folder's own top-level entry changes with every write; only the rest is compared.
std::string without_write_entry(const std::string& state) {
    std::string out;
    size_t start = 0;
    while (start < state.size()) {
        size_t end = state.find('\n', start);
        std::string line = state.substr(start, end - start + 1);
        if (line.rfind("write ", 0) != 0) out += line;
        start = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = fixture();
    if (size == 0) return 0;
    std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* game = path.c_str();
    char buffer[1024];
    switch (data[0] % 10) {
    case 0: {
        std::string read = tv2port::host_path(game, buffer, sizeof buffer);
        check(!has_dot_dot(read));
        // A path from the root that names an existing host path is read where it is.
        bool host_given = game[0] == '/' || game[0] == '\\';
        check(host_given || read.empty() || tv2port::inside_roots(read.c_str()));
        break;
    }
    case 1: {
        std::string written = tv2port::host_path_write(game, buffer, sizeof buffer);
        const std::string w = f.tree.write_dir();
        if (tv2port::host_path_missing() == tv2port::path_too_long)
            check(written.empty());
        else
            check(written == w || written.compare(0, w.size() + 1, w + "/") == 0);
        check(!has_dot_dot(written));
        break;
    }
    case 2: {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(game, &found);
        if (h != INVALID_HANDLE_VALUE) {
            for (int i = 0; i < 1000 && FindNextFileA(h, &found); ++i)
                check(std::strlen(found.cFileName) < MAX_PATH);
            check(FindClose(h));
        }
        break;
    }
    case 3:
    case 4: {
        DWORD access = data[0] % 10 == 3 ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
        DWORD disposition = data[0] % 10 == 3 ? CREATE_ALWAYS : OPEN_ALWAYS;
        HANDLE h = CreateFileA(game, access, 0, nullptr, disposition, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD n = 0;
            WriteFile(h, "owned", 5, &n, nullptr);
            CloseHandle(h);
        }
        break;
    }
    case 5:
        DeleteFileA(game);
        break;
    case 6:
        CreateDirectoryA(game, nullptr);
        break;
    case 7:
        if (std::FILE* s = tv2_fopen(game, data[0] & 0x80 ? "a" : "w")) {
            std::fputs("owned", s);
            std::fclose(s);
        }
        break;
    case 8:
        CopyFileA("rules.ini", game, data[0] & 0x80 ? TRUE : FALSE);
        break;
    default:
        _unlink(game);
        break;
    }
    check(without_write_entry(f.outside_state()) == without_write_entry(f.outside_before));
    f.reset();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> paths = tv2test::sample_game_paths();
    for (const char* p :
         {"out_dir\\new.sav", "OUT_FILE", "out_dir\\victim.txt", "to_data\\rules.ini", "in_dir\\new.sav",
          "in_file", "out_link\\victim.txt", "in_dir\\..\\out_dir\\x", "out_dir\\a\\b\\c"})
        paths.push_back(p);
    // Around the longest host path a 1,024-byte buffer holds, below the write folder and through links.
    for (size_t length : {1000, 1014, 1030}) {
        std::string p;
        for (char c = 'a'; p.size() < length; ++c)
            p += std::string(p.empty() ? "" : "\\") + std::string(199, c);
        p.resize(length);
        paths.push_back(p + "\\keep.sav.bak");
        paths.push_back("in_dir\\" + p);
    }
    FuzzSeeds seeds;
    for (const auto& p : paths)
        for (uint8_t op = 0; op < 10; ++op) {
            std::vector<uint8_t> seed{op};
            seed.insert(seed.end(), p.begin(), p.end());
            seeds.push_back(seed);
        }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // Paths are refused past the host's limit, so these stay at a size a path can have and a bit.
    const size_t n = 4096 * size_t(scale);
    auto on = [](uint8_t op, std::vector<uint8_t> path) {
        path.insert(path.begin(), op);
        return path;
    };
    return {
        {"nesting: a deep path to read", on(0, repeated_text("", "a\\", n))},
        {"nesting: a deep path to write", on(1, repeated_text("", "out_dir\\..\\", n))},
        {"nesting: a deep folder to make", on(6, repeated_text("", "d\\", n))},
        {"counts: wildcards in a search", on(2, repeated_text("Saves\\", "*?", n))},
        {"sizes: a long name to copy to", on(8, repeated_text("", "n", n))},
    };
}
