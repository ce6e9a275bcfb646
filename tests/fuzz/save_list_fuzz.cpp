// The saved-game list over a write folder of arbitrary files: 1 to 20 files, their names and
// contents from the input, listed in the load, save and delete modes and asked whether any save
// is there. Only files whose summary reads are listed, no listed name is longer than the entry
// holds, and every listed row is an entry of the list.
#include <windows.h>
#include <winuser_controls.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/shelldlg.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

struct World {
    tv2test::GameTree* tree = nullptr;
    World() {
        fuzz_folder();
        tree = new tv2test::GameTree(false, false);
    }
};

// A name's characters: letters, digits and a few marks a folder takes.
char Name_Char(uint8_t byte) {
    static char const allowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-. ";
    return allowed[byte % (sizeof allowed - 1)];
}

// Records: a name length (0-63) and its bytes, a flag byte (bit 0: ".SAV" appended), a 24-bit
// content length and the content. The first byte gives the count of files.
std::vector<std::pair<std::string, std::string>> Files_Of(uint8_t const* data, size_t size) {
    std::vector<std::pair<std::string, std::string>> files;
    if (size == 0) return files;
    size_t const count = 1 + data[0] % 20;
    size_t at = 1;
    for (size_t f = 0; f < count && at < size; f++) {
        size_t const length = data[at++] % 64;
        std::string name;
        for (size_t i = 0; i < length && at < size; i++) name += Name_Char(data[at++]);
        uint8_t const flags = at < size ? data[at++] : 1;
        if ((flags & 1) != 0) name += ".SAV";
        if (name.empty() || name == "." || name == "..") name = "F" + std::to_string(f) + ".SAV";
        size_t content = 0;
        for (int i = 0; i < 3 && at < size; i++) content |= size_t(data[at++]) << (8 * i);
        if (content > size - at) content = size - at;
        files.emplace_back(name, std::string(reinterpret_cast<char const*>(data + at), content));
        at += content;
    }
    return files;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(world.tree->write_dir(), error))
        std::filesystem::remove_all(entry.path(), error);
    for (auto const& [name, bytes] : Files_Of(data, size)) world.tree->write_file(name, bytes);
    tv2port::paths_testing::forget_listings();
    // A list of each input's own, gone with it.
    HWND const list =
        CreateWindowExA(0, "ListBox", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    fuzz_check(list != nullptr);

    for (int mode = 1; mode <= 3; mode++) {
        LoadOptionsClass load;
        load.Mode = mode;
        load.Fill_List(list);
        int listed = 0;
        for (int i = 0; i < load.Files.Count(); i++) {
            FileEntryClass const* const entry = load.Files[i];
            fuzz_check(std::strlen(entry->Filename) <= 31);
            if (entry->IsValid) {
                // A listed file is a save whose summary reads.
                SaveVersionInfo info;
                fuzz_check(Get_Savefile_Info(entry->Filename, &info));
            } else {
                fuzz_check(mode == 2 && i == 0);
            }
            if (!entry->IsOldVersion) listed++;
        }
        int const rows = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        fuzz_check(load.Files.Count() == 0 || rows == listed);
        for (int row = 0; row < rows && load.Files.Count() > 0; row++) {
            auto const* entry =
                reinterpret_cast<FileEntryClass const*>(SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0));
            bool found = false;
            for (int i = 0; i < load.Files.Count() && !found; i++) found = load.Files[i] == entry;
            fuzz_check(found);
        }
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
    }
    DestroyWindow(list);
    LoadOptionsClass present;
    present.Files_Present();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // One file, "A.SAV", of a few bytes.
    seeds.push_back({0, 1, 0, 1, 4, 0, 0, 'a', 'b', 'c', 'd'});
    // Three files, one with a long name, one without the extension.
    std::vector<uint8_t> three = {2};
    auto add = [&](std::string const& name, uint8_t flags, std::string const& content) {
        three.push_back(uint8_t(name.size()));
        for (char c : name) three.push_back(uint8_t(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").find(c)));
        three.push_back(flags);
        three.push_back(uint8_t(content.size()));
        three.push_back(0);
        three.push_back(0);
        three.insert(three.end(), content.begin(), content.end());
    };
    add("SAVEGAMEXX", 1, "net");
    add(std::string(40, 'L'), 1, "long");
    add("PLAIN", 0, "plain");
    seeds.push_back(three);
    // A compound file's signature and a little more.
    std::vector<uint8_t> compound = {0, 1, 2, 1, 16, 0, 0, 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    compound.resize(compound.size() + 8, 0);
    seeds.push_back(compound);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // Twenty files sharing the input, and one file holding all of it.
    std::vector<uint8_t> many = {19};
    size_t const each = n / 20;
    for (int f = 0; f < 20; f++) {
        many.insert(many.end(), {4, uint8_t(f), uint8_t(f + 1), uint8_t(f + 2), uint8_t(f + 3), 1});
        many.insert(many.end(), {uint8_t(each), uint8_t(each >> 8), uint8_t(each >> 16)});
        many.insert(many.end(), each, uint8_t(f));
    }
    std::vector<uint8_t> one = {0, 1, 0, 1, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)};
    one.insert(one.end(), n, 0xD0);
    return {{"files: twenty files of the input's bytes", many}, {"sizes: one file of all of it", one}};
}

// The list's entries are fixed-size per file; the files are the input's size.
extern const FuzzBound tv2_fuzz_bound = {16.0, size_t{64} << 20};
