// Game executables the player points the app at: the check reads any file as a stream, its
// length and digest are those of the whole file, and its answer is the same as the reading of
// the same bytes in memory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/app/exe_check.h"
#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/exe_growths.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/original/build_check.h"

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_folder().write("game.exe", std::vector<unsigned char>(data, data + size));
    const std::string digest = tv2build::sha256_hex(data, size);
    for (tv2build::Game game : {tv2build::Game::tv2, tv2build::Game::qm}) {
        tv2build::ExeFile exe;
        fuzz_check(tv2build::read_exe(path.c_str(), game, exe) == 0);
        fuzz_check(exe.length == size && exe.digest == digest);
        fuzz_check(exe.head.size() <= size);
        const tv2build::Identification streamed = tv2build::identify(exe, game);
        const tv2build::Identification whole = tv2build::identify(data, size, digest, game);
        fuzz_check(streamed.accepted == whole.accepted && streamed.reason == whole.reason);
        std::string checked_digest;
        int64_t checked_size = -1;
        const int verdict = app::check_exe(path, checked_digest, checked_size, game);
        fuzz_check(verdict == (whole.accepted ? 1 : 2));
        fuzz_check(checked_digest == digest && checked_size == int64_t(size));
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    tv2test::GameExe exe = tv2test::make_game_exe();
    std::vector<uint8_t> far = exe.bytes;
    far.resize(far.size() + 4096, 0);
    // The PE header moved past the sections.
    const size_t moved = exe.bytes.size();
    std::copy(exe.bytes.begin() + exe.pe_offset, exe.bytes.begin() + exe.pe_offset + 0x200,
              far.begin() + moved);
    tv2test::put32(far, 60, uint32_t(moved));
    return {exe.bytes, far, std::vector<uint8_t>(exe.bytes.begin(), exe.bytes.begin() + 0x100), {'M', 'Z'}};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return exe_growths(scale);
}
