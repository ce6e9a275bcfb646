// Compound-file headers from saved games: the port's own-file test reads them without fault.
#include <cstdio>
#include <string>

#include "tests/fixtures/compound_file.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/kernel32/compound_check.h"

#ifndef TV2_FUZZ_SEED_WRITER
// The function under test takes a path, so the bytes have to go through a real file. The directory
// is made once per process, and "wb" truncates, so no tail of a longer earlier input remains.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::TempDir dir;
    static const std::string path = dir.file("input.sav");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so the check sees the whole input. Its answer is
    // ignored, as either one is acceptable.
    std::fclose(f);
    tv2port_port_written_compound(path.c_str());
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return {tv2test::compound_file(tv2port::compound_port_marker), tv2test::compound_file(0x12345678),
            tv2test::compound_file(tv2port::compound_port_marker, 3, 5),
            tv2test::compound_file(tv2port::compound_port_marker, 0xFFFFFFFF)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<uint8_t> big = tv2test::compound_file(tv2port::compound_port_marker);
    // The header stays intact at the front and only the tail is filler.
    big.resize(n, 0xAB);
    std::vector<uint8_t> far =
        tv2test::compound_file(tv2port::compound_port_marker, 0x7FFFFFF0, int(n / 512));
    return {{"sizes: a long file", big}, {"sizes: a directory far past the end", far}};
}
