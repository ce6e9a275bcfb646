// Mod zip files from outside: whatever the archive holds, the importer writes only its mod folder
// (or, refused, only its dot-named mark) inside the Mods folder, and never a link.
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "launcher/app/main.h"
#include "launcher/app/mods.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/zip_builder.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// Lists one level, dot-named entries included, in whatever order readdir gives. A folder that
// cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> names_in(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const std::string mods_dir = fuzz_folder().file("Mods");
    std::error_code ec;
    // The folder is wiped before the archive is written, so nothing left by an earlier input can
    // satisfy or fail the checks below.
    fs::remove_all(mods_dir, ec);
    fuzz_folder().write("Mods/f.zip", std::vector<unsigned char>(data, data + size));
    // Small caps keep a run quick; the caps are part of what is checked.
    app_settings["mod_zip_entry_limit_mb"] = "4";
    // These caps and the checks at the end belong together: 8 here is the 8u << 20 bytes allowed
    // there, and 512 is the folder count. Change them in both places.
    app_settings["mod_zip_total_limit_mb"] = "8";
    app_settings["mod_zip_folder_limit"] = "512";
    const int count = mods::import_zips(mods_dir);
    // One archive is offered, so at most one import can be counted.
    fuzz_check(count == 0 || count == 1);
    // An entry such as ../evil.txt that got out of Mods would appear here as a second name. The
    // fuzz folder must therefore hold nothing but Mods.
    fuzz_check(names_in(fuzz_folder().path()) == std::vector<std::string>{"Mods"});
    for (const std::string& name : names_in(mods_dir))
        fuzz_check(name == "f.zip" || name == "f" || name == ".f.zip.refused");
    fuzz_check(count == 0 || fs::is_directory(mods_dir + "/f"));
    fuzz_check(!fs::exists(mods_dir + "/.importing-f"));
    std::uintmax_t total = 0, folders = 0;
    // The iterator does not follow links to folders by default, so a link turns up as an entry of
    // its own. With the error code, a failed step ends the walk instead of throwing.
    for (auto it = fs::recursive_directory_iterator(mods_dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // This test looks at the link itself, while is_regular_file and is_directory below look at
        // its target, so it comes first.
        fuzz_check(!it->is_symlink());
        if (it->is_regular_file() && it->path().filename() != "f.zip") total += it->file_size();
        if (it->is_directory()) ++folders;
    }
    fuzz_check(total <= 8u << 20);
    fuzz_check(folders <= 512 + 1); // the mod folder itself and what the archive made
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::ZipEntry;
    // The last field is the zip method, 8 for deflate and 0 for stored. The archives cover a plain
    // mod, one wrapped in a folder, backslash paths, a path leading out, a well-packed file and an
    // empty archive.
    const std::vector<std::vector<ZipEntry>> archives = {
        {{"rules.ini", "[Tank]\nStrength=400\n", 8}, {"art.shp", std::string(3000, 'a'), 0}},
        {{"Wrapped/", "", 0}, {"Wrapped/data/a.ini", "A", 8}, {"__MACOSX/Wrapped/._a", "x", 0}},
        {{"data\\rules.ini", "back", 8}, {"e.txt", "", 8}},
        {{"../evil.txt", "no", 0}},
        {{"big.bin", std::string(70000, 'z'), 8}},
        {},
    };
    FuzzSeeds seeds;
    for (const auto& entries : archives) {
        const std::vector<unsigned char> bytes = tv2test::build_zip(entries);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using tv2test::ZipEntry;
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<ZipEntry> many;
    for (size_t i = 0; i * 100 < n; ++i) many.push_back({"data/f" + std::to_string(i) + ".ini", "x", 0});
    std::vector<ZipEntry> folders;
    for (size_t i = 0; i * 100 < n; ++i) folders.push_back({"d" + std::to_string(i) + "/", "", 0});
    // A zip name length has 16 bits, and the name is stored twice, in the local header and in the
    // central directory. Hence the two limits: below 65535 with room left for "f.txt", and about
    // half of n.
    std::string deep;
    while (deep.size() + 8 < 65535 && deep.size() * 2 < n) deep += "a/";
    auto bytes = [](const std::vector<ZipEntry>& entries) {
        const std::vector<unsigned char> zip = tv2test::build_zip(entries);
        return std::vector<uint8_t>(zip.begin(), zip.end());
    };
    // Central entries all over one deflated stream.
    const std::vector<unsigned char> one =
        tv2test::build_zip({{"f000000.b", std::string(1u << 20, '\0'), 8}});
    // The end record is 22 bytes when it has no comment. Its directory size starts at byte 12, and
    // the low two bytes are enough for one entry.
    const size_t end = one.size() - 22;
    const size_t central = end - (size_t(one[end + 12]) | size_t(one[end + 13]) << 8);
    // Everything before the directory is kept once: the local header and its stream. Each
    // directory entry added below still carries the offset of that one header.
    std::vector<uint8_t> over(one.begin(), one.begin() + long(central));
    size_t count = 0;
    for (; count < 65535 && over.size() + 60 < n; ++count) {
        std::vector<uint8_t> h(one.begin() + long(central), one.begin() + long(end));
        // The name follows the 46 fixed bytes of a directory entry, so the six digits of f000000.b
        // lie at 47 to 52 and are filled from the right: entry 123 becomes f000123.b.
        for (size_t d = 0, left = count; d < 6; ++d, left /= 10) h[46 + 6 - d] = uint8_t('0' + left % 10);
        over.insert(over.end(), h.begin(), h.end());
    }
    std::vector<uint8_t> eocd(one.begin() + long(end), one.end());
    const size_t directory = over.size() - central;
    // The end record must agree with the longer directory: bytes 8 to 11 hold the entry count
    // twice, and 12 to 15 the directory size. The directory's offset stays right because it still
    // starts at the same place.
    eocd[8] = eocd[10] = uint8_t(count), eocd[9] = eocd[11] = uint8_t(count >> 8);
    for (int k = 0; k < 4; ++k) eocd[12 + size_t(k)] = uint8_t(directory >> (8 * k));
    over.insert(over.end(), eocd.begin(), eocd.end());
    return {
        {"sharing: entries over one stream", over},
        {"counts: files", bytes(many)},
        {"counts: folders", bytes(folders)},
        {"nesting: a deep entry", bytes({{deep + "f.txt", "leaf", 0}})},
        {"sizes: an entry inflating to the cap", bytes({{"big.bin", std::string(4u << 20, '\0'), 8}})},
        {"sizes: an entry inflating past the cap", bytes({{"big.bin", std::string(16u << 20, '\0'), 8}})},
    };
}
