// Game executables: the build check, the image's layout, its resource walk, virtual-table scans
// and address translation read any file without fault.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/exe_growths.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/original/build_check.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace {

// The second of the two layouts the target knows: it is described as build 1 below and is also a
// seed, so the two uses must keep the same options.
tv2test::GameExe small_data() {
    tv2test::GameExeOptions o;
    o.data_raw_size = 0x400;
    return tv2test::make_game_exe(o);
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The seeds' two layouts without digests, so that changed files are laid out too.
    static tv2test::TestBuilds* tables = [] {
        // Made on the first input and never deleted, so what install() puts in place stays good
        // for the whole run.
        auto* t = new tv2test::TestBuilds(tv2build::edition_game());
        t->describe(0, tv2test::make_game_exe(), false).describe(1, small_data(), false);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4; ++i) t->row(c, i).sha256 = nullptr;
        t->install();
        return t;
    }();
    (void)tables;
    static tv2test::TempDir dir;
    static const std::string path = dir.file("input.exe");
    // One path serves the whole run, and "wb" empties the file first, so a short input keeps no
    // tail of a longer one before it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    setenv(tv2test::exe_variable(), path.c_str(), 1);
    // The path is the same for every input and only the contents change, so the reset has to come
    // after the file is written and before the first question about the image.
    tv2port::reset_original_image();

    // The build check takes the raw bytes and runs for both games before the loaded test, so files
    // that are refused as an image still pass through it.
    std::string digest = tv2build::sha256_hex(data, size);
    tv2build::identify(data, size, digest, tv2build::Game::tv2);
    tv2build::identify(data, size, digest, tv2build::Game::qm);
    if (!tv2port::original_image_loaded()) return 0;

    // Windows names a resource either by text or by a small number carried in the pointer itself;
    // the loops mix both kinds, and "#5" is a number spelled as text.
    auto id = [](uintptr_t n) { return reinterpret_cast<const char*>(n); };
    for (const char* type : {id(3), id(5), id(14), "BLOBS", "#5"})
        for (const char* name : {id(1), id(100), id(213), id(300), "SETUP", "NOTES", "#213"}) {
            std::size_t length = 0;
            tv2port::original_resource_image(type, name, &length);
        }
    const uint32_t base = tv2port::original_image_base();
    const uint32_t end = base + tv2port::original_image_size();
    // At most 0x4000 bytes are walked in steps of 0x44, which is 241 addresses (the last at base +
    // 0x3FC0), however large the image says it is.
    for (uint32_t a = base; a < end && a - base < 0x4000; a += 0x44) {
        char* p = tv2port::original_data_pointer(a);
        if (p) tv2port::original_address_of(p);
        uint32_t word = 0;
        // The word found in the file is then used as an address itself, so the scan and the
        // translation also meet values the input chose.
        if (tv2port::original_bytes(a, &word, 4)) {
            tv2port::original_vtable(word, 8);
            tv2port::original_data_pointer(word);
        }
    }
    tv2port::original_vtable_named(".?AVBeta@@", 8);
    uint32_t numbers[16];
    void* pointers[5];
    // Sixteen 4-byte numbers fill 64 bytes. Five pointers take 20 bytes in the 32-bit image but 40
    // in a 64-bit process, so the globals give both sizes.
    const tv2_original_place places[] = {
        {base + 0x3000, 64, numbers, 0}, {base + 0x3040, 20, pointers, 1}, {0, 0, nullptr, 0}};
    const tv2_original_global globals[] = {{numbers, base + 0x3000, 64, 0, sizeof numbers},
                                           {pointers, base + 0x3040, 20, 2, sizeof pointers},
                                           {pointers, base + 0x3060, 20, 0x253, sizeof pointers},
                                           {nullptr, 0, 0, 0, 0}};
    tv2port::load_original_data(globals, places);
    // The places and the arrays they name are on this function's stack, so no installed table may
    // refer to them after the return.
    tv2port::install_original_places(nullptr);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    tv2test::GameExe exe = tv2test::make_game_exe();
    std::vector<uint8_t> overlay = exe.bytes;
    overlay.insert(overlay.end(), 300, 0x5A);
    // Ends the file 40 bytes into the raw data of section 3, while the headers still describe all
    // of it.
    std::vector<uint8_t> cut(exe.bytes.begin(), exe.bytes.begin() + exe.sections[3].raw_offset + 40);
    std::vector<uint8_t> tree = exe.bytes;
    // A resource directory keeps its count of numbered entries at offset 14, so this one claims
    // 32767 of them.
    tv2test::put16(tree, exe.sections[3].raw_offset + 14, 0x7FFF);
    return {exe.bytes, small_data().bytes, overlay, cut, tree};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return exe_growths(scale);
}
